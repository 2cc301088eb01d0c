/*
 * Shows children larger than itself by moving them behind a fixed content area. computeSizes is
 * the centre of the layout: it measures the visible children, decides on the bars, shrinks the
 * content area by them, pulls the children back into range and places bars and thumbs. Scrolling
 * goes through setScrollPosition, which moves the children against the scroll and raises onScroll.
 * The mouse only picks a part of a bar; onPreRender then repeats held parts and runs the wheel
 * animation by elapsed time. mScrollPosition, mChildrenOrigin and the children's own positions
 * describe one state and have to change together.
 */
#include "gui/containers/guiScrollCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiScrollCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that allows to view a larger GUI control inside its smaller area by "
                         "providing horizontal and/or vertical scroll bars.");
DefineSimCreateExport(GuiScrollCtrl);
SIM_REF_TYPE(GuiScrollCtrl);

ConsoleDocClass(GuiScrollCtrl,
                "@brief A container that allows to view one or more possibly larger controls inside its area "
                "by providing horizontal and/or vertical scroll bars.\n\n@ingroup GuiContainers");

namespace
{
const EngineEnumTable::Value kBarValues[] = {
    {ScrollBarAlwaysOn, "alwaysOn", "Always visible."},
    {ScrollBarAlwaysOff, "alwaysOff", "Never visible."},
    {ScrollBarDynamic, "dynamic",
     "Only visible when actually needed, i.e. when the child control(s) exceed the visible space on the "
     "given "
     "axis."},
};
// The count must match the number of entries in kBarValues.
const EngineEnumTable kBarTable = {3, kBarValues};

const EngineTypeInfo* engineTypeGuiScrollBarBehavior()
{
   static EngineZeroedTypeInfo type("GuiScrollBarBehavior", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32),
                                    "Display behavior of a scroll bar.  Determines when a scrollbar will be "
                                    "visible.\n\n@ingroup GuiContainers",
                                    EngineTypeInstantiable, nullptr, &kBarTable);
   return &type;
}
} // namespace

S32 TypeGuiScrollBarBehavior = -1;
namespace
{
EnumConsoleType<S32> sBarType(&TypeGuiScrollBarBehavior, "TypeGuiScrollBarBehavior",
                              engineTypeGuiScrollBarBehavior());
}

// clang-format off
typedef void (*GuiScrollCallbackHost)(GuiScrollCtrl* control);
DefineSimCallbackSlot(GuiScrollCtrl, onScroll, GuiScrollCallbackHost, (),
   "Called each time the child controls are scrolled by some amount.");
// clang-format on

namespace
{
/// The coordinate held between 0 and the largest scroll of the axis.
S32 clampScroll(S32 value, S32 childrenSize, S32 contentSize)
{
   // The outer max comes last because the limit is negative when the children are smaller than the
   // view. Children of 500 in a view of 200 turn 350 into 300; children of 100 turn any value into
   // 0.
   return std::max(std::min(value, childrenSize - contentSize), 0);
}

// Gives null for a child object that is not a GuiControl, so callers test the result.
GuiControl* childAtIndex(GuiControl* parent, U32 index)
{
   return dynamic_cast<GuiControl*>(parent->at(index));
}
} // namespace

GuiScrollCtrl::GuiScrollCtrl()
{
   mIsContainer = true;
   mExtent.set(200, 200);
}

GuiScrollCtrl::~GuiScrollCtrl() = default;

void GuiScrollCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiScrollCtrl);
   // The group opens under its old misspelt name and closes under the right one.
   beginFieldGroup("Scolling");
   registerField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
   registerField("hScrollBar", TypeGuiScrollBarBehavior, Offset(mForceHScrollBar, GuiScrollCtrl),
                 "When to display the horizontal scrollbar.");
   registerField("vScrollBar", TypeGuiScrollBarBehavior, Offset(mForceVScrollBar, GuiScrollCtrl),
                 "When to display the vertical scrollbar.");
   registerField("lockHorizScroll", TypeBool, Offset(mLockHorizScroll, GuiScrollCtrl),
                 "Horizontal scrolling not allowed if set.");
   registerField("lockVertScroll", TypeBool, Offset(mLockVertScroll, GuiScrollCtrl),
                 "Vertical scrolling not allowed if set.");
   registerField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
   registerField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl),
                 "Padding region to put around child contents.");
   registerField("mouseWheelScrollSpeed", TypeS32, Offset(mScrollAnimSpeed, GuiScrollCtrl),
                 "Pixels/Tick - if not positive then mousewheel scrolling occurs instantly (like other "
                 "scrolling).");
   registerField("neverResizeChildren", TypeBool, Offset(mNeverResizeChildren, GuiScrollCtrl), "");
   endFieldGroup("Scrolling");
   Parent::initPersistFields();
}

