/*
 * Plays short matches of walking units in ticks of 32 ms and checks the turn clock, snapshots,
 * replays, script hooks, command queues, turn files and what happens to plans at a turn boundary.
 * Most tests call startMatch, which builds an encounter, two units and their plans and resets the
 * match; they then step the manager or run console functions as script text and compare times,
 * hashes and script variables. The turn start lies one turn length after the last listed start, so
 * {0} with a length of 1600 is planned at 1600, after 50 ticks. Going back in time can replace the
 * state's units, so unit pointers are looked up again after such jumps. The plan selection lives
 * in the PlanEditor singleton, which outlives a test, so the fixture resets it afterwards.
 */
#include "console/scriptEval.h"
#include "core/gameVolume.h"
#include "core/stream/memStream.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/sceneryDatabase.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Runs script text and hands its value back as a string, so the tests compare numbers and booleans
// as text such as "5000" or "1". A null result becomes "", because building a std::string from a
// null pointer is undefined.
std::string evalInTurnFlow(const std::string& text)
{
   const char* result = Con::evaluateScript(text.c_str());
   return result ? result : "";
}

/// A match of two walking units whose turn times come from the encounter's turn-start list.
class TurnFlowTests : public GameTest::WalkerFixture
{
protected:
   TurnFlowTests() : WalkerFixture("turnFlowWalker") {}

   void TearDown() override
   {
      // The order matters: the selection is dropped first because it can hold a plan and an edge
      // of this match, then the manager lets go of the encounter, and after that the fixture's own
      // reference goes. The base class tears down the manager's world last.
      PlanEditor::get().reset();
      manager->setEncounter(nullptr);
      encounter = nullptr;
      WalkerFixture::TearDown();
   }

   // Builds the common scene: unit 3 of team 1 at (100, 100) and unit 7 of team 2 at (100, 600).
   // Both plans have three edges, a stay at index 0, the walk at index 1 and a stay at index 2,
   // and many checks below rely on these indexes. The encounter lists the given starts, and
   // planning takes place one length after the last of them.
   void startMatch(const Vector<S32>& starts, F32 length)
   {
      encounter = new Encounter();
      encounter->turnStarts = starts;
      encounter->turnLength = length;
      encounter->randomSeed = 77.0f;
      manager->setEncounter(encounter);
      GamePlayer* a = addUnit(3, 1, Point2F(100, 100));
      a->addPlan(GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(900, 100)));
      GamePlayer* b = addUnit(7, 2, Point2F(100, 600));
      b->addPlan(GameTest::stayMoveStayPlan(Point2F(100, 600), Point2F(700, 900)));
      // The reset comes last because it reads the turn times and the seed from the encounter and
      // takes the units already in the state as the beginning of the match. A unit added later
      // would have no part in that beginning.
      manager->resetMatch(true, state);
   }

   // Steps one tick at a time and keeps the hash after each, so element i describes the match
   // after i + 1 ticks, at (i + 1) * 32 ms counted from the call. Comparing two such lists shows
   // the first tick at which two runs part.
   std::vector<U64> stepAndHash(S32 ticks)
   {
      std::vector<U64> hashes;
      for (S32 i = 0; i < ticks; i++)
      {
         manager->stepTicks(1, false);
         hashes.push_back(manager->matchHash());
      }
      return hashes;
   }

   // The test's own reference, through which it reads the list of turn starts after the match has
   // changed it. Another startMatch puts a new encounter here and so releases this reference to
   // the former one.
   StrongRefPtr<Encounter> encounter;
};

TEST(TurnSeedTests, SeedsOfTurnsAndSnapshots)
{
   // The snapshot seed is the seed plus 100, but a sum of 0 is replaced by 100: -100 + 100 would
   // be 0, so the result is 100.
   EXPECT_EQ(snapshotSeed(-100), 100);
   EXPECT_EQ(snapshotSeed(7), 107);
   // 0x7fffffff - 50 + 100 lies 50 past the largest S32. The expected value is that sum taken
   // modulo 2^32, 0x80000031, read as signed; signed addition that overflows would be undefined,
   // so the sum has to be formed without it.
   EXPECT_EQ(snapshotSeed(0x7fffffff - 50), S32(0x80000031u)) << "wraps without overflow";
   EXPECT_EQ(turnSeed(4321, 0), 4321);
   std::vector<S32> seen;
   // The first seeds include a negative one and both ends of the S32 range, where arithmetic on
   // signed values would overflow most easily. Turn 0 is left out because it keeps the first seed
   // as it is.
   for (S32 first : {1, -5, 0x7fffffff, S32(0x80000000u)})
      for (S32 k = 1; k < 50; k++)
      {
         const S32 seed = turnSeed(first, k);
         EXPECT_NE(seed, 0);
         EXPECT_EQ(seed, turnSeed(first, k)) << "the same every time";
         seen.push_back(seed);
      }
   // std::unique drops equal neighbours and no others, so the 4 * 49 = 196 seeds are sorted first.
   // If it returns the old end, no two seeds are equal, neither within one match nor between
   // matches with different first seeds.
   std::sort(seen.begin(), seen.end());
   EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each turn draws its own stream";
}

TEST_F(TurnFlowTests, ResetReadsTheTurnTimesFromTheEncounter)
{
   struct Case
   {
      Vector<S32> starts;
      Vector<S32> startsAfter;
      F32 turnStart, turnEnd;
      S32 lastStart;
   };
   // An empty list is given a start at 0, planning begins at 0 and the last start is -1 for none.
   // Otherwise planning begins one length after the last entry: {0, 5000} with a length of 5000
   // gives a turn from 10000 to 15000, and the last start is 5000.
   const Case cases[] = {
       {{}, {0}, 0.0f, 5000.0f, -1},
       {{0}, {0}, 5000.0f, 10000.0f, 0},
       {{0, 5000}, {0, 5000}, 10000.0f, 15000.0f, 5000},
   };
   for (const Case& c : cases)
   {
      startMatch(c.starts, 5000.0f);
      EXPECT_EQ(encounter->turnStarts, c.startsAfter);
      EXPECT_EQ(manager->turnStartTime, c.turnStart);
      EXPECT_EQ(manager->turnEndTime, c.turnEnd) << "one turn long, however often it is saved";
      EXPECT_EQ(manager->lastTurnStartTime, c.lastStart);
      EXPECT_EQ(manager->firstSeed, 77);
      EXPECT_EQ(manager->peekNextObjectId(), 8) << "one past the units 3 and 7";
      EXPECT_EQ(manager->playbackTime, 0.0f);
      // startMatch adds units 3 and 7 to the current state, so the next row needs an empty one;
      // otherwise the same ids would be added a second time.
      state = new TurnState();
      manager->setTurnState(state);
   }
}

TEST_F(TurnFlowTests, AResetLetsTheSelectionGoAndGivesEveryUnitOfTheNewStateATimeline)
{
   startMatch({0}, 5000.0f);
   GamePlayer* unit = manager->getTurnState()->findUnit(3);
   ASSERT_TRUE(unit);
   // The selection has to hold a unit and a plan before the reset; without them the later checks
   // for null and -1 would pass whatever the reset did.
   PlanSelection& selection = PlanEditor::get().selected;
   selection.unitId = unit->id;
   selection.setPlan(unit->plans.getCurrentPlan());
   ASSERT_TRUE(selection.getPlan());
   // The editor's state holds a unit the match has not met yet.
   StrongRefPtr<TurnState> edited(new TurnState());
   manager->getTurnState()->copyTo(*edited);
   GamePlayer* added = new GamePlayer();
   added->id = 12;
   added->team = 1;
   added->dataBlock = datablock;
   added->setPosition(Point2F(400, 400));
   edited->addUnit(added);
   // Unit 12 exists in the edited copy alone, so the manager has no timeline for it yet. The reset
   // must therefore build the timelines from the state it is given and not from the one it was
   // running.
   ASSERT_EQ(manager->getTimelineById(12), nullptr);
   manager->resetMatch(true, edited);
   EXPECT_EQ(selection.getPlan(), nullptr);
   EXPECT_EQ(selection.unitId, -1);
   EXPECT_NE(manager->getTimelineById(12), nullptr);
   EXPECT_NE(manager->getTimelineById(3), nullptr);
}

// A level a script builds and loads starts the match from itself: it becomes the turn-start state
// beside a working copy, so going back to the beginning returns to it and not to a state of the
// level before; the load leaves the generator the script seeded alone.
TEST_F(TurnFlowTests, ALevelAScriptLoadsIsTheTurnStartOfTheMatch)
{
   // Seed 11 is set twice. The first getRandom runs after the load and the second right after the
   // seeding, so equal numbers show that the load neither reseeded the script's generator nor drew
   // from it.
   evalInTurnFlow("$level = new ScriptEncounter(); $level.newEncounter();"
                  "$level.addTrigger(0, 0, 2000, 2000, \"gameZone\");"
                  "for ($y = 400; $y <= 1600; $y += 400) $level.addWall(100, $y, 1800, 40, false);"
                  "setRandomSeed(5); $level.spawnUnitsWallWise(-1, 1, turnFlowWalker, turnFlowWalker);"
                  "setRandomSeed(11); $level.actuallyLoad(); $afterLoad = getRandom();"
                  "setRandomSeed(11); $seeded = getRandom();");
   EXPECT_EQ(evalInTurnFlow("return $afterLoad;"), evalInTurnFlow("return $seeded;"));
   TurnState* start = manager->getTurnStartState();
   TurnState* running = manager->getTurnState();
   ASSERT_NE(start, nullptr);
   ASSERT_NE(running, nullptr);
   EXPECT_NE(start, running) << "the running state is a copy";
   EXPECT_EQ(start->units.size(), 2u);
   EXPECT_EQ(running->units.size(), 2u);
   ASSERT_FALSE(running->units.empty());
   const Point2F standing = running->units[0]->getPosition();

   // Moves the unit of the running state and steps on, so that two mistakes would show below: a
   // turn-start state that shares its units with the running one, and a return to the beginning
   // that keeps the running units.
   running->units[0]->setPosition(standing + Point2F(50, 50));
   manager->stepTicks(3, false);
   evalInTurnFlow("forceGoToBeginning();");
   EXPECT_EQ(manager->playbackTime, 0.0f);
   ASSERT_EQ(manager->getTurnState()->units.size(), 2u);
   EXPECT_EQ(manager->getTurnState()->units[0]->getPosition(), standing);
   evalInTurnFlow("$level.delete();");
   // The level brought a gameZone trigger of its own and has just been deleted, so the manager is
   // pointed back at the fixture's zone before the test ends.
   manager->setGameZoneTrigger(gameZone.get());
}

TEST_F(TurnFlowTests, ASeedOutsideTheIntegersReadsAsOne)
{
   // The encounter keeps its seed as a float. Converting NaN or a value outside the S32 range,
   // such as 3.0e9 against a maximum of 2147483647, to an integer is undefined in C++, so these
   // must be caught before the conversion. Zero is no usable seed either, and all four read as 1.
   for (F32 seed : {0.0f, std::numeric_limits<F32>::quiet_NaN(), 3.0e9f, -1.0e12f})
   {
      encounter = new Encounter();
      encounter->randomSeed = seed;
      manager->setEncounter(encounter);
      manager->resetMatch(false, nullptr);
      EXPECT_EQ(manager->firstSeed, 1) << seed;
   }
}

TEST_F(TurnFlowTests, EndConditionsEndTheTurn)
{
   struct Case
   {
      const char* answers; // one answer per step, separated by blanks
      bool onlyOnGameEnd;
      S32 endsAt; // -1: the turn goes on
   };
   // The answers act as codes. 1 ends the turn at the present step even when only the end of the
   // game counts; 2 does so unless that flag is set; 4 remembers the present time and 5 ends the
   // turn at the remembered one, both without effect under the flag. A negative answer ends
   // nothing.
   const Case cases[] = {
       {"0 4 0 5", false, 64}, {"0 4 0 5", true, -1}, {"0 0 1", true, 96},
       {"0 0 2", false, 96},   {"0 0 2", true, -1},   {"0 0 -3", false, -1},
   };
   for (const Case& c : cases)
   {
      startMatch({0}, 5000.0f);
      manager->checkEndCons = true;
      manager->onlyEndOnGameEnd = c.onlyOnGameEnd;
      // getWord gives "" past the last word, which the function turns into 0, so steps beyond the
      // list go on quietly. $step counts how often the manager asked, and six steps without an end
      // leave it at 6.
      evalInTurnFlow(std::string("$answers = \"") + c.answers +
                     "\"; $step = 0;"
                     "function testEndConditions(%left, %only) { %a = getWord($answers, $step); $step++;"
                     " return %a $= \"\" ? 0 : %a; }");
      manager->playing = true;
      manager->stepTicks(6, false);
      if (c.endsAt < 0)
      {
         EXPECT_EQ(encounter->turnStarts.size(), 1u) << c.answers;
         EXPECT_EQ(evalInTurnFlow("return $step;"), "6") << c.answers;
      }
      else
      {
         // Trace of "0 4 0 5": the second step remembers 64 and the fourth, at 128, ends the turn
         // there. The list becomes {0, 64} and the turn runs from 64 to 5064. For "0 0 1" the
         // third step ends the turn at its own time, 3 * 32 = 96.
         ASSERT_EQ(encounter->turnStarts.size(), 2u) << c.answers;
         EXPECT_EQ(encounter->turnStarts[1], c.endsAt) << c.answers;
         EXPECT_EQ(manager->turnStartTime, F32(c.endsAt));
         EXPECT_EQ(manager->turnEndTime, F32(c.endsAt) + 5000.0f);
         EXPECT_FALSE(manager->playing);
         EXPECT_LT(manager->playbackTime, 6 * 32.0f) << "the ending step is the last";
      }
      // The row may have ended its turn and has left its units in the state, so the next row
      // starts from an empty one.
      state = new TurnState();
      manager->setTurnState(state);
   }
}

