/*
 * Turns a triangulated polygon set into a building's drawn vertices, indices and batches, and into
 * a separate triangle mesh for ray casts. A build first counts an upper bound and sizes the arrays
 * once; each section writer then moves shared vertex and index cursors forward and appends one
 * batch whose indices start at zero for that section. The collision pass reuses the surface and
 * wall writers on scratch memory and copies the result into Opcode structures that ray casts
 * query. The remaining code manages per-slot material instances with their uniform objects, and
 * small box and rectangle calculations for city objects.
 */
#include "game/city/cityGeometry.h"

#include "console/console.h"
#include "console/simSet.h"
#include "core/util/frameScratch.h"
#include "game/city/cityLayoutDef.h"
#include "game/gameVariables.h"
#include "game/world/polygonFill.h"
#include "game/world/polygonSet.h"
#include "materials/matInstance.h"
#include "materials/materialOverrideUniform.h"
#include "math/mHeading.h"
#include "math/mMatrix.h"
#include "opcode.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

const char* cityBatchCategoryName(S32 category)
{
   switch (category)
   {
   case CityBatchSurface:
      return "surface";
   case CityBatchOutline:
      return "outline";
   case CityBatchWall:
      return "wall";
   case CityBatchOutlineWall:
      return "outline_wall";
   default:
      return "UNK";
   }
}

namespace
{
/// The bounding box of the part being written; each part starts afresh and the batch keeps the
/// box of its last part.
struct PartBox
{
   // The box starts inside out, so the first point added replaces all six values. Adding x = 5 to
   // the fresh box gives min 5 and max 5 on that axis.
   F32 min[3] = {1e31f, 1e31f, 1e31f};
   F32 max[3] = {-1e31f, -1e31f, -1e31f};

