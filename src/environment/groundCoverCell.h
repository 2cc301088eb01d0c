#pragma once

// A cell of the ground cover's grid: its square, its generated elements and the vertex buffers of
// its billboards. Cells are owned by the cover's pool and reused through its free list.

#include "environment/groundCover.h"
#include "gfx/gfxVertexBuffer.h"

class GroundCoverCell
{
public:
   /// Column and row in the grid, recomputed when the grid moves.
   Point2I index = Point2I(0, 0);
   /// The cell's square in x and y; z from -5000 to 5000 until elements narrow it.
   Box3F areaBox;
   /// The union of the elements' boxes.
   Box3F renderBounds;
   Vector<GroundCoverElement> billboards;
   Vector<GroundCoverElement> shapes;
   Vector<GFXVertBufferRef> vertexBuffers;
   bool buffersStale = true;

   bool hasElements() const { return !billboards.empty() || !shapes.empty(); }
};