TEST_F(TurnFlowTests, EachStepCallsItsScriptHooksInOrder)
{
   // The per-step hooks follow the end conditions, so a step that ends the turn reaches the
   // timeline's tick with the new turn start.
   startMatch({0}, 5000.0f);
   manager->checkEndCons = true;
   manager->signalling = true;
   manager->mSnapcam = true;
   manager->mDebugCallScriptTickState = true;
   // Every hook appends a word to $order, and the timeline hook also appends the manager's
   // turnStartTime. The end condition answers 1 on the first step, which moves the turn start from
   // 5000 to 32 before the timeline hook runs; called any earlier, that hook would still print
   // 5000.
   evalInTurnFlow(std::string("$order = \"\"; $manager = ") + manager->getIdString() + ";" +
                  "function debugScriptTickStatePreTicks() { $order = $order @ \"pre \"; }"
                  "function testEndConditions(%left, %only) { $order = $order @ \"end \"; return 1; }"
                  "function snapcamInTickTick() { $order = $order @ \"snapcam \"; }"
                  "function signalTimelineTick() { $order = $order @ \"signal@\" @ $manager.turnStartTime @ "
                  "   \" \"; }"
                  "function debugScriptTickStatePostTicks() { $order = $order @ \"post\"; }");
   manager->stepTicks(1, false);
   EXPECT_EQ(evalInTurnFlow("return $order;"), "pre end snapcam signal@32 post");
   manager->signalling = false;
   manager->mSnapcam = false;
   manager->mDebugCallScriptTickState = false;
}

// End code 5 takes the time code 4 remembered; before any code 4, in a new manager or after a
// reset, there is none and the turn goes on.
TEST_F(TurnFlowTests, EndCodeFiveWithoutARememberedTimeEndsNothing)
{
   // -1 stands for "nothing remembered" in both values. Time 0 could not serve as that mark, since
   // it is a real match time.
   EXPECT_EQ(manager->pendingEndTime(), -1);
   EXPECT_EQ(manager->watchedTurnIndex(), -1);
   evalInTurnFlow("function testEndConditions(%left, %only) { return 5; }");
   addUnit(3, 1, Point2F(100, 100));
   manager->checkEndCons = true;
   // The first pass uses the manager as the fixture made it, the second one after resetMatch. In
   // both, code 5 arrives on three steps in a row with no code 4 before it, and neither the
   // playing flag nor the turn start may change.
   for (const char* when : {"a new manager", "after a reset"})
   {
      if (std::strcmp(when, "after a reset") == 0)
      {
         manager->resetMatch(true, state);
         state = manager->getTurnState();
         EXPECT_EQ(manager->pendingEndTime(), -1);
      }
      const F32 start = manager->turnStartTime;
      manager->playing = true;
      manager->stepTicks(3, false);
      EXPECT_TRUE(manager->playing) << when;
      EXPECT_EQ(manager->turnStartTime, start) << when;
   }
}

TEST_F(TurnFlowTests, SnapshotsAreTakenAtEachTurnStart)
{
   startMatch({0, 3200, 6400}, 3200.0f);
   // The reset put the turn start one length past the list, at 9600. It is moved back to the last
   // listed start so that 6400 counts as the start of the current turn and the snapshot there gets
   // the treatment of a current turn.
   manager->turnStartTime = 6400.0f;
   manager->turnEndTime = 9600.0f;
   manager->checkEndCons = true;
   evalInTurnFlow("$ends = 0; $starts = 0; function testEndConditions(%a, %b) { $ends++; return 0; }"
                  "function onStartOfCurrentTurn() { $starts++; }");
   // Each call works towards the next turn start that has no snapshot and returns true once there
   // is none left: here 3200, then 6400, then true. Time 0 gets no snapshot, since the turn-start
   // state already covers it.
   EXPECT_FALSE(manager->STSStep());
   ASSERT_EQ(manager->turnStartSnapshots().size(), 1u);
   EXPECT_EQ(manager->turnStartSnapshots()[0].time, 3200.0f);
   EXPECT_EQ(evalInTurnFlow("return $starts;"), "0");
   EXPECT_EQ(manager->startOfTurnHold(), 0);
   // The turns before the last start are decided: no end condition is asked until its tick.
   manager->stepTicks(S32((6368.0f - manager->playbackTime) / 32.0f), true);
   // The ticks above stop at 6368, one short of the last start; from 3200 that is (6368 - 3200) /
   // 32 = 99 ticks. The tick landing on 6400 is left to STSStep, which takes the snapshot there
   // and is the first to ask the end condition.
   EXPECT_EQ(evalInTurnFlow("return $ends;"), "0");
   EXPECT_FALSE(manager->STSStep());
   EXPECT_EQ(evalInTurnFlow("return $ends;"), "1") << "asked at the tick of the last start";
   ASSERT_EQ(manager->turnStartSnapshots().size(), 2u);
   EXPECT_EQ(manager->turnStartSnapshots()[1].time, 6400.0f);
   EXPECT_EQ(manager->getThisTurnsSTS(), manager->turnStartSnapshots()[1].state.get());
   EXPECT_EQ(evalInTurnFlow("return $starts;"), "1");
   // The hold and the onStartOfCurrentTurn hook belong to the start of the current turn. At 3200
   // the hold stayed 0 and the hook silent; at 6400 the hold is 2500 and the hook has run once.
   EXPECT_EQ(manager->startOfTurnHold(), 2500);
   EXPECT_TRUE(manager->STSStep());
   EXPECT_EQ(manager->turnStartSnapshots()[1].state->seed, snapshotSeed(manager->getTurnState()->seed));

   // In an endplay there is no snapshot for the current turn to hand out: the getter returns null
   // and logs a message, although the list still holds two snapshots.
   manager->isEndplay = true;
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(manager->getThisTurnsSTS(), nullptr);
   EXPECT_TRUE(capture.contains("should not be called for endplays"));
}

// The script's own turn-start snapshot: the running state as it stands, its seed moved on by
// 100 (never to 0), kept under the playback time; the running state keeps its seed.
TEST_F(TurnFlowTests, AScriptStoresTheFinalTurnStartSnapshot)
{
   startMatch({0, 3200}, 3200.0f);
   TurnState* running = manager->getTurnState();
   const struct
   {
      S32 seed, stored;
   } rows[] = {{5, 105}, {-100, 100}, {-200, -100}};
   for (const auto& row : rows)
   {
      // No row clears the list, so it grows across the table and the size is compared with the one
      // just before the call. All three snapshots carry the time 3200, which shows that an equal
      // time adds another entry and does not replace the earlier one.
      const U32 before = manager->turnStartSnapshots().size();
      running->seed = row.seed;
      manager->playbackTime = 3200.0f;
      Con::evaluateScript("saveThisFinalSTS();");
      ASSERT_EQ(manager->turnStartSnapshots().size(), before + 1) << row.seed;
      const TurnStartSnapshot& taken = manager->turnStartSnapshots().last();
      EXPECT_EQ(taken.time, 3200.0f) << row.seed;
      EXPECT_EQ(taken.state->seed, row.stored) << row.seed;
      // The snapshot must be a separate state: its seed is changed, and if it were the running
      // state itself, that change would alter the match still being played.
      EXPECT_NE(taken.state.get(), running) << row.seed;
      EXPECT_EQ(taken.state->units.size(), 2u) << row.seed;
      EXPECT_EQ(running->seed, row.seed) << row.seed;
   }
}

TEST_F(TurnFlowTests, ReplaysEqualTheLiveMatchTickByTick)
{
   startMatch({0, 1600, 3200}, 1600.0f);
   manager->turnStartTime = 4800.0f;
   manager->turnEndTime = 6400.0f;
   const std::vector<U64> live = stepAndHash(150);
   // From 0 again, and from each snapshot reached by the snapshot build.
   manager->setPlaybackTime(0.0f);
   // Time 0 is reached by starting over, and the same 150 ticks must then give 150 equal hashes.
   // One draw from a random generator that the restart does not put back would make the lists
   // differ from that tick on.
   EXPECT_EQ(stepAndHash(150), live);
   manager->setPlaybackTime(0.0f);
   while (!manager->STSStep())
      ;
   ASSERT_EQ(manager->turnStartSnapshots().size(), 2u);
   for (const TurnStartSnapshot& snapshot : manager->turnStartSnapshots())
   {
      manager->setPlaybackTime(snapshot.time);
      // live[k] is the state after k + 1 ticks. The snapshot at 1600 gives from = 50, so it must
      // equal live[49], and the 100 ticks that remain must equal live[50] to live[149]. For 3200
      // the numbers are 100, live[99] and 50 ticks.
      const U32 from = U32(snapshot.time / 32.0f);
      EXPECT_EQ(manager->matchHash(), live[from - 1]) << snapshot.time;
      EXPECT_EQ(stepAndHash(S32(150 - from)), std::vector<U64>(live.begin() + from, live.end()))
          << snapshot.time;
   }
   // Back and forth through the snapshots lands on the same states.
   manager->setPlaybackTime(2240.0f);
   // 2240 lies between the snapshots at 1600 and 3200, while 320 lies before the first one, so the
   // second jump has no snapshot to start from. The indexes are ticks 70 and 10, less one.
   EXPECT_EQ(manager->matchHash(), live[2240 / 32 - 1]);
   manager->setPlaybackTime(320.0f);
   EXPECT_EQ(manager->matchHash(), live[320 / 32 - 1]);
}

TEST_F(TurnFlowTests, ASnapshotRestoreGoesOnAsTheSteppingThatTookItDid)
{
   // Before the snapshot is taken the turn start made its draws and an object came and went (a
   // bullet takes an id): going back to the snapshot and on must give what going on gave.
   startMatch({0, 1600, 3200}, 1600.0f);
   manager->turnStartTime = 4800.0f;
   manager->turnEndTime = 6400.0f;
   manager->stepTicks(50, false);
   // These three lines move on the id counter, the manager's generator and the global generator
   // without changing a unit. A snapshot that kept the units alone would restore the positions but
   // go on with other ids and other random numbers.
   manager->nextObjectId();
   manager->random().next31();
   globalRandomGenerator.next31();
   StrongRefPtr<TurnState> copy(new TurnState());
   manager->getTurnState()->copyTo(*copy);
   // The snapshot is stored under 50 * 32 = 1600, and the jump further down asks for exactly this
   // time, so it restores the snapshot with no tick simulated after it. The hash can then be
   // compared directly with the one taken here.
   manager->addTurnStartSnapshot(copy, manager->playbackTime);
   const U64 atSnapshot = manager->matchHash();
   const std::vector<U64> onward = stepAndHash(20);
   manager->setPlaybackTime(1600.0f);
   EXPECT_EQ(manager->matchHash(), atSnapshot);
   EXPECT_EQ(stepAndHash(20), onward);
}

TEST_F(TurnFlowTests, PlayingStopsExactlyOnTheTurnStart)
{
   startMatch({0}, 1600.0f);
   manager->setTurnState(manager->getTurnState());
   manager->play();
   // 1600 ms take 50 ticks; the limit of 100 keeps the loop finite should playing fail to stop.
   // Clock and view must both show exactly 1600, with no overshoot by part of a tick.
   for (S32 i = 0; i < 100 && manager->playing; i++)
      manager->processTick();
   EXPECT_FALSE(manager->playing);
   EXPECT_EQ(manager->playbackTime, 1600.0f);
   EXPECT_EQ(manager->displayTime(), 1600.0f);
   // Standing on the turn start is no reason to refuse play: the next stop is the turn end at
   // 3200, so playing starts again.
   manager->play();
   EXPECT_TRUE(manager->playing) << "the turn end lies beyond";
}

TEST_F(TurnFlowTests, TheReplayCheckNeverPausesASoundMatch)
{
   startMatch({0}, 3200.0f);
   // testDeterminism is a toggle: this call switches the replay check on and the last one in the
   // test switches it off again.
   evalInTurnFlow("testDeterminism();");
   ASSERT_TRUE(manager->replayCheck());
   VL2Test::ConsoleCapture capture;
   manager->play();
   // 60 ticks reach 1920, well before the turn start at 3200 where playing would stop by itself. A
   // stopped match here could thus only come from the replay check.
   for (S32 i = 0; i < 60; i++)
      manager->processTick();
   EXPECT_TRUE(manager->playing);
   EXPECT_EQ(manager->playbackTime, 60 * 32.0f);
   EXPECT_FALSE(capture.contains("replay differs"));
   const U64 live = manager->matchHash();
   // Swaps the live state and the replayed one. Equal hashes mean that the replay kept up with the
   // match, and the second call below swaps them back before the check is switched off.
   evalInTurnFlow("determinismSwitchTS();");
   EXPECT_EQ(manager->matchHash(), live) << "the replayed state equals the live one";
   evalInTurnFlow("determinismSwitchTS();");
   evalInTurnFlow("testDeterminism();");
   EXPECT_FALSE(manager->replayCheck());
}

TEST_F(TurnFlowTests, AnAnimatedRewindMovesTheViewInEqualSteps)
{
   startMatch({0}, 5000.0f);
   manager->turnStartTime = 0.0f;
   manager->stepTicks(20, false);
   // The simulation stands at 20 * 32 = 640 but the view at 660. The rewind starts from the view:
   // its step is 660 / 330 * 32 = 64, so the first frame shows 596, and the eleventh would pass 0
   // and is held at 0.
   manager->setDisplayTime(660.0f);
   manager->goToTurnStart(true);
   EXPECT_EQ(manager->playbackTime, 0.0f);
   ASSERT_TRUE(manager->isRewinding());
   EXPECT_EQ(manager->rewindStep(), 64.0f);
   std::vector<F32> shown;
   while (manager->isRewinding())
   {
      // The argument is in seconds, so one call is one step of 32 ms. The simulation is already at
      // 0 throughout; the loop moves what is shown and nothing else.
      manager->advanceTime(0.032f);
      shown.push_back(manager->displayTime());
   }
   EXPECT_EQ(shown.size(), 11u);
   EXPECT_EQ(shown.front(), 596.0f);
   EXPECT_EQ(shown.back(), 0.0f);
}

// The rewind to a chosen turn: clamped to the list, animated only back from where the view stood,
// in steps of a 330th of the way per tick and never less than 1 ms.
TEST_F(TurnFlowTests, TheRewindToAChosenTurnAnimatesOnlyBackwards)
{
   startMatch({0, 5000, 10000}, 5000.0f);
   const struct
   {
      S32 turn;
      F32 from, target;
      bool rewinds;
      F32 step;
   } cases[] = {
       {1, 7000.0f, 5000.0f, true, 2000.0f / 330.0f * 32.0f},
       {-3, 7000.0f, 0.0f, true, 7000.0f / 330.0f * 32.0f},
       {9, 7000.0f, 10000.0f, false, 0.0f},
       {1, 5005.0f, 5000.0f, true, 1.0f},
   };
   // Traces: turn 1 seen from 7000 is 2000 away, so the step is 2000 / 330 * 32, about 194. Turn
   // -3 is clamped to the first start, 0, and turn 9 to the last, 10000, which lies ahead and is
   // reached without animation. From 5005 the step would be about 0.48 and is raised to 1.
   for (const auto& c : cases)
   {
      manager->setPlaybackTime(c.from);
      ASSERT_FALSE(manager->isRewinding()) << c.turn;
      evalInTurnFlow("doGoToStartOfTurnXRewind(" + std::to_string(c.turn) + ");");
      EXPECT_EQ(manager->isRewinding(), c.rewinds) << c.turn << " from " << c.from;
      if (c.rewinds)
      {
         EXPECT_EQ(manager->displayTime(), c.from) << "the view starts where it stood";
         EXPECT_EQ(manager->rewindTarget(), c.target) << c.turn;
         EXPECT_FLOAT_EQ(manager->rewindStep(), c.step) << c.turn << " from " << c.from;
         // Ends the animation before the next row, which asserts that no rewind is under way. The
         // pause then takes back the playing that this call started.
         manager->play();
         EXPECT_FALSE(manager->isRewinding()) << "play ends the animation";
         manager->pause();
      }
      else
         EXPECT_EQ(manager->displayTime(), c.target) << c.turn;
   }
}

