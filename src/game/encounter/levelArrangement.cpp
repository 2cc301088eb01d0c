// Arranging a level after prepared blocks were pasted into it: the wall-wise spawning commands,
// baked blocks placed at random inside their wiggle zones with the space around them handed back
// to the generator ("advCsRecurse"), nudge zones pushed clear of walls, and spawn groups re-placed
// along walls.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using LevelPrep::boolArgument;
using LevelPrep::floatArgument;
using LevelPrep::hasPrefix;
using LevelPrep::intArgument;

// Single-zone form of the request. The console methods below may pass null for either zone, and
// redeploy keeps its default.
bool ScriptEncounter::spawnUnitsWallWise(F32 minDist, const Vector<StringTableEntry>& names, S32 team1Count,
                                         GameTrigger* zone1, GameTrigger* zone2)
{
   WallWiseRequest request;
   request.minDist = minDist;
   request.names = names;
   request.team1Count = team1Count;
   request.zone1 = zone1;
   request.zone2 = zone2;
   return placeUnitsWallWise(getEncounter(), request);
}

// Re-places existing units instead of naming new ones. doAdvDeployment passes names with team 1
// first and team 2 after, so team1Count marks where the second team starts, and entries1 and
// entries2 follow the same order.
bool ScriptEncounter::redeployUnitsWallWise(F32 minDist, const Vector<StringTableEntry>& names,
                                            S32 team1Count, const Vector<GameTrigger*>& zones1,
                                            const Vector<GameTrigger*>& zones2, bool mindLOS,
                                            const Vector<UnitEntry*>& entries1,
                                            const Vector<UnitEntry*>& entries2)
{
   WallWiseRequest request;
   request.redeploy = true;
   request.minDist = minDist;
   request.names = names;
   request.team1Count = team1Count;
   request.zones1 = zones1;
   request.zones2 = zones2;
   request.mindLOS = mindLOS;
   request.entries1 = entries1;
   request.entries2 = entries2;
   return placeUnitsWallWise(getEncounter(), request);
}

namespace
{
// Collects the arguments from index first to the end. The result is empty when argc does not reach
// first.
Vector<StringTableEntry> namesFrom(S32 argc, const char** argv, S32 first)
{
   Vector<StringTableEntry> names;
   for (S32 i = first; i < argc; i++)
      names.push_back(gInternTable->intern(argv[i]));
   return names;
}

/// The minimum distance argument: a float cut to a whole number.
F32 wholeDistance(const char* text)
{
   // The cut is towards zero: "12.9" gives 12 and "-0.5" gives 0. Text that is not a number also
   // gives 0.
   return F32(S32(std::strtof(text, nullptr)));
}
} // namespace

ConsoleMethod(ScriptEncounter, spawnUnitsWallWise, bool, 5, 50, "")
{
   // argv[2] is the distance, argv[3] the size of team 1, and the names start at argv[4]. The
   // minimum of 5 arguments guarantees one name.
   return object->spawnUnitsWallWise(wholeDistance(argv[2]), namesFrom(argc, argv, 4),
                                     S32(std::strtol(argv[3], nullptr, 10)), nullptr, nullptr);
}

ConsoleMethod(ScriptEncounter, spawnUnitsWallWiseWithZones, bool, 7, 50, "")
{
   Encounter* encounter = object->getEncounter();
   // Without an encounter both zones stay null and the call still goes ahead. The two zone names
   // push the unit names back to argv[6].
   GameTrigger* zoneA = encounter ? encounter->findTrigger(argv[4]) : nullptr;
   GameTrigger* zoneB = encounter ? encounter->findTrigger(argv[5]) : nullptr;
   return object->spawnUnitsWallWise(wholeDistance(argv[2]), namesFrom(argc, argv, 6),
                                     S32(std::strtol(argv[3], nullptr, 10)), zoneA, zoneB);
}

// --- moving the contents of a zone
// ---------------------------------------------------------------------------

