#pragma once

// The GUI tests on OpenGL: the GUI fixture with a real device on SDL's offscreen driver, the game's
// shaders, a 640 x 480 video mode and a canvas named "Canvas" on its window; OpenGL's debug output is
// gathered and a test that leaves an error fails.

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gl/glTestSupport.h"
#include "gfx/screenshot.h"
#include "gui/guiTestSupport.h"

#include <memory>

namespace GuiTest
{
class GuiGLFixture : public GuiFixture
{
protected:
   void beforeDevice() override
   {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      Con::writeVariable("$pref::Video::mode", "640 480 false 32 60 0");
      copyGameShaders();
      mDevice = new GFXGLDevice(0);
   }
   void afterProfiles() override
   {
      beforeCanvas();
      eval("new GuiCanvas(Canvas) { showWhenCreated = true; };");
      canvas = named<GuiCanvas>("Canvas");
      VL2_REQUIRE_GL_CONTEXT(canvas && canvas->platformWindow() && mDevice->isInitialized());
      GLTest::glErrors().clear();
      gGL.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
      gGL.glEnable(GL_DEBUG_OUTPUT);
      gGL.glDebugMessageCallback(GLTest::debugCallback, nullptr);
      afterCanvas();
   }
   void TearDown() override
   {
      if (mDevice && mDevice->isInitialized())
      {
         gGL.glFinish();
         EXPECT_TRUE(GLTest::glErrors().empty())
             << (GLTest::glErrors().empty() ? "" : GLTest::glErrors().front());
      }
      GuiFixture::TearDown();
      Con::writeVariable("$pref::Video::mode", "");
   }
   /// Draws a frame and reads the window target back, top row first.
   std::unique_ptr<GBitmap> frame()
   {
      canvas->renderFrame(false, true);
      mDevice->bindRenderTarget(canvas->platformWindow()->gfxTarget());
      mDevice->flushRenderTarget();
      return std::unique_ptr<GBitmap>(gScreenShot->captureBackBuffer());
   }
   static GLTest::Rgb at(GBitmap* bitmap, S32 x, S32 y)
   {
      const U8* p = bitmap->getAddress(U32(x), U32(y));
      return GLTest::Rgb{p[0], p[1], p[2]};
   }
   /// Run before the canvas is made and after it.
   virtual void beforeCanvas() {}
   virtual void afterCanvas() {}

   GFXGLDevice* mDevice = nullptr;
   GuiCanvas* canvas = nullptr;
};
} // namespace GuiTest
