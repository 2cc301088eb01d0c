#pragma once

// GuiBubbleTextCtrl: a one-line text control that opens its whole text in a small multi-line popup at
// the mouse when clicked. The popup holds the mouse, so the next click anywhere reaches this control
// and closes it.

#include "gui/controls/guiTextCtrl.h"

class GuiMLTextCtrl;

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
   GuiControl* mDlg = nullptr;
   GuiControl* mPopup = nullptr;
   GuiMLTextCtrl* mMLText = nullptr;
};
