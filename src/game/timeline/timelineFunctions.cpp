// The pm* console functions: scripts read and edit the events and programs of the match manager's
// unit timelines by list index (or unit id for the prints). Reads of a timeline being built are
// allowed; changes are refused until it is done.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/angleGeometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace TimelineScript
{
// Parses with atof, so leading digits count and the rest is dropped: "12abc" gives 12 and "abc"
// gives 0. Infinities and NaN become 0, which keeps them out of event times and angles, where a
// NaN would make every later comparison false.
F32 number(const char* text)
{
   const F32 value = F32(std::atof(text));
   return std::isfinite(value) ? value : 0.0f;
}

// Reads leading decimal digits, so "3.9" gives 3 and text without a number gives 0, which as an
// index means the first item. Values outside the 32-bit range are clamped instead of wrapping, so
// 4294967296 becomes 0x7fffffff and fails the index checks rather than turning into index 0.
S32 integer(const char* text)
{
   const long value = std::strtol(text, nullptr, 10);
   return value > 0x7fffffffL ? 0x7fffffff : (value < -0x7fffffffL ? -0x7fffffff : S32(value));
}

// True for "true" in any letter case or for any number other than 0: "0.5" counts as set, while
// "yes" parses as 0 and does not.
bool flag(const char* text)
{
   return strcasecmp(text, "true") == 0 || number(text) != 0.0f;
}

// Expects "x y" separated by white space. A component that is missing or not finite becomes 0 on
// its own, so "5" gives (5, 0) and "nan 3" gives (0, 3).
Point2F point(const char* text)
{
   F32 x = 0.0f, y = 0.0f;
   std::sscanf(text, "%g %g", &x, &y);
   return Point2F(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
}

// Turns a script's list index into a timeline; null when there is no match manager or the index is
// outside the list. The operation name is used only for the error line, and passing null for it
// makes the lookup silent.
Timeline* timelineAt(const char* index, const char* operation)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 i = integer(index);
   if (!manager || i < 0 || i >= S32(manager->timelines().size()))
   {
      if (operation)
         Con::errorPrintf("%s - no timeline %d", operation, i);
      return nullptr;
   }
   return manager->timelines()[U32(i)];
}

// The result points into the timeline's own event list, so writing through it changes the event in
// place. Use it before anything is inserted or erased, since either can move the events.
TimelineEvent* eventAt(Timeline& timeline, const char* index, const char* operation)
{
   const S32 i = integer(index);
   if (i < 0 || i >= S32(timeline.events.size()))
   {
      Con::errorPrintf("%s - no event %d", operation, i);
      return nullptr;
   }
   return &timeline.events[U32(i)];
}

// One message covers both a missing match manager and a manager without a camera timeline; callers
// get null in either case.
CameraLine* cameraTimeline()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   CameraLine* line = manager ? manager->cameraTimeline() : nullptr;
   if (!line)
      Con::errorPrintf("no camera timeline!");
   return line;
}

// The gate every event change goes through: it reports the refusal itself, so a caller only has to
// return on false. The build works from the same event list and would be disturbed by changes
// halfway through.
bool writable(const Timeline& timeline, const char* operation)
{
   if (timeline.building)
      Con::errorPrintf("%s - the timeline is being built", operation);
   return !timeline.building;
}

// Any position outside the existing events appends. With 3 events, position 1 puts the new one
// ahead of the old event 1, while 3 and -1 both add it at the end.
void insertEvent(Timeline& timeline, const TimelineEvent& event, S32 position)
{
   if (position < 0 || position >= S32(timeline.events.size()))
      timeline.appendEvent(event);
   else
      timeline.events.insert(U32(position), event);
}
} // namespace TimelineScript

using namespace TimelineScript;

