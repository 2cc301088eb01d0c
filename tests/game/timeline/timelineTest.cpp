/*
 * Checks the timeline's data rules on small hand-built inputs, from the names of event types up to
 * the programs made from events. Helpers build keyframes with just the fields a case needs; the
 * tests put them in a timeline or a bare list, merge, insert or limit them, and then sample at
 * times on, between and outside the keys. Event numbers and the animation tables are shared by the
 * whole process, so a test that expects exact numbers or registers a type resets them first.
 */
#include "game/timeline/timeline.h"

#include "game/timeline/animDatabase.h"
#include "game/timeline/timelineEventFixture.h"

#include "console/console.h"
#include "game/world/timelineVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The default id of -2 stands for a key made without an interstate, which the merges treat
// differently from a real id. The loco flag marks a key that sampleMoveProgram can be told to step
// over.
MoveKeyframe moveKey(F32 time, F32 x, F32 y, S32 id = -2, bool loco = false)
{
   MoveKeyframe key;
   key.time = time;
   key.x = x;
   key.y = y;
   key.interstateId = id;
   key.locoKeyframe = loco ? 1 : 0;
   return key;
}

RotKeyframe rotKey(F32 time, F32 heading, S32 id = -2)
{
   RotKeyframe key;
   key.time = time;
   key.heading = heading;
   key.interstateId = id;
   return key;
}

// Held and holder are separate arguments because the lookups read both: a key may name a holder
// and still not count as holding the ball.
BallKeyframe ballKey(F32 time, const Point3F& position, bool held, S32 holder)
{
   BallKeyframe key;
   key.time = time;
   key.position = position;
   key.held = held ? 1 : 0;
   key.holder = holder;
   return key;
}

using TimelineTest::eventOf;

// Reduces a program to its times, so that one comparison checks the number of keys, their order
// and their values together.
std::vector<F32> timesOf(const Vector<MoveKeyframe>& keys)
{
   std::vector<F32> times;
   for (const MoveKeyframe& key : keys)
      times.push_back(key.time);
   return times;
}
} // namespace

// --- vocabulary
// ---------------------------------------------------------------------------------------------

TEST(TimelineVocabulary, NamesAndConsoleConstants)
{
   EXPECT_STREQ(getTimelineEventTypeName(TET_Stop), "TET_Stop");
   EXPECT_STREQ(getTimelineEventTypeName(TET_Direct_ISS), "TET_Direct_ISS");
   EXPECT_STREQ(getTimelineEventTypeName(TET_ScoreStationary), "TET_ScoreStationary");
   // The lookups fail in three ways: an unknown event type reads "UNDEFINED", an unknown
   // interstate reads as an empty string and an unnamed camera signal is a null pointer. A caller
   // that prints a camera signal must therefore test for null first. 61 and 74 lie one past the
   // last values, 60 and 73, checked below.
   EXPECT_STREQ(getTimelineEventTypeName(61), "UNDEFINED");
   EXPECT_STREQ(getTimelineEventTypeName(-1), "UNDEFINED");
   EXPECT_STREQ(getInterstateName(ISS_Anchor), "ISS_Anchor");
   EXPECT_STREQ(getInterstateName(ISS_StandScore_CelebMidZone), "ISS_StandScore_CelebMidZone");
   EXPECT_STREQ(getInterstateName(74), "");
   EXPECT_STREQ(getInterstateName(-3), "");
   EXPECT_STREQ(getCameraSignalName(CST_RunThroughPointsZone), "CST_RunThroughPointsZone");
   EXPECT_STREQ(getCameraSignalName(CST_BallTaken), "CST_BallTaken");
   for (S32 unnamed : {11, 12, 13, 22, -1})
      EXPECT_EQ(getCameraSignalName(unnamed), nullptr) << unnamed;
   EXPECT_EQ(timelineEventTypeFromName("TET_Score"), TET_Score);
   // The lookup by name answers -1 for both an unknown name and a null one, so -1 can't be used as
   // a real event type.
   EXPECT_EQ(timelineEventTypeFromName("TET_Nothing"), -1);
   EXPECT_EQ(timelineEventTypeFromName(nullptr), -1);

   // Scripts see these constants only after this call. The -1 passed to each read is the fallback,
   // which tells a variable that was never set from one with a real value.
   registerTimelineConstants();
   EXPECT_EQ(Con::readIntVariable("$TET_Score", -1), 39);
   EXPECT_EQ(Con::readIntVariable("$TET_ScoreStationary", -1), 60);
   EXPECT_EQ(Con::readIntVariable("$ISS_Ball_Pickup", -1), 69);
   EXPECT_EQ(Con::readIntVariable("$ISS_StandScore_CelebMidZone", -1), 73);
}

