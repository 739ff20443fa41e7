#!/usr/bin/env python3
"""Writes the program's own button sounds into the folder given as argument: BDown.wav and
BUp.wav, short clicks (a decaying tone with a fast attack), 16-bit mono PCM at 22050 Hz.
The build runs it; the output is the same on every run."""
import math
import os
import struct
import sys

RATE = 22050


def click(frequency, milliseconds, level):
    count = RATE * milliseconds // 1000
    attack = RATE // 2000  # 0.5 ms
    samples = []
    for i in range(count):
        envelope = min(1.0, i / attack) * math.exp(-6.0 * i / count)
        samples.append(round(level * 32767 * envelope * math.sin(2 * math.pi * frequency * i / RATE)))
    return samples


def write_wave(path, samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + data)
    os.replace(tmp, path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_wave(os.path.join(folder, "BDown.wav"), click(1400, 30, 0.5))
    write_wave(os.path.join(folder, "BUp.wav"), click(2100, 22, 0.4))


if __name__ == "__main__":
    main()
