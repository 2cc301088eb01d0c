// The interstate handlers over a variant-record literal and a table of animation data: every value
// below is worked by hand from the handlers' rules. The handlers are reached through the builder's
// dispatch (applyVariantProgram, buildVariantKeyframes), so a wrong slot in the tables fails too.

#include "game/timeline/interstateHandlers.h"

#include "game/timeline/animDatabase.h"
#include "game/timeline/animSelection.h"
#include "game/timeline/interstateBuild.h"
#include "game/timeline/timeline.h"
#include "game/timeline/turnVariants.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
StringTableEntry nameOf(const char* text)
{
   return gInternTable->intern(text);
}

/// Animation data a test writes: per animation its root increments, its length, the root offset at
/// each frame and the period of its walk cycle.
class TableAnimData final : public AnimDataSource
{
public:
   struct Anim
   {
      std::vector<F32> steps;
      F32 duration = 0.0f;
      std::vector<Point2F> frames;
      F32 period = 0.0f;
   };
   std::map<StringTableEntry, Anim> anims;

   AnimLocoSteps locoSteps(const Timeline&, StringTableEntry animation, const AnimVariantRecord& record,
                           S32 part) const override
   {
      AnimLocoSteps result;
      const S32 k = record.findEntry(animation);
      const auto found = anims.find(animation);
      if (k < 0 || found == anims.end())
         return result;
      if (part == 4)
         part = record.durationPart;
      const S32 key = record.entries[U32(k)].offsetKey;
      const std::vector<F32>& steps = found->second.steps;
      for (S32 i = 0; i < S32(steps.size()); i++)
      {
         if ((part == 1 || part == 3) && i >= key)
            break;
         if (part == 2 && i < key)
            continue;
         result.increments.push_back(steps[size_t(i)]);
         result.total += steps[size_t(i)];
      }
      result.duration = found->second.duration;
      return result;
   }
   Point2F rootOffsetAtFrame(const Timeline&, StringTableEntry animation, S32 frame) const override
   {
      const auto found = anims.find(animation);
      if (found == anims.end() || frame < 0 || frame >= S32(found->second.frames.size()))
         return Point2F(0.0f, 0.0f);
      return found->second.frames[size_t(frame)];
   }
   F32 samplePhase(const Timeline&, const AnimProgramEvent& event, F32 startPhase, F32 time) const override
   {
      const auto found = anims.find(event.firstSource().name);
      if (found == anims.end() || !(found->second.period > 0.0f))
         return startPhase;
      const F32 phase = startPhase + time / found->second.period;
      return phase - std::floor(phase);
   }
};

AnimEntry subAnim(const char* name, F32 length, F32 keyTime = 0.0f, S32 keyFrame = 0, F32 loco = 0.0f,
                  Point2F vector = Point2F(0.0f, 0.0f))
{
   AnimEntry entry;
   entry.name = nameOf(name);
   entry.length = length;
   entry.offsetPoint = keyTime;
   entry.offsetKey = keyFrame;
   entry.locoDistance = loco;
   entry.locoVector = vector;
   return entry;
}

/// An angle table of turns of 0 and 90 degrees whose two sides name the same pair of
/// sub-animations.
void addTable(AnimVariantRecord& record, S32 a, S32 b, F32 to = 90.0f)
{
   Vector<F32> angles;
   Vector<S32> entries;
   for (const F32 angle : {0.0f, to, 0.0f, to})
      angles.push_back(angle);
   for (const S32 k : {a, b, a, b})
      entries.push_back(k);
   record.groupAngles.push_back(angles);
   record.groupEntries.push_back(entries);
}

class InterstateHandlers : public ::testing::Test
{
protected:
   void SetUp() override
   {
      restoreAnimPasses();
      timeline.unitId = 3;
      timeline.animSource = &data;
   }
   void TearDown() override
   {
      delete animData.database;
      animData.database = nullptr;
   }

   AnimVariantRecord& record(S32 kind, S32 part = 0)
   {
      rec = AnimVariantRecord();
      rec.programKind = kind;
      rec.durationPart = part;
      rec.transitionTime = 120.0f;
      return rec;
   }
   void add(const AnimEntry& entry, std::vector<F32> steps = {}, F32 duration = -1.0f,
            std::vector<Point2F> frames = {}, F32 period = 0.0f)
   {
      rec.entries.push_back(entry);
      TableAnimData::Anim& anim = data.anims[entry.name];
      anim.steps = steps;
      anim.duration = duration < 0.0f ? entry.length : duration;
      anim.frames = frames;
      anim.period = period;
   }

   /// Anchor A at (0, 0) and time 0, the state, anchor B at 'end' and 'endTime'. The state goes
   /// from A to 'to' along x and is laid out from its start.
   Interstate& stretch(S32 type, F32 endTime, const Point2F& end, const Point2F& to)
   {
      states.clear();
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& s = states.append(Interstate::ofKind(type, 0.0f, 0.0f));
      states.append(Interstate::anchor(end, endTime));
      s.id = 17;
      s.startTime = 0.0f;
      s.endTime = endTime;
      s.startPos = Point2F(0.0f, 0.0f);
      s.endPos = to;
      s.spanDirection = Point2F(1.0f, 0.0f);
      s.speed = 1.0f;
      s.speedMix = 0.0f;
      return states[1];
   }
   void program(S32 index = 1, bool fromStart = true)
   {
      AnimPassArgs args;
      args.direction = fromStart ? AnimPassForward : AnimPassBackward;
      args.from = index - 1;
      args.to = index + 1;
      applyVariantProgram(timeline, states, index, rec, args);
   }
   void keyframes(S32 index = 1) { buildVariantKeyframes(timeline, states, index, rec); }

   TableAnimData data;
   AnimVariantRecord rec;
   PlayerAnimData animData;
   Timeline timeline;
   InterstateList states;
};

void expectMoves(const Interstate& s, const std::vector<std::pair<F32, Point2F>>& expected, const char* what)
{
   ASSERT_EQ(s.moveKeys.size(), expected.size()) << what;
   for (U32 i = 0; i < s.moveKeys.size(); i++)
   {
      EXPECT_NEAR(s.moveKeys[i].time, expected[i].first, 1e-3) << what << " key " << i;
      EXPECT_NEAR(s.moveKeys[i].x, expected[i].second.x, 1e-3) << what << " key " << i;
      EXPECT_NEAR(s.moveKeys[i].y, expected[i].second.y, 1e-3) << what << " key " << i;
   }
}
} // namespace

// --- animation handlers -----------------------------------------------------------------------------------

