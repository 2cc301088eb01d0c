// Polyhedral zones: boxes classified against a diamond-shaped prism, plainly, moved and turned, and
// the outline-edge test never calling a box outside while part of it lies inside the body.

#include "scene/zones/scenePolyhedralZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
/// |x| + |y| <= 1, |z| <= 1, planes facing inwards.
Polyhedron diamondPrism()
{
   Polyhedron body;
   const F32 s = 1.0f / std::sqrt(2.0f);
   const Point3F corners[] = {{1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {0, -1, -1}};
   for (F32 z : {-1.0f, 1.0f})
      for (const Point3F& corner : corners)
         body.pointList.push_back(Point3F(corner.x, corner.y, z));
   body.planeList.push_back(PlaneF(-s, -s, 0.0f, s)); // x + y <= 1, between points 0 and 1
   body.planeList.push_back(PlaneF(s, -s, 0.0f, s));  // -x + y <= 1
   body.planeList.push_back(PlaneF(s, s, 0.0f, s));   // -x - y <= 1
   body.planeList.push_back(PlaneF(-s, s, 0.0f, s));  // x - y <= 1
   body.planeList.push_back(PlaneF(0.0f, 0.0f, -1.0f, 1.0f));
   body.planeList.push_back(PlaneF(0.0f, 0.0f, 1.0f, 1.0f));
   for (U32 k = 0; k < 4; k++)
   {
      body.edgeList.push_back({{(k + 3) % 4, k}, {k, k + 4}});
      body.edgeList.push_back({{k, 4}, {k + 4, (k + 1) % 4 + 4}});
      body.edgeList.push_back({{k, 5}, {k, (k + 1) % 4}});
   }
   return body;
}

bool insideBody(const ScenePolyhedralZone& zone, const Point3F& point)
{
   for (const PlaneF& plane : zone.worldPlanes())
      if (plane.distToPlane(point) < 0.0f)
         return false;
   return true;
}

TEST(ScenePolyhedralZoneTest, BoxesAgainstTheDiamond)
{
   ScenePolyhedralZone zone;
   zone.setPolyhedron(diamondPrism());
   ASSERT_FALSE(zone.isBox());
   struct Case
   {
      Box3F box;
      S32 side;
   };
   // Default scale 10: |x| + |y| <= 10, |z| <= 10.
   const Case cases[] = {
       {Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)), 1},
       {Box3F(Point3F(20, 20, 20), Point3F(21, 21, 21)), -1},
       {Box3F(Point3F(8, 8, 0), Point3F(9, 9, 1)), -1}, // in the world box's corner, behind a face
       {Box3F(Point3F(4, 4, 0), Point3F(6, 6, 1)), 0},
       {Box3F(Point3F(-20, -20, -20), Point3F(20, 20, 20)), 0}, // holds the whole body
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(c.side, zone.classifyBox(c.box)) << c.box.minExtents.x;
      Vector<U32> zones;
      const bool reachesOutside = zone.getOverlappingZones(c.box, zones);
      EXPECT_EQ(c.side == -1 ? 0u : 1u, zones.size());
      EXPECT_EQ(c.side != 1, reachesOutside);
   }
}

TEST(ScenePolyhedralZoneTest, MovingTheZoneMovesItsBody)
{
   ScenePolyhedralZone zone;
   zone.setPolyhedron(diamondPrism());
   const Box3F origin(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   const Box3F away(Point3F(49, -1, -1), Point3F(51, 1, 1));
   EXPECT_EQ(1, zone.classifyBox(origin));
   EXPECT_EQ(-1, zone.classifyBox(away));

   MatrixF moved;
   moved.setPosition(Point3F(50.0f, 0.0f, 0.0f));
   zone.setTransform(moved);
   EXPECT_EQ(-1, zone.classifyBox(origin));
   EXPECT_EQ(1, zone.classifyBox(away));
   // The corner of the moved world box still lies behind a face of the moved body.
   EXPECT_EQ(-1, zone.classifyBox(Box3F(Point3F(58, 8, 0), Point3F(59, 9, 1))));
}

TEST(ScenePolyhedralZoneTest, TurnedBodyIsNeverCalledOutsideWhereItIsInside)
{
   ScenePolyhedralZone zone;
   zone.setPolyhedron(diamondPrism());
   zone.setTransform(MatrixF(EulerAnglesF(0.5f, 0.3f, 0.2f), Point3F(5.0f, -3.0f, 2.0f)));
   U32 outlines = 0;
   for (U32 axis = 0; axis < 3; axis++)
      outlines += zone.edgeLines(axis).size();
   EXPECT_GT(outlines, 0u);

   std::mt19937 random(99);
   std::uniform_real_distribution<F32> where(-15.0f, 25.0f);
   std::uniform_real_distribution<F32> size(0.2f, 4.0f);
   U32 outside = 0, inside = 0;
   for (U32 i = 0; i < 3000; i++)
   {
      const Point3F min(where(random), where(random), where(random) - 5.0f);
      const Box3F box(min, min + Point3F(size(random), size(random), size(random)));
      const S32 side = zone.classifyBox(box);
      // Sample the box: an outside box holds no point of the body, an inside box only such points.
      for (U32 s = 0; s < 27; s++)
      {
         const Point3F point(box.minExtents.x + (box.maxExtents.x - box.minExtents.x) * F32(s % 3) * 0.5f,
                             box.minExtents.y + (box.maxExtents.y - box.minExtents.y) * F32(s / 3 % 3) * 0.5f,
                             box.minExtents.z + (box.maxExtents.z - box.minExtents.z) * F32(s / 9) * 0.5f);
         if (side == -1)
         {
            ASSERT_FALSE(insideBody(zone, point)) << i;
         }
         if (side == 1)
         {
            ASSERT_TRUE(insideBody(zone, point)) << i;
         }
      }
      outside += side == -1;
      inside += side == 1;
   }
   EXPECT_GT(outside, 100u);
   EXPECT_GT(inside, 10u);
}
} // namespace

TEST(ScenePolyhedralZoneTest, TurnedOrientedBoxHoldsTheScaledBodyAwayFromTheOrigin)
{
   // A body lying off its object origin, scaled and turned: the box traversal tests the turned
   // zone by must hold every corner of the body as its planes place it.
   Polyhedron body = diamondPrism();
   for (Point3F& point : body.pointList)
      point += Point3F(3.0f, 0.0f, 0.0f);
   for (PlaneF& plane : body.planeList)
      plane.d -= 3.0f * plane.x;
   ScenePolyhedralZone zone;
   zone.setPolyhedron(body);
   const Point3F scale(2.0f, 3.0f, 1.5f);
   const MatrixF transform(EulerAnglesF(0.4f, -0.2f, 0.7f), Point3F(5.0f, -3.0f, 2.0f));
   zone.setScale(scale);
   zone.setTransform(transform);
   MatrixF toWorld = transform;
   toWorld.scale(scale);
   for (const Point3F& point : body.pointList)
   {
      // Just inside the corner, so rounding on the box's faces does not decide.
      const Point3F world = toWorld.mulP(point * 0.99f + Point3F(0.03f, 0.0f, 0.0f));
      EXPECT_TRUE(insideBody(zone, world));
      EXPECT_TRUE(zone.getOrientedWorldBox().isContained(world)) << point.x << " " << point.y;
   }
}
