/*
 * Turns GUI events into calls on host callback slots or, where no slot is set, on script methods
 * of the same name. The mouse handlers go straight to raiseMouse, or through relay when a command
 * field follows the callback. Left presses and releases must first pass lockedByTutorial, and with
 * mLockMouse set the button handlers take or release the mouse before the callback runs.
 * GuiInputCtrl pairs onWake, which claims the mouse and keyboard focus, with onSleep, which gives
 * both up. While it has them, onRawInput sorts device events, names them through InputNames and
 * passes them to raiseInputEvent.
 */
#include "gui/utility/guiMouseEventCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiEditorActive.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"
#include "platform/input/inputNames.h"

IMPLEMENT_CONOBJECT_FULL(GuiMouseEventCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other Script",
                         "A control that relays all mouse events to script.");
DefineSimCreateExport(GuiMouseEventCtrl);
SIM_REF_TYPE(GuiMouseEventCtrl);

IMPLEMENT_CONOBJECT_FULL(GuiInputCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other Script",
                         "A control that locks the mouse and reports all keyboard input events to script.");
DefineSimCreateExport(GuiInputCtrl);
SIM_REF_TYPE(GuiInputCtrl);

ConsoleDocClass(GuiMouseEventCtrl, "@brief An area that hands each mouse event inside it to a script "
                                   "callback, and runs the matching command field after five of them.\n\n"
                                   "With lockMouse set it keeps the mouse from a button press until "
                                   "the release. While $gButtonsGenerallyDisabled is true, left presses "
                                   "and releases are ignored unless tutorialEnabled is set.\n\n"
                                   "@ingroup GuiUtil");
ConsoleDocClass(GuiInputCtrl, "@brief While awake, takes the mouse and the keyboard focus and reports "
                              "each key, button and hat press to onInputEvent, as key-binding screens "
                              "need.\n\n"
                              "Pressing a modifier key alone reports nothing; its release is reported. "
                              "Axis motion passes on to the canvas. The mouse is not taken while the "
                              "GUI editor is awake.\n\n"
                              "@ingroup GuiUtil");

// clang-format off
#define MOUSE_CALLBACK(name, usage)                                                                          \
   DefineSimCallbackSlot(GuiMouseEventCtrl, name, GuiMouseEventCtrl::MouseCallbackHost,                      \
                         (U8 modifier, Point2I mousePoint, U8 mouseClickCount), usage)
// Each use defines a slot variable such as cbGuiMouseEventCtrl_onMouseDown, which the handler of
// the same name passes on. The slots share one signature, so raiseMouse can take whichever it is
// given.
MOUSE_CALLBACK(onMouseDown, "Called when the left mouse button is pressed in this control; onMouseDownCommand runs after it.");
MOUSE_CALLBACK(onMouseUp, "Called when the left mouse button is released in this control; onMouseUpCommand runs after it.");
MOUSE_CALLBACK(onMouseMove, "Called when the mouse moves in this control with no button held.");
MOUSE_CALLBACK(onMouseDragged, "Called when the mouse moves in this control with the left button held.");
MOUSE_CALLBACK(onMouseEnter, "Called when the mouse comes into this control; onMouseEnterCommand runs after it.");
MOUSE_CALLBACK(onMouseLeave, "Called when the mouse leaves this control; onMouseLeaveCommand runs after it.");
MOUSE_CALLBACK(onRightMouseDown, "Called when the right mouse button is pressed in this control.");
MOUSE_CALLBACK(onRightMouseUp, "Called when the right mouse button is released in this control; onRightMouseUpCommand runs after it.");
MOUSE_CALLBACK(onRightMouseDragged, "Called when the mouse moves in this control with the right button held.");
MOUSE_CALLBACK(onMiddleMouseDown, "Called when the middle mouse button is pressed in this control.");
MOUSE_CALLBACK(onMiddleMouseUp, "Called when the middle mouse button is released in this control.");
MOUSE_CALLBACK(onMiddleMouseDragged, "Called when the mouse moves in this control with the middle button held.");
#undef MOUSE_CALLBACK

