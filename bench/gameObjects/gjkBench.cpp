// Distance queries between convexes: the engine's GJK (GjkCollisionState, as working-list pairs
// use it) against Bullet's GJK pair detector, on the same 10,000 placements of two pieces. Two
// cases: box against box (BoxConvex) and hull against hull (the collision hulls of two wedge
// shapes, ShapeBaseConvex). Prints queries per second of both sides, their ratio (goal: at least
// 1) and the largest difference between the distances of pieces apart; pieces nearer than the
// engine's resolution (a thousandth) or overlapping count as touching, and the line says how many
// of those the engine did not call touching.
//
//   gjkBench [placements]      default 10000 (best of 5 runs each)

#include "collision/boxConvex.h"
#include "collision/bulletReference.h"
#include "collision/collisionTestSupport.h"
#include "console/console.h"
#include "console/sim.h"
#include "core/resourceManager.h"
#include "core/util/frameScratch.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseConvex.h"
#include "math/mRandom.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace
{
using CollisionTest::randomPlacement;
using CollisionTest::uniform;

using Clock = std::chrono::steady_clock;

struct Placement
{
   MatrixF a;
   MatrixF b;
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

/// Times both sides over the placements and prints one line; false when they answered otherwise.
bool compare(const char* label, Convex& a, Convex& b, BulletReference::ReferenceConvex& referenceA,
             BulletReference::ReferenceConvex& referenceB, const std::vector<Placement>& placements)
{
   std::vector<F32> ours(placements.size());
   std::vector<F32> theirs(placements.size());
   const double ourSeconds = bestSeconds(
       [&]
       {
          for (size_t i = 0; i < placements.size(); i++)
          {
             GjkCollisionState state;
             state.bindConvexes(&a, &b, placements[i].a, placements[i].b);
             ours[i] = state.computeDistance(placements[i].a, placements[i].b, 1e10f);
          }
       });
   const double theirSeconds = bestSeconds(
       [&]
       {
          for (size_t i = 0; i < placements.size(); i++)
             theirs[i] = BulletReference::distance(referenceA, placements[i].a, referenceB, placements[i].b);
       });
   // The engine's GJK resolves distances down to a thousandth: pieces nearer than that touch.
   const F32 touching = 0.001f;
   F32 largest = 0.0f;
   U32 apart = 0;
   U32 touchingMissed = 0;
   for (size_t i = 0; i < placements.size(); i++)
   {
      if (theirs[i] > touching)
      {
         largest = std::max(largest, std::fabs(ours[i] - theirs[i]));
         apart++;
      }
      else
         touchingMissed += ours[i] > touching ? 1 : 0;
   }
   const double ourRate = double(placements.size()) / ourSeconds;
   const double theirRate = double(placements.size()) / theirSeconds;
   // The same answers within the engine's resolution, or no ratio.
   const bool same = largest <= touching && touchingMissed == 0;
   if (same)
      std::printf("%-10s %8.0f queries/s  Bullet %8.0f queries/s  ratio %.2f (goal >= 1)  "
                  "largest difference %.2e over %u pairs apart; %zu touching, %u of them apart here\n",
                  label, ourRate, theirRate, ourRate / theirRate, double(largest), apart,
                  placements.size() - apart, touchingMissed);
   else
      std::printf("%-10s %8.0f queries/s  Bullet %8.0f queries/s  no ratio: distances differ by up to %.2e, "
                  "%u touching pairs apart here, not the same answers\n",
                  label, ourRate, theirRate, double(largest), touchingMissed);
   return same;
}

std::vector<Placement> placementsOf(U32 count, U32 seed, F32 reach)
{
   MRandomLCG random(seed);
   std::vector<Placement> out(count);
   for (Placement& p : out)
   {
      p.a = randomPlacement(random, 0.0f);
      p.b = randomPlacement(random, reach);
   }
   return out;
}
} // namespace

int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::atoi(argv[1])) : 10000;
   FrameScratch::init(1u << 20);
   Con::startUp();
   Sim::startUp();
   Korvex::Win32::mountDrives();
   int status = 0;
   {
      // Box against box.
      BoxConvex boxA, boxB;
      boxA.mSize = Point3F(0.5f, 0.5f, 0.5f);
      boxB.mSize = Point3F(0.3f, 0.6f, 0.2f);
      auto referenceA = BulletReference::ReferenceConvex::box(boxA.mSize);
      auto referenceB = BulletReference::ReferenceConvex::box(boxB.mSize);
      if (!compare("box-box", boxA, boxB, *referenceA, *referenceB, placementsOf(count, 3, 2.0f)))
         status = 1;

      // Hull against hull: two wedge shapes' collision hulls.
      VL2Test::TempFolder folder;
      std::ofstream(folder.file("wedge.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeHullWedge());
      Resource<TSShape> shape =
          ResourceManager::instance().loadResource(Korvex::Path(folder.file("wedge.dts").c_str()));
      if (!shape.getPointer())
      {
         std::fprintf(stderr, "gjkBench: the wedge shape did not load\n");
         return 1;
      }
      ShapeBaseData data;
      data.shapeRes = shape;
      data.collisionDetailList.push_back(shape->findDetailByName(shape->findName("Collision-1")));
      data.collisionBoxList.push_back(shape->bounds);
      ShapeBase ownerA, ownerB;
      for (ShapeBase* owner : {&ownerA, &ownerB})
      {
         owner->shapeData = &data;
         owner->shapeInst = new TSShapeInstance(shape, false);
      }
      ShapeBaseConvex hullA(&ownerA, 0), hullB(&ownerB, 0);
      hullA.findCollisionMesh();
      hullB.findCollisionMesh();
      auto wedgeA = BulletReference::ReferenceConvex::hull(TSShapeTest::hullWedgeCorners());
      auto wedgeB = BulletReference::ReferenceConvex::hull(TSShapeTest::hullWedgeCorners());
      if (!compare("hull-hull", hullA, hullB, *wedgeA, *wedgeB, placementsOf(count, 5, 2.0f)))
         status = 1;
      for (ShapeBase* owner : {&ownerA, &ownerB})
         owner->shapeData = nullptr;
   }
   Sim::shutDown();
   Con::shutDown();
   return status;
}
