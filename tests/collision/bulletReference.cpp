// Bullet's GJK pair detector behind engine types. Margins are zero, so distances are those of the
// shapes themselves.

#include "collision/bulletReference.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace BulletReference
{
struct ReferenceConvex::Shape
{
   // Held by base class, so distance() treats boxes and hulls alike.
   std::unique_ptr<btConvexShape> convex;
};

ReferenceConvex::ReferenceConvex() : shape(std::make_unique<Shape>()) {}
// Defaulted here because unique_ptr needs the complete Shape to delete it.
ReferenceConvex::~ReferenceConvex() = default;

std::unique_ptr<ReferenceConvex> ReferenceConvex::box(const Point3F& halfExtents)
{
   std::unique_ptr<ReferenceConvex> out(new ReferenceConvex());
   auto box = std::make_unique<btBoxShape>(btVector3(halfExtents.x, halfExtents.y, halfExtents.z));
   // The box keeps its extents when its margin changes.
   box->setMargin(0);
   out->shape->convex = std::move(box);
   return out;
}

std::unique_ptr<ReferenceConvex> ReferenceConvex::hull(const std::vector<Point3F>& points,
                                                       const Point3F& scale)
{
   std::unique_ptr<ReferenceConvex> out(new ReferenceConvex());
   auto hull = std::make_unique<btConvexHullShape>();
   // Passing false puts off the bounds update, which then runs once after the loop instead of once
   // per point.
   for (const Point3F& p : points)
      hull->addPoint(btVector3(p.x, p.y, p.z), false);
   hull->recalcLocalAabb();
   hull->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
   hull->setMargin(0);
   out->shape->convex = std::move(hull);
   return out;
}

struct ReferenceMesh::Mesh
{
   // The shape points into triangles without owning it, so triangles must be declared first:
   // members are destroyed in reverse order.
   btTriangleMesh triangles;
   std::unique_ptr<btBvhTriangleMeshShape> shape;
};

ReferenceMesh::ReferenceMesh(const std::vector<Point3F>& corners) : mesh(std::make_unique<Mesh>())
{
   // Every three corners form one triangle, and an incomplete last group is dropped: 7 corners
   // give two triangles.
   for (size_t i = 0; i + 2 < corners.size(); i += 3)
      mesh->triangles.addTriangle(btVector3(corners[i].x, corners[i].y, corners[i].z),
                                  btVector3(corners[i + 1].x, corners[i + 1].y, corners[i + 1].z),
                                  btVector3(corners[i + 2].x, corners[i + 2].y, corners[i + 2].z));
   // Built only after the loop, since the constructor builds its tree from the triangles present
   // at that moment.
   mesh->shape = std::make_unique<btBvhTriangleMeshShape>(&mesh->triangles, true);
}

ReferenceMesh::~ReferenceMesh() = default;

namespace
{
/// Keeps the smallest fraction of every triangle the ray crosses, from either side.
struct NearestHit : btTriangleRaycastCallback
{
   NearestHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
   // Bullet calls this only for a fraction below m_hitFraction, so plain assignment keeps the
   // minimum: after 0.7 and then 0.4, a crossing at 0.6 is not reported.
   btScalar reportHit(const btVector3&, btScalar fraction, int, int) override
   {
      m_hitFraction = fraction;
      return fraction;
   }
};
} // namespace

bool ReferenceMesh::castRay(const Point3F& start, const Point3F& end, F32& t) const
{
   const btVector3 from(start.x, start.y, start.z), to(end.x, end.y, end.z);
   NearestHit hit(from, to);
   mesh->shape->performRaycast(&hit, from, to);
   // The fraction starts at 1, so 1 means no hit, and t is then left untouched. Otherwise t is a
   // fraction of the segment, not a length: a ray from z = 10 to z = 0 that meets a triangle at z
   // = 4 gives 0.6.
   if (hit.m_hitFraction >= 1)
      return false;
   t = F32(hit.m_hitFraction);
   return true;
}

namespace
{
btTransform toBullet(const MatrixF& m)
{
   // Both sides index by row, then column, so no transpose is needed. The translation comes from
   // column 3, and the bottom row is not read.
   const btMatrix3x3 basis(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
   return btTransform(basis, btVector3(m(0, 3), m(1, 3), m(2, 3)));
}
} // namespace

F32 distance(ReferenceConvex& a, const MatrixF& aToWorld, ReferenceConvex& b, const MatrixF& bToWorld)
{
   btVoronoiSimplexSolver simplex;
   // GJK alone measures separated shapes; this solver supplies the depth when they overlap, which
   // comes back as a negative distance.
   btGjkEpaPenetrationDepthSolver penetration;
   btGjkPairDetector detector(a.shape->convex.get(), b.shape->convex.get(), &simplex, &penetration);
   btDiscreteCollisionDetectorInterface::ClosestPointInput input;
   input.m_transformA = toBullet(aToWorld);
   input.m_transformB = toBullet(bToWorld);
   btPointCollector result;
   detector.getClosestPoints(input, result, nullptr);
   // The result is 0 when the detector reports no point.
   return result.m_hasResult ? F32(result.m_distance) : 0.0f;
}
} // namespace BulletReference
