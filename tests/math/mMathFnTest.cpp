/*
 * Pins down the math routine table and the point, matrix, box and plane operations, many of which
 * are called through gMathRoutines directly. Hand-worked values cover the conventions: matrices
 * are stored by rows, points are columns, and the right operand of a product acts first.
 * Randomised cases then compare routines bit for bit with scalar formulas, so a faster version
 * must keep the same order of additions. The remaining tests cover degenerate input, equality and
 * the printed form.
 */
#include "math/mMathFn.h"

#include "console/consoleTestSupport.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mRandom.h"
#include "math/mathTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using MathTest::expectPointNear;

namespace
{
// A positive angle turns x towards -y: the first row is (cos, sin, 0) and the second (-sin, cos,
// 0).
MatrixF rotationZ(F32 angle)
{
   return MatrixF(EulerAnglesF(0.0f, 0.0f, angle));
}

} // namespace

TEST(MathRoutines, TableHoldsRoutinesFromLoadAndInstallKeepsThem)
{
   MathRoutineTable before;
   // The table is copied before the install calls below, so it must already be filled by then. The
   // byte comparison at the end shows that installing again changes no entry.
   std::memcpy(&before, &gMathRoutines, sizeof(before));
   ASSERT_NE(before.matrixMultiply, nullptr);
   EXPECT_EQ(before.matrixMultiply, before.matrixMultiplyAligned);
   installMathRoutines();
   Math::installCRoutines();
   EXPECT_EQ(std::memcmp(&before, &gMathRoutines, sizeof(before)), 0);
}

TEST(MathRoutines, MulDivWrapsTheProductIn32Bits)
{
   // 65536 * 65536 is 2^32, which wraps to 0 before the division. A 64-bit intermediate would give
   // 2^31 instead.
   EXPECT_EQ(gMathRoutines.mulDivS32(65536, 65536, 2), 0);
   // -21 / 2 is rounded towards zero, not down to -11.
   EXPECT_EQ(gMathRoutines.mulDivS32(-7, 3, 2), -10);
   // The quotient 2^31 does not fit in 32 signed bits and wraps back to S32_MIN. A plain signed
   // division overflows on this pair, so a routine must handle it apart.
   EXPECT_EQ(gMathRoutines.mulDivS32(S32_MIN, 1, -1), S32_MIN);
   EXPECT_EQ(gMathRoutines.mulDivU32(65536u, 65536u, 2u), 0u);
   EXPECT_EQ(gMathRoutines.mulDivU32(100000u, 3u, 7u), 42857u);
}

TEST(MathRoutines, CatmullRomPassesThroughTheInnerPoints)
{
   // The first argument is the position between the second and third points; the outer two only
   // shape the curve. At 0 and 1 the result is the inner point itself.
   EXPECT_FLOAT_EQ(gMathRoutines.catmullRom(0.0f, 5.0f, 1.0f, 3.0f, 9.0f), 1.0f);
   EXPECT_FLOAT_EQ(gMathRoutines.catmullRom(1.0f, 5.0f, 1.0f, 3.0f, 9.0f), 3.0f);
   // 0.5 * ((3 - 9 + 9 - 5)/8 + (10 - 5 + 12 - 9)/4 + (3 - 5)/2 + 2)
   EXPECT_FLOAT_EQ(gMathRoutines.catmullRom(0.5f, 5.0f, 1.0f, 3.0f, 9.0f), 1.375f);
}

TEST(MathRoutines, Normalisation)
{
   Point3F zero(0.0f, 0.0f, 0.0f);
   // A zero vector has no direction; it becomes the unit z vector instead of dividing by zero.
   zero.normalize();
   EXPECT_EQ(zero, Point3F(0.0f, 0.0f, 1.0f));
   Point3F down(0.0f, 0.0f, -5.0f);
   down.normalize();
   EXPECT_EQ(down, Point3F(0.0f, 0.0f, -1.0f));
   Point3F v(3.0f, 0.0f, 4.0f);
   // The argument is the wanted length: the vector has length 5, so it is scaled by 10 / 5 = 2.
   v.normalize(10.0f);
   expectPointNear(v, Point3F(6.0f, 0.0f, 8.0f));

   Point2F p(3.0f, 4.0f);
   p.normalize();
   EXPECT_FLOAT_EQ(p.x, 0.6f);
   EXPECT_FLOAT_EQ(p.y, 0.8f);
   Point2D d(0.0, -2.0);
   d.normalize(3.0);
   EXPECT_DOUBLE_EQ(d.y, -3.0);
}

