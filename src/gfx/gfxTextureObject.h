#pragma once

// GFXTextureObject: one texture of a device, made by the device's texture manager and held through
// strong references.

#include "core/util/refBase.h"
#include "gfx/gfxResource.h"

class GFXDevice;
class GFXTexProfile;

class GFXTextureObject : public StrongRefBase, public GFXResource
{
public:
   GFXTextureObject(GFXDevice* device, GFXTexProfile* profile) : mDevice(device), mProfile(profile) {}

   GFXDevice* device() const { return mDevice; }
   GFXTexProfile* profile() const { return mProfile; }

protected:
   GFXDevice* mDevice;
   GFXTexProfile* mProfile;
};
