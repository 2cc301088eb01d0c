#pragma once

// Distances from Bullet's GJK pair detector, the reference the convex tests and the GJK benchmark
// compare with. Only bulletReference.cpp includes Bullet; callers see engine types.

#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include <memory>
#include <vector>

namespace BulletReference
{
/// A convex shape of Bullet's with no collision margin: a box or the hull of points.
class ReferenceConvex
{
public:
   static std::unique_ptr<ReferenceConvex> box(const Point3F& halfExtents);
   /// The hull of the points, stretched per axis by 'scale'.
   static std::unique_ptr<ReferenceConvex> hull(const std::vector<Point3F>& points,
                                                const Point3F& scale = Point3F(1, 1, 1));
   ~ReferenceConvex();

   struct Shape;
   std::unique_ptr<Shape> shape;

private:
   ReferenceConvex();
};

/// A triangle mesh in Bullet's bounding-volume tree, for ray casts.
class ReferenceMesh
{
public:
   /// The mesh of the triangles, three corners each.
   explicit ReferenceMesh(const std::vector<Point3F>& corners);
   ~ReferenceMesh();
   /// The nearest hit of the segment, as the fraction along it; false when it hits nothing.
   bool castRay(const Point3F& start, const Point3F& end, F32& t) const;

   struct Mesh;
   std::unique_ptr<Mesh> mesh;
};

/// The distance of two placed convexes (rigid transforms); negative when they overlap.
F32 distance(ReferenceConvex& a, const MatrixF& aToWorld, ReferenceConvex& b, const MatrixF& bToWorld);
} // namespace BulletReference