TEST_F(TurnFlowTests, NextAndPreviousTurnMoveByWholeTurns)
{
   startMatch({0, 5000}, 5000.0f);
   struct Case
   {
      const char* function;
      F32 from, to;
   };
   // Both functions move to a multiple of the turn length strictly beyond the clock. From 12000
   // that is 15000 forwards and 10000 backwards; from 15000, which is a multiple itself, it is
   // 20000 and 10000, so a call on a boundary still moves a whole turn. From 3008 the way back
   // ends at 0.
   const Case cases[] = {
       {"doNextTurn", 12000.0f, 15000.0f}, {"doNextTurn", 15000.0f, 20000.0f},
       {"doPrevTurn", 12000.0f, 10000.0f}, {"doPrevTurn", 15000.0f, 10000.0f},
       {"doPrevTurn", 3008.0f, 0.0f},
   };
   // The clock is put where the case starts; the target is where the view is sent.
   for (const Case& c : cases)
   {
      manager->setPlaybackTime(0.0f);
      // Writing the field moves the clock without simulating anything, so a case may start at a
      // time the match has not reached.
      manager->playbackTime = c.from;
      evalInTurnFlow(std::string(c.function) + "();");
      EXPECT_EQ(manager->displayTime(), c.to) << c.function << " from " << c.from;
   }
   // With start and end equal the turn length is 0, and a division by it would give no usable
   // target. Both functions must log this and leave the view where it is.
   manager->turnEndTime = manager->turnStartTime;
   manager->setPlaybackTime(0.0f);
   VL2Test::ConsoleCapture capture;
   evalInTurnFlow("doNextTurn(); doPrevTurn();");
   EXPECT_EQ(manager->displayTime(), 0.0f);
   EXPECT_TRUE(capture.contains("doNextTurn - turn length 0 is not positive"));
   EXPECT_TRUE(capture.contains("doPrevTurn - turn length 0 is not positive"));
}

TEST_F(TurnFlowTests, RewindAndFastForwardMoveByHalfAMillisecond)
{
   startMatch({0, 5000}, 5000.0f);
   struct Case
   {
      const char* function;
      F32 turnStart, turnEnd, from, to;
   };
   const Case cases[] = {
       {"doRewind", 10000.0f, 15000.0f, 10000.25f, 10000.0f}, // never before the turn start
       {"doRewind", 10000.0f, 15000.0f, 12000.0f, 11999.5f},
       {"doRewind", 10000.0f, 11000.0f, 12000.0f, 11000.0f}, // never past the turn end
       {"doFastForward", 10000.0f, 15000.0f, 12000.0f, 12000.5f},
   };
   // Both functions move by 0.5 ms. 10000.25 - 0.5 = 9999.75 would fall before the turn start and
   // is raised to 10000; 12000 - 0.5 = 11999.5 is kept within a turn ending at 15000, but is
   // lowered to 11000 when the turn ends there.
   for (const Case& c : cases)
   {
      manager->setPlaybackTime(0.0f);
      manager->turnStartTime = c.turnStart;
      manager->turnEndTime = c.turnEnd;
      manager->playbackTime = c.from;
      evalInTurnFlow(std::string(c.function) + "();");
      EXPECT_EQ(manager->displayTime(), c.to) << c.function << " from " << c.from;
   }
}

TEST_F(TurnFlowTests, TurnCountsClockQueriesAndTurnoverQueries)
{
   startMatch({0, 5000, 10000}, 5000.0f);
   // Turn numbers count from 0, so three listed starts make turn 2 the current one. Its
   // predecessor in the list began at 5000, and 7000 lies between 5000 and 10000, hence in turn 1.
   EXPECT_EQ(evalInTurnFlow("return getNTurns();"), "3");
   EXPECT_EQ(evalInTurnFlow("return getCurrentTurnNumber();"), "2");
   EXPECT_EQ(evalInTurnFlow("return getPrevTurnStartTime();"), "5000");
   manager->playbackTime = 7000.0f;
   EXPECT_EQ(evalInTurnFlow("return getTurnThatWeAreIn();"), "1");
   EXPECT_EQ(evalInTurnFlow("return isPreBallTurn();"), "0");

   // Planning from the turn start on, testing only past it.
   manager->mInEditor = false;
   manager->turnStartTime = 10000.0f;
   const struct
   {
      bool loaded;
      F32 at;
      const char* planning;
      const char* testing;
   } clocks[] = {{true, 10000.0f, "1", "0"},
                 {true, 10032.0f, "1", "1"},
                 {true, 9968.0f, "0", "0"},
                 {false, 10032.0f, "0", "0"}};
   // One tick around the turn start of 10000 decides: at 9968 neither holds, at 10000 planning
   // alone, at 10032 planning and testing both. Until loading has finished, neither holds whatever
   // the clock says.
   for (const auto& c : clocks)
   {
      manager->loadingPhaseFinished = c.loaded;
      manager->playbackTime = c.at;
      EXPECT_EQ(evalInTurnFlow("return isPlanning();"), c.planning) << c.at;
      EXPECT_EQ(evalInTurnFlow("return isTestingOrPlanning();"), c.planning) << c.at;
      EXPECT_EQ(evalInTurnFlow("return isTesting();"), c.testing) << c.at;
   }
   manager->loadingPhaseFinished = true;

   // The test reads the shown time and allows one tick of slack: 10032 still counts as being at
   // the turn start, 10033 does not.
   manager->setDisplayTime(10032.0f);
   EXPECT_EQ(evalInTurnFlow("return tutAreWeAtTurnStart();"), "1");
   manager->setDisplayTime(10033.0f);
   EXPECT_EQ(evalInTurnFlow("return tutAreWeAtTurnStart();"), "0");

   // A turnover at 6000: in the turn after the one of 5000, with 64 ms of slack either way.
   TurnState* turn = manager->getTurnState();
   ASSERT_NE(turn, nullptr);
   EXPECT_EQ(evalInTurnFlow("return isTurnOfTurnover();"), "0") << "no turnover yet";
   EXPECT_EQ(evalInTurnFlow("return isTurnAfterTurnover();"), "0");
   turn->turnoverTime = 6000.0f;
   manager->lastTurnStartTime = 5000;
   // Without an argument the function compares the turnover with the last turn start: 6000 is 1000
   // away from 5000, so the answer is no. An argument takes the place of that start: 6064 is
   // exactly 64 away and counts, 6065 does not.
   EXPECT_EQ(evalInTurnFlow("return isTurnOfTurnover();"), "0");
   EXPECT_EQ(evalInTurnFlow("return isTurnOfTurnover(6064);"), "1");
   EXPECT_EQ(evalInTurnFlow("return isTurnOfTurnover(6065);"), "0");
   EXPECT_EQ(evalInTurnFlow("return isTurnAfterTurnover();"), "1");
   // For the turn after a turnover, the turnover may lie at most 64 ms before the last start. 6065
   // - 64 = 6001 is already past 6000, so this turn no longer qualifies.
   manager->lastTurnStartTime = 6065;
   EXPECT_EQ(evalInTurnFlow("return isTurnAfterTurnover();"), "0");
   // Nor is it the turn after once the turnover falls in the current turn's own slack.
   manager->lastTurnStartTime = 5000;
   // The upper end: the turnover must lie more than 64 ms before the current turn start. 6000 + 64
   // = 6064 is not below 6064 but is below 6065, so the answer changes within one millisecond.
   manager->turnStartTime = 6064.0f;
   EXPECT_EQ(evalInTurnFlow("return isTurnAfterTurnover();"), "0");
   manager->turnStartTime = 6065.0f;
   EXPECT_EQ(evalInTurnFlow("return isTurnAfterTurnover();"), "1");
}

TEST_F(TurnFlowTests, TurnStartListEditsAndTheSubmittedTurn)
{
   startMatch({0, 5000, 10000}, 5000.0f);
   manager->turnStartTime = 10000.0f;
   manager->turnEndTime = 15000.0f;
   // 12000 lies in the turn that began at 10000, so the previous turn is the one that began at
   // 5000.
   manager->setPlaybackTime(12000.0f);
   evalInTurnFlow("goToStartOfPrevTurn();");
   EXPECT_EQ(manager->displayTime(), 5000.0f);

   // The turn shown ends where it began; the turn start is the last one listed.
   encounter->turnStarts.push_back(15000);
   // The old turn start of 10000 becomes the turn end, and the newly listed 15000 becomes the turn
   // start. The end thus lies before the start until something else sets it.
   evalInTurnFlow("sillySubmittedCall();");
   EXPECT_EQ(manager->turnEndTime, 10000.0f);
   EXPECT_EQ(manager->turnStartTime, 15000.0f);

   // Starts are removed from the end of the list: two of {0, 5000, 10000, 15000} leave {0, 5000}.
   // Asking for five when two are left empties the list, after which there are no turns and the
   // current turn number is -1.
   evalInTurnFlow("removeXTurnStartTimes(2);");
   EXPECT_EQ(evalInTurnFlow("return getTurnStartTimes(true);"), "0 5000");
   evalInTurnFlow("removeXTurnStartTimes(5);");
   EXPECT_EQ(evalInTurnFlow("return getTurnStartTimes();"), "");
   EXPECT_EQ(evalInTurnFlow("return getNTurns();"), "0");
   EXPECT_EQ(evalInTurnFlow("return getCurrentTurnNumber();"), "-1");
   manager->setPlaybackTime(0.0f);
   // The clock is set to 640 with an empty list: a function that assumed at least one start would
   // read before the first element, so this one has to leave the clock alone.
   manager->playbackTime = 640.0f;
   evalInTurnFlow("goToStartOfPrevTurn();");
   EXPECT_EQ(manager->playbackTime, 640.0f) << "no turn to go back to";
}

TEST_F(TurnFlowTests, GoingToATurnStartLetsTheSelectionGoUntilAReselect)
{
   startMatch({0, 5000, 10000}, 5000.0f);
   PlanEditor& editor = PlanEditor::get();
   // The unit is looked up on each call because a jump in time can leave the state with new unit
   // objects. The selection is cleared first so that no edge or order of the row before stays in
   // it.
   const auto selectUnit = [&]
   {
      GamePlayer* unit = manager->findUnit(3);
      ASSERT_NE(unit, nullptr);
      editor.selected.reset();
      editor.selected.unitId = 3;
      editor.selected.setPlan(unit->plans.getCurrentPlan());
   };
   // The turn is clamped to the list: below it the first start, past it the last.
   const struct
   {
      S32 turn;
      F32 start;
   } cases[] = {{1, 5000.0f}, {-3, 0.0f}, {9, 10000.0f}};
   for (const auto& c : cases)
   {
      manager->setPlaybackTime(7000.0f);
      selectUnit();
      evalInTurnFlow("doGoToStartOfTurnX(" + std::to_string(c.turn) + ");");
      EXPECT_EQ(manager->displayTime(), c.start) << c.turn;
      // Going to a turn start clears the selection but notes the unit's id, not a pointer, since
      // the unit objects may be replaced on the way. reselect uses that id to find the unit again.
      EXPECT_EQ(editor.selected.unitId, -1) << "the unit is let go";
      EXPECT_TRUE(editor.pendingReselect) << c.turn;
      EXPECT_EQ(editor.pendingUnitId, 3);
      editor.reselect();
      EXPECT_EQ(editor.selected.unitId, 3) << "and comes back with the reselect";
   }
}

// Starting play, or one frame of it, away from the match start recounts the plans' outstanding
// signals, so a stale count never holds a waiting unit; at the match start the counts stand.
TEST_F(TurnFlowTests, PlayingMidTurnRecountsTheSignals)
{
   const struct
   {
      const char* what;
      bool inEditor;
      F32 at;
      const char* call;
      bool atTurnEnd;
      bool recounted;
   } rows[] = {
       {"play mid-turn", false, 640.0f, "doPlay();", false, true},
       {"play mid-turn in the editor", true, 640.0f, "doPlay();", false, true},
       {"play at the start", false, 0.0f, "doPlay();", false, false},
       {"play in the editor at the start", true, 0.0f, "doPlay();", false, false},
       {"play at the turn end", false, 640.0f, "doPlay();", true, false},
       {"one frame mid-turn", false, 640.0f, "doPlayOneFrame();", false, true},
       {"one frame mid-turn in the editor", true, 640.0f, "doPlayOneFrame();", false, true},
   };
   startMatch({0}, 3200.0f);
   // At 640 a press of play drops the stale record, since no plan in this match waits for a signal
   // and the recount finds none. At 0, or when the clock already stands on the turn end, no
   // recount takes place and the record stays.
   for (const auto& row : rows)
   {
      manager->mInEditor = row.inEditor;
      manager->setPlaybackTime(row.at);
      const F32 turnEnd = manager->turnEndTime;
      if (row.atTurnEnd)
         manager->turnEndTime = row.at;
      // Read after the jump, because setPlaybackTime can put another state in place. The records
      // then have to go into the state that the script call works on.
      TurnState* turn = manager->getTurnState();
      for (S32 team = 1; team <= 2; team++)
      {
         // A count of 3 for signal 42 matches nothing in the plans, so it can only disappear
         // through a recount. The lists are indexed by team, and both teams get one because the
         // recount has to cover both.
         TurnSignalRecord stale;
         stale.signal = 42;
         stale.outstanding = 3;
         turn->signalCounts[team].clear();
         turn->signalCounts[team].push_back(stale);
      }
      evalInTurnFlow(row.call);
      manager->pause();
      manager->mInEditor = false;
      // The row for the turn end moved this time to 640. Without putting it back, the next rows
      // would find the clock at the turn end too and skip the recount.
      manager->turnEndTime = turnEnd;
      for (S32 team = 1; team <= 2; team++)
         EXPECT_EQ(turn->signalCounts[team].size(), row.recounted ? 0u : 1u) << row.what << ", team " << team;
   }
}

