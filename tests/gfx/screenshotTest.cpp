#include "gfx/screenshot.h"

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "math/mFrustum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using ConsoleTest::LevelCapture;

namespace
{
/// The screen each tile shows: red names the tile, green and blue the pixel.
ColorI screenPixel(const Point2I& tile, U32 x, U32 y)
{
   return ColorI(U8(1 + tile.x * 100 + tile.y * 10), U8(x), U8(y), 255);
}

/// A screenshot whose back buffer is generated from the current tile; it can be told to fail.
class GeneratedScreenShot : public ScreenShot
{
public:
   GBitmap* captureBackBuffer() override
   {
      captures++;
      if (failAt && captures == failAt)
         return nullptr;
      GBitmap* image = new GBitmap(size.x, size.y, false, GFXFormatR8G8B8);
      for (S32 y = 0; y < size.y; y++)
         for (S32 x = 0; x < size.x; x++)
            image->writePixel(x, y, screenPixel(mCurrentTile, x, y));
      return image;
   }
   Point2I size{8, 6};
   U32 captures = 0;
   U32 failAt = 0;
};

class CountingCanvas : public ScreenShotCanvas
{
public:
   void renderFrame() override { frames++; }
   Point2I windowResolution() const override { return size; }
   Point2I size{8, 6};
   U32 frames = 0;
};

/// A canvas whose frames build a view as a 3D view does: a whole frustum handed to the screenshot
/// to narrow to the tile it renders. It keeps each tile and the frustum it gave.
class FrustumCanvas : public CountingCanvas
{
public:
   explicit FrustumCanvas(const ScreenShot& shot) : shot(shot) {}
   void renderFrame() override
   {
      CountingCanvas::renderFrame();
      ViewFrustum frustum = whole();
      shot.tileFrustum(frustum);
      views.push_back(frustum);
      tiles.push_back(shot.currentTile());
   }
   static ViewFrustum whole()
   {
      return ViewFrustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, MatrixF::Identity);
   }
   const ScreenShot& shot;
   std::vector<ViewFrustum> views;
   std::vector<Point2I> tiles;
};

class ScreenShotTest : public testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }

   std::unique_ptr<GBitmap> readPNG(const std::string& name)
   {
      FileStream stream;
      if (!stream.openPath(("game:/" + name).c_str(), Korvex::FS::File::Read))
         return nullptr;
      std::unique_ptr<GBitmap> image(new GBitmap);
      if (!image->readBitmap("png", stream))
         return nullptr;
      return image;
   }
   bool pngcheckPasses(const std::string& name)
   {
      std::string output;
      return VL2Test::runProgram({"/usr/bin/pngcheck", volume.native(name)}, &output) == 0;
   }

   GameVolume volume{false};
   GeneratedScreenShot shot;
   CountingCanvas canvas;
};
} // namespace

TEST_F(ScreenShotTest, RequestsAreClampedAndChooseTheirFormat)
{
   struct Case
   {
      const char* format;
      U32 tiles;
      F32 overlap;
      bool jpeg;
      U32 storedTiles;
      F32 storedOverlap;
      bool error;
   };
   const Case cases[] = {
       {"jpeg", 0, 0.0f, true, 1, 0.0f, false},  {"PNG", 1, 0.4f, false, 1, 0.25f, false},
       {"bmp", 2, -0.3f, false, 2, 0.0f, false}, {"JPEG", 3, 0.1f, true, 3, 0.1f, false},
       {"PNG", 40, 0.1f, false, 32, 0.1f, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.format);
      LevelCapture capture;
      shot.setPending("game:/shots/a", c.format, c.tiles, c.overlap);
      EXPECT_TRUE(shot.isPending());
      EXPECT_EQ(shot.writesJPEG(), c.jpeg);
      EXPECT_EQ(shot.tiles(), c.storedTiles);
      EXPECT_FLOAT_EQ(shot.pixelOverlap().x, c.storedOverlap);
      EXPECT_EQ(capture.all().size() == 1 && capture.all()[0].level == 2, c.error);
   }
}

TEST_F(ScreenShotTest, SingleCapturesWriteTheNamedFormat)
{
   for (const char* format : {"jpeg", "png"})
   {
      SCOPED_TRACE(format);
      shot.setPending("game:/shots/single", format, 1, 0.0f);
      shot.capture(&canvas);
      EXPECT_FALSE(shot.isPending());
   }
   EXPECT_TRUE(std::filesystem::exists(volume.native("shots/single.jpg")));
   ASSERT_TRUE(pngcheckPasses("shots/single.png"));
   std::unique_ptr<GBitmap> image = readPNG("shots/single.png");
   ASSERT_TRUE(image);
   ColorI pixel;
   image->readPixel(5, 4, pixel);
   EXPECT_EQ(pixel, screenPixel(Point2I(0, 0), 5, 4));
}

