// Physics shapes and their datablocks. Without a physics back-end every datablock fails to load
// and no shape is added, each with its line. With the test plug-in: the datablock's load errors,
// its network form and the live reload of its shape file; the shape's body, destruction and
// restoring (spawning debris, an explosion or a replacement), impulses, correction smoothing,
// sleeping, the ambient sequence, water and zone forces, the reset signal and the state packets
// between two shapes.

#include "gameObjects/physics/physicsShape.h"
#include "gameObjects/physics/physicsData.h"
#include "gameObjects/physics/physicsDebris.h"
#include "gameObjects/world/prefab.h"

#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/waterZoneQuery.h"
#include "scene/sceneContainer.h"
#include "scene/sceneTestSupport.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using PhysicsTest::Body;
using ShapeBaseTestSupport::ShapeFixture;

/// A shape that plays the server's part: not a client copy.
class ServerPhysicsShape : public PhysicsShape
{
public:
   ServerPhysicsShape() { setNetFlags(0); }
};

class PhysicsShapeTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      TSShapeTest::ShapeBoxOptions bare;
      bare.collision = false;
      bare.matchingLineOfSight = false;
      writeShape("shapes/bare.dts", bare);
      EffectCounts::reset();
      PhysicsShape::smNoCorrections = false;
      PhysicsShape::smNoSmoothing = false;
      takeLines();
   }
   void TearDown() override
   {
      PhysicsShape::smNoCorrections = false;
      PhysicsShape::smNoSmoothing = false;
      ShapeFixture::TearDown();
   }

   static PhysicsShapeData* shapeData(const char* name)
   {
      return Sim::lookupObjectOf<PhysicsShapeData>(name);
   }

   /// A registered shape of the datablock at 'at', or null when it was refused.
   template<class T = PhysicsShape> T* makeShape(const char* dataName, const Point3F& at = Point3F(0, 0, 0))
   {
      T* shape = new T();
      shape->assignDataBlock(shapeData(dataName));
      MatrixF transform;
      transform.setPosition(at);
      shape->setTransform(transform);
      if (!shape->registerWithSim())
      {
         delete shape;
         return nullptr;
      }
      return shape;
   }
   static Body* bodyOf(PhysicsShape* shape) { return static_cast<Body*>(shape->body()); }
   /// Preloads on the server side; the error text, empty when it loaded.
   static std::string preloadError(const char* name)
   {
      String error;
      return shapeData(name)->preload(true, error) ? std::string() : std::string(error.chars());
   }
};

TEST_F(PhysicsShapeTest, WithoutABackEndNothingLoadsAndNoShapeIsAdded)
{
   eval("datablock ExplosionData(CrateBurst) {};");
   for (const char* fields :
        {"", "shapeName = \"shapes/box.dts\";", "shapeName = \"shapes/missing.dts\"; mass = 0;"})
   {
      takeLines();
      eval(("datablock PhysicsShapeData(Crate) { " + std::string(fields) + " };").c_str());
      bool reported = false;
      for (const std::string& line : takeLines())
         reported |=
             line.find("PhysicsShapeData::preload - No physics plugin is active!") != std::string::npos;
      EXPECT_TRUE(reported) << fields;
   }
   // The shape is refused whatever its datablock holds.
   PhysicsShapeData* data = new PhysicsShapeData();
   ASSERT_TRUE(data->registerWithSim());
   PhysicsShape* shape = new PhysicsShape();
   shape->assignDataBlock(data);
   EXPECT_FALSE(shape->registerWithSim());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "PhysicsShape::onAdd - No physics plugin is active!"));
   delete shape;
   // Debris is refused silently.
   PhysicsDebrisData* debris = new PhysicsDebrisData();
   ASSERT_TRUE(debris->registerWithSim());
   EXPECT_EQ(PhysicsDebris::create(debris, MatrixF(), Point3F(0, 0, 0)), nullptr);
   data->deleteObject();
   debris->deleteObject();
}

