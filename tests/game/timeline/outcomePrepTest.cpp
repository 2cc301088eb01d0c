// The outcome preparation over a played match: the signalling re-simulation fills the units'
// timelines and leaves the match as it was.

#include "game/timeline/outcomePrep.h"
#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/gameTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/timeline/ballTrack.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/cameraShotShapes.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/objectBase.h"
#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
class OutcomePrepMatch : public SimTest::SimFixture
{
protected:
   GameTest::TurnReplayOptions options() const
   {
      GameTest::TurnReplayOptions match;
      match.levelPath = VL2Test::fixturePath("/game/turnReplayLevel.txt");
      match.folder = "game:";
      match.seed = 31;
      match.turns = 2;
      match.turnLength = 1600;
      return match;
   }

   /// Every unit but the one left out (a unit without a timeline is skipped by the preparation).
   static void giveUnitsTimelines(DedavudeZozoroz& manager, S32 leftOut)
   {
      for (GamePlayer* unit : manager.getTurnState()->units)
         if (unit && unit->id != leftOut && !manager.getTimelineById(unit->id))
            manager.addUnitTimeline(*unit);
   }

   static std::string signalsOf(S32 unitId)
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(("pmPrintPlayerSignals(" + std::to_string(unitId) + ");").c_str());
      std::string text;
      for (const std::string& line : capture.lines())
         text += line + "\n";
      return text;
   }

   /// An AI-against-AI match of the level, fast planner, in the fixture's folder.
   GameTest::AIMatchOptions aiMatch(const char* level, S32 seed, S32 turns) const
   {
      GameTest::AIMatchOptions options;
      options.levelPath = VL2Test::fixturePath(std::string("/game/") + level);
      options.folder = "game:";
      options.nativeFolder = volume.folder().path();
      options.seed = seed;
      options.turns = turns;
      options.finishAIFast = true;
      return options;
   }

   /// The prepared outcome shown frame by frame, a frame stepped back, and seeks forward and back.
   static void showOutcome(DedavudeZozoroz& manager)
   {
      for (S32 frame = 0; frame < 40; frame++)
      {
         manager.stepOneFrame(false, 0.0f);
         manager.advanceTime(0.016f);
      }
      manager.stepOutcomeClock(false);
      Con::evaluateScript("doSetOutcomeTime(3000); doSetOutcomeTime(0);");
      manager.advanceTime(0.016f);
   }

   GameVolume volume{false};
};
} // namespace

TEST_F(OutcomePrepMatch, SignallingRunFillsTimelinesAndLeavesTheMatchAsItWas)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   giveUnitsTimelines(manager, 6);
   const U64 atZero = [&]
   {
      manager.setPlaybackTime(0.0f);
      return manager.matchHash();
   }();

   // The stages run in order; an event a stage adds reads back as the scripts' own later on.
   Con::evaluateScript(
       "$stages = \"\";"
       "function startSignallingRun() { $stages = $stages @ \"start \"; }"
       "function signalTimelineTick() { $ticks++; }"
       "function endSignallingRun() { $stages = $stages @ \"end \"; }"
       "function scriptPreProcessStage0() { $stages = $stages @ \"s0 \";"
       "   pmAddEvent(0, 0, 18, 5, \"1 1\", \"1 1\", -1, 10, -1, \"0 0\", -1, -1, -1, -1, staged);"
       "   %e = new ScriptTimelineEvent(); %e.setBasicParameters(58, 6000, \"2 2\");"
       "   %e.addToTimeline(1, 0); %e.delete(); }"
       "function scriptPreProcessStage1() { $stages = $stages @ \"s1:\" @ pmGetSignalType(0, 0) @ \"/\""
       "   @ pmGetSignalType(1, 0) @ \" \"; }"
       "function startPPPatternMatch(%a) { $stages = $stages @ \"pm\" @ %a @ \" \"; }"
       "function scriptPreProcessStage3() { $stages = $stages @ \"s3 \"; }"
       "function midwayThroughPrepoutcome() { $stages = $stages @ \"mid\"; }");
   manager.playing = true;
   ASSERT_TRUE(prepareOutcomeTimelines(manager));
   EXPECT_EQ(std::string(Con::readVariable("$stages")),
             "start end s0 s1:TET_Step_p/TET_ZeroLenRotateStep_p pm0 s3 mid");
   // The run ends at the turn start: 1.48 x 4800 + 5000 = 12104 ms, 378 whole ticks.
   ASSERT_EQ(manager.turnStartTime, 4800.0f);
   EXPECT_EQ(Con::readIntVariable("$ticks", 0), 378);
   EXPECT_TRUE(manager.playing);
   EXPECT_FALSE(manager.signalling);
   EXPECT_EQ(manager.playbackTime, 0.0f);
   EXPECT_EQ(manager.matchHash(), atZero);
   // Every unit of the turn has a timeline by then, a unit that had none included.
   EXPECT_NE(manager.getTimelineById(6), nullptr);

   // Walker 1 (timeline 0) sets off on the first tick and stops at its waypoint; the end of the turn
   // is where the run ended. Every time is x 1.48 once; the staged step stays first.
   Timeline* walker = manager.getTimelineById(1);
   ASSERT_EQ(walker, manager.timelines()[0]);
   ASSERT_EQ(walker->events.size(), 4u);
   const struct
   {
      S32 type;
      F32 time;
      Point2F position;
      const char* origin;
   } expected[] = {{TET_Step, 5.0f, Point2F(1, 1), "staged"},
                   {TET_Start, 32.0f * 1.48f, Point2F(100, 100), "signal (2)"},
                   {TET_Stop, 9472.0f * 1.48f, Point2F(700, 750), "signalStop"},
                   {TET_EndTurn, 12096.0f * 1.48f, Point2F(700, 750), "not specified"}};
   for (U32 i = 0; i < 4; i++)
   {
      const TimelineEvent& event = walker->events[i];
      EXPECT_EQ(event.type, expected[i].type) << i;
      EXPECT_FLOAT_EQ(event.time, expected[i].time) << i;
      EXPECT_EQ(event.position, expected[i].position) << i;
      EXPECT_STREQ(event.name, expected[i].origin) << i;
   }
   EXPECT_EQ(walker->events.last().timeScaled, 1);
   // The first move keys: where the unit stood at 0, then one per event (the builder has no
   // animation data here).
   EXPECT_EQ(walker->eventMoveProgram.size(), 5u);
   ASSERT_NE(manager.cameraTimeline(), nullptr);
   ASSERT_FALSE(manager.cameraTimeline()->signalEvents.empty());
   EXPECT_EQ(manager.cameraTimeline()->signalEvents[0].type, CST_PlayStart);
   EXPECT_EQ(manager.cameraTimeline()->signalEvents[0].converted, 1);

   // Every tick replays as it was played; a second preparation gives the same timelines.
   EXPECT_EQ(match.firstDifference(match.replay()), "");
   const std::string first = signalsOf(1);
   ASSERT_TRUE(prepareOutcomeTimelines(manager));
   EXPECT_EQ(signalsOf(1), first);
   EXPECT_EQ(match.firstDifference(match.replay()), "");
}