namespace
{
/// The event of (timeline index, event index) arguments, for reading.
const TimelineEvent* readEvent(const char* const* argv, const char* operation)
{
   Timeline* timeline = timelineAt(argv[1], operation);
   return timeline ? eventAt(*timeline, argv[2], operation) : nullptr;
}

/// The event of (timeline index, event index) arguments, for changing.
TimelineEvent* changeEvent(const char* const* argv, const char* operation)
{
   // The build check comes before the event lookup, so a timeline being built reports just that,
   // whatever the event index is.
   Timeline* timeline = timelineAt(argv[1], operation);
   if (!timeline || !writable(*timeline, operation))
      return nullptr;
   return eventAt(*timeline, argv[2], operation);
}

/// The event index for a look back over the events before it: the count itself (the place after
/// the last event) is one; -1, reported, for an index outside 0 to the count.
S32 eventEnd(const Timeline& timeline, const char* index, const char* operation)
{
   const S32 end = integer(index);
   // The count itself passes here, unlike in eventAt: with 4 events, 4 means "look back from the
   // end" and makes the callers start at event 3. The result is a bound for a loop and must not be
   // used as an index.
   if (end < 0 || end > S32(timeline.events.size()))
   {
      Con::errorPrintf("%s - no event %d", operation, end);
      return -1;
   }
   return end;
}

const char* pointText(const Point2F& p)
{
   // Each number takes at most 13 characters under %g, so 64 is ample. %g keeps six significant
   // digits: 1234.567 comes out as "1234.57". The form is the one point() reads, so scripts can
   // hand a result straight back. The array ends with this function, hence the console's return
   // buffer.
   char text[64];
   std::snprintf(text, sizeof(text), "%g %g", double(p.x), double(p.y));
   return Con::cstringToReturnBuffer(text);
}

// Reads timeline index, the two variant keys and the entry index from arguments 1 to 4. Each
// lookup passes null on to the next, so a timeline without a database, an unknown variant and an
// entry out of range all end in the same message and a null result.
const AnimEntry* variantEntry(const char* const* argv, const char* operation)
{
   Timeline* timeline = timelineAt(argv[1], operation);
   const AnimDatabase* database = timeline ? animDatabaseOf(timeline->animData) : nullptr;
   const AnimVariantRecord* record =
       database ? database->variant(integer(argv[2]), integer(argv[3])) : nullptr;
   const S32 entry = integer(argv[4]);
   if (!record || entry < 0 || entry >= S32(record->entries.size()))
   {
      Con::errorPrintf("%s - animation does not exist!", operation);
      return nullptr;
   }
   return &record->entries[U32(entry)];
}

// Opens and closes each printout that goes through printedTimeline.
const char* const kDashes = "-------------";
} // namespace

// --- counts and lookups
// ----------------------------------------------------------------------------------------

ConsoleFunction(pmGetNTimelines, S32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? S32(manager->timelines().size()) : 0;
}

// Gives -1 when the index names no timeline; a timeline that has not been given a unit also holds
// -1.
ConsoleFunction(pmGetPlayerIdForTimeline, S32, 2, 2, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmGetPlayerIdForTimeline");
   return timeline ? timeline->unitId : -1;
}

ConsoleFunction(pmGetNSignals, S32, 2, 2, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmGetNSignals");
   return timeline ? S32(timeline->events.size()) : 0;
}

ConsoleFunction(clearTimelines, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->clearTimelines();
}

// --- events
// ----------------------------------------------------------------------------------------------------

ConsoleFunction(pmGetEventTime, F32, 3, 3, "")
{
   // The stored time is returned as it is, without the simulation scaling that pmGetSignalLandTime
   // applies.
   const TimelineEvent* event = readEvent(argv, "pmGetEventTime");
   return event ? event->time : -1.0f;
}

ConsoleFunction(pmGetEventPosition, const char*, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetEventPosition");
   return event ? pointText(event->position) : "";
}

ConsoleFunction(pmGetEventTarget, const char*, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetEventTarget");
   return event ? pointText(event->target) : "";
}

