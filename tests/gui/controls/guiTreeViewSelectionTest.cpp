// The tree's selection through script: callbacks in order for single and multiple selections, the
// queries, selected ids surviving a clear and a refill, deleting the selection, and a callback that
// deletes the tree while the selection is deleted.

#include "gui/controls/guiTreeViewCtrl.h"

#include "gui/guiTestSupport.h"

#include <string>

namespace
{
// Item ids count up from 1 in the order of insertion, and the tests name items by these numbers,
// so inserting anything more in makeTree shifts the ids they expect.
class GuiTreeViewSelectionTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; };");
      makeTree();
   }
   /// "Tree" with top-level item 1 holding leaves 2, 3 and 4 (values v2, v3, v4); callbacks log.
   void makeTree(const std::string& fields = "")
   {
      // The log is emptied before the control exists, so it holds only what the new tree reports.
      // Each entry ends with a space, which is why the expected logs do too.
      eval(("$log = \"\";"
            "function Tree::onSelect(%this, %id) { $log = $log @ \"sel\" @ %id @ \" \"; }"
            "function Tree::onInspect(%this, %id) { $log = $log @ \"insp\" @ %id @ \" \"; }"
            "function Tree::onAddSelection(%this, %id, %last) { $log = $log @ \"add\" @ %id @ \" \"; }"
            "function Tree::onUnselect(%this, %id) { $log = $log @ \"unsel\" @ %id @ \" \"; }"
            "function Tree::onClearSelection(%this) { $log = $log @ \"clear \"; }"
            "function Tree::onDeleteSelection(%this) { $log = $log @ \"delsel \"; }"
            "function Tree::onObjectDeleteCompleted(%this) { $log = $log @ \"done \"; }"
            "new GuiTreeViewCtrl(Tree) { profile = TreeProfile; " +
            fields + " };")
               .c_str());
      // Looked up again on each call, because tests delete the tree from script and call makeTree
      // for a new one; the old pointer dangles in between.
      tree = named<GuiTreeViewCtrl>("Tree");
      tree->insertItem(0, "top", "", "", 7, 3);
      for (S32 i = 2; i <= 4; i++)
         tree->insertItem(1, String::formatted("leaf%d", i).chars(), String::formatted("v%d", i).chars(), "",
                          7, 3);
   }
   // Goes through the global $result, so the value comes back as the text script would see, and
   // each call overwrites the last.
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   std::string log() { return Con::readVariable("$log"); }

   GuiTreeViewCtrl* tree = nullptr;
};
} // namespace

