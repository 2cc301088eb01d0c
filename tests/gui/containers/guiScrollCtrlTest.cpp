// The scroll control driven through the canvas on the null device: its layout and bars, the parts
// a press hits and their repeat on the virtual clock, thumb drags (near, far, on a short control and
// over content too long for 32-bit products), the wheel's glide and the hover it refreshes, the keys,
// scrolling to an object or to a grid cell, and its script face.

#include "gui/containers/guiScrollCtrl.h"

#include "gui/core/guiArrayCtrl.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/textureAtlasCache.h"

#include <string>

namespace
{
class GuiScrollTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      TextureAtlasCache::smEnabled = false;
      // 39 cells of 16 x 16: bars 16 thick, arrows 16 long, the shortest thumb 32.
      writeImage("art/bars.png", GuiTest::cellPicture(39, 13, 16, 16));
      eval("new GuiControlProfile(ScrollProfile) { modal = true; canKeyFocus = true; bitmap = \"art/bars\"; "
           "hasBitmapArray = true; borderThickness = 1; border = 0; };"
           "new GuiControlProfile(PassiveProfile) { modal = false; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A scroll control "View" at (0, 0) of the size, its fields in 'fields', holding one child
   /// "Page" of the page size at (0, 0), on the canvas.
   GuiScrollCtrl* view(const char* size, const char* fields, const char* pageSize)
   {
      eval((std::string("new GuiControl(Screen) { profile = PassiveProfile;"
                        "   new GuiScrollCtrl(View) { profile = ScrollProfile; extent = \"") +
            size + "\"; " + fields + " new GuiControl(Page) { profile = PassiveProfile; extent = \"" +
            pageSize + "\"; }; }; }; Canvas.setContent(Screen);")
               .c_str());
      // A child at (0, 0) lies under the border, one pixel scrolled: start from the top.
      eval("View.scrollToTop();");
      return named<GuiScrollCtrl>("View");
   }
   void frameAfter(U32 ms)
   {
      Platform::advanceTime(ms);
      pump();
   }
};
} // namespace

TEST_F(GuiScrollTest, LayoutShowsEnablesAndClampsAsTheBarsAsk)
{
   struct Case
   {
      const char* what;
      const char* size;
      const char* fields;
      const char* page;
      Point2I content;
      bool hShown, vShown, hEnabled, vEnabled;
      Point2I bottom;
   } cases[] = {
       {"always on, tall", "200 200", "", "100 1000", Point2I(182, 182), true, true, false, true,
        Point2I(0, 818)},
       {"tall in 300", "200 302", "hScrollBar = alwaysOff;", "100 1000", Point2I(182, 300), false, true,
        false, true, Point2I(0, 700)},
       {"exact fit", "200 302", "hScrollBar = alwaysOff;", "100 300", Point2I(182, 300), false, true, false,
        false, Point2I(0, 0)},
       // The vertical bar's width brings in the horizontal one.
       {"dynamic both", "202 202", "hScrollBar = dynamic; vScrollBar = dynamic;", "195 300",
        Point2I(184, 184), true, true, true, true, Point2I(0, 116)},
       {"dynamic fits", "202 202", "hScrollBar = dynamic; vScrollBar = dynamic;", "200 200",
        Point2I(200, 200), false, false, false, false, Point2I(0, 0)},
   };
   for (const Case& c : cases)
   {
      GuiScrollCtrl* scroll = view(c.size, c.fields, c.page);
      EXPECT_EQ(scroll->contentSize(), c.content) << c.what;
      EXPECT_EQ(scroll->hBarShown(), c.hShown) << c.what;
      EXPECT_EQ(scroll->vBarShown(), c.vShown) << c.what;
      EXPECT_EQ(scroll->hBarEnabled(), c.hEnabled) << c.what;
      EXPECT_EQ(scroll->vBarEnabled(), c.vEnabled) << c.what;
      eval("View.scrollToBottom();");
      EXPECT_EQ(eval("return View.getScrollPosition();"),
                std::to_string(c.bottom.x) + " " + std::to_string(c.bottom.y))
          << c.what;
      // The child moves against the scroll.
      EXPECT_EQ(named("Page")->getPosition(), Point2I(1 - c.bottom.x, 1 - c.bottom.y)) << c.what;
      eval("Screen.delete();");
   }
   // The bar rectangles of a 200 x 200 control with both bars: they overlap by a pixel at the corner.
   GuiScrollCtrl* scroll = view("200 200", "", "100 1000");
   EXPECT_EQ(scroll->upArrowRect(), RectI(183, 1, 16, 16));
   EXPECT_EQ(scroll->downArrowRect(), RectI(183, 168, 16, 16));
   EXPECT_EQ(scroll->vTrackRect(), RectI(183, 17, 16, 151));
   EXPECT_EQ(scroll->leftArrowRect(), RectI(1, 183, 16, 16));
   EXPECT_EQ(scroll->rightArrowRect(), RectI(168, 183, 16, 16));
   EXPECT_EQ(scroll->hTrackRect(), RectI(17, 183, 151, 16));
   // A thumb as long as the view's share of the track, never shorter than its caps.
   EXPECT_EQ(scroll->vThumbLength(), 32);
   EXPECT_EQ(scroll->vThumbPos(), 17);
}

