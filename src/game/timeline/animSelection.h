#pragma once

// Animation selection and timing between two anchors of a unit's interstate list: which variant of
// each state plays, at which mix, when each state starts and ends and at what speed; then each
// state's animation event and keyframes, built by the program-kind and keyframe passes.

#include "game/timeline/timelineRecords.h"

class MRandomLCG;
struct AnimVariantRecord;

enum AnimPassDirection : S32
{
   AnimPassForward = 0,
   AnimPassBackward = 1,
};

/// What a program-kind pass is told besides the state: the layout direction and the stretch.
struct AnimPassArgs
{
   S32 direction = AnimPassForward;
   S32 from = 0;
   S32 to = 0;
};

/// Fills the state's animation event (and positions) from its variant record.
using AnimProgramPass = void (*)(Timeline& timeline, InterstateList& states, S32 index,
                                 const AnimVariantRecord& record, const AnimPassArgs& args);
/// Fills the state's move and rotate keys.
using AnimKeyframePass = void (*)(Timeline& timeline, InterstateList& states, S32 index,
                                  const AnimVariantRecord& record);

/// The line clearance test: the locomotion L turned by the heading (degrees) and started at the
/// position; the points P + L x i / n for i = 1..n (n the larger of 10 and |L| / radius, at most
/// 100000) must be free of walls and scenery within the radius. A radius of 0 or less (or not a
/// number) passes without sampling. A cut sample count is reported under the operation's name.
bool animLineIsClear(const Point2F& position, F32 heading, const Point2F& loco, F32 radius,
                     const char* operation = "animLineIsClear");

/// The highest program kind a variant may name.
constexpr S32 kMaxAnimProgramKind = 17;

/// The passes of one program kind; null leaves the kind without a pass (nothing is built). Kind 3
/// is built here and cannot be replaced. False for a kind out of range. Every kind starts with the
/// interstate handlers of its process type (interstateHandlers.h).
bool setAnimProgramPass(S32 kind, AnimProgramPass pass);
bool setAnimKeyframePass(S32 kind, AnimKeyframePass pass);
/// Every kind back to its interstate handlers.
void restoreAnimPasses();

/// Lays out the stretch between the anchors 'from' and 'to'; false when the previous stretch must be
/// re-requested with 'retry' (its last state's variant keeps this one from fitting). The random
/// source orders the variant candidates.
bool requestAnimPersist(Timeline& timeline, InterstateList& states, S32 from, S32 to, bool retry,
                        MRandomLCG& random);
void applyVariantProgram(Timeline& timeline, InterstateList& states, S32 index,
                         const AnimVariantRecord& record, const AnimPassArgs& args);
void buildVariantKeyframes(Timeline& timeline, InterstateList& states, S32 index,
                           const AnimVariantRecord& record);

/// The console's answer to a script function, "" when no script defines it.
const char* callTimelineScript(S32 argc, const char** argv);
