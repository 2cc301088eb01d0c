/*
 * Keeps one line of text as UTF-16 units in mTextBuffer and turns key and mouse events into edits,
 * cursor moves and selections over it. onKeyDown sorts a key by its modifiers and hands it on;
 * typing, deleting and pasting save the undo state first and end in afterTextEdit, which runs the
 * command and writes the bound variable. The cursor and the selection are unit positions that all
 * these paths share: the selection is [mBlockStart, mBlockEnd), and mBlockEnd == 0 stands for no
 * selection. Drawing works out mTextOrigin, which the mouse code then uses to turn a pointer
 * position into a character. A script may delete the control it is called from, so code that goes
 * on afterwards holds the control and tests isDeleted.
 */
#include "gui/controls/guiTextEditCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "platform/input/inputEvent.h"
#include "platform/platformClipboard.h"
#include "platform/platformTime.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiTextEditCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Text",
                         "A control that allows to edit a single line of text. ");
DefineSimCreateExport(GuiTextEditCtrl);
SIM_REF_TYPE(GuiTextEditCtrl);

ConsoleDocClass(GuiTextEditCtrl,
                "@brief A one-line text field: the user types, selects, cuts and pastes text, with one "
                "level of undo and an optional history of entered lines.\n\n"
                "@ingroup GuiCore");

// clang-format off
typedef void (*GuiTextEditCallbackHost)(GuiTextEditCtrl* control);
typedef void (*GuiTextEditTextCallbackHost)(GuiTextEditCtrl* control, const char* text);
DefineSimCallbackSlot(GuiTextEditCtrl, onReturn, GuiTextEditCallbackHost, (),
   "Called when the user presses Return or the keypad's Enter in the control.");
DefineSimCallbackSlot(GuiTextEditCtrl, onTabComplete, GuiTextEditTextCallbackHost, ( const char* val ),
   "Called when the user presses Tab while tabComplete is set.\n\n"
   "@param val \"0\" for Tab, \"1\" for Shift+Tab.");
DefineSimCallbackSlot(GuiTextEditCtrl, onValidate, GuiTextEditCallbackHost, (),
   "Called when the control loses keyboard focus.");
// clang-format on

namespace
{
// The letters' key codes follow KEY_A in order.
constexpr U32 kKeyC = KEY_A + ('C' - 'A');
constexpr U32 kKeyV = KEY_A + ('V' - 'A');
constexpr U32 kKeyX = KEY_A + ('X' - 'A');

using GFXDrawing::drawUtil;

bool isAsciiSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Plain ASCII ranges, so the answer does not hang on the locale and a negative char is no problem,
// as it would be for isalnum. The bytes of a multi-byte UTF-8 character fall in none of the ranges
// and so count as word separators in the word scans.
bool isWordCharacter(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void raise(GuiTextEditCtrl* control, GuiTextEditCallbackHost host, const char* name)
{
   // A host function in the slot takes the place of the script method; the two are not both
   // called. The script route needs a control that has been properly added.
   if (host)
      host(control);
   else if (control->isProperlyAdded())
      Con::executeMethod0(control, name);
}
} // namespace

GuiTextEditCtrl::GuiTextEditCtrl()
{
   mPasswordMask = gInternTable->intern("*", true);
   mActive = true;
   // The slot is filled by object name and may stay empty when no such track exists, which
   // playDeniedSound allows for. It must be released again in onWatchedObjectDeleted, or it would
   // point at a deleted track.
   WatchedSlot::hold<SFXTrack>(this, mDeniedSound, Sim::lookupObjectOf<SFXTrack>("InputDeniedSound"));
   if (Transition* transition = Sim::lookupObjectOf<Transition>("testTextEditTrans"))
      setTransition(transition);
}

GuiTextEditCtrl::~GuiTextEditCtrl() = default;

void GuiTextEditCtrl::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(mDeniedSound, object);
   Parent::onWatchedObjectDeleted(object);
}

void GuiTextEditCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTextEditCtrl);
   beginFieldGroup("Text Input");
   registerField("validate", TypeRealString, Offset(mValidateCommand, GuiTextEditCtrl),
                 "Script command to be called when the first validater is lost.\n");
   registerField("escapeCommand", TypeRealString, Offset(mEscapeCommand, GuiTextEditCtrl),
                 "Script command to be called when the Escape key is pressed.\n");
   // Read once, in onAdd, to size mHistory. The history code goes by mHistory.size() from then on,
   // so a later change of the field does not resize the history.
   registerField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl),
                 "How large of a history buffer to maintain.\n");
   registerField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl),
                 "If true, when the 'tab' key is pressed, it will act as if the Enter key was pressed on the "
                 "control.\n");
   // Assignment goes through WatchedSlot::setField because the slot holds a watched object, as in
   // the constructor; a plain write to the pointer would bypass that.
   registerFieldWithAccessors("deniedSound", TypeSFXTrackName, Offset(mDeniedSound, GuiTextEditCtrl),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "If the attempted text cannot be entered, this sound effect will be played.\n");
   registerField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl),
                 "If true, every key event will act as if the Enter key was pressed.\n");
   registerField("password", TypeBool, Offset(mPassword, GuiTextEditCtrl),
                 "If true, all characters entered will be stored in the control, however will display as "
                 "the character stored in passwordMask.\n");
   registerField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl),
                 "If 'password' is true, this is the character that will be used to mask the characters in "
                 "the control.\n");
   endFieldGroup("Text Input");
   Parent::initPersistFields();
}

void GuiTextEditCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiTextEditCtrl::raiseOnTabComplete(const char* text)
{
   // Follows the same order as raise(), host first and script second, but carries an argument,
   // which raise() has no room for.
   if (cbGuiTextEditCtrl_onTabComplete)
      cbGuiTextEditCtrl_onTabComplete(this, text);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onTabComplete", text);
}

void GuiTextEditCtrl::raiseOnReturn()
{
   raise(this, cbGuiTextEditCtrl_onReturn, "onReturn");
}

