// Collapse groups of windows on a canvas with the null device: joining by dropping a window under
// another and by script, the group following its top window, collapsing and expanding with the
// windows below closing up, splitting by dragging a member away, and windows deleted or removed
// while grouped.

#include "gui/containers/guiWindowCtrl.h"

#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "gui/core/guiControlProfile.h"
#include "util/valueTicker.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "support/testSupport.h"

#include <string>
#include <vector>

namespace
{
/// The prefix followed by the number ("W3").
inline std::string memberName(const char* prefix, int n)
{
   std::string text(prefix);
   text += std::to_string(n);
   return text;
}

class GuiWindowCollapseTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      Con::writeVariable("$pref::Video::mode", "800 600 false 32 60 0");
      writeImage("art/window.png", GuiTest::cellPicture(23, 6, 20, 20));
      eval("new GuiControlProfile(WindowProfile) { modal = true; bitmap = \"art/window\"; hasBitmapArray = "
           "true;"
           "   fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(QuietProfile) { modal = false; };"
           "function GuiWindowCtrl::onCollapse(%this) { $log = $log @ \"collapse \" @ %this.getName() @ \" "
           "\"; }"
           "function GuiWindowCtrl::onRestore(%this) { $log = $log @ \"restore \" @ %this.getName() @ \" \"; "
           "}");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$log = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// Collapsible windows W1, W2, ... at x 100 with the heights given, stacked from y 100, on Screen.
   void column(const std::vector<S32>& heights, S32 x = 100)
   {
      std::string script = "new GuiControl(Screen) { profile = QuietProfile; ";
      S32 y = 100;
      for (size_t i = 0; i < heights.size(); i++)
      {
         script += "new GuiWindowCtrl(W" + std::to_string(i + 1) +
                   ") { profile = WindowProfile; canCollapse = true; minExtent = \"50 30\"; position = \"" +
                   std::to_string(x) + " " + std::to_string(y) + "\"; extent = \"200 " +
                   std::to_string(heights[i]) + "\"; };";
         y += heights[i];
      }
      eval((script + " }; Canvas.setContent(Screen);").c_str());
   }
   GuiWindowCtrl* win(S32 n) { return named<GuiWindowCtrl>(memberName("W", n).c_str()); }
   /// The groups as "W1 W2|W3 W4", from the windows' own numbers.
   std::string groups(S32 count)
   {
      std::vector<std::string> lists;
      for (S32 n = 1; n <= count; n++)
      {
         GuiWindowCtrl* w = win(n);
         if (!w || !w->isGrouped())
            continue;
         if (S32(lists.size()) <= w->groupIndex())
            lists.resize(size_t(w->groupIndex() + 1));
         std::string& list = lists[size_t(w->groupIndex())];
         list += (list.empty() ? "W" : " W") + std::to_string(n);
      }
      std::string out;
      for (const std::string& list : lists)
         out += (out.empty() ? "" : "|") + list;
      return out;
   }
   void drag(Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      button(SDL_BUTTON_LEFT, true);
      moveTo(to.x, to.y);
      button(SDL_BUTTON_LEFT, false);
   }
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

TEST_F(GuiWindowCollapseTest, ADropUnderAWindowJoinsItsGroupAndTheGroupMovesWithItsTop)
{
   eval("new GuiControl(Screen) { profile = QuietProfile;"
        "   new GuiWindowCtrl(W1) { profile = WindowProfile; canCollapse = true; position = \"100 100\";"
        "      extent = \"200 100\"; };"
        "   new GuiWindowCtrl(W2) { profile = WindowProfile; canCollapse = true; position = \"400 300\";"
        "      extent = \"150 80\"; }; };"
        "Canvas.setContent(Screen);");
   drag({450, 305}, {160, 215});
   EXPECT_EQ(groups(2), "W1 W2");
   EXPECT_EQ(win(2)->getBounds(), RectI(100, 200, 200, 80)) << "snapped under W1 with its width";
   drag({150, 105}, {200, 135});
   EXPECT_EQ(win(1)->getPosition(), Point2I(150, 130));
   EXPECT_EQ(win(2)->getPosition(), Point2I(150, 230));
   // A later member has no top edge: a press there grabs the title bar.
   EXPECT_EQ(win(2)->hitResizeEdges(Point2I(200, 231)), 0u);
   EXPECT_EQ(win(1)->hitResizeEdges(Point2I(200, 131)), U32(GuiWindowCtrl::ResizeTop));
}

TEST_F(GuiWindowCollapseTest, CollapsingClosesUpTheWindowsBelowAndExpandingReopens)
{
   column({100, 80, 60});
   eval("W2.attachTo(W1); GuiWindowCtrl::attach(W3, W2); $log = \"\";");
   ASSERT_EQ(groups(3), "W1 W2 W3");
   // Expanding turns vertical resizing on, whatever it was before the collapse.
   eval("W2.resizeHeight = false; W2.toggleCollapseGroup();");

   EXPECT_EQ(win(2)->getExtent(), Point2I(200, 24));
   EXPECT_EQ(win(3)->getPosition(), Point2I(100, 280 - 56));
   EXPECT_TRUE(win(2)->isCollapsed());
   eval("$resize = W2.resizeHeight;");
   EXPECT_STREQ(Con::readVariable("$resize"), "0");

   // A click on the title bar without moving expands it again.
   moveTo(150, 205);
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(win(2)->isCollapsed());
   EXPECT_EQ(win(2)->getExtent(), Point2I(200, 80));
   EXPECT_EQ(win(3)->getPosition(), Point2I(100, 280));
   EXPECT_EQ(VL2Test::lowerCase(log()), "collapse w2 restore w2 ");
   eval("$resize = W2.resizeHeight;");
   EXPECT_STREQ(Con::readVariable("$resize"), "1");

   // A press and release a pixel apart is a drag, not a click.
   moveTo(150, 205);
   button(SDL_BUTTON_LEFT, true);
   moveTo(151, 205);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_FALSE(win(2)->isCollapsed());
}

TEST_F(GuiWindowCollapseTest, DraggingAMemberAwaySplitsTheGroup)
{
   struct Case
   {
      const char* what;
      S32 members;
      S32 dragged;
      const char* after;
   } cases[] = {
       {"the third of four", 4, 3, "W1 W2|W3 W4"},
       {"the second of three", 3, 2, "W2 W3"},
       {"the last of two", 2, 2, ""},
   };
   for (const Case& c : cases)
   {
      column(std::vector<S32>(size_t(c.members), 60));
      for (S32 n = 2; n <= c.members; n++)
         eval((memberName("W", n) + ".attachTo(W" + std::to_string(n - 1) + ");").c_str());
      const S32 titleY = 100 + (c.dragged - 1) * 60 + 5;
      drag({150, titleY}, {600, titleY + 250});
      EXPECT_EQ(groups(c.members), c.after) << c.what;
      if (c.dragged < c.members)
      {
         EXPECT_EQ(win(c.dragged + 1)->getPosition().y, win(c.dragged)->getPosition().y + 60)
             << c.what << ": the window below went along";
      }
      eval("Screen.delete();");
   }
}

TEST_F(GuiWindowCollapseTest, WindowsLeaveTheirGroupWhenDeletedOrRemoved)
{
   column({100, 80, 60, 40});
   eval("W2.attachTo(W1); W3.attachTo(W2); W4.attachTo(W3);");
   eval("W2.delete();");
   EXPECT_EQ(groups(4), "W1 W3 W4");
   eval("W1.toggleCollapseGroup();");
   EXPECT_EQ(win(3)->getPosition().y, 280 - 76);
   eval("Canvas.add(W3);");
   EXPECT_EQ(groups(4), "W1 W4") << "the others stay together";
   EXPECT_FALSE(win(3)->isGrouped());
   eval("W3.delete(); Screen.delete();");

   ConsoleTest::LevelCapture capture;
   column({100, 80});
   eval("GuiWindowCtrl::attach(W1, NoSuchWindow);");
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, "Warning: AttachWindows - could not find windows"));
   EXPECT_EQ(groups(2), "");
   // Hosts read the export's documentation with its line breaks.
   const EngineFunctionInfo* attach = ConsoleTest::findExport("fnGuiWindowCtrl_attach");
   ASSERT_NE(attach, nullptr);
   EXPECT_STREQ(attach->docString(),
                "Attach @a bottomWindow to @topWindow so that @a bottomWindow moves along "
                "with @a topWindow when it is dragged.\n\n@param bottomWindow \n@param "
                "topWindow ");
}

