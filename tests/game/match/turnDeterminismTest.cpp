// The same turn files give the same match: both sides' files are collated and loaded, the match is
// re-simulated to its turn start through the snapshot steps and the turn is played, with the match
// hash logged at every step. The log is checked in; a second process with its heap laid out
// differently gives it again; replays from 0 and from each snapshot equal the live turn. Damaged
// copies of the peer's file play or are refused.

#include "console/scriptEval.h"
#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/strings/internTable.h"
#include "core/util/journal/process.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/encounter/encounterFileFixture.h"
#include "game/gameTestSupport.h"
#include "game/match/turnFileTrial.h"
#include "game/match/turnFiles.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/world/objectBase.h"
#include "gameObjects/processList.h"
#include "platform/platform.h"
#include "platform/platformCPU.h"
#include "platform/postedQuit.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string readFile(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

std::string hashText(U64 hash)
{
   char text[24];
   std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
   return text;
}

class TurnDeterminismTests : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      GamePlayerData* datablock = TurnFileTrial::registerWalker();
      ASSERT_NE(datablock, nullptr);
      Sim::rootGroup()->addObject(datablock);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      manager->resetMatch(false, nullptr);
      GameTest::ManagerFixture::TearDown();
   }

   /// Collates both sides' files and loads the result as side 1 would.
   void loadCollated()
   {
      ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/side1.enc", 1));
      ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/side2.enc", 2));
      manager->activeTeam = 1;
      ASSERT_TRUE(TurnFiles::collateFiles(*manager, "game:/side1.enc", "game:/side2.enc", "game:/turn.enc",
                                          nullptr, true, 2, false));
      TurnState* state = manager->loadEncounterFile("game:/turn.enc", false);
      ASSERT_NE(state, nullptr);
      manager->resetMatch(true, state);
   }

   /// Re-simulates to the turn start, then plays the turn (stepped, or through the match's real
   /// ticks); one line per snapshot step and per tick.
   std::string playLoadedTurn(bool realTicks)
   {
      std::string log;
      for (S32 i = 0; i < 100; i++)
      {
         const bool done = manager->STSStep();
         log += "sts " + std::to_string(S32(manager->playbackTime)) + " " + hashText(manager->matchHash()) +
                "\n";
         if (done)
            break;
      }
      // Moving the view to where the clock stands lets a display model show the units.
      manager->setPlaybackTime(manager->playbackTime);
      while (manager->playbackTime < manager->turnEndTime)
      {
         if (!realTicks)
            manager->stepTicks(1, false);
         else
         {
            // The main loop's tick, playing again wherever a turn change paused it.
            if (beforeTick)
               beforeTick();
            manager->play();
            manager->processTick();
         }
         live[S32(manager->playbackTime)] = manager->matchHash();
         log += "tick " + std::to_string(S32(manager->playbackTime)) + " " + hashText(manager->matchHash()) +
                "\n";
      }
      return log;
   }

   std::string playFromFiles(bool realTicks = false)
   {
      // Blocks of assorted sizes taken first move everything made after them.
      std::vector<std::vector<char>> padding;
      if (std::getenv("VL2_TURN_ALLOCATE_FIRST"))
         for (U32 i = 0; i < 300; i++)
            padding.emplace_back(16 + (i * 37) % 700);
      loadCollated();
      return playLoadedTurn(realTicks);
   }

   /// The orders of the type in the plans of the unit of the loaded file.
   S32 countOrders(TurnState& state, S32 unitId, S32 type) const
   {
      const GamePlayer* unit = state.findUnit(unitId);
      const Plan* plan = unit ? unit->plans.getFirstPlan() : nullptr;
      S32 count = 0;
      if (plan)
         for (const PlanEdge* edge : plan->edges)
            for (const OrderStack* stack : edge->stacks)
               for (const Order* order : stack->orders)
                  count += order->type == type ? 1 : 0;
      return count;
   }

   GameVolume volume{false};
   std::map<S32, U64> live;
   /// Runs before each real tick of playLoadedTurn.
   std::function<void()> beforeTick;
};

TEST_F(TurnDeterminismTests, LogMatchesGolden)
{
   const std::string log = playFromFiles();
   ASSERT_FALSE(log.empty());
   // The last entry (3200) starts the turn played back; the next planning time is one turn on.
   EXPECT_EQ(manager->turnStartTime, 6400.0f);
   // The sides' files are also the fixtures of the script test and the fuzz target's seeds.
   if (const char* sides = std::getenv("VL2_TURN_SIDES_OUT"))
      for (const char* side : {"side1", "side2"})
         std::ofstream(std::string(sides) + "/" + side + ".enc", std::ios::binary)
             << readFile(volume.native(std::string(side) + ".enc"));
   if (const char* out = std::getenv("VL2_TURN_LOG_OUT"))
   {
      std::ofstream(out, std::ios::binary) << log;
      return;
   }
   EXPECT_EQ(log, readFile(VL2Test::fixturePath("/game/turnFileMatch.log")));
}

