// The buttons' looks on OpenGL (SDL's offscreen driver), driven into their states by input events
// and read back from the window: the text button's and the icon button's four theme frames, the check box's
// six images, the border button's outlines with the highlight drawn last, the swatch's grid through a
// half-transparent colour, the bitmap button's state files and centred picture, and the bitmap text
// button's label. Generated pictures give each bitmap-array cell its own colour, so each pixel names
// the cell drawn there.

#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiIconButtonCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/textureAtlasCache.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

// Drops the alpha, so a cell's colour can be compared with a pixel read back from the window.
Rgb rgbOf(const ColorI& c)
{
   return Rgb{c.red, c.green, c.blue};
}

// Comparing colours as text lets a failed EXPECT_EQ print both as "r g b", and lets a test write
// black as "0 0 0".
std::string textOf(const Rgb& c)
{
   return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// The tolerance holds per channel and is inclusive: Rgb{128, 0, 127} with 2 accepts a red from 126
// to 130.
bool nearColor(const Rgb& a, const Rgb& b, int tolerance)
{
   return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
          std::abs(a.b - b.b) <= tolerance;
}

// Runs the buttons on a real GL canvas. The hooks set up the profile and the input helper, the
// test body builds a screen by script and moves the mouse, and the helpers below render a frame
// and sample it. Cell colours from cellColor tie a sampled pixel to the picture cell it came from.
class GuiButtonGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      // A static flag shared by the whole process, so TearDown has to set it back for the tests
      // that run afterwards.
      TextureAtlasCache::smEnabled = false;
      // The opaque black fill gives pixels that no button paints a known value, which the "0 0 0"
      // checks depend on.
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      GuiTest::GuiGLFixture::TearDown();
   }
   /// The colour at a pixel of a fresh frame.
   Rgb pixel(S32 x, S32 y)
   {
      // The caller owns the bitmap that frame() returns. A new frame is rendered per call, so
      // tests that sample several points of one state keep a single image instead of calling pixel
      // repeatedly.
      std::unique_ptr<GBitmap> image(frame());
      return at(image.get(), x, y);
   }
   // One state of a button: the script to run, where the mouse goes, whether the left button is
   // held, and the expected frame, counted from 1.
   struct FrameCase
   {
      const char* what;
      const char* script;
      S32 x, y;
      bool down;
      S32 state;
   };
   /// Drives the 60 x 40 button at (100, 100) into each case and checks the nine-piece frame drawn.
   template<size_t N> void expectFrames(const FrameCase (&cases)[N])
   {
      // The cases share one button and nothing undoes their scripts, so a state set by one case
      // carries over into those after it. The order of a table is therefore part of the test.
      for (const FrameCase& c : cases)
      {
         eval(c.script);
         input.moveTo(c.x, c.y);
         if (c.down)
            input.button(SDL_BUTTON_LEFT, true);
         // A frame takes nine cells. State 3 starts at cell 18, so the checks expect cell 18 in
         // the top-left corner, 26 in the bottom-right and 22 in the centre.
         const S32 first = 9 * (c.state - 1);
         // Rendered before the release below, while a pressed case still holds the button.
         std::unique_ptr<GBitmap> image(frame());
         // Corners unscaled, the centre stretched over the rest.
         EXPECT_EQ(textOf(at(image.get(), 101, 101)), textOf(rgbOf(GuiTest::cellColor(first)))) << c.what;
         // The button spans x 100 to 159 and y 100 to 139, so its last 8 x 8 piece starts at (152,
         // 132) and contains this point.
         EXPECT_EQ(textOf(at(image.get(), 158, 138)), textOf(rgbOf(GuiTest::cellColor(first + 8)))) << c.what;
         EXPECT_EQ(textOf(at(image.get(), 130, 120)), textOf(rgbOf(GuiTest::cellColor(first + 4)))) << c.what;
         if (c.down)
            input.button(SDL_BUTTON_LEFT, false);
      }
   }
   // Renders its own frame, so it sees the state at the moment of the call. The default tolerance
   // of 0 demands the exact colour.
   void expectPixel(S32 x, S32 y, const Rgb& expected, const std::string& what, int tolerance = 0)
   {
      const Rgb got = pixel(x, y);
      EXPECT_TRUE(nearColor(got, expected, tolerance))
          << what << ": " << textOf(got) << " != " << textOf(expected);
   }

   GuiTest::CanvasInput input;
};
} // namespace

