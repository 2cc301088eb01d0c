// The tree view's script face on the null device: building and walking items, the edit and mark
// methods, the texts to the root, the find methods with their letter-case rules, sorting in natural
// order, the filter methods, the diagnostics switch, and the native host's packed insertItem record.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/engineExports.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simSet.h"
#include "gui/guiTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

// Checks the tree by evaluating script text and comparing the answers, console lines and item
// fields with expected values, mostly on one tree that the fixture makes anew for each test. Items
// get ids from 1 in insertion order, so the tables can name them by number. Visible rows follow an
// edit or a filter only at the next buildVisibleTree, which the tests call themselves as nothing
// here pumps frames. Script globals such as $a and $log carry values between evaluated lines. The
// later tests also enter through C functions, by a byte record and by callback slots that take
// over from script methods.
extern "C" S32 fnGuiTreeViewCtrl_insertItem(GuiTreeViewCtrl* object, const void* record);

namespace
{
class GuiTreeViewScriptTest : public GuiTest::GuiFixture
{
protected:
   // The profile has to exist before the tree that names it. The tree is put in no parent and on
   // no canvas, so these tests concern items and rows but no drawing or input.
   void afterProfiles() override
   {
      eval("new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };");
      tree = named<GuiTreeViewCtrl>("Tree");
   }
   // The expression is pasted between "$result = " and a semicolon, so it must be a single
   // expression. Answers come back as text: a count of five reads "5" and a true result "1".
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      // Returned as a std::string, so a later eval that overwrites $result does not change what
      // the caller holds.
      return Con::readVariable("$result");
   }
   /// The texts of a list of siblings from 'first', separated by spaces.
   std::string siblings(S32 first)
   {
      std::string text;
      // Follows the next links alone, so children are left out and 'first' must be the head of its
      // list for the whole of it to show. An item without text adds an empty string.
      for (const GuiTreeViewCtrl::TreeItem* item = tree->getItem(first); item; item = item->next)
         text += (text.empty() ? "" : " ") + std::string(item->text ? item->text : "");
      return text;
   }

   GuiTreeViewCtrl* tree = nullptr;
};
} // namespace