namespace
{
/// A wall moves with its outline: its place and its derived rectangle and edges.
void moveWall(WallBase& wall, const Point2F& d)
{
   // The position has to change first, because the rectangle and edges are rebuilt from it.
   wall.position += d;
   wall.updateWorldRect();
   wall.buildWorldEdges();
}

// Start and end of an edge are tested separately, so an edge that crosses the zone's border has
// only its inner end moved and is stretched. Only a PlanPosEdge has an end of its own to move.
void moveEdgesInZone(Plan& plan, const GameTrigger& zone, const Point2F& d)
{
   for (PlanEdge* edge : plan.edges)
   {
      if (zone.containsPoint(edge->getStartWaypoint().position))
         edge->setStartPosition(edge->getStartWaypoint().position + d);
      PlanPosEdge* move = edge->asPlanPosEdge();
      if (move && zone.containsPoint(move->end.position))
         move->end.position += d;
   }
}

/// Moves what the zone holds by d; the zone is tested where it stands before it moves. A baked zone
/// moves its units' first plans only, a nudge zone every plan.
void moveZoneContents(Encounter& encounter, const GameTrigger& zone, const Vector<GameTrigger*>& triggers,
                      const Vector<ObjectBase*>& walls, const Point2F& d, bool everyPlan)
{
   // These triggers and walls were chosen by the caller and move without a test. Units and plan
   // edges are tested here, so the zone must still be at its old place, and the caller moves the
   // zone itself afterwards.
   for (GameTrigger* trigger : triggers)
      trigger->moveBy(d);
   for (ObjectBase* wall : walls)
      moveWall(*static_cast<WallBase*>(wall), d);
   for (UnitEntry* entry : encounter.unitEntries)
   {
      if (entry->unit && zone.containsPoint(entry->unit->getPosition()))
         entry->unit->setPosition(entry->unit->getPosition() + d);
      // Plans are handled whether or not the unit exists or stands in the zone, because each edge
      // point is tested for itself.
      for (U32 p = 0; p < entry->plans.size() && (everyPlan || p == 0); p++)
         moveEdgesInZone(*entry->plans[p], zone, d);
   }
}

// Nudge zones do not count here. One that lies inside a baked block therefore travels with the
// block and survives the deletion in doAdvancedImportStuff, so organiseNudgeZones can still use
// it.
bool isArrangementZone(const GameTrigger& trigger)
{
   return trigger.isBaked || trigger.isWiggle || trigger.isRecBaked || trigger.isRecurse;
}

void wallsInside(Encounter& encounter, const GameTrigger& zone, Vector<ObjectBase*>& out)
{
   // Results are appended to out, which is not cleared. Without terrain nothing is added.
   if (!encounter.terrain)
      return;
   for (WallBase* wall : encounter.terrain->walls)
      if (zone.containsObject(*wall, false))
         out.push_back(wall);
}

// One baked zone with the contents it carries. The pointers are borrowed: walls stay with the
// terrain and triggers with the encounter.
struct BakedBlock
{
   GameTrigger* zone = nullptr;
   S32 number = 0;
   Vector<ObjectBase*> walls;
   Vector<GameTrigger*> triggers;
};

const S32 kArrangementSlots = 128;

// The silent form of the check. arrangementNumber reports a bad number once while collecting, and
// the deletion pass uses this one so the error line is not repeated.
bool numberInTables(const GameTrigger& trigger)
{
   const S32 number = LevelPrep::numberAfterUnderscore(trigger.name);
   return number >= 0 && number < kArrangementSlots;
}

/// The block number of an arrangement zone, or -1 (with an error line) outside the tables.
S32 arrangementNumber(const GameTrigger& trigger)
{
   if (numberInTables(trigger))
      return LevelPrep::numberAfterUnderscore(trigger.name);
   Con::errorPrintf("ScriptEncounter::doAdvancedImportStuff - zone %s has a block number outside 0 to %d, "
                    "skipped",
                    trigger.name, kArrangementSlots - 1);
   return -1;
}

void prepareNudgeZones(Encounter& encounter)
{
   for (GameTrigger* nudge : encounter.triggers)
   {
      if (!nudge->isNudge)
         continue;
      // The nudge zone owns both lists, so the old ones are freed before new ones are made and a
      // second run does not leak them.
      delete nudge->attachedObjects;
      delete nudge->attachedTriggers;
      nudge->attachedObjects = new Vector<ObjectBase*>();
      nudge->attachedTriggers = new Vector<GameTrigger*>();
      wallsInside(encounter, *nudge, *nudge->attachedObjects);
      // Other nudge zones are left out, so no nudge zone drags another along. Arrangement zones
      // may get in here although they are deleted before the lists are used, which is why
      // organiseNudgeZones filters them through stillPresent.
      for (GameTrigger* other : encounter.triggers)
         if (!other->isNudge && nudge->containsTrigger(*other))
            nudge->attachedTriggers->push_back(other);
   }
}

void appendRect(Vector<RectF>& list, F32 x, F32 y, F32 w, F32 h)
{
   list.push_back(RectF(x, y, w, h));
}
} // namespace

