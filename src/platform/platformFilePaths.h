#pragma once

// The folders the engine writes to and the turning of path texts into full and relative forms.
// A path is full when it starts with '/' (a path of this machine) or has ':' as its second
// character. Answers are interned: case-insensitively unless a function says otherwise.

#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

namespace Platform
{
/// The process's private temporary folder (mode 0700), made on first use and removed at exit.
StringTableEntry temporaryDirectory();
/// Removes the private temporary folder with everything in it (the platform's shutdown and every
/// other way out of the process call it); the next temporaryDirectory() makes a new one.
void removeTemporaryDirectory();
/// A name of the form "%s/kvz.%08x.%02x.tmp" in the private temporary folder that no file has yet;
/// null, with a console error, when that folder is missing or no free name turns up.
StringTableEntry temporaryFileName();
/// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), made when missing; "" when
/// there is no home folder.
StringTableEntry userDataDirectory();
/// The user's documents folder (XDG_DOCUMENTS_DIR, else the home folder); "" when neither exists.
StringTableEntry userHomeDirectory();

/// The folder of the start-up script; the executable's folder until it is set.
StringTableEntry mainScriptDirectory();
void setMainScriptDirectory(const char* folder);

bool isFullPath(const char* path);
/// The bytes of a path expandToFullPath reads (its terminating zero among them): a longer path is cut.
constexpr U32 ExpandablePathSize = 1024;
/// Makes 'path' full against 'base' (or the main script folder while a script from there runs,
/// else the current folder), interpreting "..", "." and "~" ("defaultGame") in every segment but
/// the last. Writes at most size - 1 characters to 'out' and returns it.
char* expandToFullPath(const char* path, char* out, U32 size, const char* base = nullptr);
/// 'path' relative to the folder 'to' (the main script folder when null), compared ignoring case.
StringTableEntry relativePathFrom(const char* path, const char* to = nullptr);
/// 'path' without the main script folder, the current folder or the preferences folder in front,
/// whichever it starts with first; the path itself when none; null for null.
StringTableEntry stripBasePath(const char* path);
/// 'name' without its extension when the extension is in 'extensions' (any, when it is empty).
String stripExtension(const String& name, const Vector<String>& extensions);
} // namespace Platform

/// Where the preferences file 'fileName' lives: "%s/%s/%s" of the user data folder, the game's
/// name ("$Game::GameName", else "Velmora2") and the file; without a file name the folder. Null,
/// with a console error, for a name that contains "..".
StringTableEntry getPrefsPath(const char* fileName = nullptr);