// The sections run on one tree and build on each other: the queries and failing calls leave its
// five items in place, the edits change them, and the removals come last.
TEST_F(GuiTreeViewScriptTest, BuildWalkAndQueryItems)
{
   // A (1) holds B (2) and B2 (3); B holds C (4); D (5) is top level.
   eval("$a = Tree.insertItem(0, \"A\", \"va\"); $b = Tree.insertItem($a, \"B\", \"vb\", \"\", 1, 2);"
        "$b2 = Tree.insertItem($a, \"B2\"); $c = Tree.insertItem($b, \"C\", \"vc\"); $d = Tree.insertItem(0, "
        "\"D\");");
   struct Case
   {
      const char* expression;
      // In the first table this is the exact answer; in the error table it is the line looked for
      // in the console.
      const char* answer;
   };
   // Id 0 means "no item" in an answer and the top level as a parent. findItemByName and
   // findItemByValue respect letter case, so "c" misses C. findChildItemByName ignores it but
   // looks at direct children alone: "b2" under $a gives 3, while "C" gives 0 because C is a
   // grandchild.
   const Case cases[] = {
       {"Tree.getItemCount()", "5"},
       {"Tree.getFirstRootItem()", "1"},
       {"Tree.getChild($a)", "2"},
       {"Tree.getChild($c)", "0"},
       {"Tree.getParent($c)", "2"},
       {"Tree.getParent($a)", "0"},
       {"Tree.getNextSibling($b)", "3"},
       {"Tree.getNextSibling($b2)", "0"},
       {"Tree.getPrevSibling($b2)", "2"},
       {"Tree.getPrevSibling($a)", "0"},
       {"Tree.getItemText($b)", "B"},
       {"Tree.getItemValue($c)", "vc"},
       {"Tree.getItemValue($b2)", ""},
       {"Tree.isParentItem($b)", "1"},
       {"Tree.isParentItem($c)", "0"},
       {"Tree.isParentItem(0)", "1"},
       {"Tree.getTextToRoot($c, \"/\")", "A/B/C"},
       {"Tree.getTextToRoot($a, \"/\")", "A"},
       {"Tree.findItemByName(\"C\")", "4"},
       {"Tree.findItemByName(\"c\")", "0"},
       {"Tree.findItemByValue(\"vb\")", "2"},
       {"Tree.findItemByValue(\"VB\")", "0"},
       {"Tree.findChildItemByName(0, \"d\")", "5"},
       {"Tree.findChildItemByName($a, \"b2\")", "3"},
       {"Tree.findChildItemByName($a, \"C\")", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(evalText(c.expression), c.answer) << c.expression;

   // Errors: each prints its line and answers the neutral value.
   const Case errors[] = {
       {"Tree.getChild(99)", "GuiTreeViewCtrl::getChild: invalid item id!"},
       {"Tree.getParent(99)", "GuiTreeViewCtrl::getParent: invalid item id!"},
       {"Tree.getNextSibling(99)", "GuiTreeViewCtrl::getNextSibling: invalid item id!"},
       {"Tree.getPrevSibling(99)", "GuiTreeViewCtrl::getPrevSibling: invalid item id!"},
       {"Tree.getItemText(99)", "GuiTreeViewCtrl::getItemText: invalid item id!"},
       {"Tree.getItemValue(99)", "GuiTreeViewCtrl::getItemValue: invalid item id!"},
       {"Tree.isParentItem(99)", "GuiTreeViewCtrl::isParentItem - invalid item id '99'"},
       {"Tree.getTextToRoot(99, \"/\")", "GuiTreeViewCtrl::getTextToRoot: invalid start item id!"},
       {"Tree.getTextToRoot($c)", "GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!"},
       {"Tree.findChildItemByName(99, \"x\")",
        "GuiTreeViewCtrl.findChildItemByName - invalid parent ID '99'"},
       {"Tree.editItem(99, \"x\", \"y\")", "GuiTreeViewCtrl::editItem: invalid item id: 99!"},
       {"Tree.markItem(99)", "GuiTreeViewCtrl::markItem: invalid item id: 99!"},
   };
   for (const Case& c : errors)
   {
      // A new capture for each case keeps a line printed by an earlier case from satisfying this
      // one.
      VL2Test::ConsoleCapture console;
      const std::string answer = evalText(c.expression);
      // Some of the methods answer text and others a number or a truth value, so the neutral
      // answer may be either form.
      EXPECT_TRUE(answer == "" || answer == "0") << c.expression << " answered " << answer;
      EXPECT_TRUE(console.contains(c.answer)) << c.expression;
   }
   {
      VL2Test::ConsoleCapture console;
      eval("Tree.setItemImages(99, 1, 2);");
      EXPECT_TRUE(console.contains("GuiTreeViewCtrl::setItemImages() - invalid item id '99'"));
   }

   // Edits: new texts and a pending rebuild; images and the mark.
   tree->buildVisibleTree(true);
   EXPECT_EQ(evalText("Tree.editItem($b, \"Bee\", \"vbee\")"), "1");
   // The build before the edit has dealt with the insertions, so the rebuild pending here comes
   // from editItem.
   EXPECT_TRUE(tree->isRebuildPending());
   // The path is put together from the items' present texts, so the new name shows before any
   // rebuild.
   EXPECT_EQ(evalText("Tree.getTextToRoot($c, \" > \")"), "A > Bee > C");
   EXPECT_EQ(evalText("Tree.findItemByValue(\"vbee\")"), "2");
   // Without a second argument markItem sets Tagged, here on item 4; with false, item 5 is left
   // without it.
   eval("Tree.setItemImages($c, 4, 5); Tree.markItem($c); Tree.markItem($d, false);");
   EXPECT_EQ(tree->getItem(4)->normalImage, 4);
   EXPECT_EQ(tree->getItem(4)->expandedImage, 5);
   EXPECT_TRUE(tree->getItem(4)->state & GuiTreeViewCtrl::Tagged);
   EXPECT_FALSE(tree->getItem(5)->state & GuiTreeViewCtrl::Tagged);

   // removeAllChildren keeps the item; removeItem takes its subtree; an empty tree has no parent 0.
   eval("Tree.removeAllChildren($a);");
   EXPECT_EQ(evalText("Tree.getChild($a)"), "0");
   // B, B2 and C, which lay below B, are gone: 5 - 3 leaves A and D.
   EXPECT_EQ(evalText("Tree.getItemCount()"), "2");
   eval("Tree.removeAllChildren(99); Tree.clear();");
   // Opened after the removals, so that only the query on 0 can print the expected line. The same
   // query answered 1 while the tree had items.
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(evalText("Tree.isParentItem(0)"), "0");
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::isParentItem - invalid item id '0'"));
}

// An item that stands for an object has no text of its own to give. Text queries print a line and
// answer empty, edits are refused, and getItemValue answers with the object's id.
TEST_F(GuiTreeViewScriptTest, ObjectItemsRefuseTextQueriesAndEdits)
{
   eval("new SimGroup(Lights) { new ScriptObject(Sun); }; Tree.open(Lights); Tree.buildVisibleTree(true);");
   // Item ids and object ids are separate numbers, so the item is looked up by its object. The
   // assertion stops the test when the lookup finds no item, which it reports as -1.
   const S32 group = tree->findItemByObjectId(named<SimObject>("Lights")->getId());
   ASSERT_GT(group, 0);
   const std::string id = std::to_string(group);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(evalText("Tree.editItem(" + id + ", \"x\", \"y\")"), "0");
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::editItem: item " + id +
                                " is inspector data and may not be modified!"));
   EXPECT_EQ(evalText("Tree.getItemText(" + id + ")"), "");
   EXPECT_TRUE(console.contains("Tried to get the text for item " + id + ", which is InspectorData!"));
   EXPECT_EQ(evalText("Tree.getItemValue(" + id + ")"), std::to_string(named<SimObject>("Lights")->getId()));
   EXPECT_EQ(evalText("Tree.getTextToRoot(" + id + ", \"/\")"), "");
   EXPECT_TRUE(
       console.contains("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items"));
   // getItemText has already printed the line expected next. Without clearing, the check after
   // findItemByName would pass on that older line.
   console.clear();
   EXPECT_EQ(evalText("Tree.findItemByName(\"Lights\")"), "0") << "object items never match";
   // The search reads the text of the items it passes, so it prints the same refusal as a direct
   // query.
   EXPECT_TRUE(console.contains("Tried to get the text for item " + id + ", which is InspectorData!"));
   // getItemValue gave the object's id for this item, but the search by value refuses the item and
   // prints a line instead.
   EXPECT_EQ(evalText("Tree.findItemByValue(\"x\")"), "0");
   EXPECT_TRUE(console.contains("Tried to get the value for item " + id + ", which is InspectorData!"));

   // A plain item under an object item: the object ancestor counts as an empty text.
   eval(("$p = Tree.insertItem(" + id + ", \"Plain\");").c_str());
   // Only a start item that is an object makes the whole path empty. Here the start is plain, so
   // the result is the empty ancestor text, the delimiter and "Plain".
   EXPECT_EQ(evalText("Tree.getTextToRoot($p, \"/\")"), "/Plain");
   eval("Lights.delete();");
}

