#!/usr/bin/env python3
"""Writes the particle effects a firefight shows (the particle kit's ".psb" files) and the soft
flare sprite they draw with, into this file's folder:

- muzzleFlash.psb: a gun's flash at its muzzle, a hot yellow flare for a twentieth of a second
  (scripts/explosions.cs starts it on the shooter's muzzle);
- impactSparks.psb: the sparks of a bullet that stops against a wall or a unit, thrown up and out;
- bloodSpray.psb: the blood a hit unit sheds, dark red drops thrown out low (the match spawns it
  for each blood drop of a hit and each gib of a death, scaled by the drop);
- flare.png: white, its alpha 1 at the centre falling smoothly to 0 at the rim.

    python3 makeEffects.py

The effects' times are the match's particle time: they stand still while the playback is paused.
Velocities are in the kit's axes (y up), in world units a second.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def flare_png():
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            d = math.hypot((x + 0.5) / SIZE - 0.5, (y + 0.5) / SIZE - 0.5) / 0.5
            a = max(0.0, 1.0 - d)
            a = a * a * (3 - 2 * a)
            row += bytes([255, 255, 255, int(a * 255 + 0.5)])
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def emitter(name, colour, size, life, rate, duration, velocity=(0, 0, 0), most=64):
    return ("emitter {n}\nrate {r:g}\nlife {l:g}\nduration {d:g}\nmaxParticles {m}\nsize {s:g}\n"
            "particleColour {c}\nvelocity {v}\nframe flare.png 0 0 1 1\nend\n").format(
                n=name, r=rate, l=life, d=duration, m=most, s=size, c=" ".join("%g" % c for c in colour),
                v=" ".join("%g" % v for v in velocity))


def spray(prefix, colour, size, life, rate, duration, speed, rise, count):
    """Emitters thrown out evenly round the point, each a little up."""
    out = []
    for i in range(count):
        a = 2 * math.pi * i / count
        out.append(emitter("%s%d" % (prefix, i), colour, size, life, rate, duration,
                           (round(speed * math.cos(a), 3), rise, round(speed * math.sin(a), 3)), 16))
    return "".join(out)


EFFECTS = {
    "muzzleFlash": "# A gun's muzzle flash.\npsb 1\ntexture flare.png\n" +
                   emitter("flare", (1, 0.85, 0.4, 1), 1.6, 0.08, 400, 0.05) +
                   emitter("core", (1, 1, 0.9, 1), 0.8, 0.06, 400, 0.04),
    "impactSparks": "# A bullet's sparks where it stops.\npsb 1\ntexture flare.png\n" +
                    emitter("flash", (1, 0.9, 0.6, 1), 0.9, 0.08, 200, 0.04) +
                    spray("spark", (1, 0.75, 0.3, 1), 0.35, 0.25, 80, 0.08, 6, 3, 6),
    # Additive like every particle effect: red alone, so that it reddens the floor it lies on.
    "bloodSpray": "# The blood a hit unit sheds.\npsb 1\ntexture flare.png\n" +
                  emitter("burst", (0.5, 0, 0, 0.6), 0.5, 0.5, 40, 0.3) +
                  spray("drop", (0.6, 0, 0, 0.8), 0.25, 0.5, 30, 0.3, 2, 1, 6),
}


def main():
    with open(os.path.join(HERE, "flare.png"), "wb") as f:
        f.write(flare_png())
    for name, text in EFFECTS.items():
        with open(os.path.join(HERE, name + ".psb"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
