// Interstate generation: each timeline event of a unit becomes a fixed run of anchors (a position
// at a time) and animation states (a kind with the facing at its start and end), keeping a running
// facing so that every state starts where the previous one left the unit.

#include "game/timeline/interstateBuild.h"

#include "game/encounter/gameCoordinates.h"
#include "game/timeline/keyedLists.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Expands a unit's events in list order into one shared InterstateBuild, which holds the states,
// the extra keys and the running facing. generateInterstates empties the earlier results, lets
// openInterstates lay down a wait at time 0, and then runs one EventExpansion per event. Each
// expansion reads the facing the previous one left and writes the one the next starts from, so
// events cannot be expanded singly or out of order. States added before an event's anchor lead up
// to its moment, those added after it follow on. Some expansions also look at neighbouring events
// or change the last state already in the list.
constexpr F32 kUnsetFacing = -1111.0f;

F32 headingFrom(const Point2F& from, const Point2F& to)
{
   return GameMath::headingOf(to - from);
}

// The kind is checked as well as the id, so only a unit's timeline can match; returns null when no
// unit has the id.
const Timeline* timelineOfUnit(const Vector<Timeline*>& timelines, S32 unitId)
{
   for (const Timeline* other : timelines)
      if (other && other->kind == Timeline::UnitKind && other->unitId == unitId)
         return other;
   return nullptr;
}

/// Where the ball is at 't' while programs are being built: in flight, the ball's track; held, the
/// holder's event move keys, or without them its event in force. The holder's own program may be
/// built already or not yet, so it is never read: the opening is the same in any build order.
BallWhereabouts openingBallAt(F32 t, const Vector<Timeline*>& timelines, const Timeline* ball)
{
   BallWhereabouts where = ballPositionAt(t, timelines, ball);
   // Without a known holder the result of ballPositionAt stands as it is, which covers a ball in
   // flight.
   const Timeline* holder = where.holder >= 0 ? timelineOfUnit(timelines, where.holder) : nullptr;
   if (!holder)
      return where;
   if (!holder->eventMoveProgram.empty())
   {
      where.position = Timeline::sampleMoveKeys(holder->eventMoveProgram, t, false);
      return where;
   }
   where.position = holder->unitPosition;
   // The last event not later than 't' gives the place. The first event counts even when it lies
   // ahead: with events at 500 and 2000, both t = 0 and t = 1000 give the first one's position.
   for (const TimelineEvent& event : holder->events)
   {
      if (event.time > t && &event != &holder->events[0])
         break;
      where.position = event.position;
   }
   return where;
}

/// Expands one event; 'i' is its index in the timeline's list.
class EventExpansion
{
public:
   // Holds a reference into the event list, so the list must not grow or shrink while an event is
   // being expanded.
   EventExpansion(Timeline& timeline, InterstateBuild& build, S32 i)
       : mTimeline(timeline), mBuild(build), mIndex(i), mEvent(timeline.events[U32(i)]),
         mLast(i + 1 >= S32(timeline.events.size()))
   {
   }

   void run();

private:
   Timeline& mTimeline;
   InterstateBuild& mBuild;
   const S32 mIndex;
   TimelineEvent& mEvent;
   const bool mLast;
   // The facing is shared through the build, so a write to it is what the next event starts from.
   F32& f() { return mBuild.facing; }

   // The facing handed on to the next event: the event's own override if it has one, otherwise the
   // one the expansion arrived at.
   F32 ov(F32 x) const { return mEvent.overrideFacing ? mEvent.facingOverride : x; }
   F32 headingTo(const Point2F& p) const { return headingFrom(mEvent.position, p); }
   // Null for the last event, so callers test mLast or the pointer first.
   const TimelineEvent* next() const { return mLast ? nullptr : &mTimeline.events[U32(mIndex + 1)]; }
   const TimelineEvent* nextMovement() const { return mTimeline.nextMovementEvent(mIndex); }

