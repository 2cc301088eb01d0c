// The rigid-body record against closed forms: free fall, a steady spin and a turn about an offset
// mass centre, impulses at an offset, collision response with restitution and the friction cone,
// and the energy of motion.

#include "gameObjects/rigidBodyState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const F32 kTick = 0.032f;

void expectPointNear(const Point3F& actual, const Point3F& expected, F32 tolerance)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance);
   EXPECT_NEAR(actual.y, expected.y, tolerance);
   EXPECT_NEAR(actual.z, expected.z, tolerance);
}

RigidBodyState bodyOfMass(F32 mass)
{
   RigidBodyState body;
   body.bodyMass = mass;
   body.inverseMass = 1.0f / mass;
   body.setSphereInertia();
   return body;
}

TEST(RigidBodyStateTest, StartsAtRestAndStaysThereWithoutForces)
{
   RigidBodyState body = bodyOfMass(3.0f);
   body.placeAt(MatrixF(EulerAnglesF(0.3f, 0.2f, 1.0f), Point3F(1, 2, 3)));
   body.refreshWorldInertia();
   const Point3F position = body.position;
   const RotationQuatF orientation = body.orientation;
   for (S32 step = 0; step < 100; step++)
      body.stepMotion(kTick);
   EXPECT_EQ(body.position, position);
   EXPECT_EQ(body.orientation, orientation);
   EXPECT_FALSE(body.resting);
   EXPECT_EQ(body.restitutionCoef, 0.3f);
   EXPECT_EQ(body.frictionCoef, 0.5f);
}

TEST(RigidBodyStateTest, FallsFreelyAsTheClosedFormSays)
{
   const F32 mass = 2.0f;
   RigidBodyState body = bodyOfMass(mass);
   const S32 steps = 50;
   for (S32 step = 0; step < steps; step++)
   {
      body.zeroForces();
      body.netForce.set(0, 0, -20.0f * mass);
      body.stepMotion(kTick);
   }
   // Each step moves by the velocity it started with, then takes the force.
   EXPECT_NEAR(body.linearMomentum.z, -20.0f * mass * kTick * steps, 1e-3f);
   EXPECT_NEAR(body.linearVelocity.z, -20.0f * kTick * steps, 1e-4f);
   EXPECT_NEAR(body.position.z, -20.0f * kTick * kTick * steps * (steps - 1) / 2.0f, 1e-3f);
   EXPECT_EQ(body.position.x, 0.0f);
   EXPECT_EQ(body.worldMassCentre, body.position);
}

TEST(RigidBodyStateTest, ASteadySpinTurnsByItsRateTimesTheTime)
{
   RigidBodyState body = bodyOfMass(1.0f);
   body.angularMomentum.set(0, 0, 0.4f);
   body.refreshVelocities();
   ASSERT_NEAR(body.angularVelocity.z, 1.0f, 1e-6f);
   const Point3F momentum = body.angularMomentum;
   for (S32 step = 0; step < 1000; step++)
      body.stepMotion(0.001f);
   // Angular momentum is conserved exactly without a moment.
   EXPECT_EQ(body.angularMomentum, momentum);
   // Spinning about +z carries the x axis towards +y, as the point velocity w x r says.
   MatrixF placed;
   body.bodyToWorld(&placed);
   const Point3F xAxis = placed.mulV(Point3F(1, 0, 0));
   EXPECT_NEAR(std::atan2(xAxis.y, xAxis.x), 1.0f, 1e-5f);
   EXPECT_NEAR(xAxis.z, 0.0f, 1e-6f);
   expectPointNear(body.pointVelocity(Point3F(1, 0, 0)), Point3F(0, 1, 0), 1e-6f);
}

TEST(RigidBodyStateTest, ABodyTurnsAboutItsMassCentre)
{
   RigidBodyState body = bodyOfMass(1.0f);
   body.placeMassCenter(Point3F(1, 0, 0));
   ASSERT_EQ(body.worldMassCentre, Point3F(1, 0, 0));
   body.angularMomentum.set(0, 0, 0.4f * 3.14159265f);
   body.refreshVelocities();
   // Half a turn: the origin goes round the mass centre to (2, 0, 0).
   for (S32 step = 0; step < 100; step++)
      body.stepMotion(0.01f);
   expectPointNear(body.worldMassCentre, Point3F(1, 0, 0), 1e-4f);
   expectPointNear(body.position, Point3F(2, 0, 0), 1e-4f);
}

TEST(RigidBodyStateTest, AnImpulseAtAnOffsetMovesAndTurns)
{
   RigidBodyState body = bodyOfMass(2.0f);
   body.resting = true;
   body.addImpulseAt(Point3F(1, 0, 0), Point3F(0, 1, 0));
   EXPECT_FALSE(body.resting);
   EXPECT_EQ(body.linearVelocity, Point3F(0, 0.5f, 0));
   EXPECT_EQ(body.angularMomentum, Point3F(0, 0, 1));
   // Sphere inertia 0.4 x 2 = 0.8.
   expectPointNear(body.angularVelocity, Point3F(0, 0, 1.25f), 1e-6f);
   EXPECT_NEAR(body.inverseBodyInertia(0, 0), 1.25f, 1e-6f);
   EXPECT_EQ(body.inverseBodyInertia(3, 3), 1.0f);
}

