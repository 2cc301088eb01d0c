#!/usr/bin/env python3
"""Writes the planning screen's small GUI images, flat colours only:

orderIcons.png  the order icon atlas, with orderIcons.tai naming its cells: 32 x 32 pictures, white
                on clear, that the plan's colour tints: an outlined square ("order"), a filled one
                ("orderSolid"), and one per kind of order (ORDER_GLYPHS: a wait's clock, a duck's and
                a stand's arrow down and up, a target's cross-hairs, an ignore's struck-out ring, a
                look's eye wedge, an item's box and an exit's arrow out of a door). Every picture
                but the outlined square covers its centre, where a test looks for it.
timeBox.png     the time bar's box: a dark rim, a light inner rim and a pale face.
minimapFrame.png the minimap's frame round the planning camera's view: a bitmap array of eight
                4 x 4 amber pieces (corners and edges, three rows of three without the centre),
                each bordered by the magenta that separates the pieces of an array.
tawLink.png     the picture of a team signal numbered above 9: two white rings linked side by
                side on clear, 32 x 32.
../../core/art/VL2_Minimap/VL2_Minimap_Unit*.png
                the minimap's unit dots, 10 x 10 discs with a dark rim: the player's side
                ("Green") in its blue and the others ("Red") in their orange, the colours the
                views draw the teams in (data/display/teams.cs), and a side unit ("NoTint") grey."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(name, width, height, colour_at):
    """Writes the image whose pixel (x, y) is colour_at(x, y), an (r, g, b, a) tuple."""
    raw = b"".join(b"\x00" + bytes(channel for x in range(width) for channel in colour_at(x, y))
                   for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
           chunk(b"IEND", b""))
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


def _ring(u, v, inner, outer):
    d = ((u - 15.5) ** 2 + (v - 15.5) ** 2) ** 0.5
    return inner <= d <= outer


def _frame(u, v):
    return (2 <= u < 30 and 2 <= v < 30) and not (6 <= u < 26 and 6 <= v < 26)


def _glyph_order(u, v):
    return _frame(u, v)


def _glyph_solid(u, v):
    return 2 <= u < 30 and 2 <= v < 30


def _glyph_wait(u, v):
    # A clock: its rim and two hands meeting at the centre, to twelve and to three.
    hand = (14 <= u < 18 and 6 <= v < 18) or (14 <= v < 18 and 14 <= u < 24)
    return _ring(u, v, 11, 14.5) or hand


def _glyph_duck(u, v):
    # An arrow pointing down: a shaft and a head.
    return (13 <= u < 19 and 3 <= v < 17) or (16 <= v < 29 and abs(u - 15.5) <= (29 - v))


def _glyph_stand(u, v):
    return _glyph_duck(u, 31 - v)


def _glyph_target(u, v):
    # Cross-hairs: a ring, its four ticks and a centre dot.
    ticks = (14 <= u < 18 and (v < 9 or v >= 23)) or (14 <= v < 18 and (u < 9 or u >= 23))
    return _ring(u, v, 8, 11) or ticks or _ring(u, v, 0, 3)


def _glyph_ignore(u, v):
    # A ring struck through from corner to corner.
    return _ring(u, v, 10, 14) or (abs(u - v) <= 2.5 and 4 <= u < 28)


def _glyph_look(u, v):
    # An eye: a lens-shaped outline with its pupil.
    half = 11.0 * (1 - ((u - 15.5) / 14.0) ** 2) if abs(u - 15.5) < 14 else -1
    dv = abs(v - 15.5)
    return (half - 3 <= dv <= half and half > 0) or _ring(u, v, 0, 5)


def _glyph_item(u, v):
    # A box with its lid.
    return (5 <= u < 27 and 10 <= v < 28) or (3 <= u < 29 and 5 <= v < 9)


def _glyph_exit(u, v):
    # A door's frame on the left, an arrow out to the right.
    door = (3 <= u < 7 and 3 <= v < 29) or (3 <= u < 14 and (3 <= v < 7 or 25 <= v < 29))
    arrow = (10 <= u < 22 and 13 <= v < 19) or (20 <= u < 30 and abs(v - 15.5) <= (30 - u) * 0.8)
    return door or arrow


# The atlas cells, left to right, each with the picture it shows.
ORDER_GLYPHS = [
    ("order", _glyph_order),
    ("orderSolid", _glyph_solid),
    ("orderWait", _glyph_wait),
    ("orderDuck", _glyph_duck),
    ("orderStand", _glyph_stand),
    ("orderTarget", _glyph_target),
    ("orderIgnore", _glyph_ignore),
    ("orderLook", _glyph_look),
    ("orderItem", _glyph_item),
    ("orderExit", _glyph_exit),
]


def order_icons():
    clear, white = (0, 0, 0, 0), (255, 255, 255, 255)

    def colour_at(x, y):
        cell, u = divmod(x, 32)
        return white if ORDER_GLYPHS[cell][1](u + 0.5, y + 0.5) else clear

    # A power of two wide, the cells on the left: the atlas's cell rectangles are fractions of the
    # picture, which the graphics card would otherwise stretch to one.
    width = 32
    while width < 32 * len(ORDER_GLYPHS):
        width *= 2

    def padded(x, y):
        return colour_at(x, y) if x < 32 * len(ORDER_GLYPHS) else clear

    write_png("orderIcons.png", width, 32, padded)
    with open(os.path.join(HERE, "orderIcons.tai"), "w") as out:
        out.write("!%d\t32\n" % width)
        for cell, (name, _) in enumerate(ORDER_GLYPHS):
            out.write("%s\t\t,\t0,\t2D,\t%d,\t0,\t0,\t32,\t32\n" % (name, 32 * cell))


def time_box():
    dark, light, face = (60, 60, 60, 255), (200, 200, 200, 255), (210, 210, 210, 255)

    def colour_at(x, y):
        # The inner rim runs along the top and both sides, not the bottom.
        if min(x, y, 11 - x, 15 - y) == 0:
            return dark
        return light if x in (1, 10) or y == 1 else face

    write_png("timeBox.png", 12, 16, colour_at)


def minimap_frame():
    separator, amber = (255, 0, 255, 255), (255, 200, 0, 255)

    def colour_at(x, y):
        piece_row, v = divmod(y, 5)
        piece_column, u = divmod(x, 5)
        # The middle row has its two side pieces (left and right) in its first two cells.
        present = piece_row != 1 or piece_column < 2
        return amber if v > 0 and u < 4 and present else separator

    write_png("minimapFrame.png", 14, 15, colour_at)


def taw_link():
    clear, white = (0, 0, 0, 0), (255, 255, 255, 255)

    def colour_at(x, y):
        # Two rings of radius 9 (3 thick) whose centres lie 12 apart on the middle row.
        for cx in (10, 22):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - 16) ** 2) ** 0.5
            if 6 <= d <= 9:
                return white
        return clear

    write_png("tawLink.png", 32, 32, colour_at)


def minimap_units():
    rim, clear = (20, 20, 30, 255), (0, 0, 0, 0)
    # The teams' colours of data/display/teams.cs (BlueTeamDef, OrangeTeamDef) in 0-255.
    for name, face in (("Green", (38, 102, 255, 255)), ("Red", (255, 128, 13, 255)), ("NoTint", (200, 200, 200, 255))):

        def colour_at(x, y, face=face):
            d = ((x + 0.5 - 5) ** 2 + (y + 0.5 - 5) ** 2) ** 0.5
            return face if d <= 3.6 else rim if d <= 5 else clear

        write_png(os.path.join("..", "..", "core", "art", "VL2_Minimap", "VL2_Minimap_Unit%s.png" % name), 10, 10,
                  colour_at)


if __name__ == "__main__":
    order_icons()
    time_box()
    minimap_frame()
    taw_link()
    minimap_units()
