// Meta-mission location zones: the zone sets of a rectangle and a triangle with their shapes and the
// order of the zones reported to the scripts, the clear areas' draws and their flight from walls,
// the breach-entry copies, the arguments no step reads, the refusals and a callback that deletes the
// caller's zone.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace MetaMissionZonesTest
{
using LevelPrepTest::LevelFixture;

class MetaMissionZones : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript("$mmRegistered = \"\"; function registerMMZone(%enc, %name, %group, %one) {"
                          " $mmRegistered = $mmRegistered @ %name @ \"/\" @ %group @ \"/\" @ %one @ \" \"; }");
   }

   GameTrigger* polygon(const char* name, std::initializer_list<Point2F> points)
   {
      Vector<Point2F> list;
      for (const Point2F& p : points)
         list.push_back(p);
      GameTrigger* trigger = new GameTrigger(name, list);
      encounter->pushTrigger(trigger);
      return trigger;
   }

   std::vector<std::string> names() const
   {
      std::vector<std::string> out;
      for (const GameTrigger* zone : encounter->triggers)
         out.push_back(zone->name);
      return out;
   }

   S32 count(const char* name) const
   {
      S32 n = 0;
      for (const GameTrigger* zone : encounter->triggers)
         n += std::string(zone->name) == name;
      return n;
   }

   static RectF bounds(const GameTrigger& zone) { return boundsOfPoints(zone.getWorldOutline()); }

   static std::string registered() { return Con::evaluateScript("return $mmRegistered;"); }
};

// A 1000 x 600 rectangle: halves across the long side, quadrants of 500 x 300, four edge strips,
// four corners and outside zones; the registered zones come in creation order, each its own group.
TEST_F(MetaMissionZones, RectangleZoneSet)
{
   zone("missionArea", 0, 0, 1000, 600);
   eval("prep.createAdvMetaMissionLocationZones(mission, 0, 0);");

   struct ShapeRow
   {
      const char* name;
      F32 width, height, area;
   } shapes[] = {
       {"mml_side1", 500, 600, 300000},     {"mml_side2", 500, 600, 300000},
       {"mml_quadrant1", 500, 300, 150000}, {"mml_quadrant2", 500, 300, 150000},
       {"mml_quadrant3", 500, 300, 150000}, {"mml_quadrant4", 500, 300, 150000},
       {"mml_side11", 250, 600, 150000},    {"mml_side22", 250, 600, 150000},
       {"mml_CentralZone", 500, 300, 150000}, {"mml_corner1", 200, 200, 40000},
       {"clearAreaSmall", 200, 200, 40000}, {"clearAreaLarge", 600, 600, 360000},
   };
   for (const ShapeRow& row : shapes)
   {
      const GameTrigger* found = encounter->findTrigger(row.name);
      ASSERT_NE(found, nullptr) << row.name;
      const RectF box = bounds(*found);
      EXPECT_NEAR(box.extent.x, row.width, 0.5f) << row.name;
      EXPECT_NEAR(box.extent.y, row.height, 0.5f) << row.name;
      EXPECT_NEAR(std::fabs(found->getArea()), row.area, row.area * 0.001f) << row.name;
   }
   // The halves lie on either side of the chord x = 500, and the half sides follow the axis from
   // the first side's far end to the second's.
   const F32 side1 = bounds(*encounter->findTrigger("mml_side1")).point.x;
   const F32 side2 = bounds(*encounter->findTrigger("mml_side2")).point.x;
   EXPECT_NE(side1, side2);
   const F32 order[4] = {bounds(*encounter->findTrigger("mml_side11")).point.x,
                         bounds(*encounter->findTrigger("mml_side12")).point.x,
                         bounds(*encounter->findTrigger("mml_side21")).point.x,
                         bounds(*encounter->findTrigger("mml_side22")).point.x};
   const bool rising = order[0] < order[1] && order[1] < order[2] && order[2] < order[3];
   const bool falling = order[0] > order[1] && order[1] > order[2] && order[2] > order[3];
   EXPECT_TRUE(rising || falling);
   // Edge strips run 50 in from each end of their edge, 35 (thin: 28) deep, inside the zone.
   S32 longStrips = 0;
   for (S32 k = 0; k < 4; k++)
      for (const char* format : {"mml_edge%i", "mml_edgeThin%i"})
      {
         char name[32];
         std::snprintf(name, sizeof(name), format, k);
         const GameTrigger* strip = encounter->findTrigger(name);
         ASSERT_NE(strip, nullptr) << name;
         const RectF box = bounds(*strip);
         const F32 depth = std::string(format) == "mml_edge%i" ? 35.0f : 28.0f;
         const F32 length = std::max(box.extent.x, box.extent.y);
         EXPECT_NEAR(std::min(box.extent.x, box.extent.y), depth, 0.01f) << name;
         EXPECT_TRUE(std::fabs(length - 900) < 0.01f || std::fabs(length - 500) < 0.01f) << name;
         longStrips += std::fabs(length - 900) < 0.01f;
         EXPECT_TRUE(box.point.x >= -0.01f && box.point.y >= -0.01f && box.point.x + box.extent.x <= 1000.01f &&
                     box.point.y + box.extent.y <= 600.01f)
             << name;
      }
   EXPECT_EQ(longStrips, 4);
   EXPECT_EQ(encounter->findTrigger("mml_edge4"), nullptr);
   EXPECT_EQ(encounter->findTrigger("mml_corner5"), nullptr);
   EXPECT_EQ(encounter->findTrigger("backupBreachEntry"), nullptr); // no "overallCombined"
   // Shrunk quadrants: scaled by 0.65 about their centres.
   EXPECT_NEAR(std::fabs(encounter->findTrigger("mml_shrunkQuadrant2")->getArea()), 150000 * 0.65f * 0.65f, 20.0f);

   std::string expected;
   for (const char* name :
        {"mml_side1", "mml_side2", "mml_side11", "mml_side12", "mml_side21", "mml_side22", "mml_quadrant1",
         "mml_quadrant2", "mml_quadrant3", "mml_quadrant4", "mml_ring1", "mml_ring2", "mml_ring3", "mml_ring4",
         "mml_ringInner", "mml_edge0", "mml_edgeThin0", "mml_edge1", "mml_edgeThin1", "mml_edge2", "mml_edgeThin2",
         "mml_edge3", "mml_edgeThin3", "mml_corner1", "mml_corner2", "mml_corner3", "mml_corner4", "mml_outside1",
         "mml_outside2", "mml_outside3", "mml_outside4", "mml_CentralZone", "mml_SmallCentralZone"})
      expected += std::string(name) + "/" + name + "/1 ";
   EXPECT_EQ(registered(), expected);
   // Every made zone lies in the encounter: 3 clear areas, 33 registered, 4 shrunk quadrants.
   EXPECT_EQ(encounter->triggers.size(), 1u + 3u + 33u + 4u);
}

