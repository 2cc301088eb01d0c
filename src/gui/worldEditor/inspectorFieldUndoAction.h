#pragma once

// InspectorFieldUndoAction: undoes one change of one field of one object made in the property
// inspector. It holds one value and swaps it with the object's current value each time it runs, so
// undo and redo are the same step; the inspector's row of that field is refreshed after a swap.
// Editor scripts build one from each "onInspectorFieldModified" callback.

#include "console/simObjectTypes.h"
#include "util/undo.h"

class GuiInspector;

class InspectorFieldUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(InspectorFieldUndoAction);

   InspectorFieldUndoAction();
   static void initPersistFields();

   /// Writes the held value to the field and keeps the value it replaced; nothing when the object
   /// is gone.
   void undo() override;
   void redo() override { undo(); }

   GuiInspector* inspectorGui() const;

   SimObjectRef mInspectorGui;
   S32 mObjectId = 0;
   StringTableEntry mFieldName;
   String mFieldValue;
   /// The element as text; "(null)" in any case means none.
   StringTableEntry mArrayIndex;
};
