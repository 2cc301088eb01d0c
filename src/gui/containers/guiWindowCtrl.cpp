/*
 * Runs a movable, resizable window with a title bar, from waking through mouse gestures to
 * drawing. Waking copies the cell rectangles of the profile's bitmap into shared state, and button
 * layout, client area and drawing all read them, so they work fully only between wake and sleep. A
 * mouse press records the starting bounds and picks one gesture, dragging recomputes the bounds
 * from that start, and the release clears the gesture and performs button actions, collapsing or
 * group drops. Drawing goes through nine-part images when the profile has them and through the
 * bitmap cells otherwise. State changes are reported to a host function or, failing that, to
 * script.
 */
#include "gui/containers/guiWindowCtrl.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"
#include "gui/utility/transition.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"
#include "util/valueTicker.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiWindowCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A control that shows an independent window inside the canvas.");
DefineSimCreateExport(GuiWindowCtrl);
SIM_REF_TYPE(GuiWindowCtrl);

IMPLEMENT_CONOBJECT_FULL(GuiWindowCollapseCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "Legacy control.  Use GuiWindowCtrl with canCollapse=true.");
DefineSimCreateExport(GuiWindowCollapseCtrl);
SIM_REF_TYPE(GuiWindowCollapseCtrl);

ConsoleDocClass(
    GuiWindowCtrl,
    "@brief A window with a title bar and an optional set of buttons.\n\n"
    "The GuiWindowCtrl class implements windows that can be freely placed within the render window.  "
    "Additionally, the windows can be resized and maximized/minimized.\n\n@ingroup GuiContainers");
ConsoleDocClass(GuiWindowCollapseCtrl,
                "@deprecated Use GuiWindowCtrl with GuiWindowCtrl::canCollapse = true.\n\n@internal");

// clang-format off
typedef void (*GuiWindowCallbackHost)(GuiWindowCtrl* control);
// Each slot is read through a variable such as cbGuiWindowCtrl_onClose. While that variable is
// null, raise() calls the script method of the same name instead.
DefineSimCallbackSlot(GuiWindowCtrl, onClose, GuiWindowCallbackHost, (),
   "Called when the close button has been pressed.");
DefineSimCallbackSlot(GuiWindowCtrl, onMinimize, GuiWindowCallbackHost, (),
   "Called when the window has been minimized.");
DefineSimCallbackSlot(GuiWindowCtrl, onMaximize, GuiWindowCallbackHost, (),
   "Called when the window has been maximized.");
DefineSimCallbackSlot(GuiWindowCtrl, onCollapse, GuiWindowCallbackHost, (),
   "Called when the window is collapsed by clicking its title bar.");
DefineSimCallbackSlot(GuiWindowCtrl, onRestore, GuiWindowCallbackHost, (),
   "Called when the window is restored from minimized, maximized, or collapsed state.");
// clang-format on

namespace
{
// A host function replaces the script method: the two are never both called. The script path also
// needs a registered object, so a window that is not yet added, or no longer is, raises nothing
// there.
void raise(GuiWindowCtrl* window, GuiWindowCallbackHost host, const char* name)
{
   if (host)
      host(window);
   else if (window->isProperlyAdded())
      Con::executeMethod0(window, name);
}

Transition* lookupTransition(const char* name)
{
   return Sim::lookupObjectOf<Transition>(name);
}
} // namespace

GuiWindowCtrl::GuiWindowCtrl()
{
   // This size holds until fields or a resize replace it.
   mExtent.set(100, 200);
   mIsContainer = true;
   mActive = true;
   mCloseCommand = gInternTable->intern("");
   // The three transitions are looked up by name once, during construction. An object registered
   // under one of these names later is not picked up by windows that already exist.
   setTransition(lookupTransition("testWindowTrans"));
   setOutTransition(lookupTransition("testWindowTransOut"));
   setNormalTransition(lookupTransition("testWindowQuickTrans"));
}

void GuiWindowCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiWindowCtrl);
   beginFieldGroup("Window");
   registerField("text", TypeRealString, Offset(mText, GuiWindowCtrl), "Text label to display in titlebar.");
   registerField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl),
                 "Whether the window can be resized horizontally.");
   registerField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl),
                 "Whether the window can be resized vertically.");
   registerField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl),
                 "Whether the window can be moved by dragging its titlebar.");
   registerField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl),
                 "Whether the window has a close button.");
   registerField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl),
                 "Whether the window has a minimize button.");
   registerField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl),
                 "Whether the window has a maximize button.");
   registerField("canCollapse", TypeBool, Offset(mCanCollapse, GuiWindowCtrl),
                 "Whether the window can be collapsed by clicking its title bar.");
   // onMouseUp runs this text with the window as the current control, before the close callback is
   // raised.
   registerField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl),
                 "Script code to execute when the window is closed.");
   registerField("edgeSnap", TypeBool, Offset(mEdgeSnap, GuiWindowCtrl),
                 "If true, the window will snap to the edges of other windows when moved close to them.");
   // The next six fields drive the hover behaviour: the window takes smallExtent when it wakes and
   // when the pointer leaves, and bigExtent when the pointer enters. smallPos and bigPos are not
   // absolute places; only their difference is used, as a shift, and only with bigDiffPos set.
   registerField("mouseOverWindow", TypeBool, Offset(mMouseOverWindow, GuiWindowCtrl));
   registerField("bigDiffPos", TypeBool, Offset(mBigDiffPos, GuiWindowCtrl));
   registerField("smallExtent", TypePoint2I, Offset(mSmallExtent, GuiWindowCtrl));
   registerField("bigExtent", TypePoint2I, Offset(mBigExtent, GuiWindowCtrl));
   registerField("smallPos", TypePoint2I, Offset(mSmallPos, GuiWindowCtrl));
   registerField("bigPos", TypePoint2I, Offset(mBigPos, GuiWindowCtrl));
   // The profile can switch this on when the window wakes, but a false value in the profile does
   // not switch it off.
   registerField("stretchBG", TypeBool, Offset(mStretchBG, GuiWindowCtrl));
   registerField("noTitleBar", TypeBool, Offset(mNoTitleBar, GuiWindowCtrl));
   // The two title offsets take effect in renderNineParts only; renderClassic places the title by
   // the profile's text offset alone.
   registerField("titleTextXOff", TypeS32, Offset(mTitleTextXOff, GuiWindowCtrl));
   registerField("titleTextYOff", TypeS32, Offset(mTitleTextYOff, GuiWindowCtrl));
   endFieldGroup("Window");
   Parent::initPersistFields();
}

void GuiWindowCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiWindowCtrl::raiseOnClose()
{
   raise(this, cbGuiWindowCtrl_onClose, "onClose");
}

void GuiWindowCtrl::raiseOnMinimize()
{
   raise(this, cbGuiWindowCtrl_onMinimize, "onMinimize");
}

void GuiWindowCtrl::raiseOnMaximize()
{
   raise(this, cbGuiWindowCtrl_onMaximize, "onMaximize");
}

void GuiWindowCtrl::raiseOnCollapse()
{
   raise(this, cbGuiWindowCtrl_onCollapse, "onCollapse");
}

void GuiWindowCtrl::raiseOnRestore()
{
   raise(this, cbGuiWindowCtrl_onRestore, "onRestore");
}

// --- lifecycle -------------------------------------------------------------------------------------------

bool GuiWindowCtrl::onWake()
{
   // The parent wakes first, and its failure stops everything here that reads the profile's
   // images.
   if (!Parent::onWake())
      return false;
   mProfile->loadNinePartImages();
   if (mProfile->mStretchBG)
      mStretchBG = true;
   // Cells up to number 22 are indexed directly while drawing and computing the client area, so a
   // profile bitmap with fewer than kFrameImages cells refuses to wake the window.
   if (mProfile->constructBitmapArray() < S32(kFrameImages))
   {
      Con::errorPrintf("GuiWindowCtrl::onWake - failed to create bitmap array from profile bitmap.");
      return false;
   }
   mBitmapBounds = mProfile->bitmapArrayRects();
   // The height of the first button cell sets the title bar: an 18 pixel cell gives a bar of 22.
   // Hit tests and the size of a minimized window depend on it.
   mTitleHeight = mBitmapBounds[0].extent.y + 4;
   layoutTitleButtons();

   // The tab order is the number of earlier sibling windows that can take the focus, or -1 if this
   // one cannot. With two such windows before it, this window gets 2. It is counted at wake and is
   // not recounted when selectWindow() reorders the children, so Ctrl+Tab keeps a steady cycle.
   mTabOrder = -1;
   GuiControl* parent = getParent();
   if (parent && getFirstResponder())
   {
      mTabOrder = 0;
      for (U32 i = 0; i < parent->size() && parent->at(i) != this; i++)
      {
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
         if (sibling && sibling->getFirstResponder())
            mTabOrder++;
      }
   }

   // The editor's flag lives in the match; without a match the editor counts as closed.
   const bool editorOpen = Game::guiEditorOpen();
   // A hover window starts out small. The position is left alone, so the place it has on waking
   // counts as that of the small shape, and enbiggen() shifts from there.
   if (mMouseOverWindow && !editorOpen && !leftMouseHeld())
   {
      setExtent(mSmallExtent);
      mIsSmall = true;
      Con::executeMethod0(this, "ensmallen");
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   // With the cells gone, clientArea() falls back to the parent's answer, button layout does
   // nothing and hasClassicLook() is false until the next wake.
   mBitmapBounds.clear();
   // The old pointer position is dropped so that a button is not drawn as hovered because of where
   // the mouse was before the sleep.
   mMousePosition = Point2I();
   Parent::onSleep();
}

// A window outside a canvas has no mouse state to ask and reports the button as up.
bool GuiWindowCtrl::leftMouseHeld() const
{
   GuiCanvas* root = getRoot();
   return root && root->isLeftMouseDown();
}

// --- layout ----------------------------------------------------------------------------------------------

void GuiWindowCtrl::layoutTitleButtons()
{
   // Both conditions matter because resize() calls this at any time, including before the cells
   // are loaded.
   if (mBitmapBounds.size() < kFrameImages || !mAwake)
      return;
   const S32 bw = mBitmapBounds[0].extent.x, bh = mBitmapBounds[0].extent.y;
   const Point2I text = mProfile->mTextOffset;
   if (mProfile->mAlignment == LeftJustify)
   {
      // A left-aligned title leaves the right end for the buttons: close outermost, then maximize,
      // then minimize, with 2 pixel gaps. With width 200, text offset 5 and 16 pixel buttons they
      // start at 179, 161 and 143. The rectangles are local to the window, as are the points
      // tested against them.
      const S32 x = mExtent.x - text.x - bw;
      mCloseButton = RectI(x, text.y, bw, bh);
      mMaximizeButton = RectI(x - (bw + 2), text.y, bw, bh);
      mMinimizeButton = RectI(x - 2 * (bw + 2), text.y, bw, bh);
   }
   else
   {
      // For other alignments the row starts at the left and the order differs: close, minimize,
      // maximize. With offset 5 and 16 pixel buttons they start at 5, 23 and 41.
      mCloseButton = RectI(text.x, text.y, bw, bh);
      mMinimizeButton = RectI(text.x + (bw + 2), text.y, bw, bh);
      mMaximizeButton = RectI(text.x + 2 * (bw + 2), text.y, bw, bh);
   }
}

bool GuiWindowCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // Right-hand buttons are placed from the window's width, so they must be laid out again once
   // the new bounds are in force.
   layoutTitleButtons();
   return true;
}

RectI GuiWindowCtrl::clientArea()
{
   if (mBitmapBounds.size() < kFrameImages)
      return Parent::clientArea();
   // The client area is what the frame cells leave over. With side cells 4 wide, a top cell 22
   // high and a bottom cell 4 high, a 200 by 100 window yields (4, 22) with size 192 by 74.
   const S32 left = mBitmapBounds[18].extent.x, top = mBitmapBounds[14].extent.y;
   return RectI(left, top, mExtent.x - mBitmapBounds[19].extent.x - left,
                mExtent.y - mBitmapBounds[21].extent.y - top);
}

