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

IMPLEMENT_CONOBJECT_FULL(GuiControl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Core",
                         "Base class for GUI controls. Can also be used as a generic container.");
DefineSimCreateExport(GuiControl);
SIM_REF_TYPE(GuiControl);

ConsoleDocClass(
    GuiControl,
    "@brief Base class for all Gui control objects.\n\n"
    "GuiControl is the basis for the Gui system.  It represents an individual control that can be placed "
    "on the canvas and with which the mouse and keyboard can potentially interact with.\n\n"
    "Child controls are positioned relative to their parent and are owned by it: a control is a SimGroup of "
    "its children. A control without an explicit profile looks for the profile named after its class with "
    "\"Ctrl\" replaced by \"Profile\" and falls back to GuiDefaultProfile; a second profile, tooltipProfile, "
    "styles its tooltips. One control per canvas is the first responder and receives keyboard input.\n\n"
    "@ingroup GuiCore\n");

// --- fields ----------------------------------------------------------------------------------------------

bool GuiControl::setProfileField(void* object, void*, const char*, const char* value)
{
   if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(value))
      static_cast<GuiControl*>(object)->setProfile(profile);
   return false;
}

bool GuiControl::setTooltipProfileField(void* object, void*, const char*, const char* value)
{
   if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(value))
      static_cast<GuiControl*>(object)->setTooltipProfile(profile);
   return false;
}

bool GuiControl::finiteNumbersOrRefused(void* object, const char* field, const char* text)
{
   // Each word read as a number, as the field's type reads it; a word that is no number reads 0.
   const char* at = text ? text : "";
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
      at = end == at ? at + 1 : end;
   }
   return true;
}

const char* GuiControl::profileFieldText(GuiControlProfile* profile)
{
   if (!profile)
      return "";
   return profile->getName() ? profile->getName() : Con::cstringToReturnBuffer(profile->getIdString());
}

const char* GuiControl::getProfileField(void*, void* address, const char*)
{
   return profileFieldText(*static_cast<GuiControlProfile**>(address));
}

bool GuiControl::setVisibleField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiControl*>(object)->setVisible(Con::textToBool(value));
   return false;
}

bool GuiControl::setActiveField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiControl*>(object)->setActive(Con::textToBool(value));
   return false;
}

bool GuiControl::setTransitionField(void*, void* address, const char*, const char* value)
{
   // A text that names no transition leaves the field as it was.
   if (Transition* transition = Sim::lookupObjectOf<Transition>(value))
      static_cast<SimObjectRefSlot<Transition>*>(address)->assign(transition);
   return false;
}

const char* GuiControl::getTransitionField(void*, void* address, const char*)
{
   Transition* transition = static_cast<SimObjectRefSlot<Transition>*>(address)->get();
   if (!transition)
      return "";
   return transition->getName() ? transition->getName()
                                : Con::cstringToReturnBuffer(transition->getIdString());
}

void GuiControl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiControl);
   beginFieldGroup("Layout");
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
   registerFieldWithAccessors("profile", GuiControlProfile::_smTypeId, Offset(mProfile, GuiControl),
                              setProfileField, getProfileField,
                              "The control profile that determines fill styles, font settings, etc.");
   registerFieldWithAccessors("visible", TypeBool, Offset(mVisible, GuiControl), setVisibleField,
                              defaultFieldGetFn, "Whether the control is visible or hidden.");
   registerFieldWithAccessors("active", TypeBool, Offset(mActive, GuiControl), setActiveField,
                              defaultFieldGetFn, "Whether the control is enabled for user interaction.");
   registerDeprecatedField("modal");
   registerDeprecatedField("setFirstResponder");
   registerField("variable", TypeString, Offset(mConsoleVariable, GuiControl),
                 "Name of the variable to which the value of this control will be synchronized.");
   registerField("command", TypeRealString, Offset(mConsoleCommand, GuiControl),
                 "Command to execute on the primary action of the control.\n\n@note Within this script code, "
                 "the control is available as $ThisControl.");
   registerField(
       "altCommand", TypeRealString, Offset(mAltConsoleCommand, GuiControl),
       "Command to execute on the secondary action of the control.\n\n@note Within this script code, "
       "the control is available as $ThisControl.");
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
   registerFieldWithAccessors("transition", Transition::_smTypeId, Offset(mTransition, GuiControl),
                              setTransitionField, getTransitionField);
   registerFieldWithAccessors("OutTransition", Transition::_smTypeId, Offset(mOutTransition, GuiControl),
                              setTransitionField, getTransitionField);
   registerFieldWithAccessors("normalTransition", Transition::_smTypeId,
                              Offset(mNormalTransition, GuiControl), setTransitionField, getTransitionField);
   registerField("nextTabbable", TypeString, Offset(mNextTabbable, GuiControl));

   Parent::initPersistFields();
}

