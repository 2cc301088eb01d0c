// List box items on OpenGL (SDL's offscreen driver), read back from the window: the colour bullet
// (a filled 5 x 5 square in a black outline) and the coloured text of a coloured item, and the
// selection's fill behind a selected item, and the tooltip of the item under the pointer.

#include "gui/controls/guiListBoxCtrl.h"

#include "gui/guiGLTestSupport.h"

#include <memory>

namespace
{
using GLTest::Rgb;

class GuiListBoxGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"128 128 128 255\"; border = 0; };"
           "new GuiControlProfile(ListLook) { fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255 "
           "255\"; fillColorSEL = \"0 0 255 255\"; };");
   }
   static bool near(const Rgb& c, U8 r, U8 g, U8 b) { return c.r == r && c.g == g && c.b == b; }
};
} // namespace

TEST_F(GuiListBoxGLTest, BulletsTextColoursAndTheSelectionFill)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiListBoxCtrl(List) { profile = ListLook; position = \"0 0\"; fitParentWidth = false; }; };"
        "Canvas.setContent(Screen);"
        "List.addItem(\"MMMM\", \"1 0 0\"); List.addItem(\"MMMM\"); List.addItem(\"MMMM\", \"0 1 0\");"
        "List.setCurSel(1);");
   GuiListBoxCtrl* list = named<GuiListBoxCtrl>("List");
   const S32 h = list->itemSize().y;
   std::unique_ptr<GBitmap> image(frame());

   // Row 0: the red square from (1, 6), its outline one pixel further out, red text after the bullet.
   EXPECT_TRUE(near(at(image.get(), 1, 6), 255, 0, 0));
   EXPECT_TRUE(near(at(image.get(), 3, 9), 255, 0, 0));
   EXPECT_TRUE(near(at(image.get(), 0, 5), 0, 0, 0));
   EXPECT_TRUE(near(at(image.get(), 0, 11), 0, 0, 0));
   EXPECT_TRUE(near(at(image.get(), 3, 11), 0, 0, 0));
   EXPECT_TRUE(near(at(image.get(), 7, 8), 128, 128, 128));
   S32 redText = 0;
   for (S32 x = 11; x < list->itemSize().x; x++)
      for (S32 y = 0; y < h; y++)
      {
         const Rgb c = at(image.get(), x, y);
         redText += c.r > 160 && c.g < 80 && c.b < 80;
      }
   EXPECT_GT(redText, 10);

   // Row 1, selected: the fill where no text is; row 2's bullet is green.
   const Rgb fill = at(image.get(), 1, h + 1);
   EXPECT_TRUE(near(fill, 0, 0, 255)) << int(fill.r) << " " << int(fill.g) << " " << int(fill.b);
   EXPECT_TRUE(near(at(image.get(), 3, 2 * h + 8), 0, 255, 0));

   // Without bullets the coloured rows draw text only: no black outline is left.
   eval("List.colorBullet = false;");
   image = frame();
   for (S32 y = 0; y < h; y++)
      for (S32 x = 0; x < 12; x++)
         EXPECT_FALSE(near(at(image.get(), x, y), 0, 0, 0)) << x << "," << y;
}

TEST_F(GuiListBoxGLTest, TheItemUnderThePointerGivesTheTooltip)
{
   eval("new GuiControlProfile(TipLook) { fontType = \"Arial\"; fontSize = 14; opaque = true;"
        "   fillColor = \"255 255 0 255\"; fontColor = \"0 0 0 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiListBoxCtrl(List) { profile = ListLook; tooltipProfile = TipLook; position = \"0 0\";"
        "      fitParentWidth = false; }; };"
        "Canvas.setContent(Screen);"
        "List.addItem(\"first\"); List.addItem(\"second\"); List.setItemTooltip(0, \"the first one\");");
   GuiListBoxCtrl* list = named<GuiListBoxCtrl>("List");
   frame();
   const S32 h = list->itemSize().y;
   // Over item 0 its own tooltip is drawn in place of the control's (none here).
   EXPECT_TRUE(list->renderItemTooltip(Point2I(5, h / 2), Point2I(5, h / 2), ""));
   // Over item 1, whose tooltip is empty, the empty text leaves nothing to draw.
   EXPECT_FALSE(list->renderItemTooltip(Point2I(5, h + h / 2), Point2I(5, h + h / 2), "own"));
   // Below the items the given text passes through.
   EXPECT_TRUE(list->renderItemTooltip(Point2I(5, 3 * h), Point2I(5, 3 * h), "own"));
   EXPECT_FALSE(list->renderItemTooltip(Point2I(5, 3 * h), Point2I(5, 3 * h), ""));
}
