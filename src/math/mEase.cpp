/*
 * Evaluates easing curves: evaluate picks a curve family by type, and the family's helper picks a
 * formula by direction. The helpers share no state and take the time t, start b, change c and
 * duration d. In their InOut forms two half-height curves meet at d / 2. Bounce has no helper
 * here; its three directions are all built from evaluateBounceOut. The duration is a divisor
 * throughout, so it must not be 0.
 */
#include "math/mEase.h"

#include "math/mMathFn.h"

#include <cmath>

namespace
{
// Expects n of at least 1; the loop multiplies n - 1 times, so an n of 0 would also give v.
F32 power(F32 v, U32 n)
{
   F32 result = v;
   for (U32 i = 1; i < n; i++)
      result *= v;
   return result;
}

// The polynomial curves of degree n (quadratic to quintic).
F32 polynomial(U32 n, S32 dir, F32 t, F32 b, F32 c, F32 d)
{
   // u runs from 0 to 1 over the duration and k from 0 to 2, so k = 1 is the midpoint where the
   // InOut halves meet; h is the change each half covers.
   F32 u = t / d;
   F32 k = t / (d / 2.0f);
   F32 h = c / 2.0f;
   bool even = n % 2 == 0;
   switch (dir)
   {
   case Ease::In:
      return c * power(u, n) + b;
   case Ease::Out:
      if (n == 2)
         return b - c * u * (u - 2.0f);
      // u - 1 is negative on the way, and an even power loses that sign, so even degrees need the
      // mirrored form. Halfway, degree 3 gives -0.125 + 1 = 0.875 of c and degree 4 gives -(0.0625
      // - 1) = 0.9375 of c.
      return even ? b - c * (power(u - 1.0f, n) - 1.0f) : c * (power(u - 1.0f, n) + 1.0f) + b;
   default:
      if (k < 1.0f)
         return h * power(k, n) + b;
      if (n == 2)
      {
         F32 j = k - 1.0f;
         // With j from 0 to 1 the bracket falls from -1 to -2, so the value goes on from b + h to
         // b + c.
         return b - h * ((j - 2.0f) * j - 1.0f);
      }
      return even ? b - h * (power(k - 2.0f, n) - 2.0f) : h * (power(k - 2.0f, n) + 2.0f) + b;
   }
}

F32 sinusoidal(S32 dir, F32 t, F32 b, F32 c, F32 d)
{
   F32 u = t / d;
   switch (dir)
   {
   case Ease::In:
      return c - c * std::cos(u * M_PI_F / 2.0f) + b;
   case Ease::Out:
      return c * std::sin(u * M_PI_F / 2.0f) + b;
   default:
      return b - (std::cos(M_PI_F * t / d) - 1.0f) * (c / 2.0f);
   }
}

// No special case at t = 0 or t = d: the curves start and end a hair away from b and b + c.
F32 exponential(S32 dir, F32 t, F32 b, F32 c, F32 d)
{
   F32 u = t / d;
   F32 k = t / (d / 2.0f);
   F32 h = c / 2.0f;
   switch (dir)
   {
   case Ease::In:
      // At t = 0 the power is 2^-10, so the curve starts at b + c / 1024; the Out form ends as far
      // short of b + c.
      return c * std::pow(2.0f, 10.0f * (u - 1.0f)) + b;
   case Ease::Out:
      return c * (1.0f - std::pow(2.0f, -10.0f * u)) + b;
   default:
      if (k < 1.0f)
         return h * std::pow(2.0f, 10.0f * (k - 1.0f)) + b;
      return h * (2.0f - std::pow(2.0f, -10.0f * (k - 1.0f))) + b;
   }
}

F32 circular(S32 dir, F32 t, F32 b, F32 c, F32 d)
{
   F32 u = t / d;
   F32 k = t / (d / 2.0f);
   F32 h = c / 2.0f;
   switch (dir)
   {
   case Ease::In:
      // A t outside 0..d makes the root's argument negative and the result NaN.
      return b - c * (std::sqrt(1.0f - u * u) - 1.0f);
   case Ease::Out:
      return c * std::sqrt(1.0f - (u - 1.0f) * (u - 1.0f)) + b;
   default:
      if (k < 1.0f)
         return b - h * (std::sqrt(1.0f - k * k) - 1.0f);
      return h * (std::sqrt(1.0f - (k - 2.0f) * (k - 2.0f)) + 1.0f) + b;
   }
}

F32 elastic(S32 dir, F32 t, F32 b, F32 c, F32 d, F32 a, F32 p)
{
   if (t == 0.0f)
      return b;
   bool inOut = dir == Ease::InOut;
   F32 u = inOut ? t / (d / 2.0f) : t / d;
   // u ends at 2 for InOut and at 1 otherwise; returning here makes the curve land exactly on b +
   // c, without the remainder of the decaying sine.
   if (u == (inOut ? 2.0f : 1.0f))
      return b + c;
   if (p <= 0.0f)
      p = inOut ? d * 0.45000002f : d * 0.3f;
   F32 s;
   // An amplitude below the size of c, the default -1 included, is replaced by c. The phase shift
   // s is then a quarter period, which is what the asin branch gives for c / a = 1: p / 2pi * pi /
   // 2.
   if (a < std::fabs(c))
   {
      a = c;
      s = p / 4.0f;
   }
   else
      s = p / M_2PI_F * std::asin(c / a);

   F32 j = u - 1.0f;
   switch (dir)
   {
   case Ease::In:
      return b - a * std::pow(2.0f, 10.0f * j) * std::sin((j * d - s) * M_2PI_F / p);
   case Ease::Out:
      return a * std::pow(2.0f, -10.0f * u) * std::sin((u * d - s) * M_2PI_F / p) + c + b;
   default:
   {
      F32 w = std::sin((j * d - s) * M_2PI_F / p);
      if (u < 1.0f)
         return b - 0.5f * a * std::pow(2.0f, 10.0f * j) * w;
      return 0.5f * a * std::pow(2.0f, -10.0f * j) * w + c + b;
   }
   }
}

F32 back(S32 dir, F32 t, F32 b, F32 c, F32 d, F32 s)
{
   // Only a negative overshoot means the default; 0 is a valid value and turns the In form into a
   // plain cubic, c * u^3 + b.
   if (s < 0.0f)
      s = 1.70158f;
   F32 u = t / d;
   switch (dir)
   {
   case Ease::In:
      return c * u * u * ((s + 1.0f) * u - s) + b;
   case Ease::Out:
   {
      F32 j = u - 1.0f;
      return c * (j * j * ((s + 1.0f) * j + s) + 1.0f) + b;
   }
   default:
   {
      F32 k = t / (d / 2.0f);
      F32 h = c / 2.0f;
      s *= 1.525f;
      if (k < 1.0f)
         return h * k * k * ((s + 1.0f) * k - s) + b;
      F32 j = k - 2.0f;
      return h * (j * j * ((s + 1.0f) * j + s) + 2.0f) + b;
   }
   }
}
} // namespace