TEST_F(InterstateHandlers, DistanceMixesPlaceTheEndAndTheExitByTheirAnimations)
{
   // Sub-animations 0 and 1 cover 20 and 40 units in their part (the first two of four steps) and
   // 30 and 60 in all; speed mixes of two tables blend toward sub-animation 4 (the angle table's
   // count), which moves as 1 does.
   struct Case
   {
      const char* what;
      S32 kind;
      F32 mix;
      F32 end;
      F32 exit;
      S32 mixes;
   } cases[] = {
       {"speed mix at 0.25", 2, 0.25f, 25.0f, 37.5f, 1},
       {"angle mix: sub-animation 0 alone", 8, 0.25f, 20.0f, 30.0f, 1},
       {"two tables: toward the partner", 1, 0.5f, 30.0f, 45.0f, 3},
   };
   for (const Case& c : cases)
   {
      record(c.kind, 1);
      add(subAnim("slow", 400.0f, 200.0f, 2), {10, 10, 5, 5});
      add(subAnim("fast", 400.0f, 200.0f, 2), {20, 20, 10, 10});
      add(subAnim("other2", 400.0f, 200.0f, 2), {});
      add(subAnim("other3", 400.0f, 200.0f, 2), {});
      add(subAnim("partner", 400.0f, 200.0f, 2), {20, 20, 10, 10});
      addTable(rec, 0, 1);
      addTable(rec, 0, 1);
      Interstate& s = stretch(ISS_Step, 500.0f, {100, 0}, {-1, -1});
      s.speedMix = c.mix;
      s.endAngle = 45.0f;
      program();
      EXPECT_EQ(s.startPos, Point2F(0.0f, 0.0f)) << c.what;
      EXPECT_NEAR(s.endPos.x, c.end, 1e-4) << c.what;
      EXPECT_NEAR(s.locoEndPos.x, c.exit, 1e-4) << c.what;
      EXPECT_EQ(s.animEvent.mixCount, c.mixes) << c.what;
      EXPECT_EQ(s.animEvent.keepLoco, 1) << c.what;
      EXPECT_EQ(s.animEvent.transitionTime, 120.0f) << c.what;
      if (c.kind == 2)
      {
         EXPECT_FLOAT_EQ(s.animEvent.mixes[0].amount, 0.25f);
      }
      if (c.kind == 8)
      {
         EXPECT_FLOAT_EQ(s.animEvent.mixes[0].amount, 0.5f) << "45 of 0..90 degrees";
      }
      if (c.kind == 1)
      {
         EXPECT_FLOAT_EQ(s.animEvent.mixes[0].amount, 0.5f);
         EXPECT_FLOAT_EQ(s.animEvent.mixes[2].amount, 0.5f) << "between the pairs: the mix position";
      }
   }
   // Laid out from the end, the start is derived instead.
   record(2, 1);
   add(subAnim("slow", 400.0f, 200.0f, 2), {10, 10, 5, 5});
   add(subAnim("fast", 400.0f, 200.0f, 2), {20, 20, 10, 10});
   Interstate& s = stretch(ISS_Step, 500.0f, {100, 0}, {100, 0});
   program(1, false);
   EXPECT_NEAR(s.startPos.x, 80.0f, 1e-4);
   EXPECT_NEAR(s.locoEndPos.x, 110.0f, 1e-4) << "the exit runs from the start by the full distance";
}

TEST_F(InterstateHandlers, FixedOffsetAndStayingStatesMoveByTheirSubAnimation)
{
   record(9, 0);
   add(subAnim("a", 300.0f, 0, 0, 10.0f, Point2F(0.0f, -10.0f)), {5, 5});
   add(subAnim("b", 300.0f, 0, 0, 20.0f, Point2F(0.0f, -20.0f)), {10, 10});
   // Heading 90 turns the vector (0, -10) to (10, 0).
   Interstate& fixed = stretch(ISS_Step, 300.0f, {50, 0}, {-1, -1});
   fixed.startAngle = 90.0f;
   program();
   EXPECT_NEAR(fixed.endPos.x, 10.0f, 1e-4);
   EXPECT_NEAR(fixed.endPos.y, 0.0f, 1e-4);
   EXPECT_EQ(fixed.locoEndPos, fixed.endPos);
   EXPECT_EQ(fixed.animEvent.isMix, 0);
   EXPECT_EQ(fixed.animEvent.single.name, nameOf("a"));
   EXPECT_EQ(fixed.animEvent.keepLoco, 1);

   // An animation index picks the sub-animation; a grapple's entry never moves.
   Interstate& grapple = stretch(ISS_Grapple_In, 300.0f, {50, 0}, {-1, -1});
   grapple.hasFixedAnim = 1;
   grapple.fixedAnim = 1;
   program();
   EXPECT_EQ(grapple.endPos, grapple.startPos);
   EXPECT_EQ(grapple.animEvent.single.name, nameOf("b"));

   // Type 14 without an index builds nothing; with one it moves by that sub-animation.
   rec.programKind = 14;
   Interstate& offset = stretch(ISS_Step, 300.0f, {50, 0}, {-1, -1});
   program();
   EXPECT_EQ(offset.endPos, Point2F(-1.0f, -1.0f));
   EXPECT_EQ(offset.animEvent.single.name, gInternTable->emptyEntry());
   offset.hasFixedAnim = 1;
   offset.fixedAnim = 1;
   offset.startAngle = 180.0f;
   program();
   EXPECT_NEAR(offset.endPos.y, 20.0f, 1e-4) << "(0, -20) turned by 180";
   EXPECT_EQ(offset.animEvent.single.name, nameOf("b"));

   // Type 10 stays where it starts and plays the sub-animation a paced step chose for it.
   rec.programKind = 10;
   Interstate& stay = stretch(ISS_Step, 300.0f, {50, 0}, {-1, -1});
   stay.subAnimOverride = 1;
   program();
   EXPECT_EQ(stay.endPos, stay.startPos);
   EXPECT_EQ(stay.locoEndPos, stay.startPos);
   EXPECT_EQ(stay.animEvent.single.name, nameOf("b"));
   EXPECT_EQ(stay.animEvent.keepLoco, 0);
}

