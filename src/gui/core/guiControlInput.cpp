// What a control does with input: hit testing, the first responder, tab order, accelerators, mouse
// capture, commands and the default handlers, which mostly pass events on to the parent.

#include "gui/core/guiControl.h"

#include "console/simEvents.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/input/screenTouchEvent.h"
#include "sim/actionMap.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

// --- hit testing -----------------------------------------------------------------------------------------

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
   // In 64 bits: positions and extents at the integer limits must not wrap.
   const S64 x = S64(parentCoordPoint.x) - mPosition.x;
   // The offsets are taken relative to the control, so the tests below need no knowledge of where
   // the parent itself lies.
   const S64 y = S64(parentCoordPoint.y) - mPosition.y;
   // Half open: the left and top edges belong to the control, the right and bottom ones do not. At
   // position 10 with extent 5 the columns 10 to 14 hit and 15 does not; a zero extent holds no
   // point.
   return x >= 0 && y >= 0 && x < mExtent.x && y < mExtent.y;
}

namespace
{
// A negative layer is no limit. Otherwise children above the given layer are passed over: with
// layer 2, children of layers 0 to 2 pass and one of layer 3 does not.
bool passesLayer(const GuiControl* child, S32 layer)
{
   return layer < 0 || layer >= child->getLayer();
}

/// A control without a profile is never modal.
bool isModal(const GuiControl* control)
{
   return control->getProfile() && control->getProfile()->mModal;
}
} // namespace

// The point is in this control's own coordinates. Children are asked from last to first, so where
// siblings overlap the later one wins. The layer limit holds for direct children only, since the
// recursion passes -1. This control's own visibility, bounds and modality are not tested here;
// that is left to the caller, as the loop below does for each child.
GuiControl* GuiControl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // The test comes before the decrement, so index 0 is still visited and an empty list ends at
   // once without the unsigned index wrapping into use.
   for (U32 i = size(); i-- > 0;)
   {
      // The set can hold objects that are not controls; the cast gives null for those and they are
      // skipped.
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child || !passesLayer(child, initialLayer) || !child->mVisible || !child->mCanHit ||
          !child->pointInControl(point) || child->mAlpha < 0.1f)
         continue;
      // Inside the child, so the point in its coordinates lies within its extent: no wrap.
      const Point2I inChild(S32(S64(point.x) - child->mPosition.x), S32(S64(point.y) - child->mPosition.y));
      GuiControl* hit = child->findHitControl(inChild, -1);
      // A refused hit does not end the search. The next sibling gets its turn, and if none takes
      // the point it falls to this control, so a click on a non-modal label lands on whatever lies
      // behind it.
      if (hit && isModal(hit) && !hit->mMouseThrough)
         return hit;
   }
   // Null means that neither a child nor this control takes the point; the caller one level up
   // then goes on with its other children.
   return mCanHit ? this : nullptr;
}

// Appends to the list without clearing it, descendants before their parents and later siblings
// before earlier ones. The rect is in this control's coordinates. The result says whether this
// control or something below it was added.
bool GuiControl::findHitControls(const RectI& rect, Vector<GuiControl*>& list, U32 flags, S32 initialLayer,
                                 U32 depth)
{
   // Returning here drops the whole subtree. Without HitSkipNonHittable a control that cannot be
   // hit is still searched for children that can.
   if (!mVisible || ((flags & HitSkipNonHittable) && !mCanHit))
      return false;
   bool counts;
   // In full box mode the rect must cover the control entirely, and mCanHit is not asked: for an
   // extent of 100 by 20 a rect of that size counts at (0, 0) but not at (1, 0).
   if (flags & HitFullBoxOnly)
      counts = rect.point.x <= 0 && rect.point.y <= 0 && rect.point.x + rect.extent.x >= mExtent.x &&
               rect.point.y + rect.extent.y >= mExtent.y;
   else
      counts = mCanHit;
   // The control the search began with has depth 0 and is exempt, otherwise it would count itself
   // and its children would never be looked at.
   if ((flags & HitNoChildrenOfHits) && depth > 0 && counts)
   {
      list.push_back(this);
      return true;
   }

   bool childHit = false;
   for (U32 i = size(); i-- > 0;)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child || !passesLayer(child, initialLayer))
         continue;
      // The edges are inclusive, hence the - 1. A child at 10 with width 5 ends at 14, so a rect
      // starting at 14 still overlaps by one pixel and one starting at 15 does not. A rect without
      // width or height touches no child.
      const S32 left = std::max(rect.point.x, child->mPosition.x);
      const S32 top = std::max(rect.point.y, child->mPosition.y);
      const S32 right = std::min(rect.point.x + rect.extent.x - 1, child->mPosition.x + child->mExtent.x - 1);
      const S32 bottom =
          std::min(rect.point.y + rect.extent.y - 1, child->mPosition.y + child->mExtent.y - 1);
      if (right - left < 0 || bottom - top < 0)
         continue;
      // Only the origin moves; the size stays whole. The origin may turn negative, which the full
      // box test above expects with its <= 0.
      const RectI inChild(rect.point - child->mPosition, rect.extent);
      if (child->findHitControls(inChild, list, flags, -1, depth + 1))
         childHit = true;
   }
   // Once something below was listed, this control is left out unless the caller asked for parents
   // too.
   if (childHit && !(flags & HitParentsOfHits))
      return true;
   if (counts)
   {
      list.push_back(this);
      return true;
   }
   return childHit;
}

