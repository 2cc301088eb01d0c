// Dragging the selected items onto, above or below another item, moving items among their
// siblings and with Alt and the arrows; objects move between their sets with the items.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simSet.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/input/inputEvent.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace
{
using TreeViewText::idText;

/// Takes an object out of a set and keeps the order of the other members: dropping may move the
/// last member into the freed place, so the last member goes back to the end.
void detachFromSet(SimObject* object, SimSet* set)
{
   if (!set)
      return;
   // An empty set has no last member, so the read at size() - 1 below must not be reached.
   if (set->size() == 0)
   {
      set->dropObject(object);
      return;
   }
   // The last member has to be noted before the drop, because afterwards another one may stand at
   // the end. With A B C D, dropping B can leave A D C; moving D before nullptr gives A C D again.
   SimObject* last = set->at(set->size() - 1);
   set->dropObject(object);
   // If the dropped object was itself the last member, the others kept their places and nothing
   // has to go back.
   if (last != object)
      set->moveChildBefore(last, nullptr);
}
} // namespace

void GuiTreeViewCtrl::debugLine(const char* line) const
{
   if (mDebug)
      Con::normalPrintf("%s", line);
}

// For an object item the result is never null: a vanished or unnamed object gives "", so callers
// can pass it straight to a %s format.
const char* GuiTreeViewCtrl::debugName(const TreeItem* item)
{
   if (item->isInspectorData())
   {
      const SimObject* object = item->object.get();
      return object && object->getName() ? object->getName() : "";
   }
   return item->getText();
}

// Climbs from the item itself, not from its parent, and lets the nearest object item decide.
// Script items on the way are skipped, but an object item whose object is gone or is not a set
// ends the climb with nullptr; sets further up are not tried. A null item also gives nullptr.
SimSet* GuiTreeViewCtrl::containingSet(const TreeItem* item) const
{
   for (const TreeItem* at = item; at; at = at->parent)
      if (at->isInspectorData())
         return dynamic_cast<SimSet*>(at->object.get());
   return nullptr;
}

// Closes the gap in the sibling list and moves the head pointer on if the item was first.
// item->parent and the item's children stay as they were, so the subtree travels along, and the
// caller must link the item again with linkFirstChild or linkAfter.
void GuiTreeViewCtrl::unlinkItem(TreeItem* item)
{
   if (item->previous)
      item->previous->next = item->next;
   if (item->next)
      item->next->previous = item->previous;
   if (item->parent && item->parent->firstChild == item)
      item->parent->firstChild = item->next;
   // A top-level item has no parent holding its head pointer, so mRoot takes that part.
   if (mRoot == item)
      mRoot = item->next;
   item->next = item->previous = nullptr;
}

// Expects an item already unlinked. A null parent means the top level, where the list starts at
// mRoot; the reference to the head lets both cases share the code below.
void GuiTreeViewCtrl::linkFirstChild(TreeItem* item, TreeItem* parent)
{
   TreeItem*& head = parent ? parent->firstChild : mRoot;
   item->previous = nullptr;
   item->next = head;
   if (head)
      head->previous = item;
   head = item;
   item->parent = parent;
}

// The item takes over the sibling's parent. No head pointer needs a change here, since an item
// placed after another one is not the first of its list.
void GuiTreeViewCtrl::linkAfter(TreeItem* item, TreeItem* sibling)
{
   item->previous = sibling;
   item->next = sibling->next;
   if (item->next)
      item->next->previous = item;
   sibling->next = item;
   item->parent = sibling->parent;
}

