// Object trees: filling the tree from a set, keeping a set's children in step with its members,
// finding the item of an object, acting on the selected objects, and renaming an object in place.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simSet.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiTypes.h"

#include <cstdlib>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

void GuiTreeViewCtrl::onSetChanged(SimSetChange, SimSet*, SimObject*)
{
   mFlags |= RebuildPending;
}

void GuiTreeViewCtrl::pointItemAt(TreeItem* item, SimObject* object)
{
   if (SimSet* old = dynamic_cast<SimSet*>(item->object.get()))
      old->setChangedSignal().removeDelegate(this, &GuiTreeViewCtrl::onSetChanged);
   item->object = object;
   if (SimSet* set = dynamic_cast<SimSet*>(object))
      set->setChangedSignal().insertByOrder(this, &GuiTreeViewCtrl::onSetChanged, 0.5f);
}

void GuiTreeViewCtrl::open(const char* target, bool okToEdit)
{
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(target ? target : ""));
   if (!set)
      set = Sim::rootGroup();
   clear();
   mFlags = (mFlags & ~U32(Editable)) | ObjectTree | (okToEdit ? Editable : 0u);
   SimObjectHold hold(this);
   SimObjectPtr<SimSet> kept(set);
   if (isProperlyAdded())
      raise("onDefineIcons");
   if (isDeleted() || !kept)
      return;
   addObjectItem(nullptr, kept);
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::makeObjectItem(SimObject* object)
{
   TreeItem* item = allocateItem(-1);
   auto bit = [](bool on, U32 flag) { return on ? flag : 0u; };
   item->state = InspectorData | bit(mShowObjectIds, ShowObjectId) | bit(mShowClassNames, ShowClassName) |
                 bit(mShowObjectNames, ShowObjectName) | bit(mShowInternalNames, ShowInternalName) |
                 bit(mShowClassNameForUnnamedObjects, ShowClassNameForUnnamed);
   if (dynamic_cast<SimSet*>(object))
      item->state |= VirtualParent;
   item->setObject(object);
   mFlags |= RebuildPending;
   return item;
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::addObjectItem(TreeItem* parent, SimObject* object)
{
   TreeItem* item = makeObjectItem(object);
   if (parent)
   {
      TreeItem* last = parent->firstChild;
      while (last && last->next)
         last = last->next;
      if (last)
         linkAfter(item, last);
      else
         linkFirstChild(item, parent);
   }
   else
      linkFirstChild(item, nullptr);
   return item;
}

namespace
{
/// The objects shown below 'item' at any depth: a loop over siblings with a stack for depth.
std::unordered_set<const SimObject*> objectsBelow(const GuiTreeViewCtrl::TreeItem* item)
{
   std::unordered_set<const SimObject*> objects;
   std::vector<const GuiTreeViewCtrl::TreeItem*> stack;
   if (item->firstChild)
      stack.push_back(item->firstChild);
   while (!stack.empty())
   {
      const GuiTreeViewCtrl::TreeItem* at = stack.back();
      stack.pop_back();
      for (; at; at = at->next)
      {
         if (at->isInspectorData() && at->object)
            objects.insert(at->object.get());
         if (at->firstChild)
            stack.push_back(at->firstChild);
      }
   }
   return objects;
}
} // namespace

bool GuiTreeViewCtrl::syncVirtualParent(TreeItem* item, bool force)
{
   if (!item->isInspectorData())
      return true;
   SimObject* object = item->object.get();
   if (!object)
   {
      removeItem(item->id, true);
      return false;
   }
   const bool hiddenRoot = item == mRoot && !mShowRoot;
   if (!object->isFlagSet(SimObject::expanded) && !force && !hiddenRoot)
      return true;
   SimSet* set = dynamic_cast<SimSet*>(object);
   if (!set)
      return true;

   // The first child showing each object, and the last child, found once: a large set costs one pass.
   std::unordered_map<const SimObject*, TreeItem*> children;
   TreeItem* last = nullptr;
   for (TreeItem* child = item->firstChild; child; child = child->next)
   {
      if (child->isInspectorData() && child->object)
         children.try_emplace(child->object.get(), child);
      last = child;
   }
   std::unordered_set<const SimObject*> below;
   bool belowKnown = false;
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      const auto shown = children.find(member);
      if (shown != children.end())
      {
         shown->second->state |= SyncKeep;
         continue;
      }
      if (!belowKnown)
      {
         below = objectsBelow(item);
         belowKnown = true;
      }
      if (below.count(member))
         continue;
      TreeItem* added = makeObjectItem(member);
      if (last)
         linkAfter(added, last);
      else
         linkFirstChild(added, item);
      last = added;
      added->state |= SyncKeep;
      if (mDebug)
         Con::normalPrintf("adding object %i to item %i", S32(member->getId()), item->id);
   }

   SimObjectHold hold(this);
   WalkScope scope(mWalkDepth);
   const U32 generation = item->generation;
   for (TreeItem* child = item->firstChild; child;)
   {
      TreeItem* next = child->next;
      const U32 nextGeneration = next ? next->generation : 0;
      if (child->state & SyncKeep)
         child->state &= ~U32(SyncKeep);
      else
      {
         if (mDebug)
            Con::normalPrintf("removing item %i for object %i that is no longer in the set", child->id,
                              child->object ? S32(child->object->getId()) : 0);
         removeItem(child->id, false);
         if (isDeleted() || !stillLive(item, generation))
            return false;
      }
      child = stillLive(next, nextGeneration) ? next : nullptr;
   }
   return true;
}

