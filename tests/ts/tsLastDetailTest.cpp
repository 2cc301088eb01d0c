// Imposter levels without drawing: picture counts, picture sizes and atlas sizes, the settings a shape
// may give an imposter level, and the colour picture composed from renders over black and white.

#include "ts/tsLastDetail.h"
#include "gfx/bitmap/gBitmap.h"
#include "support/testSupport.h"
#include "ts/imposterCapture.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace TSShapeTest;

TEST(TSLastDetailTest, PicturesFitTheirAtlas)
{
   struct Row
   {
      S32 equator, polar;
      bool poles;
      S32 dim;
      U32 count;
      S32 fittedDim;
      U32 width, height;
   };
   const Row rows[] = {
       {8, 2, true, 128, 42, 128, 1024, 1024},    {4, 0, false, 64, 4, 64, 128, 128},
       {4, 2, false, 128, 20, 128, 1024, 512},    {12, 1, true, 128, 38, 128, 1024, 1024},
       {16, 4, false, 256, 144, 128, 2048, 2048}, {127, 63, true, 1024, 16131, 16, 2048, 2048},
       {1, 0, false, 1024, 1, 1024, 1024, 1024},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(testing::Message()
                   << row.equator << "/" << row.polar << "/" << row.poles << "/" << row.dim);
      TSLastDetail detail(nullptr, "shapes/tree.dts", row.equator, row.polar, 30.0f, row.poles, 0, row.dim);
      EXPECT_EQ(detail.pictureCount(), row.count);
      VL2Test::ConsoleCapture console;
      detail.validateDim();
      EXPECT_EQ(detail.dimension(), row.fittedDim);
      EXPECT_EQ(console.contains("TSLastDetail::_validateDim - 'shapes/tree.dts' detail dimensions too big!"),
                row.fittedDim != row.dim);
      U32 width = 0, height = 0;
      TSLastDetail::atlasSize(detail.dimension(), row.count, width, height);
      EXPECT_EQ(width, row.width);
      EXPECT_EQ(height, row.height);
      EXPECT_GE(U64(width / U32(detail.dimension())) * (height / U32(detail.dimension())), row.count);
   }
}

TEST(TSLastDetailTest, SettingsBelowTheirLeastAreRaised)
{
   struct Row
   {
      S32 equator, polar;
      bool poles;
      S32 dim;
      U32 count;
      S32 keptDim;
   };
   // No equator steps mean one picture a ring; pictures are at least 32 pixels; no polar steps with
   // the poles make one ring and the two poles.
   for (const Row& row : {Row{0, 0, false, 16, 1, 32}, Row{-4, -2, false, 32, 1, 32},
                          Row{0, 0, true, 64, 3, 64}, Row{6, 0, true, 31, 8, 32}})
   {
      TSLastDetail detail(nullptr, "x", row.equator, row.polar, 0.0f, row.poles, 0, row.dim);
      EXPECT_EQ(detail.pictureCount(), row.count) << row.equator << "/" << row.polar << "/" << row.dim;
      EXPECT_EQ(detail.dimension(), row.keptDim) << row.dim;
   }
}

TEST(TSLastDetailTest, PicturesGoRingByRingThenThePoles)
{
   // Three rings (tipped by +45, 0 and -45 degrees) of four pictures, then the two poles.
   TSLastDetail detail(nullptr, "x", 4, 1, 45.0f, true, 0, 64);
   ASSERT_EQ(detail.pictureCount(), 14u);
   auto turned = [&](U32 picture, Point3F v)
   {
      v = detail.pictureRotation(picture).mulV(v);
      return v;
   };
   const F32 h = std::sqrt(0.5f);
   for (U32 ring = 0; ring < 3; ring++)
      for (U32 k = 0; k < 4; k++)
      {
         const U32 picture = ring * 4 + k;
         // The tip of a ring shows in the up axis, whatever the turn about it.
         const Point3F up = turned(picture, Point3F(0, 0, 1));
         EXPECT_NEAR(up.z, ring == 1 ? 1.0f : h, 1e-5f) << picture;
         EXPECT_NEAR(up.y, turned(ring * 4, Point3F(0, 0, 1)).y, 1e-5f) << picture;
         // Pictures of a ring are a quarter turn apart about the up axis.
         const Point3F side = turned(picture, Point3F(1, 0, 0));
         const Point3F nextSide = turned(ring * 4 + (k + 1) % 4, Point3F(1, 0, 0));
         EXPECT_NEAR(mDot(side, nextSide), 0.0f, 1e-5f) << picture;
      }
   // The first and last rings lean opposite ways.
   EXPECT_NEAR(turned(0, Point3F(0, 0, 1)).y, -turned(8, Point3F(0, 0, 1)).y, 1e-5f);
   EXPECT_NEAR(std::fabs(turned(0, Point3F(0, 0, 1)).y), h, 1e-5f);
   // The poles turn the up axis into the view plane, opposite ways.
   const Point3F pole1 = turned(12, Point3F(0, 0, 1));
   const Point3F pole2 = turned(13, Point3F(0, 0, 1));
   EXPECT_NEAR(pole1.z, 0.0f, 1e-5f);
   EXPECT_NEAR(std::fabs(pole1.y), 1.0f, 1e-5f);
   EXPECT_NEAR(pole1.y, -pole2.y, 1e-5f);
}

