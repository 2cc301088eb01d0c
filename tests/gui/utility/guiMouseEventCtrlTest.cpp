// The input capture controls and the other clickable utility controls driven through the canvas with
// SDL events on the null device: the mouse-event control's callbacks, commands, mouse lock and the
// tutorial gate; the raw-input control's reports of keys and modifiers; the fade-in control's click;
// the bubble popup's open, close and removal; and the tick control's switch.

#include "gui/utility/guiMouseEventCtrl.h"

#include "core/util/tickable.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiEditorActive.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/guiBubbleTextCtrl.h"
#include "gui/utility/guiFadeinBitmapCtrl.h"
#include "gui/utility/guiTickCtrl.h"
#include "gui/utility/guiTimeBarCtrl.h"

#include <string>

namespace
{
// Fixture for tests whose script callbacks append words to the global $log; a test drives SDL
// input through the canvas and then compares what log() returns with the expected sequence, so
// both the set of callbacks and their order are checked.
class GuiInputControlsTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // Passive is for the enclosing screen, which must not take mouse events itself; Clickable is
      // for the controls under test. Both have to exist before show() names them.
      eval("new GuiControlProfile(Passive) { modal = false; };"
           "new GuiControlProfile(Clickable) { modal = true; canKeyFocus = true; fontType = \"Arial\"; "
           "fontSize = 14; };"
           "$log = \"\";");
      makeCanvasWindow();
   }
   // The editor flag and the script variable are globals that outlive a test, so they are reset
   // here even when an assertion ended the test early. The base teardown runs last, while the
   // console is still up for the write before it.
   void TearDown() override
   {
      guiEditorActive = false;
      Con::writeVariable("$gButtonsGenerallyDisabled", "0");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A screen holding the control text, shown on the canvas.
   void show(const std::string& control)
   {
      // The control text is spliced into the body of Screen, so one string may declare several
      // sibling controls, and each declaration must end with its own "};".
      eval(("new GuiControl(Screen) { profile = Passive; extent = \"640 480\"; " + control +
            " }; Canvas.setContent(Screen);")
               .c_str());
      pump();
   }
   // Reading also empties $log, so an expectation covers just the events since the previous call.
   // A bare log() call therefore serves to discard the events of the set-up steps.
   std::string log()
   {
      const std::string text = Con::readVariable("$log");
      Con::writeVariable("$log", "");
      return text;
   }
};

/// Script methods that log each mouse callback of "Hot" with its arguments.
const char* kLoggingMethods =
    "function Hot::onMouseDown(%this, %m, %p, %c) { $log = $log @ \"down(\" @ %m @ \",\" @ %p @ \",\" @ %c @ "
    "\")\"; }"
    "function Hot::onMouseUp(%this, %m, %p, %c) { $log = $log @ \"up \"; }"
    "function Hot::onMouseMove(%this, %m, %p, %c) { $log = $log @ \"move \"; }"
    "function Hot::onMouseDragged(%this, %m, %p, %c) { $log = $log @ \"drag(\" @ %p @ \") \"; }"
    "function Hot::onMouseEnter(%this, %m, %p, %c) { $log = $log @ \"enter \"; }"
    "function Hot::onMouseLeave(%this, %m, %p, %c) { $log = $log @ \"leave \"; }"
    "function Hot::onRightMouseDown(%this, %m, %p, %c) { $log = $log @ \"rdown \"; }"
    "function Hot::onRightMouseUp(%this, %m, %p, %c) { $log = $log @ \"rup \"; }"
    "function Hot::onMiddleMouseDown(%this, %m, %p, %c) { $log = $log @ \"mdown \"; }"
    "function Hot::onMiddleMouseUp(%this, %m, %p, %c) { $log = $log @ \"mup \"; }";
} // namespace

