// The bidding phase: bid zones are activated and compared by area, become the sides' "myBidZone"
// territory, and a charge or a secure step turns them into "bidZone" or "failedBid" zones. Also the
// bid grid cut along the outside zones' edges, and units put on a lattice inside named zones.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

using LevelPrep::boolArgument;
using LevelPrep::floatArgument;
using LevelPrep::hasPrefix;
using LevelPrep::intArgument;

namespace
{
/// The match manager's current encounter, or null with "<command>: no current turn".
Encounter* currentEncounter(const char* command, bool needTurn = false)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (encounter && (!needTurn || manager->getTurnState()))
      return encounter;
   Con::errorPrintf("%s: no current turn", command);
   return nullptr;
}

F32 bidArea(const Encounter& encounter)
{
   F32 sum = 0.0f;
   for (const GameTrigger* trigger : encounter.triggers)
      if (trigger->isBidZone)
         sum += triggerAreaClamped(*trigger);
   return sum;
}

/// Replaces every "myBidZone" zone: the team's own become "bidZone", the others "failedBid" (a
/// 50-high strip along the top of the old rectangle when charging, the old shape when securing).
void processBids(Encounter& encounter, S32 team, bool charge)
{
   for (U32 i = encounter.triggers.size(); i > 0; i--)
   {
      GameTrigger* old = encounter.triggers[i - 1];
      if (!old->isMyBidZone)
         continue;
      GameTrigger* replacement = nullptr;
      if (old->team == team)
         replacement = new GameTrigger("bidZone", *old);
      else if (charge)
         replacement = new GameTrigger(
             "failedBid", RectF(old->rect.point.x, old->rect.point.y, old->rect.extent.x, 50.0f));
      else
         replacement = new GameTrigger("failedBid", *old);
      replacement->team = 0;
      encounter.pushTrigger(replacement);
      LevelPrep::deleteTriggerAt(encounter, i - 1);
   }
}
} // namespace

ConsoleMethod(ScriptEncounter, deleteUnactivatedBidZones, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   for (U32 i = encounter->triggers.size(); i > 0; i--)
      if (encounter->triggers[i - 1]->isBidZone && !encounter->triggers[i - 1]->isBidActivated)
         LevelPrep::deleteTriggerAt(*encounter, i - 1);
}

ConsoleMethod(ScriptEncounter, getBidArea, F32, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   return encounter ? bidArea(*encounter) : -1.0f;
}

ConsoleMethod(ScriptEncounter, getEffectiveTriggerArea, F32, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   GameTrigger* trigger = encounter ? encounter->findTrigger(argv[2]) : nullptr;
   return trigger ? triggerAreaClamped(*trigger) : -1.0f;
}

ConsoleFunction(getBidArea, F32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   return encounter ? bidArea(*encounter) : -1.0f;
}

ConsoleFunction(getDidBidAreaForTeam, F32, 2, 2, "")
{
   Encounter* encounter = currentEncounter("getDidBidAreaForTeam");
   if (!encounter)
      return -1.0f;
   const S32 team = intArgument(argv[1]);
   F32 sum = 0.0f;
   for (const GameTrigger* trigger : encounter->triggers)
      if (trigger->isMyBidZone && trigger->team == team)
         sum += triggerAreaClamped(*trigger);
   return sum;
}

ConsoleFunction(flipBidActivation, void, 3, 3, "")
{
   Encounter* encounter = currentEncounter("flipBidActivation");
   if (!encounter)
      return;
   if (DedavudeZozoroz::instance()->onlyOneBidZone)
      for (GameTrigger* trigger : encounter->triggers)
         if (trigger->isBidZone)
            trigger->isBidActivated = false;
   const Point2F point(std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr));
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger->isBidZone && trigger->containsPoint(point))
      {
         trigger->isBidActivated = !trigger->isBidActivated;
         break;
      }
}

ConsoleFunction(doChargeBiddingProcessing, void, 2, 2, "")
{
   if (Encounter* encounter = currentEncounter("doChargeBiddingProcessing"))
      processBids(*encounter, intArgument(argv[1]), true);
}

