// Wall-style walls: tiles, joins and end pieces laid along a segment by gap mode, the plain walls
// of the leftover stretches, the navigation zone, turned segments and the refusals.

#include "game/encounter/levelPrepFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace WallStyleWallsTest
{
using LevelPrepTest::LevelFixture;

class WallStyleWalls : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
      styleObject = new ScriptEncounter();
      ASSERT_TRUE(styleObject->registerWithSimNamed("style"));
      styleObject->newEncounter();
      style = styleObject->getEncounter();
      // A tile of step 50 and height 20 holding one 10 by 10 wall 7 left and 5 up of its centre.
      piece("tile", 0, 0, 54, 20);
      style->terrain->walls.push_back(GameTest::makeBoxWall(20, 5, 10, 10));
   }
   void TearDown() override
   {
      styleObject->deleteObject();
      LevelFixture::TearDown();
   }

   void piece(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      style->pushTrigger(new GameTrigger(name, RectF(x, y, w, h)));
   }
   void reset()
   {
      script->newEncounter();
      encounter = script->getEncounter();
   }
   /// The x of the pasted 10 by 10 walls (tiles and pieces), in order; the plain walls' spans apart.
   void walls(std::vector<F32>& boxes, std::vector<std::pair<F32, F32>>& plain) const
   {
      for (const WallBase* wall : encounter->terrain->walls)
      {
         const RectF& r = wall->worldRect;
         if (std::fabs(r.extent.y - 10.0f) < 0.01f)
            boxes.push_back(r.point.x);
         else
            plain.push_back(std::make_pair(r.point.x, r.point.x + r.extent.x));
      }
      std::sort(boxes.begin(), boxes.end());
      std::sort(plain.begin(), plain.end());
   }

   ScriptEncounter* styleObject = nullptr;
   Encounter* style = nullptr;
};

// Gap modes along a 275 segment: five tiles of 50 and a rest of 25, halved, all before or all after
// the tiles; a mode outside 0 to 2 halves it too; short rests make no plain wall.
TEST_F(WallStyleWalls, GapModes)
{
   struct Row
   {
      F32 length;
      S32 mode;
      F32 firstTile; // the x where the first tile starts
      S32 tiles;
      std::vector<std::pair<F32, F32>> plain;
   } rows[] = {
       {275, 0, 1012.5f, 5, {{1000.0f, 1012.5f}, {1262.5f, 1275.0f}}},
       {275, 1, 1025.0f, 5, {{1000.0f, 1025.0f}}},
       {275, 2, 1000.0f, 5, {{1250.0f, 1275.0f}}},
       {275, 7, 1012.5f, 5, {{1000.0f, 1012.5f}, {1262.5f, 1275.0f}}},
       {255, 0, 1002.5f, 5, {}},                                      // gaps of 2.5: no plain walls
       {255, 1, 1005.0f, 5, {}},                                      // a gap of exactly 5 makes none either
       {40, 0, 1000.0f, 0, {{1000.0f, 1020.0f}, {1020.0f, 1040.0f}}}, // shorter than a step: no tile
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::to_string(row.length) + " mode " + std::to_string(row.mode));
      reset();
      eval("prep.addWallStyleWall(style, 1000, 1000, " + std::to_string(1000.0f + row.length) +
           ", 1000, false, 6, " + std::to_string(row.mode) + ");");
      std::vector<F32> boxes;
      std::vector<std::pair<F32, F32>> plain;
      walls(boxes, plain);
      ASSERT_EQ(S32(boxes.size()), row.tiles);
      for (S32 i = 0; i < row.tiles; i++)
         EXPECT_NEAR(boxes[U32(i)], row.firstTile + 50.0f * F32(i) + 25.0f - 7.0f, 0.01f) << i;
      ASSERT_EQ(plain.size(), row.plain.size());
      for (U32 i = 0; i < plain.size(); i++)
      {
         // Plain walls may reach past their ends by up to half their thickness.
         EXPECT_NEAR(plain[i].first, row.plain[i].first, 3.01f) << i;
         EXPECT_NEAR(plain[i].second, row.plain[i].second, 3.01f) << i;
      }
      GameTrigger* nav = encounter->findTriggerWithPrefix("navZone*");
      ASSERT_NE(nav, nullptr);
      EXPECT_NEAR(nav->rect.point.y, 989.0f, 0.01f);
      EXPECT_NEAR(nav->rect.extent.y, 22.0f, 0.01f);
      EXPECT_NEAR(nav->rect.extent.x, row.length, 0.01f);
   }
}

