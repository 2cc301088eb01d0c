#pragma once

// MeshFit: fits collision meshes to a shape's geometry. It gathers the triangles of the whole
// visible shape or of one object in root-pose space, and makes boxes, spheres and capsules (scaled
// copies of the unit source shapes named by preferences), k-DOPs and convex hulls. The meshes it
// makes are the caller's to place into the shape; the fitter never frees them.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class TSMesh;
class TSShape;

class MeshFit
{
public:
   enum Type
   {
      Box = 0,
      Sphere = 1,
      Capsule = 2,
      Hull = 3,
   };

   struct Result
   {
      S32 type = Hull;
      /// Places the mesh relative to the collision node.
      MatrixF transform;
      TSMesh* mesh = nullptr;
   };

   explicit MeshFit(TSShape* shape) : targetShape(shape) {}

   /// Gathers the triangles of "bounds" (detail level 0) or of the named object's first mesh.
   void initForTarget(const char* target);
   void addSourceMesh(S32 object, const TSMesh* mesh);

   /// A copy of the first mesh of the shape file, made for the target; null with an error line
   /// when the file does not load or holds no mesh.
   TSMesh* createMesh(const char* path) const;
   void addBox(const Point3F& sides, const MatrixF& transform);
   void addSphere(F32 radius, const Point3F& centre);
   void addCapsule(F32 radius, F32 height, const MatrixF& transform);

   void fitOBB();
   void fitSphere();
   void fitCapsule();
   void fitKDOP(const Vector<Point3F>& directions);
   void fitConvexHulls(U32 depth, F32 merge, F32 concavity, U32 maxVerts, F32 boxMaxError, F32 sphereMaxError,
                       F32 capsuleMaxError);

   /// A mesh of the triangles (index triples, wound counter-clockwise from outside), without material.
   TSMesh* createTriMesh(const F32* vertices, U32 vertexCount, const U32* triangles, U32 triangleCount) const;

   /// The k-DOP direction sets, by the type word's name ("10-dop x" .. "26-dop"); false for others.
   static bool kdopDirections(const char* type, Vector<Point3F>& out);

   TSShape* targetShape = nullptr;
   Vector<Point3F> points;
   Vector<U32> indices;
   bool ready = false;
   Vector<Result> results;
};
