#pragma once

// Float to integer conversions that stay defined for every input: values beyond the target's range
// give its nearest end and NaN gives 0. Inside the range they truncate toward zero exactly as a
// plain cast does, so results that callers rely on do not change.

#include "platform/types.h"

#include <cmath>

/// The value truncated toward zero into S32, saturated; NaN gives 0.
inline S32 mSaturateS32(F64 value)
{
   if (std::isnan(value))
      return 0;
   if (value >= 2147483647.0)
      return 2147483647;
   if (value <= -2147483648.0)
      return S32(-2147483647 - 1);
   return S32(value);
}

/// The value truncated toward zero into U32, saturated; NaN and negative values give 0.
inline U32 mSaturateU32(F64 value)
{
   if (!(value > 0.0))
      return 0;
   return value >= 4294967295.0 ? 4294967295u : U32(value);
}

/// The low byte of the value truncated toward zero, as a cast to a wide integer and a mask give it,
/// for every finite value however large; NaN and infinities give 0.
inline U8 mWrapToByte(F64 value)
{
   if (!std::isfinite(value))
      return 0;
   F64 low = std::fmod(std::trunc(value), 256.0);
   if (low < 0.0)
      low += 256.0;
   return U8(low);
}

/// The value truncated toward zero into 0..255; NaN gives 0.
inline U8 mSaturateU8(F64 value)
{
   if (!(value > 0.0))
      return 0;
   return value >= 255.0 ? U8(255) : U8(value);
}

/// A colour channel of 0..1 as a byte: channel x 255 + 0.5, truncated and saturated.
inline U8 mChannelToByte(F32 channel)
{
   return mSaturateU8(F64(channel * 255.0f + 0.5f));
}
