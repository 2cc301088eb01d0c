// Simple zones: a turn or a move of the zone reshapes what it holds, through the turned box while
// turned and through the plain world box once turned back.

#include "scene/zones/sceneSimpleZone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/// How many zones of the zone the box overlaps, and whether it reaches beyond them.
struct Overlap
{
   U32 zones;
   bool reachesOutside;
};

Overlap overlapOf(SceneSimpleZone& zone, const Box3F& box)
{
   Vector<U32> zones;
   const bool outside = zone.getOverlappingZones(box, zones);
   return Overlap{zones.size(), outside};
}
} // namespace

TEST(SceneSimpleZoneTest, TurningAndMovingReshapeTheZone)
{
   // Default scale 10: the zone spans -5 to 5 on each axis.
   SceneSimpleZone zone;
   const Box3F corner(Point3F(4.0f, 4.0f, 0.0f), Point3F(4.5f, 4.5f, 0.5f));
   const Box3F middle(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   struct Case
   {
      const char* what;
      MatrixF transform;
      Box3F box;
      U32 zones;
      bool reachesOutside;
   };
   MatrixF moved;
   moved.setPosition(Point3F(100.0f, 0.0f, 0.0f));
   const MatrixF turned(EulerAnglesF(0.0f, 0.0f, F32(M_PI / 4.0)));
   const Case cases[] = {
       {"a box in the corner lies inside", MatrixF(), corner, 1, false},
       // Turned 45 degrees the corner lies beyond the turned box, though still inside its bounds.
       {"turned, the corner is left out", turned, corner, 0, true},
       {"turned, the middle stays inside", turned, middle, 1, false},
       {"turned back, the corner is inside again", MatrixF(), corner, 1, false},
       {"moved away, the middle is left out", moved, middle, 0, true},
       {"moved, the new middle is inside", moved,
        Box3F(Point3F(99.0f, -1.0f, -1.0f), Point3F(101.0f, 1.0f, 1.0f)), 1, false},
   };
   for (const Case& c : cases)
   {
      zone.setTransform(c.transform);
      const Overlap overlap = overlapOf(zone, c.box);
      EXPECT_EQ(c.zones, overlap.zones) << c.what;
      EXPECT_EQ(c.reachesOutside, overlap.reachesOutside) << c.what;
   }
}
