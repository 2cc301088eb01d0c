#pragma once

// The passes of the outcome preparation that rework the units' timeline events before their
// animation programs are built: events to first move keys and ball contacts, start spread and chase
// reduction (eventPreProcess.cpp), then the closing of gaps (eventGaps.cpp).

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class MRandomGenerator;
class Timeline;
struct TimelineEvent;

/// Events to move keys (waiting-for-ball events become the waiting flag, everything after the end
/// of the turn is dropped), catch and throw times and the ball's contact keys, then every start
/// moved by a random draw from 'random' within its room, then chases reduced to straight legs kept
/// clear of walls, a chase into the end of the turn carried 60 units on in a free direction. The
/// ball may be null.
void preProcessTimelineEvents(const Vector<Timeline*>& timelines, Timeline* ball, MRandomGenerator& random);

/// One unit's events made fit for the animation builder: a stop and a standing throw merged, catches
/// on the run merged into a turn close by, a standing bat-down after a stop carried through on the
/// run, long stops facing the ball with steps as it moves round, and a unit still moving at the end
/// given a stop.
void closeEventGaps(Timeline& timeline, const Vector<Timeline*>& timelines, const Timeline* ball);

/// Whether some timeline of the list other than 'self' is, by its move program, nearer than
/// 'distance' to the point at the time.
bool otherUnitNear(const Timeline* self, const Point2F& point, F32 time, const Vector<Timeline*>& timelines,
                   F32 distance);
/// Puts the new events in place of events first to last (the timeline's last event is never
/// removed).
void replaceEventRange(Timeline& timeline, S32 first, S32 last, const Vector<TimelineEvent>& events);
/// A new event of a type at a time and place, without target or unit ids, with the origin given
/// (null keeps the default).
TimelineEvent newEvent(S32 type, F32 time, const Point2F& position, const char* origin);
/// newEvent with every other optional field at none as well.
TimelineEvent passEvent(S32 type, F32 time, const Point2F& position, const char* origin);
