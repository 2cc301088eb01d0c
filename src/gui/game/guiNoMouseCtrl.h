#pragma once

// GuiNoMouseCtrl: a plain control the mouse passes through. The hit search never finds it nor any
// control inside it, so controls laid over a 3D view leave the view its mouse events.

#include "gui/core/guiControl.h"

class GuiNoMouseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiNoMouseCtrl);

   bool pointInControl(const Point2I&) override { return false; }
};
