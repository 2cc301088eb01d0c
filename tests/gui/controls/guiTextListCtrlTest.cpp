// Text lists driven through the canvas on the null device and through script: rows and ids, the
// selection rules (keys move the row alone, removals and inactive rows clear it), sorting by field
// with equal keys kept in order, column offsets, widths inside a scroll control, and a script that
// deletes the list while it hears of a choice.

#include "gui/controls/guiTextListCtrl.h"

#include "gfx/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Drives a text list through script calls and through simulated keys and mouse, and checks the
// outcome from rows, cell sizes and a script log. The tests share one console, so results travel
// through the globals $log and $result and controls are found by name. A test usually builds a
// screen with makeList, acts on it, then compares ids() or log() with expected text. Tests that
// build several screens in a loop call dropScreen between them, because each build creates Screen
// and List under the same names.
class GuiTextListTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // ListProfile sets canKeyFocus because the key test makes its list the first responder.
      eval(
          "new GuiControlProfile(PassiveProfile) { modal = false; };"
          "new GuiControlProfile(ListProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; };");
      makeCanvasWindow();
   }
   /// The list "List" at (0, 0) on a screen, with rows "b<tab>2", "a<tab>10", "c<tab>1" of ids 1, 2,
   /// 3; its callbacks and commands write into $log.
   GuiTextListCtrl* makeList(const std::string& fields = "")
   {
      // The log is emptied first and the rows are added last, after the screen is the canvas
      // content, so the list is awake when they arrive. The fields text is pasted inside the
      // object's braces and must be complete assignments, each with its semicolon. The handlers
      // are defined again on every call, which undoes an onSelect replaced by an earlier case.
      eval(("$log = \"\";"
            "function List::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \"; }"
            "function List::onDeleteKey(%this, %id) { $log = $log @ \"delete \" @ %id @ \" \"; }"
            "new GuiControl(Screen) { profile = PassiveProfile;"
            "   new GuiTextListCtrl(List) { profile = ListProfile; command = \"$log = $log @ \\\"cmd \\\";\";"
            "      altCommand = \"$log = $log @ \\\"alt \\\";\"; " +
            fields +
            " }; };"
            "Canvas.setContent(Screen);"
            "List.addRow(1, \"b\\t2\"); List.addRow(2, \"a\\t10\"); List.addRow(3, \"c\\t1\");")
               .c_str());
      return named<GuiTextListCtrl>("List");
   }
   void dropScreen()
   {
      // The canvas lets go of the screen before it is deleted. The isObject check is for cases
      // whose script has already deleted Screen.
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      pump();
   }
   // Joins the row ids in list order with nothing between them, so the result is only unambiguous
   // for single-digit ids: "213" means rows with ids 2, 1 and 3.
   std::string ids()
   {
      std::string text;
      GuiTextListCtrl* list = named<GuiTextListCtrl>("List");
      for (S32 i = 0; i < list->rowCount(); i++)
         text += std::to_string(list->rowId(i));
      return text;
   }
   // Passes the value out through $result, so numbers and booleans come back as text and are
   // compared as strings.
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

TEST_F(GuiTextListTest, RowsAreAddedByIndexOrIdAndReadBack)
{
   makeList();
   EXPECT_EQ(evalText("List.addRow(4, \"d\")"), "3");
   // An index past the end appends: asked for 10 with four rows present, the row lands at 4.
   EXPECT_EQ(evalText("List.addRow(5, \"e\", 10)"), "4");
   // Inserted at the front, yet the call returns 5, the index of the last row after the insertion
   // and not the new row's own place. The id order on the next check shows id 6 first.
   EXPECT_EQ(evalText("List.addRow(6, \"f\", 0)"), "5");
   EXPECT_EQ(ids(), "612345");
   EXPECT_EQ(evalText("List.getRowText(5)"), "e");
   EXPECT_EQ(evalText("List.getRowText(6)"), "");
   EXPECT_EQ(evalText("List.getRowId(-1)"), "-1");
   EXPECT_EQ(evalText("List.getRowNumById(3)"), "3");
   EXPECT_EQ(evalText("List.getRowTextById(2)"), "a\t10");
   // The search ignores case: "A" with 10 finds the row "a" with 10, which the insertion at the
   // front moved to index 2.
   EXPECT_EQ(evalText("List.findTextIndex(\"A\t10\")"), "2");
   EXPECT_EQ(evalText("List.findTextIndex(\"zz\")"), "-1");
   // An existing id has its text replaced in place; an unknown id adds a row, here id 9 at index
   // 6.
   eval("List.setRowById(2, \"changed\"); List.setRowById(9, \"added\");");
   EXPECT_EQ(evalText("List.getRowText(2) @ \"|\" @ List.getRowText(6)"), "changed|added");
   EXPECT_EQ(evalText("List.rowCount()"), "7");
   // The grid follows the rows and the font.
   GuiTextListCtrl* list = named<GuiTextListCtrl>("List");
   EXPECT_EQ(list->gridSize(), Point2I(1, 7));
   EXPECT_EQ(list->cellSize().y, S32(list->getProfile()->font()->getHeight()) + 2);
   eval("List.removeRowById(9); List.clear();");
   EXPECT_EQ(evalText("List.rowCount()"), "0");
   EXPECT_EQ(list->getExtent().y, 0);
}