// Takes a canvas point and returns a mask of the edges near it, with at most one horizontal and
// one vertical bit. It ignores whether resizing is allowed; callers check mResizeWidth and
// mResizeHeight themselves.
U32 GuiWindowCtrl::hitResizeEdges(const Point2I& canvasPoint) const
{
   const Point2I origin = toGlobalPoint(Point2I(0, 0));
   const S32 reach = 4;
   U32 edges = 0;
   // An edge reaches 4 pixels to both sides: a window at x 100 with width 200 has its left grip at
   // 96 to 104 and its right grip at 296 to 304. Left is tried first, so it wins in a window too
   // narrow to keep them apart.
   if (std::abs(canvasPoint.x - origin.x) <= reach)
      edges |= ResizeLeft;
   else if (std::abs(canvasPoint.x - (origin.x + mExtent.x)) <= reach)
      edges |= ResizeRight;
   // Bottom wins over top in a very low window. The top edge is not offered to a grouped window
   // below the first of its column, since that edge borders on the member above.
   if (std::abs(canvasPoint.y - (origin.y + mExtent.y)) <= reach)
      edges |= ResizeBottom;
   else if (std::abs(canvasPoint.y - origin.y) <= reach &&
            !(mCanCollapse && isGrouped() && mGroupPosition > 0))
      edges |= ResizeTop;
   return edges;
}

void GuiWindowCtrl::restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   const U32 edges = hitResizeEdges(lastEvent.mousePoint);
   S32 shape = 0;
   // Opposite corners share a shape: bottom left and top right use 7, bottom right and top left
   // use 8. Edges without a corner use 4 for height and 3 for width.
   if (mResizeHeight && (edges & ResizeBottom))
      shape = (edges & ResizeLeft) ? 7 : (edges & ResizeRight) ? 8 : 4;
   else if (mResizeHeight && (edges & ResizeTop))
      shape = (edges & ResizeLeft) ? 8 : (edges & ResizeRight) ? 7 : 4;
   else if (mResizeWidth && (edges & (ResizeLeft | ResizeRight)))
      shape = 3;
   // The canvas remembers which shape is pushed. Without this test each call would pop and push
   // the cursor again even when nothing changed.
   if (shape == root->pushedCursorShape())
      return;
   PlatformWindow* window = root->platformWindow();
   if (PlatformCursorController* controller = window ? window->cursorController() : nullptr)
   {
      // Popping before pushing replaces the current entry, so the cursor stack does not grow as
      // the pointer travels along the edges.
      controller->popCursor();
      controller->pushCursor(shape);
   }
   root->setPushedCursorShape(shape);
}

// --- selection and keys ----------------------------------------------------------------------------------

void GuiWindowCtrl::selectWindow()
{
   GuiControl* parent = getParent();
   if (parent && mCanCollapse && isGrouped())
   {
      // The whole column comes to the front, in its order.
      const CollapseGroup members = (*collapseGroups())[U32(mGroupIndex)];
      // The loop walks a copy of the group taken beforehand, so a change to the shared list while
      // children are being moved cannot upset the iteration.
      for (GuiWindowCtrl* member : members)
         parent->moveChildBefore(member, nullptr);
   }
   else if (parent && parent->last() != this)
      parent->moveChildBefore(this, nullptr);
   // Focus follows the window to the front, going to the window's own first responder.
   setFirstResponderControl(getFirstResponder());
}

bool GuiWindowCtrl::onKeyDown(const GuiInputEvent& event)
{
   // A hidden, inactive or sleeping window reports the key as handled and so keeps it from going
   // further.
   if (!mVisible || !mActive || !mAwake)
      return true;
   if (event.keyCode == KEY_TAB && (event.modifier & SI_CTRL))
   {
      GuiControl* parent = getParent();
      if (parent)
      {
         GuiWindowCtrl* next = nullptr;
         GuiWindowCtrl* first = nullptr;
         for (U32 i = 0; i < parent->size(); i++)
         {
            GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
            if (!sibling)
               continue;
            // One pass over the siblings finds both the successor and the window with order 0 for
            // wrapping round. A window with order -1 matches 0 as its successor and thereby enters
            // the cycle at its start.
            if (sibling->mTabOrder == mTabOrder + 1)
               next = sibling;
            if (sibling->mTabOrder == 0)
               first = sibling;
         }
         // With orders 0, 1 and 2, pressing Ctrl+Tab in window 2 finds no 3 and goes to 0.
         if (!next)
            next = first;
         // A lone window does not select itself; the key then goes on to the parent class.
         if (next && next != this)
         {
            next->selectWindow();
            return true;
         }
      }
   }
   return Parent::onKeyDown(event);
}

// --- mouse -----------------------------------------------------------------------------------------------

GuiControl* GuiWindowCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // A minimized window shows none of its children, so they must not receive clicks either.
   if (mMinimized)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

void GuiWindowCtrl::onMouseDown(const GuiInputEvent& event)
{
   requestRedraw();
   // Bounds and pointer are stored once per gesture. onMouseDragged() derives every step from them
   // and not from the step before, so clamping or snapping along the way adds up to no drift.
   mOrigBounds = getBounds();
   mMouseDownPosition = event.mousePoint;
   const Point2I local = toLocalPoint(event.mousePoint);
   // Selecting moves focus and may run code that deletes the window. The hold keeps the object
   // usable long enough to ask isDeleted().
   SimObjectHold hold(this);
   selectWindow();
   if (isDeleted())
      return;

   mMouseMovingWin = false;
   const U32 edges = hitResizeEdges(event.mousePoint);
   // The vertical edge is assigned and the horizontal one is added to it, so a corner press ends
   // up with both bits. mResizeEdge keeps its value after the release, where onMouseUp() still
   // reads it.
   mResizeEdge = 0;
   if (mResizeHeight && (edges & ResizeBottom))
      mResizeEdge = ResizeBottom;
   else if (mResizeHeight && (edges & ResizeTop))
      mResizeEdge = ResizeTop;
   mResizeWindowHeight = mResizeEdge != 0;
   if (mResizeWidth && (edges & ResizeLeft))
      mResizeEdge |= ResizeLeft;
   else if (mResizeWidth && (edges & ResizeRight))
      mResizeEdge |= ResizeRight;
   mResizeWindowWidth = (mResizeEdge & (ResizeLeft | ResizeRight)) != 0;

   // Top and side grips take precedence over the title bar and its buttons. The bottom grip does
   // not: in a window hardly taller than its title bar, a press there still counts as a title
   // press.
   if (!(mResizeEdge & (ResizeTop | ResizeLeft | ResizeRight)) && local.y < mTitleHeight)
   {
      // A press only arms the button. The action waits for onMouseUp() and needs the pointer to be
      // inside the same button again.
      if (mCanClose && mCloseButton.pointInRect(local))
         mCloseButtonPressed = true;
      else if (mCanMaximize && mMaximizeButton.pointInRect(local))
         mMaximizeButtonPressed = true;
      else if (mCanMinimize && mMinimizeButton.pointInRect(local))
         mMinimizeButtonPressed = true;
      else
      {
         // A docked window stays put when its title is dragged. Clearing both resize flags makes
         // sure that the bottom grip does not also resize it.
         mMouseMovingWin = mCanMove && (mDocking == dockNone || mDocking == dockInvalid);
         mResizeWindowWidth = mResizeWindowHeight = false;
      }
   }

   // Locking the mouse keeps drag and release events coming here even when the pointer leaves the
   // window during the gesture.
   if (mMouseMovingWin || mResizeEdge || mCloseButtonPressed || mMaximizeButtonPressed ||
       mMinimizeButtonPressed)
      lockMouse();
   else
   {
      // Without a gesture the press belongs to the child under the pointer. Excluding this window
      // itself prevents endless recursion.
      GuiControl* hit = findHitControl(local);
      if (hit && hit != this)
         hit->onMouseDown(event);
   }
}

