// The auto-scroll control on the process-wide tick list, in steps of 125 ms at 80 pixels a second
// (10 pixels a step, exact in floats): the start delay, the stop when the far end shows or when the
// child has left, the loop with its reset delay, reset without looping, ticks only while awake, and
// callbacks that delete the control.

#include "gui/containers/guiAutoScrollCtrl.h"

#include "core/util/tickable.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
// The callbacks log the number in $step, which steps() sets before each advance, so an entry such
// as "start@4" names the step in which the callback ran.
class GuiAutoScrollTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("function Credits::onStart(%this) { $log = $log @ \"start@\" @ $step @ \" \"; }"
           "function Credits::onComplete(%this) { $log = $log @ \"complete@\" @ $step @ \" \"; }"
           "function Credits::onReset(%this) { $log = $log @ \"reset@\" @ $step @ \" \"; }"
           "function Credits::onTick(%this) { $ticks++; }"
           "new GuiControlProfile(QuietProfile) { modal = false; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$log = \"\"; $step = 0; $ticks = 0;");
      GuiTest::GuiInputFixture::TearDown();
   }
   // The extra fields come after the defaults in the script, so a test can override them. The
   // start delay of 0.5 s lasts 4 steps and the reset delay of 1 s lasts 8.
   GuiAutoScrollCtrl* scroller(const std::string& fields, const char* childExtent = "50 1000")
   {
      eval(("new GuiAutoScrollCtrl(Scroller) { class = Credits; extent = \"200 300\"; scrollSpeed = 80; "
            "startDelay = 0.5; resetDelay = 1; " +
            fields + " new GuiControl(Text) { extent = \"" + childExtent + "\"; }; };")
               .c_str());
      return named<GuiAutoScrollCtrl>("Scroller");
   }
   /// Runs steps first..last of 125 ms; the child's y after the last (0 without a child).
   S32 steps(int first, int last)
   {
      // The numbers only label the log: last - first + 1 steps run, and a later call carries on
      // the count by passing the next number.
      for (int i = first; i <= last; i++)
      {
         Con::writeIntVariable("$step", i);
         ITickable::advanceTickables(125);
      }
      // Text is looked up after the steps because it may have been deleted. A result of 0 can also
      // be a real position.
      GuiControl* text = named("Text");
      return text ? text->getPosition().y : 0;
   }
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

TEST_F(GuiAutoScrollTest, AChildScrollsUpUntilItsBottomShowsThenLoops)
{
   GuiAutoScrollCtrl* s = scroller("");
   // The child is set 10 pixels in and its width stretched to 200 - 10 - 10 = 180, while its
   // length along the scroll stays 1000.
   EXPECT_EQ(named("Text")->getBounds(), RectI(10, 10, 180, 1000));
   EXPECT_EQ(steps(1, 3), 10);
   EXPECT_EQ(log(), "");
   // The fourth step fills the delay and already moves the child, from 10 to 0.
   EXPECT_EQ(steps(4, 4), 0);
   EXPECT_EQ(log(), "start@4 ");
   // The bottom passes above 290 at y -720.
   EXPECT_EQ(steps(5, 76), -720);
   // Step 77 finds the end reached and completes without moving. Steps 78 to 85 use up the reset
   // delay, and the reset itself comes on step 86.
   EXPECT_EQ(steps(77, 85), -720);
   EXPECT_EQ(log(), "start@4 complete@77 ");
   EXPECT_EQ(s->scrollState(), GuiAutoScrollCtrl::ScrollWaitReset);
   EXPECT_EQ(steps(86, 86), 10);
   EXPECT_EQ(log(), "start@4 complete@77 reset@86 ");
   EXPECT_EQ(s->scrollState(), GuiAutoScrollCtrl::ScrollWaitStart);
}

TEST_F(GuiAutoScrollTest, OutOfSightScrollsUntilTheChildHasLeft)
{
   scroller("scrollOutOfSight = true; isLooping = false;");
   // Steps 4 to 103 are 100 moves: 10 - 1000 = -990. One more puts the bottom at 0, and step 105
   // completes.
   EXPECT_EQ(steps(1, 103), -990);
   EXPECT_EQ(steps(104, 104), -1000);
   EXPECT_EQ(steps(105, 120), -1000);
   EXPECT_EQ(log(), "start@4 complete@105 ");
}

TEST_F(GuiAutoScrollTest, WithoutLoopingItStopsUntilReset)
{
   GuiAutoScrollCtrl* s = scroller("isLooping = false;");
   steps(1, 200);
   EXPECT_EQ(log(), "start@4 complete@77 ");
   EXPECT_EQ(s->scrollState(), GuiAutoScrollCtrl::ScrollStopped);
   // A reset from script puts the child back at once and logs no onReset; the full start delay
   // then runs again, hence start@204.
   eval("Scroller.reset();");
   EXPECT_EQ(named("Text")->getPosition().y, 10);
   EXPECT_EQ(steps(201, 204), 0);
   EXPECT_EQ(log(), "start@4 complete@77 start@204 ");
}

