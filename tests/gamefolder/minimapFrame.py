#!/usr/bin/env python3
"""Checks the minimap's frame round the planning camera's view on minimapFrame.cs's captures.

    minimapFrame.py OUTPUT

OUTPUT holds "mf: box X Y W H" (the minimap's screen rectangle) and "mf: shot NAME FILE VIEW" lines.
The frame is drawn in its image's amber and may reach 20 pixels past the minimap's update rectangle
(the minimap's own, one pixel longer right and down). In every capture the frame shows; with the
view in the zone's middle it lies inside the minimap; with the view across an edge or a corner it
reaches the limit on that side and no amber pixel lies beyond it, on the panel or the plan view.
Prints a line per capture and exits 1 when one fails."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402

AMBER = (255, 200, 0)
TOLERANCE = 12
BLEED = 20
# The sides of the limit the frame must reach in each capture.
REACHES = {
    'middle': '',
    'left': 'l',
    'right': 'r',
    'topLeft': 'lt',
    'bottomRight': 'rb',
}


def main():
    text = open(sys.argv[1]).read()
    box = re.search(r'^mf: box (\S+) (\S+) (\S+) (\S+)$', text, re.M)
    if not box:
        sys.exit('no "mf: box" line')
    bx, by, bw, bh = (int(v) for v in box.groups())
    # The allowed area, both ends inside.
    left, top, right, bottom = bx - BLEED, by - BLEED, bx + bw + BLEED, by + bh + BLEED
    shots = re.findall(r'^mf: shot (\S+) (\S+)(.*)$', text, re.M)
    failed = False
    if sorted(name for name, _, _ in shots) != sorted(REACHES):
        print('captures %s, expected %s' % (sorted(name for name, _, _ in shots), sorted(REACHES)))
        failed = True
    for name, path, view in shots:
        width, height, step, rows = pixels.read_png(path)
        amber = [(x, y) for y in range(height) for x in range(width)
                 if all(abs(rows[y][x * step + c] - AMBER[c]) <= TOLERANCE for c in range(3))]
        outside = [(x, y) for x, y in amber if not (left <= x <= right and top <= y <= bottom)]
        problems = []
        if not amber:
            problems.append('no frame')
        else:
            xs, ys = [x for x, _ in amber], [y for _, y in amber]
            reached = ''.join(side for side, at in (('l', min(xs) <= left), ('t', min(ys) <= top),
                                                    ('r', max(xs) >= right), ('b', max(ys) >= bottom)) if at)
            if sorted(reached) != sorted(REACHES.get(name, '')):
                problems.append('frame reaches sides "%s", expected "%s"' % (reached, REACHES.get(name, '')))
            if not REACHES.get(name, '') and not (bx <= min(xs) and max(xs) < bx + bw and by <= min(ys)
                                                   and max(ys) < by + bh):
                problems.append('frame not inside the minimap')
        if outside:
            problems.append('%d frame pixels beyond the limit, first at %s' % (len(outside), outside[0]))
        print('%s (view%s): %d frame pixels, %d beyond the limit%s' %
              (name, view, len(amber), len(outside), ': ' + '; '.join(problems) if problems else ''))
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


main()
