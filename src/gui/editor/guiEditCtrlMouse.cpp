// GuiEditCtrl's mouse: the six modes, the sizing handles and the cursor over them, moving, sizing,
// cloning, reparenting and rectangle selection, snapping to the grid, guides, controls and the edited
// GUI, and the guide lines with their storage in controls' fields.

#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "gui/containers/guiCursorShape.h"
#include "gui/core/guiCanvas.h"
#include "platform/input/inputEvent.h"
#include "windowManager/platformCursorController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Axis 0 is x and any other value is y, which lets the guide and snapping code run one loop body
// for both directions.
S32 axisOf(const Point2I& point, S32 axis)
{
   return axis == 0 ? point.x : point.y;
}

S32& axisOf(Point2I& point, S32 axis)
{
   return axis == 0 ? point.x : point.y;
}

// The far sides are exclusive, so a strip at 10 with a width of 4 holds 10 to 13. A strip with no
// width or height holds nothing, and snapToControls relies on that to switch off edges that must
// not snap.
bool inStrip(const Point2I& point, const RectI& strip)
{
   return strip.extent.x > 0 && strip.extent.y > 0 && point.x >= strip.point.x &&
          point.x < strip.point.x + strip.extent.x && point.y >= strip.point.y &&
          point.y < strip.point.y + strip.extent.y;
}

RectI intersected(const RectI& a, const RectI& b)
{
   const S32 left = std::max(a.point.x, b.point.x), top = std::max(a.point.y, b.point.y);
   const S32 right = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const S32 bottom = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   // Rectangles that merely touch count as apart. The zero rectangle returned for them is one that
   // inStrip rejects for every point.
   if (right <= left || bottom <= top)
      return RectI(0, 0, 0, 0);
   return RectI(left, top, right - left, bottom - top);
}

/// A grid-rounded coordinate: rounded toward zero to a multiple of the spacing.
S32 toGrid(S32 value, S32 grid)
{
   // A spacing of 0 means no grid and must not reach the remainder, which would divide by zero.
   // With a spacing of 8, 23 becomes 23 - 7 = 16, and -5 becomes 0 because the remainder takes the
   // sign of the value.
   return grid != 0 ? value - value % grid : value;
}
} // namespace

const char* GuiEditCtrl::mouseModeName(S32 mode)
{
   // The mode number is the index, so the names must stay in the order of the mode values, with
   // DragClone last because it is also the upper bound of the check.
   static const char* const names[] = {"Selecting",   "MovingSelection", "SizingSelection",
                                       "DragSelecting", "DragGuide",       "DragClone"};
   return mode >= 0 && mode <= DragClone ? names[mode] : "";
}

void GuiEditCtrl::setMouseMode(S32 mode)
{
   // Setting the current mode again does nothing, so onMouseModeChange runs for real changes only.
   // The mode is stored before that call, which therefore sees the new one.
   if (mode == mMouseMode)
      return;
   mMouseMode = mode;
   onMouseModeChange();
}

// Tests nine-pixel bands that include the control's own edge pixels. For a rectangle at 100 with a
// width of 40, right is 139 and cx is 119, giving the columns 92 to 100, 115 to 123 and 139 to
// 147.
S32 GuiEditCtrl::hitTestHandles(const Point2I& point, const RectI& rect)
{
   const S32 x = rect.point.x, y = rect.point.y;
   const S32 right = x + rect.extent.x - 1, bottom = y + rect.extent.y - 1;
   const S32 cx = (x + right) >> 1, cy = (y + bottom) >> 1;
   auto within = [](S32 v, S32 low, S32 high) { return v >= low && v <= high; };
   const bool left = within(point.x, x - 8, x), centre = within(point.x, cx - 4, cx + 4);
   const bool rightCol = within(point.x, right, right + 8);
   const bool top = within(point.y, y - 8, y), middle = within(point.y, cy - 4, cy + 4);
   const bool bottomRow = within(point.y, bottom, bottom + 8);
   // On a small control the bands overlap and the first match wins. At a width of 4 the centre
   // column covers part of the right one, so there the top centre handle is found before the top
   // right one.
   if (left && top)
      return sizingLeft | sizingTop;
   if (centre && top)
      return sizingTop;
   if (rightCol && top)
      return sizingRight | sizingTop;
   if (left && bottomRow)
      return sizingLeft | sizingBottom;
   if (centre && bottomRow)
      return sizingBottom;
   if (rightCol && bottomRow)
      return sizingRight | sizingBottom;
   if (left && middle)
      return sizingLeft;
   if (rightCol && middle)
      return sizingRight;
   return sizingNone;
}

