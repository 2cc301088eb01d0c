// The script face of GuiControl: the class and its console types, $ThisControl, the fields, the
// callbacks with their host slots, the console methods with their engine-API exports, and the
// documentation fragments of setExtent.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineDoc.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "math/mathTypes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Binds GuiControl to the script console in both directions. Script reaches the control through
// registered fields and console methods, which mostly pass straight to the matching C++ call on
// the object. The control reaches script through the raise methods, which offer an event to a host
// function slot first and otherwise run the script method of the same name. Fields whose change
// must have side effects go through accessor functions, the others are tied to a member by offset.
// The callback slots have to be defined above the raise methods, which read them as cbGuiControl_
// variables.
IMPLEMENT_CONOBJECT_FULL(GuiControl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Core",
                         "Base class for GUI controls. Can also be used as a generic container.");
DefineSimCreateExport(GuiControl);
SIM_REF_TYPE(GuiControl);

ConsoleDocClass(GuiControl,
                "@brief The base of every GUI control, and a plain container for others.\n\n"
                "A control is a rectangle on the canvas that draws itself with its profile and may take "
                "mouse and keyboard input.\n\n"
                "Child controls are positioned relative to their parent and are owned by it: a control "
                "is a SimGroup of its children. A control without an explicit profile looks for the "
                "profile named after its class with \"Ctrl\" replaced by \"Profile\" and falls back to "
                "GuiDefaultProfile; a second profile, tooltipProfile, styles its tooltips. One control "
                "per canvas is the first responder and receives keyboard input.\n\n"
                "@ingroup GuiCore\n");

// --- fields ----------------------------------------------------------------------------------------------

bool GuiControl::setProfileField(void* object, void*, const char*, const char* value)
{
   // The text is looked up as a profile object, by name or id. When nothing of that type is found
   // the current profile stays, so setProfile() gets no null from this field.
   if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(value))
      static_cast<GuiControl*>(object)->setProfile(profile);
   // By the engine's convention for fields with accessors, false keeps the field code from writing
   // the raw text into the member itself. setProfile() has then done all the storing there is, and
   // a failed lookup changes nothing.
   return false;
}

// Needs its own setter because it must call setTooltipProfile(); the getter, which works from the
// member's address, is shared with the profile field.
bool GuiControl::setTooltipProfileField(void* object, void*, const char*, const char* value)
{
   if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(value))
      static_cast<GuiControl*>(object)->setTooltipProfile(profile);
   return false;
}

// Walks the whole text and stops at the first number that is infinite or NaN, logging the class,
// field and text. True means the caller may go on with the value; the function itself stores
// nothing. "10 20" passes, while "10 inf" and "1e999" are refused, the latter because strtod
// overflows to infinity. Null text counts as empty and passes.
bool GuiControl::finiteNumbersOrRefused(void* object, const char* field, const char* text)
{
   // Each word read as a number, as the field's type reads it; a word that is no number reads 0.
   const char* at = text ? text : "";
   // strtod skips leading blanks itself, so the loop needs no separate word splitting.
   while (*at)
   {
      char* end = nullptr;
      const F64 number = std::strtod(at, &end);
      if (!std::isfinite(number))
      {
         Con::errorPrintf("%s::%s - \"%s\" is refused: the field takes finite numbers only",
                          static_cast<SimObject*>(object)->getClassName(), field, text);
         return false;
      }
      // When strtod converts nothing it leaves end equal to at. Stepping one character on is then
      // what keeps the loop from running forever, for example on a letter or on a trailing blank.
      at = end == at ? at + 1 : end;
   }
   return true;
}

// Gives the text by which a profile can be looked up again: its name, or its id when it has no
// name. No profile gives an empty text, so callers need no null check of their own.
const char* GuiControl::profileFieldText(GuiControlProfile* profile)
{
   if (!profile)
      return "";
   return profile->getName() ? profile->getName() : Con::cstringToReturnBuffer(profile->getIdString());
}

const char* GuiControl::getProfileField(void*, void* address, const char*)
{
   // The address is that of the member itself, which must be a plain GuiControlProfile pointer for
   // this cast to hold. Working from the address and not the object lets one getter serve both
   // profile and tooltipProfile.
   return profileFieldText(*static_cast<GuiControlProfile**>(address));
}

