#include "gui/buttons/guiButtonBaseCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gui/core/guiControlProfile.h"
#include "platform/input/inputEvent.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiButtonBaseCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A basic button control.");
DefineSimCreateExport(GuiButtonBaseCtrl);
SIM_REF_TYPE(GuiButtonBaseCtrl);

ConsoleDocClass(GuiButtonBaseCtrl,
                "@brief The base class for the various button controls.\n\n"
                "This is the base class for the various types of button controls.  If no more specific "
                "functionality is required than offered by this class, then it can be instantiated and used "
                "directly.  Otherwise, its subclasses should be used.\n\n@ingroup GuiButtons");

namespace
{
const EngineEnumTable::Value kButtonTypeValues[] = {
    {ButtonTypePush, "PushButton", "A button that triggers an action when clicked."},
    {ButtonTypeCheck, "ToggleButton", "A button that is toggled between on and off state."},
    {ButtonTypeRadio, "RadioButton", "A button placed in groups for presenting choices."},
};
const EngineEnumTable kButtonTypeTable = {3, kButtonTypeValues};

const EngineTypeInfo* engineTypeGuiButtonType()
{
   static EngineZeroedTypeInfo type("GuiButtonType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Type of button control.\n\n@ingroup GuiButtons", EngineTypeInstantiable,
                                    nullptr, &kButtonTypeTable);
   return &type;
}
} // namespace

S32 TypeGuiButtonType = -1;
namespace
{
EnumConsoleType<S32> sButtonType(&TypeGuiButtonType, "TypeGuiButtonType", engineTypeGuiButtonType());
}

// clang-format off
typedef void (*GuiButtonCallbackHost)(GuiButtonBaseCtrl* control);
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseDown, GuiButtonCallbackHost, (),
   "If #useMouseEvents is true, this is called when the left mouse button is pressed on an (active) button.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseUp, GuiButtonCallbackHost, (),
   "If #useMouseEvents is true, this is called when the left mouse button is release over an (active) button.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onClick, GuiButtonCallbackHost, (),
   "Called when the primary action of the button is triggered (e.g. by a left mouse click).");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onDoubleClick, GuiButtonCallbackHost, (),
   "Called when the left mouse button is double-clicked on the button.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onRightClick, GuiButtonCallbackHost, (),
   "Called when the right mouse button is clicked on the button.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseEnter, GuiButtonCallbackHost, (),
   "If #useMouseEvents is true, this is called when the mouse cursor moves over the button (only if the button "
   "is the front-most visible control, though).");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseLeave, GuiButtonCallbackHost, (),
   "If #useMouseEvents is true, this is called when the mouse cursor moves off the button (only if the button "
   "had previously received an onMouseEvent() event).");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseDragged, GuiButtonCallbackHost, (),
   "If #useMouseEvents is true, this is called when a left mouse button drag is detected, i.e. when the user "
   "pressed the left mouse button on the control and then moves the mouse over a certain distance threshold "
   "with the mouse button still pressed.");
// clang-format on

namespace
{
void raise(GuiButtonBaseCtrl* control, GuiButtonCallbackHost host, const char* name)
{
   if (host)
      host(control);
   else if (control->isProperlyAdded())
      Con::executeMethod0(control, name);
}

/// Return or Space with no modifier: the keys that act for a held button.
bool isPressKey(const GuiInputEvent& event)
{
   return (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0;
}

} // namespace

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
{
   mButtonText = gInternTable->intern("Button", true);
   mActive = true;
}

void GuiButtonBaseCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiButtonBaseCtrl);
   beginFieldGroup("Button");
   registerField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl),
                 "Text label to display on button (if button class supports text labels).");
   registerField("textID", TypeString, Offset(mButtonTextID, GuiButtonBaseCtrl),
                 "ID of string in string table to use for text label on button.\n\n"
                 "@see setTextID\n@see GuiControl::langTableMod\n@see LangTable\n\n");
   registerField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl),
                 "Radio button toggle group number.  All radio buttons that are assigned the same #groupNum "
                 "and that are parented to the same control will synchronize their toggle state, i.e. if one "
                 "radio button is toggled on all other radio buttons in its group will be toggled off.\n\n"
                 "The default group is -1.\n");
   registerField("buttonType", TypeGuiButtonType, Offset(mButtonType, GuiButtonBaseCtrl),
                 "Button behavior type.\n");
   registerField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl),
                 "If true, mouse events will be passed on to script.  Default is false.\n");
   registerField("forceHighlightOnMouseDown", TypeBool,
                 Offset(mForceHighlightOnMouseDown, GuiButtonBaseCtrl));
   endFieldGroup("Button");
   Parent::initPersistFields();
}

void GuiButtonBaseCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::raiseOnMouseDown()
{
   raise(this, cbGuiButtonBaseCtrl_onMouseDown, "onMouseDown");
}
void GuiButtonBaseCtrl::raiseOnMouseUp()
{
   raise(this, cbGuiButtonBaseCtrl_onMouseUp, "onMouseUp");
}
void GuiButtonBaseCtrl::raiseOnClick()
{
   raise(this, cbGuiButtonBaseCtrl_onClick, "onClick");
}
void GuiButtonBaseCtrl::raiseOnRightClick()
{
   raise(this, cbGuiButtonBaseCtrl_onRightClick, "onRightClick");
}
void GuiButtonBaseCtrl::raiseOnDoubleClick()
{
   raise(this, cbGuiButtonBaseCtrl_onDoubleClick, "onDoubleClick");
}
void GuiButtonBaseCtrl::raiseOnMouseEnter()
{
   raise(this, cbGuiButtonBaseCtrl_onMouseEnter, "onMouseEnter");
}
void GuiButtonBaseCtrl::raiseOnMouseLeave()
{
   raise(this, cbGuiButtonBaseCtrl_onMouseLeave, "onMouseLeave");
}
void GuiButtonBaseCtrl::raiseOnMouseDragged()
{
   raise(this, cbGuiButtonBaseCtrl_onMouseDragged, "onMouseDragged");
}

// --- state -----------------------------------------------------------------------------------------------

bool GuiButtonBaseCtrl::lockedByTutorial() const
{
   return Con::readBoolVariable("gButtonsGenerallyDisabled", false) && !mTutorialEnabled;
}

void GuiButtonBaseCtrl::playDownSound()
{
   if (mProfile)
      mProfile->playButtonDownSound();
}

void GuiButtonBaseCtrl::playOverSound()
{
   if (mProfile)
      mProfile->playButtonOverSound();
}

void GuiButtonBaseCtrl::writeStateVariable()
{
   if (mConsoleVariable && *mConsoleVariable)
      Con::writeBoolVariable(mConsoleVariable, mStateOn);
}

void GuiButtonBaseCtrl::setText(const char* text)
{
   mButtonText = gInternTable->intern(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* id)
{
   const S32 n = Con::readIntVariable(id, -1);
   if (n == -1)
      return;
   mButtonTextID = gInternTable->intern(id);
   if (const char* text = getLocalizedString(n))
      setText(text);
}

void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio)
   {
      notifySiblings(mRadioGroup);
      mStateOn = on;
   }
   requestRedraw();
}

void GuiButtonBaseCtrl::resetState()
{
   mDepressed = false;
   mHighlighted = false;
}

const char* GuiButtonBaseCtrl::getValue()
{
   return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setValue(const char* value)
{
   const char* text = value ? value : "";
   // Text that is no number reads as 0; a NaN is not 0 and so counts as on.
   mStateOn = strcasecmp(text, "true") == 0 || std::strtod(text, nullptr) != 0.0;
   writeStateVariable();
   requestRedraw();
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mConsoleVariable && *mConsoleVariable)
      mStateOn = Con::readBoolVariable(mConsoleVariable, false);
   if (mButtonTextID && *mButtonTextID)
      setTextID(mButtonTextID);
   return true;
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   SimObjectHold hold(this);
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   playDownSound();
   mMouseDownPoint = event.mousePoint;
   mDragged = false;
   if (mUseMouseEvents)
   {
      raiseOnMouseDown();
      if (isDeleted())
         return;
   }
   lockMouse();
   mDepressed = true;
   if (event.mouseClickCount == 2)
   {
      raiseOnDoubleClick();
      if (isDeleted())
         return;
      runAltCommand();
      if (isDeleted())
         return;
   }
   requestRedraw();
}

void GuiButtonBaseCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (mUseMouseEvents)
   {
      if (!mDragged)
      {
         const Point2I delta = event.mousePoint - mMouseDownPoint;
         mDragged = std::abs(delta.x) > 2 || std::abs(delta.y) > 2;
      }
      if (mDragged)
      {
         SimObjectHold hold(this);
         raiseOnMouseDragged();
         if (isDeleted())
            return;
      }
   }
   Parent::onMouseDragged(event);
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   requestRedraw();
   if (mUseMouseEvents)
   {
      raiseOnMouseEnter();
      if (isDeleted())
         return;
   }
   if (isMouseLocked())
   {
      // Pressed here, left and come back: held again, without a sound.
      mDepressed = true;
      mHighlighted = true;
      return;
   }
   if (mActive)
      playOverSound();
   mHighlighted = true;
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   requestRedraw();
   if (mUseMouseEvents)
   {
      raiseOnMouseLeave();
      if (isDeleted())
         return;
   }
   if (isMouseLocked())
      mDepressed = false;
   mHighlighted = false;
}

