/*
 * Converts between headings and directions, measures and blends angles across the seam at +-180
 * degrees, and answers plane and grid questions for the map. The angle routines build on
 * wrapAngle180 and angleBetween2D, so their limits and rounding rules carry over to the callers.
 * Nothing is stored between calls, but routines taking non-const points may normalise the caller's
 * own vectors. Rotation of points works in radians, headings in degrees.
 */
#include "game/world/angleGeometry.h"

#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>

namespace GameMath
{

namespace
{
F32 degreesToRadians(F32 degrees)
{
   return degrees * kGamePi / 180.0f;
}
} // namespace

F32 wrapAngle180(F32 a)
{
   // The limit also bounds the loops below to some 28 rounds; an infinite angle would otherwise
   // never leave them. Both -180 and 180 are kept as they are, and 190 becomes -170.
   if (a > 10000.0f || a < -10000.0f)
      return -1.0f;
   while (a < -180.0f)
      a += 360.0f;
   while (a > 180.0f)
      a -= 360.0f;
   return a;
}

F32 angleBetween2D(Point2F& a, Point2F& b)
{
   a.normalizeGuarded();
   b.normalizeGuarded();
   // For unit vectors this reads directions less than about 0.18 degrees apart as equal.
   if ((a - b).lenSquared() < 0.00001f)
      return 0.0f;
   if (a.x == -b.x && a.y == -b.y)
      return 180.0f;
   // Nearly opposite unit directions can round to a dot product just below -1 (or above 1), whose arc
   // cosine is not a number; read as 0, a unit would see straight behind itself. The product is held
   // to [-1, 1]; only a direction that is itself not a number gives 0.
   const F32 dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
   F32 angle = std::acos(dot) * 180.0f / kGamePi;
   return std::isfinite(angle) ? angle : 0.0f;
}

F32 angleBetween3D(Point3F& a, Point3F& b)
{
   a.normalizeGuarded();
   b.normalizeGuarded();
   // The coarser threshold makes directions within about 1.8 degrees count as equal.
   if ((a - b).lenSquared() < 0.001f)
      return 0.0f;
   if (a.x == -b.x && a.y == -b.y && a.z == -b.z)
      return 180.0f;
   return std::acos(a.x * b.x + a.y * b.y + a.z * b.z) * 180.0f / kGamePi;
}

F32 headingOf(const Point2F& direction)
{
   Point2F up(0.0f, -1.0f);
   Point2F copy = direction;
   F32 heading = angleBetween2D(up, copy);
   // The angle from up is unsigned, so the sign of x picks the side: (1, 0) gives 90 and (-1, 0)
   // gives -90. Straight down, with x = 0, gives +180.
   return direction.x < 0.0f ? -heading : heading;
}

F32 headingDelta(const Point2F& a, const Point2F& b)
{
   F32 ha = headingOf(a);
   F32 hb = headingOf(b);
   // From heading 170 to -170 this is 360 - 340 = 20; the reverse function gives 340 for the same
   // pair.
   return ha <= hb ? hb - ha : 360.0f - (ha - hb);
}

F32 reverseHeadingDelta(const Point2F& a, const Point2F& b)
{
   F32 ha = headingOf(a);
   F32 hb = headingOf(b);
   return ha >= hb ? ha - hb : ha - hb + 360.0f;
}

Point2F headingToDirection(F32 a)
{
   F32 w = degreesToRadians(wrapAngle180(a));
   return Point2F(std::sin(w), -std::cos(w));
}

Point2F headingToDirectionUnwrapped(F32 a)
{
   // Without wrapping, angles beyond +-10000 keep their own direction instead of turning into
   // heading -1.
   F32 w = degreesToRadians(a);
   return Point2F(std::sin(w), -std::cos(w));
}

F32 angleDistance(F32 a, F32 b)
{
   F32 turn = 0.0f;
   return angleDistanceAndTurn(a, b, turn);
}

F32 angleDistanceAndTurn(F32 a, F32 b, F32& turn)
{
   a = wrapAngle180(a);
   b = wrapAngle180(b);
   bool aIsSmaller = a <= b;
   F32 direct = aIsSmaller ? b - a : a - b;
   F32 across = 360.0f - direct;
   // From 170 to -170, direct is 340 and across is 20, so the result is 20 with turn +1. At
   // exactly 180 apart the across branch is taken, so 0 to 180 reports turn -1.
   if (direct < across)
   {
      turn = aIsSmaller ? 1.0f : -1.0f;
      return direct;
   }
   turn = aIsSmaller ? -1.0f : 1.0f;
   return across;
}

F32 angleLerp(F32 a, F32 b, F32 t)
{
   // The inputs are not wrapped here, so they should already lie in [-180, 180]. More than 180
   // apart, one end is moved by 360 to blend over the seam: 170 to -170 at t = 0.5 gives 180.
   if (b > a)
   {
      if (b - a <= 180.0f)
         return a + (b - a) * t;
      F32 shifted = a + 360.0f;
      return wrapAngle180(shifted + (b - shifted) * t);
   }
   if (a - b <= 180.0f)
      return a + (b - a) * t;
   return wrapAngle180(a + ((b + 360.0f) - a) * t);
}

F32 angleLerpTurning(F32 a, F32 b, F32 t, S32 turn)
{
   // The sign of turn fixes the way round even when it is the longer one, and zero counts as
   // decreasing. Equal angles sweep a full circle for a positive turn and stay put otherwise.
   if (turn > 0)
   {
      if (b > a)
         return wrapAngle180(a + (b - a) * t);
      return wrapAngle180(a + ((180.0f - a) + (b + 180.0f)) * t);
   }
   if (b > a)
      return wrapAngle180(a - ((a + 180.0f) + (180.0f - b)) * t);
   return wrapAngle180(a - (a - b) * t);
}

bool angleInArc(F32 angle, F32 from, F32 to)
{
   angle = wrapAngle180(angle);
   from = wrapAngle180(from);
   to = wrapAngle180(to);
   // An arc whose start is above its end crosses the seam: 170 to -170 holds 175 and -175 but not
   // 0. Equal ends also come to the last line and accept the whole circle.
   if (from < to)
      return from <= angle && angle <= to;
   return angle >= from || angle <= to;
}

F32 angleToHorizontal(Point2F& direction)
{
   direction.normalizeGuarded();
   F32 h = headingOf(direction);
   if (h > 10000.0f || h < -10000.0f)
      return 91.0f;
   h = wrapAngle180(h);
   if (h == -90.0f || h == 90.0f)
      return 0.0f;
   if (h == 0.0f)
      return 90.0f;
   if (h == 180.0f || h == -180.0f)
      return -90.0f;
   if (h > 0.0f && h < 90.0f)
      return 90.0f - h;
   if (h > 90.0f && h < 180.0f)
      return -(h - 90.0f);
   if (h > -90.0f && h < 0.0f)
      return 90.0f - h;
   if (h > -180.0f && h < -90.0f)
      return -90.0f - (h + 180.0f);
   return -1.0f;
}

bool segmentsCross2D(const Point2F& a1, const Point2F& a2, const Point2F& b1, const Point2F& b2, F32& t,
                     F32& u)
{
   Point2F A = a2 - a1;
   Point2F B = b2 - b1;
   F32 d = A.x * B.y - B.x * A.y;
   if (d == 0.0f)
      return false;
   // Solves a1 + t A = b1 + u B by cross products. For (0,0)-(4,4) and (0,4)-(4,0), d is -32 and
   // both t and u are 0.5. Overlapping segments on one line have d = 0 and do not count as
   // crossing.
   t = ((a1.y - b1.y) * B.x - (a1.x - b1.x) * B.y) / d;
   u = ((a1.y - b1.y) * A.x - (a1.x - b1.x) * A.y) / d;
   return t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f;
}

namespace
{
/// Whether the segment meets the line where coordinate 'axis' equals 'edge' at a point whose other
/// coordinate lies in [low, high].
bool segmentMeetsEdgeLine(const Point2F& p1, const Point2F& p2, bool alongX, F32 edge, F32 low, F32 high)
{
   F32 from = alongX ? p1.x : p1.y;
   F32 to = alongX ? p2.x : p2.y;
   if (to == from)
      return false;
   F32 t = (edge - from) / (to - from);
   if (t < 0.0f || t > 1.0f)
      return false;
   F32 other = alongX ? p1.y + (p2.y - p1.y) * t : p1.x + (p2.x - p1.x) * t;
   return other >= low && other <= high;
}
} // namespace

bool segmentTouchesRect(const Point2F& p1, const Point2F& p2, const RectF& rect)
{
   F32 x0 = rect.point.x;
   F32 y0 = rect.point.y;
   F32 x1 = x0 + rect.extent.x;
   F32 y1 = y0 + rect.extent.y;
   // A segment wholly inside meets no edge line, so one end must be tested for containment. If
   // only p2 is inside, the segment has to pass an edge and is found below.
   if (p1.x >= x0 && p1.x <= x1 && p1.y >= y0 && p1.y <= y1)
      return true;
   return segmentMeetsEdgeLine(p1, p2, true, x0, y0, y1) || segmentMeetsEdgeLine(p1, p2, true, x1, y0, y1) ||
          segmentMeetsEdgeLine(p1, p2, false, y0, x0, x1) || segmentMeetsEdgeLine(p1, p2, false, y1, x0, x1);
}

bool isOnPositiveSide(const Point2F& p0, const Point2F& p1, const Point2F& p2)
{
   // A point exactly on the line is not on the positive side. With y downward, the positive side
   // of a line running toward +x is below it.
   return (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x) > 0.0f;
}

bool isPositiveTurn(Point2F& a, Point2F& b)
{
   a.normalizeGuarded();
   b.normalizeGuarded();
   // Parallel and opposite directions count as a positive turn, unlike the strict test in
   // isOnPositiveSide.
   return a.x * b.y - a.y * b.x >= 0.0f;
}

Point2F perpendicularToward(const Point2F& d, const Point2F& r)
{
   // The test is the dot product of r with (d.y, -d.x), so the perpendicular leaning toward r wins
   // and a tie takes the first. d = (1, 0) with r = (0, 1) gives (0, 1); the length of d is kept.
   if (-d.x * r.y + d.y * r.x >= 0.0f)
      return Point2F(d.y, -d.x);
   return Point2F(-d.y, d.x);
}

Point2F rotatePoint2(const Point2F& p, F32 angle)
{
   F32 c = std::cos(angle);
   F32 s = std::sin(angle);
   return Point2F(p.x * c - p.y * s, p.y * c + p.x * s);
}

Point3F rotatePoint3AboutZ(const Point3F& p, F32 angle)
{
   Point2F flat = rotatePoint2(Point2F(p.x, p.y), angle);
   return Point3F(flat.x, flat.y, p.z);
}

F32 rampFraction(F32 value, F32 low, F32 high)
{
   // Testing the ends first means equal bounds never reach the division.
   if (value <= low)
      return 0.0f;
   if (value >= high)
      return 1.0f;
   return (value - low) / (high - low);
}

RectI rectFromCenterSize(const Point2F& centre, const Point2F& size, RectF* outRect)
{
   F32 left = centre.x - size.x / 2.0f;
   F32 top = centre.y - size.y / 2.0f;
   F32 right = centre.x + size.x / 2.0f;
   F32 bottom = centre.y + size.y / 2.0f;
   if (outRect)
      *outRect = RectF(left, top, size.x, size.y);
   // The casts drop fractions toward zero, while outRect keeps them: centre 10 and size 5 give
   // left 7 here and 7.5 there.
   return RectI(S32(left), S32(top), S32(right - left), S32(bottom - top));
}

bool segmentIntersectsBox2D(F32 minX, F32 minY, F32 maxX, F32 maxY, const Point2F& a, const Point2F& b)
{
   F32 segMinX = std::min(a.x, b.x);
   F32 segMaxX = std::max(a.x, b.x);
   if (segMaxX < minX || segMinX > maxX)
      return false;
   F32 low;
   F32 high;
   // A nearly vertical segment would make the slope division blow up, so its whole y-range is
   // used.
   if (segMaxX - segMinX < 1e-7f)
   {
      low = std::min(a.y, b.y);
      high = std::max(a.y, b.y);
   }
   else
   {
      F32 slope = (b.y - a.y) / (b.x - a.x);
      // The segment is cut to the box's x-range before y is compared. For a box 0..10 and a
      // segment (-5,0)-(15,20), the cut part spans y 5 to 15, which overlaps the box.
      F32 yAtLeft = a.y + (std::max(segMinX, minX) - a.x) * slope;
      F32 yAtRight = a.y + (std::min(segMaxX, maxX) - a.x) * slope;
      low = std::min(yAtLeft, yAtRight);
      high = std::max(yAtLeft, yAtRight);
   }
   return low <= maxY && high >= minY;
}

bool pointWithinRadiusOfSegment(const Point2F& p, F32 radius, const Point2F& a, const Point2F& b)
{
   Point2F ab = b - a;
   F32 lengthSquared = ab.lenSquared();
   F32 t = 0.0f;
   // Clamping measures from the nearer end once the foot of the perpendicular falls outside; a
   // segment of no length is treated as the point a.
   if (lengthSquared > 0.0f)
      t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f);
   Point2F nearest = a + ab * t;
   return radius * radius >= (p - nearest).lenSquared();
}

