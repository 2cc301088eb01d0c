// The tree view's item store and visible list on the null device: insertion, removal and id reuse,
// the wrong-kind accessor messages, object labels, the text filter, a hidden root, object deletion
// on removal, and (label "scale", run by the sanitizer job) trees past the old 16-bit id edge and
// far deeper than any call stack.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/simSet.h"
#include "gui/guiTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
class GuiTreeViewTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };");
      tree = named<GuiTreeViewCtrl>("Tree");
   }
   S32 insert(S32 parent, const char* text, const char* value = "")
   {
      return tree->insertItem(parent, text, value, "", 7, 3);
   }
   /// The visible rows as "text@tabLevel" separated by spaces.
   std::string rows()
   {
      std::string text;
      for (GuiTreeViewCtrl::TreeItem* item : tree->visibleItems())
      {
         char label[256];
         tree->getDisplayText(item, sizeof(label), label);
         if (!text.empty())
            text += ' ';
         text += label;
         text += '@';
         text += std::to_string(item->tabLevel);
      }
      return text;
   }
   std::string label(S32 id, U32 size = 256)
   {
      std::vector<char> buffer(size);
      tree->getDisplayText(tree->getItem(id), size, buffer.data());
      return buffer.data();
   }

   GuiTreeViewCtrl* tree = nullptr;
};
} // namespace

TEST_F(GuiTreeViewTest, InsertRemoveAndReuseIds)
{
   const S32 a = insert(0, "a");
   const S32 b = insert(0, "b");
   EXPECT_EQ(a, 1);
   EXPECT_EQ(b, 2);
   EXPECT_EQ(tree->firstRootItem()->id, a);
   EXPECT_EQ(tree->firstRootItem()->next->id, b);
   const S32 c = insert(a, "c");
   const S32 d = insert(c, "d");
   EXPECT_EQ(tree->getParentId(d), c);
   EXPECT_EQ(tree->getItemCount(), 4);
   // A subtree goes whole; its ids come back from the free list, last released first.
   EXPECT_TRUE(tree->removeItem(c, false));
   EXPECT_EQ(tree->getItemCount(), 2);
   EXPECT_EQ(tree->getItem(c), nullptr);
   EXPECT_EQ(tree->getItem(a)->firstChild, nullptr);
   EXPECT_EQ(insert(b, "e"), c);
   EXPECT_EQ(insert(b, "f"), d);
   EXPECT_EQ(insert(b, "g"), 5);
   EXPECT_FALSE(tree->removeItem(99, false));
   // The first top-level item's removal moves the head.
   EXPECT_TRUE(tree->removeItem(a, false));
   EXPECT_EQ(tree->firstRootItem()->id, b);
   EXPECT_TRUE(tree->removeItem(0, false));
   EXPECT_EQ(tree->getItemCount(), 0);
   EXPECT_EQ(insert(0, "again"), 1);

   VL2Test::ConsoleCapture console;
   EXPECT_EQ(insert(-1, "x"), 0);
   EXPECT_EQ(insert(5, "x"), 0);
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::insertItem: invalid parent id!"));
   tree->removeItem(1, false);
   insert(0, "y");
   insert(0, "z");
   tree->removeItem(2, false);
   EXPECT_EQ(insert(2, "x"), 0);
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::insertItem: parent item invalid!"));
   EXPECT_EQ(tree->getParentId(2), 0);
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::getParent: invalid item id!"));
}

// Appending goes after the item appended last only while that is still the last of the same
// parent's children: removed, under another parent, cleared away or followed by another item, the
// end is found again. Each row: the steps, then the children of "p" and the top level in order.
TEST_F(GuiTreeViewTest, AppendsKeepTheOrderWhateverHappenedToTheItemAppendedLast)
{
   // The children's texts in list order, each link checked both ways.
   const auto order = [this](GuiTreeViewCtrl::TreeItem* head)
   {
      std::string text;
      const GuiTreeViewCtrl::TreeItem* previous = nullptr;
      for (GuiTreeViewCtrl::TreeItem* item = head; item; previous = item, item = item->next)
      {
         EXPECT_EQ(item->previous, previous);
         char label[64];
         tree->getDisplayText(item, sizeof(label), label);
         text += text.empty() ? "" : " ";
         text += label;
      }
      return text;
   };
   const S32 p = insert(0, "p");
   const S32 a = insert(p, "a");
   insert(p, "b");
   const S32 c = insert(p, "c");
   // The last appended removed, its slot taken by a new top-level item.
   EXPECT_TRUE(tree->removeItem(c, false));
   EXPECT_EQ(insert(0, "q"), c);
   insert(p, "d");
   // Appended under another parent in between.
   insert(a, "a1");
   insert(p, "e");
   EXPECT_EQ(order(tree->getItem(p)->firstChild), "a b d e");
   EXPECT_EQ(order(tree->getItem(a)->firstChild), "a1");
   EXPECT_EQ(order(tree->firstRootItem()), "p q");
   // All cleared: the ids start again at 1 with new items.
   tree->clear();
   const S32 x = insert(0, "x");
   insert(0, "y");
   insert(x, "x1");
   insert(0, "z");
   EXPECT_EQ(order(tree->firstRootItem()), "x y z");
   EXPECT_EQ(order(tree->getItem(x)->firstChild), "x1");
}

