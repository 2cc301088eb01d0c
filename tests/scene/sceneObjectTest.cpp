// Scene objects: the box test of segments, half-open point tests, object space with tiny scales,
// world bounds, mounting and its refusals, and the saving rule of the fields.

#include "console/simPersistID.h"
#include "console/simTestSupport.h"
#include "math/mMathFn.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using SceneTest::BoxObject;

TEST(SceneObjectBoxTest, SegmentsAgainstTheObjectBox)
{
   BoxObject object;
   object.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   // Rotated a quarter turn about z: object +x is world +y.
   object.setTransform(MatrixF(EulerAnglesF(0, 0, 1.5707963f)));

   struct Case
   {
      const char* what;
      Point3F start, end;
      bool hit;
      F32 t;
      Point3F objectNormal;
   } cases[] = {
       {"from inside", Point3F(0, 0, 0), Point3F(5, 0, 0), false, 0, Point3F()},
       {"-x face", Point3F(-3, 0, 0), Point3F(3, 0, 0), true, 1.0f / 3.0f, Point3F(-1, 0, 0)},
       {"+x face", Point3F(3, 0, 0), Point3F(-3, 0, 0), true, 1.0f / 3.0f, Point3F(1, 0, 0)},
       {"-y face", Point3F(0.5f, -2, 0), Point3F(0.5f, 2, 0), true, 0.25f, Point3F(0, -1, 0)},
       {"+y face", Point3F(0, 2, 0.5f), Point3F(0, -2, 0.5f), true, 0.25f, Point3F(0, 1, 0)},
       {"-z face", Point3F(0, 0, -5), Point3F(0, 0, 5), true, 0.4f, Point3F(0, 0, -1)},
       {"+z face", Point3F(0.2f, 0.2f, 5), Point3F(0.2f, 0.2f, 0), true, 0.8f, Point3F(0, 0, 1)},
       {"ending on a face", Point3F(-3, 0, 0), Point3F(-1, 0, 0), true, 1.0f, Point3F(-1, 0, 0)},
       {"stopping short", Point3F(-3, 0, 0), Point3F(-1.5f, 0, 0), false, 0, Point3F()},
       {"zero length outside", Point3F(-3, 0, 0), Point3F(-3, 0, 0), false, 0, Point3F()},
       {"zero length inside", Point3F(0, 0, 0), Point3F(0, 0, 0), false, 0, Point3F()},
       {"passing beside", Point3F(-3, 2, 0), Point3F(3, 2, 0), false, 0, Point3F()},
   };
   for (const Case& c : cases)
   {
      RayHitInfo info;
      info.clear();
      EXPECT_EQ(object.collideBox(c.start, c.end, &info), c.hit) << c.what;
      if (!c.hit)
         continue;
      EXPECT_NEAR(info.t, c.t, 1e-6f) << c.what;
      EXPECT_EQ(info.object, &object) << c.what;
      const Point3F worldNormal = object.transformRef().mulV(c.objectNormal);
      EXPECT_NEAR((info.normal - worldNormal).len(), 0.0f, 1e-6f) << c.what;
   }
}

TEST(SceneObjectBoxTest, PointsOnTheMaximumFacesAreOutside)
{
   BoxObject object;
   object.setObjBox(Box3F(Point3F(0, 0, 0), Point3F(2, 2, 2)));
   object.setTransform(MatrixF());
   EXPECT_TRUE(object.pointInside(Point3F(0, 0, 0)));
   EXPECT_TRUE(object.pointInside(Point3F(1.999f, 1, 1)));
   EXPECT_FALSE(object.pointInside(Point3F(2, 1, 1)));
   EXPECT_FALSE(object.pointInside(Point3F(1, 1, 2)));
   EXPECT_FLOAT_EQ(object.boxDistanceTo(Point3F(5, 1, 1)), 3.0f);
}

