// Script face of the walls: the module's wall settings and the wall dump of the running turn.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <cstdlib>

namespace
{
/// Wall geometry derived from the settings is rebuilt when the terrain's stamp changes.
void restampWorkingTerrain()
{
   // Without a manager or a current turn there is nothing to restamp; the setting itself is
   // already stored by then.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (TurnState* state = manager ? manager->getTurnState() : nullptr)
      state->terrain->takeNewRevision();
}
} // namespace

ConsoleFunction(setEdgeWidth, void, 2, 2, "")
{
   // Store the value before restamping, so that geometry rebuilt for the new stamp reads the new
   // width. Text that is not a number is read as 0.
   gWallEdgeWidth = F32(std::atof(argv[1]));
   restampWorkingTerrain();
}

ConsoleFunction(setWallHeights, void, 3, 3, "")
{
   // Both heights are set before the single restamp, so no stamp stands for one new and one old
   // height.
   gWallHeight = F32(std::atof(argv[1]));
   gLowWallHeight = F32(std::atof(argv[2]));
   restampWorkingTerrain();
}

ConsoleFunction(setWallOutlineOffset, void, 2, 2, "")
{
   gWallOutlineOffset = F32(std::atof(argv[1]));
   restampWorkingTerrain();
}

ConsoleFunction(wallDump, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
   {
      Con::errorPrintf("wallDump: no current turn");
      return;
   }
   const Vector<WallBase*>& walls = state->terrain->walls;
   for (U32 i = 0; i < walls.size(); i++)
   {
      WallBase* wall = walls[i];
      Con::normalPrintf("Wall[%i] == %i,%i", S32(i), S32(wall->curtain), S32(wall->lowWall));
      Vector<Point2F> unused;
      // The points go unused here; the loop below reads the wall's worldEdges after this call.
      wall->getEdgePoints(unused);
      for (U32 e = 0; e < wall->worldEdges.size(); e++)
      {
         const WallWorldEdge& edge = wall->worldEdges[e];
         Con::normalPrintf("  Line[%i] %f,%f -> %f,%f", S32(e), F64(edge.start.x), F64(edge.start.y),
                           F64(edge.end.x), F64(edge.end.y));
      }
   }
}

// Changes the running turn: the first wall stays 2000 further toward negative x, and each further
// call shifts it again.
ConsoleFunction(testWallMove, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || state->terrain->walls.empty())
   {
      Con::errorPrintf("testWallMove: no wall in the current turn");
      return;
   }
   WallBase* wall = state->terrain->walls[0];
   // A copy, taken before the move, because updateWorldRect works on the wall's own rectangle.
   RectF before = wall->worldRect;
   wall->position.x -= 2000.0f;
   wall->updateWorldRect();
   // A move alone changes no size, so equal extents in the output show that repeating the update
   // does not make the rectangle grow.
   wall->updateWorldRect();
   Con::errorPrintf("rect before extent: %f %f,  rect after extent: %f %f", F64(before.extent.x),
                    F64(before.extent.y), F64(wall->worldRect.extent.x), F64(wall->worldRect.extent.y));
}
