#!/usr/bin/env python3
"""The layering check: reads every #include line under src/ and fails when an area reaches a higher one.

    scripts/checkLayers.py [SRC_ROOT]      (default: the src/ folder beside this script's folder)

An include counts when it names a file of the tree: it is looked up beside the including file, then from
the root, then in each stand-in's folder (which the build puts on the include path). Anything else is a
system or third-party header and is ignored. Each finding is printed as "file:line: what - how to fix";
the exit status is 1 when there is one, else 0.

The rules are the tables below, lowest layer first.
"""

import os
import re
import sys

# --- The rules ---------------------------------------------------------------------------------------------

# The layers, lowest first. An area is a folder under src/ and holds its subfolders; a file belongs to the
# longest area that holds it. A file may include its own layer and every layer below it.
#
# The platform, the core and the math library share the bottom layer: the platform keeps its data in the
# core's strings, vectors, signals and streams, and the streams carry the math types, so these three lean
# on each other's value types. Above the console, the game's simulation (with the level generator) sits
# with the sim layer, and the game's display, timeline, planning screen, the level generator's editor
# tools and the city classes sit above the engine, since they draw, play sound and take GUI input. The
# editors sit on top: they edit terrain, the environment and the game's levels in place.
LAYERS = [
    ("foundation", ["platform", "platformPOSIX", "core", "math"]),
    ("console", ["console"]),
    ("sim", ["sim", "app", "util", "windowManager", "social", "irc",
             "game", "game/encounter", "game/world", "game/plans", "game/match", "game/ai", "game/levelgen"]),
    ("gfx", ["gfx"]),
    ("materials", ["shaderGeneration", "materials", "lighting"]),
    ("scene", ["scene", "collision", "renderBins", "postEffects"]),
    ("ts", ["ts"]),
    ("gameObjects", ["gameObjects", "sfx"]),
    ("gui", ["gui"]),
    ("terrain", ["terrain", "environment"]),
    ("game display", ["game/display", "game/timeline", "game/planning", "game/city", "game/levelgen/editors",
                      "VL2"]),
    ("editors", ["gui/editor", "gui/worldEditor", "environment/editors"]),
]

# The game: no file outside it includes one of its headers, whatever its layer; the engine asks the game
# through app/gameInterface.h, which the game fills, and through hooks the game sets.
GAME_FOLDER = "game"

# Folders whose subfolders are placed one by one: a subfolder missing from LAYERS has no place. The area of
# the folder itself holds only the files directly in it.
PLACED_BY_SUBFOLDER = ["game"]

# The stand-ins for platform kits: each src/standins/<name>/ sits with the platform. Any area may include
# it; it includes nothing of the engine but its own folder.
STANDINS = "standins"

# Script faces: the files of a lower area that give scripts functions, variables, classes or console
# types. Besides what their own layer allows, they may include these areas and no others.
SCRIPT_FACE_REACH = ["console", "sim"]
SCRIPT_FACE_SUFFIXES = ["Functions.cpp", "Console.cpp"]
# Files that define a script class or console types, beside the logic of their area.
SCRIPT_CLASS_FILES = [
    "core/fileObject.h", "core/fileObject.cpp",
    "core/stream/streamObject.h", "core/stream/streamObject.cpp",
    "core/util/zip/zipObject.h", "core/util/zip/zipObject.cpp",
    "math/mathTypes.h", "math/mathTypes.cpp",
    "math/mEaseConstants.cpp",
    "math/simResponseCurve.h", "math/simResponseCurve.cpp",
    "platform/menus/popupMenu.h", "platform/menus/popupMenu.cpp",
    "platform/menus/menuBar.h", "platform/menus/menuBar.cpp",
    "platform/nativeDialogs/fileDialog.h", "platform/nativeDialogs/fileDialog.cpp",
    "platform/touch/gameTouch.h", "platform/touch/gameTouch.cpp",
]

