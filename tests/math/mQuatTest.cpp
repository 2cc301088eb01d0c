#include "math/mQuat.h"

#include "math/mAngAxis.h"
#include "math/mMatrix.h"
#include "math/mathTestSupport.h"

#include <gtest/gtest.h>

using MathTest::expectMatrixNear;
using MathTest::expectPointNear;

namespace
{
const EulerAnglesF kAngles[] = {
    {0.3f, 1.2f, -2.0f}, {0.0f, 0.0f, 2.5f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, {1.4f, -0.2f, 3.1f},
};
} // namespace

TEST(MathRotations, EulerMatricesRotateClockwiseAboutEachAxis)
{
   expectPointNear(MatrixF(EulerAnglesF(0, 0, M_HALFPI_F)).mulP(Point3F(1, 0, 0)), Point3F(0, -1, 0));
   expectPointNear(MatrixF(EulerAnglesF(M_HALFPI_F, 0, 0)).mulP(Point3F(0, 1, 0)), Point3F(0, 0, -1));
   expectPointNear(MatrixF(EulerAnglesF(0, M_HALFPI_F, 0)).mulP(Point3F(0, 0, 1)), Point3F(-1, 0, 0));
   EXPECT_EQ(MatrixF(EulerAnglesF(0, 0, 0)), MatrixF::Identity);
}

TEST(MathRotations, SingleAxisShortcutsMatchTheGeneralFormula)
{
   // A tiny second angle takes the general formula.
   for (F32 a : {0.4f, -2.2f})
   {
      expectMatrixNear(MatrixF(EulerAnglesF(a, 0, 0)), MatrixF(EulerAnglesF(a, 1e-30f, 0)));
      expectMatrixNear(MatrixF(EulerAnglesF(0, a, 0)), MatrixF(EulerAnglesF(1e-30f, a, 0)));
      expectMatrixNear(MatrixF(EulerAnglesF(0, 0, a)), MatrixF(EulerAnglesF(1e-30f, 0, a)));
   }
   MatrixF placed(EulerAnglesF(0.1f, 0.2f, 0.3f), Point3F(4, 5, 6));
   EXPECT_EQ(placed.getPosition(), Point3F(4, 5, 6));
   EXPECT_EQ(placed.m[15], 1.0f);
}

TEST(MathRotations, AngleAxisMatchesEulerAndQuaternionsFromEulerGoTheOtherWay)
{
   MatrixF fromAxis;
   AngAxisF(Point3F(0, 0, 1), 0.5f).toMatrix(&fromAxis);
   expectMatrixNear(fromAxis, MatrixF(EulerAnglesF(0, 0, 0.5f)));

   RotationQuatF q;
   q.setFromEuler(EulerAnglesF(0, 0, M_HALFPI_F));
   Point3F out;
   q.rotatePoint(Point3F(1, 0, 0), &out);
   expectPointNear(out, Point3F(0, 1, 0));

   // In general the Euler quaternion is the inverse of the Euler matrix.
   for (const EulerAnglesF& e : kAngles)
   {
      q.setFromEuler(e);
      MatrixF inverse(e);
      inverse.affineInverse();
      MatrixF fromQuat;
      q.toMatrix(&fromQuat);
      expectMatrixNear(fromQuat, inverse);
   }

   MatrixF yRotation, zRotation;
   makeYRotationMatrix(0.7f, &yRotation);
   makeZRotationMatrix(0.7f, &zRotation);
   expectMatrixNear(yRotation, MatrixF(EulerAnglesF(0, 0.7f, 0)));
   expectMatrixNear(zRotation, MatrixF(EulerAnglesF(0, 0, 0.7f)));
}

TEST(MathRotations, QuaternionFromMatrixRoundTrips)
{
   // The angles also reach every branch of the conversion (positive trace, each largest axis).
   const EulerAnglesF angles[] = {
       {0.3f, 1.2f, -2.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, {2.0f, 2.5f, -1.0f}};
   for (const EulerAnglesF& e : angles)
   {
      MatrixF m(e);
      RotationQuatF q;
      q.setFromMatrix(m);
      EXPECT_NEAR(q.dot(q), 1.0f, 1e-5f);
      MatrixF back;
      gMathRoutines.quatToMatrix(q.x, q.y, q.z, q.w, &back);
      expectMatrixNear(back, m);
      Point3F p(1.0f, -2.0f, 0.5f), rotated;
      q.rotatePoint(p, &rotated);
      expectPointNear(rotated, m.mulP(p));
   }
}

TEST(MathRotations, ExtractEulerReturnsTheAngles)
{
   EulerAnglesF e = MatrixF(EulerAnglesF(0.3f, 1.2f, -2.0f)).extractEuler();
   expectPointNear(e, Point3F(0.3f, 1.2f, -2.0f));
}

TEST(MathRotations, DegenerateQuaternions)
{
   MatrixF out(EulerAnglesF(1, 2, 3), Point3F(1, 2, 3));
   RotationQuatF(1e-10f, 0.0f, 0.0f, 0.5f).toMatrix(&out);
   EXPECT_EQ(out, MatrixF::Identity);

   RotationQuatF zero(0, 0, 0, 0);
   zero.normalizeInPlace();
   EXPECT_EQ(zero, RotationQuatF(0, 0, 0, 1));

   AngAxisF aa;
   aa.setFromQuat(RotationQuatF(0, 0, 0, 1));
   EXPECT_EQ(aa.angle, 0.0f);
   EXPECT_EQ(aa.axis, Point3F(1, 0, 0));

   RotationQuatF scaled(0, 0, 0, 2);
   scaled.invert();
   EXPECT_EQ(scaled, RotationQuatF(-0.0f, -0.0f, -0.0f, 0.5f));
}

TEST(MathRotations, AngleAxisRoundTripsThroughQuaternionsAndMatrices)
{
   AngAxisF aa(Point3F(0, 0.6f, 0.8f), 1.25f);
   RotationQuatF q(aa);
   AngAxisF back;
   back.setFromQuat(q);
   EXPECT_NEAR(back.angle, 1.25f, 1e-5f);
   expectPointNear(back.axis, aa.axis);

   MatrixF m;
   aa.toMatrix(&m);
   back.setFromMatrix(m);
   EXPECT_NEAR(back.angle, 1.25f, 1e-5f);
   expectPointNear(back.axis, aa.axis);
}

TEST(MathRotations, ProductComposesRotations)
{
   RotationQuatF a(AngAxisF(Point3F(0, 0, 1), 0.4f));
   RotationQuatF b(AngAxisF(Point3F(1, 0, 0), 0.9f));
   RotationQuatF ab;
   ab.setProduct(a, b);
   // With q^-1 (x) p (x) q, the left factor acts first.
   Point3F p(0.3f, 0.2f, 0.1f), viaA, viaAB, expected;
   a.rotatePoint(p, &viaA);
   b.rotatePoint(viaA, &expected);
   ab.rotatePoint(p, &viaAB);
   expectPointNear(viaAB, expected);

   RotationQuatF c = a;
   c.multiplyInPlace(b);
   EXPECT_EQ(c, ab);
}

TEST(MathRotations, SlerpTakesTheShorterArc)
{
   RotationQuatF a(AngAxisF(Point3F(0, 0, 1), 0.5f));
   RotationQuatF negated(-a.x, -a.y, -a.z, -a.w);
   RotationQuatF mid;
   mid.slerpBetween(a, negated, 0.5f);
   EXPECT_NEAR(mid.x, a.x, 1e-6f);
   EXPECT_NEAR(mid.y, a.y, 1e-6f);
   EXPECT_NEAR(mid.z, a.z, 1e-6f);
   EXPECT_NEAR(mid.w, a.w, 1e-6f);

   RotationQuatF identity;
   RotationQuatF b(AngAxisF(Point3F(0, 0, 1), 1.0f));
   mid.slerpBetween(identity, b, 0.5f);
   RotationQuatF half(AngAxisF(Point3F(0, 0, 1), 0.5f));
   EXPECT_NEAR(mid.z, half.z, 1e-6f);
   EXPECT_NEAR(mid.w, half.w, 1e-6f);
}

TEST(MathRotations, ExtrapolateContinuesTheMotion)
{
   // At time 0.5 the rotation is 0.3 rad, so at time 1 it is 0.6 rad.
   RotationQuatF q1;
   RotationQuatF q2(AngAxisF(Point3F(0, 0, 1), 0.3f));
   RotationQuatF out;
   out.extrapolate(q1, q2, 0.5f);
   RotationQuatF expected(AngAxisF(Point3F(0, 0, 1), 0.6f));
   EXPECT_NEAR(out.z, expected.z, 1e-5f);
   EXPECT_NEAR(out.w, expected.w, 1e-5f);
}
