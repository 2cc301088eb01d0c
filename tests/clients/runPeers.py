#!/usr/bin/env python3
"""Runs vl2 processes of one client test and checks what they print and draw.

   runPeers.py VL2 [--run-folder] --peer SCRIPT OUT [ARG...] [--peer SCRIPT OUT [ARG...]]...

With --run-folder each script runs from a run folder of its own: a copy of vl2 beside links to the
built libraries and the game folder's core content, shaders and fonts, with the files of the
script's folder copied in; the game volume, and so every relative name, is that folder.

An ARG "{port}" stands for one free UDP port, the same in every peer. Each peer is a vl2 process
running SCRIPT with the ARGs, all started together (the first one is the server: it is given a
moment's head start by waiting for its "LISTENING" line). Every peer must exit 0 by itself within
the time limit, LIMIT_SECONDS for the whole run (below CTest's TIMEOUT, so a run that never ends is
stopped here and its logs shown). The peers' scripts wait for the events they need without limits
of their own, so a loaded machine only makes a run longer; once a peer fails the others are
stopped, their wait being moot.

A peer's whole output (its standard error, where every console line goes, then its standard
output) must equal OUT line for line, compared as the script tests compare theirs
(tests/support/scriptOutput.sh): OUT's stem with ".vary" holds glob patterns of the lines that
differ from run to run, "{run}" stands for the folder of vl2, "{script}" for the script's path and
"{temp}" for the peer's temporary folder; VL2_UPDATE_SCRIPT_OUTPUT=1 writes OUT anew. A line that
holds "error" in any case fails the run unless OUT holds that very line. OUT "-" checks nothing but
the error lines.

A peer may print "PIXEL <png> <x> <y> <r> <g> <b> <tolerance> <what>": the PNG file it wrote
must hold that colour at that point (each channel within the tolerance); "PIXELNOT ..." the same
with a colour the point must not have (some channel further than the tolerance).
"""
import fnmatch
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

LIMIT_SECONDS = 100


def read_png(path):
    """Width, height, channels and rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or colour not in (2, 6):
                raise ValueError(path + ": only 8-bit RGB or RGBA")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def make_run_folder(vl2, script, run):
    """A run folder for the script: vl2, links to what it reads of the built run folder, the files
    of the script's folder. Returns the paths of vl2 and of the script copies. The run folder lies
    two levels below a link to the script tests' folder, as the fixtures lie below it in the tree,
    so that the scripts' "../../scripts/support/" reaches the shared test helpers either way."""
    built = os.path.dirname(os.path.abspath(vl2))
    tests = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(script))))
    top = os.path.dirname(os.path.dirname(run))
    if not os.path.exists(os.path.join(top, "scripts")):
        os.symlink(os.path.join(tests, "scripts"), os.path.join(top, "scripts"))
    shutil.copytree(os.path.dirname(script), run)
    shutil.copy2(vl2, os.path.join(run, "vl2"))
    for name in ("lib", "core", "shaders", "fonts", "art"):
        if os.path.exists(os.path.join(built, name)) and not os.path.exists(os.path.join(run, name)):
            os.symlink(os.path.join(built, name), os.path.join(run, name))
    return os.path.join(run, "vl2"), os.path.join(run, os.path.basename(script))


def check_pixels(output, folder, failures):
    images = {}
    for line in output.splitlines():
        words = line.split()
        if not words or words[0] not in ("PIXEL", "PIXELNOT"):
            continue
        path, x, y, r, g, b, tolerance = os.path.join(folder, words[1]), *map(int, words[2:8])
        what = " ".join(words[8:])
        if path not in images:
            images[path] = read_png(path)
        width, height, channels, rows = images[path]
        if not (0 <= x < width and 0 <= y < height):
            failures.append("%s: %d %d lies outside the %dx%d picture" % (what, x, y, width, height))
            continue
        got = tuple(rows[y][x * channels:x * channels + 3])
        near = all(abs(got[i] - (r, g, b)[i]) <= tolerance for i in range(3))
        if near != (words[0] == "PIXEL"):
            failures.append("%s: pixel %d %d of %s is %s, %s %s" % (
                what, x, y, path, got, "wanted" if words[0] == "PIXEL" else "must not be", (r, g, b)))


# Lines that depend on the machine, not on the run: whether it routes IPv6 multicast.
MACHINE_LINES = ("Unable to multicast UDP - error ",)
SCRIPT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "scriptOutput.sh")


