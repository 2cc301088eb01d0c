#include "game/timeline/timelineRecords.h"

#include "console/console.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/keyedLists.h"

#include <utility>
#include <vector>

namespace
{
S32 sNextEventId = 0;
S32 sNextInterstateId = 0;

/// Which kinds take an end angle of their own and which flags they carry; the kinds not listed take
/// their angles as given (only scripts build them).
struct KindTraits
{
   S32 kind;
   bool endAngle;
   U8 ambient;
   U8 ballContact;
   U8 holdsBallAfter;
   U8 needsRoom;
};

const KindTraits kKinds[] = {
    {ISS_Into_Run, true, 0, 0, 0, 1},
    {ISS_Run, false, 1, 0, 0, 0},
    {ISS_Out_Run, true, 0, 0, 0, 0},
    {ISS_Skid_Turn_In, true, 0, 0, 0, 1},
    {ISS_Skid_Turn_Out, true, 0, 0, 0, 1},
    {ISS_Shallow_Skid_Turn_In, true, 0, 0, 0, 1},
    {ISS_Throw_Standing_In, true, 0, 1, 0, 0},
    {ISS_Throw_Standing_Out, false, 0, 0, 0, 0},
    {ISS_Throw_Running_In, true, 0, 1, 0, 0},
    {ISS_Throw_Running_Out, false, 0, 0, 0, 0},
    {ISS_Throw_Stop_In, true, 0, 1, 0, 0},
    {ISS_Throw_Stop_Out, false, 0, 0, 0, 0},
    {ISS_Catch_Standing_In, true, 0, 1, 1, 0},
    {ISS_Catch_Standing_Out, false, 0, 0, 0, 0},
    {ISS_Catch_Running_In, true, 0, 1, 1, 0},
    {ISS_Catch_Running_Out, true, 0, 0, 0, 0},
    {ISS_Batdown_Standing_In, true, 0, 1, 1, 0},
    {ISS_Batdown_Standing_Out, false, 0, 0, 0, 0},
    {ISS_Batdown_Running_In, true, 0, 1, 1, 0},
    {ISS_Batdown_Running_Out, false, 0, 1, 0, 0},
    {ISS_Batdown_Loop, false, 1, 0, 0, 0},
    {ISS_Ball_Pickup, false, 0, 1, 1, 0},
    {ISS_RunScore_Celebration, false, 0, 1, 1, 0},
    {ISS_RunScore_CelebMidZone, false, 0, 1, 1, 0},
    {ISS_StandScore_Celebration, false, 0, 1, 1, 0},
    {ISS_StandScore_CelebMidZone, false, 0, 1, 1, 0},
    {ISS_CatchVictim_Catch, true, 0, 1, 1, 0},
    {ISS_Into_Idle, false, 0, 0, 0, 0},
    {ISS_Step, true, 0, 0, 0, 0},
    {ISS_Run_Step, true, 0, 0, 0, 0},
    {ISS_NewStep, true, 0, 0, 0, 0},
    {ISS_NewStep_Out, false, 0, 0, 0, 0},
    {ISS_Out_Run_Into_Step, true, 0, 0, 0, 0},
    {ISS_SideStep, true, 0, 0, 0, 0},
    {ISS_Stunned_In, true, 0, 0, 0, 0},
    {ISS_Stunned_Out, false, 0, 0, 0, 0},
    {ISS_Hit_In, true, 0, 0, 0, 0},
    {ISS_Hit_Out, false, 0, 0, 0, 0},
    {ISS_Stunned_Loop, false, 1, 0, 0, 0},
    {ISS_Grapple_Loop, false, 1, 0, 0, 0},
    {ISS_GrappleTackle_Loop, false, 1, 0, 0, 0},
    {ISS_Tackle_Loop, false, 1, 0, 0, 0},
    {ISS_Tackled_Loop, false, 1, 0, 0, 0},
    {ISS_Knocker_Loop, false, 1, 0, 0, 0},
    {ISS_KnockedDown_Loop, false, 1, 0, 0, 0},
    {ISS_TakedownAttacker_Loop, false, 1, 0, 0, 0},
    {ISS_TakedownVictim_Loop, false, 1, 0, 0, 0},
    {ISS_CatchAttacker_Loop, false, 1, 0, 0, 0},
    {ISS_CatchVictim_Loop, false, 1, 0, 0, 0},
    {ISS_Grapple_In, true, 0, 0, 0, 0},
    {ISS_Grapple_Out, true, 0, 0, 0, 0},
    {ISS_GrappleTackle_In, false, 0, 0, 0, 0},
    {ISS_GrappleTackle_Out, false, 0, 0, 0, 0},
    {ISS_Tackle_In, true, 0, 0, 0, 0},
    {ISS_Tackled_In, false, 0, 0, 0, 0},
    {ISS_Knocker_In, false, 0, 0, 0, 0},
    {ISS_KnockedDown_In, false, 0, 0, 0, 0},
    {ISS_TakedownAttacker_In, false, 0, 0, 0, 0},
    {ISS_TakedownVictim_In, false, 0, 0, 0, 0},
    {ISS_CatchAttacker_In, false, 0, 0, 0, 0},
    {ISS_CatchVictim_In, false, 0, 0, 0, 0},
    {ISS_GrappleTackle_Pre, true, 0, 0, 0, 1},
    {ISS_Tackle_Pre, true, 0, 0, 0, 1},
    {ISS_Knocker_Pre, false, 0, 0, 0, 1},
    {ISS_TakedownAttacker_Pre, false, 0, 0, 0, 1},
    {ISS_CatchAttacker_Pre, false, 0, 0, 0, 1},
};

const KindTraits* traitsOf(S32 kind)
{
   for (const KindTraits& traits : kKinds)
      if (traits.kind == kind)
         return &traits;
   return nullptr;
}

/// The rule of both key merges: each source key goes in before the first target key of the same or a
/// later time (the search resumes after the previous one), then equal-time neighbours collapse from
/// the end: the later survives when the earlier's interstate id is smaller or the later's is -2.
/// A program takes one merge for each of its interstates, so the merge works in place: the keys
/// before the first source key's place and before the first equal-time pair stay where they are,
/// and only the tail behind them moves.
template<class Key> void mergeKeys(Vector<Key>& target, Vector<Key>& source)
{
   const U32 count = target.size(), incoming = source.size();
   if (incoming > 0)
   {
      // Each source key's place among the target keys, found as a merge from the front finds it.
      std::vector<U32> places(incoming);
      U32 next = 0;
      for (U32 j = 0; j < incoming; j++)
      {
         while (next < count && target[next].time < source[j].time)
            next++;
         places[j] = next;
      }
      // Filled from the back: the target keys after a place move up by the source keys before them.
      target.setSize(count + incoming);
      U32 from = count, to = count + incoming;
      for (U32 j = incoming; j-- > 0;)
      {
         while (from > places[j])
            target[--to] = target[--from];
         target[--to] = source[j];
      }
   }
   // The keys before the first pair of one time survive as they are (a time that is no number
   // equals nothing); from there on each key meets, from the end, the survivor of the keys after it
   // of its time.
   const U32 size = target.size();
   U32 first = 0;
   while (first + 1 < size && target[first].time != target[first + 1].time)
      first++;
   if (first + 1 < size)
   {
      U32 survivor = size - 1;
      for (U32 i = size - 1; i-- > first;)
      {
         const Key& earlier = target[i];
         if (target[survivor].time != earlier.time)
            target[--survivor] = earlier;
         else if (!(earlier.interstateId < target[survivor].interstateId ||
                    target[survivor].interstateId == -2))
            target[survivor] = earlier;
      }
      U32 kept = first;
      for (U32 i = survivor; i < size; i++)
         target[kept++] = target[i];
      target.setSize(kept);
   }
   source.freeStorage();
}
} // namespace