// Decides whether the selection may be dropped onto this item, in falling order of authority. A
// set that refuses even one selected object ends it with false; then a script's isValidDragTarget,
// if defined, has the final word; without it virtual parents, items with children and lastly
// mDragToItemAllowed are consulted. Because it can run script, callers must expect the tree to
// change during the call.
bool GuiTreeViewCtrl::isDropTarget(TreeItem* item)
{
   if (item->isInspectorData())
      if (SimSet* set = dynamic_cast<SimSet*>(item->object.get()))
      {
         if (mDebug)
            Con::normalPrintf("Checking %i:%s as drag-parent", S32(set->getId()), set->getClassName());
         for (TreeItem* selected : mSelectedItems)
         {
            SimObject* object = selected->isInspectorData() ? selected->object.get() : nullptr;
            // Script items and items whose object is gone bring nothing into the set, so they
            // cannot cause a refusal.
            if (!object)
               continue;
            if (mDebug)
               Con::normalPrintf("Checking %i:%s as drag-object", S32(object->getId()),
                                 object->getClassName());
            if (!set->acceptsChild(object))
               return false;
         }
      }
   if (hasCallback("isValidDragTarget"))
   {
      const char* answer = raise("isValidDragTarget", idText(item->id).chars(), item->valueForScript());
      // "true" in any letter case or a number other than zero means yes. A null answer, "" or
      // "false" means no, since atoi yields 0 for text without leading digits.
      return answer && (strcasecmp(answer, "true") == 0 || std::atoi(answer) != 0);
   }
   // A virtual parent may have no child items yet. A script one is accepted as it is, an object
   // one if its set has members; an empty set goes on to the last test.
   if (item->state & VirtualParent)
   {
      if (!item->isInspectorData())
         return true;
      if (const SimSet* set = dynamic_cast<const SimSet*>(item->object.get()))
         if (set->size() > 0)
            return true;
   }
   return item->firstChild ? true : mDragToItemAllowed;
}

// --- dragging --------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::onMouseDragged(const GuiInputEvent& event)
{
   // The callback below may delete this control; the hold is taken first so that isDeleted() can
   // still be asked afterwards.
   SimObjectHold hold(this);
   if (mPressedOnSelection)
   {
      raise("onMouseDragged");
      if (isDeleted())
         return;
   }
   if (!mSupportMouseDragging || !mActive || !mAwake || !mVisible || mSelectedItems.empty())
      return;
   const F32 dx = F32(event.mousePoint.x - mMouseDownPoint.x);
   const F32 dy = F32(event.mousePoint.y - mMouseDownPoint.y);
   // A shaking hand should not start a drag: a move of (3, 2) is about 3.6 pixels and is ignored,
   // (4, 1) is about 4.1 and counts. The distance is measured from the press each time, so coming
   // back near that point returns here too, with mDragInProgress still set from before.
   if (std::sqrt(dx * dx + dy * dy) <= 4.0f)
      return;

   const Point2I local = toLocalPoint(event.mousePoint);
   // Calls the parent's handler and not this class's own onMouseMove, which would set hover bits
   // without asking isDropTarget. mMouseOverCell is read only after this call.
   Parent::onMouseMove(event);
   lockMouse();
   mDragInProgress = true;

   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
      if (!scroll->isPointInView(local))
      {
         const Point2I at = scroll->scrollPosition();
         const Point2I view = scroll->contentSize();
         // x and y are how far the pointer lies outside the visible part, negative to the left or
         // above, 0 inside. With at.y = 100 and view.y = 100, local.y = 230 gives 30 and scrolls
         // by 15, while local.y = 80 gives -20 and scrolls by -10. The further out the pointer,
         // the faster the scrolling.
         const S32 x =
             local.x < at.x ? local.x - at.x : (local.x > at.x + view.x ? local.x - view.x - at.x : 0);
         const S32 y =
             local.y < at.y ? local.y - at.y : (local.y > at.y + view.y ? local.y - view.y - at.y : 0);
         scroll->scrollBy(S32(F32(x) * 0.5f), S32(F32(y) * 0.5f));
      }

   const S32 row = mMouseOverCell.y;
   mCurrentDragCell = row;
   // Takes the highlight off the row stored by an earlier call. The list may have become shorter
   // since then, hence the range check.
   if (mPreviousDragCell >= 0 && mPreviousDragCell < S32(mVisibleItems.size()))
      mVisibleItems[size_t(mPreviousDragCell)]->state &= ~U32(ButtonHover | TextHover | IconHover);

   const S32 h = mItemHeight;
   // Distance from the middle of the row, which picks the kind of drop. With h = 20 and row 3 the
   // middle is 70 and limit is 4: local.y = 72 means onto the item (0), 62 means above it (1) and
   // 76 means below it (2). dropSelection reads the result from mDragMidPoint.
   const S32 offset = local.y - h / 2 - h * row;
   const S32 limit = h / 5;
   if (std::abs(offset) <= limit)
   {
      mDragMidPoint = 0;
      mPreviousDragCell = row;
      if (row >= 0 && row < S32(mVisibleItems.size()))
      {
         TreeItem* item = nullptr;
         U32 zones = 0;
         if (!hitTestItem(event.mousePoint, item, zones) || !item)
            return;
         if (isDropTarget(item))
         {
            if (zones & HitButton)
               item->state |= ButtonHover;
            if (zones & HitText)
               item->state |= TextHover;
            if (zones & HitIcon)
               item->state |= IconHover;
            requestRedrawRegion(Point2I(0, row * mCellSize.y), mCellSize);
            return;
         }
         // isDropTarget may have run a script that deleted the control, so no member may be
         // written before this check.
         if (isDeleted())
            return;
      }
   }
   // Also reached from the middle band when the item refuses the drop: the pointer then counts as
   // above or below, by the half of the row it is in.
   mDragMidPoint = offset >= 0 ? 2 : 1;
}

