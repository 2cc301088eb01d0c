/*
 * Checks the native font back end against installed DejaVu faces: cell metrics, glyph bitmaps,
 * blank characters, style words in the name, fallback and failed creation. The fixture creates the
 * font device context before each test, since newNativeFont gives null without one. Glyphs come
 * back as a GlyphRecord whose bitmap the receiver frees, so tests pass them through take, which
 * moves the pixels into a vector. The copies can then be compared with each other, by exact
 * coverage or by the total from inkOf.
 */
#include "platform/platformFont.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A copy of the shared record with the bitmap owned by the test.
struct Glyph
{
   GlyphRecord record;
   std::vector<U8> coverage;
};

// Copies width * height bytes, one per pixel, and then frees the bitmap. Call it once for each
// glyphFor result, before asking for another glyph, because the record is shared.
Glyph take(GlyphRecord& record)
{
   Glyph glyph{record, {}};
   if (record.bitmap)
      glyph.coverage.assign(record.bitmap, record.bitmap + record.width * record.height);
   delete[] record.bitmap;
   // The copied record would otherwise still point at the freed bitmap.
   glyph.record.bitmap = nullptr;
   return glyph;
}

// Sums the coverage, so that a bolder drawing of the same letter gives a larger number.
U32 inkOf(const Glyph& glyph)
{
   U32 ink = 0;
   for (U8 value : glyph.coverage)
      ink += value;
   return ink;
}

class NativeFontTest : public ::testing::Test
{
protected:
   void SetUp() override { ASSERT_TRUE(Platform::createFontDeviceContext()); }
   void TearDown() override { Platform::destroyFontDeviceContext(); }

   std::unique_ptr<PlatformFont> open(const char* name, U32 size)
   {
      return std::unique_ptr<PlatformFont>(newNativeFont(name, size, 0));
   }
};
} // namespace

TEST_F(NativeFontTest, OpensAFaceAtACellHeight)
{
   // For size 16 the expected baseline is 12.8, and values from 11.8 to 13.8 pass.
   for (U32 size : {12u, 16u, 32u})
   {
      auto font = open("DejaVu Sans", size);
      ASSERT_TRUE(font) << size;
      EXPECT_EQ(font->fontHeight(), size);
      // DejaVu Sans puts about four fifths of its cell above the baseline.
      EXPECT_NEAR(F64(font->fontBaseline()), size * 0.8, 1.0) << size;
   }
}

TEST_F(NativeFontTest, RasterisesGlyphsWithSixtyFiveLevels)
{
   auto font = open("DejaVu Sans", 16);
   ASSERT_TRUE(font);
   Glyph a = take(font->glyphFor(U16('A')));
   // A drawn glyph has index -1, while a blank one has 0, as the space further down shows.
   EXPECT_EQ(a.record.bitmapIndex, -1);
   EXPECT_EQ(a.record.xOffset, 0u);
   EXPECT_EQ(a.record.yOffset, 0u);
   ASSERT_GT(a.record.width, 0u);
   ASSERT_GT(a.record.height, 0u);
   EXPECT_EQ(a.coverage.size(), size_t(a.record.width * a.record.height));
   // The bitmap may be at most one pixel wider than the advance.
   EXPECT_GT(a.record.xIncrement, S32(a.record.width) - 2);
   // A capital stands on the baseline and reaches up to about the ascent.
   EXPECT_GT(a.record.yOrigin, 8);
   EXPECT_LE(a.record.yOrigin, S32(font->fontBaseline()));
   // yOrigin counts rows from the bitmap's top down to the baseline, so it equals the height when
   // nothing hangs below. For 'g' it is smaller than the height.
   EXPECT_EQ(a.record.yOrigin, S32(a.record.height));
   bool full = false;
   for (U8 value : a.coverage)
   {
      // The multiples of 4 from 0 to 252 are 64 levels, and 255 for full coverage is the
      // sixty-fifth.
      EXPECT_TRUE(value == 255 || value % 4 == 0) << int(value);
      full = full || value == 255;
   }
   EXPECT_TRUE(full);

   // A descender reaches below the baseline.
   Glyph g = take(font->glyphFor(U16('g')));
   EXPECT_LT(g.record.yOrigin, S32(g.record.height));

   // The UTF-8 form reads the first character of its text.
   Glyph umlaut = take(font->glyphFor(U16(0xC4)));
   // The bytes C3 84 are the UTF-8 form of U+00C4, so both calls must draw the same glyph; "rger"
   // is ignored.
   Glyph fromText = take(font->glyphFor("\xC3\x84rger"));
   EXPECT_EQ(fromText.coverage, umlaut.coverage);
   EXPECT_EQ(fromText.record.xIncrement, umlaut.record.xIncrement);
}

