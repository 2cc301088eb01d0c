/*
 * Pins down how a camera line stores, samples and edits its keys, by building small programs in
 * memory and comparing exact times and values. The operations work on a key list or on the line
 * that holds it, so a test inserts keys, runs the operation and reads the list back, often through
 * keyTimes. Later checks build on what earlier ones left: the copied line is scaled next and reset
 * last, and the signals are windowed before the conversion moves their times. The last test
 * creates the console object that wraps a line, which is why it needs the simulation fixture.
 */
#include "game/timeline/cameraLine.h"

#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simTestSupport.h"
#include "game/timeline/scriptCamLine.h"
#include "game/world/timelineVocabulary.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
CameraFrame frameAt(F32 time, const Point3F& position, S32 tag = 0)
{
   CameraFrame frame;
   frame.time = time;
   frame.position = position;
   frame.tag = tag;
   return frame;
}

// Works for any key type with a time member, so frames, curve keys, step keys and time entries
// share one check. The copy into a std::vector lets a whole list be compared with a literal, which
// catches a missing or extra key as well as a wrong time.
template<class Key> std::vector<F32> keyTimes(const Vector<Key>& keys)
{
   std::vector<F32> times;
   for (const Key& key : keys)
      times.push_back(key.time);
   return times;
}

TimeProgramEntry entryAt(F32 time, F32 value)
{
   TimeProgramEntry entry;
   entry.time = time;
   entry.value = value;
   return entry;
}

CameraSignalEvent signalAt(S32 type, F32 time)
{
   CameraSignalEvent event;
   event.type = type;
   event.time = time;
   return event;
}
} // namespace

TEST(CameraLine, SamplingEmptyAndKeyedPrograms)
{
   CameraLine line;
   // A value that no frame here carries, so an untouched tag can be told from one that was
   // written.
   S32 tag = 9;
   EXPECT_EQ(CameraLine::sampleFrames(line.posProgram, 10.0f, &tag), Point3F(0, 0, 0));
   EXPECT_EQ(tag, 9) << "no frames leave the tag";
   EXPECT_EQ(CameraLine::sampleTimeProgram(line.camTimeProgram, 10.0f), -1.0f);
   EXPECT_EQ(line.fovCurve().sample(10.0f), -1.0f);
   // With no roll keys the second argument comes back, unlike the curves and time programs, which
   // read -1 when empty.
   EXPECT_EQ(line.sampleRoll(10.0f, 0.25f), 0.25f);
   EXPECT_FALSE(CameraLine::sampleStep(line.dofEnableKeys, 10.0f));
   EXPECT_EQ(line.shotSectionId, -1);
   EXPECT_EQ(line.curves[0].lastSampleTime, -100.0f);

   line.posProgram.push_back(frameAt(0.0f, Point3F(0, 0, 0), 1));
   line.posProgram.push_back(frameAt(100.0f, Point3F(10, 20, 30), 2));
   EXPECT_EQ(CameraLine::sampleFrames(line.posProgram, -5.0f, &tag), Point3F(0, 0, 0));
   EXPECT_EQ(tag, 1) << "before the first frame: its tag";
   // Half-way between 0 and 100, so half of (10, 20, 30). The tag is not blended: it switches to 2
   // as soon as the time is past the first frame.
   EXPECT_EQ(CameraLine::sampleFrames(line.posProgram, 50.0f, &tag), Point3F(5, 10, 15));
   EXPECT_EQ(tag, 2) << "between frames: the later frame's tag";

   line.camTimeProgram.push_back(entryAt(0.0f, 0.0f));
   line.camTimeProgram.push_back(entryAt(100.0f, 50.0f));
   line.camTimeProgram.push_back(entryAt(200.0f, 250.0f));
   // 150 lies half-way between 100 and 200, so the value is half-way from 50 to 250, which is 150.
   // Past the last entry the last value holds.
   EXPECT_EQ(CameraLine::sampleTimeProgram(line.camTimeProgram, 150.0f), 150.0f);
   EXPECT_EQ(CameraLine::sampleTimeProgram(line.camTimeProgram, 900.0f), 250.0f);
   // The inverse looks a value up and gives the time: 150 is half-way from 50 to 250, so time 150,
   // and 25 is half of the first segment's 50, so time 50. Values outside the program clamp to its
   // first and last times, 0 and 200.
   EXPECT_EQ(CameraLine::invertTimeProgram(line.camTimeProgram, 150.0f), 150.0f);
   EXPECT_EQ(CameraLine::invertTimeProgram(line.camTimeProgram, 25.0f), 50.0f);
   EXPECT_EQ(CameraLine::invertTimeProgram(line.camTimeProgram, -3.0f), 0.0f);
   EXPECT_EQ(CameraLine::invertTimeProgram(line.camTimeProgram, 999.0f), 200.0f);

   StepKey on;
   on.time = 100.0f;
   on.on = 1;
   StepKey off;
   off.time = 200.0f;
   // The later key goes in first, so the samples below hold only if the insertion sorts by time.
   // The off key relies on a new StepKey being off.
   CameraLine::insertStepKey(line.motionBlurKeys, off);
   CameraLine::insertStepKey(line.motionBlurKeys, on);
   EXPECT_TRUE(CameraLine::sampleStep(line.motionBlurKeys, 0.0f)) << "before the first: its value";
   EXPECT_TRUE(CameraLine::sampleStep(line.motionBlurKeys, 150.0f));
   // A step key counts from its own time on: at exactly 200 the later key already rules.
   EXPECT_FALSE(CameraLine::sampleStep(line.motionBlurKeys, 200.0f));
}

