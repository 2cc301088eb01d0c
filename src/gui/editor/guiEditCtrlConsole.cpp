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

IMPLEMENT_CONOBJECT_FULL(GuiEditCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Implements the framework for the GUI editor.");
DefineSimCreateExport(GuiEditCtrl);
SIM_REF_TYPE(GuiEditCtrl);

ConsoleDocClass(GuiEditCtrl, "@brief Native side of the GUI editor.\n\n"
                             "Editor use only.\n\n"
                             "@internal");

void GuiEditCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiEditCtrl);
   beginFieldGroup("Snapping");
   registerField("snapToControls", TypeBool, Offset(mSnapToControls, GuiEditCtrl),
                 "If true, edge and center snapping will work against controls.");
   registerField("snapToGuides", TypeBool, Offset(mSnapToGuides, GuiEditCtrl),
                 "If true, edge and center snapping will work against guides.");
   registerField("snapToCanvas", TypeBool, Offset(mSnapToCanvas, GuiEditCtrl),
                 "If true, edge and center snapping will work against canvas (toplevel control).");
   registerField("snapToEdges", TypeBool, Offset(mSnapToEdges, GuiEditCtrl),
                 "If true, selection edges will snap into alignment when moved or resized.");
   registerField("snapToCenters", TypeBool, Offset(mSnapToCenters, GuiEditCtrl),
                 "If true, selection centers will snap into alignment when moved or resized.");
   registerField("snapSensitivity", TypeS32, Offset(mSnapSensitivity, GuiEditCtrl),
                 "Distance in pixels that edge and center snapping will work across.");
   endFieldGroup("Snapping");

   beginFieldGroup("Selection");
   registerField("fullBoxSelection", TypeBool, Offset(mFullBoxSelection, GuiEditCtrl),
                 "If true, rectangle selection will only select controls fully inside the drag rectangle.");
   endFieldGroup("Selection");

   beginFieldGroup("Rendering");
   registerField("drawBorderLines", TypeBool, Offset(mDrawBorderLines, GuiEditCtrl),
                 "If true, lines will be drawn extending along the edges of selected objects.");
   registerField("drawGuides", TypeBool, Offset(mDrawGuides, GuiEditCtrl),
                 "If true, guides will be included in rendering.");
   endFieldGroup("Rendering");

   Parent::initPersistFields();
}

// --- callbacks -------------------------------------------------------------------------------------------

// clang-format off
typedef void (*GuiEditCtrlCallbackHost)(GuiEditCtrl* editor);
typedef void (*GuiEditCtrlSetCallbackHost)(GuiEditCtrl* editor, SimSet* selection);
typedef void (*GuiEditCtrlControlCallbackHost)(GuiEditCtrl* editor, GuiControl* control);
typedef void (*GuiEditCtrlFitCallbackHost)(GuiEditCtrl* editor, bool width, bool height);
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
const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
} // namespace

void GuiEditCtrl::raiseNone(void (*host)(GuiEditCtrl*), const char* name)
{
   if (host)
      host(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, name);
}

void GuiEditCtrl::raiseSelection(void (*host)(GuiEditCtrl*, SimSet*), const char* name)
{
   SimSet* selection = getSelectionSet();
   if (host)
      host(this, selection);
   else if (isProperlyAdded())
   {
      const String id(idText(selection));
      Con::executeMethod1(this, name, id.chars());
   }
}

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
GuiControl* controlById(S32 id)
{
   return dynamic_cast<GuiControl*>(Sim::objectById(SimObjectId(id)));
}

/// The axis of a guide method's text argument: 0, 1, or -1 for anything else.
S32 guideAxis(const char* text)
{
   char* end = nullptr;
   const long value = std::strtol(text, &end, 10);
   if (end == text || *end != '\0' || (value != 0 && value != 1))
      return -1;
   return S32(value);
}

