// The tree view on OpenGL (SDL's offscreen driver), read back from the window: connector lines and
// expand buttons from the profile's bitmap array, badges and icons of object items from the icon
// table, label colours and highlights, the drop marker of a drag driven by pushed mouse events, and
// the text of item tooltips.

#include "gui/controls/guiTreeViewCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "gui/utility/editorIconRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using GuiTest::cellColor;
using GuiTest::PixelCheck;
using GuiTest::rgb;

constexpr S32 kRow = 20;
constexpr S32 kImage = 16;

class GuiTreeViewGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      // Thirteen 16 x 16 images in one row, each in its own colour.
      writeImage("art/tree.png", GuiTest::cellPicture(13, 13, kImage, kImage));
      // Icons of 8 x 8 for slots 1 to 6, and the editors' default icon.
      const char* colours[] = {"rgb(250,0,0)",   "rgb(0,250,0)",   "rgb(0,0,250)",  "rgb(250,250,0)",
                               "rgb(0,250,250)", "rgb(250,0,250)", "rgb(250,128,0)"};
      for (int i = 0; i < 7; i++)
         writeImage("art/icon" + std::to_string(i + 1) + ".png",
                    {"-size", "8x8", std::string("xc:") + colours[i]});
      // Buttons half as wide as the glow, so that the glow drawn beneath a button shows beside it.
      std::vector<Point2I> narrow(12, Point2I(kImage / 2, kImage));
      narrow.push_back(Point2I(kImage, kImage));
      writeImage("art/narrowTree.png", GuiTest::piecePictureRows({narrow}).args);
      eval("new GuiControlProfile(TreeLook) { fontType = \"Arial\"; fontSize = 14; bitmap = \"art/tree\";"
           "   hasBitmapArray = true; fontColor = \"255 255 255 255\"; fontColorHL = \"0 255 0 255\";"
           "   fontColorSEL = \"255 255 0 255\"; fillColorSEL = \"0 0 160 255\"; fillColorHL = \"160 0 160 "
           "255\"; };");
      eval("new GuiControlProfile(NarrowTreeLook : TreeLook) { bitmap = \"art/narrowTree\"; };");
      // Images 5 and 7 twice as wide as the connectors and buttons drawn in the button column.
      std::vector<Point2I> wide(13, Point2I(kImage, kImage));
      wide[5] = wide[7] = Point2I(2 * kImage, kImage);
      writeImage("art/wideTree.png", GuiTest::piecePictureRows({wide}).args);
      eval("new GuiControlProfile(WideTreeLook : TreeLook) { bitmap = \"art/wideTree\"; };");
   }
   void afterCanvas() override
   {
      input.canvas = canvas;
      input.focus();
   }
   void TearDown() override
   {
      EditorIconRegistry::get().clear();
      GuiTest::GuiPixelFixture::TearDown();
   }
   GuiTreeViewCtrl* makeTree(const std::string& fields = "")
   {
      show("new GuiTreeViewCtrl(Tree) { profile = TreeLook; position = \"0 0\"; extent = \"300 200\";"
           " destroyTreeOnSleep = false; itemHeight = 20; " +
           fields + " };");
      return named<GuiTreeViewCtrl>("Tree");
   }
   static PixelCheck image(S32 n, S32 x, S32 row, const char* what)
   {
      return PixelCheck{x + kImage / 2, row * kRow + kImage / 2, rgb(cellColor(n)), what};
   }
   /// How many pixels of a row band [x0, x1) have the colour.
   static S32 count(GBitmap* frame, S32 x0, S32 x1, S32 row, const ColorI& colour)
   {
      S32 n = 0;
      for (S32 y = row * kRow; y < (row + 1) * kRow; y++)
         for (S32 x = x0; x < x1; x++)
            n += GuiTest::near(at(frame, x, y), rgb(colour), 6);
      return n;
   }

   GuiTest::CanvasInput input;
};
} // namespace

