// Panels and forms on OpenGL (SDL's offscreen driver), read back from the window: a panel whose
// profile is not opaque shades its client area from the fill highlight colour at the left edge to
// the fill colour at the right, inside its border; an opaque one fills flat; the split container's
// bar in its fill colour; and an empty form's "[none]" drawn in black.

#include "gui/containers/guiFormCtrl.h"
#include "gui/containers/guiPanel.h"
#include "gui/containers/guiSplitContainer.h"

#include "gui/guiPixelFixture.h"

#include <memory>

namespace
{
class GuiPanelGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval(
          "new GuiControlProfile(Shaded) { opaque = false; border = 0; fillColor = \"0 0 200 255\";"
          "  fillColorHL = \"200 0 0 255\"; };"
          "new GuiControlProfile(Framed : Shaded) { border = 1; borderThickness = 3; borderColor = \"0 255 0 "
          "255\"; };"
          "new GuiControlProfile(Flat) { opaque = true; border = 0; fillColor = \"40 80 120 255\"; "
          "  fillColorHL = \"200 0 0 255\"; };"
          "new GuiControlProfile(Bar) { opaque = false; border = 0; fillColor = \"255 255 0 255\"; };"
          "new GuiControlProfile(White) { opaque = true; border = 0; fillColor = \"255 255 255 255\";"
          "  fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255 255\"; justify = \"Center\"; };");
   }
};
} // namespace

TEST_F(GuiPanelGLTest, APanelShadesFromTheHighlightAtTheLeftToTheFillAtTheRight)
{
   show("new GuiPanel() { profile = Shaded; position = \"100 100\"; extent = \"201 50\"; };"
        "new GuiPanel() { profile = Framed; position = \"100 200\"; extent = \"201 50\"; };"
        "new GuiPanel() { profile = Flat; position = \"400 100\"; extent = \"100 50\"; };");
   expect(
       {
           {100, 120, {200, 0, 0}, "left column: the highlight"},
           {300, 120, {0, 0, 200}, "right column: the fill"},
           {200, 120, {100, 0, 100}, "middle: the average"},
           {99, 120, {0, 0, 0}, "left of the panel"},
           {101, 201, {0, 255, 0}, "the border"},
           {103, 220, {200, 0, 0}, "inside the border: the highlight"},
           {297, 220, {0, 0, 200}, "inside the border on the right: the fill"},
           {450, 120, {40, 80, 120}, "an opaque panel fills flat"},
       },
       "");
}

TEST_F(GuiPanelGLTest, TheSplitterBarAndAnEmptyFormsNone)
{
   show("new GuiSplitContainer(Split) { profile = Bar; position = \"100 100\"; extent = \"200 100\"; "
        "splitPoint = \"100 0\"; };"
        "new GuiFormCtrl(Form) { profile = White; position = \"350 100\"; extent = \"200 100\"; };");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(named<GuiSplitContainer>("Split")->splitterBounds(), RectI(98, 0, 4, 100));
   // The bar (2 x 2 wide) around x 100 in the split container's fill colour.
   GuiTest::expectPixels(image.get(), {{199, 150, {255, 255, 0}, "bar"}, {200, 150, {255, 255, 0}, "bar"}},
                         2);
   // "[none]" is the only thing drawn darker than the white content area.
   U32 dark = 0;
   for (U32 y = 120; y < 200; y++)
      for (U32 x = 350; x < 550; x++)
      {
         const U8* p = image->getAddress(x, y);
         if (p[0] < 60 && p[1] < 60 && p[2] < 60)
            dark++;
      }
   EXPECT_GT(dark, 20u);
   EXPECT_EQ(image->getAddress(355, 125)[0], 255);
}