bool GuiControl::setVisibleField(void* object, void*, const char*, const char* value)
{
   // Goes through setVisible() and not straight to mVisible, so assigning the field takes the same
   // path as calling the setVisible method from script.
   static_cast<GuiControl*>(object)->setVisible(Con::textToBool(value));
   return false;
}

bool GuiControl::setActiveField(void* object, void*, const char*, const char* value)
{
   // As with visible, the change goes through the control's setter and the false below leaves the
   // member to it.
   static_cast<GuiControl*>(object)->setActive(Con::textToBool(value));
   return false;
}

// Stores through the slot's address and does not use the object, which is why the three transition
// fields can share it. Each field passed here must therefore be a SimObjectRefSlot of Transition.
bool GuiControl::setTransitionField(void*, void* address, const char*, const char* value)
{
   // A text that names no transition leaves the field as it was.
   if (Transition* transition = Sim::lookupObjectOf<Transition>(value))
      static_cast<SimObjectRefSlot<Transition>*>(address)->assign(transition);
   return false;
}

const char* GuiControl::getTransitionField(void*, void* address, const char*)
{
   // The slot may hold no transition, which reads as an empty text. Otherwise the result is the
   // name, or the id for an unnamed transition, in the same way as for profiles.
   Transition* transition = static_cast<SimObjectRefSlot<Transition>*>(address)->get();
   if (!transition)
      return "";
   return transition->getName() ? transition->getName()
                                : Con::cstringToReturnBuffer(transition->getIdString());
}

void GuiControl::initPersistFields()
{
   // Guards the registrations below against being made a second time for this class.
   REGISTER_FIELDS_ONCE(GuiControl);
   // Each group opened here has to be closed under the same name before the next one opens. Offset
   // passes a bare byte position, so the type given with a field must match the member's real C++
   // type, or reads and writes would misinterpret its memory.
   beginFieldGroup("Layout");
   // The layout fields are registered without accessors, so no setter of the control is named for
   // them here, unlike visible and active. The setPosition and setExtent methods further down do
   // call the control's own functions.
   registerField("position", TypePoint2I, Offset(mPosition, GuiControl),
                 "The position relative to the parent control.");
   registerField("extent", TypePoint2I, Offset(mExtent, GuiControl), "The width and height of the control.");
   registerField(
       "minExtent", TypePoint2I, Offset(mMinExtent, GuiControl),
       "The minimum width and height of the control. The control will not be resized smaller than this.");
   registerField("horizSizing", TypeGuiHorizontalSizing, Offset(mHorizSizing, GuiControl),
                 "The horizontal resizing behavior.");
   registerField("vertSizing", TypeGuiVerticalSizing, Offset(mVertSizing, GuiControl),
                 "The vertical resizing behavior.");
   endFieldGroup("Layout");

   beginFieldGroup("Control");
   // The offset still matters although a setter is given: the getter reads the profile through
   // that address, while the setter works on the object.
   registerFieldWithAccessors("profile", GuiControlProfile::_smTypeId, Offset(mProfile, GuiControl),
                              setProfileField, getProfileField,
                              "The control profile that determines fill styles, font settings, etc.");
   // Only writing needs special care here, so the custom setter is paired with the default getter,
   // which reads the bool at the offset.
   registerFieldWithAccessors("visible", TypeBool, Offset(mVisible, GuiControl), setVisibleField,
                              defaultFieldGetFn, "Whether the control is visible or hidden.");
   registerFieldWithAccessors("active", TypeBool, Offset(mActive, GuiControl), setActiveField,
                              defaultFieldGetFn, "Whether the control is enabled for user interaction.");
   // These two names are registered without a type or member, so there is no value behind them.
   registerDeprecatedField("modal");
   registerDeprecatedField("setFirstResponder");
   registerField("variable", TypeString, Offset(mConsoleVariable, GuiControl),
                 "Name of the variable to which the value of this control will be synchronized.");
   // command and altCommand are String members, hence TypeRealString. variable and accelerator use
   // TypeString, which stands for a string table pointer; the two types are not interchangeable.
   registerField("command", TypeRealString, Offset(mConsoleCommand, GuiControl),
                 "Script run when the control's main action fires, such as a button click; while it runs, "
                 "$ThisControl holds the control. When empty, the control calls onAction() instead.");
   registerField("altCommand", TypeRealString, Offset(mAltConsoleCommand, GuiControl),
                 "Script run on the control's second action, such as a double click; while it runs, "
                 "$ThisControl holds the control.");
   registerField(
       "accelerator", TypeString, Offset(mAcceleratorKey, GuiControl),
       "Key combination that triggers the control's primary action when the control is on the canvas.");
   registerField("mouseThrough", TypeBool, Offset(mMouseThrough, GuiControl));
   registerField("tutorialEnabled", TypeBool, Offset(mTutorialEnabled, GuiControl));
   endFieldGroup("Control");

   beginFieldGroup("ToolTip");
   registerFieldWithAccessors("tooltipProfile", GuiControlProfile::_smTypeId,
                              Offset(mTooltipProfile, GuiControl), setTooltipProfileField, getProfileField,
                              "Control profile to use when rendering tooltips for this control.");
   registerField("tooltip", TypeRealString, Offset(mTooltip, GuiControl),
                 "String to show in tooltip for this control.");
   // Held as a whole number of milliseconds, so 1500 means one and a half seconds.
   registerField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl),
                 "Time for mouse to hover over control until tooltip is shown (in milliseconds).");
   endFieldGroup("ToolTip");

   beginFieldGroup("Editing");
   registerField("isContainer", TypeBool, Offset(mIsContainer, GuiControl),
                 "If true, the control may contain child controls.");
   endFieldGroup("Editing");

   beginFieldGroup("Localization");
   registerField("langTableMod", TypeString, Offset(mLangTableName, GuiControl),
                 "Name of string table to use for lookup of internationalized text.");
   endFieldGroup("Localization");

   registerField("velmoraToolTip", TypeString, Offset(mVelmoraToolTip, GuiControl));
   registerField("hasToolTip", TypeBool, Offset(mHasToolTip, GuiControl));
   // This field and the next two differ only in name and offset. The shared accessors tell them
   // apart by the address they are handed.
   registerFieldWithAccessors("transition", Transition::_smTypeId, Offset(mTransition, GuiControl),
                              setTransitionField, getTransitionField);
   registerFieldWithAccessors("OutTransition", Transition::_smTypeId, Offset(mOutTransition, GuiControl),
                              setTransitionField, getTransitionField);
   registerFieldWithAccessors("normalTransition", Transition::_smTypeId,
                              Offset(mNormalTransition, GuiControl), setTransitionField, getTransitionField);
   registerField("nextTabbable", TypeString, Offset(mNextTabbable, GuiControl));

   // Called last, so the inherited fields are registered after the control's own; leaving it out
   // would drop them from this class.
   Parent::initPersistFields();
}