typedef void (*GuiInputEventHost)(GuiInputCtrl* control, const char* device, const char* action, bool state);
DefineSimCallbackSlot(GuiInputCtrl, onInputEvent, GuiInputEventHost,
                      (const char* device, const char* action, bool state),
                      "Called for each key, mouse button or hat press while the control is awake, and "
                      "for the release of a modifier key.\n\n"
                      "@param device The device's name: \"keyboard\", \"mouse0\", \"joystick0\" or "
                      "\"gamepad0\" and so on\n"
                      "@param action The key or button name after the held modifiers, as \"shift a\"\n"
                      "@param state True for a press, false for a modifier key's release\n\n");
// clang-format on

GuiMouseEventCtrl::GuiMouseEventCtrl()
{
   // The five command fields start out sharing one interned pointer, so each points at a valid
   // string before a script assigns it.
   mOnMouseEnterCommand = gInternTable->intern("");
   mOnMouseLeaveCommand = mOnMouseEnterCommand;
   mOnMouseDownCommand = mOnMouseEnterCommand;
   mOnMouseUpCommand = mOnMouseEnterCommand;
   mOnRightMouseUpCommand = mOnMouseEnterCommand;
}

void GuiMouseEventCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMouseEventCtrl);
   beginFieldGroup("Input");
   registerField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl),
                 "Whether the control should lock the mouse between up and down button events.");
   endFieldGroup("Input");
   Parent::initPersistFields();
   registerField("onMouseEnterCommand", TypeString, Offset(mOnMouseEnterCommand, GuiMouseEventCtrl));
   registerField("onMouseLeaveCommand", TypeString, Offset(mOnMouseLeaveCommand, GuiMouseEventCtrl));
   registerField("onMouseDownCommand", TypeString, Offset(mOnMouseDownCommand, GuiMouseEventCtrl));
   registerField("onMouseUpCommand", TypeString, Offset(mOnMouseUpCommand, GuiMouseEventCtrl));
   registerField("onRightMouseUpCommand", TypeString, Offset(mOnRightMouseUpCommand, GuiMouseEventCtrl));

   // Scripts receive the modifier argument as a decimal number and can test its bits against these
   // variables.
   Con::writeIntVariable("$EventModifier::LSHIFT", SI_LSHIFT);
   Con::writeIntVariable("$EventModifier::RSHIFT", SI_RSHIFT);
   Con::writeIntVariable("$EventModifier::SHIFT", SI_SHIFT);
   Con::writeIntVariable("$EventModifier::LCTRL", SI_LCTRL);
   Con::writeIntVariable("$EventModifier::RCTRL", SI_RCTRL);
   Con::writeIntVariable("$EventModifier::CTRL", SI_CTRL);
   Con::writeIntVariable("$EventModifier::LALT", SI_LALT);
   Con::writeIntVariable("$EventModifier::RALT", SI_RALT);
   Con::writeIntVariable("$EventModifier::ALT", SI_ALT);
}

// Exactly one receiver is called: a set host slot wins, and the script method is then not run.
void GuiMouseEventCtrl::raiseMouse(MouseCallbackHost host, const char* name, const GuiInputEvent& event)
{
   if (host)
   {
      host(this, event.modifier, event.mousePoint, event.mouseClickCount);
      return;
   }
   // The script path calls a method on the object by name, so it is skipped until the control is
   // registered; the host slot above has no such condition.
   if (!isProperlyAdded())
      return;
   // The point travels as one argument of two numbers: a single click at x 120, y 45 with no
   // modifier arrives as "0", "120 45" and "1". The formatted temporaries live until the end of
   // the full statement, so the chars() pointers stay valid during the call.
   Con::executeMethod3(this, name, String::formatted("%d", S32(event.modifier)).chars(),
                       String::formatted("%d %d", event.mousePoint.x, event.mousePoint.y).chars(),
                       String::formatted("%d", S32(event.mouseClickCount)).chars());
}