// --- focus -----------------------------------------------------------------------------------------------

namespace
{
bool allowsKeyFocus(const GuiControl* control)
{
   return control->getProfile() && control->getProfile()->mCanKeyFocus;
}
} // namespace

// Goes through the parent, so a control without one never takes focus this way. Asleep or hidden
// controls and those whose profile refuses key focus are ignored, leaving the present focus as it
// is.
void GuiControl::setFirstResponder()
{
   GuiControl* parent = getParent();
   if (mAwake && mVisible && allowsKeyFocus(this) && parent)
      parent->setFirstResponderControl(this);
}

void GuiControl::setFirstResponderControl(GuiControl* control)
{
   // Null passes this test on purpose of clearing: it travels the same way up and wipes the record
   // at each level.
   if (control && !allowsKeyFocus(control))
      return;
   // Each ancestor up to the top records the same control, so the chain agrees on who has the
   // focus.
   mFirstResponder = control;
   if (GuiControl* parent = getParent())
      parent->setFirstResponderControl(control);
}

void GuiControl::setFirstResponderFlag(bool value)
{
   if (value)
      setFirstResponder();
   else
      clearFirstResponder();
}

// Works in two ways. If this control holds the canvas's focus, the focus is cleared from the
// parent upwards. If not, another control may hold it, so only records that name this control are
// removed.
void GuiControl::clearFirstResponder()
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   GuiCanvas* root = getRoot();
   if (root && root->getFirstResponder() == this)
   {
      parent->setFirstResponderControl(nullptr);
      return;
   }
   // Starts at this control itself, since the tab searches can make a container its own first
   // responder.
   for (GuiControl* walk = this; walk; walk = walk->getParent())
      if (walk->mFirstResponder == this)
         walk->mFirstResponder = nullptr;
}

bool GuiControl::isFirstResponder() const
{
   GuiCanvas* root = getRoot();
   return root && root->getFirstResponder() == this;
}

void GuiControl::onGainFirstResponder()
{
   requestRedraw();
   raiseOnGainFirstResponder();
}

void GuiControl::onLoseFirstResponder()
{
   requestRedraw();
   raiseOnLoseFirstResponder();
}

// --- tab order -------------------------------------------------------------------------------------------
// The searches keep one piece of process-wide state each, reset by the first call and shared by the
// recursion; they never start again from inside a search.

namespace
{
// The tab stop met last in the running search, used by lastTabStop and prevTabStop. A search must
// begin with firstCall true, or a control left from an earlier one could be returned.
GuiControl* sLastSeen = nullptr;
// Set once nextTabStop has walked past its starting control; stops met before that are not
// candidates.
bool sStartReached = false;

// Whether the control is active is not part of this test; prevTabStop and nextTabStop ask for it
// themselves.
bool isTabStop(const GuiControl* control)
{
   return control->isAwake() && control->isVisible() && control->getProfile() &&
          control->getProfile()->mTabable;
}

/// Asleep or hidden subtrees are passed over by every search.
bool searchable(const GuiControl* control)
{
   return control->isAwake() && control->isVisible();
}
} // namespace

// Depth first, children before the control itself: a container is offered only when nothing inside
// it is a stop. Each container on the way back records the control found as its first responder.
GuiControl* GuiControl::firstTabStop()
{
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child || !searchable(child))
         continue;
      if (GuiControl* found = child->firstTabStop())
      {
         mFirstResponder = found;
         return found;
      }
   }
   return isTabStop(this) ? this : nullptr;
}

