#include "game/ai/gridPathSearch.h"

#include "game/ai/grid.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"

#include <memory>
#include <thread>

namespace
{
/// A 200 x 200 zone (11 x 11 cells, the last row and column outside it) with cells taken by hand.
class GridPathFixture : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      zone.reset(new GameTrigger("gameZone", RectF(0, 0, 200, 200)));
      manager->setGameZoneTrigger(zone.get());
      grid = new Grid();
      grid->init(nullptr, nullptr);
   }
   void TearDown() override
   {
      grid = nullptr;
      manager->setGameZoneTrigger(nullptr);
      GameTest::TurnFixture::TearDown();
   }
   void take(S32 column, S32 row) { grid->cell(column, row)->free = false; }
   Point2F centre(S32 column, S32 row) const { return grid->cellCentre(column, row); }

   std::unique_ptr<GameTrigger> zone;
   StrongRefPtr<Grid> grid;
};

TEST_F(GridPathFixture, DistancesAndFailures)
{
   const struct
   {
      const char* name;
      Point2I from, to;
      Vector<Point2I> taken;
      bool found;
      F32 distance;
   } cases[] = {
       {"straight", Point2I(1, 1), Point2I(6, 1), {}, true, 100.0f},
       {"diagonal", Point2I(1, 1), Point2I(4, 4), {}, true, 3 * 28.28f},
       {"same cell", Point2I(3, 3), Point2I(3, 3), {}, true, 0.0f},
       // Corners are not tested: both orthogonal neighbours taken still allow the diagonal step.
       {"diagonal past corners", Point2I(2, 2), Point2I(3, 3), {Point2I(3, 2), Point2I(2, 3)}, true, 28.28f},
       // Around a wall of taken cells from (5, 0) to (5, 7), through (5, 8).
       {"detour",
        Point2I(3, 3),
        Point2I(7, 3),
        {Point2I(5, 0), Point2I(5, 1), Point2I(5, 2), Point2I(5, 3), Point2I(5, 4), Point2I(5, 5),
         Point2I(5, 6), Point2I(5, 7)},
        true,
        4 * 28.28f + 6 * 20.0f},
       {"occupied end", Point2I(1, 1), Point2I(6, 6), {Point2I(6, 6)}, false, 10000.0f},
   };
   for (const auto& c : cases)
   {
      for (S32 column = 0; column < 10; column++)
         for (S32 row = 0; row < 10; row++)
            grid->cell(column, row)->free = true;
      for (const Point2I& cell : c.taken)
         take(cell.x, cell.y);
      F32 distance = -5.0f;
      Vector<Point2F> path;
      EXPECT_EQ(
          findGridPath(centre(c.from.x, c.from.y), centre(c.to.x, c.to.y), *grid, &distance, false, 1, &path),
          c.found)
          << c.name;
      EXPECT_NEAR(distance, c.distance, 1e-3f) << c.name;
      if (c.found)
      {
         ASSERT_FALSE(path.empty()) << c.name;
         EXPECT_EQ(path.first(), centre(c.from.x, c.from.y)) << c.name;
         EXPECT_EQ(path.last(), centre(c.to.x, c.to.y)) << c.name;
      }
      else
         EXPECT_TRUE(path.empty()) << c.name;
   }
}

TEST_F(GridPathFixture, EndsOutsideTheGrid)
{
   F32 distance = -5.0f;
   // A start outside the grid fails at once and leaves the distance alone; so does an end outside
   // when not flooding.
   EXPECT_FALSE(findGridPath(Point2F(-10, 50), centre(2, 2), *grid, &distance, false, 1, nullptr));
   EXPECT_EQ(distance, -5.0f);
   EXPECT_FALSE(findGridPath(centre(2, 2), Point2F(50, 900), *grid, &distance, false, 1, nullptr));
   EXPECT_EQ(distance, -5.0f);
   // The grid's outer cells lie outside the zone and are never walked.
   EXPECT_FALSE(findGridPath(centre(2, 2), centre(10, 10), *grid, &distance, false, 1, nullptr));
   EXPECT_EQ(distance, 10000.0f);
}

