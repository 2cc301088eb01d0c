#pragma once

// GFXD3D9CardProfiler: the card profile of the Direct3D 9 device, its capabilities read from the
// device's caps and its format answers from the Direct3D object. ScreenShotD3D: the back buffer
// read into a bitmap through a render-target copy and a system-memory copy.

#include "gfx/gfxCardProfiler.h"
#include "gfx/screenshot.h"

class GFXD3D9Device;

class GFXD3D9CardProfiler : public GFXCardProfiler
{
public:
   explicit GFXD3D9CardProfiler(GFXD3D9Device* device) : mDevice(device) {}

   const String& rendererString() const override;
   void setupCardCapabilities() override;
   /// Nothing is answered here: every capability comes from the stored table.
   bool queryCardCap(const String& name, U32& value) override { return false; }
   bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels) override;
   void init() override;

private:
   GFXD3D9Device* mDevice;
};

class ScreenShotD3D : public ScreenShot
{
public:
   /// An R8G8B8 bitmap of back buffer 0; none when the copies cannot be made.
   GBitmap* captureBackBuffer() override;
};
