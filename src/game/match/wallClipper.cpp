/*
 * Turns a terrain's walls into merged polygons and flattens their contours into line records.
 * buildWallGroups makes the records and hands each one still unconsumed to addWallGroup, which
 * collects the walls to join, builds their union and passes it to registerLines;
 * addWallWithContour ends in the same step for a cut wall. Clip records refer to their lines by
 * index into mergedLines, so both lists grow and are emptied together, and a record copied out
 * before clear no longer matches the lines built after it.
 */
#include "game/match/wallClipper.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "game/world/gameTerrain.h"
#include "game/world/polygonBuilder.h"

#include <algorithm>
#include <cstdio>

namespace
{
thread_local bool tClippingInProgress = false;

// Touching does not count: spans 0 to 10 and 10 to 20 give min(10, 20) - max(0, 10) = 0, which
// fails the test.
bool positiveOverlap(const RectF& a, const RectF& b)
{
   F32 width = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) - std::max(a.point.x, b.point.x);
   F32 height = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y) - std::max(a.point.y, b.point.y);
   return width > 0.0f && height > 0.0f;
}

/// The start points of the wall's world edges, in storage orientation.
Vector<Point2F> wallOutline(const WallBase& wall)
{
   Vector<Point2F> points;
   for (const WallWorldEdge& edge : wall.worldEdges)
      points.push_back(edge.start);
   // The sum is twice the area, its sign telling the winding. The square (0,0), (1,0), (1,1),
   // (0,1) gives -2 and is kept; listed backwards it gives 2 and is reversed, so both come out
   // wound the same way.
   F32 sum = 0.0f;
   for (U32 i = 0; i < points.size(); i++)
   {
      const Point2F& a = points[i];
      const Point2F& b = points[i + 1 == points.size() ? 0 : i + 1];
      sum += (a.y + b.y) * (b.x - a.x);
   }
   if (sum < 0.0f)
      return points;
   Vector<Point2F> reversed;
   for (U32 i = points.size(); i > 0; i--)
      reversed.push_back(points[i - 1]);
   return reversed;
}

/// Keeps the flag set while a group is built, also when the build returns early.
struct ClippingScope
{
   ClippingScope() { tClippingInProgress = true; }
   ~ClippingScope() { tClippingInProgress = false; }
};
} // namespace

WallClipper::~WallClipper()
{
   clear();
}

void WallClipper::clear()
{
   // The list holds plain pointers and owns the groups, so they are deleted before it is emptied.
   for (WallGroup* group : groups)
      delete group;
   groups.clear();
   mergedClipRecords.clear();
   mergedLines.clear();
   meshVertices.clear();
   meshIndices.clear();
   batches.clear();
}

// The seed may be an element of the records, and pointers to joined records are kept until the
// union is built, so the vector must not be resized during the call.
void WallClipper::addWallGroup(WallClipRecord& seed, Vector<WallClipRecord>& records)
{
   if (!seed.wall)
      return;
   Vector<WallClipRecord*> collected;
   Vector<RectF> rects;
   collected.push_back(&seed);
   rects.push_back(seed.wall->worldRect);
   seed.consumed = true;

   // Flood fill: a joining record restarts the scan, until a full scan adds nothing.
   bool added = true;
   while (added)
   {
      added = false;
      for (WallClipRecord& record : records)
      {
         if (record.consumed || record.groupKey != seed.groupKey || !record.wall ||
             record.wall == seed.wall || record.wall->clipExcluded)
            continue;
         bool overlaps = false;
         for (const RectF& rect : rects)
            if (positiveOverlap(record.wall->worldRect, rect))
            {
               overlaps = true;
               break;
            }
         if (!overlaps)
            continue;
         collected.push_back(&record);
         rects.push_back(record.wall->worldRect);
         record.consumed = true;
         // Only joining walls get a parent; the seed's is left as it was, null when called from
         // buildWallGroups.
         record.wall->mergeParent = seed.wall;
         // The new rectangle may reach a record already passed over. With x spans 0-10 (seed),
         // 18-30 and 8-20, all overlapping in y, the first scan skips the second and takes the
         // third; only the restart finds the shared 18-20.
         added = true;
         break;
      }
   }

   ClippingScope scope;
   WallGroup* group = new WallGroup();
   PolygonBuilder builder;
   builder.reset();
   // The merged vertices cannot carry which wall they came from: the system's Clipper has no Z.
   for (const WallClipRecord* record : collected)
      builder.addContour(wallOutline(*record->wall), true);
   builder.buildUnion(group->polygon, false);
   // Must be set before registerLines, which copies the wall into the records and takes the low
   // flag from it.
   group->firstWall = seed.wall;
   registerLines(*group);
   groups.push_back(group);
}

