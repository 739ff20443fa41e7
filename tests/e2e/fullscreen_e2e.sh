#!/usr/bin/env bash
# End-to-end run of "View > Full Screen" on a 1280 x 1024 screen: F11 during a game shows the
# board on the whole screen with the remaining time in figures at least 48 pixels high above
# it; Escape returns to the window at its old place and size, and so does F11 a second time
# (the menu bar is hidden, the key still reaches the command).
# Usage: fullscreen_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

screen=1280x1024x24
. "$(dirname "$0")/xsession.sh" fullscreen-e2e xdotool xwininfo python3

folder=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
mkdir -p "$folder"
# A black background, white cubes and red letters, so that the picture reads plainly: the
# time is drawn in white on the black band above the board.
printf '\xef\xbb\xbf\r\n[fMain]\r\nWindowState=wsNormal\r\nLeft=120\r\nTop=90\r\nWidth=420\r\nHeight=400\r\n[Vorkle Options]\r\nGameTime=600000\r\n[GUI Options]\r\nBackground=0\r\nCubeBackground=16777215\r\nCubeText=255\r\n' >"$folder/Vorkle.ini"

# The window's place and size as the X server has it: "x y width height".
place() { xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'; }
# Waits up to 5 s for the window's place to become $1.
place_is() { [ "$(place)" = "$1" ]; }
wait_place() { wait_until 50 place_is "$1"; }

start_main_window "$prog"
activate "$wid"
wait_until 50 steady place || fail "the window manager did not settle the window"
before=$reading
echo "  window at $before"
xdotool key --clearmodifiers ctrl+n F11
wait_place "0 0 1280 1024" || fail "F11 did not fill the screen (window at $(place))"

# The window's pixels: the height of the white text in the band above the board, and the share
# of white cube pixels below it; read again for up to 20 s while the picture is being drawn.
python3 - "$(dirname "$0")" "$wid" <<'PY' || fail "the full-screen picture does not show the board and a large time"
import struct, sys, time
sys.path.insert(0, sys.argv[1])
import xshot
window = int(sys.argv[2], 0)
band = 1024 // 8
for attempt in range(40):
    time.sleep(0.5)
    sock = xshot.connect()
    sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, 0, 0, 1280, 1024, 0xFFFFFFFF))
    head, pixels = xshot.reply(sock)
    sock.close()
    def white(x, y):
        return pixels[4 * (y * 1280 + x): 4 * (y * 1280 + x) + 3] == b"\xff\xff\xff"
    rows = [y for y in range(band) if any(white(x, y) for x in range(1280))]
    height = rows[-1] - rows[0] + 1 if rows else 0
    cubes = sum(white(x, y) for y in range(band, 1024, 8) for x in range(0, 1280, 8))
    share = cubes / ((1024 - band) // 8 * 1280 // 8)
    if height >= 48 and share > 0.3:
        break
print("  time text %d pixels high, %.0f %% of the board area white" % (height, 100 * share))
assert height >= 48, "time text only %d pixels high" % height
assert share > 0.3, "no board below the time"
PY
echo "ok: full screen shows the board and a time text at least 48 pixels high"

xdotool key --clearmodifiers Escape
wait_place "$before" || fail "Escape did not return to the window at $before (now $(place))"
echo "ok: Escape returns to the window at its old place"

xdotool key --clearmodifiers F11
wait_place "0 0 1280 1024" || fail "F11 did not fill the screen a second time"
xdotool key --clearmodifiers F11
wait_place "$before" || fail "F11 in full screen did not return to the window at $before (now $(place))"
echo "ok: F11 returns from full screen as well"

activate "$wid"
xdotool key --clearmodifiers alt+F4
dlg=$(find_window Confirmation 50)
[ -n "$dlg" ] || fail "closing during a game did not ask"
activate "$dlg"
xdotool key --clearmodifiers Return  # "Abort Game?": "&Yes" is the default answer
wait_exit_ok "closing"
