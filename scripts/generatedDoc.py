"""A document whose tail a script writes: everything after its marker line is generated, the part up to
and with the marker is written by hand. Shared by checkLayers.py (docs/architecture.md) and
gameScripts.py (docs/gameScripts.md)."""

import difflib
import sys


def parts(path, marker):
    """(the hand-written part up to and with the marker, the generated part); (None, None) without the
    marker."""
    with open(path, encoding="utf-8") as doc:
        text = doc.read()
    at = text.find(marker)
    if at < 0:
        return None, None
    head = text[:at + len(marker)]
    return head, text[len(head):].lstrip("\n")


def check(path, marker, fresh, program, source, command):
    """0 when the document's generated part is 'fresh'; else prints the difference and the command that
    writes it anew, and gives 1."""
    head, generated = parts(path, marker)
    if head is None:
        print("%s - %s has no line \"%s\"" % (program, path, marker), file=sys.stderr)
        return 1
    if generated == fresh:
        return 0
    for line in difflib.unified_diff(generated.splitlines(), fresh.splitlines(), path, source, lineterm=""):
        print(line)
    print("%s differs from %s: run %s %s" % (path, source, command, path))
    return 1


def write(path, marker, fresh, program):
    """Writes 'fresh' as the document's generated part; 1 when the document has no marker."""
    head, _ = parts(path, marker)
    if head is None:
        print("%s - %s has no line \"%s\"" % (program, path, marker), file=sys.stderr)
        return 1
    with open(path, "w", encoding="utf-8") as doc:
        doc.write(head + "\n\n" + fresh)
    return 0
