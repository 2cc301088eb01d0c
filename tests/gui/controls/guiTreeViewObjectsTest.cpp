// Object trees driven through a canvas on the null device: opening a set, rows following the set's
// members frame by frame, members shown deeper not added twice, scrolling to a nested object,
// hiding and locking the selection, and renaming through the edit field.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/simSet.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/guiInputTestSupport.h"

#include <cctype>
#include <string>

namespace
{
/// Gives the tests the selection, which the selection code otherwise fills.
class SelectableTree : public GuiTreeViewCtrl
{
public:
   void select(TreeItem* item)
   {
      item->state |= Selected;
      mSelectedItems.insert(mSelectedItems.begin(), item);
   }
};

class GuiTreeViewObjectsTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; canKeyFocus = true; };"
           "new SimGroup(Scene) { new SimObject(Alpha); new SimGroup(Inner) { new SimObject(Deep); };"
           "   new SimObject(Gamma); };");
      makeCanvasWindow();
      tree = new SelectableTree();
      tree->assignName("Tree");
      tree->registerWithSim();
      eval("Tree.profile = TreeProfile; Tree.showObjectIds = false; Tree.showClassNames = false;"
           "Tree.showInternalNames = false; Tree.destroyTreeOnSleep = false;"
           "new GuiControl(Screen) { profile = TreeProfile; }; Screen.add(Tree); Canvas.setContent(Screen);");
      pump();
   }
   void TearDown() override
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete(); if (isObject(Scene)) "
           "Scene.delete();");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// The visible rows' labels, lower-cased: object names are interned without regard to case and
   /// keep the first spelling the process met ("inner" from another test for this one's "Inner").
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
      }
      for (char& c : text)
         c = char(std::tolower(static_cast<unsigned char>(c)));
      return text;
   }

   SelectableTree* tree = nullptr;
};
} // namespace

TEST_F(GuiTreeViewObjectsTest, AnOpenSetFollowsItsMembers)
{
   eval("Tree.open(Scene);");
   EXPECT_TRUE(tree->isEditable());
   pump();
   EXPECT_EQ(rows(), "scene");
   eval("Scene.setIsExpanded(true);");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "scene alpha inner gamma");
   // A new member shows at the next frame; a removed one goes.
   eval("Scene.add(new SimObject(Delta)); Scene.remove(Alpha);");
   pump();
   EXPECT_EQ(rows(), "scene inner gamma delta");
   // A hidden root lists the members at once.
   eval("Tree.showRoot = false; Tree.open(Scene, false);");
   EXPECT_FALSE(tree->isEditable());
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "inner gamma delta");
   // A name that matches nothing opens the root group.
   eval("Tree.open(\"NoSuchSet\");");
   EXPECT_EQ(tree->firstRootItem()->object.get(), Sim::rootGroup());
   eval("Alpha.delete();");
}

TEST_F(GuiTreeViewObjectsTest, MembersShownDeeperAreNotAddedAgain)
{
   eval("Tree.open(Scene); Scene.setIsExpanded(true); Inner.setIsExpanded(true);");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "scene alpha inner deep gamma");
   // Deep joins a set that shows it below Inner already: it is not added at the set's level.
   eval("new SimSet(Both) { }; Both.add(Inner); Tree.open(Both); Both.setIsExpanded(true);");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "both inner deep");
   eval("Both.add(Deep);");
   pump();
   EXPECT_EQ(rows(), "both inner deep");
   eval("Both.delete();");
}

TEST_F(GuiTreeViewObjectsTest, ScrollingToANestedObjectExpandsItsGroups)
{
   eval("new SimGroup(Outer) { new SimGroup(Middle) { new SimGroup(Core) { new SimObject(Aim); }; }; };"
        "Tree.open(Outer);");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "outer");
   EXPECT_EQ(tree->findItemByObjectId(S32(Sim::lookupObject("Aim")->getId())), -1);
   EXPECT_TRUE(tree->scrollVisibleByObjectId(S32(Sim::lookupObject("Aim")->getId())));
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "outer middle core aim");
   EXPECT_FALSE(tree->scrollVisibleByObjectId(S32(Sim::lookupObject("Alpha")->getId())));
   // The item exists below a group collapsed since: scrolling to it opens the group again.
   eval("Outer.setIsExpanded(false);");
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "outer");
   EXPECT_TRUE(tree->scrollVisibleByObjectId(S32(Sim::lookupObject("Aim")->getId())));
   EXPECT_TRUE(Sim::lookupObject("Outer")->isFlagSet(SimObject::expanded));
   tree->buildVisibleTree(false);
   EXPECT_EQ(rows(), "outer middle core aim");
   // Resolving an object id prepares its item.
   eval("Tree.open(Outer); Outer.setIsExpanded(false); Middle.setIsExpanded(false); "
        "Core.setIsExpanded(false);");
   tree->buildVisibleTree(false);
   GuiTreeViewCtrl::TreeItem* item = tree->resolveItem(S32(Sim::lookupObject("Aim")->getId()), true);
   ASSERT_NE(item, nullptr);
   EXPECT_EQ(item->object.get(), Sim::lookupObject("Aim"));
   eval("Outer.delete();");
}

