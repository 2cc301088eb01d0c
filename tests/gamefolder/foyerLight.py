#!/usr/bin/env python3
"""Checks that the room lights over the foyers' tiles fall off from their centres: no flat disc.

    foyerLight.py SHOT WIDTH

SHOT is a capture of the planning view (its left WIDTH pixels are the view). The foyer's tiles
(34, 48, 69 unlit) turn (187, 193, 191) where a light reaches them at its full strength. A light
whose falloff spreads over its range lights a small patch about its centre so; a light drawn as a
flat disc (a brightness of hundreds) gives its whole disc that colour, over 2 % of the view in
seed 7's block. Some tiles must be lit (their brightness, the sum of the channels, 90 above the
unlit tiles' 151, without the full-lit colour), and at most 1 % of the view may be full-lit.
Prints the counts and exits 1 when they fall short."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402

FULL = (187, 193, 191)


def main():
    width, height, step, rows = pixels.read_png(sys.argv[1])
    view = min(int(sys.argv[2]), width)
    full = lit = 0
    for y in range(height):
        for x in range(view):
            p = tuple(rows[y][x * step:x * step + 3])
            if all(abs(c - f) <= 4 for c, f in zip(p, FULL)):
                full += 1
            # A lit tile keeps a little of the tiles' blue cast and no unit's saturated colour.
            elif p[2] > p[0] + 4 and max(p) - min(p) <= 60 and sum(p) > 151 + 90:
                lit += 1
    share = full / float(view * height)
    print('foyer light: %d full-lit tile pixels (%.2f %% of the view), %d lit below full' % (full, 100 * share, lit))
    return 0 if share <= 0.01 and lit >= 200 else 1


if __name__ == '__main__':
    sys.exit(main())
