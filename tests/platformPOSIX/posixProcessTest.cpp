/*
 * Runs real programs through Platform::shellExecute and checks how their end is reported to the
 * scripts, then checks the quit message. MainThreadQueue collects work posted from other threads,
 * and runPass executes it on the test's thread, where ScriptFunctions records each resulting
 * script call in gCalls. Tests create ScriptFunctions before the queue. The queue is therefore
 * destroyed first, and its last pass still meets the recording hooks.
 */
#include "platform/platformProcess.h"
#include "support/testPaths.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "core/util/journal/simEventQueue.h"

#include "platform/platform.h"
#include "support/testSupport.h"
#include <mutex>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Touched on the test's thread during passes, so it has no lock, unlike gPostedWork, which posting
// threads fill.
std::vector<std::string> gCalls;
std::mutex gPostedMutex;
std::vector<MainThreadWork*> gPostedWork;

/// Stands in for the sim: work posted from other threads waits here for a main-thread pass.
class MainThreadQueue
{
public:
   MainThreadQueue()
   {
      Sim::setMainThreadPoster(
          [](MainThreadWork* work)
          {
             std::lock_guard<std::mutex> lock(gPostedMutex);
             gPostedWork.push_back(work);
             return true;
          });
   }
   ~MainThreadQueue()
   {
      // The poster is removed first, so nothing new is queued through it; the last pass then runs
      // and deletes what is left.
      Sim::setMainThreadPoster(nullptr);
      runPass();
   }

   /// One main-thread pass: runs and deletes what has been posted; gives how many ran.
   static size_t runPass()
   {
      std::vector<MainThreadWork*> work;
      {
         std::lock_guard<std::mutex> lock(gPostedMutex);
         // Swapping takes the whole batch under the lock and runs it outside. An item that posts
         // more work can then take the mutex, and its new work waits for the next pass.
         work.swap(gPostedWork);
      }
      for (MainThreadWork* item : work)
      {
         item->run();
         delete item;
      }
      return work.size();
   }
};

bool gHasExecuteDone = true;

/// Stands in for the scripts: "onQuit" and (unless told otherwise) "onExecuteDone" exist; every
/// call is recorded, also of a function that does not exist.
class ScriptFunctions
{
public:
   explicit ScriptFunctions(bool withExecuteDone = true)
   {
      gCalls.clear();
      gHasExecuteDone = withExecuteDone;
      Con::ScriptHooks hooks;
      // Only says which functions exist. A call to another name is still recorded below, so a test
      // can notice a call that should not have been made.
      hooks.functionExists = [](const char* name)
      { return (gHasExecuteDone && std::string(name) == "onExecuteDone") || std::string(name) == "onQuit"; };
      hooks.executeFunction = [](U32 argc, const char** argv) -> const char*
      {
         std::string call = argv[0];
         for (U32 i = 1; i < argc; i++)
            call += std::string(" ") + argv[i];
         // Name and arguments are joined by spaces, as in "onExecuteDone 1".
         gCalls.push_back(call);
         return "";
      };
      Con::setScriptHooks(hooks);
   }
   ~ScriptFunctions() { Con::setScriptHooks(mSaved); }

private:
   // This initializer runs before the constructor's body, so it holds the earlier hooks that the
   // destructor puts back.
   Con::ScriptHooks mSaved = Con::scriptHooks();
};

/// Main-thread passes until a script call arrives, for at most ten seconds.
bool passUntilCalled()
{
   for (int pass = 0; pass < 10000 && gCalls.empty(); pass++)
   {
      MainThreadQueue::runPass();
      if (gCalls.empty())
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return !gCalls.empty();
}

/// Opens the FIFO's writing end once the program has opened it for reading.
int openWriter(const std::string& fifo)
{
   for (int attempt = 0; attempt < 10000; attempt++)
   {
      // Opening a FIFO for writing without blocking fails with ENXIO while nobody reads it. Just
      // that error is retried; others return -1 at once.
      int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0 || errno != ENXIO)
         return fd;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return -1;
}

const std::string kWaiter = VL2Test::fixturePath("/process/waitForFifo.sh");
} // namespace

TEST(ShellExecuteTest, TheEndOfAProgramIsReportedOnALaterPass)
{
   ScriptFunctions scripts;
   VL2Test::TempFolder folder;
   std::string fifo = folder.file("go");
   ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

   MainThreadQueue queue;
   EXPECT_TRUE(Platform::shellExecute(kWaiter.c_str(), fifo.c_str(), nullptr));
   // The program is still waiting on the FIFO, so this pass must find no report. Without that
   // hold, a quick program could end before the check.
   MainThreadQueue::runPass();
   EXPECT_TRUE(gCalls.empty());

   int writer = openWriter(fifo);
   ASSERT_GE(writer, 0);
   // The line lets the script go on and end, after which its report can arrive.
   ASSERT_EQ(write(writer, "go\n", 3), 3);
   close(writer);
   ASSERT_TRUE(passUntilCalled());
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onExecuteDone 1"}));
}

TEST(ShellExecuteTest, AMissingProgramGivesFalseAndNoReport)
{
   ScriptFunctions scripts;
   VL2Test::TempFolder folder;
   MainThreadQueue queue;
   EXPECT_FALSE(Platform::shellExecute(folder.file("no-such-program").c_str(), "", nullptr));
   MainThreadQueue::runPass();
   EXPECT_TRUE(gCalls.empty());
}

TEST(ShellExecuteTest, NoReportWhenTheScriptsLackOnExecuteDone)
{
   ScriptFunctions scripts(false);
   MainThreadQueue queue;
   ASSERT_TRUE(Platform::shellExecute("/bin/true", "", nullptr));
   // Counts work items instead of script calls, since no call is expected. The end of the program
   // still posts one item, which must then call nothing.
   size_t ran = 0;
   for (int pass = 0; pass < 10000 && ran == 0; pass++)
   {
      ran = MainThreadQueue::runPass();
      if (ran == 0)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   EXPECT_EQ(ran, 1u);
   EXPECT_TRUE(gCalls.empty());
}

TEST(ShellExecuteTest, ParametersNeverReachAShell)
{
   ScriptFunctions scripts;
   VL2Test::TempFolder folder;
   std::string marker = folder.file("marker");
   // A shell would split this at the semicolon and create the marker; echo just receives it as
   // text.
   std::string parameters = "hi; touch " + marker;
   MainThreadQueue queue;
   ASSERT_TRUE(Platform::shellExecute("/bin/echo", parameters.c_str(), folder.path().c_str()));
   // Waiting for the end report makes sure the program has had its chance to create the marker.
   ASSERT_TRUE(passUntilCalled());
   EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ShellExecuteTest, QuitCallsOnQuitThenEndsTheLoop)
{
   ScriptFunctions scripts;
   Platform::postQuitMessage(-1);
   // No pass is needed: onQuit has already run when postQuitMessage returns.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onQuit"}));
   EXPECT_TRUE(Process::isShutdownRequested());
   EXPECT_EQ(Platform::requestedExitCode(), -1);
   EXPECT_FALSE(Process::processEvents());
   // The exit code is shared by the process, so the -1 is cleared for later tests.
   Platform::setRequestedExitCode(0);
}
