#include "util/catmullRom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// A spline whose segments have given lengths, spread evenly over each segment's parameter; it
/// records every call for the length of part of a segment.
class FakeSpline : public CatmullRomBase
{
public:
   struct Call
   {
      U32 segment;
      F32 start;
      F32 end;
   };

   void build(const std::vector<F32>& lengths, const F32* times = nullptr)
   {
      mSegmentLengths = lengths;
      initialize(U32(lengths.size() + 1), times);
      calls.clear();
   }

   mutable std::vector<Call> calls;

protected:
   F32 getSegmentLength(U32 segment, F32 start, F32 end) const override
   {
      calls.push_back(Call{segment, start, end});
      return mSegmentLengths[segment] * (end - start);
   }

private:
   std::vector<F32> mSegmentLengths;
};
} // namespace

TEST(CatmullRomBase, NodeTimesFollowArcLength)
{
   FakeSpline spline;
   spline.build({1.0f, 3.0f});
   EXPECT_EQ(spline.getCount(), 3u);
   EXPECT_EQ(spline.getTime(0), 0.0f);
   EXPECT_EQ(spline.getTime(1), 0.25f);
   EXPECT_EQ(spline.getTime(2), 1.0f);
   EXPECT_EQ(spline.getLength(), 4.0f);
   EXPECT_EQ(spline.getLength(0.0f, 1.0f), 4.0f);
}

TEST(CatmullRomBase, LengthBetweenTimes)
{
   FakeSpline spline;
   spline.build({1.0f, 3.0f, 4.0f}); // node times 0, 0.125, 0.5, 1
   struct Case
   {
      F32 start;
      F32 end;
      F32 length;
   };
   const Case cases[] = {
       {0.0f, 1.0f, 8.0f}, {0.5f, 0.25f, 0.0f},    {0.3f, 0.3f, 0.0f},   {-1.0f, 0.125f, 1.0f},
       {0.5f, 2.0f, 4.0f}, {0.0625f, 0.75f, 5.5f}, {-2.0f, -1.0f, 0.0f}, {1.5f, 2.0f, 0.0f},
   };
   for (const Case& c : cases)
      EXPECT_FLOAT_EQ(spline.getLength(c.start, c.end), c.length) << c.start << ".." << c.end;
}

TEST(CatmullRomBase, OneSegmentTakesOneCall)
{
   FakeSpline spline;
   spline.build({2.0f, 2.0f}); // node times 0, 0.5, 1
   EXPECT_FLOAT_EQ(spline.getLength(0.1f, 0.2f), 0.4f);
   ASSERT_EQ(spline.calls.size(), 1u);
   EXPECT_EQ(spline.calls[0].segment, 0u);
   EXPECT_FLOAT_EQ(spline.calls[0].start, 0.2f);
   EXPECT_FLOAT_EQ(spline.calls[0].end, 0.4f);

   // Across segments: the partial first and last segments, the stored lengths between.
   spline.calls.clear();
   spline.build({2.0f, 2.0f, 2.0f, 2.0f});
   EXPECT_FLOAT_EQ(spline.getLength(0.125f, 0.875f), 6.0f);
   ASSERT_EQ(spline.calls.size(), 2u);
   EXPECT_EQ(spline.calls[0].segment, 0u);
   EXPECT_EQ(spline.calls[1].segment, 3u);
}

TEST(CatmullRomBase, DegenerateSplines)
{
   FakeSpline flat;
   flat.build({0.0f, 0.0f, 0.0f});
   for (U32 i = 0; i < flat.getCount(); i++)
      EXPECT_EQ(flat.getTime(i), 0.0f);
   EXPECT_EQ(flat.getLength(0.0f, 1.0f), 0.0f);

   // Given times are kept, even with two nodes at one time.
   const F32 times[] = {0.0f, 0.5f, 0.5f, 1.0f};
   FakeSpline given;
   given.build({1.0f, 1.0f, 1.0f}, times);
   EXPECT_EQ(given.getTime(1), 0.5f);
   EXPECT_FLOAT_EQ(given.getLength(0.0f, 1.0f), 3.0f);

   FakeSpline single;
   single.build({});
   EXPECT_EQ(single.getTime(0), 0.0f);
   EXPECT_EQ(single.getLength(0.0f, 1.0f), 0.0f);
   single.clear();
   EXPECT_EQ(single.getCount(), 0u);
   EXPECT_EQ(single.getLength(0.0f, 1.0f), 0.0f);
}
