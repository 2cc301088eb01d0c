// A canvas on a window of SDL's dummy driver with the null device: its layers of dialogs, input as
// a user's (SDL events pushed into the window manager's queue, a clock the test drives), window
// events, the frame's rules (GUI scale, fences, antialiasing), a canvas without an adapter, and a
// cell grid driven by keys and the mouse.

#include "gui/core/guiCanvas.h"

#include "app/gameInterface.h"
#include "core/util/journal/process.h"
#include "gfx/gfxInit.h"
#include "gfx/recordingDevice.h"
#include "gui/core/guiArrayCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"
#include "lighting/lightManager.h"
#include "lighting/recordingLightManager.h"
#include "platform/input/input.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"
#include "windowManager/windowTestSupport.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& eventLog()
{
   static std::vector<std::string> log;
   return log;
}

/// A control that writes the mouse and pad events it receives into the log as "<name>:<event>".
class RecordingCtrl : public GuiControl
{
public:
   bool lockOnDown = false;
   std::string tag() const { return getName() ? getName() : "?"; }
   void note(const std::string& what) { eventLog().push_back(tag() + ":" + what); }
   void onMouseDown(const GuiInputEvent& event) override
   {
      note("down" + std::to_string(event.mouseClickCount));
      if (lockOnDown)
         lockMouse();
   }
   void onMouseUp(const GuiInputEvent&) override
   {
      note("up");
      unlockMouse();
   }
   void onMouseEnter(const GuiInputEvent&) override { note("enter"); }
   void onMouseLeave(const GuiInputEvent&) override { note("leave"); }
   void onRightMouseDown(const GuiInputEvent& event) override
   {
      note("right" + std::to_string(event.mouseClickCount));
   }
   bool onPadUp(const GuiInputEvent&) override
   {
      note("padUp");
      return true;
   }
   bool onPadOther(const GuiInputEvent&) override
   {
      note("padOther");
      return true;
   }
};

class GuiCanvasTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(TabProfile) { tab = true; canKeyFocus = true; modal = true; };"
           "new GuiControlProfile(PassiveProfile) { modal = false; };");
      if (!makeCanvas)
         return;
      makeCanvasWindow();
      eventLog().clear();
   }

   RecordingCtrl* recorder(const char* name, GuiControl* parent, RectI bounds, const char* profile = nullptr)
   {
      RecordingCtrl* control = new RecordingCtrl();
      control->assignName(name);
      control->setBounds(bounds);
      if (profile)
         control->setProfile(named<GuiControlProfile>(profile));
      EXPECT_TRUE(control->registerWithSim());
      parent->addObject(control);
      return control;
   }
   std::string responder()
   {
      GuiControl* first = canvas->getFirstResponder();
      return first && first->getName() ? first->getName() : "none";
   }
   std::vector<std::string> takeLog()
   {
      std::vector<std::string> taken = eventLog();
      eventLog().clear();
      return taken;
   }

   bool makeCanvas = true;
};

std::vector<std::string> childNames(GuiControl* parent)
{
   std::vector<std::string> names;
   for (U32 i = 0; i < parent->size(); i++)
      names.push_back(parent->at(i)->getName() ? parent->at(i)->getName() : "?");
   return names;
}
} // namespace

TEST_F(GuiCanvasTest, DialogsKeepTheirLayersAroundTheContent)
{
   eval("new GuiControl(Main); new GuiControl(Other); new GuiControl(Low) { extent = \"101 50\"; };"
        "new GuiControl(High); new GuiControl(Middle); new GuiControl(Menu);");
   eval("Canvas.setContent(Main); Canvas.pushDialog(Low, 0, \"TRUE\"); Canvas.pushDialog(High, 2);"
        "Canvas.pushDialog(Middle, 1); Canvas.setMenuBar(Menu);");
   // A layer-1 dialog goes below the open layer-2 one; centring uses integer halves.
   EXPECT_EQ(VL2Test::lowerCase(childNames(canvas)),
             (std::vector<std::string>{"main", "low", "middle", "high", "menu"}));
   EXPECT_EQ(named("Low")->getPosition(), Point2I(270, 215));

   // New content keeps the later layers and drops layer-0 dialogs; the menu bar stays last.
   eval("Canvas.setContent(Other);");
   EXPECT_EQ(VL2Test::lowerCase(childNames(canvas)),
             (std::vector<std::string>{"other", "middle", "high", "menu"}));
   EXPECT_EQ(named("Low")->getGroup(), Sim::getGuiGroup());
   // With a menu bar the content lies below it.
   EXPECT_EQ(named("Other")->getBounds(), RectI(0, 32, 640, 448));
   EXPECT_EQ(named("Middle")->getBounds(), RectI(0, 0, 640, 480));

   // No control on layer 3: nothing goes.
   eval("Canvas.popLayer(3);");
   EXPECT_EQ(canvas->size(), 4u);
   eval("Canvas.popLayer(1);");
   EXPECT_EQ(VL2Test::lowerCase(childNames(canvas)), (std::vector<std::string>{"other", "high", "menu"}));
   // popDialog without a control pops the top of layer 0: the content itself.
   eval("Canvas.setMenuBar(0); Canvas.popLayer(2); Canvas.popDialog();");
   EXPECT_EQ(canvas->size(), 0u);
   EXPECT_EQ(eval("return Canvas.getContent();"), "-1");

   mCapture.clear();
   eval("Canvas.setContent(NoSuchControl); Canvas.pushDialog(NoSuchDialog);");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "GuiCanvas::setContent - Invalid control specified')"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "pushDialog(): Invalid control: NoSuchDialog"));
}

TEST_F(GuiCanvasTest, PoppingWithoutArgumentsTakesTheTopDialogOfLayerZero)
{
   eval("new GuiControl(Main); new GuiControl(First); new GuiControl(Second); new GuiControl(Above);"
        "Canvas.setContent(Main);");
   for (const char* pop : {"Canvas.popDialog();", "Canvas.popLayer();"})
   {
      SCOPED_TRACE(pop);
      eval("Canvas.pushDialog(First); Canvas.pushDialog(Second); Canvas.pushDialog(Above, 1);");
      eval(pop);
      EXPECT_EQ(VL2Test::lowerCase(childNames(canvas)), (std::vector<std::string>{"main", "first", "above"}));
      EXPECT_EQ(named("Second")->getGroup(), Sim::getGuiGroup());
      eval("Canvas.popDialog(First); Canvas.popDialog(Above);");
      ASSERT_EQ(canvas->size(), 1u);
   }
}