void GuiEditCtrl::setSnapToGrid(S32 size)
{
   // Spacings of 1 and 2 are raised to 3, the smallest grid in use, while 0 turns the grid off and
   // lets go of its dot buffer.
   if (size >= 1 && size <= 3)
      size = 3;
   mGridSize = Point2I(size, size);
   if (size == 0)
      mGridDotBuffer = nullptr;
}

GuiControl* GuiEditCtrl::hitControl(const Point2I& editorPoint, S32 layer)
{
   GuiControl* content = mContentControl;
   if (!content)
      return nullptr;
   // The content control's hit test takes points in its own coordinates.
   return content->findHitControl(editorPoint - content->getPosition(), layer);
}

// Callers switch the selection off around a hit test so that it finds what lies beneath, then on
// again. The selection must not change between the two calls, or a control dropped from it would
// stay unhittable.
void GuiEditCtrl::setSelectionHittable(bool hittable)
{
   for (GuiControl* control : selectedControls())
      control->setCanHit(hittable);
}

// --- mouse -----------------------------------------------------------------------------------------------

GuiControl* GuiEditCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // An active, awake editor claims the hit itself instead of passing it to its children, so the
   // edited controls do not react to the mouse as they would in use. Otherwise it behaves like its
   // parent class.
   if (!mActive || !mAwake)
      return Parent::findHitControl(point, initialLayer);
   return mCanHit ? this : nullptr;
}

void GuiEditCtrl::startDragMove(const Point2I& editorPoint)
{
   // Makes onMouseUp finish the move with onPostEdit, the counterpart of the onPreEdit call below.
   mDragEditsExisting = true;
   mDragBeginPoint = editorPoint;
   // The start positions pair with the selected controls by index, so the selection must keep its
   // order for the Shift axis lock in onMouseDragged to restore the right ones.
   for (GuiControl* control : selectedControls())
      mDragStartPositions.push_back(control->getPosition());
   setMouseMode(MovingSelection);
   onPreEdit(getSelectionSet());
}

// Nothing is copied yet. onMouseDragged makes the clones once the mouse has travelled far enough,
// so a plain Alt click leaves no duplicate behind.
void GuiEditCtrl::startDragClone(const Point2I& editorPoint)
{
   mDragBeginPoint = editorPoint;
   setMouseMode(DragClone);
}

void GuiEditCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   GuiControl* content = mContentControl;
   if (!content)
      return;
   setFirstResponder();
   lockMouse();
   mLastMousePos = toLocalPoint(event.mousePoint);

   // Guides are tried first, then sizing handles, then controls. Holding Shift skips the guides,
   // so a press on one can begin a rectangle selection.
   if (!(event.modifier & SI_SHIFT))
   {
      // The loop goes on after a match because a press where two guides cross grabs one on each
      // axis, and both then follow the mouse.
      for (S32 axis = 0; axis < 2; axis++)
      {
         const S32 index = findGuide(axis, event.mousePoint, 1);
         if (index < 0)
            continue;
         setMouseMode(DragGuide);
         mDraggingGuide[axis] = true;
         mDraggedGuideIndex[axis] = index;
      }
      if (mMouseMode == DragGuide)
         return;
   }

   // The handles lie mostly outside their control, where a hit test would find something else, so
   // they are checked before it. If handles of several controls overlap, the earliest in the
   // selection wins.
   for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
   {
      const RectI rect(toLocalPoint(control->toGlobalPoint(Point2I(0, 0))), control->getExtent());
      mSizingKnob = hitTestHandles(mLastMousePos, rect);
      if (mSizingKnob != sizingNone)
      {
         setMouseMode(SizingSelection);
         // Sizing measures its steps in canvas coordinates, whereas moving uses mLastMousePos,
         // which is local to the editor.
         mLastDragPos = event.mousePoint;
         onPreEdit(getSelectionSet());
         return;
      }
   }

   GuiControl* addSet = getCurrentAddSet();
   GuiControl* hit = hitControl(mLastMousePos, addSet ? addSet->getLayer() : -1);
   // The control under the mouse is asked first, and a true result means it has handled the press
   // itself. The drag and release handlers do the same.
   if (hit && hit->editorMouseDown(event))
      return;
   // Shift starts a rectangle even on top of a control, and the flag makes onMouseUp keep what is
   // already selected.
   if (event.modifier & SI_SHIFT)
   {
      mDragSelectStart = mLastMousePos;
      setMouseMode(DragSelecting);
      mDragAddsToSelection = true;
      return;
   }
   if (!hit)
      return;
   // A press on a selected control acts on the whole selection: Ctrl takes this control out, Alt
   // prepares to clone them all, and a plain press moves them all without reducing the selection
   // to the one hit.
   if (selectionContains(hit))
   {
      if (event.modifier & SI_CTRL)
      {
         removeSelection(hit);
         setMouseMode(Selecting);
      }
      else if (event.modifier & SI_ALT)
         startDragClone(mLastMousePos);
      else
         startDragMove(mLastMousePos);
      return;
   }
   // The content control is the background of the edited GUI, so pressing it draws a rectangle.
   // The old selection stays until the button is released.
   if (hit == content)
   {
      mDragSelectStart = mLastMousePos;
      setMouseMode(DragSelecting);
      mDragAddsToSelection = false;
      return;
   }
   // An unselected control replaces the selection before a move or clone starts, because both work
   // on the current selection. With Ctrl it is only added and no drag begins.
   if (event.modifier & SI_ALT)
   {
      clearSelection();
      addSelection(hit);
      startDragClone(mLastMousePos);
   }
   else if (event.modifier & SI_CTRL)
      addSelection(hit);
   else
   {
      clearSelection();
      addSelection(hit);
      startDragMove(mLastMousePos);
   }
}

