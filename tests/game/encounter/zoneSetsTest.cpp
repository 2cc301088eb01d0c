// Whole sets of zones reshaped: the game zone fitted, invisible walls, rotation and scaling, and
// the refusals that leave the encounter as it was.

#include "game/encounter/levelPrepFixture.h"

namespace
{
using LevelPrepTest::LevelFixture;

class ZoneSets : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      LevelFixture::TearDown();
   }
};

void expectOutline(const GameTrigger& trigger, std::initializer_list<Point2F> corners)
{
   Vector<Point2F> world;
   for (const Point2F& p : trigger.outline)
      world.push_back(p + trigger.offset);
   ASSERT_EQ(world.size(), corners.size());
   for (const Point2F& corner : corners)
   {
      bool found = false;
      for (const Point2F& p : world)
         found = found || ((p - corner).len() < 0.01f);
      EXPECT_TRUE(found) << corner.x << "," << corner.y;
   }
}

TEST_F(ZoneSets, DeformKeepsTheOutline)
{
   GameTrigger* room = zone("room_a", 10, 20, 30, 40);
   const Vector<Point2F> before = room->outline;
   eval("prep.deformTriggerInterestingly(room_a);");
   eval("deformTriggerInterestingly(room_a);");
   EXPECT_EQ(room->outline, before);
   VL2Test::ConsoleCapture console;
   eval("prep.deformTriggerInterestingly(nothing);");
   EXPECT_TRUE(console.contains("deformTriggerInterestingly: couldn't find trigger: nothing"));
}

TEST_F(ZoneSets, GameZoneFitsTheFamily)
{
   zone("gameZone", 0, 0, 10, 10);
   zone("gameZone", 5, 5, 10, 10);
   zone("block_a", 100, 200, 50, 50);
   zone("BLOCK_b", -20, 300, 10, 10);
   eval("prep.getGamezoneToContain(block);");
   Vector<GameTrigger*> zones;
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger->name == gInternTable->intern("gameZone"))
         zones.push_back(trigger);
   ASSERT_EQ(zones.size(), 1u);
   EXPECT_EQ(zones[0]->rect, RectF(-20, 200, 170, 110));

   VL2Test::ConsoleCapture console;
   eval("prep.getGamezoneToContain(nothing);");
   EXPECT_TRUE(console.contains("getGamezoneToBeContain: couldn't find trigger: nothing"));
}

TEST_F(ZoneSets, ScalingLeavesGameZonesAndVolumes)
{
   GameTrigger* gameZone = zone("gameZone", 0, 0, 100, 100);
   GameTrigger* room = zone("room_a", 10, 20, 30, 40);
   eval("prep.scaleWholeEncounter(2);");
   expectOutline(*room, {Point2F(20, 40), Point2F(80, 40), Point2F(80, 120), Point2F(20, 120)});
   EXPECT_EQ(room->rect, RectF(10, 20, 30, 40));
   EXPECT_TRUE(room->containsPoint(Point2F(15, 25)));
   expectOutline(*gameZone, {Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)});

   // The point form scales about minus the point: x -> 0.5 (x + p) - p.
   eval("testScaleAroundPoint(1, \"10 0\");");
   expectOutline(*room, {Point2F(5, 20), Point2F(35, 20), Point2F(35, 60), Point2F(5, 60)});
}

TEST_F(ZoneSets, RotationTurnsAllButTheGameZone)
{
   GameTrigger* gameZone = zone("gameZone", 0, 0, 100, 100);
   GameTrigger* room = zone("room_a", 60, 40, 20, 20);
   eval("prep.rotateAllZonesBy(180);");
   expectOutline(*room, {Point2F(20, 40), Point2F(40, 40), Point2F(40, 60), Point2F(20, 60)});
   EXPECT_NEAR(room->rect.point.x, 20.0f, 0.01f);
   expectOutline(*gameZone, {Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)});
   EXPECT_EQ(gameZone->rotation, 0.0f);
}

TEST_F(ZoneSets, InvisibleWallsFromZones)
{
   zone("wallzone_a", 10, 10, 50, 20);
   zone("room_a", 100, 100, 10, 10);
   eval("prep.makeInvisWallsOfZones(wallzone);");
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   EXPECT_EQ(encounter->terrain->walls[0]->worldRect, RectF(10, 10, 50, 20));
}

TEST_F(ZoneSets, RefusalsLeaveTheEncounterAsItWas)
{
   zone("room_a", 10, 20, 30, 40);
   zone("select_a", 0, 0, 10, 10);
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.rotateAllZonesBy(90);", "rotateAllZonesBy - no game zone"},
       {"testScaleAroundPoint(2, \"1 1\");", "testScaleAroundPoint: no zone 2"},
       {"testScaleAroundPoint(-1, \"1 1\");", "testScaleAroundPoint: no zone -1"},
       {"prep.multiSelectContentFromZoneSet(nobody, room_a);",
        "selectContentFromZoneSet: couldn't find other enc: nobody"},
       {"prep.multiSelectContentFromZoneSet(prep, nothing);",
        "selectContentFromZoneSet: couldn't find trigger: nothing"},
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
} // namespace
