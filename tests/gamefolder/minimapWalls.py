#!/usr/bin/env python3
"""Checks that every wall of the level shows on the minimap.

    minimapWalls.py OUTPUT LOG

OUTPUT holds minimapWalls.cs's lines ("mm: box X Y W H", "mm: zone X Y W H", "mm: shot FILE"), LOG
the console log with wallDump's outlines ("Wall[i] ..." then "  Line[k] x,y -> x,y" in game units).
Each wall is sampled at five points along its middle, mapped onto the minimap as it maps the game
zone (centred, the zone's width plus 3 world units across, square pixels); a sample is lost when
the 3 x 3 pixels round it all keep the minimap's background colour. Prints the counts and exits 1
when a wall has a lost sample."""
import os
import re
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402


def words(text, name):
    found = re.search(r'^mm: ' + name + r' (.*)$', text, re.M)
    if not found:
        sys.exit('no "mm: %s" line' % name)
    return found.group(1).split()


def walls(log):
    result = []
    for line in log.splitlines():
        if line.startswith('Wall['):
            result.append([])
        found = re.match(r'\s*Line\[\d+\] ([-\d.]+),([-\d.]+) -> ([-\d.]+),([-\d.]+)', line)
        if found and result:
            result[-1].append(tuple(float(v) for v in found.groups()))
    return [w for w in result if w]


def main():
    text = open(sys.argv[1]).read()
    log = open(sys.argv[2], errors='replace').read()
    bx, by, bw, bh = (int(v) for v in words(text, 'box'))
    zx, zy, zw, zh = (float(v) for v in words(text, 'zone'))
    width, height, step, rows = pixels.read_png(words(text, 'shot')[0])

    # Half extents in game units: the zone's half width or half height plus 1.5 world units, the
    # one that fits the control's shape; pixels are square.
    half_w, half_h = zw * 0.5 + 15.0, zh * 0.5 + 15.0
    half_y = half_w * bh / bw if zw / zh >= bw / bh else half_h
    scale = bh / (2.0 * half_y)
    cx, cy = zx + zw * 0.5, zy + zh * 0.5

    def on_map(x, y):
        return bx + bw * 0.5 + (x - cx) * scale, by + bh * 0.5 + (y - cy) * scale

    def colour(x, y):
        return tuple(rows[y][x * step:x * step + 3])

    background = Counter(colour(x, y) for y in range(by, by + bh) for x in range(bx, bx + bw)).most_common(1)[0][0]
    listed = walls(log)
    if not listed:
        sys.exit('no walls in the log')
    lost = 0
    for index, edges in enumerate(listed):
        xs = [v for e in edges for v in (e[0], e[2])]
        ys = [v for e in edges for v in (e[1], e[3])]
        x1, x2, y1, y2 = min(xs), max(xs), min(ys), max(ys)
        along_x = x2 - x1 >= y2 - y1
        missing = []
        for t in (0.1, 0.3, 0.5, 0.7, 0.9):
            gx = x1 + (x2 - x1) * t if along_x else (x1 + x2) * 0.5
            gy = (y1 + y2) * 0.5 if along_x else y1 + (y2 - y1) * t
            px, py = (int(v) for v in on_map(gx, gy))
            around = [colour(px + i, py + j) for j in (-1, 0, 1) for i in (-1, 0, 1)]
            if all(c == background for c in around):
                missing.append('%d,%d' % (px, py))
        if missing:
            lost += 1
            print('wall %d (%g,%g)-(%g,%g) lost on the minimap at %s' % (index, x1, y1, x2, y2, ' '.join(missing)))
    print('%d of %d walls shown on the minimap' % (len(listed) - lost, len(listed)))
    return 1 if lost else 0


if __name__ == '__main__':
    sys.exit(main())
