// The cost of the planner's primitives on one walled level of 4000 x 4000 with 32 units, to
// attribute the time of a planning turn: a line-of-sight cast, a unit's sight test, a grid cell
// copy, one expansion of the path search over a rating window, one grid path search and one
// position rating (with the grid's memos cold and warm, and how often the sight memo answered).
// Medians of several runs, in microseconds per call.
//
//   aiPrimitivesBench [runs]     default 7 runs of each

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/ai/gridPathSearch.h"
#include "game/ai/planBuilder.h"
#include "game/ai/positionRating.h"
#include "game/castFixture.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/objectiveInfo.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayerData.h"
#include "math/mRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A monotonic clock, so an adjustment of the system time during a run cannot distort a duration.
typedef std::chrono::steady_clock Clock;
const F32 kLevelSide = 4000.0f;

// Takes its own copy, so the sort leaves the caller's order alone. An even count yields the upper
// of the two middle values: four values give index 2, the third smallest. The list must not be
// empty.
double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// Microseconds per call of 'calls' calls, median over the runs.
template<class Call> double perCall(int runs, int calls, Call&& call)
{
   std::vector<double> times;
   for (int run = 0; run < runs; run++)
   {
      Clock::time_point start = Clock::now();
      // The index restarts at 0 in every run, so all runs replay the same inputs. The clock is
      // read only around the whole batch, which spreads its cost over the calls.
      for (int i = 0; i < calls; i++)
         call(i);
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls);
   }
   return median(times);
}

// Fills the terrain with 400 walls, adds 32 units and then builds the cells. The fixed seed and
// the fixed order of draws give the same level every time, so inserting a draw moves everything
// placed after it. The units keep the address of data, not a copy.
void buildLevel(TurnState& state, GamePlayerData& data)
{
   MRandomLCG random(11);
   for (int i = 0; i < 400; i++)
   {
      // A draw of 0.5 gives 100 + 0.5 * 3600 = 1900. The subtracted 400 leaves a margin at the far
      // edge for walls up to 190 long.
      F32 x = 100.0f + random.randomUnit() * (kLevelSide - 400.0f);
      F32 y = 100.0f + random.randomUnit() * (kLevelSide - 400.0f);
      bool vertical = random.next31() % 2 == 0;
      F32 length = 40.0f + random.randomUnit() * 150.0f;
      state.terrain->walls.push_back(
          GameTest::castFixtureWall(x, y, vertical ? 10.0f : length, vertical ? length : 10.0f, i % 10 == 0));
   }
   for (S32 i = 0; i < 32; i++)
   {
      GamePlayer* unit = new GamePlayer();
      // Ids start at 1 and teams alternate: index 0 becomes unit 1 of team 1, index 1 becomes unit
      // 2 of team 2, which makes 16 a side.
      unit->id = i + 1;
      unit->team = 1 + i % 2;
      unit->dataBlock = &data;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(Point2F(200.0f + random.randomUnit() * (kLevelSide - 400.0f),
                                200.0f + random.randomUnit() * (kLevelSide - 400.0f)));
      state.addUnit(unit);
   }
   // Comes last because it works from the finished wall list and the state with its units.
   state.terrain->rebuildCells(RectF(0, 0, kLevelSide, kLevelSide), &state);
}
} // namespace

