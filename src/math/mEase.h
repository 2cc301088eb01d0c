#pragma once

// EaseF: an easing curve, a direction and one of eleven curve types with up to two parameters,
// evaluated for a time within a duration.

#include "platform/types.h"

namespace Ease
{
enum Direction
{
   InOut = 0,
   In = 1,
   Out = 2,
};

enum Type
{
   Linear = 0,
   Quadratic = 1,
   Cubic = 2,
   Quartic = 3,
   Quintic = 4,
   Sinusoidal = 5,
   Exponential = 6,
   Circular = 7,
   Elastic = 8,
   Back = 9,
   Bounce = 10,
};
} // namespace Ease

struct EaseF
{
   S32 dir;
   S32 type;
   /// param[0]: amplitude of elastic curves, overshoot of back curves; param[1]: period of
   /// elastic curves. A negative value means the default.
   F32 param[2];

   constexpr EaseF() : dir(Ease::InOut), type(Ease::Linear), param{-1.0f, -1.0f} {}
   constexpr EaseF(S32 aDir, S32 aType) : dir(aDir), type(aType), param{-1.0f, -1.0f} {}

   /// The value at time t (0 to d) of a curve that starts at b, changes by c and lasts d. A type
   /// outside 0-10, or a direction outside 0-2 for types other than linear, gives 0.
   F32 evaluate(F32 t, F32 b, F32 c, F32 d) const;
   /// The bounce-out curve with start b and change c over d.
   F32 evaluateBounceOut(F32 t, F32 b, F32 c, F32 d) const;
};
