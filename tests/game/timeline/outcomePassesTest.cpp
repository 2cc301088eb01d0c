/*
 * Checks the passes that turn a unit's timeline events into movement keys and ball contacts,
 * starting with the ball track they write to. Most tests follow one path: events are filled in,
 * one pass runs, and the surviving event types, times and positions are compared. The plain track
 * tests need no fixture, while the pre-processing and gap tests share one that holds two units, a
 * list pointing at them, a ball timeline and a seeded generator. Filling a timeline replaces its
 * events and nothing else, so tests that run several rounds have to clear the move keys themselves
 * where those matter.
 */
#include "game/timeline/outcomePasses.h"

#include "console/scriptEval.h"
#include "game/castFixture.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/ballTrack.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineEventFixture.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayerData.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// The fields not set here keep the defaults of BallKeyframe. A negative interstateId stands for a
// key without an interstate, which is what the collapse rules below turn on.
BallKeyframe prepBallKey(F32 time, S32 interstateId, S32 holder = -1)
{
   BallKeyframe key;
   key.time = time;
   key.interstateId = interstateId;
   key.holder = holder;
   return key;
}

// Reduces a track to pairs so that one EXPECT_EQ checks length, order, times and ids together. It
// does not suit a track with a NaN time, since NaN never equals itself; the insert test reads its
// keys one at a time for that reason.
std::vector<std::pair<F32, S32>> prepTimesAndIds(const Vector<BallKeyframe>& track)
{
   std::vector<std::pair<F32, S32>> out;
   for (const BallKeyframe& key : track)
      out.push_back({key.time, key.interstateId});
   return out;
}

struct PrepEv
{
   S32 type;
   F32 time;
   Point2F position;
};

// Replaces the events but leaves the move program, the catch and throw flags and the ball keys of
// the timeline as the last pass left them.
void prepFill(Timeline& timeline, std::initializer_list<PrepEv> events)
{
   timeline.events.clear();
   for (const PrepEv& e : events)
      timeline.events.push_back(TimelineTest::eventOf(e.type, e.time, e.position));
}

std::vector<S32> prepTypes(const Timeline& timeline)
{
   std::vector<S32> out;
   for (const TimelineEvent& event : timeline.events)
      out.push_back(event.type);
   return out;
}
} // namespace

// --- the ball track -----------------------------------------------------------------------------------

TEST(BallKeyTrack, InsertKeepsTimeOrderAndReplacesEqualTimes)
{
   Vector<BallKeyframe> track;
   // The NaN goes in fourth, when 100, 200 and 300 are already there, and has to land at the end.
   // The 0 after it must still find the front, so a NaN in the track may not upset the search for
   // later keys.
   const std::pair<F32, S32> keys[] = {
       {300.0f, 300}, {100.0f, 100}, {200.0f, 200}, {std::nanf(""), -1}, {0.0f, 0}};
   for (const auto& key : keys)
      BallKeyTrack::insertSorted(track, prepBallKey(key.first, key.second));
   // A second key at 200 takes the place of the first, so the track still has five keys and only
   // the id at that time changes.
   BallKeyTrack::insertSorted(track, prepBallKey(200.0f, 77));
   ASSERT_EQ(track.size(), 5u);
   EXPECT_EQ(track[0].time, 0.0f);
   EXPECT_EQ(track[1].time, 100.0f);
   EXPECT_EQ(track[2].time, 200.0f);
   EXPECT_EQ(track[2].interstateId, 77);
   EXPECT_EQ(track[3].time, 300.0f);
   EXPECT_TRUE(std::isnan(track[4].time));
}

TEST(BallKeyTrack, CollapseKeepsTheGreaterInterstateOrTheLaterWithoutOne)
{
   struct Case
   {
      std::vector<std::pair<F32, S32>> keys;
      std::vector<std::pair<F32, S32>> kept;
   };
   // Of two keys at one time the greater id wins, whichever comes first, as long as both have one.
   // If either id is negative the later key wins: 5 then -2 leaves -2, and -2 then 4 leaves 4.
   const Case cases[] = {
       {{{100, 3}, {100, 5}}, {{100, 5}}},
       {{{100, 5}, {100, 3}}, {{100, 5}}},
       {{{100, 5}, {100, -2}}, {{100, -2}}},
       {{{100, -2}, {100, 4}}, {{100, 4}}},
       // From the end: 9 beats 2, then 9 is held against 4 and stays.
       {{{0, 1}, {100, 4}, {100, 2}, {100, 9}, {200, 1}}, {{0, 1}, {100, 9}, {200, 1}}},
       {{{100, 4}, {100, 4}}, {{100, 4}}},
       {{}, {}},
   };
   for (const Case& c : cases)
   {
      Vector<BallKeyframe> track;
      for (const auto& k : c.keys)
         track.push_back(prepBallKey(k.first, k.second));
      BallKeyTrack::collapseEqualTimes(track);
      EXPECT_EQ(prepTimesAndIds(track), c.kept) << c.keys.size();
   }
}