// Frame 1 is normal, 2 is pressed or switched on, 3 is hovered and 4 is inactive.
TEST_F(GuiButtonGLTest, TheTextButtonDrawsItsThemeFrameOfEachState)
{
   // Thirty-six cells make four frames of nine pieces.
   writeImage("art/theme.png", GuiTest::cellPicture(36, 9, 8, 8));
   eval(
       "new GuiControlProfile(ThemeProfile) { modal = true; bitmap = \"art/theme\"; hasBitmapArray = true; };"
       "new GuiControl(Screen) { profile = Backdrop;"
       "   new GuiButtonCtrl(Themed) { profile = ThemeProfile; position = \"100 100\"; extent = \"60 40\"; "
       "}; };"
       "Canvas.setContent(Screen);");
   // Stops here if the bitmap was not taken as a theme, since the frame checks below would then
   // fail without telling why.
   ASSERT_TRUE(named<GuiButtonCtrl>("Themed")->hasTheme());
   // The press comes before the change to ToggleButton, so its release does not switch the button
   // on. The last case is still on and also hovered, which shows that the inactive frame wins over
   // both.
   const FrameCase cases[] = {
       {"normal", "", 400, 400, false, 1},
       {"hovered", "", 130, 120, false, 3},
       {"pressed", "", 130, 120, true, 2},
       {"on", "Themed.buttonType = ToggleButton; Themed.setStateOn(true);", 400, 400, false, 2},
       {"inactive", "Themed.setActive(false);", 130, 120, false, 4},
   };
   expectFrames(cases);
}

TEST_F(GuiButtonGLTest, TheTextButtonsNinePartSkinsFollowPressAndHover)
{
   // Three skins of nine 8 x 8 pieces: pressed (cells 0-8), normal (9-17) and hover (18-26).
   writeImage("art/pressed.png", GuiTest::cellPicture(9, 3, 8, 8, 0));
   // Starting the colours at cell 9 here, and at 18 for the hover skin, keeps the three files'
   // colours apart, so a pixel tells which skin was drawn as well as which piece.
   writeImage("art/normal.png", GuiTest::cellPicture(9, 3, 8, 8, 9));
   writeImage("art/hover.png", GuiTest::cellPicture(9, 3, 8, 8, 18));
   eval("new GuiControlProfile(SkinProfile) { modal = true; ninePart1Image = \"art/pressed\";"
        "   ninePart2Image = \"art/normal\"; ninePart3Image = \"art/hover\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiButtonCtrl(Skinned) { profile = SkinProfile; position = \"100 100\"; extent = \"60 40\"; "
        "}; };"
        "Canvas.setContent(Screen);");
   // 'first' is the cell number of the expected skin's first piece; its centre is eight further
   // on, so the normal skin is checked as cells 9 and 17.
   struct Case
   {
      const char* what;
      S32 x, y;
      bool down;
      S32 first;
   } cases[] = {
       {"normal", 400, 400, false, 9},
       {"hovered", 130, 120, false, 18},
       {"pressed", 130, 120, true, 0},
   };
   for (const Case& c : cases)
   {
      // The pressed case leaves the mouse over the button, so it also shows that the pressed skin
      // wins over the hover skin.
      input.moveTo(c.x, c.y);
      if (c.down)
         input.button(SDL_BUTTON_LEFT, true);
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_EQ(textOf(at(image.get(), 101, 101)), textOf(rgbOf(GuiTest::cellColor(c.first)))) << c.what;
      // A nine-part image keeps its centre as its last piece.
      EXPECT_EQ(textOf(at(image.get(), 130, 120)), textOf(rgbOf(GuiTest::cellColor(c.first + 8)))) << c.what;
      if (c.down)
         input.button(SDL_BUTTON_LEFT, false);
   }
}

