#!/usr/bin/env python3
"""The layering check: reads every #include line under src/ and fails when an area reaches a higher one.

    scripts/checkLayers.py [SRC_ROOT]                 the check (default: the src/ folder beside this folder)
    scripts/checkLayers.py --doc [SRC_ROOT]           prints docs/architecture.md's generated part
    scripts/checkLayers.py --check-doc DOC [SRC_ROOT] fails when DOC's generated part differs from it
    scripts/checkLayers.py --write-doc DOC [SRC_ROOT] writes DOC's generated part anew

An include counts when it names a file of the tree: it is looked up beside the including file, then from
the root, then in each stand-in's folder (which the build puts on the include path). Anything else is a
system or third-party header and is ignored. Each finding is printed as "file:line: what - how to fix";
the exit status is 1 when there is one, else 0. A crossing of ALLOWED that no include takes is a finding
too: the table lists only the crossings the tree has.

The rules are the tables below, lowest layer first. The architecture document draws them from the same
tables, with every crossing the includes take and every hook a higher area sets in a lower one.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generatedDoc  # noqa: E402

# --- The rules ---------------------------------------------------------------------------------------------

# The layers, lowest first. An area is a folder under src/ and holds its subfolders; a file belongs to the
# longest area that holds it. A file may include its own layer and every layer below it.
#
# The platform, the core and the math library share the bottom layer: the platform keeps its data in the
# core's strings, vectors, signals and streams, and the streams carry the math types, so these three lean
# on each other's value types. The game's simulation (with the level generator) sits on the console, the
# utilities and the shell's game interface; nothing of the engine includes it. Shader generation,
# materials, lighting, the scene, collision, the render bins and the post effects are one layer: processed
# materials fill the render bins and the bins draw with the materials, the light managers query the
# scene's lights and the scene lights its objects, the decal manager clips the scene's polygons. The
# game's display, timeline, planning screen, the level generator's editor tools and the city classes sit
# above the engine, since they draw, play sound and take GUI input. The editors sit on top: they edit
# terrain, the environment and the game's levels in place.
LAYERS = [
    ("foundation", ["platform", "platformPOSIX", "core", "math"]),
    ("console", ["console"]),
    ("sim", ["sim", "app", "util", "windowManager", "social"]),
    ("game simulation", ["game", "game/encounter", "game/world", "game/plans", "game/match", "game/ai",
                         "game/levelgen"]),
    ("gfx", ["gfx"]),
    ("render", ["shaderGeneration", "materials", "lighting", "scene", "collision", "renderBins", "postEffects"]),
    ("ts", ["ts"]),
    ("gameObjects", ["gameObjects", "sfx"]),
    ("gui", ["gui"]),
    ("terrain", ["terrain", "environment"]),
    ("game display", ["game/display", "game/timeline", "game/planning", "game/city", "game/levelgen/editors"]),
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
# ending in "/" stands for everything under it. Each reason says what needs the crossing.
ALLOWED = [
    (["gfx/"], ["shaderGeneration/shaderGen.h"],
     "the device layer writes generated shaders out before compiling them (ShaderGen::writePendingFile)"),
    (["gfx/D3D9/gfxD3D9Device.cpp", "gfx/gl/gfxGLDevice.cpp"], ["materials/shaderData.h"],
     "the devices make their fixed-function replacement shaders from shader data objects"),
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
    "unused": "Take the entry out of ALLOWED in scripts/checkLayers.py: no include crosses there any more.",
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
    """How the include stands: ("same", None) within a layer or downward, ("standin", None) into a stand-in,
    ("crossing", index of its ALLOWED entry), ("scriptFace", None) for a script face's reach, else
    (kind of finding, text)."""
    if inGame(target) and not inGame(relative):
        return "engineToGame", "the engine's %s includes the game's %s" % (relative, target)
    if fromArea == toArea:
        return "same", None
    if fromArea.startswith(STANDINS + "/"):
        return "standin", "the stand-in %s includes %s of %s" % (fromArea, target, toArea)
    if toArea.startswith(STANDINS + "/"):
        return "intoStandin", None
    if LAYER_OF[toArea] <= LAYER_OF[fromArea]:
        return "same", None
    if isScriptFace(relative) and toArea in SCRIPT_FACE_REACH:
        return "scriptFaceReach", None
    allowedFrom = [index for index, entry in enumerate(ALLOWED) if covers(entry[1], target)]
    for index in allowedFrom:
        if covers(ALLOWED[index][0], relative):
            return "crossing", index
    text = "%s includes %s of %s, a higher layer" % (describe(fromArea), target, describe(toArea))
    if allowedFrom:
        text += "; only %s may reach it (%s)" % (
            ", ".join(sorted({s for index in allowedFrom for s in ALLOWED[index][0]})),
            "; ".join(ALLOWED[index][2] for index in allowedFrom))
    if inGame(relative):
        return "game", text
    if isScriptFace(relative):
        return "scriptFace", text
    return "upward", text


PASSING = ("same", "intoStandin", "scriptFaceReach", "crossing")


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


class Include:
    """One include line of the tree that names a file of the tree."""

    def __init__(self, relative, line, target, fromArea, toArea, kind, detail):
        self.relative = relative
        self.line = line
        self.target = target
        self.fromArea = fromArea
        self.toArea = toArea
        self.kind = kind
        self.detail = detail


class Tree:
    """The source files under a root, their areas and their includes."""

    def __init__(self, root):
        self.root = root
        self.shown = os.path.basename(os.path.normpath(root))
        self.files = treeFiles(root)
        standinFolders = sorted({"/".join(f.split("/")[:2]) for f in self.files
                                 if f.startswith(STANDINS + "/") and f.count("/") >= 2})
        self.sources = sorted(f for f in self.files if f.endswith(SOURCE_EXTENSIONS))
        self.unplaced = []
        self.includes = []
        for relative in self.sources:
            fromArea = areaOf(relative)
            if fromArea is None:
                folder = os.path.dirname(relative) or "."
                if folder not in self.unplaced:
                    self.unplaced.append(folder)
                continue
            for number, delimiter, name in includeLines(os.path.join(root, relative)):
                target = resolve(self.files, standinFolders, relative, delimiter, name)
                toArea = areaOf(target) if target else None
                if toArea is None:
                    continue
                kind, detail = judge(relative, fromArea, target, toArea)
                self.includes.append(Include(relative, number, target, fromArea, toArea, kind, detail))

    def path(self, relative):
        return "%s/%s" % (self.shown, relative)


def check(root, reportUnused=True):
    """Every finding under the root, in file and line order; with reportUnused, then every entry of ALLOWED
    that no include takes."""
    tree = Tree(root)
    findings = []
    for folder in tree.unplaced:
        first = next(f for f in tree.sources if (os.path.dirname(f) or ".") == folder)
        findings.append(Finding(tree.path(first), 1, folder, None, "the folder %s has no place in the layers - %s"
                                % (folder, HOW_TO_FIX["unplaced"])))
    for include in tree.includes:
        if include.kind not in PASSING:
            findings.append(Finding(tree.path(include.relative), include.line, include.fromArea, include.toArea,
                                    "%s - %s" % (include.detail, HOW_TO_FIX[include.kind])))
    findings.sort(key=lambda f: (f.path, f.line))
    if reportUnused:
        used = {include.detail for include in tree.includes if include.kind == "crossing"}
        for index, (sources, targets, why) in enumerate(ALLOWED):
            if index not in used:
                findings.append(Finding("scripts/checkLayers.py", 0, None, None,
                                        "the crossing from %s to %s (%s) is taken by no include - %s"
                                        % (", ".join(sources), ", ".join(targets), why, HOW_TO_FIX["unused"])))
    return findings


# --- The architecture document -------------------------------------------------------------------------

# Hooks: function pointers (and tables of them) that a lower area declares and a higher one sets, so that
# the lower one calls up without including the higher one. A hook is a function pointer declared in a
# header, outside a typedef, as a global or a class's static member; it is listed when a file of another
# area sets it.
HOOK_DECLARATION = re.compile(r'^\s*(?:extern\s+|static\s+(?:inline\s+)?)[^;()=]*\(\s*\*\s*(\w+)\s*\)\s*\(')
# Tables of hooks: a struct of function pointers and the variable that holds it, and whether the lower area
# calls the entries through functions of the table's header (then every file that includes the header
# calls it) or by the variable.
HOOK_TABLE = re.compile(r'^\s*(?:extern\s+|static\s+(?:inline\s+)?|inline\s+)(\w+)\s+(\w+)\s*;')
HOOK_TABLE_TYPES = {"GameInterface": True, "DisplayHooks": False}
CLASS_START = re.compile(r'^\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^;{]*)?(?:\{.*)?$')

DOC_MARKER = ("<!-- Written by scripts/checkLayers.py --write-doc from its tables and the tree: the CTest "
              "test layers/doc fails when this part differs. -->")


def sourceText(tree, relative):
    with open(os.path.join(tree.root, relative), encoding="utf-8", errors="replace") as source:
        return source.read()


def hookDeclarations(text):
    """(name, owning class or None, whether its header's functions call it) of each hook the header
    declares."""
    found = []
    classes = []
    depth = 0
    pending = None
    for line in text.splitlines():
        code = line.split("//")[0]
        start = CLASS_START.match(code)
        if start:
            pending = start.group(1)
        owner = classes[-1][0] if classes else None
        if "typedef" not in code:
            match = HOOK_DECLARATION.match(code)
            if match:
                found.append((match.group(1), owner, False))
            else:
                match = HOOK_TABLE.match(code)
                if match and match.group(1) in HOOK_TABLE_TYPES:
                    found.append((match.group(2), owner, HOOK_TABLE_TYPES[match.group(1)]))
        for character in code:
            if character == "{":
                depth += 1
                if pending:
                    classes.append((pending, depth))
                    pending = None
            elif character == "}":
                if classes and classes[-1][1] == depth:
                    classes.pop()
                depth -= 1
        if pending and code.rstrip().endswith(";"):
            pending = None
    return found


def hooks(tree):
    """(name, declaring file, the areas that set it, the areas that call it) of every hook some other area
    sets, in layer, file and name order. A class's static member is known as Class::name, or by its name in
    a file that defines the class's members."""
    texts = {relative: sourceText(tree, relative) for relative in tree.sources if areaOf(relative)}
    included = {}
    for include in tree.includes:
        included.setdefault(include.target, set()).add(include.relative)
    found = []
    for header in sorted(texts):
        if not header.endswith(".h"):
            continue
        home = areaOf(header)
        for name, owner, calledThroughHeader in hookDeclarations(texts[header]):
            word = re.compile(r'\b%s\b' % re.escape(name))
            qualified = re.compile(r'\b%s::%s\b' % (re.escape(owner), re.escape(name))) if owner else None
            member = re.compile(r'\b%s::' % re.escape(owner)) if owner else None
            setting = re.compile(r'\b%s\b\s*(?:\.\s*\w+\s*)?=[^=]|&\s*\w+\s*=\s*(?:\w+::)?%s\b'
                                 % (re.escape(name), re.escape(name)))
            setters, callers = set(), set()
            for relative, text in texts.items():
                if relative == header:
                    continue
                named = name in text and word.search(text) and (
                    not owner or qualified.search(text) or member.search(text))
                if calledThroughHeader and not named and relative in included.get(header, ()):
                    callers.add(areaOf(relative))
                if not named:
                    continue
                # A reset to nothing (a test's or a shutdown's) sets nothing.
                sets = [m for m in setting.finditer(text)
                        if not text[m.end() - 1:].lstrip().startswith("nullptr")]
                (setters if sets else callers).add(areaOf(relative))
            if setters - {home}:
                label = "%s::%s" % (owner, name) if owner else name
                found.append((label, header, sorted(setters), sorted(callers - setters)))
    return sorted(found, key=lambda hook: (LAYER_OF[areaOf(hook[1])], hook[1], hook[0]))


def drawing():
    """The layers as a stack, the top one first."""
    width = max(len(name) for name, _ in LAYERS)
    lines = ["```"]
    for index in range(len(LAYERS) - 1, -1, -1):
        name, areas = LAYERS[index]
        lines.append("%-*s | %s" % (width, name, "  ".join(areas)))
        if index:
            lines.append("%s-+-%s" % ("-" * width, "-" * 40))
    lines.append("```")
    return lines


def architecture(root):
    """The generated part of docs/architecture.md."""
    tree = Tree(root)
    out = ["## The layers", "",
           "Lowest at the bottom; an area includes its own layer and those below it. Stand-ins "
           "(`src/standins/<kit>/`) sit with the platform and include nothing of the engine.", ""]
    out += drawing()
    out += ["", "## Crossings", "",
            "Upward includes the design asks for (`ALLOWED` in `scripts/checkLayers.py`), each with the files "
            "that take it.", ""]
    for index, (sources, targets, why) in enumerate(ALLOWED):
        out.append("- %s → %s: %s." % (", ".join("`%s`" % s for s in sources),
                                       ", ".join("`%s`" % t for t in targets), why[0].upper() + why[1:]))
        taken = sorted({(include.relative, include.target) for include in tree.includes
                        if include.kind == "crossing" and include.detail == index})
        for relative, target in taken:
            out.append("  - `%s` includes `%s`" % (relative, target))
    out += ["", "## Script faces", "",
            "Files of a lower area that give scripts functions, variables, classes or console types "
            "(`*%s`, `*%s` and the files `SCRIPT_CLASS_FILES` names) may also reach %s. These do:" %
            (SCRIPT_FACE_SUFFIXES[0], SCRIPT_FACE_SUFFIXES[1], " and ".join("`%s`" % a for a in SCRIPT_FACE_REACH)),
            ""]
    faces = {}
    for include in tree.includes:
        if include.kind == "scriptFaceReach":
            faces.setdefault(include.relative, set()).add(include.toArea)
    for relative in sorted(faces, key=lambda r: (LAYER_OF[areaOf(r)], r)):
        out.append("- `%s` → %s" % (relative, ", ".join("`%s`" % a for a in sorted(faces[relative]))))
    out += ["", "## Hooks", "",
            "Function pointers, and tables of them, that an area declares and a higher area sets when the "
            "library loads, so that the lower one calls up without including the higher one. An empty hook "
            "does nothing: that is how the engine runs without the game and the simulation without a display.",
            "", "| hook | declared in | set in | called in |", "| --- | --- | --- | --- |"]
    for name, header, setters, callers in hooks(tree):
        out.append("| `%s` | `%s` | %s | %s |" % (name, header, ", ".join("`%s`" % a for a in setters),
                                                 ", ".join("`%s`" % a for a in callers) or "-"))
    return "\n".join(out) + "\n"


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    mode, doc = None, None
    if arguments and arguments[0] == "--doc":
        mode, arguments = "doc", arguments[1:]
    elif arguments and arguments[0] in ("--check-doc", "--write-doc") and len(arguments) >= 2:
        mode, doc, arguments = arguments[0][2:], arguments[1], arguments[2:]
    root = arguments[0] if arguments else os.path.join(here, "..", "src")
    if not os.path.isdir(root):
        print("checkLayers - no source folder at %s" % root, file=sys.stderr)
        return 2
    if mode == "doc":
        sys.stdout.write(architecture(root))
        return 0
    if mode == "check-doc":
        return generatedDoc.check(doc, DOC_MARKER, architecture(root), "checkLayers", "the tree",
                                  "scripts/checkLayers.py --write-doc")
    if mode == "write-doc":
        return generatedDoc.write(doc, DOC_MARKER, architecture(root), "checkLayers")
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print("%d include(s) break the layers" % len(findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