TEST_F(GuiTreeViewGLTest, LinesAndButtonsFollowTheItemsPlaces)
{
   // A (1: A1 2, A2 3 with A2a 4), then B (5) with B1 (6) collapsed.
   GuiTreeViewCtrl* tree = makeTree();
   tree->insertItem(0, "A", "", "", 0, 0);
   tree->insertItem(1, "A1", "", "", 0, 0);
   tree->insertItem(1, "A2", "", "", 0, 0);
   tree->insertItem(3, "A2a", "", "", 0, 0);
   tree->insertItem(0, "B", "", "", 0, 0);
   tree->insertItem(5, "B1", "", "", 0, 0);
   tree->setItemExpanded(1, true);
   tree->setItemExpanded(3, true);
   tree->buildVisibleTree(true);
   expect({image(4, 0, 0, "expanded, alone at the top but for a next sibling"),
           image(11, 0, 1, "A's continuation beside A1"), image(2, 16, 1, "a leaf with a next sibling"),
           image(5, 16, 2, "expanded, with a parent and no next sibling"),
           image(11, 0, 3, "A's continuation beside A2a"),
           PixelCheck{16 + 8, 3 * kRow + 8, {0, 0, 0}, "no line for A2, which has no next sibling"},
           image(1, 32, 3, "the last child"), image(9, 0, 4, "collapsed, with a previous sibling only")},
          "lines: ");

   // Without lines, leaves draw no button but keep the room of image 0: the label starts at the
   // same place as with lines.
   std::unique_ptr<GBitmap> withLines(frame());
   eval("Tree.clear(); Tree.insertItem(0, \"Leaf\");");
   tree->buildVisibleTree(true);
   std::unique_ptr<GBitmap> single(frame());
   EXPECT_TRUE(GuiTest::near(at(single.get(), 8, 8), {0, 0, 0})) << "a single top-level leaf shows nothing";
   S32 firstWhite = -1;
   for (S32 x = 0; x < 60 && firstWhite < 0; x++)
      for (S32 y = 0; y < kRow && firstWhite < 0; y++)
         if (at(single.get(), x, y).r > 200 && at(single.get(), x, y).g > 200)
            firstWhite = x;
   EXPECT_GE(firstWhite, kImage + 2 + 2) << "the label keeps the button's width";
   EXPECT_LT(firstWhite, kImage + 2 + 2 + 4);
}

