#!/usr/bin/env python3
"""Writes the convex editor's brush texture, flat colours only:

gridOrangeLines.png  a 128 x 128 grey tile with an orange line along its edges and a thin pale
                     orange cross through its middle: a brush shows its world units as a grid."""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "art", "images"))
from makeImages import write_png  # noqa: E402  (the game's own PNG writer)


def grid(x, y):
    if min(x, y) < 3 or max(x, y) > 124:
        return (255, 136, 16, 255)
    if x in (63, 64) or y in (63, 64):
        return (230, 170, 110, 255)
    return (112, 112, 120, 255)


write_png(os.path.join(HERE, "gridOrangeLines.png"), 128, 128, grid)
