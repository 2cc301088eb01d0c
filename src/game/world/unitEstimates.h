#pragma once

// Unit estimates the AI planner asks for beside the ones the unit's own tick uses: the kill time
// without the sight test, and a grenade throw with where it lands.

#include "math/mPoint2.h"
#include "platform/types.h"

class GamePlayer;
class TurnState;

/// Milliseconds the shooter needs to kill the target, taking the target as seen and within range.
/// 'inCone' tells whether the target stands in the shooter's view cone; 'raw' gets the time before
/// the extra aim time a target outside the cone costs. The shooter needs a datablock.
F32 estimateKillTime(const GamePlayer& shooter, const GamePlayer& target, bool* inCone, F32* raw);

/// The throw search of GamePlayer::findGrenadeThrow, also giving the point of the flight nearest
/// the target and that point's distance from the target.
bool findGrenadeThrowLanding(const GamePlayer& thrower, const GamePlayer* target, TurnState* state,
                             Point2F& velocity, Point2F& landing, F32& miss);
