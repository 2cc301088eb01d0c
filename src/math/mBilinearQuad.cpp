#include "math/mBilinearQuad.h"

#include <cmath>
#include <initializer_list>

BilinearQuad2F::BilinearQuad2F(const Point2F& q0, const Point2F& q1, const Point2F& q2, const Point2F& q3)
    : p0(q0), e1(q1 - q0), e2(q3 - q0), e3(q0 + q2 - q1 - q3)
{
   // Tiny components of e3 are dropped so that a parallelogram takes the linear solution.
   if (std::fabs(e3.x) < 1e-4f)
      e3.x = 0.0f;
   if (std::fabs(e3.y) < 1e-4f)
      e3.y = 0.0f;
   k0 = mCross(e1, e2);
   k1 = mCross(e1, e3);
   k2 = mCross(e2, e3);
}

namespace
{
// Squared distance of (u, v) outside the unit square.
F32 outside(F32 u, F32 v)
{
   F32 d = 0.0f;
   for (F32 c : {u, v})
   {
      if (c < 0.0f)
         d += c * c;
      else if (c > 1.0f)
         d += (c - 1.0f) * (c - 1.0f);
   }
   return d;
}

const Point2F kNoSolution(F32_MAX, F32_MAX);
} // namespace

Point2F BilinearQuad2F::inverseMap(const Point2F& q) const
{
   // q = p0 + u*e1 + v*e2 + u*v*e3; crossing with e2 and e1 gives a quadratic in u and v from u.
   Point2F g = p0 - q;
   F32 a = mCross(g, e2);
   F32 b = mCross(g, e1);
   F32 F = k1 * a + k0 * k0 - b * k2;

   if (std::fabs(k1 * k0) > 1e-4f)
   {
      F32 r = std::sqrt(std::fabs(F * F - 4.0f * k0 * a * (k1 * k0)));
      F32 m = 0.5f / (k1 * k0);
      Point2F first((-F - r) * m, 0.0f);
      first.y = b / (k1 * first.x + k0);
      F32 firstOutside = outside(first.x, first.y);
      if (firstOutside == 0.0f)
         return first;
      Point2F second((r - F) * m, 0.0f);
      second.y = b / (k1 * second.x + k0);
      F32 secondOutside = outside(second.x, second.y);
      if (secondOutside == 0.0f)
         return second;
      if (firstOutside <= secondOutside)
         return firstOutside < 1e-4f ? first : kNoSolution;
      return secondOutside < 1e-4f ? second : kNoSolution;
   }

   // Nearly a parallelogram: the equation in u is linear.
   Point2F uv(-(k0 * a) / F, 0.0f);
   uv.y = b / (k1 * uv.x + k0);
   return outside(uv.x, uv.y) < 1e-4f ? uv : kNoSolution;
}