// Four arcs of one parabola, each shifted to its own low point and raised by a constant. At u =
// 0.5 the second arc applies: u becomes -0.04545, and 7.5625 * u^2 + 0.75 gives 0.765625 of c.
F32 EaseF::evaluateBounceOut(F32 t, F32 b, F32 c, F32 d) const
{
   // The first threshold is compared in single precision, the other two in double.
   F32 u = t / d;
   if (u < 0.36363637f)
      return c * (7.5625f * u * u) + b;
   if (u < 0.7272727272727273)
   {
      u -= 0.54545456f;
      return c * (7.5625f * u * u + 0.75f) + b;
   }
   if (u < 0.9090909090909091)
   {
      u -= 0.8181818f;
      return c * (7.5625f * u * u + 0.9375f) + b;
   }
   u -= 0.95454544f;
   return c * (7.5625f * u * u + 0.984375f) + b;
}

F32 EaseF::evaluate(F32 t, F32 b, F32 c, F32 d) const
{
   // Comes before the direction check, so a linear curve works with any dir.
   if (type == Ease::Linear)
      return c * t / d + b;
   if (dir < Ease::InOut || dir > Ease::Out)
      return 0.0f;
   switch (type)
   {
   case Ease::Quadratic:
   case Ease::Cubic:
   case Ease::Quartic:
   case Ease::Quintic:
      // Depends on the values in Ease::Type: Quadratic is 1 and gives degree 2, Quintic is 4 and
      // gives degree 5.
      return polynomial(U32(type) + 1, dir, t, b, c, d);
   case Ease::Sinusoidal:
      return sinusoidal(dir, t, b, c, d);
   case Ease::Exponential:
      return exponential(dir, t, b, c, d);
   case Ease::Circular:
      return circular(dir, t, b, c, d);
   case Ease::Elastic:
      return elastic(dir, t, b, c, d, param[0], param[1]);
   case Ease::Back:
      return back(dir, t, b, c, d, param[0]);
   case Ease::Bounce:
      // The In form is the Out curve mirrored in time and value: at t = 0 it is c - c + b = b.
      if (dir == Ease::In)
         return c - evaluateBounceOut(d - t, 0.0f, c, d) + b;
      if (dir == Ease::Out)
         return evaluateBounceOut(t, b, c, d);
      // The first half is the In form at double speed and half height, the second the Out form
      // raised by c / 2; both give b + c / 2 at the middle.
      if (t < d / 2.0f)
         return (c - evaluateBounceOut(d - 2.0f * t, 0.0f, c, d)) * 0.5f + b;
      return evaluateBounceOut(2.0f * t - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
   default:
      return 0.0f;
   }
}
