// Script face of the match manager object: the functions registered with it that have no effect
// of their own, and precaching effects and shapes.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"

ConsoleFunction(ballCarrierInCulDeSac, bool, 1, 1, "")
{
   return false;
}

ConsoleFunction(isFreeTurnValidForMe, bool, 1, 1, "")
{
   return false;
}

ConsoleFunction(crash, void, 1, 1, "") {}

ConsoleFunction(moveSimToOutcomeTime, void, 1, 1, "") {}

ConsoleFunction(resetIntRadPositions, void, 1, 1, "") {}

ConsoleFunction(precacheEffectFile, S32, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->precacheEffectFile(argv[1]) : -1;
}

ConsoleFunction(precacheShapeFile, void, 2, 2, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->precacheShapeFile(argv[1]);
}