   void add(const Point3F& p)
   {
      const F32 v[3] = {p.x, p.y, p.z};
      for (U32 i = 0; i < 3; i++)
      {
         min[i] = v[i] < min[i] ? v[i] : min[i];
         max[i] = v[i] > max[i] ? v[i] : max[i];
      }
   }
   void storeInto(CityBatch& batch) const
   {
      std::memcpy(batch.boxMin, min, sizeof(min));
      std::memcpy(batch.boxMax, max, sizeof(max));
   }
};

PolygonFill::Part partOf(const PolygonFill& fill, U32 index)
{
   PolygonFill::Part part;
   fill.getPart(part, index);
   return part;
}

// Leaves the vertex colour alone, so a caller that needs a colour has to fill it in for the whole
// array beforehand, as CityBuildingMesh::build does. The cursor is taken by reference, which is
// how consecutive parts and sections end up packed without gaps.
void putVertex(GFXVertexPCNT*& out, const Point3F& position, const Point3F& normal, F32 u, F32 v,
               PartBox& box)
{
   out->point = position;
   out->normal = normal;
   out->texCoord.set(u, v);
   box.add(position);
   out++;
}

void putTriangle(U16*& out, U32 a, U32 b, U32 c)
{
   *out++ = U16(a);
   *out++ = U16(b);
   *out++ = U16(c);
}

/// Appends the batch of a section that wrote 'vertices' vertices and 'indices' indices.
void closeBatch(Vector<CityBatch>& batches, S32 category, U32 vertices, U32 indices, const PartBox& box)
{
   // startVertex and startIndex are not set here, because a writer knows its counts but not its
   // place in the full arrays; CityBuildingMesh::build fills them in right after the section
   // returns.
   CityBatch batch;
   batch.vertexCount = vertices;
   batch.triangleCount = indices / 3;
   batch.category = category;
   box.storeInto(batch);
   batches.push_back(batch);
}

/// Writes one batch of the category over the parts the filter takes: 'write' gets each part's
/// index, record and ring, writes through the cursors and grows the part's box; the batch keeps the
/// box of the last part written.
template<class Take, class Write>
void writePartsBatch(const PolygonFill& fill, S32 category, Vector<CityBatch>& batches,
                     GFXVertexPCNT*& vertices, U16*& indices, Take&& take, Write&& write)
{
   GFXVertexPCNT* const firstVertex = vertices;
   U16* const firstIndex = indices;
   // When the filter takes no part, the batch is still closed, with zero counts and this
   // inside-out box. Callers rely on that: build patches the last batch after every section and
   // would otherwise change the previous section's batch.
   PartBox box;
   for (U32 p = 0; p < fill.getPartCount(); p++)
   {
      const PolygonFill::Part part = partOf(fill, p);
      if (!take(part))
         continue;
      box = PartBox();
      write(p, part, fill.getVertices() + part.firstOutline, box);
   }
   closeBatch(batches, category, U32(vertices - firstVertex), U32(indices - firstIndex), box);
}

// Vectors of length 1e-4 or less come back unscaled, which avoids dividing by zero or blowing up a
// tiny difference when two neighbouring ring points coincide.
Point2F unitOrAsIs(const Point2F& v)
{
   const F32 length = v.len();
   return length > 1e-4f ? v * (1.0f / length) : v;
}

/// The surface outline: two vertices a point (four an edge when short edges are suppressed).
void buildCityOutline(const PolygonFill& fill, const CityLayoutDef& layout, Vector<CityBatch>& batches,
                      GFXVertexPCNT*& vertices, U16*& indices, F32 height, U32 edgeMask)
{
   const bool suppress = layout.buildingIgnoreShortEdges;
   U32 base = 0;
   writePartsBatch(
       fill, CityBatchOutline, batches, vertices, indices,
       [](const PolygonFill::Part& part) { return part.outlineCount > 0; },
       [&](U32, const PolygonFill::Part& part, const PolygonFill::OutlineRecord* ring, PartBox& box)
       {
          const U32 count = part.outlineCount;
          // With suppression the last record starts no edge of its own, so a part of 5 records
          // yields 4 edges. The filter has already ruled out a count of 0, for which this unsigned
          // subtraction would wrap.
          const U32 end = suppress ? count - 1 : count;
          for (U32 k = 0; k < end; k++)
          {
             const PolygonFill::OutlineRecord& cur = ring[k];
             const PolygonFill::OutlineRecord& next = k + 1 == count ? ring[0] : ring[k + 1];
             const F32 dx = next.x - cur.x;
             const F32 dy = next.y - cur.y;
             const F32 length = dx == 0.0f && dy == 0.0f ? 0.0f : std::sqrt(dx * dx + dy * dy);
             // A zero width collapses the ribbon instead of leaving vertices out, so the vertex
             // numbering stays regular. With suppression the width belongs to edge k alone, since
             // each edge has its own four vertices; without it the width belongs to point k, which
             // the edges on both sides share.
             F32 width = suppress && length < layout.buildingIgnoreShortEdgesLength ? 0.0f : 1.0f;
             // The mask has 32 bits and repeats: edge 33 of a part is governed by bit 1. Numbering
             // restarts at 0 for each part, so the same bits apply to every part.
             if ((edgeMask & (1u << (k % 32))) == 0)
                width = 0.0f;
             // The coordinate along the ribbon alternates between 0 and 1. With suppression, edge
             // 0 runs from 0 to 1 and edge 1 from 1 back to 0, so separately written edges still
             // agree at the point they share.
             const F32 t = F32(k % 2);
             const Point3F n(cur.normalX, cur.normalY, cur.normalZ);
             // With overhang the ribbon widens to both sides of the ring; otherwise its inner side
             // gets a zero direction and stays on the ring itself.
             const Point3F inner = layout.buildingEdgeOverhang ? -n * width : Point3F(0.0f, 0.0f, 0.0f);
             putVertex(vertices, Point3F(cur.x, cur.y, height), n * width, 1.0f, t, box);
             putVertex(vertices, Point3F(cur.x, cur.y, height), inner, 0.0f, t, box);
             if (suppress)
             {
                const Point3F m(next.normalX, next.normalY, next.normalZ);
                const Point3F nextInner =
                    layout.buildingEdgeOverhang ? -m * width : Point3F(0.0f, 0.0f, 0.0f);
                putVertex(vertices, Point3F(next.x, next.y, height), m * width, 1.0f, 1.0f - t, box);
                putVertex(vertices, Point3F(next.x, next.y, height), nextInner, 0.0f, 1.0f - t, box);
             }
          }
          for (U32 j = 0; j + 1 < part.outerCount; j++)
          {
             // Edge j starts at vertex 4j when every edge owns four vertices, or at 2j when
             // neighbours share a pair; in both layouts a + 2 and a + 3 are the far end. Triangles
             // cover the first outerCount records, although vertices were written for the whole
             // outline.
             const U32 a = base + (suppress ? 4 * j : 2 * j);
             putTriangle(indices, a, a + 1, a + 2);
             putTriangle(indices, a + 2, a + 1, a + 3);
          }
          // Has to equal the number of vertices just written, or the next part's triangles would
          // point into this one. For 5 records that is 16 with suppression and 10 without.
          base += suppress ? 4 * count - 4 : 2 * count;
       });
}

/// Six vertices at every corner: the line from the ground to 'top', widening along both edges.
void buildCityCornerLines(const PolygonFill& fill, Vector<CityBatch>& batches, GFXVertexPCNT*& vertices,
                          U16*& indices, F32 top, F32 offset)
{
   U32 base = 0;
   // These lines are filed under the same category as the ribbon outline, so the category alone
   // does not tell the two batches apart.
   writePartsBatch(
       fill, CityBatchOutline, batches, vertices, indices,
       [](const PolygonFill::Part& part) { return part.outlineCount >= 2; },
       [&](U32, const PolygonFill::Part& part, const PolygonFill::OutlineRecord* ring, PartBox& box)
       {
          const U32 count = part.outlineCount;
          for (U32 k = 0; k + 1 < count; k++)
          {
             const PolygonFill::OutlineRecord& cur = ring[k];
             // The ring is treated as closed, its last record repeating the first, so the
             // neighbour lookup steps over that repeat. With 5 records the corners are 0 to 3: the
             // one before 0 is 3, and the one after 3 is 0.
             const PolygonFill::OutlineRecord& prev = ring[k == 0 ? count - 2 : k - 1];
             const PolygonFill::OutlineRecord& next = ring[k == count - 2 ? 0 : k + 1];
             const Point2F dp = unitOrAsIs(Point2F(prev.x - cur.x, prev.y - cur.y));
             const Point2F dn = unitOrAsIs(Point2F(next.x - cur.x, next.y - cur.y));
             Point3F corner(cur.x, cur.y, 0.0f);
             F32 topZ = top;
             F32 bottomZ = 0.0f;
             // Shifts both ends of the line by the same vector, so its length is unchanged even
             // when the normal has a z part.
             if (offset != 0.0f)
             {
                corner.x -= offset * cur.normalX;
                corner.y -= offset * cur.normalY;
                topZ -= offset * cur.normalZ;
                bottomZ -= offset * cur.normalZ;
             }
             const Point3F zero(0.0f, 0.0f, 0.0f);
             const Point3F towardsPrev(dp.x, dp.y, 0.0f);
             const Point3F towardsNext(dn.x, dn.y, 0.0f);
             const Point3F high(corner.x, corner.y, topZ);
             const Point3F low(corner.x, corner.y, bottomZ);
             putVertex(vertices, high, towardsPrev, 0.0f, 1.0f, box);
             // The middle vertex has a zero direction and stays on the corner, while its
             // neighbours widen along the two adjoining edges. The result is a strip folded around
             // the corner, with u running 0, 0.5, 1 across it.
             putVertex(vertices, high, zero, 0.5f, 1.0f, box);
             putVertex(vertices, high, towardsNext, 1.0f, 1.0f, box);
             putVertex(vertices, low, towardsPrev, 0.0f, 0.0f, box);
             putVertex(vertices, low, zero, 0.5f, 0.0f, box);
             putVertex(vertices, low, towardsNext, 1.0f, 0.0f, box);
             // Vertices r to r + 2 are the top row and r + 3 to r + 5 the bottom row. The four
             // triangles make 12 indices per corner, the figure countCityGeometry reserves.
             const U32 r = base + 6 * k;
             putTriangle(indices, r + 1, r, r + 3);
             putTriangle(indices, r + 3, r + 4, r + 1);
             putTriangle(indices, r + 1, r + 4, r + 2);
             putTriangle(indices, r + 2, r + 4, r + 5);
          }
          base += 6 * (count - 1);
       });
}

/// Space for the collision build: the frame scratch area when there is one, else the heap.
class CollisionScratch
{
public:
   CollisionScratch(U32 vertexCount, U32 indexCount)
   {
      // One block holds the vertices followed by the indices. The vertices come first so that they
      // get the start of the block, and the 16-bit indices can follow at any whole number of
      // vertices.
      const U32 bytes = vertexCount * U32(sizeof(GFXVertexPCNT)) + indexCount * U32(sizeof(U16)) + 8;
      mArea = static_cast<U8*>(FrameScratch::tryAlloc(bytes));
      if (!mArea)
      {
         mHeap.setSize(bytes);
         mArea = mHeap.address();
      }
      std::memset(static_cast<void*>(mArea), 0, bytes);
      vertices = reinterpret_cast<GFXVertexPCNT*>(mArea);
      indices = reinterpret_cast<U16*>(mArea + vertexCount * sizeof(GFXVertexPCNT));
   }

