#include "console/scriptEval.h"
#include "console/simSet.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{
class UnitTick : public GameTest::WalkerFixture
{
protected:
   UnitTick() : WalkerFixture("fixtureWalker") {}

   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
};

TEST_F(UnitTick, WalksToItsMoveTargetByWholeSteps)
{
   const struct
   {
      S32 stance;
      bool panicking;
      F32 step;
      S32 ticks;
   } cases[] = {
       {0, false, 3.0f, 100},
       {1, false, 2.0f, 150},
       // Panic speed does not depend on the stance: 0.5 * 1.8 + 3.
       {1, true, 3.9f, 77},
   };
   for (const auto& c : cases)
   {
      state->units.clear();
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 1000));
      unit->stance = c.stance;
      unit->panicking = c.panicking;
      unit->panicSpeedRandom = 0.5f;
      unit->hasMoveTarget = true;
      unit->moveTarget = Point2F(400, 1000);
      S32 arrived = 0;
      F32 expected = 100.0f;
      for (S32 tick = 1; tick <= 200 && !arrived; tick++)
      {
         step();
         expected = std::min(400.0f, expected + c.step);
         ASSERT_EQ(unit->getPosition().x, expected) << c.stance << " tick " << tick;
         ASSERT_EQ(unit->getPosition().y, 1000.0f);
         if (unit->getPosition().x == 400.0f)
            arrived = tick;
      }
      EXPECT_EQ(arrived, c.ticks) << c.stance;
      EXPECT_EQ(unit->getRotation(), 90.0f);
      // Standing on the target it stays there and keeps its heading.
      step();
      EXPECT_EQ(unit->getPosition(), Point2F(400, 1000));
      EXPECT_EQ(unit->getRotation(), 90.0f);
      delete unit;
   }
   state->units.clear();
}

TEST_F(UnitTick, ATeamMateOfLowerIdCloseBySlowsTheUnit)
{
   GamePlayer* first = addUnit(1, 1, Point2F(100, 1000));
   GamePlayer* second = addUnit(2, 1, Point2F(100, 1010));
   GamePlayer* enemy = addUnit(3, 2, Point2F(100, 990));
   for (GamePlayer* unit : {first, second, enemy})
   {
      unit->hasMoveTarget = true;
      unit->moveTarget = Point2F(1900, unit->getPosition().y);
   }
   const F32 slow = 3.0f * 0.35f;
   for (S32 tick = 1; tick <= 16; tick++)
   {
      F32 before = second->getPosition().x;
      step();
      F32 moved = second->getPosition().x - before;
      // The first tick sets the 400 ms slowdown; it holds for 13 ticks.
      if (tick >= 2 && tick <= 14)
         EXPECT_NEAR(moved, slow, 1e-4f) << tick;
      else
         EXPECT_EQ(moved, 3.0f) << tick;
      EXPECT_EQ(first->crowdSlowdownMs, 0);
      EXPECT_EQ(enemy->crowdSlowdownMs, 0);
   }
}

TEST_F(UnitTick, AWallStopsTheUnitAndReportsEachTick)
{
   Con::evaluateScript(
       "$clipCalls = 0; function wallClipCheckFail(%p, %n) { $clipCalls++; $clipArgs = %p @ \"/\" @ %n; }");
   const struct
   {
      bool check;
      bool aiTestRun;
      bool passes;
   } cases[] = {{true, false, false}, {false, false, false}, {true, true, true}};
   for (const auto& c : cases)
   {
      state = new TurnState();
      manager->setTurnState(state);
      state->terrain->walls.push_back(GameTest::makeBoxWall(200, 900, 10, 200));
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 1000));
      unit->hasMoveTarget = true;
      unit->moveTarget = Point2F(400, 1000);
      manager->activeTeam = 1;
      manager->wallClipCheck = c.check;
      gThisIsAnAITestRun = c.aiTestRun;
      Con::evaluateScript("$clipCalls = 0;");
      S32 heldTicks = 0;
      for (S32 tick = 0; tick < 60; tick++)
      {
         F32 before = unit->getPosition().x;
         step();
         if (unit->getPosition().x == before)
         {
            heldTicks++;
            EXPECT_TRUE(unit->wallClipFailed);
            EXPECT_TRUE(unit->movedThisTick);
         }
      }
      gThisIsAnAITestRun = false;
      if (c.passes)
      {
         EXPECT_EQ(unit->getPosition().x, 280.0f);
         EXPECT_EQ(heldTicks, 0);
         EXPECT_EQ(eval("$clipCalls;"), "0");
         continue;
      }
      EXPECT_LT(unit->getPosition().x, 200.0f);
      EXPECT_GT(heldTicks, 20);
      EXPECT_EQ(eval("$clipCalls;"), c.check ? std::to_string(heldTicks) : "0");
      if (c.check)
      {
         EXPECT_EQ(eval("$clipArgs;"), "400 1000/1");
      }
   }
}