// A triangle: sides, rings, three edge pairs, corners and outside zones 1 to 3, the central zones,
// and no half sides, quadrants or shrunk quadrants.
TEST_F(MetaMissionZones, TriangleZoneSet)
{
   polygon("missionTri", {Point2F(0, 0), Point2F(1200, 0), Point2F(600, 900)});
   eval("prep.createAdvMetaMissionLocationZones(missionTri, a, b);");
   struct Row
   {
      const char* name;
      S32 count;
   } rows[] = {
       {"mml_side1", 1},      {"mml_side2", 1},        {"mml_side11", 0},     {"mml_quadrant1", 0},
       {"mml_shrunkQuadrant1", 0}, {"mml_ring4", 1},   {"mml_ringInner", 1},  {"mml_edge0", 1},
       {"mml_edge2", 1},      {"mml_edgeThin2", 1},    {"mml_edge3", 0},      {"mml_corner3", 1},
       {"mml_corner4", 0},    {"mml_outside3", 1},     {"mml_outside4", 0},   {"mml_CentralZone", 1},
       {"mml_SmallCentralZone", 1}, {"clearAreaMedium", 1},
   };
   for (const Row& row : rows)
      EXPECT_EQ(count(row.name), row.count) << row.name;
}

// An empty encounter places the first clear area at the first drawn corner (y drawn before x) whose
// square lies inside the zone; the later ones lie inside too.
TEST_F(MetaMissionZones, EmptyLevelTakesTheFirstCandidateInside)
{
   zone("area", 100, 200, 1000, 800);
   seed(77);
   LevelGen::buildMetaMissionZones(*script, *encounter->findTrigger("area"));

   seed(77);
   Point2F expected(-1, -1);
   for (S32 draw = 0; draw < 2000; draw++)
   {
      const F32 ry = Platform::randomUnitFloat();
      const F32 rx = Platform::randomUnitFloat();
      const Point2F c(100 + rx * 1000, 200 + ry * 800);
      if (c.x + 200 <= 1100 && c.y + 200 <= 1000)
      {
         expected = c;
         break;
      }
   }
   const RectF small = bounds(*encounter->findTrigger("clearAreaSmall"));
   EXPECT_NEAR(small.point.x, expected.x, 0.01f);
   EXPECT_NEAR(small.point.y, expected.y, 0.01f);
   for (const char* name : {"clearAreaMedium", "clearAreaLarge"})
      EXPECT_TRUE(encounter->findTrigger("area")->containsTrigger(*encounter->findTrigger(name))) << name;
}

