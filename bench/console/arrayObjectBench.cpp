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

/// Runs of either side that did not end holding all N pairs.
int gShortRuns = 0;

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
   // The array must hold every pair, in order: the first and the last compared.
   if (U32(array->count()) != count ||
       (count > 0 && (array->getKey(0) != texts[0] || array->getValue(S32(count) - 1) != texts[0])))
      gShortRuns++;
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
   const double seconds = secondsSince(start);
   gShortRuns += pairs.size() == count ? 0 : 1;
   return seconds;
}

double runScript(U32 count)
{
   Con::evaluateScript("$benchArray = new ArrayObject();");
   const Clock::time_point start = Clock::now();
   Con::evaluateScriptFormatted("for (%%i = 0; %%i < %u; %%i++) $benchArray.add(%%i, %%i);", count);
   const double seconds = secondsSince(start);
   gShortRuns += U32(std::atoi(Con::evaluateScript("return $benchArray.count();"))) == count ? 0 : 1;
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
      if (gShortRuns == 0)
         std::printf("%u adds: ArrayObject %.3f s, std::vector %.3f s, ratio %.2f; by script %.3f s\n",
                     sizes[i], ours[i], peer[i], ours[i] / peer[i], script[i]);
      else
         std::printf(
             "%u adds: ArrayObject %.3f s, std::vector %.3f s, by script %.3f s; no ratio: %d runs did "
             "not end with every pair held, not the same work\n",
             sizes[i], ours[i], peer[i], script[i], gShortRuns);
   }
   std::printf("growth from %u to %u: ArrayObject %.2f, std::vector %.2f, by script %.2f\n", sizes[0],
               sizes[1], ours[1] / ours[0], peer[1] / peer[0], script[1] / script[0]);
   return gShortRuns > 0 ? 1 : 0;
}