TEST(CameraLine, RollTakesTheShorterWayUnwrapped)
{
   // The expected value takes 2 pi off the larger end when the keys are more than pi apart. From
   // 0.1 to 6.2 the gap is 6.1, so 6.2 becomes about -0.083 and the middle is about 0.008, not
   // 3.15. From 0.5 to 4 the middle is about -0.89: the result may be negative and is not brought
   // back into 0 to 2 pi. A gap of 1 blends plainly.
   struct Case
   {
      F32 e, f, expected;
   };
   // Half-way between keys at 0 and 100.
   const Case cases[] = {
       {0.1f, 6.2f, (0.1f + (6.2f - 2.0f * 3.1415927f)) * 0.5f},
       {0.5f, 4.0f, (0.5f + (4.0f - 2.0f * 3.1415927f)) * 0.5f},
       {6.2f, 0.1f, ((6.2f - 2.0f * 3.1415927f) + 0.1f) * 0.5f},
       {1.0f, 2.0f, 1.5f},
   };
   for (const Case& c : cases)
   {
      CameraLine line;
      line.insertRollKey({100.0f, c.f});
      line.insertRollKey({0.0f, c.e});
      EXPECT_NEAR(line.sampleRoll(50.0f, 0.0f), c.expected, 1e-5f) << c.e << " to " << c.f;
      // Past the last key the stored angle comes back as it was given, 6.2 and not -0.083: the 2
      // pi is taken off for the blend, not in the key.
      EXPECT_EQ(line.sampleRoll(500.0f, 0.0f), c.f);
   }
}