TEST_F(GuiWindowCollapseTest, WindowRelativeWindowsFollowTheFarEdgesAndAGroupFitsALowerParent)
{
   eval("new GuiControl(Screen) { profile = QuietProfile; extent = \"800 600\";"
        "   new GuiWindowCtrl(Far) { profile = WindowProfile; horizSizing = windowRelative;"
        "      position = \"500 400\"; extent = \"200 100\"; };"
        "   new GuiWindowCtrl(Near) { profile = WindowProfile; horizSizing = windowRelative;"
        "      position = \"100 100\"; extent = \"200 100\"; }; };"
        "Canvas.setContent(Screen);");
   eval("Screen.setExtent(900, 700);");
   EXPECT_EQ(named("Far")->getBounds(), RectI(600, 500, 200, 100));
   EXPECT_EQ(named("Near")->getBounds(), RectI(100, 100, 200, 100));
   eval("Screen.delete();");

   // A column of 300 and 200 from y 100 in a parent 600 high, made 400 high: the last window shrinks
   // first, the first absorbs what is left, and the column ends at the parent's bottom.
   eval(
       "new GuiControl(Screen) { profile = QuietProfile; extent = \"800 600\";"
       "   new GuiWindowCtrl(W1) { profile = WindowProfile; canCollapse = true; horizSizing = windowRelative;"
       "      minExtent = \"50 50\"; position = \"100 100\"; extent = \"200 300\"; };"
       "   new GuiWindowCtrl(W2) { profile = WindowProfile; canCollapse = true; horizSizing = windowRelative;"
       "      minExtent = \"50 50\"; position = \"100 400\"; extent = \"200 200\"; }; };"
       "W2.attachTo(W1); Canvas.setContent(Screen);");
   eval("Screen.setExtent(800, 400);");
   EXPECT_EQ(win(1)->getBounds(), RectI(100, 100, 200, 250));
   EXPECT_EQ(win(2)->getBounds(), RectI(100, 350, 200, 50));
}

