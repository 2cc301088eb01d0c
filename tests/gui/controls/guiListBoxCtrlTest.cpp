// List boxes driven through the canvas on the null device and through script: the click rules of
// single and multiple selection with their callbacks, the script methods and their warnings,
// filtering, sizing, a live mirror of a set, and scripts that delete the list, its items or the
// mirrored set from inside the callbacks.

#include "gui/controls/guiListBoxCtrl.h"

#include "gfx/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Fixture for list box tests. The canvas and profiles are set up before a test body runs; makeList
// then builds the screen and dropScreen tears it down, so one test can run many table rows. The
// helpers find the list by its script name "List", so clickItem and texts need a live one. The
// callbacks leave their trace in the script variable $log.
class GuiListBoxTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // The Delete key test makes the list first responder, which is why ListProfile takes key
      // focus; the size test measures with this profile's font.
      eval(
          "new GuiControlProfile(PassiveProfile) { modal = false; };"
          "new GuiControlProfile(ListProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; };");
      makeCanvasWindow();
   }
   /// The list "List" at (0, 0) on a screen with items i0 .. i5; its selection callbacks write into
   /// $log ("sel 2 ", "unsel 2 ", "clear ", "dbl ", "alt ").
   GuiListBoxCtrl* makeList(const std::string& fields = "")
   {
      // The log is emptied here, so a row starts with a blank one. 'fields' is pasted into the
      // object's block as script text and so has to end with a semicolon. The items are added
      // last, once the list is on the canvas.
      eval(("$log = \"\";"
            "function List::onSelect(%this, %i, %t) { $log = $log @ \"sel \" @ %i @ \" \"; }"
            "function List::onUnSelect(%this, %i, %t) { $log = $log @ \"unsel \" @ %i @ \" \"; }"
            "function List::onClearSelection(%this) { $log = $log @ \"clear \"; }"
            "function List::onDoubleClick(%this) { $log = $log @ \"dbl \"; }"
            "new GuiControl(Screen) { profile = PassiveProfile;"
            "   new GuiListBoxCtrl(List) { profile = ListProfile; fitParentWidth = false;"
            "      altCommand = \"$log = $log @ \\\"alt \\\";\"; " +
            fields +
            " }; };"
            "Canvas.setContent(Screen);"
            "for (%i = 0; %i < 6; %i++) List.addItem(\"i\" @ %i);")
               .c_str());
      pump();
      return named<GuiListBoxCtrl>("List");
   }
   // A callback may already have deleted the screen or the list, hence the isObject checks. The
   // package is deactivated here too, so that hooks activated by a row do not stay in force after
   // it.
   void dropScreen()
   {
      eval(
          "Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete(); if (isObject(List)) List.delete();"
          "deactivatePackage(Hooks);");
      pump();
   }
   /// A left click on item 'index'; 'modifier' (an SDL modifier key) is held around it. The clock
   /// moves on first, so that the click counts as a new one unless 'again' is set.
   void clickItem(S32 index, SDL_Scancode modifier = SDL_SCANCODE_UNKNOWN, bool again = false)
   {
      if (!again)
         Platform::advanceTime(2000);
      const S32 h = named<GuiListBoxCtrl>("List")->itemSize().y;
      // The list sits at the canvas origin, so canvas and list coordinates agree. The point is the
      // middle of the row: with a row height of 16, item 2 is clicked at y = 2 * 16 + 8 = 40.
      moveTo(4, index * h + h / 2);
      if (modifier != SDL_SCANCODE_UNKNOWN)
         key(modifier, true);
      button(SDL_BUTTON_LEFT, true);
      button(SDL_BUTTON_LEFT, false);
      if (modifier != SDL_SCANCODE_UNKNOWN)
         key(modifier, false);
   }
   std::string evalText(const std::string& expression)
   {
      // The value goes through a script variable and is read back as text, so numbers are compared
      // as strings, and a call that yields nothing reads as an empty string.
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   std::string log() { return Con::readVariable("$log"); }
   // The item texts in list order, joined by single spaces with none at the end; an empty list
   // gives an empty string.
   std::string texts()
   {
      std::string text;
      GuiListBoxCtrl* list = named<GuiListBoxCtrl>("List");
      for (S32 i = 0; i < list->itemCount(); i++)
         text += std::string(i ? " " : "") + list->item(i)->text;
      return text;
   }
};

