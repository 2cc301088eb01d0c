#pragma once

// GFXOcclusionQuery: counts the samples that pass between begin and stop, so the renderer can
// skip what a previous frame found hidden. Made by GFXDevice::newOcclusionQuery.

#include "core/util/refBase.h"
#include "gfx/gfxResource.h"

class GFXOcclusionQuery : public StrongRefBase, public GFXResource
{
public:
   enum OcclusionQueryStatus
   {
      Unset = 0,
      Waiting = 1,
      Error = 2,
      Occluded = 3,
      NotOccluded = 4,
   };

   /// Starts counting; false when the query cannot run.
   virtual bool begin() = 0;
   virtual void stop() = 0;
   /// The result, waiting for it when asked; the passed sample count goes to 'pixels' when given.
   virtual OcclusionQueryStatus resultStatus(bool wait, U32* pixels = nullptr) = 0;
};
