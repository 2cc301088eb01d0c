// The classic window frame on OpenGL (SDL's offscreen driver), read back from the window: eight
// pieces of the profile's 23-cell picture around the fill, the focused top pieces while the focus
// is inside the window or nowhere and the unfocused ones otherwise, the close button over the top
// right corner, and no children while minimized. Each cell has its own colour.

#include "gui/containers/guiWindowCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiGLTestSupport.h"

#include <memory>
#include <string>

namespace
{
std::string frameText(const GLTest::Rgb& c)
{
   return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

std::string frameCell(S32 n)
{
   const ColorI c = GuiTest::cellColor(n);
   return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

class GuiWindowGLTest : public GuiTest::GuiGLFixture
{
protected:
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
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_EQ(frameText(at(image.get(), 103, 103)), frameCell(c.corner)) << c.what << ": top left";
      EXPECT_EQ(frameText(at(image.get(), 200, 103)), frameCell(c.edge)) << c.what << ": top edge";
      EXPECT_EQ(frameText(at(image.get(), 285, 105)), frameCell(0)) << c.what << ": close button";
      EXPECT_EQ(frameText(at(image.get(), 103, 200)), frameCell(18)) << c.what << ": left edge";
      EXPECT_EQ(frameText(at(image.get(), 296, 200)), frameCell(19)) << c.what << ": right edge";
      EXPECT_EQ(frameText(at(image.get(), 103, 246)), frameCell(20)) << c.what << ": bottom left";
      EXPECT_EQ(frameText(at(image.get(), 200, 246)), frameCell(21)) << c.what << ": bottom edge";
      EXPECT_EQ(frameText(at(image.get(), 296, 246)), frameCell(22)) << c.what << ": bottom right";
      EXPECT_EQ(frameText(at(image.get(), 200, 200)), "250 250 250") << c.what << ": fill";
      EXPECT_EQ(frameText(at(image.get(), 150, 170)), "0 0 255") << c.what << ": child";
   }
}

TEST_F(GuiWindowGLTest, AWindowWithoutTheFramePictureDrawsAsAPlainControl)
{
   eval("new GuiControlProfile(PlainProfile) { opaque = true; fillColor = \"0 255 0 255\"; border = 0; };"
        "new GuiControl(Screen) { profile = Backdrop;"
        "   new GuiWindowCtrl(Win) { profile = PlainProfile; position = \"100 100\"; extent = \"200 150\"; };"
        "};"
        "Canvas.setContent(Screen);");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_FALSE(named("Win")->isAwake());
   EXPECT_EQ(frameText(at(image.get(), 150, 150)), "0 255 0") << "the profile's fill, no frame";
   EXPECT_EQ(frameText(at(image.get(), 101, 101)), "0 255 0") << "no title bar";
}