void GuiEditCtrl::onMouseDragged(const GuiInputEvent& event)
{
   GuiControl* content = mContentControl;
   GuiControl* addSet = content ? getCurrentAddSet() : nullptr;
   if (!mActive || !content || !addSet)
      return;
   const Point2I local = toLocalPoint(event.mousePoint);
   GuiControl* hit = hitControl(local, addSet->getLayer());
   if (hit && hit->editorMouseDragged(event))
      return;

   if (mMouseMode == DragClone)
   {
      const S32 dx = local.x - mDragBeginPoint.x, dy = local.y - mDragBeginPoint.y;
      const S32 distance = S32(std::sqrt(F32(dx * dx + dy * dy)));
      // The distance is cut to a whole number: an offset of 2 and 3 gives 3 and still waits, while
      // 3 and 3 gives 4 and starts the clone.
      if (distance < 4)
      {
         mLastMousePos = local;
         return;
      }
      cloneSelection();
      // The clones' start positions serve the Shift axis lock of the move that follows.
      mDragStartPositions.clear();
      for (GuiControl* control : Vector<GuiControl*>(selectedControls()))
         mDragStartPositions.push_back(control->getPosition());
      // Going back to the start of the drag makes the move below, which runs in this same event,
      // cover the whole distance travelled, so the clones catch up with the mouse.
      mLastMousePos = mDragBeginPoint;
      // No onPreEdit was sent for the clones, so onMouseUp must not send onPostEdit for them.
      mDragEditsExisting = false;
      setMouseMode(MovingSelection);
   }

   if (mMouseMode == DragGuide)
   {
      const Point2I origin = toGlobalPoint(Point2I(0, 0));
      for (S32 axis = 0; axis < 2; axis++)
      {
         if (!mDraggingGuide[axis])
            continue;
         const S32 limit = axisOf(mExtent, axis) - 1;
         // std::clamp needs its upper bound to be no less than its lower one, hence the std::max
         // for an editor with no extent.
         const S32 value = std::clamp(axisOf(event.mousePoint, axis) - axisOf(origin, axis), 0, std::max(limit, 0));
         const S32 index = mDraggedGuideIndex[axis];
         if (index >= 0 && U32(index) < mGuides[axis].size())
            mGuides[axis][index] = U32(value);
      }
      return;
   }

   if (mMouseMode == SizingSelection)
   {
      Point2I p(toGrid(event.mousePoint.x, mGridSize.x), toGrid(event.mousePoint.y, mGridSize.y));
      Point2I delta = p - mLastDragPos;
      // Sizing snaps to guides and controls only while Ctrl is held, whereas moving tries it on
      // each drag. Clearing the flags otherwise keeps onRender from drawing an old snap line.
      if (event.modifier & SI_CTRL)
         snapDelta(event, getSelectionBounds(), delta);
      else
         mSnapped[0] = mSnapped[1] = false;
      // With Alt a handle moves the selection instead of sizing it, and only along the axes the
      // handle belongs to: a left handle moves it sideways. The other axis loses its snap too, so
      // no line is drawn for it.
      if (event.modifier & SI_ALT)
      {
         if (!(mSizingKnob & (sizingLeft | sizingRight)))
         {
            mSnapped[0] = false;
            delta.x = 0;
         }
         if (!(mSizingKnob & (sizingTop | sizingBottom)))
         {
            mSnapped[1] = false;
            delta.y = 0;
         }
         moveSelectionBy(delta, true);
      }
      else
         resizeSelection(delta);
      mLastDragPos = p;
      return;
   }

   if (mMouseMode == MovingSelection && !selectedControls().empty())
   {
      Point2I delta = local - mLastMousePos;
      snapDelta(event, getSelectionBounds(), delta);

      // The Shift lock puts the controls back to their start on an axis where the mouse is within
      // 9 pixels of where the drag began. Alt turns the lock off, since Alt with Shift selects
      // axes in snapToControls.
      if ((event.modifier & SI_SHIFT) && !(event.modifier & SI_ALT))
      {
         const Point2I begin = toGlobalPoint(mDragBeginPoint);
         const Vector<GuiControl*> selected = selectedControls();
         for (S32 axis = 0; axis < 2; axis++)
         {
            if (std::abs(axisOf(event.mousePoint, axis) - axisOf(begin, axis)) > 9)
               continue;
            for (U32 i = 0; i < selected.size() && i < mDragStartPositions.size(); i++)
            {
               Point2I position = selected[i]->getPosition();
               if (axisOf(position, axis) == axisOf(mDragStartPositions[i], axis))
                  continue;
               axisOf(position, axis) = axisOf(mDragStartPositions[i], axis);
               selected[i]->setPosition(position);
            }
            // The controls are already back in place on this axis, and a remaining delta would
            // move them away again.
            axisOf(delta, axis) = 0;
         }
      }

      if (delta.x != 0 || delta.y != 0)
         moveSelectionBy(delta, mDragEditsExisting);

      // Without this the test would find the dragged controls, which lie under the mouse, instead
      // of the container below them.
      setSelectionHittable(false);
      GuiControl* container = hitControl(local, addSet->getLayer());
      setSelectionHittable(true);
      // The walk ends at the content control, which is a container.
      while (container && container != content && !container->isContainer())
         container = container->getParent();
      const Vector<GuiControl*>& selected = selectedControls();
      // The parent of the first selected control stands for all of them, so dragging on inside the
      // same container does not reparent again on each event.
      if ((event.modifier & SI_RSHIFT) && container && !selected.empty() &&
          container != selected[0]->getParent() && container->isContainer())
      {
         reparentSelection(container);
         mCurrentAddSet = container;
      }
      // Adds the movement applied, not the mouse's own, so that what rounding held back is kept.
      // With a grid of 8 and a control at 0, a drag of 5 moves nothing, and 3 more make the 8 that
      // moves it.
      mLastMousePos = mLastMousePos + delta;
      return;
   }

   mLastMousePos = local;
}

