#include "math/mMathFn.h"
#include "math/mBoxTransform.h"

#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "platform/moduleApi.h"

#include <cmath>
#include <cstring>
#include <utility>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// The portable routines. They call each other directly: the table holds exactly these.
namespace
{
S32 mulDivS32(S32 a, S32 b, S32 c)
{
   // The product wraps in 32 bits; the one quotient that overflows (INT_MIN / -1) wraps too.
   S32 product = S32(U32(a) * U32(b));
   if (c == -1)
      return S32(0u - U32(product));
   return product / c;
}

U32 mulDivU32(U32 a, U32 b, U32 c)
{
   return (a * b) / c;
}

F32 catmullRom(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   F32 t2 = t * t;
   F32 t3 = t2 * t;
   return 0.5f * ((3.0f * p1 - 3.0f * p2 + p3 - p0) * t3 + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                  (p2 - p0) * t + 2.0f * p1);
}

void sinCos(F32 angle, F32* sinOut, F32* cosOut)
{
   *sinOut = std::sin(angle);
   *cosOut = std::cos(angle);
}

void sinCosD(F64 angle, F64* sinOut, F64* cosOut)
{
   *sinOut = std::sin(angle);
   *cosOut = std::cos(angle);
}

// Scales a 2D or 3D point (float or double) to the given length: one quotient, then products.
template<class P, class S> void scale2ToLength(P* p, S length)
{
   S factor = length / std::sqrt(p->x * p->x + p->y * p->y);
   p->x *= factor;
   p->y *= factor;
}

template<class P, class S> void scale3ToLength(P* p, S length)
{
   S factor = length / std::sqrt(p->x * p->x + p->y * p->y + p->z * p->z);
   p->x *= factor;
   p->y *= factor;
   p->z *= factor;
}

void point2FNormalize(Point2F* p)
{
   scale2ToLength(p, 1.0f);
}

void point2FNormalizeTo(Point2F* p, F32 length)
{
   scale2ToLength(p, length);
}

void point2DNormalize(Point2D* p)
{
   scale2ToLength(p, 1.0);
}

void point2DNormalizeTo(Point2D* p, F64 length)
{
   scale2ToLength(p, length);
}

void point3FNormalize(Point3F* p)
{
   if (p->x * p->x + p->y * p->y + p->z * p->z == 0.0f)
      p->set(0.0f, 0.0f, 1.0f);
   else
      scale3ToLength(p, 1.0f);
}

void point3FNormalizeTo(Point3F* p, F32 length)
{
   scale3ToLength(p, length);
}

void point3FLerp(const Point3F* a, const Point3F* b, F32 t, Point3F* out)
{
   F32 s = 1.0f - t;
   out->x = s * a->x + t * b->x;
   out->y = s * a->y + t * b->y;
   out->z = s * a->z + t * b->z;
}

void point3DNormalize(Point3D* p)
{
   scale3ToLength(p, 1.0);
}

void point3DLerp(const Point3D* a, const Point3D* b, F64 t, Point3D* out)
{
   F64 s = 1.0 - t;
   out->x = s * a->x + t * b->x;
   out->y = s * a->y + t * b->y;
   out->z = s * a->z + t * b->z;
}

const Point3F& pointAt(const void* base, U64 offset)
{
   return *reinterpret_cast<const Point3F*>(static_cast<const U8*>(base) + offset);
}

void point3FBulkDot(const Point3F* v, const void* base, U32 count, U32 stride, F32* out)
{
   for (U32 i = 0; i < count; i++)
      out[i] = mDot(*v, pointAt(base, U64(i) * stride));
}

void point3FIndexedBulkDot(const Point3F* v, const void* base, U32 count, U32 stride, const U32* indices,
                           F32* out)
{
   for (U32 i = 0; i < count; i++)
      out[i] = mDot(*v, pointAt(base, U64(indices[i]) * stride));
}

void clearTranslationAndBottomRow(F32* m)
{
   m[3] = m[7] = m[11] = 0.0f;
   m[12] = m[13] = m[14] = 0.0f;
   m[15] = 1.0f;
}

void quatToMatrix(F32 x, F32 y, F32 z, F32 w, MatrixF* out)
{
   F32* m = out->m;
   F32 x2 = x + x;
   F32 y2 = y + y;
   F32 z2 = z + z;
   m[0] = 1.0f - (y * y2 + z * z2);
   m[1] = x * y2 + w * z2;
   m[2] = x * z2 - w * y2;
   m[4] = x * y2 - w * z2;
   m[5] = 1.0f - (x * x2 + z * z2);
   m[6] = y * z2 + w * x2;
   m[8] = x * z2 + w * y2;
   m[9] = y * z2 - w * x2;
   m[10] = 1.0f - (x * x2 + y * y2);
   clearTranslationAndBottomRow(m);
}

void matrixIdentity(MatrixF* out)
{
   out->setIdentity();
}

void matrixFromEuler(const Point3F* angles, MatrixF* out)
{
   // Bits 0-2 tell which angles are not exactly 0 (a non-number counts as non-zero); the single
   // axis cases give what the general formula gives, with less work.
   U32 which = (angles->x != 0.0f ? 1u : 0u) | (angles->y != 0.0f ? 2u : 0u) | (angles->z != 0.0f ? 4u : 0u);
   F32* m = out->m;
   F32 sx, cx, sy, cy, sz, cz;
   switch (which)
   {
   case 0:
      out->setIdentity();
      return;
   case 1:
      sinCos(angles->x, &sx, &cx);
      m[0] = 1.0f, m[1] = 0.0f, m[2] = 0.0f;
      m[4] = 0.0f, m[5] = cx, m[6] = sx;
      m[8] = 0.0f, m[9] = -sx, m[10] = cx;
      break;
   case 2:
      sinCos(angles->y, &sy, &cy);
      m[0] = cy, m[1] = 0.0f, m[2] = -sy;
      m[4] = 0.0f, m[5] = 1.0f, m[6] = 0.0f;
      m[8] = sy, m[9] = 0.0f, m[10] = cy;
      break;
   case 4:
      sinCos(angles->z, &sz, &cz);
      m[0] = cz, m[1] = sz, m[2] = 0.0f;
      m[4] = -sz, m[5] = cz, m[6] = 0.0f;
      m[8] = 0.0f, m[9] = 0.0f, m[10] = 1.0f;
      break;
   default:
      sinCos(angles->x, &sx, &cx);
      sinCos(angles->z, &sz, &cz);
      // Debris spins about x and z alone: a y of exactly 0 takes the sine and cosine sinCos gives
      // it (the sine keeps the zero's sign) without the call.
      if (angles->y == 0.0f)
      {
         sy = angles->y;
         cy = 1.0f;
      }
      else
         sinCos(angles->y, &sy, &cy);
      m[0] = cy * cz - sx * sy * sz;
      m[1] = cy * sz + sx * sy * cz;
      m[2] = -cx * sy;
      m[4] = -cx * sz;
      m[5] = cx * cz;
      m[6] = sx;
      m[8] = sy * cz + sx * cy * sz;
      m[9] = sy * sz - sx * cy * cz;
      m[10] = cx * cy;
      break;
   }
   clearTranslationAndBottomRow(m);
}

void matrixFromEulerAndPosition(const Point3F* angles, const Point3F* position, MatrixF* out)
{
   matrixFromEuler(angles, out);
   out->setPosition(*position);
}

F32 matrixDeterminant(const MatrixF* mat)
{
   const F32* m = mat->m;
   return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
          m[8] * (m[1] * m[6] - m[2] * m[5]);
}

// The affine inverse of src into out (which may be src): the 3x3 part becomes its adjugate over
// the determinant, the translation -(R' * t). The bottom row is not touched.
void invertAffine(const F32* m, F32 det, F32* out)
{
   F32 inverse = 1.0f / det;
   F32 r[9] = {
       (m[5] * m[10] - m[6] * m[9]) * inverse, (m[2] * m[9] - m[1] * m[10]) * inverse,
       (m[1] * m[6] - m[2] * m[5]) * inverse,  (m[6] * m[8] - m[4] * m[10]) * inverse,
       (m[0] * m[10] - m[2] * m[8]) * inverse, (m[2] * m[4] - m[0] * m[6]) * inverse,
       (m[4] * m[9] - m[5] * m[8]) * inverse,  (m[1] * m[8] - m[0] * m[9]) * inverse,
       (m[0] * m[5] - m[1] * m[4]) * inverse,
   };
   F32 tx = m[3], ty = m[7], tz = m[11];
   for (U32 row = 0; row < 3; row++)
   {
      const F32* rr = r + row * 3;
      out[row * 4 + 0] = rr[0];
      out[row * 4 + 1] = rr[1];
      out[row * 4 + 2] = rr[2];
      out[row * 4 + 3] = -(rr[0] * tx + rr[1] * ty + rr[2] * tz);
   }
}

void matrixInverse(MatrixF* mat)
{
   invertAffine(mat->m, matrixDeterminant(mat), mat->m);
}

void matrixInverseTo(const MatrixF* src, MatrixF* out)
{
   F32 det = matrixDeterminant(src);
   if (det == 0.0f)
      return;
   invertAffine(src->m, det, out->m);
   for (U32 i = 12; i < 16; i++)
      out->m[i] = src->m[i];
}

void matrixAffineInverse(MatrixF* mat)
{
   F32* m = mat->m;
   F32 t[3] = {m[3], m[7], m[11]};
   std::swap(m[1], m[4]);
   std::swap(m[2], m[8]);
   std::swap(m[6], m[9]);
   for (U32 row = 0; row < 3; row++)
      m[row * 4 + 3] = -(m[row * 4] * t[0] + m[row * 4 + 1] * t[1] + m[row * 4 + 2] * t[2]);
}

void matrixTranspose(MatrixF* mat)
{
   F32* m = mat->m;
   for (U32 r = 0; r < 4; r++)
      for (U32 c = r + 1; c < 4; c++)
         std::swap(m[r * 4 + c], m[c * 4 + r]);
}

void matrixScale(MatrixF* mat, const Point3F* s)
{
   // Most objects are drawn and placed at their own size: a scale of one leaves every element as
   // it is.
   if (s->x == 1.0f && s->y == 1.0f && s->z == 1.0f)
      return;
   F32* m = mat->m;
   for (U32 r = 0; r < 4; r++)
   {
      m[r * 4 + 0] *= s->x;
      m[r * 4 + 1] *= s->y;
      m[r * 4 + 2] *= s->z;
   }
}

void matrixNormalize(MatrixF* mat)
{
   Point3F col0 = mat->getColumn(0);
   Point3F col1 = mat->getColumn(1);
   Point3F col2 = mCross(col0, col1);
   col1 = mCross(col2, col0);
   point3FNormalize(&col0);
   point3FNormalize(&col1);
   point3FNormalize(&col2);
   mat->setColumn(0, col0);
   mat->setColumn(1, col1);
   mat->setColumn(2, col2);
}

void matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out)
{
   const F32* x = a->m;
   const F32* y = b->m;
   F32* o = out->m;
#if defined(__SSE__)
   // Row r of the product is the rows of b weighted by row r of a, added in the scalar form's order
   // (((x0 y0 + x1 y1) + x2 y2) + x3 y3), so the results agree to the bit. b's rows are read before
   // anything is written and each row of a just before its own row is, so out may be a or b.
   const __m128 y0 = _mm_loadu_ps(y);
   const __m128 y1 = _mm_loadu_ps(y + 4);
   const __m128 y2 = _mm_loadu_ps(y + 8);
   const __m128 y3 = _mm_loadu_ps(y + 12);
   for (U32 r = 0; r < 4; r++)
   {
      const __m128 row = _mm_loadu_ps(x + r * 4);
      __m128 sum = _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(0, 0, 0, 0)), y0);
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(1, 1, 1, 1)), y1));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(2, 2, 2, 2)), y2));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(3, 3, 3, 3)), y3));
      _mm_storeu_ps(o + r * 4, sum);
   }
