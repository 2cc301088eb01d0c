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
/// A square floor polygon at height z, facing up, given to the list.
void addFloor(ExtrudedPolyList& list, F32 z, F32 half = 2.0f)
{
   list.setObjectTransform(MatrixF(), Point3F(1, 1, 1));
   const U32 base = list.appendVertex(Point3F(-half, -half, z));
   list.appendVertex(Point3F(half, -half, z));
   list.appendVertex(Point3F(half, half, z));
   list.appendVertex(Point3F(-half, half, z));
   list.startPoly(nullptr, 0);
   for (U32 i = 0; i < 4; i++)
      list.appendPolyIndex(base + i);
   list.setPolyPlane(PlaneF(0, 0, 1, -z));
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
   } cases[] = {
       {"later by more than the tolerance", -0.6f, 1, 0.49f},
       {"earlier by more than the tolerance", -0.4f, 1, 0.39f},
       {"within the tolerance", -0.50005f, 2, 0.49f},
   };
   for (const Case& c : cases)
   {
      Sweep sweep(Point3F(0, 0, -1));
      addFloor(sweep.list, -0.5f);
      addFloor(sweep.list, c.second);
      EXPECT_EQ(sweep.hits.count, c.count) << c.what;
      EXPECT_NEAR(sweep.hits.t, c.t, 1e-4f) << c.what;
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
