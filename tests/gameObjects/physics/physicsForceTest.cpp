// Physics forces and radial impulses. Without a back-end a force is added and never attaches;
// with the test plug-in it attaches by ray, pulls once per batch of ticks, lets go of bodies it
// cannot move and throws on detach. Radial impulses reach what lies in their box, here and again
// on a client over the local connection; events that carry no usable numbers are ignored and one
// sent to a server is a packet error. The exports report calls made before the engine starts.

#include "gameObjects/physics/physicsForce.h"
#include "gameObjects/physics/physicsShape.h"

#include "console/scriptObjectTestSupport.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "math/mathTypes.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using PhysicsTest::Body;
using ShapeBaseTestSupport::ShapeFixture;

/// A box in the container that records the radial impulses it gets.
class PushedBox : public SceneTest::BoxObject
{
public:
   // Records the arguments unchanged and moves nothing, so the tests can count the calls and read
   // back the sign of the radius.
   void applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude) override
   {
      pushes.push_back({origin, radius, magnitude});
   }
   struct Push
   {
      Point3F origin;
      F32 radius;
      F32 magnitude;
   };
   std::vector<Push> pushes;
};

// Unlike the debris fixture this one holds no plug-in; a test that needs a back-end opens its own
// PluginScope, and the others run without one.
class PhysicsForceTest : public ShapeFixture
{
protected:
   PhysicsForce* makeForce(const Point3F& at)
   {
      PhysicsForce* force = new PhysicsForce();
      MatrixF transform;
      transform.setPosition(at);
      force->setTransform(transform);
      EXPECT_TRUE(force->registerWithSim());
      return force;
   }
   /// A dynamic (or, with mass 0, kinematic) unit box body in the server world at 'at'.
   static Body* body(PhysicsTest::PluginScope& physics, const Point3F& at, F32 mass = 2.0f)
   {
      Body* made = static_cast<Body*>(physics.plugin.createBody());
      // The body has neither collision nor owner. Flags of 0 make it dynamic, and a mass of 0
      // selects BODY_KINEMATIC, the kind a force passes over when attaching.
      made->init(nullptr, mass, mass > 0.0f ? 0u : U32(PhysicsBody::BODY_KINEMATIC), nullptr,
                 &physics.plugin.world("server"));
      made->transform.setPosition(at);
      // The caller owns the body and has to release it before the plug-in scope ends.
      return made;
   }
   PushedBox* pushedBox(const Point3F& centre)
   {
      PushedBox* box = new PushedBox();
      // The box reaches half a unit each way from its centre, so one placed at x = 4 spans 3.5 to
      // 4.5. The radial searches below are chosen against these extents.
      box->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      MatrixF transform;
      transform.setPosition(centre);
      box->setTransform(transform);
      EXPECT_TRUE(box->registerWithSim());
      SimTest::inRoot(box);
      // The impulse search goes through the container, so a box left out of it would receive
      // nothing.
      inContainer(box);
      return box;
   }
   // Raises the signal that marks the start of a batch of server ticks. A force pulls at the first
   // tick after it, so a test calls this before each tick that should have an effect.
   static void preTick() { ServerProcessList::get()->beforeTicksSignal.raise(); }
};

TEST_F(PhysicsForceTest, WithoutABackEndAForceIsAddedAndNeverAttaches)
{
   PhysicsForce* force = makeForce(Point3F(0, 0, 0));
   EXPECT_TRUE(force->isProperlyAdded());
   EXPECT_EQ(force->world(), nullptr);
   EXPECT_FALSE(force->isAttached());
   // Detaching with nothing held and attaching without a world both have to pass without effect.
   force->detach(Point3F(0, 0, 5));
   force->attach(Point3F(0, 0, 0), Point3F(0, 0, 1), 10);
   EXPECT_FALSE(force->isAttached());
   preTick();
   force->tickStep(nullptr);
   EXPECT_EQ(eval(("return " + std::string(force->getIdString()) + ".isAttached();").c_str()), "0");
   force->deleteObject();
}