ConsoleFunction(doSecureBiddingProcessing, void, 2, 2, "")
{
   Encounter* encounter = currentEncounter("doSecureBiddingProcessing");
   if (!encounter)
      return;
   const S32 team = intArgument(argv[1]);
   processBids(*encounter, team, false);
   if (team == 2)
      encounter->renumberTriggerTeams("move1", "move2", 4);
}

ConsoleFunction(processEndOfBiddingAreas, void, 1, 1, "")
{
   Encounter* encounter = currentEncounter("processEndOfBiddingAreas");
   if (!encounter)
      return;
   const S32 activeTeam = DedavudeZozoroz::instance()->activeTeam;
   for (U32 i = encounter->triggers.size(); i > 0; i--)
   {
      GameTrigger* old = encounter->triggers[i - 1];
      if (!old->isBidZone)
         continue;
      if (old->isBidActivated)
      {
         GameTrigger* mine = new GameTrigger("myBidZone", *old);
         mine->team = activeTeam;
         encounter->pushTrigger(mine);
      }
      LevelPrep::deleteTriggerAt(*encounter, i - 1);
   }
   encounter->turnStarts.clear();
}

// --- the bid grid ----------------------------------------------------------------------------------------

namespace
{
/// Takes the cells of the list that overlap any of the zones out of it and deletes them.
void dropOverlapping(Vector<GameTrigger*>& cells, const Vector<GameTrigger*>& zones)
{
   for (U32 k = cells.size(); k > 0; k--)
   {
      bool overlaps = false;
      for (const GameTrigger* zone : zones)
         overlaps = overlaps || cells[k - 1]->overlapsTrigger(*zone);
      if (!overlaps)
         continue;
      delete cells[k - 1];
      cells.erase(k - 1);
   }
}

bool overlapsAny(const GameTrigger& cell, const Vector<GameTrigger*>& cells)
{
   for (const GameTrigger* other : cells)
      if (cell.overlapsTrigger(*other))
         return true;
   return false;
}

/// Fills the band inside one edge of an outside zone with rows of cells, from the edge inwards.
void fillPiece(const GameTrigger& zone, const Point2F& a, const Point2F& b, const Point2F& n, F32 size,
               Vector<GameTrigger*>& cells)
{
   // Rows of the full size first, also when it is below the least depth; a row that would reach
   // out of the zone is tried 10 shallower, and below 35 the piece ends.
   F32 depth = size;
   F32 offset = 5.0f;
   for (;;)
   {
      if (!zone.containsPoint(a + n * (depth + offset)) || !zone.containsPoint(b + n * (depth + offset)))
      {
         // A depth too large for steps of 10 to change it would never get below 35.
         const F32 shallower = depth - 10.0f;
         if (shallower < 35.0f || shallower == depth)
            return;
         depth = shallower;
         continue;
      }
      GameTrigger* cell = new GameTrigger();
      cell->parseName("bidZone");
      Vector<Point2F> outline;
      outline.push_back(a + n * offset);
      outline.push_back(b + n * offset);
      outline.push_back(b + n * (offset + depth));
      outline.push_back(a + n * (offset + depth));
      cell->setOutline(outline);
      if (zone.containsTrigger(*cell) && !overlapsAny(*cell, cells))
         cells.push_back(cell);
      else
         delete cell;
      offset += depth + 5.0f;
   }
}

void cutEdgeIntoCells(const GameTrigger& zone, const Point2F& from, const Point2F& to, F32 size,
                      Vector<GameTrigger*>& cells)
{
   const Point2F edge = to - from;
   const F32 length = edge.len();
   // A size that is not positive and finite would cut the edge without end, or stack rows that
   // never leave the zone.
   if (length <= 0.0f || !(size > 0.0f) || !std::isfinite(size))
      return;
   const Point2F u(edge.x / length, edge.y / length);
   Point2F n(u.y, -u.x);
   const Point2F middle = (from + to) * 0.5f;
   if (!zone.containsPoint(middle + n * 5.0f))
      n = -n;
   if (size >= length)
   {
      fillPiece(zone, from + u * 5.0f, to - u * 5.0f, n, size, cells);
      return;
   }
   for (F32 start = 0.0f; start < length; start += size)
   {
      const F32 end = start + size <= length ? start + size : length;
      if (end - start < size && end - start < 35.0f)
         break;
      fillPiece(zone, from + u * (start + 5.0f), from + u * (end - 5.0f), n, size, cells);
   }
}
} // namespace

