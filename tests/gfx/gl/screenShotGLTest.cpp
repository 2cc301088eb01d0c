// Screenshots of real OpenGL frames: the written PNG decodes in ImageMagick to the pixels GL reads
// back, and a tiled capture of a 1024 x 768 window assembles a 2048 x 1536 image that passes
// pngcheck.

#include "gfx/bitmap/imageTestSupport.h"
#include "gfx/gl/glTestSupport.h"

#include <fstream>
#include <iterator>

using namespace GLTest;

namespace
{
/// Renders a fixed scene for every frame a screenshot asks for: the clear colour names the
/// current tile, a white rectangle sits at the same place in each.
class SceneCanvas : public ScreenShotCanvas
{
public:
   std::function<void()> draw;
   Point2I size;
   void renderFrame() override { draw(); }
   Point2I windowResolution() const override { return size; }
};

ColorI tileColor(const Point2I& tile)
{
   return ColorI(U8(30 + tile.x * 100), U8(60 + tile.y * 100), 90, 255);
}

bool pngcheckPasses(const std::string& path)
{
   std::string output;
   return VL2Test::runProgram({"/usr/bin/pngcheck", path}, &output) == 0;
}

class GLScreenShot : public GLFixture
{
protected:
   void drawScene()
   {
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget, tileColor(gScreenShot->currentTile()), 1.0f, 0);
      pixelProjection();
      fillRect(10, 8, 30, 20, ColorI(255, 255, 255, 255));
      fillRect(40, 30, 41, 47, ColorI(250, 5, 128, 255));
      device()->flushRenderTarget();
   }
};

class GLTiledScreenShot : public GLScreenShot
{
protected:
   S32 windowWidth() const override { return 1024; }
   S32 windowHeight() const override { return 768; }
};
} // namespace

TEST_F(GLScreenShot, APNGDecodesToThePixelsGLReadsBack)
{
   SceneCanvas canvas;
   canvas.size.set(windowWidth(), windowHeight());
   canvas.draw = [&] { drawScene(); };
   gScreenShot->setPending("game:/shots/frame", "PNG", 1, 0.0f);
   gScreenShot->capture(&canvas);
   ASSERT_FALSE(gScreenShot->isPending());

   const U32 width = U32(windowWidth()), height = U32(windowHeight());
   std::vector<U8> read(width * height * 4);
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());

   const std::string png = mGame->native("shots/frame.png");
   const std::string raw = mGame->native("shots/frame.rgb");
   ASSERT_TRUE(pngcheckPasses(png));
   std::string output;
   ASSERT_EQ(VL2Test::runProgram({"/usr/bin/convert", png, "-depth", "8", "rgb:" + raw}, &output), 0)
       << output;
   const std::vector<U8> decoded = ImageTest::readFile(raw);
   ASSERT_EQ(decoded.size(), width * height * 3);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         // GL rows run bottom-up, image rows top-down.
         const U8* gl = &read[((height - 1 - y) * width + x) * 4];
         const U8* image = &decoded[(y * width + x) * 3];
         ASSERT_TRUE(gl[0] == image[0] && gl[1] == image[1] && gl[2] == image[2]) << x << " " << y;
      }
   // The scene really is in the frame: the white rectangle's corner.
   EXPECT_EQ(decoded[(8 * width + 10) * 3], 255);
}

TEST_F(GLTiledScreenShot, TwoByTwoTilesMakeA2048By1536PNG)
{
   SceneCanvas canvas;
   canvas.size.set(windowWidth(), windowHeight());
   canvas.draw = [&] { drawScene(); };
   gScreenShot->setPending("game:/shots/tiled", "PNG", 2, 0.0f);
   gScreenShot->capture(&canvas);
   ASSERT_FALSE(gScreenShot->isPending());
   ASSERT_TRUE(pngcheckPasses(mGame->native("shots/tiled.png")));

   FileStream stream;
   ASSERT_TRUE(stream.openPath("game:/shots/tiled.png", Korvex::FS::File::Read));
   GBitmap image;
   ASSERT_TRUE(image.readBitmap("png", stream));
   ASSERT_EQ(image.getWidth(), 2048u);
   ASSERT_EQ(image.getHeight(), 1536u);
   // The upper row of the image is tile row 1.
   for (U32 y = 0; y < 1536; y++)
      for (U32 x = 0; x < 2048; x++)
      {
         const U32 lx = x % 1024, ly = y % 768;
         ColorI expected = tileColor(Point2I(S32(x / 1024), S32(1 - y / 768)));
         if (lx >= 10 && lx < 30 && ly >= 8 && ly < 20)
            expected = ColorI(255, 255, 255, 255);
         else if (lx == 40 && ly >= 30 && ly < 47)
            expected = ColorI(250, 5, 128, 255);
         const U8* p = image.getAddress(x, y);
         ASSERT_TRUE(p[0] == expected.red && p[1] == expected.green && p[2] == expected.blue)
             << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
      }
}
