/*
 * Drives the camera-time script functions through evaluated script text and checks what they leave
 * in the camera line and what they return or print. The fixture renews the camera timeline before
 * each test, and its helpers fill the time programs, signal events and animation events that the
 * script calls then read or rewrite. Event times are stored as simulation time while the script
 * functions take and return playback time, 148 of the first being 100 of the second. Time programs
 * are keyed by playback time, so the tests compare their entries with the script arguments
 * directly.
 */
#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CameraTime : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      // The base set-up runs first because the next two calls already go through manager. Starting
      // from a renewed camera timeline matters since many tests check exact entry counts.
      GameTest::TurnFixture::SetUp();
      manager->renewCameraTimeline();
      manager->clearTimelines();
   }
   // Looks the camera timeline up on each call, so manager must already hold one, as it does after
   // SetUp.
   CameraLine& line() { return *manager->cameraTimeline(); }
   // Tests that need a value write "return" in the text and get it back as a string, which is why
   // numbers go through std::stof. The other calls are made for their effect on the timelines or
   // the console.
   std::string eval(const std::string& text) { return Con::evaluateScript(text.c_str()); }

   // Takes simulation time: an event signalled at 148 is listed at 100 by a playback-time query.
   // Events are appended without sorting, so callers signal them in ascending time.
   void signal(S32 type, F32 simTime, S32 idA = 1, S32 idB = 2)
   {
      CameraSignalEvent event;
      event.type = type;
      event.time = simTime;
      event.idA = idA;
      event.idB = idB;
      // The fractions show how a listing prints positions: 10.5 and 20.5 come out as 10 and 20.
      event.x = 10.5f;
      event.y = 20.5f;
      line().signalEvents.push_back(event);
   }

   /// Appends entries at the given times mapping each time to twice itself.
   static void addDoubledEntries(Vector<TimeProgramEntry>& program, std::initializer_list<F32> times)
   {
      for (const F32 t : times)
      {
         TimeProgramEntry entry;
         entry.time = t;
         // Doubling keeps an entry's value distinct from its time, so a moved entry shows whether
         // its value went with it: 1000 maps to 2000 and must still do so after a move to 1500.
         entry.value = t * 2.0f;
         program.push_back(entry);
      }
   }

   /// A unit in the turn with a timeline whose animation events start at the given simulation times
   /// and play at the given rates.
   Timeline& unitWithEvents(S32 id, std::initializer_list<std::pair<F32, F32>> events)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      state->addUnit(unit);
      Timeline& timeline = *manager->addUnitTimeline(*unit);
      for (const auto& e : events)
      {
         AnimProgramEvent event;
         event.time = e.first;
         event.speed = e.second;
         // The name depends on the start time alone: the event at 0 is "idle" and later ones are
         // "run", which the animation queries search for.
         event.single.name = gInternTable->intern(e.first == 0.0f ? "idle" : "run");
         timeline.animProgram.push_back(event);
      }
      return timeline;
   }
};
} // namespace

TEST_F(CameraTime, AHeldShiftLeavesTheTimeStandingStill)
{
   for (Vector<TimeProgramEntry>* program : {&line().simTimeProgram, &line().camTimeProgram})
      addDoubledEntries(*program, {0.0f, 1000.0f});
   // The last argument asks for the hold. The entry at 1000 stays, and a further one with the same
   // value 2000 appears at 1500, so the outcome rests for the 500 ms in between. One call changes
   // both programs.
   eval("camMoveAllTimeProgramFramesAfter(1000, 500, 1);");
   for (const Vector<TimeProgramEntry>* program : {&line().simTimeProgram, &line().camTimeProgram})
   {
      ASSERT_EQ(program->size(), 3u);
      EXPECT_EQ((*program)[1].time, 1000.0f);
      EXPECT_EQ((*program)[2].time, 1500.0f);
      EXPECT_EQ((*program)[2].value, 2000.0f);
   }
   // Works on the result of the held shift, where the second entry is still at 1000; moving by 100
   // without the hold takes it to 1100.
   eval("camMoveAllTimeProgramFramesAfter(1000, 100, 0);");
   EXPECT_EQ(line().simTimeProgram[1].time, 1100.0f) << "without the hold the entry at the time moves too";
}

