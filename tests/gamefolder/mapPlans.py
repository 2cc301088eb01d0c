#!/usr/bin/env python3
"""Checks the map screen's captures of mapPlans.cs, whose lines "map: ..." it reads from OUTPUT.

    mapPlans.py OUTPUT

For each zoom: the game zone's four corners lie on the screen as an upright rectangle (the map
looks straight down) that spans at least four fifths of the view's width or height; the selected
unit's plan is drawn at its place, some 30 pixels of the plan's blue within 30 pixels of its path
(the unit and its two waypoints); and nothing of that blue lies farther from the path (a plan drawn
at another size shows as bands across the map), markers and the screen's top bar (its Back button
and the side's name, 50 pixels) aside. The plan's blue near its path must
not change by more than half between the zooms: the plan keeps its size whatever the planning zoom.
Prints the counts and exits 1 when a check fails."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402

REACH, MARKER, ENOUGH, STRAY, BAR = 30, 10, 30, 20, 50


def plan_blue(c):
    r, g, b = c
    return b >= 150 and b - r >= 90 and b - g >= 60


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def main():
    zones, plans, markers, shots = {}, {}, {}, {}
    for line in open(sys.argv[1]):
        words = line.split()
        if len(words) < 3 or words[0] != 'map:':
            continue
        kind, zoom, rest = words[1], words[2], words[3:]
        if kind == 'zone':
            zones[zoom] = [(int(rest[i]), int(rest[i + 1])) for i in range(0, 8, 2)]
        elif kind == 'plan':
            plans[zoom] = [(int(rest[i]), int(rest[i + 1])) for i in range(0, 6, 2)]
        elif kind == 'marker':
            markers.setdefault(zoom, []).append((float(rest[0]), float(rest[1])))
        elif kind == 'shot':
            shots[zoom] = rest[0]
    failed = not shots
    near_counts = []
    for zoom, shot in sorted(shots.items()):
        width, height, step, rows = pixels.read_png(shot)
        corners = zones.get(zoom, [])
        upright = len(corners) == 4 and abs(corners[0][1] - corners[1][1]) <= 2 and \
            abs(corners[2][1] - corners[3][1]) <= 2 and abs(corners[0][0] - corners[3][0]) <= 2 and \
            abs(corners[1][0] - corners[2][0]) <= 2
        xs = [x for x, _ in corners] or [0]
        ys = [y for _, y in corners] or [0]
        inside = min(xs) >= 0 and min(ys) >= 0 and max(xs) <= width and max(ys) <= height
        spans = (max(xs) - min(xs)) >= 0.8 * width or (max(ys) - min(ys)) >= 0.8 * height
        path = plans.get(zoom, [])
        near = stray = 0
        for y in range(BAR, height):
            for x in range(width):
                if not plan_blue(tuple(rows[y][x * step:x * step + 3])):
                    continue
                if any(math.hypot(x - mx, y - my) < MARKER for mx, my in markers.get(zoom, [])):
                    continue
                d = min((segment_distance((x, y), path[i], path[i + 1]) for i in range(len(path) - 1)),
                        default=1e9)
                if d <= REACH:
                    near += 1
                else:
                    stray += 1
        ok = upright and inside and spans and near >= ENOUGH and stray <= STRAY
        print('map at zoom %s: zone %s to %s x %s to %s (%s), plan blue %d near its path, %d elsewhere%s'
              % (zoom, min(xs), max(xs), min(ys), max(ys), 'upright' if upright else 'not upright',
                 near, stray, '' if ok else ' (fails)'))
        failed |= not ok
        near_counts.append(near)
    if len(near_counts) == 2 and not (min(near_counts) * 2 >= max(near_counts)):
        print('map: the plan changes its size with the planning zoom (%d and %d pixels)' % tuple(near_counts))
        failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
