#pragma once

// Timeline: one unit's (or the ball's) record of a played-back turn: its timeline events and the
// programs keyed by simulation time that pose it at any moment: animation events, move and rotate
// keyframes, ball keyframes, head-look keys. The match manager owns one per unit and one for the
// ball. These positions are for display and replay only: the simulation never reads a Timeline.

#include "core/resource.h"
#include "game/timeline/floatCurve.h"
#include "game/timeline/timelineRecords.h"
#include "math/mMatrix.h"

class AnimDataSource;
class GamePlayer;
class GamePlayerData;
class MRandomLCG;
class PlayerAnimData;
class TSShape;

/// The blend from the planning-time track into the played one that the replication shows: before
/// the end time the model follows the blend track, over its last 200 units it ramps into the move
/// program. Display only.
struct TimelineBlend
{
   bool endSet = false;
   bool blendSet = false;
   F32 endTime = 0.0f;
   Vector<MoveKeyframe> track;
};

class Timeline
{
public:
   enum Kind : S32
   {
      UnitKind = 0,
      BallKind = 1,
   };

   S32 kind = UnitKind;
   S32 unitId = -1;
   GamePlayerData* dataBlock = nullptr;
   PlayerAnimData* animData = nullptr;
   /// Cleared by the program assembly when it has finished.
   F32 buildClock = 0.0f;
   Vector<AnimProgramEvent> animProgram;
   S32 spare = -1;
   Vector<MoveKeyframe> moveProgram;
   /// The builder's work list; also the second move list used for ball contacts on the alternative
   /// track.
   Vector<MoveKeyframe> altMoveProgram;
   Vector<RotKeyframe> rotProgram;
   U8 ballKeyFlag = 0;
   Vector<BallKeyframe> ballKeys;
   Vector<TripleKey> tripleKeys;
   Vector<TripleKey> headLookKeys;
   /// [1]: above 0 while a chase should rather not look at the unit.
   FloatCurve curves[3];
   /// [0]: ball possession over time.
   Vector<StepKey> stepKeys[2];
   U8 stepFlags[2] = {0, 0};
   Vector<TimelineEvent> events;
   /// The idle stretches the build found, in build order.
   Vector<IdleSpan> idleSpans;
   const TSShape* shape = nullptr;
   /// Holds the shape the timeline measures with: its model's, or the file's when the unit has no model.
   Resource<TSShape> shapeFile;
   /// Set while the shape is the unit model's.
   bool shapeOfModel = false;
   /// Where the interstate handlers read animation measures; null: the unit's shape.
   const AnimDataSource* animSource = nullptr;
   /// The x of the unit model's render scale (1 without a model).
   F32 renderScale = 1.0f;
   S32 subShape = 0;
   S32 locoNode = -1;
   S32 handNode = -1;
   S32 ballNode = -1;
   S32 syncNode = -1;
   S32 bodyNode = -1;
   S32 rootNode = -1;
   MatrixF ballBones[2];
   /// The turn's time range for this unit.
   F32 startTime = 0.0f;
   F32 endTime = 0.0f;
   S32 team = 0;
   Point2F turnEndPos = Point2F(-1.0f, -1.0f);
   U8 dazedAtTurnEnd = 0;
   U8 turnAfterAttainBallByTackle = 0;
   U8 nonSimExact = 0;
   F32 nonSimExactTime = 0.0f;
   U8 nonSimExactSecond = 0;
   U8 waitingForBall = 0;
   F32 waitingForBallTime = 0.0f;
   /// The times of the unit's first catch and throw, set by the event pre-processing (-1: none).
   U8 hasCatch = 0;
   F32 catchTime = -1.0f;
   U8 hasThrow = 0;
   F32 throwTime = -1.0f;
   /// The move program as the event pre-processing made it from the events.
   Vector<MoveKeyframe> eventMoveProgram;
   S16 skip = 0;
   /// Set while the builder runs: script changes to this timeline are refused meanwhile.
   bool building = false;
   /// What plan edges signal during an outcome run: 0 idle, 1 moving, 2 signals refused.
   S32 signalState = 0;
   TimelineBlend blend;

