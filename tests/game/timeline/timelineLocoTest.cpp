/*
 * Checks how a timeline turns shape sequences into frames, node poses, travelled distance, mixes,
 * shake cues and partner positions. The fixture builds a small shape and lets the timeline look up
 * its nodes, and the tests then query sequences by name. Pure timing tests need no shape and feed
 * hand-made sequence data to an animation event. Expected values follow from sequence lengths and
 * keys, so changing the shared shape's "walk", "long" or "rise" shifts many of them. Several tests
 * alter the shape or a global name table to reach the refusal paths.
 */
#include "game/timeline/timeline.h"

#include "fuzz/timelineQueryExercise.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/unitShapeFixture.h"
#include "support/testSupport.h"

#include "ts/tsShape.h"
#include "ts/tsTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using TimelineTest::animName;
using TimelineTest::makeUnitShape;

// Gives each test its own shape and timeline, so a test may corrupt sequences in place without
// affecting the next one.
class TimelineLoco : public testing::Test
{
protected:
   void SetUp() override
   {
      // The order matters: the node lookup reads the shape the timeline points to. On a timeline
      // without a shape it finds nothing, as the first test shows with its bare timeline.
      shape = makeUnitShape();
      timeline.shape = shape.get();
      timeline.lookUpNodes();
   }

   // The timeline holds a plain pointer to this shape. Members are destroyed in reverse order, so
   // declaring the shape first keeps it alive until the timeline is gone.
   std::unique_ptr<TSShape> shape;
   Timeline timeline;
};

// Sets just the length in milliseconds and the key count, which is enough for the frame and
// animation time tests; the other fields keep their defaults.
SequenceInfo sequenceOf(F32 duration, S32 keys)
{
   SequenceInfo info;
   info.duration = duration;
   info.numKeyframes = keys;
   return info;
}
} // namespace

TEST_F(TimelineLoco, FindsTheSixNodesWithinTheSubShape)
{
   EXPECT_EQ(timeline.rootNode, 0);
   EXPECT_EQ(timeline.locoNode, 1);
   EXPECT_EQ(timeline.bodyNode, 2);
   EXPECT_EQ(timeline.handNode, 3);
   EXPECT_EQ(timeline.ballNode, 4);
   EXPECT_EQ(timeline.syncNode, 5);
   // A timeline without a shape must survive the lookup and report -1, the same index the pose
   // queries refuse as no node.
   Timeline bare;
   bare.lookUpNodes();
   EXPECT_EQ(bare.locoNode, -1);
}

TEST(AnimProgramEventFrame, KeyframesOfAnEventTime)
{
   struct Case
   {
      const char* what;
      SequenceInfo sequence;
      bool looping;
      // The time x is counted from the event's start. It is multiplied by the speed, then the
      // offset in milliseconds and the percent offset as a share of the length are added: x 250 at
      // speed 2 gives 500, and a percent offset of 0.5 at x 0 gives 500 as well.
      F32 speed, offset, percentOffset, x;
      S32 keyframe, next;
      F32 fraction;
      bool wrapped;
   };
   // Five keys span four gaps, so keys lie 250 ms apart over 1000 ms. Time 375 is 1.5 gaps in: key
   // 1, next key 2, fraction 0.5. A held event stays on key 4 beyond the end, while a looping one
   // at 1250 goes back to 250, which is key 1.
   const SequenceInfo fiveKeys = sequenceOf(1000.0f, 5);
   const Case cases[] = {
       {"the start", fiveKeys, false, 1, 0, 0, 0, 0, 1, 0, false},
       {"half-way", fiveKeys, false, 1, 0, 0, 500, 2, 3, 0, false},
       {"between keys", fiveKeys, false, 1, 0, 0, 375, 1, 2, 0.5f, false},
       {"at the length, held", fiveKeys, false, 1, 0, 0, 1000, 4, 4, 0, false},
       {"beyond the length, held", fiveKeys, false, 1, 0, 0, 5000, 4, 4, 0, false},
       {"looping at the length is not wrapped", fiveKeys, true, 1, 0, 0, 1000, 4, 0, 0, false},
       {"looping beyond wraps", fiveKeys, true, 1, 0, 0, 1250, 1, 2, 0, true},
       {"looping far beyond wraps", fiveKeys, true, 1, 0, 0, 1.0e9f, 4, 0, 0, true},
       {"speed", fiveKeys, false, 2, 0, 0, 250, 2, 3, 0, false},
       {"offset", fiveKeys, false, 1, 250, 0, 0, 1, 2, 0, false},
       {"percent offset", fiveKeys, false, 1, 0, 0.5f, 0, 2, 3, 0, false},
       {"before the start", fiveKeys, false, 1, 0, 0, -400, 0, 1, 0, false},
       {"one keyframe", sequenceOf(300.0f, 1), false, 1, 0, 0, 5000, 0, 0, 0, false},
       {"one keyframe inside", sequenceOf(300.0f, 1), false, 1, 0, 0, 100, 0, 0, 0, false},
       {"no length", sequenceOf(0.0f, 5), true, 1, 0, 0, 100, 0, 0, 0, false},
       {"no keys", sequenceOf(1000.0f, 0), false, 1, 0, 0, 100, 0, 0, 0, false},
       {"not a number", fiveKeys, true, 1, 0, 0, std::nanf(""), 0, 1, 0, false},
   };
   for (const Case& c : cases)
   {
      AnimProgramEvent event;
      event.looping = c.looping ? 1 : 0;
      event.speed = c.speed;
      event.offset = c.offset;
      event.percentOffset = c.percentOffset;
      AnimSource source;
      // A fresh source and no previous one keep stored times out of these cases, so the result
      // depends on the table row alone.
      const AnimProgramEvent::Frame frame = event.frameAt(c.sequence, c.x, source, false, nullptr);
      EXPECT_EQ(frame.keyframe, c.keyframe) << c.what;
      EXPECT_EQ(frame.nextKeyframe, c.next) << c.what;
      EXPECT_NEAR(frame.fraction, c.fraction, 1e-4f) << c.what;
      EXPECT_EQ(frame.wrapped, c.wrapped) << c.what;
      // Checked for each row because a zero length, a missing key or a time that is not a number
      // could otherwise pass a bad value on to the interpolation.
      EXPECT_TRUE(std::isfinite(frame.animTime)) << c.what;
   }
}