// The prepared turn's events of every unit and its ball track against a reviewed printout.
// VL2_TIMELINE_GOLDEN_OUT names a folder that receives the printout instead (to renew it).
TEST_F(OutcomePrepMatch, APreparedTurnPrintsItsGoldenEventsAndBallTrack)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   giveUnitsTimelines(manager, -1);
   manager.setPlaybackTime(0.0f);
   const U64 hash = manager.matchHash();
   // A stage passes the ball from unit 5 (timeline 4) to unit 6 (timeline 5) before the turn ends.
   Con::evaluateScript(
       "function scriptPreProcessStage0() {"
       "   pmAddEvent(4, 2, 4, 2000, \"230 600\", \"-1 -1\", -1, -1, -1, \"970 600\", -1, -1, -1, -1, pass);"
       "   pmAddEvent(5, 2, 6, 3000, \"970 600\", \"-1 -1\", -1, -1, -1, \"-1 -1\", -1, -1, -1, -1, catch); "
       "}");
   ASSERT_TRUE(prepareOutcomeTimelines(manager));
   EXPECT_EQ(manager.matchHash(), hash);
   std::string printed;
   for (GamePlayer* unit : manager.getTurnState()->units)
      printed += "unit " + std::to_string(unit->id) + "\n" + signalsOf(unit->id);
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript("printOutBalltimeline();");
      printed += "ball\n";
      for (const std::string& line : capture.lines())
         printed += line + "\n";
   }
   if (const char* out = std::getenv("VL2_TIMELINE_GOLDEN_OUT"))
   {
      std::ofstream(std::string(out) + "/preparedTurn.log", std::ios::binary) << printed;
      return;
   }
   std::ifstream file(VL2Test::fixturePath("/game/timeline/preparedTurn.log"), std::ios::binary);
   ASSERT_TRUE(file.good()) << "missing golden";
   std::stringstream expected;
   expected << file.rdbuf();
   EXPECT_EQ(printed, expected.str());
}

