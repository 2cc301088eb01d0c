// Shape instances without drawing: the node animation pass against transforms computed here with
// GLM, threads (keyframes, paths, triggers, transitions, order), detail choice, and parts.

#include "ts/tsShapeInstance.h"
#include "math/mRandom.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "ts/tsGlmReference.h"
#include "ts/tsPartInstance.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace TSShapeTest;
using namespace TSGlmReference;

/// Nodes root → arm → hand. "swing" (cyclic, 4 keys, 2 s) turns arm and hand and moves hand;
/// "nod" (a blend, 2 keys, 1 s) turns arm; "stand" (2 keys, 1 s) turns arm only.
std::unique_ptr<TSShape> makeChain()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   for (const char* name : {"root", "arm", "hand", "swing", "nod", "stand"})
      s.names.push_back(TSShape::internName(name));
   for (S32 n = 0; n < 3; n++)
   {
      TSShape::Node node;
      node.nameIndex = n;
      node.parentIndex = n - 1;
      s.nodes.push_back(node);
   }
   s.rootPoseRotations.push_back(packedAbout(0.3f, Point3F(0, 0, 1)));
   s.rootPoseRotations.push_back(packedAbout(0.5f, Point3F(1, 0, 0)));
   s.rootPoseRotations.push_back(packedAbout(-0.4f, Point3F(0, 1, 0)));
   s.rootPoseTranslations.push_back(Point3F(1, 2, 3));
   s.rootPoseTranslations.push_back(Point3F(0, 0, 1));
   s.rootPoseTranslations.push_back(Point3F(0, 0.5f, 1));
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(3);
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(0);
   TSShape::AnimationData& a = *s.animation;

   TSShape::Sequence swing;
   swing.nameIndex = 3;
   swing.flags = TSShape::Cyclic;
   swing.numKeyframes = 4;
   swing.duration = 2.0f;
   swing.rotationMatters.set(1);
   swing.rotationMatters.set(2);
   swing.translationMatters.set(2);
   for (S32 node = 1; node <= 2; node++)
      for (S32 k = 0; k < 4; k++)
         a.keyRotations.push_back(
             packedAbout(0.2f * F32(k + node), node == 1 ? Point3F(0, 0, 1) : Point3F(0, 1, 0)));
   for (S32 k = 0; k < 4; k++)
      a.keyTranslations.push_back(Point3F(0.1f * F32(k), 0.5f, 1.0f));
   swing.computeDirtyFlags();

   TSShape::Sequence nod;
   nod.nameIndex = 4;
   nod.flags = TSShape::Blend;
   nod.numKeyframes = 2;
   nod.duration = 1.0f;
   nod.baseRotation = S32(a.keyRotations.size());
   nod.rotationMatters.set(1);
   a.keyRotations.push_back(packedAbout(0.0f, Point3F(1, 0, 0)));
   a.keyRotations.push_back(packedAbout(0.6f, Point3F(1, 0, 0)));
   nod.computeDirtyFlags();

   TSShape::Sequence stand;
   stand.nameIndex = 5;
   stand.numKeyframes = 2;
   stand.duration = 1.0f;
   stand.baseRotation = S32(a.keyRotations.size());
   stand.rotationMatters.set(1);
   a.keyRotations.push_back(packedAbout(1.0f, Point3F(0, 1, 0)));
   a.keyRotations.push_back(packedAbout(1.4f, Point3F(0, 1, 0)));
   stand.computeDirtyFlags();

   a.sequences.push_back(swing);
   a.sequences.push_back(nod);
   a.sequences.push_back(stand);
   TSShapeDataOnlyGuard dataOnly;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   return shape;
}

// --- the reference computation ------------------------------------------------------------------------

Point3F lerp(const Point3F& a, const Point3F& b, F32 t)
{
   return a + (b - a) * t;
}

void expectMatrix(const MatrixF& actual, const glm::mat4& expected, const char* what)
{
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         EXPECT_NEAR(actual(r, c), expected[c][r], 1e-5f) << what << " (" << r << "," << c << ")";
}

