// Script functions that lay the units out before a match (start zones, the sides of the game zone,
// a named zone, a movement zone, the deploy zones) and read the scores, boxes and penetration
// figures the running turn state keeps.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/matchDeployment.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Null if either the manager or its turn state is missing. Several functions below rely on this
// and use the manager unchecked once they have a state.
TurnState* currentTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

// Case matters here, unlike in triggerNamedExactly. A null name matches nothing.
bool startsWith(const char* name, const char* prefix)
{
   return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Ignores case and skips unnamed triggers. If several share the name, the first in the encounter's
// order wins.
GameTrigger* triggerNamedExactly(const Encounter& encounter, const char* name)
{
   for (GameTrigger* trigger : encounter.triggers)
      if (trigger->name && strcasecmp(trigger->name, name) == 0)
         return trigger;
   return nullptr;
}

/// Anything a unit could collide with: units, placed objects, scenery, doors and walls.
const S32 kAnyObstacle = CF_NonWall | CF_Units | CF_Walls | CF_Scenery | CF_Doors;

/// The start-zone spot of pattern j in the zone's rectangle.
Point2F startZoneSpot(const RectF& r, S32 j)
{
   // Patterns 0 to 3 are the corners and 4 to 7 the edge middles, all 30 inside the border;
   // anything else is the centre. In a 200 by 100 zone at the origin, 0 gives (30, 30), 5 gives
   // (170, 50) and 8 gives (100, 50).
   const F32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   switch (j)
   {
   case 0:
      return Point2F(x + 30.0f, y + 30.0f);
   case 1:
      return Point2F(x + w - 30.0f, y + 30.0f);
   case 2:
      return Point2F(x + w - 30.0f, y + h - 30.0f);
   case 3:
      return Point2F(x + 30.0f, y + h - 30.0f);
   case 4:
      return Point2F(x + w * 0.5f, y + 30.0f);
   case 5:
      return Point2F(x + w - 30.0f, y + h * 0.5f);
   case 6:
      return Point2F(x + w * 0.5f, y + h - 30.0f);
   case 7:
      return Point2F(x + 30.0f, y + h * 0.5f);
   default:
      return Point2F(x + w * 0.5f, y + h * 0.5f);
   }
}

/// Zones, zone cursor and pattern number of one side while its units go into its start zones.
struct StartZoneCursor
{
   Vector<GameTrigger*> zones;
   U32 zone = 0;
   S32 pattern = 0;
};

// Looks for a free spot, starting at the side's current zone and pattern, places the unit and
// moves the cursor on for the next one. The side must have at least one zone, since the cursor
// wraps by the zone count.
void placeInStartZones(TurnState& state, GamePlayer& unit, StartZoneCursor& side)
{
   S32 j = side.pattern;
   const Point2F size = unit.worldRect.extent;
   Point2F spot;
   for (S32 attempt = 0; attempt < 25; attempt++)
   {
      spot = startZoneSpot(side.zones[side.zone]->rect, j);
      // The tested box is a fifth larger than the unit and centred on the spot, which leaves some
      // clearance: a 20 by 20 unit needs 24 by 24 free.
      const RectF box(spot.x - size.x * 0.6f, spot.y - size.y * 0.6f, size.x * 1.2f, size.y * 1.2f);
      if (!state.queryRectByFlags(box, kAnyObstacle))
         break;
      // Once the centre has been tried, the search goes on in the next zone from its first corner.
      if (++j > 8)
      {
         j = 0;
         side.zone = (side.zone + 1) % side.zones.size();
      }
   }
   // Also reached when all 25 tries were blocked; the unit then goes to the last spot tried.
   placeUnitAt(unit, spot);
   // Units are dealt out over the zones in turn, and the pattern advances after a full round. With
   // two zones and free spots, the first two units take corner 0 of each zone and the next two
   // corner 1.
   side.zone = (side.zone + 1) % side.zones.size();
   if (side.zone == 0)
      side.pattern++;
}
} // namespace

