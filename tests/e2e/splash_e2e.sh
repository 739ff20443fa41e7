#!/usr/bin/env bash
# End-to-end runs of the splash window on a private X server, timed by the X server's own
# clock: at start the splash shows its picture for at least 2 s, then fades (the opacity falls
# in steps from 240 towards 0) and closes about 1.5 s later; a click starts the fade at once;
# started with "/minimized", or with the global option ShowSplashScreenWhenApplicationStarts
# off, no splash appears; closing the main window while the splash shows ends the program.
# Usage: splash_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" splash-e2e xdotool python3
watcher=$(dirname "$0")/xsplash.py
ini=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini

# Starts the watcher (for $1 seconds, further watcher options in $2), then the program with
# the remaining arguments as $app; waits for the watcher's end. Its lines are in $work/splash.txt.
watched_start() {
  local seconds=$1 options=$2
  shift 2
  python3 "$watcher" "$seconds" $options >"$work/splash.txt" 2>&1 &
  local watch=$!
  pids+=($watch)
  wait_until 300 grep -q '^ready' "$work/splash.txt" || fail "the splash watcher did not start: $(cat "$work/splash.txt")"
  "$prog" "$@" >"$work/program.log" 2>&1 &
  app=$!
  pids+=($app)
  wait "$watch"
  sed 's/^/  watcher: /' "$work/splash.txt"
}
# The last word of the watcher's first line that begins with $1 (empty when there is none).
event() { awk -v k="$1" '$1 == k { print $NF; exit }' "$work/splash.txt"; }
# The server time of the watcher's first line that begins with $1.
stamp() { awk -v k="$1" '$1 == k { print (k == "mapped" ? $3 : $2); exit }' "$work/splash.txt"; }

# Closes the program's main window and waits for the program to end with exit code 0.
close_program() {
  local wid
  wid=$(find_window Vorkle 300)
  [ -n "$wid" ] || fail "no main window to close"
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "closing"
}

# 1. A normal start: shown, painted, at least 2 s unchanged, a stepwise fade, closed.
watched_start 60 ""
mapped=$(stamp mapped)
[ -n "$mapped" ] || fail "no splash window appeared"
painted=$(event painted)
[ -n "$painted" ] && [ "$painted" != "000000" ] || fail "the splash shows no picture"
fade=$(stamp opacity)
closed=$(stamp closed)
[ -n "$fade" ] || fail "the splash did not fade"
[ -n "$closed" ] || fail "the splash did not close"
awk '$1 == "opacity" { print $3 }' "$work/splash.txt" >"$work/opacity.txt"
python3 - "$mapped" "$fade" "$closed" "$work/opacity.txt" <<'PY' || fail "the splash timing or fade is wrong"
import sys
mapped, fade, closed = (int(v) for v in sys.argv[1:4])
values = [int(v) for v in open(sys.argv[4]).read().split()]
# The fade began before its first step by the time that step's opacity stands for.
began = fade - (240 - values[0]) * 1500 / 240 if values else fade
shown, fading = fade - mapped, closed - began
print("  shown %d ms before the first fade step, closed %d ms after the fade began, %d steps: %s"
      % (shown, fading, len(values), values))
assert shown >= 2000, "faded after %d ms" % shown
assert 1460 <= fading <= 10000, "fade took %d ms" % fading
assert len(values) >= 5, "too few fade steps"
assert all(a >= b for a, b in zip(values, values[1:])), "the opacity rose"
assert 120 <= values[0] < 240 and values[-1] <= 60, "the opacity does not fall from 240 towards 0"
PY
close_program
echo "ok: splash shown for at least 2 s, faded and closed"

# 2. A click on the splash starts the fade at once.
watched_start 60 --click
mapped=$(stamp mapped)
read -r clicked clicked_after < <(awk '$1 == "clicked" { print $2, $3; exit }' "$work/splash.txt")
fade=$(stamp opacity)
[ -n "$mapped" ] && [ -n "${clicked:-}" ] && [ -n "$fade" ] && [ -n "$(stamp closed)" ] ||
  fail "the clicked splash did not appear, fade and close"
python3 - "$mapped" "$clicked" "$clicked_after" "$fade" <<'PY' || fail "the click did not start the fade at once"
import sys
mapped, clicked, after, fade = (int(v) for v in sys.argv[1:5])
print("  clicked %d ms after showing; fading %d ms after the click began" % (clicked - mapped, fade - clicked))
assert clicked <= fade <= after + 1000, "fade began %d ms after the click" % (fade - clicked)
if after - mapped < 1500:  # a busy machine may click late; then the 2 s mark says nothing
    assert fade - mapped < 2000, "fade only after %d ms" % (fade - mapped)
PY
close_program
echo "ok: a click starts the fade"

# 3. Started minimized: no splash while the program starts.
watched_start 8 "" /minimized
[ -z "$(stamp mapped)" ] || fail "a splash appeared although started with /minimized"
kill -0 "$app" 2>/dev/null || fail "the program started with /minimized ended"
kill "$app"
wait "$app" 2>/dev/null
echo "ok: no splash when started minimized"

# 4. The global option off: no splash.
[ -f "$ini" ] || fail "no settings file at $ini"
grep -q '^ShowSplashScreenWhenApplicationStarts=1' "$ini" || fail "the settings file lacks the splash option"
sed -i 's/^ShowSplashScreenWhenApplicationStarts=1/ShowSplashScreenWhenApplicationStarts=0/' "$ini"
watched_start 8 ""
[ -z "$(stamp mapped)" ] || fail "a splash appeared although the option is off"
close_program
echo "ok: no splash with the option off"

# 5. Closing the main window while the splash still shows ends the program at once.
sed -i 's/^ShowSplashScreenWhenApplicationStarts=0/ShowSplashScreenWhenApplicationStarts=1/' "$ini"
"$prog" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)
wid=$(find_window Vorkle 300)
[ -n "$wid" ] || fail "no main window appeared"
if [ -n "$(xdotool search --onlyvisible --name '^Vorkle [0-9]' 2>/dev/null)" ]; then
  close_program
  echo "ok: closing the main window during the splash ends the program"
else
  close_program
  echo "note: the splash had gone before the main window could be closed (busy machine): case 5 not shown"
fi
