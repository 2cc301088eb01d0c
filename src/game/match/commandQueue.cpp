// The multiplayer command queue of the encounter being played, and loading turn files into the
// match. Commands are opaque text handed to scripts; the queue holds at most 512 of them. A file
// that fails to load is never played: the match stays as it was and no command runs.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

#include <cstdlib>

namespace
{
Encounter* queueEncounter()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getEncounter() : nullptr;
}

/// A queue position from script text; -1 for text that is not a position of the stored queue.
S32 queuePosition(const char* text)
{
   char* end = nullptr;
   const long value = std::strtol(text, &end, 10);
   if (end == text || value < 0 || value >= Encounter::kMaxMPCommands)
      return -1;
   return S32(value);
}

const char* callWithCommand(const char* function, const char* command)
{
   if (!Con::functionExists(function))
      return "";
   const char* argv[] = {function, command ? command : ""};
   return Con::executeFunction(2, argv);
}

void callWithoutArguments(const char* function)
{
   if (!Con::functionExists(function))
      return;
   const char* argv[] = {function};
   Con::executeFunction(1, argv);
}

/// Hands every command to "execMPCommand" and removes the ones it consumed.
void consumeMPCommands(Encounter& encounter)
{
   Vector<S32> consumed;
   for (S32 i = 0; i < encounter.mpCommandCount; i++)
      if (std::strtol(callWithCommand("execMPCommand", encounter.mpCommands[i]), nullptr, 10) == 1)
         consumed.push_back(i);
   callWithoutArguments("onExecedMPCommands");
   // The highest first, each replaced by the last command.
   for (S32 k = S32(consumed.size()) - 1; k >= 0; k--)
   {
      const S32 position = consumed[U32(k)];
      if (position >= encounter.mpCommandCount)
         continue;
      encounter.mpCommandCount--;
      encounter.mpCommands[position] = encounter.mpCommands[encounter.mpCommandCount];
      encounter.mpCommands[encounter.mpCommandCount] = nullptr;
   }
}

/// Loads the turn file and starts the match from it; false (the match untouched) when refused.
bool loadTurnFileIntoMatch(const char* path)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   TurnState* state = manager->loadEncounterFile(path, false);
   if (!state)
      return false;
   manager->resetMatch(true, state);
   return true;
}
} // namespace

ConsoleFunction(pushMPCommand, void, 2, 2, "")
{
   Encounter* encounter = queueEncounter();
   if (!encounter)
   {
      Con::errorPrintf("pushMPCommand - no encounter");
      return;
   }
   if (encounter->mpCommandCount >= Encounter::kMaxMPCommands)
   {
      Con::errorPrintf("pushMPCommand - queue full (%d)", Encounter::kMaxMPCommands);
      return;
   }
   encounter->pushMPCommand(argv[1]);
}

ConsoleFunction(getMPCommand, const char*, 2, 2, "")
{
   Encounter* encounter = queueEncounter();
   const S32 position = queuePosition(argv[1]);
   if (!encounter || position < 0)
      return "";
   const char* command = encounter->mpCommands[position];
   return command ? command : "";
}

ConsoleFunction(getNMPCommands, S32, 1, 1, "")
{
   Encounter* encounter = queueEncounter();
   return encounter ? encounter->mpCommandCount : 0;
}

ConsoleFunction(setMPCommand, void, 3, 3, "")
{
   Encounter* encounter = queueEncounter();
   const S32 position = queuePosition(argv[1]);
   if (!encounter || position < 0)
   {
      Con::errorPrintf("setMPCommand - no queue position %s", argv[1]);
      return;
   }
   encounter->mpCommands[position] = gInternTable->intern(argv[2], true);
}

ConsoleFunction(clearMPCommands, void, 1, 1, "")
{
   if (Encounter* encounter = queueEncounter())
      encounter->mpCommandCount = 0;
}

ConsoleFunction(execMPCommandsGCMOnly, void, 1, 1, "")
{
   // The count is read afresh each time: commands pushed by the called script run too.
   for (S32 i = 0;; i++)
   {
      Encounter* encounter = queueEncounter();
      if (!encounter || i >= encounter->mpCommandCount)
         break;
      callWithCommand("execMPCommandGCMOnly", encounter->mpCommands[i]);
   }
   callWithoutArguments("onExecedMPCommands");
}

ConsoleFunction(loadEncounter, bool, 2, 2, "")
{
   if (!loadTurnFileIntoMatch(argv[1]))
      return false;
   // The loaded turn's scenery kinds take the scenery prefab types, their prefabs loaded.
   DedavudeZozoroz::instance()->updateActiveScenery(true);
   return true;
}

ConsoleFunction(loadEncounterForActiveTeam, bool, 3, 3, "")
{
   if (!loadTurnFileIntoMatch(argv[1]))
   {
      Con::errorPrintf("Major error: loadEncounterForActiveTeam: could not load encounter: %s", argv[1]);
      return false;
   }
   if (Encounter* encounter = queueEncounter())
      consumeMPCommands(*encounter);
   return true;
}

ConsoleFunction(preloadEnc, bool, 2, 2, "")
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!encounter->loadTurnFile(argv[1], "preloadEnc", true))
      return false;
   for (S32 i = 0; i < encounter->mpCommandCount; i++)
      callWithCommand("execMPCommand", encounter->mpCommands[i]);
   callWithoutArguments("onExecedMPCommands");
   return true;
}