// Uses the start zones up: they are taken out of the encounter, read for placing and then deleted.
// A second call on the same encounter finds none and reports that.
ConsoleFunction(putUnitsInStartZones, void, 1, 1, "")
{
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   TurnState* state = currentTurn();
   if (!encounter)
      return;
   // Taken out last to first, so each side's list runs in reverse encounter order.
   StartZoneCursor sides[2];
   // Going from the end keeps the indices still to come valid while triggers are removed. The
   // index is signed so that the loop can end at -1.
   for (S32 i = S32(encounter->triggers.size()) - 1; i >= 0; i--)
   {
      GameTrigger* trigger = encounter->triggers[i];
      const S32 side = startsWith(trigger->name, "start1") ? 0 : startsWith(trigger->name, "start2") ? 1 : -1;
      if (side < 0)
         continue;
      // The pointer is stored before the removal because from then on only these lists lead to the
      // zone.
      sides[side].zones.push_back(trigger);
      encounter->removeTriggerAt(U32(i));
   }
   // Units move only if both sides have a zone. A missing turn state alone gives no message, as
   // the error below is about zones.
   if (!sides[0].zones.empty() && !sides[1].zones.empty() && state)
   {
      // Units of other teams have no start zones and stay where they are.
      for (GamePlayer* unit : state->units)
         if (unit->team == 1 || unit->team == 2)
            placeInStartZones(*state, *unit, sides[unit->team - 1]);
   }
   else if (sides[0].zones.empty() || sides[1].zones.empty())
      Con::errorPrintf("putUnitsInStartZones: no zones!");
   // Runs whether or not units were placed, since the zones have already left the encounter. A
   // return added above this loop would leak them.
   for (StartZoneCursor& side : sides)
      for (GameTrigger* trigger : side.zones)
         delete trigger;
}

// Lines up the active team along the left of the game zone and all other units along the right.
ConsoleFunction(putUnitsOnEitherSide, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   if (!state || !manager->gameZoneTrigger() || state->units.empty())
      return;
   const RectF& r = manager->gameZoneTrigger()->rect;
   // Each side has its own row counter, so neither column gets gaps. In an 800 wide zone at the
   // origin the active team stands at (40, 40), (40, 80) and so on, the others at (760, 40), (760,
   // 80).
   F32 ownY = r.point.y + 40.0f, otherY = r.point.y + 40.0f;
   for (GamePlayer* unit : state->units)
   {
      if (unit->team == manager->activeTeam)
      {
         unit->setPosition(Point2F(r.point.x + 40.0f, ownY));
         ownY += 40.0f;
      }
      else
      {
         unit->setPosition(Point2F(r.point.x + r.extent.x - 40.0f, otherY));
         otherY += 40.0f;
      }
   }
}

// Fills the zone row by row from its top left, 40 apart. A missing turn state is reported with the
// same message as a missing trigger.
ConsoleFunction(moveTeamUnitsIntoZone, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* trigger = manager ? manager->findTrigger(argv[2]) : nullptr;
   TurnState* state = currentTurn();
   if (!trigger || !state)
   {
      Con::errorPrintf("moveTeamUnitsIntoZone: Could not find trigger: %s", argv[2]);
      return;
   }
   const S32 team = std::atoi(argv[1]);
   const RectF& r = trigger->rect;
   Point2F spot(r.point.x + 10.0f, r.point.y + 10.0f);
   for (GamePlayer* unit : state->units)
   {
      if (unit->team != team)
         continue;
      placeUnitAt(*unit, spot);
      spot.x += 40.0f;
      // The wrap is tested after placing, so even a narrow zone takes one unit per row. In a 100
      // wide zone at x = 0 units stand at 10 and 50; 90 is past the limit of 75 and starts a new
      // row.
      if (spot.x > r.point.x + r.extent.x - 25.0f)
      {
         spot.x = r.point.x + 10.0f;
         spot.y += 40.0f;
      }
   }
}

ConsoleFunction(genericUnitPositionsFor, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   const S32 team = std::atoi(argv[1]);
   TurnState* start = manager->getTurnStartState();
   Encounter* encounter = manager->getEncounter();
   // Team 1 uses move1 and any other number uses move2. The search is skipped unless both the
   // turn-start state and the encounter exist.
   GameTrigger* zone =
       start && encounter ? triggerNamedExactly(*encounter, team == 1 ? "move1" : "move2") : nullptr;
   if (zone)
   {
      // Every listed unit takes a row, so the other side's units leave gaps.
      for (U32 i = 0; i < start->units.size(); i++)
         if (start->units[i]->team == team)
            placeUnitAt(*start->units[i],
                        Point2F(zone->rect.point.x + 20.0f, zone->rect.point.y + 10.0f + 40.0f * F32(i)));
   }
   // Done even if no zone was found. The restart has to follow the placing, because the new
   // positions were written to the turn-start state.
   manager->playbackTime = 50.0f;
   manager->restartFromTurnStart();
}

