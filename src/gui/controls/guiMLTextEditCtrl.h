#pragma once

// GuiMLTextEditCtrl: the markup text control made editable. It edits the raw text, markup included,
// and lays it out again after every change; it takes the keyboard focus, draws a cursor (which does
// not blink), and types, deletes, moves the cursor, copies, cuts and pastes.

#include "gui/controls/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
   typedef GuiMLTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMLTextEditCtrl);

   /// The most bytes one paste inserts into a control without maxChars.
   static constexpr U32 kMaxPasteBytes = 1u << 20;

   GuiMLTextEditCtrl();
   ~GuiMLTextEditCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   /// Inserts the first characters of the UTF-8 text that fit under maxChars before 'index'.
   void insertText(const char* text, U32 byteLength, U32 index);
   /// Removes [start, end).
   void removeText(S32 start, S32 end);
   /// Puts [start, end] on the clipboard.
   void copyRangeToClipboard(S32 start, S32 end);
   bool deleteAtCursor(const GuiInputEvent& event);
   bool moveCursorByKey(const GuiInputEvent& event);

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void setFirstResponder() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiInputEvent& event) override;

protected:
   /// Removes an active selection and puts the cursor at its start.
   void removeSelection();
   void pasteFromClipboard();
   void playDeniedSound();

   String mEscapeCommand;
};
