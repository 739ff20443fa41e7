#!/usr/bin/env bash
# End-to-end run of typed play on the real program with the system's English word list: a
# start with -Board= plays a fixed board for 20 s; a word of the list found on the board (by a
# search of the board copied as text) is typed, then a word that is not on the board, then the
# first word again; a second word is traced with the mouse across the tiles. When the time is
# up "Game Results" opens, and its Copy gives another process exactly the two words with their
# points, the right total and the missed words. With "Type Words" off the window shows no
# entry under the board and no results at the end.
# Usage: typed_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" typed-e2e xdotool xclip python3

list=/usr/share/dict/american-english
[ -s "$list" ] || fail "no English word list $list (Debian package wamerican, installed by scripts/setup.sh)"
# A board of the delivered cube set "English 1986 (easy)", 4 x 4.
code=4x4-RQX-7J76T6SAB92
ini=$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini
here=$(dirname "$0")

# Settings: "Type Words" $1, game time $2 ms, the window at a fixed place and size.
settings() {
  printf '\xef\xbb\xbf\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[Vorkle Options]\r\nGameTime=%s\r\n[fMain]\r\nLeft=0\r\nTop=0\r\nWidth=700\r\nHeight=480\r\n[Play Options]\r\nTypeWords=%s\r\n' "$2" "$1" >"$ini"
}

# A first start plays the board for the default three minutes: its text, copied, gives two
# words of the list with a path each.
settings 1 180000
start_main_window "$prog" "-Board=$code"
clipboard_mark
menu_keys e t
wait_clipboard UTF8_STRING "$work/board.txt" || fail "no board text on the clipboard"
python3 "$here/board_words.py" "$work/board.txt" "$list" >"$work/words.txt" || fail "no two words of the list on the board"
{ read -r typed; read -r absent; read -r traced; read -r path; } <"$work/words.txt"
echo "  board $(tr '\t\n' '  ' <"$work/board.txt"); typing '$typed', '$absent', '$typed'; tracing '$traced'"

xdotool key --clearmodifiers alt+F4
dlg=$(find_window 'Confirmation' 50)
[ -n "$dlg" ] || fail "no question when closing during the game"
activate "$dlg"
xdotool key Return
wait_exit_ok "closing the first start"

# The game of 20 s. Typed: the word, a word not on the board, the word again (refused as
# found already).
settings 1 20000
start_main_window "$prog" "-Board=$code"
activate "$wid"
for word in "$typed" "$absent" "$typed"; do
  xdotool type --delay 40 "$word"
  xdotool key Return
done
echo "ok: three words typed"

# The tiles' places from the window's pixels: the board lies centred in the picture left of
# the found words, on the picture's background colour.
read -r left top size < <(python3 - "$wid" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import xshot
width, height, pixels = xshot.capture(int(sys.argv[1], 0))
px = lambda x, y: pixels[4 * (y * width + x): 4 * (y * width + x) + 3]
differ = lambda a, b: max(abs(i - j) for i, j in zip(a, b)) > 24
mid = height // 2
# The picture's background (dithered, shaded) meets the first tile at the board's left edge.
x = 3
while not differ(px(x, mid), px(x - 1, mid)): x += 1
left = x
# The found words' list (white) ends where the picture ends; the board, as high as the
# picture, is centred in it, so its side is the picture's width less twice the margin.
x = width - 2
while min(px(x, mid)) >= 0xF0: x -= 1
size = (x + 1 - 2 * left) // 4
# The picture ends above the entry line, the first jump in colour down the left edge; the
# board reaches from there up by four tiles.
y = 1
while not differ(px(2, y), px(2, y - 1)): y += 1
print(left, y - 4 * size, size)
PY
)
echo "  tiles from ${left:-?},${top:-?}, ${size:-?} pixels"
[ -n "${size:-}" ] && [ "$size" -gt 20 ] || fail "the board's tiles were not found (left ${left:-?}, size ${size:-?})"
# Each step waits until the program has marked the tile (the colour of its face, just inside
# the bevel, changes), so that no move is merged with the next one.
face() { python3 "$here/xshot.py" "$wid" "$1" "$2" | cut -d' ' -f1; }
face_differs() { [ "$(face "$1" "$2")" != "$3" ]; }
first=1
for xy in $path; do
  x=$((left + ${xy%,*} * size + size / 2)); y=$((top + ${xy#*,} * size + size / 2))
  fx=$((x - size / 2 + size / 8 + 3)); fy=$((y - size / 2 + size / 8 + 3))
  unmarked=$(face "$fx" "$fy")
  xdotool mousemove --sync --window "$wid" "$x" "$y"
  [ $first = 1 ] && xdotool mousedown 1 && first=0
  wait_until 50 face_differs "$fx" "$fy" "$unmarked" || fail "the tile $xy was not marked while tracing"
done
xdotool mouseup 1
echo "ok: '$traced' traced"

# The end of the game: "Game Results" opens; its Copy gives the results as text.
results=$(find_window 'Game Results' 300)
[ -n "$results" ] || fail "no Game Results window at the end of the game"
activate "$results"
clipboard_mark
xdotool key --clearmodifiers alt+c
wait_clipboard UTF8_STRING "$work/results.txt" || fail "Copy in Game Results put nothing on the clipboard"
python3 - "$work/results.txt" "$typed" "$traced" <<'PY' || fail "the copied results are wrong: $(cat "$work/results.txt" | head -8)"
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
points = lambda n: 1 if n <= 4 else {5: 2, 6: 3, 7: 5}.get(n, 11)
typed, traced = sys.argv[2].upper(), sys.argv[3].upper()
expected = ["%s\t%d" % (typed, points(len(typed))), "%s\t%d" % (traced, points(len(traced))),
            "Total\t%d" % (points(len(typed)) + points(len(traced))), "", "Missed"]
assert lines[:5] == expected, lines[:5]
missed = [line.split("\t") for line in lines[5:]]
assert all(word not in (typed, traced) and int(p) == points(len(word)) for word, p in missed), missed
assert [len(w) for w, _ in missed] == sorted((len(w) for w, _ in missed), reverse=True), "not longest first"
print("  %d words found, %d missed" % (2, len(missed)))
PY
echo "ok: Game Results copies both words with their points, the total and the missed words"
xdotool key Escape
wait_until 50 gone 'Game Results' || fail "Escape did not close Game Results"
activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"

# "Type Words" off: the strip above the status bar is board background (no entry), and the
# end of the game shows no results.
settings 0 20000
start_main_window "$prog" "-Board=$code"
activate "$wid"
wait_until 50 steady window_pixels
python3 - "$wid" "$here" <<'PY' || fail "with Type Words off the window shows something under the board"
import sys
sys.path.insert(0, sys.argv[2])
import xshot
width, height, pixels = xshot.capture(int(sys.argv[1], 0))
px = lambda x, y: pixels[4 * (y * width + x): 4 * (y * width + x) + 3]
# Where the entry line would lie (above the status bar) the picture's shaded background goes
# on as it is 40 pixels higher up: at most a small change of shade.
for y in range(height - 34, height - 24):
    low, high = px(4, y), px(4, y - 40)
    assert max(abs(a - b) for a, b in zip(low, high)) <= 24, (y, low, high)
PY
menu_keys f a
[ -z "$(find_window 'Game Results' 20)" ] || fail "Game Results opened with Type Words off"
echo "ok: with Type Words off the board reaches the status bar and no results open"
activate "$wid"
xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
echo "ok: closed with exit code 0"
