// Physics debris with the test plug-in: when it is made at all (lifetime against the scale), how
// long it lives and how it fades, one body per collision node with the visible nodes beside it,
// a collision node that cannot be matched, the ticks that follow the bodies, impulses, the wrong
// datablock's line and the reset while the editor is open.

#include "gameObjects/physics/physicsDebris.h"
#include "gameObjects/physics/physicsData.h"

#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "scene/sceneManager.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PhysicsTest::Body;
using ShapeBaseTestSupport::ShapeFixture;

class PhysicsDebrisTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // The box with a collision node matched by "Box" of "Collision-1", beside two visible nodes.
      std::unique_ptr<TSShape> shape = TSShapeTest::makeShapeBox();
      const RotationQuatF none;
      // Each entry is a node and its parent, split at the colon: "Box1:chunk" becomes node "Box1"
      // under "chunk". "chunk" comes first because the other three name it as their parent.
      for (const char* node : {"chunk:root", "Box1:chunk", "Box_1:chunk", "shard:chunk"})
      {
         const std::string text(node);
         const size_t colon = text.find(':');
         ASSERT_TRUE(shape->addNode(text.substr(0, colon).c_str(), text.substr(colon + 1).c_str(),
                                    Point3F(0, 0, 0), none))
             << node;
      }
      writeShapeFile("shapes/chunks.dts", *shape);
      TSShapeTest::ShapeBoxOptions bare;
      bare.collision = false;
      bare.matchingLineOfSight = false;
      writeShape("shapes/bare.dts", bare);
      // The scale is a static that outlives a test, so it is set here and again in TearDown; a
      // test that stops early at an ASSERT then cannot pass its scale on to the next.
      PhysicsDebris::smLifetimeScale = 1.0f;
      takeLines();
   }
   void TearDown() override
   {
      PhysicsDebris::smLifetimeScale = 1.0f;
      SceneManager::setEditorEnabled(false);
      ShapeFixture::TearDown();
   }
   // Builds a datablock in code and preloads it with the server flag false. With the default
   // variance of 0 the drawn lifetime is exactly the one given, which lets the tests compare it
   // with EXPECT_EQ. The checks are EXPECT because a fatal assertion cannot be used in a function
   // that returns a value.
   PhysicsDebrisData* data(const char* shape, F32 lifetime, F32 variance = 0.0f)
   {
      PhysicsDebrisData* made = new PhysicsDebrisData();
      made->shapeName = gInternTable->intern(shape);
      made->lifetime = lifetime;
      made->lifetimeVariance = variance;
      made->body.mass = 2.0f;
      EXPECT_TRUE(made->registerWithSim());
      SimTest::inRoot(made);
      String error;
      EXPECT_TRUE(made->preload(false, error)) << error.chars();
      return made;
   }

   // As a member it is constructed before SetUp and destroyed after TearDown, so the back-end is
   // there for the whole of each test.
   PhysicsTest::PluginScope physics;
};

TEST_F(PhysicsDebrisTest, ItIsMadeOnlyWhenItWouldLastASecond)
{
   struct Row
   {
      F32 lifetime;
      F32 scale;
      bool made;
   };
   // Lifetime times scale has to reach 1: 0.5 x 1 = 0.5 is refused, while 2 x 0.5 = 1 and 1 x 1 =
   // 1 are made, so the limit itself counts. 2 x 0 = 0 is refused, but a lifetime of 0 has no end
   // and is made even at scale 0.
   const Row rows[] = {
       {0.5f, 1.0f, false}, {2.0f, 0.5f, true}, {2.0f, 0.0f, false}, {0.0f, 0.0f, true}, {1.0f, 1.0f, true},
   };
   EXPECT_EQ(PhysicsDebris::create(nullptr, MatrixF(), Point3F(0, 0, 0)), nullptr);
   for (const Row& row : rows)
   {
      // The scale has to be set before create, which weighs the lifetime against it.
      PhysicsDebris::smLifetimeScale = row.scale;
      PhysicsDebris* debris =
          PhysicsDebris::create(data("shapes/chunks.dts", row.lifetime), MatrixF(), Point3F(0, 0, 0));
      EXPECT_EQ(debris != nullptr, row.made) << row.lifetime << " x " << row.scale;
      if (debris)
         debris->deleteObject();
   }
}

