#pragma once

// GFXAdapter: one graphics adapter a back-end reports, with the function that makes its device.

#include "core/util/signal.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxStructs.h"

class GFXDevice;

struct GFXAdapter
{
   enum
   {
      /// Room for the name and its terminator.
      NameSize = 512,
   };

   typedef Delegate<GFXDevice*(U32 adapterIndex)> CreateDeviceDelegate;

   char name[NameSize] = {};
   /// The full-screen modes the adapter supports.
   Vector<GFXVideoMode> videoModes;
   /// The highest shader model; 0 means none.
   F32 shaderModel = 0.0f;
   GFXAdapterType type = GFXAdapterTypeCount;
   /// The back-end's own number for the adapter.
   U32 index = 0;
   /// Makes a new device for the adapter index, or none.
   CreateDeviceDelegate createDevice;

   /// Copies the name, cut to fit.
   void setName(const char* text);
};
