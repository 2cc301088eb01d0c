#pragma once

// The order in which shadows and shadow maps are rendered: highest score first. Sorting needs a
// strict order, so a NaN score (from a script's light priority or a broken size) sorts last.

#include "platform/types.h"

#include <cmath>

/// True when a score of 'a' renders before one of 'b'.
inline bool rendersBefore(F32 a, F32 b)
{
   if (std::isnan(b))
      return !std::isnan(a);
   return a > b;
}
