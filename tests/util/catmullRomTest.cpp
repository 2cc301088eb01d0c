#include "util/catmullRom.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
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

namespace
{
/// A node of the layout the mesh road and the river use.
struct WideNode
{
   Point3F position;
   F32 width;
   F32 depth;
   Point3F normal;
};

struct Section
{
   Point3F point;
   U32 parent;
   F32 time;
};

std::vector<Section> sections(const CatmullRom<Point3F>& spline, F32 breakAngle)
{
   std::vector<Section> out;
   sampleByBreakAngle(
       spline, breakAngle, "Test", [](const Point3F& p) { return p; },
       [&](const Point3F&, const Point3F& point, U32 parent, F32 time) {
          out.push_back({point, parent, time});
       });
   return out;
}
} // namespace

TEST(CatmullRom, EvaluationAndLengthsOfAStraightChain)
{
   const Point3F nodes[3] = {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(30, 0, 0)};
   CatmullRom<Point3F> spline;
   spline.build(3, nodes);
   EXPECT_NEAR(spline.getLength(), 30.0f, 1e-3f);
   EXPECT_NEAR(spline.timeOfNode(1), 1.0f / 3.0f, 1e-5f);
   // Before the first time and after the last: the end nodes.
   EXPECT_EQ(spline.valueAt(-1.0f), nodes[0]);
   EXPECT_EQ(spline.valueAt(2.0f), nodes[2]);
   EXPECT_EQ(spline.valueAt(spline.timeOfNode(1)), nodes[1]);
   // Within a segment the curve stays on the line.
   const Point3F half = spline.valueAt(spline.timeOfNode(1) / 2.0f);
   EXPECT_NEAR(half.y, 0.0f, 1e-6f);
   EXPECT_GT(half.x, 0.0f);
   EXPECT_LT(half.x, 10.0f);
   // Part of a segment, and nothing for an end not above its start.
   EXPECT_NEAR(spline.spanLength(1, 0.0f, 1.0f), 20.0f, 1e-3f);
   EXPECT_EQ(spline.spanLength(1, 0.5f, 0.5f), 0.0f);
   EXPECT_EQ(spline.spanLength(1, 0.7f, 0.2f), 0.0f);
   EXPECT_NEAR(spline.spanLength(0, -1.0f, 2.0f), spline.spanLength(0, 0.0f, 1.0f), 1e-6f);
}

TEST(CatmullRom, TwoNodesAreOneSegmentBothFirstAndLast)
{
   const Point3F nodes[2] = {Point3F(0, 0, 0), Point3F(0, 8, 6)};
   CatmullRom<Point3F> spline;
   spline.build(2, nodes);
   EXPECT_NEAR(spline.getLength(), 10.0f, 1e-3f);
   const Point3F middle = spline.valueAt(0.5f);
   EXPECT_NEAR(middle.y, 4.0f, 1e-4f);
   EXPECT_NEAR(middle.z, 3.0f, 1e-4f);
   spline.reset();
   EXPECT_EQ(spline.getCount(), 0u);
}

TEST(CatmullRom, WideNodesInterpolateEveryFloatButMeasureThePositionOnly)
{
   const WideNode nodes[2] = {{Point3F(0, 0, 0), 2.0f, 1.0f, Point3F(0, 0, 1)},
                              {Point3F(10, 0, 0), 6.0f, 3.0f, Point3F(1, 0, 0)}};
   CatmullRom<WideNode> spline;
   spline.build(2, nodes);
   EXPECT_NEAR(spline.getLength(), 10.0f, 1e-3f);
   const WideNode middle = spline.valueAt(0.5f);
   EXPECT_NEAR(middle.width, 4.0f, 1e-4f);
   EXPECT_NEAR(middle.depth, 2.0f, 1e-4f);
   // The normal is interpolated, not renormalised.
   EXPECT_NEAR(middle.normal.x, 0.5f, 1e-4f);
   EXPECT_NEAR(middle.normal.z, 0.5f, 1e-4f);
}