Vector<GameTrigger*> createBidGrid(Encounter& encounter, F32 size, bool addToEncounter)
{
   Vector<GameTrigger*> moveZones;
   Vector<GameTrigger*> cells;
   Vector<GameTrigger*> solidRooms;
   Vector<GameTrigger*> outside;
   for (GameTrigger* trigger : encounter.triggers)
   {
      if (trigger->isMove2)
         moveZones.push_back(trigger);
      if (trigger->isRoom)
      {
         GameTrigger* copy = new GameTrigger("bidZone", *trigger);
         copy->growOutward(-15.0f);
         cells.push_back(copy);
      }
      if (trigger->isSolidRoom)
         solidRooms.push_back(trigger);
      if (hasPrefix(trigger->name, "totalOutsideZone"))
         outside.push_back(trigger);
   }
   for (GameTrigger*& zone : moveZones)
   {
      GameTrigger* grown = new GameTrigger("blah", *zone);
      grown->growOutward(120.0f);
      zone = grown;
   }

   for (const GameTrigger* zone : outside)
   {
      const Vector<Point2F> points = zone->getWorldOutline();
      for (U32 i = 0; i < points.size(); i++)
         cutEdgeIntoCells(*zone, points[i], points[(i + 1) % points.size()], size, cells);
   }

   dropOverlapping(cells, moveZones);
   dropOverlapping(cells, solidRooms);
   for (GameTrigger* grown : moveZones)
      delete grown;
   if (addToEncounter)
      for (GameTrigger* cell : cells)
         encounter.pushTrigger(cell);
   return cells;
}

ConsoleMethod(ScriptEncounter, createBidGridV2, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   createBidGrid(*encounter, std::strtof(argv[2], nullptr), true);
}

// --- units into zones ------------------------------------------------------------------------------------

namespace
{

/// Moves the unit and its copies in the turn-start record and in every turn-start snapshot, so
/// that a later return to one of those states finds it at its new place.
void moveUnitEverywhere(DedavudeZozoroz& manager, GamePlayer& unit, const Point2F& point)
{
   unit.teleport(point);
   Vector<TurnState*> stored;
   stored.push_back(manager.getTurnStartState());
   for (const TurnStartSnapshot& snapshot : manager.turnStartSnapshots())
      stored.push_back(snapshot.state);
   for (TurnState* state : stored)
      if (GamePlayer* copy = state ? state->findUnit(unit.id) : nullptr)
         if (copy != &unit)
            copy->teleport(point);
}
} // namespace

ConsoleFunction(putUnitsInZones, void, 3, 3, "")
{
   Encounter* encounter = currentEncounter("putUnitsInZones", true);
   if (!encounter)
      return;
   DedavudeZozoroz& manager = *DedavudeZozoroz::instance();
   TurnState& state = *manager.getTurnState();
   for (S32 team = 1; team <= 2; team++)
   {
      Vector<std::string> storage;
      const Vector<const char*> prefixes = LevelPrep::splitWords(argv[team], storage);
      Vector<GameTrigger*> zones;
      for (U32 i = encounter->triggers.size(); i > 0; i--)
         for (const char* prefix : prefixes)
            if (hasPrefix(encounter->triggers[i - 1]->name, prefix))
            {
               zones.push_back(encounter->triggers[i - 1]);
               break;
            }
      Vector<GamePlayer*> units;
      for (GamePlayer* unit : state.units)
         if (unit->team == team)
            units.push_back(unit);
      for (GameTrigger* zone : zones)
      {
         const RectF& r = zone->rect;
         for (F32 x = r.point.x + 10.0f; !units.empty() && x < r.point.x + r.extent.x - 10.0f; x += 40.0f)
            for (F32 y = r.point.y + 10.0f; !units.empty() && y < r.point.y + r.extent.y - 10.0f; y += 40.0f)
            {
               const Point2F spot(x, y);
               if (!zone->containsPoint(spot) || !isUnitSpotFreeInGameZone(spot))
                  continue;
               moveUnitEverywhere(manager, *units.last(), spot);
               units.pop_back();
            }
      }
   }
}