void GuiMouseEventCtrl::relay(MouseCallbackHost host, const char* name, const GuiInputEvent& event,
                              StringTableEntry GuiMouseEventCtrl::*command)
{
   // The callback may delete the control: the command runs only when it is still there.
   SimObjectHold hold(this);
   raiseMouse(host, name, event);
   // Reading members here relies on the hold above, since the callback may have deleted the
   // control. A null command means that the event has no command field.
   if (isDeleted() || !command)
      return;
   // The field is read after the callback, so a callback that assigns a new command changes what
   // runs for this same event.
   const StringTableEntry text = this->*command;
   if (text && *text)
      Con::evaluateScript(text);
}

bool GuiMouseEventCtrl::lockedByTutorial() const
{
   // A variable that was never set reads as false, which lets clicks through. Only the left press
   // and release ask this; the right and middle buttons, motion, enter and leave are relayed
   // regardless.
   return Con::readBoolVariable("gButtonsGenerallyDisabled", false) && !mTutorialEnabled;
}

void GuiMouseEventCtrl::onMouseDown(const GuiInputEvent& event)
{
   // Returning first means an ignored press neither takes the mouse nor reaches script.
   if (lockedByTutorial())
      return;
   // The lock comes before relay because the callback or command may delete the control; nothing
   // in this handler touches a member after relay returns.
   if (mLockMouse)
      lockMouse();
   relay(cbGuiMouseEventCtrl_onMouseDown, "onMouseDown", event, &GuiMouseEventCtrl::mOnMouseDownCommand);
}

void GuiMouseEventCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (lockedByTutorial())
      return;
   // The mouse is released before script runs, so the callback already sees it unlocked and may
   // delete the control.
   if (mLockMouse)
      unlockMouse();
   relay(cbGuiMouseEventCtrl_onMouseUp, "onMouseUp", event, &GuiMouseEventCtrl::mOnMouseUpCommand);
}

void GuiMouseEventCtrl::onMouseMove(const GuiInputEvent& event)
{
   // Motion has no command field, so it needs neither relay nor its hold: nothing is read once the
   // callback returns.
   raiseMouse(cbGuiMouseEventCtrl_onMouseMove, "onMouseMove", event);
}

void GuiMouseEventCtrl::onMouseDragged(const GuiInputEvent& event)
{
   raiseMouse(cbGuiMouseEventCtrl_onMouseDragged, "onMouseDragged", event);
}

void GuiMouseEventCtrl::onMouseEnter(const GuiInputEvent& event)
{
   // Enter and leave commands still run while left clicks are being ignored, as hover is not
   // subject to lockedByTutorial.
   relay(cbGuiMouseEventCtrl_onMouseEnter, "onMouseEnter", event, &GuiMouseEventCtrl::mOnMouseEnterCommand);
}

void GuiMouseEventCtrl::onMouseLeave(const GuiInputEvent& event)
{
   relay(cbGuiMouseEventCtrl_onMouseLeave, "onMouseLeave", event, &GuiMouseEventCtrl::mOnMouseLeaveCommand);
}

void GuiMouseEventCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   // All three buttons share the mLockMouse setting, and each locks on its press and unlocks on
   // its release.
   if (mLockMouse)
      lockMouse();
   raiseMouse(cbGuiMouseEventCtrl_onRightMouseDown, "onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   if (mLockMouse)
      unlockMouse();
   // Of the right button's events only the release has a command field, hence relay here and
   // raiseMouse for the press and drag.
   relay(cbGuiMouseEventCtrl_onRightMouseUp, "onRightMouseUp", event,
         &GuiMouseEventCtrl::mOnRightMouseUpCommand);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiInputEvent& event)
{
   raiseMouse(cbGuiMouseEventCtrl_onRightMouseDragged, "onRightMouseDragged", event);
}

