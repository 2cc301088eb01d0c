// RigidBodyState: integration, impulses and collision response.

#include "gameObjects/rigidBodyState.h"

#include <algorithm>
#include <cmath>

// Integrates one rigid body and applies impulses to it. Momenta are the primary state: forces and
// impulses change them, and the velocities are derived through the inverse mass and the world
// inverse inertia. That gives an order to keep after a turn: first the orientation, then the world
// inertia, then the velocities. The world mass centre likewise follows from orientation and
// position and is the point that contact offsets are measured from.
RigidBodyState::RigidBodyState()
    : netForce(0.0f, 0.0f, 0.0f), netMoment(0.0f, 0.0f, 0.0f), linearVelocity(0.0f, 0.0f, 0.0f),
      position(0.0f, 0.0f, 0.0f), linearMomentum(0.0f, 0.0f, 0.0f), angularVelocity(0.0f, 0.0f, 0.0f),
      angularMomentum(0.0f, 0.0f, 0.0f), massCentre(0.0f, 0.0f, 0.0f), worldMassCentre(0.0f, 0.0f, 0.0f)
{
}

void RigidBodyState::zeroForces()
{
   netForce.set(0.0f, 0.0f, 0.0f);
   netMoment.set(0.0f, 0.0f, 0.0f);
}

// Leaves the forces alone, so a body that must stay still needs zeroForces as well; otherwise the
// next step sets it moving again.
void RigidBodyState::stopMotion()
{
   resting = true;
   linearVelocity.set(0.0f, 0.0f, 0.0f);
   linearMomentum.set(0.0f, 0.0f, 0.0f);
   angularVelocity.set(0.0f, 0.0f, 0.0f);
   angularMomentum.set(0.0f, 0.0f, 0.0f);
}

void RigidBodyState::bodyToWorld(MatrixF* out) const
{
   orientation.toMatrix(out);
   out->setPosition(position);
}

void RigidBodyState::placeAt(const MatrixF& matrix)
{
   orientation.setFromMatrix(matrix);
   position = matrix.getPosition();
   refreshMassCenter();
}

void RigidBodyState::placeMassCenter(const Point3F& bodyPoint)
{
   massCentre = bodyPoint;
   refreshMassCenter();
}

// Needed after any change of orientation, position or the body-space centre, since contact offsets
// are taken from the result.
void RigidBodyState::refreshMassCenter()
{
   Point3F rotated;
   orientation.rotatePoint(massCentre, &rotated);
   worldMassCentre = rotated + position;
}

// Computes R * I * transposed R from the body-space inverse, which itself stays constant while the
// body turns.
void RigidBodyState::refreshWorldInertia()
{
   MatrixF rotation, transposed, turned;
   orientation.toMatrix(&rotation);
   rotation.transposeTo(transposed);
   turned.mul(rotation, inverseBodyInertia);
   inverseWorldInertia.mul(turned, transposed);
}

void RigidBodyState::refreshVelocities()
{
   linearVelocity = linearMomentum * inverseMass;
   angularVelocity = inverseWorldInertia.mulV(angularMomentum);
}

// 0.4 * mass is the solid sphere's 2/5 m r² at r = 1: mass 5 gives 2 on the diagonal and 0.5 in
// the inverse. bodyMass must be set beforehand. With all three axes equal, the world inertia comes
// out the same in every orientation.
void RigidBodyState::setSphereInertia()
{
   const F32 k = 0.4f * bodyMass;
   bodyInertia.setIdentity();
   inverseBodyInertia.setIdentity();
   for (U32 axis = 0; axis < 3; axis++)
   {
      bodyInertia(axis, axis) = k;
      inverseBodyInertia(axis, axis) = 1.0f / k;
   }
   refreshWorldInertia();
}

// The spin is turned into body space with the conjugate quaternion, which is the inverse only at
// unit length, hence the normalising. It reads just the diagonal of the inverse inertia, so that
// matrix has to be diagonal.
F32 RigidBodyState::energyOfMotion() const
{
   RotationQuatF toBody = orientation;
   toBody.normalizeInPlace();
   toBody.x = -toBody.x;
   toBody.y = -toBody.y;
   toBody.z = -toBody.z;
   Point3F spin;
   toBody.rotatePoint(angularVelocity, &spin);
   return 0.5f * (bodyMass * linearVelocity.lenSquared() + spin.x * spin.x / inverseBodyInertia(0, 0) +
                  spin.y * spin.y / inverseBodyInertia(1, 1) + spin.z * spin.z / inverseBodyInertia(2, 2));
}

F32 RigidBodyState::impulseDivisor(const Point3F& r, const Point3F& n) const
{
   // For mass 1 and sphere inertia, pushing sideways at r = (0, 0, -1) along x gives 1 / (2.5 +
   // 1), about 0.29, because part of the push goes into spin. A push through the mass centre gives
   // the full mass, 1.
   const Point3F turn = inverseWorldInertia.mulV(mCross(r, n));
   return 1.0f / (mDot(n, mCross(turn, r)) + inverseMass);
}

void RigidBodyState::addImpulseAt(const Point3F& r, const Point3F& impulse)
{
   resting = false;
   linearMomentum += impulse;
   linearVelocity = linearMomentum * inverseMass;
   angularMomentum += mCross(r, impulse);
   angularVelocity = inverseWorldInertia.mulV(angularMomentum);
}

bool RigidBodyState::bounceOff(const Point3F& point, const Point3F& normal)
{
   resting = false;
   const Point3F r = point - worldMassCentre;
   const Point3F v = pointVelocity(r);
   const F32 approach = -mDot(v, normal);
   // The negated test lets a NaN speed leave here too.
   if (!(approach >= 0.0f))
      return true;
   // Mass 1, hit through its centre at speed 2 with restitution 0.3: j = 1.3 * 2 = 2.6, and the
   // body leaves at 0.6.
   const F32 j = (restitutionCoef + 1.0f) * approach * impulseDivisor(r, normal);
   Point3F impulse = normal * j;
   const Point3F sliding = v + normal * approach;
   const F32 slidingSpeed = sliding.len();
   // Guards the division that yields the sliding direction.
   if (slidingSpeed != 0.0f)
   {
      const Point3F against = -sliding / slidingSpeed;
      // The cone's bound, or the impulse that just stops the sliding when that is less.
      impulse += against * std::min(j * frictionCoef, impulseDivisor(r, against) * slidingSpeed);
   }
   addImpulseAt(r, impulse);
   return true;
}

void RigidBodyState::stepMotion(F32 dt)
{
   const F32 spin = angularVelocity.len();
   if (spin != 0.0f)
   {
      // The angle is halved as quaternions need it; the minus sign matches the turning direction
      // of this quaternion class.
      const F32 half = -0.5f * spin * dt;
      const Point3F axis = angularVelocity * (std::sin(half) / spin);
      const RotationQuatF delta(axis.x, axis.y, axis.z, std::cos(half));
      orientation.setProduct(orientation, delta);
      orientation.normalizeInPlace();
      // The body turns about the mass centre of the start of the step.
      Point3F arm;
      delta.rotatePoint(position - worldMassCentre, &arm);
      position = worldMassCentre + arm;
   }
   angularMomentum += netMoment * dt;
   // Moves with the velocity from before this step's force, which shows in the position one step
   // later.
   position += linearVelocity * dt;
   linearMomentum += netForce * dt;
   linearVelocity = linearMomentum * inverseMass;
   // The order matters: the new orientation gives the inertia, and the inertia gives the angular
   // velocity.
   refreshWorldInertia();
   refreshVelocities();
   refreshMassCenter();
}
