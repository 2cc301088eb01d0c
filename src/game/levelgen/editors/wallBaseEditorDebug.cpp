// The wall editor's checks for walls and zones: a wall's points and winding, its edges, the wall
// clipper run on one wall, whether the selected zone holds a wall. They print to the console and
// change nothing.

#include "game/levelgen/editors/wallBaseEditor.h"

#include "console/console.h"
#include "core/util/vector.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/editors/wallBaseEditorScene.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/match/wallClipper.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mathUtils.h"

namespace
{
using WallBaseEditorScene::currentTerrain;

/// The wall's outline points as the clipper reads them: (start x, start y, object id + 1) of every
/// outline segment, in order.
void wallOutlinePoints(WallBase& wall, Vector<Point3F>& out)
{
   // Edges already built are reused, so the points show the wall as it was last built. Code that
   // changes control edges clears worldEdges before it builds them again.
   if (wall.worldEdges.empty())
      wall.buildWorldEdges();
   for (const WallWorldEdge& edge : wall.worldEdges)
      out.push_back(Point3F(edge.start.x, edge.start.y, F32(wall.id + 1)));
}
} // namespace

void WallBaseEditor::debugWall()
{
   dropVanishedSelection();
   if (!selectedWall)
      return;
   WallBase& wall = *selectedWall;
   Con::normalPrintf("Wall points....");
   // Control edges are stored relative to the wall's position. A start of (10, 0) on a wall at
   // (100, 50) prints as 10,0 here and as 110,50 in printEdges.
   for (U32 i = 0; i < wall.controlEdges.size(); i++)
      Con::normalPrintf("v[%i] == %f,%f", S32(i), F64(wall.controlEdges[i].start.x),
                        F64(wall.controlEdges[i].start.y));
   Con::normalPrintf("wallLinesAreClockwise == %i", wall.isInStorageOrientation() ? 1 : 0);
   // The wall's own orientation test is printed next to the general polygon test on the built
   // outline, so the two can be compared.
   Vector<Point3F> points;
   wallOutlinePoints(wall, points);
   Con::normalPrintf("MathUtils::PolygonIsClockwise == %i", MathUtils::PolygonIsClockwise(points) ? 1 : 0);
   Con::normalPrintf("MathUtils::GetPolygonArea == %f", MathUtils::GetPolygonArea(points));
}

void WallBaseEditor::printEdges()
{
   dropVanishedSelection();
   if (!selectedWall)
      return;
   const WallBase& wall = *selectedWall;
   Con::errorPrintf("Wallbase print edges ------");
   // Only the position is added; the wall's rotation and scale do not enter these figures.
   for (const WallControlEdge& edge : wall.controlEdges)
      Con::errorPrintf("  edge:  %g, %g    ->    %g, %g", F64(edge.start.x + wall.position.x),
                       F64(edge.start.y + wall.position.y), F64(edge.end.x + wall.position.x),
                       F64(edge.end.y + wall.position.y));
   // The last two numbers are the width and height, not the opposite corner.
   Con::errorPrintf("    bounding box:  %f %f    %f %f", F64(wall.worldRect.point.x),
                    F64(wall.worldRect.point.y), F64(wall.worldRect.extent.x), F64(wall.worldRect.extent.y));
   Con::errorPrintf("------");
}

void WallBaseEditor::debugSelectedWallClipping()
{
   dropVanishedSelection();
   GameTerrain* terrain = currentTerrain();
   if (!selectedWall || !terrain)
      return;
   const Vector<WallBase*> walls = terrain->walls;
   WallClipper& clipper = getWallClipper();
   // The clipper outlives this call, so it is emptied before use and again after the dump.
   clipper.clear();
   Vector<WallClipRecord> records;
   for (WallBase* wall : walls)
   {
      // Every wall is rebuilt, not just the selected one, because addWallGroup is given the
      // records of all of them.
      wall->worldEdges.clear();
      WallClipRecord record;
      // The build comes first in the test, so an excluded wall still gets its edges back although
      // its record is left out.
      if (wall->buildWorldEdges(&record) && !wall->clipExcluded)
         records.push_back(record);
   }
   // If the selected wall gave no record, no group is added and the dump follows on a cleared
   // clipper.
   for (WallClipRecord& record : records)
      if (record.wall == selectedWall && !record.consumed)
         clipper.addWallGroup(record, records);
   clipper.dumpLines();
   clipper.clear();
}

void WallBaseEditor::printDoesSelTriggerContainWall()
{
   dropVanishedSelection();
   GameTerrain* terrain = currentTerrain();
   if (!selectedTrigger || !terrain)
      return;
   // Asks about any wall of the terrain and stops at the first one found; the selected wall plays
   // no part.
   for (WallBase* wall : terrain->walls)
      if (selectedTrigger->containsObject(*wall, false))
      {
         Con::errorPrintf("YES IT DOES");
         return;
      }
   Con::errorPrintf("NO IT DOESN'T");
}
