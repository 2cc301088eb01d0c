// The text list's rows on OpenGL (SDL's offscreen driver), read back from the window: fields drawn
// at their column offsets past the 4-pixel margin, a hidden column, the selected row's box, an
// inactive row's colour and fields clipped to their columns.

#include "gui/controls/guiTextListCtrl.h"

#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiGLTestSupport.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

class GuiTextListGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
           "new GuiControlProfile(ListLook) { fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255 "
           "255\";"
           "   fontColorHL = \"255 255 0 255\"; borderColorHL = \"255 0 0 255\"; fillColorHL = \"0 0 255 "
           "255\";"
           "   fontColorNA = \"0 255 0 255\"; };");
   }
   /// Columns (first and last x) holding text pixels brighter than grey in the row band.
   void textSpan(GBitmap* image, S32 top, S32 bottom, S32& first, S32& last)
   {
      first = -1;
      last = -1;
      for (S32 x = 0; x < 400; x++)
         for (S32 y = top; y < bottom; y++)
         {
            const Rgb c = at(image, x, y);
            if (c.r > 128 && c.g > 128)
            {
               if (first < 0)
                  first = x;
               last = x;
               break;
            }
         }
   }
};
} // namespace

TEST_F(GuiTextListGLTest, FieldsStartAtTheirColumnsAndNegativeColumnsAreHidden)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiTextListCtrl(List) { profile = ListLook; position = \"0 0\"; columns = \"0 -1 120\";"
        "      fitParentWidth = false; }; };"
        "Canvas.setContent(Screen);"
        "List.addRow(1, \"\\tHIDDEN TEXT HERE\\tWW\"); List.addRow(2, \"WW\");");
   GuiTextListCtrl* list = named<GuiTextListCtrl>("List");
   GFont* font = list->getProfile()->font();
   ASSERT_NE(font, nullptr);
   const S32 rowHeight = list->cellSize().y;

   std::unique_ptr<GBitmap> image(frame());
   S32 first, last;
   // Row 0: only the third field, from 124 pixels on (glyph bearings may move it a pixel or two).
   textSpan(image.get(), 0, rowHeight, first, last);
   EXPECT_GE(first, 124);
   EXPECT_LE(first, 127);
   EXPECT_LE(last, 124 + S32(font->textWidth("WW")));
   // Row 1: its one field at the margin of 4.
   textSpan(image.get(), rowHeight, 2 * rowHeight, first, last);
   EXPECT_GE(first, 4);
   EXPECT_LE(first, 7);

   // The selected row gets its box: the border colour at the edge, the fill inside.
   eval("List.setSelectedRow(1);");
   image = frame();
   const Rgb edge = at(image.get(), 0, rowHeight);
   const Rgb inside = at(image.get(), 2, rowHeight + 2);
   EXPECT_TRUE(edge.r == 255 && edge.g == 0 && edge.b == 0) << int(edge.r) << " " << int(edge.g);
   EXPECT_TRUE(inside.r == 0 && inside.g == 0 && inside.b == 255) << int(inside.r) << " " << int(inside.b);
}

TEST_F(GuiTextListGLTest, InactiveRowsAreGreyedAndClippedFieldsStopAtTheirColumn)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiTextListCtrl(List) { profile = ListLook; position = \"0 0\"; columns = \"0 60\";"
        "      fitParentWidth = false; clipColumnText = true; }; };"
        "Canvas.setContent(Screen);"
        "List.addRow(1, \"WWWWWWWWWWWW\\t\"); List.addRow(2, \"WW\"); List.setRowActive(2, false);");
   GuiTextListCtrl* list = named<GuiTextListCtrl>("List");
   const S32 rowHeight = list->cellSize().y;
   std::unique_ptr<GBitmap> image(frame());
   // Row 0's first field is cut at its column's width, 60 - 4 pixels from the margin at 4.
   S32 first, last;
   textSpan(image.get(), 0, rowHeight, first, last);
   EXPECT_GE(first, 4);
   EXPECT_GT(last, 40) << "the field reaches its column's end";
   EXPECT_LT(last, 60) << "and stops there";
   // Row 1 is inactive: drawn in fontColorNA, never in fontColor.
   U32 green = 0, white = 0;
   for (S32 y = rowHeight; y < 2 * rowHeight; y++)
      for (S32 x = 0; x < 60; x++)
      {
         const Rgb c = at(image.get(), x, y);
         green += c.r < 60 && c.g > 200 && c.b < 60;
         white += c.r > 200 && c.g > 200 && c.b > 200;
      }
   EXPECT_GT(green, 5u);
   EXPECT_EQ(white, 0u);
}