/// A click in a table: the item, the modifier held, and whether it repeats the click before.
struct Click
{
   S32 index;
   // The defaults let a table row write {2} for a plain click. In {5, {}, true} the empty braces
   // give scancode 0, which is SDL_SCANCODE_UNKNOWN, so no modifier is pressed.
   SDL_Scancode modifier = SDL_SCANCODE_UNKNOWN;
   bool again = false;
};
// These are key codes, not modifier masks: clickItem presses and releases them as keys around the
// click.
constexpr SDL_Scancode Ctrl = SDL_SCANCODE_LCTRL;
constexpr SDL_Scancode Shift = SDL_SCANCODE_LSHIFT;
} // namespace

// Each row gets a fresh list, and both the exact order of the callbacks and the final selection
// are compared. In single mode a change logs the clear before the new selection, and a click on
// the selected item logs nothing. A double click runs the altCommand in single mode but not in
// multiple mode.
TEST_F(GuiListBoxTest, ClicksSelectByTheModeAndTheModifiers)
{
   struct Case
   {
      const char* what;
      bool multiple;
      // Script run once the items exist and before the clicks; its callbacks count in the expected
      // log. With setCurSel(4) and then Shift on 2, the log is "sel 4 sel 2 ": a selection made by
      // script is no anchor for Shift, so item 3 stays out.
      const char* before;
      // Shift selects in ascending order whichever way it is used, and skips what is already
      // selected: a click on 4 and Shift on 1 log 4, then 1, 2, 3. With 1 and 4 selected, a plain
      // click on 1 changes nothing, while one on 4 clears both and selects 4 again.
      std::vector<Click> clicks;
      const char* log;
      // The text of getSelectedItems has three shapes: "-1" for no selection, a bare index such as
      // "4" for one, and a list with a trailing space such as "1 4 " for several.
      const char* selected;
   } cases[] = {
       {"single: another item replaces", false, "", {{2}, {5}}, "sel 2 clear sel 5 ", "5"},
       {"single: the selected item again", false, "", {{5}, {5}}, "sel 5 ", "5"},
       {"single: double click on the selected", false, "", {{5}, {5, {}, true}}, "sel 5 dbl alt ", "5"},
       // A double click whose first click selected: the second click finds the item selected.
       {"single: modifiers change nothing",
        false,
        "",
        {{1}, {3, Shift}, {4, Ctrl}},
        "sel 1 clear sel 3 clear sel 4 ",
        "4"},
       {"multiple: Ctrl toggles", true, "", {{1}, {4, Ctrl}, {1, Ctrl}}, "sel 1 sel 4 unsel 1 ", "4"},
       {"multiple: Shift from the last click", true, "", {{3}, {5, Shift}}, "sel 3 sel 4 sel 5 ", "3 4 5 "},
       {"multiple: Shift upwards", true, "", {{4}, {1, Shift}}, "sel 4 sel 1 sel 2 sel 3 ", "1 2 3 4 "},
       {"multiple: Shift without a click keeps",
        true,
        "List.setCurSel(4);",
        {{2, Shift}},
        "sel 4 sel 2 ",
        "2 4 "},
       {"multiple: a click on the lowest keeps all", true, "", {{1}, {4, Ctrl}, {1}}, "sel 1 sel 4 ", "1 4 "},
       {"multiple: a click on another clears",
        true,
        "",
        {{1}, {4, Ctrl}, {4}},
        "sel 1 sel 4 clear sel 4 ",
        "4"},
       {"multiple: a double click", true, "", {{3}, {3, {}, true}}, "sel 3 dbl ", "3"},
       {"multiple: a second click is no double", true, "", {{3}, {3}}, "sel 3 ", "3"},
   };
   for (const Case& c : cases)
   {
      makeList(std::string("allowMultipleSelections = ") + (c.multiple ? "true;" : "false;"));
      eval(c.before);
      for (const Click& click : c.clicks)
         clickItem(click.index, click.modifier, click.again);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(evalText("List.getSelectedItems()"), c.selected) << c.what;
      dropScreen();
   }
}

