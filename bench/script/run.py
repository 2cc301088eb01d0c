#!/usr/bin/env python3
"""Script interpreter benchmarks: each program bN_*.cs against its Lua 5.4 twin bN_*.lua.

    bench/script/run.py [--vl2 PATH] [--scriptrun PATH] [--lua PATH] [--runs N] [--quick] [names...]

Every program prints a "result ..." line, which must be the same in both languages, and a
"time_ms N" line: the wall time it measured around its own work (getRealTime in scripts, the
clock of "date" in Lua). Each program runs N times (11 by default) through vl2, as users run
scripts, and, when a scriptrun is given or found in the build, through scriptrun too; the sides
take turns, one run each, so that a machine whose speed drifts weighs on both alike. The table
gives the medians of the programs' own figures, their ratio ours/Lua against the goal, and the
geometric mean of the ratios; the goals are judged on these figures. Beside them stand the whole
process's processor time (user and system) and its wall time, each less that of an empty program
(empty.cs, empty.lua; the start-up row), with their ratios. A program with a second Lua twin
bN_name_numbers.lua (the vectors, kept there as numbers where the script keeps texts) gets a row
"bN_name/numbers" against that twin with its own goal, outside the mean. The machine's load average
is printed before and after the table.
More rows follow: the peak memory of 200,000 global array entries (memory_globals.cs against
memory_globals.lua, each less an empty run's peak), the time to make and to delete 100,000
ScriptObjects with four fields and the memory they take (objects_made.cs against objects_made.lua),
and the time of setFieldValue of 200,000 fields on one object (fields_set.cs), each against its goal.
--quick shrinks every program and only checks that each pair agrees (a smoke test). The exit
status is 1 when a pair disagrees or a program fails.
"""

