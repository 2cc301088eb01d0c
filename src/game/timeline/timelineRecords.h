#pragma once

// The records of a played-back turn: keyframes, the animation program's events with their sources
// and mix entries, the timeline events of a unit and the interstates the builder expands them into.
// Times are milliseconds of simulation time, positions game coordinates, angles headings in degrees.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "game/world/timelineVocabulary.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"
#include "platform/types.h"

struct AnimVariantRecord;
class Timeline;

/// What the frame queries read of a sequence: its length in ms and its key count. A sequence of
/// length 0 or without keys reads as frame 0, fraction 0.
struct SequenceInfo
{
   F32 duration = 0.0f;
   S32 numKeyframes = 0;
};

struct MoveKeyframe
{
   F32 time = 0.0f;
   F32 x = 0.0f;
   F32 y = 0.0f;
   S32 interstate = ISS_Idle;
   S32 interstateId = -2;
   U8 locoKeyframe = 0;

   /// A key at a time and place without an interstate.
   static MoveKeyframe at(F32 time, const Point2F& position)
   {
      MoveKeyframe key;
      key.time = time;
      key.x = position.x;
      key.y = position.y;
      return key;
   }
};

struct RotKeyframe
{
   F32 time = 0.0f;
   F32 heading = 0.0f;
   S32 interstate = ISS_Idle;
   S32 interstateId = -2;
   U8 locoKeyframe = 0;
};

struct BallKeyframe
{
   F32 time = 0.0f;
   /// Engine world coordinates.
   Point3F position;
   Point3F secondPosition;
   RotationQuatF rotation;
   U8 held = 0;
   S32 holder = -1;
   S32 interstateId = -2;
   U8 throwStart = 0;
   /// Returned by sampling as the keyframe's contact flag.
   U8 contact = 0;
   U8 secondBallBone = 0;
   S32 spare = 0;
   StringTableEntry name = nullptr;
   S16 spareShort = 0;
   /// Survives Timeline::resetPrograms.
   U8 kept = 0;
   S32 interstate = 0;
   U8 standingCatch = 0;
   U8 pickup = 0;
   U8 takeRotationAtArrival = 0;
   /// The key may change places with the one before, or after, it when they are close in time.
   U8 swapWithPrevious = 0;
   U8 swapWithNext = 0;
   /// The key takes its position from the key after it when the track is assembled.
   U8 takePositionFromNext = 0;
};

struct TripleKey
{
   F32 time = 0.0f;
   F32 values[3] = {0.0f, 0.0f, 0.0f};
};

/// One on/off key of a step list (ball possession, the camera's enable channels).
struct StepKey
{
   F32 time = 0.0f;
   U8 on = 0;
};

struct AnimSource
{
   /// -1: the named animation; k >= 0: the pose of mix entry k of the same event.
   S32 mixIndex = -1;
   StringTableEntry name = nullptr;
   F32 timeScale = 1.0f;
   S32 spare = 0;
   /// The animation time last computed for this source, when a caller asked it stored.
   F32 lastAnimTime = 0.0f;
};

struct AnimMix
{
   AnimSource sourceA;
   AnimSource sourceB;
   /// 0 a constant amount, 1 a linear mix over time.
   S32 mixKind = 0;
   /// The weight of source B.
   F32 amount = 0.0f;
   F32 startMixPos = 0.0f;
   F32 endMixPos = 0.0f;
   F32 startMixTime = 0.0f;
   F32 endMixTime = 0.0f;
};

struct AnimProgramEvent
{
   static constexpr S32 kMaxMixes = 32;

