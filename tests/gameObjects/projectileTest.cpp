// Projectiles on the server: ballistic flight against the closed form, lifetime, arming, bounces,
// source immunity, hits raising the datablock's callbacks (and scripts deleting the projectile or
// its target inside them), fading, the time fields and the datablock stream.

#include "gameObjects/projectile.h"
#include "console/consoleTestSupport.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "lighting/common/decalManager.h"
#include "lighting/recordingLightManager.h"
#include "platformPOSIX/posixVolume.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Declared by hand because the test calls this exported setter directly. Passing a function routes
// the collision callback to it, and passing nullptr hands the callback back to the script.
extern "C" void set_cbProjectileData_onCollision(void (*host)(SimObject*, SimObject*, SimObject*, F32,
                                                              Point3F, Point3F));

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Matches a whole line exactly, so a message with a wrong number or an extra word does not count
// as found.
bool hasLine(const std::vector<std::string>& lines, const std::string& text)
{
   return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Runs projectiles without a connection or a ghost. Tests call tickStep by hand, so ticksAlive and
// the distance flown are exact numbers. Walls go into the global scene container and have to be
// taken out again; the projectiles are never added to it by this fixture.
class ProjectileTest : public ShapeFixture
{
protected:
   // The base fixture comes first because the shape file and the script need its setup. The last
   // three calls throw away effect counts, callback log and console lines left by loading, so a
   // test that expects an empty log or no lines starts from nothing.
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("projectile.cs");
      EffectCounts::reset();
      clearLog();
      takeLines();
   }
   void TearDown() override
   {
      // Ids are kept instead of pointers because a test may delete a wall from script. A deleted
      // object's id no longer resolves and is skipped, and one already outside the container is
      // not removed twice. This runs before the base teardown, while the objects can still be
      // looked up.
      for (SimObjectId id : mPlaced)
         if (auto* object = dynamic_cast<SceneObject*>(Sim::objectById(id)))
            if (object->getContainer())
               SceneContainer::global().removeObject(object);
      ShapeFixture::TearDown();
   }

   /// The 0.4 cube stretched by 'scale', its base centre at 'position', in the container.
   StaticShape* makeWall(const Point3F& position, const Point3F& scale)
   {
      // The cube stands on its base, so height grows upwards from 'position'. Scale (1, 100, 100)
      // at (10, 0, -20) gives x 9.8 to 10.2, y -20 to 20 and z -20 to 20, which puts the near face
      // at x = 9.8 with its middle at z = 0.
      StaticShape* wall = new StaticShape();
      wall->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("WallData"));
      wall->setScale(scale);
      EXPECT_TRUE(wall->registerWithSim());
      Sim::rootGroup()->addObject(wall);
      wall->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(SceneContainer::global().addObject(wall));
      // Recorded for TearDown, which takes the wall out of the container that outlives this test.
      mPlaced.push_back(wall->getId());
      return wall;
   }

   // Returns the shared datablock itself, so a value a test writes here affects every projectile
   // using it, including those of later rows in the same test.
   static ProjectileData* data(const char* name) { return Sim::lookupObjectOf<ProjectileData>(name); }

   // The position, velocity and source are set before registration, because registration checks
   // the source. Neither a container nor a ghost set is involved, so the returned projectile stays
   // still until the test moves it.
   Projectile* launch(const char* dataName, const Point3F& position, const Point3F& velocity,
                      ShapeBase* source = nullptr)
   {
      Projectile* projectile = new Projectile();
      projectile->assignDataBlock(data(dataName));
      projectile->setInitialPosition(position);
      projectile->setInitialVelocity(velocity);
      projectile->setSourceShape(source);
      EXPECT_TRUE(projectile->registerWithSim());
      Sim::rootGroup()->addObject(projectile);
      return projectile;
   }

   std::vector<SimObjectId> mPlaced;
};

