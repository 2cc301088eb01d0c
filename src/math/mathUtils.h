#pragma once

// MathUtils: free geometry helpers for cameras, editors, effects, collision and the game. Matrices
// follow MatrixF's convention (column vectors, axes in columns 0-2, translation in column 3).

#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

template<class T> class Vector;

namespace MathUtils
{
/// A line through origin along direction (not necessarily unit length).
struct Line
{
   Point3F origin;
   VectorF direction;
};

/// The result of squaredDistancePointTriangle for triangle A, B, C: closest =
/// A + s*(B - A) + t*(C - A), r = 1 - s - t.
struct PointTriangleResult
{
   Point3F point;
   Point3F closest;
   F32 s;
   F32 t;
   F32 r;
};

// --- orientation and bases ---------------------------------------------------------------------

/// out = identity with column 0 the side vector (dir x up, or (0, -1, 0) when that is tiny),
/// column 1 dir as given and column 2 side x dir.
void orientationFromDirection(MatrixF* out, const VectorF& dir);
/// A unit vector perpendicular to v.
void perpendicularUnitVector(VectorF* out, const VectorF& v);
/// Columns 0 and 1 complete an orthonormal basis with v as column 2 (only the 3x3 part written).
void orthonormalBasisFromVector(const VectorF& v, MatrixF* out);
/// As orthonormalBasisFromVector with v as column 1.
void basisFromVectorAsY(const VectorF& v, MatrixF* out);

// --- angles --------------------------------------------------------------------------------------

/// yaw = atan2(x, y) in [0, 2pi); pitch from |z| against the larger horizontal component.
void yawPitchFromVector(const VectorF& v, F32* yaw, F32* pitch);
/// (sin yaw * cos pitch, cos yaw * cos pitch, sin pitch).
void vectorFromYawPitch(VectorF* out, F32 yaw, F32 pitch);
void rotatePoint2D(Point2F* p, F32 angle);
void rotatePoints2D(F32 angle, Point2F* points, U32 count);

// --- nearest points and curves ---------------------------------------------------------------

void nearestPointOnSegment(Point3F* out, const Point3F& a, const Point3F& b, const Point3F& p);
void nearestPointOnSegment2D(Point2F* out, const Point2F& a, const Point2F& b, const Point2F& p);
/// out[0] on lineA and out[1] on lineB, closest to each other.
void closestPointsOnLines(const Line& lineA, const Line& lineB, Point3F out[2]);
/// The cubic Bezier point at t.
void bezier2D(Point2F* out, F32 t, const Point2F& p0, const Point2F& p1, const Point2F& p2,
              const Point2F& p3);

// --- intersections and distances -------------------------------------------------------------

/// One-sided: the segment p->q must cross from the side the normal (b - a) x (c - a) points to.
/// weights receives the barycentric (u, v, w) of the hit, t its parameter; both may be null.
bool segmentHitsTriangle(const Point3F& p, const Point3F& q, const Point3F& a, const Point3F& b,
                         const Point3F& c, Point3F* weights = nullptr, F32* t = nullptr);
/// Ray against the quad with corners c00, c10, c01, c11 (bilinear coordinates (0,0), (1,0),
/// (0,1), (1,1)); uv receives the bilinear coordinates of the hit, t its ray parameter.
bool segmentHitsQuad(const Point3F quad[4], const Line& ray, Point2F* uv = nullptr, F32* t = nullptr);
/// Squared distance from point to triangle a, b, c, never below 0.
F32 squaredDistancePointTriangle(const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& point,
                                 PointTriangleResult* result = nullptr);
/// Even-odd rule.
bool pointInPolygon2D(const Point2F* points, U32 count, const Point2F& p);
/// Whether the closed polygon (x and y of the points) runs clockwise with the game's y axis down:
/// the single-precision sum of (y[i] + y[i+1]) (x[i+1] - x[i]) is negative. False when empty.
bool PolygonIsClockwise(const Vector<Point3F>& points);
/// The signed area of the closed polygon (x and y), summed in double precision: negative for a
/// clockwise one with y down. 0 when empty.
F64 GetPolygonArea(const Vector<Point3F>& points);

// --- sorting and random ------------------------------------------------------------------------

/// Writes the indices 0..count-1 sorted by the angle of each point (atan2 in [0, 2pi)).
void sortIndicesByAngle(bool descending, const Point2F* points, U32* indices, U32 count);
/// A random direction tilted away from axis and spun about it (angles in degrees); draws from
/// directionRandomGenerator, so main thread only.
void randomConeDirection(VectorF* out, const VectorF& axis, F32 minTilt, F32 maxTilt, F32 minSpin,
                         F32 maxSpin);

// --- projection between world and screen (viewport x, y, w, h; screen y grows downwards) -----

bool projectToScreen(const Point3F& p, Point3F* out, const RectI& viewport, const MatrixF& world,
                     const MatrixF& projection);
/// Projects with M; false when the depth is outside [0, 1] or the point outside the viewport, out
/// is written in every case.
bool projectWithMatrix(const Point3F& p, Point3F* out, const RectI& viewport, const MatrixF& M);
void unprojectFromScreen(const Point3F& in, Point3F* out, const RectI& viewport, const MatrixF& world,
                         const MatrixF& projection, F32 farDist, F32 nearDist);
} // namespace MathUtils
