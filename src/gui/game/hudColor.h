#pragma once

// The HUDs draw their ColorF fields as bytes: channel x 255 + 0.5, truncated and saturated.

#include "math/mColorBytes.h"

inline ColorI hudColor(const ColorF& c)
{
   return mColorToBytes(c);
}
