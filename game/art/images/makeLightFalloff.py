#!/usr/bin/env python3
"""Writes lightFalloff.png: the level lights' falloff, white with an alpha that is 1 at the centre
(texture coordinate 0.5, 0.5), where a light's fan has its centre, and falls smoothly to 0 at 0.5
away, where the fan's rim lies."""
import math
import os
import struct
import zlib

SIZE = 64


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def main():
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            u = (x + 0.5) / SIZE - 0.5
            v = (y + 0.5) / SIZE - 0.5
            a = max(0.0, 1.0 - math.hypot(u, v) / 0.5)
            a = a * a * (3 - 2 * a)
            row += bytes([255, 255, 255, int(a * 255 + 0.5)])
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
           chunk(b"IEND", b""))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lightFalloff.png"), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
