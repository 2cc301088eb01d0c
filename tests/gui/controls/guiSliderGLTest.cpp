// Sliders and slide shows on OpenGL (SDL's offscreen driver), read back from the window: the
// drawn slider's track, raised thumb and value text under it; a slide show's picture fading by its
// own transition, looping or holding its last key, and its text over a black copy.

#include "gui/controls/guiBGCtrl.h"
#include "gui/controls/guiSliderCtrl.h"

#include "console/simEvents.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiPixelFixture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

class GuiSliderGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      writeImage("art/red.png", {"-size", "64x32", "xc:red"});
      // Left cap, track, right cap, thumb and hovered thumb, each 8 x 20.
      writeImage("art/sliderCells.png", GuiTest::cellPicture(5, 5, 8, 20));
      eval("new GuiControlProfile(WhiteBackdrop) { opaque = true; fillColor = \"255 255 255 255\"; border = "
           "0; };"
           "new GuiControlProfile(SliderProfile) { fillColor = \"200 200 200 255\"; fontType = \"Arial\"; "
           "   fontSize = 16; fontColor = \"0 0 0 255\"; bevelColorHL = \"255 255 255 255\"; "
           "   bevelColorLL = \"0 0 0 255\"; };"
           "new GuiControlProfile(SkinnedSlider) { bitmap = \"art/sliderCells\"; };"
           "new Transition(Blink) { dataString[0] = \"0.5\"; dataString[3] = \"0 1 0\"; };");
   }
   /// The slider "Slider", 200 x 40 with the fields given, on a white screen.
   GuiSliderCtrl* onBackdrop(const std::string& fields)
   {
      eval(("new GuiControl(Screen) { profile = WhiteBackdrop; extent = \"640 480\"; "
            "   new GuiSliderCtrl(Slider) { extent = \"200 40\"; " +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
      return named<GuiSliderCtrl>("Slider");
   }
};
} // namespace

TEST_F(GuiSliderGLTest, TheDrawnSliderShowsItsTrackThumbAndValue)
{
   GuiSliderCtrl* slider = onBackdrop("profile = SliderProfile; position = \"20 20\"; ticks = 0;");
   ASSERT_TRUE(slider->displaysValue());
   // Value 0.5 on a track of 200 - (10 + 8) / 2 = 191: the thumb at 95 - 4 from the track's start
   // (x 25), 8 wide and 20 high at the top.
   EXPECT_EQ(slider->thumb().point, Point2I(91, 0));
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(),
                         {
                             {60, 30, Rgb{0, 0, 0}, "the track at the thumb's middle row"},
                             {119, 30, Rgb{200, 200, 200}, "the thumb's face"},
                             {60, 26, Rgb{255, 255, 255}, "above the track"},
                         },
                         3, "slider");
   // The value text ("0.500") lies under the thumb, from y 38: some of its pixels are dark.
   U32 dark = 0;
   for (S32 y = 38; y < 60; y++)
      for (S32 x = 90; x < 150; x++)
         dark += at(image.get(), x, y).r < 100 ? 1 : 0;
   EXPECT_GT(dark, 10u);
}

TEST_F(GuiSliderGLTest, ASlideShowPictureFadesByItsTransitionAndLoops)
{
   show("new GuiBGCtrl(Show) { extent = \"200 100\"; };");
   eval("Show.addElement(\"art/red\", \"Blink\");");
   GuiBGCtrl* slides = named<GuiBGCtrl>("Show");
   ASSERT_EQ(slides->imageElements().size(), 1u);
   // Half the width (100) at the picture's proportions: 100 x 50 from the top left. Keys every 32 ms:
   // clear, opaque, clear; looping brings the opaque key back at 96 ms.
   slides->setWakeTime(S32(Sim::currentTime()));
   struct Step
   {
      U32 advance;
      const char* script;
      Rgb centre;
      const char* what;
   } steps[] = {
       {0, "", Rgb{0, 0, 0}, "the first key: clear"},
       {32, "", Rgb{255, 0, 0}, "the second key: opaque"},
       {32, "", Rgb{0, 0, 0}, "the last key: clear"},
       {32, "", Rgb{255, 0, 0}, "looping: opaque again"},
       {0, "Show.setLooping(0);", Rgb{0, 0, 0}, "not looping: held at the last key"},
   };
   for (const Step& step : steps)
   {
      Sim::advanceTime(step.advance);
      eval(step.script);
      expect({{50, 25, step.centre, step.what},
              {150, 25, Rgb{0, 0, 0}, "right of the picture"},
              {50, 75, Rgb{0, 0, 0}, "below the picture"}},
             step.what);
   }
}

