// The rollout on a canvas with the null device, ticked through the process-wide tick list: its
// sizes with and without a child, the four-tick slide each way with one callback at its end, header
// clicks through pushed SDL events (ignored while sliding), sibling collapsing by option and by Ctrl,
// the right-click callback, the protected expanded field, the child shown only while open or sliding,
// the GUI editor's Alt release, and callbacks that delete the rollout.

#include "gui/containers/guiRolloutCtrl.h"

#include "core/util/tickable.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiStackControl.h"
#include "gui/guiInputTestSupport.h"

#include <string>
#include <vector>

namespace
{
class GuiRolloutTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "function GuiRolloutCtrl::onCollapsed(%this) { $log = $log @ %this.getName() @ \":collapsed \"; }"
           "function GuiRolloutCtrl::onExpanded(%this) { $log = $log @ %this.getName() @ \":expanded \"; }"
           "function GuiRolloutCtrl::onHeaderRightClick(%this) { $log = $log @ %this.getName() @ \":right "
           "\"; }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$log = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A rollout "name" at (x, y), 200 wide, with a child of 'childHeight' (none when 0).
   static std::string rollout(const char* name, S32 x, S32 y, S32 childHeight, const std::string& fields = "")
   {
      std::string text = std::string("new GuiRolloutCtrl(") + name + ") { position = \"" + std::to_string(x) +
                         " " + std::to_string(y) + "\"; extent = \"200 20\"; caption = \"" + name + "\"; " +
                         fields;
      // A stack keeps the height of what it holds when the rollout squeezes it during a slide.
      if (childHeight > 0)
         text += " new GuiStackControl() { profile = QuietProfile; extent = \"200 " +
                 std::to_string(childHeight) +
                 "\"; new GuiControl() { profile = QuietProfile; extent = \"200 " +
                 std::to_string(childHeight) + "\"; }; };";
      return text + " };";
   }
   void show(const std::string& controls)
   {
      eval(("new GuiControl(Screen) { profile = QuietProfile; " + controls + " }; Canvas.setContent(Screen);")
               .c_str());
   }
   /// The rollout's height after each of 'ticks' ticks.
   std::vector<S32> heightsOver(GuiRolloutCtrl* r, int ticks)
   {
      std::vector<S32> heights;
      for (int i = 0; i < ticks; i++)
      {
         ITickable::advanceTickables(ITickable::TickMs);
         heights.push_back(r->getExtent().y);
      }
      return heights;
   }
   // In lower case: the controls' names keep the first spelling the process interned.
   std::string log() { return VL2Test::lowerCase(Con::readVariable("$log")); }
   void clearLog() { eval("$log = \"\";"); }
};
} // namespace

TEST_F(GuiRolloutTest, SizesFollowTheChildTheDefaultHeightAndTheHiddenHeader)
{
   show(rollout("Empty", 0, 0, 0) + rollout("Full", 0, 100, 100) +
        rollout("Margins", 0, 300, 50, "margin = \"3 5 7 11\";") +
        rollout("Headless", 300, 0, 100, "hideHeader = true;"));
   GuiRolloutCtrl* empty = named<GuiRolloutCtrl>("Empty");
   EXPECT_EQ(empty->headerRect(), RectI(0, 0, 200, 20));
   EXPECT_EQ(empty->expandedRect(), RectI(0, 0, 200, 60));
   // Without a child it sizes to the header.
   EXPECT_EQ(empty->getExtent(), Point2I(200, 20));
   EXPECT_FALSE(empty->isExpanded());

   GuiRolloutCtrl* full = named<GuiRolloutCtrl>("Full");
   EXPECT_EQ(full->getExtent(), Point2I(200, 120));
   EXPECT_EQ(full->childAt(0)->getBounds(), RectI(0, 20, 200, 100));

   // The margin reads left 3, top 5, right 7, bottom 11.
   GuiRolloutCtrl* margins = named<GuiRolloutCtrl>("Margins");
   EXPECT_EQ(margins->getExtent(), Point2I(200, 20 + 50 + 5 + 11));
   EXPECT_EQ(margins->childAt(0)->getBounds(), RectI(3, 25, 190, 50));

   GuiRolloutCtrl* headless = named<GuiRolloutCtrl>("Headless");
   EXPECT_EQ(headless->headerRect().extent.y, 0);
   EXPECT_EQ(headless->getExtent(), Point2I(200, 100));
   EXPECT_EQ(headless->childAt(0)->getBounds(), RectI(0, 0, 200, 100));
}

TEST_F(GuiRolloutTest, CollapseAndExpandSlideInFourTicksWithOneCallbackAtTheEnd)
{
   show(rollout("R", 0, 0, 100));
   GuiRolloutCtrl* r = named<GuiRolloutCtrl>("R");
   ASSERT_EQ(r->getExtent().y, 120);
   clearLog();

   eval("R.collapse();");
   EXPECT_EQ(heightsOver(r, 3), (std::vector<S32>{87, 54, 21}));
   EXPECT_EQ(log(), "");
   EXPECT_TRUE(r->isExpanded());
   EXPECT_EQ(heightsOver(r, 2), (std::vector<S32>{20, 20}));
   EXPECT_EQ(log(), "r:collapsed ");
   EXPECT_FALSE(r->isExpanded());
   EXPECT_EQ(eval("return R.isExpanded();"), "0");

   clearLog();
   eval("R.expand();");
   EXPECT_EQ(heightsOver(r, 5), (std::vector<S32>{53, 86, 119, 120, 120}));
   EXPECT_EQ(log(), "r:expanded ");
   EXPECT_TRUE(r->isExpanded());
}