// A host function in the slot replaces the script callback, which otherwise runs only on a
// registered object.
void GuiScrollCtrl::raiseOnScroll()
{
   if (cbGuiScrollCtrl_onScroll)
      cbGuiScrollCtrl_onScroll(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onScroll");
}

// --- layout ----------------------------------------------------------------------------------------------

bool GuiScrollCtrl::measureChildren()
{
   // Hidden children do not count. If none is visible, the former origin and size stay as they are
   // and the result is false.
   bool any = false;
   Point2I lowest, highest;
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = childAtIndex(this, i);
      if (!child || !child->isVisible())
         continue;
      const Point2I start = child->getPosition();
      const Point2I end = start + child->getExtent();
      // The first visible child seeds the box; starting from (0, 0) would wrongly stretch it to
      // that point. Children at (10, 10) sized 50 by 50 and at (40, 80) sized 100 by 20 give the
      // origin (10, 10) and the size 130 by 90.
      if (!any)
      {
         lowest = start;
         highest = end;
         any = true;
         continue;
      }
      lowest.set(std::min(lowest.x, start.x), std::min(lowest.y, start.y));
      highest.set(std::max(highest.x, end.x), std::max(highest.y, end.y));
   }
   if (any)
   {
      mChildrenOrigin = lowest;
      mChildrenSize = highest - lowest;
   }
   return any;
}

// Hidden children move as well, so they keep their place relative to the others when shown.
void GuiScrollCtrl::moveChildren(const Point2I& delta)
{
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = childAtIndex(this, i))
         child->setPosition(child->getPosition() + delta);
}

void GuiScrollCtrl::computeSizes()
{
   const S32 t = mProfile ? mProfile->mBorderThickness : 1;
   mContentOrigin.set(t + mChildMargin.x, t + mChildMargin.y);
   // Border and margin are taken off on both sides: an extent of 200 with a border of 1 and no
   // margin leaves 198.
   mContentSize = mExtent - Point2I(2 * (mChildMargin.x + t), 2 * (mChildMargin.y + t));

   // Shown means that a bar is drawn and takes up room, enabled means that the content overflows
   // the axis. An alwaysOn bar may be shown and still disabled.
   mHBarEnabled = false;
   mVBarEnabled = false;
   mVBarShown = mForceVScrollBar == ScrollBarAlwaysOn;
   mHBarShown = mForceHScrollBar == ScrollBarAlwaysOn;
   requestRedraw();

   if (measureChildren())
   {
      if (mVBarShown)
         mContentSize.x -= mBarThickness;
      if (mHBarShown)
         mContentSize.y -= mBarThickness;
      // The horizontal bar is decided first because its height counts in the vertical test. Take a
      // content area of 198 by 198, bars of 16 and a child of 190 by 300: the width fits, the
      // height does not, the vertical bar cuts the width to 182, and so the horizontal bar is
      // needed after all.
      if (mChildrenSize.x > mContentSize.x && mForceHScrollBar == ScrollBarDynamic)
      {
         mHBarShown = true;
         mContentSize.y -= mBarThickness;
      }
      if (mChildrenSize.y > mContentSize.y && mForceVScrollBar == ScrollBarDynamic)
      {
         mVBarShown = true;
         mContentSize.x -= mBarThickness;
         // The vertical bar's width may now call for the horizontal one.
         if (mChildrenSize.x > mContentSize.x && !mHBarShown && mForceHScrollBar == ScrollBarDynamic)
         {
            mHBarShown = true;
            mContentSize.y -= mBarThickness;
         }
      }

      // Pull the children back into the content area.
      const Point2I contentEnd = mContentOrigin + mContentSize;
      const Point2I childrenEnd = mChildrenOrigin + mChildrenSize;
      // Gives the shift that closes a gap at either end without opening one at the start. For
      // content from 0 to 100, children from -80 to 70 move by 30 and end at 100, while shorter
      // ones from -80 to -30 move by 80 and start at 0.
      auto pullBack = [](S32 contentStart, S32 contentStop, S32 childrenStart, S32 childrenStop)
      {
         if (childrenStart > contentStart)
            return contentStart - childrenStart;
         if (contentStop > childrenStop)
            return std::min(contentStart - childrenStart, contentStop - childrenStop);
         return 0;
      };
      Point2I delta(pullBack(mContentOrigin.x, contentEnd.x, mChildrenOrigin.x, childrenEnd.x),
                    pullBack(mContentOrigin.y, contentEnd.y, mChildrenOrigin.y, childrenEnd.y));
      if (mNeverResizeChildren)
         delta.x = 0;
      if (delta != Point2I(0, 0))
      {
         moveChildren(delta);
         mChildrenOrigin = mChildrenOrigin + delta;
      }

      // Set whether or not the bar is shown, so with alwaysOff the keys can still scroll the axis;
      // hitTestPart requires both flags.
      mHBarEnabled = mChildrenSize.x > mContentSize.x;
      mVBarEnabled = mChildrenSize.y > mContentSize.y;
      // The scroll is read off the children's place and not kept on its own: content origin 1 and
      // children at -49 mean a scroll of 50.
      mScrollPosition = mContentOrigin - mChildrenOrigin;
   }

   // Locked axes size every child to the view, hidden ones too, so a child shown later fits.
   mInLayout = true;
   // mInLayout is set around these resizes so that onChildResized ignores them; otherwise each one
   // would start computeSizes again.
   if (!mNeverResizeChildren)
   {
      if (mLockVertScroll)
         for (U32 i = 0; i < size(); i++)
            if (GuiControl* child = childAtIndex(this, i))
               child->setHeight(mContentSize.y);
      if (mLockHorizScroll)
         for (U32 i = 0; i < size(); i++)
            if (GuiControl* child = childAtIndex(this, i))
               child->setWidth(mContentSize.x);
   }
   mInLayout = false;
   // Tracks before thumbs: updateThumbs reads the track rects set here.
   layoutBarRects();
   updateThumbs();
}