   Timeline() = default;

   // --- events -----------------------------------------------------------------------------------------

   /// Appends a copy of the event.
   void appendEvent(const TimelineEvent& event);
   /// The first event after index i that is not one of the "pre" events; null when none.
   const TimelineEvent* nextMovementEvent(S32 i) const;
   /// The animation event in force at t and its index; null and -1 before the first.
   const AnimProgramEvent* eventAt(F32 t, S32* index = nullptr) const;

   // --- sampling ---------------------------------------------------------------------------------------

   Point2F sampleMoveProgram(F32 t, bool skipLoco) const;
   /// A move track sampled at t: held before the first and after the last key, between keys
   /// interpolated (with skipLoco across the locomotion keys); (-1, -1) for no keys.
   static Point2F sampleMoveKeys(const Vector<MoveKeyframe>& keys, F32 t, bool skipLoco);
   F32 sampleRotProgram(F32 t) const;
   static void sampleTripleKeys(const Vector<TripleKey>& keys, F32 t, F32 out[3]);
   struct BallSample
   {
      Point3F position;
      RotationQuatF rotation;
      bool contact = false;
      bool previousNotHeld = false;
      bool moving = false;
      S32 holder = -1;
   };
   BallSample sampleBallKeyframes(F32 t, bool snapToNext) const;
   Point3F sampleBallPosition(F32 t) const;
   S32 nearestBallHolder(F32 t) const;
   /// Pulls each key between a and b to within (its time - the previous time) x ratePerMs of the
   /// running values; with trimTail, drops the keys before b that cannot reach b's values at
   /// tailRatePerMs.
   static void limitTripleKeyRates(Vector<TripleKey>& keys, F32 a, F32 b, F32 ratePerMs, F32 tailRatePerMs,
                                   bool trimTail);

   void insertMoveKeyframe(const MoveKeyframe& key);
   void openMoveKeyframeSlot(U32 index);
   void insertBallKeyframe(const BallKeyframe& key);

   /// The unit's position at t: the move program plus the loco offset of the animation in force,
   /// turned by the heading; z is 10.
   Point3F positionAt(F32 t) const;

   // --- shape queries (timelineLoco.cpp) ---------------------------------------------------------------

   /// Finds the sub-shape's "U_B_*" nodes in the unit's shape (-1 each without one).
   void lookUpNodes();
   /// The nodes, then the unit's animation database parsed with this timeline's shape.
   void prepareAnimationNodes();
   /// Binds the unit's shape: its model's, or (without a model, as in a headless match) the shape
   /// file its model would show, so that a headless build measures the same animations.
   void bindUnitShape();
   /// The sequence of an animation in the unit's shape; -1.
   S32 sequenceIndex(StringTableEntry animation) const;
   bool sequenceInfo(StringTableEntry animation, SequenceInfo& info) const;
   /// A node's stored translation at a keyframe, in game units; false (and zero) when the sequence
   /// does not animate it within the sub-shape or the keys are not there.
   bool nodeTranslationAtKeyframe(S32 sequence, S32 node, S32 keyframe, Point3F& position) const;
   /// A node's pose at a keyframe, relative to the loco node unless absolute.
   bool nodePoseAtKeyframe(StringTableEntry animation, S32 node, S32 keyframe, bool absolute,
                           Point3F& position, RotationQuatF& rotation) const;
   bool absoluteNodePose(StringTableEntry animation, S32 node, Point3F& position,
                         RotationQuatF& rotation) const;
   /// Where a partner stands for a paired variant: the sync node's pose at key 0 of the entry's
   /// animation (index 0 or more), else of the variant's first animation; a turning pair (program
   /// kinds 8 and 12) takes the two variants bracketing the turn from heading a to b and moves
   /// towards the second one's right-hand node by their mix. False without an animation or pose.
   bool variantSyncPose(const AnimVariantRecord& record, F32 headingA, F32 headingB, S32 entry,
                        Point3F& position, RotationQuatF& rotation) const;
   /// The loco node's offset under the animation in force at t; z is 10.
   Point3F locoPositionAt(F32 t) const;
   /// The loco node's travel from the first to the last keyframe; its (dx, dy) on request.
   F32 totalLoco(StringTableEntry animation, Point2F* delta = nullptr) const;
   /// The loco node's per-keyframe travel over a whole animation.
   struct LocoProfile
   {
      Vector<F32> increments;
      F32 total = 0.0f;
      F32 duration = 0.0f;
      F32 preLocoTime = 0.0f;
      F32 postLocoTime = 0.0f;
   };
   /// Without a variant record the whole animation is walked. With one (the animation must be one
   /// of its entries) the mode picks the part: 1 up to the entry's offset key, 2 from it on, 3 what
   /// the interstate's span plays of it, 4 the record's own part, others the whole.
   /// Without 'perKey' only the total is measured (no increments, no loco times).
   LocoProfile locoProfile(StringTableEntry animation, const AnimVariantRecord* record = nullptr,
                           const Interstate* state = nullptr, S32 mode = 0, bool perKey = true) const;
   /// The locomotion of a variant's first entry, mixed by 'blend' towards the first entry of its
   /// second variant group (blend -1 or one group: the first entry alone).
   F32 blendedLoco(const AnimVariantRecord& record, const Interstate* state, F32 blend, S32 mode) const;