void GuiControl::consoleInit()
{
   registerConsoleVariables();
}

void GuiControl::registerConsoleVariables()
{
   Con::bindTypedVariable("$ThisControl", GuiControl::_smTypeId, &smThisControl,
                          "The control for which a command is currently being evaluated.  Only set during "
                          "'command' and altCommand callbacks to the control for which the command or "
                          "altCommand is invoked.");
}

// --- callbacks -------------------------------------------------------------------------------------------

// clang-format off
typedef void (*GuiControlCallbackHost)(GuiControl* control);
typedef void (*GuiControlStateCallbackHost)(GuiControl* control, bool state);
typedef void (*GuiControlDragCallbackHost)(GuiControl* control, GuiControl* payload, Point2I dropPoint);
DefineSimCallbackSlot(GuiControl, onAdd, GuiControlCallbackHost, (),
   "Called when the control object is registered with the system after the control has been created.");
DefineSimCallbackSlot(GuiControl, onRemove, GuiControlCallbackHost, (),
   "Called when the control object is removed from the system before it is deleted.");
DefineSimCallbackSlot(GuiControl, onWake, GuiControlCallbackHost, (),
   "Called when the control is woken up.\n@ref GuiControl_Waking");
DefineSimCallbackSlot(GuiControl, onSleep, GuiControlCallbackHost, (),
   "Called when the control is put to sleep.\n@ref GuiControl_Waking");
DefineSimCallbackSlot(GuiControl, onGainFirstResponder, GuiControlCallbackHost, (),
   "Called when the control gains input focus.");
DefineSimCallbackSlot(GuiControl, onLoseFirstResponder, GuiControlCallbackHost, (),
   "Called when the control loses input focus.");
DefineSimCallbackSlot(GuiControl, onAction, GuiControlCallbackHost, (),
   "Called when the control's associated action is triggered and no 'command' is defined for the control.");
DefineSimCallbackSlot(GuiControl, onVisible, GuiControlStateCallbackHost, ( bool state ),
   "Called when the control changes its visibility state, i.e. when going from visible to invisible or vice "
   "versa.\n@param state The new visibility state.");
DefineSimCallbackSlot(GuiControl, onActive, GuiControlStateCallbackHost, ( bool state ),
   "Called when the control changes its activeness state, i.e. when going from active to inactive or vice "
   "versa.\n@param state The new activeness state.");
DefineSimCallbackSlot(GuiControl, onDialogPush, GuiControlCallbackHost, (),
   "Called when the control is pushed as a dialog onto the canvas.");
DefineSimCallbackSlot(GuiControl, onDialogPop, GuiControlCallbackHost, (),
   "Called when the control is removed as a dialog from the canvas.");