// T is the thickness across a bar and L the arrow length along it. The rects of a hidden bar keep
// their former values, so readers check the shown flag first.
void GuiScrollCtrl::layoutBarRects()
{
   const S32 t = mProfile ? mProfile->mBorderThickness : 1;
   const S32 W = mExtent.x, H = mExtent.y, T = mBarThickness, L = mArrowLength;
   if (mHBarShown)
   {
      // With both bars shown, the far arrow moves in by the other bar's thickness less one pixel.
      // For W 200, t 1, T 16 and L 18, the right arrow starts at 166 and the track runs from 19
      // for 147 pixels, right up to it.
      const S32 s = mVBarShown ? T - 1 : 0;
      mLeftArrowRect = RectI(t, H - T - t, L, T);
      mRightArrowRect = RectI(W - L - s - t, H - T - t, L, T);
      mHTrackRect = RectI(t + L, H - T - t, mRightArrowRect.point.x - t - L, T);
   }
   if (mVBarShown)
   {
      const S32 s = mHBarShown ? T - 1 : 0;
      mUpArrowRect = RectI(W - T - t, t, T, L);
      mDownArrowRect = RectI(W - T - t, H - L - s - t, T, L);
      mVTrackRect = RectI(W - T - t, t + L, T, mDownArrowRect.point.y - t - L);
   }
}

namespace
{
/// Thumb length and start along one bar. Products run in 64 bits: long content times a track
/// overflows 32.
void thumbAlong(bool constant, S32 minLength, S32 contentSize, S32 childrenSize, S32 trackStart,
                S32 trackLength, S32 scroll, S32& length, S32& position)
{
   // The thumb's share of the track equals the view's share of the content, but never less than
   // minLength. A view of 200 over 800 on a track of 160 gives a thumb of 40.
   if (constant)
      length = minLength;
   else
      length = std::max(minLength, S32(std::ceil(F64(contentSize) * F64(trackLength) / F64(childrenSize))));
   // The thumb travels over the track less its own length, so it touches the end at full scroll.
   // In that example with the track at 20, a scroll of 300 out of 600 puts it at 20 + 120 * 300 /
   // 600 = 80. Content that fits has no range, and the test avoids dividing by zero.
   const S64 range = S64(childrenSize) - S64(contentSize);
   position = trackStart + (range > 0 ? S32(S64(trackLength - length) * S64(scroll) / range) : 0);
}
} // namespace

// A disabled axis keeps its old thumb values; hit testing and drawing pass over the thumb in that
// case.
void GuiScrollCtrl::updateThumbs()
{
   if (mHBarEnabled && mChildrenSize.x > 0)
      thumbAlong(mUseConstantHeightThumb, mMinThumbLength, mContentSize.x, mChildrenSize.x,
                 mHTrackRect.point.x, mHTrackRect.extent.x, mScrollPosition.x, mHThumbLength, mHThumbPos);
   if (mVBarEnabled && mChildrenSize.y > 0)
      thumbAlong(mUseConstantHeightThumb, mMinThumbLength, mContentSize.y, mChildrenSize.y,
                 mVTrackRect.point.y, mVTrackRect.extent.y, mScrollPosition.y, mVThumbLength, mVThumbPos);
}

// --- scrolling -------------------------------------------------------------------------------------------

void GuiScrollCtrl::setScrollPosition(S32 x, S32 y)
{
   // Compares the request before clamping. Asking for 350 at a limit of 300 therefore moves
   // nothing but still raises onScroll.
   if (size() == 0 || Point2I(x, y) == mScrollPosition)
      return;
   requestRedraw();
   const Point2I clamped(clampScroll(x, mChildrenSize.x, mContentSize.x),
                         clampScroll(y, mChildrenSize.y, mContentSize.y));
   // The clamped difference is applied to the scroll, the cached origin and the children, with the
   // sign reversed for the last two. Changing one without the others would make the next delta
   // wrong.
   const Point2I delta = clamped - mScrollPosition;
   mScrollPosition = mScrollPosition + delta;
   mChildrenOrigin = mChildrenOrigin - delta;
   moveChildren(Point2I(-delta.x, -delta.y));
   updateThumbs();
   // Raised last, when the children and thumbs are in place. A handler may delete this control, so
   // a caller that goes on must hold it and test isDeleted, as onPreRender does.
   raiseOnScroll();
}

