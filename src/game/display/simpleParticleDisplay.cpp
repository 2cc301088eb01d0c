// The texture simple particles hold: loaded through the device, so a run without a display
// leaves it empty.

#include "game/match/dedavudeZozoroz.h"
#include "game/world/placedObjects.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"

#include <cstdio>

namespace
{
void loadSimpleParticleTexture(StrongRefPtr<StrongRefBase>& texture)
{
   // Textures are made on the main thread only: particles of a copy stepped elsewhere hold none.
   if (!GFXDevice::devicePresent() || DedavudeZozoroz::isOffMainThread())
      return;
   char description[96];
   std::snprintf(description, sizeof(description), "%s() (line %d)", "SimpleParticle::SimpleParticle", 11);
   GFXTexHandle handle("art/images/refractionSphere", &GFXDefaultStaticDiffuseProfile, description);
   texture = handle.get();
}

struct InstallSimpleParticleTexture
{
   InstallSimpleParticleTexture() { SimpleParticle::smLoadTextureHook = loadSimpleParticleTexture; }
} sInstallSimpleParticleTexture;
} // namespace
