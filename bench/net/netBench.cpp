// Connections over loopback: the round-trip time of a remote command and the number of guaranteed
// ordered events delivered per second, between this process (the client) and a copy of it started
// as the server. Both run the main loop's network steps as fast as they can on the machine's clock,
// with the rate preferences at their fastest (a packet every millisecond of at most 1500 bytes).
//
//   netBench [round trips] [events]      defaults 500 and 50000
//
// Prints the median and mean round-trip time in milliseconds and the events per second. A
// connection holds at most NetConnection::CommandQueueLimit commands waiting and refuses more, so
// the client keeps its queue at that limit rather than posting every event at once; the server
// answers the last event with the number it received, which must be all of them.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/util/journal/journaledSignal.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "sim/netpeer/networkPass.h"
#include "sim/netpeer/testNetConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

bool gQuit = false;
S32 gReceived = 0;
S32 gPongs = 0;
long gPongValue = 0;
double gPongRealTime = 0.0;
Clock::time_point gEpoch = Clock::now();
// The command names as tagged strings of this process.
std::string gPingTag, gPongTag, gCountTag, gQuitTag;

double secondsNow()
{
   return std::chrono::duration<double>(Clock::now() - gEpoch).count();
}

std::string tagOf(const char* name)
{
   std::string tag(1, '\x01');
   return tag.append(std::to_string(internTaggedString(name)));
}

void startEngine(U16 port)
{
   FrameScratch::init(16u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Sim::startUp();
   Net::init();
   NetStringTable::createGlobal();
   Net::packetReceiveSignal().insertByOrder(NetInterface::global(), &NetInterface::dispatchDatagram, 0.5f);
   Con::writeVariable("$pref::Net::PacketRateToServer", "1024");
   Con::writeVariable("$pref::Net::PacketRateToClient", "1024");
   Con::writeVariable("$pref::Net::PacketSize", "1500");
   Net::openUdpPorts(port);
   gPingTag = tagOf("BenchPing");
   gPongTag = tagOf("BenchPong");
   gCountTag = tagOf("BenchCount");
   gQuitTag = tagOf("BenchQuit");
}

/// One pass of the network steps, with the virtual clock following the machine's.
void pass()
{
   static U32 lastMillis = Platform::realMillis();
   const U32 now = Platform::realMillis();
   const U32 elapsed = now - lastMillis;
   lastMillis = now;
   NetPeerTest::runNetworkPass(elapsed);
}

template<class Done> bool runUntil(Done done, double limitSeconds)
{
   const double start = secondsNow();
   while (!done())
   {
      if (secondsNow() - start > limitSeconds)
         return false;
      pass();
   }
   return true;
}

void command(const char* function, std::vector<const char*> arguments)
{
   arguments.insert(arguments.begin(), function);
   Con::executeFunction(S32(arguments.size()), arguments.data());
}

int runServer(U16 port)
{
   startEngine(port);
   NetInterface::global()->setConnectionsAllowed(true);
   std::printf("ready\n");
   std::fflush(stdout);
   runUntil([] { return gQuit; }, 600.0);
   return 0;
}

/// Starts the server process; false when it does not come up.
bool startServer(const char* self, U16 port, pid_t* pid)
{
   int ready[2];
   if (pipe2(ready, O_CLOEXEC) != 0)
      return false;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
   const std::string portText = std::to_string(port);
   char* argv[] = {const_cast<char*>(self), const_cast<char*>("--server"),
                   const_cast<char*>(portText.c_str()), nullptr};
   const bool spawned = posix_spawn(pid, self, &actions, nullptr, argv, environ) == 0;
   posix_spawn_file_actions_destroy(&actions);
   close(ready[1]);
   char line[16] = {};
   const bool up =
       spawned && read(ready[0], line, sizeof(line) - 1) > 0 && std::strncmp(line, "ready", 5) == 0;
   close(ready[0]);
   return up;
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

// The commands of the benchmark, native on both sides.
ConsoleFunction(serverCmdBenchPing, void, 3, 3, "")
{
   command("commandToClient", {argv[1], gPongTag.c_str(), argv[2]});
}

ConsoleFunction(serverCmdBenchCount, void, 3, 3, "")
{
   gReceived++;
   if (std::strtol(argv[2], nullptr, 10) < 0)
      command("commandToClient", {argv[1], gPongTag.c_str(), std::to_string(gReceived).c_str()});
}

ConsoleFunction(serverCmdBenchQuit, void, 2, 2, "")
{
   gQuit = true;
}

ConsoleFunction(clientCmdBenchPong, void, 2, 2, "")
{
   gPongs++;
   gPongValue = std::strtol(argv[1], nullptr, 10);
   gPongRealTime = secondsNow();
}

int main(int argc, char** argv)
{
   if (argc >= 3 && std::strcmp(argv[1], "--server") == 0)
      return runServer(U16(std::atoi(argv[2])));

   const int roundTrips = argc > 1 ? std::atoi(argv[1]) : 500;
   const int events = argc > 2 ? std::atoi(argv[2]) : 50000;
   const U16 serverPort = 28000 + U16(getpid() % 20000);
   pid_t server = -1;
   if (!startServer("/proc/self/exe", serverPort, &server))
   {
      std::fprintf(stderr, "netBench: the server did not start\n");
      return 1;
   }

   startEngine(0);
   TestNetConnection* connection = new TestNetConnection();
   connection->registerWithSim();
   const std::string address = "127.0.0.1:" + std::to_string(serverPort);
   connection->connect(address.c_str());
   if (!runUntil([] { return NetConnection::connectionToServer() != nullptr; }, 10.0))
   {
      std::fprintf(stderr, "netBench: no connection\n");
      return 1;
   }

   std::vector<double> times;
   for (int i = 0; i < roundTrips; i++)
   {
      const int before = gPongs;
      const double sent = secondsNow();
      command("commandToServer", {gPingTag.c_str(), "0"});
      if (!runUntil([before] { return gPongs > before; }, 10.0))
         break;
      times.push_back((gPongRealTime - sent) * 1000.0);
   }
   double sum = 0.0;
   for (double time : times)
      sum += time;

   const int pongsBefore = gPongs;
   const double start = secondsNow();
   int sent = 0;
   const bool answered = runUntil(
       [&]
       {
          while (sent < events && connection->orderedEventsPending() < NetConnection::CommandQueueLimit)
          {
             sent++;
             command("commandToServer", {gCountTag.c_str(), sent == events ? "-1" : "1"});
          }
          return gPongs > pongsBefore;
       },
       120.0);
   const bool delivered = answered && gPongValue == events;
   const double seconds = gPongRealTime - start;

   command("commandToServer", {gQuitTag.c_str()});
   runUntil([] { return false; }, 0.2);
   int status = 0;
   waitpid(server, &status, 0);

   std::printf("remote command round trip over loopback: median %.3f ms, mean %.3f ms (%zu round trips)\n",
               median(times), times.empty() ? 0.0 : sum / double(times.size()), times.size());
   if (delivered)
      std::printf("guaranteed ordered events: %d in %.3f s, %.0f events per second\n", events, seconds,
                  double(events) / seconds);
   else if (answered)
      std::printf("guaranteed ordered events: the server received %ld of %d\n", gPongValue, events);
   else
      std::printf("guaranteed ordered events: not all delivered within the time limit\n");
   std::fflush(stdout);
   std::_Exit(delivered ? 0 : 1);
}
