// The script face of GuiEditCtrl: the class and its console types, the fields, the twenty callbacks
// with their host slots, and the console methods with their engine-API exports.

#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <cstdlib>

// Joins the editor to its two kinds of listener: script, and a host that fills function pointers.
// Editing code calls an on... method, which goes through one of the raise helpers, or does the
// same work itself; a filled host slot takes the event, otherwise the script method of the same
// name runs. In the other direction the console methods turn text and ids into controls, drop or
// report what does not resolve, and forward the rest to the editor's public methods. They keep no
// state of their own, so the selection, guides and modes live in the editor object.
IMPLEMENT_CONOBJECT_FULL(GuiEditCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Implements the framework for the GUI editor.");
DefineSimCreateExport(GuiEditCtrl);
SIM_REF_TYPE(GuiEditCtrl);

ConsoleDocClass(GuiEditCtrl,
                "@brief The GUI editor's work area: it selects, moves, sizes, aligns and saves the "
                "controls of the GUI being edited.\n\n"
                "Editor use only.\n\n"
                "@internal");

// Binds script field names directly to public members by offset. No setter is named for any of
// them, so code that depends on a setting should read the member when it needs it. The quoted
// names are what scripts and saved objects use; renaming a member is harmless to them, renaming
// the string is not.
void GuiEditCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiEditCtrl);
   beginFieldGroup("Snapping");
   registerField("snapToControls", TypeBool, Offset(mSnapToControls, GuiEditCtrl),
                 "Whether edges and centers snap to other controls.");
   registerField("snapToGuides", TypeBool, Offset(mSnapToGuides, GuiEditCtrl),
                 "Whether edges and centers snap to the guides.");
   registerField("snapToCanvas", TypeBool, Offset(mSnapToCanvas, GuiEditCtrl),
                 "Whether edges and centers snap to the edited content control itself.");
   registerField("snapToEdges", TypeBool, Offset(mSnapToEdges, GuiEditCtrl),
                 "Whether the selection's edges snap while it is moved or sized.");
   registerField("snapToCenters", TypeBool, Offset(mSnapToCenters, GuiEditCtrl),
                 "Whether the selection's center lines snap while it is moved.");
   registerField("snapSensitivity", TypeS32, Offset(mSnapSensitivity, GuiEditCtrl),
                 "How close, in pixels, an edge or center must come to snap.");
   // The name must repeat the one given to beginFieldGroup, as the two calls bracket the fields
   // between them.
   endFieldGroup("Snapping");

   beginFieldGroup("Selection");
   registerField("fullBoxSelection", TypeBool, Offset(mFullBoxSelection, GuiEditCtrl),
                 "Whether a dragged rectangle selects only the controls wholly inside it, rather than all "
                 "it touches.");
   endFieldGroup("Selection");

   beginFieldGroup("Rendering");
   registerField("drawBorderLines", TypeBool, Offset(mDrawBorderLines, GuiEditCtrl),
                 "Whether lines run from the selected controls' corners to the edges of the view.");
   registerField("drawGuides", TypeBool, Offset(mDrawGuides, GuiEditCtrl), "Whether the guides are drawn.");
   endFieldGroup("Rendering");

   // Without this call the fields that GuiControl registers would be missing from the editor. They
   // follow the editor's own groups.
   Parent::initPersistFields();
}

// --- callbacks -------------------------------------------------------------------------------------------