# The upward edges the design itself asks for: (including files, the headers they may reach, why). A path
# ending in "/" stands for everything under it.
ALLOWED = [
    (["gfx/D3D9/", "gfx/gl/"], ["materials/shaderData.h"],
     "the back-ends make ShaderData for their generic shaders"),
    (["gfx/"], ["shaderGeneration/shaderGen.h"],
     "the device layer writes generated shaders out before compiling them (ShaderGen::writePendingFile)"),
    (["materials/", "lighting/"], ["scene/", "renderBins/"],
     "processed materials fill the render bins and the light managers query the scene's lights"),
    (["lighting/common/decalManager.h", "lighting/common/decalManager.cpp"], ["collision/clippedPolyList.h"],
     "the decal manager clips the static scene's polygons into decal geometry"),
    (["app/mainLoop.cpp"],
     ["lighting/lightManager.h", "lighting/advanced/advancedLightManager.h", "sfx/sfxAmbience.h",
      "sfx/sfxSystem.h", "gameObjects/processList.h",
      "gameObjects/gameConnection.h", "gfx/gfxDevice.h", "gfx/gfxTextureManager.h",
      "gui/utility/textureAtlasCache.h"],
     "start-up makes the light managers and the sound ambience; each pass advances the process lists, the "
     "connection to the server, the sound system and the device's texture cache; shutdown frees the atlas"),
    (["shaderGeneration/vertTransformFeatures.cpp"],
     ["environment/groundCover.h", "environment/groundCoverShaderConstHandles.h"],
     "the foliage feature makes the ground cover's shader constant handles for a ground cover's material"),
    (["game/levelgen/editors/"], ["gui/worldEditor/gizmo.h", "gui/worldEditor/gizmoProfile.h"],
     "the level editor tools make their manipulator from the world editor's gizmo and its profile"),
    (["windowManager/"], ["gfx/gfxStructs.h"],
     "windows take and report their video mode as GFXVideoMode"),
    (["platform/menus/popupMenu.h", "platform/menus/popupMenu.cpp"],
     ["util/messaging/dispatcher.h", "util/messaging/message.h"],
     "a popup menu listens to message queues and hands their message objects to scripts"),
]

HOW_TO_FIX = {
    "engineToGame": "The engine never includes the game: ask it through app/gameInterface.h (which the game "
                    "fills when the library loads), or declare a hook in the engine's own area that the game "
                    "sets; move what both need into the engine.",
    "upward": "A lower area acts on a higher one only through a hook the higher one registers or an "
              "interface it fills (declared in the lower area); move what both sides need down to where "
              "both reach it; give scripts their face in a *Functions.cpp or *Console.cpp file; or, when the "
              "design requires the call, add the edge to ALLOWED in scripts/checkLayers.py saying what needs it.",
    "scriptFace": "A script face may reach only " + " and ".join(SCRIPT_FACE_REACH) + " above its layer: put "
                  "the rest behind a hook or an interface the higher area fills.",
    "game": "The game's simulation includes no graphics, scene, sound or GUI header: put what it shows in "
            "src/game/display/, called through a hook the display sets when the library loads "
            "(game/displayHooks.h).",
    "standin": "A stand-in includes nothing of the engine: use standard headers (<cstdint> for the sized "
               "types).",
    "unplaced": "Place the folder in LAYERS in scripts/checkLayers.py (lowest layer first).",
}

# --- The check ---------------------------------------------------------------------------------------------

