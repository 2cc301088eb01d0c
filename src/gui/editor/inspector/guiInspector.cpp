/*
 * Keeps a list of inspected objects and turns their declared and dynamic fields into a vertical
 * stack of groups of rows. A change to the list clears the groups, and rebuild() makes them anew
 * from the targets that still live. A target is held as a weak reference plus a plain pointer,
 * because script callbacks and deletions can end an object between two steps. The divider is
 * stored as a fraction of the width, measured from the right edge, and a mouse move must find it
 * before a press can drag it. The script methods at the end wrap these calls.
 */
#include "gui/editor/inspector/guiInspector.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "gui/containers/guiCursorShape.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/inspector/guiInspectorDynamicField.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiInspector, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A control that allows to edit the properties of one or more SimObjects.");
DefineSimCreateExport(GuiInspector);
SIM_REF_TYPE(GuiInspector);

namespace
{
/// The cursor shape of the divider's hot zone (the west-east resize cursor).
const S32 kDividerCursor = 3;
} // namespace

GuiInspector::GuiInspector()
{
   mPadding = 1;
}

// A registered inspector has dropped its groups in onRemove(), so clearGroups() then finds an
// empty list and returns at once.
GuiInspector::~GuiInspector()
{
   clearGroups();
   mHighlightField = nullptr;
   mTargets.clear();
}

void GuiInspector::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiInspector);
   beginFieldGroup("Inspector");
   // Half the width of the divider's hot zone in pixels: the default 5 makes a zone 10 pixels
   // wide.
   registerField("dividerMargin", TypeS32, Offset(mDividerMargin, GuiInspector));
   // Read while rebuild() runs, so a new value shows at the next rebuild. isGroupFiltered() holds
   // the matching rules.
   registerField("groupFilters", TypeRealString, Offset(mGroupFilters, GuiInspector),
                 "Words of '+' or '-' and a group name: groups to show or to hide.");
   registerField("showCustomFields", TypeBool, Offset(mShowCustomFields, GuiInspector),
                 "Whether to show the read-only rows \"id\" and \"Source Class\" of a single object.");
   endFieldGroup("Inspector");
   Parent::initPersistFields();
}

// The groups go while the inspector is still registered, because clearGroups() raises the script
// callback onClear only in that state.
void GuiInspector::onRemove()
{
   clearGroups();
   Parent::onRemove();
}

// --- the inspected objects ------------------------------------------------------------------------------

S32 GuiInspector::findTarget(SimObject* object) const
{
   // Compares the plain pointers, so an object whose weak reference has already cleared is still
   // found. onWatchedObjectDeleted() relies on this.
   for (U32 i = 0; i < mTargets.size(); i++)
      if (mTargets[i].object == object)
         return S32(i);
   return -1;
}

// Stricter than findTarget(): the weak reference must still be alive, so a deleted target that is
// still listed does not count. Null gives false.
bool GuiInspector::isInspecting(SimObject* object) const
{
   const S32 index = object ? findTarget(object) : -1;
   return index >= 0 && mTargets[U32(index)].ref;
}

// Makes the object the sole target. If it already is, addInspectObject() refreshes the existing
// groups in place; otherwise the list is emptied first. Null just empties the list.
void GuiInspector::inspectObject(SimObject* object)
{
   if (mTargets.size() <= 1 && isInspecting(object))
   {
      addInspectObject(object, true);
      return;
   }
   clearInspectObjects();
   addInspectObject(object, true);
}

// With autoSync false the target joins the list but no groups are built, so a caller can add
// several objects and let the last one rebuild the sheet.
void GuiInspector::addInspectObject(SimObject* object, bool autoSync)
{
   if (!object)
      return;
   if (isInspecting(object))
   {
      for (GuiInspectorGroup* group : mGroups)
         group->updateAllFields();
      return;
   }
   // The script method may delete the object, so the guard is tested before the pointer is stored.
   // The method runs ahead of rebuild(), which reads the field list afterwards.
   SimObjectPtr<SimObject> guard = object;
   if (object->hasMethod("onDefineFieldTypes"))
      Con::executeMethod0(object, "onDefineFieldTypes");
   if (!guard)
      return;
   Target target;
   target.object = object;
   target.ref = object;
   mTargets.push_back(target);
   // The watch is what brings onWatchedObjectDeleted(). Removing a target or clearing the list has
   // to end it again.
   SimObject::addDeletionWatch(this, object);
   if (autoSync)
      rebuild();
}

