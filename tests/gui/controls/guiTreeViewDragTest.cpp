// Drag and drop in an object tree, driven through the canvas on the null device: the drag
// threshold, drops onto, above and below expanded and collapsed groups with the sets' member order
// checked after each, a refused drop into the dragged group, the callbacks' order, and the moves
// with Alt and the arrows and by script.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/consoleInternal.h"
#include "console/simSet.h"
#include "gui/guiInputTestSupport.h"

#include <cctype>
#include <string>
#include <utility>

namespace
{
class GuiTreeViewDragTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval(
          "new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; canKeyFocus = true; };");
      makeCanvasWindow();
   }
   /// Scene [A, B, G [X, Y]] open in "Tree", everything expanded: rows Scene, A, B, G, X, Y. In a
   /// scroll control two rows high without bars when 'inScroll' is set.
   void makeScene(bool groupExpanded = true, bool inScroll = false)
   {
      const std::string control =
          "new GuiTreeViewCtrl(Tree) { profile = TreeProfile; destroyTreeOnSleep = false;"
          "   showObjectIds = false; showClassNames = false; showInternalNames = false; };";
      const std::string shown =
          inScroll ? "new GuiScrollCtrl(Scroll) { profile = TreeProfile; extent = \"200 40\";"
                     "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOff\";" +
                         control + " };"
                   : control;
      eval(("$log = \"\";"
            "new SimGroup(Scene) { new ScriptObject(A); new ScriptObject(B);"
            "   new SimGroup(G) { new ScriptObject(X); new ScriptObject(Y); }; };"
            "new GuiControl(Screen) { profile = TreeProfile;" +
            shown + " };" +
            "function Tree::onBeginReparenting(%this) { $log = $log @ \"begin \"; }"
            "function Tree::onReparent(%this, %item, %old, %new) { $log = $log @ \"reparent \"; }"
            "function Tree::onEndReparenting(%this) { $log = $log @ \"end \"; }"
            "function Tree::onDragDropped(%this) { $log = $log @ \"dropped \"; }"
            "Canvas.setContent(Screen); Tree.open(Scene); Scene.setIsExpanded(true);")
               .c_str());
      eval(groupExpanded ? "G.setIsExpanded(true);" : "G.setIsExpanded(false);");
      tree = named<GuiTreeViewCtrl>("Tree");
      tree->buildVisibleTree(false);
      pump();
   }
   void dropScene()
   {
      eval("Canvas.setContent(\"\"); Screen.delete(); Scene.delete();");
      pump();
   }
   std::string members(const char* set)
   {
      std::string text;
      SimSet* s = named<SimSet>(set);
      for (U32 i = 0; i < s->size(); i++)
         // Names intern without case: another test may have spelled them in lower case first.
         text += char(std::toupper(U8(s->at(i)->getName()[0])));
      return text;
   }
   /// Drags from the text of row 'from' to 'dy' pixels from the centre of row 'to'.
   void drag(S32 from, S32 to, S32 dy)
   {
      const Point2I origin = tree->toGlobalPoint(Point2I(0, 0));
      Platform::advanceTime(2000);
      moveTo(origin.x + 40, origin.y + from * 20 + 10);
      button(SDL_BUTTON_LEFT, true);
      moveTo(origin.x + 40, origin.y + to * 20 + 10 + dy);
      button(SDL_BUTTON_LEFT, false);
   }

   GuiTreeViewCtrl* tree = nullptr;
};
} // namespace

TEST_F(GuiTreeViewDragTest, TheDragStartsPastFourPixels)
{
   makeScene();
   // The handlers take the events straight: the thresholds are a few pixels of one gesture.
   const Point2I origin = tree->toGlobalPoint(Point2I(0, 0));
   GuiInputEvent event;
   event.mouseClickCount = 1;
   event.mousePoint = origin + Point2I(40, 30);
   tree->onMouseDown(event);
   event.mousePoint = origin + Point2I(43, 30);
   tree->onMouseDragged(event);
   EXPECT_FALSE(tree->isDragging());
   event.mousePoint = origin + Point2I(45, 30);
   tree->onMouseDragged(event);
   EXPECT_TRUE(tree->isDragging());
   EXPECT_TRUE(tree->isMouseLocked());
   // 4 pixels from a row's centre is onto the item; 5 above is above it; below past the limit.
   const std::pair<S32, S32> steps[] = {{-4, 0}, {4, 0}, {-5, 1}, {6, 2}};
   for (const auto& [dy, mid] : steps)
   {
      event.mousePoint = origin + Point2I(40, 3 * 20 + 10 + dy);
      tree->onMouseDragged(event);
      EXPECT_EQ(tree->dragMidPoint(), mid) << dy;
      EXPECT_EQ(tree->currentDragCell(), 3) << dy;
   }
   tree->onMouseUp(event);
   EXPECT_FALSE(tree->isMouseLocked());
   dropScene();
}