TEST_F(GuiTreeViewTest, AccessorsRefuseTheWrongKindOfItem)
{
   eval("new ScriptObject(Thing);");
   const S32 plain = insert(0, "plain", "v");
   const S32 object = tree->insertObjectItem(0, named<SimObject>("Thing"));
   GuiTreeViewCtrl::TreeItem* p = tree->getItem(plain);
   GuiTreeViewCtrl::TreeItem* o = tree->getItem(object);
   VL2Test::ConsoleCapture console;
   struct Case
   {
      std::function<void()> call;
      std::string message;
   } cases[] = {
       {[&] { o->setText("x"); }, "Tried to set text for item 2, which is InspectorData!"},
       {[&] { o->setValue("x"); }, "Tried to set value for item 2, which is InspectorData!"},
       {[&] { EXPECT_EQ(o->getText(), nullptr); },
        "Tried to get the text for item 2, which is InspectorData!"},
       {[&] { EXPECT_EQ(o->getValue(), nullptr); },
        "Tried to get the value for item 2, which is InspectorData!"},
       {[&] { o->setNormalImage(4); }, "Tried to set normal image 4 for item 2, which is InspectorData!"},
       {[&] { o->setExpandedImage(5); }, "Tried to set expanded image 5 for item 2, which is InspectorData!"},
       {[&] { EXPECT_EQ(p->getObject(), nullptr); },
        "Tried to get the object for item 1, which is not InspectorData!"},
       {[&] { p->setObject(nullptr); }, "Tried to set the object for item 1, which is not InspectorData!"},
   };
   for (const Case& c : cases)
   {
      console.clear();
      c.call();
      EXPECT_TRUE(console.contains(c.message)) << c.message;
   }
   EXPECT_STREQ(p->getText(), "plain");
   EXPECT_STREQ(p->getValue(), "v");
   // Object items keep their expansion in the object.
   o->setExpanded(true);
   EXPECT_TRUE(named<SimObject>("Thing")->isFlagSet(SimObject::expanded));
   EXPECT_TRUE(tree->isItemExpanded(o));
   insert(plain, "Child");
   EXPECT_EQ(p->findChildByText("CHILD"), p->firstChild);
   EXPECT_EQ(p->findChildByValue(""), p->firstChild);
   EXPECT_EQ(p->findChildByText("other"), nullptr);
}

TEST_F(GuiTreeViewTest, ObjectLabelsFollowTheirBits)
{
   // Interned names keep the first spelling seen in any case: the internal name is no class name.
   eval("new SimGroup(Lights) { internalName = \"dawn\"; }; new SimGroup();");
   SimObject* lights = named<SimObject>("Lights");
   SimGroup* unnamed = dynamic_cast<SimGroup*>(Sim::objectById(lights->getId() + 1));
   ASSERT_NE(unnamed, nullptr);
   const std::string id = std::to_string(lights->getId());
   const std::string otherId = std::to_string(unnamed->getId());
   using T = GuiTreeViewCtrl;
   struct Case
   {
      SimObject* object;
      U32 bits;
      std::string label;
   } cases[] = {
       {lights, T::LabelBits, id + ": SimGroup - Lights [dawn]"},
       {unnamed, T::LabelBits, otherId + ": SimGroup"},
       {unnamed, T::LabelBits | T::ShowClassNameForUnnamed, otherId + ": SimGroupSimGroup"},
       {lights, T::ShowInternalName, "dawn"},
       {unnamed, T::ShowInternalName, "(none)"},
       {lights, T::ShowObjectName, "Lights"},
       {unnamed, T::ShowObjectName, "(none)"},
       {unnamed, T::ShowObjectName | T::ShowClassNameForUnnamed, "SimGroup"},
       {lights, T::ShowObjectId | T::ShowObjectName, id + ": Lights"},
       {lights, T::ShowClassName, "SimGroup"},
   };
   for (const Case& c : cases)
   {
      const S32 item = tree->insertObjectItem(0, c.object);
      tree->getItem(item)->state = (tree->getItem(item)->state & ~U32(T::LabelBits)) | c.bits;
      EXPECT_EQ(label(item), c.label);
      EXPECT_LE(c.label.size(), tree->getDisplayTextLength(tree->getItem(item)));
      // Cut to the buffer.
      EXPECT_EQ(label(item, 4), c.label.substr(0, 3));
   }
   // The label fields count for items made afterwards.
   eval("Tree.showObjectIds = false; Tree.showClassNames = false;");
   EXPECT_EQ(label(tree->insertObjectItem(0, lights)), "Lights [dawn]");
}

