#include "game/timeline/scriptTimelineEvent.h"

#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TimelineConsole : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      for (S32 id : {7, 9})
      {
         GamePlayer unit;
         unit.id = id;
         manager->addUnitTimeline(unit);
      }
   }

   Timeline& timeline(U32 i) { return *manager->timelines()[i]; }
   std::string eval(const char* text) { return Con::evaluateScript(text); }
};
} // namespace

TEST_F(TimelineConsole, EventsFromScript)
{
   EXPECT_EQ(eval("return pmGetNTimelines();"), "2");
   EXPECT_EQ(eval("return pmGetPlayerIdForTimeline(1);"), "9");
   eval("pmAddEvent(0, -1, 1, 100, \"1 2\", \"3 4\", 90, 200, -1, \"5 6\", -1, 2, 11, 12, runA);");
   eval("pmAddEvent(0, 0, 0, 50, \"7 8\", \"0 0\", -1, 0, -1, \"0 0\", -1, -1, -1, -1, first);");
   eval("pmAddEvent(0, 99, 12, 900, \"9 9\", \"0 0\", -1, 0, -1, \"0 0\", -1, -1, -1, -1, last);");
   ASSERT_EQ(eval("return pmGetNSignals(0);"), "3");
   EXPECT_EQ(eval("return pmGetEventTime(0, 1);"), "100");
   EXPECT_EQ(eval("return pmGetEventPosition(0, 1);"), "1 2");
   EXPECT_EQ(eval("return pmGetEventTarget(0, 1);"), "5 6");
   EXPECT_EQ(eval("return pmGetSignalType(0, 1);"), "TET_Start_p");
   EXPECT_EQ(eval("return pmGetTacklerId(0, 1);"), "11");
   EXPECT_EQ(eval("return pmGetTackledId(0, 1);"), "12");
   EXPECT_EQ(eval("return pmGetSignalLandTime(0, 1);"), "-1");
   // A landing time is kept in simulation time and read in playback time.
   timeline(0).events[1].landTime = 500.0f;
   EXPECT_EQ(eval("return pmGetSignalLandTime(0, 1);"), "740");
   timeline(0).events[1].landTime = -1.0f;
   EXPECT_EQ(eval("return pmGetSignalInterception(0, 1);"), "0");
   timeline(0).events[1].interception = 1;
   EXPECT_EQ(eval("return pmGetSignalInterception(0, 1);"), "1");
   eval("pmSetSignalType(0, 2, 999);");
   EXPECT_EQ(eval("return pmGetSignalType(0, 2);"), "UNDEFINED_p");
   eval("pmSetSignalType(0, 2, 12);");
   EXPECT_EQ(timeline(0).events[2].type, 12);
   EXPECT_EQ(timeline(0).events[1].forcedVariant, 2);
   EXPECT_STREQ(timeline(0).events[2].name, "last");

   eval("pmSetEventTime(0, 1, 150); pmSetEventPosition(0, 1, \"10 20\"); pmSetEventToRot(0, 1, 45);");
   EXPECT_EQ(timeline(0).events[1].time, 150.0f);
   EXPECT_EQ(timeline(0).events[1].position, Point2F(10, 20));
   EXPECT_EQ(timeline(0).events[1].toRotation, 45.0f);
   EXPECT_EQ(eval("return pmIsPlayerRunningJustBeforeHere(0, 2);"), "1");
   EXPECT_EQ(eval("return pmGetPlayerRotJustBeforeHere(0, 2);"), "45");
   // The place after the last event looks back over all of them; one past it is no event.
   EXPECT_EQ(eval("return pmIsPlayerRunningJustBeforeHere(0, 3);"), "1");
   EXPECT_EQ(eval("return pmGetPlayerRotJustBeforeHere(0, 3);"), "45");
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("return pmGetPlayerRotJustBeforeHere(0, 4);"), "0");
      EXPECT_TRUE(capture.contains("pmGetPlayerRotJustBeforeHere - no event 4"));
   }

   eval("pmMoveEventTo(0, 2, 0);");
   EXPECT_EQ(timeline(0).events[0].type, TET_EndTurn);
   eval("pmClearEventsInclusive(0, 1, -1);");
   EXPECT_EQ(timeline(0).events.size(), 1u);

   eval("pmSetNonSimExact(1, 300, true); pmSetTurnAfterAttainBallByTackle(1);");
   EXPECT_EQ(timeline(1).nonSimExact, 1);
   EXPECT_EQ(timeline(1).nonSimExactTime, 300.0f);
   EXPECT_EQ(eval("return pmGetTurnAfterAttainBallByTackle(1);"), "1");
   EXPECT_EQ(eval("return pmGetTurnEndPos(1);"), "-1 -1");
   EXPECT_EQ(eval("return pmIsDazedAtTurnEnd(1);"), "0");
   timeline(1).dazedAtTurnEnd = 1;
   EXPECT_EQ(eval("return pmIsDazedAtTurnEnd(1);"), "1");
   EXPECT_EQ(eval("return pmGetSmallAngle(270);"), "-90");
   EXPECT_EQ(eval("return pmGetClosestDistLinePoint(\"0 0\", \"10 0\", \"5 3\");"), "3");

   // A direct event lists its interstates under it; its out angle is the facing it was given.
   TimelineEvent direct;
   direct.type = TET_Direct_ISS;
   direct.time = 950.0f;
   direct.position = Point2F(1, 2);
   direct.overrideFacing = 1;
   direct.facingOverride = 30.0f;
   Interstate idle = Interstate::ofKind(ISS_Idle, 10.0f, 20.0f);
   idle.definedTime = 960.0f;
   idle.definedPos = Point2F(3, 4);
   ASSERT_TRUE(direct.addDirect(idle, false, false));
   timeline(0).appendEvent(direct);
   VL2Test::ConsoleCapture capture;
   capture.clear();
   eval("pmPrintPlayerSignals(7); pmPrintPlayerSignals(1234);");
   const std::vector<std::string> printed = {
       "-------------",
       "-- pmPrintPlayerSignals",
       "-------------",
       "signal: TET_EndTurn,   time: 900.000000,   pos: (9.000000, 9.000000),  to rot: -1.000000,  out "
       "angle: "
       "-1.000000,  target:  (0.000000, 0.000000)",
       "signal: TET_Direct_ISS,   time: 950.000000,   pos: (1.000000, 2.000000),  to rot: -1.000000,  out "
       "angle: "
       "30.000000,  target:  (0.000000, 0.000000)",
       "    iss: ISS_Idle,   time: 960.000000,   pos: (3.000000, 4.000000),  startAngle: 10.000000,  "
       "endAngle: "
       "20.000000",
       "-------------",
       // A unit without a timeline prints the head alone.
       "-------------",
       "-- pmPrintPlayerSignals",
       "-------------",
   };
   EXPECT_EQ(capture.lines(), printed);
   eval("clearTimelines();");
   EXPECT_EQ(eval("return pmGetNTimelines();"), "0");
}

