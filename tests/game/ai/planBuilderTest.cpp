#include "game/ai/planBuilder.h"

#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace
{
/// A 2000 x 2000 open zone; the windows are centred on cell (40, 40), so window and grid
/// coordinates agree. The unit walks 3 units per tick: 20 units take 213.3 ms.
class PlanSearchFixture : public GameTest::WalkerFixture
{
protected:
   PlanSearchFixture() : GameTest::WalkerFixture("planSearchWalker") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      unit = addUnit(1, 2, Point2F(810, 810));
      manager->activeTeam = 1;
   }
   void TearDown() override
   {
      run.reset();
      planner.reset();
      grid = nullptr;
      manager->setEncounter(nullptr);
      GameTest::WalkerFixture::TearDown();
   }

   /// Builds the grid (after any walls) and a run of that many windows.
   void makeRun(S32 windows)
   {
      grid = new Grid();
      grid->init(nullptr, nullptr);
      planner.reset(new Charon());
      planner->grid = grid;
      run.reset(new BackupPlanRun(grid, unit->id, state));
      for (S32 i = 0; i < windows; i++)
         run->windows.push_back(new RatingWindow(*grid, 40, 40));
   }
   /// The cell in every window, or in one.
   template<class Edit> void editCell(S32 column, S32 row, Edit edit, S32 window = -1)
   {
      for (S32 i = 0; i < S32(run->windows.size()); i++)
         if (window < 0 || window == i)
            edit(run->windows[i]->cell(column, row));
   }
   void setNegative(S32 column, S32 row, F32 engageTime = 10000.0f, S32 window = -1)
   {
      editCell(
          column, row,
          [&](GridCell& c)
          {
             c.ratingNegative = true;
             c.engageTime = engageTime;
          },
          window);
   }

   struct Result
   {
      bool found = false;
      Point2I end = Point2I(-1, -1);
      F32 g = -1.0f;
      Vector<Point2I> path;
   };
   Result search(S32 mode, const Point2I& start, const Point2I& target, F32 timeLimit = 20000.0f,
                 S32 extraSteps = -1)
   {
      PlanBuilder builder(planner.get(), run.get(), unit, mode, extraSteps);
      builder.startCell = start;
      builder.targetCell = target;
      builder.timeLimit = timeLimit;
      builder.distanceLimit = timeLimit * unit->getSpeedPerMs(false, false);
      Result result;
      if (PlanBuilderNode* end = builder.search())
      {
         result.found = true;
         result.end = Point2I(end->column, end->row);
         result.g = end->g;
         Vector<const PlanBuilderNode*> nodes;
         PlanBuilder::pathTo(end, nodes);
         for (const PlanBuilderNode* node : nodes)
            result.path.push_back(Point2I(node->column, node->row));
      }
      return result;
   }
   void useAIClass(const char* className)
   {
      UnitAIType* type = new UnitAIType();
      type->unitAIClass = gInternTable->intern(className);
      ASSERT_TRUE(type->registerWithSim());
      Sim::rootGroup()->addObject(type);
      unit->unitAI.type = type;
   }

   GamePlayer* unit = nullptr;
   StrongRefPtr<Grid> grid;
   std::unique_ptr<Charon> planner;
   std::unique_ptr<BackupPlanRun> run;
};

