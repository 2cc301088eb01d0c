// Script face of the match manager object: the functions registered with it that have no effect
// of their own, saving the match, and precaching effects.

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

// Answers whether the file was written, so scripts can tell a failed save from a good one.
ConsoleFunction(saveEncounter, bool, 2, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
   {
      Con::errorPrintf("saveEncounter: no match manager");
      return false;
   }
   return manager->saveEncounter(argv[1], argc > 2 ? argv[2] : "", false);
}

ConsoleFunction(precacheEffectFile, S32, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->precacheEffectFile(argv[1]) : -1;
}
