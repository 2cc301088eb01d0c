#pragma once

// The wall clipper: merges every group of overlapping walls of one kind (curtain and see-through
// flag) into one polygon and keeps the merged outline as line records for sight and movement.
// Each thread has its own clipper (the planner rebuilds walls on its copies), so getWallClipper
// answers the calling thread's. Groups own their merged polygon sets. The wall geometry built from
// the groups belongs to the display.

#include "core/util/vector.h"
#include "game/world/polygonSet.h"
#include "game/world/wallBase.h"
#include "game/world/wallLineRecord.h"
#include "math/mBox.h"
#include "math/mPoint2.h"

class GameTerrain;
class Stream;
struct WallRenderRecord;

/// One vertex of the wall mesh: position and normal in engine world units, colour bytes (always
/// white) and texture coordinates, laid out as the display's position-normal-colour-texture vertex.
struct WallMeshPoint
{
   Point3F point;
   Point3F normal;
   U8 color[4] = {255, 255, 255, 255};
   Point2F texCoord;
};

/// What a wall batch draws: the flat tops, the outline ribbons along their border, the vertical
/// sides, the edge strips down the corners.
enum WallBatchKind : S32
{
   WallBatchCap = 0,
   WallBatchOutline = 1,
   WallBatchSide = 2,
   WallBatchEdgeStrip = 3,
   WallBatchKindCount = 4
};

/// One draw range of the wall mesh. Its indices are relative to its first vertex and fit 16 bits;
/// a level display that copies the batch replaces the wall by its list index.
struct WallBatch
{
   S32 firstVertex = 0;
   S32 firstIndex = 0;
   S32 vertexCount = 0;
   S32 triangleCount = 0;
   Box3F bounds;
   S32 kind = WallBatchCap;
   WallBase* wall = nullptr;
   /// The wall's render table index, -1 for none.
   S32 renderInfoIndex = -1;
   /// In a level display's copy: the wall's index in the terrain's wall list, -1 for none.
   S32 wallIndex = -1;
};

/// Vertex and index counts of the wall mesh per batch kind (room for eight kinds).
struct WallGeometrySizes
{
   U32 vertexCounts[8] = {};
   U32 indexCounts[8] = {};

   U32 vertexTotal() const;
   U32 indexTotal() const;
};

/// A merged polygon and the wall that started it (null for a wall joined with an extra contour).
struct WallGroup
{
   PolygonSet polygon;
   WallBase* firstWall = nullptr;
   S32 renderInfoIndex = -1;
};

class WallClipper
{
public:
   WallClipper() = default;
   ~WallClipper();
   WallClipper(const WallClipper&) = delete;
   WallClipper& operator=(const WallClipper&) = delete;

   /// Merges the seed's wall with every unconsumed record of its kind that overlaps the group (with
   /// positive overlap on both axes), marks them consumed, and adds the merged group and its lines.
   void addWallGroup(WallClipRecord& seed, Vector<WallClipRecord>& records);
   /// Adds a group of what is left of the wall's outline outside the contour (the cut of a
   /// blast); the contour is emptied.
   void addWallWithContour(WallBase* wall, Vector<Point2F>& contour);
   void getLines(Vector<WallLineRecord>& out) const { out = mergedLines; }
   void getLinesAndClipRecords(Vector<WallLineRecord>& lines, Vector<WallClipRecord>& records) const;
   /// The lines of one merged clip record.
   void getLinesOf(const WallClipRecord& record, Vector<WallLineRecord>& out) const;
   void getClipRecords(Vector<WallClipRecord>& out) const { out = mergedClipRecords; }
   /// Adds the mesh sizes of every group that has a first wall and a render record to the sizes.
   void countGeometry(const Vector<WallRenderRecord>& renderTable, WallGeometrySizes& sizes) const;
   /// Builds the wall mesh of every group from its wall's render record: caps, outlines, sides
   /// (not for low walls) and edge strips (for records with wall edges), in batches sorted by kind
   /// whose indices are rebased to fit 16 bits. A group without a render record is reported and
   /// left out. Returns the sizes written.
   WallGeometrySizes buildGeometry(const Vector<WallRenderRecord>& renderTable);
   void getBatches(Vector<WallBatch>& out) const { out = batches; }
   /// Copies the batch's vertices to the vertex destination and its indices to the index one.
   void copyBatch(WallMeshPoint* vertices, U16* indices, const WallBatch& batch) const;
   /// Copies the whole mesh, as many vertices and indices as the sizes' totals and the mesh hold.
   void copyAll(WallMeshPoint* vertices, U16* indices, const WallGeometrySizes& sizes) const;
   void clear();
   bool hasGroups() const { return !groups.empty(); }
   /// Writes the first group's contours ("HOLE" or "EDGE", then "%f %f" per vertex, depth first)
   /// to "lines-<first wall id>.txt"; false when there is nothing to write or the file fails.
   bool dumpLines() const;
   /// The same text to a stream.
   void writeFirstGroupLines(Stream& stream) const;

   Vector<WallClipRecord> mergedClipRecords;
   Vector<WallLineRecord> mergedLines;
   Vector<WallGroup*> groups;
   Vector<WallMeshPoint> meshVertices;
   Vector<U16> meshIndices;
   Vector<WallBatch> batches;

private:
   void registerLines(WallGroup& group);
};

/// The render table index of a wall: its curtain x 2 + its low flag, -1 at or beyond the table's end.
S32 wallRenderInfoIndex(const WallBase& wall, const Vector<WallRenderRecord>& renderTable);
/// The stored record at the index, or none.
const WallRenderRecord* getWallRenderInfo(S32 index, const Vector<WallRenderRecord>& renderTable);

/// The calling thread's wall clipper.
WallClipper& getWallClipper();

/// Clears the calling thread's clipper and merges the terrain's walls into it: every wall's world
/// edges are built, each wall's merge parent cleared, and a group is started from every record not
/// yet consumed, in wall order.
void buildWallGroups(GameTerrain& terrain);
