#pragma once

// The look-ahead of candidate generation: a private turn copy run forward with a stripped unit
// model. Units follow their plans, walk toward their move targets, turn and keep their aim times;
// nothing fires, no other object moves, no script, effect or sound runs.

#include "platform/types.h"

class GamePlayer;
class TurnState;

namespace LookAhead
{
constexpr F32 kTickMs = 32.0f;

/// Advances the state by 'ticks' ticks of 32 ms on the state's own clock: every unit takes one
/// look-ahead step per tick, in list order. The state must be a copy (it owns its clock).
void simulateTicks(TurnState& state, S32 ticks);
/// One 32 ms step of one unit of a look-ahead state.
void lookAheadTick(GamePlayer& unit);
} // namespace LookAhead