TEST_F(TimelineConsole, HostileIndicesDoNothingAndSayWhy)
{
   eval("pmAddEvent(0, -1, 1, 100, \"1 2\", \"3 4\", 90, 200, -1, \"5 6\", -1, 2, 11, 12, runA);");
   struct Case
   {
      const char* call;
      const char* result;
      const char* message;
   };
   const Case cases[] = {
       {"return pmGetEventTime(5, 0);", "-1", "pmGetEventTime - no timeline 5"},
       {"return pmGetEventTime(0, 3);", "-1", "pmGetEventTime - no event 3"},
       {"return pmGetEventPosition(0, -1);", "", "pmGetEventPosition - no event -1"},
       {"return pmGetSignalType(-2147483648, 0);", "", "pmGetSignalType - no timeline"},
       {"return pmGetPlayerIdForTimeline(99999999999);", "-1", "no timeline"},
       {"pmSetEventTime(0, 1, 5);", "", "pmSetEventTime - no event 1"},
       {"pmClearEventsInclusive(0, 4, 2);", "", "pmClearEventsInclusive - no events"},
       {"pmMoveEventTo(0, 0, 7);", "", "pmMoveEventTo - no event"},
       {"return pmGetAnimDuration(0, 1, 0, 40);", "0", "pmGetAnimDuration - animation does not exist!"},
       {"return pmGetNAnimVariants(0, 500);", "0", ""},
       {"pmSetStopOutAngleForCatch(0, 2147483647);", "", "pmSetStopOutAngleForCatch - no event 2147483647"},
   };
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(c.call), c.result) << c.call;
      if (*c.message)
      {
         EXPECT_TRUE(capture.contains(c.message)) << c.call;
      }
   }
   EXPECT_EQ(timeline(0).events.size(), 1u);
   EXPECT_EQ(timeline(0).events[0].time, 100.0f);

   // A timeline being built refuses changes and still answers reads.
   timeline(0).building = true;
   VL2Test::ConsoleCapture capture;
   eval("pmSetEventTime(0, 0, 5); pmAddEvent(0, -1, 1, 1, \"0 0\", \"0 0\", 0, 0, 0, \"0 0\", -1, -1, -1, "
        "-1, x);");
   EXPECT_TRUE(capture.contains("pmSetEventTime - the timeline is being built"));
   EXPECT_EQ(timeline(0).events.size(), 1u);
   EXPECT_EQ(timeline(0).events[0].time, 100.0f);
   EXPECT_EQ(eval("return pmGetEventTime(0, 0);"), "100");
   timeline(0).building = false;
}

