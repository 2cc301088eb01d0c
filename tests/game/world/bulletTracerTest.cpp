// A bullet's tracer: it starts at the muzzle when the bullet is fired, its end follows the bullet
// each tick while it fades, and a copied bullet's tracer follows the copy with the same settings.

#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameProjectile.h"

#include <memory>

namespace
{
class BulletTracerTest : public GameTest::TurnFixture
{
};
} // namespace

TEST_F(BulletTracerTest, TheTracerRunsFromTheMuzzleToTheBullet)
{
   LaunchRecord record;
   record.start = Point2F(100, 500);
   record.startHeight = 12.0f;
   record.direction = Point2F(1, 0);
   Bullet* bullet = new Bullet();
   bullet->id = 50;
   bullet->turnContext = state;
   ASSERT_TRUE(bullet->launch(record));
   EXPECT_EQ(bullet->tracer.followed, bullet);
   EXPECT_EQ(bullet->tracer.start, Point3F(100, 500, 12));

   for (S32 i = 0; i < 3; i++)
      bullet->tick();
   EXPECT_FLOAT_EQ(bullet->tracer.end.x, bullet->getPosition().x);
   EXPECT_GT(bullet->tracer.end.x, 100.0f);
   EXPECT_EQ(bullet->tracer.end.z, 12.0f);
   EXPECT_NEAR(bullet->tracer.alpha, 1.0f - 3 * 0.005f, 1e-5f);

   std::unique_ptr<ObjectBase> made(cloneObjectOfType(OT_Bullet, bullet));
   Bullet* copy = dynamic_cast<Bullet*>(made.get());
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->tracer.followed, copy);
   EXPECT_EQ(copy->tracer.start, bullet->tracer.start);
   EXPECT_EQ(copy->tracer.alpha, bullet->tracer.alpha);
   // Attaching the copy left the source alone: nothing was queued for deletion.
   EXPECT_TRUE(manager->deleteList().empty());
}

TEST_F(BulletTracerTest, EveryShotButAMeleeStrikeLeavesATracer)
{
   struct Case
   {
      S32 bulletType;
      bool traced;
   };
   const Case cases[] = {{0, true}, {1, true},  {2, true}, {3, true},
                         {4, true}, {5, false}, {6, true}, {7, true}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.bulletType);
      LaunchRecord record;
      record.start = Point2F(100, 500);
      record.direction = Point2F(1, 0);
      // The turn state takes the launched bullet into its objects and deletes it.
      Bullet* bullet = new Bullet();
      bullet->turnContext = state;
      bullet->bulletType = c.bulletType;
      ASSERT_TRUE(bullet->launch(record));
      EXPECT_EQ(bullet->tracer.followed != nullptr, c.traced);
   }
}