// --- events and interstates
// -----------------------------------------------------------------------------------

TEST(TimelineEvent, DefaultsAndNumbering)
{
   // Each new event takes the next number from one shared counter, so the expected 40, 41 and 42
   // hold only when the counter is set here, whatever events earlier tests made.
   resetTimelineEventIds(40);
   TimelineEvent first;
   TimelineEvent second;
   EXPECT_EQ(first.id, 40);
   EXPECT_EQ(second.id, 41);
   EXPECT_EQ(first.forcedAnim, -1);
   EXPECT_EQ(first.forcedVariant, -1);
   EXPECT_EQ(first.toRotation, -1.0f);
   EXPECT_EQ(first.secondRotation, -1.0f);
   EXPECT_EQ(first.landTime, -1.0f);
   EXPECT_EQ(first.idleExtraA, 0);
   EXPECT_EQ(first.idleExtraB, -1);
   EXPECT_EQ(first.facingOverride, -1.0f);
   EXPECT_EQ(first.finalFacing, -1111.0f);
   EXPECT_EQ(first.directCount, 0);
   EXPECT_STREQ(first.name, "not specified");
   TimelineEvent copy(first);
   EXPECT_EQ(copy.id, 40) << "a copy keeps the number and takes none";
   TimelineEvent third;
   EXPECT_EQ(third.id, 42);
}

// An event owns its direct interstates through pointers, so both the copy constructor and the
// assignment must make deep copies. A shared pointer would be freed twice, or be left dangling
// when one of the events dies.
TEST(TimelineEvent, CopiesOwnTheirDirectInterstates)
{
   TimelineEvent* original = new TimelineEvent();
   original->type = TET_Direct_ISS;
   Interstate state = Interstate::ofKind(ISS_Step, 10.0f, 20.0f);
   state.moveKeys.push_back(moveKey(5.0f, 1.0f, 2.0f));
   // The two flags say whether the start and the end angle were left unset. Here only the end
   // angle is, and the copies must carry that over together with the state and its keys.
   ASSERT_TRUE(original->addDirect(state, false, true));
   TimelineEvent copy(*original);
   TimelineEvent assigned;
   assigned = *original;
   // The original goes before the copies are read, so a copy that merely borrowed its state would
   // now point at freed memory.
   delete original;
   for (const TimelineEvent* event : {&copy, &assigned})
   {
      ASSERT_EQ(event->directCount, 1);
      EXPECT_EQ(event->directInterstates[0]->type, ISS_Step);
      EXPECT_EQ(event->directInterstates[0]->endAngle, 20.0f);
      EXPECT_EQ(event->directInterstates[0]->moveKeys.size(), 1u);
      EXPECT_EQ(event->endAngleUnset[0], 1);
      EXPECT_EQ(event->startAngleUnset[0], 0);
   }
   EXPECT_NE(copy.directInterstates[0], assigned.directInterstates[0]);

   // Events move inside a growing list without losing or sharing what they own.
   Timeline timeline;
   for (S32 i = 0; i < 40; i++)
      timeline.appendEvent(copy);
   EXPECT_EQ(timeline.events.size(), 40u);
   EXPECT_NE(timeline.events[0].directInterstates[0], timeline.events[39].directInterstates[0]);
   // Erasing the first event shifts the others down. The event that takes its place must still
   // hold a live state of its own, which fails if the shift copies pointers and then frees them.
   timeline.events.erase(0u);
   EXPECT_EQ(timeline.events[0].directInterstates[0]->type, ISS_Step);
}

// The direct interstates sit in arrays of fixed size. A further addDirect returns false and leaves
// the count alone, so callers have to look at the result or they lose a state without notice.
TEST(TimelineEvent, HoldsAtMostSixteenDirectInterstates)
{
   TimelineEvent event;
   const Interstate state = Interstate::ofKind(ISS_Idle, 0.0f, 0.0f);
   for (S32 i = 0; i < TimelineEvent::kMaxDirect; i++)
      ASSERT_TRUE(event.addDirect(state, false, false));
   EXPECT_FALSE(event.addDirect(state, true, true));
   EXPECT_EQ(event.directCount, TimelineEvent::kMaxDirect);
}

