// Whole sets of zones reshaped: the game zone fitted, invisible walls, rotation and scaling, and
// the content copied from select zones, and the refusals that leave the encounter as it was.

#include "game/encounter/levelPrepFixture.h"
#include "game/world/encounterLight.h"
#include "game/world/objectBase.h"

namespace
{
using LevelPrepTest::LevelFixture;

class ZoneSets : public LevelFixture
{
protected:
   // The base set-up comes first because it provides the manager and the encounter used here.
   // TearDown() runs the other way round, so the manager lets go of the encounter before the base
   // takes things down.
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

// Compares corners in world space, each outline point plus the trigger's offset, in any order and
// within 0.01. Equal counts are required first, so extra corners fail. That ASSERT leaves only
// this helper; the calling test goes on.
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
   // This is a copy, not a reference; otherwise the comparison would hold the outline against
   // itself.
   const Vector<Point2F> before = room->outline;
   eval("prep.deformTriggerInterestingly(room_a);");
   eval("deformTriggerInterestingly(room_a);");
   EXPECT_EQ(room->outline, before);
   VL2Test::ConsoleCapture console;
   eval("prep.deformTriggerInterestingly(nothing);");
   EXPECT_TRUE(console.contains("deformTriggerInterestingly: couldn't find trigger: " +
                                ConsoleTest::spelling("nothing")));
}

// Zones join the family by the beginning of their name, whatever its case. The two blocks span x
// -20..150 and y 200..310, which gives the rectangle (-20, 200, 170, 110). Both earlier game zones
// must give way to a single one.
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
   EXPECT_TRUE(console.contains("getGamezoneToBeContain: couldn't find trigger: " +
                                ConsoleTest::spelling("nothing")));
}

// Scaling by 2 about the origin turns the room's x 10..40 into 20..80 and y 20..60 into 40..120.
// Only the outline moves: rect and containsPoint() still answer for the old place, so (15, 25) is
// inside although the new outline starts at (20, 40).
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

// The turn is about the game zone's centre (50, 50), so the corner (60, 40) goes to (40, 60) and
// (80, 60) to (20, 40). Unlike scaling, rotation also moves the room's rect.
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

// Only the zone whose name begins with the given word becomes a wall, with the same rectangle; the
// room adds none.
TEST_F(ZoneSets, InvisibleWallsFromZones)
{
   zone("wallzone_a", 10, 10, 50, 20);
   zone("room_a", 100, 100, 10, 10);
   eval("prep.makeInvisWallsOfZones(wallzone);");
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   EXPECT_EQ(encounter->terrain->walls[0]->worldRect, RectF(10, 10, 50, 20));
}

// A select zone's walls, objects and lights land once in the only place of the target they fit,
// moved with the zone; the source keeps its own and the copies get ids of their own.
TEST_F(ZoneSets, SelectZonesCopyTheirContentIntoTheTarget)
{
   // The source must be registered under a name, because the script call below finds it by that
   // name.
   ScriptEncounter* other = new ScriptEncounter();
   ASSERT_TRUE(other->registerWithSimNamed("selectSource"));
   other->newEncounter();
   Encounter& source = *other->getEncounter();
   source.pushTrigger(new GameTrigger("select_house", RectF(0.0f, 0.0f, 40.0f, 40.0f)));
   source.terrain->walls.push_back(GameTest::makeBoxWall(10.0f, 10.0f, 10.0f, 10.0f, false));
   // This wall lies outside the 40 x 40 select zone and must not be copied, hence the single extra
   // wall expected later.
   source.terrain->walls.push_back(GameTest::makeBoxWall(100.0f, 100.0f, 10.0f, 10.0f, false));
   EncounterLight* light = new EncounterLight;
   light->position.set(20.0f, 20.0f);
   source.terrain->lights.push_back(light);
   ObjectBase* mine = createNewObjectOfType(OT_Mine);
   ASSERT_NE(mine, nullptr);
   mine->setRect(RectF(28.0f, 28.0f, 4.0f, 4.0f));
   mine->position.set(30.0f, 30.0f);
   mine->id = 5;
   source.objects.push_back(mine);
   // The serialized source is compared again after the copy, which catches any change to what it
   // writes, not just missing items.
   const std::string sourceBefore = GameTest::bytesOf([&](Stream& stream) { source.writeBody(stream); });

   // Of the lattice points 50 apart, only (1050, 1050) holds the 40 x 40 zone inside the lot.
   zone("lot", 1000.0f, 1000.0f, 100.0f, 100.0f);
   // The unit gives the target an id already in use, so the check below can show that the copied
   // mine does not share it.
   unit(0, 500.0f, 500.0f);
   const U32 wallsBefore = encounter->terrain->walls.size();
   Con::evaluateScript("prep.multiSelectContentFromZoneSet(selectSource, lot);");

   ASSERT_EQ(encounter->terrain->walls.size(), wallsBefore + 1);
   const RectF& wallRect = encounter->terrain->walls.last()->worldRect;
   // The zone's centre moves from (20, 20) to (1050, 1050), a shift of 1030 on both axes: the wall
   // goes from 10 to 1040, the light from 20 to 1050 and the mine from 30 to 1060.
   EXPECT_NEAR(wallRect.point.x, 1040.0f, 0.01f);
   EXPECT_NEAR(wallRect.point.y, 1040.0f, 0.01f);
   ASSERT_EQ(encounter->terrain->lights.size(), 1u);
   EXPECT_EQ(encounter->terrain->lights[0]->position, Point2F(1050.0f, 1050.0f));
   ASSERT_EQ(encounter->objects.size(), 1u);
   EXPECT_EQ(encounter->objects[0]->objectType, S32(OT_Mine));
   EXPECT_EQ(encounter->objects[0]->position, Point2F(1060.0f, 1060.0f));
   EXPECT_NE(encounter->objects[0]->id, encounter->unitEntries[0]->unit->id);
   EXPECT_EQ(GameTest::bytesOf([&](Stream& stream) { source.writeBody(stream); }), sourceBefore);
   other->deleteObject();
}

