/*
 * Keeps the contents of one level in plain lists and edits them in place: units with their plans,
 * zones, placed objects and walls. Lookups are linear scans that answer the first match, and zone
 * families are told apart by name prefix. The encounter owns what its lists hold, so removal
 * usually destroys the entry too, walking backwards where several may go. Ids come from a scan of
 * units and objects together, so a new unit needs its id before it is listed. Unit positions and
 * plan points are stored separately, and the moving helpers change both together.
 */
#include "game/encounter/encounter.h"

#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Ignores case. A null name matches nothing, while an empty prefix matches every name that is not
// null.
bool nameBeginsWith(StringTableEntry name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// --- unit entries ------------------------------------------------------------------------------------------

Point2F UnitEntry::startPosition() const
{
   // The plan wins over the unit's own position; the unit is asked only when there is no first
   // plan or it has no edges. With neither, the answer is a default point.
   if (!plans.empty() && !plans[0]->edges.empty())
      return plans[0]->edges[0]->getStartWaypoint().position;
   return unit ? unit->getPosition() : Point2F();
}

void UnitEntry::translate(const Point2F& offset)
{
   if (unit)
      unit->setPosition(unit->getPosition() + offset);
   for (const StrongRefPtr<Plan>& plan : plans)
      plan->translate(offset);
}

void UnitEntry::moveTo(const Point2F& point)
{
   // The offset has to be taken before the unit moves, or it would come out as zero and the plans
   // would stay behind.
   Point2F offset = point - (unit ? unit->getPosition() : Point2F());
   if (unit)
      unit->setPosition(point);
   for (const StrongRefPtr<Plan>& plan : plans)
      plan->translate(offset);
}

void UnitEntry::shiftInTrigger(const GameTrigger& zone, const Point2F& offset)
{
   // The unit is tested where it stands before the shift, and the plan points are tested
   // separately, so a unit can move while its waypoints outside the zone stay put.
   if (unit && zone.containsPoint(unit->getPosition()))
      unit->setPosition(unit->getPosition() + offset);
   for (const StrongRefPtr<Plan>& plan : plans)
      plan->translateInsideTrigger(zone, offset);
}

// One touching plan is enough, and an entry without plans answers false.
bool UnitEntry::planTouchesTrigger(const GameTrigger& zone) const
{
   for (const StrongRefPtr<Plan>& plan : plans)
      if (plan->touchesTrigger(zone))
         return true;
   return false;
}

bool UnitEntry::planLeavesTrigger(const GameTrigger& zone) const
{
   for (const StrongRefPtr<Plan>& plan : plans)
      if (plan->leavesTrigger(zone))
         return true;
   return false;
}

void UnitEntry::rotateAbout(const Point2F& offset, const Point2F& pivot, F32 angle, bool scaleDistance,
                            F32 factor, const GameTrigger* zone)
{
   // The plans get the same values as the unit, bundled once, so that unit and plan points go
   // through one and the same move.
   PlanTransform move;
   move.offset = offset;
   move.centre = pivot;
   move.angle = angle;
   move.scaleDistance = scaleDistance;
   move.factor = factor;
   move.zone = zone;
   if (unit && (!zone || zone->containsPoint(unit->getPosition())))
   {
      // The shift comes first, so the pivot is a point of the place moved to. A unit at (10, 0)
      // with offset (100, 0) and pivot (100, 0) is turned from (110, 0), 10 away from the pivot,
      // not from 90 away.
      Point2F p = unit->getPosition() + offset;
      unit->setPosition(rotatePointAbout(p, pivot, angle, scaleDistance, factor));
   }
   for (const StrongRefPtr<Plan>& plan : plans)
      plan->transform(move);
   if (angle != 0.0f && unit)
   {
      // The heading rides in field 1 of the attribute text; it turns with the unit.
      const char* text = unit->nameString ? unit->nameString : "";
      char buffer[64];
      // Missing or non-numeric heading text reads as 0, so the turn itself becomes the heading.
      const F32 heading = std::strtof(TextUnits::getUnit(text, 1, "*"), nullptr) + angle;
      // The fraction is cut off, not rounded: heading 90 turned by 45.5 gives 135.5 and is stored
      // as "135".
      std::snprintf(buffer, sizeof(buffer), "%d", S32(heading));
      unit->applyNameString(TextUnits::setUnit(text, 1, buffer, "*"));
   }
}

// --- construction ------------------------------------------------------------------------------------------

namespace
{
// Counting starts at 1, so the 0 that paste records hold by default does not name an early
// encounter. The atomic step keeps serials distinct when encounters are made on several threads.
std::atomic<U32> gNextEncounterSerial{1};
} // namespace

Encounter::Encounter()
    : serial(gNextEncounterSerial.fetch_add(1)), header(gInternTable->emptyEntry()),
      fileName(gInternTable->emptyEntry()), terrain(new GameTerrain())
{
}

Encounter::~Encounter()
{
   clear();
}

// Units and placed objects go through deleteSelf, while entries and triggers are deleted directly.
// Each list is emptied after its loop so that no freed pointer stays in it. Unlisted triggers are
// freed as well, so pointers to them held elsewhere end here.
void Encounter::clear()
{
   for (UnitEntry* entry : unitEntries)
   {
      if (entry->unit)
         entry->unit->deleteSelf();
      delete entry;
   }
   unitEntries.clear();
   splitPlans.clear();
   for (GameTrigger* trigger : triggers)
      delete trigger;
   triggers.clear();
   for (GameTrigger* trigger : unlistedTriggers)
      delete trigger;
   unlistedTriggers.clear();
   for (ObjectBase* object : objects)
      object->deleteSelf();
   objects.clear();
}

// The entries and their units stay, and startPosition then falls back to the unit's position. The
// split plans are not touched.
void Encounter::releaseAllPlans()
{
   for (UnitEntry* entry : unitEntries)
      entry->plans.clear();
}

// --- lookups -----------------------------------------------------------------------------------------------

void Encounter::pushTrigger(GameTrigger* trigger)
{
   // Null is kept out because most of the searches below read each entry without testing it.
   if (!trigger)
      return;
   trigger->drawNamingValues();
   triggers.push_back(trigger);
}

GameTrigger* Encounter::findTriggerBySerial(S32 serial) const
{
   for (GameTrigger* trigger : triggers)
      if (trigger && trigger->serial == serial)
         return trigger;
   return nullptr;
}

GameTrigger* Encounter::findTrigger(const char* name) const
{
   // Trigger names are interned without regard to case, so the lookup is too: a case-sensitive
   // lookup would depend on which spelling of the name happened to be interned first.
   StringTableEntry interned = gInternTable->findExisting(name);
   // A name that was never interned cannot belong to a trigger, so the list need not be searched.
   // Otherwise comparing pointers is enough.
   if (!interned)
      return nullptr;
   for (GameTrigger* trigger : triggers)
      if (trigger->name == interned)
         return trigger;
   return nullptr;
}

GameTrigger* Encounter::findTriggerWithPrefix(const char* prefix) const
{
   return findNthTriggerWithPrefix(prefix, 0);
}

GameTrigger* Encounter::findNthTriggerWithPrefix(const char* prefix, S32 n) const
{
   // The countdown runs only on a prefix match, because && skips it otherwise. With n = 1, the
   // first match lowers n to 0 and the second is returned; n = 0 means the first match.
   for (GameTrigger* trigger : triggers)
      if (nameBeginsWith(trigger->name, prefix) && n-- == 0)
         return trigger;
   return nullptr;
}

S32 Encounter::countTriggersWithPrefix(const char* prefix) const
{
   S32 count = 0;
   for (GameTrigger* trigger : triggers)
      count += nameBeginsWith(trigger->name, prefix) ? 1 : 0;
   return count;
}

void Encounter::findTriggersWithPrefix(const char* prefix, Vector<GameTrigger*>& list) const
{
   // Matches are appended in list order; what the list already held stays.
   for (GameTrigger* trigger : triggers)
      if (nameBeginsWith(trigger->name, prefix))
         list.push_back(trigger);
}

GameTrigger* Encounter::findGameZone() const
{
   for (GameTrigger* trigger : triggers)
      if (trigger->isGameZone)
         return trigger;
   return nullptr;
}

void Encounter::findPanicExitZones(Vector<GameTrigger*>& zones) const
{
   for (GameTrigger* trigger : triggers)
      if (trigger->isExitZone && (trigger->exitZoneTeam == 0 || trigger->exitZoneTeam == 30))
         zones.push_back(trigger);
}

// An index past the end is ignored. The entry leaves the list before its unit is destroyed, so the
// list does not point at a dying unit, and later entries move down by one index.
void Encounter::removeUnitEntryAt(U32 index)
{
   if (index >= unitEntries.size())
      return;
   UnitEntry* entry = unitEntries[index];
   unitEntries.erase(index);
   entry->plans.clear();
   if (entry->unit)
      entry->unit->deleteSelf();
   delete entry;
}

UnitEntry* Encounter::findUnitEntry(S32 id) const
{
   // Entries without a unit are passed over, so an entry answered here has one.
   for (UnitEntry* entry : unitEntries)
      if (entry->unit && entry->unit->id == id)
         return entry;
   return nullptr;
}

GamePlayer* Encounter::findUnit(S32 id) const
{
   UnitEntry* entry = findUnitEntry(id);
   return entry ? entry->unit : nullptr;
}

ObjectBase* Encounter::findObject(S32 id) const
{
   for (ObjectBase* object : objects)
      if (object->id == id)
         return object;
   return nullptr;
}

// Units and placed objects share one range of ids. Units 3 and 7 with object 5 give 8; gaps are
// not filled, and an empty encounter gives 1. If the holder of the highest id is removed, that id
// can be given out again.
S32 Encounter::nextFreeObjectId() const
{
   S32 highest = 0;
   for (const UnitEntry* entry : unitEntries)
      if (entry->unit && entry->unit->id > highest)
         highest = entry->unit->id;
   for (const ObjectBase* object : objects)
      if (object->id > highest)
         highest = object->id;
   return highest + 1;
}

// --- trigger list edits ------------------------------------------------------------------------------------

void Encounter::removeTriggerAt(U32 index)
{
   if (index < triggers.size())
      triggers.erase(index);
}

void Encounter::deleteTriggersNamed(const char* name)
{
   StringTableEntry interned = gInternTable->intern(name);
   // Walking from the end keeps the indices still to be visited valid when an entry is erased.
   for (U32 i = triggers.size(); i > 0; i--)
   {
      if (triggers[i - 1]->name != interned)
         continue;
      delete triggers[i - 1];
      triggers.erase(i - 1);
   }
}

void Encounter::deleteTriggersWithPrefix(const char* prefix)
{
   for (U32 i = triggers.size(); i > 0; i--)
   {
      if (!nameBeginsWith(triggers[i - 1]->name, prefix))
         continue;
      delete triggers[i - 1];
      triggers.erase(i - 1);
   }
}

// With prefixTwo "zone1" and position 4, "zone1*a" becomes "zone2*a" and is marked for the second
// side. Positions count from 0.
void Encounter::renumberTriggerTeams(const char* prefixTwo, const char* prefixOne, U32 position)
{
   for (GameTrigger* trigger : triggers)
   {
      // The second side's prefix is tested first, so a name that begins with both prefixes gets
      // '2'.
      bool two = nameBeginsWith(trigger->name, prefixTwo);
      if (!two && !nameBeginsWith(trigger->name, prefixOne))
         continue;
      // The character is replaced in a copy of the whole name, however long; a position past the
      // end leaves the name as it is.
      std::string renamed(trigger->name);
      if (position >= renamed.size())
      {
         Con::errorPrintf("Encounter::renumberTriggerTeams - position %u is past the end of \"%s\"", position,
                          trigger->name);
         // The two move flags also keep their values here, so name and flags change together or
         // not at all.
         continue;
      }
      renamed[position] = two ? '2' : '1';
      trigger->name = gInternTable->intern(renamed.c_str());
      trigger->isMove1 = !two;
      trigger->isMove2 = two;
   }
}

// --- tests against dontPasteHere zones ---------------------------------------------------------------------

bool Encounter::lightInNoPasteZone(const EncounterLight& light) const
{
   for (const GameTrigger* trigger : triggers)
      if (trigger->dontPasteHere && trigger->containsPoint(light.position))
         return true;
   return false;
}

// Answers true at the first dontPasteHere zone that overlaps the other zone.
bool Encounter::triggerInNoPasteZone(const GameTrigger& other) const
{
   for (GameTrigger* trigger : triggers)
   {
      if (!trigger->dontPasteHere)
         continue;
      // Done just before the overlap test, so that the test works on a freshly built volume.
      trigger->rebuildVolume();
      if (trigger->overlapsTrigger(other))
         return true;
   }
   return false;
}

// Placed objects are tested by rectangle and walls, below, by overlapsUnit. eraseInTrigger uses
// the same pair of tests.
bool Encounter::objectInNoPasteZone(const ObjectBase& object) const
{
   for (const GameTrigger* trigger : triggers)
      if (trigger->dontPasteHere && trigger->overlapsObjectRect(object))
         return true;
   return false;
}

bool Encounter::wallInNoPasteZone(ObjectBase& object) const
{
   for (const GameTrigger* trigger : triggers)
      if (trigger->dontPasteHere && trigger->overlapsUnit(object))
         return true;
   return false;
}

// Removes walls and placed objects; units, lights and zones are left alone.
void Encounter::eraseInTrigger(const GameTrigger& trigger)
{
   // An encounter without terrain has no walls, but its objects are still cleared.
   Vector<WallBase*> noWalls;
   Vector<WallBase*>& walls = terrain ? terrain->walls : noWalls;
   for (U32 i = walls.size(); i > 0; i--)
   {
      WallBase* wall = walls[i - 1];
      // A wall marked keep survives even when it lies in the zone.
      if (wall->keep || !trigger.overlapsUnit(*wall))
         continue;
      delete wall;
      walls.erase(i - 1);
   }
   for (U32 i = objects.size(); i > 0; i--)
   {
      if (!trigger.overlapsObjectRect(*objects[i - 1]))
         continue;
      objects[i - 1]->deleteSelf();
      objects.erase(i - 1);
   }
}

bool Encounter::rectIsClear(const RectF& rect, bool withUnits)
{
   // The zone is a local that never enters the trigger list, so the encounter is unchanged by the
   // question.
   GameTrigger zone("", rect);
   return !zone.overlapsObstacles(*this, withUnits);
}

F32 triggerAreaClamped(const GameTrigger& trigger)
{
   F32 area = trigger.getArea();
   // A negative area counts as 0 so that it cannot lower a sum: areas 200 and -50 total 200, not
   // 150.
   return area < 0.0f ? 0.0f : area;
}

// Each activated bid zone adds its full area, so ground covered by two of them counts twice.
F32 Encounter::activatedBidArea() const
{
   F32 total = 0.0f;
   for (const GameTrigger* trigger : triggers)
      if (trigger->isBidZone && trigger->isBidActivated)
         total += triggerAreaClamped(*trigger);
   return total;
}

S32 Encounter::addGamePlayer(const Point2F& point, const char*, S32 team, GamePlayerData* datablock,
                             const char* nameString, bool flag)
{
   // Made as a loaded unit is, so that its name string is kept and saved with the encounter.
   return addUnit(point, team, datablock, nameString, flag);
}

S32 Encounter::addUnit(const Point2F& point, S32 team, GamePlayerData* datablock, const char* text,
                       bool deployed)
{
   // Null text becomes an empty string. The new unit is handed to the entry, and is destroyed with
   // it by clear or removeUnitEntryAt.
   return addUnitEntry(new GamePlayer(datablock, text ? text : ""), point, team, deployed);
}

// The unit must not be null. It belongs to the encounter from here on.
S32 Encounter::addUnitEntry(GamePlayer* unit, const Point2F& point, S32 team, bool flag)
{
   // Worked out before the unit is listed, so whatever id the unit carried in does not affect the
   // result.
   const S32 id = nextFreeObjectId();
   UnitEntry* entry = new UnitEntry();
   entry->flagB = flag ? 1 : 0;
   unitEntries.push_back(entry);
   unit->team = team;
   unit->setPosition(point);
   unit->id = id;
   entry->unit = unit;
   // Plan and unit get the same point and the same id, so startPosition and the unit's own
   // position agree from the start.
   StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(point));
   plan->unitId = id;
   entry->plans.push_back(plan);
   return id;
}

