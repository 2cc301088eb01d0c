/*
 * Shows and edits the fields that exist on objects without being declared by their class. The
 * group collects the names shared by all inspected objects and makes one row for each, above a
 * last row with the add button. A row writes values and new names to every living target and
 * reports them to script methods of the inspector. Buttons and edit boxes work through script
 * commands that hold object ids and come back to the console methods here. Since such script can
 * delete rows, objects or the inspector, the editing methods hold weak references and test them
 * after each callback round.
 */
#include "gui/editor/inspector/guiInspectorDynamicField.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/consoleObject.h"
#include "console/scriptEval.h"
#include "console/scriptLexer.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/strings/stringFunctions.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/containers/guiStackControl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/inspector/guiInspector.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(GuiInspectorDynamicField, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A row of one dynamic field of the inspected objects. Editor use only.");
DefineSimCreateExport(GuiInspectorDynamicField);
SIM_REF_TYPE(GuiInspectorDynamicField);

IMPLEMENT_CONOBJECT_FULL(
    GuiInspectorDynamicGroup, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
    "The group of an object's dynamic fields instead of its declared fields. Editor use only.");
DefineSimCreateExport(GuiInspectorDynamicGroup);
SIM_REF_TYPE(GuiInspectorDynamicGroup);

namespace
{
using InspectorFields::field;

/// Raises a script method of the inspector when its namespace defines it.
void callOn(GuiInspector* inspector, const char* method, std::initializer_list<const char*> args)
{
   // Makes callbacks optional: a null inspector or an undefined method is passed over silently.
   if (!inspector || !inspector->hasMethod(method))
      return;
   // The second slot is reserved for the object of the call, so the arguments start at index 2.
   // Two arguments give a count of 4.
   std::vector<const char*> argv = {method, nullptr};
   argv.insert(argv.end(), args.begin(), args.end());
   Con::execute(inspector, S32(argv.size()), argv.data());
}

std::string idOf(SimObject* object)
{
   // The copy stays usable after the object is gone, which matters where script runs between
   // taking the id and using it.
   return object->getIdString();
}
} // namespace

// --- the row --------------------------------------------------------------------------------------------

GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspector* inspector, GuiInspectorGroup* group,
                                                   StringTableEntry fieldName)
    : mFieldName(fieldName)
{
   // The caption names the edit control until the rename box takes its place.
   if (fieldName)
      mCaption = fieldName;
   mInspector = inspector;
   mParentGroup = group;
   mPosition = Point2I(0, 0);
   mExtent = Point2I(100, 20);
}

// The first inspected object stands for all of them, as the group makes rows only for shared
// fields. Null comes back when the inspector, the name, that object or the field is missing, and
// the other methods treat this as a row without a field.
SimFieldDictionary::Entry* GuiInspectorDynamicField::findEntry() const
{
   SimObject* first = mInspector && mFieldName ? mInspector->getInspectObject(0) : nullptr;
   SimFieldDictionary* fields = first ? first->getFieldDictionary() : nullptr;
   return fields ? fields->findEntry(mFieldName) : nullptr;
}

StringTableEntry GuiInspectorDynamicField::getInspectedFieldName()
{
   // The name is given out only while the field exists; after its removal the result is the empty
   // entry.
   return findEntry() ? mFieldName : gInternTable->intern("");
}

const char* GuiInspectorDynamicField::getData(U32 objectIndex)
{
   SimObject* object = mInspector ? mInspector->getInspectObject(objectIndex) : nullptr;
   // The field must exist on the first object even when another object's value is asked for.
   if (!findEntry() || !object)
      return "";
   const char* value = object->lookupFieldValue(mFieldName, nullptr);
   return value ? value : "";
}

void GuiInspectorDynamicField::notifyFieldSelected()
{
   SimFieldDictionary::Entry* entry = findEntry();
   if (!entry)
      return;
   // A dynamic field may carry a console type; without one, script is told "TypeDynamicField".
   const char* type = entry->type ? entry->type->typeName() : "TypeDynamicField";
   callOn(mInspector, "onFieldSelected", {mFieldName, type});
}