TEST_F(GuiCanvasTest, MouseInputCountsClicksAndTracksTheControlUnderTheCursor)
{
   // The screen itself is not modal, so a press over nothing modal reaches nobody.
   eval("new GuiControl(Screen) { profile = PassiveProfile; }; $globalUps = 0;"
        "function globalMouseUp() { $globalUps++; }");
   GuiControl* screen = named("Screen");
   recorder("Left", screen, RectI(0, 0, 100, 100));
   RecordingCtrl* right = recorder("Right", screen, RectI(200, 0, 100, 100));
   recorder("Passive", screen, RectI(400, 0, 100, 100), "PassiveProfile");
   eval("Canvas.setContent(Screen);");

   moveTo(10, 10);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()), (std::vector<std::string>{"left:enter"}));
   // Left, right, left, right within the double-click time: the count is shared by the buttons.
   click(SDL_BUTTON_LEFT);
   Platform::advanceTime(100);
   click(SDL_BUTTON_RIGHT);
   Platform::advanceTime(100);
   click(SDL_BUTTON_LEFT);
   Platform::advanceTime(100);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()),
             (std::vector<std::string>{"left:down1", "left:up", "left:right1", "left:down2", "left:up",
                                       "left:right3"}));
   // A move beyond the double-click area starts counting again.
   moveTo(30, 30);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()), (std::vector<std::string>{"left:down1", "left:up"}));
   EXPECT_EQ(Con::readIntVariable("$globalUps", 0), 3);

   // While a control holds the capture only it hears enter and leave.
   right->lockOnDown = true;
   moveTo(210, 10);
   button(SDL_BUTTON_LEFT, true);
   moveTo(10, 10);
   moveTo(220, 20);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()),
             (std::vector<std::string>{"left:leave", "right:enter", "right:down1", "right:leave",
                                       "right:enter", "right:up"}));

   // A press over a control that is not modal reaches nobody; the global release still runs.
   moveTo(410, 10);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()), (std::vector<std::string>{"right:leave"}));
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(takeLog(), (std::vector<std::string>{}));
   EXPECT_EQ(Con::readIntVariable("$globalUps", 0), 5);
   EXPECT_EQ(eval("return Canvas.getCursorPos();"), "410 10");
}

TEST_F(GuiCanvasTest, RefreshingTheMouseControlGivesTheControlUnderTheCursorAFreshEnter)
{
   eval("new GuiControl(Screen) { profile = PassiveProfile; };");
   recorder("Left", named("Screen"), RectI(0, 0, 100, 100));
   eval("Canvas.setContent(Screen);");
   moveTo(10, 10);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()), (std::vector<std::string>{"left:enter"}));
   // The control is forgotten, not left, and then found again under the cursor.
   eval("Canvas.refreshMouseControl();");
   EXPECT_EQ(VL2Test::lowerCase(takeLog()), (std::vector<std::string>{"left:enter"}));
   EXPECT_EQ(eval("return Canvas.getMouseControl();"), eval("return Left.getId();"));
}

TEST_F(GuiCanvasTest, WithTheCursorOffOnlyTheCanvasFieldsLetMouseEventsIn)
{
   eval("new GuiControl(Screen) { profile = PassiveProfile; };");
   GuiControl* screen = named("Screen");
   recorder("Left", screen, RectI(0, 0, 100, 100), "TabProfile");
   recorder("Right", screen, RectI(200, 0, 100, 100), "TabProfile");
   eval("Canvas.setContent(Screen);");
   moveTo(10, 10);
   EXPECT_EQ(VL2Test::lowerCase(takeLog()), (std::vector<std::string>{"left:enter"}));
   eval("Canvas.cursorOff();");
   takeLog();
   const struct
   {
      bool alwaysHandleButtons;
      bool forceMouseToGui;
      std::vector<std::string> moved;   // the log after a move over Right
      std::vector<std::string> clicked; // then after a left click
   } rows[] = {
       {false, false, {}, {}},
       // Buttons reach the GUI, at the point the canvas last heard of; moves do not.
       {true, false, {}, {"left:down1", "left:enter", "left:up"}},
       {false, true, {"left:leave", "right:enter"}, {"right:down1", "right:up"}},
   };
   S32 x = 210;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(x);
      eval(row.alwaysHandleButtons ? "Canvas.alwaysHandleMouseButtons = true;"
                                   : "Canvas.alwaysHandleMouseButtons = false;");
      canvas->setForceMouseToGui(row.forceMouseToGui);
      moveTo(x++, 10);
      EXPECT_EQ(VL2Test::lowerCase(takeLog()), row.moved);
      Platform::advanceTime(1000);
      click(SDL_BUTTON_LEFT);
      EXPECT_EQ(VL2Test::lowerCase(takeLog()), row.clicked);
   }
}

TEST_F(GuiCanvasTest, MouseButtonsPastTheMiddleOneStayWithTheGuiAndReachNoControl)
{
   eval("new GuiControl(Screen) { profile = PassiveProfile; };");
   recorder("Left", named("Screen"), RectI(0, 0, 100, 100));
   eval("Canvas.setContent(Screen);");
   moveTo(10, 10);
   takeLog();
   const struct
   {
      U32 button;
      std::vector<std::string> log; // after a press and a release
   } rows[] = {
       {KEY_BUTTON0, {"left:down1", "left:up"}},
       {KEY_BUTTON0 + 3, {}},
       {KEY_BUTTON0 + 4, {}},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.button);
      Platform::advanceTime(1000);
      for (U32 action : {U32(SI_MAKE), U32(SI_BREAK)})
      {
         InputEvent event;
         event.deviceType = MouseDeviceType;
         event.objType = SI_BUTTON;
         event.objInst = row.button;
         event.action = action;
         event.fValue = action == SI_MAKE ? 1.0f : 0.0f;
         EXPECT_TRUE(canvas->processInputEvent(event));
      }
      EXPECT_EQ(VL2Test::lowerCase(takeLog()), row.log);
   }
}

TEST_F(GuiCanvasTest, TabCyclesThroughActiveVisibleStopsAndWraps)
{
   eval("new GuiControl(Form) {"
        "   new GuiControl(NameField) { profile = TabProfile; };"
        "   new GuiControl(AgeField) { profile = TabProfile; active = false; };"
        "   new GuiControl(HiddenField) { profile = TabProfile; visible = false; };"
        "   new GuiControl(CityField) { profile = TabProfile; }; };"
        "Canvas.setContent(Form);");
   EXPECT_EQ(responder(), "none");
   named("NameField")->setFirstResponder();
   struct Step
   {
      SDL_Scancode modifier;
      const char* expected;
   } steps[] = {
       {SDL_SCANCODE_UNKNOWN, "CityField"}, // inactive and hidden are passed over
       {SDL_SCANCODE_UNKNOWN, "NameField"}, // past the last stop focus wraps to the first
       {SDL_SCANCODE_LSHIFT, "CityField"},  // backwards from the first: the last stop
       {SDL_SCANCODE_RSHIFT, "NameField"},
       {SDL_SCANCODE_LCTRL, "NameField"}, // another modifier does no tabbing
   };
   for (const Step& step : steps)
   {
      tap(SDL_SCANCODE_TAB, step.modifier);
      EXPECT_EQ(responder(), step.expected) << step.expected;
   }
   // The first responder's nextTabbable wins.
   eval("NameField.nextTabbable = \"AgeField\";");
   tap(SDL_SCANCODE_TAB);
   EXPECT_EQ(responder(), "AgeField");
}

