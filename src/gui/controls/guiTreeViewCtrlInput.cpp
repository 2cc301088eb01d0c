// The tree's answers to the pointer and the keys: hit zones of a row, presses and releases with
// their selection rules, hover bits, keyboard walking, expanding and scrolling items into view.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simSet.h"
#include "gfx/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "platform/input/inputEvent.h"

#include <cstdlib>
#include <strings.h>

namespace
{
using TreeViewText::idText;
} // namespace

// Finds the row under the pointer and the part of it that was hit. True means an item was found.
// False can still leave HitRow in zones, when the pointer is within the grid but below the last
// item; item is null then.
bool GuiTreeViewCtrl::hitTestItem(const Point2I& point, TreeItem*& item, U32& zones)
{
   zones = 0;
   item = nullptr;
   const Point2I local = toLocalPoint(point);
   // Negative values must be refused before the division, which rounds towards zero: -5 / 20 would
   // be row 0. The size checks prevent a division by zero.
   if (local.x < 0 || local.y < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return false;
   const S32 row = local.y / mCellSize.y;
   const S32 column = local.x / mCellSize.x;
   if (row >= mGridSize.y || column >= mGridSize.x)
      return false;
   zones |= HitRow;
   if (row >= S32(mVisibleItems.size()))
      return false;
   item = mVisibleItems[size_t(row)];
   // edge moves from left to right across indent, button, icons and text. With tabLevel 2,
   // mTabSize 16, a button 16 wide and icons 20 wide, x = 10 is the indent, 40 the button, 50 an
   // icon, and text starts at 68.
   S32 edge = S32(item->tabLevel) * mTabSize;
   if (local.x < edge)
   {
      zones |= HitIndent;
      return true;
   }
   edge += buttonImageWidth(item);
   if (local.x < edge)
   {
      zones |= HitButton;
      return true;
   }
   const S32 icons = iconStripWidth(item);
   if (local.x < edge + icons)
      zones |= HitIcon;
   else if (local.x <
            edge + icons + mProfile->mTextOffset.x + S32(getDisplayTextWidth(item, mProfile->font())))
      zones |= HitText;
   // Right of the text the item still counts as hit, but with HitRow alone.
   return true;
}

void GuiTreeViewCtrl::selectOnly(TreeItem* item)
{
   SimObjectHold hold(this);
   // clearSelection may run scripts that release the item, so its id and generation are noted
   // first and compared before it is selected again.
   const S32 id = item->id;
   const U32 generation = item->generation;
   clearSelection();
   if (!isDeleted() && stillLive(item, generation))
      addSelection(id, true, true);
}

// --- expanding and scrolling -----------------------------------------------------------------------------

bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   // An item already in the wanted state returns at once; its ancestors are not opened in that
   // case.
   if (isItemExpanded(item) == expand)
      return true;
   if (!expand)
   {
      if (item->state & VirtualParent)
         onVirtualParentCollapse(item);
      item->setExpanded(false);
      return true;
   }
   // Expanding opens the ancestors as well, while collapsing touches only the item. Virtual
   // parents get onVirtualParentExpand before their state changes.
   for (TreeItem* at = item; at; at = at->parent)
   {
      if (at->state & VirtualParent)
         onVirtualParentExpand(at);
      at->setExpanded(true);
   }
   return true;
}

