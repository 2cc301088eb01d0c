/*
 * Moves rectangles without resizing them, either back inside a container or out of another
 * rectangle. pushOutOf keeps its progress in the caller's flags, so repeated calls with the same
 * array do not reuse a direction.
 */
#include "math/mRect.h"

void RectF::keepInside(const RectF& container)
{
   if (container.point.x > point.x)
      point.x = container.point.x + 1.0f;
   // Checked after the near edge, so the far edge wins when both apply. In a container from 0 to
   // 100, x = 90 with width 20 moves to 79, one unit short of the edge.
   if (point.x + extent.x > container.point.x + container.extent.x)
      point.x = container.point.x + container.extent.x - 1.0f - extent.x;
   if (container.point.y > point.y)
      point.y = container.point.y + 1.0f;
   if (point.y + extent.y > container.point.y + container.extent.y)
      point.y = container.point.y + container.extent.y - 1.0f - extent.y;
}

namespace
{
// |v truncated to a 32-bit integer| + 1. Values beyond the integer range saturate and a
// non-number counts as 0, where a plain conversion would be undefined.
S64 pushDistance(F32 v)
{
   S64 whole;
   if (!(v == v))
      whole = 0;
   else if (v >= 2147483648.0f)
      whole = S32_MAX;
   else if (v < -2147483648.0f)
      whole = S32_MIN;
   else
      whole = S32(v);
   // 64 bits hold the magnitude of S32_MIN. The extra 1 covers the truncated fraction: 3.7 gives
   // 4.
   return (whole < 0 ? -whole : whole) + 1;
}
} // namespace

bool RectF::pushOutOf(const RectF& other, bool used[4])
{
   S64 distance[4];
   distance[PushRight] = pushDistance(other.point.x + other.extent.x - point.x);
   distance[PushLeft] = pushDistance(point.x + extent.x - other.point.x);
   distance[PushDown] = pushDistance(other.point.y + other.extent.y - point.y);
   distance[PushUp] = pushDistance(point.y + extent.y - other.point.y);

   // The minimum includes used directions: if every side at that distance is used, nothing moves
   // and the result is false. Ties go to the lowest index.
   S64 smallest = distance[0];
   for (U32 i = 1; i < 4; i++)
      if (distance[i] < smallest)
         smallest = distance[i];

   for (U32 i = 0; i < 4; i++)
   {
      if (distance[i] != smallest || used[i])
         continue;
      F32 move = F32(distance[i]);
      if (i == PushRight)
         point.x += move;
      else if (i == PushLeft)
         point.x -= move;
      else if (i == PushDown)
         point.y += move;
      else
         point.y -= move;
      used[i] = true;
      return true;
   }
   return false;
}