TEST_F(PhysicsShapeTest, TheDatablockSaysWhyItDoesNotLoad)
{
   PhysicsTest::PluginScope physics;
   // Made without a load, as a host's create does: a script declaration that fails to load is
   // not kept.
   for (const char* names :
        {"NoName:", "Missing:shapes/missing.dts", "Bare:shapes/bare.dts", "Crate:shapes/box.dts"})
   {
      const std::string text(names);
      const size_t colon = text.find(':');
      PhysicsShapeData* data = new PhysicsShapeData();
      data->shapeName = gInternTable->intern(text.substr(colon + 1).c_str());
      ASSERT_TRUE(data->registerWithSimNamed(text.substr(0, colon).c_str()));
      SimTest::inRoot(data);
   }
   struct Row
   {
      const char* name;
      const char* error;
   };
   const Row rows[] = {
       {"NoName", "PhysicsShapeData::preload - No shape name defined."},
       {"Missing", "PhysicsShapeData::preload - Unable to load shape 'shapes/missing.dts'."},
       {"Bare", "PhysicsShapeData::preload - No collision found for shape 'shapes/bare.dts'."},
       {"Crate", ""},
   };
   for (const Row& row : rows)
   {
      ASSERT_NE(shapeData(row.name), nullptr) << row.name;
      EXPECT_EQ(preloadError(row.name), row.error) << row.name;
   }
   // A shape loaded before the failure stays; a second load keeps the collision it built.
   EXPECT_NE(shapeData("Bare")->shape.getPointer(), nullptr);
   const PhysicsCollision* built = shapeData("Crate")->collision.get();
   ASSERT_NE(built, nullptr);
   EXPECT_EQ(preloadError("Crate"), "");
   EXPECT_EQ(shapeData("Crate")->collision.get(), built);
}

TEST_F(PhysicsShapeTest, TheNetworkFormCarriesSettingsTypeAndReferenceIds)
{
   PhysicsTest::PluginScope physics;
   eval(
       "datablock ExplosionData(CrateBurst) {};"
       "datablock PhysicsDebrisData(CrateBits) {};"
       "datablock PhysicsShapeData(Plain) { shapeName = \"shapes/box.dts\"; };"
       "datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; mass = 3; friction = 0.5; "
       "staticFriction = 0.6; restitution = 0.7; linearDamping = 0.1; angularDamping = 0.2; "
       "linearSleepThreshold = 0.3; angularSleepThreshold = 0.4; waterDampingScale = 2; buoyancyDensity = 5; "
       "simType = ServerOnly; debris = CrateBits; explosion = CrateBurst; destroyedShape = Plain; };");
   PhysicsShapeData* sent = shapeData("Crate");
   ASSERT_NE(sent, nullptr);
   EXPECT_EQ(sent->simType, PhysicsSimServerOnly);
   EXPECT_STREQ(sent->lookupFieldValue(gInternTable->intern("simType"), nullptr), "ServerOnly");

   auto roundTrip = [](PhysicsShapeData* from, PhysicsShapeData& to)
   {
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      from->packData(&out);
      BitStream in(buffer, sizeof(buffer));
      to.unpackData(&in);
      return !in.hasError();
   };
   PhysicsShapeData received;
   ASSERT_TRUE(roundTrip(sent, received));
   EXPECT_STREQ(received.shapeName, "shapes/box.dts");
   const std::vector<F32> expected = {3, 0.5f, 0.6f, 0.7f, 0.1f, 0.2f, 0.3f, 0.4f, 2, 5};
   EXPECT_EQ(PhysicsTest::bodySettingsOf(received.body), expected);
   EXPECT_EQ(received.simType, PhysicsSimServerOnly);
   // The ids arrive as references that find their datablocks on use.
   EXPECT_EQ(received.debrisData(), Sim::lookupObjectOf<PhysicsDebrisData>("CrateBits"));
   EXPECT_EQ(received.explosionData(), Sim::lookupObjectOf<ExplosionData>("CrateBurst"));
   EXPECT_EQ(received.destroyedShapeData(), shapeData("Plain"));

   // Without references each id is 0 and the received references stay empty.
   PhysicsShapeData empty;
   ASSERT_TRUE(roundTrip(shapeData("Plain"), empty));
   EXPECT_EQ(empty.debrisData(), nullptr);
   EXPECT_TRUE(empty.debris.reference.hasNoChars());
   EXPECT_TRUE(empty.explosion.reference.hasNoChars());
   EXPECT_TRUE(empty.destroyedShape.reference.hasNoChars());

   // Floats that are not numbers become the fields' defaults.
   sent->body.mass = std::nanf("");
   sent->body.linearSleepThreshold = INFINITY;
   PhysicsShapeData repaired;
   ASSERT_TRUE(roundTrip(sent, repaired));
   EXPECT_EQ(repaired.body.mass, 1.0f);
   EXPECT_EQ(repaired.body.linearSleepThreshold, 1.0f);
   EXPECT_EQ(repaired.body.friction, 0.5f);
}