TEST_F(TimelineConsole, ScriptTimelineEventsBuildDirectInterstates)
{
   eval("new ScriptTimelineEvent(TestDirectEvent);");
   auto* object = Sim::lookupObjectOf<ScriptTimelineEvent>("TestDirectEvent");
   ASSERT_NE(object, nullptr);
   eval("TestDirectEvent.setBasicParameters(57, 300, \"4 5\");");
   EXPECT_EQ(object->event.type, TET_Direct_ISS);
   EXPECT_EQ(object->event.position, Point2F(4, 5));
   EXPECT_EQ(object->event.finalFacing, -1111.0f);

   eval("TestDirectEvent.addISState(3, 10, 20, true, 1, -1);");
   eval("TestDirectEvent.addISState(15, -1111, -1111, false, -1, 4, true);");
   eval("TestDirectEvent.addISState(15, 0, 0, false);");
   eval("TestDirectEvent.addISState(15, 0, 0, false, -1, 4, true, 9);");
   eval("TestDirectEvent.addISState(500, 0, 0, false, -1, 4);");
   eval("TestDirectEvent.addAnchorISState(700, \"1 1\");");
   ASSERT_EQ(object->event.directCount, 3) << "7 and 10 arguments and a bad type are refused";
   const Interstate& run = *object->event.directInterstates[0];
   EXPECT_EQ(run.ambient, 1);
   EXPECT_EQ(run.endAngle, 20.0f);
   EXPECT_EQ(run.variant, 1);
   EXPECT_EQ(run.hasFixedAnim, 0);
   const Interstate& idle = *object->event.directInterstates[1];
   EXPECT_EQ(idle.hasFixedAnim, 1);
   EXPECT_EQ(idle.pinnedLoop, 1);
   EXPECT_EQ(object->event.startAngleUnset[1], 1);
   EXPECT_EQ(object->event.endAngleUnset[1], 1);
   EXPECT_EQ(object->event.finalFacing, 20.0f) << "the last end angle that was given";
   EXPECT_TRUE(object->event.directInterstates[2]->isAnchor());

   // From three states on, the anchor's time is at most the last anchor's plus the states after it.
   eval("TestDirectEvent.addAnchorISStateToFitTime(400, \"2 2\", 0);");
   EXPECT_EQ(object->event.directInterstates[3]->definedTime, 400.0f);
   eval("TestDirectEvent.addISState(3, 0, 0, true, -1, -1);");
   eval("TestDirectEvent.addAnchorISStateToFitTime(900, \"2 2\", 0);");
   EXPECT_EQ(object->event.directInterstates[5]->definedTime, 400.0f) << "no animation data: no length";

   eval("TestDirectEvent.addToTimeline(1, -5); TestDirectEvent.addToTimeline(1, 0);");
   ASSERT_EQ(timeline(1).events.size(), 2u);
   EXPECT_EQ(timeline(1).events[0].directCount, 6);
   EXPECT_NE(timeline(1).events[0].directInterstates[0], object->event.directInterstates[0]);
   // Both copies are the one event: the object's id, while each owns its interstates.
   EXPECT_EQ(timeline(1).events[0].id, object->event.id);
   EXPECT_EQ(timeline(1).events[1].id, object->event.id);
   EXPECT_NE(timeline(1).events[0].directInterstates[0], timeline(1).events[1].directInterstates[0]);
   eval("TestDirectEvent.addToTimeline(8, 0);");
   // New basic parameters forget the last end angle and keep the interstates.
   eval("TestDirectEvent.setBasicParameters(57, 600, \"6 7\");");
   EXPECT_EQ(object->event.finalFacing, -1111.0f);
   EXPECT_EQ(object->event.directCount, 6);
   EXPECT_EQ(object->event.time, 600.0f);
   object->deleteObject();
   EXPECT_EQ(timeline(1).events[1].directInterstates[5]->definedTime, 400.0f) << "the copies outlive it";
}