// Compares each tick with the exact sum of the discrete steps, not with the continuous parabola.
// Gravity changes the velocity before the move, so the first tick already falls by one full step.
TEST_F(ProjectileTest, ABallisticFlightFollowsTheClosedFormFor600Ticks)
{
   // 600 ticks would outlast a shorter lifetime and the shell would be deleted in mid-flight, so
   // the lifetime is raised to the limit.
   data("Shell")->lifetime = Projectile::MaxLivingTicks;
   const Point3F start(1, 2, 3);
   const Point3F velocity(4, -2, 30);
   Projectile* shell = launch("Shell", start, velocity);
   // The 0.5 is the Shell's gravityMod, which gives an acceleration of 4.905.
   const F64 g = 9.81 * 0.5;
   const F64 dt = 0.032;
   for (S32 n = 1; n <= 600; n++)
   {
      shell->tickStep(nullptr);
      const F64 rise = n * velocity.z * dt;
      // Tick k adds k * g * dt * dt to the fall, and the sum of 1 to n is n(n + 1) / 2. For n = 1
      // this is 4.905 * 0.001024, about 0.005; for n = 2 it is three times that.
      const F64 fall = g * dt * dt * n * (n + 1) / 2.0;
      const F64 z = start.z + rise - fall;
      const Point3F at = shell->flightPosition;
      // Relative to the size of the terms: near the top and the zero crossing z itself is small.
      ASSERT_NEAR(at.z, z, 1e-4 * (std::fabs(start.z) + std::fabs(rise) + fall)) << n;
      ASSERT_NEAR(at.x, start.x + n * velocity.x * dt, 1e-4 * std::max(1.0, n * velocity.x * dt)) << n;
      // The object's transform has to follow the flight in the same tick, not one tick later.
      ASSERT_EQ(shell->transformRef().getPosition(), at) << n;
   }
   EXPECT_EQ(shell->ticksAlive, 600u);
   EXPECT_FALSE(shell->exploded);
}

TEST_F(ProjectileTest, TheLifetimeEndsInTheTickThatReachesItBeforeItMoves)
{
   // Written directly to the field, so this is 3 ticks. The same assignment from script would be
   // read as milliseconds and converted.
   data("Bullet")->lifetime = 3;
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 100), Point3F(10, 0, 0));
   // The tracked pointer turns null when the projectile is deleted, so the end of its life can be
   // seen without touching the freed object.
   SimObjectPtr<Projectile> watched(bullet);
   bullet->tickStep(nullptr);
   bullet->tickStep(nullptr);
   // Presimulating in between moves it and deletes nothing.
   bullet->presimulate(0.032f);
   ASSERT_TRUE(watched);
   EXPECT_EQ(bullet->ticksAlive, 2u);
   const Point3F before = bullet->flightPosition;
   // Three steps of 10 * 0.032 = 0.32 each: two ticks and one presimulation of a tick's length.
   // Only the ticks count towards the lifetime.
   EXPECT_NEAR(before.x, 0.96f, 1e-5f);
   // This tick raises ticksAlive to 3, the lifetime, and deletes the projectile. 'bullet' dangles
   // from here on, so only 'watched' may be read.
   bullet->tickStep(nullptr);
   EXPECT_FALSE(watched);
}

