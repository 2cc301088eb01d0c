// Deployment: laying a team's units out in its deploy zones, the tests of a deploy spot and of a
// point in a level-made deploy zone, and the check of a unit's chosen deploy position with the
// warning the player is shown.

#include "game/match/matchDeployment.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/stringStack.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const kLocationInvalid = "WARNING: Invalid deployment location.";
const char* const kAreaLocked = "WARNING: This area is locked.";
const char* const kEnemySight = "WARNING: This area is in an enemy's line-of-sight.";

bool isTeamMoveZone(const GameTrigger& trigger, S32 team)
{
   // Move zones exist for teams 1 and 2 only; any other team number gets false here.
   return (team == 1 && trigger.isMove1) || (team == 2 && trigger.isMove2);
}

/// Hands the warning to the scripts; only the main thread talks to them.
void postDeployWarning(const char* text)
{
   // A script set without this function simply shows no warning; the refusal itself does not
   // depend on it.
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists("updateDeployMessage"))
      return;
   const char* argv[] = {"updateDeployMessage", text};
   Con::executeFunction(2, argv);
}

bool isFogZoneUnlocked(const TurnState& state, const GameTrigger& zone)
{
   // Unlocking goes by fog name, compared as interned pointers, so all zones that share a fogName
   // open together.
   for (StringTableEntry name : state.unlockedFogZones)
      if (name == zone.fogName)
         return true;
   return false;
}

/// An active fog zone still locked holds the point (with fog of war, on the main thread only).
bool isInLockedFogZone(const TurnState& state, const Point2F& point)
{
   if (!gcmFogOfWarEnabled || DedavudeZozoroz::isOffMainThread())
      return false;
   for (const GameTrigger* zone : state.fogZones)
      if (zone && !isFogZoneUnlocked(state, *zone) && zone->containsPoint(point))
         return true;
   return false;
}
} // namespace

void placeUnitAt(GamePlayer& unit, const Point2F& point)
{
   unit.setPosition(point);
   Plan* plan = unit.plans.getCurrentPlan();
   if (plan && !plan->edges.empty())
      plan->edges[0]->setStartPosition(point);
}

bool DedavudeZozoroz::isDeploySpotFree(const Point2F& point, const GameTrigger& zone)
{
   // Every unit is tested with the size of the first unit in the turn, or 10 by 10 when there is
   // none. The box is centred on the point: for (100, 100) and the fallback size it runs from (95,
   // 95) to (105, 105).
   Point2F size(10.0f, 10.0f);
   if (mTurnState && !mTurnState->units.empty())
      size = mTurnState->units[0]->worldRect.extent;
   const RectF box(point.x - size.x * 0.5f, point.y - size.y * 0.5f, size.x, size.y);
   // Only scenery and walls are asked for, so a unit already standing there does not make the spot
   // taken.
   if (mTurnState && mTurnState->queryRectByFlags(box, CF_Scenery | CF_Walls))
      return false;
   return zone.containsRect(box);
}

// Gathers the zones open to the team, collects free spots in them and gives the first unit the
// first spot, the second unit the second, and so on. With no zone, an error is printed and no unit
// moves.
void DedavudeZozoroz::putUnitsInDeployZones(S32 team, bool includeActiveBidZones)
{
   Vector<GameTrigger*> zones;
   if (mEncounter)
      for (GameTrigger* trigger : mEncounter->triggers)
      {
         if (isTeamMoveZone(*trigger, team) || (trigger->isBidZone && team == bidWinner))
            zones.push_back(trigger);
         if (includeActiveBidZones && trigger->isBidActivated)
            zones.push_back(trigger);
      }
   if (zones.empty())
   {
      Con::errorPrintf("putUnitsInDeployZones: error no move zones");
      return;
   }

   Vector<GamePlayer*> units;
   if (mTurnState)
      for (GamePlayer* unit : mTurnState->units)
         if (unit->team == team)
            units.push_back(unit);

   // Five passes over the zones: the four corners 20 units in, then the middle.
   Vector<Point2F> spots;
   // The pass is the outer loop, so each zone offers its first corner before any offers its
   // second, which spreads the units. With zones A and B and all spots free, the first three units
   // get A's first corner, B's first corner and A's opposite corner.
   for (S32 pass = 0; pass < 5; pass++)
      for (GameTrigger* zone : zones)
      {
         const RectF& r = zone->rect;
         const F32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
         static const F32 kInset = 20.0f;
         Point2F spot;
         switch (pass)
         {
         // For a zone at (0, 0) sized 200 by 100 the passes give (20, 20), (180, 80), (180, 20),
         // (20, 80) and last (90, 40). In a very small zone these can fall outside it;
         // isDeploySpotFree then drops them.
         case 0:
            spot.set(x + kInset, y + kInset);
            break;
         case 1:
            spot.set(x + w - kInset, y + h - kInset);
            break;
         case 2:
            spot.set(x + w - kInset, y + kInset);
            break;
         case 3:
            spot.set(x + kInset, y + h - kInset);
            break;
         default:
            spot.set(x + w / 2.0f - 10.0f, y + h / 2.0f - 10.0f);
            break;
         }
         if (isDeploySpotFree(spot, *zone))
            spots.push_back(spot);
      }

   for (U32 i = 0; i < units.size(); i++)
   {
      // When spots run out, the units placed so far keep their new positions and the rest stay
      // where they were.
      if (i >= spots.size())
      {
         Con::errorPrintf("putUnitsInDeployZones: NOT ENOUGH POSITIONS");
         return;
      }
      placeUnitAt(*units[i], spots[i]);
   }
}

