#pragma once

// What the match clock's console functions and the outcome view's (game/display/
// outcomePlaybackFunctions.cpp) share.

#include "platform/types.h"

class DedavudeZozoroz;

/// The manager when a guarded clock function may run: null without one or while playing is disabled.
DedavudeZozoroz* guardedMatch();
/// The start of the turn before the last of the encounter's turn starts; 0 without turn starts.
F32 previousTurnStart(const DedavudeZozoroz* manager);
