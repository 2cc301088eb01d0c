// The number field with bitmap arrows on OpenGL (SDL's offscreen driver), read back from the window:
// each arrow shows its normal picture of the profile's bitmap array, and its pressed picture while
// the mouse holds it.

#include "gui/controls/guiTextEditSliderCtrl.h"

#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"

#include <string>

using GuiTextEditSliderBitmapGLTest = GuiTest::GuiPixelFixture;

TEST_F(GuiTextEditSliderBitmapGLTest, EachArrowShowsItsPressedPictureWhileHeld)
{
   // Up pressed, up, down pressed, down: each 13 x 12.
   writeImage("art/arrowCells.png", GuiTest::cellPicture(4, 4, 13, 12));
   eval("new GuiControlProfile(ArrowNumber) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; "
        "   bitmap = \"art/arrowCells\"; };");
   // At (10, 10), 100 x 24: the arrows are 13 x 12 at x 96, the up one from y 11, the down one from 23.
   show("new GuiTextEditSliderBitmapCtrl(Number) { position = \"10 10\"; extent = \"100 24\"; "
        "   profile = ArrowNumber; range = \"0 10\"; };");
   GuiTextEditSliderBitmapCtrl* number = named<GuiTextEditSliderBitmapCtrl>("Number");
   ASSERT_EQ(number->numberOfBitmaps(), 4);
   number->setText("5");
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   struct Case
   {
      const char* what;
      S32 pressY; // 0: nothing held
      S32 up, down;
   } cases[] = {
       {"nothing held", 0, 1, 3},
       {"up arrow held", 14, 0, 3},
       {"down arrow held", 30, 1, 2},
   };
   for (const Case& c : cases)
   {
      if (c.pressY)
      {
         input.moveTo(105, c.pressY);
         input.button(SDL_BUTTON_LEFT, true);
      }
      expect({{102, 17, GuiTest::cellRgb(c.up), "the up arrow"},
              {102, 29, GuiTest::cellRgb(c.down), "the down arrow"}},
             c.what);
      if (c.pressY)
         input.button(SDL_BUTTON_LEFT, false);
   }
   // Released, both arrows are back to their normal pictures.
   expect({{102, 17, GuiTest::cellRgb(1), "the up arrow"}, {102, 29, GuiTest::cellRgb(3), "the down arrow"}},
          "released");
}
