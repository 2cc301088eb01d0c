/*
 * Keeps a selection of controls inside one edited content control and carries out the editing
 * operations on it: aligning, nudging, resizing, reparenting, cloning, deleting, copying and
 * pasting. The selection is a list of object pointers that turn null when a control is deleted,
 * and operations go through selectedControls(), which drops those entries first. New and pasted
 * controls are put into the current add set, which follows the selection and is brought back to
 * the content control when it falls outside it. Callbacks tell the rest of the editor about
 * changes, and since they may alter the selection, loops that change controls walk a copy of the
 * list. While awake, the editor also publishes itself through global hooks.
 */
#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/internTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiEditorActive.h"
#include "platform/input/inputEvent.h"
#include "platform/platformClipboard.h"

#include <algorithm>
#include <climits>

// Set by onWake to the editor that woke last and null when that editor sleeps, so the hook
// functions test it before use.
GuiEditCtrl* activeGuiEditor = nullptr;

namespace
{
// The hooks controls below the editor call to take part in editing (guiEditorActive.h).
void hookSetSelection(GuiControl* control)
{
   if (activeGuiEditor)
      activeGuiEditor->setSelection(control);
}

GuiControl* hookCurrentAddSet()
{
   return activeGuiEditor ? activeGuiEditor->getCurrentAddSet() : nullptr;
}

/// The text the last saveSelection of this run put on the clipboard: a paste from the clipboard
/// runs only this text, never whatever else another program left there.
String& ownClipboardText()
{
   static String text;
   return text;
}
} // namespace

GuiEditCtrl::GuiEditCtrl()
{
   mActive = true;
   // The returned name is dropped on purpose: the call runs the function's static initialisers, so
   // both guide names are interned once an editor exists.
   guideFieldName(GuideVertical);
}

GuiEditCtrl::~GuiEditCtrl()
{
   mGridDotBuffer = nullptr;
   mGridDotStateBlock = nullptr;
}

StringTableEntry GuiEditCtrl::guideFieldName(S32 axis)
{
   static StringTableEntry vertical = gInternTable->intern("guidesVertical");
   static StringTableEntry horizontal = gInternTable->intern("guidesHorizontal");
   return axis == GuideVertical ? vertical : horizontal;
}

// --- lifecycle -------------------------------------------------------------------------------------------

bool GuiEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mTrash = new SimGroup();
   mSelectionSet = new SimSet();
   const bool trashOk = mTrash->registerWithSim();
   const bool setOk = mSelectionSet->registerWithSim();
   // Both objects are registered before the results are combined, so a failure of the first does
   // not leave the second unregistered.
   return trashOk && setOk;
}

void GuiEditCtrl::onRemove()
{
   Parent::onRemove();
   mGridDotStateBlock = nullptr;
   if (mTrash)
      mTrash->deleteObject();
   if (mSelectionSet)
      mSelectionSet->deleteObject();
   // Cleared so that a later refillSelectionSet() or deleteSelection() finds null and skips the
   // deleted object.
   mTrash = nullptr;
   mSelectionSet = nullptr;
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   guiEditorActive = true;
   activeGuiEditor = this;
   guiEditorHooks.setSelection = hookSetSelection;
   guiEditorHooks.currentAddSet = hookCurrentAddSet;
   setEditMode(true);
   return true;
}

void GuiEditCtrl::onSleep()
{
   guiEditorActive = false;
   // Another editor may have woken since and taken over the hooks; they are reset only while they
   // still belong to this one.
   if (activeGuiEditor == this)
   {
      activeGuiEditor = nullptr;
      guiEditorHooks = GuiEditorHooks();
   }
   Parent::onSleep();
}

void GuiEditCtrl::onPreRender()
{
   requestRedraw();
}

// Switching either way drops the selection. Switching on while awake also empties the add set, and
// the next getCurrentAddSet() then falls back to the content control.
void GuiEditCtrl::setEditMode(bool on)
{
   mActive = on;
   clearSelection();
   if (on && mAwake)
      mCurrentAddSet = nullptr;
}