TEST_F(GuiTreeViewObjectsTest, HideAndLockActOnTheSelectedObjects)
{
   eval("Tree.open(Scene); Scene.setIsExpanded(true);");
   tree->buildVisibleTree(false);
   SimObject* alpha = Sim::lookupObject("Alpha");
   SimObject* gamma = Sim::lookupObject("Gamma");
   alpha->markHidden(true);
   tree->select(tree->findItemForObject(alpha));
   tree->select(tree->findItemForObject(gamma));
   tree->toggleHideSelection();
   EXPECT_FALSE(alpha->isMarkedHidden());
   EXPECT_TRUE(gamma->isMarkedHidden());
   tree->lockSelection();
   EXPECT_TRUE(alpha->isMarkedLocked() && gamma->isMarkedLocked());
   tree->toggleLockSelection();
   EXPECT_FALSE(alpha->isMarkedLocked() || gamma->isMarkedLocked());
   tree->hideSelection(false);
   EXPECT_FALSE(gamma->isMarkedHidden());
   // The same through script.
   eval("Tree.toggleHideSelection(); Tree.lockSelection(); Tree.toggleLockSelection(); "
        "Tree.hideSelection(false);");
   EXPECT_FALSE(alpha->isMarkedHidden() || gamma->isMarkedHidden() || alpha->isMarkedLocked());
   eval("Tree.hideSelection();");
   EXPECT_TRUE(alpha->isMarkedHidden() && gamma->isMarkedHidden());
}

TEST_F(GuiTreeViewObjectsTest, RenamingThroughTheEditField)
{
   struct Case
   {
      const char* what;
      bool internal;
      const char* typed;
      const char* name;
      const char* internalName;
   } cases[] = {
       {"a valid name", false, "Renamed", "Renamed", ""},
       {"a name starting with a digit", false, "1bad", "Alpha", ""},
       {"the internal name", true, "inside", "Alpha", "inside"},
   };
   for (const Case& c : cases)
   {
      eval((std::string("Tree.renameInternal = ") + (c.internal ? "true;" : "false;") +
            "Tree.open(Scene); Scene.setIsExpanded(true);")
               .c_str());
      tree->buildVisibleTree(false);
      SimObject* alpha = Sim::lookupObject("Alpha");
      ASSERT_NE(alpha, nullptr) << c.what;
      const SimObjectId id = alpha->getId();
      tree->showItemRenameCtrl(tree->findItemForObject(alpha));
      auto* field = dynamic_cast<GuiTextEditCtrl*>(tree->renameField());
      ASSERT_NE(field, nullptr) << c.what;
      EXPECT_EQ(VL2Test::lowerCase(field->getText()), VL2Test::lowerCase(c.internal ? "" : "Alpha"))
          << c.what;
      field->setText(c.typed);
      tap(SDL_SCANCODE_RETURN);
      SimObject* object = Sim::objectById(id);
      EXPECT_EQ(VL2Test::lowerCase(object->getName() ? object->getName() : ""), VL2Test::lowerCase(c.name))
          << c.what;
      EXPECT_EQ(VL2Test::lowerCase(object->getInternalName() ? object->getInternalName() : ""),
                VL2Test::lowerCase(c.internalName))
          << c.what;
      EXPECT_EQ(tree->renamingItem(), nullptr) << c.what;
      pump();
      EXPECT_EQ(tree->renameField(), nullptr) << c.what;
      object->assignName("Alpha");
      object->assignInternalName("");
   }
   // Escape cancels and leaves the name.
   eval("Tree.renameInternal = false;");
   tree->showItemRenameCtrl(tree->findItemForObject(Sim::lookupObject("Alpha")));
   static_cast<GuiTextEditCtrl*>(tree->renameField())->setText("Other");
   tap(SDL_SCANCODE_ESCAPE);
   EXPECT_EQ(tree->renamingItem(), nullptr);
   EXPECT_NE(Sim::lookupObject("Alpha"), nullptr);

   // A script that handles the rename itself keeps the tree from renaming; one that declines
   // leaves the rename to the tree. Either way the hook sees the typed name and the object.
   eval("function Tree::handleRenameObject(%this, %name, %object) { $renameSeen = %name SPC "
        "%object.getId(); return $renameTaken; }");
   const SimObjectId alphaId = Sim::lookupObject("Alpha")->getId();
   for (const bool taken : {true, false})
   {
      eval(taken ? "$renameTaken = true; $renameSeen = \"\";" : "$renameTaken = false; $renameSeen = \"\";");
      tree->showItemRenameCtrl(tree->findItemForObject(Sim::objectById(alphaId)));
      static_cast<GuiTextEditCtrl*>(tree->renameField())->setText("Hooked");
      tap(SDL_SCANCODE_RETURN);
      EXPECT_EQ(VL2Test::lowerCase(Con::readVariable("$renameSeen")),
                VL2Test::lowerCase(std::string("Hooked ") + std::to_string(alphaId)))
          << taken;
      SimObject* object = Sim::objectById(alphaId);
      EXPECT_EQ(VL2Test::lowerCase(object->getName()), taken ? "alpha" : "hooked") << taken;
      pump();
   }
   Sim::objectById(alphaId)->assignName("Alpha");
}

TEST_F(GuiTreeViewObjectsTest, LargeScaleChainOfNestedGroupsOpens)
{
   // 10,000 groups, each inside the one before, all expanded: opened, shown whole and cleared.
   eval("new SimGroup(Chain); %at = Chain; for (%i = 0; %i < 10000; %i++) { %g = new SimGroup(); %at.add(%g);"
        "%at.setIsExpanded(true); %at = %g; }");
   eval("Tree.open(Chain);");
   tree->buildVisibleTree(false);
   EXPECT_EQ(tree->visibleItems().size(), 10001u);
   EXPECT_EQ(tree->visibleItems().back()->tabLevel, 10000u);
   tree->clear();
   eval("Chain.delete();");
}
