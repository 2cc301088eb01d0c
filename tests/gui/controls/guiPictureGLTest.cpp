// Pictures and labels on OpenGL (SDL's offscreen driver), read back from the window: a picture
// stretched, fitted with margins and cropped, tinted by a team's colour without a match, tiled from
// an offset; a sprite sheet showing one cell of its grid, stretched or centred; a label's text in its
// profile's colour with no fill behind it.

#include "gui/controls/guiBitmapCtrl.h"

#include "gui/controls/guiAnimatedBitmapCtrl.h"

#include "gui/controls/guiTextCtrl.h"
#include "gui/guiGLTestSupport.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

std::string textOf(const Rgb& c)
{
   return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

class GuiPictureGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      // Left half red, right half blue; a white square; a label profile that would fill in green.
      writeImage("art/halves.png",
                 {"-size", "64x32", "xc:red", "-fill", "blue", "-draw", "rectangle 32,0 63,31"});
      writeImage("art/white.png", {"-size", "16x16", "xc:white"});
      writeImage("art/quarters.png",
                 {"-size", "64x64", "xc:red", "-fill", "blue", "-draw", "rectangle 32,0 63,31", "-fill",
                  "lime", "-draw", "rectangle 0,32 31,63", "-fill", "yellow", "-draw",
                  "rectangle 32,32 63,63"});
      // Three bands: red to 49, green to 63, blue to 99.
      writeImage("art/bands.png", {"-size", "100x64", "xc:red", "-fill", "lime", "-draw",
                                   "rectangle 50,0 63,63", "-fill", "blue", "-draw", "rectangle 64,0 99,63"});
      // Thirds: red, green, blue.
      writeImage("art/thirds.png",
                 {"-size", "96x32", "xc:red", "-fill", "lime", "-draw", "rectangle 32,0 63,31", "-fill",
                  "blue", "-draw", "rectangle 64,0 95,31"});
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
           "new GuiControlProfile(LabelProfile) { opaque = true; fillColor = \"0 255 0 255\"; border = 1; "
           "   fontType = \"Arial\"; fontSize = 40; fontColor = \"255 255 255 255\"; };");
   }
   std::string pixel(GBitmap* image, S32 x, S32 y) { return textOf(at(image, x, y)); }
};
} // namespace