void GuiInspector::removeInspectObject(SimObject* object)
{
   const S32 index = findTarget(object);
   if (index < 0)
      return;
   // Rows can reach their objects by index into mTargets, so they are deleted before the erase
   // shifts the indices.
   clearGroups();
   mTargets.erase(U32(index));
   SimObject::removeDeletionWatch(this, object);
   // During shutdown the list is still shortened, but no new controls are created.
   if (!Sim::isShuttingDown())
      rebuild();
}

void GuiInspector::clearInspectObjects()
{
   // Targets with a cleared reference are skipped, since their plain pointer may no longer point
   // to a live object.
   for (const Target& target : mTargets)
      if (target.ref)
         SimObject::removeDeletionWatch(this, target.object);
   clearGroups();
   mTargets.clear();
}

// The dying object's reference already reads null here, so the test goes by pointer. The sheet is
// then rebuilt from the remaining targets, or stays empty when there are none.
void GuiInspector::onWatchedObjectDeleted(SimObject* object)
{
   Parent::onWatchedObjectDeleted(object);
   if (findTarget(object) >= 0)
      removeInspectObject(object);
}

// --- groups ---------------------------------------------------------------------------------------------

GuiInspectorGroup* GuiInspector::addGroup(const char* name, bool keepEmpty)
{
   GuiInspectorGroup* group = new GuiInspectorGroup(name, this);
   if (!group->registerWithSim())
   {
      // A group that does not register is left out.
      delete group;
      return nullptr;
   }
   // Rows are counted after registration, once the group has had its chance to create them. A
   // registered group has to go through deleteObject(), unlike the unregistered one above.
   if (!keepEmpty && group->getRows().empty())
   {
      group->deleteObject();
      return nullptr;
   }
   mGroups.push_back(group);
   addObject(group);
   return group;
}

// The pointer leaves mGroups before the deletion, so no later loop over the groups meets a dead
// one. A caller that goes on using its own pointer must reset it, as rebuild() does with
// ungrouped.
void GuiInspector::dropGroup(GuiInspectorGroup* group)
{
   for (U32 i = 0; i < mGroups.size(); i++)
      if (mGroups[i] == group)
      {
         mGroups.erase(i);
         break;
      }
   group->deleteObject();
   updateStack();
}

// The order of creation is the order in the stack: Ungrouped, Transform, General, the declared
// groups as they are met, then Dynamic Fields.
void GuiInspector::rebuild()
{
   clearGroups();
   // Walking backwards keeps the indices still to be visited valid when an entry is erased.
   for (U32 i = mTargets.size(); i-- > 0;)
      if (!mTargets[i].ref)
         mTargets.erase(i);
   if (mTargets.empty())
      return;

   GuiInspectorGroup* ungrouped = nullptr;
   if (mTargets.size() == 1)
   {
      // Made for a single target only. Both settings are stored before registration so that they
      // are in place when the group sets itself up.
      ungrouped = new GuiInspectorGroup("Ungrouped", this);
      ungrouped->storeFieldValue(gInternTable->intern("clickCollapse"), nullptr, "0");
      ungrouped->storeFieldValue(gInternTable->intern("hideHeader"), nullptr, "1");
      if (ungrouped->registerWithSim())
      {
         mGroups.push_back(ungrouped);
         addObject(ungrouped);
      }
      else
      {
         delete ungrouped;
         ungrouped = nullptr;
      }
   }
   // These two are kept even when empty so that they hold their places ahead of the declared
   // groups. The checks near the end drop them if nothing filled them or a filter hides them.
   GuiInspectorGroup* transform = addGroup("Transform", true);
   GuiInspectorGroup* general = addGroup("General", true);

   for (U32 t = 0; t < mTargets.size(); t++)
   {
      SimObject* object = mTargets[t].ref;
      if (!object)
         continue;
      const AbstractClassRep::FieldList& fields = object->getFieldList();
      for (U32 i = 0; i < fields.size(); i++)
      {
         const ConsoleField& entry = fields[i];
         if (entry.type != AbstractClassRep::StartGroupFieldType || !entry.groupName)
            continue;
         // A name already present is skipped, so two objects declaring the same group share one,
         // and a declared "Transform" or "General" uses the group made above.
         if (findExistentGroup(entry.groupName) || isGroupFiltered(entry.groupName))
            continue;
         addGroup(entry.groupName, false);
      }
   }

   // The dynamic fields' group stays even without rows: its add button is how fields are made.
   if (!isGroupFiltered("Dynamic Fields"))
   {
      GuiInspectorGroup* dynamic = new GuiInspectorDynamicGroup("Dynamic Fields", this);
      if (dynamic->registerWithSim())
      {
         mGroups.push_back(dynamic);
         addObject(dynamic);
      }
      else
         delete dynamic;
   }

   // This has to come before the emptiness test of Ungrouped, because these rows alone are enough
   // to keep that group.
   if (mShowCustomFields && mTargets.size() == 1 && ungrouped && mTargets[0].ref)
      addCustomRows(mTargets[0].ref, ungrouped);

   if (general && (isGroupFiltered("General") || !general->getStack() || general->getStack()->size() == 0))
      dropGroup(general);
   if (transform &&
       (isGroupFiltered("Transform") || !transform->getStack() || transform->getStack()->size() == 0))
      dropGroup(transform);
   // isGroupFiltered() answers true for "Ungrouped" whatever the filters say, so the filter string
   // is searched directly here.
   if (ungrouped && (std::strstr(mGroupFilters.chars(), "-Ungrouped") || ungrouped->getRows().empty()))
   {
      dropGroup(ungrouped);
      ungrouped = nullptr;
   }
   // A locked name is still shown, but its row is made inactive.
   if (ungrouped && mTargets.size() == 1 && mTargets[0].ref &&
       mTargets[0].ref->isFlagSet(SimObject::nameLocked))
      if (GuiInspectorField* row = ungrouped->findField("name"))
         row->setActive(false);
}

