// The particle kit stand-in on its own: effect files read or refused as a whole, textures listed in
// order, the three global systems, and an emitter's life from start through stop or kill to finished.

#include "forkParticle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace
{
std::shared_ptr<const FrkEffect> load(const std::string& name, const std::string& text,
                                      std::string* error = nullptr)
{
   std::string reason;
   auto effect = FrkDataServer::instance().loadEffect(name, text.data(), text.size(), reason);
   if (error)
      *error = reason;
   return effect;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kUnitScale[3] = {1, 1, 1};

class ForkParticleTest : public testing::Test
{
protected:
   void TearDown() override
   {
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }
};
} // namespace

TEST_F(ForkParticleTest, AFileGivesItsValuesAndItsTexturesInOrder)
{
   auto effect = load("spark", "# a spark\n\npsb 1\ntexture art/spark.png\r\ntexture  art/glow.png \n"
                               "rate 20\nlife 0.5\nduration 2\nmaxParticles 8\n");
   ASSERT_NE(effect, nullptr);
   EXPECT_EQ(effect->textureCount(), 2u);
   EXPECT_EQ(effect->textureFileName(0), "art/spark.png");
   EXPECT_EQ(effect->textureFileName(1), "art/glow.png");
   EXPECT_EQ(effect->textureFileName(2), "");
   EXPECT_FLOAT_EQ(effect->data().rate, 20.0f);
   EXPECT_FLOAT_EQ(effect->data().life, 0.5f);
   EXPECT_FLOAT_EQ(effect->data().duration, 2.0f);
   EXPECT_EQ(effect->data().maxParticles, 8u);
   EXPECT_EQ(FrkDataServer::instance().findEffect("spark"), effect);

   // The defaults, and no texture at all.
   auto plain = load("plain", "psb 1");
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->textureCount(), 0u);
   EXPECT_FLOAT_EQ(plain->data().rate, 10.0f);
   EXPECT_EQ(plain->data().maxParticles, 256u);
}

TEST_F(ForkParticleTest, AnyFaultRefusesTheWholeFileWithItsReason)
{
   std::string sixtyFive = "psb 1\n";
   for (int i = 0; i < 65; i++)
      sixtyFive += "texture t" + std::to_string(i) + ".png\n";
   const struct
   {
      std::string text;
      const char* reason;
   } cases[] = {
       {"", "not a version 1 effect file"},
       {"rate 3\npsb 1\n", "not a version 1 effect file"},
       {"psb 2\n", "not a version 1 effect file"},
       {"psb 1\ncolour red\n", "unknown keyword"},
       {"psb 1\ntexture ../../secret.png\n", "texture name refused"},
       {"psb 1\ntexture /etc/passwd\n", "texture name refused"},
       {"psb 1\ntexture game:/x.png\n", "texture name refused"},
       {"psb 1\ntexture \n", "texture name refused"},
       {std::string("psb 1\ntexture a\x01.png\n"), "texture name refused"},
       {sixtyFive, "more than 64 textures"},
       {"psb 1\nrate 10001\n", "out of range"},
       {"psb 1\nrate nan\n", "out of range"},
       {"psb 1\nlife -1\n", "out of range"},
       {"psb 1\nlife 1x\n", "out of range"},
       {"psb 1\nduration inf\n", "out of range"},
       {"psb 1\nmaxParticles 0\n", "out of range"},
       {"psb 1\nmaxParticles 2.5\n", "out of range"},
       {"psb 1\nrate 1\nrate 2\n", "given twice"},
       {"psb 1\n" + std::string(300, '#') + "\n", "longer than 256 bytes"},
       {std::string("psb 1\nrate 1\0\n", 14), "zero byte"},
       {std::string(70000, '#'), "larger than 64 KiB"},
   };
   for (const auto& c : cases)
   {
      std::string error;
      EXPECT_EQ(load("bad", c.text, &error), nullptr) << c.reason;
      EXPECT_NE(error.find(c.reason), std::string::npos) << "got '" << error << "' for " << c.reason;
   }
   EXPECT_EQ(FrkDataServer::instance().findEffect("bad"), nullptr);
}