TEST_F(GuiTreeViewScriptTest, TextToRootStopsAt1023BytesOnACharacterBoundary)
{
   // Each level adds 100 bytes of two-byte characters and a delimiter: eleven levels pass the limit.
   std::string level;
   // These two bytes are one UTF-8 character: 0xC3 leads and 0xA9 follows. Fifty of them make 100
   // bytes.
   for (int i = 0; i < 50; i++)
      level += "\xC3\xA9";
   S32 parent = 0;
   for (int i = 0; i < 11; i++)
      parent = tree->insertItem(parent, level.c_str(), "", "", 0, 0);
   const String text = tree->getTextToRoot(parent, "/");
   const std::string result = text.chars();
   EXPECT_LE(result.size(), 1023u);
   // The full path would be 11 * 100 + 10 = 1110 bytes. Ten levels with their delimiters take
   // 1010, leaving 13 bytes, which hold six whole characters: 1022 in all. The lower bound shows
   // that the text is cut near the limit and not at the last whole level.
   EXPECT_GE(result.size(), 1020u);
   EXPECT_EQ(result.substr(0, 101), level + "/") << "the root's text comes first";
   // The mask keeps the top three bits. A lead byte gives 0xC3 & 0xE0 = 0xC0, a follower 0xA9 &
   // 0xE0 = 0xA0, so the last byte must be a follower or a plain character.
   EXPECT_NE(U8(result.back()) & 0xE0, 0xC0) << "no lead byte left without its follower";
}