TEST_F(GuiTextListTest, SortsByFieldKeepEqualKeysInOrder)
{
   // The starting rows have first fields b, a, c and second fields 2, 10, 1 for ids 1, 2, 3. By
   // number, upwards, the second fields run 1, 2, 10, giving "312". With -1 for id 4 and a missing
   // field for id 5 they run -1, 0, 1, 2, 10, giving "45312". Sorting downwards does not reverse
   // equal keys, so those cases stay "123".
   struct Case
   {
      const char* what;
      const char* rows;
      const char* sort;
      const char* ids;
   } cases[] = {
       {"first field", "", "List.sort(0);", "213"},
       {"second field by number", "", "List.sortNumerical(1, true);", "312"},
       // The natural order reads digit runs as numbers.
       {"second field naturally", "", "List.sort(1, true);", "312"},
       {"first field down", "", "List.sort(0, false);", "312"},
       {"second field by number down", "", "List.sortNumerical(1, false);", "213"},
       // A missing field sorts as the empty text, and as 0 by number.
       {"missing field", "List.addRow(4, \"z\");", "List.sort(1);", "4312"},
       {"missing field by number", "List.addRow(4, \"z\t-1\"); List.addRow(5, \"y\");",
        "List.sortNumerical(1);", "45312"},
       {"equal keys up",
        "List.clear(); List.addRow(1, \"x\t1\"); List.addRow(2, \"Y\t1\"); List.addRow(3, \"z\t1\");",
        "List.sort(1);", "123"},
       {"equal keys down",
        "List.clear(); List.addRow(1, \"x\t1\"); List.addRow(2, \"Y\t1\"); List.addRow(3, \"z\t1\");",
        "List.sortNumerical(1, false);", "123"},
       {"case ignored", "List.clear(); List.addRow(1, \"B\"); List.addRow(2, \"a\"); List.addRow(3, \"b\");",
        "List.sort(0);", "213"},
   };
   for (const Case& c : cases)
   {
      makeList();
      eval(c.rows);
      // Row 1 holds id 2 here. After the first case orders the ids "213", row 1 holds id 1 and is
      // still the selected one.
      eval("List.setSelectedRow(1);");
      eval(c.sort);
      EXPECT_EQ(ids(), c.ids) << c.what;
      // The selection stays on its row index.
      EXPECT_EQ(evalText("List.getSelectedRow()"), "1") << c.what;
      dropScreen();
   }
}