TEST_F(GuiButtonGLTest, CheckBoxesShowTheImageOfTheirStateBesideTheLabel)
{
   // The six cells are, in order: off, on, off pressed, on pressed, off inactive, on inactive.
   // With four cells, an inactive box shows cell 2 whether it is on or off.
   writeImage("art/six.png", GuiTest::cellPicture(6, 6, 16, 16));
   writeImage("art/four.png", GuiTest::cellPicture(4, 4, 16, 16));
   eval("new GuiControlProfile(SixBoxes) { modal = true; bitmap = \"art/six\"; hasBitmapArray = true; };"
        "new GuiControlProfile(FourBoxes) { modal = true; bitmap = \"art/four\"; hasBitmapArray = true; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiCheckBoxCtrl(Six) { profile = SixBoxes; position = \"100 100\"; extent = \"100 20\"; text "
        "= \"\"; };"
        "   new GuiCheckBoxCtrl(Four) { profile = FourBoxes; position = \"100 200\"; extent = \"100 20\"; "
        "text = \"\"; };"
        "};"
        "Canvas.setContent(Screen);");
   // The on or off state carries over between cases: "on pressed" has no script and relies on the
   // case before it having switched the boxes on.
   struct Case
   {
      const char* what;
      const char* script;
      bool pressed;
      /// The second box is checked only while nothing is pressed.
      S32 six, four;
   } cases[] = {
       {"off", "", false, 0, 0},
       {"on", "Six.setStateOn(true); Four.setStateOn(true);", false, 1, 1},
       {"on pressed", "", true, 3, 3},
       {"off pressed", "Six.setStateOn(false); Four.setStateOn(false);", true, 2, 2},
       {"off inactive", "Six.setActive(false); Four.setActive(false);", false, 4, 2},
       {"on inactive",
        "Six.setActive(true); Four.setActive(true); Six.setStateOn(true); Four.setStateOn(true);"
        "Six.setActive(false); Four.setActive(false);",
        false, 5, 2},
   };
   for (const Case& c : cases)
   {
      eval(c.script);
      if (c.pressed)
      {
         // A point inside the first box, which covers (100, 102) to (115, 117).
         input.moveTo(105, 110);
         input.button(SDL_BUTTON_LEFT, true);
      }
      std::unique_ptr<GBitmap> image(frame());
      // A 16-pixel box in a 20-pixel control sits 2 pixels down.
      EXPECT_EQ(textOf(at(image.get(), 100, 102)), textOf(rgbOf(GuiTest::cellColor(c.six)))) << c.what;
      // The opposite corner of the box from the check above; the next check takes the row just
      // above the box, which must still be backdrop.
      EXPECT_EQ(textOf(at(image.get(), 115, 117)), textOf(rgbOf(GuiTest::cellColor(c.six)))) << c.what;
      EXPECT_EQ(textOf(at(image.get(), 108, 101)), "0 0 0") << c.what;
      if (c.pressed)
      {
         input.button(SDL_BUTTON_LEFT, false);
         // The release toggled the box: put it back.
         eval("Six.setStateOn(!Six.isStateOn());");
         // Ends the hover, so that the next case starts with the mouse away from both boxes.
         input.moveTo(400, 400);
      }
      else
         EXPECT_EQ(textOf(at(image.get(), 108, 210)), textOf(rgbOf(GuiTest::cellColor(c.four)))) << c.what;
   }
}

