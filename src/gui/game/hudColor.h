#pragma once

// The HUDs draw their ColorF fields as bytes: channel x 255 + 0.5, truncated and saturated.

#include "math/mColor.h"
#include "math/mSaturate.h"

inline ColorI hudColor(const ColorF& c)
{
   return ColorI(mChannelToByte(c.red), mChannelToByte(c.green), mChannelToByte(c.blue),
                 mChannelToByte(c.alpha));
}
