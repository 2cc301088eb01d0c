// Colour pickers and gradient editors on OpenGL (SDL's offscreen driver): the hue strip's colours
// picked back from the frame at known x, the alpha ramp's pick keeping alpha 1, the selector lines'
// gap and the reticle switch, the blend square's layers and the palette's fill, the gradient's new
// stop taking the colour on screen under the click (OpenGL counts rows from the bottom) with and
// without a GUI scale, and a click outside the target keeping the colour picked before.

#include "gui/controls/guiColorPickerCtrl.h"
#include "gui/controls/guiGradientCtrl.h"

#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/textureAtlasCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

class GuiColorPickerGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      TextureAtlasCache::smEnabled = false;
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
           "new GuiControlProfile(PickerProfile) { border = 0; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      Con::writeVariable("$pref::Video::guiScale", "1");
      GuiTest::GuiGLFixture::TearDown();
   }
   void show(const std::string& controls)
   {
      eval(("new GuiControl(Screen) { profile = Backdrop; extent = \"640 480\"; " + controls +
            " }; Canvas.setContent(Screen);")
               .c_str());
   }
   static Rgb rgbOf(const ColorF& c)
   {
      return Rgb{int(std::lround(c.red * 255.0f)), int(std::lround(c.green * 255.0f)),
                 int(std::lround(c.blue * 255.0f))};
   }
   static void expectNear(const Rgb& actual, const Rgb& expected, int tolerance, const std::string& what)
   {
      EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
      EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
      EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
   }

   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiColorPickerGLTest, TheHueStripPicksTheColourDrawnAtTheSelector)
{
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"20 20\"; "
        "extent = \"140 30\"; displayMode = \"HorizColor\"; };");
   GuiColorPickerCtrl* picker = named<GuiColorPickerCtrl>("Picker");
   ASSERT_NE(picker, nullptr);
   // The picker rectangle starts at x 21; six bands of floor((139 + 4) / 6) = 23 pixels run through
   // red, magenta, blue, cyan, green, yellow and back to red.
   const Rgb table[7] = {{255, 0, 0}, {255, 0, 255}, {0, 0, 255}, {0, 255, 255},
                         {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
   for (S32 local : {2, 11, 34, 57, 80, 103, 126})
   {
      eval(("Picker.setSelectorPos(\"" + std::to_string(local) + " 10\");").c_str());
      std::unique_ptr<GBitmap> image(frame());
      const S32 x = 20 + local + 1, y = 20 + 10 + 1;
      const F32 along = (F32(x) + 0.5f - 21.0f) / 23.0f;
      const S32 band = S32(along);
      const F32 t = along - F32(band);
      const Rgb& a = table[band];
      const Rgb& b = table[band + 1];
      const Rgb expected{int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
                         int(std::lround(a.b + (b.b - a.b) * t))};
      const std::string what = "selector x " + std::to_string(local);
      expectNear(at(image.get(), x, y), expected, 6, what + " on screen");
      // The pick reads the very pixel the frame shows there.
      expectNear(rgbOf(picker->pickColor()), at(image.get(), x, y), 1, what + " picked");
      EXPECT_EQ(picker->pickColor().alpha, 1.0f) << what;
   }
}

TEST_F(GuiColorPickerGLTest, TheVerticalHueStripPicksTheRowDrawnAtTheSelector)
{
   // Bands 5 pixels high ((29 + 4) / 6): each row differs from the next, so a pick one row off shows.
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"20 20\"; "
        "extent = \"140 30\"; displayMode = \"VertColor\"; showReticle = false; };");
   GuiColorPickerCtrl* picker = named<GuiColorPickerCtrl>("Picker");
   for (S32 local : {3, 9, 14, 22})
   {
      eval(("Picker.setSelectorPos(\"40 " + std::to_string(local) + "\");").c_str());
      std::unique_ptr<GBitmap> image(frame());
      const S32 y = 20 + local + 1;
      const std::string what = "selector y " + std::to_string(local);
      expectNear(rgbOf(picker->pickColor()), at(image.get(), 61, y), 1, what);
      const auto apart = [](const Rgb& a, const Rgb& b)
      { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
      EXPECT_GT(apart(rgbOf(picker->pickColor()), at(image.get(), 61, y + 1)), 10)
          << what << ": not the row below";
   }
}

TEST_F(GuiColorPickerGLTest, TheAlphaRampPicksGreyWithFullAlpha)
{
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"20 20\"; "
        "extent = \"140 30\"; displayMode = \"HorizAlpha\"; showReticle = false; };");
   GuiColorPickerCtrl* picker = named<GuiColorPickerCtrl>("Picker");
   eval("Picker.setSelectorPos(\"69 10\");");
   std::unique_ptr<GBitmap> image(frame());
   const Rgb shown = at(image.get(), 90, 31);
   // Black at x 21 to white at x 160: half way is mid grey.
   expectNear(shown, Rgb{128, 128, 128}, 6, "ramp");
   expectNear(rgbOf(picker->pickColor()), shown, 1, "picked");
   EXPECT_EQ(picker->pickColor().alpha, 1.0f);
   // The value of a mode other than "Pallete" is the picked colour.
   const std::string value = eval("return Picker.getValue();");
   EXPECT_EQ(value.substr(value.rfind(' ') + 1), "1.000000");
}

