/*
 * Checks how a timeline's events are expanded into a list of interstates: anchors, which fix a
 * place and time, and the animation states between them, which carry start and end angles. Each
 * table row fills a timeline with events, expand runs generateInterstates on it, and describe
 * turns the result into one string to compare. The facing reached by one event is the start for
 * the next, so event order matters. The last tests call openInterstates directly, to check the
 * anchor and idle that open the list.
 */
#include "game/timeline/interstateBuild.h"

#include "game/gameTestSupport.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineEventFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using TimelineTest::eventOf;

/// The list as "A(x y @t)" for anchors and "Kind(a>b)" for states, without the "ISS_" prefix.
std::string describe(const InterstateList& states)
{
   std::string out;
   // snprintf cuts a longer entry off at this size instead of writing past it.
   char text[96];
   for (U32 i = 0; i < states.size(); i++)
   {
      const Interstate& s = states[i];
      // Only anchors show a place and time, and only states show angles. Variants, flags and fixed
      // animations don't appear in the string, so tests that care about them read the fields.
      if (s.isAnchor())
         std::snprintf(text, sizeof(text), "A(%g %g @%g)", double(s.definedPos.x), double(s.definedPos.y),
                       double(s.definedTime));
      else
         std::snprintf(text, sizeof(text), "%s(%g>%g)", getInterstateName(s.type) + 4, double(s.startAngle),
                       double(s.endAngle));
      out += (out.empty() ? "" : " ") + std::string(text);
   }
   return out;
}

/// Builds one timeline alone (no ball) and describes what it expanded into.
std::string expand(Timeline& timeline, InterstateBuild& build)
{
   // The timeline is alone in the list and there is no ball, so the opening has nobody to face and
   // stays at 0.
   Vector<Timeline*> all;
   all.push_back(&timeline);
   generateInterstates(timeline, all, nullptr, build);
   return describe(build.states);
}

// The opening takes the first event's place but the time 0. This prefix therefore fits only
// timelines whose first event is at the origin.
const char* const kOpening = "A(0 0 @0) Idle(0>0)";
} // namespace