TEST_F(InterstateHandlers, LayeredAnimationsAndMissingSubAnimations)
{
   record(0);
   for (const char* name : {"base", "x", "l2", "l3", "l4"})
      add(subAnim(name, 300.0f));
   Interstate& plain = stretch(ISS_Idle, 300.0f, {0, 0}, {0, 0});
   program();
   EXPECT_EQ(plain.animEvent.isMix, 0);
   EXPECT_EQ(plain.animEvent.single.name, nameOf("base"));
   EXPECT_EQ(plain.animEvent.looping, 1);

   rec.blendOff = 1;
   Interstate& layered = stretch(ISS_Idle, 300.0f, {0, 0}, {0, 0});
   program();
   const AnimProgramEvent& event = layered.animEvent;
   ASSERT_EQ(event.mixCount, 3);
   EXPECT_EQ(event.mixes[0].sourceA.name, nameOf("base"));
   EXPECT_EQ(event.mixes[0].sourceB.name, nameOf("l2"));
   EXPECT_EQ(event.mixes[1].sourceA.mixIndex, 0);
   EXPECT_EQ(event.mixes[1].sourceB.name, nameOf("l3"));
   EXPECT_EQ(event.mixes[2].sourceA.mixIndex, 1);
   EXPECT_EQ(event.mixes[2].sourceB.name, nameOf("l4"));
   const S32 slots[6] = {0, -1, 1, -1, 2, -1};
   for (S32 i = 0; i < 6; i++)
      EXPECT_EQ(event.layerSlots[i], slots[i]) << i;
   EXPECT_EQ(event.hasLayers, 1);
   EXPECT_EQ(event.isMix, 1);

   // A sub-animation the record lacks leaves the state as the builder gave it, with one line naming
   // the type and the index.
   struct Case
   {
      const char* what;
      S32 kind;
      S32 fixed;
      const char* line;
   } cases[] = {
       {"layered with four", 0, -1, "ISS_Step has no sub-animation 4"},
       {"an index from script", 9, 7, "ISS_Step has no sub-animation 7"},
       {"a continued run", 13, -1, "ISS_Step has no sub-animation 8"},
       {"a speed mix of one", 2, -1, "ISS_Step has no sub-animation 1"},
   };
   for (const Case& c : cases)
   {
      record(c.kind);
      rec.blendOff = 1;
      const S32 count = c.kind == 2 ? 1 : 4;
      for (S32 k = 0; k < count; k++)
         add(subAnim(("s" + std::to_string(k)).c_str(), 300.0f));
      states.clear();
      states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& s = states.append(Interstate::ofKind(ISS_Step, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 300.0f));
      s.endTime = 300.0f;
      s.startPos = Point2F(1.0f, 2.0f);
      s.hasFixedAnim = c.fixed >= 0 ? 1 : 0;
      s.fixedAnim = c.fixed;
      VL2Test::ConsoleCapture capture;
      program(2);
      EXPECT_TRUE(capture.contains(c.line)) << c.what;
      EXPECT_EQ(capture.lines().size(), 1u) << c.what;
      EXPECT_EQ(s.animEvent.mixCount, 0) << c.what;
      EXPECT_EQ(s.animEvent.single.name, gInternTable->emptyEntry()) << c.what;
      EXPECT_EQ(s.startPos, Point2F(1.0f, 2.0f)) << c.what;
      EXPECT_EQ(s.endPos, Point2F(-1.0f, -1.0f)) << c.what;
   }
}

TEST_F(InterstateHandlers, TheMixListKeepsThirtyTwoEntries)
{
   AnimProgramEvent event;
   AnimMix mix;
   for (S32 i = 0; i < 32; i++)
      EXPECT_EQ(addAnimMix(event, mix), i);
   VL2Test::ConsoleCapture capture;
   mix.amount = 0.75f;
   EXPECT_EQ(addAnimMix(event, mix), 31) << "later entries refer to the last one kept";
   EXPECT_EQ(event.mixCount, 32);
   EXPECT_EQ(event.mixes[31].amount, 0.0f) << "the 33rd is dropped";
   ASSERT_EQ(capture.lines().size(), 1u);
   EXPECT_TRUE(capture.contains("TOO MANY MIXES!!!!!"));
}

TEST_F(InterstateHandlers, APacedStepPlaysAtTheSpeedOfItsDistanceAndPicksItsExitsHalf)
{
   // The exit's table: thresholds 0, 1, 2, 3 of the step's distance ratio (four pairs).
   animData.database = new AnimDatabase();
   AnimVariantRecord exit;
   exit.programKind = 10;
   Vector<F32> thresholds;
   for (const F32 t : {0.0f, 1.0f, 2.0f, 3.0f})
      thresholds.push_back(t);
   exit.groupAngles.push_back(thresholds);
   exit.groupEntries.push_back(Vector<S32>());
   animData.database->variants[ISS_NewStep_Out].push_back(exit);
   timeline.animData = &animData;

   struct Case
   {
      const char* what;
      F32 distance;
      F32 duration;
      F32 speed;
      S32 override;
   } cases[] = {
       // r = 80 / 40 = 2, e = 2 x 200 = 400 ms: past the split, row 2 (no turn: the second side's
       // first row) keeps the first half; r passes threshold 1 only.
       {"twice the distance in the key time", 80.0f, 200.0f, 2.0f, 1},
       // r = 1.5, e = 300 ms: under the split, row 2 takes the second half (4 + 1).
       {"one and a half over 600 ms", 60.0f, 600.0f, 0.5f, 5},
       // r = 0.5, e = 100: no threshold passed.
       {"half the distance", 20.0f, 100.0f, 1.0f, 4},
   };
   for (const Case& c : cases)
   {
      record(17);
      add(subAnim("step", 400.0f, 200.0f, 5, 40.0f));
      add(subAnim("step2", 400.0f, 200.0f, 5, 40.0f));
      addTable(rec, 0, 1);
      states.clear();
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& s = states.append(Interstate::ofKind(ISS_NewStep, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(c.distance, 0.0f), c.duration));
      Interstate& out = states.append(Interstate::ofKind(ISS_NewStep_Out, 0.0f, 0.0f));
      s.startTime = 0.0f;
      s.endTime = c.duration;
      s.startPos = Point2F(0.0f, 0.0f);
      s.endPos = Point2F(c.distance, 0.0f);
      program();
      EXPECT_FLOAT_EQ(s.speed, c.speed) << c.what;
      EXPECT_FLOAT_EQ(s.animEvent.speed, c.speed) << c.what;
      EXPECT_EQ(out.subAnimOverride, c.override) << c.what;
      EXPECT_EQ(s.locoEndPos, s.endPos) << c.what;
   }
}

