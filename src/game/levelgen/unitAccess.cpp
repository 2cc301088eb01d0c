// Checks a level script makes once walls, objects and units are in place: whether two zones are
// connected, spare standing points near a named unit, moving the units that cannot reach the others
// next to the best-connected unit of their team, and whether every pair of units can reach each
// other (taking pieces pasted over a zone's edge out when not).

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

using LevelGen::patherSpotFree;

namespace
{
// The position is a copy taken when the list is built, so moving an entry later does not change
// it.
struct PlacedUnit
{
   UnitEntry* entry;
   Point2F position;
};

/// The unit entries of every team but 3, in list order.
Vector<PlacedUnit> unitsOutsideTeamThree(Encounter& encounter)
{
   // Entries without a unit are left out as well, which lets the callers use entry->unit without
   // checking it.
   Vector<PlacedUnit> units;
   for (UnitEntry* entry : encounter.unitEntries)
      if (entry->unit && entry->unit->team != 3)
         units.push_back(PlacedUnit{entry, entry->startPosition()});
   return units;
}

// The caller's route is emptied first, because the same vector is reused for many searches.
bool pathBetween(ScriptEncounter& script, const Point2F& a, const Point2F& b, Vector<Point2F>& route)
{
   route.clear();
   return script.pather.findPath(a, b, route);
}
} // namespace

// Answers by sampling: one path between two random points proves the zones connected and returns
// false at once. True means that 40 attempts found none, which is strong evidence but no proof. A
// zone that cannot be found also gives false, after an error.
ConsoleMethod(ScriptEncounter, areTheseTwoZonesUnnavigableToEachother, bool, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return false;
   // The second zone is looked up only if the first exists, so the error names the first one that
   // could not be found.
   GameTrigger* zones[2] = {encounter->findTrigger(argv[2]), nullptr};
   if (zones[0])
      zones[1] = encounter->findTrigger(argv[3]);
   if (!zones[0] || !zones[1])
   {
      Con::errorPrintf("areTheseTwoZonesUnnavigableToEachother could not find trigger %s",
                       zones[0] ? argv[3] : argv[2]);
      return false;
   }
   Vector<Point2F> route;
   route.reserve(50);
   for (S32 attempt = 0; attempt < 40; attempt++)
   {
      const Point2F a = randomPointInTrigger(*zones[0], 5.0f, true, object);
      const Point2F b = randomPointInTrigger(*zones[1], 5.0f, true, object);
      if (patherSpotFree(*object, a) && pathBetween(*object, a, b, route))
         return false;
   }
   return true;
}

ConsoleMethod(ScriptEncounter, getMiniDeployPointWithLOSToAgent, const char*, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return "-1 -1";
   // An interned name can be compared by pointer, which is what the loop does with unitName.
   const StringTableEntry name = gInternTable->intern(argv[2]);
   const F32 r = LevelGen::floatArg(argv[3]);
   for (const UnitEntry* entry : encounter->unitEntries)
   {
      if (!entry->unit || entry->unit->unitName != name)
         continue;
      const Point2F p = entry->startPosition();
      for (S32 attempt = 0; attempt < 2000; attempt++)
      {
         const F32 s = Platform::randomUnitFloat();
         const F32 t = Platform::randomUnitFloat();
         // Maps two draws from 0 to 1 onto a square centred on the unit, reaching r to either
         // side. With r 20, a draw of 0.75 shifts the point by 10. Corners of the square lie
         // farther away than r.
         const Point2F point(p.x + (2.0f * t - 1.0f) * r, p.y + (2.0f * s - 1.0f) * r);
         if (object->isPointValidForUnit(point, false, 0, true))
            return LevelGen::returnText("%g %g", double(point.x), double(point.y));
      }
      // The loop goes on after this, so a later entry with the same name still gets its 2000
      // attempts. If none succeeds, the message after the loop is printed too.
      Con::normalPrintf("getMiniDeployPointWithLOSToAgent: Couldn't find a valid space for %s", name);
   }
   Con::normalPrintf("getMiniDeployPointWithLOSToAgent: Didn't find unit/agent with name %s", name);
   return "-1 -1";
}