// clang-format off
typedef void (*GuiEditCtrlCallbackHost)(GuiEditCtrl* editor);
// The host types mirror the parameters of the raise helpers: slots of this type go to
// raiseSelection, those with a control to raiseControl, those with the editor alone to raiseNone.
// A callback moved to another type needs another helper too.
typedef void (*GuiEditCtrlSetCallbackHost)(GuiEditCtrl* editor, SimSet* selection);
typedef void (*GuiEditCtrlControlCallbackHost)(GuiEditCtrl* editor, GuiControl* control);
// Two flags fit none of the raise helpers, so the one callback of this type does its own dispatch
// in onFitIntoParent.
typedef void (*GuiEditCtrlFitCallbackHost)(GuiEditCtrl* editor, bool width, bool height);
// Each slot is read below as a pointer named from the class and the callback, here
// cbGuiEditCtrl_onHierarchyChanged. While it is null the event goes to script.
DefineSimCallbackSlot(GuiEditCtrl, onHierarchyChanged, GuiEditCtrlCallbackHost, (), "");
DefineSimCallbackSlot(GuiEditCtrl, onDelete, GuiEditCtrlCallbackHost, (), "");
DefineSimCallbackSlot(GuiEditCtrl, onPreEdit, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onPostEdit, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onClearSelected, GuiEditCtrlCallbackHost, (), "");
DefineSimCallbackSlot(GuiEditCtrl, onSelect, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onAddSelected, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onRemoveSelected, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onPreSelectionNudged, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onPostSelectionNudged, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onSelectionMoved, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onSelectionCloned, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onTrashSelection, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onAddNewCtrl, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onAddNewCtrlSet, GuiEditCtrlSetCallbackHost, ( SimSet* selection ), "");
DefineSimCallbackSlot(GuiEditCtrl, onSelectionResized, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onFitIntoParent, GuiEditCtrlFitCallbackHost, ( bool width, bool height ), "");
DefineSimCallbackSlot(GuiEditCtrl, onMouseModeChange, GuiEditCtrlCallbackHost, (), "");
DefineSimCallbackSlot(GuiEditCtrl, onControlInspectPreApply, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
DefineSimCallbackSlot(GuiEditCtrl, onControlInspectPostApply, GuiEditCtrlControlCallbackHost, ( GuiControl* control ), "");
// clang-format on

namespace
{
// Gives script "0" for a null object, so a handler still receives an argument it can test. The
// returned text may belong to the object, which is why callers put it in a String before calling
// out.
const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
} // namespace

// Host and script are alternatives: once a host slot is filled, the script method of that name is
// no longer called. Without a host, an event raised before the editor is registered or after it is
// removed is dropped, since script dispatch needs a registered object.
void GuiEditCtrl::raiseNone(void (*host)(GuiEditCtrl*), const char* name)
{
   if (host)
      host(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, name);
}

// Passes on the editor's own selection set rather than one from the caller, either as a pointer to
// the host or as an id to script.
void GuiEditCtrl::raiseSelection(void (*host)(GuiEditCtrl*, SimSet*), const char* name)
{
   // Fetched before the branch because getSelectionSet refills the set: host and script alike see
   // the selection as it stands at this moment, without controls deleted earlier.
   SimSet* selection = getSelectionSet();
   if (host)
      host(this, selection);
   else if (isProperlyAdded())
   {
      // The local String keeps the argument text alive for the whole call, even if the handler
      // deletes the object the id came from.
      const String id(idText(selection));
      Con::executeMethod1(this, name, id.chars());
   }
}

// A null control is passed on, not filtered: the host receives a null pointer and script receives
// "0".
void GuiEditCtrl::raiseControl(void (*host)(GuiEditCtrl*, GuiControl*), const char* name, GuiControl* control)
{
   if (host)
      host(this, control);
   else if (isProperlyAdded())
   {
      const String id(idText(control));
      Con::executeMethod1(this, name, id.chars());
   }
}

void GuiEditCtrl::onHierarchyChanged()
{
   raiseNone(cbGuiEditCtrl_onHierarchyChanged, "onHierarchyChanged");
}
void GuiEditCtrl::onDelete()
{
   raiseNone(cbGuiEditCtrl_onDelete, "onDelete");
}
// The parameter is unnamed because it is not used; raiseSelection supplies the editor's selection
// set whatever the caller passes. The same holds for the other callbacks here that take a SimSet.
void GuiEditCtrl::onPreEdit(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onPreEdit, "onPreEdit");
}
void GuiEditCtrl::onPostEdit(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onPostEdit, "onPostEdit");
}
void GuiEditCtrl::onClearSelected()
{
   raiseNone(cbGuiEditCtrl_onClearSelected, "onClearSelected");
}
void GuiEditCtrl::onSelect(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onSelect, "onSelect", control);
}
void GuiEditCtrl::onAddSelected(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onAddSelected, "onAddSelected", control);
}
void GuiEditCtrl::onRemoveSelected(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onRemoveSelected, "onRemoveSelected", control);
}
void GuiEditCtrl::onPreSelectionNudged(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onPreSelectionNudged, "onPreSelectionNudged");
}
void GuiEditCtrl::onPostSelectionNudged(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onPostSelectionNudged, "onPostSelectionNudged");
}
void GuiEditCtrl::onSelectionMoved(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onSelectionMoved, "onSelectionMoved", control);
}
void GuiEditCtrl::onSelectionCloned(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onSelectionCloned, "onSelectionCloned");
}
// Handlers receive the selection as it is when this is raised, so a caller must raise it before
// emptying the selection if they are to see the controls being trashed.
void GuiEditCtrl::onTrashSelection(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onTrashSelection, "onTrashSelection");
}
void GuiEditCtrl::onAddNewCtrl(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onAddNewCtrl, "onAddNewCtrl", control);
}
void GuiEditCtrl::onAddNewCtrlSet(SimSet*)
{
   raiseSelection(cbGuiEditCtrl_onAddNewCtrlSet, "onAddNewCtrlSet");
}
void GuiEditCtrl::onSelectionResized(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onSelectionResized, "onSelectionResized", control);
}
// Follows the same order as the raise helpers, host first and then script if registered. The flags
// reach script as "1" or "0": fitting the width alone gives "1", "0".
void GuiEditCtrl::onFitIntoParent(bool width, bool height)
{
   if (cbGuiEditCtrl_onFitIntoParent)
      cbGuiEditCtrl_onFitIntoParent(this, width, height);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onFitIntoParent", width ? "1" : "0", height ? "1" : "0");
}
void GuiEditCtrl::onMouseModeChange()
{
   raiseNone(cbGuiEditCtrl_onMouseModeChange, "onMouseModeChange");
}
void GuiEditCtrl::onControlInspectPreApply(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onControlInspectPreApply, "onControlInspectPreApply", control);
}
void GuiEditCtrl::onControlInspectPostApply(GuiControl* control)
{
   raiseControl(cbGuiEditCtrl_onControlInspectPostApply, "onControlInspectPostApply", control);
}