void GuiControl::consoleInit()
{
   registerConsoleVariables();
}

void GuiControl::registerConsoleVariables()
{
   // Binds the script variable to the address of the static pointer, not to a copy, so script sees
   // whichever control smThisControl holds at the moment of reading. The type id is what lets the
   // pointer be shown to script as an object.
   Con::bindTypedVariable("$ThisControl", GuiControl::_smTypeId, &smThisControl,
                          "The control for which a command is currently being evaluated.  Only set during "
                          "'command' and altCommand callbacks to the control for which the command or "
                          "altCommand is invoked.");
}

// --- callbacks -------------------------------------------------------------------------------------------

// clang-format off
typedef void (*GuiControlCallbackHost)(GuiControl* control);
// Carries the new state as a bool. raiseState() turns the same value into "1" or "0" when it goes
// to script instead.
typedef void (*GuiControlStateCallbackHost)(GuiControl* control, bool state);
// The first control is the one receiving the event and the second is the one being dragged. The
// point is passed by value, though the raise methods take it by reference.
typedef void (*GuiControlDragCallbackHost)(GuiControl* control, GuiControl* payload, Point2I dropPoint);
// Each slot yields a variable named cbGuiControl_ plus the event name, a function pointer of the
// host type given here. The raise methods below test it for null, so the host type must fit the
// helper that calls it: raiseScript(), raiseState() or raiseDrag().
DefineSimCallbackSlot(GuiControl, onAdd, GuiControlCallbackHost, (),
   "Called once the control has been created and registered.");
DefineSimCallbackSlot(GuiControl, onRemove, GuiControlCallbackHost, (),
   "Called when the control is unregistered, before it is deleted.");
