// The markup control's look on OpenGL (SDL's offscreen driver), read back from the window: shadows at
// their offset, link colours and underlines, the three parts of a selected run, and highlighted
// lines. Places come from the laid-out runs and the loaded font; on a failure the frame and the
// expected picture are written as PNGs.

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"

#include "app/gameInterface.h"
#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiGLTestSupport.h"
#include "gui/utility/transition.h"
#include "platform/platformTime.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using GLTest::Rgb;

/// The GL fixture's image writers.
struct ImageOutput : GLTest::GLFixture
{
   using GLTest::GLFixture::outputFolder;
   using GLTest::GLFixture::writePng;
};

bool same(const Rgb& a, const Rgb& b, int tolerance = 2)
{
   return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
          std::abs(a.b - b.b) <= tolerance;
}

const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 128, 0};
const Rgb kMagenta{255, 0, 255};

class GuiMLTextGLTest : public GuiTest::GuiGLFixture
{
protected:
   void beforeCanvas() override
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 255 255\"; border = 0; };"
           "new GuiControlProfile(MLLook) { opaque = false; border = 0; fontType = \"Arial\"; fontSize = 14;"
           "   fontColor = \"255 255 255 255\"; fontColorHL = \"0 0 0 255\"; fontColorNA = \"255 255 0 255\";"
           "   fontColorLink = \"255 0 0 255\"; fontColorLinkHL = \"0 255 255 255\";"
           "   fillColorHL = \"0 128 0 255\"; };");
   }
   void afterCanvas() override
   {
      eval("new GuiControl(Screen) { profile = Backdrop;"
           "   new GuiMLTextCtrl(ML) { profile = MLLook; position = \"100 100\"; extent = \"300 20\"; };"
           "}; Canvas.setContent(Screen);");
      ml = named<GuiMLTextCtrl>("ML");
   }
   /// A frame with the text laid out.
   std::unique_ptr<GBitmap> show(const std::string& text)
   {
      ml->replaceText(text.c_str(), U32(text.size()));
      frame();
      return frame();
   }
   GuiMLTextCtrl::TextRun* firstRun() { return ml->firstLine() ? ml->firstLine()->runs : nullptr; }

   /// Compares the frame with what 'expected' answers for each pixel (nothing to check where it
   /// answers false); writes both pictures on a difference.
   void expectFrame(const std::unique_ptr<GBitmap>& frame,
                    const std::function<bool(S32 x, S32 y, Rgb& wanted)>& expected, const std::string& what,
                    int tolerance = 2)
   {
      ASSERT_NE(frame, nullptr);
      GBitmap* actual = frame.get();
      GBitmap wanted(actual->getWidth(), actual->getHeight(), false, GFXFormatR8G8B8);
      U32 bad = 0;
      std::string first;
      for (S32 y = 0; y < S32(actual->getHeight()); y++)
         for (S32 x = 0; x < S32(actual->getWidth()); x++)
         {
            const Rgb got = at(actual, x, y);
            Rgb want = got;
            if (expected(x, y, want) && !same(got, want, tolerance))
            {
               if (!bad++)
               {
                  std::ostringstream text;
                  text << "(" << x << "," << y << ") is " << got.r << " " << got.g << " " << got.b
                       << ", expected " << want.r << " " << want.g << " " << want.b;
                  first = text.str();
               }
            }
            U8* w = wanted.getAddress(U32(x), U32(y));
            w[0] = U8(want.r);
            w[1] = U8(want.g);
            w[2] = U8(want.b);
         }
      if (bad)
      {
         const std::string folder = ImageOutput::outputFolder();
         ImageOutput::writePng(actual, folder + "/actual.png");
         ImageOutput::writePng(&wanted, folder + "/expected.png");
         ADD_FAILURE() << what << ": " << bad << " pixels differ; first " << first << "; images in "
                       << folder;
      }
   }
   /// Pixels of the rectangle near the colour.
   static U32 count(GBitmap* image, const RectI& rect, const Rgb& color, int tolerance = 40)
   {
      U32 n = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            n += same(at(image, x, y), color, tolerance);
      return n;
   }

   GuiMLTextCtrl* ml = nullptr;
};
} // namespace

