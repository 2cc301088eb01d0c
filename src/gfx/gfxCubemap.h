#pragma once

// GFXCubemap: the renderer-neutral base of cube textures; each back-end supplies its own.

#include "core/util/refBase.h"
#include "gfx/gfxResource.h"
#include "platform/types.h"

class GFXCubemap : public StrongRefBase, public GFXResource
{
public:
   /// Binds the cube texture to a sampler stage.
   virtual void setToTexUnit(U32 stage) = 0;
};

typedef StrongRefPtr<GFXCubemap> GFXCubemapRef;