TEST_F(PlanSearchFixture, TargetSearchCostsAndLimits)
{
   makeRun(2);
   // Cells outside the mission area: a column from (45, 30) to (45, 50).
   for (S32 row = 30; row <= 50; row++)
      editCell(45, row, [](GridCell& c) { c.outsideMissionArea = true; });
   const struct
   {
      const char* name;
      S32 mode;
      Point2I start, target;
      F32 timeLimit;
      bool mayLeaveLot;
      S32 activeTeam;
      bool found;
      F32 g;
   } cases[] = {
       {"straight", 0, Point2I(40, 40), Point2I(43, 40), 20000.0f, false, 1, true, 60.0f},
       {"diagonal", 1, Point2I(40, 40), Point2I(42, 42), 20000.0f, false, 1, true, 2 * 28.28f},
       {"knight's move", 0, Point2I(40, 40), Point2I(42, 41), 20000.0f, false, 1, true, 28.28f + 20.0f},
       // 60 units take 640 ms; the time limit also sets the distance limit.
       {"within the limit", 0, Point2I(40, 40), Point2I(43, 40), 700.0f, false, 1, true, 60.0f},
       {"beyond the limit", 0, Point2I(40, 40), Point2I(43, 40), 600.0f, false, 1, false, 0.0f},
       // Around the column outside the mission area (rows 29 and 51 are the way round).
       {"kept inside the area", 0, Point2I(44, 40), Point2I(46, 40), 20000.0f, false, 1, true,
        22 * 20.0f - 2 * 20.0f + 2 * 28.28f},
       {"may leave the area", 0, Point2I(44, 40), Point2I(46, 40), 20000.0f, true, 1, true, 40.0f},
       {"active team may leave", 0, Point2I(44, 40), Point2I(46, 40), 20000.0f, false, 2, true, 40.0f},
       {"start off the window", 0, Point2I(-1, 40), Point2I(3, 40), 20000.0f, false, 1, false, 0.0f},
   };
   for (const auto& c : cases)
   {
      unit->mayLeaveLot = c.mayLeaveLot;
      manager->activeTeam = c.activeTeam;
      Result result = search(c.mode, c.start, c.target, c.timeLimit);
      EXPECT_EQ(result.found, c.found) << c.name;
      if (!c.found || !result.found)
         continue;
      EXPECT_NEAR(result.g, c.g, 0.01f) << c.name;
      EXPECT_EQ(result.end, c.target) << c.name;
      ASSERT_FALSE(result.path.empty());
      EXPECT_EQ(result.path.first(), c.start) << c.name;
   }
}

TEST_F(PlanSearchFixture, LastStepIntoTheTarget)
{
   const struct
   {
      const char* name;
      S32 mode;
      Point2I negative;
      Point2I target;
      F32 g;
   } cases[] = {
       // A side cell of the diagonal step into the target rated negative: round by the other side.
       {"upper side negative", 0, Point2I(41, 40), Point2I(41, 41), 40.0f},
       {"lower side negative", 1, Point2I(40, 41), Point2I(41, 41), 40.0f},
       // The same diagonal step to a cell that is not the target is allowed.
       {"passing on", 0, Point2I(41, 40), Point2I(42, 42), 2 * 28.28f},
       // The last step may not start in a negative cell: the start itself here.
       {"start negative", 0, Point2I(40, 40), Point2I(41, 40), -1.0f},
   };
   for (const auto& c : cases)
   {
      makeRun(1);
      setNegative(c.negative.x, c.negative.y);
      Result result = search(c.mode, Point2I(40, 40), c.target);
      if (c.g < 0.0f)
      {
         // Any route into the target comes from a safe cell: at least a step longer than straight.
         ASSERT_TRUE(result.found) << c.name;
         EXPECT_GT(result.g, 20.0f) << c.name;
         continue;
      }
      ASSERT_TRUE(result.found) << c.name;
      EXPECT_NEAR(result.g, c.g, 0.01f) << c.name;
   }
}

TEST_F(PlanSearchFixture, ExposureStop)
{
   // A band of negative cells across column 42; the target lies beyond it.
   const struct
   {
      const char* name;
      S32 mode;
      F32 engageTime;
      bool exchange;
      bool found;
   } cases[] = {
       // One negative cell takes 213 ms to cross: more than 0.98 x 100.
       {"short engage time stops", 0, 100.0f, false, false},
       {"reset engage time never stops", 0, 10000.0f, false, true},
       {"exposed mode ignores the stop", 1, 100.0f, false, true},
       // 213 ms is 0.96 of 222: the walk goes on.
       {"just under the stop", 0, 222.0f, false, true},
   };
   for (const auto& c : cases)
   {
      makeRun(1);
      for (S32 row = 0; row < RatingWindow::kSize; row++)
         setNegative(42, row, c.engageTime);
      Result result = search(c.mode, Point2I(40, 40), Point2I(44, 40));
      EXPECT_EQ(result.found, c.found) << c.name;
   }

   // Exposure carries over into the cells of an exchange of fire beyond the band: 2 x 213 ms passes
   // 0.98 x 300 there. One cell without an exchange lets the walk through: (43, 40), behind the cell
   // of the band that the search reaches by a straight step (a diagonal step in costs 301 ms).
   makeRun(1);
   for (S32 row = 0; row < RatingWindow::kSize; row++)
   {
      setNegative(42, row, 300.0f);
      editCell(43, row, [](GridCell& cell) { cell.exchangeFound = true; });
   }
   EXPECT_FALSE(search(0, Point2I(40, 40), Point2I(45, 40)).found);
   editCell(43, 40, [](GridCell& cell) { cell.exchangeFound = false; });
   Result through = search(0, Point2I(40, 40), Point2I(45, 40));
   ASSERT_TRUE(through.found);
   EXPECT_TRUE(through.path.contains(Point2I(43, 40)));
}