// Scores each unit by how many others it counts as connected to, then moves those below the
// highest score next to the best unit of their team. If A and B reach each other but neither
// reaches C, the scores are 1, 1 and 0, and only C moves.
ConsoleMethod(ScriptEncounter, moveInnaccessibleUnits, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   const Vector<PlacedUnit> units = unitsOutsideTeamThree(*encounter);
   Vector<S32> scores;
   scores.setSize(units.size());
   for (U32 i = 0; i < scores.size(); i++)
      scores[i] = 0;
   Vector<Point2F> route;
   route.reserve(50);
   for (U32 i = 0; i < units.size(); i++)
      for (U32 j = i + 1; j < units.size(); j++)
      {
         if (!patherSpotFree(*object, units[i].position) || !patherSpotFree(*object, units[j].position))
            continue;
         // A path is searched only when one of the pair is a militiaSideUnit. Other pairs count as
         // connected once both spots are free.
         const bool militia = units[i].entry->unit->militiaSideUnit || units[j].entry->unit->militiaSideUnit;
         if (!militia || pathBetween(*object, units[i].position, units[j].position, route))
         {
            scores[i]++;
            scores[j]++;
         }
      }
   S32 best[3] = {-1, -1, -1}; // team 1, team 2, any
   for (U32 i = 0; i < units.size(); i++)
   {
      const S32 team = units[i].entry->unit->team;
      const S32 slot = team == 1 ? 0 : team == 2 ? 1 : -1;
      // The strict comparison keeps the earliest unit when scores are equal.
      if (slot >= 0 && (best[slot] < 0 || scores[i] > scores[U32(best[slot])]))
         best[slot] = S32(i);
      if (best[2] < 0 || scores[i] > scores[U32(best[2])])
         best[2] = S32(i);
   }
   if (best[2] < 0)
      return;
   // The bar is the highest score over both teams and any others, not the best within the unit's
   // own team.
   const S32 highest = scores[U32(best[2])];
   for (U32 i = 0; i < units.size(); i++)
   {
      if (scores[i] >= highest)
         continue;
      const S32 target = best[units[i].entry->unit->team == 1 ? 0 : 1];
      // A team without a best unit has nowhere to go: the unit stays put.
      if (target < 0)
         continue;
      UnitEntry* entry = units[i].entry;
      entry->moveTo(object->findFreeSpotNear(units[U32(target)].position) + Point2F(4.0f, 4.0f));
      // The later waypoints were laid out from the old position, so the first plan is cut back to
      // one edge. The size check ends the loop if a removal does not shorten the plan, which would
      // otherwise repeat forever.
      if (!entry->plans.empty())
         while (entry->plans[0]->edges.size() > 1)
         {
            const U32 before = entry->plans[0]->edges.size();
            entry->plans[0]->removeLastWaypoint();
            if (entry->plans[0]->edges.size() >= before)
               break;
         }
   }
}

// Tests pairs until the first failure. Unlike the scoring above, it searches a path for militia
// and other pairs alike. With fewer than two units there is nothing to test and the answer is
// true.
ConsoleMethod(ScriptEncounter, testForAccess, bool, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return true;
   const Vector<PlacedUnit> units = unitsOutsideTeamThree(*encounter);
   Vector<Point2F> route;
   route.reserve(50);
   for (U32 i = 0; i < units.size(); i++)
      for (U32 j = i + 1; j < units.size(); j++)
      {
         const Point2F& a = units[i].position;
         const Point2F& b = units[j].position;
         if (patherSpotFree(*object, a) && patherSpotFree(*object, b) && pathBetween(*object, a, b, route))
            continue;
         Con::errorPrintf("CANT FIND PATH BETWIXT  %.2f, %.2f  %.2f, %.2f", double(a.x), double(a.y),
                          double(b.x), double(b.y));
         // Pieces pasted over a zone's edge may block the way: they go, walls and objects alike.
         Vector<WallBase*>& walls = encounter->terrain->walls;
         // Counting down means that an erase shifts only elements already visited. The decrement
         // inside the condition also keeps the unsigned index valid when the list is empty.
         for (U32 k = walls.size(); k-- > 0;)
            if (walls[k]->pastedOverEdge)
            {
               delete walls[k];
               walls.erase(k);
            }
         for (U32 k = encounter->objects.size(); k-- > 0;)
            if (encounter->objects[k]->pastedOverEdge)
            {
               encounter->objects[k]->deleteSelf();
               encounter->objects.erase(k);
            }
         // False reports the state before the removal. The paths are not searched again here, so a
         // caller must run the test once more to learn whether the removal helped.
         return false;
      }
   return true;
}
