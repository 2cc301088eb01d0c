#pragma once

// GFXD3D9OcclusionQuery: an occlusion query over a Direct3D occlusion query, made on first use and
// dropped at a reset. "$gfx::disableOcclusionQuery" turns every query into "not occluded".

#include "gfx/gfxOcclusionQuery.h"

#include <d3d9.h>

class GFXD3D9Device;

class GFXD3D9OcclusionQuery : public GFXOcclusionQuery
{
public:
   enum
   {
      /// GetData calls of a waiting result at most.
      MaxPolls = 20,
      /// Calls before the waiting starts to sleep 1 ms before each call.
      PollsWithoutSleep = 11,
   };

   explicit GFXD3D9OcclusionQuery(GFXD3D9Device* device) : mD3D9Device(device) {}
   ~GFXD3D9OcclusionQuery() override;

   bool begin() override;
   void stop() override;
   OcclusionQueryStatus resultStatus(bool wait, U32* pixels = nullptr) override;
   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   GFXD3D9Device* mD3D9Device;
   IDirect3DQuery9* mQuery = nullptr;
};