TEST_F(ProjectileTest, ArmingDecidesBetweenExplodingPassingAndBouncing)
{
   // A ground whose top is z = 0; every projectile comes down on it in its first tick.
   makeWall(Point3F(0, 0, -4), Point3F(1000, 1000, 10));
   // 'ticksBefore' is the value before the tick, which adds one before the arming test. A delay of
   // 320 ms is 10 ticks, and the projectile is armed only when its count is greater than that.
   const struct
   {
      const char* data;
      S32 armingMs;
      U32 ticksBefore;
      bool explodes;
      bool bounces;
   } rows[] = {
       {"Bullet", 0, 0, true, false},    // no delay: the first hit explodes
       {"Bullet", 320, 9, false, false}, // ticksAlive 10 = the delay: not armed, passes through
       {"Bullet", 320, 10, true, false}, // ticksAlive 11 > the delay
       {"Shell", 320, 0, false, true},   // an unarmed ballistic projectile bounces
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::string(row.data) + " " + std::to_string(row.ticksBefore));
      // Set through script so that milliseconds become ticks. Each row writes its own delay
      // because the datablock keeps the value of the row before.
      eval((std::string(row.data) + ".armingDelay = " + std::to_string(row.armingMs) + ";").c_str());
      clearLog();
      const Point3F velocity(10, 0, -10);
      // The fall in one tick is 10 * 0.032 = 0.32, so starting at 0.2 the path ends near -0.12 and
      // crosses the ground at z = 0 within this single tick.
      Projectile* projectile = launch(row.data, Point3F(0, 0, 0.2f), velocity);
      projectile->ticksAlive = row.ticksBefore;
      projectile->tickStep(nullptr);
      EXPECT_EQ(projectile->exploded, row.explodes);
      EXPECT_EQ(log().find("onExplode") != std::string::npos, row.explodes);
      if (row.explodes)
      {
         // The blast sits 0.001 off the surface along the normal, not on the contact point itself.
         EXPECT_NEAR(projectile->blastPosition.z, 0.001f, 1e-5f);
         EXPECT_EQ(projectile->blastNormal, Point3F(0, 0, 1));
      }
      else if (row.bounces)
      {
         // Gravity of the tick, the mirror image, friction on the tangent, then elasticity.
         const F32 vz = F32(F64(velocity.z) - 0.5 * 9.81 * 0.032);
         const Point3F b(velocity.x, 0, -vz);
         const Point3F t(velocity.x, 0, 0);
         // The tick's gravity makes vz about -10.157, so the mirrored velocity is (10, 0, 10.157).
         // Taking 0.2 of the tangent leaves (8, 0, 10.157), and halving it gives about (4, 0,
         // 5.078).
         const Point3F expected = (b - t * 0.2f) * 0.5f;
         EXPECT_LT((projectile->flightVelocity - expected).len(), 1e-5f);
         // After a bounce the projectile is set 0.05 above the surface and does not use up the
         // rest of the tick's movement.
         EXPECT_NEAR(projectile->flightPosition.z, 0.05f, 1e-5f);
      }
      else
      {
         // It ends at -0.12 as if the ground were not there. The Bullet is not ballistic, so no
         // gravity term enters.
         EXPECT_NEAR(projectile->flightPosition.z, 0.2f - 0.32f, 1e-5f);
         EXPECT_EQ(log(), "");
      }
      projectile->deleteObject();
   }
}

TEST_F(ProjectileTest, TheSourceIsImmuneForItsFirstSevenTicks)
{
   // The source's slab spans x = 0.8 to 1.2. The bullet covers 50 * 0.032 = 1.6 in a tick, so each
   // row's single step goes right through it.
   StaticShape* source = makeWall(Point3F(1, 0, -20), Point3F(1, 100, 100));
   const struct
   {
      U32 ticksBefore;
      bool hits;
   } rows[] = {{0, false}, {6, false}, {7, true}};
   // The tick adds one first: 6 before means the seventh tick, still immune, while 7 before means
   // the eighth, which hits.
   for (const auto& row : rows)
   {
      Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(50, 0, 0), source);
      bullet->ticksAlive = row.ticksBefore;
      bullet->tickStep(nullptr);
      EXPECT_EQ(bullet->exploded, row.hits) << row.ticksBefore;
      // The source's collision comes back either way.
      EXPECT_EQ(source->getCollisionSuspendCount(), 0u);
      // The source's collision is suspended during the cast, so suspensions and restores must
      // balance on the hit path as well as on the miss path. A count left above zero would let
      // later projectiles pass through.
      EXPECT_EQ(bullet->getCollisionSuspendCount(), 0u);
      bullet->deleteObject();
   }
}

TEST_F(ProjectileTest, AHitRaisesOnCollisionThenOnExplodeOnce)
{
   StaticShape* wall = makeWall(Point3F(10, 0, -20), Point3F(1, 100, 100));
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(50, 0, 0));
   // At 1.6 per tick the bullet is at 9.6 after six ticks and meets the face at 9.8 in the
   // seventh. The limit of 10 only stops the loop from hanging when nothing is hit.
   for (S32 tick = 0; tick < 10 && !bullet->exploded; tick++)
      bullet->tickStep(nullptr);
   ASSERT_TRUE(bullet->exploded);
   // The collision callback gets the contact point, x = 9.8, while the explosion is reported 0.001
   // back along the normal, x = 9.799. The exact string also fixes the order of the two and that
   // each comes once.
   EXPECT_EQ(log(),
             "onCollision " + std::to_string(wall->getId()) + " 1 9.8 0 0 -1 0 0;onExplode 9.799 0 0 1;");
   EXPECT_EQ(bullet->blastHitTypes, wall->getTypeMask());
   // A static target sends no flight correction; the server makes no explosion.
   EXPECT_FALSE(bullet->dirtyMask() & Projectile::FlightMask);
   // This bit is how the clients learn of the blast, since the server itself makes no explosion.
   EXPECT_TRUE(bullet->dirtyMask() & Projectile::BlastMask);
   EXPECT_EQ(EffectCounts::get().explosions, 0u);
   // Exploded, it flies no further and explodes no second time.
   clearLog();
   // Called with another position on purpose: had it taken effect, the blast position checked
   // below would have moved to the origin.
   bullet->explode(Point3F(0, 0, 0), Point3F(0, 0, 1), 0);
   bullet->tickStep(nullptr);
   EXPECT_EQ(log(), "");
   EXPECT_NEAR(bullet->blastPosition.x, 9.799f, 1e-5f);
}