   // Callers finish with the returned reference before they add the next state.
   Interstate& anchor(const Point2F& p, F32 t)
   {
      Interstate state = Interstate::anchor(p, t);
      return mBuild.states.add(mEvent, state);
   }
   Interstate& state(S32 kind, F32 a, F32 b, bool allowVariant = true)
   {
      Interstate s = Interstate::ofKind(kind, a, b);
      return mBuild.states.add(mEvent, s, allowVariant);
   }
   Interstate& state(S32 kind, F32 a) { return state(kind, a, a); }
   // With an override the unit turns during the idle, so that the idle ends in the facing that
   // ov() hands on: from 90 with an override of 180 it runs from 90 to 180.
   Interstate& idle(F32 a, bool allowVariant = true)
   {
      return state(ISS_Idle, a, mEvent.overrideFacing ? mEvent.facingOverride : a, allowVariant);
   }
   // Collected apart from the states, for moments that need a key but no anchor.
   void extraMoveKey(F32 t, const Point2F& p)
   {
      MoveKeyframe key;
      key.time = t;
      key.x = p.x;
      key.y = p.y;
      KeyedList::insertSorted(mBuild.extraMoveKeys, key);
   }
   void extraRotKey(F32 t, F32 heading)
   {
      RotKeyframe key;
      key.time = t;
      key.heading = heading;
      insertRotKeySorted(mBuild.extraRotKeys, key);
   }

   void stop();
   void step();
   void runStep();
   void skidTurn(S32 inKind, bool outWithPrevious);
   void shallowTurn();
   void score(bool standing);
   void direct();
};

void EventExpansion::stop()
{
   const TimelineEvent& e = mEvent;
   // A toRotation of -1 means no turn: the unit stops in the facing it ran with. The stops made by
   // the chase reduction come in this way.
   const F32 s = e.toRotation == -1.0f ? f() : e.toRotation;
   state(ISS_Out_Run, f(), s);
   anchor(e.position, e.time);
   // Before a pickup the move into idle is left out, as the pickup has its own animation and
   // settles into idle afterwards.
   if (mLast || next()->type != TET_BallPickedUp)
      state(ISS_Into_Idle, s);
   idle(s);
   f() = ov(s);
}

void EventExpansion::step()
{
   const TimelineEvent& e = mEvent;
   const F32 r = e.toRotation;
   if (e.secondRotation == -1.0f)
   {
      // Steps of 1000 units or more use a separate pair of animations.
      const bool longStep = (e.endPosition - e.position).len() >= 1000.0f;
      anchor(e.position, e.time);
      state(longStep ? ISS_NewStep : ISS_Step, f(), r);
      anchor(e.endPosition, e.endTime);
      state(longStep ? ISS_NewStep_Out : ISS_Into_Idle, r);
      idle(r);
      f() = ov(r);
      return;
   }
   const F32 r2 = e.secondRotation;
   // A step with two turns borrows up to 400 from the gap before the next event, at most half of
   // it. For a step from 1000 to 1400 and a next event at 2000, w is 1400 + 300 = 1700.
   const F32 w = mLast ? e.endTime : e.endTime + std::min(400.0f, 0.5f * (next()->time - e.endTime));
   // The second turn gets the last 30 percent of the time, at most 220. In the same example that
   // is 210, so the unit arrives at 1490 and turns until 1700.
   const F32 m = w - std::min(220.0f, 0.3f * (w - e.time));
   anchor(e.position, e.time);
   state(ISS_Step, f(), r);
   anchor(e.endPosition, m);
   state(ISS_Step, r, r2);
   anchor(e.endPosition, w);
   state(ISS_Into_Idle, r2);
   idle(r2);
   f() = ov(r2);
}