TEST_F(UnitTick, AimClock)
{
   datablock->stanceStandingStillAdd = 0;
   datablock->rotTTAAdd = 500;
   datablock->visAngle = 90.0f;
   const struct
   {
      F32 tta;
      F32 floor;
      F32 aimedBefore;
      F32 now;
      bool turn;
      F32 ttaAfter;
      F32 aimedAfter;
   } cases[] = {
       {40.0f, 10.0f, 64.0f, 32.0f, false, 10.0f, 0.0f},
       {100.0f, 10.0f, 0.0f, 32.0f, false, 68.0f, 0.0f},
       {5.0f, 10.0f, 0.0f, 32.0f, false, 10.0f, 0.0f},
       {0.0f, 0.0f, 64.0f, 32.0f, false, 0.0f, 96.0f},
       {20.0f, 0.0f, 64.0f, 32.0f, false, 0.0f, 96.0f},
       {20000.0f, 0.0f, 0.0f, 32.0f, false, 10000.0f, 0.0f},
       // Turning more than half the view angle costs aim time, but not in the first 64 ms.
       {0.0f, 0.0f, 0.0f, 64.0f, true, 0.0f, 32.0f},
       {0.0f, 0.0f, 0.0f, 96.0f, true, 468.0f, 0.0f},
   };
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   unit->turnState = state;
   for (const auto& c : cases)
   {
      unit->tta = c.tta;
      unit->fovTtaPenalty = c.floor;
      unit->aimedTime = c.aimedBefore;
      unit->rotation = 0.0f;
      unit->aimMode = c.turn ? 2 : 0;
      unit->aimPoint = Point2F(1, 0);
      manager->playbackTime = c.now;
      unit->tick();
      EXPECT_EQ(unit->tta, c.ttaAfter) << c.tta << " " << c.now;
      EXPECT_EQ(unit->aimedTime, c.aimedAfter) << c.tta << " " << c.now;
      EXPECT_EQ(unit->ttaFloor, c.floor);
   }
}

