// Setting up a level's spawn zones and loot: random rooms copied as the sides' spawn zones, loot
// boxes scattered over the game zone, and the tests scripts run on candidate points and rectangles
// before they place units, boxes or other things there.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

using LevelPrep::boolArgument;
using LevelPrep::floatArgument;
using LevelPrep::hasPrefix;
using LevelPrep::intArgument;

namespace
{
// Adds spawn zones and loot to a level and answers scripts' questions about where things may
// stand. Spawn zones are renamed copies of triggers whose names start with "room", picked at
// random or as the two farthest apart. Loot goes into the zones marked for disputed boxes if there
// are any, otherwise into five areas of the game zone, and each box is entered in both the current
// turn state and the turn start state. The location tests combine zone, wall, unit and sight
// checks; some return true for a usable place, while the pick methods return true for a hit.
Point2F rectCentre(const RectF& r)
{
   return Point2F(r.point.x + r.extent.x / 2.0f, r.point.y + r.extent.y / 2.0f);
}

// Rooms are gathered before any copy is pushed, so a copy made here cannot be drawn in the same
// call. They are not taken out once used, so random picks may repeat a room. The first side's
// copies get name1, the second side's name2.
void addRandomSpawnZones(Encounter& encounter, S32 count, const char* name1, bool twoSides, const char* name2,
                         bool farthestPair)
{
   // The farthest pair supplies one room per side, so the flag is ignored unless count is 1.
   const bool usePair = farthestPair && count == 1;
   Vector<GameTrigger*> rooms;
   for (GameTrigger* trigger : encounter.triggers)
      if (hasPrefix(trigger->name, "room"))
         rooms.push_back(trigger);
   S32 pair[2] = {0, 0};
   if (usePair && rooms.size() < 2)
   {
      Con::errorPrintf("addRandomSpawnZones: the farthest pair needs two rooms, %d found; nothing is added",
                       S32(rooms.size()));
      return;
   }
   if (usePair)
   {
      // Starting below zero lets the first pair win even when both centres coincide; on a tie the
      // earlier pair stays. With centres at x = 0, 100 and 300 on one line, the squared distances
      // are 10000, 90000 and 40000, so rooms 0 and 2 are kept.
      F32 best = -1.0f;
      for (U32 i = 0; i < rooms.size(); i++)
         for (U32 j = i + 1; j < rooms.size(); j++)
         {
            const F32 d = LevelPrep::distanceSquared(rectCentre(rooms[i]->rect), rectCentre(rooms[j]->rect));
            if (d > best)
            {
               best = d;
               pair[0] = S32(i);
               pair[1] = S32(j);
            }
         }
   }
   const S32 passes = twoSides ? 2 : 1;
   for (S32 pass = 0; pass < passes; pass++)
      for (S32 k = 0; k < count; k++)
      {
         if (rooms.empty())
         {
            Con::errorPrintf("addRandomSpawnZones: ran out of zones!");
            continue;
         }
         // A number is drawn even when the farthest pair decides, so both modes advance the
         // generator equally. In random mode a value of 17 with 5 rooms picks index 2.
         const U32 value = globalRandomGenerator.next31();
         const GameTrigger* room = rooms[usePair ? pair[pass] : S32(value % rooms.size())];
         encounter.pushTrigger(new GameTrigger(pass == 0 ? name1 : name2, *room));
      }
}

void addRandomSpawnZonesFrom(Encounter& encounter, S32 argc, const char** argv, S32 first)
{
   (void)argc;
   // From first on, the arguments are the count, the first name, the two-sides flag, the second
   // name and the farthest-pair flag. The method passes 2 because argv[1] holds the object; the
   // plain function passes 1. Both callers' fixed argument counts keep first + 4 in range.
   addRandomSpawnZones(encounter, S32(std::strtol(argv[first], nullptr, 10)), argv[first + 1],
                       boolArgument(argv[first + 2]), argv[first + 3], boolArgument(argv[first + 4]));
}
} // namespace

ConsoleMethod(ScriptEncounter, addRandomSpawnZones, void, 7, 7, "")
{
   if (Encounter* encounter = object->getEncounter())
      addRandomSpawnZonesFrom(*encounter, argc, argv, 2);
}

ConsoleFunction(addRandomSpawnZones, void, 6, 6, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (encounter)
      addRandomSpawnZonesFrom(*encounter, argc, argv, 1);
}

// --- loot boxes --------------------------------------------------------------------------------------------