// --- selection -------------------------------------------------------------------------------------------

const Vector<GuiControl*>& GuiEditCtrl::selectedControls()
{
   // Controls deleted while selected leave without a callback.
   mLiveSelection.clear();
   // The index advances only past a live entry, because erasing moves the next entry into the same
   // slot. The returned list is a member that the next call rebuilds, so a caller that may reach
   // this method again while looping must copy it.
   for (U32 i = 0; i < mSelection.size();)
   {
      if (GuiControl* control = mSelection[i])
      {
         mLiveSelection.push_back(control);
         i++;
      }
      else
         mSelection.erase(i);
   }
   return mLiveSelection;
}

bool GuiEditCtrl::selectionContains(GuiControl* control)
{
   // Entries of deleted controls read as null, so without this test a null argument could match
   // one of them.
   if (!control)
      return false;
   for (const SimObjectPtr<GuiControl>& entry : mSelection)
      if (entry.get() == control)
         return true;
   return false;
}

void GuiEditCtrl::refillSelectionSet()
{
   if (!mSelectionSet)
      return;
   // The set mirrors mSelection for the callbacks and is refilled from scratch, so whatever it
   // held before is discarded.
   mSelectionSet->removeAllObjects();
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
      mSelectionSet->addObject(control);
}

SimSet* GuiEditCtrl::getSelectionSet()
{
   refillSelectionSet();
   return mSelectionSet;
}

// The content control, null and controls already selected are ignored, which keeps the list free
// of duplicates; the other methods rely on that.
void GuiEditCtrl::addSelection(GuiControl* control)
{
   if (!control || control == mContentControl.get() || selectionContains(control))
      return;
   mSelection.push_back(SimObjectPtr<GuiControl>(control));
   // The count is taken after dead entries are dropped, so a control added when all earlier ones
   // have been deleted counts as the first. The first control also decides the add set: itself if
   // it is a container, otherwise its parent.
   if (selectedControls().size() == 1)
   {
      GuiControl* addSet = control->isContainer() ? control : control->getParent();
      if (addSet != mCurrentAddSet.get())
         mCurrentAddSet = addSet;
      onSelect(control);
   }
   else
      onAddSelected(control);
}

// Stopping at the first match is enough because addSelection() admits no duplicates. A null or
// unselected control raises no callback.
void GuiEditCtrl::removeSelection(GuiControl* control)
{
   for (U32 i = 0; i < mSelection.size(); i++)
   {
      if (control && mSelection[i].get() == control)
      {
         mSelection.erase(i);
         onRemoveSelected(control);
         return;
      }
   }
}

void GuiEditCtrl::clearSelection()
{
   mSelection.clear();
   mLiveSelection.clear();
   onClearSelected();
}

void GuiEditCtrl::setSelection(GuiControl* control)
{
   clearSelection();
   addSelection(control);
}

// Choosing the control that is already the whole selection does nothing, so no clear and select
// callbacks are raised for it.
void GuiEditCtrl::select(GuiControl* control, bool addToSelection)
{
   if (!control)
      return;
   const Vector<GuiControl*>& selected = selectedControls();
   if (selected.size() == 1 && selected[0] == control)
      return;
   if (!addToSelection)
      clearSelection();
   // The content control cannot be selected; choosing it makes it the add set instead. Without
   // addToSelection the old selection has already been cleared at this point.
   if (control == mContentControl.get())
   {
      if (mCurrentAddSet.get() != control)
         mCurrentAddSet = control;
      return;
   }
   addSelection(control);
}

void GuiEditCtrl::selectAll()
{
   clearSelection();
   GuiControl* addSet = getCurrentAddSet();
   if (!addSet)
      return;
   // Selecting the first child can move the add set; the walk stays on the list it began with.
   Vector<SimObjectPtr<GuiControl>> children;
   for (SimObject* child : addSet->objectList())
      if (GuiControl* control = dynamic_cast<GuiControl*>(child))
         children.push_back(SimObjectPtr<GuiControl>(control));
   for (const SimObjectPtr<GuiControl>& child : children)
      addSelection(child);
}

