// The script face of encounter editing: ScriptEncounter methods that add units, walls and lights,
// delete or trim walls and zones, and copy walls and zones from another encounter.

#include "console/console.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <cstdlib>
#include <strings.h>

using LevelPrep::floatArgument;
using LevelPrep::hasPrefix;
using LevelPrep::intArgument;

namespace
{
bool textBoolArgument(const char* text)
{
   return Con::textToBool(text);
}

// Takes four consecutive arguments as x, y, width and height. Callers pass argv + 2, past the
// method name and the object, and their fixed argument count guarantees that all four exist: with
// 7 arguments, argv[2] to argv[5] are the rectangle and argv[6] is the low flag.
RectF rectArguments(const char** argv)
{
   return RectF(floatArgument(argv[0]), floatArgument(argv[1]), floatArgument(argv[2]),
                floatArgument(argv[3]));
}

/// A new wall over the rectangle, its outline the rectangle's corners.
WallBase* makeRectWall(const RectF& rect, bool low, U8 curtain = 0)
{
   WallBase* wall = new WallBase(low, curtain);
   wall->setRect(rect);
   // The order matters: the outline is taken from the rectangle just set, and the world edges are
   // built after it.
   wall->makeRectangleOutline();
   wall->buildWorldEdges();
   return wall;
}

/// A wall made from another's low flag, curtain type and world rectangle; its outline is not rebuilt.
WallBase* copyWallShape(const WallBase& source, const Point2F& offset)
{
   // Only what the constructor and setRect receive is carried over. Flags such as keep and
   // clipExcluded are not copied from the source wall.
   WallBase* wall = new WallBase(source.lowWall, source.curtain);
   RectF rect = source.worldRect;
   rect.point += offset;
   wall->setRect(rect);
   return wall;
}

/// Appends to the encounter a shape copy of every wall the source held when called, moved by the
/// offset. The source may be the encounter itself: walls are taken by index, so growing the list
/// neither moves the walk onto freed storage nor copies the copies.
void appendWallCopies(Encounter& encounter, const Encounter& source, const Point2F& offset)
{
   const Vector<WallBase*>& from = source.terrain->walls;
   // The count is fixed before the first append. An encounter of 3 walls copied into itself ends
   // with 6, where a live size would keep the loop running for ever.
   const U32 count = from.size();
   for (U32 i = 0; i < count; i++)
      encounter.terrain->walls.push_back(copyWallShape(*from[i], offset));
}

/// The encounter of the object, or null after the command's error line.
Encounter* encounterFor(ScriptEncounter* object, const char* message)
{
   Encounter* encounter = object->getEncounter();
   if (!encounter && message)
      Con::errorPrintf("%s", message);
   return encounter;
}

/// The encounter of the script encounter the argument names; else "<command>: didn't find the enc:
/// <name>" and null.
Encounter* namedEncounter(const char* name, const char* command)
{
   ScriptEncounter* other = Sim::lookupObjectOf<ScriptEncounter>(name);
   // A name that finds no script encounter and a script encounter that holds no encounter both end
   // in the same error line.
   Encounter* encounter = other ? other->getEncounter() : nullptr;
   if (!encounter)
      Con::errorPrintf("%s: didn't find the enc: %s", command, name);
   return encounter;
}
} // namespace

// Returns the new unit's id, or -1 when there is no encounter or datablock. The arguments are x,
// y, a text that importBlockFrom leaves empty, the team, the datablock name and the unit's name
// string.
ConsoleMethod(ScriptEncounter, addUnit, S32, 8, 8, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, addUnit: no enc");
   if (!encounter)
      return -1;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Without a match manager the lookup counts as failed, so the datablock error below also
   // appears when no match object exists.
   GamePlayerData* datablock = manager ? manager->findPlayerData(argv[6]) : nullptr;
   if (!datablock)
   {
      Con::errorPrintf("ScriptEncounter, addUnit: no unit datablock named %s", argv[6]);
      return -1;
   }
   return encounter->addGamePlayer(Point2F(floatArgument(argv[2]), floatArgument(argv[3])), argv[4],
                                   intArgument(argv[5]), datablock, argv[7], true);
}