TEST_F(GuiTreeViewScriptTest, SortsInNaturalOrder)
{
   // Top level: item10, Group b (with z, y), item2, group A (with x), Item3.
   eval("Tree.insertItem(0, \"item10\"); $gb = Tree.insertItem(0, \"Group b\"); Tree.insertItem($gb, \"z\");"
        "Tree.insertItem($gb, \"y\"); Tree.insertItem(0, \"item2\"); $ga = Tree.insertItem(0, \"group A\");"
        "Tree.insertItem($ga, \"x\"); Tree.insertItem(0, \"Item3\");");
   struct Case
   {
      const char* call;
      const char* top;
      // The children of item 2, "Group b", which show whether the sort went below the top level.
      const char* underB;
   };
   // As the results show, the arguments are the parent, whether to sort deeper levels, whether
   // parents come first, and whether case counts, which it does by default. Case-sensitive order
   // puts capitals first, so Item3 precedes item2; otherwise 2, 3 and 10 follow by number. The
   // cases share one tree, so the last one still finds "y z", sorted by the third, though it does
   // not go deeper itself.
   const Case cases[] = {
       {"Tree.sort();", "Group b Item3 group A item2 item10", "z y"},
       {"Tree.sort(0, false, false, false);", "group A Group b item2 Item3 item10", "z y"},
       {"Tree.sort(0, true, true);", "Group b group A Item3 item2 item10", "y z"},
       {"Tree.sort(0, false, true, false);", "group A Group b item2 Item3 item10", "y z"},
   };
   for (const Case& c : cases)
   {
      eval(c.call);
      // The first root item is fetched again after each sort, since sorting changes which item
      // heads the list.
      EXPECT_EQ(siblings(tree->firstRootItem()->id), c.top) << c.call;
      EXPECT_EQ(siblings(tree->getItem(2)->firstChild->id), c.underB) << c.call;
      // Sorting relinks the siblings, so the backward links must mirror the forward ones, and the
      // new head must have nothing before it.
      for (const GuiTreeViewCtrl::TreeItem* item = tree->firstRootItem(); item; item = item->next)
      {
         if (item->next)
         {
            EXPECT_EQ(item->next->previous, item) << c.call;
         }
      }
      EXPECT_EQ(tree->firstRootItem()->previous, nullptr);
   }
   eval("Tree.sort($gb);");
   EXPECT_EQ(siblings(tree->getItem(2)->firstChild->id), "y z");
   // Sorting below an item changes the order of its children but not their parent; item 3 is "z".
   EXPECT_EQ(tree->getItem(3)->parent, tree->getItem(2));
   VL2Test::ConsoleCapture console;
   eval("Tree.sort(99);");
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::sort - no item '99' in tree"));
}