TEST_F(GuiTreeViewDragTest, DropsMoveObjectsBetweenTheirSets)
{
   struct Case
   {
      const char* what;
      bool groupExpanded;
      S32 from, to, dy;
      const char* scene;
      const char* group;
      const char* log;
   } cases[] = {
       {"onto a group", true, 1, 3, 0, "BG", "AXY", "begin reparent end dropped "},
       {"below an expanded group", true, 1, 3, 6, "BG", "AXY", "begin reparent end dropped "},
       {"below a collapsed group", false, 1, 3, 6, "BGA", "XY", "begin reparent end dropped "},
       {"below a group's last child", true, 1, 5, 6, "BGA", "XY", "begin reparent end dropped "},
       {"above a group's first child", true, 1, 4, -6, "BG", "AXY", "begin reparent end dropped "},
       {"out of a group above its sibling", true, 5, 2, -6, "AYBG", "X", "begin reparent end dropped "},
       {"a group into its own child", true, 3, 4, 0, "ABG", "XY", ""},
   };
   for (const Case& c : cases)
   {
      makeScene(c.groupExpanded);
      drag(c.from, c.to, c.dy);
      EXPECT_EQ(members("Scene"), c.scene) << c.what;
      EXPECT_EQ(members("G"), c.group) << c.what;
      EXPECT_EQ(std::string(Con::readVariable("$log")), c.log) << c.what;
      EXPECT_EQ(tree->dragMidPoint(), 0) << c.what;
      dropScene();
   }
}

// The script's drop-target test hears an object item's value as getItemValue gives it: the id.
TEST_F(GuiTreeViewDragTest, TheScriptsDropTargetTestGetsTheObjectIdAsTheValue)
{
   makeScene();
   eval("$asked = \"\";"
        "function Tree::isValidDragTarget(%this, %item, %value) {"
        "   $asked = $asked @ (%value $= %this.getItemValue(%item) && %value $= G.getId() ? \"G\" : "
        "\"?\" @ %value) @ \" \";"
        "   return true; }");
   drag(1, 3, 0);
   const std::string asked = Con::readVariable("$asked");
   EXPECT_NE(asked.find("G"), std::string::npos) << asked;
   EXPECT_EQ(asked.find("?"), std::string::npos) << asked;
   EXPECT_EQ(members("G"), "AXY");
   // The other cases of the suite ask no script.
   Namespace* treeNamespace = Namespace::findExisting(GlobalIntern::intern("Tree"));
   ASSERT_NE(treeNamespace, nullptr);
   treeNamespace->removeFunction(treeNamespace->entryNamed(GlobalIntern::intern("isValidDragTarget")));
   eval("$asked = \"\";");
   dropScene();
}

TEST_F(GuiTreeViewDragTest, WithDebugOutputADropTracesWhereEachItemWent)
{
   // Each drop's lines after the separator: where the item was linked and which set took it.
   struct Case
   {
      const char* what;
      bool groupExpanded;
      S32 from, to, dy;
      const char* trace;
   } cases[] = {
       {"onto a group", true, 1, 3, 0,
        "Item: 4|Parent: 1|dragged onto an item|not the first child|removing item from old parentset|"
        "getting a new parent set|simobj and new ParentSet|"},
       {"below an expanded group", true, 1, 3, 6,
        "adding item to an expanded parent below the mDragMidPoint|removing item from old parentset|"
        "getting a new parent set|simobj and new ParentSet|"},
       {"below a collapsed group", false, 1, 3, 6,
        "adding item below the mDragMidPoint of an item|getting a new parent set|simobj and new ParentSet|"},
       {"below a group's last child", true, 1, 5, 6,
        "adding below a tree|getting a new parent set|simobj and new ParentSet|"},
       {"above a group's first child", true, 1, 4, -6,
        "adding item above mDragMidPoint|treating as if adding below the parent of the item|"
        "removing item from old parentset|getting a new parent set|simobj and new ParentSet|"},
       {"above a sibling", true, 5, 2, -6,
        "adding item above mDragMidPoint|treating as if below an item that isn't expanded|"
        "removing item from old parentset|getting a new parent set|simobj and new ParentSet|"},
       {"a group into its own child", true, 3, 4, 0, "grandpa check|temp's name: G|grandpa's name: G|"},
   };
   for (const Case& c : cases)
   {
      makeScene(c.groupExpanded);
      eval("Tree.setDebug(true);");
      VL2Test::ConsoleCapture console;
      console.clear();
      drag(c.from, c.to, c.dy);
      // The drop's own lines: from the item's separator (or the refusal) to the scroll at the end,
      // without the drop-target test's lines, which name object ids.
      std::string trace;
      bool dropping = false;
      for (const std::string& line : console.lines())
      {
         const bool step = line == "----------------------------";
         if (step || line == "grandpa check")
            dropping = true;
         if (line.rfind("GuiTreeViewCtrl::scrollVisible", 0) == 0)
            dropping = false;
         if (dropping && !step && line.rfind("Checking ", 0) != 0)
            trace += line + "|";
      }
      // Names intern without case: another test may have spelled them first.
      EXPECT_EQ(VL2Test::lowerCase(trace), VL2Test::lowerCase(c.trace)) << c.what;
      dropScene();
   }
}

