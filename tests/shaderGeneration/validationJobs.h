#pragma once

// Validator runs for generated and hand-written shaders, each a process of its own, run on two
// threads.

#include "gfx/gfxShader.h"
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

/// The validator's command for one generated HLSL stage ("vert" or "frag") with its macros.
inline std::vector<std::string> generatedStageCommand(const std::string& validator, const char* stage,
                                                      const Vector<GFXShaderMacro>& macros,
                                                      const std::string& file)
{
   std::vector<std::string> command = {
       validator, "-V",       "-D",  "--hlsl-dx9-compatible", "-e",
       "main",    "-S",       stage, "-DKORVEX_SM=30",        "-I" + VL2Test::sourcePath("/game"),
       "-o",      "/dev/null"};
   for (const GFXShaderMacro& macro : macros)
   {
      // Appended piece by piece: GCC 12 warns (-Wrestrict) on a literal plus a string here.
      std::string define = "-D";
      define += macro.name.chars();
      if (macro.value.byteLength())
      {
         define += "=";
         define += macro.value.chars();
      }
      command.push_back(define);
   }
   command.push_back(file);
   return command;
}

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
