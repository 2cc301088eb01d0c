/*
 * Builds and maintains a quadtree of terrain cells, each below the root carrying a 65 by 65 vertex
 * grid with lowered skirts, and picks which cells to draw for a view. buildTree splits the block
 * until cells are 64 samples wide or less; bounds, layer masks and zone flags are measured at the
 * leaves and merged upwards. Vertices must be built before indices, since the hole flags read from
 * the layer map decide which quads are written. After an edit refreshRegion repeats that work for
 * the cells it touches. Drawing starts with collectVisibleCells on the root, then
 * fillDrawPrimitive and cellMaterial on each cell collected.
 */
#include "terrain/terrCell.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/lightManager.h"
#include "math/mColor.h"
#include "scene/sceneCullingState.h"
#include "scene/sceneRenderState.h"
#include "scene/zones/sceneZoneSpaceManager.h"
#include "terrain/terrCellMaterial.h"
#include "terrain/terrVertex.h"
#include "terrain/terrainBlock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
/// Skirt vertices follow the grid: top, bottom, left, right edges, 65 each.
constexpr U32 TopSkirt = 4225;
// The starts are 65 apart after the 65 * 65 = 4225 grid vertices, so the last skirt vertex is 4420
// + 64 = 4484. writeSkirtQuad repeats these numbers as literals, so both must change together.
constexpr U32 BottomSkirt = 4290;
constexpr U32 LeftSkirt = 4355;
constexpr U32 RightSkirt = 4420;

// Stored heights are in steps of 1/32: a raw 48 reads as 1.5.
F32 sampleHeight(const TerrainFile* file, U32 x, U32 y)
{
   return file->getHeight(x, y) / 32.0f;
}

/// A grid coordinate kept on the map: the outer cells do not read across its edge.
U32 clampToMap(S32 value, U32 size)
{
   // The size must be at least 1, or the clamp's upper bound falls below its lower. On a
   // 256-sample map, a cell at 192 asks for 192 + 64 = 256 and gets 255.
   return U32(std::clamp<S32>(value, 0, S32(size) - 1));
}

/// The two triangles of grid quad (c, r), whose diagonals alternate in a checkerboard.
U16* writeGridQuad(U16* out, U32 c, U32 r)
{
   // Vertices run row by row, so a + 1 is the next column and a + 65 the next row. Quad (0, 0) is
   // split from 0 to 66 and quad (1, 0) from 2 to 66, so both diagonals meet at vertex 66.
   const U16 a = U16(r * 65 + c);
   if ((c & 1) == (r & 1))
   {
      const U16 quad[6] = {a, U16(a + 65), U16(a + 66), a, U16(a + 66), U16(a + 1)};
      return std::copy(quad, quad + 6, out);
   }
   const U16 quad[6] = {U16(a + 1), a, U16(a + 65), U16(a + 1), U16(a + 65), U16(a + 66)};
   return std::copy(quad, quad + 6, out);
}

/// The two triangles of skirt quad k on an edge: 0 top, 1 bottom, 2 left, 3 right.
U16* writeSkirtQuad(U16* out, U32 edge, U32 k)
{
   // Each edge has its own vertex order so that its wall, seen from outside the cell, winds the
   // same way as the grid seen from above. Copying one case to another edge would turn the wall
   // inwards.
   U32 quad[6];
   switch (edge)
   {
   case 0:
      quad[0] = 4225 + k, quad[1] = k, quad[2] = k + 1, quad[3] = 4226 + k, quad[4] = 4225 + k,
      quad[5] = k + 1;
      break;
   case 1:
      quad[0] = 4161 + k, quad[1] = 4160 + k, quad[2] = 4290 + k, quad[3] = 4161 + k, quad[4] = 4290 + k,
      quad[5] = 4291 + k;
      break;
   case 2:
      quad[0] = 65 * k + 65, quad[1] = 65 * k, quad[2] = 4355 + k, quad[3] = 65 * k + 65, quad[4] = 4355 + k,
      quad[5] = 4356 + k;
      break;
   default:
      quad[0] = 4420 + k, quad[1] = 65 * k + 64, quad[2] = 65 * k + 129, quad[3] = 4421 + k,
      quad[4] = 4420 + k, quad[5] = 65 * k + 129;
      break;
   }
   for (U32 i = 0; i < 6; i++)
      out[i] = U16(quad[i]);
   return out + 6;
}