TEST_F(GuiTreeViewScriptTest, FilterMethodsAndDiagnostics)
{
   eval("$top = Tree.insertItem(0, \"Scene\"); $mid = Tree.insertItem($top, \"Group\");"
        "Tree.insertItem($mid, \"Sunlight\"); Tree.insertItem($top, \"Terrain\");");
   tree->buildVisibleTree(true);
   eval("Tree.setFilterText(\"LIGHT\");");
   EXPECT_EQ(evalText("Tree.getFilterText()"), "LIGHT");
   // Setting the filter only asks for a rebuild; the visible rows change at the build that
   // follows.
   EXPECT_TRUE(tree->isRebuildPending());
   tree->buildVisibleTree(true);
   std::vector<std::string> shown;
   for (const GuiTreeViewCtrl::TreeItem* item : tree->visibleItems())
      shown.push_back(item->text);
   // "LIGHT" matches Sunlight whatever the case. The row shows alone: its ancestors Scene and
   // Group do not match and are left out.
   EXPECT_EQ(shown, (std::vector<std::string>{"Sunlight"}));
   eval("Tree.clearFilterText();");
   EXPECT_EQ(evalText("Tree.getFilterText()"), "");
   tree->buildVisibleTree(true);
   // Nothing here expanded Scene or Group, yet all four rows return, because a build called with
   // true also lists what lies below collapsed items.
   EXPECT_EQ(tree->visibleItems().size(), 4u);

   VL2Test::ConsoleCapture console;
   eval("Tree.setDebug(); Tree.buildVisibleTree(true);");
   EXPECT_TRUE(console.contains("Rebuilding visible tree"));
   // The line from the build with the switch on has to go, or the check that it is absent would
   // fail.
   console.clear();
   eval("Tree.setDebug(false); Tree.buildVisibleTree(true);");
   EXPECT_FALSE(console.contains("Rebuilding visible tree"));
}

TEST_F(GuiTreeViewScriptTest, HostInsertsThroughThePackedRecord)
{
   // parentId at 0, text, value and icon pointers at 4, 12 and 20 (misaligned), images at 28 and 32.
   const std::u16string text = u"Host item", value = u"host value";
   // The record holds pointers to the strings and not their characters, so text, value and icon
   // must outlive the call that reads it.
   auto record = [&](S32 parent, const UTF16* icon)
   {
      // 4 bytes for the parent, three pointers of 8 and two images of 4 make 36. The fields are
      // copied in with memcpy because an 8-byte pointer cannot be stored through a typed pointer
      // at an offset such as 4 or 12.
      std::vector<U8> bytes(36);
      const UTF16* t = reinterpret_cast<const UTF16*>(text.c_str());
      const UTF16* v = reinterpret_cast<const UTF16*>(value.c_str());
      const S32 normal = 4, expanded = 5;
      std::memcpy(&bytes[0], &parent, 4);
      std::memcpy(&bytes[4], &t, 8);
      std::memcpy(&bytes[12], &v, 8);
      std::memcpy(&bytes[20], &icon, 8);
      std::memcpy(&bytes[28], &normal, 4);
      std::memcpy(&bytes[32], &expanded, 4);
      return bytes;
   };
   {
      VL2Test::ConsoleCapture console;
      // The vector is a temporary, but it lives until the end of the full expression, so the bytes
      // stay valid during the call.
      EXPECT_EQ(fnGuiTreeViewCtrl_insertItem(tree, record(0, nullptr).data()), 0);
      EXPECT_TRUE(
          console.contains("EngineAPI: Engine not initialized when calling GuiTreeViewCtrl::insertItem"));
      EXPECT_EQ(tree->getItemCount(), 0);
   }
   // The exports do their work from here on, so this object has to stay in scope for the remaining
   // calls.
   ConsoleTest::EngineInitializedScope started;
   const S32 first = fnGuiTreeViewCtrl_insertItem(tree, record(0, nullptr).data());
   // The refused call used up no id: the first item really inserted is 1.
   ASSERT_EQ(first, 1);
   const S32 child = fnGuiTreeViewCtrl_insertItem(tree, record(first, nullptr).data());
   ASSERT_EQ(child, 2);
   const GuiTreeViewCtrl::TreeItem* item = tree->getItem(child);
   EXPECT_STREQ(item->text, "Host item");
   EXPECT_STREQ(item->value, "host value");
   EXPECT_EQ(item->normalImage, 4);
   EXPECT_EQ(item->expandedImage, 5);
   EXPECT_EQ(item->parent->id, first);

   // The icon text, the fourth field, is read the same way; a bad parent fails as a script call does.
   const std::u16string icon = u"3";
   EXPECT_GT(
       fnGuiTreeViewCtrl_insertItem(tree, record(0, reinterpret_cast<const UTF16*>(icon.c_str())).data()), 0);
   EXPECT_EQ(fnGuiTreeViewCtrl_insertItem(tree, record(99, nullptr).data()), 0);
}

