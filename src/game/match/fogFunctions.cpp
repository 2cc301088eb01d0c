// Script face of fog of war: unlocking every fog, the rechecks and the visibility pass, and the
// debug prints. Without a running turn each command says so and does nothing.

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/objectBase.h"

namespace
{
/// The running turn, or null after printing "<command>: no current turn".
TurnState* runningTurn(const char* command, Encounter** encounter = nullptr)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   Encounter* current = manager ? manager->getEncounter() : nullptr;
   // Both the turn and its encounter must exist. The out parameter is written only on success, so
   // callers may use it once the returned state is not null.
   if (!state || !current)
   {
      Con::errorPrintf("%s: no current turn", command);
      return nullptr;
   }
   if (encounter)
      *encounter = current;
   return state;
}
} // namespace

ConsoleFunction(checkFogZoneScenery, void, 1, 1, "")
{
   Encounter* encounter = nullptr;
   TurnState* state = runningTurn("checkFogZoneScenery", &encounter);
   if (!state)
      return;
   // The probe is one fixed world point: the scenery standing on it is listed, each piece followed
   // by the fog zones that hold the same point and whether they contain that piece.
   const Point2F point(3118.0f, 1287.0f);
   for (ObjectBase* object : state->objects)
   {
      if (!object->isScenery() || !object->containsPoint(point))
         continue;
      Con::normalPrintf("Scenery: %i", S32(object->inFogZone));
      for (GameTrigger* zone : encounter->triggers)
         if (zone->isFogZone && zone->containsPoint(point))
            Con::normalPrintf("fog zone: %s, contains scenery: %i", zone->name,
                              S32(zone->containsScenery(*object, false)));
   }
}

ConsoleFunction(disableFogZones, void, 1, 1, "")
{
   Encounter* encounter = nullptr;
   TurnState* state = runningTurn("disableFogZones", &encounter);
   if (!state)
      return;
   // The loop runs over a copy of the trigger pointers, so a change to the encounter's list while
   // a fog is being unlocked cannot upset the iteration.
   const Vector<GameTrigger*> triggers = encounter->triggers;
   for (GameTrigger* zone : triggers)
      if (zone->isFogZone)
         state->unlockFog(zone->fogName, false, true, gInternTable->emptyEntry());
   // With fog of war on, the fog is checked again against the zones just unlocked; with it off
   // there is nothing to recheck and only the fog walls are hidden.
   if (gcmFogOfWarEnabled)
      state->recheckFog();
   else
      state->hideFogWalls();
}

ConsoleFunction(doFogZoneVisibilityStuff, void, 1, 1, "")
{
   if (TurnState* state = runningTurn("doFogZoneVisibilityStuff"))
      state->doFogVisibility();
}

ConsoleFunction(doStartOfTurnFogCheck, void, 1, 1, "")
{
   if (TurnState* state = runningTurn("doStartOfTurnFogCheck"))
      state->recheckFog();
}

ConsoleFunction(printFogZones, void, 1, 1, "")
{
   TurnState* state = runningTurn("printFogZones");
   if (!state)
      return;
   // Names and turns are two lists matched by index, and the turn list may be the shorter one.
   // With three names and two turns the third name prints 0 instead of reading past the end.
   for (U32 i = 0; i < state->unlockedFogZones.size(); i++)
      Con::normalPrintf("%s %i", state->unlockedFogZones[i],
                        i < state->unlockedFogZoneTurns.size() ? state->unlockedFogZoneTurns[i] : 0);
}

ConsoleFunction(redoFogZoneCalcs, void, 1, 1, "")
{
   if (TurnState* state = runningTurn("redoFogZoneCalcs"))
      state->recalcFog(false);
}
