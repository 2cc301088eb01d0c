#include "game/world/viewCone.h"

#include "game/world/angleGeometry.h"

#include <cmath>
#include <cstring>

namespace GameMath
{
namespace
{
/// How far from the cone's edge (degrees) the cosine decides. The angle test's own error (the
/// single precision arc cosine, its scaling to degrees and the game's pi) stays below 2e-4 degrees
/// up to 180, so a direction outside this band is on the same side for both.
constexpr F64 kEdgeBand = 0.01;
/// Nearly opposite directions may round to a dot product below -1, which the angle test holds to -1;
/// these always ask the angle, so both round alike.
constexpr F64 kNearlyOpposite = -1.0 + 1e-6;

U32 bitsOf(F32 value)
{
   U32 bits = 0;
   std::memcpy(&bits, &value, sizeof(bits));
   return bits;
}
} // namespace

ViewCone& ViewCone::ofThisThread()
{
   static thread_local ViewCone cone;
   return cone;
}

void ViewCone::setHeading(F32 heading)
{
   mHeadingBits = bitsOf(heading);
   mHasHeading = true;
   mAxis = headingToDirection(heading);
   mAxis.normalizeGuarded();
}

void ViewCone::setHalfAngle(F32 halfAngle)
{
   mHalfAngleBits = bitsOf(halfAngle);
   mHasHalfAngle = true;
   // Near 0 and 180 degrees the angle test's special cases (equal and opposite directions) lie
   // within reach of the band; such cones always ask the angle.
   mCosinesDecide = halfAngle >= 1.0f && halfAngle <= 179.0f;
   if (!mCosinesDecide)
      return;
   const F64 toRadians = M_PI / 180.0;
   mOutside = std::cos((F64(halfAngle) + kEdgeBand) * toRadians);
   mInside = std::cos((F64(halfAngle) - kEdgeBand) * toRadians);
}

bool ViewCone::outside(F32 heading, F32 halfAngle, const Point2F& toward)
{
   if (!mHasHeading || bitsOf(heading) != mHeadingBits)
      setHeading(heading);
   if (!mHasHalfAngle || bitsOf(halfAngle) != mHalfAngleBits)
      setHalfAngle(halfAngle);
   if (mCosinesDecide)
   {
      Point2F direction = toward;
      direction.normalizeGuarded();
      const F64 dot = F64(mAxis.x * direction.x + mAxis.y * direction.y);
      if (dot < mOutside && dot > kNearlyOpposite)
         return true;
      if (dot > mInside)
         return false;
   }
   // On the edge, nearly opposite, or a value that is not a number: the angle itself.
   Point2F axis = headingToDirection(heading);
   Point2F direction = toward;
   return angleBetween2D(axis, direction) > halfAngle;
}
} // namespace GameMath