TEST_F(PlanSearchFixture, SafeCellModes)
{
   // The start is rated negative in every window; its straight neighbours come off the open list
   // up, left, right, down, except that expanding a cell re-enters its open neighbours behind the
   // others of equal cost: after (40, 39) the order is (40, 41), (39, 40), (41, 40).
   const struct
   {
      const char* name;
      S32 mode;
      S32 extraSteps;
      S32 windows;
      F32 stepTime;
      /// The cell above the start is negative in this window only (-1: nowhere).
      S32 upperNegativeIn;
      Point2I expected;
   } cases[] = {
       {"first safe cell", 2, -1, 1, 512.0f, -1, Point2I(40, 39)},
       {"three goals, third reported", 3, 2, 1, 512.0f, -1, Point2I(39, 40)},
       {"mode 4 as 3", 4, 1, 1, 512.0f, -1, Point2I(40, 41)},
       {"negative in the last window", 2, -1, 3, 512.0f, 2, Point2I(40, 41)},
       // Reached within the first step, a cell negative in that step is no goal...
       {"negative now", 2, -1, 3, 512.0f, 0, Point2I(40, 41)},
       // ...but with 100 ms steps the unit reaches it in step 2, past the negative rating.
       {"negative earlier", 2, -1, 3, 100.0f, 0, Point2I(40, 39)},
   };
   for (const auto& c : cases)
   {
      makeRun(c.windows);
      planner->lookAheadStepTime = c.stepTime;
      setNegative(40, 40);
      if (c.upperNegativeIn >= 0)
         setNegative(40, 39, 10000.0f, c.upperNegativeIn);
      Result result = search(c.mode, Point2I(40, 40), Point2I(-1, -1), 100000.0f, c.extraSteps);
      ASSERT_TRUE(result.found) << c.name;
      EXPECT_EQ(result.end, c.expected) << c.name;
   }
}

TEST_F(PlanSearchFixture, ObjectiveClassesKeepTheirSide)
{
   // A room (location type 2) over cells 30..49, and the mission area over the same cells.
   StrongRefPtr<Encounter> encounter(new Encounter());
   manager->setEncounter(encounter);
   GameTrigger* room = new GameTrigger("room", RectF(600, 600, 400, 400));
   room->hasLocationType = true;
   room->locationType = 2;
   room->locationValue = 1;
   encounter->pushTrigger(room);
   std::unique_ptr<GameTrigger> lot(new GameTrigger("missionLot", RectF(600, 600, 400, 400)));

   const struct
   {
      const char* name;
      const char* aiClass;
      Point2I start, target;
      bool found;
   } cases[] = {
       // Stepping out of the room ends a branch, though the first cell outside can be the target.
       {"inside: to the first cell out", "AI_StayInside", Point2I(45, 40), Point2I(50, 40), true},
       {"inside: beyond it", "AI_StayInside", Point2I(45, 40), Point2I(52, 40), false},
       {"inside: within", "AI_StayInside", Point2I(45, 40), Point2I(31, 31), true},
       {"outside: to the first cell in", "AI_StayOutside", Point2I(55, 40), Point2I(49, 40), true},
       {"outside: beyond it", "AI_StayOutside", Point2I(55, 40), Point2I(47, 40), false},
       {"outside: going round", "AI_StayOutside", Point2I(55, 40), Point2I(40, 55), true},
       {"breach: to the lot's edge", "AI_PrepareToBreach", Point2I(55, 40), Point2I(49, 40), true},
       {"breach: into the lot", "AI_PrepareToBreach", Point2I(55, 40), Point2I(47, 40), false},
       {"attack: anywhere", "AI_Attack", Point2I(55, 40), Point2I(47, 40), true},
   };
   for (const auto& c : cases)
   {
      makeRun(1);
      planner->missionLot = lot.get();
      useAIClass(c.aiClass);
      Result result = search(1, c.start, c.target, 100000.0f);
      EXPECT_EQ(result.found, c.found) << c.name;
   }
   manager->setEncounter(nullptr);
}

