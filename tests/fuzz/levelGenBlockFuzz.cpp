// Fuzz target: level blocks as they arrive from mods and other players, through the encounter
// reader and the block normalisation. Every input is refused (by the reader, or as a block with no
// wall, non-finite geometry or no positive extent) or gives a block at the origin whose walls and
// zones are finite.

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/levelGenBlocks.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayerData.h"
#include "game/world/wallBase.h"
#include "matchFuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using MatchFuzz::startOnce;

bool finite(const RectF& r)
{
   return std::isfinite(r.point.x) && std::isfinite(r.point.y) && std::isfinite(r.extent.x) &&
          std::isfinite(r.extent.y);
}

void checkBlock(const LevelGenBlock& block)
{
   if (block.walls.empty() || !finite(block.extent) || block.extent.point.x != 0.0f ||
       block.extent.point.y != 0.0f || !(block.extent.extent.x > 0.0f) || !(block.extent.extent.y > 0.0f))
      std::abort();
   for (const WallBase* wall : block.walls)
      if (!finite(wall->worldRect))
         std::abort();
   for (const GameTrigger* zone : block.zones)
      if (!finite(zone->rect))
         std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   DedavudeZozoroz* manager = startOnce();
   const U32 datablocksBefore = manager->playerDataList().size();
   {
      StrongRefPtr<Encounter> encounter(new Encounter());
      MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
      EncounterReadResult result;
      if (encounter->readBody(stream, false, result))
      {
         LevelGenBlock* block = LevelGen::blockFromEncounter(*encounter, "fuzz.enc");
         if (block)
            checkBlock(*block);
         delete block;
      }
      else if (!result.damaged)
         std::abort();
   }
   while (manager->playerDataList().size() > datablocksBefore)
      manager->playerDataList().last()->deleteObject();
   return 0;
}