// Every tick of the signalling run hashes as the same tick of a plain re-simulation, headless and
// with every unit shown by a display model; the match comes back to its hash at 0. The hashes are
// taken by the tick's own script hook, at the same point of both runs.
TEST_F(OutcomePrepMatch, EveryTickOfTheSignallingRunHashesAsAPlainReplay)
{
   Con::evaluateScript("function debugScriptTickStatePreTicks() {}"
                       "function debugScriptOnEnterNewTurn() {}"
                       "function debugScriptTickStatePostTicks() {"
                       "   $tickHash[$run, $runTicks[$run]] = getTurnStateHash(); $runTicks[$run]++; }");
   for (const bool shown : {false, true})
   {
      GameTest::TurnReplay match(options());
      ASSERT_TRUE(match.start()) << match.error();
      match.playLive();
      DedavudeZozoroz& manager = *match.manager();
      giveUnitsTimelines(manager, -1);
      Con::evaluateScript((std::to_string(manager.getId()) +
                           ".mDebugCallScriptTickState = true;"
                           "$runTicks[plain] = 0; $runTicks[signal] = 0; $run = plain;")
                              .c_str());
      match.replay();
      ASSERT_EQ(Con::readIntVariable("$runTicksplain", 0), 100);
      SimGroup* mission = nullptr;
      manager.setPlaybackTime(0.0f);
      if (shown)
      {
         mission = SimTest::make<SimGroup>("MissionGroup");
         manager.replicateEncounter();
         manager.syncReplicatedObjects();
         manager.prepareRender(67112662u);
         S32 models = 0;
         for (GamePlayer* unit : manager.getTurnState()->units)
            models += unitModelOf(unit) ? 1 : 0;
         EXPECT_GT(models, 0);
      }
      const U64 atZero = manager.matchHash();
      Con::evaluateScript("$run = signal;");
      ASSERT_TRUE(prepareOutcomeTimelines(manager));
      Con::evaluateScript((std::to_string(manager.getId()) + ".mDebugCallScriptTickState = false;").c_str());
      EXPECT_EQ(manager.matchHash(), atZero) << shown;
      ASSERT_GE(Con::readIntVariable("$runTickssignal", 0), 100);
      for (S32 i = 0; i < 100; i++)
      {
         const std::string plain = Con::readVariable(("$tickHashplain_" + std::to_string(i)).c_str());
         EXPECT_FALSE(plain.empty());
         EXPECT_EQ(std::string(Con::readVariable(("$tickHashsignal_" + std::to_string(i)).c_str())), plain)
             << "tick " << i + 1 << (shown ? " with display models" : "");
      }
      if (shown)
      {
         manager.resetReplicatedEncounter();
         mission->deleteObject();
      }
   }
}

// A chase a stage adds after unit 3's walk, prepared by the console's "testSignalling": the clear
// chase becomes one straight leg, a start and a stop where the chase began and ended.
TEST_F(OutcomePrepMatch, TestSignallingReducesAChaseAStageAddsToOneLeg)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   giveUnitsTimelines(manager, -1);
   manager.setPlaybackTime(0.0f);
   const U64 hash = manager.matchHash();
   const auto add = [](S32 index, S32 type, S32 time, const char* at)
   {
      return "pmAddEvent(2, " + std::to_string(index) + ", " + std::to_string(type) + ", " +
             std::to_string(time) + ", \"" + at +
             "\", \"-1 -1\", -1, -1, -1, \"-1 -1\", -1, -1, -1, -1, chase);";
   };
   Con::evaluateScript(("function scriptPreProcessStage0() {" + add(2, TET_StartChase, 4000, "1000 210") +
                        add(3, TET_ContinueChase, 4500, "1000 260") +
                        add(4, TET_StopChase, 5000, "1000 300") + "}")
                           .c_str());
   Con::evaluateScript("testSignalling();");
   Con::evaluateScript("function scriptPreProcessStage0() {}");
   EXPECT_EQ(manager.matchHash(), hash);
   const Timeline* unit = manager.getTimelineById(3);
   ASSERT_NE(unit, nullptr);
   // The run's three points are in one clear line: the start stays (the spread ran before the
   // reduction), the stop point becomes a turn, and as the turn's end follows, the leg runs on 60
   // units along it, 1000 ms on, with the end of the turn 1001 ms later there.
   const struct
   {
      S32 type;
      F32 time;
      Point2F position;
      const char* origin;
   } expected[] = {{TET_Start, 86.0f, Point2F(1100, 100), "signal (2)"},
                   {TET_Stop, 1632.0f * 1.48f, Point2F(996.551514f, 208.620544f), "signalStop"},
                   {TET_Start, 4000.0f, Point2F(1000, 210), "chase reduction"},
                   {TET_Turn, 5000.0f, Point2F(1000, 300), "chase reduction"},
                   {TET_Stop, 6000.0f, Point2F(1000, 360), "chase reduction"},
                   {TET_EndTurn, 12096.0f * 1.48f + 1001.0f, Point2F(1000, 360), "not specified"}};
   ASSERT_EQ(unit->events.size(), sizeof(expected) / sizeof(expected[0]));
   for (U32 i = 0; i < unit->events.size(); i++)
   {
      const TimelineEvent& event = unit->events[i];
      EXPECT_STREQ(getTimelineEventTypeName(event.type), getTimelineEventTypeName(expected[i].type)) << i;
      EXPECT_FLOAT_EQ(event.time, expected[i].time) << i;
      EXPECT_NEAR(event.position.x, expected[i].position.x, 1e-3f) << i;
      EXPECT_NEAR(event.position.y, expected[i].position.y, 1e-3f) << i;
      EXPECT_STREQ(event.name, expected[i].origin) << i;
   }
}