void GuiInspector::addCustomRows(SimObject* object, GuiInspectorGroup* ungrouped)
{
   struct Row
   {
      const char* caption;
      String value;
      const char* doc;
      bool tooltip;
   };
   const Row rows[] = {
       {"id", object->getIdString(), "SimObjectId of this object. [Read Only]", false},
       {"Source Class", object->getClassName(), "Native class of this object. [Read Only]", true},
   };
   for (const Row& spec : rows)
   {
      GuiInspectorCustomField* row = new GuiInspectorCustomField();
      row->init(this, ungrouped);
      row->setCaption(gInternTable->intern(spec.caption));
      // An unregistered row has not joined the group yet, so it is deleted directly, and the loop
      // still tries the other row.
      if (!row->registerWithSim())
      {
         delete row;
         continue;
      }
      ungrouped->appendRow(row);
      row->setData(spec.value.chars(), true);
      if (spec.tooltip && object->getOwnClassRep())
         row->setToolTip(Con::namespaceChainText(object->getOwnClassRep()->getNameSpace()));
      row->setDoc(spec.doc);
   }
   // The group was set up without these rows, so its size is worked out again once they are in.
   ungrouped->sizeToContents();
}

void GuiInspector::clearGroups()
{
   // Without groups there is no onClear callback either.
   if (mGroups.empty())
      return;
   mHighlightField = nullptr;
   if (isProperlyAdded() && hasMethod("onClear"))
      Con::executeMethod0(this, "onClear");
   // The stack is frozen during the deletions and laid out once afterwards by updateStack(), not
   // once per group.
   freeze(true);
   // The copy drives the loop while mGroups is already empty, so code that runs during a deletion
   // cannot reach a group that is going away.
   Vector<GuiInspectorGroup*> groups = mGroups;
   mGroups.clear();
   for (GuiInspectorGroup* group : groups)
      if (group->isProperlyAdded())
         group->deleteObject();
   freeze(false);
   updateStack();
}

// Case is ignored: "transform" finds the group captioned "Transform".
GuiInspectorGroup* GuiInspector::findExistentGroup(const char* name)
{
   for (GuiInspectorGroup* group : mGroups)
      if (strcasecmp(group->getCaption().chars(), name) == 0)
         return group;
   return nullptr;
}

// The tests run in order: three names are hidden outright, a '+' word shows its group, any other
// '+' hides what is left, and finally a '-' word hides its group. With "+Transform -General",
// Transform shows and Lighting is hidden; with "-General" alone, Lighting shows. Filter words are
// matched with regard to case.
bool GuiInspector::isGroupFiltered(const char* name) const
{
   if (strcasecmp(name, "Internal") == 0 || strcasecmp(name, "Ungrouped") == 0 ||
       strcasecmp(name, "AdvCoordManipulation") == 0)
      return true;
   const char* filters = mGroupFilters.chars();
   const String plus = String("+") + name;
   if (std::strstr(filters, plus.chars()))
      return false;
   if (std::strchr(filters, '+'))
      return true;
   const String minus = String("-") + name;
   return std::strstr(filters, minus.chars()) != nullptr;
}

// --- rows -----------------------------------------------------------------------------------------------

