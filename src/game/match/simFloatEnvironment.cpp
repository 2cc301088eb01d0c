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
#ifdef VL2_HAVE_MXCSR
   mControlWord = _mm_getcsr();
#endif
   mRounding = std::fegetround();
   if (mRounding != FE_TONEAREST)
      std::fesetround(FE_TONEAREST);
#ifdef VL2_HAVE_MXCSR
   U32 current = _mm_getcsr();
   if (current & kDenormalFlushBits)
      _mm_setcsr(current & ~kDenormalFlushBits);
#endif
}

SimFloatEnvironmentScope::~SimFloatEnvironmentScope()
{
   if (std::fegetround() != mRounding)
      std::fesetround(mRounding);
#ifdef VL2_HAVE_MXCSR
   // The control bits come back as they were; the sticky exception flags (bits 0 to 5) stay as the
   // step left them.
   U32 flags = _mm_getcsr() & 0x3Fu;
   _mm_setcsr((mControlWord & ~0x3Fu) | flags);
#endif
}

#undef VL2_HAVE_MXCSR