// Walks the whole tree, parents before children, and lets each stop overwrite the one before; what
// remains at the end is the last. The recursive calls hand their result back through sLastSeen,
// not through the return value.
GuiControl* GuiControl::lastTabStop(bool firstCall)
{
   if (firstCall)
      sLastSeen = nullptr;
   if (isTabStop(this))
      sLastSeen = this;
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (child && searchable(child))
         child->lastTabStop(false);
   }
   mFirstResponder = sLastSeen;
   return sLastSeen;
}

// Walks parents before children and remembers the latest active stop until it meets from. With
// stops A, B and C and from at C, A and then B are remembered and B is returned. The result is
// null if from comes first or is not reached, for instance inside a hidden subtree.
GuiControl* GuiControl::prevTabStop(GuiControl* from, bool firstCall)
{
   if (firstCall)
      sLastSeen = nullptr;
   // Must come before the test below, or from would be remembered and returned as its own
   // predecessor.
   if (this == from)
      return sLastSeen;
   if (isTabStop(this) && mActive)
      sLastSeen = this;
   GuiControl* result = nullptr;
   for (U32 i = 0; i < size() && !result; i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (child && searchable(child))
         result = child->prevTabStop(from, false);
   }
   mFirstResponder = result;
   return result;
}

// The same walk as prevTabStop, but it returns the first active stop after from. The children of
// from follow it in the walk and so are the first candidates. Null means that no stop comes after
// it.
GuiControl* GuiControl::nextTabStop(GuiControl* from, bool firstCall)
{
   if (firstCall)
      sStartReached = false;
   if (this == from)
      sStartReached = true;
   else if (sStartReached && isTabStop(this) && mActive)
      return this;
   GuiControl* result = nullptr;
   for (U32 i = 0; i < size() && !result; i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (child && searchable(child))
         result = child->nextTabStop(from, false);
   }
   mFirstResponder = result;
   return result;
}

// --- accelerators and commands ---------------------------------------------------------------------------

void GuiControl::registerAccelerators()
{
   // A key text that does not parse, or a control outside a canvas, registers nothing; the
   // children are still visited.
   if (mAcceleratorKey && *mAcceleratorKey)
      if (GuiCanvas* root = getRoot())
      {
         EventDescriptor descriptor;
         if (ActionMap::parseEventDescriptor(mAcceleratorKey, &descriptor))
            root->addAccelerator(this, 0, descriptor.eventCode, descriptor.flags);
      }
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->registerAccelerators();
}

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // A console command takes the place of the callback; one action never runs both.
   if (mConsoleCommand.hasNoChars())
      raiseOnAction();
   else
      runCommand();
}

void GuiControl::onDialogPush()
{
   raiseOnDialogPush();
}

void GuiControl::onDialogPop()
{
   raiseOnDialogPop();
}

// --- default handlers ------------------------------------------------------------------------------------

void GuiControl::onMouseDown(const GuiInputEvent& event)
{
   if (mVisible && mAwake)
      runCommand();
}

void GuiControl::onMouseMove(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
}

bool GuiControl::onMouseWheelUp(const GuiInputEvent& event)
{
   // A hidden or sleeping control reports the wheel as handled, so the event goes no further up.
   // The key and pad handlers below have no such test and always ask the parent.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   // At the top, where there is no parent, the event is reported as not handled.
   return parent && parent->onMouseWheelUp(event);
}

bool GuiControl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent && parent->onMouseWheelDown(event);
}

bool GuiControl::onKeyDown(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onKeyDown(event);
}

bool GuiControl::onKeyUp(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onKeyUp(event);
}

bool GuiControl::onPadUp(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onPadUp(event);
}

bool GuiControl::onPadDown(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onPadDown(event);
}

bool GuiControl::onPadLeft(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onPadLeft(event);
}

bool GuiControl::onPadRight(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onPadRight(event);
}

bool GuiControl::onPadOther(const GuiInputEvent& event)
{
   GuiControl* parent = getParent();
   return parent && parent->onPadOther(event);
}

// --- touch as mouse --------------------------------------------------------------------------------------

namespace
{
// Fields not set here keep what GuiInputEvent's constructor gives them. The tap count is narrowed
// to eight bits, so 255 is the highest that survives.
GuiInputEvent touchEvent(const Point2I& point, const Point2I& previous, S32 taps)
{
   GuiInputEvent event;
   event.mousePoint = point;
   event.prevMousePoint = previous;
   event.mouseClickCount = U8(taps);
   return event;
}
} // namespace

