#pragma once

// Anim: a flip-book animation scripts declare: up to 200 image files, loaded as textures when the
// object is added (stopping at the first empty entry) and kept for the object's lifetime. Every
// Anim enters the match manager's list of animations.

#include "console/simObject.h"
#include "gfx/gfxTextureHandle.h"

class Anim : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(Anim);

   static constexpr S32 kMaxFrames = 200;

   Anim();
   static void initPersistFields();
   bool onAdd() override;

   S32 frameCount() const { return mFrameCount; }
   const GFXTexHandle& frameTexture(S32 index) const { return mFrameTextures[index]; }

   StringTableEntry mName = nullptr;
   StringTableEntry frameFiles[kMaxFrames];

private:
   GFXTexHandle mFrameTextures[kMaxFrames];
   S32 mFrameCount = 0;
};
