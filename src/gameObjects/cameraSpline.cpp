// CameraSpline: the knot ring, sampling with easing, Catmull-Rom or linear positions and
// distance-blended rotation and speed, and the distance map behind travel by distance or time.

#include "gameObjects/cameraSpline.h"
#include "console/console.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Set while a distance map is built: sampling then does not ease.
bool gBuildingDistanceMap = false;

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape how it leaves and arrives.
F32 catmullRom(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   return gMathRoutines.catmullRom(t, p0, p1, p2, p3);
}

F32 lerp(F32 a, F32 b, F32 t)
{
   return (1.0f - t) * a + t * b;
}
} // namespace

// The ring links are left out on purpose: a copy belongs to no spline until it is appended itself.
CameraSpline::Knot::Knot(const Knot& other)
    : position(other.position), rotation(other.rotation), speed(other.speed), type(other.type),
      path(other.path)
{
}

CameraSpline::Knot::Knot(const Point3F& knotPosition, const RotationQuatF& knotRotation, F32 knotSpeed,
                         Type knotType, Path knotPath)
    : position(knotPosition), rotation(knotRotation), speed(knotSpeed), type(knotType), path(knotPath)
{
}

CameraSpline::~CameraSpline()
{
   clear();
}

// --- the ring ----------------------------------------------------------------------------------------

void CameraSpline::append(Knot* knot)
{
   // The spline takes ownership, since clear deletes its knots; pass one made with new that is in
   // no other ring. A lone knot links to itself, so links inside the ring are never null.
   if (!mFront)
   {
      mFront = knot;
      knot->prev = knot;
      knot->next = knot;
   }
   else
   {
      Knot* last = mFront->prev;
      knot->prev = last;
      knot->next = mFront;
      last->next = knot;
      mFront->prev = knot;
   }
   mKnotCount++;
   mMapDirty = true;
}

void CameraSpline::setFront(Knot* knot)
{
   // The knot must already be in this ring. Parameter 0 lies at the front, so with A, B, C and B
   // made front the order becomes B, C, A and every mapped distance is out of date.
   mFront = knot;
   mMapDirty = true;
}

// Hands the knot back to the caller, who then owns it. The knot must be in this spline, as the
// count drops without a check.
CameraSpline::Knot* CameraSpline::unlink(Knot* knot)
{
   if (knot->next == knot)
      mFront = nullptr;
   else
   {
      knot->prev->next = knot->next;
      knot->next->prev = knot->prev;
      if (mFront == knot)
         mFront = knot->next;
   }
   knot->prev = nullptr;
   knot->next = nullptr;
   mKnotCount--;
   mMapDirty = true;
   return knot;
}

void CameraSpline::clear()
{
   // Each unlink moves mFront on, and the last one sets it to null, which ends the loop.
   while (mFront)
      delete unlink(mFront);
   mKnotCount = 0;
}

CameraSpline::Knot* CameraSpline::knotAt(S32 index) const
{
   if (index < 0 || index >= mKnotCount)
      return nullptr;
   Knot* knot = mFront;
   for (S32 i = 0; i < index; i++)
      knot = knot->next;
   return knot;
}

// --- sampling ----------------------------------------------------------------------------------------

F32 CameraSpline::clampParameter(F32 t) const
{
   // A parameter outside the knots would pick a segment that does not exist.
   const F32 last = F32(mKnotCount - 1);
   // With 4 knots the range is 0 to 3, so 5 becomes 3. An empty spline gives 0, because the lower
   // bound is applied last.
   return std::isnan(t) ? 0.0f : std::max(0.0f, std::min(t, last));
}

// Picks the outer control points. A KINK knot stands in for its own neighbour, so the curve on one
// side ignores the other side; the first and last knots do likewise, which keeps the ring's
// wrap-around out of the path.
void CameraSpline::segmentNeighbours(Knot* p, Knot* q, Knot** r, Knot** s) const
{
   *r = (p->type == Knot::KINK || p == mFront) ? p : p->prev;
   if (q->type == Knot::KINK || q == lastKnot())
      *s = q;
   else
      *s = q->next;
}

