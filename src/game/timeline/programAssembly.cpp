// The second half of a unit's animation-program build: the interstates between each pair of anchors
// get their animations chosen and timed, then everything is merged into the unit's programs and a
// ball keyframe is placed at every ball contact.

#include "game/timeline/programAssembly.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/animSelection.h"
#include "game/timeline/interstateBuild.h"
#include "game/timeline/outcomePrep.h"
#include "game/timeline/timeline.h"
#include "math/mRandom.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
/// How often one stretch may make the walk re-request the stretch before it.
const S32 kMaxStretchRetries = 2;

/// Lays out every stretch between two anchors. A stretch that cannot fit the animation its
/// predecessor's last state carries into it has that predecessor laid out again with its last
/// variant left free; after two such retries the stretch is laid out as it is.
void layOutStretches(Timeline& timeline, InterstateList& states, MRandomLCG& random)
{
   const S32 size = S32(states.size());
   if (size < 2)
      return;
   std::vector<S32> retries(size_t(size), 0);
   S32 from = 0, previous = -1;
   bool retry = false;
   for (S32 a = 1; a < size && from < size - 1; a++)
   {
      if (!states[U32(a)].isAnchor())
         continue;
      bool laidOut = requestAnimPersist(timeline, states, from, a, retry, random);
      if (!laidOut && (previous == -1 || retries[size_t(a)] >= kMaxStretchRetries))
      {
         requestAnimPersist(timeline, states, from, a, true, random);
         laidOut = true;
      }
      if (laidOut)
      {
         previous = from;
         from = a;
         retry = false;
      }
      else
      {
         retries[size_t(a)]++;
         from = previous;
         a = previous;
         retry = true;
      }
   }
}

/// The nearest non-anchor state before the index; -1.
S32 earlierState(const InterstateList& states, S32 index)
{
   for (S32 i = index - 1; i >= 0; i--)
      if (!states[U32(i)].isAnchor())
         return i;
   return -1;
}

bool holdsBallAt(const Timeline& timeline, const Timeline* ball, const InterstateList& states, S32 index)
{
   const Interstate& state = states[U32(index)];
   const S32 holder = ball ? ball->sampleBallKeyframes(fromSimTime(state.startTime), false).holder : -1;
   if (holder == timeline.unitId)
      return true;
   if (!timeline.turnAfterAttainBallByTackle)
      return false;
   return state.startTime <= 0.0f ||
          (index + 1 < S32(states.size()) && states[U32(index + 1)].definedTime > 0.0f);
}

/// When in a contact state the ball is touched: its animation's ball time played at the state's
/// speed, or just inside the state when the animation names none.
F32 contactTime(const InterstateList& states, S32 index, const AnimVariantRecord* record)
{
   const Interstate& state = states[U32(index)];
   F32 b0 = -1.0f;
   if (record)
      b0 = !record->entries.empty() ? record->entries[0].ballTime
                                    : (record->ballTimes.empty() ? -1.0f : record->ballTimes[0]);
   if (b0 == -1.0f)
      return state.holdsBallAfter ? state.startTime + 1.0f : state.endTime - 1.0f;
   F32 c = b0;
   if (!record->entries.empty() && record->ballTimes.size() > 1 && record->groupCount() >= 2 &&
       !record->groupEntries[1].empty())
   {
      const S32 partner = record->groupEntries[1][0];
      const F32 mix = std::isfinite(state.speedMix) && state.speedMix != -1.0f ? state.speedMix : 0.0f;
      if (partner >= 0 && partner < S32(record->entries.size()))
         c = b0 + (record->entries[U32(partner)].ballTime - b0) * mix;
   }
   const F32 speed = state.speed != 0.0f && std::isfinite(state.speed) ? state.speed : 1.0f;
   F32 time = c / speed + state.startTime;
   if (state.continuePrevious && index >= 2)
   {
      const Interstate& continued = states[U32(index - 2)];
      time -= (continued.endTime - continued.startTime) * continued.speed;
   }
   if (time >= state.endTime)
      time = state.endTime - 0.1f;
   return time;
}

BallKeyframe contactKeyframe(const Timeline& timeline, const Interstate& state,
                             const AnimVariantRecord* record, F32 time)
{
   const bool second = record && record->useSecondBallBone;
   const MatrixF& bone = timeline.ballBones[second ? 1 : 0];
   const Point2F unit = timeline.sampleMoveProgram(time, false);
   const F32 facing = timeline.sampleRotProgram(time);
   Point3F p = bone.getPosition();
   if (second)
   {
      const F32 radians = facing * F32(M_PI) / 180.0f;
      const F32 x = p.x, y = -p.y;
      p.x = x * std::cos(radians) - y * std::sin(radians);
      p.y = -(x * std::sin(radians) + y * std::cos(radians));
   }
   BallKeyframe key;
   key.time = time;
   key.position = Point3F(2.0f * p.x + 0.1f * unit.x, 2.0f * p.y - 0.1f * unit.y, 2.0f * p.z);
   key.secondPosition = key.position;
   key.rotation.setFromMatrix(bone);
   key.held = state.holdsBallAfter;
   key.holder = state.holdsBallAfter ? timeline.unitId : -1;
   key.secondBallBone = second ? 1 : 0;
   key.interstate = state.type;
   key.interstateId = state.id;
   key.name = gInternTable->intern("animation findBallPos");
   key.throwStart = state.isThrowEntry() ? 1 : 0;
   key.standingCatch = state.isStandingCatch() ? 1 : 0;
   key.pickup = state.type == ISS_Ball_Pickup ? 1 : 0;
   return key;
}

