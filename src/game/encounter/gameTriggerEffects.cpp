// What zones do to the running match: door triggers open and close their doors, and a trip-wire
// event switches the trip wires off.

#include "core/util/consoleSeam.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/placedObjects.h"

#include <strings.h>

void GameTrigger::updateDoor()
{
   if (!isDoorTrigger || doorId < 0)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   DoorObject* door = nullptr;
   for (ObjectBase* object : state->objects)
      if (object->id == doorId && object->objectType == OT_DoorObject)
      {
         door = static_cast<DoorObject*>(object);
         break;
      }
   if (!door)
      return;
   bool occupied = false;
   for (GamePlayer* unit : state->units)
      if (overlapsRect(unit->worldRect))
      {
         occupied = true;
         break;
      }
   door->requestState(occupied ? 2 : 3);
}

void GameTrigger::switchOffTripWires()
{
   if (eventArgs[1] && strcasecmp(eventArgs[1], "explode") == 0)
      return;
   eventArgs[1] = gInternTable->intern("switchOffTripWires");
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   for (ObjectBase* object : state->objects)
      if (object->objectType == OT_TripWire)
         manager->queueDelete(object);
   if (manager->onLoadRunThrough && !DedavudeZozoroz::isOffMainThread() &&
       manager->playbackTime > manager->turnStartTime - (manager->turnEndTime - manager->turnStartTime) &&
       Con::functionExists("turnOffTripWiresTriggered"))
      Con::executeFunction0("turnOffTripWiresTriggered");
}
