// Preparing an encounter's civilians before the match: panic plans for those who flee at the start,
// and the script methods that take civilians or all units out of the encounter.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "platform/platform.h"

namespace
{
// Gives fleeing civilians a walking plan to a random exit zone, and lets scripts strip entries
// from the encounter. Plan building passes over entries that already hold a plan named "panic", so
// a second run does not double them. The removals share one backward loop and differ in the test
// they hand it: what counts as a civilian, and whether position matters. Without an encounter,
// none of this has any effect.
bool hasPanicPlan(const UnitEntry& entry)
{
   const StringTableEntry panic = gInternTable->intern("panic");
   for (const StrongRefPtr<Plan>& plan : entry.plans)
      if (plan && plan->name == panic)
         return true;
   return false;
}

/// Inside the game zone (when the encounter has one) and in no "noSpawn" zone.
bool isSpawnPosition(const Encounter& encounter, const Point2F& point)
{
   const GameTrigger* gameZone = encounter.findGameZone();
   if (gameZone && !gameZone->containsPoint(point))
      return false;
   for (const GameTrigger* trigger : encounter.triggers)
      if (trigger->noSpawn && trigger->containsPoint(point))
         return false;
   return true;
}

// Either sign is enough: team 3, or the civilian side flag on another team's unit. An entry
// without a unit therefore survives removeAllCivilians.
bool isCivilian(const GamePlayer* unit)
{
   return unit && (unit->team == 3 || unit->civilianSideUnit);
}

/// Removes, from the last entry to the first, those the test picks.
template<class Pick> void removeEntries(Encounter& encounter, Pick pick)
{
   // Walking down keeps a removal from shifting entries still to be tested. The index is compared
   // before it drops, so three entries give 2, 1, 0 and an empty list never enters the body,
   // although i is unsigned.
   for (U32 i = encounter.unitEntries.size(); i-- > 0;)
      if (pick(*encounter.unitEntries[i]))
         encounter.removeUnitEntryAt(i);
}

// Tests the corners of a 10 by 10 square centred on the point: for (100, 50), 95 to 105 by 45 to
// 55. One corner outside fails it. The zone must not be null.
bool squareInside(const GameTrigger* zone, const Point2F& at)
{
   const RectF square(at.x - 5.0f, at.y - 5.0f, 10.0f, 10.0f);
   const Point2F corners[] = {square.point, Point2F(square.point.x + square.extent.x, square.point.y),
                              square.point + square.extent,
                              Point2F(square.point.x, square.point.y + square.extent.y)};
   for (const Point2F& corner : corners)
      if (!zone->containsPoint(corner))
         return false;
   return true;
}
} // namespace

void ScriptEncounter::createCivPanicPlans()
{
   Encounter* encounter = getEncounter();
   if (!encounter)
      return;
   Vector<GameTrigger*> zones;
   encounter->findPanicExitZones(zones);
   if (zones.empty())
   {
      Con::normalPrintf("createCivPanicPlans: no exit zones O_o");
      return;
   }
   const StringTableEntry panicName = gInternTable->intern("panic");
   Vector<Point2F> route;
   for (UnitEntry* entry : encounter->unitEntries)
   {
      GamePlayer* unit = entry->unit;
      if (!unit || !unit->civilianSideUnit || unit->panicType != 3 || hasPanicPlan(*entry))
         continue;
      const GameTrigger* zone = zones[Platform::randomIntBetween(0, S32(zones.size()) - 1)];
      Point2F point;
      // If none of the 40 samples passes the spawn test, the last one stays as the destination.
      for (S32 attempt = 0; attempt < 40; attempt++)
      {
         point = randomPointInTrigger(*zone, 2.0f, false, nullptr);
         if (isSpawnPosition(*encounter, point))
            break;
      }
      StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(unit->getPosition()));
      plan->name = panicName;
      plan->unitId = unit->id;
      // Without a path the new plan is dropped with its reference, and the entry gets none.
      if (!pather.findPath(unit->getPosition(), point, route))
         continue;
      // A route of two points or fewer adds nothing here, so the plan leads straight to the exit
      // point.
      if (route.size() > 2)
         for (U32 i = 1; i < route.size(); i++)
            plan->addWaypoint(route[i], 0.0f);
      plan->addWaypoint(point, 0.0f);
      plan->addOrderAtEnd(new ExitOrder());
      entry->plans.push_back(plan);
   }
}

ConsoleMethod(ScriptEncounter, createCivPanicPlans, void, 2, 2, "")
{
   object->createCivPanicPlans();
}

ConsoleMethod(ScriptEncounter, removeAllCivilians, void, 2, 2, "")
{
   if (Encounter* encounter = object->getEncounter())
      removeEntries(*encounter, [](const UnitEntry& entry) { return isCivilian(entry.unit); });
}

ConsoleMethod(ScriptEncounter, removeAllUnits, void, 2, 2, "")
{
   if (Encounter* encounter = object->getEncounter())
      removeEntries(*encounter, [](const UnitEntry&) { return true; });
}

ConsoleMethod(ScriptEncounter, removeCivsInTrigger, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   const GameTrigger* zone = encounter ? encounter->findTrigger(argv[2]) : nullptr;
   if (!zone)
      return;
   // Only team 3 counts here: a unit with just the civilian side flag stays, even inside the zone.
   removeEntries(
       *encounter, [zone](const UnitEntry& entry)
       { return entry.unit && entry.unit->team == 3 && zone->containsPoint(entry.unit->getPosition()); });
}

ConsoleMethod(ScriptEncounter, removeInvalidCivilians, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   const GameTrigger* combined = encounter->findTrigger("overallCombined");
   const GameTrigger* gameZone = encounter->findTrigger("gameZone");
   removeEntries(*encounter,
                 [combined, gameZone](const UnitEntry& entry)
                 {
                    if (!entry.unit || !entry.unit->civilianSideUnit)
                       return false;
                    const Point2F at = entry.unit->getPosition();
                    // A missing zone sets no limit; when both exist the square must fit in each.
                    return (combined && !squareInside(combined, at)) ||
                           (gameZone && !squareInside(gameZone, at));
                 });
}
