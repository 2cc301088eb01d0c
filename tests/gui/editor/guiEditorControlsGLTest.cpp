// The separator and the rectangle handles on OpenGL (SDL's offscreen driver): horizontal and vertical
// lines as two-pixel inset boxes inside the border margin, a caption with its line pieces (none after
// a caption that fills the width), a vertical separator ignoring its caption, an invisible separator,
// and the nine handles with the box outline in the border colour or a custom colour.

#include "gui/editor/guiRectHandles.h"
#include "gui/editor/guiSeparatorCtrl.h"

#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiPixelFixture.h"

#include <memory>

namespace
{
using GLTest::Rgb;

const Rgb kBlack{0, 0, 0};
const Rgb kFill{0, 0, 250};
const Rgb kBorder{250, 250, 0};
const Rgb kCustom{250, 0, 250};

class GuiEditorControlsGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(LineProfile) { opaque = false; border = 0; fillColor = \"0 0 250 255\"; "
           "borderColor = \"250 250 0 255\"; fontColor = \"255 255 255 255\"; fontType = \"Arial\"; "
           "fontSize = 14; };");
   }
   S32 fontHeight()
   {
      GuiControlProfile* profile = named<GuiControlProfile>("LineProfile");
      return profile && profile->font() ? S32(profile->font()->getHeight()) : 0;
   }
};
} // namespace

TEST_F(GuiEditorControlsGLTest, SeparatorsDrawInsetLinesAroundTheirCaption)
{
   show(
       "new GuiSeparatorCtrl(Plain) { profile = LineProfile; type = \"Horizontal\"; position = \"100 100\"; "
       "extent = \"200 20\"; };"
       "new GuiSeparatorCtrl(Upright) { profile = LineProfile; position = \"100 200\"; caption = "
       "\"Ignored\"; };"
       "new GuiSeparatorCtrl(Titled) { profile = LineProfile; type = \"Horizontal\"; position = \"100 300\"; "
       "extent = \"300 20\"; caption = \"Ab\"; leftMargin = 10; };"
       "new GuiSeparatorCtrl(Hidden) { profile = LineProfile; type = \"Horizontal\"; invisible = true; "
       "position = \"100 400\"; extent = \"200 20\"; };");
   ASSERT_GT(fontHeight(), 2);
   const S32 titledY = 300 + (fontHeight() - 2) / 2;
   expect(
       {// The horizontal line, an inset box (102, 110) 196 x 2: fill above, border colour below.
        {103, 110, kFill, "horizontal start"},
        {295, 110, kFill, "horizontal end"},
        {150, 111, kBorder, "horizontal lower row"},
        {101, 110, kBlack, "inside the left margin"},
        {298, 110, kBlack, "inside the right margin"},
        // The default vertical separator, 12 x 35: (106, 202) two wide, 31 high.
        {106, 202, kFill, "vertical top"},
        {106, 215, kBorder, "vertical left column"},
        {107, 203, kBorder, "vertical right column"},
        {106, 201, kBlack, "above the vertical line"},
        {106, 233, kBlack, "below the vertical line"},
        {108, 215, kBlack, "right of the vertical line"},
        // The captioned line: 10 pixels before the caption, then the line after it to the edge.
        {103, titledY, kFill, "piece before the caption"},
        {109, titledY, kFill, "end of the piece before"},
        {380, titledY, kFill, "line after the caption"},
        {397, titledY, kFill, "line to the control's edge"},
        {150, 410, kBlack, "invisible"}},
       "separators: ");
   EXPECT_EQ(eval("return Upright.type;"), "Vertical");
   EXPECT_EQ(eval("return Plain.type;"), "Horizontal");
}

TEST_F(GuiEditorControlsGLTest, ACaptionThatFillsTheWidthLeavesNoLine)
{
   show("new GuiSeparatorCtrl(Full) { profile = LineProfile; type = \"Horizontal\"; position = \"100 100\"; "
        "extent = \"40 20\"; caption = \"A caption far wider than forty pixels\"; };");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const S32 y = 100 + (fontHeight() - 2) / 2;
   for (S32 x = 100; x < 140; x++)
      for (S32 row : {y, y + 1})
      {
         const Rgb got = at(image.get(), x, row);
         EXPECT_FALSE(GuiTest::near(got, kFill, 2) || GuiTest::near(got, kBorder, 2))
             << "line at " << x << "," << row;
      }
}