void GuiScrollCtrl::scrollByPart(S32 part)
{
   requestRedraw();
   if (size() == 0)
      return;
   // The first child sets the size of a step; 30 by 30 serves when it is not a GuiControl.
   GuiControl* first = childAtIndex(this, 0);
   // The step is a column width (x) and a row height (y).
   const Point2I step = first ? first->getScrollStep() : Point2I(30, 30);
   const S32 row = step.y, column = step.x;
   // A page leaves one row of the old view in sight: a view of 198 with rows of 30 moves by 168.
   // When a row is as tall as the view or taller, the page moves by 1, so it still advances.
   const S32 pageHeight = row < mContentSize.y ? mContentSize.y - row : 1;
   const S32 pageWidth = column < mContentSize.x ? mContentSize.x - column : 1;
   // Parts of a disabled axis do nothing. Thumb parts and NoPart match no case in either switch,
   // so beginPart can pass whatever it hit.
   if (mVBarEnabled)
      switch (part)
      {
      case ArrowUp:
         scrollBy(0, -row);
         return;
      case ArrowDown:
         scrollBy(0, row);
         return;
      case PageUp:
         scrollBy(0, -pageHeight);
         return;
      case PageDown:
         scrollBy(0, pageHeight);
         return;
      default:
         break;
      }
   if (mHBarEnabled)
      switch (part)
      {
      case ArrowLeft:
         scrollBy(-column, 0);
         return;
      case ArrowRight:
         scrollBy(column, 0);
         return;
      case PageLeft:
         scrollBy(-pageWidth, 0);
         return;
      case PageRight:
         scrollBy(pageWidth, 0);
         return;
      default:
         break;
      }
}

// Takes the rect in content coordinates, the same space as mScrollPosition.
void GuiScrollCtrl::ensureRectVisible(RectI rect)
{
   // Trimming an oversized rect to the view makes its start the part that is shown, since its end
   // could not fit as well.
   rect.extent.x = std::min(rect.extent.x, mContentSize.x);
   rect.extent.y = std::min(rect.extent.y, mContentSize.y);
   // Gives the smallest move that brings the span into view. At a scroll of 100 with a view of
   // 200, a span from 280 to 330 needs 30; one starting at 60 needs -40.
   auto deltaAlong = [](S32 start, S32 length, S32 scroll, S32 view)
   {
      if (start < scroll)
         return start - scroll;
      if (start + length > scroll + view)
         return start + length - (scroll + view);
      return 0;
   };
   const Point2I delta(deltaAlong(rect.point.x, rect.extent.x, mScrollPosition.x, mContentSize.x),
                       deltaAlong(rect.point.y, rect.extent.y, mScrollPosition.y, mContentSize.y));
   // Skipping the call when nothing has to move also keeps onScroll from being raised.
   if (delta != Point2I(0, 0))
      setScrollPosition(mScrollPosition.x + delta.x, mScrollPosition.y + delta.y);
}

void GuiScrollCtrl::scrollToObject(GuiControl* control)
{
   // Positions are summed up the parent chain until this control is met. The children have been
   // shifted by scrolling, so adding mScrollPosition brings the sum back to content coordinates.
   // The control must not be null.
   Point2I position = control->getPosition();
   for (GuiControl* walk = control->getParent(); walk; walk = walk->getParent())
   {
      if (walk == this)
      {
         ensureRectVisible(RectI(position + mScrollPosition, control->getExtent()));
         return;
      }
      position = position + walk->getPosition();
   }
   Con::errorPrintf(
       "GuiScrollCtrl::scrollToObject() - Specified object is not a child of this scroll control (%d)!",
       control->getId());
}

void GuiScrollCtrl::scrollByAnimated(S32 dx, S32 dy)
{
   if (size() == 0)
      return;
   // Further wheel events add to the target and not to the position reached so far, so quick turns
   // add up: two events of 120 from 0 aim at 240.
   if (mAnimating)
      mAnimTarget = mAnimTarget + Point2I(dx, dy);
   else
      mAnimTarget = mScrollPosition + Point2I(dx, dy);
   requestRedraw();
   // The target must be reachable, because onPreRender ends the animation only when the scroll
   // equals it and setScrollPosition stops at these same limits.
   mAnimTarget.set(clampScroll(mAnimTarget.x, mChildrenSize.x, mContentSize.x),
                   clampScroll(mAnimTarget.y, mChildrenSize.y, mContentSize.y));
   mAnimating = true;
}

// Both edges count as inside, so a rect that ends exactly at the edge of the view is in view.
bool GuiScrollCtrl::isPointInView(const Point2I& point) const
{
   return point.x >= mScrollPosition.x && point.x <= mScrollPosition.x + mContentSize.x &&
          point.y >= mScrollPosition.y && point.y <= mScrollPosition.y + mContentSize.y;
}

bool GuiScrollCtrl::isRectInView(const RectI& rect) const
{
   return isPointInView(rect.point) && isPointInView(rect.point + rect.extent);
}

// --- hit testing and the mouse ---------------------------------------------------------------------------

