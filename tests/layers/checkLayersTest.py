#!/usr/bin/env python3
"""The layering check against the small tree in tests/fixtures/layers/src: each file there holds a few
include lines, and the table below says which of them the check must refuse."""

import io
import os
import sys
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
    ("gui/guiCanvas.cpp", []),
    ("platformPOSIX/dinputDevice.cpp", []),
    # A stand-in includes nothing of the engine.
    ("standins/kit/kit.h", [(1, "standins/kit", "platform", ["stand-in"])]),
    # The allowed upward edges, each from an area its entry names.
    ("gfx/gl/gfxGLDevice.cpp", []),
    ("materials/processedMaterial.cpp", []),
    ("lighting/lightManager.cpp", []),
    ("windowManager/platformWindow.h", []),
    ("platform/menus/popupMenu.cpp", []),
    # An allowed header reached from an area its entry does not name.
    ("gfx/gfxDevice.cpp", [(2, "gfx", "materials", ["gfx/D3D9/", "gfx/gl/"])]),
    ("game/plans/plan.cpp", [(1, "game/plans", "scene", ["lighting/, materials/"])]),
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
        for finding in checkLayers.check(FIXTURE):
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

    def testAMissingFolderIsAnError(self):
        with redirect_stdout(io.StringIO()), mock.patch("sys.stderr", io.StringIO()):
            self.assertEqual(checkLayers.main([os.path.join(FIXTURE, "nowhere")]), 2)


if __name__ == "__main__":
    unittest.main()