// Every try-centre places at most one zone, and no more than 500 centres are tried: a lot with
// 26 x 26 lattice points 50 apart, 625 of them with room for a 10 x 10 zone (the zone sticks out
// at the first row and column), gets one copy of the light per placed zone and no more than 500.
TEST_F(ZoneSets, SelectZonesFillAtMostFiveHundredTryCentres)
{
   ScriptEncounter* other = new ScriptEncounter();
   ASSERT_TRUE(other->registerWithSimNamed("selectSource"));
   other->newEncounter();
   Encounter& source = *other->getEncounter();
   source.pushTrigger(new GameTrigger("select_hut", RectF(0.0f, 0.0f, 10.0f, 10.0f)));
   EncounterLight* light = new EncounterLight;
   light->position.set(5.0f, 5.0f);
   source.terrain->lights.push_back(light);

   zone("lot", -10.0f, -10.0f, 1270.0f, 1270.0f);
   Con::evaluateScript("prep.multiSelectContentFromZoneSet(selectSource, lot);");
   EXPECT_LE(encounter->terrain->lights.size(), 500u);
   // Of the 676 lattice points, 51 on the rim have no room. If 500 different ones are tried, at
   // least 449 fit, so 400 leaves some slack while still catching a fill that stops early.
   EXPECT_GT(encounter->terrain->lights.size(), 400u);
   other->deleteObject();
}

TEST_F(ZoneSets, RefusalsLeaveTheEncounterAsItWas)
{
   // There is no game zone, so rotation has nothing to turn about. Three zones make 3 the first
   // index past the end. "select_a" lets prep serve as its own source, so the calls using it fail
   // on the target, and the empty "sliver" offers no centre to try.
   zone("room_a", 10, 20, 30, 40);
   zone("select_a", 0, 0, 10, 10);
   zone("sliver", 200, 200, 0, 0);
   ScriptEncounter* bare = new ScriptEncounter();
   ASSERT_TRUE(bare->registerWithSimNamed("bareSource"));
   bare->newEncounter();
   // Unlike "bareSource", which has an encounter without zones, this one never gets an encounter,
   // so the two reach different refusals.
   ScriptEncounter* empty = new ScriptEncounter();
   ASSERT_TRUE(empty->registerWithSimNamed("noEncounter"));
   struct Row
   {
      const char* call;
      std::string line;
   } rows[] = {
       {"prep.rotateAllZonesBy(90);", "rotateAllZonesBy - no game zone"},
       {"testScaleAroundPoint(3, \"1 1\");", "testScaleAroundPoint: no zone 3"},
       {"testScaleAroundPoint(-1, \"1 1\");", "testScaleAroundPoint: no zone -1"},
       {"prep.multiSelectContentFromZoneSet(nobody, room_a);",
        "selectContentFromZoneSet: couldn't find other enc: " + ConsoleTest::spelling("nobody")},
       {"prep.multiSelectContentFromZoneSet(prep, nothing);",
        "selectContentFromZoneSet: couldn't find trigger: " + ConsoleTest::spelling("nothing")},
       {"noEncounter.multiSelectContentFromZoneSet(prep, room_a);", "No encounter loaded"},
       {"prep.multiSelectContentFromZoneSet(bareSource, room_a);",
        "multiSelectContentFromZoneSet: the enc had no zones with the select prefix"},
       {"prep.multiSelectContentFromZoneSet(prep, sliver);",
        "multiSelectContentFromZoneSet: no tryCenters; must be a broken trigger"},
   };
   for (const Row& row : rows)
   {
      // The bytes are taken afresh for each row, so a change is blamed on the call that made it.
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      eval(row.call);
      EXPECT_TRUE(console.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }
   bare->deleteObject();
   empty->deleteObject();
}
} // namespace
