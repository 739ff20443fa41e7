#!/usr/bin/env python3
"""Watches the X server for a splash window (a top-level window of type
_NET_WM_WINDOW_TYPE_SPLASH, shown without the window manager) and prints what happens to it,
one line per event, with the X server's own millisecond timestamps (so a busy machine does not
blur the times):
  ready                      watching has begun (start the program now)
  mapped WINDOW TIME         the splash appeared on the screen
  painted TIME RRGGBB        the splash's middle pixel is no longer black
  clicked BEFORE AFTER       (with --click) a click was sent to the splash's middle between
                             these two times
  opacity TIME VALUE         _NET_WM_WINDOW_OPACITY changed; VALUE of 255
  closed TIME                the splash left the screen
  timeout                    nothing more within the time limit
Usage: xsplash.py SECONDS [--click]. Core protocol over the local socket, as xshot.py."""
import os
import select
import socket
import struct
import subprocess
import sys
import time

PROPERTY_NOTIFY = 28
UNMAP_NOTIFY, MAP_NOTIFY = 18, 19


def pad(n):
    return (4 - n % 4) % 4


class X:
    def __init__(self):
        display = os.environ["DISPLAY"].split(":")[1].split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X" + display)
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self.recv(8)
        setup = self.recv(struct.unpack("<H", head[6:8])[0] * 4)
        if head[0] != 1:
            raise SystemExit("X server refused the connection")
        vendor_len, = struct.unpack("<H", setup[16:18])
        formats = setup[21]
        screen = 32 + vendor_len + pad(vendor_len) + 8 * formats
        self.root, = struct.unpack("<I", setup[screen:screen + 4])
        self.width, self.height = struct.unpack("<HH", setup[screen + 20:screen + 24])
        self.events = []

    def recv(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise SystemExit("X server closed the connection")
            data += chunk
        return data

    def packet(self):
        head = self.recv(32)
        if head[0] == 1:
            return head + self.recv(struct.unpack("<I", head[4:8])[0] * 4)
        return head

    def request(self, data):
        """Sends a request and returns its reply (None after an error); events are queued."""
        self.sock.sendall(data)
        while True:
            p = self.packet()
            if p[0] == 1:
                return p
            if p[0] == 0:
                return None
            self.events.append(p)

    def atom(self, name):
        n = name.encode()
        r = self.request(struct.pack("<BBHHxx", 16, 0, 2 + (len(n) + pad(len(n))) // 4, len(n)) + n + b"\0" * pad(len(n)))
        return struct.unpack("<I", r[8:12])[0]

    def cardinals(self, window, prop):
        r = self.request(struct.pack("<BBHIIIII", 20, 0, 6, window, prop, 0, 0, 4096))
        if r is None or r[1] != 32:
            return []
        count, = struct.unpack("<I", r[16:20])
        return list(struct.unpack("<%dI" % count, r[32:32 + 4 * count]))

    def watch_properties(self, window, mask=0x400000):
        """Selects property changes (and further events of mask) on window."""
        self.request_noreply(struct.pack("<BxHIII", 2, 4, window, 0x800, mask))

    def request_noreply(self, data):
        self.sock.sendall(data)
        # A round trip (GetInputFocus) makes sure an error is not left pending.
        self.request(struct.pack("<BxH", 43, 1))

    def pixel(self, window, x, y):
        r = self.request(struct.pack("<BBHIhhHHI", 73, 2, 5, window, x, y, 1, 1, 0xFFFFFFFF))
        if r is None:
            return None
        b, g, red = r[32:35]
        return "%02x%02x%02x" % (red, g, b)

    def next_event(self, timeout):
        if self.events:
            return self.events.pop(0)
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return None
        p = self.packet()
        return p if p[0] not in (0, 1) else b""


def say(*words):
    print(*words, flush=True)


def main():
    limit = float(sys.argv[1])
    click = "--click" in sys.argv[2:]
    x = X()
    window_type = x.atom("_NET_WM_WINDOW_TYPE")
    splash_type = x.atom("_NET_WM_WINDOW_TYPE_SPLASH")
    opacity = x.atom("_NET_WM_WINDOW_OPACITY")
    x.watch_properties(x.root, 0x400000 | 0x80000)  # and the mapping of top-level windows
    splash = None
    say("ready")
    end = time.monotonic() + limit
    while time.monotonic() < end:
        event = x.next_event(max(0.0, end - time.monotonic()))
        if event is None:
            break
        if not event:
            continue
        kind = event[0] & 0x7F
        if kind == MAP_NOTIFY and splash is None:
            window, = struct.unpack("<I", event[8:12])
            if splash_type in x.cardinals(window, window_type):
                splash = window
                x.watch_properties(window)
                say("mapped", hex(window), server_time(x))
                # The middle of the splash, once something is drawn there.
                mx, my = x.width // 2, x.height // 2
                for _ in range(100):
                    colour = x.pixel(x.root, mx, my)
                    if colour and colour != "000000":
                        say("painted", server_time(x), colour)
                        break
                    time.sleep(0.02)
                if click:
                    before = server_time(x)
                    subprocess.run(["xdotool", "mousemove", str(mx), str(my), "click", "1"], check=False)
                    say("clicked", before, server_time(x))
        elif kind == UNMAP_NOTIFY and splash is not None and struct.unpack("<I", event[8:12])[0] == splash:
            say("closed", server_time(x))
            return
        elif kind == PROPERTY_NOTIFY:
            window, prop, stamp = struct.unpack("<III", event[4:16])
            if window == splash and prop == opacity and event[16] == 0:
                values = x.cardinals(splash, opacity)
                if values:
                    say("opacity", stamp, round(values[0] * 255 / 0xFFFFFFFF))
    say("timeout")


def server_time(x):
    """The X server's current time, read from a property change it stamps."""
    marker = x.atom("VORKLE_SPLASH_TEST_TIME")
    x.request_noreply(struct.pack("<BBHIIIBxxxI", 18, 0, 6, x.root, marker, 31, 8, 0))  # ChangeProperty, empty
    kept, stamp = [], 0
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        event = x.next_event(1)
        if not event:
            continue
        if event[0] & 0x7F == PROPERTY_NOTIFY and struct.unpack("<I", event[8:12])[0] == marker:
            stamp = struct.unpack("<I", event[12:16])[0]
            break
        kept.append(event)
    x.events = kept + x.events  # the main loop still sees them
    return stamp


if __name__ == "__main__":
    main()