// Adds a rename box and a delete button to what the parent class builds. Failing to register the
// rename box fails the whole row, whereas a delete button that does not register is simply left
// out.
bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const StringTableEntry name = getInspectedFieldName();
   GuiTextEditCtrl* rename = new GuiTextEditCtrl();
   rename->storeFieldValue(field("profile"), nullptr, "GuiInspectorDynamicFieldProfile");
   SimObject* first = mInspector->getInspectObject(0);
   // For object 1234 and the field health this gives "IE_GuiTextEditCtrl_1234_health_Rename".
   const std::string renameName = std::string("IE_") + rename->getClassName() + "_" +
                                  (first ? idOf(first) : std::string("0")) + "_" + name + "_Rename";
   if (!rename->registerWithSimNamed(renameName.c_str()))
   {
      delete rename;
      return false;
   }
   mRenameCtrl = rename;
   const std::string renameId = rename->getIdString();
   // The test in the command keeps an emptied box from asking for a rename to nothing.
   const std::string command = "if( " + renameId + ".getText() !$= \"\" ) " + idOf(this) + ".renameField(" +
                               renameId + ".getText());";
   rename->setText(name);
   rename->storeFieldValue(field("validate"), nullptr, command.c_str());
   addObject(rename);
   // updateRects() returns early as long as mRenameCtrl is unset, so both controls are placed here
   // from the stored rectangles.
   rename->resize(mCaptionRect.point, mCaptionRect.extent);
   if (mEdit)
      mEdit->resize(mValueRect.point, mValueRect.extent);
   // The rename box shows the name from now on. The methods of this row look the field up by
   // mFieldName, so they do not need the caption.
   mCaption = gInternTable->intern("");

   GuiBitmapButtonCtrl* remove = new GuiBitmapButtonCtrl();
   // The profile is set only if it exists in the sim.
   if (Sim::lookupObjectOf<GuiControlProfile>("InspectorDynamicFieldButton"))
      remove->storeFieldValue(field("profile"), nullptr, "InspectorDynamicFieldButton");
   remove->storeFieldValue(field("bitmap"), nullptr, "tools/gui/images/iconDelete");
   remove->storeFieldValue(field("text"), nullptr, "X");
   // Applying an empty value removes the field. The group is rebuilt through a scheduled call, not
   // directly, because the rebuild deletes this row and its button while the button's command
   // would still be running.
   const std::string removeCommand = idOf(this) + ".apply(\"\");" +
                                     (mParentGroup ? idOf(mParentGroup) : std::string("0")) +
                                     ".schedule(1,\"inspectGroup\");";
   remove->storeFieldValue(field("command"), nullptr, removeCommand.c_str());
   remove->storeFieldValue(field("horizSizing"), nullptr, "left");
   remove->storeFieldValue(field("vertSizing"), nullptr, "center");
   remove->resize(Point2I(getExtent().x - 20, 2), Point2I(16, 16));
   if (remove->registerWithSim())
   {
      mDeleteButton = remove;
      addObject(remove);
   }
   else
      delete remove;
   return true;
}

bool GuiInspectorDynamicField::updateRects()
{
   S32 position = 0;
   S32 margin = 0;
   if (mInspector)
      mInspector->getDivider(position, margin);
   const S32 w = getExtent().x;
   const S32 h = getExtent().y;
   // The position counts from the right edge. With a width of 200, position 70 and margin 5, the
   // caption takes x 0 to 125, the edit area starts at 135 with a width of 65, and the value gets
   // 45 of that. This leaves the last 20 pixels from x = 180 for the delete button.
   mCaptionRect = RectI(0, 0, w - position - margin, h);
   mEditCtrlRect = RectI(w - position + margin, 1, position - margin, h - 1);
   mValueRect = RectI(mEditCtrlRect.point, Point2I(position - margin - 20, h - 1));
   GuiControl* rename = mRenameCtrl.get();
   // The rectangles are already stored at this point, so onAdd() can use them even though false is
   // returned.
   if (!rename)
      return false;
   bool changed = rename->resize(mCaptionRect.point, mCaptionRect.extent);
   if (mEdit)
      changed |= mEdit->resize(mValueRect.point, mValueRect.extent);
   if (mDeleteButton)
      changed |= mDeleteButton->resize(Point2I(w - 20, 2), Point2I(16, 16));
   return changed;
}

