// The tree driven by keys and the mouse through the canvas on the null device: the walk of the
// arrow keys, Return and Delete, hit zones and presses that select, toggle and expand, ranges with
// Shift, the narrowing release inside a multiple selection, and expanding and scrolling.

#include "gui/controls/guiTreeViewCtrl.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiTreeViewInputTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval(
          "new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; canKeyFocus = true; };");
      makeCanvasWindow();
   }
   /// A tree in a scroll control: A (1) with A1 (2) and A2 (3, with A2a 4), then B (5). Rows are
   /// 20 pixels high; the profile has no images, so the button zone is empty.
   void makeTree(const std::string& fields = "")
   {
      eval(("$log = \"\";"
            "new GuiControl(Screen) { profile = TreeProfile;"
            "   new GuiScrollCtrl(Scroll) { extent = \"300 200\"; profile = TreeProfile;"
            "      new GuiTreeViewCtrl(Tree) { profile = TreeProfile; destroyTreeOnSleep = false;"
            "         altCommand = \"$log = $log @ \\\"alt \\\";\"; " +
            fields + " }; }; };")
               .c_str());
      tree = named<GuiTreeViewCtrl>("Tree");
      tree->insertItem(0, "A", "", "", 7, 3);
      tree->insertItem(1, "A1", "", "", 7, 3);
      tree->insertItem(1, "A2", "", "", 7, 3);
      tree->insertItem(3, "A2a", "", "", 7, 3);
      tree->insertItem(0, "B", "", "", 7, 3);
      eval("Canvas.setContent(Screen); Tree.makeFirstResponder(true);");
      pump();
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); Screen.delete();");
      pump();
   }
   std::string selected()
   {
      std::string text;
      for (S32 i = tree->selectedItemsCount() - 1; i >= 0; i--)
      {
         if (!text.empty())
            text += ',';
         text += std::to_string(tree->selectedItemAt(i, false));
      }
      return text;
   }
   /// The canvas point of a row's text (x past the indent of its level).
   Point2I rowPoint(S32 row, S32 level)
   {
      const Point2I origin = tree->toGlobalPoint(Point2I(0, 0));
      return Point2I(origin.x + level * 16 + 6, origin.y + row * 20 + 10);
   }
   void clickRow(S32 row, S32 level, SDL_Scancode modifier = SDL_SCANCODE_UNKNOWN, bool again = false)
   {
      if (!again)
         Platform::advanceTime(2000);
      const Point2I at = rowPoint(row, level);
      moveTo(at.x, at.y);
      if (modifier != SDL_SCANCODE_UNKNOWN)
         key(modifier, true);
      click(SDL_BUTTON_LEFT);
      if (modifier != SDL_SCANCODE_UNKNOWN)
         key(modifier, false);
   }

   GuiTreeViewCtrl* tree = nullptr;
};
} // namespace

TEST_F(GuiTreeViewInputTest, ArrowKeysWalkTheTree)
{
   struct Case
   {
      const char* what;
      S32 start;
      const char* expanded;
      std::vector<SDL_Scancode> keys;
      const char* selected;
   } cases[] = {
       {"down into an expanded parent", 1, "1", {SDL_SCANCODE_DOWN}, "2"},
       {"down past a collapsed parent", 1, "", {SDL_SCANCODE_DOWN}, "5"},
       {"down from the deepest last walks up", 4, "13", {SDL_SCANCODE_DOWN}, "5"},
       {"down at the end stays", 5, "", {SDL_SCANCODE_DOWN}, "5"},
       {"up to the parent", 2, "1", {SDL_SCANCODE_UP}, "1"},
       {"up into an expanded group's deepest last", 5, "13", {SDL_SCANCODE_UP}, "4"},
       {"left collapses, then goes to the parent", 3, "13", {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT}, "1"},
       {"right expands, then enters", 1, "", {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT}, "2"},
       {"right on a leaf does nothing", 2, "1", {SDL_SCANCODE_RIGHT}, "2"},
   };
   for (const Case& c : cases)
   {
      makeTree();
      for (const char* e = c.expanded; *e; e++)
         tree->getItem(*e - '0')->setExpanded(true);
      tree->addSelection(c.start, false, true);
      pump();
      for (SDL_Scancode code : c.keys)
         tap(code);
      EXPECT_EQ(selected(), c.selected) << c.what;
      dropScreen();
   }
}

