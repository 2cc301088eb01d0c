/*
 * Builds a small popup of three nested controls (dialog, frame, text) when the label is clicked
 * and takes it apart at the next click. mInAction decides which of the two a mouse press does:
 * openPopup sets it after locking the mouse, and closePopup clears it before releasing anything.
 * Removing the control while the popup is open goes through the same closePopup.
 */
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
                "It draws as a GuiTextCtrl. A click opens a 300 by 55 bubble at the mouse holding a "
                "GuiMLTextCtrl with the same text, wrapped; the next click anywhere closes it. The "
                "profiles GuiModelessDialogProfile, GuiBubblePopupProfile and GuiBubbleTextProfile "
                "style the popup.\n\n@ingroup GuiCore");

void GuiBubbleTextCtrl::openPopup(const Point2I& at)
{
   GuiControl* dialog = new GuiControl();
   // Fields are set by name and as text, as a script would set them, while the three controls are
   // still unregistered.
   dialog->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiModelessDialogProfile");
   dialog->storeFieldValue(gInternTable->intern("horizSizing"), nullptr, "width");
   dialog->storeFieldValue(gInternTable->intern("vertSizing"), nullptr, "height");
   dialog->storeFieldValue(gInternTable->intern("extent"), nullptr, "640 480");

   GuiControl* popup = new GuiControl();
   popup->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiBubblePopupProfile");

   GuiMLTextCtrl* text = new GuiMLTextCtrl();
   text->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiBubbleTextProfile");
   // This leaves a margin of 2 on each side of the 300 by 55 popup: 2 + 296 + 2 = 300 and 2 + 51 +
   // 2 = 55.
   text->storeFieldValue(gInternTable->intern("position"), nullptr, "2 2");
   text->storeFieldValue(gInternTable->intern("extent"), nullptr, "296 51");
   text->setValue(getText());

   text->registerWithSim();
   popup->registerWithSim();
   dialog->registerWithSim();
   popup->addObject(text);
   dialog->addObject(popup);
   popup->resize(at, Point2I(300, 55));
   mDlg = dialog;
   mPopup = popup;
   mMLText = text;

   // Without a canvas the dialog is not pushed, but it stays recorded in mDlg, so closePopup still
   // deletes it.
   if (GuiCanvas* root = getRoot())
      root->pushDialog(dialog, 0, false);
   lockMouse();
   mInAction = true;
}

void GuiBubbleTextCtrl::closePopup()
{
   // Cleared first, so that if a step below leads to this control's removal, onRemove does not
   // start closing a second time.
   mInAction = false;
   unlockMouse();
   // The three go together; each may already be gone if a script deleted it.
   SimObjectPtr<GuiControl> text(mMLText), popup(mPopup), dialog(mDlg);
   // From here only the local references are used; code that runs during the deletions already
   // sees no popup in the members.
   mMLText = nullptr;
   mPopup = nullptr;
   mDlg = nullptr;
   // The canvas comes from the dialog's own parent, so the dialog can be popped even if this
   // control no longer sits under a canvas.
   if (GuiCanvas* root = dialog ? dynamic_cast<GuiCanvas*>(dialog->getParent()) : nullptr)
      root->popDialog(dialog);
   // The pieces are detached from the inside out and then deleted one by one. The references are
   // tested again at each step because they turn null when an earlier step deletes their control.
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
