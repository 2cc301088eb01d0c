// The first pass over the units' events in an outcome preparation: events become the first move
// keys and the ball's contact keys, starts are spread a little, chases become short straight legs.

#include "game/timeline/outcomePasses.h"

#include "core/strings/internTable.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/timeline/ballTrack.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns the events of each unit into its first movement data in three passes, which
// preProcessTimelineEvents runs one after another over the whole unit list. The first pass writes
// a move key per remaining event and puts catches and throws on the ball's track; the second
// shifts start times at random; the third replaces long chases with start, turn and stop events.
// The order matters because the chase pass samples the other units' move programs, which the first
// pass fills. The random draws follow list order, so the same seed gives the same result only for
// the same order of timelines and events.
bool isCatch(S32 type)
{
   return type == TET_CatchOnTheRun || type == TET_CatchStationary;
}

bool isThrow(S32 type)
{
   return type == TET_ThrowOnTheRun || type == TET_ThrowStationary;
}

// TET_StopChase is left out, so reduceChases never opens a run on the event that ends one.
bool isChase(S32 type)
{
   return type == TET_StartChase || type == TET_ContinueChase;
}

/// A straight move through the current turn's walls and scenery; clear without a turn state.
bool moveClear(const Point2F& from, const Point2F& to)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return !state || isStraightMoveClear(*state, from, to);
}

void eventsToKeys(Timeline& timeline, Timeline* ball)
{
   Vector<TimelineEvent>& events = timeline.events;
   for (U32 i = 0; i < events.size();)
   {
      const TimelineEvent& event = events[i];
      // A waiting event leaves only its time on the timeline and is erased, so it gives no move
      // key. The index stays put because the next event slides into this slot.
      if (timeline.noteBallEvent(event))
      {
         events.erase(i);
         continue;
      }
      // The end of the turn gets its key and then cuts the list, so later events are neither keyed
      // nor noted as catches or throws.
      if (event.type == TET_EndTurn)
      {
         timeline.insertMoveKeyframe(MoveKeyframe::at(event.time, event.position));
         events.setSize(i + 1);
         break;
      }
      // A pickup is keyed at its own time but at the place of the event after it; as the last
      // event it uses its own position.
      const bool pickupAhead = event.type == TET_BallPickedUp && i + 1 < events.size();
      timeline.insertMoveKeyframe(
          MoveKeyframe::at(event.time, pickupAhead ? events[i + 1].position : event.position));
      if (ball && (isCatch(event.type) || isThrow(event.type)))
      {
         // Ball keys are collected in simulation time.
         BallKeyframe key;
         key.time = fromSimTime(event.time);
         key.position = Point3F(event.position.x, event.position.y, 0.0f);
         key.secondPosition = Point3F(-1.0f, -1.0f, -1.0f);
         // A catch opens a held stretch and a throw ends it; both keys name this unit as holder.
         key.held = isCatch(event.type) ? 1 : 0;
         key.holder = timeline.unitId;
         key.interstateId = -2;
         key.interstate = 0;
         key.name = gInternTable->intern("");
         BallKeyTrack::insertSorted(ball->ballKeys, key);
      }
      i++;
   }
   // The copy is taken before reduceChases thins moveProgram, so it keeps one key per event.
   // openingBallAt in the interstate build reads it to place a ball holder.
   timeline.eventMoveProgram = timeline.moveProgram;
}

// Moves each start to a random whole time from 10 earlier to 100 later, staying 300 away from its
// neighbours and not past the last event. With a start at 2000, neighbours at 1500 and 2350 and
// nothing later, the room is 1990 to 2050. Only the event's time changes, not the move keys
// already made.
void spreadStarts(Timeline& timeline, MRandomGenerator& random)
{
   Vector<TimelineEvent>& events = timeline.events;
   const S32 n = S32(events.size());
   for (S32 j = 0; j < n; j++)
   {
      TimelineEvent& event = events[U32(j)];
      if (event.type != TET_Start)
         continue;
      const F32 t = event.time;
      F32 lo = std::max(0.0f, t - 10.0f);
      // The previous event may be a start that this loop has just moved; its new time is the one
      // that counts.
      if (j > 0)
         lo = std::max(lo, events[U32(j - 1)].time + 300.0f);
      F32 hi = std::min(t + 100.0f, events.last().time);
      if (j < n - 1)
         hi = std::min(hi, events[U32(j + 1)].time - 300.0f);
      // Script-given times may be anything: only a room of ordinary numbers is drawn from.
      if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || std::fabs(lo) > 1.0e9f ||
          std::fabs(hi) > 1.0e9f)
         continue;
      // The 1.0e9 limit above keeps both casts inside the S32 range. A start without room is
      // skipped before this point and takes no number from the generator.
      const S32 a = S32(lo);
      const S32 b = S32(hi);
      if (b >= a)
         event.time = F32(randomValueToRange(random.next31(), a, b));
   }
}

