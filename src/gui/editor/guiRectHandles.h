#pragma once

// GuiRectHandles: an editor control drawing a box with nine square handles; dragging a corner or an
// edge resizes the box, dragging the centre moves it. The box is kept in fractions (0..1) of the
// control's extent, and scripts hear of every drag step through onHandleRectChange.

#include "gui/core/guiControl.h"
#include "math/mColor.h"
#include "math/mRect.h"

class GuiRectHandles : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiRectHandles);

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   const RectF& handleRect() const { return mHandleRect; }
   S32 hitHandle() const { return mHitHandle; }

private:
   /// The box in local pixels; false when the box or the extent cannot be used.
   bool boxInPixels(RectI& box) const;

   RectF mHandleRect = RectF(0.0f, 0.0f, 1.0f, 1.0f);
   S32 mHandleSize = 10;
   bool mUseCustomColor = false;
   ColorI mHandleColor = ColorI(100, 100, 100, 255);
   S32 mHitHandle = 0;
   Point2I mMouseDownPos = Point2I(0, 0);
};