void EventExpansion::runStep()
{
   const TimelineEvent& e = mEvent;
   const F32 r = e.toRotation;
   anchor(e.position, e.time);
   state(ISS_Run_Step, f(), r);
   anchor(e.endPosition, e.endTime);
   if (e.secondRotation == -1.0f)
   {
      state(ISS_Into_Idle, r);
      idle(r);
      f() = ov(r);
      return;
   }
   const F32 r2 = e.secondRotation;
   // Without a following event the gap counts as 1000, which leaves the second turn its full 220.
   F32 n = e.endTime + 1000.0f;
   if (const TimelineEvent* following = next())
   {
      n = following->time;
      // A direct event really begins with its first state, so that state's time limits the gap. It
      // can still be read because direct() releases the states only when its own turn comes.
      if (following->type == TET_Direct_ISS && following->directCount > 0 && following->directInterstates[0])
         n = following->directInterstates[0]->definedTime;
   }
   // The second turn takes 90 percent of the gap, at most 220: with an end at 1400 and the next
   // event at 1600 it lasts 180, until 1580.
   const F32 m = e.endTime + std::min(220.0f, 0.9f * (n - e.endTime));
   state(ISS_Step, r, r2);
   anchor(e.endPosition, m);
   state(ISS_Into_Idle, r2);
   idle(r2);
   f() = ov(r2);
}

void EventExpansion::skidTurn(S32 inKind, bool outWithPrevious)
{
   const TimelineEvent* n = nextMovement();
   // A turn needs an event on both sides. Without them nothing is added, not even an anchor, and
   // the facing stays.
   if (mLast || mIndex < 1 || !n)
      return;
   const F32 w = headingTo(n->position);
   Interstate& in = state(inKind, f(), w);
   // The points before, at and after the turn. The last is the very next event, while the heading
   // above goes to the next movement event, which may be a later one.
   in.skidPoints[0] = mTimeline.events[U32(mIndex - 1)].position;
   in.skidPoints[1] = mEvent.position;
   in.skidPoints[2] = mTimeline.events[U32(mIndex + 1)].position;
   anchor(mEvent.position, mEvent.time);
   // The facing is not updated until the end, so the way in and the way out both span the whole
   // turn from old to new heading.
   Interstate& out = state(ISS_Skid_Turn_Out, f(), w);
   out.skidOutWithPrevious = outWithPrevious ? 1 : 0;
   state(ISS_Run, w);
   f() = ov(w);
}

void EventExpansion::shallowTurn()
{
   const TimelineEvent* n = nextMovement();
   if (mLast || mIndex < 1 || !n)
      return;
   const F32 w = headingTo(n->position);
   bool previousFlagged = false;
   // Only a run that is the very last state is joined to this turn; an anchor in between prevents
   // it. The flags mark both halves, the run that ends in the turn and the one that leaves it.
   if (!mBuild.states.empty() && mBuild.states.last().type == ISS_Run)
   {
      mBuild.states.last().runEndsInShallowTurn = 1;
      mBuild.states.last().turnAngle = w;
      previousFlagged = true;
   }
   anchor(mEvent.position, mEvent.time);
   Interstate& run = state(ISS_Run, f(), w);
   run.turnAngle = w;
   if (previousFlagged)
      run.runAtShallowTurn = 1;
   f() = ov(w);
}

void EventExpansion::score(bool standing)
{
   const TimelineEvent& e = mEvent;
   if (standing)
   {
      // The celebration takes the place of the last state, which after a standing catch is its
      // closing idle. No new anchor is set, since the unit has not moved. openInterstates has
      // already added two states, so the list is not empty.
      mBuild.states.removeLast();
      state(e.midZone ? ISS_StandScore_CelebMidZone : ISS_StandScore_Celebration, f());
   }
   else
   {
      anchor(e.position, e.time);
      state(e.midZone ? ISS_RunScore_CelebMidZone : ISS_RunScore_Celebration, f());
   }
   idle(f());
   // Holds the unit on the spot for 20 seconds after the score.
   anchor(e.position, e.time + 20000.0f);
}