DefineSimCallbackSlot(GuiControl, onWake, GuiControlCallbackHost, (),
   "Called when the control wakes, as it or a parent is put on an awake canvas.");
DefineSimCallbackSlot(GuiControl, onSleep, GuiControlCallbackHost, (),
   "Called when the control goes to sleep, as it or a parent leaves the canvas.");
DefineSimCallbackSlot(GuiControl, onGainFirstResponder, GuiControlCallbackHost, (),
   "Called when the control becomes the first responder and so receives keyboard input.");
DefineSimCallbackSlot(GuiControl, onLoseFirstResponder, GuiControlCallbackHost, (),
   "Called when the control stops being the first responder.");
DefineSimCallbackSlot(GuiControl, onAction, GuiControlCallbackHost, (),
   "Called when the control's associated action is triggered and no 'command' is defined for the control.");
// onVisible and onActive use the state host type, since one event covers both directions of the
// change.
DefineSimCallbackSlot(GuiControl, onVisible, GuiControlStateCallbackHost, ( bool state ),
   "Called when the control is shown or hidden.\n"
   "@param state true when it has been shown.");
DefineSimCallbackSlot(GuiControl, onActive, GuiControlStateCallbackHost, ( bool state ),
   "Called when the control is made active or inactive.\n"
   "@param state true when it has been made active.");
DefineSimCallbackSlot(GuiControl, onDialogPush, GuiControlCallbackHost, (),
   "Called when the control is pushed as a dialog onto the canvas.");
DefineSimCallbackSlot(GuiControl, onDialogPop, GuiControlCallbackHost, (),
   "Called when the control is removed as a dialog from the canvas.");
// The four drag events share one host type and one helper. In script the handler gets the
// payload's id and then the point as a single "x y" text.
DefineSimCallbackSlot(GuiControl, onControlDragEnter, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a payload dragged by a GuiDragAndDropControl comes over the control.\n"
   "@param control The dragged control.\n"
   "@param dropPoint The mouse position on the canvas.");
DefineSimCallbackSlot(GuiControl, onControlDragExit, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a dragged payload leaves the control for another one.\n"
   "@param control The dragged control.\n"
   "@param dropPoint The mouse position on the canvas.");
DefineSimCallbackSlot(GuiControl, onControlDragged, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called while a dragged payload moves across the control.\n"
   "@param control The dragged control.\n"
   "@param dropPoint The mouse position on the canvas.");
DefineSimCallbackSlot(GuiControl, onControlDropped, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a dragged payload is dropped onto the control.\n"
   "@param control The dragged control.\n"
   "@param dropPoint The mouse position on the canvas.");
// clang-format on

void GuiControl::raiseScript(void (*host)(GuiControl*), const char* name)
{
   // A host function replaces the script method: when one is set, script is not called as well.
   // The registration check applies to the script path alone, so a host is also called for a
   // control that is not, or no longer, registered.
   if (host)
      host(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, name);
}

namespace
{
// Same choice between host and script as raiseScript(), with one argument more. Script handlers
// receive the state as "1" or "0", which script reads as true or false.
void raiseState(GuiControl* control, GuiControlStateCallbackHost host, const char* name, bool state)
{
   if (host)
      host(control, state);
   else if (control->isProperlyAdded())
      Con::executeMethod1(control, name, state ? "1" : "0");
}

// Passes a drag event to the control under the payload. A host gets the payload pointer as it is,
// which may be null, so it has to check; script gets an empty text in that case.
void raiseDrag(GuiControl* control, GuiControlDragCallbackHost host, const char* name, GuiControl* payload,
               const Point2I& point)
{
   if (host)
      host(control, payload, point);
   else if (control->isProperlyAdded())
   {
      // Both texts are kept in local String objects so that the character pointers handed to the
      // script call stay valid until it returns. A point of (12, -3) arrives as the one argument
      // "12 -3".
      const String id = payload ? String(payload->getIdString()) : String();
      const String where = String::formatted("%d %d", point.x, point.y);
      Con::executeMethod2(control, name, id.chars(), where.chars());
   }
}
} // namespace