// --- methods ---------------------------------------------------------------------------------------------

namespace
{
// An id of an object that is not a GuiControl comes back as null through the dynamic_cast, just as
// a failed lookup does, so callers need a single null test.
GuiControl* controlById(S32 id)
{
   return dynamic_cast<GuiControl*>(Sim::objectById(SimObjectId(id)));
}

/// The axis of a guide method's text argument: 0, 1, or -1 for anything else.
S32 guideAxis(const char* text)
{
   char* end = nullptr;
   const long value = std::strtol(text, &end, 10);
   // The whole text must be a number: end equal to text means no digits were read, and a character
   // left at end means something follows them. So "1" gives 1, while "1x", "2" and "left" all give
   // -1.
   if (end == text || *end != '\0' || (value != 0 && value != 1))
      return -1;
   return S32(value);
}

/// Runs a guide read or write on one axis or, without one, on axis 1 and then axis 0.
void forGuideAxes(GuiEditCtrl* editor, const char* method, const char* ctrlName, const char* axisText,
                  void (GuiEditCtrl::*operation)(GuiControl*, S32))
{
   // The control is resolved before the axis is examined, so a bad name is reported alone and no
   // guide is read or written.
   GuiControl* control = Sim::lookupObjectOf<GuiControl>(ctrlName);
   if (!control)
   {
      Con::errorPrintf("GuiEditCtrl::%s - no control '%s'", method, ctrlName);
      return;
   }
   // A null or empty axis means both axes and skips this block; other text must name exactly one.
   if (axisText && axisText[0])
   {
      const S32 axis = guideAxis(axisText);
      // Stops -1 from reaching the operation, which would use it as an index into the two-element
      // guide arrays.
      if (axis < 0)
      {
         Con::errorPrintf("GuiEditCtrl::%s - invalid axis '%s'", method, axisText);
         return;
      }
      (editor->*operation)(control, axis);
      return;
   }
   (editor->*operation)(control, GuiEditCtrl::GuideHorizontal);
   (editor->*operation)(control, GuiEditCtrl::GuideVertical);
}
} // namespace