TEST_F(TurnFlowTests, GuardedFunctionsIdleWhilePlayingIsDisabled)
{
   startMatch({0}, 5000.0f);
   manager->disablePlaying = true;
   evalInTurnFlow("doPlay(); doTick(); doGoToTime(640); doFastForward(); doGoToEndOfTurn(); doNextTurn();");
   EXPECT_FALSE(manager->playing);
   EXPECT_EQ(manager->playbackTime, 0.0f);
   // Two steps of 32 ms each, one from either function, take the clock from 0 to 64 while playing
   // is disabled. Neither leaves the match playing.
   evalInTurnFlow("tickOneFrame(); doPlayOneFrame();");
   EXPECT_EQ(manager->playbackTime, 64.0f) << "the frame steps are not guarded";
   EXPECT_FALSE(manager->playing);
   // The clock stands at 64, so a going-back function that ignored the flag would bring it to 0
   // and show here. At 0 the same calls could not be told from calls that do nothing.
   evalInTurnFlow("togglePlayState(); doRewind(); doGoToStartOfTurn(); goToStartOfPrevTurn(); "
                  "doGoToStartOfTurnXRewind(0); doGoToBeginning(); forceGoToBeginning(); "
                  "doGoToStartOfTurnX(0);");
   EXPECT_FALSE(manager->playing);
   EXPECT_EQ(manager->playbackTime, 64.0f);
   EXPECT_FALSE(manager->isRewinding());
   // The manager's own play is not guarded; the console functions are. That is why the match can
   // play here and why doPause has to be shown to leave it playing.
   manager->play();
   evalInTurnFlow("doPause();");
   EXPECT_TRUE(manager->playing) << "nor is a playing match paused";
   manager->pause();
   evalInTurnFlow("doServerRunThrough();");
   EXPECT_GT(manager->playbackTime, 64.0f) << "the run-through is not guarded either";

   // Playing may be toggled, but not from the camera-path editor.
   manager->disablePlaying = false;
   manager->setPlaybackTime(0.0f);
   // The camera-path editor blocks the toggle by a flag of its own, independent of disablePlaying,
   // which is off by now.
   manager->igcEditor = true;
   evalInTurnFlow("togglePlayState();");
   EXPECT_FALSE(manager->playing);
   manager->igcEditor = false;
   evalInTurnFlow("togglePlayState();");
   EXPECT_TRUE(manager->playing);
   evalInTurnFlow("togglePlayState();");
   EXPECT_FALSE(manager->playing);
}

TEST_F(TurnFlowTests, TurnStartQueries)
{
   startMatch({0, 5000, 10000}, 5000.0f);
   // The separator depends on the argument: tabs by default, which the scripts can split as
   // fields, and blanks with true.
   EXPECT_EQ(evalInTurnFlow("return getTurnStartTimes();"), "0\t5000\t10000");
   EXPECT_EQ(evalInTurnFlow("return getTurnStartTimes(true);"), "0 5000 10000");
   EXPECT_EQ(evalInTurnFlow("return getTurnLenFor(0);"), "5000");
   // The last listed turn has no following entry, so its length is measured to the turn start:
   // 15000 - 10000 = 5000.
   EXPECT_EQ(evalInTurnFlow("return getTurnLenFor(2);"), "5000");
   // An index beyond the list is not extrapolated: seven turns of 5000 would give 35000, but the
   // answer is 20000, the same value as this match's turn end.
   EXPECT_EQ(evalInTurnFlow("return getTurnStartFor(7);"), "20000");
   EXPECT_EQ(manager->turnIndexOf(4999.0f), 0);
   // A turn includes its own start and excludes the next: 4999 is in turn 0 and 5000 in turn 1.
   EXPECT_EQ(manager->turnIndexOf(5000.0f), 1);
   VL2Test::ConsoleCapture capture;
   // Turn 3 is past the three listed ones. The function logs this and answers 10, a positive
   // length that keeps a caller dividing by it from dividing by zero.
   EXPECT_EQ(evalInTurnFlow("return getTurnLenFor(3);"), "10");
   EXPECT_TRUE(capture.contains("getTurnLenFor called for too large turn"));
}

TEST_F(TurnFlowTests, TheEditingGuardBringsTheClockToTheTurnStartFirst)
{
   startMatch({0}, 1600.0f);
   GamePlayer* unit = manager->findUnit(3);
   ASSERT_NE(unit, nullptr);
   // 60 ticks end at 1920, ten past the turn start at 1600, and the view is put there too. Orders
   // may be added only from the turn start, so the guard has to go back first.
   manager->stepTicks(60, false);
   manager->setDisplayTime(manager->playbackTime);
   PlanSelection& selection = PlanEditor::get().selected;
   selection.unitId = 3;
   selection.setPlan(unit->plans.getCurrentPlan());
   selection.edge = unit->plans.getCurrentPlan()->edges.last();
   EXPECT_FALSE(manager->canAddOrderAtSelection()) << "the first call only moves the clock";
   EXPECT_EQ(manager->playbackTime, 1600.0f);
   EXPECT_TRUE(manager->canAddOrderAtSelection());

   // A plan that ends with a walk cannot take orders.
   evalInTurnFlow("$edgesErrors = 0; function EdgesError() { $edgesErrors++; }");
   // The base plan gets a walk as its last edge, with nothing standing behind it. The guard then
   // refuses and reports it through the script function EdgesError, which is counted here.
   Plan* open = DedavudeZozoroz::makeBasePlan(Point2F(1, 1));
   PlanPosEdge* walk = new PlanPosEdge();
   walk->setStartPosition(Point2F(1, 1));
   walk->setEndPosition(Point2F(50, 1));
   open->edges.push_back(walk);
   // Holds a reference for the rest of the test, so the plan stays alive when the selection moves
   // on to another one.
   StrongRefPtr<Plan> keep(open);
   selection.setPlan(open);
   EXPECT_FALSE(manager->canAddOrderAtSelection());
   EXPECT_EQ(evalInTurnFlow("return $edgesErrors;"), "1");

   manager->disableOrders = true;
   // The restart to the turn start replaced the state's units.
   unit = manager->findUnit(3);
   ASSERT_NE(unit, nullptr);
   selection.setPlan(unit->plans.getCurrentPlan());
   EXPECT_FALSE(manager->canAddOrderAtSelection());
}

// Before the guard touches the clock it refuses a dead unit, the camera-path editor, and a plan held
// by a no-select order lasting past the turn start (outside editor mode); a view in an earlier turn
// is taken to the turn start and refused once.
TEST_F(TurnFlowTests, TheEditingGuardRefusesLockedSelections)
{
   startMatch({0}, 1600.0f);
   manager->stepTicks(60, false);
   manager->setDisplayTime(manager->playbackTime);
   PlanSelection& selection = PlanEditor::get().selected;
   // A plan outside the unit with a no-select order that lasts until 2000, which is past the turn
   // start at 1600. Swapping it into the selection and out again switches the lock without
   // changing the unit.
   StrongRefPtr<Plan> held(DedavudeZozoroz::makeBasePlan(Point2F(100, 100)));
   CannotSelectOrder* hold = new CannotSelectOrder(2000);
   held->addOrderAtStart(hold);
   // The held plan, or the unit's own.
   auto select = [&](bool heldPlan)
   {
      Plan* plan = heldPlan ? held.get() : manager->findUnit(3)->plans.getCurrentPlan();
      selection.unitId = 3;
      selection.setPlan(plan);
      selection.edge = plan->edges.last();
   };
   // The selection has to be complete and the clock moved once before the table starts. Otherwise
   // the first row would be refused because of the clock and not because of its own condition.
   select(false);
   ASSERT_FALSE(manager->canAddOrderAtSelection()) << "the first call moves the clock to the turn start";
   ASSERT_EQ(manager->turnStartTime, 1600.0f);

   struct Case
   {
      const char* what;
      std::function<void(bool set)> apply;
      bool allowed;
   };
   // The no-select order counts by its end: 2000 lies past the turn start at 1600 and locks the
   // plan, 1000 lies before it and does not. Editor mode lifts this lock, while the camera-path
   // editor refuses although it switches editor mode on as well.
   const Case cases[] = {
       {"a dead unit", [this](bool set) { manager->findUnit(3)->alive = !set; }, false},
       {"the camera-path editor", [this](bool set) { manager->mInEditor = manager->igcEditor = set; }, false},
       {"a no-select order past the turn start", [&](bool set) { select(set); }, false},
       {"a no-select order ending before the turn start",
        [&](bool set)
        {
           hold->until = set ? 1000 : 2000;
           select(set);
        },
        true},
       {"a no-select order in editor mode",
        [&](bool set)
        {
           manager->mInEditor = set;
           select(set);
        },
        true},
   };
   for (const Case& c : cases)
   {
      c.apply(true);
      EXPECT_EQ(manager->canAddOrderAtSelection(), c.allowed) << c.what;
      c.apply(false);
      // After a condition is taken away the guard must agree again. This shows that the refusal
      // came from that one condition and that the row has left nothing behind for the next.
      EXPECT_TRUE(manager->canAddOrderAtSelection()) << "after " << c.what;
   }

   // A view in an earlier turn goes to the turn start, and that call adds nothing.
   manager->setDisplayTime(1000.0f);
   EXPECT_FALSE(manager->canAddOrderAtSelection());
   EXPECT_EQ(manager->displayTime(), 1600.0f);
   EXPECT_TRUE(manager->canAddOrderAtSelection());
}

TEST_F(TurnFlowTests, TheEditingGuardLeavesAPlaceholdersSelectionWhereItIs)
{
   // A selection before the unit's execution point moves there and behind the turn boundary; one on
   // a placeholder (a substitute position and plan) stays where it is.
   startMatch({0}, 1600.0f);
   manager->stepTicks(60, false);
   manager->setDisplayTime(manager->playbackTime);
   PlanSelection& selection = PlanEditor::get().selected;
   // The same steps are run for an ordinary unit and for a placeholder. The selection is put on
   // edge 0, before the execution point at 1600; the guard moves it for the first and leaves it
   // for the second, and answers true both times.
   for (const bool placeholder : {false, true})
   {
      GamePlayer* unit = manager->findUnit(3);
      ASSERT_NE(unit, nullptr);
      selection.unitId = 3;
      selection.setPlan(unit->plans.getCurrentPlan());
      selection.edge = unit->plans.getCurrentPlan()->edges.last();
      // The first call goes back to the turn start, which makes the turn's units anew.
      manager->canAddOrderAtSelection();
      // The pointer from before the call may belong to a unit that is no longer in the state, so
      // unit and plan are fetched again before anything is written to them.
      unit = manager->findUnit(3);
      ASSERT_NE(unit, nullptr);
      Plan* plan = unit->plans.getCurrentPlan();
      selection.setPlan(plan);
      unit->placeholder = placeholder;
      selection.edge = plan->edges[0];
      EXPECT_TRUE(manager->canAddOrderAtSelection()) << placeholder;
      EXPECT_EQ(selection.edge == plan->edges[0], placeholder) << placeholder;
      unit->placeholder = false;
   }
}

// Splits may share a name; the guard moves the selection to the execution point of the selected
// split itself, not of the first plan of that name.
TEST_F(TurnFlowTests, TheEditingGuardReadsTheSelectedSplitsOwnExecutionPoint)
{
   startMatch({0}, 1600.0f);
   manager->stepTicks(60, false);
   manager->setDisplayTime(manager->playbackTime);
   PlanSelection& selection = PlanEditor::get().selected;
   GamePlayer* unit = manager->findUnit(3);
   ASSERT_NE(unit, nullptr);
   selection.unitId = 3;
   selection.setPlan(unit->plans.getCurrentPlan());
   selection.edge = unit->plans.getCurrentPlan()->edges.last();
   manager->canAddOrderAtSelection(); // back to the turn start, which makes the units anew
   unit = manager->findUnit(3);
   ASSERT_NE(unit, nullptr);
   Plan* first = unit->plans.getCurrentPlan();
   ASSERT_NE(first, nullptr);
   Plan* twin = GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
   twin->name = first->name;
   unit->addPlan(twin);
   ASSERT_EQ(unit->plans.getCurrentPlan(), twin);
   // The two plans share a name but have different cursors, edge 0 for the first and edge 2 for
   // the twin. Looking the plan up by name would find the first and leave the selection on edge 0,
   // so ending on edge 2 shows that the plan object itself was looked up.
   unit->plans.execInfos[0].currentEdgeID = 0;
   unit->plans.execInfos[1].currentEdgeID = 2;
   selection.setPlan(twin);
   selection.edge = twin->edges[0];
   EXPECT_TRUE(manager->canAddOrderAtSelection());
   EXPECT_EQ(selection.edge, twin->edges[2]);
}

