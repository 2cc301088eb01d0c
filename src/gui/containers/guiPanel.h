#pragma once

// GuiPanel: a plain container, the pane of a split container and the base of the form. When its
// profile is not opaque it shades its client area from the fill highlight colour at the left edge
// to the fill colour at the right; showing or hiding it makes its parent dock its children again.

#include "gui/containers/guiContainer.h"

class GuiPanel : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiPanel);

   GuiPanel();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void setVisible(bool value) override;
};