TEST_F(GuiRolloutTest, RequestsThatChangeNothingOrComeMidSlideAreIgnored)
{
   show(rollout("R", 0, 0, 100));
   GuiRolloutCtrl* r = named<GuiRolloutCtrl>("R");
   eval("R.instantCollapse();");
   clearLog();
   // Already at the header height: no slide, and the flag reads expanded.
   eval("R.collapse();");
   EXPECT_FALSE(r->isAnimating());
   EXPECT_TRUE(r->isExpanded());
   EXPECT_EQ(log(), "");

   eval("R.instantExpand();");
   eval("R.toggleCollapse();");
   heightsOver(r, 1);
   eval("R.expand();");
   EXPECT_EQ(heightsOver(r, 3), (std::vector<S32>{54, 21, 20}));

   // The instant forms act at once, stop a slide and call back at once.
   clearLog();
   eval("R.toggleExpanded(true);");
   EXPECT_EQ(r->getExtent().y, 120);
   EXPECT_EQ(log(), "r:expanded ");
   eval("R.toggleCollapse();");
   heightsOver(r, 1);
   eval("R.instantCollapse();");
   EXPECT_FALSE(r->isAnimating());
   EXPECT_EQ(r->getExtent().y, 20);
}

TEST_F(GuiRolloutTest, WritingTheExpandedFieldJumpsWithoutASlide)
{
   show(rollout("R", 0, 0, 100));
   GuiRolloutCtrl* r = named<GuiRolloutCtrl>("R");
   clearLog();
   eval("R.expanded = \"0\";");
   EXPECT_FALSE(r->isAnimating());
   EXPECT_EQ(r->getExtent().y, 20);
   EXPECT_FALSE(r->isExpanded());
   EXPECT_EQ(log(), "r:collapsed ");
   eval("R.expanded = \"TRUE\";");
   EXPECT_EQ(r->getExtent().y, 120);
   EXPECT_TRUE(r->isExpanded());
}

TEST_F(GuiRolloutTest, HeaderClicksToggleAndRightClicksReport)
{
   show(rollout("R", 50, 50, 100));
   GuiRolloutCtrl* r = named<GuiRolloutCtrl>("R");
   clearLog();
   moveTo(100, 60);
   click(SDL_BUTTON_LEFT);
   EXPECT_TRUE(r->isAnimating());
   // A click while it slides does nothing.
   heightsOver(r, 1);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(heightsOver(r, 4), (std::vector<S32>{54, 21, 20, 20}));
   EXPECT_EQ(log(), "r:collapsed ");

   // A click below the header does not toggle.
   eval("R.instantExpand();");
   clearLog();
   moveTo(100, 120);
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(r->isAnimating());

   moveTo(100, 60);
   click(SDL_BUTTON_RIGHT);
   moveTo(100, 120);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(log(), "r:right ");
}

TEST_F(GuiRolloutTest, TheEditorTogglesTheHeaderOnlyOnAnAltRelease)
{
   // The GUI editor's release hook needs no mouse lock, but an Alt key over the header.
   const struct
   {
      const char* name;
      U8 modifier;
      Point2I point;
      bool handled;
   } cases[] = {
       {"plain release", 0, Point2I(100, 60), false},
       {"ctrl release", SI_LCTRL, Point2I(100, 60), false},
       {"left alt", SI_LALT, Point2I(100, 60), true},
       {"right alt", SI_RALT, Point2I(100, 60), true},
       {"alt below the header", SI_LALT, Point2I(100, 120), false},
   };
   show(rollout("R", 50, 50, 100));
   GuiRolloutCtrl* r = named<GuiRolloutCtrl>("R");
   for (const auto& c : cases)
   {
      eval("R.instantExpand();");
      GuiInputEvent event;
      event.modifier = c.modifier;
      event.mousePoint = c.point;
      EXPECT_EQ(r->editorMouseUp(event), c.handled) << c.name;
      EXPECT_EQ(r->isAnimating(), c.handled) << c.name;
      heightsOver(r, 4);
      EXPECT_EQ(r->getExtent().y, c.handled ? 20 : 120) << c.name;
   }
}

TEST_F(GuiRolloutTest, TheChildIsShownWhileExpandedOrSliding)
{
   show(rollout("R", 50, 50, 100));
   GuiRolloutCtrl* r = named<GuiRolloutCtrl>("R");
   GuiControl* child = r->childAt(0);
   const struct
   {
      const char* name;
      const char* action;
      bool visible;
   } steps[] = {
       {"expanded", "", true},
       {"collapsed", "R.instantCollapse();", false},
       {"opening", "R.expand();", true},
       {"closing", "R.instantExpand(); R.collapse();", true},
   };
   for (const auto& step : steps)
   {
      eval(step.action);
      canvas->renderFrame(false, true);
      EXPECT_EQ(child->isVisible(), step.visible) << step.name;
   }
   heightsOver(r, 4);
   canvas->renderFrame(false, true);
   EXPECT_FALSE(child->isVisible()) << "closed by the slide";
}

