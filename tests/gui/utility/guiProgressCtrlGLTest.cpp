// The progress bars on OpenGL (SDL's offscreen driver): values from script and from a bound
// variable, the filled bar in the fill colour, and the bitmap bar as one stretched image or as a left
// cap, a stretched middle and a right cap; a bitmap array of two images warns and draws no bar.

#include "gui/utility/guiProgressCtrl.h"

#include "console/consoleInternal.h"
#include "console/scriptObjectTestSupport.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiPixelFixture.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;
using GuiTest::cellColor;

using GuiTest::rgb;

// Pixels that no bar covers are expected to read as this black, so a check against it proves that
// nothing was drawn there.
const Rgb kBarBackdrop{0, 0, 0};

class GuiProgressGLTest : public GuiTest::GuiPixelFixture
{
protected:
   // The controls name their profile when show creates them, so the profile has to exist by then.
   void makeProfiles() override
   {
      // With the border at 0, pixels at the bar's rim show only the fill or the backdrop, which
      // lets the checks sit right on its edges.
      eval("new GuiControlProfile(FillBar) { border = 0; fillColor = \"250 0 0 255\"; fontType = \"Arial\"; "
           "fontSize = 14; };");
   }
};
} // namespace

// Covers both ways a value arrives, a setValue call and a bound variable, and expects the same
// limit of 0 to 1 on each.
TEST_F(GuiProgressGLTest, ValuesAreClampedAndFollowABoundVariable)
{
   show("new GuiProgressCtrl(Bar) { profile = FillBar; position = \"100 100\"; extent = \"200 20\"; };"
        "new GuiProgressBitmapCtrl(Bitmap) { profile = FillBar; position = \"100 200\"; extent = \"200 20\"; "
        "variable = \"$loaded\"; };");
   const struct
   {
      const char* value;
      // The text getValue returns, compared as a string, so 1.5 must come back as exactly "1".
      const char* reads;
   } cases[] = {{"1.5", "1"}, {"-2", "0"}, {"0.25", "0.25"}, {"nan", "0"}, {"", "0"}};
   // NaN needs its own case because every ordered comparison with it is false, so a plain pair of
   // range checks could let it through.
   for (const auto& c : cases)
   {
      // The value is quoted in the script so that the empty string and "nan" reach setValue as
      // text.
      eval((std::string("Bar.setValue(\"") + c.value + "\");").c_str());
      EXPECT_EQ(eval("return Bar.getValue();"), c.reads) << c.value;
   }
   Con::writeVariable("$loaded", "0.75");
   // A frame runs between writing the variable and reading the bar, giving the control the chance
   // to pick up the new value.
   frame();
   EXPECT_EQ(eval("return Bitmap.getValue();"), "0.75");
   Con::writeVariable("$loaded", "7");
   frame();
   EXPECT_EQ(eval("return Bitmap.getValue();"), "1");
}

TEST_F(GuiProgressGLTest, TheFilledBarGrowsFromTheLeftEdge)
{
   show("new GuiProgressCtrl(Bar) { profile = FillBar; position = \"100 100\"; extent = \"200 20\"; };");
   eval("Bar.setValue(0.5);");
   // Half of 200 is 100, so the fill covers x from 100 to 199: 198 is still red and 200 is the
   // first pixel past it.
   expect({{100, 110, Rgb{250, 0, 0}, "start"},
           {198, 118, Rgb{250, 0, 0}, "end of the half"},
           {200, 110, kBarBackdrop, "past the half"}},
          "half: ");
   eval("Bar.setValue(0);");
   // At 0 even the bar's first column stays black, unlike the bitmap bar with caps, which keeps
   // its left cap.
   expect({{100, 110, kBarBackdrop, "empty"}}, "empty: ");
}

TEST_F(GuiProgressGLTest, ABorderedProfileOutlinesTheWholeBar)
{
   // Blue for the border and red for the fill let one pixel tell which of the two was drawn there.
   eval("new GuiControlProfile(EdgedBar) { border = 1; borderColor = \"0 0 250 255\"; "
        "fillColor = \"250 0 0 255\"; fontType = \"Arial\"; fontSize = 14; };");
   show("new GuiProgressCtrl(Bar) { profile = EdgedBar; position = \"100 100\"; extent = \"200 20\"; };"
        "new GuiProgressBitmapCtrl(Bitmap) { profile = EdgedBar; position = \"100 200\"; "
        "extent = \"200 20\"; };");
   eval("Bar.setValue(0.25); Bitmap.setValue(0.25);");
   // A quarter of 200 fills x from 100 to 149, so the outline is probed beyond that. The last
   // column is 100 + 200 - 1 = 299 and the last row 100 + 20 - 1 = 119.
   expect({{120, 110, Rgb{250, 0, 0}, "filled part"},
           {299, 110, Rgb{0, 0, 250}, "right edge past the fill"},
           {200, 119, Rgb{0, 0, 250}, "bottom edge past the fill"},
           {200, 110, kBarBackdrop, "inside past the fill"},
           {299, 210, Rgb{0, 0, 250}, "bitmap bar's right edge"}},
          "border: ");
}

