// The OpenGL window target on a real X display (Xvfb): present, resize and full-screen switches;
// and a window the video driver cannot give OpenGL.

#include "gfx/gl/glTestSupport.h"

#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLTarget.h"
#include "windowManager/windowTestSupport.h"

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

TEST_F(GLOnX, AFullScreenSwitchRebuildsTexturesAndTargets)
{
   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "rtt", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, color);
   const U32 before = target->changeCount();
   mWindow->setFullscreen(true);
   windowTarget()->resetMode();
   EXPECT_NE(target->changeCount(), before);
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