TEST_F(ProjectileTest, AHitOnAPlayerSendsTheFlightToClients)
{
   StaticShape* target = makeWall(Point3F(10, 0, -20), Point3F(1, 100, 100));
   // The type mask alone decides how the hit is treated, so a static shape marked as a player is
   // enough to stand in for one.
   target->setTypeMask(ShapeBaseObjectType | PlayerObjectType);
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(50, 0, 0));
   for (S32 tick = 0; tick < 10 && !bullet->exploded; tick++)
      bullet->tickStep(nullptr);
   ASSERT_TRUE(bullet->exploded);
   EXPECT_TRUE(bullet->dirtyMask() & Projectile::FlightMask);
   EXPECT_EQ(bullet->blastHitTypes, U32(ShapeBaseObjectType | PlayerObjectType));
}

TEST_F(ProjectileTest, ScriptsMayDeleteTheProjectileOrItsTargetInOnCollision)
{
   StaticShape* wall = makeWall(Point3F(10, 0, -20), Point3F(1, 100, 100));
   // Read now because the second half of the test deletes the wall before the types are compared.
   const U32 wallTypes = wall->getTypeMask();
   eval("$deleteIn = \"projectile\";");
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(50, 0, 0));
   SimObjectPtr<Projectile> watched(bullet);
   // The loop tests the tracked pointer and not 'exploded', because after the callback there may
   // be no projectile left to ask.
   for (S32 tick = 0; tick < 10 && watched; tick++)
      bullet->tickStep(nullptr);
   EXPECT_FALSE(watched);
   // Deleted in onCollision: explode never ran.
   EXPECT_EQ(log().find("onExplode"), std::string::npos);
   // Shows that the callback did run, so the projectile went through the script and not through
   // its lifetime or a miss.
   EXPECT_NE(log().find("onCollision"), std::string::npos);

   clearLog();
   eval("$deleteIn = \"target\";");
   SimObjectPtr<StaticShape> watchedWall(wall);
   bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(50, 0, 0));
   // Here the projectile outlives the callback and can be asked directly. It must finish its
   // explosion although the object it hit is gone.
   for (S32 tick = 0; tick < 10 && !bullet->exploded; tick++)
      bullet->tickStep(nullptr);
   EXPECT_FALSE(watchedWall);
   EXPECT_TRUE(bullet->exploded);
   // The types were read before the callback.
   EXPECT_EQ(bullet->blastHitTypes, wallTypes);
   EXPECT_NE(log().find("onExplode"), std::string::npos);
}

// With a delay of 10 ticks and a lifetime of 20, the level is 1 - (ticks - 10) / 20. At tick 15
// that is 0.75, not the 0.5 that dividing by the ten fading ticks would give.
TEST_F(ProjectileTest, FadingDividesByTheWholeLifetime)
{
   eval("Bullet.fadeDelay = 320; Bullet.lifetime = 640;");
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(1, 0, 0));
   const struct
   {
      U32 ticksAlive;
      F32 delta;
      F32 fade;
   } rows[] = {{15, 0.0f, 0.75f}, {10, 0.0f, 1.0f}, {11, 0.0f, 0.95f}, {16, 0.5f, 0.75f}};
   // In the last row, tick 16 with delta 0.5 gives the 0.75 of tick 15, not the 0.725 of 15.5, so
   // fading moves in whole ticks.
   for (const auto& row : rows)
   {
      bullet->ticksAlive = row.ticksAlive;
      bullet->interpolateStep(row.delta);
      EXPECT_FLOAT_EQ(bullet->fadeLevel, row.fade) << row.ticksAlive;
   }
}

