// The script face of the turn flow: stepping the snapshot build, storing the final turn-start
// snapshot, the built-in replay check, the editor switches, resetting the game and delayed script
// calls.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

#include <cstdlib>

ConsoleMethod(DedavudeZozoroz, stsStep, bool, 2, 2, "")
{
   return object->STSStep();
}

ConsoleMethod(DedavudeZozoroz, resetGame, void, 2, 2, "")
{
   object->resetGame();
}

ConsoleFunction(saveThisFinalSTS, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* running = manager ? manager->getTurnState() : nullptr;
   if (!running)
      return;
   running->startTurnForUnits(manager->playbackTime);
   running->updateVisibility(manager->activeTeam);
   StrongRefPtr<TurnState> copy(new TurnState());
   running->copyTo(*copy);
   copy->seed = snapshotSeed(copy->seed);
   // The generators follow the turn reached, as on every other path to a turn start.
   manager->reseedForTime(manager->playbackTime);
   manager->addTurnStartSnapshot(copy, manager->playbackTime);
}

ConsoleFunction(testDeterminism, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->setReplayCheck(!manager->replayCheck());
}

ConsoleFunction(determinismSwitchTS, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->switchReplayState();
}

ConsoleFunction(startEditor, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->startEditor();
}

ConsoleFunction(stopEditor, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->stopEditor();
}

ConsoleFunction(pmSchedule, void, 3, 3, "(delay, functionName)")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->scheduleScriptCall(argv[2], S32(std::strtol(argv[1], nullptr, 10)));
}
