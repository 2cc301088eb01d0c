/*
 * Shows a box with nine square handles and lets the mouse move or resize it. The box is stored as
 * fractions of the control's extent, and boxInPixels turns it into local pixels for both drawing
 * and hit testing, so a handle is grabbed where it is drawn. A press picks a handle and notes the
 * mouse position; each drag step adds the travel since the step before, keeps the box inside 0..1
 * and then calls the script; the release lets the handle go. Pixel sums run in 64 bits because a
 * box may lie at the integer limits.
 */
#include "gui/editor/guiRectHandles.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "math/mRect.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiRectHandles, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "Draws a box with handles for the user to manipulate.");
DefineSimCreateExport(GuiRectHandles);
SIM_REF_TYPE(GuiRectHandles);

ConsoleDocClass(GuiRectHandles, "@brief Draws a box with handles for the user to manipulate.\n\n"
                                "handleRect holds the box in fractions of the control's extent. Dragging "
                                "the centre handle moves the box, the other eight move its edges and "
                                "corners, and onHandleRectChange() is called after each drag step when "
                                "the control has it. Editor use only.\n\n"
                                "@ingroup GuiUtil");

namespace
{
// Zero has to stay the "nothing hit" value, since the header starts mHitHandle at a plain 0.
enum Handle
{
   HandleNone = 0,
   HandleTopLeft,
   HandleTop,
   HandleTopRight,
   HandleRight,
   HandleBottomRight,
   HandleBottom,
   HandleBottomLeft,
   HandleLeft,
   HandleCentre,
};

// Handles further than this outside the update rectangle are not drawn, and the box's edges out there
// move to it.
const S32 kDrawReach = 1 << 20;

bool finite(const RectF& r)
{
   return RectMath::finiteRect(r);
}

/// A pixel position scaled from the box's fractions, held in the integer range before converting.
S32 toPixels(F32 extent, F32 fraction)
{
   // Clamped in F64 because F32 cannot hold S32_MAX exactly and converting a value out of range is
   // undefined. The result is cut toward zero: 0.25 of 200 is 50, 0.5 of 101 is 50.
   return S32(std::clamp(F64(extent) * F64(fraction), F64(S32_MIN), F64(S32_MAX)));
}
} // namespace

void GuiRectHandles::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiRectHandles);
   registerField("handleRect", TypeRectF, Offset(mHandleRect, GuiRectHandles), "RectF of handle's box.");
   registerField("handleSize", TypeS32, Offset(mHandleSize, GuiRectHandles), "Size of handles in pixels.");
   registerField("useCustomColor", TypeBool, Offset(mUseCustomColor, GuiRectHandles),
                 "Use given custom color for handles.");
   registerField("handleColor", TypeColorI, Offset(mHandleColor, GuiRectHandles),
                 "Use given custom color for handles.");
   Parent::initPersistFields();
}

bool GuiRectHandles::boxInPixels(RectI& box) const
{
   // Must come before the scaling: a NaN would pass through the clamp in toPixels unchanged.
   if (!finite(mHandleRect))
      return false;
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   // Corner and size are cut separately, so the far edge can fall a pixel short: in a control 101
   // wide, a box at 0.5 with width 0.5 runs from 50 to 100.
   box = RectI(toPixels(w, mHandleRect.point.x), toPixels(h, mHandleRect.point.y),
               toPixels(w, mHandleRect.extent.x), toPixels(h, mHandleRect.extent.y));
   return true;
}

void GuiRectHandles::onMouseUp(const GuiInputEvent&)
{
   // Drags do nothing after this until a press hits a handle. A press inside the box but off the
   // handles leaves the value alone and relies on this reset.
   mHitHandle = HandleNone;
}

void GuiRectHandles::onMouseDown(const GuiInputEvent& event)
{
   const Point2I local = toLocalPoint(event.mousePoint);
   RectI box;
   // In 64 bits: a box at the integer limits has corner and extent sums beyond them.
   if (!boxInPixels(box) || local.x < box.point.x || local.y < box.point.y ||
       local.x >= S64(box.point.x) + box.extent.x || local.y >= S64(box.point.y) + box.extent.y)
   {
      mHitHandle = HandleNone;
      return;
   }
   const S64 dx = S64(local.x) - box.point.x, dy = S64(local.y) - box.point.y;
   const S64 s = mHandleSize, h = s / 2;
   const S64 bw = box.extent.x, bh = box.extent.y;
   // In a box narrower than two handles both can hold, and pick tests left first: with width 15
   // and handle size 10, offset 7 counts as left. Top wins over bottom in the same way.
   const bool left = dx < s, right = dx >= bw - s;
   // With width 100 and handle size 10 this covers offsets 45 to 54, the same pixels onRender
   // fills.
   const bool middle = dx >= bw / 2 - h && dx < bw / 2 + h;
   auto pick = [&](S32 l, S32 r, S32 m)
   {
      if (left)
         mHitHandle = l;
      else if (right)
         mHitHandle = r;
      else if (middle)
         mHitHandle = m;
   };
   // The row chooses which three handles are possible, and pick then chooses by column. In a box
   // of 100 by 60 with handles of 10, offset (50, 3) is the top handle and (50, 30) the centre.
   if (dy < s)
      pick(HandleTopLeft, HandleTopRight, HandleTop);
   else if (dy >= bh - s)
      pick(HandleBottomLeft, HandleBottomRight, HandleBottom);
   else if (dy >= bh / 2 - h && dy < bh / 2 + h)
      pick(HandleLeft, HandleRight, HandleCentre);
   mMouseDownPos = local;
}