// A point of a chase that survives the reduction. Its position and time are used twice, for a new
// event and for a move key.
struct KeptPoint
{
   Point2F position;
   F32 time;
};

/// Where a chase carried past the end of the turn ends: 60 units on from its last point, turned
/// away from walls and from the other units as they stand a second later.
Point2F extendPastTurnEnd(const Timeline& timeline, const Vector<KeptPoint>& kept, F32 at,
                          const Vector<Timeline*>& timelines)
{
   const Point2F last = kept.last().position;
   // Kept points on the same spot as the last one are passed over, since they would give no
   // direction. If none differs, the direction runs from (-1, -1).
   Point2F previous(-1.0f, -1.0f);
   for (S32 k = S32(kept.size()) - 2; k >= 0; k--)
      if (kept[U32(k)].position != last)
      {
         previous = kept[U32(k)].position;
         break;
      }
   Point2F direction = last - previous;
   direction.normalizeGuarded();
   const F32 heading = GameMath::headingOf(direction);
   Point2F candidate = last + direction * 60.0f;
   // The offsets swing out to both sides in turn: straight on, then 10, -10, 20, -20 and so on to
   // 180 and -180 degrees.
   S32 offset = 10;
   for (;;)
   {
      if (moveClear(last, candidate) && !otherUnitNear(&timeline, candidate, at, timelines, 50.0f))
         break;
      // Ends the search once -180 has been tried as well; the candidate returned is then that last
      // one, even though it failed the test.
      if (std::abs(offset) >= 190)
         break;
      candidate = last + GameMath::headingToDirection(heading + F32(offset)) * 60.0f;
      offset = offset > 0 ? -offset : -offset + 10;
   }
   return candidate;
}

void reduceChases(Timeline& timeline, const Vector<Timeline*>& timelines)
{
   Vector<TimelineEvent>& events = timeline.events;
   for (S32 i = 0; i < S32(events.size()); i++)
   {
      const S32 n = S32(events.size());
      // A chase is reduced only with at least three events after it; fixed events stay as they
      // are.
      if (events[U32(i)].fixed || !isChase(events[U32(i)].type) || i >= n - 3)
         continue;
      // The event right after the chase start joins the run whatever its type; from there on only
      // continued and stopped chases extend it.
      S32 j = i + 1;
      while (j + 1 < n &&
             (events[U32(j + 1)].type == TET_ContinueChase || events[U32(j + 1)].type == TET_StopChase))
         j++;
      const S32 after = j + 1 < n ? j + 1 : -1;

      // The run keeps a point only where the straight move from the last kept one is blocked.
      Vector<KeptPoint> kept;
      kept.push_back({events[U32(i)].position, events[U32(i)].time});
      for (S32 k = i + 1; k <= j; k++)
      {
         // The run's last point is kept without a test, so the reduced path ends where the chase
         // did.
         if (k == j)
         {
            kept.push_back({events[U32(j)].position, events[U32(j)].time});
            break;
         }
         // The blocked point itself is not kept but the one before it, the last that could still
         // be reached straight. If the way from point 0 to point 3 is blocked, point 2 is kept and
         // the test goes on from there.
         if (!moveClear(kept.last().position, events[U32(k)].position))
            kept.push_back({events[U32(k - 1)].position, events[U32(k - 1)].time});
      }
      if (after >= 0 && events[U32(after)].type == TET_EndTurn)
      {
         const F32 at = kept.last().time + 1000.0f;
         const Point2F end = extendPastTurnEnd(timeline, kept, at, timelines);
         kept.push_back({end, at});
         // The end of the turn moves one unit of time further than the new point. With the last
         // kept point and the end both at 5000, they become 6000 and 6001.
         events[U32(after)].time += 1001.0f;
         events[U32(after)].position = end;
      }

      Vector<TimelineEvent> legs;
      // After a start or a turn the unit is already running, so the first leg is a turn and not a
      // second start.
      const bool continuesRun =
          i > 0 && (events[U32(i - 1)].type == TET_Start || events[U32(i - 1)].type == TET_Turn);
      if (continuesRun)
         legs.push_back(passEvent(TET_Turn, kept[0].time, kept[0].position, "chase reduction AND section2"));
      else
         legs.push_back(passEvent(TET_Start, kept[0].time, kept[0].position, "chase reduction"));
      for (U32 k = 1; k + 1 < kept.size(); k++)
         legs.push_back(passEvent(TET_Turn, kept[k].time, kept[k].position, "chase reduction"));
      // Read before the replacement below, which shifts the indices. A following stop, turn or hit
      // ends the last leg by itself, so no stop is added before it.
      const S32 afterType = after >= 0 ? events[U32(after)].type : -1;
      if (!(afterType == TET_Stop || afterType == TET_Turn || afterType == TET_Hit))
         legs.push_back(passEvent(TET_Stop, kept.last().time, kept.last().position, "chase reduction"));
      replaceEventRange(timeline, i, j, legs);

      const F32 from = kept[0].time;
      const F32 to = kept.last().time;
      {
         // The run's old keys give way to one key per kept point.
         Vector<MoveKeyframe>& keys = timeline.moveProgram;
         // Compacts in place and keeps the order. Both ends of the time range are dropped, since
         // the kept points bring their own keys for them.
         U32 out = 0;
         for (U32 k = 0; k < keys.size(); k++)
            if (!(keys[k].time >= from && keys[k].time <= to))
               keys[out++] = keys[k];
         keys.setSize(out);
      }
      for (const KeptPoint& point : kept)
         timeline.insertMoveKeyframe(MoveKeyframe::at(point.time, point.position));
   }
}
} // namespace

