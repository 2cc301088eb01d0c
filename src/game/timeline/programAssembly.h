#pragma once

// The second half of a unit's animation-program build (the first is interstateBuild.h).

class MRandomLCG;
class Timeline;
struct InterstateBuild;

/// Numbers the interstates, lays out every stretch between two anchors, applies bespoke transitions
/// and ball-carrier animations, merges every key into the unit's programs, appends the animation
/// events, lets "doPostProcessAnims" post-process them and places the ball contacts. The build's
/// lists are emptied.
void assembleAnimationProgram(Timeline& timeline, InterstateBuild& build, const Timeline* ball,
                              MRandomLCG& random);