// The children are gathered before the selection is cleared, since clearing empties the list they
// are found through. If there are none, the old selection stays.
void GuiEditCtrl::selectChildren(bool addToSelection)
{
   Vector<SimObjectPtr<GuiControl>> gathered;
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
      for (SimObject* child : control->objectList())
         if (GuiControl* childControl = dynamic_cast<GuiControl*>(child))
            gathered.push_back(SimObjectPtr<GuiControl>(childControl));
   if (gathered.empty())
      return;
   if (!addToSelection)
      clearSelection();
   for (const SimObjectPtr<GuiControl>& control : gathered)
      addSelection(control);
}

void GuiEditCtrl::selectParents(bool addToSelection)
{
   Vector<SimObjectPtr<GuiControl>> gathered;
   GuiControl* content = mContentControl;
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      GuiControl* parent = control->getParent();
      // Parents equal to the content control are left out. Two selected siblings gather the same
      // parent twice, and addSelection() drops the second.
      if (control != content && parent && parent != content)
         gathered.push_back(SimObjectPtr<GuiControl>(parent));
   }
   if (gathered.empty())
      return;
   if (!addToSelection)
      clearSelection();
   for (const SimObjectPtr<GuiControl>& control : gathered)
      addSelection(control);
}

// The walk starts at the parent, so a selected control is not inside the selection merely by being
// selected itself. It stops below the content control.
bool GuiEditCtrl::isInsideSelection(GuiControl* control)
{
   GuiControl* content = mContentControl;
   for (GuiControl* parent = control ? control->getParent() : nullptr; parent && parent != content;
        parent = parent->getParent())
      if (selectionContains(parent))
         return true;
   return false;
}

RectI GuiEditCtrl::getSelectionGlobalBounds()
{
   const Vector<GuiControl*>& selected = selectedControls();
   if (selected.empty())
      return RectI(0, 0, 0, 0);
   // The extremes start inverted so that the first control replaces all four. Controls spanning 10
   // to 30 and 50 to 90 horizontally give a left of 10 and a width of 80.
   S32 left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
   for (GuiControl* control : selected)
   {
      const Point2I origin = control->toGlobalPoint(Point2I(0, 0));
      left = std::min(left, origin.x);
      top = std::min(top, origin.y);
      right = std::max(right, origin.x + control->getExtent().x);
      bottom = std::max(bottom, origin.y + control->getExtent().y);
   }
   return RectI(left, top, right - left, bottom - top);
}

RectI GuiEditCtrl::getSelectionBounds()
{
   const RectI global = getSelectionGlobalBounds();
   GuiControl* content = mContentControl;
   if (!content)
      return global;
   // Only the corner is converted to the content control's coordinates; the extent is carried over
   // unchanged. With no content control the result stays in global coordinates.
   const Point2I topLeft = content->toLocalPoint(global.point);
   return RectI(topLeft, global.extent);
}

// --- content and add set ---------------------------------------------------------------------------------

void GuiEditCtrl::setContentControl(GuiControl* control)
{
   mContentControl = control;
   if (control)
      control->setIsContainer(true);
   // This also applies when the content control stays the same but the add set lies deeper: the
   // selection is cleared and the add set returns to the top.
   if (control != mCurrentAddSet.get())
   {
      clearSelection();
      mCurrentAddSet = control;
   }
}

GuiControl* GuiEditCtrl::getCurrentAddSet()
{
   // A set that left the edited GUI (into the trash, by an undo of its addition or a script) would
   // take new controls out of sight: the content is the add set again.
   GuiControl* content = mContentControl.get();
   GuiControl* addSet = mCurrentAddSet.get();
   while (addSet && addSet != content)
      addSet = addSet->getParent();
   if (!addSet)
      mCurrentAddSet = content;
   return mCurrentAddSet;
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* control, bool clear)
{
   if (control == mCurrentAddSet.get())
      return;
   if (clear)
      clearSelection();
   mCurrentAddSet = control;
}