void CameraSpline::sample(F32 t, Knot* out, bool positionOnly)
{
   if (mKnotCount == 0)
      return;
   t = clampParameter(t);
   F32 eased = t;
   // Eases over the first and last half segment: t = 0.25 becomes about 0.146, and with 4 knots
   // 2.75 becomes about 2.854. The map must be built without this, as it relates plain parameters
   // to length.
   if (!gBuildingDistanceMap)
   {
      const F64 pi = 3.14159265358979323846;
      if (t < 0.5f)
         eased = F32(0.5 - 0.5 * std::sin((0.5 - F64(t)) * pi));
      const F32 easeOutStart = F32(mKnotCount) - 1.5f;
      if (easeOutStart > 0.0f && t - easeOutStart > 0.0f)
         eased = F32(F64(easeOutStart) + 0.5 * std::cos((0.5 - F64(t - easeOutStart)) * pi));
   }
   // At the last knot the fraction is 0 and q falls back to p, so the path never runs on to the
   // front.
   const S32 segment = std::min(S32(std::floor(eased)), mKnotCount - 1);
   const F32 f = eased - F32(segment);
   Knot* p = knotAt(segment);
   Knot* q = p == lastKnot() ? p : p->next;

   if (p->path == Knot::SPLINE)
   {
      Knot* r = nullptr;
      Knot* s = nullptr;
      segmentNeighbours(p, q, &r, &s);
      out->position.set(catmullRom(f, r->position.x, p->position.x, q->position.x, s->position.x),
                        catmullRom(f, r->position.y, p->position.y, q->position.y, s->position.y),
                        catmullRom(f, r->position.z, p->position.z, q->position.z, s->position.z));
   }
   else
      out->position = p->position * (1.0f - f) + q->position * f;
   if (positionOnly)
      return;

   // Rotation and speed blend by distance travelled, which needs a current map. Building it
   // samples positions only and so returns above, before reaching this call again.
   rebuildDistanceMap();
   S32 a = segment;
   S32 b = q != p ? segment + 1 : segment;
   // Knots that hold a position only borrow rotation and speed from their neighbours.
   while (p->type == Knot::POSITION_ONLY && p != mFront)
   {
      p = p->prev;
      a--;
   }
   while (q->type == Knot::POSITION_ONLY && q != lastKnot())
   {
      q = q->next;
      b++;
   }
   if (a == b)
   {
      out->rotation = p->rotation;
      out->speed = p->speed;
      return;
   }
   const F32 d = distanceAtParameter(eased);
   const F32 d0 = distanceAtParameter(F32(a));
   const F32 d1 = distanceAtParameter(F32(b));
   // Knots with no travel between them would divide by zero below; the later knot's values are
   // used.
   if (d0 == d1)
   {
      out->rotation = q->rotation;
      out->speed = q->speed;
      return;
   }
   const F32 u = (d - d0) / (d1 - d0);
   if (p->path == Knot::SPLINE)
   {
      // p and q may have moved past position-only knots, so their neighbours are looked up again.
      Knot* r = nullptr;
      Knot* s = nullptr;
      segmentNeighbours(p, q, &r, &s);
      // At u = 0 the weights are 1, 0, 0, giving p's rotation; at u = 1 they are 1, 0, 1, giving
      // q's.
      const F32 w1 = catmullRom(u, 0.0f, 1.0f, 1.0f, 1.0f);
      const F32 w2 = catmullRom(u, 0.0f, 0.0f, 0.0f, 1.0f);
      const F32 w3 = catmullRom(u, 0.0f, 0.0f, 1.0f, 1.0f);
      RotationQuatF first;
      RotationQuatF second;
      first.slerpBetween(r->rotation, p->rotation, w1);
      second.slerpBetween(q->rotation, s->rotation, w2);
      out->rotation.slerpBetween(first, second, w3);
      out->speed = catmullRom(u, r->speed, p->speed, q->speed, s->speed);
   }
   else
   {
      out->rotation.slerpBetween(p->rotation, q->rotation, u);
      out->speed = lerp(p->speed, q->speed, u);
   }
}

