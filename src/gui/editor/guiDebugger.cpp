#include "gui/editor/guiDebugger.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cctype>

IMPLEMENT_CONOBJECT_FULL(DbgFileView, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor", "");
DefineSimCreateExport(DbgFileView);
SIM_REF_TYPE(DbgFileView);

ConsoleDocClass(DbgFileView, "@brief Shows one script file line by line for a debugger written in "
                             "script.\n\n"
                             "The margin marks lines that can take a breakpoint and those that have one, "
                             "and an arrow points at the current line. A click in the margin calls "
                             "onSetBreakPoint or onRemoveBreakPoint with the line number, a double click "
                             "on a variable calls onSetWatch with its name, and the variable under the "
                             "mouse goes to the script function DbgSetCursorWatch.\n\n"
                             "@internal");

namespace
{
bool wordCharacter(char c)
{
   return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_';
}

/// Calls the script's "DbgSetCursorWatch" when the debugger scripts define it.
void setCursorWatch(const char* word)
{
   if (!Con::functionExists("DbgSetCursorWatch"))
      return;
   const char* argv[2] = {"DbgSetCursorWatch", word};
   Con::executeFunction(2, argv);
}
} // namespace

DbgFileView::DbgFileView()
{
   mGridSize.set(1, 0);
}

DbgFileView::~DbgFileView()
{
   mLines.clear();
}

void DbgFileView::removeAllObjects()
{
   // The view's "objects" are its lines; its children are left alone.
   mLines.clear();
   mGridSize.y = 0;
}

void DbgFileView::addLine(const char* text, U32 length)
{
   FileLine line;
   for (U32 i = 0; i < length; i++)
   {
      if (text[i] == '\t')
         line.text += "   ";
      else if (text[i] != '\r')
         line.text += text[i];
   }
   mLines.push_back(line);
}

void DbgFileView::updateCellSize()
{
   GFont* font = this->font();
   if (!font)
      return;
   S32 width = 1;
   for (const FileLine& line : mLines)
      width = std::max(width, S32(font->textWidth(line.text.chars())) + TextOffset);
   mCellSize.set(width, S32(font->getHeight()) + 2);
   setGridSize(mGridSize);
}

bool DbgFileView::openFile(const char* fileName)
{
   if (!fileName || !fileName[0])
      return false;
   StringTableEntry name = gInternTable->intern(fileName);
   if (name == mFileName)
      return true;
   void* buffer = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path(fileName), buffer, size, true))
   {
      Con::normalPrintf("DbgFileView: unable to open file %s.", fileName);
      return false;
   }
   mFileName = name;
   mLines.clear();
   setGridSize(Point2I(1, 0));
   const char* text = static_cast<const char*>(buffer);
   U32 start = 0;
   for (U32 i = 0; i < size; i++)
      if (text[i] == '\n')
      {
         addLine(text + start, i - start);
         start = i + 1;
      }
   if (start < size)
      addLine(text + start, size - start);
   delete[] static_cast<char*>(buffer);
   updateCellSize();
   setGridSize(Point2I(1, S32(mLines.size())));
   return true;
}

void DbgFileView::scrollToLine(S32 line)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   const S32 k = line - 1;
   const S32 cellHeight = mCellSize.y;
   const S32 top = mPosition.y + cellHeight * k;
   const S32 parentHeight = parent->getExtent().y;
   if (top < 0 || top >= parentHeight - cellHeight)
      setPosition(
          Point2I(mPosition.x, std::min(0, std::max(parentHeight - mExtent.y, (4 - k) * cellHeight))));
   setSelectedCell(Point2I(0, k));
}

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   if (selected)
   {
      mCurrentLineFile = mFileName;
      mCurrentLine = line;
      mSelectionStart = mSelectionEnd = -1;
      if (line < 0)
         return;
   }
   scrollToLine(line);
}

String DbgFileView::getCurrentLine() const
{
   return String::formatted("%s\t%d", mCurrentLineFile ? mCurrentLineFile : "", mCurrentLine);
}

void DbgFileView::setBreakPosition(S32 line)
{
   if (validLine(line))
      mLines[line - 1].breakPosition = true;
}

void DbgFileView::setBreak(S32 line, bool on)
{
   if (validLine(line))
      mLines[line - 1].breakpoint = on;
}

void DbgFileView::clearBreakPositions()
{
   for (FileLine& line : mLines)
      line.breakPosition = line.breakpoint = false;
}