TEST(RigidBodyStateTest, EnergyOfMotionCountsTranslationAndSpin)
{
   const struct
   {
      Point3F velocity;
      Point3F spinMomentum;
      EulerAnglesF turned;
      F32 energy;
   } cases[] = {
       {Point3F(2, 0, 0), Point3F(0, 0, 0), EulerAnglesF(0, 0, 0), 2.0f},
       // w = 1 about z with inertia 0.4: 0.5 x 0.4 x 1.
       {Point3F(0, 0, 0), Point3F(0, 0, 0.4f), EulerAnglesF(0, 0, 0), 0.2f},
       {Point3F(0, 0, 0), Point3F(0, 0, 0.4f), EulerAnglesF(0.7f, 0.2f, 1.1f), 0.2f},
       {Point3F(0, 2, 0), Point3F(0.4f, 0, 0), EulerAnglesF(1.0f, 0, 0), 2.2f},
   };
   for (const auto& c : cases)
   {
      RigidBodyState body = bodyOfMass(1.0f);
      body.placeAt(MatrixF(c.turned));
      body.refreshWorldInertia();
      body.linearMomentum = c.velocity;
      body.angularMomentum = c.spinMomentum;
      body.refreshVelocities();
      EXPECT_NEAR(body.energyOfMotion(), c.energy, 1e-5f) << c.energy;
   }
}

TEST(RigidBodyStateTest, StopMotionHoldsTheBodyStill)
{
   RigidBodyState body = bodyOfMass(1.0f);
   body.addImpulseAt(Point3F(0, 1, 0), Point3F(3, 0, 1));
   body.stopMotion();
   EXPECT_TRUE(body.resting);
   EXPECT_EQ(body.linearMomentum, Point3F(0, 0, 0));
   EXPECT_EQ(body.angularMomentum, Point3F(0, 0, 0));
   EXPECT_EQ(body.linearVelocity, Point3F(0, 0, 0));
   EXPECT_EQ(body.angularVelocity, Point3F(0, 0, 0));
}

/// A unit-mass body falling straight at 'speed', sliding along x, touching the ground at the point
/// below its mass centre.
RigidBodyState fallingBody(F32 speed, F32 slide)
{
   RigidBodyState body = bodyOfMass(1.0f);
   body.linearMomentum.set(slide, 0, -speed);
   body.refreshVelocities();
   return body;
}

TEST(RigidBodyStateTest, AStraightHitLeavesAtTheRestitutionShare)
{
   RigidBodyState body = fallingBody(4.0f, 0.0f);
   EXPECT_TRUE(body.bounceOff(Point3F(0, 0, -1), Point3F(0, 0, 1)));
   EXPECT_NEAR(body.linearVelocity.z, 0.3f * 4.0f, 1e-6f);
   EXPECT_EQ(body.angularMomentum, Point3F(0, 0, 0));
}

TEST(RigidBodyStateTest, APointThatDoesNotApproachGetsNoImpulse)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // Separating, touching without speed, and a speed that is no number.
   const F32 speeds[] = {-2.0f, 0.0f, nan};
   for (F32 speed : speeds)
   {
      RigidBodyState body = fallingBody(speed, 0.0f);
      body.resting = true;
      const Point3F before = body.linearMomentum;
      EXPECT_TRUE(body.bounceOff(Point3F(0, 0, -1), Point3F(0, 0, 1))) << speed;
      EXPECT_FALSE(body.resting) << speed;
      if (speed == speed)
      {
         EXPECT_EQ(body.linearMomentum, before) << speed;
      }
      EXPECT_EQ(body.angularMomentum, Point3F(0, 0, 0)) << speed;
   }
   // Touching while sliding: the friction share is bounded by the zero normal impulse.
   RigidBodyState sliding = fallingBody(0.0f, 3.0f);
   sliding.bounceOff(Point3F(0, 0, -1), Point3F(0, 0, 1));
   EXPECT_EQ(sliding.linearMomentum, Point3F(3, 0, 0));
}

TEST(RigidBodyStateTest, FrictionStaysInsideTheConeAndNeverReversesTheSliding)
{
   const Point3F contact(0, 0, -1), up(0, 0, 1);
   // Fast sliding: the cone bounds the friction impulse at frictionCoef x the normal impulse.
   RigidBodyState fast = fallingBody(1.0f, 10.0f);
   fast.restitutionCoef = 0.0f;
   fast.bounceOff(contact, up);
   const F32 normalImpulse = 1.0f;
   EXPECT_NEAR(fast.linearMomentum.x, 10.0f - 0.5f * normalImpulse, 1e-5f);
   EXPECT_GT(fast.pointVelocity(contact - fast.worldMassCentre).x, 0.0f);

   // Slow sliding: the impulse that just stops the contact point, less than the cone allows.
   RigidBodyState slow = fallingBody(1.0f, 0.1f);
   slow.restitutionCoef = 0.0f;
   slow.bounceOff(contact, up);
   const Point3F after = slow.pointVelocity(contact - slow.worldMassCentre);
   EXPECT_NEAR(after.x, 0.0f, 1e-6f);
   EXPECT_NEAR(after.z, 0.0f, 1e-6f);
   EXPECT_LT(0.1f - slow.linearMomentum.x, 0.5f * normalImpulse);
   // The impulse at an offset below the centre also sets the body rolling.
   EXPECT_NE(slow.angularMomentum.y, 0.0f);
}
} // namespace
