/*
 * Compares, inverts, transposes, tests, decomposes and prints 4x4 float matrices, working directly
 * on the sixteen elements; only the box transform goes through the math routine table. The general
 * inverse overwrites its own matrix, while the other operations leave theirs unchanged. The Euler
 * extraction relies on the orthonormal 3x3 part that isAffine tests for, but does not check it.
 */
#include "math/mMatrix.h"

#include "core/util/consoleSeam.h"
#include "math/mBox.h"
#include "platform/moduleApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

bool MatrixF::operator==(const MatrixF& other) const
{
#if defined(__SSE__)
   // Four elements a compare, as floats (0 equals -0, NaN equals nothing): placing and drawing ask
   // this of every object every frame, and most answers are yes, which the scalar loop reaches
   // only after all sixteen.
   const __m128 rows = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(m), _mm_loadu_ps(other.m)),
                                             _mm_cmpeq_ps(_mm_loadu_ps(m + 4), _mm_loadu_ps(other.m + 4))),
                                  _mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(m + 8), _mm_loadu_ps(other.m + 8)),
                                             _mm_cmpeq_ps(_mm_loadu_ps(m + 12), _mm_loadu_ps(other.m + 12))));
   // Lane k of the combined mask stays set only if elements k, k+4, k+8 and k+12 all match, so 0xF
   // means sixteen equal pairs.
   return _mm_movemask_ps(rows) == 0xF;
#else
   for (U32 i = 0; i < 16; i++)
      if (m[i] != other.m[i])
         return false;
   return true;
#endif
}

KORVEX_MODULE_API bool MatrixF::fullInverse()
{
   // Cofactors of every element; the inverse is their transpose (the adjugate) over the
   // determinant.
   F32 c[16];
   // The terms are stored already transposed: c[4] is the cofactor of m[1], and c[1] that of m[4].
   // They need an array of their own, since later terms still read elements that writing into m
   // would have overwritten.
   c[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
          m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
   c[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
          m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
   c[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
          m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
   c[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
           m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
   c[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
          m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
   c[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
          m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
   c[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
          m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
   c[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
           m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
   c[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
          m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
   c[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
          m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
   c[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
           m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
   c[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
           m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
   c[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
          m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
   c[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
          m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
   c[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
           m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
   c[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
           m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

   // Expansion along the first row, reusing the cofactors of m[0] to m[3].
   F32 det = m[0] * c[0] + m[1] * c[4] + m[2] * c[8] + m[3] * c[12];
   // The test comes before the first write to m, so a failed call leaves the matrix intact. The
   // limit is absolute and so depends on scale: a uniform scale of 0.02 has determinant 0.000008
   // and is refused.
   if (std::fabs(det) < 1e-5f)
      return false;
   F32 inverse = 1.0f / det;
   for (U32 i = 0; i < 16; i++)
      m[i] = c[i] * inverse;
   return true;
}

void MatrixF::transposeTo(MatrixF& out) const
{
   // out must be another matrix: in place, m[1] would land in m[4] before m[4] is read, and the
   // old m[4] would be lost.
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         out.m[c * 4 + r] = m[r * 4 + c];
}

namespace
{
bool nearlyOrthonormal(const Point3F& a, const Point3F& b, const Point3F& c)
{
   const F32 tolerance = 1e-4f;
   if (std::fabs(mDot(b, a)) > tolerance || std::fabs(mDot(c, a)) > tolerance ||
       std::fabs(mDot(c, b)) > tolerance)
      return false;
   // Squared lengths are compared, so a length may be off by only about 0.00005: 1.0001 squares to
   // about 1.0002 and fails.
   for (const Point3F* v : {&a, &b, &c})
      if (std::fabs(1.0f - v->lenSquared()) > tolerance)
         return false;
   return true;
}
} // namespace

bool MatrixF::isAffine() const
{
   if (m[15] != 1.0f || m[12] != 0.0f || m[13] != 0.0f || m[14] != 0.0f)
      return false;
   return nearlyOrthonormal(getColumn(0), getColumn(1), getColumn(2)) &&
          nearlyOrthonormal(getRow(0), getRow(1), getRow(2));
}

EulerAnglesF MatrixF::extractEuler() const
{
   EulerAnglesF e;
   // Rounding can push a sine slightly past 1, where asin would return NaN, hence the clamp.
   e.x = std::asin(std::clamp(m[6], -1.0f, 1.0f));
   if (std::cos(e.x) != 0.0f)
   {
      // In a rotation the pairs (m[2], m[10]) and (m[4], m[5]) both have length |cos x|, so atan2
      // cancels that factor without a division and keeps the quadrant.
      e.y = std::atan2(-m[2], m[10]);
      e.z = std::atan2(-m[4], m[5]);
   }
   else
   {
      // Gimbal lock: only the sum of the y and z turns is known; all of it goes to z.
      e.y = 0.0f;
      e.z = std::atan2(m[1], m[0]);
   }
   return e;
}

void MatrixF::mul(Box3F& box) const
{
   gMathRoutines.matrixMulBox(this, &box.minExtents, &box.maxExtents);
}

void MatrixF::dumpMatrix(const char* caption) const
{
   // One column per line, so each line reads as an axis (the last one the translation); the
   // following lines are indented by the caption's width so the bars line up.
   int width = int(std::strlen(caption));
   for (U32 i = 0; i < 4; i++)
   {
      // Later lines pad with the caption's width plus three blanks, which match the space, equals
      // sign and space of the first.
      if (i == 0)
         Con::normalPrintf("%s = | %-8.4f %-8.4f %-8.4f %-8.4f |", caption, m[i], m[i + 4], m[i + 8],
                           m[i + 12]);
      else
         Con::normalPrintf("%*s   | %-8.4f %-8.4f %-8.4f %-8.4f |", width, "", m[i], m[i + 4], m[i + 8],
                           m[i + 12]);
   }
}
