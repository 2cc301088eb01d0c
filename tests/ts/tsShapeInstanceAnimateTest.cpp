// The animation step of shape instances on a limb written and read back by the shape format: which
// thread sets a node, blending on top, masked axes, hands-off and callback nodes, node states,
// visibility, trigger states, ground motion over whole cycles, transitions from a blended pose and
// transitions no thread covers.

#include "ts/tsGlmReference.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace TSShapeTest;
using namespace TSGlmReference;

enum LimbSequence : S32
{
   High,   // turns the arm about z, priority 2
   Low,    // turns the arm about x and moves it, priority 1
   Nod,    // a blend turning the arm about y
   Blink,  // the cube's visibility 0 to 1
   Dim,    // the cube's visibility 0.2 to 0.8
   Stride, // cyclic ground motion: a step forward and a turn each cycle
   Twist,  // (with scales) an arbitrary scale of the arm: turned, stretched along x
   Grow,   // (with scales) a uniform scale of the arm by 1.5
};

const Point3F ArmPose(0, 0, 1);
const Point3F LowFrom(1, 2, 3), LowTo(3, 4, 5);

/// The cube on "root", with "arm" under the root and "hand" under the arm, and the sequences above
/// (two keys each), written as a shape file and read back. With 'scales' the two scale sequences
/// follow, and the shape's scale kind is arbitrary.
std::unique_ptr<TSShape> makeLimb(bool scales = false)
{
   auto built = makeCubeShape();
   TSShape& s = *built;
   for (S32 n = 1; n <= 2; n++)
   {
      TSShape::Node node;
      node.nameIndex = addShapeName(s, n == 1 ? "arm" : "hand");
      node.parentIndex = n - 1;
      s.nodes.push_back(node);
   }
   s.rootPoseRotations.push_back(packedAbout(0.3f, Point3F(0, 0, 1)));
   s.rootPoseTranslations.push_back(ArmPose);
   s.rootPoseRotations.push_back(packedAbout(-0.2f, Point3F(1, 0, 0)));
   s.rootPoseTranslations.push_back(Point3F(0, 1, 0));
   s.subShapeNodeCount[0] = 3;
   TSShape::AnimationData& a = *s.animation;

   auto sequence = [&](const char* name, U32 flags, S32 priority)
   {
      TSShape::Sequence q;
      q.nameIndex = addShapeName(s, name);
      q.flags = flags;
      q.priority = priority;
      q.numKeyframes = 2;
      q.duration = 1.0f;
      q.baseRotation = S32(a.keyRotations.size());
      q.baseTranslation = S32(a.keyTranslations.size());
      q.baseObjectState = S32(s.objectStates.size());
      return q;
   };
   auto finish = [&](TSShape::Sequence& q)
   {
      q.computeDirtyFlags();
      a.sequences.push_back(q);
   };

   TSShape::Sequence high = sequence("high", 0, 2);
   high.rotationMatters.set(1);
   a.keyRotations.push_back(packedAbout(0.4f, Point3F(0, 0, 1)));
   a.keyRotations.push_back(packedAbout(0.8f, Point3F(0, 0, 1)));
   finish(high);

   TSShape::Sequence low = sequence("low", 0, 1);
   low.rotationMatters.set(1);
   low.translationMatters.set(1);
   a.keyRotations.push_back(packedAbout(1.0f, Point3F(1, 0, 0)));
   a.keyRotations.push_back(packedAbout(1.2f, Point3F(1, 0, 0)));
   a.keyTranslations.push_back(LowFrom);
   a.keyTranslations.push_back(LowTo);
   finish(low);

   TSShape::Sequence nod = sequence("nod", TSShape::Blend, 0);
   nod.rotationMatters.set(1);
   a.keyRotations.push_back(packedAbout(0.0f, Point3F(0, 1, 0)));
   a.keyRotations.push_back(packedAbout(0.5f, Point3F(0, 1, 0)));
   finish(nod);

   for (const auto& [name, from, to] : {std::tuple{"blink", 0.0f, 1.0f}, std::tuple{"dim", 0.2f, 0.8f}})
   {
      TSShape::Sequence q = sequence(name, 0, 0);
      q.visMatters.set(0);
      s.objectStates.push_back(TSShape::ObjectState{from, 0, 0});
      s.objectStates.push_back(TSShape::ObjectState{to, 0, 0});
      finish(q);
   }

   TSShape::Sequence stride = sequence("stride", TSShape::Cyclic | TSShape::MakePath, 0);
   stride.firstGroundFrame = S32(a.groundTranslations.size());
   stride.numGroundFrames = 2;
   a.groundTranslations.push_back(Point3F(0, 1, 0));
   a.groundRotations.push_back(packedAbout(0.2f, Point3F(0, 0, 1)));
   a.groundTranslations.push_back(Point3F(0.5f, 2, 0));
   a.groundRotations.push_back(packedAbout(0.6f, Point3F(0, 0, 1)));
   finish(stride);

   if (scales)
   {
      TSShape::Sequence twist = sequence("twist", TSShape::ArbitraryScale, 0);
      twist.scaleMatters.set(1);
      twist.baseScale = S32(a.keyArbitraryScaleRotations.size());
      for (S32 k = 0; k < 2; k++)
      {
         a.keyArbitraryScaleRotations.push_back(packedAbout(1.0f, Point3F(0, 0, 1)));
         a.keyArbitraryScaleFactors.push_back(Point3F(2, 1, 1));
      }
      finish(twist);
      TSShape::Sequence grow = sequence("grow", TSShape::UniformScale, 0);
      grow.scaleMatters.set(1);
      grow.baseScale = S32(a.keyUniformScales.size());
      a.keyUniformScales.push_back(1.5f);
      a.keyUniformScales.push_back(1.5f);
      finish(grow);
   }

   TSShapeDataOnlyGuard dataOnly;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   auto read = readShape(writeShape(s));
   EXPECT_TRUE(read);
   return read;
}