TEST_F(GuiTreeViewGLTest, BadgesIconsAndLabelColours)
{
   GuiTreeViewCtrl* tree = makeTree();
   eval("Tree.buildIconTable(\"art/icon1:art/icon1:art/icon2:art/icon3:art/icon4:art/icon5:art/icon6\");"
        "new SimGroup(Lights) { new ScriptObject(Lamp) { locked = true; hidden = true; }; };"
        "Tree.open(Lights);");
   GFXTexHandle fallback;
   fallback.assignFromFile("art/icon7", &GFXDefaultPersistentProfile, "test");
   EditorIconRegistry::get().setDefaultIcon(fallback);
   const S32 group = tree->findItemByObjectId(named<SimObject>("Lights")->getId());
   ASSERT_GT(group, 0);
   tree->setItemExpanded(group, true);
   tree->buildVisibleTree(true);
   ASSERT_EQ(tree->visibleItems().size(), 2u);

   // Row 0, the expanded group alone at the top: button 3, then the open-group icon.
   std::unique_ptr<GBitmap> image(frame());
   const GuiTreeViewCtrl::TreeItem* groupItem = tree->getItem(group);
   EXPECT_EQ(groupItem->icon, 1);
   // The icon is drawn one icon width right of the button's place, centred in the 20-pixel row.
   EXPECT_TRUE(GuiTest::near(at(image.get(), 8 + 4, 6 + 4), {250, 0, 0})) << "slot 1, the open group";

   // Row 1, the locked and hidden object at level 1: locked badge, hidden badge, then the default
   // icon, each 8 wide, from x = 16 + 8.
   const S32 y = kRow + 4;
   EXPECT_TRUE(GuiTest::near(at(image.get(), 16 + 8 + 4, y), {250, 0, 250})) << "locked badge first";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 16 + 16 + 4, y), {0, 250, 250})) << "hidden badge second";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 16 + 24 + 4, kRow + 6 + 4), {250, 128, 0})) << "default icon";
   EXPECT_EQ(tree->iconStripWidth(tree->visibleItems()[1]), 24);

   // Collapsed, the group shows the closed icon; tagged, the closed tagged icon.
   tree->setItemExpanded(group, false);
   tree->buildVisibleTree(true);
   image = frame();
   EXPECT_TRUE(GuiTest::near(at(image.get(), 12, 10), {0, 250, 0})) << "slot 2, the closed group";
   tree->getItem(group)->state |= GuiTreeViewCtrl::Tagged;
   image = frame();
   EXPECT_TRUE(GuiTest::near(at(image.get(), 12, 10), {250, 250, 0})) << "slot 4, the closed tagged group";

   // Label colours: plain, selected, hovered over a selection.
   const S32 labelX = 8 + 16 + 2;
   image = frame();
   EXPECT_GT(count(image.get(), labelX, 300, 0, ColorI(255, 255, 255)), 20) << "plain label in fontColor";
   tree->addSelection(group, false, true);
   image = frame();
   EXPECT_GT(count(image.get(), labelX, 300, 0, ColorI(255, 255, 0)), 20) << "selected label in fontColorSEL";
   EXPECT_GT(count(image.get(), labelX, 300, 0, ColorI(0, 0, 160)), 40) << "the selection's fill";
   tree->getItem(group)->state |= GuiTreeViewCtrl::TextHover;
   image = frame();
   EXPECT_GT(count(image.get(), labelX, 300, 0, ColorI(0, 255, 0)), 20) << "hovered: fontColorHL";
   EXPECT_EQ(count(image.get(), labelX, 300, 0, ColorI(255, 255, 0)), 0);
   EXPECT_GT(count(image.get(), labelX, 300, 0, ColorI(0, 0, 160)), 40) << "over the selection's fill";
   eval("Lights.delete();");
}

TEST_F(GuiTreeViewGLTest, TheRenameFieldIsPlacedOverTheLabel)
{
   GuiTreeViewCtrl* tree = makeTree("textOffset = 3;");
   eval("new SimGroup(Shelf) { new ScriptObject(Book); }; Tree.open(Shelf);");
   const S32 group = tree->findItemByObjectId(named<SimObject>("Shelf")->getId());
   tree->setItemExpanded(group, true);
   tree->buildVisibleTree(true);
   ASSERT_EQ(tree->visibleItems().size(), 2u);
   tree->showItemRenameCtrl(tree->visibleItems()[1]);
   GuiControl* field = tree->renameField();
   ASSERT_NE(field, nullptr);
   frame();
   // Row 1 at level 1: the indent, the last child's connector (16), then the text offset; the
   // field starts where the label's text would and reaches the tree's right edge, one row high.
   EXPECT_EQ(field->getPosition(), Point2I(16 + 16 + 3, kRow));
   EXPECT_EQ(field->getExtent(), Point2I(tree->getExtent().x - (16 + 16 + 3), kRow));
   EXPECT_TRUE(field->isVisible());
   eval("Shelf.delete();");
}

