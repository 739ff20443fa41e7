#!/usr/bin/env bash
# End-to-end run of the game history on the real program: two games of typed play end by the
# time (the second one the board of the day); History.sqlite then passes SQLite's integrity
# check and holds both board codes, the second marked with the date; "View > Statistics..."
# opens its window. The board of the day is the same in two runs with different homes on one
# date (VORKLE_DATE) and another on a different date.
# Usage: history_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" history-e2e xdotool xclip sqlite3

code=4x4-RQX-7J76T6SAB92
homes=0
# A home and XDG folders never used before, with typed play on and a game time of $1 ms.
fresh_home() {
  homes=$((homes + 1))
  local base=$work/home$homes
  export HOME=$base/home XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data XDG_CACHE_HOME=$base/cache
  export XDG_STATE_HOME=$base/state XDG_RUNTIME_DIR=$base/runtime
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/VorkleTeam/Vorkle"
  chmod 700 "$XDG_RUNTIME_DIR"
  printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[Vorkle Options]\r\nGameTime=%s\r\n[Play Options]\r\nTypeWords=1\r\n' "$1" \
    >"$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini"
  history=$XDG_DATA_HOME/VorkleTeam/Vorkle/History.sqlite
}

# Waits up to $2 tenths of a second until the SQL $1 on the history gives $3.
wait_history() {
  local got=
  for _ in $(seq "$(scaled_tenths "$2")"); do
    got=$(sqlite3 "file:$history?mode=ro" "$1" 2>/dev/null)
    [ "$got" = "$3" ] && return 0
    sleep 0.1
  done
  echo "  history: \"$1\" gave \"$got\", expected \"$3\""
  return 1
}

# Waits until the window titled $1 is gone (up to $2 tenths of a second).
wait_gone() {
  for _ in $(seq "$(scaled_tenths "$2")"); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# The board code of the board dealt now, by "Edit > Copy Board Code" (the clipboard is
# emptied first, so a late copy is not mistaken for an earlier one).
board_code() {
  printf '' | xclip -selection clipboard
  activate "$wid"
  local text=
  for _ in $(seq 20); do
    xdotool key --clearmodifiers alt+e
    sleep 0.3
    xdotool key c
    for _ in $(seq 10); do
      text=$(timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)
      [ -n "$text" ] && break 2
      sleep 0.1
    done
  done
  printf '%s\n' "$text"
}

end_program() {
  "$prog" -Exit >/dev/null 2>&1
  wait_exit_ok "$1"
}

# Two games of 3 s: the board of a code, then the board of the day.
fresh_home 3000
export VORKLE_DATE=2026-12-17
start_main_window "$prog" "-Board=$code"
[ -n "$(find_window "Game Results" 300)" ] || fail "the first game showed no results"
wait_history "SELECT count(*) FROM games" 100 1 || fail "the first game was not stored"
activate "$wid"
xdotool key --clearmodifiers ctrl+d
day=$(board_code)
[ -n "$day" ] || fail "no board code of the board of the day"
wait_history "SELECT count(*) FROM games" 300 2 || fail "the board of the day was not stored"
wait_history "PRAGMA integrity_check" 10 ok || fail "the history is damaged"
wait_history "SELECT board_code || ' ' || day FROM games ORDER BY id" 10 "$code 
$day 2026-12-17" || fail "the history does not hold both boards"

# "View > Statistics..." opens its window.
wait_gone "Game Results" 1 || xdotool key --clearmodifiers Escape
activate "$wid"
xdotool key --clearmodifiers alt+v
sleep 0.3
xdotool key s
[ -n "$(find_window Statistics 100)" ] || fail "Statistics did not open"
end_program "first home"

# The same date in another home deals the same board of the day; another date another one.
for run in "2026-12-17 same" "2026-12-18 other"; do
  set -- $run
  fresh_home 180000
  export VORKLE_DATE=$1
  start_main_window "$prog"
  activate "$wid"
  xdotool key --clearmodifiers ctrl+d
  other=$(board_code)
  [ -n "$other" ] || fail "no board code on $1"
  # A running game would ask "Abort Game?" at the end: abort it first (File > Abort Game).
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key a
  [ -n "$(find_window "Game Results" 100)" ] || fail "aborting the game on $1 showed no results"
  if [ "$2" = same ]; then
    [ "$other" = "$day" ] || fail "the board of the day differs between homes: $day and $other"
  else
    [ "$other" != "$day" ] || fail "the board of the day is the same on $1 as on 2026-12-17"
  fi
  end_program "board of the day on $1"
done
echo "history e2e: OK"
