// The tree's selection: items newest first, the ids that outlive them, the callbacks of every
// change, deleting the selection and the queries.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEngineExports.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace
{
using TreeViewText::idText;

using TreeViewText::readsTrue;
} // namespace

// Gives the id that scripts hear for an item: the object's id while an inspector item still has
// its object, otherwise the tree's own item id. An inspector item whose object is gone therefore
// falls back to its item id.
S32 GuiTreeViewCtrl::itemOrObjectId(const TreeItem* item) const
{
   if (item->isInspectorData() && item->object)
      return S32(item->object->getId());
   return item->id;
}

// Compares addresses against mSelectedItems, not the Selected bit in the item's state. Callers
// that follow a callback check stillLive first, since an address alone does not tell one life of
// an item from the next.
bool GuiTreeViewCtrl::isItemSelected(const TreeItem* item) const
{
   return std::find(mSelectedItems.begin(), mSelectedItems.end(), item) != mSelectedItems.end();
}

// Matches tree item ids only, so the object id of an inspector item finds nothing here, although
// addSelection and removeSelection also resolve object ids.
bool GuiTreeViewCtrl::isItemIdSelected(S32 id) const
{
   return std::any_of(mSelectedItems.begin(), mSelectedItems.end(),
                      [id](const TreeItem* item) { return item->id == id; });
}

// Tells the script about a choice: onSelect first, then onInspect if the item had no children. The
// last selected id is recorded even when the object is gone, in which case no callback is raised.
// The result is true on every path.
bool GuiTreeViewCtrl::onItemSelected(TreeItem* item)
{
   mLastSelectedItemId = item->id;
   S32 id = item->id;
   if (item->isInspectorData())
   {
      if (!item->object)
         return true;
      id = S32(item->object->getId());
   }
   // Read before onSelect, because that callback may release the item; after the call only the
   // copied id and this flag are used.
   const bool leaf = !isParentItem(item);
   SimObjectHold hold(this);
   raise("onSelect", idText(id).chars());
   if (leaf && !isDeleted())
      raise("onInspect", idText(id).chars());
   return true;
}

// Raises one callback, not both: onRemoveSelection when the script has it, otherwise onUnselect.
// The result is the script's own answer read as a truth value, so false does not mean that the
// item stayed selected.
bool GuiTreeViewCtrl::onItemUnselected(TreeItem* item)
{
   const String id = idText(itemOrObjectId(item));
   if (hasCallback("onRemoveSelection"))
      return readsTrue(raise("onRemoveSelection", id.chars()));
   return readsTrue(raise("onUnselect", id.chars()));
}

// Selects one item. The id is remembered in mSelected first and the item joins mSelectedItems
// later, with checks between them because each callback may delete the tree or release the item.
// An unknown, already selected or refused item changes nothing and raises nothing.
void GuiTreeViewCtrl::addSelection(S32 id, bool scroll, bool isLastSelection)
{
   if (mDebug)
      Con::normalPrintf("addSelection %i", id);
   TreeItem* item = resolveItem(id, true);
   if (!item || isItemSelected(item) || !canSelectItem(item))
      return;
   SimObjectHold hold(this);
   // The generation tells this life of the item from a later one at the same address, so stillLive
   // can detect a release made by a callback.
   const U32 generation = item->generation;
   if (!mMultipleSelections)
   {
      // Without multiple selection the old choice is cleared before the new id is stored; the
      // other way round, clearSelection would wipe the new id as well.
      clearSelection();
      if (isDeleted() || !stillLive(item, generation))
         return;
   }
   // setItemSelected may have stored this id already, so it is added only when absent. New ids go
   // to the front, as new items do.
   if (std::find(mSelected.begin(), mSelected.end(), item->id) == mSelected.end())
      mSelected.insert(mSelected.begin(), item->id);
   item->state |= Selected;
   // onSelect is raised here only when this is the single remembered id; further items of a
   // multiple selection raise just onAddSelection.
   if (mSelected.size() == 1)
   {
      onItemSelected(item);
      if (isDeleted() || !stillLive(item, generation))
         return;
   }
   mSelectedItems.insert(mSelectedItems.begin(), item);
   raise("onAddSelection", idText(itemOrObjectId(item)).chars(), isLastSelection ? "1" : "0");
   if (isDeleted())
      return;
   mFlags |= RebuildPending;
   // The script may have released the item during onAddSelection, so scrolling needs a second look
   // at its generation, while the rebuild is requested either way.
   if (scroll && stillLive(item, generation))
      scrollVisible(item);
}