// --- dropping --------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::dropSelection(const GuiInputEvent& event)
{
   // Moves the selected items to the place chosen by mDragMidPoint: 0 onto the target, 1 above it,
   // 2 below it. For each item the links change first, then the set membership and order, and then
   // onReparent tells the script, which therefore sees the finished move.
   if (!isEditable())
   {
      mDragMidPoint = 0;
      return;
   }
   Parent::onMouseMove(event);
   TreeItem* target = nullptr;
   U32 zones = 0;
   if (!hitTestItem(event.mousePoint, target, zones) || !target)
   {
      // With a visible root a release outside the items cancels the drop. With a hidden root the
      // empty area stands for the root itself.
      if (mShowRoot)
      {
         if (mDebug)
            Con::normalPrintf("Nothing hit");
         mDragMidPoint = 0;
         return;
      }
      target = mRoot;
      if (!target)
         return;
   }
   target->state &= ~U32(ButtonHover | TextHover);
   // The place above the root would be a sibling of the root, so this drop is refused.
   if (mDragMidPoint == 1 && target == mRoot)
   {
      if (mDebug)
         Con::normalPrintf("Rejecting to make child sibling of root");
      mDragMidPoint = 0;
      return;
   }
   // Climbs from the target to the top for each dragged item. Dropping an item onto itself or into
   // its own subtree would tie the links into a loop, and a single such item cancels the whole
   // drop.
   for (TreeItem* dragged : mSelectedItems)
      for (TreeItem* at = target; at; at = at->parent)
         if (at == dragged)
         {
            if (mDebug)
            {
               Con::normalPrintf("grandpa check");
               Con::normalPrintf("temp's name: %s", debugName(at));
               Con::normalPrintf("grandpa's name: %s", debugName(dragged));
            }
            mDragMidPoint = 0;
            return;
         }

   SimObjectHold hold(this);
   WalkScope scope(mWalkDepth);
   raise("onBeginReparenting");
   if (isDeleted())
      return;
   // Held items with their lives: a callback may release items or change the selection.
   struct Held
   {
      TreeItem* item;
      U32 generation;
   };
   std::vector<Held> items;
   // The copy is made after onBeginReparenting, so a selection changed by that callback is the one
   // that moves.
   for (TreeItem* item : mSelectedItems)
      items.push_back(Held{item, item->generation});
   const U32 targetGeneration = target->generation;
   TreeItem* shown = nullptr;
   for (const Held& held : items)
   {
      // Each round may have run scripts. Without the target there is no place left to go, so the
      // rest stays put; a dragged item that is gone is merely skipped.
      if (isDeleted() || !stillLive(target, targetGeneration))
         return;
      if (!stillLive(held.item, held.generation))
         continue;
      TreeItem* item = held.item;
      if (mDebug)
         Con::normalPrintf("----------------------------");
      item->state &= ~U32(ButtonHover | TextHover);
      // Both must be taken before relinking, which overwrites item->parent.
      TreeItem* oldParent = item->parent;
      SimSet* oldSet = oldParent ? containingSet(oldParent) : nullptr;

      TreeItem* newParent = nullptr;
      if (mDragMidPoint == 0)
      {
         if (mDebug)
         {
            Con::normalPrintf("Item: %i", target->id);
            Con::normalPrintf("Parent: %i", target->parent ? target->parent->id : 0);
            Con::normalPrintf("dragged onto an item");
         }
         // A target that does not take drops passes the item on to its own parent, so it lands
         // beside the target's siblings.
         if (isDropTarget(target))
            newParent = target;
         else if (target->parent && isParentItem(target->parent))
            newParent = target->parent;
         else
         {
            if (mDebug)
               Con::normalPrintf(
                   "could not find the parent of that item. dragging to an item is not allowed, "
                   "kicking out.");
            mDragMidPoint = 0;
            continue;
         }
         unlinkItem(item);
         debugLine(newParent->firstChild ? "not the first child" : "first child");
         // Each item goes to the front, so A followed by B in the selection ends up as B, A.
         linkFirstChild(item, newParent);
         shown = newParent;
      }
      else if (mDragMidPoint == 1)
      {
         debugLine("adding item above mDragMidPoint");
         unlinkItem(item);
         // Read after the unlink: if the dragged item stood directly above the target, previous
         // now names the one before it and not the item itself. Several items keep their order
         // here, because the second finds the first as the target's previous sibling.
         if (TreeItem* previous = target->previous)
         {
            debugLine("treating as if below an item that isn't expanded");
            // The view shows the sibling the item went after, not the item itself.
            linkAfter(item, previous);
            shown = previous;
         }
         else
         {
            debugLine("treating as if adding below the parent of the item");
            linkFirstChild(item, target->parent);
            shown = target;
         }
         newParent = item->parent;
      }
      else
      {
         unlinkItem(item);
         // The row under an expanded parent is its first child, so that is where the item goes.
         if (isParentItem(target) && isItemExpanded(target))
         {
            debugLine("adding item to an expanded parent below the mDragMidPoint");
            linkFirstChild(item, target);
         }
         else if (!target->next && target->parent && target->parent->parent)
         {
            debugLine("adding below a tree");
            linkAfter(item, target->parent);
         }
         else
         {
            debugLine("adding item below the mDragMidPoint of an item");
            linkAfter(item, target);
         }
         newParent = item->parent;
         shown = target;
      }
      if (newParent && !isItemExpanded(newParent))
         setItemExpanded(newParent->id, true);

      SimObject* object = item->isInspectorData() ? item->object.get() : nullptr;
      // Parents are compared as items, not as sets. Moving between two script items under the same
      // set still takes the object out and adds it again; a move within one parent changes only
      // the order.
      const bool parentChanged = newParent != oldParent;
      if (object && oldSet && parentChanged)
      {
         debugLine("removing item from old parentset");
         detachFromSet(object, oldSet);
      }
      debugLine(newParent && !newParent->isInspectorData() ? "oh nos my parent is script!"
                                                           : "getting a new parent set");
      // Climbs past script parents, so an object dropped under a script item joins the set of the
      // nearest object item above.
      SimSet* newSet = newParent ? containingSet(newParent) : nullptr;
      if (!newSet)
         debugLine(object ? "simobject and no new parent set" : "no simobject and no new parent set");
      else
         debugLine(object ? "simobj and new ParentSet" : "no simobj but new parentSet");
      if (object && newSet)
      {
         if (parentChanged)
            newSet->addObject(object);
         // The set's order is taken from the item that now follows. If that one has no object, the
         // object stays where it is in the set.
         if (item->next)
         {
            if (SimObject* before = item->next->getObject())
               newSet->moveChildBefore(object, before);
         }
         else
            // Last among its siblings: the object goes last too, so the set's order follows the items.
            newSet->moveChildBefore(object, nullptr);
      }
      else if (!object && newSet && item->firstChild)
         moveSubtreeObjects(item->firstChild, item, oldSet, newSet);

      // Chooses the ids for onReparent by the kind of the moved item. An object item reports
      // object ids, with 0 for a script parent; a script item reports item ids. A missing parent
      // is 0 in both cases.
      auto reported = [&](const TreeItem* at)
      {
         if (!at)
            return S32(0);
         if (item->isInspectorData())
            return at->isInspectorData() && at->object ? S32(at->object->getId()) : 0;
         return at->id;
      };
      raise("onReparent", idText(reported(item)).chars(), idText(reported(oldParent)).chars(),
            idText(reported(newParent)).chars());
   }
   if (isDeleted())
      return;
   raise("onEndReparenting");
   if (isDeleted())
      return;
   // The callbacks may have released the item to show, so it is scrolled to only if its id still
   // leads to the same item.
   if (shown && getItem(shown->id) == shown)
      scrollVisible(shown);
   raise("onDragDropped");
   // Reset only at the end, because the placement of each item in the loop reads it.
   if (!isDeleted())
      mDragMidPoint = 0;
}

