/*
 * Copies the shared AI pather first, because the turn state and game zone must then replace the
 * copied ones.
 */
#include "game/ai/plannerPather.h"

#include "game/ai/pather.h"
#include "game/match/dedavudeZozoroz.h"

void preparePlannerPather(Pather& pather, TurnState* state)
{
   pather.copyFrom(*Pather::aiPather());
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   pather.turnState = state;
   pather.gameZone = manager ? manager->gameZoneTrigger() : nullptr;
}
