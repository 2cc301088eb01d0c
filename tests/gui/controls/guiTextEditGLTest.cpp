// The edit field's look on OpenGL (SDL's offscreen driver), read back from the window: the focused
// and unfocused fills, the selection's box between the widths of the text before and through it,
// the text in its colours (the disabled one without a cursor), a right-justified text at the right
// margin and the blinking cursor at the text origin. Expected places come from the loaded font's
// widths.

#include "gui/controls/guiTextEditCtrl.h"

#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "platform/platformTime.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

std::string rgbText(const Rgb& c)
{
   return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

class GuiTextEditGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 255 255\"; border = 0; };"
           "new GuiControlProfile(FieldLook) { opaque = true; border = 0; canKeyFocus = true;"
           "   fontType = \"Arial\"; fontSize = 14;"
           "   fillColor = \"0 0 0 255\"; fillColorHL = \"64 64 64 255\"; fontColor = \"255 255 255 255\";"
           "   fontColorHL = \"0 0 0 255\"; fontColorSEL = \"255 0 0 255\"; cursorColor = \"0 255 0 255\"; "
           "   fontColorNA = \"255 128 0 255\"; };"
           "new GuiControlProfile(RightLook : FieldLook) { justify = \"right\"; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
      eval("new GuiControl(Screen) { profile = Backdrop;"
           "   new GuiTextEditCtrl(Field) { profile = FieldLook; position = \"100 100\"; extent = \"200 "
           "30\"; };"
           "   new GuiTextEditCtrl(Other) { profile = FieldLook; position = \"100 200\"; extent = \"200 "
           "30\"; };"
           "}; Canvas.setContent(Screen);");
      field = named<GuiTextEditCtrl>("Field");
   }
   Rgb pixel(S32 x, S32 y)
   {
      std::unique_ptr<GBitmap> image(frame());
      return at(image.get(), x, y);
   }
   void expectPixel(S32 x, S32 y, const Rgb& expected, const std::string& what)
   {
      const Rgb got = pixel(x, y);
      EXPECT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b)
          << what << " at " << x << "," << y << ": " << rgbText(got) << " != " << rgbText(expected);
   }

   GuiTest::CanvasInput input;
   GuiTextEditCtrl* field = nullptr;
};
} // namespace

