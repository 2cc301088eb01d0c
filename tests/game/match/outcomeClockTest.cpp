// The outcome clock: the outcome timeline's warp, the dilation by 1.48, the frame advance while
// playing and paused, the frame steps forward and back, the turn-start test and the effects' jump
// test. Headless: nothing here replicates or draws.

#include "console/scriptEval.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/playTimeline.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"

#include <string>

namespace
{
class OutcomeClock : public GameTest::WalkerFixture
{
protected:
   OutcomeClock() : WalkerFixture("outcomeClockWalker") {}

   void SetUp() override
   {
      WalkerFixture::SetUp();
      mPlanningCam = gUsePlanningCam;
      gUsePlanningCam = false;
   }
   void TearDown() override
   {
      gUsePlanningCam = mPlanningCam;
      manager->setEncounter(nullptr);
      encounter = nullptr;
      WalkerFixture::TearDown();
   }

   void startMatch(const Vector<S32>& starts)
   {
      encounter = new Encounter();
      encounter->turnStarts = starts;
      encounter->turnLength = 5000.0f;
      manager->setEncounter(encounter);
      addUnit(3, 1, Point2F(100, 100));
      manager->resetMatch(true, state);
   }

   static std::string eval(const std::string& text)
   {
      const char* result = Con::evaluateScript(text.c_str());
      return result ? result : "";
   }

   StrongRefPtr<Encounter> encounter;
   bool mPlanningCam = false;
};
} // namespace

TEST(PlayTimelineWarp, MatchTimesOfOutcomeTimes)
{
   PlayTimeline timeline;
   EXPECT_EQ(timeline.matchTimeAt(100.0f), -1.0f) << "no keys";
   timeline.addKey(1000.0f, 6000.0f);
   timeline.addKey(0.0f, 5000.0f);
   timeline.addKey(3000.0f, 6500.0f);
   const struct
   {
      F32 outcome, match;
   } cases[] = {
       {-50.0f, 5000.0f},  {0.0f, 5000.0f},    {500.0f, 5500.0f},  {1000.0f, 6000.0f},
       {2000.0f, 6250.0f}, {3000.0f, 6500.0f}, {9000.0f, 6500.0f},
   };
   for (const auto& c : cases)
      EXPECT_FLOAT_EQ(timeline.matchTimeAt(c.outcome), c.match) << c.outcome;
   EXPECT_EQ(timeline.lastKeyTime(), 3000.0f);
   // Two keys at one time: the later one holds from there.
   timeline.addKey(3000.0f, 7000.0f);
   EXPECT_FLOAT_EQ(timeline.matchTimeAt(3000.0f), 6500.0f);
   EXPECT_FLOAT_EQ(timeline.matchTimeAt(3000.5f), 7000.0f);
   // A turn shown from outcome time 0; an empty span stands still.
   timeline.showSpan(10000.0f, 15000.0f);
   EXPECT_FLOAT_EQ(timeline.matchTimeAt(2500.0f), 12500.0f);
   EXPECT_EQ(timeline.lastKeyTime(), 5000.0f);
   timeline.showSpan(700.0f, 700.0f);
   EXPECT_FLOAT_EQ(timeline.matchTimeAt(50.0f), 700.0f);
}