// Expects a non-null parent, which onMouseDragged() has checked. The moved rectangle is where the
// pointer would put the window, without clamping; position is the clamped candidate, returned
// unchanged when nothing is near. If several siblings match, the last one to set a coordinate
// wins.
Point2I GuiWindowCtrl::snapped(const RectI& moved, Point2I position) const
{
   GuiControl* parent = getParent();
   // The rectangle is widened by the snap distance on all four sides, so the overlap test below
   // drops far siblings before any edges are compared.
   const RectI reach(moved.point.x - kSnapDistance, moved.point.y - kSnapDistance,
                     moved.extent.x + 2 * kSnapDistance, moved.extent.y + 2 * kSnapDistance);
   const S32 left = moved.point.x, top = moved.point.y;
   const S32 right = left + moved.extent.x, bottom = top + moved.extent.y;
   for (U32 i = 0; i < parent->size(); i++)
   {
      GuiWindowCtrl* other = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
      if (!other || other == this || !other->isVisible() || !other->mEdgeSnap)
         continue;
      const RectI theirs = other->getBounds();
      if (!rectsOverlap(theirs, reach))
         continue;
      const S32 oLeft = theirs.point.x, oTop = theirs.point.y;
      const S32 oRight = oLeft + theirs.extent.x, oBottom = oTop + theirs.extent.y;
      // Side by side is tried first and changes x only. If a sibling's right edge is at 300 and
      // the window would start at 303, x becomes 300, provided the snap distance is at least 3.
      if (std::abs(oRight - left) <= kSnapDistance)
         position.x = oRight;
      else if (std::abs(oLeft - right) <= kSnapDistance)
         position.x = oLeft - moved.extent.x;
      else if (std::abs(oTop - bottom) <= 2 * kSnapDistance && !(mCanCollapse && isGrouped()) &&
               !(other->mCanCollapse && other->isGrouped()))
      {
         // The window lands on top of its neighbour with left edges aligned, but only if neither
         // is in a group. The doubled tolerance matters where the two already overlap, since
         // siblings further apart than one snap distance were skipped above.
         position.y = oTop - moved.extent.y;
         position.x = oLeft;
      }
      else if (std::abs(oBottom - top) <= 2 * kSnapDistance && other->mayStackBelow(this))
      {
         // Below a neighbour the window aligns to its bottom and left edges, which is how a column
         // is formed. The neighbour's mayStackBelow() has the last word.
         position.y = oBottom;
         position.x = oLeft;
      }
   }
   return position;
}

void GuiWindowCtrl::onMouseDragged(const GuiInputEvent& event)
{
   GuiCanvas* root = getRoot();
   GuiControl* parent = getParent();
   if (!root)
      return;
   // Drawing uses this local position to tell whether an armed button is still under the pointer.
   mMousePosition = toLocalPoint(event.mousePoint);
   const Point2I delta = event.mousePoint - mMouseDownPosition;
   Point2I position = mPosition;
   Point2I extent = mExtent;
   // Both flags are cleared for each event, so the group handling below sees only what this event
   // did.
   mDraggedInParent = false;
   mResizedInGroup = false;

   if (mMouseMovingWin && parent)
   {
      if (parent == root)
      {
         // Directly on the canvas the window is kept wholly inside. With a canvas 800 wide, a
         // window 200 wide starting at 500 and a drag of 150, x is 600 and not 650. The maximum
         // with 0 is applied last, so a window larger than the canvas keeps its top left corner in
         // view.
         position.x = std::max(std::min(mOrigBounds.point.x + delta.x, parent->getExtent().x - mExtent.x), 0);
         position.y = std::max(std::min(mOrigBounds.point.y + delta.y, parent->getExtent().y - mExtent.y), 0);
      }
      else
      {
         // Inside another control only the top is limited, which keeps the title bar from going
         // above the parent. The window may hang out at the other sides.
         position.x = mOrigBounds.point.x + delta.x;
         position.y = std::max(0, mOrigBounds.point.y + delta.y);
         mDraggedInParent = true;
      }
      if (mEdgeSnap)
         position = snapped(RectI(mOrigBounds.point + delta, mExtent), position);
   }
   else if (mCloseButtonPressed || mMaximizeButtonPressed || mMinimizeButtonPressed)
   {
      // Nothing moves while a button is armed, but its picture changes as the pointer enters or
      // leaves it, hence the redraw.
      requestRedraw();
      return;
   }
   else if ((mResizeWindowWidth || mResizeWindowHeight) && parent)
   {
      mResizedInGroup = true;
      const Point2I parentExtent = parent->getExtent();
      const Point2I minimum = getMinExtent();
      const RectI& o = mOrigBounds;
      if (mResizeEdge & ResizeBottom)
         extent.y = std::min(parentExtent.y, o.extent.y + delta.y);
      else if (mResizeEdge & ResizeTop)
      {
         // Dragging the top edge changes size and position together so that the bottom stays
         // fixed. With top 100, height 80, minimum 40 and a drag of 60, the height asked for is
         // 20; the position then stops at 140, where a window of minimum height still ends at 180.
         extent.y = std::min(parentExtent.y, o.extent.y - delta.y);
         position.y = extent.y >= minimum.y ? o.point.y + delta.y : o.point.y + o.extent.y - minimum.y;
      }
      if (mResizeEdge & ResizeRight)
         extent.x = std::min(parentExtent.x, o.extent.x + delta.x);
      else if (mResizeEdge & ResizeLeft)
      {
         // The left edge works like the top one: past the minimum width, x stops where the right
         // edge would stay in place.
         extent.x = std::min(parentExtent.x, o.extent.x - delta.x);
         position.x = extent.x >= minimum.x ? o.point.x + delta.x : o.point.x + o.extent.x - minimum.x;
      }
   }
   // This must come before resize(), while the members still describe the old area that has to be
   // repainted.
   root->addDirtyRegion(toGlobalPoint(Point2I(0, 0)), mExtent);
   if (mCanCollapse && isGrouped())
   {
      // The rest of the column is handed the new position before this window itself moves there.
      if (mDraggedInParent)
         stackGroupBelow(position);
      else if (mResizedInGroup)
      {
         const Point2I minimum = getMinExtent();
         // A grouped window drops the whole step when either size would fall below its minimum, so
         // the column never starts on a change that this window cannot take.
         if (extent.x < minimum.x || extent.y < minimum.y)
            return;
         // Set even if the group refuses the step below, so a release after any such attempt ends
         // the gesture without a collapse or a drop.
         mGroupResizeDone = true;
         // Tells the group which axes change and passes old minus new: growing from height 100 to
         // 120 gives -20. If the group refuses, this window keeps its bounds too.
         if (!resizeGroupMembers(extent.x != mExtent.x, extent.y != mExtent.y, mPosition - position,
                                 mExtent - extent))
            return;
      }
   }
   resize(position, extent);
}