TEST_F(TurnFlowTests, ConsumedCommandsLeaveTheQueue)
{
   startMatch({0}, 5000.0f);
   evalInTurnFlow(
       "pushMPCommand(qA); pushMPCommand(qB); pushMPCommand(qC); pushMPCommand(qD);"
       "$seen = \"\"; function execMPCommand(%c) { $seen = $seen @ %c; return %c $= \"qA\" || %c $= \"qC\"; "
       "}");
   Encounter* queue = manager->getEncounter();
   // Consuming works on the loaded encounter's queue; here the one in play.
   GameVolume volume(false);
   const std::string path = "game:/turn.enc";
   ASSERT_TRUE(manager->saveEncounter(path.c_str(), "turn", false));
   ASSERT_EQ(evalInTurnFlow("return loadEncounterForActiveTeam(\"" + path + "\", 0);"), "1");
   EXPECT_NE(manager->getEncounter(), queue);
   // All four commands run in order although two are consumed, so removing one must not make the
   // loop skip its neighbour. qB and qD remain, but as qD, qB: the order of the queue is not kept,
   // as when the last command fills the place of a removed one.
   EXPECT_EQ(evalInTurnFlow("return $seen;"), "qAqBqCqD");
   EXPECT_EQ(evalInTurnFlow("return getNMPCommands();"), "2");
   EXPECT_EQ(evalInTurnFlow("return getMPCommand(0) @ getMPCommand(1);"), "qDqB");

   // setMPCommand writes a position without changing the number of commands, so the text can be
   // read at position 0 while the count is still 0. A push then overwrites it.
   evalInTurnFlow("clearMPCommands(); setMPCommand(0, storedAtZero);");
   EXPECT_EQ(evalInTurnFlow("return getNMPCommands();"), "0");
   EXPECT_EQ(evalInTurnFlow("return getMPCommand(0);"), "storedAtZero");
   // Commands are the scripts' own text: each comes back in the spelling it was given, from a
   // file too.
   evalInTurnFlow("pushMPCommand(\"caseProbeCommand\"); pushMPCommand(\"CASEPROBECOMMAND\");"
                  "setMPCommand(0, \"CaseProbeCommand\");");
   // The spellings differ in case alone. A string table that ignores case would hand back
   // whichever spelling it met first, and both commands would then read the same.
   EXPECT_EQ(evalInTurnFlow("return getMPCommand(0) @ \"|\" @ getMPCommand(1);"),
             "CaseProbeCommand|CASEPROBECOMMAND");
   ASSERT_TRUE(manager->saveEncounter(path.c_str(), "turn", false));
   ASSERT_EQ(evalInTurnFlow("return loadEncounterForActiveTeam(\"" + path + "\", 0);"), "1");
   EXPECT_EQ(evalInTurnFlow("return getMPCommand(0) @ \"|\" @ getMPCommand(1);"),
             "CaseProbeCommand|CASEPROBECOMMAND");
   evalInTurnFlow("clearMPCommands();");
   VL2Test::ConsoleCapture capture;
   // Positions run from 0 to 511. Writing to 512 is refused with a message, and reading -1 or 512
   // gives an empty string, so neither touches memory outside the queue.
   evalInTurnFlow("setMPCommand(512, Y);");
   EXPECT_TRUE(capture.contains("setMPCommand - no queue position 512"));
   EXPECT_EQ(evalInTurnFlow("return getMPCommand(-1) @ getMPCommand(512);"), "");
   // Fills the queue to its limit of 512 from empty; one more push is refused with a message, and
   // the count stays at 512.
   for (S32 i = 0; i < 512; i++)
      evalInTurnFlow("pushMPCommand(c);");
   evalInTurnFlow("pushMPCommand(extra);");
   EXPECT_TRUE(capture.contains("pushMPCommand - queue full (512)"));
   EXPECT_EQ(evalInTurnFlow("return getNMPCommands();"), "512");
}

TEST_F(TurnFlowTests, RunningTheCommandsForTheScriptsKeepsTheQueue)
{
   startMatch({0}, 5000.0f);
   // qA pushes another command while the commands are running. Its return value of 1 would consume
   // a command on the loading path, but here it is ignored.
   evalInTurnFlow("$ran = \"\"; function execMPCommandGCMOnly(%c) { $ran = $ran @ %c @ \";\"; "
                  "if (%c $= \"qA\") pushMPCommand(qPushed); return 1; }"
                  "function onExecedMPCommands() { $ran = $ran @ \"done\"; }");
   // An empty queue only reports that it is done.
   evalInTurnFlow("clearMPCommands(); execMPCommandsGCMOnly();");
   EXPECT_EQ(evalInTurnFlow("return $ran;"), "done");
   // A command pushed while they run is run too; nothing is consumed.
   evalInTurnFlow("$ran = \"\"; pushMPCommand(qA); pushMPCommand(qB); execMPCommandsGCMOnly();");
   // The run reads the count anew as it goes and so reaches qPushed, which did not exist when it
   // began. Afterwards the queue holds all three, and the closing hook has run once.
   EXPECT_EQ(evalInTurnFlow("return $ran;"), "qA;qB;qPushed;done");
   EXPECT_EQ(evalInTurnFlow("return getNMPCommands() SPC getMPCommand(0) SPC getMPCommand(2);"),
             "3 qA qPushed");
}

TEST_F(TurnFlowTests, PreloadingRunsAFilesCommandsAndLeavesTheQueueInPlay)
{
   startMatch({0}, 5000.0f);
   evalInTurnFlow("$seen = \"\"; function execMPCommand(%c) { $seen = $seen @ %c @ \";\"; return 1; }"
                  "function onExecedMPCommands() { $seen = $seen @ \"done\"; }"
                  "pushMPCommand(qA); pushMPCommand(qB);");
   GameVolume volume(false);
   const std::string path = "game:/preload.enc";
   // The file is saved with qA and qB in it before the live queue is changed to qLive. The two
   // queues then differ, and a mix-up between them shows in the checks.
   ASSERT_TRUE(manager->saveEncounter(path.c_str(), "turn", false));
   evalInTurnFlow("clearMPCommands(); pushMPCommand(qLive);");
   Encounter* playing = manager->getEncounter();

   // Every command of the file runs, consumed or not; the match's own encounter and queue stay.
   ASSERT_EQ(evalInTurnFlow("return preloadEnc(\"" + path + "\");"), "1");
   // The script answers 1 for both commands, which on other paths would consume them; when
   // preloading, both run in order and the closing hook follows. The encounter in play stays the
   // same object with qLive as its one command.
   EXPECT_EQ(evalInTurnFlow("return $seen;"), "qA;qB;done");
   EXPECT_EQ(manager->getEncounter(), playing);
   EXPECT_EQ(evalInTurnFlow("return getNMPCommands() SPC getMPCommand(0);"), "1 qLive");

   // Loading the file into the match makes its commands the queue and runs none of them.
   evalInTurnFlow("$seen = \"\";");
   ASSERT_EQ(evalInTurnFlow("return loadEncounter(\"" + path + "\");"), "1");
   EXPECT_NE(manager->getEncounter(), playing);
   EXPECT_EQ(evalInTurnFlow("return $seen;"), "");
   EXPECT_EQ(evalInTurnFlow("return getNMPCommands() SPC getMPCommand(0) SPC getMPCommand(1);"), "2 qA qB");
}

TEST_F(TurnFlowTests, ARefusedTurnFileIsNeverPlayed)
{
   startMatch({0}, 5000.0f);
   manager->stepTicks(10, false);
   const U64 before = manager->matchHash();
   Encounter* playing = manager->getEncounter();
   evalInTurnFlow("$runs = 0; function execMPCommand(%c) { $runs++; return 1; }");
   GameVolume volume(false);
   ASSERT_TRUE(manager->saveEncounter("game:/good.enc", "turn", false));
   std::ifstream good(volume.native("good.enc"), std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
   ASSERT_GT(bytes.size(), 40u);
   // Half of the bytes remain, so the beginning still reads as a turn file and the damage comes to
   // light in the middle of loading. A loader that filled the live match while reading would have
   // changed it by then.
   bytes.resize(bytes.size() / 2);
   volume.folder().write("damaged.enc", bytes);
   const std::string damaged = "game:/damaged.enc";
   for (const std::string& call :
        {"loadEncounter(\"" + damaged + "\")", "loadEncounterForActiveTeam(\"" + damaged + "\", 0)",
         std::string("preloadEnc(\"game:/missing.enc\")")})
   {
      EXPECT_EQ(evalInTurnFlow("return " + call + ";"), "0") << call;
      // Comparing the pointer and the hash covers two kinds of damage: an encounter swapped in too
      // early, and a match changed in place. The script counter afterwards shows that no command
      // of the file ran.
      EXPECT_EQ(manager->getEncounter(), playing) << call;
      EXPECT_EQ(manager->matchHash(), before) << call;
   }
   EXPECT_EQ(evalInTurnFlow("return $runs;"), "0");
}
TEST_F(TurnFlowTests, DamagedTurnFilesAreRefusedOnEveryPathAndChangeNothing)
{
   startMatch({0}, 5000.0f);
   GameTrigger* zone = new GameTrigger("damageZone", RectF(50.0f, 50.0f, 100.0f, 100.0f));
   zone->team = 1;
   encounter->pushTrigger(zone);
   manager->stepTicks(10, false);
   GameVolume volume(false);
   ASSERT_TRUE(manager->saveEncounter("game:/good.enc", "turn", false));
   std::ifstream in(volume.native("good.enc"), std::ios::binary);
   const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // The trigger's record around its name: team, tag, x, y, width and height before it; offset,
   // scale, rotation, the outline's point count and its points after it. The turn data and the
   // command count follow the last trigger.
   const size_t name = good.find("\x0a"
                                 "damageZone");
   // The name is stored behind a length byte, 0x0a for its 10 letters. The search text is written
   // as two literals because a hex escape takes in every hex digit that follows, and the d and a
   // of the name would become part of it.
   ASSERT_NE(name, std::string::npos);
   // One length byte and ten letters are skipped. From here the record holds five floats, 20 bytes
   // for offset, scale and rotation, then the number of points and 8 bytes for each point.
   const size_t after = name + 11;
   U32 points = 0;
   // The number is copied out byte by byte because it can stand at an address that is not a
   // multiple of 4, where reading it through a U32 pointer would be undefined.
   std::memcpy(&points, &good[after + 20], 4);
   ASSERT_GT(points, 0u);
   // The position depends on the outline: with 4 points it would be after + 24 + 32 + 14 = after +
   // 70. The 14 bytes lie between the last point and the command count.
   const size_t commandCount = after + 24 + 8 * points + 1 + 12 + 1;
   struct Damage
   {
      std::string what;
      std::string bytes;
   };
   std::vector<Damage> damages = {{"no final stop byte", good.substr(0, good.size() - 1)},
                                  {"cut short late", good.substr(0, good.size() - 6)}};
   // The count is valid as a number but far beyond what the file holds. The loader has to check it
   // against the data or the queue's limit before using it as a size or a loop bound.
   Damage huge{"a huge command count", good};
   const U32 count = 0x7FFFFFFF;
   std::memcpy(&huge.bytes[commandCount], &count, 4);
   damages.push_back(huge);
   // The positions before the name count backwards from its length byte, 4 bytes to a field. Those
   // after it start at offset x, and the first outline point begins at after + 24.
   const std::pair<const char*, size_t> floats[] = {
       {"tag", name - 20},      {"x", name - 16},         {"y", name - 12},        {"width", name - 8},
       {"height", name - 4},    {"offset x", after},      {"offset y", after + 4}, {"scale x", after + 8},
       {"scale y", after + 12}, {"rotation", after + 16}, {"point x", after + 24}, {"point y", after + 28},
   };
   const std::pair<const char*, F32> values[] = {{"NaN", std::numeric_limits<F32>::quiet_NaN()},
                                                 {"inf", std::numeric_limits<F32>::infinity()},
                                                 {"-inf", -std::numeric_limits<F32>::infinity()}};
   // 12 fields with 3 values each give 36 damaged files; with the two shortened ones and the huge
   // count there are 39. Each differs from the good file in one place, so a failure names the
   // field that was let through.
   for (const auto& field : floats)
      for (const auto& value : values)
      {
         Damage damage{std::string(value.first) + " as the trigger's " + field.first, good};
         std::memcpy(&damage.bytes[field.second], &value.second, 4);
         damages.push_back(damage);
      }

   evalInTurnFlow("$runs = 0; function execMPCommand(%c) { $runs++; return 1; }");
   const Encounter* playing = manager->getEncounter();
   const U64 matchBefore = manager->matchHash();
   // Two hashes are kept because a load can change the turn state alone or other parts of the
   // match. Both must be the same after every refused call.
   const U64 stateBefore = manager->getTurnState()->stateHash();
   const char* const calls[] = {
       "loadEncounter(\"%s\")",
       "loadEncounterForActiveTeam(\"%s\", 0)",
       "preloadEnc(\"%s\")",
       "collateTurnFiles(\"%s\", \"game:/good.enc\", \"game:/out.enc\")",
       "collateTurnFiles(\"game:/good.enc\", \"%s\", \"game:/out.enc\")",
       "loadPlansForTeamFromFile(1, \"%s\")",
       "loadEnemyCoopPlansFrom(\"%s\")",
       "loadOtherCoopPlansFrom(\"%s\")",
       "hotswapToEncounter(\"%s\")",
   };
   // Each of the 39 files goes through nine calls, 351 in all, and all of them work on the same
   // running match. It need not be rebuilt, since a refused file must leave nothing behind.
   for (const Damage& damage : damages)
   {
      volume.folder().write("damaged.enc", damage.bytes);
      for (const char* call : calls)
      {
         char text[256];
         std::snprintf(text, sizeof text, call, "game:/damaged.enc");
         // A new capture for each call, so a message logged by an earlier call cannot stand in for
         // a missing one.
         VL2Test::ConsoleCapture capture;
         const std::string result = evalInTurnFlow(std::string("return ") + text + ";");
         // Some of these functions answer "0" and others return nothing, so both count as a
         // refusal; the logged message tells a refused file from a call that did nothing.
         EXPECT_TRUE(result == "0" || result.empty()) << damage.what << ": " << text;
         EXPECT_TRUE(capture.contains("game:/damaged.enc is damaged") ||
                     capture.contains("game:/damaged.enc ends before its final stop byte"))
             << damage.what << ": " << text;
         EXPECT_EQ(manager->getEncounter(), playing) << damage.what << ": " << text;
         EXPECT_EQ(manager->getTurnState()->stateHash(), stateBefore) << damage.what << ": " << text;
         EXPECT_EQ(manager->matchHash(), matchBefore) << damage.what << ": " << text;
         // The collating calls have one good input and one damaged one. They must check both
         // before opening the output, or a partial file would be left behind.
         EXPECT_FALSE(std::ifstream(volume.native("out.enc")).good()) << damage.what << ": " << text;
      }
   }
   EXPECT_EQ(evalInTurnFlow("return $runs;"), "0");
   // The good file still loads on every path; the loaded turn's scenery (none) takes the scenery
   // prefab types anew.
   ASSERT_TRUE(manager->sceneryDatabase.parseDatabase(R"([{"name": "bench"}])"));
   manager->sceneryDatabase.entries[0].prefabType = 7;
   // The entry was given prefab type 7 by hand. The loaded turn has no scenery that uses it, so
   // the load must put the type back to the mark for none; an unchanged 7 would mean that values
   // of the former turn live on.
   EXPECT_EQ(evalInTurnFlow("return loadEncounter(\"game:/good.enc\");"), "1");
   EXPECT_EQ(manager->sceneryDatabase.entries[0].prefabType, SceneryEntry::kNoPrefabType);
   manager->sceneryDatabase.entries.clear();
}

TEST_F(TurnFlowTests, ThePlanSelectionFollowsExecutionOnPause)
{
   startMatch({0}, 3200.0f);
   PlanSelection& selection = PlanEditor::get().selected;
   auto selectUnit = [&](S32 id)
   {
      // Puts the selection on edge 0, the first stay, so a later change to another edge must come
      // from the match. The reset first also clears percent and the order stack.
      selection.reset();
      selection.unitId = id;
      selection.setPlan(manager->findUnit(id)->plans.getCurrentPlan());
      selection.edge = selection.getPlan()->edges[0];
   };

   // Pausing moves the selection to the walk under way, no order selected.
   selectUnit(3);
   manager->play();
   manager->stepTicks(20, false);
   manager->pause();
   Plan* plan = manager->findUnit(3)->plans.getCurrentPlan();
   ASSERT_EQ(selection.getPlan(), plan);
   // After 20 ticks, at 640, the unit has left its first stay and is on its walk, edge 1. The
   // percentage tells how far along that edge it is, so it has to be above 0.
   EXPECT_EQ(selection.edge, plan->edges[1]);
   EXPECT_GT(selection.percent, 0.0f);
   EXPECT_EQ(selection.stack, nullptr);

   // A plan the unit no longer holds has no cursor of the unit's: the selection stays put.
   StrongRefPtr<Plan> replaced(GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(100, 900)));
   // This plan was never added to the unit, so the unit has no execution record for it. Pausing
   // must not fall back on the record of the current plan, whose edge belongs to another plan.
   selection.setPlan(replaced);
   selection.edge = replaced->edges[2];
   manager->play();
   manager->stepTicks(10, false);
   manager->pause();
   EXPECT_EQ(selection.getPlan(), replaced.get());
   EXPECT_EQ(selection.edge, replaced->edges[2]);

   // Going back lets go of a selected unit of the other team, going forward keeps it.
   manager->activeTeam = 1;
   selectUnit(7);
   // 20 and 10 ticks have brought the clock to 960, so 1280 is a move forward and 320 one back.
   // Unit 7 belongs to team 2 while team 1 is active; going back therefore drops it and going
   // forward does not.
   manager->setPlaybackTime(1280.0f);
   EXPECT_EQ(selection.unitId, 7);
   manager->setPlaybackTime(320.0f);
   EXPECT_EQ(selection.unitId, -1);
   EXPECT_EQ(selection.getPlan(), nullptr);
   selectUnit(3);
   manager->setPlaybackTime(160.0f);
   EXPECT_EQ(selection.unitId, 3) << "a unit of the active team stays selected";
}
TEST_F(TurnFlowTests, AddedOrdersPassTheEditingGuard)
{
   startMatch({0}, 1600.0f);
   manager->stepTicks(60, false);
   manager->setDisplayTime(manager->playbackTime);
   Plan* plan = manager->findUnit(3)->plans.getCurrentPlan();
   PlanSelection& selection = PlanEditor::get().selected;
   selection.unitId = 3;
   selection.setPlan(plan);
   selection.edge = plan->edges.last();
   // Counts the orders of this type in the plan fetched before the first call. Finding one there
   // after the clock has gone back shows that the order went into the plan that was selected.
   auto added = [&]
   {
      Vector<Order*> found;
      plan->findOrdersOfType(OT_ClearReactionsOrder, found, false, nullptr, false, false, nullptr, false);
      return found.size();
   };
   evalInTurnFlow("addClearReactionsOrder();");
   EXPECT_EQ(added(), 0u) << "the first call only brings the clock to the turn start";
   EXPECT_EQ(manager->playbackTime, 1600.0f);
   evalInTurnFlow("addClearReactionsOrder();");
   EXPECT_EQ(added(), 1u);
   // The clock already stands at the turn start, so the refusal below can come from this switch
   // alone and not from the clock.
   manager->disableOrders = true;
   evalInTurnFlow("addClearReactionsOrder();");
   EXPECT_EQ(added(), 1u) << "locked editing adds nothing";
}
TEST_F(TurnFlowTests, ATurnSplitMidWalkReplaysAsItWasPlayed)
{
   // Where the active team's diagonal walker stands after each tick (the state hash also covers the plans,
   // which the split changes).
   auto stepAndPlace = [&](S32 ticks)
   {
      // Positions are kept as pairs of floats and compared exactly, without a tolerance, because a
      // replay has to give the same bits and not merely nearby values.
      std::vector<std::pair<F32, F32>> places;
      for (S32 i = 0; i < ticks; i++)
      {
         manager->stepTicks(1, false);
         const Point2F at = manager->findUnit(7)->getPosition();
         places.emplace_back(at.x, at.y);
      }
      return places;
   };
   // Unit 7 walks from (100, 600) to (700, 900): at the turn start (1600 ms, 50 ticks) it is
   // mid-edge.
   startMatch({0}, 1600.0f);
   manager->activeTeam = 2;
   const std::vector<std::pair<F32, F32>> live = stepAndPlace(50);
   ASSERT_EQ(manager->playbackTime, manager->turnStartTime);
   const PlanExecInfo* info = manager->findUnit(7)->plans.getCurrentExecInfo();
   ASSERT_NE(info, nullptr);
   ASSERT_EQ(info->currentEdgeID, 1) << "still on its walk";
   const Point2F stoppedAt = manager->findUnit(7)->getPosition();
   // Splits the plan of the active team's unit at the time it has reached. From now on the walk is
   // interrupted by a boundary, and the replay below runs over that split.
   manager->turnBoundaryStuff(false);
   // The finished turn re-simulates bit for bit after the split...
   manager->setPlaybackTime(0.0f);
   EXPECT_EQ(stepAndPlace(50), live);
   EXPECT_EQ(manager->findUnit(7)->getPosition(), stoppedAt);
   // ...and the walk goes on towards its end in the next turn.
   manager->stepTicks(30, false);
   // The walk leads towards (700, 900), so both coordinates must have grown after 30 more ticks. A
   // split that ended the walk would leave the unit standing at the old place.
   const Point2F later = manager->findUnit(7)->getPosition();
   EXPECT_GT(later.x, stoppedAt.x);
   EXPECT_GT(later.y, stoppedAt.y);
}