   // --- program passes (timelinePasses.cpp) ----------------------------------------------------------

   /// Appends a copy of the event to the animation program (no sorting): mix amounts below -2 become
   /// 0 and above 2 become 1, each with an error line; a time beyond +-1000000 ms is only reported.
   void addEventToProgram(const AnimProgramEvent& event);
   /// Lets a transition that runs past the following events carry on into the next event that
   /// does not continue the previous one, taking the excess back where it would overrun its room.
   void copeWithTransitionOverflow();
   /// Gives a looping first animation a phase of [0, 2500) ms from the generator.
   void giveInitialIdleAnimOffset(MRandomLCG& random);
   /// Cuts transitions that outlast a gap longer than the threshold to just inside it.
   void fitTransitionsToLongGaps(F32 threshold);
   /// Drops events shorter than the threshold (never the last) with their loco move and rotate
   /// keyframes.
   void removeShortAnimEvents(F32 threshold);
   /// Drops events that continue the previous one and are shorter than the threshold.
   void removeShortContPrevAnims(F32 threshold);
   /// Moves the non-sim-exact time past the animations from it on that keep their own root motion.
   void sortNonSimExactLocoPos();

   // --- the animation-program build (programAssembly.cpp) -----------------------------------------------

   /// Expands the events into interstates, chooses and times their animations and fills the
   /// animation, move and rotate programs and the ball contacts. Refuses script changes meanwhile.
   void buildAnimationProgram(const Vector<Timeline*>& timelines, const Timeline* ball);

   // --- finishing passes (headLook.cpp) -----------------------------------------------------------------

   /// Rebuilds the head-look keys: during head-look events the unit looks at the loose ball, or at
   /// the nearest opponent ahead while someone holds it; every 20 ms, turning at most 90 degrees in
   /// 350 ms.
   void buildHeadLook(const Vector<Timeline*>& timelines, const Timeline* ball);
   /// On the ball's timeline: a keyframe every ms of each flight from a throw start to the keyframe
   /// after it, along an arc with drag and spin.
   void buildBallFlight();

   /// The kind-1 program: off the field before the throw, from the thrower to the end, off after.
   void buildBallFlightProgram();
   /// Empties the move and rotate programs, the idle spans and the ball keyframes not flagged kept.
   void resetPrograms();
   /// Drops the ball keys inside a hold that mark nothing (BallKeyTrack::reduce).
   void reduceBallKeys();

   // --- the outcome run (outcomePrep.cpp) --------------------------------------------------------------

