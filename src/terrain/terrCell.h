#pragma once

// TerrCell: one node of the quadtree a terrain block draws through. Cells larger than 64 samples
// have four children of half their size; every cell but the root holds a 65 x 65 grid sampled at
// its stride plus a skirt along each edge. Cells without holes share the block's index buffer; a
// cell with holes builds its own without the empty squares. Each frame the root lists the cells
// whose projected error is small enough to draw whole.

#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mOrientedBox.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class SceneRenderState;
class SceneZoneSpaceManager;
class TerrainBlock;
class TerrainCellMaterial;

class TerrCell
{
public:
   enum
   {
      /// Quads along a cell's side, and the vertices.
      GridQuads = 64,
      GridRow = 65,
      GridVertices = 65 * 65,
      VertexCount = 65 * 65 + 4 * 65,
      IndexCount = 64 * 64 * 6 + 64 * 4 * 6,
      TriangleCount = IndexCount / 3,
   };

   TerrCell() = default;
   virtual ~TerrCell();
   TerrCell(const TerrCell&) = delete;
   TerrCell& operator=(const TerrCell&) = delete;

   /// The tree over the block's whole height map.
   static TerrCell* buildTree(TerrainBlock* block);
   /// The index buffer every cell without holes draws with.
   static void buildSharedIndices(GFXPrimBufferRef& buffer);

   /// Rebuilds what an edit inside the grid rectangle changed; opacityOnly for layers and holes.
   void refreshRegion(const RectI& region, bool opacityOnly);
   void refreshOrientedBoxes();
   void refreshZones(SceneZoneSpaceManager* zoneManager);
   /// Appends the cells to draw for the state, lodPos being the camera in block space.
   void collectVisibleCells(SceneRenderState* state, const Point3F& lodPos, Vector<TerrCell*>& cells);
   /// The cell's draw; the index buffer is set only when the cell has its own.
   void fillDrawPrimitive(GFXPrimitive& primitive, GFXVertBufferRef& vertices,
                          GFXPrimBufferRef& indices) const;

   TerrainCellMaterial* cellMaterial();
   /// The material made so far, null before the first request.
   const TerrainCellMaterial* existingMaterial() const { return mMaterial; }
   void dropMaterials();
   void warmMaterials();
   void drawBoundsDebug() const;
   /// The outline colour of a cell at a level: red at the root, green from level 3 down.
   static ColorI boundsDebugColor(U32 level);

   const Box3F& getBounds() const { return mBounds; }
   F32 getRadius() const { return mRadius; }
   U64 getLayerMask() const { return mLayerMask; }
   const OrientedBox3F& getOrientedBox() const { return mOrientedBox; }
   bool hasVertexBuffer() const { return mVertexBuffer.get() != nullptr; }
   bool hasOwnIndices() const { return mIndexBuffer.get() != nullptr; }
   TerrCell* child(U32 i) const { return mChildren[i]; }
   const Point2I& getOrigin() const { return mOrigin; }
   U32 getSize() const { return mSize; }
   U32 getLevel() const { return mLevel; }
   U32 getTriangleCount() const { return mTriangleCount; }
   bool isInteriorOnly() const { return mInteriorOnly; }
   const Vector<bool>& zoneOverlap() const { return mZoneOverlap; }
   GFXVertexBuffer* vertexBuffer() const { return mVertexBuffer.get(); }

private:
   void buildNode(TerrainBlock* block, const Point2I& origin, U32 size, U32 level);
   void buildVertices();
   void buildIndices();
   void computeBounds();
   void collectLayers();
   void updateRadiusAndBox();
   bool isEmptyVertex(U32 vertex) const;

   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mIndexBuffer;
   Point2I mOrigin;
   U32 mSize = 0;
   U32 mLevel = 0;
   U32 mTriangleCount = 0;
   bool mHasEmpty = false;
   /// Grid vertices on empty squares, one flag each.
   Vector<bool> mEmptyVertices;
   TerrainBlock* mTerrain = nullptr;
   TerrainCellMaterial* mMaterial = nullptr;
   Box3F mBounds;
   OrientedBox3F mOrientedBox;
   F32 mRadius = 0.0f;
   TerrCell* mChildren[4] = {};
   U64 mLayerMask = 0;
   bool mInteriorOnly = false;
   Vector<bool> mZoneOverlap;
};
