// The outcome timeline's time warp and its scripted events.

#include "game/timeline/playTimeline.h"

F32 PlayTimeline::matchTimeAt(F32 outcomeTime) const
{
   if (mKeys.empty())
      return -1.0f;
   if (outcomeTime <= mKeys[0].outcomeTime)
      return mKeys[0].matchTime;
   for (U32 i = 1; i < mKeys.size(); i++)
   {
      const Key& a = mKeys[i - 1];
      const Key& b = mKeys[i];
      // Keys are sorted by addKey, so the first key not before the time closes the segment. With
      // keys (0, 500) and (100, 700), time 25 gives 550. Two keys at one outcome time make a jump:
      // the earlier answers at that time, the later one after it.
      if (outcomeTime > b.outcomeTime)
         continue;
      const F32 span = b.outcomeTime - a.outcomeTime;
      if (span <= 0.0f)
         return b.matchTime;
      return a.matchTime + (b.matchTime - a.matchTime) * ((outcomeTime - a.outcomeTime) / span);
   }
   return mKeys.last().matchTime;
}

void PlayTimeline::addKey(F32 outcomeTime, F32 matchTime)
{
   U32 at = mKeys.size();
   while (at > 0 && mKeys[at - 1].outcomeTime > outcomeTime)
      at--;
   Key key;
   key.outcomeTime = outcomeTime;
   key.matchTime = matchTime;
   mKeys.insert(at, key);
}

void PlayTimeline::showSpan(F32 from, F32 to)
{
   mKeys.clear();
   addKey(0.0f, from);
   // A span of 1000 to 4000 gives keys (0, 1000) and (3000, 4000). An empty or reversed span puts
   // both keys at 0 with the start time, so the match time stands still.
   addKey(to > from ? to - from : 0.0f, to > from ? to : from);
}

void PlayTimeline::addScriptEvent(const ScriptEvent& event)
{
   U32 at = mScriptEvents.size();
   while (at > 0 && mScriptEvents[at - 1].time > event.time)
      at--;
   mScriptEvents.insert(at, event);
}