TEST_F(TurnFlowTests, TheBoundaryTellsWhereTheDebuggedUnitsPlanStarts)
{
   // Unit 7 of the other team is cut where it stands at the boundary; with the plan debugging
   // switch on for it, the boundary logs its plan's first waypoint before, between and after the
   // cuts and splits, and nothing for a unit nobody debugs.
   startMatch({0}, 1600.0f);
   manager->stepTicks(50, false);
   struct Case
   {
      bool on;
      S32 id;
      bool logged;
   };
   const Case cases[] = {{true, 7, true}, {true, 99, false}, {false, 7, false}};
   // The boundary is applied three times to the same match without rebuilding it. The first
   // waypoint stays (100, 600) throughout, since cuts and splits happen behind it.
   for (const Case& c : cases)
   {
      gDebugPlanForUnit = c.on;
      gDebugPlanForUnitId = c.id;
      VL2Test::ConsoleCapture capture;
      manager->turnBoundaryStuff(false);
      // The two debug switches are global, so they are put back before the checks; a failing check
      // then cannot leave logging on for later tests.
      gDebugPlanForUnit = false;
      gDebugPlanForUnitId = -1;
      for (const char* stage : {"START OF", "HALF WAY THROUGH", "END OF"})
         EXPECT_EQ(capture.contains(std::string("hello my AI plan on ") + stage +
                                    " turnBoundaryStuff has first wp: (100.000000, 600.000000)"),
                   c.logged)
             << stage << " for unit " << c.id;
   }
}

TEST_F(TurnFlowTests, TheBoundaryAppliedAgainAtItsPlanningTimeChangesNothing)
{
   // Unit 3 of the active team is still walking at the boundary (split on its movement edge), unit 5
   // stands on its last stay (split on the time edge, which adds two edges), unit 7 of the other team
   // is cut and split, and unit 9 of the other team is a side unit (given a planning plan).
   encounter = new Encounter();
   encounter->turnStarts = {0};
   encounter->turnLength = 1600.0f;
   encounter->randomSeed = 77.0f;
   // The scene is built by hand and not through startMatch because it needs four units: one for
   // each way in which a boundary can treat a plan.
   manager->setEncounter(encounter);
   addUnit(3, 1, Point2F(100, 100))
       ->addPlan(GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(900, 100)));
   addUnit(5, 1, Point2F(100, 300))
       ->addPlan(GameTest::stayMoveStayPlan(Point2F(100, 300), Point2F(150, 300)));
   addUnit(7, 2, Point2F(100, 600))
       ->addPlan(GameTest::stayMoveStayPlan(Point2F(100, 600), Point2F(700, 900)));
   addUnit(9, 2, Point2F(600, 600))
       ->addPlan(GameTest::stayMoveStayPlan(Point2F(600, 600), Point2F(650, 650)));
   manager->resetMatch(true, state);
   manager->activeTeam = 1;
   manager->stepTicks(50, false);
   ASSERT_EQ(manager->playbackTime, manager->turnStartTime);
   // A side unit from the turn's start on, so that the re-simulation below keeps it one.
   for (TurnState* turn : {manager->getTurnState(), manager->getTurnStartState()})
   {
      GamePlayer* side = turn->findUnit(9);
      ASSERT_NE(side, nullptr);
      // The status is written into the turn-start state as well. The jump to 0 further down starts
      // from a copy of that state, and a unit marked in the running state alone would come back as
      // an ordinary one.
      side->wasSideUnit = true;
      side->sideStatus = 1;
   }

   // Every unit's plans as a file holds them, with where execution stands.
   auto plans = [&]
   {
      // Serializes the plans together with the current index and the cursor of each unit. A
      // boundary that moved the cursor but left the plans alone would therefore still show as a
      // difference.
      std::string text;
      for (const GamePlayer* unit : manager->getTurnState()->units)
      {
         text += "unit " + std::to_string(unit->id) + " current " + std::to_string(unit->plans.current) + ":";
         for (const StrongRefPtr<Plan>& plan : unit->plans.plans)
         {
            MemStream stream(256, true, true);
            plan->write(stream, Encounter::kFileVersion);
            text.append(static_cast<const char*>(stream.getBuffer()), stream.tell());
         }
         if (const PlanExecInfo* info = unit->plans.getCurrentExecInfo())
            text += " at " + std::to_string(info->currentEdgeID) + "/" +
                    std::to_string(info->lastOrderStackExecuted);
      }
      return text;
   };
   const std::string before = plans();
   const Vector<U32> edgesBefore = {manager->findUnit(3)->plans.getCurrentPlan()->edges.size(),
                                    manager->findUnit(5)->plans.getCurrentPlan()->edges.size()};
   manager->turnBoundaryStuff(false);
   const std::string once = plans();
   // Makes sure the first boundary changed something; otherwise "the second changes nothing" would
   // hold even if the boundary did no work.
   ASSERT_NE(once, before);
   EXPECT_EQ(manager->findUnit(3)->plans.getCurrentPlan()->edges.size(), edgesBefore[0]);
   // Unit 5 has ended its plan by then: the split places the boundary in its last stay.
   EXPECT_EQ(manager->findUnit(5)->plans.getCurrentPlan()->edges.size(), edgesBefore[1]);
   // The side unit's own plan is kept and a planning plan is added beside it, which makes two. A
   // second boundary must recognise that plan and not add a third.
   EXPECT_EQ(manager->findUnit(9)->plans.size(), 2u);
   const U64 stateOnce = manager->getTurnState()->stateHash();
   const U64 matchOnce = manager->matchHash();

   manager->turnBoundaryStuff(false);
   EXPECT_EQ(plans(), once);
   EXPECT_EQ(manager->getTurnState()->stateHash(), stateOnce);
   EXPECT_EQ(manager->matchHash(), matchOnce);

   // Re-simulated to the planning time, as a saved match is after a reload, the boundary is there
   // already as well: applied again it adds nothing to any plan. It places the units as a turn
   // start does (the re-simulation stops on the turn-start tick before it), and then gives the
   // state it gave the first time.
   manager->setPlaybackTime(0.0f);
   manager->stepTicks(50, false);
   ASSERT_EQ(manager->playbackTime, manager->turnStartTime);
   // The plans alone, without which is current and where execution stands.
   auto planBytes = [&]
   {
      std::string text;
      for (const GamePlayer* unit : manager->getTurnState()->units)
         for (const StrongRefPtr<Plan>& plan : unit->plans.plans)
         {
            MemStream stream(256, true, true);
            plan->write(stream, Encounter::kFileVersion);
            text.append(static_cast<const char*>(stream.getBuffer()), stream.tell());
         }
      return text;
   };
   // Taken before the boundary is applied again. The replay has already brought the units to the
   // planning time with their split plans, so these bytes must not change.
   const std::string replayed = planBytes();
   manager->turnBoundaryStuff(false);
   EXPECT_EQ(planBytes(), replayed);
   // The cursor and the current index are compared only after the boundary has run, because it is
   // the boundary that places the units as a turn start does.
   EXPECT_EQ(plans(), once);
   EXPECT_EQ(manager->getTurnState()->stateHash(), stateOnce);
   // After three boundaries and a replay every plan must still be well formed; findMalformation
   // gives null when it finds nothing to object to.
   for (const GamePlayer* unit : manager->getTurnState()->units)
      for (const StrongRefPtr<Plan>& plan : unit->plans.plans)
         EXPECT_EQ(plan->findMalformation(), nullptr) << "unit " << unit->id;
}

TEST_F(TurnFlowTests, TheBoundaryCutsThePlansItMustAndSplitsTheRest)
{
   // Unit 7 is mid-walk at the boundary, team 1 active. A cut plan ends with a stay where the unit
   // stands; one not cut still ends at the walk's end. Every unit but a side unit gets the next
   // boundary at the planning time.
   struct Case
   {
      const char* what;
      bool carryOver;
      bool keepOtherPlans;
      S32 team;
      bool friendlyAI;
      S32 sideStatus;
      bool cut;
      bool split;
   };
   const Case cases[] = {
       {"another team's unit", false, false, 2, false, 0, true, true},
       {"an own unit", false, false, 1, false, 0, false, true},
       {"an own friendly-AI unit", false, false, 1, true, 0, true, true},
       {"a side unit", false, false, 2, false, 1, false, false},
       {"another team's unit, plans kept", false, true, 2, false, 0, false, true},
       {"carried over, team 1", true, false, 1, false, 0, true, true},
       {"carried over, team 2", true, false, 2, false, 0, true, true},
       {"carried over, a team-2 side unit", true, false, 2, false, 1, false, false},
       {"carried over, team 3", true, false, 3, false, 0, false, true},
   };
   // Without carry-over the active team decides: units of other teams and friendly-AI units are
   // cut, unless dontDeleteOppPlans keeps the others. With carry-over teams 1 and 2 are both cut,
   // although team 1 is active, and team 3 is not. A side unit is neither cut nor split on either
   // path.
   for (const Case& c : cases)
   {
      startMatch({0}, 1600.0f);
      manager->activeTeam = 1;
      manager->stepTicks(50, false);
      GamePlayer* unit = manager->getTurnState()->findUnit(7);
      ASSERT_NE(unit, nullptr);
      ASSERT_EQ(unit->plans.getCurrentExecInfo()->currentEdgeID, 1) << "still on its walk";
      // Team and status are changed after the 50 ticks, so the walk up to the boundary is the same
      // in each row and the rows differ in the boundary's decision alone.
      unit->team = c.team;
      unit->friendlyAI = c.friendlyAI;
      unit->sideStatus = c.sideStatus;
      manager->dontDeleteOppPlans = c.keepOtherPlans;
      const Point2F stoppedAt = unit->getPosition();
      manager->turnBoundaryStuff(c.carryOver);
      manager->dontDeleteOppPlans = false;
      const Plan* plan = unit->plans.getCurrentPlan();
      // The end of the plan tells the two outcomes apart: a cut plan ends with a stay where the
      // unit was stopped, an untouched one at the walk's end, (700, 900). Both comparisons are
      // made so that a third place would fail as well.
      const Point2F planEnd = plan->edges.last()->getStartWaypoint().position;
      EXPECT_EQ(planEnd == stoppedAt, c.cut) << c.what;
      EXPECT_EQ(planEnd == Point2F(700, 900), !c.cut) << c.what;
      const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(plan->turnBoundary.order);
      // An earlier boundary would also be an order of this type, so its time is compared with the
      // clock. Without an order the expression is false, which is what the side units expect.
      EXPECT_EQ(boundary && boundary->time == manager->playbackTime, c.split) << c.what;
      state = new TurnState();
      manager->setTurnState(state);
   }
}

