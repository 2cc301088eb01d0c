#pragma once

// GuiHealthBarHud: a bar of the remaining health (or the energy) of a player control object,
// pulsing below a threshold. Wider than tall it grows from the left, else from the bottom.

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiHealthBarHud : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiHealthBarHud);

   GuiHealthBarHud();

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   /// The bar's alpha at a time: a triangle wave over the pulse period below the threshold.
   F32 pulseAlpha(U32 now, F32 value) const;
   F32 value() const { return mValue; }

private:
   ColorF mFillColor = ColorF(0.0f, 0.0f, 0.0f, 0.5f);
   ColorF mFrameColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mDamageFillColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   S32 mPulseRate = 0;
   F32 mPulseThreshold = 0.3f;
   bool mShowFill = true;
   bool mShowFrame = true;
   bool mDisplayEnergy = false;
   F32 mValue = 0.0f;
};