TEST(CatmullRom, BreakAngleSampling)
{
   // A straight chain: one section per span start and the end point, whatever the angle.
   const Point3F straight[3] = {Point3F(0, 0, 0), Point3F(5, 0, 0), Point3F(12, 0, 0)};
   CatmullRom<Point3F> line;
   line.build(3, straight);
   for (F32 angle : {0.5f, 5.0f, 45.0f})
   {
      const std::vector<Section> chain = sections(line, angle);
      ASSERT_EQ(chain.size(), 3u) << angle;
      EXPECT_EQ(chain[0].parent, 0u);
      EXPECT_EQ(chain[1].parent, 1u);
      EXPECT_EQ(chain[2].parent, 1u);
      EXPECT_NEAR(chain[2].point.x, 12.0f, 1e-4f);
      // Each section keeps the spline time it was sampled at: the nodes' own times here.
      EXPECT_EQ(chain[0].time, 0.0f);
      EXPECT_NEAR(chain[1].time, line.timeOfNode(1), 1e-6f);
      EXPECT_NEAR(chain[2].time, line.timeOfNode(2), 1e-5f);
   }

   // All nodes at one place: every time 0, each span gives its first sample, the last its end.
   const Point3F still[3] = {Point3F(1, 1, 1), Point3F(1, 1, 1), Point3F(1, 1, 1)};
   CatmullRom<Point3F> point;
   point.build(3, still);
   EXPECT_EQ(point.timeOfNode(2), 0.0f);
   EXPECT_EQ(sections(point, 5.0f).size(), 3u);

   // A right-angled bend adds sections where the curve turns by more than the angle, more for a
   // smaller angle.
   const Point3F bend[3] = {Point3F(0, 0, 0), Point3F(20, 0, 0), Point3F(20, 20, 0)};
   CatmullRom<Point3F> corner;
   corner.build(3, bend);
   const size_t coarse = sections(corner, 30.0f).size(), fine = sections(corner, 5.0f).size();
   EXPECT_GT(coarse, 3u);
   EXPECT_GT(fine, coarse);
   // The bend's extra sections lie between their neighbours in time, and at the curve there.
   const std::vector<Section> turned = sections(corner, 5.0f);
   for (size_t i = 1; i < turned.size(); i++)
   {
      EXPECT_GT(turned[i].time, turned[i - 1].time) << i;
      const Point3F at = corner.valueAt(turned[i].time);
      EXPECT_NEAR((at - turned[i].point).len(), 0.0f, 1e-3f) << i;
   }
}

TEST(CatmullRom, AHugeSpanIsSampledAtMostSoOftenWithOneWarning)
{
   const Point3F far[3] = {Point3F(0, 0, 0), Point3F(1e9f, 0, 0), Point3F(2e9f, 0, 0)};
   CatmullRom<Point3F> spline;
   spline.build(3, far);
   U32 samples = 0;
   VL2Test::ConsoleCapture capture;
   sampleByBreakAngle(
       spline, 0.0f, "Test", [&](const Point3F& p) { return samples++, p; },
       [](const Point3F&, const Point3F&, U32, F32) {});
   // The reference point, then 65536 samples a span and the end.
   EXPECT_EQ(samples, 1u + 2u * CatmullRomMaxSamplesPerSpan + 1u);
   U32 warnings = 0;
   for (const std::string& line : capture.lines())
      warnings += line.find("Test - a span of") != std::string::npos;
   EXPECT_EQ(warnings, 1u);
}

TEST(CatmullRom, EverySegmentMeasuresTheCurveItEvaluates)
{
   // The lengths match a fine polyline through the evaluated curve, end segments included.
   const Point3F nodes[4] = {Point3F(0, 0, 0), Point3F(10, 4, 0), Point3F(14, 14, 2), Point3F(30, 15, 0)};
   CatmullRom<Point3F> spline;
   spline.build(4, nodes);
   for (U32 segment = 0; segment < 3; segment++)
   {
      const F32 t0 = spline.timeOfNode(segment), t1 = spline.timeOfNode(segment + 1);
      F32 polyline = 0.0f;
      Point3F last = spline.valueAt(t0);
      for (U32 k = 1; k <= 2000; k++)
      {
         const Point3F next = spline.valueAt(t0 + (t1 - t0) * F32(k) / 2000.0f);
         polyline += (next - last).len();
         last = next;
      }
      EXPECT_NEAR(spline.spanLength(segment, 0.0f, 1.0f), polyline, 0.01f * polyline) << segment;
   }
}