bool GuiEditCtrl::setCurrentAddSet(const char* text, const char* method)
{
   GuiControl* control = Sim::lookupObjectOf<GuiControl>(text);
   if (!control)
   {
      Con::normalPrintf("%s(): Invalid control: %s", method, text);
      return false;
   }
   setCurrentAddSet(control);
   return true;
}

// --- editing operations ----------------------------------------------------------------------------------

void GuiEditCtrl::addNewCtrl(GuiControl* control)
{
   GuiControl* addSet = getCurrentAddSet();
   if (!control || !addSet)
      return;
   // The control needs its new parent before it is selected, because addSelection() takes the
   // parent of a control that is not a container as the add set.
   addSet->addObject(control);
   clearSelection();
   addSelection(control);
   onAddNewCtrl(control);
}

// Deleted controls are moved into the trash group, not destroyed here. The first callback runs
// while they still sit in their old parents, so a listener can still see where they came from.
void GuiEditCtrl::deleteSelection()
{
   onTrashSelection(getSelectionSet());
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      // An add set that is itself being deleted is replaced by the content control, or later
      // additions would land in the trash.
      if (control == getCurrentAddSet())
         mCurrentAddSet = mContentControl.get();
      if (mTrash)
         mTrash->addObject(control);
   }
   clearSelection();
   onHierarchyChanged();
}

void GuiEditCtrl::bringToFront()
{
   const Vector<GuiControl*>& selected = selectedControls();
   if (selected.size() != 1)
      return;
   GuiControl* control = selected[0];
   if (GuiControl* parent = control->getParent())
   {
      // Taking the control out and putting it back appends it: it is drawn last.
      SimObjectHold hold(control);
      // Between these two calls the control belongs to no parent, which is the gap the hold
      // covers.
      parent->dropObject(control);
      parent->addObject(control);
   }
}

void GuiEditCtrl::pushToBack()
{
   const Vector<GuiControl*>& selected = selectedControls();
   if (selected.size() != 1)
      return;
   GuiControl* control = selected[0];
   GuiControl* parent = control->getParent();
   // The first child is drawn first, so the control ends up beneath its siblings.
   if (parent && !parent->empty())
      parent->moveChildBefore(control, parent->first());
}

namespace
{
/// Insertion sort by one coordinate: equal values keep selection order.
void sortByPosition(Vector<GuiControl*>& list, bool byTop)
{
   for (U32 i = 1; i < list.size(); i++)
   {
      GuiControl* control = list[i];
      const S32 key = byTop ? control->getPosition().y : control->getPosition().x;
      U32 j = i;
      while (j > 0 && (byTop ? list[j - 1]->getPosition().y : list[j - 1]->getPosition().x) > key)
      {
         list[j] = list[j - 1];
         j--;
      }
      list[j] = control;
   }
}
} // namespace

