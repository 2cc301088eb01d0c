#pragma once

// StandardMainLoop: brings the whole library up when the host calls cinterfaceInit, turns one pass
// of the main loop for every cinterfaceTick, and tears everything down again in cinterfaceShutdown.
// Everything else that happens while the program runs is driven from the pass and from the time
// manager's time event, which advanceFrameTime handles: the process lists, sim time and its events,
// networking sends and time-outs, the frame-rate tracker and the one script callback that marks the
// end of warm-up, "onGameWarmedUp".
//
// All of it runs on the thread that entered the library, which becomes the main thread; each pass
// holds the main-loop mutex from its first to its last step. With "$MiniDump::Enabled" set, a crash
// anywhere writes a crash report and ends the process (the crash-report module watches the
// variable).

#include "platform/types.h"

class TimeManager;

namespace StandardMainLoop
{
void initCore();
/// Mounts the game folder and runs the start-up script: the first argument when it can be opened,
/// else "main.cs". False when neither can be.
bool startGame(S32 argc, const char** argv);
/// One pass; false once the program is to end.
bool runOneFrame();
/// The time handler: 'elapsed' real milliseconds since the last time event.
void advanceFrameTime(S32 elapsed);
/// "onPreExit" and "onExit" when they exist, then the IRC client's shutdown.
void runExitCallbacks();
void shutdownAll();

/// The pass interval a pass gives the time manager for a value of "$platform::backgroundSleepTime"
/// or "$platform::timeManagerProcessInterval": limited to 1..200 ms, so a zero or negative value
/// cannot make passes spin and a huge one cannot stall the program.
S32 passInterval(S32 milliseconds);

/// The time manager that paces the passes; null outside start-up and shutdown.
TimeManager* timeManager();
/// The real-time clock at the start of the last pass.
U32 tickStamp();

/// Console variables "timeScale", "timeAdvance" and "frameSkip": the speed of sim time against real
/// time, a fixed advance of sim time per time event instead (when not 0), and, when set, at most one
/// 32 ms tick of sim time per time event.
extern F32 timeScale;
extern S32 timeAdvance;
extern S32 frameSkip;
} // namespace StandardMainLoop

/// Advance the server's and the client's game objects; true when a 32 ms tick ran.
bool tickServerSide(U32 timeDelta);
bool tickClientSide(U32 timeDelta);