TEST_F(GuiTreeViewTest, TheFilterShowsMatchesAtTheirOwnDepth)
{
   eval("new GuiControl(Screen) { profile = TreeProfile; }; Screen.add(Tree);");
   const S32 world = insert(0, "World");
   const S32 group = insert(world, "Group");
   insert(group, "Sunlight");
   insert(world, "Other");
   tree->getItem(world)->setExpanded(true);
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "World@0 Group@1 Other@1");
   tree->setFilterText("LIGHT");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "Sunlight@2");
   tree->setFilterText("");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "World@0 Group@1 Other@1");
   // Forced, every item shows; a hidden root still lists its children.
   tree->buildVisibleTree(true);
   EXPECT_EQ(rows(), "World@0 Group@1 Sunlight@2 Other@1");
   eval("Tree.showRoot = false;");
   tree->getItem(world)->setExpanded(false);
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "Group@1 Other@1");
   EXPECT_EQ(tree->gridSize(), Point2I(1, 2));
   EXPECT_EQ(tree->cellSize().y, 20);
   EXPECT_GT(tree->maxItemWidth(), 16);
}

TEST_F(GuiTreeViewTest, RemovalDeletesObjectsUnlessToldOtherwise)
{
   eval("new ScriptObject(Kept); new ScriptObject(Gone); new ScriptObject(Spared);");
   const S32 kept = tree->insertObjectItem(0, named<SimObject>("Kept"));
   const S32 gone = tree->insertObjectItem(0, named<SimObject>("Gone"));
   tree->removeItem(kept, false);
   EXPECT_NE(named<SimObject>("Kept"), nullptr);
   tree->removeItem(gone, true);
   EXPECT_EQ(named<SimObject>("Gone"), nullptr);
   eval("package TreeHooks { function Tree::onDeleteObject(%this, %obj) { $asked = %obj.getName(); return "
        "true; } };"
        "activatePackage(TreeHooks);");
   tree->removeItem(tree->insertObjectItem(0, named<SimObject>("Spared")), true);
   EXPECT_NE(named<SimObject>("Spared"), nullptr);
   EXPECT_EQ(std::string(Con::readVariable("$asked")), "Spared");

   // A script that deletes the tree while its subtree is released: the walk stops there.
   const S32 top = insert(0, "top");
   for (S32 i = 0; i < 3; i++)
   {
      eval((std::string("new ScriptObject(Child") + std::to_string(i) + ");").c_str());
      tree->insertObjectItem(top, named<SimObject>(("Child" + std::to_string(i)).c_str()));
   }
   eval("deactivatePackage(TreeHooks);"
        "package TreeHooks2 { function Tree::onDeleteObject(%this, %obj) { %this.delete(); return false; } };"
        "activatePackage(TreeHooks2);");
   EXPECT_FALSE(tree->removeItem(top, true));
   EXPECT_EQ(named<GuiTreeViewCtrl>("Tree"), nullptr);
   EXPECT_EQ(named<SimObject>("Child2"), nullptr);
   EXPECT_NE(named<SimObject>("Child0"), nullptr);
   eval("deactivatePackage(TreeHooks2);");
   tree = nullptr;
}

TEST_F(GuiTreeViewTest, LargeScaleIdsPassTheOld16BitEdge)
{
   std::vector<S32> ids;
   for (S32 i = 0; i < 40000; i++)
      ids.push_back(insert(0, "item"));
   EXPECT_EQ(ids.back(), 40000);
   EXPECT_EQ(tree->getItem(40000)->id, 40000);
   EXPECT_TRUE(tree->removeItem(33000, false));
   EXPECT_EQ(insert(1, "reused"), 33000);
   EXPECT_EQ(tree->getParentId(33000), 1);
}

TEST_F(GuiTreeViewTest, LargeScaleSiblingsAndDeepChains)
{
   eval("new GuiControl(Screen) { profile = TreeProfile; }; Screen.add(Tree);");
   const S32 top = insert(0, "top");
   for (S32 i = 0; i < 100000; i++)
      insert(top, "sibling");
   EXPECT_TRUE(tree->removeItem(top, false));
   EXPECT_EQ(tree->getItemCount(), 0);

   // A chain 100,000 levels deep, shown whole and released without recursion.
   S32 parent = 0;
   for (S32 i = 0; i < 100000; i++)
      parent = insert(parent, "level");
   tree->buildVisibleTree(true);
   EXPECT_EQ(tree->visibleItems().size(), 100000u);
   EXPECT_EQ(tree->visibleItems().back()->tabLevel, 99999u);
   EXPECT_TRUE(tree->removeItem(1, false));
   EXPECT_EQ(tree->getItemCount(), 0);
}
