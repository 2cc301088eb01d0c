#pragma once

// The axis-aligned box of a box under a row-major matrix, in SSE lanes (x, y, z in lanes 0..2):
// the box transform of the routine table works through it, and callers that hold a box in
// registers call it directly rather than through the table and memory.

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mSphere.h"

#if defined(__SSE__)
#include <xmmintrin.h>

namespace BoxTransform
{
/// lo and hi become the box of [lo, hi] under m. Lane i works on row i: its translation, plus
/// for each axis in turn the smaller of the two products with the box's extents (the larger for
/// the maximum), chosen and added in the scalar form's order, so the results agree to the bit.
inline void transformLanes(const MatrixF& matrix, __m128& lo, __m128& hi)
{
   const F32* m = matrix.m;
   // The rows turned into columns (the bottom row is not needed), c3 holding the translation.
   __m128 c0 = _mm_loadu_ps(m);
   __m128 c1 = _mm_loadu_ps(m + 4);
   __m128 c2 = _mm_loadu_ps(m + 8);
   __m128 c3 = _mm_setzero_ps();
   _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
   const __m128 low = lo;
   const __m128 high = hi;
   __m128 outLo = c3;
   __m128 outHi = c3;
   auto addAxis = [&](__m128 column, __m128 lowAxis, __m128 highAxis)
   {
      const __m128 a = _mm_mul_ps(column, lowAxis);
      const __m128 b = _mm_mul_ps(column, highAxis);
      // minps gives a < b ? a : b; maxps with b first gives b > a ? b : a, which is a < b ? b : a.
      outLo = _mm_add_ps(outLo, _mm_min_ps(a, b));
      outHi = _mm_add_ps(outHi, _mm_max_ps(b, a));
   };
   addAxis(c0, _mm_shuffle_ps(low, low, _MM_SHUFFLE(0, 0, 0, 0)),
           _mm_shuffle_ps(high, high, _MM_SHUFFLE(0, 0, 0, 0)));
   addAxis(c1, _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 1, 1, 1)),
           _mm_shuffle_ps(high, high, _MM_SHUFFLE(1, 1, 1, 1)));
   addAxis(c2, _mm_shuffle_ps(low, low, _MM_SHUFFLE(2, 2, 2, 2)),
           _mm_shuffle_ps(high, high, _MM_SHUFFLE(2, 2, 2, 2)));
   lo = outLo;
   hi = outHi;
}

/// A point's three components in lanes 0..2, 0 in lane 3.
inline __m128 lanesOf(const Point3F& p)
{
   return _mm_setr_ps(p.x, p.y, p.z, 0.0f);
}

/// Lanes 0..2 into the point: x and y in one store, z in another.
inline void storeLanes(__m128 lanes, Point3F& p)
{
   _mm_storel_pi(reinterpret_cast<__m64*>(&p.x), lanes);
   _mm_store_ss(&p.z, _mm_movehl_ps(lanes, lanes));
}

/// Lanes 0..2 of a, then lane L of b.
template<int L> inline __m128 withLaneThree(__m128 a, __m128 b)
{
   const __m128 tail = _mm_shuffle_ps(a, b, _MM_SHUFFLE(L, L, 2, 2));
   return _mm_shuffle_ps(a, tail, _MM_SHUFFLE(2, 0, 1, 0));
}

static_assert(sizeof(Box3F) == 6 * sizeof(F32) && sizeof(SphereF) == 4 * sizeof(F32),
              "a box is its six extents, a sphere its centre and radius");

// Boxes and spheres are stored in 16 and 8 bytes (a box) or 16 (a sphere), and copied in the same
// widths: a copy made right after the store then reads from the store itself rather than waiting
// for it to reach the cache, which a read spanning several smaller stores must.

/// The box [lo, hi] (lanes 0..2) into 'box'.
inline void storeBox(__m128 lo, __m128 hi, Box3F& box)
{
   F32* out = &box.minExtents.x;
   _mm_storeu_ps(out, withLaneThree<0>(lo, hi));
   _mm_storel_pi(reinterpret_cast<__m64*>(out + 4), _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(3, 3, 2, 1)));
}

inline void copyBox(const Box3F& from, Box3F& to)
{
   const F32* in = &from.minExtents.x;
   F32* out = &to.minExtents.x;
   const __m128 head = _mm_loadu_ps(in);
   const __m128 tail = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(in + 4));
   _mm_storeu_ps(out, head);
   _mm_storel_pi(reinterpret_cast<__m64*>(out + 4), tail);
}

/// The centre in lanes 0..2 and the radius in lane 0 of 'radius' into 'sphere'.
inline void storeSphere(__m128 center, __m128 radius, SphereF& sphere)
{
   _mm_storeu_ps(&sphere.center.x, withLaneThree<0>(center, radius));
}

inline void copySphere(const SphereF& from, SphereF& to)
{
   _mm_storeu_ps(&to.center.x, _mm_loadu_ps(&from.center.x));
}

/// The length of b - a (lanes 0..2) in lane 0, as Point3F::len gives it: the squares summed x, y,
/// then z, and the root.
inline __m128 distanceLane(__m128 a, __m128 b)
{
   const __m128 d = _mm_sub_ps(b, a);
   const __m128 squares = _mm_mul_ps(d, d);
   __m128 sum = _mm_add_ss(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1)));
   sum = _mm_add_ss(sum, _mm_movehl_ps(squares, squares));
   return _mm_sqrt_ss(sum);
}
} // namespace BoxTransform
#endif
