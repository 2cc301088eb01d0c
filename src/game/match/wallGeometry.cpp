// The wall clipper's mesh: every merged wall group becomes caps, outline ribbons, sides and edge
// strips in one vertex and one index array, each kind in its own contiguous range, drawn in
// batches whose 16-bit indices are relative to a base vertex.

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/wallClipper.h"
#include "game/match/wallRenderTables.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonFill.h"

#include <algorithm>
#include <cstring>

namespace
{
// Caps and sides stop just below the top so the outline ribbon above them wins the depth test.
const F32 kTopInset = 0.03f;
const F32 kCapTextureScale = 0.1f;
const F32 kSideTextureScale = 0.01953125f;
const F32 kSideBottomV = 0.6601f;
const F32 kEdgeStripInset = 0.05f;
const F32 kOutlineOddV = 0.1f;
// Six vertices a segment: 10,000 segments stay below 65,536 vertices.
const U32 kEdgeStripSegmentsPerBatch = 10000;
// Slits between walls narrower than this (game units) are closed when a merged outline cannot be
// filled as it stands: two steps of the clipper's grid.
const F32 kClosedSlitWidth = 4.0f / 18.0f;

/// A kind's vertices and indices as they are built, before they join the shared arrays.
struct KindMesh
{
   Vector<WallMeshPoint> vertices;
   Vector<U16> indices;
   Vector<WallBatch> batches;
};

/// The batch being written: its first vertex and index in the kind's range and its bounds.
struct BatchWriter
{
   KindMesh& mesh;
   WallBatch batch;

   BatchWriter(KindMesh& target, S32 kind, WallBase* wall, S32 renderIndex) : mesh(target)
   {
      batch.firstVertex = S32(mesh.vertices.size());
      batch.firstIndex = S32(mesh.indices.size());
      batch.kind = kind;
      batch.wall = wall;
      batch.renderInfoIndex = renderIndex;
      batch.bounds = Box3F(Point3F(F32_MAX, F32_MAX, F32_MAX), Point3F(-F32_MAX, -F32_MAX, -F32_MAX));
   }

   /// Adds a vertex at a game position (x, y, height) with a world normal.
   void vertex(F32 x, F32 y, F32 z, const Point3F& normal, F32 u, F32 v)
   {
      WallMeshPoint point;
      point.point = gameToWorldCoord(Point3F(x, y, z), false);
      point.normal = normal;
      point.texCoord = Point2F(u, v);
      batch.bounds.extend(point.point);
      mesh.vertices.push_back(point);
   }

   /// Room for index values written by the fill's index generation.
   U16* reserveIndices(U32 count)
   {
      U32 start = mesh.indices.size();
      mesh.indices.setSize(start + count);
      return mesh.indices.address() + start;
   }

