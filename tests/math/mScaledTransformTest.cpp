#include "math/mScaledTransform.h"

#include <gtest/gtest.h>

TEST(MathScaledTransform, PlanesFollowScaleAndTransform)
{
   ScaledTransform identity;
   identity.setIdentity();
   PlaneF plane(0.6f, 0.8f, 0.0f, -3.0f), out;
   identity.transformPlane(plane, &out);
   EXPECT_FLOAT_EQ(out.x, 0.6f);
   EXPECT_FLOAT_EQ(out.y, 0.8f);
   EXPECT_FLOAT_EQ(out.d, -3.0f);

   // The plane x + y = 1 scaled by (2, 1, 1) becomes x/2 + y = 1, then moves up by 5 in z.
   ScaledTransform st;
   MatrixF up;
   up.setPosition(Point3F(0, 0, 5));
   st.setTransformWithScale(up, Point3F(2, 1, 1));
   const F32 r = 0.70710678f;
   st.transformPlane(PlaneF(r, r, 0, -r), &out);
   // Normal of x/2 + y = 1 is (1, 2, 0)/sqrt(5); (2, 0, 0) lies on it.
   EXPECT_NEAR(out.x, 0.4472136f, 1e-6f);
   EXPECT_NEAR(out.y, 0.8944272f, 1e-6f);
   EXPECT_NEAR(out.z, 0.0f, 1e-6f);
   EXPECT_NEAR(out.distToPlane(Point3F(2, 0, 7)), 0.0f, 1e-6f);
   EXPECT_NEAR(out.distToPlane(Point3F(0, 1, -3)), 0.0f, 1e-6f);
}

TEST(MathScaledTransform, PlanesStayOnTheirPointsUnderRotationWithUnevenScale)
{
   // Rotation with uneven scale: normals need the inverse of the transpose, not the inverse.
   ScaledTransform st;
   const Point3F scale(2, 1, 0.5f);
   st.setTransformWithScale(MatrixF(EulerAnglesF(0.3f, 0, M_HALFPI_F * 0.5f), Point3F(1, -2, 3)), scale);
   const F32 r = 0.70710678f;
   PlaneF out;
   st.transformPlane(PlaneF(r, r, 0, -r), &out); // x + y = 1
   auto mapped = [&](const Point3F& p)
   { return st.transform.mulP(Point3F(p.x * scale.x, p.y * scale.y, p.z * scale.z)); };
   EXPECT_NEAR(Point3F(out.x, out.y, out.z).len(), 1.0f, 1e-5f);
   for (const Point3F& onPlane : {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(1, 0, 3), Point3F(-2, 3, -1)})
      EXPECT_NEAR(out.distToPlane(mapped(onPlane)), 0.0f, 1e-5f)
          << onPlane.x << " " << onPlane.y << " " << onPlane.z;
   EXPECT_GT(out.distToPlane(mapped(Point3F(1, 1, 0))), 0.0f);
}