// The short-lived states of a tick: a team's aware-by-time rule, the keep-target flag, the focus
// shot display, the hold timer, the stillness count and the aim kept without a target, and the
// five start positions remembered newest first.
TEST_F(UnitTick, TimersAndFlagsOfTheTick)
{
   gcmBecomeAwareByTimeTeam1 = 100.0f;
   gcmBecomeAwareByTimeTeam2 = 0.0f;
   datablock->maxVisRange = 10.0f; // no sight of each other
   GamePlayer* first = addUnit(1, 1, Point2F(500, 500));
   GamePlayer* second = addUnit(2, 2, Point2F(500, 900));
   for (GamePlayer* unit : {first, second})
   {
      unit->turnState = state;
      unit->aware = false;
   }
   first->keepTargetBriefly = true;
   first->msSinceTargetChange = 0;
   first->focusShotDisplayTicks = 2;
   first->holdTimer = true;
   first->holdTimerEnd = 128.0f;
   first->aimMode = 3;
   manager->playbackTime = 64.0f;
   const struct
   {
      F32 now;
      bool aware;
      bool keepTarget;
      S32 focusTicks;
      bool held;
      bool aimWithoutTarget;
   } ticks[] = {
       {64.0f, false, true, 1, true, false},
       {96.0f, false, false, 0, true, true},
       {128.0f, true, false, 0, false, true},
   };
   for (const auto& t : ticks)
   {
      manager->playbackTime = t.now;
      first->tick();
      second->tick();
      EXPECT_EQ(first->aware, t.aware) << "at " << t.now;
      EXPECT_FALSE(second->aware) << "team 2 has no time set, at " << t.now;
      EXPECT_EQ(first->keepTargetBriefly, t.keepTarget) << "at " << t.now;
      EXPECT_EQ(first->focusShotDisplayTicks, t.focusTicks) << "at " << t.now;
      EXPECT_EQ(first->holdTimer, t.held) << "at " << t.now;
      EXPECT_EQ(first->aimWithoutTarget, t.aimWithoutTarget) << "at " << t.now;
   }
   EXPECT_EQ(first->holdTimerEnd, -1.0f);
   EXPECT_EQ(first->stationaryTicks, 3);
   EXPECT_EQ(first->velocity, Point2F(0, 0));
   gcmBecomeAwareByTimeTeam1 = 0.0f;

   // Walking one step a tick: the start positions, newest first, five of them.
   first->hasMoveTarget = true;
   first->moveTarget = Point2F(600, 500);
   first->aimMode = 0;
   for (S32 i = 0; i < 6; i++)
   {
      manager->playbackTime += 32.0f;
      first->tick();
   }
   ASSERT_EQ(first->positionHistory.size(), 5u);
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(first->positionHistory[i], Point2F(500 + 3.0f * (5 - i), 500)) << i;
   EXPECT_EQ(first->stationaryTicks, 0);
   EXPECT_EQ(first->velocity, Point2F(3, 0));
}

// The positions a tick remembers: where the unit stood while not engaged (neither targeted nor
// moved) and where it stood still for more than 33 ticks, both always in the first 32 ms.
TEST_F(UnitTick, RememberedPositions)
{
   const Point2F start(500, 500);
   const Point2F stepped(503, 500);
   const Point2F none(-1, -1);
   const struct
   {
      F32 now;
      bool moving;
      S32 stillBefore;
      Point2F unengaged;
      Point2F still;
   } rows[] = {
       {32.0f, true, 0, stepped, stepped},
       {96.0f, true, 40, none, none},
       {96.0f, false, 33, start, start},
       {96.0f, false, 32, start, none},
   };
   GamePlayer* unit = addUnit(1, 1, start);
   unit->turnState = state;
   for (const auto& row : rows)
   {
      unit->setPosition(start);
      unit->hasMoveTarget = row.moving;
      unit->moveTarget = Point2F(600, 500);
      unit->stationaryTicks = row.stillBefore;
      unit->lastUnengagedPosition = none;
      unit->lastStillPosition = none;
      manager->playbackTime = row.now;
      unit->tick();
      EXPECT_EQ(unit->lastUnengagedPosition, row.unengaged) << row.now << " " << row.stillBefore;
      EXPECT_EQ(unit->lastStillPosition, row.still) << row.now << " " << row.stillBefore;
   }
}

// Without a target the shown aim heads for the aim time plus the new-target delay, 48 at most a
// tick; a neutral unit shows nothing.
TEST_F(UnitTick, TheShownAimEasesTowardTheAimTime)
{
   datablock->stanceStandingStillAdd = 0;
   datablock->newTargetAdd = 100;
   const struct
   {
      S32 team;
      F32 shown[3];
   } rows[] = {{1, {48.0f, 96.0f, 100.0f}}, {3, {0.0f, 0.0f, 0.0f}}};
   for (const auto& row : rows)
   {
      state->units.clear();
      GamePlayer* unit = addUnit(1, row.team, Point2F(500, 500));
      unit->turnState = state;
      unit->tta = 0.0f;
      unit->fovTtaPenalty = 0.0f;
      unit->displayTta = 0.0f;
      unit->displayTtaFloor = 0.0f;
      for (S32 tick = 0; tick < 3; tick++)
      {
         manager->playbackTime = 64.0f + 32.0f * F32(tick);
         unit->tick();
         EXPECT_EQ(unit->displayTta, row.shown[tick]) << row.team << " tick " << tick;
         EXPECT_EQ(unit->displayTtaFloor, row.shown[tick]) << row.team << " tick " << tick;
      }
      delete unit;
   }
   state->units.clear();
}