// The kind alone decides the flags and whether the requested end angle is used. ISS_Run ignores
// the 20 and ends at its start angle of 10, while ISS_Into_Run keeps it. A running catch touches
// the ball and holds it afterwards; a standing throw touches it but holds nothing.
TEST(Interstate, KindsCarryTheirAnglesAndFlags)
{
   struct Case
   {
      S32 kind;
      F32 endAngle;
      U8 ambient, ballContact, holdsBallAfter, needsRoom;
   };
   // Start angle 10, end angle 20 asked for: kinds without an end angle of their own take 10.
   const Case cases[] = {
       {ISS_Into_Run, 20, 0, 0, 0, 1},           {ISS_Run, 10, 1, 0, 0, 0},
       {ISS_Skid_Turn_Out, 20, 0, 0, 0, 1},      {ISS_Throw_Standing_In, 20, 0, 1, 0, 0},
       {ISS_Throw_Standing_Out, 10, 0, 0, 0, 0}, {ISS_Catch_Running_In, 20, 0, 1, 1, 0},
       {ISS_Catch_Running_Out, 20, 0, 0, 0, 0},  {ISS_Batdown_Running_Out, 10, 0, 1, 0, 0},
       {ISS_Ball_Pickup, 10, 0, 1, 1, 0},        {ISS_StandScore_CelebMidZone, 10, 0, 1, 1, 0},
       {ISS_CatchVictim_Loop, 10, 1, 0, 0, 0},   {ISS_GrappleTackle_In, 10, 0, 0, 0, 0},
       {ISS_Grapple_Out, 20, 0, 0, 0, 0},        {ISS_Tackle_Pre, 20, 0, 0, 0, 1},
       {ISS_Knocker_Pre, 10, 0, 0, 0, 1},        {ISS_Idle, 20, 1, 0, 0, 0},
       {ISS_HoldHitter_In, 20, 0, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      const Interstate state = Interstate::ofKind(c.kind, 10.0f, 20.0f);
      SCOPED_TRACE(getInterstateName(c.kind));
      EXPECT_EQ(state.startAngle, 10.0f);
      EXPECT_EQ(state.endAngle, c.endAngle);
      EXPECT_EQ(state.ambient, c.ambient);
      EXPECT_EQ(state.ballContact, c.ballContact);
      EXPECT_EQ(state.holdsBallAfter, c.holdsBallAfter);
      EXPECT_EQ(state.needsRoom, c.needsRoom);
      // A state made by ofKind has no number yet; -1 marks that.
      EXPECT_EQ(state.id, -1);
   }
   const Interstate anchor = Interstate::anchor(Point2F(3.0f, 4.0f), 250.0f);
   EXPECT_TRUE(anchor.isAnchor());
   EXPECT_EQ(anchor.definedTime, 250.0f);
   EXPECT_EQ(anchor.definedPos, Point2F(3.0f, 4.0f));
   EXPECT_TRUE(Interstate::ofKind(ISS_Throw_Running_In, 0, 0).isThrowEntry());
   EXPECT_TRUE(Interstate::ofKind(ISS_Catch_Standing_Out, 0, 0).isStandingCatch());
   EXPECT_FALSE(Interstate::ofKind(ISS_Catch_Running_In, 0, 0).isStandingCatch());
}

// Adding a state to the list fills in what its event dictates: the forced variant, the fixed
// animation, the idle extras and whether the state is optional. The caller's state is not left
// intact, since its keys are moved into the list.
TEST(InterstateList, AddCompletesStatesFromTheirEvent)
{
   TimelineEvent event;
   event.forcedVariant = 2;
   event.forcedAnim = 5;
   event.idleExtraA = 3;
   event.idleExtraB = 4;
   // The optional types live in a global table. It is cleared here so that only ISS_Into_Idle is
   // registered, and cleared again below so that later tests don't inherit the registration.
   resetAnimTables();
   registerOptionalAnimType(ISS_Into_Idle);
   InterstateList list;
   Interstate run = Interstate::ofKind(ISS_Run, 0, 0);
   run.moveKeys.push_back(moveKey(1.0f, 0.0f, 0.0f));
   run.rotKeys.push_back(rotKey(1.0f, 0.0f));
   Interstate& added = list.add(event, run);
   EXPECT_EQ(added.variant, 2);
   EXPECT_EQ(added.hasFixedAnim, 1);
   EXPECT_EQ(added.fixedAnim, 5);
   EXPECT_EQ(added.moveKeys.size(), 1u);
   EXPECT_TRUE(run.moveKeys.empty() && run.rotKeys.empty()) << "the caller's keys moved over";

   Interstate idle = Interstate::ofKind(ISS_Idle, 0, 0);
   Interstate& quietIdle = list.add(event, idle, false);
   EXPECT_EQ(quietIdle.variant, -1) << "without the flag the event's variant stays out";
   EXPECT_EQ(quietIdle.idleExtraA, 3);
   EXPECT_EQ(quietIdle.idleExtraB, 4);

   Interstate anchor = Interstate::anchor(Point2F(0, 0), 0);
   Interstate& addedAnchor = list.add(event, anchor);
   EXPECT_EQ(addedAnchor.variant, -1) << "anchors take no variant";
   EXPECT_EQ(addedAnchor.fixedAnim, 5) << "but do take the fixed animation";

   Interstate intoIdle = Interstate::ofKind(ISS_Into_Idle, 0, 0);
   // Optional comes from the registered types, not from the event: ISS_Into_Idle gets the flag,
   // while the run added under the same event does not.
   EXPECT_EQ(list.add(event, intoIdle).optional, 1);
   EXPECT_EQ(list[0].optional, 0);
   resetAnimTables();
   EXPECT_EQ(list.size(), 4u);
   list.removeLast();
   EXPECT_EQ(list.size(), 3u);
}

// Two keys at one time become one, chosen by interstate id. The earlier key survives only if its
// id is larger and the later key has a real id; otherwise the later one stays. With ids 7 then 9
// the second wins, with 9 then 7 the first, and a later -2 wins over 5 although it is smaller.
TEST(TimelineKeys, MergeCollapsesEqualTimesByInterstateId)
{
   struct Case
   {
      const char* what;
      S32 targetId;
      S32 sourceId;
      F32 survivingX;
   };
   // The target's key at 500 has x 1, the source's x 2; the source key goes in before it.
   const Case cases[] = {
       {"the smaller id goes first and gives way", 9, 7, 1},
       {"the larger id earlier survives", 7, 9, 2},
       {"a later key made without an interstate survives", -2, 5, 1},
       {"an earlier key made without an interstate gives way", 5, -2, 1},
   };
   for (const Case& c : cases)
   {
      Vector<MoveKeyframe> target;
      target.push_back(moveKey(0.0f, 0.0f, 0.0f, 1));
      target.push_back(moveKey(500.0f, 1.0f, 0.0f, c.targetId));
      Vector<MoveKeyframe> source;
      source.push_back(moveKey(250.0f, 5.0f, 0.0f, 3));
      source.push_back(moveKey(500.0f, 2.0f, 0.0f, c.sourceId));
      source.push_back(moveKey(900.0f, 6.0f, 0.0f, 3));
      // The merge empties the source, so a caller can't use those keys again afterwards.
      mergeMoveKeys(target, source);
      EXPECT_EQ(timesOf(target), (std::vector<F32>{0, 250, 500, 900})) << c.what;
      EXPECT_EQ(target[2].x, c.survivingX) << c.what;
      EXPECT_TRUE(source.empty());
   }

   // The same rule for rotation keys. Interstate 7's key goes in before 9's at time 500, has the
   // smaller id and gives way, leaving heading 20.
   Vector<RotKeyframe> rot;
   rot.push_back(rotKey(500.0f, 10.0f, 7));
   Vector<RotKeyframe> rotSource;
   rotSource.push_back(rotKey(500.0f, 20.0f, 9));
   // Merged into a list that holds interstate 7's key at 500 after interstate 9's.
   mergeRotKeys(rotSource, rot);
   ASSERT_EQ(rotSource.size(), 1u);
   EXPECT_EQ(rotSource[0].interstateId, 9);
}

// The collapse covers the entire target after the merge, not just the places where source keys
// went in. The merge does not sort: each source key is placed no earlier than the one before it,
// so a source out of order yields a program out of order.
TEST(TimelineKeys, MergeKeepsItsOrderAndCollapsesEveryRunOfOneTime)
{
   // Keys as (time, x, interstate id).
   struct Key
   {
      F32 time;
      F32 x;
      S32 id;
   };
   struct Case
   {
      const char* what;
      std::vector<Key> target;
      std::vector<Key> source;
      std::vector<Key> merged;
   };
   // In the first row the keys at 500 stand as ids 7, 8, 6. Working from the end, 8 beats 6, then
   // 7 gives way to 8, which leaves x 1.
   const Case cases[] = {
       {"three keys of one time fold from the last",
        {{0, 0, 1}, {500, 1, 8}, {500, 3, 6}},
        {{500, 2, 7}},
        {{0, 0, 1}, {500, 1, 8}}},
       {"a pair of one time far from the merged keys collapses too",
        {{100, 1, 2}, {100, 2, 3}, {900, 9, 1}},
        {{950, 5, 4}},
        {{100, 2, 3}, {900, 9, 1}, {950, 5, 4}}},
       {"a source key earlier than the one before it goes right after that one",
        {{100, 1, 1}, {300, 3, 1}},
        {{200, 7, 2}, {150, 8, 2}},
        {{100, 1, 1}, {200, 7, 2}, {150, 8, 2}, {300, 3, 1}}},
       {"keys before and after the merged ones keep their places",
        {{0, 0, 1}, {100, 1, 1}, {200, 2, 1}, {300, 3, 1}},
        {{150, 5, 2}, {150, 6, 3}},
        {{0, 0, 1}, {100, 1, 1}, {150, 6, 3}, {200, 2, 1}, {300, 3, 1}}},
       {"an empty source still collapses the target", {{40, 1, 5}, {40, 2, -2}}, {}, {{40, 2, -2}}},
   };
   for (const Case& c : cases)
   {
      Vector<MoveKeyframe> target, source;
      for (const Key& key : c.target)
         target.push_back(moveKey(key.time, key.x, 0.0f, key.id));
      for (const Key& key : c.source)
         source.push_back(moveKey(key.time, key.x, 0.0f, key.id));
      mergeMoveKeys(target, source);
      ASSERT_EQ(target.size(), c.merged.size()) << c.what;
      for (U32 i = 0; i < target.size(); i++)
      {
         EXPECT_EQ(target[i].time, c.merged[i].time) << c.what << ", key " << i;
         EXPECT_EQ(target[i].x, c.merged[i].x) << c.what << ", key " << i;
         EXPECT_EQ(target[i].interstateId, c.merged[i].id) << c.what << ", key " << i;
      }
      EXPECT_TRUE(source.empty()) << c.what;
   }

   // Times that are no number equal nothing: neither key gives way.
   Vector<RotKeyframe> rot, none;
   // A NaN compares unequal even to itself, so the equality test fails and both keys stay in their
   // order.
   rot.push_back(rotKey(std::nanf(""), 1.0f, 4));
   rot.push_back(rotKey(std::nanf(""), 2.0f, 5));
   mergeRotKeys(rot, none);
   ASSERT_EQ(rot.size(), 2u);
   EXPECT_EQ(rot[0].heading, 1.0f);
   EXPECT_EQ(rot[1].heading, 2.0f);
}

// Inserting at a time that is already taken doesn't fold keys as a merge does. The list grows by
// one, and both keys at that time carry the new value, so the earlier value is gone: x 2 at time
// 200 becomes 9 twice.
TEST(TimelineKeys, SortedInsertsLeaveTwoKeysAtAnEqualTime)
{
   Timeline timeline;
   timeline.insertMoveKeyframe(moveKey(300.0f, 3.0f, 0.0f));
   timeline.insertMoveKeyframe(moveKey(100.0f, 1.0f, 0.0f));
   timeline.insertMoveKeyframe(moveKey(200.0f, 2.0f, 0.0f));
   timeline.insertMoveKeyframe(moveKey(200.0f, 9.0f, 0.0f));
   EXPECT_EQ(timesOf(timeline.moveProgram), (std::vector<F32>{100, 200, 200, 300}));
   EXPECT_EQ(timeline.moveProgram[1].x, 9.0f);
   EXPECT_EQ(timeline.moveProgram[2].x, 9.0f);
   EXPECT_EQ(timeline.sampleMoveProgram(200.0f, false).x, 9.0f);

   Vector<RotKeyframe> rot;
   insertRotKeySorted(rot, rotKey(50.0f, 1.0f));
   insertRotKeySorted(rot, rotKey(10.0f, 2.0f));
   insertRotKeySorted(rot, rotKey(50.0f, 3.0f));
   ASSERT_EQ(rot.size(), 3u);
   EXPECT_EQ(rot[0].time, 10.0f);
   EXPECT_EQ(rot[1].heading, 3.0f);
   EXPECT_EQ(rot[2].heading, 3.0f);
}

// --- sampling
// --------------------------------------------------------------------------------------------------

TEST(TimelineSampling, AnimationEventInForce)
{
   Timeline timeline;
   S32 index = 7;
   // With no events the result is null and the index is set to -1, overwriting the 7 it held, so a
   // caller never reads a stale index.
   EXPECT_EQ(timeline.eventAt(0.0f, &index), nullptr);
   EXPECT_EQ(index, -1);
   EXPECT_EQ(timeline.eventAt(500.0f, &index), nullptr);
   EXPECT_EQ(index, -1);
   for (F32 time : {100.0f, 400.0f, 900.0f})
   {
      AnimProgramEvent event;
      event.time = time;
      timeline.animProgram.push_back(event);
   }
   // An event is in force from its own time until the next one starts, so 399 still gives event 0
   // and 400 gives event 1. The last event stays in force without end. Before the first event
   // there is none, as at 50, except that time 0 gives event 0 even though that event starts at
   // 100.
   const std::pair<F32, S32> cases[] = {{0, 0}, {50, -1}, {100, 0}, {399, 0}, {400, 1}, {5000, 2}};
   for (const auto& c : cases)
   {
      timeline.eventAt(c.first, &index);
      EXPECT_EQ(index, c.second) << "at " << c.first;
   }
}

TEST(TimelineSampling, MoveAndRotatePrograms)
{
   Timeline timeline;
   // An empty program answers with -1 values, which also look like ordinary coordinates or a
   // heading; a caller that must tell the difference has to check for keys first.
   EXPECT_EQ(timeline.sampleMoveProgram(10.0f, false), Point2F(-1.0f, -1.0f));
   EXPECT_EQ(timeline.sampleRotProgram(10.0f), -1.0f);
   timeline.moveProgram.push_back(moveKey(100.0f, 4.0f, 5.0f));
   for (F32 t : {0.0f, 100.0f, 900.0f})
      EXPECT_EQ(timeline.sampleMoveProgram(t, true), Point2F(4.0f, 5.0f));

   // Loco keyframes are stepped over when asked.
   timeline.moveProgram.clear();
   timeline.moveProgram.push_back(moveKey(0.0f, 0.0f, 0.0f));
   timeline.moveProgram.push_back(moveKey(100.0f, 50.0f, 0.0f, -2, true));
   timeline.moveProgram.push_back(moveKey(200.0f, 20.0f, 0.0f, -2, true));
   timeline.moveProgram.push_back(moveKey(400.0f, 40.0f, 40.0f));
   // Between the loco keys at 100 and 200 the result is half-way from 50 to 20, so 35. With loco
   // keys stepped over, time 200 lies half-way between the keys at 0 and 400, which gives (20, 20)
   // even though a loco key sits exactly there.
   EXPECT_EQ(timeline.sampleMoveProgram(150.0f, false), Point2F(35.0f, 0.0f));
   EXPECT_EQ(timeline.sampleMoveProgram(200.0f, true), Point2F(20.0f, 20.0f));

   struct RotCase
   {
      F32 a, b, t, expected;
   };
   // Headings turn the short way round: 170 to -170 is a turn of 20 degrees through 180, not 340
   // back through zero. A quarter of the way from -90 to 90 is -45.
   const RotCase rotCases[] = {
       {0, 90, 50, 45},
       {170, -170, 50, 180},
       {-170, 170, 50, -180},
       {-90, 90, 25, -45},
   };
   for (const RotCase& c : rotCases)
   {
      timeline.rotProgram.clear();
      timeline.rotProgram.push_back(rotKey(0.0f, c.a));
      timeline.rotProgram.push_back(rotKey(100.0f, c.b));
      // Magnitudes are compared because 180 and -180 are the same heading and either may come out.
      EXPECT_FLOAT_EQ(std::fabs(timeline.sampleRotProgram(c.t)), std::fabs(c.expected))
          << c.a << " to " << c.b;
      // Outside the keys the nearest end key holds; nothing is extrapolated.
      EXPECT_EQ(timeline.sampleRotProgram(-5.0f), c.a);
      EXPECT_EQ(timeline.sampleRotProgram(500.0f), c.b);
   }
}

TEST(TimelineSampling, TripleKeysAndTheirRateLimit)
{
   Vector<TripleKey> keys;
   F32 out[3] = {5, 5, 5};
   // No keys means zeros are written over the old contents of the output, so it needs no clearing
   // beforehand.
   Timeline::sampleTripleKeys(keys, 10.0f, out);
   EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);
   TripleKey key;
   key.time = 0.0f;
   keys.push_back(key);
   key.time = 100.0f;
   key.values[0] = 100.0f;
   key.values[1] = -100.0f;
   key.values[2] = 1.0f;
   keys.push_back(key);
   key.time = 200.0f;
   key.values[0] = 100.0f;
   key.values[1] = -100.0f;
   key.values[2] = 1.0f;
   keys.push_back(key);
   Timeline::sampleTripleKeys(keys, 50.0f, out);
   EXPECT_EQ(out[0], 50.0f);
   EXPECT_EQ(out[1], -50.0f);
   EXPECT_EQ(out[2], 0.5f);

   // 0.5 per ms: the key at 100 may move 50 from the values at 0.
   Timeline::limitTripleKeyRates(keys, 0.0f, 150.0f, 0.5f, 0.0f, false);
   EXPECT_EQ(keys[1].values[0], 50.0f);
   EXPECT_EQ(keys[1].values[1], -50.0f);
   // Each value is limited by itself. The third moved by only 1, well within the allowed 50, so it
   // stays as it was.
   EXPECT_EQ(keys[1].values[2], 1.0f);
   EXPECT_EQ(keys[2].values[0], 100.0f) << "keys at or after b stay";

   // The tail trim drops keys before b that are too far from b's values.
   Timeline::limitTripleKeyRates(keys, 0.0f, 200.0f, 100.0f, 0.1f, true);
   // At 100 per ms the rate limit no longer changes anything, so only the trim acts. The key at
   // 100 holds 50 where the key at 200 holds 100, far more than the tolerance of 0.1, and is
   // dropped.
   EXPECT_EQ(keys.size(), 2u);
   EXPECT_EQ(keys[1].time, 200.0f);
}

