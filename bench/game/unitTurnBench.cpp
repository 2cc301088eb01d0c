// One 5000 ms turn (157 ticks) of 8, 16, 32 and 64 units walking across a walled level, timed per
// tick and per unit, with the cell grid and without it (every cast then asks every wall); the
// ratio shows what the grid saves. 32 units is the planner's budget figure.
//
//   unitTurnBench [runs]     default 7 runs of each

#include "core/strings/internTable.h"
#include "game/castFixture.h"
#include "game/world/gamePlayerData.h"
#include "math/mRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
typedef std::chrono::steady_clock Clock;

const S32 kTicks = 157;
const F32 kLevelSide = 4000.0f;

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

void buildLevel(TurnState& state, GamePlayerData& data, S32 units, bool withGrid)
{
   MRandomLCG random(7);
   for (int i = 0; i < 400; i++)
   {
      F32 x = random.randomUnit() * (kLevelSide - 200.0f);
      F32 y = random.randomUnit() * (kLevelSide - 200.0f);
      bool vertical = random.next31() % 2 == 0;
      F32 length = 40.0f + random.randomUnit() * 150.0f;
      state.terrain->walls.push_back(
          GameTest::castFixtureWall(x, y, vertical ? 10.0f : length, vertical ? length : 10.0f, i % 10 == 0));
   }
   for (S32 i = 0; i < units; i++)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = i + 1;
      unit->team = 1 + i % 2;
      unit->dataBlock = &data;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(Point2F(random.randomUnit() * kLevelSide, random.randomUnit() * kLevelSide));
      unit->hasMoveTarget = true;
      unit->moveTarget = Point2F(random.randomUnit() * kLevelSide, random.randomUnit() * kLevelSide);
      state.addUnit(unit);
   }
   if (withGrid)
      state.terrain->rebuildCells(RectF(0, 0, kLevelSide, kLevelSide), &state);
}

/// Microseconds per tick of one turn (median of the runs); 'where' gets a hash of the units' last
/// positions, which the grid must not change.
double turnMicroseconds(S32 units, bool withGrid, int runs, GamePlayerData& data, U64* where)
{
   std::vector<double> times;
   for (int run = 0; run < runs; run++)
   {
      StrongRefPtr<TurnState> state(new TurnState());
      buildLevel(*state, data, units, withGrid);
      Clock::time_point start = Clock::now();
      for (S32 tick = 0; tick < kTicks; tick++)
         state->tick();
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kTicks);
      U64 hash = 1469598103934665603ull;
      for (GamePlayer* unit : state->units)
      {
         const Point2F at = unit->getPosition();
         U32 bits[2];
         std::memcpy(bits, &at.x, 4);
         std::memcpy(bits + 1, &at.y, 4);
         hash = (hash ^ bits[0]) * 1099511628211ull;
         hash = (hash ^ bits[1]) * 1099511628211ull;
      }
      *where = hash;
   }
   return median(times);
}
} // namespace

int main(int argc, char** argv)
{
   int runs = argc > 1 ? std::atoi(argv[1]) : 7;
   InternTable::createGlobal();
   GamePlayerData* data = new GamePlayerData();
   int status = 0;
   for (S32 units : {8, 16, 32, 64})
   {
      U64 gridWhere = 0, plainWhere = 0;
      double grid = turnMicroseconds(units, true, runs, *data, &gridWhere);
      double plain = turnMicroseconds(units, false, runs, *data, &plainWhere);
      // Both must walk the units to the same places: the grid only answers the casts sooner.
      if (gridWhere != plainWhere)
      {
         std::printf("%2d units: no ratio: the units end elsewhere with the grid than without, not the same "
                     "work\n",
                     units);
         status = 1;
         continue;
      }
      std::printf(
          "%2d units, %d ticks: grid %.1f us/tick (%.2f us/unit), no grid %.1f us/tick (%.2f us/unit); "
          "no grid / grid %.2f\n",
          units, kTicks, grid, grid / units, plain, plain / units, plain / grid);
   }
   return status;
}
