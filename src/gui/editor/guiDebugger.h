#pragma once

// DbgFileView: one script file shown line by line for a script debugger written in script. A margin
// shows lines where a breakpoint may be set ("-") and lines that have one ("#"), an arrow ("=>")
// marks the line the debugger stopped at, and part of the selected line can be highlighted with the
// mouse. It reports clicks on the margin, double clicks on variables and the variable under the
// mouse to the script; the debugger's bookkeeping is the script's.

#include "core/util/str.h"
#include "gui/core/guiArrayCtrl.h"

class DbgFileView : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   DECLARE_CONOBJECT(DbgFileView);

   /// Every cell's text starts this far right of the cell's left edge: the margin sign, the arrow.
   static constexpr S32 TextOffset = 44;
   /// Words of more characters are not watched.
   static constexpr U32 MaxWordLength = 255;

   struct FileLine
   {
      bool breakPosition = false;
      bool breakpoint = false;
      String text;
   };

   DbgFileView();
   ~DbgFileView() override;

   void removeAllObjects() override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   bool openFile(const char* fileName);
   bool findNext(const char* text);
   void setCurrentLine(S32 line, bool selected);
   /// "file\tline"; an empty file name and -1 before any current line.
   String getCurrentLine() const;
   void scrollToLine(S32 line);
   /// 1-based line numbers; lines outside the file are ignored.
   void setBreakPosition(S32 line);
   void setBreak(S32 line, bool on);
   void clearBreakPositions();
   /// The character under x (text coordinates) of a line's text; -1 for none.
   S32 charIndexAt(const String& text, S32 x) const;
   /// Finds the variable under the canvas cursor.
   void findCursorWord();

   U32 lineCount() const { return mLines.size(); }
   const FileLine& line(U32 index) const { return mLines[index]; }
   Point2I selection() const { return Point2I(mSelectionStart, mSelectionEnd); }
   const String& cursorWord() const { return mCursorWord; }
   S32 findLine() const { return mFindLine; }

private:
   void addLine(const char* text, U32 length);
   void updateCellSize();
   bool validLine(S32 line) const { return line >= 1 && U32(line) <= mLines.size(); }
   /// The row and column of a local point; false outside the grid.
   bool cellAt(const Point2I& local, Point2I& cell) const;

   Vector<FileLine> mLines;
   StringTableEntry mFileName = nullptr;
   StringTableEntry mCurrentLineFile = nullptr;
   S32 mCurrentLine = -1;
   bool mDragging = false;
   S32 mDragAnchor = 0;
   S32 mSelectionStart = -1;
   S32 mSelectionEnd = -1;
   String mCursorWord;
   S32 mCursorWordStart = 0;
   S32 mCursorWordEnd = 0;
   String mFindText;
   S32 mFindLine = -1;
};