TEST_F(PlanSearchFixture, StraightStepsPastWalledCorners)
{
   // A short wall across the middle of the top edge of cell (40, 40), clear of the corners, and
   // one the same size in open ground over cell (60, 40)'s top edge.
   state->terrain->walls.push_back(GameTest::makeBoxWall(809, 799, 2, 2));
   const struct
   {
      const char* name;
      Point2I start;
      bool blockCorners;
      F32 g;
   } cases[] = {
       {"walled edge, corners blocked", Point2I(40, 40), true, -1.0f},
       {"walled edge, corners open", Point2I(40, 40), false, 20.0f},
       {"no wall, corners blocked", Point2I(60, 40), true, 20.0f},
       {"no wall, corners open", Point2I(60, 40), false, 20.0f},
   };
   for (const auto& c : cases)
   {
      makeRun(1);
      if (c.blockCorners)
      {
         const S32 x = c.start.x;
         const S32 y = c.start.y;
         editCell(x - 1, y - 1, [](GridCell& cell) { cell.diagonalDownRight = false; });
         editCell(x + 1, y - 1, [](GridCell& cell) { cell.diagonalDownLeft = false; });
      }
      Result result = search(0, c.start, Point2I(c.start.x, c.start.y - 1));
      ASSERT_TRUE(result.found) << c.name;
      if (c.g < 0.0f)
         EXPECT_GT(result.g, 20.0f) << c.name;
      else
         EXPECT_NEAR(result.g, c.g, 0.01f) << c.name;
   }
}

TEST_F(PlanSearchFixture, StraightStepsInEachDirectionNeedBothCornersBlocked)
{
   // Each direction's start cell has a short wall just inside the middle of the edge it steps over.
   // The step is refused only with both of that edge's corners blocked: the diagonal moves that
   // pass its two ends.
   struct Corner
   {
      Point2I offset;
      bool downRight;
   };
   const struct
   {
      const char* name;
      Point2I start, step;
      Corner first, second;
   } directions[] = {
       {"up", Point2I(40, 40), Point2I(0, -1), {Point2I(-1, -1), true}, {Point2I(1, -1), false}},
       {"down", Point2I(20, 20), Point2I(0, 1), {Point2I(0, 0), false}, {Point2I(0, 0), true}},
       {"left", Point2I(60, 20), Point2I(-1, 0), {Point2I(-1, -1), true}, {Point2I(0, 0), false}},
       {"right", Point2I(20, 60), Point2I(1, 0), {Point2I(1, -1), false}, {Point2I(0, 0), true}},
   };
   for (const auto& d : directions)
   {
      // Two units inside the start cell, clear of the cell it steps into.
      const F32 midX = 20.0f * F32(d.start.x) + 10.0f + 8.0f * F32(d.step.x);
      const F32 midY = 20.0f * F32(d.start.y) + 10.0f + 8.0f * F32(d.step.y);
      state->terrain->walls.push_back(GameTest::makeBoxWall(midX - 1.0f, midY - 1.0f, 2, 2));
   }
   const struct
   {
      const char* name;
      bool first, second;
   } blocks[] = {
       {"both corners", true, true}, {"first corner only", true, false}, {"second corner only", false, true}};
   for (const auto& d : directions)
      for (const auto& b : blocks)
      {
         makeRun(1);
         // No structured binding here: clang does not let a lambda capture one.
         for (const auto& pick : {std::make_pair(d.first, b.first), std::make_pair(d.second, b.second)})
            if (pick.second)
            {
               const auto& corner = pick.first;
               editCell(d.start.x + corner.offset.x, d.start.y + corner.offset.y,
                        [&](GridCell& cell)
                        { (corner.downRight ? cell.diagonalDownRight : cell.diagonalDownLeft) = false; });
            }
         const Result result = search(0, d.start, d.start + d.step);
         ASSERT_TRUE(result.found) << d.name << ", " << b.name;
         if (b.first && b.second)
            EXPECT_GT(result.g, 20.0f) << d.name << ", " << b.name;
         else
            EXPECT_NEAR(result.g, 20.0f, 0.01f) << d.name << ", " << b.name;
      }
}

