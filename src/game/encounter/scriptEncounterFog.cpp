// Preparing fog zones while a level is generated: unlock zones copied from a building's entry
// zones, the clean-up and merging of unlock zones, and removing or finding fog zones by a zone.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
S32 nextLevelGenId()
{
   // Without the script function the id is 0, so names made in that case share the same ending.
   if (!Con::functionExists("getAndIncrementNextLevelGenId"))
      return 0;
   return S32(std::strtol(Con::executeFunction0("getAndIncrementNextLevelGenId"), nullptr, 10));
}

bool sameFog(StringTableEntry a, StringTableEntry b)
{
   // A null name matches nothing, not even another null, so two zones without a fog name never
   // count as having the same fog.
   return a && b && strcasecmp(a, b) == 0;
}

/// Takes the trigger out of the encounter and deletes it.
void deleteTrigger(Encounter& encounter, GameTrigger* trigger)
{
   // The list entry goes before the object, so the encounter is not left holding a pointer to a
   // deleted trigger. The search stops at the first match.
   for (U32 i = encounter.triggers.size(); i-- > 0;)
      if (encounter.triggers[i] == trigger)
      {
         encounter.removeTriggerAt(i);
         break;
      }
   delete trigger;
}
} // namespace

ConsoleMethod(ScriptEncounter, doFogUnlockZonesForBuildingId, void, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   char prefix[64];
   // The closing star ends the id: for building 1 the prefix is "buildingUnlockZone*1*", which
   // does not match a zone named "buildingUnlockZone*12*...".
   std::snprintf(prefix, sizeof(prefix), "buildingUnlockZone*%i*", S32(std::strtol(argv[2], nullptr, 10)));
   Vector<GameTrigger*> sources;
   // The sources are gathered into their own vector first, because the loop below adds triggers to
   // the encounter while it runs.
   encounter->findTriggersWithPrefix(prefix, sources);
   for (GameTrigger* source : sources)
   {
      char name[256];
      std::snprintf(name, sizeof(name), "fogUnlockZoneGenerated*%s*%i", argv[3], nextLevelGenId());
      encounter->pushTrigger(new GameTrigger(name, *source));
   }
}

ConsoleMethod(ScriptEncounter, postProcessFogUnlockZones, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   GameTrigger* combined = encounter->findTrigger("overallCombined");
   if (!combined)
   {
      Con::errorPrintf("no overallcombined at postProcessFogUnlockZones stage");
      return;
   }
   Vector<GameTrigger*> kept;
   // Walking down from the end keeps the remaining indices valid when deleteTrigger takes out the
   // current zone. It also means kept lists the zones in reverse trigger order.
   for (U32 i = encounter->triggers.size(); i-- > 0;)
   {
      GameTrigger* zone = encounter->triggers[i];
      if (!zone->isFogUnlockZone)
         continue;
      // A zone must lie inside the combined area. Overlapping obstacles removes only generated
      // zones; the others may overlap them.
      if (!combined->containsTrigger(*zone) ||
          (zone->isFogUnlockGenerated && zone->overlapsObstacles(*encounter, false)))
      {
         deleteTrigger(*encounter, zone);
         continue;
      }
      kept.push_back(zone);
   }
   // Compares each pair of kept zones once. The index r moves on only when the second zone stays,
   // since after an erase the next zone sits at r.
   for (U32 q = 0; q < kept.size(); q++)
      for (U32 r = q + 1; r < kept.size();)
      {
         GameTrigger* first = kept[q];
         GameTrigger* second = kept[r];
         if (!first->overlapsTrigger(*second))
         {
            r++;
            continue;
         }
         // Overlapping zones with the same fog are reduced to one. As kept is in reverse trigger
         // order, the survivor is the one that stood later in the encounter's list.
         if (sameFog(first->fogName, second->fogName))
         {
            kept.erase(r);
            deleteTrigger(*encounter, second);
            continue;
         }
         const Point2F none(0.0f, 0.0f);
         // With different fogs both zones stay. The second call works with the first zone as the
         // first call left it, so swapping the two can change the result.
         first->envolopNeighboringZoneNew(*second, false, none, none, 0.0f);
         second->envolopNeighboringZoneNew(*first, false, none, none, 0.0f);
         char name[512];
         // Only the second zone is renamed. Fog "a", target "b", turnLenPost 5 and id 7 give
         // "fogUnlockZoneQuiet*a*b*turnLenPost=5.000000*7".
         std::snprintf(name, sizeof(name), "fogUnlockZoneQuiet*%s*%s*turnLenPost=%f*%i",
                       second->fogName ? second->fogName : "",
                       second->fogUnlockTarget ? second->fogUnlockTarget : "", F64(second->turnLenPost),
                       nextLevelGenId());
         second->name = gInternTable->intern(name);
         r++;
      }
   GameTrigger* lot = encounter->findTrigger("missionLot");
   // Leaving here keeps the deletions and merges already made; only the renaming below is skipped.
   if (!lot)
   {
      Con::errorPrintf("no missionLot at postProcessFogUnlockZones stage");
      return;
   }
   for (GameTrigger* zone : kept)
   {
      // Zones of the lot's own fog and zones wholly inside the lot keep their names. One that only
      // partly overlaps the lot is renamed.
      if (sameFog(zone->fogName, "missionLot") || lot->containsTrigger(*zone))
         continue;
      char name[512];
      std::snprintf(name, sizeof(name), "fogUnlockZoneQuiet*%s*%i", zone->fogName ? zone->fogName : "",
                    nextLevelGenId());
      zone->name = gInternTable->intern(name);
   }
}

ConsoleMethod(ScriptEncounter, removeFogZonesWhichCollideWith, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   GameTrigger* other = encounter->findTrigger(argv[2]);
   if (!other)
   {
      Con::errorPrintf("removeFogZonesWhichCollideWith: couldn't find trigger %s", argv[2]);
      return;
   }
   // Runs backwards because deletions shorten the list. The named trigger is excluded, as it may
   // be a fog zone itself and would overlap its own area.
   for (U32 i = encounter->triggers.size(); i-- > 0;)
   {
      GameTrigger* zone = encounter->triggers[i];
      if (zone != other && zone->isFogZone && zone->overlapsTrigger(*other))
         deleteTrigger(*encounter, zone);
   }
}

ConsoleMethod(ScriptEncounter, testWhetherBuildingAlreadyHasFogZones, bool, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   GameTrigger* building = encounter ? encounter->findTrigger(argv[2]) : nullptr;
   if (!building)
   {
      Con::errorPrintf("testWhetherBuildingAlreadyHasFogZones: could not find trigger with name %s", argv[2]);
      return false;
   }
   const Point2F centre = building->worldCentre();
   // Only the building's centre is tested, so a fog zone that covers just a corner of the building
   // does not count.
   for (const GameTrigger* zone : encounter->triggers)
      if (zone->isFogZone && zone->containsPoint(centre))
         return true;
   return false;
}