// Works in four steps: collect zones and their contents, move the blocks, delete the arrangement
// zones, then call the script once per free rectangle. The nudge lists are made first, while
// everything still stands where it was pasted.
ConsoleMethod(ScriptEncounter, doAdvancedImportStuff, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   prepareNudgeZones(*encounter);

   // Holds copies of the rectangles, so they outlive the zones deleted further down.
   Vector<RectF> recursion;
   // One slot per number: a later wiggle or recBaked zone with the same number replaces the
   // earlier one. Baked blocks are kept in a list instead, so several may share a number, and each
   // then draws its own place.
   GameTrigger* wiggle[kArrangementSlots] = {};
   GameTrigger* recBaked[kArrangementSlots] = {};
   Vector<BakedBlock> baked;
   for (GameTrigger* trigger : encounter->triggers)
   {
      // Recurse zones need no block number and are taken before the number check.
      if (trigger->isRecurse)
         recursion.push_back(trigger->rect);
      else if (trigger->isRecBaked || trigger->isWiggle || trigger->isBaked)
      {
         S32 number = arrangementNumber(*trigger);
         if (number < 0)
            continue;
         if (trigger->isRecBaked)
            recBaked[number] = trigger;
         else if (trigger->isWiggle)
            wiggle[number] = trigger;
         else
         {
            BakedBlock block;
            block.zone = trigger;
            block.number = number;
            // Walls and triggers are listed for each block before any block moves. Otherwise a
            // block shifted early could land in a later block's zone and have its walls carried
            // off with it.
            wallsInside(*encounter, *trigger, block.walls);
            for (GameTrigger* other : encounter->triggers)
               if (other != trigger && !isArrangementZone(*other) && trigger->containsTrigger(*other))
                  block.triggers.push_back(other);
            baked.push_back(block);
         }
      }
   }

   for (BakedBlock& block : baked)
   {
      GameTrigger& b = *block.zone;
      if (GameTrigger* w = wiggle[block.number])
      {
         // A block that is too big stays where it is, but its recBaked zone is still cut up below.
         // A block of equal size passes and lands exactly on the wiggle zone's corner.
         if (b.rect.extent.x > w->rect.extent.x || b.rect.extent.y > w->rect.extent.y)
            Con::errorPrintf("WARNING, BAKED %i, baked is bigger than wiggle", block.number);
         else
         {
            // The first draw sets y and the second x. Swapping them would give another layout for
            // the same random sequence.
            const F32 u1 = Platform::randomUnitFloat();
            const F32 u2 = Platform::randomUnitFloat();
            // The free play is the wiggle size minus the block size. With a wiggle zone at x 100,
            // 300 wide, and a block 100 wide, u2 = 0.5 gives 100 + 0.5 * 200 = 200, and the block
            // stays inside the zone for u2 from 0 to 1.
            const Point2F origin(w->rect.point.x + u2 * (w->rect.extent.x - b.rect.extent.x),
                                 w->rect.point.y + u1 * (w->rect.extent.y - b.rect.extent.y));
            // Must come before setPosition: the contents are tested against the block's old place,
            // and the offset is taken from its old corner.
            moveZoneContents(*encounter, b, block.triggers, block.walls, origin - b.rect.point, false);
            b.setPosition(origin);
         }
      }
      if (GameTrigger* r = recBaked[block.number])
      {
         // B is a reference to the block's rectangle, so it holds the place after the wiggle move.
         // The space round it is cut into four strips that do not overlap. For R at (0,0) sized
         // 100 by 100 and B at (30,40) sized 20 by 10, they are (0,0,100,40), (0,50,100,50),
         // (0,40,30,10) and (50,40,50,10), given as x, y, width and height.
         const RectF& R = r->rect;
         const RectF& B = b.rect;
         appendRect(recursion, R.point.x, R.point.y, R.extent.x, B.point.y - R.point.y);
         appendRect(recursion, R.point.x, B.point.y + B.extent.y, R.extent.x,
                    R.point.y + R.extent.y - B.point.y - B.extent.y);
         appendRect(recursion, R.point.x, B.point.y, B.point.x - R.point.x, B.extent.y);
         appendRect(recursion, B.point.x + B.extent.x, B.point.y,
                    R.point.x + R.extent.x - B.point.x - B.extent.x, B.extent.y);
      }
   }

   // Zones refused for their number stay as they were.
   for (U32 i = encounter->triggers.size(); i > 0; i--)
   {
      const GameTrigger& trigger = *encounter->triggers[i - 1];
      if (isArrangementZone(trigger) && (trigger.isRecurse || numberInTables(trigger)))
         LevelPrep::deleteTriggerAt(*encounter, i - 1);
   }

   char id[16];
   std::snprintf(id, sizeof(id), "%u", object->getId());
   for (const RectF& rect : recursion)
   {
      char texts[4][32];
      const F32 values[4] = {rect.point.x, rect.point.y, rect.extent.x, rect.extent.y};
      // Nine significant digits are enough for a float to be read back from text unchanged.
      for (S32 k = 0; k < 4; k++)
         std::snprintf(texts[k], sizeof(texts[k]), "%.9g", double(values[k]));
      // The script receives x, y, width, height and this object's id, all as text. The buffers are
      // local to the loop body and last only for this call.
      const char* call[6] = {"advCsRecurse", texts[0], texts[1], texts[2], texts[3], id};
      Con::executeFunction(6, call);
   }
}