bool DbgFileView::findNext(const char* text)
{
   if (!text || !text[0])
      return false;
   // At most 255 characters of the search text are kept.
   const String wanted(text, std::min<U32>(U32(std::strlen(text)), MaxWordLength));
   S32 startLine = 0;
   if (mFindLine < 0 || compareTextNoCase(mFindText.chars(), wanted.chars()) != 0)
      mFindLine = -1;
   else
      startLine = mFindLine;
   mFindText = wanted;
   const U32 length = mFindText.byteLength();
   for (S32 index = startLine; index < S32(mLines.size()); index++)
   {
      const String& lineText = mLines[index].text;
      const U32 lineLength = lineText.byteLength();
      U32 from = (index == mFindLine && mSelectionStart >= 0) ? U32(mSelectionStart + 1) : 0;
      for (U32 at = from; at + length <= lineLength; at++)
      {
         if (compareTextNoCaseN(lineText.chars() + at, mFindText.chars(), length) != 0)
            continue;
         mFindLine = index;
         scrollToLine(index + 1);
         mSelectionStart = S32(at);
         mSelectionEnd = S32(at + length);
         return true;
      }
   }
   mSelectionStart = mSelectionEnd = -1;
   mFindLine = -1;
   selectCellAt(Point2I(-1, -1));
   return false;
}

S32 DbgFileView::charIndexAt(const String& text, S32 x) const
{
   GFont* font = this->font();
   const U32 length = std::min<U32>(text.byteLength(), 512);
   if (!font || length == 0)
      return -1;
   for (U32 i = 0; i < length; i++)
      if (x < S32(font->textWidthN(text.chars(), i + 1)))
         return S32(i);
   return -1;
}

bool DbgFileView::cellAt(const Point2I& local, Point2I& cell) const
{
   if (mCellSize.x <= 0 || mCellSize.y <= 0 || local.x < 0 || local.y < 0)
      return false;
   cell.set(local.x / mCellSize.x, local.y / mCellSize.y);
   return cell.x < mGridSize.x && cell.y < mGridSize.y && U32(cell.y) < mLines.size();
}

void DbgFileView::findCursorWord()
{
   mCursorWord = String();
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   const Point2I local = toLocalPoint(root->getCursorPos());
   Point2I cell;
   if (!cellAt(local, cell))
      return;
   const String& text = mLines[cell.y].text;
   const S32 i = charIndexAt(text, local.x - TextOffset);
   if (i < 0)
      return;
   const char* chars = text.chars();
   S32 start = i;
   while (start >= 0 && chars[start] != '$' && chars[start] != '%')
   {
      if (!wordCharacter(chars[start]))
         return;
      start--;
   }
   if (start < 0)
      return;
   S32 end = start + 1;
   while (end < S32(text.byteLength()) && wordCharacter(chars[end]))
      end++;
   // A word too long to watch is no word.
   if (U32(end - start) > MaxWordLength)
      return;
   mCursorWord = String(chars + start, U32(end - start));
   mCursorWordStart = start;
   mCursorWordEnd = end;
}

void DbgFileView::onPreRender()
{
   requestRedraw();
   const String previous = mCursorWord;
   findCursorWord();
   if (mCursorWord.byteLength() > 0 && mCurrentLine >= 0)
   {
      if (compareTextNoCase(previous.chars(), mCursorWord.chars()) != 0)
         setCursorWatch(mCursorWord.chars());
   }
   else
      setCursorWatch("");
}

void DbgFileView::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   const Point2I local = toLocalPoint(event.mousePoint);
   Point2I cell;
   if (!cellAt(local, cell))
      return;
   if (local.x <= 12)
   {
      const FileLine& line = mLines[cell.y];
      if (line.breakPosition)
      {
         const String number = String::formatted("%d", cell.y + 1);
         Con::executeMethod1(this, line.breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint",
                             number.chars());
      }
      return;
   }
   mSelectionStart = mSelectionEnd = -1;
   if (event.mouseClickCount > 1 && mCursorWord.byteLength() > 0)
   {
      const String word = mCursorWord;
      Con::executeMethod1(this, "onSetWatch", word.chars());
      mSelectionStart = mCursorWordStart;
      mSelectionEnd = mCursorWordEnd;
      return;
   }
   if (mSelectedCell.y < 0 || U32(mSelectedCell.y) >= mLines.size())
      return;
   const S32 i = charIndexAt(mLines[mSelectedCell.y].text, local.x - TextOffset);
   if (i < 0)
      return;
   lockMouse();
   setFirstResponder();
   mDragging = true;
   mDragAnchor = i;
}