TEST_F(OutcomeClock, TheViewTimeAndItsDilation)
{
   startMatch({0});
   EXPECT_FLOAT_EQ(manager->dilateTime(100.0f), 148.0f);
   EXPECT_FLOAT_EQ(manager->undilateTime(148.0f), 100.0f);
   EXPECT_FLOAT_EQ(std::stof(eval("return getBasicDilatedTimeFor(250);")), 370.0f);
   // Before the preparation keys the outcome timeline the outcome runs at the match's pace.
   manager->outcomePlaybackTime = 400.0f;
   EXPECT_FLOAT_EQ(manager->outcomeViewTime(), 400.0f);
   manager->outcomeTimeline()->showSpan(5000.0f, 10000.0f);
   EXPECT_FLOAT_EQ(manager->outcomeViewTime(), 5400.0f);
   EXPECT_FLOAT_EQ(manager->getDilatedOutcomeTime(), 5400.0f * 1.48f);
   EXPECT_FLOAT_EQ(std::stof(eval("return getNonDilatedWeirdOutcomeTime();")), 5400.0f);
   EXPECT_FLOAT_EQ(std::stof(eval("return getDilatedOutcomeTime();")), 5400.0f * 1.48f);
   EXPECT_EQ(eval("return playing3DOutcome();"), "1");
   // A time program the replay scripts wrote warps the playback to an outcome time, which the
   // outcome timeline shows as its turn's match time (the turn here starts at 5000).
   CameraLine& line = *manager->cameraTimeline();
   eval("camAddTimeFrame(0, 100); camAddTimeFrame(1000, 600);");
   ASSERT_FALSE(line.simTimeProgram.empty());
   EXPECT_FLOAT_EQ(manager->outcomeTimeShown(), 300.0f);
   EXPECT_FLOAT_EQ(manager->outcomeViewTime(), 5300.0f);
   // With the planning camera the view is the planning view's time.
   gUsePlanningCam = true;
   manager->setDisplayTime(250.0f);
   EXPECT_FLOAT_EQ(manager->getDilatedOutcomeTime(), 370.0f);
   EXPECT_EQ(eval("return playing3DOutcome();"), "0");
}

TEST_F(OutcomeClock, PlayingFramesAdvanceTheOutcomeAndReachItsEnd)
{
   startMatch({0});
   manager->outcomeTimeline()->showSpan(0.0f, 100.0f);
   eval("$reached = \"\"; function eventOnReachEndOfOutcomePlayback(%a, %b) { $reached = $reached @ %a @ %b "
        "@ \" \"; }");
   manager->playing = true;
   // 74 ms of frame time is 50 ms of outcome: the playback runs 1.48 times slower than real time,
   // its dilated time at the real time's pace.
   manager->advanceTime(0.074f);
   EXPECT_FLOAT_EQ(manager->outcomePlaybackTime, 50.0f);
   EXPECT_NEAR(manager->measuredPlaybackRate(), 1.0f, 1e-5f);
   EXPECT_NEAR(std::stof(eval("return getCurrentOutcomeSimSpeed();")), 1.0f, 1e-5f);
   EXPECT_NEAR(manager->cameraStepTime(), 0.05f, 1e-6f);
   EXPECT_EQ(eval("return $reached;"), "");
   manager->advanceTime(0.074f);
   EXPECT_FLOAT_EQ(manager->outcomePlaybackTime, 100.0f);
   EXPECT_EQ(eval("return $reached;"), "01 ");
   // Past the end the outcome stands at its last key's match time.
   manager->advanceTime(0.074f);
   EXPECT_FLOAT_EQ(manager->outcomeViewTime(), 100.0f);
   EXPECT_NEAR(manager->measuredPlaybackRate(), 0.0f, 1e-6f);
   // Paused, the camera does not step.
   manager->playing = false;
   manager->advanceTime(0.074f);
   EXPECT_FLOAT_EQ(manager->outcomePlaybackTime, 150.0f);
   EXPECT_EQ(manager->cameraStepTime(), 0.0f);
}

