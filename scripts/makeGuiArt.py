#!/usr/bin/env python3
"""Draws the GUI pictures of the game folder: the bitmap arrays of the standard control profiles
(button frames, check box, radio button, scroll bar, window frame), the image a bitmap button shows
when its own files are missing, the toolbox button's pressed and hover frames, and the inspector's
add and remove buttons and the small buttons of its field rows.

    scripts/makeGuiArt.py [GAME_FOLDER]

GAME_FOLDER defaults to the repository's game/. The pictures are plain RGBA PNG files written with
the standard library alone; running the script again gives the same bytes.

A bitmap array is cut from its picture along rows and columns of the separator colour, the colour of
the top-left pixel: a separator row above each row of cells and a separator column after each cell,
each row starting at x = 0 with its tallest cell, cells numbered row by row from left to right.
"""

import os
import struct
import sys
import zlib

SEPARATOR = (255, 0, 255, 255)
CLEAR = (0, 0, 0, 0)


class Picture:
    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = color

    def rect(self, x, y, w, h, color):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.put(i, j, color)

    def outline(self, x, y, w, h, color):
        for i in range(x, x + w):
            self.put(i, y, color)
            self.put(i, y + h - 1, color)
        for j in range(y, y + h):
            self.put(x, j, color)
            self.put(x + w - 1, j, color)

    def paste(self, other, x, y):
        for j in range(other.height):
            for i in range(other.width):
                self.put(x + i, y + j, other.pixels[j][i])

    def save(self, path):
        rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def cell_sheet(rows):
    """The bitmap array of rows of cells (each row a list of Pictures, its first the tallest)."""
    width = max(sum(c.width + 1 for c in row) for row in rows)
    height = 1 + sum(row[0].height + 1 for row in rows)
    sheet = Picture(width, height, SEPARATOR)
    y = 1
    for row in rows:
        x = 0
        for cell in row:
            sheet.paste(cell, x, y)
            x += cell.width + 1
        y += row[0].height + 1
    return sheet


def shade(color, amount):
    """The colour lightened (amount > 0) or darkened (amount < 0) by a share of the way to white or black."""
    r, g, b, a = color
    if amount >= 0:
        return (round(r + (255 - r) * amount), round(g + (255 - g) * amount), round(b + (255 - b) * amount), a)
    return (round(r * (1 + amount)), round(g * (1 + amount)), round(b * (1 + amount)), a)


# The palette: a light grey face with a blue accent, dark outlines.
FACE = (226, 228, 232, 255)
FACE_HOVER = (236, 240, 250, 255)
FACE_DOWN = (196, 202, 214, 255)
FACE_OFF = (208, 208, 208, 255)
EDGE = (92, 98, 110, 255)
EDGE_HOVER = (60, 100, 180, 255)
EDGE_OFF = (150, 150, 150, 255)
MARK = (40, 44, 52, 255)
MARK_OFF = (140, 140, 140, 255)
ACCENT = (58, 96, 170, 255)
ACCENT_DARK = (34, 60, 112, 255)
TITLE_OFF = (128, 134, 146, 255)
TITLE_OFF_DARK = (96, 100, 110, 255)


def frame_pieces(face, edge, light, dark, side=6):
    """Nine pieces (corners, edges, centre in reading order) of a rounded bevelled frame."""
    big = Picture(side * 3, side * 3, face)
    s = big.width
    big.outline(0, 0, s, s, edge)
    for i in range(1, s - 1):
        big.put(i, 1, light)
        big.put(1, i, light)
        big.put(i, s - 2, dark)
        big.put(s - 2, i, dark)
    # Rounded corners: the outermost corner pixel is clear, the one inside it takes the edge colour.
    for cx, cy, dx, dy in ((0, 0, 1, 1), (s - 1, 0, -1, 1), (0, s - 1, 1, -1), (s - 1, s - 1, -1, -1)):
        big.put(cx, cy, CLEAR)
        big.put(cx + dx, cy + dy, edge)
    pieces = []
    for row in range(3):
        for col in range(3):
            piece = Picture(side, side)
            for j in range(side):
                for i in range(side):
                    piece.put(i, j, big.pixels[row * side + j][col * side + i])
            pieces.append(piece)
    return pieces