TEST(InterstateGeneration, EventsExpandIntoAnchoredStatesWithARunningFacing)
{
   struct Case
   {
      const char* what;
      std::function<void(Timeline&)> fill;
      const char* expected;
      F32 facing;
   };
   const Case cases[] = {
       {"start and stop turn to face the run",
        [](Timeline& t)
        {
           // Heading 0 points along -y, so the run to (0, 100) has heading 180. Into_Run makes the
           // whole turn and Run keeps the result.
           t.appendEvent(eventOf(TET_Start, 0, {0, 0}));
           t.appendEvent(eventOf(TET_Stop, 1000, {0, 100}));
        },
        "A(0 0 @0) Into_Run(0>180) Run(180>180) Out_Run(180>180) A(0 100 @1000) Into_Idle(180>180) "
        "Idle(180>180)",
        180.0f},
       {"a stop before a pickup has no Into_Idle",
        [](Timeline& t)
        {
           // The pickup that follows leaves out the stop's Into_Idle but keeps its Idle.
           // Ball_Pickup itself comes before the anchor at 800, so that time marks its end.
           TimelineEvent stop = eventOf(TET_Stop, 500, {0, 0});
           stop.toRotation = 90.0f;
           t.appendEvent(stop);
           t.appendEvent(eventOf(TET_BallPickedUp, 800, {0, 0}));
        },
        "Out_Run(0>90) A(0 0 @500) Idle(90>90) Ball_Pickup(90>90) A(0 0 @800) Into_Idle(90>90) Idle(90>90)",
        90.0f},
       {"a step of exactly 1000 is a new step",
        [](Timeline& t)
        {
           TimelineEvent step = eventOf(TET_Step, 100, {0, 0});
           // The distance decides the kind: exactly 1000 already gives NewStep, while the 10 long
           // steps in the next test give Step.
           step.endPosition = Point2F(1000, 0);
           step.endTime = 900.0f;
           step.toRotation = 45.0f;
           t.appendEvent(step);
        },
        "A(0 0 @100) NewStep(0>45) A(1000 0 @900) NewStep_Out(45>45) Idle(45>45)", 45.0f},
       {"a last run step with a second turn anchors 220 after its end",
        [](Timeline& t)
        {
           TimelineEvent step = eventOf(TET_RunStep, 100, {0, 0});
           step.endPosition = Point2F(10, 0);
           step.endTime = 600.0f;
           step.toRotation = 30.0f;
           // The second turn gets a Step of its own from 30 to 60. With no event after it, its
           // anchor is at 600 + 220 = 820.
           step.secondRotation = 60.0f;
           t.appendEvent(step);
        },
        "A(0 0 @100) Run_Step(0>30) A(10 0 @600) Step(30>60) A(10 0 @820) Into_Idle(60>60) Idle(60>60)",
        60.0f},
       {"a first turn and a last start add nothing",
        [](Timeline& t)
        {
           // A turn needs a place to come from and a start needs a place to run to; neither exists
           // here, so only the opening is left.
           t.appendEvent(eventOf(TET_Turn, 0, {0, 0}));
           t.appendEvent(eventOf(TET_Start, 10, {0, 0}));
        },
        "", 0.0f},
       {"a facing override ends the idle and the facing",
        [](Timeline& t)
        {
           TimelineEvent idle = eventOf(TET_IdleIfNecessary, 50, {0, 0});
           t.appendEvent(idle);
           TimelineEvent stop = eventOf(TET_Stop, 500, {0, 0});
           // The override turns the Idle, not the Into_Idle before it. The list closes with an
           // anchor at 5500, not at the EndTurn's own time of 900.
           stop.overrideFacing = 1;
           stop.facingOverride = 270.0f;
           t.appendEvent(stop);
           t.appendEvent(eventOf(TET_EndTurn, 900, {0, 0}));
        },
        "A(0 0 @50) Idle(0>0) Out_Run(0>0) A(0 0 @500) Into_Idle(0>0) Idle(0>270) A(0 0 @5500)", 270.0f},
       {"a score after a standing catch replaces the catch's idle",
        [](Timeline& t)
        {
           t.appendEvent(eventOf(TET_CatchStationary, 100, {0, 0}));
           TimelineEvent score = eventOf(TET_Score, 300, {0, 0});
           // The flag picks the mid zone celebration. The catch's own Idle is gone, and the
           // closing anchor is 20000 after the score's 300.
           score.midZone = 1;
           t.appendEvent(score);
        },
        "Catch_Standing_In(0>0) A(0 0 @100) Catch_Standing_Out(0>0) StandScore_CelebMidZone(0>0) Idle(0>0) "
        "A(0 0 @20300)",
        0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Timeline timeline;
      c.fill(timeline);
      InterstateBuild build;
      const std::string got = expand(timeline, build);
      // A row that adds nothing has an empty string; it must not add a space either, or the
      // comparison would fail.
      EXPECT_EQ(got, std::string(kOpening) + (*c.expected ? " " : "") + c.expected);
      // The facing is checked on its own because it can differ from the last state's end angle, as
      // in the turn on the spot in the next test.
      EXPECT_EQ(build.facing, c.facing);
   }
}

// One row of the expansion each: throws, catches, bat-downs, hits, grapples, tackles, the paired
// attacker and victim events, the steps without an idle and the scores without a catch before.
TEST(InterstateGeneration, EveryEventKindExpandsInItsOrder)
{
   const Point2F east(100, 0);
   const auto at = [](S32 type, F32 time = 100.0f) { return eventOf(type, time, {0, 0}); };
   // The target lies due east of the origin, so a state that turns toward it ends at 90.
   const auto aimed = [&](S32 type)
   {
      TimelineEvent event = at(type);
      event.target = east;
      return event;
   };
   // A step of length 10 from 100 to 400 that ends facing 30, used by events that read a rotation
   // rather than a target.
   const auto turned = [&](S32 type)
   {
      TimelineEvent event = at(type);
      event.toRotation = 30.0f;
      event.endPosition = Point2F(10, 0);
      event.endTime = 400.0f;
      return event;
   };
   // The event's variant 3 reaches the state at 'with' and not the idle at 'without'.
   const auto variantOnlyOn = [](U32 with, U32 without)
   {
      // The indices count the whole list, opening included: 0 is the opening anchor, 1 its idle,
      // and a row's first entry is 2.
      return [with, without](const InterstateBuild& b)
      {
         EXPECT_EQ(b.states[with].variant, 3);
         EXPECT_NE(b.states[without].variant, 3);
      };
   };
   // One extra rotate key at the event's time, and the loop (the fifth state) pinned.
   const auto oneRotKeyAndAPinnedLoop = [](F32 heading)
   {
      return [heading](const InterstateBuild& b)
      {
         ASSERT_EQ(b.extraRotKeys.size(), 1u);
         EXPECT_EQ(b.extraRotKeys[0].time, 100.0f);
         EXPECT_EQ(b.extraRotKeys[0].heading, heading);
         EXPECT_TRUE(b.states[4].pinnedLoop);
      };
   };
   struct Case
   {
      const char* what;
      std::vector<TimelineEvent> events;
      const char* expected;
      F32 facing;
      // Optional; a row without one leaves it empty. It runs only when the string matched, since
      // its fixed indices could lie past the end of a wrong list.
      std::function<void(const InterstateBuild&)> check = nullptr;
   };
   TimelineEvent stopThrow = aimed(TET_ThrowRunThenStop);
   stopThrow.overrideFacing = 1;
   stopThrow.facingOverride = 200.0f;
   // Only the angle is set here, not overrideFacing, and the running catch still turns to it.
   TimelineEvent runningCatch = aimed(TET_CatchOnTheRun);
   runningCatch.facingOverride = 45.0f;
   TimelineEvent recover = at(TET_Recover);
   recover.forcedVariant = 3;
   TimelineEvent hitter = aimed(TET_Hitter);
   hitter.forcedVariant = 3;
   // The override of 200 reaches only the idle. The running facing stays at the rotation of 30, so
   // a following event would start from 30.
   TimelineEvent zeroStep = turned(TET_ZeroLenRotateStep);
   zeroStep.overrideFacing = 1;
   zeroStep.facingOverride = 200.0f;
   // The step ends at 500, but with the next event at 1500 its anchor moves to 680. The second
   // turn then takes the same 220 as a last step's, ending at 900.
   TimelineEvent twoTurnStep = turned(TET_Step);
   twoTurnStep.endTime = 500.0f;
   twoTurnStep.secondRotation = 60.0f;
   TimelineEvent stopEast = eventOf(TET_Stop, 500, east);
   // The path goes from (0, 0) to (0, 100) and on to (100, 100), so the heading changes from 180
   // to 90 at the middle event.
   TimelineEvent run = eventOf(TET_Start, 0, {0, 0});
   TimelineEvent skid = eventOf(TET_Shallow_SkidTurn, 500, {0, 100});
   TimelineEvent skidEnd = eventOf(TET_Stop, 1000, {100, 100});
   // A state before the event's anchor ends at the event's time, and one after it starts there: a
   // throw's In state turns to the target before 100, its Out state follows. The list keeps the
   // order of the events, not of the times: in the steps without an idle, an anchor at 400 is
   // followed by one at 100. A standing score takes the place of the idle before it, while a score
   // on the run keeps that idle and adds its own anchor at 300.
   const Case cases[] = {
       {"a standing throw",
        {aimed(TET_ThrowStationary)},
        "Throw_Standing_In(0>90) A(0 0 @100) Throw_Standing_Out(90>90) Idle(90>90)",
        90.0f,
        [](const InterstateBuild& b) { EXPECT_EQ(b.states[2].throwDistance, 100.0f); }},
       {"a running throw",
        {aimed(TET_ThrowOnTheRun)},
        "Throw_Running_In(0>90) A(0 0 @100) Throw_Running_Out(90>90) Run(90>90)",
        90.0f},
       {"a throw that stops, its override ending the idle",
        {stopThrow},
        "Throw_Stop_In(0>90) A(0 0 @100) Throw_Stop_Out(90>90) Idle(90>200)",
        200.0f},
       {"a running catch turns to its override",
        {runningCatch},
        "Catch_Running_In(0>90) A(0 0 @100) Catch_Running_Out(0>45) Run(45>45)",
        45.0f},
       {"a standing bat-down",
        {aimed(TET_BatDownStationary)},
        "Batdown_Standing_In(0>90) A(0 0 @100) Batdown_Standing_Out(0>0) Idle(0>0)",
        0.0f},
       {"a running bat-down",
        {aimed(TET_BatDownOnTheRun)},
        "Batdown_Running_In(0>90) A(0 0 @100) Batdown_Running_Out(0>0) Batdown_Loop(0>0)",
        0.0f,
        [](const InterstateBuild& b) { EXPECT_TRUE(b.states[5].pinnedLoop); }},
       {"a hit", {aimed(TET_Hit)}, "A(0 0 @100) Stunned_In(0>90) Stunned_Loop(90>90)", 90.0f},
       {"a recovery idles without the variant",
        {recover},
        "Stunned_Out(0>0) A(0 0 @100) Idle(0>0)",
        0.0f,
        variantOnlyOn(2, 4)},
       {"a hitter idles without the variant",
        {hitter},
        "Hit_In(0>90) A(0 0 @100) Hit_Out(90>90) Idle(90>90)",
        90.0f,
        variantOnlyOn(4, 5)},
       {"a grapple's start",
        {aimed(TET_Grapple_Start)},
        "A(0 0 @100) Grapple_In(0>90) Grapple_Loop(0>0)",
        0.0f},
       {"a grapple's end runs to the next movement",
        {at(TET_Grapple_End), stopEast},
        "A(0 0 @100) Grapple_Out(90>90) Run(90>90) Out_Run(90>90) A(100 0 @500) Into_Idle(90>90) Idle(90>90)",
        90.0f,
        [](const InterstateBuild& b) { EXPECT_EQ(b.states[3].rotateKeyDelay, 120.0f); }},
       {"a grapple's end with no movement after it", {at(TET_Grapple_End)}, "", 0.0f},
       {"before a grapple tackle", {turned(TET_PreGrapple)}, "GrappleTackle_Pre(0>30)", 30.0f},
       {"a grapple tackle's start",
        {aimed(TET_GrappleTackle_Start)},
        "A(0 0 @100) GrappleTackle_In(90>90) GrappleTackle_Loop(90>90)",
        90.0f},
       {"a grapple tackle's end",
        {at(TET_GrappleTackle_End)},
        "A(0 0 @100) GrappleTackle_Out(0>0) Idle(0>0)",
        0.0f},
       {"a side step", {turned(TET_SideStep)}, "A(0 0 @100) SideStep(0>30) A(10 0 @400)", 30.0f},
       {"tackled", {at(TET_Tackled)}, "A(0 0 @100) Tackled_In(0>0) Tackled_Loop(0>0)", 0.0f},
       {"before a tackle", {turned(TET_PreTackle)}, "A(0 0 @100) Tackle_Pre(0>30)", 30.0f},
       {"a tackle faces its rotation",
        {turned(TET_Tackle)},
        "A(0 0 @100) Tackle_In(30>30) Tackle_Loop(30>30)",
        30.0f},
       {"a knocker",
        {at(TET_Knocker_Pre), at(TET_Knocker_Start)},
        "Knocker_Pre(0>0) A(0 0 @100) Knocker_In(0>0) Knocker_Loop(0>0)",
        0.0f},
       {"knocked down keeps its facing by a key",
        {at(TET_KnockedDown_Start)},
        "A(0 0 @100) KnockedDown_In(0>0) KnockedDown_Loop(0>0)",
        0.0f,
        oneRotKeyAndAPinnedLoop(0.0f)},
       {"a takedown's attacker",
        {at(TET_TakedownAttacker_Pre), at(TET_TakedownAttacker_Start)},
        "TakedownAttacker_Pre(0>0) A(0 0 @100) TakedownAttacker_In(0>0) TakedownAttacker_Loop(0>0)",
        0.0f},
       {"a takedown's victim turns by a key",
        {turned(TET_TakedownVictim_Start)},
        "A(0 0 @100) TakedownVictim_In(30>30) TakedownVictim_Loop(30>30)",
        30.0f,
        oneRotKeyAndAPinnedLoop(30.0f)},
       {"a catch's attacker",
        {at(TET_CatchAttacker_Pre), at(TET_CatchAttacker_Start)},
        "CatchAttacker_Pre(0>0) A(0 0 @100) CatchAttacker_In(0>0) CatchAttacker_Loop(0>0)",
        0.0f},
       {"a catch's victim catching",
        {aimed(TET_CatchVictim_Catch)},
        "A(0 0 @100) CatchVictim_Catch(0>90)",
        90.0f},
       {"a catch's victim",
        {turned(TET_CatchVictim_Start)},
        "A(0 0 @100) CatchVictim_In(30>30) CatchVictim_Loop(30>30)",
        30.0f},
       {"steps without an idle",
        {turned(TET_StepNoIdle), turned(TET_StepNoIdleWithAnchor), turned(TET_RunStepNoIdle)},
        "A(0 0 @100) Step(0>30) A(0 0 @100) Step(30>30) A(10 0 @400) A(0 0 @100) Run_Step(30>30)",
        30.0f},
       {"a stop before a step keeps the facing", {at(TET_Stop_Before_Step)}, "Out_Run_Into_Step(0>0)", 0.0f},
       {"a turn on the spot ends facing its rotation, not its override",
        {zeroStep},
        "A(10 0 @100) Step(0>30) A(10 0 @400) Into_Idle(30>30) Idle(30>200)",
        30.0f},
       {"short step and run step",
        {turned(TET_Step), turned(TET_RunStep)},
        "A(0 0 @100) Step(0>30) A(10 0 @400) Into_Idle(30>30) Idle(30>30) A(0 0 @100) Run_Step(30>30) "
        "A(10 0 @400) Into_Idle(30>30) Idle(30>30)",
        30.0f},
       {"a step with a second turn waits toward the next event",
        {twoTurnStep, at(TET_IdleIfNecessary, 1500.0f)},
        "A(0 0 @100) Step(0>30) A(10 0 @680) Step(30>60) A(10 0 @900) Into_Idle(60>60) Idle(60>60) "
        "A(0 0 @1500) Idle(60>60)",
        60.0f},
       {"a shallow skid turn",
        {run, skid, skidEnd},
        "A(0 0 @0) Into_Run(0>180) Run(180>180) Shallow_Skid_Turn_In(180>90) A(0 100 @500) "
        "Skid_Turn_Out(180>90) Run(90>90) Out_Run(90>90) A(100 100 @1000) Into_Idle(90>90) Idle(90>90)",
        90.0f,
        [](const InterstateBuild& b) { EXPECT_FALSE(b.states[7].skidOutWithPrevious); }},
       {"a standing score replaces the last state",
        {at(TET_IdleIfNecessary, 50.0f), at(TET_ScoreStationary, 300.0f)},
        "A(0 0 @50) StandScore_Celebration(0>0) Idle(0>0) A(0 0 @20300)",
        0.0f},
       {"a score on the run",
        {at(TET_IdleIfNecessary, 50.0f), at(TET_Score, 300.0f)},
        "A(0 0 @50) Idle(0>0) A(0 0 @300) RunScore_Celebration(0>0) Idle(0>0) A(0 0 @20300)",
        0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Timeline timeline;
      // Events of equal time are appended in row order, and the expected string relies on that
      // order for its running facing.
      for (const TimelineEvent& event : c.events)
         timeline.appendEvent(event);
      InterstateBuild build;
      const std::string got = expand(timeline, build);
      const std::string expected = std::string(kOpening) + (*c.expected ? " " : "") + c.expected;
      EXPECT_EQ(got, expected);
      EXPECT_EQ(build.facing, c.facing);
      // The checks name states by their place in the expected list.
      if (c.check && got == expected)
         c.check(build);
   }
}

TEST(InterstateGeneration, ShallowTurnsFlagTheRunsAroundThem)
{
   Timeline timeline;
   timeline.appendEvent(eventOf(TET_Start, 0, {0, 0}));
   timeline.appendEvent(eventOf(TET_Shallow_Turn, 500, {0, 100}));
   timeline.appendEvent(eventOf(TET_Stop, 1000, {100, 100}));
   InterstateBuild build;
   EXPECT_EQ(expand(timeline, build), std::string(kOpening) +
                                          " A(0 0 @0) Into_Run(0>180) Run(180>180) A(0 100 @500) Run(180>180)"
                                          " Out_Run(90>90) A(100 100 @1000) Into_Idle(90>90) Idle(90>90)");
   // Entry 4 is the run before the turn and 6 the one after. Both still show 180 in the string;
   // the turn from 180 to 90 is held only in these flags and in turnAngle, 180 - 90 = 90.
   EXPECT_TRUE(build.states[4].runEndsInShallowTurn);
   EXPECT_EQ(build.states[4].turnAngle, 90.0f);
   EXPECT_TRUE(build.states[6].runAtShallowTurn);
   EXPECT_EQ(build.states[6].turnAngle, 90.0f);

   Timeline skid;
   skid.appendEvent(eventOf(TET_Start, 0, {0, 0}));
   // The same path with a plain Turn gives skid states on both sides of the anchor instead of
   // flagged runs.
   skid.appendEvent(eventOf(TET_Turn, 500, {0, 100}));
   skid.appendEvent(eventOf(TET_Stop, 1000, {100, 100}));
   InterstateBuild skidBuild;
   EXPECT_EQ(expand(skid, skidBuild), std::string(kOpening) +
                                          " A(0 0 @0) Into_Run(0>180) Run(180>180) Skid_Turn_In(180>90)"
                                          " A(0 100 @500) Skid_Turn_Out(180>90) Run(90>90) Out_Run(90>90)"
                                          " A(100 100 @1000) Into_Idle(90>90) Idle(90>90)");
   // The skid keeps the path around the turn, from the place before it (0, 0) to the place after
   // it (100, 100).
   EXPECT_EQ(skidBuild.states[5].skidPoints[0], Point2F(0, 0));
   EXPECT_EQ(skidBuild.states[5].skidPoints[2], Point2F(100, 100));
   // A plain turn sets this flag on Skid_Turn_Out; the shallow skid turn in the table above leaves
   // it unset.
   EXPECT_TRUE(skidBuild.states[7].skidOutWithPrevious);
}

TEST(InterstateGeneration, DirectInterstatesTakeTheFacingAndAreConsumed)
{
   Timeline timeline;
   TimelineEvent start = eventOf(TET_Stop, 100, {0, 0});
   start.toRotation = 135.0f;
   timeline.appendEvent(start);
   TimelineEvent direct = eventOf(TET_Direct_ISS, 200, {0, 0});
   // An angle of -1111 counts as not given. Both are left so here, and the state takes the 135
   // reached by the stop for its start and its end.
   Interstate state = Interstate::ofKind(ISS_SideStep, -1111.0f, -1111.0f);
   // The two flags follow the angles left at -1111: both here, only the start for the Step further
   // down.
   ASSERT_TRUE(direct.addDirect(state, true, true));
   timeline.appendEvent(direct);
   InterstateBuild build;
   EXPECT_EQ(expand(timeline, build), std::string(kOpening) +
                                          " Out_Run(0>135) A(0 0 @100) Into_Idle(135>135) Idle(135>135)"
                                          " SideStep(135>135)");
   // No end angle was given: the facing stays.
   EXPECT_EQ(build.facing, 135.0f);
   // Expanding takes the direct states out of the event, so a second run over the same timeline
   // gives the list without the SideStep. A caller that wants it again must add it again.
   EXPECT_EQ(timeline.events[1].directCount, 0);
   EXPECT_EQ(expand(timeline, build),
             std::string(kOpening) + " Out_Run(0>135) A(0 0 @100) Into_Idle(135>135) Idle(135>135)");

   // A script that gave an end angle leaves the unit facing it; a start left unset takes the
   // facing the unit had.
   Timeline turned;
   turned.appendEvent(start);
   TimelineEvent turn = eventOf(TET_Direct_ISS, 200, {0, 0});
   ASSERT_TRUE(turn.addDirect(Interstate::ofKind(ISS_Step, -1111.0f, 45.0f), true, false));
   // finalFacing is what the events after this one start from: the idle at 400 faces 45, not 135.
   turn.finalFacing = 45.0f;
   turned.appendEvent(turn);
   turned.appendEvent(eventOf(TET_IdleIfNecessary, 400, {0, 0}));
   // The build object is reused from the runs above, and the list still begins at the opening with
   // nothing left over.
   EXPECT_EQ(expand(turned, build), std::string(kOpening) +
                                        " Out_Run(0>135) A(0 0 @100) Into_Idle(135>135) Idle(135>135)"
                                        " Step(135>45) A(0 0 @400) Idle(45>45)");
   EXPECT_EQ(build.facing, 45.0f);

   // A chase continued gives keys of its own and no interstate.
   Timeline chase;
   chase.appendEvent(eventOf(TET_StartChase, 0, {0, 0}));
   // The middle event changes the path from (0, 50) toward (50, 50). The Run keeps its 180, and
   // the new heading of 90 arrives as an extra rotate key.
   chase.appendEvent(eventOf(TET_ContinueChase, 300, {0, 50}));
   chase.appendEvent(eventOf(TET_StopChase, 600, {50, 50}));
   EXPECT_EQ(expand(chase, build),
             std::string(kOpening) + " A(0 0 @0) Run(180>180) A(50 50 @600) Idle(90>90)");
   ASSERT_EQ(build.extraMoveKeys.size(), 1u);
   EXPECT_EQ(build.extraMoveKeys[0].time, 300.0f);
   // The key belongs to no state in the list and carries -2 instead.
   EXPECT_EQ(build.extraMoveKeys[0].interstateId, -2);
   ASSERT_EQ(build.extraRotKeys.size(), 1u);
   EXPECT_EQ(build.extraRotKeys[0].heading, 90.0f);
}

TEST(InterstateGeneration, OpeningFacesAnOpposingBallHolder)
{
   Timeline unit;
   unit.unitId = 1;
   unit.team = 0;
   unit.appendEvent(eventOf(TET_IdleIfNecessary, 0, {0, 0}));
   Timeline holder;
   holder.unitId = 2;
   holder.team = 1;
   // The holder stands due east of the unit, hence the 90 while the teams differ. With equal teams
   // or without a ball the unit keeps facing 0.
   holder.appendEvent(eventOf(TET_IdleIfNecessary, 0, {100, 0}));
   Timeline ball;
   ball.kind = Timeline::BallKind;
   BallKeyframe key;
   key.held = 1;
   key.holder = 2;
   ball.ballKeys.push_back(key);
   Vector<Timeline*> all;
   all.push_back(&unit);
   all.push_back(&holder);

   InterstateList states;
   EXPECT_EQ(openInterstates(unit, states, all, &ball), 90.0f);
   holder.team = 0;
   EXPECT_EQ(openInterstates(unit, states, all, &ball), 0.0f);
   EXPECT_EQ(openInterstates(unit, states, all, nullptr), 0.0f);
   // Each of the three calls appended its anchor and idle; openInterstates doesn't clear the list
   // it is given.
   EXPECT_EQ(states.size(), 6u);
}

// The opening's facing by who holds the ball at 0 and whether the unit waits for a pass. The
// receiver stands at the origin; the holder stands at (100, 0) at 0 (heading 90) and its event keys
// carry it to (100, -100) by 1900, so the ball 50 ms before its throw at 2000 is there: heading 45.
TEST(InterstateGeneration, OpeningFacingByBallHolderAndWait)
{
   struct Row
   {
      const char* what;
      bool ballHeld;
      S32 holderTeam;
      bool waiting;
      F32 waitTime;
      bool holderThrows;
      F32 facing;
   };
   // Without a wait only an opposing holder is faced. A wait that starts before 1000 counts
   // whatever the side: the unit faces where the ball will be just before the throw, or the
   // holder's place at 0 if there is no throw. A wait of 999 still counts, while one of 1000
   // doesn't, and the side decides again: the own holder gives 0.
   const Row rows[] = {
       {"nobody holds the ball", false, 1, false, 0.0f, false, 0.0f},
       {"nobody holds it, the unit waits", false, 1, true, 500.0f, true, 0.0f},
       {"an opposing holder", true, 1, false, 0.0f, true, 90.0f},
       {"a holder of the own side", true, 0, false, 0.0f, true, 0.0f},
       {"a receiver, the passer throwing at 2000", true, 0, true, 500.0f, true, 45.0f},
       {"a receiver, the passer never throwing", true, 0, true, 500.0f, false, 90.0f},
       {"a receiver waiting from 1000 on", true, 0, true, 1000.0f, true, 0.0f},
       {"an opposing receiver, the passer throwing", true, 1, true, 999.0f, true, 45.0f},
   };
   for (const Row& row : rows)
   {
      Timeline unit;
      unit.unitId = 1;
      unit.team = 0;
      unit.waitingForBall = row.waiting ? 1 : 0;
      unit.waitingForBallTime = row.waitTime;
      unit.appendEvent(eventOf(TET_IdleIfNecessary, 0, {0, 0}));
      Timeline holder;
      holder.unitId = 2;
      holder.team = row.holderTeam;
      holder.appendEvent(eventOf(TET_IdleIfNecessary, 0, {100, 0}));
      // The holder stands still from 1900 to 4000, so the look at 2000 - 50 = 1950 finds exactly
      // (100, -100).
      holder.eventMoveProgram.push_back(MoveKeyframe::at(0.0f, Point2F(100, 0)));
      holder.eventMoveProgram.push_back(MoveKeyframe::at(1900.0f, Point2F(100, -100)));
      holder.eventMoveProgram.push_back(MoveKeyframe::at(4000.0f, Point2F(100, -100)));
      // A program built before this one is not read: the opening is the same in any build order.
      holder.moveProgram.push_back(MoveKeyframe::at(0.0f, Point2F(-900, 900)));
      holder.hasThrow = row.holderThrows ? 1 : 0;
      holder.throwTime = row.holderThrows ? 2000.0f : -1.0f;
      Timeline ball;
      ball.kind = Timeline::BallKind;
      BallKeyframe key;
      key.held = row.ballHeld ? 1 : 0;
      key.holder = row.ballHeld ? 2 : -1;
      // The ball key's own position is far from the holder, so a facing taken from it would match
      // none of the expected angles.
      key.position = Point3F(-500.0f, -500.0f, 0.0f);
      ball.ballKeys.push_back(key);
      Vector<Timeline*> all;
      all.push_back(&unit);
      all.push_back(&holder);

      InterstateList states;
      EXPECT_FLOAT_EQ(openInterstates(unit, states, all, &ball), row.facing) << row.what;
      ASSERT_EQ(states.size(), 2u) << row.what;
      EXPECT_FLOAT_EQ(states[1].startAngle, row.facing) << row.what;
      EXPECT_FLOAT_EQ(states[1].endAngle, row.facing) << row.what;
   }
}

// Both opening states take the first event's animation override; the idle never its variant, is an
// idle span and keeps the event's second idle value. Without events neither takes anything.
TEST(InterstateGeneration, OpeningStatesTakeTheFirstEventsOverrides)
{
   Timeline unit;
   unit.unitId = 1;
   // With no events the anchor falls back to the unit's own position; once an event exists, its
   // place is used instead.
   unit.unitPosition = Point2F(7, 8);
   InterstateList bare;
   openInterstates(unit, bare, Vector<Timeline*>(), nullptr);
   ASSERT_EQ(bare.size(), 2u);
   EXPECT_EQ(describe(bare), "A(7 8 @0) Idle(0>0)");
   EXPECT_EQ(bare[0].hasFixedAnim, 0);
   EXPECT_EQ(bare[1].hasFixedAnim, 0);
   // These are the values of an idle that took nothing from an event, to compare with the 1 and 9
   // below.
   EXPECT_EQ(bare[1].idleExtraA, 0);
   EXPECT_EQ(bare[1].idleExtraB, -1);

   // The event's time of 640 doesn't reach the opening anchor, which stays at 0; only the place
   // (30, 40) does.
   TimelineEvent first = eventOf(TET_Stop, 640, {30, 40});
   first.forcedAnim = 5;
   first.forcedVariant = 2;
   // Set to 0 so that the 1 expected on the idle can't have been copied from the event. The second
   // value, 9, is copied.
   first.idleExtraA = 0;
   first.idleExtraB = 9;
   unit.appendEvent(first);
   InterstateList states;
   openInterstates(unit, states, Vector<Timeline*>(), nullptr);
   ASSERT_EQ(states.size(), 2u);
   EXPECT_EQ(describe(states), "A(30 40 @0) Idle(0>0)");
   EXPECT_EQ(states[0].hasFixedAnim, 1);
   EXPECT_EQ(states[0].fixedAnim, 5);
   EXPECT_EQ(states[0].variant, -1) << "an anchor takes no variant";
   EXPECT_EQ(states[1].hasFixedAnim, 1);
   EXPECT_EQ(states[1].fixedAnim, 5);
   EXPECT_EQ(states[1].variant, -1) << "the opening idle never takes the variant";
   EXPECT_EQ(states[1].idleExtraA, 1);
   EXPECT_EQ(states[1].idleExtraB, 9);
   EXPECT_EQ(states[1].ambient, 1);
}