TEST_F(GuiMLTextGLTest, AShadowIsTheTextAgainAtItsOffset)
{
   // The shadow alone (the text itself fully transparent) against the text alone, moved. The
   // control clips what falls below its height, so the letters have no descenders.
   std::unique_ptr<GBitmap> plain(show("<color:ff00ff>WM"));
   ASSERT_NE(plain, nullptr);
   ASSERT_GT(count(plain.get(), RectI(100, 100, 60, 20), kMagenta), 10u);
   std::unique_ptr<GBitmap> shadow = show("<shadow:3:4><shadowcolor:ff00ff><color:ffffff00>WM");
   const S32 bottom = 100 + ml->getExtent().y - 1;
   expectFrame(
       shadow,
       [&](S32 x, S32 y, Rgb& want)
       {
          if (x < 90 || y < 90 || x >= 200 || y >= bottom)
             return false;
          want = at(plain.get(), x - 3, y - 4);
          return true;
       },
       "shadow at (3, 4)");
}

TEST_F(GuiMLTextGLTest, LinksDrawInTheirColourWithAnUnderlineBelowTheBaseline)
{
   std::unique_ptr<GBitmap> image = show("<a:x>link</a>");
   GuiMLTextCtrl::TextRun* run = firstRun();
   ASSERT_NE(run, nullptr);
   GFont* font = run->style->font->font.getPointer();
   const S32 left = 100 + run->x;
   const S32 width = S32(font->textWidthPrecise("link"));
   const S32 underline = 100 + run->y + S32(run->baseline) + 2;
   // The underline's row, in the link colour from the run's left edge over its width; the text
   // above it in the link colour.
   const S32 row = underline;
   EXPECT_GT(count(image.get(), RectI(left, 100 + run->y, width, S32(run->baseline)), kRed), 10u);
   expectFrame(
       image,
       [&](S32 x, S32 y, Rgb& want)
       {
          if (y == row && x > left && x < left + width - 1)
          {
             want = kRed;
             return true;
          }
          // Nothing else below the baseline: "link" has no descenders.
          if (y > row && y < row + 4 && x >= left - 2 && x < left + width + 2)
          {
             want = kBlue;
             return true;
          }
          return false;
       },
       "underline");

   // A game link has none; a hovered link takes the profile's colour for inactive text.
   image = show("<a:gamelink:7>link</a>");
   EXPECT_EQ(count(image.get(), RectI(left, row, width, 1), kRed, 2), 0u);
}

TEST_F(GuiMLTextGLTest, ASelectionSplitsARunIntoThreeParts)
{
   std::unique_ptr<GBitmap> before(show("abcdefgh"));
   ml->setSelection(2, 4);
   std::unique_ptr<GBitmap> image = frame();
   GuiMLTextCtrl::TextRun* run = firstRun();
   ASSERT_NE(run, nullptr);
   GFont* font = run->style->font->font.getPointer();
   GuiMLTextCtrl::LayoutLine* line = ml->firstLine();
   const S32 start = 100 + S32(font->textWidth("ab"));
   const S32 end = start + S32(font->textWidth("cde")) + 1;
   const S32 top = 100 + line->y;
   const S32 bottom = top + S32(line->height) + 1;
   // Dark text inside the box, white text in the parts before and after it.
   EXPECT_GT(count(image.get(), RectI(start, top, end - start, bottom - top), Rgb{0, 0, 0}), 5u);
   EXPECT_GT(count(image.get(), RectI(100, top, start - 100, bottom - top), kWhite), 5u);
   EXPECT_GT(count(image.get(), RectI(end, top, 60, bottom - top), kWhite), 5u);
   expectFrame(
       image,
       [&](S32 x, S32 y, Rgb& want)
       {
          // The box's top row (the fill stops a column short of its last corner), and the backdrop
          // just outside.
          if (y == top && x >= start && x < end - 1)
          {
             want = kGreen;
             return true;
          }
          if ((x == start - 1 || x == end) && y == top)
          {
             want = kBlue;
             return true;
          }
          // The text outside the selection is drawn as before.
          if (y >= top && y < bottom && ((x >= 95 && x < start - 1) || (x > end && x < end + 60)))
          {
             want = at(before.get(), x, y);
             return true;
          }
          return false;
       },
       "selection of c to e");
}