TEST_F(GuiCanvasTest, TabWalksNestedStopsParentFirstAndBackwardsWrapsToTheLastStop)
{
   // Active stops in pre-order: Ahead, Box, Inside, Behind; Idle is an inactive stop inside Box.
   eval("new GuiControl(Nested) {"
        "   new GuiControl(Ahead) { profile = TabProfile; };"
        "   new GuiControl(Box) { profile = TabProfile;"
        "      new GuiControl(Inside) { profile = TabProfile; };"
        "      new GuiControl(Idle) { profile = TabProfile; active = false; }; };"
        "   new GuiControl(Behind) { profile = TabProfile; nextTabbable = \"NoSuchControl\"; }; };"
        "Canvas.setContent(Nested);");
   named("Ahead")->setFirstResponder();
   struct Step
   {
      SDL_Scancode modifier;
      const char* expected;
   } steps[] = {
       {SDL_SCANCODE_UNKNOWN, "Box"},    // a parent before its children
       {SDL_SCANCODE_UNKNOWN, "Inside"}, // then its first child
       {SDL_SCANCODE_UNKNOWN, "Behind"}, // the inactive Idle is passed over
       {SDL_SCANCODE_UNKNOWN, "Ahead"},  // a name that names nothing: the ordinary order, wrapping
       {SDL_SCANCODE_LSHIFT, "Behind"},  // backwards from the first: the last stop
       {SDL_SCANCODE_LSHIFT, "Inside"},  // Idle passed over again
       {SDL_SCANCODE_LSHIFT, "Box"},     // a child's parent before it
   };
   // Object names are interned, the first spelling seen in the process kept: they compare without
   // case.
   for (const Step& step : steps)
   {
      tap(SDL_SCANCODE_TAB, step.modifier);
      EXPECT_STRCASEEQ(responder().c_str(), step.expected) << step.expected;
   }
   // Backwards, nextTabbable plays no part.
   eval("Box.nextTabbable = \"Behind\";");
   tap(SDL_SCANCODE_TAB, SDL_SCANCODE_RSHIFT);
   EXPECT_EQ(responder(), "Ahead");
}

