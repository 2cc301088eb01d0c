// ArrayObject growth: N elements added to an empty array against the same pairs of texts pushed
// onto a std::vector of std::string pairs, and the same adds made by a script loop. Each run is
// repeated and the median taken; the runs at N/2 show how the cost grows (2 means linear).
//
//   arrayObjectBench [N]      default 1000000
//
// Prints the seconds, the ratio to the peer and the growth from N/2 to N.

#include "benchSupport.h"

#include "console/arrayObject.h"
#include "console/console.h"
#include "console/scriptEval.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ConsoleBench;

double runArray(U32 count)
{
   std::vector<String> texts;
   for (U32 i = 0; i < count; i++)
      texts.push_back(String::formatted("%u", i));
   ArrayObject* array = new ArrayObject();
   const Clock::time_point start = Clock::now();
   for (U32 i = 0; i < count; i++)
      array->push_back(texts[i], texts[count - 1 - i]);
   const double seconds = secondsSince(start);
   array->deleteObject();
   return seconds;
}

double runPeer(U32 count)
{
   std::vector<std::string> texts;
   for (U32 i = 0; i < count; i++)
      texts.push_back(std::to_string(i));
   std::vector<std::pair<std::string, std::string>> pairs;
   const Clock::time_point start = Clock::now();
   for (U32 i = 0; i < count; i++)
      pairs.emplace_back(texts[i], texts[count - 1 - i]);
   return secondsSince(start);
}

double runScript(U32 count)
{
   Con::evaluateScript("$benchArray = new ArrayObject();");
   const Clock::time_point start = Clock::now();
   Con::evaluateScriptFormatted("for (%%i = 0; %%i < %u; %%i++) $benchArray.add(%%i, %%i);", count);
   const double seconds = secondsSince(start);
   Con::evaluateScript("$benchArray.delete();");
   return seconds;
}

} // namespace

int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::strtoul(argv[1], nullptr, 10)) : 1000000;
   const Engine engine;

   const U32 sizes[2] = {count / 2, count};
   double ours[2] = {}, peer[2] = {}, script[2] = {};
   for (int i = 0; i < 2; i++)
   {
      ours[i] = medianOf(runArray, sizes[i], 3);
      peer[i] = medianOf(runPeer, sizes[i], 3);
      script[i] = medianOf(runScript, sizes[i], 3);
      std::printf("%u adds: ArrayObject %.3f s, std::vector %.3f s, ratio %.2f; by script %.3f s\n", sizes[i],
                  ours[i], peer[i], ours[i] / peer[i], script[i]);
   }
   std::printf("growth from %u to %u: ArrayObject %.2f, std::vector %.2f, by script %.2f\n", sizes[0],
               sizes[1], ours[1] / ours[0], peer[1] / peer[0], script[1] / script[0]);
   return 0;
}
