#!/usr/bin/env bash
# End-to-end run of the languages on their own X server. A first start with LANG set to
# de_DE, cs_CZ and en_US shows the menus and status texts in that language (the menu bar and
# the status bar look different in each, the same at every start in one language), the
# "Abort Game?" question comes in a window titled in that language, and the settings file
# keeps the language. Choosing "Options > Language > English" in a German run makes the next
# question English at once, the settings file holds "Language=English", and the next start
# with LANG=de_DE looks exactly like the English one.
# Usage: language_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" language-e2e xdotool python3

# Reads the main window's pixels. "look" prints the letters of the menu bar and of the status
# bar as rows of "#" and "." (the board between them is dealt at random); "menus" prints the centre x of
# each menu title on the menu bar, found as runs of columns holding text.
strips() {
  python3 - "$(dirname "$0")" "$wid" "$1" <<'PY'
import struct, sys
sys.path.insert(0, sys.argv[1])
import xshot
window, mode = int(sys.argv[2], 0), sys.argv[3]
sock = xshot.connect()
sock.sendall(struct.pack("<BxHI", 14, 2, window))
head, _ = xshot.reply(sock)
w, h = struct.unpack("<HH", head[16:20])
sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, 0, 0, w, h, 0xFFFFFFFF))
head, px = xshot.reply(sock)
bar, status = 17, 16
def dark(x, y, limit=250):
    b, g, r = px[4 * (y * w + x): 4 * (y * w + x) + 3]
    return r + g + b < limit
if mode == "look":
    # Both bars stand on backgrounds with a random texture: only their texts count, the
    # cores of the letters (their soft edges take colour from the texture).
    for y in list(range(bar)) + list(range(h - status, h)):
        print("".join("#" if dark(x, y, 90) else "." for x in range(w)))
    sys.exit(0)
cols = [any(dark(x, y) for y in range(2, bar - 2)) for x in range(w)]
runs, start, gap = [], None, 0
for x, c in enumerate(cols + [False] * 8):
    if c:
        if start is None: start = x
        gap, end = 0, x
    elif start is not None:
        gap += 1
        if gap >= 7:
            runs.append((start + end) // 2); start = None
print(" ".join(map(str, runs)))
PY
}

# Saves the look in the file $1 once two readings agree (the window has finished painting).
save_look() {
  wait_until 50 steady strips look || true  # a window still changing is compared as it is
  echo "$reading" >"$1"
}

# The number of pixels in which the looks saved in the files $1 and $2 differ. The soft edges
# of letters on a textured background come out a little differently at every start, so looks
# a few pixels apart are the same look; different texts differ in hundreds.
look_distance() {
  python3 -c 'import sys
a, b = (open(f).read() for f in sys.argv[1:3])
print(sum(x != y for x, y in zip(a, b)) + abs(len(a) - len(b)))' "$1" "$2"
}
same_look() { [ "$(look_distance "$1" "$2")" -le 12 ]; }

# Fails with MESSAGE $2 unless the window looks as saved in the file $1.
expect_look() {
  save_look "$work/look-now.txt"
  same_look "$1" "$work/look-now.txt" && return
  diff "$1" "$work/look-now.txt" | cut -c1-160 | head -20
  fail "$2 ($(look_distance "$1" "$work/look-now.txt") pixels)"
}

# Starts the program with LANG=$1, its window active and the mouse away from it.
start_in() {
  LANG=$1 LC_MESSAGES=$1 start_main_window env -u LC_ALL "$prog"
  activate "$wid"
  xdotool mousemove 1020 760
}

# Starts a game, asks to close and answers the question that must come titled $1 (a regular
# expression) with Return ("Yes"); the program must end with exit code 0.
close_during_game() {
  activate "$wid"
  xdotool key --clearmodifiers ctrl+n alt+F4
  dlg=$(find_window "$1" 50)
  [ -n "$dlg" ] || fail "no question titled $1"
  activate "$dlg"
  xdotool key Return
  wait_exit_ok "the question $1"
}

# Closes the program when no game runs.
close_idle() {
  activate "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "closing"
}