TEST(MathRoutines, GuardedNormalisationLeavesTinyVectorsAlone)
{
   Point3F tiny(0.005f, 0.0f, 0.0f);
   // The return value is the length before scaling, or 0 when the vector was too short and was
   // left as it was. For Point3F the limit lies somewhere between 0.005 and 0.2.
   EXPECT_EQ(tiny.normalizeGuarded(), 0.0f);
   EXPECT_EQ(tiny, Point3F(0.005f, 0.0f, 0.0f));
   Point3F small(0.2f, 0.0f, 0.0f);
   EXPECT_FLOAT_EQ(small.normalizeGuarded(), 0.2f);
   EXPECT_FLOAT_EQ(small.x, 1.0f);

   Point2F zero2;
   // Unlike normalize() on a 3D zero vector, the guarded form puts no default direction in its
   // place.
   zero2.normalizeGuarded();
   EXPECT_EQ(zero2, Point2F(0.0f, 0.0f));
   Point2F tiny2(5e-5f, 0.0f);
   tiny2.normalizeGuarded();
   EXPECT_EQ(tiny2.x, 5e-5f);
   Point2F p(0.0f, -0.5f);
   p.normalizeGuarded();
   EXPECT_EQ(p, Point2F(0.0f, -1.0f));
}

TEST(MathRoutines, LerpAndBulkDotProducts)
{
   Point3F a(0.0f, 2.0f, 4.0f), b(10.0f, 2.0f, -4.0f), out;
   // out = a + (b - a) * 0.25, so z = 4 + (-8) * 0.25 = 2.
   gMathRoutines.point3FLerp(&a, &b, 0.25f, &out);
   EXPECT_EQ(out, Point3F(2.5f, 2.0f, 2.0f));

   // Vertices with a colour between the positions: a 16-byte stride.
   struct Vertex
   {
      Point3F position;
      U32 colour;
   } vertices[3] = {{{1, 0, 0}, 0}, {{0, 2, 0}, 0}, {{1, 1, 1}, 0}};
   Point3F v(2.0f, 3.0f, 4.0f);
   F32 dots[3];
   // The stride is in bytes from one position to the next, which lets the routine step over the
   // colour.
   gMathRoutines.point3FBulkDot(&v, vertices, 3, sizeof(Vertex), dots);
   EXPECT_EQ(dots[0], 2.0f);
   EXPECT_EQ(dots[1], 6.0f);
   EXPECT_EQ(dots[2], 9.0f);
   const U32 indices[2] = {2, 0};
   // Results follow the order of the index list, not the vertex numbers: dots[0] belongs to vertex
   // 2.
   gMathRoutines.point3FIndexedBulkDot(&v, vertices, 2, sizeof(Vertex), indices, dots);
   EXPECT_EQ(dots[0], 9.0f);
   EXPECT_EQ(dots[1], 2.0f);
}

TEST(MathRoutines, MatrixProductAppliesTheRightOperandFirst)
{
   MatrixF translate;
   translate.setPosition(Point3F(10.0f, 0.0f, 0.0f));
   MatrixF rotate = rotationZ(M_HALFPI_F);
   // Rotate first (x goes to -y), then translate.
   expectPointNear((translate * rotate).mulP(Point3F(1.0f, 0.0f, 0.0f)), Point3F(10.0f, -1.0f, 0.0f));
   // Translate first, then rotate the translated point.
   expectPointNear((rotate * translate).mulP(Point3F(1.0f, 0.0f, 0.0f)), Point3F(0.0f, -11.0f, 0.0f));

   MatrixF m = rotate;
   // The output is also the left operand, so the product must not read elements it has already
   // overwritten.
   m.mul(m, translate);
   EXPECT_EQ(m, rotate * translate);
}

TEST(MathRoutines, AffineInversesUndoTheTransform)
{
   MatrixF m(EulerAnglesF(0.3f, -0.7f, 1.1f), Point3F(1.0f, 2.0f, 3.0f));
   // With a scale in the matrix, transposing the rotation part is not enough to invert it; the
   // scale has to be divided out as well.
   m.scale(Point3F(2.0f, 2.0f, 2.0f));
   Point3F p(0.5f, -4.0f, 7.0f);
   Point3F moved = m.mulP(p);

   MatrixF inverse = m;
   inverse.inverse();
   expectPointNear(inverse.mulP(moved), p, 1e-4f);

   MatrixF inverseTo;
   m.invertTo(&inverseTo);
   // Exact equality: inverting in place and inverting into another matrix must give the same
   // floats.
   EXPECT_EQ(inverseTo, inverse);

   MatrixF rigid(EulerAnglesF(0.3f, -0.7f, 1.1f), Point3F(1.0f, 2.0f, 3.0f));
   MatrixF rigidInverse = rigid;
   // This matrix holds a rotation and a translation but no scale, unlike m above.
   rigidInverse.affineInverse();
   expectPointNear(rigidInverse.mulP(rigid.mulP(p)), p, 1e-4f);
}

