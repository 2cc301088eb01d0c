#pragma once

// The inspector's rows and group of dynamic fields: the fields every inspected object carries
// beside its class's, sorted by name, each row with its name in an editable box (a new name renames
// the field on every object), the value in a text edit and a delete button; the group ends in a row
// with an add button.

#include "console/simFieldDictionary.h"
#include "console/simObject.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

class GuiInspectorDynamicField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorDynamicField);

   GuiInspectorDynamicField() = default;
   GuiInspectorDynamicField(GuiInspector* inspector, GuiInspectorGroup* group, StringTableEntry fieldName);

   bool onAdd() override;
   void notifyFieldSelected() override;
   StringTableEntry getInspectedFieldName() override;
   const char* getRawFieldName() override { return getInspectedFieldName(); }
   void setData(const char* data, bool callbacks = true) override;
   const char* getData(U32 objectIndex = 0) override;
   bool updateRects() override;

   void renameField(const char* newName);
   /// The first inspected object's entry of the row's field; null when it is gone.
   SimFieldDictionary::Entry* findEntry() const;

   GuiControl* getRenameCtrl() const { return mRenameCtrl.get(); }
   GuiControl* getDeleteButton() const { return mDeleteButton; }

protected:
   /// The field's interned name: the entry is looked up at each use, so a field removed by a
   /// script reads as no entry instead of a freed one. Null once the row has lost its field.
   StringTableEntry mFieldName = nullptr;
   SimObjectPtr<GuiControl> mRenameCtrl;
   GuiControl* mDeleteButton = nullptr;
   RectI mValueRect;
};

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);

   GuiInspectorDynamicGroup() = default;
   GuiInspectorDynamicGroup(const char* name, GuiInspector* inspector) : Parent(name, inspector) {}

   bool inspectGroup() override;
   void updateAllFields() override;
   bool createContent() override;

   /// The first inspected object's dynamic field of that interned name, or null.
   SimFieldDictionary::Entry* findDynamicFieldEntry(StringTableEntry name);
   void addDynamicField();

   GuiControl* getAddRow() const { return mAddRow.get(); }

protected:
   SimObjectPtr<GuiControl> mAddRow;
};