// Entering a turn ends a hold that has an end time (for units that are not side units, when asked)
// and gives an enemy's running volume one more millisecond in single player; playing a turn from
// a finished plan says so.
TEST_F(UnitTick, EnteringAndPlayingATurn)
{
   const struct
   {
      const char* what;
      bool reset;
      S32 sideStatus;
      F32 holdEnd;
      bool held;
   } holds[] = {
       {"reset", true, 0, 500.0f, false},
       {"not reset", false, 0, 500.0f, true},
       {"reset, a side unit", true, 1, 500.0f, true},
       {"reset, a hold without an end", true, 0, -1.0f, true},
   };
   GamePlayer* unit = addUnit(1, 2, Point2F(500, 500));
   manager->activeTeam = 1;
   manager->singlePlayer = true;
   manager->playbackTime = 320.0f;
   for (const auto& h : holds)
   {
      unit->holdTimer = true;
      unit->holdTimerEnd = h.holdEnd;
      unit->sideStatus = h.sideStatus;
      unit->firstTickOfTurn = false;
      unit->enterNewTurn(h.reset);
      EXPECT_TRUE(unit->firstTickOfTurn) << h.what;
      EXPECT_EQ(unit->holdTimer, h.held) << h.what;
   }
   unit->sideStatus = 0;
   unit->meleeActive = true;
   unit->meleeEndTime = 5000.0f;
   unit->enterNewTurn(false);
   EXPECT_EQ(unit->meleeEndTime, 321.0f) << "an enemy's volume ends with the turn";
   unit->team = 1;
   unit->meleeEndTime = 5000.0f;
   unit->enterNewTurn(false);
   EXPECT_EQ(unit->meleeEndTime, 5000.0f) << "the active team's volume runs on";
   unit->meleeActive = false;

   Plan* plan = new Plan();
   unit->plans.addPlan(plan, PlanExecInfo());
   ASSERT_TRUE(unit->plans.getCurrentExecInfo());
   unit->plans.getCurrentExecInfo()->finishedPlan = true;
   VL2Test::ConsoleCapture console;
   const F32 drawn = unit->initiateTurnPlaying();
   EXPECT_TRUE(console.contains("initateTurnPlaying called with a finishedPlan as current"));
   EXPECT_EQ(drawn, unit->panicSpeedRandom);
   EXPECT_GE(drawn, 0.0f);
   EXPECT_LT(drawn, 1.0f);
}

// With the plan trace on for the unit, entering a turn and its first tick print their lines: the
// plan status, the dynamic walk, the awareness a time rule gives, the order look-ahead near the
// five-second mark and the side status a walk's end cancels. Another unit's tick prints none.
TEST_F(UnitTick, TraceLinesOfEnteringATurnAndItsFirstTick)
{
   const std::vector<std::string> expected = {
       "  5000.0      Hello I am entering a new turn.  Plan status: tracePlan 0",
       "  5024.0      Hello I am on first tick of a new turn.  Plan status: tracePlan 0",
       "            Hello I am on a dynamic path and it has 0 edges",
       "  5024.0      Hi I'm becoming generally aware because a CMO rule told me to",
       "  5024.0    Hello I am looking for future COS orders and my turnModTime is: 5024.000000",
       "   5024.0    hello I am cancelling my side status",
   };
   const bool savedTrace = gDebugPlanForUnit;
   const S32 savedId = gDebugPlanForUnitId;
   gDebugPlanForUnit = true;
   gcmBecomeAwareByTimeTeam1 = 5000.0f;
   for (S32 traced : {5, 6})
   {
      state->units.clear();
      gDebugPlanForUnitId = traced;
      GamePlayer* unit = addUnit(5, 1, Point2F(500, 500));
      unit->turnState = state;
      unit->aware = false;
      unit->sideStatus = 1;
      Plan* plan = new Plan();
      plan->name = gInternTable->intern("tracePlan");
      unit->plans.addPlan(plan, PlanExecInfo());
      const Point2F target(505, 500);
      unit->hasMoveTarget = true;
      unit->moveTarget = target;
      unit->hasDynamicMoveTarget = true;
      unit->dynamicMoveTarget = target;
      unit->dynamicMoveKind = 0;
      VL2Test::ConsoleCapture console;
      manager->playbackTime = 5000.0f;
      unit->enterNewTurn(false);
      manager->playbackTime = 5024.0f;
      unit->tick();
      std::vector<std::string> traceLines;
      for (const std::string& line : console.lines())
         if (line.find("ello I") != std::string::npos || line.find("Hi I'm") != std::string::npos)
            traceLines.push_back(line);
      EXPECT_EQ(traceLines, traced == 5 ? expected : std::vector<std::string>{}) << "traced unit " << traced;
      delete unit;
   }
   state->units.clear();
   gcmBecomeAwareByTimeTeam1 = 0.0f;
   gDebugPlanForUnit = savedTrace;
   gDebugPlanForUnitId = savedId;
}

