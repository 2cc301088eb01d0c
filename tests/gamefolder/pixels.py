#!/usr/bin/env python3
"""Checks pixels of the screen walk's screenshots against a table of expectations.

    pixels.py FOLDER TABLE

Each line of TABLE (after '#' comments): SHOT KIND X1 Y1 [X2 Y2] R G B [TOLERANCE]
  at    the pixel (X1, Y1) has the colour (within TOLERANCE a channel, 8 by default)
  has   some pixel of the rectangle (X1, Y1)-(X2, Y2) has the colour
  lacks no pixel of the rectangle has the colour
Or SHOT KIND OTHER X1 Y1 X2 Y2 [TOLERANCE], comparing the rectangle with the same one of the shot
OTHER:
  same    every pixel is within TOLERANCE a channel (8 by default) of OTHER's
  differs some pixel is farther than that from OTHER's
Prints each failed line and exits 1 when one failed."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG')
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (0, 2, 4, 6) or interlace:
        raise ValueError(path + ': only 8-bit grey, RGB or RGBA without interlacing')
    step = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(b''.join(chunks))
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, step, rows


def main():
    folder, table = sys.argv[1], sys.argv[2]
    images, failed = {}, 0
    def load(shot):
        if shot not in images:
            images[shot] = read_png('%s/%s.png' % (folder, shot))
        return images[shot]

    for number, text in enumerate(open(table), 1):
        text = text.split('#')[0].split()
        if not text:
            continue
        shot, kind = text[0], text[1]
        width, height, step, rows = load(shot)

        def colour(x, y, rows=rows, step=step):
            # A grey image's pixels read as grey RGB.
            if step < 3:
                return (rows[y][x * step],) * 3
            return tuple(rows[y][x * step:x * step + 3])

        if kind in ('same', 'differs'):
            other = load(text[2])
            numbers = [int(v) for v in text[3:]]
            x1, y1, x2, y2 = numbers[:4]
            tolerance = numbers[4] if len(numbers) > 4 else 8
            points = [(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                      if 0 <= x < min(width, other[0]) and 0 <= y < min(height, other[1])]
            apart = [(x, y) for x, y in points
                     if any(abs(a - b) > tolerance
                            for a, b in zip(colour(x, y), colour(x, y, other[3], other[2])))]
            good = bool(points) and (not apart if kind == 'same' else bool(apart))
            if not good:
                failed += 1
                seen = '%s against %s at %s' % (colour(*apart[0]), colour(*apart[0], other[3], other[2]),
                                                apart[0]) if apart else 'no pixel apart'
                print('%s:%d: %s: %s (%s)' % (table, number, shot, ' '.join(text[1:]), seen))
            continue
        numbers = [int(v) for v in text[2:]]

        if kind == 'at':
            x1, y1, x2, y2 = numbers[0], numbers[1], numbers[0], numbers[1]
            want = numbers[2:5]
            tolerance = numbers[5] if len(numbers) > 5 else 8
        else:
            x1, y1, x2, y2 = numbers[:4]
            want = numbers[4:7]
            tolerance = numbers[7] if len(numbers) > 7 else 8
        found = [colour(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                 if 0 <= x < width and 0 <= y < height]
        near = [c for c in found if all(abs(a - b) <= tolerance for a, b in zip(c, want))]
        good = bool(near) if kind in ('at', 'has') else not near
        if not good:
            failed += 1
            seen = found[0] if found else 'nothing'
            print('%s:%d: %s: %s (saw %s first)' % (table, number, shot, ' '.join(text[1:]), seen))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
