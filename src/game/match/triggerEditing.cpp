// The trigger editor of the plan view: which handle of a trigger lies under the pointer, and moving
// that handle as the pointer drags it.

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"

S32 DedavudeZozoroz::findTriggerPartAt(const Point2F& ground, GameTrigger** found) const
{
   GameTrigger* zone = nullptr;
   S32 handle = findZoneHandle(ground, zone);
   // Only a rectangle has corners and edges to drag; any other outline moves as a whole.
   if (zone && (!zone->isAxisAlignedRect || zone->rotation != 0.0f))
      handle = kWholeZoneHandle;
   if (found)
      *found = zone;
   return handle;
}

void DedavudeZozoroz::moveTriggerPart(const Point2F& delta)
{
   GameTrigger* zone = draggedZone;
   if (!zone)
      return;
   if (!zone->isAxisAlignedRect || zone->rotation != 0.0f)
   {
      if (draggedZoneHandle == kWholeZoneHandle)
         zone->moveBy(delta);
      return;
   }
   // The handle changes the stored rectangle; the outline and volume are rebuilt from it.
   dragZoneHandle(delta);
   zone->setRect(zone->rect);
}