TEST(TSShapeInstanceTest, NodePassWithABlendThreadMatchesTheReference)
{
   auto shape = makeChain();
   TSShapeInstance instance(shape.get(), false);
   TSThread* main = instance.newThread();
   instance.startSequence(main, 0, 0.3f);
   TSThread* nodding = instance.newThread();
   instance.startSequence(nodding, 1, 0.5f);
   instance.animateSubtrees(true);

   // swing: 4 keys at 0.3 → keys 1 and 2 at 0.2; nod: 2 keys at 0.5 → keys 0 and 1 at 0.5.
   const TSShape::AnimationData& a = shape->anim();
   const glm::quat armSwing = blend(ref(a.keyRotations[1]), ref(a.keyRotations[2]), 0.2f);
   const glm::quat handSwing = blend(ref(a.keyRotations[5]), ref(a.keyRotations[6]), 0.2f);
   const Point3F handMove = lerp(a.keyTranslations[1], a.keyTranslations[2], 0.2f);
   const glm::quat nod = blend(ref(a.keyRotations[8]), ref(a.keyRotations[9]), 0.5f);

   const glm::mat4 root = trs(ref(shape->rootPoseRotations[0]), shape->rootPoseTranslations[0]);
   const glm::mat4 arm = root * (trs(armSwing, shape->rootPoseTranslations[1]) * trs(nod, Point3F()));
   const glm::mat4 hand = arm * trs(handSwing, handMove);
   expectMatrix(instance.nodeTransforms()[0], root, "root");
   expectMatrix(instance.nodeTransforms()[1], arm, "arm");
   expectMatrix(instance.nodeTransforms()[2], hand, "hand");
}

TEST(TSShapeInstanceTest, ATransitionBlendsFromTheCapturedPose)
{
   auto shape = makeChain();
   TSShapeInstance instance(shape.get(), false);
   TSThread* thread = instance.newThread();
   instance.startSequence(thread, 0, 0.3f);
   instance.animateSubtrees(true);
   instance.blendToSequence(thread, 2, 0.0f, 1.0f, true);
   instance.advanceTime(0.25f);
   instance.animateSubtrees(false);
   EXPECT_TRUE(instance.threadInTransition(thread));
   EXPECT_NEAR(thread->transitionPos, 0.25f, 1e-6f);
   EXPECT_NEAR(thread->pos, 0.25f, 1e-6f);

   // The reference pose is what swing showed at 0.3, kept packed.
   const TSShape::AnimationData& a = shape->anim();
   auto pack = [](const glm::quat& q)
   {
      PackedQuat p;
      p.fromFloatQuat(RotationQuatF(-q.x, -q.y, -q.z, q.w));
      return ref(p);
   };
   const glm::quat armFrom = pack(blend(ref(a.keyRotations[1]), ref(a.keyRotations[2]), 0.2f));
   const glm::quat handFrom = pack(blend(ref(a.keyRotations[5]), ref(a.keyRotations[6]), 0.2f));
   const Point3F handMoveFrom = lerp(a.keyTranslations[1], a.keyTranslations[2], 0.2f);
   // stand at 0.25 of its 2 keys: keys 0 and 1 at 0.25; the hand goes back to its root pose.
   const glm::quat armTo = blend(ref(a.keyRotations[10]), ref(a.keyRotations[11]), 0.25f);
   const glm::quat arm = blend(armFrom, armTo, 0.25f);
   const glm::quat hand = blend(handFrom, ref(shape->rootPoseRotations[2]), 0.25f);
   const Point3F handMove = lerp(handMoveFrom, shape->rootPoseTranslations[2], 0.25f);

   const glm::mat4 root = trs(ref(shape->rootPoseRotations[0]), shape->rootPoseTranslations[0]);
   const glm::mat4 armMatrix = root * trs(arm, shape->rootPoseTranslations[1]);
   expectMatrix(instance.nodeTransforms()[1], armMatrix, "arm");
   expectMatrix(instance.nodeTransforms()[2], armMatrix * trs(hand, handMove), "hand");
}

TEST(TSShapeInstanceTest, BlendOfAQuaternionWithItsNegativeScalesIt)
{
   const RotationQuatF a(0.5f, 0.5f, 0.5f, 0.5f);
   const RotationQuatF minus(-0.5f, -0.5f, -0.5f, -0.5f);
   for (F32 t : {0.0f, 0.3f, 1.0f})
   {
      const RotationQuatF c = quatBlend(a, minus, t);
      EXPECT_NEAR(c.x, -0.5f * 1.000037f, 1e-6f);
      EXPECT_NEAR(c.w, -0.5f * 1.000037f, 1e-6f);
   }
}

