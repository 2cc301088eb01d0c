// Fuzz target: whole encounter files, as turn files from the other player arrive, through the
// encounter reader and every record reader it reaches (units, inline datablocks, plans and orders,
// placed objects, zones, walls, lights). The input is the file; its length picks whether the zone
// refresh is skipped. Every input must be read and pass the plan checks, or be refused as damaged.

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "matchFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
DedavudeZozoroz* startOnce()
{
   static DedavudeZozoroz* manager = []
   {
      DedavudeZozoroz* made = MatchFuzz::startOnce();
      // The datablock the seed files name.
      GamePlayerData* rifle = new GamePlayerData();
      rifle->registerWithSimNamed("fixtureRifle");
      return made;
   }();
   return manager;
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
      if (encounter->readBody(stream, size % 2 == 1, result))
      {
         for (const UnitEntry* entry : encounter->unitEntries)
         {
            if (!entry->unit || !entry->unit->dataBlock)
               std::abort();
            for (const StrongRefPtr<Plan>& plan : entry->plans)
               if (plan->findMalformation())
                  std::abort();
         }
      }
      else if (!result.damaged || !result.record || !result.reason)
         std::abort();
   }
   // Inline datablocks the input registered go with it.
   while (manager->playerDataList().size() > datablocksBefore)
      manager->playerDataList().last()->deleteObject();
   return 0;
}
