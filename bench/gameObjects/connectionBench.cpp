// The game connection on in-memory connection pairs (the test connection class is the plain one), on the
// virtual clock (32 ms passes of the main loop's network steps, rates at their fastest):
//
// 1. A download of 1,000 datablocks of 200 bytes each, sent and preloaded through the game
//    connection, against the same 200,000 bytes posted as 1,000 ordered events of 200 bytes on a
//    plain connection. Both are timed until the last byte is in (the download: until the server
//    hears that every datablock loaded). Prints both medians and their ratio (goal: at most 2).
// 2. 64 clients, each controlling an object of its own that the server moves every tick: the
//    server's CPU time per tick (its packets to all 64 clients) and the mean bytes of its packets.
//
//   connectionBench [runs] [ticks]      defaults 9 runs of part 1 (after one untimed run) and 300 ticks of
//   part 2

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simDataBlock.h"
#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "platform/platformTime.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "sim/netpeer/networkPass.h"
#include "sim/netpeer/testNetConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const U32 kDataBlocks = 1000;
const U32 kPayloadBytes = 200;
const U32 kClients = 64;
const U32 kPassMs = 32;
U32 gEventsReceived = 0;
U32 gBytesSent = 0;
U32 gPacketsSent = 0;

double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

/// A datablock of 200 bytes.
class BenchData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(BenchData);
   void packData(BitStream* stream) override { stream->writeBytes(kPayloadBytes, payload); }
   void unpackData(BitStream* stream) override { stream->readBytes(kPayloadBytes, payload); }
   U8 payload[kPayloadBytes] = {};
};
IMPLEMENT_CO_DATABLOCK_V1(BenchData);

/// The same 200 bytes as an ordered event from server to client.
class BenchEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(BenchEvent);
   void pack(NetConnection*, BitStream* stream) override { stream->writeBytes(kPayloadBytes, payload); }
   void unpack(NetConnection*, BitStream* stream) override { stream->readBytes(kPayloadBytes, payload); }
   void applyOnReceiver(NetConnection*) override { gEventsReceived++; }
   U8 payload[kPayloadBytes] = {};
};
IMPLEMENT_CO_NETEVENT_V1(BenchEvent, NetEvent::DirectionServerToClient);

/// A game connection that counts the bytes its packets carry.
class BenchConnection : public GameConnection
{
   typedef GameConnection Parent;

public:
   DECLARE_CONOBJECT(BenchConnection);
   Net::Error transmitPacket(BitStream* stream) override
   {
      if (!isConnectionToServer())
      {
         gBytesSent += stream->tell();
         gPacketsSent++;
      }
      return Parent::transmitPacket(stream);
   }
};
IMPLEMENT_CONOBJECT(BenchConnection);

