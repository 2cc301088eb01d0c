// The gap-closing pass of an outcome preparation: one unit's events are rewritten so that the
// animation builder finds smooth animations for them.

#include "game/timeline/outcomePasses.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"

#include <cstdio>
#include <cstdlib>

namespace
{
bool isTurn(S32 type)
{
   return type == TET_Turn || type == TET_Shallow_Turn;
}

F32 headingFromTo(const Point2F& from, const Point2F& to)
{
   return GameMath::headingOf(to - from);
}

/// A stop right before a standing throw becomes one throw that runs on and then stops.
void mergeStopsIntoThrows(Vector<TimelineEvent>& events)
{
   for (U32 i = 0; i + 1 < events.size(); i++)
   {
      if (events[i].type != TET_Stop || events[i + 1].type != TET_ThrowStationary ||
          !(events[i + 1].time - events[i].time < 32.0f))
         continue;
      events[i] = events[i + 1];
      events[i].type = TET_ThrowRunThenStop;
      events.erase(i + 1);
   }
}

/// A catch on the run within 400 ms of a turn becomes that turn.
void mergeCatchesIntoTurns(Vector<TimelineEvent>& events)
{
   for (U32 i = 1; i + 1 < events.size(); i++)
   {
      TimelineEvent& ev = events[i];
      if (ev.type != TET_CatchOnTheRun || ev.fixed)
         continue;
      S32 target = -1;
      Point2F after;
      if (isTurn(events[i - 1].type) && ev.time - events[i - 1].time < 400.0f)
      {
         target = S32(i - 1);
         after = events[i + 1].position;
      }
      else if (i + 2 < events.size() && isTurn(events[i + 1].type) && events[i + 1].time - ev.time < 400.0f)
      {
         target = S32(i + 1);
         after = events[i + 2].position;
      }
      if (target < 0)
         continue;
      TimelineEvent& merged = events[U32(target)];
      merged.type = TET_CatchOnTheRun;
      merged.target = ev.target;
      merged.facingOverride = headingFromTo(merged.position, after);
      merged.fixed = 1;
      events.erase(i);
      // The scan goes on right after the merged event.
      if (target == S32(i) - 1)
         i--;
   }
}

/// A standing bat-down soon after a stop is played on the run, carrying the unit through to the
/// end of its events.
void batDownsOnTheRun(Timeline& timeline)
{
   Vector<TimelineEvent>& events = timeline.events;
   const AnimDatabase* database = animDatabaseOf(timeline.animData);
   for (U32 i = 2; i < events.size(); i++)
   {
      TimelineEvent& ev = events[i];
      if (ev.type != TET_BatDownStationary || events[i - 1].type != TET_Stop ||
          !(ev.time - events[i - 1].time < 1000.0f))
         continue;
      ev.type = TET_BatDownOnTheRun;
      F32 loco = 0.0f;
      F32 duration = 0.0f;
      if (database)
      {
         if (const AnimVariantRecord* record = database->variant(ISS_Batdown_Running_In, 0))
            loco = timeline.blendedLoco(*record, nullptr, 0.0f, AnimPartRest);
         duration = variantDuration(*database, ISS_Batdown_Running_In, 0, 0.0f, AnimPartRest);
      }
      const F32 end = duration + ev.time;
      ev.endTime = end;
      Point2F direction = ev.position - events[i - 2].position;
      direction.normalizeGuarded();
      const Point2F through = ev.position + direction * loco;
      ev.endPosition = through;
      events.erase(i - 1);
      // Everything between the bat-down (now at i - 1) and the last event goes.
      while (events.size() > i + 1)
         events.erase(i);
      if (events.size() > i)
      {
         events.last().position = through;
         events.last().time = end;
      }
   }
}

/// Long stops face the ball; while the ball moves round the unit, steps turn it to follow.
void faceBallDuringLongStops(Timeline& timeline, const Vector<Timeline*>& timelines, const Timeline* ball)
{
   Vector<TimelineEvent>& events = timeline.events;
   for (U32 i = 0; i + 1 < events.size(); i++)
   {
      TimelineEvent& stop = events[i];
      const F32 nextTime = events[i + 1].time;
      if (stop.type != TET_Stop || !(nextTime - stop.time > 1200.0f))
         continue;
      const BallWhereabouts at = ballPositionAt(stop.time, timelines, ball);
      if (at.holder == timeline.unitId)
         continue;
      const F32 heading = headingFromTo(stop.position, at.position);
      if (stop.toRotation == -1.0f)
      {
         stop.toRotation = heading;
         stop.facingOverride = heading;
         stop.overrideFacing = 1;
      }
      if (!(nextTime - stop.time > 2200.0f))
         continue;
      // The steps go into the list: keep the stop's own values, not a reference into it.
      const Point2F position = stop.position;
      const F32 stopTime = stop.time;
      F32 previous = heading;
      U32 inserted = 0;
      // At most one sample per 1100 ms of an ordinary stretch of time.
      for (S32 k = 1; k <= 100000; k++)
      {
         const F32 s = stopTime + 1100.0f * F32(k);
         if (!(nextTime - s >= 1078.0f))
            break;
         const F32 facing = headingFromTo(position, ballPositionAt(s, timelines, ball).position);
         if (GameMath::angleDistance(facing, previous) > 90.0f)
         {
            TimelineEvent step = passEvent(TET_Step, s, position, nullptr);
            step.endPosition = position;
            step.toRotation = facing;
            step.endTime = s + 500.0f;
            events.insert(i + 1 + inserted, step);
            inserted++;
         }
         previous = facing;
      }
      i += inserted;
   }
}

/// "slowestTimeToCoverDistance"(distance): a missing function or an empty answer reads 0.
F32 slowestTimeToCover(F32 distance)
{
   const char* name = "slowestTimeToCoverDistance";
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists(name))
      return 0.0f;
   char text[64];
   std::snprintf(text, sizeof(text), "%.9g", double(distance));
   const char* argv[] = {name, text};
   const char* result = Con::executeFunction(2, argv);
   return result ? F32(std::atof(result)) : 0.0f;
}

