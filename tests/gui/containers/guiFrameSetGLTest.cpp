// Frame-set dividers on OpenGL (SDL's offscreen driver), read back from the window: drawn in the
// border colour over the children, shortened by the fudge factor at both ends, and not drawn at all
// with borderEnable alwaysOff.

#include "gui/containers/guiFrameSetCtrl.h"

#include "gui/guiPixelFixture.h"

namespace
{
class GuiFrameSetGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(Cell) { opaque = true; border = 0; fillColor = \"0 0 255 255\"; };");
   }
   void showFrames(const char* fields)
   {
      show(std::string(
               "new GuiFrameSetCtrl() { position = \"100 100\"; extent = \"200 100\"; columns = \"0 100\";"
               " rows = \"0 50\"; borderColor = \"255 0 0 255\"; ") +
           fields +
           " new GuiControl() { profile = Cell; }; new GuiControl() { profile = Cell; };"
           " new GuiControl() { profile = Cell; }; new GuiControl() { profile = Cell; }; };");
   }
};
} // namespace

TEST_F(GuiFrameSetGLTest, DividersAreDrawnInTheBorderColourOverTheFrames)
{
   showFrames("fudgeFactor = 10;");
   expect(
       {
           {197, 150, {255, 0, 0}, "column divider"},
           {150, 147, {255, 0, 0}, "row divider"},
           {197, 105, {0, 0, 0}, "column divider shortened by the fudge factor at the top"},
           {105, 147, {0, 0, 0}, "row divider shortened at the left"},
           {150, 120, {0, 0, 255}, "a frame"},
           {250, 180, {0, 0, 255}, "the last frame"},
       },
       "");
}

TEST_F(GuiFrameSetGLTest, NoDividersWithBorderEnableOff)
{
   showFrames("borderEnable = alwaysOff;");
   expect({{197, 150, {0, 0, 0}, "no column divider"}, {150, 147, {0, 0, 0}, "no row divider"}}, "");
}
