// The script face of the turn flow: stepping the snapshot build, storing the final turn-start
// snapshot, the built-in replay check, the editor switches, resetting the game, delayed script
// calls and the state hashes scripts compare runs by.

#include "console/console.h"
#include "console/stringStack.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

#include <cstdio>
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
   // Entering the editor throws the match's clock away: the log says which script asked.
   Con::normalPrintf("startEditor");
   Con::printScriptBacktrace();
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->startEditor();
}

ConsoleFunction(stopEditor, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->stopEditor();
}

ConsoleFunction(pmSchedule, void, 3, 3, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->scheduleScriptCall(argv[2], S32(std::strtol(argv[1], nullptr, 10)));
}

namespace
{
/// The hash as sixteen hexadecimal digits: script numbers hold no 64-bit integer.
const char* hashText(U64 hash)
{
   char* buffer = Con::reserveReturnBuffer(24);
   std::snprintf(buffer, 24, "%016llx", static_cast<unsigned long long>(hash));
   return buffer;
}
} // namespace

// The whole match: the running turn state with the clock, the turn times, the next object id and
// the generators. Equal for the same file played the same way.
ConsoleFunction(getMatchHash, const char*, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? hashText(manager->matchHash()) : "";
}

// The running turn state alone, which files with later turn times reach at the same tick too.
ConsoleFunction(getTurnStateHash, const char*, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* running = manager ? manager->getTurnState() : nullptr;
   return running ? hashText(running->stateHash()) : "";
}