TEST_F(PlanSearchFixture, DiagonalStepsNeedTheirCorner)
{
   const struct
   {
      const char* name;
      Point2I target;
      /// The window cell and which of its diagonal moves is taken away.
      Point2I cell;
      bool downRight;
   } cases[] = {
       {"up-left", Point2I(39, 39), Point2I(39, 39), true},
       {"up-right", Point2I(41, 39), Point2I(41, 39), false},
       {"down-left", Point2I(39, 41), Point2I(40, 40), false},
       {"down-right", Point2I(41, 41), Point2I(40, 40), true},
   };
   for (const auto& c : cases)
   {
      makeRun(1);
      EXPECT_NEAR(search(0, Point2I(40, 40), c.target).g, 28.28f, 0.01f) << c.name;
      editCell(c.cell.x, c.cell.y,
               [&](GridCell& cell)
               { (c.downRight ? cell.diagonalDownRight : cell.diagonalDownLeft) = false; });
      EXPECT_NEAR(search(0, Point2I(40, 40), c.target).g, 40.0f, 0.01f) << c.name;
   }
}

TEST_F(PlanSearchFixture, FloodWritesTheLastWindow)
{
   makeRun(2);
   VL2Test::ConsoleCapture console;
   // 25 units: the flood pops every cell within 25 and then the first cell beyond.
   Result result = search(5, Point2I(40, 40), Point2I(-1, -1), 25.0f / unit->getSpeedPerMs(false, false));
   EXPECT_FALSE(result.found);
   const RatingWindow& last = *run->windows.last();
   EXPECT_EQ(last.cell(40, 40).floodDistance, 0.0f);
   EXPECT_EQ(last.cell(40, 39).floodDistance, 20.0f);
   EXPECT_EQ(last.cell(41, 40).floodDistance, 20.0f);
   EXPECT_EQ(last.cell(38, 40).floodDistance, -1.0f);
   EXPECT_EQ(run->windows.first()->cell(40, 39).floodDistance, -1.0f);
   S32 alerts = 0;
   for (const std::string& line : console.lines())
      alerts += line.find("ALERT ALERT - best not to use this path finding for Dist Grids because it only "
                          "works within the grid subset") != std::string::npos;
   // The start, four straight neighbours and the first diagonal one.
   EXPECT_EQ(alerts, 6);
}

TEST_F(PlanSearchFixture, OpenNodesAndMissingWindows)
{
   makeRun(1);
   PlanBuilder builder(planner.get(), run.get(), unit, 1, -1);
   builder.startCell = Point2I(40, 40);
   builder.targetCell = Point2I(60, 40);
   builder.timeLimit = 100000.0f;
   builder.distanceLimit = 100000.0f;
   builder.openList.push_back(new PlanBuilderNode());
   builder.openList.first()->column = 40;
   builder.openList.first()->row = 40;
   builder.openList.first()->state = PlanBuilderNode::Open;
   // The lone node is not in the table: no open node for its cell.
   EXPECT_EQ(builder.takeOpenNode(40, 40, false), nullptr);
   delete builder.openList.first();
   builder.openList.clear();

   PlanBuilder running(planner.get(), run.get(), unit, 1, -1);
   running.startCell = Point2I(40, 40);
   running.targetCell = Point2I(60, 40);
   running.timeLimit = 100000.0f;
   running.distanceLimit = 100000.0f;
   ASSERT_NE(running.search(), nullptr);
   // Nodes left open keep their order when one of them is taken out.
   Vector<PlanBuilderNode*> before = running.openList;
   ASSERT_GE(before.size(), 3u);
   PlanBuilderNode* middle = before[1];
   EXPECT_EQ(running.takeOpenNode(middle->column, middle->row, false), middle);
   EXPECT_EQ(running.openList.size(), before.size());
   EXPECT_EQ(running.takeOpenNode(middle->column, middle->row, true), middle);
   ASSERT_EQ(running.openList.size(), before.size() - 1);
   EXPECT_EQ(running.openList[0], before[0]);
   EXPECT_EQ(running.openList[1], before[2]);
   running.closedList.push_back(middle);
   middle->state = PlanBuilderNode::Closed;
   EXPECT_EQ(running.takeOpenNode(middle->column, middle->row, true), nullptr) << "closed";
   EXPECT_EQ(running.takeOpenNode(90, 40, true), nullptr) << "off the window";
   EXPECT_EQ(running.takeOpenNode(70, 70, true), nullptr) << "never reached";

   // A run without windows gives nothing to search.
   run->clearWindows();
   EXPECT_EQ(search(1, Point2I(40, 40), Point2I(41, 40)).found, false);
}

