#pragma once

// A small level for the cast tests and benchmarks: 20 walls (two of them low), 3 scenery objects
// and 4 units inside a 1000 by 1000 game zone. The walls form a ring of rooms with gaps so that
// random segments meet everything from nothing to many objects.

#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

namespace GameTest
{
inline WallBase* castFixtureWall(F32 x, F32 y, F32 w, F32 h, bool low)
{
   WallBase* wall = new WallBase(low, 0);
   wall->setOutline({Point2F(x, y), Point2F(x + w, y), Point2F(x + w, y + h), Point2F(x, y + h)});
   wall->buildWorldEdges();
   return wall;
}

/// Fills a state with the fixture; the grid is built when asked.
inline void buildCastFixture(TurnState& state, bool withGrid, S32 unitCount = 4)
{
   static const F32 walls[20][4] = {
       {100, 100, 300, 10}, {100, 100, 10, 300}, {100, 400, 120, 10}, {280, 400, 120, 10},
       {400, 100, 10, 310}, {600, 100, 300, 10}, {600, 100, 10, 300}, {600, 400, 300, 10},
       {900, 100, 10, 140}, {900, 300, 10, 110}, {100, 600, 10, 300}, {100, 900, 300, 10},
       {400, 600, 10, 310}, {100, 600, 120, 10}, {280, 600, 120, 10}, {600, 600, 300, 10},
       {600, 900, 300, 10}, {600, 600, 10, 300}, {480, 300, 40, 40},  {470, 700, 60, 20},
   };
   for (S32 i = 0; i < 20; i++)
      state.terrain->walls.push_back(
          castFixtureWall(walls[i][0], walls[i][1], walls[i][2], walls[i][3], i >= 18));
   static const F32 scenery[3][3] = {{250, 250, 0}, {750, 250, 45}, {250, 750, 30}};
   for (const auto& s : scenery)
   {
      SceneryObject* object = new SceneryObject();
      object->setPosition(Point2F(s[0], s[1]));
      object->rotation = s[2];
      object->seeThrough = false;
      object->buildCollisionFrom({Point2F(-20, -15), Point2F(20, -15), Point2F(20, 15), Point2F(-20, 15)});
      state.objects.push_back(object);
   }
   for (S32 i = 0; i < unitCount; i++)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = 100 + i;
      unit->team = 1 + i % 2;
      unit->setRect(RectF(0, 0, 16, 16));
      F32 x = 150.0f + F32((i * 197) % 700);
      F32 y = 500.0f + F32((i * 131) % 400) - 200.0f;
      unit->setPosition(Point2F(x, y));
      state.addUnit(unit);
   }
   if (withGrid)
      state.terrain->rebuildCells(RectF(0, 0, 1000, 1000), &state);
}
} // namespace GameTest