void GuiControl::raiseOnAdd()
{
   // The slot is read anew at each raise, so a host set or removed later counts from the next
   // event on. The text must match the script method's name exactly as documented for the slot,
   // since nothing ties the two together at compile time.
   raiseScript(cbGuiControl_onAdd, "onAdd");
}
void GuiControl::raiseOnRemove()
{
   // The script handler runs only while the control still counts as registered, so this has to be
   // raised before that state is given up.
   raiseScript(cbGuiControl_onRemove, "onRemove");
}
void GuiControl::raiseOnWake()
{
   raiseScript(cbGuiControl_onWake, "onWake");
}
void GuiControl::raiseOnSleep()
{
   raiseScript(cbGuiControl_onSleep, "onSleep");
}
void GuiControl::raiseOnLoseFirstResponder()
{
   raiseScript(cbGuiControl_onLoseFirstResponder, "onLoseFirstResponder");
}
void GuiControl::raiseOnGainFirstResponder()
{
   raiseScript(cbGuiControl_onGainFirstResponder, "onGainFirstResponder");
}
void GuiControl::raiseOnAction()
{
   // Raises the event unconditionally; whether a command takes its place has to be decided by the
   // caller.
   raiseScript(cbGuiControl_onAction, "onAction");
}
void GuiControl::raiseOnVisible(bool state)
{
   // The caller supplies the new state; it is passed on without being compared with the control's
   // own flag, so an unchanged state raises the event too.
   raiseState(this, cbGuiControl_onVisible, "onVisible", state);
}
void GuiControl::raiseOnActive(bool state)
{
   raiseState(this, cbGuiControl_onActive, "onActive", state);
}
void GuiControl::raiseOnDialogPush()
{
   raiseScript(cbGuiControl_onDialogPush, "onDialogPush");
}
void GuiControl::raiseOnDialogPop()
{
   raiseScript(cbGuiControl_onDialogPop, "onDialogPop");
}

// In all four drag methods this object is the receiver of the event and the parameter is the
// dragged payload. Swapping them would run the handler on the wrong control.
void GuiControl::raiseOnControlDragEnter(GuiControl* control, const Point2I& dropPoint)
{
   raiseDrag(this, cbGuiControl_onControlDragEnter, "onControlDragEnter", control, dropPoint);
}

void GuiControl::raiseOnControlDragExit(GuiControl* control, const Point2I& dropPoint)
{
   raiseDrag(this, cbGuiControl_onControlDragExit, "onControlDragExit", control, dropPoint);
}

void GuiControl::raiseOnControlDragged(GuiControl* control, const Point2I& dropPoint)
{
   raiseDrag(this, cbGuiControl_onControlDragged, "onControlDragged", control, dropPoint);
}

void GuiControl::raiseOnControlDropped(GuiControl* control, const Point2I& dropPoint)
{
   raiseDrag(this, cbGuiControl_onControlDropped, "onControlDropped", control, dropPoint);
}

// --- methods ---------------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiControl, addGuiControl, void, ( GuiControl* control ), , 3, 3,
   "Adds a control as a child of this one; it keeps its position and size.\n\n"
   "@param control The control to add; nothing happens when it is not a GuiControl.")
{
   // An argument that does not resolve to a GuiControl arrives as null and is dropped here
   // silently.
   if (control)
      object->addObject(control);
}

// The default value and the count of 2 to 3 arguments let script call this with or without the
// argument; the counts include the method name and the object.
DefineSimMethod(GuiControl, clearFirstResponder, void, ( bool ignored ), ( false ), 2, 3,
   "Stops this control from being the first responder of its hierarchy.\n"
   "@param ignored Read and ignored; older scripts pass it.")
{
   object->clearFirstResponder();
}

DefineSimMethod(GuiControl, controlIsChild, bool, ( GuiControl* control ), , 3, 3,
   "Whether a control lies anywhere below this one.\n"
   "@param control The control to look for.\n"
   "@return true for a child, a child's child and so on; false otherwise.")
{
   // The null test comes first, so an unresolved control gives false and the search is not
   // started.
   return control && object->controlIsChild(control);
}

DefineSimMethod(GuiControl, findHitControl, GuiControl*, ( S32 x, S32 y ), , 4, 4,
   "The topmost visible child, on any layer, at a point, counting only children whose "
   "profile is modal.\n"
   "@param x X in this control's own coordinates.\n"
   "@param y Y in this control's own coordinates.\n"
   "@return That child, or this control when no child is there.")
{
   // The -1 stands for no starting layer, so that children on every layer are considered.
   return object->findHitControl(Point2I(x, y), -1);
}