/// Runs a guide read or write on one axis or, without one, on axis 1 and then axis 0.
void forGuideAxes(GuiEditCtrl* editor, const char* method, const char* ctrlName, const char* axisText,
                  void (GuiEditCtrl::*operation)(GuiControl*, S32))
{
   GuiControl* control = Sim::lookupObjectOf<GuiControl>(ctrlName);
   if (!control)
   {
      Con::errorPrintf("GuiEditCtrl::%s - no control '%s'", method, ctrlName);
      return;
   }
   if (axisText && axisText[0])
   {
      const S32 axis = guideAxis(axisText);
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
DefineSimMethod(GuiEditCtrl, addNewCtrl, void, ( GuiControl* ctrl ), , 3, 3, "( GuiControl ctrl )")
{
   if (ctrl)
      object->addNewCtrl(ctrl);
}

DefineSimMethod(GuiEditCtrl, addSelection, void, ( S32 id ), , 3, 3, "selects a control.")
{
   if (GuiControl* control = controlById(id))
      object->addSelection(control);
}

DefineSimMethod(GuiEditCtrl, removeSelection, void, ( S32 id ), , 3, 3, "deselects a control.")
{
   if (GuiControl* control = controlById(id))
      object->removeSelection(control);
}

DefineSimMethod(GuiEditCtrl, select, void, ( GuiControl* ctrl ), , 3, 3, "(GuiControl ctrl)")
{
   if (ctrl)
      object->select(ctrl, false);
}

DefineSimMethod(GuiEditCtrl, selectAll, void, (), , 0, 0, "()")
{
   object->selectAll();
}

DefineSimMethod(GuiEditCtrl, selectChildren, void, ( bool addToSelection ), ( false ), 2, 3,
   "Select children of currently selected controls.")
{
   object->selectChildren(addToSelection);
}

DefineSimMethod(GuiEditCtrl, selectParents, void, ( bool addToSelection ), ( false ), 2, 3,
   "Select parents of currently selected controls.")
{
   object->selectParents(addToSelection);
}

DefineSimMethod(GuiEditCtrl, clearSelection, void, (), , 0, 0, "Clear selected controls list.")
{
   object->clearSelection();
}

DefineSimMethod(GuiEditCtrl, deleteSelection, void, (), , 0, 0, "() Delete the selected controls.")
{
   object->deleteSelection();
}

DefineSimMethod(GuiEditCtrl, getNumSelected, S32, (), , 0, 0, "() - Return the number of controls currently selected.")
{
   return S32(object->getNumSelected());
}

DefineSimMethod(GuiEditCtrl, getSelection, SimSet*, (), , 0, 0,
   "Gets the set of GUI controls currently selected in the editor.")
{
   return object->getSelectionSet();
}

DefineSimMethod(GuiEditCtrl, getTrash, SimGroup*, (), , 0, 0,
   "Gets the GUI controls(s) that are currently in the trash.")
{
   return object->getTrash();
}

DefineSimMethod(GuiEditCtrl, getSelectionGlobalBounds, const char*, (), , 0, 0,
   "() - Returns global bounds of current selection as vector 'x y width height'.")
{
   const RectI bounds = object->getSelectionGlobalBounds();
   return Con::cstringToReturnBuffer(
       String::formatted("%i %i %i %i", bounds.point.x, bounds.point.y, bounds.extent.x, bounds.extent.y).chars());
}

DefineSimMethod(GuiEditCtrl, getContentControl, S32, (), , 0, 0, "() - Return the toplevel control edited inside the GUI editor.")
{
   GuiControl* content = object->getContentControl();
   return content ? S32(content->getId()) : 0;
}

DefineSimMethod(GuiEditCtrl, setContentControl, void, ( GuiControl* ctrl ), , 3, 3,
   "( GuiControl ctrl ) - Set the toplevel control to edit in the GUI editor.")
{
   if (ctrl)
      object->setContentControl(ctrl);
}

DefineSimMethod(GuiEditCtrl, getCurrentAddSet, S32, (), , 0, 0, "Returns the set to which new controls will be added")
{
   GuiControl* addSet = object->getCurrentAddSet();
   return addSet ? S32(addSet->getId()) : 0;
}

DefineSimMethod(GuiEditCtrl, setCurrentAddSet, void, ( const char* ctrl ), , 3, 3,
   "(GuiControl ctrl)")
{
   object->setCurrentAddSet(ctrl, "setCurrentAddSet");
}

DefineSimMethod(GuiEditCtrl, getMouseMode, const char*, (), , 0, 0, "() - Return the current mouse mode.")
{
   return GuiEditCtrl::mouseModeName(object->getMouseMode());
}

DefineSimMethod(GuiEditCtrl, justify, void, ( S32 mode ), , 3, 3,
   "(int mode) - Justify the selected controls: 0 left, 1 centre, 2 right, 3 top, 4 bottom, 5 vertical "
   "spacing, 6 horizontal spacing, 7 vertical centre.")
{
   object->justifySelection(mode);
}

DefineSimMethod(GuiEditCtrl, fitIntoParents, void, ( bool width, bool height ), ( true, true ), 2, 4,
   "( bool width=true, bool height=true ) - Fit selected controls into their parents.")
{
   object->fitIntoParents(width, height);
}

DefineSimMethod(GuiEditCtrl, moveSelection, void, ( S32 dx, S32 dy ), , 4, 4, "Move all controls in the selection by (dx,dy) pixels.")
{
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
   "( string fileName=null ) - Save selection to file or clipboard.")
{
   object->saveSelection(fileName);
}

DefineSimMethod(GuiEditCtrl, loadSelection, void, ( const char* fileName ), ( "" ), 2, 3,
   "( string fileName=null ) - Load selection from file or clipboard.")
{
   object->loadSelection(fileName);
}

DefineSimMethod(GuiEditCtrl, setSnapToGrid, void, ( S32 gridsize ), , 3, 3, "GuiEditCtrl.setSnapToGrid(gridsize)")
{
   object->setSnapToGrid(gridsize);
}

DefineSimMethod(GuiEditCtrl, toggle, void, (), , 0, 0, "Toggle activation.")
{
   object->setEditMode(!object->isActive());
}

DefineSimMethod(GuiEditCtrl, readGuides, void, ( const char* ctrl, const char* axis ), ( "" ), 3, 4,
   "( GuiControl ctrl [, int axis ] ) - Read the guides from the given control.")
{
   forGuideAxes(object, "readGuides", ctrl, axis, &GuiEditCtrl::readGuides);
}

DefineSimMethod(GuiEditCtrl, writeGuides, void, ( const char* ctrl, const char* axis ), ( "" ), 3, 4,
   "( GuiControl ctrl [, int axis ] ) - Write the guides to the given control.")
{
   forGuideAxes(object, "writeGuides", ctrl, axis, &GuiEditCtrl::writeGuides);
}

DefineSimMethod(GuiEditCtrl, clearGuides, void, ( const char* axis ), ( "" ), 2, 3,
   "( [ int axis ] ) - Clear all currently set guide lines.")
{
   if (!axis[0])
   {
      object->clearGuides(GuiEditCtrl::GuideVertical);
      object->clearGuides(GuiEditCtrl::GuideHorizontal);
      return;
   }
   const S32 value = S32(std::strtol(axis, nullptr, 10));
   if (value != 0 && value != 1)
   {
      Con::errorPrintf("GuiEditCtrl::clearGuides - invalid axis '%i'", value);
      return;
   }
   object->clearGuides(value);
}
// clang-format on