   GFXVertexPCNT* vertices;
   U16* indices;

private:
   // As a member it is constructed before the constructor body runs, so the mark already exists
   // when tryAlloc takes space.
   FrameScratchMark mMark;
   Vector<U8> mHeap;
   U8* mArea = nullptr;
};
} // namespace

F32 cityLineOffset()
{
   return std::isfinite(gCityLineOffset) ? gCityLineOffset : 0.0f;
}

// Gives an upper bound, not the exact size, and must never fall below what the section writers
// produce, because they write without bounds checks. For one square part with 5 outline records
// and 2 triangles, suppression reserves 5 + 20 = 25 vertices while 5 + 16 = 21 are written. Any
// change to a writer's vertices or indices per edge has to be matched here.
void countCityGeometry(const PolygonFill& fill, const CityLayoutDef& layout, U32& vertexCount,
                       U32& indexCount)
{
   vertexCount = 0;
   indexCount = 0;
   const bool suppress = layout.buildingIgnoreShortEdges;
   for (U32 p = 0; p < fill.getPartCount(); p++)
   {
      const PolygonFill::Part part = partOf(fill, p);
      const U32 v = part.outlineCount;
      // Guards the unsigned subtraction for a part with an empty outline.
      const U32 edges = v > 0 ? v - 1 : 0;
      vertexCount += v + (suppress ? 4 * v : 2 * v);
      indexCount += 3 * part.triangleCount + (suppress ? 6 * edges : 6 * v);
      if (layout.buildingWall)
      {
         vertexCount += 2 * v;
         indexCount += 6 * edges;
      }
      if (layout.buildingWallOutline)
      {
         vertexCount += 6 * edges;
         indexCount += 12 * edges;
      }
   }
}

