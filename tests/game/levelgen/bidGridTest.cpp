// The open-ground grid of an encounter (cutting, merging, absorbing, cells) and the bid zones made
// from it, with the farthest pick.

#include "game/levelgen/bidGrid.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/match/dedavudeZozoroz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace BidGridTest
{
using LevelPrepTest::LevelFixture;

std::string rectText(const RectF& r)
{
   // Four %g numbers take at most 13 characters each, so with three spaces and the terminator 56
   // bytes would do.
   char text[96];
   std::snprintf(text, sizeof(text), "%g %g %g %g", double(r.point.x), double(r.point.y), double(r.extent.x),
                 double(r.extent.y));
   return text;
}

// Half-open on both axes: the near edges belong to the rectangle, the far ones do not. A point at
// x = 300 between "0 0 300 300" and "300 0 300 300" therefore lies in the second alone.
bool holds(const RectF& r, const Point2F& p)
{
   return p.x >= r.point.x && p.y >= r.point.y && p.x < r.point.x + r.extent.x &&
          p.y < r.point.y + r.extent.y;
}

// Keeps the order of the list, so comparing two results checks the order of the cells as well as
// their sizes.
std::vector<std::string> texts(const Vector<RectF>& rects)
{
   std::vector<std::string> out;
   for (const RectF& r : rects)
      out.push_back(rectText(r));
   return out;
}

class OpenGroundGrid : public LevelFixture
{
protected:
   // Cuts the grid afresh from the zones that stand at the moment of the call, so zones have to be
   // added before it.
   std::vector<std::string> grid(F32 size) const { return texts(encounter->generateGrid(size)); }

   // Compares the whole name, not a prefix; the comparison adds 1 or 0 to the count.
   S32 countNamed(const char* name) const
   {
      S32 count = 0;
      for (const GameTrigger* trigger : encounter->triggers)
         count += std::string(trigger->name) == name;
      return count;
   }
};

// A cut is made at c while c < length - 2 * size, so once anything is cut the last piece is longer
// than size and at most twice it. For a height of 700 and size 300 the limit is 100: c = 0 passes,
// c = 300 does not, which leaves pieces of 300 and 400.
TEST(SplitRectIntoCells, ColumnsAndRowsTakeTheRestInTheLast)
{
   struct Row
   {
      RectF rect;
      F32 size;
      std::vector<std::string> cells;
   } rows[] = {
       // c < 1000 - 600 holds for 0 and 300 only: the last column is 400 wide.
       {RectF(0, 0, 1000, 300), 300, {"0 0 300 300", "300 0 300 300", "600 0 400 300"}},
       // Up to twice the size stays one column.
       {RectF(10, 20, 500, 100), 300, {"10 20 500 100"}},
       {RectF(0, 0, 100, 700), 300, {"0 0 100 300", "0 300 100 400"}},
       // Sizes below 1 or not numbers make nothing.
       {RectF(0, 0, 100, 100), 0.5f, {}},
       {RectF(0, 0, 100, 100), std::nanf(""), {}},
   };
   for (const Row& row : rows)
   {
      // A new vector for each row keeps the cells of one row out of the comparison of the next.
      Vector<RectF> cells;
      splitRectIntoCells(row.rect, row.size, cells);
      EXPECT_EQ(texts(cells), row.cells) << rectText(row.rect) << " by " << row.size;
   }
}

TEST_F(OpenGroundGrid, AGameZoneAloneGivesThreeByThreeCells)
{
   zone("gameZone", 0, 0, 1000, 1000);
   // The cells come column by column: y runs through 0, 300 and 600 before x moves on. The last
   // column and the last row are 400 long, as 1000 - 600 is left for them.
   const std::vector<std::string> expected = {
       "0 0 300 300",     "0 300 300 300", "0 600 300 400",   "300 0 300 300",   "300 300 300 300",
       "300 600 300 400", "600 0 400 300", "600 300 400 300", "600 600 400 400",
   };
   EXPECT_EQ(grid(300), expected);
}

// The move2 zone is grown by 120 on each side before it is cut out: 450 - 120 = 330 and 550 + 120
// = 670.
TEST_F(OpenGroundGrid, SecondTeamMovementZonesCutGrownHoles)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("move2", 450, 450, 100, 100);
   const Vector<RectF> cells = encounter->generateGrid(1000);
   // The pieces left around the 340 x 340 hole from 330 to 670.
   F32 freeArea = 0.0f;
   for (const RectF& cell : cells)
   {
      freeArea += cell.extent.x * cell.extent.y;
      // Strict comparisons let a cell touch the hole's edge without counting as an overlap.
      EXPECT_FALSE(cell.point.x < 670 && cell.point.x + cell.extent.x > 330 && cell.point.y < 670 &&
                   cell.point.y + cell.extent.y > 330)
          << rectText(cell);
   }
   // The area must come to 1000000 - 115600 = 884400. Ground lost around the hole would make the
   // sum smaller, and pieces lying over each other would make it larger.
   EXPECT_FLOAT_EQ(freeArea, 1000.0f * 1000.0f - 340.0f * 340.0f);
}

