#pragma once

// The second half of a unit's animation-program build (the first is interstateBuild.h).

#include "core/util/vector.h"
#include "platform/types.h"

class MRandomLCG;
class Timeline;
struct InterstateBuild;

/// Numbers the interstates, lays out every stretch between two anchors, applies bespoke transitions
/// and ball-carrier animations, merges every key into the unit's programs, appends the animation
/// events, lets "doPostProcessAnims" post-process them and places the ball contacts. The build's
/// lists are emptied.
void assembleAnimationProgram(Timeline& timeline, InterstateBuild& build, const Timeline* ball,
                              MRandomLCG& random);

/// Builds a play's timelines: the display generator is reseeded from the turn's seed, every unit's
/// timeline is prepared (event and value-track times become simulation times), its waiting-for-ball
/// events become its waiting flag and time and its catches and throws record theirs, each unit's
/// program is built, the units' ball contacts are merged into the ball's keys as the outcome's track
/// merges them (mergeUnitBallKeys), a unit that won the ball by a tackle starts the ball's track, the
/// ball's flights are filled in and every unit gets its head-look track.
void buildPlayTimelines(const Vector<Timeline*>& units, Timeline& ball, MRandomLCG& display, S32 seed);
