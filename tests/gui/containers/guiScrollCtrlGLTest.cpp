// The scroll control's bars on OpenGL (SDL's offscreen driver): each of the parts drawn from its
// bitmap-array image where the bar layout puts it, in its normal, pressed and disabled looks.
// Every cell of the generated bar picture has its own colour.

#include "gui/containers/guiScrollCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/textureAtlasCache.h"

#include <memory>
#include <string>

namespace
{
std::string cellText(S32 cell)
{
   const ColorI c = GuiTest::cellColor(cell);
   return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

class GuiScrollGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      TextureAtlasCache::smEnabled = false;
      writeImage("art/bars.png", GuiTest::cellPicture(39, 13, 16, 16));
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
           "new GuiControlProfile(Quiet) { modal = false; };"
           "new GuiControlProfile(Bars) { modal = true; bitmap = \"art/bars\"; hasBitmapArray = true; border "
           "= 0; "
           "   borderThickness = 1; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      GuiTest::GuiGLFixture::TearDown();
   }
   void show(const char* pageSize)
   {
      eval((std::string(
                "new GuiControl(Screen) { profile = Backdrop;"
                "   new GuiScrollCtrl(View) { profile = Bars; position = \"100 100\"; extent = \"200 200\";"
                "      new GuiControl(Page) { profile = Quiet; extent = \"") +
            pageSize + "\"; }; }; }; Canvas.setContent(Screen);")
               .c_str());
   }

   static std::string pixelText(GBitmap* image, S32 x, S32 y)
   {
      const GLTest::Rgb c = at(image, x, y);
      return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
   }

   GuiTest::CanvasInput input;
};

/// A pixel inside a part and the cell expected there.
struct PartCheck
{
   const char* part;
   S32 x, y;
   S32 cell;
};
} // namespace

TEST_F(GuiScrollGLTest, EachPartDrawsItsImageWhereTheLayoutPutsIt)
{
   // A 200 x 200 control at (100, 100) with a 1-pixel border: the vertical bar's column starts at
   // x = 283, the horizontal bar's row at y = 283; the vertical thumb (32, two caps) at y = 117.
   show("100 1000");
   struct Case
   {
      const char* what;
      S32 pressX, pressY;
      std::vector<PartCheck> checks;
   } cases[] = {
       {"idle",
        -1,
        -1,
        {{"up arrow", 291, 109, 0},
         {"thumb top cap", 291, 125, 6},
         {"thumb bottom cap", 291, 141, 12},
         {"vertical track", 291, 250, 15},
         {"down arrow", 291, 276, 3},
         {"left arrow, disabled", 109, 291, 20},
         {"horizontal track, disabled", 190, 291, 35},
         {"right arrow, disabled", 276, 291, 23},
         {"corner", 291, 291, 36}}},
       {"up arrow held", 291, 109, {{"up arrow", 291, 109, 1}, {"down arrow", 291, 276, 3}}},
       {"down arrow held", 291, 276, {{"down arrow", 291, 276, 4}, {"vertical track", 291, 250, 15}}},
       {"page down held", 291, 250, {{"vertical track", 291, 260, 16}}},
       {"thumb held", 291, 125, {{"thumb top cap", 291, 125, 7}, {"thumb bottom cap", 291, 141, 13}}},
   };
   for (const Case& c : cases)
   {
      eval("View.scrollToTop();");
      if (c.pressX >= 0)
      {
         input.moveTo(c.pressX, c.pressY);
         input.button(SDL_BUTTON_LEFT, true);
         eval("View.scrollToTop();");
      }
      std::unique_ptr<GBitmap> image(frame());
      for (const PartCheck& check : c.checks)
         EXPECT_EQ(pixelText(image.get(), check.x, check.y), cellText(check.cell))
             << c.what << ": " << check.part;
      if (c.pressX >= 0)
         input.button(SDL_BUTTON_LEFT, false);
   }
   eval("Screen.delete();");

   // Content that fits: both bars disabled, no thumb.
   show("100 100");
   std::unique_ptr<GBitmap> image(frame());
   const PartCheck disabled[] = {{"up arrow", 291, 109, 2},     {"vertical track", 291, 125, 17},
                                 {"down arrow", 291, 276, 5},   {"left arrow", 109, 291, 20},
                                 {"right arrow", 276, 291, 23}, {"corner", 291, 291, 36}};
   for (const PartCheck& check : disabled)
      EXPECT_EQ(pixelText(image.get(), check.x, check.y), cellText(check.cell)) << check.part;
}
