#pragma once

// GuiBitmapBorderCtrl: a skinned frame around a group of children, cut from eight pieces of the
// profile's bitmap (four corners, four stretched edges) and drawn over the children; an opaque
// profile fills the inside first. GuiBackgroundCtrl: an invisible container that draws only its
// children.

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);

   /// The pieces of the profile's bitmap array, in this order.
   enum
   {
      BorderTopLeft,
      BorderTopRight,
      BorderTop,
      BorderLeft,
      BorderRight,
      BorderBottomLeft,
      BorderBottom,
      BorderBottomRight,
      NumBitmaps
   };

   bool hasBorder() const { return mBitmapBounds != nullptr; }

   bool onWake() override;
   void onSleep() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;

protected:
   const RectI* mBitmapBounds = nullptr;
   GFXTexHandle mTextureObject;
};

class GuiBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiBackgroundCtrl);

   GuiBackgroundCtrl();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
};
