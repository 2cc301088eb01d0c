// The classic window frame on OpenGL (SDL's offscreen driver), read back from the window: eight
// pieces of the profile's 23-cell picture around the fill, the focused top pieces while the focus
// is inside the window or nowhere and the unfocused ones otherwise, the close button over the top
// right corner, and no children while minimized. Each cell has its own colour.

#include "gui/containers/guiWindowCtrl.h"

#include "console/consoleTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiGLTestSupport.h"
#include "util/valueTicker.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Colours are compared as text so that a failed check prints readable numbers and expectations can
// be written as "r g b".
std::string frameText(const GLTest::Rgb& c)
{
   return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// Must give exactly the same format as frameText, since the two strings are compared with each
// other.
std::string frameCell(S32 n)
{
   const ColorI c = GuiTest::cellColor(n);
   return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

class GuiWindowGLTest : public GuiTest::GuiGLFixture
{
protected:
   // Everything a sample may hit has its own colour: black behind the windows, 250 grey for the
   // window's fill, blue for a child and the cell colours for the frame. A pixel therefore tells
   // which part was drawn there last.
   void beforeCanvas() override
   {
      writeImage("art/window.png", GuiTest::cellPicture(23, 6, 20, 20));
      eval(
          "new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
          "new GuiControlProfile(WindowProfile) { modal = true; bitmap = \"art/window\"; hasBitmapArray = "
          "true;"
          "   fontType = \"Arial\"; fontSize = 14; fillColor = \"250 250 250 255\"; };"
          "new GuiControlProfile(FieldProfile) { modal = true; tab = true; canKeyFocus = true; opaque = true;"
          "   fillColor = \"0 0 255 255\"; };");
   }
};
} // namespace

TEST_F(GuiWindowGLTest, TheClassicFrameDrawsItsPiecesByFocus)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"100 100\"; extent = \"200 150\";"
        "      new GuiControl(Inside) { profile = FieldProfile; position = \"40 60\"; extent = \"20 20\"; }; "
        "};"
        "   new GuiControl(Outside) { profile = FieldProfile; position = \"500 400\"; extent = \"20 20\"; };"
        "};"
        "Canvas.setContent(Screen);");
   // The rows share one scene and depend on their order: the first needs a canvas on which nothing
   // has taken the focus yet, so its script is empty. Cells 12 and 14 are the focused corner and
   // edge, 15 and 17 the unfocused ones.
   struct Case
   {
      const char* what;
      const char* focus;
      S32 corner, edge;
   } cases[] = {
       {"no focus anywhere", "", 12, 14},
       {"focus inside", "Inside.makeFirstResponder(true);", 12, 14},
       {"focus outside", "Outside.makeFirstResponder(true);", 15, 17},
   };
   for (const Case& c : cases)
   {
      eval(c.focus);
      // A new frame is taken after each change of focus; the bitmap belongs to the test and is
      // freed by the pointer.
      std::unique_ptr<GBitmap> image(frame());
      // The window covers (100, 100) to (300, 250), and the frame samples lie a few pixels inside
      // its edges.
      EXPECT_EQ(frameText(at(image.get(), 103, 103)), frameCell(c.corner)) << c.what << ": top left";
      EXPECT_EQ(frameText(at(image.get(), 200, 103)), frameCell(c.edge)) << c.what << ": top edge";
      // The close button covers x 280 to 300 at the top, so this point is 5 pixels into it and
      // shows cell 0 in place of the top right corner.
      EXPECT_EQ(frameText(at(image.get(), 285, 105)), frameCell(0)) << c.what << ": close button";
      EXPECT_EQ(frameText(at(image.get(), 103, 200)), frameCell(18)) << c.what << ": left edge";
      EXPECT_EQ(frameText(at(image.get(), 296, 200)), frameCell(19)) << c.what << ": right edge";
      EXPECT_EQ(frameText(at(image.get(), 103, 246)), frameCell(20)) << c.what << ": bottom left";
      EXPECT_EQ(frameText(at(image.get(), 200, 246)), frameCell(21)) << c.what << ": bottom edge";
      EXPECT_EQ(frameText(at(image.get(), 296, 246)), frameCell(22)) << c.what << ": bottom right";
      EXPECT_EQ(frameText(at(image.get(), 200, 200)), "250 250 250") << c.what << ": fill";
      // The child covers (140, 160) to (160, 180); this is its centre.
      EXPECT_EQ(frameText(at(image.get(), 150, 170)), "0 0 255") << c.what << ": child";
   }
}