#else
   F32 product[16];
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         product[r * 4 + c] =
             x[r * 4] * y[c] + x[r * 4 + 1] * y[4 + c] + x[r * 4 + 2] * y[8 + c] + x[r * 4 + 3] * y[12 + c];
   std::memcpy(o, product, sizeof(product));
#endif
}

void matrixMulPoint4F(const MatrixF* mat, const Point4F* p, Point4F* out)
{
   const F32* m = mat->m;
#if defined(__SSE__)
   // The four rows at once: with the matrix turned into columns, lane r adds the products of row r
   // in the same order as the scalar form (((m0 x + m1 y) + m2 z) + m3 w), so results agree to the bit.
   __m128 c0 = _mm_loadu_ps(m);
   __m128 c1 = _mm_loadu_ps(m + 4);
   __m128 c2 = _mm_loadu_ps(m + 8);
   __m128 c3 = _mm_loadu_ps(m + 12);
   _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
   const __m128 in = _mm_loadu_ps(&p->x);
   __m128 sum = _mm_mul_ps(c0, _mm_shuffle_ps(in, in, _MM_SHUFFLE(0, 0, 0, 0)));
   sum = _mm_add_ps(sum, _mm_mul_ps(c1, _mm_shuffle_ps(in, in, _MM_SHUFFLE(1, 1, 1, 1))));
   sum = _mm_add_ps(sum, _mm_mul_ps(c2, _mm_shuffle_ps(in, in, _MM_SHUFFLE(2, 2, 2, 2))));
   sum = _mm_add_ps(sum, _mm_mul_ps(c3, _mm_shuffle_ps(in, in, _MM_SHUFFLE(3, 3, 3, 3))));
   _mm_storeu_ps(&out->x, sum);
#else
   Point4F in = *p;
   out->x = m[0] * in.x + m[1] * in.y + m[2] * in.z + m[3] * in.w;
   out->y = m[4] * in.x + m[5] * in.y + m[6] * in.z + m[7] * in.w;
   out->z = m[8] * in.x + m[9] * in.y + m[10] * in.z + m[11] * in.w;
   out->w = m[12] * in.x + m[13] * in.y + m[14] * in.z + m[15] * in.w;
#endif
}

