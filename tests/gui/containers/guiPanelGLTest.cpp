// Panels and forms on OpenGL (SDL's offscreen driver), read back from the window: a panel whose
// profile is not opaque shades its client area from the fill highlight colour at the left edge to
// the fill colour at the right, inside its border; an opaque one fills flat; the split container's
// bar in its fill colour; an empty form's "[none]" drawn in black; and from the profile's bitmap
// array a pane's header image and the three-part bar beside its caption, and a form's title bar.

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
      // Images 0 and 1 (collapsed and expanded headers) 20 x 20, then the bar's ends and middle.
      writeImage("art/pane.png",
                 GuiTest::piecePictureRows({{{20, 20}, {20, 20}, {4, 8}, {6, 8}, {4, 8}}}).args);
      writeImage("art/paneOne.png", GuiTest::piecePictureRows({{{20, 20}}}).args);
      eval("new GuiControlProfile(PaneFive) { bitmap = \"art/pane\"; hasBitmapArray = true;"
           "  fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(PaneOne : PaneFive) { bitmap = \"art/paneOne\"; };");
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

TEST_F(GuiPanelGLTest, APaneDrawsItsHeaderImageAndTheBarBesideItsCaption)
{
   // Empty captions: the bar starts where the caption would, at the title bar's width (20).
   show("new GuiPaneControl(Pane) { profile = PaneFive; caption = \"\"; position = \"100 100\"; "
        "  extent = \"200 150\"; new GuiControl() { profile = Backdrop; position = \"0 20\"; extent = \"200 "
        "130\"; }; };"
        "new GuiPaneControl(Plain) { profile = PaneOne; caption = \"\"; position = \"100 300\"; "
        "  extent = \"200 150\"; new GuiControl() { profile = Backdrop; position = \"0 20\"; extent = \"200 "
        "130\"; }; };");
   ASSERT_EQ(named<GuiPaneControl>("Pane")->getExtent(), Point2I(200, 150));
   // The bar's top: half the title bar less half the middle image, 106.
   const GLTest::Rgb black{0, 0, 0};
   expect(
       {
           {110, 110, GuiTest::cellRgb(1), "the expanded header image"},
           {121, 110, GuiTest::cellRgb(2), "the bar's left end"},
           {200, 110, GuiTest::cellRgb(3), "the bar's middle, stretched"},
           {298, 110, GuiTest::cellRgb(4), "the bar's right end"},
           {200, 103, black, "above the bar"},
           {110, 310, black, "one image: no header image"},
           {200, 310, black, "one image: no bar"},
       },
       "expanded");
   eval("Pane.setCollapsed(true);");
   ASSERT_EQ(named<GuiPaneControl>("Pane")->getExtent(), Point2I(200, 20));
   expect({{110, 110, GuiTest::cellRgb(0), "the collapsed header image"},
           {200, 110, GuiTest::cellRgb(3), "the bar stays"}},
          "collapsed");
}

TEST_F(GuiPanelGLTest, AFormDrawsItsTitleBarAcrossItsWidth)
{
   // The middle is the width less both ends plus one, so the right end reaches one pixel past the
   // form's right edge.
   show("new GuiFormCtrl(Form) { profile = PaneFive; caption = \"\"; position = \"350 100\"; "
        "  extent = \"200 100\"; };");
   const GLTest::Rgb black{0, 0, 0};
   expect(
       {
           {352, 110, GuiTest::cellRgb(2), "the bar's left end at the form's left edge"},
           {450, 110, GuiTest::cellRgb(3), "the bar's middle, stretched"},
           {550, 110, GuiTest::cellRgb(4), "the right end's last column, past the edge"},
           {551, 110, black, "past the right end"},
           {450, 103, black, "above the bar"},
       },
       "");
}