DefineSimMethod(GuiControl, findHitControls, const char*, ( S32 x, S32 y, S32 width, S32 height ), , 6, 6,
   "The visible controls that overlap a rectangle.\n"
   "@param x Left edge, in this control's own coordinates.\n"
   "@param y Top edge, in this control's own coordinates.\n"
   "@param width Width in pixels.\n"
   "@param height Height in pixels.\n"
   "@return Their ids separated by spaces; \"\" when nothing is hit or only this control is.")
{
   // Collects the hits in a list first, then writes their ids into one text. An empty result is
   // returned both when the search reports failure and when the list holds nothing but this
   // control.
   Vector<GuiControl*> hits;
   if (!object->findHitControls(RectI(x, y, width, height), hits, 0, -1, 0))
      return "";
   // Filters just the case of a single entry. If this control is listed together with others, its
   // id stays in the result.
   if (hits.size() == 1 && hits[0] == object)
      return "";
   std::string ids;
   for (GuiControl* hit : hits)
   {
      // The blank goes before each id except the first, so hits 12 and 15 give "12 15" with no
      // blank at either end.
      if (!ids.empty())
         ids += ' ';
      ids += hit->getIdString();
   }
   // ids is destroyed on return, so its characters must be copied into the console's return
   // buffer; a pointer into the string would dangle.
   return Con::cstringToReturnBuffer(ids.c_str());
}

DefineSimMethod(GuiControl, getAspect, F32, (), , 0, 0,
   "Get the aspect ratio of the control's extents.\n"
   "@return The width of the control divided by its height.\n"
   "@see getExtent")
{
   // A control without height has no aspect: 0.
   const Point2I& extent = object->getExtent();
   // Both sides are converted to F32 before dividing, as integer division would turn 100 by 200
   // into 0 instead of 0.5. The test for zero height keeps the division from giving infinity or
   // NaN.
   return extent.y == 0 ? 0.0f : F32(extent.x) / F32(extent.y);
}

DefineSimMethod(GuiControl, getCenter, Point2I, (), , 0, 0,
   "The control's center point.\n"
   "@return Position plus half the extent, in parent coordinates.")
{
   // Halves are whole numbers, rounded toward zero. A control at (10, 20) with an extent of 101 by
   // 50 has its center at (60, 45).
   return object->getPosition() + Point2I(object->getExtent().x / 2, object->getExtent().y / 2);
}

DefineSimMethod(GuiControl, getExtent, Point2I, (), , 0, 0,
   "The control's size.\n"
   "@return \"width height\" in pixels.")
{
   return object->getExtent();
}

DefineSimMethod(GuiControl, getFirstResponder, GuiControl*, (), , 0, 0,
   "The first responder recorded on this control for its subtree.\n"
   "@return That control, or 0 when none.")
{
   return object->getFirstResponder();
}

DefineSimMethod(GuiControl, getGlobalCenter, Point2I, (), , 0, 0,
   "The control's center point on the canvas.\n"
   "@return The global position plus half the extent.")
{
   // Starts from the center in the control's own coordinates, where the upper left corner is (0,
   // 0), so the position must not be added here as in getCenter.
   return object->toGlobalPoint(Point2I(object->getExtent().x / 2, object->getExtent().y / 2));
}

DefineSimMethod(GuiControl, getGlobalPosition, Point2I, (), , 0, 0,
   "The control's position on the canvas.\n"
   "@return Its position plus those of all its parents.")
{
   // The control's own origin converted to canvas coordinates is its global position.
   return object->toGlobalPoint(Point2I(0, 0));
}

DefineSimMethod(GuiControl, getMinExtent, Point2I, (), , 0, 0,
   "The smallest size the control may be given.\n"
   "@return \"width height\" in pixels.")
{
   return object->getMinExtent();
}

DefineSimMethod(GuiControl, getParent, GuiControl*, (), , 0, 0,
   "The control this one is a child of.\n"
   "@return The parent, or 0 when the parent is not a GuiControl.")
{
   return object->getParent();
}

DefineSimMethod(GuiControl, getPosition, Point2I, (), , 0, 0,
   "The control's position.\n"
   "@return Its upper left corner in parent coordinates.")
{
   return object->getPosition();
}