TEST(SceneObjectBoxTest, TinyScalesKeepTheirSign)
{
   BoxObject object;
   object.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   object.setScale(Point3F(0.0f, -1e-6f, 2.0f));
   object.setTransform(MatrixF());
   const Point3F p = object.worldToObjectSpace(Point3F(1e-4f, 1e-4f, 4.0f));
   EXPECT_NEAR(p.x, 1.0f, 1e-5f);
   EXPECT_NEAR(p.y, -1.0f, 1e-5f);
   EXPECT_NEAR(p.z, 2.0f, 1e-6f);
   EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(SceneObjectBoxTest, InversesFollowTheLatestPlacement)
{
   // The inverses are computed when asked for: whatever placements came between, they are the
   // inverse of the latest transform (and render transform), to the bit.
   auto same = [](const MatrixF& a, MatrixF b)
   {
      b.inverse();
      return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
   };
   BoxObject object;
   object.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   const MatrixF first(EulerAnglesF(0.3f, 0.0f, 1.2f), Point3F(4, 5, 6));
   const MatrixF second(EulerAnglesF(-0.7f, 0.4f, 0.1f), Point3F(-2, 8, 1));
   const MatrixF drawn(EulerAnglesF(0.2f, 0.2f, 0.2f), Point3F(9, 9, 9));

   object.setTransform(first);
   object.setTransform(second);
   EXPECT_TRUE(same(object.getWorldTransform(), second));
   EXPECT_TRUE(same(object.getRenderWorldTransform(), second));
   EXPECT_NEAR((object.worldToObjectSpace(Point3F(-2, 8, 1)) - Point3F(0, 0, 0)).len(), 0.0f, 1e-6f);

   object.applyRenderTransform(drawn);
   EXPECT_TRUE(same(object.getRenderWorldTransform(), drawn));
   EXPECT_TRUE(same(object.getWorldTransform(), second));

   object.placeAt(Point3F(1, 2, 3));
   MatrixF moved = second;
   moved.setPosition(Point3F(1, 2, 3));
   EXPECT_TRUE(same(object.getWorldTransform(), moved));
   EXPECT_TRUE(same(object.getRenderWorldTransform(), moved));
   EXPECT_NEAR((object.worldToObjectSpace(Point3F(1, 2, 3)) - Point3F(0, 0, 0)).len(), 0.0f, 1e-6f);

   // The render transform itself: the object's while placements place the rendering with it, the
   // drawn one after the rendering is placed elsewhere, and the object's again after the next
   // placement; handing it its own current value, or the object's, keeps that.
   auto equal = [](const MatrixF& a, const MatrixF& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; };
   EXPECT_TRUE(equal(object.getRenderTransform(), moved));
   object.applyRenderTransform(object.getRenderTransform());
   EXPECT_TRUE(equal(object.getRenderTransform(), moved));
   object.applyRenderTransform(drawn);
   EXPECT_TRUE(equal(object.getRenderTransform(), drawn));
   EXPECT_EQ(object.getDrawPosition(), Point3F(9, 9, 9));
   object.applyRenderTransform(object.getRenderTransform());
   EXPECT_TRUE(equal(object.getRenderTransform(), drawn));
   object.setTransform(first);
   EXPECT_TRUE(equal(object.getRenderTransform(), first));
   EXPECT_EQ(object.getDrawPosition(), Point3F(4, 5, 6));
   object.applyRenderTransform(drawn);
   object.applyRenderTransform(object.transformRef());
   EXPECT_TRUE(equal(object.getRenderTransform(), first));
   EXPECT_TRUE(same(object.getRenderWorldTransform(), first));
   object.setTransform(second);
   EXPECT_TRUE(equal(object.getRenderTransform(), second));
   EXPECT_TRUE(same(object.getRenderWorldTransform(), second));
}

TEST(SceneObjectBoxTest, WorldBoundsAreTheScaledBoxUnderTheTransformToTheBit)
{
   // The placement works its world box out in registers; it must be the routine table's box
   // transform (checked against the scalar form by the math tests) of the scaled object box, with
   // the sphere about its centre, for turned, scaled and mirrored placements alike (and the render
   // bounds of another placement the same way).
   auto expectedBox = [](const MatrixF& m, const Box3F& box, const Point3F& scale)
   {
      Box3F out(Point3F(box.minExtents.x * scale.x, box.minExtents.y * scale.y, box.minExtents.z * scale.z),
                Point3F(box.maxExtents.x * scale.x, box.maxExtents.y * scale.y, box.maxExtents.z * scale.z));
      gMathRoutines.matrixMulBox(&m, &out.minExtents, &out.maxExtents);
      return out;
   };
   auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
   struct Case
   {
      EulerAnglesF turn;
      Point3F position, scale;
      Box3F box;
   } cases[] = {
       {EulerAnglesF(0, 0, 0), Point3F(0, 0, 0), Point3F(1, 1, 1),
        Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1))},
       {EulerAnglesF(0.3f, 0.0f, 1.2f), Point3F(4, -5, 6), Point3F(1, 1, 1),
        Box3F(Point3F(-0.5f, -2, 0), Point3F(1.5f, 0.25f, 3))},
       {EulerAnglesF(-2.1f, 0.7f, 0.4f), Point3F(1e4f, 3.3f, -7), Point3F(2, 0.5f, 3),
        Box3F(Point3F(0.1f, 0.2f, 0.3f), Point3F(0.4f, 0.5f, 0.6f))},
       {EulerAnglesF(1.0f, -0.5f, 2.5f), Point3F(-0.1f, 0.2f, -0.3f), Point3F(-1, 1, -2),
        Box3F(Point3F(-3, -1, -0.0f), Point3F(0.0f, 2, 5))},
   };
   for (const Case& c : cases)
   {
      BoxObject object;
      object.setObjBox(c.box);
      object.setScale(c.scale);
      const MatrixF placed(c.turn, c.position);
      object.setTransform(placed);
      const Box3F expected = expectedBox(placed, c.box, object.getScale());
      EXPECT_TRUE(sameBits(object.getWorldBox(), expected)) << c.position.x;
      const Point3F centre = (expected.minExtents + expected.maxExtents) * 0.5f;
      EXPECT_TRUE(sameBits(object.getWorldSphere().center, centre)) << c.position.x;
      EXPECT_EQ(object.getWorldSphere().radius, (expected.maxExtents - centre).len()) << c.position.x;
      EXPECT_TRUE(sameBits(object.getRenderWorldBox(), expected)) << c.position.x;
      EXPECT_TRUE(sameBits(object.getRenderWorldSphere(), object.getWorldSphere())) << c.position.x;

      const MatrixF drawn(EulerAnglesF(0.2f, -0.9f, 1.7f), c.position + Point3F(1, 1, 1));
      object.applyRenderTransform(drawn);
      EXPECT_TRUE(sameBits(object.getRenderWorldBox(), expectedBox(drawn, c.box, object.getScale())))
          << c.position.x;
      EXPECT_TRUE(sameBits(object.getWorldBox(), expected)) << c.position.x;
   }
}

