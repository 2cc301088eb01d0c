// The console functions that shape the replay's time: speed programs written into the outcome
// mapping, shifts and copies of the time programs, slow motion around one unit's animations, and
// the queries with which replay scripts look into the play they film.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraCollision.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/cameraMoves.h"
#include "game/timeline/keyedLists.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/angleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using TimelineScript::flag;
using TimelineScript::integer;
using TimelineScript::number;

namespace
{
// The step applySpeedCurve walks a curve with: 5 ms of path at speed 0.5 adds 10 ms of playback,
// so a finer step writes more keys.
const F32 kTimeStep = 5.0f;
const size_t kBallEventText = 1024;

// Sets only time and value, so a caller that needs the section must set sectionId itself.
TimeProgramEntry entryOf(F32 time, F32 value)
{
   TimeProgramEntry entry;
   entry.time = time;
   entry.value = value;
   return entry;
}

/// Slows the replay around the unit's animations between two outcome times; the playback time at
/// which the slowed section ends, 0 without the unit.
F32 timeFocus(const char* const* argv, bool scripted)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 id = integer(argv[5]);
   const Timeline* timeline = manager && manager->findUnit(id) ? manager->getTimelineById(id) : nullptr;
   CameraLine* line = manager ? manager->cameraTimeline() : nullptr;
   if (!timeline || !line)
   {
      Con::errorPrintf("testTimeFocus could not find player with id: %i", id);
      return 0.0f;
   }
   // The animation programs hold simulation times, so the two outcome times are converted before
   // any comparison with them.
   const F32 a = toSimTime(number(argv[3]));
   const F32 b = toSimTime(number(argv[4]));
   FloatCurve curve;
   const Vector<AnimProgramEvent>& program = timeline->animProgram;
   // An event plays until the next one starts. The early break relies on the program being sorted
   // by time.
   for (U32 j = 0; j < program.size(); j++)
   {
      const F32 s = program[j].time;
      if (s > b)
         break;
      const bool last = j + 1 >= program.size();
      if (!last && program[j + 1].time < a)
         continue;
      // The part of this event inside the window; the last event has no successor, so it runs to
      // b.
      const F32 m = std::max(s, a);
      const F32 h = last ? b : std::min(program[j + 1].time, b);
      // Keys sit this far inside each end, and the curve bridges the gap between events. A 200 ms
      // stretch gives 30, with keys at m + 30 and h - 30; a 50 ms stretch gives 15. Since the ramp
      // stays below half the stretch, the first key comes before the second.
      const F32 ramp = std::min(0.3f * (h - m), 30.0f);
      // The floor keeps the division below finite for an animation speed of zero or less.
      const F32 rate = std::max(program[j].speed, 0.01f);
      // Dividing by the animation's own speed evens out its apparent pace: an event at speed 1.5
      // gets 0.6 / 1.5 = 0.4, so it still plays at 0.6. The scripted form starts from 1 and takes
      // its slowdown from the line's speed curve.
      F32 speed = (scripted ? 1.0f : 0.6f) / rate;
      for (const F32 at : {m + ramp, h - ramp})
      {
         // Curve keys are in outcome time, the same scale on which the line's own speed curve is
         // sampled.
         const F32 time = fromSimTime(at);
         curve.keys.push_back(FloatCurveKey{time, scripted ? speed * line->speedCurve.sample(time) : speed});
      }
   }
   return applySpeedCurve(line->simTimeProgram, curve, number(argv[1]), 0.0f, kTimeStep);
}

/// Calls 'visit' with the unit's timeline and each animation event of the manager's timelines that
/// plays inside the window of simulation times.
template<class Visit> void eventsInWindow(F32 a, F32 b, Visit&& visit)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   for (const Timeline* timeline : manager->timelines())
   {
      const Vector<AnimProgramEvent>& program = timeline->animProgram;
      for (U32 j = 0; j < program.size(); j++)
      {
         const F32 start = program[j].time;
         // The last event counts as playing without end, so any window after its start includes
         // it.
         const F32 next = j + 1 < program.size() ? program[j + 1].time : F32(1e30);
         // Either the event was already playing at a, or it starts in a..b with b excluded. An
         // event lasting 100 to 300 is found by the window 200 to 250 through the first half of
         // the test.
         if ((a > start && a < next) || (start >= a && start < b))
            if (!visit(*timeline, program[j]))
               return;
      }
   }
}

