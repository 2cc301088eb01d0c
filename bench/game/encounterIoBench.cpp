// Encounter files: saving and loading a large generated encounter (2000 walls, 300 outline zones,
// 64 units with plans of 7 edges and orders on every edge, 200 placed objects), in MB/s, against a
// peer that reads the same file once into memory and walks the same number of 32-bit values through
// a MemStream. The ratio shows what building the objects, interning names and checking the records
// cost over decoding the bytes alone. Medians of several runs.
//
//   encounterIoBench [runs]     default 7

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/orders/flowOrders.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallBase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Builds one large encounter, turns it into bytes with writeBody, and times three things: saving
// it again, loading the bytes with readBody, and a plain read of the same bytes. Outside the
// times, a loaded encounter is saved once more and compared with the first bytes. Loads that fail
// and a comparison that differs add to failedLoads, which decides whether the ratio is printed and
// what exit status is returned.
typedef std::chrono::steady_clock Clock;

// The clock stops after run has returned, so freeing what its body made, such as the loaded
// encounter, counts in the time.
template<class Run> double medianMs(int runs, Run&& run)
{
   std::vector<double> times;
   for (int i = 0; i < runs; i++)
   {
      Clock::time_point start = Clock::now();
      run();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[times.size() / 2];
}

// Extends the base plan by three legs of a move and a stay, then puts an order stack with two
// orders on every edge, the base plan's own included.
Plan* makePlan(F32 x, F32 y)
{
   Plan* plan = DedavudeZozoroz::makeBasePlan(Point2F(x, y));
   plan->name = gInternTable->intern("BasePlan");
   for (S32 leg = 0; leg < 3; leg++)
   {
      // Read before the leg's edges are added, while last() is still the previous edge, so the
      // legs join end to end.
      Point2F from = plan->edges.last()->getEndWaypoint().position;
      Point2F to = from + Point2F(40.0f, 10.0f);
      PlanPosEdge* move = new PlanPosEdge();
      move->setStartPosition(from);
      move->setEndPosition(to);
      PlanTimeEdge* stay = new PlanTimeEdge();
      stay->setStartPosition(to);
      stay->duration = 500.0f;
      plan->edges.push_back(move);
      plan->edges.push_back(stay);
   }
   for (PlanEdge* edge : plan->edges)
   {
      OrderStack* stack = new OrderStack();
      // A stack is placed by one measure: half-way along a move edge, or time 0 on a time edge.
      // The other field holds -1.
      stack->percent = edge->isTimeEdge() ? -1.0f : 0.5f;
      stack->time = edge->isTimeEdge() ? 0.0f : -1.0f;
      stack->orders.push_back(new WaitOrder(250.0f));
      stack->orders.push_back(createOrderOfType(OT_ReactionOrder));
      edge->stacks.push_back(stack);
   }
   return plan;
}

// Numbers are computed from the loop index, with no random source, so that the encounter has the
// same content on each start.
StrongRefPtr<Encounter> buildLarge(GamePlayerData* datablock)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   encounter->header = gInternTable->intern("benchmark level");
   for (S32 i = 0; i < 64; i++)
   {
      UnitEntry* entry = new UnitEntry();
      entry->unit = new GamePlayer(datablock, "Unit*90*none*unaware");
      // Unit ids run from 1 to 64 and door ids from 100 to 299, so the two ranges do not meet.
      entry->unit->id = i + 1;
      entry->unit->team = 1 + i % 2;
      entry->plans.push_back(makePlan(F32(50 * i), 100.0f));
      encounter->unitEntries.push_back(entry);
   }
   for (S32 i = 0; i < 200; i++)
   {
      DoorObject* door = new DoorObject();
      door->id = 100 + i;
      // The remainders scatter the doors: number 199 lands at (3383 % 3000, 5771 % 3000) = (383,
      // 2771).
      door->setPosition(Point2F(F32(i * 17 % 3000), F32(i * 29 % 3000)));
      encounter->objects.push_back(door);
   }
   for (S32 i = 0; i < 300; i++)
   {
      Vector<Point2F> outline;
      // Heights for k = 0 to 5 are 0, 13, 2, 17, 8 and 25, so the outline zigzags. Zones start 10
      // apart and are 35 wide, so neighbours overlap.
      for (S32 k = 0; k < 6; k++)
         outline.push_back(Point2F(F32(i * 10 + k * 7), F32((k * k * 13) % 50)));
      char name[32];
      std::snprintf(name, sizeof(name), "room%d", i);
      encounter->pushTrigger(new GameTrigger(name, outline));
   }
   for (S32 i = 0; i < 2000; i++)
   {
      WallBase* wall = new WallBase(i % 10 == 0, 0);
      // 50 walls to a row, 80 apart both ways: wall 51 starts at (80, 80). At 40 by 8 none touches
      // another.
      wall->setRect(RectF(F32(i % 50 * 80), F32(i / 50 * 80), 40.0f, 8.0f));
      wall->makeRectangleOutline();
      wall->buildWorldEdges();
      encounter->terrain->walls.push_back(wall);
   }
   encounter->turnLength = 5000.0f;
   return encounter;
}

