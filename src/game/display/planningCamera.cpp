/*
 * Turns requests to frame, pan, zoom or glide into a view rectangle and passes it through
 * constrain, which fits it to the zone and the aspect. Requests that jump write view and target
 * together, while setTarget writes the target and stepTowardTarget moves the view to it, one step
 * per call. Position, height and zoom are derived from the view by followView; setFromPosition
 * goes the other way. Since constrain changes the view alone, the target can keep a rectangle that
 * lies outside the limits.
 */
#include "game/display/planningCamera.h"

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Moves [lo, hi] into [a, b]: up when it starts below a, then down when it ends beyond b.
void shiftInto(F32& lo, F32& hi, F32 a, F32 b)
{
   // Both ends move by the same amount, so the length is kept. A range longer than [a, b] ends at
   // b and starts below a: [-10, 130] into [0, 100] becomes [0, 140], then [-40, 100]. constrain
   // therefore handles views larger than the zone after shifting.
   if (lo < a)
   {
      hi += a - lo;
      lo = a;
   }
   if (hi > b)
   {
      lo -= hi - b;
      hi = b;
   }
}

void placeAt(F32& lo, F32& hi, F32 length, F32 centre)
{
   lo = centre - length * 0.5f;
   hi = centre + length * 0.5f;
}

/// The zone the view must stay in: three zone sizes when unlocked.
RectF limitZone(const PlanningCameraEnv& env)
{
   RectF zone = env.zone;
   if (env.mode == PlanCamUnlocked)
      zone = RectF(zone.point.x - zone.extent.x, zone.point.y - zone.extent.y, zone.extent.x * 3.0f,
                   zone.extent.y * 3.0f);
   return zone;
}
} // namespace

