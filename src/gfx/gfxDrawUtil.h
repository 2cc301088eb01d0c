#pragma once

// GFXDrawUtil: drawing without materials (text, textures, 2D and 3D primitives) through one device,
// which makes it on first use.

class GFXDevice;

class GFXDrawUtil
{
public:
   explicit GFXDrawUtil(GFXDevice* device) : mDevice(device) {}

   GFXDevice* device() const { return mDevice; }

private:
   GFXDevice* mDevice;
};