TEST_F(GuiTextEditGLTest, SelectionTextAndCursorDrawWhereTheFontsWidthsPutThem)
{
   field->setText("abcdef");
   field->setFirstResponder();
   field->setCursorPos(1);
   input.tap(SDL_SCANCODE_RIGHT, SDL_SCANCODE_LSHIFT);
   input.tap(SDL_SCANCODE_RIGHT, SDL_SCANCODE_LSHIFT);
   ASSERT_EQ(field->blockStart(), 1);
   ASSERT_EQ(field->blockEnd(), 3);
   GFont* font = field->getProfile()->font();
   ASSERT_NE(font, nullptr);
   const S32 originX = 100 + 3;
   const S32 selectionLeft = originX + S32(font->textWidth("a"));
   const S32 selectionRight = originX + S32(font->textWidth("abc"));

   // The top row holds no text: the focused fill, then the selection's box from its left edge.
   expectPixel(selectionLeft - 1, 100, Rgb{64, 64, 64}, "focused fill left of the selection");
   expectPixel(selectionLeft, 100, Rgb{255, 0, 0}, "selection box start");
   expectPixel(selectionRight - 1, 129, Rgb{255, 0, 0}, "selection box end, bottom row");
   expectPixel(selectionRight + 1, 100, Rgb{64, 64, 64}, "focused fill right of the selection");

   // The text: white pixels before the selection, black ones inside it, none beyond the text.
   std::unique_ptr<GBitmap> image(frame());
   U32 white = 0, black = 0;
   for (S32 y = 100; y < 130; y++)
   {
      for (S32 x = originX; x < selectionLeft; x++)
      {
         const Rgb c = at(image.get(), x, y);
         white += c.r > 200 && c.g > 200 && c.b > 200;
      }
      for (S32 x = selectionLeft; x < selectionRight; x++)
      {
         const Rgb c = at(image.get(), x, y);
         black += c.r < 40 && c.g < 40 && c.b < 40;
      }
   }
   EXPECT_GT(white, 5u);
   EXPECT_GT(black, 5u);

   // The cursor blinks on after more than 500 ms and 3 frames; it stands at the text origin.
   field->setCursorPos(0);
   input.tap(SDL_SCANCODE_HOME);
   const S32 textY = 100 + (30 - S32(font->getHeight())) / 2;
   const S32 middle = textY + S32(font->getHeight()) / 2;
   for (int i = 0; i < 8 && !field->isCursorOn(); i++)
   {
      Platform::advanceTime(600);
      for (int frames = 0; frames < 4; frames++)
         input.pump();
   }
   ASSERT_TRUE(field->isCursorOn());
   // A one-pixel line along x = originX lies on the boundary of two pixel columns; GL's rule
   // lights the left one.
   const Rgb left = pixel(originX - 1, middle);
   const Rgb on = pixel(originX, middle);
   const auto green = [](const Rgb& c) { return c.r == 0 && c.g == 255 && c.b == 0; };
   EXPECT_TRUE(green(left) || green(on)) << rgbText(left) << " / " << rgbText(on);
   expectPixel(originX, 100, Rgb{64, 64, 64}, "above the cursor");

   // Unfocused: the plain fill, no selection and no cursor.
   named<GuiTextEditCtrl>("Other")->setFirstResponder();
   field->selectAllText();
   expectPixel(selectionLeft, 100, Rgb{0, 0, 0}, "unfocused fill");
   EXPECT_FALSE(green(pixel(originX - 1, middle)) || green(pixel(originX, middle))) << "no cursor";
   EXPECT_EQ(field->blockEnd(), 0);
}

TEST_F(GuiTextEditGLTest, AnInactiveFieldDrawsInItsDisabledColourWithoutACursor)
{
   field->setText("abc");
   field->setFirstResponder();
   field->setCursorPos(0);
   for (int i = 0; i < 8 && !field->isCursorOn(); i++)
   {
      Platform::advanceTime(600);
      for (int frames = 0; frames < 4; frames++)
         input.pump();
   }
   ASSERT_TRUE(field->isCursorOn());
   field->setActive(false);
   std::unique_ptr<GBitmap> image(frame());
   U32 orange = 0, white = 0, green = 0;
   for (S32 y = 100; y < 130; y++)
      for (S32 x = 98; x < 160; x++)
      {
         const Rgb c = at(image.get(), x, y);
         orange += c.r > 200 && c.g > 90 && c.g < 170 && c.b < 60;
         white += c.r > 200 && c.g > 200 && c.b > 200;
         green += c.r == 0 && c.g == 255 && c.b == 0;
      }
   EXPECT_GT(orange, 5u) << "the text in fontColorNA";
   EXPECT_EQ(white, 0u) << "nothing in fontColor";
   EXPECT_EQ(green, 0u) << "no cursor";
}

TEST_F(GuiTextEditGLTest, ARightJustifiedTextEndsAtTheRightMargin)
{
   eval("Field.profile = RightLook;");
   field->setText("abc");
   GFont* font = field->getProfile()->font();
   ASSERT_NE(font, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   // The unfocused field: text from 300 - 3 - width to the margin at 297.
   const S32 right = 100 + 200 - 3, left = right - S32(font->textWidth("abc"));
   S32 first = -1, last = -1;
   for (S32 x = 100; x < 300; x++)
      for (S32 y = 100; y < 130; y++)
      {
         const Rgb c = at(image.get(), x, y);
         if (c.r > 200 && c.g > 200 && c.b > 200)
         {
            if (first < 0)
               first = x;
            last = x;
         }
      }
   EXPECT_GE(first, left) << "the text starts after " << left;
   EXPECT_LE(first, left + 3);
   EXPECT_LT(last, right) << "the text stops before the margin";
   EXPECT_GE(last, right - 3);
}
