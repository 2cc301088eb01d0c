#pragma once

// RigidBodyState: the mass properties and the linear and angular state of one rigid body, with
// its integration over a time step and its impulses (a plain impulse at an offset and a collision
// impulse with restitution and a friction cone). Everything is in world space unless said
// otherwise; only the 3 x 3 rotation part of the inertia matrices is used. After every operation
// that changes momenta or orientation the velocities, the world inertia and the world mass centre
// are brought up to date. The owner writes bodyMass and inverseMass; the record never derives one
// from the other.

#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

class RigidBodyState
{
public:
   RigidBodyState();

   void zeroForces();
   /// Sets resting and zeroes both momenta and velocities.
   void stopMotion();
   Point3F offsetFromMassCenter(const Point3F& worldPoint) const { return worldPoint - worldMassCentre; }
   /// The velocity of the body point at offset r from the mass centre.
   Point3F pointVelocity(const Point3F& r) const { return mCross(angularVelocity, r) + linearVelocity; }
   void bodyToWorld(MatrixF* out) const;
   /// Takes orientation and position from the matrix; the world inertia is not refreshed.
   void placeAt(const MatrixF& matrix);
   void placeMassCenter(const Point3F& bodyPoint);
   void refreshMassCenter();
   void refreshWorldInertia();
   void refreshVelocities();
   /// The inertia of a solid sphere of radius 1 and the body's mass.
   void setSphereInertia();
   F32 energyOfMotion() const;
   /// The impulse magnitude that changes the velocity of the point at r along n by one unit.
   F32 impulseDivisor(const Point3F& r, const Point3F& n) const;
   void addImpulseAt(const Point3F& r, const Point3F& impulse);
   /// The collision impulse at a world contact point with the normal pointing towards the body;
   /// always true. A point that separates (or whose speed is no number) gets no impulse.
   bool bounceOff(const Point3F& point, const Point3F& normal);
   /// One step of dt seconds; the forces stay as they are.
   void stepMotion(F32 dt);

   MatrixF bodyInertia;
   MatrixF inverseBodyInertia;
   MatrixF inverseWorldInertia;
   Point3F netForce;
   Point3F netMoment;
   Point3F linearVelocity;
   Point3F position;
   Point3F linearMomentum;
   Point3F angularVelocity;
   RotationQuatF orientation;
   Point3F angularMomentum;
   Point3F massCentre;
   Point3F worldMassCentre;
   F32 bodyMass = 1.0f;
   F32 inverseMass = 1.0f;
   F32 restitutionCoef = 0.3f;
   F32 frictionCoef = 0.5f;
   bool resting = false;
};