bool DedavudeZozoroz::pointInDeployZoneFor(S32 team, const Point2F& point) const
{
   if (!mEncounter)
   {
      Con::errorPrintf("DedavudeZozoroz::pointInDeployZoneFor called when no mEncounter");
      return false;
   }
   const char* prefix = team == 1 ? "deploy1" : team == 2 ? "deploy2" : nullptr;
   if (!prefix)
   {
      Con::errorPrintf("why are you trying to get a deploy point for a team not 1 or 2??");
      return false;
   }
   const size_t length = std::strlen(prefix);
   // The tag test adds 11.1 and passes when the sum lies strictly between -1 and 1, so float
   // rounding in the tag does no harm. A tag of 0 gives 11.1, truncates to 11 and is skipped. The
   // name needs only the prefix, case included: "deploy1" also accepts "deploy10" and
   // "deploy1_north".
   for (const GameTrigger* trigger : mEncounter->triggers)
   {
      // Only zones the level made (level value -11.1) count.
      if (std::trunc(trigger->creationTag + 11.1f) != 0.0f)
         continue;
      if (trigger->name && std::strncmp(trigger->name, prefix, length) == 0 && trigger->containsPoint(point))
         return true;
   }
   return false;
}

bool DedavudeZozoroz::teamHasDeployZone(S32 team) const
{
   if (!mEncounter)
      return false;
   // A bid zone counts for the bid winner alone, and only while deploying in the bid is allowed.
   for (const GameTrigger* trigger : mEncounter->triggers)
      if (isTeamMoveZone(*trigger, team) || (trigger->isBidZone && team == bidWinner && canDeployInBid))
         return true;
   return false;
}

// Tests run in a fixed order: no-deploy zones, a usable zone, locked fog, then enemy sight. The
// first refusal decides both the result and the warning, and warnings go out only at or past the
// turn start.
bool DedavudeZozoroz::checkDeployPosition(GamePlayer* unit)
{
   if (!unit)
      return false;
   const bool warn = isAtOrPastTurnStart();
   auto refuse = [warn](const char* text)
   {
      if (warn)
         postDeployWarning(text);
      return false;
   };
   const Point2F position = unit->getPosition();
   // A unit without a datablock is treated as an ordinary unit, not as a hostage.
   const bool hostage = unit->dataBlock && unit->dataBlock->isHostage;
   bool legal = false;
   if (mEncounter)
   {
      // This loop must finish before the usable zones are looked at, because a no-deploy zone wins
      // over any deploy zone it overlaps, wherever either stands in the list.
      for (const GameTrigger* trigger : mEncounter->triggers)
         if (trigger->noDeploy && trigger->containsPoint(position))
            return refuse(kLocationInvalid);
      for (const GameTrigger* trigger : mEncounter->triggers)
      {
         // A hostage may use hostage zones only, whatever its team; other units need a move zone
         // of their team or the bid zone they won.
         const bool usable = hostage ? trigger->isHostageZone
                                     : isTeamMoveZone(*trigger, unit->team) ||
                                           (trigger->isBidZone && unit->team == bidWinner && canDeployInBid);
         if (usable && trigger->containsPoint(position))
         {
            legal = true;
            break;
         }
      }
   }
   // Standing outside every usable zone is refused silently, unlike the other refusals.
   if (!legal)
      return false;
   if (mTurnState && isInLockedFogZone(*mTurnState, position))
      return refuse(kAreaLocked);
   // With the sight rule off, or no turn to take enemies from, a spot that came this far is
   // accepted.
   if (!gcmCantDeployLOSToEnemy || !mTurnState)
      return true;
   for (const GamePlayer* other : mTurnState->units)
   {
      if (other == unit || other->team == unit->team)
         continue;
      // Civilian-side units and those still hidden to emerge do not block a spot, even when they
      // belong to another team.
      if (other->civilianSideUnit || other->hiddenToEmerge)
         continue;
      if (other->canSee(position, unit, false, false, false))
         return refuse(kEnemySight);
   }
   return true;
}

ConsoleFunction(putUnitsInDeployZones, void, 2, 2, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->putUnitsInDeployZones(std::atoi(argv[1]), false);
}

ConsoleFunction(testPutUnitsInDeployZones, void, 2, 2, "")
{
   // Differs from putUnitsInDeployZones in passing true, which also takes zones whose bid is
   // activated, whichever team won it.
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->putUnitsInDeployZones(std::atoi(argv[1]), true);
}

ConsoleFunction(pointInDeployZoneFor, bool, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   return manager->pointInDeployZoneFor(
       std::atoi(argv[1]), Point2F(std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr)));
}
