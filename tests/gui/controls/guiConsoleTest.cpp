// The console views driven through the canvas on the null device: the log view growing with the log
// (the first frame's width of 1 included) and following its end while its scroll control is at the
// bottom, clicked lines reported with their level, the input line's echo form of Return, paging
// through a sibling scroll control or without one, completion of a function name, and the
// expression display evaluated every frame, also when the expression deletes it.

#include "gui/controls/guiConsole.h"
#include "gui/controls/guiConsoleEditCtrl.h"
#include "gui/controls/guiConsoleTextCtrl.h"

#include "console/scriptObjectTestSupport.h"
#include "core/util/consoleSeam.h"
#include "gfx/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"

#include <string>

// Runs the console controls in a canvas on which script builds a tree named Screen, then feeds
// them log entries, keys and clicks and checks script variables and the controls' own accessors.
// The log, the script globals and the object names are shared state. Logging is therefore switched
// off while a screen wakes, globals are reset before an action that should set them, and a test
// showing several screens deletes each before the next takes its name. Expected sizes come from
// the profile's own font, and keys reach a control only after it has been made first responder.
extern "C" void set_cbGuiConsole_onMessageSelected(void (*host)(GuiConsole*, S32, const char*));

namespace
{
// The native handler is a bare function pointer without user data, so it leaves what it heard in
// globals. The start value of -1 keeps a handler that never ran from passing for level 1.
S32 gHostLevel = -1;
std::string gHostMessage;

void messageHost(GuiConsole*, S32 level, const char* message)
{
   gHostLevel = level;
   gHostMessage = message;
}

// Borrowing and returning form a pair: the count is copied out and the log handed back at once,
// because lines printed while it is lent are not added to it.
S32 consoleLogCount()
{
   U32 count = 0;
   Con::borrowLogEntries(&count);
   Con::returnLogEntries();
   return S32(count);
}

class GuiConsoleViewTest : public GuiTest::GuiInputFixture
{
protected:
   // The profiles come before the canvas and the controls that name them. ConsoleProfile gives
   // each log level its own colour, and LineProfile needs canKeyFocus to receive keys.
   // ValueProfile's offset of 3 2 returns in the expected extents as 6 in width and 4 in height,
   // twice each offset.
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(ConsoleProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; "
           "   fontColor = \"0 0 0 255\"; fontColorHL = \"0 0 255 255\"; fontColorNA = \"255 0 0 255\"; };"
           "new GuiControlProfile(LineProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(ValueProfile) { modal = false; fontType = \"Arial\"; fontSize = 14; "
           "   textOffset = \"3 2\"; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      // The content is cleared before the delete so that the canvas no longer shows the tree being
      // removed. The isObject guard covers tests that have already deleted Screen or never made
      // it.
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      Con::writeVariable("$Con::logBufferEnabled", "1");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// Puts 'body' on the canvas inside the screen "Screen", without logging what waking prints.
   void showScreen(const std::string& body)
   {
      // Anything printed during waking would become an extra row and upset tests that count
      // exactly, such as the one expecting 10 rows for 10 entries.
      Con::writeVariable("$Con::logBufferEnabled", "0");
      eval(("new GuiControl(Screen) { profile = PassiveProfile; extent = \"640 480\"; " + body +
            " }; Canvas.setContent(Screen);")
               .c_str());
      Con::writeVariable("$Con::logBufferEnabled", "1");
   }
   GuiConsole* logView() { return named<GuiConsole>("Log"); }
   GuiConsoleEditCtrl* line() { return named<GuiConsoleEditCtrl>("Line"); }
   // Font metrics can differ between machines, so tests measure with the same profile font the
   // view draws with instead of fixed numbers.
   U32 fontHeight() { return named<GuiControlProfile>("ConsoleProfile")->font()->getHeight(); }
   U32 textWidth(const char* text)
   {
      return named<GuiControlProfile>("ConsoleProfile")->font()->textWidth(text);
   }
   // The answer travels through the global $result and comes back as text, so a true condition
   // compares as "1" and a false one as "0". The expression is passed without its semicolon.
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   void press(SDL_Scancode code, Uint16 mod = 0)
   {
      key(code, true, mod);
      key(code, false, mod);
   }
   // Shift goes down as a key of its own and is also named in the modifier of the inner key, so
   // the held key and the event's modifiers agree whichever of them is consulted.
   void pressShifted(SDL_Scancode code)
   {
      key(SDL_SCANCODE_LSHIFT, true);
      press(code, KMOD_LSHIFT);
      key(SDL_SCANCODE_LSHIFT, false);
   }
};
} // namespace

TEST_F(GuiConsoleViewTest, TheLogViewStartsOneWideAndGrowsWithTheEntriesAddedSinceWaking)
{
   Con::clearLog();
   for (S32 i = 0; i < 10; i++)
      Con::normalPrintf("entry %d", i);
   // The row counts below rest on exactly ten entries, so an unexpected line in the log stops the
   // test here.
   ASSERT_EQ(consoleLogCount(), 10);

   // This view is never shown and holds the untouched defaults: a height of 64 in cells of 1 is
   // where the 64 rows assumed at waking come from.
   GuiConsole fresh;
   EXPECT_EQ(fresh.getExtent(), Point2I(64, 64));
   EXPECT_EQ(fresh.cellSize(), Point2I(1, 1));
   EXPECT_EQ(fresh.gridSize(), Point2I(1, 0));

   // Rows shown start as 64 (a height of 64 in rows of 1): the entries 64..9 measure nothing.
   showScreen("new GuiConsole(Log) { profile = ConsoleProfile; };");
   // Calling the pre-render step directly runs the sizing without a whole frame. The view takes
   // the height of 10 rows of 1 pixel, so it now counts 10 rows as shown.
   logView()->onPreRender();
   EXPECT_EQ(logView()->gridSize(), Point2I(1, 10));
   EXPECT_EQ(logView()->cellSize(), Point2I(1, 1));
   EXPECT_EQ(logView()->getExtent(), Point2I(1, 10));

   // The next entry is measured alone and sets the cell to its width and the font's height.
   Con::clearLog();
   // The log is emptied and refilled to ten with no sizing step between, so the view does not see
   // it shrink. With 11 entries against 10 rows shown, only index 10 is measured.
   for (S32 i = 0; i < 10; i++)
      Con::normalPrintf("entry %d", i);
   Con::warnPrintf("a much longer eleventh entry");
   logView()->onPreRender();
   // The 6 added to the text's width is twice the 3 pixel left margin at which lines are drawn.
   const S32 width = S32(textWidth("a much longer eleventh entry")) + 6;
   const S32 height = S32(fontHeight());
   EXPECT_EQ(logView()->cellSize(), Point2I(width, height));
   EXPECT_EQ(logView()->gridSize(), Point2I(1, 11));
   EXPECT_EQ(logView()->getExtent(), Point2I(width, 11 * height));
   // Both indexes are inclusive, so 10 to 10 measures a single entry. With eleven entries the last
   // valid index is 10, which puts the 11 asked for further down just past the end.
   EXPECT_EQ(logView()->widestEntry(10, 10), width);
   EXPECT_EQ(logView()->widestEntry(0, 0), S32(textWidth("entry 0")) + 6);
   // Outside the log, or backwards: 0, and the width stays.
   EXPECT_EQ(logView()->widestEntry(5, 11), 0);
   EXPECT_EQ(logView()->widestEntry(-1, 3), 0);
   EXPECT_EQ(logView()->widestEntry(4, 3), 0);

   // A shorter entry widens nothing.
   Con::normalPrintf("short");
   // Growth in height does not depend on width: the twelfth entry adds a row while the cell keeps
   // the width set by the longer one.
   logView()->onPreRender();
   EXPECT_EQ(logView()->cellSize(), Point2I(width, height));
   EXPECT_EQ(logView()->getExtent(), Point2I(width, 12 * height));
}

TEST_F(GuiConsoleViewTest, TheLogViewFollowsTheEndOnlyWhileItsScrollControlIsAtTheBottom)
{
   struct Case
   {
      const char* what;
      bool scrollUp;
      bool followsEnd;
   } cases[] = {
       {"at the bottom", false, true},
       {"scrolled up", true, false},
   };
   // Each round builds its own Screen, so the scroll control and the log view are looked up afresh
   // and not carried over.
   for (const Case& c : cases)
   {
      Con::clearLog();
      for (S32 i = 0; i < 30; i++)
         Con::normalPrintf("line %d", i);
      showScreen("new GuiScrollCtrl(Scroll) { profile = PassiveProfile; extent = \"300 120\"; "
                 "   hScrollBar = alwaysOff; vScrollBar = dynamic;"
                 "   new GuiConsole(Log) { profile = ConsoleProfile; }; };");
      GuiScrollCtrl* scroll = named<GuiScrollCtrl>("Scroll");
      // The first frames size the view to the log; the next entry gives it its rows' height.
      pump();
      // Thirty entries are fewer than the 64 rows assumed at waking, so the earlier frame measures
      // nothing and rows stay 1 pixel high. This entry is the first beyond the rows shown and
      // brings the font's height.
      Con::normalPrintf("the first measured line");
      pump();
      // The log must be taller than the visible area. If everything fitted, the view would be at
      // the top and the bottom at once and the two cases could not be told apart.
      ASSERT_GT(logView()->getExtent().y, scroll->contentSize().y) << c.what;
      EXPECT_TRUE(scroll->isScrolledToBottom()) << c.what;
      if (c.scrollUp)
         scroll->setScrollPosition(0, 0);
      // Taken after the optional scroll to the top, so in the second case an unchanged position
      // means it stayed at the top.
      const S32 before = scroll->scrollPosition().y;

      // One frame follows each entry, so the view has to keep to the end through three separate
      // growths and not just one jump.
      for (S32 i = 0; i < 3; i++)
      {
         Con::normalPrintf("more %d", i);
         pump();
      }
      // The count is read back instead of assumed. From the lines printed here it comes to 34: 30
      // at first, 1 to size the rows and 3 more.
      const S32 rows = consoleLogCount();
      EXPECT_EQ(logView()->gridSize(), Point2I(1, rows)) << c.what;
      EXPECT_EQ(logView()->getExtent().y, rows * logView()->cellSize().y) << c.what;
      EXPECT_EQ(scroll->isScrolledToBottom(), c.followsEnd) << c.what;
      if (c.followsEnd)
         EXPECT_GT(scroll->scrollPosition().y, before) << c.what;
      else
         EXPECT_EQ(scroll->scrollPosition().y, before) << c.what;
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiConsoleViewTest, AClickedLineReachesTheScriptWithItsLevel)
{
   struct Case
   {
      const char* what;
      S32 row;
      const char* selected;
   } cases[] = {
       {"normal", 0, "normal|plain line"},
       {"warning", 1, "warning|warned line"},
       {"error", 2, "error|failed line"},
   };
   // The handler joins level and message with a bar so that one comparison covers both. Its echo
   // is there to show that output made during the callback leaves the log's length alone.
   eval("function Log::onMessageSelected(%this, %level, %message) { $selected = %level @ \"|\" @ %message; "
        "   echo(\"not logged while the log is lent\"); }");
   Con::clearLog();
   Con::normalPrintf("plain line");
   Con::warnPrintf("warned line");
   Con::errorPrintf("failed line");
   showScreen("new GuiConsole(Log) { profile = ConsoleProfile; };");
   pump();
   // The three entries under test are already counted as shown by now, so a fourth is needed to
   // give rows a real height. It lands in row 3, below the rows clicked.
   Con::normalPrintf("a line to size the rows");
   pump();
   const S32 rowHeight = logView()->cellSize().y;
   // The click positions are computed from this height, and rows still 1 pixel high would send the
   // clicks to the wrong entries.
   ASSERT_EQ(rowHeight, S32(fontHeight()));
   for (const Case& c : cases)
   {
      Con::writeVariable("$selected", "");
      const S32 entries = consoleLogCount();
      // Aims at the middle of the row, clear of its borders: with rows of 16 pixels, row 2 is
      // clicked at y = 2 * 16 + 8 = 40.
      moveTo(5, c.row * rowHeight + rowHeight / 2);
      click(SDL_BUTTON_LEFT);
      EXPECT_EQ(Con::readVariable("$selected"), std::string(c.selected)) << c.what;
      EXPECT_EQ(logView()->getSelectedCell(), Point2I(0, c.row)) << c.what;
      // The count was taken before the click, so equality means that the echo in the handler added
      // no entry.
      EXPECT_EQ(consoleLogCount(), entries) << c.what;
   }

   // A script that deletes the view as it hears of the choice ends the choice there.
   eval("function Log::onSelect(%this, %column, %row) { %this.delete(); }");
   // Cleared so that an empty value afterwards proves onMessageSelected did not run: onSelect
   // comes first, and the view is gone when it returns.
   Con::writeVariable("$selected", "");
   // The last case left row 2 selected, so clicking row 0 is a real change of selection.
   moveTo(5, rowHeight / 2);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(evalText("isObject(Log)"), "0");
   EXPECT_EQ(Con::readVariable("$selected"), std::string(""));
}

TEST_F(GuiConsoleViewTest, ReturnCommitsTheLineAndShiftReturnWrapsItInEcho)
{
   // The echo form adds 7 characters, 5 for "echo(" and 2 for ");". A text of 1017 thus becomes
   // exactly 1024 and is still wrapped, while 1018 would become 1025 and is committed as typed.
   const std::string longest(1017, 'x');
   const std::string tooLong(1018, 'x');
   struct Case
   {
      const char* what;
      std::string text;
      bool shift;
      SDL_Scancode key;
      std::string committed;
   } cases[] = {
       {"return", "1 + 2;", false, SDL_SCANCODE_RETURN, "1 + 2;"},
       {"shift return", "1 + 2;", true, SDL_SCANCODE_RETURN, "echo(1 + 2);"},
       {"every semicolon goes", "a;b;;c", true, SDL_SCANCODE_RETURN, "echo(abc);"},
       {"keypad enter", "$x;", true, SDL_SCANCODE_KP_ENTER, "echo($x);"},
       {"1017 characters", longest, true, SDL_SCANCODE_RETURN, "echo(" + longest + ");"},
       {"1018 characters", tooLong, true, SDL_SCANCODE_RETURN, tooLong},
   };
   // The altCommand runs when the line commits and copies the text the line holds at that moment,
   // so $committed shows whether the wrapping came before the commit.
   showScreen("new GuiConsoleEditCtrl(Line) { profile = LineProfile; extent = \"400 20\"; "
              "   altCommand = \"$committed = Line.getValue();\"; };");
   for (const Case& c : cases)
   {
      line()->setText(c.text.c_str());
      line()->setFirstResponder();
      // Emptied for each case, otherwise a key that committed nothing could pass on the value of
      // the case before.
      Con::writeVariable("$committed", "");
      if (c.shift)
         pressShifted(c.key);
      else
         press(c.key);
      EXPECT_EQ(Con::readVariable("$committed"), c.committed) << c.what;
      // The line keeps the focus after either form.
      EXPECT_EQ(canvas->getFirstResponder(), line()) << c.what;
   }
}

TEST_F(GuiConsoleViewTest, PageKeysGoToASiblingScrollControlOrElseToTheLine)
{
   // A page 1000 high in a view 100 high leaves plenty to scroll, so a single Page Down must move
   // the position off 0.
   const char* scroll = "new GuiScrollCtrl(Scroll) { profile = PassiveProfile; extent = \"300 100\"; "
                        "   hScrollBar = alwaysOff; vScrollBar = alwaysOn;"
                        "   new GuiControl(Page) { profile = PassiveProfile; extent = \"280 1000\"; }; };";
   const char* lineAlone = "new GuiConsoleEditCtrl(Line) { profile = LineProfile; position = \"0 200\"; "
                           "extent = \"300 20\"; };";
   // With useSiblingScroller off, the scroll control beside the line must stay put although a
   // search would find it.
   const char* lineOff = "new GuiConsoleEditCtrl(Line) { profile = LineProfile; position = \"0 200\"; "
                         "extent = \"300 20\"; useSiblingScroller = false; };";
   struct Case
   {
      const char* what;
      std::string body;
      SDL_Scancode key;
      bool scrolls;
      bool stillUsesSibling;
   } cases[] = {
       {"sibling pages down", std::string(scroll) + lineAlone, SDL_SCANCODE_PAGEDOWN, true, true},
       // The scroll control may sit deeper in the parent's tree.
       {"nested sibling",
        std::string("new GuiControl(Box) { profile = PassiveProfile; extent = \"300 150\"; ") + scroll +
            "};" + lineAlone,
        SDL_SCANCODE_PAGEDOWN, true, true},
       {"paging off", std::string(scroll) + lineOff, SDL_SCANCODE_PAGEDOWN, false, false},
       {"no scroll control", lineAlone, SDL_SCANCODE_PAGEUP, false, false},
   };
   for (const Case& c : cases)
   {
      showScreen(c.body);
      pump();
      // Null in the case without a scroll control, which is why the position is set and checked
      // only behind this pointer.
      GuiScrollCtrl* view = named<GuiScrollCtrl>("Scroll");
      if (view)
         view->setScrollPosition(0, 0);
      line()->setText("typed");
      line()->setFirstResponder();
      press(c.key);
      if (view)
      {
         EXPECT_EQ(view->scrollPosition().y > 0, c.scrolls) << c.what;
      }
      // The flag also reports the outcome of the search: it starts on in the last case and is off
      // after one key press that found no scroll control.
      EXPECT_EQ(line()->usesSiblingScroller(), c.stillUsesSibling) << c.what;
      // A page key must leave the typed text and the focus alone, whether it scrolled something or
      // was left to the line.
      EXPECT_STREQ(line()->getTextUtf8().chars(), "typed") << c.what;
      EXPECT_EQ(canvas->getFirstResponder(), line()) << c.what;
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiConsoleViewTest, PagingStaysOffForGoodAndOutlivesItsScrollControl)
{
   // Once a search found nothing, a scroll control added later is not looked for.
   showScreen("new GuiConsoleEditCtrl(Line) { profile = LineProfile; extent = \"300 20\"; };");
   line()->setFirstResponder();
   // This first page key triggers the search. With nothing to find, the line switches its own flag
   // off, and that decides the second press.
   press(SDL_SCANCODE_PAGEDOWN);
   EXPECT_FALSE(line()->usesSiblingScroller());
   // The added control has a page taller than itself, so it would scroll if the line searched
   // again. A position still at 0 then means no search took place.
   eval("Screen.add(new GuiScrollCtrl(Scroll) { profile = PassiveProfile; extent = \"300 100\"; "
        "   position = \"0 40\"; new GuiControl() { profile = PassiveProfile; extent = \"280 1000\"; }; });");
   pump();
   named<GuiScrollCtrl>("Scroll")->setScrollPosition(0, 0);
   press(SDL_SCANCODE_PAGEDOWN);
   EXPECT_EQ(named<GuiScrollCtrl>("Scroll")->scrollPosition().y, 0);
   EXPECT_FALSE(line()->usesSiblingScroller());
   eval("Canvas.setContent(\"\"); Screen.delete();");

   // A remembered scroll control that is deleted is forgotten, not used.
   showScreen(
       "new GuiScrollCtrl(Scroll) { profile = PassiveProfile; extent = \"300 100\"; "
       "   new GuiControl() { profile = PassiveProfile; extent = \"280 1000\"; }; };"
       "new GuiConsoleEditCtrl(Line) { profile = LineProfile; position = \"0 200\"; extent = \"300 20\"; };");
   // This Line is a new object under the old name, so its paging is on again in spite of the first
   // half of the test.
   line()->setFirstResponder();
   press(SDL_SCANCODE_PAGEDOWN);
   // The first press has found the scroll control and stored it, which is the state the deletion
   // below needs.
   EXPECT_NE(line()->siblingScroller(), nullptr);
   eval("Scroll.delete();");
   // The stored control is gone, so this press has to search again. It finds none, and paging ends
   // up switched off.
   press(SDL_SCANCODE_PAGEDOWN);
   EXPECT_EQ(line()->siblingScroller(), nullptr);
   EXPECT_FALSE(line()->usesSiblingScroller());
}

TEST_F(GuiConsoleViewTest, TabCompletesTheFunctionNameBeforeTheCursor)
{
   // The shared start "consoleView" is 11 characters. After a B, Tab offers Beta and then Bravo,
   // while Shift+Tab begins at the other end with Bravo. The cursor ends behind the name, at 11 +
   // 4 = 15 for Beta and 11 + 5 = 16 for Bravo.
   eval("function consoleViewAlpha() {} function consoleViewBeta() {} function consoleViewBravo() {}");
   struct Case
   {
      const char* what;
      const char* text;
      const char* keys;
      const char* completed;
      S32 cursor;
   } cases[] = {
       {"forward", "consoleViewB", "t", "consoleViewBeta", 15},
       {"forward twice", "consoleViewB", "tt", "consoleViewBravo", 16},
       {"backward", "consoleViewB", "T", "consoleViewBravo", 16},
       {"after other text", "echo(consoleViewA", "t", "echo(consoleViewAlpha", 21},
       // The cursor counts characters; the completion works on the bytes of a two-byte letter.
       {"after a two-byte letter", "\xC3\xA9 consoleViewB", "t", "\xC3\xA9 consoleViewBeta", 17},
       {"nothing to complete", "", "t", "", 0},
   };
   showScreen("new GuiConsoleEditCtrl(Line) { profile = LineProfile; extent = \"400 20\"; };");
   for (const Case& c : cases)
   {
      // Completion goes on from its last answer only while the line still reads the same.
      line()->setText("reset");
      line()->setFirstResponder();
      // This Tab on another text replaces the remembered answer, so each case begins a new
      // completion even though three of them start from the same text.
      press(SDL_SCANCODE_TAB);
      line()->setText(c.text);
      // The keys string is played one letter at a time: t is Tab and T is Shift+Tab, so "tt" asks
      // for the second match.
      for (const char* k = c.keys; *k; k++)
         if (*k == 'T')
            pressShifted(SDL_SCANCODE_TAB);
         else
            press(SDL_SCANCODE_TAB);
      EXPECT_STREQ(line()->getTextUtf8().chars(), c.completed) << c.what;
      // Counted in characters: the accented letter, a blank and the 15 of consoleViewBeta make 17,
      // although the text is 18 bytes long.
      EXPECT_EQ(line()->getCursorPos(), c.cursor) << c.what;
      EXPECT_EQ(canvas->getFirstResponder(), line()) << c.what;
   }
}

TEST_F(GuiConsoleViewTest, TheExpressionIsEvaluatedEveryFrameAndTheControlFitsItsValue)
{
   // The function counts its own calls and returns whatever $shown holds, so one expression serves
   // every case and shows how often it ran.
   eval("$frames = 0; function countedValue() { $frames++; return $shown; }");
   showScreen("new GuiConsoleTextCtrl(Value) { profile = ValueProfile; extent = \"10 10\"; "
              "   expression = \"countedValue()\"; };");
   GuiConsoleTextCtrl* value = named<GuiConsoleTextCtrl>("Value");
   GFont* font = named<GuiControlProfile>("ValueProfile")->font();
   const S32 height = S32(font->getHeight());
   // The order matters: the empty case expects the size left behind by the two-line case, so it
   // must come directly after it.
   struct Case
   {
      const char* what;
      const char* shown;
      U32 lines;
      Point2I extent;
   } cases[] = {
       {"one line", "640 480", 1, Point2I(6 + S32(font->textWidth("640 480")), height + 4)},
       {"two lines", "short\nthe longer line", 2,
        Point2I(6 + S32(font->textWidth("the longer line")), 2 * height + 4)},
       // An empty value keeps the size it had.
       {"empty", "", 0, Point2I(6 + S32(font->textWidth("the longer line")), 2 * height + 4)},
   };
   for (const Case& c : cases)
   {
      Con::writeVariable("$shown", c.shown);
      const S32 frames = Con::readIntVariable("$frames", 0);
      pump();
      pump();
      // Two frames must add exactly 2, which rules out both skipped evaluations and several in one
      // frame.
      EXPECT_EQ(Con::readIntVariable("$frames", 0), frames + 2) << c.what;
      EXPECT_STREQ(value->result().chars(), c.shown) << c.what;
      EXPECT_EQ(Con::readVariable("$guiConsoleTextCtrlTemp"), std::string(c.shown)) << c.what;
      EXPECT_EQ(value->lineCount(), c.lines) << c.what;
      EXPECT_EQ(value->getExtent(), c.extent) << c.what;
   }

   // The value of the control is its expression.
   EXPECT_EQ(evalText("Value.getValue()"), "countedValue()");
   // An empty expression is not evaluated at all: the counter stands still over the next frame and
   // the old result is cleared.
   eval("Value.setValue(\"\");");
   const S32 frames = Con::readIntVariable("$frames", 0);
   pump();
   EXPECT_EQ(Con::readIntVariable("$frames", 0), frames);
   EXPECT_STREQ(value->result().chars(), "");
}

TEST_F(GuiConsoleViewTest, AnExpressionMayDeleteItsOwnControl)
{
   eval("function deleteTheDisplay() { Value.delete(); return \"gone\"; }");
   // The doubled escapes leave Other with a quoted string as its expression. It stands after
   // Value, so the frame must get past a control that vanished during its own evaluation.
   showScreen(
       "new GuiConsoleTextCtrl(Value) { profile = ValueProfile; expression = \"deleteTheDisplay()\"; };"
       "new GuiConsoleTextCtrl(Other) { profile = ValueProfile; expression = \"\\\"still here\\\"\"; };");
   pump();
   EXPECT_EQ(evalText("isObject(Value)"), "0");
   // A second frame runs with Value already gone, to show that nothing still refers to it.
   pump();
   EXPECT_STREQ(named<GuiConsoleTextCtrl>("Other")->result().chars(), "still here");
}

TEST_F(GuiConsoleViewTest, TheClassesRegisterTheirGroupFieldsAndDefaults)
{
   for (const char* name : {"GuiConsole", "GuiConsoleEditCtrl", "GuiConsoleTextCtrl"})
   {
      // Looked up by class name in the registry, so the test notices a class that was never
      // registered and not only wrong metadata.
      AbstractClassRep* rep = AbstractClassRep::findByName(name);
      ASSERT_NE(rep, nullptr) << name;
      EXPECT_STREQ(rep->mCategory, "Gui Editor") << name;
   }
   EXPECT_STREQ(AbstractClassRep::findByName("GuiConsole")->mDescription,
                "Control that displays the console log text.");
   for (const char* binding : {"fnGuiConsole_create", "fnGuiConsole_staticGetType",
                               "fnGuiConsoleEditCtrl_create", "fnGuiConsoleEditCtrl_staticGetType",
                               "fnGuiConsoleTextCtrl_create", "fnGuiConsoleTextCtrl_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(binding), nullptr) << binding;
   const EngineFunctionInfo* callback = ConsoleTest::findExport("cbGuiConsole_onMessageSelected");
   ASSERT_NE(callback, nullptr);
   EXPECT_STREQ(callback->prototypeString(),
                "virtual void onMessageSelected( ConsoleLogEntry::Level level, const char* message )");
   // A native handler goes before the script and gets the level as its number.
   GuiConsole* view = make<GuiConsole>("HostedView");
   // The script handler would set $selected, so the value staying empty shows that the native
   // handler took the call in its place.
   eval("$selected = \"\"; function HostedView::onMessageSelected(%this, %l, %m) { $selected = %m; }");
   set_cbGuiConsole_onMessageSelected(messageHost);
   view->raiseMessageSelected(1, "handled natively");
   // The handler is not tied to one view. Left in place, it would go on taking messages from views
   // in other tests, whose script handlers would then stay silent.
   set_cbGuiConsole_onMessageSelected(nullptr);
   EXPECT_EQ(gHostLevel, 1);
   EXPECT_EQ(gHostMessage, "handled natively");
   EXPECT_EQ(Con::readVariable("$selected"), std::string(""));
   view->deleteObject();

   // Created without any fields, so the values read back are the class's own defaults.
   eval("new GuiConsoleEditCtrl(Fresh);");
   EXPECT_EQ(evalText("Fresh.useSiblingScroller"), "1");
   EXPECT_EQ(evalText("Fresh.sinkAllKeyEvents"), "1");
   eval("Fresh.delete(); new GuiConsoleTextCtrl(FreshValue) { expression = \"1 + 1\"; };");
   EXPECT_EQ(evalText("FreshValue.expression"), "1 + 1");
   eval("FreshValue.delete();");
}

TEST_F(GuiConsoleViewTest, AFontWithoutHeightLeavesRowsOnePixelHigh)
{
   // A font whose lines have no height, as a damaged cache file may give.
   GFont flat;
   // All three metrics after the size are 0, which makes the line height 0, while the glyphs added
   // next still have pixels and a width.
   flat.setMetrics("Flat", 12, 0, 0, 0);
   const U8 pixels[4] = {255, 255, 255, 255};
   // Only the letters a to z get a glyph, so the texts logged below keep to them. Each advances by
   // 3 pixels, which makes "abcdef" 18 wide, and the margins bring the cell to 24.
   for (UTF16 c = 'a'; c <= 'z'; c++)
      flat.addGlyph(c, pixels, 2, 2, 0, 0, 3);
   // The profile below asks for the same name and size, 12, and so gets the font from this cache
   // file.
   flat.setCacheFile(GFont::cacheFilePath("Flat", 12));
   ASSERT_TRUE(flat.writeCacheFile());
   eval("new GuiControlProfile(FlatProfile) { fontType = \"Flat\"; fontSize = 12; };");

   Con::clearLog();
   Con::normalPrintf("abc");
   showScreen("new GuiConsole(Log) { profile = FlatProfile; };");
   // Makes sure the profile really got the flat font. A substitute with a normal height would make
   // the rest of the test meaningless.
   ASSERT_EQ(named<GuiControlProfile>("FlatProfile")->font()->getHeight(), 0u);
   pump();
   Con::normalPrintf("abcdef");
   pump();
   // Rows of no height would show nothing and take no click.
   EXPECT_EQ(logView()->cellSize(), Point2I(18 + 6, 1));
   Con::normalPrintf("more");
   pump();
   EXPECT_EQ(logView()->gridSize(), Point2I(1, consoleLogCount()));
   // With rows 1 pixel high the view's height in pixels equals the number of entries.
   EXPECT_EQ(logView()->getExtent().y, consoleLogCount());
}
