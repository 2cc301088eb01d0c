#!/usr/bin/env python3
"""Script interpreter benchmarks: each program bN_*.cs against its Lua 5.4 twin bN_*.lua.

    bench/script/run.py [--vl2 PATH] [--scriptrun PATH] [--lua PATH] [--runs N] [--quick] [names...]

Every program prints a "result ..." line, which must be the same in both languages, and a
"time_ms N" line: the wall time it measured around its own work (getRealTime in scripts, the
clock of "date" in Lua). Each program runs N times (11 by default) through vl2, as users run
scripts, and, when a scriptrun is given or found in the build, through scriptrun too; the sides
take turns, one run each, so that a machine whose speed drifts weighs on both alike. The table
gives the medians of the programs' own figures, their ratio ours/Lua against the goal, and the
geometric mean of the ratios; the goals are judged on these figures. The whole-process wall time
less the start-up of an empty program (empty.cs, empty.lua; its own row) is printed beside them.
Two more rows follow: the peak memory of 200,000 global array entries (memory_globals.cs against
memory_globals.lua, each less an empty run's peak) and the time of setFieldValue of 200,000 fields
on one object (fields_set.cs), each against its goal.
--quick shrinks every program and only checks that each pair agrees (a smoke test). The exit
status is 1 when a pair disagrees or a program fails.
"""

import argparse
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Goal ratio ours/Lua on the programs' own figures; the geometric mean of all ratios has its own.
GOALS = {"b1_fib": 1.2, "b2_loop": 1.2}
DEFAULT_GOAL = 1.5
MEAN_GOAL = 1.0
# Peak memory of the global table, ours/Lua; setFieldValue of 200,000 fields, in milliseconds.
MEMORY_GOAL = 2.0
FIELDS_GOAL_MS = 500

# What --quick changes in each program, the same in both languages.
QUICK = {
    "b1_fib": [("fib(35)", "fib(20)")],
    "b2_loop": [("10000000", "100000"), ("9999999", "99999")],
    "b3_strings": [("30000", "3000")],
    "b4_fields": [("4000000", "40000"), ("3999999", "39999")],
    "b5_methods": [("8000000", "80000"), ("7999999", "79999")],
    "b6_vectors": [("200000", "20000"), ("199999", "19999")],
    "b7_tak": [("400", "4"), ("399", "3")],
    "b8_sieve": [("90", "2"), ("89", "1")],
    "b9_classes": [("1500000", "15000"), ("1499999", "14999")],
    "b10_words": [("20000", "200"), ("19999", "199")],
    "b11_globals": [("2000", "20"), ("1999", "19")],
    "b12_switch": [("8000000", "80000"), ("7999999", "79999")],
    "b13_heap": [("%r < 60", "%r < 2"), ("0, 59", "0, 1")],
    "b14_mergesort": [("20000", "500"), ("19999", "499")],
    "b15_dispatch": [("150000", "1500"), ("149999", "1499")],
    "b16_objects": [("6000", "60"), ("5999", "59")],
    "b17_parser": [("40000", "400"), ("39999", "399")],
}


def built(*parts):
    for build in ("build", "build-interp"):
        path = os.path.join(ROOT, build, *parts)
        if os.path.exists(path):
            return path
    return None


def run_once(command, folder):
    start = time.perf_counter()
    # vl2 writes its console lines to standard error.
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=folder)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise RuntimeError("%s exited with %d:\n%s" % (" ".join(command), result.returncode, result.stdout))
    lines = result.stdout.splitlines()
    results = [line for line in lines if line.startswith("result ")]
    times = [line for line in lines if re.match(r"time_ms -?\d+$", line)]
    return elapsed, results, int(times[-1].split()[1]) if times else None


def peak_kib(command):
    """The peak resident memory of one run of the command, in KiB."""
    # The kernel carries the peak of the process a program is started from over into the program's
    # own, so the count is read from GNU time (whose own size is small), not from this process's
    # children.
    with tempfile.NamedTemporaryFile("r") as report:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            raise RuntimeError("%s exited with status %d" % (" ".join(command), result.returncode))
        return int(report.read().split()[-1])