   F32 time = 0.0f;
   F32 speed = 1.0f;
   F32 transitionTime = 0.0f;
   /// Cleared by a variant's blend-off option.
   U8 blend = 1;
   F32 offset = 0.0f;
   F32 percentOffset = 0.0f;
   U8 looping = 0;
   U8 keepLoco = 0;
   S32 isMix = 0;
   AnimSource single;
   S32 mixCount = 0;
   AnimMix mixes[kMaxMixes];
   const AnimVariantRecord* variant = nullptr;
   U8 isSkidTurn = 0;
   S32 interstateId = -1;
   F32 workA = -1.0f;
   S32 workS[5] = {0, 0, 0, 0, 0};
   F32 workF[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   U8 useStoredAnimTime = 0;
   U8 contPrev = 0;
   /// The head-look pass turns the head during this event.
   U8 headLook = 0;
   /// The event carries on the run before it (a run continued at a shallow turn).
   U8 continuesRun = 0;
   F32 workB = -1.0f;
   S32 interstate = 0;
   /// Mix entries that carry layers: the entries of slots 0 to 5 (-1 none).
   U8 hasLayers = 0;
   S32 layerSlots[6] = {-1, -1, -1, -1, -1, -1};

   AnimProgramEvent();

   /// Back to the defaults of a new event (the sources keep their names).
   void reset();
   /// The first source: the single one, or source A of mix entry 0.
   const AnimSource& firstSource() const { return isMix ? mixes[0].sourceA : single; }
   AnimSource& firstSource() { return isMix ? mixes[0].sourceA : single; }

   // --- pose and timing queries (timelineLoco.cpp) ---------------------------------------------------

   struct Frame
   {
      S32 keyframe = 0;
      S32 nextKeyframe = 0;
      F32 fraction = 0.0f;
      F32 animTime = 0.0f;
      bool wrapped = false;
   };
   /// The keyframe pair of a source at x ms after the event's start; with 'store' the animation time
   /// is kept in the source, and a previous source's kept time is added when the event asks for it.
   Frame frameAt(const SequenceInfo& sequence, F32 x, AnimSource& source, bool store,
                 const AnimSource* previous) const;
   /// The animation time (or fraction of the length) at x ms after the start, plus 'extra' ms.
   F32 animTimeAt(const SequenceInfo& sequence, F32 x, const AnimSource& source, F32 extra,
                  bool asFraction) const;
   /// The pose of a node at x ms after the event's start; false when no source has the node.
   bool nodePoseAt(const Timeline& timeline, S32 node, F32 x, Point3F& position,
                   RotationQuatF& rotation) const;
   bool sourcePoseAt(const Timeline& timeline, const AnimSource& source, S32 node, F32 x, Point3F& position,
                     RotationQuatF& rotation) const;
   /// The length of the first source's animation at the event's speed; 0 without it.
   F32 animDuration(const Timeline& timeline) const;
   /// Each named source takes its "_bc" twin where the shape has one.
   void useBallCarrierNames(const Timeline& timeline);
   /// The first source's animation starts on the right foot (its name holds "_rfoot").
   bool startsOnRightFoot() const;
   /// One mix entry of A and B; both animations are timed to last the blended length.
   void setTwoWayMix(const Timeline& timeline, StringTableEntry a, StringTableEntry b, F32 amount, bool loop,
                     bool keepLocomotion);
   /// Entries A-B and C-D mixed by a third; with normalise all four last the blended length.
   void setFourWayMix(const Timeline& timeline, StringTableEntry a, StringTableEntry b, F32 amount1,
                      StringTableEntry c, StringTableEntry d, F32 amount2, F32 amount3, bool loop,
                      bool keepLocomotion, bool normalise);
};

struct Interstate;

struct TimelineEvent
{
   static constexpr S32 kMaxDirect = 16;

   S32 type = TET_Stop;
   F32 time = 0.0f;
   Point2F position = Point2F(0.0f, 0.0f);
   Point2F target = Point2F(0.0f, 0.0f);
   Point2F endPosition = Point2F(0.0f, 0.0f);
   F32 toRotation = -1.0f;
   F32 endTime = 0.0f;
   F32 secondRotation = -1.0f;
   U8 midZone = 0;
   U8 interception = 0;
   F32 landTime = -1.0f;
   S32 forcedAnim = -1;
   S32 forcedVariant = -1;
   S32 tacklerId = -1;
   S32 tackledId = -1;
   S32 idleExtraA = 0;
   S32 idleExtraB = -1;
   U8 overrideFacing = 0;
   F32 facingOverride = -1.0f;
   U8 scriptAdded = 0;
   /// Set by a pass that has placed the event where it must stay; later passes leave it alone.
   U8 fixed = 0;
   S32 id = 0;
   StringTableEntry name = nullptr;
   U8 timeScaled = 0;
   Interstate* directInterstates[kMaxDirect] = {};
   S32 directCount = 0;
   F32 finalFacing = -1111.0f;
   U8 startAngleUnset[kMaxDirect] = {};
   U8 endAngleUnset[kMaxDirect] = {};

   /// A new event takes the next number of the match manager's event counter.
   TimelineEvent();
   /// Copies own deep copies of the direct interstates.
   TimelineEvent(const TimelineEvent& other);
   TimelineEvent& operator=(const TimelineEvent& other);
   TimelineEvent(TimelineEvent&& other) noexcept;
   TimelineEvent& operator=(TimelineEvent&& other) noexcept;
   ~TimelineEvent();

