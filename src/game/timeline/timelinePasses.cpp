// The animation program's entry check and the repair passes the playback scripts run over the built
// programs: transitions spread over later events or cut before long gaps, a random phase for a
// looping first idle, short events dropped, and the non-sim-exact point moved past animations that
// carry their own root motion.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/keyedLists.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/gamePlayer.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr F32 kMaxProgramTime = 1000000.0f;
constexpr F32 kIdleOffsetRange = 2500.0f;

/// Removes, from the end, the loco keyframes of one interstate.
template<class Key> void removeLocoKeys(Vector<Key>& keys, S32 interstateId)
{
   KeyedList::eraseIf(keys,
                      [&](const Key& key) { return key.interstateId == interstateId && key.locoKeyframe; });
}
} // namespace

void Timeline::addEventToProgram(const AnimProgramEvent& event)
{
   const char* name = getInterstateName(event.interstate);
   animProgram.increment();
   AnimProgramEvent& stored = animProgram.last();
   stored = event;
   if (stored.isMix)
   {
      const S32 count = std::clamp(stored.mixCount, 0, AnimProgramEvent::kMaxMixes);
      for (S32 m = 0; m < count; m++)
      {
         F32& amount = stored.mixes[m].amount;
         if (amount < -2.0f || amount > 2.0f || !std::isfinite(amount))
         {
            Con::errorPrintf("Timeline::addEventToProgram: %s,  bad mixPos: %f", name, double(amount));
            amount = amount > 2.0f ? 1.0f : 0.0f;
         }
      }
   }
   if (!(std::fabs(stored.time) <= kMaxProgramTime))
      Con::errorPrintf("Timeline::addEventToProgram: %s has MUCH too large a time", name);
}

void Timeline::copeWithTransitionOverflow()
{
   const S32 count = S32(animProgram.size());
   // The event each one follows: the last before it that does not continue its predecessor (or the
   // first), carried along rather than searched for again.
   S32 q = 0;
   for (S32 i = 2; i < count; i++)
   {
      if (!animProgram[U32(i - 1)].contPrev)
         q = i - 1;
      AnimProgramEvent& event = animProgram[U32(i)];
      AnimProgramEvent& before = animProgram[U32(q)];
      // An event without a variant record has no options: it is adjusted.
      if (event.variant && event.variant->noDoubleTransFix)
         continue;
      const F32 gap = event.time - before.time;
      if (before.transitionTime > gap)
         event.transitionTime = std::max(event.transitionTime, before.transitionTime - gap);
      if (i + 1 < count)
      {
         const F32 room = animProgram[U32(i + 1)].time - event.time - 0.1f;
         if (event.transitionTime > room)
         {
            before.transitionTime -= event.transitionTime - room;
            event.transitionTime = room;
         }
      }
   }
}

void Timeline::giveInitialIdleAnimOffset(MRandomLCG& random)
{
   if (animProgram.empty() || !animProgram[0].looping)
      return;
   const F32 offset = F32(double(random.next31() & 0x7fffffffU) / 2147483648.0 * double(kIdleOffsetRange));
   animProgram[0].offset = std::min(offset, std::nextafter(kIdleOffsetRange, 0.0f));
}

void Timeline::fitTransitionsToLongGaps(F32 threshold)
{
   for (S32 i = 1; i + 1 < S32(animProgram.size()); i++)
   {
      AnimProgramEvent& event = animProgram[U32(i)];
      const F32 gap = animProgram[U32(i + 1)].time - event.time;
      if (gap > threshold && event.transitionTime > gap)
         event.transitionTime = gap - 0.01f;
   }
}

void Timeline::removeShortAnimEvents(F32 threshold)
{
   for (S32 j = S32(animProgram.size()) - 2; j >= 0; j--)
   {
      if (!(animProgram[U32(j + 1)].time - animProgram[U32(j)].time < threshold))
         continue;
      const S32 interstateId = animProgram[U32(j)].interstateId;
      removeLocoKeys(moveProgram, interstateId);
      removeLocoKeys(rotProgram, interstateId);
      animProgram.erase(U32(j));
   }
}

