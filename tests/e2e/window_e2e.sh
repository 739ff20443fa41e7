#!/usr/bin/env bash
# End-to-end run of the program on its own X server: the window shows the board, Ctrl+N
# starts the countdown, both copy commands serve the clipboard to another process, a resize
# redraws, and closing without a running game exits with 0 and writes the settings file.
# Usage: window_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" window-e2e xdotool xclip python3

# A stand-in for the desktop's opener that records what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened.txt" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH="$work/bin:$PATH" start_main_window "$prog"
echo "window $wid on $DISPLAY"
activate "$wid"
sleep 0.5

# Hash of the window's pixels, and one pixel as "rrggbb WxH" (read from the X server).
xshot=$(dirname "$0")/xshot.py
shot() { python3 "$xshot" "$wid" | cut -d' ' -f1; }
pixel() { python3 "$xshot" "$wid" "$1" "$2"; }

# The idle board does not change; after Ctrl+N the veil goes and the countdown runs.
idle1=$(shot); sleep 1.2; idle2=$(shot)
[ "$idle1" = "$idle2" ] || fail "the window changed while no game runs"
xdotool key --clearmodifiers ctrl+n
sleep 0.8; run1=$(shot); sleep 1.3; run2=$(shot)
[ "$run1" != "$idle2" ] || fail "Ctrl+N changed nothing on the screen"
[ "$run2" != "$run1" ] || fail "the countdown does not run"
echo "ok: board shown, countdown runs"

# Opens a top-level menu by clicking at X on the menu bar and chooses its N-th item.
choose() {
  xdotool mousemove --window "$wid" "$1" 10 click 1
  sleep 0.4
  for ((k = 0; k < $2; k++)); do xdotool key Down; done
  xdotool key Return
  sleep 0.4
}
board_text_ok() {
  timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null >"$work/board.txt" || return 1
  python3 - "$work/board.txt" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
lines = text.split("\n")
ok = text.endswith("\n") and len(lines) == 5 and all(len(l.split("\t")) == 4 and all(l.split("\t")) for l in lines[:4])
sys.exit(0 if ok else 1)
PY
}

# "Edit" is the second item of the menu bar; find it by trying positions after "File".
edit_x=
for x in 50 44 56 62 40 68; do
  choose "$x" 1
  if board_text_ok; then edit_x=$x; break; fi
  xdotool key Escape; sleep 0.2
done
[ -n "$edit_x" ] || fail "Copy Board as Text did not give 4 lines of 4 tab-separated texts"
echo "ok: board text on the clipboard"
sed 's/^/  /' "$work/board.txt"

choose "$edit_x" 2
timeout 5 xclip -o -selection clipboard -t image/png >"$work/board.png" 2>/dev/null || fail "no picture on the clipboard"
python3 - "$work/board.png" <<'PY' || fail "the clipboard picture is not a PNG of the board"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
w, h = struct.unpack(">II", data[16:24])
assert w >= 100 and h >= 100, (w, h)
print("  picture %dx%d" % (w, h))
PY
echo "ok: board picture on the clipboard"

# "Manual" (F1) opens the manual beside the program through the desktop's opener.
xdotool key --clearmodifiers F1
for _ in $(seq 50); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
manual="file://$(cd "$(dirname "$prog")" && pwd -P)/ReadMe/index.html"
grep -qxF "$manual" "$work/opened.txt" 2>/dev/null || fail "F1 did not open $manual"
[ -s "$(dirname "$prog")/ReadMe/index.html" ] || fail "no manual beside the program"
echo "ok: manual opened ($(head -n1 "$work/opened.txt"))"

# A larger window is drawn to its new corner.
timeout 5 xdotool windowsize --sync "$wid" 420 460 2>/dev/null || xdotool windowsize "$wid" 420 460
sleep 1
read -r colour size < <(pixel -10 -40)
case "$size" in 420x*) ;; *) fail "the window was not resized (size $size)" ;; esac
[ "$colour" != "000000" ] || fail "the resized area was not drawn"
echo "ok: resize redraws ($size, corner $colour)"

# End the game (File, second item), then close the window: exit code 0 and the settings.
choose 15 2
sleep 0.3
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then fail "the window did not close"; fi
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
ini=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
[ -f "$ini" ] || ini=$(dirname "$prog")/Vorkle.ini
[ -f "$ini" ] || fail "no settings file"
[ "$(head -c 5 "$ini" | od -An -tx1 | tr -d ' \n')" = "efbbbf0d0a" ] || fail "the settings file does not begin with the mark and CR LF"
for line in '[fMain]' '[Vorkle Options]' '[GUI Options]' 'GameTime=180000' 'KeepAspectRatio=1'; do
  tr -d '\r' <"$ini" | grep -qxF "$line" || fail "settings file lacks $line"
done
tr -d '\r' <"$ini" | grep -q '^Left=' || fail "settings file lacks the window position"
echo "ok: closed with exit code 0, settings written"
