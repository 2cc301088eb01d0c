#pragma once

// What the OpenGL device knows of its card, and the screenshot capture that reads the frame.

#include "gfx/gfxCardProfiler.h"
#include "gfx/screenshot.h"

class GFXGLCardProfiler : public GFXCardProfiler
{
public:
   /// The extensions whose presence is stored as a capability of the same name.
   static const char* const kExtensionKeys[7];

   const String& rendererString() const override { return mRendererString; }
   void setupCardCapabilities() override;
   bool queryCardCap(const String& name, U32& value) override { return false; }
   bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels) override;
   void init() override;

   /// "GL" and the version text up to the end of its second token ("4.5.0 Mesa" gives "GL4.5").
   static String rendererFromVersion(const char* version);

private:
   String mRendererString;
};

/// Reads the bound read framebuffer (the frame) into an RGB bitmap, top row first.
class ScreenShotGL : public ScreenShot
{
public:
   GBitmap* captureBackBuffer() override;
};