TEST_F(OutcomeClock, ASlowedPlaybackEndsWhenItsOutcomeDoes)
{
   startMatch({0});
   manager->outcomeTimeline()->showSpan(0.0f, 100.0f);
   eval(
       "$reached = \"\"; function eventOnReachEndOfOutcomePlayback(%a, %b) { $reached = $reached @ \"x\"; }");
   // A quarter of the outcome's speed: 400 ms of playback show its 100 ms.
   eval("camAddTimeFrame(0, 0); camAddTimeFrame(400, 100);");
   manager->playing = true;
   const struct
   {
      F32 seconds;
      F32 playback, outcome;
      const char* reached;
   } steps[] = {
       {0.074f, 50.0f, 12.5f, ""},
       {0.148f, 150.0f, 37.5f, ""},
       {0.296f, 350.0f, 87.5f, ""},
       {0.074f, 400.0f, 100.0f, "x"},
   };
   for (const auto& step : steps)
   {
      manager->advanceTime(step.seconds);
      EXPECT_FLOAT_EQ(manager->outcomePlaybackTime, step.playback);
      EXPECT_FLOAT_EQ(manager->outcomeTimeShown(), step.outcome);
      EXPECT_FLOAT_EQ(manager->outcomeViewTime(), step.outcome);
      EXPECT_EQ(eval("return $reached;"), step.reached) << step.playback;
   }
   manager->playing = false;
}

TEST_F(OutcomeClock, APlayingStepOfThePlanningViewEndsOnTheTurnStart)
{
   startMatch({0, 5000});
   gUsePlanningCam = true;
   manager->turnStartTime = 5000.0f;
   manager->setDisplayTime(4990.0f);
   EXPECT_FLOAT_EQ(manager->advancePlayback(148.0f), 10.0f);
   EXPECT_FLOAT_EQ(manager->displayTime(), 5000.0f);
   EXPECT_FLOAT_EQ(manager->advancePlayback(148.0f), 100.0f);
   EXPECT_FLOAT_EQ(manager->displayTime(), 5100.0f);
}

TEST_F(OutcomeClock, FrameStepsForwardAndBack)
{
   startMatch({0, 5000, 10000});
   // One frame forward is 32 dilated ms; a fixed rate of 25 frames a second is 40.
   manager->outcomePlaybackTime = 1000.0f;
   eval("doPlayOneFrameOutcome();");
   EXPECT_FLOAT_EQ(manager->outcomePlaybackTime, 1000.0f + 32.0f / 1.48f);
   manager->stepOneFrame(true, 25.0f);
   EXPECT_FLOAT_EQ(manager->outcomePlaybackTime, 1000.0f + 72.0f / 1.48f);
   eval("doGoBackOneFrame(); doGoBackOneFrame();");
   EXPECT_NEAR(manager->outcomePlaybackTime, 1000.0f + 8.0f / 1.48f, 1e-3f);
   manager->stepOutcomeClock(true, 25.0f);
   EXPECT_NEAR(manager->outcomePlaybackTime, 1000.0f - 32.0f / 1.48f, 1e-3f);
   // With the planning camera the planning view's time steps, and back across a turn start.
   gUsePlanningCam = true;
   manager->setDisplayTime(5010.0f);
   eval("doGoBackOneFrame();");
   EXPECT_NEAR(manager->displayTime(), 5010.0f - 32.0f / 1.48f, 1e-3f);
   EXPECT_EQ(manager->turnIndexOf(manager->displayTime()), 0);
   // Guarded: nothing while playing is disabled; the forward frame is not guarded.
   manager->disablePlaying = true;
   eval("doGoBackOneFrame();");
   EXPECT_NEAR(manager->displayTime(), 5010.0f - 32.0f / 1.48f, 1e-3f);
   eval("doPlayOneFrameOutcome(1);");
   EXPECT_NEAR(manager->displayTime(), 5010.0f, 1e-3f);
   manager->disablePlaying = false;
}

TEST_F(OutcomeClock, TheTurnStartTest)
{
   startMatch({0, 5000, 10000});
   const struct
   {
      F32 time;
      bool atStart;
   } cases[] = {{0.0f, true},    {32.0f, true},    {32.5f, false},   {4999.0f, false}, {5000.0f, true},
                {5032.0f, true}, {5040.0f, false}, {10010.0f, true}, {20000.0f, false}};
   for (const auto& c : cases)
   {
      manager->setDisplayTime(c.time);
      EXPECT_EQ(manager->isAtStartOfOutcomeTurn(), c.atStart) << c.time;
      EXPECT_EQ(eval("return areWeAtStartOfCurrentOutcomeTurn();"), c.atStart ? "1" : "0") << c.time;
   }
   // An empty list reads as one turn from 0.
   encounter->turnStarts.clear();
   manager->setDisplayTime(20.0f);
   EXPECT_TRUE(manager->isAtStartOfOutcomeTurn());
   manager->setDisplayTime(40.0f);
   EXPECT_FALSE(manager->isAtStartOfOutcomeTurn());
}