// clang-format off
DefineSimMethod(GuiEditCtrl, addNewCtrl, void, ( GuiControl* ctrl ), , 3, 3, "(GuiControl ctrl) Adds a control to the current add set and selects it alone.")
{
   // A null control is ignored without a message, as in select and setContentControl.
   if (ctrl)
      object->addNewCtrl(ctrl);
}

DefineSimMethod(GuiEditCtrl, addSelection, void, ( S32 id ), , 3, 3, "(int id) Adds the control with that id to the selection; names are not accepted.")
{
   // An id that gives no GuiControl is ignored silently, unlike the guide methods, which print an
   // error.
   if (GuiControl* control = controlById(id))
      object->addSelection(control);
}

DefineSimMethod(GuiEditCtrl, removeSelection, void, ( S32 id ), , 3, 3, "(int id) Removes the control with that id from the selection; names are not accepted.")
{
   if (GuiControl* control = controlById(id))
      object->removeSelection(control);
}

DefineSimMethod(GuiEditCtrl, select, void, ( GuiControl* ctrl ), , 3, 3, "(GuiControl ctrl) Selects one control alone.")
{
   // The false makes the control replace the selection. Script extends a selection through
   // addSelection instead.
   if (ctrl)
      object->select(ctrl, false);
}

DefineSimMethod(GuiEditCtrl, selectAll, void, (), , 0, 0, "() Selects every child of the current add set.")
{
   object->selectAll();
}

// The two numbers after the defaults bound the argument count, which includes the method name and
// the object. So 2, 3 means one optional script argument, 3, 3 exactly one, and 2, 4 up to two
// optional ones.
DefineSimMethod(GuiEditCtrl, selectChildren, void, ( bool addToSelection ), ( false ), 2, 3,
   "([bool addToSelection]) Selects the children of the selected controls; with true they "
   "join the selection instead of replacing it.")
{
   object->selectChildren(addToSelection);
}

DefineSimMethod(GuiEditCtrl, selectParents, void, ( bool addToSelection ), ( false ), 2, 3,
   "([bool addToSelection]) Selects the parents of the selected controls; with true they "
   "join the selection instead of replacing it.")
{
   object->selectParents(addToSelection);
}

DefineSimMethod(GuiEditCtrl, clearSelection, void, (), , 0, 0, "() Empties the selection.")
{
   object->clearSelection();
}

DefineSimMethod(GuiEditCtrl, deleteSelection, void, (), , 0, 0, "() Moves the selected controls to the trash group and empties the selection.")
{
   object->deleteSelection();
}

DefineSimMethod(GuiEditCtrl, getNumSelected, S32, (), , 0, 0, "() The number of selected controls.")
{
   // The count goes through selectedControls, which first drops controls deleted while selected,
   // so it can fall without any removeSelection call.
   return S32(object->getNumSelected());
}