void buildCitySurface(const PolygonFill& fill, Vector<CityBatch>& batches, GFXVertexPCNT*& vertices,
                      U16*& indices, F32 height, const Point2F& centre, const Point2F& scale, bool rotate,
                      F32 rotation)
{
   MatrixF m;
   if (rotate)
      m.set(EulerAnglesF(0.0f, 0.0f, rotation));
   // Folding the scale into the matrix columns scales the offset from the centre first and turns
   // it afterwards, so an uneven scale follows the turned axes. With no turn and a scale of 0.1, a
   // point 20 units along x from the centre gets u = 2.
   const F32 m00 = m(0, 0) * scale.x;
   const F32 m10 = m(1, 0) * scale.x;
   const F32 m01 = m(0, 1) * scale.y;
   const F32 m11 = m(1, 1) * scale.y;

   GFXVertexPCNT* const firstVertex = vertices;
   writePartsBatch(
       fill, CityBatchSurface, batches, vertices, indices,
       [](const PolygonFill::Part& part) { return part.triangleCount > 0; },
       [&](U32 p, const PolygonFill::Part& part, const PolygonFill::OutlineRecord* ring, PartBox& box)
       {
          // Number of this part's first vertex within the batch. It is passed on as the base for
          // the part's triangle indices, and the call's return value then moves the index cursor.
          const U32 before = U32(vertices - firstVertex);
          for (U32 k = 0; k < part.outlineCount; k++)
          {
             const F32 dx = ring[k].x - centre.x;
             const F32 dy = ring[k].y - centre.y;
             putVertex(vertices, Point3F(ring[k].x, ring[k].y, height), Point3F(0.0f, 0.0f, 1.0f),
                       m00 * dx + m01 * dy, m10 * dx + m11 * dy, box);
          }
          indices += fill.writePartTriangles(p, indices, false, U16(before));
       });
}

