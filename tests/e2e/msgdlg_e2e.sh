#!/usr/bin/env bash
# End-to-end run of the close question on its own X server: closing during a game opens the
# message dialog, titled exactly "Confirmation", in a dialog frame with the close button and
# neither a minimise nor a maximise button; Escape answers "&No" and the window stays; left alone for
# 15 s without mouse movement the question closes itself and the window stays; Return
# answers "&Yes" and the program ends with exit code 0.
# Usage: msgdlg_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" msgdlg-e2e xdotool xprop

start_main_window "$prog"
activate "$wid"
# The mouse rests outside every window, so only the timer can close the question.
xdotool mousemove 1020 760
xdotool key --clearmodifiers ctrl+n

# Asks to close and waits for the question; prints its window id.
ask_close() {
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  find_window Confirmation 50
}

dlg=$(ask_close)
[ -n "$dlg" ] || fail "closing during a game did not ask"
title=$(xprop -id "$dlg" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
[ "$title" = "Confirmation" ] || fail "the question's title is \"$title\""
# The frame the dialog asks for (Motif hints: flags, functions, decorations): close, move and
# no minimise or maximise, neither as a function nor as a button; the window manager then
# offers no maximising either.
read -r flags functions decorations < <(xprop -id "$dlg" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3}')
[ $((flags & 1)) -eq 1 ] && [ $((functions & 0x20)) -ne 0 ] || fail "the question's frame has no close function ($flags $functions)"
[ $((functions & 0x18)) -eq 0 ] || fail "the question's frame asks for minimise or maximise functions ($functions)"
[ $((decorations & 0x60)) -eq 0 ] || fail "the question's frame asks for minimise or maximise buttons ($decorations)"
actions=$(xprop -id "$dlg" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in *MAXIMIZE*) fail "the question can be maximised: $actions" ;; esac
echo "ok: titled \"$title\", a dialog frame with the close button and no minimise or maximise button"
activate "$dlg"
xdotool key Escape
wait_until 50 gone Confirmation || fail "Escape did not answer the question"
kill -0 "$app" 2>/dev/null || fail "the program ended on \"No\""
[ -n "$(find_window Vorkle 10)" ] || fail "the window closed on \"No\""
echo "ok: \"&No\" keeps the window"

dlg=$(ask_close)
[ -n "$dlg" ] || fail "the second close did not ask"
xdotool mousemove 1020 760
# 13 s of the question's 15: this wait measures its time.
sleep 13
[ -n "$(find_window Confirmation 1)" ] || fail "the question closed before its 15 s"
wait_until 80 gone Confirmation || fail "the question did not close itself after 15 s"
[ -n "$(find_window Vorkle 10)" ] || fail "the window closed when the question closed itself"
echo "ok: the question closes itself after 15 s and the window stays"

dlg=$(ask_close)
[ -n "$dlg" ] || fail "the third close did not ask"
activate "$dlg"
xdotool key Return
# An earlier question closed without an answer follows the answered one: answer it too.
if ! wait_until 100 app_ended; then
  dlg=$(find_window Confirmation 10)
  [ -n "$dlg" ] || fail "\"&Yes\" did not close the window"
  activate "$dlg"
  xdotool key Return
fi
wait_exit_ok "\"&Yes\""
echo "ok: \"&Yes\" closes the program with exit code 0"