TEST_F(TurnDeterminismTests, AnotherProcessAndHeapLayoutGiveTheSameMatch)
{
   const std::string log = playFromFiles();
   VL2Test::TempFolder folder;
   for (const char* allocateFirst : {"VL2_TURN_UNUSED=1", "VL2_TURN_ALLOCATE_FIRST=1"})
   {
      const std::string out = folder.file("turn.log");
      std::string output;
      const int status =
          VL2Test::runProgram({"/proc/self/exe", "--gtest_filter=TurnDeterminismTests.LogMatchesGolden"},
                              &output, {"VL2_TURN_LOG_OUT=" + out, "MALLOC_PERTURB_=165", allocateFirst});
      ASSERT_EQ(status, 0) << output;
      EXPECT_EQ(readFile(out), log) << allocateFirst;
   }
}

TEST_F(TurnDeterminismTests, ReplaysEqualTheLiveTurn)
{
   playFromFiles();
   ASSERT_EQ(manager->turnStartSnapshots().size(), 1u)
       << "the last turn start, reached by the snapshot steps";
   for (F32 from : {0.0f, 3200.0f, 4800.0f, 6400.0f, 8000.0f})
   {
      manager->setPlaybackTime(from);
      while (manager->playbackTime < manager->turnEndTime)
      {
         manager->stepTicks(1, false);
         const S32 time = S32(manager->playbackTime);
         if (live.count(time))
         {
            ASSERT_EQ(manager->matchHash(), live[time]) << "from " << from << " at " << time;
         }
      }
   }
}

// A run taken on past the turn end, as the outcome's signalling run does, leaves nothing behind: a
// seek back lands where the live turn stood, through the snapshot or, with end conditions checked,
// by the rule-guarded way forward from 0.
TEST_F(TurnDeterminismTests, ASeekBackFromPastTheTurnEndEqualsTheLiveTurn)
{
   playFromFiles();
   Con::evaluateScript("function testEndConditions(%left, %onlyOnGameEnd) { $endChecks++; return 0; }");
   const F32 end = manager->turnEndTime;
   for (bool guarded : {false, true})
      for (F32 past : {end, end + 1600.0f, end + 4800.0f})
         for (F32 to : {end, end - 1600.0f, manager->turnStartTime + 32.0f})
         {
            ASSERT_EQ(live.count(S32(to)), 1u) << to;
            manager->checkEndCons = false;
            manager->setPlaybackTime(end);
            manager->stepTicks(S32((past - end) / 32.0f), false);
            manager->checkEndCons = guarded;
            Con::writeIntVariable("$endChecks", 0);
            manager->setPlaybackTime(to);
            EXPECT_EQ(manager->playbackTime, to) << guarded << " from " << past;
            EXPECT_EQ(hashText(manager->matchHash()), hashText(live[S32(to)]))
                << guarded << " from " << past << " to " << to;
            // With end conditions checked, the way back asks them as the live turn did.
            if (guarded && past != to)
            {
               EXPECT_GT(Con::readIntVariable("$endChecks", 0), 0) << to;
            }
         }
   manager->checkEndCons = false;
}

TEST_F(TurnDeterminismTests, ASavedMatchSavesAgainByteForByte)
{
   loadCollated();
   ASSERT_TRUE(manager->saveEncounter("game:/first.enc", "turn", false));
   TurnState* state = manager->loadEncounterFile("game:/first.enc", false);
   ASSERT_NE(state, nullptr);
   manager->resetMatch(true, state);
   ASSERT_TRUE(manager->saveEncounter("game:/second.enc", "turn", false));
   const std::string first = readFile(volume.native("first.enc"));
   ASSERT_FALSE(first.empty());
   EXPECT_EQ(readFile(volume.native("second.enc")), first);
}
TEST_F(TurnDeterminismTests, TheMatchReplicatedIntoTheSceneChangesNothing)
{
   const std::string headless = playFromFiles(true);
   const std::map<S32, U64> headlessHashes = live;
   manager->setEncounter(nullptr);
   manager->resetMatch(false, nullptr);
   live.clear();
   // Each tick the scene follows the match as the main loop's frame does: the display objects are
   // synchronised, each model refreshes its frame state and the highlights update.
   SimGroup* mission = SimTest::make<SimGroup>("MissionGroup");
   static S32 shown;
   shown = 0;
   beforeTick = [this]
   {
      if (!manager->isReplicating())
         manager->replicateEncounter();
      manager->advanceTime(0.032f);
      manager->prepareRender(67112662u);
      for (GamePlayer* unit : manager->getTurnState()->units)
         shown += unitModelOf(unit) ? 1 : 0;
   };
   const std::string withDisplay = playFromFiles(true);
   beforeTick = nullptr;
   manager->resetReplicatedEncounter();
   mission->deleteObject();
   EXPECT_GT(shown, 0);
   EXPECT_EQ(withDisplay, headless);
   EXPECT_EQ(live, headlessHashes);
}