void buildCityWalls(const PolygonFill& fill, Vector<CityBatch>& batches, GFXVertexPCNT*& vertices,
                    U16*& indices, F32 bottom, F32 top, F32 uScale, F32 uOffset)
{
   U32 base = 0;
   writePartsBatch(
       fill, CityBatchWall, batches, vertices, indices, [](const PolygonFill::Part&) { return true; },
       [&](U32, const PolygonFill::Part& part, const PolygonFill::OutlineRecord* ring, PartBox& box)
       {
          // Restarts for each part, so u does not depend on earlier parts. Around a square of side
          // 10 with 5 records and a uScale of 0.1, u runs 0, 1, 2, 3, 4 plus the offset; the
          // closing record has its own vertices, so the last wall ends at 4 instead of running
          // back to 0.
          F32 distance = 0.0f;
          for (U32 k = 0; k < part.outlineCount; k++)
          {
             if (k > 0)
                distance += Point2F(ring[k].x - ring[k - 1].x, ring[k].y - ring[k - 1].y).len();
             const F32 u = distance * uScale + uOffset;
             const Point3F n(ring[k].normalX, ring[k].normalY, ring[k].normalZ);
             putVertex(vertices, Point3F(ring[k].x, ring[k].y, bottom), n, u, 1.0f, box);
             putVertex(vertices, Point3F(ring[k].x, ring[k].y, top), n, u, 0.0f, box);
          }
          for (U32 j = 0; j + 1 < part.outerCount; j++)
          {
             const U32 a = base + 2 * j;
             putTriangle(indices, a + 2, a + 1, a);
             putTriangle(indices, a + 3, a + 1, a + 2);
          }
          // Counts the whole outline, not just the outer ring that received triangles, because
          // vertices were written for every record.
          base += 2 * part.outlineCount;
       });
}

// --- the building mesh -------------------------------------------------------------------------------------

CityBuildingMesh::CityBuildingMesh() = default;

CityBuildingMesh::~CityBuildingMesh()
{
   clear();
}

void CityBuildingMesh::clear()
{
   mVertices.freeStorage();
   mIndices.freeStorage();
   mBatches.clear();
   releaseCollision();
}

// Frees in the reverse order of construction in buildCollision: the model was built over the mesh,
// and the mesh was given the addresses of the two arrays. Nulling the pointers makes repeated
// calls harmless and turns hasCollision false.
void CityBuildingMesh::releaseCollision()
{
   delete mModel;
   delete mMesh;
   delete mTriangles;
   delete mPoints;
   mModel = nullptr;
   mMesh = nullptr;
   mTriangles = nullptr;
   mPoints = nullptr;
}

// Sums what the sections really wrote, which can be less than the sizes of the arrays, since those
// are sized from the upper bound.
void CityBuildingMesh::batchTotals(U32& vertexCount, U32& indexCount) const
{
   vertexCount = 0;
   indexCount = 0;
   for (const CityBatch& batch : mBatches)
   {
      vertexCount += batch.vertexCount;
      indexCount += 3 * batch.triangleCount;
   }
}