void GuiTextEditCtrl::raiseOnValidate()
{
   raise(this, cbGuiTextEditCtrl_onValidate, "onValidate");
}

// --- adding and the text ---------------------------------------------------------------------------------

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A script field must not size an allocation beyond reason.
   if (mHistorySize < 0 || mHistorySize > kMaxHistorySize)
   {
      const S32 clamped = std::clamp(mHistorySize, 0, kMaxHistorySize);
      Con::warnPrintf("GuiTextEditCtrl::onAdd - historySize %d clamped to %d", mHistorySize, clamped);
      mHistorySize = clamped;
   }
   // The history has its full number of slots from the start, all empty, and mHistoryLast tells
   // how many are in use. With a size of 0 the vector is empty, and pushHistory, historyBack and
   // historyForward return at once.
   mHistory.assign(size_t(mHistorySize), std::vector<UTF16>());
   // Text that reached mDisplayText before or during the parent's onAdd is not yet in the edit
   // buffer; setText brings it there and puts the cursor at its end.
   if (*mDisplayText)
      setText(mDisplayText);
   return true;
}

void GuiTextEditCtrl::setText(const char* text)
{
   if (text && *text)
   {
      // The argument may be mDisplayText itself, as it is in onAdd, and the parent's setText
      // writes to that array. The copy keeps the source intact until both places are filled.
      const String copy(text);
      Parent::setText(copy.chars());
      mTextBuffer.set(copy.chars());
   }
   else
      mTextBuffer.set(static_cast<const char*>(nullptr));
   cursorToNewTextEnd();
}

void GuiTextEditCtrl::setTextUtf16(const UTF16* text)
{
   if (text && *text)
   {
      // Through a buffer: the text may be one of this control's own.
      StringBuffer copy(text);
      Parent::setText(copy.utf8());
      mTextBuffer.set(copy);
   }
   else
   {
      Parent::setText("");
      mTextBuffer.set(static_cast<const char*>(nullptr));
   }
   cursorToNewTextEnd();
}

void GuiTextEditCtrl::setValue(const char* value)
{
   // Fills the edit buffer alone, without passing through setText and the parent's copy of the
   // text.
   mTextBuffer.set(value);
   cursorToNewTextEnd();
}

void GuiTextEditCtrl::cursorToNewTextEnd()
{
   // The selection stays, but only as far as the new text reaches: one left beyond it would have
   // the next key insert or delete past the text's end.
   const S32 length = S32(mTextBuffer.length());
   // For example, a selection [2, 8) and a new text of 5 units give [2, 5) with the cursor at 5.
   mCursorPos = length;
   mBlockStart = std::min(mBlockStart, length);
   mBlockEnd = std::min(mBlockEnd, length);
}

void GuiTextEditCtrl::copyTextTo(char* buffer)
{
   // The caller's buffer must have room for kMaxTextBytes + 1 bytes, that is 1024 of text and the
   // terminator. Nothing here can check it.
   mTextBuffer.copyUtf8(buffer, kMaxTextBytes + 1);
}

String GuiTextEditCtrl::getTextUtf8()
{
   char buffer[kMaxTextBytes + 1];
   copyTextTo(buffer);
   return String(buffer);
}

void GuiTextEditCtrl::setCursorPos(S32 position)
{
   // Out-of-range positions are brought to the nearer end: in a text of 5 units, -3 becomes 0 and
   // 9 becomes 5. The selection is left as it is, so the cursor may come to lie inside or outside
   // it.
   const S32 clamped = std::clamp(position, 0, S32(mTextBuffer.length()));
   if (clamped == mCursorPos)
      return;
   mCursorPos = clamped;
   requestRedraw();
}

void GuiTextEditCtrl::selectAllText()
{
   // On an empty text this gives [0, 0), which is the same as no selection.
   mBlockStart = 0;
   mBlockEnd = S32(mTextBuffer.length());
   requestRedraw();
}

void GuiTextEditCtrl::clearSelectedText()
{
   mBlockStart = 0;
   mBlockEnd = 0;
   requestRedraw();
}

bool GuiTextEditCtrl::isAllTextSelected() const
{
   return mBlockStart == 0 && mBlockEnd == S32(mTextBuffer.length());
}

bool GuiTextEditCtrl::evaluateAlive(const String& script)
{
   // The hold keeps the object readable after its own script has deleted it, so that isDeleted can
   // still be asked. A false result tells the caller to return without doing more with the
   // control.
   SimObjectHold hold(this);
   evaluateWithThisControl(script.chars());
   return !isDeleted();
}

void GuiTextEditCtrl::forceValidateText()
{
   if (!mValidateCommand.hasNoChars())
      evaluateAlive(mValidateCommand);
}

// --- editing ---------------------------------------------------------------------------------------------

void GuiTextEditCtrl::afterTextEdit()
{
   // The variable is written after the command and from the buffer as it then stands, so a command
   // that changes the text has its version stored. A control deleted by its command writes
   // nothing.
   SimObjectHold hold(this);
   runCommand();
   if (isDeleted())
      return;
   if (mConsoleVariable && *mConsoleVariable)
      setVariable(mTextBuffer.utf8());
}