int main(int argc, char** argv)
{
   // Text that is not a number reads as 0 and is raised to 1, since the median needs at least one
   // run.
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
   InternTable::createGlobal();
   if (!FrameScratch::isInitialized())
      FrameScratch::init(1u << 20);
   Con::startUp();
   Sim::startUp();
   {
      // This block closes before the sim shuts down, so the planner, the run and the state
      // reference are released while the sim is still up.
      DedavudeZozoroz* manager = new DedavudeZozoroz();
      manager->registerWithSim();
      StrongRefPtr<TurnState> state(new TurnState());
      manager->setTurnState(state);
      GameTrigger zone("gameZone", RectF(0, 0, kLevelSide, kLevelSide));
      manager->setGameZoneTrigger(&zone);
      // One block shared by all units: the switch to a pistol further down arms all 32 at once.
      GamePlayerData data;
      data.standRunSpeed = 3.0f;
      buildLevel(*state, data);

      std::unique_ptr<Charon> planner(new Charon());
      planner->grid = new Grid();
      planner->grid->init(nullptr, nullptr);
      Grid& grid = *planner->grid;

      MRandomLCG random(3);
      std::vector<Point2F> points;
      for (int i = 0; i < 4096; i++)
         points.push_back(Point2F(random.randomUnit() * kLevelSide, random.randomUnit() * kLevelSide));
      // Wraps around the 4096 points. Callers pass 2 * i and 2 * i + 1, so there are 2048 distinct
      // pairs, and i = 2048 is back at points 0 and 1.
      auto pointAt = [&](int i) { return points[size_t(i) % points.size()]; };
      const Vector<GamePlayer*>& units = state->units;

      std::printf("planner primitives, microseconds per call (median of %d runs)\n", runs);
      std::printf("  castSegment            %10.3f\n",
                  perCall(runs, 20000,
                          [&](int i) {
                             state->castSegment(pointAt(2 * i), pointAt(2 * i + 1), nullptr, 1, false, false);
                          }));
      std::printf("  canSee                 %10.3f\n",
                  perCall(runs, 20000,
                          [&](int i)
                          {
                             // With 32 units the two indices never meet: they would need 6 * i + 3
                             // to be a multiple of 32, and that sum is odd. For i = 5 the pair is
                             // 5 and 6.
                             const GamePlayer* a = units[U32(i) % units.size()];
                             const GamePlayer* b = units[U32(i * 7 + 3) % units.size()];
                             a->canSee(b->getPosition(), b, true, false, false);
                          }));
      // A cell with outlines and memo entries, as a rated cell has.
      GridCell source = *grid.cell(grid.columns / 2, grid.rows / 2);
      // Ids and results are parallel lists, so each id is pushed together with its result.
      for (S32 i = 0; i < 8; i++)
      {
         source.sightUnitIds.push_back(i);
         source.sightResults.push_back(true);
      }
      std::vector<GridCell> copies(1);
      std::printf("  GridCell copy          %10.3f\n",
                  perCall(runs, 20000, [&](int) { copies[0] = source; }));

      // One window around the first unit; searches across it, timed per expansion.
      BackupPlanRun run(&grid, units[0]->id, state);
      const Point2I centre = grid.cellIndexOf(units[0]->getPosition().x, units[0]->getPosition().y);
      run.windows.push_back(new RatingWindow(grid, centre.x, centre.y));
      // Summed over all runs, because perCall hands back only the time.
      S32 steps = 0;
      double searchTotal =
          perCall(runs, 50,
                  [&](int i)
                  {
                     // A new builder for each search, so its closed list counts that search alone;
                     // building it is part of the measured time.
                     PlanBuilder builder(planner.get(), &run, units[0], PlanBuilder::ModeTarget, -1);
                     builder.startCell = Point2I(40, 40);
                     // Targets walk a diagonal from (5, 75) at i = 0 to (54, 26) at i = 49. At i =
                     // 35 the target is the start cell (40, 40) itself.
                     builder.targetCell = Point2I(5 + i % 70, 75 - i % 70);
                     builder.timeLimit = 100000.0f;
                     builder.distanceLimit = 100000.0f;
                     builder.search();
                     steps += S32(builder.closedList.size());
                  });
      // The mean closed-list size per search: 35,000 entries over 7 runs of 50 searches give 100.
      // The median search time is then divided by it.
      const double stepsPerSearch = double(steps) / (50.0 * runs);
      std::printf("  searchStep             %10.3f   (%.0f expansions per window search)\n",
                  stepsPerSearch > 0.0 ? searchTotal / stepsPerSearch : 0.0, stepsPerSearch);
      std::printf("  findGridPath           %10.3f\n", perCall(runs, 200,
                                                               [&](int i)
                                                               {
                                                                  F32 distance = 0.0f;
                                                                  findGridPath(pointAt(2 * i),
                                                                               pointAt(2 * i + 1), grid,
                                                                               &distance, false, -1, nullptr);
                                                               }));

      // Position rating of the 20 x 20 cells around the first unit, a pistol against 16 enemies:
      // once on cold memos, then again on the memos the first pass left.
      data.weaponTypeValue = GPWT_Pistol;
      const ObjectiveInfo objective;
      RatingWindow& window = *run.windows.first();
      // A copy, because cell (40, 40) lies inside the rated square and is itself handed to the
      // rating.
      const GridCell startCell = window.cell(40, 40);
      S32 rated = 0;
      auto rateAll = [&]()
      {
         rated = 0;
         for (S32 c = 30; c < 50; c++)
            for (S32 r = 30; r < 50; r++)
            {
               // c and r count within the window; adding its origin gives the same place in the
               // grid, whose cell holds the sight memo.
               GridCell& cell = window.cell(c, r);
               if (!cell.free)
                  continue;
               // Reset before each rating, so a repeated pass starts from the same posture as the
               // first.
               cell.ducked = false;
               PositionRating::ratePosition(
                   &run, planner.get(), cell, grid.cell(window.origin.x + c, window.origin.y + r), *state,
                   *units[0], 0.0f, objective, false, units[0]->getPosition(), startCell);
               rated++;
            }
      };
      // Timed by hand as a single pass, since a second one would already find the memos filled.
      const Clock::time_point coldStart = Clock::now();
      rateAll();
      const double cold =
          std::chrono::duration<double, std::micro>(Clock::now() - coldStart).count() / std::max(1, rated);
      // Must be counted before the warm passes, so that it reflects the cold pass.
      size_t entries = 0;
      for (S32 c = 30; c < 50; c++)
         for (S32 r = 30; r < 50; r++)
            if (const GridCell* memo = grid.cell(window.origin.x + c, window.origin.y + r))
               entries += memo->sightUnitIds.size();
      S32 enemies = 0;
      for (const GamePlayer* unit : units)
         enemies += unit->team != units[0]->team ? 1 : 0;
      // Assumes one look-up per enemy and rated cell, and takes each stored entry as one the memo
      // could not answer. With 400 cells and 16 enemies that is 6400 look-ups; 1600 entries would
      // print 75%.
      const double lookups = double(rated) * enemies;
      std::printf("  ratePosition, cold     %10.3f   (sight memo answered %.0f%% of %.0f look-ups)\n", cold,
                  lookups > 0.0 ? 100.0 * (1.0 - double(entries) / lookups) : 0.0, lookups);
      std::printf("  ratePosition, warm     %10.3f\n",
                  perCall(runs, 1, [&](int) { rateAll(); }) / std::max(1, rated));

      // The zone is a local, so the manager lets go of its address before the block ends.
      manager->setGameZoneTrigger(nullptr);
      manager->setTurnState(nullptr);
      manager->deleteObject();
   }
   Sim::shutDown();
   return 0;
}
