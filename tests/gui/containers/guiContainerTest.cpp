// The container's anchoring of an undocked child when its parent's extent changes, and how a
// parent's resize and a child's own resize reach the child and its parent by the child's docking.

#include "gui/containers/guiContainer.h"

#include "gui/guiTestSupport.h"

#include <string>

namespace
{
class GuiContainerTest : public GuiTest::GuiFixture
{
};
} // namespace

TEST_F(GuiContainerTest, AnchoringMovesTheEdgesTheFlagsDoNotHold)
{
   struct Row
   {
      const char* anchors; // fields of the anchoring container
      const char* child;   // fields of the child
      Point2I delta;
      bool moved;
      RectI expected;
   };
   const Row rows[] = {
       // The defaults hold the top and left: the child keeps its rectangle, which is no move.
       {"", "", {20, 10}, false, {10, 10, 50, 40}},
       {"anchorRight = true;", "", {20, 10}, true, {10, 10, 70, 40}},
       {"anchorBottom = true;", "", {20, 10}, true, {10, 10, 50, 50}},
       {"anchorLeft = false;", "", {20, 10}, true, {30, 10, 30, 40}},
       {"anchorLeft = false; anchorRight = true;", "", {20, 10}, true, {30, 10, 50, 40}},
       {"anchorTop = false; anchorBottom = true;", "", {-5, -7}, true, {10, 3, 50, 40}},
       // Shrinking below the child's minimum keeps its rectangle.
       {"anchorRight = true;", "minExtent = \"45 8\";", {-10, 0}, false, {10, 10, 50, 40}},
       {"anchorRight = true;", "", {0, 0}, false, {10, 10, 50, 40}},
       // Only a container with no docking of its own is anchored.
       {"anchorRight = true;", "docking = \"Top\";", {20, 10}, false, {10, 10, 50, 40}},
       {"anchorRight = true;", "docking = \"None\";", {20, 10}, false, {10, 10, 50, 40}},
       {"anchorRight = true;", "docking = \"sideways\";", {20, 10}, false, {10, 10, 50, 40}},
   };
   for (const Row& row : rows)
   {
      eval((std::string("new GuiContainer(Anchoring) { ") + row.anchors +
            " }; new GuiContainer(Child) { position = \"10 10\"; extent = \"50 40\"; minExtent = \"8 8\"; " +
            row.child + " };")
               .c_str());
      GuiContainer* anchoring = named<GuiContainer>("Anchoring");
      GuiControl* child = named("Child");
      EXPECT_EQ(anchoring->anchorChild(child, row.delta), row.moved) << row.anchors << row.child;
      EXPECT_EQ(child->getBounds(), row.expected) << row.anchors << row.child;
      eval("Anchoring.delete(); Child.delete();");
   }
   // A plain control is never anchored.
   eval("new GuiContainer(Anchoring) { anchorRight = true; }; new GuiControl(Plain);");
   EXPECT_FALSE(named<GuiContainer>("Anchoring")->anchorChild(named("Plain"), Point2I(5, 5)));
   EXPECT_FALSE(named<GuiContainer>("Anchoring")->anchorChild(nullptr, Point2I(5, 5)));
   eval("Anchoring.delete(); Plain.delete();");
}

TEST_F(GuiContainerTest, ParentResizesReachAChildByItsDocking)
{
   // Each row: the child's docking (none given: the default), its width after the parent grows by
   // 50 (its sizing rule is "width"), its own child's width, and whether resizing it asks its parent
   // for a relayout.
   struct Row
   {
      const char* docking;
      S32 width;
      S32 innerWidth;
      bool asksParent;
   };
   const Row rows[] = {
       {nullptr, 90, 80, false},
       {"None", 90, 80, false},
       // An unrecognised name stores 0: the parent's resizes pass it by, its child is handed its
       // unchanged bounds, and its own resizes still ask the parent.
       {"sideways", 40, 30, true},
   };
   for (const Row& row : rows)
   {
      const std::string docking = row.docking ? std::string("docking = \"") + row.docking + "\"; " : "";
      eval(("new GuiContainer(Outer) { extent = \"100 100\"; new GuiContainer(Child) { " + docking +
            "horizSizing = \"width\"; position = \"10 10\"; extent = \"40 40\"; minExtent = \"8 8\"; "
            "new GuiControl(Inner) { horizSizing = \"width\"; extent = \"30 10\"; minExtent = \"8 8\"; "
            "}; }; };")
               .c_str());
      GuiContainer* outer = named<GuiContainer>("Outer");
      GuiContainer* child = named<GuiContainer>("Child");
      const char* label = row.docking ? row.docking : "(default)";
      outer->onPreRender();
      child->onPreRender();
      outer->resize(Point2I(0, 0), Point2I(150, 100));
      EXPECT_EQ(child->getExtent().x, row.width) << label;
      EXPECT_EQ(named("Inner")->getExtent().x, row.innerWidth) << label;
      child->onPreRender();
      child->resize(child->getPosition(), child->getExtent() + Point2I(1, 0));
      EXPECT_EQ((child->pendingLayout() & GuiContainer::relayoutParent) != 0, row.asksParent) << label;
      eval("Outer.delete();");
   }

   // A docked child asks its parent to lay out again after it is resized; a pure move asks nothing.
   eval("new GuiContainer(Outer) { extent = \"100 100\"; new GuiContainer(Band) { docking = \"Top\"; "
        "extent = \"10 20\"; }; };");
   GuiContainer* outer = named<GuiContainer>("Outer");
   GuiContainer* band = named<GuiContainer>("Band");
   outer->onPreRender();
   band->onPreRender();
   outer->onPreRender();
   band->resize(Point2I(5, 5), band->getExtent());
   EXPECT_EQ(band->pendingLayout(), 0);
   EXPECT_EQ(outer->pendingLayout(), 0);
   band->resize(Point2I(5, 5), Point2I(100, 30));
   EXPECT_TRUE(band->pendingLayout() & GuiContainer::relayoutParent);
   band->onPreRender();
   EXPECT_TRUE(outer->pendingLayout() & GuiContainer::relayoutSelf);
   eval("Outer.delete();");
}
