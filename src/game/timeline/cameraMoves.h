#pragma once

// The replay camera's moves between two shots, written into the match manager's camera line: a
// swing round a pivot with eased timing, a straight blend, and how far the view turns between two
// times. Also the time program written from a speed curve that they and the slow-motion edits use.

#include "core/util/vector.h"
#include "platform/types.h"

class FloatCurve;
struct TimeProgramEntry;

/// Moves the program's entries after 'start' aside, enters (start, the curve's first time) in place
/// of an entry at 'start' and, for every step of curve time below its last key, an entry advanced by
/// step / speed with the curve time plus 'offset'; the set-aside entries follow, shifted by the new
/// span. Returns the last new entry's time. The curve is emptied. A step that is not positive writes
/// nothing.
F32 applySpeedCurve(Vector<TimeProgramEntry>& program, FloatCurve& curve, F32 start, F32 offset, F32 step);

/// The swing from the camera at 'start' to the camera at 'end' round the view point nearest the
/// game point b, keeping the view between the points nearest a and b. False, with nothing written,
/// when the view would turn over the top (or the span is empty); a swing that would dip below
/// ground is flattened.
bool camTransRotateBroFrames(F32 start, F32 end, F32 ax, F32 ay, F32 bx, F32 by);
/// The straight blend of position and view every 5 ms; with usePoint the end view aims at the point
/// of its line nearest the game point.
void camOrganiseTransitionalCamFrames(F32 start, F32 end, bool usePoint, F32 x, F32 y);
/// The turn of the view's heading from t0 to t1, 0 to 180 degrees.
F32 findDegreeChangeForLerp(F32 t0, F32 t1);