// Minimized by its button, the window still draws its frame and its restore button, but not the
// child that now lies under its title.
TEST_F(GuiWindowGLTest, AMinimizedWindowDrawsItsFrameButNotItsChildren)
{
   eval("new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"100 100\"; extent = \"200 150\";"
        "      new GuiControl(Corner) { profile = FieldProfile; position = \"4 4\"; extent = \"20 16\"; };"
        "   };"
        "};"
        "Canvas.setContent(Screen);");
   GuiWindowCtrl* win = named<GuiWindowCtrl>("Win");
   ASSERT_NE(win, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   // The child covers (104, 104) to (124, 120), over the title bar. Seeing it first proves that
   // its absence later comes from minimizing.
   EXPECT_EQ(frameText(at(image.get(), 115, 112)), "0 0 255") << "the child while the window is open";

   GuiInputEvent press;
   // minimizeButtonRect is relative to the window, so the window's position is added. The same
   // event serves for press and release, because the button acts on a release over itself.
   press.mousePoint = Point2I(100, 100) + win->minimizeButtonRect().point + Point2I(5, 5);
   win->onMouseDown(press);
   win->onMouseUp(press);
   ASSERT_TRUE(win->isMinimized());
   // The slot is read back and not written as numbers, since it depends on the size of the canvas.
   const Point2I placed = win->getPosition();
   image = frame();
   // (11, 12) lies within the child's area of (4, 4) to (24, 20) in the window, so a child that
   // was still drawn would show blue here.
   EXPECT_EQ(frameText(at(image.get(), placed.x + 11, placed.y + 12)), frameCell(20))
       << "the frame's bottom corner, no child";
   // Asked for again, because the buttons follow the right edge and the window is now narrower.
   const RectI button = win->minimizeButtonRect();
   EXPECT_EQ(frameText(at(image.get(), placed.x + button.point.x + 10, placed.y + button.point.y + 10)),
             frameCell(6))
       << "the restore button";
}

TEST_F(GuiWindowGLTest, AWindowWithoutTheFramePictureDrawsAsAPlainControl)
{
   eval("new GuiControlProfile(PlainProfile) { opaque = true; fillColor = \"0 255 0 255\"; border = 0; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiWindowCtrl(Win) { profile = PlainProfile; position = \"100 100\"; extent = \"200 150\"; };"
        "};"
        "Canvas.setContent(Screen);");
   std::unique_ptr<GBitmap> image(frame());
   // The window refused to wake for lack of frame images, yet the samples below show that it is
   // still drawn, as a plain filled rectangle.
   EXPECT_FALSE(named("Win")->isAwake());
   EXPECT_EQ(frameText(at(image.get(), 150, 150)), "0 255 0") << "the profile's fill, no frame";
   EXPECT_EQ(frameText(at(image.get(), 101, 101)), "0 255 0") << "no title bar";
}

/// A nine-piece picture of 8 x 8 cells all of one colour, on the red separator.
static std::vector<std::string> uniformNinePart(const std::string& colour)
{
   // Replaces the argument after each "-fill" and keeps the others as they are. The loop stops one
   // before the end, so args[i + 1] exists even if "-fill" came last, and an empty list is left
   // alone.
   std::vector<std::string> args = GuiTest::cellPicture(9, 3, 8, 8);
   for (size_t i = 0; i + 1 < args.size(); i++)
      if (args[i] == "-fill")
         args[i + 1] = colour;
   return args;
}

TEST_F(GuiWindowGLTest, TheNinePartLookDrawsTitleBarAndBodyTintedByTheSpecialColour)
{
   // Body and bar get different plain colours, so a sample tells which of the two pictures covers
   // a point.
   writeImage("art/body.png", uniformNinePart("rgb(0,200,100)"));
   writeImage("art/bar.png", uniformNinePart("rgb(200,200,0)"));
   // The title text is made fully transparent, so letters cannot fall on the sampled points.
   eval("new GuiControlProfile(GameWindowProfile : WindowProfile) { ninePart1Image = \"art/body\";"
        "   ninePart2Image = \"art/bar\"; stretchBG = true; fontColor = \"0 0 0 0\"; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiWindowCtrl(Win) { profile = GameWindowProfile; position = \"100 100\"; extent = \"200 "
        "150\"; };"
        "   new GuiWindowCtrl(Bare) { profile = GameWindowProfile; position = \"400 100\"; extent = \"100 "
        "100\";"
        "      noTitleBar = true; };"
        "};"
        "Canvas.setContent(Screen);");
   // The bar's cells are 8 high, so it covers y 100 to 107: y 103 is in the bar and y 110 in the
   // body. The window ends at y 250, which leaves the backdrop at 252.
   struct Case
   {
      const char* what;
      S32 x, y;
      const char* rgb;
   } cases[] = {
       {"title bar, 8 high", 150, 103, "200 200 0"},
       {"body below the title bar", 150, 110, "0 200 100"},
       {"body's bottom right", 297, 247, "0 200 100"},
       {"below the window", 150, 252, "0 0 0"},
       {"without a title bar the body starts at the top", 450, 102, "0 200 100"},
   };
   std::unique_ptr<GBitmap> image(frame());
   for (const Case& c : cases)
      EXPECT_EQ(frameText(at(image.get(), c.x, c.y)), c.rgb) << c.what;

   // The tint multiplies the body by its red, green and blue; its fourth value does nothing.
   eval("Win.defineSpecialColour(\"1 0.5 0 0\");");
   image = frame();
   // The body's 0 200 100 times 1, 0.5 and 0 gives 0 100 0. The fourth value is 0 as well, and the
   // body is still fully visible.
   EXPECT_EQ(frameText(at(image.get(), 150, 180)), "0 100 0");
   EXPECT_EQ(frameText(at(image.get(), 150, 103)), "200 200 0") << "the title bar is not tinted";
}

// A window fading in through its fade ticker draws its children at the fade: a white picture at
// half the fade's opacity over the body comes out half way between the two.
TEST_F(GuiWindowGLTest, AFadingNinePartWindowFadesItsChildren)
{
   writeImage("art/body.png", uniformNinePart("rgb(0,200,100)"));
   writeImage("art/bar.png", uniformNinePart("rgb(200,200,0)"));
   writeImage("art/white.png", {"-size", "16x16", "xc:white"});
   eval("new GuiControlProfile(FadingProfile : WindowProfile) { ninePart1Image = \"art/body\";"
        "   ninePart2Image = \"art/bar\"; stretchBG = true; fontColor = \"0 0 0 0\"; };"
        "new GuiControlProfile(PictureProfile) { };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiWindowCtrl(Win) { profile = FadingProfile; position = \"100 100\"; extent = \"200 "
        "150\";"
        "      new GuiBitmapCtrl(Picture) { profile = PictureProfile; position = \"20 40\"; extent = \"60 "
        "60\";"
        "         bitmap = \"art/white\"; wrap = false; };"
        "   };"
        "};"
        "Canvas.setContent(Screen);");
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("FadingProfile");
   ASSERT_NE(profile, nullptr);
   // The match manager has to be registered before ticker data is added to it, and the data has to
   // be there before the window looks for it.
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   // Handed to the manager as a raw pointer; the test itself does not delete it.
   TickerValueData<float>* fade = new TickerValueData<float>();
   fade->values = {0.5f};
   manager->registerTickerData("windowFade", fade);
   // The flag and the field name belong together by index, and the name must be the one the ticker
   // data was registered under.
   profile->mWipeEnabled[1] = true;
   profile->mWipeFieldNames[1] = ConsoleTest::intern("windowFade");
   // Restarts the window's fade after the profile has been changed; the window woke before these
   // fields were set.
   eval("Win.resetWipe();");

   std::unique_ptr<GBitmap> image(frame());
   // At a fade of 0.5, white over the body's 0 200 100 gives 127.5, 227.5 and 177.5. The tolerance
   // of 12 leaves room for rounding in blending.
   const GLTest::Rgb picture = at(image.get(), 150, 170);
   EXPECT_NEAR(picture.r, 128, 12) << frameText(picture);
   EXPECT_NEAR(picture.g, 228, 12) << frameText(picture);
   EXPECT_NEAR(picture.b, 178, 12) << frameText(picture);
   // The picture starts at x 120, so this point is bare body. It keeps its full colour, so the
   // fade reaches the child and not the body.
   EXPECT_EQ(frameText(at(image.get(), 110, 180)), "0 200 100") << "the body beside it";
   // The window goes first, while the match its fade comes from still exists.
   eval("Win.delete();");
   manager->deleteObject();
}
