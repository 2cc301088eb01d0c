// Triangulates one large polygon with holes through the engine's constrained sweep and through
// CGAL's constrained Delaunay triangulation (constraints inserted ring by ring, then the faces
// inside the polygon found by a flood from the outside), and prints the median times and their
// ratio.
//
//   triangulationBench [runs]     default 15 runs of each

#include "util/p2tjs.h"

#include "util/polygonGenerator.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
const unsigned OuterVertices = 10000;
const unsigned Holes = 50;
const unsigned HoleVertices = 20;

typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
/// Per face: how many constrained rings lie between it and the outside (-1 before the flood).
typedef CGAL::Triangulation_face_base_with_info_2<int, Kernel> FaceBaseWithInfo;
typedef CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseWithInfo> FaceBase;
typedef CGAL::Triangulation_vertex_base_2<Kernel> VertexBase;
typedef CGAL::Triangulation_data_structure_2<VertexBase, FaceBase> DataStructure;
typedef CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag> CDT;

typedef std::chrono::steady_clock Clock;

double millisecondsSince(Clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// Twice the signed area of a triangle.
double doubleArea(double ax, double ay, double bx, double by, double cx, double cy)
{
   return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

/// The area the polygon covers: its outer ring's less its holes'.
double ringsArea(const PolygonGenerator::Polygon& polygon)
{
   double total = 0.0;
   for (size_t r = 0; r < polygon.rings.size(); r++)
   {
      const PolygonGenerator::Ring& ring = polygon.rings[r];
      double twice = 0.0;
      for (size_t i = 0; i < ring.size(); i++)
      {
         const PolygonGenerator::Vertex& a = ring[i];
         const PolygonGenerator::Vertex& b = ring[(i + 1) % ring.size()];
         twice += double(a.x) * double(b.y) - double(b.x) * double(a.y);
      }
      total += (r == 0 ? 0.5 : -0.5) * std::fabs(twice);
   }
   return total;
}

/// The engine's way, as the polygon fill runs it; returns the number of triangles, and their area
/// when asked (after the sweep).
U32 triangulateWithSweep(const PolygonGenerator::Polygon& polygon, double* area = nullptr)
{
   p2tjs::resetPools(10000);
   std::vector<Vector<U32>> rings;
   for (const PolygonGenerator::Ring& ring : polygon.rings)
   {
      Vector<U32> indices;
      for (const PolygonGenerator::Vertex& v : ring)
         indices.push_back(p2tjs::createPoint(v.x, v.y));
      rings.push_back(indices);
   }
   p2tjs::SweepContext context(rings[0]);
   for (size_t i = 1; i < rings.size(); i++)
      context.addHole(rings[i]);
   p2tjs::TriangulateResult result = p2tjs::triangulate(context);
   if (!result.success)
   {
      std::fprintf(stderr, "triangulationBench: the sweep failed: %s\n", result.message.chars());
      std::exit(1);
   }
   if (area)
   {
      *area = 0.0;
      for (U32 index : context.getTriangles())
      {
         const p2tjs::Triangle& t = p2tjs::getTriangle(index);
         const p2tjs::Point &a = p2tjs::getPoint(t.points[0]), &b = p2tjs::getPoint(t.points[1]),
                            &c = p2tjs::getPoint(t.points[2]);
         *area += 0.5 * std::fabs(doubleArea(a.x, a.y, b.x, b.y, c.x, c.y));
      }
   }
   return context.getTriangles().size();
}

/// Floods the faces from the infinite face outward in, counting constrained rings crossed; faces
/// at an odd count are inside the polygon.
size_t countInteriorFaces(CDT& cdt)
{
   for (CDT::Face_handle face : cdt.all_face_handles())
      face->info() = -1;

   std::vector<CDT::Face_handle> level{cdt.infinite_face()};
   cdt.infinite_face()->info() = 0;
   size_t interior = 0;
   for (int depth = 0; !level.empty(); depth++)
   {
      std::vector<CDT::Face_handle> nextLevel;
      for (size_t i = 0; i < level.size(); i++)
      {
         CDT::Face_handle face = level[i];
         if (depth % 2 == 1 && !cdt.is_infinite(face))
            interior++;
         for (int side = 0; side < 3; side++)
         {
            CDT::Face_handle neighbor = face->neighbor(side);
            if (neighbor->info() != -1)
               continue;
            if (cdt.is_constrained(CDT::Edge(face, side)))
               nextLevel.push_back(neighbor);
            else
               level.push_back(neighbor);
            neighbor->info() = cdt.is_constrained(CDT::Edge(face, side)) ? depth + 1 : depth;
         }
      }
      level.swap(nextLevel);
   }
   return interior;
}

/// CGAL's way; returns the number of triangles inside, and their area when asked (after the flood).
size_t triangulateWithCGAL(const PolygonGenerator::Polygon& polygon, double* area = nullptr)
{
   CDT cdt;
   for (const PolygonGenerator::Ring& ring : polygon.rings)
   {
      std::vector<Kernel::Point_2> points;
      points.reserve(ring.size());
      for (const PolygonGenerator::Vertex& v : ring)
         points.emplace_back(v.x, v.y);
      cdt.insert_constraint(points.begin(), points.end(), true);
   }
   const size_t interior = countInteriorFaces(cdt);
   if (area)
   {
      *area = 0.0;
      for (CDT::Face_handle face : cdt.finite_face_handles())
         if (face->info() % 2 == 1)
         {
            const Kernel::Point_2 &a = face->vertex(0)->point(), &b = face->vertex(1)->point(),
                                  &c = face->vertex(2)->point();
            *area += 0.5 * std::fabs(doubleArea(a.x(), a.y(), b.x(), b.y(), c.x(), c.y()));
         }
   }
   return interior;
}
} // namespace

int main(int argc, char** argv)
{
   int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
   PolygonGenerator::Polygon polygon =
       PolygonGenerator::makePolygon(2024, OuterVertices, Holes, HoleVertices);
   unsigned vertices = OuterVertices + Holes * HoleVertices;

   std::vector<double> sweepTimes, cgalTimes;
   U32 sweepTriangles = 0;
   size_t cgalTriangles = 0;
   for (int i = 0; i < runs; i++)
   {
      Clock::time_point start = Clock::now();
      sweepTriangles = triangulateWithSweep(polygon);
      sweepTimes.push_back(millisecondsSince(start));

      start = Clock::now();
      cgalTriangles = triangulateWithCGAL(polygon);
      cgalTimes.push_back(millisecondsSince(start));
   }

   double sweep = median(sweepTimes);
   double cgal = median(cgalTimes);
   std::printf("polygon: %u outer vertices, %u holes of %u vertices (%u vertices)\n", OuterVertices, Holes,
               HoleVertices, vertices);
   std::printf("triangles: sweep %u, CGAL %zu\n", sweepTriangles, cgalTriangles);
   std::printf("median of %d runs: sweep %.3f ms, CGAL constrained Delaunay %.3f ms\n", runs, sweep, cgal);
   // Both must cover the polygon: the same triangles, and the same area (the outer ring's less the
   // holes'), found once more outside the timing.
   const double polygonArea = ringsArea(polygon);
   double sweepArea = 0.0, cgalArea = 0.0;
   triangulateWithSweep(polygon, &sweepArea);
   triangulateWithCGAL(polygon, &cgalArea);
   std::printf("area: polygon %.1f, sweep's triangles %.1f, CGAL's %.1f\n", polygonArea, sweepArea, cgalArea);
   const double slack = 1e-6 * polygonArea;
   if (sweepTriangles != cgalTriangles || std::fabs(sweepArea - polygonArea) > slack ||
       std::fabs(cgalArea - polygonArea) > slack)
   {
      std::printf("no ratio: the two cover the polygon otherwise, not the same work\n");
      return 1;
   }
   std::printf("ratio sweep / CGAL: %.2f\n", sweep / cgal);
   return 0;
}