void expectPose(const MatrixF& actual, const glm::mat4& expected, const std::string& what)
{
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         EXPECT_NEAR(actual(r, c), expected[c][r], 2e-5f) << what << " (" << r << "," << c << ")";
}

void expectPose(const MatrixF& actual, const MatrixF& expected, const std::string& what, F32 tolerance)
{
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << what << " (" << r << "," << c << ")";
}

glm::quat key(const TSShape& shape, S32 sequence, S32 ordinal, S32 k)
{
   const TSShape::Sequence& s = shape.sequences()[sequence];
   return ref(shape.anim().keyRotations[s.baseRotation + ordinal * s.numKeyframes + k]);
}

glm::quat between(const TSShape& shape, S32 sequence, F32 p)
{
   return blend(key(shape, sequence, 0, 0), key(shape, sequence, 0, 1), p);
}

Point3F mixPoints(const Point3F& a, const Point3F& b, F32 t)
{
   return a + (b - a) * t;
}

class TSShapeAnimateTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      shape = makeLimb();
      ASSERT_TRUE(shape);
      instance = std::make_unique<TSShapeInstance>(shape.get(), false);
   }
   TSThread* play(S32 sequence, F32 position)
   {
      TSThread* thread = instance->newThread();
      instance->startSequence(thread, sequence, position);
      return thread;
   }
   /// The arm's transform in the shape (the root stays at the identity).
   const MatrixF& arm() const { return instance->nodeTransforms()[1]; }
   glm::quat rootPose(S32 node) const { return ref(shape->rootPoseRotations[node]); }

   std::unique_ptr<TSShape> shape;
   std::unique_ptr<TSShapeInstance> instance;
};

TEST_F(TSShapeAnimateTest, TheFirstThreadInOrderSetsANode)
{
   TSThread* high = play(High, 0.5f);
   TSThread* low = play(Low, 0.25f);
   instance->setThreadPriority(high, 2.0f);
   instance->setThreadPriority(low, 1.0f);
   struct Row
   {
      F32 highPriority, lowPriority;
      LimbSequence turnsTheArm;
   };
   // Equal priorities keep the order the list has: "low" went first in the sort before.
   for (const Row& row : {Row{2, 1, High}, Row{1, 5, Low}, Row{3, 3, Low}})
   {
      instance->setThreadPriority(high, row.highPriority);
      instance->setThreadPriority(low, row.lowPriority);
      instance->refreshAllSubShapes(true);
      const F32 p = row.turnsTheArm == High ? 0.5f : 0.25f;
      // The translation comes from the one thread that moves the arm whichever turns it.
      expectPose(arm(), trs(between(*shape, row.turnsTheArm, p), mixPoints(LowFrom, LowTo, 0.25f)),
                 "arm turned by sequence " + std::to_string(row.turnsTheArm));
   }
}

