#include "gui/worldEditor/terrainBrushes.h"

#include "gui/editor/guiFilterCtrl.h"
#include "terrain/terrainBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
using MathConstants::kTwoPi;

U64 nextContentSerial()
{
   static U64 serial = 0;
   return ++serial;
}
} // namespace

Brush::Brush(TerrainEditorData* editor)
    : mEditor(editor), mSize(editor->getBrushSize()), mContentSerial(nextContentSerial())
{
}

void Brush::reset()
{
   Selection::reset();
   mContentSerial = nextContentSerial();
   mLayoutKept = false;
   mKeysFill = false;
}

void Brush::setPosition(const Point3F& point)
{
   mEditor->worldToGrid(point, mGridPos);
   if (getBlock())
      rebuild();
}

bool Brush::squareSize(F32& out) const
{
   TerrainBlock* block = getBlock();
   if (!block || !block->file())
      return false;
   out = block->getSquareSize();
   return std::isfinite(out) && out > 0.0f;
}

F32 Brush::cellWeight(F32 shaped) const
{
   const F32 s = mEditor->getBrushSoftness(), p = mEditor->getBrushPressure();
   return ((1.0f - s) * 1.0f + s * shaped) * p;
}

void Brush::addCell(U32 cell, const Point3F& world, F32 shaped)
{
   TerrainBlock* block = getBlock();
   const Point2I grid = block->nearestGridPoint(world);
   const U32 n = block->blockSize();
   if (U32(grid.x) >= n || U32(grid.y) >= n)
   {
      mRenderList[cell] = -1;
      return;
   }
   mCellSamples.clear();
   mEditor->getGridInfos(GridPos(grid.x, grid.y, block), mCellSamples);
   const F32 s = mEditor->getBrushSoftness(), p = mEditor->getBrushPressure();
   for (GridInfo& sample : mCellSamples)
   {
      sample.weight = ((1.0f - s) * sample.weight + s * shaped) * p;
      // Brushes are lists: samples stay out of the hash chains.
      if (size() == capacity())
         reserve(std::max(64u, capacity() * 2));
      push_back(sample);
   }
   mRenderList[cell] = S32(size()) - 1;
}

bool BoxBrush::soleBlockGrid(const Vector<F32>& worldX, const Vector<F32>& worldY)
{
   TerrainBlock* block = getBlock();
   const U32 w = worldX.size(), h = worldY.size();
   if (w == 0 || h == 0)
      return false;
   // With the block's rows and columns on the world axes a cell's column depends on its world x
   // alone and its row on its world y alone.
   const MatrixF& toObject = block->getWorldTransform();
   if (toObject[1] != 0.0f || toObject[2] != 0.0f || toObject[4] != 0.0f || toObject[6] != 0.0f)
      return false;
   for (F32 v : worldX)
      if (!std::isfinite(v))
         return false;
   for (F32 v : worldY)
      if (!std::isfinite(v))
         return false;
   mGridX.setSize(w);
   mGridY.setSize(h);
   const U32 n = block->blockSize();
   S32 loX = S32(n), hiX = -1, loY = S32(n), hiY = -1;
   for (U32 i = 0; i < w; i++)
   {
      mGridX[i] = block->nearestGridPoint(Point3F(worldX[i], worldY[0], 0.0f)).x;
      if (U32(mGridX[i]) < n)
         loX = std::min(loX, mGridX[i]), hiX = std::max(hiX, mGridX[i]);
   }
   for (U32 j = 0; j < h; j++)
   {
      mGridY[j] = block->nearestGridPoint(Point3F(worldX[0], worldY[j], 0.0f)).y;
      if (U32(mGridY[j]) < n)
         loY = std::min(loY, mGridY[j]), hiY = std::max(hiY, mGridY[j]);
   }
   if (hiX < 0 || hiY < 0)
      return true;

   // The vertices' world rectangle, placed as the other-block search places a vertex: a block
   // whose ground (with its margin) lies wholly apart from it holds none of them.
   const Point3F t = block->transformRef().getPosition();
   const F32 square = block->getSquareSize();
   const F32 minX = F32(loX) * square + t.x, maxX = F32(hiX) * square + t.x;
   const F32 minY = F32(loY) * square + t.y, maxY = F32(hiY) * square + t.y;
   for (U32 k = 0; k < mEditor->getTerrainBlockCount(); k++)
   {
      TerrainBlock* other = mEditor->getTerrainBlock(k);
      // A slot whose block is gone makes the search look below each vertex.
      if (!other)
         return false;
      if (other == block || !other->file())
         continue;
      const Box3F& box = other->getWorldBox();
      const F32 margin = std::fabs(other->getSquareSize());
      const bool apart = maxX < box.minExtents.x - margin || minX > box.maxExtents.x + margin ||
                         maxY < box.minExtents.y - margin || minY > box.maxExtents.y + margin;
      if (!apart)
         return false;
   }
   return true;
}