// --- threads ------------------------------------------------------------------------------------------

/// "walk" of the fixture: cyclic, path-tracking, three keys, triggers 1 on at 0.25 and off at 0.75.
TEST(TSThreadTest, KeyframesAtTheEnds)
{
   auto shape = makeChain();
   TSShapeInstance instance(shape.get(), false);
   TSThread* thread = instance.newThread();
   instance.startSequence(thread, 0, 1.0f);
   EXPECT_FLOAT_EQ(thread->pos, 0.9999f);
   EXPECT_EQ(thread->keyNum1, 3);
   EXPECT_EQ(thread->keyNum2, 0);
   instance.startSequence(thread, 2, 1.0f);
   EXPECT_EQ(thread->pos, 1.0f);
   EXPECT_EQ(thread->keyNum1, 1);
   EXPECT_EQ(thread->keyNum2, 1);
   EXPECT_EQ(thread->keyPos, 0.0f);
}

TEST(TSThreadTest, PathsWrapAndFireTheTriggersOfBothSegments)
{
   auto shape = makeChain();
   TSShape::Sequence& swing = shape->sequences()[0];
   swing.flags |= TSShape::MakePath;
   swing.firstTrigger = 0;
   swing.numTriggers = 3;
   for (const TSShape::Trigger& t : {TSShape::Trigger{0x80000001u, 0.1f}, TSShape::Trigger{0x80000002u, 0.5f},
                                     TSShape::Trigger{0x80000004u, 0.95f}})
      shape->triggers().push_back(t);
   TSShapeInstance instance(shape.get(), false);
   TSThread* thread = instance.newThread();
   instance.startSequence(thread, 0, 0.9f);
   instance.advanceThreadPos(2.3f, thread);
   EXPECT_EQ(thread->pathLoops, 3);
   EXPECT_NEAR(thread->pos, 0.2f, 1e-5f);
   EXPECT_EQ(instance.triggerStates(), 0x5u);
   EXPECT_TRUE(instance.getTriggerState(1));
   EXPECT_FALSE(instance.getTriggerState(1));

   // A trigger at the start of a step fires, one at its end does not.
   instance.setTriggerState(0x3FFFFFFF, false);
   instance.startSequence(thread, 0, 0.1f);
   instance.advanceThreadPos(0.4f, thread);
   EXPECT_EQ(instance.triggerStates(), 0x1u);

   // Going backwards an "on" trigger that inverts turns its state off.
   instance.setTriggerState(0x7, true);
   shape->triggers()[1].state |= 0x40000000u;
   instance.startSequence(thread, 0, 0.6f);
   instance.advanceThreadPos(-0.3f, thread);
   EXPECT_EQ(instance.triggerStates(), 0x5u);
}

TEST(TSThreadTest, TransitionsEndForwardOrReturnBackwards)
{
   auto shape = makeChain();
   TSShapeInstance instance(shape.get(), false);
   TSThread* thread = instance.newThread();
   instance.startSequence(thread, 0, 0.3f);
   // Backwards past 0 the old sequence comes back at its old position.
   instance.blendToSequence(thread, 2, 0.0f, 1.0f, true);
   instance.advanceThreadPos(-0.1f, thread);
   EXPECT_FALSE(thread->inTransition);
   EXPECT_EQ(thread->sequence, 0);
   EXPECT_NEAR(thread->pos, 0.25f, 1e-6f);
   EXPECT_TRUE(instance.transitionThreads().empty());

   // Held: the new sequence waits at its start until the transition ends.
   instance.blendToSequence(thread, 2, 0.4f, 1.0f, false);
   instance.advanceTime(0.5f);
   EXPECT_TRUE(thread->inTransition);
   EXPECT_EQ(thread->pos, 0.4f);
   instance.advanceTime(0.6f);
   EXPECT_FALSE(thread->inTransition);
   EXPECT_EQ(thread->sequence, 2);
}

