#pragma once

// External programs, the desktop's "open", and the orderly quit of the process.

#include "platform/types.h"

namespace Platform
{
/// Starts 'program' (made a full path) with 'parameters' split into arguments as a command line
/// is, in 'folder' when one is given, never through a shell. True when it runs: a thread then
/// waits for its end and reports it on the main thread to the script function "onExecuteDone"
/// ("1" when it ended). False, with no report, when it cannot be started.
bool shellExecute(const char* program, const char* parameters, const char* folder);
/// Asks the desktop to open a file, or to show a folder. Above 32 means it was handed over.
S32 openWithShell(const char* path);
S32 exploreWithShell(const char* path);
/// Calls the script function "onQuit", then asks the main loop to end with 'exitCode'.
void postQuitMessage(S32 exitCode);
} // namespace Platform
