#pragma once

// GuiBubbleTextCtrl: a one-line text control that opens its whole text in a small multi-line popup at
// the mouse when clicked. The popup holds the mouse, so the next click anywhere reaches this control
// and closes it.

#include "gui/controls/guiTextCtrl.h"

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBubbleTextCtrl);

   void onRemove() override;
   void onMouseDown(const GuiInputEvent& event) override;

   bool isPopupOpen() const { return mInAction; }
   GuiControl* popupDialog() const { return mDlg; }

private:
   void openPopup(const Point2I& at);
   void closePopup();

   bool mInAction = false;
   // Weak: a script may delete any of the popup's controls while it is open.
   SimObjectPtr<GuiControl> mDlg;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiControl> mMLText;
};
