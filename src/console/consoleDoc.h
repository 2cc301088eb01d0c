#pragma once

// The console describing itself: every console class and global function printed as header-like
// text with documentation comments, for a documentation tool that reads the console log. The
// per-entry texts (documentation, brief, arguments, prototype) are NamespaceEntry's.

#include "core/util/str.h"
#include "core/util/vector.h"

class Namespace;

namespace Con
{
/// Prints "namespace Global {", the global functions and "};".
void dumpFunctions(bool dumpScript = true, bool dumpEngine = true);
/// Prints every namespace that has entries or a class, parents before children.
void dumpClasses(bool dumpScript = true, bool dumpEngine = true);
/// Prints a class's documentation comment (without its field directives) and its "class" line.
void printClassHeader(const char* usage, const char* className, const char* parentClassName);

/// The script word of a native type text: "string" for char pointers, "int", "float", else the type
/// without a trailing '*' or '&'.
const char* scriptTypeOfNativeType(const char* typeText);
/// The items of an argument or default-argument list "( a, b )": split at commas outside
/// parentheses and quotes, trailing blanks trimmed, empty items dropped.
void parseArgumentList(const char* text, Vector<String>& items);
/// Every namespace without a package that the namespace list reaches through parent links, each
/// once and after its parent.
Vector<Namespace*> baseNamespacesParentsFirst();
/// Splits "const char* name" into the type "const char*" and the name "name".
void splitArgumentTypeAndName(const char* argument, String& type, String& name);
} // namespace Con
