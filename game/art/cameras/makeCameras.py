#!/usr/bin/env python3
"""Writes the replay camera's shots as COLLADA documents, into the folder given (default: this
file's). Each shot is an animated node "Camera" (looking along its local -Z, its local Y up) about a
subject standing at the origin; the game moves a shot onto the units a part of the turn shows, turns
it to the direction of the action and fits its length to that part (game/scripts/replayCamera.cs),
and aims the camera at the units itself.

- shotNear.dae, shotMid.dae, shotFar.dae: a group of units seen from the south and above, the
  camera turning a little about them, at three distances (units close together, apart, or spread
  over a building).
- beatNear.dae, beatMid.dae, beatFar.dae: an exchange of fire seen from behind the shooter's
  shoulder, the shooter at the origin facing the target along +y, the camera closing in a little,
  for a target near, at a room's length or across a building.

    python3 makeCameras.py [FOLDER]

Z is up, one unit is one engine unit (ten game units).
"""
import math
import os
import sys

# Group shots: name, distance from the subject, height angle above the ground (degrees). The camera
# turns from SWING_FROM to SWING_TO degrees about the subject over LENGTH seconds.
SHOTS = [("shotNear", 30.0, 58.0), ("shotMid", 55.0, 60.0), ("shotFar", 95.0, 62.0)]
SWING_FROM, SWING_TO = -6.0, 6.0
# Exchange shots: name, distance behind the shooter, height, offset beside the shooter's right
# shoulder. The camera moves from PUSH_FROM to PUSH_TO times its place over LENGTH seconds.
BEATS = [("beatNear", 14.0, 10.5, 3.0), ("beatMid", 18.0, 13.0, 4.0), ("beatFar", 21.0, 15.5, 5.0)]
PUSH_FROM, PUSH_TO = 1.0, 0.9
LENGTH = 5.0
KEYS = 11


def look_matrix(eye, at):
    """The camera's transform (rows of a 4 x 4 matrix) at 'eye' looking at 'at', without roll."""
    d = tuple(a - e for a, e in zip(at, eye))
    length = math.sqrt(sum(c * c for c in d))
    forward = tuple(c / length for c in d)
    right = (forward[1], -forward[0], 0.0)
    r = math.sqrt(right[0] ** 2 + right[1] ** 2)
    right = (right[0] / r, right[1] / r, 0.0)
    up = (right[1] * forward[2] - right[2] * forward[1], right[2] * forward[0] - right[0] * forward[2],
          right[0] * forward[1] - right[1] * forward[0])
    back = tuple(-c for c in forward)
    columns = (right, up, back, eye)
    return [columns[c][row] for row in range(3) for c in range(4)] + [0.0, 0.0, 0.0, 1.0]


def group_eye(distance, height_angle, turn):
    e, h = math.radians(height_angle), math.radians(turn)
    return (distance * math.cos(e) * math.sin(h), -distance * math.cos(e) * math.cos(h), distance * math.sin(e))


def group_shot(distance, height_angle):
    turns = [SWING_FROM + (SWING_TO - SWING_FROM) * i / (KEYS - 1) for i in range(KEYS)]
    return shot([look_matrix(group_eye(distance, height_angle, t), (0.0, 0.0, 0.0)) for t in turns])


def beat_shot(back, height, side):
    matrices = []
    for i in range(KEYS):
        k = PUSH_FROM + (PUSH_TO - PUSH_FROM) * i / (KEYS - 1)
        eye = (side, -back * k, height * k)
        matrices.append(look_matrix(eye, (0.0, back, 0.0)))
    return shot(matrices)


def shot(matrices):
    times = [LENGTH * i / (KEYS - 1) for i in range(KEYS)]
    values = " ".join("%.6g" % v for m in matrices for v in m)
    first = " ".join("%.6g" % v for v in matrices[0])
    return """<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><created>2026-12-31T00:00:00Z</created><modified>2026-12-31T00:00:00Z</modified><unit meter="1" name="meter"/><up_axis>Z_UP</up_axis></asset>
  <library_animations>
    <animation id="Camera-transform">
      <source id="Camera-in"><float_array id="Camera-in-a" count="{n}">{t}</float_array>
        <technique_common><accessor source="#Camera-in-a" count="{n}" stride="1"><param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="Camera-out"><float_array id="Camera-out-a" count="{n16}">{v}</float_array>
        <technique_common><accessor source="#Camera-out-a" count="{n}" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
      <sampler id="Camera-s"><input semantic="INPUT" source="#Camera-in"/><input semantic="OUTPUT" source="#Camera-out"/></sampler>
      <channel source="#Camera-s" target="Camera/transform"/>
    </animation>
  </library_animations>
  <library_animation_clips>
    <animation_clip id="shot-clip" name="shot" start="0" end="{e:g}"><instance_animation url="#Camera-transform"/><extra><technique profile="Korvex"><cyclic>FALSE</cyclic><blend>0</blend></technique></extra></animation_clip>
  </library_animation_clips>
  <library_visual_scenes>
    <visual_scene id="scene"><node id="Camera" name="Camera" sid="Camera"><matrix sid="transform">{f}</matrix></node></visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
""".format(n=KEYS, n16=16 * KEYS, t=" ".join("%g" % t for t in times), v=values, e=LENGTH, f=first)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    shots = [(name, group_shot(distance, angle)) for name, distance, angle in SHOTS]
    shots += [(name, beat_shot(back, height, side)) for name, back, height, side in BEATS]
    for name, text in shots:
        with open(os.path.join(folder, name + ".dae"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