TEST(BallKeyTrack, MergeWalksOnceAndCollapses)
{
   Vector<BallKeyframe> track;
   for (const auto& k : std::vector<std::pair<F32, S32>>{{0, 1}, {100, 2}, {100, 3}, {400, 4}})
      track.push_back(prepBallKey(k.first, k.second));
   // An empty run adds nothing, yet the track is still collapsed: of its own two keys at 100 the
   // one with id 3 is left.
   Vector<BallKeyframe> empty;
   BallKeyTrack::merge(track, empty);
   EXPECT_EQ(prepTimesAndIds(track), (std::vector<std::pair<F32, S32>>{{0, 1}, {100, 3}, {400, 4}}));

   Vector<BallKeyframe> run;
   for (const auto& k : std::vector<std::pair<F32, S32>>{{50, 10}, {100, 1}, {500, 11}})
      run.push_back(prepBallKey(k.first, k.second));
   BallKeyTrack::merge(track, run);
   // The merge uses up the run and leaves it empty, so a caller that needs the keys again has to
   // keep a copy.
   EXPECT_TRUE(run.empty());
   // The run's key at 100 goes before the track's and loses to its greater id.
   EXPECT_EQ(prepTimesAndIds(track),
             (std::vector<std::pair<F32, S32>>{{0, 1}, {50, 10}, {100, 3}, {400, 4}, {500, 11}}));
}

TEST(BallKeyTrack, MergePutsARunKeyBeforeTheRunKeyItDoesNotFollow)
{
   struct Case
   {
      std::vector<std::pair<F32, S32>> track;
      std::vector<std::pair<F32, S32>> run;
      std::vector<std::pair<F32, S32>> merged;
   };
   // Order decides the result once an id is negative, because the collapse then takes the later
   // key. In the last case the run's 8 goes before its 9, giving 8, 9, 7 at time 100; from the end
   // 9 beats 7 and then 8.
   const Case cases[] = {
       // The run's second key at 100 goes before its first, which then wins on its greater id.
       {{{0, 1}}, {{100, 3}, {100, -2}}, {{0, 1}, {100, 3}}},
       // Reversed, the first comes last and wins for having no id.
       {{{0, 1}}, {{100, -2}, {100, 3}}, {{0, 1}, {100, -2}}},
       // Both run keys of 100 go before the track's key of that time.
       {{{100, 7}, {200, 1}}, {{100, 9}, {100, 8}}, {{100, 9}, {200, 1}}},
   };
   for (const Case& c : cases)
   {
      Vector<BallKeyframe> track;
      for (const auto& k : c.track)
         track.push_back(prepBallKey(k.first, k.second));
      Vector<BallKeyframe> run;
      for (const auto& k : c.run)
         run.push_back(prepBallKey(k.first, k.second));
      BallKeyTrack::merge(track, run);
      // The message names the run's first id, which differs in each case. It is read from the case
      // itself, since the local copy has been emptied by the merge.
      EXPECT_EQ(prepTimesAndIds(track), c.merged) << c.run.front().second;
   }
}

// --- event pre-processing --------------------------------------------------------------------------------

namespace
{
class OutcomePreProcess : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      // The list holds pointers into the fixture's own array, so a pass given the list edits these
      // units in place and the tests read the results straight from units[].
      for (Timeline& t : units)
         list.push_back(&t);
      // The ids start at 1, so a unit's id is not its index in units[]. The holder of a ball key
      // is compared with the id.
      units[0].unitId = 1;
      units[1].unitId = 2;
      ball.kind = Timeline::BallKind;
      random.reseed(5);
   }

   Timeline units[2];
   Vector<Timeline*> list;
   Timeline ball;
   MRandomLCG random{5};
};
} // namespace

