#!/usr/bin/env python3
"""Draws the splash picture, Graphics/Logo.png (512 x 384): letter cubes spelling the game's
name above a calm middle band, where the splash window writes the name and version, and a
row of cubes below, on a dark diagonal gradient. Plain Python (zlib only); the build runs it:
    make_logo.py OUTPUT.png"""
import math
import sys

from make_icon import png, segment_distance

WIDTH, HEIGHT = 512, 384
SAMPLES = 2  # supersampling per axis for smooth edges
TILE = 62  # side of a cube in pixels
RADIUS = 10
STROKE = 0.12  # letter stroke width in tile units
SHADOW = 4

# Letter strokes in tile units (0..1, y downwards): ("l", (x1, y1), (x2, y2)) segments and
# ("a", (cx, cy), r, from, to) arcs with angles in degrees, counter-clockwise from the right
# with y pointing down (so 90 is below the centre).
LETTERS = {
    "V": [("l", (0.25, 0.22), (0.5, 0.8)), ("l", (0.5, 0.8), (0.75, 0.22))],
    "O": [("a", (0.5, 0.5), 0.27, 0, 360)],
    "R": [("l", (0.3, 0.2), (0.3, 0.8)), ("l", (0.3, 0.2), (0.5, 0.2)), ("l", (0.3, 0.52), (0.5, 0.52)),
          ("a", (0.5, 0.36), 0.16, -90, 90), ("l", (0.48, 0.52), (0.72, 0.8))],
    "K": [("l", (0.3, 0.2), (0.3, 0.8)), ("l", (0.72, 0.2), (0.32, 0.55)), ("l", (0.42, 0.46), (0.72, 0.8))],
    "L": [("l", (0.33, 0.2), (0.33, 0.8)), ("l", (0.33, 0.8), (0.7, 0.8))],
    "E": [("l", (0.32, 0.2), (0.32, 0.8)), ("l", (0.32, 0.2), (0.7, 0.2)), ("l", (0.32, 0.5), (0.62, 0.5)),
          ("l", (0.32, 0.8), (0.7, 0.8))],
    "W": [("l", (0.2, 0.22), (0.33, 0.8)), ("l", (0.33, 0.8), (0.5, 0.4)), ("l", (0.5, 0.4), (0.67, 0.8)),
          ("l", (0.67, 0.8), (0.8, 0.22))],
    "D": [("l", (0.3, 0.2), (0.3, 0.8)), ("l", (0.3, 0.2), (0.42, 0.2)), ("l", (0.3, 0.8), (0.42, 0.8)),
          ("a", (0.42, 0.5), 0.3, -90, 90)],
    "S": [("a", (0.5, 0.35), 0.15, 90, 360), ("a", (0.5, 0.65), 0.15, -90, 180)],
}


def tiles():
    """(left, top, letter, tilt in degrees) of every cube."""
    result = []
    top_word, bottom_word = "VORKLE", "WORDS"
    gap = 12
    left = (WIDTH - len(top_word) * TILE - (len(top_word) - 1) * gap) // 2
    for i, letter in enumerate(top_word):
        result.append((left + i * (TILE + gap), 34, letter, (-4, 3, -2, 4, -3, 2)[i]))
    left = (WIDTH - len(bottom_word) * TILE - (len(bottom_word) - 1) * gap) // 2
    for i, letter in enumerate(bottom_word):
        result.append((left + i * (TILE + gap), 258, letter, (3, -3, 2, -4, 3)[i]))
    return result


def arc_distance(px, py, centre, r, start, end):
    cx, cy = centre
    angle = math.degrees(math.atan2(py - cy, px - cx)) % 360
    span = (end - start) % 360 or 360
    if (angle - start) % 360 <= span:
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (start, end)]
    return min(math.hypot(px - x, py - y) for x, y in ends)


def on_letter(letter, u, v):
    for stroke in LETTERS[letter]:
        d = segment_distance(u, v, stroke[1], stroke[2]) if stroke[0] == "l" else arc_distance(u, v, *stroke[1:])
        if d <= STROKE / 2:
            return True
    return False


def inside_rounded(x, y, size, radius):
    """Whether (x, y), relative to the square's top-left corner, lies in the rounded square."""
    if not (0 <= x <= size and 0 <= y <= size):
        return False
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return math.hypot(x - cx, y - cy) <= radius


def background(x, y):
    t = (x / WIDTH + y / HEIGHT) / 2
    stripe = 6 if int((x + y) / 24) % 2 else 0
    return (int(30 + 50 * t) + stripe, int(50 + 20 * (1 - t)) + stripe, int(110 + 60 * (1 - t)) + stripe)


def cube_colour(u, v, letter):
    if on_letter(letter, u, v):
        return (70, 35, 25)
    shade = int(22 * (u + v))
    return (250 - shade, 238 - shade, 210 - shade)


def render():
    pixels = [[background(x + 0.5, y + 0.5) for x in range(WIDTH)] for y in range(HEIGHT)]
    for left, top, letter, tilt in tiles():
        cos_t, sin_t = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
        half = TILE / 2
        reach = int(half * 1.5) + SHADOW + 2
        mid_x, mid_y = left + half, top + half
        for py in range(int(mid_y) - reach, int(mid_y) + reach):
            for px in range(int(mid_x) - reach, int(mid_x) + reach):
                acc = [0, 0, 0]
                covered = False
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = px + (sx + 0.5) / SAMPLES - mid_x
                        y = py + (sy + 0.5) / SAMPLES - mid_y
                        # Into the cube's own turned frame.
                        ux, uy = cos_t * x + sin_t * y + half, -sin_t * x + cos_t * y + half
                        if inside_rounded(ux, uy, TILE, RADIUS):
                            colour = cube_colour(ux / TILE, uy / TILE, letter)
                            covered = True
                        elif inside_rounded(ux - SHADOW, uy - SHADOW, TILE, RADIUS):
                            base = pixels[py][px]
                            colour = tuple(c // 2 for c in base)
                            covered = True
                        else:
                            colour = pixels[py][px]
                        for i in range(3):
                            acc[i] += colour[i]
                if covered:
                    n = SAMPLES * SAMPLES
                    pixels[py][px] = tuple(round(c / n) for c in acc)
    return b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in pixels)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_logo.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(WIDTH, HEIGHT, render(), colour_type=2))


if __name__ == "__main__":
    main()