void matrixMulScaledPlane(const MatrixF* mat, const Point3F* s, const PlaneF* plane, PlaneF* out)
{
   Point3F normal = mat->mulV(Point3F(plane->x / s->x, plane->y / s->y, plane->z / s->z));
   point3FNormalize(&normal);
   Point3F onPlane = plane->getNormal() * -plane->d;
   Point3F mapped = mat->mulP(Point3F(s->x * onPlane.x, s->y * onPlane.y, s->z * onPlane.z));
   *out = PlaneF(normal, -mDot(normal, mapped));
}

void matrixMulBox(const MatrixF* mat, Point3F* min, Point3F* max)
{
#if defined(__SSE__)
   __m128 lo = BoxTransform::lanesOf(*min);
   __m128 hi = BoxTransform::lanesOf(*max);
   BoxTransform::transformLanes(*mat, lo, hi);
   BoxTransform::storeLanes(lo, *min);
   BoxTransform::storeLanes(hi, *max);
#else
   const F32* m = mat->m;
   Point3F oldMin = *min;
   Point3F oldMax = *max;
   for (U32 i = 0; i < 3; i++)
   {
      F32 lo = m[i * 4 + 3];
      F32 hi = lo;
      for (U32 j = 0; j < 3; j++)
      {
         F32 a = m[i * 4 + j] * oldMin[j];
         F32 b = m[i * 4 + j] * oldMax[j];
         lo += a < b ? a : b;
         hi += a < b ? b : a;
      }
      (*min)[i] = lo;
      (*max)[i] = hi;
   }
#endif
}

constexpr MathRoutineTable kPortableRoutines = {
    mulDivS32,
    mulDivU32,
    catmullRom,
    sinCos,
    sinCosD,
    point2FNormalize,
    point2FNormalizeTo,
    point2DNormalize,
    point2DNormalizeTo,
    point3FNormalize,
    point3FNormalizeTo,
    point3FLerp,
    point3DNormalize,
    point3DLerp,
    point3FBulkDot,
    point3FIndexedBulkDot,
    quatToMatrix,
    matrixFromEuler,
    matrixFromEulerAndPosition,
    matrixIdentity,
    matrixInverse,
    matrixInverseTo,
    matrixAffineInverse,
    matrixTranspose,
    matrixScale,
    matrixNormalize,
    matrixDeterminant,
    matrixMultiply,
    matrixMultiply,
    matrixMulPoint4F,
    matrixMulScaledPlane,
    matrixMulBox,
};
} // namespace

// Constant-initialised, so code running during static initialisation may already use it.
KORVEX_MODULE_API constinit MathRoutineTable gMathRoutines = kPortableRoutines;

void installMathRoutines()
{
   gMathRoutines = kPortableRoutines;
}
