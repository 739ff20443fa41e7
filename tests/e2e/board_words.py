#!/usr/bin/env python3
# Two words of a word list on a board copied as text (one line per row, squares separated by
# TAB), for the end-to-end runs of typed play: prints the longest word found, a word whose
# letters are not on the board, the second word found and the squares of its path ("x,y ...").
# Usage: board_words.py BOARD_FILE WORD_LIST. Fails (exit 1) with fewer than two words found.
import sys
board = [line.split("\t") for line in open(sys.argv[1], encoding="utf-8").read().splitlines()]
h, w = len(board), len(board[0])
squares = [[cell.upper() for cell in row] for row in board]

def path_of(word, x, y, at, used):
    cell = squares[y][x]
    if not cell or not word.startswith(cell, at) or (x, y) in used:
        return None
    at += len(cell)
    if at == len(word):
        return [(x, y)]
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            nx, ny = x + dx, y + dy
            if 0 <= nx < w and 0 <= ny < h:
                rest = path_of(word, nx, ny, at, used | {(x, y)})
                if rest:
                    return [(x, y)] + rest
    return None

letters = set("".join("".join(r) for r in squares).lower())
found = []
for line in open(sys.argv[2], encoding="utf-8"):
    word = line.strip()
    # Plain words of small letters only (no proper names, no possessives) that the board's
    # letters can spell.
    if len(word) < 3 or not (word.isascii() and word.isalpha() and word.islower()) or not set(word) <= letters:
        continue
    for y in range(h):
        path = next((p for p in (path_of(word.upper(), x, y, 0, frozenset()) for x in range(w)) if p), None)
        if path:
            found.append((len(path), word, path))
            break
found.sort(key=lambda f: (-f[0], f[1]))
assert len(found) >= 2, found
absent = "".join(c for c in "zyxwvkj" if c not in letters)[:1] * 4 or "qqqq"
typed, traced = found[0][1], found[1]
print(typed)
print(absent)
print(traced[1])
print(" ".join("%d,%d" % xy for xy in traced[2]))
