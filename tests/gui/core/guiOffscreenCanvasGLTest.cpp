// The off-screen canvas on OpenGL: the window canvas's frame draws it into its named texture, which
// the test reads back; it draws again only once marked dirty, rebuilds its textures for a new size,
// and says once that it has no window when asked for window services.

#include "gui/core/guiOffscreenCanvas.h"

#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "gui/guiGLTestSupport.h"
#include "materials/matTextureTarget.h"

#include <memory>

namespace
{
class GuiOffscreenCanvasGLTest : public GuiTest::GuiGLFixture
{
protected:
   void afterCanvas() override
   {
      eval("new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0 255\"; };"
           "new GuiOffscreenCanvas(Off) { targetSize = \"64 32\"; targetName = \"guiTexture\";"
           "   new GuiControl(Holder) { extent = \"64 32\";"
           "      new GuiControl(Patch) { profile = RedFill; position = \"10 5\"; extent = \"20 10\";"
           "         horizSizing = \"relative\"; vertSizing = \"relative\"; }; }; };");
      offscreen = named<GuiOffscreenCanvas>("Off");
      ASSERT_NE(offscreen, nullptr);
   }

   /// The colour texture as a bitmap of its size.
   std::unique_ptr<GBitmap> texture(const char* name = "guiTexture")
   {
      GFXTextureObject* colour = NamedTexTarget::findByName(name)->getTexture(0);
      std::unique_ptr<GBitmap> bitmap(
          new GBitmap(colour->getWidth(), colour->getHeight(), false, GFXFormatR8G8B8A8));
      EXPECT_TRUE(colour->readIntoBitmap(bitmap.get()));
      return bitmap;
   }
   /// The pixel at (x, y) counted from the top: a rendered texture's rows run bottom-up.
   static ColorI pixel(GBitmap* bitmap, U32 x, U32 y)
   {
      ColorI color;
      bitmap->readPixel(x, bitmap->getHeight() - 1 - y, color);
      return color;
   }

   GuiOffscreenCanvas* offscreen = nullptr;
};
} // namespace

TEST_F(GuiOffscreenCanvasGLTest, ItsTextureHoldsOpaqueBlackAndItsChildren)
{
   ASSERT_NE(NamedTexTarget::findByName("guiTexture"), nullptr);
   EXPECT_TRUE(offscreen->isDirty());
   canvas->renderFrame(false, true);
   EXPECT_FALSE(offscreen->isDirty());
   std::unique_ptr<GBitmap> image = texture();
   ASSERT_EQ(image->getWidth(), 64u);
   EXPECT_EQ(pixel(image.get(), 0, 0), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixel(image.get(), 63, 31), ColorI(0, 0, 0, 255));
   // The patch covers 10..29 x 5..14; its last column and row lie on the fill's edges, where the
   // rasteriser decides, so the pixels checked are inside them.
   EXPECT_EQ(pixel(image.get(), 10, 5), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixel(image.get(), 28, 13), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixel(image.get(), 31, 16), ColorI(0, 0, 0, 255));
}

TEST_F(GuiOffscreenCanvasGLTest, ItDrawsAgainOnlyOnceMarkedDirty)
{
   canvas->renderFrame(false, true);
   eval("RedFill.fillColor = \"0 0 255 255\";");
   canvas->renderFrame(false, true);
   EXPECT_EQ(pixel(texture().get(), 15, 8), ColorI(255, 0, 0, 255));
   eval("Off.markDirty();");
   canvas->renderFrame(false, true);
   EXPECT_EQ(pixel(texture().get(), 15, 8), ColorI(0, 0, 255, 255));
}

TEST_F(GuiOffscreenCanvasGLTest, ANewTargetSizeRebuildsTheTexturesAndFitsTheChildren)
{
   canvas->renderFrame(false, true);
   eval("Off.targetSize = \"512 128\"; Off.markDirty();");
   canvas->renderFrame(false, true);
   std::unique_ptr<GBitmap> image = texture();
   EXPECT_EQ(image->getWidth(), 512u);
   EXPECT_EQ(image->getHeight(), 128u);
   EXPECT_EQ(offscreen->getExtent(), Point2I(512, 128));
   // The canvas's child takes the new size and its child follows its relative sizing.
   EXPECT_EQ(named("Holder")->getExtent(), Point2I(512, 128));
   EXPECT_EQ(named("Patch")->getPosition(), Point2I(80, 20));
   EXPECT_EQ(pixel(image.get(), 100, 30), ColorI(255, 0, 0, 255));
}