DefineSimMethod(GuiEditCtrl, getSelection, SimSet*, (), , 0, 0,
   "() The set holding the selected controls.")
{
   // This is the editor's own set, not a snapshot. Later calls and every selection callback refill
   // it, so a script that changes the selection while looping over it should collect the ids
   // first.
   return object->getSelectionSet();
}

DefineSimMethod(GuiEditCtrl, getTrash, SimGroup*, (), , 0, 0,
   "() The group holding the deleted controls.")
{
   return object->getTrash();
}

DefineSimMethod(GuiEditCtrl, getSelectionGlobalBounds, const char*, (), , 0, 0,
   "() The rectangle around the selection, as \"x y width height\" in canvas coordinates.")
{
   const RectI bounds = object->getSelectionGlobalBounds();
   // The formatted String is a temporary that dies with this statement, so its text has to be
   // moved to the console's return buffer. Bounds at 10, 20 that are 100 wide and 50 high give "10
   // 20 100 50"; an empty selection gives "0 0 0 0".
   return Con::cstringToReturnBuffer(
       String::formatted("%i %i %i %i", bounds.point.x, bounds.point.y, bounds.extent.x, bounds.extent.y).chars());
}

DefineSimMethod(GuiEditCtrl, getContentControl, S32, (), , 0, 0, "() The id of the GUI being edited, or 0 when none.")
{
   // The content is held by a weak reference, so 0 is returned both before one is set and after
   // the edited GUI has been deleted.
   GuiControl* content = object->getContentControl();
   return content ? S32(content->getId()) : 0;
}

DefineSimMethod(GuiEditCtrl, setContentControl, void, ( GuiControl* ctrl ), , 3, 3,
   "(GuiControl ctrl) Sets the GUI to edit.")
{
   // Null leaves the present content in place, so script cannot detach the edited GUI through this
   // method.
   if (ctrl)
      object->setContentControl(ctrl);
}

DefineSimMethod(GuiEditCtrl, getCurrentAddSet, S32, (), , 0, 0, "() The id of the control new controls are added to, or 0 when none.")
{
   // An unset add set reads as the content control, so 0 means that neither exists.
   GuiControl* addSet = object->getCurrentAddSet();
   return addSet ? S32(addSet->getId()) : 0;
}

DefineSimMethod(GuiEditCtrl, setCurrentAddSet, void, ( const char* ctrl ), , 3, 3,
   "(GuiControl ctrl) Sets the control new controls are added to; the selection is emptied "
   "when it changes.")
{
   // Passes the raw text so that the editor can resolve it and report a failure itself; the second
   // argument is the method name for that message. The bool result is not handed to script.
   object->setCurrentAddSet(ctrl, "setCurrentAddSet");
}

DefineSimMethod(GuiEditCtrl, getMouseMode, const char*, (), , 0, 0, "() The name of what a mouse drag currently does, such as selecting, moving or sizing.")
{
   return GuiEditCtrl::mouseModeName(object->getMouseMode());
}

DefineSimMethod(GuiEditCtrl, justify, void, ( S32 mode ), , 3, 3,
   "(int mode) Lines up the selected controls: 0 left, 1 centre, 2 right, 3 top, 4 bottom, "
   "5 vertical spacing, 6 horizontal spacing, 7 vertical centre.")
{
   // The mode is forwarded unchecked, so handling of numbers outside 0 to 7 rests with
   // justifySelection. The numbers are part of the script interface and must keep their meaning.
   object->justifySelection(mode);
}

// Both defaults are true, so passing only the width as true still fits the height as well. Fitting
// the width alone takes (true, false).
DefineSimMethod(GuiEditCtrl, fitIntoParents, void, ( bool width, bool height ), ( true, true ), 2, 4,
   "([bool width], [bool height]) Sizes the selected controls to fill their parents across, "
   "down, or both (the default).")
{
   object->fitIntoParents(width, height);
}