TimelineEvent newEvent(S32 type, F32 time, const Point2F& position, const char* origin)
{
   TimelineEvent event;
   event.type = type;
   event.time = time;
   event.position = position;
   event.target = Point2F(-1.0f, -1.0f);
   event.tacklerId = -1;
   event.tackledId = -1;
   if (origin)
      event.name = gInternTable->intern(origin);
   return event;
}

// The -1 values mean unset to the interstate build: a stop without toRotation keeps its facing,
// and a step without secondRotation turns once.
TimelineEvent passEvent(S32 type, F32 time, const Point2F& position, const char* origin)
{
   TimelineEvent event = newEvent(type, time, position, origin);
   event.endPosition = Point2F(-1.0f, -1.0f);
   event.toRotation = -1.0f;
   event.endTime = -1.0f;
   event.secondRotation = -1.0f;
   event.forcedAnim = -1;
   event.forcedVariant = -1;
   return event;
}

// Strictly nearer than the distance counts. It reads each unit's current move program, so a unit
// reduced earlier is seen on its shortened path.
bool otherUnitNear(const Timeline* self, const Point2F& point, F32 time, const Vector<Timeline*>& timelines,
                   F32 distance)
{
   for (const Timeline* other : timelines)
   {
      if (!other || other == self)
         continue;
      if ((other->sampleMoveProgram(time, false) - point).len() < distance)
         return true;
   }
   return false;
}

void replaceEventRange(Timeline& timeline, S32 first, S32 last, const Vector<TimelineEvent>& events)
{
   Vector<TimelineEvent>& list = timeline.events;
   const S32 count = S32(list.size());
   // The last event of the list is never erased: in a list of 6, the range 3 to 5 removes only 3
   // and 4. If 'last' falls below 'first', the call only inserts.
   if (last >= count - 1)
      last = count - 2;
   if (first < 0)
      first = 0;
   if (first > count)
      first = count;
   if (last >= first)
      for (S32 k = last; k >= first; k--)
         list.erase(U32(k));
   for (U32 k = 0; k < events.size(); k++)
   {
      TimelineEvent event = events[k];
      // Inserted events are left open to change, whatever flag they came with.
      event.fixed = 0;
      list.insert(U32(first) + k, event);
   }
}

void preProcessTimelineEvents(const Vector<Timeline*>& timelines, Timeline* ball, MRandomGenerator& random)
{
   Vector<Timeline*> list;
   for (Timeline* timeline : timelines)
      if (timeline)
         list.push_back(timeline);
   for (Timeline* timeline : list)
      eventsToKeys(*timeline, ball);
   for (Timeline* timeline : list)
      spreadStarts(*timeline, random);
   for (Timeline* timeline : list)
      reduceChases(*timeline, list);
}

// Returns true only for events the caller should remove. With several catches or throws the last
// one's time remains; openInterstates later uses the throw time to aim a receiver's opening look.
bool Timeline::noteBallEvent(const TimelineEvent& event)
{
   if (event.type == TET_WaitingForBall)
   {
      waitingForBall = 1;
      waitingForBallTime = event.time;
      return true;
   }
   if (isCatch(event.type))
   {
      hasCatch = 1;
      catchTime = event.time;
   }
   else if (isThrow(event.type))
   {
      hasThrow = 1;
      throwTime = event.time;
   }
   return false;
}