TEST_F(GuiPictureGLTest, PicturesStretchFitCropTintAndTile)
{
   eval(
       "new GuiControl(Screen) { profile = Backdrop;"
       "   new GuiBitmapCtrl(Stretched) { bitmap = \"art/halves\"; position = \"0 0\"; extent = \"200 50\"; "
       "};"
       "   new GuiBitmapCtrl(Fitted) { bitmap = \"art/halves\"; position = \"0 100\"; extent = \"100 100\";"
       "      mStretchKeepAssRatioNoCut = true; };"
       "   new GuiBitmapCtrl(Cropped) { bitmap = \"art/halves\"; position = \"200 100\"; extent = \"64 64\";"
       "      mStretchKeepAssRatioCut = true; };"
       "   new GuiBitmapCtrl(Tinted) { bitmap = \"art/white\"; position = \"300 100\"; extent = \"40 40\"; };"
       "   new GuiBitmapCtrl(Tiled) { bitmap = \"art/quarters\"; position = \"400 100\"; extent = \"64 64\";"
       "      wrap = true; };"
       "};"
       "Canvas.setContent(Screen); Tinted.setSpecialBitmapMode(1); Tiled.setValue(0, 0);");
   std::unique_ptr<GBitmap> image(frame());
   struct Case
   {
      const char* what;
      S32 x, y;
      const char* rgb;
   } cases[] = {
       {"stretched left", 20, 25, "255 0 0"},
       {"stretched right", 180, 25, "0 0 255"},
       {"fitted: margin above", 50, 110, "0 0 0"},
       {"fitted: picture", 10, 150, "255 0 0"},
       {"fitted: margin below", 50, 190, "0 0 0"},
       // The 2:1 picture cropped to its middle square: red left of centre, blue right of it.
       {"cropped left", 205, 130, "255 0 0"},
       {"cropped right", 258, 130, "0 0 255"},
       // Team 1's colour without a match: (0.05, 0.95, 0.05).
       {"tinted", 320, 120, "13 242 13"},
       // Half the picture added to the offset: the tiles start at the picture's centre.
       {"tiled top left", 405, 105, "255 255 0"},
       {"tiled top right", 458, 105, "0 255 0"},
       {"tiled bottom left", 405, 158, "0 0 255"},
       {"tiled bottom right", 458, 158, "255 0 0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(pixel(image.get(), c.x, c.y), c.rgb) << c.what;
}

TEST_F(GuiPictureGLTest, ASpriteSheetShowsOneCellOfItsGrid)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiAnimatedBitmapCtrl(Stretched) { bitmap = \"art/quarters\"; position = \"0 300\";"
        "      extent = \"100 100\"; frameSize = \"32 32\"; };"
        "   new GuiAnimatedBitmapCtrl(Centred) { bitmap = \"art/quarters\"; position = \"200 300\";"
        "      extent = \"100 100\"; frameSize = \"32 32\"; centered = true; };"
        "   new GuiAnimatedBitmapCtrl(Banded) { bitmap = \"art/bands\"; position = \"400 300\";"
        "      extent = \"128 64\"; frameSize = \"64 64\"; };"
        "};"
        "Canvas.setContent(Screen);");
   struct Case
   {
      S32 frame;
      const char* rgb;
   } cases[] = {
       // Frames run row by row; one past the last shows the first.
       {0, "255 0 0"}, {1, "0 0 255"}, {2, "0 255 0"}, {3, "255 255 0"}, {5, "255 0 0"},
   };
   for (const Case& c : cases)
   {
      eval(("Stretched.setFrame(" + std::to_string(c.frame) + "); Centred.setFrame(" +
            std::to_string(c.frame) + ");")
               .c_str());
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_EQ(pixel(image.get(), 50, 350), c.rgb) << "stretched frame " << c.frame;
      EXPECT_EQ(pixel(image.get(), 5, 305), c.rgb) << "stretched over the whole control, frame " << c.frame;
      // At its own size, 32 by 32, in the middle of the control.
      EXPECT_EQ(pixel(image.get(), 250, 350), c.rgb) << "centred frame " << c.frame;
      EXPECT_EQ(pixel(image.get(), 220, 350), "0 0 0") << "beside the centred cell, frame " << c.frame;
   }

   // The grid comes from the picture, not from the texture OpenGL pads to 128 texels: a 100-wide
   // sheet of 64-wide frames has two columns of 50-pixel cells, so the second frame starts at 50,
   // in the green band; a 96-wide sheet of 32-wide frames has three frames, not four.
   eval("Banded.setFrame(1);"
        "new GuiAnimatedBitmapCtrl(Thirds) { bitmap = \"art/thirds\"; position = \"0 450\";"
        "   extent = \"32 32\"; frameSize = \"32 32\"; };"
        "Screen.add(Thirds);");
   for (S32 thirdsFrame = 0; thirdsFrame < 4; thirdsFrame++)
   {
      eval(("Thirds.setFrame(" + std::to_string(thirdsFrame) + ");").c_str());
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_EQ(pixel(image.get(), 403, 330), "0 255 0");
      EXPECT_EQ(pixel(image.get(), 460, 330), "0 0 255");
      const char* thirds[] = {"255 0 0", "0 255 0", "0 0 255", "255 0 0"};
      EXPECT_EQ(pixel(image.get(), 16, 466), thirds[thirdsFrame]) << "frame " << thirdsFrame << " of three";
   }
}

TEST_F(GuiPictureGLTest, ALabelDrawsItsTextWithoutFillOrBorder)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiTextCtrl(Label) { profile = LabelProfile; text = \"MMMM\"; position = \"100 100\";"
        "      extent = \"300 60\"; }; };"
        "Canvas.setContent(Screen);");
   std::unique_ptr<GBitmap> image(frame());
   S32 white = 0, green = 0;
   for (S32 y = 100; y < 160; y++)
      for (S32 x = 100; x < 400; x++)
      {
         const Rgb c = at(image.get(), x, y);
         white += c.r > 200 && c.g > 200 && c.b > 200;
         green += c.g > 200 && c.r < 50;
      }
   EXPECT_GT(white, 200) << "the text in its white font colour";
   EXPECT_EQ(green, 0) << "no fill";
   EXPECT_EQ(pixel(image.get(), 100, 100), "0 0 0") << "no border";
}