TEST_F(GuiInputControlsTest, MouseEventsReachTheirCallbacksAndCommandsFollowThem)
{
   eval(kLoggingMethods);
   // Commands are set for some events and left out for others, and the enter command is explicitly
   // empty, so the log shows that an event without a command still makes its callback and adds
   // nothing more.
   show("new GuiMouseEventCtrl(Hot) { profile = Clickable; position = \"100 100\"; extent = \"100 100\"; "
        "onMouseDownCommand = \"$log = $log @ \\\"cmd \\\";\"; onRightMouseUpCommand = \"$log = $log @ "
        "\\\"rcmd \\\";\"; "
        "onMouseEnterCommand = \"\"; onMouseLeaveCommand = \"$log = $log @ \\\"lcmd \\\";\"; };");
   // The pointer starts outside the control, whose area runs from 100 to 200 on both axes, so that
   // the following move crosses the edge and produces an enter.
   moveTo(10, 10);
   log();
   moveTo(150, 150);
   // Just the first 11 characters, the length of "enter move ", are compared, which leaves room
   // for further move events.
   EXPECT_EQ(log().substr(0, 11), "enter move ");
   button(SDL_BUTTON_LEFT, true);
   // The callback's entry comes before the command's. Its arguments are modifier 0, the point as
   // "x y" in canvas coordinates, and a click count of 1.
   EXPECT_EQ(log(), "down(0,150 150,1)cmd ");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "up ");
   button(SDL_BUTTON_RIGHT, true);
   button(SDL_BUTTON_RIGHT, false);
   button(SDL_BUTTON_MIDDLE, true);
   button(SDL_BUTTON_MIDDLE, false);
   EXPECT_EQ(log(), "rdown rup rcmd mdown mup ");
   // The modifier bits the callbacks receive are published for scripts.
   EXPECT_EQ(Con::readIntVariable("$EventModifier::SHIFT", 0), 3);
   // Each published value is a mask of two bits: 3 is 1 + 2 and 48 is 16 + 32. The left shift
   // press below delivers 1, not 3, so a script has to test with a bitwise and, not with equality.
   EXPECT_EQ(Con::readIntVariable("$EventModifier::ALT", 0), 48);
   key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   key(SDL_SCANCODE_LSHIFT, false);
   // The comparison stops after the modifier because the click count depends on how soon this
   // press follows the earlier left press at the same point.
   EXPECT_EQ(log().substr(0, 7), "down(1,");
   moveTo(10, 10);
   EXPECT_EQ(log(), "leave lcmd ");
}

TEST_F(GuiInputControlsTest, ALockedMouseKeepsDraggingPastTheEdge)
{
   eval(kLoggingMethods);
   // The same drag runs once without and once with the lock. Screen is deleted at the end of a
   // pass so that the second pass can create Screen and Hot under the same names.
   for (bool locked : {false, true})
   {
      show(std::string("new GuiMouseEventCtrl(Hot) { profile = Clickable; position = \"100 100\"; extent = "
                       "\"100 100\"; lockMouse = ") +
           (locked ? "true" : "false") + "; };");
      moveTo(150, 150);
      button(SDL_BUTTON_LEFT, true);
      log();
      // The path goes from x = 190, still inside the control, to 250 and 300, both beyond its
      // right edge at 200.
      moveTo(190, 150);
      moveTo(250, 150);
      moveTo(300, 150);
      button(SDL_BUTTON_LEFT, false);
      const std::string seen = log();
      EXPECT_NE(seen.find("drag(190 150)"), std::string::npos) << locked << ": " << seen;
      // The expected result is the value of locked itself: with the lock, the drag at 300 and the
      // release outside are both seen by Hot; without it, neither is.
      EXPECT_EQ(seen.find("drag(300 150)") != std::string::npos, locked) << locked << ": " << seen;
      EXPECT_EQ(seen.find("up ") != std::string::npos, locked) << locked << ": " << seen;
      eval("Screen.delete();");
   }
}

TEST_F(GuiInputControlsTest, TheTutorialGateStopsOnlyLeftClicksOfOtherControls)
{
   eval(kLoggingMethods);
   show("new GuiMouseEventCtrl(Hot) { profile = Clickable; position = \"100 100\"; extent = \"100 100\"; "
        "onMouseDownCommand = \"$log = $log @ \\\"cmd \\\";\"; onMouseUpCommand = \"$log = $log @ \\\"ucmd "
        "\\\";\"; };");
   Con::writeVariable("$gButtonsGenerallyDisabled", "1");
   moveTo(150, 150);
   log();
   click(SDL_BUTTON_LEFT);
   click(SDL_BUTTON_RIGHT);
   // With the gate up, the left click yields neither callback nor command, while the right click
   // still makes both of its callbacks.
   EXPECT_EQ(log(), "rdown rup ");
   eval("Hot.tutorialEnabled = true;");
   click(SDL_BUTTON_LEFT);
   // The canvas counts this press as the second of a double click.
   const std::string seen = log();
   // The 15 compared characters end just before the click count, and the next check resumes at the
   // closing bracket, so the count is skipped and everything around it is still verified.
   EXPECT_EQ(seen.substr(0, 15), "down(0,150 150,") << seen;
   EXPECT_EQ(seen.substr(seen.find(')')), ")cmd up ucmd ") << seen;
}