TEST_F(GuiCanvasTest, AcceleratorsMatchEitherSideOfAModifier)
{
   eval("$pressed = 0; new GuiControl(Keys) { new GuiControl(Save) { accelerator = \"shift s\";"
        "   command = \"$pressed++;\"; }; new GuiControl(Gone) { accelerator = \"ctrl g\"; command = "
        "\"$pressed += 10;\"; }; };"
        "Canvas.setContent(Keys);");
   tap(SDL_SCANCODE_S, SDL_SCANCODE_LSHIFT);
   tap(SDL_SCANCODE_S, SDL_SCANCODE_RSHIFT);
   tap(SDL_SCANCODE_S);
   EXPECT_EQ(Con::readIntVariable("$pressed", 0), 2);
   // A control deleted while its dialog is open is passed over by the table.
   named("Gone")->deleteObject();
   tap(SDL_SCANCODE_G, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(Con::readIntVariable("$pressed", 0), 2);

   // The same for a button of an open dialog: its entry stays in the table until the layers change.
   eval("new GuiControl(Confirm) { new GuiButtonCtrl(Yes) { accelerator = \"y\"; command = \"$pressed += "
        "100;\"; }; }; Canvas.pushDialog(Confirm);");
   tap(SDL_SCANCODE_Y);
   EXPECT_EQ(Con::readIntVariable("$pressed", 0), 102);
   eval("Yes.delete();");
   tap(SDL_SCANCODE_Y);
   EXPECT_EQ(Con::readIntVariable("$pressed", 0), 102);
}

TEST_F(GuiCanvasTest, HeldSticksRepeatFasterUntilReleased)
{
   eval("new GuiControl(Pad);");
   RecordingCtrl* pad = recorder("Stick", named("Pad"), RectI(0, 0, 10, 10), "TabProfile");
   eval("Canvas.setContent(Pad);");
   pad->setFirstResponder();
   ASSERT_EQ(responder(), "Stick");
   auto stick = [](F32 value, U32 code = XI_THUMBLY)
   { Input::inputEventSignal().trigger(0, value, GamepadDeviceType, SI_AXIS, 0, U16(code), SI_MOVE, 0); };
   // Full deflection fires at once, then after waits of 450, 405 and 364.5 ms: each wait must be
   // passed. The factor is a float, so the second wait falls a sliver short of 405.
   std::vector<std::string> fired;
   const S32 times[] = {0, 450, 451, 855, 856, 1220, 1221};
   S32 previous = 0;
   for (S32 t : times)
   {
      mClock.advanceMilliseconds(t - previous);
      previous = t;
      stick(1.0f);
      std::vector<std::string> log = takeLog();
      fired.push_back(std::to_string(t) + (log.empty() ? "-" : "+"));
   }
   EXPECT_EQ(fired, (std::vector<std::string>{"0+", "450-", "451+", "855-", "856+", "1220-", "1221+"}));
   // Below half deflection the wait starts over.
   stick(0.2f);
   mClock.advanceMilliseconds(1001);
   stick(0.5f);
   EXPECT_EQ(takeLog(), (std::vector<std::string>{"Stick:padUp"}));
   mClock.advanceMilliseconds(2000);
   stick(0.9f, XI_LEFT_TRIGGER);
   EXPECT_EQ(takeLog(), (std::vector<std::string>{"Stick:padOther"}));
}

TEST_F(GuiCanvasTest, ClosingTheWindowWithoutAHandlerEndsTheProgramWithZero)
{
   SDL_Event event = {};
   event.type = SDL_WINDOWEVENT;
   event.window.windowID = windowId();
   event.window.event = SDL_WINDOWEVENT_CLOSE;
   push(event);
   EXPECT_FALSE(Process::processEvents());
   EXPECT_EQ(Process::exitCode(), 0);

   // With a canvas method the method decides. (Script functions outlive the test: the method
   // belongs to a canvas of this test's own.)
   eval("$closed = 0; function HandledCanvas::onWindowClose(%this) { $closed++; }"
        "new GuiCanvas(HandledCanvas);");
   GuiCanvas* handled = named<GuiCanvas>("HandledCanvas");
   ASSERT_NE(handled, nullptr);
   ASSERT_NE(handled->platformWindow(), nullptr);
   event.window.windowID =
       SDL_GetWindowID(static_cast<SDL_Window*>(handled->platformWindow()->nativeHandle()));
   push(event);
   EXPECT_TRUE(Process::processEvents());
   EXPECT_EQ(Con::readIntVariable("$closed", 0), 1);
}

TEST_F(GuiCanvasTest, TheWindowsFocusReachesTheCanvasScript)
{
   eval("$focus = \"\"; function Canvas::onGainFocus(%this) { $focus = $focus SPC \"gain\"; }"
        "function Canvas::onLoseFocus(%this) { $focus = $focus SPC \"lose\"; }");
   SDL_Event event = {};
   event.type = SDL_WINDOWEVENT;
   event.window.windowID = windowId();
   for (const Uint8 change :
        {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST})
   {
      event.window.event = change;
      push(event);
   }
   EXPECT_TRUE(Process::processEvents());
   EXPECT_EQ(std::string(Con::readVariable("$focus")), " lose gain lose");
}

TEST_F(GuiCanvasTest, CustomCursorDrawingReadsItsArgumentAsABoolean)
{
   PlatformWindow* window = canvas->platformWindow();
   ASSERT_NE(window, nullptr);
   const struct
   {
      const char* enable;
      bool systemCursorShown;
   } cases[] = {{"true", false}, {"0", true}, {"TRUE", false}, {"false", true}, {"2", false}, {"0", true}};
   for (const auto& c : cases)
   {
      eval((std::string("Canvas.enableCustomCursorDrawing(\"") + c.enable + "\");").c_str());
      EXPECT_EQ(window->isCursorVisible(), c.systemCursorShown) << c.enable;
   }
}

TEST_F(GuiCanvasTest, TheCursorPositionIsOneTextOrTwoNumbers)
{
   const struct
   {
      const char* call;
      Point2I position;
   } cases[] = {{"Canvas.setCursorPos(\"12 34\");", Point2I(12, 34)},
                {"Canvas.setCursorPos(50, 60);", Point2I(50, 60)},
                {"Canvas.setCursorPos(12, 34);", Point2I(12, 34)},
                {"Canvas.setCursorPos(\"70\");", Point2I(70, 0)}};
   for (const auto& c : cases)
   {
      eval(c.call);
      canvas->syncCursorFromWindow();
      EXPECT_EQ(canvas->getCursorPos(), c.position) << c.call;
   }
}

TEST_F(GuiCanvasTest, AChangedGuiScaleResizesTheChildrenAtTheNextFrame)
{
   eval("$sizes = \"\"; function Canvas::onResize(%this, %w, %h) { $sizes = $sizes SPC %w @ \"x\" @ %h; }"
        "new GuiControl(Scaled); Canvas.setContent(Scaled);");
   EXPECT_EQ(named("Scaled")->getExtent(), Point2I(640, 480));
   eval("$pref::Video::guiScale = 2; Canvas.repaint(-5);");
   EXPECT_EQ(std::string(Con::readVariable("$sizes")), " 1280x960");
   EXPECT_EQ(named("Scaled")->getExtent(), Point2I(1280, 960));
   // A damaged preference is kept within bounds.
   eval("$pref::Video::guiScale = 0; Canvas.repaint();");
   EXPECT_EQ(named("Scaled")->getExtent(), Point2I(160, 120));
}

TEST_F(GuiCanvasTest, DamagedSizePreferencesAreKeptWithinBounds)
{
   eval("new GuiControl(Scaled); Canvas.setContent(Scaled);");
   // The GUI scale stays within 0.25 to 4; one that is not a number counts as 1.
   const struct
   {
      const char* scale;
      Point2I extent;
   } scales[] = {{"100", {2560, 1920}}, {"-1", {160, 120}}, {"nan", {640, 480}}, {"0.5", {320, 240}}};
   for (const auto& row : scales)
   {
      eval((std::string("$pref::Video::guiScale = \"") + row.scale + "\"; Canvas.repaint();").c_str());
      EXPECT_EQ(named("Scaled")->getExtent(), row.extent) << row.scale;
   }
   // A new canvas takes its fence count from the preference, kept within 0 to 8.
   const struct
   {
      const char* count;
      S32 fences;
   } fences[] = {{"-5", 0}, {"100000", 8}, {"3", 3}};
   for (const auto& row : fences)
   {
      eval((std::string("$pref::Video::defaultFenceCount = ") + row.count + "; new GuiCanvas(Fenced);")
               .c_str());
      GuiCanvas* fenced = named<GuiCanvas>("Fenced");
      ASSERT_NE(fenced, nullptr);
      EXPECT_EQ(fenced->fenceCount(), row.fences) << row.count;
      fenced->deleteObject();
   }
   Con::writeVariable("$pref::Video::defaultFenceCount", "");
}

TEST_F(GuiCanvasTest, TheAntialiasRuleActsOncePerModeText)
{
   BasicLightManager lighting;
   lighting.activate(nullptr);
   eval("$pref::Video::mode = \"640 480 false 32 60 8\";");
   mCapture.clear();
   for (int frame = 0; frame < 3; frame++)
      eval("Canvas.repaint();");
   U32 said = 0;
   for (const auto& line : mCapture.all())
      said += line.text == "AntiAliasing has been enabled while running BasicLighting." ? 1 : 0;
   EXPECT_EQ(said, 1u);

   // A hand-edited mode cannot ask for a window larger than the device's textures; a sound one is
   // taken as it stands.
   eval("$pref::Video::mode = \"100000 70000 false 32 60 4\";");
   eval("Canvas.repaint();");
   const Point2I huge = canvas->platformWindow()->videoMode().resolution;
   EXPECT_GE(huge.x, 1);
   EXPECT_LE(huge.x, 16384);
   EXPECT_LE(huge.y, 16384);
   eval("$pref::Video::mode = \"800 600 false 32 60 2\";");
   eval("Canvas.repaint();");
   EXPECT_EQ(canvas->platformWindow()->videoMode().resolution, Point2I(800, 600));
   lighting.deactivate();
}

TEST_F(GuiCanvasTest, SwitchingToAdvancedLightingTurnsAntialiasingOffUnderTheSameModeText)
{
   eval("$pref::Video::mode = \"640 480 false 32 60 4\";");
   {
      BasicLightManager basic;
      basic.activate(nullptr);
      eval("Canvas.repaint();");
      basic.deactivate();
   }
   ASSERT_EQ(canvas->platformWindow()->videoMode().antialiasLevel, 4u);
   RecordingLightManager advanced("ADVLM");
   advanced.activate(nullptr);
   mCapture.clear();
   for (int frame = 0; frame < 2; frame++)
      eval("Canvas.repaint();");
   U32 said = 0;
   for (const auto& line : mCapture.all())
      said +=
          line.text == "AntiAliasing has been disabled; it is not compatible with AdvancedLighting." ? 1 : 0;
   EXPECT_EQ(said, 1u);
   EXPECT_EQ(canvas->platformWindow()->videoMode().antialiasLevel, 0u);
   advanced.deactivate();
}

namespace
{
/// The device's list of video modes, which only a device itself fills.
struct DeviceModes : GFXDevice
{
   static Vector<GFXVideoMode>& of(GFXDevice* device)
   {
      constexpr Vector<GFXVideoMode> GFXDevice::*list = &DeviceModes::mVideoModes;
      return device->*list;
   }
};

GFXVideoMode modeOf(S32 width, S32 height)
{
   GFXVideoMode mode;
   mode.resolution.set(width, height);
   return mode;
}
} // namespace

TEST_F(GuiCanvasTest, AMissingSideComesFromTheListedModesOrTheCurrentSize)
{
   mCapture.clear();
   eval("Canvas.setVideoMode(1024, 768, false);");
   EXPECT_EQ(canvas->platformWindow()->videoMode().resolution, Point2I(1024, 768));
   EXPECT_EQ(std::string(Con::readVariable("$pref::Video::mode")).substr(0, 15), "1024 768 false ");
   for (const auto& line : mCapture.all())
      EXPECT_EQ(line.text.find("Invalid resolution"), std::string::npos) << line.text;

   // In order, each from the size the row before left. A missing side is taken from the first
   // listed mode with the given one, else the current size stays; either way a warning names what
   // was asked and what is tried (the canvas goes on, although the text calls it an error).
   struct Row
   {
      bool listed;
      const char* call;
      Point2I applied;
      const char* said;
   };
   const Row rows[] = {
       {false, "Canvas.setVideoMode(0, 0, false);", Point2I(1024, 768),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (0, 0) - attempting (1024, 768)"},
       {false, "Canvas.setVideoMode(0, 600, false);", Point2I(1024, 768),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (0, 600) - attempting (1024, 768)"},
       {true, "Canvas.setVideoMode(640, 480, false);", Point2I(640, 480), nullptr},
       {true, "Canvas.setVideoMode(0, 768, false);", Point2I(1024, 768),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (0, 768) - attempting (1024, 768)"},
       {true, "Canvas.setVideoMode(800, 0, false);", Point2I(800, 600),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (800, 0) - attempting (800, 600)"},
       {true, "Canvas.setVideoMode(1280, 0, false);", Point2I(1280, 768),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (1280, 0) - attempting (1280, 768)"},
       {true, "Canvas.setVideoMode(999, 0, false);", Point2I(1280, 768),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (999, 0) - attempting (1280, 768)"},
       {true, "Canvas.setVideoMode(0, 0, false);", Point2I(1280, 768),
        "GuiCanvas::setVideoMode(): Error - Invalid resolution of (0, 0) - attempting (1280, 768)"},
   };
   Vector<GFXVideoMode>& modes = DeviceModes::of(canvas->platformWindow()->gfxDevice());
   const Vector<GFXVideoMode> kept = modes;
   for (const Row& row : rows)
   {
      modes.clear();
      if (row.listed)
         for (const GFXVideoMode& mode : {modeOf(800, 600), modeOf(1024, 768), modeOf(1280, 768)})
            modes.push_back(mode);
      mCapture.clear();
      eval(row.call);
      EXPECT_EQ(canvas->platformWindow()->videoMode().resolution, row.applied) << row.call;
      if (row.said)
         EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, row.said)) << row.call;
      else
         for (const auto& line : mCapture.all())
            EXPECT_EQ(line.text.find("Invalid resolution"), std::string::npos) << row.call;
   }
   modes = kept;
}

TEST_F(GuiCanvasTest, GoingFullscreenTakesTheFirstListedModeThatHoldsTheWindow)
{
   eval("Canvas.setVideoMode(1024, 768, false, 32);");
   Vector<GFXVideoMode>& modes = DeviceModes::of(canvas->platformWindow()->gfxDevice());
   const Vector<GFXVideoMode> kept = modes;
   modes.clear();
   // Too small, too low, another depth, then the first that holds 1024 x 768 at 32 bits.
   const struct
   {
      S32 width, height;
      U32 bitDepth;
   } listed[] = {{800, 600, 32}, {1280, 720, 32}, {1280, 1024, 16}, {1600, 1200, 32}, {1920, 1200, 32}};
   for (const auto& entry : listed)
   {
      GFXVideoMode mode = modeOf(entry.width, entry.height);
      mode.bitDepth = entry.bitDepth;
      modes.push_back(mode);
   }

   eval("Canvas.toggleFullscreen();");
   GFXVideoMode now = canvas->platformWindow()->videoMode();
   EXPECT_TRUE(now.fullScreen);
   EXPECT_EQ(now.resolution, Point2I(1600, 1200));
   EXPECT_EQ(eval("return Canvas.isFullscreen();"), "1");

   // Back to a window: only the flag changes.
   eval("Canvas.toggleFullscreen();");
   now = canvas->platformWindow()->videoMode();
   EXPECT_FALSE(now.fullScreen);
   EXPECT_EQ(now.resolution, Point2I(1600, 1200));

   // No listed mode holds the window: fullscreen at the size it has.
   modes.clear();
   modes.push_back(modeOf(800, 600));
   eval("Canvas.toggleFullscreen();");
   now = canvas->platformWindow()->videoMode();
   EXPECT_TRUE(now.fullScreen);
   EXPECT_EQ(now.resolution, Point2I(1600, 1200));
   eval("Canvas.toggleFullscreen();");
   modes = kept;
}

TEST(GuiCanvasModeTest, PreferredModesKeepTheirSidesWithinTheLargestTexture)
{
   struct Row
   {
      Point2I asked;
      Point2I kept;
   };
   // Without a device no limit is known but the common one.
   for (const Row& row : std::vector<Row>{{{800, 600}, {800, 600}},
                                          {{100000, 600}, {16384, 600}},
                                          {{0, -3}, {1, 1}},
                                          {{16384, 16385}, {16384, 16384}}})
   {
      GFXVideoMode mode;
      mode.resolution = row.asked;
      mode.antialiasLevel = 4;
      const GFXVideoMode kept = GuiCanvas::boundedMode(mode);
      EXPECT_EQ(kept.resolution, row.kept) << row.asked.x << " x " << row.asked.y;
      EXPECT_EQ(kept.antialiasLevel, 4u);
   }
}

// The dirty rectangles of the last two frames take part in each update; a taken rectangle ages by
// one frame per take, and empty ones still pull the union to their position (the origin).
TEST_F(GuiCanvasTest, DirtyRectanglesAgeOverTwoFramesAndJoinWithTheirPositions)
{
   eval("new GuiCanvas(DirtyRectsTest);");
   GuiCanvas* canvas = named<GuiCanvas>("DirtyRectsTest");
   ASSERT_NE(canvas, nullptr);
   const auto text = [](const RectI& r)
   {
      return std::to_string(r.point.x) + " " + std::to_string(r.point.y) + " " + std::to_string(r.extent.x) +
             " " + std::to_string(r.extent.y);
   };
   const RectI bounds(canvas->getPosition(), canvas->getExtent());
   ASSERT_GT(bounds.extent.x, 40);
   ASSERT_GT(bounds.extent.y, 20);
   const RectI withOrigin(0, 0, bounds.point.x + bounds.extent.x, bounds.point.y + bounds.extent.y);

   canvas->reset();
   EXPECT_EQ(text(canvas->takeDirtyUnion()), text(bounds));
   EXPECT_EQ(text(canvas->takeDirtyUnion()), text(withOrigin));
   EXPECT_EQ(text(canvas->takeDirtyUnion()), text(withOrigin)) << "the older slot still holds the bounds";
   EXPECT_EQ(text(canvas->takeDirtyUnion()), "0 0 0 0");

   // The first region of a frame is taken as it is, later ones widen it to their bounding box.
   canvas->addDirtyRegion(Point2I(10, 10), Point2I(5, 5));
   canvas->addDirtyRegion(Point2I(30, 5), Point2I(2, 2));
   EXPECT_EQ(text(canvas->takeDirtyUnion()), "0 0 32 15");
   canvas->deleteObject();
}

TEST_F(GuiCanvasTest, WithoutAnAdapterTheWindowMethodsDoNothingAndSaySoOnce)
{
   GFXInit::cleanup();
   GFXInit::registerDeviceSignal().removeAll();
   eval("new GuiCanvas(Bare);");
   GFXInit::cleanup();
   GuiCanvas* bare = named<GuiCanvas>("Bare");
   ASSERT_NE(bare, nullptr);
   EXPECT_EQ(bare->platformWindow(), nullptr);
   mCapture.clear();
   eval("Bare.showWindow(); Bare.setWindowTitle(\"x\"); Bare.repaint();");
   EXPECT_EQ(eval("return Bare.getVideoMode();"), "");
   EXPECT_EQ(eval("return Bare.getModeCount();"), "0");
   EXPECT_EQ(eval("return Bare.isFullscreen();"), "0");
   EXPECT_EQ(eval("return Bare.getWindowPosition();"), "0 0");
   EXPECT_EQ(eval("return Bare.clientToScreen(\"3 4\");"), "3 4");
   bare->renderFrame(false, true);
   bare->renderFrame(false, true);
   bare->enableKeyboardTranslation();
   bare->setCursorPos(Point2I(1, 1));
   U32 frames = 0;
   for (const auto& line : mCapture.all())
      frames += line.text == "GuiCanvas::renderFrame - no window present!" ? 1 : 0;
   EXPECT_EQ(frames, 1u);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "GuiCanvas::enableKeyboardTranslation - no window present!"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "GuiCanvas::setCursorPos - no window present!"));
}

TEST_F(GuiCanvasTest, CanvasesRaiseTheirMenuCallbacksAndOffscreenOnesOnlyTheLast)
{
   eval("$menus = \"\";"
        "function MenuCanvas::onCreateMenu(%this) { $menus = $menus SPC \"create\"; }"
        "function MenuCanvas::onDestroyMenu(%this) { $menus = $menus SPC \"destroy\"; }"
        "function MenuTexture::onCreateMenu(%this) { $menus = $menus SPC \"texture-create\"; }"
        "function MenuTexture::onDestroyMenu(%this) { $menus = $menus SPC \"texture-destroy\"; }"
        "new GuiCanvas(MenuCanvas); MenuCanvas.delete();"
        "new GuiOffscreenCanvas(MenuTexture); MenuTexture.delete();");
   EXPECT_EQ(std::string(Con::readVariable("$menus")), " create destroy texture-destroy");
}

// The menu bar found at creation waits for the first content: until then the canvas has no
// children, and the content it gets is the first one it has, with no previous content to unset.
TEST_F(GuiCanvasTest, TheGenericMenuBarJoinsWithTheFirstContent)
{
   eval("$unset = \"\";"
        "function PlatformGenericMenubar::onUnsetContent(%this, %new) { $unset = $unset SPC \"menu\"; }"
        "new GuiControl(PlatformGenericMenubar); new GuiControl(FirstContent);"
        "new GuiCanvas(MenuBarCanvas);");
   GuiCanvas* made = named<GuiCanvas>("MenuBarCanvas");
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->menuBar(), named("PlatformGenericMenubar"));
   EXPECT_EQ(made->size(), 0u);
   EXPECT_EQ(eval("return MenuBarCanvas.getContent();"), "-1");
   eval("MenuBarCanvas.setContent(FirstContent);");
   EXPECT_EQ(VL2Test::lowerCase(childNames(made)),
             (std::vector<std::string>{"firstcontent", "platformgenericmenubar"}));
   EXPECT_EQ(std::string(Con::readVariable("$unset")), "");
   eval("MenuBarCanvas.delete(); PlatformGenericMenubar.delete(); FirstContent.delete();");
}

TEST_F(GuiCanvasTest, TouchQueriesAnswerEmptyWhileTouchesAreIgnored)
{
   eval("new GuiControl(Touched); Canvas.setContent(Touched);");
   EXPECT_TRUE(canvas->ignoresTouches());
   EXPECT_EQ(eval("return Canvas.getActiveTouchCount(Touched);"), "0");
   EXPECT_EQ(eval("return Canvas.getActiveTouches(Touched);"), "");
   EXPECT_EQ(eval("return Canvas.getModifiedTouchCount();"), "0");
   EXPECT_EQ(eval("return Canvas.getModifiedTouches(0);"), "");
   EXPECT_EQ(eval("return Canvas.getModifiedTouch(0);"), "0");
}

namespace
{
/// The same canvas on the recording device, with fences and a window target it records.
class GuiCanvasFrameTest : public GuiCanvasTest
{
protected:
   void beforeDevice() override
   {
      GuiCanvasTest::beforeDevice();
      mDevice = new GFXTest::RecordingDevice;
      mDevice->makeFences = true;
      mDevice->makeWindowTargets = true;
      mDevice->setInitialized();
   }
   std::vector<std::string> fenceCalls()
   {
      std::vector<std::string> calls;
      for (const std::string& call : mDevice->takeCalls())
         if (call.rfind("issue", 0) == 0 || call.rfind("block", 0) == 0 || call == "present")
            calls.push_back(call);
      return calls;
   }
   GFXTest::RecordingDevice* mDevice = nullptr;
};
} // namespace

TEST_F(GuiCanvasFrameTest, ThreeFencesWaitOnTheFenceOfTwoFramesBefore)
{
   eval("Canvas.numFences = 3;");
   ASSERT_EQ(canvas->fenceCount(), 3);
   mDevice->takeCalls();
   std::vector<std::string> calls;
   for (int frame = 0; frame < 4; frame++)
   {
      eval("Canvas.repaint();");
      for (const std::string& call : fenceCalls())
         calls.push_back(call);
   }
   const std::string f1 = mDevice->label(canvas->fence(0)), f2 = mDevice->label(canvas->fence(1)),
                     f3 = mDevice->label(canvas->fence(2));
   EXPECT_EQ(calls, (std::vector<std::string>{"issue " + f1, "block " + f2, "present", "issue " + f2,
                                              "block " + f3, "present", "issue " + f3, "block " + f1,
                                              "present", "issue " + f1, "block " + f2, "present"}));
   // A damaged preference count is bounded.
   eval("Canvas.numFences = 100000;");
   EXPECT_EQ(canvas->fenceCount(), 8);
}

TEST_F(GuiCanvasFrameTest, FramesComeWhenDueAndPresentNothingWhileSuspended)
{
   auto frames = [this]
   {
      std::vector<std::string> seen;
      for (const std::string& call : mDevice->takeCalls())
         if (call == "beginScene" || call == "closeScene" || call == "present")
            seen.push_back(call);
      return seen;
   };
   const std::vector<std::string> whole{"beginScene", "closeScene", "present"};
   frames();
   eval("Canvas.repaint();");
   EXPECT_EQ(frames(), whole);
   // A repaint asked not sooner than 100 ms after the last frame waits for them.
   mClock.advanceMilliseconds(50);
   eval("Canvas.repaint(100);");
   EXPECT_EQ(frames(), std::vector<std::string>{});
   mClock.advanceMilliseconds(60);
   eval("Canvas.repaint(100);");
   EXPECT_EQ(frames(), whole);
   eval("Canvas.repaint(-5);");
   EXPECT_EQ(frames(), whole);

   // A suspended refresh opens and closes the device's frame and presents nothing.
   const auto saved = gGameInterface.graphicsRefreshSuspended;
   gGameInterface.graphicsRefreshSuspended = [] { return true; };
   eval("Canvas.repaint();");
   gGameInterface.graphicsRefreshSuspended = saved;
   EXPECT_EQ(frames(), (std::vector<std::string>{"beginScene", "closeScene"}));
}

namespace
{
/// A tooltip renderer that notes each tooltip it is asked to show and shows it.
struct TooltipNotes
{
   std::string control;
   std::vector<std::string> shown;
   bool show(const Point2I&, const Point2I&, const char*)
   {
      shown.push_back(control);
      return true;
   }
};
} // namespace

TEST_F(GuiCanvasFrameTest, ATooltipShowsAfterItsHoverTimeAndANeighboursAtOnce)
{
   eval("new GuiControl(TipScreen) { profile = PassiveProfile; };");
   GuiControl* screen = named("TipScreen");
   TooltipNotes notes[2];
   RecordingCtrl* controls[2] = {recorder("TipLeft", screen, RectI(0, 0, 100, 100)),
                                 recorder("TipRight", screen, RectI(100, 0, 100, 100))};
   for (int i = 0; i < 2; i++)
   {
      notes[i].control = i ? "right" : "left";
      controls[i]->setTooltipRenderer(GuiControl::TooltipRenderer(&notes[i], &TooltipNotes::show));
   }
   eval("TipLeft.tooltip = TipRight.tooltip = \"tip\"; TipLeft.hovertime = TipRight.hovertime = 1000;"
        "Canvas.setContent(TipScreen);");
   auto frameShows = [&]
   {
      eval("Canvas.repaint();");
      std::vector<std::string> all;
      for (TooltipNotes& note : notes)
      {
         all.insert(all.end(), note.shown.begin(), note.shown.end());
         note.shown.clear();
      }
      return all;
   };
   const std::vector<std::string> none;
   // Each move is a pass of the main loop, which draws a frame of its own.
   moveTo(10, 10);
   EXPECT_EQ(frameShows(), none);
   // Passing on before a tooltip showed: the next control waits its whole hover time.
   mClock.advanceMilliseconds(500);
   moveTo(110, 10);
   mClock.advanceMilliseconds(999);
   EXPECT_EQ(frameShows(), none);
   mClock.advanceMilliseconds(2);
   EXPECT_EQ(frameShows(), std::vector<std::string>{"right"});
   EXPECT_EQ(frameShows(), std::vector<std::string>{"right"});
   // Leaving a shown tooltip: the neighbour's shows at once.
   moveTo(10, 10);
   EXPECT_EQ(frameShows(), std::vector<std::string>{"left"});
}

TEST_F(GuiCanvasFrameTest, AControlAttachedToTheCursorFollowsItUntilLetGo)
{
   eval("new GuiControl(AttachScreen) { profile = PassiveProfile; };"
        "new GuiControl(Follower) { profile = PassiveProfile; position = \"0 0\"; extent = \"10 10\"; };"
        "AttachScreen.add(Follower); Canvas.setContent(AttachScreen);"
        "Canvas.attachControlToCursor(Follower);");
   moveTo(40, 30);
   eval("Canvas.repaint();");
   EXPECT_EQ(eval("return Follower.getPosition();"), "40 30");
   eval("Canvas.stopAttachControlToCursor();");
   moveTo(60, 50);
   eval("Canvas.repaint();");
   EXPECT_EQ(eval("return Follower.getPosition();"), "40 30");
   eval("AttachScreen.delete();");
}

TEST_F(GuiCanvasTest, ScriptsMayDeleteControlsFromEveryCallback)
{
   // Each case defines a callback that deletes a control, runs what raises it (and presses a key when
   // one is given), then draws a frame.
   struct Case
   {
      const char* setup;
      const char* trigger;
      const char* gone;
      SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
   } cases[] = {
       {"function Old::onUnsetContent(%this, %new) { %this.delete(); }", "Canvas.setContent(New);", "Old"},
       {"function Old::onUnsetContent(%this, %new) { %new.delete(); }", "Canvas.setContent(New);", "New"},
       {"function New::onSetContent(%this, %old) { Old.delete(); %this.delete(); }",
        "Canvas.setContent(New);", "New"},
       {"function Dlg::onDialogPush(%this) { %this.delete(); }", "Canvas.pushDialog(Dlg);", "Dlg"},
       {"function Dlg::onDialogPop(%this) { %this.delete(); }",
        "Canvas.pushDialog(Dlg); Canvas.popDialog(Dlg);", "Dlg"},
       {"function Kid::onWake(%this) { Holder.delete(); }", "Old.addGuiControl(Holder);", "Holder"},
       {"function Kid::onSleep(%this) { Holder.delete(); }",
        "Old.addGuiControl(Holder); Canvas.setContent(New);", "Holder"},
       {"function Kid::onVisible(%this, %on) { Holder.delete(); }",
        "Old.addGuiControl(Holder); Kid.setVisible(false);", "Holder"},
       {"function Kid::onActive(%this, %on) { Holder.delete(); }",
        "Old.addGuiControl(Holder); Holder.setActive(false);", "Holder"},
       {"function Notify::onResize(%this, %id) { Old.delete(); }",
        "Old.addGuiControl(Notify); Notify.setExtent(9, 9);", "Old"},
       {"function Old::onRemove(%this) { Canvas.popDialog(); }", "Old.delete();", "Old"},
       {"function Kid::onGainFirstResponder(%this) { Holder.delete(); }",
        "Old.addGuiControl(Holder); Kid.setProfile(TabProfile); Kid.makeFirstResponder(true);", "Holder"},
       {"function Inside::onLoseFirstResponder(%this) { Old.delete(); }",
        "Inside.setProfile(TabProfile); Inside.makeFirstResponder(true); New.setProfile(TabProfile);"
        "Canvas.pushDialog(New); New.makeFirstResponder(true);",
        "Old"},
       // An accelerator's command deleting its own control's parent, or the content around it.
       {"Kid.accelerator = \"k\"; Kid.command = \"Holder.delete();\";",
        "Old.addGuiControl(Holder); Canvas.setContent(Old);", "Holder", SDL_SCANCODE_K},
       {"Kid.accelerator = \"j\"; Kid.command = \"Old.delete();\";",
        "Old.addGuiControl(Holder); Canvas.setContent(Old);", "Old", SDL_SCANCODE_J},
   };
   for (const Case& c : cases)
   {
      eval("new GuiControl(Old) { new GuiControl(Inside); }; new GuiControl(New); new GuiControl(Dlg);"
           "new GuiControl(Holder) { new GuiControl(Kid); };"
           "new GuiScriptNotifyCtrl(Notify) { onResize = true; };"
           "Canvas.setContent(Old);");
      eval(c.setup);
      eval(c.trigger);
      if (c.key != SDL_SCANCODE_UNKNOWN)
         tap(c.key);
      pump();
      EXPECT_EQ(named(c.gone), nullptr) << c.trigger;
      // Clean up for the next case, callbacks first.
      for (const char* name : {"Old", "New", "Dlg", "Holder", "Notify"})
         if (GuiControl* left = named(name))
            left->deleteObject();
      eval("function Old::onUnsetContent() {} function Old::onRemove() {} function New::onSetContent() {}"
           "function Dlg::onDialogPush() {} function Dlg::onDialogPop() {} function Kid::onWake() {}"
           "function Kid::onSleep() {} function Kid::onVisible() {} function Kid::onActive() {}"
           "function Notify::onResize() {} function Kid::onGainFirstResponder() {}"
           "function Inside::onLoseFirstResponder() {}");
   }
}

TEST_F(GuiCanvasTest, AClickWhoseCommandDeletesItsControlAndADeletedDefaultProfile)
{
   eval("new GuiControl(Page) { new GuiControl(Doomed) { extent = \"50 50\"; command = \"Doomed.delete();\"; "
        "};"
        "   new GuiControl(Survivor) { position = \"100 0\"; extent = \"50 50\"; tooltip = \"tip\"; }; };"
        "Canvas.setContent(Page);");
   moveTo(10, 10);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(named("Doomed"), nullptr);
   moveTo(110, 10);
   mClock.advanceMilliseconds(400);
   pump();
   // Every control of the awake tree loses its profile and still draws, hits and sleeps.
   named<GuiControlProfile>("GuiDefaultProfile")->deleteObject();
   EXPECT_EQ(named("Survivor")->getProfile(), nullptr);
   eval("Canvas.repaint();");
   moveTo(120, 20);
   click(SDL_BUTTON_LEFT);
   named("Page")->deleteObject();
   pump();
}

TEST_F(GuiCanvasTest, CellGridsSelectWithKeysAndReleasesAndReportTheCellUnderTheMouse)
{
   // A grid of 5 x 30 cells of 80 x 30 below a header band of 16 and beside a header column of
   // 20, in a parent 300 high; every script callback is logged.
   eval(
       "new GuiControl(Screen) { profile = PassiveProfile;"
       "   new GuiControl(Frame) { position = \"0 0\"; extent = \"600 300\"; profile = PassiveProfile;"
       "      new GuiArrayCtrl(Grid) { position = \"0 0\"; profile = TabProfile; command = \"$log = $log @ "
       "\\\" command\\\";\";"
       "         altCommand = \"$log = $log @ \\\" alt\\\";\"; }; }; };"
       "function Grid::onSelect(%this, %c, %r) { $log = $log @ \" select\" SPC %c SPC %r; }"
       "function Grid::onCellSelected(%this, %cell) { $log = $log @ \" selected\" SPC %cell; }"
       "function Grid::onCellHighlighted(%this, %cell) { $log = $log @ \" over\" SPC %cell; }"
       "function Grid::onRightMouseDown(%this, %c, %r, %p) { $log = $log @ \" right\" SPC %c SPC %r SPC %p; }"
       "Canvas.setContent(Screen);");
   GuiArrayCtrl* grid = named<GuiArrayCtrl>("Grid");
   ASSERT_NE(grid, nullptr);
   grid->setHeaderSize(Point2I(20, 16));
   grid->setGridSize(Point2I(5, 30));
   EXPECT_EQ(grid->getExtent(), Point2I(420, 916));
   auto takeScriptLog = [this]()
   {
      const std::string text = Con::readVariable("$log");
      Con::writeVariable("$log", "");
      return text;
   };

   takeScriptLog();
   // Outside the grid: the selection is cleared and nobody hears of it.
   EXPECT_FALSE(grid->setSelectedCell(Point2I(5, 0)));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));
   EXPECT_EQ(takeScriptLog(), "");

   // Keys reach the first responder; with nothing selected any move selects the first cell.
   grid->setFirstResponder();
   ASSERT_EQ(VL2Test::lowerCase(responder()), "grid");
   struct KeyCase
   {
      SDL_Scancode key;
      Point2I from, to;
   } keys[] = {
       {SDL_SCANCODE_DOWN, {-1, -1}, {0, 0}},     {SDL_SCANCODE_PAGEUP, {-1, -1}, {0, 0}},
       {SDL_SCANCODE_LEFT, {2, 3}, {1, 3}},       {SDL_SCANCODE_RIGHT, {4, 3}, {4, 3}},
       {SDL_SCANCODE_UP, {2, 0}, {2, 0}},         {SDL_SCANCODE_PAGEDOWN, {2, 3}, {2, 12}},
       {SDL_SCANCODE_PAGEDOWN, {2, 25}, {2, 29}}, {SDL_SCANCODE_END, {2, 3}, {0, 29}},
       {SDL_SCANCODE_HOME, {2, 3}, {0, 0}},
   };
   for (const KeyCase& k : keys)
   {
      if (k.from.x < 0)
         grid->setSelectedCell(k.from);
      else
         ASSERT_TRUE(grid->setSelectedCell(k.from));
      takeScriptLog();
      tap(k.key);
      EXPECT_EQ(grid->getSelectedCell(), k.to)
          << SDL_GetScancodeName(k.key) << " from " << k.from.x << "," << k.from.y;
   }
   EXPECT_EQ(takeScriptLog(), " select 0 0 selected 0 0 command");

   // A parent lower than two cells pages by one row.
   named("Frame")->setExtent(Point2I(600, 50));
   grid->setSelectedCell(Point2I(1, 5));
   tap(SDL_SCANCODE_PAGEDOWN);
   EXPECT_EQ(grid->getSelectedCell(), Point2I(1, 6));
   named("Frame")->setExtent(Point2I(600, 300));

   // The mouse: every move over the grid reports the cell under it, also within one cell; over
   // the header column no cell.
   takeScriptLog();
   // (A move through the dummy driver arrives more than once, so only the kinds are compared.)
   auto onlyRepeats = [](const std::string& log, const std::string& entry)
   {
      if (log.empty() || log.size() % entry.size() != 0)
         return false;
      for (size_t at = 0; at < log.size(); at += entry.size())
         if (log.compare(at, entry.size(), entry) != 0)
            return false;
      return true;
   };
   moveTo(25, 20);
   EXPECT_TRUE(onlyRepeats(takeScriptLog(), " over 0 0"));
   moveTo(26, 21);
   EXPECT_TRUE(onlyRepeats(takeScriptLog(), " over 0 0"));
   moveTo(10, 40);
   EXPECT_TRUE(onlyRepeats(takeScriptLog(), " over -1 -1"));
   EXPECT_EQ(grid->mouseOverCell(), Point2I(-1, -1));

   // Selection happens on release; a double click on the same cell runs the alternate command
   // once, on the second release.
   grid->setSelectedCell(Point2I(-1, -1));
   moveTo(105, 50);
   takeScriptLog();
   click(SDL_BUTTON_LEFT);
   Platform::advanceTime(100);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(grid->getSelectedCell(), Point2I(1, 1));
   EXPECT_EQ(takeScriptLog(), " select 1 1 selected 1 1 command select 1 1 selected 1 1 command alt");
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(takeScriptLog(), "");
   button(SDL_BUTTON_LEFT, false);
   Platform::advanceTime(1000);

   // The right button names the cell and the point; over the header column nothing.
   takeScriptLog();
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(takeScriptLog(), " right 1 1 105 50");
   moveTo(10, 50);
   takeScriptLog();
   click(SDL_BUTTON_RIGHT);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(takeScriptLog(), "");

   // Asleep or inactive grids swallow keys and ignore releases.
   grid->setActive(false);
   grid->setSelectedCell(Point2I(2, 2));
   takeScriptLog();
   moveTo(105, 50);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(grid->getSelectedCell(), Point2I(2, 2));
}