TEST_F(GuiProgressGLTest, ABitmapBarDrawsCapsAndAStretchedMiddle)
{
   writeImage("art/caps.png", GuiTest::cellPicture(3, 3, 8, 8));
   // The last argument gives this image colour 5, distinct from the colours 0 to 2 expected of the
   // caps bar.
   writeImage("art/one.png", GuiTest::cellPicture(1, 1, 8, 8, 5));
   writeImage("art/two.png", GuiTest::cellPicture(2, 2, 8, 8));
   // All three profiles set hasBitmapArray, so the number of images found in the picture decides
   // how the bar is drawn.
   eval("new GuiControlProfile(CapBar) { bitmap = \"art/caps\"; hasBitmapArray = true; border = 0; "
        "fontType = \"Arial\"; fontSize = 14; };"
        "new GuiControlProfile(OneBar) { bitmap = \"art/one\"; hasBitmapArray = true; border = 0; "
        "fontType = \"Arial\"; fontSize = 14; };"
        "new GuiControlProfile(TwoBar) { bitmap = \"art/two\"; hasBitmapArray = true; border = 0; "
        "fontType = \"Arial\"; fontSize = 14; };");
   show("new GuiProgressBitmapCtrl(Caps) { profile = CapBar; position = \"100 100\"; extent = \"300 50\"; };"
        "new GuiProgressBitmapCtrl(One) { profile = OneBar; position = \"100 200\"; extent = \"300 20\"; };"
        "new GuiProgressBitmapCtrl(Two) { profile = TwoBar; position = \"100 300\"; extent = \"300 20\"; };");
   // Progress 0.5 fills 150: the left cap 50 x 50, a middle of 50, the right cap after it.
   eval("Caps.setValue(0.5); One.setValue(0.5); Two.setValue(0.5);");
   // Emptying the capture here means the warning looked for below must have been logged after the
   // values were set, not while the controls were created.
   mCapture.clear();
   // The pairs 149/150, 199/200 and 249/250 straddle each seam, so a piece one pixel too wide or
   // narrow fails. The single image has no caps and stretches over the whole 150, from 100 to 249.
   expect({{100, 100, rgb(cellColor(0)), "left cap"},
           {149, 149, rgb(cellColor(0)), "left cap's last pixel"},
           {150, 120, rgb(cellColor(1)), "middle"},
           {199, 120, rgb(cellColor(1)), "middle's end"},
           {200, 100, rgb(cellColor(2)), "right cap"},
           {249, 149, rgb(cellColor(2)), "right cap's last pixel"},
           {250, 120, kBarBackdrop, "past the bar"},
           {100, 210, rgb(cellColor(5)), "one image"},
           {249, 219, rgb(cellColor(5)), "one image stretched to the half"},
           {250, 210, kBarBackdrop, "past the one image"},
           {150, 310, kBarBackdrop, "two images draw no bar"}},
          "half: ");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            "guiProgressBitmapCtrl only processes an array of bitmaps == 1 or >= 3"));
   // At 0.1 only the left cap shows, and at 0 too.
   for (const char* value : {"0.1", "0"})
   {
      eval((std::string("Caps.setValue(") + value + ");").c_str());
      // At 0.1 the fill is 30 wide, less than the 50 of one cap. A middle or right cap would begin
      // at 150, so x = 160 must stay black.
      expect({{100, 100, rgb(cellColor(0)), "left cap"}, {160, 120, kBarBackdrop, "no middle"}},
             std::string(value) + ": ");
   }
}

TEST_F(GuiProgressGLTest, SetBitmapIsDocumentedAndExported)
{
   // Names are interned first because the namespace lookups take string table entries.
   Namespace* ns = Namespace::findExisting(gInternTable->intern("GuiProgressBitmapCtrl"));
   // An assertion that ends the test, since the pointer is dereferenced next.
   ASSERT_NE(ns, nullptr);
   Namespace::Entry* entry = ns->entryNamed(gInternTable->intern("setBitmap"));
   ASSERT_NE(entry, nullptr);
   // A null usage becomes an empty string, because building a std::string from a null pointer is
   // undefined.
   const std::string usage = entry->mUsage ? entry->mUsage : "";
   // Searching backwards from position 0 can match only at the start, so this tests the prefix and
   // leaves the rest of the usage text free to change.
   EXPECT_EQ(usage.rfind("Set the bitmap to use for rendering the progress bar.", 0), 0u) << usage;
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGuiProgressBitmapCtrl_setBitmap"),
                "virtual void setBitmap( const char* filename )");
}
