/*
 * Turns a light position, a radius and the wall edges into the visible area as point pairs. Walls
 * and a closing rim become segments, each with two endpoints that carry an angle and a begin flag.
 * The sweep walks the endpoints in angle order, keeps the crossed segments nearest first and
 * writes a point pair whenever the nearest one changes. Endpoints refer to segments by index and
 * segments hold pointers into the pool, so both lists must be emptied whenever the pool is
 * released. Callers that skip build must keep its order of steps.
 */
#include "game/world/lightVisibility.h"

#include "game/world/angleGeometry.h"
#include "math/mRect.h"

#include <algorithm>
#include <cmath>

namespace
{
const F32 kPi = F32(M_PI);

// Brings the difference of two atan2 angles into (-pi, pi]. Such a difference stays within one
// full turn of zero, so a single correction is enough: 3.0 - (-3.0) = 6.0 becomes about -0.283.
F32 wrapAngle(F32 d)
{
   if (d <= -kPi)
      d += 2.0f * kPi;
   if (d > kPi)
      d -= 2.0f * kPi;
   return d;
}

/// The turn a segment spans as seen from a point: where the sweep meets it first, and how far.
struct AngularSpan
{
   F32 start;
   // Between 0 and pi, since it is the absolute value of a wrapped difference.
   F32 span;
};

/// The span from the angles of the segment's two ends.
AngularSpan spanOfAngles(F32 a1, F32 a2)
{
   const F32 d = wrapAngle(a2 - a1);
   // The start is the end from which the shorter turn runs counter-clockwise. Angles 3.0 and -3.0
   // give d = 0.283, so the span starts at 3.0 and crosses pi. The test on d must match the one in
   // setCentre, or the begin flags and the spans would disagree.
   return AngularSpan{d > 0.0f ? a1 : a2, std::fabs(d)};
}

AngularSpan angularSpan(const LightSegment& s, const Point2F& c)
{
   return spanOfAngles(std::atan2(s.first->y - c.y, s.first->x - c.x), std::atan2(s.second->y - c.y, s.second->x - c.x));
}

/// How far from c the ray along the unit vector w meets the segment's line; infinity when parallel.
F32 distanceAlong(const LightSegment& s, const Point2F& c, const Point2F& w)
{
   const Point2F p3(s.first->x, s.first->y);
   const Point2F p4(s.second->x, s.second->y);
   const F32 den = (p4.x - p3.x) * w.y - (p4.y - p3.y) * w.x;
   if (den == 0.0f)
      return INFINITY;
   // k is the fraction along the segment where the ray's line meets it. It is not limited to 0..1,
   // so the result refers to the segment's whole line, and the caller must pick a direction that
   // both segments span.
   const F32 k = ((p3.y - c.y) * w.x - (p3.x - c.x) * w.y) / den;
   return (p3 + (p4 - p3) * k - c).len();
}
} // namespace

LightVisibility::LightVisibility() : mPool(kPoolChunkSize) {}

// The clip square must be set before segments are added because addSegment tests against it. The
// centre comes after the rim because setCentre gives angles only to segments that already exist,
// and the radius must be in place before the sweep draws any part not covered by a segment.
void LightVisibility::build(const Point2F& at, F32 lightRadius, const Vector<OutlineEdge>* edges,
                            bool rejectBackfacing)
{
   reset();
   setClipSquare(at, lightRadius);
   if (edges)
      addWallEdges(*edges);
   addRim(at, lightRadius);
   setCentre(at);
   radius = lightRadius;
   sweep(rejectBackfacing);
}

