#!/usr/bin/env python3
"""Writes the replay camera's shots as COLLADA documents, into the folder given (default: this
file's). Each shot is an animated node "Camera" (looking along its local -Z, its local Y up) that
circles a subject standing at the origin, seen from the south and above; the game moves the shot
onto the units of the turn it replays and fits its length to the turn (game/scripts/replayCamera.cs).

- shotNear.dae, shotMid.dae, shotFar.dae: the same swing at three distances from the subject, for
  squads standing close together, apart, or over the whole block.

    python3 makeCameras.py [FOLDER]

Z is up, one unit is one engine unit (ten game units).
"""
import math
import os
import sys

# Shot name, distance from the subject, height angle above the ground (degrees).
SHOTS = [("shotNear", 45.0, 60.0), ("shotMid", 85.0, 62.0), ("shotFar", 150.0, 65.0)]
# The swing: the camera turns from SWING_FROM to SWING_TO degrees about the subject over LENGTH
# seconds, keyed KEYS times.
SWING_FROM, SWING_TO = -10.0, 10.0
LENGTH = 5.0
KEYS = 11


def camera_matrix(distance, height_angle, turn):
    """The camera's transform (rows of a 4 x 4 matrix) at 'turn' degrees round the subject."""
    e, h = math.radians(height_angle), math.radians(turn)
    eye = (distance * math.cos(e) * math.sin(h), -distance * math.cos(e) * math.cos(h), distance * math.sin(e))
    length = math.sqrt(sum(c * c for c in eye))
    forward = tuple(-c / length for c in eye)
    right = (forward[1], -forward[0], 0.0)
    r = math.sqrt(right[0] ** 2 + right[1] ** 2)
    right = (right[0] / r, right[1] / r, 0.0)
    up = (right[1] * forward[2] - right[2] * forward[1], right[2] * forward[0] - right[0] * forward[2],
          right[0] * forward[1] - right[1] * forward[0])
    back = tuple(-c for c in forward)
    columns = (right, up, back, eye)
    return [columns[c][row] for row in range(3) for c in range(4)] + [0.0, 0.0, 0.0, 1.0]


def shot(distance, height_angle):
    times = [LENGTH * i / (KEYS - 1) for i in range(KEYS)]
    turns = [SWING_FROM + (SWING_TO - SWING_FROM) * i / (KEYS - 1) for i in range(KEYS)]
    matrices = [camera_matrix(distance, height_angle, t) for t in turns]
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
    for name, distance, height_angle in SHOTS:
        with open(os.path.join(folder, name + ".dae"), "w") as f:
            f.write(shot(distance, height_angle))


if __name__ == "__main__":
    main()