TEST_F(PhysicsForceTest, AMountedForceTakesItsMountPointAtOnceAndEveryTick)
{
   PushedBox* carrier = pushedBox(Point3F(10, 0, 0));
   PhysicsForce* force = makeForce(Point3F(0, 0, 0));
   MatrixF offset;
   offset.setPosition(Point3F(0, 0, 1));
   // Asks the carrier afresh at each call, so the expected place follows the carrier when it
   // moves.
   auto mountPoint = [&]()
   {
      MatrixF at;
      carrier->mountPointTransform(0, offset, &at);
      return at.getPosition();
   };
   ASSERT_TRUE(carrier->attachMountedObject(force, 0, offset));
   // No tick has run yet: mounting alone has to put the force in place.
   EXPECT_EQ(force->transformPosition(), mountPoint());

   MatrixF moved;
   moved.setPosition(Point3F(20, 5, 0));
   carrier->setTransform(moved);
   // Moving the carrier does not by itself bring the force along in this test; the tick takes the
   // new mount point.
   force->tickStep(nullptr);
   EXPECT_EQ(force->transformPosition(), mountPoint());

   // Unmounted, it stays where it was.
   const Point3F left = force->transformPosition();
   carrier->detachMountedObject(force);
   moved.setPosition(Point3F(-3, 0, 0));
   carrier->setTransform(moved);
   force->tickStep(nullptr);
   EXPECT_EQ(force->transformPosition(), left);
   force->deleteObject();
}

TEST_F(PhysicsForceTest, AttachingCastsTheUnnormalisedRayAndDetachingThrows)
{
   // Opened before the force is made, since the force is expected to have the server world once it
   // is added. Being declared first it is also destroyed last, after the bodies held below.
   PhysicsTest::PluginScope physics;
   PhysicsForce* force = makeForce(Point3F(0, 0, 0));
   ASSERT_EQ(force->world(), &physics.plugin.world("server"));
   std::unique_ptr<Body> target(body(physics, Point3F(0, 0, 15)));
   std::unique_ptr<Body> anchor(body(physics, Point3F(0, 0, 5), 0.0f));

   // Direction (0, 0, 2) over 10 is a ray 20 long; the kinematic body in the way is passed over.
   force->attach(Point3F(0, 0, 0), Point3F(0, 0, 2), 10);
   ASSERT_EQ(physics.plugin.world("server").rays.size(), 1u);
   // The end point is start + direction x distance, so (0, 0, 2) x 10 gives z = 20. A normalised
   // direction would end the ray at 10, short of the target, whose box begins at 14.5.
   EXPECT_EQ(physics.plugin.world("server").rays[0].second, Point3F(0, 0, 20));
   EXPECT_EQ(force->attachedBody(), target.get());
   EXPECT_TRUE(force->isAttached());

   struct Row
   {
      Point3F force;
      bool applies;
   };
   // A force of length 0.001 counts as none and just lets go, while length 1 throws.
   for (const Row& row : {Row{Point3F(0, 0, 0.001f), false}, Row{Point3F(0, 0, 1), true}})
   {
      target->impulses.clear();
      // Each detach lets go of the body, so every row has to attach again.
      force->attach(Point3F(0, 0, 0), Point3F(0, 0, 2), 10);
      ASSERT_TRUE(force->isAttached());
      force->detach(row.force);
      EXPECT_FALSE(force->isAttached());
      ASSERT_EQ(target->impulses.size(), row.applies ? 1u : 0u) << row.force.z;
      if (row.applies)
      {
         // The throw is force x 31.249998 x mass: 1 x 31.249998 x 2, about 62.5 along z, applied
         // at the body's position.
         EXPECT_EQ(target->impulses[0].impulse, Point3F(0, 0, 31.249998f * 2.0f));
         EXPECT_EQ(target->impulses[0].point, Point3F(0, 0, 15));
      }
   }

   // A body deleted by its owner clears the reference.
   force->attach(Point3F(0, 0, 0), Point3F(0, 0, 2), 10);
   // Deletes the body while the force still holds it. The pending tick that follows must find no
   // body instead of following a stale pointer.
   target.reset();
   EXPECT_FALSE(force->isAttached());
   preTick();
   force->tickStep(nullptr);
   force->deleteObject();
}

TEST_F(PhysicsForceTest, ThePullComesOncePerBatchAndLetsGoOfBodiesItCannotMove)
{
   PhysicsTest::PluginScope physics;
   PhysicsForce* force = makeForce(Point3F(0, 0, 1));
   std::unique_ptr<Body> target(body(physics, Point3F(0, 0, 3)));
   target->velocity = Point3F(1, 0, 0);
   // The ray runs from z = 2 to 7 and meets the target's box at 2.5; the force itself stays at z =
   // 1, two units below the body's centre.
   force->attach(Point3F(0, 0, 2), Point3F(0, 0, 1), 5);
   ASSERT_TRUE(force->isAttached());

   // No batch begun: nothing.
   force->tickStep(nullptr);
   EXPECT_TRUE(target->impulses.empty());
   preTick();
   force->tickStep(nullptr);
   // The first tick uses up the pending pull, so the second one in the same batch adds nothing and
   // the count stays at 1.
   force->tickStep(nullptr);
   ASSERT_EQ(target->impulses.size(), 1u);
   // (position - centre) x m x 31.249998 - v x m
   const Point3F expected = Point3F(0, 0, -2) * 2.0f * 31.249998f - Point3F(1, 0, 0) * 2.0f;
   EXPECT_NEAR((target->impulses[0].impulse - expected).len(), 0.0f, 1e-4f);

   // A body whose simulation stops is let go at the next pending tick.
   target->enabled = false;
   // Without a new batch the force does not look at the body, so it stays attached although the
   // body is disabled.
   force->tickStep(nullptr);
   EXPECT_TRUE(force->isAttached());
   preTick();
   force->tickStep(nullptr);
   EXPECT_FALSE(force->isAttached());
   // The count is unchanged: the body is released without a last pull.
   EXPECT_EQ(target->impulses.size(), 1u);
   force->deleteObject();
}