ConsoleMethod(ScriptEncounter, addWall, void, 7, 7, "")
{
   if (Encounter* encounter = encounterFor(object, "ScriptEncounter, addWall: no enc"))
   {
      encounter->terrain->walls.push_back(makeRectWall(rectArguments(argv + 2), textBoolArgument(argv[6])));
      encounter->terrain->takeNewRevision();
   }
}

ConsoleMethod(ScriptEncounter, addWallIfSpare, void, 7, 7, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, addWallIfSpare: no enc");
   if (!encounter)
      return;
   RectF rect = rectArguments(argv + 2);
   // The first overlapping wall ends the command without a message and without a new revision. Low
   // walls block the new one just as high walls do.
   for (const WallBase* wall : encounter->terrain->walls)
      if (rectsOverlapPositive(rect, wall->worldRect))
         return;
   encounter->terrain->walls.push_back(makeRectWall(rect, textBoolArgument(argv[6])));
   encounter->terrain->takeNewRevision();
}

ConsoleMethod(ScriptEncounter, addLight, void, 4, 4, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, addLight: no enc");
   if (!encounter)
      return;
   EncounterLight* light =
       EncounterLight::makeEditorLight(Point2F(floatArgument(argv[2]), floatArgument(argv[3])));
   encounter->terrain->lights.push_back(light);
   encounter->terrain->takeNewRevision();
}

ConsoleMethod(ScriptEncounter, changeTriggerSize, void, 4, 4, "")
{
   // A missing encounter or trigger is passed over silently here, unlike in the commands that go
   // through encounterFor.
   Encounter* encounter = object->getEncounter();
   if (GameTrigger* trigger = encounter ? encounter->findTrigger(argv[2]) : nullptr)
      trigger->growOutwardChecked(floatArgument(argv[3]), "ScriptEncounter::changeTriggerSize");
}

ConsoleMethod(ScriptEncounter, clearTriggers, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   // The list holds dangling pointers until the clear below, so nothing may walk the triggers in
   // between.
   for (GameTrigger* trigger : encounter->triggers)
      delete trigger;
   encounter->triggers.clear();
}

ConsoleMethod(ScriptEncounter, cutout, void, 6, 6, "")
{
   if (Encounter* encounter = object->getEncounter())
      encounter->terrain->cropToRect(rectArguments(argv + 2));
}

// Uses up the marker zones: each one whose name starts with "erase" or "DELWALLSHERE" removes the
// walls it overlaps and is then deleted itself. An "erase" zone also removes the placed objects it
// overlaps. Other triggers stay.
ConsoleMethod(ScriptEncounter, doDelWallsHere, void, 2, 2, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, doDelWallsHere: no enc");
   if (!encounter)
      return;
   Vector<WallBase*>& walls = encounter->terrain->walls;
   // All three walks here run from the end, so a removal only shifts entries already visited.
   // Removing index 3 of 5 moves the old 4 into its place, and the walk goes on at 2.
   for (U32 t = encounter->triggers.size(); t-- > 0;)
   {
      GameTrigger* trigger = encounter->triggers[t];
      bool erase = hasPrefix(trigger->name, "erase");
      if (!erase && !hasPrefix(trigger->name, "DELWALLSHERE"))
         continue;
      for (U32 i = walls.size(); i-- > 0;)
      {
         WallBase* wall = walls[i];
         // Walls marked keep or clipExcluded and walls with a non-zero curtain type survive even
         // inside the zone.
         if (wall->keep || wall->clipExcluded || wall->curtain != 0 || !trigger->overlapsUnit(*wall))
            continue;
         delete wall;
         walls.erase(i);
      }
      if (erase)
      {
         for (U32 i = encounter->objects.size(); i-- > 0;)
         {
            if (!trigger->overlapsObjectRect(*encounter->objects[i]))
               continue;
            encounter->objects[i]->deleteSelf();
            encounter->objects.erase(i);
         }
      }
      // The trigger leaves the list before it is freed, so the list never holds a freed pointer.
      encounter->removeTriggerAt(t);
      delete trigger;
   }
   encounter->terrain->takeNewRevision();
}