// Returns true when a living unit of the active team stands on a spot that is not free. It stops
// at the first such unit, so just that one is reported to the script.
ConsoleFunction(startingPosClipCheck, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   if (!state)
      return false;
   for (GamePlayer* unit : state->units)
   {
      if (!unit->alive || unit->team != manager->activeTeam)
         continue;
      const Point2F position = unit->getPosition();
      if (isUnitSpotFreeInGameZone(position))
         continue;
      // The script callback is optional; without it the function still returns true.
      if (Con::functionExists("wallClipCheckFail"))
      {
         char where[64], number[16];
         std::snprintf(where, sizeof(where), "%g %g", double(position.x), double(position.y));
         std::snprintf(number, sizeof(number), "%d", manager->getUnitNumberInTeam(unit));
         // The function's own name is the first of the three arguments, followed by the position
         // as "x y" and the unit's number in its team.
         const char* args[] = {"wallClipCheckFail", where, number};
         Con::executeFunction(3, args);
      }
      return true;
   }
   return false;
}

// Tells how far across the game zone the foremost team 1 unit has come, as a share of the zone's
// width. The two move zones must exist but are not measured. Failures return -1.
ConsoleFunction(getThirdDownScore, F32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter || !triggerNamedExactly(*encounter, "move1") || !triggerNamedExactly(*encounter, "move2") ||
       !manager->gameZoneTrigger())
   {
      Con::errorPrintf("getThirdDownScore: no gamezone found!");
      return -1.0f;
   }
   TurnState* state = currentTurn();
   if (!state)
   {
      Con::errorPrintf("getThirdDownScore: no currentTurn");
      return -1.0f;
   }
   // A starting value far to the left lets real positions win. With no team 1 unit it remains and
   // gives a strongly negative score.
   F32 furthest = -10000.0f;
   for (const GamePlayer* unit : state->units)
      if (unit->team == 1)
         furthest = std::max(furthest, unit->getPosition().x);
   const RectF& zone = manager->gameZoneTrigger()->rect;
   // In a zone starting at x = 100 and 400 wide, a unit at 300 scores 0.5. The result is not
   // clamped, so a unit outside gives less than 0 or more than 1.
   return (furthest - zone.point.x) / zone.extent.x;
}

// --- scores, boxes and penetration ---------------------------------------------------------------------

ConsoleFunction(getStoredEscapedScoreFor, F32, 2, 2, "")
{
   // Separates two cases: -1 means there is no turn state, while 0 is also the answer for a team
   // number outside 0 to 2.
   TurnState* state = currentTurn();
   const S32 team = std::atoi(argv[1]);
   if (!state)
      return -1.0f;
   return team >= 0 && team < 3 ? state->escapedScore[team] : 0.0f;
}

// A unit's stored score is what it carries: leaving by a dispute exit adds its carried items to its
// team's escaped score.
ConsoleFunction(getStoredScoreFor, F32, 2, 2, "")
{
   TurnState* state = currentTurn();
   const S32 team = std::atoi(argv[1]);
   if (!state)
      return -1.0f;
   // The escaped score comes first, then one point per item carried by the team's living units: 2
   // escaped and two units carrying 1 and 3 give 6.
   F32 score = team >= 0 && team < 3 ? state->escapedScore[team] : 0.0f;
   for (const GamePlayer* unit : state->units)
      if (unit->alive && unit->team == team)
         score += F32(unit->carriedItemIds.size());
   return score;
}

// A unit's visibility value is the time its viewers last saw it (-100 before they ever did).
ConsoleFunction(haveVisedAnEnemy, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   if (!state)
      return false;
   // Both -100 and exactly 0 count as not seen. Dead units are not left out, so an enemy seen
   // before it died still counts.
   for (const GamePlayer* unit : state->units)
      if (unit->team != manager->activeTeam && unit->lastSeenTime > 0.0f)
         return true;
   return false;
}

