// The container's anchoring of an undocked child when its parent's extent changes: which edges follow
// the change by the anchoring container's flags, and the children it refuses.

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