void LightVisibility::addRim(const Point2F& position, F32 lightRadius)
{
   const U32 kSides = 64;
   Point2F rim[kSides];
   F32 angle = 0.0f;
   for (U32 k = 0; k < kSides; k++)
   {
      rim[k].set(position.x + lightRadius * std::cos(angle), position.y + lightRadius * std::sin(angle));
      angle += 0.0981748f;
   }
   // Sides 1 to 63 join each vertex to the one before; the last closes the rim.
   for (U32 k = 1; k <= kSides; k++)
   {
      const Point2F& a = rim[k - 1];
      // The index wraps to 0 for k = 64, so the last side ends exactly on the first vertex and
      // rounding in the summed angle leaves no gap.
      const Point2F& b = rim[k % kSides];
      // The normal points from the centre through the middle of the side. Its product with the
      // view direction is therefore positive, and the back-face test in sweep keeps the rim.
      addSegment(a, b, unitOrZero(Point2F((a.x + b.x) * 0.5f - position.x, (a.y + b.y) * 0.5f - position.y)));
   }
}

void LightVisibility::reset()
{
   endpoints.clear();
   segments.clear();
   output.clear();
   // Released last: the two lists cleared above hold pointers into these blocks.
   mPool.releaseBlocks();
}

void LightVisibility::setClipSquare(const Point2F& position, F32 lightRadius)
{
   clipX = position.x - lightRadius;
   clipY = position.y - lightRadius;
   clipWidth = 2.0f * lightRadius;
   clipHeight = 2.0f * lightRadius;
}

// Endpoints come from the pool so that their addresses stay fixed while the segment list grows.
// They are not freed one by one; reset drops them all together.
LightEndpoint* LightVisibility::takeEndpoint()
{
   return new (mPool.allocBytes(sizeof(LightEndpoint))) LightEndpoint();
}

void LightVisibility::addSegment(const Point2F& a, const Point2F& b, const Point2F& normal)
{
   if (a.x == b.x && a.y == b.y)
      return;
   auto outside = [this](const Point2F& p)
   {
      F32 dx = p.x - clipX;
      F32 dy = p.y - clipY;
      return dx < 0.0f || dy < 0.0f || dx > clipWidth || dy > clipHeight;
   };
   // An end on the border counts as inside. Two outside ends are not enough to drop a wall, since
   // a long one can still cut through the square. A kept segment is stored whole, not clipped.
   if (outside(a) && outside(b) &&
       !GameMath::segmentTouchesRect(a, b, RectF(clipX, clipY, clipWidth, clipHeight)))
      return;

   const S32 index = S32(segments.size());
   LightSegment segment;
   segment.normal = normal;
   segment.first = takeEndpoint();
   segment.second = takeEndpoint();
   segment.first->x = a.x;
   segment.first->y = a.y;
   segment.first->segment = index;
   segment.second->x = b.x;
   segment.second->y = b.y;
   segment.second->segment = index;
   segments.push_back(segment);
   endpoints.push_back(segment.first);
   endpoints.push_back(segment.second);
}

void LightVisibility::addWallEdges(const Vector<OutlineEdge>& edges)
{
   for (const OutlineEdge& edge : edges)
   {
      if (edge.lowWall)
         continue;
      // Turns the edge direction (dx, dy) into (dy, -dx): an edge from (0, 0) to (10, 0) gets the
      // normal (0, -1). The order of start and end therefore decides which way the wall faces.
      addSegment(edge.start, edge.end,
                 unitOrZero(Point2F(edge.end.y - edge.start.y, -(edge.end.x - edge.start.x))));
   }
}

void LightVisibility::setCentre(const Point2F& c)
{
   centre = c;
   for (LightSegment& segment : segments)
   {
      segment.first->angle = std::atan2(segment.first->y - c.y, segment.first->x - c.x);
      segment.second->angle = std::atan2(segment.second->y - c.y, segment.second->x - c.x);
      const F32 d = wrapAngle(segment.second->angle - segment.first->angle);
      segment.first->begin = d > 0.0f;
      // Exactly one end of a segment begins it, even when both angles are equal; then it is the
      // second.
      segment.second->begin = !segment.first->begin;
   }
}

Point2F unitOrZero(const Point2F& v)
{
   const F32 length = v.len();
   return length > 0.0f ? Point2F(v.x / length, v.y / length) : v;
}

