// Script face of units' computer control: ending a unit's side status at once.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>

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
