/*
 * Checks EaseF::evaluate(t, b, c, d), where t runs from 0 to the duration d and the result goes
 * from b to b + c. Direction and type pick the curve, and the param array adjusts the elastic and
 * back ones. The tests cover the ends of the curves, single values along them and the results for
 * unknown directions or types.
 */
#include "math/mEase.h"

#include "math/mMathFn.h"

#include <gtest/gtest.h>

#include <cmath>

// The linear result is 10 + 4 * 2 / 8 = 11 for any direction, even 7. For the other curves an
// unknown direction or type gives plain 0, not the start value.
TEST(MathEase, LinearIgnoresTheDirection)
{
   for (S32 dir : {0, 1, 2, 7})
      EXPECT_FLOAT_EQ(EaseF(dir, Ease::Linear).evaluate(2.0f, 10.0f, 4.0f, 8.0f), 11.0f);
   EXPECT_EQ(EaseF(7, Ease::Cubic).evaluate(2.0f, 10.0f, 4.0f, 8.0f), 0.0f);
   EXPECT_EQ(EaseF(1, 11).evaluate(2.0f, 10.0f, 4.0f, 8.0f), 0.0f);
   EXPECT_EQ(EaseF(-1, Ease::Bounce).evaluate(2.0f, 10.0f, 4.0f, 8.0f), 0.0f);
}

TEST(MathEase, CurvesRunFromStartToEnd)
{
   // Every curve starts at b and ends at b + c (the exponential ones only nearly).
   const F32 b = 3.0f, c = -2.0f, d = 4.0f;
   // Relies on the type values from Quadratic to Bounce following one another without gaps.
   for (S32 type = Ease::Quadratic; type <= Ease::Bounce; type++)
      for (S32 dir : {Ease::InOut, Ease::In, Ease::Out})
      {
         EaseF ease(dir, type);
         // The exponential curve is off by c * 2^-10 at one end, here about 0.00195, which just
         // fits into 0.002.
         F32 tolerance = type == Ease::Exponential ? 0.002f : 1e-5f;
         EXPECT_NEAR(ease.evaluate(0.0f, b, c, d), b, tolerance) << type << " " << dir;
         EXPECT_NEAR(ease.evaluate(d, b, c, d), b + c, tolerance) << type << " " << dir;
      }
}

TEST(MathEase, ValuesAlongTheCurves)
{
   // With start 0, change 1 and duration 1 the expected values are the bare curves. InOut runs the
   // In curve at double speed and half height, then the Out curve: quadratic at 0.25 gives 0.5 *
   // 0.5^2 = 0.125. In mirrors Out, so bounce In at 0.8 is 1 minus bounce Out at 0.2. Back leaves
   // the range from 0 to 1 on purpose.
   struct Case
   {
      S32 dir, type;
      F32 t, expected;
   } cases[] = {
       {Ease::In, Ease::Quadratic, 0.5f, 0.25f},
       {Ease::Out, Ease::Quadratic, 0.5f, 0.75f},
       {Ease::InOut, Ease::Quadratic, 0.25f, 0.125f},
       {Ease::InOut, Ease::Quadratic, 0.75f, 0.875f},
       {Ease::In, Ease::Cubic, 0.5f, 0.125f},
       {Ease::Out, Ease::Cubic, 0.5f, 0.875f},
       {Ease::InOut, Ease::Cubic, 0.75f, 0.9375f},
       {Ease::In, Ease::Quartic, 0.5f, 0.0625f},
       {Ease::Out, Ease::Quartic, 0.5f, 0.9375f},
       {Ease::InOut, Ease::Quartic, 0.75f, 0.96875f},
       {Ease::Out, Ease::Quintic, 0.5f, 0.96875f},
       {Ease::InOut, Ease::Quintic, 0.25f, 0.015625f},
       {Ease::In, Ease::Sinusoidal, 0.5f, 1.0f - std::cos(M_PI_F / 4.0f)},
       {Ease::Out, Ease::Sinusoidal, 0.5f, std::sin(M_PI_F / 4.0f)},
       {Ease::InOut, Ease::Sinusoidal, 0.5f, 0.5f},
       {Ease::In, Ease::Exponential, 0.5f, 0.03125f},
       {Ease::InOut, Ease::Exponential, 0.5f, 0.5f},
       {Ease::In, Ease::Circular, 0.5f, 1.0f - std::sqrt(0.75f)},
       {Ease::InOut, Ease::Circular, 0.5f, 0.5f},
       {Ease::In, Ease::Back, 0.5f, -0.0876975f},
       {Ease::Out, Ease::Back, 0.5f, 1.0876975f},
       {Ease::InOut, Ease::Back, 0.25f, 0.125f * (0.5f * 3.5949095f - 2.5949095f)},
       {Ease::InOut, Ease::Back, 0.75f, 0.5f * (0.25f * (-0.5f * 3.5949095f + 2.5949095f) + 2.0f)},
       {Ease::Out, Ease::Exponential, 0.5f, 0.96875f},
       {Ease::Out, Ease::Circular, 0.5f, std::sqrt(0.75f)},
       {Ease::Out, Ease::Bounce, 0.2f, 7.5625f * 0.04f},
       {Ease::In, Ease::Bounce, 0.8f, 1.0f - 7.5625f * 0.04f},
       {Ease::InOut, Ease::Bounce, 0.5f, 0.5f},
   };
   for (const Case& c : cases)
      EXPECT_NEAR(EaseF(c.dir, c.type).evaluate(c.t, 0.0f, 1.0f, 1.0f), c.expected, 1e-6f)
          << c.dir << " " << c.type;
}