   void finish(U32 indicesWritten)
   {
      // The fill may write fewer indices than reserved: the rest is dropped.
      mesh.indices.setSize(U32(batch.firstIndex) + indicesWritten);
      batch.vertexCount = S32(mesh.vertices.size()) - batch.firstVertex;
      batch.triangleCount = S32(indicesWritten / 3);
      if (batch.vertexCount > 0)
         mesh.batches.push_back(batch);
   }
};

/// Game-space outline normals point the other way in y once drawn: the world's y runs up the map.
Point3F worldNormal(const PolygonFill::OutlineRecord& record)
{
   return Point3F(record.normalX, -record.normalY, record.normalZ);
}

Point3F unitToward(const PolygonFill::OutlineRecord& from, const PolygonFill::OutlineRecord& to)
{
   Point3F d(to.x - from.x, -(to.y - from.y), 0.0f);
   F32 length = d.len();
   if (length >= 0.0001f)
      d *= 1.0f / length;
   return d;
}

void countPart(const PolygonFill& fill, U32 p, bool low, bool wallEdges, WallGeometrySizes& sizes)
{
   PolygonFill::Part part;
   fill.getPart(part, p);
   if (part.triangleCount > 0)
   {
      sizes.vertexCounts[WallBatchCap] += part.outlineCount;
      sizes.indexCounts[WallBatchCap] += 3 * part.triangleCount;
   }
   U32 stripVertices = 0;
   U32 stripIndices = 0;
   fill.getPartOutlineCounts(p, stripVertices, stripIndices);
   const bool stripsFit = stripVertices <= 65536;
   if (stripsFit)
   {
      sizes.vertexCounts[WallBatchOutline] += stripVertices;
      sizes.indexCounts[WallBatchOutline] += stripIndices;
   }
   if (!low && stripsFit)
   {
      sizes.vertexCounts[WallBatchSide] += stripVertices;
      sizes.indexCounts[WallBatchSide] += stripIndices;
   }
   if (wallEdges && part.outerCount > 1)
   {
      sizes.vertexCounts[WallBatchEdgeStrip] += 6 * (part.outerCount - 1);
      sizes.indexCounts[WallBatchEdgeStrip] += 12 * (part.outerCount - 1);
   }
}

void writeCap(const PolygonFill& fill, U32 p, const WallRenderRecord& info, BatchWriter& out)
{
   PolygonFill::Part part;
   fill.getPart(part, p);
   const PolygonFill::OutlineRecord* ring = fill.getVertices() + part.firstOutline;
   for (U32 k = 0; k < part.outlineCount; k++)
      out.vertex(ring[k].x, ring[k].y, info.topZ - kTopInset, Point3F(0.0f, 0.0f, 1.0f),
                 ring[k].x * kCapTextureScale, ring[k].y * kCapTextureScale);
   // Flipping y turns the fill's winding over: the caps face up once drawn.
   U16* indices = out.reserveIndices(3 * part.triangleCount);
   out.finish(fill.writePartTriangles(p, indices, true, 0));
}

void writeSide(const PolygonFill& fill, U32 p, const WallRenderRecord& info, BatchWriter& out)
{
   PolygonFill::Part part;
   fill.getPart(part, p);
   const PolygonFill::OutlineRecord* ring = fill.getVertices() + part.firstOutline;
   F32 perimeter = 0.0f;
   for (U32 k = 0; k < part.outlineCount; k++)
   {
      if (k > 0)
         perimeter += Point2F(ring[k].x - ring[k - 1].x, ring[k].y - ring[k - 1].y).len();
      // The fill's normals point into the merged area: the sides face away from it.
      const Point3F normal = -worldNormal(ring[k]);
      const F32 u = perimeter * kSideTextureScale;
      out.vertex(ring[k].x, ring[k].y, 0.0f, normal, u, kSideBottomV);
      out.vertex(ring[k].x, ring[k].y, info.topZ - kTopInset, normal, u, 0.0f);
   }
   U32 vertexCount = 0;
   U32 indexCount = 0;
   fill.getPartOutlineCounts(p, vertexCount, indexCount);
   U16* indices = out.reserveIndices(indexCount);
   out.finish(fill.writePartOutlineStrip(p, indices, false, 0));
}

/// Edge strips of one part; a long outline is cut into several batches so that no batch needs
/// more vertices than 16-bit indices reach.
void writeEdgeStrip(const PolygonFill& fill, U32 p, const WallRenderRecord& info, KindMesh& mesh,
                    WallBase* wall, S32 renderIndex)
{
   PolygonFill::Part part;
   fill.getPart(part, p);
   const U32 n = part.outerCount;
   if (n <= 1)
      return;
   const PolygonFill::OutlineRecord* ring = fill.getVertices() + part.firstOutline;
   static const F32 kU[3] = {0.0f, 0.5f, 1.0f};
   for (U32 first = 0; first + 1 < n; first += kEdgeStripSegmentsPerBatch)
   {
      const U32 last = std::min(first + kEdgeStripSegmentsPerBatch, n - 1);
      BatchWriter out(mesh, WallBatchEdgeStrip, wall, renderIndex);
      U16* indices = out.reserveIndices(12 * (last - first));
      for (U32 l = first; l < last; l++)
      {
         // The ring's last record repeats its first: vertex 0's predecessor is n - 2.
         const PolygonFill::OutlineRecord& previous = ring[l == 0 ? n - 2 : l - 1];
         const PolygonFill::OutlineRecord& next = ring[l == n - 2 ? 0 : l + 1];
         const Point3F normals[3] = {unitToward(ring[l], previous), Point3F(0.0f, 0.0f, 0.0f),
                                     unitToward(ring[l], next)};
         const F32 x = ring[l].x - kEdgeStripInset * ring[l].normalX;
         const F32 y = ring[l].y - kEdgeStripInset * ring[l].normalY;
         for (U32 i = 0; i < 3; i++)
            out.vertex(x, y, info.topZ, normals[i], kU[i], 1.0f);
         for (U32 i = 0; i < 3; i++)
            out.vertex(x, y, info.startZ, normals[i], kU[i], 0.0f);
         const U16 v = U16(6 * (l - first));
         const U16 quad[12] = {U16(v + 3), v,          U16(v + 1), U16(v + 1), U16(v + 4), U16(v + 3),
                               U16(v + 2), U16(v + 4), U16(v + 1), U16(v + 5), U16(v + 4), U16(v + 2)};
         std::memcpy(indices + 12 * (l - first), quad, sizeof(quad));
      }
      out.finish(12 * (last - first));
   }
}

/// Sides and outlines index two vertices per outline record from one part-local base.
bool stripFits(const PolygonFill& fill, U32 p)
{
   PolygonFill::Part part;
   fill.getPart(part, p);
   if (2 * part.outlineCount <= 65536)
      return true;
   Con::errorPrintf("WallClipper::buildGeometry - a wall outline of %u points is too long to draw its sides",
                    part.outlineCount);
   return false;
}

void writeOutline(const PolygonFill& fill, U32 p, const WallRenderRecord& info, BatchWriter& out)
{
   PolygonFill::Part part;
   fill.getPart(part, p);
   const PolygonFill::OutlineRecord* ring = fill.getVertices() + part.firstOutline;
   const F32 z = info.topZ + gWallOutlineOffset;
   for (U32 k = 0; k < part.outlineCount; k++)
   {
      const Point3F normal = worldNormal(ring[k]);
      const F32 t = (k & 1) ? kOutlineOddV : 0.0f;
      out.vertex(ring[k].x, ring[k].y, z, normal, 1.0f, t);
      out.vertex(ring[k].x, ring[k].y, z, Point3F(normal.x, normal.y, -normal.z), 0.0f, t);
   }
   U32 vertexCount = 0;
   U32 indexCount = 0;
   fill.getPartOutlineCounts(p, vertexCount, indexCount);
   U16* indices = out.reserveIndices(indexCount);
   out.finish(fill.writePartOutlineStrip(p, indices, false, 0));
}

/// Fills the group's merged area. Walls that meet at a single point (a door wall's corner on the wall
/// piece beside it) leave a merged outline that touches itself, which the triangulator rejects: the
/// walls would get no tops. Such an area is filled again with its hair-wide slits closed.
void fillGroup(const WallGroup& group, PolygonFill& fill)
{
   if (fill.build(group.polygon))
      return;
   PolygonSet closed;
   if (PolygonBuilder::closeNarrowGaps(group.polygon, kClosedSlitWidth, closed))
      fill.build(closed);
}

/// The group's render record when the group can be drawn: a first wall, contours and a stored
/// record for its wall type.
const WallRenderRecord* drawableRecord(const WallGroup& group, const Vector<WallRenderRecord>& renderTable)
{
   if (!group.firstWall || group.polygon.contours().empty())
      return nullptr;
   return getWallRenderInfo(wallRenderInfoIndex(*group.firstWall, renderTable), renderTable);
}

/// Rebases one kind's batches (in the order of their first vertices) so that every index fits 16
/// bits: a batch keeps the kind's current base when it can, else it starts a new base at its own
/// first vertex. Indices arrive relative to their batch's first vertex; positions are the kind's own.
void rebaseKind(KindMesh& mesh)
{
   S32 base = 0;
   for (WallBatch& batch : mesh.batches)
   {
      U16* indices = mesh.indices.address() + batch.firstIndex;
      const U32 count = U32(batch.triangleCount) * 3;
      S32 shift = batch.firstVertex - base;
      U32 highest = 0;
      for (U32 i = 0; i < count; i++)
         highest = std::max<U32>(highest, indices[i]);
      if (highest + U32(shift) > 65535u)
      {
         base = batch.firstVertex;
         shift = 0;
      }
      for (U32 i = 0; i < count; i++)
         indices[i] = U16(indices[i] + shift);
      batch.vertexCount += shift;
      batch.firstVertex = base;
   }
}
} // namespace