TEST_F(PhysicsForceTest, RadialImpulsesReachTheirBoxHereAndOnTheClient)
{
   PushedBox* near = pushedBox(Point3F(4, 0, 0));
   PushedBox* far = pushedBox(Point3F(30, 0, 0));
   // A negative radius searches the same box.
   for (F32 radius : {5.0f, -5.0f})
      PhysicsObjects::applyRadialImpulseInContainer(Point3F(0, 0, 0), radius, 7);
   ASSERT_EQ(near->pushes.size(), 2u);
   // The sign matters to the search box no more than to its size, but the radius is handed on to
   // the object still negative.
   EXPECT_EQ(near->pushes[1].radius, -5.0f);
   EXPECT_TRUE(far->pushes.empty());
   near->pushes.clear();

   // The script call's defaults, and origin numbers the text leaves out as 0.
   PushedBox* atOne = pushedBox(Point3F(1, 1, 1));
   // Without arguments the call uses origin (1, 1, 1), radius 10 and magnitude 20. The box at x =
   // 4 lies in that range as well, which is why its pushes are cleared again before the client
   // part.
   eval("RadialImpulseEvent::send();");
   ASSERT_EQ(atOne->pushes.size(), 1u);
   EXPECT_EQ(atOne->pushes[0].origin, Point3F(1, 1, 1));
   EXPECT_EQ(atOne->pushes[0].radius, 10.0f);
   EXPECT_EQ(atOne->pushes[0].magnitude, 20.0f);
   atOne->pushes.clear();
   // "28" alone becomes (28, 0, 0). With radius 3 the search covers x from 25 to 31, which takes
   // in the far box at 29.5 to 30.5.
   PhysicsObjects::globalRadialImpulse("28", 3, 1);
   ASSERT_EQ(far->pushes.size(), 1u);
   EXPECT_EQ(far->pushes[0].origin, Point3F(28, 0, 0));
   far->pushes.clear();

   // Over the local connection the client's event applies it a second time in this one process.
   connectLocalClient();
   startGhosting();
   near->pushes.clear();
   PhysicsObjects::globalRadialImpulse("0 0 0", 6, 2);
   // The first push is made within the call itself; the second needs the passes below to carry the
   // event to the client.
   EXPECT_EQ(near->pushes.size(), 1u);
   passes(4);
   ASSERT_EQ(near->pushes.size(), 2u);
   EXPECT_EQ(near->pushes[1].magnitude, 2.0f);
   EXPECT_EQ(near->pushes[1].radius, 6.0f);
}