SOURCE_EXTENSIONS = (".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Finding:
    def __init__(self, path, line, fromArea, toArea, message):
        self.path = path
        self.line = line
        self.fromArea = fromArea
        self.toArea = toArea
        self.message = message

    def __str__(self):
        return "%s:%d: %s" % (self.path, self.line, self.message)


def layerIndexes():
    indexes = {}
    for index, (_, areas) in enumerate(LAYERS):
        for area in areas:
            indexes[area] = index
    return indexes


LAYER_OF = layerIndexes()
TOP_LAYER = len(LAYERS) - 1


def areaOf(relative):
    """The area of a file (its path under the root, with '/'), or None when it has no place."""
    parts = relative.split("/")
    folders = parts[:-1]
    if not folders:
        return None
    if folders[0] == STANDINS:
        return "/".join(folders[:2]) if len(folders) >= 2 else None
    # The longest area that holds the file: gui/worldEditor is an area of its own inside gui. Under a
    # folder placed by subfolder, a subfolder's file needs an area below the folder itself.
    shortest = 2 if folders[0] in PLACED_BY_SUBFOLDER and len(folders) >= 2 else 1
    for length in range(len(folders), shortest - 1, -1):
        area = "/".join(folders[:length])
        if area in LAYER_OF:
            return area
    return None


def covers(prefixes, relative):
    return any(relative == p or (p.endswith("/") and relative.startswith(p)) for p in prefixes)


def isScriptFace(relative):
    return relative in SCRIPT_CLASS_FILES or any(relative.endswith(s) for s in SCRIPT_FACE_SUFFIXES)


def describe(area):
    return area if area.startswith(STANDINS) else "%s (layer %s)" % (area, LAYERS[LAYER_OF[area]][0])


def inGame(relative):
    return relative.startswith(GAME_FOLDER + "/")


def judge(relative, fromArea, target, toArea):
    """None when the include is allowed, else (kind, text) of the finding."""
    if inGame(target) and not inGame(relative):
        return "engineToGame", "the engine's %s includes the game's %s" % (relative, target)
    if fromArea == toArea:
        return None
    if fromArea.startswith(STANDINS + "/"):
        return "standin", "the stand-in %s includes %s of %s" % (fromArea, target, toArea)
    if toArea.startswith(STANDINS + "/"):
        return None
    if LAYER_OF[toArea] <= LAYER_OF[fromArea]:
        return None
    if isScriptFace(relative) and toArea in SCRIPT_FACE_REACH:
        return None
    allowedFrom = [entry for entry in ALLOWED if covers(entry[1], target)]
    if any(covers(sources, relative) for sources, _, _ in allowedFrom):
        return None
    text = "%s includes %s of %s, a higher layer" % (describe(fromArea), target, describe(toArea))
    if allowedFrom:
        text += "; only %s may reach it (%s)" % (
            ", ".join(sorted({s for sources, _, _ in allowedFrom for s in sources})),
            "; ".join(why for _, _, why in allowedFrom))
    if inGame(relative):
        return "game", text
    if isScriptFace(relative):
        return "scriptFace", text
    return "upward", text


def includeLines(path):
    """(line number, delimiter, name) of each #include outside block comments."""
    found = []
    inComment = False
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            if inComment:
                end = line.find("*/")
                if end < 0:
                    continue
                line = line[end + 2:]
                inComment = False
            match = INCLUDE.match(line)
            if match:
                found.append((number, match.group(1), match.group(2)))
            elif "/*" in line and "*/" not in line[line.find("/*"):]:
                inComment = True
    return found


def resolve(files, standinFolders, relative, delimiter, name):
    """The tree path an include names, or None for a header from outside the tree."""
    candidates = []
    if delimiter == '"':
        candidates.append(os.path.dirname(relative))
    candidates.append("")
    candidates.extend(standinFolders)
    for folder in candidates:
        path = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
        if path in files:
            return path
    return None


def treeFiles(root):
    files = set()
    for folder, _, names in os.walk(root):
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return files


def check(root):
    """Every finding under the root, in file and line order."""
    files = treeFiles(root)
    shown = os.path.basename(os.path.normpath(root))
    standinFolders = sorted({"/".join(f.split("/")[:2]) for f in files
                             if f.startswith(STANDINS + "/") and f.count("/") >= 2})
    findings = []
    unplaced = set()
    for relative in sorted(f for f in files if f.endswith(SOURCE_EXTENSIONS)):
        fromArea = areaOf(relative)
        if fromArea is None:
            folder = os.path.dirname(relative) or "."
            if folder not in unplaced:
                unplaced.add(folder)
                findings.append(Finding("%s/%s" % (shown, relative), 1, folder, None,
                                        "the folder %s has no place in the layers - %s"
                                        % (folder, HOW_TO_FIX["unplaced"])))
            continue
        for number, delimiter, name in includeLines(os.path.join(root, relative)):
            target = resolve(files, standinFolders, relative, delimiter, name)
            if target is None:
                continue
            toArea = areaOf(target)
            if toArea is None:
                continue
            verdict = judge(relative, fromArea, target, toArea)
            if verdict:
                kind, text = verdict
                findings.append(Finding("%s/%s" % (shown, relative), number, fromArea, toArea,
                                        "%s - %s" % (text, HOW_TO_FIX[kind])))
    return findings


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    root = arguments[0] if arguments else os.path.join(here, "..", "src")
    if not os.path.isdir(root):
        print("checkLayers - no source folder at %s" % root, file=sys.stderr)
        return 2
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print("%d include(s) break the layers" % len(findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
