#include "game/world/viewCone.h"

#include "game/world/angleGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace GameMath;

namespace
{
bool angleSaysOutside(F32 heading, F32 halfAngle, const Point2F& toward)
{
   Point2F axis = headingToDirection(heading);
   Point2F direction = toward;
   return angleBetween2D(axis, direction) > halfAngle;
}

const F32 kNaN = std::numeric_limits<F32>::quiet_NaN();

// One cone asked about every case in turn, so that a heading or half angle left over from the
// previous question would show.
TEST(ViewCone, AnswersAsTheAngleAtAndAroundTheEdge)
{
   const F32 halfAngles[] = {0.0f,  0.5f,   1.0f,   30.0f,  45.0f,  59.99f, 60.0f,  89.5f,
                             90.0f, 135.0f, 179.0f, 179.5f, 180.0f, 200.0f, -10.0f, kNaN};
   const F32 headings[] = {0.0f, 37.3f, -120.0f, 180.0f, 360.0f, 725.0f, 20000.0f, -0.0f, kNaN};
   const F32 lengths[] = {1.0f, 350.0f, 1e-5f, 4000.0f};
   ViewCone cone;
   U32 outside = 0;
   U32 asked = 0;
   for (F32 halfAngle : halfAngles)
      for (F32 heading : headings)
         for (F32 length : lengths)
            for (S32 side = -1; side <= 1; side += 2)
               for (S32 step = -40; step <= 40; step++)
               {
                  // Directions in steps of 1e-4 degrees (and a few whole ones) across each edge.
                  const F32 offset = F32(step) * (std::abs(step) > 30 ? 0.5f : 1e-4f);
                  const Point2F toward =
                      headingToDirectionUnwrapped(heading + F32(side) * halfAngle + offset) * length;
                  const bool expected = angleSaysOutside(heading, halfAngle, toward);
                  ASSERT_EQ(cone.outside(heading, halfAngle, toward), expected)
                      << "half angle " << halfAngle << ", heading " << heading << ", length " << length
                      << ", offset " << offset;
                  outside += expected ? 1 : 0;
                  asked++;
               }
   // Both answers occur: the table reaches both sides of the edges.
   EXPECT_GT(outside, asked / 4);
   EXPECT_LT(outside, asked * 3 / 4);
}

TEST(ViewCone, AnswersAsTheAngleForSpecialDirections)
{
   const F32 halfAngles[] = {0.0f, 1.0f, 60.0f, 179.0f, 180.0f};
   const F32 headings[] = {0.0f, 90.0f, -45.0f, 180.0f};
   ViewCone cone;
   for (F32 halfAngle : halfAngles)
      for (F32 heading : headings)
      {
         const Point2F axis = headingToDirection(heading);
         const std::vector<Point2F> directions = {
             Point2F(0.0f, 0.0f),   axis,
             axis * 1e-6f,          -axis,
             -axis * 1e-6f,         axis + Point2F(1e-3f, 0.0f),
             Point2F(kNaN, 1.0f),   Point2F(std::numeric_limits<F32>::infinity(), 0.0f),
             Point2F(1e30f, -1e30f)};
         for (const Point2F& toward : directions)
            EXPECT_EQ(cone.outside(heading, halfAngle, toward), angleSaysOutside(heading, halfAngle, toward))
                << "half angle " << halfAngle << ", heading " << heading << ", toward " << toward.x << ","
                << toward.y;
      }
}

TEST(ViewCone, NearlyOppositeDirectionsAnswerAsTheAngle)
{
   // The dot product of these two rounds below -1: the direction lies straight behind, outside.
   const F32 heading = 181.3994140625f;
   const Point2F toward(50.0908203125f, -2052.421142578125f);
   ViewCone cone;
   EXPECT_TRUE(angleSaysOutside(heading, 83.02098f, toward));
   EXPECT_TRUE(cone.outside(heading, 83.02098f, toward));
   // Exactly opposite is 180 degrees, outside.
   EXPECT_TRUE(cone.outside(0.0f, 83.02098f, Point2F(0.0f, 3.0f)));
}

TEST(ViewCone, AnswersAsTheAngleForScatteredDirections)
{
   // A fixed-seed generator: headings change now and then, as a unit turns between its scans.
   U32 seed = 12345u;
   auto next = [&seed]()
   {
      seed = seed * 1664525u + 1013904223u;
      return F32(seed >> 8) / F32(1u << 24);
   };
   ViewCone cone;
   F32 heading = 0.0f;
   F32 halfAngle = 60.0f;
   for (U32 i = 0; i < 200000; i++)
   {
      if (i % 7 == 0)
         heading = next() * 720.0f - 360.0f;
      if (i % 1000 == 0)
         halfAngle = next() * 180.0f;
      const Point2F toward(next() * 8000.0f - 4000.0f, next() * 8000.0f - 4000.0f);
      ASSERT_EQ(cone.outside(heading, halfAngle, toward), angleSaysOutside(heading, halfAngle, toward))
          << "half angle " << halfAngle << ", heading " << heading << ", toward " << toward.x << ","
          << toward.y;
   }
}
} // namespace
