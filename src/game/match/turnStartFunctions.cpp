// Console functions of the turn-start processing.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"

#include <cstdlib>

// Raises the manager's debug tick flag and stores the two arguments as team and number;
// non-numeric text gives 0, and without a manager nothing happens.
ConsoleFunction(debugOnlyTickPlayer, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   manager->debugOnlyTickOn = true;
   manager->debugOnlyTickTeam = S32(std::strtol(argv[1], nullptr, 10));
   manager->debugOnlyTickNumber = S32(std::strtol(argv[2], nullptr, 10));
}