TEST_F(GuiScrollTest, MarginsLocksAndConstantThumbsShapeTheLayout)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* page;
      Point2I content, pagePosition, pageExtent;
      S32 thumb;
   } cases[] = {
       {"plain", "", "100 300", Point2I(182, 182), Point2I(1, 1), Point2I(100, 300), 92},
       {"margin", "childMargin = \"5 7\";", "100 300", Point2I(172, 168), Point2I(6, 8), Point2I(100, 300),
        85},
       {"constant thumb", "constantThumbHeight = true;", "100 300", Point2I(182, 182), Point2I(1, 1),
        Point2I(100, 300), 32},
       {"lock horizontal", "lockHorizScroll = true;", "100 300", Point2I(182, 182), Point2I(1, 1),
        Point2I(182, 300), 92},
       {"lock vertical", "lockVertScroll = true;", "100 300", Point2I(182, 182), Point2I(1, 1),
        Point2I(100, 182), 0},
       {"locks kept off children",
        "lockHorizScroll = true; lockVertScroll = true; neverResizeChildren = true;", "100 300",
        Point2I(182, 182), Point2I(1, 1), Point2I(100, 300), 92},
   };
   for (const Case& c : cases)
   {
      GuiScrollCtrl* scroll = view("200 200", c.fields, c.page);
      EXPECT_EQ(scroll->contentSize(), c.content) << c.what;
      EXPECT_EQ(named("Page")->getPosition(), c.pagePosition) << c.what;
      EXPECT_EQ(named("Page")->getExtent(), c.pageExtent) << c.what;
      if (c.thumb)
      {
         EXPECT_EQ(scroll->vThumbLength(), c.thumb) << c.what;
      }
      eval("Screen.delete();");
   }

   // A child grown later lays the view out again, unless the view never resizes its children.
   for (bool never : {false, true})
   {
      view("200 200", never ? "neverResizeChildren = true;" : "", "100 1000");
      eval("Page.setExtent(100, 2000); View.scrollToBottom();");
      EXPECT_EQ(eval("return View.getScrollPositionY();"), never ? "818" : "1818") << never;
      eval("Screen.delete();");
   }

   // Without children the view keeps its scroll, shows only the bars that are always on, both
   // disabled, and ignores scrolling.
   GuiScrollCtrl* scroll = view("200 200", "hScrollBar = alwaysOff;", "100 1000");
   eval("View.scrollToBottom(); Page.delete(); View.computeSizes(); View.setScrollPosition(0, 0);");
   EXPECT_EQ(eval("return View.getScrollPosition();"), "0 802");
   EXPECT_TRUE(scroll->vBarShown());
   EXPECT_FALSE(scroll->hBarShown());
   EXPECT_FALSE(scroll->vBarEnabled());
   EXPECT_FALSE(scroll->hBarEnabled());
   eval("Screen.delete();");

   // A hidden child is still a child: the view keeps its scroll through the layout, and a script
   // may still scroll it within the last measured content.
   scroll = view("200 200", "hScrollBar = alwaysOff;", "100 1000");
   eval("View.scrollToBottom(); Page.setVisible(false); View.computeSizes();");
   EXPECT_EQ(eval("return View.getScrollPosition();"), "0 802");
   EXPECT_FALSE(scroll->vBarEnabled());
   eval("View.setScrollPosition(0, 100);");
   EXPECT_EQ(eval("return View.getScrollPosition();"), "0 100");
   eval("Screen.delete();");

   // A locked axis sizes a hidden child as well, to the view without the bars it measured for.
   view("200 200", "hScrollBar = alwaysOff; vScrollBar = alwaysOff; lockHorizScroll = true;", "100 1000");
   eval("Page.setVisible(false); Page.setExtent(100, 1000); View.computeSizes();");
   EXPECT_EQ(named("Page")->getExtent(), Point2I(198, 1000));
   eval("Screen.delete();");
}