// A size of 2000 is larger than the game zone, so no piece is split further and the list shows
// just the cutting and the rooms put back.
TEST_F(OpenGroundGrid, RoomsComeBackAsCellsUnlessNearMovementZones)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("move2", 0, 0, 50, 50);
   zone("roomNear", 100, 100, 100, 100); // within 120 of the move2 zone
   zone("roomFar", 700, 700, 200, 200);
   const std::vector<std::string> cells = grid(2000);
   ASSERT_FALSE(cells.empty());
   EXPECT_EQ(cells.back(), "700 700 200 200");
   // The near room stays free ground: its middle lies in some cell other than its own.
   const Vector<RectF> rects = encounter->generateGrid(2000);
   // The point (190, 190) is inside the near room, which spans 100 to 200, but outside the move2
   // hole, which ends at 50 + 120 = 170. It can therefore only be covered if the near room was not
   // cut out.
   bool covered = false;
   // The last cell is the far room's own, so both loops stop before it. Writing i + 1 < size()
   // also avoids the unsigned wrap of size() - 1 on an empty list.
   for (U32 i = 0; i + 1 < rects.size(); i++)
      covered = covered || holds(rects[i], Point2F(190, 190));
   EXPECT_TRUE(covered);
   for (U32 i = 0; i + 1 < rects.size(); i++)
      EXPECT_FALSE(holds(rects[i], Point2F(800, 800))) << "the far room is cut out";
}

// Every row uses size 1000, so nothing is split and the result shows merging and absorbing alone.
// In the first row the strips 0 to 150 and 170 to 320 are 20 apart; the joined rectangle runs from
// 0 to 320 and so covers the room between them too.
TEST_F(OpenGroundGrid, TallNeighboursMergeAndThinStripsAreAbsorbed)
{
   struct Row
   {
      const char* what;
      RectF gameZone;
      RectF solid;
      std::vector<std::string> cells;
   } rows[] = {
       // Strips 150 high above and below a solid room 20 high: x, width and gap within 40.
       {"two strips 150 high join", RectF(0, 0, 400, 320), RectF(-10, 150, 420, 20), {"0 0 400 320"}},
       // The room leaves a 300 x 300 block and a strip 20 high under it and beyond it.
       {"a strip 20 high grows the rectangle above it",
        RectF(0, 0, 400, 320),
        RectF(300, -10, 110, 310),
        {"0 0 300 320"}},
       // With nothing right above it, the strip on top grows the rectangle below it upwards.
       {"a strip 20 high on top grows the rectangle below it",
        RectF(0, 0, 400, 320),
        RectF(300, 20, 110, 320),
        {"0 0 300 320"}},
       {"a strip 20 wide is dropped", RectF(0, 0, 400, 400), RectF(20, -10, 400, 420), {}},
       // Strips 250 high are too tall to join.
       {"tall strips stay apart",
        RectF(0, 0, 400, 520),
        RectF(-10, 250, 420, 20),
        {"0 0 400 250", "0 270 400 250"}},
   };
   for (const Row& row : rows)
   {
      // The zones of the row before have to go, or their solid room would still be cut out of this
      // row's ground.
      encounter->clear();
      zone("gameZone", row.gameZone.point.x, row.gameZone.point.y, row.gameZone.extent.x,
           row.gameZone.extent.y);
      zone("solidRoom", row.solid.point.x, row.solid.point.y, row.solid.extent.x, row.solid.extent.y);
      EXPECT_EQ(grid(1000), row.cells) << row.what;
   }
}

// The order of the rows matters: the first needs an encounter without a game zone, and the zone
// made for the second stays for the rest. Size 1 is itself allowed, but a 1000 x 1000 zone would
// give nearly a million cells, far above 65536.
TEST_F(OpenGroundGrid, BadSizesAndMissingGameZoneGiveNoCells)
{
   zone("move2", 0, 0, 10, 10);
   struct Row
   {
      bool withGameZone;
      F32 size;
      const char* line;
   } rows[] = {
       {false, 300, "generateGrid: no gamezone found"},
       {true, 0.0f, "generateGrid: cell size 0 is below 1 or not a number"},
       {true, -5.0f, "generateGrid: cell size -5 is below 1 or not a number"},
       {true, std::numeric_limits<F32>::infinity(), "is below 1 or not a number"},
       {true, 1.0f, "generateGrid: more than 65536 cells"},
   };
   for (const Row& row : rows)
   {
      if (row.withGameZone && !encounter->findGameZone())
         zone("gameZone", 0, 0, 1000, 1000);
      // Made anew for each row, so that a line printed for an earlier row cannot satisfy this one.
      VL2Test::ConsoleCapture capture;
      EXPECT_TRUE(encounter->generateGrid(row.size).empty()) << row.line;
      EXPECT_TRUE(capture.contains(row.line)) << row.line;
   }
}

