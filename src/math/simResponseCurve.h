#pragma once

// SimResponseCurve: a response curve of floats as a script object, for editors and internal use.
// Scripts add (key, value) samples and read the curve back by linear interpolation.

#include "console/simObject.h"
#include "math/mResponseCurve.h"

class SimResponseCurve : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimResponseCurve);

   /// Adds the sample; a key already present is refused with a warning.
   void addPoint(F32 key, F32 value) { mCurve.AddPoint(key, value); }
   F32 getValue(F32 key) const { return mCurve.evaluate(key); }
   void clear() { mCurve.clear(); }

private:
   ResponseCurve<F32> mCurve;
};
