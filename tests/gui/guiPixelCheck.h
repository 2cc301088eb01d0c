#pragma once

// Pixel checks of GUI frames read back from OpenGL: a list of pixels with the colours they must
// have, within a tolerance. On a difference the frame as it is (actual.png) and as the checks want
// it (expected.png: the frame with each checked pixel in its expected colour) are written under the
// test's output folder.

#include "gfx/gl/glTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GuiTest
{
/// Opens the GL fixture's comparison of whole frames and its image output.
struct FrameCompare : GLTest::GLFixture
{
   using GLTest::GLFixture::expectFrame;
   using GLTest::GLFixture::outputFolder;
   using GLTest::GLFixture::writePng;
};

inline GLTest::Rgb rgb(const ColorI& c)
{
   return GLTest::Rgb{c.red, c.green, c.blue};
}

inline bool near(const GLTest::Rgb& a, const GLTest::Rgb& b, int tolerance = 3)
{
   return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
          std::abs(a.b - b.b) <= tolerance;
}

/// Whether the rectangle holds a pixel whose strongest channel is the one given (0 red, 2 blue),
/// clearly: the mark of a coloured letter.
inline bool rectHasTint(GBitmap* image, const RectI& rect, int channel)
{
   for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
      for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
      {
         if (x < 0 || y < 0 || x >= S32(image->getWidth()) || y >= S32(image->getHeight()))
            continue;
         const U8* p = image->getAddress(U32(x), U32(y));
         int others = 0;
         for (int c = 0; c < 3; c++)
            if (c != channel)
               others = std::max(others, int(p[c]));
         if (p[channel] > 80 && others < p[channel] / 3)
            return true;
      }
   return false;
}

/// Names a pixel and the colour it must have.
struct PixelCheck
{
   S32 x, y;
   GLTest::Rgb color;
   const char* what;
};

/// Checks the pixels of a frame (the first ten differences are listed).
inline void expectPixels(GBitmap* image, const std::vector<PixelCheck>& checks, int tolerance = 3,
                         const std::string& context = "")
{
   ASSERT_NE(image, nullptr);
   GBitmap wanted(*image);
   U32 failures = 0;
   for (const PixelCheck& check : checks)
   {
      U8* pixel = image->getAddress(U32(check.x), U32(check.y));
      const GLTest::Rgb got{pixel[0], pixel[1], pixel[2]};
      if (!near(got, check.color, tolerance) && ++failures <= 10)
         ADD_FAILURE() << context << check.what << " (" << check.x << "," << check.y << "): " << got.r << " "
                       << got.g << " " << got.b << ", expected " << check.color.r << " " << check.color.g
                       << " " << check.color.b;
      U8* want = wanted.getAddress(U32(check.x), U32(check.y));
      want[0] = U8(check.color.r);
      want[1] = U8(check.color.g);
      want[2] = U8(check.color.b);
   }
   if (!failures)
      return;
   const std::string folder = FrameCompare::outputFolder();
   FrameCompare::writePng(image, folder + "/actual.png");
   FrameCompare::writePng(&wanted, folder + "/expected.png");
   ADD_FAILURE() << context << failures << " pixels differ; images in " << folder;
}
} // namespace GuiTest
