#pragma once

// Function names for code addresses, read from the symbol tables of ELF files on disk with plain
// reads into fixed buffers, so a fatal-signal handler may use them. One thread at a time.

#include "platform/types.h"

namespace ElfSymbols
{
/// Finds the function whose code holds byte 'fileOffset' of the ELF file at 'path' (the full
/// symbol table, else the dynamic one): its symbol name goes to 'name' and the distance from the
/// function's start to 'offsetFromSymbol'. False when no function symbol covers that byte.
bool findFunction(const char* path, U64 fileOffset, char* name, U32 nameSize, U64* offsetFromSymbol);

/// The name-only form of a C++ symbol name ("Korvex::Path::setRoot" for "_ZN6Korvex4Path7setRootEPKc",
/// "~File" for a destructor); false for names that are not C++ or use forms this does not read
/// (templates, operators, local names), which are then shown as they are.
bool undecorateNameOnly(const char* symbol, char* out, U32 size);
} // namespace ElfSymbols
