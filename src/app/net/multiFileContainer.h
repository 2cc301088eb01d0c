#pragma once

// Multi-file containers: several files packed one after the other, as a TCPObject may receive them
// into a dump file. Layout (numbers 32-bit little-endian): the file count, then per file its size,
// its name as a short string (length byte and at most 255 characters) and its bytes. Containers may
// come from the network, so a name must stay inside the destination folder and a size must fit
// in the bytes that follow it.

#include "core/util/str.h"

namespace MultiFileContainer
{
/// Writes every file of the container into 'folder'. Answers the names and paths of the files
/// written, alternating, joined by line feeds; the empty text when the container cannot be read
/// or a file cannot be written (extraction stops there).
String extract(const char* containerPath, const char* folder);
/// Deletes the paths of a text that extract answered.
void cleanup(const char* extracted);
/// True for a name that is one plain file name: not empty, no folder separators, no "..", no
/// volume or drive prefix.
bool isSafeEntryName(const char* name);
} // namespace MultiFileContainer