// Selected controls are skipped, so a Shift click on one of them reaches the control beneath it.
void GuiEditCtrl::selectAtPoint(const Point2I& editorPoint)
{
   GuiControl* content = mContentControl;
   setSelectionHittable(false);
   GuiControl* hit = content->findHitControl(editorPoint - content->getPosition(), -1);
   setSelectionHittable(true);
   addSelection(hit);
}

void GuiEditCtrl::selectInRect(const RectI& rect, U32 rule)
{
   GuiControl* content = mContentControl;
   Vector<GuiControl*> found;
   setSelectionHittable(false);
   content->findHitControls(RectI(rect.point - content->getPosition(), rect.extent), found, rule, -1, 0);
   setSelectionHittable(true);
   // A SimObjectPtr becomes null when its object is deleted, so a control that goes away while
   // others are being selected leaves no dangling pointer in the list.
   Vector<SimObjectPtr<GuiControl>> hits;
   for (GuiControl* control : found)
      hits.push_back(SimObjectPtr<GuiControl>(control));
   for (const SimObjectPtr<GuiControl>& control : hits)
      addSelection(control);
}

void GuiEditCtrl::onMouseUp(const GuiInputEvent& event)
{
   GuiControl* content = mContentControl;
   GuiControl* addSet = content ? getCurrentAddSet() : nullptr;
   if (!mActive || !content || !addSet)
      return;
   GuiControl* hit = hitControl(mLastMousePos, addSet->getLayer());
   if (hit && hit->editorMouseUp(event))
      return;

   unlockMouse();
   mDragBeginPoint = Point2I(-1, -1);
   mDragStartPositions.clear();
   mLastMousePos = toLocalPoint(event.mousePoint);

   if (mMouseMode == DragGuide)
   {
      const Point2I origin = content->toGlobalPoint(Point2I(0, 0));
      const RectI bounds(origin, content->getExtent());
      // Dropping a guide outside the content control deletes it. When two crossing guides were
      // dragged, both go, each from its own list, so neither index is disturbed by the other's
      // removal.
      const bool inside = inStrip(event.mousePoint, bounds);
      for (S32 axis = 0; axis < 2; axis++)
      {
         const S32 index = mDraggedGuideIndex[axis];
         if (mDraggingGuide[axis] && !inside && index >= 0 && U32(index) < mGuides[axis].size())
            mGuides[axis].erase(U32(index));
      }
   }
   else if (mMouseMode == DragSelecting)
   {
      if (!(event.modifier & SI_CTRL) && !mDragAddsToSelection)
         clearSelection();
      const S32 left = std::min(mDragSelectStart.x, mLastMousePos.x);
      const S32 top = std::min(mDragSelectStart.y, mLastMousePos.y);
      // Both end pixels count: a drag from 10 to 13 is 4 wide. A mouse that moved at most one
      // pixel each way gives at most 2 by 2, which is treated as a click.
      const RectI rect(left, top, std::abs(mDragSelectStart.x - mLastMousePos.x) + 1,
                       std::abs(mDragSelectStart.y - mLastMousePos.y) + 1);
      if (rect.extent.x <= 2 && rect.extent.y <= 2)
         selectAtPoint(rect.point);
      else
      {
         U32 rule = GuiControl::HitParentsOfHits;
         if (event.modifier & SI_ALT)
            rule = (event.modifier & SI_CTRL) ? U32(GuiControl::HitNoChildrenOfHits) : 0u;
         if (mFullBoxSelection)
            rule |= GuiControl::HitFullBoxOnly;
         selectInRect(rect, rule);
      }
   }
   else if (hit == content && mMouseMode == Selecting && mCurrentAddSet.get())
   {
      clearSelection();
      mCurrentAddSet = nullptr;
   }

   // Closes the edit opened by onPreEdit when the drag began. It has to come before the mode and
   // the selection handle are reset below, because the mode decides whether it is due.
   if (mMouseMode == SizingSelection || (mMouseMode == MovingSelection && mDragEditsExisting))
      onPostEdit(getSelectionSet());

   setFirstResponder();
   setMouseMode(Selecting);
   // Clearing the handle matters beyond sizing: edgeMaySnap and both snapping methods take
   // sizingNone to mean that the selection is being moved.
   mSizingKnob = sizingNone;
   for (S32 axis = 0; axis < 2; axis++)
   {
      mSnapped[axis] = false;
      mSnapTarget[axis] = nullptr;
      mDraggingGuide[axis] = false;
   }
}

void GuiEditCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   GuiControl* content = mContentControl;
   if (!mActive || !content)
      return;
   setFirstResponder();
   GuiControl* hit = hitControl(toLocalPoint(event.mousePoint), getLayer() - 1);
   if (!hit)
      return;
   // The first right click on a control makes it the add set. A second one, with it already the
   // add set, steps back to its parent and selects the control there. The content control has no
   // such second step.
   if (hit != getCurrentAddSet())
   {
      if (hit != mCurrentAddSet.get())
      {
         clearSelection();
         mCurrentAddSet = hit;
      }
   }
   else if (hit != content)
   {
      GuiControl* parent = hit->getParent();
      if (parent != mCurrentAddSet.get())
      {
         clearSelection();
         mCurrentAddSet = parent;
      }
      setSelection(hit);
   }
   GuiInputEvent copy = event;
   copy.mousePoint = mLastMousePos;
   hit->editorRightMouseDown(copy);
}

void GuiEditCtrl::restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   cursor = nullptr;
   show = false;
   S32 shape = PlatformCursorController::curArrow;
   const Vector<GuiControl*>& selected = selectedControls();
   if (selected.size() == 1)
   {
      GuiControl* control = selected[0];
      const RectI rect(toLocalPoint(control->toGlobalPoint(Point2I(0, 0))), control->getExtent());
      // While sizing, the grabbed handle decides the shape, so the cursor does not flicker when
      // the mouse gets ahead of the control's edge.
      const S32 knob =
          mMouseMode == SizingSelection ? mSizingKnob : hitTestHandles(toLocalPoint(lastEvent.mousePoint), rect);
      switch (knob)
      {
      case sizingLeft:
      case sizingRight: shape = PlatformCursorController::curResizeHorz; break;
      case sizingTop:
      case sizingBottom: shape = PlatformCursorController::curResizeVert; break;
      case sizingLeft | sizingTop:
      case sizingRight | sizingBottom: shape = PlatformCursorController::curResizeNWSE; break;
      case sizingRight | sizingTop:
      case sizingLeft | sizingBottom: shape = PlatformCursorController::curResizeNESW; break;
      default: break;
      }
   }
   if (mMouseMode == MovingSelection)
      shape = PlatformCursorController::curResizeAll;
   GuiCursorShape::show(root, shape);
}