TEST_F(OutcomePreProcess, EventsBecomeKeysFlagsAndBallContacts)
{
   // The events are chosen to be filtered. Waiting for the ball becomes a flag and a time and
   // leaves the list, and what follows the end of the turn is dropped, so eight events come down
   // to five. The second unit in the list has no events at all.
   prepFill(units[0], {{TET_WaitingForBall, 400, {0, 0}},
                       {TET_Stop, 0, {10, 10}},
                       {TET_CatchStationary, 1480, {20, 30}},
                       {TET_BallPickedUp, 2000, {21, 31}},
                       {TET_ThrowStationary, 2960, {40, 50}},
                       {TET_EndTurn, 4000, {40, 50}},
                       {TET_Stop, 5000, {1, 1}},
                       {TET_Turn, 6000, {2, 2}}});
   preProcessTimelineEvents(list, &ball, random);
   const Timeline& t = units[0];
   EXPECT_EQ(prepTypes(t), (std::vector<S32>{TET_Stop, TET_CatchStationary, TET_BallPickedUp,
                                             TET_ThrowStationary, TET_EndTurn}));
   EXPECT_EQ(t.waitingForBall, 1);
   EXPECT_EQ(t.waitingForBallTime, 400.0f);
   EXPECT_EQ(t.hasCatch, 1);
   EXPECT_EQ(t.catchTime, 1480.0f);
   EXPECT_EQ(t.hasThrow, 1);
   EXPECT_EQ(t.throwTime, 2960.0f);
   // One key for each of the five events that are left; the wait and the two events after the turn
   // end add none.
   ASSERT_EQ(t.moveProgram.size(), 5u);
   // The pick-up is keyed where the unit goes next.
   EXPECT_EQ(t.moveProgram[2].time, 2000.0f);
   EXPECT_EQ(Point2F(t.moveProgram[2].x, t.moveProgram[2].y), Point2F(40, 50));
   EXPECT_EQ(t.moveProgram[4].time, 4000.0f);
   EXPECT_EQ(t.moveProgram[1].interstate, ISS_Idle);
   EXPECT_EQ(t.moveProgram[1].interstateId, -2);
   EXPECT_EQ(t.eventMoveProgram.size(), t.moveProgram.size());

   // The catch at 1480 puts its ball key 480 ms earlier, at 1000, with this unit as holder and the
   // catch position as the place. The second key, at 2000, has the ball no longer held.
   ASSERT_EQ(ball.ballKeys.size(), 2u);
   EXPECT_FLOAT_EQ(ball.ballKeys[0].time, 1000.0f);
   EXPECT_EQ(ball.ballKeys[0].position, Point3F(20, 30, 0));
   EXPECT_EQ(ball.ballKeys[0].secondPosition, Point3F(-1, -1, -1));
   EXPECT_EQ(ball.ballKeys[0].held, 1);
   EXPECT_EQ(ball.ballKeys[0].holder, 1);
   EXPECT_EQ(ball.ballKeys[0].interstateId, -2);
   EXPECT_FLOAT_EQ(ball.ballKeys[1].time, 2000.0f);
   EXPECT_EQ(ball.ballKeys[1].held, 0);
}

// A start may move from 10 ms before its time to 100 ms after it, in whole milliseconds: the lone
// start at 50 ends up between 40 and 150. A later start of the same unit must also stay 300 ms
// behind the one before it, and keeps its time when both limits can't be met.
TEST_F(OutcomePreProcess, StartsSpreadWithinTheirRoomInOrder)
{
   for (S32 seed = 1; seed <= 40; seed++)
   {
      random.reseed(seed);
      prepFill(units[0], {{TET_Start, 50, {0, 0}}, {TET_EndTurn, 3000, {0, 0}}});
      prepFill(units[1], {{TET_Start, 1000, {0, 0}},
                          {TET_Start, 1000, {5, 0}},
                          {TET_Stop, 2000, {9, 0}},
                          {TET_EndTurn, 3000, {9, 0}}});
      // The ball may be null; the pass then has no ball track to write to.
      preProcessTimelineEvents(list, nullptr, random);
      const F32 lone = units[0].events[0].time;
      EXPECT_GE(lone, 40.0f);
      EXPECT_LE(lone, 150.0f);
      EXPECT_EQ(lone, std::floor(lone));
      const F32 first = units[1].events[0].time;
      const F32 second = units[1].events[1].time;
      // Even the earliest first start, 990, would push the second to 1290, past its upper limit of
      // 1100.
      EXPECT_GE(first, 990.0f);
      // The second start was 1000: its room from the first start + 300 is above its own + 100.
      EXPECT_EQ(second, 1000.0f);
      EXPECT_LE(first, 1100.0f);
      // The move keys outlive a refill of the events, so they are cleared before the next seed
      // runs.
      units[0].moveProgram.clear();
      units[1].moveProgram.clear();
   }
   // The second start moves only when the first leaves it 300 ms.
   prepFill(units[1], {{TET_Start, 0, {0, 0}},
                       {TET_Start, 400, {5, 0}},
                       {TET_Stop, 2000, {9, 0}},
                       {TET_EndTurn, 3000, {9, 0}}});
   // The first unit still carries the processed events of the last seed here; only the second is
   // checked. Its first start can reach 100 at most, which puts the lower limit of the second at
   // 400 or less, inside its upper limit of 500.
   preProcessTimelineEvents(list, nullptr, random);
   EXPECT_GE(units[1].events[1].time, units[1].events[0].time + 300.0f);
   EXPECT_LE(units[1].events[1].time, 500.0f);
}