TEST(AnimProgramEventFrame, StoredAnimationTimes)
{
   const SequenceInfo sequence = sequenceOf(1000.0f, 5);
   AnimProgramEvent event;
   // With stored times on, the previous source's last time is added to the new one: 250 + 250 =
   // 500, which is key 2. The sum is written to the new source, so a following event can continue
   // from it.
   event.useStoredAnimTime = 1;
   AnimSource previous;
   previous.lastAnimTime = 250.0f;
   AnimSource source;
   AnimProgramEvent::Frame frame = event.frameAt(sequence, 250.0f, source, true, &previous);
   EXPECT_EQ(frame.keyframe, 2);
   EXPECT_EQ(source.lastAnimTime, 500.0f);
   // Past the limit the stored part is dropped with a console message and the event's own 250 ms
   // counts alone, which gives key 1.
   previous.lastAnimTime = 200000.0f;
   VL2Test::ConsoleCapture capture;
   frame = event.frameAt(sequence, 250.0f, source, true, &previous);
   EXPECT_EQ(frame.keyframe, 1) << "a stored time beyond 100000 ms is not added";
   EXPECT_TRUE(capture.contains("too big stored anim times bros"));
   // The previous source again holds a usable 250, so key 1 here shows that the switch, not the
   // limit, keeps it out.
   event.useStoredAnimTime = 0;
   previous.lastAnimTime = 250.0f;
   EXPECT_EQ(event.frameAt(sequence, 250.0f, source, false, &previous).keyframe, 1);
}

TEST(AnimProgramEventFrame, AnimationTimeWithExtra)
{
   const SequenceInfo sequence = sequenceOf(1000.0f, 5);
   AnimProgramEvent event;
   AnimSource source;
   source.timeScale = 2.0f;
   event.percentOffset = 0.1f;
   // The percent offset is scaled here too: 100 x 2 x 1 + 0.1 x 1000 x 2 + 50.
   EXPECT_FLOAT_EQ(event.animTimeAt(sequence, 100.0f, source, 50.0f, false), 450.0f);
   // The last argument asks for a fraction of the length: 450 of 1000 ms is 0.45.
   EXPECT_FLOAT_EQ(event.animTimeAt(sequence, 100.0f, source, 50.0f, true), 0.45f);
   // 900 x 2 plus the scaled percent offset of 200 makes 2000, held at the length of 1000.
   EXPECT_FLOAT_EQ(event.animTimeAt(sequence, 900.0f, source, 0.0f, false), 1000.0f) << "capped";
   event.looping = 1;
   // Looping, the same 2000 is an exact multiple of the length and lands on the end, 1000, not on
   // 0. The next line reaches 2200 and wraps to 200.
   EXPECT_FLOAT_EQ(event.animTimeAt(sequence, 900.0f, source, 0.0f, false), 1000.0f);
   EXPECT_FLOAT_EQ(event.animTimeAt(sequence, 1000.0f, source, 0.0f, false), 200.0f);
   EXPECT_EQ(event.animTimeAt(sequenceOf(0.0f, 0), 100.0f, source, 0.0f, true), 0.0f);
   // Before the start of a sequence read with a subnormal duration the fraction stays finite.
   for (U8 looping : {U8(0), U8(1)})
   {
      event.looping = looping;
      // Here -100 x 2 divided by 3.8e-41 is beyond the float range, so a plain division would give
      // minus infinity. Both the held and the looping path have to guard against it.
      EXPECT_TRUE(std::isfinite(event.animTimeAt(sequenceOf(3.8e-41f, 2), -100.0f, source, 0.0f, true)));
   }
}

