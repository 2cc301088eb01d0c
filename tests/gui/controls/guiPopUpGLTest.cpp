// Drop-down menus on OpenGL (SDL's offscreen driver), read back from the window: the colour box of
// a "Red|255|0|0" entry on the closed control and in the open list's row, the closed control's
// fill and down arrow.

#include "gui/controls/guiPopUpCtrl.h"

#include "gui/guiGLTestSupport.h"

#include <memory>

namespace
{
using GLTest::Rgb;

class GuiPopUpGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"128 128 128 255\"; border = 0; };"
           "new GuiControlProfile(MenuLook) { fontType = \"Arial\"; fontSize = 14; fontColor = \"0 0 255 "
           "255\";"
           "   fillColorNA = \"255 255 255 255\"; fillColor = \"200 200 200 255\"; borderColorNA = \"0 0 0 "
           "255\";"
           "   textOffset = \"4 0\"; };");
   }
   static bool is(const Rgb& c, U8 r, U8 g, U8 b) { return c.r == r && c.g == g && c.b == b; }
   /// Pixels of exactly that colour in a rectangle.
   static S32 count(GBitmap* image, const RectI& rect, U8 r, U8 g, U8 b)
   {
      S32 n = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            n += is(at(image, x, y), r, g, b);
      return n;
   }
};
} // namespace

TEST_F(GuiPopUpGLTest, ColourBoxesOnTheControlAndInTheList)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiPopUpMenuCtrl(Menu) { profile = MenuLook; position = \"20 40\"; extent = \"120 24\"; }; };"
        "Canvas.setContent(Screen);"
        "Menu.add(\"Plain\"); Menu.add(\"Red|255|0|0\"); Menu.setSelected(1, false);");
   std::unique_ptr<GBitmap> image(frame());
   // The box: 15 x 10 at (x + textOffset.x, y + (H - 10) / 2), red inside a black outline.
   const RectI box(20 + 4, 40 + 7, 15, 10);
   EXPECT_GT(count(image.get(), RectI(box.point.x + 2, box.point.y + 2, 11, 6), 255, 0, 0), 50);
   EXPECT_TRUE(is(at(image.get(), box.point.x, box.point.y), 0, 0, 0));
   // The closed control's fill, and its arrow in the font colour near the right edge.
   EXPECT_TRUE(is(at(image.get(), 20 + 60, 40 + 3), 255, 255, 255));
   EXPECT_GT(count(image.get(), RectI(20 + 120 - 12, 40 + 8, 9, 9), 0, 0, 255), 10);

   eval("Menu.forceOnAction();");
   image = frame();
   // The list below the control: the second row holds the red box at (textOffset.x, row y + 2).
   GuiPopUpMenuBase* menu = named<GuiPopUpMenuBase>("Menu");
   ASSERT_TRUE(menu->isOpen());
   GuiTextListCtrl* list = menu->openList();
   const Point2I rowAt = list->toGlobalPoint(Point2I(0, list->cellSize().y));
   EXPECT_GT(count(image.get(), RectI(rowAt.x + 4 + 2, rowAt.y + 2 + 2, 11, 6), 255, 0, 0), 50);
   EXPECT_EQ(count(image.get(), RectI(rowAt.x + 4, rowAt.y - list->cellSize().y + 2, 15, 10), 255, 0, 0), 0);
}
