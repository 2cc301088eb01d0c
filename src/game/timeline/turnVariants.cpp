/*
 * Turns a change of direction into the two animation variants that bracket it, and fits a skid's
 * displacement into a path corner. Both public selectors reduce their input to an unsigned angle
 * in degrees plus a side, then share one table search. The corner solver stands apart and works on
 * unit directions. No state is kept between calls.
 */
#include "game/timeline/turnVariants.h"

#include "console/console.h"
#include "game/timeline/animDatabase.h"
#include "game/world/angleGeometry.h"

#include <cmath>

namespace
{
const F32 kDegrees = 3.1415927f / 180.0f;

/// Whether w lies to the left of u (both normalised first).
bool isOnLeftOf(Point2F u, Point2F w)
{
   u.normalizeGuarded();
   w.normalizeGuarded();
   return u.x * w.y - u.y * w.x >= 0.0f;
}

VariantChoice selectVariant(F32 angle, bool side, const AnimVariantRecord& record, S32 group, bool linear)
{
   VariantChoice choice;
   if (group < 0 || group >= record.groupCount())
   {
      Con::errorPrintf("selectVariant - no variant group %d", group);
      return choice;
   }
   const Vector<F32>& values = record.groupAngles[U32(group)];
   const Vector<S32>& indices = record.groupEntries[U32(group)];
   // Both sides search the angles of the first half, and the side then shifts the entry: 10 angles
   // give half = 5, so bracket 3 means entries 3 and 4 on one side, 8 and 9 on the other.
   const S32 half = S32(F32(values.size()) * 0.5f + 0.5f);
   S32 b = -1;
   for (S32 i = 0; i + 1 < half; i++)
      if (values[U32(i)] <= angle && angle <= values[U32(i + 1)])
      {
         b = i;
         break;
      }
   if (b < 0)
      return choice;
   const F32 fraction = GameMath::rampFraction(angle, values[U32(b)], values[U32(b + 1)]);
   // The curved mix meets the linear one at 0, 0.5 and 1 and leads it in between at first:
   // fraction 0.25 gives about 0.29.
   choice.amount = linear ? fraction
                          : std::sin(90.0f * fraction * kDegrees) /
                                std::sin((135.0f - 90.0f * fraction) * kDegrees) / std::sqrt(2.0f);
   if (!side)
      b += half;
   if (b + 1 >= S32(indices.size()))
      return VariantChoice();
   auto nameOf = [&](S32 i)
   {
      const S32 entry = indices[U32(i)];
      return entry >= 0 && U32(entry) < record.entries.size() ? record.entries[U32(entry)].name : nullptr;
   };
   choice.found = true;
   choice.animationA = nameOf(b);
   choice.animationB = nameOf(b + 1);
   choice.indexA = b;
   choice.indexB = b + 1;
   return choice;
}
} // namespace

F32 headingDifference(F32 a, F32 b)
{
   const F32 d = std::fabs(GameMath::wrapAngle180(b) - GameMath::wrapAngle180(a));
   // 170 and -170 differ by 340 directly, so the result is 20.
   return d < 360.0f - d ? d : 360.0f - d;
}

VariantChoice selectVariantByHeadings(F32 from, F32 to, const AnimVariantRecord& record, S32 group,
                                      bool linear)
{
   const F32 angle = headingDifference(from, to);
   const bool side = isOnLeftOf(GameMath::headingToDirection(from), GameMath::headingToDirection(to));
   return selectVariant(angle, !side, record, group, linear);
}

VariantChoice selectVariantByDirections(const Point2F& in, const Point2F& out,
                                        const AnimVariantRecord& record, S32 group, bool linear)
{
   Point2F a = in;
   Point2F b = out;
   const F32 angle = GameMath::angleBetween2D(a, b);
   return selectVariant(angle, isOnLeftOf(out, in), record, group, linear);
}

bool solveSkidCorner(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& displacement,
                     Point2F& start, Point2F& end)
{
   const F32 length = displacement.len();
   Point2F v = displacement;
   Point2F u1 = b - a;
   Point2F u2 = c - b;
   if (!(length > 0.0f) || !(u1.len() > 0.0f) || !(u2.len() > 0.0f))
   {
      Con::errorPrintf("serious error - bad triangle");
      return false;
   }
   v *= 1.0f / length;
   u1 *= 1.0f / u1.len();
   u2 *= 1.0f / u2.len();
   // angleBetween2D normalises its arguments in place, so it gets copies and u1 and u2 stay as
   // they are for the final points.
   Point2F va = v, u1a = u1, u1b = u1, u2b = u2, vc = v, u2c = u2;
   const F32 alpha = GameMath::angleBetween2D(va, u1a) * kDegrees;
   const F32 beta = GameMath::angleBetween2D(u1b, u2b) * kDegrees;
   const F32 gamma = GameMath::angleBetween2D(vc, u2c) * kDegrees;
   const F32 sinBeta = std::sin(beta);
   // Collinear legs leave no triangle to fit the skid into.
   if (std::fabs(sinBeta) < 1e-6f)
   {
      Con::errorPrintf("serious error - bad triangle");
      return false;
   }
   // Law of sines in the triangle start, b, end. With a (0,0), b (10,0), c (10,10) and
   // displacement (3,4), k1 is 4 and k2 is 3, giving start (7,0) and end (10,4).
   const F32 k1 = std::sin(alpha) * length / sinBeta;
   const F32 k2 = std::sin(gamma) * length / sinBeta;
   start = b - u1 * k2;
   end = b + u2 * k1;
   return true;
}
