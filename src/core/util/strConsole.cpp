// The script face of String.

#include "console/engineAPI.h"

// Kept for scripts that still call it: Strings keep no memory statistics to report.
DefineEngineFunction(dumpStringMemStats, void, (), , "Dumps information about String memory usage.") {}
