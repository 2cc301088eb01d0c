#pragma once

// GuiBitmapCtrl: one picture inside the control's rectangle, stretched (the default), tiled, centred
// at its own size, or scaled with its proportions kept, either cropped to fill the control or fitted
// with margins. The picture's opacity can follow a value ticker of the match, a fixed override, a
// script tint or a team's HUD colour; a transition with a scale curve shows a zooming window of the
// picture instead. The profile's fill and border are never drawn. A texture handed over as a handle
// (its name "texhandle") survives sleep.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GFXDrawUtil;
class Ticker;
class Transition;
template<class T> class ValueTicker;

class GuiBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapCtrl);

   /// One draw of the picture: where, from which part of it, and whether texture coordinates wrap.
   struct Placement
   {
      RectF destination;
      RectF source;
      bool wrap = false;
   };

   GuiBitmapCtrl();
   ~GuiBitmapCtrl() override;

   static void initPersistFields();

   void onRemove() override;
   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   virtual void setBitmap(const char* name, bool resize = false);
   virtual void setBitmapHandle(GFXTexHandle texture, bool resize = false);

   using Parent::setValue;
   /// The tile offset: half the texture's size added, each coordinate brought into 0..255.
   void setValue(S32 x, S32 y);
   /// Re-applies the sizing rules inside the parent.
   void updateSizing();

   void assignTicker(const char* fieldName, bool hideWhenDone);
   void removeTicker();
   void setOverrideAlpha(F32 alpha) { mOverrideAlpha = alpha; }
   void setSpecialBitmapMode(S32 mode) { mSpecialBitmapMode = mode; }
   void defineSpecialColour(const char* text);
   void cancelSpecialColour() { mUseSpecialColour = false; }
   void setOverrideImageSize(bool enable, const Point2I& size);

   typedef void (*PlacementVisitor)(const Placement& placement, void* context);
   /// Hands each draw of the picture in the current mode, for an image of the size inside the
   /// rectangle, to the visitor; none for a size or rectangle with a side that is not positive. Tiles
   /// are handed over one by one, so a large tiled control needs no list of them.
   void visitPlacements(const Point2I& imageSize, const RectI& rect, PlacementVisitor visit,
                        void* context) const;
   /// The draws as a list.
   Vector<Placement> placements(const Point2I& imageSize, const RectI& rect) const;
   /// The colour the picture is modulated with, first match wins: the ticker's value, the override
   /// opacity, the script tint, a team's colour, else the transition's alpha channel ('curveAlpha', 1
   /// without one) or, without a transition, the control's alpha.
   ColorF pictureColour(F32 curveAlpha, bool hasTransition);

   const String& bitmapName() const { return mBitmapName; }
   GFXTextureObject* texture() const { return mTextureObject; }
   const Point2I& bitmapOffset() const { return mBitmapOffset; }
   ValueTicker<float>* ticker() const { return mTicker; }
   const ColorF& specialColour() const { return mSpecialColour; }
   bool usesSpecialColour() const { return mUseSpecialColour; }
   const Point2I& overrideImageSize() const { return mOverrideImageSize; }
   bool usesOverrideImageSize() const { return mUseOverrideImageSize; }

protected:
   /// What the control's transition gives at its time: the alpha curve's value, whether children
   /// draw and whether the control hides once drawn.
   struct TransitionFrame
   {
      Transition* transition = nullptr;
      F32 curveAlpha = 1.0f;
      bool drawChildren = true;
      bool hide = false;
   };
   /// Starts a frame of the picture: the transition clock, the draw utility with its modulation
   /// reset; null after drawing only the children when there is no picture or no device.
   GFXDrawUtil* beginPictureRender(const Point2I& offset, const RectI& updateRect);
   /// Samples the transition and sets the control's alpha from it and the parent's.
   TransitionFrame sampleTransition();
   /// Sizes the control to its picture (or the override size) and re-applies the sizing rules.
   void sizeToPicture();
   /// The draws of the zoom window of the transition at the control's time.
   Placement zoomPlacement(const RectI& rect) const;

   String mBitmapName;
   GFXTexHandle mTextureObject;
   Point2I mBitmapOffset;
   bool mWrap = false;
   bool mCentered = false;
   bool mStretchKeepAssRatioCut = false;
   bool mStretchKeepAssRatioNoCut = false;
   bool mUseOverrideImageSize = false;
   Point2I mOverrideImageSize;
   ValueTicker<float>* mTicker = nullptr;
   bool mHideWhenTickerDone = false;
   F32 mOverrideAlpha = -1.0f;
   S32 mSpecialBitmapMode = -1;
   bool mUseSpecialColour = false;
   ColorF mSpecialColour;

private:
   static bool setBitmapField(void* object, void* address, const char* index, const char* value);
};