TEST_F(GuiCanvasTest, TheCursorQueryPopsTheCanvassPushedShapeUnlessTheControlHoldsTheMouse)
{
   RecordingCtrl* control = recorder("Pointer", canvas, RectI(0, 0, 10, 10));
   PlatformCursorController* cursors = canvas->platformWindow()->cursorController();
   ASSERT_NE(cursors, nullptr);
   cursors->pushCursor(PlatformCursorController::curArrow);
   cursors->pushCursor(PlatformCursorController::curIBeam);
   const U32 pushed = cursors->cursorStack().size();
   canvas->setPushedCursorShape(PlatformCursorController::curIBeam);

   GuiCursor* cursor = nullptr;
   bool show = true;
   // Holding the mouse, the control keeps the shape the canvas pushed; and the base suggests none.
   control->lockMouse();
   ASSERT_TRUE(control->isMouseLocked());
   control->restoreCursor(cursor, show, GuiInputEvent());
   EXPECT_EQ(cursors->cursorStack().size(), pushed);
   EXPECT_EQ(canvas->pushedCursorShape(), S32(PlatformCursorController::curIBeam));
   EXPECT_EQ(cursor, nullptr);
   EXPECT_TRUE(show);

   // Otherwise the shape is popped once and the canvas's note cleared.
   control->unlockMouse();
   control->restoreCursor(cursor, show, GuiInputEvent());
   EXPECT_EQ(cursors->cursorStack().size(), pushed - 1);
   EXPECT_EQ(canvas->pushedCursorShape(), -1);
   control->restoreCursor(cursor, show, GuiInputEvent());
   EXPECT_EQ(cursors->cursorStack().size(), pushed - 1);
}