// --- the distance map -----------------------------------------------------------------------------------

void CameraSpline::rebuildDistanceMap()
{
   if (!mMapDirty)
      return;
   mDistanceMap.clear();
   mMapDirty = false;
   if (mKnotCount == 0)
      return;
   gBuildingDistanceMap = true;
   mDistanceMap.reserve(U32(3 * mKnotCount));
   mDistanceMap.push_back({0.0f, 0.0f});
   Knot knot;
   sample(0.0f, &knot, true);
   Point3F lastPosition = knot.position;
   Point3F lastRecorded = knot.position;
   const F32 epsilon = Con::readFloatVariable("$CameraSpline::epsilon", 0.9f);
   const F32 end = F32(mKnotCount - 1);
   F32 total = 0.0f;
   F32 previous = 0.0f;
   F32 t = 0.0f;
   do
   {
      // Takes about 20 steps per segment; the minimum makes the last one land exactly on the end,
      // which both records the full length and stops the loop.
      t = std::min(t + 0.05f, end);
      sample(t, &knot, true);
      total += (knot.position - lastPosition).len();
      // The ratio is to the whole length so far: after the first entry nearly every step is kept.
      const bool close = total > 0.0f && (knot.position - lastRecorded).len() / total < epsilon;
      if (close || t == end || std::floor(previous) != std::floor(t))
      {
         mDistanceMap.push_back({t, total});
         lastRecorded = knot.position;
      }
      lastPosition = knot.position;
      previous = t;
   } while (t < end);
   // Must be reached on every path after the flag is set, or later sampling would lose its easing.
   gBuildingDistanceMap = false;
}

F32 CameraSpline::distanceAtParameter(F32 t) const
{
   // With one knot both entries have parameter 0, and the interpolation would be 0 / 0. The map
   // must be current, as this method does not rebuild it.
   if (mKnotCount <= 1 || mDistanceMap.size() < 2)
      return 0.0f;
   U32 i = 1;
   while (i < mDistanceMap.size() - 1 && mDistanceMap[i].parameter < t)
      i++;
   const MapEntry& entry = mDistanceMap[i];
   const MapEntry& before = mDistanceMap[i - 1];
   return (t - before.parameter) / (entry.parameter - before.parameter) * (entry.distance - before.distance) +
          before.distance;
}

F32 CameraSpline::parameterAtDistance(F32 distance) const
{
   if (mKnotCount <= 1 || mDistanceMap.size() < 2)
      return 0.0f;
   U32 i = 1;
   while (i < mDistanceMap.size() - 1 && mDistanceMap[i].distance < distance)
      i++;
   const MapEntry& entry = mDistanceMap[i];
   const MapEntry& before = mDistanceMap[i - 1];
   const F32 span = entry.distance - before.distance;
   // Several entries can share a distance where the path stands still; this skips to the end of
   // that stretch.
   if (span == 0.0f)
      return entry.parameter;
   // Distances past the end extrapolate: from entries (2.95, 29) and (3, 30), distance 31 gives
   // 3.05, which sample later clamps.
   return (distance - before.distance) / span * (entry.parameter - before.parameter) + before.parameter;
}

F32 CameraSpline::stepByDistance(F32 t, F32 distance)
{
   rebuildDistanceMap();
   return parameterAtDistance(distanceAtParameter(t) + distance);
}

F32 CameraSpline::stepByTime(F32 t, U32 milliseconds)
{
   rebuildDistanceMap();
   Knot knot;
   sample(t, &knot, false);
   // The speed at t holds for the whole step: 32 ms at speed 10 advances 0.32 units.
   return parameterAtDistance(distanceAtParameter(t) + F32(milliseconds) / 1000.0f * knot.speed);
}
