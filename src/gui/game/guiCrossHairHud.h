#pragma once

// GuiCrossHairHud: the cross-hair picture, shown in first person while the control object is a
// player or a vehicle, with a small health bar of the named shape under the cross-hair.

#include "gui/controls/guiBitmapCtrl.h"
#include "math/mColor.h"

class GuiCrossHairHud : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiCrossHairHud);

   GuiCrossHairHud();

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   /// The bar of remaining health with its top centre at the point; damage is a fraction.
   void drawDamageBar(const Point2I& topCentre, F32 damage, F32 opacity);

private:
   ColorF mDamageFillColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mDamageFrameColor = ColorF(1.0f, 0.6f, 0.0f, 1.0f);
   Point2I mDamageRect = Point2I(50, 4);
   Point2I mDamageOffset = Point2I(0, 32);
};