void GuiTextEditCtrl::saveUndoState()
{
   // Must run before the text, cursor or selection changes, since it keeps them as they are now.
   // There is a single saved state, and each call overwrites the one before.
   mUndoBuffer.set(mTextBuffer);
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

void GuiTextEditCtrl::swapWithUndo()
{
   // Exchanging the two states instead of just restoring makes a second undo a redo. After typing
   // "c" behind "ab" the first call brings back "ab" and the next one "abc". The selection and
   // cursor travel with the text, so they fit the text they return to.
   StringBuffer text;
   text.set(mTextBuffer);
   mTextBuffer.set(mUndoBuffer);
   mUndoBuffer.set(text);
   std::swap(mBlockStart, mUndoBlockStart);
   std::swap(mBlockEnd, mUndoBlockEnd);
   std::swap(mCursorPos, mUndoCursorPos);
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (SFXTrack* track = mDeniedSound)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->playOneShot(track);
}

bool GuiTextEditCtrl::deleteSelection()
{
   // The test is on mBlockEnd because a selection may well start at 0. Undo and notification are
   // the caller's business. With "hello" and [1, 3) the text becomes "hlo", the cursor goes to 1
   // and the result is true.
   if (mBlockEnd <= 0)
      return false;
   mTextBuffer.cut(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   mCursorPos = mBlockStart;
   mBlockStart = mBlockEnd = 0;
   return true;
}

void GuiTextEditCtrl::insertCharacter(UTF16 character)
{
   const S32 length = S32(mTextBuffer.length());
   if (mProfile && mProfile->mNumbersOnly)
   {
      // A minus sign counts as being at the front when the cursor is there or when the selection
      // covers the whole text and the new character will replace it.
      const bool atFront = mCursorPos == 0 || (mBlockStart == 0 && mBlockEnd == length);
      // In insert mode a minus is refused before one that is already there, so "-5" does not
      // become "--5". In overwrite mode it is let through, as it replaces the character under the
      // cursor.
      const bool minusAllowed =
          character == '-' && atFront && !(mInsertOn && length > 0 && mTextBuffer.charAt(0) == '-');
      if (!((character >= '0' && character <= '9') || character == '.' || minusAllowed))
      {
         playDeniedSound();
         return;
      }
   }
   saveUndoState();
   const bool deleted = deleteSelection();
   // The length is taken again after the selection has gone, so a full field accepts a character
   // that replaces selected text. Overwriting need not lengthen the text, so there the cursor
   // position is what counts: with a limit of 5, a full field and the cursor at 2, the character
   // still fits.
   const S32 now = S32(mTextBuffer.length());
   const bool fits = mInsertOn ? now < mMaxStrLen : mCursorPos < mMaxStrLen;
   if (fits)
   {
      // Overwriting removes the character under the cursor, unless a deleted selection has already
      // made way for the new one. At the end of the text there is nothing to remove and the
      // character is appended.
      if (!mInsertOn && !deleted && mCursorPos < now)
         mTextBuffer.cut(U32(mCursorPos), 1);
      mTextBuffer.insertUnits(U32(mCursorPos), &character, 1);
      mCursorPos++;
   }
   else
      playDeniedSound();
   mTextChanged = true;
   afterTextEdit();
}

void GuiTextEditCtrl::copyToClipboard(bool cut)
{
   // A password field gives nothing to the clipboard, for copy or for cut.
   if (mPassword || mBlockEnd <= 0)
      return;
   saveUndoState();
   // The range comes as a buffer that belongs to this method and must be released with std::free,
   // not delete.
   char* text = mTextBuffer.newUtf8Range(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   Platform::setClipboard(text);
   std::free(text);
   if (cut)
   {
      mTextBuffer.cut(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
      mCursorPos = mBlockStart;
   }
   // Copying drops the selection as well as cutting does, while the cursor stays put unless text
   // was cut.
   mBlockStart = mBlockEnd = 0;
}

void GuiTextEditCtrl::pasteFromClipboard()
{
   const String clipboard = Platform::getClipboard();
   if (clipboard.hasNoChars())
      return;
   saveUndoState();
   // Deleting the selection before the length is measured lets the pasted text use the room it
   // leaves.
   deleteSelection();
   std::vector<UTF16> units;
   StringBuffer::utf8ToUnits(clipboard.chars(), units);
   const S32 length = S32(mTextBuffer.length());
   U32 count = U32(units.size());
   // What does not fit is dropped from the end of the pasted text. With a limit of 10 and 8 units
   // present, at most 2 of 5 pasted units go in, and wholeUnitCount may take fewer so as not to
   // split a character. A full field takes 0.
   if (S32(length + count) > mMaxStrLen)
      count = length >= mMaxStrLen
                  ? 0
                  : StringBuffer::wholeUnitCount(units.data(), count, U32(mMaxStrLen - length));
   mTextBuffer.insertUnits(U32(mCursorPos), units.data(), count);
   mCursorPos += S32(count);
}

// --- history ---------------------------------------------------------------------------------------------

void GuiTextEditCtrl::pushHistory(const StringBuffer& text, bool moveToEnd)
{
   if (mHistory.empty() || text.isEmpty())
      return;
   const S32 size = S32(mHistory.size());
   // One call: each rebuilds the terminated copy the pointer points into.
   const UTF16* all = text.units();
   const U32 units = StringBuffer::wholeUnitCount(all, text.length(), kHistoryEntryUnits);
   const std::vector<UTF16> entry(all, all + units);
   // mHistoryLast is -1 while nothing is stored, so it must be tested before it serves as an
   // index. A text equal to the newest entry is not stored again, which keeps a repeated Return
   // from filling the history.
   if (mHistoryLast == -1 || mHistory[size_t(mHistoryLast)] != entry)
   {
      if (mHistoryLast + 1 == size)
      {
         // When full, the oldest entry goes and an empty slot is added, so the size stays the
         // same. The entries have all moved down by one, and mHistoryIndex moves with them to stay
         // on the same entry: with 3 slots, index 2 becomes 1.
         mHistory.erase(mHistory.begin());
         mHistory.emplace_back();
         if (mHistoryIndex > 0)
            mHistoryIndex--;
      }
      else
         mHistoryLast++;
      mHistory[size_t(mHistoryLast)] = entry;
   }
   if (moveToEnd)
      mHistoryIndex = mHistoryLast + 1;
}

void GuiTextEditCtrl::historyBack()
{
   if (mHistory.empty())
      return;
   // Typed text that was not entered yet is stored before an older line replaces it, so that
   // historyForward can bring it back. With "a" and "b" stored, index 2 and "c" typed, Up stores
   // "c" in slot 2 and shows "b" from slot 1; Down then shows "c".
   if (mTextChanged)
   {
      pushHistory(mTextBuffer, false);
      mTextChanged = false;
   }
   mHistoryIndex--;
   if (mHistoryIndex < 0)
   {
      // At the oldest entry the index stays at 0 and the shown text is left alone.
      mHistoryIndex = 0;
      return;
   }
   if (mHistoryIndex <= mHistoryLast)
   {
      std::vector<UTF16> entry = mHistory[size_t(mHistoryIndex)];
      // Entries are stored without a terminator, which setTextUtf16 needs; it is added to a copy
      // so that the stored entry still compares equal in pushHistory.
      entry.push_back(0);
      setTextUtf16(entry.data());
   }
}

void GuiTextEditCtrl::historyForward()
{
   if (mHistory.empty())
      return;
   if (mTextChanged)
   {
      pushHistory(mTextBuffer, false);
      mTextChanged = false;
   }
   mHistoryIndex++;
   if (mHistoryIndex <= mHistoryLast)
   {
      std::vector<UTF16> entry = mHistory[size_t(mHistoryIndex)];
      entry.push_back(0);
      setTextUtf16(entry.data());
   }
   else
   {
      // Past the newest entry the field is emptied and the index rests one beyond it, however
      // often Down is pressed.
      mHistoryIndex = mHistoryLast + 1;
      setText("");
   }
}

bool GuiTextEditCtrl::commitOnReturn(bool dropFocus)
{
   SimObjectHold hold(this);
   // Read before any script runs, so that the start and the end of this method agree on it even if
   // a script changes the profile.
   const bool returnTab = mProfile && mProfile->mReturnTab;
   if (returnTab)
   {
      // With mReturnTab set, the validate script runs first, so the history, the command and
      // onReturn below see the text as validation left it. The control may be gone after any of
      // these calls, hence the test after each.
      onLoseFirstResponder();
      if (isDeleted())
         return false;
   }
   pushHistory(mTextBuffer, true);
   mTextChanged = false;
   runAltCommand();
   if (isDeleted())
      return false;
   raiseOnReturn();
   if (isDeleted())
      return false;
   if (returnTab)
      if (GuiCanvas* root = getRoot())
      {
         // Moving to the next tab stop takes the place of dropping focus. Without mReturnTab or a
         // canvas, plain Return gives up the focus, while Shift+Return passes dropFocus as false
         // and keeps it.
         root->focusNextTabStop();
         return !isDeleted();
      }
   if (dropFocus)
      clearFirstResponder();
   return !isDeleted();
}

// --- selection by keys -----------------------------------------------------------------------------------

S32 GuiTextEditCtrl::nextWordStart() const
{
   // Indexed by character position in the UTF-8 form, as the word scan has always been.
   const char* text = mTextBuffer.utf8();
   const S32 bytes = S32(std::strlen(text));
   const S32 length = S32(mTextBuffer.length());
   // A word starts at a character that is not a space and follows one that is no ASCII letter or
   // digit. In "ab cd" from 0, position 1 follows a letter, 2 is a space and 3 is the answer.
   // Punctuation separates too: "a,b" from 0 gives 2.
   for (S32 i = mCursorPos + 1; i < length; i++)
   {
      const char c = i < bytes ? text[i] : 0;
      const char before = i - 1 < bytes ? text[i - 1] : 0;
      if (!isAsciiSpace(c) && !isWordCharacter(before))
         return i;
   }
   return length;
}

S32 GuiTextEditCtrl::previousWordStart() const
{
   const char* text = mTextBuffer.utf8();
   const S32 bytes = S32(std::strlen(text));
   // The same test as in nextWordStart, going down from the position before the cursor, so that a
   // cursor already at a word's start moves on to the word before. In "ab cd", 5 leads to 3, and 3
   // leads to 0.
   for (S32 i = mCursorPos - 1; i > 0; i--)
   {
      const char c = i < bytes ? text[i] : 0;
      const char before = i - 1 < bytes ? text[i - 1] : 0;
      if (!isAsciiSpace(c) && !isWordCharacter(before))
         return i;
   }
   return 0;
}

void GuiTextEditCtrl::selectByCharacter(bool left, S32 length)
{
   if (left)
   {
      if (mCursorPos <= 0 || length <= 0)
         return;
      const S32 old = mCursorPos;
      mCursorPos--;
      // The cursor marks the end of the selection that moves. At the block's end a step left
      // shrinks it: [1, 3) becomes [1, 2). A block shrunk to nothing is set to 0, 0, since a
      // non-zero mBlockEnd reads as a selection.
      if (old == mBlockEnd)
      {
         mBlockEnd--;
         if (mBlockEnd == mBlockStart)
            mBlockStart = mBlockEnd = 0;
      }
      else
      {
         // Otherwise the start moves with the cursor. With no selection and the cursor at 3, the
         // old position supplies the end, which gives [2, 3).
         mBlockStart = mCursorPos;
         if (mBlockEnd == 0)
            mBlockEnd = old;
      }
      return;
   }
   if (mCursorPos >= length)
      return;
   // The mirror case: a cursor at the block's start shrinks it from the left. After [2, 3) with
   // the cursor at 2, one step right leaves no selection and the cursor at 3.
   if (mBlockEnd > 0 && mCursorPos == mBlockStart)
   {
      mCursorPos++;
      mBlockStart++;
      if (mBlockStart == mBlockEnd)
         mBlockStart = mBlockEnd = 0;
      return;
   }
   // A cursor at neither end of the block (Ctrl+A leaves it where it was) starts a new selection
   // from itself: growing the old block's end would take it past the text.
   if (mBlockEnd == 0 || mCursorPos != mBlockEnd)
      mBlockStart = mBlockEnd = mCursorPos;
   mBlockEnd++;
   mCursorPos++;
}

void GuiTextEditCtrl::selectByWord(bool left)
{
   if (left)
   {
      const S32 w = previousWordStart();
      if (mBlockStart == mBlockEnd)
      {
         mBlockEnd = mCursorPos;
         mBlockStart = mCursorPos = w;
      }
      else if (mCursorPos == mBlockStart)
         mBlockStart = mCursorPos = w;
      else if (w > mBlockStart)
         mBlockEnd = mCursorPos = w;
      else if (w == mBlockStart)
      {
         mBlockStart = mBlockEnd = 0;
         mCursorPos = w;
      }
      else
      {
         // The word start lies beyond the fixed end, so the selection turns over and its old start
         // becomes its end. In "ab cd" with [4, 5) and the cursor at 5, the word starts at 3 and
         // the result is [3, 4).
         mBlockEnd = mBlockStart;
         mBlockStart = mCursorPos = w;
      }
      return;
   }
   const S32 w = nextWordStart();
   if (mBlockStart == mBlockEnd)
   {
      mBlockStart = mCursorPos;
      mBlockEnd = mCursorPos = w;
   }
   else if (mCursorPos == mBlockEnd)
      mBlockEnd = mCursorPos = w;
   else if (w < mBlockEnd)
      mBlockStart = mCursorPos = w;
   else if (w == mBlockEnd)
   {
      mBlockStart = mBlockEnd = 0;
      mCursorPos = w;
   }
   else
   {
      // Turns over the other way: in "ab cd" with [1, 2) and the cursor at 1, the next word starts
      // at 3 and the selection becomes [2, 3).
      mBlockStart = mBlockEnd;
      mBlockEnd = mCursorPos = w;
   }
}

// --- keys ------------------------------------------------------------------------------------------------

bool GuiTextEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake)
      return false;
   SimObjectHold hold(this);
   requestRedraw();
   // Taken before any edit, so it is the length the key found; the cases below use it before they
   // change the text.
   const S32 length = S32(mTextBuffer.length());
   const bool shift = event.modifier & SI_SHIFT;
   const bool ctrl = event.modifier & SI_CTRL;
   const U32 key = event.keyCode;

   // Tested ahead of the modifiers, so Backspace does the same with Shift or Ctrl held. When there
   // is nothing to delete it is still consumed, but no command runs.
   if (key == KEY_BACKSPACE)
   {
      saveUndoState();
      if (deleteSelection())
         mTextChanged = true;
      else if (mCursorPos > 0)
      {
         mTextBuffer.cut(U32(mCursorPos - 1), 1);
         mCursorPos--;
         mTextChanged = true;
      }
      else
         return true;
      afterTextEdit();
      return true;
   }

   if (shift && ctrl && (key == KEY_LEFT || key == KEY_RIGHT))
   {
      selectByWord(key == KEY_LEFT);
      // A word move that ends where it began (at either end of the text) selects nothing: kept as
      // an empty block away from the cursor, a later Shift move would grow it past the text.
      if (mBlockStart == mBlockEnd)
         mBlockStart = mBlockEnd = 0;
      return true;
   }
   // Shift is tested before Ctrl, so a key pressed with both goes this way unless it was a word
   // selection. Keys the switch does not name go on to the character path, which is how shifted
   // letters are typed.
   if (shift)
   {
      switch (key)
      {
      case KEY_TAB:
         if (!mTabComplete)
            return Parent::onKeyDown(event);
         raiseOnTabComplete("1");
         return true;
      case KEY_RETURN:
      case KEY_NUMPADENTER:
         commitOnReturn(false);
         return true;
      case KEY_HOME:
         // Takes everything before the cursor and replaces any earlier selection. With the cursor
         // at 0 this gives [0, 0), no selection.
         mBlockStart = 0;
         mBlockEnd = mCursorPos;
         mCursorPos = 0;
         return true;
      case KEY_END:
         // At the end already this selects nothing: kept as [length, length) it would read as a
         // selection, and a Shift+Left after it would turn it round.
         mBlockStart = mCursorPos < length ? mCursorPos : 0;
         mBlockEnd = mCursorPos < length ? length : 0;
         mCursorPos = length;
         return true;
      case KEY_LEFT:
      case KEY_RIGHT:
         selectByCharacter(key == KEY_LEFT, length);
         return true;
      default:
         break;
      }
   }
   else if (ctrl)
   {
      switch (key)
      {
      case KEY_LEFT:
         mCursorPos = previousWordStart();
         mBlockStart = mBlockEnd = 0;
         return true;
      case KEY_RIGHT:
         mCursorPos = nextWordStart();
         mBlockStart = mBlockEnd = 0;
         return true;
      case KEY_A:
         selectAllText();
         return true;
      case kKeyC:
         copyToClipboard(false);
         return true;
      case kKeyX:
         copyToClipboard(true);
         return true;
      case kKeyV:
         pasteFromClipboard();
         afterTextEdit();
         return true;
      case KEY_Z:
         // During a mouse drag, Ctrl+Z leaves the text alone and goes on to the character path:
         // exchanging the text would leave mMouseDragStart pointing into a different one.
         if (mDragHit)
            break;
         swapWithUndo();
         return true;
      case KEY_DELETE:
         saveUndoState();
         mTextBuffer.set(static_cast<const char*>(nullptr));
         mCursorPos = 0;
         mBlockStart = mBlockEnd = 0;
         afterTextEdit();
         return true;
      default:
         break;
      }
   }
   else
   {
      switch (key)
      {
      case KEY_ESCAPE:
         if (mEscapeCommand.hasNoChars())
            return Parent::onKeyDown(event);
         evaluateAlive(mEscapeCommand);
         return true;
      case KEY_RETURN:
      case KEY_NUMPADENTER:
         commitOnReturn(true);
         return true;
      case KEY_UP:
         historyBack();
         return true;
      case KEY_DOWN:
         historyForward();
         return true;
      case KEY_LEFT:
         // With a selection, Left and Right go to its edges instead of stepping: for [2, 5) Left
         // puts the cursor at 2 and Right at 5. Without one, the cursor moves by one and stops at
         // the ends.
         mCursorPos = mBlockEnd > 0 ? mBlockStart : std::max(mCursorPos - 1, 0);
         mBlockStart = mBlockEnd = 0;
         return true;
      case KEY_RIGHT:
         mCursorPos = mBlockEnd > 0 ? mBlockEnd : std::min(mCursorPos + 1, length);
         mBlockStart = mBlockEnd = 0;
         return true;
      case KEY_DELETE:
         saveUndoState();
         if (deleteSelection())
            mTextChanged = true;
         else if (mCursorPos < length)
         {
            mTextBuffer.cut(U32(mCursorPos), 1);
            mTextChanged = true;
         }
         else
            return true;
         afterTextEdit();
         return true;
      case KEY_INSERT:
         mInsertOn = !mInsertOn;
         return true;
      case KEY_HOME:
         mCursorPos = 0;
         mBlockStart = mBlockEnd = 0;
         return true;
      case KEY_END:
         mCursorPos = length;
         mBlockStart = mBlockEnd = 0;
         return true;
      default:
         break;
      }
   }

   // The character path.
   if (key == KEY_TAB)
   {
      if (!mTabComplete)
         return Parent::onKeyDown(event);
      raiseOnTabComplete("0");
      return true;
   }
   // Pressed alone, these keys have been dealt with above, so they get here with Shift or Ctrl
   // held. They go to the parent even when mSinkAllKeyEvents is set.
   if (key == KEY_ESCAPE || key == KEY_UP || key == KEY_DOWN)
      return Parent::onKeyDown(event);
   GFont* font = mProfile ? mProfile->font() : nullptr;
   // A character the font has no glyph for is not typed, and without a profile font nothing is.
   if (event.ascii && font && font->hasGlyph(event.ascii))
   {
      insertCharacter(event.ascii);
      return true;
   }
   // Reports keys that did nothing here as handled, so they do not reach the parent.
   if (mSinkAllKeyEvents)
      return true;
   return Parent::onKeyDown(event);
}

// --- focus -----------------------------------------------------------------------------------------------

void GuiTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   if (GuiCanvas* root = getRoot())
   {
      // onLoseFirstResponder undoes both settings, so a change to one method needs its counterpart
      // in the other. Native accelerators are off while the field has focus, so that they do not
      // take keys meant for the text.
      root->enableKeyboardTranslation();
      root->setNativeAcceleratorsEnabled(false);
   }
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   SimObjectHold hold(this);
   if (GuiCanvas* root = getRoot())
   {
      // The canvas settings are put back before any script runs, so they are restored even if
      // validation deletes the control and the method ends early.
      root->setNativeAcceleratorsEnabled(true);
      root->disableKeyboardTranslation();
   }
   if (!mValidateCommand.hasNoChars() && !evaluateAlive(mValidateCommand))
      return;
   raiseOnValidate();
   if (isDeleted())
      return;
   requestRedraw();
   Parent::onLoseFirstResponder();
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiTextEditCtrl::displayedUnits(std::vector<UTF16>& out)
{
   char text[kMaxTextBytes + 1];
   copyTextTo(text);
   if (!mPassword)
   {
      StringBuffer::utf8ToUnits(text, out);
      return;
   }
   // One mask per byte of the UTF-8 form.
   std::vector<UTF16> mask;
   StringBuffer::utf8ToUnits(mPasswordMask, mask);
   // An empty mask adds nothing per byte, so such a field shows no text at all.
   out.clear();
   for (size_t i = 0, bytes = std::strlen(text); i < bytes; i++)
      out.insert(out.end(), mask.begin(), mask.end());
}

U32 GuiTextEditCtrl::unitsWidth(const UTF16* units, U32 count)
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   return font && count ? font->wideTextWidthN(units, count) : 0;
}

void GuiTextEditCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   RectI rect(offset, mExtent);
   // The time since waking is brought up to date before the transition is asked for the rectangle.
   // Fill, border and text then use the rectangle it returns.
   mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   if (Transition* transition = currentTransition())
      rect = transition->applyToRect(this, rect);
   const bool focused = isFirstResponder();
   if (mProfile)
   {
      if (mProfile->mOpaque)
         if (GFXDrawUtil* draw = drawUtil())
            draw->drawFilledRect(rect, focused ? mProfile->mFillColorHL : mProfile->mFillColor);
      if (mProfile->mBorder != 0)
         drawProfileBorder(rect, mProfile);
   }
   drawText(rect, focused);
}