TEST_F(TimelineLoco, NodeKeysInGameUnits)
{
   // The render scale multiplies node positions. At scale 1 the loco node of "walk" is at (2, -1)
   // on key 2, so scale 2 gives (4, -2), and the body height of 10 becomes 20.
   timeline.renderScale = 2.0f;
   const S32 walk = timeline.sequenceIndex(animName("walk"));
   ASSERT_GE(walk, 0);
   Point3F p;
   ASSERT_TRUE(timeline.nodeTranslationAtKeyframe(walk, timeline.locoNode, 2, p));
   EXPECT_NEAR(p.x, 4.0f, 1e-5f);
   EXPECT_NEAR(p.y, -2.0f, 1e-5f);
   ASSERT_TRUE(timeline.nodeTranslationAtKeyframe(walk, timeline.bodyNode, 4, p));
   EXPECT_NEAR(p.z, 20.0f, 1e-5f);

   struct Miss
   {
      const char* what;
      S32 sequence, node, keyframe;
   };
   const Miss misses[] = {
       {"a node the sequence does not move", walk, timeline.handNode, 0},
       {"a node outside the sub-shape", timeline.sequenceIndex(animName("outside")), 6, 0},
       {"a keyframe past the last", walk, timeline.locoNode, 5},
       {"a negative keyframe", walk, timeline.locoNode, -1},
       {"no such sequence", 99, timeline.locoNode, 0},
       {"no node", walk, -1, 0},
   };
   for (const Miss& m : misses)
   {
      // A non-zero start value proves that a failed query clears the output. Callers that ignore
      // the result then read the origin and not a leftover position.
      p.set(7, 7, 7);
      EXPECT_FALSE(timeline.nodeTranslationAtKeyframe(m.sequence, m.node, m.keyframe, p)) << m.what;
      EXPECT_EQ(p, Point3F(0, 0, 0)) << m.what;
   }

   RotationQuatF q;
   // The flag chooses the frame of reference. On key 3 the loco node has moved 3 x 2 = 6 in x and
   // the body moves with it, so the body is at 0 relative to the loco node and at 6 in absolute
   // terms.
   ASSERT_TRUE(timeline.nodePoseAtKeyframe(animName("walk"), timeline.bodyNode, 3, false, p, q));
   EXPECT_NEAR(p.x, 0.0f, 1e-5f) << "relative to the loco node";
   EXPECT_NEAR(p.z, 20.0f, 1e-5f);
   ASSERT_TRUE(timeline.nodePoseAtKeyframe(animName("walk"), timeline.bodyNode, 3, true, p, q));
   EXPECT_NEAR(p.x, 6.0f, 1e-5f);
   // The z part of a quaternion is the sine of half the angle, so 0.3 stands for a turn of 0.6
   // radians about z. The tolerance is wider than for positions because rotation keys are stored
   // packed.
   EXPECT_NEAR(q.z, std::sin(0.3f), 1e-3f);
   EXPECT_FALSE(timeline.nodePoseAtKeyframe(animName("nothing"), timeline.bodyNode, 0, true, p, q));
}

TEST_F(TimelineLoco, KeysBeyondTheStoredArraysAreNotRead)
{
   // This is a reference into the shape the timeline uses, so the changes below show up in its
   // next query without another lookup.
   TSShape::Sequence& walk = shape->sequences()[U32(timeline.sequenceIndex(animName("walk")))];
   walk.baseTranslation = 1000000;
   walk.baseRotation = -1000000;
   Point3F p;
   RotationQuatF q;
   EXPECT_FALSE(
       timeline.nodeTranslationAtKeyframe(timeline.sequenceIndex(animName("walk")), timeline.locoNode, 1, p));
   EXPECT_FALSE(timeline.nodePoseAtKeyframe(animName("walk"), timeline.bodyNode, 1, true, p, q));
   // Keyframe 0x7ffffffe is below this count, so a check against the count alone lets it through.
   // The array index must be formed without 32-bit overflow and compared with the stored size.
   walk.numKeyframes = 0x7fffffff;
   walk.baseTranslation = 0;
   EXPECT_FALSE(timeline.nodeTranslationAtKeyframe(timeline.sequenceIndex(animName("walk")),
                                                   timeline.bodyNode, 0x7ffffffe, p));
   EXPECT_EQ(timeline.totalLoco(animName("empty")), 0.0f);
   EXPECT_EQ(timeline.locoProfile(animName("empty")).increments.size(), 0u);
}