TEST_F(GuiTreeViewInputTest, ReturnAndDelete)
{
   makeTree("deleteObjectAllowed = false;");
   eval("function Tree::onKeyDown(%this, %mod, %key) { $log = $log @ \"key\" @ %key @ \" \"; }");
   tap(SDL_SCANCODE_RETURN);
   tap(SDL_SCANCODE_DELETE);
   EXPECT_EQ(std::string(Con::readVariable("$log")), "alt key21 ");
   dropScreen();
   makeTree();
   tree->getItem(1)->setExpanded(true);
   tree->addSelection(2, false, true);
   tap(SDL_SCANCODE_DELETE);
   EXPECT_EQ(tree->getItem(2), nullptr);
   EXPECT_EQ(tree->getItemCount(), 4);
}

TEST_F(GuiTreeViewInputTest, PressesSelectToggleAndExpand)
{
   makeTree();
   tree->getItem(1)->setExpanded(true);
   tree->buildVisibleTree(false);
   ASSERT_EQ(tree->visibleItems().size(), 4u);
   {
      GuiTreeViewCtrl::TreeItem* item = nullptr;
      U32 zones = 0;
      ASSERT_TRUE(tree->hitTestItem(rowPoint(1, 1), item, zones));
      EXPECT_EQ(item->id, 2);
      EXPECT_EQ(zones, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitText));
      ASSERT_TRUE(tree->hitTestItem(rowPoint(1, 0), item, zones));
      EXPECT_EQ(zones, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitIndent));
      // Right of the text: the item with no zone.
      const Point2I beyond = tree->toGlobalPoint(Point2I(tree->cellSize().x - 1, 30));
      ASSERT_TRUE(tree->hitTestItem(beyond, item, zones));
      EXPECT_EQ(zones, U32(GuiTreeViewCtrl::HitRow));
   }
   clickRow(1, 1);
   EXPECT_EQ(selected(), "2");
   clickRow(2, 1, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(selected(), "2,3");
   clickRow(1, 1, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(selected(), "3");
   // Shift from the newest selection down to row 3 (B).
   clickRow(3, 0, SDL_SCANCODE_LSHIFT);
   EXPECT_EQ(selected(), "3,5");
   // A plain click inside a multiple selection narrows it on release.
   clickRow(2, 1);
   EXPECT_EQ(selected(), "3");
   // Shift above the newest selection adds the rows from there down to it, the anchor excluded.
   clickRow(0, 0, SDL_SCANCODE_LSHIFT);
   EXPECT_EQ(selected(), "3,1,2");
   clickRow(2, 1);
   EXPECT_EQ(selected(), "3");
   // A double click on the text runs the alt command.
   eval("$log = \"\";");
   clickRow(1, 1);
   clickRow(1, 1, SDL_SCANCODE_UNKNOWN, true);
   EXPECT_EQ(std::string(Con::readVariable("$log")), "alt ");
   dropScreen();

   // With fullRowSelect a press on a parent's text selects it and toggles it.
   makeTree("fullRowSelect = true;");
   clickRow(0, 0);
   EXPECT_EQ(selected(), "1");
   EXPECT_TRUE(tree->isItemExpanded(tree->getItem(1)));
   pump();
   EXPECT_EQ(tree->visibleItems().size(), 4u);
}

TEST_F(GuiTreeViewInputTest, APressThatDoesNotClearAddsAndItsReleaseNarrows)
{
   // Without clearing on a single selection a press adds the item; the release, finding it among
   // several, narrows the selection to it (a press that became a drag would keep both).
   makeTree("clearAllOnSingleSelection = false;");
   tree->getItem(1)->setExpanded(true);
   tree->buildVisibleTree(false);
   clickRow(1, 1);
   Platform::advanceTime(2000);
   const Point2I at = rowPoint(2, 1);
   moveTo(at.x, at.y);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(selected(), "2,3");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(selected(), "3");
   dropScreen();

   // Clearing first, the press already leaves the one item.
   makeTree();
   tree->getItem(1)->setExpanded(true);
   tree->buildVisibleTree(false);
   clickRow(1, 1);
   Platform::advanceTime(2000);
   moveTo(at.x, at.y);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(selected(), "3");
   button(SDL_BUTTON_LEFT, false);
   dropScreen();
}

TEST_F(GuiTreeViewInputTest, HoverBitsRightAndMiddlePressesAndTheReleaseCallback)
{
   makeTree();
   tree->getItem(1)->setExpanded(true);
   tree->buildVisibleTree(false);
   const U32 hover = GuiTreeViewCtrl::ButtonHover | GuiTreeViewCtrl::TextHover | GuiTreeViewCtrl::IconHover;
   const auto hoverOf = [&](S32 id) { return tree->getItem(id)->state & hover; };
   // Over a row's text the item shows text hover; over its indent none; off the tree none.
   Point2I at = rowPoint(1, 1);
   moveTo(at.x, at.y);
   EXPECT_EQ(hoverOf(2), U32(GuiTreeViewCtrl::TextHover));
   at = rowPoint(1, 0);
   moveTo(at.x, at.y);
   EXPECT_EQ(hoverOf(2), 0u);
   at = rowPoint(2, 1);
   moveTo(at.x, at.y);
   EXPECT_EQ(hoverOf(3), U32(GuiTreeViewCtrl::TextHover));
   moveTo(at.x, 400);
   EXPECT_EQ(hoverOf(3), 0u);

   eval("function Tree::onRightMouseDown(%this, %id, %point, %object) {"
        "   $log = $log @ \"rdown \" @ %id @ \" \" @ %object @ \" \"; }"
        "function Tree::onRightMouseUp(%this, %id, %point, %object) { $log = $log @ \"rup \" @ %id @ \" \"; }"
        "function Tree::onMouseUp(%this, %id, %clicks) { $log = $log @ \"up \" @ %id @ \" \"; }");
   const auto log = [] { return std::string(Con::readVariable("$log")); };
   // A right press reports and leaves the selection; its release on the text selects and reports.
   tree->addSelection(5, false, true);
   at = rowPoint(1, 1);
   moveTo(at.x, at.y);
   button(SDL_BUTTON_RIGHT, true);
   EXPECT_EQ(log(), "rdown 2 0 ");
   EXPECT_EQ(selected(), "5");
   button(SDL_BUTTON_RIGHT, false);
   EXPECT_EQ(log(), "rdown 2 0 rup 2 ");
   EXPECT_EQ(selected(), "2");
   // Released over the indent: the selection is cleared and nothing is reported.
   eval("$log = \"\";");
   at = rowPoint(1, 0);
   moveTo(at.x, at.y);
   button(SDL_BUTTON_RIGHT, true);
   button(SDL_BUTTON_RIGHT, false);
   EXPECT_EQ(log(), "rdown 2 0 ");
   EXPECT_EQ(selected(), "");

   // The left release tells script the item under it.
   eval("$log = \"\";");
   Platform::advanceTime(2000);
   at = rowPoint(2, 1);
   moveTo(at.x, at.y);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "up 3 ");

   // The middle button dumps the item only with debug output on.
   VL2Test::ConsoleCapture console;
   at = rowPoint(2, 1);
   moveTo(at.x, at.y);
   click(SDL_BUTTON_MIDDLE);
   EXPECT_FALSE(console.contains("debugging 3"));
   eval("Tree.setDebug(true);");
   click(SDL_BUTTON_MIDDLE);
   EXPECT_TRUE(console.contains("debugging 3"));
   EXPECT_TRUE(console.contains("contents of mSelectedItems:"));
   EXPECT_TRUE(console.contains("wtf 0"));
   EXPECT_TRUE(console.contains("contents of mSelected"));
   EXPECT_TRUE(console.contains("cell info: (22,50) mCurrentDragCell=2 est=(40,50,60) ydiff=0"));
   dropScreen();
}