TEST_F(InterstateHandlers, AContinuedRunMixesItsBranchesAndRampsFromThePreviousRun)
{
   const char* const names[] = {"run_a", "run_b", "intro_a", "intro_b", "s4",  "s5",  "s6",
                                "s7",    "la1",   "la2",     "la3",     "lb1", "lb2", "lb3"};
   struct Case
   {
      const char* what;
      F32 duration;
      F32 distance;
      F32 lengthB;
      S32 rootKind;
      F32 ownMixAfter;
      F32 factorA, factorB;
      S32 introKind;
   } cases[] = {
       {"250 ms: the previous mix, fixed", 250.0f, 100.0f, 400.0f, 0, 0.2f, 1.0f, 1.0f, 1},
       {"1000 ms: a ramp over 600 ms", 1000.0f, 100.0f, 400.0f, 1, 0.8f, 1.0f, 1.0f, 1},
       // e = lerp(400, 600, 0.8) = 560.
       {"unequal lengths", 1000.0f, 100.0f, 600.0f, 1, 0.8f, 400.0f / 560.0f, 600.0f / 560.0f, 1},
       {"under 15 units", 1000.0f, 10.0f, 400.0f, 1, 0.8f, 1.0f, 1.0f, 0},
   };
   for (const Case& c : cases)
   {
      record(13);
      for (S32 k = 0; k < 14; k++)
         add(subAnim(names[k], k == 1 ? c.lengthB : 400.0f));
      states.clear();
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& prev = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 500.0f));
      Interstate& s = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
      prev.speedMix = 0.2f;
      s.speedMix = 0.8f;
      s.runAtShallowTurn = 1;
      s.startTime = 500.0f;
      s.endTime = 500.0f + c.duration;
      s.startPos = Point2F(0.0f, 0.0f);
      s.endPos = Point2F(c.distance, 0.0f);
      program(3);
      const AnimProgramEvent& event = s.animEvent;
      ASSERT_EQ(event.mixCount, 9) << c.what;
      EXPECT_EQ(event.transitionTime, 400.0f) << c.what;
      EXPECT_FLOAT_EQ(s.speedMix, c.ownMixAfter) << c.what;
      const AnimMix& root = event.mixes[8];
      EXPECT_EQ(root.sourceA.mixIndex, 3) << c.what;
      EXPECT_EQ(root.sourceB.mixIndex, 7) << c.what;
      EXPECT_EQ(root.mixKind, c.rootKind) << c.what;
      if (c.rootKind == 0)
         EXPECT_FLOAT_EQ(root.amount, 0.2f) << c.what;
      else
      {
         EXPECT_FLOAT_EQ(root.startMixPos, 0.2f) << c.what;
         EXPECT_FLOAT_EQ(root.endMixPos, 0.8f) << c.what;
         EXPECT_EQ(root.startMixTime, 0.0f) << c.what;
         EXPECT_EQ(root.endMixTime, 600.0f) << c.what;
      }
      // Branch bases: (intro, run) pairs with the intro ramp unless the run is short.
      EXPECT_EQ(event.mixes[0].sourceA.name, nameOf("intro_a")) << c.what;
      EXPECT_EQ(event.mixes[0].sourceB.name, nameOf("run_a")) << c.what;
      EXPECT_EQ(event.mixes[4].sourceA.name, nameOf("intro_b")) << c.what;
      EXPECT_EQ(event.mixes[4].sourceB.name, nameOf("run_b")) << c.what;
      EXPECT_EQ(event.mixes[0].mixKind, c.introKind) << c.what;
      EXPECT_EQ(event.mixes[4].mixKind, c.introKind) << c.what;
      EXPECT_EQ(event.mixes[0].amount, 0.0f) << c.what;
      EXPECT_NEAR(event.mixes[0].sourceA.timeScale, c.factorA, 1e-6) << c.what;
      EXPECT_NEAR(event.mixes[3].sourceB.timeScale, c.factorA, 1e-6) << c.what;
      EXPECT_NEAR(event.mixes[7].sourceB.timeScale, c.factorB, 1e-6) << c.what;
      if (c.lengthB == 400.0f)
      {
         EXPECT_EQ(event.mixes[4].sourceA.timeScale, 1.0f) << c.what << ": equal lengths give exactly 1";
      }
      EXPECT_EQ(event.mixes[7].sourceB.name, nameOf("lb3")) << c.what;
      const S32 slots[6] = {1, 5, 2, 6, 3, 7};
      for (S32 i = 0; i < 6; i++)
         EXPECT_EQ(event.layerSlots[i], slots[i]) << c.what << " slot " << i;
      EXPECT_EQ(event.continuesRun, 1) << c.what;
      EXPECT_EQ(event.looping, 1) << c.what;
   }

   // Without a state before it, or after a state that is no run, nothing is built.
   for (const S32 before : {-1, S32(ISS_Step)})
   {
      states.clear();
      if (before >= 0)
         states.append(Interstate::ofKind(before, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& s = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 100.0f));
      s.runAtShallowTurn = 1;
      VL2Test::ConsoleCapture capture;
      program(before >= 0 ? 2 : 1);
      EXPECT_TRUE(capture.contains(before >= 0
                                       ? "processContinuePrevAnim: previous is not a run and it should be!"
                                       : "processContinuePrevAnim: no previous valid state!"));
      EXPECT_EQ(s.animEvent.mixCount, 0);
   }
}

// A run that does not continue the one before keeps its own fixed root mix and the entry's
// transition, whatever the state before it is.
TEST_F(InterstateHandlers, ARunThatDoesNotContinueKeepsItsOwnMix)
{
   record(13);
   for (S32 k = 0; k < 14; k++)
      add(subAnim(("r" + std::to_string(k)).c_str(), 400.0f));
   states.clear();
   Interstate& before = states.append(Interstate::ofKind(ISS_Step, 0.0f, 0.0f));
   states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
   Interstate& s = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
   states.append(Interstate::anchor(Point2F(100.0f, 0.0f), 1000.0f));
   before.speedMix = 0.2f;
   s.speedMix = 0.8f;
   s.startTime = 0.0f;
   s.endTime = 1000.0f;
   s.startPos = Point2F(0.0f, 0.0f);
   s.endPos = Point2F(100.0f, 0.0f);
   VL2Test::ConsoleCapture capture;
   program(2);
   EXPECT_TRUE(capture.lines().empty());
   const AnimProgramEvent& event = s.animEvent;
   ASSERT_EQ(event.mixCount, 9);
   EXPECT_EQ(event.mixes[8].mixKind, 0);
   EXPECT_FLOAT_EQ(event.mixes[8].amount, 0.8f);
   EXPECT_EQ(event.transitionTime, 120.0f);
   EXPECT_FLOAT_EQ(s.speedMix, 0.8f);
   EXPECT_EQ(event.continuesRun, 0);
   EXPECT_EQ(event.hasLayers, 1);
}

// Laid out from the end, a state that stays in place starts where it ends, and a fixed
// sub-animation's start is its end less the animation's turned displacement.
TEST_F(InterstateHandlers, StatesLaidOutFromTheirEnd)
{
   record(10);
   add(subAnim("still", 300.0f));
   Interstate& stay = stretch(ISS_Step, 300.0f, {50, 0}, {50, 0});
   stay.startPos = Point2F(-1.0f, -1.0f);
   program(1, false);
   EXPECT_EQ(stay.startPos, Point2F(50.0f, 0.0f));
   EXPECT_EQ(stay.locoEndPos, stay.startPos);

   record(9, 0);
   add(subAnim("a", 300.0f, 0, 0, 10.0f, Point2F(0.0f, -10.0f)), {5, 5});
   Interstate& fixed = stretch(ISS_Step, 300.0f, {50, 0}, {50, 0});
   fixed.startAngle = 90.0f;
   program(1, false);
   EXPECT_NEAR(fixed.startPos.x, 40.0f, 1e-4);
   EXPECT_NEAR(fixed.startPos.y, 0.0f, 1e-4);
   EXPECT_EQ(fixed.locoEndPos, fixed.endPos);
}

// --- loco-following states -------------------------------------------------------------------------------

