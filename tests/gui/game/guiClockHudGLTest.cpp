// The HUD clock drawn on OpenGL (SDL's offscreen driver): its fill and frame, and its text centred
// in the control, even when the text is wider than the control and overhangs both sides.

#include "gui/game/guiClockHud.h"

#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiPixelFixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
class GuiClockHudGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(ClockFont) { border = 0; fontType = \"Arial\"; fontSize = 14; };");
   }
};

bool isText(const GLTest::Rgb& c)
{
   return c.g > 128 && c.r < 100;
}

bool sameColor(const GLTest::Rgb& a, const GLTest::Rgb& b)
{
   return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}
} // namespace

TEST_F(GuiClockHudGLTest, TheTextIsCentredEvenWhenItOverhangs)
{
   const char* colours = "fillColor = \"0 0 1 1\"; frameColor = \"1 0 0 1\"; textColor = \"0 1 0 1\";";
   show(std::string(
            "new GuiClockHud(Wide) { profile = ClockFont; position = \"100 100\"; extent = \"200 30\"; ") +
        colours +
        " }; new GuiClockHud(Narrow) { profile = ClockFont; position = \"400 100\"; extent = \"16 30\"; "
        "showFrame = false; " +
        colours + " };");
   eval("Wide.setTime(120); Narrow.setTime(120);");
   GFont* font = named<GuiClockHud>("Wide")->getProfile()->font();
   ASSERT_NE(font, nullptr);
   const S32 width = S32(font->textWidth("02:00"));
   ASSERT_GT(width, 16);

   std::unique_ptr<GBitmap> image(frame());
   EXPECT_TRUE(sameColor(at(image.get(), 100, 115), GLTest::Rgb{255, 0, 0})) << "the frame";
   EXPECT_TRUE(sameColor(at(image.get(), 104, 104), GLTest::Rgb{0, 0, 255})) << "the fill";

   // The wide clock's text sits in its middle.
   S32 left = 640, right = -1;
   for (S32 y = 101; y < 129; y++)
      for (S32 x = 101; x < 299; x++)
         if (isText(at(image.get(), x, y)))
         {
            left = std::min(left, x);
            right = std::max(right, x);
         }
   ASSERT_GE(right, left) << "no text drawn";
   EXPECT_NEAR((left + right) / 2.0, 200.0, 2.0);

   // The narrow clock shows the middle of the same text: its pixels are the wide clock's moved by
   // the difference of the two text positions.
   const S32 shift = (400 + (16 - width) / 2) - (100 + (200 - width) / 2);
   S32 textPixels = 0;
   for (S32 y = 101; y < 129; y++)
      for (S32 x = 400; x < 416; x++)
      {
         const GLTest::Rgb narrow = at(image.get(), x, y);
         textPixels += isText(narrow) ? 1 : 0;
         EXPECT_TRUE(sameColor(narrow, at(image.get(), x - shift, y))) << x << " " << y;
      }
   EXPECT_GT(textPixels, 0);
}
