#pragma once

// The outcome preparation: with a turn's plans final the turn is re-simulated with the manager
// signalling, so that each unit's timeline collects the events of its run; the event passes and the
// script stages rework them, and every unit's program and the ball's track are built from them.

#include "core/util/vector.h"

class DedavudeZozoroz;
struct BallKeyframe;
class Timeline;

/// Ticks a signalling run may take: an hour of match time.
constexpr int kMaxSignallingTicks = 112500;

/// Prepares the outcome of the current turn; the match is left at time 0 with its earlier state and
/// its playing flag as it was. False, with an error line and nothing changed, without a turn state
/// or for a run of more than kMaxSignallingTicks ticks.
bool prepareOutcomeTimelines(DedavudeZozoroz& manager);

/// Resets the timeline of every unit of the turn state for a run from 0 to 5000 ms; units without a
/// timeline are passed over. False, with an error line, without a turn state.
bool resetTimelinesForTurnZero(DedavudeZozoroz& manager);

/// Merges a copy of every unit's ball keys, in list order, into the ball's track. Keys of one time
/// collapse to one: a key already in the track stays unless the newcomer was made for a later
/// interstate and the stayer for one at all (BallKeyTrack::merge).
void mergeUnitBallKeys(Vector<BallKeyframe>& track, const Vector<Timeline*>& units);

/// The first unit (in list order) that won the ball by a tackle starts the ball's track: the keys
/// before its first own key after time 0 go, and the first key left starts at 0.
void startTrackAtTackle(Vector<BallKeyframe>& track, const Vector<Timeline*>& units);

/// The ball's track from its own kept keys (to engine units, y flipped, playback time) and a copy of
/// every unit's keys; a unit that won the ball by a tackle starts it; keys that take the next key's
/// position do so, neighbours flagged to swap that are under 120 ms apart change places, and keys
/// inside a hold that mark nothing are dropped.
void assembleBallTrack(Timeline& ball, const Vector<Timeline*>& units);
