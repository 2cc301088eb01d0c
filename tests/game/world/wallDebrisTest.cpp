#include "game/world/wallDebris.h"

#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(WallDebris, PiecesFlyAndBounceOffTheirWallThenSettle)
{
   // Ten columns of two rows from a wall 100 long and 20 high; no state, so no wall nearby.
   WallDebris debris(nullptr, 7, Point2F(0, 0), Point2F(100, 0), Point3F(10, 10, 5), 20.0f, 10.0f,
                     ColorF(1, 0.5f, 0.25f, 1));
   ASSERT_EQ(debris.pieces.size(), 20u);
   EXPECT_FLOAT_EQ(debris.pieces[0].position.x, 50.0f);
   EXPECT_FLOAT_EQ(debris.pieces[1].position.z, 5.0f);
   EXPECT_FLOAT_EQ(debris.pieces[1].colour.green, 0.5f * 0.7f);

   // Without a wall to meet, the time to the wall is 0: the first tick reverses x alone.
   const WallDebrisPiece before = debris.pieces[0];
   debris.tick();
   const WallDebrisPiece& after = debris.pieces[0];
   EXPECT_FLOAT_EQ(after.velocity.x, -before.velocity.x * 0.9f);
   EXPECT_FLOAT_EQ(after.velocity.y, before.velocity.y * 0.9f);
   EXPECT_FLOAT_EQ(after.position.x, before.position.x + before.velocity.x);
   EXPECT_FLOAT_EQ(after.spinAngle, 25.0f);
   // It bounces once only.
   const F32 velocityX = after.velocity.x;
   debris.tick();
   EXPECT_FLOAT_EQ(debris.pieces[0].velocity.x, velocityX * 0.9f);

   // Slowed down, every piece comes to rest on the ground and the debris is finished.
   for (S32 i = 0; i < 400 && !debris.finished; i++)
      debris.tick();
   ASSERT_TRUE(debris.finished);
   for (const WallDebrisPiece& piece : debris.pieces)
   {
      EXPECT_EQ(piece.position.z, 1.0f);
      EXPECT_EQ(piece.velocity.x, 0.0f);
   }
}

class WallDebrisNearWalls : public GameTest::TurnFixture
{
};

// Each piece aims at the nearest full wall whose rectangle has a corner near the blast: a wall 5
// wide is met along y, any other along x; low walls and walls with both corners far away are passed
// over, and with none left the piece bounces on its first tick.
TEST_F(WallDebrisNearWalls, PiecesTimeTheNearestFullWall)
{
   struct Box
   {
      F32 x, y, w, h;
      bool low;
   };
   const struct
   {
      const char* name;
      Vector<Box> walls;
      U8 axis;
      F32 distance; // 0: no wall, so no time to wall
   } rows[] = {
       {"five wide along y", {{40, 30, 5, 40, false}, {90, -100, 20, 60, false}}, 1, 30.0f},
       {"low wall passed over", {{90, -100, 20, 60, false}, {51, 0, 10, 10, true}}, 0, 40.0f},
       {"far corners passed over", {{90, -100, 20, 60, false}, {52, 5000, 10, 10, false}}, 0, 40.0f},
       {"only a low wall", {{51, 0, 10, 10, true}}, 0, 0.0f},
   };
   for (const auto& row : rows)
   {
      for (WallBase* wall : state->terrain->walls)
         delete wall;
      state->terrain->walls.clear();
      for (const Box& box : row.walls)
         state->terrain->walls.push_back(GameTest::makeBoxWall(box.x, box.y, box.w, box.h, box.low));
      // Pieces start at (50, 0), the middle of the wall segment.
      WallDebris debris(state, 3, Point2F(0, 0), Point2F(100, 0), Point3F(10, 10, 5), 20.0f, 10.0f,
                        ColorF(1, 1, 1, 1));
      ASSERT_FALSE(debris.pieces.empty()) << row.name;
      for (const WallDebrisPiece& piece : debris.pieces)
      {
         EXPECT_EQ(piece.wallAxis, row.axis) << row.name;
         const F32 speed = row.axis == 1 ? piece.velocity.y : piece.velocity.x;
         EXPECT_FLOAT_EQ(piece.timeToWall, row.distance == 0.0f ? 0.0f : row.distance / speed) << row.name;
      }
   }
}
} // namespace
