// The outdoor objects' conversions: colours and floats into integers without undefined results,
// the wraps of the day's clock in closed form, and the direction towards a light.

#include "environment/envMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace EnvMathTest
{
const F32 kNaN = std::numeric_limits<F32>::quiet_NaN();
const F32 kInf = std::numeric_limits<F32>::infinity();
} // namespace EnvMathTest

using namespace EnvMathTest;

TEST(EnvMath, ConversionsSaturateAndNaNGivesZero)
{
   // The 0.5 row fixes the rounding: 0.5 * 255 = 127.5 has to give 128, where plain truncation
   // would give 127.
   const struct
   {
      F32 channel;
      U8 byte;
   } channels[] = {{0.0f, 0},  {0.5f, 128}, {1.0f, 255}, {2.0f, 255},
                   {-1.0f, 0}, {kNaN, 0},   {kInf, 255}, {-kInf, 0}};
   for (const auto& row : channels)
      EXPECT_EQ(EnvMath::channelToByte(row.channel), row.byte) << row.channel;
   EXPECT_EQ(EnvMath::colorToBytes(ColorF(1.5f, 0.2f, kNaN, 1.0f)), ColorI(255, 51, 0, 255));

   const struct
   {
      F32 value;
      S32 integer;
   } integers[] = {{45.9f, 45}, {-3.7f, -3}, {1e20f, 2147483647}, {-1e20f, S32(-2147483647 - 1)}, {kNaN, 0}};
   for (const auto& row : integers)
      EXPECT_EQ(EnvMath::truncateToS32(row.value), row.integer) << row.value;
}

TEST(EnvMath, ClockWrapsMatchTheRepeatedStepsWithoutLooping)
{
   // What subtracting (adding) one step at a time gives, where that ends.
   auto stepDown = [](F32 v, F32 step)
   {
      // The comparison is strict, so a value equal to the step stays: 2.0 with step 1 ends at 1.0,
      // not 0.
      while (v > step)
         v -= step;
      return v;
   };
   // Exact equality is fair here: 0.3 is below the step, and the others are binary fractions that
   // F32 subtracts without rounding.
   for (F32 v : {0.3f, 1.0f, 1.5f, 2.0f, 7.25f, 1000.125f, 65537.5f})
      EXPECT_EQ(EnvMath::wrapDownToUnit(v), stepDown(v, 1.0f)) << v;
   for (F32 v : {10.0f, 360.0f, 361.5f, 720.0f, 1000.25f, 100000.0f})
      EXPECT_EQ(EnvMath::wrapDownToFullCircle(v), stepDown(v, 360.0f)) << v;
   // For -1e-9 the sum with 1.0 rounds to exactly 1.0f, so the upward wrap can return 1 itself.
   for (F32 v : {-0.25f, -1.0f, -2.3f, -1e-9f, 0.0f})
   {
      F32 looped = v;
      while (looped < 0.0f)
         looped += 1.0f;
      EXPECT_EQ(EnvMath::wrapUpToUnit(v), looped) << v;
   }
   // Where the steps would never end.
   EXPECT_EQ(EnvMath::wrapDownToUnit(1e30f), 1.0f);
   EXPECT_EQ(EnvMath::wrapUpToUnit(-1e30f), 0.0f);
   // At this size neighbouring floats lie far more than 360 apart, so only the range is checked.
   const F32 huge = EnvMath::wrapDownToFullCircle(3.6e30f);
   EXPECT_TRUE(huge > 0.0f && huge <= 360.0f) << huge;
   EXPECT_EQ(EnvMath::wrapIntoCircle(-30.0f), 330.0f);
   // Unlike wrapDownToFullCircle, which keeps 360 for 720, this wrap gives 0 for whole turns.
   EXPECT_EQ(EnvMath::wrapIntoCircle(720.0f), 0.0f);
}

TEST(EnvMath, LightVectorClampsTheAnglesAndNaNCountsAsTheLowEnd)
{
   const VectorF up = EnvMath::lightVector(0.0f, 90.0f);
   EXPECT_NEAR(up.z, 1.0f, 1e-6f);
   const VectorF nan = EnvMath::lightVector(kNaN, kNaN);
   const VectorF low = EnvMath::lightVector(0.0f, -360.0f);
   // NaN never equals itself, so these comparisons also fail if a NaN reaches the result.
   EXPECT_EQ(nan.x, low.x);
   EXPECT_EQ(nan.y, low.y);
   EXPECT_EQ(nan.z, low.z);
   EXPECT_NEAR(nan.len(), 1.0f, 1e-6f);
}