namespace
{
bool rectClearOfWalls(const Encounter& encounter, const GameTrigger& gameZone, const RectF& rect)
{
   // The rectangle must lie within the game zone as well as be free of walls. Without terrain only
   // the game zone counts.
   return gameZone.containsRect(rect) && !(encounter.terrain && encounter.terrain->anyWallInRect(rect));
}

// Straight directions come before diagonals. The diagonals are not unit length, so a step of 10
// moves 10 on both axes, about 14 in all.
const Point2F kNudgeDirections[8] = {Point2F(1, 0), Point2F(0, 1),   Point2F(-1, 0), Point2F(0, -1),
                                     Point2F(1, 1), Point2F(-1, -1), Point2F(-1, 1), Point2F(1, -1)};
// One for the zone's own corner plus 250 rings of 8 directions, so the last candidate, number
// 2000, lies at distance 2500.
const S32 kNudgeCandidates = 2001;

/// The entries of a work list that are still part of the encounter. The block arrangement deletes
/// its zones after the lists were made, and scripts may delete triggers or walls in between.
template<class T, class Present> Vector<T*> stillPresent(const Vector<T*>* held, const Present& present)
{
   Vector<T*> kept;
   if (!held)
      return kept;
   // Items are compared by address and never dereferenced, so pointers to deleted objects may be
   // in the held list. The order of the list is kept.
   for (T* item : *held)
      if (std::find(present.begin(), present.end(), item) != present.end())
         kept.push_back(item);
   return kept;
}

/// The n-th place the nudge search tries (0 is the zone's own corner).
Point2F nudgeCandidate(const Point2F& corner, S32 n)
{
   if (n == 0)
      return corner;
   // Each ring of eight is 10 further out: n = 1 is 10 along +x, n = 8 is 10 along the last
   // diagonal, and n = 9 starts again with +x at 20.
   const F32 distance = 10.0f * F32((n - 1) / 8 + 1);
   return corner + kNudgeDirections[(n - 1) % 8] * distance;
}
} // namespace

// Relies on the lists that doAdvancedImportStuff attaches to the nudge zones. A null list counts
// as empty, in which case only units and plan edges move with the zone.
ConsoleMethod(ScriptEncounter, organiseNudgeZones, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   GameTrigger* gameZone = nullptr;
   Vector<GameTrigger*> nudges;
   for (GameTrigger* trigger : encounter->triggers)
   {
      if (trigger->isNudge)
         nudges.push_back(trigger);
      // If several triggers have this prefix, the last one is used.
      if (hasPrefix(trigger->name, "gameZone"))
         gameZone = trigger;
   }
   if (!gameZone)
   {
      Con::errorPrintf("ScriptEncounter::organiseNudgeZones - no game zone, nothing is moved");
      // The nudge zones and their lists are kept in this case, as the deletion at the end is not
      // reached.
      return;
   }

   for (GameTrigger* nudge : nudges)
   {
      const Point2F corner = nudge->rect.point;
      const Point2F size = nudge->rect.extent;
      // Candidates are tried from near to far, so the first clear one keeps the shift small. Zones
      // are handled in turn, and walls moved with an earlier one count as obstacles at their new
      // place.
      S32 n = 0;
      while (n < kNudgeCandidates &&
             !rectClearOfWalls(*encounter, *gameZone, RectF(nudgeCandidate(corner, n), size)))
         n++;
      // The zone is clear where it stands, so its contents stay too.
      if (n == 0)
         continue;
      const Point2F place = nudgeCandidate(corner, n);
      static const Vector<WallBase*> kNoWalls;
      // Both lists are filtered against what exists now, since zones they name may have been
      // deleted. With no terrain the empty wall list is used and no wall is moved.
      moveZoneContents(
          *encounter, *nudge, stillPresent(nudge->attachedTriggers, encounter->triggers),
          stillPresent(nudge->attachedObjects, encounter->terrain ? encounter->terrain->walls : kNoWalls),
          place - corner, true);
      // The zone moves only after its contents, which were tested against its old place.
      nudge->setPosition(place);
      delete nudge->attachedTriggers;
      delete nudge->attachedObjects;
      nudge->attachedTriggers = nullptr;
      nudge->attachedObjects = nullptr;
   }

   // All nudge zones are removed, whether they moved or not. Going backwards keeps the remaining
   // indexes valid.
   for (U32 i = encounter->triggers.size(); i > 0; i--)
      if (encounter->triggers[i - 1]->isNudge)
         LevelPrep::deleteTriggerAt(*encounter, i - 1);
}