TEST_F(GuiMLTextGLTest, ADivisionFillsItsLinesAcrossTheControl)
{
   std::unique_ptr<GBitmap> image = show("<div:1>row one<br>row two\nplain");
   std::vector<S32> tops;
   std::vector<S32> heights;
   for (GuiMLTextCtrl::LayoutLine* line = ml->firstLine(); line; line = line->next)
   {
      tops.push_back(100 + line->y);
      heights.push_back(S32(line->height));
   }
   ASSERT_EQ(tops.size(), 3u);
   expectFrame(
       image,
       [&](S32 x, S32 y, Rgb& want)
       {
          // The right part of each line holds no text: green on the division's line, blue after the
          // break that ended it.
          if (x < 250 || x >= 399 || y < tops[0] || y >= tops[2] + heights[2])
             return false;
          want = y < tops[1] ? kGreen : kBlue;
          return true;
       },
       "division fill");
}

TEST_F(GuiMLTextGLTest, ALineLimitOfZeroAndTheSpecialColours)
{
   const RectI textArea(100, 100, 120, 16);
   struct Case
   {
      const char* what;
      const char* script;
      Rgb color;
      bool visible;
   } cases[] = {
       {"plain", "", kWhite, true},
       {"no lines drawn", "ML.mMaxLine = 0;", kWhite, false},
       {"all lines", "ML.mMaxLine = -1;", kWhite, true},
       {"special colour", "ML.defineSpecialColour(\"0 1 0 1\");", Rgb{0, 255, 0}, true},
       // A mode without a team keeps the colour: here the one defined before.
       {"unknown mode", "ML.setSpecialBitmapMode(7);", Rgb{0, 255, 0}, true},
   };
   for (const Case& c : cases)
   {
      eval(c.script);
      std::unique_ptr<GBitmap> image(show("WWWW"));
      EXPECT_EQ(count(image.get(), textArea, c.color) > 10, c.visible) << c.what;
      // Hidden text leaves the backdrop whole.
      EXPECT_TRUE(c.visible ||
                  count(image.get(), textArea, kBlue, 2) == U32(textArea.extent.x * textArea.extent.y))
          << c.what;
   }
   // A new control's special colour is zero: an unknown mode draws the text fully transparent.
   eval("ML.delete(); new GuiMLTextCtrl(ML) { profile = MLLook; position = \"100 100\"; extent = \"300 20\"; "
        "};"
        "Screen.add(ML); ML.setSpecialBitmapMode(7);");
   ml = named<GuiMLTextCtrl>("ML");
   std::unique_ptr<GBitmap> image(show("WWWW"));
   EXPECT_EQ(count(image.get(), textArea, kBlue, 2), U32(textArea.extent.x * textArea.extent.y));
}

TEST_F(GuiMLTextGLTest, ATransitionsTextCountCountsLettersNotBytes)
{
   // Four two-byte letters under a count of 1, 2, 3 and 5 show as many as 1, 2, 3 and 4 letters.
   const std::string letter = "\xC3\x84";
   const RectI textArea(100, 100, 120, 16);
   std::unique_ptr<GBitmap> one(show(letter));
   const U32 perLetter = count(one.get(), textArea, kWhite);
   ASSERT_GT(perLetter, 5u);
   const struct
   {
      const char* keys;
      U32 letters;
   } cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"5", 4}};
   for (const auto& c : cases)
   {
      const std::string name = std::string("MLShow") + c.keys;
      eval(("new Transition(" + name + ") { dataString[6] = \"" + c.keys + "\"; };").c_str());
      ml->setNormalTransition(named<Transition>(name.c_str()));
      std::unique_ptr<GBitmap> image(show(letter + letter + letter + letter));
      EXPECT_EQ(count(image.get(), textArea, kWhite), perLetter * c.letters) << "count " << c.keys;
   }
   ml->setNormalTransition(nullptr);
}