import argparse
import collections
import math
import os
import re
import resource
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
# Goal ratio ours/Lua against a second twin that keeps numbers where the script keeps texts.
NUMBERS_TWIN_GOAL = 4.0
MEAN_GOAL = 1.0
# Peak memory of the global table, ours/Lua; setFieldValue of 200,000 fields, in milliseconds.
MEMORY_GOAL = 2.0
FIELDS_GOAL_MS = 500
# 100,000 ScriptObjects with four fields: made within this many milliseconds, deleted no slower,
# and taking at most this many MiB over an empty run.
OBJECTS_GOAL_MS = 500
OBJECTS_GOAL_MIB = 40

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
    "b18_trees": [("makeTree(12, 1)", "makeTree(6, 1)"), ("%depth <= 12", "%depth <= 6"),
                  ("depth = 4, 12, 2", "depth = 4, 6, 2")],
    "b19_matrix": [("%round < 3;", "%round < 1;"), ("round = 0, 2 do", "round = 0, 0 do")],
    "b20_tokenizer": [("< 3000;", "< 30;"), ("0, 2999", "0, 29")],
    "b21_words": [("12000", "120"), ("11999", "119")],
    "b22_calls": [("200000", "2000"), ("199999", "1999"), ("50000", "500")],
    "b23_vectors": [("3000", "30"), ("2999", "29")],
    "b24_switch": [("400000", "4000"), ("399999", "3999")],
    "b25_dijkstra": [("+= 5)", "+= 100)"), ("299, 5 do", "299, 100 do")],
    "b26_queue": [("%round < 40;", "%round < 2;"), ("round = 0, 39 do", "round = 0, 1 do")],
    "b27_distance": [("%round < 8;", "%round < 1;"), ("round = 0, 7 do", "round = 0, 0 do"),
                     ("%pass < 5;", "%pass < 1;"), ("pass = 0, 4 do", "pass = 0, 0 do")],
    "b28_inventory": [("%round < 10;", "%round < 1;"), ("round = 0, 9 do", "round = 0, 0 do")],
    "b29_guards": [("%round < 2500;", "%round < 20;"), ("round = 0, 2499 do", "round = 0, 19 do")],
    "b30_queens": [("%n <= 11;", "%n <= 6;"), ("n = 4, 11 do", "n = 4, 6 do")],
    "b31_ledger": [("%round < 12;", "%round < 1;"), ("round = 0, 11 do", "round = 0, 0 do")],
    "b32_life": [("%generation < 60;", "%generation < 2;"), ("generation = 0, 59 do", "generation = 0, 1 do")],
    "b33_squads": [("%step < 60000;", "%step < 6000;"), ("step = 0, 59999 do", "step = 0, 5999 do")],
    "b34_report": [("%round < 40;", "%round < 2;"), ("round = 0, 39 do", "round = 0, 1 do")],
    "b35_initiative": [("%turn < 150000;", "%turn < 3000;"), ("turn = 0, 149999 do", "turn = 0, 2999 do")],
    "b36_roster": [("%round < 6000;", "%round < 60;"), ("round = 0, 5999 do", "round = 0, 59 do")],
    "b37_paths": [("%search <= 360;", "%search <= 10;"), ("stamp = 1, 360 do", "stamp = 1, 10 do")],
    "b38_events": [("%step < 200000;", "%step < 2000;"), ("step = 0, 199999 do", "step = 0, 1999 do")],
    "b39_save": [("%round < 100;", "%round < 2;"), ("round = 0, 99 do", "round = 0, 1 do")],
    "b40_bags": [("%round < 600;", "%round < 6;"), ("round = 0, 599 do", "round = 0, 5 do")],
    "b41_ranks": [("%round < 42;", "%round < 3;"), ("round = 0, 41 do", "round = 0, 2 do")],
    "b42_behaviour": [("%turn < 2500;", "%turn < 30;"), ("turn = 0, 2499 do", "turn = 0, 29 do")],
    "b43_console": [("%round < 500;", "%round < 5;"), ("round = 0, 499 do", "round = 0, 4 do")],
    "b44_wordbreak": [("%round < 2500;", "%round < 30;"), ("round = 0, 2499 do", "round = 0, 29 do")],
    "b45_codec": [("%round < 5000;", "%round < 50;"), ("round = 0, 4999 do", "round = 0, 49 do")],
    "b46_checksum": [("%round < 200;", "%round < 2;"), ("round = 0, 199 do", "round = 0, 1 do")],
    "b47_stackvm": [("%round < 25;", "%round < 2;"), ("round = 0, 24 do", "round = 0, 1 do")],
    "b48_nested": [("%round < 1600;", "%round < 16;"), ("round = 0, 1599 do", "round = 0, 15 do")],
    "b49_quest": [("%round < 6000;", "%round < 60;"), ("round = 0, 5999 do", "round = 0, 59 do")],
    "b50_adventure": [("%round < 240;", "%round < 3;"), ("round = 0, 239 do", "round = 0, 2 do")],
    "b51_elimination": [("%round < 3000;", "%round < 30;"), ("round = 0, 2999 do", "round = 0, 29 do")],
    "b52_flood": [("%round < 6000;", "%round < 60;"), ("round = 0, 5999 do", "round = 0, 59 do")],
    "b53_bignum": [("%round < 150;", "%round < 2;"), ("round = 0, 149 do", "round = 0, 1 do")],
    "b54_roads": [("%round < 3000;", "%round < 30;"), ("round = 0, 2999 do", "round = 0, 29 do")],
    "b55_sight": [("%round < 2400;", "%round < 24;"), ("round = 0, 2399 do", "round = 0, 23 do")],
    "b56_cache": [("%round < 200;", "%round < 2;"), ("round = 0, 199 do", "round = 0, 1 do")],
    "b57_rules": [("%world < 10;", "%world < 1;"), ("world = 0, 9 do", "world = 0, 0 do")],
    "b58_effects": [("%turn < 52000;", "%turn < 400;"), ("turn = 0, 51999 do", "turn = 0, 399 do")],
    "b59_craft": [("%day < 220000;", "%day < 1700;"), ("day = 0, 219999 do", "day = 0, 1699 do")],
    "b60_menus": [("%round < 800;", "%round < 8;"), ("round = 0, 799 do", "round = 0, 7 do")],
    "b61_orders": [("%round < 300;", "%round < 3;"), ("round = 0, 299 do", "round = 0, 2 do")],
    "b62_turns": [("%round < 3000;", "%round < 30;"), ("round = 0, 2999 do", "round = 0, 29 do")],
    "b63_dialogue": [("%round < 40;", "%round < 1;"), ("round = 0, 39 do", "round = 0, 0 do"),
                     ("%t < 1500;", "%t < 100;"), ("t = 0, 1499 do", "t = 0, 99 do")],
    "b64_workshop": [("%season < 40;", "%season < 1;"), ("season = 0, 39 do", "season = 0, 0 do"),
                     ("%turn < 1000;", "%turn < 200;"), ("turn = 0, 999 do", "turn = 0, 199 do")],
    "b65_crowd": [("%turn < 500;", "%turn < 90;"), ("turn = 0, 499 do", "turn = 0, 89 do")],
}


