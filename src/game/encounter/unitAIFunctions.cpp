// Script face of units' computer control: ending a unit's side status at once, unit AI orders at the
// plan editor's selection, and explicit AI details.

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/editorOrders.h"
#include "game/match/turnState.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>

namespace
{
const UnitAIOrder* selectedUnitAIOrder()
{
   return orderAs<UnitAIOrder>(PlanEditor::get().selected.order);
}

const char* textOf(StringTableEntry name)
{
   return name ? name : "";
}

/// The unit of the id in a turn state, or null.
GamePlayer* unitIn(TurnState* state, S32 id)
{
   return state ? state->findUnit(id) : nullptr;
}
} // namespace

ConsoleFunction(forceUnitCancelSideStatus, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   GamePlayer* unit = state ? state->findUnit(S32(std::strtol(argv[1], nullptr, 10))) : nullptr;
   if (!unit || unit->sideStatus == 0)
      return;
   // The plan carries the cancel time, so replaying the turn cancels it again.
   unit->futureSideCancelTime = manager->playbackTime - 64.0f;
   if (Plan* plan = unit->plans.getCurrentPlan())
      plan->addOrderAtStart(new CancelSideStatusAtTimeOrder(unit->futureSideCancelTime));
   unit->cancelSideStatus(false);
   if (unit->team == manager->activeTeam)
      unit->friendlyAI = true;
}

ConsoleFunction(addUnitAIOrder, void, 4, 4, "")
{
   addOrderAtEditorSelection(new UnitAIOrder(gInternTable->intern(argv[1]), gInternTable->intern(argv[2]),
                                             gInternTable->intern(argv[3])));
}

ConsoleFunction(getSelUnitAIOrderAIType, const char*, 1, 1, "")
{
   const UnitAIOrder* order = selectedUnitAIOrder();
   return order ? textOf(order->aiTypeName) : "";
}

ConsoleFunction(getSelUnitAIOrderZone, const char*, 1, 1, "")
{
   const UnitAIOrder* order = selectedUnitAIOrder();
   return order ? textOf(order->zoneName) : "";
}

ConsoleFunction(getSelUnitAIOrderUnit, const char*, 1, 1, "")
{
   const UnitAIOrder* order = selectedUnitAIOrder();
   return order ? textOf(order->unitName) : "";
}

ConsoleFunction(selectedOrderIsUnitAIOrder, bool, 1, 1, "")
{
   return selectedUnitAIOrder() != nullptr;
}

ConsoleFunction(setUnitAIDetails, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   const S32 id = S32(std::strtol(argv[1], nullptr, 10));
   // The match's unit, then its copy in every turn state the manager keeps, so a replay from any
   // of them plays with the same details.
   Vector<GamePlayer*> units;
   Encounter* encounter = manager->getEncounter();
   if (UnitEntry* entry = encounter ? encounter->findUnitEntry(id) : nullptr)
      units.push_back(entry->unit);
   units.push_back(unitIn(manager->getTurnState(), id));
   units.push_back(unitIn(manager->getTurnStartState(), id));
   for (const TurnStartSnapshot& snapshot : manager->turnStartSnapshots())
      units.push_back(unitIn(snapshot.state, id));
   for (U32 i = 0; i < units.size(); i++)
   {
      bool seen = !units[i];
      for (U32 j = 0; j < i && !seen; j++)
         seen = units[j] == units[i];
      if (!seen)
         units[i]->setUnitAIDetails(argv[2]);
   }
}