// The release calls onMouseUp with the item and the click count, then runs the command. Both come
// after the selection or double click callback of the press.
TEST_F(GuiListBoxTest, ReleasesDragsAndTheDeleteKeyReachScript)
{
   makeList("command = \"$log = $log @ \\\"cmd \\\";\";");
   eval("function List::onMouseUp(%this, %i, %n) { $log = $log @ \"up \" @ %i @ \",\" @ %n @ \" \"; }"
        "function List::onMouseDragged(%this) { $log = $log @ \"drag \"; }"
        "function List::onDeleteKey(%this) { $log = $log @ \"del \"; }");
   clickItem(2);
   EXPECT_EQ(log(), "sel 2 up 2,1 cmd ");
   eval("$log = \"\";");
   // The clock is not advanced, so this click pairs with the one before: the count becomes 2, and
   // item 2, already selected, logs no new "sel".
   clickItem(2, SDL_SCANCODE_UNKNOWN, true);
   EXPECT_EQ(log(), "dbl up 2,2 cmd ");
   eval("$log = \"\";");
   moveTo(4, 5);
   button(SDL_BUTTON_LEFT, true);
   moveTo(4, 30);
   button(SDL_BUTTON_LEFT, false);
   // Only the presence of a drag call is checked, not how many calls one mouse move makes.
   EXPECT_NE(log().find("drag "), std::string::npos) << log();
   eval("$log = \"\"; List.makeFirstResponder(true);");
   tap(SDL_SCANCODE_DELETE);
   tap(SDL_SCANCODE_DOWN);
   // No keyboard navigation: the arrows leave the selection.
   EXPECT_EQ(log(), "del ");
   // Item 0 was selected by the press that began the drag at y = 5, and the Down key has not moved
   // the selection on to 1.
   EXPECT_EQ(evalText("List.getSelectedItem()"), "0");
}

// The rows share one list and depend on their order. Six items grow to eight with "red" and
// "object"; "bad" is refused; "first" goes in at 0 and "last" at 9. That makes ten, so 10 is the
// first index out of range, and "i3" is found at 4.
TEST_F(GuiListBoxTest, ScriptMethodsAndTheirWarnings)
{
   makeList();
   struct Case
   {
      const char* script;
      const char* result;
      // An empty text means the console is not checked for this row, not that it has to stay
      // silent.
      const char* warning;
   } cases[] = {
       {"List.addItem(\"red\", \"1 0 0\")", "6", ""},
       {"List.addItem(\"object\", \"42\")", "7", ""},
       {"List.addItem(\"bad\", \"1 0\")", "-1",
        "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!"},
       {"List.insertItem(\"first\", -5)", "0", ""},
       {"List.insertItem(\"last\", 100)", "9", ""},
       {"List.getItemCount()", "10", ""},
       {"List.getItemText(10)", "", "GuiListBoxCtrl::getItemText - index out of range!"},
       {"List.findItemText(\"I3\")", "4", ""},
       {"List.findItemText(\"I3\", true)", "-1", ""},
       {"List.findItemText(\"\")", "-1", "GuiListBoxCtrl::findItemText - No Text Specified!"},
       {"List.getSelectedItems()", "-1", ""},
       {"List.getSelectedItem()", "-1", ""},
       {"List.setItemText(10, \"x\")", "", "GuiListBoxCtrl::getItemText - index out of range!"},
       {"List.clearItemColor(-1)", "", "GuiListBoxCtrl::setItemColor - invalid index"},
       {"List.setItemColor(10, \"1 1 1 1\")", "", "GuiListBoxCtrl::setItemColor - invalid index"},
       {"List.setItemTooltip(10, \"tip\")", "", "GuiListBoxCtrl::setItemTooltip - index '10' out of range"},
       {"List.deleteItem(10)", "", "GuiListBoxCtrl::deleteItem - index out of range!"},
       {"List.setCurSel(10)", "", "GuiListBoxCtrl::setCurSel - index out of range!"},
       {"List.setSelected(10)", "", "GuiListBoxCtrl::addSelection- index out of range!"},
       {"List.setSelected(10, false)", "", "GuiListBoxCtrl::removeSelection - index out of range!"},
       {"List.getItemObject(10)", "", "GuiListBoxCtrl::getItemObject - index out of range!"},
       // No object has the id 42.
       {"List.getItemObject(8)", "", ""},
       {"List.getLastClickItem()", "-1", ""},
   };
   for (const Case& c : cases)
   {
      // A new capture per row keeps a warning of an earlier row from satisfying this one.
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(evalText(c.script), c.result) << c.script;
      if (*c.warning)
      {
         EXPECT_TRUE(console.contains(c.warning)) << c.script;
      }
   }
   GuiListBoxCtrl* list = named<GuiListBoxCtrl>("List");
   // "red" was added at 6 and pushed to 7 by the insertion at the front, and "object" likewise to
   // 8. Three colour words are enough: alpha becomes 1. A single word is stored as the item's
   // object id instead.
   ASSERT_TRUE(list->item(7)->hasColor);
   EXPECT_EQ(list->item(7)->color, ColorF(1, 0, 0, 1));
   EXPECT_EQ(list->item(8)->itemData, 42u);
   eval("List.clearItemColor(7); List.setItemColor(1, \"0 1 0 1\");");
   EXPECT_FALSE(list->item(7)->hasColor);
   EXPECT_EQ(list->item(1)->color, ColorF(0, 1, 0, 1));
   EXPECT_EQ(evalText("List.getItemObject(1)"), "");
   eval("new ScriptObject(Target); List.insertItem(\"t\", 0); ");
   // The object's id is known only at run time, so it is written straight into the item just
   // inserted at 0.
   list->item(0)->itemData = named<SimObject>("Target")->getId();
   EXPECT_EQ(evalText("List.getItemObject(0)"), named<SimObject>("Target")->getIdString());
   eval("Target.delete();");
}

