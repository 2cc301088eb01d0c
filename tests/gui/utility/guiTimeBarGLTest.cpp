// The time bar drawn on OpenGL through the canvas (SDL's offscreen driver): the box image placed
// along the track by the value, the two white track lines under the box's height, and the border.

#include "gui/guiPixelFixture.h"

#include <string>

namespace TimeBarPixels
{
using GLTest::Rgb;

const Rgb kBackdrop{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kBox{250, 20, 20};
const Rgb kBorder{20, 250, 20};

class GuiTimeBarGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(BarLook) { border = 0; };"
           "new GuiControlProfile(FramedBarLook) { border = 1; borderColor = \"20 250 20 255\"; };");
      // The box: 8 wide and 6 high, in one colour.
      writeImage("art/images/timeBox.png", {"-size", "8x6", "xc:rgb(250,20,20)"});
   }
};

TEST_F(GuiTimeBarGLTest, TheBoxSlidesAlongTheTrackByTheValue)
{
   // A bar of 200 x 30 at (100, 100); the box's left edge lies (200 - 8) x value - 20 + 4 along it,
   // 9 below the top; the track lines lie 6 and 7 below the top (the box's height).
   const S32 X = 100, Y = 100;
   const struct
   {
      const char* value;
      S32 boxLeft;
   } cases[] = {{"0.5", X + 80}, {"1", X + 176}, {"0.125", X + 8}};
   for (const auto& c : cases)
   {
      show("new GuiTimeBarCtrl(Bar) { profile = BarLook; position = \"100 100\"; extent = \"200 30\"; };");
      eval((std::string("Bar.setValue(") + c.value + ");").c_str());
      expect({{c.boxLeft, Y + 9, kBox, "the box's top-left pixel"},
              {c.boxLeft + 7, Y + 14, kBox, "the box's bottom-right pixel"},
              {c.boxLeft - 1, Y + 11, kBackdrop, "left of the box"},
              {c.boxLeft + 8, Y + 11, kBackdrop, "right of the box"},
              {c.boxLeft + 3, Y + 15, kBackdrop, "below the box"},
              {X + 2, Y + 6, kWhite, "the upper line's start"},
              {X + 150, Y + 7, kWhite, "the lower line"},
              {X + 150, Y + 5, kBackdrop, "above the lines"},
              {X + 150, Y + 8, kBackdrop, "below the lines"},
              {X + 1, Y + 6, kBackdrop, "left of the lines"},
              {X, Y, kBackdrop, "no border without the profile's"}},
             std::string("value ") + c.value + ": ");
      eval("Screen.delete();");
   }
}

TEST_F(GuiTimeBarGLTest, TheProfilesBorderOutlinesTheBar)
{
   show("new GuiTimeBarCtrl(Bar) { profile = FramedBarLook; position = \"100 100\"; extent = \"200 30\"; };");
   expect({{100, 100, kBorder, "top-left corner"},
           {299, 129, kBorder, "bottom-right corner"},
           {200, 129, kBorder, "bottom edge"},
           {101, 120, kBackdrop, "inside"}},
          "");
}
} // namespace TimeBarPixels
