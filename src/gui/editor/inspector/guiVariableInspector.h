#pragma once

// GuiVariableInspector: an inspector of global console variables instead of objects. Given a name
// pattern it shows one group, "Global Variables", with an editable row per matching variable;
// editing a row sets the variable.

#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

class GuiVariableInspector : public GuiInspector
{
   typedef GuiInspector Parent;

public:
   DECLARE_CONOBJECT(GuiVariableInspector);

   /// Never inspects objects.
   void inspectObject(SimObject* object) override {}
   /// Replaces the groups by one "Global Variables" group of the variables matching the pattern.
   virtual void loadVars(const char* pattern);
};

class GuiInspectorVariableGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorVariableGroup);

   GuiInspectorVariableGroup() = default;
   GuiInspectorVariableGroup(const char* name, GuiInspector* inspector) : Parent(name, inspector) {}

   GuiInspectorField* createFieldEditor(S32 typeId) override { return nullptr; }
   bool inspectGroup() override;

   void setSearchPattern(const char* pattern) { mSearchPattern = pattern ? pattern : ""; }
   const String& getSearchPattern() const { return mSearchPattern; }

protected:
   String mSearchPattern;
};

class GuiInspectorVariableField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorVariableField);

   bool onAdd() override;
   void updateValue() override;
   void setData(const char* data, bool callbacks = true) override;
   const char* getData(U32 objectIndex = 0) override;
};