void GuiWindowCtrl::restoreBounds(const Point2I& parentExtent)
{
   const RectI& r = mStandardBounds;
   // The parent may have shrunk since the bounds were saved. A window saved at x 700 with width
   // 200 returns at 600 in a parent 800 wide, and one larger than its parent starts at 0.
   const Point2I position(std::max(0, std::min(r.point.x, parentExtent.x - r.extent.x)),
                          std::max(0, std::min(r.point.y, parentExtent.y - r.extent.y)));
   resize(position, r.extent);
}

void GuiWindowCtrl::maximize(const Point2I& parentExtent)
{
   // The bounds are saved only when coming from the normal state. A minimized window already has
   // them stored, and saving now would overwrite them with its small bar.
   if (!mMinimized)
      mStandardBounds = getBounds();
   else
      mMinimized = false;
   resize(Point2I(0, 0), parentExtent);
   mMaximized = true;
   // The callback comes last, so its handler sees the final bounds and state.
   raiseOnMaximize();
}

void GuiWindowCtrl::minimize(const Point2I& parentExtent)
{
   // In a parent too small for a minimized bar the request is ignored: nothing changes and no
   // callback is raised.
   if (parentExtent.x < 100 || parentExtent.y < mTitleHeight + 3)
      return;
   // As in maximize(), a maximized window must not replace its saved bounds with those that fill
   // the parent.
   if (!mMaximized)
      mStandardBounds = getBounds();
   else
      mMaximized = false;
   GuiControl* parent = getParent();
   // Each bit marks a slot held by another visible minimized window. The search below takes the
   // lowest clear bit, so the place of a restored window is used again first.
   U32 used = 0;
   for (U32 i = 0; i < parent->size() && i < 32; i++)
   {
      GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
      if (sibling && sibling != this && sibling->mMinimized && sibling->isVisible() &&
          sibling->mMinimizeIndex >= 0)
         used |= 1u << (sibling->mMinimizeIndex % 32);
   }
   S32 slot = 0;
   while (slot < 32 && (used & (1u << slot)))
      slot++;
   const S32 columns = std::max(1, parentExtent.x / 98 + 2);
   // Slots fill from left to right, and rows go up from the parent's bottom edge. In an 800 by 600
   // parent with a title height of 22, slot 3 is put at (302, 574).
   resize(Point2I((slot % columns) * 100 + 2, parentExtent.y - (slot / columns + 1) * (mTitleHeight + 2) - 2),
          Point2I(98, mTitleHeight));
   mMinimizeIndex = slot;
   mMinimized = true;
   raiseOnMinimize();
}

void GuiWindowCtrl::onMouseUp(const GuiInputEvent& event)
{
   // The armed buttons are copied and cleared before anything can return or run a callback, so no
   // path leaves a button pressed or the mouse locked.
   const bool closing = mCloseButtonPressed;
   const bool maximizing = mMaximizeButtonPressed;
   const bool minimizing = mMinimizeButtonPressed;
   mCloseButtonPressed = mMaximizeButtonPressed = mMinimizeButtonPressed = false;
   unlockMouse();
   mMouseMovingWin = mResizeWindowWidth = mResizeWindowHeight = false;
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // The gesture was a group resize, so the release must not also count as a click or a drop.
   if (mGroupResizeDone)
   {
      mGroupResizeDone = false;
      return;
   }
   const Point2I local = toLocalPoint(event.mousePoint);
   const Point2I parentExtent = parent->getExtent();
   SimObjectHold hold(this);

   // A release outside the button does not trigger it, which lets the user back out by dragging
   // away.
   if (closing && mCloseButton.pointInRect(local))
   {
      // The command may delete the window: the callback goes only to a window that still lives.
      if (mCloseCommand && *mCloseCommand)
         evaluateWithThisControl(mCloseCommand);
      if (!isDeleted())
         raiseOnClose();
      return;
   }
   if (maximizing && mMaximizeButton.pointInRect(local))
   {
      if (mMaximized)
      {
         // Bounds go back first, then the flag, then the callback, which therefore finds the
         // window already restored.
         restoreBounds(parentExtent);
         mMaximized = false;
         raiseOnRestore();
      }
      else
         maximize(parentExtent);
      return;
   }
   if (minimizing && mMinimizeButton.pointInRect(local))
   {
      if (mMinimized)
      {
         restoreBounds(parentExtent);
         mMinimized = false;
         raiseOnRestore();
      }
      else
         minimize(parentExtent);
      return;
   }
   const bool onButton = (mCanClose && mCloseButton.pointInRect(local)) ||
                         (mCanMaximize && mMaximizeButton.pointInRect(local)) ||
                         (mCanMinimize && mMinimizeButton.pointInRect(local));
   // A collapse needs a release at exactly the point of the press, so moving the window by its
   // title does not toggle it. A press on the top grip is excluded as well, and so are the buttons
   // the window shows.
   if (!(mResizeEdge & ResizeTop) && local.y < mTitleHeight && event.mousePoint == mMouseDownPosition)
   {
      if (!onButton && mCanCollapse)
         toggleCollapse();
      return;
   }
   // Grouping is considered only at the end of a gesture, never during the drag, and needs both
   // snapping and collapsing enabled.
   if (mEdgeSnap && mCanCollapse)
      dropIntoGroup(event.mousePoint);
}