ConsoleFunction(pmGetSignalType, const char*, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetSignalType");
   if (!event)
      return "";
   char text[64];
   // The "_p" ending marks events that came from pmAddEvent, so a script comparing type names has
   // to allow for it.
   std::snprintf(text, sizeof(text), "%s%s", getTimelineEventTypeName(event->type),
                 event->scriptAdded ? "_p" : "");
   return Con::cstringToReturnBuffer(text);
}

ConsoleFunction(pmGetSignalInterception, bool, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetSignalInterception");
   return event && event->interception;
}

ConsoleFunction(pmGetSignalLandTime, F32, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetSignalLandTime");
   // -1 means no land time and has to be returned before the conversion, which would turn it into
   // -1.48. A real land time of 1000 comes back as 1480.
   if (!event || event->landTime == -1.0f)
      return -1.0f;
   return toSimTime(event->landTime);
}

ConsoleFunction(pmGetTacklerId, S32, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetTacklerId");
   return event ? event->tacklerId : -1;
}

ConsoleFunction(pmGetTackledId, S32, 3, 3, "")
{
   const TimelineEvent* event = readEvent(argv, "pmGetTackledId");
   return event ? event->tackledId : -1;
}

ConsoleFunction(pmSetEventTime, void, 4, 4, "")
{
   // Only the time changes: the event keeps its place in the list even if it is now later than its
   // successor. pmMoveEventTo changes the order.
   if (TimelineEvent* event = changeEvent(argv, "pmSetEventTime"))
      event->time = number(argv[3]);
}

ConsoleFunction(pmSetEventPosition, void, 4, 4, "")
{
   if (TimelineEvent* event = changeEvent(argv, "pmSetEventPosition"))
      event->position = point(argv[3]);
}

ConsoleFunction(pmSetEventToRot, void, 4, 4, "")
{
   if (TimelineEvent* event = changeEvent(argv, "pmSetEventToRot"))
      event->toRotation = number(argv[3]);
}

ConsoleFunction(pmSetSignalType, void, 4, 4, "")
{
   // Takes the numeric event type, whereas pmGetSignalType returns its name, so the two are not
   // interchangeable as text. The other fields of the event stay as they were for the old type.
   if (TimelineEvent* event = changeEvent(argv, "pmSetSignalType"))
      event->type = integer(argv[3]);
}

// Points the chosen event's end rotation along the following event's line from its position to its
// target, so the unit comes out of the stop already facing that way.
ConsoleFunction(pmSetStopOutAngleForCatch, void, 3, 3, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmSetStopOutAngleForCatch");
   if (!timeline || !writable(*timeline, "pmSetStopOutAngleForCatch"))
      return;
   TimelineEvent* event = eventAt(*timeline, argv[2], "pmSetStopOutAngleForCatch");
   if (!event)
      return;
   // The event exists, so its index is below the count and the next one cannot overflow.
   const S32 next = integer(argv[2]) + 1;
   // The last event has no successor to take a heading from and is left unchanged, without a
   // message.
   if (next >= S32(timeline->events.size()))
      return;
   const TimelineEvent& after = timeline->events[U32(next)];
   event->toRotation = GameMath::headingOf(after.target - after.position);
}

// The 16 arguments include the command name, so the script passes 15: timeline index, list
// position, then the event's fields in the order read below. Times are stored as given.
ConsoleFunction(pmAddEvent, void, 16, 16, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmAddEvent");
   if (!timeline || !writable(*timeline, "pmAddEvent"))
      return;
   // Fields that are not set below keep the defaults of TimelineEvent.
   TimelineEvent event;
   // Lets pmGetSignalType tell this event from those the simulation signalled.
   event.scriptAdded = 1;
   event.type = integer(argv[3]);
   event.time = number(argv[4]);
   event.position = point(argv[5]);
   event.endPosition = point(argv[6]);
   event.toRotation = number(argv[7]);
   event.endTime = number(argv[8]);
   event.secondRotation = number(argv[9]);
   event.target = point(argv[10]);
   event.forcedAnim = integer(argv[11]);
   event.forcedVariant = integer(argv[12]);
   event.tacklerId = integer(argv[13]);
   event.tackledId = integer(argv[14]);
   // The event outlives the call while the argument text need not, so the name is kept as an
   // interned string rather than as a pointer into argv.
   event.name = gInternTable->intern(argv[15]);
   // The position is read last and may be out of range, which appends; the event is copied into
   // the list, so the local one can go.
   insertEvent(*timeline, event, integer(argv[2]));
}

