/*
 * Turns mouse, accelerator and key input into one action and keeps the pressed, hovered and on
 * state that derived buttons draw from. A press locks the mouse and sets mDepressed, leaving and
 * re-entering clear and restore it, and the release runs onAction only if it is still set.
 * onAction changes the on state, tells the radio siblings, writes the console variable, raises
 * onClick and then calls the parent's action. Script may delete the button in any of these
 * callbacks, so the handlers hold the object and test isDeleted() before touching it again.
 */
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
                "@brief The base of every button: push, toggle and radio behaviour, radio groups among "
                "siblings, the text label and its language-table id, the button sounds of the profile "
                "and the click callbacks.\n\n"
                "It can be used as a button of its own when nothing more is needed; the other button "
                "controls derive from it.\n\n"
                "@ingroup GuiButtons");

namespace
{
const EngineEnumTable::Value kButtonTypeValues[] = {
    {ButtonTypePush, "PushButton", "A button that triggers an action when clicked."},
    {ButtonTypeCheck, "ToggleButton", "A button that is toggled between on and off state."},
    {ButtonTypeRadio, "RadioButton", "A button placed in groups for presenting choices."},
};
// The 3 must be kept equal to the number of rows above.
const EngineEnumTable kButtonTypeTable = {3, kButtonTypeValues};

const EngineTypeInfo* engineTypeGuiButtonType()
{
   // A function-local static, because the global sButtonType calls this during its own
   // construction, when the order of other globals cannot be relied on.
   static EngineZeroedTypeInfo type(
       "GuiButtonType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "How a button behaves when clicked: PushButton, ToggleButton or RadioButton.\n\n@ingroup GuiButtons",
       EngineTypeInstantiable, nullptr, &kButtonTypeTable);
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
   "Called when the left mouse button is pressed on the active button. Raised only while "
   "useMouseEvents is set.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseUp, GuiButtonCallbackHost, (),
   "Called when the left mouse button is released on the active button. Raised only while "
   "useMouseEvents is set.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onClick, GuiButtonCallbackHost, (),
   "Called when the button's action runs, as on a click or performClick(): after the on "
   "state changes and before command runs.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onDoubleClick, GuiButtonCallbackHost, (),
   "Called when the left mouse button is double-clicked on the button.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onRightClick, GuiButtonCallbackHost, (),
   "Called when the right mouse button is released over the button, even an inactive one.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseEnter, GuiButtonCallbackHost, (),
   "Called when the mouse comes over the button. Raised only while useMouseEvents is set.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseLeave, GuiButtonCallbackHost, (),
   "Called when the mouse leaves the button. Raised only while useMouseEvents is set.");
DefineSimCallbackSlot(GuiButtonBaseCtrl, onMouseDragged, GuiButtonCallbackHost, (),
   "Called on each mouse move with the left button held, once the mouse has moved more than "
   "2 pixels from where it was pressed. Raised only while useMouseEvents is set.");
// clang-format on

namespace
{
// The host slot comes first, and script is called only when it is empty and the control is
// properly added. A button still being set up therefore raises nothing in script.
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
   // Labels are held as interned strings, so the pointer is simply replaced on a change and the
   // button frees nothing.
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
                 "Name of a variable holding the number of the label's string in the control's language "
                 "table; on wake the label is taken from there.\n\n"
                 "@see setTextID\n"
                 "@see GuiControl::langTableMod\n"
                 "@see LangTable\n\n");
   registerField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl),
                 "Radio group number: radio buttons with the same number and the same parent form one "
                 "group, in which switching one on switches the others off.\n\n"
                 "The default group is -1.\n");
   registerField("buttonType", TypeGuiButtonType, Offset(mButtonType, GuiButtonBaseCtrl),
                 "Button behavior type.\n");
   registerField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl),
                 "If true, mouse events will be passed on to script.  Default is false.\n");
   // Despite its name, the flag is read on release: onMouseUp sets mForceHighlight from it just
   // before the action.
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
   // A button is locked when the global variable is true and the button lacks mTutorialEnabled; an
   // unset variable counts as false. onAction makes this test, so a locked button still plays its
   // sounds and raises its press callbacks.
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
   // A button without a variable name, null or empty, writes nothing.
   if (mConsoleVariable && *mConsoleVariable)
      Con::writeBoolVariable(mConsoleVariable, mStateOn);
}

void GuiButtonBaseCtrl::setText(const char* text)
{
   mButtonText = gInternTable->intern(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* id)
{
   // -1 stands for "no string", both as the default for a missing variable and as its value; the
   // label and mButtonTextID then stay as they were.
   const S32 n = Con::readIntVariable(id, -1);
   if (n == -1)
      return;
   // Stored before the table is asked, so a string missing now can still be found on a later wake.
   // Until then the old label stays.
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
      // The siblings are told first and the own state is set last, so the requested value stands
      // even if the message reaches this button too. The message also goes out for false, which
      // can leave the whole group off.
      notifySiblings(mRadioGroup);
      mStateOn = on;
   }
   requestRedraw();
}