S32 compareLightEndpoints(const LightEndpoint* p, const LightEndpoint* q)
{
   if (p->angle > q->angle)
      return 1;
   if (p->angle < q->angle)
      return -1;
   // At a shared corner the next wall opens before the previous one closes. Otherwise whatever
   // lies behind would become nearest for a moment and add a triangle of zero width.
   if (p->begin && !q->begin)
      return -1;
   if (!p->begin && q->begin)
      return 1;
   return 0;
}

bool segmentsCross(F32 a, F32 b, F32 c, F32 d, F32 e, F32 f, F32 g, F32 h, Point2F* crossing)
{
   const F32 dx = c - a;
   const F32 dy = d - b;
   const F32 ex = g - e;
   const F32 ey = h - f;
   const F32 den = ey * dx - ex * dy;
   const F32 s = ((b - f) * dx - (a - e) * dy) / den;
   // Written as a negated range so that NaN fails too. Parallel segments divide by zero and end
   // here as no crossing, even when they overlap on one line.
   if (!(s >= 0.0f && s <= 1.0f))
      return false;
   const F32 t = ((b - f) * ex - (a - e) * ey) / den;
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   if (crossing)
      crossing->set(a + t * dx, b + t * dy);
   return true;
}

bool pointInTriangle2D(const Point2F& point, const Point2F& a, const Point2F& b, const Point2F& c)
{
   const Point2F* edges[3][2] = {{&a, &c}, {&b, &a}, {&c, &b}};
   bool inside = false;
   for (auto& edge : edges)
   {
      const Point2F& p = *edge[0];
      const Point2F& q = *edge[1];
      // The lower y is excluded and the upper included, so a vertex shared by two edges is not
      // counted twice, and a horizontal edge is skipped before the division. For (0,0), (4,0),
      // (0,4) and the point (1,1) only the edge at x = 0 lies to the left, so one toggle gives
      // inside.
      if (point.y > std::min(p.y, q.y) && point.y <= std::max(p.y, q.y) &&
          point.x > p.x + (point.y - p.y) / (q.y - p.y) * (q.x - p.x))
         inside = !inside;
   }
   return inside;
}

namespace
{
/// Whether segment a hides segment b as seen from c, given the turns they span from there.
/// Compared along the ray through the middle of the turn both segments span: outline edges do not
/// cross, so their order is the same all through that turn, also when they meet at a corner or
/// reach past the light's rim.
bool inFront(const LightSegment& a, const AngularSpan& as, const LightSegment& b, const AngularSpan& bs,
             const Point2F& c)
{
   const F32 shift = wrapAngle(bs.start - as.start);
   F32 best = 0.0f;
   F32 middle = 0.0f;
   // An angle fixes a direction only up to a full turn, so b's turn is also tried one turn earlier
   // and later, and the widest overlap is used. With a at 3.0 spanning 0.5 and b at -3.1 spanning
   // 0.2, the shift is 0.183 and the shared middle is 3.283.
   for (F32 offset : {shift, shift - 2.0f * kPi, shift + 2.0f * kPi})
   {
      const F32 low = std::max(0.0f, offset);
      const F32 high = std::min(as.span, offset + bs.span);
      if (high - low > best)
      {
         best = high - low;
         middle = as.start + (low + high) * 0.5f;
      }
   }
   // Turns that only touch, as at a common corner, give no order: neither segment is in front of
   // the other.
   if (!(best > 0.0f))
      return false;
   const Point2F w(std::cos(middle), std::sin(middle));
   return distanceAlong(a, c, w) < distanceAlong(b, c, w);
}
} // namespace

bool LightVisibility::segmentInFront(const LightSegment& a, const LightSegment& b, const Point2F& c)
{
   // Works out both turns afresh from c, so it needs no earlier setCentre.
   return inFront(a, angularSpan(a, c), b, angularSpan(b, c), c);
}