U32 WallGeometrySizes::vertexTotal() const
{
   U32 total = 0;
   for (U32 count : vertexCounts)
      total += count;
   return total;
}

U32 WallGeometrySizes::indexTotal() const
{
   U32 total = 0;
   for (U32 count : indexCounts)
      total += count;
   return total;
}

S32 wallRenderInfoIndex(const WallBase& wall, const Vector<WallRenderRecord>& renderTable)
{
   S32 index = wallRenderIndex(wall.curtain, wall.lowWall);
   return U32(index) < renderTable.size() ? index : -1;
}

const WallRenderRecord* getWallRenderInfo(S32 index, const Vector<WallRenderRecord>& renderTable)
{
   if (index < 0 || U32(index) >= renderTable.size() || !renderTable[index].isSet)
      return nullptr;
   return &renderTable[index];
}

void WallClipper::countGeometry(const Vector<WallRenderRecord>& renderTable, WallGeometrySizes& sizes) const
{
   PolygonFill fill;
   for (const WallGroup* group : groups)
   {
      const WallRenderRecord* info = drawableRecord(*group, renderTable);
      if (!info)
         continue;
      fillGroup(*group, fill);
      for (U32 p = 0; p < fill.getPartCount(); p++)
         countPart(fill, p, group->firstWall->lowWall, info->wallEdges, sizes);
   }
}

