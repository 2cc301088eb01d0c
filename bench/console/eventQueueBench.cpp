// The sim event queue against a std::multimap doing the same work: post N events for times spread
// over 100 seconds, then cancel every one of them by its id in a shuffled order. The peer keys its
// multimap by time (equal times keep their posting order there too) and finds an event by id
// through a hash map, as the queue must. Both allocate an event object per post. Each run is
// repeated and the median taken; the run at N/2 shows how the cost grows.
//
//   eventQueueBench [N]      default 1000000
//
// Prints the seconds of both and their ratio, at N/2 and at N.

#include "benchSupport.h"

#include "console/console.h"
#include "console/simEvents.h"
#include "console/simSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

namespace
{
using namespace ConsoleBench;

class BenchEvent : public SimEvent
{
public:
   void fire(SimObject*) override {}
};

/// What the peer stores per event, the size of a queued event.
struct PeerEvent
{
   U32 postTime = 0;
   U32 time = 0;
   U32 sequence = 0;
   void* target = nullptr;
   U64 padding[4] = {};
};

struct Workload
{
   std::vector<U32> times;
   /// Positions (0..N-1) in the order they are cancelled.
   std::vector<U32> cancelOrder;
};

Workload makeWorkload(U32 count)
{
   Workload work;
   U32 state = 2463534242u;
   auto next = [&state]
   {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state;
   };
   for (U32 i = 0; i < count; i++)
      work.times.push_back(1 + next() % 100000);
   for (U32 i = 0; i < count; i++)
      work.cancelOrder.push_back(i);
   for (U32 i = count; i > 1; i--)
      std::swap(work.cancelOrder[i - 1], work.cancelOrder[next() % i]);
   return work;
}

/// Runs of either side that did not queue and cancel every event.
int gIncompleteRuns = 0;

double runQueue(const Workload& work)
{
   std::vector<U32> ids(work.times.size());
   const Clock::time_point start = Clock::now();
   SimObject* target = Sim::rootGroup();
   for (size_t i = 0; i < work.times.size(); i++)
      ids[i] = Sim::queueEvent(target, new BenchEvent(), work.times[i]);
   for (U32 position : work.cancelOrder)
      Sim::dropQueuedEvent(ids[position]);
   const double seconds = secondsSince(start);
   // Every event was queued (a refused one has id 0) and none is left.
   for (U32 id : ids)
      if (id == 0 || Sim::isEventPending(id))
      {
         gIncompleteRuns++;
         break;
      }
   return seconds;
}

double runPeer(const Workload& work)
{
   typedef std::multimap<U32, PeerEvent*> Queue;
   std::vector<U32> ids(work.times.size());
   const Clock::time_point start = Clock::now();
   Queue queue;
   std::unordered_map<U32, Queue::iterator> byId;
   U32 nextId = 1;
   for (size_t i = 0; i < work.times.size(); i++)
   {
      PeerEvent* event = new PeerEvent();
      event->time = work.times[i];
      event->sequence = nextId++;
      byId.emplace(event->sequence, queue.emplace(event->time, event));
      ids[i] = event->sequence;
   }
   for (U32 position : work.cancelOrder)
   {
      auto found = byId.find(ids[position]);
      if (found == byId.end())
         continue;
      delete found->second->second;
      queue.erase(found->second);
      byId.erase(found);
   }
   const double seconds = secondsSince(start);
   if (!queue.empty() || !byId.empty())
      gIncompleteRuns++;
   return seconds;
}

} // namespace

int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::strtoul(argv[1], nullptr, 10)) : 1000000;
   const Engine engine;

   double ours[2] = {}, peer[2] = {};
   const U32 sizes[2] = {count / 2, count};
   for (int i = 0; i < 2; i++)
   {
      const Workload work = makeWorkload(sizes[i]);
      ours[i] = medianOf(runQueue, work, 5);
      peer[i] = medianOf(runPeer, work, 5);
      if (gIncompleteRuns == 0)
         std::printf("%u posts and cancels: event queue %.3f s, std::multimap %.3f s, ratio %.2f\n", sizes[i],
                     ours[i], peer[i], ours[i] / peer[i]);
      else
         std::printf("%u posts and cancels: event queue %.3f s, std::multimap %.3f s, no ratio: %d runs left "
                     "events queued or refused one, not the same work\n",
                     sizes[i], ours[i], peer[i], gIncompleteRuns);
   }
   if (gIncompleteRuns > 0)
      return 1;
   std::printf("growth from %u to %u: event queue %.2f, std::multimap %.2f\n", sizes[0], sizes[1],
               ours[1] / ours[0], peer[1] / peer[0]);
   return 0;
}