def button_theme():
    """36 cells: the nine frame pieces of the normal, pressed, hover and inactive buttons."""
    states = [
        (FACE, EDGE, shade(FACE, 0.7), shade(FACE, -0.12)),
        (FACE_DOWN, EDGE, shade(FACE_DOWN, -0.12), shade(FACE_DOWN, 0.3)),
        (FACE_HOVER, EDGE_HOVER, shade(FACE_HOVER, 0.7), shade(FACE_HOVER, -0.1)),
        (FACE_OFF, EDGE_OFF, FACE_OFF, FACE_OFF),
    ]
    rows = []
    for state in states:
        pieces = frame_pieces(*state)
        rows += [pieces[0:3], pieces[3:6], pieces[6:9]]
    return cell_sheet(rows)


def check_mark(cell, color):
    for i, j in ((3, 7), (4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5), (12, 4)):
        cell.put(i, j, color)
        cell.put(i, j + 1, color)


def six_boxes(draw):
    """Six 16 x 16 boxes, each drawn by draw(cell, face, edge, mark, on): off, on, off pressed, on
    pressed, off inactive, on inactive (the check box's and radio button's order)."""
    cells = []
    for face, edge, mark in ((FACE, EDGE, MARK), (FACE_DOWN, EDGE, MARK), (FACE_OFF, EDGE_OFF, MARK_OFF)):
        for on in (False, True):
            cell = Picture(16, 16)
            draw(cell, face, edge, mark, on)
            cells.append(cell)
    return cell_sheet([cells])


def check_boxes():
    def draw(cell, face, edge, mark, on):
        cell.rect(1, 1, 14, 14, shade(face, 0.6))
        cell.outline(1, 1, 14, 14, edge)
        if on:
            check_mark(cell, mark)

    return six_boxes(draw)


def disc(cell, cx, cy, radius, color):
    for j in range(cell.height):
        for i in range(cell.width):
            if (i + 0.5 - cx) ** 2 + (j + 0.5 - cy) ** 2 <= radius * radius:
                cell.put(i, j, color)


def radio_buttons():
    def draw(cell, face, edge, mark, on):
        disc(cell, 8, 8, 7, edge)
        disc(cell, 8, 8, 6, shade(face, 0.6))
        if on:
            disc(cell, 8, 8, 3, mark)

    return six_boxes(draw)


def arrow(cell, direction, color):
    """A small filled triangle pointing up, down, left or right in the middle of a 16 x 16 cell."""
    for k in range(4):
        for t in range(7 - k, 9 + k):
            if direction == "up":
                cell.put(t, 6 + k, color)
            elif direction == "down":
                cell.put(t, 9 - k, color)
            elif direction == "left":
                cell.put(6 + k, t, color)
            else:
                cell.put(9 - k, t, color)


def scroll_bar():
    """39 cells in 13 rows of normal, pressed and disabled images (the scroll control's order)."""
    looks = ((FACE, EDGE, MARK), (FACE_DOWN, EDGE, MARK), (FACE_OFF, EDGE_OFF, MARK_OFF))
    track_looks = ((214, 216, 222, 255), (190, 194, 204, 255), (220, 220, 220, 255))

    def button(direction, look):
        face, edge, mark = look
        cell = Picture(16, 16, face)
        cell.outline(0, 0, 16, 16, edge)
        arrow(cell, direction, mark)
        return cell

    def thumb(w, h, look, part, vertical):
        face, edge, _ = look
        cell = Picture(w, h, shade(face, 0.3) if face != FACE_OFF else face)
        # Every piece carries the thumb's long sides; the caps close it at their outer end.
        if vertical:
            for j in range(h):
                cell.put(1, j, edge)
                cell.put(w - 2, j, edge)
            cell.rect(0, 0, 1, h, CLEAR)
            cell.rect(w - 1, 0, 1, h, CLEAR)
            if part == "first":
                cell.rect(0, 0, w, 1, CLEAR)
                cell.rect(1, 1, w - 2, 1, edge)
            elif part == "last":
                cell.rect(0, h - 1, w, 1, CLEAR)
                cell.rect(1, h - 2, w - 2, 1, edge)
        else:
            for i in range(w):
                cell.put(i, 1, edge)
                cell.put(i, h - 2, edge)
            cell.rect(0, 0, w, 1, CLEAR)
            cell.rect(0, h - 1, w, 1, CLEAR)
            if part == "first":
                cell.rect(0, 0, 1, h, CLEAR)
                cell.rect(1, 1, 1, h - 2, edge)
            elif part == "last":
                cell.rect(w - 1, 0, 1, h, CLEAR)
                cell.rect(w - 2, 1, 1, h - 2, edge)
        return cell

    def track(look_index):
        return Picture(16, 16, track_looks[look_index])

    def corner(look_index):
        return Picture(16, 16, track_looks[look_index])

    rows = [
        [button("up", look) for look in looks],
        [button("down", look) for look in looks],
        [thumb(16, 6, look, "first", True) for look in looks],
        [thumb(16, 8, look, "middle", True) for look in looks],
        [thumb(16, 6, look, "last", True) for look in looks],
        [track(i) for i in range(3)],
        [button("left", look) for look in looks],
        [button("right", look) for look in looks],
        [thumb(6, 16, look, "first", False) for look in looks],
        [thumb(8, 16, look, "middle", False) for look in looks],
        [thumb(6, 16, look, "last", False) for look in looks],
        [track(i) for i in range(3)],
        [corner(i) for i in range(3)],
    ]
    return cell_sheet(rows)