TEST_F(GuiTreeViewDragTest, MovesByScriptAndByAltWithTheArrows)
{
   makeScene();
   VL2Test::ConsoleCapture console;
   const S32 b = tree->findItemByObjectId(S32(named<SimObject>("B")->getId()));
   eval((std::string("Tree.moveItemUp(") + std::to_string(b) + ");").c_str());
   EXPECT_EQ(members("Scene"), "BAG");
   eval((std::string("Tree.moveItemDown(") + std::to_string(b) + ");").c_str());
   EXPECT_EQ(members("Scene"), "ABG");
   eval("Tree.moveItemUp(999); Tree.moveItemDown(999);");
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::moveItemUp: invalid item id!"));
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::moveItemDown: invalid item id!"));

   // Alt+Right puts B into G (after its children); Alt+Left takes it out again after G.
   eval("Tree.makeFirstResponder(true);");
   tree->addSelection(b, false, true);
   tap(SDL_SCANCODE_UP, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "BAG");
   tap(SDL_SCANCODE_DOWN, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "ABG");
   tap(SDL_SCANCODE_DOWN, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "AGB");
   tap(SDL_SCANCODE_RIGHT, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "AG");
   EXPECT_EQ(members("G"), "XYB");
   tap(SDL_SCANCODE_LEFT, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "AGB");
   EXPECT_EQ(members("G"), "XY");
   // Other keys with Alt are not swallowed: Home still reaches the grid and picks its first cell.
   eval("$cell = \"\"; function Tree::onCellSelected(%this, %cell) { $cell = %cell; }");
   tap(SDL_SCANCODE_HOME, SDL_SCANCODE_LALT);
   EXPECT_EQ(std::string(Con::readVariable("$cell")), "0 0");
   EXPECT_EQ(members("Scene"), "AGB");
   dropScene();
}

TEST_F(GuiTreeViewDragTest, TwoDroppedObjectsKeepTheirSelectionOrderAndEndsOfListsStayPut)
{
   makeScene();
   VL2Test::ConsoleCapture console;
   const auto itemOf = [&](const char* name)
   { return tree->findItemByObjectId(S32(named<SimObject>(name)->getId())); };
   const S32 a = itemOf("A");
   const S32 g = itemOf("G");

   // The ends of a list: errors from script, nothing at all from the keys.
   eval(
       ("Tree.moveItemUp(" + std::to_string(a) + "); Tree.moveItemDown(" + std::to_string(g) + ");").c_str());
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!"));
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::moveItemDown: no next sibling?"));
   EXPECT_EQ(members("Scene"), "ABG");
   eval("Tree.makeFirstResponder(true);");
   tree->addSelection(g, false, true);
   tap(SDL_SCANCODE_DOWN, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "ABG") << "Alt+Down on the last item";
   tree->clearSelection();
   tree->addSelection(a, false, true);
   tap(SDL_SCANCODE_LEFT, SDL_SCANCODE_LALT);
   EXPECT_EQ(members("Scene"), "ABG") << "Alt+Left on a child of the root";

   // A then B selected and dropped onto G: the newest is placed first, so A ends first.
   tree->addSelection(itemOf("B"), false, true);
   ASSERT_EQ(tree->selectedItemsCount(), 2);
   drag(2, 3, 0);
   EXPECT_EQ(members("Scene"), "G");
   EXPECT_EQ(members("G"), "ABXY");
   dropScene();
}

TEST_F(GuiTreeViewDragTest, ADropAboveAnItemScrollsToThePreviousSiblingItWentAfter)
{
   // Scrolled to rows B and G, B dropped above G goes back after A: the view scrolls to A's row.
   makeScene(true, true);
   eval("Scroll.setScrollPosition(0, 40);");
   pump();
   ASSERT_EQ(eval("return Scroll.getScrollPositionY();"), "40");
   drag(2, 3, -6);
   EXPECT_EQ(members("Scene"), "ABG");
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "20");
   dropScene();
}