TEST_F(GuiTreeViewGLTest, TheButtonColumnIsAsWideAsTheItemsOwnImage)
{
   GuiTreeViewCtrl* tree = makeTree("profile = WideTreeLook;");
   eval("new SimGroup(Shelf) { new ScriptObject(Book); }; Tree.open(Shelf);");
   tree->setItemExpanded(tree->findItemByObjectId(named<SimObject>("Shelf")->getId()), true);
   const S32 loose = tree->insertItem(0, "Loose", "", "", 5, 5);
   tree->buildVisibleTree(true);
   ASSERT_EQ(tree->visibleItems().size(), 3u);
   frame();
   // Book draws a 16-pixel connector and Loose none, but the column is measured by image 7 (an
   // object item, collapsed) and image 5 (Loose's own): 32 pixels after the indent.
   const struct
   {
      S32 row;
      S32 indent;
      const char* what;
   } cases[] = {{1, kImage, "Book"}, {2, 0, "Loose"}};
   for (const auto& c : cases)
   {
      GuiTreeViewCtrl::TreeItem* item = nullptr;
      U32 zones = 0;
      ASSERT_TRUE(
          tree->hitTestItem(tree->toGlobalPoint(Point2I(c.indent + 24, c.row * kRow + 8)), item, zones))
          << c.what;
      EXPECT_EQ(zones, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitButton)) << c.what;
   }
   EXPECT_EQ(tree->visibleItems()[2]->id, loose);
   eval("Shelf.delete();");
}

TEST_F(GuiTreeViewGLTest, PressesOnTheExpandButtonToggleTheExpansionAndWithCtrlTheSelection)
{
   GuiTreeViewCtrl* tree = makeTree();
   tree->insertItem(0, "A", "", "", 0, 0);
   tree->insertItem(1, "A1", "", "", 0, 0);
   tree->insertItem(0, "B", "", "", 0, 0);
   tree->buildVisibleTree(true);
   frame();
   // The button of A fills the first 16 pixels of row 0.
   {
      GuiTreeViewCtrl::TreeItem* item = nullptr;
      U32 zones = 0;
      ASSERT_TRUE(tree->hitTestItem(tree->toGlobalPoint(Point2I(8, 8)), item, zones));
      EXPECT_EQ(zones, U32(GuiTreeViewCtrl::HitRow | GuiTreeViewCtrl::HitButton));
   }
   // A plain press on the button opens A and leaves the selection alone.
   input.moveTo(8, 8);
   input.click(SDL_BUTTON_LEFT);
   EXPECT_TRUE(tree->isItemExpanded(tree->getItem(1)));
   EXPECT_FALSE(tree->isItemSelected(tree->getItem(1)));
   // With Ctrl the same press also toggles A's selection, and closes it again.
   Platform::advanceTime(2000);
   input.key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
   input.button(SDL_BUTTON_LEFT, true);
   input.button(SDL_BUTTON_LEFT, false);
   input.key(SDL_SCANCODE_LCTRL, false);
   EXPECT_TRUE(tree->isItemSelected(tree->getItem(1)));
   EXPECT_FALSE(tree->isItemExpanded(tree->getItem(1)));
}

TEST_F(GuiTreeViewGLTest, TheButtonGlowsWhileThePointerIsOverIt)
{
   GuiTreeViewCtrl* tree = makeTree("profile = NarrowTreeLook;");
   tree->insertItem(0, "A", "", "", 0, 0);
   tree->insertItem(1, "A1", "", "", 0, 0);
   tree->insertItem(0, "B", "", "", 0, 0);
   tree->buildVisibleTree(true);
   // A's collapsed button (image 8, a next sibling only) covers x 0 to 7 of row 0; the glow (image
   // 12) is 16 wide and drawn beneath it, so it shows at x 8 to 15 above the label.
   const PixelCheck button{kImage / 4, 1, rgb(cellColor(8)), "the button"};
   const PixelCheck glow{kImage * 3 / 4, 1, rgb(cellColor(12)), "the glow beside the button"};
   const PixelCheck noGlow{kImage * 3 / 4, 1, {0, 0, 0}, "no glow beside the button"};
   input.moveTo(150, 150);
   expect({button, noGlow}, "pointer away: ");
   input.moveTo(kImage / 4, kImage / 2);
   expect({button, glow}, "pointer on the button: ");
   // Over the label the row shows its highlight there, but no glow.
   input.moveTo(60, kImage / 2);
   std::unique_ptr<GBitmap> overLabel(frame());
   EXPECT_FALSE(GuiTest::near(at(overLabel.get(), glow.x, glow.y), glow.color)) << "pointer on the label";
   // A leaf's button never glows.
   input.moveTo(kImage / 4, kRow + kImage / 2);
   expect({PixelCheck{kImage * 3 / 4, kRow + 1, {0, 0, 0}, "no glow beside a leaf"}}, "leaf: ");
}

