#pragma once

// GuiBorderButtonCtrl: a button drawn only as nested outlines: the profile's border, then the
// selection colour while on or pressed, then the highlight colour while hovered, each over the same
// pixels from the outer edge in, so the last one drawn wins.

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBorderButtonCtrl);

   void onRender(const Point2I& offset, const RectI& updateRect) override;
};
