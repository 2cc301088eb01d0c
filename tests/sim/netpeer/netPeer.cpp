// vl2_netpeer: one process of a network test, driven step by step on a clock of its own.
//
//    vl2_netpeer script.cs [name=value ...]
//
// Starts the console, the sim, the sockets and the net string table, sets each "$name" to its
// value, runs the script, then obeys its standard input one line at a time:
//
//    step <ms>   advances the clock by ms and runs one pass of the main loop's network steps
//                (datagrams in, server packets, sim time, client packets, time-outs); answers
//                "ok", or "done <code>" once the script has called peerDone(code)
//    quit        ends the process
//
// The virtual clock moves only with the steps, so every resend, ping and time-out happens at the
// same point of the run whatever the machine's speed. Every console line goes to standard error
// as "[<virtual ms>] <line>".

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/util/journal/journaledSignal.h"
#include "platform/platform.h"
#include "platform/platformFilePaths.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixVolume.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "sim/netpeer/networkPass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
Platform::ManualTimeSource gClock(1000000000LL, 1700000000LL * 1000000000LL);
bool gDone = false;
S32 gDoneCode = 0;

void printLine(U32 level, const char* text)
{
   std::fprintf(stderr, "[%u] %s\n", Platform::virtualMillis(), text);
}

void runPass(U32 milliseconds)
{
   gClock.advanceMilliseconds(milliseconds);
   NetPeerTest::runNetworkPass(milliseconds);
}

void startEngine()
{
   Platform::setTimeSource(&gClock);
   FrameScratch::init(16u << 20);
   InternTable::createGlobal();
   Korvex::Win32::mountDrives();
   Platform::setMainScriptDirectory(Platform::currentDirectory());
   Con::attachLineListener(printLine);
   Con::startUp();
   Sim::startUp();
   Net::init();
   NetStringTable::createGlobal();
   Net::packetReceiveSignal().insertByOrder(NetInterface::global(), &NetInterface::dispatchDatagram, 0.5f);
}

/// "name=value" arguments become the globals "$name".
void setArguments(int argc, char** argv)
{
   for (int i = 2; i < argc; i++)
   {
      const char* equals = std::strchr(argv[i], '=');
      if (!equals)
         continue;
      std::string name = "$";
      name.append(argv[i], size_t(equals - argv[i]));
      Con::writeVariable(name.c_str(), equals + 1);
   }
}

void answer()
{
   if (gDone)
      std::printf("done %d\n", gDoneCode);
   else
      std::printf("ok\n");
   std::fflush(stdout);
}
} // namespace

ConsoleFunction(peerDone, void, 2, 2, "(code) Reports the end of the test's part of this peer.")
{
   gDone = true;
   gDoneCode = S32(std::strtol(argv[1], nullptr, 10));
}

int main(int argc, char** argv)
{
   if (argc < 2)
   {
      std::fprintf(stderr, "usage: vl2_netpeer script.cs [name=value ...]\n");
      return 2;
   }
   startEngine();
   setArguments(argc, argv);
   const char* execArgv[] = {"exec", argv[1]};
   Con::executeFunction(2, execArgv);
   answer();

   char line[256];
   while (std::fgets(line, sizeof(line), stdin))
   {
      if (std::strncmp(line, "step ", 5) == 0)
      {
         runPass(U32(std::strtoul(line + 5, nullptr, 10)));
         answer();
      }
      else if (std::strncmp(line, "quit", 4) == 0)
         break;
   }
   std::fflush(stderr);
   // The sockets and the sim go with the process; nothing here outlives it.
   std::_Exit(0);
}