// With walls over most of the zone the small clear area settles where it covers nothing.
TEST_F(MetaMissionZones, ClearAreaKeepsOffWalls)
{
   zone("area", 0, 0, 1000, 1000);
   // Small boxes every 150 units over the lower 700; the band above is free.
   for (S32 i = 0; i < 7; i++)
      for (S32 j = 0; j < 5; j++)
         wall(F32(i) * 150 + 20, F32(j) * 150 + 20, 20, 20);
   LevelGen::buildMetaMissionZones(*script, *encounter->findTrigger("area"));
   const RectF small = bounds(*encounter->findTrigger("clearAreaSmall"));
   for (const WallBase* w : encounter->terrain->walls)
   {
      const RectF& r = w->worldRect;
      const bool inside = r.point.x >= small.point.x && r.point.y >= small.point.y &&
                          r.point.x + r.extent.x <= small.point.x + small.extent.x &&
                          r.point.y + r.extent.y <= small.point.y + small.extent.y;
      EXPECT_FALSE(inside) << r.point.x << " " << r.point.y;
   }
}

// Outside zones lying wholly inside "overallCombined" are copied as breach entries, unregistered.
TEST_F(MetaMissionZones, BackupBreachEntriesInsideTheWalkableGround)
{
   zone("area", 500, 500, 1000, 600);
   zone("overallCombined", 0, 0, 2500, 2000);
   LevelGen::buildMetaMissionZones(*script, *encounter->findTrigger("area"));
   EXPECT_EQ(count("backupBreachEntry"), 4);
   EXPECT_EQ(registered().find("backupBreachEntry"), std::string::npos);

   // Only the corner whose outside zone fits gets one.
   script->newEncounter();
   encounter = script->getEncounter();
   zone("area", 0, 0, 400, 400);
   zone("overallCombined", -300, -300, 650, 650);
   LevelGen::buildMetaMissionZones(*script, *encounter->findTrigger("area"));
   EXPECT_EQ(count("backupBreachEntry"), 1);
}

// The second and third arguments change nothing.
TEST_F(MetaMissionZones, UnreadArgumentsChangeNothing)
{
   std::vector<std::string> outlines[2];
   const char* calls[2] = {"prep.createAdvMetaMissionLocationZones(area, 0, 0);",
                           "prep.createAdvMetaMissionLocationZones(area, 17, \"whatever\");"};
   for (S32 k = 0; k < 2; k++)
   {
      script->newEncounter();
      encounter = script->getEncounter();
      zone("area", 0, 0, 900, 700);
      seed(5);
      eval(calls[k]);
      for (const GameTrigger* trigger : encounter->triggers)
         for (const Point2F& p : trigger->getWorldOutline())
            outlines[k].push_back(std::string(trigger->name) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
   }
   EXPECT_EQ(outlines[0], outlines[1]);
}

TEST_F(MetaMissionZones, RefusalsAndCallbacksThatDeleteTheZone)
{
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.createAdvMetaMissionLocationZones(nothingHere, 0, 0);");
      EXPECT_TRUE(capture.contains("createAdvMetaMissionLocationZones: couldn't find trigger with prefix nothingHere"));
      EXPECT_EQ(encounter->triggers.size(), 0u);
   }
   {
      ScriptEncounter* empty = new ScriptEncounter();
      ASSERT_TRUE(empty->registerWithSimNamed("emptyPrep"));
      VL2Test::ConsoleCapture capture;
      eval("emptyPrep.createAdvMetaMissionLocationZones(area, 0, 0);");
      EXPECT_TRUE(capture.contains("createAdvMetaMissionLocationZones: no encounter"));
      empty->deleteObject();
   }
   // The first registration deletes the zone being cut: the work stops there.
   zone("area", 0, 0, 1000, 600);
   Con::evaluateScript("function registerMMZone(%enc, %name, %group, %one) {"
                       " $mmRegistered = $mmRegistered @ %name @ \" \"; %enc.removeTriggerByPrefix(\"area\"); }");
   eval("prep.createAdvMetaMissionLocationZones(area, 0, 0);");
   EXPECT_EQ(registered(), "mml_side1 ");
   EXPECT_EQ(encounter->findTrigger("mml_side2"), nullptr);
}

// The road-edge zones of the mission elements: "<base>_<index>", reported with the base as group.
TEST_F(MetaMissionZones, IndexedZonesReportTheirBase)
{
   Vector<Point2F> points;
   points.push_back(Point2F(0, 0));
   points.push_back(Point2F(10, 0));
   points.push_back(Point2F(10, 10));
   GameTrigger* made = LevelGen::addIndexedMetaMissionZone(*script, points, "mml_roadEdge", 3);
   ASSERT_NE(made, nullptr);
   EXPECT_STREQ(made->name, "mml_roadEdge_3");
   EXPECT_EQ(points.size(), 0u);
   EXPECT_EQ(registered(), "mml_roadEdge_3/mml_roadEdge/1 ");
}
} // namespace MetaMissionZonesTest
