/*
 * Measures a spline's segments through the virtual getSegmentLength and answers length queries
 * from the stored results. initialize fills the lengths and node times that the lookups rely on,
 * so a derived class must have its nodes in place before calling it.
 */
#include "util/catmullRom.h"

#include <algorithm>

CatmullRomBase::CatmullRomBase() = default;

CatmullRomBase::~CatmullRomBase() = default;

void CatmullRomBase::clear()
{
   mTimes.freeStorage();
   mLengths.freeStorage();
   mTotalLength = 0.0f;
   mCount = 0;
}

void CatmullRomBase::initialize(U32 count, const F32* times)
{
   const U32 segments = count > 0 ? count - 1 : 0;
   mTimes.setSize(count);
   mLengths.setSize(segments);
   // Set before the measuring loop, because getSegmentLength may ask for the node count.
   mCount = count;
   mTotalLength = 0.0f;

   for (U32 i = 0; i < segments; i++)
   {
      mLengths[i] = getSegmentLength(i, 0.0f, 1.0f);
      mTotalLength += mLengths[i];
   }

   if (times)
   {
      std::copy(times, times + count, mTimes.begin());
      return;
   }
   const bool noLength = mTotalLength > -0.000001f && mTotalLength < 0.000001f;
   F32 before = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      // Segment lengths 2 and 6 give the times 0, 0.25 and 1.
      mTimes[i] = noLength ? 0.0f : before / mTotalLength;
      if (i < segments)
         before += mLengths[i];
   }
}

U32 CatmullRomBase::findSegment(F32 time) const
{
   U32 segment = 0;
   // Stopping at the second-last node keeps segment + 1 a valid index for localParameter.
   while (segment + 2 < mCount && mTimes[segment + 1] < time)
      segment++;
   return segment;
}

F32 CatmullRomBase::localParameter(U32 segment, F32 time) const
{
   const F32 span = mTimes[segment + 1] - mTimes[segment];
   // Two nodes at one time: the segment is passed in no time at all.
   return span > 0.0f ? (time - mTimes[segment]) / span : 0.0f;
}

F32 CatmullRomBase::getLength(F32 startTime, F32 endTime) const
{
   if (startTime >= endTime || mCount < 2)
      return 0.0f;
   endTime = std::min(endTime, mTimes[mCount - 1]);
   startTime = std::max(startTime, mTimes[0]);
   // Both times outside the nodes' span on one side.
   if (startTime > endTime)
      return 0.0f;

   const U32 first = findSegment(startTime);
   const U32 last = findSegment(endTime);
   const F32 s = localParameter(first, startTime);
   const F32 e = localParameter(last, endTime);
   if (first == last)
      return getSegmentLength(first, s, e);

   // Only the two partial end segments are measured again; the whole ones between use their stored
   // lengths.
   F32 length = getSegmentLength(first, s, 1.0f);
   for (U32 i = first + 1; i < last; i++)
      length += mLengths[i];
   return length + getSegmentLength(last, 0.0f, e);
}
