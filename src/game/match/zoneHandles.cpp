// Grabbing and dragging a zone on the map while zones are edited: the handle under the pointer (a
// corner, an edge or the whole zone) and the change of the zone's rectangle a drag makes.

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"

#include <cmath>

namespace
{
// Serves both as the margin around a zone in which it can still be grabbed and as the distance at
// which an edge turns into its corner.
const F32 kGrabDistance = 15.0f;
const F32 kSmallestSide = 2.0f;
} // namespace

// Handles 0 to 3 are the corners (x, y), (x + w, y), (x, y + h) and (x + w, y + h); 4 to 7 are the
// edges at x, y, x + w and y + h; 9 is the whole zone. Since 9 is also the answer for a miss, the
// caller has to look at zone, which is then null.
S32 DedavudeZozoroz::findZoneHandle(const Point2F& p, GameTrigger*& zone) const
{
   zone = nullptr;
   if (!mEncounter || mEncounter->triggers.empty())
      return 9;
   F32 best = 100000.0f;
   S32 code = 0;
   for (GameTrigger* trigger : mEncounter->triggers)
   {
      const F32 x = trigger->rect.point.x, y = trigger->rect.point.y;
      const F32 w = trigger->rect.extent.x, h = trigger->rect.extent.y;
      if (p.x < x - kGrabDistance || p.x >= x + w + kGrabDistance || p.y < y - kGrabDistance ||
          p.y >= y + h + kGrabDistance)
         continue;
      const F32 dx0 = std::fabs(p.x - x), dx1 = std::fabs(p.x - (x + w));
      const F32 dy0 = std::fabs(p.y - y), dy1 = std::fabs(p.y - (y + h));
      auto consider = [&](F32 distance, S32 handle)
      {
         // Strictly less, so on a tie the earlier candidate or zone stays.
         if (distance < best)
         {
            best = distance;
            code = handle;
            zone = trigger;
         }
      };
      consider((p - Point2F(x + w * 0.5f, y + h * 0.5f)).len(), 9);
      // For a 100 by 60 zone at the origin, the pointer (5, 8) is 5 from the left edge and 8 from
      // the top one, giving corner 0; (5, 30) is near no corner and gives edge 4.
      consider(dx0, dy1 > dy0 && dy0 < kGrabDistance ? 0 : dy1 < dy0 && dy1 < kGrabDistance ? 2 : 4);
      consider(dy0, dx0 < dx1 && dx0 < kGrabDistance ? 0 : dx1 < dx0 && dx1 < kGrabDistance ? 1 : 5);
      consider(dx1, dy1 > dy0 && dy0 < kGrabDistance ? 1 : dy1 < dy0 && dy1 < kGrabDistance ? 3 : 6);
      consider(dy1, dx1 > dx0 && dx0 < kGrabDistance ? 2 : dx1 < dx0 && dx1 < kGrabDistance ? 3 : 7);
   }
   return best < kGrabDistance ? code : 9;
}

// The delta is added to the current rectangle, so it must be the movement since the previous call.
// With handle 0, x 10, w 40 and d.x 5, x becomes 15 and w 35: the far edge stays at 50.
GameTrigger* DedavudeZozoroz::dragZoneHandle(const Point2F& d)
{
   if (!draggedZone)
      return nullptr;
   RectF& r = draggedZone->rect;
   const RectF before = r;
   F32 &x = r.point.x, &y = r.point.y, &w = r.extent.x, &h = r.extent.y;
   switch (draggedZoneHandle)
   {
   case 0:
      x += d.x, y += d.y, w -= d.x, h -= d.y;
      break;
   case 1:
      y += d.y, w += d.x, h -= d.y;
      break;
   case 2:
      x += d.x, w -= d.x, h += d.y;
      break;
   case 3:
      w += d.x, h += d.y;
      break;
   case 4:
      x += d.x, w -= d.x;
      break;
   case 5:
      y += d.y, h -= d.y;
      break;
   case 6:
      w += d.x;
      break;
   case 7:
      h += d.y;
      break;
   case 9:
      x += d.x, y += d.y;
      break;
   default:
      break;
   }
   // Taking x back along with the width keeps a zone at its smallest size from being pushed along
   // by further dragging of its left edge.
   if (w < kSmallestSide)
   {
      w = kSmallestSide;
      x = before.point.x;
   }
   if (h < kSmallestSide)
   {
      h = kSmallestSide;
      y = before.point.y;
   }
   return draggedZone;
}
