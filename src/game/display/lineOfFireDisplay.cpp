/*
 * Clips a line of fire with lineOfFireEnd and lays registry line effects over the clipped span,
 * returning where it ends.
 */
#include "game/display/lineOfFireDisplay.h"

#include "game/display/planElementRegistry.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/lineOfFire.h"

namespace
{
/// The row of the line drawn where a line is blocked or covered ("PET_PlanIgnoreLine").
const U32 kIgnoredLineRow = 119;
} // namespace

Point2F extendedLineEnd(const Point2F& from, const Point2F& to)
{
   // From (0, 0) to (3, 4) the length is 5, the factor 200 and the result (600, 800).
   const Point2F along = to - from;
   const F32 length = along.len();
   return length > 0.0f ? from + along * (1000.0f / length) : to;
}

Point2F drawLineOfFire(PlanElementRegistry& registry, U32 kind, U32 index, const Point2F& from, Point2F& to,
                       bool coverEffect, bool stopAtEveryObstacle, PFXInstanceHandle* handle, bool extend)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->getTurnState())
      return Point2F(-1.0f, -1.0f);
   // Must precede the clipping; the caller's own point is overwritten through the reference.
   if (extend)
      to = extendedLineEnd(from, to);
   bool behindCover = false;
   const Point2F end = lineOfFireEnd(from, to, stopAtEveryObstacle, behindCover);
   registry.placeLineEffect(kind, index, from, end, handle);
   if (behindCover && coverEffect)
      registry.placeLineEffect(kind, kIgnoredLineRow, from, end, handle);
   return end;
}
