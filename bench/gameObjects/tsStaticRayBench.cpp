// Ray casts on a static shape: `TSStatic::intersectRay` on the building fixture (a cube with a roof
// turned on it) for each collision type, against Bullet's bounding-volume tree of the same
// triangles (the box's twelve for "Bounds"), over the same fixed-seed segments from a sphere
// around the building into it. Prints casts per second of both sides, their time ratio (goal at
// most 2 for "Visible Mesh") and how many segments the two sides answered differently.
//
//   tsStaticRayBench [segments [type]]      default 100000 (best of 5 runs each), every type

#include "collision/bulletReference.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gameObjects/tsStatic.h"
#include "platformPOSIX/posixVolume.h"
#include "scene/sceneContainer.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Segment
{
   Point3F start, end;
};

double bestSeconds(const std::function<void()>& run)
{
   double best = 1e30;
   for (int i = 0; i < 5; i++)
   {
      const Clock::time_point start = Clock::now();
      run();
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
   }
   return best;
}

/// Segments in shape space from a sphere of radius 8 around the building to a point near or in it.
std::vector<Segment> segmentsOf(U32 count)
{
   std::mt19937 random(74);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   std::vector<Segment> out(count);
   for (Segment& s : out)
   {
      Point3F from(unit(random), unit(random), unit(random));
      if (from.lenSquared() < 1e-4f)
         from.set(0, 0, 1);
      from.normalize();
      s.start = from * 8.0f + Point3F(0, 0, 1);
      s.end = Point3F(unit(random) * 2, unit(random) * 2, 1 + unit(random) * 3.5f);
   }
   return out;
}

/// The twelve triangles of a box, three corners each.
std::vector<Point3F> boxFaces(const Box3F& box)
{
   const std::vector<Point3F> corners = TSShapeTest::boxCorners(box.minExtents, box.maxExtents);
   std::vector<Point3F> out;
   for (U32 index : TSShapeTest::boxTriangles())
      out.push_back(corners[index]);
   return out;
}

bool compare(const char* type, TSStatic* object, const BulletReference::ReferenceMesh& reference,
             const std::vector<Segment>& segments)
{
   std::vector<F32> ours(segments.size()), theirs(segments.size());
   const double ourSeconds = bestSeconds(
       [&]
       {
          for (size_t i = 0; i < segments.size(); i++)
          {
             RayHitInfo hit;
             ours[i] = object->intersectRay(segments[i].start, segments[i].end, &hit) ? hit.t : 2.0f;
          }
       });
   const double theirSeconds = bestSeconds(
       [&]
       {
          for (size_t i = 0; i < segments.size(); i++)
          {
             F32 t = 2.0f;
             theirs[i] = reference.castRay(segments[i].start, segments[i].end, t) ? t : 2.0f;
          }
       });
   U32 hits = 0, differ = 0;
   for (size_t i = 0; i < segments.size(); i++)
   {
      hits += theirs[i] <= 1.0f;
      differ += std::fabs(ours[i] - theirs[i]) > 1e-4f;
   }
   const double ourRate = double(segments.size()) / ourSeconds;
   const double theirRate = double(segments.size()) / theirSeconds;
   // Segments that graze an edge may be answered either way; more than one in ten thousand means the
   // two test other triangles.
   const bool same = differ * 10000 <= segments.size();
   if (same)
      std::printf("%-15s %9.0f casts/s  Bullet %9.0f casts/s  time ratio %.2f  %u of %zu hit, %u answered "
                  "differently\n",
                  type, ourRate, theirRate, ourSeconds / theirSeconds, hits, segments.size(), differ);
   else
      std::printf("%-15s %9.0f casts/s  Bullet %9.0f casts/s  no ratio: %u of %zu answered differently, not "
                  "the same work\n",
                  type, ourRate, theirRate, differ, segments.size());
   return same;
}
} // namespace

int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 100000;
   const std::string only = argc > 2 ? argv[2] : "";
   ConsoleTest::startConsole();
   Korvex::Win32::mountDrives();
   Sim::startUp();
   VL2Test::TempFolder folder;
   auto building = TSShapeTest::makeBuilding();
   std::ofstream(folder.file("building.dts"), std::ios::binary) << TSShapeTest::writeShape(*building);
   const std::vector<Segment> segments = segmentsOf(count);
   const BulletReference::ReferenceMesh boundsMesh(boxFaces(building->bounds));
   const BulletReference::ReferenceMesh buildingMesh(TSShapeTest::buildingTriangles(*building));
   std::printf(
       "tsStaticRayBench: %u segments on the building (%zu triangles); goal: time ratio at most 2 for "
       "Visible Mesh\n",
       count, TSShapeTest::buildingTriangles(*building).size() / 3);
   int status = 0;
   for (const char* type : {"Bounds", "Collision Mesh", "Visible Mesh"})
   {
      if (!only.empty() && only != type)
         continue;
      const std::string script = "new TSStatic(RayStatic) { shapeName = \"" + folder.file("building.dts") +
                                 "\"; collisionType = \"" + type + "\"; };";
      Con::evaluateScript(script.c_str());
      TSStatic* object = Sim::lookupObjectOf<TSStatic>("RayStatic");
      if (!object)
      {
         std::fprintf(stderr, "tsStaticRayBench: the static shape was not made\n");
         status = 1;
         break;
      }
      if (!compare(type, object, std::string(type) == "Bounds" ? boundsMesh : buildingMesh, segments))
         status = 1;
      object->deleteObject();
   }
   Sim::shutDown();
   return status;
}
