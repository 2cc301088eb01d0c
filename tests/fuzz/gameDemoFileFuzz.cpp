// Fuzz target: game demo files through playback. Each input is a whole demo file that a fresh
// game connection plays: the header, the game's start state (datablocks, camera, mission file,
// "demo" fields, the net layer's state, control and camera objects) and then every block, moves
// included, to its end. A damaged start state refuses the demo; a damaged block ends playback.
// The file lives in a memory volume.

#include "console/simEvents.h"
#include "gameObjects/gameConnection.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
const char* const kDemoPath = "fuzzgamedemo:/input.dem";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   mountFuzzVolume("fuzzgamedemo");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 64 * 1024 || !writeFuzzFile(kDemoPath, data, size))
      return 0;
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   SimObjectPtr<GameConnection> alive(connection);
   if (connection->playDemo(kDemoPath))
      while (!alive.isNull() && connection->playNextDemoBlock())
      {
      }
   if (!alive.isNull())
      connection->deleteObject();
   // The demo's end is reported through a queued script call.
   Sim::advanceTime(1);
   return 0;
}
