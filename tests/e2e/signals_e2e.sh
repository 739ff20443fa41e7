#!/usr/bin/env bash
# End-to-end runs of ending the program from outside during a game: SIGTERM, SIGINT and SIGHUP
# close the main window through the normal shutdown without the "Abort Game?" question (nobody
# could answer it), the settings are saved and the exit code is 0; also while that question
# is already open.
# Usage: signals_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" signals-e2e xdotool python3

ini=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
mkdir -p "$(dirname "$ini")"  # not a first run: no first-run dialog

# Sends signal $1 to the program and waits for its end with exit code 0 and its settings.
ends_cleanly() {
  kill -s "$1" "$app"
  wait_exit_ok "SIG$1"
  [ -f "$ini" ] && tr -d '\r' <"$ini" | grep -qx '\[fMain\]' || fail "$1: the settings were not saved"
}

for sig in TERM INT HUP; do
  rm -f "$ini"
  start_main_window "$prog"
  start_game
  ends_cleanly "$sig"
  echo "ok: SIG$sig during a game ends with exit code 0 and saved settings"
done

# The question is open when the signal comes: it closes unanswered and the program ends.
rm -f "$ini"
start_main_window "$prog"
activate "$wid"
xdotool key --clearmodifiers ctrl+n alt+F4
[ -n "$(find_window Confirmation 50)" ] || fail "closing during a game did not ask"
ends_cleanly TERM
echo "ok: SIGTERM while \"Abort Game?\" is open ends with exit code 0 and saved settings"
