#!/usr/bin/env python3
"""Finds a unit's shadow on the floor: the floor beside the unit that is darker with shadows on than
with them off, on the side away from the light.

    unitShadow.py SHADOWED UNSHADOWED DX,DY X,Y [X,Y ...]

SHADOWED and UNSHADOWED are captures of one view with shadows on and off, DX,DY the direction on
the screen in which shadows fall, and each X,Y a unit's screen point. Around each unit (from 12 to
48 pixels away, so that the model itself does not count, and not within 24 pixels of another
unit, whose model may lie in the shadow) a pixel is shaded when it is darker with
shadows on by more than 15 (the sum of its channels). The far side is the cone within 45 degrees
of DX,DY, the near side the opposite cone (towards the light): for every unit at least 40 shaded
pixels lie on the far side and no more than a tenth as many on the near side. Prints the counts per unit and exits 1 when a unit fails."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402

NEAR, FAR, OTHER, DARKER, ENOUGH, CONE = 12, 48, 24, 15, 40, 0.7


def main():
    on = pixels.read_png(sys.argv[1])
    off = pixels.read_png(sys.argv[2])
    dx, dy = (float(v) for v in sys.argv[3].split(','))
    length = math.hypot(dx, dy)
    dx, dy = dx / length, dy / length
    width, height = on[0], on[1]

    def brightness(shot, x, y):
        step, rows = shot[2], shot[3]
        return sum(rows[y][x * step:x * step + 3])

    units = [tuple(int(v) for v in point.split(',')) for point in sys.argv[4:]]
    failed = 0
    for ux, uy in units:
        others = [(ox, oy) for ox, oy in units if (ox, oy) != (ux, uy)]
        far = near = 0
        for y in range(max(0, uy - FAR), min(height, uy + FAR + 1)):
            for x in range(max(0, ux - FAR), min(width, ux + FAR + 1)):
                distance = math.hypot(x - ux, y - uy)
                if distance < NEAR or distance > FAR:
                    continue
                if any(math.hypot(x - ox, y - oy) < OTHER for ox, oy in others):
                    continue
                if brightness(off, x, y) - brightness(on, x, y) <= DARKER:
                    continue
                along = ((x - ux) * dx + (y - uy) * dy) / distance
                if along > CONE:
                    far += 1
                elif along < -CONE:
                    near += 1
        ok = far >= ENOUGH and near * 10 <= far
        print('unit shadow at %d,%d: %d shaded pixels on the far side, %d on the near side%s'
              % (ux, uy, far, near, '' if ok else ' (fails)'))
        failed |= not ok
    return 1 if failed or not units else 0


if __name__ == '__main__':
    sys.exit(main())