void GuiButtonBaseCtrl::onMouseUp(const GuiInputEvent& event)
{
   unlockMouse();
   if (!mActive)
      return;
   SimObjectHold hold(this);
   requestRedraw();
   if (mUseMouseEvents)
   {
      raiseOnMouseUp();
      if (isDeleted())
         return;
   }
   if (mDepressed)
   {
      if (mForceHighlightOnMouseDown && !lockedByTutorial())
         mForceHighlight = true;
      onAction();
      // The command may have closed the dialog and deleted the button with it.
      if (isDeleted())
         return;
   }
   mDepressed = false;
   mDragged = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   raiseOnRightClick();
   if (isDeleted())
      return;
   Parent::onRightMouseUp(event);
}

// --- keys ------------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::onAcceleratorDown(U32 index)
{
   if (!mActive)
      return;
   mDepressed = true;
   if (mProfile && mProfile->mTabable)
      setFirstResponder();
}

void GuiButtonBaseCtrl::onAcceleratorUp(U32 index)
{
   if (!mActive)
      return;
   SimObjectHold hold(this);
   if (mDepressed)
   {
      mDepressed = false;
      onAction();
      if (isDeleted())
         return;
   }
   requestRedraw();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mActive)
      return true;
   if (isPressKey(event))
   {
      playDownSound();
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiInputEvent& event)
{
   if (!mActive)
      return true;
   if (mDepressed && isPressKey(event))
   {
      onAction();
      return true;
   }
   return Parent::onKeyUp(event);
}

// --- the action ------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::onAction()
{
   if (lockedByTutorial() || !mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = !mStateOn;
   else if (mButtonType == ButtonTypeRadio)
   {
      mStateOn = true;
      notifySiblings(mRadioGroup);
   }
   requestRedraw();
   writeStateVariable();
   SimObjectHold hold(this);
   raiseOnClick();
   if (isDeleted())
      return;
   Parent::onAction();
}

void GuiButtonBaseCtrl::onSiblingMessage(GuiControl* sender, S32 group)
{
   if (group != mRadioGroup || mButtonType != ButtonTypeRadio)
      return;
   requestRedraw();
   mStateOn = sender == this;
   writeStateVariable();
}

// --- methods ---------------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiButtonBaseCtrl, getText, const char*, (), , 0, 0,
   "Get the text display on the button's label (if any).\n\n@return The button's label.")
{
   return object->getText();
}

DefineSimMethod(GuiButtonBaseCtrl, performClick, void, (), , 0, 0,
   "Simulate a click on the button.\n"
   "This method will trigger the button's action just as if the button had been pressed by the user.\n\n")
{
   object->onAction();
}

DefineSimMethod(GuiButtonBaseCtrl, resetState, void, (), , 0, 0,
   "Reset the mousing state of the button.\n\n"
   "This method should not generally be called.")
{
   object->resetState();
}

DefineSimMethod(GuiButtonBaseCtrl, setStateOn, void, ( bool isOn ), ( true ), 2, 3,
   "For toggle or radio buttons, set whether the button is currently activated or not.  For radio buttons, "
   "toggling a button on will toggle all other radio buttons in its group to off.\n\n"
   "@param isOn If true, the button will be toggled on (if not already); if false, it will be toggled off.\n\n"
   "@note Toggling the state of a button with this method will <em>not</em> not trigger the action associated "
   "with the button.  To do that, use performClick().")
{
   object->setStateOn(isOn);
}

DefineSimMethod(GuiButtonBaseCtrl, setText, void, ( const char* text ), , 3, 3,
   "Set the text displayed on the button's label.\n"
   "@param text The text to display as the button's text label.\n"
   "@note Not all buttons render text labels.\n\n"
   "@see getText\n@see setTextID\n")
{
   object->setText(text);
}

DefineSimMethod(GuiButtonBaseCtrl, setTextID, void, ( const char* id ), , 3, 3,
   "Set the text displayed on the button's label using a string from the string table assigned to the "
   "control.\n\n"
   "@param id Name of the variable that contains the integer string ID.  Used to look up string in table.\n\n"
   "@note Not all buttons render text labels.\n\n"
   "@see setText\n@see getText\n@see GuiControl::langTableMod\n@see LangTable\n\n@ref Gui_i18n")
{
   object->setTextID(id);
}
// clang-format on
