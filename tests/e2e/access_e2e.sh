#!/usr/bin/env bash
# End-to-end run of what a screen reader reads, on a private X server with a private D-Bus
# session and its AT-SPI bus: the program (with Qt's accessibility bridge always on) is found
# by its name, its board is a table whose cells read as the board copied as text, the
# remaining time is readable from the status bar, the menus list their items by name, and a
# time warning raises an announcement (tests/e2e/access_probe.py reads all of it).
# Usage: access_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed or the
# AT-SPI bus cannot start.
set -u
prog=${1:?program path}

# A private session bus for this run alone; the AT-SPI bus is started on it by D-Bus activation.
if [ -z "${VORKLE_ACCESS_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null 2>&1 || { echo "FAIL: dbus-run-session is not installed"; exit 1; }
  VORKLE_ACCESS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

. "$(dirname "$0")/xsession.sh" access-e2e xdotool xclip gdbus
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

if ! timeout 20 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress >"$work/a11y-bus.txt" 2>&1; then
  echo "SKIP: the AT-SPI bus cannot start: $(head -c 300 "$work/a11y-bus.txt")"
  exit 77
fi

# A game of 60 s with a warning at 30 s left; no splash window over the menus.
data=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
mkdir -p "$data"
printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[Vorkle Options]\r\nGameTime=60000\r\n[Play Options]\r\nFirstWarning=30000\r\nSecondWarning=0\r\n' >"$data/Vorkle.ini"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset NO_AT_BRIDGE QT_ACCESSIBILITY
start_main_window "$prog"

/usr/bin/python3 "$(dirname "$0")/access_probe.py" Vorkle "$work/ready" "$work/board.txt" >"$work/probe.log" 2>&1 &
probe=$!
pids+=($probe)
wait_until 300 test -e "$work/ready" || fail "the probe did not find the program: $(cat "$work/probe.log")"

start_game
# "Edit > Copy Board as Text" by its access keys. With a client on the bus, the bridge first asks
# the AT-SPI registry whether a client takes each key, which a loaded machine answers late, and a
# key may then reach the drop-down before it takes keys: the copy is tried up to three times.
copy_board() {
  clipboard_mark
  activate "$wid"
  xdotool key --clearmodifiers alt+e
  wait_until 300 more_popups_than 0 || return 1
  xdotool key t
  wait_clipboard UTF8_STRING "$work/copied.txt" && return 0
  xdotool key Escape Escape
  wait_until 50 no_popups
  return 1
}
copy_board || copy_board || copy_board || fail "Copy Board as Text copied nothing"
cp "$work/copied.txt" "$work/board.txt.part" && mv "$work/board.txt.part" "$work/board.txt"

wait "$probe"
status=$?
sed 's/^/  /' "$work/probe.log"
[ "$status" -eq 0 ] || fail "what assistive technology reads differs (see above)"
kill -TERM "$app"
wait_exit_ok access
echo "PASS"
