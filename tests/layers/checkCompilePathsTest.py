#!/usr/bin/env python3
"""The compile-line path check against small compilation databases written for each case: the table says
which definitions it must refuse."""

import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import checkCompilePaths  # noqa: E402

ROOT = "/clone/vl2"

# (case, the entry's file, its command or argument list, the -D arguments the check must report).
CASES = [
    # Path arguments below the root are made relative by the compiler cache: nothing to report.
    ("include folders and the source", "src/a.cpp",
     "g++ -I/clone/vl2/src -include /clone/vl2/build/pch.hxx -o a.o -c /clone/vl2/src/a.cpp", []),
    # A definition naming the root is reported, joined to its -D or given apart, quoted or not.
    ("joined definition", "tests/b.cpp",
     'g++ -DVL2_SOURCE_DIR=\\"/clone/vl2\\" -DOTHER=1 -c /clone/vl2/tests/b.cpp',
     ['-DVL2_SOURCE_DIR="/clone/vl2"']),
    ("separate definition", "tests/c.cpp",
     ["g++", "-D", "FIXTURES=/clone/vl2/tests/fixtures", "-c", "/clone/vl2/tests/c.cpp"],
     ["-DFIXTURES=/clone/vl2/tests/fixtures"]),
    # A program of the build folder is the clone's folder as well.
    ("build folder", "tests/d.cpp",
     'g++ "-DHOST=\\"/clone/build/tests/host\\"" -c /clone/vl2/tests/d.cpp',
     ['-DHOST="/clone/build/tests/host"']),
    # The one file that holds the folders may name them, relative to its folder or not.
    ("allowed file", "tests/support/testPaths.cpp",
     'g++ -DVL2_SOURCE_DIR=\\"/clone/vl2\\" -c ../tests/support/testPaths.cpp', []),
    # Other absolute paths are the machine's, the same in every clone.
    ("system path", "src/e.cpp", "g++ -DFONTS=/usr/share/fonts -c /clone/vl2/src/e.cpp", []),
]


def entry(file, command):
    directory = ROOT + "/build"
    record = {"directory": directory, "file": os.path.join(ROOT, file)}
    if file.endswith("testPaths.cpp"):
        record["file"] = "../" + file
    if isinstance(command, list):
        record["arguments"] = command
    else:
        record["command"] = command
    return record


class CheckCompilePaths(unittest.TestCase):
    def test_cases(self):
        allowed = {os.path.join(ROOT, "tests/support/testPaths.cpp")}
        roots = {ROOT, "/clone/build"}
        for name, file, command, expected in CASES:
            with self.subTest(name):
                found = checkCompilePaths.findings([entry(file, command)], roots, allowed)
                self.assertEqual([argument for _, argument in found], expected)
                self.assertTrue(all(source == os.path.join(ROOT, file) for source, _ in found))

    def test_whole_run(self):
        # A database with one finding fails with its line; without the database the run fails too.
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "vl2")
            build = os.path.join(source, "build")
            os.makedirs(build)
            with redirect_stderr(io.StringIO()):
                self.assertEqual(checkCompilePaths.main(["check", build, source]), 1)
            record = {"directory": build, "file": source + "/tests/x.cpp",
                      "command": 'g++ -DX=\\"%s/tests\\" -c %s/tests/x.cpp' % (source, source)}
            with open(os.path.join(build, "compile_commands.json"), "w") as stream:
                json.dump([record], stream)
            output = io.StringIO()
            with redirect_stdout(output):
                self.assertEqual(checkCompilePaths.main(["check", build, source]), 1)
            self.assertIn("tests/x.cpp: -DX=", output.getvalue())
            self.assertEqual(checkCompilePaths.main(["check", build, source, "tests/x.cpp"]), 0)


if __name__ == "__main__":
    unittest.main()
