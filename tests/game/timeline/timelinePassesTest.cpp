/*
 * Tests the passes that edit a timeline's event program in place, by running them on small
 * hand-made programs and comparing the rows that remain. The plain tests build a program with
 * programOf and call one Timeline method directly. The fixture test at the end reaches passes
 * through script commands, on two unit timelines held by a manager, so it also covers selection by
 * unit id and the building flag. State carries over between the steps of that last test, so its
 * later expected counts depend on the earlier commands.
 */
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace
{
// Rows are written as bare braces, so the field order is part of every table below: {100, 300, 1,
// 0} is an event at 100 with transition 300, contPrev set and keepLoco clear.
struct EventRow
{
   F32 time;
   F32 transitionTime;
   U8 contPrev;
   U8 keepLoco;
};

/// A program of events at the given times, with transition times and flags.
Timeline programOf(std::initializer_list<EventRow> rows)
{
   Timeline timeline;
   S32 id = 0;
   for (const EventRow& row : rows)
   {
      AnimProgramEvent event;
      event.time = row.time;
      event.transitionTime = row.transitionTime;
      event.contPrev = row.contPrev;
      event.keepLoco = row.keepLoco;
      // The id equals the row's starting position, so a test can still tell which events survived
      // after a pass has shifted the indices.
      event.interstateId = id++;
      timeline.animProgram.push_back(event);
   }
   return timeline;
}

// Pulls one column out as a copy, so a whole program's transition times can be compared with an
// expected list.
Vector<F32> transitions(const Timeline& timeline)
{
   Vector<F32> out;
   for (const AnimProgramEvent& event : timeline.animProgram)
      out.push_back(event.transitionTime);
   return out;
}
} // namespace

TEST(TimelinePasses, AddEventToProgramRepairsMixAmountsAndKeepsOrder)
{
   struct Case
   {
      F32 amount;
      F32 stored;
      bool reported;
   };
   // The accepted range is -2 to 2 with both ends included. Beyond it the stored value depends on
   // the side: -2.5 becomes 0 and 2.5 becomes 1. NaN also becomes 0 and is reported.
   const Case cases[] = {{-2.5f, 0.0f, true}, {2.5f, 1.0f, true},  {-2.0f, -2.0f, false},
                         {2.0f, 2.0f, false}, {0.3f, 0.3f, false}, {std::nanf(""), 0.0f, true}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.amount);
      Timeline timeline;
      AnimProgramEvent event;
      event.isMix = 1;
      event.mixCount = 2;
      event.mixes[0].amount = c.amount;
      // The second mix is in range and must come through untouched when its neighbour is repaired.
      event.mixes[1].amount = 0.5f;
      event.interstate = ISS_Idle;
      // A new capture for each case keeps one case's report from satisfying the next case's check.
      VL2Test::ConsoleCapture capture;
      timeline.addEventToProgram(event);
      ASSERT_EQ(timeline.animProgram.size(), 1u);
      EXPECT_EQ(timeline.animProgram[0].mixes[0].amount, c.stored);
      EXPECT_EQ(timeline.animProgram[0].mixes[1].amount, 0.5f);
      EXPECT_EQ(capture.contains("bad mixPos"), c.reported);
   }

   // A single animation's amounts are not looked at; a huge time is reported and still appended,
   // after the events before it.
   Timeline timeline;
   AnimProgramEvent first;
   first.time = 500.0f;
   // 9 is far outside the mix range, but isMix is not set here, so the amount must be stored as
   // given and without a report.
   first.mixes[0].amount = 9.0f;
   AnimProgramEvent late;
   late.time = 2000000.0f;
   VL2Test::ConsoleCapture capture;
   timeline.addEventToProgram(first);
   EXPECT_FALSE(capture.contains("bad mixPos"));
   timeline.addEventToProgram(late);
   EXPECT_TRUE(capture.contains("has MUCH too large a time"));
   ASSERT_EQ(timeline.animProgram.size(), 2u);
   EXPECT_EQ(timeline.animProgram[0].mixes[0].amount, 9.0f);
   EXPECT_EQ(timeline.animProgram[1].time, 2000000.0f);
}