// Takes an item id or, failing that, the id of an object shown in the tree. All selection state is
// dropped before the callback, so a script that queries the tree from there sees the item as
// unselected. Returns false for an unknown id, otherwise the script's answer.
bool GuiTreeViewCtrl::removeSelection(S32 id)
{
   if (mDebug)
      Con::normalPrintf("removeSelection %i", id);
   TreeItem* item = getItem(id);
   if (!item)
   {
      SimObject* object = id > 0 ? Sim::objectById(SimObjectId(id)) : nullptr;
      item = object ? findItemForObject(object) : nullptr;
   }
   if (!item)
      return false;
   auto entry = mSelected.end();
   if (item->isInspectorData() && item->object)
   {
      const S32 objectId = S32(item->object->getId());
      // An object item may be remembered under either id. With item 7 showing object 1200, the
      // first entry equal to 7 or 1200 goes.
      entry = std::find_if(mSelected.begin(), mSelected.end(),
                           [&](S32 selected) { return selected == objectId || selected == item->id; });
   }
   else
      entry = std::find(mSelected.begin(), mSelected.end(), item->id);
   if (entry != mSelected.end())
      mSelected.erase(entry);
   item->state &= ~U32(Selected);
   std::erase(mSelectedItems, item);
   return onItemUnselected(item);
}

// Unselects items one by one through removeSelection, so each raises its own callback, then drops
// what is left and raises onClearSelection once, even if nothing was selected.
void GuiTreeViewCtrl::clearSelection()
{
   if (mDebug)
      Con::normalPrintf("clearSelection called");
   SimObjectHold hold(this);
   // Oldest first; a callback may change the selection, so the count is read again each time.
   while (!mSelectedItems.empty() && !isDeleted())
   {
      // New items enter at the front, so the back is the oldest. For C, B, A, with C chosen last,
      // A is told first and C last.
      TreeItem* oldest = mSelectedItems.back();
      const size_t before = mSelectedItems.size();
      removeSelection(oldest->id);
      // Guarantees progress: if removeSelection could not find the item by its id, it is still at
      // the back and the count is unchanged, so it is popped here and the loop can end.
      if (!isDeleted() && mSelectedItems.size() == before && mSelectedItems.back() == oldest)
         mSelectedItems.pop_back();
   }
   if (isDeleted())
      return;
   // mSelected may still hold ids that no item answered to; left there, they would let
   // restoreSelectionFlags select those items at a later rebuild.
   mSelectedItems.clear();
   mSelected.clear();
   onSelectionCleared();
   raise("onClearSelection");
}

// Works for ids that have no item yet. The id is stored or forgotten in mSelected first, then an
// item is looked up by its own id or by its object's id. True is also returned when the item is
// already in the wanted state, with no callback raised.
bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
   TreeItem* item = getItem(id);
   if (item && isItemSelected(item) == select)
      return true;
   if (select)
   {
      if (mDebug)
         Con::normalPrintf("setItemSelected called true");
      mSelected.insert(mSelected.begin(), id);
   }
   else
   {
      if (mDebug)
         Con::normalPrintf("setItemSelected called false");
      // An object item is remembered by its object id or by its item id: either entry goes, or the
      // next rebuild would select the item again.
      const S32 objectId = item && item->isInspectorData() && item->object ? S32(item->object->getId()) : id;
      const auto entry = std::find_if(mSelected.begin(), mSelected.end(),
                                      [&](S32 selected) { return selected == objectId || selected == id; });
      if (entry != mSelected.end())
         mSelected.erase(entry);
   }
   if (!item)
   {
      // The id did not name an item, so it may be the id of an object that an inspector item
      // shows.
      for (TreeItem* candidate : mItems)
      {
         if (!candidate)
            continue;
         if (!candidate->isInspectorData())
         {
            candidate->getObject();
            continue;
         }
         if (candidate->object && S32(candidate->object->getId()) == id)
         {
            item = candidate;
            break;
         }
      }
      // False means that no item carries the id now. When selecting, the id stays in mSelected,
      // and restoreSelectionFlags can match it once such an item becomes visible.
      if (!item)
         return false;
   }
   mFlags |= RebuildPending;
   SimObjectHold hold(this);
   const U32 generation = item->generation;
   if (select)
   {
      addSelection(item->id, true, true);
      if (isDeleted() || !stillLive(item, generation))
         return true;
      onItemSelected(item);
   }
   else
   {
      item->state &= ~U32(Selected);
      // Raised directly rather than through onItemUnselected, so onRemoveSelection is not called
      // on this path. The item leaves mSelectedItems only afterwards, and only if it survived the
      // callback.
      raise("onUnselect", idText(itemOrObjectId(item)).chars());
      if (isDeleted())
         return true;
      if (stillLive(item, generation))
         std::erase(mSelectedItems, item);
   }
   if (!isDeleted())
      requestRedraw();
   return true;
}

