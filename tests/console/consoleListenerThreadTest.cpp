#include "console/console.h"

#include "consoleTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
std::atomic<U32> gWorkerLinesHeard{0};
void countWorkerLines(U32, const char* line)
{
   if (std::strncmp(line, "worker line ", 12) == 0)
      gWorkerLinesHeard++;
}

void ignoreLines(U32, const char*) {}
} // namespace

// A listener attached or detached while another thread prints neither tears the list the printer
// walks nor loses the lines of a listener attached all along.
TEST(ConsoleListenerThreads, AttachingAndDetachingWhileAWorkerPrintsKeepsEveryLine)
{
   ConsoleTest::startConsole();
   // Printing on, whatever an earlier test in this process left.
   VL2Test::ConsoleCapture printing;
   const bool keptBuffer = Con::logBufferEnabled;
   Con::logBufferEnabled = false;
   gWorkerLinesHeard = 0;
   Con::attachLineListener(countWorkerLines);

   const U32 lines = 2000;
   std::thread worker([lines]() {
      for (U32 i = 0; i < lines; i++)
         Con::normalPrintf("worker line %u", i);
   });
   // Each attach grows the list; enough of them make it move while the worker walks it.
   for (U32 round = 0; round < 200; round++)
   {
      for (U32 i = 0; i < 16; i++)
         Con::attachLineListener(ignoreLines);
      for (U32 i = 0; i < 16; i++)
         Con::detachLineListener(ignoreLines);
   }
   worker.join();

   Con::detachLineListener(countWorkerLines);
   Con::logBufferEnabled = keptBuffer;
   EXPECT_EQ(lines, gWorkerLinesHeard.load());
}
