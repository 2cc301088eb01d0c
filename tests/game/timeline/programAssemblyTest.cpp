/*
 * Lays out animation states between anchors and checks the times, speeds, variants and keyframes
 * that come out. A test typically writes lines with variant(), turns them into records with
 * prepare(), and appends anchors and states to a list. It then passes the list to
 * requestAnimPersist, for one stretch between two anchor indices, or to assembleAnimationProgram,
 * for the whole list. The first leaves its results in the states, the second in the timeline's
 * programs and ball keys. Flags on a record are set after prepare(), which creates the record.
 * Script functions that the layout asks for advice are defined in the set-up and steered through
 * $tl variables.
 */
#include "game/timeline/programAssembly.h"

#include "console/console.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/animSelection.h"
#include "game/timeline/interstateBuild.h"
#include "game/timeline/interstateHandlers.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineEventFixture.h"
#include "game/timeline/unitShapeFixture.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using TimelineTest::addSequence;
using TimelineTest::animName;

/// A sequence whose loco node moves 'step' engine units along x per key.
void addMover(TSShape& shape, const char* name, F32 seconds, S32 keys, F32 step)
{
   // Key k stands at k times the step, so the last of 11 keys with step 1 is 10 engine units out.
   // At 10 game units to the engine unit, that is the 100 game units of run_slow.
   std::vector<Point3F> loco;
   for (S32 k = 0; k < keys; k++)
      loco.push_back(Point3F(step * F32(k), 0.0f, 0.0f));
   // Node 1 is the locomotion node. A sequence that is to move the root instead names node 0, as
   // "plant" does further down.
   addSequence(shape, name, seconds, keys, {1}, {loco});
}

/// Kind-3 variant lines: duration part 0, no ball time, no transition, no groups.
std::string line(const char* animations, const char* ballTime = "-1", S32 kind = 3)
{
   // For example, line("step100", "-1", 5) gives "0 5 0 -1 0 0 0 step100". The second field is the
   // program kind, which decides the pass that handles the state, and the fourth is the ball time.
   return "0 " + std::to_string(kind) + " 0 " + ballTime + " 0 0 0 " + animations;
}

// Counts the calls of countingPass by program kind. It is shared by the whole program because the
// pass is a plain function with no object to keep it in, so each set-up clears it.
S32 sCalls[kMaxAnimProgramKind + 1] = {};
void countingPass(Timeline&, InterstateList& states, S32 index, const AnimVariantRecord& record,
                  const AnimPassArgs&)
{
   sCalls[record.programKind]++;
   // The event still needs a time, since the assembled program is checked for it. No move keys are
   // laid here.
   states[U32(index)].animEvent.time = states[U32(index)].startTime;
}

// Gives each test an empty variant table, a shape with sequences of known length and speed, and a
// timeline for unit 4 that the manager does not know. That timeline cannot be reached by index
// from a script; a test that needs this adds its own to the manager.
class AnimProgramTest : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      shape = TimelineTest::makeUnitShape();
      addMover(*shape, "still300", 0.3f, 4, 0.0f);
      addMover(*shape, "step100", 0.1f, 2, 0.0f);
      addMover(*shape, "step200", 0.2f, 2, 0.0f);
      addMover(*shape, "step5000", 5.0f, 2, 0.0f);
      // 100 and 200 game units a second: 0.1 and 0.2 a ms.
      addMover(*shape, "run_slow", 1.0f, 11, 1.0f);
      addMover(*shape, "run_fast", 1.0f, 11, 2.0f);
      data = std::make_unique<PlayerAnimData>();
      timeline.unitId = 4;
      timeline.shape = shape.get();
      timeline.animData = data.get();
      // Starts without records from an earlier test, and with state ids at 100 so that the ids a
      // build hands out can be predicted.
      resetAnimTables();
      resetInterstateIds(100);
      for (S32& calls : sCalls)
         calls = 0;
      // okToUseAnim accepts every name but the one in $tlRefuse. An empty $tlPreset means no
      // preset. Defining the functions in each set-up also replaces the versions that a test may
      // have put in their place.
      Con::evaluateScript("$tlRefuse = \"\"; $tlPreset = \"\"; $tlPost = \"\";"
                          "function okToUseAnim(%n) { return %n !$= $tlRefuse; }"
                          "function isTherePreSetAnimFor(%n) { return $tlPreset; }"
                          "function doPostProcessAnims(%id) { $tlPost = %id; }");
   }
   void TearDown() override
   {
      resetAnimTables();
      // Puts back the passes that a test replaced through setAnimProgramPass, so that later tests
      // do not run with countingPass.
      restoreAnimPasses();
      GameTest::ManagerFixture::TearDown();
   }

   void variant(S32 type, S32 index, const std::string& text)
   {
      // Interned because the string handed in is often a temporary, gone by the time prepare()
      // reads the line. The line has no effect until then.
      data->animList[type][index] = gInternTable->intern(text.c_str());
   }
   void prepare() { timeline.prepareAnimationNodes(); }

   static void anchor(InterstateList& states, F32 time, const Point2F& position)
   {
      states.append(Interstate::anchor(position, time));
   }
   // The one angle serves as both start and end angle, so the state itself does not turn.
   static Interstate& state(InterstateList& states, S32 kind, F32 angle = 0.0f)
   {
      return states.append(Interstate::ofKind(kind, angle, angle));
   }

   /// A state of the kind between an anchor at the origin at time 0 and one at 'end' at 'time'.
   static Interstate& oneStateStretch(InterstateList& states, S32 kind, F32 time, const Point2F& end)
   {
      anchor(states, 0.0f, {0, 0});
      state(states, kind);
      anchor(states, time, end);
      // Looked up after the last append, so the reference stays good even if appending moves the
      // elements.
      return states[1];
   }

   /// An Into_Run of 300 ms that does not move and a run, from the origin to (x, 0) at time t.
   bool layOutRun(InterstateList& states, F32 t, F32 x)
   {
      variant(ISS_Into_Run, 0, line("still300"));
      variant(ISS_Run, 0, line("run_slow run_fast"));
      prepare();
      anchor(states, 0.0f, {0, 0});
      state(states, ISS_Into_Run);
      state(states, ISS_Run);
      anchor(states, t, {x, 0});
      // Indices 0 and 3 are the two anchors; the states between them, 1 and 2, are the ones laid
      // out.
      return requestAnimPersist(timeline, states, 0, 3, false, random);
   }

   // Declared before the timeline that points at them, so they are destroyed after it.
   std::unique_ptr<TSShape> shape;
   std::unique_ptr<PlayerAnimData> data;
   Timeline timeline;
   // A fixed seed, so each test sees the same draws on every run.
   MRandomLCG random{7};
};