// A name that already ends in the format's extension is written as given, not with it twice.
TEST_F(ScreenShotTest, ANameWithItsExtensionIsNotExtendedAgain)
{
   struct Case
   {
      const char* file;
      const char* format;
      U32 tiles;
      const char* written;
   };
   const Case cases[] = {
       {"game:/named/a.png", "PNG", 1, "named/a.png"},      {"game:/named/b.PNG", "png", 1, "named/b.PNG"},
       {"game:/named/c.jpg", "JPEG", 1, "named/c.jpg"},     {"game:/named/d.jpeg", "JPEG", 1, "named/d.jpeg"},
       {"game:/named/e.jpg", "PNG", 1, "named/e.jpg.png"},  {"game:/named/f.png", "PNG", 2, "named/f.png"},
       {"game:/named/g.png", "JPEG", 1, "named/g.png.jpg"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      shot.setPending(c.file, c.format, c.tiles, 0.0f);
      shot.capture(&canvas);
      EXPECT_TRUE(std::filesystem::exists(volume.native(c.written)));
      EXPECT_FALSE(std::filesystem::exists(volume.native(std::string(c.written) + ".png")));
   }
}

TEST_F(ScreenShotTest, TiledCaptureAssemblesTheTiles)
{
   shot.setPending("game:/shots/tiled", "JPEG", 2, 0.0f);
   shot.capture(&canvas);
   EXPECT_FALSE(shot.isPending());
   EXPECT_EQ(canvas.frames, 4u);
   ASSERT_TRUE(pngcheckPasses("shots/tiled.png"));
   std::unique_ptr<GBitmap> image = readPNG("shots/tiled.png");
   ASSERT_TRUE(image);
   ASSERT_EQ(image->getWidth(), 16u);
   ASSERT_EQ(image->getHeight(), 12u);
   // The top band row is the upper tile row (tile y 1), written first.
   for (U32 y = 0; y < 12; y++)
      for (U32 x = 0; x < 16; x++)
      {
         ColorI pixel;
         image->readPixel(x, y, pixel);
         const Point2I tile(S32(x / 8), S32(1 - y / 6));
         ASSERT_EQ(pixel, screenPixel(tile, x % 8, y % 6)) << x << " " << y;
      }
}

TEST_F(ScreenShotTest, OverlappingTilesBlendTheirSeams)
{
   shot.size = canvas.size = Point2I(20, 10);
   shot.setPending("game:/shots/seams", "png", 2, 0.1f);
   shot.capture(&canvas);
   ASSERT_TRUE(pngcheckPasses("shots/seams.png"));
   std::unique_ptr<GBitmap> image = readPNG("shots/seams.png");
   ASSERT_TRUE(image);
   // ox = 2, oy = 1: each tile gives 16 columns and 8 rows.
   ASSERT_EQ(image->getWidth(), 32u);
   ASSERT_EQ(image->getHeight(), 16u);
   ColorI pixel;
   // Inside the first tile: its screen from column ox and row oy.
   image->readPixel(3, 2, pixel);
   EXPECT_EQ(pixel, screenPixel(Point2I(0, 1), 5, 3));
   // Left seam of the second tile, pixel p = 1 of ox = 2: weight 128 of the new tile.
   image->readPixel(15, 2, pixel);
   const ColorI left = screenPixel(Point2I(0, 1), 17, 3);
   const ColorI right = screenPixel(Point2I(1, 1), 1, 3);
   EXPECT_EQ(pixel.red, U8((right.red * 128 + left.red * 128) >> 8));
   // Top seam of the second tile row, row 0 of oy = 1: the kept row wins fully.
   image->readPixel(3, 8, pixel);
   EXPECT_EQ(pixel, screenPixel(Point2I(0, 1), 5, 9));
   image->readPixel(3, 9, pixel);
   EXPECT_EQ(pixel, screenPixel(Point2I(0, 0), 5, 2));
}

TEST_F(ScreenShotTest, EachTileNarrowsTheViewByTheOverlapOfItsPixels)
{
   FrustumCanvas viewer(shot);
   // 20 x 8 at 0.1: ox = 2 and oy = 0, so the frustum overlap is (20 / 16) * (2 / 20) across and 0
   // down.
   shot.size = viewer.size = Point2I(20, 8);
   const struct
   {
      U32 tiles;
      Point2F overlap;
      U32 frames;
   } rows[] = {{1, Point2F(0, 0), 1}, {2, Point2F(0.125f, 0.0f), 4}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.tiles);
      viewer.views.clear();
      viewer.tiles.clear();
      shot.setPending("game:/shots/view", "png", row.tiles, 0.1f);
      shot.capture(&viewer);
      ASSERT_EQ(viewer.views.size(), row.frames);
      for (U32 i = 0; i < row.frames; i++)
      {
         // A single capture leaves the view whole.
         ViewFrustum expected = FrustumCanvas::whole();
         if (row.tiles > 1)
            expected.tile(row.tiles, viewer.tiles[i], row.overlap);
         const ViewFrustum& got = viewer.views[i];
         EXPECT_FLOAT_EQ(got.getNearLeft(), expected.getNearLeft()) << i;
         EXPECT_FLOAT_EQ(got.getNearRight(), expected.getNearRight()) << i;
         EXPECT_FLOAT_EQ(got.getNearTop(), expected.getNearTop()) << i;
         EXPECT_FLOAT_EQ(got.getNearBottom(), expected.getNearBottom()) << i;
      }
   }
   // The tiles narrowed the view: the first one is not the whole.
   EXPECT_NE(viewer.views[0].getNearRight(), FrustumCanvas::whole().getNearRight());
}