// Modes 0, 1 and 2 align left edges, horizontal centres and right edges; 3, 7 and 4 align tops,
// vertical centres and bottoms; 5 spaces the controls evenly from top to bottom and 6 from left to
// right. Other modes change nothing. Positions are relative to each control's own parent. Locked
// controls count towards the common box but are not moved.
void GuiEditCtrl::justifySelection(S32 mode)
{
   Vector<GuiControl*> selected = selectedControls();
   if (selected.size() < 2)
      return;
   S32 minLeft = INT_MAX, minTop = INT_MAX, maxRight = INT_MIN, maxBottom = INT_MIN;
   S32 widths = 0, heights = 0;
   for (GuiControl* control : selected)
   {
      const Point2I& p = control->getPosition();
      const Point2I& e = control->getExtent();
      minLeft = std::min(minLeft, p.x);
      minTop = std::min(minTop, p.y);
      maxRight = std::max(maxRight, p.x + e.x);
      maxBottom = std::max(maxBottom, p.y + e.y);
      widths += e.x;
      heights += e.y;
   }
   if (mode == 5 || mode == 6)
   {
      const bool vertical = mode == 5;
      sortByPosition(selected, vertical);
      const S32 span = vertical ? maxBottom - minTop - heights : maxRight - minLeft - widths;
      // At least two controls are selected, so the divisor is not zero. Three controls 20 high
      // between 0 and 100 leave 40 free, a gap of 20 and tops at 0, 40 and 80. The division drops
      // any remainder, and overlapping controls can give a negative gap.
      const S32 gap = span / S32(selected.size() - 1);
      S32 at = vertical ? minTop : minLeft;
      for (GuiControl* control : selected)
      {
         if (!control->isMarkedLocked())
         {
            if (vertical)
               control->setTop(at);
            else
               control->setLeft(at);
         }
         // A locked control stays where it is, yet its size and gap still advance the position for
         // the ones after it.
         at += gap + (vertical ? control->getExtent().y : control->getExtent().x);
      }
      return;
   }
   for (GuiControl* control : selected)
   {
      if (control->isMarkedLocked())
         continue;
      const Point2I& e = control->getExtent();
      switch (mode)
      {
      case 0:
         control->setLeft(minLeft);
         break;
      case 1:
         // In a box from 10 to 110, a control 40 wide goes to 10 + (100 - 40) / 2 = 40.
         control->setLeft(minLeft + ((maxRight - minLeft - e.x) >> 1));
         break;
      case 2:
         control->setLeft(maxRight - e.x);
         break;
      case 3:
         control->setTop(minTop);
         break;
      case 4:
         control->setTop(maxBottom - e.y);
         break;
      case 7:
         control->setTop(minTop + ((maxBottom - minTop - e.y) >> 1));
         break;
      default:
         return;
      }
   }
}

void GuiEditCtrl::fitIntoParents(bool width, bool height)
{
   onFitIntoParent(width, height);
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      GuiControl* parent = control->getParent();
      // A control without a parent uses its own extent, so its size stays as it is. An axis that
      // is not being fitted keeps both position and size.
      const Point2I parentExtent = parent ? parent->getExtent() : control->getExtent();
      const Point2I position(width ? 0 : control->getPosition().x, height ? 0 : control->getPosition().y);
      const Point2I extent(width ? parentExtent.x : control->getExtent().x,
                           height ? parentExtent.y : control->getExtent().y);
      control->resize(position, extent);
   }
}

namespace
{
/// One coordinate of a nudge: with a grid the control lands on the next grid line in the direction
/// of the motion (C remainder, so negative positions round toward zero).
S32 nudged(S32 position, S32 delta, S32 grid)
{
   // With a grid of 8, moving from 13 by 1 gives 14, which is cut to 8 and raised to 16; moving
   // from 13 by -1 gives 12, which is cut to 8. A zero delta skips the snapping, so a vertical
   // nudge does not shift a control sideways onto the grid.
   S32 value = position + delta;
   if (grid != 0 && delta != 0)
   {
      const S32 remainder = value % grid;
      value -= remainder;
      if (delta > 0 && remainder != 0)
         value += grid;
   }
   return value;
}
} // namespace

void GuiEditCtrl::moveSelection(const Point2I& delta, bool raiseCallbacks)
{
   if (raiseCallbacks)
      onPreSelectionNudged(getSelectionSet());
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      // A control below a selected one already travels with it; moving it too would shift it
      // twice.
      if (control->isMarkedLocked() || isInsideSelection(control))
         continue;
      const Point2I& p = control->getPosition();
      control->setPosition(Point2I(nudged(p.x, delta.x, mGridSize.x), nudged(p.y, delta.y, mGridSize.y)));
   }
   if (raiseCallbacks)
   {
      onPostSelectionNudged(getSelectionSet());
      const Vector<GuiControl*>& selected = selectedControls();
      if (!selected.empty())
         onSelectionMoved(selected[0]);
   }
}

