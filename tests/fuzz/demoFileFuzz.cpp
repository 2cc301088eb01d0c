// Fuzz target: demo files through playback. Each input is a whole demo file, opened by a fresh
// client connection (string translation on, taking ghosts) and played block by block to its end:
// the header and start state (protocol state, strings, packets in flight, waiting events, ghosts),
// then the recorded datagrams and send moments. The file lives in a memory volume.

#include "netFuzzSupport.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>

namespace
{
const char* const kDemoPath = "fuzzdemo:/input.dem";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   mountFuzzVolume("fuzzdemo");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 64 * 1024 || !writeFuzzFile(kDemoPath, data, size))
      return 0;
   NetConnection* connection = new NetConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableStringTranslation(true);
   connection->enableGhostingFrom(true);
   SimObjectPtr<NetConnection> alive(connection);
   if (connection->openDemoPlayback(kDemoPath))
      while (connection->playNextDemoBlock())
      {
      }
   if (!alive.isNull())
      connection->deleteObject();
   return 0;
}