S32 GuiScrollCtrl::hitTestPart(const Point2I& p) const
{
   // A bar that is shown but disabled takes no hits.
   if (mVBarEnabled && mVBarShown)
   {
      if (mUpArrowRect.pointInRect(p))
         return ArrowUp;
      if (mDownArrowRect.pointInRect(p))
         return ArrowDown;
      if (mVTrackRect.pointInRect(p))
      {
         // The thumb divides the track: with a start of 80 and a length of 40, 79 pages up, 80 to
         // 119 grab the thumb and 120 pages down.
         if (p.y < mVThumbPos)
            return PageUp;
         if (p.y < mVThumbPos + mVThumbLength)
            return ThumbVertical;
         return PageDown;
      }
   }
   if (mHBarEnabled && mHBarShown)
   {
      if (mLeftArrowRect.pointInRect(p))
         return ArrowLeft;
      if (mRightArrowRect.pointInRect(p))
         return ArrowRight;
      if (mHTrackRect.pointInRect(p))
      {
         if (p.x < mHThumbPos)
            return PageLeft;
         if (p.x < mHThumbPos + mHThumbLength)
            return ThumbHorizontal;
         return PageRight;
      }
   }
   return NoPart;
}

GuiControl* GuiScrollCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // Points on the border or the bars belong to this control, even where a scrolled child reaches
   // beneath them. Without this the child would take the presses meant for the bars.
   const S32 b = mProfile ? mProfile->mBorderThickness : 0;
   const S32 right = mExtent.x - b - (mVBarShown ? mBarThickness : 0);
   const S32 bottom = mExtent.y - b - (mHBarShown ? mBarThickness : 0);
   if (point.x < b || point.y < b || point.x >= right || point.y >= bottom)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

void GuiScrollCtrl::beginPart(const Point2I& p)
{
   mActivePart = hitTestPart(p);
   // Lies in the future, so the first repeat in onPreRender waits for this delay plus the part's
   // own repeat interval.
   mNextRepeatTime = Platform::virtualMillis() + FirstRepeatDelayMs;
   // The first step happens at the press itself; a thumb does not scroll here and waits for the
   // drag.
   scrollByPart(mActivePart);
   if (mActivePart == ThumbVertical)
   {
      // Remembered for the whole drag: the snap-back returns to it, and the axis not being dragged
      // is held at it.
      mDragAnchor = mScrollPosition;
      // Keeps the gripped spot under the pointer, so the thumb does not jump to it when the drag
      // starts.
      mThumbGrabOffset = p.y - mVThumbPos;
   }
   else if (mActivePart == ThumbHorizontal)
   {
      mDragAnchor = mScrollPosition;
      mThumbGrabOffset = p.x - mHThumbPos;
   }
}

void GuiScrollCtrl::onMouseDown(const GuiInputEvent& event)
{
   lockMouse();
   mPressed = true;
   requestRedraw();
   beginPart(toLocalPoint(event.mousePoint));
}

bool GuiScrollCtrl::editorMouseDown(const GuiInputEvent& event)
{
   // Without Alt, or away from the bars, the press is reported as not handled. mPressed is not set
   // here, so a held arrow steps once and does not repeat.
   const Point2I p = toLocalPoint(event.mousePoint);
   if (!(event.modifier & SI_ALT) || hitTestPart(p) == NoPart)
      return false;
   requestRedraw();
   beginPart(p);
   return true;
}

void GuiScrollCtrl::dragThumb(const Point2I& p, S32 axis)
{
   // An axis of 1 stands for vertical and 0 for horizontal. Pointer values run along the track,
   // across values at right angles to it.
   const RectI& track = axis ? mVTrackRect : mHTrackRect;
   const S32 pointer = axis ? p.y : p.x;
   const S32 across = axis ? p.x : p.y;
   const S32 trackStart = axis ? track.point.y : track.point.x;
   const S32 trackLength = axis ? track.extent.y : track.extent.x;
   const S32 acrossStart = axis ? track.point.x : track.point.y;
   const S32 acrossLength = axis ? track.extent.x : track.extent.y;
   const bool near =
       pointer >= trackStart - DragTolerance && pointer <= trackStart + trackLength - 1 + DragTolerance &&
       across >= acrossStart - DragTolerance && across <= acrossStart + acrossLength - 1 + DragTolerance;
   if (!near)
   {
      // Too far from the track: the content snaps back to where the drag began.
      setScrollPosition(mDragAnchor.x, mDragAnchor.y);
      return;
   }
   // Nothing happens while the thumb would stay where it is, which avoids rounding the scroll to a
   // thumb pixel on a mere press or sideways move.
   const S32 thumbStart = pointer - mThumbGrabOffset;
   if (thumbStart == (axis ? mVThumbPos : mHThumbPos))
      return;
   // No drag scroll when the thumb fills the track; 64-bit products for long content.
   const S64 free = S64(trackLength) - S64(axis ? mVThumbLength : mHThumbLength);
   if (free <= 0)
      return;
   // Reverses thumbAlong: a track of 160 at 20 with a thumb of 40 leaves 120 free, so a thumb
   // start of 80 over a range of 600 gives 600 * 60 / 120 = 300.
   const S64 range = axis ? S64(mChildrenSize.y) - mContentSize.y : S64(mChildrenSize.x) - mContentSize.x;
   const S64 scroll = range * (S64(thumbStart) - trackStart) / free;
   // A pointer past the track's start gives a negative scroll, which setScrollPosition raises to
   // 0. The limits here only make the narrowing to 32 bits exact.
   const S32 value = S32(std::max<S64>(INT_MIN, std::min<S64>(INT_MAX, scroll)));
   if (axis)
      setScrollPosition(mDragAnchor.x, value);
   else
      setScrollPosition(value, mDragAnchor.y);
}