namespace
{
/// One item of a loot box's pair, in the state's object list.
void addLootItem(DedavudeZozoroz& manager, TurnState* state, const Point2F& at, F32 activeFrom)
{
   // The item is created, and its id used up, before the state is checked; without a state to hold
   // it, the item is deleted again.
   MissionItem* item = new MissionItem();
   item->id = manager.nextObjectId();
   item->itemName = gInternTable->intern("Loot");
   item->setPosition(at);
   item->activeFromTime = activeFrom;
   if (state)
      state->objects.push_back(item);
   else
      delete item;
}

// The two states get separate items with different ids, not one shared object, so a change to one
// does not reach the other.
void addLootBox(DedavudeZozoroz& manager, const Point2F& centre, F32 activeFrom)
{
   addLootItem(manager, manager.getTurnState(), centre, activeFrom);
   addLootItem(manager, manager.getTurnStartState(), centre, activeFrom);
}

// Boxes that only share an edge do not overlap: two 40 wide boxes at x = 0 and x = 40 give w = 40
// - 40 = 0.
bool boxesOverlap(const RectF& a, const RectF& b)
{
   const F32 w = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) - std::max(a.point.x, b.point.x);
   const F32 h = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y) - std::max(a.point.y, b.point.y);
   return w > 0.0f && h > 0.0f;
}

// Rejects a box that leaves the "overallCombined" zone, touches a wall or overlaps a box placed
// earlier. Without that zone the first test is skipped. The box is wrapped in a nameless trigger
// to use the trigger's own overlap test on walls.
bool boxRejected(Encounter& encounter, const RectF& box, const Vector<RectF>& placed)
{
   if (GameTrigger* combined = encounter.findTrigger("overallCombined"))
      if (!combined->containsRect(box) || !combined->containsPoint(box.point))
         return true;
   GameTrigger probe("", box);
   for (WallBase* wall : encounter.terrain->walls)
      if (probe.overlapsUnit(*wall))
         return true;
   for (const RectF& other : placed)
      if (boxesOverlap(box, other))
         return true;
   return false;
}

void placeBoxesEverywhere(DedavudeZozoroz& manager, Encounter& encounter, const RectF& g, F32 marginX,
                          F32 marginY, F32 activeFrom)
{
   // Half the width left after both margins and 20 units, half a box. For a zone 800 wide with a
   // margin of 50, ex is 340: the quarters start at 50 and 390, box corners range from 50 to 730,
   // and box centres reach at most 750, which is the margin line.
   const F32 ex = (g.extent.x - 2.0f * marginX - 20.0f) / 2.0f;
   const F32 ey = (g.extent.y - 2.0f * marginY - 20.0f) / 2.0f;
   Vector<RectF> areas;
   for (S32 i = 0; i < 2; i++)
      for (S32 j = 0; j < 2; j++)
      {
         areas.push_back(RectF(g.point.x + marginX + F32(i) * ex, g.point.y + marginY + F32(j) * ey, ex, ey));
         // The result is unused, but the draw moves the generator on, so taking it out would
         // change the box positions that follow.
         globalRandomGenerator.next31();
      }
   // A fifth area, 100 by 100, sits around the middle of the game zone and ignores the margins.
   areas.push_back(
       RectF(g.point.x + g.extent.x / 2.0f - 50.0f, g.point.y + g.extent.y / 2.0f - 50.0f, 100.0f, 100.0f));
   Vector<RectF> placed;
   for (const RectF& area : areas)
   {
      RectF box;
      // The first sample that is not rejected ends the loop. After 100 rejections the last box is
      // used, so every area yields one box.
      for (S32 attempt = 0; attempt < 100; attempt++)
      {
         const F32 u1 = globalRandomGenerator.randomUnit();
         const F32 u2 = globalRandomGenerator.randomUnit();
         globalRandomGenerator.randomUnit();
         box = RectF(area.point.x + u2 * area.extent.x, area.point.y + u1 * area.extent.y, 40.0f, 40.0f);
         if (!boxRejected(encounter, box, placed))
            break;
      }
      // The samples are top left corners, while items are placed by centre, hence the 20 added to
      // each axis of the 40 by 40 box.
      addLootBox(manager, Point2F(box.point.x + 20.0f, box.point.y + 20.0f), activeFrom);
      placed.push_back(box);
   }
}