TEST_F(CameraTime, AHeldClearStandsStillUntilJustBeforeItsEnd)
{
   struct Case
   {
      const char* call;
      // A pointer to member lets one loop run the same checks on either program, each paired with
      // the script call that clears it.
      Vector<TimeProgramEntry> CameraLine::*program;
   };
   const Case cases[] = {{"camClearTimeProgramFrames(500, 1500, 1, 1);", &CameraLine::simTimeProgram},
                         {"camClearCamTimeProgramFrames(500, 1500, 1, 1);", &CameraLine::camTimeProgram}};
   for (const Case& c : cases)
   {
      Vector<TimeProgramEntry>& program = line().*c.program;
      program.clear();
      addDoubledEntries(program, {0.0f, 1000.0f, 2000.0f});
      eval(c.call);
      const F32 atFrom = CameraLine::sampleTimeProgram(program, 500.0f);
      // 1000 is probed because an entry mapping to 2000 stood there before the clear, and 1499
      // because the held value must last almost to the end at 1500.
      for (const F32 t : {750.0f, 1000.0f, 1499.0f})
         EXPECT_EQ(CameraLine::sampleTimeProgram(program, t), atFrom) << c.call << " at " << t;
      EXPECT_EQ(CameraLine::sampleTimeProgram(program, 1500.0f), 4000.0f) << c.call;
   }
}

TEST_F(CameraTime, ASpeedProgramAndACopyIntoTheCameraTime)
{
   // The entries between start and end build a speed curve. Ending it at 1000 writes the resulting
   // section into the simulation time program from playback time 1000 and returns the time at
   // which the section ends.
   eval("camStartTimeProgram(); camAddTimeProgramEntry(0, 0.5); camAddTimeProgramEntry(100, 0.5);");
   // Half speed over the 19 steps of 5 ms below 100: 190 ms more.
   EXPECT_FLOAT_EQ(std::stof(eval("return camEndTimeProgram(1000);")), 1190.0f);
   EXPECT_EQ(line().speedCurve.keys.size(), 2u) << "the speed program itself stays";
   // The window 1000 to 1100 is copied with outcomes 0 to 100 rescaled to 0 to 1. At half speed,
   // 100 ms of playback advance the outcome by only 50, hence the last value of 0.5.
   eval("camCopyTimeProgToCamTimeProg(1000, 1100, 0, 100, 0, 1);");
   ASSERT_FALSE(line().camTimeProgram.empty());
   EXPECT_EQ(line().camTimeProgram.first().time, 1000.0f);
   EXPECT_FLOAT_EQ(line().camTimeProgram.last().value, 0.5f) << "outcome 50 of 0..100 maps to 0.5";
}

TEST_F(CameraTime, ASpeedProgramFromAnEntryAlreadyThereStartsAtItsOwnFirstTime)
{
   // The import seeds the program with (0, 0); a section written from playback time 0 takes that
   // entry's place, so the outcome shown at the start is the section's first time.
   addDoubledEntries(line().simTimeProgram, {0.0f});
   eval("camStartTimeProgram(); camAddTimeProgramEntry(2000, 1); camAddTimeProgramEntry(2100, 1);");
   // At speed 1 the 19 steps of 5 ms below 2100 take 19 x 5 = 95 ms, counted from playback time 0.
   EXPECT_FLOAT_EQ(std::stof(eval("return camEndTimeProgram(0);")), 95.0f);
   EXPECT_EQ(line().simTimeProgram.size(), 20u) << "one entry at the start and one per step";
   EXPECT_EQ(CameraLine::sampleTimeProgram(line().simTimeProgram, 0.0f), 2000.0f);
   // Ten steps of 5 ms at speed 1 lead from 2000 to 2050.
   EXPECT_FLOAT_EQ(CameraLine::sampleTimeProgram(line().simTimeProgram, 50.0f), 2050.0f);
}