TEST(TimelinePasses, TransitionOverflowCarriesOnAndGivesBackWhatHasNoRoom)
{
   struct Case
   {
      const char* what;
      Timeline timeline;
      Vector<F32> expected;
   };
   Case cases[] = {
       {"two events never change", programOf({{0, 900, 0, 0}, {100, 0, 0, 0}}), {900.0f, 0.0f}},
       // Event 2's previous non-continuing event is event 0: 500 - 300 carries over.
       {"walk passes a contPrev event",
        programOf({{0, 500, 0, 0}, {100, 0, 1, 0}, {300, 0, 0, 0}}),
        {500.0f, 0.0f, 200.0f}},
       {"own longer transition is kept",
        programOf({{0, 500, 0, 0}, {100, 0, 1, 0}, {300, 250, 0, 0}}),
        {500.0f, 0.0f, 250.0f}},
       // Event 2 gets 300 - 100 = 200 but has 50 - 0.1 before event 3: q gives back the excess.
       {"excess over the room goes back to q",
        programOf({{0, 0, 0, 0}, {100, 300, 0, 0}, {200, 0, 0, 0}, {250, 0, 0, 0}}),
        {0.0f, 300.0f - (200.0f - 49.9f), 49.9f, 0.0f}},
   };
   // Taken by non-const reference because the pass rewrites the case's own timeline.
   for (Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      c.timeline.copeWithTransitionOverflow();
      const Vector<F32> got = transitions(c.timeline);
      // Stops the test on a length mismatch, since the loop below indexes both lists with the same
      // counter.
      ASSERT_EQ(got.size(), c.expected.size());
      for (U32 i = 0; i < got.size(); i++)
         EXPECT_NEAR(got[i], c.expected[i], 1e-3f) << i;
   }

   // A variant that asks for it is left alone.
   AnimVariantRecord record;
   record.noDoubleTransFix = 1;
   Timeline fixed = programOf({{0, 500, 0, 0}, {100, 0, 1, 0}, {300, 0, 0, 0}});
   // Same rows as the contPrev case above, where event 2 ends at 200. With the flag on its variant
   // it must stay at 0.
   fixed.animProgram[2].variant = &record;
   fixed.copeWithTransitionOverflow();
   EXPECT_EQ(fixed.animProgram[2].transitionTime, 0.0f);
}

TEST(TimelinePasses, IdleOffsetIsDrawnOnlyForALoopingFirstEventAndRepeatsWithTheSeed)
{
   Timeline still = programOf({{0, 0, 0, 0}, {100, 0, 0, 0}});
   // The looping event is deliberately second: the pass looks at the first event, so neither one
   // may get an offset.
   still.animProgram[1].looping = 1;
   MRandomLCG random(5);
   still.giveInitialIdleAnimOffset(random);
   EXPECT_EQ(still.animProgram[0].offset, 0.0f);
   EXPECT_EQ(still.animProgram[1].offset, 0.0f);

   Timeline empty;
   // With no first event to read, the call has to return without touching the program.
   empty.giveInitialIdleAnimOffset(random);

   F32 offsets[2];
   for (F32& offset : offsets)
   {
      Timeline idle = programOf({{0, 0, 0, 0}, {100, 0, 0, 0}});
      idle.animProgram[0].looping = 1;
      // Seeded afresh in each round, so both rounds draw the same number and the two offsets can
      // be compared exactly.
      MRandomLCG seeded(77);
      idle.giveInitialIdleAnimOffset(seeded);
      offset = idle.animProgram[0].offset;
      EXPECT_GE(offset, 0.0f);
      EXPECT_LT(offset, 2500.0f);
      EXPECT_EQ(idle.animProgram[1].offset, 0.0f);
   }
   EXPECT_EQ(offsets[0], offsets[1]);
}

TEST(TimelinePasses, LongGapsCutTransitionsJustInside)
{
   // Gaps after events 1 and 2: 400 (over the threshold) and 100 (under it); event 0 and the last
   // are never cut.
   Timeline timeline = programOf({{0, 900, 0, 0}, {100, 700, 0, 0}, {500, 700, 0, 0}, {600, 700, 0, 0}});
   // Event 1 has a gap of 500 - 100 = 400, above 200, so its 700 is cut to 0.01 short of the gap.
   // The tolerance below is finer than that margin, so a cut to exactly 400 would fail.
   timeline.fitTransitionsToLongGaps(200.0f);
   EXPECT_EQ(transitions(timeline)[0], 900.0f);
   EXPECT_NEAR(transitions(timeline)[1], 399.99f, 1e-3f);
   EXPECT_EQ(transitions(timeline)[2], 700.0f);
   EXPECT_EQ(transitions(timeline)[3], 700.0f);
}