// Counts boxesCollected, whereas getStoredScoreFor counts carriedItemIds, so the two can differ
// for the same unit.
ConsoleFunction(getHeldBoxesFor, F32, 2, 2, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return -1.0f;
   const S32 team = std::atoi(argv[1]);
   S32 held = 0;
   for (const GamePlayer* unit : state->units)
      if (unit->alive && unit->team == team)
         held += S32(unit->boxesCollected.size());
   return F32(held);
}

ConsoleFunction(getHeldSpecialBoxesFor, F32, 2, 2, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return -1.0f;
   const S32 team = std::atoi(argv[1]);
   // Interned once so that the loop can compare names by pointer. This works only because equal
   // interned strings share one address.
   StringTableEntry special = gInternTable->intern("specialLoot");
   S32 count = 0;
   for (const GamePlayer* unit : state->units)
   {
      if (!unit->alive || unit->team != team)
         continue;
      for (S32 id : unit->carriedItemIds)
      {
         // An id no placed object has any more is skipped.
         const ObjectBase* object = state->findObject(id);
         // The type is tested before the cast, since the lookup by id returns a general object.
         if (object && object->objectType == OT_MissionItem &&
             static_cast<const MissionItem*>(object)->itemName == special)
            count++;
      }
   }
   return F32(count);
}

// Counts the mission items in the turn state that nobody carries. Zero can also mean that there is
// no turn state.
ConsoleFunction(getNUnclaimedBoxes, S32, 1, 1, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return 0;
   S32 count = 0;
   for (const ObjectBase* object : state->objects)
      if (object->objectType == OT_MissionItem && !static_cast<const MissionItem*>(object)->carried)
         count++;
   return count;
}

// Gives the longest time of any one living unit on the bid winner's team, not the team's sum; 0 if
// there is none.
ConsoleFunction(getChargerPenTime, S32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   S32 longest = 0;
   if (state)
      for (const GamePlayer* unit : state->units)
         if (unit->alive && unit->team == manager->bidWinner)
            longest = std::max(longest, unit->msInBidZone);
   return longest;
}

ConsoleFunction(getClosestPenetration, const char*, 1, 1, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return "";
   // The longest F32 printed with %f takes 47 characters including its sign, so two of them, the
   // blank and the terminator fill 96 bytes exactly.
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%f %f", double(state->closestPenetration.x),
                 double(state->closestPenetration.y));
   return buffer;
}

// The state keeps the distance squared, so the root is taken here: a stored 90000 is returned as
// 300. A negative answer can only mean that there is no turn state.
ConsoleFunction(getClosestToTargetZone, F32, 1, 1, "")
{
   TurnState* state = currentTurn();
   return state ? std::sqrt(state->closestToTargetZoneSq) : -1.0f;
}

ConsoleFunction(getTimePenetrated, S32, 1, 1, "")
{
   TurnState* state = currentTurn();
   return state ? state->timePenetrated : -1;
}

ConsoleFunction(getStartedPenetrationTime, F32, 1, 1, "")
{
   TurnState* state = currentTurn();
   return state ? state->penetrationStartTime : -1.0f;
}

ConsoleFunction(getLongestPenetrationTime, F32, 1, 1, "")
{
   TurnState* state = currentTurn();
   return state ? state->longestPenetration : -1.0f;
}

// --- saving ---------------------------------------------------------------------------------------------

namespace
{
// The commands below require a first argument, so argv[1] is present. The second is optional and
// becomes an empty text; caller serves only the error message.
bool saveCurrentMatch(const char* caller, S32 argc, const char** argv, bool noTerrain)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
   {
      Con::errorPrintf("%s: no match manager", caller);
      return false;
   }
   return manager->saveEncounter(argv[1], argc > 2 ? argv[2] : "", noTerrain);
}
} // namespace

// Each save answers whether the file was written, so scripts can tell a failed save from a good one.
ConsoleFunction(saveEncounter, bool, 2, 3, "")
{
   return saveCurrentMatch("saveEncounter", argc, argv, false);
}

// Saves exactly as saveEncounter does; just the name in the error message differs.
ConsoleFunction(altSaveEncounter, bool, 2, 3, "")
{
   return saveCurrentMatch("altSaveEncounter", argc, argv, false);
}

// The one save command that passes true for noTerrain.
ConsoleFunction(saveEncounterNoTerrain, bool, 2, 3, "")
{
   return saveCurrentMatch("saveEncounterNoTerrain", argc, argv, true);
}
