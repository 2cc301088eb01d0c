// A turn state made ready to be stepped, and the start of the game: trip wires and fog zones of the
// encounter, the tags of the tag zones, every unit starting its first edge, the signal records and
// the units every other team ignores.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"

#include <cstring>

namespace
{
bool holdsWireOf(const TurnState& state, const GameTrigger* zone)
{
   for (const ObjectBase* object : state.objects)
      if (const TripWire* wire = dynamic_cast<const TripWire*>(object))
         if (wire->owningZone == zone)
            return true;
   return false;
}
void syncDisplayAfterActivation(DedavudeZozoroz* manager)
{
   if (manager && manager->isReplicating() && !manager->replicationSuspended())
      callDisplay(DedavudeZozoroz::smDisplay.syncReplicatedObjects, *manager);
}
} // namespace

void TurnState::activate(bool tripWires)
{
   activated = true;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The replication queue takes this state's units and objects; a headless match shows nothing.
   if (manager && manager->isReplicating())
      callDisplay(DedavudeZozoroz::smDisplay.rebuildReplicationLists, *manager, *this);
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
   {
      syncDisplayAfterActivation(manager);
      return;
   }
   // A copy already holds the wires and fog zones of its source: each is added once, so a state
   // activated again after a restart or a restore does not carry two of either.
   for (GameTrigger* trigger : encounter->triggers)
   {
      if (!tripWires || !trigger->isTripWire || trigger->team != 0 || holdsWireOf(*this, trigger))
         continue;
      TripWire* wire = new TripWire();
      wire->owningZone = trigger;
      wire->worldRect = trigger->rect;
      objects.push_back(wire);
   }
   for (GameTrigger* trigger : encounter->triggers)
      if ((trigger->isFogZone || trigger->isFogUnlockZone) && !fogZones.contains(trigger))
         fogZones.push_back(trigger);
   syncDisplayAfterActivation(manager);
}

void TurnState::deactivate()
{
   // The plan editor holds its unit by id and finds it in whichever state is running.
   activated = false;
}

void TurnState::applyTagZones()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return;
   for (GameTrigger* trigger : encounter->triggers)
   {
      if (!trigger->name || std::strncmp(trigger->name, "tus_", 4) != 0)
         continue;
      const StringTableEntry tag = gInternTable->intern(trigger->name + 4);
      for (GamePlayer* unit : units)
         if (trigger->containsPoint(unit->getPosition()))
            unit->addZoneTag(tag);
   }
}

void TurnState::startGameMode()
{
   for (GamePlayer* unit : units)
      unit->initiateTurnPlaying();
   generatePPTurnInfo(1);
   generatePPTurnInfo(2);

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool singlePlayer = manager && manager->singlePlayer;
   const S32 activeTeam = manager ? manager->activeTeam : 0;
   Vector<const GamePlayer*> ignored;
   for (const GamePlayer* unit : units)
      if (unit->dataBlock && unit->dataBlock->enemiesAutoIgnoreMe && unit->team != 3 &&
          !(singlePlayer && unit->team == activeTeam))
         ignored.push_back(unit);
   for (GamePlayer* unit : units)
      for (const GamePlayer* other : ignored)
         if (other->team != unit->team)
            unit->addIgnoredEnemy(other->id);

   if (!DedavudeZozoroz::isOffMainThread() && Con::functionExists("gameModeStartGame"))
   {
      const char* argv[] = {"gameModeStartGame"};
      Con::executeFunction(1, argv);
   }
}