TEST_F(OutcomePreProcess, ChasesBecomeStraightLegs)
{
   GameTest::buildCastFixture(*state, false, 0);
   struct Case
   {
      const char* name;
      std::vector<PrepEv> events;
      std::vector<S32> types;
      // The expected name of each resulting event. A nullptr leaves that name unchecked, because
      // the loop below then compares the event's name with itself.
      std::vector<const char*> origins;
   };
   // The first event of a run becomes a start, or a turn when a turn comes right before it.
   // Whether a stop closes the leg depends on the event that follows the run, so each case varies
   // what stands before or after the chase.
   const Case cases[] = {
       // A clear run of three becomes one leg; what follows is neither stop, turn nor hit.
       {"clear",
        {{TET_StartChase, 0, {450, 50}},
         {TET_ContinueChase, 100, {450, 60}},
         {TET_StopChase, 200, {450, 80}},
         {TET_Recover, 300, {450, 80}},
         {TET_EndTurn, 900, {450, 80}}},
        {TET_Start, TET_Stop, TET_Recover, TET_EndTurn},
        {"chase reduction", "chase reduction", nullptr, nullptr}},
       // A stop after the run is kept and no second one is made.
       {"stop after",
        {{TET_StartChase, 0, {450, 50}},
         {TET_ContinueChase, 100, {450, 60}},
         {TET_StopChase, 200, {450, 80}},
         {TET_Stop, 300, {450, 80}},
         {TET_EndTurn, 900, {450, 80}}},
        {TET_Start, TET_Stop, TET_EndTurn},
        {"chase reduction", nullptr, nullptr}},
       // Round the wall at x 100..110 from the room at y 250: the corner point stays.
       {"blocked",
        {{TET_StartChase, 0, {50, 250}},
         {TET_ContinueChase, 100, {50, 450}},
         {TET_ContinueChase, 200, {300, 500}},
         {TET_StopChase, 300, {300, 520}},
         {TET_Hit, 400, {300, 520}},
         {TET_EndTurn, 900, {300, 520}}},
        {TET_Start, TET_Turn, TET_Hit, TET_EndTurn},
        {"chase reduction", "chase reduction", nullptr, nullptr}},
       {"after a turn",
        {{TET_Turn, 0, {440, 40}},
         {TET_StartChase, 10, {450, 50}},
         {TET_ContinueChase, 100, {450, 60}},
         {TET_StopChase, 200, {450, 80}},
         {TET_Recover, 300, {450, 80}},
         {TET_EndTurn, 900, {450, 80}}},
        {TET_Turn, TET_Turn, TET_Stop, TET_Recover, TET_EndTurn},
        {nullptr, "chase reduction AND section2", "chase reduction", nullptr, nullptr}},
       // A run up to the last event replaces all of it but that event, which stays as it was.
       {"at the end",
        {{TET_Stop, 0, {440, 40}},
         {TET_StartChase, 10, {450, 50}},
         {TET_ContinueChase, 100, {450, 60}},
         {TET_ContinueChase, 200, {450, 70}},
         {TET_StopChase, 300, {450, 80}}},
        {TET_Stop, TET_Start, TET_Stop, TET_StopChase},
        {nullptr, "chase reduction", "chase reduction", nullptr}},
   };
   for (const Case& c : cases)
   {
      units[0].events.clear();
      units[0].moveProgram.clear();
      // Written out because prepFill takes an initializer_list, which a vector does not convert
      // to.
      for (const PrepEv& e : c.events)
         units[0].events.push_back(TimelineTest::eventOf(e.type, e.time, e.position));
      // Cleared before the pass and checked again after it, so it has to hold both where the first
      // event is replaced by a new start and where it stays.
      units[0].events[0].fixed = 0;
      // No starts to spread in these runs (a turn is not a start).
      preProcessTimelineEvents(list, nullptr, random);
      EXPECT_EQ(prepTypes(units[0]), c.types) << c.name;
      for (U32 i = 0; i < c.origins.size() && i < units[0].events.size(); i++)
      {
         const char* origin = c.origins[i] ? c.origins[i] : units[0].events[i].name;
         EXPECT_STREQ(units[0].events[i].name, origin) << c.name << " " << i;
      }
      EXPECT_EQ(units[0].events[0].fixed, 0);
   }
}