TEST(SceneObjectBoxTest, EqualTimesKeepTheEarlierHit)
{
   SceneTest::PrivateScene scene;
   // Two identical boxes; the cast meets both at the same t and keeps the first it met. The object
   // list is newest first, so the full-list casts meet the second box first.
   BoxObject* first = scene.addAt(Point3F(0, 0, 0), Point3F(1, 1, 1));
   BoxObject* second = scene.addAt(Point3F(0, 0, 0), Point3F(1, 1, 1));
   RayHitInfo info;
   ASSERT_TRUE(scene.container->castRayAll(Point3F(-1, 0.5f, 0.5f), Point3F(2, 0.5f, 0.5f), ~0u, &info));
   EXPECT_EQ(info.object, second);
   ASSERT_TRUE(scene.container->collideBoxAll(Point3F(-1, 0.5f, 0.5f), Point3F(2, 0.5f, 0.5f), ~0u, &info));
   EXPECT_EQ(info.object, second);
   ASSERT_TRUE(scene.container->traceRay(Point3F(-1, 0.5f, 0.5f), Point3F(2, 0.5f, 0.5f), ~0u, &info));
   EXPECT_TRUE(info.object == first || info.object == second);
   EXPECT_NEAR(info.t, 1.0f / 3.0f, 1e-6f);
}

namespace
{
class SceneObjectTest : public SimTest::SimFixture
{
protected:
   SceneObject* make()
   {
      SceneObject* object = new SceneObject();
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      return object;
   }
};
} // namespace

TEST_F(SceneObjectTest, MountingAndItsRefusals)
{
   SceneObject* a = make();
   SceneObject* b = make();
   SceneObject* c = make();
   ASSERT_TRUE(a->attachMountedObject(b, 1, MatrixF()));
   ASSERT_TRUE(b->attachMountedObject(c, 2, MatrixF()));
   EXPECT_EQ(a->mountedChildCount(), 1);
   EXPECT_EQ(c->mountParent(), b);
   // The child holds the persistent id of its parent.
   ASSERT_NE(b->getMountPersistentId(), nullptr);
   EXPECT_EQ(b->getMountPersistentId()->getObject(), a);

   // Cycles are refused: on itself, on its child, on a grandchild.
   EXPECT_FALSE(a->attachMountedObject(a, 0, MatrixF()));
   EXPECT_FALSE(b->attachMountedObject(a, 0, MatrixF()));
   EXPECT_FALSE(c->attachMountedObject(a, 0, MatrixF()));
   EXPECT_EQ(a->mountParent(), nullptr);

   // Moving a child to another parent takes it off the first.
   ASSERT_TRUE(a->attachMountedObject(c, 3, MatrixF()));
   EXPECT_EQ(b->mountedChildCount(), 0);
   EXPECT_EQ(a->mountedChildCount(), 2);
   EXPECT_EQ(a->mountedChildOnNode(3), c);
   EXPECT_EQ(a->mountedChildNodeAt(5), -1);

   // Deleting a parent unmounts its children.
   a->deleteObject();
   EXPECT_EQ(b->mountParent(), nullptr);
   EXPECT_EQ(c->mountParent(), nullptr);
}

