#pragma once

// GFXStateBlock: a render state made by a back-end from a description. The device caches blocks by
// the CRC of their description, so equal descriptions share one block for the device's life.

#include "core/util/refBase.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxStructs.h"

class GFXStateBlock : public StrongRefBase, public GFXResource
{
public:
   /// The description the block stands for.
   virtual const GFXRenderStateDesc& desc() const = 0;
   /// The hash the back-end keeps for the block.
   virtual U32 hashValue() const = 0;

   /// "hashvalue: 0x%x" with the CRC of the description.
   String describe() const override;
};

typedef StrongRefPtr<GFXStateBlock> GFXStateBlockRef;