TEST(TSLastDetailTest, ImposterSettingsOutOfRangeMakeNoLevel)
{
   struct Row
   {
      const char* what;
      S32 equator, polar, dim, source;
      F32 angle;
      bool made;
   };
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const Row rows[] = {
       {"in range", 8, 2, 128, 0, 30.0f, true},
       {"smallest", 1, 0, 32, 0, 0.0f, true},
       {"largest", 127, 63, 1024, 0, 0.0f, true},
       {"no equator steps", 0, 2, 128, 0, 30.0f, false},
       {"too many equator steps", 128, 2, 128, 0, 30.0f, false},
       {"negative polar steps", 8, -1, 128, 0, 30.0f, false},
       {"too many polar steps", 8, 64, 128, 0, 30.0f, false},
       {"pictures too small", 8, 2, 31, 0, 30.0f, false},
       {"pictures too large", 8, 2, 1025, 0, 30.0f, false},
       {"pictures of the imposter level itself", 8, 2, 128, 1, 30.0f, false},
       {"pictures of a level that is not there", 8, 2, 128, 7, 30.0f, false},
       {"pictures of a negative level", 8, 2, 128, -1, 30.0f, false},
       {"an angle that is not a number", 8, 2, 128, 0, nan, false},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      auto shape = makeCubeShape(false);
      TSShape::Detail imposter = imposterLevel(1.0f, row.source, row.dim, row.equator, row.polar);
      imposter.polarAngle = row.angle;
      shape->detailLevels.push_back(imposter);
      VL2Test::ConsoleCapture console;
      shape->setupImposterDetails("nowhere/cube.dts");
      ASSERT_EQ(shape->imposterDetails.size(), 2u);
      EXPECT_EQ(shape->imposterDetails[0], nullptr);
      EXPECT_EQ(shape->imposterDetails[1] != nullptr, row.made);
      EXPECT_EQ(
          console.contains("TSShape::setupImposterDetails - detail 1 of 'nowhere/cube.dts' has imposter "
                           "settings out of range"),
          !row.made);
   }
}

/// Paints an 8-bit RGB picture, each pixel the colour the function gives.
template<class F> void paint(GBitmap& picture, F colour)
{
   for (U32 y = 0; y < picture.getHeight(); y++)
      for (U32 x = 0; x < picture.getWidth(); x++)
      {
         const ColorI c = colour(x, y);
         U8* p = picture.getAddress(x, y);
         p[0] = c.red;
         p[1] = c.green;
         p[2] = c.blue;
      }
}

TEST(TSLastDetailTest, ColourPicturesTakeAlphaFromTwoBackgrounds)
{
   // Columns 0-2: opaque (200, 100, 50); column 3: half covered, (100, 50, 25) over black and
   // (227, 177, 152) over white; column 4: a third covered; columns 5-7: empty.
   auto overBlack = [](U32 x, U32)
   {
      if (x < 3)
         return ColorI(200, 100, 50);
      if (x == 3)
         return ColorI(100, 50, 25);
      if (x == 4)
         return ColorI(60, 30, 15);
      return ColorI(0, 0, 0);
   };
   auto overWhite = [](U32 x, U32)
   {
      if (x < 3)
         return ColorI(200, 100, 50);
      if (x == 3)
         return ColorI(227, 177, 152);
      if (x == 4)
         return ColorI(230, 200, 185);
      return ColorI(255, 255, 255);
   };
   GBitmap black(8, 8, false, GFXFormatR8G8B8);
   GBitmap white(8, 8, false, GFXFormatR8G8B8);
   paint(black, overBlack);
   paint(white, overWhite);
   GBitmap out(8, 8, false, GFXFormatR8G8B8A8);
   ImposterCapture::composeColor(black, white, out);
   struct Row
   {
      const char* what;
      U32 x;
      U8 r, g, b, a;
   };
   // Half covered: s = 175 - 556 + 765 = 384, alpha 128, colours divided by 384/765. A third covered
   // (s = 105 - 615 + 765 = 255, alpha 85) is the least alpha kept. Empty pixels take the mean
   // colour of the kept ones within six pixels (columns 0-4) with alpha 0.
   const Row rows[] = {
       {"opaque", 1, 200, 100, 50, 255},
       {"half covered", 3, 199, 99, 49, 128},
       {"a third covered", 4, 180, 90, 45, 85},
       {"empty next to kept pixels", 6, 195, 97, 48, 0},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      const U8* p = out.getAddress(row.x, 4);
      EXPECT_NEAR(p[0], row.r, 1);
      EXPECT_NEAR(p[1], row.g, 1);
      EXPECT_NEAR(p[2], row.b, 1);
      EXPECT_EQ(p[3], row.a);
   }

   // The last row and column never lend their colour to the transparent pixels around them.
   paint(black, [](U32 x, U32) { return x == 7 ? ColorI(200, 100, 50) : ColorI(0, 0, 0); });
   paint(white, [](U32 x, U32) { return x == 7 ? ColorI(200, 100, 50) : ColorI(255, 255, 255); });
   ImposterCapture::composeColor(black, white, out);
   EXPECT_EQ(out.getAddress(7, 4)[3], 255);
   EXPECT_EQ(*reinterpret_cast<const U32*>(out.getAddress(6, 4)), 0u);

   // A picture with nothing in it stays black and transparent.
   paint(black, [](U32, U32) { return ColorI(0, 0, 0); });
   paint(white, [](U32, U32) { return ColorI(255, 255, 255); });
   ImposterCapture::composeColor(black, white, out);
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
         EXPECT_EQ(*reinterpret_cast<const U32*>(out.getAddress(x, y)), 0u) << x << "," << y;
}
} // namespace