TEST_F(SceneObjectTest, ADuplicateIsAnUnsavedUndrawnCopyInTheGroupAndSelection)
{
   SceneObject* source = make();
   source->setScale(Point3F(2, 3, 4));
   const struct
   {
      bool selectable;
      const char* name;
   } rows[] = {{true, "FirstCopy"}, {false, "SecondCopy"}};
   SimGroup* group = new SimGroup();
   ASSERT_TRUE(group->registerWithSim());
   Vector<SimObjectPtr<SceneObject>> selection;
   const bool kept = SceneObject::sDuplicatesSelectable;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      SceneObject::sDuplicatesSelectable = row.selectable;
      SceneObject* copy = source->duplicateObject(group, &selection, row.name);
      ASSERT_NE(copy, nullptr);
      EXPECT_STREQ(copy->getName(), row.name) << "an unnamed source gives the copy the name asked for";
      EXPECT_EQ(copy->getScale(), Point3F(2, 3, 4)) << "the fields are copied";
      EXPECT_TRUE(copy->isFlagSet(SimObject::notSavable));
      EXPECT_FALSE(copy->isRenderEnabled());
      EXPECT_EQ(copy->isSelectionEnabled(), row.selectable);
      EXPECT_NE(copy->dirtyMask() & SceneObject::FlagMask, 0u);
      EXPECT_EQ(copy->getGroup(), group);
      ASSERT_FALSE(selection.empty());
      EXPECT_EQ(selection.last().get(), copy);
   }
   SceneObject::sDuplicatesSelectable = kept;
   EXPECT_EQ(selection.size(), 2u);
   EXPECT_TRUE(source->isRenderEnabled()) << "the source is left as it was";
   group->deleteObject();
}

TEST_F(SceneObjectTest, FieldsAreSavedOnlyWhenTheyDifferFromTheUsual)
{
   SceneObject* object = make();
   const std::string plain = SimTest::written([&](Stream& stream) { object->write(stream, 0); });
   EXPECT_EQ(plain.find("isRenderEnabled"), std::string::npos);
   EXPECT_EQ(plain.find("mountNode"), std::string::npos);
   EXPECT_EQ(plain.find("mapSelectable"), std::string::npos);

   object->setObjectFlagBit0(false);
   SimTest::callMethod(object, {"setFieldValue", "mapSelectable", "1"});
   SceneObject* parent = make();
   parent->attachMountedObject(object, 4, MatrixF());
   const std::string changed = SimTest::written([&](Stream& stream) { object->write(stream, 0); });
   EXPECT_NE(changed.find("isRenderEnabled = \"0\""), std::string::npos) << changed;
   EXPECT_NE(changed.find("mapSelectable = \"1\""), std::string::npos) << changed;
   EXPECT_NE(changed.find("mountNode = \"4\""), std::string::npos) << changed;
   EXPECT_NE(changed.find("mountPID"), std::string::npos) << changed;
   EXPECT_EQ(changed.find("isSelectionEnabled"), std::string::npos) << changed;
}

TEST_F(SceneObjectTest, AnObjectShownAgainLeavesTheSceneWithTheSim)
{
   const bool ownManager = !SceneManager::global();
   if (ownManager)
      SceneManager::createGlobal();
   // A plain scene object is not put in the scene when added; hiding and showing it puts it there.
   SceneObject* object = make();
   object->markHidden(true);
   EXPECT_EQ(object->getContainer(), nullptr);
   object->markHidden(false);
   EXPECT_NE(object->getContainer(), nullptr);
   object->unregisterFromSim();
   EXPECT_EQ(object->getContainer(), nullptr);
   object->deleteObject();
   if (ownManager)
      SceneManager::destroyGlobal();
}