// A walk to a dynamic target follows its path point by point, dropping a point once within 0.5 of
// it; within 10 of the target a walk of kind 0 ends the side status and one of kind 1 leaves the
// map. A unit on a dynamic path whose straight way is clear walks straight and leaves the path
// within 10 of its move target.
TEST_F(UnitTick, DynamicWalksFollowTheirPathsAndEndAtTheirTargets)
{
   const Point2F target(110, 600);
   const struct
   {
      const char* what;
      bool dynamicTarget;
      S32 kind;
   } walks[] = {
       {"a walk that ends the side status", true, 0},
       {"a walk off the map", true, 1},
       {"a dynamic path with a clear straight way", false, 0},
   };
   for (const auto& w : walks)
   {
      state->units.clear();
      GamePlayer* unit = addUnit(1, 2, Point2F(100, 500));
      unit->turnState = state;
      unit->sideStatus = 1;
      unit->aware = false;
      unit->hasMoveTarget = true;
      unit->moveTarget = target;
      unit->dynamicPath = {Point2F(110, 500), target};
      unit->dynamicPathEnd = target;
      unit->hasDynamicMoveTarget = w.dynamicTarget;
      unit->onDynamicPath = !w.dynamicTarget;
      unit->dynamicMoveTarget = target;
      unit->dynamicMoveKind = w.kind;
      step();
      if (w.dynamicTarget)
         EXPECT_EQ(unit->getPosition(), Point2F(103, 500)) << w.what << ": to the first path point";
      else
         EXPECT_GT(unit->getPosition().y, 500.0f) << w.what << ": straight to the target";
      for (S32 i = 0; i < 3; i++)
         step();
      if (w.dynamicTarget)
      {
         EXPECT_EQ(unit->getPosition(), Point2F(110, 500)) << w.what;
         step();
         EXPECT_EQ(unit->getPosition(), Point2F(110, 503)) << w.what << ": on to the next point";
      }
      S32 ticks = 0;
      while ((unit->hasDynamicMoveTarget || unit->onDynamicPath) && !unit->deactivated && ticks++ < 100)
         step();
      EXPECT_LT((unit->getPosition() - target).len(), 10.0f) << w.what;
      // A walk off the map stays a walk to its target; the others are over.
      EXPECT_EQ(unit->dynamicPathEnd, w.kind == 1 ? target : Point2F(-1, -1)) << w.what;
      const bool endsSideStatus = w.dynamicTarget && w.kind == 0;
      EXPECT_EQ(unit->sideStatus, endsSideStatus ? 0 : 1) << w.what;
      EXPECT_EQ(unit->aware, endsSideStatus) << w.what;
      EXPECT_EQ(unit->sideCancelledTime, endsSideStatus ? manager->playbackTime : -1.0f) << w.what;
      EXPECT_EQ(unit->deactivated, w.kind == 1) << w.what;
      EXPECT_EQ(unit->escaped, w.kind == 1) << w.what;
      delete unit;
   }
   state->units.clear();
}

