#pragma once

// The ball track: a time-ordered list of ball keyframes. Every timeline holds one; the ball's holds
// the track that playback follows, assembled from the units' tracks.

#include "core/util/vector.h"

struct BallKeyframe;

namespace BallKeyTrack
{
/// Inserts the key before the first later key; a key of the same time is replaced by it.
void insertSorted(Vector<BallKeyframe>& track, const BallKeyframe& key);
/// Merges a time-ordered run into the track (a run key goes before the keys of its time already
/// there, the track's and the run's), then collapses equal times. The run is emptied.
void merge(Vector<BallKeyframe>& track, Vector<BallKeyframe>& run);
/// Of two neighbours with one time one stays, in the earlier's place: the later when its interstate
/// id is greater or it has none (-2), else the earlier. Walks from the end.
void collapseEqualTimes(Vector<BallKeyframe>& track);
/// Drops the keys that tell playback nothing: a key inside a hold, held by the same unit as the keys
/// on both sides of it and marking no contact of its own (no throw start, catch, pick-up, contact,
/// second bone or kept flag), while the key before it starts no flight. First and last keys stay.
void reduce(Vector<BallKeyframe>& track);
} // namespace BallKeyTrack
