// Carrying a template zone into a level zone: the turn onto the target's longest edge, the
// placement modes with the content they paste, the maximal lot zone and the refusals.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ZoneTransformTest
{
using LevelPrepTest::LevelFixture;

class ZoneTransform : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
      templateObject = new ScriptEncounter();
      ASSERT_TRUE(templateObject->registerWithSimNamed("tpl"));
      templateObject->newEncounter();
      source = templateObject->getEncounter();
      // A 190 by 90 piece with one wall and one unit inside.
      source->pushTrigger(new GameTrigger("piece", RectF(0, 0, 190, 90)));
      source->terrain->walls.push_back(GameTest::makeBoxWall(20, 20, 10, 10));
      source->addUnit(Point2F(150, 50), 1, nullptr, "guard*0", false);
   }
   void TearDown() override
   {
      templateObject->deleteObject();
      LevelFixture::TearDown();
   }

   void reset()
   {
      script->newEncounter();
      encounter = script->getEncounter();
      levelGenStateOf(*script).transformUsedPositions.clear();
   }
   /// In any letter case: a zone's name keeps the first spelling the process interned.
   Vector<GameTrigger*> named(const char* name) const
   {
      Vector<GameTrigger*> found;
      for (GameTrigger* zone : encounter->triggers)
         if (strcasecmp(zone->name, name) == 0)
            found.push_back(zone);
      return found;
   }
   GameTrigger* only(const char* name) const
   {
      Vector<GameTrigger*> found = named(name);
      EXPECT_EQ(found.size(), 1u) << name;
      return found.empty() ? nullptr : found[0];
   }
   static Point2F centreOf(const RectF& r) { return r.point + r.extent * 0.5f; }

   ScriptEncounter* templateObject = nullptr;
   Encounter* source = nullptr;
};

