// What the item orders do. The panel order: the unit takes a panel near it, holds for the panel's
// hack time and then its team sees into the zones named after the panel; the panel is held by id
// and found in the state the unit is stepped in, so a copied state hacks its own panel. The
// detonate order sets off the unit's explosives; the pick-up and drop orders hold the plan while an
// armed bomb takes its time.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/itemOrders.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"

#include <cstring>

namespace
{
/// A panel is taken from closer than this.
constexpr F32 kHackReach = 40.0f;

} // namespace

void HackPanelOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   TurnState* state = unit ? unit->tickState() : nullptr;
   if (!state)
      return;
   UnitPlanFlags& flags = unit->planFlags;
   flags.hackPanelId = -1;
   for (const ObjectBase* object : state->objects)
      if (object->objectType == OT_Panel && (object->getPosition() - unit->getPosition()).len() < kHackReach)
      {
         flags.hackPanelId = object->id;
         flags.hackStart = state->now();
         return;
      }
}

bool HackPanelOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   TurnState* state = unit ? unit->tickState() : nullptr;
   if (!state || unit->planFlags.hackPanelId < 0)
      return true;
   UnitPlanFlags& flags = unit->planFlags;
   const ObjectBase* object = state->findObject(flags.hackPanelId);
   // A panel gone from the state ends the hack with nothing revealed.
   if (!object || object->objectType != OT_Panel)
   {
      flags.hackPanelId = -1;
      return true;
   }
   const Panel* panel = static_cast<const Panel*>(object);
   if (!(state->now() - flags.hackStart > panel->hackTime))
      return false;
   flags.hackPanelId = -1;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (encounter && panel->panelName && unit->team >= 0 && unit->team <= 2)
   {
      const size_t length = std::strlen(panel->panelName);
      for (GameTrigger* zone : encounter->triggers)
         if (zone && zone->name && std::strncmp(zone->name, panel->panelName, length) == 0)
            state->visionZones[unit->team].push_back(zone);
   }
   if (manager && !manager->singlePlayer && state->now() < manager->turnStartTime &&
       !DedavudeZozoroz::isOffMainThread() && Con::functionExists("panelHacked"))
   {
      const char* argv[] = {"panelHacked"};
      Con::executeFunction(1, argv);
   }
   return true;
}

void DetonateOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   TurnState* state = unit ? unit->tickState() : nullptr;
   if (!state)
      return;
   // Taken first: a blast may reach the unit and its list.
   const Vector<S32> explosives = unit->thrownGrenadeIds;
   unit->thrownGrenadeIds.clear();
   for (S32 objectId : explosives)
   {
      Grenade* grenade = dynamic_cast<Grenade*>(state->findObject(objectId));
      if (grenade && !grenade->deleted)
         grenade->explode();
   }
}

void PickUpItemOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->beginPickUpOrder();
}

bool PickUpItemOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   return !unit || unit->stepPickUpOrder();
}

void DropItemOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->beginDropOrder(itemId);
}

bool DropItemOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   return !unit || unit->stepDropOrder(itemId);
}
