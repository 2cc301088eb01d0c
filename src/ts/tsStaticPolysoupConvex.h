#pragma once

// TSStaticPolysoupConvex: one triangle of a mesh's collision tree as a convex for contact tests:
// the triangle's three corners in world space (in the tree's order) and a fourth point a little
// behind its centre, so the piece has volume. Made by TSShapeInstance::buildConvexOpcode; its
// owner is the static object that was current during that query. Surface keys of its polygon
// are the triangle index XOR the mesh's index in its shape, so they are the same in every run
// and on every machine.

#include "collision/convex.h"
#include "math/mPlane.h"

class TSMesh;

class TSStaticPolysoupConvex : public Convex
{
public:
   TSStaticPolysoupConvex() { mKind = TSStaticPolysoupConvexKind; }

   /// Sets the four points, the plane and the box from the world-space corners.
   void setTriangle(TSMesh* mesh, U32 triangle, const Point3F& a, const Point3F& b, const Point3F& c);

   /// The triangle index XOR the mesh index.
   U32 surfaceKey() const { return triangleIndex ^ meshIndex; }

   /// The points are in world space already.
   MatrixF objectTransform() override { return MatrixF::Identity; }
   Point3F objectScale() override { return Point3F(1, 1, 1); }
   /// The points are placed already: a query with another transform or scale is not supported,
   /// reported once per owner object, and answered with the stored box.
   Box3F computeBounds(const MatrixF& matrix, const Point3F& scale) override;
   Box3F worldBox() override { return box; }
   Point3F supportPointToward(const Point3F& direction) override;
   /// All of the tetrahedron: its four corners, six edges and four faces.
   void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set) override;
   /// The triangle, wound first, third, second.
   void collectPolyList(AbstractPolyList* list) override;

   TSMesh* mesh = nullptr;
   U32 triangleIndex = 0;
   /// The mesh's index in the shape's mesh table.
   U32 meshIndex = 0;
   Point3F verts[4];
   PlaneF plane;
   Box3F box;

   /// The object new polysoup convexes record as their owner: the static shape object sets it
   /// around its convex query and clears it after (main thread only).
   static SceneObject* smCurrentStatic;
};
