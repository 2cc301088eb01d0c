#pragma once

// The platform's small process-wide services: the entry point's state, the single-instance guard,
// web addresses, alert boxes and the platform's own random numbers.

#include "core/util/vector.h"
#include "platform/types.h"

namespace Platform
{
/// Instance handle of the running program; any non-null token on this system.
extern void* appInstance;

/// Single-instance guard: true when this process now holds the name. The hold lasts until
/// releaseInstanceGuard (platform shutdown) or the end of the process.
bool excludeOtherInstances(const char* name);
void releaseInstanceGuard();

/// Opens an http or https address in the desktop's browser; false for anything else.
bool openWebBrowser(const char* url);

void showInfoAlert(const char* title, const char* message);
bool askOkCancel(const char* title, const char* message);
bool askRetryCancel(const char* title, const char* message);

/// Always false: every caller takes its ordinary desktop path.
bool webDeploymentFlag();

/// Draws from the platform's own generator; a <= b.
S32 randomIntBetween(S32 a, S32 b);
/// In (0, 1]; exactly 1 for the topmost generator values.
F32 randomUnitFloat();
/// Reseeds the platform generator (0 becomes 1000) and then the global seed.
void setRandomSeed(S32 seed);

/// A mip-level downsampler of the bitmap code, called with (source level, destination level,
/// destination height, destination width).
typedef void (*MipDownsampler)(const void* source, void* destination, U32 height, U32 width);
/// Where installBlitRoutines hands the platform's 16-bit 5-5-5-1 downsampler: the bitmap code
/// registers this hook when the library loads. Without a hook installBlitRoutines does nothing.
void setBlitRoutineHook(void (*install5551)(MipDownsampler routine));
/// Installs the platform's 16-bit mip-level downsampler in the bitmap code.
void installBlitRoutines();

/// The exit status the entry point returns after a normal run: 0 unless a quit request carried
/// another code.
S32 requestedExitCode();
void setRequestedExitCode(S32 code);
} // namespace Platform

/// The application shell's three services, driven by the entry point.
bool cinterfaceInit(S32 argc, const char** argv);
bool cinterfaceTick();
void cinterfaceShutdown();

/// The exported entry of the library: splits the command line, runs start-up, the main loop and
/// shutdown, and returns 0 after a normal run, 1 when start-up failed, or a requested exit code.
extern "C" KORVEX_EXPORT S32 korvex_winmain(void* instance, void* previousInstance, const char* commandLine);

/// Whether every console line, not only errors, also goes to the debugger output (standard
/// error), from the first line of start-up on: "$Con::alwaysUseDebugOutput" before the console
/// exists to set it. A host calls it before korvex_winmain; scripts may change it later.
extern "C" KORVEX_EXPORT void korvex_setEveryLineToDebugOutput(S32 every);

namespace Platform
{
/// Splits a command line as the entry point does: white space separates arguments; a double
/// quote starts an argument that runs to the next quote; there are no escapes. Each argument is
/// appended as a new heap copy (free it with std::free).
void splitCommandLine(const char* commandLine, Vector<char*>& out);
} // namespace Platform