def title_button(kind, state):
    """A 16 x 16 title-bar button: close, maximize, restore or minimize; normal, hovered or pressed."""
    face = {0: (236, 238, 242, 255), 1: (255, 255, 255, 255), 2: (200, 206, 218, 255)}[state]
    if kind == "close" and state > 0:
        face = (232, 96, 84, 255) if state == 1 else (190, 64, 56, 255)
    cell = Picture(16, 16, face)
    cell.outline(0, 0, 16, 16, ACCENT_DARK)
    mark = (255, 255, 255, 255) if kind == "close" and state > 0 else MARK
    if kind == "close":
        for k in range(4, 12):
            cell.put(k, k, mark)
            cell.put(k, 15 - k, mark)
            cell.put(k + 1, k, mark)
            cell.put(k + 1, 15 - k, mark)
    elif kind == "maximize":
        cell.outline(4, 4, 8, 8, mark)
        cell.rect(4, 5, 8, 1, mark)
    elif kind == "restore":
        cell.outline(6, 3, 7, 6, mark)
        cell.rect(3, 7, 7, 6, face)
        cell.outline(3, 7, 7, 6, mark)
    else:
        cell.rect(4, 10, 8, 2, mark)
    return cell


def window_frame():
    """23 cells: the title buttons, the focused and unfocused top pieces, the sides and the bottom."""
    buttons = [title_button(kind, state) for kind in ("close", "maximize", "restore", "minimize")
               for state in range(3)]

    def top(width, color, dark, position):
        cell = Picture(width, 20, color)
        cell.rect(0, 0, width, 1, dark)
        cell.rect(0, 19, width, 1, dark)
        cell.rect(0, 1, width, 1, shade(color, 0.35))
        if position == "left":
            cell.rect(0, 0, 1, 20, dark)
            cell.put(0, 0, CLEAR)
        elif position == "right":
            cell.rect(width - 1, 0, 1, 20, dark)
            cell.put(width - 1, 0, CLEAR)
        return cell

    tops = []
    for color, dark in ((ACCENT, ACCENT_DARK), (TITLE_OFF, TITLE_OFF_DARK)):
        tops += [top(4, color, dark, "left"), top(4, color, dark, "right"), top(4, color, dark, "middle")]

    def side(position):
        cell = Picture(4, 4, FACE)
        if position in ("left", "bottomLeft"):
            cell.rect(0, 0, 1, 4, EDGE)
        if position in ("right", "bottomRight"):
            cell.rect(3, 0, 1, 4, EDGE)
        if position.startswith("bottom"):
            cell.rect(0, 3, 4, 1, EDGE)
        if position == "bottomLeft":
            cell.put(0, 3, CLEAR)
        if position == "bottomRight":
            cell.put(3, 3, CLEAR)
        return cell

    sides = [side("left"), side("right"), side("bottomLeft"), side("bottom"), side("bottomRight")]
    return cell_sheet([buttons, tops, sides])


def unavailable():
    """64 x 64: a grey tile crossed out, shown by bitmap buttons whose images are missing."""
    cell = Picture(64, 64, (120, 120, 128, 255))
    cell.outline(0, 0, 64, 64, (60, 60, 64, 255))
    for k in range(8, 56):
        for t in range(-1, 2):
            cell.put(k + t, k, (236, 120, 40, 255))
            cell.put(k + t, 63 - k, (236, 120, 40, 255))
    return cell