PlanCameraRect PlanCameraRect::spanned(const Point2F& p, const Point2F& q)
{
   return PlanCameraRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

// Works in a fixed order: zoom limit, shift into the zone, shrink to the zone, aspect, then the
// derived values. Editing goes straight to followView; without a zone the method returns before
// followView, so position, height and zoom stay as the caller left them.
void PlanningCamera::constrain()
{
   if (env.mode != PlanCamEditing)
   {
      if (!env.hasZone)
         return;
      const F32 aspect = env.aspect();
      const RectF zone = limitZone(env);
      const F32 zx0 = zone.point.x, zx1 = zone.point.x + zone.extent.x;
      const F32 zy0 = zone.point.y, zy1 = zone.point.y + zone.extent.y;
      const F32 zw = zone.extent.x, zh = zone.extent.y;
      const Point2F c = view.centre();
      const F32 limit = limitFactor() * maximumZoomLevel;
      // The height a view of that width has at the aspect, within the zone; a view too tall for
      // the zone takes its whole height and the width that goes with it.
      const auto fitHeightTo = [&](F32 width)
      {
         const F32 wanted = width / aspect;
         if (wanted <= zh)
         {
            placeAt(view.minY, view.maxY, wanted, c.y);
            shiftInto(view.minY, view.maxY, zy0, zy1);
         }
         else
         {
            view.minY = zy0;
            view.maxY = zy1;
            placeAt(view.minX, view.maxX, aspect * zh, c.x);
            shiftInto(view.minX, view.maxX, zx0, zx1);
         }
      };

      // Too wide for the zoom limit: the widest view the limit allows about the centre.
      if (view.width() > limit)
      {
         placeAt(view.minX, view.maxX, limit, c.x);
         fitHeightTo(limit);
      }
      shiftInto(view.minX, view.maxX, zx0, zx1);
      shiftInto(view.minY, view.maxY, zy0, zy1);

      // Larger than the zone: the zone's width (or height) at the view's aspect.
      if (view.width() > zw)
      {
         view.minX = zx0;
         view.maxX = zx1;
         fitHeightTo(zw);
      }
      else if (view.height() > zh)
      {
         view.minY = zy0;
         view.maxY = zy1;
         // The width that goes with the zone's full height. In a 1000 x 1000 zone at aspect 1.6 it
         // is 1600, more than the zone has, so the view becomes 1000 wide and 625 tall.
         const F32 wanted = aspect * zh;
         if (wanted > zw)
         {
            view.minX = zx0;
            view.maxX = zx1;
            placeAt(view.minY, view.maxY, zw / aspect, c.y);
            shiftInto(view.minY, view.maxY, zy0, zy1);
         }
         else
         {
            placeAt(view.minX, view.maxX, wanted, c.x);
            shiftInto(view.minX, view.maxX, zx0, zx1);
         }
      }

      // The aspect, within a tolerance of 30 units.
      const F32 w = view.width(), h = view.height();
      // Measured in units of width, and the short side grows rather than the long one shrinking:
      // at aspect 1.6 a 900 x 500 view differs by 100, so its height becomes 562.5.
      if (std::fabs(h * aspect - w) > 30.0f)
      {
         const Point2F own = view.centre();
         if (h * aspect <= w)
            placeAt(view.minY, view.maxY, w / aspect, own.y);
         else
            placeAt(view.minX, view.maxX, h * aspect, own.x);
      }
   }
   followView();
}

void PlanningCamera::followView()
{
   position = centre = view.centre();
   // A view 500 units tall gives about 603.6; setFromPosition divides by the same factor.
   height = zoom = view.height() * kHeightFactor;
}

void PlanningCamera::stepTowardTarget()
{
   if (!moving)
      return;
   const F32 d[4] = {target.minX - view.minX, target.minY - view.minY, target.maxX - view.maxX,
                     target.maxY - view.maxY};
   F32 largest = 0.0f;
   // Fractions are cut off first, so a distance of 40.9 counts as 40 and snaps to the target
   // below.
   for (F32 v : d)
      largest = std::max(largest, std::fabs(std::trunc(v)));
   if (largest > kGlideStep)
   {
      // One share for the four edges keeps their movement in proportion: distances of 100 and 50
      // give k = 0.4 and steps of 40 and 20.
      const F32 k = kGlideStep / largest;
      view.minX += d[0] * k;
      view.minY += d[1] * k;
      view.maxX += d[2] * k;
      view.maxY += d[3] * k;
   }
   else
   {
      view = target;
      moving = false;
   }
   constrain();
}

void PlanningCamera::centreOnPoints(const Vector<Point2F>& given)
{
   Vector<Point2F> points = given;
   if (points.empty())
   {
      if (env.hasZone)
      {
         points.push_back(env.zone.point);
         points.push_back(env.zone.point + env.zone.extent);
      }
      else
      {
         points.push_back(Point2F(0.0f, 0.0f));
         points.push_back(Point2F(500.0f, 500.0f));
      }
   }
   U32 n = points.size();
   PlanCameraRect box;
   for (;;)
   {
      box = PlanCameraRect(points[0].x, points[0].y, points[0].x, points[0].y);
      for (U32 i = 1; i < n; i++)
      {
         box.minX = std::min(box.minX, points[i].x);
         box.minY = std::min(box.minY, points[i].y);
         box.maxX = std::max(box.maxX, points[i].x);
         box.maxY = std::max(box.maxY, points[i].y);
      }
      // Drops the last point and measures again until the box fits; a single point is accepted as
      // it is, and the margin turns it into 500 x 500. With x at 0, 1000 and 3000 the third goes,
      // and the frame runs from -250 to 1250.
      if (n <= 1 || (box.width() <= 1750.0f && box.height() <= 1312.5f))
         break;
      n--;
   }
   box = PlanCameraRect(box.minX - 250.0f, box.minY - 250.0f, box.maxX + 250.0f, box.maxY + 250.0f);
   view = target = box;
   moving = false;
   constrain();
}

void PlanningCamera::centreOn(F32 x, F32 y)
{
   const F32 w = view.width(), h = view.height();
   placeAt(view.minX, view.maxX, w, x);
   placeAt(view.minY, view.maxY, h, y);
   target = view;
   constrain();
}

void PlanningCamera::setRect(const Point2F& p, const Point2F& q)
{
   moving = false;
   view = target = PlanCameraRect::spanned(p, q);
   constrain();
}

void PlanningCamera::setTarget(const Point2F& p, const Point2F& q)
{
   target = PlanCameraRect::spanned(p, q);
   moving = true;
   if (env.mode != PlanCamEditing)
   {
      const F32 limit = limitFactor() * maximumZoomLevel;
      // The width alone is tested, and the height is then rebuilt from the aspect: a target that
      // is too wide when locked at aspect 1.6 becomes 4096 x 2560.
      if (target.width() > limit)
      {
         const Point2F c = target.centre();
         placeAt(target.minX, target.maxX, limit, c.x);
         placeAt(target.minY, target.maxY, limit / env.aspect(), c.y);
      }
   }
   centre = target.centre();
   constrain();
}

void PlanningCamera::zoomAt(const Point2F& pixel, F32 factor, bool immediate)
{
   // The pixel's share of the view needs a plan view with an extent; a factor of 0 or less, or one
   // that is no number, zooms nowhere.
   if (!env.hasGameZoneTrigger || !env.hasExtent() || !(factor > 0.0f) || !std::isfinite(factor))
      return;
   const F32 aspect = env.aspect();
   const F32 W = view.width(), H = view.height();
   F32 w = W / factor, h = H / factor;
   if (w < kMinimumWidth)
   {
      w = kMinimumWidth;
      h = kMinimumWidth / aspect;
   }
   if (env.mode != PlanCamEditing)
   {
      const F32 limit = limitFactor() * maximumZoomLevel;
      if (w > limit)
      {
         w = limit;
         h = w / aspect;
      }
   }
   Con::writeFloatVariable("gCameraZLevel", w);
   // The change in width is split by the pixel's share of the view. For a view 0 .. 1000, a pixel
   // a quarter across and factor 2, w is 500 and x0 is 125; game x 250 lies a quarter across both
   // views.
   const F32 x0 = view.minX + (pixel.x / env.viewExtent.x) * (W - w);
   const F32 y0 = view.minY + (pixel.y / env.viewExtent.y) * (H - h);
   if (immediate)
   {
      moving = false;
      view = target = PlanCameraRect(x0, y0, x0 + w, y0 + h);
      constrain();
   }
   else
      setTarget(Point2F(x0, y0), Point2F(x0 + w, y0 + h));
}

void PlanningCamera::setZoom(F32 value)
{
   zoom = value;
   constrain();
}

void PlanningCamera::setFromPosition()
{
   if (!env.hasExtent())
      return;
   const F32 viewHeight = height / kHeightFactor;
   const F32 viewWidth = (env.viewExtent.x / env.viewExtent.y) * viewHeight;
   placeAt(view.minY, view.maxY, viewHeight, position.y);
   placeAt(view.minX, view.maxX, viewWidth, position.x);
   if (view.width() < kMinimumWidth)
   {
      placeAt(view.minX, view.maxX, kMinimumWidth, position.x);
      placeAt(view.minY, view.maxY, kMinimumWidth * (env.viewExtent.y / env.viewExtent.x), position.y);
   }
   target = view;
   // Set here as well, since constrain leaves them alone when there is no zone.
   centre = position;
   zoom = height;
   constrain();
}

void PlanningCamera::moveCameraByPixels(F32 dx, F32 dy)
{
   if (!env.hasExtent())
      return;
   // Pixels become game units at the current scale: 100 pixels in a view 1600 pixels and 800 units
   // wide move it by 50.
   const F32 gx = dx / env.viewExtent.x * view.width();
   const F32 gy = dy / env.viewExtent.y * view.height();
   moving = false;
   view = PlanCameraRect::spanned(Point2F(view.minX + gx, view.minY + gy), Point2F(view.maxX + gx, view.maxY + gy));
   target = view;
   constrain();
}

Point3F PlanningCamera::worldPosition() const
{
   return gameToWorldCoord(Point3F(position.x, position.y, height), true);
}
