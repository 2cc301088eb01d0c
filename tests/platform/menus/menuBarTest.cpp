/*
 * Drives a script-made MenuBar and compares it with the native bar of the fixture's window. Each
 * test starts with File and Edit as members of Bar, while View and Help exist outside it, ready to
 * be added. Scripts run through eval; barTitles() then reads the native items, and takeLog() hands
 * back the callbacks and empties the log, so each call also marks where the next expectation
 * starts counting.
 */
#include "platform/menus/menuBar.h"

#include "core/util/journal/journal.h"
#include "platform/menus/menuTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Titles;

class MenuBarTest : public MenuTest::MenuFixture
{
protected:
   void SetUp() override
   {
      // The base makes the window, the canvas and the empty $log, so it runs before the scripts
      // below can use them.
      MenuTest::MenuFixture::SetUp();
      // The methods of a named object must exist before the object is made.
      for (const char* name : {"FileMenu", "EditMenu", "ViewMenu", "HelpMenu"})
         logCallbacks(name);
      eval("new MenuBar(Bar) {"
           "  new PopupMenu(FileMenu) { barTitle = \"File\"; };"
           "  new PopupMenu(EditMenu) { barTitle = \"Edit\"; };"
           "};"
           "new PopupMenu(ViewMenu) { barTitle = \"View\"; };"
           "new PopupMenu(HelpMenu) { barTitle = \"Help\"; };");
   }
   MenuBar* menuBar() { return Sim::lookupObjectOf<MenuBar>("Bar"); }
};
} // namespace

TEST_F(MenuBarTest, AttachingPutsTheMembersOnTheBarInOrder)
{
   eval("Bar.attachToCanvas(Canvas, 0);");
   EXPECT_EQ(barTitles(), Titles({"File", "Edit"}));
   EXPECT_EQ(takeLog(), "FileMenu:attach(0,File)EditMenu:attach(1,Edit)");
   EXPECT_EQ(menuBar()->canvas(), mCanvas);
   // Attached already: nothing.
   eval("Bar.attachToCanvas(Canvas, 0);");
   EXPECT_EQ(barTitles(), Titles({"File", "Edit"}));
   EXPECT_EQ(takeLog(), "");
}

TEST_F(MenuBarTest, OnlyCanvasesAndPopupMenusAreTaken)
{
   // A PopupMenu is a sim object but no canvas, so the bar stays detached and the attach to the
   // real canvas further down still takes effect.
   eval("Bar.attachToCanvas(ViewMenu, 0);");
   EXPECT_EQ(menuBar()->canvas(), nullptr);
   eval("Bar.add(new ScriptObject(Stray)); Bar.attachToCanvas(Canvas, 0);");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, "MenuBar::attachToMenuBar - Non-PopupMenu object in set"));
   EXPECT_EQ(barTitles(), Titles({"File", "Edit"}));
   eval("Bar.removeFromCanvas();");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, "MenuBar::removeFromMenuBar - Non-PopupMenu object in set"));
   eval("Bar.insert(NoSuchObject, 0);");
   // File, Edit and Stray: the set keeps a member that the native bar skips, and inserting an
   // unknown object adds nothing.
   EXPECT_EQ(menuBar()->size(), 3u);
}

TEST_F(MenuBarTest, ChangesOfTheSetReachTheWindowAtOnce)
{
   eval("Bar.attachToCanvas(Canvas, 0);");
   eval("Bar.add(ViewMenu);");
   EXPECT_EQ(barTitles(), Titles({"File", "Edit", "View"}));
   eval("Bar.insert(HelpMenu, 1);");
   EXPECT_EQ(barTitles(), Titles({"File", "Help", "Edit", "View"}));
   eval("Bar.remove(EditMenu);");
   EXPECT_EQ(barTitles(), Titles({"File", "Help", "View"}));
   EXPECT_EQ(menu("EditMenu")->canvas(), nullptr);
   eval("Bar.bringToFront(ViewMenu);");
   EXPECT_EQ(barTitles(), Titles({"View", "File", "Help"}));
   // A position past the end is clamped to the last member, which the new member is.
   eval("Bar.insert(EditMenu, 99);");
   EXPECT_EQ(barTitles(), Titles({"View", "File", "Help", "Edit"}));
   // A negative position means the front. EditMenu is a member already, so it moves from index 3
   // to 0 and isn't listed twice.
   eval("Bar.insert(EditMenu, -5);");
   EXPECT_EQ(barTitles(), Titles({"Edit", "View", "File", "Help"}));
}

TEST_F(MenuBarTest, TheLastMemberRemovedLeavesTheWindowsBarToo)
{
   eval("Bar.attachToCanvas(Canvas, 0);");
   menuBar()->removeLast();
   EXPECT_EQ(barTitles(), Titles({"File"}));
   EXPECT_EQ(menu("EditMenu")->canvas(), nullptr);
}

TEST_F(MenuBarTest, RemovingTakesEveryMenuOffAndForgetsTheCanvas)
{
   eval("Bar.attachToCanvas(Canvas, 0);");
   takeLog();
   eval("Bar.removeFromCanvas();");
   EXPECT_EQ(takeLog(), "FileMenu:removeEditMenu:remove");
   EXPECT_TRUE(barTitles().empty());
   EXPECT_NE(bar(), nullptr) << "the window keeps its empty bar";
   EXPECT_EQ(menuBar()->canvas(), nullptr);
   // Detached: set changes stay off the window.
   eval("Bar.add(ViewMenu);");
   EXPECT_TRUE(barTitles().empty());
}

TEST_F(MenuBarTest, AMemberAttachedElsewhereMovesToTheBar)
{
   // The menu first sits on the window by itself under the title "Own". The bar has to take it off
   // before attaching it under its barTitle, which is why the log shows a remove before
   // attach(0,File).
   eval("FileMenu.attachToMenuBar(Canvas, 0, \"Own\");");
   takeLog();
   eval("Bar.attachToCanvas(Canvas, 0);");
   EXPECT_EQ(barTitles(), Titles({"File", "Edit"}));
   EXPECT_EQ(takeLog(), "FileMenu:removeFileMenu:attach(0,File)EditMenu:attach(1,Edit)");
}

TEST_F(MenuBarTest, DeletingTheBarTakesItsMenusOffTheWindow)
{
   eval("Bar.attachToCanvas(Canvas, 0); Bar.delete();");
   EXPECT_TRUE(barTitles().empty());
   // The lookup still finds FileMenu, so deleting the bar detaches its members without deleting
   // them.
   EXPECT_EQ(menu("FileMenu")->canvas(), nullptr);
}

TEST_F(MenuBarTest, ABarAttachedWhileAJournalPlaysBackMakesNoNativeBar)
{
   VL2Test::TempFolder folder;
   std::string journal = folder.file("empty.jnl");
   // Four zero bytes are enough of a journal for playback to start, which the assertion below
   // confirms before the bar is attached.
   std::ofstream(journal, std::ios::binary) << std::string(4, '\0');
   Journal::Play(journal.c_str());
   ASSERT_TRUE(Journal::isPlaying());
   eval("Bar.attachToCanvas(Canvas, 0);");
   Journal::stop();
   EXPECT_EQ(bar(), nullptr);
   // The callbacks run although no native bar exists, so scripts see the same sequence during
   // playback as in a live run.
   EXPECT_EQ(takeLog(), "FileMenu:attach(0,File)EditMenu:attach(1,Edit)");
}