void DbgFileView::onMouseDragged(const GuiInputEvent& event)
{
   if (!mDragging || mSelectedCell.y < 0 || U32(mSelectedCell.y) >= mLines.size())
      return;
   const String& text = mLines[mSelectedCell.y].text;
   const S32 i = charIndexAt(text, toLocalPoint(event.mousePoint).x - TextOffset);
   if (i < 0)
   {
      mSelectionStart = mDragAnchor;
      mSelectionEnd = S32(text.byteLength()) + 1;
   }
   else if (i < mDragAnchor)
   {
      mSelectionStart = i;
      mSelectionEnd = mDragAnchor + 1;
   }
   else
   {
      mSelectionStart = mDragAnchor;
      mSelectionEnd = i + 1;
   }
}

void DbgFileView::onMouseUp(const GuiInputEvent&)
{
   unlockMouse();
   mDragging = false;
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   mCursorWord = String();
   mDragging = false;
   updateCellSize();
   mGridSize.set(1, S32(mLines.size()));
   return true;
}

void DbgFileView::renderCell(Point2I offset, Point2I cell, bool selected, bool)
{
   GFXDevice* device = GFXDevice::get();
   GFont* font = this->font();
   if (!device || !font || !mProfile || cell.y < 0 || U32(cell.y) >= mLines.size())
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const FileLine& line = mLines[cell.y];
   const ColorI& normal = mProfile->mFontColors[0];
   const ColorI& highlight = mProfile->mFontColors[1];
   auto text = [&](S32 x, const char* chars, const ColorI& color)
   {
      draw->setModulationColor(color);
      draw->drawTextString(font, Point2I(x, offset.y), chars);
   };
   S32 x = offset.x + 4;
   if (line.breakpoint)
      text(x, "#", highlight);
   else if (line.breakPosition)
      text(x, "-", normal);
   x += 8;
   if (mCurrentLineFile && mCurrentLineFile == mFileName && cell.y + 1 == mCurrentLine)
      text(x, "=>", highlight);
   x += 32;
   if (selected)
   {
      const S32 length = S32(line.text.byteLength());
      if (mSelectionStart == -1)
         draw->drawFilledRect(RectI(x - 2, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6),
                              mProfile->mFillColorHL);
      else if (mSelectionStart >= 0 && mSelectionStart < mSelectionEnd && mSelectionEnd <= length + 1)
      {
         const S32 w0 = S32(font->textWidthN(line.text.chars(), U32(mSelectionStart)));
         const S32 w1 = S32(font->textWidthN(line.text.chars(), U32(std::min(mSelectionEnd, length))));
         draw->drawFilledRect(RectI(x + w0, offset.y - 3, w1 - w0 + 2, mCellSize.y + 6),
                              mProfile->mFillColorHL);
      }
   }
   text(x, line.text.chars(), line.breakpoint ? highlight : normal);
   draw->resetModulationColor();
}

// clang-format off
DefineSimConsoleMethod(DbgFileView, open, bool, ( const char* file ), , 3, 3, "")
{
   return object->openFile(file);
}

DefineSimConsoleMethod(DbgFileView, findString, bool, ( const char* findThis ), , 3, 3, "")
{
   return object->findNext(findThis);
}

DefineSimConsoleMethod(DbgFileView, getCurrentLine, const char*, (), , 2, 2, "")
{
   return Con::cstringToReturnBuffer(object->getCurrentLine().chars());
}

DefineSimConsoleMethod(DbgFileView, setCurrentLine, void, ( S32 line, bool selected ), , 4, 4, "")
{
   object->setCurrentLine(line, selected);
}

DefineSimConsoleMethod(DbgFileView, setBreakPosition, void, ( S32 line ), , 3, 3, "")
{
   object->setBreakPosition(line);
}

DefineSimConsoleMethod(DbgFileView, setBreak, void, ( S32 line ), , 3, 3, "")
{
   object->setBreak(line, true);
}

DefineSimConsoleMethod(DbgFileView, removeBreak, void, ( S32 line ), , 3, 3, "")
{
   object->setBreak(line, false);
}

DefineSimConsoleMethod(DbgFileView, clearBreakPositions, void, (), , 2, 2, "")
{
   object->clearBreakPositions();
}
// clang-format on