// A script event put among a timeline's events takes the place of a fresh one, which draws an
// event id, as an appended event's fresh record does. pmAddEvent's own event draws one more.
TEST_F(TimelineConsole, AScriptEventPutInATimelineDrawsTheIdOfAFreshRecord)
{
   eval("new ScriptTimelineEvent(TestPlacedEvent); TestPlacedEvent.setBasicParameters(57, 10, \"0 0\");");
   auto* object = Sim::lookupObjectOf<ScriptTimelineEvent>("TestPlacedEvent");
   ASSERT_NE(object, nullptr);
   const struct
   {
      const char* index;
      S32 drawn;
   } rows[] = {{"0", 1}, {"5", 1}, {"0", 1}, {"1", 1}, {"4", 1}};
   for (const auto& row : rows)
   {
      const S32 before = peekTimelineEventId();
      eval((std::string("TestPlacedEvent.addToTimeline(1, ") + row.index + ");").c_str());
      EXPECT_EQ(peekTimelineEventId() - before, row.drawn) << "at " << row.index;
   }
   ASSERT_EQ(timeline(1).events.size(), 5u);
   for (const TimelineEvent& event : timeline(1).events)
      EXPECT_EQ(event.id, object->event.id);
   object->deleteObject();

   // pmAddEvent makes its event, and appending it makes a fresh record as well.
   for (const auto& [index, drawn] : {std::pair<const char*, S32>{"0", 2}, {"0", 1}, {"9", 2}})
   {
      const S32 before = peekTimelineEventId();
      eval((std::string("pmAddEvent(0, ") + index +
            ", 1, 1, \"0 0\", \"0 0\", 0, 0, 0, \"0 0\", -1, -1, -1, -1, x);")
               .c_str());
      EXPECT_EQ(peekTimelineEventId() - before, drawn) << "pmAddEvent at " << index;
   }
   EXPECT_EQ(timeline(0).events.size(), 3u);
}

TEST_F(TimelineConsole, AFittedAnchorAddsTheFirstAnimationsAfterTheLastAnchor)
{
   // Type A: variant 0 plays 300 ms. Type B: variant 0 plays 9000 ms, variant 1 400 ms.
   AnimDatabase database;
   const S32 typeA = ISS_Idle;
   const S32 typeB = ISS_Idle + 1;
   for (const auto& v : {std::pair<S32, F32>{typeA, 300.0f}, {typeB, 9000.0f}, {typeB, 400.0f}})
   {
      AnimVariantRecord record;
      AnimEntry entry;
      entry.length = v.second;
      record.entries.push_back(entry);
      database.variants[v.first].push_back(record);
   }
   PlayerAnimData data;
   data.database = &database;
   timeline(0).animData = &data;

   const std::string a = std::to_string(typeA);
   const std::string b = std::to_string(typeB);
   eval("new ScriptTimelineEvent(TestFitEvent);");
   auto* object = Sim::lookupObjectOf<ScriptTimelineEvent>("TestFitEvent");
   ASSERT_NE(object, nullptr);
   eval("TestFitEvent.setBasicParameters(57, 0, \"0 0\");");
   // An earlier anchor at 200, then the last anchor at 1000 and the two states after it.
   const std::string lastAnchorOn = "TestFitEvent.addAnchorISState(1000, \"1 1\");TestFitEvent.addISState(" +
                                    a + ", 0, 0, false, -1, -1);TestFitEvent.addISState(" + b +
                                    ", 0, 0, false, 1, -1);";
   eval(("TestFitEvent.addAnchorISState(200, \"0 0\");TestFitEvent.addISState(" + a +
         ", 0, 0, false, -1, -1);" + lastAnchorOn)
            .c_str());
   const struct
   {
      const char* given;
      F32 expected;
   } cases[] = {
       {"2500", 1700.0f}, // the anchor at 1000, then 300 (variant 0 when none is asked) and 400
       {"1500", 1500.0f}, // the given time when it is the smaller
   };
   for (const auto& c : cases)
   {
      eval((std::string("TestFitEvent.addAnchorISStateToFitTime(") + c.given + ", \"2 2\", 0);").c_str());
      EXPECT_EQ(object->event.directInterstates[object->event.directCount - 1]->definedTime, c.expected)
          << c.given;
      object->event.releaseDirect();
      eval(lastAnchorOn.c_str());
   }
   object->deleteObject();
   timeline(0).animData = nullptr;
   data.database = nullptr;
}