ConsoleMethod(ScriptEncounter, doDelWallsHerePos, void, 4, 4, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, doDelWallsHerePos: no enc");
   if (!encounter)
      return;
   Point2F p(floatArgument(argv[2]), floatArgument(argv[3]));
   Vector<WallBase*>& walls = encounter->terrain->walls;
   for (U32 i = walls.size(); i-- > 0;)
   {
      const RectF& r = walls[i]->worldRect;
      // The test is half open: a wall at x 10 with width 5 is hit from 10 up to but not including
      // 15, so a point on the edge shared by two adjoining walls hits only one of them. Every wall
      // under the point goes, not just the first, and keep is the only flag that spares one.
      if (walls[i]->keep || p.x < r.point.x || p.x >= r.point.x + r.extent.x || p.y < r.point.y ||
          p.y >= r.point.y + r.extent.y)
         continue;
      delete walls[i];
      walls.erase(i);
   }
   encounter->terrain->takeNewRevision();
}

ConsoleMethod(ScriptEncounter, doEraseHereSpecTrigger, void, 3, 3, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, doEraseHereSpecTrigger: no enc");
   if (!encounter)
      return;
   GameTrigger* trigger = encounter->findTrigger(argv[2]);
   if (!trigger)
   {
      Con::errorPrintf("doEraseHereSpecTrigger: couldn't find trigger: %s", argv[2]);
      return;
   }
   encounter->eraseInTrigger(*trigger);
}

ConsoleMethod(ScriptEncounter, removeSpuriousTriggers, void, 2, 2, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, removeSpuriousTriggers: no enc");
   if (!encounter)
      return;
   for (U32 t = encounter->triggers.size(); t-- > 0;)
   {
      StringTableEntry name = encounter->triggers[t]->name;
      for (const char* prefix : {"spawngroup", "noSpawn", "spawnArea", "hotspot", "blockHole"})
         if (hasPrefix(name, prefix))
         {
            GameTrigger* trigger = encounter->triggers[t];
            encounter->removeTriggerAt(t);
            delete trigger;
            // One match must end the prefix loop. The trigger is gone and slot t now holds its
            // neighbour or lies past the end, so another match would remove the wrong trigger.
            break;
         }
   }
}

// Lengthens each high wall by 2 units at either end of its longer axis where a probe strip finds a
// wall just beyond that end. A square wall is treated as a vertical one.
ConsoleMethod(ScriptEncounter, wallTouchingCleanup, void, 2, 2, "")
{
   Encounter* encounter = encounterFor(object, "ScriptEncounter, wallTouchingCleanup: no enc");
   if (!encounter)
      return;
   GameTerrain& terrain = *encounter->terrain;
   for (WallBase* wall : terrain.walls)
   {
      if (wall->lowWall)
         continue;
      RectF r = wall->worldRect;
      if (r.extent.x > r.extent.y)
      {
         // For a wall from x 10 to 30 the strip covers 8 to 9. A hit moves the left edge to 8 and
         // widens the wall from 20 to 22, which leaves the right edge at 30. The right probe
         // therefore still covers 31 to 32, and a hit there gives a width of 24.
         if (terrain.wallInRect(RectF(r.point.x - 2.0f, r.point.y, 1.0f, r.extent.y), wall, true))
         {
            r.point.x -= 2.0f;
            r.extent.x += 2.0f;
         }
         if (terrain.wallInRect(RectF(r.point.x + r.extent.x + 1.0f, r.point.y, 1.0f, r.extent.y), wall,
                                true))
            r.extent.x += 2.0f;
      }
      else
      {
         if (terrain.wallInRect(RectF(r.point.x, r.point.y - 2.0f, r.extent.x, 1.0f), wall, true))
         {
            r.point.y -= 2.0f;
            r.extent.y += 2.0f;
         }
         if (terrain.wallInRect(RectF(r.point.x, r.point.y + r.extent.y + 1.0f, r.extent.x, 1.0f), wall,
                                true))
            r.extent.y += 2.0f;
      }
      // The new rectangle is set inside the loop, so walls later in the list are probed against
      // the ones already lengthened, and the list order can affect the result.
      wall->setRect(r);
   }
   terrain.takeNewRevision();
}