TEST_F(GuiTreeViewSelectionTest, CallbacksAndQueriesFollowEachChange)
{
   // One fresh tree per row: fields go into its declaration, script runs on it, then log and list
   // must match in full, spaces included. In the single mode row "clear" comes even before the
   // first selection, when nothing was selected yet. "V3" finding the value v3 shows that the
   // value's case is ignored.
   struct Case
   {
      const char* what;
      const char* fields;
      const char* script;
      const char* log;
      const char* list;
   } cases[] = {
       {"first selection tells select and inspect", "", "Tree.addSelection(2);", "sel2 insp2 add2 ", "2 "},
       {"a group raises no inspect", "", "Tree.addSelection(1);", "sel1 add1 ", "1 "},
       {"further items only add", "", "Tree.addSelection(2); Tree.addSelection(3);", "sel2 insp2 add2 add3 ",
        "3 2 "},
       {"single mode unselects first", "multipleSelections = false;",
        "Tree.addSelection(2); Tree.addSelection(3);", "clear sel2 insp2 add2 unsel2 clear sel3 insp3 add3 ",
        "3 "},
       {"again changes nothing", "", "Tree.addSelection(2); Tree.addSelection(2);", "sel2 insp2 add2 ", "2 "},
       {"remove", "", "Tree.addSelection(2); Tree.addSelection(3); Tree.removeSelection(2);",
        "sel2 insp2 add2 add3 unsel2 ", "3 "},
       {"clear oldest first", "", "Tree.addSelection(2); Tree.addSelection(3); Tree.clearSelection();",
        "sel2 insp2 add2 add3 unsel2 unsel3 clear ", ""},
       {"select item twice tells select twice", "", "Tree.selectItem(4);", "sel4 insp4 add4 sel4 insp4 ",
        "4 "},
       {"unselect item", "", "Tree.selectItem(4); $log = \"\"; Tree.selectItem(4, false);", "unsel4 ", ""},
       {"by value", "",
        "Tree.addChildSelectionByValue(1, \"V3\"); Tree.removeChildSelectionByValue(1, \"v3\");",
        "sel3 insp3 add3 unsel3 ", ""},
       {"unknown ids", "", "Tree.addSelection(99); Tree.removeSelection(99);", "", ""},
   };
   for (const Case& c : cases)
   {
      // A new tree starts again at id 1 with an empty log, so no row depends on the one before.
      // The first pass removes the tree that afterProfiles made.
      eval("Tree.delete();");
      makeTree(c.fields);
      eval(c.script);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(evalText("Tree.getSelectedItemList()"), c.list) << c.what;
   }
   eval("Tree.delete();");
   makeTree();
   eval("Tree.addSelection(2); Tree.addSelection(3);");
   // Newest first: 3 was added last and sits at index 0, which is also the default, 2 is at index
   // 1, and index 2 is past the end and gives -1.
   EXPECT_EQ(evalText("Tree.getSelectedItem()"), "3");
   EXPECT_EQ(evalText("Tree.getSelectedItem(1)"), "2");
   EXPECT_EQ(evalText("Tree.getSelectedItem(2)"), "-1");
   // Item 3 is plain text with no object behind it, hence -1 although an item is selected.
   EXPECT_EQ(evalText("Tree.getSelectedObject()"), "-1");
   EXPECT_EQ(evalText("Tree.getSelectedItemsCount()"), "2");
   // The two answers are joined as text: "1" for item 3 and "0" for item 4.
   EXPECT_EQ(evalText("Tree.isItemSelected(3) @ Tree.isItemSelected(4)"), "10");
}

TEST_F(GuiTreeViewSelectionTest, SelectedIdsSurviveAClearAndComeBackAtTheRebuild)
{
   eval("new GuiControl(Screen) { profile = TreeProfile; }; Screen.add(Tree);");
   eval("Tree.addSelection(3);");
   tree->clear();
   EXPECT_EQ(tree->selectedItemsCount(), 0);
   // Ids start at 1 again after the clear, so "again" is 1, "a" is 2 and "b" is 3. The remembered
   // id 3 therefore selects "b", an item that was never picked itself.
   tree->insertItem(0, "again", "", "", 7, 3);
   tree->insertItem(1, "a", "", "", 7, 3);
   tree->insertItem(1, "b", "", "", 7, 3);
   tree->buildVisibleTree(true);
   EXPECT_EQ(tree->selectedItemsCount(), 1);
   EXPECT_EQ(tree->selectedItemAt(0, false), 3);
   // The flag on the item has to agree with the selection list, not just the count.
   EXPECT_TRUE(tree->getItem(3)->state & GuiTreeViewCtrl::Selected);
}

