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

# Hash of the window's pixels, and one pixel as "rrggbb WxH" (read from the X server).
xshot=$(dirname "$0")/xshot.py
shot() { python3 "$xshot" "$wid" | cut -d' ' -f1; }
pixel() { python3 "$xshot" "$wid" "$1" "$2"; }
# Whether the window's pixels differ from the hash $1 (the new hash in $now).
shot_differs() { now=$(shot); [ "$now" != "$1" ]; }

# The idle board does not change (watched for 1.2 s: this wait measures time); after Ctrl+N
# the veil goes and the countdown runs.
wait_until 50 steady shot || fail "the window does not settle"
idle=$(shot)
sleep 1.2
[ "$(shot)" = "$idle" ] || fail "the window changed while no game runs"
xdotool key --clearmodifiers ctrl+n
wait_until 50 shot_differs "$idle" || fail "Ctrl+N changed nothing on the screen"
run1=$now
wait_until 50 shot_differs "$run1" || fail "the countdown does not run"
echo "ok: board shown, countdown runs"

# "Edit > Copy Board as Text" and "Edit > Copy Board as Image" by their access keys.
clipboard_mark
menu_keys e t
wait_clipboard UTF8_STRING "$work/board.txt" || fail "Copy Board as Text put no text on the clipboard"
python3 - "$work/board.txt" <<'PY' || fail "Copy Board as Text did not give 4 lines of 4 tab-separated texts"
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
lines = text.split("\n")
ok = text.endswith("\n") and len(lines) == 5 and all(len(l.split("\t")) == 4 and all(l.split("\t")) for l in lines[:4])
sys.exit(0 if ok else 1)
PY
echo "ok: board text on the clipboard"
sed 's/^/  /' "$work/board.txt"

clipboard_mark
menu_keys e i
wait_clipboard image/png "$work/board.png" || fail "no picture on the clipboard"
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
wait_until 50 test -s "$work/opened.txt"
manual="file://$(cd "$(dirname "$prog")" && pwd -P)/ReadMe/index.html"
grep -qxF "$manual" "$work/opened.txt" 2>/dev/null || fail "F1 did not open $manual"
[ -s "$(dirname "$prog")/ReadMe/index.html" ] || fail "no manual beside the program"
echo "ok: manual opened ($(head -n1 "$work/opened.txt"))"

# A larger window is drawn to its new corner.
timeout 5 xdotool windowsize --sync "$wid" 420 460 2>/dev/null || xdotool windowsize "$wid" 420 460
resized() { read -r colour size < <(pixel -10 -40); [[ "$size" == 420x* ]] && [ "$colour" != "000000" ]; }
wait_until 50 resized
case "$size" in 420x*) ;; *) fail "the window was not resized (size $size)" ;; esac
[ "$colour" != "000000" ] || fail "the resized area was not drawn"
echo "ok: resize redraws ($size, corner $colour)"

# End the game ("File > Abort Game"): the game of typed play (on by default) shows its
# results beside the window, which Escape closes. Then close the window: no question, exit
# code 0 and the settings.
menu_keys f a
results=$(find_window "Game Results" 100)
[ -n "$results" ] || fail "Abort Game showed no Game Results"
activate "$results"
xdotool key --clearmodifiers Escape
popup_titles() { for w in $(popups); do xdotool getwindowname "$w" 2>/dev/null; done | paste -sd, -; }
wait_until 50 no_popups || fail "a window stayed open after the game: $(popup_titles)"
activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
ini=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
[ -f "$ini" ] || ini=$(dirname "$prog")/Vorkle.ini
[ -f "$ini" ] || fail "no settings file"
[ "$(head -c 5 "$ini" | od -An -tx1 | tr -d ' \n')" = "efbbbf0d0a" ] || fail "the settings file does not begin with the mark and CR LF"
for line in '[fMain]' '[Vorkle Options]' '[GUI Options]' 'GameTime=180000' 'KeepAspectRatio=1'; do
  tr -d '\r' <"$ini" | grep -qxF "$line" || fail "settings file lacks $line"
done
tr -d '\r' <"$ini" | grep -q '^Left=' || fail "settings file lacks the window position"
echo "ok: closed with exit code 0, settings written"