bool CityBuildingMesh::build(const PolygonSet& set, CityLayoutDef& layout, const CityGeometryParams& params,
                             U32 objectId, bool& built)
{
   built = false;
   layout.markDirty();
   PolygonFill fill;
   // A failed triangulation does not stop the build, since outlines and walls come from the rings
   // and need no surface triangles. The result is just handed back at the end.
   const bool triangulated = fill.build(set);

   U32 vertexCount = 0;
   U32 indexCount = 0;
   countCityGeometry(fill, layout, vertexCount, indexCount);
   if (vertexCount == 0)
      return triangulated;

   mVertices.freeStorage();
   mIndices.freeStorage();
   mVertices.setSize(vertexCount);
   mIndices.setSize(indexCount);
   std::memset(static_cast<void*>(mVertices.address()), 0, vertexCount * sizeof(GFXVertexPCNT));
   std::memset(mIndices.address(), 0, indexCount * sizeof(U16));
   // The section writers never touch the colour, so it is set here once for all vertices,
   // including any unused tail.
   const GFXVertexColor white(ColorI(255, 255, 255, 255));
   for (GFXVertexPCNT& vertex : mVertices)
      vertex.color = white;
   mBatches.clear();

   bool rotate = false;
   F32 rotation = 0.0f;
   if (layout.orientByEdge && fill.getPartCount() > 0)
   {
      const PolygonFill::Part first = partOf(fill, 0);
      if (first.triangleCount > 0 && first.outlineCount >= 3)
      {
         // The roof texture is aligned with the first edge of the first part. The heading is
         // converted from degrees to the radians that buildCitySurface expects.
         const PolygonFill::OutlineRecord* ring = fill.getVertices() + first.firstOutline;
         Point2F edge(ring[1].x - ring[0].x, ring[1].y - ring[0].y);
         edge.normalizeGuarded();
         rotate = true;
         rotation = headingOf(edge) * 3.1415927f / 180.0f;
      }
   }

   // These cursors point into the arrays' storage, so neither array may be resized until the last
   // section is done.
   GFXVertexPCNT* vertices = mVertices.address();
   U16* indices = mIndices.address();
   // Each section's batch starts where the section began in the arrays.
   auto section = [&](auto&& write)
   {
      const U32 vertexStart = U32(vertices - mVertices.address());
      const U32 indexStart = U32(indices - mIndices.address());
      write();
      // Relies on each writer appending exactly one batch, even an empty one. Indices count from
      // the section's first vertex, so a draw has to add startVertex to them.
      mBatches.last().startVertex = vertexStart;
      mBatches.last().startIndex = indexStart;
   };
   const Point2F centre(
       (set.minX() + set.maxX()) * 0.5f + layout.buildingRoofTexXYOffset.x + params.roofOffset.x,
       (set.minY() + set.maxY()) * 0.5f + layout.buildingRoofTexXYOffset.y + params.roofOffset.y);
   section(
       [&]
       {
          buildCitySurface(fill, mBatches, vertices, indices, params.surfaceHeight, centre,
                           layout.buildingRoofTexScale, rotate, rotation);
       });
   section(
       [&] {
          buildCityOutline(fill, layout, mBatches, vertices, indices, params.outlineHeight, params.edgeMask);
       });
   // The optional sections add a batch only when switched on, so batch positions vary: walls are
   // batch 2 without corner lines and batch 3 with them.
   if (layout.buildingWallOutline)
      section(
          [&] {
             buildCityCornerLines(fill, mBatches, vertices, indices, params.cornerTop, params.cornerOffset);
          });
   if (layout.buildingWall)
      section(
          [&]
          {
             buildCityWalls(fill, mBatches, vertices, indices, params.wallBottom, params.wallTop,
                            layout.buildingTexXScale, params.texXOffset);
          });

   // Set before the collision step, so a rejected collision mesh still counts as a successful
   // build of the drawn geometry.
   built = true;
   buildCollision(fill, layout, params, objectId);
   return triangulated;
}

void CityBuildingMesh::buildCollision(const PolygonFill& fill, const CityLayoutDef& layout,
                                      const CityGeometryParams& params, U32 objectId)
{
   if (!layout.collidable)
      return;
   U32 surfaceVertices = 0;
   U32 surfaceIndices = 0;
   U32 wallVertices = 0;
   U32 wallIndices = 0;
   // Mirrors the part filters and index formulas of the two writers called below, which fill the
   // scratch block unchecked. Walls are counted for every part regardless of buildingWall, so a
   // building drawn without walls still has them for ray casts.
   for (U32 p = 0; p < fill.getPartCount(); p++)
   {
      const PolygonFill::Part part = partOf(fill, p);
      if (part.triangleCount > 0)
      {
         surfaceVertices += part.outlineCount;
         surfaceIndices += 3 * part.triangleCount;
      }
      wallVertices += 2 * part.outlineCount;
      wallIndices += part.outerCount > 0 ? 6 * (part.outerCount - 1) : 0;
   }

   CollisionScratch scratch(surfaceVertices + wallVertices, surfaceIndices + wallIndices);
   Vector<CityBatch> batches;
   GFXVertexPCNT* vertices = scratch.vertices;
   U16* indices = scratch.indices;
   // The zero scale makes all texture coordinates 0; only the positions are read from these
   // vertices.
   buildCitySurface(fill, batches, vertices, indices, params.collisionSurface, Point2F(0.0f, 0.0f),
                    Point2F(0.0f, 0.0f), false, 0.0f);
   const U32 writtenSurface = U32(vertices - scratch.vertices);
   U16* const wallStart = indices;
   buildCityWalls(fill, batches, vertices, indices, params.collisionBottom, params.collisionSurface, 0.0f,
                  0.0f);
   // The wall writer numbers its vertices from 0, but the collision mesh has a single point array
   // with the surface in front. If the surface wrote 5 vertices, wall index 0 becomes 5.
   for (U16* index = wallStart; index < indices; index++)
      *index = U16(*index + writtenSurface);
   const U32 pointCount = U32(vertices - scratch.vertices);
   const U32 triangleCount = U32(indices - scratch.indices) / 3;

   releaseCollision();
   mPoints = new Vector<Opcode::Point>();
   mTriangles = new Vector<Opcode::IndexedTriangle>();
   mPoints->setSize(pointCount);
   for (U32 i = 0; i < pointCount; i++)
   {
      const Point3F& p = scratch.vertices[i].point;
      (*mPoints)[i].x = p.x;
      (*mPoints)[i].y = p.y;
      (*mPoints)[i].z = p.z;
   }
   mTriangles->setSize(triangleCount);
   for (U32 t = 0; t < triangleCount; t++)
   {
      // The mesh winds the other way round from the drawn triangles.
      Opcode::IndexedTriangle& triangle = (*mTriangles)[t];
      triangle.vRef[0] = scratch.indices[3 * t + 2];
      triangle.vRef[1] = scratch.indices[3 * t + 1];
      triangle.vRef[2] = scratch.indices[3 * t];
      triangle.material = 0;
   }
   mMesh = new Opcode::MeshInterface();
   mMesh->setTriangles(mTriangles->address(), triangleCount);
   mMesh->setPoints(mPoints->address(), pointCount);
   mModel = new Opcode::Model();
   Opcode::BuildSettings settings;
   settings.leafTriangles = 1;
   // On failure everything is released again, so hasCollision returns false and castRay reports no
   // hit, while the drawn arrays stay as built.
   if (!mModel->build(*mMesh, settings))
   {
      Con::errorPrintf("Bad geometry generated in CVP %u, disabling collision", objectId);
      releaseCollision();
   }
}