namespace
{
// Calls in the order they arrive. It is global because the slots take plain function pointers,
// which cannot carry captured state.
std::vector<std::string> gHostCalls;
void hostSelect(GuiTreeViewCtrl*, const char* id)
{
   gHostCalls.push_back(std::string("select ") + id);
}
bool hostDeleteObject(GuiTreeViewCtrl*, const char* object)
{
   gHostCalls.push_back(std::string("delete ") + object);
   // True tells the tree that the host has dealt with the deletion, so the tree leaves the object
   // alone.
   return true;
}
} // namespace

// The setters take no tree, so a slot is not tied to one control; passing nullptr empties it.
extern "C" void set_cbGuiTreeViewCtrl_onSelect(void (*)(GuiTreeViewCtrl*, const char*));
extern "C" void set_cbGuiTreeViewCtrl_onDeleteObject(bool (*)(GuiTreeViewCtrl*, const char*));

TEST_F(GuiTreeViewScriptTest, HostSlotsReplaceTheScriptCallbacks)
{
   // A tree of its own name, so that its script methods reach no other test's tree.
   eval("new GuiTreeViewCtrl(HostTree) { profile = TreeProfile; }; $log = \"\";"
        "function HostTree::onSelect(%this, %id) { $log = $log @ \"script \" @ %id @ \" \"; }"
        "function HostTree::onDeleteObject(%this, %obj) { $log = $log @ \"scriptDelete \"; return false; }");
   // Hides the fixture's member of the same name: the rest of this test acts on HostTree.
   GuiTreeViewCtrl* tree = named<GuiTreeViewCtrl>("HostTree");
   const S32 a = tree->insertItem(0, "a", "", "", 0, 0);
   const S32 b = tree->insertItem(0, "b", "", "", 0, 0);
   tree->buildVisibleTree(true);
   tree->setItemSelected(a, true);
   // "script 1 " is nine characters long. Only the first report is compared, so further ones after
   // it do not matter.
   EXPECT_EQ(std::string(Con::readVariable("$log")).substr(0, 9), "script 1 ");

   gHostCalls.clear();
   struct ResetSlots
   {
      // A failed ASSERT returns from the test at once. The destructor still empties the slots
      // then, so no later test reaches these host functions.
      ~ResetSlots()
      {
         set_cbGuiTreeViewCtrl_onSelect(nullptr);
         set_cbGuiTreeViewCtrl_onDeleteObject(nullptr);
      }
   } reset;
   set_cbGuiTreeViewCtrl_onSelect(&hostSelect);
   set_cbGuiTreeViewCtrl_onDeleteObject(&hostDeleteObject);
   eval("$log = \"\";");
   tree->setItemSelected(b, true);
   // An object item whose deletion the host takes over: the object stays.
   eval("new ScriptObject(Kept);");
   const S32 kept = tree->insertObjectItem(0, named<SimObject>("Kept"));
   // With true the tree also means to delete the object, which is when it asks onDeleteObject. The
   // item is removed either way round the host's answer, but Kept is still found by name below.
   tree->removeItem(kept, true);
   set_cbGuiTreeViewCtrl_onSelect(nullptr);
   set_cbGuiTreeViewCtrl_onDeleteObject(nullptr);

   EXPECT_EQ(Con::readVariable("$log"), std::string("")) << "the script methods no longer run";
   // An assertion rather than an expectation, because the next lines index both entries.
   ASSERT_EQ(gHostCalls.size(), 2u);
   EXPECT_EQ(gHostCalls[0], "select 2");
   EXPECT_EQ(gHostCalls[1], "delete " + std::to_string(named<SimObject>("Kept")->getId()));
   EXPECT_NE(named<SimObject>("Kept"), nullptr);
   eval("Kept.delete(); HostTree.delete();");
}