TEST_F(OutcomePreProcess, BlockedChaseKeepsTheCornerAsATurn)
{
   GameTest::buildCastFixture(*state, false, 0);
   prepFill(units[0], {{TET_StartChase, 0, {50, 250}},
                       {TET_ContinueChase, 100, {50, 450}},
                       {TET_ContinueChase, 200, {50, 520}},
                       {TET_ContinueChase, 300, {300, 520}},
                       {TET_StopChase, 400, {300, 525}},
                       {TET_Hit, 500, {300, 525}},
                       {TET_EndTurn, 900, {300, 525}}});
   preProcessTimelineEvents(list, nullptr, random);
   ASSERT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Start, TET_Turn, TET_Hit, TET_EndTurn}));
   // (50, 250) to (300, 520) crosses the wall: (50, 520), the event before the blocked one, is kept.
   EXPECT_EQ(units[0].events[1].position, Point2F(50, 520));
   EXPECT_EQ(units[0].events[1].time, 200.0f);
   std::vector<F32> keyTimes;
   for (const MoveKeyframe& key : units[0].moveProgram)
      keyTimes.push_back(key.time);
   // Five keys for four events: the end of the chase at 400 is still keyed, although no stop event
   // is made there because a hit follows.
   EXPECT_EQ(keyTimes, (std::vector<F32>{0, 200, 400, 500, 900}));
}

TEST_F(OutcomePreProcess, ChaseIntoTheTurnEndRunsOnSixtyUnitsWhereFree)
{
   // Open ground: straight on. With the other unit standing 60 units ahead a second later the offsets
   // 10, -10, ... 40, -40 are all within 50 of it: 50 is the first free one.
   struct Case
   {
      bool blockAhead;
      F32 heading;
   };
   // Two points 60 units out and an angle apart are 120 * sin(angle / 2) from each other. At 40
   // degrees that is about 41, still within 50 of the other unit; at 50 degrees it is about 50.7
   // and free. Heading 180 + 50 is the -130 expected here.
   for (const Case& c : {Case{false, 180.0f}, Case{true, -130.0f}})
   {
      prepFill(units[0], {{TET_Stop, 0, {500, 400}},
                          {TET_StartChase, 100, {500, 500}},
                          {TET_ContinueChase, 200, {500, 510}},
                          {TET_StopChase, 300, {500, 520}},
                          {TET_EndTurn, 400, {500, 520}}});
      // The chase heads along +y, heading 180, and ends at (500, 520), so (500, 580) is exactly
      // the point 60 units ahead. The other choice is 400 units to the side and blocks nothing.
      const Point2F other(c.blockAhead ? 500.0f : 900.0f, 580.0f);
      prepFill(units[1], {{TET_Stop, 0, other}, {TET_EndTurn, 2000, other}});
      units[0].moveProgram.clear();
      units[1].moveProgram.clear();
      preProcessTimelineEvents(list, nullptr, random);
      ASSERT_EQ(prepTypes(units[0]),
                (std::vector<S32>{TET_Stop, TET_Start, TET_Turn, TET_Stop, TET_EndTurn}));
      const TimelineEvent& end = units[0].events.last();
      // The end of the turn moves from 400 to 1401 to make room for the run on, whose stop comes
      // at 1300, a second after the chase ended at 300.
      EXPECT_EQ(end.time, 1401.0f);
      const Point2F leg = end.position - Point2F(500, 520);
      EXPECT_NEAR(leg.len(), 60.0f, 1e-3f);
      EXPECT_NEAR(GameMath::angleDistance(GameMath::headingOf(leg), c.heading), 0.0f, 1e-2f) << c.blockAhead;
      EXPECT_EQ(units[0].events[3].time, 1300.0f);
      EXPECT_EQ(units[0].events[3].position, end.position);
   }
}

TEST_F(OutcomePreProcess, ReplaceEventRangeNeverRemovesTheLastEvent)
{
   prepFill(units[0], {{TET_Stop, 0, {0, 0}}, {TET_Turn, 10, {0, 0}}, {TET_EndTurn, 20, {0, 0}}});
   Vector<TimelineEvent> fresh;
   fresh.push_back(passEvent(TET_Start, 5, Point2F(1, 1), "x"));
   // Set to 1 first, so that the 0 expected below shows the replacement resets the flag instead of
   // copying it from the new event.
   fresh.last().fixed = 1;
   replaceEventRange(units[0], 1, 2, fresh);
   EXPECT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Stop, TET_Start, TET_EndTurn}));
   EXPECT_EQ(units[0].events[1].fixed, 0);
   EXPECT_EQ(units[0].events[1].target, Point2F(-1, -1));
   EXPECT_EQ(units[0].events[1].forcedAnim, -1);
}

// --- gap closing ------------------------------------------------------------------------------------------

namespace
{
class OutcomeGaps : public OutcomePreProcess
{
protected:
   /// A loose ball at a game point at a time.
   void looseBallAt(F32 time, const Point2F& p)
   {
      BallKeyframe key;
      key.time = time;
      // Ball keys are stored in world coordinates while unit events use game coordinates, so the
      // point is converted before it goes into the track.
      key.position = gameToWorldCoord(Point3F(p.x, p.y, 0.0f), false);
      key.held = 0;
      // Sorted insertion allows calls in any order, but a second ball at the same time replaces
      // the first.
      BallKeyTrack::insertSorted(ball.ballKeys, key);
   }
   void close() { closeEventGaps(units[0], list, &ball); }
};
} // namespace