TEST_F(PhysicsShapeTest, ARewrittenShapeFileReloadsTheDatablockAndItsShapes)
{
   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; };");
   PhysicsShapeData* data = shapeData("Crate");
   ASSERT_NE(data, nullptr);
   ASSERT_EQ(preloadError("Crate"), "");
   PhysicsShape* shape = makeShape("Crate");
   ASSERT_NE(shape, nullptr);
   const TSShape* before = data->shape.getPointer();
   const PhysicsCollision* beforeCollision = data->collision.get();
   const U32 bodiesBefore = physics.plugin.bodiesMade;

   // Another file, or the same path in other letters, changes nothing.
   ResourceManager::instance().changedSignal().raise(Korvex::Path("shapes/other.dts"));
   ResourceManager::instance().changedSignal().raise(Korvex::Path("SHAPES/BOX.dts"));
   EXPECT_EQ(data->shape.getPointer(), before);
   EXPECT_EQ(physics.plugin.bodiesMade, bodiesBefore);

   // A deeper box on disk: the datablock takes the new shape with a collision built from it, and
   // the shape rebuilds its body from that collision.
   TSShapeTest::ShapeBoxOptions deeper;
   deeper.depth = 3.0f;
   writeShape("shapes/box.dts", deeper);
   ResourceManager::instance().notifiedFileChanged(Korvex::Path("shapes/box.dts"), false);
   ASSERT_NE(data->shape.getPointer(), before);
   EXPECT_NE(data->collision.get(), beforeCollision);
   EXPECT_GT(data->shape->bounds.maxExtents.y - data->shape->bounds.minExtents.y, 2.9f);
   EXPECT_EQ(physics.plugin.bodiesMade, bodiesBefore + 1);
   EXPECT_EQ(bodyOf(shape)->collision, data->collision);
   EXPECT_GT(shape->getObjBox().maxExtents.y - shape->getObjBox().minExtents.y, 2.9f);

   // A file that no longer loads keeps the shape and collision, says so and rebuilds nothing.
   const TSShape* loaded = data->shape.getPointer();
   const PhysicsCollision* loadedCollision = data->collision.get();
   takeLines();
   mGame.folder().write("shapes/box.dts", "not a shape");
   ResourceManager::instance().notifiedFileChanged(Korvex::Path("shapes/box.dts"), false);
   EXPECT_EQ(data->shape.getPointer(), loaded);
   EXPECT_EQ(data->collision.get(), loadedCollision);
   EXPECT_EQ(physics.plugin.bodiesMade, bodiesBefore + 1);
   bool warned = false;
   for (const std::string& line : takeLines())
      warned = warned ||
               line.find("PhysicsShapeData::_onResourceChanged: Could not reload box.") != std::string::npos;
   EXPECT_TRUE(warned);
   shape->deleteObject();
}

TEST_F(PhysicsShapeTest, TheBodyFollowsTheDatablock)
{
   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; mass = 2; restitution = 0.25; "
        "friction = 0.5; staticFriction = 0.75; linearDamping = 0.1; angularDamping = 0.2; "
        "linearSleepThreshold = 0.3; angularSleepThreshold = 0.4; };"
        "datablock PhysicsShapeData(Anchor : Crate) { mass = 0; };"
        "datablock PhysicsShapeData(ServerOnlyCrate : Crate) { simType = ServerOnly; };");
   for (const char* name : {"Crate", "Anchor", "ServerOnlyCrate"})
      ASSERT_EQ(preloadError(name), "") << name;

   PhysicsShape* crate = makeShape("Crate", Point3F(1, 2, 3));
   ASSERT_NE(crate, nullptr);
   Body* body = bodyOf(crate);
   ASSERT_NE(body, nullptr);
   EXPECT_EQ(body->world, &physics.plugin.world("client"));
   EXPECT_EQ(body->flags, 0u);
   EXPECT_EQ(body->mass, 2.0f);
   EXPECT_EQ(body->owner, crate);
   EXPECT_EQ(body->material, Point3F(0.25f, 0.5f, 0.75f));
   EXPECT_EQ(body->damping, Point2F(0.1f, 0.2f));
   EXPECT_EQ(body->sleepThreshold, Point2F(0.3f, 0.4f));
   EXPECT_EQ(body->transform.getPosition(), Point3F(1, 2, 3));
   EXPECT_TRUE(crate->isTicking());
   EXPECT_EQ(crate->getTypeMask() & DynamicShapeObjectType, U32(DynamicShapeObjectType));

   // Mass 0: a kinematic body without damping, which impulses do not reach.
   PhysicsShape* anchor = makeShape("Anchor");
   ASSERT_NE(anchor, nullptr);
   EXPECT_EQ(bodyOf(anchor)->flags, U32(PhysicsBody::BODY_KINEMATIC));
   EXPECT_EQ(bodyOf(anchor)->dampings, 0u);
   EXPECT_FALSE(anchor->isTicking());
   anchor->applyImpulse(Point3F(0, 0, 0), Point3F(0, 0, 5));
   anchor->applyRadialImpulse(Point3F(0, 0, -3), 10, 5);
   EXPECT_TRUE(bodyOf(anchor)->impulses.empty());

   // A client-side shape simulated only on the server has no body.
   PhysicsShape* serverOnly = makeShape("ServerOnlyCrate");
   ASSERT_NE(serverOnly, nullptr);
   EXPECT_EQ(serverOnly->body(), nullptr);
   serverOnly->applyImpulse(Point3F(0, 0, 0), Point3F(0, 0, 1));
   serverOnly->destroy();
   EXPECT_TRUE(serverOnly->isDestroyed());

   for (PhysicsShape* shape : {crate, anchor, serverOnly})
      shape->deleteObject();
}

