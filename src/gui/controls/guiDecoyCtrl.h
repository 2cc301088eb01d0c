#pragma once

// GuiDecoyCtrl: an invisible control laid over others that sees the mouse first and passes presses,
// releases, enters and leaves on to the control beneath it in its parent, so that a script can react
// to the area (its own enter, leave and command) while the controls below still work. The control
// beneath is held weakly: it may be deleted between two moves.

#include "console/simObject.h"
#include "gui/core/guiControl.h"

class GuiDecoyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiDecoyCtrl);

   GuiDecoyCtrl();

   static void initPersistFields();

   GuiControl* decoyedControl() const { return mDecoyedControl; }
   bool isMouseOver() const { return mMouseOver; }

   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;

protected:
   /// The control in the parent under the point, never the decoy itself.
   GuiControl* controlBeneath(const Point2I& canvasPoint);

   bool mMouseOver = false;
   bool mIsDecoy = true;
   SimObjectPtr<GuiControl> mDecoyedControl;
   bool mOverDecoyed = false;
};
