#pragma once

// GuiColorPickerCtrl: the editors' colour picker. By its display mode it shows a flat swatch, a hue
// strip (optionally darkened), a saturation-and-brightness square for a base colour, an alpha ramp,
// or nothing (a dropper over whatever lies beneath). The picked colour is read back from the frame
// at the selector's pixel, so it is exactly what is on screen.

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GFXStateBlock;

class GuiColorPickerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiColorPickerCtrl);

   enum PickMode
   {
      pPallet = 0,
      pHorizColorRange = 1,
      pVertColorRange = 2,
      pHorizColorBrightnessRange = 3,
      pVertColorBrightnessRange = 4,
      pBlendColorRange = 5,
      pHorizAlphaRange = 6,
      pVertAlphaRange = 7,
      pDropperBackground = 8,
   };

   GuiColorPickerCtrl();

   static void initPersistFields();

   /// Reads the pixel of the active render target under a canvas point (GUI units) into 'out'; false
   /// when the device cannot read pixels back or the point lies outside the target.
   static bool readScreenPixel(const GuiControl* control, const Point2I& canvasPoint, ColorI& out);
   /// The alpha-blending, depth-off state of the pickers' blend boxes.
   static GFXStateBlock* blendState();

   void setSelectorPos(const Point2I& point);
   const Point2I& getSelectorPos() const { return mSelectorPoint; }
   void updateColor() { mNeedsPick = true; }
   const ColorF& pickColor() const { return mPickColor; }
   const ColorF& baseColor() const { return mBaseColor; }
   S32 displayMode() const { return mDisplayMode; }

   // --- GuiControl --------------------------------------------------------------------------------------
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

protected:
   void renderColorBox(const RectI& bounds);
   void drawSelector(const RectI& bounds, const Point2I& selector, bool vertical);
   void pick(const Point2I& offset);

   ColorF mPickColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF mBaseColor = ColorF(1.0f, 0.0f, 1.0f, 1.0f);
   S32 mDisplayMode = pPallet;
   Point2I mSelectorPoint;
   bool mNeedsPick = false;
   bool mHovered = false;
   bool mMouseHeld = false;
   bool mActionOnMove = false;
   S32 mSelectorGap = 1;
   bool mShowReticle = true;
};

/// Draws a four-corner blend box (c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left) in the
/// pickers' blend state; the white-to-colour-to-black square is drawn as three layers.
void guiDrawBlendBox(const RectI& bounds, const ColorF& c1, const ColorF& c2, const ColorF& c3,
                     const ColorF& c4);