TEST_F(TimelineLoco, RootMotionQueries)
{
   Point2F delta;
   // "walk" ends 4 in x and -2 in y from its start, so the distance is the square root of 20,
   // about 4.47.
   EXPECT_NEAR(timeline.totalLoco(animName("walk"), &delta), std::sqrt(16.0f + 4.0f), 1e-4f);
   EXPECT_NEAR(delta.x, 4.0f, 1e-5f);
   EXPECT_NEAR(delta.y, -2.0f, 1e-5f);

   const Timeline::LocoProfile walk = timeline.locoProfile(animName("long"));
   ASSERT_EQ(walk.increments.size(), 3u);
   EXPECT_NEAR(walk.total, 2.0f, 1e-5f);
   EXPECT_FLOAT_EQ(walk.duration, 2000.0f);
   // Profile times advance by the length divided by the number of increments: 2000 / 3 is about
   // 666.7 for the start of movement, and 2000 - 666.7 = 1333.3 for its end.
   EXPECT_NEAR(walk.preLocoTime, 2000.0f / 3.0f, 1e-2f) << "the first keyframe that has moved";
   EXPECT_NEAR(walk.postLocoTime, 2000.0f - 2000.0f / 3.0f, 1e-2f) << "the last that still moves";

   // Without movement the two times fall back to 0 and the full length, so neither end of the
   // animation is cut off as standing still.
   const Timeline::LocoProfile still = timeline.locoProfile(animName("still"));
   EXPECT_EQ(still.preLocoTime, 0.0f);
   EXPECT_EQ(still.postLocoTime, still.duration);

   Point2F at;
   S32 keyframe = -1;
   EXPECT_NEAR(animDataChangePoint(shape.get(), animName("rise"), &at, &keyframe), 150.0f, 1e-3f);
   EXPECT_EQ(keyframe, 2);
   EXPECT_NEAR(at.x, 1.0f, 1e-5f);
   EXPECT_NEAR(at.y, -2.0f, 1e-5f);
   // Finding no change returns -1 and sets the keyframe to 5, the key count of "walk" and so one
   // past its last key. Check the returned time before using that index. The position output may
   // be null.
   EXPECT_EQ(animDataChangePoint(shape.get(), animName("walk"), nullptr, &keyframe), -1.0f);
   EXPECT_EQ(keyframe, 5);
   EXPECT_EQ(animDataChangePoint(shape.get(), animName("empty")), -1.0f);
   EXPECT_EQ(animDataChangePoint(nullptr, animName("walk")), -1.0f);
}

TEST_F(TimelineLoco, PositionFollowsMoveRotateAndLoco)
{
   AnimProgramEvent event;
   event.time = 1000.0f;
   event.single.name = animName("walk");
   timeline.animProgram.push_back(event);
   MoveKeyframe move;
   move.time = 0.0f;
   move.x = 100.0f;
   move.y = 200.0f;
   timeline.moveProgram.push_back(move);
   RotKeyframe heading;
   heading.heading = 90.0f;
   timeline.rotProgram.push_back(heading);

   // Half-way through "walk" the loco node is at (2, -1) in game units; turned by 90 degrees.
   const Point3F loco = timeline.locoPositionAt(1500.0f);
   EXPECT_NEAR(loco.x, 2.0f, 1e-4f);
   EXPECT_NEAR(loco.y, -1.0f, 1e-4f);
   EXPECT_EQ(loco.z, 10.0f);
   const Point3F p = timeline.positionAt(1500.0f);
   // A heading of 90 turns (x, y) into (-y, x), so the loco offset (2, -1) becomes (1, 2) and is
   // added to the move key at (100, 200). The height of 10 is not changed by the move program.
   EXPECT_NEAR(p.x, 101.0f, 1e-3f);
   EXPECT_NEAR(p.y, 202.0f, 1e-3f);
   EXPECT_EQ(p.z, 10.0f);
   EXPECT_EQ(timeline.locoPositionAt(500.0f), Point3F(0, 0, 10)) << "before the first event";
}