TEST_F(TSShapeAnimateTest, ABlendThreadTurnsOnTopUnlessItOrTheNodeIsExcluded)
{
   play(Low, 0.5f);
   TSThread* nod = play(Nod, 0.5f);
   const glm::mat4 base = trs(between(*shape, Low, 0.5f), mixPoints(LowFrom, LowTo, 0.5f));
   const glm::mat4 nodded = base * trs(between(*shape, Nod, 0.5f), Point3F());
   struct Row
   {
      const char* what;
      bool threadDisabled;
      U32 armState;
      bool blended;
   };
   for (const Row& row : {Row{"blended", false, 0, true}, Row{"thread disabled", true, 0, false},
                          Row{"node excluded", false, TSShapeInstance::MaskNodeBlend, false}})
   {
      nod->blendDisabled = row.threadDisabled;
      instance->setNodeAnimationState(1, row.armState);
      instance->refreshAllSubShapes(true);
      expectPose(arm(), row.blended ? nodded : base, row.what);
   }
}

TEST_F(TSShapeAnimateTest, AMaskedAxisKeepsItsDefault)
{
   play(Low, 0.5f);
   const Point3F moved = mixPoints(LowFrom, LowTo, 0.5f);
   struct Row
   {
      U32 state;
      Point3F position;
      bool turned;
   };
   for (const Row& row : {Row{TSShapeInstance::MaskNodePosX, Point3F(ArmPose.x, moved.y, moved.z), true},
                          Row{TSShapeInstance::MaskNodePosY | TSShapeInstance::MaskNodePosZ,
                              Point3F(moved.x, ArmPose.y, ArmPose.z), true},
                          Row{TSShapeInstance::MaskNodeRotation, moved, false}})
   {
      instance->setNodeAnimationState(1, 0);
      instance->setNodeAnimationState(1, row.state);
      instance->refreshAllSubShapes(true);
      expectPose(arm(), trs(row.turned ? between(*shape, Low, 0.5f) : rootPose(1), row.position),
                 "state " + std::to_string(row.state));
   }
}

TEST_F(TSShapeAnimateTest, AHandsOffNodeKeepsTheCallersTransformUnderItsParent)
{
   TSThread* thread = play(High, 0.5f);
   instance->setNodeAnimationState(2, TSShapeInstance::MaskNodeHandsOff | TSShapeInstance::MaskNodeRotation);
   EXPECT_EQ(instance->nodeAnimationState(2),
             TSShapeInstance::MaskNodeHandsOff | TSShapeInstance::MaskNodeBlend);
   const PackedQuat held = packedAbout(0.7f, Point3F(0, 1, 0));
   const Point3F heldAt(0.5f, 0.25f, 2);
   MatrixF heldLocal;
   held.toFloatQuat().toMatrix(&heldLocal);
   heldLocal.setPosition(heldAt);
   instance->nodeTransforms()[2] = heldLocal;
   instance->refreshAllSubShapes(true);
   const glm::mat4 armMatrix = trs(between(*shape, High, 0.5f), ArmPose);
   expectPose(instance->nodeTransforms()[2], armMatrix * trs(ref(held), heldAt), "hand");

   // Also while a transition moves the nodes of both sequences.
   instance->blendToSequence(thread, Low, 0.0f, 1.0f, true);
   instance->advanceTime(0.5f);
   instance->nodeTransforms()[2] = heldLocal;
   instance->refreshAllSubShapes(true);
   MatrixF expected;
   expected.mul(arm(), heldLocal);
   expectPose(instance->nodeTransforms()[2], expected, "hand in transition", 2e-5f);
}

/// Puts the node at a fixed place and counts its calls.
class PlaceNode : public TSCallback
{
public:
   void overrideNodeTransform(TSShapeInstance*, S32 node, MatrixF& local) override
   {
      calls++;
      lastNode = node;
      local.setPosition(Point3F(7, 8, 9));
   }
   S32 calls = 0;
   S32 lastNode = -1;
};

