/*
 * Checks the view frustum through the values its getters return after construction, setters and
 * tiling, then the projection matrices and near rectangles built from the same parameters. The
 * frustum computes corners, planes, face centres and bounds on demand: a dirty flag is set at
 * construction and cleared by a read such as getPoints() or getPlanes(). Camera space has x to the
 * right, y forward and z up. Most cases start from unitFrustum() with simple numbers, so expected
 * values can be worked out by hand.
 */
#include "math/mFrustum.h"
#include "math/mathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using MathTest::expectPointNear;

namespace
{
// The arguments are left, right, top, bottom, near and far. Sides at 1 for a near distance of 1
// give a 90 degree field, so at depth y the sides lie at -y and y.
ViewFrustum unitFrustum()
{
   return ViewFrustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, MatrixF::Identity);
}
} // namespace

TEST(MathFrustum, PerspectiveCornersPlanesAndCentres)
{
   ViewFrustum f = unitFrustum();
   EXPECT_TRUE(f.isDirty());
   // Reading the corners computes the geometry and clears the flag.
   const Point3F* c = f.getPoints();
   EXPECT_FALSE(f.isDirty());
   // Corner 0 is near left top, 3 is near right bottom and 7 is far right bottom. The far corner
   // is the near one scaled by far / near: 1 * 10 / 1 = 10.
   EXPECT_EQ(c[0], Point3F(-1, 1, 1));
   EXPECT_EQ(c[3], Point3F(1, 1, -1));
   EXPECT_EQ(c[7], Point3F(10, 10, -10));

   const PlaneF* planes = f.getPlanes();
   const PlaneF& farPlane = planes[ViewFrustum::PlaneFar];
   // Normals point into the volume, so the far plane faces back along -y. With distance = normal .
   // p + d, it is zero at y = 10 when d = 10.
   expectPointNear(farPlane.getNormal(), Point3F(0, -1, 0));
   EXPECT_FLOAT_EQ(farPlane.d, 10.0f);
   // Inside points have positive distance to every plane, the camera is behind the near plane.
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      EXPECT_GT(planes[i].distToPlane(Point3F(0.5f, 5, -0.5f)), 0.0f) << i;
      // The point at y = 20 is beyond the far plane alone: its distance there is -20 + 10 = -10,
      // while the other planes see it as inside. The factor -1 turns their positive distances
      // negative so one comparison serves all of them.
      EXPECT_LT(planes[i].distToPlane(Point3F(0, 20, 0)) * (i == ViewFrustum::PlaneFar ? 1 : -1), 0.0f) << i;
   }
   EXPECT_LT(planes[ViewFrustum::PlaneNear].distToPlane(f.getPosition()), 0.0f);

   expectPointNear(f.getFaceCenters()[ViewFrustum::FaceNear], Point3F(0, 1, 0));
   expectPointNear(f.getFaceCenters()[ViewFrustum::FaceFar], Point3F(0, 10, 0));
   // The centre is the average of the face's corners: the near edge lies at y = z = 1 and the far
   // edge at y = z = 10, which gives 5.5 for both.
   expectPointNear(f.getFaceCenters()[ViewFrustum::FaceTop], Point3F(0, 5.5f, 5.5f));
   // The box encloses the corners but not the camera, so y starts at 1, not 0.
   EXPECT_EQ(f.getBounds(), Box3F(Point3F(-10, 1, -10), Point3F(10, 10, 10)));
}

TEST(MathFrustum, InvertedFrustumNegatesEveryPlane)
{
   ViewFrustum normal = unitFrustum();
   ViewFrustum inverted = unitFrustum();
   inverted.setInverted(true);
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      PlaneF a = normal.getPlanes()[i];
      PlaneF b = inverted.getPlanes()[i];
      EXPECT_EQ(b.getNormal(), -a.getNormal()) << i;
      EXPECT_EQ(b.d, -a.d) << i;
   }
}

TEST(MathFrustum, TransformMovesTheGeometry)
{
   ViewFrustum f = unitFrustum();
   // The far centre lies 10 ahead of the camera, so with the camera at x = 5 it lands at x = 15.
   MatrixF turned(EulerAnglesF(0, 0, M_HALFPI_F), Point3F(5, 0, 0));
   f.setTransformMatrix(turned);
   EXPECT_TRUE(f.isDirty());
   EXPECT_EQ(f.getPosition(), Point3F(5, 0, 0));
   // Looking along camera y, which the turn takes to world x.
   expectPointNear(f.getFaceCenters()[ViewFrustum::FaceFar], Point3F(15, 0, 0));
}