TEST_F(GuiInputControlsTest, TheInputControlReportsPressesAndModifierReleases)
{
   // The profile must exist before the control is created: the control text below names no
   // profile, and the control is expected to pick this one up by its name.
   eval("new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; };"
        "function Keys::onInputEvent(%this, %device, %action, %state) "
        "{ $log = $log @ \"[\" @ %device @ \"|\" @ %action @ \"|\" @ %state @ \"]\"; }");
   show("new GuiInputCtrl(Keys) { position = \"0 0\"; extent = \"640 480\"; };");
   GuiInputCtrl* keys = named<GuiInputCtrl>("Keys");
   EXPECT_EQ(keys->getProfile(), named<GuiControlProfile>("GuiInputCtrlProfile"));
   // Waking on the canvas is enough to take both the mouse lock and the keyboard focus; nothing in
   // the test asks for them.
   EXPECT_TRUE(keys->isMouseLocked());
   EXPECT_TRUE(keys->isFirstResponder());
   log();
   // The rows are one continuous sequence and their order matters. Pressing shift is silent, but
   // it prefixes the following key as "shift a"; releasing a plain key is silent, while releasing
   // a modifier reports state 0 under its side-specific name. The right control release is
   // reported although no press came before it.
   const struct
   {
      const char* what;
      SDL_Scancode code;
      bool down;
      Uint16 mod;
      const char* reported;
   } keysPressed[] = {
       {"shift down", SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT, ""},
       {"a with shift", SDL_SCANCODE_A, true, KMOD_LSHIFT, "[keyboard|shift a|1]"},
       {"a up", SDL_SCANCODE_A, false, KMOD_LSHIFT, ""},
       {"shift up", SDL_SCANCODE_LSHIFT, false, 0, "[keyboard|lshift|0]"},
       {"right ctrl up", SDL_SCANCODE_RCTRL, false, 0, "[keyboard|rcontrol|0]"},
       {"b", SDL_SCANCODE_B, true, 0, "[keyboard|b|1]"},
   };
   for (const auto& k : keysPressed)
   {
      key(k.code, k.down, k.mod);
      EXPECT_EQ(log(), k.reported) << k.what;
   }
   button(SDL_BUTTON_LEFT, true);
   // Mouse buttons arrive through the same callback as keys, with mouse0 as the device.
   EXPECT_EQ(log(), "[mouse0|button0|1]");
   button(SDL_BUTTON_LEFT, false);

   // Asleep it gives both back; woken while the GUI editor is awake it takes only the focus.
   named("Screen")->sleep();
   EXPECT_FALSE(keys->isMouseLocked());
   // The flag has to be set before awaken(), because the control decides about the mouse lock
   // while it wakes.
   guiEditorActive = true;
   named("Screen")->awaken();
   EXPECT_FALSE(keys->isMouseLocked());
   EXPECT_TRUE(keys->isFirstResponder());
}

TEST_F(GuiInputControlsTest, AFadeInClickReportsAndKeysAreConsumed)
{
   eval("function Intro::click(%this) { $log = $log @ \"click \"; }");
   show("new GuiFadeinBitmapCtrl(Intro) { profile = Clickable; position = \"100 100\"; extent = \"100 100\"; "
        "};");
   GuiFadeinBitmapCtrl* splash = named<GuiFadeinBitmapCtrl>("Intro");
   moveTo(150, 150);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "click ");
   splash->setFirstResponder();
   // A direct call is used to see the return value: true means the key is consumed. It also counts
   // as a click, so together with the tap below the log holds two.
   EXPECT_TRUE(splash->onKeyDown(GuiInputEvent()));
   tap(SDL_SCANCODE_X);
   EXPECT_EQ(log(), "click click ");

   // Times below 0 count as 0: the cycle is over at once and fully uncovered without a fade-out.
   eval("Intro.fadeInTime = -5; Intro.waitTime = -1; Intro.fadeOutTime = -1000;");
   bool finished = false;
   // With all three times counting as 0, an elapsed time of 0 already finishes the cycle, and the
   // overlay alpha is 0.
   EXPECT_EQ(splash->overlayAlpha(0, finished), 0);
   EXPECT_TRUE(finished);
   eval("Intro.fadeOutTime = 1000;");
   // 4000000000 does not fit a signed 32-bit integer, so this also checks that a very long elapsed
   // time is not taken as negative. With a fade-out of 1000 the finished overlay stays fully
   // opaque at 255.
   EXPECT_EQ(splash->overlayAlpha(4000000000u, finished), 255);
   EXPECT_TRUE(finished);
}

