/*
 * Solves small geometry problems on points, vectors and matrices passed in by the caller, writing
 * results through pointers or returning them. Larger functions lean on smaller ones: the basis
 * builders start from perpendicularUnitVector, the random cone takes its tilt axis from
 * orientationFromDirection, and projectToScreen hands a combined matrix to projectWithMatrix. The
 * intersection and distance tests delay divisions until cheap sign and range checks have chosen a
 * case. Most results depend on the arguments alone, but randomConeDirection also advances a shared
 * random generator.
 */
#include "math/mathUtils.h"

#include "core/util/vector.h"
#include "math/mAngAxis.h"
#include "math/mRandom.h"

#include <cmath>
#include <cstdlib>

namespace MathUtils
{
void orientationFromDirection(MatrixF* out, const VectorF& dir)
{
   // side = dir x up; straight up or down there is none, so a fixed side is used.
   Point3F side(dir.y, -dir.x, 0.0f);
   // Each component is held against 0.01 (its square against 1e-4), so a unit dir within about
   // half a degree of vertical takes the fixed side.
   bool tiny = side.x * side.x <= 1e-4f && side.y * side.y <= 1e-4f && side.z * side.z <= 1e-4f;
   if (tiny || side.len() == 0.0f)
      side.set(0.0f, -1.0f, 0.0f);
   side.normalizeGuarded();
   // Also resets the translation and bottom row, which the column writes below leave alone. Column
   // 1 takes dir unscaled, so the result is a pure rotation only for a unit dir.
   out->setIdentity();
   out->setColumn(0, side);
   out->setColumn(1, dir);
   out->setColumn(2, mCross(side, dir));
}

void perpendicularUnitVector(VectorF* out, const VectorF& v)
{
   // Crossing with the axis along v's smallest component is best conditioned.
   F32 ax = std::fabs(v.x);
   F32 ay = std::fabs(v.y);
   F32 az = std::fabs(v.z);
   Point3F axis;
   // Ties prefer z, then y. For v = (0, 0, 1), x and y tie at 0, the y axis is chosen and the
   // result is (-1, 0, 0). v must not be zero, since every cross product with it is zero.
   if (az <= ay && az <= ax)
      axis.set(0.0f, 0.0f, 1.0f);
   else if (ay <= ax)
      axis.set(0.0f, 1.0f, 0.0f);
   else
      axis.set(1.0f, 0.0f, 0.0f);
   *out = mCross(v, axis);
   out->normalize();
}

namespace
{
Point3F normalized(Point3F v)
{
   v.normalize();
   return v;
}
} // namespace

// Takes any perpendicular p, then x = p x v and y = v x x, which makes the basis right-handed: v =
// (0, 0, 1) gives x = (0, 1, 0) and y = (-1, 0, 0). v is stored as given, so it must already be
// unit length.
void orthonormalBasisFromVector(const VectorF& v, MatrixF* out)
{
   Point3F p;
   perpendicularUnitVector(&p, v);
   Point3F x = normalized(mCross(p, v));
   out->setColumn(0, x);
   out->setColumn(1, normalized(mCross(v, x)));
   out->setColumn(2, v);
}

// The cross products run in the opposite order to orthonormalBasisFromVector, because with v as
// the y axis a right-handed basis needs z = x cross v.
void basisFromVectorAsY(const VectorF& v, MatrixF* out)
{
   Point3F p;
   perpendicularUnitVector(&p, v);
   Point3F x = normalized(mCross(v, p));
   out->setColumn(0, x);
   out->setColumn(1, v);
   out->setColumn(2, normalized(mCross(x, v)));
}

void yawPitchFromVector(const VectorF& v, F32* yaw, F32* pitch)
{
   *yaw = std::atan2(v.x, v.y);
   // Yaw is 0 along +y and grows towards +x. (-1, 0, 0) first gives -pi/2 and is moved to 3pi/2.
   if (*yaw < 0.0f)
      *yaw += M_2PI_F;
   // This is the larger of the two sizes, not their hypotenuse: (3, 4, 4) is measured against 4
   // and gets a pitch of pi/4.
   F32 horizontal = std::fmax(std::fabs(v.x), std::fabs(v.y));
   *pitch = std::atan2(std::fabs(v.z), horizontal);
   if (v.z < 0.0f)
      *pitch = -*pitch;
}

void vectorFromYawPitch(VectorF* out, F32 yaw, F32 pitch)
{
   // Pitch has to come first, while the forward vector still lies along y and tilts about x; the
   // yaw about z then swings the tilted vector round without changing its z.
   Point3F pitched = MatrixF(EulerAnglesF(-pitch, 0.0f, 0.0f)).getColumn(1);
   *out = MatrixF(EulerAnglesF(0.0f, 0.0f, yaw)).mulV(pitched);
}

void rotatePoint2D(Point2F* p, F32 angle)
{
   rotatePoints2D(angle, p, 1);
}

void rotatePoints2D(F32 angle, Point2F* points, U32 count)
{
   F32 s, c;
   // Sine and cosine are computed once for the whole array. A positive angle turns +x towards +y:
   // (1, 0) by pi/2 becomes (0, 1).
   gMathRoutines.sinCos(angle, &s, &c);
   for (U32 i = 0; i < count; i++)
   {
      Point2F p = points[i];
      points[i].set(p.x * c - p.y * s, p.x * s + p.y * c);
   }
}

void nearestPointOnSegment(Point3F* out, const Point3F& a, const Point3F& b, const Point3F& p)
{
   Point3F dir = b - a;
   // Must be taken before dir is normalized. Afterwards t is a distance along the segment, so its
   // upper limit is the real length: a = (0, 0, 0), b = (10, 0, 0), p = (3, 4, 0) gives t = 3 and
   // the point (3, 0, 0).
   F32 lengthSquared = dir.lenSquared();
   dir.normalize();
   F32 t = mDot(dir, p - a);
   if (t < 0.0f)
      *out = a;
   else if (t > std::sqrt(lengthSquared))
      *out = b;
   else
      *out = a + dir * t;
}

void nearestPointOnSegment2D(Point2F* out, const Point2F& a, const Point2F& b, const Point2F& p)
{
   Point3F nearest;
   nearestPointOnSegment(&nearest, Point3F(a.x, a.y, 0.0f), Point3F(b.x, b.y, 0.0f), Point3F(p.x, p.y, 0.0f));
   out->set(nearest.x, nearest.y);
}

void closestPointsOnLines(const Line& lineA, const Line& lineB, Point3F out[2])
{
   const VectorF& dA = lineA.direction;
   const VectorF& dB = lineB.direction;
   Point3F w = lineA.origin - lineB.origin;
   F32 a = mDot(dB, dB);
   F32 e = mDot(dA, dA);
   F32 b = mDot(dA, dB);
   F32 wA = mDot(w, dA);
   F32 wB = mDot(w, dB);
   // Equals |dA|^2 |dB|^2 sin^2 of the angle between the lines, so the parallel threshold below
   // depends on the direction lengths. For unit directions it catches angles under about 1.8
   // degrees.
   F32 denom = a * e - b * b;
   if (denom > -0.001f && denom < 0.001f)
   {
      // Parallel: the foot of originA on line B.
      out[0] = lineA.origin;
      out[1] = lineB.origin + dB * (wB / a);
      return;
   }
   // Solves the two conditions that the connecting vector is perpendicular to both directions.
   // With A through (0, 0, 0) along x and B through (5, 3, 2) along y, the parameters are 5 and
   // -3, giving (5, 0, 0) and (5, 0, 2). Neither is clamped, so points may lie behind an origin.
   out[0] = lineA.origin + dA * ((wB * b - wA * a) / denom);
   out[1] = lineB.origin + dB * ((wB * e - wA * b) / denom);
}

void bezier2D(Point2F* out, F32 t, const Point2F& p0, const Point2F& p1, const Point2F& p2, const Point2F& p3)
{
   // The four weights sum to 1 for every t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not
   // clamped, so values outside [0, 1] extrapolate.
   F32 s = 1.0f - t;
   F32 w0 = s * s * s;
   F32 w1 = 3.0f * s * s * t;
   F32 w2 = 3.0f * s * t * t;
   F32 w3 = t * t * t;
   out->set(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y);
}

bool segmentHitsTriangle(const Point3F& p, const Point3F& q, const Point3F& a, const Point3F& b,
                         const Point3F& c, Point3F* weights, F32* t)
{
   Point3F ab = b - a;
   Point3F ac = c - a;
   Point3F qp = p - q;
   Point3F n = mCross(ab, ac);
   F32 d = mDot(qp, n);
   // d is positive only when the segment runs against the normal, so this drops back faces,
   // parallel segments and triangles without area, and keeps the later divisions away from zero.
   if (d <= 0.0f)
      return false;
   Point3F ap = p - a;
   F32 hitT = mDot(ap, n);
   // hitT, v and w are still multiplied by d here, so they are compared with d instead of 1 and
   // divided only for a confirmed hit.
   if (hitT < 0.0f || hitT > d)
      return false;
   Point3F e = mCross(qp, ap);
   F32 v = mDot(ac, e);
   if (v < 0.0f || v > d)
      return false;
   F32 w = -mDot(ab, e);
   if (w < 0.0f || v + w > d)
      return false;
   hitT /= d;
   v /= d;
   w /= d;
   if (weights)
      weights->set(1.0f - v - w, v, w);
   if (t)
      *t = hitT;
   return true;
}

namespace
{
// Barycentric coordinates (alpha along e1, beta along e2) at which the ray meets the triangle
// corner + e1, corner + e2; false when parallel (|det| < eps) or behind either edge.
bool triangleCoordinates(const Point3F& corner, const Point3F& e1, const Point3F& e2, const Line& ray,
                         F32 eps, F32* alpha, F32* beta, F32* det, Point3F* qOut)
{
   Point3F p = mCross(ray.direction, e2);
   *det = mDot(e1, p);
   // det keeps its sign, so both faces of the triangle are accepted. On this early return alpha,
   // beta and qOut are left unwritten.
   if (std::fabs(*det) < eps)
      return false;
   Point3F T = ray.origin - corner;
   *alpha = mDot(T, p) / *det;
   if (*alpha < 0.0f)
      return false;
   *qOut = mCross(T, e1);
   *beta = mDot(ray.direction, *qOut) / *det;
   return *beta >= 0.0f;
}
} // namespace

bool segmentHitsQuad(const Point3F quad[4], const Line& ray, Point2F* uv, F32* t)
{
   // Lagae and Dutre, "An efficient ray-quadrilateral intersection test" (2005).
   const F32 eps = 1e-5f;
   // The corners are not in perimeter order: quad[3] is opposite quad[0], while quad[1] and
   // quad[2] are its neighbours.
   const Point3F& v00 = quad[0];
   const Point3F& v10 = quad[1];
   const Point3F& v01 = quad[2];
   const Point3F& v11 = quad[3];

   Point3F e01 = v10 - v00;
   Point3F e03 = v01 - v00;
   F32 alpha, beta, det;
   Point3F q;
   if (!triangleCoordinates(v00, e01, e03, ray, eps, &alpha, &beta, &det, &q))
      return false;
   // The first test only bounds the hit by the two edges at v00. Past the diagonal the edges at
   // v11 must bound it as well, so the test is repeated from that corner.
   if (alpha + beta > 1.0f)
   {
      // Beyond the diagonal: the hit must lie in the second triangle.
      F32 alpha2, beta2, det2;
      Point3F q2;
      if (!triangleCoordinates(v11, v01 - v11, v10 - v11, ray, eps, &alpha2, &beta2, &det2, &q2))
         return false;
   }
   F32 hitT = mDot(e03, q) / det;
   // There is no upper limit on t, so a hit at t = 5 counts as much as one at 0.5.
   if (hitT < 0.0f)
      return false;

   // Barycentric coordinates of v11, from the largest component of the normal.
   Point3F e02 = v11 - v00;
   // Finds alpha11 and beta11 such that v11 = v00 + alpha11 * e01 + beta11 * e03. Dividing by the
   // largest normal component keeps the divisor away from zero; a parallelogram gives 1 and 1.
   Point3F n = mCross(e01, e03);
   F32 nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
   F32 alpha11, beta11;
   if (nx >= ny && nx >= nz)
   {
      alpha11 = (e02.y * e03.z - e02.z * e03.y) / n.x;
      beta11 = (e01.y * e02.z - e01.z * e02.y) / n.x;
   }
   else if (ny >= nx && ny >= nz)
   {
      alpha11 = (e02.z * e03.x - e02.x * e03.z) / n.y;
      beta11 = (e01.z * e02.x - e01.x * e02.z) / n.y;
   }
   else
   {
      alpha11 = (e02.x * e03.y - e02.y * e03.x) / n.z;
      beta11 = (e01.x * e02.y - e01.y * e02.x) / n.z;
   }

   // Bilinear coordinates of the hit.
   F32 u, v;
   // The hit obeys alpha = u + uv(alpha11 - 1) and beta = v + uv(beta11 - 1). When either factor
   // vanishes one coordinate is read off directly and the other takes a single division, which
   // also keeps A below from being nearly zero.
   if (std::fabs(alpha11 - 1.0f) < eps)
   {
      u = alpha;
      v = std::fabs(beta11 - 1.0f) < eps ? beta : beta / (u * (beta11 - 1.0f) + 1.0f);
   }
   else if (std::fabs(beta11 - 1.0f) < eps)
   {
      v = beta;
      u = alpha / (v * (alpha11 - 1.0f) + 1.0f);
   }
   else
   {
      F32 A = -(beta11 - 1.0f);
      F32 B = alpha * (beta11 - 1.0f) - beta * (alpha11 - 1.0f) - 1.0f;
      F32 C = alpha;
      F32 delta = B * B - 4.0f * A * C;
      // Giving the root the sign of B avoids cancellation; the two solutions are then Q / A and C
      // / Q. With alpha11 = beta11 = 2 and alpha = beta = 0.75, Q is 1.5, Q / A = -1.5 is out of
      // range, and C / Q gives u = 0.5.
      F32 Q = -0.5f * (B + (B < 0.0f ? -1.0f : 1.0f) * std::sqrt(delta));
      u = Q / A;
      if (u < 0.0f || u > 1.0f)
         u = C / Q;
      v = beta / (u * (beta11 - 1.0f) + 1.0f);
   }
   if (uv)
      uv->set(u, v);
   if (t)
      *t = hitT;
   return true;
}

namespace
{
// The parameters (s, t) on the triangle's two edges and the squared distance, for the regions of
// the (s, t) plane outside the triangle (Eberly, "Distance Between Point and Triangle in 3D").
struct EdgeQuery
{
   // Dot products of the edges (a), of A - point with each edge (b), and of A - point with itself
   // (c). The caller fills them by position, so their order matters. A negative b means the point
   // lies ahead of A along that edge.
   F32 a00, a01, a11, b0, b1, c;