TEST_F(ZoneTransform, PlacementModes)
{
   struct Row
   {
      const char* mode;
      std::function<void()> prepare;
      std::function<void()> check;
   } rows[] = {
       {"center", [] {},
        [&]
        {
           GameTrigger* copy = only("carried");
           ASSERT_NE(copy, nullptr);
           EXPECT_EQ(copy->rect, RectF(1105, 1105, 190, 90));
           ASSERT_EQ(encounter->terrain->walls.size(), 1u);
           EXPECT_EQ(encounter->terrain->walls[0]->worldRect, RectF(1125, 1125, 10, 10));
           ASSERT_EQ(encounter->unitEntries.size(), 1u);
           ASSERT_EQ(encounter->unitEntries[0]->zoneTags.size(), 1u);
           EXPECT_STREQ(encounter->unitEntries[0]->zoneTags[0], "carried");
        }},
       {"scale", [] {},
        [&]
        {
           // Grown by 400 - 190 - 5 = 205, then shrunk by 20 until it fits: 105 along the diagonals.
           GameTrigger* copy = only("carried");
           ASSERT_NE(copy, nullptr);
           EXPECT_TRUE(encounter->findTrigger("lot")->containsTrigger(*copy));
           const F32 grow = 105.0f * 190.0f / std::sqrt(190.0f * 190.0f + 90.0f * 90.0f);
           EXPECT_NEAR(copy->rect.extent.x, 190.0f + 2.0f * grow, 0.1f);
           // The wall's place is stretched away from the pivot by the growth of the corner distance.
           const F32 r0 = std::sqrt(95.0f * 95.0f + 45.0f * 45.0f);
           const F32 factor = (r0 + 105.0f) / r0;
           const Point2F pivot = copy->worldCentre();
           ASSERT_EQ(encounter->terrain->walls.size(), 1u);
           const Point2F moved = source->terrain->walls[0]->position + Point2F(1105, 1105);
           const Point2F expected = pivot + (moved - pivot) * factor;
           EXPECT_NEAR(encounter->terrain->walls[0]->position.x, expected.x, 0.05f);
           EXPECT_NEAR(encounter->terrain->walls[0]->position.y, expected.y, 0.05f);
        }},
       {"exact", [] {},
        [&]
        {
           EXPECT_EQ(named("carried").size(), 0u);
           EXPECT_NE(only("exactTrigger"), nullptr);
           ASSERT_EQ(encounter->unitEntries.size(), 1u);
           EXPECT_STREQ(encounter->unitEntries[0]->zoneTags.last(), "carried");
        }},
       {"random", [&] { zone("keepOut_a", 1000, 1000, 200, 300); },
        [&]
        {
           GameTrigger* copy = only("carried");
           ASSERT_NE(copy, nullptr);
           EXPECT_TRUE(encounter->findTrigger("lot")->containsTrigger(*copy));
           EXPECT_FALSE(encounter->findTrigger("keepOut_a")->overlapsTrigger(*copy));
           ASSERT_EQ(encounter->terrain->walls.size(), 1u);
           // The content keeps its place in the piece.
           EXPECT_EQ(encounter->terrain->walls[0]->worldRect.point - copy->rect.point, Point2F(20, 20));
        }},
       {"awayFromMisEntrances", [] {},
        [&]
        {
           // No entrance: the first grid point that fits wins, then the farthest from it.
           GameTrigger* copy = only("carried");
           ASSERT_NE(copy, nullptr);
           EXPECT_EQ(centreOf(copy->rect), Point2F(1100, 1050));
           eval("prep.transformZoneToOtherZone(piece, lot, tpl, awayFromMisEntrances, second, \"\");");
           GameTrigger* second = only("second");
           ASSERT_NE(second, nullptr);
           EXPECT_EQ(centreOf(second->rect), Point2F(1300, 1250));
           const Vector<Point2F>& used = levelGenStateOf(*script).transformUsedPositions;
           ASSERT_EQ(used.size(), 2u);
           EXPECT_EQ(used[1], Point2F(1300, 1250));
        }},
       {"nearMissionEntrances", [&] { zone("breachEntryPoint_a", 1390, 1040, 20, 20); },
        [&]
        {
           // The grid points 200 from the entrance score 0; (1200, 1050) is the first of them to fit.
           GameTrigger* copy = only("carried");
           ASSERT_NE(copy, nullptr);
           EXPECT_EQ(centreOf(copy->rect), Point2F(1200, 1050));
        }},
       {"randomClear", [&] { wall(1000, 1000, 400, 300); },
        [&]
        {
           // Nowhere clear: the first copy stays at its last try and a random placement adds another.
           EXPECT_EQ(named("carried").size(), 2u);
        }},
       {"noSuchMode", [] {},
        [&]
        {
           GameTrigger* copy = only("carried");
           ASSERT_NE(copy, nullptr);
           EXPECT_EQ(copy->rect, RectF(1105, 1105, 190, 90));
           EXPECT_TRUE(encounter->terrain->walls.empty());
           EXPECT_TRUE(encounter->unitEntries.empty());
        }},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.mode);
      reset();
      seed(9);
      zone("lot", 1000, 1000, 400, 300);
      row.prepare();
      eval(std::string("prep.transformZoneToOtherZone(piece, lot, tpl, ") + row.mode +
           ", carried, keepOut);");
      row.check();
   }
}

// The copy turns onto the target's longest edge; with both longest edges along x nothing turns.
TEST_F(ZoneTransform, TurnOntoTheLongestEdge)
{
   zone("tall", 3000, 3000, 300, 500);
   eval("prep.transformZoneToOtherZone(piece, tall, tpl, center, turned, \"\");");
   GameTrigger* turned = only("turned");
   ASSERT_NE(turned, nullptr);
   EXPECT_NEAR(turned->rect.extent.x, 90.0f, 0.01f);
   EXPECT_NEAR(turned->rect.extent.y, 190.0f, 0.01f);
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   const RectF& wall = encounter->terrain->walls[0]->worldRect;
   EXPECT_NEAR(wall.extent.x, 10.0f, 0.01f);
   EXPECT_TRUE(turned->containsRect(wall));

   zone("wide", 5000, 5000, 500, 300);
   eval("prep.transformZoneToOtherZone(piece, wide, tpl, center, straight, \"\");");
   GameTrigger* straight = only("straight");
   ASSERT_NE(straight, nullptr);
   EXPECT_EQ(straight->rotation, 0.0f);
   EXPECT_EQ(straight->rect.extent, Point2F(190, 90));
}