def extra_rows(vl2, lua, runs, folder):
    """The memory row and the setFieldValue row; false when a program failed."""
    try:
        empty = [vl2 + [os.path.join(HERE, "empty.cs")], [lua, os.path.join(HERE, "empty.lua")]]
        full = [vl2 + [os.path.join(HERE, "memory_globals.cs")], [lua, os.path.join(HERE, "memory_globals.lua")]]
        # Both must hold the same table: each program's result line, from one run outside the peaks.
        held = [run_once(command, folder)[1] for command in full]
        if held[0] != ["result 199999"] or held[1] != held[0]:
            print("%-12s MISMATCH: vl2 %r, lua %r" % ("globals_mem", held[0], held[1]))
            return False
        grown = []
        for base, command in zip(empty, full):
            base_peak = statistics.median(peak_kib(base) for _ in range(max(runs // 3, 1)))
            peak = statistics.median(peak_kib(command) for _ in range(max(runs // 3, 1)))
            grown.append(max(peak - base_peak, 1))
        ratio = grown[0] / grown[1]
        print("%-12s %9.1f %9.1f %7.2f %6.1f   (MiB over an empty run: 200,000 global array entries)%s" %
              ("globals_mem", grown[0] / 1024.0, grown[1] / 1024.0, ratio, MEMORY_GOAL,
               "" if ratio <= MEMORY_GOAL else "  over goal"))
        _, own, results = timed(vl2 + [os.path.join(HERE, "fields_set.cs")], runs, folder)
        if results != ["result 199999"]:
            print("%-12s WRONG: %r" % ("fields_set", results))
            return False
        print("%-12s %9d %9s %7s %6d   (ms: setFieldValue of 200,000 fields on one object)%s" %
              ("fields_set", own, "", "", FIELDS_GOAL_MS, "" if own <= FIELDS_GOAL_MS else "  over goal"))
    except RuntimeError as error:
        print("extra rows FAILED: %s" % error)
        return False
    return True


def timed_together(commands, runs, folder):
    """For each command its median whole-process wall time, median own figure (ms) and the result
    lines of its last run. The commands take turns, one run each per round, so that the machine's
    speed drifting between rounds weighs on every side alike."""
    walls = [[] for _ in commands]
    owns = [[] for _ in commands]
    results = [None for _ in commands]
    for _ in range(runs):
        for index, command in enumerate(commands):
            elapsed, results[index], own = run_once(command, folder)
            walls[index].append(elapsed)
            if own is not None:
                owns[index].append(own)
    return [(statistics.median(wall), statistics.median(own) if own else None, result)
            for wall, own, result in zip(walls, owns, results)]


def timed(command, runs, folder):
    """Median whole-process wall time, median own figure (ms) and the result lines of the last run."""
    return timed_together([command], runs, folder)[0]


def program_copy(path, changes, folder):
    with open(path) as source:
        text = source.read()
    for old, new in changes:
        text = text.replace(old, new)
    copy = os.path.join(folder, os.path.basename(path))
    with open(copy, "w") as target:
        target.write(text)
    return copy


def number(name):
    return int(re.match(r"b(\d+)_", name).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vl2", default=built("run", "vl2") or "vl2")
    parser.add_argument("--scriptrun", default=built("tests", "scriptrun", "scriptrun"),
                        help="also time the programs through this scriptrun ('' for none)")
    parser.add_argument("--lua", default="lua5.4")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("names", nargs="*")
    options = parser.parse_args()

    names = sorted((re.sub(r"\.cs$", "", name) for name in os.listdir(HERE)
                    if re.match(r"b\d+_\w+\.cs$", name) and os.path.exists(os.path.join(HERE, name[:-3] + ".lua"))),
                   key=number)
    if options.names:
        names = [name for name in names if any(name.startswith(wanted) for wanted in options.names)]
    runs = 1 if options.quick else options.runs
    vl2 = [os.path.abspath(options.vl2)]
    scriptrun = [os.path.abspath(options.scriptrun), "--quiet"] if options.scriptrun else None

    failed = False
    ratios = []
    with tempfile.TemporaryDirectory() as folder:
        if not options.quick:
            empty_cs = os.path.join(HERE, "empty.cs")
            starts = timed_together([vl2 + [empty_cs], [options.lua, os.path.join(HERE, "empty.lua")]] +
                                    ([scriptrun + [empty_cs]] if scriptrun else []), runs, folder)
            ours_start, lua_start = starts[0][0], starts[1][0]
            header = "%-12s %9s %9s %7s %6s   %12s %12s %7s" % ("program", "ours_ms", "lua_ms", "ratio", "goal",
                                                                "ours_wall_s", "lua_wall_s", "ratio")
            if scriptrun:
                header += " %12s %7s" % ("scriptrun_ms", "ratio")
            print(header)
            print("%-12s %9s %9s %7s %6s   %12.3f %12.3f %7.1f" % ("start-up", "", "", "", "", ours_start,
                                                                   lua_start, ours_start / max(lua_start, 1e-6)))
        for name in names:
            changes = QUICK.get(name, []) if options.quick else []
            script = program_copy(os.path.join(HERE, name + ".cs"), changes, folder)
            lua = program_copy(os.path.join(HERE, name + ".lua"), changes, folder)
            try:
                sides = timed_together([vl2 + [script], [options.lua, lua]] +
                                       ([scriptrun[:1] + [script]] if scriptrun else []), runs, folder)
                (ours_wall, ours_own, ours_results), (lua_wall, lua_own, lua_results) = sides[:2]
                run_own, run_results = (sides[2][1], sides[2][2]) if scriptrun else (None, ours_results)
            except RuntimeError as error:
                print("%-12s FAILED: %s" % (name, error))
                failed = True
                continue
            if not ours_results or ours_results != lua_results or run_results != lua_results:
                print("%-12s MISMATCH: vl2 %r, scriptrun %r, lua %r" % (name, ours_results, run_results,
                                                                         lua_results))
                failed = True
                continue
            if options.quick:
                print("%-12s ok %s" % (name, ours_results[0]))
                continue
            goal = GOALS.get(name, DEFAULT_GOAL)
            ratio = max(ours_own, 1) / max(lua_own, 1)
            ratios.append(ratio)
            ours_net = max(ours_wall - ours_start, 1e-6)
            lua_net = max(lua_wall - lua_start, 1e-6)
            line = "%-12s %9d %9d %7.2f %6.1f   %12.3f %12.3f %7.2f" % (name, ours_own, lua_own, ratio, goal,
                                                                      ours_net, lua_net, ours_net / lua_net)
            if scriptrun:
                line += " %12d %7.2f" % (run_own, max(run_own, 1) / max(lua_own, 1))
            print(line + ("" if ratio <= goal else "  over goal"))
        if not options.quick and not options.names and not extra_rows(vl2, options.lua, runs, folder):
            failed = True
        if ratios:
            mean = math.exp(sum(math.log(ratio) for ratio in ratios) / len(ratios))
            print("%-12s %9s %9s %7.2f %6.1f%s" % ("geo. mean", "", "", mean, MEAN_GOAL,
                                                   "" if mean <= MEAN_GOAL else "  over goal"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
