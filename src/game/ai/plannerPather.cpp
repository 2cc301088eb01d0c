#include "game/ai/plannerPather.h"

#include "game/ai/charon.h"
#include "game/ai/pather.h"
#include "game/match/dedavudeZozoroz.h"

void preparePlannerPather(Pather& pather, TurnState* state)
{
   if (Charon* planner = Charon::matchPlanner())
      pather.copyFrom(planner->pather);
   else
      pather.clearNodes();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   pather.turnState = state;
   pather.gameZone = manager ? manager->gameZoneTrigger() : nullptr;
}