void GuiWindowCtrl::onMouseMove(const GuiInputEvent& event)
{
   // Kept up to date without a pressed button too, because the hover pictures in renderClassic()
   // depend on it.
   mMousePosition = toLocalPoint(event.mousePoint);
}

void GuiWindowCtrl::onMouseEnter(const GuiInputEvent& event)
{
   // The size flag stops a repeated enter event from shifting the window a second time.
   if (mMouseOverWindow && mIsSmall)
      enbiggen();
}

void GuiWindowCtrl::onMouseLeave(const GuiInputEvent& event)
{
   if (mMouseOverWindow && !mIsSmall)
      ensmallen(true);
}

void GuiWindowCtrl::enbiggen()
{
   // The size does not change while the left button is down, so a drag is not disturbed. The
   // script command forceLarge is bound by this as well.
   if (leftMouseHeld())
      return;
   // The window moves by the difference of the two stored positions. At (300, 200), with smallPos
   // (10, 10) and bigPos (0, 0), it goes to (290, 190). ensmallen() applies the opposite shift, so
   // a window moved in between keeps its new place.
   if (mBigDiffPos)
      resize(Point2I(mPosition.x + mBigPos.x - mSmallPos.x, mPosition.y + mBigPos.y - mSmallPos.y),
             mBigExtent);
   else
      setExtent(mBigExtent);
   mIsSmall = false;
   Con::executeMethod0(this, "enbiggen");
}

void GuiWindowCtrl::ensmallen(bool movePosition)
{
   if (leftMouseHeld())
      return;
   // Without movePosition only the size changes and the top left corner stays.
   if (mBigDiffPos && movePosition)
      resize(Point2I(mPosition.x + mSmallPos.x - mBigPos.x, mPosition.y + mSmallPos.y - mBigPos.y),
             mSmallExtent);
   else
      setExtent(mSmallExtent);
   mIsSmall = true;
   Con::executeMethod0(this, "ensmallen");
}

// --- the wipe and fade tickers ---------------------------------------------------------------------------

namespace
{
// A missing ticker reads as 1, which means fully wiped in and not faded, so windows without these
// effects need no special case.
F32 tickerValue(const ValueTicker<float>* ticker)
{
   return ticker ? ticker->value() : 1.0f;
}
} // namespace

void GuiWindowCtrl::resetWipe()
{
   if (!mProfile)
      return;
   // The order matches the profile's arrays: entry 0 is the wipe and entry 1 the fade.
   ValueTicker<float>** tickers[2] = {&mWipeTicker, &mFadeTicker};
   for (U32 i = 0; i < 2; i++)
   {
      // An entry the profile does not enable keeps whatever ticker it has.
      if (!mProfile->mWipeEnabled[i])
         continue;
      // The old ticker is released before its pointer is overwritten. An entry without a field
      // name ends up with null and so reads as 1.
      Game::releaseValueTicker(*tickers[i]);
      const char* field = mProfile->mWipeFieldNames[i];
      *tickers[i] = field ? Game::addValueTicker(field) : nullptr;
   }
}

F32 GuiWindowCtrl::wipeValue() const
{
   return tickerValue(mWipeTicker);
}

F32 GuiWindowCtrl::fadeValue() const
{
   return tickerValue(mFadeTicker);
}

void GuiWindowCtrl::onRemove()
{
   // The tickers are given back while the object is still intact, before the parent class takes it
   // down.
   Game::releaseValueTicker(mWipeTicker);
   Game::releaseValueTicker(mFadeTicker);
   Parent::onRemove();
}

void GuiWindowCtrl::defineSpecialColour(const char* text)
{
   // The flag is set whatever the text holds. Components the text does not supply keep their
   // values: "1 0.5" changes red and green only. The alpha read here is not used for tinting,
   // since renderNineParts() takes the window's own alpha.
   mHasSpecialColour = true;
   std::sscanf(text ? text : "", "%f %f %f %f", &mSpecialColour.red, &mSpecialColour.green,
               &mSpecialColour.blue, &mSpecialColour.alpha);
}

// --- drawing ---------------------------------------------------------------------------------------------

bool GuiWindowCtrl::hasClassicLook()
{
   // Needs a font, enough cells in the profile and the copied cells from onWake(), so it is false
   // while asleep. onRender() asks this before either drawing path, the nine-part one included.
   return mProfile && mProfile->font() && mProfile->constructBitmapArray() >= S32(kFrameImages) &&
          mBitmapBounds.size() >= kFrameImages;
}

bool GuiWindowCtrl::isFocusedLook() const
{
   GuiCanvas* root = getRoot();
   GuiControl* responder = root ? root->getFirstResponder() : nullptr;
   // A window also looks focused when nothing on the canvas has the focus. The cast is there
   // because controlIsChild() is called on a non-const object.
   return !responder || responder == this || const_cast<GuiWindowCtrl*>(this)->controlIsChild(responder);
}

void GuiWindowCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (!hasClassicLook())
   {
      GuiControl::onRender(offset, updateRect);
      return;
   }
   // Both the body and the title bar image are required; with only one of them the bitmap cells
   // are drawn instead.
   if (mProfile->ninePart(0) && mProfile->ninePart(1))
      renderNineParts(offset, updateRect);
   else
      renderClassic(offset, updateRect);
}