TEST_F(PhysicsShapeTest, RadialImpulsesPushAwayFromTheOriginWithinTheRadius)
{
   struct Row
   {
      Point3F origin;
      F32 radius;
      Point3F expected; // the impulse on a unit box centred at the origin of the world
   };
   const Row rows[] = {
       {Point3F(0, 0, 0), 10, Point3F(0, 0, 8)},      // at the centre: straight up, the whole magnitude
       {Point3F(0, 0, -4), 10, Point3F(0, 0, 8)},     // within the radius
       {Point3F(-20, 0, 0), 10, Point3F(4, 0, 0)},    // twice the radius away: half
       {Point3F(0, -40, 0), -10, Point3F(0, 0, 0)},   // a negative radius clamps to nothing
       {Point3F(0, 0, -0.005f), 1, Point3F(0, 0, 8)}, // closer than 0.01 counts as the centre
   };
   for (const Row& row : rows)
   {
      const Point3F got = PhysicsObjects::radialImpulse(Point3F(0, 0, 0), row.origin, row.radius, 8.0f);
      EXPECT_NEAR((got - row.expected).len(), 0.0f, 1e-5f) << row.origin.x << " " << row.origin.y;
   }

   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; };");
   ASSERT_EQ(preloadError("Crate"), "");
   PhysicsShape* crate = makeShape("Crate", Point3F(5, 0, 0));
   ASSERT_NE(crate, nullptr);
   const Point3F centre = crate->getBoxCenter();
   crate->applyRadialImpulse(centre - Point3F(2, 0, 0), 1, 6);
   ASSERT_EQ(bodyOf(crate)->impulses.size(), 1u);
   EXPECT_EQ(bodyOf(crate)->impulses[0].point, centre - Point3F(2, 0, 0));
   EXPECT_NEAR((bodyOf(crate)->impulses[0].impulse - Point3F(3, 0, 0)).len(), 0.0f, 1e-5f);
   crate->deleteObject();
}

TEST_F(PhysicsShapeTest, DestroyingOnAClientSpawnsDebrisAndTheExplosionAndRestoreUndoesIt)
{
   PhysicsTest::PluginScope physics;
   connectLocalClient();
   eval("datablock ExplosionData(CrateBurst) {};"
        "datablock PhysicsDebrisData(CrateBits) { shapeFile = \"shapes/box.dts\"; lifetime = 2; };"
        "datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; debris = CrateBits; "
        "explosion = CrateBurst; };");
   ASSERT_EQ(preloadError("Crate"), "");
   String error;
   ASSERT_TRUE(Sim::lookupObjectOf<PhysicsDebrisData>("CrateBits")->preload(false, error)) << error.chars();
   PhysicsShape* crate = makeShape("Crate", Point3F(0, 0, 4));
   ASSERT_NE(crate, nullptr);
   inContainer(crate);
   bodyOf(crate)->velocity = Point3F(0, 3, 0);

   crate->destroy();
   EXPECT_TRUE(crate->isDestroyed());
   EXPECT_FALSE(bodyOf(crate)->enabled);
   EXPECT_FALSE(crate->isTicking());
   EXPECT_EQ(crate->getContainer(), nullptr);
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   // The debris took the shape's velocity for its fragments: one per collision node.
   PhysicsDebris* debris = nullptr;
   for (Body* body : physics.plugin.world("client").bodies)
      if (auto* found = dynamic_cast<PhysicsDebris*>(body->owner))
         debris = found;
   ASSERT_NE(debris, nullptr);
   ASSERT_GE(debris->fragmentCount(), 1u);
   EXPECT_EQ(static_cast<Body*>(debris->fragment(0).body.get())->velocity, Point3F(0, 3, 0));

   // A second destroy is the first one's effect alone.
   crate->destroy();
   EXPECT_EQ(EffectCounts::get().explosions, 1u);

   crate->restore();
   EXPECT_FALSE(crate->isDestroyed());
   EXPECT_TRUE(bodyOf(crate)->enabled);
   EXPECT_TRUE(crate->isTicking());
   crate->restore();
   EXPECT_FALSE(crate->isDestroyed());
   crate->deleteObject();
   // The debris's bodies live in this test's plug-in: the debris goes before the plug-in does.
   debris->deleteObject();
}

