#!/usr/bin/env bash
# End-to-end run of the time warning on its own X server with SDL's disk audio driver: a game
# of 40 s with the first warning at 30 s left plays the "Time Warning" sound (a rising sweep)
# once and then, at the end, the "Game Over" sound (a falling sweep) once, sample for sample in
# that order; the same game with the warning off plays "Game Over" alone.
# Usage: warning_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" warning-e2e xdotool python3

# Two non-periodic test signals, 16-bit mono at 44.1 kHz, 0.3 s each: a rising and a falling
# sweep.
python3 - "$work/rising.wav" "$work/falling.wav" <<'PY'
import math, struct, sys
n = 13230
def sweep(name, f0, rate):
    s = [round(20000 * math.sin(1.0 + 2 * math.pi * (f0 * i / 44100 + rate * (i / 44100) ** 2))) for i in range(n)]
    data = struct.pack("<%dh" % n, *s)
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16) + b"data" + struct.pack("<I", len(data))
    open(name, "wb").write(head + data)
sweep(sys.argv[1], 200, 4000)
sweep(sys.argv[2], 3000, -4000)
PY

ini_dir=$XDG_CONFIG_HOME/VorkleTeam/Vorkle
mkdir -p "$ini_dir"

# Plays one game of 40 s with the first warning at $1 ms left and waits until the driver's
# output $2 holds $3 sounds (bursts apart by half a second of silence) and half a second of
# silence after the last (it has been written whole), at most 120 s.
play_game() {
  printf '\xef\xbb\xbf\r\n[Vorkle Options]\r\nGameTime=40000\r\n[Play Options]\r\nFirstWarning=%s\r\n[Sounds]\r\nGame Over=%s\r\nTime Warning=%s\r\n' \
    "$1" "$work/falling.wav" "$work/rising.wav" >"$ini_dir/Vorkle.ini"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$2
  start_main_window "$prog"
  activate "$wid"
  xdotool key --clearmodifiers ctrl+n
  # The clock runs while the window is active: 40 s, with generous room for a loaded machine.
  python3 - "$2" "$3" <<'PY' || fail "the game with the warning at $1 ms did not give $3 sounds within 120 s"
import os, re, sys, time
deadline = time.time() + 120
silence = re.compile(rb"(?:\x00\x00\x00\x00){22050,}")
while time.time() < deadline:
    time.sleep(0.2)
    if not os.path.exists(sys.argv[1]):
        continue
    parts = silence.split(open(sys.argv[1], "rb").read())
    bursts = [part for part in parts if part.strip(b"\x00")]
    if len(bursts) >= int(sys.argv[2]) and not parts[-1].strip(b"\x00"):
        sys.exit(0)
sys.exit(1)
PY
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "warning at $1"
}

# The sounds in the driver's file $1, in order: "rising" or "falling" for each, failing on any
# other sound.
sounds() {
  python3 - "$1" "$work/rising.wav" "$work/falling.wav" <<'PY'
import struct, sys
def samples(name):
    data = open(name, "rb").read()[44:]
    return struct.unpack("<%dh" % (len(data) // 2), data)
sweeps = {"rising": samples(sys.argv[2]), "falling": samples(sys.argv[3])}
raw = open(sys.argv[1], "rb").read()
f = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 4 * 4])
frames = list(zip(f[0::2], f[1::2]))
at = 0
found = []
while True:
    start = next((i for i in range(at, len(frames)) if frames[i] != (0, 0)), None)
    if start is None:
        break
    name = next((n for n, s in sweeps.items() if start + len(s) <= len(frames)
                 and all(abs(frames[start + i][0] - v) <= 1 and abs(frames[start + i][1] - v) <= 1 for i, v in enumerate(s))), None)
    if name is None:
        sys.exit("an unknown sound at frame %d" % start)
    found.append(name)
    at = start + len(sweeps[name]) + 1
print(" ".join(found))
PY
}

play_game 30000 "$work/on.raw" 2
got=$(sounds "$work/on.raw") || fail "the output of the game with the warning: $got"
[ "$got" = "rising falling" ] || fail "with the warning on the driver got: \"$got\", not the warning and then \"Game Over\""
echo "ok: the warning at 30 s sounded once, before \"Game Over\""

play_game 0 "$work/off.raw" 1
got=$(sounds "$work/off.raw") || fail "the output of the game without the warning: $got"
[ "$got" = "falling" ] || fail "with the warning off the driver got: \"$got\", not \"Game Over\" alone"
echo "ok: with the warning off only \"Game Over\" sounded"
