#!/usr/bin/env bash
# End-to-end runs with the settings folder on a full file system (a 64 KiB tmpfs, filled while
# the program runs, after a setting changed): SIGTERM ends the program with 0 without any
# question and the settings file stays whole; an ordinary close asks once and ends with 0.
# Usage: fulldisk_e2e.sh <program>. Exit 77 (skipped) when Xvfb is missing or no tmpfs can be
# mounted (mounting needs root).
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" fulldisk-e2e xdotool
. "$(dirname "$0")/program_runs.sh"

team=$XDG_CONFIG_HOME/VorkleTeam
data=$team/Vorkle
ini=$data/Vorkle.ini
if ! mount -t tmpfs -o size=64k tmpfs "$team" 2>/dev/null; then
  echo "SKIP: no tmpfs can be mounted here"
  exit 77
fi
trap 'umount -l "$team" 2>/dev/null; cleanup' EXIT
mkdir -p "$data"

# Fills the file system of the settings folder to the last byte.
fill_disk() {
  cat /dev/zero >"$team/filler" 2>/dev/null
  [ "$(df --output=avail "$team" | tail -1 | tr -d ' ')" -eq 0 ] || fail "the file system is not full"
}

# A window titled "Error" (a file question) visible now?
error_shown() { [ -n "$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null)" ]; }

# --- A first run writes the settings file while there is room.
launch
close_program "the first run"
[ -s "$ini" ] || fail "the first run wrote no settings file"
before=$(md5sum <"$ini")
echo "ok: a first run keeps its settings on the small file system"

# --- Full disk, a changed setting (the window's place), then SIGTERM: no question, exit 0.
start_main_window "$prog"
fill_disk
xdotool windowmove "$wid" 40 50
xdotool windowsize "$wid" 500 420
sleep 0.5
kill -TERM "$app"
for _ in $(seq 100); do
  error_shown && fail "a question appeared at a shutdown by SIGTERM"
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "SIGTERM on a full disk did not end the program within 10 s"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "SIGTERM on a full disk ended with $status"
[ "$(md5sum <"$ini")" = "$before" ] || fail "the settings file changed on the full disk"
echo "ok: SIGTERM on a full disk ends with 0 without a question, the settings file whole"

# --- An ordinary close on the full disk asks once; Escape (Ignore) ends the program with 0.
rm -f "$team/filler"
start_main_window "$prog"
fill_disk
xdotool windowmove "$wid" 60 70
sleep 0.5
activate "$wid"
xdotool key --clearmodifiers alt+F4
questions=0
for _ in $(seq 200); do
  kill -0 "$app" 2>/dev/null || break
  if dlg=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -n1) && [ -n "$dlg" ]; then
    questions=$((questions + 1))
    activate "$dlg"
    xdotool key Escape
    for _ in $(seq 30); do error_shown || break; sleep 0.1; done
  fi
  sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the ordinary close on a full disk did not end within 20 s"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "the ordinary close on a full disk ended with $status"
[ "$questions" -eq 1 ] || fail "the ordinary close on a full disk asked $questions times instead of once"
[ "$(md5sum <"$ini")" = "$before" ] || fail "the settings file changed on the full disk"
echo "ok: an ordinary close on a full disk asks once and ends with 0"