TEST(MathFrustum, OrthographicCorners)
{
   ViewFrustum f(true, -2, 2, 1, -1, 1, 50, MatrixF::Identity);
   // The far rectangle has the near one's size here: x stays 2 at depth 50 where a perspective
   // frustum would have scaled it to 100.
   EXPECT_EQ(f.getPoints()[7], Point3F(2, 50, -1));
   const PlaneF* planes = f.getPlanes();
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
      EXPECT_GT(planes[i].distToPlane(Point3F(1.5f, 25, 0.5f)), 0.0f) << i;
   expectPointNear(planes[ViewFrustum::PlaneLeft].getNormal(), Point3F(1, 0, 0));
}

TEST(MathFrustum, NearDistanceKeepsTheFieldOfView)
{
   ViewFrustum f = unitFrustum();
   // The near rectangle is scaled by new / old distance, here 2 / 1, which keeps the slopes of the
   // sides.
   f.setNearDistance(2.0f);
   EXPECT_FLOAT_EQ(f.getNearLeft(), -2.0f);
   EXPECT_FLOAT_EQ(f.getNearRight(), 2.0f);
   EXPECT_FLOAT_EQ(f.getNearTop(), 2.0f);
   EXPECT_FLOAT_EQ(f.getNearBottom(), -2.0f);
   EXPECT_EQ(f.getFarDist(), 10.0f);

   MatrixF placed(EulerAnglesF(0, 0, 1), Point3F(1, 2, 3));
   // Scaling must hold for a rectangle that is not symmetric: 0 to 2 at distance 1 becomes 0 to 6
   // at distance 3.
   ViewFrustum offCentre(false, 0.0f, 2.0f, 1.0f, -1.0f, 1.0f, 10.0f, placed);
   offCentre.setNearDistance(3.0f);
   EXPECT_FLOAT_EQ(offCentre.getNearLeft(), 0.0f);
   EXPECT_FLOAT_EQ(offCentre.getNearRight(), 6.0f);
   EXPECT_FLOAT_EQ(offCentre.getNearTop(), 3.0f);
   EXPECT_FLOAT_EQ(offCentre.getNearBottom(), -3.0f);
   EXPECT_EQ(offCentre.getTransform(), placed);

   offCentre.setFarDistance(20.0f);
   EXPECT_EQ(offCentre.getFarDist(), 20.0f);
   EXPECT_EQ(offCentre.getNearDist(), 3.0f);

   ViewFrustum same = unitFrustum();
   // The read clears the flag first, so the check below shows that cropping to the distances
   // already in force does not set it again.
   same.getPlanes();
   same.cropNearFar(1.0f, 10.0f);
   EXPECT_FALSE(same.isDirty());
}

TEST(MathFrustum, RescaleAndTangents)
{
   ViewFrustum f = unitFrustum();
   f.rescaleNearFar(0.5f, 5.0f);
   EXPECT_EQ(f.getNearRight(), 0.5f);
   EXPECT_EQ(f.getNearDist(), 0.5f);
   EXPECT_EQ(f.getFarDist(), 5.0f);

   // The tangents are in the order up, down, left, right, and are multiplied by the near distance
   // of 2. Down and left are given as positive numbers and negated: 0.5 becomes a bottom of -1.
   f.setFromFovTangents(false, 2.0f, 8.0f, {1.0f, 0.5f, 0.25f, 2.0f}, MatrixF::Identity);
   EXPECT_EQ(f.getNearTop(), 2.0f);
   EXPECT_EQ(f.getNearBottom(), -1.0f);
   EXPECT_EQ(f.getNearLeft(), -0.5f);
   EXPECT_EQ(f.getNearRight(), 4.0f);
}

TEST(MathFrustum, TilesNarrowTheNearRectangle)
{
   F32 left = -1, right = 1, top = 1, bottom = -1;
   tileNearRect(&left, &right, &top, &bottom, 1, Point2I(0, 0), Point2F(0, 0));
   EXPECT_EQ(right, 1.0f);
   // Tile columns count from the left and rows from the bottom. Tile (1, 0) of a 2 by 2 split
   // covers x 0 to 1 and z -1 to 0; the overlap of 0.25 then widens x on both sides.
   tileNearRect(&left, &right, &top, &bottom, 2, Point2I(1, 0), Point2F(0.25f, 0));
   EXPECT_FLOAT_EQ(left, -0.25f);
   EXPECT_FLOAT_EQ(right, 1.25f);
   EXPECT_FLOAT_EQ(bottom, -1.0f);
   EXPECT_FLOAT_EQ(top, 0.0f);

   ViewFrustum f = unitFrustum();
   f.getPlanes();
   // The flag stays clear although the near rectangle changes to the upper left quarter.
   f.tile(2, Point2I(0, 1), Point2F(0, 0));
   EXPECT_FALSE(f.isDirty());
   EXPECT_EQ(f.getNearRight(), 0.0f);
   EXPECT_EQ(f.getNearBottom(), 0.0f);
   // A later field of view is tiled with the stored tile.
   f.setFromFov(false, M_HALFPI_F, 1.0f, 1.0f, 10.0f, MatrixF::Identity);
   EXPECT_FLOAT_EQ(f.getNearLeft(), -1.0f);
   EXPECT_FLOAT_EQ(f.getNearRight(), 0.0f);
   EXPECT_FLOAT_EQ(f.getNearTop(), 1.0f);

   // The middle tile of three is centred: a new near distance keeps the whole view's field and
   // narrows it to the tile once, not twice.
   ViewFrustum middle = unitFrustum();
   // At distance 2 the whole view spans -2 to 2, and its middle third is -2/3 to 2/3. Tiling the
   // already tiled rectangle again would give 2/9.
   middle.tile(3, Point2I(1, 1), Point2F(0, 0));
   middle.setNearDistance(2.0f);
   EXPECT_FLOAT_EQ(middle.getNearLeft(), -2.0f / 3.0f);
   EXPECT_FLOAT_EQ(middle.getNearRight(), 2.0f / 3.0f);
   EXPECT_FLOAT_EQ(middle.getNearTop(), 2.0f / 3.0f);
   EXPECT_FLOAT_EQ(middle.getNearBottom(), -2.0f / 3.0f);
}

