#pragma once

// GuiEaseViewCtrl: draws the graph of one easing curve, time left to right and the eased value bottom
// to top, over two axes. Values beyond 0..1 (elastic and back curves) run past the control's edges.

#include "gui/core/guiControl.h"
#include "math/mColor.h"
#include "math/mEase.h"

class GuiEaseViewCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiEaseViewCtrl);

   GuiEaseViewCtrl();

   static void initPersistFields();
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   EaseF mEase;
   ColorF mEaseColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 mEaseWidth = 4.0f;
   ColorF mAxisColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
};