/// The grid vertex whose quad a skirt quad hangs from.
U32 skirtNeighbour(U32 edge, U32 k)
{
   // The result is the quad's lowest-numbered corner, the same number writeIndices passes to
   // 'skip' for grid quads, so a hole at the border takes its skirt with it. Bottom quad 10 gives
   // 4095 + 10 = 4105, which is row 63, column 10.
   switch (edge)
   {
   case 0:
      return k;
   case 1:
      return 4095 + k;
   case 2:
      return 65 * k;
   default:
      return 65 * k + 63;
   }
}

/// Every grid quad row by row, then the skirts, skipping quads 'skip' names; returns the
/// triangles written.
template<class Skip> U32 writeIndices(U16* out, Skip&& skip)
{
   // The buffer must have room for the case where nothing is skipped: 4096 grid quads and 256
   // skirt quads, or 8704 triangles and 26112 indices.
   U16* start = out;
   for (U32 r = 0; r < 64; r++)
      for (U32 c = 0; c < 64; c++)
         if (!skip(r * 65 + c))
            out = writeGridQuad(out, c, r);
   for (U32 edge = 0; edge < 4; edge++)
      for (U32 k = 0; k < 64; k++)
         if (!skip(skirtNeighbour(edge, k)))
            out = writeSkirtQuad(out, edge, k);
   return U32(out - start) / 3;
}

void setOrientedBox(OrientedBox3F& box, const MatrixF& transform, const Box3F& bounds)
{
   // Keeps the transform's axes but moves its origin to the transformed centre of the bounds,
   // since the bounds are rarely centred on the terrain's own origin.
   MatrixF placed = transform;
   placed.setPosition(transform.mulP(bounds.getCenter()));
   box.set(placed, bounds.getExtents());
}

Box3F invertedBox()
{
   // Minimum above maximum, so the first point passed to extend sets both corners and no made-up
   // point such as the origin gets into the bounds.
   return Box3F(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}
} // namespace

TerrCell::~TerrCell()
{
   // A cell owns its material and its children; deleting the root frees the whole tree.
   delete mMaterial;
   for (TerrCell* child : mChildren)
      delete child;
}

TerrCell* TerrCell::buildTree(TerrainBlock* block)
{
   // The caller owns the returned root.
   TerrCell* root = new TerrCell;
   root->buildNode(block, Point2I(0, 0), block->blockSize(), 0);
   setOrientedBox(root->mOrientedBox, block->transformRef(), root->mBounds);
   for (TerrCell* child : root->mChildren)
      if (child)
         child->refreshOrientedBoxes();
   return root;
}

void TerrCell::buildNode(TerrainBlock* block, const Point2I& origin, U32 size, U32 level)
{
   mTerrain = block;
   mOrigin = origin;
   mSize = size;
   mLevel = level;
   // The root gets no buffers, so it is never drawn itself and selection starts with its children.
   // A 256-sample block gives four cells of 128 at stride 2, then sixteen of 64 at stride 1.
   if (level > 0)
   {
      buildVertices();
      buildIndices();
   }
   if (size <= 64)
   {
      computeBounds();
      collectLayers();
      return;
   }

   const S32 half = S32(size / 2);
   const Point2I origins[4] = {origin, Point2I(origin.x + half, origin.y), Point2I(origin.x, origin.y + half),
                               Point2I(origin.x + half, origin.y + half)};
   for (U32 i = 0; i < 4; i++)
   {
      mChildren[i] = new TerrCell;
      mChildren[i]->buildNode(block, origins[i], size / 2, level + 1);
      // The first child replaces the bounds and mask rather than extending them, so whatever they
      // held before cannot widen the result.
      if (i == 0)
      {
         mBounds = mChildren[i]->mBounds;
         mLayerMask = mChildren[i]->mLayerMask;
      }
      else
      {
         mBounds.extend(mChildren[i]->mBounds);
         mLayerMask |= mChildren[i]->mLayerMask;
      }
   }
   updateRadiusAndBox();
}

void TerrCell::updateRadiusAndBox()
{
   // Half the length of the extents is the radius of a sphere round the box's centre;
   // collectVisibleCells subtracts it to get the distance to the cell's near side.
   mRadius = mBounds.getExtents().len() * 0.5f;
   setOrientedBox(mOrientedBox, mTerrain->transformRef(), mBounds);
}

// --- buffers -------------------------------------------------------------------------------------

