#pragma once

// The glue between the IRC library and the engine: the constants scripts compare with, the
// handlers that register the client when a connection is made and report a failed connect, and
// the default handler that hands every event no handler displayed to "onTinyIRCDefaultEvent".

/// Writes the constants, installs the glue's handlers and the default handler.
bool initIRCGlue();
/// Removes them; nothing when they were never installed.
void shutdownIRCGlue();
/// Writes the handler answers and priorities, then the numeric-reply names, as console globals.
void registerIRCConstants();