TEST_F(TurnFlowTests, MapMatchesFormerSideUnitsAndSideGroupsDecideTheCut)
{
   // Unit 7 is mid-walk at the boundary of the first turn, team 1 active. A cut plan ends where the
   // unit stands, one not cut at the walk's end.
   struct Case
   {
      const char* what;
      bool carryOver;
      S32 team;
      bool mapMatch;
      bool aware;
      F32 sideEndedAt;
      bool alive;
      bool inSideGroup;
      bool cut;
   };
   const Case cases[] = {
       {"an own aware unit in a map match's first turn", false, 1, true, true, -1.0f, true, false, true},
       {"an own unaware unit in a map match", false, 1, true, false, -1.0f, true, false, false},
       {"a former side unit released before the last turn start", false, 2, false, true, 500.0f, true, false,
        false},
       {"a former side unit released after it", false, 2, false, true, 1200.0f, true, false, true},
       {"carried over, a dead team-2 unit", true, 2, false, true, -1.0f, false, false, false},
       {"carried over, a team-2 unit of a side group", true, 2, false, true, -1.0f, true, true, false},
   };
   // The former side units are measured against the start at 1000: a status ended at 500 lies
   // before it and leaves the plan alone, one ended at 1200 lies after it and leads to a cut. A
   // negative time marks a unit that was never a side unit.
   for (const Case& c : cases)
   {
      startMatch({0}, 1600.0f);
      manager->activeTeam = 1;
      manager->stepTicks(50, false);
      // A map match's first turn starts at 0.
      const F32 turnStart = manager->turnStartTime;
      if (c.mapMatch)
         manager->turnStartTime = 0.0f;
      // The latest turn start the side status is measured against.
      encounter->turnStarts.push_back(1000);
      GamePlayer* unit = manager->getTurnState()->findUnit(7);
      ASSERT_NE(unit, nullptr);
      unit->team = c.team;
      unit->aware = c.aware;
      unit->wasSideUnit = c.sideEndedAt > 0.0f;
      unit->sideCancelledTime = c.sideEndedAt;
      unit->alive = c.alive;
      if (c.inSideGroup)
         unit->sideGroupIds.push_back(5);
      gcmIsMapMatch = c.mapMatch;
      // Fetched before the boundary, so the checks look at the plan the unit was walking even if
      // the boundary makes another one current. Its end shows whether that plan was cut.
      const Plan* plan = unit->plans.getCurrentPlan();
      const Point2F stoppedAt = unit->getPosition();
      manager->turnBoundaryStuff(c.carryOver);
      // The flag is global and the turn start was moved to 0 for the map-match rows; both are put
      // back at once so that the next row starts as usual.
      gcmIsMapMatch = false;
      manager->turnStartTime = turnStart;
      unit->alive = true;
      const Point2F planEnd = plan->edges.last()->getStartWaypoint().position;
      EXPECT_EQ(planEnd == stoppedAt, c.cut) << c.what;
      EXPECT_EQ(planEnd == Point2F(700, 900), !c.cut) << c.what;
      state = new TurnState();
      manager->setTurnState(state);
   }
}

TEST_F(TurnFlowTests, ACarriedOverBoundaryAlreadyInThePlanChangesNothing)
{
   // A team-3 unit is neither cut nor a side unit: the first carried-over boundary splits its plan,
   // the second finds that boundary at the planning time and leaves the plan as it is.
   startMatch({0}, 1600.0f);
   manager->activeTeam = 1;
   manager->stepTicks(50, false);
   GamePlayer* unit = manager->getTurnState()->findUnit(7);
   ASSERT_NE(unit, nullptr);
   unit->team = 3;
   auto planBytes = [unit]
   {
      // Compares the plan as a file would hold it, so a second boundary order at the same time or
      // an extra edge would show up as other bytes.
      MemStream stream(256, true, true);
      unit->plans.getCurrentPlan()->write(stream, Encounter::kFileVersion);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
   };
   const std::string before = planBytes();
   manager->turnBoundaryStuff(true);
   const std::string once = planBytes();
   // The first boundary has to leave a mark in the plan, or the equality after the second one
   // would prove nothing.
   ASSERT_NE(once, before);
   manager->turnBoundaryStuff(true);
   EXPECT_EQ(planBytes(), once);
}

TEST_F(TurnFlowTests, DelayedScriptCallsRunWhenTheirCountdownEnds)
{
   // A call made by a delayed call may schedule another: it waits for the next tick.
   evalInTurnFlow("$calls = \"\"; function da() { $calls = $calls @ \"a\"; }"
                  "function db() { $calls = $calls @ \"b\"; pmSchedule(10, \"dc\"); }"
                  "function dc() { $calls = $calls @ \"c\"; }");
   // The countdowns are in milliseconds and go down on each fixed tick. 0 runs out on the first
   // tick and 33 on the second; the call of 10 that db makes there waits for the third, and 100
   // runs out on the fourth, which gives "cbca".
   evalInTurnFlow("pmSchedule(100, \"da\"); pmSchedule(33, \"db\"); pmSchedule(0, \"dc\"); pmSchedule(40, "
                  "\"nowhere\");");
   const char* after[] = {"c", "cb", "cbc", "cbca"};
   for (const char* expected : after)
   {
      manager->processTick();
      EXPECT_EQ(evalInTurnFlow("return $calls;"), expected);
   }
   // The call to a function that does not exist was due on the second tick. It must leave the list
   // like the others, or it would be tried again on every tick.
   EXPECT_EQ(manager->delayedScriptCallCount(), 0u) << "a missing function is dropped too";
}

TEST_F(TurnFlowTests, AnIdleMouseIsToldOnceEachWay)
{
   evalInTurnFlow("$ages = 0; $back = 0; function mouseUnmovedForAges() { $ages++; }"
                  "function mouseMovedForFirstTimeInAwhile() { $back++; }");
   PlanEditor& editor = PlanEditor::get();
   // Starts just below the limit, so that the hook is not called on the first tick but on the
   // second. The flag says whether the idle call has been made, and it starts as not made.
   editor.mouseIdleTicks = 5624;
   editor.mouseIdle = false;
   struct Step
   {
      bool moveFirst;
      const char* ages;
      const char* back;
   };
   const Step steps[] = {{false, "0", "0"}, {false, "1", "0"}, {false, "1", "0"},
                         {true, "1", "1"},  {false, "1", "1"}, {true, "1", "1"}};
   // The third step shows that the idle hook is not repeated while the mouse stays still. The
   // fourth moves the mouse and brings the return call; the last moves it again with no idle time
   // before and brings none.
   for (const Step& step : steps)
   {
      if (step.moveFirst)
         editor.mouseMoved();
      manager->processTick();
      EXPECT_EQ(evalInTurnFlow("return $ages;"), step.ages);
      EXPECT_EQ(evalInTurnFlow("return $back;"), step.back);
   }
   manager->grandServer = true;
   const S32 before = editor.mouseIdleTicks;
   manager->processTick();
   EXPECT_EQ(editor.mouseIdleTicks, before) << "a server has no mouse";
   // The editor is a singleton, so its counter and flag are put back to zero for whichever test
   // comes next.
   editor.mouseIdleTicks = 0;
   editor.mouseIdle = false;
}

TEST_F(TurnFlowTests, TheCameraPansOnEveryTickOfAPlayingProcess)
{
   // The vector is static so that the lambda can reach it without a capture, and it is cleared
   // because a static keeps its contents when the test is run again in the same process.
   static std::vector<F32> panned;
   panned.clear();
   gPlanningCameraPanHook = [](F32 milliseconds) { panned.push_back(milliseconds); };
   manager->processTick();
   manager->aiProcess = true;
   manager->processTick();
   manager->aiProcess = false;
   manager->DisablePsychoffTicking = true;
   manager->processTick();
   gPlanningCameraPanHook = nullptr;
   // Three ticks ran, but one pan was recorded: the AI process and the switched-off ticking add
   // none. The hook gets 31.25 ms, a 32nd of a second, whereas a simulation step is 32 ms.
   EXPECT_EQ(panned, std::vector<F32>{31.25f});
}

TEST_F(TurnFlowTests, TheTurnCounterCountsWholeTurnsAndStopsAtTheCurrentOne)
{
   evalInTurnFlow("function updateTurnCounter(%n) { $turnCount = %n; }");
   // Turns of one second; the count is capped at the turns begun (one fewer once the match ended).
   const struct
   {
      const char* what;
      F32 start;
      F32 playback;
      const char* ended;
      const char* finished;
      const char* slider;
      const char* count;
   } rows[] = {
       {"the first turn", 0.0f, 0.0f, "", "", "", "0"},
       {"within the third turn", 2000.0f, 2500.0f, "", "", "", "1"},
       {"played past the turn start", 2000.0f, 5000.0f, "", "", "", "2"},
       {"an ended match", 2000.0f, 5000.0f, "1", "", "", "1"},
       {"a finished match", 2000.0f, 5000.0f, "", "true", "", "1"},
       {"while the slider is held", 2000.0f, 2500.0f, "", "", "1", "unset"},
   };
   // A turn start at 2000 with turns of 1000 caps the count at 2. At 5000 the clock would give
   // more and the cap applies; once the match has ended, the cap is one lower and the same clock
   // gives 1.
   for (const auto& row : rows)
   {
      // "unset" is a value the hook does not write. If it is still there after the tick, the
      // counter was not updated, which the row with the held slider expects.
      Con::writeVariable("$turnCount", "unset");
      Con::writeVariable("$mtEnded", row.ended);
      Con::writeVariable("$mtFinished", row.finished);
      Con::writeVariable("$mouseDownOnSlider", row.slider);
      manager->turnStartTime = row.start;
      manager->turnEndTime = row.start + 1000.0f;
      manager->playbackTime = row.playback;
      manager->processTick();
      EXPECT_EQ(evalInTurnFlow("return $turnCount;"), row.count) << row.what;
   }
   // Script variables stay set after a test, so they are cleared, and the counter function is
   // replaced by an empty one that later ticks can call without effect.
   for (const char* name : {"$mtEnded", "$mtFinished", "$mouseDownOnSlider", "$turnCount"})
      Con::writeVariable(name, "");
   evalInTurnFlow("function updateTurnCounter(%n) {}");
   manager->playbackTime = manager->turnStartTime = 0.0f;
}

TEST_F(TurnFlowTests, CameraShakeFadesWithTheFixedTickNotWithTheSimulation)
{
   // The shake is what the player sees: it fades once per fixed tick, paused or not, and a
   // re-simulation of many steps leaves it as it was.
   startMatch({0}, 3200.0f);
   // A value other than 0 is needed to see a change. Twenty simulation steps leave it at 10, and
   // one fixed tick takes it to 8.
   manager->cameraShake = 10.0f;
   manager->stepTicks(20, false);
   EXPECT_FLOAT_EQ(manager->cameraShake, 10.0f);
   manager->processTick();
   EXPECT_FLOAT_EQ(manager->cameraShake, 8.0f);
   // The jump to 640 goes through simulation and not through fixed ticks. If the steps faded the
   // shake, each replay would make it weaker for the player.
   manager->setPlaybackTime(640.0f);
   EXPECT_FLOAT_EQ(manager->cameraShake, 8.0f);
   manager->cameraShake = 0.0f;
}

TEST_F(TurnFlowTests, TheEditorIsEnteredAndLeftOnceEach)
{
   evalInTurnFlow("$starts = 0; $stops = 0; function scriptStartEditor() { $starts++; }"
                  "function scriptStopEditor() { $stops++; }");
   startMatch({0}, 1600.0f);
   manager->stepTicks(10, false);
   // Leaving an editor never entered changes nothing.
   manager->stopEditor();
   // stopEditor was called without a start before it, so it may neither move the clock from 10 *
   // 32 = 320 nor call the script hook.
   EXPECT_EQ(manager->playbackTime, 320.0f);
   EXPECT_EQ(evalInTurnFlow("return $stops;"), "0");

   // The second call finds the editor open and must return early. Running again would call the
   // hook twice and could take the edited state for the match to go back to.
   manager->startEditor();
   manager->startEditor();
   EXPECT_TRUE(manager->mInEditor);
   EXPECT_EQ(manager->playbackTime, 0.0f);
   EXPECT_EQ(evalInTurnFlow("return $starts;"), "1");
   manager->stopEditor();
   manager->stopEditor();
   EXPECT_FALSE(manager->mInEditor);
   EXPECT_EQ(evalInTurnFlow("return $stops;"), "1");
   // The editor works on a state of its own, and leaving it puts that state into the match. Both
   // units must therefore be found again afterwards.
   ASSERT_NE(manager->findUnit(3), nullptr) << "the units come back from the editor's state";
   EXPECT_NE(manager->findUnit(7), nullptr);
}

