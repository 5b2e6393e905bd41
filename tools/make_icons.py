#!/usr/bin/env python3
"""Writes the page's PNG icons (192 and 512 pixels) into the given folder:
the axes and a curve in the program's colours, as web/icon.svg draws them."""
import math
import struct
import sys
import zlib


def icon(size):
    blue, grey, yellow = (0, 0, 170), (170, 170, 170), (255, 255, 85)
    rows = [[blue] * size for _ in range(size)]
    s = size / 64
    mid = size // 2
    for i in range(size):
        for t in range(-int(s), int(s) + 1):
            rows[mid + t][i] = grey
            rows[i][mid + t] = grey
    # The curve: a cubic through the axes' centre.
    for i in range(8 * size):
        x = 6 * s + (52 * s) * i / (8 * size)
        u = (x - mid) / (26 * s)
        y = mid - (26 * s) * (u ** 3 * 1.3 - u * 0.3)
        for dx in range(-int(2 * s), int(2 * s) + 1):
            for dy in range(-int(2 * s), int(2 * s) + 1):
                px, py = int(x) + dx, int(y) + dy
                if 0 <= px < size and 0 <= py < size and math.hypot(dx, dy) <= 2 * s:
                    rows[py][px] = yellow
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


for n in (192, 512):
    with open(f"{sys.argv[1]}/icon-{n}.png", "wb") as f:
        f.write(icon(n))