void WallClipper::addWallWithContour(WallBase* wall, Vector<Point2F>& contour)
{
   ClippingScope scope;
   WallGroup* group = new WallGroup();
   PolygonBuilder builder;
   builder.reset();
   if (wall)
      builder.addContour(wallOutline(*wall), true);
   builder.addContour(contour, false);
   contour.clear();
   // The contour is cut away: what is left of the wall outside it.
   builder.buildPolygonSet(group->polygon, false, false);
   // The group's first wall is still null here, so its records carry no wall and its lines a low
   // flag of 0.
   registerLines(*group);
   groups.push_back(group);
}

void WallClipper::registerLines(WallGroup& group)
{
   // One closed outline per contour (outer and hole alike): n vertices give n lines.
   U8 low = group.firstWall && group.firstWall->lowWall ? 1 : 0;
   const Vector<PolygonSet::Vertex>& vertices = group.polygon.vertices();
   for (const PolygonSet::Contour& contour : group.polygon.contours())
   {
      if (contour.vertexCount == 0)
         continue;
      WallClipRecord record;
      record.wall = group.firstWall;
      // Taken before this contour's lines are added: after contours of 4 and 3 vertices the next
      // record starts at 7.
      record.firstEdge = S32(mergedLines.size());
      record.edgeCount = S32(contour.vertexCount);
      record.consumed = true;
      record.groupKey = 0;
      for (U32 k = 0; k < contour.vertexCount; k++)
      {
         const PolygonSet::Vertex& a = vertices[contour.firstVertex + k];
         // The modulo closes the outline: with first vertex 4 and count 3 the lines run 4-5, 5-6,
         // 6-4.
         const PolygonSet::Vertex& b = vertices[contour.firstVertex + (k + 1) % contour.vertexCount];
         WallLineRecord line;
         line.start = Point2F(a.x, a.y);
         line.end = Point2F(b.x, b.y);
         line.start2 = line.start;
         line.end2 = line.end;
         line.flag = 1;
         line.lowWall = low;
         mergedLines.push_back(line);
      }
      mergedClipRecords.push_back(record);
   }
}

void WallClipper::getLinesAndClipRecords(Vector<WallLineRecord>& lines, Vector<WallClipRecord>& records) const
{
   lines = mergedLines;
   records = mergedClipRecords;
}

void WallClipper::getLinesOf(const WallClipRecord& record, Vector<WallLineRecord>& out) const
{
   // Appends to the output without clearing it, so the lines of several records can be gathered in
   // one list.
   for (S32 i = 0; i < record.edgeCount; i++)
   {
      S32 index = record.firstEdge + i;
      if (index < 0 || U32(index) >= mergedLines.size())
         break;
      out.push_back(mergedLines[index]);
   }
}

void WallClipper::writeFirstGroupLines(Stream& stream) const
{
   if (groups.empty())
      return;
   const PolygonSet& polygon = groups[0]->polygon;
   if (polygon.contours().empty())
      return;
   polygon.printOutline(stream, nullptr, nullptr);
}

bool WallClipper::dumpLines() const
{
   // Checked before the file is opened, so an empty result leaves no file behind.
   if (groups.empty() || groups[0]->polygon.contours().empty())
      return false;
   // A group joined with an extra contour has no first wall: it is dumped under id 0.
   const WallBase* wall = groups[0]->firstWall;
   char name[64];
   std::snprintf(name, sizeof(name), "lines-%u.txt", U32(wall ? wall->id : 0));
   FileStream file;
   if (!file.openPath(name, Korvex::FS::File::Write))
   {
      Con::errorPrintf("WallClipper::dumpLines - cannot open %s", name);
      return false;
   }
   writeFirstGroupLines(file);
   bool written = file.flush();
   file.closeFile();
   return written;
}

WallClipper& getWallClipper()
{
   // Built on a thread's first call and destroyed when that thread ends, so the reference must not
   // outlive the thread.
   thread_local WallClipper clipper;
   return clipper;
}

void buildWallGroups(GameTerrain& terrain)
{
   WallClipper& clipper = getWallClipper();
   clipper.clear();
   Vector<WallClipRecord> records;
   for (WallBase* wall : terrain.walls)
   {
      WallClipRecord record;
      wall->buildWorldEdges(&record);
      wall->mergeParent = nullptr;
      if (!wall->clipExcluded)
         records.push_back(record);
   }
   // Starts only once the record list is complete and every merge parent is cleared, since
   // addWallGroup points into the list and sets parents anew. Records it consumes on the way are
   // skipped here, so no wall starts a second group.
   for (U32 i = 0; i < records.size(); i++)
      if (!records[i].consumed)
         clipper.addWallGroup(records[i], records);
}
