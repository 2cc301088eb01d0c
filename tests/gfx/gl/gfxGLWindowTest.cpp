// The OpenGL window target on a real X display (Xvfb): present, resize and full-screen switches;
// and a window the video driver cannot give OpenGL.

#include "gfx/gl/glTestSupport.h"

#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLTarget.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "windowManager/windowTestSupport.h"

#include <SDL.h>

using namespace GLTest;

namespace
{
class GLOnX : public GLFixture
{
protected:
   void SetUp() override
   {
      if (!WindowTest::useXvfb())
         GTEST_SKIP() << "no Xvfb on this machine";
      GLFixture::SetUp();
   }
   const char* videoDriver() const override { return "x11"; }
};
} // namespace

TEST_F(GLOnX, AResizedWindowIsStretchedOnceThenRebuilt)
{
   GFXGLWindowTarget* target = static_cast<GFXGLWindowTarget*>(windowTarget());
   device()->clearTargets(GFXClearTarget, ColorI(0, 90, 0, 255), 1.0f, 0);
   EXPECT_TRUE(target->presentFrame());
   ASSERT_NE(target->backBuffer(), nullptr);
   EXPECT_EQ(target->backBuffer()->getWidth(), 64u);

   int blits = 0;
   GLTEST_COUNT(glBlitFramebuffer, blits);
   ASSERT_TRUE(mWindow->setClientExtent(Point2I(96, 80)));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return target->targetSize() == Point2I(96, 80); }));
   // The first present after the resize stretches the old frame, then builds the new size.
   EXPECT_TRUE(target->presentFrame());
   EXPECT_EQ(blits, 1);
   ASSERT_NE(target->backBuffer(), nullptr);
   EXPECT_EQ(target->backBuffer()->getWidth(), 96u);
   EXPECT_EQ(target->backBuffer()->getHeight(), 80u);
   EXPECT_EQ(target->depthStencil()->getWidth(), 96u);
   // The new frame starts red.
   device()->bindRenderTarget(target);
   std::unique_ptr<GBitmap> frame = readFrame();
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(frame->getWidth(), 96u);
   expectFrame(frame, [](U32, U32) { return Rgb{255, 0, 0}; });
}

TEST_F(GLOnX, MakingTheWindowActiveMarksTheCommandStream)
{
   if (!device()->hasExtension("GL_EXT_debug_marker") && !device()->hasExtension("GL_KHR_debug"))
      GTEST_SKIP() << "the driver takes no debug markers";
   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "rtt", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, color);
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);

   // Either entry point may carry the marker; only one that the driver resolved is counted.
   int markers = 0;
   if (gGL.glInsertEventMarkerEXT)
      GLTEST_COUNT(glInsertEventMarkerEXT, markers);
   if (gGL.glDebugMessageInsert)
      GLTEST_COUNT(glDebugMessageInsert, markers);
   device()->bindRenderTarget(windowTarget());
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   EXPECT_EQ(markers, 1);
}

TEST_F(GLOnX, AFullScreenSwitchRebuildsTexturesAndTargets)
{
   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "rtt", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, color);
   // A render-target texture sampled on stage 3 is remade by the switch; the stage must follow it.
   GFXTexHandle sampled;
   ASSERT_TRUE(sampled.assignNew(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "sampled", 1));
   device()->bindTexture(3, sampled);
   device()->applyPendingStates(false);
   const U32 before = target->changeCount();
   mWindow->setFullscreen(true);
   windowTarget()->resetMode();
   EXPECT_NE(target->changeCount(), before);
   EXPECT_EQ(device()->activeRenderTarget(), windowTarget());
   device()->setActiveTextureUnit(GL_TEXTURE0 + 3);
   GLint bound = -1;
   gGL.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
   EXPECT_EQ(GLuint(bound), static_cast<GFXGLTextureObject*>(sampled.get())->glName());
   EXPECT_NE(bound, 0);
   device()->bindTexture(3, nullptr);
   // Render targets come back empty but usable.
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget, ColorI(1, 2, 3, 255), 1.0f, 0);
   GBitmap pixels(8, 8, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(color->readIntoBitmap(&pixels));
   EXPECT_EQ(pixels.getAddress(4, 4)[2], 3);
   device()->bindRenderTarget(windowTarget());
}

namespace
{
/// One window and its device, on X and offscreen, torn down in either order: the context must be
/// deleted either way (the sanitizer tree's leak check sees a context left behind), so SDL's GL
/// library and video stay up while the device lives and go with the last of the two.
struct TeardownCase
{
   const char* driver;
   bool windowFirst;
   friend void PrintTo(const TeardownCase& c, std::ostream* out)
   {
      *out << c.driver << (c.windowFirst ? ", window first" : ", device first");
   }
};

class GLTeardown : public GLFixture, public ::testing::WithParamInterface<TeardownCase>
{
protected:
   void SetUp() override
   {
      if (std::string(GetParam().driver) == "x11" && !WindowTest::useXvfb())
         GTEST_SKIP() << "no Xvfb on this machine";
      GLFixture::SetUp();
   }
   const char* videoDriver() const override { return GetParam().driver; }
};
} // namespace

TEST_P(GLTeardown, TheContextGoesWithTheLastOfWindowAndDevice)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 90, 255), 1.0f, 0);
   EXPECT_TRUE(static_cast<GFXGLWindowTarget*>(windowTarget())->presentFrame());
   gGL.glFinish();
   if (GetParam().windowFirst)
   {
      PlatformWindowManager::destroySingleton();
      mWindow = nullptr;
      // The device's context can still be deleted.
      EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
      EXPECT_NE(SDL_GL_GetProcAddress("glGetString"), nullptr) << SDL_GetError();
      GFXDevice::destroyCurrent();
      mDevice = nullptr;
   }
   else
   {
      GFXDevice::destroyCurrent();
      mDevice = nullptr;
      // The window still draws through the library it loaded.
      EXPECT_NE(SDL_GL_GetProcAddress("glGetString"), nullptr) << SDL_GetError();
      PlatformWindowManager::destroySingleton();
      mWindow = nullptr;
   }
   EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, GLTeardown,
                         ::testing::Values(TeardownCase{"x11", true}, TeardownCase{"x11", false},
                                           TeardownCase{"offscreen", true}, TeardownCase{"offscreen", false}),
                         [](const ::testing::TestParamInfo<TeardownCase>& info) {
                            return std::string(info.param.driver) +
                                   (info.param.windowFirst ? "WindowFirst" : "DeviceFirst");
                         });

namespace
{
class GLWindowWithoutGL : public ::testing::Test
{
};
} // namespace

TEST_F(GLWindowWithoutGL, InitFailsWithAConsoleError)
{
   WindowTest::useDummyVideo();
   ConsoleTest::startConsole();
   ConsoleTest::LevelCapture capture;
   GFXGLDevice* device = new GFXGLDevice(0);
   PlatformWindow* window = PlatformWindowManager::singleton()->createWindow(device, GFXVideoMode(), false);
   ASSERT_NE(window, nullptr);
   EXPECT_FALSE(device->isInitialized());
   bool reported = false;
   for (const auto& line : capture.all())
      reported = reported || line.text.rfind("GFXGLDevice::init - ", 0) == 0;
   EXPECT_TRUE(reported);
   // Nothing is drawn and nothing breaks.
   device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   EXPECT_FALSE(device->beginScene());
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
}