TEST_F(PhysicsShapeTest, AServerShapeSpawnsItsReplacementAndFollowsTheResetSignal)
{
   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Rubble) { shapeName = \"shapes/box.dts\"; };"
        "datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; destroyedShape = Rubble; };");
   ASSERT_EQ(preloadError("Rubble"), "");
   ASSERT_EQ(preloadError("Crate"), "");
   PhysicsShape* crate = makeShape<ServerPhysicsShape>("Crate", Point3F(1, 1, 1));
   ASSERT_NE(crate, nullptr);
   EXPECT_EQ(bodyOf(crate)->world, &physics.plugin.world("server"));
   EXPECT_EQ(crate->resetTransform().getPosition(), Point3F(1, 1, 1));

   crate->destroy();
   PhysicsShape* rubble = crate->destroyedReplacement();
   ASSERT_NE(rubble, nullptr);
   EXPECT_EQ(rubble->getDataBlock(), shapeData("Rubble"));
   EXPECT_EQ(rubble->transformRef().getPosition(), Point3F(1, 1, 1));
   EXPECT_EQ(EffectCounts::get().explosions, 0u);

   // Store takes the current place; restore goes back to it and mends the shape.
   MatrixF moved;
   moved.setPosition(Point3F(7, 0, 0));
   crate->setTransform(moved);
   PhysicsPlugin::resetSignal().raise(PhysicsResetStore);
   EXPECT_EQ(crate->resetTransform().getPosition(), Point3F(7, 0, 0));
   MatrixF away;
   away.setPosition(Point3F(-3, 0, 0));
   crate->setTransform(away);
   PhysicsPlugin::resetSignal().raise(PhysicsResetRestore);
   EXPECT_EQ(crate->transformRef().getPosition(), Point3F(7, 0, 0));
   EXPECT_FALSE(crate->isDestroyed());
   EXPECT_EQ(crate->destroyedReplacement(), nullptr);
   crate->deleteObject();
   // A removed shape no longer listens.
   PhysicsPlugin::resetSignal().raise(PhysicsResetStore);
}

TEST_F(PhysicsShapeTest, CorrectionsEaseInAndSleepingShapesStayPut)
{
   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; };");
   ASSERT_EQ(preloadError("Crate"), "");
   PhysicsShape* crate = makeShape("Crate");
   ASSERT_NE(crate, nullptr);
   Body* body = bodyOf(crate);

   struct Row
   {
      F32 jump;
      bool noSmoothing;
      F32 shownX; // the current render position after the tick
   };
   const Row rows[] = {
       {40.0f, false, 0.9f * 0.0f + 0.1f * 40.0f}, // t = 0.9 towards the old place at 0
       {1.0f, false, 0.9f * 1.0f},                 // t = 0.1 (the clamp)
       {40.0f, true, 40.0f},                       // shown at once
   };
   for (const Row& row : rows)
   {
      MatrixF start;
      crate->setTransform(start);
      body->transform.setPosition(Point3F(row.jump, 0, 0));
      PhysicsState corrected;
      body->getState(&corrected);
      // As a correction does: the state moves, the render state stays where it was.
      const_cast<PhysicsState&>(crate->state()) = corrected;
      PhysicsShape::smNoSmoothing = row.noSmoothing;
      crate->tickStep(nullptr);
      EXPECT_NEAR(crate->renderState(1).position.x, row.shownX, 1e-4f) << row.jump << " " << row.noSmoothing;
      EXPECT_EQ(crate->transformRef().getPosition().x, row.jump);
   }
   PhysicsShape::smNoSmoothing = false;

   // Between ticks the render transform lies between the two render states.
   crate->interpolateStep(0.5f);
   EXPECT_NEAR(crate->getRenderTransform().getPosition().x,
               0.5f * (crate->renderState(0).position.x + crate->renderState(1).position.x), 1e-4f);

   // A shape that was asleep and still sleeps keeps its transform.
   body->sleeping = true;
   crate->tickStep(nullptr);
   const Point3F resting = crate->transformRef().getPosition();
   body->transform.setPosition(Point3F(9, 9, 9));
   crate->tickStep(nullptr);
   EXPECT_EQ(crate->transformRef().getPosition(), resting);
   crate->deleteObject();
}

