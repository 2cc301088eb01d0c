/*
 * Turns key presses on the focused markup control into edits of its raw text. The key handler
 * takes shortcuts, deletion, line breaks and cursor keys first; what is left and carries a
 * character is encoded as UTF-8 and inserted. An edit changes the buffer, shifts the cursor to
 * match and marks the layout dirty, and cursor movement runs a pending layout before it reads any
 * line. The selection is a pair of inclusive indices that counts only while its flag is set, and
 * typing or pasting removes it before inserting.
 */
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/unicode.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/input/inputEvent.h"
#include "platform/platformClipboard.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiMLTextEditCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Text",
                         "A control that allows to edit multiple lines of text.");
DefineSimCreateExport(GuiMLTextEditCtrl);
SIM_REF_TYPE(GuiMLTextEditCtrl);

ConsoleDocClass(GuiMLTextEditCtrl,
                "@brief A control that edits marked-up text in place.\n\n@ingroup GuiCore");

namespace
{
// Relies on the letter key codes following each other in alphabetical order: 'C' - 'A' is 2, so
// this is KEY_A + 2.
constexpr U32 kCopyKey = KEY_A + ('C' - 'A');
constexpr U32 kPasteKey = KEY_A + ('V' - 'A');
constexpr U32 kCutKey = KEY_A + ('X' - 'A');

} // namespace

GuiMLTextEditCtrl::GuiMLTextEditCtrl()
{
   mIsEditCtrl = true;
   mActive = true;
   mGoalXValid = false;
}

GuiMLTextEditCtrl::~GuiMLTextEditCtrl() = default;

void GuiMLTextEditCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMLTextEditCtrl);
   registerField(
       "escapeCommand", TypeRealString, Offset(mEscapeCommand, GuiMLTextEditCtrl),
       "Script function to run whenever the 'escape' key is pressed when this control is in focus.\n");
   Parent::initPersistFields();
}

void GuiMLTextEditCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- editing ---------------------------------------------------------------------------------------------

void GuiMLTextEditCtrl::playDeniedSound()
{
   if (SFXTrack* track = mDeniedSound)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->playOneShot(track);
}

void GuiMLTextEditCtrl::insertText(const char* text, U32 byteLength, U32 index)
{
   // The limit counts bytes of the new text against the text's units and its terminator.
   S64 room = byteLength;
   const S64 length = S64(mTextBuffer.length());
   // With mMaxChars 10 and 7 units in the buffer, 3 more bytes give 7 + 1 + 3 = 11, so room
   // shrinks to 10 - 8 = 2. A buffer already at its limit gives zero or less. A limit of 0 or
   // below means no limit.
   if (mMaxChars > 0 && length + 1 + S64(byteLength) > mMaxChars)
      room = S64(mMaxChars) - (length + 1);
   if (room < 1)
   {
      if (byteLength != 0)
         playDeniedSound();
      return;
   }
   const U32 bytes = wholeUtf8Prefix(text, byteLength, U32(room));
   std::vector<UTF16> units;
   StringBuffer::utf8ToUnits(String(text, bytes).chars(), units);
   index = std::min(index, mTextBuffer.length());
   mTextBuffer.insertUnits(index, units.data(), U32(units.size()));
   // The cursor moves by units, not bytes, since it indexes the buffer. A cursor exactly at the
   // insertion point ends up behind the new text, which keeps typed characters in order.
   if (mCursorIndex >= S32(index))
      mCursorIndex += S32(units.size());
   mDirty = true;
}

void GuiMLTextEditCtrl::removeText(S32 start, S32 end)
{
   const S32 length = S32(mTextBuffer.length());
   start = std::clamp(start, 0, length);
   // The end is clamped against the clamped start, so a reversed range becomes an empty one
   // instead of a negative count.
   end = std::clamp(end, start, length);
   mTextBuffer.cut(U32(start), U32(end - start));
   mDirty = true;
   // Removing [3, 6) takes a cursor at 5 back to 3 and a cursor at 9 to 6; one at 3 or before
   // stays.
   if (mCursorIndex > start)
      mCursorIndex = mCursorIndex <= end ? start : mCursorIndex - (end - start);
}

void GuiMLTextEditCtrl::copyRangeToClipboard(S32 start, S32 end)
{
   if (end < start)
      return;
   // Both ends are inclusive, hence the + 1: 2 to 4 copies three units. The returned buffer
   // belongs to this method and is released with free.
   char* text = mTextBuffer.newUtf8Range(U32(start), U32(end - start + 1));
   Platform::setClipboard(text);
   std::free(text);
}

