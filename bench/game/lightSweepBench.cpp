// The level lights' visibility sweep against CGAL's triangular-expansion visibility: a block of
// boxes in the cells of a grid (500 to 2,000 wall edges) lit by 50 lights standing in the lanes
// between them. The sweep builds each light from the whole edge list, as the level does; CGAL
// prepares its arrangement and triangulation once (timed apart) and then answers each light's
// centre, the face lookup included. Prints the median time a light of each and their ratio.
//
//   lightSweepBench [runs]     default 9 runs of each

#include "game/world/lightVisibility.h"
#include "math/mRandom.h"

#include <CGAL/Arr_landmarks_point_location.h>
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangular_expansion_visibility_2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
typedef CGAL::Arr_segment_traits_2<Kernel> Traits;
typedef CGAL::Arrangement_2<Traits> Arrangement;
typedef Traits::Point_2 CPoint;
typedef Traits::X_monotone_curve_2 CSegment;
typedef CGAL::Triangular_expansion_visibility_2<Arrangement, CGAL::Tag_true> Visibility;
typedef CGAL::Arr_landmarks_point_location<Arrangement> Locator;
typedef std::chrono::steady_clock Clock;

const F32 kCell = 60.0f;
const F32 kRadius = 300.0f;
const U32 kLights = 50;

double microsecondsSince(Clock::time_point start)
{
   return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

struct Block
{
   Vector<OutlineEdge> walls;
   std::vector<Point2F> centres;
   F32 extent = 0.0f;
};

/// 'edges' / 4 boxes, one in each cell of a square grid, each of a random size and place inside its
/// cell; the lights stand on the lanes between the cells.
Block makeBlock(U32 edges)
{
   Block block;
   MRandomLCG generator{S32(edges)};
   const U32 boxes = edges / 4;
   const U32 side = U32(std::ceil(std::sqrt(F64(boxes))));
   block.extent = F32(side) * kCell;
   for (U32 k = 0; k < boxes; k++)
   {
      const F32 x = F32(k % side) * kCell + 8.0f + 20.0f * generator.randomUnit();
      const F32 y = F32(k / side) * kCell + 8.0f + 20.0f * generator.randomUnit();
      const F32 right = x + 5.0f + 20.0f * generator.randomUnit(),
                top = y + 5.0f + 20.0f * generator.randomUnit();
      const Point2F corners[4] = {Point2F(x, y), Point2F(right, y), Point2F(right, top), Point2F(x, top)};
      for (U32 c = 0; c < 4; c++)
      {
         OutlineEdge edge;
         edge.start = edge.start2 = corners[c];
         edge.end = edge.end2 = corners[(c + 1) % 4];
         block.walls.push_back(edge);
      }
   }
   for (U32 k = 0; k < kLights; k++)
      block.centres.push_back(Point2F(F32(1 + generator.next31() % (side - 1)) * kCell + 3.0f,
                                      3.0f + generator.randomUnit() * (block.extent - 6.0f)));
   return block;
}

/// The sweep of every light; returns the triangles made, so that nothing is optimised away, and
/// counts the lights that saw anything in 'answered'.
U64 sweepAll(const Block& block, double& perLight, U32& answered)
{
   answered = 0;
   LightVisibility sweep;
   U64 triangles = 0;
   const Clock::time_point start = Clock::now();
   for (const Point2F& centre : block.centres)
   {
      sweep.build(centre, kRadius, &block.walls, true);
      triangles += sweep.output.size() / 2;
      answered += sweep.output.empty() ? 0 : 1;
   }
   perLight = microsecondsSince(start) / F64(block.centres.size());
   return triangles;
}

struct CgalScene
{
   Arrangement environment;
   Locator* locator = nullptr;
   Visibility* visibility = nullptr;
   ~CgalScene()
   {
      delete visibility;
      delete locator;
   }
};

/// The walls and a frame around the block (the lights' reach) as one arrangement, and its
/// triangulation for the visibility queries.
void prepareCgal(const Block& block, CgalScene& scene)
{
   std::vector<CSegment> segments;
   for (const OutlineEdge& wall : block.walls)
      segments.emplace_back(CPoint(wall.start.x, wall.start.y), CPoint(wall.end.x, wall.end.y));
   const F32 lo = -kRadius, hi = block.extent + kRadius;
   const CPoint frame[4] = {CPoint(lo, lo), CPoint(hi, lo), CPoint(hi, hi), CPoint(lo, hi)};
   for (U32 c = 0; c < 4; c++)
      segments.emplace_back(frame[c], frame[(c + 1) % 4]);
   CGAL::insert(scene.environment, segments.begin(), segments.end());
   scene.locator = new Locator(scene.environment);
   scene.visibility = new Visibility(scene.environment);
}

/// CGAL's visibility of every light; returns the edges of the visible regions, and counts the lights
/// it found a region for in 'answered'.
U64 cgalAll(const Block& block, CgalScene& scene, double& perLight, U32& answered)
{
   answered = 0;
   U64 edges = 0;
   const Clock::time_point start = Clock::now();
   for (const Point2F& centre : block.centres)
   {
      const CPoint query(centre.x, centre.y);
      const auto where = scene.locator->locate(query);
      const Arrangement::Face_const_handle* face = boost::get<Arrangement::Face_const_handle>(&where);
      if (!face)
         continue;
      Arrangement seen;
      scene.visibility->compute_visibility(query, *face, seen);
      edges += seen.number_of_edges();
      answered += seen.number_of_edges() > 0 ? 1 : 0;
   }
   perLight = microsecondsSince(start) / F64(block.centres.size());
   return edges;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
   std::printf("lightSweepBench: %u lights of radius %.0f, medians of %d runs\n", kLights, double(kRadius),
               runs);
   int status = 0;
   for (U32 edges : {500u, 1000u, 2000u})
   {
      const Block block = makeBlock(edges);
      CgalScene scene;
      const Clock::time_point prepared = Clock::now();
      prepareCgal(block, scene);
      const double preparation = microsecondsSince(prepared);
      std::vector<double> ours, theirs;
      U64 triangles = 0, visibleEdges = 0;
      U32 sweepAnswered = 0, cgalAnswered = 0;
      for (int run = 0; run < runs; run++)
      {
         double a = 0.0, b = 0.0;
         triangles = sweepAll(block, a, sweepAnswered);
         visibleEdges = cgalAll(block, scene, b, cgalAnswered);
         ours.push_back(a);
         theirs.push_back(b);
      }
      const double sweepTime = median(ours), cgalTime = median(theirs);
      // Both must answer every light: a region seen from each.
      if (sweepAnswered == kLights && cgalAnswered == kLights)
         std::printf("%5u edges: sweep %8.1f us a light (%llu triangles), CGAL %8.1f us a light (%llu edges; "
                     "prepared once in %.1f ms), ratio %.2f (goal at most 1.5)\n",
                     block.walls.size(), sweepTime, (unsigned long long)triangles, cgalTime,
                     (unsigned long long)visibleEdges, preparation / 1000.0, sweepTime / cgalTime);
      else
      {
         std::printf(
             "%5u edges: sweep %8.1f us a light, CGAL %8.1f us a light, no ratio: the sweep answered %u of "
             "%u lights, CGAL %u, not the same work\n",
             block.walls.size(), sweepTime, cgalTime, sweepAnswered, kLights, cgalAnswered);
         status = 1;
      }
   }
   return status;
}