TEST_F(OpenGroundGrid, BidZonesCoverEveryCellWiderThanTwo)
{
   zone("gameZone", 0, 0, 1000, 1000);
   LevelGen::generateBidGrid(*encounter, 300);
   EXPECT_EQ(countNamed("bidzone_"), 9);
   for (const GameTrigger* trigger : encounter->triggers)
      if (std::string(trigger->name) == "bidzone_")
      {
         EXPECT_TRUE(trigger->isBidZone);
         EXPECT_FALSE(trigger->isBidActivated);
      }
   // A second call adds a second grid.
   LevelGen::generateBidGrid(*encounter, 300);
   // 9 + 9: the first zones are neither removed nor cut out of the ground of the second call.
   EXPECT_EQ(countNamed("bidzone_"), 18);
}

// The limit is exclusive: a width of exactly 2 gets no zone, 2.5 does. Both rooms come back as
// cells, so just one cell of the list goes without a bid zone.
TEST_F(OpenGroundGrid, CellsTwoWideGetNoBidZone)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("roomThin", 100, 100, 2, 50);
   zone("roomWider", 500, 500, 2.5f, 50);
   const Vector<RectF> cells = encounter->generateGrid(2000);
   LevelGen::generateBidGrid(*encounter, 2000);
   EXPECT_EQ(countNamed("bidzone_"), S32(cells.size()) - 1);
   std::vector<std::string> made;
   for (const GameTrigger* trigger : encounter->triggers)
      if (std::string(trigger->name) == "bidzone_")
         made.push_back(rectText(trigger->rect));
   // Room cells stand at the end of the grid and zones are made in grid order, so the wider room's
   // zone is the last one.
   EXPECT_EQ(made.back(), "500 500 2.5 50");
   EXPECT_EQ(std::count(made.begin(), made.end(), "100 100 2 50"), 0);
}

TEST_F(OpenGroundGrid, TheScriptFormsComplainWithoutAnEncounter)
{
   // The plain functions work on the manager's current encounter, so it is taken away here; the
   // method form needs a script object that never got an encounter of its own.
   manager->setEncounter(nullptr);
   ScriptEncounter* empty = new ScriptEncounter();
   ASSERT_TRUE(empty->registerWithSimNamed("emptyEnc"));
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"emptyEnc.generateBidGrid(300);", "ScriptEncounter generateBidGrid: no mEnc"},
       {"generateBidGrid(300);", "generateBidGrid: no current encounter"},
       {"bidOnFarthestArea();", "bidOnFarthestArea: no current encounter"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      eval(row.call);
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
   empty->deleteObject();
   zone("gameZone", 0, 0, 600, 600);
   // Size 0 makes no cells, so the saved encounter must stay the same byte for byte.
   const std::string before = savedBytes();
   eval("prep.generateBidGrid(0);");
   EXPECT_EQ(savedBytes(), before);
}

// Each bid zone is rated by the distance to its nearest move2 zone, and the highest rating wins.
// In the fourth row the first zone rates 500 (from -500) and the second 100 (from 1100), so the
// first is chosen; rating by the farthest move2 zone would give 1100 against 1500 and choose the
// second.
TEST_F(OpenGroundGrid, TheFarthestBidZoneIsChosen)
{
   struct Row
   {
      const char* what;
      std::vector<RectF> bids;
      std::vector<RectF> moves;
      // Index into bids, or -1 when no zone may be chosen and the call returns null.
      S32 chosen;
   } rows[] = {
       {"no move2 zone: the first", {RectF(0, 0, 10, 10), RectF(500, 0, 10, 10)}, {}, 0},
       {"farthest from the nearest move2",
        {RectF(0, 0, 10, 10), RectF(500, 0, 10, 10)},
        {RectF(0, 0, 10, 10)},
        1},
       {"equal distances: the earlier",
        {RectF(-100, 0, 10, 10), RectF(100, 0, 10, 10)},
        {RectF(0, 0, 10, 10)},
        0},
       {"nearest of several move2 zones counts",
        {RectF(0, 0, 10, 10), RectF(1000, 0, 10, 10)},
        {RectF(1100, 0, 10, 10), RectF(-500, 0, 10, 10)},
        0},
       {"a zone at distance 0 is never chosen", {RectF(0, 0, 10, 10)}, {RectF(0, 0, 10, 10)}, -1},
   };
   for (const Row& row : rows)
   {
      encounter->clear();
      std::vector<GameTrigger*> bids;
      for (const RectF& r : row.bids)
         bids.push_back(zone("bidzone_", r.point.x, r.point.y, r.extent.x, r.extent.y));
      for (const RectF& r : row.moves)
         zone("move2", r.point.x, r.point.y, r.extent.x, r.extent.y);
      // An earlier choice is cleared first.
      bids.back()->isBidActivated = true;
      GameTrigger* chosen = LevelGen::bidOnFarthestArea(*encounter);
      // Checks every zone, so a second active zone or a flag left from before the call fails the
      // row, also in the last one, where nothing is chosen.
      for (size_t i = 0; i < bids.size(); i++)
         EXPECT_EQ(bids[i]->isBidActivated, S32(i) == row.chosen) << row.what << " zone " << i;
      EXPECT_EQ(chosen, row.chosen < 0 ? nullptr : bids[size_t(row.chosen)]) << row.what;
   }
}
} // namespace BidGridTest