TEST_F(PhysicsDebrisTest, TheLifetimeSpreadsRunsDownWithTheScaleAndFades)
{
   // The spread is not centred: lifetime - variance + 2 x variance x (2r - 1).
   struct Row
   {
      F32 r;
      F32 expected;
   };
   // With lifetime 4 and variance 1, r = 0.75 gives 4 - 1 + 2 x 0.5 = 4 and r = 0 gives 3 - 2 = 1.
   // The results run from 1 to just under 5 around a middle of 3, not 4.
   for (const Row& row : {Row{0.75f, 4.0f}, Row{0.0f, 1.0f}, Row{0.5f, 3.0f}, Row{0.999f, 4.996f}})
      EXPECT_NEAR(PhysicsDebris::drawLifetime(4.0f, 1.0f, row.r), row.expected, 1e-4f) << row.r;

   PhysicsDebris::smLifetimeScale = 2.0f;
   PhysicsDebris* debris =
       PhysicsDebris::create(data("shapes/chunks.dts", 3.0f), MatrixF(), Point3F(0, 0, 0));
   ASSERT_NE(debris, nullptr);
   // The scale is not multiplied into the stored lifetime. It slows the running down instead: one
   // second at scale 2 takes 1 / 2 = 0.5, leaving 2.5.
   EXPECT_EQ(debris->remainingLifetime(), 3.0f);
   debris->advanceFrame(1.0f);
   EXPECT_EQ(debris->remainingLifetime(), 2.5f);
   EXPECT_EQ(debris->fade(), 1.0f);
   // At scale 2, a remaining 0.25 stands for half a second of elapsed time, and the fade expected
   // is 0.5; with 2.5 left it was still 1.
   debris->setRemainingLifetime(0.25f);
   EXPECT_EQ(debris->fade(), 0.5f);
   // Run out: gone at the next tick.
   debris->advanceFrame(10.0f);
   // Ten seconds would take 5 from the 0.25 left; the value stops at 0 instead of going negative.
   EXPECT_EQ(debris->remainingLifetime(), 0.0f);
   SimObjectPtr<PhysicsDebris> held(debris);
   debris->tickStep(nullptr);
   // The null test comes first so that the raw pointer is followed just when the object still
   // exists.
   EXPECT_TRUE(held.isNull() || debris->isDeleted());

   // A lifetime of 0 lasts until removed and draws unfaded.
   PhysicsDebris* lasting =
       PhysicsDebris::create(data("shapes/chunks.dts", 0.0f), MatrixF(), Point3F(0, 0, 0));
   ASSERT_NE(lasting, nullptr);
   SimObjectPtr<PhysicsDebris> kept(lasting);
   // At scale 2 this would use up 50 of any timed lifetime, so surviving the tick shows that a
   // lifetime of 0 is not treated as one that has run out.
   lasting->advanceFrame(100.0f);
   lasting->tickStep(nullptr);
   ASSERT_FALSE(kept.isNull());
   EXPECT_EQ(lasting->fade(), 1.0f);
   lasting->deleteObject();
}