TEST_F(GuiInputControlsTest, TheBubbleOpensAtTheMouseAndTheNextClickClosesIt)
{
   eval("new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };"
        "new GuiControlProfile(GuiBubblePopupProfile) { modal = true; };"
        "new GuiControlProfile(GuiBubbleTextProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; };"
        "function Under::onMouseDown(%this) { $log = $log @ \"under \"; }");
   // Under fills the right part of the screen from x = 300, so the later click at (400, 200) lies
   // over it and would be logged if the bubble let it through.
   show("new GuiMouseEventCtrl(Under) { profile = Clickable; position = \"300 0\"; extent = \"340 480\"; };"
        "new GuiBubbleTextCtrl(Bubble) { profile = Clickable; position = \"100 100\"; extent = \"80 20\"; "
        "text = \"A long text that the popup shows in full\"; };");
   GuiBubbleTextCtrl* bubble = named<GuiBubbleTextCtrl>("Bubble");
   moveTo(110, 105);
   click(SDL_BUTTON_LEFT);
   ASSERT_TRUE(bubble->isPopupOpen());
   GuiControl* dialog = bubble->popupDialog();
   ASSERT_NE(dialog, nullptr);
   EXPECT_EQ(dialog->getParent(), canvas);
   EXPECT_EQ(dialog->getExtent(), Point2I(640, 480));
   GuiControl* popup = dialog->childAt(0);
   // The popup's corner is the click point (110, 105), not the bubble's own position (100, 100).
   EXPECT_EQ(popup->getBounds(), RectI(110, 105, 300, 55));
   // The text is as wide as given; the markup control sets its own height to its lines.
   EXPECT_EQ(popup->childAt(0)->getPosition(), Point2I(2, 2));
   // The popup's width of 300 less a margin of 2 on both sides gives 296.
   EXPECT_EQ(popup->childAt(0)->getExtent().x, 296);
   // This lock is what brings the next click to the bubble wherever the pointer is.
   EXPECT_TRUE(bubble->isMouseLocked());
   // Each of the three takes its own profile; the markup control holds the whole text.
   GuiMLTextCtrl* text = dynamic_cast<GuiMLTextCtrl*>(popup->childAt(0));
   ASSERT_NE(text, nullptr);
   EXPECT_STREQ(text->getValue(), "A long text that the popup shows in full");
   EXPECT_STREQ(dialog->getProfile()->getName(), "GuiModelessDialogProfile");
   EXPECT_STREQ(popup->getProfile()->getName(), "GuiBubblePopupProfile");
   EXPECT_STREQ(text->getProfile()->getName(), "GuiBubbleTextProfile");

   // The second click, over another control, reaches the bubble only and closes the popup.
   const SimObjectId dialogId = dialog->getId();
   moveTo(400, 200);
   log();
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(bubble->isPopupOpen());
   EXPECT_EQ(log(), "");
   EXPECT_EQ(Sim::objectById(dialogId), nullptr);
   EXPECT_FALSE(bubble->isMouseLocked());

   // Removed with the popup open: the popup goes and the mouse is free.
   moveTo(110, 105);
   click(SDL_BUTTON_LEFT);
   ASSERT_TRUE(bubble->isPopupOpen());
   const SimObjectId second = bubble->popupDialog()->getId();
   bubble->deleteObject();
   EXPECT_EQ(Sim::objectById(second), nullptr);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   moveTo(400, 200);
   click(SDL_BUTTON_LEFT);
   // Under now receives the same click that it missed while the popup was open, which shows that
   // no lock or dialog is left over.
   EXPECT_EQ(log(), "under ");
}