TEST_F(GuiEditorControlsGLTest, InvisibleSeparatorsKeepTheirBoxAndCaptionsNeedNoMargin)
{
   eval("new GuiControlProfile(BoxProfile : LineProfile) { opaque = true; border = 1; };");
   show("new GuiSeparatorCtrl(Hidden) { profile = BoxProfile; type = \"Horizontal\"; invisible = true; "
        "position = \"100 100\"; extent = \"200 20\";"
        "   new GuiSeparatorCtrl(Child) { profile = LineProfile; type = \"Horizontal\"; "
        "position = \"0 0\"; extent = \"100 6\"; }; };"
        "new GuiSeparatorCtrl(Flush) { profile = LineProfile; type = \"Horizontal\"; position = \"100 300\"; "
        "extent = \"300 20\"; caption = \"Ab\"; };");
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The control's own fill and border stay; neither its line nor its children are drawn.
   EXPECT_TRUE(GuiTest::near(at(image.get(), 150, 111), kFill, 2)) << "no line's lower row";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 150, 104), kFill, 2)) << "no child's line";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 100, 110), kBorder, 2)) << "the control's border";
   // Without a left margin the caption starts at the border margin with no line before it.
   const S32 y = 300 + (fontHeight() - 2) / 2;
   for (S32 x = 100; x < 106; x++)
      EXPECT_FALSE(GuiTest::near(at(image.get(), x, y), kFill, 2)) << "line before the caption at " << x;
   EXPECT_TRUE(GuiTest::near(at(image.get(), 380, y), kFill, 2)) << "line after the caption";
}

TEST_F(GuiEditorControlsGLTest, HandlesDrawTheBoxAndNineSquares)
{
   show("new GuiRectHandles(Plain) { profile = LineProfile; position = \"100 100\"; extent = \"100 100\"; };"
        "new GuiRectHandles(Custom) { profile = LineProfile; position = \"300 100\"; extent = \"200 100\"; "
        "handleRect = \"0.25 0.5 0.5 0.5\"; handleSize = 6; useCustomColor = true; "
        "handleColor = \"250 0 250 255\"; };");
   expect(
       {// The whole extent: corner handles at (0, 0), (90, 0), (0, 90), (90, 90).
        {100, 100, kBorder, "top-left"},
        {108, 108, kBorder, "top-left's last pixel"},
        {190, 100, kBorder, "top-right"},
        {100, 199, kBorder, "bottom-left"},
        {198, 198, kBorder, "bottom-right"},
        {145, 100, kBorder, "top"},
        {145, 195, kBorder, "bottom"},
        {100, 145, kBorder, "left"},
        {195, 145, kBorder, "right"},
        {150, 150, kBorder, "centre"},
        {120, 100, kBorder, "outline between handles"},
        {120, 120, kBlack, "inside the box"},
        {111, 145, kBlack, "between left and centre"},
        // The custom box: (350, 150) to (450, 200) with 6-pixel handles in the custom colour.
        {350, 150, kCustom, "custom top-left"},
        {444, 194, kCustom, "custom bottom-right"},
        {397, 172, kCustom, "custom centre"},
        {370, 150, kCustom, "custom outline"},
        {370, 170, kBlack, "inside the custom box"},
        {340, 140, kBlack, "outside the custom box"}},
       "handles: ");
}

TEST_F(GuiEditorControlsGLTest, HandlesOfABoxReachingToTheIntegerLimitsDrawTheirVisiblePart)
{
   // The first box's right and bottom edges lie past 2^31: summed in 32 bits its outline wrapped and
   // ran left of the control. The second starts 2^31 pixels left and ends at x 299.
   show("new GuiRectHandles(FarDown) { profile = LineProfile; position = \"400 300\"; "
        "extent = \"2147483647 2147483647\"; };"
        "new GuiRectHandles(FarLeft) { profile = LineProfile; position = \"-2147483347 100\"; "
        "extent = \"2147483647 100\"; };");
   expect({{404, 304, kBorder, "the far-reaching box's top-left handle"},
           {500, 300, kBorder, "its top edge"},
           {400, 400, kBorder, "its left edge"},
           {500, 400, kBlack, "inside it"},
           {200, 300, kBlack, "left of it"},
           {295, 104, kBorder, "the far-left box's top-right handle"},
           {295, 195, kBorder, "its bottom-right handle"},
           {200, 100, kBorder, "its top edge"},
           {200, 150, kBlack, "inside it"},
           {350, 150, kBlack, "right of it"}},
          "far handles: ");
}
