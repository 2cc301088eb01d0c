#pragma once

// AbstractPolyList: the one sink into which placed objects describe their surfaces as indexed
// polygons, so that collision, decals, editors and scene queries gather geometry without knowing
// what produced it. Each kind decides what it keeps.
//
// A filler sets its transform and scale (setObjectTransform), names itself as the current object
// and then, per polygon: startPoly, appendPolyIndex for indices returned by appendVertex, exactly
// one of the three plane setters, finishPoly. Points map to list space as matrix · (p ⊙ scale);
// planes go through the plane mapper.
//
// Polygons carry an opaque material instance; the lists that weld materials ask the installed
// material query which material definition an instance stands for.

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPlaneMapper.h"

class MatInstance;
class SceneObject;

class AbstractPolyList
{
public:
   /// The material definition of an instance, or null when it reports none.
   static const void* materialOf(const MatInstance* instance);

   AbstractPolyList() = default;
   virtual ~AbstractPolyList() = default;
   AbstractPolyList(const AbstractPolyList&) = delete;
   AbstractPolyList& operator=(const AbstractPolyList&) = delete;

   virtual bool hasNoPolys() const = 0;
   virtual U32 appendVertex(const Point3F& point) = 0;
   /// The normal is dropped unless the kind keeps normals.
   virtual U32 appendVertexWithNormal(const Point3F& point, const Point3F& normal)
   {
      return appendVertex(point);
   }
   /// Takes an object-space plane; answers its index.
   virtual U32 appendPlane(const PlaneF& plane) = 0;
   virtual void startPoly(MatInstance* material, U32 surfaceKey) = 0;
   virtual void setPolyPlaneIndex(U32 index) = 0;
   virtual void setPolyPlane(const PlaneF& plane) = 0;
   virtual void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) = 0;
   virtual void appendPolyIndex(U32 index) = 0;
   /// Ends the open polygon; answers its vertex count where the kind keeps polygons.
   virtual U32 finishPoly() = 0;
   virtual bool fetchMapping(MatrixF* outMatrix, Box3F* outBox) const { return false; }
   /// Whether a stored plane faces against the interest normal (true without one).
   virtual bool facesInterestNormal(U32 planeIndex) const;
   /// The same for an object-space plane.
   virtual bool planeFacesInterestNormal(const PlaneF& plane) const;
   /// A stored plane, in list space.
   virtual const PlaneF& planeAt(U32 index) const = 0;
   /// Whether further vertices and polygons would change nothing (an early-out list that has its
   /// answer): inserts of many faces may stop there.
   virtual bool isComplete() const { return false; }

   void setObjectTransform(const MatrixF& transform, const Point3F& scale);
   void setBaseMatrix(const MatrixF& base)
   {
      mBaseMatrix = base;
      mBaseIsIdentity = base.isIdentity();
   }
   void setInterestNormal(const Point3F& normal);
   void clearInterestNormal() { mInterestNormalSet = false; }
   bool hasInterestNormal() const { return mInterestNormalSet; }
   const Point3F& interestNormal() const { return mInterestNormal; }
   void setCurrentObject(SceneObject* object) { mCurrentObject = object; }
   SceneObject* currentObject() const { return mCurrentObject; }
   const MatrixF& matrix() const { return mMatrix; }
   /// The transform last given to setObjectTransform.
   const MatrixF& objectTransform() const { return mTransformMatrix; }
   const Point3F& scale() const { return mScale; }

   /// An axis-aligned object-space box as 8 vertices and 6 quadrilaterals with outward planes.
   void insertBox(const Box3F& box, MatInstance* material);

protected:
   /// matrix · (p ⊙ scale).
   Point3F toListSpace(const Point3F& point) const
   {
      return mMatrix.mulP(Point3F(point.x * mScale.x, point.y * mScale.y, point.z * mScale.z));
   }
   /// A normal through the 3×3 part of the matrix (no scale, not normalised).
   Point3F normalToListSpace(const Point3F& normal) const { return mMatrix.mulV(normal); }
   PlaneF planeToListSpace(const PlaneF& plane) const
   {
      // Many fillers give points only: the mapper takes the transform when a plane first needs it.
      if (mPlaneMapperStale)
      {
         mPlaneMapper.setTransformWithScale(mMatrix, mScale);
         mPlaneMapperStale = false;
      }
      return mPlaneMapper.transformPlane(plane);
   }

   SceneObject* mCurrentObject = nullptr;
   MatrixF mBaseMatrix;
   /// Most lists keep the identity base: each object's transform is then taken as it is, without
   /// a matrix product per object.
   bool mBaseIsIdentity = true;
   MatrixF mTransformMatrix;
   MatrixF mMatrix;
   Point3F mScale = Point3F(1.0f, 1.0f, 1.0f);
   mutable PlaneMapper mPlaneMapper;
   mutable bool mPlaneMapperStale = false;
   bool mInterestNormalSet = false;
   Point3F mInterestNormal;
};

/// Whether any component's square exceeds 0.0001: normals at or below are "zero".
inline bool isNonZeroNormal(const Point3F& n)
{
   return n.x * n.x > 0.0001f || n.y * n.y > 0.0001f || n.z * n.z > 0.0001f;
}