DefineSimMethod(GuiControl, getRoot, GuiCanvas*, (), , 0, 0,
   "The canvas at the top of the control's hierarchy.\n"
   "@return The canvas, or 0 when the top is not a canvas.")
{
   return object->getRoot();
}

DefineSimConsoleMethod(GuiControl, getValue, const char*, (), , 2, 2, "")
{
   // getValue() may return null for a control without a value; script needs a text, so null
   // becomes an empty one.
   const char* value = object->getValue();
   return value ? value : "";
}

DefineSimConsoleMethod(GuiControl, isActive, bool, (), , 2, 2, "")
{
   return object->isActive();
}

DefineSimMethod(GuiControl, isAwake, bool, (), , 0, 0,
   "Whether the control is awake, as it is while on an awake canvas.\n"
   "@return true when awake.")
{
   return object->isAwake();
}

DefineSimMethod(GuiControl, isFirstResponder, bool, (), , 0, 0,
   "Whether the control is its canvas's first responder.\n"
   "@return true when it is.")
{
   return object->isFirstResponder();
}

DefineSimMethod(GuiControl, isMouseLocked, bool, (), , 0, 0,
   "Whether the canvas has locked the mouse to this control.\n"
   "@return true when it has.")
{
   return object->isMouseLocked();
}

DefineSimMethod(GuiControl, isVisible, bool, (), , 0, 0,
   "Whether the control's visible flag is set; a parent may still hide it.\n"
   "@return true when set.")
{
   return object->isVisible();
}

DefineSimConsoleMethod(GuiControl, makeFirstResponder, void, ( bool isFirst ), , 3, 3, "")
{
   // Sets or clears the flag through setFirstResponderFlag(), a different call from the one behind
   // setFirstResponder, so the two script methods are not interchangeable.
   object->setFirstResponderFlag(isFirst);
}

DefineSimMethod(GuiControl, pointInControl, bool, ( S32 x, S32 y ), , 4, 4,
   "Whether a point lies inside the control's rectangle.\n"
   "@param x X in parent coordinates.\n"
   "@param y Y in parent coordinates.\n"
   "@return true when inside; the right and bottom edges are outside.")
{
   return object->pointInControl(Point2I(x, y));
}

DefineSimConsoleMethod(GuiControl, poke, void, (), , 2, 2, "")
{
   object->poke();
}

DefineSimMethod(GuiControl, resize, void, ( S32 x, S32 y, S32 width, S32 height ), , 6, 6,
   "Moves and resizes the control in one step; its children follow their sizing rules.\n"
   "@param x New left edge, in parent coordinates.\n"
   "@param y New top edge, in parent coordinates.\n"
   "@param width New width in pixels.\n"
   "@param height New height in pixels.")
{
   // Position and extent go in together, so the control does not pass through a state with the new
   // position and the old size.
   object->resize(Point2I(x, y), Point2I(width, height));
}

// Called without an argument it activates the control; passing false is needed to deactivate it.
// It uses the same setter as the active field.
DefineSimMethod(GuiControl, setActive, void, ( bool state ), ( true ), 2, 3, "")
{
   object->setActive(state);
}

DefineSimMethod(GuiControl, setCenter, void, ( S32 x, S32 y ), , 4, 4,
   "Moves the control so that its center lies on a point.\n"
   "@param x Center X, in parent coordinates.\n"
   "@param y Center Y, in parent coordinates.")
{
   const Point2I& extent = object->getExtent();
   // Uses the same rounded halves as getCenter, so the two agree. With an extent of 51 by 20, a
   // center of (100, 100) puts the corner at (75, 90), and getCenter gives (100, 100) again.
   object->setPosition(Point2I(x - extent.x / 2, y - extent.y / 2));
}
// clang-format on

ConsoleMethod(GuiControl, setExtent, void, 3, 4, "")
{
   // Accepts two call forms, told apart by argc, which counts the method name and the object:
   // setExtent("200 100") has 3 and setExtent(200, 100) has 4. That is why the raw argv is read
   // here and not typed parameters.
   Point2I extent;
   if (argc == 3)
   {
      F32 width = 0.0f, height = 0.0f;
      // Both numbers must be read. A single number such as "200" gives one conversion, so an error
      // is logged and the extent stays unchanged.
      if (std::sscanf(argv[2], "%g %g", &width, &height) != 2)
      {
         Con::errorPrintf("GuiControl::setExtent, not enough parameters!");
         return;
      }
      // The text is read as floating point and cut toward zero, so "200.9 50" gives 200 by 50. The
      // two-argument form reaches the same whole numbers with strtol, which stops at the decimal
      // point and gives 0 for text that does not begin with a number.
      extent.set(S32(width), S32(height));
   }
   else
      extent.set(S32(std::strtol(argv[2], nullptr, 10)), S32(std::strtol(argv[3], nullptr, 10)));
   // Both forms end here, so any further handling of the size is left to the control's
   // setExtent().
   object->setExtent(extent);
}