TEST_F(PlanSearchFixture, WindowsCopyTheGridAroundTheirCell)
{
   makeRun(0);
   grid->cell(3, 4)->rating = 2.5f;
   grid->cell(3, 4)->sightUnitIds.push_back(9);
   grid->cell(3, 4)->throwWeaponTypes.push_back(2);
   grid->cell(3, 4)->wallOutlines.push_back(PolygonSet());
   // Centred on (10, 10): window cell (0, 0) is grid cell (-30, -30).
   RatingWindow window(*grid, 10, 10);
   EXPECT_EQ(window.origin, Point2I(-30, -30));
   const GridCell& copied = window.cell(33, 34);
   EXPECT_TRUE(copied.free);
   EXPECT_EQ(copied.rating, 2.5f);
   EXPECT_EQ(copied.column, 3);
   // The memos and outlines are read from the grid's own cells: the window leaves them out.
   EXPECT_TRUE(copied.sightUnitIds.empty());
   EXPECT_TRUE(copied.throwWeaponTypes.empty());
   EXPECT_TRUE(copied.wallOutlines.empty());
   EXPECT_EQ(grid->cell(3, 4)->sightUnitIds.size(), 1u);
   const GridCell& off = window.cell(5, 6);
   EXPECT_FALSE(off.free);
   EXPECT_EQ(off.centre, grid->cellCentre(-25, -24));
   EXPECT_TRUE(window.positiveCells.empty());
}
} // namespace

