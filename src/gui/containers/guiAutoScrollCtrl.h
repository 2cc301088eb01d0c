#pragma once

// GuiAutoScrollCtrl: scrolls its first child across its area in one direction at a steady speed,
// after a start delay, and with looping starts over after a reset delay; credits screens use it.
// Scripts hear of the start, the completion, the reset and every 32 ms tick.

#include "gui/utility/guiTickCtrl.h"

enum GuiAutoScrollDirection : S32
{
   autoScrollUp = 0,
   autoScrollDown = 1,
   autoScrollLeft = 2,
   autoScrollRight = 3,
};

DefineConsoleType(TypeGuiAutoScrollDirection, S32)

    class GuiAutoScrollCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiAutoScrollCtrl);

   enum AutoScrollState
   {
      ScrollWaitStart = 0,
      ScrollRunning = 1,
      ScrollStopped = 2,
      ScrollWaitReset = 3,
   };

   GuiAutoScrollCtrl();

   static void initPersistFields();

   virtual void onTick();
   virtual void onStart();
   virtual void onComplete();
   virtual void onReset();

   void inspectPostApply() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   bool onWake() override;
   void onSleep() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void processTick() override;
   void advanceTime(F32 seconds) override;

   void reset();
   AutoScrollState scrollState() const { return mScrollState; }

protected:
   void resetScroll(GuiControl* child);
   bool isScrollDone();
   F32 scrollVelocity() const;
   GuiControl* firstChild() const;
   bool vertical() const { return mScrollDirection == autoScrollUp || mScrollDirection == autoScrollDown; }

   S32 mScrollDirection = autoScrollUp;
   bool mIsLooping = true;
   bool mScrollOutOfSight = false;
   AutoScrollState mScrollState = ScrollStopped;
   F32 mStateTime = 0.0f;
   F32 mCompleteTime = 0.0f;
   F32 mChildOffset = 0.0f;
   F32 mStartDelay = 3.0f;
   F32 mResetDelay = 5.0f;
   S32 mChildBorder = 10;
   F32 mScrollSpeed = 1.0f;
};
