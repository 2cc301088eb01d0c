// The hull convexes of a shape against Bullet's GJK pair detector: the distance from a wedge
// shape's hull to a box, over fixed-seed random placements, rotations and scales of both.

#include "collision/boxConvex.h"
#include "collision/bulletReference.h"
#include "collision/collisionTestSupport.h"
#include "gameObjects/shapeBaseConvex.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using CollisionTest::randomPlacement;
using CollisionTest::uniform;

const F32 kTouching = 0.001f;

class ShapeHullReference : public ShapeBaseTestSupport::ShapeFixture
{
};

TEST_F(ShapeHullReference, WedgeToBoxDistancesEqualBulletsGjk)
{
   writeShapeFile("shapes/wedge.dts", *TSShapeTest::makeHullWedge());
   eval("datablock ShapeBaseData(ReferenceWedge) { shapeFile = \"shapes/wedge.dts\"; };");
   ShapeBase* wedge = makeShape("ReferenceWedge");
   BoxConvex box;
   box.mCenter = Point3F(0, 0, 0);
   box.mSize = Point3F(0.3f, 0.5f, 0.2f);
   auto referenceBox = BulletReference::ReferenceConvex::box(box.mSize);

   MRandomLCG random(75);
   U32 separated = 0;
   F32 largest = 0.0f;
   for (U32 round = 0; round < 1000; round++)
   {
      const Point3F scale(uniform(random, 0.5f, 2.0f), uniform(random, 0.5f, 2.0f),
                          uniform(random, 0.5f, 2.0f));
      wedge->setScale(scale);
      wedge->setTransform(randomPlacement(random, 1.0f));
      const MatrixF boxPlace = randomPlacement(random, 2.5f);

      box.emptyWorkingList();
      wedge->collectConvexes(wedge->getWorldBox(), &box);
      ConvexLink* link = box.workingList().workingNext;
      ASSERT_NE(link, &box.workingList()) << round;
      ShapeBaseConvex* hull = static_cast<ShapeBaseConvex*>(link->convex);

      MatrixF hullToWorld = hull->objectTransform();
      hullToWorld.scale(hull->objectScale());
      GjkCollisionState state;
      state.bindConvexes(&box, hull, boxPlace, hullToWorld);
      const F32 ours = state.computeDistance(boxPlace, hullToWorld, 1e10f);

      auto referenceHull = BulletReference::ReferenceConvex::hull(TSShapeTest::hullWedgeCorners(), scale);
      const F32 theirs =
          BulletReference::distance(*referenceBox, boxPlace, *referenceHull, hull->objectTransform());
      // Closer than the engine's GJK resolves (a thousandth), shapes touch; overlapping ones too.
      if (theirs > kTouching)
      {
         EXPECT_NEAR(ours, theirs, 1e-4f) << "round " << round;
         largest = std::max(largest, std::fabs(ours - theirs));
         separated++;
      }
      else
         EXPECT_LE(ours, kTouching + 1e-4f) << "round " << round << ", Bullet " << theirs;
   }
   // Most placements keep the two apart, and many touch.
   EXPECT_GT(separated, 500u);
   EXPECT_LT(separated, 1000u);
   RecordProperty("largestDifference", std::to_string(largest));
}
} // namespace
