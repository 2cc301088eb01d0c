// The split container on a canvas with the null device: the panels its wake makes, the split point
// held by the panels' minimum sizes, a fixed panel keeping its size through resizes and collapsing
// when hidden, the fixed size taken at wake, the splitter dragged through pushed SDL events with its
// limits and the size recorded at the release, the cursor over the bar, and the GuiPanel's relayout
// request when shown or hidden.

#include "gui/containers/guiSplitContainer.h"

#include "core/strings/internTable.h"
#include "gui/containers/guiPanel.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
// Builds a small screen from script for each case, runs a frame and compares the container's split
// point, bar and panel rectangles with numbers worked out by hand. Most tests go through split(),
// which nests the container in a holder offset from the canvas origin, so pointer positions are
// canvas coordinates while bounds are local to the container. Layout is settled by pump(), so a
// change is followed by a frame before bounds are read. Cases reuse the same object names, which
// is why Screen is deleted between them.
class GuiSplitTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // The holder and panels use the non-modal profile and the container the modal one, so that
      // presses and hovers aimed at the bar reach the container.
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(SplitProfile) { modal = true; fillColor = \"10 20 30 255\"; };");
      makeCanvasWindow();
   }
   /// "Split" in a 200 x 200 holder at (100, 50), with the fields and children given; one frame run.
   GuiSplitContainer* split(const std::string& fields, const std::string& children = "")
   {
      // The container gets no extent here, yet the expected rectangles show it filling the 200 x
      // 200 holder. A local x of 100 is therefore canvas x 200, and a local y of 100 is canvas y
      // 150.
      eval(("new GuiControl(Screen) { profile = QuietProfile; new GuiControl(Holder) { profile = "
            "QuietProfile; "
            "position = \"100 50\"; extent = \"200 200\"; new GuiSplitContainer(Split) { profile = "
            "SplitProfile; " +
            fields + children + " }; }; }; Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiSplitContainer>("Split");
   }
   static std::string panel(const char* name, const char* extent, const std::string& fields = "")
   {
      return std::string("new GuiPanel(") + name + ") { profile = QuietProfile; extent = \"" + extent +
             "\"; " + fields + " };";
   }
   GuiControl* internal(GuiSplitContainer* s, const char* name)
   {
      // The cast gives null both for a name that is not found and for an object that is no
      // control, so callers can check a missing panel with a plain null test.
      return dynamic_cast<GuiControl*>(s->findByInternalName(gInternTable->intern(name)));
   }
   void drag(Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      button(SDL_BUTTON_LEFT, true);
      moveTo(to.x, to.y);
      button(SDL_BUTTON_LEFT, false);
      pump();
   }
};
} // namespace

TEST_F(GuiSplitTest, AWakeMakesBothPanelsAndTheFirstLayoutHoldsTheSplitPoint)
{
   GuiSplitContainer* s = split("");
   ASSERT_EQ(s->size(), 2u);
   GuiControl* first = internal(s, "Panel1");
   GuiControl* second = internal(s, "Panel2");
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   EXPECT_NE(dynamic_cast<GuiPanel*>(first), nullptr);
   // 300 is limited to 200 - 16 (Panel2's minimum) - 1 (half the first splitter rectangle's 2).
   EXPECT_EQ(s->currentSplitPoint().x, 183);
   // The 4-pixel bar is centred on the split point: the first panel ends at 183 - 2 = 181 and the
   // second starts at 181 + 4 = 185.
   EXPECT_EQ(first->getBounds(), RectI(0, 0, 181, 200));
   EXPECT_EQ(s->splitterBounds(), RectI(181, 0, 4, 200));
   // 15 wide as docked, raised to the panel's minimum width.
   EXPECT_EQ(second->getBounds(), RectI(185, 0, 16, 200));
   // Across the split the minimum is both panels' 16 plus the bar, 36 in all; along the bar it is
   // a single panel's 16.
   EXPECT_EQ(s->getMinExtent(), Point2I(16 + 16 + 4, 16));
}