TEST(MathEase, ElasticEndsExactly)
{
   for (S32 dir : {Ease::InOut, Ease::In, Ease::Out})
   {
      EaseF elastic(dir, Ease::Elastic);
      // Compared exactly, since the damped sine alone would only come close to the two ends.
      EXPECT_EQ(elastic.evaluate(0.0f, 5.0f, 2.0f, 3.0f), 5.0f);
      EXPECT_EQ(elastic.evaluate(3.0f, 5.0f, 2.0f, 3.0f), 7.0f);
   }
   // Out: a * 2^-5 * sin((0.5 - 0.075) * 2pi / 0.3) + 1 with the default period 0.3.
   EaseF out(Ease::Out, Ease::Elastic);
   F32 expected = std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * M_2PI_F / 0.3f) + 1.0f;
   EXPECT_NEAR(out.evaluate(0.5f, 0.0f, 1.0f, 1.0f), expected, 1e-6f);
   // An amplitude above |c| changes the phase.
   out.param[0] = 2.0f;
   out.param[1] = 0.5f;
   // param[0] is the amplitude and param[1] the period. The phase shift is period / 2pi * asin(c /
   // amplitude), here with 1 / 2. When the amplitude equals c the arcsine is pi / 2 and the shift
   // becomes a quarter of the period, the 0.075 used above.
   F32 s = 0.5f / M_2PI_F * std::asin(0.5f);
   expected = 2.0f * std::pow(2.0f, -5.0f) * std::sin((0.5f - s) * M_2PI_F / 0.5f) + 1.0f;
   EXPECT_NEAR(out.evaluate(0.5f, 0.0f, 1.0f, 1.0f), expected, 1e-6f);
}

TEST(MathEase, ElasticInAndInOutMidway)
{
   // In uses the period 0.3, in-out 0.45 (in halves of the duration); both with s = p / 4.
   F32 in = -std::pow(2.0f, -5.0f) * std::sin((-0.5f - 0.075f) * M_2PI_F / 0.3f);
   EXPECT_NEAR(EaseF(Ease::In, Ease::Elastic).evaluate(0.5f, 0.0f, 1.0f, 1.0f), in, 1e-6f);
   const F32 p = 0.45000002f, s = p / 4.0f;
   EaseF inOut(Ease::InOut, Ease::Elastic);
   // The time is counted in half durations and shifted by one: 0.25 becomes 0.5 - 1 = -0.5 and
   // 0.75 becomes 1.5 - 1 = 0.5. Both halves are therefore damped by 2^-5.
   F32 first = -0.5f * std::pow(2.0f, -5.0f) * std::sin((-0.5f - s) * M_2PI_F / p);
   F32 second = 0.5f * std::pow(2.0f, -5.0f) * std::sin((0.5f - s) * M_2PI_F / p) + 1.0f;
   EXPECT_NEAR(inOut.evaluate(0.25f, 0.0f, 1.0f, 1.0f), first, 1e-6f);
   EXPECT_NEAR(inOut.evaluate(0.75f, 0.0f, 1.0f, 1.0f), second, 1e-6f);
}

TEST(MathEase, BackOvershootParameter)
{
   EaseF back(Ease::In, Ease::Back);
   // Zero is taken as a real value and not as unset: without overshoot the curve is the plain
   // cube, 0.5^3 = 0.125.
   back.param[0] = 0.0f;
   EXPECT_FLOAT_EQ(back.evaluate(0.5f, 0.0f, 1.0f, 1.0f), 0.125f);
}
