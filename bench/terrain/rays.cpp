// Times terrain ray casts through the square tree against a test of every triangle, on a 1024 x
// 1024 noise terrain: 100,000 random segments through castRayInObjectSpace, and the first few
// hundred of them through the plain scan (which must give the same hits first); the scan's time
// for all of them is its time per segment times 100,000. Also prints how long loading the 1024²
// file takes (reading plus building the square tree).
//
//   terrainRays [segments]     default 100,000 (the scan takes 500 of them)

#include "../console/benchSupport.h"
#include "core/resourceManager.h"
#include "noiseTerrain.h"
#include "platformPOSIX/posixVolume.h"
#include "scene/sceneContainer.h"
#include "terrain/terrainBlock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Segment
{
   // Both ends are in the terrain's object space. Hits are reported as a fraction of the way from
   // start (0) to end (1).
   Point3F start, end;
};

/// The nearest hit of the segment among every triangle of every square that is not a hole.
bool scanEveryTriangle(const TerrainFile* file, F32 squareSize, const Segment& segment, F32* t)
{
   const U32 n = file->getSize();
   const Point3F d = segment.end - segment.start;
   // The 2 stored in *t next lies beyond the valid range of 0 to 1, so the first hit found
   // replaces it; after a miss it stays 2.
   bool hit = false;
   *t = 2.0f;
   for (U32 y = 0; y < n; y++)
   {
      for (U32 x = 0; x < n; x++)
      {
         const GridSquare* square = file->findSquare(0, x, y);
         if (square->flags & SquareEmpty)
            continue;
         // Stored heights count 1/32 units: 3200 becomes 100. In the last row and column x + 1 or
         // y + 1 equals n, so getHeight must accept that index too.
         auto corner = [&](U32 cx, U32 cy)
         { return Point3F(F32(cx) * squareSize, F32(cy) * squareSize, file->getHeight(cx, cy) / 32.0f); };
         const Point3F p[4] = {corner(x, y), corner(x, y + 1), corner(x + 1, y + 1), corner(x + 1, y)};
         const bool split = square->flags & SquareSplit;
         // The flag picks the diagonal. Split squares are cut from (x, y) to (x+1, y+1), giving
         // corners 0 1 2 and 0 2 3; others from (x, y+1) to (x+1, y), giving 0 1 3 and 1 2 3.
         const U32 triangles[2][3] = {{0, 1, split ? 2u : 3u}, {split ? 0u : 1u, 2, 3}};
         for (const auto& tri : triangles)
         {
            const Point3F e1 = p[tri[1]] - p[tri[0]], e2 = p[tri[2]] - p[tri[0]];
            const Point3F h = mCross(d, e2);
            const F32 a = mDot(e1, h);
            // A determinant near zero means the segment runs parallel to the triangle, and
            // dividing by it would blow up. Either sign passes, so triangles are hit from both
            // sides.
            if (std::fabs(a) < 1e-12f)
               continue;
            const F32 f = 1.0f / a;
            const Point3F q = segment.start - p[tri[0]];
            const F32 u = f * mDot(q, h);
            // The limits are inclusive, so a hit exactly on a shared edge counts for both
            // triangles instead of slipping between them.
            if (u < 0.0f || u > 1.0f)
               continue;
            const Point3F r = mCross(q, e1);
            const F32 v = f * mDot(d, r);
            if (v < 0.0f || u + v > 1.0f)
               continue;
            // d is not normalised, so this is a fraction of the segment: a vertical drop from 250
            // to 50 that meets ground at 150 gives 0.5.
            const F32 along = f * mDot(e2, r);
            if (along >= 0.0f && along <= 1.0f && along < *t)
            {
               *t = along;
               hit = true;
            }
         }
      }
   }
   return hit;
}
} // namespace

// Returns 1 when the file does not load or when the tree and the scan disagree; the times
// themselves never affect the status.
int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::strtoul(argv[1], nullptr, 10)) : 100000;
   ConsoleBench::Engine engine;
   FrameScratch::init(8u << 20);
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());

   const U32 n = 1024;
   // Shared by the block and the scan: with different sizes they would test different geometry.
   const F32 squareSize = 1.0f;
   const std::string path = "/tmp/vl2TerrainRays.ter";
   TerrainBench::writeNoiseTerrain(path, n);

   // The clock starts after the file is written, so making the noise and saving it are not
   // counted.
   const ConsoleBench::Clock::time_point loadStart = ConsoleBench::Clock::now();
   Resource<TerrainFile> resource = ResourceManager::instance().loadResource(Korvex::Path(path.c_str()));
   const double loadSeconds = ConsoleBench::secondsSince(loadStart);
   if (resource.isNull())
   {
      std::printf("could not load %s\n", path.c_str());
      return 1;
   }
   TerrainBlock block;
   block.attachFile(resource);
   block.setSquareSize(squareSize);

   // The fixed seed makes repeated runs of one build cast the same segments.
   std::mt19937 random(1);
   // Starts reach 100 units past each side, and heights of 0 to 400 enclose the terrain's range,
   // so misses and starts below ground occur too.
   std::uniform_real_distribution<F32> across(-100.0f, F32(n) + 100.0f), height(0.0f, 400.0f),
       offset(-60.0f, 60.0f);
   std::vector<Segment> segments(count);
   for (Segment& segment : segments)
   {
      segment.start = Point3F(across(random), across(random), height(random));
      segment.end = segment.start + Point3F(offset(random), offset(random), -height(random));
   }

   // Each scan tests up to 2 x 1024 x 1024, about 2.1 million, triangles, hence the cap.
   const U32 checked = std::min<U32>(count, 500);
   U32 hits = 0;
   const ConsoleBench::Clock::time_point scanStart = ConsoleBench::Clock::now();
   std::vector<F32> scanned(checked);
   std::vector<bool> scannedHit(checked);
   for (U32 i = 0; i < checked; i++)
      scannedHit[i] = scanEveryTriangle(resource.getPointer(), squareSize, segments[i], &scanned[i]);
   const double scanSeconds = ConsoleBench::secondsSince(scanStart);
   for (U32 i = 0; i < checked; i++)
   {
      RayHitInfo info;
      const bool hit = block.castRayInObjectSpace(segments[i].start, segments[i].end, &info, false);
      // The fractions are compared only when both sides hit. The tolerance of 1e-4 is 0.04 units
      // on a segment 400 long.
      if (hit != scannedHit[i] || (hit && std::fabs(info.t - scanned[i]) > 1e-4f))
      {
         std::printf("segment %u: the tree says %d at %g, the scan %d at %g\n", i, hit, info.t,
                     int(scannedHit[i]), scanned[i]);
         return 1;
      }
   }

   const ConsoleBench::Clock::time_point treeStart = ConsoleBench::Clock::now();
   for (const Segment& segment : segments)
   {
      RayHitInfo info;
      hits += block.castRayInObjectSpace(segment.start, segment.end, &info, false) ? 1 : 0;
   }
   const double treeSeconds = ConsoleBench::secondsSince(treeStart);
   // Evaluated in double from left to right: 2 s for 500 segments gives 400 s for 100,000.
   const double scanAll = scanSeconds / checked * count;

   std::printf("load of a %u x %u file: %.1f ms\n", n, n, loadSeconds * 1000.0);
   std::printf("%u segments (%u hits): square tree %.1f ms, every triangle %.1f ms (from %u segments)\n",
               count, hits, treeSeconds * 1000.0, scanAll * 1000.0, checked);
   std::printf("ratio: %.0fx\n", scanAll / treeSeconds);
   std::remove(path.c_str());
   return 0;
}
