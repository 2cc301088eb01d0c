/*
 * Goes over the grid twice, first to count the vertices the line list is opened with, then to emit
 * that same number cell by cell.
 */
#include "game/display/terrainGridDebug.h"

#include "game/encounter/gameCoordinates.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"

void drawTerrainGridDebug(const GameTerrainGrid& grid)
{
   if (!GFXDevice::get())
      return;
   // Four points for the cross of each used cell and two for each wall it lists.
   U32 points = 0;
   // The formula must agree with the adds below: a grid of two cells, one of them listing three
   // walls, gives 4 + 10 = 14 points.
   for (S32 i = 0; i < grid.columns; i++)
      for (S32 j = 0; j < grid.rows; j++)
         points += 4 + 2 * grid.cell(i, j).walls.size();
   if (points == 0)
      return;
   auto add = [](const Point2F& p) { ImmediatePrim::addVertex3fv(gameToWorldCoordFrom2D(p, true)); };
   ImmediatePrim::start(GFXLineList, points);
   ImmediatePrim::setColor4f(1.0f, 0.0f, 0.0f, 0.4f);
   const F32 side = grid.cellSide;
   for (S32 i = 0; i < grid.columns; i++)
      for (S32 j = 0; j < grid.rows; j++)
      {
         // The half moves the point from the cell's corner to its middle: origin 0, side 64 and i
         // = 1 give x = 96.
         const Point2F centre(grid.originX + (F32(i) + 0.5f) * side, grid.originY + (F32(j) + 0.5f) * side);
         add(centre - Point2F(20.0f, 0.0f));
         add(centre + Point2F(20.0f, 0.0f));
         add(centre - Point2F(0.0f, 20.0f));
         add(centre + Point2F(0.0f, 20.0f));
         for (const ObjectBase* wall : grid.cell(i, j).walls)
         {
            add(centre);
            add(wall->worldRect.point + wall->worldRect.extent * 0.5f);
         }
      }
   ImmediatePrim::finish();
}