// One tick is 32 ms and fractions are dropped: 1000 / 32 becomes 31, which reads back as 992.
// 200000 becomes 6250, is held at 4095 and reads back as 131040. The message quotes the scaled
// value, not the one written.
TEST_F(ProjectileTest, TimeFieldsAreStoredInTicksAndClamped)
{
   const struct
   {
      const char* written;
      U32 ticks;
      const char* read;
      const char* error;
   } rows[] = {
       {"1000", 31, "992", nullptr},
       {"-100", 0, "0",
        "ProjectileData::scaleValue(S32 value = -3, bool down = 1) - Scaled value must be "
        "between 0 and 4095"},
       {"200000", 4095, "131040",
        "ProjectileData::scaleValue(S32 value = 6250, bool down = 1) - Scaled value "
        "must be between 0 and 4095"},
   };
   for (const auto& row : rows)
   {
      takeLines();
      eval((std::string("Bullet.lifetime = ") + row.written + ";").c_str());
      const std::vector<std::string> lines = takeLines();
      EXPECT_EQ(data("Bullet")->lifetime, row.ticks) << row.written;
      EXPECT_EQ(eval("return Bullet.lifetime;"), row.read) << row.written;
      if (row.error)
         EXPECT_TRUE(hasLine(lines, row.error)) << row.written;
      else
         EXPECT_TRUE(lines.empty()) << row.written;
   }
}

TEST_F(ProjectileTest, TheScriptFaceParsesInitialValuesAndPresimulates)
{
   // A source of -1 means none, so registration has nothing to look up and reports no invalid
   // source.
   const std::string id = eval("return new Projectile() { dataBlock = Bullet; sourceObject = -1; };");
   Projectile* bullet = Sim::lookupObjectOf<Projectile>(id.c_str());
   ASSERT_NE(bullet, nullptr);
   // Unset, the initial values report the flight's.
   EXPECT_EQ(eval(("return " + id + ".initialVelocity;").c_str()), "0 0 1");
   takeLines();
   eval((id + ".initialPosition = \"1 2\";").c_str());
   EXPECT_TRUE(hasLine(takeLines(), "Projectile: Failed to parse initial position \"px py pz\" from '1 2'"));
   // Two numbers are not enough for a position, so the whole value is refused and the flight keeps
   // its old one; x and y are not taken over.
   EXPECT_EQ(bullet->flightPosition, Point3F(0, 0, 0));
   // Both fields still reach the flight after registration, not only inside the creating block.
   eval((id + ".initialPosition = \"1 2 3\"; " + id + ".initialVelocity = \"10 0 0\";").c_str());
   EXPECT_EQ(bullet->flightPosition, Point3F(1, 2, 3));
   EXPECT_EQ(eval(("return " + id + ".initialVelocity;").c_str()), "10 0 0");
   // One second by default; the tick count stays.
   eval((id + ".presimulate();").c_str());
   // One second at 10 per second moves x from 1 to 11; the half second below adds 5 more.
   EXPECT_EQ(bullet->flightPosition, Point3F(11, 2, 3));
   eval((id + ".presimulate(0.5);").c_str());
   EXPECT_EQ(bullet->flightPosition, Point3F(16, 2, 3));
   EXPECT_EQ(bullet->ticksAlive, 0u);

   takeLines();
   // Both outputs start away from zero, so the checks below prove that the call cleared them.
   Point3F point(1, 1, 1);
   F32 time = 5.0f;
   EXPECT_FALSE(bullet->calculateImpact(1.0f, point, time));
   EXPECT_EQ(point, Point3F(0, 0, 0));
   EXPECT_EQ(time, 0.0f);
   EXPECT_TRUE(hasLine(takeLines(), "Projectile::calculateImpact: Should never be called"));

   // A source that names no shape is reported and dropped.
   eval("new Projectile(BadSource) { dataBlock = Bullet; sourceObject = 999999; };");
   EXPECT_TRUE(hasLine(takeLines(), "Projectile::onAdd: mSourceObjectId is invalid"));
}

