#!/usr/bin/env python3
"""Writes soldierFallen.dae, the figure a unit that died is drawn with from the next turn on: the
soldier of makeShapes.py (the same boxes, materials and size) lying on its back, its head towards
-y, without clips. makeShapes.cs turns it into soldierFallen.dts.

    python3 makeFallen.py [FOLDER]
"""
import os
import sys

from makeShapes import BOXES, SOLDIER_UNIT, box_mesh, document, material_libraries, node


def fallen():
    geometries = "".join(box_mesh(n, m, c, h) for n, _, m, c, h in BOXES)
    # The rifle lies beside the body instead of in its hand.
    parts = [(n, m) for n, _, m, _, _ in BOXES]
    body = node("U_B_Body", (0, 0, 0.45), [], parts)
    # On its back: turned a quarter about x, raised by the body's half depth.
    tree = ('<node id="U_B_Root" name="U_B_Root" sid="U_B_Root"><translate sid="place">0 -0.78 0.18</translate>'
            '<rotate sid="lean">1 0 0 -90</rotate>'
            '<node id="U_B_Locomotion" name="U_B_Locomotion" sid="U_B_Locomotion"><translate sid="place">0 0 -0.45</translate>'
            '{b}</node></node>'.format(b=body))
    effects, materials = material_libraries([("soldier_team", "1 1 1 1"), ("soldier_gear", "0.2 0.2 0.2 1")])
    return document(effects, materials, geometries, "", "", tree, SOLDIER_UNIT)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "soldierFallen.dae"), "w") as f:
        f.write(fallen())


if __name__ == "__main__":
    main()