void EventExpansion::direct()
{
   TimelineEvent& e = mEvent;
   // Keeps the count inside the fixed arrays of the event; empty slots are skipped below.
   const S32 count = std::clamp(e.directCount, 0, TimelineEvent::kMaxDirect);
   for (S32 k = 0; k < count; k++)
   {
      if (!e.directInterstates[k])
         continue;
      // Works on a copy, because the originals are released after the loop. Missing angles get the
      // running facing, which does not change during the loop, so each state of the event sees the
      // same one.
      Interstate copy = *e.directInterstates[k];
      if (e.startAngleUnset[k])
         copy.startAngle = f();
      if (e.endAngleUnset[k])
         copy.endAngle = f();
      mBuild.states.add(e, copy);
   }
   // Clearing the count along with the states means that expanding the event again would add none
   // of them.
   e.releaseDirect();
   e.directCount = 0;
   // An event whose script gave no end angle leaves the facing as it was.
   if (e.finalFacing != kUnsetFacing)
      f() = e.finalFacing;
}

void EventExpansion::run()
{
   const TimelineEvent& e = mEvent;
   const Point2F& p = e.position;
   const F32 t = e.time;
   const F32 r = e.toRotation;
   switch (e.type)
   {
   case TET_Stop:
      stop();
      break;
   case TET_Start:
      // Without a movement to head for there is no direction to run in, so the start adds nothing.
      if (const TimelineEvent* n = nextMovement(); n && !mLast)
      {
         const F32 w = headingTo(n->position);
         anchor(p, t);
         state(ISS_Into_Run, f(), w);
         state(ISS_Run, w);
         f() = ov(w);
      }
      break;
   case TET_Step:
      step();
      break;
   case TET_RunStep:
      runStep();
      break;
   case TET_ZeroLenRotateStep:
      // Both anchors use endPosition, which keeps the unit on one spot while it turns.
      anchor(e.endPosition, t);
      state(ISS_Step, f(), r);
      anchor(e.endPosition, e.endTime);
      state(ISS_Into_Idle, r);
      idle(r);
      f() = r;
      break;
   // No idle follows, so the next event carries straight on from the step; only the second type
   // fixes where and when the step ends.
   case TET_StepNoIdle:
   case TET_StepNoIdleWithAnchor:
      anchor(p, t);
      state(ISS_Step, f(), r);
      if (e.type == TET_StepNoIdleWithAnchor)
         anchor(e.endPosition, e.endTime);
      f() = ov(r);
      break;
   case TET_RunStepNoIdle:
      anchor(p, t);
      state(ISS_Run_Step, f(), r);
      f() = ov(r);
      break;
   case TET_Stop_Before_Step:
   {
      const F32 s = r == -1.0f ? f() : r;
      // Adds no anchor of its own; the next event that sets one gives this state its end.
      state(ISS_Out_Run_Into_Step, f(), s);
      f() = ov(s);
      break;
   }
   case TET_Turn:
      skidTurn(ISS_Skid_Turn_In, true);
      break;
   case TET_Shallow_SkidTurn:
      skidTurn(ISS_Shallow_Skid_Turn_In, false);
      break;
   case TET_Shallow_Turn:
      shallowTurn();
      break;
   case TET_ThrowStationary:
   {
      const F32 w = headingTo(e.target);
      // The throwing motion comes before the anchor, so the event's time is the moment of release.
      // The distance to the target is stored with the state.
      state(ISS_Throw_Standing_In, f(), w).throwDistance = (e.target - p).len();
      anchor(p, t);
      state(ISS_Throw_Standing_Out, w);
      idle(w);
      f() = w;
      break;
   }
   case TET_ThrowOnTheRun:
   {
      const F32 w = headingTo(e.target);
      state(ISS_Throw_Running_In, f(), w);
      anchor(p, t);
      state(ISS_Throw_Running_Out, w);
      // The unit runs on in the direction of the throw, unlike the two throws that end in an idle.
      state(ISS_Run, w);
      f() = w;
      break;
   }
   case TET_ThrowRunThenStop:
   {
      const F32 w = headingTo(e.target);
      state(ISS_Throw_Stop_In, f(), w);
      anchor(p, t);
      state(ISS_Throw_Stop_Out, w);
      idle(w);
      f() = ov(w);
      break;
   }
   case TET_CatchStationary:
      // The facing stays as it was: a standing catch does not turn towards its target.
      state(ISS_Catch_Standing_In, f(), f());
      anchor(p, t);
      state(ISS_Catch_Standing_Out, f());
      idle(f());
      break;
   case TET_CatchOnTheRun:
      state(ISS_Catch_Running_In, f(), headingTo(e.target));
      anchor(p, t);
      // Uses facingOverride without looking at the overrideFacing flag, so this event type needs a
      // meaningful value there in either case.
      state(ISS_Catch_Running_Out, f(), e.facingOverride);
      state(ISS_Run, e.facingOverride);
      f() = e.facingOverride;
      break;
   case TET_BatDownStationary:
      state(ISS_Batdown_Standing_In, f(), headingTo(e.target));
      anchor(p, t);
      state(ISS_Batdown_Standing_Out, f());
      idle(f());
      break;
   case TET_BatDownOnTheRun:
      state(ISS_Batdown_Running_In, f(), headingTo(e.target));
      anchor(p, t);
      state(ISS_Batdown_Running_Out, f());
      // Ends in a loop without an idle or an end time of its own, and leaves the running facing
      // unchanged.
      state(ISS_Batdown_Loop, f()).pinnedLoop = 1;
      break;
   case TET_Hit:
   {
      const F32 w = headingTo(e.target);
      anchor(p, t);
      state(ISS_Stunned_In, f(), w);
      // The stunned loop stays open until a later event; TET_Recover supplies the way out.
      state(ISS_Stunned_Loop, w);
      f() = ov(w);
      break;
   }
   case TET_Recover:
      // Comes before the anchor, so the recovery is over at the event's time and the idle begins
      // there.
      state(ISS_Stunned_Out, f());
      anchor(p, t);
      idle(f(), false);
      break;
   case TET_Hitter:
   {
      const F32 w = headingTo(e.target);
      state(ISS_Hit_In, f(), w);
      anchor(p, t);
      state(ISS_Hit_Out, w);
      idle(w, false);
      f() = ov(w);
      break;
   }
   case TET_Grapple_Start:
      anchor(p, t);
      state(ISS_Grapple_In, f(), headingTo(e.target));
      state(ISS_Grapple_Loop, f());
      break;
   case TET_Grapple_End:
      if (const TimelineEvent* n = nextMovement())
      {
         // The facing is set at once to the way onwards, so the state itself has no turn between
         // its start and end angle.
         f() = headingTo(n->position);
         anchor(p, t);
         state(ISS_Grapple_Out, f(), f()).rotateKeyDelay = 120.0f;
         state(ISS_Run, f());
         f() = ov(f());
      }
      break;
   case TET_PreGrapple:
      state(ISS_GrappleTackle_Pre, f(), r);
      f() = ov(r);
      break;
   case TET_GrappleTackle_Start:
      // Turned to the target before the states are made, so each of them already has the final
      // facing.
      f() = headingTo(e.target);
      anchor(p, t);
      state(ISS_GrappleTackle_In, f());
      state(ISS_GrappleTackle_Loop, f());
      f() = ov(f());
      break;
   case TET_GrappleTackle_End:
      anchor(p, t);
      state(ISS_GrappleTackle_Out, f());
      idle(f());
      break;
   case TET_SideStep:
      anchor(p, t);
      state(ISS_SideStep, f(), r);
      anchor(e.endPosition, e.endTime);
      f() = ov(r);
      break;
   case TET_Tackled:
      anchor(p, t);
      state(ISS_Tackled_In, f());
      state(ISS_Tackled_Loop, f());
      break;
   case TET_PreTackle:
      anchor(p, t);
      state(ISS_Tackle_Pre, f(), r);
      f() = ov(r);
      break;
   case TET_Tackle:
      // As above, the facing is taken over outright and no state shows the turn; a preceding
      // TET_PreTackle can supply it.
      f() = r;
      anchor(p, t);
      state(ISS_Tackle_In, f(), f());
      state(ISS_Tackle_Loop, f());
      f() = ov(f());
      break;
   case TET_StartChase:
   case TET_ContinueChase:
      // Chases that reduceChases left alone, such as fixed ones or those close to the end of the
      // list, are expanded at this point.
      if (const TimelineEvent* n = nextMovement())
      {
         f() = headingTo(n->position);
         if (e.type == TET_StartChase)
         {
            anchor(p, t);
            state(ISS_Run, f());
         }
         else
         {
            // A continued chase is still inside the run state of its start, so it only bends the
            // path and the facing with extra keys.
            extraMoveKey(t, p);
            extraRotKey(t, f());
         }
         f() = ov(f());
      }
      break;
   case TET_StopChase:
      anchor(p, t);
      idle(f());
      break;
   case TET_Score:
      // A score right after a standing catch is played standing even though the event is the
      // running type.
      score(mIndex >= 1 && mTimeline.events[U32(mIndex - 1)].type == TET_CatchStationary);
      break;
   case TET_ScoreStationary:
      score(true);
      break;
   case TET_Knocker_Pre:
      state(ISS_Knocker_Pre, f());
      break;
   case TET_Knocker_Start:
      anchor(p, t);
      state(ISS_Knocker_In, f());
      state(ISS_Knocker_Loop, f());
      break;
   case TET_KnockedDown_Start:
      // Pins the facing at the very moment of the fall, in addition to the angles in the states.
      extraRotKey(t, f());
      anchor(p, t);
      state(ISS_KnockedDown_In, f());
      state(ISS_KnockedDown_Loop, f()).pinnedLoop = 1;
      break;
   case TET_TakedownAttacker_Pre:
      state(ISS_TakedownAttacker_Pre, f());
      break;
   case TET_TakedownAttacker_Start:
      anchor(p, t);
      state(ISS_TakedownAttacker_In, f());
      state(ISS_TakedownAttacker_Loop, f()).pinnedLoop = 1;
      break;
   case TET_TakedownVictim_Start:
   case TET_CatchVictim_Start:
   {
      const bool takedown = e.type == TET_TakedownVictim_Start;
      // The event decides how the victim lies, whatever way it faced before; the extra key puts
      // that rotation exactly at the event's time.
      f() = r;
      extraRotKey(t, r);
      anchor(p, t);
      state(takedown ? ISS_TakedownVictim_In : ISS_CatchVictim_In, f());
      state(takedown ? ISS_TakedownVictim_Loop : ISS_CatchVictim_Loop, f()).pinnedLoop = 1;
      break;
   }
   case TET_CatchAttacker_Pre:
      state(ISS_CatchAttacker_Pre, f());
      break;
   case TET_CatchAttacker_Start:
      anchor(p, t);
      state(ISS_CatchAttacker_In, f());
      state(ISS_CatchAttacker_Loop, f()).pinnedLoop = 1;
      break;
   case TET_CatchVictim_Catch:
   {
      const F32 w = headingTo(e.target);
      anchor(p, t);
      state(ISS_CatchVictim_Catch, f(), w);
      f() = w;
      break;
   }
   case TET_BallPickedUp:
      // The pickup motion leads up to the anchor, so the ball is reached at the event's time.
      state(ISS_Ball_Pickup, f());
      anchor(p, t);
      state(ISS_Into_Idle, f());
      idle(f());
      break;
   case TET_IdleIfNecessary:
      anchor(p, t);
      idle(f());
      break;
   case TET_EndTurn:
   {
      // The event's own time is not used. Going backwards finds the anchor added last, and the
      // opening one at 0 is there at the latest.
      F32 lastAnchorTime = 0.0f;
      for (S32 k = S32(mBuild.states.size()) - 1; k >= 0; k--)
         if (mBuild.states[U32(k)].isAnchor())
         {
            lastAnchorTime = mBuild.states[U32(k)].definedTime;
            break;
         }
      // Leaves five seconds after the last anchor. After a score at 10000, whose holding anchor
      // stands at 30000, the end comes at 35000.
      anchor(p, lastAnchorTime + 5000.0f);
      break;
   }
   case TET_Direct_ISS:
      direct();
      break;
   // Types without a case add no states and leave the facing alone.
   default:
      break;
   }
}
} // namespace

