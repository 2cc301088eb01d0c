#pragma once

// GuiSliderCtrl: a thumb moved along a horizontal or vertical track picks a value inside a range.
// The track may carry evenly spaced ticks that the value snaps to; the look comes from the profile's
// bitmap array (caps, track, thumb, hovered thumb) or from plain lines and a raised box. Every change
// of a gesture runs the altCommand, the end of a drag and each wheel step run the command.

#include "gui/core/guiControl.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GuiSliderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiSliderCtrl);

   GuiSliderCtrl();

   static void initPersistFields();

   /// Sets the value (snapped to the ticks when asked, clamped to the range) and lays out the thumb;
   /// an unchanged value does nothing unless forced, and a forced layout never runs the altCommand.
   void applyValue(F32 value, bool snap, bool force, bool runAlt);
   /// The value under the pointer, clamped, snapped when `snap` is set or Shift is held.
   F32 valueAtPoint(const GuiInputEvent& event) const;
   virtual void raiseOnMouseDragged();

   F32 getSliderValue() const { return mValue; }
   bool isThumbBeingDragged() const { return mDepressed; }
   bool isSnapping() const { return mSnap; }
   bool displaysValue() const { return mDisplayValue; }
   bool hasTexture() const { return mHasTexture; }
   const RectI& thumb() const { return mThumb; }
   /// The tick count drawn: the field held to 0 .. the track length in pixels (the height of a
   /// vertical slider).
   U32 tickCount() const;
   /// The tick count the value snaps to: the field, 0 when negative. Not held to the track: ticks
   /// finer than its pixels still give their steps (range 0 100 with 99 ticks picks whole numbers).
   U32 snapTickCount() const { return mTicks > 0 ? U32(mTicks) : 0u; }

   // --- GuiControl --------------------------------------------------------------------------------------
   void setActive(bool value) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;

protected:
   bool acceptsMouse() const { return !mDisableClicking && mActive && mAwake && mVisible; }
   bool wheelStep(const GuiInputEvent& event, F32 delta);
   /// v snapped to the nearest of ticks + 1 equal steps from the minimum.
   F32 snapped(F32 value, U32 ticks) const;
   void layoutThumb();
   void renderTextured(const Point2I& offset, S32 elapsed, class Transition* transition);
   void renderLines(const Point2I& offset, class Transition* transition);

   Point2F mRange = Point2F(0.0f, 1.0f);
   S32 mTicks = 10;
   bool mSnap = false;
   F32 mValue = 0.5f;
   RectI mThumb;
   Point2I mThumbSize = Point2I(8, 20);
   S32 mShiftPoint = 5;
   S32 mShiftExtent = 10;
   F32 mIncAmount = 0.0f;
   bool mDisplayValue = false;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mMouseDragged = false;
   bool mHasTexture = false;
   const RectI* mBitmapBounds = nullptr;
   bool mDisableClicking = false;

private:
   static bool setRangeField(void* object, void* address, const char* index, const char* value);
   static bool setValueField(void* object, void* address, const char* index, const char* value);
};