void LightVisibility::sweep(bool rejectBackfacing)
{
   output.clear();
   // A stable sort keeps endpoints that compare equal in insertion order, so the same walls give
   // the same triangles on every run.
   std::stable_sort(endpoints.begin(), endpoints.end(),
                    [](const LightEndpoint* p, const LightEndpoint* q)
                    { return compareLightEndpoints(p, q) < 0; });
   // The turns the segments span from the centre, from the angles their ends were given.
   Vector<AngularSpan> spans;
   spans.reserve(segments.size());
   for (LightSegment& segment : segments)
   {
      // The flag outlives a sweep, so a segment culled last time must be given a new chance here.
      segment.culled = false;
      spans.push_back(spanOfAngles(segment.first->angle, segment.second->angle));
   }

   Vector<S32> open;
   F32 beginAngle = 0.0f;
   // The first pass only finds which segments are open across the jump from pi to -pi and where
   // the last change occurred. The second starts from that state, so its first triangle may begin
   // near pi and end near -pi.
   for (S32 pass = 0; pass < 2; pass++)
   {
      for (const LightEndpoint* p : endpoints)
      {
         LightSegment& s = segments[p->segment];
         if (s.culled)
            continue;
         const S32 before = open.empty() ? -1 : open[0];
         if (p->begin)
         {
            if (rejectBackfacing)
            {
               const Point2F u = unitOrZero(Point2F((s.first->x + s.second->x) * 0.5f - centre.x,
                                                    (s.first->y + s.second->y) * 0.5f - centre.y));
               // A negative product means the normal points back toward the centre. A wall
               // straight ahead along (1, 0) with normal (-1, 0) gives -1 and is culled, so it
               // neither blocks nor appears.
               if (u.x * s.normal.x + u.y * s.normal.y < 0.0f)
               {
                  s.culled = true;
                  continue;
               }
            }
            U32 at = 0;
            const AngularSpan& span = spans[p->segment];
            // The list stays nearest first by inserting before the first segment that s hides.
            // When no order can be told, s goes behind.
            while (at < open.size() && !inFront(s, span, segments[open[at]], spans[open[at]], centre))
               at++;
            open.insert(at, p->segment);
         }
         else
         {
            auto found = std::find(open.begin(), open.end(), p->segment);
            // In the first pass a segment that crosses pi meets its end before its begin and is
            // not in the list yet.
            if (found != open.end())
               open.erase(U32(found - open.begin()));
         }
         const S32 after = open.empty() ? -1 : open[0];
         if (before != after)
         {
            // The triangle belongs to the segment that was nearest up to this angle, not to the
            // new one.
            if (pass == 1)
               addTriangle(beginAngle, p->angle, before < 0 ? nullptr : &segments[before]);
            beginAngle = p->angle;
         }
      }
   }
}

void LightVisibility::addTriangle(F32 angle1, F32 angle2, const LightSegment* segment)
{
   Point2F p3;
   Point2F p4;
   if (segment)
   {
      p3.set(segment->first->x, segment->first->y);
      p4.set(segment->second->x, segment->second->y);
   }
   else
   {
      // With nothing open, the chord runs between the two angles at the light's radius, so the
      // points come out at its ends.
      p3.set(centre.x + radius * std::cos(angle1), centre.y + radius * std::sin(angle1));
      p4.set(centre.x + radius * std::cos(angle2), centre.y + radius * std::sin(angle2));
   }
   auto onLine = [&](F32 angle)
   {
      const Point2F w(std::cos(angle), std::sin(angle));
      const F32 k =
          ((p3.y - centre.y) * w.x - (p3.x - centre.x) * w.y) / ((p4.x - p3.x) * w.y - (p4.y - p3.y) * w.x);
      LightOutputPoint point;
      point.x = p3.x + k * (p4.x - p3.x);
      point.y = p3.y + k * (p4.y - p3.y);
      point.colour = ColorI(255, 255, 255, 255);
      output.push_back(point);
   };
   // The order matters to readers of the output: each pair holds the start angle's point, then the
   // end angle's.
   onLine(angle1);
   onLine(angle2);
}