TEST(MathRoutines, InverseToLeavesTheOutputOfASingularMatrix)
{
   MatrixF singular;
   for (U32 r = 0; r < 3; r++)
      for (U32 c = 0; c < 3; c++)
         singular(r, c) = 0.0f;
   // A recognisable starting value, so that any write by the failed inversion would be seen.
   MatrixF out(EulerAnglesF(0.1f, 0.2f, 0.3f));
   MatrixF before = out;
   singular.invertTo(&out);
   EXPECT_EQ(out, before);
}

TEST(MathRoutines, FullInverse)
{
   MatrixF m;
   // The last row becomes (0, 0, -1, 0), as in a perspective projection, which an affine inverse
   // cannot handle. The lower right block is 3, 2 over -1, 0 with determinant 3 * 0 - 2 * (-1) =
   // 2, so a full inverse exists.
   m.m[14] = -1.0f;
   m.m[11] = 2.0f;
   m.m[15] = 0.0f;
   m.m[10] = 3.0f;
   MatrixF inverse = m;
   ASSERT_TRUE(inverse.fullInverse());
   MatrixF product = m * inverse;
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(product.m[i], MatrixF::Identity.m[i], 1e-6f) << i;

   MatrixF nearlySingular;
   // The determinant is 1e-6: not zero, yet small enough to be refused. The matrix must then be
   // left untouched.
   nearlySingular.m[0] = 1e-6f;
   MatrixF before = nearlySingular;
   EXPECT_FALSE(nearlySingular.fullInverse());
   EXPECT_EQ(nearlySingular, before);
}

TEST(MathRoutines, TransposeScaleDeterminantAndNormalize)
{
   MatrixF m;
   // Each element holds its own index, so a misplaced one is noticed: t(1, 3) must be m(3, 1) =
   // 13.
   for (U32 i = 0; i < 16; i++)
      m.m[i] = F32(i);
   MatrixF t;
   m.transposeTo(t);
   EXPECT_EQ(t(1, 3), m(3, 1));
   EXPECT_EQ(t.transpose(), m);

   MatrixF s;
   s.scale(Point3F(2.0f, 3.0f, 4.0f));
   EXPECT_EQ(s.m[0], 2.0f);
   EXPECT_EQ(s.m[5], 3.0f);
   EXPECT_EQ(s.m[10], 4.0f);
   EXPECT_EQ(s.determinant(), 24.0f);

   MatrixF skewed;
   skewed.setColumn(0, Point3F(2.0f, 0.0f, 0.0f));
   skewed.setColumn(1, Point3F(1.0f, 3.0f, 0.0f));
   skewed.setColumn(2, Point3F(0.0f, 5.0f, 5.0f));
   skewed.setPosition(Point3F(7.0f, 8.0f, 9.0f));
   // The axes are made perpendicular in turn and then given unit length. The y column (1, 3, 0)
   // loses its part along x and becomes (0, 3, 0), then (0, 1, 0). The translation is not part of
   // this.
   skewed.normalize();
   expectPointNear(skewed.getColumn(0), Point3F(1.0f, 0.0f, 0.0f));
   expectPointNear(skewed.getColumn(1), Point3F(0.0f, 1.0f, 0.0f));
   expectPointNear(skewed.getColumn(2), Point3F(0.0f, 0.0f, 1.0f));
   EXPECT_EQ(skewed.getPosition(), Point3F(7.0f, 8.0f, 9.0f));
}

