// Picture controls on a canvas with the null device: where each mode puts the picture (tiles,
// centred, stretched, cropped, fitted; nothing for a side that is not positive), loading and keeping
// textures across sleep, the tile offset, sizing to the picture, and the colour the picture is
// drawn in from a match ticker, an override opacity, a tint or a team's colour.

#include "gui/controls/guiBitmapCtrl.h"

#include "console/simEvents.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"
#include "util/valueTicker.h"

#include <cmath>
#include <sstream>
#include <string>

namespace
{
// Most tests work on one control named Picture inside Screen and ask it for placements or colours
// directly, so few of them need a rendered frame.
class GuiBitmapCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   // The two pictures differ in size and proportions, so an expected size or offset shows which of
   // them was used.
   void afterProfiles() override
   {
      writeImage("art/square.png", {"-size", "64x64", "xc:blue"});
      writeImage("art/wide.png", {"-size", "256x128", "xc:red"});
      makeCanvasWindow();
   }
   void TearDown() override
   {
      // Null if the test started no match or has already deleted it. The match goes before the
      // base class tears down.
      if (mManager)
         mManager->deleteObject();
      GuiTest::GuiInputFixture::TearDown();
   }
   // The fields are set while the control is created, before the canvas wakes it. The returned
   // pointer is good until Screen is deleted.
   GuiBitmapCtrl* picture(const std::string& fields)
   {
      eval(("new GuiControl(Screen) { new GuiBitmapCtrl(Picture) { " + fields +
            " }; }; Canvas.setContent(Screen);")
               .c_str());
      return named<GuiBitmapCtrl>("Picture");
   }
   /// Sets fields of "Picture" written as "name = value; ...".
   void apply(const std::string& fields)
   {
      // Cuts the text at the semicolons and runs one assignment at a time: "wrap = 1; centered =
      // 1;" is cut at 8, and the search goes on from 9, skipping the space. The last assignment
      // needs its semicolon too, because without it end is npos, end + 1 wraps to 0 and the loop
      // starts over. A value must not contain a semicolon.
      for (size_t at = 0; (at = fields.find_first_not_of(' ', at)) != std::string::npos;)
      {
         const size_t end = fields.find(';', at);
         eval(("Picture." + fields.substr(at, end - at + 1)).c_str());
         at = end + 1;
      }
   }
   void startMatch()
   {
      mManager = new DedavudeZozoroz();
      // A failed assertion leaves just this helper, not the calling test. The member is already
      // set by then, so TearDown still deletes the manager.
      ASSERT_TRUE(mManager->registerWithSim());
   }
   // Writes each placement as "[destination | source]", both as x, y, width and height, with " w"
   // added if the texture wraps. No placements give an empty string, which stands for nothing
   // being drawn.
   static std::string textOf(const Vector<GuiBitmapCtrl::Placement>& list)
   {
      std::ostringstream out;
      for (const GuiBitmapCtrl::Placement& p : list)
         out << "[" << p.destination.point.x << " " << p.destination.point.y << " " << p.destination.extent.x
             << " " << p.destination.extent.y << " | " << p.source.point.x << " " << p.source.point.y << " "
             << p.source.extent.x << " " << p.source.extent.y << (p.wrap ? " w" : "") << "]";
      return out.str();
   }
   // A test that deletes the match itself must set this back to null, or TearDown would delete it
   // again.
   DedavudeZozoroz* mManager = nullptr;
};
} // namespace

