// Windows on a canvas with the null device, driven by pushed SDL events: dragging by the title with
// the canvas's clamp and the 12-pixel snap to a sibling, resizing from the top below the minimum,
// the title buttons (a release elsewhere does nothing), minimize slots along the bottom, the resize
// cursor over the edges, Ctrl+Tab through the windows' tab order, and close commands that delete
// the window.

#include "gui/containers/guiWindowCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
/// The prefix followed by the number ("W3").
inline std::string windowName(const char* prefix, int n)
{
   // windowName("W", 3) gives "W3", the name a script declared with the same prefix and number, so
   // named() can find the control again.
   std::string text(prefix);
   text += std::to_string(n);
   return text;
}

// Windows here take 20 x 20 title buttons from the cell picture, and their callbacks append words
// to the console variable $log. A test presses at canvas coordinates worked out from those sizes,
// then checks the bounds and the text of log().
class GuiWindowTest : public GuiTest::GuiInputFixture
{
protected:
   // The picture is written before the profile that names it, and the canvas window comes last,
   // once the video preference and the profiles exist. The callbacks are defined on GuiWindowCtrl
   // itself, so the windows of a test share one $log. Each callback ends its word with a space,
   // which the expected strings must repeat.
   void afterProfiles() override
   {
      // The tests count on a canvas of 800 x 600: a maximized window is expected at exactly that
      // size, and minimized ones are placed up from y 600.
      Con::writeVariable("$pref::Video::mode", "800 600 false 32 60 0");
      // 23 cells of 20 x 20: buttons 20 high, so the title bar is 24.
      writeImage("art/window.png", GuiTest::cellPicture(23, 6, 20, 20));
      eval("new GuiControlProfile(WindowProfile) { modal = true; bitmap = \"art/window\"; hasBitmapArray = "
           "true;"
           "   fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(PlainWindowProfile) { modal = true; };"
           "new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(FieldProfile) { modal = true; tab = true; canKeyFocus = true; };"
           "function GuiWindowCtrl::onClose(%this) { $log = $log @ \"close \" @ %this.getName() @ \" \"; }"
           "function GuiWindowCtrl::onMinimize(%this) { $log = $log @ \"min \"; }"
           "function GuiWindowCtrl::onMaximize(%this) { $log = $log @ \"max \"; }"
           "function GuiWindowCtrl::onRestore(%this) { $log = $log @ \"restore \"; }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      // $log is a console variable and not a member, so a new fixture object alone would not empty
      // it. It is cleared before the base class tears down, while eval is still usable.
      eval("$log = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   // Builds the script for one window from bounds written as "x y width height". The text is cut
   // at the second space: in "400 100 200 150" the spaces are at 3 and 7, giving position "400
   // 100" and extent "200 150". The numbers must therefore be parted by single spaces with none in
   // front. The fields are pasted in unchanged, so each needs its own semicolon.
   std::string window(const char* name, const char* bounds, const std::string& fields = "")
   {
      const std::string pos(bounds), space = " ";
      const size_t cut = pos.find(' ', pos.find(' ') + 1);
      return std::string("new GuiWindowCtrl(") + name + ") { profile = WindowProfile; position = \"" +
             pos.substr(0, cut) + "\"; extent = \"" + pos.substr(cut + 1) + "\"; " + fields + " };";
   }
   // Presses, makes a single move and releases at the destination, all in canvas coordinates. The
   // window sees the whole distance in one step, so a snap is judged once, at the end point.
   void drag(Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      button(SDL_BUTTON_LEFT, true);
      moveTo(to.x, to.y);
      button(SDL_BUTTON_LEFT, false);
   }
   // Returns everything logged since $log was last cleared, so later checks in a test expect the
   // earlier words too.
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

// A window straight on the canvas is fitted to it by the canvas, so the canvas's clamp is not reached
// through input; inside another control a window may pass the right edge but not the top.
TEST_F(GuiWindowTest, TitleDragsStayBelowTheTopAndSnapToSiblings)
{
   // The window starts at (400, 100), and the expected position is that start plus the pointer's
   // movement, before any snap. Moving to x 361 is 89 to the left and gives 311, which is 11 from
   // the sibling's right edge at 300, so it snaps; x 363 gives 313, which is 13 away, and stays.
   // The stacking case arrives at (150, 260), 10 below the sibling's bottom at 250, and ends at
   // (100, 250).
   struct Case
   {
      const char* what;
      Point2I from, to;
      Point2I position;
   } cases[] = {
       {"a plain move by 100", {450, 110}, {550, 110}, {500, 100}},
       {"inside another control it may pass the right edge", {450, 110}, {790, 110}, {740, 100}},
       {"inside another control not above 0", {450, 110}, {450, 10}, {400, 0}},
       {"the left edge catches the sibling's right within 12", {450, 110}, {361, 110}, {300, 100}},
       {"13 pixels away it does not catch", {450, 110}, {363, 110}, {313, 100}},
       {"stacking below catches within 24 and aligns left edges", {450, 110}, {200, 270}, {100, 250}},
   };
   for (const Case& c : cases)
   {
      // Both windows are children of Screen and not of the canvas, so they keep the bounds given
      // here and are siblings for the snap.
      eval(("new GuiControl(Screen) { profile = QuietProfile; " + window("Other", "100 100 200 150") +
            window("Moved", "400 100 200 150") + " }; Canvas.setContent(Screen);")
               .c_str());
      // The press at (450, 110) is 10 pixels below the window's top: past the resize band of 5
      // pixels and inside the title bar of 24, so it starts a move and not a resize.
      drag(c.from, c.to);
      EXPECT_EQ(named("Moved")->getPosition(), c.position) << c.what;
      // Deleting the screen frees the names Other and Moved for the next case and brings the
      // window back to its starting place.
      eval("Screen.delete();");
   }
}

// Through input a window on the canvas itself fills it (the canvas fits its children at every
// frame), so its clamp is driven here by the window's own handlers between frames.
TEST_F(GuiWindowTest, AWindowOnTheCanvasItselfIsDraggedNoFurtherThanItsEdges)
{
   // Top is created outside Screen and added to the canvas after the content is set, which makes
   // the canvas its direct parent. The assertion below guards this, since the clamp under test
   // depends on the parent.
   eval(("new GuiControl(Screen) { profile = QuietProfile; }; Canvas.setContent(Screen);" +
         window("Top", "400 100 200 150") + " Canvas.add(Top);")
            .c_str());
   GuiWindowCtrl* top = named<GuiWindowCtrl>("Top");
   ASSERT_EQ(top->getParent(), canvas);
   // Unclamped, the second case would end at (940, 780); the window of 200 x 150 stops at 800 -
   // 200 = 600 and 600 - 150 = 450. The third would end at (-40, -5) and stops at (0, 0).
   struct Case
   {
      const char* what;
      Point2I to;
      Point2I position;
   } cases[] = {
       {"a plain move", {350, 160}, {300, 150}},
       {"past the right and bottom edges", {990, 790}, {600, 450}},
       {"past the left and top edges", {10, 5}, {0, 0}},
   };
   for (const Case& c : cases)
   {
      // No frame is rendered inside this loop, because the canvas would then fit the window to
      // itself and the 200 x 150 bounds would be lost. The position is put back by hand for the
      // same reason: the window is reused from case to case.
      top->setPosition(Point2I(400, 100));
      GuiInputEvent event;
      event.mousePoint.set(450, 110);
      event.mouseClickCount = 1;
      // The handlers are called in the order press, drag, release with one event object, of which
      // just the mouse point changes in between.
      top->onMouseDown(event);
      event.mousePoint = c.to;
      top->onMouseDragged(event);
      EXPECT_EQ(top->getPosition(), c.position) << c.what;
      // Ends this case's drag, so that the next press starts from a window that is not being
      // dragged.
      top->onMouseUp(event);
   }
}

TEST_F(GuiWindowTest, EdgesResizeAndTheTopKeepsTheBottomBelowTheMinimum)
{
   // The opposite edge stays where it is. Dragging the left edge from 400 to 380 moves x to 380
   // and widens to 220, so the right edge is still at 600. Dragging the top edge to 300 would put
   // it below the bottom at 250; the height stops at the minimum of 50 and the top at 250 - 50 =
   // 200.
   struct Case
   {
      const char* what;
      Point2I from, to;
      RectI bounds;
   } cases[] = {
       {"bottom edge", {450, 248}, {450, 278}, {400, 100, 200, 180}},
       {"right edge", {598, 200}, {618, 200}, {400, 100, 220, 150}},
       {"left edge", {400, 200}, {380, 200}, {380, 100, 220, 150}},
       {"top edge", {450, 100}, {450, 80}, {400, 80, 200, 170}},
       {"top edge below the minimum", {450, 100}, {450, 300}, {400, 200, 200, 50}},
       {"bottom right corner", {598, 248}, {608, 258}, {400, 100, 210, 160}},
   };
   for (const Case& c : cases)
   {
      // The minimum is set explicitly, because the fifth case takes its expected top and height
      // from these 50 pixels.
      eval(("new GuiControl(Screen) { profile = QuietProfile; " +
            window("Win", "400 100 200 150", "minExtent = \"50 50\";") + " }; Canvas.setContent(Screen);")
               .c_str());
      drag(c.from, c.to);
      EXPECT_EQ(named("Win")->getBounds(), c.bounds) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiWindowTest, TheEdgeBandsAreFivePixelsOnTheLeftAndTopAndFourOnTheRightAndBottom)
{
   eval(("new GuiControl(Screen) { profile = QuietProfile; " + window("Win", "400 100 200 150") +
         " }; Canvas.setContent(Screen);")
            .c_str());
   // The edges are asked for directly here, with no press or drag, so that the borders of the
   // bands can be checked to the pixel.
   GuiWindowCtrl* win = named<GuiWindowCtrl>("Win");
   // The edges are bit flags: a point in two bands reports both, as the two corner cases expect,
   // and a point in no band reports 0.
   const U32 none = 0, left = GuiWindowCtrl::ResizeLeft, right = GuiWindowCtrl::ResizeRight,
             top = GuiWindowCtrl::ResizeTop, bottom = GuiWindowCtrl::ResizeBottom;
   // Points come in pairs on both sides of a band's limit. In a window 200 wide the left band
   // covers x 0 to 4 and the right band 196 to 199; with a height of 150 the bottom band covers y
   // 146 to 149.
   struct Case
   {
      Point2I local;
      U32 edges;
   } cases[] = {
       {{4, 75}, left},           {{5, 75}, none},         {{196, 75}, right},   {{195, 75}, none},
       {{100, 4}, top},           {{100, 5}, none},        {{100, 146}, bottom}, {{100, 145}, none},
       {{0, 149}, left | bottom}, {{199, 0}, right | top},
   };
   // The local points are shifted by the window's position, since hitResizeEdges is given canvas
   // coordinates here.
   for (const Case& c : cases)
      EXPECT_EQ(win->hitResizeEdges(Point2I(400, 100) + c.local), c.edges) << c.local.x << "," << c.local.y;
}

TEST_F(GuiWindowTest, TitleButtonsActOnReleaseOverThemselves)
{
   // Left-justified title: close at x 180, maximize at 158, minimize at 136 of a 200-wide window.
   eval(("new GuiControl(Screen) { profile = QuietProfile; " + window("Win", "400 100 200 150") +
         " }; Canvas.setContent(Screen);")
            .c_str());
   GuiWindowCtrl* win = named<GuiWindowCtrl>("Win");
   // The title bar is the button height of 20 plus 4, so a different cell size in the picture
   // would change this and the presses below.
   EXPECT_EQ(win->titleHeight(), 24);
   EXPECT_EQ(win->closeButtonRect(), RectI(180, 0, 20, 20));
   // Buttons start 22 pixels apart, 20 of width and a gap of 2: 180 for close, 158 for maximize
   // and 136 for minimize.
   EXPECT_EQ(win->minimizeButtonRect(), RectI(136, 0, 20, 20));

   // The press at (565, 105) is (165, 5) in the window, inside the maximize button, which spans x
   // 158 to 178. Its y of 5 is also just below the top resize band. The unchanged bounds
   // afterwards show that a press on a button starts neither a move nor a resize.
   drag({565, 105}, {450, 200});
   EXPECT_EQ(log(), "") << "released away from the button";
   EXPECT_EQ(win->getBounds(), RectI(400, 100, 200, 150));

   // The drag left the pointer at (450, 200), so it has to be brought back over the button before
   // the click.
   moveTo(565, 105);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "max ");
   EXPECT_EQ(win->getBounds(), RectI(0, 0, 800, 600));
   // Maximized to the parent: the buttons moved with the right edge.
   moveTo(800 - 42 + 5, 5);
   // The maximize button starts 42 pixels from the right edge (200 - 158), which is x 758 in a
   // window 800 wide. The same button restores a maximized window.
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "max restore ");
   EXPECT_EQ(win->getBounds(), RectI(400, 100, 200, 150));

   // This is x 140 in the window, inside the minimize button, which starts at 136.
   moveTo(540, 105);
   click(SDL_BUTTON_LEFT);
   EXPECT_TRUE(win->isMinimized());
   // The first slot lies 2 pixels from the left, and the height is that of the title bar alone.
   EXPECT_EQ(win->getBounds(), RectI(2, 572, 98, 24));
   // Minimized, the window is hit itself and its minimize button restores it.
   moveTo(2 + 98 - 64 + 5, 577);
   // The minimize button starts 64 pixels from the right edge (200 - 136), so in a window of 98 at
   // x 2 it starts at canvas x 36.
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(win->isMinimized());
   EXPECT_EQ(log(), "max restore min restore ");
   // The bounds from before minimizing come back, not the maximized ones used earlier in the test.
   EXPECT_EQ(win->getBounds(), RectI(400, 100, 200, 150));
}

TEST_F(GuiWindowTest, MaximizedAndMinimizedSwapKeepingTheNormalBounds)
{
   eval(("new GuiControl(Screen) { profile = QuietProfile; " + window("Win", "400 100 200 150") +
         " }; Canvas.setContent(Screen);")
            .c_str());
   GuiWindowCtrl* win = named<GuiWindowCtrl>("Win");
   // The rows are steps on one window and must stay in this order, each starting from the state
   // the last one left. The presses follow the right edge: 800 - 64 = 736 minimizes, 98 - 42 = 56
   // inside the slot at x 2 maximizes, and 800 - 42 = 758 restores. The last row shows that the
   // maximized bounds did not replace the normal ones on the way.
   struct Case
   {
      const char* what;
      Point2I press; // a title button in canvas coordinates
      RectI bounds;
      bool minimized;
      // The whole log so far, not just this step's word.
      const char* log;
   } cases[] = {
       {"maximize", {565, 105}, RectI(0, 0, 800, 600), false, "max "},
       {"minimize the maximized", {736 + 5, 5}, RectI(2, 572, 98, 24), true, "max min "},
       {"maximize the minimized", {2 + 56 + 5, 577}, RectI(0, 0, 800, 600), false, "max min max "},
       {"restore", {758 + 5, 5}, RectI(400, 100, 200, 150), false, "max min max restore "},
   };
   for (const Case& c : cases)
   {
      moveTo(c.press.x, c.press.y);
      click(SDL_BUTTON_LEFT);
      EXPECT_EQ(win->getBounds(), c.bounds) << c.what;
      EXPECT_EQ(win->isMinimized(), c.minimized) << c.what;
      EXPECT_EQ(log(), c.log) << c.what;
      // Far enough apart not to count as a double click.
      mClock.advanceMilliseconds(1000);
      Platform::advanceTime(1000);
   }
}

TEST_F(GuiWindowTest, TheEdgesUnderThePointerPickTheResizeCursor)
{
   // The window spans (400, 100) to (600, 250); shapes: 3 across, 4 up and down, 7 rising and 8
   // falling to the right, 0 the arrow.
   struct Case
   {
      // Extra script fields for the window; an empty string leaves both directions resizable.
      const char* fields;
      Point2I at;
      S32 shape;
   } cases[] = {
       {"", {500, 200}, 0},
       {"", {401, 200}, 3},
       {"", {599, 200}, 3},
       {"", {500, 249}, 4},
       {"", {500, 101}, 4},
       {"", {401, 249}, 7},
       {"", {599, 249}, 8},
       {"", {401, 101}, 8},
       {"", {599, 101}, 7},
       {"resizeHeight = false;", {500, 249}, 0},
       {"resizeHeight = false;", {401, 249}, 3},
       {"resizeWidth = false;", {401, 200}, 0},
       // The corners ask only for a resizable height.
       {"resizeWidth = false;", {401, 249}, 7},
   };
   for (const Case& c : cases)
   {
      eval(("new GuiControl(Screen) { profile = QuietProfile; " + window("Win", "400 100 200 150", c.fields) +
            " }; Canvas.setContent(Screen);")
               .c_str());
      // The pointer first stops in the body, away from the edges, so each case comes to its edge
      // from inside the window.
      moveTo(500, 180);
      moveTo(c.at.x, c.at.y);
      EXPECT_EQ(canvas->pushedCursorShape(), c.shape) << c.fields << " " << c.at.x << "," << c.at.y;
      // Leaves the window before it is deleted, so the next case does not begin with the pointer
      // over the new window's body or edges.
      moveTo(700, 500);
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiWindowTest, MinimizedWindowsTakeTheLowestFreeSlotInRowsAlongTheBottom)
{
   // 800 / 98 + 2 = 10 columns of 100 pixels; rows of 24 + 2 upwards from the bottom.
   std::string script = "new GuiControl(Screen) { profile = QuietProfile; ";
   // The eleven windows lie exactly on top of one another, one more than a row of slots holds.
   for (S32 i = 0; i < 11; i++)
      script += window(windowName("W", i).c_str(), "300 100 200 150");
   eval((script + " }; Canvas.setContent(Screen);").c_str());
   // Later children lie on top, so W10 receives the first click. Once it has moved to its slot, W9
   // is the one under the pointer, and so on down to W0.
   for (S32 i = 10; i >= 0; i--)
   {
      // x 440 is 140 in the window, on the minimize button. The y switches between 105 and 106,
      // both on the button, so consecutive moves go to different points.
      moveTo(440, 105 + (i % 2));
      click(SDL_BUTTON_LEFT);
   }
   // Slots fill in the order of minimizing and not by name. W10 takes slot 0 at x 2, W9 slot 1 at
   // 102 and W1, the tenth, slot 9 at 2 + 9 * 100 = 902. W0 finds the row full and goes one up, to
   // 572 - 26 = 546.
   struct Case
   {
      S32 window;
      Point2I position;
   } cases[] = {{10, {2, 572}}, {9, {102, 572}}, {1, {902, 572}}, {0, {2, 546}}};
   for (const Case& c : cases)
   {
      GuiWindowCtrl* win = named<GuiWindowCtrl>(windowName("W", c.window).c_str());
      EXPECT_TRUE(win->isMinimized()) << c.window;
      EXPECT_EQ(win->getPosition(), c.position) << c.window;
      EXPECT_EQ(win->getExtent(), Point2I(98, 24)) << c.window;
   }
}

TEST_F(GuiWindowTest, CtrlTabCyclesThroughTheWindowsTabOrder)
{
   std::string script = "new GuiControl(Screen) { profile = QuietProfile; ";
   for (S32 i = 0; i < 3; i++)
   {
      const std::string n = std::to_string(i);
      // The windows are 140 wide and start 150 apart, so they do not overlap. Each holds one field
      // that can take the keyboard focus.
      script += "new GuiWindowCtrl(W" + n + ") { profile = WindowProfile; position = \"" +
                std::to_string(100 + 150 * i) + " 100\"; extent = \"140 100\"; new GuiControl(F" + n +
                ") { profile = FieldProfile; position = \"20 40\"; extent = \"20 20\"; }; };";
   }
   eval((script + " }; Canvas.setContent(Screen);"
                  "F0.makeFirstResponder(true); F1.makeFirstResponder(true); F2.makeFirstResponder(true);"
                  "Canvas.setContent(new GuiControl(Elsewhere)); Canvas.setContent(Screen);")
            .c_str());
   // The tab order follows the order in which the windows were declared.
   for (S32 i = 0; i < 3; i++)
      EXPECT_EQ(named<GuiWindowCtrl>(windowName("W", i).c_str())->tabOrder(), i);
   GuiControl* screen = named("Screen");
   // Fixes the starting point of the cycle; selecting a window gives the focus to the field inside
   // it.
   eval("W0.selectWindow();");
   EXPECT_EQ(canvas->getFirstResponder(), named("F0"));
   const char* order[] = {"W1", "W2", "W0"};
   for (const char* expected : order)
   {
      // The selected window is read as Screen's last child, the one drawn on top. The third step
      // goes from W2 back to W0, which shows that the cycle wraps.
      tap(SDL_SCANCODE_TAB, SDL_SCANCODE_LCTRL);
      EXPECT_EQ(screen->last(), named(expected)) << expected;
   }
}

TEST_F(GuiWindowTest, ACloseCommandMayDeleteTheWindow)
{
   // The command runs before the onClose callback, so the log reads "cmd" and then "close Win". If
   // the command deletes the window or its parent, no callback follows and the log stays empty.
   struct Case
   {
      const char* what;
      // Quotes in a command are escaped twice: once for C++, and once more because the command is
      // itself a quoted string in the script.
      const char* command;
      const char* log;
      bool lives;
   } cases[] = {
       {"command then callback", "$log = $log @ \\\"cmd \\\";", "cmd close Win ", true},
       {"the command deletes the window", "Win.delete();", "", false},
       {"the command deletes the dialog", "Screen.delete();", "", false},
   };
   for (const Case& c : cases)
   {
      eval(("$log = \"\"; new GuiControl(Screen) { profile = QuietProfile; " +
            window("Win", "400 100 200 150", std::string("closeCommand = \"") + c.command + "\";") +
            " }; Canvas.setContent(Screen);")
               .c_str());
      // x 585 is 185 in the window, on the close button, which starts at 180.
      moveTo(585, 105);
      click(SDL_BUTTON_LEFT);
      // Draws a frame after the click, so the canvas has to go through its controls with the
      // window, or the whole dialog, already deleted.
      canvas->renderFrame(false, true);
      EXPECT_EQ(log(), c.log) << c.what;
      // Closing alone does not delete the window: it is still there in the first case, where
      // onClose just logs.
      EXPECT_EQ(named("Win") != nullptr, c.lives) << c.what;
      // In the third case the command has already deleted Screen, hence the test before deleting.
      eval("if (isObject(Screen)) Screen.delete();");
   }
}

TEST_F(GuiWindowTest, AProfileWithoutTheFrameImagesRefusesToWakeAndHoverSwitchesSize)
{
   // The capture has to exist before the script runs, since the error is logged while the content
   // is being set.
   ConsoleTest::LevelCapture capture;
   eval("new GuiControl(Screen) { profile = QuietProfile;"
        "   new GuiWindowCtrl(Bare) { profile = PlainWindowProfile; }; }; Canvas.setContent(Screen);");
   EXPECT_FALSE(named("Bare")->isAwake());
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "GuiWindowCtrl::onWake - failed to create bitmap array from profile bitmap."));
   eval("Screen.delete();");

   // Without a match the editor counts as closed: the window wakes small.
   eval(("$log = \"\"; function Hover::ensmallen(%this) { $log = $log @ \"small \"; }"
         "function Hover::enbiggen(%this) { $log = $log @ \"big \"; }"
         "new GuiControl(Screen) { profile = QuietProfile; " +
         window("Hover", "100 100 50 50",
                "mouseOverWindow = true; smallExtent = \"60 40\"; bigExtent = \"120 200\";") +
         " }; Canvas.setContent(Screen);")
            .c_str());
   GuiWindowCtrl* hover = named<GuiWindowCtrl>("Hover");
   // The declared extent of 50 x 50 is gone as soon as the window wakes; smallExtent has replaced
   // it, and ensmallen has been called once.
   EXPECT_EQ(hover->getExtent(), Point2I(60, 40));
   // (130, 120) is (30, 20) in the window, inside its small size. (500, 500) below is outside the
   // big one too, which reaches to (220, 300).
   moveTo(130, 120);
   EXPECT_EQ(hover->getExtent(), Point2I(120, 200));
   moveTo(500, 500);
   EXPECT_EQ(hover->getExtent(), Point2I(60, 40));
   EXPECT_EQ(log(), "small big small ");
}