// Equal times are allowed; only a step back in time fails. Ball keys are checked for order alone.
bool sortedAndFinite(const Timeline& timeline)
{
   for (U32 i = 0; i < timeline.moveProgram.size(); i++)
   {
      const MoveKeyframe& key = timeline.moveProgram[i];
      // Tested before the order, because a comparison with NaN is false and a key without a real
      // time would pass as sorted.
      if (!std::isfinite(key.time) || !std::isfinite(key.x) || !std::isfinite(key.y))
         return false;
      if (i > 0 && key.time < timeline.moveProgram[i - 1].time)
         return false;
   }
   for (U32 i = 0; i < timeline.rotProgram.size(); i++)
   {
      const RotKeyframe& key = timeline.rotProgram[i];
      if (!std::isfinite(key.time) || !std::isfinite(key.heading))
         return false;
      if (i > 0 && key.time < timeline.rotProgram[i - 1].time)
         return false;
   }
   for (U32 i = 0; i < timeline.animProgram.size(); i++)
   {
      const AnimProgramEvent& event = timeline.animProgram[i];
      if (!std::isfinite(event.time) || !std::isfinite(event.speed) || !std::isfinite(event.transitionTime))
         return false;
      if (i > 0 && event.time < timeline.animProgram[i - 1].time)
         return false;
   }
   for (U32 i = 1; i < timeline.ballKeys.size(); i++)
      if (timeline.ballKeys[i].time < timeline.ballKeys[i - 1].time)
         return false;
   return true;
}
} // namespace

TEST_F(AnimProgramTest, StretchesOfOneStateFillTheirAnchors)
{
   variant(ISS_Idle, 0, line("still300"));
   prepare();
   struct Case
   {
      const char* what;
      F32 endTime;
      Point2F endPos;
      bool disabled;
      Point2F direction;
   };
   // The third case gives the direction its meaning: from (0, 0) to (0, -30) it is the unit vector
   // (0, -1). With both anchors at one place there is no direction to take, and x stands in for
   // it.
   const Case cases[] = {
       {"anchors at one place and time: 0.01 ms, along x", 0.0f, {0, 0}, true, {1, 0}},
       {"a gap of 1 ms is too short to show", 1.0f, {0, 0}, true, {1, 0}},
       {"a longer gap is played", 500.0f, {0, -30}, false, {0, -1}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      InterstateList states;
      anchor(states, 0.0f, {0, 0});
      state(states, ISS_Idle);
      anchor(states, c.endTime, c.endPos);
      EXPECT_TRUE(requestAnimPersist(timeline, states, 0, 2, false, random));
      // The checks below are the same for a disabled state: it still gets its times, two move keys
      // and a variant. Its speed stays 1, although the 300 ms animation is given 0, 1 or 500 ms.
      const Interstate& idle = states[1];
      EXPECT_EQ(idle.disabled != 0, c.disabled);
      EXPECT_FLOAT_EQ(idle.spanDirection.x, c.direction.x);
      EXPECT_FLOAT_EQ(idle.spanDirection.y, c.direction.y);
      EXPECT_EQ(idle.startTime, 0.0f);
      EXPECT_EQ(idle.endTime, c.endTime);
      EXPECT_EQ(idle.speed, 1.0f);
      ASSERT_EQ(idle.moveKeys.size(), 2u);
      EXPECT_EQ(idle.moveKeys[1].y, c.endPos.y);
      EXPECT_EQ(idle.animEvent.variant, animDatabaseOf(data.get())->variant(ISS_Idle, 0));
   }
}

TEST(AnimVariantProgram, AStateAfterARightFootStartOpensHalfWay)
{
   // Two-way mixes over animations the timeline's (absent) shape does not have: only the records
   // matter here.
   AnimEntry rightFoot, leftFoot, step;
   // The entries and records are put together by hand, so no table is parsed and no tables need
   // resetting afterwards.
   rightFoot.name = TimelineTest::animName("walk_rfoot");
   rightFoot.rightFoot = 1;
   leftFoot.name = TimelineTest::animName("walk_lfoot");
   step.name = TimelineTest::animName("step");
   AnimVariantRecord right, left, phased;
   right.programKind = left.programKind = phased.programKind = 3;
   right.entries.push_back(rightFoot);
   left.entries.push_back(leftFoot);
   phased.entries.push_back(step);
   // Marks the record that asks for the phase. The half offset needs both this flag and an earlier
   // entry marked as right-footed.
   phased.rightFootPhase = 1;

   struct Case
   {
      const char* what;
      const AnimVariantRecord* earlier;
      F32 percentOffset;
   };
   const Case cases[] = {
       {"after a right-footed entry", &right, 0.5f},
       {"after a left-footed entry", &left, 0.0f},
       {"after an event without a variant record", nullptr, 0.0f},
   };
   for (const Case& c : cases)
   {
      Timeline timeline;
      InterstateList states;
      Interstate& first = states.append(Interstate::ofKind(ISS_Step, 0.0f, 0.0f));
      // The anchor between the two states shows that the look back for the earlier animation
      // passes over anchors.
      states.append(Interstate::anchor(Point2F(0, 0), 100.0f));
      states.append(Interstate::ofKind(ISS_Step, 0.0f, 0.0f));
      AnimPassArgs args;
      if (c.earlier)
         applyVariantProgram(timeline, states, 0, *c.earlier, args);
      else
         first.animEvent.single.name = rightFoot.name;
      applyVariantProgram(timeline, states, 2, phased, args);
      EXPECT_EQ(states[2].animEvent.percentOffset, c.percentOffset) << c.what;
   }
}

TEST_F(AnimProgramTest, AFastRunTakesTimeFromTheOtherStates)
{
   // Into_Run lasts 300 ms without moving; the run must cover 50 units in the 100 ms left, 0.5 a ms.
   InterstateList states;
   ASSERT_TRUE(layOutRun(states, 400.0f, 50.0f));
   const Interstate& into = states[1];
   const Interstate& run = states[2];
   // need = 50 / 0.18 - 100 = 177.8; Into_Run gives up min(need, 300 x 0.5) = 150 ms.
   EXPECT_FLOAT_EQ(into.startTime, 0.0f);
   EXPECT_FLOAT_EQ(into.endTime, 150.0f);
   EXPECT_FLOAT_EQ(into.speed, 2.0f);
   EXPECT_FLOAT_EQ(into.animEvent.speed, 2.0f);
   EXPECT_FLOAT_EQ(run.startTime, 150.0f);
   EXPECT_FLOAT_EQ(run.endTime, 400.0f);
   // The run now has 250 ms for its 50 units, which is 0.2 a ms. That is exactly the speed of
   // run_fast, so the mix reaches its upper end and the run needs no speeding up.
   EXPECT_EQ(run.speedMix, 1.0f);
   EXPECT_FALSE(run.disabled);
   EXPECT_EQ(run.speed, 1.0f);
   EXPECT_EQ(run.animEvent.looping, 1) << "the run loops";
}

TEST_F(AnimProgramTest, ACrawlingRunGivesItsTimeToTheOtherStates)
{
   // 5 units in the 700 ms after Into_Run: slower than 10 units in 8 x 700 ms. Into_Run takes
   // min(half its 300 ms, 700 - 8 x 5) = 150 ms more and plays slower to fill them.
   InterstateList states;
   ASSERT_TRUE(layOutRun(states, 1000.0f, 5.0f));
   EXPECT_FLOAT_EQ(states[1].endTime, 450.0f);
   EXPECT_FLOAT_EQ(states[1].speed, 300.0f / 450.0f);
   EXPECT_FLOAT_EQ(states[1].animEvent.speed, 300.0f / 450.0f);
   EXPECT_FLOAT_EQ(states[2].startTime, 450.0f);
   // 5 units in the remaining 550 ms are about 0.009 a ms, far below the 0.1 of run_slow, so the
   // mix stops at its lower end.
   EXPECT_EQ(states[2].speedMix, 0.0f) << "the slowest run";

   // A run that does not move at all is not shown, and still gives its time away.
   InterstateList still;
   ASSERT_TRUE(layOutRun(still, 1000.0f, 0.0f));
   EXPECT_TRUE(still[2].disabled);
   EXPECT_FLOAT_EQ(still[1].endTime, 450.0f);
   EXPECT_FLOAT_EQ(still[1].speed, 300.0f / 450.0f);
   EXPECT_FLOAT_EQ(still[2].startTime, 450.0f);
}

TEST_F(AnimProgramTest, ARunAtAShowableSpeedFitsItsMix)
{
   // 0.15 a ms lies half-way between the slow and the fast run.
   InterstateList states;
   // Into_Run takes 300 of the 1300 ms without moving, which leaves 1000 ms for 150 units.
   ASSERT_TRUE(layOutRun(states, 1300.0f, 150.0f));
   EXPECT_NEAR(states[2].speedMix, 0.5f, 0.006f);
   // Into_Run carries the mix of the run that follows it, although it has only one animation
   // itself.
   EXPECT_NEAR(states[1].speedMix, 0.5f, 0.006f);
   EXPECT_FLOAT_EQ(states[1].endTime, 300.0f) << "no repair at a showable speed";
   EXPECT_FLOAT_EQ(states[2].startTime, 300.0f);
}

TEST_F(AnimProgramTest, SpareTimeDrawsLongerVariantsWithinTheBudget)
{
   variant(ISS_Step, 0, line("step100"));
   variant(ISS_Step, 1, line("step200"));
   variant(ISS_Step, 2, line("step5000"));
   variant(ISS_Idle, 0, line("still300"));
   prepare();
   struct Case
   {
      const char* what;
      const char* refuse;
      const char* preset;
      S32 eventVariant;
      S32 chosen;
      const char* line;
   };
   // In 1000 ms the 200 ms step fits and the 5000 ms one does not, so the search ends on variant
   // 1. A preset is not held to that limit. The index 7 prints its error and ends on variant 0,
   // not on the result of the search.
   const Case cases[] = {
       {"the longest that fits", "", "", -1, 1, nullptr},
       {"a refused animation is passed over", "step200", "", -1, 0, "Not allowed to use anim: step200"},
       {"a script preset wins", "", "2", -1, 2, nullptr},
       {"a preset beyond the variants leaves it free", "", "3", -1, 1, nullptr},
       {"a variant the type does not have", "", "", 7, 0, "BAD!  Trying to access bad anim! ISS_Step"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Both variables are written for every case, so none inherits the refusal or preset of the
      // one before.
      Con::evaluateScriptFormatted("$tlRefuse = \"%s\"; $tlPreset = \"%s\";", c.refuse, c.preset);
      InterstateList states;
      anchor(states, 0.0f, {0, 0});
      state(states, ISS_Step).variant = c.eventVariant;
      state(states, ISS_Idle);
      // The 10 units matter: a step that covers less than 5 keeps its first variant, and there
      // would be nothing to search.
      anchor(states, 1000.0f, {10, 0});
      VL2Test::ConsoleCapture console;
      ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 3, false, random));
      EXPECT_EQ(states[1].chosenVariant, c.chosen);
      if (c.line)
      {
         EXPECT_TRUE(console.contains(c.line));
      }
      // Variant 2 is squeezed from 5000 ms into the whole stretch. That leaves the idle state no
      // time, and it is disabled.
      const F32 length = c.chosen == 2 ? 1000.0f : (c.chosen == 1 ? 200.0f : 100.0f);
      EXPECT_FLOAT_EQ(states[1].endTime, length) << "5000 ms are played five times as fast";
      EXPECT_FLOAT_EQ(states[2].startTime, std::min(length, 1000.0f));
      EXPECT_EQ(states[2].disabled, c.chosen == 2 ? 1 : 0);
   }
}

