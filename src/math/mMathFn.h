#pragma once

// The math routine table: the hot operations (normalisation, interpolation, matrix products and
// inverses, Euler and quaternion conversion, box and plane transformation, bulk dot products) are
// called through these function pointers so that a processor-specific start-up could place faster
// versions. The table holds the portable routines from load on; nothing replaces them.

#include "platform/types.h"

struct Point2F;
struct Point2D;
struct Point3F;
struct Point3D;
struct Point4F;
struct PlaneF;
class MatrixF;

static constexpr F32 M_PI_F = 3.14159265358979323846f;
static constexpr F32 M_2PI_F = 6.28318530717958647692f;
static constexpr F32 M_HALFPI_F = 1.57079632679489661923f;
static constexpr F64 M_PI_D = 3.14159265358979323846;

/// The same constants under the short names source files use.
namespace MathConstants
{
inline constexpr F32 kPi = M_PI_F;
inline constexpr F32 kTwoPi = M_2PI_F;
} // namespace MathConstants

namespace BitMath
{
inline bool isPowerOfTwo(U32 value)
{
   return value != 0 && (value & (value - 1)) == 0;
}
} // namespace BitMath

inline F32 mDegToRad(F32 degrees)
{
   return degrees * M_PI_F / 180.0f;
}

inline F32 mRadToDeg(F32 radians)
{
   return radians * 180.0f / M_PI_F;
}

/// Every pointer argument is read, or written where the routine says "out" or "in place".
struct MathRoutineTable
{
   /// a*b wraps in 32 bits, then divides by c (truncating); c must not be 0.
   S32 (*mulDivS32)(S32 a, S32 b, S32 c);
   U32 (*mulDivU32)(U32 a, U32 b, U32 c);
   F32 (*catmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
   void (*sinCos)(F32 angle, F32* sinOut, F32* cosOut);
   void (*sinCosD)(F64 angle, F64* sinOut, F64* cosOut);
   /// No test for zero length.
   void (*point2FNormalize)(Point2F* p);
   void (*point2FNormalizeTo)(Point2F* p, F32 length);
   void (*point2DNormalize)(Point2D* p);
   void (*point2DNormalizeTo)(Point2D* p, F64 length);
   /// A vector of exactly zero length becomes (0, 0, 1).
   void (*point3FNormalize)(Point3F* p);
   void (*point3FNormalizeTo)(Point3F* p, F32 length);
   void (*point3FLerp)(const Point3F* a, const Point3F* b, F32 t, Point3F* out);
   void (*point3DNormalize)(Point3D* p);
   void (*point3DLerp)(const Point3D* a, const Point3D* b, F64 t, Point3D* out);
   /// out[i] = v . (the Point3F at base + i * stride bytes).
   void (*point3FBulkDot)(const Point3F* v, const void* base, U32 count, U32 stride, F32* out);
   /// out[i] = v . (the Point3F at base + indices[i] * stride bytes).
   void (*point3FIndexedBulkDot)(const Point3F* v, const void* base, U32 count, U32 stride,
                                 const U32* indices, F32* out);
   void (*quatToMatrix)(F32 x, F32 y, F32 z, F32 w, MatrixF* out);
   void (*matrixFromEuler)(const Point3F* angles, MatrixF* out);
   void (*matrixFromEulerAndPosition)(const Point3F* angles, const Point3F* position, MatrixF* out);
   void (*matrixIdentity)(MatrixF* out);
   /// Affine inverse through the adjugate of the 3x3 part; needs an invertible 3x3 part.
   void (*matrixInverse)(MatrixF* m);
   /// As matrixInverse into out; out is left untouched when the determinant is exactly 0.
   void (*matrixInverseTo)(const MatrixF* src, MatrixF* out);
   /// Inverse of a matrix whose 3x3 part is orthonormal.
   void (*matrixAffineInverse)(MatrixF* m);
   void (*matrixTranspose)(MatrixF* m);
   /// Multiplies columns 0, 1, 2 of every row by s.x, s.y, s.z.
   void (*matrixScale)(MatrixF* m, const Point3F* s);
   void (*matrixNormalize)(MatrixF* m);
   /// Determinant of the 3x3 part.
   F32 (*matrixDeterminant)(const MatrixF* m);
   /// out = a * b over the full 4x4; out must be neither a nor b.
   void (*matrixMultiply)(const MatrixF* a, const MatrixF* b, MatrixF* out);
   void (*matrixMultiplyAligned)(const MatrixF* a, const MatrixF* b, MatrixF* out);
   void (*matrixMulPoint4F)(const MatrixF* m, const Point4F* p, Point4F* out);
   /// Maps a plane through m after the scale s (m's 3x3 part taken as orthonormal).
   void (*matrixMulScaledPlane)(const MatrixF* m, const Point3F* s, const PlaneF* plane, PlaneF* out);
   /// Bounds of the box (min, max) transformed by m, in place.
   void (*matrixMulBox)(const MatrixF* m, Point3F* min, Point3F* max);
};

/// Read by every caller for every call.
extern MathRoutineTable gMathRoutines;

/// Stores the portable routines in the table (the same ones it holds from load).
void installMathRoutines();

namespace Math
{
/// The name the platform's math start-up uses for installMathRoutines.
inline void installCRoutines()
{
   installMathRoutines();
}
} // namespace Math