TEST_F(OutcomeGaps, StopAndStandingThrowMergeUnder32Ms)
{
   // The gaps are 20 and 40 ms, one on either side of the limit. When merged, the one event left
   // takes the time and target of the throw, not those of the stop.
   for (F32 throwAt : {1020.0f, 1040.0f})
   {
      prepFill(units[0], {{TET_Start, 0, {0, 0}},
                          {TET_Stop, 1000, {10, 0}},
                          {TET_ThrowStationary, throwAt, {12, 0}},
                          {TET_EndTurn, 1100, {12, 0}}});
      units[0].events[2].target = Point2F(300, 300);
      close();
      if (throwAt == 1020.0f)
      {
         ASSERT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Start, TET_ThrowRunThenStop, TET_EndTurn}));
         EXPECT_EQ(units[0].events[1].time, 1020.0f);
         EXPECT_EQ(units[0].events[1].target, Point2F(300, 300));
      }
      else
         EXPECT_EQ(prepTypes(units[0]),
                   (std::vector<S32>{TET_Start, TET_Stop, TET_ThrowStationary, TET_EndTurn}));
   }
}

TEST_F(OutcomeGaps, CatchOnTheRunMergesIntoATurnWithin400Ms)
{
   struct Case
   {
      F32 turnAt, catchAt;
      bool turnFirst;
      bool merged;
   };
   // With the turn first, a gap of 300 ms merges and one of exactly 400 does not, so the limit
   // itself is outside. The last case has the catch 300 ms before the turn and merges as well.
   for (const Case& c :
        {Case{1000, 1300, true, true}, Case{1000, 1400, true, false}, Case{1300, 1000, false, true}})
   {
      if (c.turnFirst)
         prepFill(units[0], {{TET_Start, 0, {0, 0}},
                             {TET_Turn, c.turnAt, {100, 0}},
                             {TET_CatchOnTheRun, c.catchAt, {150, 0}},
                             {TET_Stop, 2000, {100, 100}},
                             {TET_EndTurn, 3000, {100, 100}}});
      else
         prepFill(units[0], {{TET_Start, 0, {0, 0}},
                             {TET_CatchOnTheRun, c.catchAt, {50, 0}},
                             {TET_Turn, c.turnAt, {100, 0}},
                             {TET_Stop, 2000, {100, 100}},
                             {TET_EndTurn, 3000, {100, 100}}});
      units[0].events[c.turnFirst ? 2 : 1].target = Point2F(7, 8);
      close();
      if (!c.merged)
      {
         EXPECT_EQ(units[0].events.size(), 5u);
         continue;
      }
      ASSERT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Start, TET_CatchOnTheRun, TET_Stop, TET_EndTurn}));
      const TimelineEvent& merged = units[0].events[1];
      // The merged event is a mix: time and position come from the turn, type and target from the
      // catch. Its facing is the direction of the next leg, from (100, 0) to the stop at (100,
      // 100).
      EXPECT_EQ(merged.time, c.turnAt);
      EXPECT_EQ(merged.position, Point2F(100, 0));
      EXPECT_EQ(merged.target, Point2F(7, 8));
      EXPECT_EQ(merged.fixed, 1);
      EXPECT_FLOAT_EQ(merged.facingOverride, GameMath::headingOf(Point2F(0, 100)));
      EXPECT_EQ(merged.overrideFacing, 0);
   }
}

TEST_F(OutcomeGaps, StandingBatDownAfterAStopRunsThrough)
{
   // The stop before the bat-down and the stop and turn after it all go, since the unit now runs
   // through. The turn end is pulled in from 3000 to the end of the bat-down.
   prepFill(units[0], {{TET_Start, 0, {0, 0}},
                       {TET_Stop, 1000, {100, 0}},
                       {TET_BatDownStationary, 1500, {100, 0}},
                       {TET_Stop, 2000, {100, 0}},
                       {TET_Turn, 2100, {100, 0}},
                       {TET_EndTurn, 3000, {100, 0}}});
   units[0].events[0].position = Point2F(0, 0);
   close();
   // No animation table: the run carries no distance and takes no time.
   ASSERT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Start, TET_BatDownOnTheRun, TET_EndTurn}));
   EXPECT_EQ(units[0].events[1].endTime, 1500.0f);
   EXPECT_EQ(units[0].events[1].endPosition, Point2F(100, 0));
   EXPECT_EQ(units[0].events[2].time, 1500.0f);
   EXPECT_EQ(units[0].events[2].position, Point2F(100, 0));
}

