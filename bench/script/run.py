#!/usr/bin/env python3
"""Script interpreter benchmarks: each program bN_*.cs against its Lua 5.4 twin bN_*.lua.

    bench/script/run.py [--scriptrun PATH] [--lua PATH] [--runs N] [--quick] [names...]

Both programs of a pair must print the same checksum. Each is run N times (5 by default); the
median wall time less the median start-up time of an empty program is reported with the ratio
ours/Lua and the target ratio. --quick shrinks every program tenfold and only checks that the
pair agrees (a smoke test). The exit status is 1 when a pair disagrees or a program fails.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# Target ratio ours/Lua: call-bound programs may be slower; string building and vector math stay
# ahead of Lua.
TARGETS = {"b1_fib": 3.0, "b5_methods": 3.0, "b2_loop": 2.0, "b4_fields": 2.0, "b3_strings": 1.0,
           "b6_vectors": 1.0}
DEFAULT_TARGET = 2.0

# What --quick changes in each program, the same in both languages.
QUICK = {
    "b1_fib": [("fib(30)", "fib(20)")],
    "b2_loop": [("10000000", "1000000"), ("9999999", "999999")],
    "b3_strings": [("20000", "2000")],
    "b4_fields": [("1000000", "100000"), ("999999", "99999")],
    "b5_methods": [("1000000", "100000"), ("999999", "99999")],
    "b6_vectors": [("200000", "20000"), ("199999", "19999")],
}


def default_scriptrun():
    for build in ("build", "build-interp"):
        path = os.path.join(HERE, "..", "..", build, "tests", "scriptrun", "scriptrun")
        if os.path.exists(path):
            return os.path.normpath(path)
    return "scriptrun"


def run_once(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    elapsed = time.perf_counter() - start
    return elapsed, result.returncode, result.stdout


def timed(command, runs):
    times = []
    output = None
    for _ in range(runs):
        elapsed, code, text = run_once(command)
        if code != 0:
            raise RuntimeError("%s exited with %d:\n%s" % (" ".join(command), code, text))
        times.append(elapsed)
        output = text
    return statistics.median(times), output


def program_copy(path, changes, folder):
    with open(path) as source:
        text = source.read()
    for old, new in changes:
        text = text.replace(old, new)
    copy = os.path.join(folder, os.path.basename(path))
    with open(copy, "w") as target:
        target.write(text)
    return copy


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scriptrun", default=default_scriptrun())
    parser.add_argument("--lua", default="lua5.4")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("names", nargs="*")
    options = parser.parse_args()

    names = sorted(re.sub(r"\.cs$", "", name) for name in os.listdir(HERE)
                   if re.match(r"b\d+_\w+\.cs$", name) and os.path.exists(os.path.join(HERE, name[:-3] + ".lua")))
    if options.names:
        names = [name for name in names if any(name.startswith(wanted) for wanted in options.names)]
    runs = 1 if options.quick else options.runs

    failed = False
    with tempfile.TemporaryDirectory() as folder:
        ours_start = lua_start = 0.0
        if not options.quick:
            ours_start, _ = timed([options.scriptrun, "--quiet", os.path.join(HERE, "empty.cs")], runs)
            lua_start, _ = timed([options.lua, os.path.join(HERE, "empty.lua")], runs)
            print("%-12s %9s %9s %7s %7s" % ("name", "ours_s", "lua_s", "ratio", "target"))
        for name in names:
            changes = QUICK.get(name, []) if options.quick else []
            script = program_copy(os.path.join(HERE, name + ".cs"), changes, folder)
            lua = program_copy(os.path.join(HERE, name + ".lua"), changes, folder)
            try:
                ours, ours_output = timed([options.scriptrun, script], runs)
                theirs, lua_output = timed([options.lua, lua], runs)
            except RuntimeError as error:
                print("%-12s FAILED: %s" % (name, error))
                failed = True
                continue
            if ours_output.strip() != lua_output.strip():
                print("%-12s MISMATCH: ours %r, lua %r" % (name, ours_output.strip(), lua_output.strip()))
                failed = True
                continue
            if options.quick:
                print("%-12s ok %s" % (name, ours_output.strip()))
                continue
            ours_net = max(ours - ours_start, 1e-6)
            lua_net = max(theirs - lua_start, 1e-6)
            ratio = ours_net / lua_net
            target = TARGETS.get(name, DEFAULT_TARGET)
            print("%-12s %9.3f %9.3f %7.2f %7.1f %s" % (name, ours_net, lua_net, ratio, target,
                                                          "" if ratio <= target else "over target"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