TEST_F(OutcomeClock, ASeekOfMoreThan1800MsResetsTheEffectsOnce)
{
   startMatch({0});
   manager->advanceTime(0.0f);
   VL2Test::ConsoleCapture capture;
   eval("doSetOutcomeTime(1000);");
   manager->advanceTime(0.0f);
   EXPECT_FALSE(capture.contains("PFX Reset")) << "1480 dilated ms is no seek";
   eval("doSetOutcomeTime(3000);");
   manager->advanceTime(0.0f);
   manager->advanceTime(0.0f);
   size_t resets = 0;
   for (const std::string& line : capture.lines())
      resets += line.find("PFX Reset due to time (2960.") != std::string::npos;
   EXPECT_EQ(resets, 1u);
}

TEST_F(OutcomeClock, PausedTheRewindStepsToItsTargetAndTheHoldRunsDown)
{
   startMatch({0, 5000});
   gUsePlanningCam = true;
   manager->turnStartTime = 5000.0f;
   // 660 ms back in steps of 64 a frame, the last one ending on the target.
   manager->setDisplayTime(5000.0f);
   manager->startRewind(5660.0f);
   ASSERT_TRUE(manager->isRewinding());
   EXPECT_FLOAT_EQ(manager->rewindStep(), 64.0f);
   manager->advanceTime(0.016f);
   EXPECT_NEAR(manager->displayTime(), 5660.0f - 64.0f, 1e-3f);
   for (S32 i = 0; i < 100 && manager->isRewinding(); i++)
      manager->advanceTime(0.016f);
   EXPECT_FALSE(manager->isRewinding());
   EXPECT_FLOAT_EQ(manager->displayTime(), 5000.0f);
   // Paused past the turn start the start-of-turn hold runs down with the frames.
   manager->loadingPhaseFinished = true;
   manager->playbackTime = 5000.0f;
   manager->onStartOfTurn(true);
   ASSERT_EQ(manager->startOfTurnHold(), 2500);
   manager->advanceTime(0.5f);
   EXPECT_EQ(manager->startOfTurnHold(), 2000);
   EXPECT_FLOAT_EQ(manager->displayTime(), 5000.0f) << "the hold moves no clock";
}

TEST_F(OutcomeClock, TheStartOfTurnHoldRunsDownByTheWholeLengthOfEachFrame)
{
   // Frames shorter than a millisecond, or not whole milliseconds long, still count in full: a
   // hold that lost the fractions would outlast its 2500 ms, or never end at a high frame rate.
   struct Case
   {
      F32 seconds;
      S32 frames;
      F32 hold;
   };
   const Case cases[] = {{0.5f, 1, 2000.0f}, {0.0005f, 10, 2495.0f}, {1.0f / 60.0f, 6, 2400.0f}};
   startMatch({0, 5000});
   manager->loadingPhaseFinished = true;
   manager->turnStartTime = 5000.0f;
   for (const Case& c : cases)
   {
      manager->playbackTime = 5000.0f;
      manager->onStartOfTurn(true);
      ASSERT_FLOAT_EQ(manager->startOfTurnHold(), 2500.0f);
      for (S32 i = 0; i < c.frames; i++)
         manager->advanceTime(c.seconds);
      EXPECT_NEAR(manager->startOfTurnHold(), c.hold, 0.01f) << c.seconds;
   }
}