// Writes one value to all inspected objects; an empty text removes the field. Objects that already
// hold the value are skipped and cause no callback.
void GuiInspectorDynamicField::setData(const char* data, bool callbacks)
{
   if (!findEntry() || !mInspector)
      return;
   // A callback may rebuild the group and delete this row: each step checks that it lives.
   SimObjectPtr<GuiInspectorDynamicField> self = this;
   SimObjectPtr<GuiInspector> inspector = mInspector;
   // The text is copied because the caller's buffer may be reused by script that the callbacks
   // run.
   const std::string text = data ? data : "";
   const StringTableEntry name = mFieldName;
   // The count is taken once so that the opening and closing undo calls agree, even if a callback
   // changes the list. The loop also tests the current size.
   const U32 count = inspector->getNumInspectObjects();
   if (callbacks && count > 1)
      callOn(inspector, "beginCompoundUndo", {});
   for (U32 i = 0; inspector && i < count && i < inspector->getNumInspectObjects(); i++)
   {
      SimObjectPtr<SimObject> object = inspector->getInspectObject(i);
      if (!object)
         continue;
      const char* old = object->lookupFieldValue(name, nullptr);
      // Copied before the callbacks, which may change or free the stored value.
      const std::string oldValue = old ? old : "";
      if (oldValue == text)
         continue;
      // inspectPreApply() and inspectPostApply() enclose the change, and the callback sits between
      // them while the object still holds its old value.
      object->inspectPreApply();
      if (callbacks)
      {
         const std::string id = idOf(object);
         if (!text.empty())
            callOn(inspector, "onInspectorFieldModified", {id.c_str(), name, oldValue.c_str(), text.c_str()});
         else
            callOn(inspector, "onFieldRemoved", {id.c_str(), name});
         // The callback may have deleted the object; the loop then goes on with the next one.
         if (!object)
            continue;
      }
      object->storeFieldValue(name, nullptr, text.c_str());
      object->inspectPostApply();
   }
   if (callbacks && count > 1 && inspector)
      callOn(inspector, "endCompoundUndo", {});
   // The displayed value is refreshed only if the row outlived the callbacks.
   if (self)
      updateValue();
}

