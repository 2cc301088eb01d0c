#include "platform/platformProcess.h"
#include "platform/postedQuit.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "core/util/journal/simEventQueue.h"
#include "platform/platform.h"
#include "platform/platformFilePaths.h"
#include "platform/threads/thread.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// How long one wait for the program lasts before the thread looks at its stop request again.
const int kWaitSliceMs = 200;

/// Waits for a started program on its own thread and reports its end to the main thread.
class ExecuteThread : public Thread
{
public:
   /// The thread deletes itself once it has reported the end.
   explicit ExecuteThread(pid_t child) : Thread(nullptr, nullptr, false, true), mChild(child) {}

protected:
   void runBody(void*) override;

private:
   /// Waits up to one slice; true when the program has ended (and has been reaped).
   bool waitSlice(int pidDescriptor);

   pid_t mChild;
};

/// Tells the scripts, on the main thread, that a program ended.
class ExecuteCleanupEvent : public MainThreadWork
{
public:
   explicit ExecuteCleanupEvent(bool success) : mSuccess(success) {}

   void run() override
   {
      if (Con::functionExists("onExecuteDone"))
         Con::executeFunction1("onExecuteDone", mSuccess ? "1" : "0");
   }

private:
   bool mSuccess;
};

bool ExecuteThread::waitSlice(int pidDescriptor)
{
   if (pidDescriptor >= 0)
   {
      pollfd watch = {pidDescriptor, POLLIN, 0};
      if (poll(&watch, 1, kWaitSliceMs) <= 0)
         return false;
   }
   int status;
   pid_t reaped = waitpid(mChild, &status, pidDescriptor >= 0 ? 0 : WNOHANG);
   if (reaped == mChild || (reaped < 0 && errno == ECHILD))
      return true;
   if (pidDescriptor < 0)
      Platform::sleep(kWaitSliceMs);
   return false;
}

void ExecuteThread::runBody(void*)
{
   int pidDescriptor = int(syscall(SYS_pidfd_open, mChild, 0));
   bool ended = false;
   while (!shouldStop && !ended)
      ended = waitSlice(pidDescriptor);
   if (pidDescriptor >= 0)
      close(pidDescriptor);
   Sim::postToMainThread(new ExecuteCleanupEvent(ended));
}

/// Starts 'argv' with posix_spawn in 'folder' (when not empty); 0 when it cannot start.
pid_t spawnProgram(Vector<char*>& argv, const char* folder)
{
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   if (folder && folder[0])
      posix_spawn_file_actions_addchdir_np(&actions, folder);
   argv.push_back(nullptr);
   pid_t child = 0;
   int result = posix_spawn(&child, argv[0], &actions, nullptr, argv.address(), environ);
   posix_spawn_file_actions_destroy(&actions);
   return result == 0 ? child : 0;
}

/// Hands a path to the desktop's opener; the opener's end is reaped on a thread of its own.
S32 openOnDesktop(const char* path)
{
   char full[1024];
   Platform::expandToFullPath(path, full, sizeof(full));
   char opener[] = "xdg-open";
   char* argv[] = {opener, full, nullptr};
   pid_t child;
   if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0)
      return 2;
   std::thread(
       [child]
       {
          int status;
          waitpid(child, &status, 0);
       })
       .detach();
   return 33;
}
} // namespace

namespace Platform
{
bool shellExecute(const char* program, const char* parameters, const char* folder)
{
   char fullProgram[1024];
   expandToFullPath(program, fullProgram, sizeof(fullProgram));

   Vector<char*> argv;
   argv.push_back(fullProgram);
   splitCommandLine(parameters ? parameters : "", argv);
   pid_t child = spawnProgram(argv, folder);
   for (U32 i = 1; i < argv.size(); i++)
      std::free(argv[i]);
   if (child == 0)
      return false;

   ExecuteThread* thread = new ExecuteThread(child);
   if (thread->start() == 0)
   {
      delete thread;
      kill(child, SIGKILL);
      int status;
      waitpid(child, &status, 0);
      return false;
   }
   return true;
}

S32 openWithShell(const char* path)
{
   return openOnDesktop(path);
}

S32 exploreWithShell(const char* path)
{
   return openOnDesktop(path);
}

void postQuitMessage(S32 exitCode)
{
   Con::executeFunction0("onQuit");
   Platform::postQuitRequest(exitCode);
}
} // namespace Platform
