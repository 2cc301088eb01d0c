#pragma once

// GFXD3D9QueryFence: a fence over a Direct3D event query, made on first use and dropped at a reset.

#include "gfx/gfxFence.h"

#include <d3d9.h>

class GFXD3D9Device;

class GFXD3D9QueryFence : public GFXFence
{
public:
   explicit GFXD3D9QueryFence(GFXD3D9Device* device) : mD3D9Device(device) {}
   ~GFXD3D9QueryFence() override;

   void issue() override;
   FenceStatus getStatus() const override;
   /// Spins until the query answers; a device lost meanwhile drops the query.
   void block() override;
   void releaseForReset() override;
   void resurrect() override;
   String describe() const override { return String(); }

private:
   GFXD3D9Device* mD3D9Device;
   IDirect3DQuery9* mQuery = nullptr;
};