TEST_F(TimelineLoco, MixesTimeAndPoseTheirSources)
{
   AnimProgramEvent two;
   // The first flag sets looping and the second keeps the loco. Lengths 1000 and 2000 mixed half
   // and half give 1500, so the time scales are 1000 / 1500 and 2000 / 1500, and both sources
   // finish a cycle together.
   two.setTwoWayMix(timeline, animName("walk"), animName("long"), 0.5f, true, false);
   EXPECT_EQ(two.isMix, 1);
   EXPECT_EQ(two.mixCount, 1);
   EXPECT_EQ(two.looping, 1);
   EXPECT_NEAR(two.mixes[0].sourceA.timeScale, 2.0f / 3.0f, 1e-5f);
   EXPECT_NEAR(two.mixes[0].sourceB.timeScale, 4.0f / 3.0f, 1e-5f);
   two.setTwoWayMix(timeline, animName("walk"), animName("turn"), 0.25f, false, true);
   EXPECT_EQ(two.mixes[0].sourceA.timeScale, 1.0f) << "equal lengths keep their speed";
   EXPECT_EQ(two.keepLoco, 1);

   AnimProgramEvent four;
   // Two pairs are mixed first, and a third entry then mixes their results by referring to entries
   // 0 and 1. The last flag turns on the matching of lengths; in the second call it is off and the
   // time scale goes back to 1.
   four.setFourWayMix(timeline, animName("walk"), animName("long"), 0.5f, animName("walk"), animName("walk"),
                      0.0f, 0.5f, false, false, true);
   EXPECT_EQ(four.mixCount, 3);
   EXPECT_EQ(four.mixes[2].sourceA.mixIndex, 0);
   EXPECT_EQ(four.mixes[2].sourceB.mixIndex, 1);
   // L1 1500, L2 1000, L3 1250: A and B x 1.2, C and D x 0.8.
   EXPECT_NEAR(four.mixes[0].sourceA.timeScale, 2.0f / 3.0f * 1.2f, 1e-5f);
   EXPECT_NEAR(four.mixes[1].sourceA.timeScale, 0.8f, 1e-5f);
   four.setFourWayMix(timeline, animName("walk"), animName("long"), 0.5f, animName("walk"), animName("walk"),
                      0.0f, 0.5f, false, false, false);
   EXPECT_EQ(four.mixes[0].sourceA.timeScale, 1.0f);

   // Source A ("rise") has no rotation keys for the body: the entry takes B whole.
   AnimProgramEvent mix;
   // The amount of 0.1 makes any blending visible: the expected x of 2 is the full position of
   // "walk" at 500 ms, not a share of it.
   mix.setTwoWayMix(timeline, animName("rise"), animName("walk"), 0.1f, false, true);
   // Matched time scales would move each source to another key. Setting both to 1 makes 500 ms of
   // event time mean 500 ms in each animation.
   mix.mixes[0].sourceA.timeScale = mix.mixes[0].sourceB.timeScale = 1.0f;
   Point3F p;
   RotationQuatF q;
   ASSERT_TRUE(mix.nodePoseAt(timeline, timeline.bodyNode, 500.0f, p, q));
   EXPECT_NEAR(p.x, 2.0f, 1e-4f);
   EXPECT_NEAR(p.z, 10.0f, 1e-4f);
   // Both sides posed: the blend by the amount.
   mix.mixes[0].sourceA.name = animName("walk_bc");
   mix.mixes[0].sourceB.name = animName("long");
   mix.mixes[0].amount = 0.5f;
   ASSERT_TRUE(mix.nodePoseAt(timeline, timeline.bodyNode, 500.0f, p, q));
   EXPECT_NEAR(p.x, 2.0f, 1e-4f) << "whatever the amount, the side with the node";
   ASSERT_TRUE(mix.nodePoseAt(timeline, timeline.locoNode, 500.0f, p, q));
   EXPECT_NEAR(p.x, (2.0f + 1.0f) * 0.5f, 1e-4f);
   // A node no source animates gives no pose; neither does a mix reading an entry not yet made.
   EXPECT_FALSE(mix.nodePoseAt(timeline, timeline.handNode, 500.0f, p, q));
   // With one entry in the mix, index 3 does not exist yet and index 0 is the entry itself. An
   // entry may refer only to entries before it; following a reference to itself would never end.
   mix.mixes[0].sourceB.mixIndex = 3;
   mix.mixes[0].sourceA.mixIndex = 0;
   EXPECT_FALSE(mix.nodePoseAt(timeline, timeline.bodyNode, 500.0f, p, q));
   // An inflated count must not turn the bad references into valid ones or lead the walk beyond
   // the entries.
   mix.mixCount = 1000;
   EXPECT_FALSE(mix.nodePoseAt(timeline, timeline.bodyNode, 500.0f, p, q));
}

TEST_F(TimelineLoco, BallCarrierNamesWhereTheShapeHasThem)
{
   AnimProgramEvent event;
   event.setTwoWayMix(timeline, animName("walk"), animName("long"), 0.5f, false, false);
   // A name is replaced only where the shape has a sequence with the "_bc" ending. "long" has none
   // and stays, so a mix may hold both kinds of name.
   event.useBallCarrierNames(timeline);
   EXPECT_STREQ(event.mixes[0].sourceA.name, "walk_bc");
   EXPECT_STREQ(event.mixes[0].sourceB.name, "long");
   AnimProgramEvent single;
   single.single.name = animName("walk");
   single.speed = 2.0f;
   // The duration is the sequence length divided by the speed: 1000 / 2 = 500.
   EXPECT_FLOAT_EQ(single.animDuration(timeline), 500.0f);
   single.useBallCarrierNames(timeline);
   EXPECT_STREQ(single.single.name, "walk_bc");
}

