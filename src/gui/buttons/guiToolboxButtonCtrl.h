#pragma once

// GuiToolboxButtonCtrl: a tool-palette button of the editors, a radio button by default, drawn from
// three images: lowered while pressed or selected, hover while under the mouse, and the normal image
// centred on top; without a normal image it shows its label.

#include "gfx/gfxTextureHandle.h"
#include "gui/buttons/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);

   GuiToolboxButtonCtrl();

   static void initPersistFields();

   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setNormalBitmap(const char* name);
   void setLoweredBitmap(const char* name);
   void setHoverBitmap(const char* name);

   GFXTextureObject* normalTexture() const { return mTextureNormal; }

private:
   void loadImage(StringTableEntry& field, GFXTexHandle& texture, const char* name, const char* description);

   StringTableEntry mNormalBitmapName = nullptr;
   StringTableEntry mLoweredBitmapName = nullptr;
   StringTableEntry mHoverBitmapName = nullptr;
   GFXTexHandle mTextureNormal;
   GFXTexHandle mTextureLowered;
   GFXTexHandle mTextureHover;
};