TEST_F(PhysicsShapeTest, AnAmbientSequencePlaysOnlyWhenAskedAndPresent)
{
   std::unique_ptr<TSShape> made = TSShapeTest::makeShapeBox();
   TSShapeTest::addPlainSequence(*made, TSShapeTest::addShapeName(*made, "ambient"), true);
   writeShapeFile("shapes/ambient.dts", *made);
   PhysicsTest::PluginScope physics;
   // Mass 0: only "playAmbient" makes the shape tick, with or without the sequence.
   eval("datablock PhysicsShapeData(Swaying) { shapeName = \"shapes/ambient.dts\"; mass = 0; };"
        "datablock PhysicsShapeData(Still) { shapeName = \"shapes/box.dts\"; mass = 0; };");
   ASSERT_EQ(preloadError("Swaying"), "");
   ASSERT_EQ(preloadError("Still"), "");
   const struct
   {
      const char* data;
      bool playAmbient;
      bool plays;
   } rows[] = {{"Swaying", true, true}, {"Swaying", false, false}, {"Still", true, false}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.data + std::string(row.playAmbient ? " asked" : " not asked"));
      PhysicsShape* shape = new PhysicsShape();
      shape->playAmbient = row.playAmbient;
      shape->assignDataBlock(shapeData(row.data));
      ASSERT_TRUE(shape->registerWithSim());
      ASSERT_NE(shape->shapeInstance(), nullptr);
      EXPECT_EQ(shape->ambientThread() != nullptr, row.plays);
      EXPECT_EQ(shape->isTicking(), row.playAmbient);
      if (TSThread* thread = shape->ambientThread())
      {
         EXPECT_EQ(
             shape->shapeInstance()->getShape()->sequenceName(shape->shapeInstance()->threadSequence(thread)),
             std::string("ambient"));
         EXPECT_EQ(shape->shapeInstance()->threadPos(thread), 0.0f);
         // The one-second sequence moves on by the time elapsed.
         shape->advanceFrame(0.25f);
         EXPECT_NEAR(shape->shapeInstance()->threadPos(thread), 0.25f, 1e-5f);
      }
      shape->deleteObject();
   }
}

/// Water over every box: half covered, viscosity 3, density 10, flowing along x.
class HalfWaterTest : public SceneTest::BoxObject, public WaterQueryBody
{
public:
   HalfWaterTest() : BoxObject(WaterObjectType) {}
   F32 getWaterCoverage(const Box3F&) const override { return 0.5f; }
   Point3F getFlow(const Point3F&) const override { return Point3F(1, 0, 0); }
   F32 getSurfaceHeight(const Point2F&) const override { return 0.0f; }
   const String& getLiquidType() const override { return mLiquid; }
   F32 getViscosity() const override { return 3.0f; }
   F32 getDensity() const override { return 10.0f; }
   bool isUnderwater(const Point3F& point) const override { return point.z < 0.0f; }

private:
   String mLiquid = String("Water");
};

/// A physical zone pushing up by 4.
class LiftZoneTest : public SceneTest::BoxObject, public PhysicalZoneQueryBody
{
public:
   LiftZoneTest() : BoxObject(PhysicalZoneObjectType) {}
   bool isActive() const override { return true; }
   const Box3F& getZoneWorldBox() const override { return getWorldBox(); }
   F32 getGravityMod() const override { return 0.5f; }
   const Point3F& getAppliedForce() const override { return mForce; }

private:
   Point3F mForce = Point3F(0, 0, 4);
};