void GuiMLTextEditCtrl::removeSelection()
{
   if (!mSelectionActive)
      return;
   mSelectionActive = false;
   // The selection's last index is inclusive while removeText takes an exclusive end.
   removeText(S32(mSelectionStart), S32(mSelectionEnd) + 1);
   // removeText leaves a cursor that lies before the range alone, so it is set here explicitly.
   mCursorIndex = S32(mSelectionStart);
}

void GuiMLTextEditCtrl::pasteFromClipboard()
{
   const String clipboard = Platform::getClipboard();
   // Leaving before removeSelection keeps the selected text when there is nothing to paste.
   if (clipboard.hasNoChars())
      return;
   removeSelection();
   U32 bytes = clipboard.byteLength();
   // Without a limit of its own, one paste is held to 1 MiB so that a huge clipboard cannot stall
   // the layout.
   if (mMaxChars <= 0 && bytes > kMaxPasteBytes)
   {
      bytes = wholeUtf8Prefix(clipboard.chars(), bytes, kMaxPasteBytes);
      Con::warnPrintf("GuiMLTextEditCtrl::onKeyDown - pasted text of %u bytes cut to %u",
                      clipboard.byteLength(), bytes);
   }
   // The cursor is read only now because removeSelection has just moved it. With a limit set,
   // insertText does the cutting.
   insertText(clipboard.chars(), bytes, U32(std::max(mCursorIndex, 0)));
}

bool GuiMLTextEditCtrl::deleteAtCursor(const GuiInputEvent& event)
{
   // A selection is deleted as a whole by either key. Otherwise one unit goes, before the cursor
   // for Backspace and behind it for Delete; at the ends of the text the key is consumed without
   // effect.
   if (mSelectionActive)
   {
      removeSelection();
      return true;
   }
   if (event.keyCode == KEY_BACKSPACE && mCursorIndex > 0)
      removeText(mCursorIndex - 1, mCursorIndex);
   else if (event.keyCode == KEY_DELETE && mCursorIndex >= 0 && U32(mCursorIndex) < mTextBuffer.length())
      removeText(mCursorIndex, mCursorIndex + 1);
   else
      return true;
   requestRedraw();
   return true;
}

bool GuiMLTextEditCtrl::moveCursorByKey(const GuiInputEvent& event)
{
   if (event.modifier & SI_SHIFT)
      return true;
   mSelectionActive = false;
   // The lines describe the text as it was last laid out, and a new layout frees their records, so
   // this must come before mLines is read.
   if (mDirty)
      layoutText();
   // Finds the first line whose end reaches the cursor. An index shared by the end of one line and
   // the start of the next counts as the earlier line; if no line reaches it, the last one is
   // used.
   LayoutLine* line = mLines;
   for (LayoutLine* walk = mLines; walk; walk = walk->next)
   {
      line = walk;
      if (S64(walk->textStart) + walk->length >= S64(mCursorIndex))
         break;
   }
   const S32 length = S32(mTextBuffer.length());
   switch (event.keyCode)
   {
   case KEY_HOME:
      mGoalXValid = false;
      // A line's range can begin with a line feed or tags ahead of its visible text, so Home
      // prefers the start of the first run.
      if (line)
         mCursorIndex = S32(line->runs ? line->runs->textStart : line->textStart);
      requestRedraw();
      break;
   case KEY_END:
      mGoalXValid = false;
      if (line)
         mCursorIndex = S32(line->textStart + line->length);
      requestRedraw();
      break;
   case KEY_LEFT:
      mGoalXValid = false;
      if (mCursorIndex > 0)
      {
         mCursorIndex--;
         requestRedraw();
      }
      break;
   case KEY_RIGHT:
      mGoalXValid = false;
      if (mCursorIndex < length)
      {
         mCursorIndex++;
         requestRedraw();
      }
      break;
   case KEY_UP:
   case KEY_DOWN:
   {
      const bool up = event.keyCode == KEY_UP;
      if (!line || (up && line == mLines) || (!up && !line->next))
         return true;
      // The x position is taken at the first vertical move and kept for the following ones, so
      // passing through a short line does not lose the column. Horizontal moves and typed
      // characters drop it.
      if (!mGoalXValid)
      {
         Point2I top, bottom;
         ColorI color;
         cursorLineGeometry(top, bottom, color);
         mGoalX = top.x;
         mGoalXValid = true;
      }
      // One pixel above the line's top, or just past its bottom, makes the hit test land outside
      // the current line.
      const Point2I target(mGoalX, up ? line->y - 1 : line->y + S32(line->height) + 1);
      if (setCursorIndex(textIndexAtPoint(target)))
         mGoalXValid = false;
      break;
   }
   default:
      break;
   }
   scrollCursorIntoView();
   return true;
}