// Like the other touch adapters it returns false whatever the mouse handler did. Only the move
// adapter passes on the previous point; the rest give a default one.
bool GuiControl::touchUpAsMouse(const ScreenTouchEvent&, const Point2I& point, const Point2I&, S32 taps)
{
   onMouseUp(touchEvent(point, Point2I(), taps));
   return false;
}

bool GuiControl::touchDownAsMouse(const ScreenTouchEvent&, const Point2I& point, const Point2I&, S32 taps)
{
   onMouseDown(touchEvent(point, Point2I(), taps));
   return false;
}

bool GuiControl::touchUpOutsideAsMouse(const ScreenTouchEvent&, const Point2I& point, const Point2I&,
                                       S32 taps)
{
   // A touch lifted outside still ends as a mouse up, so a control that saw the mouse down also
   // sees its end.
   onMouseUp(touchEvent(point, Point2I(), taps));
   return false;
}

bool GuiControl::touchMoveAsMouse(const ScreenTouchEvent&, const Point2I& point, const Point2I& previous,
                                  S32 taps)
{
   onMouseDragged(touchEvent(point, previous, taps));
   return false;
}

bool GuiControl::touchLeaveAsMouse(const ScreenTouchEvent&, const Point2I& point, const Point2I&, S32 taps)
{
   onMouseLeave(touchEvent(point, Point2I(), taps));
   return false;
}

bool GuiControl::touchEnterAsMouse(const ScreenTouchEvent&, const Point2I& point, const Point2I&, S32 taps)
{
   onMouseEnter(touchEvent(point, Point2I(), taps));
   return false;
}

// --- visibility, activity, cursor and capture ------------------------------------------------------------

void GuiControl::setVisible(bool value)
{
   // The parent's handler and the callback below may delete this control; the hold lets
   // isDeleted() still be asked afterwards.
   SimObjectHold hold(this);
   // Only a change from hidden to shown restarts the wake time; showing a visible control again
   // leaves it.
   if (value && !mVisible)
      mWakeTime = S32(Sim::currentTime());
   mVisible = value;
   requestRedraw();
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->clearFirstResponder();
   if (GuiControl* parent = getParent())
   {
      parent->onChildResized(this);
      if (isDeleted())
         return;
      // A control shown under a parent that is already awake has to be woken here. Hiding does not
      // put it to sleep.
      if (parent->mVisible && parent->mAwake && mVisible && !mAwake)
         awaken();
   }
   // Raised even when the value is the same as before, unlike in setActive.
   if (isProperlyAdded() && !isDeleted())
      raiseOnVisible(value);
}

void GuiControl::setActive(bool value)
{
   // Nothing is passed down either when the value is unchanged, so children that differ from this
   // control stay as they are.
   if (mActive == value)
      return;
   SimObjectHold hold(this);
   mActive = value;
   if (!value)
      clearFirstResponder();
   if (mVisible && mAwake)
      requestRedraw();
   if (isProperlyAdded())
      raiseOnActive(value);
   // The count and the deletion test are read on each turn because the callbacks may change the
   // list or delete this control. Each child takes the value, whatever it had before.
   for (U32 i = 0; i < size() && !isDeleted(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->setActive(value);
}

// Undoes a pushed cursor shape; -1 stands for none pushed. While this control has the mouse locked
// the shape stays.
void GuiControl::restoreCursor(GuiCursor*&, bool&, const GuiInputEvent&)
{
   GuiCanvas* root = getRoot();
   if (!root || root->pushedCursorShape() == -1 || root->getMouseLockedControl() == this)
      return;
   if (PlatformWindow* window = root->platformWindow())
      if (PlatformCursorController* controller = window->cursorController())
         controller->popCursor();
   // Recorded even without a window or controller to pop from, so a second call does nothing.
   root->setPushedCursorShape(-1);
}

void GuiControl::lockMouse()
{
   if (GuiCanvas* root = getRoot())
      root->lockMouse(this);
}

// Uses this control's canvas to lock the mouse for another control.
void GuiControl::lockMouseFor(GuiControl* control)
{
   if (GuiCanvas* root = getRoot())
      root->lockMouse(control);
}

void GuiControl::unlockMouse()
{
   if (GuiCanvas* root = getRoot())
      root->unlockMouse(this);
}

bool GuiControl::isMouseLocked() const
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockedControl() == this;
}