TEST(CameraLine, InsertDoublesAnEqualTimeAndMergeLetsTheExistingFrameWin)
{
   Vector<CameraFrame> frames;
   CameraLine::insertFrame(frames, frameAt(200.0f, Point3F(2, 0, 0)));
   CameraLine::insertFrame(frames, frameAt(100.0f, Point3F(1, 0, 0)));
   CameraLine::insertFrame(frames, frameAt(100.0f, Point3F(9, 0, 0)));
   EXPECT_EQ(keyTimes(frames), (std::vector<F32>{100, 100, 200}));
   // The second frame at 100 does not just join the first: both now carry x 9, so sampling at that
   // time cannot return the older position, whichever of the pair is read.
   EXPECT_EQ(frames[0].position.x, 9.0f);
   EXPECT_EQ(frames[1].position.x, 9.0f);

   Vector<CameraFrame> existing;
   existing.push_back(frameAt(0.0f, Point3F(0, 0, 0)));
   existing.push_back(frameAt(500.0f, Point3F(5, 0, 0)));
   Vector<CameraFrame> incoming;
   incoming.push_back(frameAt(250.0f, Point3F(2, 0, 0)));
   incoming.push_back(frameAt(500.0f, Point3F(7, 0, 0)));
   incoming.push_back(frameAt(900.0f, Point3F(9, 0, 0)));
   CameraLine::mergeFrames(existing, incoming);
   EXPECT_EQ(keyTimes(existing), (std::vector<F32>{0, 250, 500, 900}));
   // Both lists have a frame at 500. The merge keeps the existing x of 5, drops the incoming 7,
   // and takes over the frames at 250 and 900, whose times were free.
   EXPECT_EQ(existing[2].position.x, 5.0f);

   CameraLine line;
   CameraScriptCall first;
   first.time = 100.0f;
   first.function = gInternTable->intern("first");
   CameraScriptCall second = first;
   second.function = gInternTable->intern("second");
   CameraScriptCall early = first;
   early.time = 50.0f;
   line.insertScriptCall(first);
   line.insertScriptCall(second);
   // Goes in last but must come out first. The two calls at 100 keep the order they were inserted
   // in, which decides the order of calls that share a time.
   line.insertScriptCall(early);
   ASSERT_EQ(line.scriptCalls.size(), 3u);
   EXPECT_EQ(line.scriptCalls[0].time, 50.0f);
   // Function names are interned without regard to case: another test's spelling may be kept.
   EXPECT_STRCASEEQ(line.scriptCalls[1].function, "first") << "equal times keep their order";
   EXPECT_STRCASEEQ(line.scriptCalls[2].function, "second");
}

TEST(CameraLine, RangeClears)
{
   struct Case
   {
      const char* what;
      std::vector<F32> times;
      F32 from, to;
      bool keepEnds;
      std::vector<F32> expected;
      std::vector<F32> expectedX;
   };
   // Cleared ends take the nearest outside key's value and are not interpolated: with keys at 500,
   // 1500 and 2500, the new key at 1000 holds 500 and the one at 2000 holds 2500. A key that
   // already stands on an end keeps its own value, and an end with no key outside it is not made
   // up.
   const Case cases[] = {
       {"ends from the outside values",
        {500, 1500, 2500},
        1000,
        2000,
        true,
        {500, 1000, 2000, 2500},
        {500, 500, 2500, 2500}},
       {"keys at both ends stay",
        {500, 1000, 1500, 2000, 2500},
        1000,
        2000,
        true,
        {500, 1000, 2000, 2500},
        {500, 1000, 2000, 2500}},
       {"without ends the range goes inclusive",
        {500, 1000, 1500, 2000, 2500},
        1000,
        2000,
        false,
        {500, 2500},
        {500, 2500}},
       {"nothing before: no start key", {1500, 2500}, 1000, 2000, true, {2000, 2500}, {2500, 2500}},
       {"nothing after: no end key", {500, 1500}, 1000, 2000, true, {500, 1000}, {500, 500}},
       {"an empty list stays empty", {}, 1000, 2000, true, {}, {}},
   };
   for (const Case& c : cases)
   {
      Vector<CameraFrame> frames;
      Vector<TimeProgramEntry> program;
      for (F32 t : c.times)
      {
         // Position and value equal the key's time, so after the clear a value tells which key it
         // came from.
         frames.push_back(frameAt(t, Point3F(t, 0, 0), 3));
         program.push_back(entryAt(t, t));
      }
      CameraLine::clearFrameRange(frames, c.from, c.to, c.keepEnds);
      CameraLine::clearTimeRange(program, c.from, c.to, c.keepEnds);
      EXPECT_EQ(keyTimes(frames), c.expected) << c.what;
      EXPECT_EQ(keyTimes(program), c.expected) << c.what;
      for (U32 i = 0; i < frames.size() && i < c.expectedX.size(); i++)
      {
         EXPECT_EQ(frames[i].position.x, c.expectedX[i]) << c.what << " frame " << i;
         EXPECT_EQ(program[i].value, c.expectedX[i]) << c.what << " entry " << i;
         // entryAt sets no section, so kept and newly made entries alike must carry the -2 that a
         // fresh entry has.
         EXPECT_EQ(program[i].sectionId, -2);
      }
   }
}

