#pragma once

// GuiDiamondButtonCtrl: the game's diamond-shaped button. Its four state images are found by the
// bitmap buttons' naming scheme (name or name_n, then _h, _d, _i, each falling back to another
// state), only the diamond inscribed in its rectangle takes the mouse, and entering it calls the
// script method onMouseEnter with the modifier flags, the mouse point and the click count. A state
// without an image draws as a plain text button.

#include "gfx/gfxTextureHandle.h"
#include "gui/buttons/guiButtonCtrl.h"

class GuiDiamondButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiDiamondButtonCtrl);

   GuiDiamondButtonCtrl();
   ~GuiDiamondButtonCtrl() override;

   static void initPersistFields();

   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   bool pointInControl(const Point2I& parentCoordPoint) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   void setBitmap(const char* name);
   /// The image the button shows in its state now; null when that state has none.
   GFXTextureObject* stateTexture() const;

private:
   void releaseTextures();

   StringTableEntry mBitmapName = nullptr;
   GFXTexHandle mTextureNormal;
   GFXTexHandle mTextureHilight;
   GFXTexHandle mTextureDepressed;
   GFXTexHandle mTextureInactive;
};
