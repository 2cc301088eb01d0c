// What zones do to the running match: door triggers open and close their doors, and a trip-wire
// event switches the trip wires off. Also the slot a zone is shown with, by its kind and the match.

#include "core/util/consoleSeam.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/placedObjects.h"

#include <cstring>
#include <strings.h>

// Acts on the current turn state through the manager, and leaves without touching any object when
// there is none. A door follows the units' rectangles, trip wires are queued for deletion, and the
// slot choice only reads flags. That choice is a ladder of early returns, so the order of its
// tests decides which slot a zone with several flags gets.
void GameTrigger::updateDoor()
{
   if (!isDoorTrigger || doorId < 0)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   DoorObject* door = nullptr;
   // Both id and type must match, since the cast below relies on the type.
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
   // Sent on every call, whether or not the occupancy has changed.
   door->requestState(occupied ? 2 : 3);
}

void GameTrigger::switchOffTripWires()
{
   if (eventArgs[1] && strcasecmp(eventArgs[1], "explode") == 0)
      return;
   // Set before the turn state is looked up, so the mark stays even when there is no state.
   eventArgs[1] = gInternTable->intern("switchOffTripWires");
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   // Deletion is queued because the loop is still walking this list.
   for (ObjectBase* object : state->objects)
      if (object->objectType == OT_TripWire)
         manager->queueDelete(object);
   // The script hook runs only from one turn length before the turn's start: for a turn from 10 to
   // 15, once playback is past 5.
   if (manager->onLoadRunThrough && !DedavudeZozoroz::isOffMainThread() &&
       manager->playbackTime > manager->turnStartTime - (manager->turnEndTime - manager->turnStartTime) &&
       Con::functionExists("turnOffTripWiresTriggered"))
      Con::executeFunction0("turnOffTripWiresTriggered");
}

S32 GameTrigger::getZoneMaterialIndex() const
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return NoZoneMaterial;
   const S32 winner = manager->bidWinner;
   const S32 active = manager->activeTeam;
   // Activated bid zones are also bid zones, so they must be tested first.
   if (isBidZone && isBidActivated)
      return winner <= 0 ? 172 : NoZoneMaterial;
   if (isBidZone)
      return winner <= 0 ? 173 : winner == active ? 170 : 171;
   if (isFailedBid)
      return 174;
   if (manager->biddingPhase != 0 && manager->canDeployInBid && isMove2)
      return 177;
   if (isMove1RenderQuiet)
      return NoZoneMaterial;
   // With team 1 active isMove1 gives 179 and isMove2 gives 180; with team 2 active they swap. The
   // active team wins when both are set.
   const bool activeMoves = active == 1 ? isMove1 : active == 2 ? isMove2 : false;
   const bool otherMoves = active == 1 ? isMove2 : active == 2 ? isMove1 : false;
   if (activeMoves)
      return 179;
   if (otherMoves)
      return 180;
   if (isDisputeExit)
      return 182;
   if (isExitZone && (exitZoneTeam == 0 || exitZoneTeam == active))
      return 182;
   if (isExit && !isExitZone)
      return 182;
   if (isLightRoom)
      return 176;
   if (isAlarmZone)
   {
      if (manager->inEditorDumb() || gcmSettingUpDeployments)
         return 175;
      // The first unit whose team equals alarmId decides alone.
      if (TurnState* state = manager->getTurnState())
         for (GamePlayer* unit : state->units)
            if (unit && unit->team == alarmId)
               return unit->aware ? NoZoneMaterial : 175;
      return 175;
   }
   if (isTutorialHighlight)
      return 186;
   if (name && std::strcmp(name, "overallCombined") == 0)
      return 185;
   return NoZoneMaterial;
}