TEST(AnimProgramEventFoot, TheRightFootComesFromTheVariantsEntry)
{
   AnimVariantRecord record;
   AnimEntry right, left;
   right.name = animName("walk_rfoot");
   right.rightFoot = 1;
   left.name = animName("walk_lfoot");
   // The right-footed entry is second on purpose, so looking at the first entry alone would fail.
   // The carrier names follow the order of the entries, which lets "walk_rfoot_bc" lead back to
   // the flag of entry 1.
   record.entries.push_back(left);
   record.entries.push_back(right);
   record.carrierNames.push_back(animName("walk_lfoot_bc"));
   record.carrierNames.push_back(animName("walk_rfoot_bc"));

   struct Case
   {
      const char* what;
      const AnimVariantRecord* variant;
      // The flag of the matching entry decides, not the wording of the name: "run_rfoot" is not
      // listed and counts as not right-footed.
      const char* animation;
      bool mixWithoutEntries;
      bool rightFoot;
   };
   const Case cases[] = {
       {"an entry flagged right-footed", &record, "walk_rfoot", false, true},
       {"an entry of the left foot", &record, "walk_lfoot", false, false},
       {"the ball-carrier name of a right-footed entry", &record, "walk_rfoot_bc", false, true},
       {"an animation the record does not list", &record, "run_rfoot", false, false},
       {"an event without a variant record", nullptr, "walk_rfoot", false, false},
       {"a mix without entries", &record, "walk_rfoot", true, false},
   };
   for (const Case& c : cases)
   {
      AnimProgramEvent event;
      event.variant = c.variant;
      if (c.mixWithoutEntries)
      {
         // The mix has a name in its first slot but a count of 0, so the slot must not be read.
         event.isMix = 1;
         event.mixCount = 0;
         event.mixes[0].sourceA.name = animName(c.animation);
      }
      else
         event.single.name = animName(c.animation);
      EXPECT_EQ(event.startsOnRightFoot(), c.rightFoot) << c.what;
   }
}

TEST_F(TimelineLoco, ShapeQueriesOverCorruptSequencesStayInside)
{
   // The fuzz target's exercise over this shape, then with its sequences' data made hostile.
   TimelineFuzz::exerciseTimelineQueries(*shape);
   // The shifted bases make key ranges start too late or before the arrays, five keys become 16,
   // and lengths turn negative. Marking all nodes as moving asks for keys that were never stored.
   for (TSShape::Sequence& sequence : shape->sequences())
   {
      sequence.baseTranslation += 3;
      sequence.baseRotation -= 7;
      sequence.numKeyframes = sequence.numKeyframes * 3 + 1;
      sequence.duration = -sequence.duration;
      sequence.translationMatters.setAll();
   }
   TimelineFuzz::exerciseTimelineQueries(*shape);
   shape->sequences()[0].duration = std::nanf("");
   shape->sequences()[1].numKeyframes = -4;
   TimelineFuzz::exerciseTimelineQueries(*shape);
   // Billions of keys with no data behind them: the queries end, and the profile stays bounded.
   shape->sequences()[2].numKeyframes = 0x7fffffff;
   shape->sequences()[2].duration = 1.0f;
   TimelineFuzz::exerciseTimelineQueries(*shape);
   // The key count alone would ask for about two billion increments. The limit of 16384 keeps both
   // memory and time bounded.
   EXPECT_LE(timeline.locoProfile(shape->nameAt(shape->sequences()[2].nameIndex)).increments.size(),
             1u << 14);
}

TEST_F(TimelineLoco, ProfilePartsOfAVariantEntryAndBlendedLoco)
{
   // "walk": 5 keys over 1000 ms, the loco node sqrt(1.25) further from its start at each key.
   const F32 step = std::sqrt(1.25f);
   AnimVariantRecord record;
   AnimEntry walk;
   walk.name = animName("walk");
   walk.length = 1000.0f;
   // Key 2 splits the animation. The part before it has keys 0 and 1 and one step of movement; the
   // part from it has keys 2 to 4 and two steps. The step from key 1 to key 2 belongs to neither,
   // so the parts add up to 3 of the 4 steps.
   walk.offsetKey = 2;
   AnimEntry longer;
   longer.name = animName("long");
   longer.length = 2000.0f;
   record.entries = {walk, longer};
   record.groupAngles = {{0.0f}, {0.0f}};
   // Mode 4 reads the part from the record, so with 1 stored here it must give the same result as
   // mode 1.
   record.durationPart = 1;

   Interstate span;
   span.startTime = 100.0f;
   // 725 - 100 = 625 ms at speed 1. With keys 250 ms apart that is 2.5 steps, made up of
   // increments of 0, 1, 1 and a half step.
   span.endTime = 725.0f;
   span.speed = 1.0f;
   Interstate ballLate = span;
   struct Case
   {
      const char* what;
      const Interstate* state;
      S32 mode;
      F32 ballTime;
      F32 total;
      U32 increments;
   };
   const Case cases[] = {
       {"whole", nullptr, 0, -1.0f, 4 * step, 5},
       {"up to the offset key", nullptr, 1, -1.0f, step, 2},
       {"from the offset key", nullptr, 2, -1.0f, 2 * step, 3},
       {"the record's own part", nullptr, 4, -1.0f, step, 2},
       // 625 ms of 1000 reach key 2.5: keys 0 to 3, the last increment halved.
       {"what the span plays", &span, 3, -1.0f, 2.5f * step, 4},
       {"a ball time past the span", &ballLate, 3, 700.0f, step, 2},
       {"mode 3 without a state", nullptr, 3, -1.0f, 4 * step, 5},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The ball time belongs to the entry and is set anew for each case. At 700 it lies past the
      // 625 ms of the span, so mode 3 gives the part up to the offset key.
      record.entries[0].ballTime = c.ballTime;
      const Timeline::LocoProfile profile = timeline.locoProfile(animName("walk"), &record, c.state, c.mode);
      EXPECT_NEAR(profile.total, c.total, 1e-4f);
      EXPECT_EQ(profile.increments.size(), c.increments);
   }
   record.entries[0].ballTime = -1.0f;

   // An animation the record does not list gives an empty profile.
   {
      VL2Test::ConsoleCapture capture;
      // When a record is passed, the name must be one of its entries. "rise" is in the shape but
      // not in this record, so the result is empty and a console error is printed.
      EXPECT_EQ(timeline.locoProfile(animName("rise"), &record, nullptr, 0).increments.size(), 0u);
      EXPECT_TRUE(capture.contains("serious error: cant find anim: rise"));
   }

   // Blended: walk (4 x step) towards long (2) by the blend; -1 and one group take walk alone.
   EXPECT_NEAR(timeline.blendedLoco(record, nullptr, 0.5f, 0), (4 * step + 2.0f) * 0.5f, 1e-4f);
   EXPECT_NEAR(timeline.blendedLoco(record, nullptr, -1.0f, 0), 4 * step, 1e-4f);
   // The blend needs a second angle group to go towards. Two angles within a single group leave
   // the first entry to count alone.
   AnimVariantRecord oneGroup = record;
   oneGroup.groupAngles = {{0.0f, 0.0f}};
   EXPECT_NEAR(timeline.blendedLoco(oneGroup, nullptr, 0.5f, 0), 4 * step, 1e-4f);
   EXPECT_EQ(timeline.blendedLoco(AnimVariantRecord(), nullptr, 0.5f, 0), 0.0f);

   // A stark animation measures the sync node, which "walk" does not move.
   registerStarkLocoDataAnim("walk");
   EXPECT_EQ(timeline.locoProfile(animName("walk")).total, 0.0f);
   // The registration is kept outside the timeline. Left in place, it would make later tests of
   // "walk" measure the sync node and get 0.
   resetAnimTables();
}