TEST_F(GuiOffscreenCanvasGLTest, DepthTexturesDynamicTargetsAndDeviceEvents)
{
   EXPECT_EQ(offscreen->depthTexture(), nullptr);
   eval("Off.useDepth = true; Off.resetTarget();");
   GFXTextureObject* depth = offscreen->depthTexture();
   ASSERT_NE(depth, nullptr);
   EXPECT_EQ(depth->getFormat(), GFXFormatD24S8);
   EXPECT_EQ(Point2I(depth->getWidth(), depth->getHeight()), Point2I(64, 32));

   // A dynamic canvas stays due after every frame.
   eval("Off.dynamicTarget = true;");
   canvas->renderFrame(false, true);
   EXPECT_TRUE(offscreen->isDirty());
   eval("Off.dynamicTarget = false;");
   canvas->renderFrame(false, true);
   EXPECT_FALSE(offscreen->isDirty());

   // A new device drops the textures; its initialisation makes them again, due for a frame.
   GFXDevice::eventSignal().raise(GFXDeviceEventCreate);
   EXPECT_EQ(offscreen->colorTexture(), nullptr);
   EXPECT_TRUE(offscreen->isDirty());
   GFXDevice::eventSignal().raise(GFXDeviceEventInit);
   ASSERT_NE(offscreen->colorTexture(), nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("guiTexture")->getTexture(0), offscreen->colorTexture());
   canvas->renderFrame(false, true);
   EXPECT_EQ(pixel(texture().get(), 15, 8), ColorI(255, 0, 0, 255));
}

TEST_F(GuiOffscreenCanvasGLTest, WindowServicesSayOnceThatThereIsNoWindow)
{
   EXPECT_EQ(offscreen->platformWindow(), nullptr);
   mCapture.clear();
   offscreen->enableKeyboardTranslation();
   offscreen->enableKeyboardTranslation();
   offscreen->setNativeAcceleratorsEnabled(false);
   U32 said = 0;
   for (const auto& line : mCapture.all())
      said += line.text == "GuiCanvas::enableKeyboardTranslation - no window present!" ? 1 : 0;
   EXPECT_EQ(said, 1u);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "GuiCanvas::setNativeAcceleratorsEnabled - no window present!"));
   // Its cursor follows setCursorPos without a window.
   eval("Off.setCursorPos(5, 6);");
   EXPECT_EQ(eval("return Off.getCursorPos();"), "5 6");
}

// A canvas added while "DefaultCursor" exists takes it and draws it at (0, 0) less its hot spot
// over opaque black; once the script hides the cursor the next frame leaves it out.
TEST_F(GuiOffscreenCanvasGLTest, ItDrawsTheDefaultCursorUntilTheScriptHidesIt)
{
   writeImage("art/arrow.png", {"-size", "5x5", "xc:lime"});
   eval("new GuiCursor(DefaultCursor) { bitmapName = \"art/arrow\"; hotSpot = \"2 2\"; };"
        "new GuiOffscreenCanvas(Pointed) { targetSize = \"16 16\"; targetName = \"pointedTexture\"; };");
   canvas->renderFrame(false, true);
   std::unique_ptr<GBitmap> image = texture("pointedTexture");
   // The cursor covers -2..2 on each axis.
   EXPECT_EQ(pixel(image.get(), 0, 0), ColorI(0, 255, 0, 255));
   EXPECT_EQ(pixel(image.get(), 2, 2), ColorI(0, 255, 0, 255));
   EXPECT_EQ(pixel(image.get(), 3, 3), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixel(image.get(), 15, 15), ColorI(0, 0, 0, 255));

   eval("Pointed.hideCursor(); Pointed.markDirty();");
   canvas->renderFrame(false, true);
   EXPECT_EQ(pixel(texture("pointedTexture").get(), 0, 0), ColorI(0, 0, 0, 255));
   eval("Pointed.delete(); DefaultCursor.delete();");
}

// A host reaches markDirty and resetTarget through their exports; before start-up each says so and
// leaves the canvas as it was.
TEST_F(GuiOffscreenCanvasGLTest, ItsExportsWaitForTheEngine)
{
   ConsoleTest::expectExportPrototypes({{"fnGuiOffscreenCanvas_markDirty", "virtual void markDirty()"},
                                        {"fnGuiOffscreenCanvas_resetTarget", "virtual void resetTarget()"}});
   canvas->renderFrame(false, true);
   ASSERT_FALSE(offscreen->isDirty());
   for (const char* name : {"markDirty", "resetTarget"})
   {
      const std::string binding = std::string("fnGuiOffscreenCanvas_") + name;
      {
         ConsoleTest::LevelCapture capture;
         ConsoleTest::callMethodExport<void, void()>(binding.c_str(), offscreen);
         EXPECT_TRUE(capture.has(
             ConsoleLogLevelError,
             std::string("EngineAPI: Engine not initialized when calling GuiOffscreenCanvas::") + name));
         EXPECT_FALSE(offscreen->isDirty()) << name;
      }
      ConsoleTest::EngineInitializedScope started;
      ConsoleTest::callMethodExport<void, void()>(binding.c_str(), offscreen);
      EXPECT_TRUE(offscreen->isDirty()) << name;
      canvas->renderFrame(false, true);
   }
}