TEST(CameraLine, CopyRangeScaleAndReset)
{
   CameraLine shot;
   shot.posProgram.push_back(frameAt(0.0f, Point3F(0, 0, 0), 4));
   shot.posProgram.push_back(frameAt(500.0f, Point3F(5, 0, 0), 4));
   shot.posProgram.push_back(frameAt(2000.0f, Point3F(20, 0, 0), 4));
   shot.fovCurve().addKey(0.0f, 40.0f);
   shot.fovCurve().addKey(2000.0f, 60.0f);
   shot.insertRollKey({250.0f, 1.0f});
   shot.camTimeProgram.push_back(entryAt(0.0f, 0.0f));
   CameraScriptCall call;
   shot.scriptCalls.push_back(call);

   CameraLine line;
   // The window 0 to 1000 of the shot lands at 5000, so source time t becomes t + 5000. The shot
   // runs on to 2000, so its value at 1000 has to be sampled to close the window.
   line.copyRange(shot, 0.0f, 1000.0f, 5000.0f);
   EXPECT_EQ(keyTimes(line.posProgram), (std::vector<F32>{5000, 5500, 6000}));
   // Between x 5 at 500 and x 20 at 2000, time 1000 is a third of the way: 5 + 15 / 3 = 10.
   EXPECT_EQ(line.posProgram[2].position.x, 10.0f) << "the shot's sample at the window's end";
   EXPECT_EQ(line.posProgram[2].tag, 4);
   EXPECT_EQ(keyTimes(line.fovCurve().keys), (std::vector<F32>{5000, 6000}));
   // The FOV runs from 40 to 60 over 2000 ms, so the window closes at 50.
   EXPECT_EQ(line.fovCurve().sample(6000.0f), 50.0f);
   // The single roll key at 250 lands inside the window, and both ends get a key as well, so the
   // copied range does not depend on roll keys outside it.
   EXPECT_EQ(keyTimes(line.rollKeys), (std::vector<F32>{5000, 5250, 6000}));
   EXPECT_EQ(keyTimes(line.targetProgram), (std::vector<F32>{5000, 6000})) << "empty: origin ends";
   EXPECT_EQ(line.targetProgram[0].position, Point3F(0, 0, 0));
   EXPECT_EQ(line.curves[CameraLine::DOFBlurMax].sample(5500.0f), -1.0f);
   EXPECT_EQ(keyTimes(line.dofEnableKeys), (std::vector<F32>{5000, 6000}));
   EXPECT_TRUE(line.camTimeProgram.empty() && line.scriptCalls.empty()) << "not copied";

   // Gives the scaling something it must leave alone, since the copy brought neither time entries
   // nor script calls.
   line.simTimeProgram.push_back(entryAt(10.0f, 10.0f));
   line.scriptCalls.push_back(call);
   line.scriptCalls[0].time = 30.0f;
   line.scaleTimes(2.0f);
   EXPECT_EQ(keyTimes(line.posProgram), (std::vector<F32>{10000, 11000, 12000}));
   EXPECT_EQ(line.fovCurve().sample(12000.0f), 50.0f);
   EXPECT_EQ(line.rollKeys[1].time, 10500.0f);
   EXPECT_EQ(line.simTimeProgram[0].time, 10.0f) << "time programs are not scaled";
   EXPECT_EQ(line.scriptCalls[0].time, 30.0f);

   // Signals, the speed curve and the section id are filled just before the reset because they are
   // what it must keep.
   line.signalEvents.push_back(signalAt(CST_Throw, 100.0f));
   line.speedCurve.addKey(0.0f, 0.5f);
   line.shotSectionId = 3;
   line.reset();
   EXPECT_TRUE(line.posProgram.empty() && line.rollKeys.empty() && line.simTimeProgram.empty());
   EXPECT_TRUE(line.scriptCalls.empty() && line.dofEnableKeys.empty());
   // One default for each curve before FOV, in enum order. The loop reads this array by curve
   // index, so a curve added before FOV needs its value here. The three times, one negative and
   // one far out, show that a reset curve is constant.
   const F32 defaults[] = {500.0f, 500.0f, 0.163551f, 0.275701f, 14.0f, 65.0f};
   for (S32 c = 0; c < CameraLine::FOV; c++)
      for (F32 t : {-5.0f, 0.0f, 100000.0f})
         EXPECT_EQ(line.curves[c].sample(t), defaults[c]) << CameraLine::curveName(c);
   EXPECT_EQ(line.fovCurve().sample(0.0f), -1.0f);
   EXPECT_EQ(line.signalEvents.size(), 1u);
   EXPECT_EQ(line.speedCurve.keys.size(), 1u);
   EXPECT_EQ(line.shotSectionId, 3);
}

