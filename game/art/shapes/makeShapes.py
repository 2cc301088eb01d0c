#!/usr/bin/env python3
"""Writes the game's shapes as COLLADA documents, into the folder given (default: this file's):

- soldier.dae, the unit figure: a body, a head and a rifle as boxes on a node tree the unit display
  animates (U_B_Muzzle stands at the rifle's muzzle), with the clips idle, walk, run, runStart,
  runStop, runTurn, stand, aim, fire, crouch, deathComplete and deathCompleteB (runTurn and stand
  are poses of no length). The body and head use the material "soldier_team" (the game tints it
  with the team's colour), the rifle "soldier_gear". The figure stands about 3.1 world units high
  on the origin, facing +y.
- the plan elements' shapes, flat on the ground and one material each: planMarker.dae (a waypoint
  or an order: a 0.4 square, "plan_marker"), planLine.dae (a path piece from x -1.5 to 1.5, 0.6 wide,
  "plan_line"), planRing.dae (a unit's radius or a zone: a unit square, "plan_ring"),
  planIcon.dae (an icon: a 0.3 square, "plan_icon") and planTracer.dae (a bullet's tracer: a unit
  square about the origin, stretched along +y over the shot, "weapon_tracer"); planGrenade.dae (a
  thrown grenade: a 0.8 cube standing on its point, "weapon_grenade", drawn twice its size as the
  soldier is) is no flat shape.

    python3 makeShapes.py [FOLDER]

Z is up, one unit is one engine unit. makeShapes.cs turns each document into its .dts through the
engine's own importer.
"""
import os
import sys

# Boxes: (name, parent node, material, centre, half sizes).
BOXES = [
    ("body", "U_B_Body", "soldier_team", (0.0, 0.0, 0.55), (0.3, 0.18, 0.55)),
    ("head", "U_B_Body", "soldier_team", (0.0, 0.0, 1.35), (0.17, 0.17, 0.2)),
    ("rifle", "U_B_Handpos_R", "soldier_gear", (0.0, 0.35, 0.0), (0.05, 0.4, 0.05)),
]
# The unit display draws unit models at a twentieth of their size (one world unit is twenty shape
# units). The soldier's document unit is forty engine units, so its sizes below are half its world
# size: the figure is drawn twice as large as the boxes read, large enough to see its facing from
# the planning view's height and in the replay camera's shots.
SOLDIER_UNIT = 40
# Clips: name, start, end, cyclic, and per node the keys (time, (tx, ty, tz), (rx degrees about x)).
FRAME = 1.0 / 30.0


def clip_keys():
    clips = []
    # Breathing: the body rises a little and falls back.
    clips.append(("idle", True, {"U_B_Body": [(0, (0, 0, 0.45), 0), (1, (0, 0, 0.47), 0), (2, (0, 0, 0.45), 0)]}))
    # Walking and running: the body bobs and leans forward.
    clips.append(("walk", True, {"U_B_Body": [(0, (0, 0, 0.45), 5), (0.5, (0, 0, 0.5), 5), (1, (0, 0, 0.45), 5)]}))
    clips.append(("run", True, {"U_B_Body": [(0, (0, 0, 0.45), 15), (0.3, (0, 0, 0.52), 15), (0.6, (0, 0, 0.45), 15)]}))
    # Setting off and pulling up: the body leans into the run and straightens again.
    clips.append(("runStart", False, {"U_B_Body": [(0, (0, 0, 0.45), 0), (0.2, (0, 0, 0.45), 15)]}))
    clips.append(("runStop", False, {"U_B_Body": [(0, (0, 0, 0.45), 15), (0.2, (0, 0, 0.45), 0)]}))
    # Poses of no length: a turn taken in the run's lean, and standing upright before an idle.
    clips.append(("runTurn", False, {"U_B_Body": [(0, (0, 0, 0.45), 15)]}))
    clips.append(("stand", False, {"U_B_Body": [(0, (0, 0, 0.45), 0)]}))
    # Aiming: the rifle comes up to the shoulder.
    clips.append(("aim", False, {"U_B_Handpos_R": [(0, (0.2, 0.1, 0.8), 0), (0.4, (0.15, 0.2, 1.2), 0)]}))
    # Firing: a recoil and back.
    clips.append(("fire", False, {"U_B_Handpos_R": [(0, (0.15, 0.2, 1.2), 0), (0.1, (0.15, 0.1, 1.25), 8),
                                                    (0.3, (0.15, 0.2, 1.2), 0)]}))
    # Crouching: the body sinks.
    clips.append(("crouch", False, {"U_B_Body": [(0, (0, 0, 0.45), 0), (0.4, (0, 0, 0.1), 20)]}))
    # Death: the body falls on its back and lies as soldierFallen.dae lies (both of the unit's
    # death variants fall alike).
    fall = {"U_B_Body": [(0, (0, 0, 0.45), 0), (0.6, (0, -0.3, 0.2), -60), (1.0, (0, -0.6, 0.15), -90)]}
    clips.append(("deathComplete", False, fall))
    clips.append(("deathCompleteB", False, fall))
    return clips