TEST_F(PhysicsDebrisTest, EveryCollisionNodeBecomesABodyCarryingTheNodesBesideIt)
{
   // The debris stands at z = 10 rather than at the origin, so that world positions and positions
   // in its own space differ in the checks below.
   MatrixF at;
   at.setPosition(Point3F(0, 0, 10));
   PhysicsDebris* debris = PhysicsDebris::create(data("shapes/chunks.dts", 5.0f), at, Point3F(1, 0, 0));
   ASSERT_NE(debris, nullptr);
   // "Box" matches a node, "Lid" none.
   ASSERT_EQ(debris->fragmentCount(), 2u);
   // The logged error belongs to the collision node without a match. It still gets a fragment and
   // a body, which is why the count is 2, but its node list stays empty.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PhysicsDebris::_createFragments, Missing or couldnt find a colNode."));
   const TSShape* shape = debris->shapeInstance()->getShape();
   const S32 chunk = shape->findNode("chunk");
   // Counted over the loop, so the test does not depend on which of the two fragments is the
   // matched one.
   U32 matched = 0;
   for (U32 i = 0; i < debris->fragmentCount(); i++)
   {
      const PhysicsDebris::Fragment& fragment = debris->fragment(i);
      const Body* body = static_cast<const Body*>(fragment.body.get());
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->flags, U32(PhysicsBody::BODY_DEBRIS));
      EXPECT_EQ(body->mass, 2.0f);
      EXPECT_EQ(body->velocity, Point3F(1, 0, 0));
      EXPECT_EQ(body->world, &physics.plugin.world("client"));
      EXPECT_EQ(fragment.position, Point3F(0, 0, 10));
      if (fragment.nodes.empty())
         continue;
      matched++;
      // The other two children of the collision node's parent, in their order.
      ASSERT_EQ(fragment.nodes.size(), 2u);
      for (S32 node : fragment.nodes)
         EXPECT_EQ(shape->nodes[node].parentIndex, chunk);
   }
   EXPECT_EQ(matched, 1u);

   // The ticks follow the bodies and the box grows around them.
   Body* first = static_cast<Body*>(debris->fragment(0).body.get());
   first->transform.setPosition(Point3F(0, 0, 30));
   debris->tickStep(nullptr);
   EXPECT_EQ(debris->fragment(0).position, Point3F(0, 0, 30));
   // A tick moves the current position into lastPosition before taking the body's new one: 10
   // becomes the last and 30 the current.
   EXPECT_EQ(debris->fragment(0).lastPosition, Point3F(0, 0, 10));
   EXPECT_GE(debris->getWorldBox().maxExtents.z, 30.0f);

   // Between ticks the nodes beside each collision node are drawn where its body was, from the
   // current tick back towards the last, in the debris' own space (it stands at 10).
   for (U32 i = 0; i < debris->fragmentCount(); i++)
      static_cast<Body*>(debris->fragment(i).body.get())->transform.setPosition(Point3F(0, 0, 30));
   // Two ticks are needed to bring both positions of every fragment to 30: the first sets the
   // current one, the second copies it to the last. The move to 50 and one more tick then leave 30
   // and 50 to blend between.
   debris->tickStep(nullptr);
   debris->tickStep(nullptr);
   for (U32 i = 0; i < debris->fragmentCount(); i++)
      static_cast<Body*>(debris->fragment(i).body.get())->transform.setPosition(Point3F(0, 0, 50));
   debris->tickStep(nullptr);
   // Delta 0 is the current tick and 1 the last: world z is 50, 45 and 30, and less the debris'
   // own 10 the nodes are expected at 40, 35 and 20.
   for (const F32 delta : {0.0f, 0.25f, 1.0f})
   {
      debris->interpolateStep(delta);
      for (U32 i = 0; i < debris->fragmentCount(); i++)
         for (S32 node : debris->fragment(i).nodes)
            EXPECT_NEAR(debris->shapeInstance()->nodeTransforms()[node].getPosition().z,
                        50.0f - 20.0f * delta - 10.0f, 1e-4f)
                << delta << " node " << node;
   }

   // Impulses reach every body.
   debris->applyImpulse(Point3F(0, 0, 0), Point3F(0, 0, 2));
   debris->applyRadialImpulse(Point3F(0, 0, 0), 100, 3);
   // One impulse comes from each of the two calls. The bodies are at z = 50, well inside the
   // radial call's radius of 100.
   for (U32 i = 0; i < debris->fragmentCount(); i++)
      EXPECT_EQ(static_cast<const Body*>(debris->fragment(i).body.get())->impulses.size(), 2u) << i;
   debris->deleteObject();
}

