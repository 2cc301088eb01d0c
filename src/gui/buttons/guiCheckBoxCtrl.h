#pragma once

// GuiCheckBoxCtrl: a toggle button drawn as a box image from the profile's bitmap array beside its
// label. The images are 0 off, 1 on, 2 off pressed, 3 on pressed, 4 off inactive, 5 on inactive (an
// array of four shows image 2 for both inactive states). GuiRadioCtrl is the same look as a radio
// button. Both follow a bound variable every frame.

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiCheckBoxCtrl);

   GuiCheckBoxCtrl();

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;

   /// Sizes the control to its box and label (loading the profile for the measure when asleep).
   void fitToText();
   /// The array image the box shows now; -1 with fewer than four images.
   S32 boxImage();
   /// Pixels left of the box (0 by default); the label follows the box.
   S32 getIndent() const { return mIndent; }
   void setIndent(S32 indent) { mIndent = indent; }

private:
   S32 mIndent = 0;
};

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
   typedef GuiCheckBoxCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiRadioCtrl);

   GuiRadioCtrl();
};