TEST_F(GuiSliderGLTest, ASkinnedSliderDrawsItsCapsTrackAndThumbFromTheProfileCells)
{
   show("new GuiSliderCtrl(Slider) { profile = SkinnedSlider; position = \"20 100\"; extent = \"200 20\"; "
        "   ticks = 0; };");
   GuiSliderCtrl* slider = named<GuiSliderCtrl>("Slider");
   ASSERT_TRUE(slider->hasTexture());
   // The thumb's size comes from its cell; at 0.5 it is drawn from x 20 + 5 + 95 - 4.
   EXPECT_EQ(slider->thumb().extent, Point2I(8, 20));
   expect({{22, 110, GuiTest::cellRgb(0), "left cap"},
           {60, 110, GuiTest::cellRgb(1), "track"},
           {215, 110, GuiTest::cellRgb(2), "right cap"},
           {119, 110, GuiTest::cellRgb(3), "thumb"}},
          "skinned slider");
}

TEST_F(GuiSliderGLTest, ASkinnedSliderShowsTheHoverThumbAndTicksBelowItsTrack)
{
   GuiSliderCtrl* slider = onBackdrop("profile = SkinnedSlider; position = \"20 100\"; ticks = 1;");
   ASSERT_TRUE(slider->hasTexture());
   slider->onMouseEnter(GuiInputEvent());
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(), {{119, 110, GuiTest::cellRgb(4), "the hovered thumb"}}, 2, "hovered");
   // 40 high, so the ticks hang below the 20-high cells: track 190 long from x 25, middle row 120;
   // ticks i = 0, 1, 2 near x 26, 121 and 216, black from row 125 to 132, then light grey one pixel
   // right from 126 to 134 (a line may light the pixel before its coordinate).
   const auto found = [&](S32 x0, S32 x1, S32 y0, S32 y1, U8 low, U8 high)
   {
      for (S32 y = y0; y <= y1; y++)
         for (S32 x = x0; x <= x1; x++)
         {
            const Rgb c = at(image.get(), x, y);
            if (c.r >= low && c.r <= high && c.g >= low && c.g <= high && c.b >= low && c.b <= high)
               return true;
         }
      return false;
   };
   for (S32 x : {26, 121, 216})
   {
      EXPECT_TRUE(found(x - 1, x, 125, 130, 0, 20)) << "black tick at " << x;
      EXPECT_TRUE(found(x, x + 1, 131, 132, 215, 240)) << "light tick below it at " << x + 1;
   }
   EXPECT_FALSE(found(60, 100, 122, 136, 0, 240)) << "nothing between the ticks";
   slider->onMouseLeave(GuiInputEvent());
   image = frame();
   GuiTest::expectPixels(image.get(), {{119, 110, GuiTest::cellRgb(3), "the thumb again"}}, 2, "left");
}

TEST_F(GuiSliderGLTest, ATrackAsLongAsTheIntegerRangeRunsRightFromItsStart)
{
   // The track's end lies past 2^31: summed in 32 bits it wrapped to the far left, and the line
   // ran left of the slider across the screen instead of right.
   eval("new GuiControl(Screen) { profile = WhiteBackdrop; extent = \"640 480\"; "
        "   new GuiSliderCtrl(Slider) { profile = SliderProfile; position = \"400 20\";"
        "      extent = \"2147483647 40\"; ticks = 0; value = 0; }; };"
        "Canvas.setContent(Screen);");
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(),
                         {
                             {500, 30, Rgb{0, 0, 0}, "the track right of the thumb"},
                             {200, 30, Rgb{255, 255, 255}, "left of the slider"},
                         },
                         2, "");
}

TEST_F(GuiSliderGLTest, ASlideShowTextIsDrawnOverABlackCopyTwoPixelsRightAndDown)
{
   eval("new Transition(Still) { };");
   show("new GuiBGCtrl(Show) { extent = \"200 100\"; bitmap = \"art/red\"; };");
   eval("Show.addTextElement(\"HH\", \"Still\", \"Arial\", 32);");
   ASSERT_EQ(named<GuiBGCtrl>("Show")->textElements().size(), 1u);
   std::unique_ptr<GBitmap> image(frame());
   // On the red backdrop the text is white and its copy black: the copy reaches two pixels further
   // right and down than the text.
   S32 whiteRight = -1, whiteBottom = -1, blackRight = -1, blackBottom = -1;
   for (S32 y = 0; y < 100; y++)
      for (S32 x = 0; x < 200; x++)
      {
         const Rgb c = at(image.get(), x, y);
         if (c.r > 240 && c.g > 240 && c.b > 240)
         {
            whiteRight = std::max(whiteRight, x);
            whiteBottom = std::max(whiteBottom, y);
         }
         else if (c.r < 15 && c.g < 15 && c.b < 15)
         {
            blackRight = std::max(blackRight, x);
            blackBottom = std::max(blackBottom, y);
         }
      }
   ASSERT_GE(whiteRight, 0) << "the text is drawn";
   ASSERT_GE(blackRight, 0) << "its shadow is drawn";
   EXPECT_EQ(blackRight, whiteRight + 2);
   EXPECT_EQ(blackBottom, whiteBottom + 2);
   GuiTest::expectPixels(image.get(), {{190, 90, Rgb{255, 0, 0}, "the backdrop beside the text"}}, 2,
                         "slide-show text");
}