void placeDisputedBoxes(DedavudeZozoroz& manager, Encounter& encounter, const Vector<GameTrigger*>& zones,
                        F32 activeFrom)
{
   for (const GameTrigger* zone : zones)
   {
      Platform::randomIntBetween(1, 1);
      const RectF& r = zone->rect;
      // Here p is the box's centre, and it must lie in the zone itself, not just in its bounding
      // rectangle. A zone where all 300 samples fail gets no box.
      for (S32 attempt = 0; attempt < 300; attempt++)
      {
         const F32 u1 = Platform::randomUnitFloat();
         const F32 u2 = Platform::randomUnitFloat();
         const Point2F p(r.point.x + u2 * r.extent.x, r.point.y + u1 * r.extent.y);
         if (zone->containsPoint(p) &&
             encounter.rectIsClear(RectF(p.x - 20.0f, p.y - 20.0f, 40.0f, 40.0f), true))
         {
            addLootBox(manager, p, activeFrom);
            break;
         }
      }
   }
}
} // namespace

ConsoleFunction(addRandomTargetBoxes, void, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
   {
      Con::errorPrintf("addRandomTargetBoxes: what's this now? no enc!");
      return;
   }
   // Old target boxes go first, from the end so that no index still to be visited moves. This
   // happens before the game zone is looked up, so they are gone even if the function then stops.
   for (U32 i = encounter->triggers.size(); i > 0; i--)
      if (encounter->triggers[i - 1]->isTargetBox)
         LevelPrep::deleteTriggerAt(*encounter, i - 1);
   GameTrigger* gameZone = encounter->findGameZone();
   if (!gameZone)
   {
      Con::errorPrintf("addRandomTargetBoxes: no game zone");
      return;
   }
   Vector<GameTrigger*> disputed;
   for (GameTrigger* trigger : encounter->triggers)
      if (hasPrefix(trigger->name, "disputed_box_spawn"))
         disputed.push_back(trigger);
   const F32 activeFrom = floatArgument(argv[3]);
   // A single disputed zone is enough to switch modes, and the two margin arguments are then not
   // read.
   if (!disputed.empty())
      placeDisputedBoxes(*manager, *encounter, disputed, activeFrom);
   else
      placeBoxesEverywhere(*manager, *encounter, gameZone->rect, floatArgument(argv[1]),
                           floatArgument(argv[2]), activeFrom);
}

// --- location checks ---------------------------------------------------------------------------------------

namespace
{
/// Whether the 20 by 20 square is in the game zone (true, after a message, when there is none).
bool squareInGameZone(Encounter& encounter, const RectF& square)
{
   GameTrigger* gameZone = encounter.findGameZone();
   if (!gameZone)
   {
      Con::errorPrintf("rectIsInGameZone: Script Encounter doesnt have game zone");
      return true;
   }
   return gameZone->containsRect(square);
}

// Builds a temporary turn state from the encounter's terrain and objects so that its segment cast
// can be used. Entries of the asking team and of team 3 do not count as observers. One cast that
// returns false is taken as a view of the point and ends the search.
bool hiddenFromEnemies(Encounter& encounter, const Point2F& point, S32 team)
{
   StrongRefPtr<TurnState> state(new TurnState());
   state->terrain = encounter.terrain;
   for (ObjectBase* object : encounter.objects)
      state->objects.push_back(object);
   bool hidden = true;
   for (const UnitEntry* entry : encounter.unitEntries)
   {
      if (!entry->flagB || !entry->unit || entry->unit->team == team || entry->unit->team == 3)
         continue;
      if (!state->castSegment(entry->startPosition(), point, nullptr, 1, false, false))
      {
         hidden = false;
         break;
      }
   }
   // The objects belong to the encounter.
   state->objects.clear();
   return hidden;
}

// The shape test runs first, and names are compared only for triggers it accepts. The caller's
// touches function must cast what back to the type that was passed in. With no prefixes after
// first, the result is false.
bool touchesPrefixedZone(Encounter& encounter, S32 argc, const char** argv, S32 first,
                         bool (*touches)(const GameTrigger&, const void*), const void* what)
{
   for (const GameTrigger* trigger : encounter.triggers)
   {
      if (!touches(*trigger, what))
         continue;
      for (S32 i = first; i < argc; i++)
         if (hasPrefix(trigger->name, argv[i]))
            return true;
   }
   return false;
}
} // namespace

ConsoleMethod(ScriptEncounter, checkValidMoveLocation, bool, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   const F32 x = floatArgument(argv[2]);
   const F32 y = floatArgument(argv[3]);
   const RectF square(x - 10.0f, y - 10.0f, 20.0f, 20.0f);
   return squareInGameZone(*encounter, square) && encounter->rectIsClear(square, false);
}