TEST_F(GuiRolloutTest, SiblingsCollapseByOptionOrByCtrl)
{
   struct Case
   {
      const char* what;
      const char* fields;
      bool secondCollapsed;
      bool ctrl;
      const char* expandedAfter; // A, B, C once every slide has ended
   } cases[] = {
       {"auto: opening B closes A and C", "autoCollapseSiblings = true;", true, false, "010"},
       {"auto with Ctrl: B only opens", "autoCollapseSiblings = true;", true, true, "111"},
       {"Ctrl on an open B closes the others and keeps B", "", false, true, "010"},
       {"a plain click on an open B closes B only", "", false, false, "101"},
   };
   for (const Case& c : cases)
   {
      show(rollout("A", 0, 0, 50, c.fields) + rollout("B", 0, 100, 50, c.fields) +
           rollout("C", 0, 200, 50, c.fields));
      if (c.secondCollapsed)
         eval("B.instantCollapse();");
      if (c.ctrl)
         key(SDL_SCANCODE_LCTRL, true);
      moveTo(50, 105);
      click(SDL_BUTTON_LEFT);
      if (c.ctrl)
         key(SDL_SCANCODE_LCTRL, false);
      heightsOver(named<GuiRolloutCtrl>("B"), 5);
      std::string expanded;
      for (const char* name : {"A", "B", "C"})
         expanded += named<GuiRolloutCtrl>(name)->isExpanded() ? "1" : "0";
      EXPECT_EQ(expanded, c.expandedAfter) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiRolloutTest, ARolloutThatDoesNotCollapseByClickIgnoresItsHeaderAndItsSiblings)
{
   // Ctrl on B closes its siblings but A, which does not collapse by click.
   show(rollout("A", 0, 0, 50, "clickCollapse = false;") + rollout("B", 0, 100, 50) +
        rollout("C", 0, 200, 50));
   key(SDL_SCANCODE_LCTRL, true);
   moveTo(50, 105);
   click(SDL_BUTTON_LEFT);
   key(SDL_SCANCODE_LCTRL, false);
   heightsOver(named<GuiRolloutCtrl>("B"), 5);
   std::string expanded;
   for (const char* name : {"A", "B", "C"})
      expanded += named<GuiRolloutCtrl>(name)->isExpanded() ? "1" : "0";
   EXPECT_EQ(expanded, "110");

   // A click on its own header does not toggle it.
   GuiRolloutCtrl* a = named<GuiRolloutCtrl>("A");
   clearLog();
   moveTo(50, 5);
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(a->isAnimating());
   heightsOver(a, 5);
   EXPECT_TRUE(a->isExpanded());
   EXPECT_EQ(log(), "");
}

TEST_F(GuiRolloutTest, ASlidingRolloutInAStackKeepsItselfInViewOfTheScrollControl)
{
   show("new GuiScrollCtrl(Scroll) { extent = \"220 100\"; vScrollBar = alwaysOn; hScrollBar = alwaysOff;"
        "  new GuiStackControl(Stack) { extent = \"200 100\"; " +
        rollout("A", 0, 0, 150) + rollout("B", 0, 0, 150) + " }; };");
   GuiRolloutCtrl* b = named<GuiRolloutCtrl>("B");
   eval("B.instantCollapse();");
   eval("Scroll.scrollToTop();");
   GuiControl* stack = named("Stack");
   ASSERT_EQ(b->getPosition().y, 170);
   eval("B.expand();");
   heightsOver(b, 4);
   EXPECT_EQ(b->getExtent().y, 170);
   // The stack scrolled up until B (taller than the view) shows from its top.
   const S32 top = stack->getPosition().y + b->getPosition().y;
   EXPECT_LT(stack->getPosition().y, -100);
   EXPECT_GE(top, 0);
   EXPECT_LT(top, 20);
}

// A script that deletes the rollout in its callback: the rollout touches nothing of itself after.
TEST_F(GuiRolloutTest, CallbacksMayDeleteTheRollout)
{
   eval("function DoomedRollout::onCollapsed(%this) { %this.delete(); }"
        "function DoomedRollout::onExpanded(%this) { if ($deleteOnExpand) %this.delete(); }");
   for (const char* action :
        {"Gone.collapse();", "Gone.instantCollapse();", "$deleteOnExpand = 1; Gone.sizeToContents();"})
   {
      eval("$deleteOnExpand = 0;");
      show(rollout("Gone", 0, 0, 100, "class = DoomedRollout;"));
      eval(action);
      for (int i = 0; i < 5; i++)
         ITickable::advanceTickables(ITickable::TickMs);
      EXPECT_EQ(named("Gone"), nullptr) << action;
      eval("Screen.delete();");
   }
}
