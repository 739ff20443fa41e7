#!/usr/bin/env bash
# End-to-end run of the single-instance guard on its own X server with a window manager: while
# the program runs, a second start hands over its command line and ends with exit code 1, and
# the running window comes to the front even though another program's window was active.
# Usage: instance_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" instance-e2e xdotool xmessage

start_main_window "$prog"
echo "window $wid on $DISPLAY"

# Another program's window takes the focus.
xmessage -name other -title 'Other Program' 'another program' >"$work/other.log" 2>&1 &
pids+=($!)
other=$(find_window 'Other Program' 100)
[ -n "$other" ] || fail "the other program's window did not appear"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$other" ] && break; sleep 0.1; done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$other" ] || fail "the other program's window could not be activated"
echo "ok: another program's window is active"

# The second start ends with exit code 1 within the hand-over time.
timeout 15 "$prog" >"$work/second.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the second start ended with exit code $status instead of 1"
kill -0 "$app" 2>/dev/null || fail "the first instance ended"
echo "ok: the second start ended with exit code 1"

# The running window is the active one again.
active=
for _ in $(seq 50); do
  active=$(xdotool getactivewindow 2>/dev/null)
  [ "$active" = "$wid" ] && break
  sleep 0.1
done
[ "$active" = "$wid" ] || fail "the running window did not come to the front (active window: ${active:-none})"
echo "ok: the running window came to the front"

# A third start finds the guard unchanged.
timeout 15 "$prog" >"$work/third.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the third start ended with exit code $status instead of 1"
[ "$(xdotool search --onlyvisible --name '^Vorkle$' 2>/dev/null | wc -l)" -eq 1 ] || fail "more than one Vorkle window"
echo "ok: a third start is handed over too"
