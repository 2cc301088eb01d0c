/*
 * Builds the rows of one inspector pane by walking the field list of the class that the inspected
 * objects share. onAdd makes the stack first and then calls inspectGroup, which drops the old rows
 * and creates new ones through makeRow, with createFieldEditor choosing an editor to suit the
 * field's type. Array fields get nested rollouts from makeRollout. mChildren lists the rows for
 * lookup and refresh, while the controls themselves sit in mStack or in stacks nested below it.
 * Between rebuilds, updateFieldValue and updateAllFields only refresh the values of rows that
 * already exist.
 */
#include "gui/editor/inspector/guiInspectorGroup.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/containers/guiStackControl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorDatablockField.h"
#include "gui/editor/inspector/guiInspectorField.h"

#include <cstdio>
#include <string>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiInspectorGroup, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A collapsible pane that holds the rows of one field group. Editor use only.");
DefineSimCreateExport(GuiInspectorGroup);
SIM_REF_TYPE(GuiInspectorGroup);

namespace
{
using InspectorFields::field;
} // namespace

// A group made this way has no inspector, so inspectGroup stops at its first test and adds no
// rows.
GuiInspectorGroup::GuiInspectorGroup()
{
   mExtent = Point2I(200, 20);
   mMargin = RectI(0, 0, 5, 0);
   setFlag(notSavable, true);
}

GuiInspectorGroup::GuiInspectorGroup(const char* name, GuiInspector* inspector) : mInspector(inspector)
{
   mCaption = name;
   mExtent = Point2I(200, 20);
   mMargin = RectI(0, 0, 4, 0);
   setFlag(notSavable, true);
}

bool GuiInspectorGroup::onAdd()
{
   storeFieldValue(field("profile"), nullptr, "GuiInspectorGroupProfile");
   // The stack has to exist before inspectGroup runs, since that method gives up when mStack is
   // null. Its result is ignored on purpose of registration: a group with nothing to show is still
   // added.
   if (!Parent::onAdd() || !createContent())
      return false;
   inspectGroup();
   return true;
}

bool GuiInspectorGroup::createContent()
{
   GuiStackControl* stack = new GuiStackControl();
   stack->storeFieldValue(field("profile"), nullptr, "GuiInspectorStackProfile");
   if (!stack->registerWithSim())
   {
      // An object that failed to register has no other owner yet, so it is deleted here; the same
      // pattern is used for rows and rollouts below.
      delete stack;
      mStack = nullptr;
      return false;
   }
   mStack = stack;
   addObject(stack);
   stack->storeFieldValue(field("padding"), nullptr, "0");
   return true;
}

// Returns an unregistered row that the caller owns, or null when the type is unknown, names no
// editor, or names a class that is not a row. makeRow answers null with a plain GuiInspectorField.
GuiInspectorField* GuiInspectorGroup::createFieldEditor(S32 typeId)
{
   ConsoleBaseType* type = ConsoleBaseType::lookupById(typeId);
   if (!type)
      return nullptr;
   if (GuiInspectorDatablockField::isDatablockType(type))
   {
      // One object's generic datablock field lists the datablocks of that object's own class.
      std::string className = type->typeClassName();
      // For a single object of class Player, the name looked up is "PlayerData". If no such class
      // is registered, or several objects are inspected, the field's declared class stays in use.
      if (mInspector && mInspector->getNumInspectObjects() == 1 &&
          strcasecmp(className.c_str(), "GameBaseData") == 0)
         if (SimObject* object = mInspector->getInspectObject(0))
         {
            AbstractClassRep* own =
                AbstractClassRep::findByName((std::string(object->getClassName()) + "Data").c_str());
            if (own)
               className = own->getClassName();
         }
      return new GuiInspectorDatablockField(className.c_str());
   }
   if (!type->inspectorFieldEditor())
      return nullptr;
   ConsoleObject* object = AbstractClassRep::createInstanceByName(type->inspectorFieldEditor());
   // The editor is created by class name, so nothing guarantees that it is a row. The cast checks
   // this, and an instance of another kind is deleted instead of leaked.
   GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(object);
   if (!row)
      delete object;
   return row;
}

// Finds a row by the name it reports, ignoring case. An entry whose row was deleted since the
// build reads null and is passed over.
GuiInspectorField* GuiInspectorGroup::findField(const char* name)
{
   for (GuiInspectorField* row : mChildren)
   {
      if (!row)
         continue;
      const char* rowName = row->getInspectedFieldName();
      if (rowName && strcasecmp(rowName, name) == 0)
         return row;
   }
   return nullptr;
}