void Timeline::removeShortContPrevAnims(F32 threshold)
{
   for (S32 j = S32(animProgram.size()) - 2; j >= 0; j--)
      if (animProgram[U32(j)].contPrev && animProgram[U32(j + 1)].time - animProgram[U32(j)].time < threshold)
         animProgram.erase(U32(j));
}

void Timeline::sortNonSimExactLocoPos()
{
   if (!nonSimExact || animProgram.empty())
      return;
   S32 i = 0;
   if (nonSimExactTime != 0.0f)
   {
      eventAt(nonSimExactTime, &i);
      // Before the first event there is no animation whose root motion could be in the way.
      if (i < 0)
         return;
   }
   if (!animProgram[U32(i)].keepLoco)
      return;
   while (animProgram[U32(i)].keepLoco && i + 1 < S32(animProgram.size()))
      i++;
   nonSimExactTime = animProgram[U32(i)].time;
}

// --- console functions ------------------------------------------------------------------------------------

namespace
{
/// The unit's timeline when it may be changed: a timeline being built refuses the passes (with an
/// error line), as a script answering the builder could otherwise pull events from under it.
Timeline* unitTimeline(const char* unitId, const char* operation)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Timeline* timeline = manager ? manager->getTimelineById(TimelineScript::integer(unitId)) : nullptr;
   return timeline && TimelineScript::writable(*timeline, operation) ? timeline : nullptr;
}

template<class Pass> void forEachTimeline(const char* operation, Pass pass)
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      for (Timeline* timeline : manager->timelines())
         if (TimelineScript::writable(*timeline, operation))
            pass(*timeline);
}
} // namespace

ConsoleFunction(copeWithTransitionOverflow, void, 2, 2, "")
{
   if (Timeline* timeline = unitTimeline(argv[1], "copeWithTransitionOverflow"))
      timeline->copeWithTransitionOverflow();
}

ConsoleFunction(giveInitialIdleAnimsAnOffset, void, 2, 2, "")
{
   if (Timeline* timeline = unitTimeline(argv[1], "giveInitialIdleAnimsAnOffset"))
      timeline->giveInitialIdleAnimOffset(DedavudeZozoroz::displayGenerator());
}

ConsoleFunction(locoToFitAnimLenForAnimsOverXMs, void, 3, 3, "")
{
   if (Timeline* timeline = unitTimeline(argv[1], "locoToFitAnimLenForAnimsOverXMs"))
      timeline->fitTransitionsToLongGaps(TimelineScript::number(argv[2]));
}

ConsoleFunction(removeProgramAnimEventsLessThanXMs, void, 2, 2, "")
{
   const F32 threshold = TimelineScript::number(argv[1]);
   forEachTimeline("removeProgramAnimEventsLessThanXMs",
                   [threshold](Timeline& timeline) { timeline.removeShortAnimEvents(threshold); });
}

ConsoleFunction(removeShortContPrevAnims, void, 2, 2, "")
{
   const F32 threshold = TimelineScript::number(argv[1]);
   forEachTimeline("removeShortContPrevAnims",
                   [threshold](Timeline& timeline) { timeline.removeShortContPrevAnims(threshold); });
}

ConsoleFunction(sortNonSimExactLocoPos, void, 2, 2, "")
{
   if (Timeline* timeline = unitTimeline(argv[1], "sortNonSimExactLocoPos"))
      timeline->sortNonSimExactLocoPos();
}

ConsoleFunction(testAnimDataChangePoint, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || state->units.empty())
      return;
   if (const Timeline* timeline = manager->getTimelineById(state->units[0]->id))
      animDataChangePoint(timeline->shape, gInternTable->intern("idle_catch_fast_0l_low"));
}