bool GuiTreeViewCtrl::scrollVisible(TreeItem* item)
{
   if ((item->state & VirtualParent) && !item->isInspectorData())
      onVirtualParentExpand(item);
   // An item has a row only if its ancestors are open. This happens before the check for a scroll
   // control, so the ancestors are opened even if the method then returns false. The item's own
   // expanded state is not changed.
   for (TreeItem* at = item->parent; at; at = at->parent)
   {
      if ((at->state & VirtualParent) && !at->isInspectorData())
         onVirtualParentExpand(at);
      at->setExpanded(true);
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
   {
      Con::warnPrintf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   // A row number is right only in an up-to-date list, so a pending rebuild is done before the
   // search.
   if (mFlags & RebuildPending)
      buildVisibleTree(false);
   S32 row = -1;
   for (size_t i = 0; i < mVisibleItems.size() && row == -1; i++)
      if (mVisibleItems[i] == item)
         row = S32(i);
   if (row == -1)
   {
      Con::errorPrintf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   const S32 x = scroll->scrollPosition().x;
   // Starting the rectangle at the current x keeps the horizontal position, so only the vertical
   // one has to change. Row 12 with a height of 18 starts at y = 216.
   scroll->scrollRectIntoView(RectI(x, row * mItemHeight, mMaxWidth - x, mItemHeight));
   return true;
}

// --- the left button -------------------------------------------------------------------------------------

void GuiTreeViewCtrl::selectByPress(const GuiInputEvent& event, TreeItem* item, U32 zones)
{
   const S32 id = item->id;
   // The modifiers are tried in a fixed order: Ctrl toggles the item, Shift extends the selection
   // if several items are allowed, Alt only reports a group to the script, and a plain press
   // selects. Shift without mMultipleSelections goes on to the later cases.
   if (event.modifier & SI_CTRL)
   {
      if (isItemSelected(item))
         removeSelection(id);
      else
         addSelection(id, true, true);
      return;
   }
   if ((event.modifier & SI_SHIFT) && mMultipleSelections)
   {
      if (mSelectedItems.empty())
         return;
      // The range starts at the first selected item, not at the one added last.
      TreeItem* anchor = mSelectedItems.front();
      S32 a = 0;
      for (size_t i = 0; i < mVisibleItems.size(); i++)
         if (mVisibleItems[i] == anchor)
            a = S32(i);
      const S32 r = mMouseOverCell.y;
      // a is still 0 if the anchor has no visible row, for instance under a collapsed parent;
      // comparing the item at a with the anchor reveals that.
      if (a >= S32(mVisibleItems.size()) || mVisibleItems[size_t(a)] != anchor || r < 0 ||
          r >= S32(mVisibleItems.size()))
         return;
      SimObjectHold hold(this);
      raise("onAddMultipleSelectionBegin");
      // Ids first: the callbacks may rebuild the visible list.
      std::vector<S32> ids;
      // The anchor is left out, being selected already. From anchor row 2 a press on row 5 adds
      // rows 3, 4 and 5, and a press on row 0 adds rows 0 and 1.
      if (r >= a)
         for (S32 row = a + 1; row <= r; row++)
            ids.push_back(mVisibleItems[size_t(row)]->id);
      else
         for (S32 row = r; row < a; row++)
            ids.push_back(mVisibleItems[size_t(row)]->id);
      const S32 rowItem = mVisibleItems[size_t(r)]->id;
      for (size_t i = 0; i < ids.size() && !isDeleted(); i++)
         addSelection(ids[i], false, i + 1 == ids.size());
      if (isDeleted())
         return;
      if (TreeItem* shown = getItem(rowItem))
         scrollVisible(shown);
      raise("onAddMultipleSelectionEnd");
      return;
   }
   if (event.modifier & SI_ALT)
   {
      if (item->isInspectorData())
         if (SimGroup* group = dynamic_cast<SimGroup*>(item->object.get()))
            raise("onAddGroupSelected", group->getIdString());
      return;
   }
   // The button only expands or collapses, which onMouseDown does after this call; the selection
   // stays.
   if (zones & HitButton)
      return;

   mPressedItem = item;
   const bool wasSelected = isItemSelected(item);
   const size_t selectedBefore = mSelectedItems.size();
   // Pressing one of several selected items leaves the selection alone, so that the whole group
   // can be dragged. If no drag follows, onMouseUp reduces it to mPressedItem. The count has to be
   // taken before clearSelection.
   if (!wasSelected || selectedBefore <= 1)
   {
      SimObjectHold hold(this);
      const U32 generation = item->generation;
      if (mClearAllOnSingleSelection)
         clearSelection();
      if (isDeleted() || !stillLive(item, generation))
         return;
      // An item that was selected before and not cleared needs no second addSelection.
      if (!wasSelected || mClearAllOnSingleSelection)
         addSelection(id, true, true);
      if (isDeleted() || !stillLive(item, generation))
         return;
   }
   SimObject* object = item->isInspectorData() ? item->object.get() : nullptr;
   // A single click on the text of the one item already selected asks for renaming. It is only
   // noted here; the edit field opens in onMouseUp, so a press that turns into a drag does not
   // open it.
   if (wasSelected && selectedBefore <= 1 && mCanRenameObjects && (zones & HitText) && isEditable() &&
       object && !object->isFlagSet(SimObject::nameLocked) && item != mRoot && event.mouseClickCount == 1)
   {
      mRenameCandidate = item;
      if (hasCallback("canRenameObject"))
      {
         const char* answer = raise("canRenameObject", object->getIdString());
         if (answer && (strcasecmp(answer, "true") == 0 || std::atoi(answer) != 0))
            mRenameCandidate = nullptr;
      }
   }
}

void GuiTreeViewCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   if (mProfile->mCanKeyFocus)
      setFirstResponder();
   // The drag state is reset before the hit test, so that a press beside the items also ends what
   // an earlier drag left behind.
   mDragMidPoint = 0;
   mDragInProgress = false;
   mMouseDownPoint = event.mousePoint;
   TreeItem* item = nullptr;
   U32 zones = 0;
   if (!hitTestItem(event.mousePoint, item, zones) || !item)
      return;
   mRenameCandidate = nullptr;
   mRenamingItem = nullptr;
   mPressedItem = nullptr;

   SimObjectHold hold(this);
   WalkScope scope(mWalkDepth);
   // Noted before the selection changes, as its callbacks may release the item.
   const S32 id = item->id;
   const U32 generation = item->generation;
   selectByPress(event, item, zones);
   if (isDeleted())
      return;
   if (event.mouseClickCount > 1 && (zones & (HitText | HitIcon)))
   {
      runAltCommand();
      if (isDeleted())
         return;
   }
   // Asked by id and after the selection has changed, because the item may be gone by now.
   // onMouseDragged uses the answer to decide whether to raise its callback.
   mPressedOnSelection = isItemIdSelected(id);
   if (!stillLive(item, generation))
      return;
   // With mFullRowSelect a press anywhere in a parent's row toggles it, otherwise only one on its
   // button.
   if (isParentItem(item) && (mFullRowSelect || (zones & HitButton)))
   {
      // The new state is fixed before onVirtualParentExpand, which might change the current one.
      const bool expand = !isItemExpanded(item);
      if (!item->isInspectorData() && (item->state & VirtualParent))
         onVirtualParentExpand(item);
      item->setExpanded(expand);
      // Set before scrollVisible, which then rebuilds the list before it looks for the row.
      mFlags |= RebuildPending;
      scrollVisible(item);
   }
}

void GuiTreeViewCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   SimObjectHold hold(this);
   if (hasCallback("onMouseUp"))
   {
      TreeItem* hit = nullptr;
      U32 zones = 0;
      hitTestItem(event.mousePoint, hit, zones);
      // The script hears of the release first, before the selection or the tree changes; -1 stands
      // for no item under the pointer.
      raise("onMouseUp", idText(hit ? hit->id : -1).chars(), idText(event.mouseClickCount).chars());
      if (isDeleted())
         return;
   }
   unlockMouse();
   if (mSelectedItems.empty())
   {
      mDragMidPoint = 0;
      return;
   }
   TreeItem* item = nullptr;
   U32 zones = 0;
   // The hit test is repeated because the callback above may have changed the rows.
   const bool hit = hitTestItem(event.mousePoint, item, zones) && item;
   mRenamingItem = nullptr;
   if (hit)
   {
      if (event.mouseClickCount == 1 && !mDragInProgress && mRenameCandidate)
      {
         // Releasing over another item than the one pressed gives no rename.
         if (item == mRenameCandidate)
            showItemRenameCtrl(item);
      }
      else if (!mDragInProgress && mPressedItem && isItemSelected(mPressedItem) && mSelectedItems.size() > 1)
         selectOnly(mPressedItem);
   }
   if (isDeleted())
      return;
   mRenameCandidate = nullptr;
   // The drop comes last, after the rename state is cleared, since its callbacks may delete the
   // control.
   if (mDragInProgress)
      dropSelection(event);
}

// --- hover -----------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::clearHover()
{
   const S32 row = mMouseOverCell.y;
   if (row >= 0 && row < S32(mVisibleItems.size()))
      mVisibleItems[size_t(row)]->state &= ~U32(ButtonHover | TextHover | IconHover);
}

void GuiTreeViewCtrl::onMouseMove(const GuiInputEvent& event)
{
   // The old row is cleared before the parent's handler, after which mMouseOverCell is read again
   // for the new row.
   clearHover();
   Parent::onMouseMove(event);
   const S32 row = mMouseOverCell.y;
   if (row < 0 || row >= S32(mVisibleItems.size()))
      return;
   TreeItem* item = nullptr;
   U32 zones = 0;
   if (!hitTestItem(event.mousePoint, item, zones) || !item)
      return;
   if (zones & HitButton)
      item->state |= ButtonHover;
   if (zones & HitText)
      item->state |= TextHover;
   if (zones & HitIcon)
      item->state |= IconHover;
   requestRedrawRegion(Point2I(mMouseOverCell.x * mCellSize.x, row * mCellSize.y), mCellSize);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiInputEvent& event)
{
   Parent::onMouseEnter(event);
   // Handled as a move too, so the row under the pointer lights up without waiting for the next
   // movement.
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiInputEvent& event)
{
   // Comes before the parent's handler, while mMouseOverCell can still name the lit row.
   clearHover();
   Parent::onMouseLeave(event);
}

// --- the right and middle buttons ------------------------------------------------------------------------

void GuiTreeViewCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   TreeItem* item = nullptr;
   U32 zones = 0;
   if (!hitTestItem(event.mousePoint, item, zones) || !item)
      return;
   const SimObject* object = item->isInspectorData() ? item->object.get() : nullptr;
   // The script gets the item id, the point as "x y" in the event's coordinates and the object id,
   // or "0" for a script item or a vanished object.
   raise("onRightMouseDown", idText(item->id).chars(),
         String::formatted("%d %d", event.mousePoint.x, event.mousePoint.y).chars(),
         object ? object->getIdString() : "0");
}

void GuiTreeViewCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   TreeItem* item = nullptr;
   U32 zones = 0;
   if (!hitTestItem(event.mousePoint, item, zones) || !item)
      return;
   SimObjectHold hold(this);
   // A release beside the text and icons only clears the selection; the script is not told.
   if (!(zones & (HitText | HitIcon)))
   {
      clearSelection();
      return;
   }
   const S32 id = item->id;
   // An item that is already selected keeps the whole selection, so what the script does next can
   // apply to the group.
   if (!isItemSelected(item))
   {
      selectOnly(item);
      if (isDeleted())
         return;
   }
   // Looked up again by id, because selecting may have released the item. The callback is raised
   // even then, with "0" as the object.
   TreeItem* still = getItem(id);
   const SimObject* object = still && still->isInspectorData() ? still->object.get() : nullptr;
   const String point = String::formatted("%d %d", event.mousePoint.x, event.mousePoint.y);
   raise("onRightMouseUp", idText(id).chars(), point.chars(), object ? object->getIdString() : "0");
}

void GuiTreeViewCtrl::onMiddleMouseDown(const GuiInputEvent& event)
{
   if (!mDebug)
      return;
   TreeItem* item = nullptr;
   U32 zones = 0;
   if (!hitTestItem(event.mousePoint, item, zones) || !item)
      return;
   Con::normalPrintf("debugging %d", item->id);
   if (item->isInspectorData() && item->object)
   {
      Con::normalPrintf("object data:");
      Con::normalPrintf("name:%s", item->object->getName() ? item->object->getName() : "");
      Con::normalPrintf("className:%s", item->object->getClassName());
   }
   Con::normalPrintf("contents of mSelectedItems:");
   for (size_t i = 0; i < mSelectedItems.size(); i++)
   {
      const TreeItem* selected = mSelectedItems[i];
      // This list gives object ids and, for entries without an object, their index; the mSelected
      // list below gives the stored ids.
      if (selected->isInspectorData() && selected->object)
         Con::normalPrintf("%d", S32(selected->object->getId()));
      else
         Con::normalPrintf("wtf %d", S32(i));
   }
   Con::normalPrintf("contents of mSelected");
   for (S32 id : mSelected)
      Con::normalPrintf("%d", id);
   const Point2I local = toLocalPoint(event.mousePoint);
   const S32 r = mMouseOverCell.y;
   const S32 h = mItemHeight;
   // est is the top, middle and bottom of the hovered row: row 3 with a height of 20 gives 60, 70
   // and 80. ydiff is the distance from the middle, the value onMouseDragged compares with its
   // limit.
   Con::normalPrintf("cell info: (%d,%d) mCurrentDragCell=%d est=(%d,%d,%d) ydiff=%d", local.x, local.y, r,
                     r * h, r * h + h / 2, (r + 1) * h, local.y - (r * h + h / 2));
}

