// The ScriptEncounter work on zones that level scripts call step by step: moving a zone with what
// lies inside it, stretching "createExtendedWall" zones into walls, and finding a free spot.

#include "game/levelgen/zoneOperations.h"
#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

void ScriptEncounter::moveTriggerAndContents(GameTrigger* zone, const Point2F& offset)
{
   Encounter* encounter = getEncounter();
   if (!encounter || !zone)
      return;
   zone->rebuildVolume();
   for (WallBase* wall : encounter->terrain->walls)
      if (zone->containsObject(*wall, false))
      {
         wall->position += offset;
         wall->updateWorldRect();
         wall->buildWorldEdges();
      }
   for (ObjectBase* object : encounter->objects)
      if (zone->containsObject(*object, false))
         object->setPosition(object->getPosition() + offset);
   // A unit standing inside moves once, plans and all; any other unit moves only its waypoints
   // that lie inside.
   for (UnitEntry* entry : encounter->unitEntries)
   {
      if (zone->containsPoint(entry->startPosition()))
         entry->translate(offset);
      else
         entry->shiftInTrigger(*zone, offset);
   }
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger != zone && zone->containsTrigger(*trigger))
         trigger->moveBy(offset);
   zone->moveBy(offset);
}

Point2F ScriptEncounter::findFreeSpotNear(const Point2F& p)
{
   static const Point2F kAround[8] = {Point2F(25.0f, 25.0f),  Point2F(0.0f, 25.0f),    Point2F(-25.0f, 25.0f),
                                      Point2F(-25.0f, 0.0f),  Point2F(-25.0f, -25.0f), Point2F(0.0f, -25.0f),
                                      Point2F(25.0f, -25.0f), Point2F(25.0f, 0.0f)};
   for (const Point2F& step : kAround)
      if (isPointValidForUnit(p + step, false, -1, true))
         return p + step;
   return p + Point2F(2.0f, 2.0f);
}

namespace LevelGen
{
void doExtendedWallInZone(Encounter& encounter, GameTrigger& container, GameTrigger& zone)
{
   if (zone.outline.size() != 4)
   {
      Con::errorPrintf("doExtendedWallInZone requires zones only be 4 points %s", zone.name);
      return;
   }
   S32 longest = 0;
   F32 best = -1.0f;
   for (S32 i = 0; i < 4; i++)
   {
      const F32 length = zone.getWorldEdgeVector(i).len();
      if (length > best)
      {
         best = length;
         longest = i;
      }
   }
   const Point2F a = zone.getWorldSpaceVert(longest);
   Point2F direction = zone.getWorldEdgeVector(longest);
   direction.normalizeGuarded();
   EdgeCrossing hit;
   if (!container.castRay(a, direction, hit, 10000.0f))
      return;
   const S32 next = zone.nextVertIndex(longest);
   const Point2F back = zone.getWorldBackEdgeVector(longest);
   zone.setWorldSpaceVert(next, hit.crossing);
   zone.setWorldSpaceVert(zone.nextVertIndex(next), hit.crossing + back);
   // The zone keeps a volume that matches its new outline.
   zone.rebuildVolume();
   // The wall joins the level, as a wall made from a zone by script does.
   encounter.terrain->walls.push_back(zone.createWall(false, false, false));
   encounter.terrain->takeNewRevision();
}

void doExtendedWallsForZone(Encounter& encounter, GameTrigger& container)
{
   for (U32 i = 0; i < encounter.triggers.size(); i++)
   {
      GameTrigger* zone = encounter.triggers[i];
      if (zone == &container || !zone->createExtendedWall || !container.containsTrigger(*zone))
         continue;
      doExtendedWallInZone(encounter, container, *zone);
   }
}
} // namespace LevelGen
