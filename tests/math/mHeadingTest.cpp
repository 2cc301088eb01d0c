/*
 * Compares headingOf and angleToHorizontalOf with tables of 2D vectors in degrees, where negative
 * y points up or north.
 */
#include "math/mHeading.h"

#include <gtest/gtest.h>

TEST(MathHeading, HeadingFromNorth)
{
   const struct
   {
      Point2F v;
      F32 degrees;
   } cases[] = {
       {{0, -1}, 0},  {{0, -5}, 0},    {{1, 0}, 90},  {{-1, 0}, -90},  {{0, 1}, 180},
       {{1, -1}, 45}, {{-1, -1}, -45}, {{1, 1}, 135}, {{-2, 2}, -135}, {{0, 0}, 0},
   };
   for (const auto& c : cases)
      EXPECT_NEAR(headingOf(c.v), c.degrees, 1e-4f) << c.v.x << " " << c.v.y;
}

TEST(MathHeading, AngleToHorizontal)
{
   // Straight left gives 0 like straight right, although its neighbours give 135 and -135. The
   // zero vector gives -1.
   const struct
   {
      Point2F v;
      F32 degrees;
   } cases[] = {
       {{0, -1}, 90}, {{1, 0}, 0},     {{-1, 0}, 0},    {{0, 1}, -90}, {{1, -1}, 45},
       {{1, 1}, -45}, {{-1, -1}, 135}, {{-1, 1}, -135}, {{0, 0}, -1},
   };
   for (const auto& c : cases)
      EXPECT_NEAR(angleToHorizontalOf(c.v), c.degrees, 1e-4f) << c.v.x << " " << c.v.y;
}
