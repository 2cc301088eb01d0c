#pragma once

// GuiMenuBar: the menu bar a form carries. For now a tick control that draws nothing and whose
// fields are set by name; the editor's menu bar grows from it.

#include "gui/utility/guiTickCtrl.h"

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMenuBar);

   void onRender(const Point2I& offset, const RectI& updateRect) override {}
};