/// Counts the ticks of the state it lies in that ran with denormals flushed.
struct FloatModeProbe : public ObjectBase
{
   static S32 flushedTicks;
   static S32 ticks;
   void tick() override
   {
      ObjectBase::tick();
      volatile F32 smallest = std::numeric_limits<F32>::min();
      volatile F32 half = smallest * 0.5f;
      flushedTicks += half == 0.0f ? 1 : 0;
      ticks++;
   }
};
S32 FloatModeProbe::flushedTicks = 0;
S32 FloatModeProbe::ticks = 0;

TEST_F(TurnDeterminismTests, AClientAdvanceLeavingFlushToZeroOnChangesNothing)
{
   // The game objects' process list leaves flush-to-zero on after its advance, as the main loop runs
   // it right before the match's tick; the match's ticks still run with denormals kept.
   ProcessList clientObjects;
   std::string logs[2];
   for (const bool advance : {false, true})
   {
      FloatModeProbe::flushedTicks = FloatModeProbe::ticks = 0;
      bool probed = false;
      S32 flushedBeforeTick = 0;
      beforeTick = [&]()
      {
         if (!probed && manager->getTurnState())
         {
            manager->getTurnState()->objects.push_back(new FloatModeProbe());
            probed = true;
         }
         if (!advance)
            return;
         clientObjects.advanceMs(32);
         volatile F32 smallest = std::numeric_limits<F32>::min();
         volatile F32 half = smallest * 0.5f;
         flushedBeforeTick += half == 0.0f ? 1 : 0;
      };
      logs[advance] = playFromFiles(true);
      beforeTick = nullptr;
      Platform::keepDenormals();
      EXPECT_GT(FloatModeProbe::ticks, 0);
      EXPECT_EQ(FloatModeProbe::flushedTicks, 0) << (advance ? "after an advance" : "alone");
      if (advance)
      {
         EXPECT_GT(flushedBeforeTick, 0) << "the advance left denormals flushed";
      }
      manager->setEncounter(nullptr);
      manager->resetMatch(false, nullptr);
   }
   EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(TurnDeterminismTests, DamagedPeerFilesPlayOrAreRefused)
{
   // Damaged copies of the peer's file, made from a fixed seed: each plays or is refused with an
   // error line. Run in the sanitizer build, this also shows that none crashes or allocates
   // without bound.
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/local.enc", 1));
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/peer.enc", 2));
   std::ifstream file(volume.native("peer.enc"), std::ios::binary);
   const std::string peer((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
   ASSERT_FALSE(peer.empty());
   ASSERT_EQ(TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/peer.enc", "game:/out.enc"),
             TurnFileTrial::Outcome::Played);

   std::mt19937 random(20261214u);
   U32 played = 0;
   U32 refused = 0;
   for (U32 n = 0; n < 1500; n++)
   {
      volume.folder().write("mutant.enc", EncounterFileTest::mutate(peer, random));
      std::remove(volume.native("out.enc").c_str());
      VL2Test::ConsoleCapture capture;
      const TurnFileTrial::Outcome outcome =
          TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/mutant.enc", "game:/out.enc");
      if (outcome == TurnFileTrial::Outcome::Played)
      {
         played++;
         continue;
      }
      refused++;
      ASSERT_TRUE(capture.contains("not written") || capture.contains("Encounter::loadFrom")) << n;
   }
   // Both outcomes occur, so the run reaches the match as well as the checks.
   EXPECT_GT(played, 50u);
   EXPECT_GT(refused, 50u);
}
// The orders the planner writes into plans travel in a peer's file through collation, loading and
// play. With VL2_AI_ORDER_SEEDS_OUT set to a folder, each peer file is also copied there: they are
// the turn-file fuzz target's seeds for these orders.
TEST_F(TurnDeterminismTests, EveryPlannerOrderTravelsInAPeerFile)
{
   const struct
   {
      const char* name;
      std::function<Order*()> make;
      S32 type;
   } cases[] = {
       {"moveAim2", [] { return new MoveAimOrder2(Point2F(700, 400), true); }, OT_MoveAimOrder2},
       {"moveAimFocus", [] { return new MoveAimFocusOrder(Point2F(600, 500)); }, OT_MoveAimFocusOrder},
       {"cancelMoveAim", [] { return new CancelMoveAimOrder(); }, OT_CancelMoveAimOrder},
       {"duck", [] { return new DuckOrder(); }, OT_DuckOrder},
       {"stand", [] { return new StandOrder(); }, OT_StandOrder},
       {"indirectFire", [] { return new IndirectFireOrder(Point2F(900, 300), true); }, OT_IndirectFireOrder},
       {"eoa", [] { return new EOAOrder(true); }, OT_EOAOrder},
       {"cancelSideStatusAtTime", [] { return new CancelSideStatusAtTimeOrder(5000.0f); },
        OT_CancelSideStatusAtTimeOrder},
   };
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/local.enc", 1));
   const char* seedsOut = std::getenv("VL2_AI_ORDER_SEEDS_OUT");
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/peer.enc", 2, c.make()));
      TurnState* loaded = manager->loadEncounterFile("game:/peer.enc", false);
      ASSERT_NE(loaded, nullptr);
      StrongRefPtr<TurnState> hold(loaded);
      EXPECT_EQ(countOrders(*loaded, 20, c.type), 1);
      manager->setEncounter(nullptr);
      manager->resetMatch(false, nullptr);
      EXPECT_EQ(TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/peer.enc", "game:/out.enc"),
                TurnFileTrial::Outcome::Played);
      if (seedsOut)
      {
         std::ifstream in(volume.native("peer.enc"), std::ios::binary);
         std::ofstream out(std::string(seedsOut) + "/aiOrder_" + c.name + ".enc", std::ios::binary);
         out << in.rdbuf();
      }
   }
}

// A script order in a plan of the peer's file, here handed to a naive "evalFromScriptOrder" that
// evaluates what it gets. Played alone the order is reached and its text runs; against a peer the
// text never reaches the scripts, nothing quits, and the unit's plan and the match play on.
TEST_F(TurnDeterminismTests, APeersScriptOrderNeverRunsAgainstAPeer)
{
   Con::evaluateScript("function evalFromScriptOrder(%text) { $scriptOrders = $scriptOrders @ %text @ \";\"; "
                       "eval(%text); }"
                       "function onQuit() { $quits++; }");
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/local.enc", 1));
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/peer.enc", 2,
                                            new ScriptEvalOrder(gInternTable->intern("quit();"))));
   // The peer's file is also the fixture of the script test that plays it in a fresh process.
   if (const char* sides = std::getenv("VL2_TURN_SIDES_OUT"))
      std::ofstream(std::string(sides) + "/side2Script.enc", std::ios::binary)
          << readFile(volume.native("peer.enc"));
   const struct
   {
      bool singlePlayer;
      const char* handedToScripts;
      S32 quits;
   } cases[] = {{true, "quit();;", 1}, {false, "", 0}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.singlePlayer ? "played alone" : "against a peer");
      Con::evaluateScript("$scriptOrders = \"\"; $quits = 0;");
      manager->singlePlayer = c.singlePlayer;
      VL2Test::ConsoleCapture capture;
      bool finished = false;
      F32 reached = 0.0f;
      EXPECT_EQ(TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/peer.enc", "game:/out.enc",
                                            [&](DedavudeZozoroz& played)
                                            {
                                               reached = played.playbackTime;
                                               const GamePlayer* unit = played.getTurnState()->findUnit(20);
                                               finished = unit && unit->plans.getCurrentExecInfo() &&
                                                          unit->plans.getCurrentExecInfo()->finishedPlan;
                                            }),
                TurnFileTrial::Outcome::Played);
      EXPECT_TRUE(finished) << "the unit carrying the order walked its plan to the end";
      EXPECT_EQ(reached, 200.0f * 32.0f) << "every tick played from 0";
      EXPECT_EQ(Con::evaluateScript("return $scriptOrders;"), std::string(c.handedToScripts));
      EXPECT_EQ(Con::evaluateScript("return $quits;"), std::to_string(c.quits));
      EXPECT_EQ(capture.contains("ScriptEvalOrder: quit();"), c.singlePlayer);
      // With a window manager alive (another test may have left one) the quit is posted to its
      // pump instead of requested at once; either way it is taken up here.
      S32 postedCode = 0;
      const bool quitPosted = Platform::takePostedQuit(&postedCode);
      EXPECT_EQ(Process::isShutdownRequested() || quitPosted, c.quits > 0);
      // The main loop's next pass takes a quit request up, as it would end the program.
      if (Process::isShutdownRequested())
      {
         Process::processEvents();
         Platform::setRequestedExitCode(0);
      }
   }
   manager->singlePlayer = true;
}
} // namespace