void GuiScrollCtrl::onMouseDragged(const GuiInputEvent& event)
{
   requestRedraw();
   const Point2I p = toLocalPoint(event.mousePoint);
   if (mActivePart == ThumbVertical)
      dragThumb(p, 1);
   else if (mActivePart == ThumbHorizontal)
      dragThumb(p, 0);
   else
      // Leaving the arrow or page pauses its repeat; coming back resumes it.
      mPressed = hitTestPart(p) == mActivePart;
}

void GuiScrollCtrl::onMouseUp(const GuiInputEvent& event)
{
   unlockMouse();
   requestRedraw();
   mActivePart = NoPart;
   mPressed = false;
}

bool GuiScrollCtrl::onWheel(const GuiInputEvent& event)
{
   // An awake and visible control reports the wheel as handled even if it has no children or
   // cannot move further.
   if (!mAwake || !mVisible)
      return false;
   requestRedraw();
   if (size() > 0)
   {
      // The sign flips because a positive wheel delta means towards the start: 120 lowers the
      // scroll by 120.
      const S32 d = -S32(event.wheelDelta);
      if (event.wheelAxis == 1)
         scrollByAnimated(0, d);
      else
         scrollByAnimated(d, 0);
   }
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   return onWheel(event);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   return onWheel(event);
}

bool GuiScrollCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mWillFirstRespond)
      return Parent::onKeyDown(event);
   S32 part;
   switch (event.keyCode)
   {
   case KEY_PAGE_DOWN:
      part = PageDown;
      break;
   case KEY_PAGE_UP:
      part = PageUp;
      break;
   case KEY_LEFT:
      part = ArrowLeft;
      break;
   case KEY_UP:
      part = ArrowUp;
      break;
   case KEY_RIGHT:
      part = ArrowRight;
      break;
   case KEY_DOWN:
      part = ArrowDown;
      break;
   default:
      // Home and End included: they do not scroll.
      return Parent::onKeyDown(event);
   }
   // The key counts as handled even when the axis has nothing to scroll.
   scrollByPart(part);
   return true;
}

// --- the frame -------------------------------------------------------------------------------------------

void GuiScrollCtrl::refreshChildHover()
{
   // The animation moves the children under a resting cursor, and no mouse event comes from that.
   // Sending them a move with the cursor's position lets them update what lies beneath it.
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   GuiInputEvent event;
   event.mousePoint = root->getCursorPos();
   for (U32 i = 0; i < size() && !isDeleted(); i++)
      if (GuiControl* child = childAtIndex(this, i))
         child->onMouseMove(event);
}

void GuiScrollCtrl::onPreRender()
{
   // The scroll calls below can raise onScroll, and a handler may delete this control, hence the
   // tests after them.
   SimObjectHold hold(this);
   Parent::onPreRender();
   if (isDeleted())
      return;
   const U32 now = Platform::virtualMillis();
   // Unsigned subtraction stays right when the millisecond counter wraps around.
   const U32 elapsed = now - mLastFrameTime;
   mLastFrameTime = now;

   if (mAnimating)
   {
      Point2I next = mAnimTarget;
      // With a speed of 0 or less, the scroll goes to the target within this one frame.
      if (mScrollAnimSpeed > 0)
      {
         // The factor is 1/32, so the speed counts pixels per 32 ms. At a speed of 20, a frame of
         // 16 ms moves 10 pixels, and toward cuts the last step short so that it does not
         // overshoot.
         const S32 step = S32(F32(elapsed) * 0.03125f * F32(mScrollAnimSpeed));
         auto toward = [step](S32 from, S32 to)
         {
            if (from == to)
               return from;
            return to > from ? std::min(to, from + step) : std::max(to, from - step);
         };
         next.set(toward(mScrollPosition.x, mAnimTarget.x), toward(mScrollPosition.y, mAnimTarget.y));
      }
      setScrollPosition(next.x, next.y);
      if (isDeleted())
         return;
      if (mScrollPosition == mAnimTarget)
         mAnimating = false;
      refreshChildHover();
      if (isDeleted())
         return;
   }

   // Relies on the order of the part values: arrows first, then pages, with the thumbs outside
   // this range.
   if (mPressed && mActivePart >= ArrowUp && mActivePart <= PageRight)
   {
      const S32 delay = mActivePart <= ArrowRight ? ArrowRepeatMs : PageRepeatMs;
      // Taken as signed, since mNextRepeatTime lies ahead of now during the first delay and the
      // difference is then negative.
      const S32 since = S32(now - mNextRepeatTime);
      if (since > 0 && since > delay)
      {
         // Counting restarts from now, so a slow frame causes one repeat and not a burst to catch
         // up.
         mNextRepeatTime = now;
         scrollByPart(mActivePart);
      }
   }
}

