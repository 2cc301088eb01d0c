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
#include "math/mPoint2.h"

class GameTerrain;
class Stream;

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

private:
   void registerLines(WallGroup& group);
};

/// The calling thread's wall clipper.
WallClipper& getWallClipper();
/// True while the calling thread's clipper builds a group.
bool isWallClippingInProgress();

/// Clears the calling thread's clipper and merges the terrain's walls into it: every wall's world
/// edges are built, each wall's merge parent cleared, and a group is started from every record not
/// yet consumed, in wall order.
void buildWallGroups(GameTerrain& terrain);
