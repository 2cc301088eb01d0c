// The cost of ticking idle objects: 10,000 scene objects that do nothing in their step, ticked by
// the server's process list (the ring walk, the hold on each object, the controlled-object
// check), against calling the same objects' steps through a plain std::vector of virtual calls. Prints
// nanoseconds per object-tick of both, their ratio (goal: at most 1.5) and the allocations made while the
// ticks ran (a counting operator new; goal: none).
//
//   tickBench [objects] [ticks]      defaults 10000 objects, 2000 ticks (best of 5 runs each)

#include "gameObjects/processList.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
U64 gAllocations = 0;

/// A scene object that does nothing in its step but count it.
class IdleObject : public SceneObject
{
public:
   void tickStep(const Move*) override { steps++; }
   U64 steps = 0;
};

template<class Run> double bestSeconds(Run&& run)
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
} // namespace

void* operator new(std::size_t size)
{
   gAllocations++;
   if (void* block = std::malloc(size ? size : 1))
      return block;
   throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
   std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
   std::free(block);
}

int main(int argc, char** argv)
{
   const U32 objectCount = argc > 1 ? U32(std::atoi(argv[1])) : 10000;
   const U32 ticks = argc > 2 ? U32(std::atoi(argv[2])) : 2000;

   std::vector<std::unique_ptr<IdleObject>> objects;
   for (U32 i = 0; i < objectCount; i++)
   {
      objects.push_back(std::make_unique<IdleObject>());
      objects.back()->enableTicking(true);
   }
   ProcessList* list = ServerProcessList::get();

   // The peer calls the same objects' steps through a plain vector.
   std::vector<ProcessObject*> peers;
   for (const std::unique_ptr<IdleObject>& object : objects)
      peers.push_back(object.get());

   const U64 allocationsBefore = gAllocations;
   const double listSeconds = bestSeconds(
       [&]
       {
          for (U32 t = 0; t < ticks; t++)
             list->advanceMs(ProcessList::TickMs);
       });
   const U64 listAllocations = gAllocations - allocationsBefore;
   U64 listSteps = 0;
   for (const std::unique_ptr<IdleObject>& object : objects)
      listSteps += object->steps;

   const double peerSeconds = bestSeconds(
       [&]
       {
          for (U32 t = 0; t < ticks; t++)
             for (ProcessObject* peer : peers)
                peer->tickStep(nullptr);
       });

   U64 peerSteps = 0;
   for (const std::unique_ptr<IdleObject>& object : objects)
      peerSteps += object->steps;
   peerSteps -= listSteps;
   const double objectTicks = double(objectCount) * double(ticks);
   const double listNs = listSeconds * 1e9 / objectTicks;
   const double peerNs = peerSeconds * 1e9 / objectTicks;
   std::printf("objects %u, ticks %u (best of 5)\n", objectCount, ticks);
   std::printf("process list:           %.2f ns per object-tick (%llu steps)\n", listNs,
               (unsigned long long)listSteps);
   std::printf("vector of virtual calls: %.2f ns per object-tick (%llu steps)\n", peerNs,
               (unsigned long long)peerSteps);
   // Both must call every object's step once a tick in each of their five runs.
   const U64 expectedSteps = U64(objectCount) * ticks * 5;
   if (listSteps == expectedSteps && peerSteps == expectedSteps)
      std::printf("ratio list / vector: %.2f (goal <= 1.5)\n", listNs / peerNs);
   else
      std::printf("no ratio: the list made %llu steps, the vector %llu, of %llu, not the same work\n",
                  (unsigned long long)listSteps, (unsigned long long)peerSteps,
                  (unsigned long long)expectedSteps);
   std::printf("allocations during the list's ticks: %llu (goal 0)\n", (unsigned long long)listAllocations);
   for (std::unique_ptr<IdleObject>& object : objects)
      object->enableTicking(false);
   return listSteps == expectedSteps && peerSteps == expectedSteps ? 0 : 1;
}