// The method above is declared with an empty usage text, so its documentation comes from these two
// fragments, one for each call form. A change to the accepted arguments has to be repeated in the
// signatures here.
static DocFragment sSetExtentWidthHeightDoc(
    "@brief Resize the control to the given dimensions.\n\nChild controls will resize according to their "
    "layout "
    "settings.\n@param width The new width of the control in pixels.\n@param height The new height of the "
    "control in pixels.",
    "GuiControl", "void setExtent( S32 width, S32 height );");
static DocFragment sSetExtentPointDoc("@brief Resize the control to the given dimensions.\n\nChild controls "
                                      "with resize according to their layout "
                                      "settings.\n@param p The new ( width, height ) extents of the control.",
                                      "GuiControl", "void setExtent( Point2I p );");

// clang-format off
DefineSimMethod(GuiControl, setFirstResponder, void, (), , 0, 0,
   "Makes the control the first responder, which receives keyboard input; only when its "
   "profile lets it take key focus.")
{
   object->setFirstResponder();
}

DefineSimConsoleMethod(GuiControl, setNeverFuckingTransition, void, (), , 2, 2, "")
{
   // This method and the next set and clear the same setting, so the last call made decides.
   object->setNeverTransition(true);
}

DefineSimConsoleMethod(GuiControl, setNotNeverFuckingTransition, void, (), , 2, 2, "")
{
   object->setNeverTransition(false);
}

DefineSimMethod(GuiControl, setPosition, void, ( S32 x, S32 y ), , 4, 4,
   "Moves the control.\n"
   "@param x New left edge, in parent coordinates.\n"
   "@param y New top edge, in parent coordinates.")
{
   object->setPosition(Point2I(x, y));
}

DefineSimMethod(GuiControl, setPositionGlobal, void, ( S32 x, S32 y ), , 4, 4,
   "Moves the control to a position on the canvas.\n"
   "@param x New left edge, in canvas coordinates.\n"
   "@param y New top edge, in canvas coordinates.")
{
   Point2I point(x, y);
   // Takes off the position of every ancestor, up to and including the topmost control, leaving a
   // point relative to the direct parent. With a parent at (40, 30) inside a root at (10, 10),
   // canvas point (150, 120) becomes (100, 80). Without a parent the point is used unchanged.
   for (GuiControl* parent = object->getParent(); parent; parent = parent->getParent())
      point = point - parent->getPosition();
   object->setPosition(point);
}

DefineSimMethod(GuiControl, setProfile, void, ( GuiControlProfile* profile ), , 3, 3,
   "Replaces the control's profile, which sets its look and much of its behaviour.\n"
   "@param profile The new profile; nothing happens when it cannot be found.")
{
   // The same rule as for the profile field: a profile that cannot be found leaves the current one
   // in place.
   if (profile)
      object->setProfile(profile);
}

DefineSimConsoleMethod(GuiControl, setTransIn, void, (), , 2, 2, "")
{
   object->setTransIn();
}

DefineSimConsoleMethod(GuiControl, setTransNormal, void, (), , 2, 2, "")
{
   object->setTransNormal();
}

DefineSimConsoleMethod(GuiControl, setTransOut, void, (), , 2, 2, "")
{
   object->setTransOut();
}

DefineSimMethod(GuiControl, setValue, void, ( const char* value ), , 3, 3,
   "Sets the control's value; each kind of control reads it its own way.\n"
   "@param value The new value.\n")
{
   object->setValue(value);
}

// The default of true makes a call without arguments show the control. The visible field ends in
// the same setter, so both ways have the same effects.
DefineSimMethod(GuiControl, setVisible, void, ( bool state ), ( true ), 2, 3,
   "Shows or hides the control.\n"
   "@param state true to show it.\n")
{
   object->setVisible(state);
}
// clang-format on
