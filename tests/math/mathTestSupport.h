#pragma once

// Comparisons of math values within a tolerance, shared by the math tests.

#include "math/mMatrix.h"

#include <gtest/gtest.h>

namespace MathTest
{
inline void expectPointNear(const Point3F& actual, const Point3F& expected, F32 tolerance = 1e-5f)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance);
   EXPECT_NEAR(actual.y, expected.y, tolerance);
   EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectMatrixNear(const MatrixF& actual, const MatrixF& expected, F32 tolerance = 1e-5f)
{
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}
} // namespace MathTest