void TerrCell::buildVertices()
{
   // The flags are reset before any early return, so a cell built without a device or file reports
   // no holes and buildIndices gives it no index buffer.
   mHasEmpty = false;
   mEmptyVertices.setSize(GridVertices);
   std::fill(mEmptyVertices.begin(), mEmptyVertices.end(), false);

   GFXDevice* device = GFXDevice::get();
   const TerrainFile* file = mTerrain->file();
   if (!device || !file)
      return;
   mVertexBuffer.allocate(device, VertexCount, terrVertexFormat(), sizeof(TerrVertex), GFXBufferKindStatic);
   if (!mVertexBuffer)
      return;
   void* locked = nullptr;
   mVertexBuffer->lock(0, VertexCount, &locked);
   TerrVertex* vertices = static_cast<TerrVertex*>(locked);

   const U32 mapSize = file->getSize();
   // Each cell has 64 quads a side whatever its size, so the stride sets its detail: a 256-sample
   // cell reads every fourth sample.
   const U32 stride = mSize / 64;
   const F32 squareSize = mTerrain->getSquareSize();
   auto place = [&](TerrVertex& vertex, U32 gx, U32 gy, F32 height)
   {
      // Positions come from the clamped map coordinates and are in the terrain's own space, the
      // same space as mBounds.
      vertex.point[0] = gx * squareSize;
      vertex.point[1] = gy * squareSize;
      vertex.point[2] = height;
      vertex.empty = 0.0f;
   };

   for (U32 r = 0; r <= 64; r++)
      for (U32 c = 0; c <= 64; c++)
      {
         const U32 gx = clampToMap(mOrigin.x + S32(c * stride), mapSize);
         const U32 gy = clampToMap(mOrigin.y + S32(r * stride), mapSize);
         TerrVertex& vertex = vertices[r * 65 + c];
         const F32 h = sampleHeight(file, gx, gy);
         place(vertex, gx, gy, h);
         Point3F normal(0.0f, 0.0f, 1.0f);
         mTerrain->smoothNormalAt(Point2F(vertex.point[0], vertex.point[1]), &normal, true, false);
         vertex.normal[0] = normal.x, vertex.normal[1] = normal.y, vertex.normal[2] = normal.z;
         vertex.tangentZ = sampleHeight(file, gx + 1, gy) - h;
         // Layer 255 marks a hole. The flag is kept per vertex, but it removes the quad that has
         // this vertex as its lowest-numbered corner.
         if (file->getLayerIndex(gx, gy) == 255)
         {
            mHasEmpty = true;
            mEmptyVertices[r * 65 + c] = true;
         }
      }

   // Skirts hang one grid step down to hide cracks where neighbouring cells are drawn at different
   // strides. With stride 4 and squares of 2 units they drop 8 units.
   const F32 skirtDepth = stride * squareSize;
   const U32 firstSkirt[4] = {TopSkirt, BottomSkirt, LeftSkirt, RightSkirt};
   for (U32 edge = 0; edge < 4; edge++)
      for (U32 k = 0; k <= 64; k++)
      {
         // Skirt vertex k stands under the matching border vertex: edges 0 and 1 run along x at
         // the first and last row, edges 2 and 3 along y at the first and last column.
         S32 x = mOrigin.x, y = mOrigin.y;
         if (edge < 2)
            x += S32(k * stride), y += edge == 1 ? S32(64 * stride) : 0;
         else
            y += S32(k * stride), x += edge == 3 ? S32(64 * stride) : 0;
         const U32 gx = clampToMap(x, mapSize);
         const U32 gy = clampToMap(y, mapSize);
         const F32 h = sampleHeight(file, gx, gy);
         TerrVertex& vertex = vertices[firstSkirt[edge] + k];
         place(vertex, gx, gy, h - skirtDepth);
         Point3F normal(0.0f, 0.0f, 1.0f);
         mTerrain->normalAtPosition(Point2F(vertex.point[0], vertex.point[1]), &normal, true, false);
         vertex.normal[0] = normal.x, vertex.normal[1] = normal.y, vertex.normal[2] = normal.z;
         vertex.tangentZ = h - sampleHeight(file, gx + 1, gy);
      }
   mVertexBuffer->unlock();
}

bool TerrCell::isEmptyVertex(U32 vertex) const
{
   // The range check makes a cell whose flags were never sized answer false.
   return vertex < U32(mEmptyVertices.size()) && mEmptyVertices[vertex];
}

