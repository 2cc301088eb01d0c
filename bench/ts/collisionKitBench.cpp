// The collision kits beside their peers, on one thread:
//
// - rays: closest hits of 20,000 random rays on a soup of 100,000 small triangles through our AABB
//   tree, beside Embree's single-ray intersector on the same triangles, after checking that both
//   report the same triangle at the same distance (goal: at most 3 times Embree's time); the tree
//   builds are timed too, and CGAL's AABB tree is printed beside them, building and answering the
//   same rays (the rays it answers otherwise than ours counted);
// - hulls: the convex hull of 100,000 random points by our kit beside CGAL's convex_hull_3 (goal:
//   at most 2 times);
// - fitting: best-fit box, sphere and capsule of 10,000 points and the decomposition of a soup,
//   printed.
//
// Each figure is the median of 5 runs.

#include "convexDecomposition.h"
#include "opcode.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// An odd count gives the sorted times a true middle element: index 5 / 2 = 2, the third of five.
const int kRuns = 5;

double secondsOf(const std::function<void()>& work)
{
   const Clock::time_point start = Clock::now();
   work();
   return std::chrono::duration<double>(Clock::now() - start).count();
}

// The work runs five times in a row, so it has to be repeatable. Whatever it writes to captured
// variables is left as the last run set it, which is how the casts below find a built model and
// scene.
double median(const std::function<void()>& work)
{
   std::vector<double> times;
   for (int i = 0; i < kRuns; i++)
      times.push_back(secondsOf(work));
   std::sort(times.begin(), times.end());
   return times[kRuns / 2];
}

struct Soup
{
   // Corners are not shared: triangle i owns points 3i to 3i + 2, so 100,000 triangles bring
   // 300,000 points.
   std::vector<Opcode::Point> points;
   std::vector<Opcode::IndexedTriangle> triangles;
};

// The same count and seed repeat the same soup. Corners lie within 2 of a base point on each axis,
// so coordinates can reach from -2 to 102.
Soup randomSoup(uint32_t count, uint32_t seed)
{
   std::mt19937 random(seed);
   std::uniform_real_distribution<float> where(0.0f, 100.0f), offset(-2.0f, 2.0f);
   Soup soup;
   for (uint32_t i = 0; i < count; i++)
   {
      const Opcode::Point base = {where(random), where(random), where(random)};
      Opcode::IndexedTriangle t;
      for (uint32_t k = 0; k < 3; k++)
      {
         // The index is read before the push, so it names the corner about to be added.
         t.vRef[k] = uint32_t(soup.points.size());
         soup.points.push_back({base.x + offset(random), base.y + offset(random), base.z + offset(random)});
      }
      soup.triangles.push_back(t);
   }
   return soup;
}

struct Hit
{
   // UINT32_MAX marks a miss. A miss also has distance 0, so hits and misses must be told apart by
   // this field and not by the distance.
   uint32_t triangle = UINT32_MAX;
   float distance = 0.0f;
};
} // namespace