def built(*parts):
    for build in ("build", "build-interp"):
        path = os.path.join(ROOT, build, *parts)
        if os.path.exists(path):
            return path
    return None


def children_cpu():
    """Processor seconds (user and system) of the finished child processes so far."""
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def program_lines(command, folder):
    """The lines one run of the program printed; vl2 writes its console lines to standard error."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=folder)
    if result.returncode != 0:
        raise RuntimeError("%s exited with %d:\n%s" % (" ".join(command), result.returncode, result.stdout))
    return result.stdout.splitlines()


def run_once(command, folder):
    """Wall seconds, processor seconds, result lines and own figure (ms) of one run."""
    start = time.perf_counter()
    cpu_start = children_cpu()
    lines = program_lines(command, folder)
    elapsed = time.perf_counter() - start
    cpu = children_cpu() - cpu_start
    results = [line for line in lines if line.startswith("result ")]
    times = [line for line in lines if re.match(r"time_ms -?\d+$", line)]
    return elapsed, cpu, results, int(times[-1].split()[1]) if times else None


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


def grown_kib(empty, command, runs):
    """The median peak memory of the command less that of the empty program, in KiB."""
    base_peak = statistics.median(peak_kib(empty) for _ in range(max(runs // 3, 1)))
    peak = statistics.median(peak_kib(command) for _ in range(max(runs // 3, 1)))
    return max(peak - base_peak, 1)


def figure(lines, name):
    """The number on the line "name N" of a program's output."""
    found = [line for line in lines if re.match(name + r" -?\d+$", line)]
    if not found:
        raise RuntimeError("no %s line in %r" % (name, lines))
    return int(found[-1].split()[1])