/// The animation names an event plays: both of every mix entry, or its own.
template<class Visit> bool eachName(const AnimProgramEvent& event, Visit&& visit)
{
   if (!event.isMix)
      return visit(event.single.name, false);
   // The limit keeps the index inside the array whatever count the event carries. A false from the
   // visitor ends the walk and is passed on to the caller.
   for (S32 k = 0; k < std::min(event.mixCount, AnimProgramEvent::kMaxMixes); k++)
      if (!visit(event.mixes[k].sourceA.name, true) || !visit(event.mixes[k].sourceB.name, true))
         return false;
   return true;
}

/// Rounded down to an integer; what is not a number or out of range reads as 0 or the limit.
S32 floorToInt(F32 value)
{
   if (!std::isfinite(value))
      return 0;
   // Done in double because a float cannot hold 2147483647 and would round it up past the integer
   // range. Flooring takes -0.5 to -1; infinities have already read as 0.
   return S32(std::clamp(std::floor(double(value)), -2147483648.0, 2147483647.0));
}

bool ignoredBallEvent(S32 type)
{
   return type == CST_BC_CrossLOS || type == CST_Incomplete || type == CST_TackleOffBall ||
          type == CST_RunThroughBonusZone || type == CST_RunThroughPointsZone;
}
} // namespace

ConsoleFunction(camEndTimeProgram, F32, 2, 2, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return -1.0f;
   // The call gets a copy, so the line's own speed curve keeps its keys.
   FloatCurve copy = line->speedCurve;
   return applySpeedCurve(line->simTimeProgram, copy, number(argv[1]), 0.0f, kTimeStep);
}

ConsoleFunction(camMoveAllTimeProgramFramesAfter, void, 4, 4, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   const F32 t = number(argv[1]);
   const F32 shift = number(argv[2]);
   const bool hold = flag(argv[3]);
   for (Vector<TimeProgramEntry>* program : {&line->simTimeProgram, &line->camTimeProgram})
   {
      // Sampled before any key moves, because the shift changes what the program yields at t.
      const F32 held = CameraLine::sampleTimeProgram(*program, t);
      // With hold, a key exactly at t stays and its value is repeated at t + shift, freezing time
      // between them. For t 1000 and shift 500, keys 1000 to 3000 and 1200 to 3200 become 1000 to
      // 3000, 1500 to 3000 and 1700 to 3200.
      for (TimeProgramEntry& entry : *program)
         if (entry.time >= t && !(hold && entry.time == t))
            entry.time += shift;
      if (hold)
         CameraLine::insertTimeEntry(*program, entryOf(t + shift, held));
   }
}

ConsoleFunction(camCopyTimeProgToCamTimeProg, void, 7, 7, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   const F32 from = number(argv[1]), to = number(argv[2]);
   const F32 inLow = number(argv[3]), inHigh = number(argv[4]);
   const F32 outLow = number(argv[5]), outHigh = number(argv[6]);
   const Vector<TimeProgramEntry> source = line->simTimeProgram;
   for (const TimeProgramEntry& entry : source)
   {
      // Entries are in time order, so nothing later can qualify; both ends of the window are
      // included.
      if (entry.time > to)
         break;
      if (entry.time < from)
         continue;
      // Playback time is kept and only the value is remapped: a quarter of the way through the
      // input range, with outputs 2000 to 4000, gives 2500.
      TimeProgramEntry copy = entryOf(
          entry.time, outLow + (outHigh - outLow) * GameMath::rampFraction(entry.value, inLow, inHigh));
      copy.sectionId = entry.sectionId;
      CameraLine::insertTimeEntry(line->camTimeProgram, copy);
   }
}

ConsoleFunction(testTimeFocus, F32, 6, 6, "")
{
   return timeFocus(argv, false);
}

ConsoleFunction(testTimeFocusWithScriptProg, F32, 6, 6, "")
{
   return timeFocus(argv, true);
}