// Collapsing clears the children's follow-the-parent flag and expanding sets it again; a window
// whose flag is clear stays where it is when its parent is resized.
TEST_F(GuiWindowCollapseTest, ACollapsedWindowsChildrenStopFollowingTheirParent)
{
   eval("new GuiControl(Screen) { profile = QuietProfile; extent = \"800 600\";"
        "   new GuiWindowCtrl(W1) { profile = WindowProfile; canCollapse = true; position = \"100 100\";"
        "      extent = \"300 200\"; new GuiControl(Body) { profile = QuietProfile; extent = \"50 50\"; }; };"
        "   new GuiWindowCtrl(Far) { profile = WindowProfile; horizSizing = windowRelative;"
        "      position = \"500 400\"; extent = \"200 100\"; }; };"
        "Canvas.setContent(Screen);");
   GuiControl* body = named("Body");
   ASSERT_NE(body, nullptr);
   EXPECT_TRUE(body->resizesWithParent());
   eval("W1.setCollapseGroup(true);");
   EXPECT_FALSE(body->resizesWithParent());
   EXPECT_FALSE(body->isVisible());
   eval("W1.setCollapseGroup(false);");
   EXPECT_TRUE(body->resizesWithParent());
   EXPECT_TRUE(body->isVisible());

   named("Far")->setResizesWithParent(false);
   eval("Screen.setExtent(900, 700);");
   EXPECT_EQ(named("Far")->getBounds(), RectI(500, 400, 200, 100));
   named("Far")->setResizesWithParent(true);
   eval("Screen.setExtent(1000, 800);");
   EXPECT_EQ(named("Far")->getBounds(), RectI(600, 500, 200, 100));
}