def box_mesh(name, material, centre, half):
    cx, cy, cz = centre
    hx, hy, hz = half
    corners = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    # Faces as corner quads, counter-clockwise seen from outside; each face has its own normal.
    faces = [((0, 1, 3, 2), (-1, 0, 0)), ((4, 6, 7, 5), (1, 0, 0)), ((0, 4, 5, 1), (0, -1, 0)),
             ((2, 3, 7, 6), (0, 1, 0)), ((0, 2, 6, 4), (0, 0, -1)), ((1, 5, 7, 3), (0, 0, 1))]
    positions = " ".join("%g %g %g" % c for c in corners)
    normals = " ".join("%g %g %g" % n for _, n in faces)
    indices = []
    for f, (quad, _) in enumerate(faces):
        for tri in ((quad[0], quad[1], quad[2]), (quad[0], quad[2], quad[3])):
            for corner in tri:
                indices += [corner, f]
    return """    <geometry id="{n}-mesh" name="{n}">
      <mesh>
        <source id="{n}-pos"><float_array id="{n}-pos-a" count="24">{p}</float_array>
          <technique_common><accessor source="#{n}-pos-a" count="8" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
        <source id="{n}-nrm"><float_array id="{n}-nrm-a" count="18">{nr}</float_array>
          <technique_common><accessor source="#{n}-nrm-a" count="6" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
        <vertices id="{n}-vtx"><input semantic="POSITION" source="#{n}-pos"/></vertices>
        <triangles count="12" material="{m}-symbol"><input semantic="VERTEX" source="#{n}-vtx" offset="0"/><input semantic="NORMAL" source="#{n}-nrm" offset="1"/>
          <p>{i}</p></triangles>
      </mesh>
    </geometry>
""".format(n=name, p=positions, nr=normals, m=material, i=" ".join(str(v) for v in indices))


def animations(clips):
    out, clip_xml, start = [], [], 0.0
    for name, cyclic, nodes in clips:
        length = max(k[0] for keys in nodes.values() for k in keys)
        ids = []
        for node, keys in nodes.items():
            times = " ".join("%g" % (start + k[0]) for k in keys)
            for channel, values in (("X", [k[1][0] for k in keys]), ("Y", [k[1][1] for k in keys]),
                                    ("Z", [k[1][2] for k in keys]), ("ANGLE", [k[2] for k in keys])):
                aid = "%s-%s-%s" % (name, node, channel)
                ids.append(aid)
                target = "%s/%s.%s" % (node, "lean" if channel == "ANGLE" else "place", channel)
                out.append("""    <animation id="{a}">
      <source id="{a}-in"><float_array id="{a}-in-a" count="{c}">{t}</float_array>
        <technique_common><accessor source="#{a}-in-a" count="{c}" stride="1"><param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="{a}-out"><float_array id="{a}-out-a" count="{c}">{v}</float_array>
        <technique_common><accessor source="#{a}-out-a" count="{c}" stride="1"><param name="{ch}" type="float"/></accessor></technique_common></source>
      <sampler id="{a}-s"><input semantic="INPUT" source="#{a}-in"/><input semantic="OUTPUT" source="#{a}-out"/></sampler>
      <channel source="#{a}-s" target="{tg}"/>
    </animation>
""".format(a=aid, c=len(keys), t=times, v=" ".join("%g" % v for v in values), ch=channel, tg=target))
        instances = "".join('<instance_animation url="#%s"/>' % a for a in ids)
        clip_xml.append('    <animation_clip id="{n}-clip" name="{n}" start="{s:g}" end="{e:g}">{i}'
                        '<extra><technique profile="Korvex"><cyclic>{c}</cyclic><blend>0</blend></technique></extra>'
                        '</animation_clip>\n'.format(n=name, s=start, e=start + length, i=instances,
                                                      c="TRUE" if cyclic else "FALSE"))
        # A gap between clips, so that no clip samples its neighbour's keys.
        start += length + 1.0
    return "".join(out), "".join(clip_xml)


