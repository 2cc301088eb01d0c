// The number field's arrow column on OpenGL (SDL's offscreen driver), read back from the window:
// the column's fill, its dividing lines in the font colour, and the two black arrows, the one held
// drawn a pixel further out.

#include "gui/controls/guiTextEditSliderCtrl.h"

#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

class GuiTextEditSliderGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
           "new GuiControlProfile(NumberLook) { opaque = true; border = 0; canKeyFocus = true;"
           "   fontType = \"Arial\"; fontSize = 14; fillColor = \"0 0 160 255\"; fillColorHL = \"0 0 160 "
           "255\";"
           "   fontColor = \"255 255 255 255\"; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
      eval("new GuiControl(Screen) { profile = Backdrop;"
           "   new GuiTextEditSliderCtrl(Number) { profile = NumberLook; position = \"100 100\"; "
           "      extent = \"200 30\"; range = \"0 10\"; }; };"
           "Canvas.setContent(Screen);");
   }
   static bool isColour(const Rgb& c, const Rgb& expected)
   {
      return c.r == expected.r && c.g == expected.g && c.b == expected.b;
   }

   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiTextEditSliderGLTest, TheArrowColumnHasItsFillLinesAndArrows)
{
   // The column starts at b = 100 + 200 - 14 = 286; the middle line is at y = 115.
   const Rgb fill{0, 0, 160}, white{255, 255, 255}, black{0, 0, 0};
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_TRUE(isColour(at(image.get(), 288, 104), fill)) << "the column's fill beside the up arrow";
   // One-pixel lines along pixel edges light the pixels on one side of them.
   EXPECT_TRUE(isColour(at(image.get(), 285, 108), white) || isColour(at(image.get(), 286, 108), white))
       << "the line down the column's left edge";
   EXPECT_TRUE(isColour(at(image.get(), 290, 114), white) || isColour(at(image.get(), 290, 115), white))
       << "the line across the middle";
   // The up arrow from its apex (293, 102) to its base at y 114; the down one from (293, 128) to 117.
   EXPECT_TRUE(isColour(at(image.get(), 293, 110), black)) << "inside the up arrow";
   EXPECT_TRUE(isColour(at(image.get(), 293, 113), black)) << "the up arrow's last row";
   EXPECT_TRUE(isColour(at(image.get(), 293, 122), black)) << "inside the down arrow";

   // Held, the up arrow moves a pixel up: its base at y 113. The press stepped the value.
   input.moveTo(293, 106);
   input.button(SDL_BUTTON_LEFT, true);
   image = frame();
   EXPECT_STREQ(named<GuiTextEditSliderCtrl>("Number")->getValue(), "1.00");
   EXPECT_TRUE(isColour(at(image.get(), 293, 110), black)) << "inside the held up arrow";
   EXPECT_FALSE(isColour(at(image.get(), 293, 113), black)) << "below the held up arrow's base";
   EXPECT_TRUE(isColour(at(image.get(), 293, 122), black)) << "the down arrow stays";
   input.button(SDL_BUTTON_LEFT, false);
   image = frame();
   EXPECT_TRUE(isColour(at(image.get(), 293, 113), black)) << "released, the up arrow is back";
}
