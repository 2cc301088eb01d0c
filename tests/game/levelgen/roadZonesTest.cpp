// Road combinations and "mainRoadsZone", exit zones where roads leave the game zone, the hidden
// floor edges between zones of one kind, and the vehicle spawn zones at a road's ends.

#include "game/encounter/levelPrepFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace RoadZonesTest
{
using LevelPrepTest::LevelFixture;

class RoadZones : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
   }

   S32 countPrefix(const char* prefix)
   {
      Vector<GameTrigger*> found;
      encounter->findTriggersWithPrefix(prefix, found);
      return S32(found.size());
   }
};

TEST_F(RoadZones, ChainedRoadsCombineAndTheRichestIsTheMainRoad)
{
   zone("mml_roadLot_1", 0, 0, 400, 100);
   zone("mml_roadLot_2", 400, 0, 400, 100);
   zone("mml_roadLot_3", 700, 100, 100, 400);
   zone("mml_roadLot_4", 3000, 0, 400, 100);
   eval("prep.getCombinationRoadTriggers();");
   EXPECT_EQ(countPrefix("combined_roadZone_"), 2);
   GameTrigger* main = encounter->findTrigger("mainRoadsZone");
   ASSERT_NE(main, nullptr);
   // The chain of three: an L with more outline vertices than the lone rectangle.
   EXPECT_GT(main->outline.size(), 4u);
   const RectF box = boundsOfPoints(main->getWorldOutline());
   EXPECT_NEAR(box.extent.x, 800.0f, 0.01f);
   EXPECT_NEAR(box.extent.y, 500.0f, 0.01f);
}

TEST_F(RoadZones, ExitWhereARoadLeavesTheGameZone)
{
   zone("gameZone", 0, -500, 1000, 1000);
   zone("mml_roadLot_1", 500, 0, 1000, 100);
   eval("prep.doRoadExitZones();");
   GameTrigger* exit = encounter->findTriggerWithPrefix("exitZone*0*");
   ASSERT_NE(exit, nullptr);
   const RectF box = boundsOfPoints(exit->getWorldOutline());
   // Across the road at the game zone's edge, 40 deep inside, 80 shorter than the crossing.
   EXPECT_NEAR(box.extent.y, 20.0f, 0.01f);
   EXPECT_NEAR(box.point.x, 960.0f, 0.01f);
   EXPECT_NEAR(box.extent.x, 40.0f, 0.01f);

   encounter->deleteTriggersNamed("gameZone");
   VL2Test::ConsoleCapture capture;
   eval("prep.doRoadExitZones();");
   EXPECT_TRUE(capture.contains("doRoadExitZones: no gameZone"));
   EXPECT_EQ(countPrefix("exitZone*0*"), 1);
}

TEST_F(RoadZones, ExitIntoAnInactiveRoadLot)
{
   zone("gameZone", -5000, -5000, 10000, 10000);
   zone("mml_roadLot_1", 0, 0, 400, 100);
   zone("roadLotZone_inactive_1", 400, 0, 400, 100);
   eval("prep.doRoadExitZones();");
   EXPECT_EQ(countPrefix("exitZone*0*"), 1);
}

TEST_F(RoadZones, VehicleSpawnsAtBothEnds)
{
   struct Row
   {
      F32 length;
      F32 h;
   } rows[] = {{60, 30}, {1000, 50}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.length);
      encounter->deleteTriggersWithPrefix("spawn*");
      eval("prep.doSpecialRoadSpawnTriggers(0, 0, " + std::to_string(row.length) + ", 0);");
      GameTrigger* a = encounter->findTrigger("spawn*teamType=vehicleSide_A*spawnType=wallwise");
      GameTrigger* b = encounter->findTrigger("spawn*teamType=vehicleSide_B*spawnType=wallwise");
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      const RectF boxA = boundsOfPoints(a->getWorldOutline());
      const RectF boxB = boundsOfPoints(b->getWorldOutline());
      EXPECT_NEAR(boxA.point.x, -500.0f, 0.01f);
      EXPECT_NEAR(boxA.point.x + boxA.extent.x, row.h, 0.01f);
      EXPECT_NEAR(boxB.point.x, row.length - row.h, 0.01f);
      EXPECT_NEAR(boxA.extent.y, 1500.0f, 0.01f);
   }
}

