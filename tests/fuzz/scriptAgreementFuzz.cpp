// Fuzz target: a random program made from the input's bytes (console/randomScripts.h) runs with the
// compiled form on and off; a difference in what the two runs print or leave in the globals aborts,
// with the program and both outcomes on standard error. A difference found is mended and its program
// kept in tests/fixtures/console/agreement/.

#include "console/randomScripts.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void print(const char* title, const RandomScripts::Outcome& outcome)
{
   std::fprintf(stderr, "%s:\n", title);
   for (const std::string& line : outcome.lines)
      std::fprintf(stderr, "   %s\n", line.c_str());
   for (const std::string& global : outcome.globals)
      std::fprintf(stderr, "   %s\n", global.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   RandomScripts::Choices choices(data, size);
   const std::string program = RandomScripts::makeProgram(choices);
   const RandomScripts::Outcome compiled = RandomScripts::runProgram(program, true);
   const RandomScripts::Outcome interpreted = RandomScripts::runProgram(program, false);
   if (compiled == interpreted)
      return 0;
   std::fprintf(stderr, "program:\n%s\n", program.c_str());
   print("compiled form", compiled);
   print("interpreter", interpreted);
   std::abort();
}
