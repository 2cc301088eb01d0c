#pragma once

// ViewFrustum: what a camera sees. Camera space has x to the right, y forward (the viewing
// direction) and z up; the near rectangle lies at y = nearDist in camera x (left, right) and z
// (top, bottom). Corners, planes, face centres and bounds are derived on demand.
//
// Also the projection builders, which map the visible depth range to 0 (near) .. 1 (far).

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"

/// Tangents of the half angles of a possibly off-centre field of view.
struct FovTangents
{
   F32 upTan;
   F32 downTan;
   F32 leftTan;
   F32 rightTan;
};

class ViewFrustum
{
public:
   enum PlaneIndex
   {
      PlaneLeft,
      PlaneRight,
      PlaneNear,
      PlaneFar,
      PlaneTop,
      PlaneBottom,
      PlaneCount
   };
   /// Face centres come in this order, which is not the plane order.
   enum FaceIndex
   {
      FaceLeft,
      FaceRight,
      FaceTop,
      FaceBottom,
      FaceNear,
      FaceFar,
      FaceCount
   };
   /// Corners 0-3 lie on the near plane (left top, right top, left bottom, right bottom), 4-7 on
   /// the far plane in the same order.
   static constexpr U32 CornerCount = 8;

   ViewFrustum(bool isOrtho, F32 nearLeft, F32 nearRight, F32 nearTop, F32 nearBottom, F32 nearDist,
               F32 farDist, const MatrixF& transform);

   /// Tiles are not touched.
   void setAll(bool isOrtho, F32 nearLeft, F32 nearRight, F32 nearTop, F32 nearBottom, F32 nearDist,
               F32 farDist, const MatrixF& transform);
   /// A centred field of view (fovY in radians), narrowed to the stored tile.
   void setFromFov(bool isOrtho, F32 fovY, F32 aspect, F32 nearDist, F32 farDist, const MatrixF& transform);
   void setFromFovTangents(bool isOrtho, F32 nearDist, F32 farDist, const FovTangents& tangents,
                           const MatrixF& transform);
   void setTransformMatrix(const MatrixF& m);
   /// Scales the near rectangle with the new near distance.
   void rescaleNearFar(F32 newNear, F32 newFar);
   /// New distances keeping the field of view.
   void cropNearFar(F32 newNear, F32 newFar);
   void setNearDistance(F32 d) { cropNearFar(d, mFarDist); }
   void setFarDistance(F32 d) { cropNearFar(mNearDist, d); }
   /// Narrows the near rectangle to one tile of a tiled render. The derived geometry is not
   /// marked for recomputation.
   void tile(U32 numTiles, const Point2I& curTile, const Point2F& tileOverlap);
   void setProjectionOffset(const MatrixF& offset) { mProjectionOffset = offset; }

   /// Recomputes the derived geometry when it is out of date.
   void updateGeometry() const;
   /// The orthographic or perspective projection of this frustum, after the projection offset;
   /// rotate turns the camera's y-forward, z-up space into the projection's (see
   /// projectionAxisRotation).
   void buildProjectionMatrix(MatrixF* out, bool rotate) const;
   /// out = projection offset * out.
   void applyProjectionOffset(MatrixF* out) const;

   bool isOrtho() const { return mIsOrtho; }
   bool isInverted() const { return mIsInverted; }
   /// An inverted frustum's plane normals point out of it.
   void setInverted(bool inverted)
   {
      mIsInverted = inverted;
      mDirty = true;
   }
   bool isDirty() const { return mDirty; }
   const MatrixF& getTransform() const { return mTransform; }
   const Point3F& getPosition() const { return mPosition; }
   F32 getNearLeft() const { return mNearLeft; }
   F32 getNearRight() const { return mNearRight; }
   F32 getNearTop() const { return mNearTop; }
   F32 getNearBottom() const { return mNearBottom; }
   F32 getNearDist() const { return mNearDist; }
   F32 getFarDist() const { return mFarDist; }
   U32 getNumTiles() const { return mNumTiles; }
   const Point2I& getCurTile() const { return mCurTile; }
   const Point2F& getTileOverlap() const { return mTileOverlap; }
   const MatrixF& getProjectionOffset() const { return mProjectionOffset; }

   const PlaneF* getPlanes() const
   {
      updateGeometry();
      return mPlanes;
   }
   const Point3F* getPoints() const
   {
      updateGeometry();
      return mCorners;
   }
   const Point3F* getFaceCenters() const
   {
      updateGeometry();
      return mFaceCenters;
   }
   const Box3F& getBounds() const
   {
      updateGeometry();
      return mBounds;
   }

private:
   void refreshPosition() { mPosition = mTransform.getPosition(); }

   // Derived geometry, recomputed on read while dirty.
   mutable bool mDirty;
   mutable PlaneF mPlanes[PlaneCount];
   mutable Point3F mCorners[CornerCount];
   mutable Point3F mFaceCenters[FaceCount];
   mutable Box3F mBounds;

   bool mIsOrtho;
   bool mIsInverted;
   MatrixF mTransform;
   Point3F mPosition;
   F32 mNearLeft;
   F32 mNearRight;
   F32 mNearTop;
   F32 mNearBottom;
   F32 mNearDist;
   F32 mFarDist;
   U32 mNumTiles;
   Point2I mCurTile;
   Point2F mTileOverlap;
   MatrixF mProjectionOffset;
};

/// Turns the camera's y-forward, z-up space into the projection's, where the camera looks along
/// -z with y up: matrixFromEuler((pi/2, 0, 0)).
extern const MatrixF projectionAxisRotation;

/// The near rectangle of a centred field of view; any output may be null.
void computeNearRectFromFov(F32* left, F32* right, F32* top, F32* bottom, F32 fovY, F32 aspect, F32 nearDist);
/// Narrows the rectangle to tile curTile of numTiles per side, widened by tileOverlap (a fraction
/// of a tile) on each side. Nothing happens when numTiles is 1.
void tileNearRect(F32* left, F32* right, F32* top, F32* bottom, U32 numTiles, const Point2I& curTile,
                  const Point2F& tileOverlap);
void makeOrthoProjection(MatrixF* out, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist, F32 farDist,
                         bool rotate);
void makePerspectiveProjection(MatrixF* out, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist,
                               F32 farDist, bool rotate);
void makePerspectiveProjectionFov(MatrixF* out, F32 fovY, F32 aspect, F32 nearDist, F32 farDist, bool rotate);

namespace MathUtils
{
/// The projection of the frustum with its near distance moved out by bias; the frustum itself is
/// unchanged.
void depthBiasedProjection(F32 bias, const ViewFrustum& frustum, MatrixF* out, bool rotate);
} // namespace MathUtils
