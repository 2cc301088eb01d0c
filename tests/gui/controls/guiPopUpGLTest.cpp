// Drop-down menus on OpenGL (SDL's offscreen driver), read back from the window: the colour box of
// a "Red|255|0|0" entry on the closed control and in the open list's row, the control's fill and
// frame when closed, hovered and open, and its down arrow.

#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiPopUpCtrlEx.h"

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
           "   fillColorHL = \"0 160 0 255\"; borderColor = \"160 0 0 255\";"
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

   // The closed control's outline in borderColorNA.
   EXPECT_TRUE(is(at(image.get(), 20 + 60, 40), 0, 0, 0)) << "the outline's top";

   // Under the mouse: fillColorHL, white along the top and the left, borderColor along the bottom
   // and the right.
   GuiPopUpMenuBase* menu = named<GuiPopUpMenuBase>("Menu");
   menu->onMouseEnter(GuiInputEvent());
   image = frame();
   EXPECT_TRUE(is(at(image.get(), 20 + 60, 40 + 3), 0, 160, 0)) << "hovered fill";
   // One-pixel lines along pixel edges light the pixels on one side of them.
   const auto either = [&](S32 x0, S32 y0, S32 x1, S32 y1, U8 r, U8 g, U8 b)
   { return is(at(image.get(), x0, y0), r, g, b) || is(at(image.get(), x1, y1), r, g, b); };
   EXPECT_TRUE(either(20 + 60, 40, 20 + 60, 39, 255, 255, 255)) << "white top";
   EXPECT_TRUE(either(20, 40 + 12, 19, 40 + 12, 255, 255, 255)) << "white left";
   EXPECT_TRUE(either(20 + 60, 40 + 23, 20 + 60, 40 + 22, 160, 0, 0)) << "borderColor bottom";
   EXPECT_TRUE(either(20 + 119, 40 + 5, 20 + 118, 40 + 5, 160, 0, 0)) << "borderColor right";
   menu->onMouseLeave(GuiInputEvent());

   eval("Menu.forceOnAction();");
   image = frame();
   // Open: the fill in fillColor.
   EXPECT_TRUE(is(at(image.get(), 20 + 60, 40 + 3), 200, 200, 200)) << "open fill";
   // The list below the control: the second row holds the red box at (textOffset.x, row y + 2).
   ASSERT_TRUE(menu->isOpen());
   GuiTextListCtrl* list = menu->openList();
   const Point2I rowAt = list->toGlobalPoint(Point2I(0, list->cellSize().y));
   EXPECT_GT(count(image.get(), RectI(rowAt.x + 4 + 2, rowAt.y + 2 + 2, 11, 6), 255, 0, 0), 50);
   EXPECT_EQ(count(image.get(), RectI(rowAt.x + 4, rowAt.y - list->cellSize().y + 2, 15, 10), 255, 0, 0), 0);
}

TEST_F(GuiPopUpGLTest, TheExtendedListFillsTheSelectedRowAndTheRowUnderTheMouse)
{
   eval("new GuiControlProfile(ExLook : MenuLook) { fillColorSEL = \"0 0 200 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiPopUpMenuCtrlEx(Menu) { profile = ExLook; position = \"20 40\"; extent = \"120 24\"; }; };"
        "Canvas.setContent(Screen);"
        "Menu.add(\"one\"); Menu.add(\"two\"); Menu.add(\"three\"); Menu.setSelected(1, false);"
        "Menu.forceOnAction();");
   GuiPopUpMenuBase* menu = named<GuiPopUpMenuBase>("Menu");
   ASSERT_TRUE(menu->isOpen());
   GuiTextListCtrl* list = menu->openList();
   const Point2I cell = list->cellSize();
   // A point near the right end of each row, clear of its text.
   const auto rowPoint = [&](S32 row)
   { return list->toGlobalPoint(Point2I(cell.x - 6, row * cell.y + cell.y / 2)); };

   std::unique_ptr<GBitmap> image(frame());
   EXPECT_TRUE(is(at(image.get(), rowPoint(1).x, rowPoint(1).y), 0, 0, 200)) << "selected row";
   EXPECT_FALSE(is(at(image.get(), rowPoint(0).x, rowPoint(0).y), 0, 0, 200)) << "plain row";
   EXPECT_FALSE(is(at(image.get(), rowPoint(0).x, rowPoint(0).y), 0, 160, 0)) << "plain row";

   GuiInputEvent move;
   move.mousePoint = rowPoint(1);
   list->onMouseMove(move);
   image = frame();
   EXPECT_TRUE(is(at(image.get(), rowPoint(1).x, rowPoint(1).y), 0, 160, 0))
       << "the mouse over the selected row";
   move.mousePoint = rowPoint(2);
   list->onMouseMove(move);
   image = frame();
   EXPECT_TRUE(is(at(image.get(), rowPoint(2).x, rowPoint(2).y), 0, 160, 0)) << "the row under the mouse";
   EXPECT_TRUE(is(at(image.get(), rowPoint(1).x, rowPoint(1).y), 0, 0, 200)) << "selected row";
}