// Erases from the first index through the last, both included. The range is settled before
// anything is erased, so a refused call leaves the list untouched.
ConsoleFunction(pmClearEventsInclusive, void, 4, 4, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmClearEventsInclusive");
   if (!timeline || !writable(*timeline, "pmClearEventsInclusive"))
      return;
   const S32 count = S32(timeline->events.size());
   const S32 first = integer(argv[2]);
   S32 last = integer(argv[3]);
   // -1 or anything past the end means "to the last event". With 5 events, 2 and -1 become 2 to 4,
   // which erases 3.
   if (last == -1 || last >= count)
      last = count - 1;
   // An empty list is refused here as well, because no first index can be below a count of 0. The
   // message shows the last index after the adjustment above.
   if (first < 0 || first >= count || last < first)
   {
      Con::errorPrintf("pmClearEventsInclusive - no events %d to %d", first, last);
      return;
   }
   timeline->events.erase(U32(first), U32(last - first + 1));
}

// The target index is the place the event has once the move is done, whichever direction it goes.
ConsoleFunction(pmMoveEventTo, void, 4, 4, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmMoveEventTo");
   if (!timeline || !writable(*timeline, "pmMoveEventTo"))
      return;
   const S32 count = S32(timeline->events.size());
   const S32 from = integer(argv[2]);
   const S32 to = integer(argv[3]);
   if (from < 0 || from >= count || to < 0 || to >= count)
   {
      Con::errorPrintf("pmMoveEventTo - no event %d or %d", from, to);
      return;
   }
   // A copy is needed because the erase destroys the original. Moving 0 to 2 in A B C D first
   // leaves B C D, then inserts at 2 for B C A D. A target of count - 1 equals the shortened
   // list's size and so lands at the end.
   TimelineEvent moved = timeline->events[U32(from)];
   timeline->events.erase(U32(from));
   timeline->events.insert(U32(to), moved);
}

// Walks back from the given place and returns the first heading an earlier event settles. Within
// an event the order matters: an explicit facing override beats the second rotation, which beats
// the end rotation; the direction of travel is used only when none of these is set.
ConsoleFunction(pmGetPlayerRotJustBeforeHere, F32, 3, 3, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmGetPlayerRotJustBeforeHere");
   // Without a timeline or with a bad index the end is -1, so the loop never runs and timeline is
   // not touched.
   const S32 end = timeline ? eventEnd(*timeline, argv[2], "pmGetPlayerRotJustBeforeHere") : -1;
   for (S32 i = end - 1; i >= 0; i--)
   {
      const TimelineEvent& event = timeline->events[U32(i)];
      if (event.type == TET_Direct_ISS)
      {
         // A direct event faces where its latest interstate with an end angle ends.
         for (S32 k = event.directCount - 1; k >= 0; k--)
            if (const Interstate* state = event.directInterstates[k]; state && state->endAngle != -1.0f)
               return state->endAngle;
         // A direct event without a usable end angle is passed over entirely; its own rotation
         // fields are not consulted and the search goes on with the event before it.
         continue;
      }
      if (event.overrideFacing)
         return event.facingOverride;
      // -1 marks a rotation that was not set, here and in the next test.
      if (event.secondRotation != -1.0f)
         return event.secondRotation;
      if (event.toRotation != -1.0f)
         return event.toRotation;
      // A stop or turn without a rotation leaves the unit facing the way it came, from the
      // previous event's position to this one's. That needs a previous event, so the first event
      // in the list cannot answer this way.
      if (i > 0 && (event.type == TET_Stop || event.type == TET_Turn))
         return GameMath::headingOf(event.position - timeline->events[U32(i - 1)].position);
   }
   // Reached when no earlier event tells a heading, and also after a failed lookup, so 0 does not
   // by itself mean a known heading.
   return 0.0f;
}