TEST_F(OutcomePrepMatch, TurnZeroResetEmptiesEveryUnitsTimelineAndSeedsItWhereItStands)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   giveUnitsTimelines(manager, 6);
   ASSERT_TRUE(prepareOutcomeTimelines(manager));
   const U64 hash = manager.matchHash();
   Con::evaluateScript("prepTurnZeroOutcome();");
   EXPECT_EQ(manager.matchHash(), hash);
   EXPECT_NE(manager.getTimelineById(6), nullptr);
   for (GamePlayer* unit : manager.getTurnState()->units)
   {
      const Timeline* timeline = manager.getTimelineById(unit->id);
      if (!timeline)
         continue;
      EXPECT_TRUE(timeline->events.empty()) << unit->id;
      EXPECT_EQ(timeline->startTime, 0.0f);
      EXPECT_EQ(timeline->endTime, 5000.0f);
      EXPECT_TRUE(timeline->ballKeys.empty());
      ASSERT_EQ(timeline->moveProgram.size(), 1u) << unit->id;
      EXPECT_EQ(timeline->moveProgram[0].x, unit->getPosition().x);
      EXPECT_EQ(timeline->moveProgram[0].y, unit->getPosition().y);
      EXPECT_EQ(timeline->rotProgram.size(), 1u);
   }
}

TEST_F(OutcomePrepMatch, AFinalOutcomeRunsToTheTurnsEnd)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   giveUnitsTimelines(manager, -1);
   Con::evaluateScript("function signalTimelineTick() { $ticks++; }");
   const struct
   {
      bool final;
      F32 length;
   } rows[] = {{false, manager.turnStartTime * 1.48f + 5000.0f}, {true, manager.turnEndTime * 1.48f}};
   for (const auto& row : rows)
   {
      manager.finalOutcome = row.final;
      Con::writeIntVariable("$ticks", 0);
      ASSERT_TRUE(prepareOutcomeTimelines(manager)) << row.final;
      EXPECT_EQ(Con::readIntVariable("$ticks", 0), S32(row.length / 32.0f)) << row.final;
      for (const Timeline* timeline : manager.timelines())
         EXPECT_EQ(timeline->endTime, row.length) << row.final;
   }
   manager.finalOutcome = false;
}

TEST_F(OutcomePrepMatch, AnHourLongRunIsRefusedAndTheMatchLeftAlone)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   const F32 at = manager.playbackTime;
   const F32 end = manager.turnEndTime;
   for (F32 turnEnd : {1.0e12f, std::nanf("")})
   {
      manager.turnEndTime = turnEnd;
      const U64 hash = manager.matchHash();
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(prepareOutcomeTimelines(manager));
      EXPECT_TRUE(capture.contains("DedavudeZozoroz::prepareOutcomeTimelines - run of")) << turnEnd;
      EXPECT_TRUE(capture.contains("ticks refused"));
      EXPECT_EQ(manager.playbackTime, at);
      EXPECT_EQ(manager.matchHash(), hash);
   }
   manager.turnEndTime = end;
}

TEST(OutcomeSignals, EdgeStartsMakeStartsTurnsAndStops)
{
   Timeline timeline;
   GamePlayer unit;
   unit.setPosition(Point2F(10, 20));
   timeline.signalTimeEdgeStart(unit, 5);
   EXPECT_TRUE(timeline.events.empty());
   timeline.signalMoveEdgeStart(unit, 32);
   timeline.signalMoveEdgeStart(unit, 64);
   // A second turn at the same spot replaces the first.
   timeline.signalMoveEdgeStart(unit, 96);
   ASSERT_EQ(timeline.events.size(), 2u);
   EXPECT_EQ(timeline.events[0].type, TET_Start);
   EXPECT_EQ(timeline.events[1].type, TET_Turn);
   EXPECT_EQ(timeline.events[1].time, 96.0f);
   EXPECT_STREQ(timeline.events[1].name, "signal (2)");
   EXPECT_EQ(timeline.events[1].target, Point2F(-1, -1));
   // The stop takes the turn's place when the unit has not moved since.
   timeline.signalTimeEdgeStart(unit, 128);
   ASSERT_EQ(timeline.events.size(), 2u);
   EXPECT_EQ(timeline.events[1].type, TET_Stop);
   EXPECT_STREQ(timeline.events[1].name, "signalStop");
   EXPECT_EQ(timeline.signalState, 0);
   timeline.signalState = 2;
   timeline.signalMoveEdgeStart(unit, 160);
   timeline.signalTimeEdgeStart(unit, 192);
   EXPECT_EQ(timeline.events.size(), 2u);
}

