#!/usr/bin/env python3
"""Checks the captures of fightInPlayback.cs, whose "fight: ..." lines are read from standard input.

    fightPixels.py < OUTPUT

At the shot: the shooter's and the target's bodies show their teams' colours, the muzzle, held at least
0.4 of the shooter's height above its feet, shows the flash (a near-white flare); paused 0.7 s later the flash still stands there; a
frame later the tracer's pale streak runs from the muzzle towards the target; the units whose move programs take them
on between the playback's start and the shot were drawn where those programs had them. Just
after the turn's first death its blood's red lies round the unit's body; half a second after it the fallen unit's colour lies near its feet and not where its head would
stand, and the playback ran at less than half the outcome's speed over that fall. Prints each
failed check and exits
1 when one failed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixels import read_png  # noqa: E402

TEAM = {1: lambda p: p[2] > 170 and p[0] < 120, 2: lambda p: p[0] > 190 and 60 < p[1] < 190 and p[2] < 90}


def flare(p):
    return p[0] > 235 and p[1] > 215 and p[2] > 150


def pixel(image, x, y):
    _, _, step, rows = image
    return tuple(rows[y][x * step:x * step + 3])


def streak(p):
    return p[0] > 220 and p[1] > 200 and 120 < p[2] < 235 and p[0] - p[2] > 20


def blood(p):
    return p[0] > 150 and p[1] < 70 and p[2] < 70


def area(image, x, y, r):
    width, height = image[0], image[1]
    return [pixel(image, i, j) for j in range(max(0, y - r), min(height, y + r + 1))
            for i in range(max(0, x - r), min(width, x + r + 1))]


def main():
    shots, points, faults, slowed = {}, {}, [], False
    for line in sys.stdin:
        words = line.split()
        if line.startswith("fight: shot "):
            shots[words[2]] = read_png(words[3])
        elif line.startswith("fight: point "):
            points[words[2]] = (int(words[3]), int(words[4]), int(words[5]))
        elif line.startswith("fight: moved "):
            moved, moving = int(words[2]), int(words[4])
            if moving < 1 or moved < moving:
                faults.append("%d of the %d units whose programs move them moved on screen" % (moved, moving))
        elif line.startswith("fight: slow "):
            playback, outcome, slowed = int(words[2]), int(words[3]), True
            if outcome <= 0 or playback < 2 * outcome:
                faults.append("no slow motion at the death: %d ms of playback showed %d ms of the outcome"
                              % (playback, outcome))
        elif line.startswith("fight: fault "):
            faults.append(line.strip())
    if not slowed:
        faults.append("the fall's playback and outcome times were not measured")
    for name in ("flash", "paused", "tracer", "hit", "fallen"):
        if name not in shots:
            faults.append("no %s capture" % name)
    if not faults:
        for who in ("shooter", "target"):
            x, y, team = points[who]
            if not any(TEAM[team](p) for p in area(shots["flash"], x, y, 6)):
                faults.append("the %s's body at %d %d lacks its team's colour" % (who, x, y))
        x, y, _ = points["muzzle"]
        feet, head = points["feet"][1], points["head"][1]
        if not feet - y >= 0.4 * (feet - head):
            faults.append("the muzzle %d %d is not held up: the shooter stands from %d to %d" % (x, y, feet, head))
        for name in ("flash", "paused"):
            if not any(flare(p) for p in area(shots[name], x, y, 4)):
                faults.append("no flash at the muzzle %d %d in %s" % (x, y, name))
        # A frame after the shot the tracer's pale streak crosses the way from the muzzle to the
        # target, clear of the flash: some pixel of it near each of the points a quarter, a third
        # and two fifths of the way.
        (ax, ay, _), (bx, by, _) = points["tracerFrom"], points["tracerTo"]
        for f in (0.25, 0.33, 0.4):
            x, y = int(ax + (bx - ax) * f), int(ay + (by - ay) * f)
            if not any(streak(p) for p in area(shots["tracer"], x, y, 10)):
                faults.append("no tracer near %d %d, %g of the way from the muzzle to the target" % (x, y, f))
        # Just after the killing hit the unit bleeds: the blood's red round its body.
        x, y, _ = points["hitBody"]
        if sum(1 for p in area(shots["hit"], x, y, 40) if blood(p)) < 5:
            faults.append("no blood round the hit unit's body %d %d" % (x, y))
        # The fallen unit's colour lies within reach of its feet, and none stands at its head.
        fx, fy, team = points["fallenFeet"]
        hx, hy, _ = points["fallenHead"]
        reach = max(8, fy - hy)
        if sum(1 for p in area(shots["fallen"], fx, fy, reach) if TEAM[team](p)) < 10:
            faults.append("the fallen unit is not drawn near its feet %d %d" % (fx, fy))
        if any(TEAM[team](p) for p in area(shots["fallen"], hx, hy, 3)):
            faults.append("the fallen unit still stands: its colour at its head's height %d %d" % (hx, hy))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
