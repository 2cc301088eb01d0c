#include "game/timeline/floatCurve.h"

#include "game/timeline/keyedLists.h"

void FloatCurve::addKey(F32 time, F32 value)
{
   FloatCurveKey key;
   key.time = time;
   key.value = value;
   KeyedList::insertSorted(keys, key);
   invalidateCache();
}

F32 FloatCurve::sample(F32 time)
{
   if (time == lastSampleTime)
   {
      if (lastSampleCount == keys.size())
         return lastSampleValue;
      invalidateCache();
   }
   F32 value;
   if (keys.empty())
      value = -1.0f;
   else if (time <= keys.first().time)
      value = keys.first().value;
   else if (time >= keys.last().time)
      value = keys.last().value;
   else
   {
      const S32 i = KeyedList::search(keys, time);
      const FloatCurveKey& a = keys[i];
      const FloatCurveKey& b = keys[i + 1];
      const F32 span = b.time - a.time;
      const F32 f = span > 0.0f ? (time - a.time) / span : 1.0f;
      value = a.value + (b.value - a.value) * (f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f));
   }
   lastSampleTime = time;
   lastSampleCount = keys.size();
   lastSampleValue = value;
   return value;
}

void FloatCurve::merge(FloatCurve& source)
{
   // Each source key goes in before the first key still to come that is not earlier; of a run of
   // equal times the last stays, so an existing key wins over a source key of its time. One pass
   // each (inserting and erasing in place made long camera passes quadratic).
   KeyedList::mergeBefore(keys, source.keys);
   KeyedList::keepLastOfEqualTimes(keys);
   source.keys.freeStorage();
   source.invalidateCache();
   invalidateCache();
}

void FloatCurve::clearRange(F32 from, F32 to, bool keepEnds)
{
   const F32 atFrom = sample(from);
   const F32 atTo = sample(to);
   KeyedList::eraseIf(keys, [&](const FloatCurveKey& key) { return key.time > from && key.time <= to; });
   if (keepEnds)
   {
      addKey(from, atFrom);
      addKey(to, atTo);
   }
   invalidateCache();
}

void FloatCurve::reset()
{
   flag = 0;
   keys.clear();
   invalidateCache();
}
