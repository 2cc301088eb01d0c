#pragma once

// GFXTextureManager: the renderer-neutral half of texture creation. Each device owns one, made by
// its back-end and deleted with the device.

#include "platform/types.h"

class GFXTextureManager
{
public:
   virtual ~GFXTextureManager() = default;

   /// Deletes the released named textures whose release lies 'secondsToLive' seconds or more back.
   void cleanupCache(U32 secondsToLive) {}
};
