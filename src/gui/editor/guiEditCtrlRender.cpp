// GuiEditCtrl's drawing over the edited GUI: the current add set's frame, the selected controls with
// their handles and border lines, the selection rectangle, the snap grid's dots, the guides and the
// snap lines with the frame of the control snapped against.

#include "gui/editor/guiEditCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace
{
const ColorI kAddSetFrame(50, 101, 152, 128);
const ColorI kOneOutline(255, 255, 255, 100);
const ColorI kOneFill(0, 0, 0, 100);
const ColorI kManyOutline(0, 0, 0, 100);
const ColorI kManyFill(255, 255, 255, 100);
const ColorI kUnfocusedFill(128, 128, 128, 100);
const ColorI kBorderTowardOrigin(179, 179, 179, 64);
const ColorI kBorderTowardFar(128, 128, 128, 26);
const ColorI kRectOutline(100, 100, 100, 128);
const ColorI kRectFill(150, 150, 150, 128);
const ColorI kGridDot(50, 50, 254, 100);
const ColorI kGuide(0, 255, 0, 100);
const ColorI kSnapLine(0, 0, 255, 100);
const ColorI kSnapTargetFrame(128, 128, 128, 128);

/// Pixel spans, both ends inside.
struct PixelBox
{
   S32 left, top, right, bottom;
   bool empty() const { return left > right || top > bottom; }
};

PixelBox boxOf(const RectI& rect)
{
   return PixelBox{rect.point.x, rect.point.y, rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1};
}

PixelBox intersection(const PixelBox& a, const PixelBox& b)
{
   return PixelBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

bool inside(const PixelBox& box, const PixelBox& area)
{
   return box.left >= area.left && box.top >= area.top && box.right <= area.right && box.bottom <= area.bottom;
}
} // namespace

U32 GuiEditCtrl::gridDotCount(const Point2I& extent, const Point2I& grid)
{
   if (grid.x <= 0 || grid.y <= 0)
      return 0;
   const S32 columns = S32(std::ceil(F32(extent.x) / F32(grid.x))) - 1;
   const S32 rows = S32(std::ceil(F32(extent.y) / F32(grid.y))) - 1;
   return columns > 0 && rows > 0 ? U32(columns) * U32(rows) : 0;
}

void GuiEditCtrl::drawPixelLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const F32 c = device->pixelCenterOffset();
   if (x1 != x2 && y1 != y2)
   {
      const F32 a = 0.5f - c;
      draw->drawLine2F(F32(x1) + a, F32(y1) + a, F32(x2) + a, F32(y2) + a, color);
      return;
   }
   // The editor's lines run along an axis, and a selection of many controls draws hundreds of them
   // a frame. Cut to the clip rectangle (nothing outside it is drawn), a line lies inside it and
   // joins the draw queue, where one reaching past it would be drawn at once and empty the queue
   // first.
   const RectI& clip = device->currentClipRect();
   const S32 left = std::max(std::min(x1, x2), clip.point.x);
   const S32 right = std::min(std::max(x1, x2), clip.point.x + clip.extent.x - 1);
   const S32 top = std::max(std::min(y1, y2), clip.point.y);
   const S32 bottom = std::min(std::max(y1, y2), clip.point.y + clip.extent.y - 1);
   if (left > right || top > bottom)
      return;
   // One triangle instead of a rectangle's two: its base spans the row (or column) of pixels across
   // the first one and its tip lies on the row's middle line just past the centre of the last one,
   // so it covers exactly the pixels from one end point to the other with no pixel centre on an
   // edge, whichever convention the device places pixel centres by. Two slivers along the line
   // would each be rasterized over the same pixel blocks.
   const F32 x0 = F32(left) - c, xEnd = F32(right) + 1.0f - c;
   const F32 y0 = F32(top) - c, yEnd = F32(bottom) + 1.0f - c;
   if (right > left)
      draw->drawFilledTriangle2F(Point2F(x0, y0), Point2F(x0, yEnd), Point2F(xEnd, (y0 + yEnd) * 0.5f), color);
   else
      draw->drawFilledTriangle2F(Point2F(x0, y0), Point2F(xEnd, y0), Point2F((x0 + xEnd) * 0.5f, yEnd), color);
}

bool GuiEditCtrl::hiddenByContent(const RectI& pixels) const
{
   if (mHiddenByContent.extent.x <= 0 || mHiddenByContent.extent.y <= 0)
      return false;
   const PixelBox drawn = intersection(boxOf(pixels), boxOf(GFXDevice::get()->currentClipRect()));
   return drawn.empty() || inside(drawn, boxOf(mHiddenByContent));
}

