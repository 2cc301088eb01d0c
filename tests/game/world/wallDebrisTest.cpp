#include "game/world/wallDebris.h"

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
} // namespace