TEST_F(GuiTreeViewInputTest, ExpandingAndScrolling)
{
   makeTree();
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(tree->setItemExpanded(77, true));
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::setItemExpanded: invalid item id!"));
   // Expanding a deep item opens its ancestors too; collapsing touches the item alone.
   EXPECT_TRUE(tree->setItemExpanded(3, true));
   EXPECT_TRUE(tree->isItemExpanded(tree->getItem(1)));
   EXPECT_TRUE(tree->setItemExpanded(1, false));
   EXPECT_TRUE(tree->isItemExpanded(tree->getItem(3)));
   // Scrolling to an item opens the way to it; the rows follow at the next rebuild, which the
   // scroll itself does not ask for.
   tree->buildVisibleTree(false);
   tree->setItemExpanded(1, false);
   tree->setItemExpanded(3, false);
   EXPECT_FALSE(tree->scrollVisible(tree->getItem(4)));
   EXPECT_TRUE(console.contains(
       "GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!"));
   EXPECT_TRUE(tree->isItemExpanded(tree->getItem(1)) && tree->isItemExpanded(tree->getItem(3)));
   tree->buildVisibleTree(false);
   EXPECT_EQ(tree->visibleItems().size(), 5u);
   EXPECT_TRUE(tree->scrollVisible(tree->getItem(4)));
   dropScreen();

   eval("new GuiTreeViewCtrl(Loose) { profile = TreeProfile; };");
   auto* loose = named<GuiTreeViewCtrl>("Loose");
   loose->insertItem(0, "x", "", "", 7, 3);
   EXPECT_FALSE(loose->scrollVisible(loose->getItem(1)));
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!"));
}