/// A unit still moving when its events end stops before the end of the turn.
void closeEnd(Timeline& timeline)
{
   Vector<TimelineEvent>& events = timeline.events;
   const U32 n = events.size();
   if (n <= 2 || events.last().type == TET_Direct_ISS)
      return;
   TimelineEvent& previous = events[n - 2];
   const S32 type = previous.type;
   const bool moving = type == TET_Start || type == TET_Turn || type == TET_ThrowOnTheRun ||
                       type == TET_CatchOnTheRun || type == TET_Shallow_Turn || type == TET_Shallow_SkidTurn;
   const bool chasing = type == TET_StartChase || type == TET_ContinueChase;
   if (!moving && !chasing)
      return;
   TimelineEvent end = passEvent(moving ? TET_Stop : TET_StopChase, events.last().time - 1.0f,
                                 events.last().position, "pre process trying to close gaps");
   if (moving)
   {
      const F32 distance = (end.position - previous.position).len();
      if (distance < 40.0f && type == TET_Start)
      {
         previous.type = TET_IdleIfNecessary;
         return;
      }
      if (distance < 40.0f && type == TET_Turn)
      {
         previous.type = TET_Stop;
         return;
      }
      const F32 limit = slowestTimeToCover(distance);
      if (end.time > previous.time + limit)
         end.time = previous.time + limit;
   }
   events.insert(n - 1, end);
}
} // namespace

void closeEventGaps(Timeline& timeline, const Vector<Timeline*>& timelines, const Timeline* ball)
{
   mergeStopsIntoThrows(timeline.events);
   mergeCatchesIntoTurns(timeline.events);
   batDownsOnTheRun(timeline);
   faceBallDuringLongStops(timeline, timelines, ball);
   closeEnd(timeline);
}
