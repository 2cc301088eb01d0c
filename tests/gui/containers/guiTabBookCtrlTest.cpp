// Tab books and their pages on a canvas with the null device: header rows along the top and bottom
// edges, selection by script, by clicks on headers and when pages come and go, reordering by
// dragging a header, right clicks, scripts that remove pages or delete the book from the selection
// callback, and tabbing that stays inside a page.

#include "gui/containers/guiTabBookCtrl.h"
#include "console/consoleTestSupport.h"

#include "gui/buttons/guiButtonBaseCtrl.h"
#include "gui/controls/guiTabPageCtrl.h"
#include "gui/guiInputTestSupport.h"

#include <sstream>
#include <string>

namespace
{
// Drives tab books through script calls, pushed mouse and key events and direct method calls, then
// compares the header rectangles, the active page and a log of callbacks with the expected text.
// The callbacks append "caption:index " to the script global $log, so one string shows which
// selections were reported and in what order. book() puts a book at the canvas origin, which makes
// canvas points and the book's own points the same, and clears the log after adding the pages.
// Since an added page becomes the selected one, a test with three pages starts on C at index 2
// with an empty log.
class GuiTabBookTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval(
          "new GuiControlProfile(BookProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; };"
          "new GuiControlProfile(QuietProfile) { modal = false; };"
          "new GuiControlProfile(FieldProfile) { modal = true; tab = true; canKeyFocus = true; };"
          "function Book::onTabSelected(%this, %text, %index) { $log = $log @ %text @ \":\" @ %index @ \" "
          "\"; }"
          "function Book::onTabRightClick(%this, %text, %index) { $log = $log @ \"right \" @ %text @ \":\" @ "
          "%index @ \" \"; }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      // Script globals outlive the objects of a test, so the log is emptied here as well.
      eval("$log = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A book on the canvas with the fields and pages "A", "B", "C" (as many as asked) fitted below
   /// the headers, log cleared.
   GuiTabBookCtrl* book(const std::string& fields, S32 pages = 3)
   {
      // The caller's fields come after the default extent, so an extent among them replaces 300 x
      // 200. The pages are added by separate calls once the book is on the canvas.
      std::string script = "new GuiControl(Screen) { profile = QuietProfile; new GuiTabBookCtrl(Book) { "
                           "profile = BookProfile; extent = \"300 200\"; " +
                           fields + " }; }; Canvas.setContent(Screen);";
      for (S32 i = 0; i < pages; i++)
         script += "Book.add(new GuiTabPageCtrl() { fitBook = true; text = \"" +
                   std::string(1, char('A' + i)) + "\"; });";
      eval(script.c_str());
      eval("$log = \"\";");
      return named<GuiTabBookCtrl>("Book");
   }
   static std::string textOf(const RectI& r)
   {
      std::ostringstream out;
      out << r.point.x << " " << r.point.y << " " << r.extent.x << " " << r.extent.y;
      return out.str();
   }
   static std::string headersOf(GuiTabBookCtrl* book)
   {
      std::string out;
      for (const GuiTabBookCtrl::TabHeader& h : book->headers())
      {
         out += '[';
         out += textOf(h.rect);
         out += ']';
      }
      return out;
   }
   static std::string captionsOf(GuiTabBookCtrl* book)
   {
      std::string out;
      for (const GuiTabBookCtrl::TabHeader& h : book->headers())
         out += h.page->getText();
      // Joining the captions in header order turns the page order into one short string such as
      // "BAC". An empty caption leaves no trace in it.
      return out;
   }
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

TEST_F(GuiTabBookTest, HeadersFillRowsAlongTheEdgeAndTheLastRowIsNotWidened)
{
   // Worked example for "top": two headers of 120 fit in 300, and the spare 60 is shared, giving
   // 150 each; the third wraps and keeps 120. With 301 the share is 61 / 2 = 30 and a pixel is
   // left over. Front padding leaves 280 for the first row, so 140 each, and the second row starts
   // at 0 again. In the 100 wide book the first header is fitted by a negative share, 120 - 20 =
   // 100. Strip heights are rows of 24, and the page gets the rest.
   struct Case
   {
      const char* what;
      const char* fields;
      S32 pages;
      const char* headers;
      const char* strip;
      const char* page;
   } cases[] = {
       {"top", "", 3, "[0 0 150 24][150 0 150 24][0 24 120 24]", "0 0 300 48", "0 48 300 152"},
       {"bottom", "tabPosition = Bottom;", 3, "[0 176 150 24][150 176 150 24][0 152 120 24]", "0 152 300 48",
        "0 0 300 152"},
       {"301 wide: the spare pixel stays at the right", "extent = \"301 200\";", 3,
        "[0 0 150 24][150 0 150 24][0 24 120 24]", "0 0 301 48", "0 48 301 152"},
       {"front padding before the first header", "frontTabPadding = 20;", 3,
        "[20 0 140 24][160 0 140 24][0 24 120 24]", "0 0 300 48", "0 48 300 152"},
       {"a header wider than the book starts on row 1 and is narrowed when the next wraps",
        "extent = \"100 200\";", 2, "[0 24 100 24][0 48 120 24]", "0 0 100 72", "0 72 100 128"},
       {"tabHeight 0: no strip, the page takes the book", "tabHeight = 0;", 2, "[0 0 0 0][0 0 0 0]",
        "0 0 0 0", "0 0 300 200"},
   };
   for (const Case& c : cases)
   {
      GuiTabBookCtrl* tabs = book(std::string("minTabWidth = 120; tabMargin = 0; ") + c.fields, 0);
      // Empty captions measure as the minimum width, and the margin is 0, so the expected
      // rectangles do not depend on the font.
      for (S32 i = 0; i < c.pages; i++)
         eval("Book.addPage(\"\");");
      EXPECT_EQ(headersOf(tabs), c.headers) << c.what;
      EXPECT_EQ(textOf(tabs->tabStripRect()), c.strip) << c.what;
      EXPECT_EQ(textOf(tabs->pageRect()), c.page) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiTabBookTest, HeadersAreAsWideAsTheirTextWithMarginsAndNoLessThanTheMinimum)
{
   GuiTabBookCtrl* tabs = book("minTabWidth = 10; tabMargin = 7;", 0);
   eval("Book.addPage(\"Settings\"); Book.addPage(\"\");");
   GFont* font = tabs->getProfile()->font();
   ASSERT_NE(font, nullptr);
   // The expected width is measured with the profile's own font, so the test holds for whatever
   // font gets loaded. The margin of 7 counts on both sides. Both headers sit in the last row, so
   // no spare width is added.
   EXPECT_EQ(tabs->headers()[0].rect.extent.x, S32(font->textWidthN("Settings", 8)) + 14);
   // The margins are added on top of the minimum rather than counted towards it.
   EXPECT_EQ(tabs->headers()[1].rect.extent.x, 10 + 14) << "an empty caption measures as the minimum";
   EXPECT_EQ(captionsOf(tabs), "Settings");
}

TEST_F(GuiTabBookTest, PagesAreSelectedWhenAddedByScriptAndWhenOthersGo)
{
   GuiTabBookCtrl* tabs = book("", 0);
   eval("Book.addPage(\"A\"); Book.addPage(\"B\"); Book.addPage(\"C\");");
   // The book was made without pages, so this log holds the selections raised by the three
   // additions.
   EXPECT_EQ(log(), "A:0 B:1 C:2 ");
   EXPECT_EQ(captionsOf(tabs), "ABC");
   EXPECT_EQ(tabs->getSelectedPage(), 2);
   // Visibility is how the book shows a page: the active one is visible and the others are hidden.
   for (const GuiTabBookCtrl::TabHeader& h : tabs->headers())
      EXPECT_EQ(h.page->isVisible(), h.page == tabs->activePage()) << h.page->getText();
   eval("Screen.delete();");

   // Every row starts with C selected at index 2 and an empty log. Removing A while C is shown
   // lowers the index from 2 to 1 without a callback, because the same page stays selected. In the
   // field row the log reads "B:1 " from the callback, followed by the 1 read back.
   struct Case
   {
      const char* what;
      const char* script;
      const char* log;
      S32 selected;
      const char* shown;
   } cases[] = {
       {"selectPage(-1) does nothing", "Book.selectPage(-1);", "", 2, "C"},
       {"selectPage past the end takes the last", "Book.selectPage(0); Book.selectPage(99);", "A:0 C:2 ", 2,
        "C"},
       {"the selected page again raises nothing", "Book.selectPage(2);", "", 2, "C"},
       {"the field selects and reads back", "Book.selectedPage = 1; $log = $log @ Book.selectedPage;",
        "B:1 1", 1, "B"},
       {"a page selects itself", "Book.getObject(0).select();", "A:0 ", 0, "A"},
       {"removing the selected last page", "Book.getObject(2).delete();", "B:1 ", 1, "B"},
       {"removing the first while the third is shown", "Book.getObject(0).delete();", "", 1, "C"},
       {"removing the first while the second is shown", "Book.selectPage(1); Book.getObject(0).delete();",
        "B:1 C:1 ", 1, "C"},
   };
   for (const Case& c : cases)
   {
      tabs = book("");
      eval(c.script);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(tabs->getSelectedPage(), c.selected) << c.what;
      // Fatal on failure, because the next lines use the page.
      ASSERT_NE(tabs->activePage(), nullptr) << c.what;
      EXPECT_STREQ(tabs->activePage()->getText(), c.shown) << c.what;
      for (const GuiTabBookCtrl::TabHeader& h : tabs->headers())
         EXPECT_EQ(h.page->isVisible(), h.page == tabs->activePage()) << c.what;
      eval("Screen.delete();");
   }

   tabs = book("", 1);
   // With the last page gone there is nothing to fall back on, so the active page is null and the
   // index is -1.
   eval("Book.getObject(0).delete(); $selected = Book.getSelectedPage();");
   EXPECT_EQ(tabs->activePage(), nullptr);
   EXPECT_STREQ(Con::readVariable("$selected"), "-1");
}

TEST_F(GuiTabBookTest, TheDefaultPageIsSelectedOnTheFirstWakeOnly)
{
   // Building the book leaves index 2 selected, and the log is cleared before the wake, so it
   // shows just what the wake did. Defaults 3 and -1 name no page: they raise nothing and leave
   // the selection at 2.
   struct Case
   {
      const char* defaultPage;
      const char* log;
      S32 selected;
   } cases[] = {{"1", "B:1 ", 1}, {"0", "A:0 ", 0}, {"3", "", 2}, {"-1", "", 2}};
   for (const Case& c : cases)
   {
      // Built asleep: each page added is selected in turn, the last one stays.
      eval((std::string(
                "new GuiControl(Screen) { profile = QuietProfile; new GuiTabBookCtrl(Book) { profile = "
                "BookProfile; extent = \"300 200\"; defaultPage = ") +
            c.defaultPage +
            "; new GuiTabPageCtrl() { text = \"A\"; }; new GuiTabPageCtrl() { text = \"B\"; }; new "
            "GuiTabPageCtrl() { text = \"C\"; }; }; }; $log = \"\"; Canvas.setContent(Screen);")
               .c_str());
      GuiTabBookCtrl* tabs = named<GuiTabBookCtrl>("Book");
      EXPECT_EQ(log(), c.log) << c.defaultPage;
      EXPECT_EQ(tabs->getSelectedPage(), c.selected) << c.defaultPage;
      // A later wake keeps the selection.
      eval("Book.selectPage(2); new GuiControl(Other) { profile = QuietProfile; }; Canvas.setContent(Other); "
           "$log = \"\"; Canvas.setContent(Screen); Other.delete();");
      // Page 2 was selected before the book went to sleep. Applying a default of 1 again would log
      // "B:1 " and move the selection, so the empty log and the unchanged index together rule that
      // out.
      EXPECT_EQ(log(), "") << c.defaultPage;
      EXPECT_EQ(tabs->getSelectedPage(), 2) << c.defaultPage;
      eval("Screen.delete();");
   }
}

TEST_F(GuiTabBookTest, ClicksSelectHeadersDragsReorderAndRightClicksOnlyReport)
{
   // The press alone selects A, logged as "A:0 ". The move to x 100 is over B's header (80 to
   // 160), so with reordering on A takes index 1, which is reported as a second selection, "A:1 ".
   struct Case
   {
      const char* what;
      bool allowReorder;
      const char* log;
      const char* order;
      S32 selected;
   } cases[] = {
       {"a drag over the right neighbour swaps them", true, "A:0 A:1 ", "BAC", 1},
       {"without reordering a drag does nothing", false, "A:0 ", "ABC", 0},
   };
   for (const Case& c : cases)
   {
      GuiTabBookCtrl* tabs = book(std::string("minTabWidth = 80; tabMargin = 0; allowReorder = ") +
                                  (c.allowReorder ? "1;" : "0;"));
      // Headers at x 0, 80 and 160 of the strip's one row, 24 high.
      moveTo(20, 10);
      button(SDL_BUTTON_LEFT, true);
      // Moving while the button is still down is what makes this a drag; the release afterwards
      // adds nothing to the log.
      moveTo(100, 10);
      button(SDL_BUTTON_LEFT, false);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(captionsOf(tabs), c.order) << c.what;
      EXPECT_EQ(tabs->getSelectedPage(), c.selected) << c.what;
      // A stays the active page in both cases: a reorder changes its index, not which page is
      // shown.
      EXPECT_STREQ(tabs->activePage()->getText(), "A") << c.what;
      eval("Screen.delete();");
   }

   GuiTabBookCtrl* tabs = book("minTabWidth = 80; tabMargin = 0;");
   moveTo(170, 10);
   ASSERT_NE(tabs->hoverPage(), nullptr);
   EXPECT_STREQ(tabs->hoverPage()->getText(), "C");
   moveTo(100, 10);
   ASSERT_NE(tabs->hoverPage(), nullptr);
   EXPECT_STREQ(tabs->hoverPage()->getText(), "B");
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(log(), "right B:1 ");
   // The right click named B in its callback, but C is still selected.
   EXPECT_EQ(tabs->getSelectedPage(), 2);
   // y 100 is below the 24-pixel strip, so this press falls on the page area.
   moveTo(100, 100);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(tabs->getSelectedPage(), 2) << "a press on the page selects nothing";
}

TEST_F(GuiTabBookTest, ReorderingKeepsTheSelectedPageAndReportsOnlyANewIndex)
{
   // A is selected before each reorder. The first argument moves in front of the second: C before
   // B gives "ACB" and leaves A at 0, so nothing is logged, while B before A pushes A to index 1.
   struct Case
   {
      const char* what;
      const char* reorder;
      const char* order;
      const char* log;
      S32 selected;
   } cases[] = {
       {"moving two other pages leaves the selection quiet",
        "Book.reorderChild(Book.getObject(2), "
        "Book.getObject(1));",
        "ACB", "", 0},
       {"moving the selected page reports its new index",
        "Book.reorderChild(Book.getObject(1), "
        "Book.getObject(0));",
        "BAC", "A:1 ", 1},
       {"a target that is no page changes nothing", "Book.reorderChild(Book.getObject(1), Screen);", "ABC",
        "", 0},
   };
   for (const Case& c : cases)
   {
      GuiTabBookCtrl* tabs = book("");
      // Selecting A is itself reported, so the log is cleared again before the reorder under test.
      eval("Book.selectPage(0); $log = \"\";");
      eval(c.reorder);
      EXPECT_EQ(captionsOf(tabs), c.order) << c.what;
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(tabs->getSelectedPage(), c.selected) << c.what;
      EXPECT_STREQ(tabs->activePage()->getText(), "A") << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiTabBookTest, SelectionCallbacksMayRemovePagesOrDeleteTheBook)
{
   // Each body runs inside the book's own selection code, so that code must cope with its pages,
   // itself or its whole dialog being gone when the callback returns.
   struct Case
   {
      const char* what;
      const char* body;
      bool bookLives;
   } cases[] = {
       {"removing a later page inside the walk", "if (%index == 0) Book.getObject(2).delete();", true},
       {"removing the page being selected", "if (%index == 0) Book.getObject(0).delete();", true},
       {"deleting the book", "if (%index == 0) Book.delete();", false},
       {"deleting the whole dialog", "if (%index == 0) Screen.delete();", false},
   };
   for (const Case& c : cases)
   {
      book("");
      // Installed after book() on purpose: adding pages also raises the callback, with index 0 for
      // the first one, and the body would then run during the set-up.
      eval((std::string("function Book::onTabSelected(%this, %text, %index) { ") + c.body + " }").c_str());
      moveTo(20, 10);
      click(SDL_BUTTON_LEFT);
      // Draws a frame after the click, so that a page or book still referenced after its deletion
      // would be used here and not go unnoticed.
      canvas->renderFrame(false, true);
      GuiTabBookCtrl* tabs = named<GuiTabBookCtrl>("Book");
      EXPECT_EQ(tabs != nullptr, c.bookLives) << c.what;
      if (tabs)
      {
         // A header whose page has left the book would show up here as a page with another group.
         for (const GuiTabBookCtrl::TabHeader& h : tabs->headers())
            EXPECT_EQ(h.page->getGroup(), tabs) << c.what;
      }
      // Putting the logging version back matters for the next round, whose book() would otherwise
      // trigger the deleting body at its first page. The isObject test covers the row that has
      // already deleted the dialog.
      eval("if (isObject(Screen)) Screen.delete();"
           "function Book::onTabSelected(%this, %text, %index) { $log = $log @ %text @ \":\" @ %index @ \" "
           "\"; }");
   }
}

TEST_F(GuiTabBookTest, OtherControlsGoToTheActivePageOrTheBooksParent)
{
   const char* const notAPage =
       "GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page";
   const char* const noActivePage = "GuiTabBookCtrl::onChildAdded - unable to find active page to reassign "
                                    "ownership of new child control to, placing on parent";
   GuiTabBookCtrl* tabs = book("", 2);
   // Capturing starts once the book is built, so the warnings checked below come from the
   // additions that follow.
   ConsoleTest::LevelCapture capture;
   eval("Book.add(new GuiControl(Stray));");
   EXPECT_EQ(named("Stray")->getGroup(), tabs->activePage());
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, notAPage));
   // One warning, not both: an active page was found, so the fallback to the parent did not run.
   // Both are logged for Lost further down.
   EXPECT_FALSE(capture.has(ConsoleLogLevelWarning, noActivePage));
   // Index 0 is deleted twice because the remaining page moves down to 0 after the first deletion.
   eval("Book.getObject(0).delete(); Book.getObject(0).delete(); Book.add(new GuiControl(Lost));");
   EXPECT_EQ(named("Lost")->getGroup(), named("Screen"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, noActivePage));
   // A book with neither an active page nor a parent leaves the control in no group at all.
   eval("new GuiTabBookCtrl(Orphan); Orphan.getGroup().remove(Orphan); Orphan.add(new GuiControl(Adrift));");
   // Checks the premise: a new object starts out in a group, so the script had to take the book
   // out of it for the book to have no parent.
   ASSERT_EQ(named("Orphan")->getGroup(), nullptr);
   EXPECT_EQ(named("Adrift")->getGroup(), nullptr);
   // Neither object belongs to a group that would delete it, so both are deleted by hand.
   eval("Adrift.delete(); Orphan.delete();");
}

TEST_F(GuiTabBookTest, APageStartsAsTabPageAndKeepsTabbingInside)
{
   eval("new GuiTabPageCtrl(Loose);");
   GuiTabPageCtrl* loose = named<GuiTabPageCtrl>("Loose");
   EXPECT_STREQ(loose->getText(), "TabPage");
   EXPECT_EQ(loose->getExtent(), Point2I(100, 200));
   // This page is in no book, so select() has nothing to select it in; the call just has to
   // return.
   eval("Loose.select();");

   // Before and After are tab stops on either side of the book. If tabbing left the page, the
   // focus would land on one of them instead of wrapping around.
   eval(
       "new GuiControl(Screen) { profile = QuietProfile;"
       "   new GuiControl(Before) { profile = FieldProfile; extent = \"10 10\"; };"
       "   new GuiTabBookCtrl(Book) { profile = BookProfile; position = \"0 20\"; extent = \"300 200\";"
       "      new GuiTabPageCtrl(Page) {"
       "         new GuiControl(First) { profile = FieldProfile; extent = \"10 10\"; };"
       "         new GuiControl(Second) { profile = FieldProfile; position = \"20 0\"; extent = \"10 10\"; };"
       "      };"
       "   };"
       "   new GuiControl(After) { profile = FieldProfile; position = \"50 0\"; extent = \"10 10\"; };"
       "};"
       "Canvas.setContent(Screen);");
   GuiTabPageCtrl* page = named<GuiTabPageCtrl>("Page");
   GuiControl* first = named("First");
   GuiControl* second = named("Second");
   // With two stops in the page, Tab and Shift+Tab both lead to the other one, so the four rows
   // cover a step and a wrap in each direction. SDL_SCANCODE_UNKNOWN is 0 and stands for no
   // modifier.
   struct Case
   {
      GuiControl* from;
      SDL_Scancode modifier;
      GuiControl* to;
   } cases[] = {
       {first, SDL_SCANCODE_UNKNOWN, second},
       {second, SDL_SCANCODE_UNKNOWN, first},
       {first, SDL_SCANCODE_LSHIFT, second},
       {second, SDL_SCANCODE_LSHIFT, first},
   };
   for (const Case& c : cases)
   {
      c.from->setFirstResponder();
      tap(SDL_SCANCODE_TAB, c.modifier);
      EXPECT_EQ(canvas->getFirstResponder(), c.to) << c.from->getName() << (c.modifier ? " shift" : "");
   }
   // Asked about a control that is not inside it, the page returns null and leaves the search to
   // its caller.
   EXPECT_EQ(page->nextTabStop(named("Before"), true), nullptr) << "from outside the page";
   EXPECT_EQ(page->prevTabStop(named("After"), true), nullptr);
}

TEST_F(GuiTabBookTest, APageRefitsWhenAskedAndPassesPressesToTheChildUnderThem)
{
   GuiTabBookCtrl* tabs = book("", 2);
   GuiTabPageCtrl* page = static_cast<GuiTabPageCtrl*>(tabs->headers()[1].page);
   const Point2I fitted = page->getExtent();
   // If the fitted size happened to be 50 x 50, the refit check below would pass without any
   // refit.
   ASSERT_NE(fitted, Point2I(50, 50));
   // The inspector's apply refits a page that asks for it, and leaves one that does not.
   page->resize(Point2I(0, 0), Point2I(50, 50));
   page->inspectPostApply();
   EXPECT_EQ(page->getExtent(), fitted);
   eval("Book.getObject(1).fitBook = false;");
   page->resize(Point2I(0, 0), Point2I(50, 50));
   page->inspectPostApply();
   // With fitBook off, the size set by hand survives the same call.
   EXPECT_EQ(page->getExtent(), Point2I(50, 50));

   eval("Book.getObject(1).add(new GuiButtonCtrl(Pressed) { profile = BookProfile; position = \"10 10\";"
        "   extent = \"20 20\"; });");
   GuiButtonBaseCtrl* button = named<GuiButtonBaseCtrl>("Pressed");
   ASSERT_NE(button, nullptr);
   GuiInputEvent event;
   // The page's own background: nobody is pressed.
   event.mousePoint = page->toGlobalPoint(Point2I(40, 40));
   // Called directly on the page, without the canvas choosing a target, so the page itself must
   // find the child under the point. (40, 40) is inside the 50 x 50 page but outside the button,
   // which covers 10 to 30 on both axes.
   page->onMouseDown(event);
   EXPECT_FALSE(button->isDepressed());
   event.mousePoint = page->toGlobalPoint(Point2I(15, 15));
   page->onMouseDown(event);
   EXPECT_TRUE(button->isDepressed());
}

TEST_F(GuiTabBookTest, InTheEditorAPressOnAHeaderSelectsItsPage)
{
   GuiTabBookCtrl* tabs = book("minTabWidth = 120; tabMargin = 0;");
   ASSERT_EQ(tabs->getSelectedPage(), 2);
   GuiInputEvent event;
   // Three headers of 120 need two rows in 300, so the strip is 48 high and y 150 is well below
   // it. The false result reports that the press hit no header.
   event.mousePoint.set(100, 150);
   EXPECT_FALSE(tabs->editorMouseDown(event)) << "the page, not a header";
   EXPECT_EQ(tabs->getSelectedPage(), 2);
   event.mousePoint.set(10, 10);
   EXPECT_TRUE(tabs->editorMouseDown(event));
   EXPECT_EQ(tabs->getSelectedPage(), 0);
   // An editor press reports the selection through the same callback as a normal click.
   EXPECT_EQ(log(), "A:0 ");
}
