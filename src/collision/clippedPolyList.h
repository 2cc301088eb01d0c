#pragma once

// The clipping poly lists cut incoming polygons against a convex region given as clip planes
// while they are added. A point is outside plane (n, d) when n·p + d > 0; the region is where
// every plane gives at most 0. Outside masks are 32 bits, so at most 32 planes count.
//
// ClippedPolyList keeps the clipped polygons with per-vertex normals and can turn them into
// triangles with filled-in normals. EarlyOutPolyList only answers whether anything lies inside the
// region and stops collecting once it knows. DepthSortList keeps polygons facing down -y and the
// extents of each kept polygon.

#include "collision/abstractPolyList.h"
#include "core/util/vector.h"

class ClippedPolyList : public AbstractPolyList
{
public:
   struct Poly
   {
      PlaneF plane;
      SceneObject* object = nullptr;
      MatInstance* material = nullptr;
      U32 vertexStart = 0;
      U32 vertexCount = 0;
      U32 surfaceKey = 0;
   };
   struct Vertex
   {
      Point3F point;
      U32 mask = 0;
   };

   /// At most this many clip planes take part.
   static const U32 MaxClipPlanes = 32;

   ClippedPolyList() { mIndexList.reserve(128); }

   bool hasNoPolys() const override { return mPolyList.empty(); }
   U32 appendVertex(const Point3F& point) override { return appendVertexWithNormal(point, Point3F::Zero); }
   U32 appendVertexWithNormal(const Point3F& point, const Point3F& normal) override;
   U32 appendPlane(const PlaneF& plane) override;
   void startPoly(MatInstance* material, U32 surfaceKey) override;
   void setPolyPlaneIndex(U32 index) override { mPolyList.last().plane = mPolyPlaneList[index]; }
   void setPolyPlane(const PlaneF& plane) override { mPolyList.last().plane = planeToListSpace(plane); }
   void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) override;
   void appendPolyIndex(U32 index) override { mIndexList.push_back(index); }
   U32 finishPoly() override;
   const PlaneF& planeAt(U32 index) const override { return mPolyPlaneList[index]; }

   /// Empties polygons, vertices, indices, polygon planes and normals; clip planes and facing stay.
   void clearLists();
   /// Removes the vertices no index refers to, renumbering the indices.
   void removeUnusedVertices();
   /// Every polygon becomes a fan of triangles around its first vertex.
   void fanTriangulate();
   /// A vertex without a normal takes the average of the plane normals of the polygons using it.
   void fillMissingNormals();

   Vector<Poly> mPolyList;
   Vector<Vertex> mVertexList;
   Vector<U32> mIndexList;
   Vector<Point3F> mNormalList;
   Vector<PlaneF> mPolyPlaneList;
   Vector<PlaneF> mClipPlanes;
   Point3F mFacingNormal;
   F32 mFacingTolerance = 0.0f;

protected:
   /// The outside mask of a list-space point over the clip planes from 'firstPlane' on.
   U32 outsideMask(const Point3F& point, U32 firstPlane = 0) const;
   /// Clips the open polygon; false when it was dropped (the polygon and its indices are gone).
   bool clipOpenPoly();
   /// Drops the open polygon and its indices.
   void dropOpenPoly();

private:
   Vector<Poly> mTempPolyList;
   Vector<U32> mTempIndexList;
};

class DepthSortList : public ClippedPolyList
{
public:
   struct Extents
   {
      F32 minX, maxX, minY, maxY, minZ, maxZ;
   };

   U32 finishPoly() override;
   bool fetchMapping(MatrixF* outMatrix, Box3F* outBox) const override;

   Vector<Extents> mPolyExtentsList;
   Vector<U32> mPolyIndexList;
   Point3F mExtent;
};

class EarlyOutPolyList : public AbstractPolyList
{
public:
   typedef ClippedPolyList::Poly Poly;
   typedef ClippedPolyList::Vertex Vertex;

   EarlyOutPolyList() { mIndexList.reserve(100); }

   bool hasNoPolys() const override { return !mEarlyOut; }
   bool isComplete() const override { return mEarlyOut; }
   U32 appendVertex(const Point3F& point) override;
   U32 appendVertexWithNormal(const Point3F& point, const Point3F& normal) override
   {
      return appendVertex(point);
   }
   U32 appendPlane(const PlaneF& plane) override;
   void startPoly(MatInstance* material, U32 surfaceKey) override;
   void setPolyPlaneIndex(U32 index) override;
   void setPolyPlane(const PlaneF& plane) override;
   void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) override;
   void appendPolyIndex(U32 index) override;
   U32 finishPoly() override;
   const PlaneF& planeAt(U32 index) const override { return mPolyPlaneList[index]; }

   /// Empties the lists and clears the early-out flag; the clip planes stay.
   void clearLists();
   /// Makes the six faces of the box the clip planes, outward, in the order -x, +y, +x, -y, -z, +z.
   void clipToBox(const Box3F& box);

   Vector<Poly> mPolyList;
   Vector<Vertex> mVertexList;
   Vector<U32> mIndexList;
   bool mEarlyOut = false;
   Vector<PlaneF> mPolyPlaneList;
   Vector<PlaneF> mClipPlanes;
   Point3F mFacingNormal;
};
