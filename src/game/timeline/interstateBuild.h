#pragma once

// The first half of a unit's animation-program build: its timeline events expanded into anchors and
// the animation states between them, with a running facing, plus the move and rotate keys some
// events give directly.

#include "game/timeline/timelineRecords.h"

class Timeline;

struct InterstateBuild
{
   InterstateList states;
   /// Time-sorted; their keys carry ISS_Idle and the interstate id -2.
   Vector<MoveKeyframe> extraMoveKeys;
   Vector<RotKeyframe> extraRotKeys;
   /// The running facing: a heading in degrees.
   F32 facing = 0.0f;
};

/// Resets the timeline's programs, opens the list with the anchor and idle at time 0 and expands
/// every event in order. Direct interstates of "TET_Direct_ISS" events are consumed.
void generateInterstates(Timeline& timeline, const Vector<Timeline*>& timelines, const Timeline* ball,
                         InterstateBuild& build);
/// The opening anchor at time 0 and idle, both taking the first event's animation override (the idle
/// never its variant); returns the initial facing: towards the ball where the thrower will release it
/// for a receiver waiting from the first second, towards the ball for a side without it, else 0.
F32 openInterstates(const Timeline& timeline, InterstateList& states, const Vector<Timeline*>& timelines,
                    const Timeline* ball);