void GuiButtonBaseCtrl::resetState()
{
   // The on state and mForceHighlight are left as they are.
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
   // The variable overrides the state the button had before it slept.
   if (mConsoleVariable && *mConsoleVariable)
      mStateOn = Con::readBoolVariable(mConsoleVariable, false);
   // Looked up again on each wake, so the label follows the language table as it is now and
   // replaces one set through text.
   if (mButtonTextID && *mButtonTextID)
      setTextID(mButtonTextID);
   return true;
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   // Taken before the first call that can run script, so isDeleted() can still be asked after the
   // object has been deleted.
   SimObjectHold hold(this);
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   playDownSound();
   mMouseDownPoint = event.mousePoint;
   // Each press starts a new drag test from the point just stored.
   mDragged = false;
   if (mUseMouseEvents)
   {
      raiseOnMouseDown();
      if (isDeleted())
         return;
   }
   // Locked after the onMouseDown callback, so a button that script has just deleted does not take
   // the mouse. From here the release comes to this button even if the mouse has left it.
   lockMouse();
   mDepressed = true;
   // The second press of a double click adds its callback and the alternate command, but it still
   // sets mDepressed, so its release runs the normal action as well.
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
         // Measured per axis: from a press at 10 10, a move to 12 12 is no drag yet, while 13 10
         // is. Once set, the flag stays for the rest of the press, so moving back to 10 10 still
         // raises the callback.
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
   // Requested before the callback, after which the button may be gone.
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
   // An inactive button makes no sound but is still marked as hovered.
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
   // Dragging off a held button cancels the press: a release outside finds mDepressed false and
   // runs no action. Without the lock, a press made by an accelerator key is left alone.
   if (isMouseLocked())
      mDepressed = false;
   mHighlighted = false;
}

void GuiButtonBaseCtrl::onMouseUp(const GuiInputEvent& event)
{
   // Comes before the mActive test, so a button made inactive while it was held still gives the
   // mouse back.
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
      // Set before the action, since the action may delete the button. A button locked by the
      // tutorial is not highlighted, as its action will not run either.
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

// There is no mActive test here, so an inactive button raises onRightClick too.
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
   // Focus moves only to buttons whose profile takes part in tabbing.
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
      // Cleared before the action, so the command already sees the button released.
      mDepressed = false;
      onAction();
      if (isDeleted())
         return;
   }
   requestRedraw();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiInputEvent& event)
{
   // An inactive button that receives a key reports it as handled and does not pass it to the
   // parent.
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
   // Tested here because the accelerator, the keys and performClick() arrive without going through
   // the mouse handlers.
   if (lockedByTutorial() || !mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = !mStateOn;
   else if (mButtonType == ButtonTypeRadio)
   {
      // Set before the siblings are told, the reverse of setStateOn. Clicking a radio button that
      // is already on leaves it on and still runs the rest of the action.
      mStateOn = true;
      notifySiblings(mRadioGroup);
   }
   requestRedraw();
   // Written after the siblings have written theirs: if a group shares one variable, their 0 comes
   // first and this button's 1 is what remains. It also comes before onClick, so script reads the
   // new value there.
   writeStateVariable();
   SimObjectHold hold(this);
   raiseOnClick();
   if (isDeleted())
      return;
   // The parent's action comes last, once the state, the variable and onClick are done, and is
   // skipped when onClick deleted the button.
   Parent::onAction();
}

void GuiButtonBaseCtrl::onSiblingMessage(GuiControl* sender, S32 group)
{
   // Push and toggle buttons ignore the message even when their group number matches.
   if (group != mRadioGroup || mButtonType != ButtonTypeRadio)
      return;
   requestRedraw();
   // Gives the right result for the sender too, should the message come back to it: it stays on
   // and the others go off.
   mStateOn = sender == this;
   writeStateVariable();
}

// --- methods ---------------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiButtonBaseCtrl, getText, const char*, (), , 0, 0,
   "The button's label text.\n\n"
   "@return The label.")
{
   return object->getText();
}

DefineSimMethod(GuiButtonBaseCtrl, performClick, void, (), , 0, 0,
   "Runs the button's action as a click by the user would.\n\n")
{
   // Goes straight to the action: no sound, no press or release callback and no change to
   // mDepressed, but an inactive or locked button still refuses.
   object->onAction();
}

DefineSimMethod(GuiButtonBaseCtrl, resetState, void, (), , 0, 0,
   "Clears the button's pressed and hovered state, without a redraw.\n\n")
{
   object->resetState();
}

DefineSimMethod(GuiButtonBaseCtrl, setStateOn, void, ( bool isOn ), ( true ), 2, 3,
   "Switches a toggle or radio button on or off; a push button and an inactive button "
   "ignore it. Switching a radio button on switches the others of its group off.\n\n"
   "@param isOn true to switch the button on.\n\n"
   "@note Neither the button's command nor its callbacks nor its variable are touched; "
   "performClick() runs the action.")
{
   // Called without an argument, the method switches the button on; the counts 2, 3 leave the
   // parameter optional.
   object->setStateOn(isOn);
}

DefineSimMethod(GuiButtonBaseCtrl, setText, void, ( const char* text ), , 3, 3,
   "Sets the button's label text.\n"
   "@param text The label.\n"
   "@note Not every button draws its label.\n\n"
   "@see getText\n"
   "@see setTextID\n")
{
   object->setText(text);
}

DefineSimMethod(GuiButtonBaseCtrl, setTextID, void, ( const char* id ), , 3, 3,
   "Sets the button's label from the control's language table.\n\n"
   "@param id Name of a variable holding the string's number; when the variable is empty or "
   "-1 nothing changes, and when the table lacks the string only textID changes.\n\n"
   "@note Not every button draws its label.\n\n"
   "@see setText\n"
   "@see getText\n"
   "@see GuiControl::langTableMod\n"
   "@see LangTable\n\n"
   "@ref Gui_i18n")
{
   object->setTextID(id);
}
// clang-format on
