#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/world/gamePlayer.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <fstream>
#include <thread>

// Two soldiers fight for 157 ticks from a fixed seed. The event log of each duel is pinned in a
// golden file; copies, real ticks, display objects and heap layout must leave it unchanged, and
// CI checks the same file in the sanitizer build.

namespace
{
constexpr S32 kDuelTicks = 157;

std::string fixture(const std::string& name)
{
   return VL2Test::fixturePath("/game/") + name;
}

GameTest::HarnessOptions duel(const char* level)
{
   GameTest::HarnessOptions options;
   options.levelPath = fixture(level);
   options.ticks = kDuelTicks;
   options.seed = 4321;
   options.logCombat = true;
   return options;
}

class DuelTests : public SimTest::SimFixture
{
};

const char* const kDuels[][2] = {
    {"duelOpen.txt", "duelOpen.log"},
    {"duelLowWall.txt", "duelLowWall.log"},
};

TEST_F(DuelTests, LogsMatchTheirGoldens)
{
   // VL2_DUEL_LOG_OUT names a folder that receives the logs instead (to renew the goldens).
   const char* out = std::getenv("VL2_DUEL_LOG_OUT");
   for (const auto& level : kDuels)
   {
      const std::string log = GameTest::runHarness(duel(level[0]));
      ASSERT_FALSE(log.empty()) << level[0];
      if (out)
         std::ofstream(std::string(out) + "/" + level[1], std::ios::binary) << log;
      else
         EXPECT_EQ(log, GameTest::fileBytes(fixture(level[1]))) << level[0];
   }
}

TEST_F(DuelTests, TheDuelIsDecided)
{
   // Guards the fixtures: each duel ends with a death inside its ticks.
   for (const auto& level : kDuels)
   {
      const std::string log = GameTest::runHarness(duel(level[0]));
      EXPECT_NE(log.find("alive 0"), std::string::npos) << level[0];
   }
}

TEST_F(DuelTests, NoWayOfSteppingChangesTheLog)
{
   for (const auto& level : kDuels)
   {
      const std::string straight = GameTest::runHarness(duel(level[0]));
      const struct
      {
         const char* what;
         void (*set)(GameTest::HarnessOptions&);
      } modes[] = {
          {"a second run", [](GameTest::HarnessOptions&) {}},
          {"copied every 7 ticks", [](GameTest::HarnessOptions& o) { o.copyEvery = 7; }},
          {"real ticks", [](GameTest::HarnessOptions& o) { o.realTicks = true; }},
          {"display objects", [](GameTest::HarnessOptions& o) { o.displayModels = true; }},
          {"display objects on real ticks",
           [](GameTest::HarnessOptions& o)
           {
              o.displayModels = true;
              o.realTicks = true;
           }},
          {"another heap layout", [](GameTest::HarnessOptions& o) { o.allocateFirst = true; }},
      };
      for (const auto& mode : modes)
      {
         GameTest::HarnessOptions options = duel(level[0]);
         mode.set(options);
         EXPECT_EQ(GameTest::runHarness(options), straight) << level[0] << ", " << mode.what;
      }
   }
}

TEST_F(DuelTests, ScriptHooksCountTheSameLiveAndReSteppedButNotOnAWorker)
{
   Con::evaluateScript("$duelHooks = 0; function duelHook() { $duelHooks++; }");
   GameTest::HarnessOptions options = duel("duelOpen.txt");
   options.realTicks = true;
   GameTest::MatchHarness harness(options);
   ASSERT_TRUE(harness.start()) << harness.error();
   DedavudeZozoroz* manager = harness.manager();
   for (GamePlayer* unit : harness.turnState()->units)
      for (F32 time : {64.0f, 1600.0f, 3200.0f, 100000.0f})
         unit->addScriptHook("duelHook", time);
   StrongRefPtr<TurnState> start(new TurnState());
   harness.turnState()->copyTo(*start);
   const S32 seed = harness.turnState()->seed;
   const S32 firstId = manager->peekNextObjectId();

   auto count = [] { return std::atoi(Con::evaluateScript("return $duelHooks;")); };
   for (S32 i = 0; i < kDuelTicks; i++)
      harness.step();
   const S32 live = count();
   const U64 liveHash = harness.turnState()->stateHash();
   EXPECT_GT(live, 0);

   // Re-stepped by the manager from the turn start (its clock, generators and object ids set back):
   // the same calls and the same state.
   StrongRefPtr<TurnState> replay(new TurnState());
   start->copyTo(*replay);
   manager->setTurnState(replay);
   manager->reseedRandom(seed);
   manager->recomputeNextObjectId();
   ASSERT_EQ(manager->peekNextObjectId(), firstId);
   manager->playbackTime = 0.0f;
   for (S32 i = 0; i < kDuelTicks; i++)
      harness.step();
   EXPECT_EQ(count(), 2 * live);
   EXPECT_EQ(harness.turnState()->stateHash(), liveHash);

   // A copy stepped on a worker thread calls none.
   StrongRefPtr<TurnState> worker(new TurnState());
   start->copyTo(*worker);
   std::thread thread(
       [&]
       {
          for (S32 i = 0; i < kDuelTicks; i++)
             worker->tick();
       });
   thread.join();
   EXPECT_EQ(count(), 2 * live);
}

} // namespace