void TerrCell::buildSharedIndices(GFXPrimBufferRef& buffer)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   buffer.allocate(device, IndexCount, 1, GFXBufferKindStatic, "TerrCell");
   if (!buffer)
      return;
   U16* indices = nullptr;
   buffer->lock(0, IndexCount, &indices);
   // Nothing is skipped, so this one buffer fits every cell without holes; they all number their
   // vertices alike.
   writeIndices(indices, [](U32) { return false; });
   buffer->unlock();
   GFXPrimitive& primitive = buffer->primitives()[0];
   primitive = GFXPrimitive();
   primitive.type = GFXTriangleList;
   primitive.numPrimitives = TriangleCount;
   primitive.numVertices = VertexCount;
}

void TerrCell::buildIndices()
{
   // Dropping the buffer makes fillDrawPrimitive fall back to the full triangle count, which also
   // covers a cell whose last hole has just been filled.
   if (!mHasEmpty)
   {
      mIndexBuffer = nullptr;
      return;
   }
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Allocated for the full grid because the number of skipped quads is known only after writing;
   // mTriangleCount then limits what is drawn.
   mIndexBuffer.allocate(device, IndexCount, 1, GFXBufferKindStatic, "TerrCell");
   if (!mIndexBuffer)
      return;
   U16* indices = nullptr;
   mIndexBuffer->lock(0, IndexCount, &indices);
   mTriangleCount = writeIndices(indices, [this](U32 vertex) { return isEmptyVertex(vertex); });
   mIndexBuffer->unlock();
   GFXPrimitive& primitive = mIndexBuffer->primitives()[0];
   primitive = GFXPrimitive();
   primitive.type = GFXTriangleList;
   primitive.numPrimitives = mTriangleCount;
   primitive.numVertices = VertexCount;
}

// --- bounds and layers ---------------------------------------------------------------------------

void TerrCell::computeBounds()
{
   const TerrainFile* file = mTerrain->file();
   mBounds = invertedBox();
   // Kept at 1 or more because a cell under 64 samples would otherwise get stride 0 and measure a
   // single sample.
   const U32 stride = std::max<U32>(mSize / 64, 1);
   const F32 squareSize = mTerrain->getSquareSize();
   for (U32 r = 0; r <= 64; r++)
      for (U32 c = 0; c <= 64; c++)
      {
         const U32 gx = mOrigin.x + c * stride;
         const U32 gy = mOrigin.y + r * stride;
         mBounds.extend(Point3F(gx * squareSize, gy * squareSize, file ? sampleHeight(file, gx, gy) : 0.0f));
      }
   updateRadiusAndBox();
}

void TerrCell::collectLayers()
{
   const TerrainFile* file = mTerrain->file();
   mLayerMask = 0;
   const U32 stride = std::max<U32>(mSize / 64, 1);
   for (U32 r = 0; r <= 64 && file; r++)
      for (U32 c = 0; c <= 64; c++)
      {
         const U32 layer = file->getLayerIndex(mOrigin.x + c * stride, mOrigin.y + r * stride);
         // Only layers 0 to 63 have a bit; the hole value 255 adds none. The 1 is widened to 64
         // bits first, as shifting a 32-bit value by 32 or more is undefined.
         if (layer <= 63)
            mLayerMask |= U64(1) << layer;
      }
   if (mMaterial)
      mMaterial->init(mTerrain, mLayerMask);
}

// --- edits ---------------------------------------------------------------------------------------

