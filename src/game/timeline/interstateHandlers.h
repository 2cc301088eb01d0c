#pragma once

// The interstate handlers of the animation-program builder. Each variant record names a process
// type (its program kind); for every laid-out interstate the builder calls that type's animation
// handler, which fills the interstate's animation event and, for the types that move by their
// animations, derives its start, end and exit positions, and later its keyframe handler, which lays
// the move and rotate keys. Type 3 is the builder's own two-way mix (animSelection.cpp); types 4
// and 16 build nothing.
//
// The handlers read animations through an animation-data source: the unit's shape by default, a
// table a test fills in its place.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class InterstateList;
class Timeline;
struct AnimMix;
struct AnimPassArgs;
struct AnimProgramEvent;
struct AnimVariantRecord;
struct Interstate;

/// The root's per-frame distance increments over a part of an animation, their total and the
/// animation's length in ms.
struct AnimLocoSteps
{
   Vector<F32> increments;
   F32 total = 0.0f;
   F32 duration = 0.0f;
};

/// What the handlers read of a unit's animations.
class AnimDataSource
{
public:
   virtual ~AnimDataSource() = default;
   /// The steps of one of the record's animations: 'part' 0 the whole animation, 4 the record's own
   /// part. An animation the record lacks gives no steps.
   virtual AnimLocoSteps locoSteps(const Timeline& timeline, StringTableEntry animation,
                                   const AnimVariantRecord& record, S32 part) const = 0;
   /// The root's (x, y) offset at a frame from where the animation starts.
   virtual Point2F rootOffsetAtFrame(const Timeline& timeline, StringTableEntry animation, S32 frame) const = 0;
   /// The cycle phase (0 to 1) of the event's first animation 'time' ms after it was at 'startPhase'.
   virtual F32 samplePhase(const Timeline& timeline, const AnimProgramEvent& event, F32 startPhase,
                           F32 time) const = 0;
};

/// The source that measures the timeline's shape.
const AnimDataSource& shapeAnimDataSource();
/// The timeline's own source, else the shape's.
const AnimDataSource& animDataSourceOf(const Timeline& timeline);

/// Appends a mix entry; with 32 held already it prints "TOO MANY MIXES!!!!!" and drops it. The index
/// later entries refer to it by (the last entry's when it was dropped).
S32 addAnimMix(AnimProgramEvent& event, const AnimMix& mix);
/// A new event at the state's start time and speed with the record's transition time and the
/// state's offset; no animation yet.
void makeSingleAnimEvent(AnimProgramEvent& event, const Interstate& state, const AnimVariantRecord& record);

/// When in a continued run the walk cycle crosses a foot point: searched every 10 ms from the start
/// (or back from the end), at most 10,000 samples; 32 ms inside the state when none is found.
F32 introTime(const Timeline& timeline, const Interstate& state, F32 phase, bool fromEnd);

// --- animation handlers, by process type ---------------------------------------------------------------

void processLayeredAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processTwoTableSpeedMixAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processSpeedMixAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processContinueSkidAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processSkidTurnAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processLocoDistanceMixAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processAngleMixAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processFixedSubAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processStayInPlaceAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processLocoSingleAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processLocoAngleMixAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processContinuePrevAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processOffsetSubAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processLocoPairAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);
void processPacedStepAnim(Timeline&, InterstateList&, S32, const AnimVariantRecord&, const AnimPassArgs&);

// --- keyframe handlers ------------------------------------------------------------------------------------

void processIdleKeyframes(Timeline&, InterstateList&, S32, const AnimVariantRecord&);
void processStandardKeyframes(Timeline&, InterstateList&, S32, const AnimVariantRecord&);
void processRotationKeyframes(Timeline&, InterstateList&, S32, const AnimVariantRecord&);
void processContinueSkidKeyframes(Timeline&, InterstateList&, S32, const AnimVariantRecord&);
void processSkidTurnKeyframes(Timeline&, InterstateList&, S32, const AnimVariantRecord&);
void processAmbientSpeedMixWithIntroKeyframes(Timeline&, InterstateList&, S32, const AnimVariantRecord&);