TEST_F(GuiBitmapCtrlTest, EachModePlacesThePictureFirstMatchWinning)
{
   GuiBitmapCtrl* control = picture("");
   // Centring uses whole pixels: 10 + (101 - 64) / 2 = 28 across and 10 + (50 - 64) / 2 = 3 down,
   // so a picture larger than the control sticks out evenly. Cropping 256 x 128 to a square takes
   // a source 128 wide starting at (256 - 128) / 2 = 64. Fitting it into 100 x 100 gives a height
   // of 50 with margins of 25, hence y 35 for a control at 10.
   struct Case
   {
      const char* what;
      const char* fields;
      Point2I image;
      RectI rect;
      const char* placed;
   } cases[] = {
       {"stretch", "", {64, 64}, {10, 20, 100, 50}, "[10 20 100 50 | 0 0 64 64]"},
       {"wrap wins over centred",
        "wrap = 1; centered = 1;",
        {64, 64},
        {0, 0, 64, 64},
        "[0 0 64 64 | 0 0 64 64 w][64 0 64 64 | 0 0 64 64 w][0 64 64 64 | 0 0 64 64 w]"
        "[64 64 64 64 | 0 0 64 64 w]"},
       {"centred",
        "centered = 1; mStretchKeepAssRatioCut = 1;",
        {64, 64},
        {10, 10, 101, 50},
        "[28 3 64 64 | 0 0 64 64 w]"},
       {"crop a wide picture",
        "mStretchKeepAssRatioCut = 1;",
        {256, 128},
        {0, 0, 100, 100},
        "[0 0 100 100 | 64 0 128 128 w]"},
       {"crop a tall picture",
        "mStretchKeepAssRatioCut = 1;",
        {128, 256},
        {0, 0, 100, 100},
        "[0 0 100 100 | 0 64 128 128 w]"},
       {"both flags crop",
        "mStretchKeepAssRatioCut = 1; mStretchKeepAssRatioNoCut = 1;",
        {256, 128},
        {0, 0, 100, 100},
        "[0 0 100 100 | 64 0 128 128 w]"},
       {"fit a wide picture with margins",
        "mStretchKeepAssRatioNoCut = 1;",
        {256, 128},
        {10, 10, 100, 100},
        "[10 35 100 50 | 0 0 256 128 w]"},
       {"fit a tall picture with margins",
        "mStretchKeepAssRatioNoCut = 1;",
        {128, 256},
        {10, 10, 100, 100},
        "[35 10 50 100 | 0 0 128 256 w]"},
       {"equal proportions stretch plainly",
        "mStretchKeepAssRatioNoCut = 1;",
        {256, 128},
        {0, 0, 50, 25},
        "[0 0 50 25 | 0 0 256 128]"},
       // Sides that are not positive would divide by zero in the fits and tiles: nothing is drawn.
       {"zero-high control", "mStretchKeepAssRatioCut = 1;", {64, 64}, {0, 0, 100, 0}, ""},
       {"zero-wide control tiled", "wrap = 1;", {64, 64}, {0, 0, 0, 100}, ""},
       {"negative control", "", {64, 64}, {0, 0, -5, 10}, ""},
       {"picture with a zero side", "wrap = 1;", {0, 64}, {0, 0, 100, 100}, ""},
       {"picture with a zero side fitted", "mStretchKeepAssRatioNoCut = 1;", {64, 0}, {0, 0, 100, 100}, ""},
   };
   for (const Case& c : cases)
   {
      // One control serves all cases, so the four flags are cleared first; a flag left from an
      // earlier case could win over the mode under test.
      eval("Picture.wrap = 0; Picture.centered = 0; Picture.mStretchKeepAssRatioCut = 0;"
           "Picture.mStretchKeepAssRatioNoCut = 0;");
      apply(c.fields);
      EXPECT_EQ(textOf(control->placements(c.image, c.rect)), c.placed) << c.what;
   }

   // Tiles: columns and rows while the index is below side / picture + 1 in floating point, so a
   // side that is a whole multiple still gets one more; the offset shifts every tile back.
   apply("wrap = 1;");
   // For 100 pixels and tiles of 64 the limit is 100 / 64 + 1 = 2.56, so columns 0, 1 and 2 are
   // placed; for 128 it is exactly 3, which again gives three. In the last row the offset of 70 is
   // taken modulo the tile's 64, so the last tile is at 128 - 10 = 118 and 64 - 6 = 58.
   struct TileCase
   {
      RectI rect;
      Point2I offset;
      S32 columns, rows;
      Point2F last;
   } tiles[] = {
       {{0, 0, 100, 10}, {0, 0}, 3, 2, {128, 64}},
       {{0, 0, 128, 10}, {0, 0}, 3, 2, {128, 64}},
       {{5, 5, 10, 70}, {0, 0}, 2, 3, {69, 133}},
       {{0, 0, 100, 10}, {10, 70}, 3, 2, {118, 58}},
   };
   for (const TileCase& t : tiles)
   {
      // The control has no bitmap here, so setValue stores the offset as given, without half a
      // texture added.
      control->setValue(t.offset.x, t.offset.y);
      const Vector<GuiBitmapCtrl::Placement> list = control->placements(Point2I(64, 64), t.rect);
      // Stops the test on a wrong count, since last() below needs a list that is not empty.
      ASSERT_EQ(list.size(), U32(t.columns * t.rows)) << t.rect.extent.x << "x" << t.rect.extent.y;
      EXPECT_EQ(list.last().destination.point, t.last);
      EXPECT_EQ(list.last().destination.extent, Point2F(64, 64));
   }
}

