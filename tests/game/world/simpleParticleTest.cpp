// Simple particles: the emitter's spawn rate, reuse of expired particles before new ones are made,
// every live particle ticked once even when one expires in the same pass, clones without
// particles, and particles the object factory makes (no emitter) doing nothing.

#include "game/gameTestSupport.h"
#include "game/world/placedObjects.h"

#include <memory>
#include <set>

namespace
{
class SimpleParticleTest : public GameTest::ManagerFixture
{
};
} // namespace

TEST_F(SimpleParticleTest, SpawnsEveryThirdTickAndReusesExpiredParticles)
{
   SimpleParticleEmitter emitter;
   emitter.interval = 2.0f;
   emitter.particleLife = 0.045f;
   emitter.setPosition(Point2F(40, 50));
   struct Row
   {
      S32 tick;
      U32 live;
      U32 free;
      U32 made;
      /// Life of the oldest live particle after the tick (0 when none is live).
      F32 firstLife;
   };
   const Row rows[] = {
       {1, 0, 0, 0, 0.0f},     {2, 0, 0, 0, 0.0f},
       {3, 1, 0, 1, 0.035f},   {4, 1, 0, 1, 0.025f},   {5, 1, 0, 1, 0.015f},
       // The free list is still empty: a second particle is made.
       {6, 2, 0, 2, 0.005f},
       // The first expires; the one after it still ticks in the same pass.
       {7, 1, 1, 2, 0.025f},   {8, 1, 1, 2, 0.015f},
       // The spawn takes the expired particle back.
       {9, 2, 0, 2, 0.005f},   {10, 1, 1, 2, 0.025f},  {12, 2, 0, 2, 0.005f},
   };
   std::set<SimpleParticle*> made;
   S32 tick = 0;
   for (const Row& row : rows)
   {
      while (tick < row.tick)
      {
         emitter.tick();
         tick++;
         for (SimpleParticle* particle : emitter.live)
            made.insert(particle);
      }
      SCOPED_TRACE(row.tick);
      EXPECT_EQ(emitter.live.size(), row.live);
      EXPECT_EQ(emitter.free.size(), row.free);
      EXPECT_EQ(made.size(), row.made);
      if (row.live > 0)
      {
         EXPECT_NEAR(emitter.live[0]->life, row.firstLife, 1e-5f);
         EXPECT_EQ(emitter.live[0]->emitter, &emitter);
         EXPECT_EQ(emitter.live[0]->getPosition(), Point2F(40, 50));
      }
   }
   // A reused particle starts again at the emitter's place and full fade.
   emitter.setPosition(Point2F(7, 8));
   while (emitter.free.empty())
      emitter.tick();
   SimpleParticle* expired = emitter.free[0];
   expired->fade = 0.25f;
   while (emitter.live.empty() || emitter.live.last() != expired)
      emitter.tick();
   EXPECT_EQ(expired->getPosition(), Point2F(7, 8));
   EXPECT_EQ(expired->fade, 1.0f);
   emitter.destroySceneObject();
   EXPECT_TRUE(emitter.live.empty());
   EXPECT_TRUE(emitter.free.empty());
}

TEST_F(SimpleParticleTest, AnEmitterOfDefaultSettingsSpawnsEveryTick)
{
   SimpleParticleEmitter emitter;
   EXPECT_EQ(emitter.interval, 0.0f);
   EXPECT_EQ(emitter.particleLife, 0.0f);
   // Life 0: each particle expires in the tick it was spawned and is reused by the next one.
   for (S32 i = 0; i < 5; i++)
      emitter.tick();
   EXPECT_TRUE(emitter.live.empty());
   EXPECT_EQ(emitter.free.size(), 1u);
}

TEST_F(SimpleParticleTest, ClonesCarrySettingsButNoParticles)
{
   SimpleParticleEmitter emitter;
   emitter.interval = 4.0f;
   emitter.particleLife = 1.0f;
   for (S32 i = 0; i < 12; i++)
      emitter.tick();
   ASSERT_FALSE(emitter.live.empty());
   std::unique_ptr<ObjectBase> clone(cloneObjectOfType(OT_SimpleParticleEmitter, &emitter));
   auto* copy = dynamic_cast<SimpleParticleEmitter*>(clone.get());
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->interval, 4.0f);
   EXPECT_EQ(copy->particleLife, 1.0f);
   EXPECT_EQ(copy->counter, emitter.counter);
   EXPECT_TRUE(copy->live.empty());
   EXPECT_TRUE(copy->free.empty());

   std::unique_ptr<ObjectBase> particleClone(cloneObjectOfType(OT_SimpleParticle, emitter.live[0]));
   auto* particle = dynamic_cast<SimpleParticle*>(particleClone.get());
   ASSERT_NE(particle, nullptr);
   EXPECT_EQ(particle->emitter, &emitter);
   EXPECT_EQ(particle->life, emitter.live[0]->life);
}

TEST_F(SimpleParticleTest, AParticleWithoutEmitterDoesNothing)
{
   std::unique_ptr<ObjectBase> made(cloneObjectOfType(OT_SimpleParticle, nullptr));
   auto* particle = dynamic_cast<SimpleParticle*>(made.get());
   ASSERT_NE(particle, nullptr);
   EXPECT_EQ(particle->emitter, nullptr);
   particle->life = 0.005f;
   particle->tick();
   EXPECT_EQ(particle->life, 0.005f);
   // Headless there is no texture to hold.
   EXPECT_EQ(particle->texture.get(), nullptr);
}
