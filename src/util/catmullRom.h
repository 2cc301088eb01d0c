#pragma once

// The Catmull-Rom splines of roads and rivers. CatmullRomBase is the node-count-independent half:
// the arc length of every segment, the total length and a time for every node, and the length of
// the curve between two times. CatmullRom<T> keeps the nodes, evaluates the curve at a time and
// measures part of a segment by five-point Gauss-Legendre quadrature; sampleByBreakAngle turns a
// spline into the chain of cross sections the roads build from.

#include "core/util/consoleSeam.h"
#include "core/util/vector.h"
#include "math/mPoint3.h"
#include "platform/types.h"

#include <cmath>
#include <cstring>
#include <type_traits>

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

/// What a node type shows the spline: its float components (all of them are interpolated) and the
/// point its length is measured on. A Point3F is measured on all three coordinates; other node
/// types give their position through a 'position' member at their start.
template<class T> struct CatmullRomNodeTraits
{
   static Point3F measured(const T& node) { return node.position; }
};
template<> struct CatmullRomNodeTraits<Point3F>
{
   static Point3F measured(const Point3F& node) { return node; }
};

template<class T> class CatmullRom : public CatmullRomBase
{
   static_assert(std::is_trivially_copyable<T>::value && sizeof(T) % sizeof(F32) == 0,
                 "spline nodes are made of floats");
   static const U32 FloatCount = sizeof(T) / sizeof(F32);

public:
   CatmullRom() = default;
   ~CatmullRom() override = default;

   /// The nodes copied; their times given, or each node's share of the length before it.
   void build(U32 count, const T* nodes, const F32* times = nullptr)
   {
      clear();
      mNodes.setSize(count);
      for (U32 i = 0; i < count; i++)
         mNodes[i] = nodes[i];
      initialize(count, times);
   }

   void clear() override
   {
      mNodes.freeStorage();
      CatmullRomBase::clear();
   }

   // The other names of the base's operations.
   void reset() { clear(); }
   F32 timeOfNode(U32 index) const { return getTime(index); }
   F32 lengthBetween(F32 startTime, F32 endTime) const { return getLength(startTime, endTime); }
   F32 spanLength(U32 segment, F32 start, F32 end) const { return getSegmentLength(segment, start, end); }

   const T& nodeAt(U32 index) const { return mNodes[index]; }

   /// The curve at time t: the end nodes outside the nodes' times.
   T valueAt(F32 t) const
   {
      const U32 count = getCount();
      if (count == 0)
         return T();
      if (t <= getTime(0))
         return mNodes[0];
      if (t >= getTime(count - 1))
         return mNodes[count - 1];
      U32 i = 0;
      while (i + 2 < count && t > getTime(i + 1))
         i++;
      const F32 span = getTime(i + 1) - getTime(i);
      const F32 u = span > 0.0f ? (t - getTime(i)) / span : 0.0f;
      F32 p[4][FloatCount];
      neighbours(i, p);
      F32 out[FloatCount];
      for (U32 c = 0; c < FloatCount; c++)
      {
         const F32 p0 = p[0][c], p1 = p[1][c], p2 = p[2][c], p3 = p[3][c];
         out[c] = p1 + (u / 2.0f) * ((p2 - p0) + ((2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u) *
                                                     u);
      }
      T value;
      std::memcpy(&value, out, sizeof(T));
      return value;
   }

protected:
   F32 getSegmentLength(U32 segment, F32 start, F32 end) const override
   {
      if (!(end > start))
         return 0.0f;
      start = start < 0.0f ? 0.0f : start;
      end = end > 1.0f ? 1.0f : end;
      const U32 count = getCount();
      const Point3F p0 = CatmullRomNodeTraits<T>::measured(mNodes[segment > 0 ? segment - 1 : 0]);
      const Point3F p1 = CatmullRomNodeTraits<T>::measured(mNodes[segment]);
      const Point3F p2 = CatmullRomNodeTraits<T>::measured(mNodes[segment + 1]);
      const Point3F p3 =
          CatmullRomNodeTraits<T>::measured(mNodes[segment + 2 < count ? segment + 2 : count - 1]);
      const Point3F a = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
      const Point3F b = -p0 + p1 * 3.0f - p2 * 3.0f + p3;
      const Point3F c = (p2 - p0) * 0.5f;
      static const F32 kAbscissae[5] = {0.0f, 0.5384693f, -0.5384693f, 0.90617985f, -0.90617985f};
      static const F32 kWeights[5] = {0.5688889f, 0.47862867f, 0.47862867f, 0.23692688f, 0.23692688f};
      const F32 middle = (start + end) / 2.0f, half = (end - start) / 2.0f;
      F32 sum = 0.0f;
      for (U32 k = 0; k < 5; k++)
      {
         const F32 x = middle + kAbscissae[k] * half;
         // The derivative of the evaluated curve, on end segments as well (where the end node
         // stands in for the missing neighbour).
         const Point3F speed = c + a * x + b * (1.5f * x * x);
         sum += kWeights[k] * speed.len();
      }
      return half * sum;
   }

private:
   /// The float components of the four nodes around segment i, clamped at the ends.
   void neighbours(U32 i, F32 (&p)[4][FloatCount]) const
   {
      const U32 count = getCount();
      const U32 index[4] = {i > 0 ? i - 1 : 0, i, i + 1, i + 2 < count ? i + 2 : count - 1};
      for (U32 k = 0; k < 4; k++)
         std::memcpy(p[k], &mNodes[index[k]], sizeof(T));
   }

   Vector<T> mNodes;
};

/// The most samples one span gives; a longer span takes longer steps.
static const U32 CatmullRomMaxSamplesPerSpan = 65536;

/// Break-angle sampling: one sample per unit of length along every span, of which a span's first
/// sample, the spline's very end and every sample whose direction from the previous section turns
/// by more than 'breakAngle' degrees become cross sections. 'place' turns a spline value into the
/// sample's point; 'record' (value, point, parent node index, spline time) keeps a cross section. A
/// span longer than CatmullRomMaxSamplesPerSpan units is sampled that many times, with one warning
/// naming 'owner'.
template<class T, class Place, class Record>
void sampleByBreakAngle(const CatmullRom<T>& spline, F32 breakAngle, const char* owner, Place&& place,
                        Record&& record)
{
   const U32 count = spline.getCount();
   if (count == 0)
      return;
   auto guarded = [](Point3F v)
   {
      if (v.normalizeGuarded() == 0.0f)
         v.set(0.0f, 0.0f, 0.0f);
      return v;
   };
   Point3F reference = place(spline.valueAt(0.0f));
   Point3F direction(0.0f, 0.0f, 0.0f);
   bool warned = false;
   for (U32 i = 1; i < count; i++)
   {
      const F32 t0 = spline.timeOfNode(i - 1), t1 = spline.timeOfNode(i);
      const F32 length = std::ceil(spline.lengthBetween(t0, t1));
      U32 steps = 1;
      if (length > F32(CatmullRomMaxSamplesPerSpan))
      {
         steps = CatmullRomMaxSamplesPerSpan;
         if (!warned)
            Con::warnPrintf("%s - a span of %g units is sampled %u times only", owner, double(length),
                            CatmullRomMaxSamplesPerSpan);
         warned = true;
      }
      else if (length > 1.0f)
         steps = U32(length);
      const F32 step = (t1 - t0) / F32(steps);
      const bool lastSpan = i == count - 1;
      const U32 samples = lastSpan ? steps + 1 : steps;
      for (U32 j = 0; j < samples; j++)
      {
         const F32 time = t0 + F32(j) * step;
         const T value = spline.valueAt(time);
         const Point3F point = place(value);
         const Point3F toPoint = guarded(point - reference);
         if (direction.x * direction.x <= 0.0001f && direction.y * direction.y <= 0.0001f &&
             direction.z * direction.z <= 0.0001f)
            direction = toPoint;
         F32 cosine = mDot(toPoint, direction);
         cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
         const F32 angle = std::acos(cosine) * 180.0f / 3.1415927f;
         const bool end = lastSpan && j == samples - 1;
         if (j == 0 || end || angle > breakAngle)
         {
            record(value, point, i - 1, time);
            direction = guarded(point - reference);
            reference = point;
         }
      }
   }
}
