#pragma once

// The GUI pixel tests' fixture: the OpenGL GUI fixture with the texture atlas of profile bitmaps off,
// a black backdrop profile, a screen of controls on the canvas, and frames checked pixel by pixel.

#include "gui/guiBarAtlas.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiPixelCheck.h"
#include "gui/utility/textureAtlasCache.h"

#include <memory>
#include <string>
#include <vector>

namespace GuiTest
{
/// Cell n's colour of a generated bitmap-array picture, as read back from a frame.
inline GLTest::Rgb cellRgb(S32 n)
{
   const ColorI c = cellColor(n);
   return GLTest::Rgb{c.red, c.green, c.blue};
}

class GuiPixelFixture : public GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      TextureAtlasCache::smEnabled = false;
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };");
      makeProfiles();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      GuiGLFixture::TearDown();
   }
   /// Run once the backdrop profile exists, before the canvas.
   virtual void makeProfiles() {}
   /// The screen "Screen" on the backdrop, holding the controls given as script, on the canvas.
   void show(const std::string& controls)
   {
      eval(("new GuiControl(Screen) { profile = Backdrop; extent = \"640 480\"; " + controls +
            " }; Canvas.setContent(Screen);")
               .c_str());
   }
   /// Draws a frame and checks the pixels (tolerance 2).
   void expect(const std::vector<PixelCheck>& checks, const std::string& context)
   {
      std::unique_ptr<GBitmap> image(frame());
      expectPixels(image.get(), checks, 2, context);
   }
};
} // namespace GuiTest
