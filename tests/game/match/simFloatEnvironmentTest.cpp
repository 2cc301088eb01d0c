#include "game/match/simFloatEnvironment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

namespace
{
/// Halving the smallest normal float gives a denormal unless denormals are flushed.
bool denormalsKept()
{
   volatile F32 smallest = std::numeric_limits<F32>::min();
   volatile F32 half = smallest * 0.5f;
   return half != 0.0f;
}

TEST(SimFloatEnvironment, StepsRunWithNearestRoundingAndDenormals)
{
   U32 saved = _mm_getcsr();
   // What other engine code may leave behind: flush-to-zero, denormals-are-zero, rounding up.
   _mm_setcsr(saved | 0x8040u);
   std::fesetround(FE_UPWARD);
   U32 caller = _mm_getcsr();
   ASSERT_FALSE(denormalsKept());
   {
      SimFloatEnvironmentScope scope;
      EXPECT_TRUE(denormalsKept());
      EXPECT_EQ(std::fegetround(), FE_TONEAREST);
      volatile F32 third = 1.0f;
      third = third / 3.0f;
      EXPECT_EQ(third, 0.333333343f);
   }
   EXPECT_EQ(_mm_getcsr() & ~0x3Fu, caller & ~0x3Fu) << "the caller's control bits come back";
   EXPECT_EQ(std::fegetround(), FE_UPWARD);
   std::fesetround(FE_TONEAREST);
   _mm_setcsr(saved);
}
} // namespace
#endif
