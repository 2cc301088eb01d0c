#include "math/mHeading.h"

#include <cmath>

namespace
{
/// Directions whose cosine is this close to 1 or -1 count as equal or opposite.
const F32 ParallelTolerance = 1e-6f;
} // namespace

F32 headingOf(const Point2F& v)
{
   // A zero vector has no direction; normalising it would give NaN.
   if (v.isZero())
      return 0.0f;
   Point2F direction = v;
   direction.normalize();
   Point2F north(0.0f, -1.0f);
   F32 cosine = mDot(direction, north);
   if (cosine >= 1.0f - ParallelTolerance)
      return 0.0f;
   if (cosine <= -1.0f + ParallelTolerance)
      return 180.0f;
   F32 degrees = mRadToDeg(std::acos(cosine));
   return direction.x < 0.0f ? -degrees : degrees;
}

F32 angleToHorizontalOf(const Point2F& v)
{
   if (v.isZero())
      return -1.0f;
   Point2F direction = v;
   gMathRoutines.point2FNormalize(&direction);
   // The heading already lies in [-180, 180]: no wrapping is needed.
   F32 c = headingOf(direction);
   if (c == 0.0f)
      return 90.0f;
   if (c == 90.0f || c == -90.0f)
      return 0.0f;
   if (c == 180.0f || c == -180.0f)
      return -90.0f;
   if (c > 0.0f && c < 90.0f)
      return 90.0f - c;
   if (c > 90.0f)
      return -(c - 90.0f);
   if (c > -90.0f)
      return 90.0f - c;
   return -90.0f - (c + 180.0f);
}