// One line per column (x axis, y axis, z axis, translation with m15 last); the lines after the
// first are indented by the caption's width so that the bars line up.
TEST(MathRoutines, DumpMatrixPrintsColumnsUnderOneAnother)
{
   MatrixF placed;
   // The negative number shows the padding: a value and its spaces take nine characters, so a
   // minus sign uses up one space and the columns stay aligned.
   placed.setPosition(Point3F(7.0f, -8.5f, 9.25f));
   const struct
   {
      const char* caption;
      std::vector<std::string> lines;
   } cases[] = {
       {"M",
        {"M = | 1.0000   0.0000   0.0000   0.0000   |", "    | 0.0000   1.0000   0.0000   0.0000   |",
         "    | 0.0000   0.0000   1.0000   0.0000   |", "    | 7.0000   -8.5000  9.2500   1.0000   |"}},
       {"view",
        {"view = | 1.0000   0.0000   0.0000   0.0000   |", "       | 0.0000   1.0000   0.0000   0.0000   |",
         "       | 0.0000   0.0000   1.0000   0.0000   |", "       | 7.0000   -8.5000  9.2500   1.0000   |"}},
   };
   for (const auto& c : cases)
   {
      // Created inside the loop so that each caption's lines are collected on their own.
      ConsoleTest::LevelCapture capture;
      placed.dumpMatrix(c.caption);
      std::vector<std::string> got;
      for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      {
         EXPECT_EQ(line.level, U32(ConsoleLogLevelNormal)) << line.text;
         got.push_back(line.text);
      }
      EXPECT_EQ(got, c.lines) << c.caption;
   }
}

TEST(MathRoutines, IsAffine)
{
   EXPECT_TRUE(MatrixF(EulerAnglesF(0.2f, 0.4f, 0.6f), Point3F(1, 2, 3)).isAffine());
   MatrixF bottom;
   // isAffine() is stricter than the usual meaning. Besides a last row of (0, 0, 0, 1) it wants
   // perpendicular axes of unit length, so the skew and the 1 percent scale below are refused too.
   bottom.m[12] = 0.5f;
   EXPECT_FALSE(bottom.isAffine());
   MatrixF skew;
   skew.setColumn(1, Point3F(-0.5f, 1.0f, 0.0f));
   EXPECT_FALSE(skew.isAffine());
   MatrixF scaled;
   scaled.scale(Point3F(1.01f, 1.0f, 1.0f));
   EXPECT_FALSE(scaled.isAffine());
}

TEST(MathRoutines, MulBoxBoundsARotatedBox)
{
   Box3F box(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   MatrixF m = rotationZ(M_PI_F / 4.0f);
   m.setPosition(Point3F(0.0f, 0.0f, 10.0f));
   // The box is replaced by the axis-aligned box around its rotated self. At 45 degrees a half
   // size of 1 grows to cos + sin = 1.414 in x and y, while z only moves, from -1..1 to 9..11.
   m.mul(box);
   F32 r = std::sqrt(2.0f);
   expectPointNear(box.minExtents, Point3F(-r, -r, 9.0f));
   expectPointNear(box.maxExtents, Point3F(r, r, 11.0f));
}

TEST(MathRoutines, MulPoint4FAndScaledPlane)
{
   MatrixF m;
   // The last row becomes (0, 0, 1, 1), so w = z + w = 3 + 1 = 4.
   m.m[14] = 1.0f;
   Point4F out = m.mul(Point4F(1.0f, 2.0f, 3.0f, 1.0f));
   EXPECT_EQ(out, Point4F(1.0f, 2.0f, 3.0f, 4.0f));

   // The plane z = 1 (normal up, d = -1), scaled by 2 along z and moved up by 5: z = 7.
   MatrixF place;
   place.setPosition(Point3F(0.0f, 0.0f, 5.0f));
   Point3F scale(1.0f, 1.0f, 2.0f);
   PlaneF plane(0.0f, 0.0f, 1.0f, -1.0f), mapped;
   gMathRoutines.matrixMulScaledPlane(&place, &scale, &plane, &mapped);
   expectPointNear(mapped.getNormal(), Point3F(0.0f, 0.0f, 1.0f));
   // With a unit normal pointing up, a plane at z = 7 needs d = -7 for normal . p + d to be zero.
   EXPECT_FLOAT_EQ(mapped.d, -7.0f);
}

TEST(MathRoutines, MulPoint4FAddsEachRowInOrderToTheBit)
{
   // Each row is summed left to right with no fused steps, so the results stay the same whatever
   // instructions compute them: rounding, signed zeros, tiny and huge values included.
   MRandomLCG random(77);
   auto value = [&]()
   {
      const F32 special[] = {0.0f, -0.0f, 1e-40f, -3e38f, 3e38f, 1.0f / 3.0f};
      // About half the picks fall below 6 and take a special value: signed zeros, a denormal, or
      // magnitudes whose products overflow to infinity. The others are ordinary numbers between
      // about -5000 and 5000.
      const U32 pick = U32(random.randomUnit() * 12.0f);
      return pick < 6 ? special[pick] : (random.randomUnit() - 0.5f) * 1e4f;
   };
   for (U32 round = 0; round < 2000; round++)
   {
      MatrixF m;
      for (F32& element : m.m)
         element = value();
      const Point4F p(value(), value(), value(), value());
      const F32* r = m.m;
      const Point4F expected(r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3] * p.w,
                             r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7] * p.w,
                             r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11] * p.w,
                             r[12] * p.x + r[13] * p.y + r[14] * p.z + r[15] * p.w);
      Point4F out;
      gMathRoutines.matrixMulPoint4F(&m, &p, &out);
      // Bytes are compared because == would accept 0 for -0 and would reject a NaN that matches
      // its expected bits.
      EXPECT_EQ(std::memcmp(&out, &expected, sizeof(out)), 0) << round;
   }
}