def node(name, place, children, geometry=()):
    inner = "".join('<instance_geometry url="#%s-mesh"><bind_material><technique_common>'
                    '<instance_material symbol="%s-symbol" target="#%s-mat"/></technique_common></bind_material>'
                    '</instance_geometry>' % (g, m, m) for g, m in geometry)
    return ('<node id="{n}" name="{n}" sid="{n}"><translate sid="place">{p}</translate>'
            '<rotate sid="lean">1 0 0 0</rotate>{g}{c}</node>'.format(n=name, p="%g %g %g" % place, g=inner,
                                                                     c="".join(children)))


# The dates every document carries, as the COLLADA 1.4.1 schema asks: fixed, so that the documents
# written again are the same bytes.
DATES = "<created>2026-12-31T00:00:00Z</created><modified>2026-12-31T00:00:00Z</modified>"


def library(name, items):
    """A library element, left out when it would hold nothing (the schema wants one item at least)."""
    return "  <{n}>\n{i}  </{n}>\n".format(n=name, i=items) if items else ""


def document(effects, materials, geometries, anims, clips, tree, unit=1):
    return """<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset>{dates}<unit meter="{unit:g}" name="meter"/><up_axis>Z_UP</up_axis></asset>
{fx}{mat}{geo}{anim}{clips}  <library_visual_scenes>
    <visual_scene id="scene">{tree}</visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
""".format(dates=DATES, unit=unit, fx=library("library_effects", effects),
           mat=library("library_materials", materials), geo=library("library_geometries", geometries),
           anim=library("library_animations", anims), clips=library("library_animation_clips", clips),
           tree=tree)


def material_libraries(colours):
    materials = "".join('    <material id="{m}-mat" name="{m}"><instance_effect url="#{m}-fx"/></material>\n'.format(m=m)
                        for m, _ in colours)
    effects = "".join('    <effect id="{m}-fx"><profile_COMMON><technique sid="common"><lambert><diffuse>'
                      '<color>{c}</color></diffuse></lambert></technique></profile_COMMON></effect>\n'.format(m=m, c=c)
                      for m, c in colours)
    return effects, materials


# Plan-element shapes: file, material, box centre, half sizes.
FLAT_SHAPES = [
    ("planMarker", "plan_marker", (0.0, 0.0, 0.03), (0.2, 0.2, 0.03)),
    ("planLine", "plan_line", (0.0, 0.0, 0.02), (1.5, 0.3, 0.02)),
    ("planRing", "plan_ring", (0.0, 0.0, 0.01), (0.5, 0.5, 0.01)),
    ("planIcon", "plan_icon", (0.0, 0.0, 0.05), (0.15, 0.15, 0.02)),
    ("planTracer", "weapon_tracer", (0.0, 0.0, 0.0), (0.5, 0.5, 0.02)),
    ("planGrenade", "weapon_grenade", (0.0, 0.0, 0.4), (0.4, 0.4, 0.4)),
]


def flat_shape(name, material, centre, half):
    effects, materials = material_libraries([(material, "1 1 1 1")])
    geometry = box_mesh(name, material, centre, half)
    tree = node("root", (0, 0, 0), [], [(name, material)])
    return document(effects, materials, geometry, "", "", tree)


def soldier():
    geometries = "".join(box_mesh(n, m, c, h) for n, _, m, c, h in BOXES)
    anims, clips = animations(clip_keys())
    by_parent = {}
    for n, parent, m, _, _ in BOXES:
        by_parent.setdefault(parent, []).append((n, m))
    # The rifle's muzzle, at the far end of its barrel: the weapon's attach node, where the flash
    # of a shot starts (game/data/units.cs names it for each weapon).
    muzzle = node("U_B_Muzzle", (0.0, 0.75, 0.0), [])
    hand = node("U_B_Handpos_R", (0.2, 0.1, 0.8), [muzzle], by_parent.get("U_B_Handpos_R", ()))
    # The body node stands at 0.45 above the locomotion node, which the clips leave at -0.45: the
    # boxes are placed about the figure's feet.
    body = node("U_B_Body", (0, 0, 0.45), [], by_parent.get("U_B_Body", ()))
    tree = node("U_B_Root", (0, 0, 0), [node("U_B_Locomotion", (0, 0, -0.45), [body]), hand])
    effects, materials = material_libraries([("soldier_team", "1 1 1 1"), ("soldier_gear", "0.2 0.2 0.2 1")])
    return document(effects, materials, geometries, anims, clips, tree, SOLDIER_UNIT)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    shapes = [(name, flat_shape(name, material, centre, half)) for name, material, centre, half in FLAT_SHAPES]
    shapes.append(("soldier", soldier()))
    for name, text in shapes:
        with open(os.path.join(folder, name + ".dae"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