namespace
{
/// A scene object that casts shadows when told to and counts how often it was asked.
class ShadowAskingObject : public SceneObject
{
public:
   bool casts = false;
   mutable int asked = 0;
   bool needsShadowRegistration() const override
   {
      asked++;
      return casts;
   }
};

int gShadowAdds = 0;
int gShadowRemoves = 0;
} // namespace

// Showing and hiding an object (pooled prefab instances do it every frame) registers a caster with
// the shadow list once and takes it off once; the object's materials are asked only when the
// registration could change.
TEST(SceneObjectShadowTest, ShowingAndHidingRegisterACasterOnce)
{
   SceneObject::ShadowCasterHooks hooks;
   hooks.add = [](SceneObject*) { gShadowAdds++; };
   hooks.remove = [](SceneObject*) { gShadowRemoves++; };
   SceneObject::setShadowCasterHooks(hooks);
   const struct
   {
      bool casts;
      bool show;
      bool registered;
      int adds;
      int removes;
      int asked;
   } steps[] = {
       {true, true, true, 1, 0, 1},    // shown: registered
       {true, true, true, 1, 0, 1},    // shown again: nothing to ask or do
       {true, false, false, 1, 1, 2},  // hidden: taken off
       {true, false, false, 1, 1, 2},  // hidden again: nothing
       {false, true, false, 1, 1, 3},  // no longer casting: asked, not registered
       {false, false, false, 1, 1, 3}, // hidden while not registered: not asked
   };
   ShadowAskingObject object;
   gShadowAdds = gShadowRemoves = 0;
   int index = 0;
   for (const auto& step : steps)
   {
      object.casts = step.casts;
      object.setObjectFlagBit0(step.show);
      EXPECT_EQ(object.isRegisteredForShadows(), step.registered) << "step " << index;
      EXPECT_EQ(gShadowAdds, step.adds) << "step " << index;
      EXPECT_EQ(gShadowRemoves, step.removes) << "step " << index;
      EXPECT_EQ(object.asked, step.asked) << "step " << index;
      index++;
   }
   SceneObject::setShadowCasterHooks(SceneObject::ShadowCasterHooks());
}

namespace
{
// Counts the mount notifications a child receives.
class MountCountingObject : public SceneObject
{
public:
   int mounts = 0;
   void onMount(SceneObject* parent, S32 node) override
   {
      mounts++;
      SceneObject::onMount(parent, node);
   }
};
} // namespace

TEST_F(SceneObjectTest, ScaleChangesWithinTheToleranceMarkNothing)
{
   SceneObject* object = make();
   object->clearDirtyBits(~0u);
   object->setScale(Point3F(1.00005f, 0.99995f, 1.00009f));
   EXPECT_EQ(object->dirtyMask() & SceneObject::ScaleMask, 0u);
   EXPECT_FLOAT_EQ(object->getScale().x, 1.0f);
   // One axis past the tolerance is a change.
   object->setScale(Point3F(1.0f, 1.0f, 1.001f));
   EXPECT_NE(object->dirtyMask() & SceneObject::ScaleMask, 0u);
   EXPECT_FLOAT_EQ(object->getScale().z, 1.001f);
}

TEST_F(SceneObjectTest, RemountingOnTheSameParentOnlyMovesTheChild)
{
   SceneObject* parent = make();
   MountCountingObject* child = new MountCountingObject();
   ASSERT_TRUE(child->registerWithSim());
   Sim::rootGroup()->addObject(child);

   ASSERT_TRUE(parent->attachMountedObject(child, 1, MatrixF()));
   EXPECT_EQ(child->mounts, 1);
   MatrixF offset;
   offset.setPosition(Point3F(1, 2, 3));
   ASSERT_TRUE(parent->attachMountedObject(child, 4, offset));
   EXPECT_EQ(child->mounts, 1);
   EXPECT_EQ(child->mountNodeIndex(), 4);
   EXPECT_EQ(child->getMountTransform().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(parent->mountedChildCount(), 1);

   // The mount point scales the offset's translation by the parent's scale; the node is ignored.
   parent->setScale(Point3F(2, 3, 4));
   MatrixF place;
   place.setPosition(Point3F(10, 0, 0));
   parent->setTransform(place);
   MatrixF out;
   parent->mountPointTransform(7, offset, &out);
   EXPECT_EQ(out.getPosition(), Point3F(12, 6, 12));
}
