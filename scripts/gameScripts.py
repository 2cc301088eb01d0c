#!/usr/bin/env python3
"""The script contract of the engine, read from its call sites: every script function and method the
engine calls by a name it spells out, every console variable it reads, writes or binds, and every object
it finds by a fixed name. docs/gameScripts.md holds it below its hand-written part.

    scripts/gameScripts.py [SRC_ROOT]                 prints the generated part
    scripts/gameScripts.py --check DOC [SRC_ROOT]     fails when DOC's generated part differs from it
    scripts/gameScripts.py --write DOC [SRC_ROOT]     writes DOC's generated part anew

The call forms read (comments left out):
  - Con::executeFunction0..5("name", ...) and Con::executeMethod0..5(object, "name", ...);
  - an argument list whose first element is the name, { "name", ... } or argv[0] = "name", in a function
    that hands a list to Con::executeFunction or Con::execute;
  - a helper of the tree that hands its first parameter on as the name of one of those calls (found in
    the tree: callScriptFunction, callPlanScript and their like), called with a name;
  - Con::evaluateScript and Con::evaluateScriptFormatted of a literal text: the functions it calls;
A function the engine defines itself (ConsoleFunction, DefineEngineFunction) is no callback and left out.
  - Con::read*Variable, Con::write*Variable and Con::bindTypedVariable of a literal name;
  - Sim::lookupObject, Sim::lookupObjectOf<Class> and Sim::findObject of a literal name.
A name built at run time (from a field, an argument or a table) is not a name the engine spells out and is
left to the class that documents it.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import checkLayers  # noqa: E402
import generatedDoc  # noqa: E402

MARKER = ("<!-- Written by scripts/gameScripts.py --write from the engine's call sites: the CTest test "
          "docs/gameScripts fails when this part differs. -->")

EXECUTE_FUNCTION = re.compile(r'\bCon::executeFunction([0-5])\s*\(')
EXECUTE_METHOD = re.compile(r'\bCon::executeMethod([0-5])\s*\(')
LIST_CALL = re.compile(r'\bCon::(?:executeFunction|execute)\s*\(')
LIST_START = re.compile(r'(?:\w+\s*\[\s*\]\s*=\s*|\(\s*)\{|\b\w+\s*\[\s*0\s*\]\s*=\s*(?="|[^;]*\?)')
EVALUATE = re.compile(r'\bCon::evaluateScript(?:Formatted)?\s*\(')
SCRIPT_CALL = re.compile(r'(?<![\w.$%])([A-Za-z_][\w]*(?:::[A-Za-z_]\w*)*)\s*\(')
SCRIPT_KEYWORDS = {"if", "for", "while", "return", "switch", "function", "new", "datablock", "else"}
VARIABLE = re.compile(r'\bCon::(read\w*Variable|write\w*Variable|bindTypedVariable)\s*\(')
LOOKUP = re.compile(r'\bSim::(lookupObject|lookupObjectOf|findObject)\s*(?:<\s*(\w+)\s*>)?\s*\(')
# The console's own registration and call machinery, whose parameters name whatever they are given.
MACHINERY = ("console/",)
# The engine's own console functions: a call of one by name calls no script.
ENGINE_FUNCTION = re.compile(r'\b(?:ConsoleFunction|DefineEngineFunction\w*|DefineConsoleFunction\w*)\s*\(\s*(\w+)')


def stripComments(text):
    """The text with its comments blanked (line breaks kept); strings and characters stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif c == '/' and i + 1 < n and text[i + 1] == '*':
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def skipString(text, i):
    quote = text[i]
    j = i + 1
    while j < len(text) and text[j] != quote:
        j += 2 if text[j] == "\\" else 1
    return j + 1


