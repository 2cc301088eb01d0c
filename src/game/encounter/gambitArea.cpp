/*
 * Turns the corners of marked map areas into polygons and moves lists of areas through a stream.
 * Corner counts and corners are all that is stored, so write and read must keep the same field
 * order, and read rebuilds each area's polygons once its points are in.
 */
#include "game/encounter/gambitArea.h"

#include "core/stream/stream.h"
#include "game/displayHooks.h"
#include "game/encounter/gameTrigger.h"
#include "game/world/recordCounts.h"

void GambitArea::rebuildPolygons()
{
   polygons.clear();
   // Fewer than three corners enclose nothing.
   if (pointCount < 3)
      return;
   Vector<Point2F> outline;
   for (S32 i = 0; i < pointCount && i < kMaxPoints; i++)
      outline.push_back(points[i]);
   // The zone is only a tool here: its volume is copied out before it goes out of scope.
   GameTrigger zone;
   zone.setOutline(outline);
   polygons = zone.volume;
}

void GambitAreaList::draw() const
{
   callDisplay(smDrawHook, *this);
}

void GambitAreaList::write(Stream& stream) const
{
   stream.writeU32(S32(areas.size()));
   for (const GambitArea& area : areas)
   {
      stream.writeU32(area.pointCount);
      for (S32 i = 0; i < area.pointCount; i++)
      {
         stream.writeF32(area.points[i].x);
         stream.writeF32(area.points[i].y);
      }
   }
}

bool GambitAreaList::read(Stream& stream)
{
   areas.clear();
   S32 count = 0;
   if (!readRecordCount(stream, 4, count))
      return false;
   for (S32 a = 0; a < count; a++)
   {
      // The area joins the list before its points are checked, so a failed read leaves the areas
      // read so far, the last one perhaps half filled.
      GambitArea& area = areas.emplace_back();
      S32 points = 0;
      if (!readS32(stream, points))
         return false;
      // The areas hold eight corners; a larger count is a damaged record, never a longer write.
      if (points < 0 || points > GambitArea::kMaxPoints)
      {
         stream.setStatus(Stream::IOError);
         return false;
      }
      area.pointCount = points;
      for (S32 i = 0; i < points; i++)
         if (!readFinitePoint(stream, area.points[i].x, area.points[i].y))
            return false;
      area.rebuildPolygons();
   }
   return true;
}