TEST_F(ProjectileTest, TheDatablockStreamRoundTrips)
{
   ProjectileData* shell = data("Shell");
   // The delays are given in milliseconds and travel in ticks: 64 becomes 2 and 96 becomes 3.
   eval("Shell.scale = \"1 2 3\"; Shell.impactForce = 7; Shell.armingDelay = 64; Shell.fadeDelay = 96;");
   const struct
   {
      bool ballistic;
   } rows[] = {{true}, {false}};
   for (const auto& row : rows)
   {
      shell->isBallistic = row.ballistic;
      std::vector<U8> buffer(4096);
      BitStream out(buffer.data(), S32(buffer.size()));
      shell->packData(&out);
      BitStream in(buffer.data(), S32(buffer.size()));
      ProjectileData copy;
      copy.unpackData(&in);
      // Reading must end on the bit where writing ended, in both the ballistic and the plain
      // layout. Any difference would shift whatever follows in a shared stream. A field added to
      // one side has to be added to the other.
      EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
      EXPECT_EQ(copy.scale, Point3F(1, 2, 3));
      EXPECT_EQ(copy.impactForce, 7.0f);
      EXPECT_EQ(copy.lifetime, shell->lifetime);
      EXPECT_EQ(copy.armingDelay, 2u);
      EXPECT_EQ(copy.fadeDelay, 3u);
      EXPECT_EQ(copy.isBallistic, row.ballistic);
      // Unpacking yields only ids. Turning them into datablock pointers is left to preload.
      EXPECT_EQ(copy.explosionId, S32(data("Bullet")->explosion->getId()));
      EXPECT_EQ(copy.waterExplosionId, S32(shell->waterExplosion->getId()));
      EXPECT_EQ(copy.particleEmitterId, S32(shell->particleEmitter->getId()));
      // The Shell has no water emitter, and 0 stands for that in the stream.
      EXPECT_EQ(copy.particleWaterEmitterId, 0);
      // Ballistic values travel only for ballistic projectiles; the script-only ones never.
      EXPECT_EQ(copy.gravityMod, row.ballistic ? 0.5f : 1.0f);
      EXPECT_EQ(copy.bounceElasticity, row.ballistic ? 0.5f : 0.999f);
      EXPECT_EQ(copy.bounceFriction, row.ballistic ? 0.2f : 0.3f);
   }
}

TEST_F(ProjectileTest, ADatablockFloatThatIsNoNumberIsAnInvalidPacket)
{
   ProjectileData* shell = data("Shell");
   shell->gravityMod = std::numeric_limits<F32>::quiet_NaN();
   shell->impactForce = std::numeric_limits<F32>::infinity();
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   shell->packData(&out);
   BitStream in(buffer.data(), S32(buffer.size()));
   ProjectileData copy;
   // The packet error is static and shared by the tests, so it is overwritten before the check and
   // again at the end, to keep one test's error out of another.
   NetConnection::recordPacketError("%s", "");
   copy.unpackData(&in);
   EXPECT_TRUE(NetConnection::hasPacketError());
   // Each bad float falls back to its default, 1 for gravity and 0 for the force. The good value
   // after them still arrives, so reading went on.
   EXPECT_EQ(copy.gravityMod, 1.0f);
   EXPECT_EQ(copy.impactForce, 0.0f);
   EXPECT_EQ(copy.bounceElasticity, 0.5f);
   NetConnection::recordPacketError("%s", "");
}

