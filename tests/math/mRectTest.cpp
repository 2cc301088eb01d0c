#include "math/mRect.h"

#include <gtest/gtest.h>

TEST(MathRect, KeepInside)
{
   RectF container(0, 0, 100, 50);
   RectF r(-10, 45, 20, 10);
   r.keepInside(container);
   EXPECT_EQ(r, RectF(1, 39, 20, 10));
   RectF inside(10, 10, 5, 5);
   inside.keepInside(container);
   EXPECT_EQ(inside, RectF(10, 10, 5, 5));
}

TEST(MathRect, PushOutOfTakesTheShortestFreeDirection)
{
   RectF other(0, 0, 10, 10);
   bool used[4] = {false, false, false, false};
   // Overlapping the right edge by 2: right is |trunc(10 - 8)| + 1 = 3.
   RectF r(8, 2, 4, 4);
   EXPECT_TRUE(r.pushOutOf(other, used));
   EXPECT_EQ(r.point, Point2F(11, 2));
   EXPECT_TRUE(used[RectF::PushRight]);

   // Right is now used: the shortest distance is right again, so nothing applies.
   RectF again(8, 2, 4, 4);
   EXPECT_FALSE(again.pushOutOf(other, used));
   EXPECT_EQ(again.point, Point2F(8, 2));

   // Ties go to the earlier direction: left (x + w - other.x = 2 -> 3) beats up.
   bool fresh[4] = {false, false, false, false};
   RectF corner(-2, -2, 4, 4);
   EXPECT_TRUE(corner.pushOutOf(other, fresh));
   EXPECT_EQ(corner.point, Point2F(-5, -2));
   EXPECT_TRUE(fresh[RectF::PushLeft]);

   bool all[4] = {true, true, true, true};
   RectF stays(1, 1, 2, 2);
   EXPECT_FALSE(stays.pushOutOf(other, all));
   EXPECT_EQ(stays, RectF(1, 1, 2, 2));

   // Distances beyond the integer range saturate instead of overflowing.
   bool big[4] = {false, false, false, false};
   RectF huge(-1e30f, -1e30f, 2e30f, 2e30f);
   EXPECT_TRUE(huge.pushOutOf(other, big));
}