// The profile's wipe settings make the window's tickers from the match's ticked fields; without a
// setting, a match or a table the value is 1.
TEST_F(GuiWindowCollapseTest, ResetWipeMakesTheTickersTheProfileAsksFor)
{
   eval("new GuiControlProfile(WipeProfile : WindowProfile) {};"
        "new GuiControl(Screen) { profile = QuietProfile; extent = \"800 600\";"
        "   new GuiWindowCtrl(Wiped) { profile = WipeProfile; extent = \"200 100\"; }; };"
        "Canvas.setContent(Screen);");
   GuiWindowCtrl* window = named<GuiWindowCtrl>("Wiped");
   ASSERT_NE(window, nullptr);
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("WipeProfile");
   ASSERT_NE(profile, nullptr);
   EXPECT_FALSE(profile->mWipeEnabled[0] || profile->mWipeEnabled[1]);
   eval("Wiped.resetWipe();");
   EXPECT_FLOAT_EQ(window->wipeValue(), 1.0f);

   profile->mWipeEnabled[0] = true;
   profile->mWipeFieldNames[0] = ConsoleTest::intern("windowWipe");
   profile->mWipeEnabled[1] = true;
   profile->mWipeFieldNames[1] = ConsoleTest::intern("noSuchTable");
   // No match: no ticker.
   eval("Wiped.resetWipe();");
   EXPECT_FLOAT_EQ(window->wipeValue(), 1.0f);

   DedavudeZozoroz* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   TickerValueData<float>* wipe = new TickerValueData<float>();
   wipe->values = {0.25f, 0.75f};
   manager->registerTickerData("windowWipe", wipe);
   eval("Wiped.resetWipe();");
   EXPECT_FLOAT_EQ(window->wipeValue(), 0.25f);
   EXPECT_FLOAT_EQ(window->fadeValue(), 1.0f);
   manager->advanceValueTickers();
   EXPECT_FLOAT_EQ(window->wipeValue(), 0.75f);
   // Reset again, the wipe starts over with a fresh ticker.
   eval("Wiped.resetWipe();");
   EXPECT_FLOAT_EQ(window->wipeValue(), 0.25f);
   // The window hands its tickers back when it goes.
   eval("Wiped.delete();");
   manager->deleteObject();
}