// --- keys ------------------------------------------------------------------------------------------------

bool GuiMLTextEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mActive)
      return false;
   requestRedraw();
   const bool ctrl = event.modifier & SI_CTRL;
   const bool shift = event.modifier & SI_SHIFT;
   const U32 key = event.keyCode;
   if (ctrl)
   {
      if (key == kCopyKey || key == kCutKey)
      {
         // Without a selection, copy and cut are still consumed and the clipboard stays as it was.
         if (mSelectionActive)
         {
            copyRangeToClipboard(S32(mSelectionStart), S32(mSelectionEnd));
            if (key == kCutKey)
               removeSelection();
            else
               mCursorIndex = S32(mSelectionEnd) + 1;
         }
         return true;
      }
      if (key == kPasteKey)
      {
         pasteFromClipboard();
         return true;
      }
   }
   else if (!shift)
   {
      if (event.modifier == 0)
         switch (key)
         {
         case KEY_BACKSPACE:
         case KEY_DELETE:
            return deleteAtCursor(event);
         case KEY_TAB:
         case KEY_RETURN:
            // The selection goes first because that sets the cursor the insertion reads.
            removeSelection();
            insertText(key == KEY_TAB ? "\t" : "\n", 1, U32(std::max(mCursorIndex, 0)));
            return true;
         case KEY_ESCAPE:
            // Without a command, Escape is left to the parent class.
            if (mEscapeCommand.hasNoChars())
               return Parent::onKeyDown(event);
            {
               // The script may delete this control.
               SimObjectHold hold(this);
               evaluateWithThisControl(mEscapeCommand.chars());
               return true;
            }
         case KEY_END:
         case KEY_HOME:
         case KEY_LEFT:
         case KEY_UP:
         case KEY_RIGHT:
         case KEY_DOWN:
            return moveCursorByKey(event);
         default:
            break;
         }
   }
   else if (key == KEY_TAB)
      return Parent::onKeyDown(event);

   // The character path.
   if (event.ascii == 0)
      return Parent::onKeyDown(event);
   // Reached by any key with a character that no case above took, so typing replaces the
   // selection.
   removeSelection();
   std::string bytes;
   const UTF16 unit = event.ascii;
   StringBuffer::unitsToUtf8(&unit, 1, bytes);
   insertText(bytes.c_str(), U32(bytes.size()), U32(std::max(mCursorIndex, 0)));
   mGoalXValid = false;
   return true;
}

// --- focus, size and drawing -----------------------------------------------------------------------------

bool GuiMLTextEditCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   // The control is at least as tall as its parent, however short its text is.
   if (GuiControl* parent = getParent())
      extent.y = std::max(extent.y, parent->getExtent().y);
   return Parent::resize(newPosition, extent);
}

bool GuiMLTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (GuiCanvas* root = getRoot())
      root->enableKeyboardTranslation();
   return true;
}

void GuiMLTextEditCtrl::setFirstResponder()
{
   // Calls GuiControl directly, so an override in GuiMLTextCtrl would not run.
   GuiControl::setFirstResponder();
   if (GuiCanvas* root = getRoot())
   {
      root->enableKeyboardTranslation();
      // onLoseFirstResponder undoes both canvas settings; the two methods must stay paired.
      root->setNativeAcceleratorsEnabled(false);
   }
}

void GuiMLTextEditCtrl::onLoseFirstResponder()
{
   if (GuiCanvas* root = getRoot())
   {
      root->setNativeAcceleratorsEnabled(true);
      root->disableKeyboardTranslation();
   }
   requestRedraw();
}

void GuiMLTextEditCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // The text is drawn first so that the cursor line lies on top of it.
   Parent::onRender(offset, updateRect);
   if (!isFirstResponder())
      return;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw || !mProfile)
      return;
   Point2I top, bottom;
   ColorI color;
   cursorLineGeometry(top, bottom, color);
   draw->drawLine2I(offset + top, offset + bottom, mProfile->mCursorColor);
}
