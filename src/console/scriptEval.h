#pragma once

// Evaluating script text from engine code. Calls of script functions and methods by name are in
// consoleCalls.h.

#include "core/strings/internTable.h"
#include "platform/types.h"

namespace Con
{
/// Compiles and runs 'text'. With 'echo' the text is printed first, after "$Con::Prompt" unless it
/// starts with '%'. A file name names the code and runs it in a frame of its own; without one the
/// code shares the innermost active frame. The result is valid until the next console call.
const char* evaluateScript(const char* text, bool echo = false, const char* fileName = nullptr);
/// Formats the text (at most 4095 characters) and evaluates it without echo and file name.
const char* evaluateScriptFormatted(const char* format, ...) KORVEX_PRINTF(1, 2);
/// The mod folder of a script path: for a full path the folder after the main script folder
/// (compared ignoring case), for a relative one its first folder; null when there is none.
StringTableEntry modNameFromPath(const char* path);
} // namespace Con