TEST_F(GuiScrollTest, HeldArrowsAndPagesRepeatFromTheirFirstDelay)
{
   struct Case
   {
      const char* what;
      Point2I press;
      S32 step;
      U32 firstRepeat;
   } cases[] = {
       {"down arrow", Point2I(190, 290), 30, 520},
       // The page below the thumb: the content height less a row.
       {"page down", Point2I(190, 200), 270, 700},
   };
   for (const Case& c : cases)
   {
      GuiScrollCtrl* scroll = view("200 302", "hScrollBar = alwaysOff;", "100 5000");
      moveTo(c.press.x, c.press.y);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_EQ(scroll->scrollPosition().y, c.step) << c.what;
      frameAfter(c.firstRepeat);
      EXPECT_EQ(scroll->scrollPosition().y, c.step) << c.what;
      frameAfter(1);
      EXPECT_EQ(scroll->scrollPosition().y, 2 * c.step) << c.what;
      // Leaving the part pauses the repeat; coming back resumes it, a step in each late frame.
      moveTo(10, 10);
      frameAfter(1000);
      EXPECT_EQ(scroll->scrollPosition().y, 2 * c.step) << c.what;
      moveTo(c.press.x, c.press.y);
      EXPECT_EQ(scroll->scrollPosition().y, 3 * c.step) << c.what;
      frameAfter(1000);
      EXPECT_EQ(scroll->scrollPosition().y, 4 * c.step) << c.what;
      button(SDL_BUTTON_LEFT, false);
      frameAfter(1000);
      EXPECT_EQ(scroll->scrollPosition().y, 4 * c.step) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiScrollTest, ThumbDragsFollowThePointerNearTheTrackAndSnapBackFarFromIt)
{
   // Content 1182 in a view of 182 and a track of 151 with a thumb of 32: each pixel of free track
   // is 1000 / 119 pixels of content.
   GuiScrollCtrl* scroll = view("200 200", "", "100 1182");
   moveTo(190, 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(190, 80);
   EXPECT_EQ(scroll->scrollPosition().y, 1000 * 60 / 119);
   // Beyond 130 pixels from the track the content returns to where the drag began.
   moveTo(183 - 131, 80);
   EXPECT_EQ(scroll->scrollPosition().y, 0);
   moveTo(183 - 130, 80);
   EXPECT_EQ(scroll->scrollPosition().y, 1000 * 60 / 119);
   button(SDL_BUTTON_LEFT, false);
   eval("Screen.delete();");

   // A control so short that the shortest thumb fills the track: no drag scroll (no division by 0).
   scroll = view("200 66", "hScrollBar = alwaysOff;", "100 1000");
   ASSERT_EQ(scroll->vTrackRect().extent.y, scroll->vThumbLength());
   moveTo(190, 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(190, 40);
   EXPECT_EQ(scroll->scrollPosition().y, 0);
   button(SDL_BUTTON_LEFT, false);
   eval("Screen.delete();");

   // Content far taller than 2^31 / track pixels: the thumb and the drag stay right.
   scroll = view("200 402", "hScrollBar = alwaysOff;", "100 200000000");
   eval("View.scrollToBottom();");
   const S32 bottom = 200000000 - 400;
   EXPECT_EQ(scroll->scrollPosition().y, bottom);
   EXPECT_EQ(scroll->vThumbPos() + scroll->vThumbLength(),
             scroll->vTrackRect().point.y + scroll->vTrackRect().extent.y);
   eval("View.scrollToTop();");
   moveTo(190, 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(190, 20 + scroll->vTrackRect().extent.y - scroll->vThumbLength());
   EXPECT_EQ(scroll->scrollPosition().y, bottom);
   button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiScrollTest, TheWheelGlidesAtItsSpeedAndKeysScrollButHomeAndEndDoNot)
{
   GuiScrollCtrl* scroll = view("200 302", "hScrollBar = alwaysOff; mouseWheelScrollSpeed = 10;", "100 5000");
   moveTo(50, 50);
   wheel(-1);
   EXPECT_TRUE(scroll->isAnimating());
   const S32 target = 120;
   S32 expected = 0;
   for (S32 frame = 0; expected < target; frame++)
   {
      frameAfter(64);
      expected = std::min(target, expected + 20);
      ASSERT_EQ(scroll->scrollPosition().y, expected) << frame;
   }
   EXPECT_FALSE(scroll->isAnimating());
   // Without a speed the wheel's scroll lands at the next frame.
   eval("View.mouseWheelScrollSpeed = -1;");
   wheel(1);
   frameAfter(1);
   EXPECT_EQ(scroll->scrollPosition().y, 0);

   scroll->setFirstResponder();
   struct Step
   {
      SDL_Scancode key;
      S32 y;
   } steps[] = {
       {SDL_SCANCODE_DOWN, 30},  {SDL_SCANCODE_PAGEDOWN, 300}, {SDL_SCANCODE_END, 300},
       {SDL_SCANCODE_HOME, 300}, {SDL_SCANCODE_UP, 270},       {SDL_SCANCODE_PAGEUP, 0},
       {SDL_SCANCODE_UP, 0},
   };
   for (const Step& step : steps)
   {
      tap(step.key);
      EXPECT_EQ(scroll->scrollPosition().y, step.y) << SDL_GetScancodeName(step.key);
   }
}

TEST_F(GuiScrollTest, AWheelScrollTellsTheChildrenWhereTheStillCursorNowIs)
{
   eval("$moves = \"\"; function Page::onMouseMove(%this, %mod, %at, %count) { $moves = $moves @ %at @ "
        "\";\"; }"
        "new GuiControl(Screen) { profile = PassiveProfile;"
        "   new GuiScrollCtrl(View) { profile = ScrollProfile; extent = \"200 302\"; hScrollBar = alwaysOff;"
        "      new GuiMouseEventCtrl(Page) { profile = ScrollProfile; extent = \"100 5000\"; }; }; };"
        "Canvas.setContent(Screen); View.scrollToTop();");
   GuiScrollCtrl* scroll = named<GuiScrollCtrl>("View");
   moveTo(50, 50);
   pump();
   eval("$moves = \"\";");
   wheel(-1);
   frameAfter(1);
   ASSERT_GT(scroll->scrollPosition().y, 0);
   // The content moved under a cursor that did not: the page hears of the cursor at once.
   EXPECT_EQ(Con::readVariable("$moves"), std::string("50 50;"));
}

TEST_F(GuiScrollTest, ObjectsAndGridCellsAreScrolledIntoView)
{
   eval("$scrolls = 0; function View::onScroll(%this) { $scrolls++; }");
   GuiScrollCtrl* scroll = view("200 302", "hScrollBar = alwaysOff;", "100 5000");
   eval("$scrolls = 0;");
   eval("new GuiControl(Deep) { profile = PassiveProfile; position = \"0 900\"; extent = \"10 50\"; };"
        "Page.add(Deep); View.scrollToObject(Deep);");
   // The walk adds the child's own place in the control (inside the border) to the scroll position.
   EXPECT_EQ(scroll->scrollPosition().y, 901 + 50 - 300);
   EXPECT_EQ(Con::readIntVariable("$scrolls", 0), 1);
   // Already in view: no scroll.
   eval("View.scrollToObject(Deep);");
   EXPECT_EQ(Con::readIntVariable("$scrolls", 0), 1);
   eval("new GuiControl(Elsewhere); View.scrollToObject(Elsewhere); View.scrollToObject(\"nothing\");");
   const std::string error =
       std::string("GuiScrollCtrl::scrollToObject() - Specified object is not a child of "
                   "this scroll control (") +
       named("Elsewhere")->getIdString() + ")!";
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, error.c_str()));
   eval("Screen.delete();");

   // A grid inside a scroll control shows the selected cell; its header is not counted.
   eval("new GuiControl(Screen) { profile = PassiveProfile;"
        "   new GuiScrollCtrl(View) { profile = ScrollProfile; extent = \"200 302\"; hScrollBar = alwaysOff;"
        "      new GuiArrayCtrl(Grid) { profile = PassiveProfile; }; }; };"
        "Canvas.setContent(Screen);");
   GuiArrayCtrl* grid = named<GuiArrayCtrl>("Grid");
   grid->setCellSize(Point2I(80, 30));
   grid->setGridSize(Point2I(1, 100));
   scroll = named<GuiScrollCtrl>("View");
   grid->setSelectedCell(Point2I(0, 50));
   EXPECT_EQ(scroll->scrollPosition().y, 51 * 30 - 300);
   grid->setSelectedCell(Point2I(0, 2));
   EXPECT_EQ(scroll->scrollPosition().y, 60);
}

TEST_F(GuiScrollTest, InTheEditorAnAltPressOnABarScrollsWithoutTakingTheMouse)
{
   GuiScrollCtrl* scroll = view("200 302", "hScrollBar = alwaysOff;", "100 5000");
   struct Case
   {
      const char* what;
      Point2I point;
      U8 modifier;
      bool handled;
      S32 y;
   } cases[] = {
       {"no alt: the editor acts", {190, 290}, 0, false, 0},
       {"alt on the down arrow", {190, 290}, SI_LALT, true, 30},
       {"alt on the content: no part", {50, 50}, SI_RALT, false, 30},
   };
   for (const Case& c : cases)
   {
      GuiInputEvent event;
      event.mousePoint = c.point;
      event.modifier = c.modifier;
      EXPECT_EQ(scroll->editorMouseDown(event), c.handled) << c.what;
      EXPECT_EQ(scroll->scrollPosition().y, c.y) << c.what;
      EXPECT_FALSE(scroll->isMouseLocked()) << c.what;
   }
}