TEST_F(NativeFontTest, BlankCharactersAdvanceWithoutABitmap)
{
   auto font = open("DejaVu Sans", 16);
   ASSERT_TRUE(font);
   // There is no bitmap to free here, so the record is read in place without take.
   GlyphRecord& space = font->glyphFor(U16(' '));
   EXPECT_EQ(space.bitmapIndex, 0);
   EXPECT_EQ(space.bitmap, nullptr);
   EXPECT_EQ(space.width, 0u);
   EXPECT_EQ(space.height, 0u);
   EXPECT_GT(space.xIncrement, 0);

   // A private-use character counts as present too; just the zero character and empty text are
   // refused.
   EXPECT_TRUE(font->hasGlyph(U16(0xE000)));
   EXPECT_TRUE(font->hasGlyph("x"));
   EXPECT_FALSE(font->hasGlyph(U16(0)));
   EXPECT_FALSE(font->hasGlyph(""));
}

TEST_F(NativeFontTest, StyleWordsChooseTheFaceInAnyOrder)
{
   auto regular = open("DejaVu Sans", 24);
   auto bold = open("DejaVu Sans Bold", 24);
   auto boldItalic = open("DejaVu Sans Bold Italic", 24);
   auto italicBold = open("dejavu sans italic bold", 24);
   ASSERT_TRUE(regular && bold && boldItalic && italicBold);
   Glyph plainL = take(regular->glyphFor(U16('l')));
   Glyph boldL = take(bold->glyphFor(U16('l')));
   // Bold needs over a quarter more ink: if the regular letter sums to 1000, the bold one must
   // exceed 1250.
   EXPECT_GT(inkOf(boldL), inkOf(plainL) * 5 / 4);
   Glyph first = take(boldItalic->glyphFor(U16('k')));
   Glyph second = take(italicBold->glyphFor(U16('k')));
   EXPECT_EQ(first.coverage, second.coverage);
   // Differing from plain bold shows that the italic word was honoured and not dropped.
   EXPECT_NE(first.coverage, take(bold->glyphFor(U16('k'))).coverage);

   // A family without a bold face still gets a bolder glyph.
   auto light = open("DejaVu Sans Light", 24);
   auto lightBold = open("DejaVu Sans Light Bold", 24);
   ASSERT_TRUE(light && lightBold);
   EXPECT_GT(inkOf(take(lightBold->glyphFor(U16('l')))), inkOf(take(light->glyphFor(U16('l')))));
}

TEST_F(NativeFontTest, UnknownNamesFallBackToTheBestInstalledMatch)
{
   auto font = open("No Such Family 1234", 16);
   ASSERT_TRUE(font);
   EXPECT_EQ(font->fontHeight(), 16u);
   Glyph a = take(font->glyphFor(U16('A')));
   EXPECT_GT(a.record.width, 0u);
   EXPECT_FALSE(a.coverage.empty());
}

TEST_F(NativeFontTest, CreationFailures)
{
   EXPECT_EQ(newNativeFont(nullptr, 16, 0), nullptr);
   EXPECT_EQ(newNativeFont("DejaVu Sans", 0, 0), nullptr);

   // Ends the fixture's context early to reach the error path; TearDown then calls destroy a
   // second time.
   Platform::destroyFontDeviceContext();
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(newNativeFont("DejaVu Sans", 16, 0), nullptr);
   EXPECT_TRUE(capture.contains("WinFont::createFont - no font device context"));
}