bool CityBuildingMesh::castRay(const Point3F& start, const Point3F& end, RayHitInfo* info,
                               SceneObject* object) const
{
   if (!mModel)
      return false;
   Point3F direction = end - start;
   // The direction is made unit length so that the collider's distances are in world units and can
   // be limited to the segment's length.
   const F32 length = direction.len();
   if (length > 0.0f)
      direction /= length;

   Opcode::RayCollider collider;
   collider.setClosestHit(true);
   collider.setCulling(true);
   collider.setFirstContact(false);
   collider.setPrimitiveTests(true);
   collider.setMaxDist(length);
   Opcode::Ray ray;
   ray.origin = {start.x, start.y, start.z};
   ray.direction = {direction.x, direction.y, direction.z};
   Opcode::CollisionFaces faces;
   if (!collider.collide(ray, *mModel, faces) || faces.count() == 0)
      return false;

   // From here on the caller's record is changed even if the method goes on to return false; the
   // earlier exits leave it untouched.
   info->t = FLT_MAX;
   const Opcode::CollisionFace& face = faces.faces()[0];
   // Converts the distance to a fraction of the segment: a hit 5 units along a 20-unit segment
   // gives 0.25.
   const F32 t = face.distance / length;
   // Written as a negated range test so that NaN is rejected too. A zero-length segment divides by
   // zero above, and the resulting NaN or infinity ends here.
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   Opcode::Point a, b, c;
   mMesh->corners(face.faceId, a, b, c);
   // Follows the corner order of the collision mesh, which is reversed from the drawn one. For a
   // wall whose ring edge runs along +x, with the surface above the bottom, the normal points
   // along +y, to the left of the edge.
   Point3F normal =
       mCross(Point3F(b.x - a.x, b.y - a.y, b.z - a.z), Point3F(c.x - a.x, c.y - a.y, c.z - a.z));
   normal.normalize();
   info->t = t;
   info->object = object;
   info->material = nullptr;
   info->normal = normal;
   return true;
}

// --- material overrides ------------------------------------------------------------------------------------

void CityMaterialOverrides::create(S32 slot, const CityLayoutDef* layout, const char* objectName,
                                   bool dropMapHooks)
{
   (void)objectName;
   // Set before any check, so hasSlots turns true even when the slot number is out of range or the
   // layout names no material.
   mActive = true;
   if (slot < 0 || slot > 3 || mUniforms[slot])
      return;
   StringTableEntry name = nullptr;
   if (layout)
      name = slot == 0 ? layout->surfaceMaterial
                       : (slot == 1 ? layout->outlineMaterial : (slot == 2 ? layout->wallMaterial : nullptr));
   if (!name)
      return;
   // An instance can be here without a uniform, because a failed registration below keeps the
   // instance and drops just the uniform. A later call gets this far again and replaces it.
   delete mInstances[slot];
   mInstances[slot] = makeCityMaterialInstance(name);
   if (!mInstances[slot])
      return;
   MaterialOverrideUniform* uniform = new MaterialOverrideUniform();
   if (!uniform->registerWithSim())
   {
      delete uniform;
      return;
   }
   mInstances[slot]->setUserObject(uniform);
   mUniforms[slot] = uniform;
   if (dropMapHooks)
   {
      mInstances[slot]->dropHook(MatHookTypeId("Reflection"));
      mInstances[slot]->dropHook(MatHookTypeId("MiniMap"));
   }
   if (SimGroup* cleanup = Sim::lookupObjectOf<SimGroup>("MaterialCleanup"))
      cleanup->addObject(uniform);
}