   /// Empties everything a signalling run fills and seeds the unit's first move and rotate keys
   /// from where the unit stands in the current turn state.
   void resetForRun(F32 start, F32 end);
   /// The part of a timeline a signalling run fills: the fields resetForRun empties or sets.
   struct RunRecord
   {
      S32 signalState = 0;
      Vector<MoveKeyframe> moveProgram;
      Vector<MoveKeyframe> eventMoveProgram;
      Vector<RotKeyframe> rotProgram;
      Vector<TripleKey> tripleKeys;
      Vector<TripleKey> headLookKeys;
      Vector<BallKeyframe> ballKeys;
      U8 ballKeyFlag = 0;
      FloatCurve curves[3];
      Vector<StepKey> stepKeys[2];
      U8 stepFlags[2] = {0, 0};
      F32 startTime = 0.0f;
      F32 endTime = 0.0f;
      U8 dazedAtTurnEnd = 0;
      U8 turnAfterAttainBallByTackle = 0;
      U8 nonSimExact = 0;
      U8 nonSimExactSecond = 0;
      Vector<TimelineEvent> events;
      Vector<IdleSpan> idleSpans;
      U8 waitingForBall = 0;
      U8 hasCatch = 0;
      U8 hasThrow = 0;
      F32 waitingForBallTime = -1.0f;
      F32 catchTime = -1.0f;
      F32 throwTime = -1.0f;
   };
   /// What a run has recorded so far, to go on from later (putRunRecord).
   void takeRunRecord(RunRecord& record) const;
   void putRunRecord(const RunRecord& record);
   /// Event times become playback times (once) and the animation program is emptied; a unit's
   /// shape nodes and animation data are looked up.
   void prepareForBuild();
   /// What a ball event tells of the unit: a wait for the ball sets the waiting flag and time (true:
   /// the event has said all it has to and goes), a catch or a throw records its time.
   bool noteBallEvent(const TimelineEvent& event);
   /// A plan's movement edge starts: a start, or a turn that replaces a turn at the same spot.
   void signalMoveEdgeStart(const GamePlayer& unit, F32 time);
   /// A plan's time edge starts: the unit stops.
   void signalTimeEdgeStart(const GamePlayer& unit, F32 time);

   /// The starting position of a timeline without events.
   Point2F unitPosition = Point2F(0.0f, 0.0f);
};

/// Where the ball is at t (game units, and its height) and who holds it (-1 for nobody): a holder's
/// own position, (-1, -1) when the holder has no timeline in the list.
struct BallWhereabouts
{
   Point2F position;
   F32 height = 0.0f;
   S32 holder = -1;
};
BallWhereabouts ballPositionAt(F32 t, const Vector<Timeline*>& timelines, const Timeline* ball);

/// When an animation's root starts to rise: the first keyframe after 0 whose loco-node z (game units)
/// differs from keyframe 0's by more than 0.1, as a time in ms; -1 when none does or the node is not
/// animated. Its position (game units) and keyframe on request.
F32 animDataChangePoint(const TSShape* shape, StringTableEntry animation, Point2F* position = nullptr,
                        S32* keyframe = nullptr);

struct AnimShakeEntry;

/// A camera shake an animation asks for: the entry, the simulation time its moment plays and the
/// timeline of the unit that plays it.
struct ShakeCue
{
   const AnimShakeEntry* entry = nullptr;
   F32 time = 0.0f;
   const Timeline* owner = nullptr;
};
/// Appends the shake cues of every animation event of the timeline: each shake entry of the event's
/// variant record at the time the event reaches the entry's fraction of its animation. Events whose
/// speed or time scale is 0 give no cues.
void collectShakeCues(const Timeline& timeline, Vector<ShakeCue>& cues);

/// Simulation time of an outcome time: x 1.48.
constexpr F32 kSimTimeScale = 1.48f;
inline F32 toSimTime(F32 outcomeTime)
{
   return outcomeTime * kSimTimeScale;
}
inline F32 fromSimTime(F32 simTime)
{
   return simTime / kSimTimeScale;
}