// The search for a longer variant passes over the states it must not change; the control case
// shows that each would otherwise take its second, longer variant.
TEST_F(AnimProgramTest, TheVariantSearchLeavesSomeStatesAlone)
{
   // Every type listed gets a 100 ms and a 200 ms variant. Both fit the 1000 ms stretch, so a
   // state that ends on variant 0 was left alone and did not merely lack the time.
   const S32 types[] = {ISS_Step,   ISS_Stunned_In, ISS_Stunned_Loop,     ISS_Stunned_Out,
                        ISS_Hit_In, ISS_Hit_Out,    ISS_Throw_Standing_In};
   for (S32 type : types)
   {
      variant(type, 0, line("step100"));
      variant(type, 1, line("step200"));
   }
   variant(ISS_Idle, 0, line("still300"));
   prepare();
   // The record is changed in place, since the variant line helper offers no way to give throw
   // distances. It exists only once prepare() has run.
   AnimVariantRecord* throwLonger =
       const_cast<AnimVariantRecord*>(animDatabaseOf(data.get())->variant(ISS_Throw_Standing_In, 1));
   ASSERT_NE(throwLonger, nullptr);
   struct Case
   {
      const char* what;
      S32 type;
      F32 distance;
      bool optional;
      bool retry;
      F32 minThrow;
      F32 maxThrow;
      S32 chosen;
   };
   // The state throws over 20 units. Limits of 10 to 30 admit it, a least distance of 25 or a most
   // of 15 rules it out, and -1 means no limit on that side.
   const Case cases[] = {
       {"a step of 10 units takes the longer variant", ISS_Step, 10, false, false, -1, -1, 1},
       {"a step of less than 5 units keeps its first", ISS_Step, 4, false, false, -1, -1, 0},
       {"a stun coming in", ISS_Stunned_In, 10, false, false, -1, -1, 0},
       {"a stun held", ISS_Stunned_Loop, 10, false, false, -1, -1, 0},
       {"a stun going out", ISS_Stunned_Out, 10, false, false, -1, -1, 0},
       {"a hit coming in", ISS_Hit_In, 10, false, false, -1, -1, 0},
       {"a hit going out", ISS_Hit_Out, 10, false, false, -1, -1, 0},
       {"an optional state", ISS_Step, 10, true, false, -1, -1, 0},
       {"the state before B on a retry", ISS_Step, 10, false, true, -1, -1, 0},
       {"a throw within the variant's distances", ISS_Throw_Standing_In, 10, false, false, 10, 30, 1},
       {"a throw shorter than the variant's least", ISS_Throw_Standing_In, 10, false, false, 25, -1, 0},
       {"a throw longer than the variant's most", ISS_Throw_Standing_In, 10, false, false, -1, 15, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The record is shared by all the cases, so both limits are written anew each time.
      throwLonger->minThrowDistance = c.minThrow;
      throwLonger->maxThrowDistance = c.maxThrow;
      InterstateList states;
      Interstate& varied = oneStateStretch(states, c.type, 1000.0f, {c.distance, 0});
      varied.optional = c.optional;
      varied.throwDistance = 20.0f;
      // The fifth argument marks a retry. With a single state in the stretch, that state is also
      // the one just before B, which a retry holds to its variant.
      ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 2, c.retry, random));
      EXPECT_EQ(states[1].chosenVariant, c.chosen);
   }

   // A variant kept for scripts that name it is never drawn.
   const_cast<AnimVariantRecord*>(animDatabaseOf(data.get())->variant(ISS_Step, 1))
       ->neverSelectUnlessPreOrdained = 1;
   InterstateList states;
   oneStateStretch(states, ISS_Step, 1000.0f, {10, 0});
   ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 2, false, random));
   EXPECT_EQ(states[1].chosenVariant, 0);
}

