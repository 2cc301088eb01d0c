#pragma once

// Script file names relative to the running script: "~/" stands for its mod folder (the first
// folder of its name), "./" for its own folder. Collapsing turns a full path back into the short
// forms, using the path expandos "game" ("~") and "tools" ("^tools"). Main thread only.

#include "core/strings/internTable.h"
#include "platform/types.h"

namespace Con
{
/// The expansion behind Con::expandRelativeScriptPath: writes the expanded name (or, on failure,
/// the empty text) into 'buffer'; false on failure.
bool expandScriptFilename(char* buffer, U32 size, const char* fileName);
/// Writes the collapsed form of 'path' into 'buffer', cut to size - 1 characters; always true.
bool collapseScriptPath(char* buffer, U32 size, const char* path);

/// The path-expando table, made and freed with the console.
void createPathExpandoTable();
void destroyPathExpandoTable();
void setScriptPathExpando(const char* name, const char* path, bool flag = false);
void removeScriptPathExpando(const char* name);
bool isScriptPathExpando(const char* name);
/// The path of the expando, or null.
StringTableEntry getScriptPathExpando(const char* name);
} // namespace Con
