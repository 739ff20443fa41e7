#!/usr/bin/env bash
# End-to-end run of the image view's input on its own X server with real X events from
# xdotool: on a probe window showing a 4000 x 3000 picture, Ctrl+wheel zooms, a drag of 7
# pixels does nothing and of 8 pixels scrolls, a held arrow repeats until released, Ctrl+C
# copies the view; on the program's board, Ctrl+Shift+F shows the frame rate and hides it again
# and Ctrl+C copies the board as a picture.
# Usage: imageview_e2e.sh <program> <probe>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}
probe=${2:?probe path}

. "$(dirname "$0")/xsession.sh" imageview-e2e xdotool xclip python3

"$probe" >"$work/probe.log" 2>&1 &
app=$!
pids+=($app)
wid=$(find_window "Image View Probe" 150)
[ -n "$wid" ] || fail "no probe window appeared"
activate "$wid"
# The last state the probe painted: "zoom OFSX OFSY ACTION".
state() { tail -n1 "$work/probe.log"; }
state_is() { case "$(state)" in "$1"*) return 0 ;; esac; return 1; }
# Waits up to 5 s for the painted state to begin with $1.
wait_state() { wait_until 50 state_is "$1" || fail "state is '$(state)', expected '$1'"; }
state_changed() { [ "$(state)" != "$1" ]; }
wait_state "1 0 0 0"

# Four Ctrl+wheel notches up double the zoom about the centre (the 584 x 384 area); each
# notch is given once the one before has been painted.
xdotool mousemove --window "$wid" 300 200
xdotool keydown ctrl
for _ in 1 2 3 4; do
  before=$(state)
  xdotool click 4
  wait_until 50 state_changed "$before" || { xdotool keyup ctrl; fail "a Ctrl+wheel notch changed nothing"; }
done
xdotool keyup ctrl
read -r zoom ofsx ofsy _ < <(state)
python3 -c "import sys; sys.exit(0 if abs($zoom - 2) < 1e-9 else 1)" || fail "four notches gave zoom $zoom"
# The centre (292, 192) stays in place: offsets 292, 192 give or take the rounding per notch.
[ $((ofsx - 292)) -ge -2 ] && [ $((ofsx - 292)) -le 2 ] && [ $((ofsy - 192)) -ge -2 ] && [ $((ofsy - 192)) -le 2 ] ||
  fail "zooming moved the centre: offsets $ofsx $ofsy"
echo "ok: four Ctrl+wheel notches: zoom $zoom, offsets $ofsx $ofsy"

# Dragging the picture (hand scrolling): 7 pixels do nothing, 8 pixels scroll by 8. The
# 7-pixel drag is given 0.3 s to scroll, which it must not; no painted state may ever show an
# offset between the old one and the new one.
painted=$(wc -l <"$work/probe.log")
xdotool mousemove --window "$wid" 300 200 mousedown 1
xdotool mousemove --window "$wid" 293 200
sleep 0.3
[ "$(state | cut -d' ' -f2-3)" = "$ofsx $ofsy" ] || fail "a 7-pixel drag scrolled: $(state)"
xdotool mousemove --window "$wid" 292 200
start=$((ofsx + 8))
wait_state "2 $start $ofsy "
xdotool mouseup 1
tail -n +$((painted + 1)) "$work/probe.log" | awk -v a="$ofsx" -v b="$start" '$2 != a && $2 != b { bad = 1 } END { exit bad }' ||
  fail "the drag painted an offset between $ofsx and $start"
echo "ok: 7-pixel drag ignored, 8-pixel drag scrolled"

# Holding the right arrow (the last 16 pixels of the horizontal bar) repeats: 24 at once,
# then after 400 ms one step every 40 ms until the button is released.
repeating() { awk '$4 == 4 { found = 1 } END { exit !found }' "$work/probe.log"; }
xdotool mousemove --window "$wid" 575 392 mousedown 1
wait_until 50 repeating || { xdotool mouseup 1; fail "holding the arrow started no repeat"; }
# The first painted state of the running repeat (action 4) shows the step made at once.
early=$(awk '$4 == 4 { print $2; exit }' "$work/probe.log")
[ "$early" = $((start + 24)) ] || { xdotool mouseup 1; fail "the first step gave offset '$early'"; }
# The button is held for 0.9 s more: this wait measures the repeat.
sleep 0.9
xdotool mouseup 1
released() { [ "$(state | cut -d' ' -f4)" = 0 ]; }
wait_until 50 released || fail "the repeat did not end on release"
read -r _ held _ action < <(state)
steps=$(( (held - start) / 24 ))
[ "$steps" -ge 5 ] && [ "$steps" -le 40 ] || fail "1.2 s of holding gave $steps steps"
# Watched for 0.5 s after the release: this wait measures that the view stands still.
sleep 0.5
[ "$(state | cut -d' ' -f2)" = "$held" ] || fail "the view kept scrolling after the release"
echo "ok: held arrow: $steps steps of 24 pixels in about 1.2 s, stopped on release"