void BoxBrush::rebuild()
{
   const S32 w = std::max(mSize.x, 0), h = std::max(mSize.y, 0);
   F32 square;
   if (!squareSize(square))
   {
      reset();
      mRenderList.setSize(U32(w * h));
      for (S32& entry : mRenderList)
         entry = -1;
      return;
   }
   const FilterCurve& curve = mEditor->softSelectCurve();

   // The falloff is measured in vertices so that the centre is the strongest vertex whatever the
   // square size; the cells are placed in world units. A cell's falloff is the larger of its
   // column's and its row's, so the curve is read once per column and once per row.
   const F32 hx = F32(w - 1) * 0.5f, hy = F32(h - 1) * 0.5f;
   const F32 tx = hx / (hx + 0.5f), ty = hy / (hy + 0.5f);
   const Point3F& centre = mEditor->getMousePos();
   mFalloffX.setSize(U32(w)), mShapedX.setSize(U32(w)), mWeightX.setSize(U32(w)), mWorldX.setSize(U32(w));
   mFalloffY.setSize(U32(h)), mShapedY.setSize(U32(h)), mWeightY.setSize(U32(h)), mWorldY.setSize(U32(h));
   for (S32 i = 0; i < w; i++)
   {
      mFalloffX[i] = hx > 0.0f ? std::fabs(std::trunc(hx - F32(i))) / hx * tx : 0.0f;
      mShapedX[i] = curve.valueAt(mFalloffX[i]);
      mWeightX[i] = cellWeight(mShapedX[i]);
      mWorldX[i] = F32(i) * square + centre.x - hx * square;
   }
   for (S32 j = 0; j < h; j++)
   {
      mFalloffY[j] = hy > 0.0f ? std::fabs(std::trunc(hy - F32(j))) / hy * ty : 0.0f;
      mShapedY[j] = curve.valueAt(mFalloffY[j]);
      mWeightY[j] = cellWeight(mShapedY[j]);
      mWorldY[j] = F32(j) * square + centre.y - hy * square;
   }

   if (!soleBlockGrid(mWorldX, mWorldY))
   {
      reset();
      mRenderList.setSize(U32(w * h));
      for (S32& entry : mRenderList)
         entry = -1;
      for (S32 i = 0; i < w; i++)
         for (S32 j = 0; j < h; j++)
            addCell(U32(i * h + j), Point3F(mWorldX[i], mWorldY[j], 0.0f),
                    mFalloffX[i] < mFalloffY[j] ? mShapedY[j] : mShapedX[i]);
      return;
   }

   // One sample per cell inside the block, read straight from the block's maps. Grid indices grow
   // with the column and the row, so the cells inside are one run of columns and one of rows.
   TerrainBlock* const block = getBlock();
   const TerrainFile* file = block->file();
   const U32 n = file->getSize();
   Layout layout;
   layout.w = w, layout.h = h;
   layout.i0 = w, layout.i1 = -1, layout.j0 = h, layout.j1 = -1;
   for (S32 i = 0; i < w; i++)
      if (U32(mGridX[i]) < n)
         layout.i0 = std::min(layout.i0, i), layout.i1 = i;
   for (S32 j = 0; j < h; j++)
      if (U32(mGridY[j]) < n)
         layout.j0 = std::min(layout.j0, j), layout.j1 = j;
   if (layout.i1 < 0 || layout.j1 < 0)
      layout.i0 = 0, layout.i1 = -1, layout.j0 = 0, layout.j1 = -1;
   const S32 columns = layout.i1 - layout.i0 + 1, rows = layout.j1 - layout.j0 + 1;
   const U32 count = U32(columns * rows);

   // The same cells as the last rebuild: the samples keep their places in the list (and their
   // block reference) and take the new vertices' state. A brush never enters its hash index.
   const bool inPlace = mLayoutKept && layout == mLayout && size() == count && mIndex.empty();
   if (inPlace)
      mContentSerial = nextContentSerial();
   else
   {
      reset();
      mRenderList.setSize(U32(w * h));
      for (S32& entry : mRenderList)
         entry = -1;
      if (capacity() < count)
         reserve(count);
      Vector<GridInfo>::setSize(count);
   }
   const U16* heights = file->heightMap().begin();
   const U8* layers = file->layerMap().begin();
   GridInfo* sample = begin();
   for (S32 i = layout.i0; i <= layout.i1; i++)
   {
      const S32 gx = mGridX[i];
      const F32 falloffX = mFalloffX[i], weightX = mWeightX[i];
      for (S32 j = layout.j0; j <= layout.j1; j++, sample++)
      {
         const S32 gy = mGridY[j];
         const U32 at = U32(gx) + U32(gy) * n;
         sample->pos.x = gx;
         sample->pos.y = gy;
         if (sample->pos.terrain.get() != block)
            sample->pos.terrain = block;
         sample->material = layers[at];
         sample->height = F32(heights[at]) * 0.03125f;
         sample->weight = falloffX < mFalloffY[j] ? mWeightY[j] : weightX;
         sample->startHeight = 0.0f;
         sample->primarySelect = true;
         sample->materialChanged = false;
         sample->next = sample->prev = -1;
         if (!inPlace)
            mRenderList[i * h + j] = S32(sample - begin());
      }
   }
   mLayout = layout;
   mLayoutKept = true;

   // The samples' (x, y) fill a rectangle when the runs' grid indices step by one.
   bool steps = count > 0;
   for (S32 i = layout.i0 + 1; steps && i <= layout.i1; i++)
      steps = mGridX[i] == mGridX[i - 1] + 1;
   for (S32 j = layout.j0 + 1; steps && j <= layout.j1; j++)
      steps = mGridY[j] == mGridY[j - 1] + 1;
   mKeysFill = steps;
   if (steps)
   {
      mKeysMin = Point2I(mGridX[layout.i0], mGridY[layout.j0]);
      mKeysMax = Point2I(mGridX[layout.i1], mGridY[layout.j1]);
   }
}