TEST_F(GuiTextListTest, SelectionFollowsTheListsRules)
{
   // Cases that clear $log midway compare only what the last step reports. An empty log there
   // shows that clearing the selection, or refusing a new one, runs neither onSelect nor the
   // command. setSelectedRow and removeRow take an index while setRowActive takes an id, so
   // setRowActive(3, false) hits row 2.
   struct Case
   {
      const char* what;
      const char* script;
      const char* selectedRow;
      const char* log;
   } cases[] = {
       {"select", "List.setSelectedRow(2);", "2", "select 3 cmd "},
       {"select by id", "List.setSelectedById(2);", "1", "select 2 cmd "},
       {"removing another row clears", "List.setSelectedRow(2); $log = \"\"; List.removeRow(0);", "-1", ""},
       {"inactive selected row clears", "List.setSelectedRow(2); $log = \"\"; List.setRowActive(3, false);",
        "-1", ""},
       {"another inactive row keeps it", "List.setSelectedRow(2); $log = \"\"; List.setRowActive(1, false);",
        "2", ""},
       {"inactive rows are not selected", "List.setRowActive(2, false); List.setSelectedRow(1);", "-1", ""},
       {"beyond the list", "List.setSelectedRow(1); $log = \"\"; List.setSelectedRow(7);", "1", ""},
       {"value selects by text", "List.setValue(\"C\t1\");", "2", "select 3 cmd "},
       {"unknown value clears", "List.setSelectedRow(1); $log = \"\"; List.setValue(\"none\");", "-1", ""},
       {"clear selection", "List.setSelectedRow(1); $log = \"\"; List.clearSelection();", "-1", ""},
   };
   for (const Case& c : cases)
   {
      makeList();
      eval(c.script);
      EXPECT_EQ(evalText("List.getSelectedRow()"), c.selectedRow) << c.what;
      EXPECT_EQ(log(), c.log) << c.what;
      dropScreen();
   }
   // isRowActive takes an id.
   makeList();
   eval("List.setRowActive(3, false);");
   // No row has the id 0, so the last call gives 0 although the row at index 0 is active.
   EXPECT_EQ(evalText("List.isRowActive(3) @ List.isRowActive(2) @ List.isRowActive(0)"), "010");
}

TEST_F(GuiTextListTest, KeysMoveTheSelectedRowWithoutCallbacksAndScrollTheParent)
{
   // Twenty rows with ids 100 to 119 are taller than the 60-pixel scroll area, so reaching the
   // last one must scroll. Id 101, at row 1, is the inactive one.
   eval("new GuiControlProfile(ScrollProfile) { modal = true; };"
        "new GuiControl(Screen) { profile = PassiveProfile;"
        "   new GuiScrollCtrl(Scroll) { position = \"0 0\"; extent = \"200 60\"; profile = ScrollProfile;"
        "      new GuiTextListCtrl(List) { profile = ListProfile; altCommand = \"$log = $log @ \\\"alt "
        "\\\";\"; };"
        "   }; };"
        "Canvas.setContent(Screen);"
        "function List::onSelect(%this, %id, %text) { $log = $log @ \"select \"; }"
        "function List::onDeleteKey(%this, %id) { $log = $log @ \"delete \" @ %id @ \" \"; }"
        "for (%i = 0; %i < 20; %i++) List.addRow(%i + 100, \"row\" @ %i);"
        "List.setRowActive(101, false); $log = \"\";");
   GuiTextListCtrl* list = named<GuiTextListCtrl>("List");
   GuiScrollCtrl* scroll = named<GuiScrollCtrl>("Scroll");
   // One row as wide as the scroll area.
   EXPECT_EQ(list->cellSize().x, scroll->contentSize().x);
   list->setFirstResponder();
   // Delete with nothing selected raises nothing; Down from nothing takes row 0 with column -1.
   tap(SDL_SCANCODE_DELETE);
   tap(SDL_SCANCODE_DOWN);
   EXPECT_EQ(list->getSelectedCell(), Point2I(-1, 0));
   // Inactive rows are not skipped.
   tap(SDL_SCANCODE_DOWN);
   EXPECT_EQ(list->getSelectedCell().y, 1);
   // Delete reports the inactive row as well, with its id 101 and not its index 1.
   tap(SDL_SCANCODE_DELETE);
   tap(SDL_SCANCODE_END);
   EXPECT_EQ(list->getSelectedCell().y, 19);
   const S32 bottom = scroll->scrollPosition().y;
   EXPECT_GT(bottom, 0);
   tap(SDL_SCANCODE_HOME);
   EXPECT_EQ(list->getSelectedCell().y, 0);
   EXPECT_EQ(scroll->scrollPosition().y, 0);
   // Up on the first row stays there and does not wrap to row 19.
   tap(SDL_SCANCODE_UP);
   EXPECT_EQ(list->getSelectedCell().y, 0);
   tap(SDL_SCANCODE_RETURN);
   // The whole log of the key presses: no "select" from Down, End, Home or Up, nothing from the
   // first Delete, and "alt" from Return.
   EXPECT_EQ(log(), "delete 101 alt ");
}

