/*
 * Builds convex hulls and uses them to split meshes into convex parts and to fit boxes, spheres
 * and capsules. Input points are gathered into double vectors, and results turn back into floats
 * at the end, with fitted sizes rounded up. QuickHull::build is the core: the decomposition
 * measures and joins parts by it, and the fits use it to shrink their input to hull vertices. Its
 * tolerance scales with the extent of the points. Pointers in a hull or decomposition result lead
 * into storage of the object that made it and last until that object's next run or clearing.
 */
#include "convexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace CONVEX_DECOMPOSITION
{
namespace
{
struct Vec
{
   double x = 0.0, y = 0.0, z = 0.0;

   Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
   Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
   Vec operator*(double s) const { return {x * s, y * s, z * s}; }
   double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
   double& at(int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

double dot(const Vec& a, const Vec& b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec cross(const Vec& a, const Vec& b)
{
   return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vec& a)
{
   return std::sqrt(dot(a, a));
}

Vec normalized(const Vec& a)
{
   // A zero vector comes back as zero instead of dividing by zero, so a degenerate triangle gets a
   // zero normal.
   const double l = length(a);
   return l > 0.0 ? a * (1.0 / l) : Vec{};
}

std::vector<Vec> gather(uint32_t count, const float* points, uint32_t stride)
{
   std::vector<Vec> out;
   out.reserve(count);
   const unsigned char* bytes = reinterpret_cast<const unsigned char*>(points);
   for (uint32_t i = 0; i < count; i++)
   {
      float p[3];
      // The stride counts bytes: with 16, point 2 starts at byte 32. memcpy avoids reading floats
      // through an address that may not be aligned for them.
      std::memcpy(p, bytes + size_t(i) * stride, sizeof(p));
      out.push_back({p[0], p[1], p[2]});
   }
   return out;
}

/// The largest extent of the points' bounding box (1 for none), the scale of every tolerance.
double extentOf(const std::vector<Vec>& points)
{
   if (points.empty())
      return 1.0;
   Vec lo = points[0], hi = points[0];
   for (const Vec& p : points)
      for (int k = 0; k < 3; k++)
      {
         lo.at(k) = std::min(lo.at(k), p[k]);
         hi.at(k) = std::max(hi.at(k), p[k]);
      }
   const double e = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
   return e > 0.0 ? e : 1.0;
}

/// A hull as vertices and outward counter-clockwise triangles.
struct Polytope
{
   std::vector<Vec> vertices;
   std::vector<uint32_t> triangles;
   bool solid = false;

   // Sums signed tetrahedra between the origin and each triangle; what lies outside the hull
   // cancels, so the origin may be anywhere. The two windings of a flat polygon cancel to 0.
   double volume() const
   {
      double v = 0.0;
      for (size_t t = 0; t + 2 < triangles.size(); t += 3)
         v += dot(vertices[triangles[t]], cross(vertices[triangles[t + 1]], vertices[triangles[t + 2]]));
      return std::fabs(v) / 6.0;
   }
};

typedef std::pair<double, double> Flat;

/// The 2-D convex hull of the points, counter-clockwise, without points on its edges (turns of at
/// most 'eps' are straight).
std::vector<Flat> flatHull(std::vector<Flat> points, double eps)
{
   // Sorting by first coordinate, then second, lets each pass build one chain: the first pass the
   // lower one, the second, running backwards, the upper one. Duplicates go first so that no turn
   // is taken between equal points.
   std::sort(points.begin(), points.end());
   points.erase(std::unique(points.begin(), points.end()), points.end());
   auto turn = [](const Flat& o, const Flat& a, const Flat& b)
   { return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first); };
   std::vector<Flat> ring;
   for (int pass = 0; pass < 2; pass++)
   {
      const size_t base = ring.size();
      for (size_t k = 0; k < points.size(); k++)
      {
         const Flat& p = pass == 0 ? points[k] : points[points.size() - 1 - k];
         // A last point that makes no left turn is dropped: for (0,0), (1,0), (2,0) the turn is 0,
         // so (1,0) goes. The base stops the second pass from eating into the first chain.
         while (ring.size() >= base + 2 && turn(ring[ring.size() - 2], ring.back(), p) <= eps)
            ring.pop_back();
         ring.push_back(p);
      }
      // Each chain ends where the other begins, so its last point is dropped. A single point
      // therefore leaves an empty ring, and two points a ring of two.
      ring.pop_back();
   }
   return ring;
}

/// Quickhull with conflict lists. Stops adding vertices at 'maxVertices' and then grows the hull
/// about its centre until every point is inside.
class QuickHull
{
public:
   // Finds a starting tetrahedron, then lets each face with points outside it take in its farthest
   // one until none is left or the vertex limit is met. False comes back for fewer than three
   // points and for points that coincide or lie on one line within tolerance; coplanar points go
   // to flat and give a hull that is not solid.
   bool build(const std::vector<Vec>& points, uint32_t maxVertices, double relativeTolerance, Polytope& out)
   {
      out = Polytope();
      if (points.size() < 3)
         return false;
      mPoints = &points;
      // For points 200 across and a relative tolerance of 1e-9 this is 2e-7: a point closer than
      // that to a plane counts as on it. The floor of 1e-12 keeps a zero tolerance from turning
      // rounding noise into faces.
      mEps = std::max(relativeTolerance, 1e-12) * extentOf(points);
      uint32_t a = 0, b = 0, c = 0, d = 0;
      if (!simplex(a, b, c))
         return false;
      d = farthestFromPlane(a, b, c);
      const Vec n = normalized(cross(points[b] - points[a], points[c] - points[a]));
      if (d == UINT32_MAX || std::fabs(dot(n, points[d] - points[a])) <= mEps)
         return flat(a, b, c, out);

      mFaces.clear();
      mEdges.clear();
      Vec centre = (points[a] + points[b] + points[c] + points[d]) * 0.25;
      // Neighbouring triangles here run along their shared edge in opposite directions, which the
      // edge map relies on. Depending on the side d lies on, the loop below turns round all four
      // or none.
      const uint32_t tet[4][3] = {{a, b, c}, {a, d, b}, {b, d, c}, {c, d, a}};
      for (const auto& f : tet)
      {
         uint32_t p = f[0], q = f[1], r = f[2];
         const Vec fn = cross(points[q] - points[p], points[r] - points[p]);
         if (dot(fn, centre - points[p]) > 0.0)
            std::swap(q, r);
         addFace(p, q, r);
      }
      std::vector<uint32_t> all;
      all.reserve(points.size());
      for (uint32_t i = 0; i < points.size(); i++)
         if (i != a && i != b && i != c && i != d)
            all.push_back(i);
      // Each remaining point waits with one face at most; a point that no face sees is inside and
      // is not looked at again.
      assign(all, 0);

      uint32_t vertexCount = 4;
      const uint32_t limit = std::max<uint32_t>(maxVertices, 4);
      bool truncated = false;
      for (uint32_t f = 0; f < mFaces.size(); f++)
      {
         if (!mFaces[f].alive || mFaces[f].outside.empty())
            continue;
         if (vertexCount >= limit)
         {
            truncated = true;
            break;
         }
         addPoint(f);
         vertexCount++;
         // New faces are appended, so the scan reaches them later.
      }
      if (truncated)
         grow(centre);
      emit(out);
      return true;
   }

private:
   struct Face
   {
      uint32_t v[3];
      Vec n;
      double d = 0.0;
      std::vector<uint32_t> outside;
      bool alive = true;
      bool visible = false;
   };

   // Directed, so the keys of (1,2) and (2,1) differ. Each face owns its edges in its own winding
   // direction, and looking up the reversed pair finds the neighbour.
   static uint64_t key(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

   const std::vector<Vec>& pts() const { return *mPoints; }

   // Takes the lowest and highest point on each axis, keeps the pair farthest apart as a and b,
   // and then the point farthest from their line as c. False when the points coincide or are
   // collinear within mEps.
   bool simplex(uint32_t& a, uint32_t& b, uint32_t& c)
   {
      const std::vector<Vec>& p = pts();
      uint32_t ext[6] = {0, 0, 0, 0, 0, 0};
      for (uint32_t i = 0; i < p.size(); i++)
         for (int k = 0; k < 3; k++)
         {
            if (p[i][k] < p[ext[k * 2]][k])
               ext[k * 2] = i;
            if (p[i][k] > p[ext[k * 2 + 1]][k])
               ext[k * 2 + 1] = i;
         }
      double best = -1.0;
      for (int i = 0; i < 6; i++)
         for (int j = i + 1; j < 6; j++)
         {
            const double dd = length(p[ext[i]] - p[ext[j]]);
            if (dd > best)
            {
               best = dd;
               a = ext[i];
               b = ext[j];
            }
         }
      if (best <= mEps)
         return false;
      const Vec dir = normalized(p[b] - p[a]);
      best = -1.0;
      for (uint32_t i = 0; i < p.size(); i++)
      {
         const Vec off = p[i] - p[a];
         const double dd = length(off - dir * dot(off, dir));
         if (dd > best)
         {
            best = dd;
            c = i;
         }
      }
      return best > mEps;
   }

   // Both sides of the plane count, as the fourth corner may lie on either. UINT32_MAX comes back
   // when no distance compares greater than -1, as happens with NaN.
   uint32_t farthestFromPlane(uint32_t a, uint32_t b, uint32_t c) const
   {
      const std::vector<Vec>& p = pts();
      const Vec n = normalized(cross(p[b] - p[a], p[c] - p[a]));
      double best = -1.0;
      uint32_t at = UINT32_MAX;
      for (uint32_t i = 0; i < p.size(); i++)
      {
         const double dd = std::fabs(dot(n, p[i] - p[a]));
         if (dd > best)
         {
            best = dd;
            at = i;
         }
      }
      return at;
   }

   /// Points on one plane: the polygon of their 2-D hull, wound both ways.
   bool flat(uint32_t a, uint32_t b, uint32_t c, Polytope& out) const
   {
      const std::vector<Vec>& p = pts();
      const Vec u = normalized(p[b] - p[a]);
      const Vec n = normalized(cross(p[b] - p[a], p[c] - p[a]));
      const Vec v = cross(n, u);
      std::vector<Flat> shadow;
      for (const Vec& q : p)
         shadow.push_back({dot(q - p[a], u), dot(q - p[a], v)});
      const std::vector<Flat> ring = flatHull(shadow, mEps * mEps);
      if (ring.size() < 3)
         return false;
      out.solid = false;
      for (const Flat& f : ring)
         out.vertices.push_back(p[a] + u * f.first + v * f.second);
      // A fan from vertex 0, each triangle in both windings: a ring of four gives (0,1,2),
      // (0,2,1), (0,2,3) and (0,3,2).
      for (uint32_t k = 1; k + 1 < ring.size(); k++)
         out.triangles.insert(out.triangles.end(), {0u, k, k + 1, 0u, k + 1, k});
      return true;
   }

   // The corners must run counter-clockwise seen from outside, which makes the normal point
   // outwards. The face is entered in the edge map under its three directed edges, with the
   // position it is about to take. Growing mFaces can move the faces, so a reference to one must
   // not be used after this call.
   void addFace(uint32_t a, uint32_t b, uint32_t c)
   {
      Face f;
      f.v[0] = a;
      f.v[1] = b;
      f.v[2] = c;
      f.n = normalized(cross(pts()[b] - pts()[a], pts()[c] - pts()[a]));
      f.d = dot(f.n, pts()[a]);
      const uint32_t index = uint32_t(mFaces.size());
      mEdges[key(a, b)] = index;
      mEdges[key(b, c)] = index;
      mEdges[key(c, a)] = index;
      mFaces.push_back(std::move(f));
   }

   /// Hands every point to the first face (from 'firstFace') it lies outside of; the rest are inside.
   void assign(const std::vector<uint32_t>& points, uint32_t firstFace)
   {
      for (uint32_t i : points)
      {
         const Vec& p = pts()[i];
         for (uint32_t f = firstFace; f < mFaces.size(); f++)
            if (mFaces[f].alive && dot(mFaces[f].n, p) - mFaces[f].d > mEps)
            {
               mFaces[f].outside.push_back(i);
               break;
            }
      }
   }

   // Replaces the connected faces that the chosen point sees by a cone of new faces from the rim
   // of that region to the point. The points that waited at the removed faces are then handed to
   // the cone.
   void addPoint(uint32_t start)
   {
      const std::vector<Vec>& p = pts();
      Face& sf = mFaces[start];
      uint32_t eye = sf.outside[0];
      double best = -1.0;
      for (uint32_t i : sf.outside)
      {
         const double dd = dot(sf.n, p[i]) - sf.d;
         if (dd > best)
         {
            best = dd;
            eye = i;
         }
      }
      // The faces the eye sees, connected to the start face.
      std::vector<uint32_t> visible = {start};
      mFaces[start].visible = true;
      for (size_t k = 0; k < visible.size(); k++)
      {
         const Face& f = mFaces[visible[k]];
         for (int e = 0; e < 3; e++)
         {
            auto it = mEdges.find(key(f.v[(e + 1) % 3], f.v[e]));
            if (it == mEdges.end())
               continue;
            Face& g = mFaces[it->second];
            if (g.alive && !g.visible && dot(g.n, p[eye]) - g.d > mEps)
            {
               g.visible = true;
               visible.push_back(it->second);
            }
         }
      }
      std::vector<std::pair<uint32_t, uint32_t>> horizon;
      std::vector<uint32_t> orphans;
      for (uint32_t fi : visible)
      {
         Face& f = mFaces[fi];
         for (int e = 0; e < 3; e++)
         {
            // An edge whose other side is not visible belongs to the rim. Its direction is kept,
            // so the new face (a, b, eye) has the same winding as the face it replaces.
            const uint32_t a = f.v[e], b = f.v[(e + 1) % 3];
            auto it = mEdges.find(key(b, a));
            if (it == mEdges.end() || !mFaces[it->second].visible)
               horizon.push_back({a, b});
         }
         orphans.insert(orphans.end(), f.outside.begin(), f.outside.end());
         f.outside.clear();
         f.outside.shrink_to_fit();
      }
      // A second loop, because the rim search above needs the edges and visible flags of the whole
      // region intact.
      for (uint32_t fi : visible)
      {
         Face& f = mFaces[fi];
         for (int e = 0; e < 3; e++)
         {
            auto it = mEdges.find(key(f.v[e], f.v[(e + 1) % 3]));
            if (it != mEdges.end() && it->second == fi)
               mEdges.erase(it);
         }
         f.alive = false;
         f.visible = false;
      }
      const uint32_t first = uint32_t(mFaces.size());
      for (const auto& edge : horizon)
         addFace(edge.first, edge.second, eye);
      // The eye is a hull vertex now and must not wait outside a face again. The others are tried
      // against the new faces only, from index first; those that none of them sees are inside.
      orphans.erase(std::remove(orphans.begin(), orphans.end(), eye), orphans.end());
      assign(orphans, first);
   }

   /// Scales the hull about 'centre' so that every point still outside it is inside.
   void grow(const Vec& centre)
   {
      const std::vector<Vec>& p = pts();
      double scale = 1.0;
      for (const Face& f : mFaces)
      {
         if (!f.alive)
            continue;
         // Distance from the centre to the face's plane. Scaling about the centre cannot push out
         // a face that the centre does not lie behind.
         const double reach = f.d - dot(f.n, centre);
         if (reach <= 0.0)
            continue;
         for (uint32_t i : f.outside)
            for (const Face& g : mFaces)
               if (g.alive)
               {
                  const double r = g.d - dot(g.n, centre);
                  // With the plane 2 from the centre and the point 3 out along the normal, a scale
                  // of 1.5 is needed. The point is tested against every live face, not just the
                  // one it waits at, and the largest ratio wins.
                  if (r > 0.0)
                     scale = std::max(scale, (dot(g.n, p[i]) - dot(g.n, centre)) / r);
               }
      }
      mGrowCentre = centre;
      // The extra millionth covers rounding, and it also keeps the value different from 1, which
      // emit takes to mean not grown.
      mGrowScale = scale * (1.0 + 1e-6);
   }

   void emit(Polytope& out)
   {
      std::unordered_map<uint32_t, uint32_t> remap;
      out.solid = true;
      for (const Face& f : mFaces)
      {
         if (!f.alive)
            continue;
         for (int k = 0; k < 3; k++)
         {
            auto it = remap.find(f.v[k]);
            if (it == remap.end())
            {
               it = remap.emplace(f.v[k], uint32_t(out.vertices.size())).first;
               const Vec& v = pts()[f.v[k]];
               out.vertices.push_back(mGrowScale == 1.0 ? v : mGrowCentre + (v - mGrowCentre) * mGrowScale);
            }
            out.triangles.push_back(it->second);
         }
      }
      mGrowScale = 1.0;
   }

   const std::vector<Vec>* mPoints = nullptr;
   std::vector<Face> mFaces;
   std::unordered_map<uint64_t, uint32_t> mEdges;
   double mEps = 0.0;
   Vec mGrowCentre;
   double mGrowScale = 1.0;
};

bool hullOf(const std::vector<Vec>& points, uint32_t maxVertices, Polytope& out)
{
   QuickHull builder;
   return builder.build(points, maxVertices, 1e-9, out);
}

/// The points the fits work on: the hull's vertices when there is a hull, else the points.
std::vector<Vec> fitPoints(const std::vector<Vec>& points)
{
   Polytope hull;
   // The extremes of a point set lie on its hull, so a fit to the hull's vertices has fewer points
   // to look at. Collinear or coinciding points make no hull and are passed on as they are.
   if (points.size() > 16 && hullOf(points, UINT32_MAX, hull))
      return hull.vertices;
   return points;
}

struct Frame
{
   Vec axis[3];
};

/// The box along the frame's axes: its volume, centre and sides.
double boxAlong(const std::vector<Vec>& points, const Frame& f, Vec& centre, Vec& sides)
{
   double lo[3], hi[3];
   for (int k = 0; k < 3; k++)
   {
      // Needs at least one point: without any, the limits set here would remain and the sides
      // would be meaningless. Callers deal with an empty set first.
      lo[k] = std::numeric_limits<double>::max();
      hi[k] = -std::numeric_limits<double>::max();
   }
   for (const Vec& p : points)
      for (int k = 0; k < 3; k++)
      {
         const double t = dot(p, f.axis[k]);
         lo[k] = std::min(lo[k], t);
         hi[k] = std::max(hi[k], t);
      }
   centre = Vec{};
   for (int k = 0; k < 3; k++)
   {
      sides.at(k) = hi[k] - lo[k];
      centre = centre + f.axis[k] * ((hi[k] + lo[k]) * 0.5);
   }
   return sides.x * sides.y * sides.z;
}

/// The eigenvectors of the points' covariance (Jacobi rotations).
Frame principalAxes(const std::vector<Vec>& points)
{
   Vec mean;
   for (const Vec& p : points)
      mean = mean + p;
   mean = mean * (1.0 / double(std::max<size_t>(points.size(), 1)));
   double a[3][3] = {};
   for (const Vec& p : points)
   {
      const Vec d = p - mean;
      for (int i = 0; i < 3; i++)
         for (int j = 0; j < 3; j++)
            a[i][j] += d[i] * d[j];
   }
   double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
   for (int sweep = 0; sweep < 50; sweep++)
   {
      const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
      if (off < 1e-30)
         break;
      for (int p = 0; p < 2; p++)
         for (int q = p + 1; q < 3; q++)
         {
            if (std::fabs(a[p][q]) < 1e-300)
               continue;
            // Chooses the turn in the p-q plane that makes a[p][q] zero, taking the smaller of the
            // two possible angles. With equal diagonal entries theta is 0, t is 1 and the turn is
            // 45 degrees.
            const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
            const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
            const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
            for (int k = 0; k < 3; k++)
            {
               const double akp = a[k][p], akq = a[k][q];
               a[k][p] = c * akp - s * akq;
               a[k][q] = s * akp + c * akq;
            }
            for (int k = 0; k < 3; k++)
            {
               const double apk = a[p][k], aqk = a[q][k];
               a[p][k] = c * apk - s * aqk;
               a[q][k] = s * apk + c * aqk;
            }
            for (int k = 0; k < 3; k++)
            {
               const double vkp = v[k][p], vkq = v[k][q];
               v[k][p] = c * vkp - s * vkq;
               v[k][q] = s * vkp + c * vkq;
            }
         }
   }
   Frame f;
   for (int k = 0; k < 3; k++)
      f.axis[k] = normalized(Vec{v[0][k], v[1][k], v[2][k]});
   f.axis[2] = normalized(cross(f.axis[0], f.axis[1]));
   return f;
}

/// The frame with 'normal' as its third axis and the smallest rectangle of the points' shadow on
/// the plane (one side along an edge of the shadow's hull).
Frame flushFrame(const std::vector<Vec>& points, const Vec& normal)
{
   // The helper axis must not be nearly parallel to the normal, as their cross product would
   // vanish. A normal whose x is 0.9 or more in size takes the y axis.
   Vec u = std::fabs(normal.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
   u = normalized(cross(normal, u));
   const Vec v = cross(normal, u);
   std::vector<Flat> shadow;
   shadow.reserve(points.size());
   for (const Vec& p : points)
      shadow.push_back({dot(p, u), dot(p, v)});
   const std::vector<Flat> ring = flatHull(std::move(shadow), 0.0);
   double bestArea = std::numeric_limits<double>::max();
   double bestC = 1.0, bestS = 0.0;
   for (size_t e = 0; e < ring.size(); e++)
   {
      const auto& a = ring[e];
      const auto& b = ring[(e + 1) % ring.size()];
      double dx = b.first - a.first, dy = b.second - a.second;
      const double l = std::sqrt(dx * dx + dy * dy);
      if (l <= 0.0)
         continue;
      dx /= l;
      dy /= l;
      double lo0 = 1e300, hi0 = -1e300, lo1 = 1e300, hi1 = -1e300;
      for (const auto& s : ring)
      {
         const double p0 = s.first * dx + s.second * dy, p1 = -s.first * dy + s.second * dx;
         lo0 = std::min(lo0, p0);
         hi0 = std::max(hi0, p0);
         lo1 = std::min(lo1, p1);
         hi1 = std::max(hi1, p1);
      }
      const double area = (hi0 - lo0) * (hi1 - lo1);
      if (area < bestArea)
      {
         bestArea = area;
         bestC = dx;
         bestS = dy;
      }
   }
   Frame f;
   f.axis[0] = u * bestC + v * bestS;
   f.axis[1] = cross(normal, f.axis[0]);
   f.axis[2] = normal;
   return f;
}

Frame rotated(const Frame& f, int about, double angle)
{
   // Turning about axis 0 moves axes 1 and 2; about axis 2 it moves 0 and 1. In this cyclic order
   // the cross product below yields the third axis with the handedness kept.
   const int i = (about + 1) % 3, j = (about + 2) % 3;
   const double c = std::cos(angle), s = std::sin(angle);
   Frame g = f;
   g.axis[i] = normalized(f.axis[i] * c + f.axis[j] * s);
   g.axis[j] = normalized(cross(g.axis[about], g.axis[i]));
   return g;
}

Frame bestBoxFrame(const std::vector<Vec>& points, bool search)
{
   Frame best = principalAxes(points);
   Vec centre, sides;
   double bestVolume = boxAlong(points, best, centre, sides);
   const Frame world = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
   const double worldVolume = boxAlong(points, world, centre, sides);
   // On a tie the world axes win, so points that gain nothing from turning get an upright box.
   if (worldVolume <= bestVolume)
   {
      best = world;
      bestVolume = worldVolume;
   }
   if (!search)
      return best;
   Polytope hull;
   // Tries a box lying flush on each of the largest hull faces. A flat hull skips this and goes
   // straight to the refinement.
   if (hullOf(points, UINT32_MAX, hull) && hull.solid)
   {
      // The largest faces first; a few hundred are enough for any hull the fitter meets.
      std::vector<std::pair<double, Vec>> normals;
      for (size_t t = 0; t + 2 < hull.triangles.size(); t += 3)
      {
         const Vec& a = hull.vertices[hull.triangles[t]];
         const Vec n =
             cross(hull.vertices[hull.triangles[t + 1]] - a, hull.vertices[hull.triangles[t + 2]] - a);
         normals.push_back({length(n), normalized(n)});
      }
      std::stable_sort(normals.begin(), normals.end(),
                       [](const auto& l, const auto& r) { return l.first > r.first; });
      if (normals.size() > 400)
         normals.resize(400);
      for (const auto& n : normals)
      {
         const Frame f = flushFrame(hull.vertices, n.second);
         const double volume = boxAlong(hull.vertices, f, centre, sides);
         if (volume < bestVolume)
         {
            bestVolume = volume;
            best = f;
         }
      }
   }
   const std::vector<Vec>& work = hull.vertices.empty() ? points : hull.vertices;
   // Hill climbing with 15 step sizes, from 0.2 radians down to about 1.2e-5. Each size is
   // repeated while some turn about an axis still shrinks the box, for 50 rounds at most.
   for (double step = 0.2; step > 1e-5; step *= 0.5)
   {
      bool improved = true;
      for (int round = 0; improved && round < 50; round++)
      {
         improved = false;
         for (int about = 0; about < 3; about++)
            for (double sign : {1.0, -1.0})
            {
               const Frame f = rotated(best, about, step * sign);
               const double volume = boxAlong(work, f, centre, sides);
               // The relative margin stops gains of mere rounding size from keeping the rounds
               // going.
               if (volume < bestVolume * (1.0 - 1e-12))
               {
                  bestVolume = volume;
                  best = f;
                  improved = true;
               }
            }
      }
   }
   return best;
}

void writeMatrix(const Frame& f, const Vec& centre, float* matrix)
{
   for (int k = 0; k < 16; k++)
      matrix[k] = 0.0f;
   // Each axis fills one group of four: axis 1 goes to matrix[4] to matrix[6], and the centre
   // follows in 12 to 14.
   for (int c = 0; c < 3; c++)
      for (int r = 0; r < 3; r++)
         matrix[c * 4 + r] = float(f.axis[c][r]);
   matrix[12] = float(centre.x);
   matrix[13] = float(centre.y);
   matrix[14] = float(centre.z);
   matrix[15] = 1.0f;
}

/// Rounds a non-negative size up so that its float still covers the double.
float coverUp(double value)
{
   // The margin of a millionth outweighs float rounding, which is normally below a ten-millionth;
   // the step to the next float is left for values too small for that. Zero stays 0.
   float f = float(value * (1.0 + 1e-6));
   if (double(f) < value)
      f = std::nextafter(f, std::numeric_limits<float>::max());
   return f;
}

struct Ball
{
   Vec c;
   // Negative means no ball yet: holds then refuses every point.
   double r2 = -1.0;
   bool holds(const Vec& p) const
   {
      const Vec d = p - c;
      // The slack keeps points that define the ball from failing their own test by rounding. The
      // absolute part serves balls of radius 0.
      return dot(d, d) <= r2 * (1.0 + 1e-10) + 1e-30;
   }
};

Ball ballOf(const Vec& a, const Vec& b)
{
   Ball s;
   s.c = (a + b) * 0.5;
   const Vec d = a - s.c;
   s.r2 = dot(d, d);
   return s;
}

Ball ballOf(const Vec& a, const Vec& b, const Vec& c)
{
   const Vec ab = b - a, ac = c - a;
   const Vec n = cross(ab, ac);
   const double n2 = dot(n, n);
   // The cross product vanishes for collinear or coinciding points, which have no usable
   // circumscribed circle; the widest of the three pair balls then holds them all.
   if (n2 < 1e-30)
   {
      Ball best = ballOf(a, b);
      for (const Ball& s : {ballOf(a, c), ballOf(b, c)})
         if (s.r2 > best.r2)
            best = s;
      return best;
   }
   // Circumcentre relative to a. For a at the origin, b (2,0,0) and c (0,2,0), n is (0,0,4), n2 is
   // 16 and off is (1,1,0), giving r2 = 2.
   const Vec off = (cross(n, ab) * dot(ac, ac) + cross(ac, n) * dot(ab, ab)) * (1.0 / (2.0 * n2));
   Ball s;
   s.c = a + off;
   s.r2 = dot(off, off);
   return s;
}

Ball ballOf(const Vec& a, const Vec& b, const Vec& c, const Vec& d)
{
   const Vec ab = b - a, ac = c - a, ad = d - a;
   const double det = dot(ab, cross(ac, ad));
   // det is six times the signed volume of the tetrahedron. Near 0 the four points are almost
   // coplanar and have no usable common sphere, so the ball of three is widened to reach the
   // fourth. The flat shadows from bestFitCapsule take this branch.
   if (std::fabs(det) < 1e-30)
   {
      Ball s = ballOf(a, b, c);
      const Vec dd = d - s.c;
      s.r2 = std::max(s.r2, dot(dd, dd));
      return s;
   }
   const Vec off = (cross(ac, ad) * dot(ab, ab) + cross(ad, ab) * dot(ac, ac) + cross(ab, ac) * dot(ad, ad)) *
                   (1.0 / (2.0 * det));
   Ball s;
   s.c = a + off;
   s.r2 = dot(off, off);
   return s;
}

/// Welzl's smallest enclosing ball, as nested loops over the points in a fixed shuffled order.
Ball smallestBall(std::vector<Vec> p)
{
   uint64_t state = 0x9E3779B97F4A7C15ull;
   for (size_t i = p.size(); i > 1; i--)
   {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      std::swap(p[i - 1], p[(state >> 33) % i]);
   }
   Ball s;
   if (p.empty())
   {
      s.r2 = 0.0;
      return s;
   }
   s.c = p[0];
   s.r2 = 0.0;
   for (size_t i = 1; i < p.size(); i++)
   {
      if (s.holds(p[i]))
         continue;
      // The earlier points fitted the old ball and p[i] did not, so p[i] must lie on the surface
      // of the new one. The ball restarts at that point and is rebuilt from the earlier points;
      // the inner loops fix a second, third and fourth surface point in the same way.
      s.c = p[i];
      s.r2 = 0.0;
      for (size_t j = 0; j < i; j++)
      {
         if (s.holds(p[j]))
            continue;
         s = ballOf(p[i], p[j]);
         for (size_t k = 0; k < j; k++)
         {
            if (s.holds(p[k]))
               continue;
            s = ballOf(p[i], p[j], p[k]);
            for (size_t l = 0; l < k; l++)
               if (!s.holds(p[l]))
                  s = ballOf(p[i], p[j], p[k], p[l]);
         }
      }
   }
   return s;
}

/// The radius that makes the ball about 'c' hold every point.
double reachFrom(const std::vector<Vec>& points, const Vec& c)
{
   double r2 = 0.0;
   for (const Vec& p : points)
      r2 = std::max(r2, dot(p - c, p - c));
   return std::sqrt(r2);
}

// --- decomposition ------------------------------------------------------------------------------------

struct Tri
{
   Vec v[3];
};

/// Cuts the triangles by the plane axis = at into the parts below and above it.
void splitTriangles(const std::vector<Tri>& in, int axis, double at, std::vector<Tri>& below,
                    std::vector<Tri>& above)
{
   for (const Tri& t : in)
   {
      double d[3];
      bool anyBelow = false, anyAbove = false;
      for (int k = 0; k < 3; k++)
      {
         // Signed distance to the plane. A triangle that only touches the plane is not cut, and
         // one lying wholly in it goes to below.
         d[k] = t.v[k][axis] - at;
         anyBelow |= d[k] < 0.0;
         anyAbove |= d[k] > 0.0;
      }
      if (!anyAbove)
      {
         below.push_back(t);
         continue;
      }
      if (!anyBelow)
      {
         above.push_back(t);
         continue;
      }
      for (int side = 0; side < 2; side++)
      {
         std::vector<Vec> poly;
         for (int k = 0; k < 3; k++)
         {
            const int n = (k + 1) % 3;
            // Flipping the signs for the lower side lets one clipping rule, keep what is not
            // negative, serve both halves. Corners on the plane go to both.
            const double dk = side == 0 ? -d[k] : d[k];
            const double dn = side == 0 ? -d[n] : d[n];
            if (dk >= 0.0)
               poly.push_back(t.v[k]);
            // The edge is cut where the distance reaches 0: with dk = 1 and dn = -3 that is 1/4 of
            // the way to corner n.
            if ((dk > 0.0 && dn < 0.0) || (dk < 0.0 && dn > 0.0))
               poly.push_back(t.v[k] + (t.v[n] - t.v[k]) * (dk / (dk - dn)));
         }
         std::vector<Tri>& out = side == 0 ? below : above;
         for (size_t k = 1; k + 1 < poly.size(); k++)
            out.push_back({{poly[0], poly[k], poly[k + 1]}});
      }
   }
}

std::vector<Vec> cornersOf(const std::vector<Tri>& tris)
{
   std::vector<Vec> out;
   out.reserve(tris.size() * 3);
   for (const Tri& t : tris)
      out.insert(out.end(), t.v, t.v + 3);
   return out;
}

/// How far the part's deepest triangle lies inside its hull, in per cent of the part's size.
double concavityOf(const std::vector<Tri>& tris, const Polytope& hull, double size)
{
   std::vector<std::pair<Vec, double>> planes;
   for (size_t t = 0; t + 2 < hull.triangles.size(); t += 3)
   {
      const Vec& a = hull.vertices[hull.triangles[t]];
      const Vec n = normalized(
          cross(hull.vertices[hull.triangles[t + 1]] - a, hull.vertices[hull.triangles[t + 2]] - a));
      planes.push_back({n, dot(n, a)});
   }
   double deepest = 0.0;
   for (const Tri& t : tris)
   {
      const Vec c = (t.v[0] + t.v[1] + t.v[2]) * (1.0 / 3.0);
      // A triangle is measured at its centroid, by the distance to the nearest hull plane, so one
      // lying on the hull counts as 0. A centroid 0.5 deep in a part of size 10 gives 5 per cent.
      double depth = std::numeric_limits<double>::max();
      for (const auto& p : planes)
         depth = std::min(depth, p.second - dot(p.first, c));
      if (!planes.empty())
         deepest = std::max(deepest, depth);
   }
   return deepest / size * 100.0;
}

struct Part
{
   std::vector<Vec> points;
   Polytope hull;
};

class Decomposition : public iConvexDecomposition
{
public:
   void reset() override
   {
      mTriangles.clear();
      mHulls.clear();
      mStore.clear();
   }

   void addTriangle(const float* a, const float* b, const float* c) override
   {
      mTriangles.push_back({{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}}});
   }

   uint32_t computeConvexDecomposition(float, uint32_t depth, uint32_t maxHullVertices,
                                       float concavityPercent, float mergePercent, float, bool, bool,
                                       bool) override
   {
      mHulls.clear();
      mStore.clear();
      std::vector<Part> parts;
      // Each level can double the parts, so the depth cap of 16 bounds them at 65536.
      split(mTriangles, std::min<uint32_t>(depth, 16), concavityPercent, parts);
      merge(parts, mergePercent);
      for (Part& part : parts)
      {
         Polytope hull;
         // Splitting and merging measured the parts by full hulls; the vertex limit applies to
         // these final ones only. Parts without a hull, such as collinear points, are left out of
         // the result.
         if (!hullOf(part.points, std::max<uint32_t>(maxHullVertices, 4), hull))
            continue;
         Stored s;
         for (const Vec& v : hull.vertices)
            s.vertices.insert(s.vertices.end(), {float(v.x), float(v.y), float(v.z)});
         s.triangles = hull.triangles;
         mStore.push_back(std::move(s));
      }
      for (const Stored& s : mStore)
      {
         ConvexResult r;
         r.vertexCount = uint32_t(s.vertices.size() / 3);
         // These pointers lead into mStore, which is why it is filled completely first and why a
         // result ends with the next reset or computation.
         r.vertices = s.vertices.data();
         r.triangleCount = uint32_t(s.triangles.size() / 3);
         r.triangles = s.triangles.data();
         mHulls.push_back(r);
      }
      return getHullCount();
   }

   uint32_t getHullCount() const override { return uint32_t(mHulls.size()); }

   bool getConvexResult(uint32_t index, ConvexResult& result) const override
   {
      if (index >= mHulls.size())
         return false;
      result = mHulls[index];
      return true;
   }

private:
   struct Stored
   {
      std::vector<float> vertices;
      std::vector<uint32_t> triangles;
   };

   // Works by recursion: a part is kept when it is convex enough, when the depth is used up, or
   // when it has no hull or no cut that separates it. Otherwise its triangles are cut and both
   // halves are treated alike with one level less.
   void split(const std::vector<Tri>& tris, uint32_t depth, double concavity, std::vector<Part>& out)
   {
      if (tris.empty())
         return;
      Part part;
      part.points = cornersOf(tris);
      const double size = extentOf(part.points);
      if (!hullOf(part.points, UINT32_MAX, part.hull))
      {
         out.push_back(std::move(part));
         return;
      }
      if (depth == 0 || concavityOf(tris, part.hull, size) <= concavity)
      {
         out.push_back(std::move(part));
         return;
      }
      // The cut through the middle of one axis that leaves the least hull volume.
      Vec lo = part.points[0], hi = part.points[0];
      for (const Vec& p : part.points)
         for (int k = 0; k < 3; k++)
         {
            lo.at(k) = std::min(lo.at(k), p[k]);
            hi.at(k) = std::max(hi.at(k), p[k]);
         }
      double best = std::numeric_limits<double>::max();
      std::vector<Tri> bestBelow, bestAbove;
      for (int axis = 0; axis < 3; axis++)
      {
         if (hi[axis] - lo[axis] <= size * 1e-6)
            continue;
         std::vector<Tri> below, above;
         splitTriangles(tris, axis, (lo[axis] + hi[axis]) * 0.5, below, above);
         double volume = 0.0;
         for (const std::vector<Tri>* side : {&below, &above})
         {
            Polytope h;
            if (hullOf(cornersOf(*side), UINT32_MAX, h))
               volume += h.volume();
         }
         if (volume < best)
         {
            best = volume;
            bestBelow.swap(below);
            bestAbove.swap(above);
         }
      }
      if (bestBelow.empty() || bestAbove.empty())
      {
         out.push_back(std::move(part));
         return;
      }
      split(bestBelow, depth - 1, concavity, out);
      split(bestAbove, depth - 1, concavity, out);
   }

   /// Joins the pair whose joint hull grows least over the two, while that growth is below the
   /// threshold.
   static void merge(std::vector<Part>& parts, double mergePercent)
   {
      // Each round compares all pairs anew, since a joined part has a new hull, and joins one
      // pair. The cost is one hull per pair in every round.
      while (parts.size() > 1)
      {
         double best = std::numeric_limits<double>::max();
         size_t bi = 0, bj = 0;
         Polytope bestHull;
         for (size_t i = 0; i < parts.size(); i++)
            for (size_t j = i + 1; j < parts.size(); j++)
            {
               std::vector<Vec> joint = parts[i].points;
               joint.insert(joint.end(), parts[j].points.begin(), parts[j].points.end());
               Polytope h;
               if (!hullOf(joint, UINT32_MAX, h))
                  continue;
               const double v = h.volume();
               if (v <= 0.0)
                  continue;
               // Share of the joint hull that neither part fills. Two unit cubes side by side give
               // (2 - 1 - 1) / 2 = 0 per cent; with a gap of one cube between them it is (3 - 1 -
               // 1) / 3, about 33.
               const double growth = (v - parts[i].hull.volume() - parts[j].hull.volume()) / v * 100.0;
               if (growth < best)
               {
                  best = growth;
                  bi = i;
                  bj = j;
                  bestHull = h;
               }
            }
         // Also ends the loop when no pair gave a usable hull, as best then still holds its start
         // value.
         if (!(best < mergePercent))
            return;
         parts[bi].points.insert(parts[bi].points.end(), parts[bj].points.begin(), parts[bj].points.end());
         parts[bi].hull = bestHull;
         // bj is greater than bi, so erasing it does not move the joined part.
         parts.erase(parts.begin() + std::ptrdiff_t(bj));
      }
   }

   std::vector<Tri> mTriangles;
   std::vector<Stored> mStore;
   std::vector<ConvexResult> mHulls;
};
} // namespace

iConvexDecomposition* createConvexDecomposition()
{
   return new Decomposition();
}

void releaseConvexDecomposition(iConvexDecomposition* decomposition)
{
   delete decomposition;
}

void bestFitBox(uint32_t count, const float* points, uint32_t stride, float* sides, float* matrix,
                bool search)
{
   const std::vector<Vec> work = fitPoints(gather(count, points, stride));
   const Frame f = work.empty() ? Frame{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}} : bestBoxFrame(work, search);
   Vec centre, s;
   if (work.empty())
      s = Vec{};
   else
      boxAlong(work, f, centre, s);
   for (int k = 0; k < 3; k++)
      sides[k] = coverUp(s[k]);
   writeMatrix(f, centre, matrix);
}

float bestFitSphere(uint32_t count, const float* points, uint32_t stride, float* centre)
{
   const std::vector<Vec> all = gather(count, points, stride);
   const Ball s = smallestBall(fitPoints(all));
   centre[0] = float(s.c.x);
   centre[1] = float(s.c.y);
   centre[2] = float(s.c.z);
   // Measured from the centre as rounded to float and over all given points, so the radius covers
   // that rounding and any point the hull tolerance left slightly outside.
   return coverUp(reachFrom(all, Vec{centre[0], centre[1], centre[2]}));
}

void bestFitCapsule(uint32_t count, const float* points, uint32_t stride, float& radius, float& height,
                    float* matrix, bool search)
{
   const std::vector<Vec> all = gather(count, points, stride);
   const std::vector<Vec> work = fitPoints(all);
   if (work.empty())
   {
      radius = 0.0f;
      height = 0.0f;
      writeMatrix(Frame{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec{}, matrix);
      return;
   }
   Frame box = bestBoxFrame(work, search);
   Vec centre, sides;
   boxAlong(work, box, centre, sides);
   int longest = 0;
   for (int k = 1; k < 3; k++)
      if (sides[k] > sides[longest])
         longest = k;
   Frame f;
   // The capsule's length runs along axis 1 of the matrix, so the longest box side becomes that
   // axis.
   f.axis[1] = box.axis[longest];
   f.axis[0] = box.axis[(longest + 1) % 3];
   f.axis[2] = normalized(cross(f.axis[0], f.axis[1]));
   // The smallest circle around the points' shadow across the axis gives the radius.
   std::vector<Vec> shadow;
   for (const Vec& p : work)
      shadow.push_back(Vec{dot(p, f.axis[0]), 0.0, dot(p, f.axis[2])});
   const Ball circle = smallestBall(shadow);
   const Vec across = f.axis[0] * circle.c.x + f.axis[2] * circle.c.z;
   double r = 0.0;
   for (const Vec& p : all)
   {
      const Vec q = Vec{dot(p, f.axis[0]), 0.0, dot(p, f.axis[2])} - circle.c;
      r = std::max(r, length(q));
   }
   r *= 1.0 + 1e-6;
   double top = -std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::max();
   for (const Vec& p : all)
   {
      const Vec q = Vec{dot(p, f.axis[0]), 0.0, dot(p, f.axis[2])} - circle.c;
      const double t = dot(p, f.axis[1]);
      // At this point's distance from the axis a cap reaches s beyond its own centre, so the upper
      // centre must be at least t - s and the lower at most t + s. With r = 1, a point on the axis
      // at t = 3 needs an upper centre at 2 or higher.
      const double s = std::sqrt(std::max(r * r - dot(q, q), 0.0));
      top = std::max(top, t - s);
      bottom = std::min(bottom, t + s);
   }
   const double mid = (top + bottom) * 0.5;
   radius = coverUp(r);
   // The height spans the two cap centres; the full length is the height plus two radii. When top
   // is not above bottom, one ball about mid holds everything and the height is 0.
   height = top > bottom ? coverUp(top - bottom) : 0.0f;
   writeMatrix(f, across + f.axis[1] * mid, matrix);
}

float meshVolume(const float* vertices, uint32_t triangleCount, const uint32_t* triangles)
{
   // The sum is a volume only for a closed mesh with consistent winding. For a tetrahedron with
   // corners at the origin and one unit along each axis, just the triangle away from the origin
   // adds to v, by 1 in size, giving 1/6.
   double v = 0.0;
   for (uint32_t t = 0; t < triangleCount; t++)
   {
      Vec c[3];
      for (int k = 0; k < 3; k++)
      {
         const float* p = vertices + size_t(triangles[t * 3 + k]) * 3;
         c[k] = {p[0], p[1], p[2]};
      }
      v += dot(c[0], cross(c[1], c[2]));
   }
   return float(std::fabs(v) / 6.0);
}

bool HullLibrary::createConvexHull(const HullRequest& request, HullResult& result)
{
   // The arrays of a result belong to this library, which keeps a single result at a time:
   // creating the next one or releasing ends the earlier one, and a failed call leaves the result
   // empty.
   releaseResult(result);
   if (!request.points || request.pointCount == 0)
      return false;
   const std::vector<Vec> points = gather(request.pointCount, request.points, request.stride);
   // Comparisons with NaN are false, which would upset the searches for extreme points, so one bad
   // coordinate refuses the whole request.
   for (const Vec& p : points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
         return false;
   Polytope hull;
   QuickHull builder;
   const double tolerance = std::clamp(double(request.tolerance), 0.0, 0.1);
   if (!builder.build(points, request.maxVertices, tolerance, hull))
      return false;
   // A flat hull is left as it is: its triangles face both ways, so their normals would cancel.
   if ((request.flags & HullRequest::SkinWidth) && request.skinWidth != 0.0f && hull.solid)
   {
      // Each vertex moves out along the mean of its faces' normals.
      std::vector<Vec> push(hull.vertices.size());
      for (size_t t = 0; t + 2 < hull.triangles.size(); t += 3)
      {
         const Vec& a = hull.vertices[hull.triangles[t]];
         const Vec n = normalized(
             cross(hull.vertices[hull.triangles[t + 1]] - a, hull.vertices[hull.triangles[t + 2]] - a));
         for (int k = 0; k < 3; k++)
            push[hull.triangles[t + k]] = push[hull.triangles[t + k]] + n;
      }
      for (size_t v = 0; v < hull.vertices.size(); v++)
         hull.vertices[v] = hull.vertices[v] + normalized(push[v]) * double(request.skinWidth);
   }
   for (const Vec& v : hull.vertices)
      mVertices.insert(mVertices.end(), {float(v.x), float(v.y), float(v.z)});
   mIndices = hull.triangles;
   result.outputVertexCount = uint32_t(hull.vertices.size());
   result.outputVertices = mVertices.data();
   result.faceCount = uint32_t(mIndices.size() / 3);
   result.indexCount = uint32_t(mIndices.size());
   result.indices = mIndices.data();
   return true;
}

void HullLibrary::releaseResult(HullResult& result)
{
   mVertices.clear();
   mIndices.clear();
   result.outputVertexCount = 0;
   result.outputVertices = nullptr;
   result.faceCount = 0;
   result.indexCount = 0;
   result.indices = nullptr;
}
} // namespace CONVEX_DECOMPOSITION