TEST_F(PhysicsDebrisTest, AShapeWithoutCollisionGivesNoFragments)
{
   // Missing collision is no reason to refuse the debris: it is made with an empty fragment list,
   // and ticking and interpolating have to cope with that.
   PhysicsDebris* debris = PhysicsDebris::create(data("shapes/bare.dts", 5.0f), MatrixF(), Point3F(0, 0, 0));
   ASSERT_NE(debris, nullptr);
   EXPECT_EQ(debris->fragmentCount(), 0u);
   debris->tickStep(nullptr);
   debris->interpolateStep(0.5f);
   debris->deleteObject();
}

TEST_F(PhysicsDebrisTest, AWrongDatablockIsRefusedAndAResetInTheEditorRemovesIt)
{
   // An ExplosionData is also a GameBaseData, so the lookup succeeds and the refusal has to come
   // from the debris' own type check.
   eval("datablock ExplosionData(NotDebris) {};");
   PhysicsDebris* wrong = new PhysicsDebris();
   GameBaseData* other = Sim::lookupObjectOf<GameBaseData>("NotDebris");
   EXPECT_FALSE(wrong->onNewDataBlock(other, false));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "PhysicsDebris::onNewDataBlock - datablock ( " +
                                                      std::to_string(other->getId()) +
                                                      " ) is not of type PhysicsDebrisData."));
   // This debris was never registered, so it is deleted directly instead of through deleteObject.
   delete wrong;

   PhysicsDebris* debris =
       PhysicsDebris::create(data("shapes/chunks.dts", 5.0f), MatrixF(), Point3F(0, 0, 0));
   ASSERT_NE(debris, nullptr);
   SimObjectPtr<PhysicsDebris> held(debris);
   PhysicsPlugin::resetSignal().raise(PhysicsResetRestore);
   // Passes run before the check so that a removal carried out later than the signal would show
   // here too.
   passes(2);
   ASSERT_FALSE(held.isNull());
   SceneManager::setEditorEnabled(true);
   PhysicsPlugin::resetSignal().raise(PhysicsResetStore);
   passes(4);
   EXPECT_TRUE(held.isNull());
}

TEST_F(PhysicsDebrisTest, TheNetworkFormCarriesEverySettingInOrder)
{
   // Every number differs from the others, so two settings swapped between packing and unpacking
   // would show up in the comparisons.
   eval("datablock PhysicsDebrisData(Bits) { shapeFile = \"shapes/chunks.dts\"; castShadows = false; "
        "lifetime = 7; lifetimeVariance = 1.5; mass = 3; friction = 0.5; staticFriction = 0.6; "
        "restitution = 0.7; linearDamping = 0.1; angularDamping = 0.2; linearSleepThreshold = 0.3; "
        "angularSleepThreshold = 0.4; waterDampingScale = 2; buoyancyDensity = 5; };");
   PhysicsDebrisData* sent = Sim::lookupObjectOf<PhysicsDebrisData>("Bits");
   ASSERT_NE(sent, nullptr);
   U8 buffer[512] = {};
   BitStream out(buffer, sizeof(buffer));
   sent->packData(&out);
   BitStream in(buffer, sizeof(buffer));
   PhysicsDebrisData received;
   received.unpackData(&in);
   ASSERT_FALSE(in.hasError());
   EXPECT_FALSE(received.castShadows);
   EXPECT_STREQ(received.shapeName, "shapes/chunks.dts");
   EXPECT_EQ(received.lifetime, 7.0f);
   EXPECT_EQ(received.lifetimeVariance, 1.5f);
   // The order is mass, friction, static friction, restitution, linear and angular damping, linear
   // and angular sleep threshold, water damping scale, buoyancy density.
   const std::vector<F32> expected = {3, 0.5f, 0.6f, 0.7f, 0.1f, 0.2f, 0.3f, 0.4f, 2, 5};
   EXPECT_EQ(PhysicsTest::bodySettingsOf(received.body), expected);
}
} // namespace