TEST_F(GuiTextListTest, ColumnsPlaceFieldsAndHideNegativeOnes)
{
   GuiTextListCtrl* list = makeList("columns = \"0 -1 120\"; fitParentWidth = false;");
   GFont* font = list->getProfile()->font();
   ASSERT_NE(font, nullptr);
   // The hidden field is made far wider than the others, so counting it by mistake would show in
   // the cell width.
   eval("List.clear(); List.addRow(1, \"a\tWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\tc\");");
   // The hidden second field does not count; the third starts at its offset.
   const S32 expected = std::max(S32(font->textWidth("a")), 120 + S32(font->textWidth("c")));
   EXPECT_EQ(list->cellSize().x, 8 + expected);
   EXPECT_EQ(evalText("List.columns"), "0 -1 120");
}

// A list fitted to its parent keeps its cell width when the parent is no scroll control, whatever
// its rows; a list that never woke keeps the default 80 by 30 cells.
TEST_F(GuiTextListTest, CellsKeepTheirWidthOutsideAScrollAndTheirSizeAsleep)
{
   const char* wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
   eval((std::string("new GuiTextListCtrl(Asleep) { profile = ListProfile; }; Asleep.addRow(1, \"") + wide +
         "\");")
            .c_str());
   // This list is on no screen, so neither its wide row nor its font has changed the cell size.
   EXPECT_EQ(named<GuiTextListCtrl>("Asleep")->cellSize(), Point2I(80, 30));
   eval("Asleep.delete();");

   GuiTextListCtrl* list = makeList();
   eval((std::string("List.addRow(4, \"") + wide + "\");").c_str());
   // Awake, the height follows the font while the width stays 80 despite the wide row.
   EXPECT_EQ(list->cellSize(), Point2I(80, S32(list->getProfile()->font()->getHeight()) + 2));
   dropScreen();
}

TEST_F(GuiTextListTest, AReleaseChoosesTheRowAndADoubleClickRunsTheAltCommand)
{
   GuiTextListCtrl* list = makeList();
   const S32 rowHeight = list->cellSize().y;
   // One and a half row heights down is the middle of row 1, which holds id 2.
   moveTo(10, rowHeight + rowHeight / 2);
   button(SDL_BUTTON_LEFT, true);
   // The press alone reports nothing; the choice is made on release.
   EXPECT_EQ(log(), "");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "select 2 cmd ");
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   // The second click reports the choice again before the altCommand runs, so a double click gives
   // two selections and one "alt".
   EXPECT_EQ(log(), "select 2 cmd select 2 cmd alt ");
}

// Each deletion happens inside the list's own handling of the mouse release, so the control and
// the canvas must get through the rest of the event without the list.
TEST_F(GuiTextListTest, ScriptsMayDeleteTheListWhileItReportsAChoice)
{
   struct Case
   {
      const char* what;
      const char* script;
   } cases[] = {
       {"onSelect deletes the list", "function List::onSelect(%this, %id, %text) { %this.delete(); }"},
       {"onSelect deletes the screen", "function List::onSelect(%this, %id, %text) { Screen.delete(); }"},
       {"command deletes the list", "List.command = \"List.delete();\";"},
   };
   for (const Case& c : cases)
   {
      GuiTextListCtrl* list = makeList();
      // Runs after makeList, which would otherwise replace the deleting onSelect with the logging
      // one.
      eval(c.script);
      const S32 rowHeight = list->cellSize().y;
      moveTo(10, rowHeight / 2);
      button(SDL_BUTTON_LEFT, true);
      button(SDL_BUTTON_LEFT, false);
      // Looked up by name, since the pointer taken before the click now refers to a deleted
      // object.
      EXPECT_EQ(named<GuiTextListCtrl>("List"), nullptr) << c.what;
      // Another mouse event after the deletion makes the canvas work out what is under the cursor
      // with the list gone.
      moveTo(300, 300);
      dropScreen();
      eval("function List::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \"; }");
   }
}