TEST(MathRoutines, MatrixProductAddsEachElementInOrderToTheBitAndMayOverwriteAnOperand)
{
   MRandomLCG random(78);
   auto value = [&]()
   {
      const F32 special[] = {0.0f, -0.0f, 1e-40f, -3e38f, 3e38f, 1.0f / 3.0f};
      const U32 pick = U32(random.randomUnit() * 12.0f);
      return pick < 6 ? special[pick] : (random.randomUnit() - 0.5f) * 1e4f;
   };
   for (U32 round = 0; round < 1000; round++)
   {
      MatrixF a, b, expected;
      for (U32 i = 0; i < 16; i++)
      {
         a.m[i] = value();
         b.m[i] = value();
      }
      for (U32 r = 0; r < 4; r++)
         for (U32 c = 0; c < 4; c++)
            expected.m[r * 4 + c] = a.m[r * 4] * b.m[c] + a.m[r * 4 + 1] * b.m[4 + c] +
                                    a.m[r * 4 + 2] * b.m[8 + c] + a.m[r * 4 + 3] * b.m[12 + c];
      MatrixF out;
      gMathRoutines.matrixMultiply(&a, &b, &out);
      EXPECT_EQ(std::memcmp(out.m, expected.m, sizeof(out.m)), 0) << round;
      // The destination may be either operand. If row 0 of the result were stored before the other
      // rows had read the right operand, those rows would use new values.
      MatrixF left = a;
      gMathRoutines.matrixMultiply(&left, &b, &left);
      EXPECT_EQ(std::memcmp(left.m, expected.m, sizeof(left.m)), 0) << round;
      MatrixF right = b;
      gMathRoutines.matrixMultiply(&a, &right, &right);
      EXPECT_EQ(std::memcmp(right.m, expected.m, sizeof(right.m)), 0) << round;
   }
}

TEST(MathRoutines, MulBoxAddsTheSmallerAndLargerProductsInOrderToTheBit)
{
   // Each row's translation plus, axis by axis, the smaller (larger) of the two products: the
   // vector form must pick and add exactly as this scalar form does, signed zeros included.
   MRandomLCG random(79);
   auto value = [&]()
   {
      const F32 special[] = {0.0f, -0.0f, 1e-40f, -3e38f, 3e38f, 1.0f / 3.0f};
      const U32 pick = U32(random.randomUnit() * 12.0f);
      return pick < 6 ? special[pick] : (random.randomUnit() - 0.5f) * 1e4f;
   };
   for (U32 round = 0; round < 2000; round++)
   {
      MatrixF m;
      // The last row keeps its default; a box transform needs just the three rows with the
      // translation in their fourth element.
      for (U32 i = 0; i < 12; i++)
         m.m[i] = value();
      Point3F min(value(), value(), value());
      Point3F max(value(), value(), value());
      Point3F expectedMin, expectedMax;
      for (U32 i = 0; i < 3; i++)
      {
         // The sum starts from the translation, and the products are added to it in axis order.
         // Adding the translation last could round differently.
         F32 lo = m.m[i * 4 + 3];
         F32 hi = lo;
         for (U32 j = 0; j < 3; j++)
         {
            const F32 a = m.m[i * 4 + j] * min[j];
            const F32 b = m.m[i * 4 + j] * max[j];
            // When the products are equal, as 0 and -0 are, or one is NaN, a < b is false: the
            // lower sum then takes b and the upper one a. A vector version has to choose its
            // operand order to match.
            lo += a < b ? a : b;
            hi += a < b ? b : a;
         }
         expectedMin[i] = lo;
         expectedMax[i] = hi;
      }
      gMathRoutines.matrixMulBox(&m, &min, &max);
      EXPECT_EQ(std::memcmp(&min, &expectedMin, sizeof(min)), 0) << round;
      EXPECT_EQ(std::memcmp(&max, &expectedMax, sizeof(max)), 0) << round;
   }
}

