#pragma once

// FloatCurve: (time, value) keys sorted by time, sampled by linear interpolation clamped at the
// ends, with a one-entry sample cache. Shared by the unit timelines, the replay camera and the map
// camera.

#include "core/util/vector.h"
#include "platform/types.h"

struct FloatCurveKey
{
   F32 time = 0.0f;
   F32 value = 0.0f;
};

class FloatCurve
{
public:
   /// Cleared on reset; read by nothing.
   U8 flag = 0;
   Vector<FloatCurveKey> keys;
   F32 lastSampleTime = -100.0f;
   F32 lastSampleValue = 0.0f;
   U32 lastSampleCount = 0;

   /// Sorted insert: a key of the same time is overwritten and the new key is also inserted before
   /// the first later key (or appended); the cache is invalidated.
   void addKey(F32 time, F32 value);
   /// -1 for an empty curve; the end values outside the keyed range.
   F32 sample(F32 time);
   /// Merges a sorted curve in: each key before the first key of the same or a later time, then
   /// neighbours of equal time collapse to the later one. 'source' is emptied.
   void merge(FloatCurve& source);
   /// Removes the keys with from < time <= to; with keepEnds the samples at both ends stay as keys.
   void clearRange(F32 from, F32 to, bool keepEnds);
   void reset();
   void invalidateCache() { lastSampleTime = -1.0f; }
};
