#pragma once

// GuiTimeBarCtrl: the game's time slider. A track of two white lines with a box image
// ("art/images/timeBox") that slides along it; the value (0 to 1) places the box, and the text holds
// the time the value stands for over timeRange (milliseconds), in seconds with two decimals. With
// clicking enabled the user drags the box or clicks the track; the command runs on release.

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiTextCtrl.h"
#include "math/mPoint2.h"

class GuiTimeBarCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTimeBarCtrl);

   GuiTimeBarCtrl();

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onPreRender() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   F32 value() const { return mValue; }
   const Point2I& boxSize() const { return mBoxSize; }
   F32 boxOffset() const { return mBoxOffset; }
   bool isDragging() const { return mDragging; }

private:
   /// Writes the time in seconds into the text: "0%.2f" below 10, else "%.2f".
   void writeLabel(F32 seconds);
   /// The value under a point's x in the control; 0 when the control is no wider than the box.
   F32 valueAt(S32 localX) const;
   bool canClick() const { return !mDisableClicking && isActive() && isAwake() && isVisible(); }

   F32 mValue = 0.0f;
   Point2I mBoxSize = Point2I(1, 1);
   F32 mBoxOffset = 0.0f;
   GFXTexHandle mTimeBox;
   Point2F mTimeRange = Point2F(0.0f, 100.0f);
   bool mDisableClicking = true;
   bool mDragging = false;
   bool mMouseOver = false;
};
