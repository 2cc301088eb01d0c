#!/usr/bin/env python3
"""Checks that a blast's flash lights the floor round it.

    blastLight.py DURING AFTER X Y

DURING and AFTER are shots of the paused view while the blast burns and once it is over, (X, Y)
the blast's point on the screen. In a ring 10 to 60 pixels from the point (clear of the flame,
and wide enough for the replay camera's close shots), of the pixels that show the warm wood floor
after the blast, many must be brighter during it and none darker. Prints the counts and exits 1 when they fall short."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402


def main():
    during, after = (pixels.read_png(path) for path in sys.argv[1:3])
    cx, cy = int(sys.argv[3]), int(sys.argv[4])
    width, height = after[0], after[1]
    floor = brighter = darker = 0
    for y in range(max(cy - 60, 0), min(cy + 61, height)):
        for x in range(max(cx - 60, 0), min(cx + 61, width)):
            if not 10 ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= 60 ** 2:
                continue
            lit = during[3][y][x * during[2]:x * during[2] + 3]
            unlit = after[3][y][x * after[2]:x * after[2] + 3]
            # Wood is warm (red over blue); the backdrop and the walls are not.
            if unlit[0] <= unlit[2] + 3:
                continue
            floor += 1
            brighter += sum(lit) - sum(unlit) >= 3
            darker += sum(lit) < sum(unlit)
    if floor < 100 or brighter < 50 or darker:
        print('the blast does not light the floor round it: %d floor pixels, %d brighter, %d darker'
              % (floor, brighter, darker))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
