#pragma once

// Headings and plane geometry of the game's map, in namespace GameMath (the engine's math has a
// headingOf of its own with other rules for the zero vector). Game space is flat, in game units, with y
// growing downward; a heading in degrees looks along (sin a, -cos a), so heading 0 looks along (0, -1) and
// headings grow toward +x. Everything is single precision unless a routine says otherwise.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "platform/types.h"

class MatrixF;

namespace GameMath
{
/// Pi as the game's heading arithmetic takes it.
constexpr F32 kGamePi = 3.1415927f;

// --- angles (degrees) --------------------------------------------------------------------------------

/// Wraps into [-180, 180]; values beyond +-10000 give -1.
F32 wrapAngle180(F32 a);
/// Degrees between two directions; both are normalised in place unless shorter than 1e-4.
F32 angleBetween2D(Point2F& a, Point2F& b);
/// As angleBetween2D for 3D directions: 0 below a squared difference of 0.001, no finiteness test.
F32 angleBetween3D(Point3F& a, Point3F& b);
/// Heading of a direction in [-180, 180]; the zero vector gives 90.
F32 headingOf(const Point2F& direction);
/// The positive turn from heading of a to heading of b, in [0, 360).
F32 headingDelta(const Point2F& a, const Point2F& b);
/// The positive turn from heading of b to heading of a: headingDelta(b, a).
F32 reverseHeadingDelta(const Point2F& a, const Point2F& b);
Point2F headingToDirection(F32 a);
Point2F headingToDirectionUnwrapped(F32 a);
F32 angleDistance(F32 a, F32 b);
/// As angleDistance; 'turn' is +1 when increasing the angle from a is the shorter way to b.
F32 angleDistanceAndTurn(F32 a, F32 b, F32& turn);
F32 angleLerp(F32 a, F32 b, F32 t);
F32 angleLerpTurning(F32 a, F32 b, F32 t, S32 turn);
bool angleInArc(F32 angle, F32 from, F32 to);
/// Angle above the horizontal of a direction (normalised in place): 90 up the map, 0 sideways.
F32 angleToHorizontal(Point2F& direction);

// --- plane tests ------------------------------------------------------------------------------------

/// Proper crossing of two segments (a touch at an end does not count); t and u are written unless
/// the segments are parallel.
bool segmentsCross2D(const Point2F& a1, const Point2F& a2, const Point2F& b1, const Point2F& b2, F32& t,
                     F32& u);
bool segmentTouchesRect(const Point2F& p1, const Point2F& p2, const RectF& rect);
bool isOnPositiveSide(const Point2F& p0, const Point2F& p1, const Point2F& p2);
bool isPositiveTurn(Point2F& a, Point2F& b);
Point2F perpendicularToward(const Point2F& d, const Point2F& r);
Point2F rotatePoint2(const Point2F& p, F32 angle);
Point3F rotatePoint3AboutZ(const Point3F& p, F32 angle);
F32 rampFraction(F32 value, F32 low, F32 high);
RectI rectFromCenterSize(const Point2F& centre, const Point2F& size, RectF* outRect = nullptr);
/// Whether the part of the segment inside the box's x-range meets the box's y-range.
bool segmentIntersectsBox2D(F32 minX, F32 minY, F32 maxX, F32 maxY, const Point2F& a, const Point2F& b);
/// radius^2 >= squared distance from the point to the segment.
bool pointWithinRadiusOfSegment(const Point2F& p, F32 radius, const Point2F& a, const Point2F& b);
/// Where the segment a-b enters the rectangle: the fraction t (0 when a lies inside), the outward
/// normal of the side it enters through (zero when a lies inside) and the point. False, with the
/// outputs untouched, when the segment misses the rectangle.
bool intersectSegment(const RectF& rect, const Point2F& a, const Point2F& b, F32& t, Point2F& normal,
                      Point2F& hitPoint);
/// The point a + t (b - a) nearest p on the line through a and b; with clamp, t is kept in 0..1.
/// When a and b coincide the answer is a.
void closestPointOnLine(Point2F& out, const Point2F& a, const Point2F& b, const Point2F& p, bool clamp);

/// The 2D transform of a game object: rotation by 'degrees' about z, then the scale, then the move
/// to 'position'.
MatrixF placementTransform(F32 degrees, const Point2F& scale, const Point2F& position);

// --- grid cells -------------------------------------------------------------------------------------

Vector<Point2I> gridNeighbours8(const Point2I& cell);
F32 octileDistance(const Point2I& a, const Point2I& b);
bool isCellInGrid(const Point2I& cell, S32 n);
} // namespace GameMath
