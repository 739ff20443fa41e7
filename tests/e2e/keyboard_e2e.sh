#!/usr/bin/env bash
# End-to-end runs of what a keyboard user meets on a private X server with a window manager:
# "Help > View Messages" on answered messages closes with Escape and with Return; every dialog
# opened from the menus takes the focus and closes with Escape and with Return; the close
# question raised by "File > Exit" during a game takes the focus, so Alt+Y answers it without
# a click; and a window made larger than the desktop from outside stays within the desktop.
# A whole game of typed play is played, ended and reviewed in "Game Results" by keyboard alone.
# Usage: keyboard_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" keyboard-e2e xdotool

# The name of the window that has the keyboard focus.
focused_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }
# Waits up to $2 tenths of a second until the focused window is named $1.
wait_focus() {
  for _ in $(seq "$(scaled_tenths "$2")"); do [ "$(focused_name)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
# Waits up to $2 tenths of a second until no visible window is named $1.
wait_gone() {
  for _ in $(seq "$(scaled_tenths "$2")"); do [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0; sleep 0.1; done
  return 1
}

start_main_window "$prog"
activate "$wid"
wait_focus Vorkle 50 || fail "the main window did not take the focus"

# --- View Messages: the first showing has no message and answers "No message found." with
# OK; the later ones show that answered message, which Escape and Return close.
xdotool key --clearmodifiers alt+h s
wait_focus Information 50 || fail "View Messages did not open a focused dialog"
xdotool key Return
wait_gone Information 50 || fail "Return did not answer \"No message found.\""
for key in Escape Return; do
  wait_focus Vorkle 50 || fail "the main window did not get the focus back"
  xdotool key --clearmodifiers alt+h s
  wait_focus Information 50 || fail "View Messages did not open a focused dialog for $key"
  xdotool key "$key"
  wait_gone Information 50 || fail "$key did not close View Messages on an answered message"
done
wait_focus Vorkle 50 || fail "the main window did not get the focus back"
echo "ok: View Messages on an answered message closes with Escape and with Return"

# --- A window sized far beyond the desktop from outside stays within the desktop.
read -r width0 height0 < <(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p')
xdotool windowsize "$wid" 10000 10000
# Watched for two seconds: the size changes towards the request but never beyond the desktop.
grown=0
for _ in $(seq 20); do
  read -r width height < <(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p')
  [ -n "${width:-}" ] && [ "$width" -le 1024 ] && [ "$height" -le 768 ] ||
    fail "the window grew to ${width:-?} x ${height:-?} on a 1024 x 768 desktop"
  [ "$width" -gt "$width0" ] && grown=1
  sleep 0.1
done
[ "$grown" -eq 1 ] || fail "the window did not follow the request at all (${width0} x ${height0})"
echo "ok: the window stays within the desktop (${width} x ${height})"
# Back to its first size, wholly on the screen again, so that its pixels can be read.
xdotool windowsize "$wid" "$width0" "$height0"
back_to_first_size() { xdotool getwindowgeometry "$wid" | grep -q "Geometry: ${width0}x${height0}\$"; }
wait_until 50 back_to_first_size || fail "the window did not return to ${width0} x ${height0}"
xdotool windowmove "$wid" 0 0

# --- Every dialog opened from the menus takes the focus at once; Escape closes it, and so does
# Return (its default button). Each row: the menu's access key and the item's, the dialog's
# title, the keys tried (Return in "Play Board Code" would play its empty code, which is refused).
dialogs=(
  "o s|Vorkle Settings|Escape Return"
  "o u|GUI Settings|Escape Return"
  "o p|Play Settings|Escape Return"
  "o t|Game Time|Escape Return"
  "o b|Global Options|Escape Return"
  "o n|Sounds|Escape Return"
  "f p|Play Board Code|Escape"
  "v s|Statistics|Escape Return"
  "h a|About|Escape Return"
)
for row in "${dialogs[@]}"; do
  IFS='|' read -r keys title closing <<<"$row"
  for key in $closing; do
    activate "$wid"
    wait_focus Vorkle 50 || fail "the main window did not get the focus back before $title"
    # shellcheck disable=SC2086
    menu_keys $keys
    wait_focus "$title" 50 || fail "\"$title\" did not take the focus (focus on \"$(focused_name)\")"
    xdotool key "$key"
    wait_gone "$title" 50 || fail "$key did not close \"$title\""
  done
done
echo "ok: ${#dialogs[@]} dialogs opened from the menus take the focus and close with Escape and with Return"

# --- File > Exit during a game: the question has the focus at once, Alt+Y answers it.
wait_focus Vorkle 50 || fail "the main window did not take the focus before the game"
start_game
xdotool key --clearmodifiers alt+f x
wait_focus Confirmation 50 || fail "the close question did not take the focus (focus on \"$(focused_name)\")"
xdotool key --clearmodifiers alt+y
wait_exit_ok "Alt+Y on the close question"
echo "ok: the close question raised from the menu takes the focus and Alt+Y ends the program"

# --- A whole game of typed play without the mouse, on a fixed board of the delivered cube set
# "English 1986 (easy)" and the system's English word list:
#   H O A G
#   E I S C
#   L N A G
#   P M O O
# "maniacs" is typed; "casino" is entered with the board's cursor: Tab from the entry to the
# board, arrow keys to each square, Space to add it, Return to submit. File > Abort Game ends
# the game, View > Game Results takes the keyboard to the results, Alt+C copies them, Escape
# closes them and Alt+F4 the program.
[ -s /usr/share/dict/american-english ] || fail "no English word list (Debian package wamerican)"
printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[Vorkle Options]\r\nGameTime=120000\r\n[Play Options]\r\nTypeWords=1\r\n' \
  >"$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini"
start_main_window "$prog" -Board=4x4-RQX-7J76T6SAB92
activate "$wid"
wait_focus Vorkle 50 || fail "the main window did not take the focus for the game"
xdotool type --delay 40 maniacs
xdotool key Return
# The cursor starts on the top left square: C (3,1), A (2,2), S (2,1), I (1,1), N (1,2), O (2,3).
xdotool key Tab Right Right Right Down space Left Down space Up space Left space Down space Right Down space Return
menu_keys f a
# The results open beside the window without taking the keyboard; the menu command gives it.
[ -n "$(find_window 'Game Results' 100)" ] || fail "no Game Results at the end of the game"
wait_focus Vorkle 50 || fail "the results took the keyboard from the main window"
menu_keys v g
wait_focus "Game Results" 50 || fail "View > Game Results did not give the results the keyboard"
clipboard_mark
xdotool key --clearmodifiers alt+c
wait_clipboard UTF8_STRING "$work/results.txt" || fail "Copy in Game Results put nothing on the clipboard"
printf 'MANIACS\t5\nCASINO\t3\nTotal\t8\n\nMissed\n' >"$work/expected.txt"
head -n 5 "$work/results.txt" | cmp -s - "$work/expected.txt" ||
  fail "the copied results are wrong: $(head -n 5 "$work/results.txt" | tr '\t\n' ' |')"
echo "ok: a word typed and a word entered with the board's cursor are counted, copied from Game Results"
xdotool key Escape
wait_until 50 gone "Game Results" || fail "Escape did not close Game Results"
wait_focus Vorkle 50 || fail "the main window did not get the keyboard back"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "Alt+F4 after the game"
echo "ok: a whole game of typed play and its results without the mouse"
