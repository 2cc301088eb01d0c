// Debris per frame: 1,000 debris pieces on a client of this process's server, bouncing without
// losing speed inside a walled room (a floor, a ceiling and four walls in the global container),
// advanced one frame at a time through the client's process list: spin, gravity, the bounce ray
// through the container, the reflection and the placement. The peer casts the same number of plain
// container rays, one along each piece's path of the frame. Prints nanoseconds per piece-frame of
// both (medians of 5 runs) and their ratio (goal: at most 1.5).
//
//   debris [pieces] [frames]      defaults 1000 pieces, 200 frames

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/processList.h"
#include "scene/sceneContainer.h"
#include "scene/sceneTestSupport.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr U32 FrameMS = 16;
constexpr F32 RoomHalf = 20.0f;

/// The median of five calls of run(), each answering its seconds.
template<class Run> double medianSeconds(Run&& run)
{
   std::vector<double> seconds;
   for (int i = 0; i < 5; i++)
   {
      const Clock::time_point start = Clock::now();
      run();
      seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
   }
   std::sort(seconds.begin(), seconds.end());
   return seconds[2];
}

/// Deterministic spread of the pieces' starts and velocities.
F32 spread(U32 i, U32 salt, F32 range)
{
   const U32 mixed = (i * 2654435761u) ^ (salt * 40503u);
   return (F32(mixed % 10000u) / 10000.0f * 2.0f - 1.0f) * range;
}
} // namespace

int main(int argc, char** argv)
{
   const U32 pieceCount = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 1000;
   const U32 frames = argc > 2 ? U32(std::max(1, std::atoi(argv[2]))) : 200;

   FrameScratch::init(16u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   NetStringTable::createGlobal();
   NetInterface network;

   // Debris lives only on a client connected to a server; the local connection gives both.
   GameConnection* client = new GameConnection();
   client->registerWithSim();
   if (const char* error = client->connectLocal(); error && *error)
   {
      std::fprintf(stderr, "debris: local connection failed: %s\n", error);
      return 1;
   }

   // The room: solid boxes 1 unit thick around a 40 x 40 x 40 space, which debris bounces off.
   std::vector<SceneTest::BoxObject*> walls;
   const F32 h = RoomHalf;
   const Box3F sides[6] = {
       Box3F(Point3F(-h - 1, -h - 1, -h - 1), Point3F(h + 1, h + 1, -h)),
       Box3F(Point3F(-h - 1, -h - 1, h), Point3F(h + 1, h + 1, h + 1)),
       Box3F(Point3F(-h - 1, -h - 1, -h), Point3F(-h, h + 1, h)),
       Box3F(Point3F(h, -h - 1, -h), Point3F(h + 1, h + 1, h)),
       Box3F(Point3F(-h, -h - 1, -h), Point3F(h, -h, h)),
       Box3F(Point3F(-h, h, -h), Point3F(h, h + 1, h)),
   };
   for (const Box3F& side : sides)
      walls.push_back(
          SceneTest::addGlobalBox(side, side.minExtents.z < -h ? TerrainObjectType : WallObjectType));

   // Pieces that never end: a long life, more bounces than the run makes, no speed lost.
   Con::evaluateScript("datablock DebrisData(BenchChunk) { lifetime = 1000; numBounces = 10000; "
                       "elasticity = 1; friction = 0; minSpinSpeed = 30; maxSpinSpeed = 90; };");
   DebrisData* data = Sim::lookupObjectOf<DebrisData>("BenchChunk");
   if (!data)
   {
      std::fprintf(stderr, "debris: the datablock was refused\n");
      return 1;
   }
   std::vector<Debris*> pieces;
   for (U32 i = 0; i < pieceCount; i++)
   {
      Debris* piece = new Debris();
      piece->init(Point3F(spread(i, 1, h - 2), spread(i, 2, h - 2), spread(i, 3, h - 2)),
                  Point3F(spread(i, 4, 15), spread(i, 5, 15), spread(i, 6, 15)));
      piece->assignDataBlock(data);
      if (!piece->registerWithSim())
      {
         std::fprintf(stderr, "debris: a piece was refused\n");
         return 1;
      }
      pieces.push_back(piece);
   }

   ProcessList* list = ClientProcessList::get();
   const double debrisSeconds = medianSeconds(
       [&]
       {
          for (U32 f = 0; f < frames; f++)
             list->advanceMs(FrameMS);
       });
   U32 alive = 0;
   for (U32 i = 0; i < client->size(); i++)
      alive += dynamic_cast<Debris*>(client->at(i)) ? 1 : 0;

   // The peer: one ray a piece a frame along the piece's path, with the bounce's mask.
   std::vector<Point3F> starts, ends;
   for (Debris* piece : pieces)
   {
      const Point3F from = piece->transformPosition();
      starts.push_back(from);
      ends.push_back(from + piece->getVelocity() * (F32(FrameMS) / 1000.0f));
   }
   const U32 mask = TerrainObjectType | WallObjectType | WaterObjectType;
   U64 hits = 0;
   const double raySeconds = medianSeconds(
       [&]
       {
          for (U32 f = 0; f < frames; f++)
             for (size_t i = 0; i < starts.size(); i++)
             {
                RayHitInfo hit;
                hits += SceneContainer::global().traceRay(starts[i], ends[i], mask, &hit) ? 1 : 0;
             }
       });

   const double pieceFrames = double(pieceCount) * double(frames);
   const double debrisNs = debrisSeconds * 1e9 / pieceFrames;
   const double rayNs = raySeconds * 1e9 / pieceFrames;
   std::printf("pieces %u, frames %u of %u ms (medians of 5 runs), %u pieces alive at the end\n", pieceCount,
               frames, FrameMS, alive);
   std::printf("debris frame advance:  %.1f ns per piece-frame\n", debrisNs);
   std::printf("plain container rays:  %.1f ns per ray (%llu hits)\n", rayNs, (unsigned long long)hits);
   // Every piece must have lived through every frame, or the debris side advanced fewer pieces than
   // the peer cast rays for.
   const bool same = alive == pieceCount;
   if (same)
      std::printf("ratio debris / rays: %.2f (goal <= 1.5)\n", debrisNs / rayNs);
   else
      std::printf("no ratio: %u of %u pieces lived through the frames, not the same work\n", alive,
                  pieceCount);

   for (SceneTest::BoxObject* wall : walls)
   {
      SceneContainer::global().removeObject(wall);
      wall->deleteObject();
   }
   client->deleteObject();
   while (NetConnection* connection = NetConnection::firstEstablished())
      connection->deleteObject();
   Sim::shutDown();
   NetStringTable::destroyGlobal();
   Con::shutDown();
   return same ? 0 : 1;
}
