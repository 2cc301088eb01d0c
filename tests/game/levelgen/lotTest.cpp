// City lots: area and awkward shapes, the largest rectangle on an edge, rectangle overlap, what a save
// writes, and adjacency between the lots of a network.

#include "game/city/cityTestSupport.h"

#include <cmath>

namespace
{
using CityTest::nameOf;

class CityLots : public CityTest::CityFixture
{
};

TEST_F(CityLots, AreaAndAwkwardShapes)
{
   // About 57.74: with a leg of 100 this gives the triangle a corner of 30 degrees at (100, 0). It
   // is weird in spite of its area of about 2887, while the 45 degree corners of "rightTriangle"
   // pass.
   const F32 side = 100.0f * std::tan(30.0f * 3.14159265f / 180.0f);
   // Area is positive in either winding. An area of 90 is weird and 400 is not, and a lot without
   // vertices counts as weird.
   const struct
   {
      const char* name;
      std::initializer_list<Point2F> points;
      F32 area;
      bool weird;
   } rows[] = {
       {"empty", {}, 0.0f, true},
       {"square", {Point2F(0, 0), Point2F(0, 20), Point2F(20, 20), Point2F(20, 0)}, 400.0f, false},
       {"squareOtherWinding",
        {Point2F(0, 0), Point2F(20, 0), Point2F(20, 20), Point2F(0, 20)},
        400.0f,
        false},
       {"small", {Point2F(0, 0), Point2F(0, 9), Point2F(10, 9), Point2F(10, 0)}, 90.0f, true},
       {"sharpCorner", {Point2F(0, 0), Point2F(100, 0), Point2F(0, side)}, 50.0f * side, true},
       {"rightTriangle", {Point2F(0, 0), Point2F(100, 0), Point2F(0, 100)}, 5000.0f, false},
   };
   for (const auto& row : rows)
   {
      Lot* lot = addLot(row.name, row.points);
      EXPECT_NEAR(lot->getArea(), row.area, 0.01f) << row.name;
      EXPECT_NEAR(std::stof(SimTest::callMethod(lot, {"getArea"})), row.area, 0.01f) << row.name;
      // isWeirdShape is a stored result, so it has to be worked out before it is read; getArea
      // needs no such step.
      SimTest::callMethod(lot, {"calcIsWeirdShape"});
      EXPECT_EQ(lot->isWeirdShape, row.weird) << row.name;
   }
}

TEST_F(CityLots, LargestRectangleDependsOnTheWinding)
{
   // Only a lot that runs clockwise with y up gets a rectangle. Its edge 0 is the left side: 10
   // along the edge and 40 into the lot. The same rectangle fits on the other edges, and the first
   // one is kept.
   const struct
   {
      const char* name;
      std::initializer_list<Point2F> points;
      S32 edge;
      F32 x, y;
   } rows[] = {
       {"clockwise", {Point2F(0, 0), Point2F(0, 10), Point2F(40, 10), Point2F(40, 0)}, 0, 10.0f, 40.0f},
       {"counterClockwise", {Point2F(0, 0), Point2F(40, 0), Point2F(40, 10), Point2F(0, 10)}, -1, 0.0f, 0.0f},
       {"empty", {}, -1, 0.0f, 0.0f},
   };
   for (const auto& row : rows)
   {
      Lot* lot = addLot(row.name, row.points);
      // A leftover value, to show that the call sets -1 when it finds nothing.
      lot->maxRectEdgeId = 7;
      SimTest::callMethod(lot, {"calcMaxInternalRect"});
      EXPECT_EQ(lot->maxRectEdgeId, row.edge) << row.name;
      EXPECT_FLOAT_EQ(lot->maxRectX, row.x) << row.name;
      EXPECT_FLOAT_EQ(lot->maxRectY, row.y) << row.name;
   }
}

TEST_F(CityLots, RectangleOverlapLooksAtVertexZeroFirst)
{
   // This lot and the next are the same rectangle, -60 to 5 by 0 to 5, listed from different
   // corners. Starting at (-60, 0), outside the tested rectangle, the answer is 0; starting at (5,
   // 5), inside it, the answer is 1. Reordering a lot's vertices can therefore change the result.
   Lot* reaching = addLot("reaching", {Point2F(-60, 0), Point2F(-60, 5), Point2F(5, 5), Point2F(5, 0)});
   Lot* sameFromInside = addLot("inside", {Point2F(5, 5), Point2F(5, 0), Point2F(-60, 0), Point2F(-60, 5)});
   Lot* apart = addLot("apart", {Point2F(20, 20), Point2F(20, 30), Point2F(30, 30), Point2F(30, 20)});
   Lot* empty = addLot("empty", {});
   EXPECT_EQ(SimTest::callMethod(reaching, {"intersectsRect", "0", "0", "10", "10"}), "0");
   EXPECT_EQ(SimTest::callMethod(sameFromInside, {"intersectsRect", "0", "0", "10", "10"}), "1");
   EXPECT_FALSE(apart->intersectsRect(RectF(0, 0, 10, 10)));
   EXPECT_FALSE(empty->intersectsRect(RectF(-100, -100, 200, 200)));
}

TEST_F(CityLots, VertexCountIsClampedAtEachUse)
{
   Lot* lot = addLot("square", {Point2F(0, 0), Point2F(0, 20), Point2F(20, 20), Point2F(20, 0)});
   // nVerts is a plain field that can hold any number, so users of the vertices have to go through
   // a clamped count. These calls would read past the 16 slots if one of them used the field
   // directly.
   lot->nVerts = 1000;
   EXPECT_EQ(lot->vertCount(), 16);
   lot->init();
   lot->calcIsWeirdShape();
   lot->calcMaxInternalRect();
   // The twelve slots counted in after the square's four corners add nothing to the area.
   EXPECT_NEAR(lot->getArea(), 400.0f, 0.01f);
   // A negative count acts like a lot without vertices: no area, no overlap and no point inside.
   lot->nVerts = -4;
   EXPECT_FLOAT_EQ(lot->getArea(), 0.0f);
   EXPECT_FALSE(lot->intersectsRect(RectF(0, 0, 20, 20)));
   EXPECT_FALSE(lot->containsPoint(Point2F(10, 10)));
   lot->init();
   EXPECT_NE(lot->trigger, nullptr) << "too few vertices keep the trigger built before";
}

TEST_F(CityLots, SaveLeavesOutOnlyUnusedVerticesAndTrueWallFlags)
{
   // Vertex 1 is a real corner at (0, 0), the same value as an unused slot. It is left out of the
   // save, and vertex 2 keeps its index, so the gap shows where the corner was.
   Lot* lot = addLot("edgy", {Point2F(0, 0.5f), Point2F(0, 0), Point2F(10, 0)});
   lot->renderEdgeWallForLevelGen[1] = false;
   // Field names match in any case and values are compared as numbers: "0.0 0" and "0 -0" are zero
   // and left out, "00 1" is not. Other fields, such as "height", are written even with the value
   // "0 0".
   const struct
   {
      const char* field;
      const char* value;
      bool written;
   } rows[] = {
       {"vert", "0 0", false},
       {"vert", "0 0.5", true},
       {"VERT", "0.0 0", false},
       {"vert", "0 -0", false},
       {"vert", "00 1", true},
       {"renderEdgeWallForLevelGen", "1", false},
       {"renderEdgeWallForLevelGen", "TRUE", false},
       {"renderEdgeWallForLevelGen", "0", true},
       {"height", "0 0", true},
   };
   for (const auto& row : rows)
      EXPECT_EQ(lot->shouldWriteField(gInternTable->intern(row.field), row.value), row.written)
          << row.field << " = " << row.value;

   const std::string text = SimTest::written([&](Stream& stream) { lot->write(stream, 0); });
   EXPECT_NE(text.find("vert[0] = \"0 0.5\""), std::string::npos) << text;
   EXPECT_EQ(text.find("vert[1]"), std::string::npos) << text;
   EXPECT_NE(text.find("vert[2] = \"10 0\""), std::string::npos) << text;
   EXPECT_NE(text.find("renderEdgeWallForLevelGen[1] = \"0\""), std::string::npos) << text;
   EXPECT_EQ(text.find("renderEdgeWallForLevelGen[0]"), std::string::npos) << text;
}

TEST_F(CityLots, NearAndOverlappingLots)
{
   // Gaps to the centre lot: touching 0, gap 3, distant 20, farAway 190.
   Lot* centre = addRectLot("centre", 0, 0, 10, 10);
   addRectLot("touching", 10, 0, 10, 10);
   addRectLot("gap", 0, 13, 10, 10);
   addRectLot("distant", 0, 30, 10, 10);
   addRectLot("farAway", 200, 0, 10, 10);
   addLot("noVerts", {});

   // The lot itself comes first in its own list, and a gap of 3 still counts as adjacent while 20
   // does not.
   EXPECT_EQ(SimTest::callMethod(network, {"calculateLotAdjacencyFor", "centre"}), "centre\ttouching\tgap");
   // With a distance of 0 even the touching lot is left out: the gap has to be smaller than the
   // distance given.
   EXPECT_EQ(SimTest::callMethod(network, {"getLotsCloseToLot", "centre", "0"}), "centre");
   EXPECT_EQ(SimTest::callMethod(network, {"getLotsCloseToLot", "centre", "30"}),
             "centre\ttouching\tgap\tdistant");
   EXPECT_EQ(SimTest::callMethod(network, {"calculateLotAdjacencyFor", "nothing"}), "");
   // A lot without vertices is close to nothing, not even to itself.
   EXPECT_EQ(SimTest::callMethod(network, {"getLotsCloseToLot", "noVerts", "100"}), "");
   EXPECT_EQ(network->calculateLotAdjacencyFor(*centre).size(), 3u);
}

TEST_F(CityLots, JoinedNamesStopBeforeTheNameThatDoesNotFit)
{
   Vector<Lot*> lots;
   for (S32 i = 0; i < 30; i++)
   {
      // Counting from 100 keeps each number at three digits, so all names have the same length and
      // the sum below holds.
      lots.push_back(addRectLot(CityTest::label("lotWithAFairlyLongName_", 100 + i), 0, 0, 10, 10));
   }
   const std::string joined = joinLotNames(lots);
   EXPECT_LE(joined.size(), 511u);
   // 26 characters a name and a tab between: 18 names fit.
   EXPECT_EQ(joined.size(), 27u * 18u - 1u);
   EXPECT_EQ(joinLotNames(Vector<Lot*>()), std::string());
}

TEST_F(CityLots, AdjacencyGivesWallsNeighboursAndFrontage)
{
   // Two plots side by side above a road; a third plot boxed in by plots on every side.
   Lot* left = addRectLot("left", 0, 0, 10, 10);
   Lot* right = addRectLot("right", 10, 0, 10, 10);
   // The road covers x from -20 to 40 and y from -10 to 0, so its upper side runs along the bottom
   // of both plots.
   Lot* road = addRectLot("road", -20, -10, 60, 10, true);
   Lot* boxed = addRectLot("boxed", 110, 110, 10, 10);
   addRectLot("west", 100, 110, 10, 10);
   addRectLot("east", 120, 110, 10, 10);
   addRectLot("north", 110, 120, 10, 10);
   addRectLot("south", 110, 100, 10, 10);
   NTNode* roadNode = addNode("roadNode", 5, -5);
   roadNode->isRoad = true;
   NTNode* plotNode = addNode("plotNode", 5, 5);
   giveLot(plotNode, left);

   // This one call fills the neighbours, wall flags, land lock and node names checked below, so
   // lots and nodes must all exist before it.
   SimTest::callMethod(network, {"doGeneralLotAdjacencyCalcs"});
   // Edges run left, top, right, bottom.
   EXPECT_EQ(left->edgeNeighbour[2].get(), right);
   EXPECT_EQ(right->edgeNeighbour[0].get(), left);
   // Of two plots that share an edge just one keeps the wall flag, so the wall is not built twice.
   EXPECT_TRUE(left->renderEdgeWallForLevelGen[2]) << "the earlier plot keeps the shared wall";
   EXPECT_FALSE(right->renderEdgeWallForLevelGen[0]);
   EXPECT_EQ(left->edgeNeighbour[3].get(), road);
   // An edge on a road keeps its wall: only the second side of a plot to plot border gives it up.
   EXPECT_TRUE(left->renderEdgeWallForLevelGen[3]);
   EXPECT_EQ(left->edgeNeighbour[1].get(), nullptr);
   EXPECT_FALSE(left->isLandLocked);
   // Each of its four edges meets another plot and none a road, while the left plot has the road
   // below it.
   EXPECT_TRUE(boxed->isLandLocked);
   EXPECT_STREQ(roadNode->lotContainingMe, "road");
   // This node lies inside the left plot but is no road node and gets no name; null and the empty
   // string both count as none.
   EXPECT_TRUE(plotNode->lotContainingMe == nullptr || !*plotNode->lotContainingMe);
}
} // namespace