TEST_F(PhysicsShapeTest, WaterAndZonesDampBuoyAndPushTheShapeEachTick)
{
   PhysicsTest::PluginScope physics;
   eval(
       "datablock PhysicsShapeData(Floater) { shapeName = \"shapes/box.dts\"; mass = 2; linearDamping = 0.1; "
       "angularDamping = 0.2; waterDampingScale = 2; buoyancyDensity = 5; };"
       "datablock PhysicsShapeData(Sinker : Floater) { buoyancyDensity = 0; };");
   ASSERT_EQ(preloadError("Floater"), "");
   ASSERT_EQ(preloadError("Sinker"), "");
   PhysicsTest::World& world = physics.plugin.world("client");
   const Point3F gravity(0, 0, -20);
   world.gravity = gravity;
   // Damping blended by coverage^0.25 = p: viscosity 3 x scale 2 x damping x p + (1 - p) x damping.
   const F32 p = std::pow(0.5f, 0.25f);
   const struct
   {
      const char* data;
      bool worldOn;
      Point2F damping;
      bool buoyant;
      bool pushed;
   } rows[] = {
       {"Floater", true, Point2F(6 * 0.1f * p + (1 - p) * 0.1f, 6 * 0.2f * p + (1 - p) * 0.2f), true, true},
       {"Sinker", true, Point2F(0.1f, 0.2f), false, true},
       {"Floater", false, Point2F(-1, -1), false, false},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.data + std::string(row.worldOn ? " on" : " off"));
      PhysicsShape* shape = makeShape(row.data, Point3F(3, 4, 5));
      ASSERT_NE(shape, nullptr);
      SceneContainer* container = shape->getContainer() ? shape->getContainer() : &SceneContainer::global();
      HalfWaterTest water;
      LiftZoneTest zone;
      for (SceneTest::BoxObject* object :
           {static_cast<SceneTest::BoxObject*>(&water), static_cast<SceneTest::BoxObject*>(&zone)})
      {
         object->setObjBox(Box3F(Point3F(-100, -100, -100), Point3F(100, 100, 100)));
         object->setTransform(MatrixF());
         container->addObject(object);
      }
      Body* body = bodyOf(shape);
      body->damping.set(-1, -1);
      body->impulses.clear();
      world.enabled = row.worldOn;
      shape->tickStep(nullptr);
      world.enabled = true;
      container->removeObject(&water);
      container->removeObject(&zone);

      EXPECT_NEAR(body->damping.x, row.damping.x, 1e-5f);
      EXPECT_NEAR(body->damping.y, row.damping.y, 1e-5f);
      std::vector<Point3F> expected;
      // Buoyancy: -gravity x (water density / buoyancy density) x coverage^2 x 0.032 x mass.
      if (row.buoyant)
         expected.push_back(-gravity * (10.0f / 5.0f) * 0.25f * 0.032f * 2.0f);
      // The flow and the zone's force, unscaled (the zone's gravity scale is not used).
      if (row.pushed)
         expected.push_back(Point3F(1, 0, 4));
      ASSERT_EQ(body->impulses.size(), expected.size());
      for (size_t i = 0; i < expected.size(); i++)
      {
         EXPECT_EQ(body->impulses[i].point, body->getCMassPosition()) << i;
         EXPECT_NEAR((body->impulses[i].impulse - expected[i]).len(), 0.0f, 1e-5f) << i;
      }
      shape->deleteObject();
   }
   world.gravity.set(0, 0, 0);
}

TEST_F(PhysicsShapeTest, StatePacketsRoundTripIntoACorrection)
{
   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; };");
   ASSERT_EQ(preloadError("Crate"), "");
   PhysicsShape* sender = makeShape<ServerPhysicsShape>("Crate");
   PhysicsShape* receiver = makeShape("Crate");
   ASSERT_NE(sender, nullptr);
   ASSERT_NE(receiver, nullptr);
   auto send = [&](U32 mask)
   {
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      sender->packUpdate(nullptr, mask, &out);
      BitStream in(buffer, sizeof(buffer));
      receiver->unpackUpdate(nullptr, &in);
      return !in.hasError();
   };

   // The initial update: transform, playAmbient and the destroyed flag.
   MatrixF placed(EulerAnglesF(0, 0, 1.0f));
   placed.setPosition(Point3F(3, -2, 5));
   sender->setTransform(placed);
   sender->playAmbient = true;
   ASSERT_TRUE(send(PhysicsShape::InitialUpdateMask));
   EXPECT_NEAR((receiver->transformRef().getPosition() - Point3F(3, -2, 5)).len(), 0.0f, 1e-3f);
   EXPECT_TRUE(receiver->playAmbient);

   // The state: an awake body is corrected to the sent place with the sent velocities.
   Body* server = bodyOf(sender);
   server->velocity = Point3F(0, 0, -12);
   server->angularVelocity = Point3F(1, 0, 0);
   server->transform.setPosition(Point3F(10, 20, 30));
   sender->tickStep(nullptr);
   const U32 correctionsBefore = bodyOf(receiver)->corrections;
   ASSERT_TRUE(send(PhysicsShape::StateMask));
   Body* client = bodyOf(receiver);
   EXPECT_EQ(client->corrections, correctionsBefore + 1);
   EXPECT_NEAR((client->transform.getPosition() - Point3F(10, 20, 30)).len(), 0.0f, 0.002f);
   EXPECT_NEAR((client->velocity - Point3F(0, 0, -12)).len(), 0.0f, 0.05f);
   EXPECT_NEAR((client->angularVelocity - Point3F(1, 0, 0)).len(), 0.0f, 0.05f);
   EXPECT_NEAR((receiver->state().position - Point3F(10, 20, 30)).len(), 0.0f, 0.002f);

   // With corrections off the body is left alone.
   PhysicsShape::smNoCorrections = true;
   server->transform.setPosition(Point3F(-5, 0, 0));
   sender->tickStep(nullptr);
   ASSERT_TRUE(send(PhysicsShape::StateMask));
   EXPECT_EQ(client->corrections, correctionsBefore + 1);
   PhysicsShape::smNoCorrections = false;

   // The destroyed flag destroys and restores the receiver.
   sender->destroy();
   ASSERT_TRUE(send(PhysicsShape::DamageMask));
   EXPECT_TRUE(receiver->isDestroyed());
   sender->restore();
   ASSERT_TRUE(send(PhysicsShape::DamageMask));
   EXPECT_FALSE(receiver->isDestroyed());

   // A state that is not a number is an invalid packet and is not used.
   server->transform.setPosition(Point3F(std::nanf(""), 0, 0));
   sender->tickStep(nullptr);
   NetConnection::recordPacketError("%s", "");
   const U32 correctionsNow = client->corrections;
   send(PhysicsShape::StateMask);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet PhysicsShape::unpackUpdate()");
   EXPECT_EQ(client->corrections, correctionsNow);
   EXPECT_TRUE(std::isfinite(receiver->state().position.x));
   NetConnection::recordPacketError("%s", "");

   // A truncated state changes nothing.
   U8 buffer[2] = {0x02, 0x00};
   BitStream cut(buffer, 1);
   const Point3F before = receiver->state().position;
   receiver->unpackUpdate(nullptr, &cut);
   EXPECT_EQ(receiver->state().position, before);
   sender->deleteObject();
   receiver->deleteObject();
}