TEST_F(TSShapeAnimateTest, ACallbackNodeTakesItsCallbacksTransformAndIsNotBlended)
{
   play(Low, 0.5f);
   play(Nod, 1.0f);
   PlaceNode callback;
   instance->setNodeAnimationState(1, TSShapeInstance::MaskNodeRotation, &callback);
   EXPECT_EQ(instance->nodeAnimationState(1),
             TSShapeInstance::MaskNodeCallback | TSShapeInstance::MaskNodeBlend);
   instance->refreshAllSubShapes(true);
   EXPECT_EQ(callback.calls, 1);
   EXPECT_EQ(callback.lastNode, 1);
   // The callback starts from the root pose: its node is set by no thread, and the nod adds nothing.
   expectPose(arm(), trs(rootPose(1), Point3F(7, 8, 9)), "arm");

   // Giving the same state again changes nothing: one record, no dirty subshape.
   instance->setNodeAnimationState(1, 0, &callback);
   EXPECT_EQ(instance->dirtyFlags(0), 0u);
   instance->refreshAllSubShapes(true);
   EXPECT_EQ(callback.calls, 2);
   instance->setNodeAnimationState(1, 0);
   instance->refreshAllSubShapes(true);
   EXPECT_EQ(callback.calls, 2);
   EXPECT_EQ(instance->nodeAnimationState(1), 0u);
}

// The draw refreshes its detail every frame: a clean shape keeps its pose, and a change made after a
// refresh is picked up by the next one.
TEST_F(TSShapeAnimateTest, TheDrawsRefreshPosesAfterEachChange)
{
   TSThread* thread = play(Low, 0.0f);
   instance->refreshDetail(0);
   const struct
   {
      F32 moveTo; // negative: the thread is left where it is
      bool refresh;
      F32 posedAt;
   } steps[] = {
       {-1.0f, true, 0.0f}, {0.5f, false, 0.0f},  {-1.0f, true, 0.5f},
       {-1.0f, true, 0.5f}, {0.25f, true, 0.25f}, {0.75f, true, 0.75f},
   };
   int index = 0;
   for (const auto& step : steps)
   {
      if (step.moveTo >= 0.0f)
         instance->moveThreadTo(thread, step.moveTo);
      if (step.refresh)
         instance->refreshDetail(0);
      expectPose(arm(), trs(between(*shape, Low, step.posedAt), mixPoints(LowFrom, LowTo, step.posedAt)),
                 "step " + std::to_string(index));
      index++;
   }
}

TEST_F(TSShapeAnimateTest, NodeStatesNormaliseAndDirtyOnlyWhenTheyChange)
{
   using I = TSShapeInstance;
   struct Step
   {
      U32 given;
      U32 state;
      bool dirties;
   };
   // Masks add to those the node has until a state without any clears them; hands-off drops them;
   // the callback bit without a callback is dropped.
   const Step steps[] = {
       {I::MaskNodeRotation, I::MaskNodeRotation, true},
       {I::MaskNodePosX, I::MaskNodeRotation | I::MaskNodePosX, true},
       {I::MaskNodeRotation | I::MaskNodePosX, I::MaskNodeRotation | I::MaskNodePosX, false},
       {I::MaskNodeBlend, I::MaskNodeBlend, true},
       {I::MaskNodeHandsOff | I::MaskNodePosZ, I::MaskNodeHandsOff | I::MaskNodeBlend, true},
       {I::MaskNodeHandsOff, I::MaskNodeHandsOff | I::MaskNodeBlend, false},
       {I::MaskNodeCallback | I::MaskNodePosY, I::MaskNodePosY, true},
       {0, 0, true},
       {0, 0, false},
   };
   for (const Step& step : steps)
   {
      instance->refreshAllSubShapes(false);
      ASSERT_EQ(instance->dirtyFlags(0), 0u);
      instance->setNodeAnimationState(2, step.given);
      EXPECT_EQ(instance->nodeAnimationState(2), step.state) << step.given;
      EXPECT_EQ(instance->dirtyFlags(0), step.dirties ? U32(I::AllDirty) : 0u) << step.given;
   }
}

