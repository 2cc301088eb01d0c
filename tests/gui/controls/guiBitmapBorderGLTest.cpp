// Skinned borders and plain backgrounds on OpenGL (SDL's offscreen driver), read back from the
// window: the eight pieces of the profile's bitmap drawn around the rectangle and over a child that
// fills it, the inside filled only for an opaque profile, stretched edges that leave out their pieces'
// end pixels, and a background that draws its children but neither its profile's fill nor its border.

#include "gui/controls/guiBitmapBorderCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiPixelFixture.h"

namespace
{
class GuiBitmapBorderGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      writeImage("art/skin.png", GuiTest::cellPicture(8, 8, 6, 6));
      eval("new GuiControlProfile(SkinProfile) { bitmap = \"art/skin\"; };"
           "new GuiControlProfile(OpaqueSkin) { bitmap = \"art/skin\"; opaque = true; fillColor = \"0 0 255 "
           "255\"; };"
           "new GuiControlProfile(GreenFill) { opaque = true; fillColor = \"0 255 0 255\"; border = 0; };"
           "new GuiControlProfile(Boxed) { opaque = true; fillColor = \"255 255 0 255\"; border = 1; "
           "   borderColor = \"255 0 255 255\"; };");
   }
};
} // namespace

TEST_F(GuiBitmapBorderGLTest, TheEightPiecesFrameTheRectangleOverItsChildren)
{
   show("new GuiBitmapBorderCtrl(Frame) { profile = SkinProfile; position = \"100 100\"; extent = \"100 60\";"
        "   new GuiControl() { profile = GreenFill; extent = \"100 60\"; }; };"
        "new GuiBitmapBorderCtrl(Filled) { profile = OpaqueSkin; position = \"300 100\"; extent = \"100 "
        "60\"; };"
        "new GuiBackgroundCtrl(Back) { profile = Boxed; position = \"100 300\"; extent = \"100 60\";"
        "   new GuiControl() { profile = GreenFill; position = \"40 20\"; extent = \"20 20\"; }; };");
   const GLTest::Rgb green{0, 255, 0}, black{0, 0, 0}, blue{0, 0, 255};
   expect(
       {
           {102, 102, GuiTest::cellRgb(0), "top left"},
           {197, 102, GuiTest::cellRgb(1), "top right"},
           {150, 102, GuiTest::cellRgb(2), "top edge over the child"},
           {102, 130, GuiTest::cellRgb(3), "left edge"},
           {197, 130, GuiTest::cellRgb(4), "right edge"},
           {102, 157, GuiTest::cellRgb(5), "bottom left"},
           {150, 157, GuiTest::cellRgb(6), "bottom edge"},
           {197, 157, GuiTest::cellRgb(7), "bottom right"},
           {150, 130, green, "the child inside"},
           {350, 130, blue, "opaque profile fills the inside"},
           {150, 302, black, "background: no border"},
           {110, 310, black, "background: no fill"},
           {150, 330, green, "background: its child"},
       },
       "border");
}

TEST_F(GuiBitmapBorderGLTest, StretchedEdgesLeaveOutTheEndPixelsOfTheirPieces)
{
   // The top edge piece (cell 2) gets white first and last columns, the left edge piece (cell 3)
   // white first and last rows: a stretched edge that took them would start white.
   std::vector<std::string> picture = GuiTest::cellPicture(8, 8, 6, 6);
   picture.insert(picture.end(),
                  {"-fill", "white", "-draw", "rectangle 14,1 14,6", "-draw", "rectangle 19,1 19,6", "-draw",
                   "rectangle 21,1 26,1", "-draw", "rectangle 21,6 26,6"});
   writeImage("art/edged.png", picture);
   eval("new GuiControlProfile(EdgedSkin) { bitmap = \"art/edged\"; };");
   show("new GuiBitmapBorderCtrl(Edged) { profile = EdgedSkin; position = \"300 300\"; extent = \"100 60\"; "
        "};");
   expect(
       {
           {308, 302, GuiTest::cellRgb(2), "top edge by the top left corner"},
           {392, 302, GuiTest::cellRgb(2), "top edge by the top right corner"},
           {302, 308, GuiTest::cellRgb(3), "left edge below the top left corner"},
           {302, 352, GuiTest::cellRgb(3), "left edge above the bottom left corner"},
       },
       "edges");
}
