#pragma once

// GuiShapeNameHud: inside a 3D view, the names of the named shapes the camera sees, drawn over
// them and fading beyond a share of the visible distance.

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiShapeNameHud : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiShapeNameHud);

   GuiShapeNameHud();

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   /// The label centred above the point, in the text colour at the opacity.
   void drawShapeLabel(const Point2I& point, const char* name, F32 opacity);
   /// The opacity of a label at a distance: 1 up to the fade distance, then falling to 0 at the
   /// visible distance.
   static F32 labelOpacity(F32 distance, F32 fadeDistance, F32 visibleDistance);

private:
   ColorF mFillColor = ColorF(0.25f, 0.25f, 0.25f, 0.25f);
   ColorF mFrameColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mTextColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   bool mShowFill = true;
   bool mShowFrame = true;
   F32 mVerticalOffset = 0.5f;
   F32 mDistanceFade = 0.1f;
};