void addBallContacts(Timeline& timeline, const InterstateList& states, S32 end)
{
   const AnimDatabase* database = animDatabaseOf(timeline.animData);
   for (S32 i = 0; i < end; i++)
   {
      const Interstate& state = states[U32(i)];
      if (!state.ballContact)
         continue;
      const AnimVariantRecord* record =
          database ? database->variant(state.type, state.chosenVariant) : nullptr;
      BallKeyframe key = contactKeyframe(timeline, state, record, contactTime(states, i, record));
      timeline.insertBallKeyframe(key);
      if (record && record->switchToSecondBB)
      {
         // Goes in just after the first: a sorted insert would overwrite the first's flag.
         key.secondBallBone = 1;
         U32 at = 0;
         while (at < timeline.ballKeys.size() && timeline.ballKeys[at].time <= key.time)
            at++;
         timeline.ballKeys.insert(at, key);
      }
   }
}
} // namespace

namespace
{
void buildWith(Timeline& timeline, const Vector<Timeline*>& timelines, const Timeline* ball,
               MRandomLCG& random)
{
   timeline.building = true;
   InterstateBuild build;
   generateInterstates(timeline, timelines, ball, build);
   assembleAnimationProgram(timeline, build, ball, random);
   timeline.buildClock = 0.0f;
   timeline.building = false;
}
} // namespace

void assembleAnimationProgram(Timeline& timeline, InterstateBuild& build, const Timeline* ball,
                              MRandomLCG& random)
{
   InterstateList& states = build.states;
   const S32 size = S32(states.size());
   S32 id = peekInterstateId();
   for (S32 i = 0; i < size; i++)
      states[U32(i)].id = states[U32(i)].isAnchor() ? -3 : id++;

   layOutStretches(timeline, states, random);
   advanceInterstateIds(size);
   // States after the last anchor belong to no stretch and were never timed: they are left out.
   S32 laidOut = 0;
   for (S32 i = 0; i < size; i++)
      if (states[U32(i)].isAnchor())
         laidOut = i;

   for (S32 i = 0; i < laidOut; i++)
   {
      Interstate& state = states[U32(i)];
      if (state.isAnchor())
         continue;
      const S32 previous = earlierState(states, i);
      F32 time = 0.0f;
      if (previous >= 0 && bespokeTransitionTime(states[U32(previous)].type, state.type, time))
         state.animEvent.transitionTime = time;
      if (holdsBallAt(timeline, ball, states, i))
         state.animEvent.useBallCarrierNames(timeline);
   }

   mergeMoveKeys(timeline.moveProgram, build.extraMoveKeys);
   mergeRotKeys(timeline.rotProgram, build.extraRotKeys);

   // Room for every event the loop adds at once: the program grows by a step at a time otherwise,
   // moving its (large) events again at every step.
   U32 adding = 0;
   for (S32 i = 0; i < laidOut; i++)
      if (!states[U32(i)].isAnchor() && !states[U32(i)].disabled)
         adding++;
   timeline.animProgram.reserve(timeline.animProgram.size() + adding);
   for (S32 i = 0; i < laidOut; i++)
   {
      Interstate& state = states[U32(i)];
      if (state.isAnchor() || state.disabled)
         continue;
      state.animEvent.interstateId = state.id;
      timeline.addEventToProgram(state.animEvent);
      Vector<MoveKeyframe> moveKeys = state.moveKeys;
      mergeMoveKeys(timeline.moveProgram, moveKeys);
      Vector<RotKeyframe> rotKeys = state.rotKeys;
      mergeRotKeys(timeline.rotProgram, rotKeys);
   }

   // Script post-processing may run the program passes on this timeline.
   const bool wasBuilding = timeline.building;
   timeline.building = false;
   char unit[16];
   std::snprintf(unit, sizeof(unit), "%d", timeline.unitId);
   const char* argv[] = {"doPostProcessAnims", unit};
   callTimelineScript(2, argv);
   timeline.building = wasBuilding;

   addBallContacts(timeline, states, laidOut);
   states.clear();
   build.extraMoveKeys.clear();
   build.extraRotKeys.clear();
}

void Timeline::buildAnimationProgram(const Vector<Timeline*>& timelines, const Timeline* ball)
{
   // The ball's timeline keys its flight instead of a unit's animations.
   if (kind == BallKind)
      buildBallFlightProgram();
   else
      buildWith(*this, timelines, ball, DedavudeZozoroz::displayGenerator());
}

void buildPlayTimelines(const Vector<Timeline*>& units, Timeline& ball, MRandomLCG& display, S32 seed)
{
   display.reseed(seed);
   for (Timeline* unit : units)
   {
      // Times become simulation times first, so the waits, catches and throws are noted in them.
      unit->prepareForBuild();
      for (U32 i = 0; i < unit->events.size();)
         if (unit->noteBallEvent(unit->events[i]))
            unit->events.erase(i);
         else
            i++;
   }
   for (Timeline* unit : units)
      buildWith(*unit, units, &ball, display);
   mergeUnitBallKeys(ball.ballKeys, units);
   startTrackAtTackle(ball.ballKeys, units);
   ball.buildBallFlight();
   for (Timeline* unit : units)
      unit->buildHeadLook(units, &ball);
}
