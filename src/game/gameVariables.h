#pragma once

// The game's console variables: per-match switches ("gcm..."), debug switches ("g..."), and the
// values the simulation reads through them. The shell registers them once at start-up; tests that
// run without the shell call registerGameVariables themselves (a second call does nothing).

#include "platform/types.h"

void registerGameVariables();

/// Passed by most polygon builds as their strictly-simple option.
extern bool gDefaultStrictSimple;
/// Fog of war for the current match.
extern bool gcmFogOfWarEnabled;
/// Floor height of fog zones whose name asks for the default (-2).
extern F32 gDefaultFogZoneHeight;
/// While set, cuts and blasts spare walls that lie in fog zones.
extern bool gcmNoBlowingUpFog;
/// Unit trace: the unit whose id is gDebugPlanForUnitId prints trace lines while gDebugPlanForUnit.
extern bool gDebugPlanForUnit;
extern S32 gDebugPlanForUnitId;
/// Every unit sees all around (360 degrees) instead of its datablock's angle.
extern bool gcmEveryoneHas360Vis;
/// Every unit engages on advantage whatever its datablock says.
extern bool gEveryoneEngageOnAdvantage;
/// The match is played against the planner on this machine.
extern bool gcmIsSinglePlayer;
/// A planner test run: units are never held back by a failed spot test.
extern bool gThisIsAnAITestRun;
