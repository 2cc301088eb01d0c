// Fog of war on the running turn: which fogs are unlocked and from which turn, unlocking by units,
// scripts and blasts, and the pass that decides what the locked fogs hide.

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"

#include <strings.h>

namespace
{
// Names match regardless of case, and a null name matches nothing, not even another null.
bool sameFog(StringTableEntry a, StringTableEntry b)
{
   return a && b && strcasecmp(a, b) == 0;
}

// Returns the first match or -1, so callers must test the sign before using the result as an
// index.
S32 indexOfFog(const Vector<StringTableEntry>& names, StringTableEntry fogName)
{
   for (U32 i = 0; i < names.size(); i++)
      if (sameFog(names[i], fogName))
         return S32(i);
   return -1;
}

// The turn comes from the state's own clock, not the manager's. Without a manager every time
// counts as turn 0.
S32 currentTurnNumber(const TurnState& state)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->turnIndexOf(state.now()) : 0;
}

// A call from off the main thread, or to a function no script defines, is dropped silently and not
// queued for later.
void callScript(const char* function, const char* argument)
{
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists(function))
      return;
   if (argument)
      Con::executeFunction1(function, argument);
   else
      Con::executeFunction0(function);
}

bool duringRealTick()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->duringRealTick;
}

/// A mission item's fog check: hidden while a locked fog zone holds it.
void checkItemFog(TurnState& state, ObjectBase& item)
{
   if (!gcmFogOfWarEnabled)
      return;
   // Cleared before the next test, so planner copies and states run off the main thread end up
   // with the item outside fog.
   item.inFogZone = false;
   if (DedavudeZozoroz::isOffMainThread() || item.inPlannerCopy)
      return;
   for (const GameTrigger* zone : state.fogZones)
      if (zone->isFogZone && state.isFogLocked(zone->fogName) && zone->containsPoint(item.getPosition()))
      {
         item.inFogZone = true;
         return;
      }
}

/// The fog flags of one wall from the locked and unlocked fog zones.
void passWall(WallBase& wall, const Vector<GameTrigger*>& locked, const Vector<GameTrigger*>& unlocked)
{
   // A noFog wall is tested by its grown outline and sets only touched and cleared; any other wall
   // is tested by overlap and sets covered. The final block combines these flags, so shown can
   // turn false only for walls without noFog.
   wall.onFogBorder = false;
   S32 renderState = -1;
   bool edge = false;
   bool covered = false;
   bool touched = false;
   bool cleared = false;
   bool shown = true;
   if (wall.noFog)
   {
      for (GameTrigger* zone : unlocked)
         if (zone->unitOutlineGrownOverlaps(wall))
            cleared = true;
      for (GameTrigger* zone : locked)
         if (zone->unitOutlineGrownOverlaps(wall))
            touched = true;
   }
   else
   {
      bool unlockedOverlaps = false;
      for (GameTrigger* zone : unlocked)
         if (zone->overlapsUnit(wall))
            unlockedOverlaps = true;
      for (GameTrigger* zone : locked)
         if (zone->overlapsUnit(wall))
            covered = true;
      wall.onFogBorder = covered && unlockedOverlaps;
      // One overlapping unlocked zone is enough to keep the wall shown, whatever locked zones also
      // reach it.
      if (!unlockedOverlaps)
      {
         GameTrigger* found[2] = {nullptr, nullptr};
         S32 count = 0;
         for (GameTrigger* zone : locked)
         {
            if (!zone->overlapsUnit(wall))
               continue;
            // A single locked zone that holds the wall's core hides it outright. Resetting count
            // to 0 skips the two-zone test below, which could otherwise show the wall again.
            if (zone->unitCoreInside(wall) && !zone->unitOutlineShiftedClear(wall))
            {
               shown = gDebugFogOfWar;
               count = 0;
               break;
            }
            // The loop stops at the second entry, so the two-element array cannot overflow. A wall
            // that only one locked zone grazes leaves with count 1 and stays shown.
            found[count++] = zone;
            if (count == 2)
            {
               shown = gDebugFogOfWar;
               break;
            }
         }
         if (count == 2)
         {
            // Between two fogs a small square at the wall's middle decides.
            const RectF box = wall.worldRect;
            // A box at (100, 100) with extent 200 by 60 has its centre at (200, 130), so the
            // square runs from (180, 110) to (220, 150). The wall is shown again only if neither
            // zone reaches that square.
            const Point2F centre(box.point.x + box.extent.x * 0.5f, box.point.y + box.extent.y * 0.5f);
            const RectF square(centre.x - 20.0f, centre.y - 20.0f, 40.0f, 40.0f);
            if (!found[0]->overlapsRect(square) && !found[1]->overlapsRect(square))
               shown = true;
         }
      }
   }
   if (covered || touched)
   {
      renderState = wall.fogEdgeWall ? 3 : 0;
      edge = wall.fogEdgeWall;
   }
   if (!wall.isFogWall)
   {
      wall.fogWallOpen = false;
      wall.visible = wall.noFog || shown;
   }
   else
   {
      // A fog wall works the other way round from an ordinary one: it can be visible only while
      // locked fog covers it, and opens once nothing does.
      wall.fogWallOpen = !covered || cleared;
      wall.visible = covered && !cleared && (wall.noFog || shown);
   }
   wall.fogPassSpare = false;
   wall.fogEdgeShown = edge;
   wall.inFogZone = covered || touched;
   // State 3 marks a fog edge and must not outlive the fog, so it falls back to 0 when no locked
   // zone reaches the wall. Any other state is kept.
   if (wall.isFogWall)
      wall.fogRenderState = 2;
   else if (renderState != -1)
      wall.fogRenderState = renderState;
   else if (wall.fogRenderState == 3)
      wall.fogRenderState = 0;
}
} // namespace