namespace
{
// Counts ticks and time advances separately, so that switching ticks off can be told apart from
// not being updated at all.
struct CountingTickCtrl : GuiTickCtrl
{
   S32 ticks = 0;
   S32 advances = 0;
   void processTick() override { ticks++; }
   void advanceTime(F32) override { advances++; }
};
} // namespace

TEST_F(GuiInputControlsTest, TickControlsSwitchTheirTicksFromScript)
{
   CountingTickCtrl* control = make<CountingTickCtrl>("Ticker");
   EXPECT_TRUE(control->isProcessingTicks());
   // A null argument stands for a call without one, which switches ticks on, whereas an explicit
   // empty string switches them off. "0.5" counts as true although its integer part is 0, "TRUE"
   // shows that case does not matter, and "word" is false. The last row leaves ticks off, which
   // the check after the loop relies on.
   const struct
   {
      const char* argument;
      bool on;
   } cases[] = {{"false", false}, {nullptr, true}, {"0", false}, {"1", true}, {"word", false},
                {"0.5", true},    {"TRUE", true},  {"0", false}, {"1", true}, {"", false}};
   for (const auto& c : cases)
   {
      if (c.argument)
         eval((std::string("Ticker.setProcessTicks(\"") + c.argument + "\");").c_str());
      else
         eval("Ticker.setProcessTicks();");
      EXPECT_EQ(control->isProcessingTicks(), c.on) << (c.argument ? c.argument : "no argument");
   }
   // Switched off it still advances with every main-loop pass, without ticks.
   control->ticks = control->advances = 0;
   ITickable::advanceTickables(100);
   EXPECT_EQ(control->ticks, 0);
   EXPECT_EQ(control->advances, 1);
   eval("Ticker.setProcessTicks(1);");
   ITickable::advanceTickables(100);
   // A lower bound is enough here: one pass of 100 may produce several ticks, and the test does
   // not fix their exact number.
   EXPECT_GE(control->ticks, 3);
   control->deleteObject();
}

TEST_F(GuiInputControlsTest, ControlsDeletedByTheirOwnCallbacksStopThere)
{
   // These handlers delete their own object while the control is still inside the call that
   // invoked them, so the control must not touch its members afterwards without checking that it
   // still exists.
   eval("new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };"
        "new GuiControlProfile(GuiBubblePopupProfile) { modal = true; };"
        "new GuiControlProfile(GuiBubbleTextProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; };"
        "function Doomed::onMouseDown(%this) { %this.delete(); }"
        "function Bar::onAction(%this) { %this.delete(); }"
        "function Gone::onDone(%this) { $log = $log @ \"done \"; %this.delete(); }");
   // Gone has all its times at 0, so its cycle ends during the pumping and onDone fires without
   // any input.
   show("new GuiMouseEventCtrl(Doomed) { profile = Clickable; position = \"0 0\"; extent = \"100 100\"; "
        "onMouseDownCommand = \"$log = $log @ \\\"cmd \\\";\"; };"
        "new GuiTimeBarCtrl(Bar) { profile = Clickable; position = \"200 0\"; extent = \"200 40\"; "
        "disableClicking = false; };"
        "new GuiFadeinBitmapCtrl(Gone) { profile = Clickable; position = \"0 200\"; extent = \"50 50\"; "
        "fadeInTime = 0; waitTime = 0; fadeOutTime = 0; };"
        "new GuiBubbleTextCtrl(Bubble) { profile = Clickable; position = \"300 300\"; extent = \"80 20\"; "
        "text = \"Popup\"; };");
   pump();
   EXPECT_EQ(named("Gone"), nullptr) << "deleted from its onDone";
   moveTo(50, 50);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(named("Doomed"), nullptr);
   moveTo(300, 20);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(named("Bar"), nullptr);
   // The missing "cmd " is the point: Doomed was deleted in its onMouseDown callback, so the
   // command that normally follows the callback did not run.
   EXPECT_EQ(log(), "done ");

   // The popup's dialog deleted by a script while open: the next click still closes cleanly.
   moveTo(310, 305);
   click(SDL_BUTTON_LEFT);
   GuiBubbleTextCtrl* bubble = named<GuiBubbleTextCtrl>("Bubble");
   ASSERT_TRUE(bubble->isPopupOpen());
   // The bubble still holds the mouse lock at this stage, so the next click goes to it although
   // its dialog no longer exists, and closing has to cope with that and release the lock.
   bubble->popupDialog()->deleteObject();
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(bubble->isPopupOpen());
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}