TEST_F(TSShapeAnimateTest, VisibilityJumpsAcrossAWholeStepAndFadesOtherwise)
{
   struct Row
   {
      LimbSequence sequence;
      F32 position;
      F32 visible;
   };
   for (const Row& row :
        {Row{Blink, 0.0f, 0.0f}, Row{Blink, 0.49f, 0.0f}, Row{Blink, 0.5f, 1.0f}, Row{Blink, 0.9f, 1.0f},
         Row{Dim, 0.25f, 0.35f}, Row{Dim, 0.5f, 0.5f}, Row{Dim, 0.75f, 0.65f}})
   {
      SetUp();
      play(row.sequence, row.position);
      instance->refreshAllSubShapes(true);
      EXPECT_NEAR(instance->meshObject(0).visible, row.visible, 1e-6f)
          << row.sequence << " at " << row.position;
   }
   // Without a thread showing it the object takes its default state.
   SetUp();
   play(High, 0.5f);
   instance->meshObject(0).visible = 0.25f;
   instance->refreshAllSubShapes(true);
   EXPECT_EQ(instance->meshObject(0).visible, shape->objectStates[0].visibility);
}

TEST_F(TSShapeAnimateTest, TriggerStatesCoverAll32AndClearWhenRead)
{
   instance->setTriggerStates(0x80000001u, true);
   EXPECT_TRUE(instance->testTriggerState(32, true));
   EXPECT_FALSE(instance->testTriggerState(32, true));
   EXPECT_TRUE(instance->testTriggerState(1, false));
   EXPECT_TRUE(instance->testTriggerState(1, false));
   for (U32 outside : {0u, 33u, 1000u})
      EXPECT_FALSE(instance->testTriggerState(outside, false)) << outside;
   instance->setTriggerStates(0xFFFFFFFFu, true);
   instance->setTriggerStates(0x40000001u, false);
   EXPECT_EQ(instance->triggerStates(), 0xBFFFFFFEu);
}

TEST_F(TSShapeAnimateTest, GroundMotionAccumulatesWholeCycles)
{
   TSThread* thread = play(Stride, 0.7f);
   ASSERT_EQ(instance->findGroundThread(), thread);
   instance->animateGround();

   // Twice past the end: (0.7 to 1), (0 to 1), (0 to 0.2).
   instance->advanceThreadPos(1.5f, thread);
   ASSERT_EQ(thread->pathLoops, 2);
   instance->animateGround();
   MatrixF g07, g1, g02;
   thread->getGround(0.7f, g07);
   thread->getGround(1.0f, g1);
   thread->getGround(0.2f, g02);
   g07.affineInverse();
   MatrixF expected;
   expected.mul(g07, g1);
   expected.mul(g1);
   expected.mul(g02);
   expectPose(instance->getGroundTransform(), expected, "two cycles forward", 1e-5f);
   const MatrixF jumped = instance->getGroundTransform();

   // The count is used up: without a step there is no motion.
   instance->animateGround();
   expectPose(instance->getGroundTransform(), MatrixF(), "no step", 1e-6f);

   // The same path in small steps gives the same motion.
   instance->startSequence(thread, Stride, 0.7f);
   instance->animateGround();
   MatrixF walked;
   for (S32 i = 0; i < 30; i++)
   {
      instance->advanceThreadPos(0.05f, thread);
      instance->animateGround();
      walked.mul(instance->getGroundTransform());
   }
   expectPose(walked, jumped, "small steps", 1e-4f);

   // Backwards once: (0.2 to 0), then (1 to 0.9).
   instance->startSequence(thread, Stride, 0.2f);
   instance->animateGround();
   instance->advanceThreadPos(-0.3f, thread);
   ASSERT_EQ(thread->pathLoops, -1);
   instance->animateGround();
   MatrixF back, from, to;
   instance->threadGroundDelta(thread, 0.2f, 0.0f, from);
   instance->threadGroundDelta(thread, 1.0f, 0.9f, to);
   back.mul(from, to);
   expectPose(instance->getGroundTransform(), back, "one cycle back", 1e-5f);
}

TEST_F(TSShapeAnimateTest, AMillionCyclesCostTheirLogarithm)
{
   // A translation only ground motion: each cycle moves the thread forward by the last frame.
   TSShape::AnimationData& a = *shape->animation;
   const TSShape::Sequence& stride = shape->sequences()[Stride];
   for (S32 f = 0; f < 2; f++)
      a.groundRotations[stride.firstGroundFrame + f] = PackedQuat();
   TSThread* thread = play(Stride, 0.25f);
   instance->animateGround();
   thread->pathStart = 0.25f;
   thread->pathEnd = 0.25f;
   thread->pathLoops = 1000000;
   instance->animateGround();
   MatrixF cycle;
   thread->getGround(1.0f, cycle);
   const Point3F moved = instance->getGroundTransform().getPosition();
   EXPECT_NEAR(moved.y, cycle.getPosition().y * 1.0e6f, 1.0f);
   EXPECT_NEAR(moved.x, cycle.getPosition().x * 1.0e6f, 1.0f);
   EXPECT_EQ(thread->pathLoops, 0);
}

