#pragma once

// GuiChunkedBitmapCtrl: one picture stretched over the whole control, from its bitmap file or from the
// file name held in the script variable its "variable" field names (read when the control wakes).

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setBitmap(const char* name);
   GFXTextureObject* texture() const { return mTexHandle; }

private:
   StringTableEntry mBitmapName = nullptr;
   bool mUseVariable = false;
   bool mTile = false;
   GFXTexHandle mTexHandle;
};
