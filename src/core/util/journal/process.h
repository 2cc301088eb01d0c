#pragma once

// Process: the main loop's signal hub. Modules and objects attach delegates to its init,
// command-line, per-pass and shutdown signals (lower order values run first, 0.5 by default);
// it also carries the request to quit.

#include "core/util/signal.h"
#include "platform/types.h"

class Process
{
public:
   typedef SignalBaseT<bool()> InitSignal;
   typedef SignalBaseT<void(S32 argc, const char** argv)> CommandLineSignal;
   typedef SignalBaseT<void()> ProcessSignal;
   typedef SignalBaseT<bool()> ShutdownSignal;

   static Process& instance();

   static InitSignal& initSignal() { return instance().mInitSignal; }
   static CommandLineSignal& commandLineSignal() { return instance().mCommandLineSignal; }
   static ProcessSignal& processSignal() { return instance().mProcessSignal; }
   static ShutdownSignal& shutdownSignal() { return instance().mShutdownSignal; }

   /// Raises the command-line signal; every delegate sees every argument.
   static void handleCommandLine(S32 argc, const char** argv);
   /// One pass: raises the process signal, then plays the next journaled call while a journal
   /// plays back. False once a quit was requested (the request is then cleared) or playback ended.
   static bool processEvents();
   /// Asks the main loop to end; the exit code becomes the program's exit status.
   static void requestShutdown(S32 exitCode = 0);
   static bool isShutdownRequested() { return instance().mQuitRequested; }
   static S32 exitCode() { return instance().mExitCode; }

private:
   Process() = default;

   InitSignal mInitSignal;
   CommandLineSignal mCommandLineSignal;
   ProcessSignal mProcessSignal;
   ShutdownSignal mShutdownSignal;
   bool mQuitRequested = false;
   S32 mExitCode = 0;
};