CityMaterialOverrides::CityMaterialOverrides() = default;

CityMaterialOverrides::~CityMaterialOverrides()
{
   clear();
}

void CityMaterialOverrides::clear()
{
   for (U32 i = 0; i < 4; i++)
   {
      // The instance goes before its uniform, which it was given as its user object.
      delete mInstances[i];
      mInstances[i] = nullptr;
      // A uniform object lives on in "MaterialCleanup"; one that no group holds (there was no such
      // group) would be left behind, so it goes with its slot.
      MaterialOverrideUniform* uniform = mUniforms[i];
      mUniforms[i] = nullptr;
      if (uniform && !uniform->getGroup())
         uniform->deleteObject();
   }
   mActive = false;
}

bool CityMaterialOverrides::hasUniforms() const
{
   for (U32 i = 0; i < 4; i++)
      if (mUniforms[i])
         return true;
   return false;
}

// Can differ from hasUniforms: after a failed registration in create, a slot holds an instance but
// no uniform.
bool CityMaterialOverrides::hasInstances() const
{
   for (U32 i = 0; i < 4; i++)
      if (mInstances[i])
         return true;
   return false;
}

S32 CityMaterialOverrides::uniformId(S32 slot) const
{
   if (slot < 0 || slot > 3)
      return -1;
   return mUniforms[slot] ? S32(mUniforms[slot]->getId()) : 0;
}

// --- shared object helpers ---------------------------------------------------------------------------------

void setCityObjectBox(SceneObject* object, const Point2F* points, U32 count, F32 lowZ, F32 highZ,
                      bool globalBounds)
{
   // The box is seeded from the first point, so at least one is needed; without any, the object
   // keeps its current box.
   if (count == 0)
      return;
   Box3F box(Point3F(points[0].x, points[0].y, std::min(lowZ, highZ)),
             Point3F(points[0].x, points[0].y, std::max(lowZ, highZ)));
   for (U32 i = 1; i < count; i++)
   {
      box.minExtents.x = std::min(box.minExtents.x, points[i].x);
      box.minExtents.y = std::min(box.minExtents.y, points[i].y);
      box.maxExtents.x = std::max(box.maxExtents.x, points[i].x);
      box.maxExtents.y = std::max(box.maxExtents.y, points[i].y);
   }
   object->setObjBox(Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
   object->updateWorldBounds();
   object->setObjBox(box);
   object->updateWorldBounds();
   if (globalBounds)
      object->useGlobalBounds();
}

// The corners run left of the start, right of the start, right of the end, left of the end, which
// is counter-clockwise seen from +z. From (0, 0) to (10, 0) with width 2 they are (0, 2), (0, -2),
// (10, -2), (10, 2), so the full rectangle is 4 wide.
bool cityRoadLineRectangle(const Point2F& from, const Point2F& to, F32 width, Point2F out[4])
{
   Point2F d = to - from;
   const F32 length = d.len();
   if (length == 0.0f)
      return false;
   d *= 1.0f / length;
   out[0] = from + Point2F(-d.y * width, d.x * width);
   out[1] = from + Point2F(d.y * width, -d.x * width);
   out[2] = to + Point2F(d.y * width, -d.x * width);
   out[3] = to + Point2F(-d.y * width, d.x * width);
   return true;
}

F32 cityBoxDistanceSquared(const Point3F& point, const F32* boxMin, const F32* boxMax)
{
   F32 total = 0.0f;
   const F32 v[3] = {point.x, point.y, point.z};
   for (U32 axis = 0; axis < 3; axis++)
   {
      // On each axis at most one of the two differences is positive while min does not exceed max,
      // and the 0 covers a point between them. For a box from 0 to 10 on all axes, the point (13,
      // 5, -4) gives 3, 0 and 4, a total of 25.
      const F32 outside = std::max(std::max(boxMin[axis] - v[axis], v[axis] - boxMax[axis]), 0.0f);
      total += outside * outside;
   }
   return total;
}