TEST(TimelinePasses, ShortEventsGoWithTheirLocoKeyframes)
{
   Timeline timeline = programOf({{0, 0, 0, 0}, {100, 0, 0, 0}, {105, 0, 0, 0}, {108, 0, 0, 0}});
   // Each of events 1 to 3 gets one loco and one other key in both programs. Event 0 gets none.
   for (S32 id : {1, 2, 3})
      for (U8 loco : {0, 1})
      {
         MoveKeyframe move;
         move.time = F32(100 * id);
         move.interstateId = id;
         move.locoKeyframe = loco;
         timeline.moveProgram.push_back(move);
         RotKeyframe rot;
         rot.time = move.time;
         rot.interstateId = id;
         rot.locoKeyframe = loco;
         timeline.rotProgram.push_back(rot);
      }

   Timeline unchanged = programOf({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
   // All gaps are 0, and 0 is not less than a threshold of 0, so events sharing a time survive.
   unchanged.removeShortAnimEvents(0.0f);
   EXPECT_EQ(unchanged.animProgram.size(), 3u);

   // 2 (3 ms before 3) goes, then 1 (now 8 ms before 3); 0 is 100 ms before 1... then before 3.
   timeline.removeShortAnimEvents(10.0f);
   ASSERT_EQ(timeline.animProgram.size(), 2u);
   EXPECT_EQ(timeline.animProgram[0].interstateId, 0);
   EXPECT_EQ(timeline.animProgram[1].interstateId, 3);
   // Loco keys of 1 and 2 are gone, the others stay.
   ASSERT_EQ(timeline.moveProgram.size(), 4u);
   // Six keys went into each program and the loco keys of 1 and 2 leave, so four remain.
   ASSERT_EQ(timeline.rotProgram.size(), 4u);
   for (U32 k = 0; k < 4; k++)
   {
      const MoveKeyframe& key = timeline.moveProgram[k];
      EXPECT_TRUE(key.interstateId == 3 || !key.locoKeyframe) << k;
      // Both programs were filled in step, so equal entries at each index show that the same keys
      // were removed from each.
      EXPECT_EQ(timeline.rotProgram[k].interstateId, key.interstateId);
      EXPECT_EQ(timeline.rotProgram[k].locoKeyframe, key.locoKeyframe);
   }

   // Only continuing events are dropped by the second pass, and no keyframes.
   Timeline cont = programOf({{0, 0, 0, 0}, {100, 0, 1, 0}, {105, 0, 0, 0}, {106, 0, 1, 0}, {107, 0, 1, 0}});
   MoveKeyframe key;
   key.interstateId = 1;
   key.locoKeyframe = 1;
   cont.moveProgram.push_back(key);
   // Events 1 and 3 continue and lie 5 and 1 ms before their successors, so they go. Event 2 is
   // just as short but does not continue, and event 4 has no successor, so both stay.
   cont.removeShortContPrevAnims(10.0f);
   ASSERT_EQ(cont.animProgram.size(), 3u);
   EXPECT_EQ(cont.animProgram[1].interstateId, 2);
   EXPECT_EQ(cont.animProgram[2].interstateId, 4);
   EXPECT_EQ(cont.moveProgram.size(), 1u);
}

TEST(TimelinePasses, NonSimExactPointMovesPastKeptLocomotion)
{
   struct Case
   {
      const char* what;
      Timeline timeline;
      U8 flag;
      F32 time;
      F32 expected;
   };
   // Time 0 is special: it uses event 0 even when that event starts later, at 10, and moves on to
   // 100. A time of 50 before a first event at 100 stays put.
   Case cases[] = {
       {"flag clear", programOf({{0, 0, 0, 1}, {100, 0, 0, 0}}), 0, 50.0f, 50.0f},
       {"time 0 reads event 0", programOf({{10, 0, 0, 1}, {100, 0, 0, 0}}), 1, 0.0f, 100.0f},
       {"to the first event without keepLoco",
        programOf({{0, 0, 0, 0}, {100, 0, 0, 1}, {200, 0, 0, 1}, {300, 0, 0, 0}, {400, 0, 0, 1}}), 1, 150.0f,
        300.0f},
       {"all kept: the last event", programOf({{0, 0, 0, 0}, {100, 0, 0, 1}, {200, 0, 0, 1}}), 1, 120.0f,
        200.0f},
       {"event without keepLoco", programOf({{0, 0, 0, 1}, {100, 0, 0, 0}, {200, 0, 0, 1}}), 1, 150.0f,
        150.0f},
       {"before the first event", programOf({{100, 0, 0, 1}, {200, 0, 0, 0}}), 1, 50.0f, 50.0f},
       {"empty program", programOf({}), 1, 0.0f, 0.0f},
   };
   for (Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      c.timeline.nonSimExact = c.flag;
      c.timeline.nonSimExactTime = c.time;
      c.timeline.sortNonSimExactLocoPos();
      EXPECT_EQ(c.timeline.nonSimExactTime, c.expected);
   }
}

namespace
{
class TimelinePassConsole : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      // The base set-up must run first, because the loop below already uses manager.
      GameTest::ManagerFixture::SetUp();
      for (S32 id : {7, 9})
      {
         GamePlayer unit;
         unit.id = id;
         Timeline* timeline = manager->addUnitTimeline(unit);
         // Replaces the event program alone, leaving the rest of the timeline as the manager set
         // it up.
         timeline->animProgram =
             programOf({{0, 500, 0, 0}, {100, 0, 1, 0}, {103, 0, 0, 0}, {300, 0, 0, 0}, {600, 0, 0, 0}})
                 .animProgram;
         timeline->animProgram[0].looping = 1;
      }
   }
   // The pointer is dereferenced unchecked, so the id must be one that SetUp added.
   Timeline& byId(S32 id) { return *manager->getTimelineById(id); }
};
} // namespace