TEST_F(RoadZones, RoadsideZoneFillsTheGroundTowardsTheLot)
{
   zone("mml_roadLot_main", 0, 0, 1000, 100);
   zone("buildingLotZone_north", -50, 400, 1100, 300);
   eval("prep.lookForRoadsideZonesAround(\"mml_roadLot_main\");");
   // Only the long edge that faces the lot gets one; the short edges and the open side none.
   ASSERT_EQ(countPrefix("roadSideZone_"), 1);
   const RectF box = boundsOfPoints(encounter->findTriggerWithPrefix("roadSideZone_")->getWorldOutline());
   EXPECT_NEAR(box.point.y, 100.0f, 0.01f);
   EXPECT_GE(box.point.y + box.extent.y, 380.0f);
   EXPECT_LE(box.point.y + box.extent.y, 410.0f);
   EXPECT_NEAR(box.point.x, 0.0f, 0.01f);
   EXPECT_NEAR(box.extent.x, 1000.0f, 0.01f);

   VL2Test::ConsoleCapture capture;
   eval("prep.lookForRoadsideZonesAround(\"none\");");
   EXPECT_TRUE(capture.contains("lookForRoadsideZonesAround: couldn't find trigger: none"));
}
// An edge shorter than half the road's longest edge gets no roadside zone even when it faces a lot;
// on a shorter road the same edge does. Each row lies far from the others.
TEST_F(RoadZones, RoadsideZonesOnlyOnEdgesOfAtLeastHalfTheLongest)
{
   const struct
   {
      const char* road;
      F32 length;
      S32 zones;
   } rows[] = {{"mml_roadLot_long", 1000.0f, 0}, {"mml_roadLot_short", 200.0f, 1}};
   F32 y = 0.0f;
   for (const auto& row : rows)
   {
      zone(row.road, 0, y, row.length, 100);
      zone((std::string("buildingLotZone_") + row.road).c_str(), row.length + 300, y - 50, 300, 200);
      const S32 before = countPrefix("roadSideZone_");
      eval(std::string("prep.lookForRoadsideZonesAround(\"") + row.road + "\");");
      EXPECT_EQ(countPrefix("roadSideZone_") - before, row.zones) << row.road;
      y += 10000.0f;
   }
}

TEST_F(RoadZones, OverlappingRoadsideZonesShareTheSnappedVertex)
{
   auto polygon = [this](const char* name, std::initializer_list<Point2F> points)
   {
      GameTrigger* trigger = new GameTrigger(name, Vector<Point2F>(points));
      encounter->pushTrigger(trigger);
      return trigger;
   };
   const Vector<Point2F> square = {Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)};
   struct Row
   {
      const char* name;
      Vector<Point2F> other;
      const char* otherName;
      S32 movedVertex; // of the first zone, -1 for none
      S32 otherVertex; // of the second zone
      Point2F shared;
   } rows[] = {
       // Corner 2 lies in the other zone: its incoming edge crosses the other's bottom edge.
       {"corner by the incoming edge",
        {Point2F(80, 80), Point2F(200, 80), Point2F(200, 200), Point2F(80, 200)},
        "roadSideZone_*2",
        2,
        0,
        Point2F(100, 80)},
       // The incoming edge crosses half a unit from the other's corner, so the outgoing edge is used.
       {"corner by the outgoing edge",
        {Point2F(-0.5f, -50), Point2F(50, -50), Point2F(50, 30), Point2F(-0.5f, 30)},
        "roadSideZone_*2",
        0,
        2,
        Point2F(50, 0)},
       // Corner 2 is within 4 of the other's vertex: left alone.
       {"close to a vertex",
        {Point2F(98, 98), Point2F(200, 98), Point2F(200, 200), Point2F(98, 200)},
        "roadSideZone_*2",
        -1,
        -1,
        Point2F()},
       // Only roadside zones take part.
       {"another prefix",
        {Point2F(80, 80), Point2F(200, 80), Point2F(200, 200), Point2F(80, 200)},
        "roadZone_*2",
        -1,
        -1,
        Point2F()},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      encounter->deleteTriggersWithPrefix("road");
      GameTrigger* first = polygon("roadSideZone_*1", {square[0], square[1], square[2], square[3]});
      GameTrigger* second = polygon(row.otherName, {row.other[0], row.other[1], row.other[2], row.other[3]});
      eval("prep.postProcessRoadsideZones();");
      for (S32 i = 0; i < 4; i++)
      {
         const Point2F a = first->getWorldSpaceVert(i);
         const Point2F b = second->getWorldSpaceVert(i);
         const Point2F wantA = i == row.movedVertex ? row.shared : square[i];
         const Point2F wantB = i == row.otherVertex ? row.shared : row.other[i];
         EXPECT_NEAR((a - wantA).len(), 0.0f, 1e-3f) << "first " << i;
         EXPECT_NEAR((b - wantB).len(), 0.0f, 1e-3f) << "second " << i;
      }
      // A second call finds nothing more to snap here.
      eval("prep.postProcessRoadsideZones();");
      if (row.movedVertex >= 0)
      {
         EXPECT_NEAR((first->getWorldSpaceVert(row.movedVertex) - row.shared).len(), 0.0f, 1e-3f);
         EXPECT_NEAR((second->getWorldSpaceVert(row.otherVertex) - row.shared).len(), 0.0f, 1e-3f);
      }
   }
   // The moved zones' volumes follow their outlines: the cut-off corner is no longer inside.
   encounter->deleteTriggersWithPrefix("road");
   GameTrigger* first = polygon("roadSideZone_*1", {square[0], square[1], square[2], square[3]});
   polygon("roadSideZone_*2", {Point2F(80, 80), Point2F(200, 80), Point2F(200, 200), Point2F(80, 200)});
   ASSERT_TRUE(first->containsPoint(Point2F(95, 95)));
   eval("prep.postProcessRoadsideZones();");
   EXPECT_FALSE(first->containsPoint(Point2F(95, 95)));
   EXPECT_TRUE(first->containsPoint(Point2F(50, 50)));
}

