// The swept poly list: the falling cube, the times at which hits replace or join each other, hits
// beyond the motion, the 64-hit cap and bodies beyond the plane limits.

#include "collision/extrudedPolyList.h"
#include "collision/collision.h"
#include "collision/collisionTestSupport.h"
#include "math/mPolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/// How a polygon's plane reaches the list.
enum class PlaneGiven
{
   Directly,
   ByIndex,
   FromVertices,
};

/// A square floor polygon at height z, facing up, given to the list.
void addFloor(ExtrudedPolyList& list, F32 z, F32 half = 2.0f, PlaneGiven given = PlaneGiven::Directly)
{
   list.setObjectTransform(MatrixF(), Point3F(1, 1, 1));
   const U32 base = list.appendVertex(Point3F(-half, -half, z));
   list.appendVertex(Point3F(half, -half, z));
   list.appendVertex(Point3F(half, half, z));
   list.appendVertex(Point3F(-half, half, z));
   const U32 plane = given == PlaneGiven::ByIndex ? list.appendPlane(PlaneF(0, 0, 1, -z)) : 0;
   list.startPoly(nullptr, 0);
   for (U32 i = 0; i < 4; i++)
      list.appendPolyIndex(base + i);
   if (given == PlaneGiven::Directly)
      list.setPolyPlane(PlaneF(0, 0, 1, -z));
   else if (given == PlaneGiven::ByIndex)
      list.setPolyPlaneIndex(plane);
   else
      // Counter-clockwise seen from above faces up.
      list.setPolyPlaneFromVertices(base + 2, base + 1, base);
   list.finishPoly();
}

struct Sweep
{
   ExtrudedPolyList list;
   CollisionHitList hits;

   explicit Sweep(const Point3F& motion, const Box3F& body = Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)))
   {
      list.extrude(CollisionTest::boxPolyhedron(body), motion);
      list.setVelocity(motion);
      list.setCollisionList(&hits);
   }
};
} // namespace

TEST(ExtrudedPolyList, TheFallingCube)
{
   Sweep sweep(Point3F(0, 0, -1));
   U32 active = 0;
   for (const ExtrudedPolyList::ExtrudedFace& face : sweep.list.faces())
      active += face.active ? 1 : 0;
   EXPECT_EQ(active, 1u); // only the bottom face leads the motion
   addFloor(sweep.list, -0.5f);
   ASSERT_EQ(sweep.hits.count, 1u);
   EXPECT_NEAR(sweep.hits.t, 0.49f, 1e-5f);
   EXPECT_FLOAT_EQ(sweep.hits.hits[0].faceDot, 1.0f);
   EXPECT_EQ(sweep.hits.hits[0].normal, Point3F(0, 0, 1));

   // The floor's plane given by index or made from three of its vertices (normalised) hits alike.
   for (PlaneGiven given : {PlaneGiven::ByIndex, PlaneGiven::FromVertices})
   {
      Sweep again(Point3F(0, 0, -1));
      addFloor(again.list, -0.5f, 2.0f, given);
      ASSERT_EQ(again.hits.count, 1u) << int(given);
      EXPECT_NEAR(again.hits.t, 0.49f, 1e-5f) << int(given);
      EXPECT_NEAR((again.hits.hits[0].normal - Point3F(0, 0, 1)).len(), 0.0f, 1e-6f) << int(given);
   }
}

TEST(ExtrudedPolyList, EarlierHitsReplaceLaterOnesAndEqualOnesJoin)
{
   // Times from the floor at -0.5 are 0.49; a floor at height h gives -h - 0.01.
   struct Case
   {
      const char* what;
      F32 second;
      U32 count;
      F32 t;
      F32 maxHeight;
   } cases[] = {
       {"later by more than the tolerance", -0.6f, 1, 0.49f, -0.5f},
       {"earlier by more than the tolerance", -0.4f, 1, 0.39f, -0.4f},
       {"within the tolerance, lower", -0.50005f, 2, 0.49f, -0.5f},
       // A joining hit keeps the list's time but may raise its height.
       {"within the tolerance, higher", -0.49995f, 2, 0.49f, -0.49995f},
   };
   for (const Case& c : cases)
   {
      Sweep sweep(Point3F(0, 0, -1));
      addFloor(sweep.list, -0.5f);
      addFloor(sweep.list, c.second);
      EXPECT_EQ(sweep.hits.count, c.count) << c.what;
      EXPECT_NEAR(sweep.hits.t, c.t, 1e-4f) << c.what;
      EXPECT_FLOAT_EQ(sweep.hits.maxHeight, c.maxHeight) << c.what;
   }
}