void GuiRectHandles::onMouseDragged(const GuiInputEvent& event)
{
   // A zero-size control or a box that is no number cannot take a drag step.
   if (mHitHandle == HandleNone || mExtent.x <= 0 || mExtent.y <= 0 || !finite(mHandleRect))
      return;
   const Point2I local = toLocalPoint(event.mousePoint);
   // Pixel travel becomes a fraction of the control: 10 pixels in a control 200 wide are 0.05.
   const F32 dx = F32(local.x - mMouseDownPos.x) / F32(mExtent.x);
   const F32 dy = F32(local.y - mMouseDownPos.y) / F32(mExtent.y);
   F32 x = mHandleRect.point.x, y = mHandleRect.point.y;
   F32 w = mHandleRect.extent.x, h = mHandleRect.extent.y;
   const F32 oldX = x, oldY = y;
   // Only the dragged sides change here. Handles that move the left or top edge get their matching
   // size change further down, once the position is clamped.
   switch (mHitHandle)
   {
   case HandleTopLeft:
      x += dx;
      y += dy;
      break;
   case HandleTop:
      y += dy;
      break;
   case HandleTopRight:
      w += dx;
      y += dy;
      break;
   case HandleRight:
      w += dx;
      break;
   case HandleBottomRight:
      w += dx;
      h += dy;
      break;
   case HandleBottom:
      h += dy;
      break;
   case HandleBottomLeft:
      x += dx;
      h += dy;
      break;
   case HandleLeft:
      x += dx;
      break;
   case HandleCentre:
      x += dx;
      y += dy;
      break;
   default:
      break;
   }
   // Has to precede the size correction, which uses the distance the edge really moved. With x
   // 0.1, w 0.4 and dx -0.3, x stops at 0 and w grows by 0.1 to 0.5, so the right edge stays at
   // 0.5.
   x = std::clamp(x, 0.0f, 1.0f);
   y = std::clamp(y, 0.0f, 1.0f);
   // Handles on the left or top edge keep the opposite edge where it was.
   if (mHitHandle == HandleTopLeft || mHitHandle == HandleBottomLeft || mHitHandle == HandleLeft)
      w += oldX - x;
   if (mHitHandle == HandleTopLeft || mHitHandle == HandleTop || mHitHandle == HandleTopRight)
      h += oldY - y;
   const bool move = mHitHandle == HandleCentre;
   // A left edge dragged past the right one makes the width negative; it becomes 0 here and the
   // box collapses at the mouse side instead of turning inside out.
   w = std::clamp(w, 0.0f, 1.0f);
   if (x + w > 1.0f)
   {
      // A moved box keeps its size and is pushed back, while a resized one is cut at the border: x
      // 0.8 with w 0.4 becomes x 0.6 when moving, but w 0.2 when resizing.
      if (move)
         x = 1.0f - w;
      else
         w = 1.0f - x;
   }
   h = std::clamp(h, 0.0f, 1.0f);
   if (y + h > 1.0f)
   {
      if (move)
         y = 1.0f - h;
      else
         h = 1.0f - y;
   }
   // Moves on even if clamping held the box still, so the box follows again as soon as the mouse
   // turns back.
   mMouseDownPos = local;
   mHandleRect = RectF(x, y, w, h);
   // Called last, so a script that reads handleRect sees the new box and nothing here touches the
   // control after the script has run.
   if (isProperlyAdded() && hasMethod("onHandleRectChange"))
      Con::executeMethod0(this, "onHandleRectChange");
}

void GuiRectHandles::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI rect = RectMath::withinReach(offset.x, offset.y, mExtent.x, mExtent.y, updateRect, kDrawReach);
   if (mProfile && mProfile->mOpaque)
      draw->drawFilledRect(rect, mProfile->mFillColor);
   if (mProfile && mProfile->mBorder != 0)
      drawProfileBorder(rect, mProfile);

   RectI box;
   if (boxInPixels(box))
   {
      // The handle colour also serves as the fallback when there is no profile.
      const ColorI color = mUseCustomColor || !mProfile ? mHandleColor : mProfile->mBorderColor;
      // In 64 bits, and only the handles near the update rectangle.
      const S64 bx = S64(offset.x) + box.point.x, by = S64(offset.y) + box.point.y;
      const S64 bw = box.extent.x, bh = box.extent.y, s = mHandleSize;
      draw->drawRectOutline(RectMath::withinReach(bx, by, bw, bh, updateRect, kDrawReach), color);
      struct Corner
      {
         S64 x, y;
      };
      // These squares have to match the zones tested in onMouseDown; a change to one needs the
      // same change to the other.
      const Corner corners[] = {
          {bx, by},
          {bx + bw - s, by},
          {bx, by + bh - s},
          {bx + bw - s, by + bh - s},
          {bx + bw / 2 - s / 2, by},
          {bx + bw / 2 - s / 2, by + bh - s},
          {bx, by + bh / 2 - s / 2},
          {bx + bw - s, by + bh / 2 - s / 2},
          {bx + bw / 2 - s / 2, by + bh / 2 - s / 2},
      };
      for (const Corner& corner : corners)
      {
         const RectI handle = RectMath::withinReach(corner.x, corner.y, s, s, updateRect, kDrawReach);
         // Handles left with no area by the limiting are skipped.
         if (handle.extent.x > 0 && handle.extent.y > 0)
            draw->drawFilledRect(handle, color);
      }
   }
   renderChildren(offset, updateRect);
}