// The latest start, turn or stop before the given place decides; other event types are skipped.
// For a list of Start, Stop, place 1 gives true and place 2 gives false. Place 0, having nothing
// before it, gives false.
ConsoleFunction(pmIsPlayerRunningJustBeforeHere, bool, 3, 3, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmIsPlayerRunningJustBeforeHere");
   const S32 end = timeline ? eventEnd(*timeline, argv[2], "pmIsPlayerRunningJustBeforeHere") : -1;
   for (S32 i = end - 1; i >= 0; i--)
   {
      const S32 type = timeline->events[U32(i)].type;
      if (type == TET_Start || type == TET_Turn)
         return true;
      if (type == TET_Stop)
         return false;
   }
   return false;
}

// --- the timeline's own values
// --------------------------------------------------------------------------------

ConsoleFunction(pmGetTurnEndPos, const char*, 2, 2, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmGetTurnEndPos");
   // A timeline whose end position was never set answers "-1 -1", its default; the empty string is
   // kept for a missing timeline.
   return timeline ? pointText(timeline->turnEndPos) : "";
}

ConsoleFunction(pmIsDazedAtTurnEnd, bool, 2, 2, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmIsDazedAtTurnEnd");
   return timeline && timeline->dazedAtTurnEnd;
}

ConsoleFunction(pmGetTurnAfterAttainBallByTackle, bool, 2, 2, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmGetTurnAfterAttainBallByTackle");
   return timeline && timeline->turnAfterAttainBallByTackle;
}

// Can only raise the mark; there is no argument for taking it back.
ConsoleFunction(pmSetTurnAfterAttainBallByTackle, void, 2, 2, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmSetTurnAfterAttainBallByTackle");
   if (timeline && writable(*timeline, "pmSetTurnAfterAttainBallByTackle"))
      timeline->turnAfterAttainBallByTackle = 1;
}

ConsoleFunction(pmSetNonSimExact, void, 4, 4, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmSetNonSimExact");
   if (!timeline || !writable(*timeline, "pmSetNonSimExact"))
      return;
   timeline->nonSimExact = 1;
   // Stored unscaled, so the caller gives the time in the units the timeline's programs use.
   timeline->nonSimExactTime = number(argv[2]);
   timeline->nonSimExactSecond = flag(argv[3]) ? 1 : 0;
}

// True when possession is on at either of the two given times. The answer rests on those two
// samples, and their order does not matter.
ConsoleFunction(pmDoesPlayerHaveBallBetweenTimes, bool, 4, 4, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmDoesPlayerHaveBallBetweenTimes");
   if (!timeline || timeline->stepKeys[0].empty())
      return false;
   const Vector<StepKey>& keys = timeline->stepKeys[0];
   auto on = [&keys](F32 t)
   {
      // Before the first key the first key's state holds, so a time ahead of the record still gets
      // an answer.
      if (t <= keys.first().time)
         return keys.first().on != 0;
      bool value = false;
      // The last key in the list that is not later than t wins, which relies on the keys being in
      // time order. With keys off at 100, on at 500 and off at 900, time 600 gives on, and 900
      // gives off because a key counts from its own time.
      for (const StepKey& key : keys)
         if (key.time <= t)
            value = key.on != 0;
      return value;
   };
   return on(number(argv[2])) || on(number(argv[3]));
}

// --- the animation database
// -------------------------------------------------------------------------------------

