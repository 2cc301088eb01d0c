#pragma once

// The level display's wall styles and walls as its tests make them, on any device: a style of a
// curtain value in both of the match manager's wall tables, and box walls in game units.

#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/match/wallRenderTables.h"
#include "game/world/gameTerrain.h"
#include "gameObjects/camera.h"

namespace DisplayTest
{
/// The wall style of a curtain value (edges in "EncEdge", sides in "EncSide"), stored in both the
/// normal and the minimap table; with 'wallEdges' its walls get edge strips.
inline void setWallStyle(DedavudeZozoroz& manager, S32 curtain, const char* top, S32 extrusions,
                         const char* heights, F32 topZ = 1.0f, bool wallEdges = false)
{
   WallRenderRecord record;
   record.startZ = 0.0f;
   record.topZ = topZ;
   record.topMaterialName = gInternTable->intern(top);
   record.edgeMaterialName = gInternTable->intern("EncEdge");
   record.wallMaterialName = gInternTable->intern("EncSide");
   record.wallEdges = wallEdges;
   record.extrudeCount = extrusions;
   parseExtrusionHeights(heights, record.extrusionHeights);
   makeWallMaterialInstances(record);
   storeWallRenderRecord(manager.wallRenderTable, curtain, false, record);
   storeWallRenderRecord(manager.wallMinimapRenderTable, curtain, false, record);
}

/// A box wall in game units (ten to a world unit; game y runs down the screen) with a new wall
/// revision of the terrain.
inline WallBase* addBoxWall(TurnState& state, F32 x, F32 y, F32 w, F32 h, U8 curtain = 0)
{
   WallBase* wall = GameTest::makeBoxWall(x, y, w, h);
   wall->curtain = curtain;
   state.terrain->walls.push_back(wall);
   state.terrain->takeNewRevision();
   return wall;
}
/// What the level display draws from: a turn state and an encounter of the manager, the two wall
/// styles of curtains 0 ("EncTop") and 1 ("EncTopYellow"), and the display. The materials are the
/// caller's.
struct EncounterLevel
{
   /// False when the display could not be added.
   bool make(DedavudeZozoroz& manager, const char* encounterPath)
   {
      state = new TurnState();
      manager.setTurnState(state);
      encounter = new Encounter();
      encounter->fileName = gInternTable->intern(encounterPath);
      manager.setEncounter(encounter);
      setWallStyle(manager, 0, "EncTop", 0, "");
      setWallStyle(manager, 1, "EncTopYellow", 0, "");
      display = new OstrimEncounterObject();
      return display->registerWithSim();
   }
   /// Deletes the display and empties the manager's tables, encounter and turn state (the manager
   /// may be gone already).
   void release(DedavudeZozoroz* manager)
   {
      gCamConControllingCamera = false;
      if (display)
         display->deleteObject();
      display = nullptr;
      if (manager)
      {
         manager->wallRenderTable.clear();
         manager->wallMinimapRenderTable.clear();
         manager->setEncounter(nullptr);
         manager->setTurnState(nullptr);
      }
      encounter = nullptr;
      state = nullptr;
   }

   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   OstrimEncounterObject* display = nullptr;
};
} // namespace DisplayTest