// Only some ways of losing a selection call back. clearSelection logs "clear", and only while
// something is selected; setCurSel(-1), deleting, filtering and clearItems drop it silently.
TEST_F(GuiListBoxTest, SelectionsByScript)
{
   struct Case
   {
      const char* what;
      const char* script;
      const char* log;
      // The selection follows the item, not the index: with 2 and 4 selected, deleting item 2
      // leaves "3", the old item 4. An item that is filtered out and comes back is no longer
      // selected.
      const char* selected;
      const char* count;
   } cases[] = {
       {"several", "List.setCurSel(1); List.setCurSel(4); List.setCurSel(5);", "sel 1 sel 4 sel 5 ", "1 4 5 ",
        "3"},
       {"cleared without a callback", "List.setCurSel(1); List.setCurSel(4); List.setCurSel(-1);",
        "sel 1 sel 4 ", "-1", "0"},
       {"range to the end", "List.setCurSelRange(2);", "sel 2 sel 3 sel 4 sel 5 ", "2 3 4 5 ", "4"},
       {"range clamped", "List.setCurSelRange(-3, 1);", "sel 0 sel 1 ", "0 1 ", "2"},
       {"single range leaves the last", "List.setMultipleSelection(false); List.setCurSelRange(3, 1);",
        "sel 1 clear sel 2 clear sel 3 ", "3", "1"},
       {"set and unset", "List.setSelected(2); List.setSelected(3); List.setSelected(2, false);",
        "sel 2 sel 3 unsel 2 ", "3", "1"},
       {"clear", "List.setCurSel(2); List.clearSelection(); List.clearSelection();", "sel 2 clear ", "-1",
        "0"},
       {"deleting a selected item", "List.setCurSel(2); List.setCurSel(4); List.deleteItem(2);",
        "sel 2 sel 4 ", "3", "1"},
       {"filtered out and back",
        "List.setCurSel(2); List.addFilteredItem(\"i2\"); List.removeFilteredItem(\"i2\");", "sel 2 ", "-1",
        "0"},
       {"clear items", "List.setCurSel(2); List.clearItems();", "sel 2 ", "-1", "0"},
   };
   for (const Case& c : cases)
   {
      makeList();
      eval(c.script);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(evalText("List.getSelectedItems()"), c.selected) << c.what;
      EXPECT_EQ(evalText("List.getSelCount()"), c.count) << c.what;
      dropScreen();
   }
}