// Every test must pass, and the sight test comes last because it builds a state and casts from
// each enemy entry. The 20 by 20 square must fit the game zone and be clear, but the
// "overallCombined" and "noSpawn" zones are checked against the point alone.
bool ScriptEncounter::isPointValidForUnit(const Point2F& point, bool sightTest, S32 team, bool unitTest)
{
   Encounter* encounter = getEncounter();
   if (!encounter)
      return false;
   const RectF square(point.x - 10.0f, point.y - 10.0f, 20.0f, 20.0f);
   if (!squareInGameZone(*encounter, square))
      return false;
   GameTrigger* combined = encounter->findTriggerWithPrefix("overallCombined");
   if (combined && !combined->containsPoint(point))
      return false;
   if (!encounter->rectIsClear(square, unitTest))
      return false;
   for (const GameTrigger* trigger : encounter->triggers)
      if (hasPrefix(trigger->name, "noSpawn") && trigger->containsPoint(point))
         return false;
   if (!sightTest)
      return true;
   return hiddenFromEnemies(*encounter, point, team);
}

ConsoleMethod(ScriptEncounter, checkValidSpawnLocation, bool, 6, 6, "")
{
   const Point2F point(floatArgument(argv[2]), floatArgument(argv[3]));
   return object->isPointValidForUnit(point, boolArgument(argv[4]), S32(std::strtol(argv[5], nullptr, 10)),
                                      true);
}

ConsoleMethod(ScriptEncounter, pickForBoxes, bool, 5, 20, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   const Point2F point(floatArgument(argv[2]), floatArgument(argv[3]));
   // This flag turns on the game zone test, and a point outside then counts as a hit. The wall
   // test below runs regardless, on a 4 by 4 square around the point.
   if (boolArgument(argv[4]))
   {
      GameTrigger* gameZone = encounter->findGameZone();
      if (gameZone && !gameZone->containsPoint(point))
         return true;
   }
   return encounter->terrain->anyWallInRect(RectF(point.x - 2.0f, point.y - 2.0f, 4.0f, 4.0f));
}

ConsoleMethod(ScriptEncounter, pickForBoxesOrZones, bool, 5, 20, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   const Point2F point(floatArgument(argv[2]), floatArgument(argv[3]));
   // Here the flag controls the wall test instead; the zone prefixes from argv[5] on are checked
   // either way.
   if (boolArgument(argv[4]) &&
       encounter->terrain->anyWallInRect(RectF(point.x - 2.0f, point.y - 2.0f, 4.0f, 4.0f)))
      return true;
   auto holds = [](const GameTrigger& trigger, const void* what)
   { return trigger.containsPoint(*static_cast<const Point2F*>(what)); };
   return touchesPrefixedZone(*encounter, argc, argv, 5, holds, &point);
}

ConsoleMethod(ScriptEncounter, pickRectForBoxesOrZones, bool, 7, 20, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   // Position comes first, then width and height, so the last two are not a second corner.
   const RectF rect(floatArgument(argv[2]), floatArgument(argv[3]), floatArgument(argv[4]),
                    floatArgument(argv[5]));
   if (boolArgument(argv[6]) && encounter->terrain->anyWallInRect(rect))
      return true;
   auto overlaps = [](const GameTrigger& trigger, const void* what)
   { return trigger.overlapsRect(*static_cast<const RectF*>(what)); };
   return touchesPrefixedZone(*encounter, argc, argv, 7, overlaps, &rect);
}

ConsoleMethod(ScriptEncounter, putUnitsInStartZones, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("ScriptEncounter, putUnitsInStartZones: no enc");
      return;
   }
   Vector<const char*> first;
   Vector<const char*> second;
   first.push_back("start1");
   second.push_back("start2");
   encounter->placeUnitsInZones(first, second);
}

ConsoleMethod(ScriptEncounter, putUnitsInZones, void, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("ScriptEncounter, putUnitsInZones: no enc");
      return;
   }
   // The storage vectors live in this scope so that the text behind the word lists outlasts the
   // placement call.
   Vector<std::string> storage1;
   Vector<std::string> storage2;
   const Vector<const char*> first = LevelPrep::splitWords(argv[2], storage1);
   const Vector<const char*> second = LevelPrep::splitWords(argv[3], storage2);
   encounter->placeUnitsInZones(first, second);
}
