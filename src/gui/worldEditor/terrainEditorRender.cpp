// TerrainEditor's drawing: the default selection as coloured quads in the 3D pass, the brush's
// outline draped on the terrain and one dot per brush vertex over the view.

#include "gui/worldEditor/terrainEditor.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "math/mSaturate.h"
#include "terrain/terrainBlock.h"

#include <algorithm>

namespace
{
/// Draws the triangle list in as many volatile buffers as the device's limit asks.
void drawTriangles(GFXDevice* device, GFXStateBlock* block, const Vector<GFXVertexPC>& vertices)
{
   if (vertices.empty() || !block)
      return;
   // Whole triangles per batch, at most 21845 dots (six vertices each) per draw.
   U32 limit = std::min<U32>(device->maxDynamicVertices(), 21845u * 6u);
   limit -= limit % 6;
   if (limit == 0)
      return;
   device->drawUtilOnDemand()->flushQueuedDraws();
   for (U32 start = 0; start < vertices.size(); start += limit)
   {
      const U32 count = std::min<U32>(limit, vertices.size() - start);
      GFXVertBufferRef buffer;
      buffer.allocate(device, count, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindVolatile);
      if (!buffer)
         return;
      void* memory = nullptr;
      buffer->lock(0, count, &memory);
      if (!memory)
         return;
      std::copy(vertices.begin() + start, vertices.begin() + start + count,
                static_cast<GFXVertexPC*>(memory));
      buffer->unlock();
      device->applyStateBlock(block);
      device->bindVertexBuffer(buffer);
      device->useGenericShader(0);
      device->drawPrims(GFXTriangleList, 0, count / 3);
   }
}

} // namespace

void TerrainEditor::renderScene(const RectI&)
{
   if (getTerrainBlockCount() > 0 && !mSelectionHidden)
      renderSelection();
}

void TerrainEditor::renderSelection()
{
   GFXDevice* device = GFXDevice::get();
   if (!device || mDefaultSel.empty())
      return;
   Vector<GFXVertexPC> vertices;
   vertices.reserve(mDefaultSel.size() * 6);
   for (const GridInfo& sample : mDefaultSel)
   {
      TerrainBlock* block = sample.pos.terrain;
      // A sample whose block is gone is not drawn.
      if (!block)
         continue;
      const S32 x = sample.pos.x, y = sample.pos.y;
      Point3F corners[4];
      gridToWorld(GridPos(x, y, block), block, corners[0]);
      gridToWorld(GridPos(x + 1, y, block), block, corners[1]);
      gridToWorld(GridPos(x + 1, y + 1, block), block, corners[2]);
      gridToWorld(GridPos(x, y + 1, block), block, corners[3]);
      const bool inside = isGridPosInRange(sample.pos);
      ColorF colour(0.0f, 0.0f, 1.0f, 1.0f);
      if (inside && mRenderSolidBrush)
         colour = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
      else if (inside)
      {
         const F32 w = sample.weight;
         // Outside 0..1, or not a number (a script's filter or brush value): red.
         if (!(w >= 0.0f && w <= 1.0f))
            colour = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
         else
            colour = ColorF(w, 1.0f - w, 0.0f, 1.0f);
      }
      const GFXVertexColor packed(ColorI(mChannelToByte(colour.red), mChannelToByte(colour.green),
                                         mChannelToByte(colour.blue), mChannelToByte(colour.alpha)));
      static const U32 kOrder[6] = {0, 1, 2, 0, 2, 3};
      for (U32 k : kOrder)
      {
         GFXVertexPC vertex;
         vertex.point = corners[k];
         vertex.color = packed;
         vertices.push_back(vertex);
      }
   }
   drawTriangles(device, mSelectionStateBlock, vertices);
}

void TerrainEditor::renderGui(const Point2I& offset, const RectI&)
{
   TerrainBlock* active = TerrainEditorData::getActiveTerrain();
   if (!active)
      return;
   if (getBrush()->getBlock() != active)
      getBrush()->setBlock(active);
   renderBrush(offset);
}

void TerrainEditor::renderBrush(const Point2I& offset)
{
   GFXDevice* device = GFXDevice::get();
   Brush* brush = getBrush();
   TerrainBlock* block = brush->getBlock();
   if (!device || !block)
      return;

   // The outline, each point dropped onto the terrain below it.
   Vector<Point2F> outline;
   brush->outlinePoints(outline);
   Vector<Point3F> draped;
   for (const Point2F& point : outline)
   {
      // Straight down from 5000 to -5000 onto the attached blocks; points over no block are dropped.
      TerrainEditEvent drop;
      drop.pos = Point3F(point.x, point.y, 5000.0f);
      drop.vec = Point3F(0.0f, 0.0f, -1.0f);
      Point3F hit;
      if (TerrainEditorData::pickTerrain(drop, hit))
         draped.push_back(hit);
   }
   if (draped.size() > 1)
      drawLineList(draped, ColorI(255, 0, 255, 255), 1.0f);

   // One dot per brush cell that holds a vertex.
   const Point2I size = brush->getSize();
   const Vector<S32>& cells = brush->renderList();
   if (size.x * size.y == 0 || cells.empty() || brush->empty())
      return;
   // project answers in the parent's coordinates; the 2D pass draws in the canvas's.
   const Point2F shift(F32(offset.x - getPosition().x), F32(offset.y - getPosition().y));
   const F32 centre = 0.5f - device->pixelCenterOffset();
   Vector<GFXVertexPC> vertices;
   for (S32 i = 0; i < size.x; i++)
      for (S32 j = 0; j < size.y; j++)
      {
         const U32 cell = U32(i * size.y + j);
         if (cell >= cells.size() || cells[cell] < 0 || U32(cells[cell]) >= brush->size())
            continue;
         const GridInfo& sample = (*brush)[cells[cell]];
         TerrainBlock* owner = sample.pos.terrain;
         Point3F world, screen;
         if (!owner || !gridToWorld(sample.pos, owner, world) || !project(world, &screen))
            continue;
         const F32 x = F32(S32(screen.x)) + shift.x + centre, y = F32(S32(screen.y)) + shift.y + centre;
         // The dot's opacity is its weight, held to 0..255 (0 for not a number).
         const GFXVertexColor colour(ColorI(255, 0, 255, mSaturateU8(F64(sample.weight * 255.0f))));
         const Point3F quad[4] = {Point3F(x - 0.5f, y - 0.5f, 0.0f), Point3F(x + 0.5f, y - 0.5f, 0.0f),
                                  Point3F(x + 0.5f, y + 0.5f, 0.0f), Point3F(x - 0.5f, y + 0.5f, 0.0f)};
         static const U32 kOrder[6] = {0, 1, 2, 0, 2, 3};
         for (U32 k : kOrder)
         {
            GFXVertexPC vertex;
            vertex.point = quad[k];
            vertex.color = colour;
            vertices.push_back(vertex);
         }
      }
   if (!mDotStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.setDepthTest(false, false);
      desc.setCulling(GFXCullNone);
      mDotStateBlock = device->stateBlockFor(desc);
   }
   drawTriangles(device, mDotStateBlock, vertices);
}