TEST(MathRoutines, EulerRotationWithAZeroAngleMatchesTheGeneralFormulaToTheBit)
{
   // Two angles set and one exactly 0 (of either sign) take the general formula with the zero's
   // sine and cosine; the matrix must be the one sin and cos of every angle give.
   const F32 angles[][3] = {
       {0.5f, 0.0f, 1.3f},   {0.5f, -0.0f, 1.3f}, {-2.1f, 0.0f, -0.4f}, {0.0f, 0.7f, 0.2f},
       {-0.0f, -1.9f, 3.0f}, {1.1f, 2.2f, 0.0f},  {-0.3f, 0.8f, -0.0f}, {1e-30f, 0.0f, -1e-30f},
   };
   for (const auto& a : angles)
   {
      MatrixF m(EulerAnglesF(a[0], a[1], a[2]));
      const F32 sx = std::sin(a[0]), cx = std::cos(a[0]);
      const F32 sy = std::sin(a[1]), cy = std::cos(a[1]);
      const F32 sz = std::sin(a[2]), cz = std::cos(a[2]);
      MatrixF expected;
      expected.m[0] = cy * cz - sx * sy * sz;
      expected.m[1] = cy * sz + sx * sy * cz;
      // The sign of a zero matters here: with a middle angle of 0 and a positive cosine this is
      // -0, and with -0 it is +0. A shortcut that wrote a plain 0 would fail the byte comparison.
      expected.m[2] = -cx * sy;
      expected.m[4] = -cx * sz;
      expected.m[5] = cx * cz;
      expected.m[6] = sx;
      expected.m[8] = sy * cz + sx * cy * sz;
      expected.m[9] = sy * sz - sx * cy * cz;
      expected.m[10] = cx * cy;
      EXPECT_EQ(std::memcmp(m.m, expected.m, sizeof(m.m)), 0) << a[0] << " " << a[1] << " " << a[2];
   }
}

TEST(MathRoutines, MatrixEqualityComparesEveryElementAsFloats)
{
   const MatrixF base = MatrixF::Identity;
   EXPECT_TRUE(base == MatrixF::Identity);
   EXPECT_TRUE(base.isIdentity());
   for (U32 i = 0; i < 16; i++)
   {
      MatrixF other = base;
      other.m[i] += 0.5f;
      // Both orders are checked, with a single element changed, so an element left out of the
      // comparison would be found.
      EXPECT_FALSE(other == base) << "element " << i;
      EXPECT_FALSE(base == other) << "element " << i;
      // Zero equals negative zero; NaN equals nothing, not even itself.
      MatrixF signedZero = base;
      // The zero elements get a negative sign, which changes their bits but not their value; a
      // byte comparison would call the matrices different.
      signedZero.m[i] = base.m[i] == 0.0f ? -0.0f : base.m[i];
      EXPECT_TRUE(signedZero == base) << "element " << i;
      MatrixF notANumber = base;
      notANumber.m[i] = std::nanf("");
      // The same object stands on both sides, so a shortcut that compares addresses or bytes would
      // wrongly report equality.
      EXPECT_FALSE(notANumber == notANumber) << "element " << i;
   }
}

TEST(MathRoutines, DumpMatrixPrintsOneColumnPerLine)
{
   VL2Test::ConsoleCapture capture;
   MatrixF m;
   m.setPosition(Point3F(1.5f, 0.0f, 0.0f));
   m.dumpMatrix("M");
   // The count is asserted before the lines are indexed, so a short capture ends the test instead
   // of reading past the end.
   ASSERT_EQ(capture.lines().size(), 4u);
   EXPECT_EQ(capture.lines()[0], "M = | 1.0000   0.0000   0.0000   0.0000   |");
   EXPECT_EQ(capture.lines()[1], "    | 0.0000   1.0000   0.0000   0.0000   |");
   EXPECT_EQ(capture.lines()[2], "    | 0.0000   0.0000   1.0000   0.0000   |");
   // The translation is the fourth column of the matrix and so the last line printed, with its x
   // value first.
   EXPECT_EQ(capture.lines()[3], "    | 1.5000   0.0000   0.0000   1.0000   |");
}