// A standing throw or catch without a variant asks the script which one to play, naming the state,
// the active team, the unit and the whole milliseconds of the state's defined time.
TEST_F(AnimProgramTest, StandingThrowsAndCatchesAskTheScript)
{
   // At 5000 ms, variant 2 is too long for the search to pick in a 1000 ms stretch. A state that
   // ends on it can only have got it from the script.
   for (S32 type : {ISS_Throw_Standing_In, ISS_Catch_Standing_In, ISS_Step})
   {
      variant(type, 0, line("step100"));
      variant(type, 1, line("step200"));
      variant(type, 2, line("step5000"));
   }
   prepare();
   // Records the question in $tlAsked and answers with $tlThrow, so a case can check both what was
   // asked and what came of the answer.
   Con::evaluateScript("function requestAnimPersist(%name, %team, %unit, %time)"
                       "{ $tlAsked = %name SPC %team SPC %unit SPC %time; return $tlThrow; }");
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const std::string team = std::to_string(manager ? manager->activeTeam : 0);
   struct Case
   {
      S32 type;
      const char* answer;
      const char* asked;
      bool fromScript;
      S32 chosen;
   };
   // The answers "3", one past the last variant, and "" both leave the choice to the search, which
   // takes variant 1. The step is not asked about, so its question stays empty even though an
   // answer is ready.
   const Case cases[] = {
       {ISS_Throw_Standing_In, "2", "ISS_Throw_Standing_In", true, 2},
       {ISS_Catch_Standing_In, "2", "ISS_Catch_Standing_In", true, 2},
       {ISS_Throw_Standing_In, "3", "ISS_Throw_Standing_In", false, 1},
       {ISS_Throw_Standing_In, "", "ISS_Throw_Standing_In", false, 1},
       {ISS_Step, "2", "", false, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.asked) + " answered " + c.answer);
      Con::evaluateScriptFormatted("$tlThrow = \"%s\"; $tlAsked = \"\";", c.answer);
      InterstateList states;
      // 250.75 ms must reach the script as 250: the fraction is cut off, where rounding would give
      // 251.
      oneStateStretch(states, c.type, 1000.0f, {10, 0}).definedTime = 250.75f;
      ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 2, false, random));
      // The 4 is the unit id that the set-up gave the timeline.
      const std::string expected = *c.asked ? std::string(c.asked) + " " + team + " 4 250" : "";
      EXPECT_EQ(std::string(Con::readVariable("$tlAsked")), expected);
      EXPECT_EQ(states[1].variantFromScript != 0, c.fromScript);
      EXPECT_EQ(states[1].chosenVariant, c.chosen);
   }
   // With the answer emptied, the function above no longer picks a variant for a throw or catch
   // that asks it later.
   Con::evaluateScript("$tlThrow = \"\";");
}

// Optional states take what time is left after the others, at least 1 ms, and play at their own
// speed; a variant that never speeds up keeps speed 1 in a stretch too short for it.
TEST_F(AnimProgramTest, OptionalStatesTakeTheTimeLeft)
{
   variant(ISS_Step, 0, line("step100"));
   prepare();
   AnimVariantRecord* step = const_cast<AnimVariantRecord*>(animDatabaseOf(data.get())->variant(ISS_Step, 0));
   ASSERT_NE(step, nullptr);
   struct Case
   {
      const char* what;
      F32 time;
      bool neverSpeedUp;
      F32 firstEnd;
      F32 firstSpeed;
      F32 optionalLength;
   };
   // With 50 ms, the first step's 100 ms and the optional state's 1 ms share the time in
   // proportion, 50 / 101 each: about 49.5 ms and 0.5 ms, at speed 101 / 50. A variant that never
   // speeds up gets the same 49.5 ms but plays at speed 1, so only about half of it is seen.
   const Case cases[] = {
       {"time to spare: the optional state plays whole", 1000.0f, false, 100.0f, 1.0f, 100.0f},
       {"a little time left: the optional state takes it", 150.0f, false, 100.0f, 1.0f, 50.0f},
       {"no time left: 1 ms, the rest sped up", 50.0f, false, 50.0f * 100.0f / 101.0f, 101.0f / 50.0f,
        50.0f / 101.0f},
       {"no time left, a variant that never speeds up", 50.0f, true, 50.0f * 100.0f / 101.0f, 1.0f,
        50.0f / 101.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Written in every case, because the record keeps the flag from one case to the next.
      step->neverSpeedUp = c.neverSpeedUp;
      InterstateList states;
      anchor(states, 0.0f, {0, 0});
      state(states, ISS_Step);
      state(states, ISS_Step).optional = 1;
      anchor(states, c.time, {0, 0});
      ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 3, false, random));
      EXPECT_FLOAT_EQ(states[1].endTime, c.firstEnd);
      EXPECT_FLOAT_EQ(states[1].speed, c.firstSpeed);
      EXPECT_FLOAT_EQ(states[2].startTime, c.firstEnd);
      EXPECT_NEAR(states[2].endTime - states[2].startTime, c.optionalLength, 1e-3f);
      EXPECT_EQ(states[2].speed, 1.0f);
      EXPECT_EQ(states[2].animEvent.speed, 1.0f);
   }
}