TEST_F(PhysicsShapeTest, TheScriptFaceOffersNoScaleAndReportsEarlyExportCalls)
{
   const AbstractClassRep* rep = PhysicsShape::getStaticClassRep();
   EXPECT_EQ(AbstractClassRep::findFieldByName(rep, gInternTable->intern("scale")), nullptr);
   EXPECT_NE(AbstractClassRep::findFieldByName(rep, gInternTable->intern("playAmbient")), nullptr);
   EXPECT_NE(AbstractClassRep::findFieldByName(rep, gInternTable->intern("dataBlock")), nullptr);
   EXPECT_EQ(eval("return $PhysicsShape::noSmoothing;"), "0");
   EXPECT_EQ(eval("return $pref::PhysicsDebris::lifetimeScale;"), "1");

   // The debris datablock's console preload reports with its own spelling.
   eval("datablock PhysicsDebrisData(Lost) { shapeFile = \"shapes/missing.dts\"; };");
   takeLines();
   eval("Lost.preload();");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "PhsysicsDebrisData::preload - error: PhysicsDebrisData::load: "
                            "Couldn't load shape \"shapes/missing.dts\""));
}
} // namespace

// A physics shape placed by a prefab resets to where the prefab put it last, not to where its file
// or an earlier placement had it.
TEST_F(PhysicsShapeTest, APrefabsShapeResetsToItsPlaceInThePrefab)
{
   PhysicsTest::PluginScope physics;
   eval("datablock PhysicsShapeData(Crate) { shapeName = \"shapes/box.dts\"; };");
   ASSERT_EQ(preloadError("Crate"), "");
   mGame.folder().write("crates.cs", "$ThisPrefab = new SimGroup() {\n"
                                     "   new PhysicsShape() { dataBlock = Crate; position = \"1 0 0\"; };\n"
                                     "};\n");
   const std::string id =
       eval("return new Prefab() { filename = \"game:/crates.cs\"; position = \"10 0 0\"; };");
   Prefab* prefab = dynamic_cast<Prefab*>(Sim::lookupObject(id.c_str()));
   ASSERT_NE(prefab, nullptr);
   ASSERT_EQ(prefab->childCount(), 1u);
   PhysicsShape* crate = dynamic_cast<PhysicsShape*>(prefab->childAt(0));
   ASSERT_NE(crate, nullptr);
   EXPECT_EQ(crate->transformRef().getPosition(), Point3F(11, 0, 0));
   EXPECT_EQ(crate->resetTransform().getPosition(), Point3F(11, 0, 0));

   MatrixF moved;
   moved.setPosition(Point3F(0, 5, 0));
   prefab->setTransform(moved);
   EXPECT_EQ(crate->resetTransform().getPosition(), Point3F(1, 5, 0));
   // Knocked away, the shape keeps the prefab's place as the one to reset to.
   MatrixF knocked;
   knocked.setPosition(Point3F(-4, 0, 0));
   crate->setTransform(knocked);
   EXPECT_EQ(crate->resetTransform().getPosition(), Point3F(1, 5, 0));
   prefab->deleteObject();
}