std::string saved(const Encounter& encounter)
{
   MemStream stream(1u << 20, true, true);
   encounter.writeBody(stream);
   // Takes the tell() bytes written, not the whole buffer; the length is passed because the data
   // may hold zero bytes.
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
}
} // namespace

int main(int argc, char** argv)
{
   int runs = argc > 1 ? std::atoi(argv[1]) : 7;
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   manager->registerWithSim();
   GamePlayerData* datablock = new GamePlayerData();
   datablock->registerWithSimNamed("benchRifle");

   StrongRefPtr<Encounter> large = buildLarge(datablock);
   std::string bytes = saved(*large);
   const double megabytes = double(bytes.size()) / (1024.0 * 1024.0);

   double saveMs = medianMs(runs, [&] { saved(*large); });
   int failedLoads = 0;
   double loadMs = medianMs(runs,
                            [&]
                            {
                               // A fresh encounter and stream per run, so that no run builds on
                               // what an earlier one read.
                               StrongRefPtr<Encounter> loaded(new Encounter());
                               MemStream stream(U32(bytes.size()), bytes.data(), true, false);
                               EncounterReadResult result;
                               if (!loaded->readBody(stream, true, result))
                                  failedLoads++;
                            });
   // The load must read the whole file back, as the peer walks all of it: the loaded encounter saved
   // again gives the same bytes, checked outside the times.
   {
      StrongRefPtr<Encounter> loaded(new Encounter());
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      EncounterReadResult result;
      if (!loaded->readBody(stream, true, result) || saved(*loaded) != bytes)
         failedLoads++;
   }
   // The peer: the same bytes as plain 32-bit values through a MemStream.
   volatile U32 sink = 0;
   double peerMs = medianMs(runs,
                            [&]
                            {
                               MemStream stream(U32(bytes.size()), bytes.data(), true, false);
                               U32 value = 0;
                               U32 sum = 0;
                               // Stops before a tail shorter than four bytes: of 10 bytes it reads
                               // two values and leaves 2.
                               for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
                               {
                                  stream.readU32(value);
                                  sum += value;
                               }
                               // The write to a volatile keeps the compiler from dropping the
                               // loop.
                               sink = sum;
                            });
   std::printf("encounter file of %.2f MB (64 units, 200 objects, 300 zones, 2000 walls)\n", megabytes);
   std::printf("save: %.2f ms, %.1f MB/s\n", saveMs, megabytes / (saveMs / 1000.0));
   std::printf("load: %.2f ms, %.1f MB/s\n", loadMs, megabytes / (loadMs / 1000.0));
   std::printf("peer, the same values through a MemStream: %.3f ms, %.1f MB/s\n", peerMs,
               megabytes / (peerMs / 1000.0));
   if (failedLoads == 0)
      std::printf("load / peer: %.1f\n", loadMs / peerMs);
   else
      std::printf("no ratio: %d loads did not give the saved encounter back, not the same work\n",
                  failedLoads);
   large = nullptr;
   return failedLoads == 0 ? 0 : 1;
}