TEST_F(ProjectileTest, AClientPreloadResolvesIdsAndReportsBadOnes)
{
   ProjectileData copy;
   copy.explosionId = S32(data("Bullet")->explosion->getId());
   // This id exists but names an explosion, so the splash lookup must check the type and not just
   // find an object.
   copy.splashId = S32(data("Bullet")->explosion->getId());
   copy.decalId = 77;
   String error;
   takeLines();
   // Bad references are reported and left null, yet the preload succeeds; only a shape that cannot
   // be loaded makes it fail.
   EXPECT_TRUE(copy.preload(false, error));
   EXPECT_EQ(copy.explosion, data("Bullet")->explosion);
   EXPECT_EQ(copy.splash, nullptr);
   const std::vector<std::string> lines = takeLines();
   EXPECT_TRUE(hasLine(lines, "ProjectileData::preload: Invalid packet, bad datablockId(splash): " +
                                  std::to_string(copy.splashId)));
   EXPECT_TRUE(hasLine(lines, "ProjectileData::preload: Invalid packet, bad datablockId(decal): 77"));

   // A shape a client may not load, or that is missing, fails the preload.
   ProjectileData missing;
   missing.projectileShapeName = gInternTable->intern("shapes/none.dts");
   EXPECT_FALSE(missing.preload(true, error));
   EXPECT_STREQ(error.chars(), "ProjectileData::load: Couldn't load shape \"shapes/none.dts\"");
}
TEST_F(ProjectileTest, AProjectileCarriesItsDescriptionsLightUntilItExplodes)
{
   RecordingLightManager manager;
   Projectile* tracer = launch("Tracer", Point3F(1, 2, 3), Point3F(10, 0, 0));
   // With the flag true nothing is registered. The same call with false adds the light.
   tracer->submitLights(&manager, true);
   EXPECT_EQ(manager.registeredLights().size(), 0u);
   tracer->submitLights(&manager, false);
   ASSERT_EQ(manager.registeredLights().size(), 1u);
   const LightInfo* light = manager.registeredLights()[0];
   // The manager gets the projectile's own light by pointer, not a copy.
   EXPECT_EQ(light, tracer->getLightInfo());
   EXPECT_EQ(light->mType, LightInfo::Point);
   EXPECT_EQ(light->mColor, ColorF(1.0f, 0.5f, 0.0f, 1.0f));
   EXPECT_EQ(light->mRange, Point3F(3.0f, 3.0f, 3.0f));
   EXPECT_EQ(light->getPosition(), tracer->getRenderTransform().getPosition());
   // Without a description, or once exploded, no light.
   manager.unregisterAllLights();
   launch("Bullet", Point3F(0, 0, 0), Point3F(1, 0, 0))->submitLights(&manager, false);
   // Set directly, without calling explode, so the flag alone is shown to stop the light.
   tracer->exploded = true;
   tracer->submitLights(&manager, false);
   EXPECT_EQ(manager.registeredLights().size(), 0u);

   // The description travels as its id and a client resolves it; a description deleted goes.
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   data("Tracer")->packData(&out);
   BitStream in(buffer.data(), S32(buffer.size()));
   ProjectileData copy;
   copy.unpackData(&in);
   String error;
   ASSERT_TRUE(copy.preload(false, error));
   EXPECT_EQ(copy.lightDesc, data("Tracer")->lightDesc);
   // Both the unpacked copy and the original must drop their pointer when the description goes, or
   // the next light would be built from a freed object.
   data("Tracer")->lightDesc->deleteObject();
   EXPECT_EQ(copy.lightDesc, nullptr);
   EXPECT_EQ(data("Tracer")->lightDesc, nullptr);
}

