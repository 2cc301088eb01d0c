// Gamepad menus on OpenGL (SDL's offscreen driver), read back from the window: the row images by
// state (normal, selected, highlighted under the pointer, disabled), row icons and their selected and
// highlighted images, the option arrows lit where a step is possible, and the option text in the
// value column.

#include "gui/controls/guiGameListOptionsCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"

#include <memory>
#include <string>

namespace
{
using GuiTest::cellColor;
using GuiTest::PixelCheck;
using GuiTest::rgb;

class GuiGameListMenuGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      // Cells of 20 x 20 in their own colours: rows 0-3, arrows 4-7, icons 8-11. Rows are 100 wide and
      // the controls 200, so x doubles.
      writeImage("art/menu.png", GuiTest::cellPicture(12, 4, 20, 20));
      const std::string look =
          "bitmap = \"art/menu\"; fontType = \"Arial\"; fontSize = 14; rowSize = \"100 20\";"
          "hitAreaUpperLeft = \"10 0\"; hitAreaLowerRight = \"90 20\"; iconOffset = \"10 0\";"
          "fontColor = \"255 255 255 255\"; fontColorSEL = \"255 255 255 255\";"
          "fontColorHL = \"255 255 255 255\"; fontColorNA = \"255 255 255 255\";";
      eval(("new GuiGameListMenuProfile(MenuLook) { " + look +
            " };"
            "new GuiGameListOptionsProfile(OptionsLook) { " +
            look + " columnSplit = 40; rightPad = 5; };")
               .c_str());
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   static PixelCheck cell(S32 n, S32 x, S32 y, const char* what)
   {
      return PixelCheck{x, y, rgb(cellColor(n)), what};
   }
   /// Pixels of a band that are nearly white (text).
   static S32 whitePixels(GBitmap* image, S32 x0, S32 x1, S32 y0, S32 y1)
   {
      S32 n = 0;
      for (S32 y = y0; y < y1; y++)
         for (S32 x = x0; x < x1; x++)
            n += at(image, x, y).r > 200 && at(image, x, y).g > 200 && at(image, x, y).b > 200;
      return n;
   }

   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiGameListMenuGLTest, RowsAndIconsByState)
{
   show("new GuiGameListMenuCtrl(Menu) { profile = MenuLook; extent = \"200 60\"; };");
   eval("Menu.addRow(\"\", \"\", 0); Menu.addRow(\"\", \"\", 0); Menu.addRow(\"\", \"\", 0, 0, true, false);"
        "Canvas.setContent(Screen);");
   expect({cell(1, 190, 10, "the selected row"), cell(0, 190, 30, "a normal row"),
           cell(3, 190, 50, "a disabled row"), cell(9, 30, 10, "the selected row's icon is the next one"),
           cell(8, 30, 30, "a normal row's icon"),
           cell(3, 10, 50, "the disabled row's icon stays its own: cell 0 is a row image"),
           cell(1, 10, 10, "left of the icon offset the row shows")},
          "rows: ");

   // Under the pointer a row shows the highlight image and, with the highlight icon, the next icon.
   input.moveTo(100, 30);
   expect({cell(2, 190, 30, "the highlighted row"), cell(9, 30, 30, "the highlighted icon")}, "hover: ");
   eval("Menu.delete(); new GuiGameListMenuCtrl(Menu) { profile = MenuLook; extent = \"200 40\"; };"
        "Screen.add(Menu); Menu.addRow(\"\", \"\", 0); Menu.addRow(\"\", \"\", 0, 0, false);");
   input.moveTo(100, 10);
   input.moveTo(100, 30);
   expect({cell(2, 190, 30, "highlighted"), cell(8, 30, 30, "without the highlight icon: its own icon")},
          "no highlight icon: ");
}

TEST_F(GuiGameListMenuGLTest, ArrowsLightWhereAStepIsPossible)
{
   show("new GuiGameListOptionsCtrl(Options) { profile = OptionsLook; extent = \"200 60\"; };");
   eval("Options.addRow(\"\", \"Low\tHigh\", false, \"\"); Options.addRow(\"\", \"Low\tHigh\", true, \"\");"
        "Options.addRow(\"\", \"\", false, \"\");");
   // The left arrow at 2 × 40 = 80, the right arrow ending at (90 - 5) × 2 = 170.
   std::unique_ptr<GBitmap> first(frame());
   GuiTest::expectPixels(first.get(),
                         {cell(4, 85, 5, "at the first option the left arrow is off"),
                          cell(7, 165, 5, "the right arrow of the selected row is on"),
                          cell(4, 85, 25, "not selected: off"), cell(6, 165, 25, "not selected: off"),
                          cell(3, 85, 45, "a row without options is disabled and draws no value column"),
                          cell(1, 75, 5, "left of the arrow the row shows")},
                         2, "arrows: ");
   EXPECT_GT(whitePixels(first.get(), 100, 150, 0, 20), 10) << "the option text sits between the arrows";
   EXPECT_EQ(whitePixels(first.get(), 0, 80, 0, 20), 0) << "an empty label";

   eval("Options.selectOption(0, \"High\"); Options.setSelected(1);");
   expect({cell(4, 85, 5, "not selected: off"), cell(6, 165, 5, "not selected: off"),
           cell(5, 85, 25, "a wrapping row can always step left"), cell(7, 165, 25, "and right")},
          "wrapping: ");
}

TEST_F(GuiGameListMenuGLTest, DebugOutlinesSplitTheHitAreaIntoLabelAndValueColumns)
{
   show("new GuiGameListOptionsCtrl(Options) { profile = OptionsLook; extent = \"200 60\"; debugRender = "
        "true; };");
   eval("Options.addRow(\"\", \"Low\tHigh\", false, \"\");");
   // Scale 2: the hit area starts at 10 × 2 = 20; the label column is (40 - 10) × 2 - 1 = 59 wide,
   // the value column starts one pixel after it, at 80. The arrows (80 to 100, 150 to 170) are drawn
   // over the outlines.
   expect({PixelCheck{20, 10, rgb(ColorI(255, 255, 0)), "the label column's left edge"},
           PixelCheck{50, 0, rgb(ColorI(255, 255, 0)), "the label column's top edge"},
           PixelCheck{140, 0, rgb(ColorI(0, 255, 0)), "the value column between the arrows"},
           PixelCheck{120, 0, rgb(ColorI(0, 255, 0)), "the value column's top edge"}},
          "debug: ");
}