TEST_F(InterstateHandlers, ALocoFollowingStepIsStretchedToItsAnchor)
{
   struct Case
   {
      const char* what;
      std::vector<F32> steps;
      F32 gap;
      std::vector<std::pair<F32, Point2F>> keys;
   } cases[] = {
       // 40 units over a gap of 60: each increment of 10 moves 15; 400 ms of animation in a
       // 600 ms state ends the walk at 300 ms and holds until 599.99.
       {"1.5 x stretch",
        {10, 10, 10, 10},
        60.0f,
        {{0, {15, 0}}, {100, {30, 0}}, {200, {45, 0}}, {300, {60, 0}}, {599.99f, {60, 0}}}},
       {"an animation that does not move", {0, 0}, 60.0f, {{0, {0, 0}}, {200, {0, 0}}, {599.99f, {60, 0}}}},
       {"no steps at all", {}, 60.0f, {{599.99f, {60, 0}}}},
   };
   for (const Case& c : cases)
   {
      record(11);
      add(subAnim("walk", 400.0f), c.steps);
      Interstate& s = stretch(ISS_Step, 600.0f, {c.gap, 0}, {-1, -1});
      s.startAngle = 10.0f;
      s.endAngle = 30.0f;
      program();
      EXPECT_EQ(s.endPos, Point2F(c.gap, 0.0f)) << c.what << ": the end is the anchor's";
      expectMoves(s, c.keys, c.what);
      ASSERT_EQ(s.rotKeys.size(), 3u) << c.what;
      EXPECT_EQ(s.rotKeys[0].heading, 10.0f);
      EXPECT_NEAR(s.rotKeys[1].time, 599.99f, 1e-3);
      EXPECT_EQ(s.rotKeys[1].locoKeyframe, 1);
      EXPECT_EQ(s.rotKeys[2].heading, 30.0f);
      EXPECT_EQ(s.moveKeys[0].interstate, ISS_Step) << c.what;
      EXPECT_EQ(s.moveKeys[0].interstateId, 17) << c.what;
      EXPECT_EQ(s.animEvent.single.name, nameOf("walk")) << c.what;
      EXPECT_EQ(s.locoEndPos, s.endPos) << c.what;
   }

   // An angle mix walks its first animation; laid out from its end it starts at the anchor before it.
   record(12);
   add(subAnim("left", 400.0f), {10, 10});
   add(subAnim("right", 400.0f), {30, 30});
   addTable(rec, 0, 1);
   Interstate& s = stretch(ISS_Step, 400.0f, {40, 0}, {40, 0});
   s.startPos = Point2F(5.0f, 5.0f);
   s.continueIntoNext = 1;
   program(1, false);
   EXPECT_EQ(s.startPos, Point2F(0.0f, 0.0f));
   expectMoves(s, {{0, {20, 0}}, {200, {40, 0}}, {399.99f, {40, 0}}}, "angle mix");
   EXPECT_EQ(s.rotKeys.size(), 1u) << "a state the next one continues keeps only its start facing";
   EXPECT_EQ(s.animEvent.mixes[0].sourceA.name, nameOf("left"));
   EXPECT_EQ(s.animEvent.keepLoco, 0);
}

TEST_F(InterstateHandlers, DistanceMixedWalks)
{
   // Sub-animation 1 covers 20 units in two steps, sub-animation 6 covers 40 in two steps;
   // sub-animations 0 and 6 last 200 and 400 ms.
   auto build = [&](std::vector<F32> first)
   {
      record(7);
      for (S32 k = 0; k < 7; k++)
         add(subAnim(("m" + std::to_string(k)).c_str(), k == 6 ? 400.0f : 200.0f),
             k == 1 ? first : (k == 6 ? std::vector<F32>{20, 20} : std::vector<F32>{}));
      addTable(rec, 0, 1);
      addTable(rec, 2, 3);
   };
   build({10, 10});
   // 30 units lie half-way: each increment is 15, the walk takes lerp(200, 400, 0.5) = 300 ms.
   Interstate& s = stretch(ISS_Step, 1000.0f, {30, 0}, {30, 0});
   program();
   expectMoves(s, {{0, {15, 0}}, {150, {30, 0}}, {999.99f, {30, 0}}}, "half-way");
   EXPECT_FLOAT_EQ(s.animEvent.mixes[2].amount, 0.5f);
   EXPECT_EQ(s.animEvent.keepLoco, 0);

   // Two points 0.0005 apart get two keys and a mix of 0.
   Interstate& near = stretch(ISS_Step, 1000.0f, {0.0005f, 0}, {0.0005f, 0});
   program();
   expectMoves(near, {{0, {0, 0}}, {999.99f, {0.0005f, 0}}}, "no distance");
   EXPECT_EQ(near.animEvent.mixes[2].amount, 0.0f);

   // The first animation one step short: its missing increment reads 0. 20 units: b = 1/3.
   build({10});
   Interstate& shortList = stretch(ISS_Step, 1000.0f, {20, 0}, {20, 0});
   program();
   expectMoves(shortList, {{0, {40.0f / 3.0f, 0}}, {400.0f / 3.0f, {20, 0}}, {999.99f, {20, 0}}},
               "short first list");
}

TEST_F(InterstateHandlers, APairChosenByDistanceMixesTheTwoThatBracketIt)
{
   // Eight sub-animations, two sides of four, covering 10, 20, 30, 40 units.
   record(15);
   for (S32 k = 0; k < 8; k++)
   {
      const F32 loco = 10.0f * F32(k % 4 + 1);
      add(subAnim(("p" + std::to_string(k)).c_str(), 100.0f * F32(k % 4 + 1), 0, 0, loco),
          {loco / 2, loco / 2});
   }
   struct Case
   {
      const char* what;
      F32 heading;
      F32 distance;
      const char* x;
      const char* y;
      F32 mix;
   } cases[] = {
       // Travel along x with the unit facing +y: the first side.
       {"between 30 and 40", 180.0f, 35.0f, "p2", "p3", 0.5f},
       {"facing -y: the other side", 0.0f, 35.0f, "p6", "p7", 0.5f},
       {"shorter than the first", 180.0f, 5.0f, "p0", "p0", 0.0f},
       {"longer than the last", 180.0f, 60.0f, "p3", "p3", 0.0f},
   };
   for (const Case& c : cases)
   {
      Interstate& s = stretch(ISS_SideStep, 1000.0f, {c.distance, 0}, {c.distance, 0});
      s.startAngle = c.heading;
      program();
      EXPECT_EQ(s.animEvent.mixes[0].sourceA.name, nameOf(c.x)) << c.what;
      EXPECT_EQ(s.animEvent.mixes[0].sourceB.name, nameOf(c.y)) << c.what;
      EXPECT_FLOAT_EQ(s.animEvent.mixes[0].amount, c.mix) << c.what;
      EXPECT_NEAR(s.moveKeys.last().x, c.distance, 1e-4) << c.what;
      EXPECT_NEAR(s.moveKeys.last().time, 999.99f, 1e-3) << c.what;
   }
   // 35 units between p2 (15 + 15) and p3 (20 + 20): increments of 17.5, at speed 1 over
   // lerp(300, 400, 0.5) / 2 ms.
   Interstate& s = stretch(ISS_SideStep, 1000.0f, {35, 0}, {35, 0});
   s.startAngle = 180.0f;
   program();
   expectMoves(s, {{0, {17.5f, 0}}, {175, {35, 0}}, {999.99f, {35, 0}}}, "between 30 and 40");

   Interstate& still = stretch(ISS_SideStep, 1000.0f, {0, 0}, {0, 0});
   program();
   EXPECT_EQ(still.disabled, 1);
   EXPECT_TRUE(still.moveKeys.empty());
   EXPECT_EQ(still.animEvent.mixCount, 0);
}