def extra_rows(vl2, lua, runs, folder):
    """The memory row, the objects row and the setFieldValue row; false when a program failed."""
    try:
        empty = [vl2 + [os.path.join(HERE, "empty.cs")], [lua, os.path.join(HERE, "empty.lua")]]
        full = [vl2 + [os.path.join(HERE, "memory_globals.cs")], [lua, os.path.join(HERE, "memory_globals.lua")]]
        # Both must hold the same table: each program's result line, from one run outside the peaks.
        held = [run_once(command, folder)[2] for command in full]
        if held[0] != ["result 199999"] or held[1] != held[0]:
            print("%-18s MISMATCH: vl2 %r, lua %r" % ("globals_mem", held[0], held[1]))
            return False
        grown = [grown_kib(base, command, runs) for base, command in zip(empty, full)]
        ratio = grown[0] / grown[1]
        print("%-18s %8.1f %8.1f %6.2f %5.1f   (MiB over an empty run: 200,000 global array entries)%s" %
              ("globals_mem", grown[0] / 1024.0, grown[1] / 1024.0, ratio, MEMORY_GOAL,
               "" if ratio <= MEMORY_GOAL else "  over goal"))
        # 100,000 ScriptObjects with four fields: the milliseconds to make and to delete them, and
        # the memory they take.
        objects = [vl2 + [os.path.join(HERE, "objects_made.cs")], [lua, os.path.join(HERE, "objects_made.lua")]]
        sides = []
        for command in objects:
            made, deleted, results = [], [], None
            for _ in range(max(runs // 3, 1)):
                lines = program_lines(command, folder)
                results = [line for line in lines if line.startswith("result ")]
                made.append(figure(lines, "made_ms"))
                deleted.append(figure(lines, "deleted_ms"))
            sides.append((statistics.median(made), statistics.median(deleted), results))
        if sides[0][2] != sides[1][2] or not sides[0][2]:
            print("%-18s MISMATCH: vl2 %r, lua %r" % ("objects", sides[0][2], sides[1][2]))
            return False
        grown = [grown_kib(base, command, runs) for base, command in zip(empty, objects)]
        over = sides[0][0] > OBJECTS_GOAL_MS or sides[0][1] > sides[0][0] or grown[0] / 1024.0 > OBJECTS_GOAL_MIB
        print("%-18s %8d %8d %6s %5d   (ms to make 100,000 ScriptObjects with four fields, ours and Lua's)" %
              ("objects_made", sides[0][0], sides[1][0], "", OBJECTS_GOAL_MS))
        print("%-18s %8d %8d %6s %5s   (ms to delete them: no longer than making them)" %
              ("objects_deleted", sides[0][1], sides[1][1], "", ""))
        print("%-18s %8.1f %8.1f %6.2f %5d   (MiB over an empty run: the 100,000 objects)%s" %
              ("objects_mem", grown[0] / 1024.0, grown[1] / 1024.0, grown[0] / grown[1], OBJECTS_GOAL_MIB,
               "  over goal" if over else ""))
        fields = timed(vl2 + [os.path.join(HERE, "fields_set.cs")], runs, folder)
        own, results = fields.own, fields.results
        if results != ["result 199999"]:
            print("%-18s WRONG: %r" % ("fields_set", results))
            return False
        print("%-18s %8d %8s %6s %5d   (ms: setFieldValue of 200,000 fields on one object)%s" %
              ("fields_set", own, "", "", FIELDS_GOAL_MS, "" if own <= FIELDS_GOAL_MS else "  over goal"))
    except RuntimeError as error:
        print("extra rows FAILED: %s" % error)
        return False
    return True


Timing = collections.namedtuple("Timing", "wall cpu own results")


def timed_together(commands, runs, folder):
    """For each command a Timing: its median whole-process wall and processor seconds, median own
    figure (ms) and the result lines of its last run. The commands take turns, one run each per
    round, so that the machine's speed drifting between rounds weighs on every side alike."""
    walls = [[] for _ in commands]
    cpus = [[] for _ in commands]
    owns = [[] for _ in commands]
    results = [None for _ in commands]
    for _ in range(runs):
        for index, command in enumerate(commands):
            elapsed, cpu, results[index], own = run_once(command, folder)
            walls[index].append(elapsed)
            cpus[index].append(cpu)
            if own is not None:
                owns[index].append(own)
    return [Timing(statistics.median(wall), statistics.median(cpu), statistics.median(own) if own else None, result)
            for wall, cpu, own, result in zip(walls, cpus, owns, results)]


def timed(command, runs, folder):
    """The Timing of one command."""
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
            print("load average %.1f %.1f %.1f" % os.getloadavg())
            empty_cs = os.path.join(HERE, "empty.cs")
            starts = timed_together([vl2 + [empty_cs], [options.lua, os.path.join(HERE, "empty.lua")]] +
                                    ([scriptrun + [empty_cs]] if scriptrun else []), runs, folder)
            ours_start, lua_start = starts[0], starts[1]
            header = "%-18s %8s %8s %6s %5s   %10s %10s %6s   %11s %11s %6s" % (
                "program", "ours_ms", "lua_ms", "ratio", "goal", "ours_cpu_s", "lua_cpu_s", "ratio", "ours_wall_s",
                "lua_wall_s", "ratio")
            if scriptrun:
                header += " %12s %7s" % ("scriptrun_ms", "ratio")
            print(header)
            print("%-18s %8s %8s %6s %5s   %10.3f %10.3f %6.1f   %11.3f %11.3f %6.1f" % (
                "start-up", "", "", "", "", ours_start.cpu, lua_start.cpu, ours_start.cpu / max(lua_start.cpu, 1e-6),
                ours_start.wall, lua_start.wall, ours_start.wall / max(lua_start.wall, 1e-6)))

        def row(label, ours, lua, goal, run=None):
            """One line of the table: the own figures' ratio against the goal, then the processor and
            wall seconds less the start-up's."""
            ratio = max(ours.own, 1) / max(lua.own, 1)
            ours_cpu, lua_cpu = max(ours.cpu - ours_start.cpu, 1e-6), max(lua.cpu - lua_start.cpu, 1e-6)
            ours_wall, lua_wall = max(ours.wall - ours_start.wall, 1e-6), max(lua.wall - lua_start.wall, 1e-6)
            line = "%-18s %8d %8d %6.2f %5.1f   %10.3f %10.3f %6.2f   %11.3f %11.3f %6.2f" % (
                label, ours.own, lua.own, ratio, goal, ours_cpu, lua_cpu, ours_cpu / lua_cpu, ours_wall, lua_wall,
                ours_wall / lua_wall)
            if run:
                line += " %12d %7.2f" % (run.own, max(run.own, 1) / max(lua.own, 1))
            print(line + ("" if ratio <= goal and ours_cpu / lua_cpu <= goal else "  over goal"))
            return ratio

        for name in names:
            changes = QUICK.get(name, []) if options.quick else []
            script = program_copy(os.path.join(HERE, name + ".cs"), changes, folder)
            lua = program_copy(os.path.join(HERE, name + ".lua"), changes, folder)
            twin_path = os.path.join(HERE, name + "_numbers.lua")
            twin = program_copy(twin_path, changes, folder) if os.path.exists(twin_path) else None
            commands = [vl2 + [script], [options.lua, lua]] + ([[options.lua, twin]] if twin else [])
            try:
                sides = timed_together(commands + ([scriptrun[:1] + [script]] if scriptrun else []), runs, folder)
            except RuntimeError as error:
                print("%-18s FAILED: %s" % (name, error))
                failed = True
                continue
            ours, lua_side = sides[0], sides[1]
            twin_side = sides[2] if twin else None
            run_side = sides[-1] if scriptrun else None
            outcomes = [side.results for side in [ours, twin_side, run_side] if side]
            if not ours.results or any(outcome != lua_side.results for outcome in outcomes):
                print("%-18s MISMATCH: %r, lua %r" % (name, outcomes, lua_side.results))
                failed = True
                continue
            if options.quick:
                print("%-18s ok %s" % (name, ours.results[0]))
                continue
            ratios.append(row(name, ours, lua_side, GOALS.get(name, DEFAULT_GOAL), run_side))
            if twin_side:
                row(name + "/numbers", ours, twin_side, NUMBERS_TWIN_GOAL)
        if not options.quick and not options.names and not extra_rows(vl2, options.lua, runs, folder):
            failed = True
        if ratios:
            mean = math.exp(sum(math.log(ratio) for ratio in ratios) / len(ratios))
            print("%-18s %8s %8s %6.2f %5.1f%s" % ("geo. mean", "", "", mean, MEAN_GOAL,
                                                 "" if mean <= MEAN_GOAL else "  over goal"))
        if not options.quick:
            print("load average %.1f %.1f %.1f" % os.getloadavg())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
