// The creator tree on OpenGL (SDL's offscreen driver): a closed group's box filled in the profile's
// fill colour with a plus in its font colour, an open group's minus, and an item's branch lines.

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