int main()
{
   const Soup soup = randomSoup(100000, 7);
   // This generator goes on to draw the hull cloud too, so changing how many numbers the rays
   // consume also changes that cloud.
   std::mt19937 random(11);
   std::uniform_real_distribution<float> where(0.0f, 100.0f), turn(-1.0f, 1.0f);
   std::vector<Opcode::Ray> rays;
   while (rays.size() < 20000)
   {
      Opcode::Point d = {turn(random), turn(random), turn(random)};
      const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // Keeping only vectors inside the unit ball makes the directions uniform; the whole cube
      // would favour its diagonals. The lower bound avoids dividing by a length near zero.
      if (l < 0.1f || l > 1.0f)
         continue;
      d = {d.x / l, d.y / l, d.z / l};
      rays.push_back({{where(random), where(random), where(random)}, d});
   }
   // Origins lie in the 0 to 100 cube and corners at most 102 away on each axis, so no hit is
   // farther than 102 * sqrt(3), about 177. The limit therefore cuts off no hit.
   const float reach = 200.0f;

   // --- our tree ---
   Opcode::MeshInterface mesh;
   mesh.setTriangles(soup.triangles.data(), uint32_t(soup.triangles.size()));
   mesh.setPoints(soup.points.data(), uint32_t(soup.points.size()));
   Opcode::Model model;
   const double ourBuild = median([&] { model.build(mesh); });
   Opcode::RayCollider collider;
   collider.setClosestHit(true);
   collider.setMaxDist(reach);
   std::vector<Hit> ours(rays.size());
   auto castOurs = [&]
   {
      // One list serves all the rays and the loop never empties it, so the count read after each
      // call has to be that ray's alone.
      Opcode::CollisionFaces faces;
      for (size_t i = 0; i < rays.size(); i++)
      {
         collider.collide(rays[i], model, faces);
         ours[i] = faces.count() ? Hit{faces.faces()[0].faceId, faces.faces()[0].distance} : Hit();
      }
   };

   // --- Embree ---
   RTCDevice device = rtcNewDevice("threads=1");
   RTCScene scene = nullptr;
   const double embreeBuild = median(
       [&]
       {
          // Each run replaces the scene of the run before. The last one stays alive for the casts
          // and is released after them.
          if (scene)
             rtcReleaseScene(scene);
          scene = rtcNewScene(device);
          RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
          rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                     soup.points.data(), 0, sizeof(Opcode::Point), soup.points.size());
          // Embree reads the indices in place, stepping by the size of IndexedTriangle, so the
          // soup must outlive the scene and keep its arrays unmoved.
          rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                     soup.triangles.data(), 0, sizeof(Opcode::IndexedTriangle),
                                     soup.triangles.size());
          rtcCommitGeometry(geometry);
          rtcAttachGeometry(scene, geometry);
          // The scene holds its own reference once the geometry is attached, so dropping this one
          // leaves the scene as the sole owner.
          rtcReleaseGeometry(geometry);
          // The hierarchy is built here, after the geometry is committed, so this call has to stay
          // inside the timed work.
          rtcCommitScene(scene);
       });
   std::vector<Hit> theirs(rays.size());
   auto castEmbree = [&]
   {
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      for (size_t i = 0; i < rays.size(); i++)
      {
         RTCRayHit q = {};
         q.ray.org_x = rays[i].origin.x;
         q.ray.org_y = rays[i].origin.y;
         q.ray.org_z = rays[i].origin.z;
         q.ray.dir_x = rays[i].direction.x;
         q.ray.dir_y = rays[i].direction.y;
         q.ray.dir_z = rays[i].direction.z;
         q.ray.tnear = 0.0f;
         q.ray.tfar = reach;
         q.ray.mask = 0xFFFFFFFF;
         // Embree writes this field only on a hit. Left at the zero from the initialiser, a miss
         // would read as a hit on geometry 0.
         q.hit.geomID = RTC_INVALID_GEOMETRY_ID;
         rtcIntersect1(scene, &context, &q);
         // On a hit Embree shortens tfar to the hit's ray parameter, which is a distance because
         // the directions have unit length. primID counts triangles in index buffer order, the
         // numbering our faces use.
         theirs[i] = q.hit.geomID == RTC_INVALID_GEOMETRY_ID ? Hit() : Hit{q.hit.primID, q.ray.tfar};
      }
   };

   // Both sides cast once untimed, so the answers are compared before any cast is measured and a
   // disagreement ends the program early.
   castOurs();
   castEmbree();
   uint32_t hits = 0, differ = 0;
   for (size_t i = 0; i < rays.size(); i++)
   {
      hits += ours[i].triangle != UINT32_MAX;
      // Two misses agree whatever their distances. For hits on one triangle at distance 50 the
      // allowance is 50 * 1e-5 = 0.0005; below distance 1 it stays at 1e-5.
      const bool same = ours[i].triangle == theirs[i].triangle &&
                        (ours[i].triangle == UINT32_MAX || std::fabs(ours[i].distance - theirs[i].distance) <=
                                                               1e-5f * std::max(1.0f, ours[i].distance));
      // Two triangles at one distance (within float error) may be reported either way.
      const bool tie =
          ours[i].triangle != UINT32_MAX && theirs[i].triangle != UINT32_MAX &&
          std::fabs(ours[i].distance - theirs[i].distance) <= 1e-4f * std::max(1.0f, ours[i].distance);
      // A hit against a miss is neither the same nor a tie, so it always counts. Different
      // triangles at distance 50 pass while they are within 0.005 of each other.
      differ += !same && !tie;
   }
   std::printf("rays: %u of %zu hit; %u differ from Embree\n", hits, rays.size(), differ);
   if (differ)
   {
      std::printf("FAILED: the closest hits differ\n");
      return 1;
   }
   const double ourCast = median(castOurs);
   const double embreeCast = median(castEmbree);
   // The scene goes before the device it was made from, and only after the last timed cast.
   rtcReleaseScene(scene);
   rtcReleaseDevice(device);

   typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
   typedef std::vector<K::Triangle_3>::iterator Iterator;
   typedef CGAL::AABB_triangle_primitive<K, Iterator> Primitive;
   typedef CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>> Tree;
   // Filled in soup order, so an iterator's offset from begin() is the triangle's index in the
   // soup. The trees keep iterators into this vector, so it must not grow once they exist.
   std::vector<K::Triangle_3> cgalTriangles;
   for (const Opcode::IndexedTriangle& t : soup.triangles)
   {
      const Opcode::Point* p[3] = {&soup.points[t.vRef[0]], &soup.points[t.vRef[1]], &soup.points[t.vRef[2]]};
      cgalTriangles.push_back(K::Triangle_3(K::Point_3(p[0]->x, p[0]->y, p[0]->z),
                                            K::Point_3(p[1]->x, p[1]->y, p[1]->z),
                                            K::Point_3(p[2]->x, p[2]->y, p[2]->z)));
   }
   const double cgalBuild = median(
       [&]
       {
          Tree tree(cgalTriangles.begin(), cgalTriangles.end());
          // CGAL puts off building until the first query, so without this call the timing would
          // cover little more than inserting the primitives.
          tree.build();
       });

   // CGAL's tree answers the same rays, cut at the same reach; the rays it answers otherwise than
   // ours (a hit against a miss, or another triangle at another distance) are counted.
   Tree cgalTree(cgalTriangles.begin(), cgalTriangles.end());
   // Built ahead of the timed casts; otherwise the first query of the first run would pay for the
   // build.
   cgalTree.build();
   uint32_t cgalDiffer = 0;
   std::vector<Hit> cgalHits(rays.size());
   const double cgalCast = median(
       [&]
       {
          for (size_t i = 0; i < rays.size(); i++)
          {
             const Opcode::Ray& r = rays[i];
             const K::Point_3 from(r.origin.x, r.origin.y, r.origin.z);
             const auto hit = cgalTree.first_intersection(
                 K::Ray_3(from, K::Vector_3(r.direction.x, r.direction.y, r.direction.z)));
             // Cleared first, because both a miss and a hit beyond the reach leave the entry
             // untouched below.
             cgalHits[i] = Hit();
             if (!hit)
                continue;
             const K::Point_3* at = boost::get<K::Point_3>(&hit->first);
             const double distance = at ? std::sqrt(CGAL::to_double(CGAL::squared_distance(from, *at))) : 0.0;
             // A K::Ray_3 has no end, so the reach given to the other two is applied to the answer
             // instead.
             if (distance <= reach)
                cgalHits[i] = Hit{uint32_t(hit->second - cgalTriangles.begin()), float(distance)};
          }
       });
   for (size_t i = 0; i < rays.size(); i++)
   {
      // Tested apart from the distances: a miss stores 0, so a hit very close to the origin would
      // otherwise pass as equal to it.
      const bool oneMisses = (ours[i].triangle == UINT32_MAX) != (cgalHits[i].triangle == UINT32_MAX);
      const bool otherTriangle =
          cgalHits[i].triangle != ours[i].triangle &&
          std::fabs(ours[i].distance - cgalHits[i].distance) > 1e-4f * std::max(1.0f, ours[i].distance);
      // These differences are only printed; unlike those against Embree, they do not change the
      // exit code.
      cgalDiffer += oneMisses || otherTriangle;
   }
   std::printf("tree build: ours %.2f ms, Embree %.2f ms (%.2f times), CGAL AABB tree %.2f ms\n",
               ourBuild * 1e3, embreeBuild * 1e3, ourBuild / embreeBuild, cgalBuild * 1e3);
   std::printf("closest hits of %zu rays: ours %.2f ms, Embree %.2f ms: %.2f times (goal: at most 3); CGAL's "
               "AABB tree %.2f ms (%.2f times ours; %u rays answered otherwise)\n",
               rays.size(), ourCast * 1e3, embreeCast * 1e3, ourCast / embreeCast, cgalCast * 1e3,
               cgalCast / ourCast, cgalDiffer);

   // --- hulls ---
   int status = 0;
   std::vector<std::array<float, 3>> cloud;
   std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
   // The ball fills pi / 6 of the cube, so about 191,000 draws yield the 100,000 points. Its round
   // surface gives the hull far more corners than a cube's flat faces would.
   while (cloud.size() < 100000)
   {
      const std::array<float, 3> p = {unit(random), unit(random), unit(random)};
      if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 1.0f)
         cloud.push_back(p);
   }
   CONVEX_DECOMPOSITION::HullLibrary library;
   CONVEX_DECOMPOSITION::HullResult hull;
   const double ourHull = median(
       [&]
       {
          CONVEX_DECOMPOSITION::HullRequest request;
          request.pointCount = uint32_t(cloud.size());
          request.points = cloud[0].data();
          // Zero tolerance and no practical vertex limit ask for the full hull, since the vertex
          // count is compared with CGAL's below.
          request.tolerance = 0.0f;
          request.maxVertices = UINT32_MAX;
          library.createConvexHull(request, hull);
       });
   std::vector<K::Point_3> cgalCloud;
   for (const auto& p : cloud)
      cgalCloud.push_back(K::Point_3(p[0], p[1], p[2]));
   size_t cgalVertices = 0;
   const double cgalHull = median(
       [&]
       {
          // Made anew in each run, so every hull starts from an empty mesh; only the vertex count
          // outlives the run.
          CGAL::Surface_mesh<K::Point_3> out;
          CGAL::convex_hull_3(cgalCloud.begin(), cgalCloud.end(), out);
          cgalVertices = out.number_of_vertices();
       });
   // Both hulls must have the same corners: the counts compared.
   if (hull.outputVertexCount == cgalVertices)
      std::printf(
          "hull of %zu points: ours %.2f ms (%u vertices), CGAL %.2f ms (%zu vertices): %.2f times (goal: at "
          "most 2)\n",
          cloud.size(), ourHull * 1e3, hull.outputVertexCount, cgalHull * 1e3, cgalVertices,
          ourHull / cgalHull);
   else
   {
      std::printf(
          "hull of %zu points: ours %.2f ms (%u vertices), CGAL %.2f ms (%zu vertices): no ratio, not "
          "the same hull\n",
          cloud.size(), ourHull * 1e3, hull.outputVertexCount, cgalHull * 1e3, cgalVertices);
      // The mismatch is remembered and the fitting still runs, so the remaining figures are
      // printed before the program fails.
      status = 1;
   }

   // --- fitting ---
   std::vector<std::array<float, 3>> few(cloud.begin(), cloud.begin() + 10000);
   float sides[3], matrix[16], centre[3], radius = 0.0f, height = 1.0f;
   // The 12 is the stride in bytes: three 4-byte floats per point. The box and capsule fits share
   // one matrix, as only their times are used.
   const double box =
       median([&] { CONVEX_DECOMPOSITION::bestFitBox(10000, few[0].data(), 12, sides, matrix, true); });
   const double sphere =
       median([&] { CONVEX_DECOMPOSITION::bestFitSphere(10000, few[0].data(), 12, centre); });
   const double capsule = median(
       [&] { CONVEX_DECOMPOSITION::bestFitCapsule(10000, few[0].data(), 12, radius, height, matrix, true); });
   uint32_t hulls = 0;
   const double decomposition = median(
       [&]
       {
          // A new kit each run keeps triangles from piling up across runs; its creation, filling
          // and release are all part of the time.
          CONVEX_DECOMPOSITION::iConvexDecomposition* kit = CONVEX_DECOMPOSITION::createConvexDecomposition();
          for (size_t t = 0; t < 2000; t++)
          {
             const Opcode::IndexedTriangle& tri = soup.triangles[t];
             // The address of x stands for a whole corner, which relies on Point holding x, y and
             // z as consecutive floats.
             kit->addTriangle(&soup.points[tri.vRef[0]].x, &soup.points[tri.vRef[1]].x,
                              &soup.points[tri.vRef[2]].x);
          }
          hulls = kit->computeConvexDecomposition(0.0f, 4, 32, 30.0f, 30.0f, 2.0f, true, false, false);
          CONVEX_DECOMPOSITION::releaseConvexDecomposition(kit);
       });
   std::printf("fitting 10,000 points: box %.2f ms, sphere %.2f ms, capsule %.2f ms; decomposition of 2,000 "
               "triangles at depth 4: %.2f ms (%u hulls)\n",
               box * 1e3, sphere * 1e3, capsule * 1e3, decomposition * 1e3, hulls);
   // Nonzero here means that the hull vertex counts differed. A ratio above its goal is printed
   // but does not fail the run.
   return status;
}