DefineSimCallbackSlot(GuiControl, onControlDragEnter, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a drag&drop operation through GuiDragAndDropControl has entered the control.");
DefineSimCallbackSlot(GuiControl, onControlDragExit, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a drag&drop operation through GuiDragAndDropControl has exited the control and moved over a "
   "different control.");
DefineSimCallbackSlot(GuiControl, onControlDragged, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a drag&drop operation through GuiDragAndDropControl is moving across the control after it has "
   "entered it.");
DefineSimCallbackSlot(GuiControl, onControlDropped, GuiControlDragCallbackHost,
   ( GuiControl* control, const Point2I& dropPoint ),
   "Called when a drag&drop operation through GuiDragAndDropControl has completed and is dropping its payload "
   "onto the control.");
// clang-format on

void GuiControl::raiseScript(void (*host)(GuiControl*), const char* name)
{
   if (host)
      host(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, name);
}

namespace
{
void raiseState(GuiControl* control, GuiControlStateCallbackHost host, const char* name, bool state)
{
   if (host)
      host(control, state);
   else if (control->isProperlyAdded())
      Con::executeMethod1(control, name, state ? "1" : "0");
}

void raiseDrag(GuiControl* control, GuiControlDragCallbackHost host, const char* name, GuiControl* payload,
               const Point2I& point)
{
   if (host)
      host(control, payload, point);
   else if (control->isProperlyAdded())
   {
      const String id = payload ? String(payload->getIdString()) : String();
      const String where = String::formatted("%d %d", point.x, point.y);
      Con::executeMethod2(control, name, id.chars(), where.chars());
   }
}
} // namespace

void GuiControl::raiseOnAdd()
{
   raiseScript(cbGuiControl_onAdd, "onAdd");
}
void GuiControl::raiseOnRemove()
{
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
   raiseScript(cbGuiControl_onAction, "onAction");
}
void GuiControl::raiseOnVisible(bool state)
{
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
   "Add the given control as a child to this control.\n\n"
   "This is synonymous to calling SimGroup::addObject.\n\n"
   "@param control The control to add as a child.\n"
   "@note The control will retain its current position and size.")
{
   if (control)
      object->addObject(control);
}

DefineSimMethod(GuiControl, clearFirstResponder, void, ( bool ignored ), ( false ), 2, 3,
   "Clear this control from being the first responder in its hierarchy chain.\n"
   "@param ignored Ignored.  Supported for backwards-compatibility.")
{
   object->clearFirstResponder();
}

DefineSimMethod(GuiControl, controlIsChild, bool, ( GuiControl* control ), , 3, 3,
   "Test whether the given control is a direct or indirect child to this control.\n"
   "@param control The potential child control.\n"
   "@return True if the given control is a direct or indirect child to this control.")
{
   return control && object->controlIsChild(control);
}

DefineSimMethod(GuiControl, findHitControl, GuiControl*, ( S32 x, S32 y ), , 4, 4,
   "Find the topmost child control located at the given coordinates.\n"
   "@note Only children that are modal are considered, across all layers.\n"
   "@param x The X coordinate in the control's own coordinate space.\n"
   "@param y The Y coordinate in the control's own coordinate space.\n"
   "@return The topmost child control at the given coordinates or the control itself if no child is there.")
{
   return object->findHitControl(Point2I(x, y), -1);
}

DefineSimMethod(GuiControl, findHitControls, const char*, ( S32 x, S32 y, S32 width, S32 height ), , 6, 6,
   "Find all visible child controls that intersect with the given rectangle.\n"
   "@param x The X coordinate of the rectangle's upper left corner in the control's own coordinate space.\n"
   "@param y The Y coordinate of the rectangle's upper left corner in the control's own coordinate space.\n"
   "@param width The width of the search rectangle in pixels.\n"
   "@param height The height of the search rectangle in pixels.\n"
   "@return A space-separated list of the IDs of all visible control objects intersecting the given "
   "rectangle, or an empty string if none.")
{
   Vector<GuiControl*> hits;
   if (!object->findHitControls(RectI(x, y, width, height), hits, 0, -1, 0))
      return "";
   if (hits.size() == 1 && hits[0] == object)
      return "";
   std::string ids;
   for (GuiControl* hit : hits)
   {
      if (!ids.empty())
         ids += ' ';
      ids += hit->getIdString();
   }
   return Con::cstringToReturnBuffer(ids.c_str());
}

DefineSimMethod(GuiControl, getAspect, F32, (), , 0, 0,
   "Get the aspect ratio of the control's extents.\n"
   "@return The width of the control divided by its height.\n"
   "@see getExtent")
{
   // A control without height has no aspect: 0.
   const Point2I& extent = object->getExtent();
   return extent.y == 0 ? 0.0f : F32(extent.x) / F32(extent.y);
}

DefineSimMethod(GuiControl, getCenter, Point2I, (), , 0, 0,
   "Get the coordinate of the control's center point relative to its parent.\n"
   "@return The coordinate of the control's center point in parent-relative coordinates.")
{
   return object->getPosition() + Point2I(object->getExtent().x / 2, object->getExtent().y / 2);
}

DefineSimMethod(GuiControl, getExtent, Point2I, (), , 0, 0,
   "Get the width and height of the control.\n@return A point structure containing the width of the control "
   "in x and the height in y.")
{
   return object->getExtent();
}

DefineSimMethod(GuiControl, getFirstResponder, GuiControl*, (), , 0, 0,
   "Get the first responder set on this GuiControl tree.\n"
   "@return The first responder set on the control's subtree.")
{
   return object->getFirstResponder();
}

DefineSimMethod(GuiControl, getGlobalCenter, Point2I, (), , 0, 0,
   "Get the coordinate of the control's center point in coordinates relative to the root control in its "
   "control hierarchy.\n@Return the center coordinate of the control in root-relative coordinates.")
{
   return object->toGlobalPoint(Point2I(object->getExtent().x / 2, object->getExtent().y / 2));
}

DefineSimMethod(GuiControl, getGlobalPosition, Point2I, (), , 0, 0,
   "Get the position of the control relative to the root of the GuiControl hierarchy it is contained in.\n"
   "@return The control's current position in root-relative coordinates.")
{
   return object->toGlobalPoint(Point2I(0, 0));
}

DefineSimMethod(GuiControl, getMinExtent, Point2I, (), , 0, 0,
   "Get the minimum allowed size of the control.\n"
   "@return The minimum size to which the control can be shrunk.")
{
   return object->getMinExtent();
}

DefineSimMethod(GuiControl, getParent, GuiControl*, (), , 0, 0,
   "Get the immediate parent control of the control.\n"
   "@return The immediate parent GuiControl or 0 if the control is not parented to a GuiControl.")
{
   return object->getParent();
}

DefineSimMethod(GuiControl, getPosition, Point2I, (), , 0, 0,
   "Get the control's current position relative to its parent.\n"
   "@return The coordinate of the control in its parent's coordinate space.")
{
   return object->getPosition();
}

DefineSimMethod(GuiControl, getRoot, GuiCanvas*, (), , 0, 0,
   "Get the canvas on which the control is placed.\n"
   "@return The canvas on which the control's hierarchy is currently placed or 0 if the control is not "
   "currently placed on a GuiCanvas.")
{
   return object->getRoot();
}

DefineSimConsoleMethod(GuiControl, getValue, const char*, (), , 2, 2, "")
{
   const char* value = object->getValue();
   return value ? value : "";
}

DefineSimConsoleMethod(GuiControl, isActive, bool, (), , 2, 2, "")
{
   return object->isActive();
}

DefineSimMethod(GuiControl, isAwake, bool, (), , 0, 0,
   "Test whether the control is currently awake.\n"
   "@return True if the control is currently awake.")
{
   return object->isAwake();
}

DefineSimMethod(GuiControl, isFirstResponder, bool, (), , 0, 0,
   "Test whether the control is the current first responder.\n"
   "@return True if the control is the current first responder.")
{
   return object->isFirstResponder();
}

DefineSimMethod(GuiControl, isMouseLocked, bool, (), , 0, 0,
   "Indicates if the mouse is locked in this control.\n"
   "@return True if the mouse is currently locked.")
{
   return object->isMouseLocked();
}

DefineSimMethod(GuiControl, isVisible, bool, (), , 0, 0,
   "Test whether the control is currently set to be visible.\n"
   "@return True if the control is currently set to be visible.")
{
   return object->isVisible();
}

DefineSimConsoleMethod(GuiControl, makeFirstResponder, void, ( bool isFirst ), , 3, 3, "")
{
   object->setFirstResponderFlag(isFirst);
}

DefineSimMethod(GuiControl, pointInControl, bool, ( S32 x, S32 y ), , 4, 4,
   "Test whether the given point lies within the rectangle of the control.\n"
   "@param x X coordinate of the point in parent-relative coordinates.\n"
   "@param y Y coordinate of the point in parent-relative coordinates.\n"
   "@return True if the point is within the control, false if not.")
{
   return object->pointInControl(Point2I(x, y));
}

DefineSimConsoleMethod(GuiControl, poke, void, (), , 2, 2, "")
{
   object->poke();
}

DefineSimMethod(GuiControl, resize, void, ( S32 x, S32 y, S32 width, S32 height ), , 6, 6,
   "Resize and reposition the control using the give coordinates and dimensions.  Child controls will resize "
   "according to their layout behaviors.\n"
   "@param x The new X coordinate of the control in its parent's coordinate space.\n"
   "@param y The new Y coordinate of the control in its parent's coordinate space.\n"
   "@param width The new width to which the control should be resized.\n"
   "@param height The new height to which the control should be resized.")
{
   object->resize(Point2I(x, y), Point2I(width, height));
}

DefineSimMethod(GuiControl, setActive, void, ( bool state ), ( true ), 2, 3, "")
{
   object->setActive(state);
}

DefineSimMethod(GuiControl, setCenter, void, ( S32 x, S32 y ), , 4, 4,
   "Set the control's position by its center point.\n"
   "@param x The X coordinate of the new center point of the control relative to the control's parent.\n"
   "@param y The Y coordinate of the new center point of the control relative to the control's parent.")
{
   const Point2I& extent = object->getExtent();
   object->setPosition(Point2I(x - extent.x / 2, y - extent.y / 2));
}
// clang-format on

ConsoleMethod(GuiControl, setExtent, void, 3, 4, "")
{
   Point2I extent;
   if (argc == 3)
   {
      F32 width = 0.0f, height = 0.0f;
      if (std::sscanf(argv[2], "%g %g", &width, &height) != 2)
      {
         Con::errorPrintf("GuiControl::setExtent, not enough parameters!");
         return;
      }
      extent.set(S32(width), S32(height));
   }
   else
      extent.set(S32(std::strtol(argv[2], nullptr, 10)), S32(std::strtol(argv[3], nullptr, 10)));
   object->setExtent(extent);
}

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
   "Make this control the current first responder, i.e. the control that receives keyboard input.\n"
   "@note The control must be focusable by the keyboard.")
{
   object->setFirstResponder();
}

