#pragma once

// The build's version data, as scripts read it through getVersionNumber, getVersionString,
// getEngineName, getBuildString and getCompileTimeString.

#include "platform/types.h"

/// 1100.
U32 getVersionNumber();
/// "2011".
const char* getVersionString();
/// "Korvex 3D".
const char* getEngineName();
/// "Release".
const char* getBuildString();
/// The date and time this file was compiled: "Nov  2 2018 at 11:21:19".
const char* getCompileTimeString();