namespace
{
/// Plans built along row 40 of the window, from the unit's cell (40, 40).
class PlanShapeFixture : public PlanSearchFixture
{
protected:
   void SetUp() override
   {
      PlanSearchFixture::SetUp();
      makeRun(1);
   }
   void setBalance(S32 fromColumn, S32 toColumn, S32 balance)
   {
      for (S32 column = fromColumn; column <= toColumn; column++)
         planner->windowCellBalance[column * RatingWindow::kSize + 40] = balance;
   }
   void setDucked(S32 column, bool ducked)
   {
      planner->windowBestDucked[column * RatingWindow::kSize + 40] = ducked ? 1.0f : 0.0f;
   }
   void setBest(S32 column, const Point2F& point, F32 rating)
   {
      planner->windowBestPoint[column * RatingWindow::kSize + 40] = point;
      planner->windowBestRating[column * RatingWindow::kSize + 40] = rating;
   }
   Plan* build(S32 targetColumn)
   {
      return run->buildPlanToCell(planner.get(), Point2I(40, 40), Point2I(targetColumn, 40), 20000.0f, unit,
                                  0, -1);
   }
   /// Each edge's stacks as "edge@place:type,type", edges without stacks left out.
   static std::string describe(const Plan& plan)
   {
      std::string text;
      for (U32 i = 0; i < plan.edges.size(); i++)
         for (const OrderStack* stack : plan.edges[i]->stacks)
         {
            char head[32];
            std::snprintf(head, sizeof(head), "%s%u@%g:", text.empty() ? "" : " ", i,
                          F64(plan.edges[i]->placeOf(stack)));
            text += head;
            for (U32 k = 0; k < stack->orders.size(); k++)
            {
               if (k)
                  text += ',';
               text += std::to_string(stack->orders[k]->type);
            }
         }
      return text;
   }
};

TEST_F(PlanShapeFixture, StanceAndEndOrdersByWeapon)
{
   // Type numbers: Stand 6, Duck 5, indirect fire 39.
   const struct
   {
      const char* name;
      S32 weapon;
      S32 target;
      F32 bestRating;
      bool wall;
      Vector<S32> duckedColumns;
      const char* expected;
   } cases[] = {
       {"grenade, low rating", GPWT_Grenade, 42, 500.0f, false, {}, "0@0:6 4@0:6,5"},
       {"grenade fires above 800", GPWT_Grenade, 42, 900.0f, false, {}, "0@0:6 4@0:6,39,5"},
       {"two duck flips", GPWT_Grenade, 45, 0.0f, false, {41, 42}, "0@0:6 2@0:5 6@0:6 10@0:6,5"},
       {"ducked from the start", GPWT_Grenade, 42, 0.0f, false, {40, 41, 42}, "0@0:5 4@0:6,5"},
       {"minigun with a clear line", GPWT_Minigun, 42, 0.0f, false, {}, "0@0:6 4@0:5"},
       {"minigun behind a wall", GPWT_Minigun, 42, 0.0f, true, {}, "0@0:6 4@0:6"},
       {"flamethrower fires, no duck", GPWT_FlameThrower, 42, 900.0f, false, {}, "0@0:6 4@0:5,39"},
       // A mine without friend-or-foe identification and reach 100: dropped when walking 120.
       {"mine, short walk", GPWT_Mine, 44, 0.0f, false, {}, "0@0:6 8@0:6,5"},
       {"mine, long walk", GPWT_Mine, 46, 0.0f, false, {}, "0@0:39,6 12@0:6,5"},
   };
   for (const auto& c : cases)
   {
      state->terrain->clearWalls();
      if (c.wall)
         state->terrain->walls.push_back(GameTest::makeBoxWall(900, 700, 10, 200));
      makeRun(1);
      datablock->weaponTypeValue = c.weapon;
      datablock->proxRadius = 100.0f;
      datablock->identifyFriendFoe = false;
      for (S32 column : c.duckedColumns)
         setDucked(column, true);
      setBest(c.target, Point2F(1000, 810), c.bestRating);
      Plan* plan = build(c.target);
      ASSERT_NE(plan, nullptr) << c.name;
      EXPECT_EQ(describe(*plan), c.expected) << c.name;
      EXPECT_EQ(plan->unitId, unit->id);
      EXPECT_EQ(plan->edges.first()->getStartWaypoint().position, unit->getPosition());
      EXPECT_EQ(run->lastPlan.get(), plan);
   }
}

TEST_F(PlanShapeFixture, MinesAndSideShots)
{
   // The mine is dropped at the unit's own position, with a target.
   datablock->weaponTypeValue = GPWT_Mine;
   datablock->proxRadius = 100.0f;
   datablock->identifyFriendFoe = true;
   Plan* mined = build(42);
   ASSERT_NE(mined, nullptr);
   const Order* mine = mined->edges.first()->stacks.first()->orders.first();
   ASSERT_EQ(mine->type, S32(OT_IndirectFireOrder));
   EXPECT_EQ(static_cast<const IndirectFireOrder*>(mine)->point, unit->getPosition());
   EXPECT_FALSE(static_cast<const IndirectFireOrder*>(mine)->noTarget);

   // A "Devastator" fires three shots: at the point, then 30 units to either side of it.
   datablock->weaponTypeValue = GPWT_Grenade;
   datablock->displayName = gInternTable->intern("Devastator");
   setBest(42, Point2F(1000, 810), 900.0f);
   Plan* plan = build(42);
   ASSERT_NE(plan, nullptr);
   EXPECT_EQ(describe(*plan), "0@0:6 4@0:6,39,39,39,5");
   const Vector<Order*>& last = plan->edges.last()->stacks.first()->orders;
   EXPECT_EQ(static_cast<const IndirectFireOrder*>(last[1])->point, Point2F(1000, 810));
   EXPECT_EQ(static_cast<const IndirectFireOrder*>(last[2])->point, Point2F(1000, 840));
   EXPECT_EQ(static_cast<const IndirectFireOrder*>(last[3])->point, Point2F(1000, 780));
   datablock->displayName = nullptr;
}

TEST_F(PlanShapeFixture, AimOrdersFollowTheBalance)
{
   // Type numbers: Stand 6, EOA 58, Cancel Aim 4, Aim Here with focus 73.
   datablock->weaponTypeValue = GPWT_Pistol;
   const struct
   {
      const char* name;
      S32 lastNegative;
      S32 lastPositive;
      const char* expected;
   } cases[] = {
       // Cancel at the start; aims afterwards, cancelled at 20 % of the next move except at the
       // last two waypoints; the final aim at edge 10.
       {"negative then positive", 42, 46,
        "0@0:6,58,4 2@0:4 4@0:4 6@0:73 7@0.2:4 8@0:73 9@0.2:4 10@0:73,73 12@0:73"},
       // A negative waypoint among the last two gets no aim order.
       {"last waypoint negative", 42, 45, "0@0:6,58,4 2@0:4 4@0:4 6@0:73 7@0.2:4 8@0:73 9@0.2:4 10@0:73,73"},
       {"positive from the start", 39, 46,
        "0@0:6,58,73 1@0.2:4 2@0:73 3@0.2:4 4@0:73 5@0.2:4 6@0:73 7@0.2:4 8@0:73 9@0.2:4 10@0:73,73 12@0:73"},
   };
   for (const auto& c : cases)
   {
      makeRun(1);
      setBalance(40, 46, -2);
      setBalance(c.lastNegative + 1, c.lastPositive, 3);
      for (S32 column = 40; column <= 46; column++)
         setBest(column, Point2F(1000, 600), 5.0f);
      Plan* plan = build(46);
      ASSERT_NE(plan, nullptr) << c.name;
      EXPECT_EQ(describe(*plan), c.expected) << c.name;
      // Every aim keeps the point it was made for as its focus; the first EOA is on only when the
      // walk starts without aiming.
      Vector<Order*> aims;
      plan->findOrdersOfType(OT_MoveAimFocusOrder, aims, false, nullptr, false, false, nullptr, false);
      for (Order* aim : aims)
         EXPECT_EQ(static_cast<MoveAimFocusOrder*>(aim)->focusPoint, Point2F(1000, 600)) << c.name;
      const Order* eoa = plan->edges.first()->stacks.first()->orders[1];
      ASSERT_EQ(eoa->type, S32(OT_EOAOrder));
      EXPECT_EQ(static_cast<const EOAOrder*>(eoa)->value, c.lastNegative >= 40) << c.name;
   }
}

TEST_F(PlanShapeFixture, ObjectiveOrdersCloseThePlan)
{
   // Type numbers: Stand 6, Duck 5, pick up 68, exit 79.
   datablock->weaponTypeValue = GPWT_Grenade;
   const struct
   {
      S32 aiClass;
      const char* expected;
   } cases[] = {
       {AIC_Attack, "0@0:6 4@0:6,5"},
       {AIC_TakeObjects, "0@0:6 4@0:68,6,5"},
       {AIC_TryToExit, "0@0:6 4@0:79,6,5"},
       {AIC_Hide, "0@0:6 4@0:6,5,5"},
   };
   for (const auto& c : cases)
   {
      UnitAIType* type = new UnitAIType();
      ASSERT_TRUE(type->registerWithSim());
      type->aiClass = c.aiClass;
      unit->unitAI.type = type;
      Plan* plan = build(42);
      unit->unitAI.type = nullptr;
      type->deleteObject();
      ASSERT_NE(plan, nullptr) << c.aiClass;
      EXPECT_EQ(describe(*plan), c.expected) << c.aiClass;
      Vector<Order*> exits;
      plan->findOrdersOfType(OT_ExitOrder, exits, false, nullptr, false, false, nullptr, false);
      for (const Order* exit : exits)
         EXPECT_STREQ(exit->tooltip, " ");
   }
}

TEST_F(PlanShapeFixture, RefusedBuilds)
{
   datablock->weaponTypeValue = GPWT_Grenade;
   grid->cell(43, 40)->free = false;
   const struct
   {
      const char* name;
      Point2I start, target;
      S32 mode;
   } cases[] = {
       {"start not free", Point2I(43, 40), Point2I(45, 40), 0},
       {"target not free", Point2I(40, 40), Point2I(43, 40), 1},
       {"start off the grid", Point2I(-5, 40), Point2I(45, 40), 0},
       {"flood", Point2I(40, 40), Point2I(-1, -1), 5},
   };
   Plan* kept = build(42);
   ASSERT_NE(kept, nullptr);
   for (const auto& c : cases)
   {
      EXPECT_EQ(run->buildPlanToCell(planner.get(), c.start, c.target, 20000.0f, unit, c.mode, -1), nullptr)
          << c.name;
      EXPECT_EQ(run->lastPlan.get(), kept) << c.name;
   }
   // The safe-cell modes need no free target.
   EXPECT_NE(run->buildPlanToCell(planner.get(), Point2I(40, 40), Point2I(43, 40), 20000.0f, unit, 2, -1),
             nullptr);
   run->clearWindows();
   EXPECT_EQ(build(42), nullptr) << "no windows";
}
} // namespace

namespace
{
TEST_F(PlanShapeFixture, SamePlanOnAnotherThread)
{
   // An aimed unit walking past a wall, with duck flips and aims: the plan built on a worker thread
   // is byte for byte the one built here.
   state->terrain->walls.push_back(GameTest::makeBoxWall(880, 700, 10, 100));
   makeRun(1);
   datablock->weaponTypeValue = GPWT_Pistol;
   setBalance(40, 46, 3);
   setBalance(41, 42, -1);
   setDucked(43, true);
   for (S32 column = 40; column <= 46; column++)
      setBest(column, Point2F(1000, 600), 5.0f);
   auto planBytes = [&]()
   {
      Plan* plan = build(46);
      return plan ? GameTest::bytesOf([&](Stream& stream) { plan->write(stream, 9); }) : std::string();
   };
   const std::string here = planBytes();
   ASSERT_FALSE(here.empty());
   std::string there;
   std::thread worker([&]() { there = planBytes(); });
   worker.join();
   EXPECT_EQ(there, here);
}
} // namespace