// The same steps run twice, first with the switch off and then on, so each line is shown to depend
// on the switch. Their order matters: the first build creates item 2, which the selection steps
// use and the last step removes.
TEST_F(GuiTreeViewScriptTest, TheDebugSwitchTellsEachSelectionAndSyncStep)
{
   eval("new SimSet(DebugSet) { new ScriptObject(DebugMember); };");
   // The object's id is known only at run time, so the expected lines are put together from it.
   const std::string member = evalText("DebugMember.getId()");
   // Steps in order, each with the line it prints while the switch is on.
   struct Case
   {
      const char* script;
      std::string line;
   } cases[] = {
       {"Tree.buildVisibleTree();", "adding object " + member + " to item 1"},
       {"Tree.addSelection(2);", "addSelection 2"},
       {"Tree.removeSelection(2);", "removeSelection 2"},
       {"Tree.clearSelection();", "clearSelection called"},
       {"Tree.selectItem(2, true);", "setItemSelected called true"},
       {"Tree.selectItem(2, false);", "setItemSelected called false"},
       {"DebugSet.remove(DebugMember); Tree.buildVisibleTree();",
        "removing item 2 for object " + member + " that is no longer in the set"},
   };
   VL2Test::ConsoleCapture console;
   for (const bool debug : {false, true})
   {
      // Adding the member again undoes the last step of the round before. Opening the set starts
      // the item ids afresh, so the set is item 1 and the member item 2 in both rounds.
      eval("Tree.setDebug(false); DebugSet.add(DebugMember); Tree.open(DebugSet); "
           "DebugSet.setIsExpanded(true);");
      eval(debug ? "Tree.setDebug();" : "Tree.setDebug(false);");
      for (const Case& c : cases)
      {
         console.clear();
         eval(c.script);
         // Compares both ways: the line must appear with the switch on and be absent with it off.
         EXPECT_EQ(console.contains(c.line), debug) << c.script;
      }
   }
   eval("Tree.setDebug(false);");
   console.clear();
   // An invalid id is reported even with the switch off.
   eval("Tree.showItemRenameCtrl(99);");
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::showItemRenameCtrl - invalid item id '99'"));
   // The last step took the member out of the set, so it is deleted on its own.
   eval("DebugSet.delete(); DebugMember.delete();");
}

TEST_F(GuiTreeViewScriptTest, TheHostsExportsCarryTheirPrototypes)
{
   // Each pair joins an export's flat name to the method signature expected for it. The signatures
   // do not mention the tree, which the C function for insertItem takes as its first argument.
   ConsoleTest::expectExportPrototypes({
       {"fnGuiTreeViewCtrl_addSelection", "virtual void addSelection( S32 id, bool isLastSelection )"},
       {"fnGuiTreeViewCtrl_clearFilterText", "virtual void clearFilterText()"},
       {"fnGuiTreeViewCtrl_clearSelection", "virtual void clearSelection()"},
       {"fnGuiTreeViewCtrl_deleteSelection", "virtual void deleteSelection()"},
       {"fnGuiTreeViewCtrl_findChildItemByName",
        "virtual S32 findChildItemByName( S32 parentId, const char* childName )"},
       {"fnGuiTreeViewCtrl_findItemByName", "virtual S32 findItemByName( const char* text )"},
       {"fnGuiTreeViewCtrl_findItemByValue", "virtual S32 findItemByValue( const char* value )"},
       {"fnGuiTreeViewCtrl_getFilterText", "virtual const char* getFilterText()"},
       {"fnGuiTreeViewCtrl_hideSelection", "virtual void hideSelection( bool state )"},
       {"fnGuiTreeViewCtrl_isItemSelected", "virtual bool isItemSelected( S32 id )"},
       {"fnGuiTreeViewCtrl_lockSelection", "virtual void lockSelection( bool lock )"},
       {"fnGuiTreeViewCtrl_setFilterText", "virtual void setFilterText( const char* pattern )"},
       {"fnGuiTreeViewCtrl_toggleHideSelection", "virtual void toggleHideSelection()"},
       {"fnGuiTreeViewCtrl_toggleLockSelection", "virtual void toggleLockSelection()"},
   });
}
