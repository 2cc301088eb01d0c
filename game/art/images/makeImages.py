#!/usr/bin/env python3
"""Writes the planning screen's small GUI images, flat colours only:

orderIcons.png  the order icon atlas (orderIcons.tai names its cells): a 32 x 32 outlined square
                ("order") and a filled one ("orderSolid"), white on clear; the plan's colour tints
                them.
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


def order_icons():
    clear, white = (0, 0, 0, 0), (255, 255, 255, 255)

    def colour_at(x, y):
        cell, u = divmod(x, 32)
        inside = 2 <= u < 30 and 2 <= y < 30
        hollow = 6 <= u < 26 and 6 <= y < 26
        return white if inside and (cell == 1 or not hollow) else clear

    write_png("orderIcons.png", 64, 32, colour_at)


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