TEST(TimelineSampling, BallKeyframesAndHolders)
{
   Timeline timeline;
   Timeline::BallSample none = timeline.sampleBallKeyframes(5.0f, false);
   EXPECT_EQ(none.holder, -1);
   EXPECT_EQ(none.position, Point3F(0, 0, 0));
   EXPECT_EQ(timeline.sampleBallPosition(5.0f), Point3F(0, 0, 0));
   EXPECT_EQ(timeline.nearestBallHolder(5.0f), -1);

   // Only the first keyframe is held.
   timeline.ballKeys.push_back(ballKey(100.0f, Point3F(0, 0, 0), true, 4));
   timeline.ballKeys.push_back(ballKey(200.0f, Point3F(10, 0, 0), false, -1));
   timeline.ballKeys.push_back(ballKey(300.0f, Point3F(10, 20, 0), false, -1));
   // Contact is read from the key that opens the interval, so this flag shows up when sampling at
   // 250, between the keys at 200 and 300.
   timeline.ballKeys[1].contact = 1;
   EXPECT_EQ(timeline.sampleBallKeyframes(50.0f, false).holder, 4);
   Timeline::BallSample after = timeline.sampleBallKeyframes(400.0f, false);
   EXPECT_EQ(after.holder, -1);
   // This looks one key further back than the key in force. Past the end that is the key at 200,
   // which is not held; at 250 it is the first key, which is.
   EXPECT_TRUE(after.previousNotHeld);
   Timeline::BallSample held = timeline.sampleBallKeyframes(150.0f, true);
   EXPECT_EQ(held.holder, 4);
   EXPECT_EQ(held.position, Point3F(5, 0, 0));
   EXPECT_FALSE(held.moving);
   Timeline::BallSample flying = timeline.sampleBallKeyframes(250.0f, false);
   EXPECT_EQ(flying.holder, -1);
   EXPECT_TRUE(flying.moving);
   EXPECT_TRUE(flying.contact);
   EXPECT_TRUE(flying.previousNotHeld == false) << "keyframe 0 is held";
   EXPECT_EQ(flying.position, Point3F(10, 10, 0));
   // With the flag set, an interval that opens on a key without a holder gives its end position at
   // once instead of a point on the way. The interval from the held key at 150 above is still
   // interpolated.
   EXPECT_EQ(timeline.sampleBallKeyframes(250.0f, true).position, Point3F(10, 20, 0));
   EXPECT_EQ(timeline.sampleBallPosition(250.0f), Point3F(10, 10, 0));

   // Holders before and after: the nearer one, the later one on a tie.
   timeline.ballKeys.push_back(ballKey(500.0f, Point3F(0, 0, 0), true, 8));
   // The holding keys are at 100 and 500, so 300 is 200 ms from both and goes to the later holder,
   // 8. At 299 the earlier one is nearer.
   const std::pair<F32, S32> cases[] = {{150, 4}, {250, 4}, {300, 8}, {301, 8}, {299, 4}, {600, 8}};
   for (const auto& c : cases)
      EXPECT_EQ(timeline.nearestBallHolder(c.first), c.second) << "at " << c.first;
   // A last keyframe that does not hold the ball names no holder of its own.
   timeline.ballKeys.last().held = 0;
   timeline.ballKeys.last().holder = 9;
   EXPECT_EQ(timeline.nearestBallHolder(450.0f), 4);
}