// --- waking ----------------------------------------------------------------------------------------------

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Starts the frame clock afresh, so the time spent asleep does not count as elapsed in the
   // first frame.
   mLastFrameTime = Platform::virtualMillis();
   if (mProfile)
      mProfile->loadNinePartImages();
   mTextureObject = mProfile ? mProfile->texture() : nullptr;
   if (mTextureObject && mProfile->constructBitmapArray() >= BarImageCount)
   {
      // The smallest thumb is its two end caps with no middle. The vertical images give the
      // measures for both bars, and computeSizes must come after them because the layout reads all
      // three.
      mMinThumbLength = image(6).extent.y + image(12).extent.y;
      mBarThickness = image(15).extent.x;
      mArrowLength = image(0).extent.y;
      computeSizes();
   }
   else
      Con::warnPrintf("No texture loaded for scroll control named %s with profile %s",
                      getName() ? getName() : "", mProfile && mProfile->getName() ? mProfile->getName() : "");
   return true;
}

void GuiScrollCtrl::onSleep()
{
   // Dropping the held part keeps an arrow from repeating by itself after the next wake.
   mPressed = false;
   mActivePart = NoPart;
   Parent::onSleep();
   mTextureObject = nullptr;
}

void GuiScrollCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   computeSizes();
}

bool GuiScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   if (!isDeleted())
      computeSizes();
   return true;
}

void GuiScrollCtrl::onChildResized(GuiControl* child)
{
   // The first test breaks the loop in which computeSizes resizes a child and the child reports
   // back.
   if (mInLayout || mNeverResizeChildren)
      return;
   mPendingLayout |= relayoutSelf;
   computeSizes();
}

// --- drawing ---------------------------------------------------------------------------------------------

RectI GuiScrollCtrl::image(S32 index) const
{
   return mProfile ? mProfile->bitmapArrayRect(U32(index)) : RectI();
}

void GuiScrollCtrl::drawImage(S32 index, const Point2I& at)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   // The modulation colour is shared drawing state; a colour left by other drawing would tint the
   // image. Device and texture are expected to exist, which onRender checks before it draws the
   // bars.
   draw->resetModulationColor();
   draw->drawTexturePartAt(mTextureObject, at, image(index));
}

void GuiScrollCtrl::stretchImage(S32 index, const RectI& destination)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   draw->resetModulationColor();
   draw->drawTexturePartStretched(mTextureObject, destination, image(index));
}

void GuiScrollCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Fill, border and children are clipped to the content area.
   const RectI content(offset + mContentOrigin, mContentSize);
   // Intersects the content area with the update rect. If nothing remains, the children are
   // skipped and only frame and bars are drawn.
   const S32 left = std::max(content.point.x, updateRect.point.x);
   const S32 top = std::max(content.point.y, updateRect.point.y);
   const S32 right = std::min(content.point.x + content.extent.x, updateRect.point.x + updateRect.extent.x);
   const S32 bottom = std::min(content.point.y + content.extent.y, updateRect.point.y + updateRect.extent.y);
   if (right > left && bottom > top)
   {
      const RectI clip(left, top, right - left, bottom - top);
      device->applyClipRect(clip);
      Parent::onRender(offset, clip);
   }
   if (!mTextureObject)
      return;
   // The clip opens up again because the frame and the bars lie outside the content area.
   device->applyClipRect(updateRect);
   if (NinePart* frame = mProfile->ninePart(0))
      frame->render(mProfile, RectI(offset, mExtent), updateRect, true, 1.0f, false);
   if (mVBarShown)
   {
      if (mHBarShown)
         renderCorner(offset);
      renderVerticalBar(offset);
   }
   if (mHBarShown)
      renderHorizontalBar(offset);
}

void GuiScrollCtrl::renderVerticalBar(const Point2I& offset)
{
   if (!mTextureObject)
      return;
   auto held = [this](S32 part) { return mActivePart == part && mPressed; };
   Point2I pos = offset + mUpArrowRect.point;
   // Images come in threes of normal, pressed and disabled: 0 to 2 for the up arrow, 3 to 5 for
   // the down arrow, 15 to 17 for the track. Thumb images have a normal and a pressed form,
   // starting at 6 for the top, 9 for the middle and 12 for the bottom.
   const S32 up = !mVBarEnabled ? 2 : (held(ArrowUp) ? 1 : 0);
   drawImage(up, pos);
   pos.y += image(up).extent.y;

   const S32 track = !mVBarEnabled ? 17 : (held(PageDown) ? 16 : 15);
   // The track is stretched over whatever is left between the two arrows.
   const S32 trackHeight = offset.y + mDownArrowRect.point.y - pos.y;
   if (trackHeight > 0)
      stretchImage(track, RectI(pos, Point2I(image(track).extent.x, trackHeight)));
   pos.y += trackHeight;

   drawImage(!mVBarEnabled ? 5 : (held(ArrowDown) ? 4 : 3), pos);

   if (!mVBarEnabled)
      return;
   const S32 shift = held(ThumbVertical) ? 1 : 0;
   pos.y = offset.y + mVThumbPos;
   drawImage(6 + shift, pos);
   pos.y += image(6 + shift).extent.y;
   // Caps of 8 each on a thumb of 40 leave 24 to stretch. At the minimum length nothing is left
   // and the caps meet.
   const S32 middle = mVThumbLength - image(12 + shift).extent.y - image(6 + shift).extent.y;
   if (middle > 0)
      stretchImage(9 + shift, RectI(pos, Point2I(image(9 + shift).extent.x, middle)));
   pos.y += std::max(middle, 0);
   drawImage(12 + shift, pos);
}