TEST(TSThreadTest, EmptyDurationsAndKeysMoveNothing)
{
   auto shape = makeChain();
   shape->sequences()[2].duration = 0.0f;
   TSShape::Sequence empty;
   empty.nameIndex = 5;
   empty.duration = 1.0f;
   shape->sequences().push_back(empty);
   TSShapeInstance instance(shape.get(), false);
   TSThread* thread = instance.newThread();

   instance.startSequence(thread, 2, 0.5f);
   instance.advanceTime(1.0f);
   EXPECT_EQ(thread->pos, 0.5f);
   instance.advanceThreadPos(std::nanf(""), thread);
   instance.advanceThreadPos(INFINITY, thread);
   EXPECT_EQ(thread->pos, 0.5f);

   instance.startSequence(thread, 3, 0.5f);
   EXPECT_EQ(thread->keyNum1, 0);
   EXPECT_EQ(thread->keyNum2, 0);
   instance.advanceTime(0.3f);
   instance.animateSubtrees(true);
   EXPECT_TRUE(std::isfinite(instance.nodeTransforms()[1](0, 0)));

   // A transition without length ends at its next step.
   instance.startSequence(thread, 0, 0.0f);
   instance.blendToSequence(thread, 2, 0.0f, 0.0f, true);
   EXPECT_TRUE(thread->inTransition);
   instance.advanceTime(0.1f);
   EXPECT_FALSE(thread->inTransition);
}

TEST(TSThreadTest, ThreadsSortBlendLastThenByPriorityKeepingTies)
{
   auto shape = makeChain();
   TSShapeInstance instance(shape.get(), false);
   TSThread* blendThread = instance.newThread();
   instance.startSequence(blendThread, 1, 0.0f);
   TSThread* first = instance.newThread();
   TSThread* second = instance.newThread();
   TSThread* high = instance.newThread();
   instance.setThreadPriority(high, 5.9f);
   EXPECT_EQ(high->priority, 5);
   instance.sortThreads();
   EXPECT_EQ(instance.getThread(0), high);
   EXPECT_EQ(instance.getThread(1), first);
   EXPECT_EQ(instance.getThread(2), second);
   EXPECT_EQ(instance.getThread(3), blendThread);
}

// --- detail choice ------------------------------------------------------------------------------------

class TSDetailChoiceTest : public ::testing::Test
{
protected:
   /// A view 200 pixels wide (height given) with a frustum 2 units across at distance 1.
   std::unique_ptr<SceneRenderState> view(S32 width, S32 height)
   {
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, MatrixF());
      SceneViewState state(frustum, RectI(0, 0, width, height), MatrixF(), MatrixF());
      return std::make_unique<SceneRenderState>(nullptr, SPT_Diffuse, state, nullptr, false);
   }
   void TearDown() override
   {
      TSPreferences::skipRenderDLs = 0;
      TSPreferences::smallestVisiblePixelSize = -1.0f;
      TSPreferences::detailAdjust = 1.0f;
   }
};

TEST_F(TSDetailChoiceTest, DistanceGivesThePixelSizesLevel)
{
   auto shape = makeFixtureShape();
   TSShapeInstance instance(shape.get(), false);
   auto state = view(200, 200);
   // W = 200 × 1 / 2 = 100 and radius 2.5: P = 250 / d. Levels 32, 8 and 2 (-1 is collision).
   struct Row
   {
      F32 distance;
      S32 level;
   };
   // Distance 0 or less takes the first entry of the lookup: the smallest visible level.
   for (const Row& row : {Row{5.0f, 0}, Row{250.0f / 20.0f, 1}, Row{250.0f / 5.0f, 2}, Row{250.0f / 1.0f, 2},
                          Row{0.0f, 2}, Row{-1.0f, 2}})
      EXPECT_EQ(instance.pickDetailForDistance(state.get(), row.distance), row.level) << row.distance;

   // P at the smallest size still draws it; a tall viewport (aspect 0) falls to the smallest too.
   EXPECT_EQ(instance.pickDetailForDistance(state.get(), 125.0f), 2);
   EXPECT_NEAR(TSShapeInstance::smLastPixelSize, 2.01f, 1e-5f);
   auto tall = view(199, 200);
   EXPECT_EQ(instance.pickDetailForDistance(tall.get(), 5.0f), 2);

   TSPreferences::smallestVisiblePixelSize = 1000.0f;
   EXPECT_EQ(instance.pickDetailForDistance(state.get(), 5.0f), -1);
   TSPreferences::smallestVisiblePixelSize = 0.0f;
   EXPECT_EQ(instance.pickDetailForDistance(state.get(), 5.0f), 0);

   // Skipped render levels clamp the choice.
   TSPreferences::skipRenderDLs = 1;
   EXPECT_EQ(instance.pickDetailForDistance(state.get(), 5.0f), 1);
   EXPECT_EQ(instance.getCurrentIntraDetail(), 1.0f);
}

