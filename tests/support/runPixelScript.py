#!/usr/bin/env python3
"""Runs a display script test in vl2 on real OpenGL and checks the pixels it names.

    runPixelScript.py VL2 SCRIPT STEM

The script runs as if it lay in the game folder of VL2 (a scratch folder holding links to that
folder's entries and copies of the files beside the script), so that the shaders, core scripts and
game data open by their usual relative names. SDL's offscreen driver is used unless SDL_VIDEODRIVER
is set. The script prints, through echo, lines the runner checks once vl2 has exited 0:

    PIXEL <png> <x> <y> <r> <g> <b> <tolerance> <what>   the pixel of the image is that colour
    NOTPIXEL <png> <x> <y> <r> <g> <b> <tolerance> <what> the pixel is not that colour
    SAMEPIXEL <png> <x> <y> <source> <sx> <sy> <tolerance> <what>
        the pixel equals, channel by channel, ImageMagick's reading of the source image at (sx, sy)

Its whole output must also equal STEM.out, compared as the other script tests compare theirs
(scriptOutput.sh: STEM.vary for the lines that differ between machines, such as the GL renderer's
name; "{run}" stands for the scratch folder; VL2_UPDATE_SCRIPT_OUTPUT=1 writes STEM.out anew).

A script run under X (SDL_VIDEODRIVER=x11, as under xvfb-run) may also print

    INPUT click <x> <y>      xdotool clicks the left button at that point of vl2's window

which the runner acts on while vl2 runs; the script then waits for what the click does.

Image names are relative to the scratch folder. With VL2_SHOW_OUTPUT set the whole output is shown. Any console line holding "error" in any case (a
script error, a shader that does not compile) fails the test, as does a missing image.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA images without interlacing are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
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
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def magick_pixel(path, x, y):
    """ImageMagick's reading of one pixel as 8-bit (r, g, b)."""
    out = subprocess.run(["convert", path, "-alpha", "off", "-colorspace", "sRGB", "-depth", "8",
                          "-crop", "1x1+%d+%d" % (x, y), "+repage", "-type", "TrueColor",
                          "rgb:-"], check=True, capture_output=True).stdout
    return tuple(out[:3])


NOTIFIER_REFUSAL = "[Win32FileSystemChangeNotifier::internalAddNotification] : failed on ["


def click(pid, x, y):
    """Clicks the left button at (x, y) of the first visible window of the process."""
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                            capture_output=True, text=True).stdout.split()
    if window:
        subprocess.run(["xdotool", "mousemove", "--window", window[0], str(x), str(y), "sleep", "0.1",
                        "mousedown", "1", "sleep", "0.1", "mouseup", "1"], check=False)


def run_with_input(vl2, script, scratch, env):
    """Runs vl2 on the script to its end, acting on its INPUT lines; the result as subprocess.run
    gives it."""
    process = subprocess.Popen([vl2, script], cwd=scratch, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, errors="replace")
    streams = {"stdout": [], "stderr": []}

    def follow(name, stream):
        for line in stream:
            streams[name].append(line)
            words = line.split()
            if len(words) == 4 and words[:2] == ["INPUT", "click"]:
                click(process.pid, int(words[2]), int(words[3]))

    readers = [threading.Thread(target=follow, args=(name, getattr(process, name))) for name in streams]
    for reader in readers:
        reader.start()
    for reader in readers:
        reader.join()
    process.wait()
    return subprocess.CompletedProcess(process.args, process.returncode, "".join(streams["stdout"]),
                                       "".join(streams["stderr"]))


