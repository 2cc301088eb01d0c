/*
 * Describes a view volume by its near rectangle, near and far distances and a transform, and
 * derives the rest from them. Corners, bounds, planes and face centres form a cache that
 * updateGeometry rebuilds when mDirty is set. Projection matrices are built straight from the near
 * rectangle and do not need that cache. The free functions compute near rectangles from a field of
 * view, cut them into tiles and fill the matrices.
 */
#include "math/mFrustum.h"

#include <cmath>

namespace
{
MatrixF makeProjectionAxisRotation()
{
   // The projections below look along -z, while updateGeometry puts depth on y and height on z;
   // this quarter turn about x lies between the two.
   return MatrixF(EulerAnglesF(M_HALFPI_F, 0.0f, 0.0f));
}
} // namespace

const MatrixF projectionAxisRotation = makeProjectionAxisRotation();

// mNumTiles starts at 1, with which tileNearRect leaves a rectangle whole.
ViewFrustum::ViewFrustum(bool isOrtho, F32 nearLeft, F32 nearRight, F32 nearTop, F32 nearBottom, F32 nearDist,
                         F32 farDist, const MatrixF& transform)
    : mIsInverted(false), mNumTiles(1)
{
   setAll(isOrtho, nearLeft, nearRight, nearTop, nearBottom, nearDist, farDist, transform);
}

void ViewFrustum::setAll(bool isOrtho, F32 nearLeft, F32 nearRight, F32 nearTop, F32 nearBottom, F32 nearDist,
                         F32 farDist, const MatrixF& transform)
{
   mIsOrtho = isOrtho;
   mNearLeft = nearLeft;
   mNearRight = nearRight;
   mNearTop = nearTop;
   mNearBottom = nearBottom;
   mNearDist = nearDist;
   mFarDist = farDist;
   mTransform = transform;
   refreshPosition();
   mDirty = true;
}

void ViewFrustum::setFromFov(bool isOrtho, F32 fovY, F32 aspect, F32 nearDist, F32 farDist,
                             const MatrixF& transform)
{
   F32 left, right, top, bottom;
   computeNearRectFromFov(&left, &right, &top, &bottom, fovY, aspect, nearDist);
   // Tiled before it is stored, so the members hold the rectangle of the current tile, not of the
   // whole picture.
   tileNearRect(&left, &right, &top, &bottom, mNumTiles, mCurTile, mTileOverlap);
   setAll(isOrtho, left, right, top, bottom, nearDist, farDist, transform);
}

void ViewFrustum::setFromFovTangents(bool isOrtho, F32 nearDist, F32 farDist, const FovTangents& tangents,
                                     const MatrixF& transform)
{
   // The tangents count outwards from the view axis, so left and down are negated: a leftTan of
   // 0.5 at near distance 2 puts the left edge at -1.
   setAll(isOrtho, -nearDist * tangents.leftTan, nearDist * tangents.rightTan, nearDist * tangents.upTan,
          -nearDist * tangents.downTan, nearDist, farDist, transform);
}

void ViewFrustum::setTransformMatrix(const MatrixF& m)
{
   mTransform = m;
   refreshPosition();
   mDirty = true;
}

void ViewFrustum::rescaleNearFar(F32 newNear, F32 newFar)
{
   // Scaling the rectangle with the near distance keeps the side angles. The ratio needs the old
   // mNearDist, so it is taken before that is overwritten.
   F32 ratio = newNear / mNearDist;
   mNearLeft *= ratio;
   mNearRight *= ratio;
   mNearTop *= ratio;
   mNearBottom *= ratio;
   mNearDist = newNear;
   mFarDist = newFar;
   refreshPosition();
   mDirty = true;
}

void ViewFrustum::cropNearFar(F32 newNear, F32 newFar)
{
   if (newNear == mNearDist && newFar == mFarDist)
      return;

   F64 centreX = F64(mNearLeft) + (F64(mNearRight) - mNearLeft) * 0.5;
   F64 centreY = F64(mNearBottom) + (F64(mNearTop) - mNearBottom) * 0.5;
   // A copy, because setAll takes the transform by reference and would otherwise assign mTransform
   // from itself.
   MatrixF transform = mTransform;
   if (std::fabs(centreX) <= 0.001 && std::fabs(centreY) <= 0.001)
   {
      // A centred frustum keeps its field of view; setFromFov tiles the new rectangle again.
      F32 height = std::fabs(mNearTop - mNearBottom);
      // The stored height is one tile's, so it is multiplied back to the whole picture: near
      // distance 1, height 1 and 2 tiles give 2 * atan2(1, 1), a 90 degree field of view.
      F32 fov = 2.0f * std::atan2(height * F32(mNumTiles) * 0.5f, mNearDist);
      F32 aspect = (mNearRight - mNearLeft) / (mNearTop - mNearBottom);
      setFromFov(mIsOrtho, fov, aspect, newNear, newFar, transform);
      return;
   }
   // The reverse of setFromFovTangents, with left and bottom negated again; an off-centre frustum
   // cannot be described by a field of view and aspect alone.
   FovTangents tangents = {mNearTop / mNearDist, -mNearBottom / mNearDist, -mNearLeft / mNearDist,
                           mNearRight / mNearDist};
   setFromFovTangents(mIsOrtho, newNear, newFar, tangents, transform);
}

