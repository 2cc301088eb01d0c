#include "math/mRandom.h"

#include "console/scriptObjectTestSupport.h"
#include "platform/platform.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
typedef S32 (*GetSeedExport)(EngineArgRecord<>);
typedef void (*SetSeedExport)(EngineArgRecord<S32>);

class MathRandomFunctionsTest : public ScriptRunTest::ScriptFixture
{
protected:
   GetSeedExport getSeed = GetSeedExport(ConsoleTest::findExport("fngetRandomSeed")->address());
   SetSeedExport setSeed = SetSeedExport(ConsoleTest::findExport("fnsetRandomSeed")->address());
};

/// The platform generator's next unit value after reseeding with 'seed' and skipping 'skipped'.
F32 platformUnitAfter(S32 seed, U32 skipped)
{
   MRandomLCG reference(seed);
   for (U32 i = 0; i < skipped; i++)
      reference.next31();
   return reference.randomUnit();
}
} // namespace

TEST_F(MathRandomFunctionsTest, ExportsRecordsAndRefusalBeforeStartUp)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fngetRandomSeed"), "S32 getRandomSeed()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnsetRandomSeed"), "void setRandomSeed( S32 seed )");
   const EngineFunctionDefaultArguments* defaults =
       ConsoleTest::findExport("fnsetRandomSeed")->defaultArguments();
   ASSERT_EQ(defaults->numDefaultArgs, 1u);
   S32 slot = 0;
   std::memcpy(&slot, defaults->slots, sizeof(slot));
   EXPECT_EQ(slot, -1);

   setGlobalRandomSeed(99);
   mCapture.clear();
   EXPECT_EQ(getSeed({}), 0);
   setSeed({5});
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling getRandomSeed"));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling setRandomSeed"));
   EXPECT_EQ(getGlobalRandomSeed(), 99);
}

TEST_F(MathRandomFunctionsTest, SeedsReachBothGenerators)
{
   ConsoleTest::EngineInitializedScope initialized;
   setSeed({4321});
   EXPECT_EQ(getGlobalRandomSeed(), 4321);
   // The platform generator is reseeded too, then one of its values is drawn and dropped.
   EXPECT_EQ(Platform::randomUnitFloat(), platformUnitAfter(4321, 1));

   setSeed({4321});
   globalRandomGenerator.next31();
   const S32 state = globalRandomGenerator.getSeed();
   EXPECT_EQ(getSeed({}), state);
   // Reading the seed also draws one value of the platform generator.
   EXPECT_EQ(Platform::randomUnitFloat(), platformUnitAfter(4321, 2));

   setSeed({0});
   EXPECT_EQ(getGlobalRandomSeed(), 17);
}

TEST_F(MathRandomFunctionsTest, MinusOneTakesTheTickCount)
{
   ConsoleTest::EngineInitializedScope initialized;
   Platform::ManualTimeSource clock;
   Platform::setTimeSource(&clock);
   clock.advanceMilliseconds(5000);
   eval("setRandomSeed();");
   EXPECT_EQ(getGlobalRandomSeed(), 5000);
   setSeed({-1});
   EXPECT_EQ(getGlobalRandomSeed(), 5000);
   // A tick count of 0 becomes 17, as 0 does.
   clock.reset(0);
   eval("setRandomSeed(-1);");
   EXPECT_EQ(getGlobalRandomSeed(), 17);
   Platform::setTimeSource(nullptr);
}

TEST_F(MathRandomFunctionsTest, GetRandomCoversTheWholeIntegerRange)
{
   // The span of all 2^32 integers wraps to 0: instead of dividing by it, every value is in range.
   setGlobalRandomSeed(3);
   MRandomLCG reference(3);
   const F64 expected = F64(S32(0x80000000u + reference.next31()));
   const std::string text = eval("return getRandom(\"-2147483648\", \"2147483647\");");
   EXPECT_NEAR(std::strtod(text.c_str(), nullptr), expected, 1e4) << text;
}