TEST_F(ZoneTransform, MaximalLotZone)
{
   struct Row
   {
      RectF target;
      const char* result;
      bool contained;
   } rows[] = {
       {RectF(0, 0, 150, 110), "0", false}, // 17100 * 1.1 above 16500: too large, still added
       {RectF(0, 0, 400, 300), "1", true},  // fits at a grid point
       {RectF(0, 0, 160, 160), "1", true},  // fits nowhere: clamped into the target
   };
   for (const Row& row : rows)
   {
      reset();
      seed(3);
      zone("lot", row.target.point.x, row.target.point.y, row.target.extent.x, row.target.extent.y);
      EXPECT_EQ(eval("prep.createMaxSizedEntireLotZone(tpl, piece, lot, lotZone);"), row.result)
          << row.target.extent.x;
      GameTrigger* copy = only("lotZone");
      ASSERT_NE(copy, nullptr);
      if (row.contained)
      {
         EXPECT_GE(copy->rect.point.x, row.target.point.x - 0.01f);
         EXPECT_GE(copy->rect.point.y, row.target.point.y - 0.01f);
         EXPECT_LE(copy->rect.point.x + copy->rect.extent.x,
                   row.target.point.x + row.target.extent.x + 0.01f);
         EXPECT_LE(copy->rect.point.y + copy->rect.extent.y,
                   row.target.point.y + row.target.extent.y + 0.01f);
      }
      EXPECT_TRUE(encounter->terrain->walls.empty()); // no content
   }
}

TEST_F(ZoneTransform, RefusalsPrintTheirLineAndAddNothing)
{
   zone("lot", 0, 0, 400, 300);
   const std::string nobody = ConsoleTest::spelling("nobody");
   const std::string nothing = ConsoleTest::spelling("nothing");
   struct Row
   {
      const char* call;
      std::string line;
   } rows[] = {
       {"prep.transformZoneToOtherZone(piece, lot, nobody, center, c, \"\");",
        "transformZoneToOtherZone: couldn't find other enc: " + nobody},
       {"prep.transformZoneToOtherZone(nothing, lot, tpl, center, c, \"\");",
        "transformZoneToOtherZone: couldn't find trigger: " + nothing},
       {"prep.transformZoneToOtherZone(piece, nothing, tpl, center, c, \"\");",
        "transformZoneToOtherZone: couldn't find trigger: " + nothing},
       {"prep.createMaxSizedEntireLotZone(nobody, piece, lot, c);",
        "createMaxSizedEntireLotZone: couldn't find other enc: " + nobody},
       {"prep.createMaxSizedEntireLotZone(tpl, nothing, lot, c);",
        "createMaxSizedEntireLotZone: couldn't find trigger: " + nothing},
       {"prep.createMaxSizedEntireLotZone(tpl, piece, nothing, c);",
        "createMaxSizedEntireLotZone: couldn't find trigger: " + nothing},
   };
   for (const Row& row : rows)
   {
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      eval(row.call);
      EXPECT_TRUE(console.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }
}
// Without an encounter both methods print the one line and the lot-zone method answers false.
TEST_F(ZoneTransform, WithoutAnEncounterNothingIsCarried)
{
   ScriptEncounter* bare = new ScriptEncounter();
   ASSERT_TRUE(bare->registerWithSimNamed("bareEnc"));
   for (const char* call : {"bareEnc.transformZoneToOtherZone(piece, lot, tpl, center, c, \"\");",
                            "bareEnc.createMaxSizedEntireLotZone(tpl, piece, lot, c);"})
   {
      VL2Test::ConsoleCapture capture;
      const std::string result = eval(call);
      const std::vector<std::string>& lines = capture.lines();
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "No encounter loaded"), 1) << call;
      EXPECT_TRUE(result.empty() || result == "0") << call;
   }
   bare->deleteObject();
}

// A target so large that its 50-unit grid would stall the generator is refused with a line; the
// copy is still added and stays centred on the target.
TEST_F(ZoneTransform, AHugeTargetGridIsRefused)
{
   reset();
   seed(9);
   zone("huge", 0, 0, 100000, 100000);
   VL2Test::ConsoleCapture capture;
   eval("prep.transformZoneToOtherZone(piece, huge, tpl, random, carried, \"\");");
   EXPECT_TRUE(capture.contains("transformZoneToOtherZone: placement grid over huge too large"));
   GameTrigger* copy = only("carried");
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(centreOf(copy->rect), Point2F(50000, 50000));
}
} // namespace ZoneTransformTest