TEST_F(GuiTreeViewSelectionTest, DeletingTheSelection)
{
   eval("new ScriptObject(Thing); Tree.addSelection(1); Tree.addSelection(3);");
   const S32 objectItem = tree->insertObjectItem(1, named<SimObject>("Thing"));
   eval((std::string("Tree.addSelection(") + std::to_string(objectItem) + ");").c_str());
   // Emptied first so that the callbacks of the three selections above don't count.
   eval("$log = \"\"; Tree.deleteSelection();");
   // The top-level item stays; the leaves go, the object with its item.
   // Each item is outside the selection already when it is unselected: no callback for it.
   EXPECT_EQ(log(), "delsel done ");
   EXPECT_NE(tree->getItem(1), nullptr);
   EXPECT_EQ(tree->getItem(3), nullptr);
   EXPECT_EQ(named<SimObject>("Thing"), nullptr);
   // Item 1 outlives the deletion but doesn't stay selected.
   EXPECT_EQ(tree->selectedItemsCount(), 0);

   // A callback deletes the tree in the middle.
   eval("new ScriptObject(First); new ScriptObject(Second);"
        "package SelectionHooks { function Tree::onDeleteObject(%this, %obj) { %this.delete(); return false; "
        "} };"
        "activatePackage(SelectionHooks);");
   for (const char* name : {"First", "Second"})
      tree->addSelection(tree->insertObjectItem(1, named<SimObject>(name)), false, true);
   eval("Tree.deleteSelection();");
   // Looked up by name, since the callback has deleted the control and the tree member now
   // dangles.
   EXPECT_EQ(named<GuiTreeViewCtrl>("Tree"), nullptr);
   // The walk stopped with the tree: the other object was left alone.
   EXPECT_NE(named<SimObject>("First"), nullptr);
   // The hook must go, or it would act on any later control named Tree. Second may or may not
   // exist by now, so it is tested first.
   eval("deactivatePackage(SelectionHooks); First.delete(); if (isObject(Second)) Second.delete();");
}

TEST_F(GuiTreeViewSelectionTest, RememberedObjectIdsSelectTheirItemsOnlyWhenComparedToObjects)
{
   struct Case
   {
      const char* fields;
      bool selected;
   } cases[] = {
       {"", true},
       {"compareToObjectID = false;", false},
   };
   for (const Case& c : cases)
   {
      // Screen exists only from the second pass on, hence the test.
      eval("Tree.delete(); if (isObject(Screen)) Screen.delete(); new ScriptObject(Picked);");
      makeTree(c.fields);
      eval("new GuiControl(Screen) { profile = TreeProfile; }; Screen.add(Tree);");
      const S32 first = tree->insertObjectItem(1, named<SimObject>("Picked"));
      // The case rests on this id: the refill makes only ids 1 and 2, so a remembered 5 can match
      // nothing and only the object's id can bring the selection back.
      ASSERT_EQ(first, 5) << c.fields;
      // Selected by the object's id: both the object id and item 5 are remembered.
      eval("Tree.selectItem(Picked.getId());");
      tree->clear();
      // The refill puts the object's item at id 2; no item has id 5 any more.
      tree->insertItem(0, "again", "", "", 7, 3);
      const S32 second = tree->insertObjectItem(1, named<SimObject>("Picked"));
      ASSERT_EQ(second, 2) << c.fields;
      tree->buildVisibleTree(true);
      EXPECT_EQ(tree->isItemIdSelected(second), c.selected) << c.fields;
      EXPECT_EQ(tree->selectedItemsCount(), c.selected ? 1 : 0) << c.fields;
      // The next pass makes another object of the same name.
      eval("Picked.delete();");
   }
}

TEST_F(GuiTreeViewSelectionTest, TheSelectedListStopsAtItsBufferWithAMessage)
{
   for (S32 i = 0; i < 400; i++)
      tree->insertItem(1, "leaf", "", "", 7, 3);
   // Selected in rising order, 4 items from makeTree plus 400 here, so 404 is the newest.
   for (S32 id = 1; id <= tree->slotCount(); id++)
      tree->addSelection(id, false, true);
   VL2Test::ConsoleCapture capture;
   const std::string list = evalText("Tree.getSelectedItemList()");
   EXPECT_TRUE(
       capture.contains("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list"));
   EXPECT_LT(list.size(), 1024u);
   // An entry such as "404 " takes 4 characters, so a list that stops for lack of room ends less
   // than one entry short: 255 entries, 404 down to 150, make 1020 characters.
   EXPECT_GT(list.size(), 1024u - 5);
   // Whole entries only, newest first.
   EXPECT_EQ(list.substr(0, 4), "404 ");
   // A closing space shows that the last number wasn't cut in the middle.
   EXPECT_EQ(list.back(), ' ');
}