namespace
{
BallKeyframe trackKey(F32 time, S32 holder)
{
   BallKeyframe key;
   key.time = time;
   key.holder = holder;
   return key;
}
} // namespace

TEST(OutcomeBallTrack, OwnKeysConvertAndUnitKeysMergeAsTheyStand)
{
   Timeline ball;
   ball.kind = Timeline::BallKind;
   BallKeyframe kept = trackKey(100, -1);
   kept.kept = 1;
   kept.position = Point3F(10, 20, 5);
   ball.ballKeys.push_back(kept);
   ball.ballKeys.push_back(trackKey(150, -1));
   Timeline unit;
   unit.unitId = 3;
   unit.ballKeys.push_back(trackKey(100, 3));
   unit.ballKeys.last().position = Point3F(10, 20, 5);
   Vector<Timeline*> units;
   units.push_back(&unit);
   assembleBallTrack(ball, units);
   ASSERT_EQ(ball.ballKeys.size(), 2u);
   EXPECT_EQ(ball.ballKeys[0].time, 100.0f);
   EXPECT_EQ(ball.ballKeys[0].holder, 3);
   EXPECT_EQ(ball.ballKeys[0].position, Point3F(10, 20, 5));
   EXPECT_FLOAT_EQ(ball.ballKeys[1].time, 148.0f);
   EXPECT_EQ(ball.ballKeys[1].position, Point3F(1, -2, 0.5f));
   EXPECT_EQ(ball.ballKeyFlag, 1);
   EXPECT_EQ(unit.ballKeys.size(), 1u);
}

TEST(OutcomeBallTrack, TackleSwapAndTakePositionRows)
{
   struct Case
   {
      const char* name;
      std::vector<std::pair<F32, S32>> keys;
      S32 tackler;
      std::vector<std::pair<F32, S32>> track;
   };
   const Case cases[] = {
       {"tackle", {{-20, 3}, {-10, 3}, {0, 7}, {500, 7}}, 7, {{0, 7}}},
       {"tackle without own later key", {{-20, 3}, {0, 7}}, 7, {}},
       {"no tackler", {{-20, 3}, {0, 7}}, -1, {{-20, 3}, {0, 7}}},
   };
   for (const Case& c : cases)
   {
      Timeline ball;
      Timeline unit;
      unit.unitId = 3;
      for (const auto& k : c.keys)
         unit.ballKeys.push_back(trackKey(k.first, k.second));
      Timeline other;
      other.unitId = 7;
      other.turnAfterAttainBallByTackle = c.tackler == 7 ? 1 : 0;
      Vector<Timeline*> units;
      units.push_back(&unit);
      units.push_back(&other);
      assembleBallTrack(ball, units);
      std::vector<std::pair<F32, S32>> track;
      for (const BallKeyframe& key : ball.ballKeys)
         track.push_back({key.time, key.holder});
      EXPECT_EQ(track, c.track) << c.name;
   }

   for (F32 gap : {119.9f, 120.0f})
   {
      Timeline ball;
      Timeline unit;
      unit.ballKeys.push_back(trackKey(0, 1));
      unit.ballKeys.last().swapWithNext = 1;
      unit.ballKeys.push_back(trackKey(gap, 2));
      unit.ballKeys.last().swapWithPrevious = 1;
      Vector<Timeline*> units;
      units.push_back(&unit);
      assembleBallTrack(ball, units);
      ASSERT_EQ(ball.ballKeys.size(), 2u);
      EXPECT_EQ(ball.ballKeys[0].holder, gap < 120.0f ? 2 : 1) << gap;
   }

   Timeline ball;
   Timeline unit;
   for (S32 i = 0; i < 4; i++)
   {
      BallKeyframe key = trackKey(F32(i) * 100.0f, i);
      key.position = Point3F(F32(i), 0, 0);
      key.rotation = RotationQuatF(0, 0, F32(i) * 0.1f, 1);
      key.takePositionFromNext = i != 2 ? 1 : 0;
      unit.ballKeys.push_back(key);
   }
   Vector<Timeline*> units;
   units.push_back(&unit);
   assembleBallTrack(ball, units);
   ASSERT_EQ(ball.ballKeys.size(), 4u);
   EXPECT_EQ(ball.ballKeys[0].position.x, 1.0f);
   EXPECT_EQ(ball.ballKeys[0].rotation.z, 0.0f);
   EXPECT_EQ(ball.ballKeys[1].position.x, 2.0f);
   EXPECT_FLOAT_EQ(ball.ballKeys[1].rotation.z, 0.2f);
   EXPECT_EQ(ball.ballKeys[2].position.x, 2.0f);
   // The last key keeps its own position.
   EXPECT_EQ(ball.ballKeys[3].position.x, 3.0f);
}

