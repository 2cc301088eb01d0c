#pragma once

// GuiArrayCtrl: the base of controls that show a grid of equal-sized cells (lists, consoles, trees).
// It owns the grid's geometry, the selected cell and the cell under the mouse, moves the selection
// with the keys and the mouse, and draws only the visible rows and columns, each cell through
// renderCell with its own clip rectangle. Subclasses decide what a cell looks like and what
// choosing one means. An optional header band (headerSize.y) stays pinned to the parent's top and
// a header column (headerSize.x) to its left while the grid scrolls.

#include "gfx/gFont.h"
#include "gui/core/guiControl.h"

class GuiArrayCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiArrayCtrl);

   GuiArrayCtrl();
   ~GuiArrayCtrl() override;

   // --- the cells --------------------------------------------------------------------------------------
   /// Selects a cell inside the grid (scrolled into view, chosen, redrawn): true. A cell outside
   /// clears the selection and tells no one: false.
   virtual bool setSelectedCell(Point2I cell);
   /// What choosing a cell means: the script's "onSelect" (column, row), onCellSelected, the command.
   virtual void onCellChosen(Point2I cell);
   /// The mouse is over the cell ((-1, -1) for none).
   virtual void onCellHovered(Point2I cell);
   virtual void raiseCellHighlighted(Point2I cell);
   virtual void raiseCellSelected(Point2I cell);
   /// Sets the number of columns and rows and sizes the control to hold them and the headers.
   virtual void setGridSize(const Point2I& size);
   virtual void renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerSize);
   virtual void renderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerSize, Point2I cell);
   virtual void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   Point2I getSelectedCell() const { return mSelectedCell; }
   bool selectCellAt(Point2I cell) { return setSelectedCell(cell); }
   /// The cell under a canvas point; false over the headers or outside the grid.
   bool findHitCell(const Point2I& canvasPoint, Point2I& cell);
   /// Asks a parent scroll control to show the cell.
   void scrollCellVisible(Point2I cell);

   const Point2I& headerSize() const { return mHeaderSize; }
   void setHeaderSize(const Point2I& size) { mHeaderSize = size; }
   const Point2I& gridSize() const { return mGridSize; }
   const Point2I& cellSize() const { return mCellSize; }
   void setCellSize(const Point2I& size) { mCellSize = size; }
   const Point2I& mouseOverCell() const { return mMouseOverCell; }
   GFont* font() const { return mFont.getPointer(); }
   /// The row being drawn, set before each renderCell.
   S32 renderRow() const { return mRenderRow; }

   // --- GuiControl ------------------------------------------------------------------------------------
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override {}
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

protected:
   /// The cell's rectangle in the control's own coordinates.
   RectI cellRect(const Point2I& cell) const;
   bool insideGrid(const Point2I& cell) const;
   void redrawCell(const Point2I& cell);
   void moveSelection(const Point2I& delta);

   Point2I mHeaderSize = Point2I(0, 0);
   Point2I mGridSize = Point2I(5, 30);
   Point2I mCellSize = Point2I(80, 30);
   Point2I mSelectedCell = Point2I(-1, -1);
   Point2I mMouseOverCell = Point2I(-1, -1);
   Resource<GFont> mFont;
   S32 mRenderRow = 0;
};