TEST_F(GuiAutoScrollTest, OtherDirectionsStartAtTheEndTheyLeave)
{
   // Of the five steps only the fourth and fifth move, so each long child travels 20 pixels: Down
   // goes from -710 to -690, Right from -810 to -790.
   struct Case
   {
      const char* direction;
      const char* childExtent;
      RectI start;
      Point2I afterFiveSteps;
   } cases[] = {
       {"Down", "50 1000", {10, 300 - 10 - 1000, 180, 1000}, {10, -690}},
       {"Left", "1000 50", {10, 10, 1000, 280}, {-10, 10}},
       {"Right", "1000 50", {200 - 10 - 1000, 10, 1000, 280}, {-790, 10}},
       // Nothing to scroll: its far end shows from the start.
       {"Left", "50 50", {10, 10, 50, 280}, {10, 10}},
   };
   for (const Case& c : cases)
   {
      scroller(std::string("scrollDirection = ") + c.direction + ";", c.childExtent);
      EXPECT_EQ(named("Text")->getBounds(), c.start) << c.direction << " " << c.childExtent;
      steps(1, 5);
      EXPECT_EQ(named("Text")->getPosition(), c.afterFiveSteps) << c.direction << " " << c.childExtent;
      // Scroller and Text are names used again by the next case, so the old control goes first.
      eval("Scroller.delete(); $log = \"\";");
   }
}

TEST_F(GuiAutoScrollTest, RemovingTheChildStopsIt)
{
   GuiAutoScrollCtrl* s = scroller("");
   steps(1, 5);
   eval("Text.delete();");
   // The state changes on the deletion itself, before another step runs, and the later steps log
   // no completion.
   EXPECT_EQ(s->scrollState(), GuiAutoScrollCtrl::ScrollStopped);
   steps(6, 10);
   EXPECT_EQ(log(), "start@4 ");
}

TEST_F(GuiAutoScrollTest, TicksComeOnlyWhileAwakeButScrollingGoesOn)
{
   GuiAutoScrollCtrl* s = scroller("");
   // Adding to the screen on the canvas wakes the control and removing it puts it to sleep; $ticks
   // is zeroed last so that ticks from before do not count.
   eval("new GuiControl(Screen) { profile = QuietProfile; }; Canvas.setContent(Screen);"
        "Screen.add(Scroller); Screen.remove(Scroller); $ticks = 0;");
   EXPECT_FALSE(s->isAwake());
   // Steps 4 to 9 still make six moves while asleep: 10 - 60 = -50.
   EXPECT_EQ(steps(1, 9), -50);
   EXPECT_EQ(Con::readIntVariable("$ticks", -1), 0);
   eval("Screen.add(Scroller);");
   EXPECT_TRUE(s->isAwake());
   steps(10, 13);
   // Four steps bring at least 15 onTick calls, so one advance can raise several, yet the child
   // moves only 10 pixels per step.
   EXPECT_GE(Con::readIntVariable("$ticks", -1), 15);
   EXPECT_EQ(named("Text")->getPosition().y, -90);
}

TEST_F(GuiAutoScrollTest, CallbacksMayDeleteTheControl)
{
   // All three handlers stay defined, and $at picks the one that deletes.
   eval("function DoomedScroller::onStart(%this) { if ($at $= \"start\") %this.delete(); }"
        "function DoomedScroller::onComplete(%this) { if ($at $= \"complete\") %this.delete(); }"
        "function DoomedScroller::onReset(%this) { if ($at $= \"reset\") %this.delete(); }");
   for (const char* at : {"start", "complete", "reset"})
   {
      Con::writeVariable("$at", at);
      // At 8000 pixels a second one step covers 1000 pixels, and each delay is shorter than a
      // step, so 20 steps leave room for start, completion and reset. Looping is left at its
      // default, which the reset case needs.
      eval("new GuiAutoScrollCtrl(Gone) { class = DoomedScroller; extent = \"200 300\"; scrollSpeed = 8000; "
           "startDelay = 0.1; resetDelay = 0.1; new GuiControl() { extent = \"50 1000\"; }; };");
      for (int i = 0; i < 20; i++)
         ITickable::advanceTickables(125);
      EXPECT_EQ(named("Gone"), nullptr) << at;
      // If the deletion failed, the leftover is removed so that the name Gone is free for the next
      // round.
      if (GuiControl* left = named("Gone"))
         left->deleteObject();
   }
}