// When the state after B continues a skid (program kind 5), the state before B hands it its
// animation: the same event, opened where this stretch left it, at speed 1.
TEST_F(AnimProgramTest, AContinuedSkidCarriesOnTheAnimationBeforeIt)
{
   // With the counting pass standing in for kind 5, the values checked on the skid come from the
   // stretch before it and not from a pass of its own.
   ASSERT_TRUE(setAnimProgramPass(5, countingPass));
   variant(ISS_Step, 0, line("step200"));
   variant(ISS_Skid_Turn_Out, 0, line("step100", "-1", 5));
   variant(ISS_Idle, 0, line("still300"));
   prepare();
   const AnimDatabase& database = *animDatabaseOf(data.get());
   // The idle state is the control: it is not of kind 5, so neither side may be marked as
   // continuing.
   for (S32 next : {ISS_Skid_Turn_Out, ISS_Idle})
   {
      SCOPED_TRACE(getInterstateName(next));
      InterstateList states;
      anchor(states, 0.0f, {0, 0});
      state(states, ISS_Step);
      state(states, ISS_Step);
      anchor(states, 1000.0f, {0, 0});
      state(states, next);
      anchor(states, 1500.0f, {0, 0});
      // Only the first stretch, from index 0 to 3, is laid out. The state at index 4 lies beyond B
      // and is nevertheless filled in by it.
      ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 3, false, random));
      const Interstate& before = states[2];
      const Interstate& after = states[4];
      const bool carried = next == ISS_Skid_Turn_Out;
      EXPECT_EQ(before.continueIntoNext != 0, carried);
      EXPECT_EQ(after.continuePrevious != 0, carried);
      if (!carried)
         continue;
      // The point reached in the animation is where it was opened plus the time played multiplied
      // by the speed.
      const F32 offset =
          before.animEvent.offset + (before.endTime - before.startTime) * before.animEvent.speed;
      EXPECT_FLOAT_EQ(offset, 200.0f) << "the second step plays 200 ms at speed 1";
      EXPECT_FLOAT_EQ(after.animEvent.offset, offset);
      EXPECT_FLOAT_EQ(after.animOffset, offset);
      EXPECT_EQ(after.animEvent.speed, 1.0f);
      // The skid plays the step's record, not the one from its own variant line; chosen variant
      // and mix go with it.
      EXPECT_EQ(after.animEvent.variant, before.animEvent.variant);
      EXPECT_EQ(after.chosenVariant, before.chosenVariant);
      EXPECT_EQ(after.speedMix, before.speedMix);
      // The duration too is looked up under the step's type and variant, here for the rest part of
      // the animation.
      EXPECT_FLOAT_EQ(after.duration, variantDuration(database, ISS_Step, before.chosenVariant,
                                                      before.speedMix, AnimPartRest));
   }
}

// States that need room and have more locomotion than the stretch's distance meet in the middle:
// the first state's last move key and the last state's first one move to the midpoint of A and B.
TEST_F(AnimProgramTest, StatesWithoutRoomMeetInTheMiddle)
{
   variant(ISS_Step, 0, line("run_slow"));
   prepare();
   for (bool needsRoom : {true, false})
   {
      SCOPED_TRACE(needsRoom ? "needs room" : "does not need room");
      InterstateList states;
      anchor(states, 0.0f, {0, 0});
      // Setting the flag on the first of the two states is enough for both of them to be moved.
      state(states, ISS_Step).needsRoom = needsRoom;
      state(states, ISS_Step);
      anchor(states, 5000.0f, {20, 0});
      ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 3, false, random));
      // Each run_slow covers 100 game units, 200 together, where the anchors are only 20 apart.
      // Without this excess the test would say nothing.
      ASSERT_GT(states[1].locoDistance + states[2].locoDistance, 20.0f) << "more locomotion than room";
      ASSERT_FALSE(states[1].moveKeys.empty());
      ASSERT_FALSE(states[2].moveKeys.empty());
      const MoveKeyframe& firstEnd = states[1].moveKeys.last();
      const MoveKeyframe& lastStart = states[2].moveKeys.first();
      // Compared with the flag itself, so the case without it also proves that the keys do not end
      // up at the midpoint (10, 0) by chance.
      EXPECT_EQ(firstEnd.x == 10.0f && firstEnd.y == 0.0f, needsRoom);
      EXPECT_EQ(lastStart.x == 10.0f && lastStart.y == 0.0f, needsRoom);
   }
}

TEST_F(AnimProgramTest, AnEndingAnimationIsTakenWithoutTheTimeTest)
{
   variant(ISS_Step, 0, line("step100"));
   variant(ISS_Step, 1, line("step5000"));
   variant(ISS_Into_Run, 0, line("still300"));
   variant(ISS_Into_Run, 1, line("step5000"));
   variant(ISS_Run, 0, line("run_slow run_fast"));
   prepare();
   // variant() fills only the animation list, so the number of lines for each type is entered here
   // by hand.
   data->parsedCounts[ISS_Step] = 2;
   data->parsedCounts[ISS_Into_Run] = 2;
   const_cast<AnimVariantRecord*>(animDatabaseOf(data.get())->variant(ISS_Step, 1))->playEndingAnim = 1;
   const_cast<AnimVariantRecord*>(animDatabaseOf(data.get())->variant(ISS_Into_Run, 1))->playEndingAnim = 1;
   InterstateList states;
   oneStateStretch(states, ISS_Step, 1000.0f, {10, 0});
   ASSERT_TRUE(requestAnimPersist(timeline, states, 0, 2, false, random));
   EXPECT_EQ(states[1].chosenVariant, 1);
   // 5000 ms in a stretch of 1000: the ending animation is sped up to fit, where an ordinary
   // variant of this length would be passed over.
   EXPECT_FLOAT_EQ(states[1].speed, 5.0f);

   // The run test still applies: an ending animation that leaves the run no time at all for the 50
   // units it must still cover is refused (the rest over a negative time left is not a speed).
   InterstateList running;
   anchor(running, 0.0f, {0, 0});
   state(running, ISS_Into_Run);
   state(running, ISS_Run);
   anchor(running, 1000.0f, {50, 0});
   // With the 5000 ms variant, 1000 - 5000 = -4000 ms would remain for the run. 50 / -4000 is
   // negative, so it would pass a test that only asks whether the speed is too high.
   ASSERT_TRUE(requestAnimPersist(timeline, running, 0, 3, false, random));
   EXPECT_EQ(running[1].chosenVariant, 0);
}

TEST_F(AnimProgramTest, AStretchThatKeepsFailingIsAcceptedAfterTwoRetries)
{
   // The step's variant is fixed, so re-laying its stretch cannot free the time its continuation
   // needs in the next stretch: 100 ms of the step carried into a 50 ms stretch.
   ASSERT_TRUE(setAnimProgramPass(0, countingPass));
   ASSERT_TRUE(setAnimProgramPass(5, countingPass));
   variant(ISS_Step, 0, line("step100", "-1", 0));
   variant(ISS_Step, 1, line("step200", "-1", 0));
   variant(ISS_Skid_Turn_Out, 0, line("step100", "-1", 5));
   prepare();
   InterstateBuild build;
   anchor(build.states, 0.0f, {0, 0});
   // Naming the variant here is what keeps a retry from choosing a shorter one.
   state(build.states, ISS_Step).variant = 1;
   anchor(build.states, 1000.0f, {0, 0});
   state(build.states, ISS_Skid_Turn_Out);
   anchor(build.states, 1050.0f, {0, 0});
   // The third argument is the ball's timeline; null stands for a build without one.
   assembleAnimationProgram(timeline, build, nullptr, random);
   // The pass for kind 5 runs only when its stretch is accepted, so the retries show in the count
   // for kind 0 alone.
   EXPECT_EQ(sCalls[0], 3) << "the first stretch is laid out once and re-laid twice";
   EXPECT_EQ(sCalls[5], 1) << "the failing stretch is laid out once, at the end";
   // Accepting the failing stretch keeps both events in the program; the skid is not dropped.
   ASSERT_EQ(timeline.animProgram.size(), 2u);
   EXPECT_EQ(timeline.animProgram[1].time, 1000.0f);
}

