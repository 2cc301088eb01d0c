/*
 * Lets scripts fill in an inspector undo step through registered fields, and carries it out. A run
 * finds the object by id, reads the field's current value, writes the held one between the
 * object's pre-apply and post-apply calls, refreshes the inspector and keeps the value it read for
 * the next run. Object and inspector are looked up anew each time, so either may be gone by then.
 */
#include "gui/worldEditor/inspectorFieldUndoAction.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "core/strings/internTable.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"

#include <strings.h>

extern S32 TypeGuiInspectorRef;

IMPLEMENT_CONOBJECT_FULL(InspectorFieldUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Editor World",
                         "Undoes and redoes one change of one field made in the inspector.");
DefineSimCreateExport(InspectorFieldUndoAction);
SIM_REF_TYPE(InspectorFieldUndoAction);

InspectorFieldUndoAction::InspectorFieldUndoAction()
    : UndoAction(" "), mFieldName(gInternTable->emptyEntry()), mArrayIndex(gInternTable->emptyEntry())
{
}

void InspectorFieldUndoAction::initPersistFields()
{
   REGISTER_FIELDS_ONCE(InspectorFieldUndoAction);
   registerField("inspectorGui", TypeGuiInspectorRef, Offset(mInspectorGui, InspectorFieldUndoAction), "");
   registerField("objectId", TypeS32, Offset(mObjectId, InspectorFieldUndoAction), "");
   registerField("fieldName", TypeString, Offset(mFieldName, InspectorFieldUndoAction), "");
   registerField("fieldValue", TypeRealString, Offset(mFieldValue, InspectorFieldUndoAction), "");
   registerField("arrayIndex", TypeString, Offset(mArrayIndex, InspectorFieldUndoAction), "");
   Parent::initPersistFields();
}

GuiInspector* InspectorFieldUndoAction::inspectorGui() const
{
   if (mInspectorGui.reference.hasNoChars())
      return nullptr;
   return dynamic_cast<GuiInspector*>(Sim::lookupObject(mInspectorGui.reference.chars()));
}

void InspectorFieldUndoAction::undo()
{
   SimObject* object = Sim::objectById(SimObjectId(mObjectId));
   if (!object)
      return;
   // The text form of "no element" becomes a null pointer before the field calls use it, and stays
   // null for later runs.
   if (mArrayIndex && strcasecmp(mArrayIndex, "(null)") == 0)
      mArrayIndex = nullptr;
   // Taken into a String of its own before the write replaces the field's value.
   const String current = object->lookupFieldValue(mFieldName, mArrayIndex);
   object->inspectPreApply();
   object->storeFieldValue(mFieldName, mArrayIndex, mFieldValue.chars());
   object->inspectPostApply();
   GuiInspector* inspector = inspectorGui();
   // Only the first inspected object is compared; when it is another one, the inspector is left
   // alone.
   if (inspector && inspector->getNumInspectObjects() > 0 && inspector->getInspectObject(0) == object)
      inspector->updateFieldValue(mFieldName, mArrayIndex);
   // Replaced last, because the write above still needs the old held value.
   mFieldValue = current;
}