// Moves the objects found below a script item from one set to the other. Does nothing unless both
// sets exist.
void GuiTreeViewCtrl::moveSubtreeObjects(TreeItem* first, TreeItem* item, SimSet* oldSet, SimSet* newSet)
{
   if (!oldSet || !newSet)
      return;
   const TreeItem* stop = item->next;
   for (TreeItem* at = first; at && at != stop;)
   {
      // The walk does not go below an object item: what lies under it belongs to that item's own
      // object and travels with it. Script items are entered instead, since their objects sit in
      // oldSet.
      if (at->isInspectorData())
      {
         if (SimObject* object = at->object.get())
         {
            detachFromSet(object, oldSet);
            newSet->addObject(object);
         }
         if (at->next)
            at = at->next;
         else
         {
            TreeItem* up = at->parent;
            at = up && up != item ? up->next : nullptr;
         }
      }
      else if (at->firstChild)
         at = at->firstChild;
      else
         at = at->next;
   }
}

// --- moves -----------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::moveItemDown(S32 id)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return false;
   }
   TreeItem* next = item->next;
   if (!next)
   {
      Con::errorPrintf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return false;
   }
   // next was read before this, because unlinking clears the item's own links.
   unlinkItem(item);
   linkAfter(item, next);
   SimObject* object = item->isInspectorData() ? item->object.get() : nullptr;
   SimSet* set = item->parent ? containingSet(item->parent) : nullptr;
   if (object && set)
   {
      // Script siblings have no place in the set, so the nearest object item above is sought.
      // Moving X down in X, Y gives Y, X, and Y's object is put before X's. If only script items
      // lie above, the set is left alone.
      TreeItem* at = item->previous;
      while (at && !at->isInspectorData())
         at = at->previous;
      if (at && at->object)
         set->moveChildBefore(at->object, object);
   }
   mFlags |= RebuildPending;
   return true;
}