TEST_F(OutcomeClock, TheOutcomesScriptedCallsRunAsTheirTimeIsPlayed)
{
   startMatch({0});
   PlayTimeline& outcome = *manager->outcomeTimeline();
   outcome.showSpan(0.0f, 1000.0f);
   PlayTimeline::ScriptEvent call;
   call.function = gInternTable->intern("noteOutcomeCall");
   call.time = 60.0f;
   for (S32 i = 0; i < 5; i++)
      call.arguments[i] = gInternTable->intern(std::to_string(i).c_str());
   outcome.addScriptEvent(call);
   call.time = 20.0f;
   call.arguments[0] = gInternTable->intern("early");
   outcome.addScriptEvent(call);
   ASSERT_EQ(outcome.scriptEvents()[0].time, 20.0f) << "kept in time order";
   eval("$calls = \"\"; function noteOutcomeCall(%a, %b, %c, %d, %e) { $calls = $calls @ %a @ %b @ %c @ %d @ "
        "%e @ \" \"; }");
   manager->playing = true;
   // 50 ms of outcome a frame: the call at 20 in the first, the one at 60 in the second, none twice.
   manager->advanceTime(0.074f);
   EXPECT_EQ(eval("return $calls;"), "early1234 ");
   manager->advanceTime(0.074f);
   manager->advanceTime(0.074f);
   EXPECT_EQ(eval("return $calls;"), "early1234 01234 ");
}

TEST_F(OutcomeClock, TheScriptHooksOfAPlaybackStep)
{
   startMatch({0, 5000});
   eval("$testing = 0; function scriptTestingTick() { $testing++; }"
        "$editor = \"\"; function timeAdvanceEditorBlah(%a, %b) { $editor = %a @ \"/\" @ %b; }");
   // Before the turn start (the loading phase not finished) the step's side effects run and no
   // testing tick is called.
   manager->turnStartTime = 5000.0f;
   manager->playbackTime = 0.0f;
   manager->advancePlayback(148.0f);
   EXPECT_EQ(eval("return $testing;"), "0");
   // Past the turn start of a finished loading phase each step is a testing tick.
   manager->loadingPhaseFinished = true;
   manager->playbackTime = 5032.0f;
   manager->advancePlayback(148.0f);
   manager->advancePlayback(148.0f);
   EXPECT_EQ(eval("return $testing;"), "2");
   // With the world editor on, every step's side effects tell the editor both times, dilated.
   SceneManager::setEditorEnabled(true);
   manager->setDisplayTime(100.0f);
   manager->outcomePlaybackTime = 200.0f;
   manager->stepPlaybackSideEffects(0.0f);
   SceneManager::setEditorEnabled(false);
   EXPECT_EQ(eval("return $editor;"), "148/296");
}

TEST_F(OutcomeClock, PlayWatchesTheTurnOfTheDisplayTime)
{
   // A second turn from 5000 shown in the planning view at 6000: play takes that turn as the one
   // it watches, so the first tick played does not stop as if the turn had just changed.
   startMatch({0, 5000});
   gUsePlanningCam = true;
   eval("function isDeadPlay() { return 0; }");
   manager->loadingPhaseFinished = true;
   manager->turnStartTime = 5000.0f;
   manager->turnEndTime = 10000.0f;
   manager->playbackTime = 6000.0f;
   manager->setDisplayTime(6000.0f);
   ASSERT_EQ(manager->watchedTurnIndex(), 0);
   eval("doPlay();");
   EXPECT_EQ(manager->watchedTurnIndex(), 1);
   ASSERT_TRUE(manager->playing);
   manager->processTick();
   EXPECT_TRUE(manager->playing) << "still playing after the first tick";
   // While playing is disabled the call changes nothing.
   manager->pause();
   manager->disablePlaying = true;
   manager->setDisplayTime(100.0f);
   eval("doPlay();");
   manager->disablePlaying = false;
   EXPECT_FALSE(manager->playing);
   EXPECT_EQ(manager->watchedTurnIndex(), 1);
}
