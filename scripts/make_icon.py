#!/usr/bin/env python3
"""Draws the program's icon: four letter cubes on a rounded blue tile. Plain Python (zlib only),
so it runs anywhere; re-run it after changing the drawing.

  make_icon.py                      data/Graphics/Vorkle.png, 128 x 128
  make_icon.py TARGET.png [SIZE]    a PNG of SIZE x SIZE pixels (128 unless given)
  make_icon.py TARGET.svg           the same drawing as scalable vector graphics
  make_icon.py --theme FOLDER NAME  the desktop's icon theme files FOLDER/SIZExSIZE/apps/NAME.png
                                    for every size the menus use, and FOLDER/scalable/apps/NAME.svg
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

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


def render(size):
    # Supersampling per axis for smooth edges: about 512 samples across the picture.
    samples = max(1, min(8, 512 // size))
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type 0
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = sample((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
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


def svg():
    """The drawing of sample() as SVG in a 512 x 512 view: tile, gradients, shadows, strokes."""
    unit = 512

    def n(v):
        return f"{v * unit:.2f}".rstrip("0").rstrip(".")

    def rgb(c):
        return "#%02x%02x%02x" % c[:3]

    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{unit}" height="{unit}" viewBox="0 0 {unit} {unit}">',
        "<defs>",
        f'<linearGradient id="back" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{rgb((80, 150, 230))}"/>'
        f'<stop offset="1" stop-color="{rgb((40, 90, 170))}"/></linearGradient>',
        f'<linearGradient id="face" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{rgb((250, 240, 215))}"/>'
        f'<stop offset="1" stop-color="{rgb((214, 204, 179))}"/></linearGradient>',
        "</defs>",
        f'<rect width="{unit}" height="{unit}" rx="{n(0.16)}" fill="url(#back)"/>',
    ]
    stroke = f'fill="none" stroke="{rgb((60, 30, 20))}" stroke-width="{n(STROKE * TILE)}" stroke-linecap="round"'
    for (left, top), letter in TILES:
        parts.append(f'<rect x="{n(left + 0.02)}" y="{n(top + 0.02)}" width="{n(TILE)}" height="{n(TILE)}" '
                     f'rx="{n(0.06)}" fill="{rgb((20, 40, 90))}"/>')
        parts.append(f'<rect x="{n(left)}" y="{n(top)}" width="{n(TILE)}" height="{n(TILE)}" rx="{n(0.06)}" fill="url(#face)"/>')
        if letter == "O":
            parts.append(f'<circle cx="{n(left + 0.5 * TILE)}" cy="{n(top + 0.5 * TILE)}" r="{n(0.27 * TILE)}" {stroke}/>')
            continue
        for (ax, ay), (bx, by) in LETTERS[letter]:
            parts.append(f'<line x1="{n(left + ax * TILE)}" y1="{n(top + ay * TILE)}" x2="{n(left + bx * TILE)}" '
                         f'y2="{n(top + by * TILE)}" {stroke}/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def write(target, size=SIZE):
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    if target.endswith(".svg"):
        with open(target, "w", encoding="utf-8") as out:
            out.write(svg())
    else:
        with open(target, "wb") as out:
            out.write(png(size, size, render(size)))
    print("wrote", os.path.normpath(target))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    if args[:1] == ["--theme"] and len(args) == 3:
        folder, name = args[1], args[2]
        for size in THEME_SIZES:
            write(os.path.join(folder, f"{size}x{size}", "apps", name + ".png"), size)
        write(os.path.join(folder, "scalable", "apps", name + ".svg"))
    elif args:
        write(args[0], int(args[1]) if len(args) > 1 else SIZE)
    else:
        write(os.path.join(here, "..", "data", "Graphics", "Vorkle.png"))


if __name__ == "__main__":
    main()
