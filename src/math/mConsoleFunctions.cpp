// The math library's global script functions: scalar math and polynomial solvers, vector
// arithmetic on "x y z" texts, and transforms ("px py pz ax ay az angle", angle in radians).

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "math/mHeading.h"
#include "math/mQuat.h"
#include "math/mSolver.h"
#include "math/mathTypes.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
/// A float turned into a script integer: NaN gives 0 and values beyond the 32-bit range saturate.
S32 floatToS32(F64 value)
{
   // NaN has to be caught first: both range tests below are false for it, and casting it to an
   // integer is undefined.
   if (std::isnan(value))
      return 0;
   // The limits are compared as F64, which holds both exactly; in F32 INT_MAX would round up to
   // 2147483648. An input of 3e9 comes back as 2147483647.
   if (value <= F64(INT_MIN))
      return INT_MIN;
   if (value >= F64(INT_MAX))
      return INT_MAX;
   return S32(value);
}

/// "count root root ...": the solvers fill only the first 'count' roots; the rest print as 0.
const char* rootsText(U32 count, const F32* roots, U32 slots)
{
   // Ample for the count and four roots: a float under %g takes at most 12 characters, so length
   // stays well below size and size - length cannot wrap round.
   const U32 size = 256;
   char* buffer = Con::reserveReturnBuffer(size);
   U32 length = U32(std::snprintf(buffer, size, "%d", S32(count)));
   // length leaves out the terminator, so each root is written over the one before it. A count of
   // 2 with roots 1 and 2 in three slots gives "2 1 2 0".
   for (U32 i = 0; i < slots; i++)
      length += U32(std::snprintf(buffer + length, size - length, " %g", roots[i]));
   return buffer;
}
} // namespace

// clang-format off

// --- scalars ---

DefineReadingConsoleFunction(getMax, F32, ( F32 v1, F32 v2 ), ,
   "@brief Returns the larger of two numbers.\n\n@ingroup Math")
{
   // A comparison with NaN is false, so v2 is returned if either argument is NaN; getMin does the
   // same.
   return v1 > v2 ? v1 : v2;
}

DefineReadingConsoleFunction(getMin, F32, ( F32 v1, F32 v2 ), ,
   "@brief Returns the smaller of two numbers.\n\n@ingroup Math")
{
   return v1 < v2 ? v1 : v2;
}

DefineReadingConsoleFunction(mAbs, F32, ( F32 v ), ,
   "@brief Returns the absolute value of a number.\n\n@ingroup Math")
{
   return std::fabs(v);
}

DefineReadingConsoleFunction(mAcos, F32, ( F32 v ), ,
   "@brief Returns the arc cosine of a number, in radians.\n\n@ingroup Math")
{
   // An argument outside -1..1 gives NaN, here and in mAsin; nothing limits it first.
   return std::acos(v);
}

DefineReadingConsoleFunction(mAsin, F32, ( F32 v ), ,
   "@brief Returns the arc sine of a number, in radians.\n\n@ingroup Math")
{
   return std::asin(v);
}

DefineReadingConsoleFunction(mCos, F32, ( F32 v ), ,
   "@brief Returns the cosine of an angle in radians.\n\n@ingroup Math")
{
   return std::cos(v);
}

DefineReadingConsoleFunction(mSin, F32, ( F32 v ), ,
   "@brief Returns the sine of an angle in radians.\n\n@ingroup Math")
{
   return std::sin(v);
}

DefineReadingConsoleFunction(mTan, F32, ( F32 v ), ,
   "@brief Returns the tangent of an angle in radians.\n\n@ingroup Math")
{
   return std::tan(v);
}

DefineReadingConsoleFunction(mAtan, F32, ( F32 rise, F32 run ), ,
   "@brief Returns the angle in radians of the slope rise over run (atan2).\n\n@ingroup Math")
{
   // The signs of both arguments choose the quadrant, so the result covers -pi to pi and a run of
   // 0 needs no special case: rise 1 and run -1 give 3/4 pi, about 2.356.
   return std::atan2(rise, run);
}