TEST_F(TSShapeAnimateTest, AThreadInTransitionHasNoGroundDelta)
{
   TSThread* thread = play(Stride, 0.1f);
   instance->blendToSequence(thread, High, 0.0f, 1.0f, true);
   MatrixF delta;
   delta.setPosition(Point3F(1, 1, 1));
   instance->threadGroundDelta(thread, 0.1f, 0.6f, delta);
   EXPECT_TRUE(delta.isIdentity());
   EXPECT_EQ(instance->findGroundThread(), nullptr);
}

TEST_F(TSShapeAnimateTest, ATransitionStartsFromThePoseTheBlendLeft)
{
   // The arm nods on top of the sequence it moves to; the transition blends from the reference pose
   // to the nodded pose, not to the pose without the nod.
   TSThread* thread = play(High, 0.5f);
   TSThread* nod = play(Nod, 0.5f);
   instance->refreshAllSubShapes(true);
   instance->blendToSequence(thread, Low, 0.0f, 1.0f, true);
   instance->advanceTime(0.5f);
   instance->moveThreadTo(nod, 0.5f);
   instance->refreshAllSubShapes(true);
   const glm::quat nodded = between(*shape, Low, 0.5f) * between(*shape, Nod, 0.5f);
   const glm::quat armTurn = blend(ref(instance->nodeReferenceRotations[1]), nodded, 0.5f);
   const Point3F armAt =
       mixPoints(instance->nodeReferenceTranslations[1], mixPoints(LowFrom, LowTo, 0.5f), 0.5f);
   expectPose(arm(), trs(armTurn, armAt), "arm");
}

TEST_F(TSShapeAnimateTest, ATransitionNodeNoThreadCoversKeepsItsValue)
{
   TSThread* thread = play(High, 0.5f);
   instance->refreshAllSubShapes(true);
   instance->blendToSequence(thread, Low, 0.0f, 1.0f, true);
   instance->advanceTime(0.5f);
   // The hand is in the rotation set though neither sequence turns it; its reference differs.
   instance->transitionRotationNodes.set(2);
   instance->nodeReferenceRotations[2] = packedAbout(1.0f, Point3F(0, 1, 0));
   instance->refreshAllSubShapes(true);
   const glm::quat armFrom = ref(instance->nodeReferenceRotations[1]);
   const glm::quat armTurn = blend(armFrom, between(*shape, Low, 0.5f), 0.5f);
   const Point3F armAt =
       mixPoints(instance->nodeReferenceTranslations[1], mixPoints(LowFrom, LowTo, 0.5f), 0.5f);
   const glm::mat4 armMatrix = trs(armTurn, armAt);
   expectPose(arm(), armMatrix, "arm");
   expectPose(instance->nodeTransforms()[2], armMatrix * trs(rootPose(2), shape->rootPoseTranslations[2]),
              "hand");
}
} // namespace

TEST(TSShapeAnimateScaleTest, AUniformScaleOnAnArbitraryScaleShapeScalesEvenly)
{
   auto shape = makeLimb(true);
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->flags & TSShape::ScaleKindMask, U32(TSShape::ArbitraryScale));
   // One instance leaves a turned scale in the pass's shared values; the next one's uniform scale
   // must not take that turn.
   TSShapeInstance twisted(shape.get(), false);
   TSThread* twist = twisted.newThread();
   twisted.startSequence(twist, Twist, 0.5f);
   twisted.refreshAllSubShapes(true);
   TSShapeInstance grown(shape.get(), false);
   TSThread* grow = grown.newThread();
   grown.startSequence(grow, Grow, 0.5f);
   grown.refreshAllSubShapes(true);
   const glm::mat4 expected =
       trs(ref(shape->rootPoseRotations[1]), ArmPose) * glm::scale(glm::mat4(1.0f), glm::vec3(1.5f));
   expectPose(grown.nodeTransforms()[1], expected, "grown arm");
}