void GuiMouseEventCtrl::onMiddleMouseDown(const GuiInputEvent& event)
{
   if (mLockMouse)
      lockMouse();
   raiseMouse(cbGuiMouseEventCtrl_onMiddleMouseDown, "onMiddleMouseDown", event);
}

void GuiMouseEventCtrl::onMiddleMouseUp(const GuiInputEvent& event)
{
   if (mLockMouse)
      unlockMouse();
   // The middle button has no command fields, so its release ends with the callback.
   raiseMouse(cbGuiMouseEventCtrl_onMiddleMouseUp, "onMiddleMouseUp", event);
}

void GuiMouseEventCtrl::onMiddleMouseDragged(const GuiInputEvent& event)
{
   raiseMouse(cbGuiMouseEventCtrl_onMiddleMouseDragged, "onMiddleMouseDragged", event);
}

// --- GuiInputCtrl ----------------------------------------------------------------------------------------

bool GuiInputCtrl::onAdd()
{
   // Added without a profile, a control takes the one named after its class or the default, which
   // cannot hold the keyboard focus: the input control's own profile comes first.
   if (!mProfile)
      if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("GuiInputCtrlProfile"))
         setProfile(profile);
   return Parent::onAdd();
}

bool GuiInputCtrl::onWake()
{
   // Repeats the lookup of onAdd for a control that reaches this point without a profile; one
   // already set is left alone.
   if (!mProfile)
      if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("GuiInputCtrlProfile"))
         setProfile(profile);
   // A failed wake returns before the mouse or the focus is claimed, so there is nothing to give
   // back.
   if (!Parent::onWake())
      return false;
   if (!guiEditorActive)
      lockMouse();
   // The focus is taken even when the GUI editor is awake; only the mouse lock depends on that.
   setFirstResponder();
   return true;
}

void GuiInputCtrl::onSleep()
{
   // The parent goes to sleep first, then both claims of onWake are dropped. The unlock is
   // requested whether or not onWake took the lock.
   Parent::onSleep();
   unlockMouse();
   clearFirstResponder();
}

void GuiInputCtrl::raiseInputEvent(const char* device, const char* action, bool state)
{
   // The host slot receives the state as a bool, while script receives it as "1" or "0".
   if (cbGuiInputCtrl_onInputEvent)
      cbGuiInputCtrl_onInputEvent(this, device, action, state);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onInputEvent", device, action, state ? "1" : "0");
}

// Returns true only for events it has reported. Pressing left shift, then A, then releasing both
// makes two reports: the A press with its modifier prefix and state true, and the shift release
// with state false. The shift press and the A release return false.
bool GuiInputCtrl::onRawInput(const InputEvent& event)
{
   // The range test relies on the modifier key codes lying side by side from KEY_LCONTROL to
   // KEY_RSHIFT; a key code placed between them would be treated as a modifier.
   const bool modifierKey =
       event.objType == SI_KEY && event.objInst >= KEY_LCONTROL && event.objInst <= KEY_RSHIFT;
   if (event.action == SI_MAKE &&
       (event.objType == SI_BUTTON || event.objType == SI_POV || (event.objType == SI_KEY && !modifierKey)))
   {
      char device[16];
      // A device that has no name is not reported, and the event is left unhandled.
      if (!InputNames::getDeviceName(event.deviceType, event.deviceInst, device))
         return false;
      const String action = InputNames::describeEvent(event);
      raiseInputEvent(device, action.chars(), true);
      return true;
   }
   if (event.action == SI_BREAK && modifierKey)
   {
      // A release reports the bare key name, without the held-modifier prefix that describeEvent
      // gives a press. An unnamed key is left unhandled.
      String name;
      if (!InputNames::getKeyString(event.objInst, &name))
         return false;
      raiseInputEvent("keyboard", name.chars(), false);
      return true;
   }
   // Modifier presses, releases of ordinary keys and buttons, and axis motion all end here
   // unhandled.
   return false;
}