bool intersectSegment(const RectF& rect, const Point2F& a, const Point2F& b, F32& t, Point2F& normal,
                      Point2F& hitPoint)
{
   // A box of some height around the plane z = 0, so the segment at z = 0 meets it side-on.
   const Box3F box(Point3F(rect.point.x, rect.point.y, -1.0f),
                   Point3F(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y, 2.0f));
   F32 fraction = 0.0f;
   Point3F faceNormal;
   if (!box.intersectSegment(Point3F(a.x, a.y, 0.0f), Point3F(b.x, b.y, 0.0f), &fraction, &faceNormal))
      return false;
   t = fraction;
   normal = Point2F(faceNormal.x, faceNormal.y);
   hitPoint = a + (b - a) * fraction;
   return true;
}

void closestPointOnLine(Point2F& out, const Point2F& a, const Point2F& b, const Point2F& p, bool clamp)
{
   Point2F ab = b - a;
   F32 lengthSquared = ab.lenSquared();
   if (lengthSquared == 0.0f)
   {
      out = a;
      return;
   }
   F32 t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared;
   if (clamp)
      t = std::clamp(t, 0.0f, 1.0f);
   out = a + ab * t;
}

MatrixF placementTransform(F32 degrees, const Point2F& scale, const Point2F& position)
{
   MatrixF matrix;
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), degreesToRadians(degrees)).toMatrix(&matrix);
   matrix.scale(Point3F(scale.x, scale.y, 1.0f));
   matrix.setPosition(Point3F(position.x, position.y, 0.0f));
   return matrix;
}

Vector<Point2I> gridNeighbours8(const Point2I& cell)
{
   Vector<Point2I> cells;
   cells.reserve(8);
   // Cells come row by row from the smallest y, and none is dropped at a border: (0, 0) yields
   // (-1, -1) first. isCellInGrid can filter them.
   for (S32 dy = -1; dy <= 1; dy++)
      for (S32 dx = -1; dx <= 1; dx++)
         if (dx != 0 || dy != 0)
            cells.push_back(Point2I(cell.x + dx, cell.y + dy));
   return cells;
}

F32 octileDistance(const Point2I& a, const Point2I& b)
{
   // Widening before subtracting keeps far-apart cells from overflowing. (0,0) to (5,3) costs 2
   // straight steps plus 3 diagonals, 2 + 4.242 = 6.242.
   F64 dx = std::abs(F64(a.x) - F64(b.x));
   F64 dy = std::abs(F64(a.y) - F64(b.y));
   return F32(std::abs(dx - dy) + std::min(dx, dy) * 1.414);
}

bool isCellInGrid(const Point2I& cell, S32 n)
{
   return cell.x >= 0 && cell.x < n && cell.y >= 0 && cell.y < n;
}
} // namespace GameMath