// Unlike moveSelection(), this adds the exact delta without snapping to the grid and without the
// callbacks before and after a nudge.
void GuiEditCtrl::moveSelectionBy(const Point2I& delta, bool raiseMoved)
{
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
      if (!control->isMarkedLocked() && !isInsideSelection(control))
         control->setPosition(control->getPosition() + delta);
   const Vector<GuiControl*>& selected = selectedControls();
   if (raiseMoved && !selected.empty())
      onSelectionMoved(selected[0]);
}

void GuiEditCtrl::resizeSelection(const Point2I& delta)
{
   const Vector<GuiControl*> selected = selectedControls();
   for (GuiControl* control : selected)
   {
      if (control->isMarkedLocked())
         continue;
      const Point2I minimum = control->getMinExtent();
      Point2I p = control->getPosition();
      Point2I e = control->getExtent();
      const Point2I oldP = p, oldE = e;
      if (mSizingKnob & sizingLeft)
      {
         p.x += delta.x;
         e.x -= delta.x;
         // At the minimum size the position is worked out again so that the opposite edge stays
         // put. A control at 10 and 50 wide with a minimum of 20, dragged by 40 on its left side,
         // becomes 20 wide at 40, and its right edge is still at 60.
         if (e.x < minimum.x)
         {
            e.x = minimum.x;
            p.x = oldP.x + oldE.x - minimum.x;
         }
      }
      else if (mSizingKnob & sizingRight)
         e.x = std::max(e.x + delta.x, minimum.x);
      // Tested apart from the horizontal sides, so a knob with both a horizontal and a vertical
      // bit resizes both axes at once.
      if (mSizingKnob & sizingTop)
      {
         p.y += delta.y;
         e.y -= delta.y;
         if (e.y < minimum.y)
         {
            e.y = minimum.y;
            p.y = oldP.y + oldE.y - minimum.y;
         }
      }
      else if (mSizingKnob & sizingBottom)
         e.y = std::max(e.y + delta.y, minimum.y);
      control->resize(p, e);
   }
   if (selected.size() == 1 && selected[0])
      onSelectionResized(selected[0]);
}

void GuiEditCtrl::reparentSelection(GuiControl* container)
{
   if (!container)
      return;
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      // Besides controls that are locked or already in the container, this leaves out those that
      // move along with a selected ancestor. The last two tests keep a control from being put into
      // itself or into something below it.
      if (control->getParent() == container || control->isMarkedLocked() || isInsideSelection(control) ||
          control == container || control->controlIsChild(container))
         continue;
      // The global position is read before the parent changes and converted afterwards, so the
      // control keeps its place on screen. One at (120, 80) put into a container at (100, 50) gets
      // the position (20, 30).
      const Point2I global = control->toGlobalPoint(Point2I(0, 0));
      SimObjectHold hold(control);
      container->addObject(control);
      control->setPosition(container->toLocalPoint(global));
   }
   onHierarchyChanged();
}

void GuiEditCtrl::cloneSelection()
{
   Vector<SimObjectPtr<GuiControl>> clones;
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      // A deep copy of a selected parent already brings this child along, so a separate clone
      // would double it.
      if (selectionContains(control->getParent()))
         continue;
      if (GuiControl* clone = dynamic_cast<GuiControl*>(control->duplicateDeep()))
         clones.push_back(SimObjectPtr<GuiControl>(clone));
   }
   clearSelection();
   for (const SimObjectPtr<GuiControl>& clone : clones)
      addSelection(clone);
   onSelectionCloned(getSelectionSet());
}

// --- copy and paste --------------------------------------------------------------------------------------