void BoxBrush::outlinePoints(Vector<Point2F>& out) const
{
   F32 square;
   if (!squareSize(square))
      return;
   static const Point2F corners[5] = {Point2F(-1, -1), Point2F(1, -1), Point2F(1, 1), Point2F(-1, 1),
                                      Point2F(-1, -1)};
   const Point3F& centre = mEditor->getMousePos();
   for (U32 edge = 0; edge < 4; edge++)
   {
      for (U32 k = 0; k < 16; k++)
      {
         const F32 t = F32(k) / 15.0f;
         const Point2F unit = corners[edge] + (corners[edge + 1] - corners[edge]) * t;
         out.push_back(Point2F(unit.x * square * 0.5f * F32(mSize.x) + centre.x,
                               unit.y * square * 0.5f * F32(mSize.y) + centre.y));
      }
   }
}

void EllipseBrush::rebuild()
{
   reset();
   const S32 w = std::max(mSize.x, 0), h = std::max(mSize.y, 0);
   mRenderList.setSize(U32(w * h));
   for (S32& entry : mRenderList)
      entry = -1;
   F32 square;
   if (!squareSize(square) || w == 0 || h == 0)
      return;
   const FilterCurve& curve = mEditor->softSelectCurve();

   const F32 hx = F32(w - 1) * 0.5f * square, hy = F32(h - 1) * 0.5f * square;
   const F32 ax = 1.0f / (F32(w) * square * 0.5f), ay = 1.0f / (F32(h) * square * 0.5f);
   const Point3F& centre = mEditor->getMousePos();
   for (S32 i = 0; i < w; i++)
   {
      for (S32 j = 0; j < h; j++)
      {
         const F32 u = (hx - F32(i) * square) * ax, v = (hy - F32(j) * square) * ay;
         const F32 d = u * u + v * v;
         if (d > 1.0f)
            continue;
         const Point3F world(F32(i) * square + centre.x - hx, F32(j) * square + centre.y - hy, 0.0f);
         addCell(U32(i * h + j), world, curve.valueAt(d));
      }
   }
}

void EllipseBrush::outlinePoints(Vector<Point2F>& out) const
{
   F32 square;
   if (!squareSize(square))
      return;
   const Point3F& centre = mEditor->getMousePos();
   for (U32 k = 0; k < 64; k++)
   {
      const F32 a = F32(k) / 63.0f * kTwoPi;
      out.push_back(Point2F(std::cos(a) * square * F32(mSize.x) * 0.5f + centre.x,
                            std::sin(a) * square * F32(mSize.y) * 0.5f + centre.y));
   }
}

void SelectionBrush::rebuild()
{
   reset();
}