// Runs at the end of buildVisibleTree and turns remembered ids back into selected items. Only
// visible items are considered, so an id whose item lies under a collapsed parent waits in
// mSelected.
void GuiTreeViewCtrl::restoreSelectionFlags()
{
   auto selectedId = [&](S32 id)
   {
      return std::any_of(mSelectedItems.begin(), mSelectedItems.end(),
                         [&](const TreeItem* item) { return itemOrObjectId(item) == id; });
   };
   for (TreeItem* item : mVisibleItems)
      for (S32 entry : mSelected)
      {
         // An id that a selected item already answers to is not matched again. If two items show
         // object 1200, the first visible one takes the entry and the second stays unselected.
         const bool byItem = entry == item->id && !selectedId(entry);
         const bool byObject = mCompareToObjectID && item->isInspectorData() && item->object &&
                               entry == S32(item->object->getId()) && !selectedId(entry);
         if (byItem || byObject)
         {
            item->state |= Selected;
            // The flag may be set again on an item that is already listed, because an inspector
            // item answers to its object id and not to its item id; this check prevents a double
            // entry.
            if (!isItemSelected(item))
               mSelectedItems.insert(mSelectedItems.begin(), item);
            break;
         }
      }
}

// Deletes selected items if there are any, otherwise the objects behind the remembered ids.
// onDeleteSelection comes first and may itself change the selection, which is why the lists are
// read only after it.
void GuiTreeViewCtrl::deleteSelection()
{
   SimObjectHold hold(this);
   WalkScope scope(mWalkDepth);
   raise("onDeleteSelection");
   if (isDeleted())
      return;
   if (!mSelectedItems.empty())
   {
      // Ids and lives, not bare pointers: a callback may release items and insertions reuse them.
      struct Held
      {
         TreeItem* item;
         U32 generation;
      };
      std::vector<Held> copy;
      for (TreeItem* item : mSelectedItems)
         copy.push_back(Held{item, item->generation});
      mSelectedItems.clear();
      for (const Held& held : copy)
      {
         if (isDeleted())
            return;
         // Removing one held item, or a callback, may already have released a later one; such an
         // entry is skipped instead of touched.
         if (!stillLive(held.item, held.generation))
            continue;
         setItemSelected(held.item->id, false);
         // An item without a parent is left in the tree.
         if (!isDeleted() && stillLive(held.item, held.generation) && held.item->parent)
            removeItem(held.item->id, true);
      }
   }
   else
   {
      // Iterates over a copy, since the callbacks below may change mSelected.
      const std::vector<S32> ids = mSelected;
      for (S32 id : ids)
      {
         SimObject* object = id > 0 ? Sim::objectById(SimObjectId(id)) : nullptr;
         // A true result from onDeleteObject keeps the tree from deleting the object itself. After
         // a false one the object is looked up again by id, because the callback may have deleted
         // it and left the first pointer dangling.
         if (object && !onDeleteObject(object))
            if (SimObject* still = Sim::objectById(SimObjectId(id)))
               still->deleteObject();
         if (isDeleted())
            return;
      }
   }
   mSelected.clear();
   mSelectedItems.clear();
   mLastSelectedItemId = 0;
   raise("onObjectDeleteCompleted");
}