// A join goes before the first tile and after each tile; an end piece takes its width - 2 at each
// end, and the tiles fill what lies between.
TEST_F(WallStyleWalls, JoinsAndEndPieces)
{
   piece("join", 95, 0, 16, 20);
   style->terrain->walls.push_back(GameTest::makeBoxWall(98, 5, 10, 10)); // centred on the join
   piece("endPiece", 200, 0, 22, 20);
   style->terrain->walls.push_back(GameTest::makeBoxWall(206, 5, 10, 10)); // centred on the end piece
   // 140 = 2 x 20 for the end pieces, then two tiles and no rest.
   eval("prep.addWallStyleWall(style, 1000, 1000, 1140, 1000, false, 6, 0);");
   std::vector<F32> boxes;
   std::vector<std::pair<F32, F32>> plain;
   walls(boxes, plain);
   EXPECT_TRUE(plain.empty());
   const std::vector<F32> expected = {
       1005.0f,          // end piece centred 10 in
       1015.0f,          // join at 1020
       1020.0f + 25 - 7, // first tile
       1065.0f,          // join at 1070
       1070.0f + 25 - 7, // second tile
       1115.0f,          // join at 1120
       1125.0f,          // end piece centred at 1130
   };
   ASSERT_EQ(boxes.size(), expected.size());
   for (U32 i = 0; i < boxes.size(); i++)
      EXPECT_NEAR(boxes[i], expected[i], 0.01f) << i;
}

// Along a segment pointing along the y axis every piece is turned a quarter: the tile wall, 2 left
// of the tile's centre, comes to lie on the segment 2 from each tile's middle.
TEST_F(WallStyleWalls, TurnedSegment)
{
   eval("prep.addWallStyleWall(style, 1000, 1000, 1000, 1100, true, 6, 0);");
   std::vector<const WallBase*> tiles;
   for (const WallBase* wall : encounter->terrain->walls)
      if (std::fabs(wall->worldRect.extent.x - 10.0f) < 0.01f &&
          std::fabs(wall->worldRect.extent.y - 10.0f) < 0.01f)
         tiles.push_back(wall);
   ASSERT_EQ(tiles.size(), 2u);
   const F32 middles[] = {1025.0f, 1075.0f};
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_NEAR(tiles[i]->worldRect.point.x + 5.0f, 1000.0f, 0.01f);
      EXPECT_NEAR(std::fabs(tiles[i]->worldRect.point.y + 5.0f - middles[i]), 2.0f, 0.01f);
   }
   GameTrigger* nav = encounter->findTriggerWithPrefix("navZone*");
   ASSERT_NE(nav, nullptr);
   EXPECT_NEAR(nav->rect.extent.x, 22.0f, 0.01f);
   EXPECT_NEAR(nav->rect.extent.y, 100.0f, 0.01f);
}

TEST_F(WallStyleWalls, RefusalsPlaceNothing)
{
   ScriptEncounter* bare = new ScriptEncounter();
   ASSERT_TRUE(bare->registerWithSimNamed("bareStyle"));
   bare->newEncounter();
   ScriptEncounter* thin = new ScriptEncounter();
   ASSERT_TRUE(thin->registerWithSimNamed("thinStyle"));
   thin->newEncounter();
   thin->getEncounter()->pushTrigger(new GameTrigger("tile", RectF(0, 0, 4, 20)));
   ScriptEncounter* unloaded = new ScriptEncounter();
   ASSERT_TRUE(unloaded->registerWithSimNamed("unloaded"));
   const std::string nobody = ConsoleTest::spelling("nobody");
   struct Row
   {
      const char* call;
      std::string line;
   } rows[] = {
       {"unloaded.addWallStyleWall(style, 0, 0, 100, 0, 0, 6, 0);", "No encounter loaded"},
       {"prep.addWallStyleWall(nobody, 0, 0, 100, 0, 0, 6, 0);",
        "addWallStyleWall: couldn't find other enc: " + nobody},
       {"prep.addWallStyleWall(bareStyle, 0, 0, 100, 0, 0, 6, 0);",
        "addWallStyleWall: couldn't find 'tile' trigger"},
       {"prep.addWallStyleWall(thinStyle, 0, 0, 100, 0, 0, 6, 0);", "addWallStyleWall: tile too small"},
       {"prep.addWallStyleWall(style, 0, 0, 1e30, 0, 0, 6, 0);", "addWallStyleWall: too many tiles"},
   };
   for (const Row& row : rows)
   {
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      eval(row.call);
      EXPECT_TRUE(console.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }
   bare->deleteObject();
   thin->deleteObject();
   unloaded->deleteObject();
}
} // namespace WallStyleWallsTest
