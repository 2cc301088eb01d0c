#pragma once

// The drawable form of a polygon set: for every outer contour an outline (vertices with normals
// perpendicular to it, holes included) and the triangles of its interior from the constrained
// Delaunay triangulator. Triangle corners are part-local 16-bit indices, so a part is limited to
// 65535 outline records; a larger one is refused. The triangulator's pools are process-wide: one
// fill is built at a time, on the main thread. Also here: the index writers that turn parts into
// index buffers, the section layout of a shared vertex buffer, and the view sweep.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class PolygonBuilder;
class PolygonSet;

namespace p2tjs
{
class SweepContext;
}

/// One 36-byte vertex of the game's mesh buffers.
struct MeshVertex
{
   F32 values[9] = {};
};

class PolygonFill
{
public:
   struct OutlineRecord
   {
      F32 x = 0.0f;
      F32 y = 0.0f;
      F32 normalX = 0.0f;
      F32 normalY = 0.0f;
      F32 normalZ = 0.0f;
      F32 spareA = 0.0f;
      F32 spareB = 0.0f;
   };
   struct Part
   {
      U32 firstOutline = 0;
      U32 outlineCount = 0;
      U32 outerCount = 0;
      U32 firstIndex = 0;
      U32 triangleCount = 0;
   };

   PolygonFill();
   ~PolygonFill();
   PolygonFill(const PolygonFill&) = delete;
   PolygonFill& operator=(const PolygonFill&) = delete;

   void clear();
   /// Fills from the set's root; false when the triangulator refused the input as collinear or a
   /// part was too large. Outline and part records are produced in every case.
   bool build(const PolygonSet& set);

   const OutlineRecord* getVertices() const { return mOutline.address(); }
   U32 getPartCount() const { return mParts.size(); }
   void getPart(Part& out, U32 index) const { out = mParts[index]; }
   void getPartMeshCounts(U32 index, U32& vertexCount, U32& indexCount) const;
   void getPartOutlineCounts(U32 index, U32& vertexCount, U32& indexCount) const;
   U32 writePartTriangles(U32 index, U16* destination, bool flip, U16 base) const;
   U32 writePartOutlineStrip(U32 index, U16* destination, bool flip, U16 base) const;
   U32 writePartOutlineQuads(U32 index, U16* destination, bool skip, U16 base) const;
   bool failed() const { return mFailed; }

private:
   void fillLevel(const PolygonSet& set, U32 parent, p2tjs::SweepContext* context, bool holePass);
   void triangulate(p2tjs::SweepContext& context);

   Vector<Part> mParts;
   Vector<p2tjs::SweepContext*> mContexts;
   Vector<OutlineRecord> mOutline;
   Vector<U16> mIndices;
   Vector<U32> mPointIds;
   bool mFailed = false;
};

/// One vertex buffer and one index buffer cut into eight consecutive sections.
struct MeshSections
{
   U32 vertexCounts[8] = {};
   U32 indexCounts[8] = {};
   U16* indexCursors[8] = {};
   MeshVertex* vertexCursors[8] = {};

   void totals(U32& vertexTotal, U32& indexTotal) const;
   void assign(MeshVertex* vertexBase, U16* indexBase);
   void offsets(U32 out[24]) const;
};

/// Adds the area visible from the origin between two headings (degrees) to the builder: a fan of
/// casts through the manager's current turn state every 2.8125 degrees. Nothing without a state.
void addViewSweep(const Point2F& origin, F32 radius, PolygonBuilder& builder, bool skipSeeThrough,
                  F32 startHeading, F32 endHeading);
/// Casts made by view sweeps since the process started (read by tests).
U32 viewSweepCastCount();