S32 GuiWindowCtrl::titleJustification(S32 width, S32 textWidth) const
{
   // Text wider than the room starts at the left, so its beginning stays readable. Otherwise text
   // of 60 in a width of 200 starts at 140 when right aligned and at 70 when centred.
   if (textWidth > width)
      return 0;
   if (mProfile->mAlignment == RightJustify)
      return width - textWidth;
   if (mProfile->mAlignment == CenterJustify)
      return (width - textWidth) / 2;
   return 0;
}

void GuiWindowCtrl::renderNineParts(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   GuiControl* parent = getParent();
   // Opacity is taken afresh from the parent on each draw, so a fading parent carries its windows
   // along.
   mAlpha = parent ? parent->getAlpha() : 1.0f;
   NinePart* body = mProfile->ninePart(0);
   NinePart* bar = mProfile->ninePart(1);
   NinePart* strip = mProfile->ninePart(2);
   NinePart* highlightImage = mProfile->ninePart(3);

   Transition* transition = currentTransition();
   bool childrenShown = true;
   F32 highlight = 0.0f, barWidth = 1.0f, barHeight = 1.0f;
   // Without a transition the starting values hold: children shown, no highlight and a title bar
   // at full size.
   if (transition)
   {
      mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
      childrenShown = transition->sample(Transition::ChannelVisibility, mTransitionElapsed, 1.0f) > 0.5f;
      highlight = transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 0.0f);
      barWidth = transition->sample(4, mTransitionElapsed, 1.0f);
      barHeight = transition->sample(5, mTransitionElapsed, 1.0f);
   }
   const F32 wipe = wipeValue();
   const F32 fade = fadeValue();
   const S32 w = mExtent.x, h = mExtent.y;
   // The first cell of the bar image gives the bar's height. An image without cells gives 0, and
   // then neither bar nor title is drawn.
   const S32 h2 = bar->constructBitmapArray() > 0 ? bar->rects()[0].extent.y : 0;

   if (!mNoTitleBar && h2 > 0)
   {
      const RectI barRect(offset.x, offset.y, S32(F32(w) * barWidth), S32(F32(h2) * barHeight));
      // The bar image waits until the wipe is exactly 1, while the title text below is drawn
      // during the wipe as well.
      if (wipe == 1.0f && barWidth > 0.0f)
         bar->render(mProfile, barRect, updateRect, false, 1.0f, false);
      GFont* font = mProfile->font();
      const S32 j = titleJustification(barRect.extent.x, S32(font->textWidthPrecise(mText.chars())));
      const Point2I shadow(offset.x + j + mProfile->mTextOffset.x + mTitleTextXOff + 1,
                           offset.y + mProfile->mTextOffset.y + mTitleTextYOff + 2);
      const ColorI& fontColor = mProfile->fontColor();
      auto drawTitle = [&](const Point2I& at)
      {
         if (transition)
            transition->drawText(this, font, at, mText.chars(), nullptr, 0, 0.0f);
         else
            draw->drawTextString(font, at, mText.chars());
      };
      // The title is drawn twice: first in black, shifted by (1, 2), then in the font colour at
      // its real place, so the shadow shows underneath.
      draw->setModulationColorF(ColorF(0.0f, 0.0f, 0.0f, mAlpha));
      drawTitle(shadow);
      draw->setModulationColorF(ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f,
                                       fontColor.blue / 255.0f, fontColor.alpha / 255.0f * mAlpha));
      drawTitle(shadow - Point2I(1, 2));
   }
   if (w < 1 || h < 1)
      return;

   draw->setModulationColorF(
       mHasSpecialColour ? ColorF(mSpecialColour.red, mSpecialColour.green, mSpecialColour.blue, mAlpha)
                         : ColorF(1.0f, 1.0f, 1.0f, mAlpha));
   RectI bodyRect(offset, mExtent);
   if (strip)
   {
      // The strip takes a column 20 pixels wide at the left, below the bar, and the body gets the
      // rest. For a 200 by 100 window with a bar of 22 the strip is 20 by 78 and the body 180 by
      // 78.
      strip->render(mProfile, RectI(offset.x, offset.y + h2, 20, h - h2), updateRect, true, mAlpha,
                    mHasSpecialColour);
      bodyRect = RectI(offset.x + 20, offset.y + h2, w - 20, h - h2);
   }
   else if (!mNoTitleBar)
      bodyRect = RectI(offset.x, offset.y + h2, w, h - h2);
   // The wipe uncovers the body from the top down: at 0.5 a body 78 high is drawn 39 high.
   bodyRect.extent.y = S32(F32(bodyRect.extent.y) * wipe);

   // The transition changes a copy, because the highlight further down starts again from the plain
   // body rectangle.
   RectI drawn = bodyRect;
   if (transition)
      transition->applyToRect(this, drawn);
   body->render(mProfile, drawn, updateRect, mStretchBG, mAlpha, mHasSpecialColour);
   draw->resetModulationColor();

   // Children appear only when the wipe is complete, so they never stand outside a body that is
   // still growing.
   if (childrenShown && !mMinimized && wipe == 1.0f)
   {
      SimObjectHold hold(this);
      // Children take their opacity from this window, so the fade reaches them through it too.
      const F32 alpha = mAlpha;
      if (fade != 1.0f)
      {
         draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, fade));
         mAlpha *= fade;
      }
      renderChildren(offset, updateRect);
      // Drawing the children may delete the window. Past this point members are read again, so a
      // dead window has to stop here.
      if (isDeleted())
         return;
      mAlpha = alpha;
      draw->resetModulationColor();
   }
   // The highlight is above 0 only if a transition supplied it, which is why the transition can be
   // used here without a null check.
   if (highlight > 0.0f && highlightImage)
   {
      RectI lit = bodyRect;
      transition->applyToRect(this, lit);
      if (lit.extent.x >= 1 && lit.extent.y >= 1)
         highlightImage->render(mProfile, lit, updateRect, true, highlight, mHasSpecialColour);
   }
}

