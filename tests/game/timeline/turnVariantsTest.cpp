/*
 * Checks how a turn picks two neighbouring animations and a blend amount between them, and how a
 * skid's displacement is fitted into a corner of a path. The variant tests share one record with
 * known angles, so each expected pair and amount can be worked out by hand. The corner tests check
 * the geometry of the answer instead of fixed points.
 */
#include "game/timeline/turnVariants.h"

#include "game/timeline/animDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/// One group of angles 0, 45, 90 for turns towards smaller headings and the same for turns towards
/// larger ones: entries "neg0", "neg45", "neg90", "pos0", "pos45", "pos90".
AnimVariantRecord turnRecord()
{
   AnimVariantRecord record;
   const char* const names[] = {"neg0", "neg45", "neg90", "pos0", "pos45", "pos90"};
   Vector<F32> angles;
   Vector<S32> entries;
   for (S32 i = 0; i < 6; i++)
   {
      AnimEntry entry;
      entry.name = gInternTable->intern(names[i]);
      record.entries.push_back(entry);
      // The angles run 0, 45, 90 twice, with no sign. A turn's direction is told only by which
      // half of the group an entry is in, so the order of the names matters.
      angles.push_back(F32(i % 3) * 45.0f);
      entries.push_back(i);
   }
   record.groupAngles.push_back(angles);
   record.groupEntries.push_back(entries);
   return record;
}
} // namespace

TEST(TurnVariants, BracketingVariantsAndTheirAmount)
{
   const AnimVariantRecord record = turnRecord();
   struct Case
   {
      const char* what;
      F32 from, to;
      bool linear;
      bool found;
      const char* a;
      const char* b;
      F32 amount;
   };
   // The linear amount is the turn's place in its interval: 67.5 lies half-way from 45 to 90, so
   // 0.5. The reshaped amount is sin(90f) / sin(135 - 90f) / sqrt(2) for a linear f, in degrees.
   // It keeps 0, 0.5 and 1 but turns 0.25 into about 0.293.
   const Case cases[] = {
       {"45 is the end of the first interval", 0, 45, false, true, "pos0", "pos45", 1.0f},
       {"half-way reshaped stays 0.5", 0, 22.5f, false, true, "pos0", "pos45", 0.5f},
       {"no turn", 10, 10, false, true, "pos0", "pos45", 0.0f},
       {"linear", 0, 67.5f, true, true, "pos45", "pos90", 0.5f},
       {"reshaped a quarter", 0, 11.25f, false, true, "pos0", "pos45",
        std::sin(22.5f * 3.1415927f / 180.0f) / std::sin(112.5f * 3.1415927f / 180.0f) / std::sqrt(2.0f)},
       {"the other side", 0, -45, false, true, "neg0", "neg45", 1.0f},
       {"across 180", 170, -170, true, true, "pos0", "pos45", 20.0f / 45.0f},
       {"beyond the last angle", 0, 120, false, false, nullptr, nullptr, 0},
       {"a heading beyond 10000 counts as -1", 20000, 44, true, true, "pos0", "pos45", 1.0f},
   };
   for (const Case& c : cases)
   {
      const VariantChoice choice = selectVariantByHeadings(c.from, c.to, record, 0, c.linear);
      EXPECT_EQ(choice.found, c.found) << c.what;
      if (!c.found)
      {
         EXPECT_EQ(choice.animationA, nullptr) << c.what;
         continue;
      }
      EXPECT_STREQ(choice.animationA, c.a) << c.what;
      EXPECT_STREQ(choice.animationB, c.b) << c.what;
      EXPECT_NEAR(choice.amount, c.amount, 1e-5f) << c.what;
      EXPECT_EQ(choice.indexB, choice.indexA + 1) << c.what;
   }
   EXPECT_FALSE(selectVariantByHeadings(0, 45, record, 1, false).found) << "no such group";
   EXPECT_FALSE(selectVariantByHeadings(0, 45, record, -1, false).found);

   // Directions: up the map, then half right or half left.
   const VariantChoice right = selectVariantByDirections(Point2F(0, -1), Point2F(1, -1), record, 0, true);
   ASSERT_TRUE(right.found);
   // The two directions are 45 degrees apart, the end of the first interval. The tolerance is
   // wider here because the angle is computed from vectors.
   EXPECT_NEAR(right.amount, 1.0f, 1e-4f);
   const VariantChoice left = selectVariantByDirections(Point2F(0, -1), Point2F(-1, -1), record, 0, true);
   ASSERT_TRUE(left.found);
   EXPECT_STRNE(left.animationA, right.animationA) << "the two sides take different halves";
}

// P and Q must differ by exactly the given displacement, with each on its own leg's line. In the
// first case P is (8, 0) and Q is (10, 3), which differ by (2, 3).
TEST(SkidCorner, DisplacementFitsTheCorner)
{
   struct Case
   {
      Point2F a, b, c, v;
   };
   const Case cases[] = {
       {Point2F(0, 0), Point2F(10, 0), Point2F(10, 10), Point2F(2, 3)},
       {Point2F(0, 0), Point2F(10, 0), Point2F(20, 10), Point2F(3, 1)},
       {Point2F(5, 5), Point2F(0, 0), Point2F(-3, 8), Point2F(-2, 1)},
   };
   for (const Case& c : cases)
   {
      Point2F p, q;
      ASSERT_TRUE(solveSkidCorner(c.a, c.b, c.c, c.v, p, q));
      EXPECT_NEAR(q.x - p.x, c.v.x, 1e-3f);
      EXPECT_NEAR(q.y - p.y, c.v.y, 1e-3f);
      // P lies on the line of the incoming leg, Q on the outgoing one.
      const Point2F in = c.b - c.a;
      const Point2F out = c.c - c.b;
      // A cross product of zero means the point is on the line through the leg; it may still lie
      // beyond the leg's ends.
      EXPECT_NEAR((p.x - c.b.x) * in.y - (p.y - c.b.y) * in.x, 0.0f, 1e-3f);
      EXPECT_NEAR((q.x - c.b.x) * out.y - (q.y - c.b.y) * out.x, 0.0f, 1e-3f);
   }
   // Parallel lines have no single solution and a leg of no length has no direction, so the solver
   // returns false. P keeps its 7s, so a caller's earlier value survives a failure.
   Point2F p(7, 7), q(7, 7);
   EXPECT_FALSE(solveSkidCorner(Point2F(0, 0), Point2F(10, 0), Point2F(20, 0), Point2F(2, 0), p, q))
       << "collinear legs";
   EXPECT_FALSE(solveSkidCorner(Point2F(0, 0), Point2F(10, 0), Point2F(0, 0), Point2F(2, 0), p, q))
       << "a leg turning straight back";
   EXPECT_FALSE(solveSkidCorner(Point2F(0, 0), Point2F(0, 0), Point2F(5, 5), Point2F(2, 0), p, q));
   EXPECT_EQ(p, Point2F(7, 7));
}
