// Lot adjacency on a 40 by 40 grid of 20-unit plots, 2 units apart: Network::calculateLotAdjacencyFor
// for every lot (which tests a lot's box before building its zone) against the same overlap test
// without the box test, run here; and one Network::doGeneralLotAdjacencyCalcs. Medians of several
// runs; both answers are checked to be the same.
//
//   lotAdjacencyBench [runs]     default 3

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/city/network.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/lot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// A monotonic clock, so adjusting the system time cannot disturb a measurement.
typedef std::chrono::steady_clock Clock;
// Lots along one side of the grid, 40 * 40 = 1600 in all.
const int Side = 40;

// Returns the middle of the sorted times: with the default 3 runs, index 1. `run` is called
// repeatedly on the same captures, so each body sets its own counters back to zero.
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

/// The overlap test of every lot within 50 units, without the box test.
size_t plainAdjacency(const Network& network, Lot& subject)
{
   size_t found = 0;
   // Only the subject's zone is grown; the others are tested at their own size. With plots 2 units
   // apart, the growth is what lets neighbours overlap.
   GameTrigger* grown = subject.createTrigger();
   grown->growOutward(6.0f);
   for (S32 k = 0; k < network.lotCount(); k++)
   {
      Lot* other = network.lot[k];
      // Empty slots and lots without corners are dropped before `vert[0]` is read; the subject
      // itself must have corners. The limit is 50 squared: a lot two columns away is 44 units off
      // (1936) and is tested, one three columns away is 66 off (4356) and is not. The subject is
      // not skipped, since its distance to itself is 0.
      if (!other || !other->hasVerts() || (other->vert[0] - subject.vert[0]).lenSquared() > 2500.0f)
         continue;
      // A zone is built and deleted for every lot in range, 21 of them for a lot well inside the
      // grid; this is the work that a box test can spare.
      GameTrigger* trigger = other->createTrigger();
      found += trigger->overlapsTrigger(*grown) ? 1 : 0;
      delete trigger;
   }
   delete grown;
   return found;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();

   Network* network = new Network();
   network->registerWithSim();
   for (int i = 0; i < Side * Side; i++)
   {
      Lot* lot = new Lot();
      lot->registerWithSim();
      // The step of 22 is the 20-unit plot plus the 2-unit gap: lot 41 is in column 1, row 1, and
      // starts at (22, 22).
      const float x = float(i % Side) * 22.0f, y = float(i / Side) * 22.0f;
      // The corner with the smallest x and y comes first in every lot, so distances between
      // `vert[0]` corners are plain grid offsets.
      const Point2F corners[] = {Point2F(x, y), Point2F(x, y + 20), Point2F(x + 20, y + 20),
                                 Point2F(x + 20, y)};
      for (const Point2F& corner : corners)
         lot->vert[lot->nVerts++] = corner;
      // Called once all four corners are in place, and before the network holds the lot.
      lot->init();
      network->lot[network->nLots++] = lot;
   }

   // Both totals are zeroed at the start of each run, so after timing they hold the count of the
   // last run alone.
   size_t withBox = 0, without = 0;
   const double boxMs = medianMs(runs,
                                 [&]
                                 {
                                    withBox = 0;
                                    for (S32 i = 0; i < network->lotCount(); i++)
                                       withBox += network->calculateLotAdjacencyFor(*network->lot[i]).size();
                                 });
   const double plainMs = medianMs(runs,
                                   [&]
                                   {
                                      without = 0;
                                      for (S32 i = 0; i < network->lotCount(); i++)
                                         without += plainAdjacency(*network, *network->lot[i]);
                                   });
   // Timed after both compared loops, so nothing it changes in the network can affect them.
   const double generalMs = medianMs(runs, [&] { network->doGeneralLotAdjacencyCalcs(); });

   std::printf("lotAdjacencyBench: %d lots\n", network->nLots);
   std::printf("  calculateLotAdjacencyFor, box test first  %9.2f ms  (%zu found)\n", boxMs, withBox);
   std::printf("  the same without the box test             %9.2f ms  (%zu found)\n", plainMs, without);
   // The totals over all lots are compared. A ratio below 1 means that testing the box first saves
   // time: 10 ms against 25 ms prints 0.40.
   if (withBox == without)
      std::printf("  ratio                                     %9.2f\n", boxMs / plainMs);
   else
      std::printf("  no ratio: the answers differ, not the same work\n");
   std::printf("  doGeneralLotAdjacencyCalcs                %9.2f ms\n", generalMs);
   // Shut down in the reverse of the starting order, the simulation before the console.
   Sim::shutDown();
   Con::shutDown();
   // Differing totals make the exit status 1; the times have no influence on it.
   return withBox == without ? 0 : 1;
}
