#!/usr/bin/env bash
# End-to-end run of a network game on the loopback: three programs, each with its own HOME and
# runtime folder, one hosting (-Host -StartWhen=3) and two joining (-Join), play a 10 s game.
# All three show the same board; one word is typed by both players, another by one player
# alone. At the end every "Network Game" window's Copy gives the same results, in which the
# shared word scores 0 for both and the other word its points.
# Usage: network_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" network-e2e xdotool xclip python3

list=/usr/share/dict/american-english
[ -s "$list" ] || fail "no English word list $list (Debian package wamerican, installed by scripts/setup.sh)"
# A free port of the loopback, chosen by the system.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Starts the program as player $1 at the window place $2 with the further arguments; its
# process id in ${pid_of[$1]}.
declare -A pid_of
start_player() {
  local name=$1 left=$2 root=$work/$1
  mkdir -p "$root/home" "$root/config/VorkleTeam/Vorkle" "$root/data" "$root/cache" "$root/runtime"
  chmod 700 "$root/runtime"
  printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[Vorkle Options]\r\nGameTime=10000\r\n[fMain]\r\nLeft=%s\r\nTop=0\r\nWidth=330\r\nHeight=380\r\n[Play Options]\r\nTypeWords=1\r\n' "$left" \
    >"$root/config/VorkleTeam/Vorkle/Vorkle.ini"
  HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache \
    XDG_RUNTIME_DIR=$root/runtime "$prog" "${@:3}" >"$work/$name.log" 2>&1 &
  pid_of[$name]=$!
  pids+=($!)
}
# The visible window of player $1 titled exactly $2.
window_of() { xdotool search --all --onlyvisible --pid "${pid_of[$1]}" --name "^$2\$" 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_of "$1" "$2")" ]; }
show_logs() { for name in Host Ann Bob; do sed "s/^/  $name: /" "$work/$name.log" | tail -5; done; }

start_player Host 0 "-Host=$port" -Name=Host -Code=4321 -StartWhen=3
wait_until 150 has_window Host "Network Game" || { show_logs; fail "the host's lobby did not open"; }
start_player Ann 340 "-Join=127.0.0.1:$port" -Name=Ann -Code=4321
start_player Bob 680 "-Join=127.0.0.1:$port" -Name=Bob -Code=4321
for name in Ann Bob; do
  wait_until 150 has_window "$name" "Network Game" || { show_logs; fail "$name's lobby did not open"; }
done
echo "ok: the host's lobby and both players' lobbies are open"

# The game starts by itself with three players, one second after the third joined: the
# boards, copied as text from each main window, agree once the host's board is dealt on all
# three (each program dealt a board of its own at its start).
board_of() {
  activate "$(window_of "$1" Vorkle)"
  clipboard_mark
  xdotool key --clearmodifiers alt+e
  sleep 0.3  # the menu opens; a key pressed earlier would be lost
  xdotool key t
  wait_clipboard UTF8_STRING "$work/board-$1.txt"
}
boards_agree() {
  for name in Host Ann Bob; do board_of "$name" || return 1; done
  cmp -s "$work/board-Host.txt" "$work/board-Ann.txt" && cmp -s "$work/board-Host.txt" "$work/board-Bob.txt"
}
wait_until 100 boards_agree || { show_logs; fail "the boards differ: $(cat "$work"/board-*.txt | tr '\t\n' '  ')"; }
echo "ok: the same board on all three: $(tr '\t\n' '  ' <"$work/board-Host.txt")"

# Two words of the list on the board.
python3 "$(dirname "$0")/board_words.py" "$work/board-Host.txt" "$list" >"$work/words.txt" ||
  fail "no two words of the list on the board"
{ read -r shared; read -r _; read -r alone; } <"$work/words.txt"
echo "  typing '$shared' as Ann and Bob, '$alone' as Ann"
type_words() {
  local wid
  wid=$(window_of "$1" Vorkle)
  activate "$wid"
  for word in "${@:2}"; do
    xdotool type --delay 30 "$word"
    xdotool key Return
  done
}
type_words Ann "$shared" "$alone"
type_words Bob "$shared"

# The end: every lobby shows the results; Copy (Alt+C), enabled once they are in, gives each
# one's table within a second.
copy_results() {
  activate "$(window_of "$1" "Network Game")"
  clipboard_mark
  xdotool key --clearmodifiers alt+c
  wait_until 10 read_clipboard UTF8_STRING "$work/results-$1.txt"
}
results_of() { wait_until 30 copy_results "$1" || { show_logs; fail "no results at $1 after the game"; }; }
results_of Host
for name in Ann Bob; do results_of "$name"; done
cmp -s "$work/results-Host.txt" "$work/results-Ann.txt" && cmp -s "$work/results-Host.txt" "$work/results-Bob.txt" ||
  fail "the results differ: $(cat "$work"/results-*.txt)"
sed 's/^/  /' "$work/results-Host.txt"
shared_upper=$(printf '%s' "$shared" | tr a-z A-Z)
alone_upper=$(printf '%s' "$alone" | tr a-z A-Z)
# The finders are listed in the order the players joined, which the two starts leave open.
grep -qxE "$shared_upper	0	(Ann, Bob|Bob, Ann)" "$work/results-Host.txt" ||
  fail "the shared word does not score 0 for Ann and Bob"
points=$(grep "^$alone_upper	" "$work/results-Host.txt" | cut -f2)
[ "${points:-0}" -gt 0 ] && grep -qx "$alone_upper	$points	Ann" "$work/results-Host.txt" ||
  fail "the word of Ann alone does not score"
grep -qx "Ann	$points" "$work/results-Host.txt" || fail "Ann's score is not that of her own word"
grep -qx "Bob	0" "$work/results-Host.txt" || fail "Bob's score is not 0"
echo "ok: the same results on all three; the shared word scores 0"