def main():
    vl2, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    stem = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else os.path.splitext(script)[0]
    game = os.path.dirname(vl2)
    # The scratch folder lies in a folder of its own, named as the script's, beside a link to the
    # script tests' shared scripts (support/): a script execs them by the name it has in the tree.
    base = tempfile.mkdtemp(prefix="vl2display")
    scratch = os.path.join(base, os.path.basename(os.path.dirname(script)))
    os.makedirs(scratch)
    shared = os.path.join(os.path.dirname(os.path.dirname(script)), "support")
    if os.path.isdir(shared):
        os.symlink(shared, os.path.join(base, "support"))
    temp = os.path.join(scratch, "tmp")
    try:
        for entry in os.listdir(game):
            if entry not in ("main.cs", "vl2") and not entry.endswith(".dso"):
                os.symlink(os.path.join(game, entry), os.path.join(scratch, entry))
        source = os.path.dirname(script)
        for entry in os.listdir(source):
            path = os.path.join(source, entry)
            if os.path.isfile(path) and not os.path.exists(os.path.join(scratch, entry)):
                shutil.copy(path, scratch)
        os.makedirs(temp)
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env["TMPDIR"] = temp
        copied = os.path.join(scratch, os.path.basename(script))
        run = run_with_input(vl2, copied, scratch, env)
        output = run.stderr + run.stdout
        lines = output.splitlines()
        if os.environ.get("VL2_SHOW_OUTPUT"):
            sys.stderr.write("\n".join(lines) + "\n")
        failures = []
        if run.returncode != 0:
            failures.append("vl2 exited with status %d" % run.returncode)
        images = {}
        checks = 0
        for line in lines:
            words = line.split()
            if "error" in line.lower() and not (words and words[0] in ("PIXEL", "NOTPIXEL", "SAMEPIXEL")):
                failures.append("console error: " + line)
            if not words or words[0] not in ("PIXEL", "NOTPIXEL", "SAMEPIXEL"):
                continue
            checks += 1
            name, x, y = words[1], int(words[2]), int(words[3])
            if name not in images:
                path = os.path.join(scratch, name)
                images[name] = read_png(path) if os.path.exists(path) else None
            if images[name] is None:
                failures.append("no image %s for: %s" % (name, line))
                continue
            width, height, rows = images[name]
            if not (0 <= x < width and 0 <= y < height):
                failures.append("outside the %dx%d image: %s" % (width, height, line))
                continue
            got = rows[y][x]
            if words[0] == "SAMEPIXEL":
                want = magick_pixel(os.path.join(scratch, words[4]), int(words[5]), int(words[6]))
                tolerance, what = int(words[7]), " ".join(words[8:])
            else:
                want = tuple(int(v) for v in words[4:7])
                tolerance, what = int(words[7]), " ".join(words[8:])
            close = all(abs(a - b) <= tolerance for a, b in zip(got, want))
            if close != (words[0] != "NOTPIXEL"):
                failures.append("%s at (%d, %d) of %s: got %s, %s %s" %
                                (what, x, y, name, got, "not" if words[0] == "NOTPIXEL" else "want", want))
        if checks == 0:
            failures.append("the script named no pixel to check")
        # The whole output, compared by the script tests' shared comparison. The file-change
        # notifier's refusals are left out: they name the folders of the scratch folder's links that
        # the resources loaded so far live in, and which of those have loaded when the screenshot is
        # taken depends on the machine's load.
        with open(os.path.join(temp, "output"), "w") as f:
            f.writelines(line + "\n" for line in lines if not line.startswith(NOTIFIER_REFUSAL))
        compare = subprocess.run(
            ["bash", "-c", 'source "$1"; compareOutput runPixelScript "$2" "$3.out" "$3.vary" "$4" "$5"', "-",
             os.path.join(os.path.dirname(os.path.abspath(__file__)), "scriptOutput.sh"),
             os.path.join(temp, "output"), stem, scratch, copied],
            env=env, capture_output=True, text=True, errors="replace")
        if compare.returncode != 0:
            failures.append("the output differs from %s.out:\n%s" % (stem, compare.stderr[-6000:]))
        if failures:
            sys.stderr.write("\n".join(lines[-40:]) + "\n")
            for failure in failures:
                sys.stderr.write("runPixelScript: " + failure + "\n")
            keep = os.path.join(os.getcwd(), os.path.splitext(os.path.basename(script))[0] + ".images")
            shutil.rmtree(keep, ignore_errors=True)
            os.makedirs(keep)
            for name in images:
                if os.path.exists(os.path.join(scratch, name)):
                    shutil.copy(os.path.join(scratch, name), keep)
            sys.stderr.write("runPixelScript: the images are kept in %s\n" % keep)
            return 1
        print("runPixelScript: %d pixels as expected" % checks)
        return 0
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
