#!/usr/bin/env python3
"""The layering check against the small tree in tests/fixtures/layers/src: each file there holds a few
include lines, and the table below says which of them the check must refuse."""

import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import checkLayers  # noqa: E402

FIXTURE = os.path.join(HERE, "..", "fixtures", "layers", "src")

# (including file, the findings it must give as (line, from area, to area, words the message holds)).
# Every file of the fixture that includes something is listed; a file with no findings passes.
CASES = [
    # An include that reaches up names the file, the line and both areas, and how to fix it.
    ("platform/upward.cpp", [(3, "platform", "gfx", ["hook", "ALLOWED"])]),
    # Includes resolve beside the including file too, so a relative path cannot slip past.
    ("platform/relative.cpp", [(1, "platform", "gfx", [])]),
    # System and third-party headers, and includes inside block comments, are not the tree's.
    ("platform/outside.cpp", []),
    # A script face may reach console and sim, and nothing else above its layer.
    ("platform/inputFunctions.cpp", []),
    ("platform/inputConsole.cpp", [(2, "platform", "gfx", ["script face"])]),
    # The files listed as defining script classes are script faces too; other logic files are not.
    ("core/fileObject.cpp", []),
    ("core/stream.cpp", [(1, "core", "console", [])]),
    # Same layer and downward includes pass; every area may use a stand-in.
    ("sim/netInterface.cpp", []),
    ("sim/netHooks.h", []),
    ("gui/guiCanvas.cpp", []),
    ("platformPOSIX/dinputDevice.cpp", []),
    # A stand-in includes nothing of the engine.
    ("standins/kit/kit.h", [(1, "standins/kit", "platform", ["stand-in"])]),
    # The allowed upward edges, each from an area its entry names (a folder stands for its subfolders).
    ("gfx/gl/gfxGLDevice.cpp", []),
    ("windowManager/platformWindow.h", []),
    ("platform/menus/popupMenu.cpp", []),
    # An allowed header reached from an area its entry does not name, and a header no entry names.
    ("util/videoMode.cpp", [(1, "util", "gfx", ["only windowManager/ may reach it"])]),
    ("gfx/gfxDevice.cpp", [(2, "gfx", "materials", ["ALLOWED"])]),
    # Materials, lighting and the scene are one layer: they include each other both ways.
    ("materials/processedMaterial.cpp", []),
    ("lighting/lightManager.cpp", []),
    ("game/plans/plan.cpp", [(1, "game/plans", "scene", [])]),
    ("platform/menus/menuBar.cpp", [(1, "platform", "util", ["popupMenu"])]),
    # The game's simulation draws nothing, reads no image and touches no material or scene object,
    # whatever its file is called: what it shows lives in the display folders, which may.
    ("game/world/unit.cpp", [(1, "game/world", "gfx", ["src/game/display/", "hook"])]),
    ("game/world/unitDisplay.cpp", [(1, "game/world", "gfx", []), (2, "game/world", "gui", [])]),
    ("game/match/textureAtlas.cpp", [(1, "game/match", "gfx", ["src/game/display/"])]),
    ("game/encounter/cityTicker.cpp", [(1, "game/encounter", "materials", []), (2, "game/encounter", "scene", [])]),
    ("game/display/unitShape.cpp", []),
    # A file belongs to the longest area that holds it: the world editor's folder sits above terrain,
    # and the rest of gui may not reach into it.
    ("gui/worldEditor/editorView.h", []),
    ("gui/guiEditorUser.cpp", [(1, "gui", "gui/worldEditor", [])]),
    # Its siblings stay with their parent: the rest of gui may not reach up to terrain either.
    ("gui/worldEditor/terrainTool.cpp", []),
    ("gui/controls/terrainView.cpp", [(1, "gui", "terrain", [])]),
    # No engine file includes the game, though its layer lies above the game's or it is a script face.
    ("gui/matchView.cpp", [(2, "gui", "game/world", ["gameInterface.h", "hook"])]),
    ("platform/matchFunctions.cpp", [(2, "platform", "game/world", ["gameInterface.h"])]),
    # Under game/ too a deeper folder is an area of its own: the level generator is simulation, its
    # editor tools are not.
    ("game/levelgen/editors/wallTool.h", []),
    ("game/levelgen/zones.cpp", [(1, "game/levelgen", "game/levelgen/editors", [])]),
    # A folder missing from the layers fails until it is placed, at the top level and under game/.
    ("mystery/thing.cpp", [(1, "mystery", None, ["no place", "LAYERS"])]),
    ("game/mystery/thing.cpp", [(1, "game/mystery", None, ["no place"])]),
]


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.findings = {}
        # The fixture takes only some of the real table's crossings.
        for finding in checkLayers.check(FIXTURE, reportUnused=False):
            self.findings.setdefault(finding.path, []).append(finding)

    def testEachIncludeOfTheTableGetsItsVerdict(self):
        listed = set()
        for path, expected in CASES:
            shown = "src/" + path
            listed.add(shown)
            with self.subTest(path=path):
                found = self.findings.get(shown, [])
                self.assertEqual([(f.line, f.fromArea, f.toArea) for f in found],
                                 [(line, fromArea, toArea) for line, fromArea, toArea, _ in expected],
                                 [str(f) for f in found])
                for finding, (_, _, _, words) in zip(found, expected):
                    for word in words:
                        self.assertIn(word, finding.message)
        self.assertEqual(sorted(set(self.findings) - listed), [])

    def testTheCommandPrintsEachFindingAndFails(self):
        output = io.StringIO()
        with redirect_stdout(output):
            status = checkLayers.main([FIXTURE])
        self.assertEqual(status, 1)
        self.assertIn("src/platform/upward.cpp:3: platform (layer foundation) includes gfx/gfxDevice.h of gfx "
                      "(layer gfx), a higher layer", output.getvalue())

    def testACrossingNoIncludeTakesIsAFinding(self):
        unused = (["sim/"], ["terrain/terrainBlock.h"], "nothing in the fixture needs it")
        with mock.patch.object(checkLayers, "ALLOWED", checkLayers.ALLOWED + [unused]):
            found = [f for f in checkLayers.check(FIXTURE) if "taken by no include" in f.message]
        self.assertTrue(any("sim/ to terrain/terrainBlock.h (nothing in the fixture needs it)" in f.message
                            for f in found), [str(f) for f in found])
        # A crossing the fixture takes is not reported.
        self.assertFalse(any("windowManager/ to gfx/gfxStructs.h" in f.message for f in found))

    def testAHookIsListedWhenAnotherAreaSetsIt(self):
        tree = checkLayers.Tree(FIXTURE)
        # gLocalHook is set in its own area only (the canvas's reset to nothing sets nothing); the typedef
        # declares no hook; a class's static member is known by its class, so the other class's member of
        # the same name is set nowhere.
        self.assertEqual(checkLayers.hooks(tree), [("NetHooks::smConnectHook", "sim/netHooks.h", ["gui"], []),
                                                   ("gPacketHook", "sim/netHooks.h", ["gui"], ["sim"])])

    def testTheDocumentDrawsTheLayersAndListsCrossingsFacesAndHooks(self):
        doc = checkLayers.architecture(FIXTURE)
        lines = doc.splitlines()
        # Top layer first, the bottom last.
        names = [line.split("|")[0].strip() for line in lines if " | " in line and not line.startswith("|")]
        self.assertEqual(names, [name for name, _ in reversed(checkLayers.LAYERS)])
        self.assertIn("  - `gfx/gfxDevice.cpp` includes `shaderGeneration/shaderGen.h`", lines)
        self.assertIn("- `platform/inputFunctions.cpp` → `console`, `sim`", lines)
        self.assertIn("| `gPacketHook` | `sim/netHooks.h` | `gui` | `sim` |", lines)

    def testTheDocumentCheckFindsADocumentThatDrifted(self):
        with tempfile.TemporaryDirectory() as folder:
            doc = os.path.join(folder, "architecture.md")
            with open(doc, "w", encoding="utf-8") as out:
                out.write("# Architecture\n\nBy hand.\n\n%s\n\n## The layers\n\nstale\n" % checkLayers.DOC_MARKER)
            with redirect_stdout(io.StringIO()) as printed:
                self.assertEqual(checkLayers.main(["--check-doc", doc, FIXTURE]), 1)
            self.assertIn("--write-doc", printed.getvalue())
            self.assertEqual(checkLayers.main(["--write-doc", doc, FIXTURE]), 0)
            with redirect_stdout(io.StringIO()):
                self.assertEqual(checkLayers.main(["--check-doc", doc, FIXTURE]), 0)
            with open(doc, encoding="utf-8") as written:
                self.assertTrue(written.read().startswith("# Architecture\n\nBy hand.\n"))
            with open(doc, "w", encoding="utf-8") as out:
                out.write("# Architecture\n")
            with mock.patch("sys.stderr", io.StringIO()):
                self.assertEqual(checkLayers.main(["--check-doc", doc, FIXTURE]), 1)

    def testAMissingFolderIsAnError(self):
        with redirect_stdout(io.StringIO()), mock.patch("sys.stderr", io.StringIO()):
            self.assertEqual(checkLayers.main([os.path.join(FIXTURE, "nowhere")]), 2)


if __name__ == "__main__":
    unittest.main()