// --- snapping --------------------------------------------------------------------------------------------

bool GuiEditCtrl::edgeMaySnap(S32 axis, bool far) const
{
   // A move may snap by either edge. While sizing, only the edge the handle drags may snap: with
   // the right handle that is the far edge on axis 0 and nothing on axis 1.
   if (mSizingKnob == sizingNone)
      return true;
   if (axis == 0)
      return (mSizingKnob & (far ? sizingRight : sizingLeft)) != 0;
   return (mSizingKnob & (far ? sizingBottom : sizingTop)) != 0;
}

void GuiEditCtrl::offerSnap(S32 axis, S32 line, S32 alignment, GuiControl* target, const GuiInputEvent& event)
{
   const S32 mouse = axisOf(event.mousePoint, axis);
   // Lines compete by their distance from the mouse, not from the edge being aligned. With the
   // mouse at 110 and 120 held, 105 replaces it but 100 does not, as a tie keeps the earlier
   // offer. Guides are offered first and so win ties against controls.
   if (mSnapped[axis] && !(std::abs(line - mouse) < std::abs(mSnapValue[axis] - mouse)))
      return;
   mSnapped[axis] = true;
   mSnapValue[axis] = line;
   mSnapAlignment[axis] = alignment;
   mSnapTarget[axis] = target;
}

// Returns the first guide in list order within the tolerance, not the nearest. With guides at 100
// and 103 and a tolerance of 4, a point at 102 finds the one at 100.
S32 GuiEditCtrl::findGuide(S32 axis, const Point2I& point, U32 tolerance)
{
   const Point2I origin = toGlobalPoint(Point2I(0, 0));
   // Compared as unsigned numbers: a window reaching below 0 wraps and finds nothing.
   const U32 value = U32(axisOf(point, axis) - axisOf(origin, axis));
   const Vector<U32>& list = mGuides[axis];
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] - tolerance <= value && value <= list[i] + tolerance)
         return S32(i);
   return -1;
}

void GuiEditCtrl::snapToGuides(const GuiInputEvent& event, const RectI& bounds, const Point2I& delta)
{
   GuiControl* content = mContentControl;
   // The bounds are in the content control's coordinates, while guides and the mouse are compared
   // in canvas coordinates, so the moved corner is converted first.
   const Point2I near = content->toGlobalPoint(bounds.point + delta);
   const Point2I centre = near + Point2I(bounds.extent.x / 2, bounds.extent.y / 2);
   const Point2I far = near + bounds.extent - Point2I(1, 1);
   const Point2I contentOrigin = content->toGlobalPoint(Point2I(0, 0));
   const U32 sensitivity = U32(mSnapSensitivity);
   const bool moving = mSizingKnob == sizingNone;
   for (S32 axis = 0; axis < 2; axis++)
   {
      auto offer = [&](const Point2I& point, S32 alignment)
      {
         const S32 index = findGuide(axis, point, sensitivity);
         // The null target tells onRender that there is no control to frame, so a guide shows just
         // its snap line.
         if (index >= 0)
            offerSnap(axis, axisOf(contentOrigin, axis) + S32(mGuides[axis][index]), alignment, nullptr, event);
      };
      if (mSnapToEdges && edgeMaySnap(axis, false))
         offer(near, SnapEdgeNear);
      if (mSnapToEdges && edgeMaySnap(axis, true))
         offer(far, SnapEdgeFar);
      if (mSnapToCenters && moving)
         offer(centre, SnapCenter);
   }
}

