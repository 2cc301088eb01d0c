// Text on a real OpenGL frame: each glyph's coverage lands on the rectangle the batcher gave it.

#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gl/glTestSupport.h"

using namespace GLTest;

namespace
{
class GLText : public GLFixture
{
protected:
   void TearDown() override
   {
      GFont::setFontScale(1.0f);
      GLFixture::TearDown();
   }
};
} // namespace

TEST_F(GLText, GlyphsLandWhereTheBatcherPutsThem)
{
   GFont font;
   // 32-pixel sheets: 'a' and 'b' (20 x 10, origin x 1, 9 above the baseline, advance 21) share
   // one. 'a' is solid; 'b' covers only its left half, so swapped or shifted glyphs show.
   ASSERT_TRUE(GFont::setFontScale(0.125f));
   font.setMetrics("Two", 10, 0, 12, 9);
   std::vector<U8> solid(20 * 10, 255), half(20 * 10, 0);
   for (U32 y = 0; y < 10; y++)
      for (U32 x = 0; x < 10; x++)
         half[y * 20 + x] = 255;
   font.addGlyph('a', solid.data(), 20, 10, 1, 9, 21);
   font.addGlyph('b', half.data(), 20, 10, 1, 9, 21);

   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   GFXDrawUtil* draw = device()->drawUtilOnDemand();
   draw->setModulationColor(ColorI(255, 255, 255, 255));
   EXPECT_EQ(draw->drawTextString(&font, Point2I(4, 20), "ab"), 4u + 42u);
   // 'a' covers [5, 25) x [20, 30), the left half of 'b' [26, 36) x [20, 30).
   expectFrame(readFrame(),
               [](U32 x, U32 y)
               {
                  const bool row = y >= 20 && y < 30;
                  const bool lit = row && ((x >= 5 && x < 25) || (x >= 26 && x < 36));
                  return lit ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
               });
}