TEST_F(PhysicsForceTest, EventsWithoutUsableNumbersAreIgnoredAndServersRefuseThem)
{
   struct Row
   {
      Point3F origin;
      F32 radius;
      F32 magnitude;
      bool ignored;
   };
   // A radius of -10000 is still accepted and 10000.5 is not, so the size is limited whatever the
   // sign. A NaN or an infinity in the origin or magnitude also makes the event ignored.
   const Row rows[] = {
       {Point3F(1, 2, 3), 10, 5, false},      {Point3F(1, 2, 3), -10000, 5, false},
       {Point3F(1, 2, 3), 10000.5f, 5, true}, {Point3F(std::nanf(""), 0, 0), 1, 1, true},
       {Point3F(0, 0, 0), 1, INFINITY, true}, {Point3F(0, -INFINITY, 0), 1, 1, true},
   };
   for (const Row& row : rows)
   {
      RadialImpulseEvent sent(row.origin, row.radius, row.magnitude);
      U8 buffer[64] = {};
      BitStream out(buffer, sizeof(buffer));
      sent.pack(nullptr, &out);
      // Five floats of 32 bits each, three for the origin, then radius and magnitude: 160 bits
      // with no flags between them.
      EXPECT_EQ(out.getBitPosition(), 160);
      BitStream in(buffer, sizeof(buffer));
      RadialImpulseEvent received;
      received.unpack(nullptr, &in);
      EXPECT_EQ(received.isIgnored(), row.ignored) << row.radius << " " << row.magnitude;
      // Values are compared just for accepted events; a NaN origin could never compare equal to
      // itself.
      if (!row.ignored)
      {
         EXPECT_EQ(received.origin(), row.origin);
      }
   }
   // Five floats cut short: ignored.
   U8 few[8] = {};
   BitStream shortStream(few, sizeof(few));
   RadialImpulseEvent cut;
   cut.unpack(nullptr, &shortStream);
   EXPECT_TRUE(cut.isIgnored());

   // Sent to the server, the event is refused as a packet error.
   connectLocalClient();
   startGhosting();
   // The box stands at the event's origin, so it would be pushed if the server applied the event
   // at all.
   PushedBox* near = pushedBox(Point3F(0, 0, 0));
   client->queueNetEvent(new RadialImpulseEvent(Point3F(0, 0, 0), 5, 1));
   passes(4);
   EXPECT_TRUE(near->pushes.empty());
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid Packet. (invalid direction)");
}

TEST_F(PhysicsForceTest, ExportsCalledBeforeTheEngineStartsOnlySaySo)
{
   struct Row
   {
      const char* binding;
      const char* prototype;
   };
   const Row rows[] = {
       {"fnPhysicsShape_destroy", "virtual void destroy()"},
       {"fnPhysicsShape_isDestroyed", "virtual bool isDestroyed()"},
       {"fnPhysicsShape_restore", "virtual void restore()"},
       {"fnPhysicsShape_create", "PhysicsShape* create()"},
       {"fnPhysicsShapeData_create", "PhysicsShapeData* create()"},
       {"fnPhysicsDebris_create", "PhysicsDebris* create()"},
       {"fnPhysicsDebrisData_create", "PhysicsDebrisData* create()"},
       {"fnPhysicsForce_attach", "virtual void attach( Point3F start, Point3F direction, F32 maxDist )"},
       {"fnPhysicsForce_detach", "virtual void detach( Point3F force )"},
       {"fnPhysicsForce_isAttached", "virtual bool isAttached()"},
       {"fnPhysicsForce_create", "PhysicsForce* create()"},
       {"fnRadialImpulseEvent_create", "RadialImpulseEvent* create()"},
       {"fnRadialImpulseEvent_send", "void send(const char* inPosition, F32 radius, F32 magnitude)"},
   };
   // The prototypes are compared as exact text, spacing and parameter names included, so renaming
   // a parameter of an export fails here.
   for (const Row& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
   for (const char* name : {"fnPhysicsShape_staticGetType", "fnPhysicsShapeData_staticGetType",
                            "fnPhysicsDebris_staticGetType", "fnPhysicsDebrisData_staticGetType",
                            "fnPhysicsForce_staticGetType", "fnRadialImpulseEvent_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;

   PhysicsForce* force = makeForce(Point3F(0, 0, 0));
   // Cleared so that the error lines checked below can come just from the calls made here.
   mCapture.clear();
   // The export is reached through a raw address, so this type has to match its real signature
   // exactly; calling it through a different one is undefined behaviour.
   typedef bool (*IsAttached)(EngineArgRecord<PhysicsForce*>);
   auto isAttached = IsAttached(ConsoleTest::findExport("fnPhysicsForce_isAttached")->address());
   EXPECT_FALSE(isAttached({force}));
   // The force holds no body, so false would be the answer in any case. The logged line is what
   // shows that the call was turned away.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling PhysicsForce::isAttached"));
   typedef bool (*IsDestroyed)(EngineArgRecord<PhysicsShape*>);
   auto isDestroyed = IsDestroyed(ConsoleTest::findExport("fnPhysicsShape_isDestroyed")->address());
   PhysicsShape shape;
   EXPECT_FALSE(isDestroyed({&shape}));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling PhysicsShape::isDestroyed"));
   typedef void (*Send)(EngineArgRecord<const UTF16*, F32, F32>);
   PushedBox* atOne = pushedBox(Point3F(1, 1, 1));
   Send(ConsoleTest::findExport("fnRadialImpulseEvent_send")->address())({u"1 1 1", 10.0f, 20.0f});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling RadialImpulseEvent::send"));
   // The box sits at the sent origin, within the radius of 10, so an empty list shows that no
   // impulse was applied.
   EXPECT_TRUE(atOne->pushes.empty());
   force->deleteObject();
}
} // namespace