ConsoleFunction(pmGetNAnimVariants, S32, 3, 3, "")
{
   Timeline* timeline = timelineAt(argv[1], "pmGetNAnimVariants");
   // A unit without a parsed animation database counts as having no variants, so a script's loop
   // over them simply does not run.
   const AnimDatabase* database = timeline ? animDatabaseOf(timeline->animData) : nullptr;
   return database ? database->variantCount(integer(argv[2])) : 0;
}

ConsoleFunction(pmGetAnimDuration, F32, 5, 6, "")
{
   const AnimEntry* entry = variantEntry(argv, "pmGetAnimDuration");
   // 0 also stands for a missing entry, which variantEntry has reported by then.
   return entry ? entry->length : 0.0f;
}

ConsoleFunction(pmGetAnimTotalLoco, F32, 5, 5, "")
{
   const AnimEntry* entry = variantEntry(argv, "pmGetAnimTotalLoco");
   return entry ? entry->locoDistance : 0.0f;
}

// --- plane helpers
// ------------------------------------------------------------------------------------------------

ConsoleFunction(pmGetSmallAngle, F32, 2, 2, "")
{
   return GameMath::wrapAngle180(number(argv[1]));
}

ConsoleFunction(pmGetRotOfVecBetween, F32, 3, 3, "")
{
   // The heading runs from the first argument to the second: "0 0" and "3 4" give the heading of
   // the vector (3, 4). Swapping the arguments reverses it.
   return GameMath::headingOf(point(argv[2]) - point(argv[1]));
}

ConsoleFunction(pmGetClosestDistLinePoint, F32, 4, 4, "")
{
   const Point2F a = point(argv[1]);
   const Point2F b = point(argv[2]);
   const Point2F p = point(argv[3]);
   Point2F nearest;
   // The helper writes the closest point into its first argument, and the result is that point's
   // distance from p. For a line from (0, 0) to (10, 0) and the point (5, 3), the closest is (5,
   // 0) and the answer is 3.
   GameMath::closestPointOnLine(nearest, a, b, p, true);
   return (nearest - p).len();
}

// --- prints
// ----------------------------------------------------------------------------------------------------------

namespace
{
/// The printout's head (dashes, "-- <command>", dashes) and the unit's timeline; a unit without one
/// prints the head alone.
Timeline* printedTimeline(const char* command, const char* id)
{
   // The head is printed before the lookup, so an unknown id still shows which command ran. The id
   // is a unit id here, not the list index the other commands take. Callers return on null and so
   // print no closing dashes.
   Con::normalPrintf("%s", kDashes);
   Con::normalPrintf("-- %s", command);
   Con::normalPrintf("%s", kDashes);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTimelineById(integer(id)) : nullptr;
}
} // namespace

ConsoleFunction(pmPrintPlayerAnimProgram, void, 2, 2, "")
{
   Timeline* timeline = printedTimeline("pmPrintPlayerAnimProgram", argv[1]);
   if (!timeline)
      return;
   const Vector<AnimProgramEvent>& program = timeline->animProgram;
   for (U32 i = 0; i < program.size(); i++)
   {
      const AnimProgramEvent& event = program[i];
      // An event lasts until the next one starts. The last has no successor and is shown with a
      // fixed 10000: events at 0, 400 and 1000 print 400, 600 and 10000.
      const F32 duration = i + 1 < program.size() ? program[i + 1].time - event.time : 10000.0f;
      // The name may be null, which %s must not be given, so an empty string stands in for it.
      Con::normalPrintf(
          "Anim event: %s,   %f ms,      (duration: %f ms),    contPrev:  %i,   %f ms of blend; "
          "speed: %f",
          event.firstSource().name ? event.firstSource().name : "", double(event.time), double(duration),
          S32(event.contPrev), double(event.transitionTime), double(event.speed));
   }
   Con::normalPrintf("%s", kDashes);
}

