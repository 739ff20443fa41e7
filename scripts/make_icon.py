#!/usr/bin/env python3
"""Draws the program's icon, data/Graphics/Vorkle.png: four letter cubes on a rounded blue
tile. Plain Python (zlib only), so it runs anywhere; re-run it after changing the drawing."""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4  # supersampling per axis for smooth edges

# Cube tiles: (left, top) in units of the icon, side length, letter strokes in tile units.
TILE = 0.40
STROKE = 0.11
LETTERS = {
    "V": [((0.25, 0.22), (0.5, 0.8)), ((0.5, 0.8), (0.75, 0.22))],
    "K": [((0.3, 0.2), (0.3, 0.8)), ((0.72, 0.2), (0.32, 0.55)), ((0.42, 0.46), (0.72, 0.8))],
    "E": [((0.32, 0.2), (0.32, 0.8)), ((0.32, 0.2), (0.7, 0.2)), ((0.32, 0.5), (0.62, 0.5)),
          ((0.32, 0.8), (0.7, 0.8))],
}
TILES = [((0.08, 0.08), "V"), ((0.52, 0.08), "O"), ((0.08, 0.52), "K"), ((0.52, 0.52), "E")]


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def on_letter(letter, u, v):
    if letter == "O":
        return abs(math.hypot(u - 0.5, v - 0.5) - 0.27) <= STROKE / 2
    return any(segment_distance(u, v, a, b) <= STROKE / 2 for a, b in LETTERS[letter])


def inside_rounded(x, y, left, top, size, radius):
    cx = min(max(x, left + radius), left + size - radius)
    cy = min(max(y, top + radius), top + size - radius)
    return left <= x <= left + size and top <= y <= top + size and math.hypot(x - cx, y - cy) <= radius


def sample(x, y):
    """Colour (r, g, b, a) of one point of the icon, x and y in 0..1."""
    if not inside_rounded(x, y, 0.0, 0.0, 1.0, 0.16):
        return (0, 0, 0, 0)
    # Diagonal gradient of the background tile.
    t = (x + y) / 2
    colour = (int(40 + 40 * (1 - t)), int(90 + 60 * (1 - t)), int(170 + 60 * (1 - t)), 255)
    for (left, top), letter in TILES:
        if inside_rounded(x - 0.02, y - 0.02, left, top, TILE, 0.06):  # shadow
            colour = (20, 40, 90, 255)
        if inside_rounded(x, y, left, top, TILE, 0.06):
            u, v = (x - left) / TILE, (y - top) / TILE
            shade = int(18 * (u + v))
            colour = (250 - shade, 240 - shade, 215 - shade, 255)
            if on_letter(letter, u, v):
                colour = (60, 30, 20, 255)
    return colour


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type 0
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = sample((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3]:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw, colour_type=6):
    """PNG file of 8-bit rows (each led by filter byte 0): colour type 6 is RGBA, 2 is RGB."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Graphics", "Vorkle.png")
    with open(target, "wb") as out:
        out.write(png(SIZE, SIZE, render()))
    print("wrote", os.path.normpath(target))


if __name__ == "__main__":
    main()