DefineReadingConsoleFunction(mCeil, S32, ( F32 v ), ,
   "@brief Rounds a number up to the next integer.\n\n@ingroup Math")
{
   // The rounding is done in floating point and only then narrowed, so floatToS32 settles NaN and
   // results too large for an integer. mFloor and mRound follow the same path.
   return floatToS32(std::ceil(v));
}

DefineReadingConsoleFunction(mFloor, S32, ( F32 v ), ,
   "@brief Rounds a number down to the next integer.\n\n@ingroup Math")
{
   return floatToS32(std::floor(v));
}

DefineReadingConsoleFunction(mRound, S32, ( F32 v ), ,
   "@brief Rounds a number to the nearest integer; halves round up (2.5 gives 3, -2.5 gives -2).\n\n"
   "@ingroup Math")
{
   // Floor after adding a half is what sends halves up on both sides of zero: -2.5 becomes -2.0
   // and stays -2, where std::round would give -3.
   return floatToS32(std::floor(v + 0.5f));
}

DefineReadingConsoleFunction(mClamp, F32, ( F32 v, F32 min, F32 max ), ,
   "@brief Limits a number to the range from min to max (min when min is above max).\n\n@ingroup Math")
{
   // The upper limit goes first and the lower one last, so min wins when the two cross: v 5, min
   // 10, max 0 gives 0 here and then 10. A NaN v fails the test and is replaced by max.
   F32 below = v < max ? v : max;
   return below > min ? below : min;
}