TEST(ExtrudedPolyList, NothingAtOrBeyondTheFullMotion)
{
   Sweep sweep(Point3F(0, 0, -1));
   addFloor(sweep.list, -1.2f);
   EXPECT_EQ(sweep.hits.count, 0u);
   EXPECT_FLOAT_EQ(sweep.hits.t, 2.0f);
   EXPECT_TRUE(sweep.list.hasNoPolys());

   // A polygon facing along the motion is ignored.
   Sweep away(Point3F(0, 0, -1));
   away.list.setObjectTransform(MatrixF(), Point3F(1, 1, 1));
   const U32 base = away.list.appendVertex(Point3F(-2, -2, -0.5f));
   away.list.appendVertex(Point3F(-2, 2, -0.5f));
   away.list.appendVertex(Point3F(2, 2, -0.5f));
   away.list.startPoly(nullptr, 0);
   for (U32 i = 0; i < 3; i++)
      away.list.appendPolyIndex(base + i);
   away.list.setPolyPlane(PlaneF(0, 0, -1, -0.5f));
   away.list.finishPoly();
   EXPECT_EQ(away.hits.count, 0u);
}

// Each polygon is cut to the swept prism of the leading face before it is measured: what lies
// beside the path hits nothing, the contact point and the top come from the part under the body,
// and a skin that moves the time by more than 0.1 gives way to the unlifted time less 0.01.
TEST(ExtrudedPolyList, PolygonsAreMeasuredWhereThePrismCutsThem)
{
   const Point3F rampNormal = Point3F(-0.5f, 0.0f, 1.0f) / std::sqrt(1.25f);
   struct Case
   {
      const char* what;
      Point3F motion;
      Point3F corners[4];
      Point3F normal;
      U32 count;
      F32 t, maxHeight, pointX, pointZ;
   };
   const Case cases[] = {
       {"a short motion, where the skin is a fifth of it",
        Point3F(0, 0, -0.05f),
        {Point3F(-2, -2, -0.03f), Point3F(2, -2, -0.03f), Point3F(2, 2, -0.03f), Point3F(-2, 2, -0.03f)},
        Point3F(0, 0, 1),
        1,
        0.59f,
        -0.03f,
        NAN,
        -0.03f},
       {"a floor beside the path",
        Point3F(0, 0, -1),
        {Point3F(3, -2, -0.5f), Point3F(5, -2, -0.5f), Point3F(5, 2, -0.5f), Point3F(3, 2, -0.5f)},
        Point3F(0, 0, 1),
        0,
        2.0f,
        NAN,
        NAN,
        NAN},
       // Rising in x from -1.3 at x = -1: under the body it runs from -0.8 at x = 0 to -0.3 at x = 1.
       {"a ramp cut at the body's sides",
        Point3F(0, 0, -1),
        {Point3F(-1, -2, -1.3f), Point3F(2, -2, 0.2f), Point3F(2, 2, 0.2f), Point3F(-1, 2, -1.3f)},
        rampNormal,
        1,
        0.3f - 0.01f * rampNormal.z,
        -0.3f,
        1.0f,
        -0.3f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Sweep sweep(c.motion);
      sweep.list.setObjectTransform(MatrixF(), Point3F(1, 1, 1));
      sweep.list.startPoly(nullptr, 0);
      for (const Point3F& corner : c.corners)
         sweep.list.appendPolyIndex(sweep.list.appendVertex(corner));
      sweep.list.setPolyPlane(PlaneF(c.normal, -mDot(c.normal, c.corners[0])));
      sweep.list.finishPoly();
      ASSERT_EQ(sweep.hits.count, c.count);
      EXPECT_NEAR(sweep.hits.t, c.t, 1e-4f);
      if (!c.count)
         continue;
      EXPECT_NEAR(sweep.hits.maxHeight, c.maxHeight, 1e-4f);
      const CollisionHit& hit = sweep.hits.hits[0];
      if (!std::isnan(c.pointX))
      {
         EXPECT_NEAR(hit.point.x, c.pointX, 1e-4f);
      }
      EXPECT_NEAR(hit.point.z, c.pointZ, 1e-4f);
      EXPECT_GE(hit.point.x, -1e-4f);
      EXPECT_LE(hit.point.x, 1.0f + 1e-4f);
      EXPECT_NEAR((hit.normal - c.normal).len(), 0.0f, 1e-5f);
      EXPECT_NEAR(hit.faceDot, c.normal.z, 1e-5f);
   }
}

TEST(ExtrudedPolyList, AtMost64Hits)
{
   Sweep sweep(Point3F(0, 0, -1));
   for (U32 i = 0; i < 70; i++)
      addFloor(sweep.list, -0.5f);
   EXPECT_EQ(sweep.hits.count, CollisionHitList::MaxHits);
}

TEST(ExtrudedPolyList, BodiesBeyondThePlaneLimitsHitNothing)
{
   // A prism with 31 side faces: more planes than the masks can hold.
   Polyhedron many;
   for (U32 i = 0; i < 31; i++)
   {
      const F32 angle = 6.2831853f * F32(i) / 31.0f;
      many.planeList.push_back(PlaneF(std::cos(angle), std::sin(angle), 0.0f, -1.0f));
   }
   ExtrudedPolyList list;
   CollisionHitList hits;
   EXPECT_FALSE(list.extrude(many, Point3F(1, 0, 0)));
   list.setVelocity(Point3F(1, 0, 0));
   list.setCollisionList(&hits);
   EXPECT_TRUE(list.faces().empty());

   // Thirty faces all leading the motion, with edges enough for more than 32 extrusion planes.
   Polyhedron fan;
   for (U32 i = 0; i < 20; i++)
   {
      const F32 angle = 1.5f * F32(i) / 20.0f - 0.75f;
      fan.planeList.push_back(PlaneF(std::cos(angle), std::sin(angle), 0.0f, -1.0f));
   }
   for (U32 i = 0; i + 1 < 20; i++)
      fan.edgeList.push_back(Polyhedron::Edge{{i, i + 1}, {0, 1}});
   fan.pointList.push_back(Point3F(0, 0, 0));
   fan.pointList.push_back(Point3F(0, 0, 1));
   EXPECT_FALSE(list.extrude(fan, Point3F(1, 0, 0)));
   EXPECT_TRUE(list.faces().empty());
}

TEST(ExtrudedPolyList, TheVelocitySetsTheInterestDirectionUnlessItIsZero)
{
   // Fillers skip polygons through the interest normal: a moving list judges against the unit
   // direction of motion, a resting one (every component's square at most 0.0001) judges nothing.
   Sweep sweep(Point3F(0, 0, -5));
   ASSERT_TRUE(sweep.list.hasInterestNormal());
   EXPECT_EQ(sweep.list.interestNormal(), Point3F(0, 0, -1));
   EXPECT_TRUE(sweep.list.planeFacesInterestNormal(PlaneF(0, 0, 1, 0)));
   EXPECT_FALSE(sweep.list.planeFacesInterestNormal(PlaneF(0, 0, -1, 0)));

   sweep.list.setVelocity(Point3F(0.005f, 0, -0.005f));
   EXPECT_FALSE(sweep.list.hasInterestNormal());
   EXPECT_TRUE(sweep.list.planeFacesInterestNormal(PlaneF(0, 0, -1, 0)));
}