DefineSimConsoleMethod(GuiControl, setNeverFuckingTransition, void, (), , 2, 2, "")
{
   object->setNeverTransition(true);
}

DefineSimConsoleMethod(GuiControl, setNotNeverFuckingTransition, void, (), , 2, 2, "")
{
   object->setNeverTransition(false);
}

DefineSimMethod(GuiControl, setPosition, void, ( S32 x, S32 y ), , 4, 4,
   "Position the control in the local space of the parent control.\n"
   "@param x The new X coordinate of the control relative to its parent's upper left corner.\n"
   "@param y The new Y coordinate of the control relative to its parent's upper left corner.")
{
   object->setPosition(Point2I(x, y));
}

DefineSimMethod(GuiControl, setPositionGlobal, void, ( S32 x, S32 y ), , 4, 4,
   "Set position of the control relative to the root of the GuiControl hierarchy it is contained in.\n"
   "@param x The new X coordinate of the control relative to the root's upper left corner.\n"
   "@param y The new Y coordinate of the control relative to the root's upper left corner.")
{
   Point2I point(x, y);
   for (GuiControl* parent = object->getParent(); parent; parent = parent->getParent())
      point = point - parent->getPosition();
   object->setPosition(point);
}

DefineSimMethod(GuiControl, setProfile, void, ( GuiControlProfile* profile ), , 3, 3,
   "Set the control profile for the control to use.\n"
   "The profile used by a control determines a great part of its behavior and appearance.\n"
   "@param profile The new profile the control should use.")
{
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
   "Set the value associated with the control.\n"
   "@param value The new value for the control.\n")
{
   object->setValue(value);
}

DefineSimMethod(GuiControl, setVisible, void, ( bool state ), ( true ), 2, 3,
   "Set whether the control is visible or not.\n"
   "@param state The new visiblity flag state for the control.\n")
{
   object->setVisible(state);
}
// clang-format on