TEST_F(GuiButtonGLTest, BorderButtonsDrawTheHighlightOverTheSelection)
{
   // Red, green and blue stand for the plain border, the selection and the highlight, so the
   // ring's colour names the outline drawn last.
   eval("new GuiControlProfile(Outlines) { modal = true; border = 1; borderThickness = 2;"
        "   borderColor = \"255 0 0 255\"; fontColorSEL = \"0 255 0 255\"; fontColorHL = \"0 0 255 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiBorderButtonCtrl(Frame) { profile = Outlines; position = \"100 100\"; extent = \"60 40\"; "
        "}; };"
        "Canvas.setContent(Screen);");
   struct Case
   {
      const char* what;
      S32 x, y;
      bool down;
      Rgb ring;
   } cases[] = {
       {"idle", 400, 400, false, Rgb{255, 0, 0}},
       {"hovered", 130, 120, false, Rgb{0, 0, 255}},
       {"pressed and hovered", 130, 120, true, Rgb{0, 0, 255}},
   };
   for (const Case& c : cases)
   {
      input.moveTo(c.x, c.y);
      if (c.down)
         input.button(SDL_BUTTON_LEFT, true);
      std::unique_ptr<GBitmap> image(frame());
      // With a thickness of 2 the ring covers x 100 and 101. Column 102 and the centre must stay
      // black, as the button fills nothing inside its outline.
      EXPECT_EQ(textOf(at(image.get(), 100, 100)), textOf(c.ring)) << c.what;
      EXPECT_EQ(textOf(at(image.get(), 101, 120)), textOf(c.ring)) << c.what;
      EXPECT_EQ(textOf(at(image.get(), 102, 120)), "0 0 0") << c.what;
      EXPECT_EQ(textOf(at(image.get(), 130, 120)), "0 0 0") << c.what;
      if (c.down)
         input.button(SDL_BUTTON_LEFT, false);
   }
   // Pressed after the mouse left: the selection colour alone.
   input.moveTo(130, 120);
   input.button(SDL_BUTTON_LEFT, true);
   // Leaving while the button is held takes the highlight away, so blue no longer covers green.
   input.moveTo(400, 400);
   // The type has to change first: setStateOn on a push button only redraws and would leave it
   // off.
   eval("Frame.buttonType = ToggleButton; Frame.setStateOn(true);");
   // Released outside the button, this is no click, so it does not toggle the state that was just
   // set.
   input.button(SDL_BUTTON_LEFT, false);
   expectPixel(100, 100, Rgb{0, 255, 0}, "on");
}

TEST_F(GuiButtonGLTest, TheSwatchShowsItsGridThroughAHalfTransparentColour)
{
   // A plain blue picture in place of a grid, so the blend has one expected value wherever it is
   // sampled.
   writeImage("core/art/gui/images/transp_grid.png", {"-size", "8x8", "xc:rgb(0,0,255)"});
   eval("new GuiControlProfile(GuiInspectorSwatchButtonProfile) { modal = true; borderColor = \"255 255 255 "
        "255\";"
        "   borderColorHL = \"0 255 0 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiSwatchButtonCtrl(Swatch) { position = \"100 100\"; extent = \"60 40\"; color = \"1 0 0 "
        "0.5\"; }; };"
        "Canvas.setContent(Screen);");
   input.moveTo(400, 400);
   // Half of 255 is 127.5 for both the red on top and the blue below, hence 128 and 127 with a
   // tolerance of 2 for rounding.
   std::unique_ptr<GBitmap> image(frame());
   // Red at half over blue.
   EXPECT_TRUE(nearColor(at(image.get(), 130, 120), Rgb{128, 0, 127}, 2))
       << textOf(at(image.get(), 130, 120));
   // When idle the white border lies one pixel inside the edge, leaving the outermost pixel black;
   // on hover the highlight colour reaches that outermost pixel.
   EXPECT_EQ(textOf(at(image.get(), 100, 100)), "0 0 0");
   EXPECT_EQ(textOf(at(image.get(), 101, 101)), "255 255 255");
   input.moveTo(130, 120);
   std::unique_ptr<GBitmap> hovered(frame());
   EXPECT_EQ(textOf(at(hovered.get(), 100, 100)), "0 255 0");
}