DefineSimMethod(GuiEditCtrl, moveSelection, void, ( S32 dx, S32 dy ), , 4, 4, "(int dx, int dy) Moves the selected controls by that many pixels.")
{
   // The true asks for the move callbacks, so listeners hear of a scripted move. The offsets are
   // signed: -5, 0 moves the selection five pixels left.
   object->moveSelection(Point2I(dx, dy), true);
}

DefineSimMethod(GuiEditCtrl, bringToFront, void, (), , 0, 0, "")
{
   object->bringToFront();
}

DefineSimMethod(GuiEditCtrl, pushToBack, void, (), , 0, 0, "")
{
   object->pushToBack();
}

DefineSimMethod(GuiEditCtrl, saveSelection, void, ( const char* fileName ), ( "" ), 2, 3,
   "([string fileName]) Writes the selected controls as script to a file, or to the "
   "clipboard when no file is given.")
{
   object->saveSelection(fileName);
}

DefineSimMethod(GuiEditCtrl, loadSelection, void, ( const char* fileName ), ( "" ), 2, 3,
   "([string fileName]) Runs a file written by saveSelection, adds the controls it made to "
   "the current add set and selects them; without a file, pastes from the clipboard, which "
   "runs only text this run copied there.")
{
   object->loadSelection(fileName);
}

DefineSimMethod(GuiEditCtrl, setSnapToGrid, void, ( S32 gridsize ), , 3, 3, "(int gridsize) Sets the grid spacing in pixels; 0 turns the grid off, and 1 to 3 give 3.")
{
   object->setSnapToGrid(gridsize);
}

DefineSimMethod(GuiEditCtrl, toggle, void, (), , 0, 0, "() Switches editing on or off.")
{
   // The active flag serves as the editing state here, so setEditMode must keep the two in step
   // for a second toggle to undo the first.
   object->setEditMode(!object->isActive());
}

DefineSimMethod(GuiEditCtrl, readGuides, void, ( const char* ctrl, const char* axis ), ( "" ), 3, 4,
   "(GuiControl ctrl, [int axis]) Takes the guides stored on a control.\n"
   "@param axis 0 for the vertical guides, 1 for the horizontal ones; both when left out.")
{
   // Reading appends to the guides already held: with 10 and 20 in the editor and 30 on the
   // control, the result is 10, 20, 30. Call clearGuides first to replace them. The method name is
   // passed for the error messages.
   forGuideAxes(object, "readGuides", ctrl, axis, &GuiEditCtrl::readGuides);
}

DefineSimMethod(GuiEditCtrl, writeGuides, void, ( const char* ctrl, const char* axis ), ( "" ), 3, 4,
   "(GuiControl ctrl, [int axis]) Stores the guides on a control.\n"
   "@param axis 0 for the vertical guides, 1 for the horizontal ones; both when left out.")
{
   // Shares the lookup and axis checks with readGuides; only the member function pointer differs.
   forGuideAxes(object, "writeGuides", ctrl, axis, &GuiEditCtrl::writeGuides);
}

DefineSimMethod(GuiEditCtrl, clearGuides, void, ( const char* axis ), ( "" ), 2, 3,
   "([int axis]) Removes the guides.\n"
   "@param axis 0 for the vertical guides, 1 for the horizontal ones; both when left out.")
{
   // An empty axis, which is also the default, clears both lists and returns before any number is
   // parsed.
   if (!axis[0])
   {
      object->clearGuides(GuiEditCtrl::GuideVertical);
      object->clearGuides(GuiEditCtrl::GuideHorizontal);
      return;
   }
   const S32 value = S32(std::strtol(axis, nullptr, 10));
   // The value selects one of two guide lists, so only 0 and 1 may go on. "2" prints the error and
   // leaves both lists as they were.
   if (value != 0 && value != 1)
   {
      Con::errorPrintf("GuiEditCtrl::clearGuides - invalid axis '%i'", value);
      return;
   }
   object->clearGuides(value);
}
// clang-format on
