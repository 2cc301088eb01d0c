#pragma once

// Terrain brushes: the vertices under the mouse with weights that fall off from the centre along
// the editor's soft-select curve, shaped by the brush softness and scaled by its pressure. A box,
// an ellipse, and a selection brush that holds nothing. Samples are appended in cell order without
// entering the hash chains (one cell gives one sample per block at a seam): a brush is a list.

#include "gui/worldEditor/terrainEditorData.h"

class Brush : public Selection
{
public:
   explicit Brush(TerrainEditorData* editor);
   ~Brush() override = default;

   virtual const char* getType() const = 0;
   virtual void setSize(const Point2I& size) { mSize = size; }
   virtual void rebuild() = 0;
   /// The outline's world points, draped on the terrain by the caller's vertical cast (a point the
   /// cast misses is dropped); empty for the selection brush.
   virtual void outlinePoints(Vector<Point2F>& out) const = 0;

   /// Finds the grid position under the point and rebuilds when the brush then has a block.
   void setPosition(const Point3F& point);
   /// Empties the brush; its contents take a new serial.
   void reset();
   /// A number no other contents of any brush had: equal serials mean the same samples at the
   /// same places (actions change heights, materials and weights in place, never positions).
   U64 contentSerial() const { return mContentSerial; }

   const Point2I& getSize() const { return mSize; }
   GridPos& getGridPos() { return mGridPos; }
   const GridPos& getGridPos() const { return mGridPos; }
   TerrainBlock* getBlock() const { return mGridPos.terrain; }
   void setBlock(TerrainBlock* block) { mGridPos.terrain = block; }
   /// Per cell (i * height + j): the index of the last sample the cell gave, -1 outside.
   const Vector<S32>& renderList() const { return mRenderList; }
   /// Whether the samples' (x, y) are every vertex of one rectangle, one sample each, column by
   /// column (the sample of (x, y) is number (x - min.x) * (max.y - min.y + 1) + y - min.y); its
   /// corners.
   bool keyRectangle(Point2I& min, Point2I& max) const
   {
      min = mKeysMin, max = mKeysMax;
      return mKeysFill;
   }

protected:
   /// Weights (by the curve's value for the cell's falloff) and appends the samples of a cell's
   /// vertex; the cell's render entry follows.
   void addCell(U32 cell, const Point3F& world, F32 shaped);
   /// The weight of a vertex's first sample for the curve's value at its falloff.
   F32 cellWeight(F32 shaped) const;
   /// Side of one square of the brush's block; false for a size that gives no brush.
   bool squareSize(F32& out) const;

   TerrainEditorData* mEditor;
   Point2I mSize;
   GridPos mGridPos;
   Vector<S32> mRenderList;
   /// The samples of one cell, kept between cells so that a rebuild allocates once.
   Vector<GridInfo> mCellSamples;
   U64 mContentSerial;
   /// The samples are as the last rebuild made them (a reset forgets it).
   bool mLayoutKept = false;
   bool mKeysFill = false;
   Point2I mKeysMin = Point2I(0, 0);
   Point2I mKeysMax = Point2I(-1, -1);
};

class BoxBrush : public Brush
{
public:
   using Brush::Brush;
   const char* getType() const override { return "box"; }
   void rebuild() override;
   void outlinePoints(Vector<Point2F>& out) const override;

private:
   /// Whether every cell's vertex has exactly one sample (the brush's block alone, its rows and
   /// columns on the block's axes) and the grid positions, one per column and one per row.
   bool soleBlockGrid(const Vector<F32>& worldX, const Vector<F32>& worldY);

   /// Per column (i) and per row (j): falloff, curve value, weight, world coordinate, grid index.
   Vector<F32> mFalloffX, mFalloffY, mShapedX, mShapedY, mWeightX, mWeightY, mWorldX, mWorldY;
   Vector<S32> mGridX, mGridY;

   /// The cells of the last rebuild read straight from one block (with mLayoutKept): the brush's
   /// size and its columns and rows inside the block. A rebuild with the same cells refreshes
   /// those samples in place, their order and render list being the same.
   struct Layout
   {
      S32 w = -1, h = -1, i0 = 0, i1 = -1, j0 = 0, j1 = -1;
      bool operator==(const Layout& o) const
      {
         return w == o.w && h == o.h && i0 == o.i0 && i1 == o.i1 && j0 == o.j0 && j1 == o.j1;
      }
   };
   Layout mLayout;
};

class EllipseBrush : public Brush
{
public:
   using Brush::Brush;
   const char* getType() const override { return "ellipse"; }
   void rebuild() override;
   void outlinePoints(Vector<Point2F>& out) const override;
};

class SelectionBrush : public Brush
{
public:
   using Brush::Brush;
   const char* getType() const override { return "selection"; }
   void setSize(const Point2I&) override {}
   void rebuild() override;
   void outlinePoints(Vector<Point2F>&) const override {}
};
