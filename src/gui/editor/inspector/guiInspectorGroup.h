#pragma once

// GuiInspectorGroup: a collapsible rollout of the property inspector holding the rows of one field
// group. "General" takes the fields outside every declared group, any other group the fields
// between its own begin and end entries, of the nearest class that all inspected objects share.

#include "console/simObject.h"
#include "gui/containers/guiRolloutCtrl.h"

class AbstractClassRep;
class GuiInspector;
class GuiInspectorField;
class GuiStackControl;

class GuiInspectorGroup : public GuiRolloutCtrl
{
   typedef GuiRolloutCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorGroup);

   GuiInspectorGroup();
   GuiInspectorGroup(const char* name, GuiInspector* inspector);

   bool onAdd() override;

   virtual GuiInspectorField* createFieldEditor(S32 typeId);
   virtual GuiInspectorField* findField(const char* name);
   virtual bool inspectGroup();
   virtual void animateToContents();
   virtual bool updateFieldValue(StringTableEntry name, StringTableEntry arrayIndex);
   virtual void updateAllFields();
   virtual bool createContent();

   /// The most derived class that every inspected object belongs to; null when none is inspected.
   AbstractClassRep* findCommonClass();

   GuiInspector* getInspector() const { return mInspector; }
   GuiStackControl* getStack() const { return mStack; }
   /// The rows of the last build; a row deleted since reads null.
   const Vector<SimObjectPtr<GuiInspectorField>>& getRows() const { return mChildren; }
   /// Appends a row made outside the build (the inspector's own read-only rows).
   void appendRow(GuiInspectorField* row);

protected:
   /// Makes, binds and registers a row and adds it to 'stack'; null when it does not register.
   GuiInspectorField* makeRow(const ConsoleField* field, StringTableEntry caption, const char* index,
                              GuiStackControl* stack);
   /// A registered ticking rollout with the inspector's rollout profile and a registered stack.
   GuiRolloutCtrl* makeRollout(const char* caption, GuiStackControl*& stack);

   SimObjectPtr<GuiInspector> mInspector;
   Vector<SimObjectPtr<GuiInspectorField>> mChildren;
   GuiStackControl* mStack = nullptr;
   Vector<GuiRolloutCtrl*> mArrayCtrls;
};
