// Importing walls from a wall-map image: one pixel is one game unit, red pixels are high walls and
// blue pixels low walls. The image is cut into rectangles, each becoming a wall, and a "gameZone"
// zone the size of the image is made. The image is always loaded first: a missing or unreadable
// image changes nothing.

#include "console/console.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "gfx/bitmap/gBitmap.h"

#include <memory>

namespace
{
/// 1 for a red pixel, 2 for a blue one, 0 for any other, at the threshold.
S32 pixelClass(const GBitmap& bitmap, S32 x, S32 y, S32 threshold)
{
   ColorI colour;
   if (x < 0 || y < 0 || !bitmap.readPixel(U32(x), U32(y), colour))
      return 0;
   S32 r = colour.red, g = colour.green, b = colour.blue;
   if (r > threshold && g < threshold && b < threshold)
      return 1;
   if (r < threshold && g < threshold && b > threshold)
      return 2;
   return 0;
}

/// The first red or blue pixel, rows from the top, columns from the left; (-1, -1) when none.
Point2I findImportSeedPixel(const GBitmap& bitmap)
{
   S32 width = S32(bitmap.getWidth()), height = S32(bitmap.getHeight());
   for (S32 y = 0; y < height; y++)
      for (S32 x = 0; x < width; x++)
         if (pixelClass(bitmap, x, y, 100) != 0)
            return Point2I(x, y);
   return Point2I(-1, -1);
}

bool rowHasClass(const GBitmap& bitmap, S32 y, S32 x0, S32 width, S32 cls, S32 threshold)
{
   for (S32 x = x0; x < x0 + width; x++)
      if (pixelClass(bitmap, x, y, threshold) != cls)
         return false;
   return true;
}

bool columnHasClass(const GBitmap& bitmap, S32 x, S32 y0, S32 height, S32 cls, S32 threshold)
{
   for (S32 y = y0; y < y0 + height; y++)
      if (pixelClass(bitmap, x, y, threshold) != cls)
         return false;
   return true;
}

/// Grows a rectangle of the seed's class from the seed, marks its pixels so they are not found
/// again and widens it by 3 pixels towards a neighbour of the same class 3 pixels away.
RectI growBitmapRegion(GBitmap& bitmap, const Point2I& seed, S32& cls)
{
   const S32 width = S32(bitmap.getWidth()), height = S32(bitmap.getHeight());
   cls = pixelClass(bitmap, seed.x, seed.y, 100);
   RectI r(seed.x, seed.y, 1, 1);
   while (r.point.x + r.extent.x < width && r.point.y + r.extent.y < height)
   {
      bool column = columnHasClass(bitmap, r.point.x + r.extent.x, r.point.y, r.extent.y, cls, 100);
      if (column)
         r.extent.x++;
      bool row = rowHasClass(bitmap, r.point.y + r.extent.y, r.point.x, r.extent.x, cls, 100);
      if (row)
         r.extent.y++;
      if (!column && !row)
         break;
   }
   const ColorI mark = cls == 1 ? ColorI(50, 0, 0, 255) : ColorI(0, 0, 50, 255);
   for (S32 y = r.point.y; y < r.point.y + r.extent.y; y++)
      for (S32 x = r.point.x; x < r.point.x + r.extent.x; x++)
         bitmap.writePixel(U32(x), U32(y), mark);

   if (r.point.y >= 4 && rowHasClass(bitmap, r.point.y - 3, r.point.x, r.extent.x, cls, 30))
   {
      r.point.y -= 3;
      r.extent.y += 3;
   }
   if (r.point.y + r.extent.y + 3 < height &&
       rowHasClass(bitmap, r.point.y + r.extent.y + 3, r.point.x, r.extent.x, cls, 30))
      r.extent.y += 3;
   if (r.point.x >= 4 && columnHasClass(bitmap, r.point.x - 3, r.point.y, r.extent.y, cls, 30))
   {
      r.point.x -= 3;
      r.extent.x += 3;
   }
   if (r.point.x + r.extent.x + 3 < width &&
       columnHasClass(bitmap, r.point.x + r.extent.x + 3, r.point.y, r.extent.y, cls, 30))
      r.extent.x += 3;
   return r;
}

/// The walls and the game zone of a wall-map image.
struct WallMap
{
   Vector<WallBase*> walls;
   GameTrigger* gameZone = nullptr;

   ~WallMap()
   {
      for (WallBase* wall : walls)
         delete wall;
      delete gameZone;
   }
   /// Hands the walls to the list.
   void moveWallsTo(Vector<WallBase*>& target)
   {
      for (WallBase* wall : walls)
         target.push_back(wall);
      walls.clear();
   }
   GameTrigger* takeGameZone()
   {
      GameTrigger* zone = gameZone;
      gameZone = nullptr;
      return zone;
   }
};

bool readWallMap(const char* path, WallMap& map)
{
   Resource<GBitmap> loaded = GBitmap::load(Korvex::Path(path));
   if (!loaded)
   {
      Con::errorPrintf("importWalls: didn't find the file or couldn't open it or something");
      return false;
   }
   // The regions are marked as they are found: work on a copy, the loaded image is shared.
   GBitmap bitmap(*loaded);
   for (Point2I seed = findImportSeedPixel(bitmap); seed.x >= 0; seed = findImportSeedPixel(bitmap))
   {
      S32 cls = 0;
      RectI r = growBitmapRegion(bitmap, seed, cls);
      WallBase* wall = new WallBase(cls == 2, 0);
      wall->setRect(RectF(F32(r.point.x), F32(r.point.y), F32(r.extent.x), F32(r.extent.y)));
      wall->makeRectangleOutline();
      wall->buildWorldEdges();
      map.walls.push_back(wall);
   }
   F32 width = F32(bitmap.getWidth() < 1 ? 1 : bitmap.getWidth());
   F32 height = F32(bitmap.getHeight() < 1 ? 1 : bitmap.getHeight());
   map.gameZone = new GameTrigger("gameZone", RectF(0.0f, 0.0f, width, height));
   map.gameZone->team = 0;
   map.gameZone->creationTag = -11.1f;
   return true;
}
} // namespace

ConsoleMethod(ScriptEncounter, importWalls, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("ScriptEncounter, importWalls: no enc");
      return;
   }
   // Only this encounter changes; the running match keeps its walls.
   WallMap map;
   if (!readWallMap(argv[2], map))
      return;
   map.moveWallsTo(encounter->terrain->walls);
   encounter->terrain->takeNewRevision();
   encounter->pushTrigger(map.takeGameZone());
}

ConsoleFunction(importWalls, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* turn = manager ? manager->getTurnState() : nullptr;
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!turn || !turn->terrain || !encounter)
   {
      Con::errorPrintf("importWalls: no current turn");
      return;
   }
   WallMap map;
   if (!readWallMap(argv[1], map))
      return;
   GameTerrain& terrain = *turn->terrain;
   terrain.clearWalls();
   map.moveWallsTo(terrain.walls);
   for (U32 i = 0; i < encounter->triggers.size(); i++)
   {
      GameTrigger* trigger = encounter->triggers[i];
      if (!trigger->isGameZone)
         continue;
      encounter->removeTriggerAt(i);
      delete trigger;
      break;
   }
   GameTrigger* zone = map.takeGameZone();
   encounter->pushTrigger(zone);
   manager->setGameZoneTrigger(zone);
   // The navigation graph was made over the old walls.
   gNeedToRedoNavNodesAndGrid = true;
   terrain.rebuildCells(zone->rect, turn);
   terrain.takeNewRevision();
}