TEST_F(ForkParticleTest, ThereAreThreeSystemsEachUpdatingOnlyItsOwnInstances)
{
   EXPECT_EQ(FrkParticleSystem::global(-1), nullptr);
   EXPECT_EQ(FrkParticleSystem::global(3), nullptr);
   auto effect = load("fire", "psb 1\nrate 10\nlife 10\n");
   ASSERT_NE(effect, nullptr);
   FrkEmitterInstance* instances[3] = {};
   for (int i = 0; i < 3; i++)
   {
      instances[i] = FrkParticleSystem::global(i)->createInstance(effect);
      ASSERT_NE(instances[i], nullptr);
      EXPECT_EQ(instances[i]->systemIndex(), i);
      ASSERT_TRUE(instances[i]->start(kIdentity, kUnitScale));
   }
   EXPECT_EQ(FrkParticleSystem::global(0)->createInstance(nullptr), nullptr);
   FrkParticleSystem::global(1)->update(0.5f);
   EXPECT_EQ(instances[0]->particleCount(), 0u);
   EXPECT_EQ(instances[1]->particleCount(), 5u);
   EXPECT_EQ(instances[2]->particleCount(), 0u);
   FrkParticleSystem::global(2)->destroyInstance(instances[2]);
   EXPECT_EQ(FrkParticleSystem::global(2)->instanceCount(), 0u);
}

TEST_F(ForkParticleTest, AnEmitterStopsOrIsKilledAndThenFinishes)
{
   auto effect = load("smoke", "psb 1\nrate 4\nlife 1\nmaxParticles 3\n");
   FrkParticleSystem* system = FrkParticleSystem::global(0);
   FrkEmitterInstance* emitter = system->createInstance(effect);
   EXPECT_TRUE(emitter->isFinished());

   // A start at a transform that is not finite, or a flat scale, fails.
   float bad[16];
   std::copy(kIdentity, kIdentity + 16, bad);
   bad[3] = std::numeric_limits<float>::quiet_NaN();
   EXPECT_FALSE(emitter->start(bad, kUnitScale));
   const float flat[3] = {1, 0, 1};
   EXPECT_FALSE(emitter->start(kIdentity, flat));
   EXPECT_FALSE(emitter->isEmitting());

   float placed[16];
   std::copy(kIdentity, kIdentity + 16, placed);
   placed[3] = 5.0f;
   ASSERT_TRUE(emitter->start(placed, kUnitScale));
   EXPECT_FLOAT_EQ(emitter->position()[0], 5.0f);
   system->update(1.0f);
   // Four spawned in the second, capped at three alive.
   EXPECT_EQ(emitter->particleCount(), 3u);
   EXPECT_FALSE(emitter->isFinished());

   // Stopped: the particles live out their second, then it has finished.
   emitter->stopEmitting();
   system->update(0.5f);
   EXPECT_FALSE(emitter->isFinished());
   system->update(0.5f);
   EXPECT_EQ(emitter->particleCount(), 0u);
   EXPECT_TRUE(emitter->isFinished());

   // Killed: finished at once.
   ASSERT_TRUE(emitter->start(kIdentity, kUnitScale));
   system->update(0.5f);
   EXPECT_GT(emitter->particleCount(), 0u);
   emitter->kill();
   EXPECT_TRUE(emitter->isFinished());
}

TEST_F(ForkParticleTest, AnEffectWithADurationStopsEmittingByItself)
{
   auto effect = load("burst", "psb 1\nrate 10\nlife 0.25\nduration 0.5\n");
   FrkParticleSystem* system = FrkParticleSystem::global(2);
   FrkEmitterInstance* emitter = system->createInstance(effect);
   ASSERT_TRUE(emitter->start(kIdentity, kUnitScale));
   system->update(0.25f);
   EXPECT_TRUE(emitter->isEmitting());
   system->update(0.25f);
   EXPECT_FALSE(emitter->isEmitting());
   system->update(0.25f);
   EXPECT_TRUE(emitter->isFinished());
   // Reloading the effect under its name leaves running instances their own copy.
   auto reloaded = load("burst", "psb 1\nrate 1\n");
   EXPECT_NE(reloaded, effect);
   EXPECT_EQ(emitter->effect(), effect.get());
   // Updates with times that make no sense change nothing.
   ASSERT_TRUE(emitter->start(kIdentity, kUnitScale));
   system->update(-1.0f);
   system->update(std::numeric_limits<float>::infinity());
   EXPECT_EQ(emitter->particleCount(), 0u);
   EXPECT_TRUE(emitter->isEmitting());
}
