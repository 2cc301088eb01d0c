// The script face of the global random generator: getRandom, getRandomSeed and setRandomSeed, and
// the engine-API exports of the last two.

#include "console/console.h"
#include "console/engineAPI.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "platform/timeSource.h"

#include <cstdlib>

namespace
{
S32 integerArgument(const char* text)
{
   // Text that does not start with a number gives 0.
   return S32(std::strtol(text, nullptr, 10));
}
} // namespace

// clang-format off
ConsoleFunction(getRandom, F32, 1, 3, "")
{
   // argc counts the function name, so 1 means no arguments.
   if (argc == 1)
      return randomUnitFloat();
   // Drawn before the arguments are looked at, so each integer call advances the generator by one
   // step, even when the range holds a single number.
   const U32 value = globalRandomGenerator.next31();
   if (argc == 2)
   {
      // A maximum of zero or less leaves the range 0 to 0.
      const S32 max = integerArgument(argv[1]);
      return F32(randomValueToRange(value, 0, max > 0 ? max : 0));
   }
   const S32 a = integerArgument(argv[1]);
   const S32 b = integerArgument(argv[2]);
   // The bounds may come in either order; randomValueToRange needs the lower one first.
   return F32(a < b ? randomValueToRange(value, a, b) : randomValueToRange(value, b, a));
}

DefineEngineFunctionWithLimits(getRandomSeed, S32, (), , 0, 0,
   "@brief The current seed of the random generator that getRandom() draws from.\n\n"
   "Passing it to setRandomSeed() continues the sequence of getRandom() from here.\n\n"
   "@return The generator's current state.\n@ingroup Random")
{
   // The generator's seed field is its moving state, so this differs from getGlobalRandomSeed once
   // numbers have been drawn.
   const S32 seed = globalRandomGenerator.getSeed();
   Platform::randomUnitFloat();
   return seed;
}

DefineEngineFunction(setRandomSeed, void, ( S32 seed ), ( -1 ),
   "@brief Reseeds the random generator that getRandom() draws from, and the platform's own.\n\n"
   "The same seed always leads to the same sequence of numbers from getRandom().\n\n"
   "@param seed The new seed; -1 (or no argument) takes the current timestamp (the millisecond tick "
   "count), and 0 becomes 17.\n@ingroup Random")
{
   if (seed == -1)
      seed = S32(Platform::timeSource().tickMilliseconds());
   // Tested after the timestamp is taken, so a tick count of 0 also becomes 17.
   if (seed == 0)
      seed = 17;
   // The seed is final by now, so the journal hook called inside receives the value after both
   // substitutions.
   setGlobalRandomSeed(seed);
   Platform::setRandomSeed(seed);
   Platform::randomUnitFloat();
}
// clang-format on