// Edges where a road lot meets another road lot, or a roadside zone another roadside zone, are
// hidden on their floors; shorter edges, edges facing nothing and edges facing the other kind stay.
TEST_F(RoadZones, EdgesBetweenZonesOfOneKindAreHiddenOnTheirFloors)
{
   // Rectangle outlines run left side (0), top (1), right side (2), bottom (3).
   GameTrigger* first = zone("mml_roadLot_1", 0, 0, 400, 100);
   GameTrigger* second = zone("mml_roadLot_2", 400, 0, 400, 100);
   GameTrigger* alone = zone("mml_roadLot_3", 3000, 0, 400, 100);
   // 50 high: the shared edge is shorter than 60.
   GameTrigger* thinA = zone("mml_roadLot_4", 0, 1000, 400, 50);
   GameTrigger* thinB = zone("mml_roadLot_5", 400, 1000, 400, 50);
   // A roadside zone against the first road's top, and two against each other further up.
   GameTrigger* side = zone("roadSideZone_*1", 0, 100, 400, 100);
   GameTrigger* sideA = zone("roadSideZone_*2", 0, 2000, 400, 100);
   GameTrigger* sideB = zone("roadSideZone_*3", 0, 2100, 400, 100);
   eval("prep.sortOutWhichTextureEdgesRender();");

   const auto edges = [](const GameTrigger* zone)
   { return std::vector<S32>(zone->hiddenEdges.begin(), zone->hiddenEdges.end()); };
   EXPECT_EQ(edges(first), std::vector<S32>({2}));
   EXPECT_EQ(edges(second), std::vector<S32>({0}));
   EXPECT_TRUE(edges(alone).empty());
   EXPECT_TRUE(edges(thinA).empty());
   EXPECT_TRUE(edges(thinB).empty());
   EXPECT_TRUE(edges(side).empty()) << "a roadside zone against a road lot keeps its edge";
   EXPECT_EQ(edges(sideA), std::vector<S32>({1}));
   EXPECT_EQ(edges(sideB), std::vector<S32>({3}));

   // A copy of a zone takes its hidden edges; a second run lists them again.
   std::unique_ptr<GameTrigger> copy(first->cloneAs("mml_roadLot_copy"));
   EXPECT_EQ(edges(copy.get()), std::vector<S32>({2}));
   eval("prep.sortOutWhichTextureEdgesRender();");
   EXPECT_EQ(edges(first), std::vector<S32>({2, 2}));
}
} // namespace RoadZonesTest
