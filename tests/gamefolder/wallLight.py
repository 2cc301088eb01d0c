#!/usr/bin/env python3
"""Checks that a room light stops at its room's wall: none reaches the ground beyond it.

    wallLight.py SHOT BEYOND REACH R G B

BEYOND and REACH are rectangles "X1,Y1,X2,Y2" of the capture SHOT. Every pixel of BEYOND, the
ground past the wall within the light's range, must keep the unlit ground's colour (R, G, B) within
4 a channel; some pixel of REACH, ground as far from the light past an open side, must be lit (its
brightness, the sum of the channels, 20 above the unlit ground's), so that the light's range covers
BEYOND. Prints the counts and exits 1 when either fails."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402


def rectangle(text):
    x1, y1, x2, y2 = (int(v) for v in text.split(','))
    return [(x, y) for y in range(y1, y2) for x in range(x1, x2)]


def main():
    width, height, step, rows = pixels.read_png(sys.argv[1])
    unlit = tuple(int(v) for v in sys.argv[4:7])

    def colour(x, y):
        return tuple(rows[y][x * step:x * step + 3])

    beyond = rectangle(sys.argv[2])
    crossed = sum(1 for x, y in beyond if any(abs(c - u) > 4 for c, u in zip(colour(x, y), unlit)))
    reached = sum(1 for x, y in rectangle(sys.argv[3]) if sum(colour(x, y)) >= sum(unlit) + 20)
    print('wall light: %d of %d pixels past the wall lit, %d lit past the open side' % (crossed, len(beyond), reached))
    return 0 if crossed == 0 and reached > 0 else 1


if __name__ == '__main__':
    sys.exit(main())