TEST_F(ProjectileTest, ThePresimulateExportWaitsForTheEngine)
{
   // The export takes its object and arguments packed in one record. The cast below has to name
   // exactly this signature, because calling through a mismatched function type is undefined.
   typedef EngineMethodRecordOf<Projectile, void(F32)>::type Record;
   const EngineFunctionInfo* info = ConsoleTest::findExport("fnProjectile_presimulate");
   ASSERT_NE(info, nullptr);
   auto presimulate = reinterpret_cast<void (*)(Record)>(info->address());
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(10, 0, 0));
   mCapture.clear();
   presimulate(Record{bullet, 1.0f});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling Projectile::presimulate"));
   EXPECT_EQ(bullet->flightPosition, Point3F(0, 0, 0));
   {
      // 'started' lives only inside these braces, so only this second call sees an initialized
      // engine.
      ConsoleTest::EngineInitializedScope started;
      presimulate(Record{bullet, 0.5f});
   }
   EXPECT_EQ(bullet->flightPosition, Point3F(5, 0, 0));
   // Only the presence of these exports is checked; none of them is called.
   for (const char* name : {"fnProjectile_create", "fnProjectileData_create", "fnShapeBaseImageData_create"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}

// The hook is a plain function pointer that cannot capture anything, so the callback leaves what
// it received in a global for the test to read.
struct HostCollision
{
   SimObject* hit = nullptr;
   F32 fade = 0.0f;
   Point3F position;
   S32 calls = 0;
};
HostCollision gHostCollision;

void hostOnCollision(SimObject*, SimObject*, SimObject* hit, F32 fade, Point3F position, Point3F)
{
   gHostCollision.hit = hit;
   gHostCollision.fade = fade;
   gHostCollision.position = position;
   gHostCollision.calls++;
}

TEST_F(ProjectileTest, AnInstalledHostTakesOnCollisionFromTheScript)
{
   StaticShape* wall = makeWall(Point3F(10, 0, -20), Point3F(1, 100, 100));
   // Cleared first, so the count of calls belongs to this test alone.
   gHostCollision = HostCollision();
   set_cbProjectileData_onCollision(hostOnCollision);
   Projectile* bullet = launch("Bullet", Point3F(0, 0, 0), Point3F(50, 0, 0));
   for (S32 tick = 0; tick < 10 && !bullet->exploded; tick++)
      bullet->tickStep(nullptr);
   // The hook is global and would outlive the test, so it is removed before the checks; later
   // tests then reach the script method again.
   set_cbProjectileData_onCollision(nullptr);
   EXPECT_EQ(gHostCollision.calls, 1);
   EXPECT_EQ(gHostCollision.hit, wall);
   EXPECT_EQ(gHostCollision.fade, 1.0f);
   // The host sees the contact point on the face itself, not the blast position 0.001 in front of
   // it.
   EXPECT_NEAR(gHostCollision.position.x, 9.8f, 1e-5f);
   // The script method was not called; onExplode still was.
   EXPECT_EQ(log().find("onCollision"), std::string::npos);
   EXPECT_NE(log().find("onExplode"), std::string::npos);
}
} // namespace

TEST_F(ProjectileTest, AClientExplosionLeavesTheDatablocksDecalAtTheHit)
{
   // The decal manager works from the mission file's path, so a temporary folder gives it one of
   // its own. The native root is mounted first so that this absolute path can be resolved.
   VL2Test::TempFolder folder;
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   eval(("$Client::MissionFile = \"" + folder.file("level.mis") + "\";").c_str());
   DecalManager manager;
   // The explosion finds the manager through this static pointer. It points at a local, so it has
   // to be cleared before the test returns.
   DecalManager::instance = &manager;
   eval("datablock DecalData(ScorchMark) { size = 3; }; Bullet.decal = ScorchMark;");
   DecalData* scorch = Sim::lookupObjectOf<DecalData>("ScorchMark");
   ASSERT_NE(scorch, nullptr);

   // The reference travels as its id and a client resolves it.
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   data("Bullet")->packData(&out);
   BitStream in(buffer.data(), S32(buffer.size()));
   ProjectileData copy;
   copy.unpackData(&in);
   String error;
   ASSERT_TRUE(copy.preload(false, error));
   EXPECT_EQ(copy.decal, scorch);

   // A client's projectile, unregistered: only its datablock matters here.
   Projectile* bullet = new Projectile();
   // Becoming a ghost puts the projectile on the client side, where explode places the decal.
   bullet->becomeGhost(1);
   bullet->projectileData = data("Bullet");
   bullet->explode(Point3F(1, 2, 3), Point3F(0, 0, 1), 0);
   ASSERT_TRUE(manager.data());
   ASSERT_EQ(manager.data()->spheres().size(), 1u);
   const DecalInstance* mark = manager.data()->spheres()[0]->items[0];
   EXPECT_EQ(mark->dataBlock, scorch);
   EXPECT_EQ(mark->position, Point3F(1, 2, 3));
   EXPECT_EQ(mark->normal, Point3F(0, 0, 1));
   EXPECT_EQ(mark->size, 3.0f);
   // An impact mark is neither saved nor permanent: it ages out.
   EXPECT_EQ(mark->flags, DECAL_NEEDS_CLIP);
   EXPECT_FALSE(manager.isDirty());

   // A client's datablock forgets a decal datablock that goes.
   scorch->deleteObject();
   EXPECT_EQ(copy.decal, nullptr);
   // It was never registered, so it is freed with a plain delete and not with deleteObject.
   delete bullet;
   // The static pointer goes first, so nothing can reach the manager while its data is cleared.
   // The file system is unmounted last, while 'root' still holds it.
   DecalManager::instance = nullptr;
   manager.clearData();
   Korvex::FS::mountSystem().unmount(root.get());
}