// Moves the value of the field to a new name on each inspected object that does not have that name
// yet. The checks up front leave the objects untouched when they fail.
void GuiInspectorDynamicField::renameField(const char* newName)
{
   const StringTableEntry name = newName ? gInternTable->intern(newName) : nullptr;
   if (!findEntry() || !mParentGroup || !mEdit)
   {
      Con::errorPrintf(
          "GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   // Only a field identifier may name a field: anything else would not read back as one.
   if (!name || !ScriptLexer::isPlainName(name))
   {
      Con::errorPrintf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   const StringTableEntry oldName = mFieldName;
   // Case is ignored, so changing "health" to "Health" counts as no change.
   if (strcasecmp(name, oldName) == 0)
      return;
   if (!dynamic_cast<GuiInspectorDynamicGroup*>(mParentGroup))
   {
      Con::errorPrintf(
          "GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }
   SimObjectPtr<GuiInspectorDynamicField> self = this;
   SimObjectPtr<GuiInspector> inspector = mInspector;
   const U32 count = inspector->getNumInspectObjects();
   if (count > 1)
      callOn(inspector, "onBeginCompoundEdit", {});
   bool found = false;
   // The row keeps its old name unless some object is really renamed; if all of them already have
   // the new name, nothing changes here.
   StringTableEntry rowName = oldName;
   for (U32 i = 0; inspector && i < count && i < inspector->getNumInspectObjects(); i++)
   {
      SimObjectPtr<SimObject> object = inspector->getInspectObject(i);
      if (!object)
         continue;
      const std::string id = idOf(object);
      // A collision skips just this object. The script hook hears of it only with a single target,
      // otherwise an error is logged, and the box goes back to the old name.
      if (object->hasField(name))
      {
         if (count == 1 && inspector->hasMethod("onFieldRenameAlreadyDefined"))
            callOn(inspector, "onFieldRenameAlreadyDefined", {id.c_str(), oldName, name});
         else
            Con::errorPrintf(
                "GuiInspectorDynamicField::renameField - field '%s' is already defined on %i:%s (%s)", name,
                S32(object->getId()), object->getClassName(), object->getName() ? object->getName() : "");
         if (self)
            if (GuiTextEditCtrl* box = dynamic_cast<GuiTextEditCtrl*>(mRenameCtrl.get()))
               box->setText(oldName);
         continue;
      }
      // The whole value moves: a cut copy would lose its end.
      const char* old = object->lookupFieldValue(oldName, nullptr);
      // The value must be copied before the next line empties the old field.
      const std::string value = old ? old : "";
      object->storeFieldValue(oldName, nullptr, "");
      object->storeFieldValue(name, nullptr, value.c_str());
      // Here the callback comes after the change, unlike in setData(), so script sees the object
      // with its new field.
      callOn(inspector, "onFieldRenamed", {id.c_str(), oldName, name});
      // The first object that is renamed and survives the callback decides the name of the row;
      // later ones do not alter it.
      if (!found && object)
      {
         SimFieldDictionary* fields = object->getFieldDictionary();
         if (fields && fields->findEntry(name))
         {
            rowName = name;
            found = true;
         }
         else
         {
            Con::errorPrintf(
                "GuiInspectorDynamicField::renameField - could not find new field '%s' on object %i:%s "
                "(%s)",
                name, S32(object->getId()), object->getClassName(),
                object->getName() ? object->getName() : "");
            // Without a name findEntry() returns null, so the row shows and writes nothing from
            // then on.
            rowName = nullptr;
            found = true;
         }
      }
   }
   if (count > 1 && inspector)
      callOn(inspector, "onEndCompoundEdit", {});
   if (!self)
      return;
   // Set after the loop, so callbacks during the loop still find the row under its old name.
   mFieldName = rowName;
   if (mEdit)
   {
      // The edit control's command is stored again for the renamed row: it hands the control's
      // text to this row's apply().
      const std::string command = idOf(this) + ".apply(" + idOf(mEdit) + ".getText());";
      mEdit->storeFieldValue(field("validate"), nullptr, command.c_str());
   }
}

// --- the group ------------------------------------------------------------------------------------------

bool GuiInspectorDynamicGroup::createContent()
{
   // The parent class has to run first, since mStack is used below.
   if (!Parent::createContent())
      return false;
   GuiControl* row = new GuiControl();
   row->storeFieldValue(field("profile"), nullptr, "GuiTransparentProfile");
   if (!row->registerWithSim())
   {
      delete row;
      return false;
   }
   GuiBitmapButtonCtrl* add = new GuiBitmapButtonCtrl();
   if (Sim::lookupObjectOf<GuiControlProfile>("InspectorDynamicFieldButton"))
      add->storeFieldValue(field("profile"), nullptr, "InspectorDynamicFieldButton");
   add->storeFieldValue(field("bitmap"), nullptr, "tools/gui/images/iconAdd.png");
   // Pressing the button runs the console method addDynamicField on this group.
   const std::string command = idOf(this) + ".addDynamicField();";
   add->storeFieldValue(field("command"), nullptr, command.c_str());
   add->storeFieldValue(field("horizSizing"), nullptr, "left");
   add->storeFieldValue(field("vertSizing"), nullptr, "center");
   add->resize(Point2I(getExtent().x - 20, 2), Point2I(16, 16));
   // The row takes the group's width before the button joins it: resized later, the row would move
   // its right-aligned button on by the whole growth, out of the row.
   row->resize(Point2I(0, 0), Point2I(getExtent().x, 28));
   if (add->registerWithSimNamed("zAddButton"))
      row->addObject(add);
   else
      delete add;
   // Kept as a member because inspectGroup() takes this row out and puts it back at each rebuild.
   mAddRow = row;
   mStack->addObject(row);
   return true;
}

// Looks at the first inspected object alone, so a name can be reported free although another
// target uses it.
SimFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicFieldEntry(StringTableEntry name)
{
   SimObject* first = mInspector ? mInspector->getInspectObject(0) : nullptr;
   SimFieldDictionary* fields = first ? first->getFieldDictionary() : nullptr;
   return fields ? fields->findEntry(name) : nullptr;
}

// Deletes all rows and makes them again from the current fields. Pointers to rows taken before the
// call are no longer valid after it. Returns false only while there is no stack.
bool GuiInspectorDynamicGroup::inspectGroup()
{
   if (!mStack)
      return false;
   // Focus leaves the stack before its controls are deleted.
   mStack->clearFirstResponder();
   GuiControl* addRow = mAddRow.get();
   // Moving the add row to another group takes it out of the stack, so deleteAllObjects() does not
   // delete it with the rows.
   if (addRow)
      Sim::getGuiGroup()->addObject(addRow);
   mStack->deleteAllObjects();
   // The rows were owned by the stack and are gone, so the pointers to them must go too.
   mChildren.clear();

   // The fields of the first object that every other inspected object has too.
   struct Counted
   {
      StringTableEntry name;
      U32 count;
   };
   std::vector<Counted> collected;
   const U32 objects = mInspector ? mInspector->getNumInspectObjects() : 0;
   for (U32 i = 0; i < objects; i++)
   {
      SimObject* object = mInspector->getInspectObject(i);
      SimFieldDictionary* fields = object ? object->getFieldDictionary() : nullptr;
      for (SimFieldDictionaryCursor cursor(fields); cursor.current(); cursor.next())
      {
         const StringTableEntry name = cursor.current()->slotName;
         // The first object supplies the candidates; the others can only raise counts. A field
         // that the first object lacks therefore gets no row.
         if (i == 0)
         {
            collected.push_back({name, 1});
            continue;
         }
         // Names come from the string table, so comparing pointers is enough.
         for (Counted& c : collected)
            if (c.name == name)
            {
               c.count++;
               break;
            }
      }
   }
   // A stable sort keeps names that compare equal in the order of the first object.
   std::stable_sort(collected.begin(), collected.end(),
                    [](const Counted& a, const Counted& b) { return naturalCompare(a.name, b.name) < 0; });
   for (const Counted& c : collected)
   {
      // With three objects, a field on the first and the third has a count of 2 and is left out. A
      // target that was deleted still counts in objects, so no field reaches the full number then.
      if (c.count != objects)
         continue;
      GuiInspectorDynamicField* row = new GuiInspectorDynamicField(mInspector, this, c.name);
      if (!row->registerWithSim())
      {
         delete row;
         continue;
      }
      mChildren.push_back(row);
      mStack->addObject(row);
   }
   // The add row goes back in below the rows.
   if (addRow)
      mStack->addObject(addRow);
   requestRedraw();
   return true;
}

// Dynamic fields can come and go, so a refresh of the values would not do and the rows are made
// anew. Inspecting an object a second time also ends up here.
void GuiInspectorDynamicGroup::updateAllFields()
{
   inspectGroup();
}

void GuiInspectorDynamicGroup::addDynamicField()
{
   if (!mStack)
   {
      Con::errorPrintf(
          "GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   // The plain name is tried first, then numbered ones: if dynamicField and dynamicField001 exist,
   // the new field is dynamicField002.
   std::string name = "dynamicField";
   if (findDynamicFieldEntry(gInternTable->intern(name.c_str())))
   {
      for (S32 i = 1; i <= 99; i++)
      {
         char candidate[32];
         std::snprintf(candidate, sizeof(candidate), "dynamicField%03d", i);
         name = candidate;
         if (!findDynamicFieldEntry(gInternTable->intern(candidate)))
            break;
      }
   }
   // Both the assignment and the callback run script, so the group and the inspector are watched
   // from here on.
   SimObjectPtr<GuiInspectorDynamicGroup> self = this;
   SimObjectPtr<GuiInspector> inspector = mInspector;
   const U32 count = inspector ? inspector->getNumInspectObjects() : 0;
   if (count > 1)
      callOn(inspector, "onBeginCompoundEdit", {});
   for (U32 i = 0; inspector && i < count && i < inspector->getNumInspectObjects(); i++)
   {
      SimObject* object = inspector->getInspectObject(i);
      if (!object)
         continue;
      // The id is taken before the script runs because the object is not touched again afterwards;
      // the callback needs just the text.
      const std::string id = idOf(object);
      // For object 1234 the script reads: 1234.dynamicField = "defaultValue"; so the field comes
      // into being as it would by an assignment in script.
      Con::evaluateScript((id + "." + name + " = \"defaultValue\";").c_str());
      callOn(inspector, "onFieldAdded", {id.c_str(), name.c_str()});
   }
   if (count > 1 && inspector)
      callOn(inspector, "onEndCompoundEdit", {});
   // The new row appears through the rebuild below, which must not run if a callback deleted the
   // group.
   if (!self)
      return;
   inspectGroup();
   instantExpand();
}

// clang-format off
ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "")
{
   // Copied because renameField() raises callbacks while it still uses the name.
   const std::string name = argv[2];
   object->renameField(name.c_str());
}

// The command of the add button ends here.
ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "")
{
   object->addDynamicField();
}

// Reached by the call that a row's delete button schedules, and open to other scripts that change
// fields themselves.
ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2, "")
{
   return object->inspectGroup();
}

ConsoleMethod(GuiInspectorDynamicGroup, removeDynamicField, void, 3, 3, "")
{
}
// clang-format on