// --- skid turns
// ---------------------------------------------------------------------------------------------

namespace
{
struct SkidCase
{
   const char* what;
   Point2F p, c, q;
   Point2F entry, exit;
   const char* line;
};
} // namespace

TEST_F(InterstateHandlers, ASkidTurnFitsItsPlantIntoTheCorner)
{
   // Two tables of the same pair; the plant (key frame 5, so frame 4) offsets the root by (0, -2)
   // (a short plant) and half-way (frame 2) by (0, -8).
   auto build = [&](Point2F plant)
   {
      record(6);
      add(subAnim("skid_a", 500.0f, 300.0f, 5), {}, -1.0f, {{0, 0}, {0, -1}, {0, -8}, {0, -8}, plant});
      add(subAnim("skid_b", 500.0f, 300.0f, 5), {}, -1.0f, {{0, 0}, {0, -1}, {0, -8}, {0, -8}, plant});
      addTable(rec, 0, 1, 180.0f);
      addTable(rec, 0, 1, 180.0f);
   };
   build(Point2F(0.0f, -2.0f));
   const SkidCase cases[] = {
       {"straight on", {0, 0}, {100, 0}, {200, 0}, {90, 0}, {110, 0}, nullptr},
       {"a corner on its neighbour",
        {100, 0},
        {100, 0},
        {100, 100},
        {90, 0},
        {110, 0},
        "serious error - bad triangle"},
       {"a short plant: half-key-frame distances", {0, 0}, {0, 100}, {100, 100}, {0, 92}, {8, 100}, nullptr},
   };
   for (const SkidCase& c : cases)
   {
      Interstate& s = stretch(ISS_Skid_Turn_In, 500.0f, c.c, c.c);
      s.skidPoints[0] = c.p;
      s.skidPoints[1] = c.c;
      s.skidPoints[2] = c.q;
      VL2Test::ConsoleCapture capture;
      program(1, false);
      EXPECT_NEAR(s.startPos.x, c.entry.x, 1e-3) << c.what;
      EXPECT_NEAR(s.startPos.y, c.entry.y, 1e-3) << c.what;
      EXPECT_NEAR(s.locoEndPos.x, c.exit.x, 1e-3) << c.what;
      EXPECT_NEAR(s.locoEndPos.y, c.exit.y, 1e-3) << c.what;
      EXPECT_EQ(capture.contains(c.line ? c.line : "serious error"), c.line != nullptr) << c.what;
      EXPECT_EQ(s.animEvent.isSkidTurn, 1) << c.what;
      EXPECT_EQ(s.animEvent.mixCount, 3) << c.what;
      EXPECT_EQ(s.animEvent.keepLoco, 1) << c.what;
   }

   // A long plant is fitted by the corner solution: the displacement (10, -10) turned by the facing
   // 90 is (10, 10); it runs from the incoming leg to the outgoing one.
   build(Point2F(10.0f, -10.0f));
   Interstate& s = stretch(ISS_Skid_Turn_In, 500.0f, {0, 100}, {0, 100});
   s.startAngle = 90.0f;
   s.skidPoints[0] = Point2F(0.0f, 0.0f);
   s.skidPoints[1] = Point2F(0.0f, 100.0f);
   s.skidPoints[2] = Point2F(100.0f, 100.0f);
   program(1, false);
   const Point2F v = GameMath::rotatePoint2(Point2F(10.0f, -10.0f), 90.0f * 3.14159265f / 180.0f);
   Point2F entry, exit;
   ASSERT_TRUE(solveSkidCorner(s.skidPoints[0], s.skidPoints[1], s.skidPoints[2], v, entry, exit));
   EXPECT_NEAR(s.startPos.x, 0.0f, 1e-3);
   EXPECT_NEAR(s.startPos.y, 90.0f, 1e-3);
   EXPECT_NEAR(exit.x, 10.0f, 1e-3);
   EXPECT_NEAR(s.locoEndPos.x - s.startPos.x, v.x, 1e-3);
   EXPECT_NEAR(s.locoEndPos.y - s.startPos.y, v.y, 1e-3);

   // Laid out from its start it keeps its start; a turn outside the table builds nothing.
   build(Point2F(0.0f, -2.0f));
   for (const bool outside : {false, true})
   {
      if (outside)
      {
         rec.groupAngles[0][1] = rec.groupAngles[0][3] = 45.0f;
      }
      Interstate& t = stretch(ISS_Skid_Turn_In, 500.0f, {0, 100}, {0, 100});
      t.startPos = Point2F(3.0f, 4.0f);
      t.skidPoints[0] = Point2F(0.0f, 0.0f);
      t.skidPoints[1] = Point2F(0.0f, 100.0f);
      t.skidPoints[2] = Point2F(100.0f, 100.0f);
      VL2Test::ConsoleCapture capture;
      program(1, !outside);
      EXPECT_EQ(t.startPos, Point2F(3.0f, 4.0f)) << outside;
      EXPECT_TRUE(capture.contains(outside ? "processSkidTurnAnim: stupid error that should never happen"
                                           : "we shouldnt have a skid turn in at the start of a segment"))
          << outside;
      EXPECT_EQ(t.animEvent.mixCount, outside ? 0 : 3);
   }
}