TEST_F(GuiTreeViewGLTest, DropMarkerFollowsADrag)
{
   GuiTreeViewCtrl* tree = makeTree();
   // The first label is long enough to widen the tree past the marker's 250 pixels.
   for (const char* name :
        {"One, with a label long enough to make the tree wider than the marker", "Two", "Three", "Four"})
      tree->insertItem(0, name, "", "", 0, 0);
   tree->buildVisibleTree(true);
   tree->addSelection(1, false, true);
   input.moveTo(40, 10);
   input.button(SDL_BUTTON_LEFT, true);
   input.moveTo(40, 2 * kRow + 2);
   ASSERT_TRUE(tree->isDragging());
   ASSERT_EQ(tree->dragMidPoint(), 1);
   std::unique_ptr<GBitmap> image(frame());
   // The grey line along the top of row 2, 250 pixels long, with a square at its middle.
   const GLTest::Rgb grey{128, 128, 128};
   EXPECT_TRUE(GuiTest::near(at(image.get(), 200, 2 * kRow), grey));
   EXPECT_TRUE(GuiTest::near(at(image.get(), 249, 2 * kRow), grey));
   EXPECT_FALSE(GuiTest::near(at(image.get(), 260, 2 * kRow), grey));
   EXPECT_FALSE(GuiTest::near(at(image.get(), 200, 2 * kRow + 1), grey)) << "one pixel high";
   // The square of 6 around the line's middle, in the last label's colour (white).
   EXPECT_TRUE(GuiTest::near(at(image.get(), 125, 2 * kRow + 2), {255, 255, 255}))
       << "the square below the line";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 125, 2 * kRow - 2), {255, 255, 255})) << "and above it";
   EXPECT_TRUE(GuiTest::near(at(image.get(), 135, 2 * kRow + 2), {0, 0, 0}));

   // Below the middle of row 2 the line moves to the row's bottom.
   input.moveTo(40, 3 * kRow - 2);
   ASSERT_EQ(tree->dragMidPoint(), 2);
   image = frame();
   EXPECT_TRUE(GuiTest::near(at(image.get(), 200, 3 * kRow), grey));
   EXPECT_FALSE(GuiTest::near(at(image.get(), 200, 2 * kRow), grey));
   input.button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiTreeViewGLTest, TooltipTexts)
{
   GuiTreeViewCtrl* tree = makeTree();
   eval("new SimGroup(Lights) { new ScriptObject(Lamp); };"
        "function Tree::GetTooltipSimGroup(%this, %id) { return \"group of\" SPC %id.getCount(); }"
        "Tree.open(Lights);");
   const S32 plain = tree->insertItem(0, "Plain", "", "", 0, 0);
   tree->buildVisibleTree(true);
   // Rows: Lights, Lamp, Plain.
   ASSERT_EQ(tree->visibleItems().size(), 3u);
   ASSERT_EQ(tree->visibleItems()[2]->id, plain);
   EXPECT_EQ(std::string(tree->itemTooltipText(Point2I(40, 10), "own").chars()), "own")
       << "an item without a tooltip keeps the control's";
   tree->setItemTooltip(plain, "the plain one");
   EXPECT_EQ(std::string(tree->itemTooltipText(Point2I(40, 2 * kRow + 10), "own").chars()), "the plain one");
   EXPECT_EQ(std::string(tree->itemTooltipText(Point2I(10, 3 * kRow + 5), "own").chars()), "own")
       << "no item hit";
   VL2Test::ConsoleCapture console;
   tree->setItemTooltip(99, "x");
   EXPECT_TRUE(console.contains("GuiTreeViewCtrl::setTooltip() - invalid item id '99'"));

   eval("Tree.useInspectorTooltips = true;");
   const std::string id = std::to_string(named<SimObject>("Lights")->getId());
   EXPECT_EQ(std::string(tree->itemTooltipText(Point2I(40, 10), "own").chars()),
             id + ": SimGroup - Lights\ngroup of 1");
   eval("Lights.delete();");
}

