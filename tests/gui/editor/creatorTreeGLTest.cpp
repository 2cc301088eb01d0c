// The creator tree on OpenGL (SDL's offscreen driver): a closed group's box filled in the profile's
// fill colour with a plus in its font colour, an open group's minus, an item's branch lines, the
// guide lines of open ancestors, and the names coloured by what their nodes hold.

#include "gui/editor/creatorTree.h"

#include "gui/guiPixelFixture.h"

namespace
{
using GLTest::Rgb;

const Rgb kTreeFill{0, 0, 250};
const Rgb kTreeLine{250, 250, 0};
const Rgb kTreeBlack{0, 0, 0};

class CreatorTreeGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(TreeLook) { opaque = false; fillColor = \"0 0 250 255\"; "
           "fontColor = \"250 250 0 255\"; fontType = \"Arial\"; fontSize = 10; };");
   }
};
} // namespace

TEST_F(CreatorTreeGLTest, GroupsDrawBoxesWithPlusOrMinusAndItemsTheirBranches)
{
   show("new CreatorTree(Tree) { profile = TreeLook; position = \"100 100\"; extent = \"200 200\"; };");
   eval("Tree.clear(); %g = Tree.addGroup(0, \"Lights\"); Tree.addItem(%g, \"Lamp\", \"lamp.cs\");"
        "Tree.addGroup(0, \"Other\");");
   // Row 0: the box (102, 101)-(110, 109); the plus crosses at (106, 105). Vertical strokes land on
   // the pixel column before their coordinate, as the draw utility's vertical lines do.
   expect({{104, 103, kTreeFill, "inside the closed box"},
           {106, 105, kTreeLine, "middle of the plus"},
           {105, 107, kTreeLine, "lower arm of the plus"},
           {108, 105, kTreeLine, "right arm of the plus"},
           {99, 105, kTreeBlack, "left of the tree"}},
          "closed group: ");
   CreatorTree* tree = named<CreatorTree>("Tree");
   ASSERT_NE(tree, nullptr);
   tree->setExpanded(tree->findNode(1), true);
   tree->buildVisibleTree();
   // The minus has no vertical arm; the item below (row 1, tab 1, the last child) draws its branch
   // down from above its row at x = 100 + 11 + 2 + 4 and across to its name.
   expect({{106, 105, kTreeLine, "middle of the minus"},
           {105, 107, kTreeFill, "no lower arm once open"},
           {116, 113, kTreeLine, "the item's branch"},
           {120, 116, kTreeLine, "the item's branch towards its name"}},
          "open group: ");
}

// An item with a sibling after it draws its branch on down into the next row; every ancestor that
// has a sibling after it draws a guide line through the row at its box, one that is last does not.
TEST_F(CreatorTreeGLTest, BranchesRunOnPastSiblingsAndGuideLinesFollowOpenAncestors)
{
   show("new CreatorTree(Tree) { profile = TreeLook; position = \"100 100\"; extent = \"200 200\"; };");
   eval(
       "Tree.clear(); %a = Tree.addGroup(0, \"A\"); Tree.addItem(%a, \"x\", \"x.cs\");"
       "Tree.addItem(%a, \"y\", \"y.cs\"); %b = Tree.addGroup(0, \"B\"); Tree.addItem(%b, \"z\", \"z.cs\");");
   CreatorTree* tree = named<CreatorTree>("Tree");
   ASSERT_NE(tree, nullptr);
   tree->setExpanded(tree->findNode(1), true);
   tree->setExpanded(tree->findNode(4), true);
   tree->buildVisibleTree();
   // Rows: 0 A, 1 x, 2 y, 3 B, 4 z. The items' branches stand at x = 100 + 11 + 2 + 4, the guide
   // line of a tab-0 ancestor at x = 100 + 6 (each on the pixel column before).
   expect({{116, 119, kTreeLine, "x's branch runs on towards y"},
           {116, 131, kTreeBlack, "y is last: its branch stops at its row's middle"},
           {105, 118, kTreeLine, "A's guide line beside x"},
           {105, 129, kTreeLine, "A's guide line beside y"},
           {105, 150, kTreeBlack, "B is last: no guide line beside z"}},
          "open groups: ");
}

TEST_F(CreatorTreeGLTest, NamesAreColouredByWhatTheNodeHolds)
{
   show("new CreatorTree(Tree) { profile = TreeLook; position = \"100 100\"; extent = \"200 200\"; };");
   eval("Tree.clear(); %g = Tree.addGroup(0, \"Lights\"); Tree.addItem(%g, \"Lamp\", \"lamp.cs\");"
        "%e = Tree.addGroup(0, \"Empty\"); Tree.addGroup(%e, \"Inner\");");
   CreatorTree* tree = named<CreatorTree>("Tree");
   ASSERT_NE(tree, nullptr);
   /// Pixels of a row's name (from x0 on) whose colour the test accepts.
   auto count = [](GBitmap* image, S32 row, S32 x0, auto accept)
   {
      S32 n = 0;
      for (S32 y = 100 + row * 11; y < 111 + row * 11; y++)
         for (S32 x = x0; x < 200; x++)
            n += accept(at(image, x, y));
      return n;
   };
   auto darkRed = [](const GLTest::Rgb& c) { return c.r > 40 && c.g < 20 && c.b < 20; };
   auto navy = [](const GLTest::Rgb& c) { return c.b > 40 && c.r < 20 && c.g < 20; };
   auto yellow = [](const GLTest::Rgb& c) { return c.r > 40 && c.g > 40 && c.b < 20; };
   // Names start at 100 + 11 + 5 = 116 on tab 0, at 127 on tab 1.
   std::unique_ptr<GBitmap> closed(frame());
   EXPECT_GT(count(closed.get(), 0, 116, darkRed), 10) << "a group with an item below it";
   EXPECT_GT(count(closed.get(), 1, 116, yellow), 10) << "a group of empty groups in the font colour";
   EXPECT_EQ(count(closed.get(), 1, 116, darkRed), 0);

   tree->setExpanded(tree->findNode(1), true);
   tree->buildVisibleTree();
   std::unique_ptr<GBitmap> open(frame());
   EXPECT_GT(count(open.get(), 1, 127, navy), 10) << "an item";

   eval("Tree.addItem(Tree.addGroup(4, \"Bulb\"), \"Spot\", \"spot.cs\");");
   std::unique_ptr<GBitmap> filled(frame());
   EXPECT_GT(count(filled.get(), 2, 116, darkRed), 10) << "an item anywhere below makes it dark red";
}