TEST_F(GuiSplitTest, ChildContainersBecomeThePanelsAndOthersCountAsMissing)
{
   GuiSplitContainer* s = split("splitPoint = \"80 0\";", panel("Left", "50 50") + panel("Right", "50 50"));
   EXPECT_EQ(s->size(), 2u);
   EXPECT_EQ(internal(s, "Panel1"), named("Left"));
   // The panel was declared without docking, so this value was set by the container when it
   // adopted the child. The declared 50 x 50 is replaced too: 80 - 2 = 78 on the left, 200 - 82 =
   // 118 on the right.
   EXPECT_EQ(named<GuiPanel>("Left")->docking(), S32(dockClient));
   EXPECT_EQ(named("Left")->getBounds(), RectI(0, 0, 78, 200));
   EXPECT_EQ(named("Right")->getBounds(), RectI(82, 0, 118, 200));

   // A plain control as the second child is no panel: nothing is docked or constrained.
   eval("Screen.delete();");
   GuiSplitContainer* other = split(
       "splitPoint = \"80 0\";", panel("Only", "50 50") + "new GuiControl(Plain) { extent = \"30 30\"; };");
   EXPECT_EQ(other->size(), 2u);
   // The split point stays exactly as the field gave it, and the minimum extent below is not the
   // 36 x 16 that two adopted panels would give.
   EXPECT_EQ(other->currentSplitPoint(), Point2I(80, 0));
   ASSERT_NE(named("Plain"), nullptr);
   EXPECT_EQ(named("Plain")->getExtent(), Point2I(30, 30));
   EXPECT_EQ(other->getMinExtent(), Point2I(64, 64));
}

TEST_F(GuiSplitTest, AFixedPanelKeepsItsSizeWhenTheContainerIsResized)
{
   // Rectangles are those after the resize. In the first row the second panel's side is 200 - 120
   // = 80, so at height 250 the split moves to 170: the first panel gets 168 and the second 250 -
   // 172 = 78. In the vertical rows the split stays at 70 and the second panel takes the extra 60,
   // also when no panel is fixed.
   struct Case
   {
      const char* what;
      const char* fields;
      Point2I grownExtent;
      RectI first, second;
   } cases[] = {
       {"second panel, horizontal, 50 higher",
        "orientation = Horizontal; fixedPanel = SecondPanel; splitPoint = \"0 120\";",
        {200, 250},
        {0, 0, 200, 168},
        {0, 172, 200, 78}},
       {"first panel, vertical, 60 wider",
        "fixedPanel = FirstPanel; splitPoint = \"70 0\";",
        {260, 200},
        {0, 0, 68, 200},
        {72, 0, 188, 200}},
       {"no fixed panel, vertical, 60 wider",
        "splitPoint = \"70 0\";",
        {260, 200},
        {0, 0, 68, 200},
        {72, 0, 188, 200}},
   };
   for (const Case& c : cases)
   {
      GuiSplitContainer* s = split(c.fields, panel("A", "10 10") + panel("B", "10 10"));
      s->resize(s->getPosition(), c.grownExtent);
      pump();
      EXPECT_EQ(named("A")->getBounds(), c.first) << c.what;
      EXPECT_EQ(named("B")->getBounds(), c.second) << c.what;
      // Frees the names A, B and Split, so that the next round's lookups find the new objects.
      eval("Screen.delete();");
   }
}

TEST_F(GuiSplitTest, AHiddenFixedPanelCollapsesToItsEdge)
{
   GuiSplitContainer* s =
       split("fixedPanel = FirstPanel; splitPoint = \"70 0\";", panel("A", "10 10") + panel("B", "10 10"));
   eval("A.setVisible(false);");
   pump();
   // Half the 4-pixel splitter from the left edge; the second panel takes the rest.
   EXPECT_EQ(s->currentSplitPoint().x, 2);
   EXPECT_EQ(named("B")->getBounds(), RectI(4, 0, 196, 200));
   eval("A.setVisible(true);");
   pump();
   // Showing the panel again does not bring back the split point of 70: the panel returns at its
   // minimum of 16, which puts the split at 18 and the second panel at 20.
   EXPECT_EQ(named("B")->getBounds().point.x, 16 + 2 + 2);

   eval("Screen.delete();");
   s = split("fixedPanel = SecondPanel; orientation = Horizontal; splitPoint = \"0 70\";",
             panel("A", "10 10") + panel("B", "10 10"));
   eval("B.setVisible(false);");
   pump();
   // The mirror case measures from the far edge: 200 - 2 = 198, leaving the first panel 196.
   EXPECT_EQ(s->currentSplitPoint().y, 198);
   EXPECT_EQ(named("A")->getBounds(), RectI(0, 0, 200, 196));
}

