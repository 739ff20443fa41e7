#!/usr/bin/env bash
# End-to-end run of the "Game Over" sound on its own X server with SDL's disk audio driver: a
# game of 1 s ends and its sound reaches the driver once, sample for sample, and nothing is
# written before the end; "Game Over" switched off in the "Sounds" dialog (through the
# "Sounds..." menu item) and OK is in the settings file, and at the next start the game end stays
# silent (the device is never opened).
# Usage: sounds_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" sounds-e2e xdotool python3

# A non-periodic test signal: a rising sweep, 16-bit mono at 44.1 kHz, 0.3 s.
python3 - "$work/sweep.wav" <<'PY'
import math, struct, sys
n = 13230
s = [round(20000 * math.sin(1.0 + 2 * math.pi * (200 * i / 44100 + 4000 * (i / 44100) ** 2))) for i in range(n)]
data = struct.pack("<%dh" % n, *s)
head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16) + b"data" + struct.pack("<I", len(data))
open(sys.argv[1], "wb").write(head + data)
PY

ini_dir=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
ini=$ini_dir/Vorkle.ini
mkdir -p "$ini_dir"
write_ini() {
  printf '\xef\xbb\xbf\r\n[Vorkle Options]\r\nGameTime=1000\r\n\r\n[Sounds]\r\nGame Over=%s\r\n%b' "$work/sweep.wav" "$1" >"$ini"
}

# Starts a game and waits for its end: $work/first_sound gets the seconds from just before the
# start to the first non-silent byte in the driver's file (no file when nothing sounded in 20 s).
play_one_game() {
  start_main_window "$prog"
  activate "$wid"
  rm -f "$work/first_sound" "$work/at" "$work/ready"
  python3 - "$SDL_DISKAUDIOFILE" "$work/at" "$work/ready" <<'PY' &
import sys, time
open(sys.argv[3], "w").close()
deadline = time.time() + 20
while time.time() < deadline:
    try:
        if any(open(sys.argv[1], "rb").read()):
            open(sys.argv[2], "w").write("%.3f" % time.time())
            break
    except FileNotFoundError:
        pass
    time.sleep(0.005)
PY
  poller=$!
  pids+=($poller)
  wait_until 100 test -e "$work/ready" || fail "the sound watcher did not start"
  local t0
  t0=$(date +%s.%N)
  xdotool key --clearmodifiers ctrl+n
  wait "$poller"
  [ -s "$work/at" ] && python3 -c 'import sys; print("%.3f" % (float(open(sys.argv[1]).read()) - float(sys.argv[2])))' \
    "$work/at" "$t0" >"$work/first_sound"
}
close_program() {
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "closing"
}

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio1.raw
write_ini ""
play_one_game
close_program
[ -s "$work/first_sound" ] || fail "nothing reached the audio driver"
# The game of 1 s ends on its fourth timer tick, three periods of 250 ms after the start (each
# tick may come up to 20 ms early): nothing may sound in the first half second.
python3 -c 'import sys; sys.exit(float(open(sys.argv[1]).read()) < 0.5)' "$work/first_sound" ||
  fail "sound $(cat "$work/first_sound") s after the start, before the end of the game"
python3 - "$work/sweep.wav" "$SDL_DISKAUDIOFILE" <<'PY' || fail "the driver did not get the sound once"
import struct, sys
sweep = open(sys.argv[1], "rb").read()[44:]
s = struct.unpack("<%dh" % (len(sweep) // 2), sweep)
raw = open(sys.argv[2], "rb").read()
f = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 4 * 4])
frames = list(zip(f[0::2], f[1::2]))
start = next(i for i, fr in enumerate(frames) if fr != (0, 0))
assert start + len(s) <= len(frames), "the sound was cut short"
for i, v in enumerate(s):
    l, r = frames[start + i]
    assert abs(l - v) <= 1 and abs(r - v) <= 1, ("sample", i, v, l, r)
rest = frames[start + len(s) + 1:]
assert all(fr == (0, 0) for fr in rest), "more sound after the first"
print("  sweep of %d samples at frame %d, %d silent frames after it" % (len(s), start, len(rest)))
PY
echo "ok: \"Game Over\" reached the driver once, $(cat "$work/first_sound") s after the start"

# "Sou&nds..." of "Options": "Game Over" (third row) disabled through the list's pop-up menu
# (its third item), then "&OK".
export SDL_DISKAUDIOFILE=$work/audio2.raw
start_main_window "$prog"
menu_keys o n
dlg=$(find_window Sounds 100)
[ -n "$dlg" ] || fail "\"Sounds...\" did not open the dialog"
activate "$dlg"
xdotool key Down Down Menu
# The pop-up menu is a drop-down beside the dialog.
menu_open() { [ "$(popups | wc -l)" -ge 2 ]; }
menu_closed() { ! menu_open; }
wait_until 50 menu_open || fail "the Menu key opened no pop-up menu in the Sounds dialog"
xdotool key Down Down Down Return
wait_until 50 menu_closed || fail "the pop-up menu did not close"
xdotool key --clearmodifiers alt+o
wait_until 50 gone Sounds || fail "\"&OK\" did not close the dialog"
close_program
tr -d '\r' <"$ini" | grep -qxF 'Game Over Enabled=0' || fail "the dialog's change is not in the settings file"
[ ! -e "$SDL_DISKAUDIOFILE" ] || fail "the dialog opened the audio device"
echo "ok: \"Game Over\" disabled in the dialog and saved"

export SDL_DISKAUDIOFILE=$work/audio3.raw
play_one_game
close_program
[ ! -e "$SDL_DISKAUDIOFILE" ] || fail "a switched-off \"Game Over\" opened the audio device"
tr -d '\r' <"$ini" | grep -qxF 'Game Over Enabled=0' || fail "the settings file lost the switched-off event"
echo "ok: at the next start the game end is silent and the setting is kept"