TEST(CameraLine, TheTimeProgramIsSeededAndDivided)
{
   CameraLine line;
   line.simTimeProgram.push_back(entryAt(100.0f, 1.0f));
   line.simTimeProgram.push_back(entryAt(300.0f, 3.0f));
   // The first entry stands at 100, so seeding puts one with value 0 at time 0 in front of it.
   line.seedTimeProgram();
   ASSERT_EQ(keyTimes(line.simTimeProgram), (std::vector<F32>{0, 100, 300}));
   EXPECT_EQ(line.simTimeProgram[0].value, 0.0f);
   line.camTimeProgram.push_back(entryAt(400.0f, 4.0f));
   // Times are divided by 4, so 100 becomes 25 and 300 becomes 75.
   line.divideTimeProgram(4.0f);
   EXPECT_EQ(keyTimes(line.simTimeProgram), (std::vector<F32>{0, 25, 75}));
   EXPECT_EQ(line.simTimeProgram[2].value, 3.0f) << "values stay";
   EXPECT_EQ(line.camTimeProgram[0].time, 400.0f) << "only the time program";
}

TEST(CameraLine, SignalWindowAndConversion)
{
   CameraLine line;
   line.signalEvents.push_back(signalAt(CST_PlayStart, 0.0f));
   line.signalEvents.push_back(signalAt(CST_Throw, 100.0f));
   line.signalEvents.push_back(signalAt(CST_PlayEnd, 200.0f));
   line.signalEvents.push_back(signalAt(CST_Score, 300.0f));
   // A negative end means up to the play's end: from 50 that takes the throw at 100 and the end
   // signal at 200, not the score at 300.
   EXPECT_EQ(line.signalWindow(50.0f, -1.0f).size(), 2u) << "up to and including the play's end";
   EXPECT_EQ(line.signalWindow(0.0f, 150.0f).size(), 2u);
   // When the window starts after the play's end, a negative end no longer stops there, so the
   // score at 300 is found.
   EXPECT_EQ(line.signalWindow(250.0f, -5.0f).size(), 1u);
   EXPECT_EQ(line.signalWindow(500.0f, 900.0f).size(), 0u);

   line.posProgram.push_back(frameAt(0.0f, Point3F(1, 1, 1)));
   line.convertSignalTimes();
   // Signal times turn into 1.48 times their value, 100 to 148. The flag tells converted times
   // from raw ones.
   EXPECT_FLOAT_EQ(line.signalEvents[1].time, 148.0f);
   EXPECT_EQ(line.signalEvents[1].converted, 1);
   EXPECT_TRUE(line.posProgram.empty()) << "the conversion resets the line";
   // Added after the conversion, so it prints its raw time. No name belongs to type 12, and the
   // line must still keep its index and time.
   line.signalEvents.push_back(signalAt(12, 1.0f));
   VL2Test::ConsoleCapture capture;
   line.printSignalEvents();
   EXPECT_TRUE(capture.contains("CamSignalEvent 1:  CST_Throw,  148.000000"));
   EXPECT_TRUE(capture.contains("CamSignalEvent 4:  ,  1.000000")) << "an unnamed signal prints empty";
}

class ScriptCamLineTest : public SimTest::SimFixture
{
};

TEST_F(ScriptCamLineTest, ScriptsCreateAndFindIt)
{
   Con::evaluateScript("new ScriptCamLine(TestShotLine);");
   // The lookup by name returns a general object, so the cast also proves that the script made the
   // right class.
   ScriptCamLine* line = dynamic_cast<ScriptCamLine*>(Sim::lookupObject("TestShotLine"));
   ASSERT_NE(line, nullptr);
   EXPECT_TRUE(line->line.posProgram.empty());
   EXPECT_EQ(line->line.shotSectionId, -1);
   line->deleteObject();
}