void GuiEditCtrl::snapToControls(const GuiInputEvent& event, const RectI& bounds, const Point2I& delta)
{
   GuiControl* content = mContentControl;
   const bool alt = event.modifier & SI_ALT;
   // Alt with Ctrl leaves out axis 0 and Alt with Shift leaves out axis 1, so the selection can
   // snap to controls in one direction alone.
   const bool considered[2] = {!(alt && (event.modifier & SI_CTRL)), !(alt && (event.modifier & SI_SHIFT))};
   const Point2I n = bounds.point + delta;
   const S32 s = mSnapSensitivity;
   const RectI area(Point2I(0, 0), content->getExtent());
   const bool moving = mSizingKnob == sizingNone;
   const RectI none(0, 0, 0, 0);
   auto strip = [&](S32 axis, S32 line)
   {
      // A strip runs across the whole content and reaches the sensitivity to either side of the
      // line, the far side excluded. For a line at 50 and a sensitivity of 6 it covers 44 to 55. A
      // line well outside the content gives an empty strip.
      return intersected(axis == 0 ? RectI(line - s, area.point.y, 2 * s, area.extent.y)
                                   : RectI(area.point.x, line - s, area.extent.x, 2 * s),
                         area);
   };
   RectI nearStrip[2], centreStrip[2], farStrip[2];
   for (S32 axis = 0; axis < 2; axis++)
   {
      const S32 at = axisOf(n, axis), size = axisOf(bounds.extent, axis);
      nearStrip[axis] = edgeMaySnap(axis, false) ? strip(axis, at) : none;
      centreStrip[axis] = moving ? strip(axis, at + size / 2) : none;
      farStrip[axis] = edgeMaySnap(axis, true) ? strip(axis, at + size - 1) : none;
   }

   // Keeps the selection from being found as its own snap target.
   setSelectionHittable(false);
   for (S32 axis = 0; axis < 2; axis++)
   {
      if (!considered[axis])
         continue;
      if (mSnapToEdges)
      {
         // The strips of one axis share a candidate list. A control listed twice does no harm,
         // because its second offers are no closer and offerSnap refuses them.
         if (edgeMaySnap(axis, false))
            content->findHitControls(nearStrip[axis], mSnapCandidates[axis], HitSkipNonHittable, -1, 0);
         if (edgeMaySnap(axis, true))
            content->findHitControls(farStrip[axis], mSnapCandidates[axis], HitSkipNonHittable, -1, 0);
      }
      if (mSnapToCenters && moving)
         content->findHitControls(centreStrip[axis], mSnapCandidates[axis], HitSkipNonHittable, -1, 0);
   }
   setSelectionHittable(true);
   if (mSnapToCanvas)
   {
      mSnapCandidates[0].push_back(content);
      mSnapCandidates[1].push_back(content);
   }

   const bool both = mSnapToEdges && mSnapToCenters;
   for (S32 axis = 0; axis < 2; axis++)
   {
      if (!considered[axis])
         continue;
      for (GuiControl* candidate : mSnapCandidates[axis])
      {
         // The hit test may return the content control itself, which counts as a target only when
         // snapping to the canvas is on.
         if (candidate == content && !mSnapToCanvas)
            continue;
         const Point2I t =
             candidate == content ? Point2I(0, 0) : content->toLocalPoint(candidate->toGlobalPoint(Point2I(0, 0)));
         const Point2I& extent = candidate->getExtent();
         const Point2I e = t + extent - Point2I(1, 1);
         const Point2I m = t + Point2I(extent.x / 2, extent.y / 2);
         auto test = [&](const Point2I& point, const RectI& within, S32 alignment)
         {
            // The whole point is tested, so a candidate's corner must also lie inside the content
            // on the other axis to be offered.
            if (inStrip(point, within))
               offerSnap(axis, axisOf(content->toGlobalPoint(point), axis), alignment, candidate, event);
         };
         if (mSnapToEdges)
         {
            // The alignment names the part of the selection to be placed, not the part of the
            // candidate. The last two tests cover controls side by side, such as the selection's
            // near edge meeting a candidate's far one.
            test(t, nearStrip[axis], SnapEdgeNear);
            test(e, farStrip[axis], SnapEdgeFar);
            test(e, nearStrip[axis], SnapEdgeNear);
            test(t, farStrip[axis], SnapEdgeFar);
         }
         // No check for sizing is needed here, as the centre strips are empty then and match
         // nothing.
         if (mSnapToCenters)
            test(m, centreStrip[axis], SnapCenter);
         if (both)
         {
            test(m, nearStrip[axis], SnapEdgeNear);
            test(m, farStrip[axis], SnapEdgeFar);
            test(t, centreStrip[axis], SnapCenter);
            test(e, centreStrip[axis], SnapCenter);
         }
      }
   }
   // The lists are members and the next call appends to them, so they are emptied here and hold no
   // control pointers between events.
   mSnapCandidates[0].clear();
   mSnapCandidates[1].clear();
}