void GuiTextEditCtrl::drawText(const RectI& rect, bool focused)
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   if (!font)
      return;
   std::vector<UTF16> shown;
   displayedUnits(shown);
   const S32 length = S32(shown.size());
   // The shown text can be shorter than the buffer, as copyTextTo stops at kMaxTextBytes. A cursor
   // beyond it would have unitsWidth read past the end of shown.
   if (mCursorPos > length)
      mCursorPos = length;

   const S32 offX = mProfile->mTextOffset.x ? mProfile->mTextOffset.x : 3;
   const S32 offY = mProfile->mTextOffset.y;
   const S32 fontHeight = S32(font->getHeight());
   // Centres the line between the top and bottom offsets. With a height of 20, an offset of 2 and
   // a font height of 12, the text starts 2 + (20 - 4 - 12) / 2 = 4 below the top. A horizontal
   // offset of 0 is taken as 3.
   const S32 textY = rect.point.y + offY + (rect.extent.y - 2 * offY - fontHeight) / 2;
   const S32 textWidth = S32(unitsWidth(shown.data(), U32(length)));
   // Summed wide: a field placed at the integer limits still has a right edge.
   const S32 right = S32(std::min<S64>(S64(rect.point.x) + rect.extent.x, std::numeric_limits<S32>::max()));
   S32 textX;
   if (mProfile->mAlignment == RightJustify)
      textX = right - offX - textWidth;
   else if (mProfile->mAlignment == CenterJustify)
      textX = rect.point.x + (rect.extent.x - textWidth) / 2;
   else
      textX = rect.point.x + offX;
   const ColorI& textColor = mProfile->mFontColors[mActive ? 0 : 2];

   // Kept in a member because calculateCursorPos measures from it: a click is matched to the text
   // where it was last drawn. It starts from the justified position at each drawing, and the
   // scrolling below is worked out afresh from there.
   mTextOrigin.set(textX, textY);
   const bool rightOrCenter = mProfile->mAlignment == RightJustify || mProfile->mAlignment == CenterJustify;
   if (textWidth >= rect.extent.x - offX && rightOrCenter && textX + textWidth < right - offX)
      mTextOrigin.x = right - offX - textWidth;

   Point2I cursorStart, cursorEnd;
   if (!focused)
      mBlockStart = mBlockEnd = 0;
   else if (mActive)
   {
      const S32 cursorX = mCursorPos > 0 ? S32(unitsWidth(shown.data(), U32(mCursorPos))) : 0;
      // Three quarters of the width, the distance by which long text is scrolled. It is 0 for
      // widths below 4, which the step > 0 tests keep out of the divisions.
      const S32 step = (rect.extent.x / 4) * 3;
      // The cursor would be past the right edge. Take a field at 0, 100 wide, with offset 3, the
      // cursor at 150 and text 300 wide: step is 75, the origin moves from 3 to -96 and the cursor
      // appears at 54. If the text is 200 wide, 75 + 150 exceeds it, and the text's end is set
      // against the right margin, with the origin at -103.
      if (mTextOrigin.x + cursorX + 1 >= right)
      {
         if (step + cursorX > textWidth)
            mTextOrigin.x = right - offX - textWidth;
         else if (step > 0)
            mTextOrigin.x -= ((cursorX - rect.extent.x) / step) * step + rect.extent.x - 1;
      }
      else if (mTextOrigin.x + cursorX < rect.point.x + offX)
      {
         // The cursor would be left of the margin, as in long right-justified text. Near the start
         // the text goes back to the margin; further on it is shifted by whole steps. With a width
         // of 100 and the cursor at 160 the origin becomes -150, which shows the cursor at 10.
         if (cursorX < step)
            mTextOrigin.x = rect.point.x + offX;
         else if (step > 0)
            mTextOrigin.x = rect.point.x - (cursorX / step) * step;
      }
      const S32 x = mTextOrigin.x + cursorX;
      // The cursor line has the font's height, or the field's when the font is as tall as the
      // field or taller.
      if (fontHeight < rect.extent.y)
      {
         cursorStart.set(x, textY);
         cursorEnd.set(x, textY + fontHeight);
      }
      else
      {
         cursorStart.set(x, rect.point.y);
         cursorEnd.set(x, rect.point.y + rect.extent.y);
      }
   }
   // The positions index shown below, so a block that is reversed or reaches past the shown text
   // is dropped before it can be used.
   if (mBlockStart > length || mBlockEnd > length || mBlockStart > mBlockEnd)
      mBlockStart = mBlockEnd = 0;

   GFXDrawUtil* draw = drawUtil();
   if (!draw)
      return;
   Transition* transition = currentTransition();
   auto drawRun = [&](const Point2I& at, S32 start, S32 end)
   {
      if (end <= start)
         return;
      // A transition is given UTF-8 bytes, so the run is converted for it; otherwise the units are
      // drawn as they are.
      if (transition)
      {
         std::string bytes;
         StringBuffer::unitsToUtf8(shown.data() + start, U32(end - start), bytes);
         transition->drawTextN(this, font, at, bytes.c_str(), U32(bytes.size()), mProfile->mFontColors, 9,
                               0.0f);
      }
      else
         draw->drawTextWideN(font, at, shown.data() + start, U32(end - start), mProfile->mFontColors, 9,
                             0.0f);
   };
   // The text is drawn in up to three runs, with the pen moved on by each run's width. For 8 units
   // and [2, 5) they are 0 to 2, 2 to 5 in the selection colour, and 5 to 8. With no selection
   // both ends are 0 and the last run draws the whole text.
   Point2I pen = mTextOrigin;
   if (mBlockStart > 0)
   {
      draw->setModulationColor(textColor);
      drawRun(pen, 0, mBlockStart);
      pen.x += S32(unitsWidth(shown.data(), U32(mBlockStart)));
   }
   if (mBlockEnd > 0)
   {
      const S32 width = S32(unitsWidth(shown.data() + mBlockStart, U32(mBlockEnd - mBlockStart)));
      // Filled before the run is drawn, or it would cover the selected text.
      draw->drawFilledRectCorners(Point2I(pen.x, rect.point.y),
                                  Point2I(pen.x + width, rect.point.y + rect.extent.y - 1),
                                  mProfile->mFontColors[3]);
      draw->setModulationColor(mProfile->mFontColors[1]);
      drawRun(pen, mBlockStart, mBlockEnd);
      pen.x += width;
   }
   if (mBlockEnd < length)
   {
      draw->setModulationColor(textColor);
      drawRun(pen, mBlockEnd, length);
   }
   // The cursor's end points are set above just for a focused and active control, so the same
   // conditions must hold here.
   if (focused && mActive && mCursorOn)
      draw->drawLine2I(cursorStart, cursorEnd, mProfile->mCursorColor);
}