TEST(OutcomeBallTrack, KeysInsideAHoldThatMarkNothingAreDropped)
{
   // Each key: holder (-1 loose), held, and a flag that marks a contact.
   struct Key
   {
      S32 holder;
      U8 held;
      U8 marks;
   };
   struct Case
   {
      const char* name;
      std::vector<Key> keys;
      std::vector<U32> left;
   };
   const Case cases[] = {
       {"a hold of four keeps its ends", {{3, 1, 0}, {3, 1, 0}, {3, 1, 0}, {3, 1, 0}}, {0, 3}},
       {"a contact inside stays", {{3, 1, 0}, {3, 1, 1}, {3, 1, 0}}, {0, 1, 2}},
       {"another holder next", {{3, 1, 0}, {3, 1, 0}, {4, 1, 0}}, {0, 1, 2}},
       {"loose keys stay", {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}, {0, 1, 2}},
       {"a holder id without the held flag", {{3, 1, 0}, {3, 0, 0}, {3, 1, 0}}, {0, 1, 2}},
       {"two keys", {{3, 1, 0}, {3, 1, 0}}, {0, 1}},
   };
   for (const Case& c : cases)
   {
      Vector<BallKeyframe> track;
      for (U32 i = 0; i < c.keys.size(); i++)
      {
         BallKeyframe key = trackKey(F32(i) * 100.0f, c.keys[i].holder);
         key.held = c.keys[i].held;
         key.pickup = c.keys[i].marks;
         key.spare = S32(i);
         track.push_back(key);
      }
      Timeline ball;
      ball.ballKeys = track;
      ball.reduceBallKeys();
      std::vector<U32> left;
      for (const BallKeyframe& key : ball.ballKeys)
         left.push_back(U32(key.spare));
      EXPECT_EQ(left, c.left) << c.name;
   }
   // The key after a throw start is where the flight lands: it stays.
   Timeline ball;
   for (S32 i = 0; i < 3; i++)
   {
      BallKeyframe key = trackKey(F32(i) * 100.0f, 3);
      key.held = 1;
      key.throwStart = i == 0 ? 1 : 0;
      ball.ballKeys.push_back(key);
   }
   ball.reduceBallKeys();
   EXPECT_EQ(ball.ballKeys.size(), 3u);
}

namespace
{
class OutcomeTimelineMap : public GameTest::ManagerFixture
{
};
} // namespace

TEST_F(OutcomeTimelineMap, ALaterTimelineOfOneUnitAnswersAndClearingTwiceIsHarmless)
{
   GamePlayer unit;
   unit.id = 4;
   Timeline* first = manager->addUnitTimeline(unit);
   Timeline* second = manager->addUnitTimeline(unit);
   ASSERT_NE(first, second);
   EXPECT_EQ(manager->getTimelineById(4), second);
   EXPECT_EQ(manager->getTimelineById(5), nullptr);
   manager->clearTimelineMap();
   EXPECT_EQ(manager->getTimelineById(4), nullptr);
   manager->rebuildTimelineMap();
   EXPECT_EQ(manager->getTimelineById(4), second) << "rebuilt in the list's order";
   Timeline* ball = manager->ballTimeline();
   ASSERT_NE(ball, nullptr);
   BallKeyframe key;
   key.time = 250.0f;
   BallKeyTrack::insertSorted(ball->ballKeys, key);
   Con::evaluateScript("clearTimelines(); clearTimelines();");
   EXPECT_EQ(manager->getTimelineById(4), nullptr);
   EXPECT_TRUE(manager->timelines().empty());
   EXPECT_EQ(manager->ballTimeline(), ball) << "the ball's timeline is not touched";
   EXPECT_EQ(ball->ballKeys.size(), 1u);
}