void TerrCell::refreshRegion(const RectI& region, bool opacityOnly)
{
   // With opacityOnly the heights are unchanged, so positions, normals and bounds stay and only
   // flags, indices and layers are redone.
   if (mVertexBuffer && !opacityOnly)
      buildVertices();
   else if (mVertexBuffer)
   {
      // Holes only: the empty flags are read again from the layer map.
      const TerrainFile* file = mTerrain->file();
      const U32 mapSize = file->getSize();
      const U32 stride = mSize / 64;
      mHasEmpty = false;
      for (U32 r = 0; r <= 64; r++)
         for (U32 c = 0; c <= 64; c++)
         {
            const U32 gx = clampToMap(mOrigin.x + S32(c * stride), mapSize);
            const U32 gy = clampToMap(mOrigin.y + S32(r * stride), mapSize);
            const bool empty = file->getLayerIndex(gx, gy) == 255;
            mEmptyVertices[r * 65 + c] = empty;
            mHasEmpty = mHasEmpty || empty;
         }
   }
   // Runs after either branch, since both may have changed the flags that decide which quads are
   // written.
   if (mVertexBuffer)
      buildIndices();

   if (!mChildren[0])
   {
      if (!opacityOnly)
         computeBounds();
      collectLayers();
      return;
   }

   // Rebuilt from all four children, including those the region missed, because a layer painted
   // over must lose its bit and a union can only add.
   mLayerMask = 0;
   for (U32 i = 0; i < 4; i++)
   {
      TerrCell* child = mChildren[i];
      // The child's square grown by one sample on every side, inclusive ranges: its edge
      // vertices read the samples just outside it (tangents, the normals' differences).
      const S32 x0 = child->mOrigin.x - 1, y0 = child->mOrigin.y - 1;
      // A child at 64 with size 64 covers 63 to 129: its last vertex, at 128, reads sample 129 for
      // its tangent.
      const S32 x1 = x0 + S32(child->mSize) + 2, y1 = y0 + S32(child->mSize) + 2;
      const S32 rx1 = region.point.x + region.extent.x, ry1 = region.point.y + region.extent.y;
      if (region.point.x <= x1 && x0 <= rx1 && region.point.y <= y1 && y0 <= ry1)
         child->refreshRegion(region, opacityOnly);
      if (!opacityOnly)
      {
         if (i == 0)
            mBounds = child->mBounds;
         else
            mBounds.extend(child->mBounds);
         mRadius = mBounds.getExtents().len() * 0.5f;
      }
      mLayerMask |= child->mLayerMask;
   }
   if (mMaterial)
      mMaterial->init(mTerrain, mLayerMask);
}

void TerrCell::refreshOrientedBoxes()
{
   // Must run when the terrain's transform changes. mBounds and the radius need no update here,
   // being kept in terrain space.
   setOrientedBox(mOrientedBox, mTerrain->transformRef(), mBounds);
   for (TerrCell* child : mChildren)
      if (child)
         child->refreshOrientedBoxes();
}

void TerrCell::refreshZones(SceneZoneSpaceManager* zoneManager)
{
   const U32 zoneCount = zoneManager ? zoneManager->getNumZones() : 0;
   mZoneOverlap.setSize(zoneCount);
   std::fill(mZoneOverlap.begin(), mZoneOverlap.end(), false);
   // Starts true and is cleared by zone 0, the outdoor zone. That zone is never entered in
   // mZoneOverlap, which lists interior zones only.
   mInteriorOnly = true;
   if (!mChildren[0])
   {
      // A copy, because the transform rewrites the box in place and mBounds must stay in terrain
      // space.
      Box3F world = mBounds;
      mTerrain->transformRef().mul(world);
      Vector<U32> zones;
      if (zoneManager)
         zoneManager->getOverlappingZones(world, zones);
      for (U32 zone : zones)
      {
         if (zone == 0)
            mInteriorOnly = false;
         else if (zone < zoneCount)
            mZoneOverlap[zone] = true;
      }
      return;
   }
   for (TerrCell* child : mChildren)
   {
      child->refreshZones(zoneManager);
      for (U32 i = 0; i < zoneCount; i++)
         mZoneOverlap[i] = mZoneOverlap[i] || child->mZoneOverlap[i];
      mInteriorOnly = mInteriorOnly && child->mInteriorOnly;
   }
}

// --- level of detail -----------------------------------------------------------------------------

namespace
{
/// An F32 to an unsigned integer without leaving the range: NaN and negatives give 0.
U32 saturatedU32(F64 value)
{
   // Written as a negated test so that NaN, which fails every comparison, also gives 0. Converting
   // an out-of-range value to an integer would be undefined.
   if (!(value > 0.0))
      return 0;
   return value >= 4294967295.0 ? 0xFFFFFFFFu : U32(value);
}
} // namespace