# The settings file's place: the user-data folder that a start creates at once (named after
# the program's internal name, like the file in it). That first start is ended there; the
# later ones are no first runs, and begin from a settings file that only turns the splash
# window off (it would cover the main window on the screen), so the language is still chosen
# as on a first start.
"$prog" >"$work/program.log" 2>&1 &
first=$!
pids+=($first)
folder=
found_folder() { folder=$(find "$XDG_CONFIG_HOME" -mindepth 2 -maxdepth 2 -type d | head -n1); [ -n "$folder" ]; }
wait_until 150 found_folder
kill "$first" 2>/dev/null
wait "$first" 2>/dev/null
[ -n "$folder" ] || fail "the program made no user-data folder"
ini=$folder/$(basename "$folder").ini
# The window's size is stored, so that it is the same in every language (a window without a
# stored size is made wide enough for its status texts, which differ between languages).
fresh_settings() { printf '[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n[fMain]\r\nWidth=360\r\nHeight=320\r\n' >"$ini"; }

declare -A looks
for case in "en_US.UTF-8 English ^Confirmation\$" "de_DE.UTF-8 German ^Best.*tigung\$" "cs_CZ.UTF-8 Czech ^Potvrzen.*\$"; do
  read -r lang name title <<<"$case"
  fresh_settings
  start_in "$lang"
  looks[$name]=$work/look-$name.txt
  save_look "${looks[$name]}"
  close_during_game "$title"
  grep -q "^Language=$name"$'\r'"\?\$" "$ini" || fail "the settings file does not hold Language=$name"
  start_in "$lang"
  expect_look "${looks[$name]}" "a second start in $name looks different"
  close_idle
  echo "ok: a start with LANG=$lang speaks $name"
done
same_look "${looks[English]}" "${looks[German]}" && fail "German looks like English"
same_look "${looks[English]}" "${looks[Czech]}" && fail "Czech looks like English"
same_look "${looks[German]}" "${looks[Czech]}" && fail "Czech looks like German"

# In German (the last first start was Czech: start afresh), choose Options > Language >
# English. The "Language" submenu's place in the Options menu depends on the items before
# it, so the items are tried in turn: Right on a wrong item closes the Options menu and opens
# the Help menu; on the right one the Options menu stays open and the submenu opens beside
# it, with English as its first item.
fresh_settings
start_in de_DE.UTF-8
read -r -a menus <<<"$(strips menus)"
[ "${#menus[@]}" -eq 5 ] || fail "expected 5 menus on the menu bar, found ${#menus[@]}"
# The program's drop-downs: the one open before Right either is gone (another menu opened)
# or has a second one beside it (the submenu).
options_closed() { ! popups | grep -qx "$options"; }
submenu_opened() { [ "$(popups | wc -l)" -ge 2 ]; }
right_done() { options_closed || submenu_opened; }
chosen=
for k in $(seq 1 10); do
  activate "$wid"
  xdotool mousemove --window "$wid" "${menus[3]}" 9 click 1
  wait_until 50 more_popups_than 0 || fail "a click on the Options title opened no menu"
  options=$(popups | head -n1)
  for ((i = 0; i < k; i++)); do xdotool key Down; done
  xdotool key Right
  wait_until 50 right_done || fail "Right on item $k of the Options menu did nothing"
  if submenu_opened && ! options_closed; then
    xdotool key Return
    chosen=$k
    break
  fi
  xdotool key Escape
  wait_until 50 no_popups || xdotool key Escape
  wait_until 50 no_popups || fail "the menus did not close"
done
[ -n "$chosen" ] || fail "no item of the Options menu opened the Language submenu"
wait_until 50 no_popups || fail "choosing English left a menu open"
# Windows made from now on are English.
close_during_game '^Confirmation$'
grep -q "^Language=English"$'\r'"\?\$" "$ini" || fail "the settings file does not hold Language=English"
echo "ok: Options > Language > English (item $chosen) makes the next question English and is saved"

start_in de_DE.UTF-8
expect_look "${looks[English]}" "after choosing English a German start does not look English"
close_idle
echo "ok: the next start with LANG=de_DE is English"