TEST_F(GuiColorPickerGLTest, TheSelectorLinesLeaveAGapOfTwiceTheSelectorGapAndHideWithoutTheReticle)
{
   struct Case
   {
      const char* fields;
      bool lines;
   } cases[] = {{"selectorGap = 3;", true}, {"selectorGap = 3; showReticle = false;", false}};
   for (const Case& c : cases)
   {
      show(std::string("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"20 20\"; "
                       "extent = \"140 30\"; displayMode = \"HorizColor\"; ") +
           c.fields + " };");
      eval("Picker.setSelectorPos(\"70 14\");");
      std::unique_ptr<GBitmap> image(frame());
      // The selector stands at (91, 35) over the cyan-to-green band, which has no red: the line, white
      // at three quarters, shows in the red channel. Drawn along the pixel edge x = 91, it may land in
      // either column beside it. The upper line ends at 35 - 7, the lower starts at 35 + 6; a gap of
      // 1 would have drawn both into rows 30 to 39.
      const std::string what = c.fields;
      const auto red = [&](S32 y) { return std::max(at(image.get(), 90, y).r, at(image.get(), 91, y).r); };
      for (S32 y : {23, 27, 42, 48})
         if (c.lines)
            EXPECT_GT(red(y), 150) << what << " line at row " << y;
         else
            EXPECT_LT(red(y), 40) << what << " no line at row " << y;
      for (S32 y = 30; y < 40; y++)
         EXPECT_LT(red(y), 40) << what << " gap at row " << y;
      // The pick is the colour beneath the selector, line or no line.
      expectNear(rgbOf(named<GuiColorPickerCtrl>("Picker")->pickColor()), at(image.get(), 91, 35), 1,
                 what + " picked");
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiColorPickerGLTest, TheBlendSquareAndThePaletteShowTheBaseColour)
{
   show("new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"20 20\"; "
        "extent = \"140 30\"; displayMode = \"BlendColor\"; showReticle = false; baseColor = \"0 1 0 1\"; "
        "};"
        "new GuiColorPickerCtrl(Palette) { profile = PickerProfile; position = \"20 60\"; };");
   std::unique_ptr<GBitmap> image(frame());
   // The square over (21, 21) to (160, 50): white at the top left, the base colour at the top right,
   // black along the bottom.
   expectNear(at(image.get(), 21, 21), Rgb{255, 255, 255}, 8, "top left");
   expectNear(at(image.get(), 159, 21), Rgb{0, 255, 0}, 8, "top right");
   expectNear(at(image.get(), 90, 49), Rgb{0, 8, 0}, 10, "bottom");
   // At the middle the base colour is half whitened, then half darkened. One fan through the four
   // corners would have given grey there, half of white and half of clear black.
   expectNear(at(image.get(), 90, 35), Rgb{64, 128, 64}, 8, "middle");
   // A new picker is a palette filled with its magenta base colour.
   expectNear(at(image.get(), 90, 75), Rgb{255, 0, 255}, 2, "palette");
}

TEST_F(GuiColorPickerGLTest, AClickOnTheGradientAddsAStopOfTheColourOnScreen)
{
   struct Case
   {
      const char* what;
      const char* scale;
      S32 windowX, windowY;
   } cases[] = {
       {"scale 1", "1", 90, 25},
       // GUI units are window pixels times the scale: the gradient is drawn at half size.
       {"scale 2", "2", 45, 12},
   };
   for (const Case& c : cases)
   {
      Con::writeVariable("$pref::Video::guiScale", c.scale);
      show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; "
           "extent = \"140 30\"; displayMode = \"HorizAlpha\"; };");
      GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
      ASSERT_NE(gradient, nullptr) << c.what;
      std::unique_ptr<GBitmap> image(frame());
      const Rgb shown = at(image.get(), c.windowX, c.windowY);
      // White at the box's left (x 27) to black at its right (x 153).
      EXPECT_GT(shown.r, 90) << c.what;
      EXPECT_LT(shown.r, 170) << c.what;
      input.moveTo(c.windowX, c.windowY);
      input.button(SDL_BUTTON_LEFT, true);
      input.button(SDL_BUTTON_LEFT, false);
      ASSERT_EQ(gradient->alphaRange().size(), 3u) << c.what;
      // Sorted by position: the new stop sits between white and black with the grey drawn there.
      const ColorF picked = gradient->alphaRange()[1].currentColor();
      expectNear(rgbOf(picked), shown, 2, c.what);
      EXPECT_EQ(picked.alpha, 1.0f) << c.what;
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiColorPickerGLTest, AGradientOfTwoColourStopsBlendsBetweenTheSwatches)
{
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; "
        "extent = \"140 30\"; };");
   GuiGradientCtrl* gradient = named<GuiGradientCtrl>("Gradient");
   // A blue stop at local x 119 (the box's last place) beside the default red one at 0: red from the
   // box's left (x 27) to blue at x 146, then blue to the box's right end (x 153).
   gradient->addColorRange(Point2I(126, 5), ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   ASSERT_EQ(gradient->getColorCount(), 2);
   std::unique_ptr<GBitmap> image(frame());
   expectNear(at(image.get(), 28, 25), Rgb{253, 0, 2}, 4, "left end");
   // At x 90: (90.5 - 27) / 119 of the way.
   expectNear(at(image.get(), 90, 25), Rgb{119, 0, 136}, 6, "middle");
   expectNear(at(image.get(), 150, 25), Rgb{0, 0, 255}, 4, "after the last stop");
   // Outside the box (its last 7 columns) nothing of the gradient is drawn.
   expectNear(at(image.get(), 157, 25), Rgb{0, 0, 0}, 2, "beyond the box");
}

TEST_F(GuiColorPickerGLTest, AGradientAsWideAsTheIntegerRangeDrawsItsVisibleStart)
{
   // Its right end lies past 2^31: summed in 32 bits the box wrapped and nothing of it was drawn.
   // White to black over 2^31 pixels is white wherever it shows.
   show("new GuiGradientCtrl(Gradient) { profile = PickerProfile; position = \"20 20\"; "
        "extent = \"2147483647 30\"; displayMode = \"HorizAlpha\"; };");
   std::unique_ptr<GBitmap> image(frame());
   expectNear(at(image.get(), 40, 25), Rgb{255, 255, 255}, 4, "near its left end");
   expectNear(at(image.get(), 300, 25), Rgb{255, 255, 255}, 4, "far along");
   expectNear(at(image.get(), 300, 60), Rgb{0, 0, 0}, 2, "below it");
}