// Flight runs from the throw to the catch, and with two throws the later one counts. A ball-in-air
// event alone starts nothing.
TEST(TimelineBuild, BallFlightProgram)
{
   Timeline ball;
   ball.kind = Timeline::BallKind;
   ball.appendEvent(eventOf(TET_BallInAir, 10.0f, Point2F(0, 0)));
   ball.buildBallFlightProgram();
   EXPECT_TRUE(ball.moveProgram.empty()) << "no throw, no flight";

   ball.appendEvent(eventOf(TET_BallThrown, 100.0f, Point2F(1, 2)));
   ball.appendEvent(eventOf(TET_BallThrown, 200.0f, Point2F(3, 4)));
   ball.appendEvent(eventOf(TET_BallCaught, 900.0f, Point2F(5, 6)));
   // The builder keys the ball's flight in place of a unit's animations.
   ball.buildAnimationProgram(Vector<Timeline*>(), nullptr);
   EXPECT_TRUE(ball.animProgram.empty()) << "no animations for the ball";
   // The ball is parked far off the map outside its flight. The extra keys at 199 and 901 make the
   // jump take 1 ms; without them the ball would glide in from the parking place or stay visible
   // after the catch.
   EXPECT_EQ(timesOf(ball.moveProgram), (std::vector<F32>{199, 200, 900, 901}));
   EXPECT_EQ(ball.sampleMoveProgram(0.0f, false), Point2F(-10000, -10000));
   EXPECT_EQ(ball.sampleMoveProgram(200.0f, false), Point2F(3, 4));
   EXPECT_EQ(ball.sampleMoveProgram(900.0f, false), Point2F(5, 6));
   EXPECT_EQ(ball.sampleMoveProgram(2000.0f, false), Point2F(-10000, -10000));
   for (const MoveKeyframe& key : ball.moveProgram)
      EXPECT_EQ(key.interstateId, -2);
   ASSERT_EQ(ball.rotProgram.size(), 1u);
   EXPECT_EQ(ball.rotProgram[0].heading, 0.0f);

   ball.ballKeys.push_back(ballKey(1.0f, Point3F(0, 0, 0), false, -1));
   ball.ballKeys.push_back(ballKey(2.0f, Point3F(0, 0, 0), false, -1));
   // A reset clears the built programs but spares ball keys marked as kept, so only the key at 2
   // is left.
   ball.ballKeys[1].kept = 1;
   ball.resetPrograms();
   EXPECT_TRUE(ball.moveProgram.empty() && ball.rotProgram.empty());
   ASSERT_EQ(ball.ballKeys.size(), 1u);
   EXPECT_EQ(ball.ballKeys[0].time, 2.0f);
}