TEST_F(TimelineConsole, TheFacingBeforeAnEventReadsADirectEventsInterstatesFromTheLast)
{
   Timeline& unit = timeline(1);
   TimelineEvent start, stop, direct, anchorsOnly, end;
   start.type = TET_Start;
   stop.type = TET_Stop;
   stop.position = Point2F(0, 10);
   direct.type = TET_Direct_ISS;
   direct.toRotation = 70.0f; // a direct event's own angles do not count
   ASSERT_TRUE(direct.addDirect(Interstate::ofKind(ISS_Idle, 10.0f, 30.0f), false, false));
   ASSERT_TRUE(direct.addDirect(Interstate::anchor(Point2F(0, 10), 500.0f), false, false));
   anchorsOnly.type = TET_Direct_ISS;
   anchorsOnly.toRotation = 80.0f;
   ASSERT_TRUE(anchorsOnly.addDirect(Interstate::anchor(Point2F(0, 10), 600.0f), false, false));
   end.type = TET_EndTurn;
   for (const TimelineEvent* event : {&start, &stop, &direct, &anchorsOnly, &end})
      unit.appendEvent(*event);
   const std::string stopHeading = eval("return pmGetRotOfVecBetween(\"0 0\", \"0 10\");");
   const struct
   {
      const char* event;
      std::string facing;
   } cases[] = {
       {"1", "0"},         // nothing before the start
       {"2", stopHeading}, // a stop faces along the leg into it
       {"3", "30"},        // the latest interstate that has an end angle
       {"4", "30"},        // a direct event without one passes to the event before
       {"4.9", "30"},      // the index is truncated
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval((std::string("return pmGetPlayerRotJustBeforeHere(1, ") + c.event + ");").c_str()),
                c.facing)
          << c.event;
}

TEST_F(TimelineConsole, BallPossessionIsReadAtTheTwoInstantsOnly)
{
   EXPECT_EQ(eval("return pmDoesPlayerHaveBallBetweenTimes(0, 0, 1000);"), "0") << "no possession keys";
   // Free until 200, held from 200 to 300, free again from 300.
   for (const auto& k : {std::pair<F32, U8>{100.0f, 0}, {200.0f, 1}, {300.0f, 0}})
   {
      StepKey key;
      key.time = k.first;
      key.on = k.second;
      timeline(0).stepKeys[0].push_back(key);
   }
   const struct
   {
      const char* times;
      const char* held;
   } cases[] = {
       {"50, 350", "0"},  // gained and lost strictly between the two
       {"150, 250", "1"}, // the second instant holds it
       {"250, 50", "1"},  // the first instant holds it
       {"200, 900", "1"}, // a key's own time takes its flag
       {"300, 300", "0"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval((std::string("return pmDoesPlayerHaveBallBetweenTimes(0, ") + c.times + ");").c_str()),
                c.held)
          << c.times;
}

// Moving the first event to the last place, clearing a range that ends before it starts, and the
// out angle of a stop before a catch: from the next event's position toward its target.
TEST_F(TimelineConsole, EventsMoveClearAndFaceTheCatch)
{
   for (const char* name : {"a", "b", "c"})
      eval((std::string("pmAddEvent(0, -1, 1, 100, \"0 0\", \"0 0\", -1, 0, -1, \"0 0\", -1, -1, -1, -1, ") +
            name + ");")
               .c_str());
   eval("pmMoveEventTo(0, 0, 2);");
   ASSERT_EQ(timeline(0).events.size(), 3u);
   EXPECT_STREQ(timeline(0).events[0].name, "b");
   EXPECT_STREQ(timeline(0).events[2].name, "a");

   {
      VL2Test::ConsoleCapture capture;
      eval("pmClearEventsInclusive(0, 2, 1);");
   }
   EXPECT_EQ(timeline(0).events.size(), 3u);
   eval("pmClearEventsInclusive(0, 1, 1);");
   ASSERT_EQ(timeline(0).events.size(), 2u);
   EXPECT_STREQ(timeline(0).events[1].name, "a");

   timeline(0).events[1].position = Point2F(10, 10);
   timeline(0).events[1].target = Point2F(20, 10);
   eval("pmSetStopOutAngleForCatch(0, 0);");
   EXPECT_FLOAT_EQ(timeline(0).events[0].toRotation, GameMath::headingOf(Point2F(10, 0)));
   // The last event has no next one to face: it keeps its angle.
   eval("pmSetStopOutAngleForCatch(0, 1);");
   EXPECT_FLOAT_EQ(timeline(0).events[1].toRotation, -1.0f);
}