// Index 0 is the newest selection. With 'object' set, -1 means either an index out of range or an
// item that has no object.
S32 GuiTreeViewCtrl::selectedItemAt(S32 index, bool object) const
{
   if (index < 0 || index >= selectedItemsCount())
      return -1;
   const TreeItem* item = mSelectedItems[size_t(index)];
   if (!object)
      return item->id;
   return item->isInspectorData() && item->object ? S32(item->object->getId()) : -1;
}

namespace
{
/// Ids written "%d " each, within the 1,024-byte return buffer of the script face.
String idList(const std::vector<S32>& ids)
{
   String text;
   for (S32 id : ids)
   {
      const String piece = String::formatted("%d ", id);
      // The extra 1 leaves room for the terminator. With 1,018 bytes used, "1234 " still fits
      // (1,018 + 5 + 1 = 1,024); with 1,019 it does not, and the list ends at the last whole id.
      // The space after the last id stays.
      if (text.byteLength() + piece.byteLength() + 1 > 1024)
      {
         Con::errorPrintf("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         break;
      }
      text += piece;
   }
   return text;
}
} // namespace

String GuiTreeViewCtrl::selectedItemList() const
{
   // Lists the remembered ids rather than the selected items, so it can include ids that no item
   // currently shows, and object ids if they were stored that way.
   return idList(mSelected);
}

String GuiTreeViewCtrl::selectedObjectList() const
{
   std::vector<S32> ids;
   for (const TreeItem* item : mSelectedItems)
      if (item->isInspectorData() && item->object)
         ids.push_back(S32(item->object->getId()));
   return idList(ids);
}

// --- script face of the selection ------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiTreeViewCtrl, addSelection, void, ( S32 id, bool isLastSelection ), ( true ), 3, 4,
   "Add an item/object to the current selection.")
{
   // The script's single flag also decides the scrolling: a batch that passes false for all but
   // its last item scrolls once, at the end.
   object->addSelection(id, isLastSelection, isLastSelection);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, removeSelection, void, ( S32 id ), , 3, 3,
   "Remove an item/object from the current selection.")
{
   object->removeSelection(id);
}

DefineSimMethod(GuiTreeViewCtrl, clearSelection, void, (), , 2, 2, "Unselect all currently selected items.")
{
   object->clearSelection();
}

DefineSimMethod(GuiTreeViewCtrl, deleteSelection, void, (), , 2, 2, "Delete all items/objects in the current selection.")
{
   object->deleteSelection();
}

DefineSimConsoleMethod(GuiTreeViewCtrl, selectItem, bool, ( S32 itemID, bool select ), ( true ), 3, 4, "")
{
   return object->setItemSelected(itemID, select);
}

DefineSimMethod(GuiTreeViewCtrl, isItemSelected, bool, ( S32 id ), , 3, 3, "Check whether the given item is currently selected in the tree.")
{
   return object->isItemIdSelected(id);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, (), , 2, 2, "")
{
   return object->selectedItemsCount();
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, ( S32 index ), ( 0 ), 2, 3, "Return the selected item at the given index.")
{
   return object->selectedItemAt(index, false);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, ( S32 index ), ( 0 ), 2, 3, "Return the currently selected SimObject at the given index in inspector mode or -1")
{
   return object->selectedItemAt(index, true);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, (), , 2, 2, "Returns a space separated list of the ids of the selected items.")
{
   return Con::cstringToReturnBuffer(object->selectedItemList().chars());
}

DefineSimConsoleMethod(GuiTreeViewCtrl, getSelectedObjectList, const char*, (), , 2, 2, "Returns a space separated list of the ids of the selected objects.")
{
   return Con::cstringToReturnBuffer(object->selectedObjectList().chars());
}

DefineSimConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, ( S32 parentId, const char* value ), , 4, 4, "")
{
   // An unknown parent or a value that no child has is ignored without a message. A child that is
   // found is selected as the last of its batch and scrolled into view.
   if (GuiTreeViewCtrl::TreeItem* parent = object->getItem(parentId))
      if (GuiTreeViewCtrl::TreeItem* child = parent->findChildByValue(value))
         object->addSelection(child->id, true, true);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, ( S32 parentId, const char* value ), , 4, 4, "")
{
   if (GuiTreeViewCtrl::TreeItem* parent = object->getItem(parentId))
      if (GuiTreeViewCtrl::TreeItem* child = parent->findChildByValue(value))
         object->removeSelection(child->id);
}
// clang-format on
