#pragma once

// ResponseCurve: (key, value) samples in strictly increasing key order, read back by linear
// interpolation between neighbouring samples and clamped to the first and last values.

#include "core/util/consoleSeam.h"
#include "core/util/vector.h"

template<class T> class ResponseCurve
{
public:
   struct Sample
   {
      F32 key;
      T value;
   };

   /// Inserts in key order; a key already present is refused with a warning.
   void AddPoint(F32 key, const T& value)
   {
      U32 i = 0;
      for (; i < mSamples.size(); i++)
      {
         if (mSamples[i].key == key)
         {
            Con::warnPrintf("Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed.");
            return;
         }
         if (mSamples[i].key > key)
            break;
      }
      mSamples.insert(i, Sample{key, value});
   }

   T evaluate(F32 x) const
   {
      U32 count = mSamples.size();
      if (count == 0)
         return T(0);
      if (count == 1 || x <= mSamples[0].key)
         return mSamples[0].value;
      if (x >= mSamples[count - 1].key)
         return mSamples[count - 1].value;
      U32 i = 1;
      while (i < count - 1 && mSamples[i].key < x)
         i++;
      const Sample& lo = mSamples[i - 1];
      const Sample& hi = mSamples[i];
      return (x - lo.key) / (hi.key - lo.key) * (hi.value - lo.value) + lo.value;
   }

   /// Empties the curve; the storage is kept.
   void clear() { mSamples.clear(); }
   U32 size() const { return mSamples.size(); }

private:
   Vector<Sample> mSamples;
};