TEST_F(OutcomeGaps, ABatDownOnTheRunMovesTheLastEventToItsEndButNeverItself)
{
   // The running bat-down's part after its key lasts 400 ms (600 in all, the key at 200).
   PlayerAnimData animData;
   // The test allocates the table and deletes it after the last close(), so the unit can look up
   // the animation for both cases.
   animData.database = new AnimDatabase();
   AnimVariantRecord record;
   AnimEntry entry;
   // The time left after the key is 600 - 200 = 400, so a bat-down at 1500 ends at 1900. With
   // events after it, the turn end moves from 3000 to that same 1900.
   entry.length = 600.0f;
   entry.offsetPoint = 200.0f;
   record.entries.push_back(entry);
   animData.database->variants[ISS_Batdown_Running_In].push_back(record);
   units[0].animData = &animData;

   struct Case
   {
      const char* what;
      bool batDownLast;
      std::vector<S32> types;
   } cases[] = {
       {"events after the bat-down", false, {TET_Start, TET_BatDownOnTheRun, TET_EndTurn}},
       // The bat-down is the last event itself: it keeps its start, only its end is set.
       {"the bat-down ends the events", true, {TET_Start, TET_BatDownOnTheRun}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      if (c.batDownLast)
         prepFill(
             units[0],
             {{TET_Start, 0, {0, 0}}, {TET_Stop, 1000, {100, 0}}, {TET_BatDownStationary, 1500, {100, 0}}});
      else
         prepFill(units[0], {{TET_Start, 0, {0, 0}},
                             {TET_Stop, 1000, {100, 0}},
                             {TET_BatDownStationary, 1500, {100, 0}},
                             {TET_Turn, 2100, {100, 0}},
                             {TET_EndTurn, 3000, {100, 0}}});
      close();
      ASSERT_EQ(prepTypes(units[0]), c.types);
      const TimelineEvent& batDown = units[0].events[1];
      EXPECT_EQ(batDown.time, 1500.0f);
      EXPECT_EQ(batDown.endTime, 1900.0f);
      if (!c.batDownLast)
      {
         EXPECT_EQ(units[0].events[2].time, 1900.0f);
      }
   }
   delete animData.database;
   animData.database = nullptr;
}

TEST_F(OutcomeGaps, LongStopsFaceTheBallAndStepAsItCircles)
{
   const Point2F at(500, 500);
   auto around = [&](F32 heading) { return at + GameMath::headingToDirection(heading) * 100.0f; };
   // The keys sit on the times at which the stop looks at the ball, every 1100 ms from its start
   // at 1000. From heading 0 the swing to 45 causes no step, the one to 180 does, and -170 is only
   // 10 degrees from the new facing, so a single step results.
   looseBallAt(1000, around(0));
   looseBallAt(2100, around(45));
   looseBallAt(3200, around(180));
   looseBallAt(4300, around(-170));
   looseBallAt(5400, around(-170));
   prepFill(units[0], {{TET_Start, 0, {400, 500}},
                       {TET_Stop, 1000, at},
                       {TET_Start, 6000, at},
                       {TET_Stop, 7000, {600, 600}},
                       {TET_EndTurn, 7001, {600, 600}}});
   close();
   ASSERT_EQ(prepTypes(units[0]),
             (std::vector<S32>{TET_Start, TET_Stop, TET_Step, TET_Start, TET_Stop, TET_EndTurn}));
   const TimelineEvent& stop = units[0].events[1];
   EXPECT_NEAR(GameMath::angleDistance(stop.toRotation, 0.0f), 0.0f, 0.01f);
   EXPECT_EQ(stop.overrideFacing, 1);
   const TimelineEvent& step = units[0].events[2];
   EXPECT_EQ(step.time, 3200.0f);
   // A step lasts 500 ms and ends where it began: it changes the facing, not the place.
   EXPECT_EQ(step.endTime, 3700.0f);
   EXPECT_EQ(step.endPosition, at);
   EXPECT_NEAR(GameMath::angleDistance(step.toRotation, 180.0f), 0.0f, 0.01f);
   EXPECT_STREQ(step.name, "not specified");

   // The unit holding the ball is left alone.
   ball.ballKeys.clear();
   BallKeyframe held;
   held.held = 1;
   // The holder is matched by unit id. The stop then keeps its rotation of -1 and gets no steps,
   // even though it lasts 1500 ms.
   held.holder = units[0].unitId;
   ball.ballKeys.push_back(held);
   prepFill(units[0], {{TET_Stop, 1000, at}, {TET_Start, 2500, at}, {TET_EndTurn, 3000, at}});
   close();
   EXPECT_EQ(units[0].events[0].toRotation, -1.0f);
   EXPECT_EQ(units[0].events.size(), 3u);
}

TEST_F(OutcomeGaps, ABallSwingingEverySampleStepsAtEachAndTheStopStaysPut)
{
   // The ball jumps to the unit's other side at every 1100 ms sample: eleven steps go in after the
   // stop, growing the list well past its first storage while the samples are still being taken.
   const Point2F at(500, 500);
   auto around = [&](F32 heading) { return at + GameMath::headingToDirection(heading) * 100.0f; };
   // Sample 0 sets the facing of the stop and each later one is 180 degrees from the one before.
   // Sample 11 is at 13100, 1900 ms before the start, and still gives a step; sample 12 is at
   // 14200, only 800 ms before it, and gives none.
   for (S32 k = 0; k <= 12; k++)
      looseBallAt(1000.0f + 1100.0f * F32(k), around(k % 2 ? 180.0f : 0.0f));
   prepFill(units[0], {{TET_Stop, 1000, at}, {TET_Start, 15000, at}, {TET_EndTurn, 15001, at}});
   close();
   // The stop, eleven steps, the start and the turn end make 14.
   ASSERT_EQ(units[0].events.size(), 14u);
   EXPECT_EQ(units[0].events[0].type, TET_Stop);
   EXPECT_EQ(units[0].events[0].time, 1000.0f);
   for (U32 k = 1; k <= 11; k++)
   {
      const TimelineEvent& step = units[0].events[k];
      EXPECT_EQ(step.type, TET_Step) << k;
      EXPECT_EQ(step.time, 1000.0f + 1100.0f * F32(k)) << k;
      EXPECT_NEAR(GameMath::angleDistance(step.toRotation, k % 2 ? 180.0f : 0.0f), 0.0f, 0.01f) << k;
   }
   EXPECT_NE(units[0].events[12].type, TET_Step) << "the last sample is 1078 ms or more before the start";
}

TEST_F(OutcomeGaps, AMovingEndGetsAStop)
{
   // Two events are not closed.
   prepFill(units[0], {{TET_Start, 0, {0, 0}}, {TET_EndTurn, 1000, {500, 0}}});
   close();
   EXPECT_EQ(units[0].events.size(), 2u);

   // 30 units short: the last turn becomes the stop, a start becomes idle-if-necessary.
   prepFill(units[0], {{TET_Start, 0, {0, 0}}, {TET_Turn, 500, {470, 0}}, {TET_EndTurn, 1000, {500, 0}}});
   close();
   EXPECT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Start, TET_Stop, TET_EndTurn}));
   prepFill(units[0], {{TET_Stop, 0, {0, 0}}, {TET_Start, 500, {470, 0}}, {TET_EndTurn, 1000, {500, 0}}});
   close();
   EXPECT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Stop, TET_IdleIfNecessary, TET_EndTurn}));

   // Without the script the stop lands at the last move's time.
   prepFill(units[0], {{TET_Stop, 0, {0, 0}}, {TET_Start, 500, {0, 0}}, {TET_EndTurn, 1000, {500, 0}}});
   close();
   ASSERT_EQ(prepTypes(units[0]), (std::vector<S32>{TET_Stop, TET_Start, TET_Stop, TET_EndTurn}));
   EXPECT_EQ(units[0].events[2].time, 500.0f);
   EXPECT_EQ(units[0].events[2].position, Point2F(500, 0));
   EXPECT_STREQ(units[0].events[2].name, "pre process trying to close gaps");

   // This has to come after the case above, which relies on the function not being defined yet. It
   // gives half a millisecond per unit, so 500 units take 250 ms.
   Con::evaluateScript("function slowestTimeToCoverDistance(%d) { return %d * 0.5; }");
   for (F32 endAt : {1000.0f, 600.0f})
   {
      prepFill(units[0], {{TET_Stop, 0, {0, 0}}, {TET_Start, 500, {0, 0}}, {TET_EndTurn, endAt, {500, 0}}});
      close();
      ASSERT_EQ(units[0].events.size(), 4u);
      // The stop belongs at 500 + 250 = 750. With the turn ending at 600 that is too late, so it
      // is held to 1 ms before the end, at 599.
      EXPECT_EQ(units[0].events[2].time, endAt == 1000.0f ? 750.0f : 599.0f);
   }

   // A chase still running gets its stop.
   prepFill(units[0],
            {{TET_Stop, 0, {0, 0}}, {TET_ContinueChase, 500, {0, 0}}, {TET_EndTurn, 1000, {500, 0}}});
   close();
   EXPECT_EQ(prepTypes(units[0]),
             (std::vector<S32>{TET_Stop, TET_ContinueChase, TET_StopChase, TET_EndTurn}));
   // The script function is still defined here, yet the chase stop does not land at 750: it goes 1
   // ms before the turn end.
   EXPECT_EQ(units[0].events[2].time, 999.0f);
}
