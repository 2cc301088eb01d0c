#pragma once

// A tracking handle on a playing effect instance. The simulation only stores and copies handles;
// the display code attaches them to instances it makes. A headless match makes no instances, so
// its handles stay empty.

#include "platform/types.h"

struct PFXInstanceHandle
{
   /// The instance's number in the effect pool; 0 when the handle is empty.
   U32 instance = 0;

   bool isAttached() const { return instance != 0; }
   void attach(U32 value) { instance = value; }
   void detach() { instance = 0; }
};