// The mirror of moveItemDown, but it needs a parent, so top-level items are refused.
bool GuiTreeViewCtrl::moveItemUp(S32 id)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return false;
   }
   TreeItem* previous = item->previous;
   if (!previous || !item->parent)
   {
      Con::errorPrintf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return false;
   }
   unlinkItem(item);
   // In A, B, C moving C up links it after A. Moving B up finds nothing before A, so B becomes the
   // first child.
   if (previous->previous)
      linkAfter(item, previous->previous);
   else
      linkFirstChild(item, previous->parent);
   SimObject* object = item->isInspectorData() ? item->object.get() : nullptr;
   SimSet* set = containingSet(item->parent);
   if (object && set)
   {
      // The nearest object item below gives the place in the set: after C moved up, its object
      // goes before B's.
      TreeItem* at = item->next;
      while (at && !at->isInspectorData())
         at = at->next;
      if (at && at->object)
         set->moveChildBefore(object, at->object);
   }
   mFlags |= RebuildPending;
   return true;
}

void GuiTreeViewCtrl::moveByKey(TreeItem* p, U32 keyCode)
{
   SimObject* object = p->isInspectorData() ? p->object.get() : nullptr;
   switch (keyCode)
   {
   case KEY_UP:
      if (p->previous)
         moveItemUp(p->id);
      break;
   case KEY_DOWN:
      // Moving down is done by moving the next sibling up, which swaps the same two items and
      // brings their objects into order on the way.
      if (p->next)
         moveItemUp(p->next->id);
      break;
   case KEY_LEFT:
   {
      TreeItem* oldParent = p->parent;
      // The item is to become a sibling of its parent, so a grandparent is required; otherwise it
      // would land beside the root.
      if (!oldParent || !oldParent->parent)
         break;
      SimSet* oldSet = containingSet(oldParent);
      SimSet* newSet = containingSet(oldParent->parent);
      unlinkItem(p);
      linkAfter(p, oldParent);
      if (object)
      {
         detachFromSet(object, oldSet);
         if (newSet)
         {
            newSet->addObject(object);
            // The object goes before that of the next object item among the new siblings. If there
            // is none, it stays where addObject put it.
            TreeItem* later = p->next;
            while (later && !(later->isInspectorData() && later->object))
               later = later->next;
            if (later)
               newSet->moveChildBefore(object, later->object);
         }
      }
      else if (newSet && p->firstChild)
         moveSubtreeObjects(p->firstChild, p, oldSet, newSet);
      // Linking by hand does not set RebuildPending, so the visible list is rebuilt here before
      // the scrolling below looks for the row.
      buildVisibleTree(false);
      break;
   }
   case KEY_RIGHT:
   {
      TreeItem* q = p->previous;
      if (!q)
         break;
      SimSet* oldSet = p->parent ? containingSet(p->parent) : nullptr;
      unlinkItem(p);
      // Right makes the item the last child of the sibling above it, or the first child if that
      // one has none.
      TreeItem* last = q->firstChild;
      while (last && last->next)
         last = last->next;
      if (last)
         linkAfter(p, last);
      else
         linkFirstChild(p, q);
      if (!isItemExpanded(q))
         setItemExpanded(q->id, true);
      SimSet* newSet = containingSet(q);
      if (!q->isInspectorData())
         debugLine("oh nos my parent is script!");
      if (object)
      {
         detachFromSet(object, oldSet);
         if (newSet)
            newSet->addObject(object);
      }
      else if (oldSet && newSet && p->firstChild)
         moveSubtreeObjects(p->firstChild, p, oldSet, newSet);
      break;
   }
   default:
      break;
   }
   scrollVisible(p);
}

// clang-format off
DefineSimConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, ( S32 itemId ), , 3, 3, "")
{
   // The bool result is not handed to the script; a refused move shows only as an error in the
   // console.
   object->moveItemUp(itemId);
}

DefineSimConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, ( S32 itemId ), , 3, 3, "")
{
   object->moveItemDown(itemId);
}
// clang-format on