TEST_F(GuiBitmapCtrlTest, TheTileOffsetAddsHalfTheTextureAndWrapsInto256)
{
   GuiBitmapCtrl* control = picture("");
   struct Case
   {
      const char* bitmap;
      S32 x, y;
      // Worked for art/square: 300 + 64 / 2 = 332, less 256 is 76, and 10 + 32 = 42. Negative
      // values wrap upwards, so -1 and -257 are both stored as 255.
      Point2I stored;
   } cases[] = {
       {"", -1, 0, {255, 0}},         {"", 332, -257, {76, 255}},
       {"", 256, 512, {0, 0}},        {"art/square", 300, 10, {76, 42}},
       {"art/wide", 0, 0, {128, 64}},
   };
   for (const Case& c : cases)
   {
      // The bitmap is set first, because setValue takes half of the texture that is loaded when it
      // is called.
      control->setBitmap(c.bitmap);
      eval(("Picture.setValue(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ");").c_str());
      EXPECT_EQ(control->bitmapOffset(), c.stored) << c.bitmap << " " << c.x << "," << c.y;
   }
}

TEST_F(GuiBitmapCtrlTest, TexturesLoadWhenAwakeAndOnlyAHandleSurvivesSleep)
{
   // Created without a parent, so the control stays asleep until it is made the canvas's content
   // below.
   eval("new GuiBitmapCtrl(Asleep);");
   GuiBitmapCtrl* asleep = named<GuiBitmapCtrl>("Asleep");
   asleep->setBitmap("art/square");
   EXPECT_EQ(asleep->texture(), nullptr) << "a sleeping control stores the name only";
   EXPECT_STREQ(asleep->bitmapName().chars(), "art/square");
   // Waking loads the texture for the name stored earlier.
   eval("Canvas.setContent(Asleep);");
   ASSERT_NE(asleep->texture(), nullptr);
   EXPECT_EQ(asleep->texture()->getWidth(), 64u);

   // The same name in any case keeps the texture as it is.
   GFXTextureObject* held = asleep->texture();
   asleep->setBitmap("ART/Square");
   // Comparing the pointers shows that the texture was not loaded again; the stored name keeps its
   // first spelling as well.
   EXPECT_EQ(asleep->texture(), held);
   EXPECT_STREQ(asleep->bitmapName().chars(), "art/square");

   // A name with nothing behind it leaves no texture; the empty name releases it.
   asleep->setBitmap("art/missing");
   EXPECT_EQ(asleep->texture(), nullptr);
   asleep->setBitmap("art/wide", true);
   EXPECT_EQ(asleep->getExtent(), Point2I(256, 128)) << "resize takes the picture's size";
   asleep->setBitmap("");
   EXPECT_EQ(asleep->texture(), nullptr);

   // A loaded texture goes with sleep; a handle stays for the next wake.
   asleep->setBitmap("art/square");
   // Replacing the content puts the control to sleep but does not delete it, so the pointer can
   // still be used.
   eval("Canvas.setContent(new GuiControl(Other));");
   EXPECT_EQ(asleep->texture(), nullptr);
   GFXTexHandle handle;
   ASSERT_TRUE(handle.assignFromFile("art/wide", &GFXDefaultGUIProfile, "handle"));
   // Set while asleep. The control's name becomes a fixed word in place of a file name.
   asleep->setBitmapHandle(handle);
   EXPECT_STREQ(asleep->bitmapName().chars(), "texhandle");
   // Wakes the control, puts it to sleep and wakes it again, so the handle has to outlast a sleep
   // that would have dropped a texture loaded by name.
   eval("Canvas.setContent(Asleep); Canvas.setContent(Other); Canvas.setContent(Asleep);");
   EXPECT_EQ(asleep->texture(), handle.get());
}

TEST_F(GuiBitmapCtrlTest, SizingToThePictureAppliesTheSizingRulesInItsParentAgain)
{
   // A 64 x 64 picture in a 200 x 100 parent: a centred control is centred again at its new size.
   struct Case
   {
      // The sizing fields decide where the control goes once its size changes: centred in Holder
      // it ends at (200 - 64) / 2 = 68 and (100 - 64) / 2 = 18, while right and bottom sizing keep
      // it at (0, 0).
      const char* sizing;
      Point2I position;
   } cases[] = {
       {"horizSizing = center; vertSizing = center;", {68, 18}},
       {"horizSizing = right; vertSizing = bottom;", {0, 0}},
   };
   for (const Case& c : cases)
   {
      eval((std::string("new GuiControl(Screen) { new GuiControl(Holder) { extent = \"200 100\";"
                        "   new GuiBitmapCtrl(Picture) { extent = \"10 10\"; ") +
            c.sizing + " }; }; }; Canvas.setContent(Screen);")
               .c_str());
      GuiBitmapCtrl* control = named<GuiBitmapCtrl>("Picture");
      // The control is 10 x 10 until this call, and its true argument asks for the picture's size.
      eval("Picture.setBitmap(\"art/square\", true);");
      EXPECT_EQ(control->getExtent(), Point2I(64, 64)) << c.sizing;
      EXPECT_EQ(control->getPosition(), c.position) << c.sizing;
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiBitmapCtrlTest, SizingToThePictureUsesTheOverrideSizeAndTheInspectorFillsAnEmptyExtent)
{
   GuiBitmapCtrl* control = picture("extent = \"10 10\";");
   // The override is set before the bitmap, because it is read when the resize happens. The flag
   // is passed as the text "TRUE" to show that a boolean may be written that way.
   eval("Picture.setOverrideImageSize(true, \"40 30\"); Picture.setBitmap(\"art/square\", \"TRUE\");");
   EXPECT_EQ(control->getExtent(), Point2I(40, 30));
   // Without a size the override is still switched on, with a size of (0, 0).
   eval("Picture.setOverrideImageSize(true);");
   EXPECT_TRUE(control->usesOverrideImageSize());
   EXPECT_EQ(control->overrideImageSize(), Point2I(0, 0));
   eval("Picture.setOverrideImageSize(0); Picture.setBitmap(\"art/wide\", 0);");
   EXPECT_EQ(control->getExtent(), Point2I(40, 30)) << "no resize asked";

   // The inspector fills in the picture's size just when both sides are zero and the picture is
   // not tiled. The picture is the 256 x 128 one set above; an extent of (0, 5) is left alone.
   struct Case
   {
      const char* fields;
      Point2I after;
   } cases[] = {
       {"extent = \"0 0\"; wrap = 0;", {256, 128}},
       {"extent = \"0 0\"; wrap = 1;", {0, 0}},
       {"extent = \"0 5\"; wrap = 0;", {0, 5}},
   };
   for (const Case& c : cases)
   {
      apply(c.fields);
      control->inspectPostApply();
      EXPECT_EQ(control->getExtent(), c.after) << c.fields;
   }
}

TEST_F(GuiBitmapCtrlTest, ThePictureColourTakesTickerOverrideTintTeamThenTransition)
{
   // Blue and yellow differ from the built-in green and red, so a result shows whether a
   // definition or the fallback was used.
   eval("new TeamDef(TeamOne) { mHudColour = \"0 0 1 1\"; }; new TeamDef(TeamTwo) { mHudColour = \"1 1 0 "
        "1\"; };");
   GuiBitmapCtrl* control = picture("bitmap = \"art/square\";");
   // Returns the colour as text. By default there is no transition, and the curve's value is then
   // left out of the opacity.
   auto colour = [&](bool transition = false, F32 curve = 1.0f)
   {
      const ColorF c = control->pictureColour(curve, transition);
      std::ostringstream out;
      out << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
      return out.str();
   };
   EXPECT_EQ(colour(), "1 1 1 1");
   EXPECT_EQ(colour(true, 0.25f), "1 1 1 0.25");

   // Team colours without a match, then with one without definitions, then with definitions.
   struct TeamCase
   {
      // Mode 1 means team one and mode 2 team two. Mode 3 is the active team and mode 4 the other
      // one: with team 2 active, mode 4 gives team one's blue. Modes 0 and 5 leave the picture
      // white. Without a match, modes 3 and 4 both fall back to red.
      S32 mode;
      S32 activeTeam;
      const char* noMatch;
      const char* noDefinitions;
      const char* defined;
   } teams[] = {
       {1, 1, "0.05 0.95 0.05 1", "0.05 0.95 0.05 1", "0 0 1 1"},
       {2, 1, "1 0 0 1", "1 0 0 1", "1 1 0 1"},
       {3, 1, "1 0 0 1", "0.05 0.95 0.05 1", "0 0 1 1"},
       {3, 0, "1 0 0 1", "1 0 0 1", "1 1 0 1"},
       {4, 1, "1 0 0 1", "1 0 0 1", "1 1 0 1"},
       {4, 2, "1 0 0 1", "0.05 0.95 0.05 1", "0 0 1 1"},
       {5, 1, "1 1 1 1", "1 1 1 1", "1 1 1 1"},
       {0, 1, "1 1 1 1", "1 1 1 1", "1 1 1 1"},
   };
   for (const TeamCase& t : teams)
   {
      eval(("Picture.setSpecialBitmapMode(" + std::to_string(t.mode) + ");").c_str());
      EXPECT_EQ(colour(), t.noMatch) << "mode " << t.mode;
   }
   // The match starts after the first loop, which needs there to be none. The same table is then
   // run against another expected column.
   startMatch();
   for (const TeamCase& t : teams)
   {
      mManager->activeTeam = t.activeTeam;
      eval(("Picture.setSpecialBitmapMode(" + std::to_string(t.mode) + ");").c_str());
      EXPECT_EQ(colour(), t.noDefinitions) << "mode " << t.mode << " team " << t.activeTeam;
   }
   // Definitions are stored by team number, counted from 1.
   mManager->setTeamDef(1, Sim::lookupObjectOf<TeamDef>("TeamOne"));
   mManager->setTeamDef(2, Sim::lookupObjectOf<TeamDef>("TeamTwo"));
   for (const TeamCase& t : teams)
   {
      mManager->activeTeam = t.activeTeam;
      eval(("Picture.setSpecialBitmapMode(" + std::to_string(t.mode) + ");").c_str());
      EXPECT_EQ(colour(), t.defined) << "mode " << t.mode << " team " << t.activeTeam;
   }

   // A tint beats the team; missing components keep their values; cancelled, the team shows again.
   eval("Picture.setSpecialBitmapMode(1); Picture.defineSpecialColour(\"0.1 0.2 0.3 0.4\");");
   EXPECT_EQ(colour(), "0.1 0.2 0.3 0.4");
   eval("Picture.defineSpecialColour(\"0.5 0.25\");");
   // Two components replace red and green; the blue of 0.3 and the opacity of 0.4 remain from the
   // call before.
   EXPECT_EQ(colour(), "0.5 0.25 0.3 0.4");
   // The override opacity beats the tint, unmultiplied; -1 turns it off.
   eval("Picture.setOverrideAlpha(0);");
   // The colour turns white and not the tint, and the curve's 0.5 is ignored. An override of 0
   // counts as set, which is why -1 is the value for off.
   EXPECT_EQ(colour(true, 0.5f), "1 1 1 0");
   eval("Picture.setOverrideAlpha(-1); Picture.cancelSpecialColour();");
   // With the override off and the tint cancelled, mode 1 shows team one's blue again.
   EXPECT_EQ(colour(), "0 0 1 1");
}

TEST_F(GuiBitmapCtrlTest, ATickerFadesThePictureAndHidesItWhenDoneWhileTheMatchLives)
{
   startMatch();
   TickerValueData<float>* fade = new TickerValueData<float>();
   // One value for each advance of the tickers; two advances use them up and finish the ticker.
   fade->values = {0.5f, 0.25f};
   mManager->registerTickerData("fade", fade);
   GuiBitmapCtrl* control = picture("bitmap = \"art/square\"; extent = \"64 64\";");

   eval("Picture.assignTicker(\"noSuchField\", true);");
   // A name without registered data gives no ticker and leaves the control as it was.
   EXPECT_EQ(control->ticker(), nullptr);
   eval("Picture.assignTicker(\"fade\", true);");
   ValueTicker<float>* ticker = control->ticker();
   ASSERT_NE(ticker, nullptr);
   EXPECT_TRUE(mManager->isTickerRunning(ticker));
   // Reading the colour does not advance the ticker, so this is still its first value.
   EXPECT_FLOAT_EQ(control->pictureColour(1.0f, false).alpha, 0.5f);

   canvas->renderFrame(false, true);
   // Rendering does not advance the ticker either; that is left to the manager's
   // advanceValueTickers.
   EXPECT_TRUE(control->isVisible());
   mManager->advanceValueTickers();
   mManager->advanceValueTickers();
   ASSERT_TRUE(ticker->finished);
   // The hiding happens in this frame and not in the advance that finished the ticker.
   canvas->renderFrame(false, true);
   EXPECT_FALSE(control->isVisible()) << "hidden in the frame that sees the ticker finished";

   // A second ticker replaces the first, which goes back to the match; removeTicker drops it.
   eval("Picture.assignTicker(\"fade\", false);");
   EXPECT_NE(control->ticker(), nullptr);
   eval("Picture.removeTicker();");
   EXPECT_EQ(control->ticker(), nullptr);

   // With the match gone the ticker is neither read nor leaked, and the picture draws at full opacity.
   eval("Picture.assignTicker(\"fade\", true);");
   // Deleted while the control still holds a ticker from it, which is the case under test.
   mManager->deleteObject();
   // Keeps TearDown from deleting the manager a second time.
   mManager = nullptr;
   // The ticker's first value would give 0.5, so an opacity of 1 shows that it is no longer read.
   EXPECT_FLOAT_EQ(control->pictureColour(1.0f, false).alpha, 1.0f);
   // Deletes the control after its match, the reverse of the order in the other tests, where
   // Screen or the ticker goes first or the control never had one.
   eval("Screen.delete();");
}

TEST_F(GuiBitmapCtrlTest, ZoomWindowsFromCurvesThatAreNotFiniteDrawNothing)
{
   // Channel 0 is the window's size; NaN and infinite keys draw nothing and leave the frame whole.
   eval("new Transition(ZoomNan) { dataString[0] = \"nan nan\"; dataString[7] = \"0.5\"; };"
        "new Transition(ZoomInf) { dataString[0] = \"inf\"; dataString[12] = \"1\"; };"
        "new Transition(ZoomHalf) { dataString[0] = \"0.5\"; dataString[7] = \"0.25\"; dataString[8] = "
        "\"0\"; };"
        // A finite key whose window overflows to infinity once scaled by the picture's size.
        "new Transition(ZoomHuge) { dataString[0] = \"3e38\"; dataString[12] = \"1\"; };");
   // ZoomHalf is the ordinary finite curve among the others. ZoomHuge is finite as written, but
   // 3e38 times 64 is beyond the largest float.
   for (const char* transition : {"ZoomNan", "ZoomInf", "ZoomHalf", "ZoomHuge"})
   {
      GuiBitmapCtrl* control = picture(
          std::string("bitmap = \"art/square\"; extent = \"64 32\"; normalTransition = ") + transition + ";");
      // The zoom window is worked out while drawing, so a whole frame is rendered; the control
      // must come through it still visible.
      canvas->renderFrame(false, true);
      EXPECT_TRUE(control->isVisible()) << transition;
      // Frees the names Screen and Picture for the next transition.
      eval("Screen.delete();");
   }
}
