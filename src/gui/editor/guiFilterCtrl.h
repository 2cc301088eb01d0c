#pragma once

// FilterCurve: the control points of a falloff curve over 0..1, read back with Catmull-Rom
// interpolation. The terrain editor's brushes and soft selection shape their weights with it.

#include "core/util/vector.h"
#include "platform/types.h"

class FilterCurve : public Vector<F32>
{
public:
   /// Clears the points; one argument is split at blanks (at most 1023 characters read), several
   /// are read one number each.
   void set(S32 argc, const char** argv);
   /// 0 with fewer than two points; otherwise the interpolated value at x (clamped to 0..1), clamped
   /// to 0..1.
   F32 getValue(F32 x) const;
};
