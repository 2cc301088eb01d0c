#include "math/mResponseCurve.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

TEST(MathResponseCurve, InterpolatesAndClamps)
{
   ResponseCurve<F32> curve;
   EXPECT_EQ(curve.evaluate(3.0f), 0.0f);
   curve.AddPoint(1.0f, 20.0f);
   EXPECT_EQ(curve.evaluate(-100.0f), 20.0f);
   curve.AddPoint(0.0f, 10.0f);
   EXPECT_EQ(curve.evaluate(0.25f), 12.5f);
   EXPECT_EQ(curve.evaluate(-5.0f), 10.0f);
   EXPECT_EQ(curve.evaluate(7.0f), 20.0f);
   curve.AddPoint(3.0f, 0.0f);
   EXPECT_EQ(curve.evaluate(2.0f), 10.0f);
   EXPECT_EQ(curve.evaluate(1.0f), 20.0f);
}

TEST(MathResponseCurve, DuplicateKeysAreRefused)
{
   VL2Test::ConsoleCapture capture;
   ResponseCurve<F32> curve;
   curve.AddPoint(0.0f, 10.0f);
   curve.AddPoint(1.0f, 20.0f);
   curve.AddPoint(1.0f, 5.0f);
   EXPECT_TRUE(capture.contains("Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed."));
   EXPECT_EQ(curve.size(), 2u);
   EXPECT_EQ(curve.evaluate(1.0f), 20.0f);

   curve.clear();
   EXPECT_EQ(curve.size(), 0u);
   EXPECT_EQ(curve.evaluate(0.5f), 0.0f);
}