TEST_F(ScreenShotTest, AFailedBackBufferReadKeepsTheRequestPending)
{
   shot.failAt = 3;
   shot.setPending("game:/shots/retry", "png", 2, 0.0f);
   shot.capture(&canvas);
   EXPECT_TRUE(shot.isPending());
   EXPECT_FALSE(std::filesystem::exists(volume.native("shots/retry.png")));
   shot.capture(&canvas);
   EXPECT_FALSE(shot.isPending());
   EXPECT_TRUE(pngcheckPasses("shots/retry.png"));

   // The plain screenshot of the null device has no back buffer: the request waits.
   GFXNullDevice device;
   ASSERT_TRUE(gScreenShot);
   LevelCapture capture;
   ConsoleTest::call({"screenShot", "game:/shots/null", "PNG"});
   gScreenShot->capture(&canvas);
   EXPECT_TRUE(gScreenShot->isPending());
   EXPECT_TRUE(capture.all().empty());
}

TEST_F(ScreenShotTest, TheGuiOfATileIsScaledAndShifted)
{
   GFXNullDevice device;
   shot.setPending("game:/shots/gui", "png", 2, 0.25f);
   // Current tile (0, 0) is the lower-left one.
   shot.tileGui(Point2I(100, 80));
   const MatrixF& view = device.viewMatrix();
   EXPECT_FLOAT_EQ(view[0], 1.0f);
   EXPECT_FLOAT_EQ(view[5], 1.0f);
   EXPECT_FLOAT_EQ(view[3], 25.5f);
   EXPECT_FLOAT_EQ(view[7], 100.0f * 0.0f + 80.0f * 0.25f * 3.0f - 80.0f + 0.5f);
   EXPECT_FLOAT_EQ(view[10], 0.0f);
}

TEST_F(ScreenShotTest, AnOutputThatCannotBeOpenedIsReported)
{
   // A folder in the place of the output file: it cannot be opened for writing.
   struct Case
   {
      U32 tiles;
      const char* error;
      U32 frames;
   };
   const Case cases[] = {
       {1, "ScreenShot::_singleCapture() - Failed to open output file '%s'!", 1},
       {2, "ScreenShot::capture() - Failed to open output file '%s'!", 4},
   };
   std::filesystem::create_directories(volume.native("shots/blocked.png"));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.tiles);
      canvas.frames = 0;
      shot.setPending("game:/shots/blocked", "png", c.tiles, 0.0f);
      const std::string name = String::formatted("%s.png", shot.fileName().chars()).chars();
      LevelCapture capture;
      shot.capture(&canvas);
      // The request is dropped; a tiled one still renders all its tiles.
      EXPECT_FALSE(shot.isPending());
      EXPECT_EQ(canvas.frames, c.frames);
      EXPECT_TRUE(capture.has(2, String::formatted(c.error, name.c_str()).chars()));
      EXPECT_TRUE(std::filesystem::is_directory(volume.native("shots/blocked.png")));
   }

   // Without a device there is no screenshot to ask.
   ASSERT_EQ(gScreenShot, nullptr);
   LevelCapture capture;
   ConsoleTest::call({"screenShot", "game:/shots/none", "PNG"});
   EXPECT_TRUE(capture.has(2, "Screenshot module not initialized by device"));
}