void GuiEditCtrl::drawLineUnderContent(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   const PixelBox hidden = boxOf(mHiddenByContent);
   if (hidden.empty() || (x1 != x2 && y1 != y2))
   {
      drawPixelLine(x1, y1, x2, y2, color);
      return;
   }
   // What the content's fill covers need not be drawn: the line keeps its pieces on either side.
   const bool horizontal = y1 == y2;
   const S32 across = horizontal ? y1 : x1;
   const S32 low = horizontal ? std::min(x1, x2) : std::min(y1, y2);
   const S32 high = horizontal ? std::max(x1, x2) : std::max(y1, y2);
   const S32 acrossLow = horizontal ? hidden.top : hidden.left, acrossHigh = horizontal ? hidden.bottom : hidden.right;
   const S32 alongLow = horizontal ? hidden.left : hidden.top, alongHigh = horizontal ? hidden.right : hidden.bottom;
   auto piece = [&](S32 from, S32 to)
   {
      if (from > to)
         return;
      if (horizontal)
         drawPixelLine(from, across, to, across, color);
      else
         drawPixelLine(across, from, across, to, color);
   };
   if (across < acrossLow || across > acrossHigh)
   {
      piece(low, high);
      return;
   }
   piece(low, std::min(high, alongLow - 1));
   piece(std::max(low, alongHigh + 1), high);
}

void GuiEditCtrl::drawSizingHandles(const RectI& rect, const ColorI& outline, const ColorI& fill)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   const S32 x = rect.point.x, y = rect.point.y, w = rect.extent.x, h = rect.extent.y;
   const S32 right = x + w - 1, bottom = y + h - 1;
   const S32 cx = (x + right) >> 1, cy = (y + bottom) >> 1;
   if (mDrawBorderLines)
   {
      auto line = [this](S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
      { drawLineUnderContent(x1, y1, x2, y2, color); };
      if (x > 0)
      {
         if (y > 0)
         {
            line(0, y, x, y, kBorderTowardOrigin);
            line(x, 0, x, y, kBorderTowardOrigin);
         }
         if (bottom > 0)
            line(0, bottom, x, bottom, kBorderTowardOrigin);
      }
      if (right > 0 && y > 0)
         line(right, 0, right, y, kBorderTowardOrigin);
      const Point2I far = toGlobalPoint(Point2I(0, 0)) + mExtent;
      if (x < far.x && bottom < far.y)
         line(x, bottom, x, far.y, kBorderTowardFar);
      if (right < far.x)
      {
         if (bottom < far.y)
         {
            line(right, bottom, right, far.y, kBorderTowardFar);
            line(right, bottom, far.x, bottom, kBorderTowardFar);
         }
         if (y < far.y)
            line(right, y, far.x, y, kBorderTowardFar);
      }
   }
   const Point2I corners[8] = {{x - 9, y - 9},  {x - 9, cy - 2}, {x - 9, y + h},  {x + w, y - 9},
                               {x + w, cy - 2}, {x + w, y + h},  {cx - 2, y - 9}, {cx - 2, y + h}};
   for (const Point2I& corner : corners)
   {
      // The box's pixels with a pixel to spare on each side, whichever convention places them.
      if (hiddenByContent(RectI(corner - Point2I(1, 1), Point2I(10, 10))))
         continue;
      draw->drawRectOutline(RectI(corner, Point2I(8, 8)), outline);
      draw->drawFilledRect(RectI(corner + Point2I(1, 1), Point2I(6, 6)), fill);
   }
}

void GuiEditCtrl::renderGridDots()
{
   GuiControl* content = mContentControl;
   GFXDevice* device = GFXDevice::get();
   const Point2I extent = content->getExtent();
   const U32 count = gridDotCount(extent, mGridSize);
   if (count == 0)
      return;
   if (!mGridDotBuffer || mGridDotBuffer->vertexCount() != count)
   {
      mGridDotBuffer.allocate(device, count, vertexFormatPositionColor(), sizeof(GFXVertexPC),
                              GFXBufferKindStatic);
      if (!mGridDotBuffer)
         return;
      void* memory = nullptr;
      mGridDotBuffer->lock(0, count, &memory);
      if (!memory)
      {
         mGridDotBuffer = nullptr;
         return;
      }
      GFXVertexPC* vertices = static_cast<GFXVertexPC*>(memory);
      const Point2I origin = content->toGlobalPoint(Point2I(0, 0));
      const GFXVertexColor color(kGridDot);
      // Each dot at the centre of its pixel, by the device's convention.
      const F32 centre = 0.5f - device->pixelCenterOffset();
      U32 written = 0;
      for (S32 x = mGridSize.x; x < extent.x; x += mGridSize.x)
         for (S32 y = mGridSize.y; y < extent.y && written < count; y += mGridSize.y)
         {
            vertices[written].point = Point3F(F32(origin.x + x) + centre, F32(origin.y + y) + centre, 0.0f);
            vertices[written].color = color;
            written++;
         }
      mGridDotBuffer->unlock();
   }
   if (!mGridDotStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.setCulling(GFXCullNone);
      mGridDotStateBlock = device->stateBlockFor(desc);
   }
   device->drawUtilOnDemand()->flushQueuedDraws();
   device->applyStateBlock(mGridDotStateBlock);
   device->bindVertexBuffer(mGridDotBuffer);
   device->useGenericShader(0);
   device->drawPrims(GFXPointList, 0, count);
}