TEST_F(CameraTime, TimeFocusSlowsTheUnitsAnimations)
{
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("return testTimeFocus(0, 0, 0, 100, 77);"), "0");
   EXPECT_TRUE(console.contains("testTimeFocus could not find player with id: 77"));
   // A failed unit lookup must return before anything is written to the program.
   EXPECT_TRUE(line().simTimeProgram.empty());

   // One event playing at 2 over the whole window: speed 0.3, ramps of 30 ms of simulation time.
   unitWithEvents(4, {{0.0f, 2.0f}});
   const F32 end = std::stof(eval("return testTimeFocus(0, 0, 0, 1000, 4);"));
   // 1000 ms of playback are 1480 of simulation time. Taking off a 30 ms ramp at each end leaves
   // 1420, about 959.5 ms of playback, which lasts about 3198 ms at speed 0.3.
   const F32 slowed = toSimTime(1000.0f) - 60.0f;
   EXPECT_NEAR(end, fromSimTime(slowed) / 0.3f, 5.0f / 0.3f) << "within one step";
   EXPECT_EQ(line().simTimeProgram.first().value, fromSimTime(30.0f)) << "the ramp is at most 30 ms";
}

TEST_F(CameraTime, ScriptWeightedFocusCameraTimeClearsAndPrints)
{
   // One event playing at 2, the speed program at 0.5 throughout: speed 1 / 2 x 0.5 = 0.25.
   unitWithEvents(4, {{0.0f, 2.0f}});
   eval("camStartTimeProgram(); camAddTimeProgramEntry(0, 0.5); camAddTimeProgramEntry(2000, 0.5);");
   const F32 end = std::stof(eval("return testTimeFocusWithScriptProg(0, 0, 0, 1000, 4);"));
   // The same 959.5 ms at speed 0.25 last about 3838 ms, and one 5 ms step at that speed is 20 ms
   // of tolerance.
   const F32 slowed = toSimTime(1000.0f) - 60.0f;
   EXPECT_NEAR(end, fromSimTime(slowed) / 0.25f, 5.0f / 0.25f);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("return testTimeFocusWithScriptProg(0, 0, 0, 100, 77);"), "0");
   EXPECT_TRUE(console.contains("testTimeFocus could not find player with id: 77"));

   // The camera-time clear keeps its ends and holds the mapped time until just before its end.
   addDoubledEntries(line().camTimeProgram, {0.0f, 1000.0f, 2000.0f});
   // Counted just before the clear, because the focus call above has already filled this program.
   const U32 simEntries = line().simTimeProgram.size();
   eval("camClearCamTimeProgramFrames(500, 1500, 1, 1);");
   ASSERT_EQ(line().camTimeProgram.size(), 5u);
   EXPECT_EQ(line().camTimeProgram[1].time, 500.0f);
   EXPECT_EQ(line().camTimeProgram[1].value, 0.0f);
   // The entry 0.01 before the end repeats the held value 0, which confines the jump to 4000 to
   // the gap between 1499.99 and 1500.
   EXPECT_EQ(line().camTimeProgram[2].time, 1499.99f);
   EXPECT_EQ(line().camTimeProgram[2].value, 0.0f) << "the kept end's mapped time at 500";
   EXPECT_EQ(line().camTimeProgram[3].value, 4000.0f);
   EXPECT_EQ(line().simTimeProgram.size(), simEntries) << "the outcome mapping is left alone";

   CameraFrame look;
   look.time = 0.0f;
   // The target is stored in world coordinates and the script answers in game coordinates without
   // the height, so 30, 40, 10 reads back as "30 40". The single frame at 0 also serves the later
   // time 250.
   look.position = gameToWorldCoord(Point3F(30.0f, 40.0f, 10.0f), false);
   line().targetProgram.push_back(look);
   EXPECT_EQ(eval("return camGetOstrimCamTarget(250);"), "30 40");

   signal(CST_Throw, 148.0f);
   eval("printCamSignalEvents();");
   // This print shows the stored simulation time unconverted: 148, not 100.
   EXPECT_TRUE(console.contains("CamSignalEvent 0:  CST_Throw,  148.000000"));
}