void GuiInspector::getDivider(S32& position, S32& margin)
{
   // The position counts from the right edge: a width of 200 and the default 0.35 give 70, which
   // puts the line at x = 130.
   position = S32(F32(getExtent().x) * mDividerPos);
   margin = mDividerMargin;
}

// Rows keep their rectangles between layouts, so this must follow any change of the width or of
// mDividerPos.
void GuiInspector::updateDivider()
{
   for (GuiInspectorGroup* group : mGroups)
      for (GuiInspectorField* row : group->getRows())
         if (row)
            row->updateRects();
}

// Keeps at most one row highlighted by switching the old one off first. The weak reference reads
// null if that row was deleted meanwhile. Passing null just removes the highlight.
void GuiInspector::setHighlightField(GuiInspectorField* row)
{
   if (mHighlightField.get() == row)
      return;
   if (GuiInspectorField* old = mHighlightField.get())
      old->setHLEnabled(false);
   mHighlightField = row;
   if (row)
      row->setHLEnabled(true);
}

// Works for a single living target; with none or several the call does nothing.
void GuiInspector::renameInspectedObject(const char* name)
{
   if (mTargets.size() != 1 || !mTargets[0].ref)
      return;
   mTargets[0].ref->assignName(gInternTable->intern(name));
}

// The value goes through the row's setData() with its second argument true, not straight into the
// object. The first group that has the field ends the search, and an unknown field is ignored.
void GuiInspector::setObjectField(const char* fieldName, const char* value)
{
   for (GuiInspectorGroup* group : mGroups)
      if (GuiInspectorField* row = group->findField(fieldName))
      {
         row->setData(value, true);
         return;
      }
}

// The index becomes a string table entry like the field name; null stays null. The first group
// that reports success ends the search.
void GuiInspector::updateFieldValue(StringTableEntry fieldName, const char* arrayIndex)
{
   StringTableEntry index = arrayIndex ? gInternTable->intern(arrayIndex) : nullptr;
   for (GuiInspectorGroup* group : mGroups)
      if (group->updateFieldValue(fieldName, index))
         return;
}

GuiInspector* GuiInspector::findByObject(SimObject* object)
{
   SimSet* root = Sim::getGuiGroup();
   if (!root || !object)
      return nullptr;
   struct Walk
   {
      static GuiInspector* in(SimSet* set, SimObject* object)
      {
         for (U32 i = 0; i < set->size(); i++)
         {
            SimObject* member = set->at(i);
            // Members of a set are searched before the set itself is tested, so an inspector
            // nested in another one is found first.
            if (SimSet* inner = dynamic_cast<SimSet*>(member))
               if (GuiInspector* found = in(inner, object))
                  return found;
            GuiInspector* inspector = dynamic_cast<GuiInspector*>(member);
            if (inspector && inspector->isAwake() && inspector->isInspecting(object))
               return inspector;
         }
         return nullptr;
      }
   };
   return Walk::in(root, object);
}

// --- the divider ----------------------------------------------------------------------------------------

void GuiInspector::onMouseMove(const GuiInputEvent& event)
{
   const Point2I p = toLocalPoint(event.mousePoint);
   const F32 width = F32(getExtent().x);
   // The zone reaches mDividerMargin to both sides of the line: width 200, position 0.35 and
   // margin 5 give x0 = 125 and a zone from 125 to 134.
   const S32 x0 = S32(width - width * mDividerPos - F32(mDividerMargin));
   mOverDivider = p.x >= x0 && p.x < x0 + 2 * mDividerMargin && p.y >= 0 && p.y < getExtent().y;
}

// The press position is not tested; the flag left by the last mouse move decides.
void GuiInspector::onMouseDown(const GuiInputEvent& event)
{
   if (mOverDivider)
      mMovingDivider = true;
}

void GuiInspector::onMouseDragged(const GuiInputEvent& event)
{
   if (!mMovingDivider)
      return;
   const Point2I p = toLocalPoint(event.mousePoint);
   const S32 width = getExtent().x;
   if (width <= 0)
      return;
   // The distance from the right edge is clamped to 0..width. At width 200, x = 150 gives 50 and a
   // position of 0.25, while x = -10 gives 210, cut to 200, and a position of 1.
   S32 d = width - p.x;
   d = d > width ? width : (d < 0 ? 0 : d);
   mDividerPos = F32(d) / F32(width);
   updateDivider();
}

void GuiInspector::onMouseUp(const GuiInputEvent& event)
{
   mMovingDivider = false;
}

