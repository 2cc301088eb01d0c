#!/usr/bin/env python3
"""The script contract's reader against the small tree in tests/fixtures/gameScripts/src: each call form it
reads, the names it must leave out, and the document check."""

import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import gameScripts  # noqa: E402

FIXTURE = os.path.join(HERE, "..", "fixtures", "gameScripts", "src")


class GameScriptsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.contract = gameScripts.scan(FIXTURE)

    def calls(self):
        return {(area, kind, name): entry for (area, kind, name), entry in self.contract.calls.items()}

    def testEachCallFormGivesItsCallbackWithItsArgumentsAndCaller(self):
        calls = self.calls()
        cases = [
            # (area, kind, name, the arguments as written, where it is called from)
            ("gui", "method", "onClick", "id", "gui/guiButton.cpp: GuiButton::onMouseUp"),
            ("gui", "function", "MessageBoxOK", "(in script text)", "gui/guiButton.cpp: GuiButton::onMouseUp"),
            ("game/match", "function", "onTurn", "turnText, \"0\"", "game/match/turnFlow.cpp: Match::step"),
            ("game/match", "function", "onAIDone", "text", "game/match/turnFlow.cpp: Match::step"),
            ("game/match", "function", "onStopped", "", "game/match/turnFlow.cpp: Match::step"),
            ("game/match", "function", "onFinished", "", "game/match/turnFlow.cpp: Match::step"),
            ("game/match", "function", "onWrapped", "\"x\"", "game/match/turnFlow.cpp: Match::step"),
            ("game/match", "function", "onTwice", "", "game/match/turnFlow.cpp: Match::step"),
            ("game/match", "function", "onTicked", "", "game/match/turnFlow.cpp: script doTick()"),
        ]
        for area, kind, name, args, where in cases:
            with self.subTest(name=name):
                entry = calls.get((area, kind, name))
                self.assertIsNotNone(entry, sorted(calls))
                self.assertIn(args, entry["arguments"])
                self.assertIn(where, entry["from"])

    def testNamesNotSpelledOutAreLeftOut(self):
        names = {name for _, _, name in self.calls()}
        # Comments, a name read from a field and the helpers' own parameters are no callbacks, nor is a
        # function the engine defines (the script text's isObject).
        for left in ("commented", "alsoCommented", "mCallback", "name", "what", "argument"):
            self.assertNotIn(left, names)
        # The console's own call machinery hands on whatever it is given: its callers are not read.
        self.assertNotIn("onConsoleStarted", names)
        self.assertNotIn("isObject", names)
        self.assertEqual(sorted(names), sorted({"onClick", "MessageBoxOK", "onTurn", "onAIDone",
                                                "onStopped", "onFinished", "onWrapped", "onTwice", "onTicked"}))

    def testVariablesAndObjectsFoundByName(self):
        variables = {(area, entry["name"]): entry["how"] for (area, _), entry in self.contract.variables.items()}
        self.assertEqual(variables, {("game/match", "$pref::Fast"): {"read"},
                                     ("game/match", "$gDebugMatch"): {"bound"}})
        objects = {(area, name): entry["classes"] for (area, name), entry in self.contract.objects.items()}
        self.assertEqual(objects, {("gui", "Canvas"): {"GuiCanvas"}, ("game/match", "DB"): {"SimObject"}})

    def testTheDocumentCheckFindsADocumentThatDrifted(self):
        with tempfile.TemporaryDirectory() as folder:
            doc = os.path.join(folder, "gameScripts.md")
            with open(doc, "w", encoding="utf-8") as out:
                out.write("# Contract\n\nBy hand.\n\n%s\n\nstale\n" % gameScripts.MARKER)
            with redirect_stdout(io.StringIO()) as printed:
                self.assertEqual(gameScripts.main(["--check", doc, FIXTURE]), 1)
            self.assertIn("--write", printed.getvalue())
            self.assertEqual(gameScripts.main(["--write", doc, FIXTURE]), 0)
            with redirect_stdout(io.StringIO()):
                self.assertEqual(gameScripts.main(["--check", doc, FIXTURE]), 0)
            with open(doc, encoding="utf-8") as written:
                text = written.read()
            self.assertTrue(text.startswith("# Contract\n\nBy hand.\n"))
            self.assertIn("| `onTicked` | function | none | `game/match/turnFlow.cpp: script doTick()` |", text)
            with open(doc, "w", encoding="utf-8") as out:
                out.write("# Contract\n")
            with mock.patch("sys.stderr", io.StringIO()):
                self.assertEqual(gameScripts.main(["--check", doc, FIXTURE]), 1)


if __name__ == "__main__":
    unittest.main()
