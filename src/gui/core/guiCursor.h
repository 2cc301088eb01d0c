#pragma once

// GuiCursor: a cursor picture the canvas draws at the mouse, with its hot spot (the pixel that
// carries the click) and a render offset as a fraction of the picture's size. Cursors live in
// "GuiDataGroup"; the picture loads on first use.

#include "console/simObject.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"

class GuiCursor : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GuiCursor);

   GuiCursor() = default;

   static void initPersistFields();
   bool onAdd() override;

   /// Draws the picture unscaled at the point less the render offset's share of its size; nothing
   /// without a picture.
   void render(const Point2I& point);

   const Point2I& hotSpot() const { return mHotSpot; }
   const Point2F& renderOffset() const { return mRenderOffset; }
   const Point2I& extent() const { return mExtent; }
   StringTableEntry bitmapName() const { return mBitmapName; }

private:
   StringTableEntry mBitmapName = nullptr;
   Point2I mHotSpot;
   Point2F mRenderOffset;
   Point2I mExtent = Point2I(1, 1);
   GFXTexHandle mTextureObject;
};

ENGINE_EXPORT_FULL_DOCS(GuiCursor);