TEST(MathFrustum, NearRectFromFov)
{
   F32 left, right, top, bottom;
   // The angle is the vertical one: top = near * tan(45 degrees) = 1, and right = top * aspect =
   // 2.
   computeNearRectFromFov(&left, &right, &top, &bottom, M_HALFPI_F, 2.0f, 1.0f);
   EXPECT_FLOAT_EQ(top, 1.0f);
   EXPECT_FLOAT_EQ(bottom, -1.0f);
   EXPECT_FLOAT_EQ(right, 2.0f);
   EXPECT_FLOAT_EQ(left, -2.0f);
   // Outputs passed as null are skipped.
   computeNearRectFromFov(nullptr, &right, nullptr, nullptr, M_HALFPI_F, 1.0f, 3.0f);
   EXPECT_FLOAT_EQ(right, 3.0f);
}

TEST(MathFrustum, ProjectionsMapNearAndFarToZeroAndOne)
{
   const F32 nearDist = 1.0f, farDist = 100.0f;
   for (bool ortho : {false, true})
   {
      ViewFrustum f(ortho, -1, 1, 1, -1, nearDist, farDist, MatrixF::Identity);
      MatrixF projection;
      f.buildProjectionMatrix(&projection, true);
      // Depth runs along y because the matrix was built with true as its last argument.
      for (F32 depth : {nearDist, farDist})
      {
         Point4F clip = projection.mul(Point4F(0.5f, depth, -0.5f, 1.0f));
         EXPECT_NEAR(clip.z / clip.w, depth == nearDist ? 0.0f : 1.0f, 1e-5f) << ortho;
      }
      // The near rectangle's corner maps to the corner of the clip square.
      Point4F corner = projection.mul(Point4F(1, nearDist, 1, 1));
      EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-5f);
      EXPECT_NEAR(corner.y / corner.w, 1.0f, 1e-5f);
   }

   MatrixF viaFov, direct;
   makePerspectiveProjectionFov(&viaFov, M_HALFPI_F, 1.0f, nearDist, farDist, false);
   makePerspectiveProjection(&direct, -1, 1, 1, -1, nearDist, farDist, false);
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(viaFov.m[i], direct.m[i], 1e-6f);
   // Built with false, the matrix looks along -z: its last row makes clip w equal to -z.
   EXPECT_EQ(direct.m[14], -1.0f);
   EXPECT_EQ(direct.m[15], 0.0f);
}

TEST(MathFrustum, ProjectionOffsetAndDepthBias)
{
   ViewFrustum f = unitFrustum();
   MatrixF offset;
   offset.setPosition(Point3F(0.5f, 0, 0));
   f.setProjectionOffset(offset);
   MatrixF withOffset, plain;
   f.buildProjectionMatrix(&withOffset, false);
   makePerspectiveProjection(&plain, -1, 1, 1, -1, 1, 10, false);
   // The offset stands on the left, so it acts after the projection: x gains 0.5 * w, a shift of
   // 0.5 once divided by w.
   EXPECT_EQ(withOffset, offset * plain);

   MatrixF biased;
   // The bias is added to the near distance, 1 + 1 = 2, and the rectangle grows with it to 2. The
   // frustum passed in keeps its own near distance, and its projection offset still applies.
   MathUtils::depthBiasedProjection(1.0f, f, &biased, false);
   EXPECT_EQ(f.getNearDist(), 1.0f);
   MatrixF expected;
   makePerspectiveProjection(&expected, -2, 2, 2, -2, 2, 10, false);
   expected = offset * expected;
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(biased.m[i], expected.m[i], 1e-6f);
}