TEST_F(GuiListBoxTest, FilteredItemsLeaveAndComeBackOnTop)
{
   makeList();
   // Neither the empty text nor one that matches no item changes the list.
   eval("List.addFilteredItem(\"i3\"); List.addFilteredItem(\"i1\"); List.addFilteredItem(\"\");"
        "List.addFilteredItem(\"none\");");
   EXPECT_EQ(texts(), "i0 i2 i4 i5");
   // A returning item goes to index 0, not to its old place. Removing the "i3" filter a second
   // time, below, does nothing, so only "i1" is put in front.
   eval("List.removeFilteredItem(\"i3\");");
   EXPECT_EQ(texts(), "i3 i0 i2 i4 i5");
   eval("List.removeFilteredItem(\"i3\"); List.removeFilteredItem(\"i1\");");
   EXPECT_EQ(texts(), "i1 i3 i0 i2 i4 i5");
   // Clearing drops the filtered items too.
   eval("List.addFilteredItem(\"i1\"); List.clearItems(); List.removeFilteredItem(\"i1\");");
   EXPECT_EQ(texts(), "");
}

TEST_F(GuiListBoxTest, SizeFollowsTheTextsOrTheScrollParent)
{
   GuiListBoxCtrl* list = makeList();
   GFont* font = list->getProfile()->font();
   ASSERT_NE(font, nullptr);
   // A row is the font height plus 2, and the list is as wide as its widest text plus 6. The
   // expected sizes are computed from the font, so they do not depend on its exact metrics.
   const S32 h = S32(font->getHeight()) + 2;
   EXPECT_EQ(list->itemSize(), Point2I(6 + S32(font->textWidth("i0")), h));
   eval("List.addItem(\"a much longer item\");");
   EXPECT_EQ(list->getExtent(), Point2I(6 + S32(font->textWidth("a much longer item")), 7 * h));
   // Deleting does not resize.
   eval("List.deleteItem(6);");
   EXPECT_EQ(list->getExtent().y, 7 * h);
   dropScreen();

   // Built by hand because makeList turns fitParentWidth off; here the default applies, and the
   // list takes the scroll control's content width instead of that of its text.
   eval("new GuiControl(Screen) { profile = PassiveProfile; new GuiScrollCtrl(Scroll) { extent = \"200 100\";"
        "   new GuiListBoxCtrl(List) { profile = ListProfile; }; }; };"
        "Canvas.setContent(Screen); List.addItem(\"x\");");
   pump();
   // The earlier pointer went with the dropped screen, so the new list is looked up again.
   list = named<GuiListBoxCtrl>("List");
   EXPECT_EQ(list->getExtent().x, named<GuiScrollCtrl>("Scroll")->contentSize().x);
}

TEST_F(GuiListBoxTest, AMirrorFollowsItsSetFrameByFrame)
{
   eval("new SimSet(Things) { new ScriptObject(Alpha); new ScriptObject(); new ScriptObject(Gamma); };");
   makeList("mirrorSet = \"Things\";");
   // Takes out the items i0 to i5 that makeList added, leaving the next frame to fill the list
   // from the set alone.
   eval("List.clearItems();");
   pump();
   EXPECT_EQ(texts(), "Alpha (no name) Gamma");
   eval("Alpha.delete();");
   pump();
   EXPECT_EQ(texts(), "(no name) Gamma");
   // A renamed member keeps its place and shows its new name, while a new member is appended at
   // the end.
   eval("Gamma.setName(\"Delta\"); Things.add(new ScriptObject(Epsilon));");
   pump();
   EXPECT_EQ(texts(), "(no name) Delta Epsilon");
   // Filtered members stay out; taken from the set, an item goes.
   eval("List.addFilteredItem(\"Delta\"); Things.remove(Epsilon);");
   pump();
   EXPECT_EQ(texts(), "(no name)");

   // The name snippet and the filter hook.
   eval("List.makeNameCallback = \"return $ThisObject.getName() @ \\\"@\\\" @ $ThisControl.getName();\";"
        "List.removeFilteredItem(\"Delta\"); List.clearItems();"
        "function List::isObjectMirrored(%this, %id) { return %id.getName() !$= \"\"; }");
   // Mirrors at once, without a frame. The hook turns down the unnamed member, and the snippet's
   // return value becomes the text of the one that is left.
   eval("List.doMirror();");
   // The control's name reads back as the process first stored the word "List".
   EXPECT_EQ(texts(), "Delta@" + eval("return List.getName();"));
   // Epsilon was taken out of the set earlier, so it is deleted by its own name.
   eval("Things.delete(); Epsilon.delete();");
}

