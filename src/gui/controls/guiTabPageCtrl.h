#pragma once

// GuiTabPageCtrl: one page of a tab book. Its text is the caption the book shows on the page's
// header; the page itself draws as a plain control, keeps tabbing inside itself and lets the book
// refit it.

#include "gui/controls/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTabPageCtrl);

   GuiTabPageCtrl();

   static void initPersistFields();
   static void consoleInit();

   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   bool editorMouseDown(const GuiInputEvent& event) override;
   GuiControl* prevTabStop(GuiControl* from, bool firstCall = true) override;
   GuiControl* nextTabStop(GuiControl* from, bool firstCall = true) override;
   void setText(const char* text) override;

   /// Asks the book holding the page to select it; nothing outside a book.
   void selectWindow();
   bool fitsBook() const { return mFitBook; }

private:
   bool mFitBook = false;
};