// --- keys ------------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   SimObjectHold hold(this);
   if (event.modifier == 0)
   {
      if (event.keyCode == KEY_RETURN)
      {
         runAltCommand();
         return true;
      }
      // The key counts as handled even with nothing selected. Where deleting is not allowed it
      // goes to the script's onKeyDown like other keys.
      if (event.keyCode == KEY_DELETE && mDeleteObjectAllowed)
      {
         if (!mSelectedItems.empty())
            deleteSelection();
         return true;
      }
      // The script is only informed: its answer is not read, and the key goes on to the navigation
      // below.
      raise("onKeyDown", "0", idText(S32(event.keyCode)).chars());
      if (isDeleted())
         return true;
   }
   // Walking needs one clear starting point, so with no item or several selected the key is left
   // unhandled.
   if (mSelectedItems.size() != 1)
      return false;
   TreeItem* p = mSelectedItems.front();
   // With Alt an editable tree moves the item by the arrows; other keys go on as without Alt.
   const bool arrow = event.keyCode == KEY_UP || event.keyCode == KEY_DOWN || event.keyCode == KEY_LEFT ||
                      event.keyCode == KEY_RIGHT;
   if ((event.modifier & SI_ALT) && isEditable() && arrow)
   {
      moveByKey(p, event.keyCode);
      return true;
   }
   switch (event.keyCode)
   {
   case KEY_LEFT:
      // Left first closes an open item; only a second press goes to the parent.
      if (isItemExpanded(p))
      {
         setItemExpanded(p->id, false);
         scrollVisible(p);
         return true;
      }
      if (p->parent)
      {
         selectOnly(p->parent);
         return true;
      }
      return false;
   case KEY_UP:
      if (TreeItem* at = p->previous)
      {
         // The row above is the deepest last open descendant of the previous sibling. If A is open
         // with children a1 and a2, Up from the item after A goes to a2, or to a2's last child if
         // a2 is open as well.
         while (isItemExpanded(at) && isParentItem(at) && at->firstChild)
         {
            at = at->firstChild;
            while (at->next)
               at = at->next;
         }
         selectOnly(at);
         return true;
      }
      if (p->parent)
      {
         selectOnly(p->parent);
         return true;
      }
      return false;
   case KEY_RIGHT:
      if (!isParentItem(p))
         return false;
      if (isItemExpanded(p))
      {
         // An open parent without child items uses up the key and leaves the selection as it is.
         if (p->firstChild)
            selectOnly(p->firstChild);
         return true;
      }
      setItemExpanded(p->id, true);
      scrollVisible(p);
      return true;
   case KEY_DOWN:
      if (isItemExpanded(p) && isParentItem(p) && p->firstChild)
      {
         selectOnly(p->firstChild);
         return true;
      }
      // Without open children the next row is the next sibling of the item or of its nearest
      // ancestor that has one: from the last child of A it is the item after A. At the end of the
      // tree the key is left unhandled.
      for (TreeItem* at = p; at; at = at->parent)
         if (at->next)
         {
            selectOnly(at->next);
            return true;
         }
      return false;
   default:
      return Parent::onKeyDown(event);
   }
}