bool TurnState::isFogLocked(StringTableEntry fogName) const
{
   if (!gcmFogOfWarEnabled)
      return false;
   const S32 index = indexOfFog(unlockedFogZones, fogName);
   // Fog is locked by default: a name missing from the list has never been unlocked, or was
   // relocked.
   if (index < 0)
      return true;
   // A listed fog stays locked until its turn arrives. With a stored turn of 4 it is locked during
   // turn 3 and open from turn 4 on. An entry without a stored turn counts as open.
   return index < S32(unlockedFogZoneTurns.size()) && currentTurnNumber(*this) < unlockedFogZoneTurns[index];
}

bool TurnState::isFogPending(StringTableEntry fogName) const
{
   return gcmFogOfWarEnabled && indexOfFog(secondaryFogZoneNames, fogName) >= 0;
}

// Relocking only removes the entry and does not rerun the visibility pass. Unlocking a name
// already listed changes nothing, so the first stored turn stands.
void TurnState::unlockFog(StringTableEntry fogName, bool relock, bool sameTurn, StringTableEntry target)
{
   if (!fogName)
      fogName = gInternTable->emptyEntry();
   if (relock)
   {
      const S32 index = indexOfFog(unlockedFogZones, fogName);
      if (index >= 0)
      {
         // The names and turns are parallel lists, so both must lose the same index or later fogs
         // would read each other's turns.
         unlockedFogZones.erase(U32(index));
         if (index < S32(unlockedFogZoneTurns.size()))
            unlockedFogZoneTurns.erase(U32(index));
      }
   }
   else if (indexOfFog(unlockedFogZones, fogName) < 0)
   {
      const F32 time = now();
      Con::normalPrintf("Fog zone unlocked: %s  %f", fogName, F64(time));
      // In turn 3, sameTurn stores 3 and opens the fog now, while the default stores 4. At time
      // zero in turn 0 the stored value is -1.
      const S32 turn = currentTurnNumber(*this);
      // Unlocked at the very start it counts from before the first turn: open at once.
      const S32 from = time != 0.0f ? (sameTurn ? turn : turn + 1) : turn - 1;
      unlockedFogZones.push_back(fogName);
      unlockedFogZoneTurns.push_back(from);
      for (GamePlayer* unit : units)
         unit->primeFogZoneUnlocked(fogName, target);
      // Must follow the two pushes, because the pass asks isFogLocked. A fog due next turn is
      // still treated as locked here.
      doFogVisibility();
      if (duringRealTick())
         callScript("onFogZoneUnlocked", fogName);
   }
   if (duringRealTick())
      callScript("updateUnitCounters", nullptr);
}

void TurnState::unlockFogNear(const Point2F& point, F32 radius)
{
   if (!gcmFogOfWarEnabled)
      return;
   // Unlocking can grow nothing of the list, but a copy keeps the walk safe from script calls.
   const Vector<GameTrigger*> zones = fogZones;
   for (GameTrigger* zone : zones)
   {
      // Asked again for each zone: unlocking one zone opens its name this turn, so further zones
      // sharing that name are skipped and scripts hear of it once.
      if (!zone->isFogZone || !isFogLocked(zone->fogName))
         continue;
      SegmentHit hit;
      if (zone->volume.withinRadius(point, radius, hit))
         unlockFog(zone->fogName, false, true, gInternTable->emptyEntry());
   }
}