   // Expands |(A - point) + s * edge0 + t * edge1|^2, so it holds for any s and t.
   F32 interior(F32 s, F32 t) const
   {
      return s * (a00 * s + a01 * t + 2.0f * b0) + t * (a01 * s + a11 * t + 2.0f * b1) + c;
   }
   // Nearest point on the edge from A with dot terms b (diff . edge) and a (edge . edge): its
   // parameter clamped to [0, 1] and the squared distance.
   F32 alongEdge(F32 b, F32 a, F32* param) const
   {
      if (b >= 0.0f)
      {
         *param = 0.0f;
         return c;
      }
      if (-b >= a)
      {
         *param = 1.0f;
         return a + 2.0f * b + c;
      }
      *param = -b / a;
      // Shortened from a * param^2 + 2 * b * param + c. With a = 4, b = -2 and c = 5 the parameter
      // is 0.5 and the squared distance 4. A zero-length edge has b = 0 and has already returned.
      return b * *param + c;
   }
   // Nearest point on the edge s = 0 (towards C).
   F32 alongT(F32* s, F32* t) const
   {
      *s = 0.0f;
      return alongEdge(b1, a11, t);
   }
   // Nearest point on the edge t = 0 (towards B).
   F32 alongS(F32* s, F32* t) const
   {
      *t = 0.0f;
      return alongEdge(b0, a00, s);
   }
   // Nearest point on the edge s + t = 1, with numer the unclamped s along it.
   F32 alongHypotenuse(F32 numer, F32* s, F32* t) const
   {
      F32 denom = a00 - 2.0f * a01 + a11;
      // Only the end at B is clamped here, so callers must pass a positive numer. When B and C
      // coincide denom is 0 and this branch avoids the division.
      if (numer >= denom)
      {
         *s = 1.0f;
         *t = 0.0f;
         return a00 + 2.0f * b0 + c;
      }
      *s = numer / denom;
      *t = 1.0f - *s;
      return interior(*s, *t);
   }
};
} // namespace

F32 squaredDistancePointTriangle(const Point3F& A, const Point3F& B, const Point3F& C, const Point3F& point,
                                 PointTriangleResult* result)
{
   Point3F diff = A - point;
   Point3F edge0 = B - A;
   Point3F edge1 = C - A;
   EdgeQuery q = {mDot(edge0, edge0), mDot(edge0, edge1), mDot(edge1, edge1),
                  mDot(diff, edge0),  mDot(diff, edge1),  mDot(diff, diff)};
   F32 det = std::fabs(q.a00 * q.a11 - q.a01 * q.a01);
   // s and t stay scaled by det so that the region can be chosen from signs and the s + t
   // comparison without dividing.
   F32 s = q.a01 * q.b1 - q.a11 * q.b0;
   F32 t = q.a01 * q.b0 - q.a00 * q.b1;
   F32 distance;

   if (s + t <= det)
   {
      if (s < 0.0f)
      {
         if (t < 0.0f && q.b0 < 0.0f)
            distance = q.alongS(&s, &t); // region 4, nearest on the edge t = 0
         else
            distance = q.alongT(&s, &t); // regions 4 and 3
      }
      else if (t < 0.0f)
         distance = q.alongS(&s, &t); // region 5
      else
      {
         // Region 0: inside the triangle.
         F32 inverse = 1.0f / det;
         s *= inverse;
         t *= inverse;
         distance = q.interior(s, t);
      }
   }
   else if (s < 0.0f)
   {
      // Region 2.
      F32 tmp0 = q.a01 + q.b0;
      F32 tmp1 = q.a11 + q.b1;
      // True when moving from C towards B brings the point closer; otherwise the nearest point is
      // on the edge A-C, whose own clamping covers both ends.
      if (tmp1 > tmp0)
         distance = q.alongHypotenuse(tmp1 - tmp0, &s, &t);
      else
         distance = q.alongT(&s, &t);
   }
   else if (t < 0.0f)
   {
      // Region 6.
      F32 tmp0 = q.a01 + q.b1;
      F32 tmp1 = q.a00 + q.b0;
      if (tmp1 > tmp0)
      {
         // Region 2 mirrored: t is the parameter, measured from B, so the clamp at 1 lands on C.
         F32 numer = tmp1 - tmp0;
         F32 denom = q.a00 - 2.0f * q.a01 + q.a11;
         if (numer >= denom)
         {
            t = 1.0f;
            s = 0.0f;
            distance = q.a11 + 2.0f * q.b1 + q.c;
         }
         else
         {
            t = numer / denom;
            s = 1.0f - t;
            distance = q.interior(s, t);
         }
      }
      else
         distance = q.alongS(&s, &t);
   }
   else
   {
      // Region 1.
      F32 numer = q.a11 + q.b1 - q.a01 - q.b0;
      // Clamps at C, the end that alongHypotenuse does not check.
      if (numer <= 0.0f)
      {
         s = 0.0f;
         t = 1.0f;
         distance = q.a11 + 2.0f * q.b1 + q.c;
      }
      else
         distance = q.alongHypotenuse(numer, &s, &t);
   }

   // Rounding in the expanded sums can leave a tiny negative value when the point lies on the
   // triangle.
   if (distance < 0.0f)
      distance = 0.0f;
   if (result)
   {
      result->point = point;
      result->closest = A + edge0 * s + edge1 * t;
      result->s = s;
      result->t = t;
      result->r = 1.0f - s - t;
   }
   return distance;
}

bool pointInPolygon2D(const Point2F* points, U32 count, const Point2F& p)
{
   bool inside = false;
   for (U32 i = 0, j = count - 1; i < count; j = i++)
   {
      const Point2F& pi = points[i];
      const Point2F& pj = points[j];
      // The half-open comparison counts a vertex shared by two edges once and skips horizontal
      // edges, so the division never meets a zero height. In a square from (0, 0) to (4, 4), the
      // point (1, 2) crosses only the edge x = 4 and is inside.
      if ((p.y < pi.y) != (p.y < pj.y) && p.x < pi.x + (p.y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y))
         inside = !inside;
   }
   return inside;
}

bool PolygonIsClockwise(const Vector<Point3F>& points)
{
   const U32 n = points.size();
   F32 sum = 0.0f;
   for (U32 i = 0; i < n; i++)
   {
      const Point3F& a = points[i];
      const Point3F& b = points[(i + 1) % n];
      // The square (0, 0), (1, 0), (1, 1), (0, 1) sums to -2, so it is clockwise. A polygon whose
      // sum is 0 reports false.
      sum += (a.y + b.y) * (b.x - a.x);
   }
   return sum < 0.0f;
}

F64 GetPolygonArea(const Vector<Point3F>& points)
{
   const U32 n = points.size();
   F64 sum = 0.0;
   for (U32 i = 0; i < n; i++)
   {
      const Point3F& p = points[i];
      const Point3F& q = points[i == 0 ? n - 1 : i - 1];
      // Widening before subtracting keeps digits that single precision would lose at large
      // coordinates. The same unit square gives -1.
      sum += (F64(q.y) - F64(p.y)) * (F64(p.x) + F64(q.x));
   }
   return 0.5 * sum;
}

namespace
{
struct AngleIndex
{
   F32 angle;
   U32 index;
};

int compareAscending(const void* a, const void* b)
{
   F32 x = static_cast<const AngleIndex*>(a)->angle;
   F32 y = static_cast<const AngleIndex*>(b)->angle;
   // Compares rather than returning the difference, which as an int would turn angles less than 1
   // apart into equals.
   return x < y ? -1 : (x > y ? 1 : 0);
}

int compareDescending(const void* a, const void* b)
{
   return compareAscending(b, a);
}
} // namespace

void sortIndicesByAngle(bool descending, const Point2F* points, U32* indices, U32 count)
{
   if (count == 0)
      return;
   Vector<AngleIndex> order(count);
   for (U32 i = 0; i < count; i++)
   {
      F32 angle = std::atan2(points[i].y, points[i].x);
      // Moves the lower half plane from negative angles to above pi: (0, -1) goes from -pi/2 to
      // 3pi/2.
      if (points[i].y < 0.0f)
         angle += M_2PI_F;
      order.push_back({angle, i});
   }
   // qsort is not stable, so points with equal angles may come out in any order.
   std::qsort(order.address(), count, sizeof(AngleIndex), descending ? compareDescending : compareAscending);
   for (U32 i = 0; i < count; i++)
      indices[i] = order[i].index;
}

void randomConeDirection(VectorF* out, const VectorF& axis, F32 minTilt, F32 maxTilt, F32 minSpin,
                         F32 maxSpin)
{
   const F32 unit = 4.656613e-10f;
   // Tilt is drawn before spin; swapping the draws would change the directions produced from a
   // given generator state.
   F32 tiltUnit = F32(directionRandomGenerator.next31()) * unit;
   F32 spinUnit = F32(directionRandomGenerator.next31()) * unit;
   F32 tilt = (minTilt + tiltUnit * (maxTilt - minTilt)) * 0.017453292f;
   F32 spin = (minSpin + spinUnit * (maxSpin - minSpin)) * 0.017453292f;

   MatrixF orientation;
   orientationFromDirection(&orientation, axis);
   MatrixF rotation;
   AngAxisF(orientation.getColumn(0), tilt).toMatrix(&rotation);
   Point3F tilted = rotation.mulV(axis);
   // The spin must follow the tilt, since turning axis about itself does nothing. Turning the
   // tilted vector about axis keeps its angle to axis.
   AngAxisF(axis, spin).toMatrix(&rotation);
   *out = rotation.mulV(tilted);
}

bool projectToScreen(const Point3F& p, Point3F* out, const RectI& viewport, const MatrixF& world,
                     const MatrixF& projection)
{
   return projectWithMatrix(p, out, viewport, projection * world);
}

bool projectWithMatrix(const Point3F& p, Point3F* out, const RectI& viewport, const MatrixF& M)
{
   Point4F c = M.mul(Point4F(p.x, p.y, p.z, 1.0f));
   F32 x = F32(viewport.point.x);
   F32 y = F32(viewport.point.y);
   F32 w = F32(viewport.extent.x);
   F32 h = F32(viewport.extent.y);
   // Maps -1..1 to the viewport with y flipped: in an 800 x 600 viewport at (0, 0), (0, 0) lands
   // on (400, 300) and (-1, 1) on the top left corner.
   out->x = (c.x / c.w + 1.0f) * 0.5f * w + x;
   out->y = (1.0f - c.y / c.w) * 0.5f * h + y;
   out->z = c.z / c.w;
   if (out->z < 0.0f || out->z > 1.0f)
      return false;
   return out->x >= x && out->x <= x + w && out->y >= y && out->y <= y + h;
}

void unprojectFromScreen(const Point3F& in, Point3F* out, const RectI& viewport, const MatrixF& world,
                         const MatrixF& projection, F32 farDist, F32 nearDist)
{
   MatrixF T = projection * world;
   T.inverse();
   // Undoes the viewport mapping of projectWithMatrix: x = 400 in an 800 wide viewport at 0 gives
   // 0.
   F32 nx = 2.0f * (in.x - F32(viewport.point.x)) / F32(viewport.extent.x) - 1.0f;
   F32 ny = 1.0f - 2.0f * (in.y - F32(viewport.point.y)) / F32(viewport.extent.y);
   F32 nz = ((farDist - nearDist) * in.z + nearDist) / farDist;
   F32 s = in.z * farDist + 1.0f;
   *out = T.getPosition() + T.mulV(Point3F(nx, ny, nz)) * s;
}
} // namespace MathUtils