TEST_F(TimelinePassConsole, PassesSelectByUnitIdAndRefuseATimelineBeingBuilt)
{
   // In unit 9, event 2 would inherit 500 - 103 = 397 but has room for 197 - 0.1 = 196.9. The
   // excess of 200.1 is taken from event 0, leaving 299.9. Id 1234 matches no unit, and unit 7
   // must not change.
   Con::evaluateScript("copeWithTransitionOverflow(9); copeWithTransitionOverflow(1234);");
   EXPECT_NEAR(byId(9).animProgram[2].transitionTime, 196.9f, 1e-3f);
   EXPECT_NEAR(byId(9).animProgram[0].transitionTime, 299.9f, 1e-3f);
   EXPECT_EQ(byId(7).animProgram[2].transitionTime, 0.0f);

   manager->displayRandom().reseed(3);
   Con::evaluateScript("giveInitialIdleAnimsAnOffset(7);");
   const F32 offset = byId(7).animProgram[0].offset;
   // Without this second reseed, unit 9 would draw the next number in the sequence and the offsets
   // would differ.
   manager->displayRandom().reseed(3);
   Con::evaluateScript("giveInitialIdleAnimsAnOffset(9);");
   EXPECT_EQ(byId(9).animProgram[0].offset, offset);

   byId(9).building = true;
   {
      VL2Test::ConsoleCapture capture;
      // The first command takes a threshold and no unit id, so it runs over both timelines. Unit 7
      // loses its continuing event at 100, 3 ms before the next, while unit 9 is refused and keeps
      // all five.
      Con::evaluateScript("removeShortContPrevAnims(5); sortNonSimExactLocoPos(9);");
      EXPECT_TRUE(capture.contains("removeShortContPrevAnims - the timeline is being built"));
      EXPECT_TRUE(capture.contains("sortNonSimExactLocoPos - the timeline is being built"));
   }
   EXPECT_EQ(byId(9).animProgram.size(), 5u);
   EXPECT_EQ(byId(7).animProgram.size(), 4u);
   // Cleared so that the next command can work on unit 9.
   byId(9).building = false;

   // Unit 9 now drops its event at 100 and reaches four. Unit 7 lost that event earlier and has no
   // gap under 5 left, so it stays at four.
   Con::evaluateScript("removeProgramAnimEventsLessThanXMs(5); locoToFitAnimLenForAnimsOverXMs(7, 10);");
   EXPECT_EQ(byId(9).animProgram.size(), 4u);
   EXPECT_EQ(byId(7).animProgram.size(), 4u);
   Con::evaluateScript("testAnimDataChangePoint();");
}