// A planned change of one member: the members below follow its bottom, the member directly above
// takes up a move of its top, and a member that would fall below its minimum height refuses the
// whole change (a collapsed one never refuses). Widths follow the column.
TEST_F(GuiWindowCollapseTest, GroupMembersFollowAPlannedResizeOfOneMember)
{
   const struct
   {
      const char* what;
      bool horizontal;
      Point2I positionDelta, extentDelta;
      bool collapseFirst;
      bool accepted;
      RectI first, third;
   } cases[] = {
       {"top moved down 20",
        false,
        {0, -20},
        {0, 20},
        false,
        true,
        {100, 100, 200, 120},
        {100, 280, 200, 60}},
       {"bottom moved down 30",
        false,
        {0, 0},
        {0, -30},
        false,
        true,
        {100, 100, 200, 100},
        {100, 310, 200, 60}},
       {"top moved up 80", false, {0, 80}, {0, -80}, false, false, {100, 100, 200, 100}, {100, 280, 200, 60}},
       {"top moved up 80, first collapsed",
        false,
        {0, 80},
        {0, -80},
        true,
        true,
        {100, 100, 200, 24},
        {100, 280, 200, 60}},
       {"left edge moved left 10",
        true,
        {10, 0},
        {-10, 0},
        false,
        true,
        {90, 100, 210, 100},
        {90, 280, 210, 60}},
   };
   for (const auto& c : cases)
   {
      column({100, 80, 60});
      eval("W2.attachTo(W1); W3.attachTo(W2);");
      ASSERT_EQ(groups(3), "W1 W2 W3");
      if (c.collapseFirst)
      {
         eval("W1.setCollapseGroup(true);");
         // Collapsing closed up the column; put the others back where the case expects them.
         win(2)->resize(Point2I(100, 200), Point2I(200, 80));
         win(3)->resize(Point2I(100, 280), Point2I(200, 60));
      }
      EXPECT_EQ(win(2)->resizeGroupMembers(c.horizontal, !c.horizontal, c.positionDelta, c.extentDelta),
                c.accepted)
          << c.what;
      // A collapsed member takes the change however small it makes it (its own minimum holds it).
      if (!c.collapseFirst)
      {
         EXPECT_EQ(win(1)->getBounds(), c.first) << c.what;
      }
      EXPECT_EQ(win(3)->getBounds(), c.third) << c.what;
      eval("Screen.delete();");
   }
}

// A window that joins another takes the windows below it along; a group left with one window is
// dissolved, and the groups are listed top first in the parent's order.
TEST_F(GuiWindowCollapseTest, AGroupedWindowJoiningAnotherTakesTheWindowsBelowIt)
{
   struct Case
   {
      const char* setup;
      S32 window;
      S32 target;
      bool below;
      const char* after;
   } cases[] = {
       {"W2.attachTo(W1); W3.attachTo(W2);", 2, 4, true, "W4 W2 W3"},
       {"W2.attachTo(W1); W3.attachTo(W2);", 2, 4, false, "W2 W3 W4"},
       {"W2.attachTo(W1); W3.attachTo(W2);", 3, 4, true, "W1 W2|W4 W3"},
       {"W2.attachTo(W1); W4.attachTo(W3);", 2, 3, true, "W3 W4 W2"},
       {"W2.attachTo(W1); W4.attachTo(W3);", 1, 4, false, "W3 W4 W1 W2"},
       {"W2.attachTo(W1);", 3, 1, false, "W3 W1 W2"},
       {"W2.attachTo(W1); W3.attachTo(W2);", 3, 1, true, "W1 W2 W3"},
   };
   for (const Case& c : cases)
   {
      column({60, 60, 60, 60});
      eval(c.setup);
      win(c.window)->joinCollapseGroup(win(c.target), c.below);
      std::string listed;
      if (const Vector<GuiWindowCtrl::CollapseGroup>* all = win(1)->collapseGroups())
         for (U32 i = 0; i < all->size(); i++)
         {
            std::string members;
            for (U32 k = 0; k < (*all)[i].size(); k++)
            {
               GuiWindowCtrl* member = (*all)[i][k];
               EXPECT_EQ(member->groupIndex(), S32(i)) << c.setup << " " << member->getName();
               EXPECT_EQ(member->groupPosition(), S32(k)) << c.setup << " " << member->getName();
               members += (members.empty() ? "" : " ") + std::string(member->getName());
            }
            listed += (listed.empty() ? "" : "|") + members;
         }
      // Names keep the spelling the process first interned them with: compared ignoring case.
      listed = VL2Test::lowerCase(listed);
      EXPECT_EQ(listed, VL2Test::lowerCase(c.after)) << c.setup << " W" << c.window << " to W" << c.target;
      for (S32 n = 1; n <= 4; n++)
         EXPECT_EQ(win(n)->isGrouped(), listed.find(VL2Test::lowerCase(memberName("W", n))) != std::string::npos)
             << c.setup << " W" << n;
      eval("Screen.delete();");
   }
}
