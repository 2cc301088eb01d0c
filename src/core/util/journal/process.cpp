#include "core/util/journal/process.h"

#include "core/module.h"
#include "core/util/journal/journal.h"
#include "platform/platform.h"

namespace
{
/// Raises the init signal at module start-up and the shutdown signal at module shutdown.
class ProcessModule : public Module
{
public:
   const char* moduleName() const override { return "Process"; }
   void initialize() override { Process::initSignal().raiseUntilFalse(); }
   void shutdown() override { Process::shutdownSignal().raiseUntilFalse(); }
};

ProcessModule gProcessModule;
} // namespace

Process& Process::instance()
{
   static Process process;
   return process;
}

void Process::handleCommandLine(S32 argc, const char** argv)
{
   commandLineSignal().raise(argc, argv);
}

bool Process::processEvents()
{
   Process& process = instance();
   process.mProcessSignal.raise();
   if (!process.mQuitRequested)
      return Journal::isPlaying() ? Journal::playNext() : true;
   process.mQuitRequested = false;
   return false;
}

void Process::requestShutdown(S32 exitCode)
{
   Process& process = instance();
   // An error code asked for first stays: a plain quit after it must not report success.
   if (process.mQuitRequested && process.mExitCode != 0)
      return;
   process.mQuitRequested = true;
   process.mExitCode = exitCode;
   Platform::setRequestedExitCode(exitCode);
}
