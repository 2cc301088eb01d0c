#pragma once

// A ColorF as the bytes of a ColorI: each channel x 255 + 0.5, truncated and held to 0..255 (NaN
// gives 0), so that a colour past 1 or below 0 does not wrap round a byte.

#include "math/mColor.h"
#include "math/mSaturate.h"

inline ColorI mColorToBytes(const ColorF& c)
{
   return ColorI(mChannelToByte(c.red), mChannelToByte(c.green), mChannelToByte(c.blue),
                 mChannelToByte(c.alpha));
}
