#include "gui/utility/guiBubbleTextCtrl.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT_FULL(GuiBubbleTextCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Text",
                         "A single-line text control that displays its text in a multi-line\n"
                         "popup when clicked.");
DefineSimCreateExport(GuiBubbleTextCtrl);
SIM_REF_TYPE(GuiBubbleTextCtrl);

ConsoleDocClass(GuiBubbleTextCtrl,
                "@brief A single-line text control that displays its text in a multi-line popup when "
                "clicked.\n\n"
                "This control acts like a GuiTextCtrl (and inherits from it), when clicked it creates a "
                "GuiMLTextCtrl roughly where you clicked with the same text in it.  This allows you to "
                "have a single line text control which upon clicking will display the entire text "
                "contained in a multi-line format.\n\n@ingroup GuiCore");

void GuiBubbleTextCtrl::openPopup(const Point2I& at)
{
   mDlg = new GuiControl();
   mDlg->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiModelessDialogProfile");
   mDlg->storeFieldValue(gInternTable->intern("horizSizing"), nullptr, "width");
   mDlg->storeFieldValue(gInternTable->intern("vertSizing"), nullptr, "height");
   mDlg->storeFieldValue(gInternTable->intern("extent"), nullptr, "640 480");

   mPopup = new GuiControl();
   mPopup->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiBubblePopupProfile");

   mMLText = new GuiMLTextCtrl();
   mMLText->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiBubbleTextProfile");
   mMLText->storeFieldValue(gInternTable->intern("position"), nullptr, "2 2");
   mMLText->storeFieldValue(gInternTable->intern("extent"), nullptr, "296 51");
   mMLText->setValue(getText());

   mMLText->registerWithSim();
   mPopup->registerWithSim();
   mDlg->registerWithSim();
   mPopup->addObject(mMLText);
   mDlg->addObject(mPopup);
   mPopup->resize(at, Point2I(300, 55));

   if (GuiCanvas* root = getRoot())
      root->pushDialog(mDlg, 0, false);
   lockMouse();
   mInAction = true;
}

void GuiBubbleTextCtrl::closePopup()
{
   mInAction = false;
   unlockMouse();
   if (GuiCanvas* root = mDlg ? dynamic_cast<GuiCanvas*>(mDlg->getParent()) : nullptr)
      root->popDialog(mDlg);
   // The three go together; each may already be gone if a script deleted it.
   SimObjectPtr<GuiControl> text(mMLText), popup(mPopup), dialog(mDlg);
   mMLText = nullptr;
   mPopup = nullptr;
   mDlg = nullptr;
   if (text && popup)
      popup->dropObject(text);
   if (popup && dialog)
      dialog->dropObject(popup);
   if (text)
      text->deleteObject();
   if (popup)
      popup->deleteObject();
   if (dialog)
      dialog->deleteObject();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (mInAction)
      closePopup();
   else
      openPopup(event.mousePoint);
}

void GuiBubbleTextCtrl::onRemove()
{
   // A bubble removed with its popup open would leave the dialog on the canvas and the mouse held
   // by a deleted control.
   if (mInAction)
      closePopup();
   Parent::onRemove();
}