// --- program events -----------------------------------------------------------------------------------

AnimProgramEvent::AnimProgramEvent()
{
   reset();
}

void AnimProgramEvent::reset()
{
   isMix = 0;
   interstate = 0;
   single.name = gInternTable->emptyEntry();
   speed = 1.0f;
   transitionTime = 0.0f;
   offset = 0.0f;
   percentOffset = 0.0f;
   blend = 1;
   mixCount = 0;
   variant = nullptr;
   interstateId = -1;
   workA = -1.0f;
   useStoredAnimTime = 0;
   contPrev = 0;
   workB = -1.0f;
   isSkidTurn = 0;
   continuesRun = 0;
   hasLayers = 0;
   for (S32& work : layerSlots)
      work = -1;
   for (AnimMix& mix : mixes)
   {
      if (!mix.sourceA.name)
         mix.sourceA.name = gInternTable->emptyEntry();
      if (!mix.sourceB.name)
         mix.sourceB.name = gInternTable->emptyEntry();
   }
}

// --- timeline events ------------------------------------------------------------------------------------

S32 takeTimelineEventId()
{
   return sNextEventId++;
}

S32 peekTimelineEventId()
{
   return sNextEventId;
}

void resetTimelineEventIds(S32 next)
{
   sNextEventId = next;
}

TimelineEvent::TimelineEvent() : id(takeTimelineEventId()), name(gInternTable->intern("not specified")) {}

TimelineEvent::TimelineEvent(const TimelineEvent& other)
{
   *this = other;
}

TimelineEvent& TimelineEvent::operator=(const TimelineEvent& other)
{
   if (this == &other)
      return *this;
   releaseDirect();
   type = other.type;
   time = other.time;
   position = other.position;
   target = other.target;
   endPosition = other.endPosition;
   toRotation = other.toRotation;
   endTime = other.endTime;
   secondRotation = other.secondRotation;
   midZone = other.midZone;
   interception = other.interception;
   landTime = other.landTime;
   forcedAnim = other.forcedAnim;
   forcedVariant = other.forcedVariant;
   tacklerId = other.tacklerId;
   tackledId = other.tackledId;
   idleExtraA = other.idleExtraA;
   idleExtraB = other.idleExtraB;
   overrideFacing = other.overrideFacing;
   facingOverride = other.facingOverride;
   scriptAdded = other.scriptAdded;
   fixed = other.fixed;
   id = other.id;
   name = other.name;
   timeScaled = other.timeScaled;
   finalFacing = other.finalFacing;
   // Each copy owns its own direct interstates, so that deleting one event leaves the other whole.
   directCount = 0;
   for (S32 i = 0; i < other.directCount && i < kMaxDirect; i++)
      if (other.directInterstates[i])
         directInterstates[directCount++] = new Interstate(*other.directInterstates[i]);
   for (S32 i = 0; i < kMaxDirect; i++)
   {
      startAngleUnset[i] = other.startAngleUnset[i];
      endAngleUnset[i] = other.endAngleUnset[i];
   }
   return *this;
}