ConsoleMethod(ScriptEncounter, importBlockFrom, void, 5, 5, "")
{
   Encounter* encounter = encounterFor(object, "importBlockFrom: I don't have an enc");
   if (!encounter)
      return;
   Encounter* source = namedEncounter(argv[2], "importBlockFrom");
   if (!source)
      return;
   const GameTrigger* block = source->findTrigger("blockZone");
   if (!block)
   {
      Con::errorPrintf("importBlockFrom: didn't find a blockZone!");
      return;
   }
   // The blockZone's corner serves only as the origin of the move. With the corner at 100, 50 and
   // arguments 300 and 80 the offset is 200, 30, so a wall at 110, 60 lands at 310, 90. All walls
   // and units of the source come along, including those outside the zone.
   const Point2F offset(F32(std::atof(argv[3])) - block->rect.point.x,
                        F32(std::atof(argv[4])) - block->rect.point.y);
   appendWallCopies(*encounter, *source, offset);
   // Units are added to this encounter while the other one is walked: the two may be one.
   const U32 unitCount = source->unitEntries.size();
   for (U32 i = 0; i < unitCount; i++)
   {
      const UnitEntry* from = source->unitEntries[i];
      // An entry can be without a unit: the file reader clears it when the unit's inline datablock
      // is refused.
      if (!from->unit)
         continue;
      const S32 id = encounter->addGamePlayer(from->unit->getPosition() + offset, "", from->unit->team,
                                              from->unit->dataBlock, from->unit->nameString, false);
      UnitEntry* to = encounter->findUnitEntry(id);
      // Only the first plan of each unit is carried over. If either side has none, the new unit
      // stays as addGamePlayer made it.
      Plan* plan = to && !to->plans.empty() ? to->plans[0].get() : nullptr;
      const Plan* sourcePlan = from->plans.empty() ? nullptr : from->plans[0].get();
      if (!plan || !sourcePlan)
         continue;
      // The new plan's own edges are freed before the source's are copied in. The highlighted edge
      // may be one of them, so it is reset too.
      for (PlanEdge* edge : plan->edges)
         delete edge;
      plan->edges.clear();
      plan->highlightedEdge = nullptr;
      sourcePlan->copyTo(plan, false);
      // The copy takes the source plan's unit; the plan stays the new unit's.
      plan->unitId = id;
      // The copied plan still has the source's coordinates, so it moves by the same offset as its
      // unit.
      plan->translate(offset);
   }
   encounter->terrain->takeNewRevision();
}

ConsoleMethod(ScriptEncounter, importGenWallsAndTriggersFrom, void, 3, 3, "")
{
   Encounter* encounter = encounterFor(object, "importWallsAndTriggersFrom: I don't have an enc");
   if (!encounter)
      return;
   Encounter* source = namedEncounter(argv[2], "importWallsAndTriggersFrom");
   if (!source)
      return;
   // The other encounter may be this one: only the zones it held before the copy are walked.
   const U32 triggerCount = source->triggers.size();
   for (U32 i = 0; i < triggerCount; i++)
   {
      const GameTrigger* trigger = source->triggers[i];
      // The new zone receives only the name and rectangle, at the same place. The walls below are
      // copied with a zero offset, so zones and walls keep their positions relative to each other.
      if (hasPrefix(trigger->name, "NoWallsHere") || hasPrefix(trigger->name, "NoHighWallsHere"))
         encounter->pushTrigger(new GameTrigger(trigger->name, trigger->rect));
   }
   appendWallCopies(*encounter, *source, Point2F());
   encounter->terrain->takeNewRevision();
}