// --- finding items ---------------------------------------------------------------------------------------

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::findItemForObject(SimObject* object) const
{
   for (TreeItem* item : mItems)
      if (item && item->getObject() == object)
         return item;
   return nullptr;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
   for (TreeItem* item : mItems)
      if (item)
      {
         const SimObject* object = item->getObject();
         if (object && S32(object->getId()) == objectId)
            return item->id;
      }
   return -1;
}

void GuiTreeViewCtrl::expandToObject(SimObject* object)
{
   // The chain of collapsed groups above the object, outermost first, without recursion.
   std::vector<SimObjectPtr<SimObject>> chain;
   for (SimObject* at = object; at; at = at->getGroup())
   {
      chain.push_back(at);
      SimObject* group = at->getGroup();
      if (!group || group->isFlagSet(SimObject::expanded))
         break;
   }
   for (auto at = chain.rbegin(); at != chain.rend(); ++at)
   {
      SimObject* target = at->get();
      if (!target || target->isFlagSet(SimObject::expanded))
         continue;
      for (TreeItem* item : mItems)
         if (item && item->getObject() == target)
         {
            target->setFlag(SimObject::expanded, true);
            syncVirtualParent(item, false);
            break;
         }
   }
}

GuiTreeViewCtrl::TreeItem* GuiTreeViewCtrl::resolveItem(S32 id, bool prepare)
{
   if (TreeItem* item = getItem(id))
      return item;
   SimObject* object = id > 0 ? Sim::objectById(SimObjectId(id)) : nullptr;
   if (!object)
      return nullptr;
   if (prepare)
   {
      if (mFlags & RebuildPending)
         buildVisibleTree(false);
      if (SimObject* group = object->getGroup())
         expandToObject(group);
   }
   return findItemForObject(object);
}

bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 objectId)
{
   // Groups above the object whose items do not exist yet, innermost first.
   std::vector<SimObjectId> pending;
   S32 itemId = findItemByObjectId(objectId);
   for (S32 at = objectId; itemId == -1;)
   {
      SimObject* object = Sim::objectById(SimObjectId(at));
      SimObject* group = object ? object->getGroup() : nullptr;
      if (!group)
         return false;
      pending.push_back(SimObjectId(at));
      at = S32(group->getId());
      itemId = findItemByObjectId(at);
   }
   // Outermost first: expand the group that has an item, rebuild, find the next one.
   for (auto at = pending.rbegin(); at != pending.rend(); ++at)
   {
      TreeItem* groupItem = getItem(itemId);
      if (!groupItem)
         return false;
      groupItem->setExpanded(true);
      buildVisibleTree(false);
      itemId = findItemByObjectId(S32(*at));
      if (itemId == -1)
         return false;
   }
   // The item may exist below a group collapsed since: scrolling to it expands its ancestors.
   mFlags |= RebuildPending;
   scrollVisible(getItem(itemId));
   return true;
}

// --- acting on the selection -----------------------------------------------------------------------------

template<class Visit> void GuiTreeViewCtrl::forSelectedObjects(Visit visit)
{
   for (TreeItem* item : mSelectedItems)
      if (item->isInspectorData())
         if (SimObject* object = item->object.get())
            visit(object);
}

void GuiTreeViewCtrl::hideSelection(bool state)
{
   forSelectedObjects([&](SimObject* object) { object->markHidden(state); });
}

void GuiTreeViewCtrl::lockSelection(bool lock)
{
   forSelectedObjects([&](SimObject* object) { object->markLocked(lock); });
}

void GuiTreeViewCtrl::toggleHideSelection()
{
   forSelectedObjects([](SimObject* object) { object->markHidden(!object->isMarkedHidden()); });
}