namespace
{
bool beginsWithAny(StringTableEntry name, const Vector<const char*>& prefixes)
{
   for (const char* prefix : prefixes)
      if (nameBeginsWith(name, prefix))
         return true;
   return false;
}

/// The 30 by 30 cells of a zone's rectangle, column by column.
void appendZoneCells(const RectF& rect, Vector<Point2I>& cells)
{
   S32 x0 = S32(rect.point.x);
   S32 y0 = S32(rect.point.y);
   // A column is taken when more than 29 of its 30 units fit. From x = 0, a width of 90 gives the
   // limit 61 and columns 0, 30 and 60; a width of 89 gives the limit 60 and drops the third. Rows
   // follow the same rule.
   for (S32 x = x0; F32(x) < rect.point.x + rect.extent.x - 29.0f; x += 30)
      for (S32 y = y0; F32(y) < rect.point.y + rect.extent.y - 29.0f; y += 30)
         cells.push_back(Point2I(x, y));
}
} // namespace

void Encounter::placeUnitsInZones(const Vector<const char*>& firstPrefixes,
                                  const Vector<const char*>& secondPrefixes)
{
   // A scratch state given only the terrain, used to ask whether a cell is occupied.
   StrongRefPtr<TurnState> occupancy(new TurnState());
   occupancy->terrain = terrain;
   Vector<Point2I> cells[2];
   // Zones are read from the end of the list, so cells of the zones added last are filled first. A
   // name that fits both prefix lists counts for the first team only.
   for (U32 i = triggers.size(); i > 0; i--)
   {
      GameTrigger* trigger = triggers[i - 1];
      if (beginsWithAny(trigger->name, firstPrefixes))
         appendZoneCells(trigger->rect, cells[0]);
      else if (beginsWithAny(trigger->name, secondPrefixes))
         appendZoneCells(trigger->rect, cells[1]);
   }
   U32 cursors[2] = {0, 0};
   // Starts after the units handled by earlier calls, so those are not moved again.
   for (U32 e = U32(zonePlacedUnits); e < unitEntries.size(); e++)
   {
      GamePlayer* unit = unitEntries[e]->unit;
      if (!unit || (unit->team != 1 && unit->team != 2))
         continue;
      Vector<Point2I>& list = cells[unit->team - 1];
      U32& cursor = cursors[unit->team - 1];
      // Without cells for its team the unit stays where it is.
      if (list.empty())
         continue;
      // Skips occupied cells but stops at the last one without testing it, which keeps the cursor
      // a valid index. Three free cells and four units give cells 0, 1, 2 and 2.
      while (cursor + 1 < list.size() &&
             occupancy->queryRect(RectF(F32(list[cursor].x), F32(list[cursor].y), 30.0f, 30.0f), 0, false,
                                  false))
         cursor++;
      // Cells are stored by their corner, so half of 30 is added: cell (60, 90) puts the unit at
      // (75, 105).
      const Point2F centre(F32(list[cursor].x) + 15.0f, F32(list[cursor].y) + 15.0f);
      unit->setPosition(centre);
      // Stepping on is what keeps units of one team apart, since the scratch state is not told
      // about the units placed here.
      if (cursor + 1 < list.size())
         cursor++;
      // The plan starts where the unit now stands: the match puts a unit at its plan's start.
      const Vector<StrongRefPtr<Plan>>& plans = unitEntries[e]->plans;
      if (!plans.empty() && plans[0] && !plans[0]->edges.empty())
         plans[0]->edges[0]->getStartWaypoint().position = centre;
   }
   // Units that were skipped count as handled too, so a later call does not return to them.
   zonePlacedUnits = S32(unitEntries.size());
}

bool Encounter::pushMPCommand(const char* command)
{
   // Checked before the write: the array has 512 slots, so index 511 is the last one filled. A
   // refused command leaves the queue as it was.
   if (mpCommandCount >= kMaxMPCommands)
   {
      Con::errorPrintf("Encounter::pushMPCommand - the command list is full (%d commands)", kMaxMPCommands);
      return false;
   }
   // Commands are text of the scripts' own: kept in the spelling they came in.
   mpCommands[mpCommandCount++] = gInternTable->intern(command ? command : "", true);
   return true;
}
