#!/usr/bin/env bash
# End-to-end runs of what a keyboard user meets on a private X server with a window manager:
# "Help > View Messages" on answered messages closes with Escape and with Return; every dialog
# opened from the menus takes the focus and closes with Escape and with Return; the close
# question raised by "File > Exit" during a game takes the focus, so Alt+Y answers it without
# a click; and a window made larger than the desktop from outside stays within the desktop.
# Usage: keyboard_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" keyboard-e2e xdotool

# The name of the window that has the keyboard focus.
focused_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }
# Waits up to $2 tenths of a second until the focused window is named $1.
wait_focus() {
  for _ in $(seq "$2"); do [ "$(focused_name)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
# Waits up to $2 tenths of a second until no visible window is named $1.
wait_gone() {
  for _ in $(seq "$2"); do [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0; sleep 0.1; done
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
