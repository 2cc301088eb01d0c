#pragma once

// GuiTextListCtrl: a one-column cell grid whose rows are texts with integer ids. A row's text may
// hold tab-separated fields drawn at fixed column offsets (a negative offset hides the field); rows
// can be made inactive (greyed, never selectable); the list sorts by any field, alphabetically in
// natural order or by number, keeping rows with equal keys in their order. It is the list inside
// the drop-down menus and a plain list of its own.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gui/core/guiArrayCtrl.h"

#include <vector>

class GuiTextListCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiTextListCtrl);

   struct TextListRow
   {
      S32 id = 0;
      String text;
      bool active = true;
   };

   GuiTextListCtrl();
   ~GuiTextListCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- callbacks -------------------------------------------------------------------------------------
   virtual void raiseSelect(const char* id, const char* text);
   virtual void raiseDeleteKey(const char* id);

   // --- rows ------------------------------------------------------------------------------------------
   virtual Point2I getCellSize() const { return mCellSize; }
   virtual void addEntry(S32 id, const char* text);
   virtual void insertEntry(S32 id, const char* text, S32 index);
   virtual void removeRow(S32 index);
   virtual void sort(U32 column, bool increasing);
   virtual void sortNumerical(U32 column, bool increasing);
   virtual void clear();

   S32 findTextIndex(const char* text) const;
   void setRowById(S32 id, const char* text);
   void setRowActive(S32 id, bool active);
   bool isRowActive(S32 id) const;
   S32 getRowWidth(const TextListRow& row);
   S32 rowCount() const { return S32(mRows.size()); }
   S32 rowNumById(S32 id) const;
   /// The row's id, or -1 outside the list.
   S32 rowId(S32 index) const;
   /// The row's text, or "" outside the list.
   const char* rowText(S32 index) const;
   S32 selectedId() const;
   const Vector<S32>& columns() const { return mColumns; }

   // --- GuiArrayCtrl ----------------------------------------------------------------------------------
   void onRemove() override;
   bool onWake() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   bool setSelectedCell(Point2I cell) override;
   void onCellChosen(Point2I cell) override;
   void setGridSize(const Point2I& size) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

protected:
   bool validRow(S32 index) const { return index >= 0 && index < rowCount(); }
   void rowsChanged() { setGridSize(Point2I(1, rowCount())); }
   void drawField(const Point2I& at, const char* text, U32 bytes, U32 column);

   std::vector<TextListRow> mRows;
   Vector<S32> mColumns;
   bool mFitParentWidth = true;
   bool mClipColumnText = false;
};