void GuiScrollCtrl::renderHorizontalBar(const Point2I& offset)
{
   if (!mTextureObject)
      return;
   auto held = [this](S32 part) { return mActivePart == part && mPressed; };
   Point2I pos = offset + mLeftArrowRect.point;
   // The horizontal set follows the vertical one in the same pattern: 18 for the left arrow, 21
   // for the right arrow, 24, 27 and 30 for the thumb and 33 for the track.
   const S32 leftImage = !mHBarEnabled ? 20 : (held(ArrowLeft) ? 19 : 18);
   drawImage(leftImage, pos);
   pos.x += image(leftImage).extent.x;

   const S32 track = !mHBarEnabled ? 35 : (held(PageLeft) ? 34 : 33);
   const S32 trackWidth = offset.x + mRightArrowRect.point.x - pos.x;
   if (trackWidth > 0)
      stretchImage(track, RectI(pos, Point2I(trackWidth, image(track).extent.y)));
   pos.x += trackWidth;

   drawImage(!mHBarEnabled ? 23 : (held(ArrowRight) ? 22 : 21), pos);

   if (!mHBarEnabled)
      return;
   const S32 shift = held(ThumbHorizontal) ? 1 : 0;
   pos.x = offset.x + mHThumbPos;
   drawImage(24 + shift, pos);
   pos.x += image(24 + shift).extent.x;
   const S32 middle = mHThumbLength - image(30 + shift).extent.x - image(24 + shift).extent.x;
   if (middle > 0)
      stretchImage(27 + shift, RectI(pos, Point2I(middle, image(27 + shift).extent.y)));
   pos.x += std::max(middle, 0);
   drawImage(30 + shift, pos);
}

void GuiScrollCtrl::renderCorner(const Point2I& offset)
{
   // Fills the square where the bars meet. With the right arrow at 166 and 18 long it starts at
   // 183, the left edge of a 16 pixel vertical bar in a width of 200 with a border of 1.
   drawImage(36, Point2I(offset.x + mRightArrowRect.point.x + mRightArrowRect.extent.x - 1,
                         offset.y + mRightArrowRect.point.y));
}

// --- methods ---------------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiScrollCtrl, computeSizes, void, (), , 0, 0,
   "Refresh sizing and positioning of child controls.")
{
   object->computeSizes();
}

DefineSimMethod(GuiScrollCtrl, getScrollPosition, Point2I, (), , 0, 0,
   "Get the current coordinates of the scrolled content.\n\n@return The current position of the scrolled "
   "content.")
{
   return object->scrollPosition();
}

DefineSimMethod(GuiScrollCtrl, getScrollPositionX, S32, (), , 0, 0,
   "Get the current X coordinate of the scrolled content.\n\n@return The current X coordinate of the scrolled "
   "content.")
{
   return object->scrollPosition().x;
}

DefineSimMethod(GuiScrollCtrl, getScrollPositionY, S32, (), , 0, 0,
   "Get the current Y coordinate of the scrolled content.@return The current Y coordinate of the scrolled "
   "content.")
{
   return object->scrollPosition().y;
}

DefineSimMethod(GuiScrollCtrl, scrollToBottom, void, (), , 0, 0,
   "Scroll all the way to the bottom of the vertical scrollbar and the left of the horizontal bar.")
{
   // The largest S32 is cut down to the real limit by clampScroll, so the content height need not
   // be known here: 800 of content in a view of 200 ends at 600.
   object->setScrollPosition(0, 0x7FFFFFFF);
}

DefineSimMethod(GuiScrollCtrl, scrollToObject, void, ( GuiControl* control ), , 0, 0,
   "Scroll the control so that the given child @a control is visible.\n\n@param control A child control.")
{
   // scrollToObject uses the control without a test, so null is stopped here.
   if (control)
      object->scrollToObject(control);
}

DefineSimMethod(GuiScrollCtrl, scrollToTop, void, (), , 0, 0,
   "Scroll all the way to the top of the vertical and left of the horizontal scrollbar.")
{
   object->setScrollPosition(0, 0);
}

DefineSimMethod(GuiScrollCtrl, setScrollPosition, void, ( S32 x, S32 y ), , 0, 0,
   "Set the position of the scrolled content.\n\n@param x Position on X axis.\n@param y Position on y axis.\n")
{
   object->setScrollPosition(x, y);
}
// clang-format on
