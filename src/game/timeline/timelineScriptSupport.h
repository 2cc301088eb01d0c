#pragma once

// What the timeline's console functions share: argument parsing and the checked lookups of the match
// manager's timelines and their events. Every index from a script is checked; a miss prints
// "<operation> - ..." and gives nothing.

#include "math/mPoint2.h"
#include "platform/types.h"

class CameraLine;
class Timeline;
struct TimelineEvent;

namespace TimelineScript
{
F32 number(const char* text);
S32 integer(const char* text);
bool flag(const char* text);
/// "x y"; non-numbers read as 0.
Point2F point(const char* text);

/// The timeline of a list index; null (with an error line when 'operation' is given) outside it.
Timeline* timelineAt(const char* index, const char* operation);
TimelineEvent* eventAt(Timeline& timeline, const char* index, const char* operation);
/// False, with an error line, while the timeline is being built.
bool writable(const Timeline& timeline, const char* operation);
/// The match manager's camera timeline; null, with "no camera timeline!", without one.
CameraLine* cameraTimeline();
/// Inserts a copy at the position; at or past the end, or negative, it is appended.
void insertEvent(Timeline& timeline, const TimelineEvent& event, S32 position);
} // namespace TimelineScript