void GuiEditCtrl::snapDelta(const GuiInputEvent& event, const RectI& bounds, Point2I& delta)
{
   mSnapped[0] = mSnapped[1] = false;
   GuiControl* content = mContentControl;
   if (!content)
      return;
   const RectI canvasBounds(content->toGlobalPoint(bounds.point), bounds.extent);
   // The resulting position is rounded, not the step: from 13 with a delta of 4 and a grid of 8,
   // 17 becomes 16 and the delta 3. Guides and controls are tried from there, and a snap replaces
   // the grid's result on its axis.
   const Point2I p(toGrid(bounds.point.x + delta.x, mGridSize.x), toGrid(bounds.point.y + delta.y, mGridSize.y));
   delta = p - bounds.point;
   if (mSnapToGuides)
      snapToGuides(event, bounds, delta);
   if (mSnapToControls && (mSnapToEdges || mSnapToCenters))
      snapToControls(event, bounds, delta);
   for (S32 axis = 0; axis < 2; axis++)
   {
      if (!mSnapped[axis])
         continue;
      const S32 v = mSnapValue[axis];
      const S32 position = axisOf(canvasBounds.point, axis), size = axisOf(canvasBounds.extent, axis);
      // For a line at 200 and a selection at 150 with a size of 40, the near edge needs 50, the
      // centre 200 - 20 - 150 = 30 and the far edge 200 - 40 - 150 + 1 = 11, which puts the last
      // pixel, 150 + 11 + 39, on 200.
      switch (mSnapAlignment[axis])
      {
      case SnapEdgeNear: axisOf(delta, axis) = v - position; break;
      case SnapCenter: axisOf(delta, axis) = v - size / 2 - position; break;
      default: axisOf(delta, axis) = v - size - position + 1; break;
      }
   }
}

// --- guides ----------------------------------------------------------------------------------------------

void GuiEditCtrl::readGuides(GuiControl* control, S32 axis)
{
   // The stored guides are appended to the list, so a caller that wants to replace the current
   // ones must call clearGuides first.
   const char* text = control->lookupFieldValue(guideFieldName(axis), nullptr);
   if (!text)
      return;
   const std::string words(text);
   size_t at = 0;
   while ((at = words.find_first_not_of(" \t", at)) != std::string::npos)
   {
      const size_t end = words.find_first_of(" \t", at);
      const std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
      mGuides[axis].push_back(U32(std::strtol(word.c_str(), nullptr, 10)));
      // After the last word this is npos, from which the next search finds nothing, and the loop
      // ends.
      at = end;
   }
}

void GuiEditCtrl::writeGuides(GuiControl* control, S32 axis)
{
   String text;
   // Writes decimal numbers with single spaces between them, such as "10 250", the form readGuides
   // splits. The order is kept, so each guide has the same index after reading into an empty list.
   for (U32 i = 0; i < mGuides[axis].size(); i++)
      text += String::formatted(i ? " %i" : "%i", S32(mGuides[axis][i]));
   control->storeFieldValue(guideFieldName(axis), nullptr, text.chars());
}

void GuiEditCtrl::clearGuides(S32 axis)
{
   mGuides[axis].clear();
}

void GuiEditCtrl::startGuideDrag(S32 axis)
{
   // The new guide starts at 0 and is last in its list, hence the index below. The state matches a
   // guide grabbed in onMouseDown, so the same drag code moves it and a release outside the
   // content removes it again.
   mGuides[axis].push_back(0);
   mDraggedGuideIndex[axis] = S32(mGuides[axis].size()) - 1;
   mDraggingGuide[axis] = true;
   setMouseMode(DragGuide);
   lockMouse();
}