   /// Appends a copy of a direct interstate; false (and an error line) when 16 are held already.
   bool addDirect(const Interstate& state, bool startUnset, bool endUnset);
   void releaseDirect();
};

struct Interstate
{
   S32 type = ISS_Anchor;
   U8 ambient = 0;
   U8 continuePrevious = 0;
   U8 optional = 0;
   F32 definedTime = -1.0f;
   Point2F definedPos = Point2F(-1.0f, -1.0f);
   F32 startAngle = -1.0f;
   F32 endAngle = -1.0f;
   F32 turnAngle = -1.0f;
   U8 ballContact = 0;
   U8 holdsBallAfter = 0;
   U8 spareA = 0;
   U8 continueIntoNext = 0;
   U8 skidOutWithPrevious = 0;
   U8 hasFixedAnim = 0;
   S32 fixedAnim = -1;
   S32 variant = -1;
   S32 chosenVariant = 0;
   F32 speedMix = -1.0f;
   F32 duration = -1.0f;
   U8 spareB = 0;
   U8 variantFromScript = 0;
   Point2F skidPoints[3];
   U8 spareC = 0;
   U8 runAtShallowTurn = 0;
   U8 runEndsInShallowTurn = 0;
   /// The foot-point search at the end of a continued run found nothing to do.
   U8 introDone = 0;
   U8 disabled = 0;
   F32 startTime = -1.0f;
   F32 endTime = -1.0f;
   Point2F startPos = Point2F(-1.0f, -1.0f);
   Point2F endPos = Point2F(-1.0f, -1.0f);
   Point2F locoEndPos = Point2F(0.0f, 0.0f);
   F32 locoDistance = 0.0f;
   Point2F spanDirection = Point2F(1.0f, 0.0f);
   F32 speed = 1.0f;
   F32 animOffset = 0.0f;
   AnimProgramEvent animEvent;
   Vector<MoveKeyframe> moveKeys;
   Vector<RotKeyframe> rotKeys;
   S32 id = -1;
   S32 idleExtraA = 0;
   S32 idleExtraB = -1;
   F32 throwDistance = -1.0f;
   U8 pinnedLoop = 0;
   U8 spareE = 0;
   F32 rotateKeyDelay = 0.0f;
   const AnimVariantRecord* variantRecord = nullptr;
   U8 needsRoom = 0;
   /// The sub-animation a stay-in-place state plays (set by the paced step before it); -1: its first.
   S32 subAnimOverride = -1;
   /// The walk cycle's phase (0 to 1) where a continued run ends.
   F32 phase = 0.0f;

   bool isAnchor() const { return type == ISS_Anchor; }
   bool isThrowEntry() const { return type == ISS_Throw_Standing_In || type == ISS_Throw_Running_In; }
   bool isStandingCatch() const { return type == ISS_Catch_Standing_In || type == ISS_Catch_Standing_Out; }

   /// An anchor at a position and time.
   static Interstate anchor(const Point2F& position, F32 time);
   /// A state of a kind with its start and end angles and the flags its kind carries.
   static Interstate ofKind(S32 kind, F32 startAngle, F32 endAngle);
};

/// The interstates of one unit's build, in play order; owns them.
class InterstateList
{
public:
   InterstateList() = default;
   InterstateList(const InterstateList&) = delete;
   InterstateList& operator=(const InterstateList&) = delete;
   ~InterstateList() { clear(); }

   /// Appends a copy of the state completed from its event (the caller's keyframe lists are
   /// emptied); 'allowVariant' lets the event's forced variant in.
   Interstate& add(const TimelineEvent& event, Interstate& state, bool allowVariant = true);
   /// Appends a copy of a state as it is.
   Interstate& append(const Interstate& state);
   void removeLast();
   void clear();

   U32 size() const { return mStates.size(); }
   bool empty() const { return mStates.empty(); }
   Interstate& operator[](U32 i) { return *mStates[i]; }
   const Interstate& operator[](U32 i) const { return *mStates[i]; }
   Interstate& last() { return *mStates.last(); }

private:
   Vector<Interstate*> mStates;
};

/// A stretch of an idle state that scripts can vary: its times, headings and the event's two idle
/// values.
struct IdleSpan
{
   F32 startTime = 0.0f;
   F32 endTime = 0.0f;
   F32 startHeading = 0.0f;
   F32 endHeading = 0.0f;
   S32 param = 0;
   S32 param2 = -1;
};

/// Inserts each key of the sorted source into the sorted target and collapses neighbours of equal
/// time: the later survives when the earlier's interstate id is smaller or the later's is -2.
/// 'source' is emptied and freed.
void mergeMoveKeys(Vector<MoveKeyframe>& target, Vector<MoveKeyframe>& source);
void mergeRotKeys(Vector<RotKeyframe>& target, Vector<RotKeyframe>& source);
void insertRotKeySorted(Vector<RotKeyframe>& keys, const RotKeyframe& key);

/// The play's event counter: each new event takes the next number. The match manager restarts it
/// when it sets up a play.
S32 takeTimelineEventId();
/// The number the next event takes.
S32 peekTimelineEventId();
void resetTimelineEventIds(S32 next = 0);

/// The interstate id counter: ids are unique across the units of a play and keep growing across
/// builds. The first id of a build; a build advances the counter by its list's length.
S32 peekInterstateId();
void advanceInterstateIds(S32 count);
void resetInterstateIds(S32 next = 0);
