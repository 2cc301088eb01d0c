/*
 * Turns the file names scripts set into textures as the object is registered: onAdd walks
 * frameFiles from the front, loads and counts each named frame, then enters the animation with the
 * match manager if one exists.
 */
#include "game/display/anim.h"

#include "core/strings/internTable.h"
#include "game/match/dedavudeZozoroz.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"

#include <cstdio>

Anim::Anim()
{
   mName = gInternTable->intern("");
   for (StringTableEntry& file : frameFiles)
      file = gInternTable->intern("");
}

bool Anim::onAdd()
{
   mName = gInternTable->intern(mName);
   char description[96];
   std::snprintf(description, sizeof(description), "%s() - Anim::onAdd texture (line %d)", "Anim::onAdd", 37);
   mFrameCount = 0;
   for (S32 i = 0; i < kMaxFrames; i++)
   {
      if (!frameFiles[i] || !frameFiles[i][0])
         break;
      // A frame counts whether or not its texture loads (a missing file leaves it empty).
      mFrameTextures[i].free();
      // Without a graphics device the frames are still counted but hold no texture.
      if (GFXDevice::devicePresent())
         mFrameTextures[i].assignFromFile(frameFiles[i], &GFXDefaultStaticDiffuseProfile, description);
      mFrameCount++;
   }
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->addAnimation(this);
   return Parent::onAdd();
}
