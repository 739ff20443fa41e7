#!/usr/bin/env bash
# End-to-end runs of the desktop session's requests, with a small session manager of the test's
# own (session_probe) on a private X server: a save of the session that goes on (a checkpoint)
# saves the settings and leaves the program and its game running; the session's end during a
# game (a save before the end, then "die") closes the program through its normal shutdown
# without the "Abort Game?" question, saves the settings and gives exit code 0; after a
# checkpoint the program still closes normally by itself.
# Usage: session_e2e.sh <program> <session_probe>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}
probe=${2:?session probe path}

. "$(dirname "$0")/xsession.sh" session-e2e xdotool python3

data=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
ini=$data/Vorkle.ini
log=$data/Log/Vorkle.log
mkdir -p "$data"  # not a first run: no first-run dialog

# Starts the session manager for one client: its commands go to descriptor 3, its events to
# $work/session.out; SESSION_MANAGER points the program at it.
start_session() {
  rm -f "$work/ctl" "$work/address" "$work/session.out"
  mkfifo "$work/ctl"
  "$probe" "$work/address" <"$work/ctl" >"$work/session.out" 2>&1 &
  pids+=($!)
  exec 3>"$work/ctl"
  for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
  [ -s "$work/address" ] || fail "the session manager did not start"
  export SESSION_MANAGER=$(head -n1 "$work/address")
}

# Waits up to 20 s until the session manager has printed $1 at least $2 times.
wait_session() {
  for _ in $(seq 200); do
    [ "$(grep -cx "$1" "$work/session.out")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "the session manager did not report \"$1\" $2 time(s): $(tr '\n' ' ' <"$work/session.out")"
}

# A checkpoint during a game: the settings are written, the program and its game go on.
start_session
start_main_window "$prog"
wait_session registered 1
start_game
rm -f "$ini"
echo checkpoint >&3
wait_session "saved 1" 1
kill -0 "$app" 2>/dev/null || fail "checkpoint: the program ended"
[ -f "$ini" ] || fail "checkpoint: the settings were not saved"
[ -z "$(find_window Confirmation 10)" ] || fail "checkpoint: a question appeared"
echo "ok: a checkpoint saves the settings and the program runs on"

# The session ends during the game: no question, settings saved, exit code 0.
rm -f "$ini"
echo logout >&3
wait_session "saved 1" 2
wait_exit_ok "logout"
wait_session closed 1
tr -d '\r' <"$ini" | grep -qx '\[fMain\]' || fail "logout: the settings were not saved"
grep -q 'End requested (logout)' "$log" || fail "logout: the log does not name the session's end"
echo "ok: the session's end during a game closes the program with exit code 0 and saved settings"
exec 3>&-

# After a checkpoint the program's own close still ends it (its own quit is not held back).
start_session
start_main_window "$prog"
wait_session registered 1
echo checkpoint >&3
wait_session "saved 1" 1
activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "close after a checkpoint"
echo "ok: after a checkpoint the program closes by itself"
exec 3>&-