TEST_F(GuiSplitTest, AZeroFixedSizeIsTakenFromThePanelsAtWake)
{
   GuiSplitContainer* s =
       split("fixedPanel = FirstPanel; fixedSize = 0;", panel("A", "120 50") + panel("B", "10 10"));
   // The fixed size is the panel's declared width of 120, while the panel itself ends up 118 wide
   // because half the bar lies on its side of the split.
   EXPECT_EQ(s->fixedSize(), 120);
   EXPECT_EQ(named("A")->getExtent().x, 118);
   eval("Screen.delete();");
   s = split("fixedPanel = SecondPanel; fixedSize = 0; orientation = Horizontal;",
             panel("A", "10 10") + panel("B", "10 50"));
   // Here the value is the container's 200 less B's height of 50, and the split point lies 200 -
   // 150 = 50 from the top.
   EXPECT_EQ(s->fixedSize(), 150);
   EXPECT_EQ(s->currentSplitPoint().y, 50);
}

TEST_F(GuiSplitTest, TheSplitterDragsWithinThePanelMinimumsAndRecordsTheSizeAtTheRelease)
{
   struct Case
   {
      const char* what;
      const char* fields;
      Point2I from, to;
      // The split lands at the pointer's local position, not at the old split plus the distance
      // moved: 229 - 100 = 129, not 130. The recorded size is the second panel's side, 200 - 129 =
      // 71, unless the first panel is fixed, when it is the split point itself.
      S32 splitX, fixedSize;
   } cases[] = {
       // Holder at (100, 50): the bar of splitPoint 100 is x 198 to 201 on the canvas.
       {"a plain drag", "splitPoint = \"100 0\";", {199, 100}, {229, 100}, 129, 71},
       {"past the right edge", "splitPoint = \"100 0\";", {199, 100}, {400, 100}, 200 - 40 - 2, 42},
       {"past the left edge", "splitPoint = \"100 0\";", {199, 100}, {0, 100}, 30 + 2, 168},
       {"the first panel fixed",
        "splitPoint = \"100 0\"; fixedPanel = FirstPanel;",
        {199, 100},
        {209, 100},
        109,
        109},
   };
   for (const Case& c : cases)
   {
      // The two minimums differ, so each limit shows which panel set it: 30 + 2 = 32 on the left,
      // 200 - 40 - 2 = 158 on the right.
      GuiSplitContainer* s = split(c.fields, panel("A", "10 10", "minExtent = \"30 16\";") +
                                                 panel("B", "10 10", "minExtent = \"40 16\";"));
      moveTo(c.from.x, c.from.y);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_TRUE(s->isDragging()) << c.what;
      moveTo(c.to.x, c.to.y);
      // The panels stay until the release.
      EXPECT_EQ(named("A")->getExtent().x, 98) << c.what;
      button(SDL_BUTTON_LEFT, false);
      pump();
      EXPECT_FALSE(s->isDragging()) << c.what;
      EXPECT_EQ(s->currentSplitPoint().x, c.splitX) << c.what;
      EXPECT_EQ(s->fixedSize(), c.fixedSize) << c.what;
      EXPECT_EQ(named("A")->getExtent().x, c.splitX - 2) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiSplitTest, TheBarShowsTheResizeCursorOfItsAxis)
{
   split("splitPoint = \"100 0\";", panel("A", "10 10") + panel("B", "10 10"));
   moveTo(199, 100);
   EXPECT_EQ(canvas->pushedCursorShape(), 3);
   moveTo(150, 100);
   // Local x 50 is inside the first panel, off the bar, so no shape is left pushed.
   EXPECT_EQ(canvas->pushedCursorShape(), -1);
   eval("Screen.delete();");
   split("splitPoint = \"0 100\"; orientation = Horizontal;", panel("A", "10 10") + panel("B", "10 10"));
   // With the holder at y 50, the horizontal bar covers canvas y 148 to 151.
   moveTo(150, 149);
   EXPECT_EQ(canvas->pushedCursorShape(), 4);
}

TEST_F(GuiSplitTest, ShowingOrHidingAPanelAsksItsParentToDockAgain)
{
   eval("new GuiContainer(Box) { extent = \"100 100\"; };");
   GuiContainer* box = named<GuiContainer>("Box");
   GuiPanel* p = make<GuiPanel>("P", box);
   // Runs the box's pending layout first, so that the flag checked at the end can only come from
   // hiding the panel.
   box->onPreRender();
   EXPECT_EQ(p->docking(), S32(dockNone));
   EXPECT_EQ(p->getMinExtent(), Point2I(16, 16));
   p->setVisible(false);
   EXPECT_TRUE(p->pendingLayout() & GuiContainer::relayoutParent);
   // The request travels in two steps: hiding marks the panel, and the panel's own pre-render
   // hands the mark on to its parent as work for itself.
   p->onPreRender();
   EXPECT_TRUE(box->pendingLayout() & GuiContainer::relayoutSelf);
   box->deleteObject();
}
