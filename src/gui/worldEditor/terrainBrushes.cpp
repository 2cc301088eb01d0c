#include "gui/worldEditor/terrainBrushes.h"

#include "gui/editor/guiFilterCtrl.h"
#include "terrain/terrainBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr F32 kTwoPi = 6.2831853f;

void curveFromEditor(const TerrainEditorData* editor, FilterCurve& curve)
{
   const char* text = editor->mSoftSelectFilter.chars();
   curve.set(1, &text);
}
} // namespace

Brush::Brush(TerrainEditorData* editor) : mEditor(editor), mSize(editor->getBrushSize()) {}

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

void Brush::addCell(U32 cell, const Point3F& world, F32 falloff, const FilterCurve& curve)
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
   const F32 shaped = curve.getValue(falloff);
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

void BoxBrush::rebuild()
{
   reset();
   const S32 w = std::max(mSize.x, 0), h = std::max(mSize.y, 0);
   mRenderList.setSize(U32(w * h));
   for (S32& entry : mRenderList)
      entry = -1;
   F32 square;
   if (!squareSize(square))
      return;
   FilterCurve curve;
   curveFromEditor(mEditor, curve);

   // The falloff is measured in vertices so that the centre is the strongest vertex whatever the
   // square size; the cells are placed in world units.
   const F32 hx = F32(w - 1) * 0.5f, hy = F32(h - 1) * 0.5f;
   const F32 tx = hx / (hx + 0.5f), ty = hy / (hy + 0.5f);
   const Point3F& centre = mEditor->getMousePos();
   for (S32 i = 0; i < w; i++)
   {
      for (S32 j = 0; j < h; j++)
      {
         const F32 dx = hx > 0.0f ? std::fabs(std::trunc(hx - F32(i))) / hx * tx : 0.0f;
         const F32 dy = hy > 0.0f ? std::fabs(std::trunc(hy - F32(j))) / hy * ty : 0.0f;
         const Point3F world(F32(i) * square + centre.x - hx * square,
                             F32(j) * square + centre.y - hy * square, 0.0f);
         addCell(U32(i * h + j), world, std::max(dx, dy), curve);
      }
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
   FilterCurve curve;
   curveFromEditor(mEditor, curve);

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
         addCell(U32(i * h + j), world, d, curve);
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