namespace
{
S32 gTestActiveTeam = 1;
} // namespace

TEST_F(GuiMLTextGLTest, TheSpecialBitmapModesDrawInATeamsColour)
{
   // A running match whose first team shows red and second green; the active team varies.
   const GameInterface saved = gGameInterface;
   gGameInterface.matchRunning = [] { return true; };
   gGameInterface.activeTeam = [] { return gTestActiveTeam; };
   gGameInterface.team1HudColour = [] { return ColorF(1.0f, 0.0f, 0.0f, 1.0f); };
   gGameInterface.team2HudColour = [] { return ColorF(0.0f, 1.0f, 0.0f, 1.0f); };
   const Rgb green{0, 255, 0};
   const RectI textArea(100, 100, 120, 16);
   const struct
   {
      S32 mode;
      S32 activeTeam;
      Rgb color;
   } cases[] = {
       {1, 2, kRed}, {2, 1, green}, {3, 1, kRed}, {3, 2, green}, {4, 2, kRed}, {4, 1, green},
   };
   for (const auto& c : cases)
   {
      gTestActiveTeam = c.activeTeam;
      eval(("ML.setSpecialBitmapMode(" + std::to_string(c.mode) + ");").c_str());
      std::unique_ptr<GBitmap> image(show("WWWW"));
      EXPECT_GT(count(image.get(), textArea, c.color), 10u) << "mode " << c.mode << ", team " << c.activeTeam;
   }
   gGameInterface = saved;
}

TEST_F(GuiMLTextGLTest, TheEditCursorStandsAtItsIndexAndDoesNotBlink)
{
   eval("MLLook.canKeyFocus = true; MLLook.cursorColor = \"0 255 0 255\";"
        "new GuiMLTextEditCtrl(Edit) { profile = MLLook; position = \"100 200\"; extent = \"300 20\"; };"
        "Screen.add(Edit);");
   GuiMLTextEditCtrl* edit = named<GuiMLTextEditCtrl>("Edit");
   ASSERT_NE(edit, nullptr);
   edit->replaceText("abcd", 4);
   edit->setFirstResponder();
   edit->setCursorIndex(2);
   frame();
   GFont* font = edit->firstLine()->runs->style->font->font.getPointer();
   const S32 x = 100 + S32(font->textWidth("ab"));
   const S32 middle = 200 + S32(edit->firstLine()->height) / 2;
   // A one-pixel line on a pixel boundary lights the column left of it or the one right of it.
   const auto cursorShown = [&](GBitmap* image) {
      return same(at(image, x - 1, middle), Rgb{0, 255, 0}) || same(at(image, x, middle), Rgb{0, 255, 0});
   };
   for (int i = 0; i < 4; i++)
   {
      Platform::advanceTime(600);
      std::unique_ptr<GBitmap> image(frame());
      EXPECT_TRUE(cursorShown(image.get())) << "frame " << i;
   }
   // Not focused, no cursor.
   ml->setFirstResponder();
   eval("MLLook.canKeyFocus = false;");
   canvas->setFirstResponderControl(nullptr);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_FALSE(cursorShown(image.get()));
}

TEST_F(GuiMLTextGLTest, EscapedTextDrawsAsThePlainText)
{
   // Text whose '<' start no tags shows as it is; escaped, it must draw the same pixels.
   const char* text = "a <b> c <<x y< z";
   std::unique_ptr<GBitmap> plain(show(text));
   std::unique_ptr<GBitmap> escaped = show(escapeMLText(text).chars());
   expectFrame(
       escaped,
       [&](S32 x, S32 y, Rgb& want)
       {
          want = at(plain.get(), x, y);
          return true;
       },
       "escaped text");
}