void ViewFrustum::tile(U32 numTiles, const Point2I& curTile, const Point2F& tileOverlap)
{
   mNumTiles = numTiles;
   mCurTile = curTile;
   mTileOverlap = tileOverlap;
   tileNearRect(&mNearLeft, &mNearRight, &mNearTop, &mNearBottom, mNumTiles, mCurTile, mTileOverlap);
}

void ViewFrustum::updateGeometry() const
{
   if (!mDirty)
      return;

   // Corners in camera space, then to world space.
   F32 farScale = mIsOrtho ? 1.0f : mFarDist / mNearDist;
   const F32 xs[2] = {mNearLeft, mNearRight};
   const F32 zs[2] = {mNearTop, mNearBottom};
   // The bits of k name the corner: bit 0 is right, bit 1 is bottom and bit 2 is far, so corner 6
   // is the far bottom left. The planes and face table below rely on this numbering.
   for (U32 k = 0; k < CornerCount; k++)
   {
      bool far = k >= 4;
      F32 scale = far ? farScale : 1.0f;
      Point3F corner(xs[k & 1] * scale, far ? mFarDist : mNearDist, zs[(k >> 1) & 1] * scale);
      mCorners[k] = mTransform.mulP(corner);
   }
   mBounds.setToFitPoints(mCorners, CornerCount);

   const Point3F* C = mCorners;
   const Point3F& E = mPosition;
   // Perspective side planes all pass through the camera position, so E and two near corners fix
   // each one. Orthographic sides are parallel to the view and have no such point, so they use
   // three corners.
   if (mIsOrtho)
   {
      planeFromPoints(&mPlanes[PlaneLeft], C[2], C[4], C[6]);
      planeFromPoints(&mPlanes[PlaneRight], C[1], C[7], C[5]);
      planeFromPoints(&mPlanes[PlaneTop], C[5], C[0], C[1]);
      planeFromPoints(&mPlanes[PlaneBottom], C[3], C[6], C[7]);
   }
   else
   {
      planeFromPoints(&mPlanes[PlaneLeft], E, C[0], C[2]);
      planeFromPoints(&mPlanes[PlaneRight], E, C[3], C[1]);
      planeFromPoints(&mPlanes[PlaneTop], E, C[1], C[0]);
      planeFromPoints(&mPlanes[PlaneBottom], E, C[2], C[3]);
   }
   planeFromPoints(&mPlanes[PlaneNear], C[0], C[2], C[1]);
   planeFromPoints(&mPlanes[PlaneFar], C[4], C[5], C[6]);

   // The camera lies behind the near plane of a normal frustum, so inside points have positive
   // distance to every plane; an inverted frustum's normals point the other way.
   bool cameraInFront = mPlanes[PlaneNear].distToPlane(E) >= 0.005f;
   // All six planes flip together, so the point orders above must agree with one another; changing
   // one alone would leave its plane facing the wrong way.
   if (cameraInFront != mIsInverted)
      for (PlaneF& plane : mPlanes)
         plane.neg();

   // The rows are the left, right, top, bottom, near and far faces, in the corner numbering above.
   static const U32 kFaceCorners[FaceCount][4] = {
       {0, 2, 4, 6}, {1, 3, 5, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7},
   };
   for (U32 f = 0; f < FaceCount; f++)
   {
      const U32* k = kFaceCorners[f];
      mFaceCenters[f] = (C[k[0]] + C[k[1]] + C[k[2]] + C[k[3]]) / 4.0f;
   }
   mDirty = false;
}