TEST_F(TimelineLoco, ShakeCuesFallWhereTheEventReachesTheirFraction)
{
   // "walk" and "long" last 1000 and 2000 ms.
   AnimVariantRecord record;
   AnimEntry walk, longer;
   walk.name = animName("walk");
   longer.name = animName("long");
   record.entries.push_back(longer);
   // "walk" is entry 1 although it is the shorter one, so kind 9 pairs it with the second
   // fraction, 0.75: 100 + 1000 x 0.75 = 850. "long" is entry 0 and takes 0.25: 100 + 2000 x 0.25
   // = 600.
   record.entries.push_back(walk);
   AnimShakeEntry shake;
   shake.name = animName("shakes/impact.dts");
   shake.value = 300.0f;
   shake.parameters.push_back(0.25f);
   shake.parameters.push_back(0.75f);
   record.shakes.push_back(shake);
   // Copied once the record is complete. The copy has a shake list of its own, and its cues are
   // expected to point into that list.
   AnimVariantRecord multi = record;
   multi.programKind = 9;

   struct Case
   {
      const char* what;
      const AnimVariantRecord* variant;
      const char* animation;
      // Speed and time scale both divide the cue's time, so a zero in either gives no cue instead
      // of an infinite time.
      F32 speed;
      F32 scale;
      F32 offset;
      F32 percentOffset;
      S32 cues;
      F32 time;
   };
   const Case cases[] = {
       // 100 + 1000 x 0.25 / 2.
       {"the first fraction at the event's speed", &record, "walk", 2, 1, 0, 0, 1, 225},
       // 100 + 2000 x 0.25 / 1 / 2 - 2 x 10 - 2000 x 0.1.
       {"scale, offset and percent offset", &record, "long", 1, 2, 10, 0.1f, 1, 130},
       // A multi-variant record takes the fraction of the playing entry: "walk" is entry 1.
       {"kind 9 per entry", &multi, "walk", 1, 1, 0, 0, 1, 850},
       {"kind 9 entry 0", &multi, "long", 1, 1, 0, 0, 1, 600},
       // Not one of the record's entries: the first fraction.
       {"kind 9 unknown animation", &multi, "rise", 1, 1, 0, 0, 1, 175},
       {"no variant record", nullptr, "walk", 1, 1, 0, 0, 0, 0},
       {"speed 0", &record, "walk", 0, 1, 0, 0, 0, 0},
       {"time scale 0", &record, "walk", 1, 0, 0, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      AnimProgramEvent event;
      event.time = 100.0f;
      event.speed = c.speed;
      event.offset = c.offset;
      event.percentOffset = c.percentOffset;
      event.single.name = animName(c.animation);
      event.single.timeScale = c.scale;
      event.variant = c.variant;
      timeline.animProgram.clear();
      timeline.animProgram.push_back(event);
      Vector<ShakeCue> cues;
      collectShakeCues(timeline, cues);
      ASSERT_EQ(S32(cues.size()), c.cues);
      if (c.cues == 0)
         continue;
      EXPECT_NEAR(cues[0].time, c.time, 1e-3f);
      EXPECT_EQ(cues[0].owner, &timeline);
      // A cue points into the variant record and at the timeline without owning them, so both must
      // outlive the list of cues.
      EXPECT_EQ(cues[0].entry, &c.variant->shakes[0]);
      EXPECT_EQ(timeline.animProgram[0].time, 100.0f);
   }
}

// A paired variant's partner stands at the sync node of the chosen animation; a turning pair mixes
// towards the right-hand node of the second variant bracketing the turn.
TEST_F(TimelineLoco, PartnersStandAtTheSyncPoseOfTheChosenVariant)
{
   using TimelineTest::addSequence;
   // The key lists follow the order of the node numbers: the first is for node 3, the hand, and
   // the second for node 5, the sync node. Here (0.1, 0.2) on the sync node becomes (1, -2) in
   // game units.
   addSequence(*shape, "syncA", 1.0f, 1, {3, 5}, {{Point3F(0.4f, 0, 0)}, {Point3F(0.1f, 0.2f, 0)}});
   addSequence(*shape, "syncB", 1.0f, 1, {3, 5}, {{Point3F(0.5f, 0, 0)}, {Point3F(0.3f, 0, 0)}});
   Point3F syncA, syncB, handB;
   RotationQuatF syncARotation, syncBRotation, handBRotation;
   ASSERT_TRUE(timeline.absoluteNodePose(animName("syncA"), timeline.syncNode, syncA, syncARotation));
   ASSERT_TRUE(timeline.absoluteNodePose(animName("syncB"), timeline.syncNode, syncB, syncBRotation));
   ASSERT_TRUE(timeline.absoluteNodePose(animName("syncB"), timeline.handNode, handB, handBRotation));
   EXPECT_EQ(syncA, Point3F(1.0f, -2.0f, 0.0f)) << "game units: x 10, y negated";

   AnimVariantRecord record;
   for (const char* name : {"syncA", "syncB"})
   {
      AnimEntry entry;
      entry.name = animName(name);
      record.entries.push_back(entry);
   }
   Vector<F32> angles;
   Vector<S32> entries;
   for (const F32 angle : {0.0f, 90.0f, 0.0f, 90.0f})
      angles.push_back(angle);
   for (const S32 k : {0, 1, 0, 1})
      entries.push_back(k);
   record.groupAngles.push_back(angles);
   record.groupEntries.push_back(entries);

   const struct
   {
      const char* what;
      S32 kind;
      // The turn is the second angle minus the first, so 10 to 10 is a turn of 0. A turn of 45
      // lies half-way between the table's 0 and 90 and gives a mix of 0.5; 180 is past the last
      // angle and fails.
      F32 from, to;
      // An index of 0 or more names the entry directly and the turn is ignored, even for a turning
      // kind. With -1 the kind and the turn decide.
      S32 entry;
      bool found;
      Point3F position;
   } cases[] = {
       {"an entry named by index", 8, 0.0f, 45.0f, 1, true, syncB},
       {"an entry past the list", 0, 0.0f, 0.0f, 2, false, Point3F()},
       {"the first entry of a plain variant", 9, 0.0f, 45.0f, -1, true, syncA},
       {"a turn of 0 takes the first variant alone", 12, 10.0f, 10.0f, -1, true, syncA},
       {"a turn half-way mixes towards the second's hand", 8, 0.0f, 45.0f, -1, true, (syncA + handB) * 0.5f},
       {"a turn beyond the table finds nothing", 8, 0.0f, 180.0f, -1, false, Point3F()},
   };
   for (const auto& c : cases)
   {
      record.programKind = c.kind;
      Point3F position;
      RotationQuatF rotation;
      ASSERT_EQ(timeline.variantSyncPose(record, c.from, c.to, c.entry, position, rotation), c.found)
          << c.what;
      if (c.found)
      {
         EXPECT_NEAR((position - c.position).len(), 0.0f, 1e-4f) << c.what;
      }
   }
   record.programKind = 8;
   Point3F position;
   RotationQuatF rotation, expected;
   ASSERT_TRUE(timeline.variantSyncPose(record, 0.0f, 45.0f, -1, position, rotation));
   expected.slerpBetween(syncARotation, handBRotation, 0.5f);
   // A quaternion and its negative are the same rotation, so the absolute value of the dot product
   // is compared. The next check makes sure the mix really turned away from the first pose and did
   // not just return it.
   EXPECT_NEAR(std::fabs(rotation.dot(expected)), 1.0f, 1e-4f) << "packed keys";
   EXPECT_LT(std::fabs(rotation.dot(syncARotation)), 0.99f) << "turned part of the way";

   Timeline bare;
   // Entry 0 is valid in the record, so the refusal comes from the missing shape alone.
   EXPECT_FALSE(bare.variantSyncPose(record, 0.0f, 45.0f, 0, position, rotation)) << "no shape";
}