// A unit standing in fog once the turn has started only animates: its hold timer still runs out,
// but no hook runs and it does not move. Before the turn start, or with the fog of war off, it
// goes on as ever.
TEST_F(UnitTick, AUnitInFogAfterTheTurnStartOnlyAnimates)
{
   Con::evaluateScript("$fogHooks = 0; function fogHook() { $fogHooks++; }");
   const struct
   {
      const char* what;
      bool fogOfWar;
      bool inFog;
      bool pastStart;
      bool acts;
   } cases[] = {
       {"in fog after the turn start", true, true, true, false},
       {"in fog before the turn start", true, true, false, true},
       {"out of the fog", true, false, true, true},
       {"fog of war off", false, true, true, true},
   };
   for (const auto& c : cases)
   {
      state->units.clear();
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 500));
      unit->turnState = state;
      unit->hasMoveTarget = true;
      unit->moveTarget = Point2F(400, 500);
      unit->holdTimer = true;
      unit->holdTimerEnd = 32.0f;
      unit->addScriptHook("fogHook", 0.0f);
      unit->inFogZone = c.inFog;
      gcmFogOfWarEnabled = c.fogOfWar;
      manager->loadingPhaseFinished = c.pastStart;
      manager->turnStartTime = 0.0f;
      manager->playbackTime = 0.0f;
      Con::evaluateScript("$fogHooks = 0;");
      step();
      EXPECT_FALSE(unit->holdTimer) << c.what;
      EXPECT_STREQ(Con::readVariable("$fogHooks"), c.acts ? "1" : "0") << c.what;
      step();
      EXPECT_EQ(unit->getPosition().x > 100.0f, c.acts) << c.what;
      delete unit;
   }
   gcmFogOfWarEnabled = false;
   manager->loadingPhaseFinished = false;
   state->units.clear();
}

// A side unit is never held back by the spot test: it leaves play when it steps off the game zone
// from outside it, and comes back on a free spot only when it may emerge.
TEST_F(UnitTick, SideUnitsLeaveAndEnterPlayAtTheGameZonesEdge)
{
   const struct
   {
      const char* what;
      Point2F from, to;
      bool inactive;
      bool canEmerge;
      bool inactiveAfter;
   } cases[] = {
       {"walking on outside the zone", Point2F(-50, 500), Point2F(-200, 500), false, true, true},
       {"stepping out from the edge", Point2F(4, 500), Point2F(-200, 500), false, true, false},
       {"walking onto a free spot, allowed to emerge", Point2F(10, 500), Point2F(200, 500), true, true,
        false},
       {"walking onto a free spot, not allowed to emerge", Point2F(10, 500), Point2F(200, 500), true, false,
        true},
   };
   for (const auto& c : cases)
   {
      state->units.clear();
      GamePlayer* unit = addUnit(1, 2, c.from);
      unit->turnState = state;
      unit->sideStatus = 1;
      unit->deactivated = c.inactive;
      unit->canEmerge = c.canEmerge;
      unit->hasMoveTarget = true;
      unit->moveTarget = c.to;
      step();
      EXPECT_EQ(unit->deactivated, c.inactiveAfter) << c.what;
      EXPECT_NE(unit->getPosition(), c.from) << c.what << ": a side unit is not held back";
      EXPECT_FALSE(unit->wallClipFailed) << c.what;
      delete unit;
   }
   state->units.clear();
}