void ViewFrustum::buildProjectionMatrix(MatrixF* out, bool rotate) const
{
   if (mIsOrtho)
      makeOrthoProjection(out, mNearLeft, mNearRight, mNearTop, mNearBottom, mNearDist, mFarDist, rotate);
   else
      makePerspectiveProjection(out, mNearLeft, mNearRight, mNearTop, mNearBottom, mNearDist, mFarDist,
                                rotate);
   applyProjectionOffset(out);
}

// The offset stands on the left, so it acts on points that are already projected.
void ViewFrustum::applyProjectionOffset(MatrixF* out) const
{
   *out = mProjectionOffset * *out;
}

void computeNearRectFromFov(F32* left, F32* right, F32* top, F32* bottom, F32 fovY, F32 aspect, F32 nearDist)
{
   // Half the height of the near rectangle, with fovY in radians. At near distance 1 and 90
   // degrees it is 1, and an aspect of 2 then puts the right edge at 2.
   F32 t = F32(nearDist * std::tan(F64(fovY) / 2.0));
   if (top)
      *top = t;
   if (bottom)
      *bottom = -t;
   if (right)
      *right = t * aspect;
   if (left)
      *left = -(t * aspect);
}

// Cuts one tile out of a picture of numTiles by numTiles, counted from the bottom left. The
// overlap is a fraction of a tile, added on both sides: for -1..1 in 2 tiles, tile 1 with overlap
// 0.1 spans -0.1..1.1.
void tileNearRect(F32* left, F32* right, F32* top, F32* bottom, U32 numTiles, const Point2I& curTile,
                  const Point2F& tileOverlap)
{
   if (numTiles == 1)
      return;
   F32 tiles = F32(numTiles);
   // Taken before left moves, as right is then rebuilt from the new left.
   F32 w = (*right - *left) / tiles;
   *left += F32(curTile.x) * w - tileOverlap.x * w;
   *right = *left + w + 2.0f * tileOverlap.x * w;
   F32 h = (*top - *bottom) / tiles;
   *bottom += F32(curTile.y) * h - tileOverlap.y * h;
   *top = *bottom + h + 2.0f * tileOverlap.y * h;
}

namespace
{
void zero(MatrixF* out)
{
   for (F32& e : out->m)
      e = 0.0f;
}

void rotateProjection(MatrixF* out)
{
   // Copied so that the multiplication does not read the matrix it is writing. The projection is
   // the left factor, so points are turned first and projected afterwards.
   MatrixF projection = *out;
   gMathRoutines.matrixMultiply(&projection, &projectionAxisRotation, out);
}
} // namespace

void makeOrthoProjection(MatrixF* out, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist, F32 farDist,
                         bool rotate)
{
   zero(out);
   F32* m = out->m;
   m[0] = 2.0f / (right - left);
   m[5] = 2.0f / (top - bottom);
   // With m[11] this maps z = -nearDist to depth 0 and z = -farDist to 1.
   m[10] = 1.0f / (nearDist - farDist);
   m[3] = (left + right) / (left - right);
   m[7] = (top + bottom) / (bottom - top);
   m[11] = nearDist / (nearDist - farDist);
   m[15] = 1.0f;
   if (rotate)
      rotateProjection(out);
}

void makePerspectiveProjection(MatrixF* out, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist,
                               F32 farDist, bool rotate)
{
   zero(out);
   F32* m = out->m;
   m[0] = 2.0f * nearDist / (right - left);
   m[5] = 2.0f * nearDist / (top - bottom);
   m[2] = (left + right) / (right - left);
   m[6] = (top + bottom) / (top - bottom);
   // Depth again runs from 0 to 1, but after division by w, which m[14] sets to -z: at z =
   // -farDist both z and w come out as farDist.
   m[10] = farDist / (nearDist - farDist);
   m[11] = nearDist * farDist / (nearDist - farDist);
   m[14] = -1.0f;
   if (rotate)
      rotateProjection(out);
}

void makePerspectiveProjectionFov(MatrixF* out, F32 fovY, F32 aspect, F32 nearDist, F32 farDist, bool rotate)
{
   F32 t = std::tan(fovY / 2.0f) * nearDist;
   makePerspectiveProjection(out, -t * aspect, t * aspect, t, -t, nearDist, farDist, rotate);
}

namespace MathUtils
{
void depthBiasedProjection(F32 bias, const ViewFrustum& frustum, MatrixF* out, bool rotate)
{
   // The bias goes into a copy, so the caller's frustum keeps its near distance.
   ViewFrustum biased = frustum;
   biased.setNearDistance(frustum.getNearDist() + bias);
   biased.buildProjectionMatrix(out, rotate);
}
} // namespace MathUtils