// End to end: a turn prepared for playback, a shot imported from a camera shape and put onto a walker
// by the chase, a camera script call, then the outcome played in frames of 32 ms. The camera time,
// position and target of every frame and the calls made are the committed log.
TEST_F(OutcomePrepMatch, APlayedBackShotMovesTheCameraAsItsGoldenLog)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz& manager = *match.manager();
   giveUnitsTimelines(manager, -1);
   ASSERT_TRUE(prepareOutcomeTimelines(manager));

   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   const std::string shot = folder.file("shot.dts");
   std::ofstream(shot, std::ios::binary)
       << TSShapeTest::writeShape(*CameraShotShapes::makeFullShot(false), false);
   Con::evaluateScript(("$camCalls = \"\"; function noteCamCall(%a, %b)"
                        "{ $camCalls = $camCalls @ %a @ \"/\" @ %b @ \";\"; }"
                        "cameraImportFromFile(\"" +
                        shot +
                        "\");"
                        "camAddCamTimeFrame(0, 0); camAddCamTimeFrame(1000, 1000);"
                        "camAddTimeFrame(1000, 1000);"
                        "camDoChaseCam(0, 1000, 0, 1000, 1, -2, 0);"
                        "camAddScriptCall(480, noteCamCall, first, 1, \"\", \"\", \"\");")
                           .c_str());
   std::string log;
   manager.outcomePlaybackTime = 0.0f;
   Con::evaluateScript("doPlay();");
   for (S32 frame = 0; frame < 40; frame++)
   {
      manager.advanceTime(0.032f);
      const CameraLine& line = *manager.cameraTimeline();
      const F32 t = manager.getCameraTimeNow();
      const Point3F at = CameraLine::sampleFrames(line.posProgram, t);
      const Point3F target = CameraLine::sampleFrames(line.targetProgram, t);
      char text[160];
      std::snprintf(text, sizeof text, "%.1f cam %.1f at %.2f %.2f %.2f target %.2f %.2f %.2f %s\n",
                    F64(manager.outcomePlaybackTime), F64(t), F64(at.x), F64(at.y), F64(at.z), F64(target.x),
                    F64(target.y), F64(target.z), Con::readVariable("$camCalls"));
      log += text;
      Con::writeVariable("$camCalls", "");
   }
   if (const char* out = std::getenv("VL2_CAMERA_LOG_OUT"))
   {
      std::ofstream(out, std::ios::binary) << log;
      return;
   }
   std::ifstream golden(VL2Test::fixturePath("/game/outcomeCameraLog.txt"), std::ios::binary);
   std::stringstream expected;
   expected << golden.rdbuf();
   EXPECT_EQ(log, expected.str());
}

// The preparation draws only from the display's own generator and leaves the match where it stood:
// an AI-against-AI match plans the same whether or not every played turn was prepared for playback
// before the next one was planned.
TEST_F(OutcomePrepMatch, AnAIMatchPlansAlikeWithAnOutcomePreparationBetweenTurns)
{
   const auto play = [&](bool prepare)
   {
      const GameTest::AIMatchOptions options = aiMatch("aiMatchSmall.txt", 5, 3);
      GameTest::AIMatch match(options);
      bool played = match.start();
      S32 prepared = 0;
      size_t events = 0;
      for (S32 turn = 0; played && turn < options.turns; turn++)
      {
         played = match.playTurn();
         if (!played || !prepare)
            continue;
         DedavudeZozoroz& manager = *match.manager();
         giveUnitsTimelines(manager, -1);
         const F32 at = manager.playbackTime;
         const U64 hash = manager.matchHash();
         if (prepareOutcomeTimelines(manager))
            prepared++;
         for (Timeline* timeline : manager.timelines())
            events += timeline->events.size();
         manager.setPlaybackTime(at);
         EXPECT_EQ(manager.matchHash(), hash) << turn;
         // The outcome shown frame by frame, forward, back and by seeks, moves nothing either.
         showOutcome(manager);
         EXPECT_EQ(manager.matchHash(), hash) << turn;
      }
      EXPECT_TRUE(played) << match.error();
      if (prepare)
      {
         EXPECT_EQ(prepared, options.turns);
         EXPECT_GT(events, 0u) << "the preparations signalled nothing";
      }
      return std::make_pair(match.log(), match.plannerSeeds());
   };
   const auto plain = play(false);
   ASSERT_NE(plain.first.find("plan team 2"), std::string::npos) << plain.first;
   const auto prepared = play(true);
   EXPECT_EQ(prepared.first, plain.first);
   EXPECT_EQ(prepared.second, plain.second);
}

// Four turns of a four-a-side match with deaths: the hash of every tick, the match log and
// the planner's seeds are the same played headless, with every unit's timeline, and with each turn's
// outcome prepared and played frame by frame before the next turn is planned; a fresh process
// playing it headless gives the same record.
TEST_F(OutcomePrepMatch, FourTurnsWithDeathsHashAlikeShownOrNot)
{
   enum Mode
   {
      Headless,
      WithTimelines,
      Shown
   };
   const auto play = [&](Mode mode)
   {
      const GameTest::AIMatchOptions options = aiMatch("aiMatch4v4.txt", 7, 4);
      GameTest::AIMatch match(options);
      std::string record;
      bool played = match.start();
      for (S32 turn = 0; played && turn < options.turns; turn++)
      {
         played = match.playTurn();
         if (!played)
            break;
         DedavudeZozoroz& manager = *match.manager();
         if (mode != Headless)
            giveUnitsTimelines(manager, -1);
         const F32 at = manager.playbackTime;
         if (mode == Shown)
         {
            EXPECT_TRUE(prepareOutcomeTimelines(manager)) << turn;
            showOutcome(manager);
         }
         // Every tick of the match so far again, from 0.
         manager.setPlaybackTime(0.0f);
         while (manager.playbackTime < at)
         {
            manager.stepTicks(1, false);
            char line[48];
            std::snprintf(line, sizeof line, "%d %016llx\n", S32(manager.playbackTime),
                          static_cast<unsigned long long>(manager.matchHash()));
            record += line;
         }
      }
      EXPECT_TRUE(played) << match.error();
      record += match.log();
      for (S32 seed : match.plannerSeeds())
         record += std::to_string(seed) + " ";
      return record;
   };
   const std::string headless = play(Headless);
   if (const char* out = std::getenv("VL2_FOUR_TURN_MATCH_OUT"))
   {
      std::ofstream(out, std::ios::binary) << headless;
      return;
   }
   const size_t lastEnd = headless.rfind("  end ");
   ASSERT_NE(lastEnd, std::string::npos);
   EXPECT_EQ(headless.find("dead team1 0 team2 0", lastEnd), std::string::npos) << "nobody died";
   EXPECT_EQ(play(WithTimelines), headless);
   EXPECT_EQ(play(Shown), headless);

   VL2Test::TempFolder folder;
   const std::string out = folder.file("match.log");
   std::string output;
   const int status = VL2Test::runProgram(
       {"/proc/self/exe", "--gtest_filter=OutcomePrepMatch.FourTurnsWithDeathsHashAlikeShownOrNot"}, &output,
       {"VL2_FOUR_TURN_MATCH_OUT=" + out, "MALLOC_PERTURB_=165"});
   ASSERT_EQ(status, 0) << output;
   std::ifstream file(out, std::ios::binary);
   std::stringstream fresh;
   fresh << file.rdbuf();
   EXPECT_EQ(fresh.str(), headless);
}

