#pragma once

// Random simple polygons with holes for the triangulator's tests and benchmark. The outer ring is
// star-shaped around the origin; the holes are small star-shaped rings in separate cells of a grid
// well inside it, so no two rings touch. The same seed gives the same rings on every machine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace PolygonGenerator
{
struct Vertex
{
   double x;
   double y;
};

typedef std::vector<Vertex> Ring;

/// Ring 0 is the outer contour, the others are holes; each ring's direction is random.
struct Polygon
{
   std::vector<Ring> rings;
};

class Random
{
public:
   explicit Random(uint64_t seed) : mState(seed * 2862933555777941757ull + 3037000493ull) {}

   /// A double in [0, 1) from a 64-bit linear congruential generator (the top 53 bits).
   double unit()
   {
      mState = mState * 6364136223846793005ull + 1442695040888963407ull;
      return double(mState >> 11) * (1.0 / 9007199254740992.0);
   }
   double between(double a, double b) { return a + (b - a) * unit(); }

private:
   uint64_t mState;
};

/// A star-shaped ring of 'count' vertices around (cx, cy) with radii in [r0, r1]. Angles step by
/// at most 1.8 times the even step, so consecutive vertices stay less than 180 degrees apart.
inline Ring makeStarRing(Random& random, double cx, double cy, double r0, double r1, unsigned count)
{
   const double twoPi = 6.283185307179586;
   Ring ring;
   ring.reserve(count);
   for (unsigned i = 0; i < count; i++)
   {
      double angle = twoPi * (i + random.between(0.0, 0.8)) / count;
      double radius = random.between(r0, r1);
      ring.push_back(Vertex{cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
   }
   if (random.unit() < 0.5)
      std::vector<Vertex>(ring.rbegin(), ring.rend()).swap(ring);
   return ring;
}

/// The outer ring has radii in [80, 100]; the holes sit in a grid of square cells inside the disk
/// that every side of the outer ring keeps clear of.
inline Polygon makePolygon(uint64_t seed, unsigned outerCount, unsigned holeCount, unsigned holeVertexCount)
{
   const double pi = 3.141592653589793;
   Random random(seed);
   Polygon polygon;
   polygon.rings.push_back(makeStarRing(random, 0.0, 0.0, 80.0, 100.0, outerCount));

   double widestStep = 2.0 * pi * 1.8 / outerCount;
   double clearRadius = 80.0 * std::cos(std::min(widestStep, 3.0) / 2.0);
   double half = 0.9 * clearRadius / std::sqrt(2.0);
   unsigned columns = 1;
   while (columns * columns < holeCount)
      columns++;
   double cell = 2.0 * half / columns;
   for (unsigned i = 0; i < holeCount; i++)
   {
      double cx = -half + cell * (i % columns + 0.5);
      double cy = -half + cell * (i / columns + 0.5);
      polygon.rings.push_back(makeStarRing(random, cx, cy, 0.2 * cell, 0.45 * cell, holeVertexCount));
   }
   return polygon;
}

/// Twice the signed area of a ring (positive when counter-clockwise).
inline double doubleArea(const Ring& ring)
{
   double sum = 0.0;
   for (size_t i = 0; i < ring.size(); i++)
   {
      const Vertex& a = ring[i];
      const Vertex& b = ring[(i + 1) % ring.size()];
      sum += a.x * b.y - b.x * a.y;
   }
   return sum;
}

/// The polygon's area: the outer ring's less the holes'.
inline double area(const Polygon& polygon)
{
   double total = std::fabs(doubleArea(polygon.rings[0]));
   for (size_t i = 1; i < polygon.rings.size(); i++)
      total -= std::fabs(doubleArea(polygon.rings[i]));
   return total / 2.0;
}
} // namespace PolygonGenerator