# Ctrl+C puts the view on the clipboard as a picture of its size.
clipboard_mark
activate "$wid"
xdotool key --clearmodifiers ctrl+c
wait_clipboard image/png "$work/view.png" || fail "no picture on the clipboard"
python3 - "$work/view.png" <<'PY' || fail "the clipboard picture is not the view"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
assert struct.unpack(">II", data[16:24]) == (600, 400), struct.unpack(">II", data[16:24])
PY
echo "ok: Ctrl+C copied the 600x400 view"
kill "$app"; wait "$app" 2>/dev/null

# The board: Ctrl+Shift+F writes the frame rate (dark text) at its top right once a second of
# fills is measured. The board's own pixels there are light; its background varies per fill.
start_main_window "$prog"
activate "$wid"
xdotool mousemove --window "$wid" 100 150 click 1  # the board takes the focus
timeout 5 xdotool windowsize --sync "$wid" 400 400 2>/dev/null || xdotool windowsize "$wid" 400 400
# Dark pixels in the top-right corner of the window below the menu bar.
dark_corner() {
  python3 - "$(dirname "$0")/xshot.py" "$wid" <<'PY'
import importlib.util, struct, sys
spec = importlib.util.spec_from_file_location("xshot", sys.argv[1])
xshot = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xshot)
window = int(sys.argv[2], 0)
sock = xshot.connect()
sock.sendall(struct.pack("<BxHI", 14, 2, window))  # GetGeometry
head, _ = xshot.reply(sock)
width, height = struct.unpack("<HH", head[16:20])
sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, 0, 0, width, height, 0xFFFFFFFF))  # GetImage
head, pixels = xshot.reply(sock)
dark = 0
for y in range(16, 40):
    for x in range(width - 70, width - 1):
        b, g, r = pixels[4 * (y * width + x): 4 * (y * width + x) + 3]
        dark += (2 * r + 4 * g + b) // 7 < 80
print(dark)
PY
}
wait_until 50 steady dark_corner || fail "the board does not settle"
plain=$(dark_corner)
[ "$plain" -lt 5 ] || fail "the board's corner is dark already ($plain pixels)"
# Waits up to 5 s for the corner's dark pixel count to pass the test "$1" (e.g. "-ge 15").
corner_is() { count=$(dark_corner); [ "$count" $1 ]; }
wait_corner() { wait_until 25 corner_is "$1"; }
# The rate shows once a second of fills is measured: the board is filled again (resized to
# 410 and back to 400 pixels) until a fill at the same size shows it, for up to 20 rounds.
xdotool key --clearmodifiers ctrl+shift+f
refill_shows_rate() {
  local size
  for size in "410 400" "400 400"; do
    timeout 5 xdotool windowsize --sync "$wid" $size 2>/dev/null || xdotool windowsize "$wid" $size
  done
  wait_until 10 corner_is "-ge 15"
}
wait_until 20 refill_shows_rate || fail "Ctrl+Shift+F drew no frame rate on the board ($count dark pixels)"
with_rate=$count
xdotool key --clearmodifiers ctrl+shift+f
wait_corner "-lt 5" || fail "the frame rate stayed after switching it off ($count dark pixels)"
off=$count
echo "ok: board frame rate switched on ($with_rate dark pixels) and off ($off)"

# Ctrl+C on the board puts the board's picture (the window less menu and status bar) on the
# clipboard.
clipboard_mark
activate "$wid"
xdotool key --clearmodifiers ctrl+c
wait_clipboard image/png "$work/board.png" || fail "Ctrl+C put no board picture on the clipboard"
python3 - "$work/board.png" <<'PY' || fail "the clipboard picture is not the board"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
w, h = struct.unpack(">II", data[16:24])
assert w == 400 and 300 <= h < 400, (w, h)
print("  board picture %dx%d" % (w, h))
PY
echo "ok: Ctrl+C copied the board"