void TurnState::hideFogWalls()
{
   if (!terrain)
      return;
   for (WallBase* wall : terrain->walls)
      if (wall->isFogWall)
      {
         wall->visible = false;
         wall->fogWallOpen = true;
      }
}

void TurnState::recalcFog(bool keepUnlocks)
{
   // With fog off only the fog walls are reset; the unlock lists are kept even when keepUnlocks is
   // false.
   if (!gcmFogOfWarEnabled)
   {
      hideFogWalls();
      return;
   }
   if (!keepUnlocks)
   {
      unlockedFogZones.clear();
      unlockedFogZoneTurns.clear();
      secondaryFogZoneNames.clear();
   }
   recheckFog();
}

void TurnState::recheckFog()
{
   for (U32 i = 0; i < units.size(); i++)
      units[i]->checkFogZones(true);
   for (ObjectBase* object : objects)
      if (object->objectType == OT_MissionItem)
         checkItemFog(*this, *object);
   doFogVisibility();
}

// Sorts the zones into locked and unlocked once, then rewrites the flags of walls, lights, scenery
// and triggers from those lists. With fog of war off nothing counts as locked, so lights, scenery
// and triggers come out uncovered.
void TurnState::doFogVisibility()
{
   Vector<GameTrigger*> unlocked;
   Vector<GameTrigger*> locked;
   for (GameTrigger* zone : fogZones)
   {
      if (!zone->isFogZone)
         continue;
      if (isFogLocked(zone->fogName))
         locked.push_back(zone);
      else
         unlocked.push_back(zone);
   }
   if (terrain)
   {
      for (WallBase* wall : terrain->walls)
         passWall(*wall, locked, unlocked);
      for (EncounterLight* light : terrain->lights)
      {
         // Switched on first and off again by any locked zone holding it, so this pass overrides
         // whatever enabled held before.
         light->enabled = true;
         for (const GameTrigger* zone : locked)
            if (zone->containsPoint(light->position))
               light->enabled = false;
      }
   }
   for (ObjectBase* object : objects)
   {
      if (!object->isScenery())
         continue;
      object->inFogZone = false;
      for (const GameTrigger* zone : locked)
         if (zone->containsScenery(*object, false))
            object->inFogZone = true;
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Only what is shown is redrawn: the running state, from the main thread.
   if (manager && manager->getTurnState() == this && !DedavudeZozoroz::isOffMainThread())
      manager->refreshFogDisplay();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return;
   for (GameTrigger* trigger : encounter->triggers)
   {
      // A trigger that is both an unlock zone and textured takes the unlock zone's full
      // containment test below, not the shrunk one.
      const bool textured = trigger->hasTexture && !trigger->isFogZone;
      if (!trigger->isFogUnlockZone && !textured)
         continue;
      trigger->fogCovered = false;
      for (const GameTrigger* zone : locked)
         if (trigger->isFogUnlockZone ? zone->containsTrigger(*trigger)
                                      : zone->containsShrunkTrigger(*trigger))
            trigger->fogCovered = true;
   }
}

namespace
{
/// The fog zones of the current turn, or none off the main thread or with fog of war off.
TurnState* fogTestState()
{
   // Null makes both queries below answer false, so code off the main thread sees no fog at all.
   if (!gcmFogOfWarEnabled || DedavudeZozoroz::isOffMainThread())
      return nullptr;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}
} // namespace

bool isPointInLockedFog(const Point2F& point)
{
   TurnState* state = fogTestState();
   if (!state)
      return false;
   for (const GameTrigger* zone : state->fogZones)
      if (zone->isFogZone && state->isFogLocked(zone->fogName) && zone->containsPoint(point))
         return true;
   return false;
}

bool isSegmentInLockedFog(const Point2F& a, const Point2F& b)
{
   TurnState* state = fogTestState();
   if (!state)
      return false;
   for (const GameTrigger* zone : state->fogZones)
   {
      if (!zone->isFogZone || !state->isFogLocked(zone->fogName))
         continue;
      SegmentHit hit;
      if (zone->intersectSegment(a, b, hit))
         return true;
   }
   return false;
}

// Optional: while it is null, a refresh only renews the terrain revision.
void (*gRefreshFogDisplayHook)(TurnState* state) = nullptr;

void DedavudeZozoroz::refreshFogDisplay()
{
   TurnState* state = getTurnState();
   if (!state)
      return;
   if (state->terrain)
      state->terrain->takeNewRevision();
   if (gRefreshFogDisplayHook)
      gRefreshFogDisplayHook(state);
}