def tool_frame(lowered):
    """48 x 48: the bevel a toolbox button shows pressed (lowered) or under the mouse (raised)."""
    face = (200, 206, 218, 255) if lowered else (238, 241, 247, 255)
    light, dark = (255, 255, 255, 255), (110, 116, 128, 255)
    if lowered:
        light, dark = dark, light
    cell = Picture(48, 48, face)
    cell.rect(0, 0, 48, 2, light)
    cell.rect(0, 0, 2, 48, light)
    cell.rect(0, 46, 48, 2, dark)
    cell.rect(46, 0, 2, 48, dark)
    return cell


def field_icon(adds):
    """16 x 16: the inspector's buttons that add a dynamic field (a green plus) and remove one (a red
    cross) on a light face."""
    cell = Picture(16, 16, (238, 241, 247, 255))
    cell.outline(0, 0, 16, 16, (110, 116, 128, 255))
    if adds:
        cell.rect(7, 3, 2, 10, (40, 150, 60, 255))
        cell.rect(3, 7, 10, 2, (40, 150, 60, 255))
    else:
        for k in range(4, 12):
            cell.rect(k, k, 2, 1, (200, 50, 40, 255))
            cell.rect(k, 15 - k, 2, 1, (200, 50, 40, 255))
    return cell


def small_button(mark):
    """16 x 16: the buttons of the inspector's field rows: the drop-down arrow of a popup ("arrow"),
    and the buttons that open another editor on the field's value: the shape editor ("shape"), the
    material editor ("material"), the layers ("layers") and the texture coordinates ("uv")."""
    ink = (50, 56, 70, 255)
    cell = Picture(16, 16, (238, 241, 247, 255))
    cell.outline(0, 0, 16, 16, (110, 116, 128, 255))
    if mark == "arrow":
        for k in range(4):
            cell.rect(4 + k, 6 + k, 8 - 2 * k, 1, ink)
    elif mark == "shape":
        cell.outline(4, 4, 8, 8, ink)
        cell.rect(6, 2, 1, 2, ink)
        cell.rect(9, 2, 1, 2, ink)
    elif mark == "material":
        cell.rect(4, 4, 4, 4, (200, 60, 50, 255))
        cell.rect(8, 4, 4, 4, (60, 160, 70, 255))
        cell.rect(4, 8, 4, 4, (60, 90, 200, 255))
        cell.rect(8, 8, 4, 4, (230, 200, 60, 255))
    elif mark == "layers":
        for y in (4, 7, 10):
            cell.rect(3, y, 10, 2, ink)
    else:
        cell.outline(3, 3, 10, 10, ink)
        cell.rect(3, 8, 10, 1, ink)
        cell.rect(8, 3, 1, 10, ink)
    return cell


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "game")
    images = os.path.join(root, "core", "art", "gui", "images")
    outputs = {
        os.path.join(images, "buttonFrame.png"): button_theme(),
        os.path.join(images, "checkBox.png"): check_boxes(),
        os.path.join(images, "radioButton.png"): radio_buttons(),
        os.path.join(images, "scrollBar.png"): scroll_bar(),
        os.path.join(images, "window.png"): window_frame(),
        os.path.join(root, "core", "art", "unavailable.png"): unavailable(),
        os.path.join(root, "sceneeditor", "client", "images", "buttondown.png"): tool_frame(True),
        os.path.join(root, "sceneeditor", "client", "images", "buttonup.png"): tool_frame(False),
        os.path.join(root, "tools", "gui", "images", "iconAdd.png"): field_icon(True),
        os.path.join(root, "tools", "gui", "images", "iconDelete.png"): field_icon(False),
        os.path.join(images, "arrowBtn.png"): small_button("arrow"),
        os.path.join(root, "tools", "worldEditor", "images", "toolbar", "shape-editor.png"): small_button("shape"),
        os.path.join(root, "tools", "materialEditor", "gui", "change-material-btn.png"): small_button("material"),
        os.path.join(root, "tools", "gui", "images", "layers-btn.png"): small_button("layers"),
        os.path.join(root, "tools", "gui", "images", "uv-editor-btn.png"): small_button("uv"),
    }
    for path, picture in outputs.items():
        os.makedirs(os.path.dirname(os.path.normpath(path)), exist_ok=True)
        picture.save(os.path.normpath(path))


if __name__ == "__main__":
    main()