TEST_F(InterstateHandlers, ASkidsContinuationStartsAtItsExitOrRebuildsItAtItsOwnMix)
{
   // The corner turns 90 degrees: both tables give their second animations in full (amount 1). The
   // first table's plant is short, (0, -2); the second's is long, (0, -20); both are 8 half-way.
   record(6);
   const std::vector<Point2F> shortPlant = {{0, 0}, {0, -1}, {0, -8}, {0, -8}, {0, -2}};
   const std::vector<Point2F> longPlant = {{0, 0}, {0, -1}, {0, -8}, {0, -8}, {0, -20}};
   add(subAnim("skid_a", 500.0f, 300.0f, 5), {}, -1.0f, shortPlant);
   add(subAnim("skid_b", 500.0f, 300.0f, 5), {}, -1.0f, shortPlant);
   add(subAnim("skid_c", 500.0f, 300.0f, 5), {}, -1.0f, shortPlant);
   add(subAnim("skid_d", 500.0f, 300.0f, 5), {}, -1.0f, longPlant);
   addTable(rec, 0, 1);
   addTable(rec, 2, 3);
   const AnimVariantRecord skidRecord = rec;
   auto lay = [&](bool matchMix, F32 ownMix, bool fromStart = false)
   {
      states.clear();
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& skid = states.append(Interstate::ofKind(ISS_Skid_Turn_In, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(0.0f, 100.0f), 500.0f));
      Interstate& out = states.append(Interstate::ofKind(ISS_Skid_Turn_Out, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(100.0f, 100.0f), 900.0f));
      skid.skidPoints[0] = Point2F(0.0f, 0.0f);
      skid.skidPoints[1] = Point2F(0.0f, 100.0f);
      skid.skidPoints[2] = Point2F(100.0f, 100.0f);
      skid.startTime = 0.0f;
      skid.endTime = 500.0f;
      skid.startPos = skid.endPos = Point2F(0.0f, 100.0f);
      skid.speedMix = 0.0f;
      skid.startAngle = 180.0f;
      rec = skidRecord;
      program(1, false);
      skid.variantRecord = &skidRecord;
      out.animEvent = skid.animEvent;
      out.startTime = 500.0f;
      out.endTime = 900.0f;
      out.speed = 1.5f;
      out.speedMix = ownMix;
      out.endPos = Point2F(100.0f, 100.0f);
      out.skidOutWithPrevious = matchMix ? 1 : 0;
      out.endAngle = 90.0f;
      rec.programKind = 5;
      program(3, fromStart);
      keyframes(3);
      return std::make_pair(&skid, &out);
   };
   // The same mix: the short plant places the skid by its half-way distance, from (0, 92) to
   // (8, 100); the continuation starts at that exit.
   auto [skid, out] = lay(true, 0.0f);
   EXPECT_NEAR(skid->startPos.y, 92.0f, 1e-3);
   EXPECT_EQ(out->startPos, skid->locoEndPos);
   EXPECT_NEAR(out->startPos.x, 8.0f, 1e-3);
   EXPECT_EQ(out->animEvent.time, 500.0f);
   EXPECT_EQ(out->animEvent.transitionTime, 0.0f);
   EXPECT_EQ(out->animEvent.speed, 1.5f);
   EXPECT_EQ(out->animEvent.contPrev, 1);
   ASSERT_EQ(out->moveKeys.size(), 2u) << "the hold of a skid that keeps its locomotion, then the end";
   EXPECT_NEAR(out->moveKeys[0].time, 899.99f, 1e-3);
   EXPECT_NEAR(out->moveKeys[0].y, 92.0f, 1e-3) << "held where the skid started";
   EXPECT_EQ(out->moveKeys[0].interstate, ISS_Idle);
   EXPECT_EQ(out->moveKeys[0].interstateId, -2);
   EXPECT_EQ(out->moveKeys[0].locoKeyframe, 1);
   ASSERT_EQ(out->rotKeys.size(), 2u);
   EXPECT_EQ(out->rotKeys[0].heading, 180.0f) << "the skid's facing until the end";
   EXPECT_EQ(out->rotKeys[1].heading, 90.0f);

   // Its own mix 1 takes the long plant, (0, 20) once turned by 180: the corner solution runs it
   // from (0, 80) to the corner. The continuation ends there; the skid is left as it was.
   auto [skid2, out2] = lay(true, 1.0f);
   EXPECT_EQ(out2->animEvent.transitionTime, 40.0f);
   EXPECT_FLOAT_EQ(out2->animEvent.mixes[2].amount, 1.0f);
   EXPECT_EQ(skid2->speedMix, 0.0f);
   EXPECT_NEAR(skid2->startPos.y, 92.0f, 1e-3);
   EXPECT_NEAR(out2->endPos.x, 0.0f, 1e-3);
   EXPECT_NEAR(out2->endPos.y, 100.0f, 1e-3);
   expectMoves(*out2, {{500, {0, 80}}, {899.99f, {0, 80}}, {900, {0, 100}}}, "rebuilt");
   EXPECT_EQ(out2->moveKeys[1].locoKeyframe, 1);

   // Without the match flag the mix is not rebuilt.
   auto [skid3, out3] = lay(false, 1.0f);
   EXPECT_EQ(out3->animEvent.transitionTime, 0.0f);
   EXPECT_EQ(out3->startPos, skid3->locoEndPos);

   // Laid out from its start, the same mix takes the skid's exit as its end instead.
   auto [skid4, out4] = lay(true, 0.0f, true);
   EXPECT_EQ(out4->endPos, skid4->locoEndPos);
   EXPECT_NEAR(out4->endPos.x, 8.0f, 1e-3);
   EXPECT_NE(out4->startPos, skid4->locoEndPos) << "the start is left alone";
}

// --- keyframe handlers -------------------------------------------------------------------------------------

TEST_F(InterstateHandlers, StandardRotationAndIdleKeys)
{
   struct Case
   {
      const char* what;
      S32 kind;
      bool continued;
      U32 moves;
      U32 rotations;
   } cases[] = {
       {"standard", 9, false, 3, 3},
       {"standard, continued by the next", 9, true, 1, 1},
       {"rotation only", 7, false, 0, 3},
       {"skid turn", 6, false, 1, 1},
   };
   for (const Case& c : cases)
   {
      record(c.kind);
      Interstate& s = stretch(ISS_Step, 400.0f, {50, 0}, {50, 0});
      s.startAngle = 10.0f;
      s.endAngle = 20.0f;
      s.rotateKeyDelay = 120.0f;
      s.continueIntoNext = c.continued ? 1 : 0;
      keyframes();
      EXPECT_EQ(s.moveKeys.size(), c.moves) << c.what;
      EXPECT_EQ(s.rotKeys.size(), c.rotations) << c.what;
   }
   record(1);
   Interstate& s = stretch(ISS_Step, 400.0f, {50, 0}, {50, 0});
   s.startAngle = 10.0f;
   s.endAngle = 20.0f;
   s.rotateKeyDelay = 120.0f;
   keyframes();
   expectMoves(s, {{0, {0, 0}}, {399.99f, {0, 0}}, {400, {50, 0}}}, "standard");
   EXPECT_EQ(s.moveKeys[1].locoKeyframe, 1);
   EXPECT_EQ(s.rotKeys[0].time, 120.0f);
   EXPECT_EQ(s.rotKeys[1].heading, 10.0f);
   EXPECT_EQ(s.rotKeys[2].heading, 20.0f);

   // Idles: an idle value of 0 adds no span.
   for (const S32 param : {0, 2})
   {
      record(0);
      timeline.idleSpans.clear();
      Interstate& idle = stretch(ISS_Idle, 1000.0f, {50, 0}, {50, 0});
      idle.startAngle = 5.0f;
      idle.endAngle = 15.0f;
      idle.idleExtraA = param;
      idle.idleExtraB = 7;
      keyframes();
      expectMoves(idle, {{0, {0, 0}}, {1000, {50, 0}}}, "idle");
      ASSERT_EQ(idle.rotKeys.size(), 2u);
      EXPECT_NEAR(idle.rotKeys[0].time, 0.01f, 1e-5);
      EXPECT_EQ(idle.rotKeys[0].locoKeyframe, 1);
      EXPECT_NEAR(idle.rotKeys[1].time, 999.99f, 1e-3);
      ASSERT_EQ(timeline.idleSpans.size(), param ? 1u : 0u);
      if (param)
      {
         const IdleSpan& span = timeline.idleSpans[0];
         EXPECT_NEAR(span.startTime, 0.01f, 1e-5);
         EXPECT_NEAR(span.endTime, 999.99f, 1e-3);
         EXPECT_EQ(span.startHeading, 5.0f);
         EXPECT_EQ(span.endHeading, 15.0f);
         EXPECT_EQ(span.param, 2);
         EXPECT_EQ(span.param2, 7);
      }
   }
}

