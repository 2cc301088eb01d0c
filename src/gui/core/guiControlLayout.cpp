// The control's rectangle: the one resize through which every change passes, and the sizing rules
// by which a child follows its parent.

#include "gui/core/guiControl.h"

#include <cmath>

bool GuiControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Each axis is raised to its minimum separately: with a minimum of (8, 8), a request for (5,
   // 20) gives (8, 20).
   const Point2I minExtent = getMinExtent();
   const Point2I extent(newExtent.x < minExtent.x ? minExtent.x : newExtent.x,
                        newExtent.y < minExtent.y ? minExtent.y : newExtent.y);
   // Compared after the clamp, so asking a control already at its minimum to shrink counts as no
   // change.
   const bool extentChanged = extent != mExtent;
   const bool positionChanged = newPosition != mPosition;
   if (!extentChanged)
   {
      // A pure move tells nobody.
      if (positionChanged)
         mPosition = newPosition;
      // False says that the extent stayed, not that nothing happened: the position may have moved.
      return false;
   }

   SimObjectHold hold(this);
   const RectI oldBounds(mPosition, mExtent);
   mPosition = newPosition;
   requestRedraw();
   mExtent = extent;
   const RectI newBounds(mPosition, mExtent);
   if (mResizesChildren)
      // By index with the count read afresh: a child's handler may change the list.
      for (U32 i = 0; i < size() && !isDeleted(); i++)
         if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
            child->onParentResized(oldBounds, newBounds);
   // The extent did change, so the answer is true, but a deleted control must not report to its
   // parent.
   if (isDeleted())
      return true;
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
   if (!isDeleted())
      requestRedraw();
   return true;
}

namespace
{
/// floor(value / oldSize * newSize + 0.5) in single precision.
S32 scaled(S32 value, S32 oldSize, S32 newSize)
{
   // For example 10 of 40 scaled to 50 is 12.5 and becomes 13, while -12.5 becomes -12. The old
   // size must not be zero; the callers test that.
   return S32(std::floor(F32(value) / F32(oldSize) * F32(newSize) + 0.5f));
}
} // namespace

// Only the parent's sizes matter, not its positions. Both axes are worked out first and applied in
// one resize, so the child's own children are told once.
void GuiControl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Point2I position = mPosition;
   Point2I extent = mExtent;
   const S32 deltaW = newParentRect.extent.x - oldParentRect.extent.x;
   const S32 deltaH = newParentRect.extent.y - oldParentRect.extent.y;

   switch (mHorizSizing)
   {
   case horizResizeWidth:
      extent.x += deltaW;
      break;
   case horizResizeLeft:
      // Moving by the full change keeps the distance to the parent's right edge.
      position.x += deltaW;
      break;
   case horizResizeCenter:
      // The shift rounds down, also below zero: a child 5 wider than its parent lands at -3.
      position.x = (newParentRect.extent.x - extent.x) >> 1;
      break;
   case horizResizeRelative:
      // A parent that had no width gives no proportion to keep, and dividing by it must be
      // avoided.
      if (oldParentRect.extent.x != 0)
      {
         position.x = scaled(position.x, oldParentRect.extent.x, newParentRect.extent.x);
         extent.x = scaled(extent.x, oldParentRect.extent.x, newParentRect.extent.x);
      }
      break;
   default:
      break;
   }

   switch (mVertSizing)
   {
   case vertResizeHeight:
      extent.y += deltaH;
      break;
   case vertResizeTop:
      position.y += deltaH;
      break;
   case vertResizeCenter:
      position.y = (newParentRect.extent.y - extent.y) >> 1;
      break;
   case vertResizeRelative:
      if (oldParentRect.extent.y != 0)
      {
         position.y = scaled(position.y, oldParentRect.extent.y, newParentRect.extent.y);
         extent.y = scaled(extent.y, oldParentRect.extent.y, newParentRect.extent.y);
      }
      break;
   default:
      break;
   }

   const Point2I minExtent = getMinExtent();
   // If either axis would fall below its minimum the whole change is dropped, the other axis and
   // the position included. A child 20 wide with minimum 8 that should shrink by 15 keeps its
   // rectangle.
   if (extent.x >= minExtent.x && extent.y >= minExtent.y)
      resize(position, extent);
}