// Starts from the first object's class and climbs towards the root until every other object's
// class descends from it. With two classes B and C that both derive from A, the first object gives
// B, the second forces one step up, and the result is A.
AbstractClassRep* GuiInspectorGroup::findCommonClass()
{
   if (!mInspector || mInspector->getNumInspectObjects() == 0)
      return nullptr;
   SimObject* first = mInspector->getInspectObject(0);
   AbstractClassRep* common = first ? first->getOwnClassRep() : nullptr;
   for (U32 i = 1; common && i < mInspector->getNumInspectObjects(); i++)
   {
      SimObject* object = mInspector->getInspectObject(i);
      AbstractClassRep* rep = object ? object->getOwnClassRep() : nullptr;
      if (!rep)
         continue;
      while (common && !rep->isSubclassOf(common))
         common = common->getParentClass();
   }
   return common;
}

GuiInspectorField* GuiInspectorGroup::makeRow(const ConsoleField* entry, StringTableEntry caption,
                                              const char* index, GuiStackControl* stack)
{
   GuiInspectorField* row = createFieldEditor(entry->type);
   if (!row)
      row = new GuiInspectorField();
   // The row is bound to its inspector, group and field before it registers, so that these are
   // already in place when registration runs its onAdd.
   row->init(mInspector, this);
   row->setInspectorField(entry, caption, index);
   if (!row->registerWithSim())
   {
      delete row;
      return nullptr;
   }
   mChildren.push_back(row);
   stack->addObject(row);
   return row;
}

// Has three outcomes: rollout and stack, a rollout with a null stack, or both null. Callers must
// test the two separately. The rollout is not yet in any container, so the caller has to add it to
// one.
GuiRolloutCtrl* GuiInspectorGroup::makeRollout(const char* caption, GuiStackControl*& stack)
{
   GuiRolloutCtrl* rollout = new GuiRolloutCtrl();
   rollout->storeFieldValue(field("profile"), nullptr, "GuiInspectorRolloutProfile0");
   rollout->setCaption(caption);
   if (!rollout->registerWithSim())
   {
      delete rollout;
      stack = nullptr;
      return nullptr;
   }
   stack = new GuiStackControl();
   stack->storeFieldValue(field("profile"), nullptr, "GuiInspectorStackProfile");
   if (!stack->registerWithSim())
   {
      delete stack;
      stack = nullptr;
      return rollout;
   }
   rollout->addObject(stack);
   return rollout;
}

