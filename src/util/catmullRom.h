#pragma once

// The node-count-independent half of the Catmull-Rom splines: the arc length of every segment, the
// total length and a time for every node, and the length of the curve between two times. The
// typed splines supply the node values and the length of part of one segment.

#include "core/util/vector.h"
#include "platform/types.h"

class CatmullRomBase
{
public:
   virtual ~CatmullRomBase();
   /// Frees both arrays and sets the total length and the node count to 0.
   virtual void clear();

   U32 getCount() const { return mCount; }
   F32 getTime(U32 index) const { return mTimes[index]; }
   F32 getLength() const { return mTotalLength; }
   /// The curve's length between two times, clamped to the times of the first and last nodes.
   F32 getLength(F32 startTime, F32 endTime) const;

protected:
   CatmullRomBase();

   /// The length of segment 'segment' between two local parameters (0 at its first node, 1 at its
   /// second).
   virtual F32 getSegmentLength(U32 segment, F32 startT, F32 endT) const = 0;

   /// Measures every segment and sets the node times: the given ones, or each node's share of the
   /// total length before it (all 0 when the spline has no length).
   void initialize(U32 count, const F32* times = nullptr);

private:
   /// The first segment whose second node's time is at or after 'time'; the last one at most.
   U32 findSegment(F32 time) const;
   /// Where 'time' lies within the segment, 0 at its first node and 1 at its second.
   F32 localParameter(U32 segment, F32 time) const;

   Vector<F32> mTimes;
   Vector<F32> mLengths;
   F32 mTotalLength = 0.0f;
   U32 mCount = 0;
};
