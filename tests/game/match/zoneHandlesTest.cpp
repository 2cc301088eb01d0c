/*
 * Checks how a point picks a handle of a trigger zone and how dragging that handle changes the
 * zone's rectangle. Codes 0 to 3 are corners, 4 to 7 edges and 9 the whole zone. findZoneHandle
 * gives the code and the zone; dragZoneHandle works on the manager's draggedZone and
 * draggedZoneHandle, which the test sets itself.
 */
#include "game/match/matchFixture.h"

using GameTest::MatchLevelFixture;

namespace
{
class ZoneHandles : public MatchLevelFixture
{
};

TEST_F(ZoneHandles, TheHandleUnderAPoint)
{
   GameTrigger* zone = nullptr;
   // 9 also comes back where there is no zone at all, so the code alone does not prove a hit.
   EXPECT_EQ(manager->findZoneHandle(Point2F(0, 0), zone), 9);
   EXPECT_EQ(zone, nullptr);

   GameTrigger* box = addTrigger("box", RectF(100, 100, 200, 100)); // x 100..300, y 100..200
   const struct
   {
      Point2F point;
      S32 code;
   } cases[] = {
       {Point2F(90, 150), 4},  // left of the middle
       {Point2F(200, 95), 5},  // above the middle
       {Point2F(310, 150), 6}, // right
       {Point2F(200, 205), 7}, // below
       {Point2F(95, 97), 0},   // corners
       {Point2F(305, 95), 1},  {Point2F(96, 204), 2},
       {Point2F(303, 203), 3}, {Point2F(200, 150), 9}, // the middle: the whole zone
       {Point2F(160, 150), 9},                         // inside, far from every edge
       {Point2F(400, 400), 9},                         // nowhere near
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(manager->findZoneHandle(c.point, zone), c.code) << c.point.x << ", " << c.point.y;
   }
   // The table ends with a point far from the zone, so a point that does hit is asked again before
   // the zone is compared.
   manager->findZoneHandle(Point2F(90, 150), zone);
   EXPECT_EQ(zone, box);
}

TEST_F(ZoneHandles, DraggingKeepsTheZoneAtLeastTwoWide)
{
   GameTrigger* box = addTrigger("box", RectF(100, 100, 100, 50));
   // Nothing is being dragged yet, which gives null.
   EXPECT_EQ(manager->dragZoneHandle(Point2F(5, 5)), nullptr);
   manager->draggedZone = box;
   // Handle 0 moves the left and top edges: x 100 to 110 and width 100 to 90, y 100 to 105 and
   // height 50 to 45. When a drag would leave less than 2, the size becomes 2 and the origin
   // stays: handle 4 moved by 500 ends at x 100, width 2. Handle 8 changes nothing.
   const struct
   {
      S32 handle;
      Point2F offset;
      RectF after;
   } cases[] = {
       {0, Point2F(10, 5), RectF(110, 105, 90, 45)},  {1, Point2F(10, 5), RectF(100, 105, 110, 45)},
       {2, Point2F(10, 5), RectF(110, 100, 90, 55)},  {3, Point2F(10, 5), RectF(100, 100, 110, 55)},
       {4, Point2F(10, 5), RectF(110, 100, 90, 50)},  {5, Point2F(10, 5), RectF(100, 105, 100, 45)},
       {6, Point2F(10, 5), RectF(100, 100, 110, 50)}, {7, Point2F(10, 5), RectF(100, 100, 100, 55)},
       {9, Point2F(10, 5), RectF(110, 105, 100, 50)}, {8, Point2F(10, 5), RectF(100, 100, 100, 50)},
       {6, Point2F(-500, 0), RectF(100, 100, 2, 50)}, {4, Point2F(500, 0), RectF(100, 100, 2, 50)},
       {0, Point2F(0, 300), RectF(100, 100, 100, 2)},
   };
   for (const auto& c : cases)
   {
      // Dragging changes the rectangle in place, so each case starts from the same one.
      box->rect = RectF(100, 100, 100, 50);
      manager->draggedZoneHandle = c.handle;
      EXPECT_EQ(manager->dragZoneHandle(c.offset), box);
      EXPECT_EQ(box->rect, c.after) << "handle " << c.handle;
   }
}
} // namespace