ConsoleFunction(pmPrintPlayerMoveProgram, void, 2, 2, "")
{
   Timeline* timeline = printedTimeline("pmPrintPlayerMoveProgram", argv[1]);
   if (!timeline)
      return;
   for (const MoveKeyframe& key : timeline->moveProgram)
      Con::normalPrintf("Move keyframe: %f,   %f %f,  %s,    loco kf: %i", double(key.time), double(key.x),
                        double(key.y), getInterstateName(key.interstate), S32(key.locoKeyframe));
   Con::normalPrintf("%s", kDashes);
}

ConsoleFunction(pmPrintPlayerRotProgram, void, 2, 2, "")
{
   Timeline* timeline = printedTimeline("pmPrintPlayerRotProgram", argv[1]);
   if (!timeline)
      return;
   for (const RotKeyframe& key : timeline->rotProgram)
      Con::normalPrintf("Rot keyframe: %f,   %f degrees,  %s,    loco kf: %i", double(key.time),
                        double(key.heading), getInterstateName(key.interstate), S32(key.locoKeyframe));
   Con::normalPrintf("%s", kDashes);
}

ConsoleFunction(pmPrintPlayerSignals, void, 2, 2, "")
{
   Timeline* timeline = printedTimeline("pmPrintPlayerSignals", argv[1]);
   if (!timeline)
      return;
   for (const TimelineEvent& event : timeline->events)
   {
      // An out angle of -1 in the output means the event has no facing override, not that it faces
      // -1 degrees.
      Con::normalPrintf(
          "signal: %s,   time: %f,   pos: (%f, %f),  to rot: %f,  out angle: %f,  target:  (%f, %f)",
          getTimelineEventTypeName(event.type), double(event.time), double(event.position.x),
          double(event.position.y), double(event.toRotation),
          double(event.overrideFacing ? event.facingOverride : -1.0f), double(event.target.x),
          double(event.target.y));
      // Only direct events carry interstates of their own, which are listed indented below the
      // event.
      if (event.type != TET_Direct_ISS)
         continue;
      // Slots can be empty, so each pointer is tested before it is printed.
      for (S32 k = 0; k < event.directCount; k++)
         if (const Interstate* state = event.directInterstates[k])
            Con::normalPrintf("    iss: %s,   time: %f,   pos: (%f, %f),  startAngle: %f,  endAngle: %f",
                              getInterstateName(state->type), double(state->definedTime),
                              double(state->definedPos.x), double(state->definedPos.y),
                              double(state->startAngle), double(state->endAngle));
   }
   Con::normalPrintf("%s", kDashes);
}

ConsoleFunction(printOutBalltimeline, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The ball's timeline is kept apart from the units' list, so the index-based commands do not
   // reach it; without one nothing is printed.
   const Timeline* ball = manager ? manager->ballTimeline() : nullptr;
   if (!ball)
      return;
   for (U32 i = 0; i < ball->ballKeys.size(); i++)
   {
      const BallKeyframe& key = ball->ballKeys[i];
      Con::normalPrintf("keyframe %i: time: %f, pos: %f %f, %s", S32(i), double(key.time),
                        double(key.position.x), double(key.position.y), getInterstateName(key.interstate));
   }
}

ConsoleFunction(printOutInitialMoveProg, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 id = S32(std::strtol(argv[1], nullptr, 10));
   // The id has to belong to a unit of the match before its timeline is looked up; an unknown id
   // ends quietly.
   if (!manager || !manager->findUnit(id))
      return;
   const Timeline* timeline = manager->getTimelineById(id);
   if (!timeline)
      return;
   // Prints the move program as it stands at the time of the call, numbered by list position,
   // without the dashes of the pmPrint commands.
   for (U32 i = 0; i < timeline->moveProgram.size(); i++)
   {
      const MoveKeyframe& key = timeline->moveProgram[i];
      Con::normalPrintf("keyframe %i: time: %f, pos: %f %f, %s", S32(i), double(key.time), double(key.x),
                        double(key.y), getInterstateName(key.interstate));
   }
}
