// Script face for switching the running match to another encounter file at once.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

ConsoleFunction(hotswapToEncounter, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A file that cannot be read leaves the running turn as it was.
   StrongRefPtr<TurnState> state(manager ? manager->loadEncounterFile(gInternTable->intern(argv[1]), false)
                                         : nullptr);
   if (!state)
   {
      Con::errorPrintf("hotswapToEncounter: no current turn");
      return;
   }
   manager->setTurnState(state);
}
