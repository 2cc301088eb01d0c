#pragma once

// GuiSwatchButtonCtrl: a colour sample. A checker grid under the colour shows its transparency; the
// outline is inset by a pixel except while the mouse is over it. Setting the colour from script runs
// the altCommand.

#include "gfx/gfxTextureHandle.h"
#include "gui/buttons/guiButtonBaseCtrl.h"
#include "math/mColor.h"

class GuiSwatchButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiSwatchButtonCtrl);

   GuiSwatchButtonCtrl();

   static void initPersistFields();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;

   /// Sets the colour as a script assignment of the field would, then runs the altCommand.
   void setColor(const char* text);
   const ColorF& color() const { return mSwatchColor; }
   bool hasGrid() const { return bool(mGrid); }

protected:
   ColorF mSwatchColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   GFXTexHandle mGrid;
};
