#pragma once

// The physics plug-in as shapes see it: the current plug-in (none unless one is loaded) makes
// collision objects that collect primitives, each placed by a local transform. No plug-in ships;
// tests install a recording one.

#include "core/util/vector.h"
#include "math/mMatrix.h"

class PhysicsCollision
{
public:
   virtual ~PhysicsCollision() = default;
   virtual void addBox(const Point3F& halfExtents, const MatrixF& localTransform) = 0;
   virtual void addSphere(F32 radius, const MatrixF& localTransform) = 0;
   /// A capsule along its local z axis; 'height' is the length of its cylinder.
   virtual void addCapsule(F32 radius, F32 height, const MatrixF& localTransform) = 0;
   virtual void addTriangleMesh(const Vector<Point3F>& vertices, const Vector<U32>& indices,
                                U32 triangleCount, const MatrixF& localTransform) = 0;
   virtual void addConvex(const Vector<Point3F>& points, const MatrixF& localTransform) = 0;
};

class PhysicsPlugin
{
public:
   virtual ~PhysicsPlugin() = default;
   /// A new, empty collision object (owned by the caller).
   virtual PhysicsCollision* createCollision() = 0;

   /// The loaded plug-in, or null.
   static PhysicsPlugin* current() { return smCurrent; }
   static void setCurrent(PhysicsPlugin* plugin) { smCurrent = plugin; }

private:
   static inline PhysicsPlugin* smCurrent = nullptr;
};