TEST_F(GuiTreeViewGLTest, TooltipOnWidthOnlyWhileTheLabelIsCut)
{
   show("new GuiScrollCtrl(Scroll) { profile = TreeLook; position = \"0 0\"; extent = \"120 100\";"
        "   hScrollBar = \"alwaysOn\"; vScrollBar = \"alwaysOn\";"
        "   new GuiTreeViewCtrl(Tree) { profile = TreeLook; destroyTreeOnSleep = false; itemHeight = 20;"
        "      tooltipOnWidthOnly = true; }; };");
   GuiTreeViewCtrl* tree = named<GuiTreeViewCtrl>("Tree");
   const S32 shortItem = tree->insertItem(0, "Ab", "", "", 0, 0);
   const S32 longItem =
       tree->insertItem(0, "A label much wider than the scroll control's view", "", "", 0, 0);
   tree->setItemTooltip(shortItem, "short tip");
   tree->setItemTooltip(longItem, "long tip");
   tree->buildVisibleTree(true);
   frame();
   const Point2I origin = tree->toGlobalPoint(Point2I(0, 0));
   EXPECT_EQ(std::string(tree->itemTooltipText(origin + Point2I(30, 10), "own").chars()), "own")
       << "the whole label shows";
   EXPECT_EQ(std::string(tree->itemTooltipText(origin + Point2I(30, kRow + 10), "own").chars()), "long tip");
}

TEST_F(GuiTreeViewGLTest, ATooltipMethodThatDeletesTheTreeDrawsNothing)
{
   show("new GuiTreeViewCtrl(DoomedTree) { profile = TreeLook; position = \"0 0\"; extent = \"300 200\";"
        " destroyTreeOnSleep = false; itemHeight = 20; useInspectorTooltips = true; };");
   eval("new SimGroup(Doomed);"
        "function DoomedTree::GetTooltipSimGroup(%this, %id) { %this.delete(); return \"gone\"; }"
        "DoomedTree.open(Doomed);");
   SimObjectPtr<GuiTreeViewCtrl> tree(named<GuiTreeViewCtrl>("DoomedTree"));
   tree->buildVisibleTree(true);
   EXPECT_FALSE(tree->renderItemTooltip(Point2I(40, 10), Point2I(40, 10), "own"));
   EXPECT_TRUE(tree.isNull());
   eval("Doomed.delete();");
}

TEST_F(GuiTreeViewGLTest, IconTableSlotsFollowTheColonList)
{
   GuiTreeViewCtrl* tree = makeTree();
   eval("Tree.buildIconTable(\"art/icon1:art/icon2:art/icon3:art/icon4\");");
   ASSERT_NE(tree->icon(3), nullptr);
   GFXTextureObject* fourth = tree->icon(3);
   // An empty entry empties its slot, text after a tab is no entry, and slots after the last entry
   // keep what they had.
   eval("Tree.buildIconTable(\"art/icon5::art/icon6\tart/icon7\");");
   struct Slot
   {
      U32 index;
      bool filled;
   };
   const Slot slots[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}};
   for (const Slot& slot : slots)
      EXPECT_EQ(tree->icon(slot.index) != nullptr, slot.filled) << "slot " << slot.index;
   EXPECT_EQ(tree->icon(3), fourth) << "slot 3 is kept from the first list";
   ASSERT_NE(tree->icon(2), nullptr);
   EXPECT_NE(std::string(tree->icon(2)->getPath().chars()).find("icon6"), std::string::npos)
       << "the entry after the tab is ignored";
}
