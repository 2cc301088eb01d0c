#pragma once

// The city's text outputs: the layout dump (every layout definition with its members and batch
// lists) and the OBJ export of generated building geometry.

#include "platform/types.h"

class SimSet;
class Stream;

/// Writes the layout dump of every definition in "CityDefGroup"; false when the file cannot be opened.
bool writeCityLayoutDump(const char* path);
/// Writes every city polygon under the set (walking nested sets) as OBJ text with vertex numbers
/// from 'base'; the next base.
S32 writeCityObjGroup(SimSet* set, Stream& stream, S32 base);