void GuiWindowCtrl::renderClassic(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   GuiControl* parent = getParent();
   mAlpha = parent ? parent->getAlpha() : 1.0f;

   bool hide = false;
   Transition* transition = currentTransition();
   if (transition)
   {
      mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
      const TimedFloatCurve* curve = transition->channel(Transition::ChannelAlpha);
      const F32 a3 = transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f);
      // The curve counts as having one key per unit of elapsed time, so 500 keys are finished at
      // 499. A missing curve or a negative time counts as finished too.
      const bool finished =
          !curve || mTransitionElapsed < 0 || mTransitionElapsed >= S32(curve->keys.size()) - 1;
      hide = transition->hideWhenFinished() && finished && a3 < 0.1f;
      mAlpha *= 0.5f;
   }

   const Vector<RectI>& r = mBitmapBounds;
   // The title bar has two sets of three cells, left corner, right corner and top edge: 12 to 14
   // with focus and 15 to 17 without.
   const U32 b = isFocusedLook() ? 12 : 15;
   const S32 x = offset.x, y = offset.y, w = mExtent.x, h = mExtent.y;
   const RectI client(x + r[18].extent.x, y + r[b + 2].extent.y, w - r[18].extent.x - r[19].extent.x + 1,
                      h - r[b + 2].extent.y - r[21].extent.y);
   draw->drawFilledRect(client, mProfile->mFillColor);

   draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mAlpha));
   GFXTextureObject* texture = mProfile->texture();
   Vector<GFXTextureRegion> parts;
   // Axis 0 trims a horizontal edge, 1 a vertical one, and -1 leaves a corner as it is. A source
   // cell at x 40 with width 16 is sampled from 41 with width 14, while its destination keeps the
   // full length.
   auto piece = [&](U32 image, const RectI& destination, S32 insetAxis)
   {
      RectI source = r[image];
      // An inset piece loses a pixel at both ends of its long side, so its stretch never samples a
      // neighbouring cell.
      if (insetAxis == 0)
      {
         source.point.x += 1;
         source.extent.x -= 2;
      }
      else if (insetAxis == 1)
      {
         source.point.y += 1;
         source.extent.y -= 2;
      }
      GFXTextureRegion part;
      part.texture = texture;
      part.destination = RectF(F32(destination.point.x), F32(destination.point.y), F32(destination.extent.x),
                               F32(destination.extent.y));
      part.source =
          RectF(F32(source.point.x), F32(source.point.y), F32(source.extent.x), F32(source.extent.y));
      parts.push_back(part);
   };
   piece(b, RectI(x, y, r[b].extent.x, r[b].extent.y), -1);
   piece(b + 1, RectI(x + w - r[b + 1].extent.x, y, r[b + 1].extent.x, r[b + 1].extent.y), -1);
   // Corners keep their own size, and the edges stretch over what is left: 200 minus two corners
   // of 16 gives a top edge of 168.
   piece(b + 2, RectI(x + r[b].extent.x, y, w - r[b + 1].extent.x - r[b].extent.x, r[b + 2].extent.y), 0);
   piece(18, RectI(x, y + r[b].extent.y, r[18].extent.x, h - r[20].extent.y - r[b].extent.y), 1);
   piece(19,
         RectI(x + w - r[19].extent.x, y + r[b + 1].extent.y, r[19].extent.x,
               h - r[22].extent.y - r[b + 1].extent.y),
         1);
   piece(20, RectI(x, y + h - r[20].extent.y, r[20].extent.x, r[20].extent.y), -1);
   piece(22, RectI(x + w - r[22].extent.x, y + h - r[22].extent.y, r[22].extent.x, r[22].extent.y), -1);
   piece(
       21,
       RectI(x + r[20].extent.x, y + h - r[21].extent.y, w - r[22].extent.x - r[20].extent.x, r[21].extent.y),
       0);
   draw->drawTexturePartsBatch(parts);

   GFont* font = mProfile->font();
   const S32 textWidth = S32(font->textWidthPrecise(mText.chars()));
   S32 j = 0;
   // The title is justified within the client width, and an overlong one keeps a shift of 0.
   if (textWidth <= client.extent.x)
   {
      if (mProfile->mAlignment == RightJustify)
         j = client.extent.x - textWidth;
      else if (mProfile->mAlignment == CenterJustify)
         j = (client.extent.x - textWidth) / 2;
   }
   const ColorI& fontColor = mProfile->fontColor();
   draw->setModulationColorF(ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f, fontColor.blue / 255.0f,
                                    fontColor.alpha / 255.0f * mAlpha));
   draw->drawTextString(font, Point2I(x + j + mProfile->mTextOffset.x, y + mProfile->mTextOffset.y),
                        mText.chars());

   // White again, so the font colour does not tint the buttons.
   draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mAlpha));
   auto button = [&](bool shown, const RectI& rect, U32 image, bool pressed)
   {
      if (!shown)
         return;
      const bool hovered = rect.pointInRect(mMousePosition);
      // Each button has three cells in a row: plain, hovered and pressed. The pressed one needs
      // the pointer inside, so an armed button looks plain once the pointer leaves it. Pressing
      // maximize in a normal window draws cell 3 + 2 = 5.
      const U32 index = image + (hovered ? (pressed ? 2 : 1) : 0);
      draw->drawTexturePartAt(texture, offset + rect.point, r[index]);
   };
   button(mCanClose, mCloseButton, 0, mCloseButtonPressed);
   // Cell 6 starts the restore pictures, shared by the maximize button of a maximized window and
   // the minimize button of a minimized one.
   button(mCanMaximize, mMaximizeButton, mMaximized ? 6 : 3, mMaximizeButtonPressed);
   button(mCanMinimize, mMinimizeButton, mMinimized ? 6 : 9, mMinimizeButtonPressed);

   if (!mMinimized)
   {
      SimObjectHold hold(this);
      renderChildren(offset, updateRect);
      if (isDeleted())
         return;
   }
   draw->resetModulationColor();
   // Hiding is decided at the top but carried out last, when this draw has finished and the
   // modulation colour has been reset.
   if (hide)
      setVisible(false);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiWindowCtrl, selectWindow, void, (), , 0, 0, "Bring the window to the front.")
{
   object->selectWindow();
}

ConsoleMethod(GuiWindowCtrl, setText, void, 3, 3, "")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiWindowCtrl, defineSpecialColour, void, 3, 3, "")
{
   object->defineSpecialColour(argv[2]);
}

ConsoleMethod(GuiWindowCtrl, forceLarge, void, 2, 2, "")
{
   object->enbiggen();
}

ConsoleMethod(GuiWindowCtrl, resetWipe, void, 2, 2, "")
{
   // Gives scripts a way to start new tickers for the entries the profile enables.
   object->resetWipe();
}
// clang-format on