// The rows check no end state: one passes when the action, the frame after it and the teardown all
// run through.
TEST_F(GuiListBoxTest, ScriptsMayDeleteTheListItsItemsOrTheSetFromCallbacks)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* hook;
      // A keyword matched by the chain of comparisons below; a word that matches none of them,
      // such as "frame", just runs a frame.
      const char* action;
   } cases[] = {
       {"select deletes the list", "", "function List::onSelect(%this) { %this.delete(); }", "click 2"},
       {"select clears the items", "", "function List::onSelect(%this) { %this.clearItems(); }", "click 2"},
       {"clear deletes the list", "", "function List::onClearSelection(%this) { %this.delete(); }",
        "click 1 4"},
       {"clear clears the items", "", "function List::onClearSelection(%this) { %this.clearItems(); }",
        "click 1 4"},
       {"single clear deletes the clicked item", "allowMultipleSelections = false;",
        "function List::onClearSelection(%this) { %this.deleteItem(4); }", "click 1 4"},
       {"double click deletes the list", "", "function List::onDoubleClick(%this) { %this.delete(); }",
        "double 3"},
       {"range select deletes items", "",
        "function List::onSelect(%this, %i) { if (%i == 3) %this.clearItems(); }", "range"},
       {"release deletes the list", "", "function List::onMouseUp(%this) { %this.delete(); }", "click 2"},
       {"name snippet deletes the set", "mirrorSet = Things; makeNameCallback = \"Things.delete();\";", "",
        "frame"},
       {"name snippet deletes the list", "mirrorSet = Things; makeNameCallback = \"List.delete();\";", "",
        "frame"},
       {"name snippet deletes items",
        "mirrorSet = Things; makeNameCallback = \"List.clearItems(); return 1;\";", "", "frame"},
       {"mirror hook deletes members", "mirrorSet = Things;",
        "function List::isObjectMirrored(%this, %id) { while (Things.getCount()) "
        "Things.getObject(0).delete(); return true; }",
        "frame"},
       {"mirror hook deletes the list", "mirrorSet = Things;",
        "function List::isObjectMirrored(%this, %id) { %this.delete(); return true; }", "frame"},
   };
   for (const Case& c : cases)
   {
      eval("new SimSet(Things) { new ScriptObject(); new ScriptObject(); };");
      // The hook lives in a package because makeList defines logging callbacks under some of the
      // same names; dropScreen deactivates it.
      eval((std::string("package Hooks { ") + c.hook + " }; activatePackage(Hooks);").c_str());
      // The returned pointer is not kept: makeList runs a frame itself, so a mirror hook may
      // already have deleted the list by the time it returns.
      makeList(c.fields);
      const std::string action = c.action;
      if (action == "click 2")
         clickItem(2);
      else if (action == "click 1 4")
      {
         clickItem(1);
         // clickItem reads the list's row height, so it may not be called once the first click's
         // callback has deleted the list. The second click is the one that clears the selection
         // and sets off onClearSelection.
         if (named("List"))
            clickItem(4);
      }
      else if (action == "double 3")
      {
         clickItem(3);
         clickItem(3, SDL_SCANCODE_UNKNOWN, true);
      }
      else if (action == "range")
      {
         clickItem(1);
         // With item 1 as the anchor, Shift on 5 selects 2, 3, 4 and 5 in turn; the hook empties
         // the list at 3, while two items are still to come.
         clickItem(5, Shift);
      }
      else
         pump();
      pump();
      dropScreen();
      // Deleting a SimSet does not delete its members, so they go first. The loop takes the first
      // member until the count is zero, since the set shrinks with each deletion; the outer check
      // covers rows whose snippet deleted the set.
      eval("if (isObject(Things)) { while (Things.getCount()) Things.getObject(0).delete(); Things.delete(); "
           "}");
      SUCCEED() << c.what;
   }
}