// resetGame leaves two fresh, empty states seeded from the encounter and drops the editor's state,
// so the next editor session starts from the empty running state rather than the old units.
TEST_F(TurnFlowTests, ResetGameStartsEmptyAndForgetsTheEditorState)
{
   startMatch({0}, 1600.0f);
   // Entering and leaving once gives the manager an editor state that contains units 3 and 7.
   // Without this the test could not tell whether resetGame drops it.
   manager->startEditor();
   manager->stopEditor();
   ASSERT_NE(manager->findUnit(3), nullptr);
   manager->stepTicks(5, false);

   evalInTurnFlow(std::to_string(manager->getId()) + ".resetGame();");
   TurnState* now = manager->getTurnState();
   TurnState* start = manager->getTurnStartState();
   ASSERT_NE(now, nullptr);
   ASSERT_NE(start, nullptr);
   EXPECT_NE(now, start);
   EXPECT_TRUE(now->units.empty());
   EXPECT_TRUE(start->units.empty());
   EXPECT_EQ(manager->firstSeed, 77);
   // Three places hold the seed: the manager's first seed and the two states. The running state
   // and the turn-start state must agree, or a return to the beginning would draw other random
   // numbers than the first run.
   EXPECT_EQ(now->seed, 77);
   EXPECT_EQ(start->seed, 77);
   EXPECT_EQ(manager->playbackTime, 0.0f);

   manager->startEditor();
   EXPECT_EQ(manager->findUnit(3), nullptr) << "the editor's old state was dropped";
   manager->stopEditor();
}

TEST_F(TurnFlowTests, TheGameStartsAtTimeZeroOnEveryPath)
{
   startMatch({0, 320}, 320.0f);
   // The tag is the part of the trigger's name after "tus_". Unit 3 at (100, 100) stands in both
   // lower-case zones, unit 7 at (100, 600) in the large one alone. The third name differs in the
   // case of its prefix and gives no tag, although its zone holds both units.
   encounter->triggers.push_back(new GameTrigger("tus_alpha", RectF(50, 50, 100, 100)));
   encounter->triggers.push_back(new GameTrigger("tus_beta", RectF(0, 0, 2000, 2000)));
   encounter->triggers.push_back(new GameTrigger("TUS_gamma", RectF(0, 0, 2000, 2000)));
   evalInTurnFlow("$gameStarts = 0; function gameModeStartGame() { $gameStarts++; }");
   manager->stepTicks(15, false);
   const StringTableEntry alpha = gInternTable->intern("alpha");
   const StringTableEntry beta = gInternTable->intern("beta");
   EXPECT_EQ(manager->findUnit(3)->zoneTags, (Vector<StringTableEntry>{alpha, beta}));
   EXPECT_EQ(manager->findUnit(7)->zoneTags, (Vector<StringTableEntry>{beta})) << "only where it stands";
   EXPECT_EQ(evalInTurnFlow("return $gameStarts;"), "1");
   const U64 first = manager->matchHash();
   // Back through the snapshot-less restart: the game starts again on a fresh copy, the same way.
   manager->setPlaybackTime(0.0f);
   // Stepping from 0 passes the start of the game again and so calls the hook a second time. Unit
   // 3 still has two tags and not four, because the restart works on a copy in which no tags had
   // been recorded.
   manager->stepTicks(15, false);
   EXPECT_EQ(manager->matchHash(), first);
   EXPECT_EQ(manager->findUnit(3)->zoneTags.size(), 2u);
   EXPECT_EQ(evalInTurnFlow("return $gameStarts;"), "2");
}

TEST_F(TurnFlowTests, UnitsThatAskToBeIgnoredAreIgnoredByTheOtherTeams)
{
   struct Case
   {
      bool singlePlayer;
      bool ignoredByThree; // unit 3 (team 1, the active team) ignores unit 7
      bool ignoredBySeven;
   };
   // Both units use the same data block, so each asks the other to ignore it. Outside single
   // player both are ignored; in single player the active team's unit 3 still ignores unit 7, but
   // unit 7 does not ignore unit 3.
   const Case cases[] = {{false, true, true}, {true, true, false}};
   for (const Case& c : cases)
   {
      // Has to be set before the first tick, which is when the lists of ignored enemies are
      // filled.
      datablock->enemiesAutoIgnoreMe = true;
      manager->singlePlayer = c.singlePlayer;
      startMatch({0}, 3200.0f);
      manager->stepTicks(1, false);
      EXPECT_EQ(manager->findUnit(3)->ignoredEnemyIds.contains(7), c.ignoredByThree) << c.singlePlayer;
      EXPECT_EQ(manager->findUnit(7)->ignoredEnemyIds.contains(3), c.ignoredBySeven) << c.singlePlayer;
      state = new TurnState();
      manager->setTurnState(state);
   }
}

TEST_F(TurnFlowTests, TripWiresAndFogZonesAreListedOnceOnEveryPath)
{
   startMatch({0, 320}, 320.0f);
   GameTrigger* wire = new GameTrigger("tripWireA", RectF(1500, 1500, 40, 4));
   wire->team = 0;
   encounter->triggers.push_back(wire);
   GameTrigger* teamWire = new GameTrigger("tripWireB", RectF(1500, 1600, 40, 4));
   teamWire->team = 2;
   encounter->triggers.push_back(teamWire);
   encounter->triggers.push_back(new GameTrigger("fogZone*north", RectF(1600, 1600, 50, 50)));
   auto count = [&]()
   {
      // Counts the trip-wire objects and the fog zones of the current state together. Both lists
      // could grow twice on the paths below: a second activation, a restart, a restored snapshot.
      S32 wires = 0;
      for (ObjectBase* object : manager->getTurnState()->objects)
         wires += dynamic_cast<TripWire*>(object) != nullptr;
      return std::make_pair(wires, S32(manager->getTurnState()->fogZones.size()));
   };
   // Without trip wires the fog zones are still collected.
   manager->getTurnState()->activate(false);
   EXPECT_EQ(count(), std::make_pair(0, 1));
   // There are two trip-wire triggers, one of team 0 and one of team 2, but one object results.
   // The fog zone was already listed by the call with false and must not be listed again.
   manager->getTurnState()->activate(true);
   EXPECT_EQ(count(), std::make_pair(1, 1));
   manager->getTurnState()->activate(true);
   EXPECT_EQ(count(), std::make_pair(1, 1)) << "activated twice";
   // Makes the activated state the turn start, so the restart below begins with the wire and the
   // zone already in it and must not add them once more.
   manager->saveTurnStartState();
   manager->stepTicks(12, false);
   manager->setPlaybackTime(0.0f);
   EXPECT_EQ(count(), std::make_pair(1, 1)) << "a restart";
   manager->stepTicks(12, false);
   StrongRefPtr<TurnState> snapshot(new TurnState());
   manager->getTurnState()->copyTo(*snapshot);
   manager->addTurnStartSnapshot(snapshot, manager->playbackTime);
   manager->stepTicks(3, false);
   // The snapshot was taken after 12 ticks, at 384, so reaching 416 means restoring it and
   // simulating one tick. The activated mark is copied with the state, which keeps that tick from
   // activating it again.
   manager->setPlaybackTime(416.0f);
   EXPECT_EQ(count(), std::make_pair(1, 1)) << "a snapshot restored";
   EXPECT_TRUE(manager->getTurnState()->activated);
   manager->resetTurnStates();
   EXPECT_EQ(count(), std::make_pair(1, 1)) << "new empty states";
}

TEST_F(TurnFlowTests, SideUnitsGetAPlanForTheNextPlanningPhase)
{
   struct Case
   {
      const char* what;
      S32 team;
      bool wasSide;
      S32 sideStatus;
      F32 cancelledAt;
      bool unaware, truce, showsPlan, tutorial;
      bool given;
   };
   const Case cases[] = {
       {"a side unit of the other team", 2, true, 1, -1.0f, false, false, false, false, true},
       {"a unit never made a side unit", 2, false, 0, -1.0f, false, false, false, false, false},
       {"hidden while unaware", 2, true, 1, -1.0f, true, false, false, false, false},
       {"hidden under a truce", 2, true, 1, -1.0f, false, true, false, false, false},
       {"showing its own plan", 2, true, 1, -1.0f, false, false, true, false, false},
       {"in the tutorial", 2, true, 1, -1.0f, false, false, false, true, false},
       {"own team, side status ended before the turn before", 1, true, 0, 100.0f, false, false, false, false,
        false},
       {"own team, side status ended in the last turn", 1, true, 0, 1000.0f, false, false, false, false,
        true},
   };
   const StringTableEntry planName = gInternTable->intern("enemySideUnitPlanningPlan");
   // In the two rows of the own team the side status has already ended, and the time decides: 100
   // lies before the start at 800 and 1000 after it. In the other rows one condition at a time is
   // changed from the first row, which gets a plan.
   for (const Case& c : cases)
   {
      startMatch({0, 800, 1600}, 800.0f);
      manager->stepTicks(75, false);
      ASSERT_EQ(manager->playbackTime, 2400.0f);
      manager->activeTeam = 1;
      GamePlayer* unit = manager->findUnit(c.team == 1 ? 3 : 7);
      unit->wasSideUnit = c.wasSide;
      unit->sideStatus = c.sideStatus;
      unit->sideCancelledTime = c.cancelledAt;
      unit->aware = !c.unaware;
      unit->truce = c.truce;
      unit->showPlanDuringPlanning = c.showsPlan;
      // With these two switches on, a unit that is unaware or under a truce gets no planning plan.
      // They are global and are put back right after the boundary, together with the tutorial
      // flag.
      gcmSeeSideunitPlansWhileUnaware = true;
      gcmSeeSideunitPlansWhileTruce = true;
      gcmIsTutorial = c.tutorial;
      const U32 plansBefore = unit->plans.size();
      // The same unit exists as separate objects in the running state, the turn-start state and
      // the snapshot. The new plan has to reach all three, or a jump in time would lose it.
      GamePlayer* atStart = manager->getTurnStartState()->findUnit(unit->id);
      ASSERT_NE(atStart, nullptr);
      const U32 plansAtStartBefore = atStart->plans.size();
      // A snapshot taken earlier holds the plan too, so a jump back to it keeps the plan.
      StrongRefPtr<TurnState> snapshot(new TurnState());
      manager->getTurnState()->copyTo(*snapshot);
      manager->addTurnStartSnapshot(snapshot, 800.0f);
      GamePlayer* inSnapshot = snapshot->findUnit(unit->id);
      ASSERT_NE(inSnapshot, nullptr);
      const U32 plansInSnapshotBefore = inSnapshot->plans.size();
      manager->turnBoundaryStuff(false);
      gcmSeeSideunitPlansWhileUnaware = gcmSeeSideunitPlansWhileTruce = gcmIsTutorial = false;

      Plan* last = unit->plans.plans.last().get();
      EXPECT_EQ(last->name == planName, c.given) << c.what;
      EXPECT_EQ(atStart->plans.size(), plansAtStartBefore + (c.given ? 1 : 0)) << c.what;
      EXPECT_EQ(inSnapshot->plans.size(), plansInSnapshotBefore + (c.given ? 1 : 0)) << c.what;
      if (c.given)
      {
         // The plan is added behind the unit's own plans, which stay in place. It has a single
         // edge where the unit stands, so planning starts from its present position.
         EXPECT_EQ(unit->plans.size(), plansBefore + 1) << c.what;
         // The new plan holds the boundary: the unit takes it up, as every re-simulation reaching
         // this turn start does.
         EXPECT_EQ(unit->plans.current, S32(unit->plans.size()) - 1) << c.what;
         EXPECT_EQ(last->team, manager->activeTeam);
         EXPECT_EQ(last->unitId, unit->id);
         ASSERT_EQ(last->edges.size(), 1u);
         EXPECT_EQ(last->edges[0]->getStartWaypoint().position, unit->getPosition());
         // The plan must carry the boundary for the planning time, 75 * 32 = 2400. A replay that
         // reaches this time finds it there and switches to this plan as the live match did.
         const TurnBoundaryOrder* boundary =
             last->turnBoundary.order ? orderAs<TurnBoundaryOrder>(last->turnBoundary.order) : nullptr;
         ASSERT_NE(boundary, nullptr) << c.what;
         EXPECT_EQ(boundary->time, 2400.0f);
         // The states hold the same plan object, not copies. An order added during planning is
         // thus there after going back, with nothing to bring up to date.
         EXPECT_EQ(atStart->plans.plans.last().get(), last) << "shared with the turn start";
         EXPECT_EQ(atStart->plans.execInfos.last().plan.get(), last);
         EXPECT_EQ(inSnapshot->plans.plans.last().get(), last) << "shared with the snapshot";
      }
      state = new TurnState();
      manager->setTurnState(state);
   }
}
} // namespace

// The turn start records on every unit whether the player could select it then: past the first
// tick of the turn a unit that could not stays unselectable, and a hostage keeps whether it was
// free at the turn start.
TEST_F(TurnFlowTests, EachUnitRecordsAtTheTurnStartWhetherItCouldBeSelected)
{
   // Both units normally share one data block. Making that one a hostage's would change the walker
   // too, so unit 7 gets a block of its own, registered with the simulation's root group like
   // other data blocks.
   GamePlayerData* hostageData = new GamePlayerData();
   hostageData->isHostage = true;
   Sim::rootGroup()->addObject(hostageData);
   startMatch({0}, 800.0f);
   GamePlayer* walker = manager->findUnit(3);
   GamePlayer* hostage = manager->findUnit(7);
   ASSERT_TRUE(walker && hostage);
   hostage->dataBlock = hostageData;
   manager->activeTeam = 1;

   // Only the hostage may be selected as the turn starts.
   manager->canOnlySelectPlayer = 7;
   // The restriction has to be in place before the 25 ticks that end on the turn start at 800,
   // since the answer is recorded on the units at that moment.
   manager->stepTicks(25, false);
   ASSERT_EQ(manager->playbackTime, manager->turnStartTime);
   EXPECT_FALSE(walker->selectable);
   EXPECT_TRUE(hostage->leftHostageZone) << "no hostage zone holds it";
   EXPECT_EQ(evalInTurnFlow("return haveHostagesLeftZone();"), "2");

   // Lifts the restriction after the recording. From here the live test says yes and the record
   // says no, so each check shows which of the two is being used.
   manager->canOnlySelectPlayer = -1;
   EXPECT_TRUE(walker->isPlanSelectable()) << "within the turn's first tick the test is the live one";
   manager->stepTicks(1, false);
   EXPECT_TRUE(walker->isPlanSelectable()) << "32 after the turn start";
   manager->stepTicks(1, false);
   EXPECT_FALSE(walker->isPlanSelectable()) << "64 after the turn start: it was not selectable then";

   // The unit goes back to the common data block before the other one is deleted; in the reverse
   // order it would point to a deleted object while the fixture is torn down.
   hostage->dataBlock = datablock;
   hostageData->deleteObject();
}
