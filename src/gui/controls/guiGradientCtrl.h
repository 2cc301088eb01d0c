#pragma once

// GuiGradientCtrl: an editor of a colour gradient or an alpha ramp. The gradient runs through a list
// of stops sorted by position, each a small swatch child under the gradient. A click on the gradient
// adds a stop of the colour on screen under the mouse, a swatch dragged moves its stop, a right-click
// removes it (never the last one), a double click opens the script's colour dialog for it.

#include "console/simObject.h"
#include "gui/buttons/guiSwatchButtonCtrl.h"
#include "math/mColor.h"

class GuiGradientCtrl;

class GuiGradientSwatchCtrl : public GuiSwatchButtonCtrl
{
   typedef GuiSwatchButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiGradientSwatchCtrl);

   GuiGradientSwatchCtrl();

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void raiseOnMouseDown() override;
   void raiseOnDoubleClick() override;

   void setSwatchColor(const ColorF& color) { mSwatchColor = color; }

protected:
   GuiGradientCtrl* gradient() const;

   Point2I mDragStartMouse;
   RectI mDragStartBounds;
   StringTableEntry mColorFunction = nullptr;
};

class GuiGradientCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiGradientCtrl);

   enum PickMode
   {
      pHorizColorRange = 0,
      pHorizAlphaRange = 1,
   };

   struct ColorRange
   {
      SimObjectPtr<GuiGradientSwatchCtrl> swatch;
      S32 pos = 0;
      ColorF color;
      /// The swatch's x and colour while it lives, the stored ones otherwise.
      S32 currentPos() const;
      ColorF currentColor() const;
   };

   GuiGradientCtrl();

   static void initPersistFields();

   void addColorRange(const Point2I& localPoint, const ColorF& color);
   void removeColorRange(GuiGradientSwatchCtrl* swatch);
   void sortColorRange();
   void reInitSwatches(S32 mode);

   S32 getColorCount() const;
   /// The colour of a colour stop; white for another mode or an index outside the list.
   ColorF getColor(S32 index) const;
   const Vector<ColorRange>& colorRange() const { return mColorRange; }
   const Vector<ColorRange>& alphaRange() const { return mAlphaRange; }
   const Point2I& rangeBoxMin() const { return mRangeBox[0]; }
   const Point2I& rangeBoxMax() const { return mRangeBox[1]; }
   S32 swatchFactor() const { return mSwatchFactor; }
   /// The box the stops move in, in the control's own coordinates, for a control of that extent.
   void setRangeBox(const Point2I& extent);
   S32 displayMode() const { return mDisplayMode; }

   // --- GuiControl --------------------------------------------------------------------------------------
   bool onAdd() override;
   /// Remembers the mode before an inspector edit, so that the edit can tell whether it changed.
   void inspectPreApply() override { mLastDisplayMode = mDisplayMode; }
   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

protected:
   /// The list the mode shows, or null for another mode.
   Vector<ColorRange>* currentRange();
   const Vector<ColorRange>* currentRange() const;
   GuiGradientSwatchCtrl* makeSwatch(const Point2I& at, const ColorF& color);
   void drawGradient(const RectI& bounds, const RectI& updateRect, const Vector<ColorRange>& range);

   Vector<ColorRange> mColorRange;
   Vector<ColorRange> mAlphaRange;
   S32 mSwatchFactor = 7;
   Point2I mRangeBox[2];
   ColorF mPickColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF mBaseColor = ColorF(1.0f, 0.0f, 1.0f, 1.0f);
   S32 mDisplayMode = pHorizColorRange;
   S32 mLastDisplayMode = pHorizColorRange;
   bool mHovered = false;
   bool mMouseHeld = false;
   bool mActionOnMove = false;
   bool mShowReticle = true;
};
