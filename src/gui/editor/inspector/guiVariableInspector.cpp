/*
 * Shows global console variables as editable rows. loadVars drops the current groups and adds one
 * group carrying the pattern; that group's inspectGroup asks the console's global dictionary for
 * the matching names and makes a row for each. A row keeps the variable's name as its caption and
 * reads and writes the variable through the console by that name, so no inspected object is
 * involved. Edits return through script, as the text control's commands call the row's apply.
 */
#include "gui/editor/inspector/guiVariableInspector.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/containers/guiStackControl.h"
#include "gui/controls/guiTextEditCtrl.h"

#include <cstdio>
#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiVariableInspector, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "An inspector of global console variables. Editor use only.");
DefineSimCreateExport(GuiVariableInspector);
SIM_REF_TYPE(GuiVariableInspector);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorVariableGroup, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A group of console variables in the variable inspector. Editor use only.");
DefineSimCreateExport(GuiInspectorVariableGroup);
SIM_REF_TYPE(GuiInspectorVariableGroup);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorVariableField, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A row of one console variable in the variable inspector. Editor use only.");
DefineSimCreateExport(GuiInspectorVariableField);
SIM_REF_TYPE(GuiInspectorVariableField);

namespace
{
using InspectorFields::field;
} // namespace

// --- the inspector --------------------------------------------------------------------------------------

void GuiVariableInspector::loadVars(const char* pattern)
{
   clearGroups();
   GuiInspectorVariableGroup* group = new GuiInspectorVariableGroup("Global Variables", this);
   group->storeFieldValue(field("clickCollapse"), nullptr, "0");
   group->storeFieldValue(field("hideHeader"), nullptr, "1");
   // inspectGroup reads the pattern, so it is stored before the group is registered and added.
   group->setSearchPattern(pattern);
   // A group that fails to register has no owner yet, so it is deleted here, and the inspector
   // gains no group from this call.
   if (!group->registerWithSim())
   {
      delete group;
      return;
   }
   mGroups.push_back(group);
   addObject(group);
}

// clang-format off
ConsoleMethod(GuiVariableInspector, loadVars, void, 3, 3, "")
{
   // The copy frees loadVars from depending on the argument's storage while it creates and
   // registers objects.
   const std::string pattern = argv[2];
   object->loadVars(pattern.c_str());
}
// clang-format on

// --- the group ------------------------------------------------------------------------------------------

bool GuiInspectorVariableGroup::inspectGroup()
{
   if (!mStack)
      return false;
   // Freezing holds back the stack's layout while rows are removed and added, so that updateStack
   // can arrange them once at the end.
   mStack->freeze(true);
   mStack->deleteAllObjects();
   // The old rows have just been deleted, so the pointers to them must go too.
   mChildren.clear();
   mArrayCtrls.clear();
   Vector<String> names;
   // Only the names are collected; each row reads its own value later.
   gEvalState.globalVars.exportVariablesToLists(mSearchPattern.chars(), &names, nullptr);
   bool newRows = false;
   for (const String& name : names)
   {
      GuiInspectorVariableField* row = new GuiInspectorVariableField();
      row->init(mInspector, this);
      // The name is set before registering because onAdd ends by reading the variable through
      // mCaption. Interning keeps the text alive after the local list of names is gone.
      row->setInspectorField(nullptr, gInternTable->intern(name.chars()), nullptr);
      // One row failing to register is dropped without stopping the others.
      if (!row->registerWithSim())
      {
         delete row;
         continue;
      }
      newRows = true;
      mChildren.push_back(row);
      mStack->addObject(row);
   }
   mStack->freeze(false);
   mStack->updateStack();
   if (newRows || mChildren.empty())
   {
      sizeToContents();
      requestRedraw();
   }
   return true;
}

// --- the row --------------------------------------------------------------------------------------------

bool GuiInspectorVariableField::onAdd()
{
   setInspectorProfile();
   // This calls GuiControl::onAdd directly, bypassing the parent class's version, since the row
   // builds its own text control below.
   if (!GuiControl::onAdd())
      return false;
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   edit->storeFieldValue(field("profile"), nullptr, "GuiInspectorTextEditProfile");
   if (!edit->registerWithSim())
   {
      delete edit;
      return false;
   }
   char command[64];
   // Both ids must exist by now, which is why the text control is registered first. The same
   // command serves altCommand and validate, so either one applies the current text.
   std::snprintf(command, sizeof(command), "%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->storeFieldValue(field("altCommand"), nullptr, command);
   edit->storeFieldValue(field("validate"), nullptr, command);
   // mEdit is set before the layout and value updates that follow, which work on the row's edit
   // control.
   mEdit = edit;
   resize(Point2I(0, 0), Point2I(100, 18));
   addObject(edit);
   updateRects();
   updateValue();
   return true;
}

const char* GuiInspectorVariableField::getData(U32)
{
   // The object index is ignored, as a global variable has one value. A row without a name yields
   // an empty text.
   return mCaption && mCaption[0] ? Con::readVariable(mCaption) : "";
}

void GuiInspectorVariableField::updateValue()
{
   if (mCaption && mCaption[0])
      setDisplayValue(getData(0));
}

void GuiInspectorVariableField::setData(const char* data, bool)
{
   if (!mCaption || !mCaption[0])
      return;
   // Null is written as an empty text. Reading the variable back afterwards makes the row show
   // what it now holds.
   Con::writeVariable(mCaption, data ? data : "");
   updateValue();
}