F32 openInterstates(const Timeline& timeline, InterstateList& states, const Vector<Timeline*>& timelines,
                    const Timeline* ball)
{
   if (timeline.events.empty())
   {
      // A unit without events stands at its own position with facing 0, and a default event stands
      // in for the missing one.
      const TimelineEvent none;
      Interstate anchor = Interstate::anchor(timeline.unitPosition, 0.0f);
      states.add(none, anchor);
      Interstate idle = Interstate::ofKind(ISS_Idle, 0.0f, 0.0f);
      states.add(none, idle);
      return 0.0f;
   }
   const TimelineEvent& first = timeline.events[0];
   // The opening anchor is at time 0 but at the first event's place, so the unit waits where it
   // will begin to act.
   Interstate anchor = Interstate::anchor(first.position, 0.0f);
   states.add(first, anchor);

   // The opening wait takes the first event's animation but never its variant, and is an idle span.
   TimelineEvent wait = first;
   wait.time = 0.0f;
   wait.forcedVariant = -1;
   wait.idleExtraA = 1;

   // Stays 0 when no unit holds the ball, and for the holder's side unless the unit is about to
   // receive.
   F32 facing = 0.0f;
   const BallWhereabouts where = openingBallAt(0.0f, timelines, ball);
   const Timeline* holding = where.holder >= 0 ? timelineOfUnit(timelines, where.holder) : nullptr;
   if (holding)
   {
      // Only a wait that begins within the first second counts as an opening for a receiver.
      if (timeline.waitingForBall && timeline.waitingForBallTime < 1000.0f)
      {
         // A receiver looks where the ball will leave the thrower's hands.
         const Point2F target =
             holding->hasThrow ? openingBallAt(holding->throwTime - 50.0f, timelines, ball).position
                               : where.position;
         facing = headingFrom(first.position, target);
      }
      else if (holding->team != timeline.team)
         facing = headingFrom(first.position, where.position);
   }
   // Set on the copy only, so the idle keeps one facing from start to end and the first event's
   // own override is untouched.
   wait.overrideFacing = 1;
   wait.facingOverride = facing;
   Interstate idle = Interstate::ofKind(ISS_Idle, facing, wait.facingOverride);
   states.add(wait, idle);
   return facing;
}

// Starts from empty programs and lists, so it can be called again with the same build object. The
// exception is direct events, whose states are used up by the first call.
void generateInterstates(Timeline& timeline, const Vector<Timeline*>& timelines, const Timeline* ball,
                         InterstateBuild& build)
{
   timeline.resetPrograms();
   build.states.clear();
   build.extraMoveKeys.clear();
   build.extraRotKeys.clear();
   // Has to come before the loop: it supplies the first facing and the anchor that later backward
   // searches rely on.
   build.facing = openInterstates(timeline, build.states, timelines, ball);
   for (S32 i = 0; i < S32(timeline.events.size()); i++)
      EventExpansion(timeline, build, i).run();
}
