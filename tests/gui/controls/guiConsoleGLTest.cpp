// The console's log view on OpenGL (SDL's offscreen driver), read back from the window: each line in
// its level's colour, three pixels in from the left edge.

#include "gui/controls/guiConsole.h"

#include "core/util/consoleSeam.h"
#include "gui/guiGLTestSupport.h"

#include <memory>

namespace
{
using GLTest::Rgb;

class GuiConsoleGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval(
          "new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; border = 0; };"
          "new GuiControlProfile(LogLook) { fontType = \"Arial\"; fontSize = 14; border = 0; "
          "   fontColor = \"0 255 0 255\"; fontColorHL = \"0 0 255 255\"; fontColorNA = \"255 0 0 255\"; };");
   }
   /// The brightest channel's colour among the text pixels of a row band ("none" without any), and the
   /// first column holding text.
   static const char* bandColour(GBitmap* image, S32 top, S32 bottom, S32& firstColumn)
   {
      S32 red = 0, green = 0, blue = 0;
      firstColumn = -1;
      for (S32 x = 0; x < 200; x++)
         for (S32 y = top; y < bottom; y++)
         {
            const Rgb c = at(image, x, y);
            if (c.r < 128 && c.g < 128 && c.b < 128)
               continue;
            if (firstColumn < 0 || x < firstColumn)
               firstColumn = x;
            red += c.r > 128;
            green += c.g > 128;
            blue += c.b > 128;
         }
      if (red == 0 && green == 0 && blue == 0)
         return "none";
      if (green > red && green > blue)
         return "green";
      return blue > red ? "blue" : "red";
   }
};
} // namespace

TEST_F(GuiConsoleGLTest, EachLineIsDrawnInItsLevelsColour)
{
   Con::clearLog();
   Con::normalPrintf("WWWW normal");
   Con::warnPrintf("WWWW warning");
   Con::errorPrintf("WWWW error");
   Con::writeVariable("$Con::logBufferEnabled", "0");
   eval("new GuiControl(Screen) { profile = Backdrop; extent = \"640 480\";"
        "   new GuiConsole(Log) { profile = LogLook; }; };"
        "Canvas.setContent(Screen);");
   Con::writeVariable("$Con::logBufferEnabled", "1");
   std::unique_ptr<GBitmap> image(frame());
   // A line added after waking gives the rows their width and height.
   Con::normalPrintf("WWWW sizing line");
   image = frame();
   GuiConsole* log = named<GuiConsole>("Log");
   const S32 rowHeight = log->cellSize().y;
   ASSERT_GT(rowHeight, 1);

   const char* expected[] = {"green", "blue", "red"};
   for (S32 row = 0; row < 3; row++)
   {
      S32 first = -1;
      EXPECT_STREQ(bandColour(image.get(), row * rowHeight, (row + 1) * rowHeight, first), expected[row])
          << row;
      // Glyph bearings may move the first pixel a little past the margin of 3.
      EXPECT_GE(first, 3) << row;
      EXPECT_LE(first, 6) << row;
   }
   eval("Canvas.setContent(\"\"); Screen.delete();");
}