RectI GuiEditCtrl::rectHiddenByContent(const Point2I& offset, const RectI& updateRect) const
{
   // A content control of the plain class begins its drawing by filling its rectangle; in an opaque
   // colour that fill replaces whatever the editor drew there before the children, so those
   // drawings may be left out there. Any other class may draw otherwise and hides nothing.
   GuiControl* content = mContentControl;
   if (!content || content->getParent() != this || !content->isVisible() || typeid(*content) != typeid(GuiControl))
      return RectI();
   const GuiControlProfile* profile = content->getProfile();
   if (!profile || !profile->mOpaque || profile->mFillColor.alpha != 255)
      return RectI();
   // One pixel in on every side: the fill's own edges are left to the rasterizer's rules.
   const PixelBox hidden =
       intersection(boxOf(RectI(offset + content->getPosition() + Point2I(1, 1), content->getExtent() - Point2I(2, 2))),
                    boxOf(updateRect));
   if (hidden.empty())
      return RectI();
   return RectI(hidden.left, hidden.top, hidden.right - hidden.left + 1, hidden.bottom - hidden.top + 1);
}

void GuiEditCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   GuiControl* content = mContentControl;
   if (draw && mActive)
   {
      mHiddenByContent = rectHiddenByContent(offset, updateRect);
      GuiControl* addSet = getCurrentAddSet();
      if (addSet && addSet != content)
      {
         const Point2I origin = addSet->toGlobalPoint(Point2I(0, 0));
         const Point2I& extent = addSet->getExtent();
         for (S32 grow = 5; grow > 0; grow--)
         {
            const RectI frame(origin - Point2I(grow, grow), extent + Point2I(2 * grow, 2 * grow));
            if (!hiddenByContent(RectI(frame.point - Point2I(1, 1), frame.extent + Point2I(2, 2))))
               draw->drawRectOutline(frame, kAddSetFrame);
         }
      }
      const Vector<GuiControl*> selected = selectedControls();
      const bool one = selected.size() == 1;
      GuiCanvas* root = getRoot();
      const bool focused = root && root->getFirstResponder() == this;
      for (GuiControl* control : selected)
         drawSizingHandles(RectI(control->toGlobalPoint(Point2I(0, 0)), control->getExtent()),
                           one ? kOneOutline : kManyOutline,
                           focused ? (one ? kOneFill : kManyFill) : kUnfocusedFill);
   }

   // What follows is drawn over the content.
   mHiddenByContent = RectI();
   renderChildren(offset, updateRect);
   if (!draw || !mActive)
      return;

   if (mMouseMode == DragSelecting)
   {
      const S32 left = std::min(mDragSelectStart.x, mLastMousePos.x);
      const S32 top = std::min(mDragSelectStart.y, mLastMousePos.y);
      const RectI rect(Point2I(left, top) + offset, Point2I(std::abs(mDragSelectStart.x - mLastMousePos.x) + 1,
                                                           std::abs(mDragSelectStart.y - mLastMousePos.y) + 1));
      draw->drawRectOutline(rect, kRectOutline);
      if (rect.extent.x > 2 && rect.extent.y > 2)
         draw->drawFilledRect(RectI(rect.point + Point2I(1, 1), rect.extent - Point2I(2, 2)), kRectFill);
   }

   if ((mMouseMode == MovingSelection || mMouseMode == SizingSelection) && content &&
       (mGridSize.x != 0 || mGridSize.y != 0))
      renderGridDots();

   if (!content)
      return;
   const Point2I origin = content->toGlobalPoint(Point2I(0, 0));
   const Point2I extent = content->getExtent();
   if (mDrawGuides)
   {
      for (U32 g : mGuides[GuideVertical])
         drawPixelLine(origin.x + S32(g), origin.y, origin.x + S32(g), origin.y + extent.y - 1, kGuide);
      for (U32 g : mGuides[GuideHorizontal])
         drawPixelLine(origin.x, origin.y + S32(g), origin.x + extent.x - 1, origin.y + S32(g), kGuide);
   }
   for (S32 axis = 0; axis < 2; axis++)
   {
      if (!mSnapped[axis])
         continue;
      const S32 v = mSnapValue[axis];
      if (axis == 0)
         drawPixelLine(v, origin.y, v, origin.y + extent.y - 1, kSnapLine);
      else
         drawPixelLine(origin.x, v, origin.x + extent.x - 1, v, kSnapLine);
      if (GuiControl* target = mSnapTarget[axis])
         draw->drawRectOutline(RectI(target->toGlobalPoint(Point2I(0, 0)), target->getExtent()), kSnapTargetFrame);
   }
}