TimelineEvent::TimelineEvent(TimelineEvent&& other) noexcept
{
   *this = std::move(other);
}

TimelineEvent& TimelineEvent::operator=(TimelineEvent&& other) noexcept
{
   if (this == &other)
      return *this;
   releaseDirect();
   Interstate* held[kMaxDirect];
   const S32 count = other.directCount;
   for (S32 i = 0; i < kMaxDirect; i++)
   {
      held[i] = other.directInterstates[i];
      other.directInterstates[i] = nullptr;
   }
   other.directCount = 0;
   *this = static_cast<const TimelineEvent&>(other);
   for (S32 i = 0; i < kMaxDirect; i++)
      directInterstates[i] = held[i];
   directCount = count;
   return *this;
}

TimelineEvent::~TimelineEvent()
{
   releaseDirect();
}

bool TimelineEvent::addDirect(const Interstate& state, bool startUnset, bool endUnset)
{
   if (directCount < 0 || directCount >= kMaxDirect)
   {
      Con::errorPrintf("TimelineEvent::addDirect - an event holds at most %d interstates", kMaxDirect);
      return false;
   }
   startAngleUnset[directCount] = startUnset ? 1 : 0;
   endAngleUnset[directCount] = endUnset ? 1 : 0;
   directInterstates[directCount++] = new Interstate(state);
   return true;
}

void TimelineEvent::releaseDirect()
{
   for (Interstate*& state : directInterstates)
   {
      delete state;
      state = nullptr;
   }
   directCount = 0;
}

// --- interstates ------------------------------------------------------------------------------------------

Interstate Interstate::anchor(const Point2F& position, F32 time)
{
   Interstate state;
   state.type = ISS_Anchor;
   state.definedTime = time;
   state.definedPos = position;
   return state;
}

Interstate Interstate::ofKind(S32 kind, F32 startAngle, F32 endAngle)
{
   Interstate state;
   state.type = kind;
   state.startAngle = startAngle;
   state.endAngle = endAngle;
   if (kind == ISS_Idle)
   {
      state.ambient = 1;
      return state;
   }
   if (const KindTraits* traits = traitsOf(kind))
   {
      if (!traits->endAngle)
         state.endAngle = startAngle;
      state.ambient = traits->ambient;
      state.ballContact = traits->ballContact;
      state.holdsBallAfter = traits->holdsBallAfter;
      state.needsRoom = traits->needsRoom;
   }
   return state;
}

Interstate& InterstateList::add(const TimelineEvent& event, Interstate& state, bool allowVariant)
{
   Interstate& added = append(state);
   state.moveKeys.freeStorage();
   state.rotKeys.freeStorage();
   if (!added.isAnchor() && allowVariant && event.forcedVariant >= 0)
      added.variant = event.forcedVariant;
   if (event.forcedAnim >= 0)
   {
      added.hasFixedAnim = 1;
      added.fixedAnim = event.forcedAnim;
   }
   added.optional = isOptionalAnimType(added.type) ? 1 : 0;
   if (added.type == ISS_Idle)
   {
      added.idleExtraA = event.idleExtraA;
      added.idleExtraB = event.idleExtraB;
   }
   return added;
}

Interstate& InterstateList::append(const Interstate& state)
{
   mStates.push_back(new Interstate(state));
   return *mStates.last();
}

void InterstateList::removeLast()
{
   if (mStates.empty())
      return;
   delete mStates.last();
   mStates.pop_back();
}

void InterstateList::clear()
{
   for (Interstate* state : mStates)
      delete state;
   mStates.freeStorage();
}

// --- keyframe lists
// ------------------------------------------------------------------------------------------

void mergeMoveKeys(Vector<MoveKeyframe>& target, Vector<MoveKeyframe>& source)
{
   mergeKeys(target, source);
}

void mergeRotKeys(Vector<RotKeyframe>& target, Vector<RotKeyframe>& source)
{
   mergeKeys(target, source);
}

void insertRotKeySorted(Vector<RotKeyframe>& keys, const RotKeyframe& key)
{
   KeyedList::insertSorted(keys, key);
}

S32 peekInterstateId()
{
   return sNextInterstateId;
}

void advanceInterstateIds(S32 count)
{
   // Stays at the largest id rather than overflow.
   sNextInterstateId = count > 0 && sNextInterstateId > S32_MAX - count ? S32_MAX : sNextInterstateId + count;
}

void resetInterstateIds(S32 next)
{
   sNextInterstateId = next;
}
