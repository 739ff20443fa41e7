#!/usr/bin/env bash
# End-to-end run with a settings file that can be neither read nor written (a folder stands
# in its place): the start asks Retry/Ignore once, in a dialog of its own before the main
# window exists; after Ignore the program says once that its settings will not be kept, runs
# on its defaults, asks nothing more, and closes with exit code 0 leaving the folder as it was.
# Usage: settings_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" settings-e2e xdotool

ini=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
mkdir -p "$ini"
touch "$ini/keep"

"$prog" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)

# The question comes before the main window; Escape answers its last button, "&Ignore".
dlg=$(find_window Error 150)
[ -n "$dlg" ] || fail "no error question at start-up"
[ -z "$(find_window Vorkle 1)" ] || fail "the main window came before the question"
activate "$dlg"
xdotool key Escape
warn=$(find_window Warning 50)
[ -n "$warn" ] || fail "no warning that the settings will not be kept"
activate "$warn"
xdotool key Return
wid=$(find_window Vorkle 150)
[ -n "$wid" ] || fail "no main window after the answers"
echo "ok: one question and one warning, then the main window"

# Nothing more is asked while the program runs and works (given 3 s to ask, which it must not).
activate "$wid"
xdotool key --clearmodifiers ctrl+n ctrl+n
[ -z "$(find_window Error 30)" ] || fail "the question came again"
[ -z "$(find_window Warning 1)" ] || fail "the warning came again"
echo "ok: asked once only"

# A running game asks before closing; after Yes the program ends without writing.
activate "$wid"
xdotool key --clearmodifiers alt+F4
dlg=$(find_window Confirmation 50)
[ -n "$dlg" ] || fail "closing during a game did not ask"
activate "$dlg"
xdotool key Return
wait_exit_ok "closing after Yes"
[ -d "$ini" ] && [ -f "$ini/keep" ] || fail "the folder in the settings file's place was changed"
echo "ok: closed with exit code 0, nothing written over the folder"