void GuiEditCtrl::saveSelection(const char* fileName)
{
   const Vector<GuiControl*> selected = selectedControls();
   if (selected.empty())
      return;
   const bool toFile = fileName && fileName[0];
   ReplacementFileStream file;
   MemStream memory(4096, true, true);
   if (toFile && !file.openReplacing(fileName))
   {
      Con::errorPrintf("GuiEditCtrl::saveSelection - could not open '%s' for writing", fileName);
      return;
   }
   Stream& stream = toFile ? static_cast<Stream&>(file) : static_cast<Stream&>(memory);

   SimSet* clipboard = new SimSet();
   clipboard->registerWithSim();
   Sim::rootGroup()->addObject(clipboard);
   // loadSelection() finds the pasted controls by this name once the written script has run, so
   // the two must agree.
   clipboard->assignName("guiClipboard");
   // Nested selected controls are written as part of their selected ancestor; listing them again
   // would write them twice.
   for (GuiControl* control : selected)
      if (!isInsideSelection(control))
         clipboard->addObject(control);
   clipboard->write(stream, 0, SimObject::IgnoreCanSave);
   clipboard->deleteObject();

   if (toFile)
   {
      if (!file.commit())
         Con::errorPrintf("GuiEditCtrl::saveSelection - could not open '%s' for writing", fileName);
      return;
   }
   // The length is passed explicitly, so the text does not depend on a terminator in the memory
   // buffer.
   const String text(static_cast<const char*>(memory.getBuffer()), memory.totalSize());
   ownClipboardText() = text;
   Platform::setClipboard(text.chars());
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
   const bool fromFile = fileName && fileName[0];
   const String clipboardText = fromFile ? String() : Platform::getClipboard();
   // Only the text this run copied is run from the clipboard: other programs' text is not script.
   const bool runnable =
       fromFile || (!(clipboardText.byteLength() == 0) && clipboardText == ownClipboardText());
   if (runnable)
   {
      const String behavior = Con::readVariable("$Con::redefineBehavior");
      // While the pasted script runs, new objects whose names are already taken are to be renamed,
      // so pasting next to the originals works. The previous setting is put back right after.
      Con::writeVariable("$Con::redefineBehavior", "renameNew");
      if (fromFile)
         Con::executeFunction2("exec", fileName, "");
      else
         Con::evaluateScript(clipboardText.chars());
      Con::writeVariable("$Con::redefineBehavior", behavior.chars());
   }
   SimSet* clipboard = Sim::lookupObjectOf<SimSet>("guiClipboard");
   if (!clipboard)
   {
      if (fromFile)
         Con::errorPrintf("GuiEditCtrl::loadSelection() - could not find 'guiClipboard' in '%s'", fileName);
      else
         Con::errorPrintf("GuiEditCtrl::loadSelection() - could not find 'guiClipboard'");
      return;
   }
   if (!clipboard->empty())
   {
      clearSelection();
      Vector<SimObjectPtr<GuiControl>> pasted;
      GuiControl* addSet = getCurrentAddSet();
      for (SimObject* member : clipboard->objectList().members())
      {
         GuiControl* control = dynamic_cast<GuiControl*>(member);
         if (!control)
            continue;
         if (addSet)
            addSet->addObject(control);
         pasted.push_back(SimObjectPtr<GuiControl>(control));
      }
      // Selecting waits until the whole group has been placed, since addSelection() reads a
      // control's parent and raises callbacks.
      for (const SimObjectPtr<GuiControl>& control : pasted)
         addSelection(control);
      onAddNewCtrlSet(getSelectionSet());
      onHierarchyChanged();
   }
   // Looked up again by name because the callbacks above may have deleted the set, which would
   // leave the earlier pointer stale.
   if (SimSet* stillThere = Sim::lookupObjectOf<SimSet>("guiClipboard"))
      stillThere->deleteObject();
}

// --- keys ------------------------------------------------------------------------------------------------

bool GuiEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // Returning false leaves Ctrl combinations, and below them any key but Backspace and Delete,
   // unconsumed. Only when editing is off does the parent class get the key.
   if (event.modifier & SI_CTRL)
      return false;
   if (event.keyCode != KEY_BACKSPACE && event.keyCode != KEY_DELETE)
      return false;
   deleteSelection();
   onDelete();
   return true;
}
