#!/usr/bin/env python3
"""Reads a window's pixels straight from the X server (core protocol GetImage over the local
socket; no image tools needed). Usage:
  xshot.py WINDOW          prints the MD5 of the pixels and the size, "md5 WxH"
  xshot.py WINDOW X Y      prints the pixel's colour and the size, "rrggbb WxH"
                           (negative X and Y count from the right and bottom edges)
  xshot.py WINDOW X0 Y0 X1 Y1  prints the MD5 of the pixels of the rectangle from X0,Y0 to
                           X1,Y1 inclusive (counted as above) and the size
  xshot.py WINDOW common X0 Y0 X1 Y1
                           prints the colour most pixels of the rectangle have, "rrggbb"
  xshot.py WINDOW ink Y0 Y1
                           prints the rightmost column with a dark pixel (text) in the rows
                           Y0 to Y1 (negative: from the bottom), -1 when there is none
The display comes from $DISPLAY (":N"); the server must accept local clients without a cookie,
as an Xvfb started without -auth does."""
import hashlib
import os
import socket
import struct
import sys


def recv_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise SystemExit("X server closed the connection")
        data += chunk
    return data


def connect():
    display = os.environ["DISPLAY"].split(":")[1].split(".")[0]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect("/tmp/.X11-unix/X" + display)
    sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))  # little-endian, no authorization
    head = recv_exact(sock, 8)
    extra = struct.unpack("<H", head[6:8])[0] * 4
    recv_exact(sock, extra)
    if head[0] != 1:
        raise SystemExit("X server refused the connection")
    return sock


def reply(sock):
    head = recv_exact(sock, 32)
    if head[0] != 1:
        raise SystemExit("X error %d" % head[1])
    length = struct.unpack("<I", head[4:8])[0] * 4
    return head, recv_exact(sock, length)


def capture(window):
    """The window's size and pixels: (width, height, bytes of B, G, R, pad per pixel)."""
    sock = connect()
    sock.sendall(struct.pack("<BxHI", 14, 2, window))  # GetGeometry
    head, _ = reply(sock)
    width, height = struct.unpack("<HH", head[16:20])
    sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, 0, 0, width, height, 0xFFFFFFFF))  # GetImage, ZPixmap
    head, pixels = reply(sock)
    if head[1] not in (24, 32) or len(pixels) < width * height * 4:
        raise SystemExit("unexpected image depth %d" % head[1])
    return width, height, pixels


def main():
    window = int(sys.argv[1], 0)
    width, height, pixels = capture(window)
    size = "%dx%d" % (width, height)
    if len(sys.argv) == 2:
        print(hashlib.md5(pixels[: width * height * 4]).hexdigest(), size)
        return
    if len(sys.argv) == 6:
        x0, y0 = int(sys.argv[2]) % width, int(sys.argv[3]) % height
        x1, y1 = int(sys.argv[4]) % width, int(sys.argv[5]) % height
        rows = [pixels[4 * (y * width + x0): 4 * (y * width + x1 + 1)] for y in range(y0, y1 + 1)]
        print(hashlib.md5(b"".join(rows)).hexdigest(), size)
        return
    if sys.argv[2] == "common":
        x0, y0 = int(sys.argv[3]) % width, int(sys.argv[4]) % height
        x1, y1 = int(sys.argv[5]) % width, int(sys.argv[6]) % height
        counts = {}
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixel = pixels[4 * (y * width + x): 4 * (y * width + x) + 3]
                counts[pixel] = counts.get(pixel, 0) + 1
        b, g, r = max(counts, key=counts.get)
        print("%02x%02x%02x" % (r, g, b))
        return
    if sys.argv[2] == "ink":
        y0, y1 = int(sys.argv[3]) % height, int(sys.argv[4]) % height
        right = -1
        for y in range(y0, y1 + 1):
            for x in range(width - 1, right, -1):
                b, g, r = pixels[4 * (y * width + x): 4 * (y * width + x) + 3]
                if r + g + b < 240:
                    right = x
                    break
        print(right)
        return
    x, y = int(sys.argv[2]) % width, int(sys.argv[3]) % height
    b, g, r = pixels[4 * (y * width + x): 4 * (y * width + x) + 3]
    print("%02x%02x%02x" % (r, g, b), size)


if __name__ == "__main__":
    main()