// The search starts after the given index and passes over the grapple and knocker pre-events. The
// last index and one beyond the list both give null, so callers needn't check the range but must
// check the result.
TEST(TimelineEvents, NextMovementEventSkipsThePreEvents)
{
   Timeline timeline;
   timeline.appendEvent(eventOf(TET_Start, 0.0f, Point2F(0, 0)));
   timeline.appendEvent(eventOf(TET_PreGrapple, 10.0f, Point2F(0, 0)));
   timeline.appendEvent(eventOf(TET_Knocker_Pre, 20.0f, Point2F(0, 0)));
   timeline.appendEvent(eventOf(TET_Stop, 30.0f, Point2F(0, 0)));
   const TimelineEvent* next = timeline.nextMovementEvent(0);
   ASSERT_NE(next, nullptr);
   EXPECT_EQ(next->type, TET_Stop);
   EXPECT_EQ(timeline.nextMovementEvent(3), nullptr);
   EXPECT_EQ(timeline.nextMovementEvent(99), nullptr);
}

namespace
{
// An appended event is a fresh record with the given one copied over it: the record keeps the given
// event's number, and the fresh record's number is used up.
TEST(TimelineEvents, AppendingCopiesOverAFreshRecord)
{
   resetTimelineEventIds(70);
   TimelineEvent given;
   given.type = TET_Hit;
   given.name = gInternTable->intern("given");
   Timeline timeline;
   timeline.appendEvent(given);
   ASSERT_EQ(timeline.events.size(), 1u);
   EXPECT_EQ(timeline.events.last().id, 70);
   EXPECT_EQ(timeline.events.last().type, TET_Hit);
   EXPECT_STREQ(timeline.events.last().name, "given");
   // The given event took 70 and the fresh record 71 before it was overwritten, so the next number
   // is 72. Numbers in a timeline can therefore have gaps.
   EXPECT_EQ(peekTimelineEventId(), 72);
}
} // namespace