DefineReadingConsoleFunction(mSaturate, F32, ( F32 v ), ,
   "@brief Limits a number to the range from 0 to 1.\n\n@ingroup Math")
{
   // Unlike in mClamp, NaN passes through, since both comparisons are false and the last branch
   // returns v itself.
   return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

DefineReadingConsoleFunction(mLerp, F32, ( F32 from, F32 to, F32 t ), ,
   "@brief Interpolates linearly: (1 - t) * from + t * to; t is not limited to 0..1.\n\n@ingroup Math")
{
   // Weighting both ends gives exactly to at t = 1 for finite inputs; from + t * (to - from) can
   // miss it through rounding.
   return (1.0f - t) * from + t * to;
}

DefineReadingConsoleFunction(mDegToRad, F32, ( F32 v ), ,
   "@brief Converts an angle in degrees to radians.\n\n@ingroup Math")
{
   return mDegToRad(v);
}

DefineReadingConsoleFunction(mRadToDeg, F32, ( F32 v ), ,
   "@brief Converts an angle in radians to degrees.\n\n@ingroup Math")
{
   return mRadToDeg(v);
}

DefineReadingConsoleFunction(mExp, F32, ( F32 v ), , "@ingroup Math")
{
   return std::exp(v);
}

DefineReadingConsoleFunction(mLog, F32, ( F32 v ), ,
   "@brief Returns the natural logarithm of a number.\n\n@ingroup Math")
{
   // Zero gives minus infinity and a negative number NaN.
   return std::log(v);
}

DefineReadingConsoleFunction(mSqrt, F32, ( F32 v ), ,
   "@brief Returns the square root of a number.\n\n@ingroup Math")
{
   // A negative number gives NaN.
   return std::sqrt(v);
}

DefineReadingConsoleFunction(mPow, F32, ( F32 v, F32 p ), ,
   "@brief Returns v raised to the power p.\n\n@ingroup Math")
{
   // A negative v with a fractional p gives NaN; a p of 0 gives 1 whatever v is.
   return std::pow(v, p);
}

DefineReadingConsoleFunction(mFMod, F32, ( F32 v, F32 d ), ,
   "@brief Returns the remainder of v divided by d, with the sign of v.\n\n@ingroup Math")
{
   // The quotient is truncated towards zero, so -7 and 3 give -1, not 2. A d of 0 gives NaN.
   return std::fmod(v, d);
}

ConsoleReadingFunction(mPi, F32, 0, 0, "@brief Returns pi.\n\n@ingroup Math")
{
   return M_PI_F;
}

ConsoleReadingFunction(m2Pi, F32, 0, 0, "@brief Returns two pi.\n\n@ingroup Math")
{
   return M_2PI_F;
}

DefineReadingConsoleFunction(mIsPow2, bool, ( S32 v ), ,
   "@brief Tests whether an integer is a power of two.\n\n@ingroup Math")
{
   // In unsigned arithmetic, so the most negative integer (a single set bit) needs no overflow.
   U32 bits = U32(v);
   // bits - 1 flips the lowest set bit and the zeros under it, so the AND clears that bit and
   // leaves 0 only if it was the sole one: 8 & 7 is 0, but 12 & 11 is 8. Zero would pass this test
   // too and is ruled out first.
   return bits != 0 && (bits & (bits - 1)) == 0;
}

DefineReadingConsoleFunction(mFloatLength, const char*, ( F32 v, U32 precision ), ,
   "@brief Formats a number with a fixed number of decimals.\n\n"
   "@param v The number.\n@param precision Decimals from 0 to 9; larger values give 9.\n"
   "@tsexample\nmFloatLength(3.14159, 2); // \"3.14\"\n@endtsexample\n@ingroup Math")
{
   // A local array rather than a pointer to the literal, because the digit at index 2 is
   // overwritten: a precision of 2 makes it "%.2f". There is room for one digit only, which is why
   // the precision stops at 9.
   char format[] = "%.0f";
   format[2] = char('0' + (precision < 10 ? precision : 9));
   // The largest float has 39 digits before the point, so with a sign, the point and 9 decimals
   // the text always fits.
   const U32 size = 256;
   char* buffer = Con::reserveReturnBuffer(size);
   std::snprintf(buffer, size, format, v);
   return buffer;
}

DefineReadingConsoleFunction(mSolveQuadratic, const char*, ( F32 a, F32 b, F32 c ), ,
   "@brief Solves a*x^2 + b*x + c = 0.\n\n"
   "@return \"count x0 x1\": the number of real roots, then the roots in ascending order.\n@ingroup Math")
{
   // Zeroed because rootsText prints both slots even when the solver fills one or none. The solver
   // call is an argument of rootsText, so the roots are in place before they are read.
   F32 roots[2] = {};
   return rootsText(solveQuadratic(a, b, c, roots), roots, 2);
}

DefineReadingConsoleFunction(mSolveCubic, const char*, ( F32 a, F32 b, F32 c, F32 d ), ,
   "@brief Solves a*x^3 + b*x^2 + c*x + d = 0.\n\n"
   "@return \"count x0 x1 x2\": the number of real roots, then the roots in ascending order.\n"
   "@ingroup Math")
{
   // Starts at zero for the same reason as in mSolveQuadratic: all three slots are printed,
   // however many roots there are.
   F32 roots[3] = {};
   return rootsText(solveCubic(a, b, c, d, roots), roots, 3);
}

DefineReadingConsoleFunction(mSolveQuartic, const char*, ( F32 a, F32 b, F32 c, F32 d, F32 e ), ,
   "@brief Solves a*x^4 + b*x^3 + c*x^2 + d*x + e = 0.\n\n"
   "@return \"count x0 x1 x2 x3\": the number of real roots, then the roots in ascending order.\n"
   "@ingroup Math")
{
   F32 roots[4] = {};
   return rootsText(solveQuartic(a, b, c, d, e, roots), roots, 4);
}

DefineReadingConsoleFunction(getBoxCenter, Point3F, ( Box3F box ), ,
   "@brief Returns the centre of a box given as \"xMin yMin zMin xMax yMax zMax\".\n\n@ingroup Math")
{
   return box.getCenter();
}

// --- vectors ---

DefineReadingConsoleFunction(VectorAdd, VectorF, ( VectorF a, VectorF b ), ,
   "@brief Adds two vectors.\n\n"
   "@tsexample\nVectorAdd(\"1 2 3\", \"4 5 6\"); // \"5 7 9\"\n@endtsexample\n@ingroup Vectors")
{
   return a + b;
}

DefineReadingConsoleFunction(VectorSub, VectorF, ( VectorF a, VectorF b ), ,
   "@brief Subtracts vector b from vector a.\n\n"
   "@tsexample\nVectorSub(\"4 5 6\", \"1 2 3\"); // \"3 3 3\"\n@endtsexample\n@ingroup Vectors")
{
   return a - b;
}

DefineReadingConsoleFunction(VectorScale, VectorF, ( VectorF a, F32 scalar ), ,
   "@brief Multiplies a vector by a number.\n\n"
   "@tsexample\nVectorScale(\"1 2 3\", 2); // \"2 4 6\"\n@endtsexample\n@ingroup Vectors")
{
   return a * scalar;
}

DefineReadingConsoleFunction(VectorCross, VectorF, ( VectorF a, VectorF b ), ,
   "@brief Returns the cross product of two vectors.\n\n"
   "@tsexample\nVectorCross(\"1 0 0\", \"0 1 0\"); // \"0 0 1\"\n@endtsexample\n@ingroup Vectors")
{
   // The order of the arguments matters: swapping a and b negates the result.
   return mCross(a, b);
}

DefineReadingConsoleFunction(VectorDot, F32, ( VectorF a, VectorF b ), ,
   "@brief Returns the dot product of two vectors.\n\n"
   "@tsexample\nVectorDot(\"1 2 3\", \"4 5 6\"); // 32 = 1*4 + 2*5 + 3*6\n@endtsexample\n@ingroup Vectors")
{
   return mDot(a, b);
}

DefineReadingConsoleFunction(VectorDist, F32, ( VectorF a, VectorF b ), ,
   "@brief Returns the distance between two points.\n\n"
   "@tsexample\nVectorDist(\"1 1 1\", \"4 5 1\"); // 5\n@endtsexample\n@ingroup Vectors")
{
   return (b - a).len();
}

DefineReadingConsoleFunction(VectorLen, F32, ( VectorF v ), ,
   "@brief Returns the length of a vector.\n\n"
   "@tsexample\nVectorLen(\"3 4 0\"); // 5\n@endtsexample\n@ingroup Vectors")
{
   return v.len();
}

DefineReadingConsoleFunction(VectorLenSafe, F32, ( VectorF v ), ,
   "@brief Returns the length of a vector, or 0 when each component is at most 0.01 in size.\n\n"
   "@tsexample\nVectorLenSafe(\"0.005 0.005 0.005\"); // 0\n@endtsexample\n@ingroup Vectors")
{
   // Squaring removes the sign, and 1e-4 is 0.01 squared. The test is made on each component, not
   // on the length: "0.009 0.009 0.009" gives 0 though it is about 0.0156 long. A NaN component
   // fails the test and goes on to len().
   if (v.x * v.x <= 1e-4f && v.y * v.y <= 1e-4f && v.z * v.z <= 1e-4f)
      return 0.0f;
   return v.len();
}

DefineReadingConsoleFunction(VectorNormalize, VectorF, ( VectorF v ), ,
   "@brief Scales a vector to length 1; very short vectors come back unchanged.\n\n"
   "@tsexample\nVectorNormalize(\"3 0 4\"); // \"0.6 0 0.8\"\n@endtsexample\n@ingroup Vectors")
{
   v.normalizeGuarded();
   return v;
}

DefineReadingConsoleFunction(VectorLerp, VectorF, ( VectorF a, VectorF b, F32 t ), ,
   "@brief Interpolates linearly between two vectors: a * (1 - t) + b * t.\n\n"
   "@tsexample\nVectorLerp(\"0 0 0\", \"2 4 6\", 0.5); // \"1 2 3\"\n@endtsexample\n@ingroup Vectors")
{
   Point3F result;
   gMathRoutines.point3FLerp(&a, &b, t, &result);
   return result;
}

DefineReadingConsoleFunction(VectorPerp, Point2F, ( VectorF v ), , "")
{
   // A quarter turn clockwise in the xy plane, with z dropped: "1 0 5" gives "0 -1". The dot
   // product with the input's x and y is x * y - y * x, which is 0.
   return Point2F(v.y, -v.x);
}

DefineReadingConsoleFunction(VectorOrthoBasis, MatrixF, ( AngAxisF aaf ), ,
   "@brief Returns the three axes of a rotation given as \"x y z angle\" (angle in degrees), column by "
   "column.\n\n"
   "@tsexample\nVectorOrthoBasis(\"0 0 1 0\"); // \"1 0 0 0 1 0 0 0 1\"\n@endtsexample\n@ingroup Vectors")
{
   MatrixF basis;
   aaf.toMatrix(&basis);
   return basis;
}

DefineReadingConsoleFunction(Vector2DAngle, F32, ( VectorF v ), , "")
{
   // Only x and y take part; z is ignored, as it is in Vector2DAngleToHorizontal.
   return headingOf(Point2F(v.x, v.y));
}

DefineReadingConsoleFunction(Vector2DAngleToHorizontal, F32, ( VectorF v ), , "")
{
   return angleToHorizontalOf(Point2F(v.x, v.y));
}

// --- transforms ---

DefineReadingConsoleFunction(MatrixCreate, TransformF, ( VectorF position, AngAxisF orientation ), ,
   "@brief Makes a transform from a position and a rotation \"x y z angle\" with the angle in degrees.\n\n"
   "@return \"px py pz ax ay az angle\" with the angle in radians.\n@ingroup Matrices")
{
   return TransformF(position, orientation, true);
}

DefineReadingConsoleFunction(MatrixCreateFromEuler, TransformF, ( VectorF angles ), ,
   "@brief Makes a transform at the origin rotated by Euler angles in radians.\n\n@ingroup Matrices")
{
   // The angles go by way of a quaternion to an axis and angle, the form in which TransformF takes
   // its rotation.
   RotationQuatF q;
   q.setFromEuler(angles);
   AngAxisF orientation;
   orientation.setFromQuat(q);
   return TransformF(Point3F::Zero, orientation, true);
}

DefineReadingConsoleFunction(MatrixMulPoint, VectorF, ( TransformF transform, VectorF point ), ,
   "@brief Moves a point by a transform: rotated, then translated.\n\n@ingroup Matrices")
{
   return transform.getMatrix().mulP(point);
}

DefineReadingConsoleFunction(MatrixMulVector, VectorF, ( TransformF transform, VectorF vector ), ,
   "@brief Rotates a vector by the rotation of a transform.\n\n@ingroup Matrices")
{
   // The transform's position has no effect here, so this suits directions and normals; positions
   // need MatrixMulPoint.
   return transform.getMatrix().mulV(vector);
}

DefineReadingConsoleFunction(MatrixMultiply, TransformF, ( TransformF left, TransformF right ), ,
   "@brief Combines two transforms: the result applies right first, then left.\n\n@ingroup Matrices")
{
   // Order matters: with left a half turn about z at the origin and right an unrotated move by "1
   // 0 0", the product sits at "-1 0 0"; the other way round it would sit at "1 0 0".
   MatrixF product = left.getMatrix() * right.getMatrix();
   AngAxisF orientation;
   // A script transform is a position with an axis and angle, so the product is taken apart again
   // into these two.
   orientation.setFromMatrix(product);
   return TransformF(product.getPosition(), orientation, true);
}

// clang-format on