void TerrCell::collectVisibleCells(SceneRenderState* state, const Point3F& lodPos, Vector<TerrCell*>& cells)
{
   // A leaf adds itself without tests, because the loop below has already culled it before
   // descending into it.
   if (mVertexBuffer && !mChildren[0])
   {
      cells.push_back(this);
      return;
   }
   if (!mChildren[0])
      return;

   const U32 screenError = saturatedU32(F64(mTerrain->getScreenError()) * TerrainBlock::lodScale());
   SceneCullingVolumeState& culling = state->getCullingState();
   const F32 worldToScreen = state->getWorldToScreenScale().y;
   for (TerrCell* child : mChildren)
   {
      // A child overlapping a visible interior zone is accepted without a box test; the others are
      // tested against the outdoor zone alone.
      bool inside = false;
      for (U32 zone = 0; zone < U32(child->mZoneOverlap.size()) && !inside; zone++)
         inside = child->mZoneOverlap[zone] && culling.isZoneVisible(zone);
      if (!inside)
      {
         // The parent's flag is enough: it is true only if no leaf beneath it touches the outdoor
         // zone.
         if (mInteriorOnly)
            continue;
         const U32 outdoor = 0;
         if (culling.isCulled(child->mOrientedBox, &outdoor, 1))
            continue;
      }

      // lodPos must be in terrain space, like the bounds. A viewer inside the sphere gets a tiny
      // positive distance, which avoids dividing by zero and makes the error large enough to
      // favour descending.
      F32 distance = (child->mBounds.getCenter() - lodPos).len() - child->mRadius;
      if (!(distance > 0.0f))
         distance = 0.001f;
      // The error is one grid step of the child, projected to pixels. Size 128 with squares of 2
      // units gives 4; at distance 400 and scale 1000 that is 10 pixels, so a threshold of 16
      // draws the child. At distance 200 it is 20, so its children are considered instead.
      const F32 errorMeters = F32(child->mSize / 64) * mTerrain->getSquareSize();
      const U32 errorPixels = saturatedU32(std::ceil(F64(errorMeters) / distance * worldToScreen));
      if (screenError > errorPixels)
      {
         if (child->mVertexBuffer)
            cells.push_back(child);
      }
      else
         child->collectVisibleCells(state, lodPos, cells);
   }
}

void TerrCell::fillDrawPrimitive(GFXPrimitive& primitive, GFXVertBufferRef& vertices,
                                 GFXPrimBufferRef& indices) const
{
   vertices = mVertexBuffer;
   // 'indices' is left alone for a cell without holes, so the caller must already have put the
   // shared index buffer in it.
   if (mIndexBuffer)
      indices = mIndexBuffer;
   primitive = GFXPrimitive();
   primitive.type = GFXTriangleList;
   primitive.numVertices = VertexCount;
   primitive.numPrimitives = mIndexBuffer ? mTriangleCount : U32(TriangleCount);
}

// --- materials -----------------------------------------------------------------------------------

TerrainCellMaterial* TerrCell::cellMaterial()
{
   if (!mMaterial)
   {
      // Made on first use with the current layer mask; later layer changes reach it through init
      // in collectLayers and refreshRegion.
      mMaterial = new TerrainCellMaterial;
      mMaterial->init(mTerrain, mLayerMask);
   }
   return mMaterial;
}

void TerrCell::dropMaterials()
{
   delete mMaterial;
   // Cleared so that cellMaterial builds a new one on the next call and the destructor does not
   // delete it twice.
   mMaterial = nullptr;
   for (TerrCell* child : mChildren)
      if (child)
         child->dropMaterials();
}

void TerrCell::warmMaterials()
{
   if (mVertexBuffer)
   {
      TerrainCellMaterial* material = cellMaterial();
      material->reflectVariant();
      GFXDevice* device = GFXDevice::get();
      LightManager* lights = LightManager::getActiveLM();
      // With no active light manager this is false, so the pre-pass variant is still requested if
      // the shader model is above 2.0.
      const bool basic = lights && lights->getId() == String("BLM");
      if (device && device->shaderModelVersion() > 2.0f && !basic)
         material->prePassVariant();
   }
   for (TerrCell* child : mChildren)
      if (child)
         child->warmMaterials();
}

void TerrCell::drawBoundsDebug() const
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   GFXRenderStateDesc desc;
   desc.setDepthTest(true, false);
   desc.fillMode = GFXFillWireframe;
   draw->drawSolidCube(desc, mBounds.getExtents(), mBounds.getCenter(), boundsDebugColor(mLevel));
}

ColorI TerrCell::boundsDebugColor(U32 level)
{
   // Maps of 1024 samples and more have cells below level 3: the blend is kept within a byte
   // there, so they stay green rather than wrapping to other colours.
   const F32 t = level / 3.0f;
   // Adding 0.5 rounds to the nearest byte. Level 0 is (255, 0), level 1 is (170, 85) and level 3
   // is (0, 255); at level 4 the raw values near -85 and 340 clamp to (0, 255).
   auto channel = [t](F32 red, F32 green)
   { return U8(std::clamp(red * (1.0f - t) + green * t + 0.5f, 0.0f, 255.0f)); };
   ColorI color;
   color.red = channel(255.0f, 0.0f);
   color.green = channel(0.0f, 255.0f);
   color.blue = 0;
   color.alpha = 255;
   return color;
}
