#include "math/sgUtil.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
const Point3F kSquare[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::vector<Point3F> clip(const PlaneF& plane, const Point3F* points, U32 count)
{
   std::vector<Point3F> out(count + 1);
   U32 n = SGUtil::clipToPlane(plane, points, count, out.data());
   out.resize(n);
   return out;
}

void expectPolygon(const std::vector<Point3F>& actual, const std::vector<Point3F>& expected)
{
   ASSERT_EQ(actual.size(), expected.size());
   for (size_t i = 0; i < actual.size(); i++)
   {
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-6f) << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-6f) << i;
      EXPECT_NEAR(actual[i].z, expected[i].z, 1e-6f) << i;
   }
}
} // namespace

TEST(MathClipToPlane, KeepsThePartInFront)
{
   expectPolygon(clip(PlaneF(1, 0, 0, -0.5f), kSquare, 4),
                 {{1, 0, 0}, {1, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}});
   // One corner behind x + y = 1.5: it is cut off, adding a point.
   expectPolygon(clip(PlaneF(-1, -1, 0, 1.5f), kSquare, 4),
                 {{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}, {0, 1, 0}});
}

TEST(MathClipToPlane, NothingInFrontGivesNothing)
{
   Point3F out[5];
   EXPECT_EQ(SGUtil::clipToPlane(PlaneF(1, 0, 0, -2), kSquare, 4, out), 0u);
   // Every corner behind or within 0.005 of the plane x = 1.004.
   EXPECT_EQ(SGUtil::clipToPlane(PlaneF(1, 0, 0, -1.004f), kSquare, 4, out), 0u);
   EXPECT_EQ(SGUtil::clipToPlane(PlaneF(1, 0, 0, 0), kSquare, 0, out), 0u);
}

TEST(MathClipToPlane, PolygonInFrontStartsAtItsFirstPointInFront)
{
   // Corner 0 lies on the plane x = 0, the others in front.
   expectPolygon(clip(PlaneF(1, 0, 0, 0), kSquare, 4), {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
   expectPolygon(clip(PlaneF(1, 0, 0, 5), kSquare, 4), {kSquare[0], kSquare[1], kSquare[2], kSquare[3]});
}

TEST(MathClipToPlane, RunBehindEndingOnThePlane)
{
   // Against x = 0.5 the run behind (corner 1) ends at corner 2 on the plane. The last point
   // behind is replaced by its crossing towards corner 2, which is corner 2 itself, so the
   // result holds that point twice.
   const Point3F polygon[] = {{1, 0, 0}, {0, 1, 0}, {0.5f, 2, 0}, {1, 2, 0}};
   expectPolygon(clip(PlaneF(1, 0, 0, -0.5f), polygon, 4),
                 {{1, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 2, 0}, {0.5f, 2, 0}, {1, 2, 0}});
   // A run behind that follows a point on the plane adds no crossing there.
   const Point3F pentagon[] = {{1, 0, 0}, {1, 1, 0}, {0.5f, 2, 0}, {0, 1, 0}, {0, 0, 0}};
   expectPolygon(clip(PlaneF(1, 0, 0, -0.5f), pentagon, 5),
                 {{1, 0, 0}, {1, 1, 0}, {0.5f, 2, 0}, {0.5f, 0, 0}});
}

TEST(MathClipToPlane, NonConvexPolygonNeverWritesPastItsRoom)
{
   // A comb crossing the plane y = 0.5 three times needs more than count + 1 points.
   const Point3F comb[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0},  {3, 1, 0},
                           {4, 0, 0}, {5, 1, 0}, {5, -1, 0}, {0, -1, 0}};
   PlaneF below(0, -1, 0, 0.5f);
   Point3F out[10];
   out[9] = Point3F(42, 42, 42);
   U32 count = 0;
   EXPECT_NONFATAL_FAILURE(count = SGUtil::clipToPlane(below, comb, 8, out), "needs more than count + 1");
   EXPECT_LE(count, 9u);
   EXPECT_EQ(out[9], Point3F(42, 42, 42));
}

TEST(MathClipToPlane, MoreThanMaxWindingPointsIsFatal)
{
   std::vector<Point3F> polygon(MaxWindingPoints + 1);
   for (U32 i = 0; i < polygon.size(); i++)
      polygon[i] = Point3F(F32(i), 1.0f, 0.0f);
   std::vector<Point3F> out(polygon.size() + 1);
   U32 count = 0;
   EXPECT_NONFATAL_FAILURE(
       count = SGUtil::clipToPlane(PlaneF(0, 1, 0, 0), polygon.data(), U32(polygon.size()), out.data()),
       "MaxWindingPoints exceeded in scenegraph.  Fatal error.");
   EXPECT_EQ(count, MaxWindingPoints);
}