TEST_F(TSDetailChoiceTest, ChoosingDirectlyClampsToTheSmallestAndSkippedLevels)
{
   auto shape = makeFixtureShape();
   TSShapeInstance instance(shape.get(), false);
   TSPreferences::skipRenderDLs = 2;
   shape->smallestDetail = 3;
   instance.chooseDetail(0, 0.3f);
   EXPECT_EQ(instance.getCurrentDetail(), 2);
   EXPECT_EQ(instance.getCurrentIntraDetail(), 1.0f);
   instance.chooseDetail(-1, 0.3f);
   EXPECT_EQ(instance.getCurrentDetail(), -1);
   instance.chooseDetail(7, 2.0f);
   EXPECT_EQ(instance.getCurrentDetail(), 3);
   EXPECT_EQ(instance.getCurrentIntraDetail(), 1.0f);
}

TEST_F(TSDetailChoiceTest, TheErrorMetricWalksTheErrorValues)
{
   auto shape = makeFixtureShape();
   shape->detailLevels[0].errorValue = 0.1f;
   shape->detailLevels[0].maxErrorValue = 1.0f;
   shape->detailLevels[1].errorValue = 0.5f;
   shape->detailLevels[2].errorValue = 1.0f;
   shape->rebuildDetailLookup();
   ASSERT_TRUE(shape->useErrorMetric);
   TSShapeInstance instance(shape.get(), false);
   auto state = view(200, 200);
   // E = 5 d / 100. Limits: level 2 → 200; C of 2, 1, 0: 10, 5, 1.
   struct Row
   {
      F32 distance;
      S32 level;
      F32 intra;
   };
   for (const Row& row : {Row{5000.0f, 2, 0.0f}, Row{400.0f, 2, 1.0f - (20.0f - 10.0f) / (200.0f - 10.0f)},
                          Row{160.0f, 1, 1.0f - (8.0f - 5.0f) / (10.0f - 5.0f)}, Row{10.0f, 0, 1.0f}})
   {
      EXPECT_EQ(instance.pickDetailForDistance(state.get(), row.distance), row.level) << row.distance;
      EXPECT_NEAR(instance.getCurrentIntraDetail(), row.intra, 1e-5f) << row.distance;
   }
}

// --- parts ----------------------------------------------------------------------------------------------

/// Adds a copy of object 0 on the node to subshape 0.
void addObjectOn(TSShape& s, S32 nodeIndex)
{
   TSShape::Object object = s.objects[0];
   object.nodeIndex = nodeIndex;
   s.objects.push_back(object);
   s.objectStates.push_back(TSShape::ObjectState());
   s.subShapeObjectCount[0] = S32(s.objects.size());
   TSShapeDataOnlyGuard dataOnly;
   s.rebuildDerivedData();
}

/// Adds a node below 'parent' (-1: a root) to subshape 0, carrying a copy of object 0.
void addNodeWithObject(TSShape& s, S32 parent, const Point3F& offset)
{
   TSShape::Node node;
   node.parentIndex = parent;
   s.nodes.push_back(node);
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseTranslations.push_back(offset);
   s.subShapeNodeCount[0] = S32(s.nodes.size());
   addObjectOn(s, S32(s.nodes.size()) - 1);
}

/// A cube shape whose node tree is root → a → b with one drawable object on each node.
std::unique_ptr<TSShape> makeBreakable()
{
   auto shape = makeCubeShape();
   for (S32 n = 1; n < 3; n++)
      addNodeWithObject(*shape, n - 1, Point3F(1, 0, 0));
   return shape;
}

U32 meshObjectTotal(const Vector<TSShapePart*>& parts)
{
   U32 total = 0;
   for (const TSShapePart* part : parts)
      total += part->meshObjects.size();
   return total;
}

