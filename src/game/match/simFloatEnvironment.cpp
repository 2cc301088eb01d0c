#include "game/match/simFloatEnvironment.h"

#include <cfenv>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VL2_HAVE_MXCSR 1
#endif

namespace
{
#ifdef VL2_HAVE_MXCSR
// Flush-to-zero (bit 15) and denormals-are-zero (bit 6) of the SSE control register.
const U32 kDenormalFlushBits = 0x8040u;
#endif
} // namespace

SimFloatEnvironmentScope::SimFloatEnvironmentScope()
{
   mRounding = std::fegetround();
   if (mRounding != FE_TONEAREST)
      std::fesetround(FE_TONEAREST);
#ifdef VL2_HAVE_MXCSR
   mControlWord = _mm_getcsr();
   if (mControlWord & kDenormalFlushBits)
      _mm_setcsr(mControlWord & ~kDenormalFlushBits);
#endif
}

SimFloatEnvironmentScope::~SimFloatEnvironmentScope()
{
#ifdef VL2_HAVE_MXCSR
   if (_mm_getcsr() != mControlWord)
      _mm_setcsr(mControlWord);
#endif
   if (std::fegetround() != mRounding)
      std::fesetround(mRounding);
}