TEST_F(InterstateHandlers, AContinuedRunTurnsAndLeavesOnItsFootPoints)
{
   // The run's cycle lasts 400 ms; it was at phase 0.12 where the previous run ended, so phase 0.5
   // comes 150 ms in and, counting back from 1000 ms, at 950 ms.
   record(13);
   add(subAnim("cycle", 400.0f), {}, 400.0f, {}, 400.0f);
   add(subAnim("still", 400.0f));
   auto lay = [&](F32 duration, F32 distance, bool continued, bool exits)
   {
      states.clear();
      states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
      Interstate& prev = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
      Interstate& s = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
      states.append(Interstate::anchor(Point2F(distance, 0.0f), duration));
      prev.phase = 0.12f;
      prev.moveKeys.push_back(MoveKeyframe::at(-100.0f, Point2F(0.0f, 0.0f)));
      RotKeyframe facing;
      facing.heading = 45.0f;
      prev.rotKeys.push_back(facing);
      s.id = 21;
      s.startTime = 0.0f;
      s.endTime = duration;
      s.startPos = Point2F(0.0f, 0.0f);
      s.endPos = Point2F(distance, 0.0f);
      s.startAngle = 0.0f;
      s.endAngle = 30.0f;
      s.runAtShallowTurn = continued ? 1 : 0;
      s.runEndsInShallowTurn = exits ? 1 : 0;
      s.animEvent.isMix = 1;
      s.animEvent.mixes[0].sourceA.name = nameOf("cycle");
      keyframes(2);
      return std::make_pair(&prev, &s);
   };

   // Entry on the foot point at 150 ms: 15 % of the way, the previous run's last facing turned to it.
   auto [prev, s] = lay(1000.0f, 200.0f, true, true);
   ASSERT_EQ(s->moveKeys.size(), 2u);
   EXPECT_EQ(s->moveKeys[0].time, 150.0f);
   EXPECT_NEAR(s->moveKeys[0].x, 30.0f, 1e-3);
   EXPECT_EQ(s->moveKeys[0].interstateId, 21);
   EXPECT_FLOAT_EQ(prev->rotKeys.last().heading, 90.0f);
   // Exit on the foot point at 950 ms: 95 % of the way; the key after it has heading -1.
   EXPECT_EQ(s->moveKeys[1].time, 950.0f);
   EXPECT_NEAR(s->moveKeys[1].x, 190.0f, 1e-3);
   ASSERT_EQ(s->rotKeys.size(), 4u);
   EXPECT_EQ(s->rotKeys[0].time, 118.0f);
   EXPECT_FLOAT_EQ(s->rotKeys[0].heading, 90.0f);
   EXPECT_EQ(s->rotKeys[1].time, 182.0f);
   EXPECT_EQ(s->rotKeys[1].heading, 30.0f);
   EXPECT_EQ(s->rotKeys[2].time, 918.0f);
   EXPECT_EQ(s->rotKeys[3].time, 982.0f);
   EXPECT_EQ(s->rotKeys[3].heading, -1.0f);
   EXPECT_NEAR(s->phase, 0.62f, 1e-4) << "0.12 + 1000 / 400, wrapped";
   EXPECT_EQ(s->introDone, 0);

   // Under 80 units the exit is resolved: plain end keys.
   auto [prev2, s2] = lay(1000.0f, 60.0f, false, true);
   EXPECT_EQ(s2->introDone, 1);
   expectMoves(*s2, {{0, {0, 0}}, {1000, {60, 0}}}, "under 80 units");
   EXPECT_FLOAT_EQ(prev2->rotKeys.last().heading, 45.0f) << "not a continued run";

   // Under 10 ms: plain start and end keys, no search; a continued run's previous facing becomes its
   // start facing.
   auto [prev3, s3] = lay(8.0f, 200.0f, true, true);
   expectMoves(*s3, {{0, {0, 0}}, {8, {200, 0}}}, "under 10 ms");
   EXPECT_EQ(prev3->rotKeys.last().heading, 0.0f);
   EXPECT_EQ(s3->introDone, 0);

   // No foot point (a cycle that never moves): the entry lies 32 ms in, the exit 32 ms before the end.
   data.anims[nameOf("cycle")].period = 0.0f;
   auto [prev4, s4] = lay(1000.0f, 200.0f, true, true);
   ASSERT_EQ(s4->moveKeys.size(), 2u);
   EXPECT_EQ(s4->moveKeys[0].time, 32.0f);
   EXPECT_EQ(s4->moveKeys[1].time, 968.0f);

   // A run of a year is searched 10,000 times at most.
   auto [prev5, s5] = lay(3.2e10f, 200.0f, true, false);
   EXPECT_EQ(s5->moveKeys[0].time, 32.0f);

   // Without a state before it nothing is laid.
   states.clear();
   states.append(Interstate::anchor(Point2F(0.0f, 0.0f), 0.0f));
   Interstate& alone = states.append(Interstate::ofKind(ISS_Run, 0.0f, 0.0f));
   VL2Test::ConsoleCapture capture;
   keyframes(1);
   EXPECT_TRUE(capture.contains("processAmbientSpeedMixWithIntroKeyframes: no previous valid state!"));
   EXPECT_TRUE(alone.moveKeys.empty());
}

// --- the opening of a program
// --------------------------------------------------------------------------------

TEST_F(InterstateHandlers, TheOpeningIdleIsASpanOnlyWithEvents)
{
   Timeline unit;
   unit.unitId = 4;
   unit.unitPosition = Point2F(7.0f, 8.0f);
   InterstateList opening;
   EXPECT_EQ(openInterstates(unit, opening, Vector<Timeline*>(), nullptr), 0.0f);
   ASSERT_EQ(opening.size(), 2u);
   EXPECT_EQ(opening[0].definedPos, Point2F(7.0f, 8.0f));
   EXPECT_EQ(opening[1].idleExtraA, 0) << "no events: a default idle";

   TimelineEvent first;
   first.position = Point2F(1.0f, 2.0f);
   first.idleExtraB = 9;
   unit.events.push_back(first);
   InterstateList withEvent;
   openInterstates(unit, withEvent, Vector<Timeline*>(), nullptr);
   EXPECT_EQ(withEvent[0].definedPos, Point2F(1.0f, 2.0f));
   EXPECT_EQ(withEvent[1].idleExtraA, 1);
   EXPECT_EQ(withEvent[1].idleExtraB, 9);
}