// On the divider or during a drag the inspector takes the hit itself, so the rows beneath do not
// get the press. Later moves then arrive here too, which lets onMouseMove() clear the flag.
GuiControl* GuiInspector::findHitControl(const Point2I& point, S32 initialLayer)
{
   if (mOverDivider || mMovingDivider)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

void GuiInspector::restoreCursor(GuiCursor*&, bool&, const GuiInputEvent&)
{
   if (GuiCanvas* root = getRoot())
      GuiCursorShape::show(root, mOverDivider ? kDividerCursor : -1);
}

// The divider keeps its fraction, so its pixel position moves with the width and the rows are laid
// out again, whatever the parent's result.
bool GuiInspector::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool result = Parent::resize(newPosition, newExtent);
   updateDivider();
   return result;
}

// In a scroll control the width follows the parent's new width less the bar and 4 pixels: 300 with
// a bar of 16 gives 280. The parent class's own handling is skipped then.
void GuiInspector::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
   {
      setWidth(newParentRect.extent.x - scroll->barThickness() - 4);
      return;
   }
   Parent::onParentResized(oldParentRect, newParentRect);
}

// --- script methods -------------------------------------------------------------------------------------

// Called as GuiInspector::findByObject(object): the awake inspector showing the object, 0 for none.
DefineConsoleStaticFunction(GuiInspector, findByObject, S32, (const char* object), , 2, 2,
                            "( SimObject object ) The inspector that shows the object; 0 when none does.")
{
   SimObject* target = Sim::lookupObject(object);
   GuiInspector* inspector = target ? GuiInspector::findByObject(target) : nullptr;
   return inspector ? S32(inspector->getId()) : 0;
}

// clang-format off
ConsoleMethod(GuiInspector, inspect, void, 3, 3, "")
{
   // An argument that finds no object clears the inspector. The warning needs text that starts
   // with a positive number, so "0" or an unknown name clears it quietly.
   SimObject* target = Sim::lookupObject(argv[2]);
   if (!target)
   {
      if (std::atoi(argv[2]) > 0)
         Con::warnPrintf("%s::inspect(): invalid object: %s", argv[0], argv[2]);
      object->clearInspectObjects();
      return;
   }
   object->inspectObject(target);
}

ConsoleMethod(GuiInspector, addInspect, void, 3, 4, "")
{
   SimObject* target = Sim::lookupObject(argv[2]);
   if (!target)
   {
      Con::errorPrintf("%s::addInspect(): invalid object: %s", argv[0], argv[2]);
      return;
   }
   // argc includes two leading slots, so a second script argument makes it 4 and turns autoSync
   // off, whatever its value.
   object->addInspectObject(target, argc < 4);
}

ConsoleMethod(GuiInspector, removeInspect, void, 3, 3, "")
{
   SimObject* target = Sim::lookupObject(argv[2]);
   if (!target)
   {
      Con::errorPrintf("%s::removeInspect(): invalid object: %s", argv[0], argv[2]);
      return;
   }
   object->removeInspectObject(target);
}

ConsoleMethod(GuiInspector, apply, void, 2, 2, "")
{
   for (U32 i = 0; i < object->getNumInspectObjects(); i++)
      if (SimObject* target = object->getInspectObject(i))
         target->inspectPostApply();
}

// A single target has its groups updated in place. With several, inspectObject() reduces the list
// to the first one.
ConsoleMethod(GuiInspector, refresh, void, 2, 2, "")
{
   if (object->getNumInspectObjects() == 0)
      return;
   if (SimObject* first = object->getInspectObject(0))
      object->inspectObject(first);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 3, "")
{
   const S32 index = argc > 2 ? S32(std::strtol(argv[2], nullptr, 10)) : 0;
   // The cast turns a negative index into a huge one, so this one test catches both ends: -1
   // becomes 4294967295.
   if (U32(index) >= object->getNumInspectObjects())
   {
      Con::errorPrintf("GuiInspector::getInspectObject() - index out of range: %i", index);
      return "";
   }
   SimObject* target = object->getInspectObject(U32(index));
   return target ? Con::cstringToReturnBuffer(target->getIdString()) : "";
}

ConsoleMethod(GuiInspector, getNumInspectObjects, S32, 2, 2, "")
{
   return S32(object->getNumInspectObjects());
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "")
{
   object->renameInspectedObject(argv[2]);
}

ConsoleMethod(GuiInspector, setObjectField, void, 4, 4, "")
{
   // The arguments are copied first because the row's callbacks may run script while the values
   // are still needed.
   const String name = argv[2];
   const String value = argv[3];
   object->setObjectField(name.chars(), value.chars());
}
// clang-format on
