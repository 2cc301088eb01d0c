#pragma once

// GuiTextEditCtrl: the one-line text entry. It keeps its own editable copy of the text as UTF-16 (a
// StringBuffer), a cursor, a selection [blockStart, blockEnd), one undo copy that a second undo
// swaps back, and an optional history of committed lines. Keys edit the text, the mouse selects it,
// the cursor blinks on the virtual clock, and a text wider than the field scrolls to keep the cursor
// in view. It is the base of the console's input line and the number fields.

#include "console/simObjectRef.h"
#include "core/strings/stringBuffer.h"
#include "core/util/str.h"
#include "gui/controls/guiTextCtrl.h"

#include <vector>

class SFXTrack;

class GuiTextEditCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTextEditCtrl);

   /// The most history entries a field keeps, and the most units of one entry.
   static constexpr S32 kMaxHistorySize = 1000;
   static constexpr U32 kHistoryEntryUnits = 1023;

   GuiTextEditCtrl();
   ~GuiTextEditCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- callbacks -------------------------------------------------------------------------------------
   virtual void raiseOnTabComplete(const char* text);
   virtual void raiseOnReturn();
   virtual void raiseOnValidate();

   // --- the text --------------------------------------------------------------------------------------
   /// Character index under a canvas point: -1 left of the control, -2 right of it.
   virtual S32 calculateCursorPos(const Point2I& globalPoint);
   virtual void insertCharacter(UTF16 character);
   /// The text as UTF-8 into a buffer of kMaxTextBytes + 1, cut on a whole character.
   virtual void copyTextTo(char* buffer);
   virtual void setTextUtf16(const UTF16* text);
   virtual void drawText(const RectI& rect, bool focused);

   void setText(const char* text) override;
   const char* getValue() override { return mTextBuffer.utf8(); }
   void setValue(const char* value) override;

   void setCursorPos(S32 position);
   /// After the whole text was replaced: the cursor at its end, the selection cut to it.
   void cursorToNewTextEnd();
   S32 getCursorPos() const { return mCursorPos; }
   void selectAllText();
   void clearSelectedText();
   bool isAllTextSelected() const;
   void forceValidateText();
   /// The text as UTF-8, at most kMaxTextBytes bytes.
   String getTextUtf8();
   const StringBuffer& textBuffer() const { return mTextBuffer; }
   S32 blockStart() const { return mBlockStart; }
   S32 blockEnd() const { return mBlockEnd; }
   bool isCursorOn() const { return mCursorOn; }
   bool isInsertOn() const { return mInsertOn; }
   const Point2I& textOrigin() const { return mTextOrigin; }
   S32 historySize() const { return mHistorySize; }

   // --- GuiControl ------------------------------------------------------------------------------------
   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onPreRender() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void setFirstResponder() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void onWatchedObjectDeleted(SimObject* object) override;

protected:
   /// The command and the bound variable after an edit.
   void afterTextEdit();
   void saveUndoState();
   void swapWithUndo();
   void playDeniedSound();
   /// Deletes the selection, if any, leaving the cursor at its start; true when one was deleted.
   bool deleteSelection();
   void copyToClipboard(bool cut);
   void pasteFromClipboard();
   void pushHistory(const StringBuffer& text, bool moveToEnd);
   void historyBack();
   void historyForward();
   /// Returns true when the control still lives.
   bool commitOnReturn(bool dropFocus);
   void selectByCharacter(bool left, S32 length);
   void selectByWord(bool left);
   S32 nextWordStart() const;
   S32 previousWordStart() const;
   /// Runs a script text with $ThisControl bound; false when the control died in it.
   bool evaluateAlive(const String& script);
   /// The string the field shows: the text, or the mask once per byte of its UTF-8 form.
   void displayedUnits(std::vector<UTF16>& out);
   U32 unitsWidth(const UTF16* units, U32 count);
   bool isActiveAwakeVisible() const { return mActive && mAwake && mVisible; }

   StringBuffer mTextBuffer;
   String mValidateCommand;
   String mEscapeCommand;
   /// Watched: reads null once the track is deleted.
   SFXTrack* mDeniedSound = nullptr;
   S32 mNumFramesElapsed = 0;
   U32 mTimeLastCursorFlipped = 0;
   bool mCursorOn = false;
   bool mInsertOn = true;
   S32 mMouseDragStart = 0;
   Point2I mTextOrigin = Point2I(0, 0);
   bool mDragHit = false;
   bool mTabComplete = false;
   S32 mScrollDir = 0;
   StringBuffer mUndoBuffer;
   S32 mUndoBlockStart = 0;
   S32 mUndoBlockEnd = 0;
   S32 mUndoCursorPos = 0;
   S32 mBlockStart = 0;
   S32 mBlockEnd = 0;
   S32 mCursorPos = 0;
   bool mTextChanged = false;
   S32 mHistoryLast = -1;
   S32 mHistoryIndex = 0;
   S32 mHistorySize = 0;
   bool mPassword = false;
   StringTableEntry mPasswordMask = nullptr;
   bool mSinkAllKeyEvents = false;
   /// Committed lines, oldest first; as many slots as the history size when the control was added.
   std::vector<std::vector<UTF16>> mHistory;
};
