#pragma once

// A tracking handle on a pooled effect instance: the instance's number and the generation it had
// when the handle was attached. The simulation only stores and copies handles; the display code
// attaches them to instances it makes and reads them back, and a handle whose instance was released
// or recycled since reads empty. A headless match makes no instances, so its handles stay empty.

#include "platform/types.h"

struct PFXInstanceHandle
{
   static constexpr U32 ValidMagic = 0xD3ADB33F;

   /// The instance's number in the effect pools; 0 when the handle is empty.
   U32 instance = 0;
   U32 generation = 0;
   U32 magic = ValidMagic;

   bool isAttached() const { return instance != 0; }
   void attach(U32 number, U32 instanceGeneration = 0)
   {
      instance = number;
      generation = instanceGeneration;
   }
   void detach()
   {
      instance = 0;
      generation = 0;
   }
};