// A grenade and a rocket (ordered, so they fly whatever the planner does) with a death: every tick
// hashes alike headless, with timelines, and with each turn's outcome prepared and played back.
TEST_F(OutcomePrepMatch, AGrenadeAndARocketHashAlikeShownOrNot)
{
   const auto play = [&](bool shown, S32* grenades, S32* rockets)
   {
      GameTest::AIMatchOptions options = aiMatch("grenadeAndRocket.txt", 3, 2);
      options.idleTeam1 = true;
      options.extraDatablocks.emplace_back("rocketeer", "Rocket");
      GameTest::AIMatch match(options);
      std::string record;
      std::map<S32, S32> flying;
      bool played = match.start();
      // The weapons launch what they are named for, at the ordered points: a grenade thrown up to
      // 600 away, a rocket.
      if (GamePlayerData* grenadier = played ? match.manager()->findPlayerData("grenadier") : nullptr)
      {
         grenadier->projectileType = GPPT_Grenade;
         grenadier->weaponArg3 = 600.0f;
         grenadier->canIndirectFire = true;
      }
      if (GamePlayerData* rocketeer = played ? match.manager()->findPlayerData("rocketeer") : nullptr)
      {
         rocketeer->projectileType = GPPT_Rocket;
         rocketeer->canIndirectFire = true;
      }
      for (S32 turn = 0; played && turn < options.turns; turn++)
      {
         played = match.playTurn();
         if (!played)
            break;
         DedavudeZozoroz& manager = *match.manager();
         const F32 at = manager.playbackTime;
         if (shown)
         {
            giveUnitsTimelines(manager, -1);
            EXPECT_TRUE(prepareOutcomeTimelines(manager)) << turn;
            showOutcome(manager);
         }
         manager.setPlaybackTime(0.0f);
         while (manager.playbackTime < at)
         {
            manager.stepTicks(1, false);
            // A rocket flies among the state's objects; a thrown grenade is listed by its thrower.
            for (ObjectBase* object : manager.getTurnState()->objects)
               if (object && object->objectType == OT_Rocket)
                  flying[OT_Rocket] = 1;
            for (GamePlayer* unit : manager.getTurnState()->units)
               if (unit && !unit->thrownGrenadeIds.empty())
                  flying[OT_Grenade] = 1;
            char line[48];
            std::snprintf(line, sizeof line, "%d %016llx\n", S32(manager.playbackTime),
                          static_cast<unsigned long long>(manager.matchHash()));
            record += line;
         }
      }
      EXPECT_TRUE(played) << match.error();
      *grenades = flying[OT_Grenade];
      *rockets = flying[OT_Rocket];
      return record + match.log();
   };
   S32 grenades = 0, rockets = 0;
   const std::string headless = play(false, &grenades, &rockets);
   EXPECT_EQ(grenades, 1) << "a grenade flew";
   EXPECT_EQ(rockets, 1) << "a rocket flew";
   const size_t lastEnd = headless.rfind("  end ");
   ASSERT_NE(lastEnd, std::string::npos);
   EXPECT_EQ(headless.find("dead team1 0 team2 0", lastEnd), std::string::npos) << "nobody died";
   S32 shownGrenades = 0, shownRockets = 0;
   EXPECT_EQ(play(true, &shownGrenades, &shownRockets), headless);
   EXPECT_EQ(shownGrenades, grenades);
   EXPECT_EQ(shownRockets, rockets);
}