def compare_output(output_file, out_file, run, script, temp, failures, name):
    """The script tests' comparison of the whole output, and the error lines OUT does not hold."""
    expected, patterns = [], []
    stem = out_file[:-len(".out")] if out_file.endswith(".out") else out_file
    if out_file != "-" and os.path.exists(out_file):
        with open(out_file) as f:
            expected = [line.rstrip("\n").replace("{run}", run).replace("{script}", script) for line in f]
    if out_file != "-" and os.path.exists(stem + ".vary"):
        with open(stem + ".vary") as f:
            patterns = [line.rstrip("\n") for line in f if line.strip()]
    with open(output_file, errors="replace") as f:
        lines = [line for line in f.read().splitlines() if not line.startswith(MACHINE_LINES)]
    compared = output_file + ".compared"
    with open(compared, "w") as f:
        f.writelines(line + "\n" for line in lines)
    for line in lines:
        if "error" not in line.lower():
            continue
        line = re.sub(re.escape(temp) + "/korvex-[A-Za-z0-9]{6}", "{temp}", line)
        shown = next((p for p in patterns if fnmatch.fnmatchcase(line, p)), line)
        if shown not in expected:
            failures.append("%s printed an error line: %s" % (name, line))
    if out_file == "-":
        return
    compare = subprocess.run(
        ["bash", "-c", 'source "$1"; compareOutput runPeers "$2" "$3" "$4" "$5" "$6"', "-", SCRIPT_OUTPUT,
         compared, out_file, stem + ".vary", run, script],
        env=dict(os.environ, TMPDIR=temp), capture_output=True, text=True, errors="replace")
    if compare.returncode != 0:
        failures.append("%s's output differs from %s:\n%s" % (name, out_file, compare.stderr[-6000:]))


def main():
    vl2, rest = sys.argv[1], sys.argv[2:]
    own_folder = bool(rest) and rest[0] == "--run-folder"
    if own_folder:
        rest = rest[1:]
    peers = []
    for word in rest:
        if word == "--peer":
            peers.append([])
        else:
            peers[-1].append(word)
    probe = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
    probe.bind(("::", 0))
    port = str(probe.getsockname()[1])
    probe.close()
    peers = [[port if word == "{port}" else word.replace("{port}", port) for word in peer] for peer in peers]
    folder = tempfile.mkdtemp(prefix="vl2peers")
    deadline = time.monotonic() + LIMIT_SECONDS
    running = []
    for index, (script, out_file, *arguments) in enumerate(peers):
        script = os.path.abspath(script)
        program = vl2
        if own_folder:
            program, script = make_run_folder(vl2, script, os.path.join(folder, "peers", "run%d" % index))
        log = os.path.join(folder, "peer%d.log" % index)
        # Each peer's own temporary folder, as the script tests give each run.
        temp = os.path.join(folder, "tmp%d" % index)
        os.makedirs(temp)
        process = subprocess.Popen([program, script, *arguments], stdout=open(log + ".stdout", "w"),
                                   stderr=open(log, "w"), cwd=os.path.dirname(script),
                                   env=dict(os.environ, TMPDIR=temp))
        running.append((script, out_file, log, process, program, temp))
        if index == 0 and len(peers) > 1:
            # The clients start once the server listens.
            while "LISTENING" not in open(log).read():
                if process.poll() is not None or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
    failures = []
    stopped = set()
    started = time.monotonic()
    ended = {}
    while any(process.poll() is None for _, _, _, process, _, _ in running):
        for script, _, _, process, _, _ in running:
            if process.returncode is not None and script not in ended:
                ended[script] = time.monotonic() - started
        failed = any(process.returncode not in (None, 0) for _, _, _, process, _, _ in running)
        late = time.monotonic() > deadline
        if failed or late:
            why = "did not stop within %d s" % LIMIT_SECONDS if late else "was stopped: another peer failed"
            for script, out_file, log, process, program, temp in running:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                    stopped.add(script)
                    failures.append("%s %s" % (os.path.basename(script), why))
            break
        time.sleep(0.05)
    for script, _, _, process, _, _ in running:
        ended.setdefault(script, time.monotonic() - started)
    for script, out_file, log, process, program, temp in running:
        # Standard error, then standard output, as the script tests take them.
        with open(log, "a") as whole, open(log + ".stdout") as rest:
            whole.write(rest.read())
        output = open(log, errors="replace").read()
        name = os.path.basename(script)
        if script in stopped:
            continue
        if process.returncode != 0:
            failures.append("%s exited with status %d" % (name, process.returncode))
        compare_output(log, out_file, os.path.dirname(program), script, temp, failures, name)
        try:
            check_pixels(output, os.path.dirname(script), failures)
        except (OSError, ValueError) as error:
            failures.append("%s: %s" % (name, error))
    if failures:
        for script, out_file, log, process, program, temp in running:
            how = "stopped" if script in stopped else "ended"
            sys.stderr.write("--- %s (%s after %.1f s)\n%s" % (os.path.basename(script), how, ended[script],
                                                               open(log).read()))
        for failure in failures:
            sys.stderr.write("runPeers: %s\n" % failure)
        sys.stderr.write("runPeers: the logs and pictures are kept in %s\n" % folder)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