TEST_F(CameraTime, PlayQueriesFindAnimationsAndTheirEnds)
{
   // In playback time these events start at 0, 100 and 200.
   Timeline& timeline = unitWithEvents(4, {{0.0f, 1.0f}, {148.0f, 1.0f}, {296.0f, 1.0f}});
   MoveKeyframe key;
   key.x = 3.0f;
   key.y = 4.0f;
   timeline.moveProgram.push_back(key);
   RotKeyframe facing;
   facing.heading = 90.0f;
   timeline.rotProgram.push_back(facing);
   // The answer is the start of the matching event followed by the unit's position and heading,
   // here 100, then 3 4, then 90.
   EXPECT_EQ(eval("return cORAnimUsedInTimePeriod(50, 150, run);"), "100 3 4 90");
   EXPECT_EQ(eval("return cORAnimUsedInTimePeriod(50, 150, walk);"), "-1");
   // At 120 the event started at 100 is playing, and it ends where the next one starts, at 200. An
   // unknown id gives -1.
   EXPECT_EQ(eval("return cORGetAnimEndTime(120, 4);"), "200");
   EXPECT_EQ(eval("return cORGetAnimEndTime(120, -1);"), "-1");
   VL2Test::ConsoleCapture console;
   eval("cORPrintAllAnimsUsedInTimePeriod(0, 150);");
   EXPECT_TRUE(console.contains("Contains anim: idle"));
   EXPECT_TRUE(console.contains("Contains anim: run"));

   // A mixed event names both animations of each of its entries.
   AnimProgramEvent mixed;
   // 400 comes after the last start of 296, so appending keeps the events in time order. In
   // playback time it is about 270.3, which the last check matches by its first four characters.
   mixed.time = 400.0f;
   mixed.isMix = 1;
   mixed.mixCount = 1;
   mixed.mixes[0].sourceA.name = gInternTable->intern("jog_slow");
   mixed.mixes[0].sourceB.name = gInternTable->intern("jog_fast");
   timeline.animProgram.push_back(mixed);
   eval("cORPrintAllAnimsUsedInTimePeriod(280, 300);");
   EXPECT_TRUE(console.contains("Contains anims: jog_slow"));
   EXPECT_TRUE(console.contains("Contains anims: jog_fast"));
   EXPECT_EQ(eval("return cORAnimUsedInTimePeriod(280, 300, jog_fast);").substr(0, 4), "270.")
       << "the event started at simulation time 400, before the window, and plays into it";
}

TEST_F(CameraTime, BallEventsOfAWindow)
{
   signal(CST_PlayStart, 0.0f, -1, -1);
   signal(CST_BC_CrossLOS, 50.0f);
   signal(CST_Throw, 148.0f);
   // Entries are separated by tabs. The one after the play start is already the throw at 100, so
   // the event signalled at 50 of simulation time is left out.
   EXPECT_EQ(eval("return getBallEventsForSimTime(0, 200);").substr(0, 34),
             "0 CST_PlayStart -1 -1 10 20\t100 CS");
   const std::string text = eval("return getBallEventsForSimTime(0, 200);");
   // No test code signals the entry at 200: the query adds it for the throw and gives it the
   // throw's ids.
   EXPECT_NE(text.find("100 CST_Throw 1 2 10 20\t200 CST_PassInAirTurnBreak 1 2"), std::string::npos) << text;
   EXPECT_EQ(text.find("CST_BC_CrossLOS"), std::string::npos);
   EXPECT_EQ(eval("return getBallEventsForSimTime(5000, 6000);"), "");

   // Each catch needs at least 29 characters for its name, ids and position, so 200 of them far
   // exceed the 1024 limit and the list has to be cut.
   for (S32 i = 0; i < 200; i++)
      signal(CST_Catch, 1000.0f + F32(i), 123456, 654321);
   const std::string full = eval("return getBallEventsForSimTime(0, 100000);");
   EXPECT_LT(full.size(), 1024u);
   // The last 19 characters are the ids and position of one catch, which shows that the cut falls
   // after a complete entry and leaves no trailing tab.
   EXPECT_EQ(full.substr(full.size() - 19), "123456 654321 10 20") << "only whole entries";
}
