/*
 * Clones the walls, lights and objects that a zone selects in one encounter and hands the clones
 * to another. A first pass only reads the source and fills three local lists; a second appends
 * those lists to the target, which holds the clones from then on. Walls and lights are skipped
 * together when either encounter has no terrain, while objects are copied regardless.
 */
#include "game/encounter/encounterContentCopy.h"

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

void copyEncounterContentInZone(Encounter& target, const Encounter& source, const GameTrigger& zone,
                                const Point2F& shift)
{
   // Everything is copied before anything is added: the target may be the source itself.
   Vector<WallBase*> walls;
   Vector<EncounterLight*> lights;
   if (source.terrain && target.terrain)
   {
      for (WallBase* wall : source.terrain->walls)
         if (zone.overlapsUnit(*wall))
         {
            WallBase* copy = new WallBase(wall->lowWall, wall->curtain);
            wall->copyTo(copy);
            copy->position += shift;
            // The copy took over the source wall's data, so its world rectangle and edges are
            // refreshed once the shift is in.
            copy->updateWorldRect();
            copy->buildWorldEdges();
            walls.push_back(copy);
         }
      for (const EncounterLight* light : source.terrain->lights)
         if (zone.containsPoint(light->position))
         {
            EncounterLight* copy = new EncounterLight(*light);
            copy->position += shift;
            copy->dirty = true;
            lights.push_back(copy);
         }
   }
   Vector<ObjectBase*> objects;
   for (ObjectBase* object : source.objects)
      if (zone.overlapsObjectRect(*object))
         if (ObjectBase* copy = cloneObjectOfType(object->objectType, object))
         {
            copy->setPosition(copy->getPosition() + shift);
            objects.push_back(copy);
         }

   for (WallBase* wall : walls)
      target.terrain->walls.push_back(wall);
   for (EncounterLight* light : lights)
      target.terrain->lights.push_back(light);
   for (ObjectBase* object : objects)
   {
      // Each object joins the list before the next id is asked for, so the earlier copies are
      // already in the target by then.
      object->id = target.nextFreeObjectId();
      target.objects.push_back(object);
   }
}