namespace
{
/// The text between the first and the second "_" of a spawn-group name, and the text after the second.
void splitSpawnGroupName(const char* name, S32& group, const char*& mode)
{
   // "spawngroup_3_wallwise" gives group 3 and mode "wallwise", and "spawngroup_3" gives 3 and an
   // empty mode. Without any "_" the group is 0. mode points into name, so it is valid only as
   // long as name is.
   group = 0;
   mode = "";
   const char* first = std::strchr(name, '_');
   if (!first)
      return;
   group = S32(std::strtol(first + 1, nullptr, 10));
   const char* second = std::strchr(first + 1, '_');
   if (second)
      mode = second + 1;
}
} // namespace

// Handles each spawn group by itself: finds its units and the spawn areas with its number, then
// has the units re-placed along walls as its mode asks.
ConsoleMethod(ScriptEncounter, doAdvDeployment, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   Vector<GameTrigger*> groups;
   for (GameTrigger* trigger : encounter->triggers)
      if (hasPrefix(trigger->name, "spawngroup"))
         groups.push_back(trigger);

   for (GameTrigger* group : groups)
   {
      S32 number = 0;
      const char* mode = "";
      splitSpawnGroupName(group->name, number, mode);
      Vector<UnitEntry*> units;
      // Units belong to a group by their start position, not by where they stand now. The list is
      // walked backwards, so units, and later names, come in reverse order of the encounter's
      // entries.
      for (U32 i = encounter->unitEntries.size(); i > 0; i--)
         if (group->containsPoint(encounter->unitEntries[i - 1]->startPosition()))
            units.push_back(encounter->unitEntries[i - 1]);
      Vector<GameTrigger*> areas;
      // Several areas may carry the group's number, and all of them are passed on together.
      for (GameTrigger* trigger : encounter->triggers)
         if (hasPrefix(trigger->name, "spawnArea") &&
             LevelPrep::numberAfterUnderscore(trigger->name) == number)
            areas.push_back(trigger);
      const bool mindLOS = std::strcmp(mode, "wallwiseMindLOS") == 0;
      // Only the two exact mode names lead to a placement. A group with another mode, or none,
      // leaves its units alone.
      if (!mindLOS && std::strcmp(mode, "wallwise") != 0)
         continue;

      Vector<UnitEntry*> team1;
      Vector<UnitEntry*> team2;
      // Entries without a unit or with another team number are dropped here, so the name loop
      // below can read entry->unit without a test.
      for (UnitEntry* entry : units)
         if (entry->unit && entry->unit->team == 1)
            team1.push_back(entry);
         else if (entry->unit && entry->unit->team == 2)
            team2.push_back(entry);
      Vector<StringTableEntry> names;
      // Names go in team by team to match team1 and team2. With two units in team 1 and three in
      // team 2, names 0 and 1 belong to team 1 and the count passed is 2. A unit without a data
      // block name still adds an empty string, or the later names would slip against their
      // entries.
      for (Vector<UnitEntry*>* team : {&team1, &team2})
         for (UnitEntry* entry : *team)
            names.push_back(gInternTable->intern(entry->unit->dataBlock && entry->unit->dataBlock->getName()
                                                     ? entry->unit->dataBlock->getName()
                                                     : ""));
      // The areas go in as the first zone list and the second is left empty, for both teams alike.
      object->redeployUnitsWallWise(50.0f, names, S32(team1.size()), areas, Vector<GameTrigger*>(), mindLOS,
                                    team1, team2);
   }
}
