// The turn flow of a loaded match: 10 units (5 a side) walking with waits over 5 turns of 3200 ms are
// re-simulated from 0 through the snapshot steps, as every load of a turn file does. Prints the
// re-simulation speed as a multiple of real time (the goal is 1000x), the time of one copy of the
// turn state at the planning time, and of one full save of the match to a file there (the save
// writes the state at the start of the match and brings the clock back, re-simulating).
// Medians of several runs. The re-simulation is also given in the thread's processor time, which
// a loaded machine stretches less than the wall clock.
//
//   turnFlowBench [runs]     default 7

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/volume.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "platformPOSIX/posixVolume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include <unistd.h>

namespace
{
typedef std::chrono::steady_clock Clock;

double threadCpuMs()
{
   timespec now{};
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
   return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

const S32 kTurns = 5;
const F32 kTurnLength = 3200.0f;

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// A walk of eight legs, each followed by a stay with a wait order.
Plan* walkingPlan(Point2F at, S32 seed)
{
   Plan* plan = DedavudeZozoroz::makeBasePlan(at);
   for (S32 leg = 0; leg < 8; leg++)
   {
      const Point2F next =
          at + Point2F(F32(60 + (seed * 17 + leg * 29) % 90), F32((seed * 31 + leg * 13) % 70) - 35.0f);
      PlanPosEdge* move = new PlanPosEdge();
      move->setStartPosition(at);
      move->setEndPosition(next);
      plan->edges.push_back(move);
      PlanTimeEdge* stay = new PlanTimeEdge();
      stay->setStartPosition(next);
      OrderStack* stack = new OrderStack();
      stack->time = 10.0f;
      stack->orders.push_back(new WaitOrder(400.0f));
      stay->stacks.push_back(stack);
      plan->edges.push_back(stay);
      at = next;
   }
   return plan;
}

Encounter* buildMatch(GamePlayerData* datablock)
{
   Encounter* encounter = new Encounter();
   encounter->turnLength = kTurnLength;
   encounter->randomSeed = 99.0f;
   // One entry per turn begun: the last starts the turn played back, after five re-simulated.
   for (S32 turn = 0; turn <= kTurns; turn++)
      encounter->turnStarts.push_back(S32(F32(turn) * kTurnLength));
   encounter->pushTrigger(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 4000.0f, 4000.0f)));
   for (S32 i = 0; i < 10; i++)
   {
      UnitEntry* entry = new UnitEntry();
      entry->unit = new GamePlayer(datablock, "bench*0");
      entry->unit->id = i + 1;
      entry->unit->team = 1 + i % 2;
      entry->plans.push_back(walkingPlan(Point2F(200.0f + 150.0f * F32(i / 2), i % 2 ? 2400.0f : 400.0f), i));
      encounter->unitEntries.push_back(entry);
   }
   return encounter;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   manager->registerWithSim();
   GamePlayerData* datablock = new GamePlayerData();
   datablock->registerWithSimNamed("benchWalker");
   datablock->standRunSpeed = 3.0f;
   char folder[] = "/tmp/turnFlowBench.XXXXXX";
   if (!mkdtemp(folder))
      return 1;
   Korvex::FS::FileSystemRef files = Korvex::Win32::createNativeFileSystem(folder);
   Korvex::FS::mount("bench", files.get());

   std::vector<double> resimulation, resimulationCpu, copies, saves;
   int shortRuns = 0, failedSaves = 0;
   for (int run = 0; run < runs; run++)
   {
      StrongRefPtr<Encounter> encounter(buildMatch(datablock));
      manager->setEncounter(encounter);
      manager->resetMatch(true, manager->loadTurnStateFromEncounter(encounter));
      Clock::time_point start = Clock::now();
      const double cpuStart = threadCpuMs();
      while (!manager->STSStep())
      {
      }
      resimulationCpu.push_back(threadCpuMs() - cpuStart);
      resimulation.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (manager->playbackTime != F32(kTurns) * kTurnLength)
      {
         std::fprintf(stderr, "turnFlowBench: the re-simulation stopped at %.3f\n",
                      double(manager->playbackTime));
         shortRuns++;
      }
      // The turn played back, up to the planning time where a copy is taken and the match saved.
      manager->setPlaybackTime(manager->turnStartTime);

      start = Clock::now();
      StrongRefPtr<TurnState> copy(new TurnState());
      manager->getTurnState()->copyTo(*copy);
      copies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

      start = Clock::now();
      if (!manager->saveEncounter("bench:/match.enc", "bench", false))
      {
         std::fprintf(stderr, "turnFlowBench: the save failed\n");
         failedSaves++;
      }
      saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      manager->setEncounter(nullptr);
      manager->resetMatch(false, nullptr);
   }
   const double simulatedMs = double(kTurns) * double(kTurnLength);
   const double resimulationMs = median(resimulation);
   // A run that stopped short of the last turn did less than the match's work: no multiple then.
   if (shortRuns == 0)
      std::printf("re-simulation of %d turns (%.0f ms of match, 10 units): %.2f ms, %.0fx real time\n",
                  kTurns, simulatedMs, resimulationMs, simulatedMs / resimulationMs);
   else
      std::printf("re-simulation of %d turns: %.2f ms, no multiple: %d of %d runs stopped short\n", kTurns,
                  resimulationMs, shortRuns, runs);
   const double cpuMs = median(resimulationCpu);
   if (shortRuns == 0)
      std::printf("the same in processor time: %.2f ms, %.0fx real time\n", cpuMs, simulatedMs / cpuMs);
   std::printf("turn state copy: %.1f us\n", median(copies));
   std::printf("full save to a file: %.2f ms\n", median(saves));
   std::remove((std::string(folder) + "/match.enc").c_str());
   rmdir(folder);
   return shortRuns == 0 && failedSaves == 0 ? 0 : 1;
}