ConsoleFunction(cORAnimUsedInTimePeriod, const char*, 4, 4, "")
{
   // Interned so that names can be compared by pointer.
   const StringTableEntry wanted = gInternTable->intern(argv[3]);
   char text[128];
   std::snprintf(text, sizeof(text), "-1");
   eventsInWindow(toSimTime(number(argv[1])), toSimTime(number(argv[2])),
                  [&](const Timeline& timeline, const AnimProgramEvent& event)
                  {
                     bool found = false;
                     // Stops at the first match; going on would let the next name overwrite found.
                     eachName(event, [&](StringTableEntry name, bool) { return !(found = name == wanted); });
                     if (!found)
                        return true;
                     // The answer describes the event's start, which may lie before the window
                     // when the event was already playing.
                     const Point2F at = timeline.sampleMoveProgram(event.time, true);
                     std::snprintf(text, sizeof(text), "%g %g %g %g", double(fromSimTime(event.time)),
                                   double(at.x), double(at.y), double(timeline.sampleRotProgram(event.time)));
                     // Ends the search over all timelines, so the first match in timeline order
                     // wins, not the earliest in time.
                     return false;
                  });
   return Con::cstringToReturnBuffer(text);
}

ConsoleFunction(cORPrintAllAnimsUsedInTimePeriod, void, 3, 3, "")
{
   eventsInWindow(toSimTime(number(argv[1])), toSimTime(number(argv[2])),
                  [](const Timeline&, const AnimProgramEvent& event)
                  {
                     eachName(event,
                              [](StringTableEntry name, bool mixed)
                              {
                                 Con::normalPrintf(mixed ? "Contains anims: %s" : "Contains anim: %s",
                                                   name ? name : "");
                                 return true;
                              });
                     return true;
                  });
}

ConsoleFunction(cORGetAnimEndTime, F32, 3, 3, "")
{
   const S32 id = integer(argv[2]);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Timeline* timeline = id >= 0 && manager ? manager->getTimelineById(id) : nullptr;
   if (!timeline || timeline->animProgram.empty())
      return -1.0f;
   const F32 s = toSimTime(number(argv[1]));
   // Time 0 means the first event, and a failed lookup falls back to it as well.
   S32 index = 0;
   if (s != 0.0f && !timeline->eventAt(s, &index))
      index = 0;
   const Vector<AnimProgramEvent>& program = timeline->animProgram;
   const AnimProgramEvent& event = program[U32(index)];
   // With events at 0 and 800, time 300 answers 800; the last event has no successor, so its own
   // duration gives the end.
   const F32 end = U32(index) + 1 < program.size() ? program[U32(index) + 1].time
                                                   : event.time + event.animDuration(*timeline);
   return fromSimTime(end);
}

ConsoleFunction(getBallEventsForSimTime, const char*, 3, 3, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return "";
   const F32 a = toSimTime(number(argv[1]));
   const F32 b = toSimTime(number(argv[2]));
   Vector<CameraSignalEvent> events = line->signalWindow(a, b);
   // Removed before the last event is examined, so that one of these after a throw does not hide
   // it.
   KeyedList::eraseIf(events, [](const CameraSignalEvent& event) { return ignoredBallEvent(event.type); });
   // A throw still unanswered at the end of the window gets a closing event at b. With b at 5000,
   // a throw at 4800 gets one and a throw at 4950 does not.
   if (!events.empty() && events.last().type == CST_Throw && events.last().time < b - 100.0f)
   {
      // Copied from the throw so that the closing event keeps both its ids.
      CameraSignalEvent turnBreak = events.last();
      turnBreak.type = CST_PassInAirTurnBreak;
      turnBreak.time = b;
      const Point3F ball = cameraFocusPointAt(b);
      turnBreak.x = ball.x;
      turnBreak.y = ball.y;
      events.push_back(turnBreak);
   }
   char text[kBallEventText];
   size_t used = 0;
   text[0] = '\0';
   for (U32 i = 0; i < events.size(); i++)
   {
      const CameraSignalEvent& event = events[i];
      const char* name = getCameraSignalName(event.type);
      char entry[256];
      // Fields are separated by spaces and entries by tabs: time, name, both ids, then x and y,
      // with time and position rounded down.
      const int length = std::snprintf(entry, sizeof(entry), "%s%i %s %i %i %i %i", i == 0 ? "" : "\t",
                                       floorToInt(fromSimTime(event.time)), name ? name : "", event.idA,
                                       event.idB, floorToInt(event.x), floorToInt(event.y));
      // Only whole entries go in.
      if (length < 0 || used + size_t(length) >= sizeof(text))
         break;
      // The extra byte is the terminator, which the next entry overwrites, so the text is complete
      // after each round.
      std::memcpy(text + used, entry, size_t(length) + 1);
      used += size_t(length);
   }
   return Con::cstringToReturnBuffer(text);
}