void GuiTreeViewCtrl::toggleLockSelection()
{
   forSelectedObjects([](SimObject* object) { object->markLocked(!object->isMarkedLocked()); });
}

// --- renaming --------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::showItemRenameCtrl(TreeItem* item)
{
   SimObject* object = item->getObject();
   if (!object)
      return;
   mRenamingItem = item;
   if (mRenameField)
      return;
   GuiTextEditCtrl* field = new GuiTextEditCtrl();
   field->setProfile(mProfile);
   if (!field->registerWithSim())
   {
      delete field;
      mRenamingItem = nullptr;
      return;
   }
   addObject(field);
   mRenameField = field;
   const char* name = mRenameInternal ? object->getInternalName() : object->getName();
   field->setText(name ? name : "");
   field->setFirstResponder();
   field->storeFieldValue(gInternTable->intern("sinkAllKeyEvents"), nullptr, "true");
   field->selectAllText();
   field->setCursorPos(0);
   field->storeFieldValue(gInternTable->intern("validate"), nullptr,
                          String::formatted("%d.onRenameValidate();", S32(getId())).chars());
   field->storeFieldValue(gInternTable->intern("escapeCommand"), nullptr,
                          String::formatted("%d.cancelRename();", S32(getId())).chars());
}

void GuiTreeViewCtrl::onRenameValidate()
{
   if (!mRenamingItem || !mRenameField)
      return;
   const String text = static_cast<GuiTextEditCtrl*>(mRenameField)->getText();
   TreeItem* item = mRenamingItem;
   mRenamingItem = nullptr;
   SimObject* object = item->object.get();
   if (!object)
      return;
   SimObjectHold hold(this);
   SimObjectPtr<SimObject> target(object);
   if (hasCallback("handleRenameObject"))
   {
      const char* answer = raise("handleRenameObject", text.chars(), object->getIdString());
      if (answer && (strcasecmp(answer, "true") == 0 || std::atoi(answer) != 0))
         return;
      if (isDeleted() || !target)
         return;
   }
   if (mRenameInternal)
      target->assignInternalName(text.chars());
   else if (validateObjectName(text.chars(), target))
      target->assignName(text.chars());
}

void GuiTreeViewCtrl::cancelRename()
{
   if (!mRenamingItem || !mRenameField)
      return;
   mRenamingItem = nullptr;
   mRenameField->clearFirstResponder();
}

void GuiTreeViewCtrl::dropRenameField(bool always)
{
   if (!mRenameField || (mRenamingItem && !always))
      return;
   GuiControl* field = mRenameField;
   mRenameField = nullptr;
   field->deleteObject();
}

// --- script face of this part ----------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(GuiTreeViewCtrl, open, void, ( const char* objName, bool okToEdit ), ( true ), 3, 4,
   "(SimSet obj, bool okToEdit=true) Set the root of the tree view to the specified object, or to the root set.")
{
   object->open(objName, okToEdit);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, onRenameValidate, void, (), , 2, 2, "()")
{
   object->onRenameValidate();
}

DefineSimConsoleMethod(GuiTreeViewCtrl, cancelRename, void, (), , 2, 2, "()")
{
   object->cancelRename();
}

DefineSimConsoleMethod(GuiTreeViewCtrl, showItemRenameCtrl, void, ( S32 id ), , 3, 3, "")
{
   if (GuiTreeViewCtrl::TreeItem* item = object->getItem(id))
      object->showItemRenameCtrl(item);
   else
      Con::errorPrintf("GuiTreeViewCtrl::showItemRenameCtrl - invalid item id '%i'", id);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, ( S32 objectId ), , 3, 3, "")
{
   return object->findItemByObjectId(objectId);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, S32, ( S32 objectId ), , 3, 3, "")
{
   return object->scrollVisibleByObjectId(objectId) ? 1 : 0;
}

DefineSimMethod(GuiTreeViewCtrl, hideSelection, void, ( bool state ), ( true ), 2, 3,
   "virtual void hideSelection( bool state )")
{
   object->hideSelection(state);
}

DefineSimMethod(GuiTreeViewCtrl, lockSelection, void, ( bool lock ), ( true ), 2, 3,
   "virtual void lockSelection( bool lock )")
{
   object->lockSelection(lock);
}

DefineSimMethod(GuiTreeViewCtrl, toggleHideSelection, void, (), , 2, 2, "virtual void toggleHideSelection()")
{
   object->toggleHideSelection();
}

DefineSimMethod(GuiTreeViewCtrl, toggleLockSelection, void, (), , 2, 2, "virtual void toggleLockSelection()")
{
   object->toggleLockSelection();
}
// clang-format on