TEST_F(GuiButtonGLTest, BitmapButtonsShowTheirStateFiles)
{
   // The control is given the base name "art/ok" and finds the normal, hover and pressed pictures
   // by the endings _n, _h and _d.
   writeImage("art/ok_n.png", {"-size", "8x8", "xc:rgb(200,0,0)"});
   writeImage("art/ok_h.png", {"-size", "8x8", "xc:rgb(0,200,0)"});
   writeImage("art/ok_d.png", {"-size", "8x8", "xc:rgb(0,0,200)"});
   eval("new GuiControlProfile(Pictures) { modal = true; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiBitmapButtonCtrl(Ok) { profile = Pictures; position = \"100 100\"; extent = \"60 40\";"
        "      bitmap = \"art/ok\"; }; };"
        "Canvas.setContent(Screen);");
   input.moveTo(400, 400);
   expectPixel(130, 120, Rgb{200, 0, 0}, "normal");
   input.moveTo(130, 120);
   expectPixel(130, 120, Rgb{0, 200, 0}, "hovered");
   input.button(SDL_BUTTON_LEFT, true);
   // The last pixel of the button, so this also shows the 8 x 8 picture stretched over the full 60
   // x 40.
   expectPixel(159, 139, Rgb{0, 0, 200}, "pressed");
   input.button(SDL_BUTTON_LEFT, false);
   // The mouse is still over the button, yet the normal picture is expected: an inactive button
   // ignores the hover, and there is no separate picture for it here.
   eval("Ok.setActive(false);");
   expectPixel(130, 120, Rgb{200, 0, 0}, "inactive");
}

