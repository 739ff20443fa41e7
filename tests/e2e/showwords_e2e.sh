#!/usr/bin/env bash
# End-to-end run of "View > Show Words" with the system's English word list: Ctrl+L does
# nothing while a game runs; after the game it lists the words of the board, and its Copy
# button gives another process the words with their points and the total, which match a word
# by word search of the board (copied as text) in the same list.
# Usage: showwords_e2e.sh <program>. Exit 77 (skipped) only when Xvfb is not installed.
set -u
prog=${1:?program path}

. "$(dirname "$0")/xsession.sh" showwords-e2e xdotool xclip python3

list=/usr/share/dict/american-english
[ -s "$list" ] || fail "no English word list $list (Debian package wamerican, installed by scripts/setup.sh)"

# Play on paper ("Type Words" off): the words are listed after the game, no results window.
printf '\xef\xbb\xbf\r\n[Play Options]\r\nTypeWords=0\r\n' >"$XDG_CONFIG_HOME/VorkleTeam/Vorkle/Vorkle.ini"
start_main_window "$prog"
activate "$wid"
words_gone() { gone 'Words on the Board'; }

# While a game runs the command is off (given 1.5 s to show, which it must not).
xdotool key --clearmodifiers ctrl+n ctrl+l
[ -z "$(find_window 'Words on the Board' 15)" ] || fail "Show Words opened during a game"
menu_keys f a
wait_until 50 no_popups || fail "Abort Game left a window open"
echo "ok: no words during a game"

# The board as text (Edit > Copy Board as Text), then the words of the board.
clipboard_mark
menu_keys e t
wait_clipboard UTF8_STRING "$work/board.txt" || fail "no board text on the clipboard"
activate "$wid"
xdotool key --clearmodifiers ctrl+l
dlg=$(find_window 'Words on the Board' 100)
[ -n "$dlg" ] || fail "Ctrl+L did not show the words after the game"
clipboard_mark
activate "$dlg"
xdotool key --clearmodifiers alt+c
wait_clipboard UTF8_STRING "$work/words.txt" || fail "no words on the clipboard"
xdotool key Return
wait_until 50 words_gone || fail "the words dialog did not close"

python3 - "$work/board.txt" "$work/words.txt" "$list" <<'PY' || fail "the copied words do not match the board"
import sys
board = [line.split("\t") for line in open(sys.argv[1], encoding="utf-8").read().splitlines()]
copied = open(sys.argv[2], encoding="utf-8").read()
assert copied.endswith("\n"), "no line end after the total"
lines = [line.split("\t") for line in copied.splitlines()]
assert lines[-1][0] == "Total", lines[-1]
listed = {word: int(points) for word, points in lines[:-1]}
assert len(listed) == len(lines) - 1, "a word listed twice"
assert int(lines[-1][1]) == sum(listed.values()), "the total is not the sum"

h, w = len(board), len(board[0])
squares = [[cell.upper() for cell in row] for row in board]
minimum = 3 if w <= 4 and h <= 4 else 4

def holds(word, x, y, at, used):
    cell = squares[y][x]
    if not cell or not word.startswith(cell, at):
        return False
    at += len(cell)
    if at == len(word):
        return True
    used.add((x, y))
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            nx, ny = x + dx, y + dy
            if 0 <= nx < w and 0 <= ny < h and (nx, ny) not in used and holds(word, nx, ny, at, used):
                used.discard((x, y))
                return True
    used.discard((x, y))
    return False

def points(n):
    return 1 if n <= 4 else {5: 2, 6: 3, 7: 5}.get(n, 11)

expected = {}
for line in open(sys.argv[3], encoding="utf-8"):
    # The program speaks English here: proper names (a capital, then small letters) are left out.
    name = line.strip()
    if len(name) >= 2 and name[0].isupper() and name[1:].isalpha() and name[1:].islower():
        continue
    word = "".join(c.upper() if len(c.upper()) == 1 else c for c in line.strip())
    if len(word) >= minimum and word not in expected and any(
            holds(word, x, y, 0, set()) for y in range(h) for x in range(w)):
        expected[word] = points(len(word))
assert listed == expected, "listed %d words, expected %d; missing %s, extra %s" % (
    len(listed), len(expected), sorted(set(expected) - set(listed))[:10], sorted(set(listed) - set(expected))[:10])
print("  %d words, %s points on the board %s" % (len(listed), lines[-1][1], " ".join("".join(r) for r in board)))
PY
echo "ok: the copied words are exactly the list's words on the board, with their points and total"

xdotool key --clearmodifiers alt+F4
wait_exit_ok "closing"
echo "ok: closed with exit code 0"
