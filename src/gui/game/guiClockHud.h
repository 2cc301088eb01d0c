#pragma once

// GuiClockHud: a clock over the game view showing minutes and seconds of the virtual clock, counting
// up from a base or down from a start value. Hours are not shown; a countdown that passes zero
// wraps modulo 2^32 milliseconds.

#include "core/util/str.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiClockHud : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiClockHud);

   GuiClockHud();

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;

   /// Counts up from the time given in seconds.
   void setTime(F32 seconds);
   /// Counts down from the time given in seconds.
   void setReverseTime(F32 seconds);
   /// The clock's time in seconds.
   F32 getTime() const;
   /// What the clock shows: "mm:ss" of its time, hours dropped.
   String clockText() const;

private:
   /// The clock's time in milliseconds, wrapping modulo 2^32.
   U32 timeMs() const;

   bool mShowFill = true;
   bool mShowFrame = true;
   ColorF mFillColor = ColorF(0.0f, 0.0f, 0.0f, 0.5f);
   ColorF mFrameColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mTextColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   bool mTimeReversed = false;
   U32 mTimeOffset = 0;
};