TEST_F(GuiButtonGLTest, BitmapButtonsStretchOrCentreTheirPicture)
{
   // One file without a state ending is enough here, since only the placement is tested.
   writeImage("art/dot.png", {"-size", "8x8", "xc:rgb(200,0,0)"});
   eval("new GuiControlProfile(Pictures) { modal = true; };");
   // An 8 x 8 picture on a 60 x 40 button at (100, 100): centred it covers (126, 116) to (133, 123).
   struct Case
   {
      const char* mode;
      Rgb corner, centre, justOutside;
   } cases[] = {
       {"Stretched", Rgb{200, 0, 0}, Rgb{200, 0, 0}, Rgb{200, 0, 0}},
       {"Centered", Rgb{0, 0, 0}, Rgb{200, 0, 0}, Rgb{0, 0, 0}},
   };
   input.moveTo(400, 400);
   for (const Case& c : cases)
   {
      eval((std::string("new GuiControl(Screen) { profile = Backdrop;"
                        "   new GuiBitmapButtonCtrl(Ok) { profile = Pictures; position = \"100 100\";"
                        "      extent = \"60 40\"; bitmap = \"art/dot\"; bitmapMode = ") +
            c.mode + "; }; }; Canvas.setContent(Screen);")
               .c_str());
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_EQ(textOf(at(image.get(), 102, 102)), textOf(c.corner)) << c.mode;
      // Centring leaves (60 - 8) / 2 = 26 pixels at the left and (40 - 8) / 2 = 16 above. This is
      // the first covered pixel, the next check takes the last one, and the one after it lies a
      // step beyond.
      EXPECT_EQ(textOf(at(image.get(), 126, 116)), textOf(c.centre)) << c.mode;
      EXPECT_EQ(textOf(at(image.get(), 133, 123)), textOf(c.centre)) << c.mode;
      EXPECT_EQ(textOf(at(image.get(), 134, 124)), textOf(c.justOutside)) << c.mode;
      // Clears the canvas and deletes the screen, because the next case creates new objects named
      // Screen and Ok.
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiButtonGLTest, ABitmapTextButtonsLabelShiftsWhilePressedAndKeepsItsColour)
{
   // The same grey plate serves every state, so what differs between frames is the label. Grey 50
   // is far outside the tolerance of 40 around either font colour.
   writeImage("art/plate.png", {"-size", "8x8", "xc:rgb(50,50,50)"});
   eval("new GuiControlProfile(Labelled) { modal = true; fontType = \"Arial\"; fontSize = 20;"
        "   fontColor = \"255 255 0 255\"; fontColorHL = \"0 255 255 255\"; justify = \"Left\";"
        "   textOffset = \"10 0\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiBitmapButtonTextCtrl(Ok) { profile = Labelled; position = \"100 100\";"
        "      extent = \"80 40\"; bitmap = \"art/plate\"; text = \"H\"; }; };"
        "Canvas.setContent(Screen);");
   // The label's top-left pixel in the font colour, and whether the highlight colour shows anywhere.
   auto label = [&](Point2I& topLeft, bool& highlightColour)
   {
      std::unique_ptr<GBitmap> image(frame());
      // A start value beyond the scanned area, x 100 to 179 and y 100 to 139. It survives when no
      // label pixel is found.
      topLeft.set(1000, 1000);
      highlightColour = false;
      for (S32 y = 100; y < 140; y++)
         for (S32 x = 100; x < 180; x++)
         {
            const Rgb c = at(image.get(), x, y);
            // Smoothed glyph edges blend with the grey plate. Red is 50 + 205 * coverage and must
            // reach 215, so a pixel counts from about 80 percent coverage.
            if (nearColor(c, Rgb{255, 255, 0}, 40))
            {
               // The two minima are taken separately, giving the corner of the label's bounding
               // box, which need not be a lit pixel itself.
               topLeft.x = std::min(topLeft.x, x);
               topLeft.y = std::min(topLeft.y, y);
            }
            highlightColour = highlightColour || nearColor(c, Rgb{0, 255, 255}, 40);
         }
   };
   Point2I normal, hovered, pressed;
   bool normalHL, hoveredHL, pressedHL;
   input.moveTo(400, 400);
   label(normal, normalHL);
   input.moveTo(140, 120);
   label(hovered, hoveredHL);
   input.button(SDL_BUTTON_LEFT, true);
   label(pressed, pressedHL);
   input.button(SDL_BUTTON_LEFT, false);

   // Has to come first: with no label drawn, the positions would all be (1000, 1000) and the hover
   // comparison would pass.
   ASSERT_LT(normal.x, 1000) << "the label is drawn";
   // The button starts at x 100 and the offset is 10. The glyph may begin a little further right,
   // so this is a lower bound.
   EXPECT_GE(normal.x, 110) << "the label starts at the profile's text offset";
   EXPECT_EQ(hovered, normal);
   EXPECT_EQ(pressed, normal + Point2I(1, 1));
   EXPECT_FALSE(normalHL || hoveredHL || pressedHL) << "the label stays in fontColor in every state";
}

TEST_F(GuiButtonGLTest, TheIconButtonDrawsItsArrayFrameOfEachState)
{
   // Four nine-piece frames; unlike the text button, hover draws frame 2 and a press frame 3.
   writeImage("art/iconTheme.png", GuiTest::cellPicture(36, 9, 8, 8));
   eval("new GuiControlProfile(IconThemeProfile) { modal = true; bitmap = \"art/iconTheme\";"
        "   hasBitmapArray = true; border = -2; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiIconButtonCtrl(Iconic) { profile = IconThemeProfile; position = \"100 100\";"
        "      extent = \"60 40\"; }; };"
        "Canvas.setContent(Screen);");
   // A forced highlight draws the pressed frame with the mouse far away. It lasts until cleared,
   // so the last case clears it before deactivating the button, and frame 4 then comes from the
   // inactive state alone.
   const FrameCase cases[] = {
       {"normal", "", 400, 400, false, 1},
       {"hovered", "", 130, 120, false, 2},
       {"pressed", "", 130, 120, true, 3},
       {"forced", "Iconic.setForceHighlight(1);", 400, 400, false, 3},
       {"inactive", "Iconic.setForceHighlight(0); Iconic.setActive(false);", 400, 400, false, 4},
   };
   expectFrames(cases);
}