TEST_F(AnimProgramTest, AssemblyNumbersStatesAndAppliesBespokeTransitions)
{
   variant(ISS_Skid_Turn_In, 0, line("still300"));
   variant(ISS_Skid_Turn_Out, 0, line("still300"));
   prepare();
   // The same pair is registered twice, with 80 and then 120. The second call also returns true,
   // but the first value is the one applied.
   ASSERT_TRUE(registerBespokeTransition(ISS_Skid_Turn_In, ISS_Skid_Turn_Out, 80.0f));
   ASSERT_TRUE(registerBespokeTransition(ISS_Skid_Turn_In, ISS_Skid_Turn_Out, 120.0f));
   InterstateBuild build;
   anchor(build.states, 0.0f, {0, 0});
   state(build.states, ISS_Skid_Turn_In, 0.0f);
   anchor(build.states, 300.0f, {0, 0});
   state(build.states, ISS_Skid_Turn_Out, 90.0f);
   anchor(build.states, 600.0f, {0, 0});
   state(build.states, ISS_Skid_Turn_In, 0.0f); // after the last anchor: never timed, left out
   MoveKeyframe extra;
   extra.time = 450.0f;
   extra.x = 7.0f;
   // Such a key belongs to no state and is merged into the program by time, so it must show up
   // exactly when sampled at 450 ms.
   build.extraMoveKeys.push_back(extra);
   assembleAnimationProgram(timeline, build, nullptr, random);

   ASSERT_EQ(timeline.animProgram.size(), 2u);
   // Ids count only the states that were laid out, so the anchor between the two takes none: 100
   // and 101. The counter itself moves on by all six list elements, from 100 to 106, which leaves
   // a gap before the next build.
   EXPECT_EQ(timeline.animProgram[0].interstateId, 100);
   EXPECT_EQ(timeline.animProgram[1].interstateId, 101);
   EXPECT_EQ(timeline.animProgram[0].transitionTime, 0.0f);
   EXPECT_EQ(timeline.animProgram[1].transitionTime, 80.0f) << "the first entry, across an anchor";
   EXPECT_EQ(peekInterstateId(), 106) << "the counter advances by the whole list";
   EXPECT_EQ(std::string(timeline.animProgram[1].firstSource().name), "still300");
   // The build empties the list, so it cannot be assembled a second time; a new build needs a new
   // list.
   EXPECT_TRUE(build.states.empty());
   EXPECT_TRUE(sortedAndFinite(timeline));
   // The second state has angle 90 and starts at 300 ms, so the heading must already be reached at
   // that moment.
   EXPECT_FLOAT_EQ(timeline.sampleRotProgram(300.0f), 90.0f);
   EXPECT_EQ(timeline.sampleMoveProgram(450.0f, false).x, 7.0f) << "the extra keys are merged";
   EXPECT_EQ(Con::readVariable("$tlPost"), std::string("4")) << "post-processing gets the unit id";
}

TEST_F(AnimProgramTest, BallContactsGetKeyframesAtTheirTouches)
{
   // Catch and throw have no ball time and use the fixed 1 ms margins. The pickup names 100 ms,
   // counted in the animation's own time and so divided by the playing speed.
   variant(ISS_Catch_Standing_In, 0, line("still300"));
   variant(ISS_Throw_Standing_In, 0, line("still300"));
   variant(ISS_Ball_Pickup, 0, line("still300", "100"));
   prepare();
   const_cast<AnimVariantRecord*>(animDatabaseOf(data.get())->variant(ISS_Throw_Standing_In, 0))
       ->switchToSecondBB = 1;
   // The ball bone is set directly on the timeline, which makes the expected ball position easy to
   // work out.
   timeline.ballBones[0] = MatrixF();
   timeline.ballBones[0].setPosition(Point3F(1.0f, 2.0f, 3.0f));
   InterstateBuild build;
   anchor(build.states, 0.0f, {10, 20});
   state(build.states, ISS_Catch_Standing_In);
   anchor(build.states, 300.0f, {10, 20});
   state(build.states, ISS_Throw_Standing_In);
   anchor(build.states, 600.0f, {10, 20});
   state(build.states, ISS_Ball_Pickup);
   anchor(build.states, 750.0f, {10, 20}); // 300 ms in 150: speed 2
   assembleAnimationProgram(timeline, build, nullptr, random);

   // One key for the catch, two for the throw and one for the pickup.
   ASSERT_EQ(timeline.ballKeys.size(), 4u);
   const BallKeyframe& caught = timeline.ballKeys[0];
   EXPECT_EQ(caught.time, 1.0f) << "held after: 1 ms after the catch starts";
   EXPECT_EQ(caught.holder, 4);
   EXPECT_EQ(caught.held, 1);
   EXPECT_EQ(caught.standingCatch, 1);
   EXPECT_EQ(std::string(caught.name), "animation findBallPos");
   // The bone's (1, 2, 3) counts double, giving (2, 4, 6). The anchor (10, 20) in game units is
   // (1, -2) in engine units, a tenth of its size with y reversed. The sum is (3, 2, 6).
   EXPECT_FLOAT_EQ(caught.position.x, 2.0f + 1.0f);
   EXPECT_FLOAT_EQ(caught.position.y, 4.0f - 2.0f);
   EXPECT_FLOAT_EQ(caught.position.z, 6.0f);
   const BallKeyframe& thrown = timeline.ballKeys[1];
   EXPECT_EQ(thrown.time, 599.0f) << "a throw without ball time: 1 ms before the state ends";
   // A holder of -1 means that nobody has the ball once it is thrown.
   EXPECT_EQ(thrown.holder, -1);
   EXPECT_EQ(thrown.throwStart, 1);
   EXPECT_EQ(thrown.secondBallBone, 0);
   EXPECT_EQ(timeline.ballKeys[2].time, 599.0f);
   EXPECT_EQ(timeline.ballKeys[2].secondBallBone, 1) << "switchToSecondBB adds a second key";
   EXPECT_EQ(timeline.ballKeys[3].time, 650.0f) << "ball time 100 at speed 2";
   EXPECT_EQ(timeline.ballKeys[3].pickup, 1);
}

