#!/usr/bin/env python3
"""Fails when a compile line of the tree carries the clone's folder where the compiler cache keeps it.

    scripts/checkCompilePaths.py BUILD_FOLDER SOURCE_ROOT [ALLOWED_SOURCE...]

Reads BUILD_FOLDER/compile_commands.json. ccache makes the path arguments below its base folder (the
source root: -I, -include, -o, the source file) relative before it hashes them, but a path inside a
definition's value (-DVL2_SOURCE_DIR="/home/me/vl2") stays, in the command and in the preprocessed text:
such an object is compiled afresh by every clone in another folder. Only the ALLOWED_SOURCE files (paths
below the source root) may carry one: tests/support/testPaths.cpp holds the folders the tests read at run
time. Each finding is printed as "file: argument"; the exit status is 1 when there is one, else 0.
"""

import json
import os
import shlex
import sys


def definitions(arguments):
    """The values of the command's -D arguments, joined or given apart."""
    values = []
    for index, argument in enumerate(arguments):
        if argument == "-D" and index + 1 < len(arguments):
            values.append(arguments[index + 1])
        elif argument.startswith("-D"):
            values.append(argument[2:])
    return values


def findings(entries, roots, allowed):
    """(file, definition) for every definition naming one of the roots outside the allowed files."""
    found = []
    for entry in entries:
        source = os.path.normpath(os.path.join(entry.get("directory", ""), entry["file"]))
        if source in allowed:
            continue
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        for value in definitions(arguments):
            if any(root in value for root in roots):
                found.append((source, "-D" + value))
    return found


def main(argv):
    if len(argv) < 3:
        print("usage: checkCompilePaths.py BUILD_FOLDER SOURCE_ROOT [ALLOWED_SOURCE...]", file=sys.stderr)
        return 2
    build = os.path.realpath(argv[1])
    source = os.path.realpath(argv[2])
    allowed = {os.path.normpath(os.path.join(source, name)) for name in argv[3:]}
    path = os.path.join(build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as stream:
            entries = json.load(stream)
    except (OSError, ValueError) as error:
        print("%s: cannot be read (%s)" % (path, error), file=sys.stderr)
        return 1
    found = findings(entries, {source, build}, allowed)
    for file, argument in found:
        print("%s: %s - name the folder at run time (tests/support/testPaths.h)" % (file, argument))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