namespace
{
/// A connected in-memory pair: the client end and the server end made for it.
std::pair<GameConnection*, GameConnection*> connectPair()
{
   GameConnection* client = new BenchConnection();
   client->registerWithSim();
   if (const char* error = client->connectLocal(); error && *error)
   {
      std::fprintf(stderr, "connectionBench: local connection failed: %s\n", error);
      std::exit(1);
   }
   return {client, GameConnection::getLocalClientConnection()};
}

void runPasses(U32 count)
{
   for (U32 i = 0; i < count; i++)
      NetPeerTest::runNetworkPass(kPassMs);
}

/// Seconds until the server hears that every datablock loaded.
double downloadOnce(U32 sequence)
{
   // A second local pair takes the process's local-client place, so the first pair's datablocks
   // travel as events, as they do to a remote client.
   auto [client, server] = connectPair();
   auto [otherClient, otherServer] = connectPair();
   Con::writeVariable("$benchDone", "");
   const Clock::time_point start = Clock::now();
   server->transmitDataBlocks(S32(sequence));
   U32 passes = 0;
   while (Con::readVariable("$benchDone")[0] == '\0' && passes++ < 100000)
      NetPeerTest::runNetworkPass(kPassMs);
   const double seconds = secondsSince(start);
   if (passes >= 100000)
   {
      std::fprintf(stderr, "connectionBench: the download did not end\n");
      std::exit(1);
   }
   client->deleteObject();
   otherClient->deleteObject();
   runPasses(2);
   return seconds;
}

/// Runs of the plain side whose client did not get every event.
U32 gShortEventRuns = 0;

/// Seconds until the plain connection's client holds all 1,000 events.
double eventsOnce()
{
   NetConnection* client = new TestNetConnection();
   client->registerWithSim();
   if (const char* error = client->connectLocal(); error && *error)
   {
      std::fprintf(stderr, "connectionBench: local connection failed: %s\n", error);
      std::exit(1);
   }
   NetConnection* server = NetConnection::localClientConnection();
   gEventsReceived = 0;
   const Clock::time_point start = Clock::now();
   for (U32 i = 0; i < kDataBlocks; i++)
   {
      BenchEvent* event = new BenchEvent();
      std::memset(event->payload, int(i & 0xFF), kPayloadBytes);
      server->queueNetEvent(event);
   }
   U32 passes = 0;
   while (gEventsReceived < kDataBlocks && passes++ < 100000)
      NetPeerTest::runNetworkPass(kPassMs);
   const double seconds = secondsSince(start);
   gShortEventRuns += gEventsReceived == kDataBlocks ? 0 : 1;
   client->deleteObject();
   runPasses(2);
   return seconds;
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
   const U32 ticks = argc > 2 ? U32(std::max(1, std::atoi(argv[2]))) : 300;

   FrameScratch::init(16u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   NetStringTable::createGlobal();
   NetInterface interface;
   Con::writeVariable("$pref::Net::PacketRateToServer", "32");
   Con::writeVariable("$pref::Net::PacketRateToClient", "32");
   Con::writeVariable("$pref::Net::PacketSize", "1500");
   Con::evaluateScript(
       "function GameConnection::onDataBlocksDone(%this, %sequence) { $benchDone = %sequence; }"
       "function onDataBlockObjectReceived(%index, %total) {}");

   for (U32 i = 0; i < kDataBlocks; i++)
   {
      BenchData* data = new BenchData();
      std::memset(data->payload, int(i & 0xFF), kPayloadBytes);
      data->assignDataBlockId();
      data->registerWithSim();
   }

   // One untimed run of each first: the first download also builds what later ones reuse.
   downloadOnce(1000);
   eventsOnce();
   std::vector<double> download, events;
   for (int run = 0; run < runs; run++)
   {
      download.push_back(downloadOnce(U32(run + 1)));
      events.push_back(eventsOnce());
   }
   const double downloadSeconds = median(download);
   const double eventSeconds = median(events);
   std::printf("1,000 datablocks of 200 bytes, downloaded and preloaded: %.2f ms (median of %d)\n",
               downloadSeconds * 1000.0, runs);
   std::printf("the same bytes as 1,000 ordered events on a plain connection: %.2f ms\n",
               eventSeconds * 1000.0);
   // Each download ends only when the server hears that all 1,000 datablocks loaded; the plain side
   // must have delivered all 1,000 events in every run too.
   int status = 0;
   if (gShortEventRuns == 0)
      std::printf("ratio: %.2f (goal at most 2)\n", downloadSeconds / eventSeconds);
   else
   {
      std::printf("no ratio: %u runs of the plain side delivered fewer than %u events, not the same work\n",
                  gShortEventRuns, kDataBlocks);
      status = 1;
   }

   // Part 2: 64 clients controlling objects the server moves.
   std::vector<GameConnection*> clients;
   std::vector<GameBase*> objects;
   for (U32 i = 0; i < kClients; i++)
   {
      auto [client, server] = connectPair();
      GameBase* object = new GameBase();
      object->registerWithSim();
      objects.push_back(object);
      server->setControlObject(object);
      server->startGhosting();
      clients.push_back(client);
   }
   runPasses(20);
   gBytesSent = 0;
   gPacketsSent = 0;
   double serverSeconds = 0.0;
   for (U32 tick = 0; tick < ticks; tick++)
   {
      for (U32 i = 0; i < kClients; i++)
      {
         MatrixF transform = MatrixF::Identity;
         transform.setPosition(Point3F(F32(i), F32(tick) * 0.1f, 0.0f));
         objects[i]->setTransform(transform);
      }
      Platform::advanceTime(kPassMs);
      const Clock::time_point start = Clock::now();
      NetInterface::global()->sendServerPackets();
      serverSeconds += secondsSince(start);
      Sim::advanceTime(kPassMs);
      NetInterface::global()->sendClientPackets();
      NetInterface::global()->tickTimeouts();
   }
   std::printf(
       "%u clients with control objects: server %.1f us per tick, %.1f bytes per packet (%u packets)\n",
       kClients, serverSeconds * 1e6 / ticks, gPacketsSent ? double(gBytesSent) / gPacketsSent : 0.0,
       gPacketsSent);
   for (GameConnection* client : clients)
      client->deleteObject();
   return status;
}