WallGeometrySizes WallClipper::buildGeometry(const Vector<WallRenderRecord>& renderTable)
{
   meshVertices.clear();
   meshIndices.clear();
   batches.clear();

   Vector<WallGroup*> sorted = groups;
   for (WallGroup* group : sorted)
      group->renderInfoIndex = group->firstWall ? wallRenderInfoIndex(*group->firstWall, renderTable) : -1;
   std::stable_sort(sorted.begin(), sorted.end(),
                    [](const WallGroup* a, const WallGroup* b)
                    { return a->renderInfoIndex < b->renderInfoIndex; });

   KindMesh kinds[WallBatchKindCount];
   PolygonFill fill;
   bool reported = false;
   for (WallGroup* group : sorted)
   {
      if (!group->firstWall || group->polygon.contours().empty())
         continue;
      const WallRenderRecord* info = drawableRecord(*group, renderTable);
      if (!info)
      {
         if (!reported)
            Con::errorPrintf("WallClipper::buildGeometry - no renderInfo for wall type. make sure you have "
                             "a setWallInfo call for this wall type.");
         reported = true;
         continue;
      }
      fillGroup(*group, fill);
      WallBase* wall = group->firstWall;
      const S32 renderIndex = group->renderInfoIndex;
      for (U32 p = 0; p < fill.getPartCount(); p++)
      {
         PolygonFill::Part part;
         fill.getPart(part, p);
         if (part.triangleCount > 0)
         {
            BatchWriter cap(kinds[WallBatchCap], WallBatchCap, wall, renderIndex);
            writeCap(fill, p, *info, cap);
         }
         const bool stripsFit = stripFits(fill, p);
         if (!wall->lowWall && stripsFit)
         {
            BatchWriter side(kinds[WallBatchSide], WallBatchSide, wall, renderIndex);
            writeSide(fill, p, *info, side);
         }
         if (info->wallEdges)
            writeEdgeStrip(fill, p, *info, kinds[WallBatchEdgeStrip], wall, renderIndex);
         if (stripsFit)
         {
            BatchWriter outline(kinds[WallBatchOutline], WallBatchOutline, wall, renderIndex);
            writeOutline(fill, p, *info, outline);
         }
      }
   }

   // The kinds follow one another in the shared arrays, each batch moved by its kind's start.
   WallGeometrySizes sizes;
   for (U32 k = 0; k < WallBatchKindCount; k++)
   {
      KindMesh& mesh = kinds[k];
      rebaseKind(mesh);
      const S32 vertexStart = S32(meshVertices.size());
      const S32 indexStart = S32(meshIndices.size());
      for (WallBatch& batch : mesh.batches)
      {
         batch.firstVertex += vertexStart;
         batch.firstIndex += indexStart;
         batches.push_back(batch);
      }
      for (const WallMeshPoint& point : mesh.vertices)
         meshVertices.push_back(point);
      for (U16 index : mesh.indices)
         meshIndices.push_back(index);
      sizes.vertexCounts[k] = mesh.vertices.size();
      sizes.indexCounts[k] = mesh.indices.size();
   }
   return sizes;
}

void WallClipper::copyBatch(WallMeshPoint* vertices, U16* indices, const WallBatch& batch) const
{
   const U32 firstVertex = U32(batch.firstVertex);
   const U32 firstIndex = U32(batch.firstIndex);
   const U32 vertexCount = U32(batch.vertexCount);
   const U32 indexCount = U32(batch.triangleCount) * 3;
   if (firstVertex + vertexCount <= meshVertices.size())
      std::memcpy(vertices, meshVertices.address() + firstVertex, vertexCount * sizeof(WallMeshPoint));
   if (firstIndex + indexCount <= meshIndices.size())
      std::memcpy(indices, meshIndices.address() + firstIndex, indexCount * sizeof(U16));
}

void WallClipper::copyAll(WallMeshPoint* vertices, U16* indices, const WallGeometrySizes& sizes) const
{
   const U32 vertexCount = std::min(sizes.vertexTotal(), meshVertices.size());
   const U32 indexCount = std::min(sizes.indexTotal(), meshIndices.size());
   if (vertexCount)
      std::memcpy(vertices, meshVertices.address(), vertexCount * sizeof(WallMeshPoint));
   if (indexCount)
      std::memcpy(indices, meshIndices.address(), indexCount * sizeof(U16));
}
