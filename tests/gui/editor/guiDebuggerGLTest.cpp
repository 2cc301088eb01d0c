// The script debugger's file view on OpenGL (SDL's offscreen driver): the margin signs of lines where
// a breakpoint may be set and of lines that have one, the arrow at the current line, the selected
// line's highlight and a partial highlight of found text.

#include "gui/editor/guiDebugger.h"

#include "gfx/gFont.h"
#include "gui/guiPixelFixture.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace
{
using GLTest::Rgb;

const Rgb kListingText{255, 255, 255};
const Rgb kListingHighlight{255, 255, 0};
const Rgb kListingFill{0, 0, 200};

class DbgFileViewGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(Listing) { fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255 255\";"
           "  fontColorHL = \"255 255 0 255\"; fillColorHL = \"0 0 200 255\"; modal = true; };");
   }
   /// True when some pixel of the rectangle has the colour; for text, the glyphs' edges blend, so
   /// a pixel of the colour's hue at more than half its strength counts.
   static bool anyIn(GBitmap* image, const RectI& rect, const Rgb& color)
   {
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         {
            const U8* p = image->getAddress(U32(x), U32(y));
            const Rgb got{p[0], p[1], p[2]};
            if (GuiTest::near(got, color, 2))
               return true;
            const int peak = std::max({color.r, color.g, color.b});
            const int level = std::max({got.r, got.g, got.b});
            if (level * 2 > peak &&
                GuiTest::near(got, Rgb{color.r * level / peak, color.g * level / peak, color.b * level / peak}, 2))
               return true;
         }
      return false;
   }
};
} // namespace

TEST_F(DbgFileViewGLTest, MarginSignsTheArrowAndTheHighlights)
{
   const std::string path = gameFile("listing.cs");
   std::ofstream(path) << "one\ntwo\nthree\n";
   show("new DbgFileView(Viewer) { profile = Listing; position = \"0 0\"; };");
   eval(("Viewer.open(\"" + path + "\"); Viewer.setBreakPosition(1); Viewer.setBreakPosition(2);"
         "Viewer.setBreak(2); Viewer.setCurrentLine(3, true);").c_str());
   DbgFileView* view = named<DbgFileView>("Viewer");
   ASSERT_TRUE(view && view->font());
   const S32 h = view->cellSize().y, w = view->cellSize().x;
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // Row 0: "-" in the text colour; row 1: "#" and the text in the highlight colour.
   EXPECT_TRUE(anyIn(image.get(), RectI(4, 0, 8, h), kListingText)) << "the dash";
   EXPECT_FALSE(anyIn(image.get(), RectI(4, 0, 8, h), kListingHighlight)) << "no hash on row 0";
   EXPECT_TRUE(anyIn(image.get(), RectI(4, h, 8, h), kListingHighlight)) << "the hash";
   EXPECT_TRUE(anyIn(image.get(), RectI(44, h, w - 44, h), kListingHighlight)) << "a breakpoint line's text";
   EXPECT_FALSE(anyIn(image.get(), RectI(44, 0, w - 44, h), kListingHighlight)) << "a plain line's text";
   // Row 2: the arrow, and the selected line's fill behind the text.
   EXPECT_TRUE(anyIn(image.get(), RectI(12, 2 * h, 30, h), kListingHighlight)) << "the arrow";
   EXPECT_FALSE(anyIn(image.get(), RectI(12, 0, 30, 2 * h), kListingHighlight)) << "no arrow elsewhere";
   // The fill starts 2 pixels before the text; each cell is clipped to its own rectangle.
   EXPECT_TRUE(anyIn(image.get(), RectI(42, 2 * h + 2, 2, h - 4), kListingFill)) << "selected line fill";
   EXPECT_FALSE(anyIn(image.get(), RectI(42, h + 2, 2, h - 4), kListingFill)) << "no fill on other lines";
   EXPECT_TRUE(anyIn(image.get(), RectI(44, 2 * h + 2, w - 44, h - 4), kListingText)) << "text over the fill";

   // A found piece: only it is highlighted.
   eval("Viewer.findString(\"hre\");");
   EXPECT_EQ(view->selection(), Point2I(1, 4));
   image.reset(frame().release());
   const S32 w0 = S32(view->font()->textWidthN("three", 1)), w1 = S32(view->font()->textWidthN("three", 4));
   EXPECT_TRUE(anyIn(image.get(), RectI(44 + w0, 2 * h + 2, w1 - w0, h - 4), kListingFill)) << "found text fill";
   EXPECT_FALSE(anyIn(image.get(), RectI(42, 2 * h + 2, 2, h - 4), kListingFill)) << "nothing before it";
   EXPECT_FALSE(anyIn(image.get(), RectI(44 + w1 + 3, 2 * h + 2, w - (44 + w1 + 3), h - 4), kListingFill))
       << "nothing after it";
}
