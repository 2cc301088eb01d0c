// Simple particles on the OpenGL device: a particle an emitter spawns holds the picture
// "art/images/refractionSphere" from the game folder, a copy shares it, and a particle the
// object factory makes holds none.

#include "core/gameVolume.h"
#include "game/display/displayGLSupport.h"
#include "game/world/placedObjects.h"
#include "gfx/gfxTextureObject.h"

#include <gtest/gtest.h>

namespace
{
class SimpleParticleDisplayGLTest : public DisplayTest::DisplayGLFixture
{
};
} // namespace

TEST_F(SimpleParticleDisplayGLTest, SpawnedParticlesHoldTheRefractionPicture)
{
   GameVolume game(false);
   writePicture(game, "art/images/refractionSphere.png", 8, 4, ColorI(0, 0, 255, 255));
   ASSERT_FALSE(HasFatalFailure());

   SimpleParticleEmitter emitter;
   emitter.interval = 0.0f;
   emitter.particleLife = 1.0f;
   emitter.tick();
   ASSERT_EQ(emitter.live.size(), 1u);
   GFXTextureObject* picture = dynamic_cast<GFXTextureObject*>(emitter.live[0]->texture.get());
   ASSERT_NE(picture, nullptr);
   EXPECT_EQ(picture->getWidth(), 8u);
   EXPECT_EQ(picture->getHeight(), 4u);

   SimpleParticle copy;
   EXPECT_EQ(copy.texture.get(), nullptr) << "the factory's particle loads nothing";
   emitter.live[0]->copyTo(&copy);
   EXPECT_EQ(copy.texture.get(), picture) << "a copy shares the picture";
   emitter.destroySceneObject();
}