// A unit knows when an enemy has it as its target, and passes an enemy it became aware of on to
// its team mates once the datablock's broadcast time has gone by, once; a civilian passes nothing.
TEST_F(UnitTick, TargetedUnitsAndAwarenessPassedOn)
{
   datablock->maxVisRange = 10.0f; // no sight of each other
   datablock->awareBroadcastTime = 100;
   GamePlayer* scout = addUnit(1, 1, Point2F(100, 100));
   GamePlayer* mate = addUnit(2, 1, Point2F(100, 1500));
   GamePlayer* enemy = addUnit(3, 2, Point2F(1500, 100));
   GamePlayer* civilian = addUnit(4, 3, Point2F(1500, 1500));
   GamePlayer* bystander = addUnit(5, 3, Point2F(1000, 1500));
   for (GamePlayer* unit : {scout, mate, enemy, civilian, bystander})
   {
      unit->turnState = state;
      unit->aware = false;
   }
   manager->playbackTime = 0.0f;
   scout->becomeAwareOf(enemy->id, true);
   civilian->becomeAwareOf(enemy->id, true);
   ASSERT_FALSE(mate->aware);

   enemy->targetId = scout->id;
   const struct
   {
      F32 now;
      bool mateTold;
   } ticks[] = {{64.0f, false}, {96.0f, false}, {128.0f, true}};
   for (const auto& t : ticks)
   {
      manager->playbackTime = t.now;
      scout->tick();
      civilian->tick();
      EXPECT_TRUE(scout->targetedByEnemy) << "at " << t.now;
      EXPECT_EQ(mate->aware, t.mateTold) << "at " << t.now;
      EXPECT_EQ(scout->awareBroadcastPending, Vector<U8>({U8(t.mateTold ? 0 : 1)})) << "at " << t.now;
   }
   EXPECT_EQ(mate->awareOfIds, Vector<S32>({enemy->id}));
   EXPECT_FALSE(bystander->aware) << "a civilian passes nothing on";
   EXPECT_EQ(civilian->awareBroadcastPending, Vector<U8>({1}));
   enemy->targetId = 0;
   manager->playbackTime = 160.0f;
   scout->tick();
   EXPECT_FALSE(scout->targetedByEnemy);
}

TEST_F(UnitTick, ScriptHooksRunLiveAndInReplaysButNotOnOtherThreads)
{
   Con::evaluateScript("$hookCalls = 0; function countHook() { $hookCalls++; }");
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   unit->addScriptHook("countHook", 64.0f);
   unit->addScriptHook("countHook", 160.0f);
   unit->addScriptHook("laterHook", 100000.0f);

   // The turn start, kept as a snapshot.
   StrongRefPtr<TurnState> start(new TurnState());
   state->copyTo(*start);

   for (S32 i = 0; i < 10; i++)
      step();
   EXPECT_EQ(eval("$hookCalls;"), "2");
   EXPECT_EQ(unit->scriptHooks.size(), 1u);

   // Re-stepped from the snapshot on the main thread: the same calls again.
   StrongRefPtr<TurnState> replay(new TurnState());
   start->copyTo(*replay);
   for (S32 i = 0; i < 10; i++)
      replay->tick();
   EXPECT_EQ(eval("$hookCalls;"), "4");
   EXPECT_EQ(replay->units[0]->scriptHooks.size(), 1u);

   // Stepped on a worker: the hooks are used up the same way, but no script runs.
   StrongRefPtr<TurnState> worker(new TurnState());
   start->copyTo(*worker);
   std::thread thread(
       [&]
       {
          for (S32 i = 0; i < 10; i++)
             worker->tick();
       });
   thread.join();
   EXPECT_EQ(eval("$hookCalls;"), "4");
   EXPECT_EQ(worker->units[0]->scriptHooks.size(), 1u);

   unit->removeScriptHook("laterHook");
   EXPECT_TRUE(unit->scriptHooks.empty());
   EXPECT_TRUE(unit->scriptHookTimes.empty());
}

TEST_F(UnitTick, RiotShieldRisesWhileStillAndStanding)
{
   datablock->projectileType = GPPT_Shield;
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   const F32 expected[] = {0.0f, 0.0f, 0.2f, 0.4f, 0.6f};
   for (F32 amount : expected)
   {
      step();
      EXPECT_FLOAT_EQ(unit->shieldAmount, amount);
   }
   // Ducking lowers it at once.
   unit->stance = 1;
   step();
   EXPECT_FLOAT_EQ(unit->shieldAmount, 0.4f);
   EXPECT_EQ(unit->shieldTimer, 0.0f);
}
} // namespace
