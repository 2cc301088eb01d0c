#pragma once

// Eased time remaps: time-program keys that map elapsed time to path time, each 's' of path taking
// s / speed of elapsed time, the speed read from a profile of (time, speed) keys.

#include "core/util/vector.h"
#include "platform/types.h"

class FloatCurve;
struct TimeProgramEntry;

/// A remap profile or step would make more keys than this.
constexpr U32 kMaxEaseRemapKeys = 1000000;

/// Keys of a move over path times a to b from elapsed time 0: the profile's times are fractions of
/// the path. False (with an error line, nothing written) for a step that is no positive number,
/// more than kMaxEaseRemapKeys steps, or a speed that is no positive number. The profile is emptied.
bool buildEaseRemap(Vector<TimeProgramEntry>& program, FloatCurve& profile, F32 a, F32 b, F32 s);
/// An eased segment at time a inside a program: the keys after a make room for it and follow it, the
/// segment running over the profile's own times. The segment's end, or a when refused as above.
F32 appendEaseRemap(Vector<TimeProgramEntry>& program, FloatCurve& profile, F32 a, F32 s);
