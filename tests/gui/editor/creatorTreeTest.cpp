// The old editor's creator tree on a canvas of SDL's dummy driver with the null device: ids from the
// last clear, groups found again by name, items refused under items, the file-name test, and clicks
// on boxes and names that open, close and select nodes, running the command on release.

#include "gui/editor/creatorTree.h"

#include "console/scriptObjectTestSupport.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class CreatorTreeTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(TreeLook) { fontType = \"Arial\"; fontSize = 10; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("Canvas.setContent(\"\"); if (isObject(TreeScreen)) TreeScreen.delete(); $clicked = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   CreatorTree* showTree()
   {
      eval("new GuiControl(TreeScreen) { extent = \"640 480\";"
           "   new CreatorTree(Tree) { profile = TreeLook; position = \"0 0\"; extent = \"200 200\";"
           "      command = \"$clicked = Tree.getSelected();\"; }; };"
           "Canvas.setContent(TreeScreen);");
      pump();
      return named<CreatorTree>("Tree");
   }
   /// Clicks at a point of the tree's row (x from the tree's left edge).
   void clickRow(CreatorTree* tree, S32 row, S32 x, Uint8 clicks = 1)
   {
      const Point2I at = tree->toGlobalPoint(Point2I(x, row * 11 + 5));
      moveTo(at.x, at.y);
      button(SDL_BUTTON_LEFT, true, clicks);
      button(SDL_BUTTON_LEFT, false, clicks);
   }
   std::string call(const std::string& script) { return eval(("return Tree." + script + ";").c_str()); }
};
} // namespace

TEST_F(CreatorTreeTest, IdsCountFromTheLastClearAndGroupsAreFoundAgainByName)
{
   showTree();
   eval("Tree.clear();");
   struct Case
   {
      const char* call;
      const char* result;
   };
   const Case cases[] = {
       {"addGroup(0, \"Lights\")", "1"},
       {"addGroup(0, \"Lights\")", "1"},
       {"addGroup(0, \"LIGHTS\")", "1"},
       {"addItem(1, \"Lamp\", \"lamp.cs\")", "2"},
       // Items carry no children; a missing parent takes nothing.
       {"addItem(2, \"Shade\", \"shade.cs\")", "-1"},
       {"addGroup(2, \"Inner\")", "-1"},
       {"addGroup(99, \"Lost\")", "-1"},
       // Equal item names are not merged.
       {"addItem(1, \"Lamp\", \"other.cs\")", "3"},
       {"getParent(0)", "-1"},
       {"getParent(2)", "1"},
       {"getParent(42)", "-1"},
       {"getName(1)", "Lights"},
       {"getName(42)", ""},
       {"getName(0)", ""},
       {"getValue(3)", "other.cs"},
       {"getValue(1)", ""},
       {"isGroup(1)", "1"},
       {"isGroup(2)", "0"},
       {"isGroup(42)", "0"},
       {"getSelected()", "-1"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call(c.call), c.result) << c.call;
   // The class and its exports, as scripts and hosts see them.
   AbstractClassRep* rep = AbstractClassRep::findByName("CreatorTree");
   ASSERT_NE(rep, nullptr);
   EXPECT_STREQ(rep->mCategory, "Gui Editor");
   EXPECT_STREQ(rep->getParentClass()->getClassName(), "GuiArrayCtrl");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnCreatorTree_create"), "CreatorTree* create()");
   EXPECT_NE(ConsoleTest::findExport("fnCreatorTree_staticGetType"), nullptr);
   EXPECT_NE(ConsoleBaseType::lookupByName("TypeCreatorTreeRef"), nullptr);
   // Clearing starts the ids again.
   eval("Tree.clear();");
   EXPECT_EQ(call("addGroup(0, \"Shapes\")"), "1");
   EXPECT_EQ(call("getName(2)"), "");
}

TEST_F(CreatorTreeTest, FileNamesMatchByFirstCharacterAndTheRestIgnoringCase)
{
   struct Case
   {
      const char* first;
      const char* second;
      const char* fileName;
      bool match;
   };
   const Case cases[] = {
       {"a", "bc", "abcd.cs", true},  {"a", "bc", "ab", false}, {"A", "BC", "abcd.cs", true},
       {"x", "bc", "abcd.cs", false}, {"a", "bc", "abc", true}, {"a", "bc", "axbc", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(CreatorTree::fileNameMatch(c.first, c.second, c.fileName), c.match)
          << c.first << " " << c.second << " " << c.fileName;
}

TEST_F(CreatorTreeTest, ClicksOpenAndCloseGroupsAndSelectNodes)
{
   CreatorTree* tree = showTree();
   eval("Tree.clear(); %g = Tree.addGroup(0, \"Lights\"); Tree.addItem(%g, \"Lamp\", \"lamp.cs\");"
        "%inner = Tree.addGroup(%g, \"Inner\"); Tree.addItem(%inner, \"Bulb\", \"bulb.cs\");"
        "Tree.addGroup(0, \"Empty\");");
   // Closed groups show none of their children.
   ASSERT_EQ(tree->visibleNodes().size(), 2u);
   EXPECT_EQ(tree->getExtent().y, 22);

   // A click on the box opens the group and selects it.
   clickRow(tree, 0, 5);
   ASSERT_EQ(tree->visibleNodes().size(), 4u);
   EXPECT_EQ(call("getSelected()"), "1");
   EXPECT_EQ(VL2Test::lowerCase(tree->visibleNodes()[1]->name), "lamp");
   EXPECT_EQ(tree->visibleNodes()[1]->tab, 1);
   // A click on an item's name selects it and the command runs on release.
   clickRow(tree, 1, 40);
   EXPECT_EQ(call("getSelected()"), "2");
   EXPECT_EQ(Con::readVariable("$clicked"), std::string("2"));
   // Left of a row's indent nothing is selected (the rebuild has not run: the selection stays).
   clickRow(tree, 1, 5);
   EXPECT_EQ(call("getSelected()"), "2");
   // A double click on a group's name opens it.
   clickRow(tree, 2, 40);
   ASSERT_EQ(tree->visibleNodes().size(), 4u);
   clickRow(tree, 2, 40, 2);
   ASSERT_EQ(tree->visibleNodes().size(), 5u);
   EXPECT_STREQ(tree->visibleNodes()[3]->name, "Bulb");
   EXPECT_EQ(call("getSelected()"), "3");
   clickRow(tree, 3, 50);
   EXPECT_EQ(call("getSelected()"), "4");
   // The box of the open group closes it with everything inside, clears the selection there and
   // selects the group.
   clickRow(tree, 0, 5);
   EXPECT_EQ(tree->visibleNodes().size(), 2u);
   EXPECT_EQ(call("getSelected()"), "1");
   EXPECT_FALSE(tree->findNode(4)->isSelected());
   EXPECT_FALSE(tree->findNode(3)->isExpanded());
   // A group of empty groups has no items below it; one item anywhere below counts.
   EXPECT_TRUE(tree->findNode(1)->containsItems());
   EXPECT_FALSE(tree->findNode(5)->containsItems());
   eval("%inner = Tree.addGroup(5, \"Deeper\"); Tree.addItem(%inner, \"Deep\", \"deep.cs\");");
   EXPECT_TRUE(tree->findNode(5)->containsItems());
}
