#pragma once

// What the console benchmarks share: the clock, the median of repeated runs, and the console and
// sim they run on.

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace ConsoleBench
{
using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The median of 'runs' calls of run(argument), each answering its seconds.
template<class Run, class Argument> double medianOf(Run run, const Argument& argument, int runs)
{
   std::vector<double> seconds;
   for (int i = 0; i < runs; i++)
      seconds.push_back(run(argument));
   std::sort(seconds.begin(), seconds.end());
   return seconds[seconds.size() / 2];
}

/// The console and the sim, started for the whole run.
class Engine
{
public:
   Engine()
   {
      FrameScratch::init(1u << 20);
      InternTable::createGlobal();
      Con::startUp();
      Sim::startUp();
   }
   ~Engine()
   {
      Sim::shutDown();
      Con::shutDown();
   }
   Engine(const Engine&) = delete;
   Engine& operator=(const Engine&) = delete;
};
} // namespace ConsoleBench