void GuiTextEditCtrl::onPreRender()
{
   if (!isFirstResponder())
      return;
   const U32 now = Platform::virtualMillis();
   mNumFramesElapsed++;
   // The cursor changes after more than 500 ms and no sooner than the fourth frame since the last
   // change, so at a low frame rate it still stays visible or hidden for several frames.
   if (now - mTimeLastCursorFlipped > 500 && mNumFramesElapsed > 3)
   {
      mCursorOn = !mCursorOn;
      mTimeLastCursorFlipped = now;
      mNumFramesElapsed = 0;
      requestRedraw();
   }
   if (!mDragHit)
      return;
   // While a drag is held outside the field, the cursor moves one character per call in the
   // direction onMouseDragged has set, and stops at the ends of the text.
   if (mScrollDir < 0 && mCursorPos > 0)
      mCursorPos--;
   else if (mScrollDir > 0 && mCursorPos < S32(mTextBuffer.length()))
      mCursorPos++;
}

// --- mouse -----------------------------------------------------------------------------------------------

S32 GuiTextEditCtrl::calculateCursorPos(const Point2I& globalPoint)
{
   const Point2I origin = toGlobalPoint(Point2I(0, 0));
   const S32 x = globalPoint.x - origin.x;
   requestRedraw();
   // Negative results are no positions: -1 means left of the control and -2 at or beyond its right
   // edge. Callers must test for them before using the result.
   if (x < 0)
      return -1;
   if (x >= mExtent.x)
      return -2;
   GFont* font = mProfile ? mProfile->font() : nullptr;
   const S32 length = S32(mTextBuffer.length());
   if (!font)
      return length;
   const S32 relative = globalPoint.x - mTextOrigin.x;
   // The mask's whole first character, however many bytes it takes.
   std::vector<UTF16> maskUnits;
   StringBuffer::utf8ToUnits(mPasswordMask ? mPasswordMask : "", maskUnits);
   const UTF16 maskCharacter = maskUnits.empty() ? UTF16('*') : maskUnits[0];
   S32 sum = 0;
   for (S32 i = 0; i < length; i++)
   {
      // Password fields are measured with the mask's glyph, since the stored characters are not
      // what is on screen.
      const UTF16 character = mPassword ? maskCharacter : mTextBuffer.charAt(U32(i));
      if (!mPassword && !font->hasGlyph(character))
         continue;
      sum += font->glyphFor(character).xIncrement;
      // Adds up advances until they pass the pointer, and the cursor goes before the character
      // reached. With advances of 8 and a pointer 20 into the text, the sums 8, 16, 24 give
      // position 2. Characters without a glyph add no width and are skipped.
      if (sum > relative)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      Parent::onMouseDown(event);
      return;
   }
   mDragHit = false;
   // A double click selects everything, while a single click drops the selection. The cursor goes
   // to the clicked place in both cases, so it may stand inside the selection.
   if (event.mouseClickCount >= 2)
      selectAllText();
   else
      mBlockStart = mBlockEnd = 0;
   S32 position = calculateCursorPos(event.mousePoint);
   if (position == -1)
      position = 0;
   else if (position == -2)
      position = S32(mTextBuffer.length());
   // The drag start is the fixed end of the selection that onMouseDragged builds. The mouse is
   // locked so that the drag goes on when the pointer leaves the field; onMouseUp must unlock it.
   mCursorPos = mMouseDragStart = position;
   lockMouse();
   mDragHit = true;
   setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      Parent::onMouseDragged(event);
      return;
   }
   const S32 position = calculateCursorPos(event.mousePoint);
   // Outside the field the cursor is not placed here: the direction is recorded and onPreRender
   // moves the cursor step by step.
   if (position == -1)
      mScrollDir = -1;
   else if (position == -2)
      mScrollDir = 1;
   else
   {
      mScrollDir = 0;
      mCursorPos = position;
   }
   // Ordering the two ends lets a drag run either way: from 5 back to 2 gives [2, 5). A drag that
   // returns to its start leaves no selection.
   mBlockEnd = std::max(mMouseDragStart, mCursorPos);
   mBlockStart = std::max(std::min(mMouseDragStart, mCursorPos), 0);
   if (mBlockStart == mBlockEnd)
      mBlockStart = mBlockEnd = 0;
}

void GuiTextEditCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!isActiveAwakeVisible())
   {
      Parent::onMouseUp(event);
      return;
   }
   // Ends the scrolling in onPreRender together with the drag; a direction left set would be
   // picked up by the next press.
   mDragHit = false;
   mScrollDir = 0;
   unlockMouse();
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiTextEditCtrl, clearSelectedText, void, (), , 0, 0,
   "@brief Removes the selection; the text stays.\n\n")
{
   object->clearSelectedText();
}

DefineSimMethod(GuiTextEditCtrl, forceTakeInput, void, (), , 0, 0,
   "@brief Makes the control the first responder, so that it receives the keys.\n\n")
{
   object->setFirstResponder();
}

DefineSimMethod(GuiTextEditCtrl, forceValidateText, void, (), , 0, 0,
   "@brief Runs the validate script now, as losing focus would; onValidate is not "
   "called.\n\n")
{
   object->forceValidateText();
}

DefineSimMethod(GuiTextEditCtrl, getCursorPos, S32, (), , 0, 0,
   "@brief The text cursor's position.\n\n"
   "@return The number of characters before the cursor.\n\n")
{
   return object->getCursorPos();
}

DefineSimMethod(GuiTextEditCtrl, getText, const char*, (), , 0, 0,
   "@brief The text in the control.\n\n"
   "@return The text, at most 1024 bytes.\n\n")
{
   if (object->textBuffer().isEmpty())
      return "";
   // The String is a temporary that ends with this statement, so the script is given the console's
   // return buffer and not a pointer into it.
   return Con::cstringToReturnBuffer(object->getTextUtf8().chars());
}

DefineSimMethod(GuiTextEditCtrl, isAllTextSelected, bool, (), , 0, 0,
   "@brief Whether the selection covers the whole text.\n\n"
   "@return true when it does, and for an empty text.\n\n")
{
   return object->isAllTextSelected();
}

DefineSimMethod(GuiTextEditCtrl, selectAllText, void, (), , 0, 0,
   "@brief Selects the whole text; the cursor stays where it is.\n\n")
{
   object->selectAllText();
}

DefineSimMethod(GuiTextEditCtrl, setCursorPos, void, ( S32 position ), , 3, 3,
   "@brief Places the text cursor.\n\n"
   "@param position Characters before the cursor; kept between 0 and the text's length.\n\n")
{
   object->setCursorPos(position);
}

DefineSimMethod(GuiTextEditCtrl, setText, void, ( const char* text ), , 3, 3,
   "@brief Replaces the text in the control.\n\n"
   "@param text The new text.\n\n")
{
   // A null or empty text empties the edit buffer and puts the cursor at 0.
   object->setText(text);
}
// clang-format on
