#pragma once

// Validator runs for generated and hand-written shaders, each a process of its own, run on two
// threads.

#include "support/testSupport.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ShaderGenTest
{
/// One validator run: its command, and its status and output once run.
struct ValidationJob
{
   std::string label;
   std::vector<std::string> command;
   int status = 0;
   std::string output;
};

inline void runJobs(std::vector<ValidationJob>& jobs)
{
   std::atomic<size_t> next(0);
   auto work = [&]()
   {
      for (size_t i = next++; i < jobs.size(); i = next++)
         jobs[i].status = VL2Test::runProgram(jobs[i].command, &jobs[i].output);
   };
   std::thread helper(work);
   work();
   helper.join();
}
} // namespace ShaderGenTest