TEST(TSShapePartTest, BreakingFollowsTheProbabilitiesByDepth)
{
   auto shape = makeBreakable();
   TSShapeInstance instance(shape.get(), false);
   auto breakWith = [&](const F32* shatter, const F32* breaking, S32 count)
   {
      Vector<TSShapePart*> parts;
      TSShapePart::random().reseed(1234);
      TSShapePart::breakShape(&instance, 0, parts, shatter, breaking, count);
      return parts;
   };
   auto release = [](Vector<TSShapePart*>& parts)
   {
      for (TSShapePart* part : parts)
         delete part;
      parts.clear();
   };

   // No probabilities: every object its own part; a hidden object's part is dropped.
   instance.setMeshForceHidden(1, true);
   Vector<TSShapePart*> parts = breakWith(nullptr, nullptr, 0);
   EXPECT_EQ(parts.size(), 2u);
   release(parts);
   instance.setMeshForceHidden(1, false);

   const F32 never[1] = {0.0f};
   const F32 always[1] = {1.0f};
   parts = breakWith(never, never, 1);
   ASSERT_EQ(parts.size(), 1u);
   EXPECT_EQ(parts[0]->meshObjects.size(), 3u);
   release(parts);
   parts = breakWith(never, always, 1);
   EXPECT_EQ(parts.size(), 3u);
   EXPECT_EQ(meshObjectTotal(parts), 3u);
   release(parts);

   // Depth 0 stays whole, depth 1 starts a part, deeper nodes use the last entry (break again).
   const F32 shatter[2] = {0.0f, 0.0f};
   const F32 breaking[2] = {0.0f, 1.0f};
   parts = breakWith(shatter, breaking, 2);
   EXPECT_EQ(parts.size(), 3u);
   release(parts);

   // Bounds of the detail-0 meshes at their node transforms.
   parts = breakWith(never, never, 1);
   EXPECT_NEAR(parts[0]->bounds.minExtents.x, -0.5f, 1e-6f);
   EXPECT_NEAR(parts[0]->bounds.maxExtents.x, 2.5f, 1e-6f);
   EXPECT_NEAR(parts[0]->center.x, 1.0f, 1e-6f);
   release(parts);
}

TEST(TSShapePartTest, BreakingVisitsOnlyTheFirstRootOfTheSubshape)
{
   auto shape = makeBreakable();
   // A second root beside the first, with an object of its own.
   addNodeWithObject(*shape, -1, Point3F(5, 0, 0));
   TSShapeInstance instance(shape.get(), false);
   Vector<TSShapePart*> parts;
   TSShapePart::breakShape(&instance, 0, parts, nullptr, nullptr, 0);
   EXPECT_EQ(parts.size(), 3u);
   for (TSShapePart* part : parts)
   {
      EXPECT_NE(part->meshObjects[0]->nodeIndex, 3);
      delete part;
   }
}

TEST(TSShapePartTest, OneProbabilityArrayAloneServesEveryDepth)
{
   // Node a (depth 1) holds two objects: they fly apart when it shatters, stay together when not.
   auto shape = makeBreakable();
   addObjectOn(*shape, 1);
   TSShapeInstance instance(shape.get(), false);
   const F32 shatter[2] = {1.0f, 0.0f};
   Vector<TSShapePart*> parts;
   TSShapePart::breakShape(&instance, 0, parts, shatter, nullptr, 2);
   EXPECT_EQ(parts.size(), 4u) << "every depth shatters with entry 0";
   for (TSShapePart* part : parts)
      delete part;
}

TEST(TSShapePartTest, APartOfAnObjectWithoutMeshesKeepsTheEmptyBox)
{
   auto shape = makeBreakable();
   shape->objects[0].meshCount = 0;
   TSShapeInstance instance(shape.get(), false);
   TSShapePart part(&instance, 0);
   ASSERT_EQ(part.meshObjects.size(), 1u);
   part.computeBounds();
   EXPECT_EQ(part.bounds.minExtents, Point3F(1e31f, 1e31f, 1e31f));
   EXPECT_EQ(part.bounds.maxExtents, Point3F(-1e31f, -1e31f, -1e31f));
   EXPECT_EQ(part.center, Point3F(0, 0, 0));
}

TEST(TSShapePartTest, APartOfOneObjectHoldsItOnlyWhenDrawable)
{
   auto shape = makeBreakable();
   TSShapeInstance instance(shape.get(), false);
   instance.setMeshForceHidden(1, true);
   instance.meshObject(2).visible = 0.005f;
   struct Row
   {
      S32 object;
      U32 held;
   };
   for (const Row& row : {Row{0, 1u}, Row{1, 0u}, Row{2, 0u}})
   {
      TSShapePart part(&instance, row.object);
      EXPECT_EQ(part.meshObjects.size(), row.held) << row.object;
      EXPECT_EQ(part.objectDetail, 0);
   }
}
} // namespace