TEST_F(AnimProgramTest, AContactKeyReplacesABallKeyOfItsTime)
{
   variant(ISS_Catch_Standing_In, 0, line("still300"));
   prepare();
   // The holder 9 is no unit of this test. It only marks the old key, so that the surviving key
   // can be told from it.
   BallKeyframe earlier;
   earlier.time = 1.0f;
   earlier.holder = 9;
   timeline.insertBallKeyframe(earlier);
   InterstateBuild build;
   anchor(build.states, 0.0f, {10, 20});
   state(build.states, ISS_Catch_Standing_In);
   anchor(build.states, 300.0f, {10, 20});
   assembleAnimationProgram(timeline, build, nullptr, random);

   // The catch's key lands 1 ms in, on the key already there: one key is left, the catch's.
   ASSERT_EQ(timeline.ballKeys.size(), 1u);
   EXPECT_EQ(timeline.ballKeys[0].time, 1.0f);
   EXPECT_EQ(timeline.ballKeys[0].holder, 4);
   EXPECT_EQ(timeline.ballKeys[0].standingCatch, 1);
}

TEST_F(AnimProgramTest, TheBallCarrierPlaysItsCarrierAnimations)
{
   variant(ISS_Idle, 0, line("walk"));
   prepare();
   Timeline ball;
   ball.kind = Timeline::BallKind;
   BallKeyframe held;
   held.time = 0.0f;
   held.held = 1;
   held.holder = 4;
   ball.insertBallKeyframe(held);
   for (const S32 holder : {4, 9})
   {
      // Unit 4 is the timeline being built, and 9 is somebody else. The same idle line must give
      // the carrier version in the first case only.
      ball.ballKeys[0].holder = holder;
      // The timeline is used for both holders, so the first event has to be removed before the
      // program is expected to hold exactly one.
      timeline.animProgram.clear();
      InterstateBuild build;
      anchor(build.states, 0.0f, {0, 0});
      state(build.states, ISS_Idle);
      anchor(build.states, 500.0f, {0, 0});
      assembleAnimationProgram(timeline, build, &ball, random);
      ASSERT_EQ(timeline.animProgram.size(), 1u);
      EXPECT_EQ(std::string(timeline.animProgram[0].firstSource().name), holder == 4 ? "walk_bc" : "walk");
   }
}

TEST_F(AnimProgramTest, ATurnBuildsTheSameProgramsFromTheSameSeed)
{
   // The build chooses the states from the events, so every type from 1 up gets a line in case it
   // is needed. The run needs two animations to mix and is overwritten just below.
   for (S32 type = 1; type < AnimDatabase::kSlots; type++)
      variant(type, 0, line("still300"));
   variant(ISS_Run, 0, line("run_slow run_fast"));
   prepare();
   timeline.appendEvent(TimelineTest::eventOf(TET_Start, 0, {0, 0}));
   timeline.appendEvent(TimelineTest::eventOf(TET_Stop, 1000, {0, 100}));
   timeline.appendEvent(TimelineTest::eventOf(TET_EndTurn, 1500, {0, 100}));
   Vector<Timeline*> all;
   all.push_back(&timeline);
   // A copy of the match generator, taken before the builds to be compared with its state after
   // them.
   const MRandomLCG before = manager->random();
   std::vector<std::string> runs;
   for (S32 run = 0; run < 2; run++)
   {
      // The build draws from the display generator. Starting it from the same seed each time is
      // what makes the two runs comparable.
      manager->displayRandom().reseed(11);
      timeline.animProgram.clear();
      timeline.buildAnimationProgram(all, nullptr);
      EXPECT_FALSE(timeline.building);
      EXPECT_TRUE(sortedAndFinite(timeline));
      const Point2F stop = timeline.sampleMoveProgram(1000.0f, false);
      EXPECT_NEAR(stop.x, 0.0f, 1e-3f) << "the stop's anchor is met at its time";
      EXPECT_NEAR(stop.y, 100.0f, 1e-3f);
      // Times, speeds and positions are joined into one text, so a single comparison covers both
      // programs in full, to the six decimals that to_string writes.
      std::string out;
      for (const AnimProgramEvent& e : timeline.animProgram)
         out += std::to_string(e.time) + ":" + std::to_string(e.speed) + " ";
      for (const MoveKeyframe& k : timeline.moveProgram)
         out += std::to_string(k.time) + "," + std::to_string(k.x) + "," + std::to_string(k.y) + " ";
      runs.push_back(out);
   }
   EXPECT_EQ(runs[0], runs[1]);
   // Both draws are made on copies, so comparing the generators does not itself advance the match
   // generator.
   MRandomLCG after = manager->random();
   MRandomLCG expected = before;
   EXPECT_EQ(after.next31(), expected.next31()) << "the match generator is not drawn from";
}

TEST_F(AnimProgramTest, ScriptsAskedDuringTheBuildCannotChangeTheTimeline)
{
   for (S32 type = 1; type < AnimDatabase::kSlots; type++)
   {
      variant(type, 0, line("step100"));
      variant(type, 1, line("step200"));
   }
   GamePlayer unit;
   unit.id = 4;
   // Added to the manager, unlike the fixture's timeline, because the script functions find a
   // timeline by its index there. The script's index 0 has to mean the one under construction.
   Timeline& built = *manager->addUnitTimeline(unit);
   built.shape = shape.get();
   built.animData = data.get();
   built.prepareAnimationNodes();
   built.appendEvent(TimelineTest::eventOf(TET_Stop, 1000, {0, 0}));
   built.appendEvent(TimelineTest::eventOf(TET_EndTurn, 2000, {0, 0}));
   // Each question about an animation tries to move the first event and then to delete events,
   // while the build is still reading them.
   Con::evaluateScript("$tlAsked = 0;"
                       "function okToUseAnim(%n) { $tlAsked++; pmSetEventTime(0, 0, 999); "
                       "pmClearEventsInclusive(0, 0, -1); return true; }");
   VL2Test::ConsoleCapture console;
   Vector<Timeline*> all;
   all.push_back(&built);
   built.buildAnimationProgram(all, nullptr);
   // Shows that the script really ran during the build. Otherwise the unchanged events below would
   // prove nothing.
   EXPECT_GT(Con::readIntVariable("$tlAsked", 0), 0);
   EXPECT_TRUE(console.contains("the timeline is being built"));
   ASSERT_EQ(built.events.size(), 2u);
   EXPECT_EQ(built.events[0].time, 1000.0f);
   EXPECT_FALSE(built.building);
   // The same call as inside the script function, now accepted, so the refusal came from the build
   // in progress and not from the arguments.
   Con::evaluateScript("pmSetEventTime(0, 0, 999);");
   EXPECT_EQ(built.events[0].time, 999.0f) << "after the build the timeline takes changes again";
}