TEST_F(GridPathFixture, AStartInATakenCellMovesToAFreeNeighbour)
{
   take(5, 5);
   Vector<Point2F> path;
   F32 distance = 0.0f;
   ASSERT_TRUE(findGridPath(centre(5, 5), centre(2, 4), *grid, &distance, false, 1, &path));
   // The up-left neighbour comes first.
   EXPECT_EQ(path.first(), centre(4, 4));
   EXPECT_NEAR(distance, 40.0f, 1e-4f);
   ASSERT_EQ(path.size(), 3u);
   EXPECT_EQ(path[1], centre(3, 4));
}

TEST_F(GridPathFixture, FloodsWriteDistances)
{
   // Team 1's slot is lowered where the flood is nearer and never raised.
   grid->cell(3, 1)->teamDistance[1] = 5.0f;
   F32 distance = 0.0f;
   EXPECT_FALSE(findGridPath(centre(1, 1), Point2F(-1, -1), *grid, &distance, true, 1, nullptr));
   EXPECT_EQ(distance, 10000.0f);
   EXPECT_EQ(grid->cell(1, 1)->teamDistance[1], 0.0f);
   EXPECT_EQ(grid->cell(3, 1)->teamDistance[1], 5.0f);
   EXPECT_NEAR(grid->cell(4, 1)->teamDistance[1], 60.0f, 1e-4f);
   EXPECT_NEAR(grid->cell(4, 4)->teamDistance[1], 3 * 28.28f, 1e-3f);
   EXPECT_EQ(grid->cell(4, 4)->teamDistance[2], 3000.0f);
   EXPECT_EQ(grid->cell(4, 4)->floodDistance, -1.0f);
   // A second flood from farther away changes nothing that is already nearer.
   findGridPath(centre(8, 8), Point2F(-1, -1), *grid, nullptr, true, 1, nullptr);
   EXPECT_NEAR(grid->cell(4, 1)->teamDistance[1], 60.0f, 1e-4f);
   EXPECT_EQ(grid->cell(8, 8)->teamDistance[1], 0.0f);
   // Team 0 writes the flood distance, always.
   findGridPath(centre(2, 2), Point2F(-1, -1), *grid, nullptr, true, 0, nullptr);
   EXPECT_NEAR(grid->cell(4, 2)->floodDistance, 40.0f, 1e-4f);
   // Cells a taken ring cuts off keep their values.
   for (S32 column = 6; column <= 9; column++)
      take(column, 6);
   for (S32 row = 7; row <= 9; row++)
      take(6, row);
   grid->cell(8, 8)->floodDistance = -1.0f;
   findGridPath(centre(2, 2), Point2F(-1, -1), *grid, nullptr, true, 0, nullptr);
   EXPECT_EQ(grid->cell(8, 8)->floodDistance, -1.0f);
}

TEST_F(GridPathFixture, SearchesOnAnotherThreadGiveTheSameAnswer)
{
   take(5, 3);
   take(5, 4);
   F32 here = 0.0f;
   F32 there = 0.0f;
   Vector<Point2F> herePath;
   Vector<Point2F> therePath;
   ASSERT_TRUE(findGridPath(centre(2, 4), centre(8, 4), *grid, &here, false, 1, &herePath));
   std::thread worker([&] { findGridPath(centre(2, 4), centre(8, 4), *grid, &there, false, 1, &therePath); });
   worker.join();
   EXPECT_EQ(here, there);
   EXPECT_EQ(herePath, therePath);
   // The table is clean again after each search: a repeat gives the same path.
   Vector<Point2F> again;
   findGridPath(centre(2, 4), centre(8, 4), *grid, nullptr, false, 1, &again);
   EXPECT_EQ(again, herePath);
}
} // namespace