def arguments(text, open):
    """The top-level arguments of the call whose '(' is at 'open', as texts, and the index after ')'."""
    depth, start, i, found = 0, open + 1, open, []
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = skipString(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                last = text[start:i].strip()
                if last or found:
                    found.append(last)
                return found, i + 1
        elif c == "," and depth == 1:
            found.append(text[start:i].strip())
            start = i + 1
        i += 1
    return found, i


def literal(argument):
    """The text of a plain string literal argument, else None."""
    match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', argument.strip())
    return match.group(1) if match else None


def namesOf(argument):
    """The script names an argument gives: a string literal, or either side of a choice between two."""
    name = literal(argument)
    if name is not None:
        return [name]
    choice = re.fullmatch(r'[^"?]+\?\s*("(?:[^"\\]|\\.)*")\s*:\s*("(?:[^"\\]|\\.)*")', argument.strip(), re.S)
    return [literal(choice.group(1)), literal(choice.group(2))] if choice else []


def scriptNames(argument):
    return [n for n in namesOf(argument) if re.fullmatch(r'[A-Za-z_][\w:]*', n)]


def literalText(argument):
    """The joined text of one or more adjacent string literals, else None."""
    parts = re.findall(r'"((?:[^"\\]|\\.)*)"', argument)
    if not parts or re.sub(r'"(?:[^"\\]|\\.)*"', "", argument).strip():
        return None
    return "".join(parts).replace('\\"', '"')


def functionSpans(text):
    """(start, end, name, parameters) of each function body at file level: the name as a reader knows the
    function (Class::method, or the script name of a console function or method) and its parameter
    declarations."""
    spans = []
    depth, i, n, head, opened = 0, 0, len(text), 0, []
    transparent = []
    while i < n:
        c = text[i]
        if c in "\"'":
            i = skipString(text, i)
            continue
        if c == "{":
            signature = text[head:i]
            outer = depth == len(transparent) and not opened
            kind = re.search(r'\b(namespace|extern\s+"C"|class|struct|union)\b\s*(\w*)[^;{}()]*$', signature)
            if outer and kind:
                # Namespaces and classes hold the functions: a class's inline members take its name.
                prefix = kind.group(2) if kind.group(1) in ("class", "struct", "union") else ""
                transparent.append((depth, prefix))
                depth += 1
                head = i + 1
                i += 1
                continue
            if outer and not re.search(r'\benum\b[^;(){}]*$', signature):
                name, parameters = describeFunction(signature)
                owner = "::".join(p for _, p in transparent if p)
                if name and owner and not name.startswith("script ") and "::" not in name:
                    name = owner + "::" + name
                opened.append((i, depth, (name, parameters)))
            depth += 1
        elif c == "}":
            depth -= 1
            if transparent and transparent[-1][0] == depth:
                transparent.pop()
            elif opened and opened[-1][1] == depth:
                start, _, (name, parameters) = opened.pop()
                if name:
                    spans.append((start, i, name, parameters))
            head = i + 1
        elif c == ";" and depth == len(transparent) and not opened:
            head = i + 1
        i += 1
    return spans


def describeFunction(signature):
    """(name, parameter declarations) of a function's head; (None, []) for anything else."""
    signature = " ".join(signature.split())
    macro = re.search(r'\b(ConsoleFunction|DefineEngineFunction\w*|DefineConsoleFunction\w*|ConsoleStaticMethod)\s*\(\s*(\w+)',
                      signature)
    if macro:
        return "script %s()" % macro.group(2), []
    macro = re.search(r'\b(ConsoleMethod|DefineEngineMethod\w*|DefineConsoleMethod\w*)\s*\(\s*(\w+)\s*,\s*(\w+)',
                      signature)
    if macro:
        return "script %s::%s()" % (macro.group(2), macro.group(3)), []
    match = re.search(r'([~\w]+(?:::[~\w]+)*)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)\s*(?:const\s*)?(?:override\s*)?'
                      r'(?:noexcept\s*)?(?::[^{]*)?$', signature)
    if match and match.group(1) not in ("if", "for", "while", "switch", "catch"):
        return match.group(1), [p.strip() for p in splitTop(match.group(2)) if p.strip()]
    return None, []


def splitTop(text):
    """The text split at its commas outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def enclosing(spans, at):
    for start, end, name, _ in spans:
        if start <= at <= end:
            return name
    return "(file level)"


def shorten(argument, width=48):
    argument = " ".join(argument.split())
    return argument if len(argument) <= width else argument[:width - 3] + "..."


class Contract:
    def __init__(self, engineFunctions=()):
        self.engineFunctions = set(engineFunctions)
        self.calls = {}       # (area, kind, name) -> {"arguments": set, "from": set}
        self.variables = {}   # (area, lowered name) -> {"name", "how": set, "from": set}
        self.objects = {}     # (area, name) -> {"classes": set, "from": set}

    def call(self, area, kind, name, args, where):
        if kind == "function" and name.lower() in self.engineFunctions:
            return
        entry = self.calls.setdefault((area, kind, name), {"arguments": set(), "from": set()})
        entry["arguments"].add(", ".join(shorten(a) for a in args) if args else "")
        entry["from"].add(where)

    def variable(self, area, name, how, where):
        shown = name if name.startswith("$") else "$" + name
        entry = self.variables.setdefault((area, shown.lower()), {"name": shown, "how": set(), "from": set()})
        entry["how"].add(how)
        entry["from"].add(where)

    def object(self, area, name, cls, where):
        entry = self.objects.setdefault((area, name), {"classes": set(), "from": set()})
        entry["classes"].add(cls or "SimObject")
        entry["from"].add(where)


def parameterName(declaration):
    match = re.search(r'(\w+)\s*(?:=[^=].*)?$', declaration)
    return match.group(1) if match else None


def nameUse(body, parameter, declaration, known):
    """How the body hands the parameter on as a script name: "function", "method" or None."""
    if parameter not in body:
        return None
    calls = "Con::execute" in body
    if not calls and not any(helper in body for helper in known):
        return None
    p = re.escape(parameter)
    if calls and re.search(r'\bCon::executeFunction[0-5]\s*\(\s*%s\b' % p, body):
        return "function"
    if calls and re.search(r'\bCon::executeMethod[0-5]\s*\([^,()]+,\s*%s\b' % p, body):
        return "method"
    if calls and LIST_CALL.search(body) and (re.search(r'\{\s*%s\s*[,}]' % p, body) or "initializer_list" in declaration):
        method = re.search(r'\bCon::execute\s*\(', body) and not re.search(r'\bCon::executeFunction\s*\(', body)
        return "method" if method else "function"
    for helper, (kind, index) in known.items():
        if helper + "(" not in body and helper + " (" not in body:
            continue
        for call in re.finditer(r'(?<![\w:.>])%s\s*\(' % re.escape(helper), body):
            args, _ = arguments(body, call.end() - 1)
            if len(args) > index and re.fullmatch(r'\{?\s*%s\b.*' % p, args[index], re.S):
                return kind
    return None


def wrappers(sources):
    """Helpers of the tree that hand a parameter on as the name of a script call: short name -> (kind, index
    of that parameter). A helper may hand it to another helper."""
    found = {}
    candidates = []
    for relative, (text, spans) in sources.items():
        if relative.startswith(MACHINERY):
            continue
        for start, end, name, parameters in spans:
            if parameters and not name.startswith("script "):
                candidates.append((text[start:end], name.split("::")[-1], parameters))
    changed = True
    while changed:
        changed = False
        for body, short, parameters in candidates:
            if short in found:
                continue
            for index, declaration in enumerate(parameters):
                parameter = parameterName(declaration)
                kind = parameter and nameUse(body, parameter, declaration, found)
                if kind:
                    found[short] = (kind, index)
                    changed = True
                    break
    return found


def scan(root):
    tree = checkLayers.Tree(root)
    sources = {}
    for relative in tree.sources:
        if relative.endswith((".cpp", ".h")) and checkLayers.areaOf(relative):
            with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
                text = stripComments(source.read())
            sources[relative] = (text, functionSpans(text))
    helpers = wrappers(sources)
    helperCall = re.compile(r'(?<![\w:.>])(%s)\s*\(' % "|".join(sorted(map(re.escape, helpers)))) if helpers else None
    engineFunctions = {name.lower() for text, _ in sources.values() for name in ENGINE_FUNCTION.findall(text)}
    contract = Contract(engineFunctions)
    for relative, (text, spans) in sorted(sources.items()):
        area = checkLayers.areaOf(relative)

        def where(at):
            return "%s: %s" % (relative, enclosing(spans, at))

        for match in EXECUTE_FUNCTION.finditer(text):
            args, _ = arguments(text, match.end() - 1)
            for name in scriptNames(args[0]) if args else ():
                contract.call(area, "function", name, args[1:], where(match.start()))
        for match in EXECUTE_METHOD.finditer(text):
            args, _ = arguments(text, match.end() - 1)
            for name in scriptNames(args[1]) if len(args) > 1 else ():
                contract.call(area, "method", name, args[2:], where(match.start()))
        if LIST_CALL.search(text) and not relative.startswith(MACHINERY):
            for start, end, _, _ in spans:
                body = text[start:end]
                if not LIST_CALL.search(body):
                    continue
                method = re.search(r'\bCon::execute\s*\(', body) and not re.search(r'\bCon::executeFunction\s*\(', body)
                for match in LIST_START.finditer(body):
                    if body[match.end() - 1] == "{":
                        listed, _ = arguments(body, match.end() - 1)
                    else:
                        end = body.find(";", match.end())
                        listed = [body[match.end():end]]
                    for name in scriptNames(listed[0]) if listed else ():
                        contract.call(area, "method" if method else "function", name, listed[1:],
                                      where(start + match.start()))
        for match in helperCall.finditer(text) if helperCall else ():
            kind, index = helpers[match.group(1)]
            args, _ = arguments(text, match.end() - 1)
            if len(args) <= index:
                continue
            named = args[index]
            rest = args[index + 1:]
            if named.startswith("{"):
                listed, _ = arguments(named, 0)
                named, rest = (listed[0], listed[1:] + rest) if listed else ("", rest)
            for name in scriptNames(named):
                contract.call(area, kind, name, rest, where(match.start()))
        for match in EVALUATE.finditer(text):
            args, _ = arguments(text, match.end() - 1)
            script = literalText(args[0]) if args else None
            if script is None:
                continue
            for call in SCRIPT_CALL.finditer(script):
                name = call.group(1)
                if name not in SCRIPT_KEYWORDS and not script[:call.start()].rstrip().endswith((".", "function")):
                    contract.call(area, "function", name, ["(in script text)"], where(match.start()))
        for match in VARIABLE.finditer(text):
            args, _ = arguments(text, match.end() - 1)
            name = literal(args[0]) if args else None
            if not name or not re.fullmatch(r'\$?[A-Za-z_][\w:]*', name):
                continue
            how = "bound" if match.group(1) == "bindTypedVariable" else (
                "read" if match.group(1).startswith("read") else "written")
            contract.variable(area, name, how, where(match.start()))
        for match in LOOKUP.finditer(text):
            args, _ = arguments(text, match.end() - 1)
            name = literal(args[0]) if args else None
            if name and re.fullmatch(r'[A-Za-z_]\w*', name):
                contract.object(area, name, match.group(2), where(match.start()))
    return contract


def areaOrder(area):
    return (checkLayers.LAYER_OF.get(area, 99), area)


def places(entries, limit=4):
    ordered = sorted(entries)
    shown = ["`%s`" % e for e in ordered[:limit]]
    if len(ordered) > limit:
        shown.append("and %d more" % (len(ordered) - limit))
    return "; ".join(shown)


def document(root):
    contract = scan(root)
    areas = sorted({key[0] for key in list(contract.calls) + list(contract.variables) + list(contract.objects)},
                   key=areaOrder)
    out = ["## What the engine calls, reads and finds, area by area", "",
           "Counts: %d script functions and methods called by name, %d console variables read, written or "
           "bound, %d objects found by name." % (len({(k[1], k[2]) for k in contract.calls}),
                                                len({k[1] for k in contract.variables}),
                                                len({k[1] for k in contract.objects})), ""]
    for area in areas:
        out += ["### `src/%s/`" % area, ""]
        calls = sorted((k, v) for k, v in contract.calls.items() if k[0] == area)
        if calls:
            out += ["| script callback | kind | arguments | called from |", "| --- | --- | --- | --- |"]
            for (_, kind, name), entry in sorted(calls, key=lambda kv: (kv[0][2].lower(), kv[0][1])):
                shown = sorted(a or "none" for a in entry["arguments"])
                out.append("| `%s` | %s | %s | %s |" % (name, kind, " / ".join("`%s`" % a if a != "none" else a
                                                                              for a in shown[:3]),
                                                        places(entry["from"])))
            out.append("")
        variables = sorted((v["name"], v) for k, v in contract.variables.items() if k[0] == area)
        if variables:
            out += ["| console variable | how | where |", "| --- | --- | --- |"]
            for name, entry in sorted(variables, key=lambda nv: nv[0].lower()):
                out.append("| `%s` | %s | %s |" % (name, ", ".join(sorted(entry["how"])), places(entry["from"], 2)))
            out.append("")
        objects = sorted((k[1], v) for k, v in contract.objects.items() if k[0] == area)
        if objects:
            out += ["| object found by name | class | where |", "| --- | --- | --- |"]
            for name, entry in objects:
                out.append("| `%s` | %s | %s |" % (name, ", ".join("`%s`" % c for c in sorted(entry["classes"])),
                                                   places(entry["from"])))
            out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def main(arguments):
    mode, doc = None, None
    if arguments and arguments[0] in ("--check", "--write") and len(arguments) >= 2:
        mode, doc, arguments = arguments[0][2:], arguments[1], arguments[2:]
    root = arguments[0] if arguments else os.path.join(HERE, "..", "src")
    if not os.path.isdir(root):
        print("gameScripts - no source folder at %s" % root, file=sys.stderr)
        return 2
    if mode is None:
        sys.stdout.write(document(root))
        return 0
    fresh = document(root)
    if mode == "write":
        return generatedDoc.write(doc, MARKER, fresh, "gameScripts")
    return generatedDoc.check(doc, MARKER, fresh, "gameScripts", "the engine's call sites",
                              "scripts/gameScripts.py --write")

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
