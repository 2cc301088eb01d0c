#pragma once

// Fading splash pictures on the wall clock (the platform's tick count), each asking for a redraw
// before every frame so that the fade runs while nothing else changes. GuiFadeinBitmapCtrl covers its
// bitmap with a colour that fades away, waits and fades back, then reports onDone on every later
// frame; each wake restarts the cycle. GuiIdleCamFadeBitmapCtrl fades the bitmap itself in or out on
// request. A click or key press calls the script's click.

#include "gui/controls/guiBitmapCtrl.h"
#include "math/mColor.h"
#include "math/mEase.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   virtual void click();
   virtual void onDone();

   /// The overlay's alpha (0..255) 'elapsed' milliseconds into the cycle; sets 'finished' past it.
   U8 overlayAlpha(U32 elapsed, bool& finished) const;
   bool isDone() const { return mDone; }

private:
   ColorF mFadeColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   S32 mFadeInTime = 1000;
   S32 mWaitTime = 2000;
   S32 mFadeOutTime = 1000;
   EaseF mFadeInEase;
   EaseF mFadeOutEase;
   bool mDone = false;
   U32 mStartTime = 0;
};

class GuiIdleCamFadeBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiIdleCamFadeBitmapCtrl);

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   void fadeIn();
   void fadeOut();
   /// The bitmap's alpha (0..255) 'elapsed' milliseconds after the last request; sets done past it.
   U8 bitmapAlpha(U32 elapsed);
   bool isDone() const { return mDone; }

private:
   S32 mFadeInTime = 1000;
   S32 mFadeOutTime = 1000;
   bool mDone = false;
   U32 mStartTime = 0;
   bool mFadingIn = false;
   bool mFadingOut = false;
};