bool GuiInspectorGroup::inspectGroup()
{
   if (!mInspector || mInspector->getNumInspectObjects() == 0 || !mStack)
      return false;
   AbstractClassRep* rep = findCommonClass();
   if (!rep)
      return false;
   // There is no return between this freeze and the matching unfreeze after the loop; the failure
   // paths inside use continue. Keep it so, or the stack stays frozen.
   mStack->freeze(true);
   const bool general = strcasecmp(mCaption.chars(), "General") == 0;
   mStack->deleteAllObjects();
   mChildren.clear();
   // These are raw pointers to rollouts held by the stack that was just emptied, so they must be
   // dropped together with it.
   mArrayCtrls.clear();

   bool insideGroup = false;
   bool inArray = false;
   GuiStackControl* arrayStack = nullptr;
   bool newRows = false;
   const AbstractClassRep::FieldList& fields = rep->fieldList();
   for (U32 i = 0; i < fields.size(); i++)
   {
      const ConsoleField& entry = fields[i];
      if (entry.type == AbstractClassRep::StartGroupFieldType)
      {
         // For "General" the flag is raised by every group and means "skip"; for a named group it
         // is raised only by its own entries and means "take". Group markers are handled ahead of
         // the filter below so that the flag stays current even while fields are being skipped.
         if (general || (entry.groupName && strcasecmp(entry.groupName, mCaption.chars()) == 0))
            insideGroup = true;
         continue;
      }
      if (entry.type == AbstractClassRep::EndGroupFieldType)
      {
         if (general || (entry.groupName && strcasecmp(entry.groupName, mCaption.chars()) == 0))
            insideGroup = false;
         continue;
      }
      if ((entry.flags & 1) || entry.type == AbstractClassRep::DeprecatedFieldType ||
          (general && insideGroup) || (!general && !insideGroup))
         continue;
      // Array markers are tested after the filter, so an array that belongs to another group is
      // passed over whole and never sets inArray.
      if (entry.type == AbstractClassRep::StartArrayFieldType)
      {
         // The entry's own name carries the delimiter suffix; the array's name is the one declared.
         const char* arrayName = entry.groupName ? entry.groupName : (entry.name ? entry.name : "");
         GuiStackControl* outer = nullptr;
         GuiRolloutCtrl* arrayRollout = makeRollout(arrayName, outer);
         arrayStack = outer;
         if (arrayStack)
         {
            arrayStack->freeze(true);
            for (S32 e = 0; e < entry.elementCount; e++)
            {
               char caption[32];
               std::snprintf(caption, sizeof(caption), "  [%i]", e);
               GuiStackControl* inner = nullptr;
               GuiRolloutCtrl* element = makeRollout(caption, inner);
               if (!element)
                  continue;
               arrayStack->addObject(element);
               element->instantCollapse();
            }
            arrayStack->freeze(false);
         }
         if (arrayRollout)
         {
            arrayRollout->instantCollapse();
            mStack->addObject(arrayRollout);
         }
         // Set even when the rollout could not be made. The array's fields are then skipped up to
         // its end marker, instead of appearing as ordinary rows.
         inArray = true;
         continue;
      }
      if (entry.type == AbstractClassRep::EndArrayFieldType)
      {
         inArray = false;
         continue;
      }
      if (inArray)
      {
         if (!arrayStack)
            continue;
         // Each field inside the array gets one row per element. With three elements and the
         // fields a and b, the first pass puts a into all three element stacks and the next pass
         // puts b below it.
         for (U32 e = 0; e < arrayStack->size(); e++)
         {
            GuiRolloutCtrl* element = dynamic_cast<GuiRolloutCtrl*>(arrayStack->at(e));
            GuiStackControl* inner =
                element && element->size() ? dynamic_cast<GuiStackControl*>(element->at(0)) : nullptr;
            if (!inner)
               continue;
            char index[16];
            std::snprintf(index, sizeof(index), "%d", S32(e));
            makeRow(&entry, entry.name, index, inner);
         }
         continue;
      }
      if (entry.elementCount < 2)
      {
         // mChildren was emptied above, so a match here is a row made earlier in this same pass. A
         // field listed twice is refreshed rather than shown twice.
         if (GuiInspectorField* row = findField(entry.name))
            row->updateValue();
         else
         {
            newRows = true;
            makeRow(&entry, nullptr, nullptr, mStack);
         }
         continue;
      }
      char caption[300];
      // A field "skin" with 4 elements gets a rollout captioned "skin (4)", rows looked up as
      // "skin0" to "skin3", and element captions "[0]" to "[3]" after three spaces.
      std::snprintf(caption, sizeof(caption), "%s (%i)", entry.name, entry.elementCount);
      GuiStackControl* stack = nullptr;
      GuiRolloutCtrl* rollout = makeRollout(caption, stack);
      if (!rollout)
         continue;
      rollout->storeFieldValue(field("margin"), nullptr, "14 0 0 0");
      mArrayCtrls.push_back(rollout);
      mStack->addObject(rollout);
      if (!stack)
         continue;
      stack->freeze(true);
      for (S32 e = 0; e < entry.elementCount; e++)
      {
         char rowName[300];
         std::snprintf(rowName, sizeof(rowName), "%s%d", entry.name, e);
         if (GuiInspectorField* row = findField(rowName))
         {
            row->updateValue();
            continue;
         }
         newRows = true;
         char elementCaption[32];
         std::snprintf(elementCaption, sizeof(elementCaption), "   [%i]", e);
         char index[16];
         std::snprintf(index, sizeof(index), "%d", e);
         makeRow(&entry, gInternTable->intern(elementCaption), index, stack);
      }
      stack->freeze(false);
      stack->updateStack();
      rollout->instantCollapse();
   }
   mStack->freeze(false);
   mStack->updateStack();
   // A group that ended up with no rows does not return here, so its pane is resized as well.
   if (!newRows && !mChildren.empty())
      return true;
   sizeToContents();
   requestRedraw();
   return true;
}

void GuiInspectorGroup::animateToContents()
{
   // The heights are recomputed first because the animation target is read from mExpandedRect. A
   // group without children closes to its header.
   recomputeHeights();
   if (size() > 0)
      animateToHeight(mExpandedRect.extent.y);
   else
      animateToHeight(mHeaderRect.extent.y);
}

// Returns false when this group has no row for the field, so a caller can go on to another group.
bool GuiInspectorGroup::updateFieldValue(StringTableEntry name, StringTableEntry arrayIndex)
{
   if (arrayIndex && !arrayIndex[0])
      arrayIndex = nullptr;
   for (GuiInspectorField* row : mChildren)
   {
      if (!row)
         continue;
      const ConsoleField* entry = row->getField();
      // Names and indices are compared as pointers, so both arguments must be interned strings.
      // Equal text at another address does not match.
      if (entry && entry->name == name && row->getArrayIndex() == arrayIndex)
      {
         row->updateValue();
         return true;
      }
   }
   return false;
}

void GuiInspectorGroup::updateAllFields()
{
   for (GuiInspectorField* row : mChildren)
      if (row)
         row->updateValue();
}

// The row joins mChildren and so takes part in updateAllFields, but the next inspectGroup empties
// both the list and the stack. It has to be appended again after each rebuild.
void GuiInspectorGroup::appendRow(GuiInspectorField* row)
{
   mChildren.push_back(row);
   if (mStack)
      mStack->addObject(row);
}