TEST_F(AnimProgramTest, ALocoFollowingStepWalksTheRootMotionOfItsShape)
{
   // A step of process type 11 over the unit's own shape: the build lays its keys along the
   // sequence's root increments, stretched to reach the next anchor, then holds there.
   addMover(*shape, "walk400", 0.4f, 5, 1.0f);
   variant(ISS_Step, 0, line("walk400", "-1", 11));
   prepare();
   InterstateBuild build;
   anchor(build.states, 0.0f, {0, 0});
   state(build.states, ISS_Step);
   anchor(build.states, 600.0f, {0, 90});
   assembleAnimationProgram(timeline, build, nullptr, random);

   const Timeline::LocoProfile walk = timeline.locoProfile(gInternTable->intern("walk400"));
   ASSERT_EQ(walk.increments.size(), 5u);
   ASSERT_GT(walk.total, 0.0f);
   // The sequence's own distance is stretched so that the increments add up to the 90 units
   // between the anchors.
   const F32 scale = 90.0f / walk.total;
   // The 400 ms are divided by the five keys, not by the four gaps between them: the keys stand at
   // 0, 80, 160, 240 and 320 ms.
   const F32 step = 400.0f / 5.0f;
   ASSERT_EQ(timeline.moveProgram.size(), 6u);
   F32 along = 0.0f;
   for (U32 i = 0; i < 5; i++)
   {
      // The increment is added before the comparison, so key i already includes its own share, and
      // the fifth key stands at the full 90.
      along += walk.increments[i] * scale;
      const MoveKeyframe& key = timeline.moveProgram[i];
      EXPECT_NEAR(key.time, F32(i) * step, 1e-3) << i;
      // The sequence moves along the shape's x, but the anchors differ in y; x stays 0 because the
      // distance is laid along the line between them.
      EXPECT_NEAR(key.x, 0.0f, 1e-3) << i;
      EXPECT_NEAR(key.y, along, 1e-3) << i;
      EXPECT_EQ(key.interstate, ISS_Step) << i;
   }
   // The sixth key holds the end position until 0.01 ms before the next anchor at 600 ms.
   EXPECT_NEAR(timeline.moveProgram[5].time, 599.99f, 1e-3);
   EXPECT_NEAR(timeline.moveProgram[5].y, 90.0f, 1e-3);
   ASSERT_EQ(timeline.animProgram.size(), 1u);
   EXPECT_EQ(timeline.animProgram[0].isMix, 0);
   EXPECT_EQ(timeline.animProgram[0].single.name, gInternTable->intern("walk400"));
   EXPECT_EQ(timeline.animProgram[0].keepLoco, 0);
}

TEST_F(AnimProgramTest, TheShapeAnswersTheHandlersRootOffsetsStepsAndPhases)
{
   // The root moves 0.2 engine units a key along x and 0.1 along -y: (2, 1) game units a key.
   std::vector<Point3F> root;
   for (S32 k = 0; k < 5; k++)
      root.push_back(Point3F(0.2f * F32(k), -0.1f * F32(k), 0.0f));
   addSequence(*shape, "plant", 0.5f, 5, {0}, {root});
   addMover(*shape, "walk400", 0.4f, 5, 1.0f);
   variant(ISS_Step, 0, line("walk400 plant"));
   prepare();
   const AnimDataSource& source = animDataSourceOf(timeline);
   EXPECT_EQ(&source, &shapeAnimDataSource()) << "a timeline without its own source reads its shape";

   // Frame 3 has the root at (0.6, -0.3) engine units. Ten times that with y reversed gives (6,
   // 3).
   const Point2F plant = source.rootOffsetAtFrame(timeline, gInternTable->intern("plant"), 3);
   EXPECT_NEAR(plant.x, 6.0f, 1e-4);
   EXPECT_NEAR(plant.y, 3.0f, 1e-4);
   // An unknown sequence counts as one that does not move.
   EXPECT_EQ(source.rootOffsetAtFrame(timeline, gInternTable->intern("nothing"), 3), Point2F(0.0f, 0.0f));

   const AnimVariantRecord& record = *animDatabaseOf(data.get())->variant(ISS_Step, 0);
   const AnimLocoSteps steps = source.locoSteps(timeline, gInternTable->intern("walk400"), record, 0);
   const Timeline::LocoProfile profile =
       timeline.locoProfile(gInternTable->intern("walk400"), &record, nullptr, 0);
   ASSERT_EQ(steps.increments.size(), profile.increments.size());
   EXPECT_EQ(steps.total, profile.total);
   EXPECT_EQ(steps.duration, 400.0f);
   VL2Test::ConsoleCapture capture;
   // The shape does have run_slow, but the record lists only walk400 and plant. The lookup goes by
   // the record, and failing gives empty steps with an error.
   EXPECT_TRUE(source.locoSteps(timeline, gInternTable->intern("run_slow"), record, 0).increments.empty());
   EXPECT_TRUE(capture.contains("serious error: cant find anim: run_slow"))
       << "an animation the record lacks";

   // A quarter into the 500 ms cycle, 250 ms at speed 1 later: three quarters; at speed 2, past a
   // whole cycle to a quarter.
   AnimProgramEvent event;
   event.single.name = gInternTable->intern("plant");
   EXPECT_NEAR(source.samplePhase(timeline, event, 0.25f, 250.0f), 0.75f, 1e-5);
   event.speed = 2.0f;
   EXPECT_NEAR(source.samplePhase(timeline, event, 0.25f, 250.0f), 0.25f, 1e-5);
   event.single.name = gInternTable->intern("nothing");
   // Without the sequence there is no cycle length to advance by, so the phase passed in comes
   // back unchanged.
   EXPECT_EQ(source.samplePhase(timeline, event, 0.4f, 250.0f), 0.4f);
}

TEST_F(AnimProgramTest, APlaysUnitsBallKeysOfOneTimeCollapseAsTheOutcomesTrackDoes)
{
   // Two units hold a key at 500 ms each; the first unit's key is in the track first. It stays
   // unless the second's interstate id is greater than its own and its own is not -2.
   struct Case
   {
      S32 firstState;
      S32 secondState;
      S32 survivor;
   };
   // Units 3 and 7 are the possible survivors. The second key wins only in the case 3 against 5;
   // in the case -2 against 4 it has the greater id, but the first key's -2 protects it.
   const Case cases[] = {
       {5, 3, 3}, {3, 5, 7}, {-2, 4, 3}, {4, -2, 3}, {-2, -2, 3},
   };
   for (const Case& c : cases)
   {
      Timeline first;
      first.unitId = 3;
      Timeline second;
      second.unitId = 7;
      for (Timeline* unit : {&first, &second})
      {
         BallKeyframe key;
         key.time = 500.0f;
         key.holder = unit->unitId;
         key.held = 1;
         key.kept = 1;
         key.interstateId = unit == &first ? c.firstState : c.secondState;
         unit->ballKeys.push_back(key);
      }
      Timeline ball;
      // The order of this list decides whose key enters the track first, and with it which side
      // the rule favours.
      Vector<Timeline*> units;
      units.push_back(&first);
      units.push_back(&second);
      buildPlayTimelines(units, ball, manager->displayRandom(), 5);
      // Keys at other times are left aside. Comparing the whole list with a single holder checks
      // both that one key is left and whose it is.
      std::vector<S32> at500;
      for (const BallKeyframe& key : ball.ballKeys)
         if (key.time == 500.0f)
            at500.push_back(key.holder);
      EXPECT_EQ(at500, std::vector<S32>{c.survivor}) << c.firstState << " " << c.secondState;
   }
}
