// Pictures the effect objects load on the OpenGL device: a simple particle an emitter spawns holds
// "art/images/refractionSphere" from the game folder, a copy shares it and a particle the object
// factory makes holds none; an Anim loads each of its frames, a missing file giving an empty one.

#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/gameVolume.h"
#include "game/display/anim.h"
#include "game/display/displayGLSupport.h"
#include "game/world/placedObjects.h"
#include "gfx/gfxTextureObject.h"

#include <gtest/gtest.h>

namespace
{
class EffectPicturesGLTest : public DisplayTest::DisplayGLFixture
{
};
} // namespace

TEST_F(EffectPicturesGLTest, SpawnedParticlesHoldTheRefractionPicture)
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

TEST_F(EffectPicturesGLTest, AnAnimLoadsEachFrameAndAMissingOneStaysEmpty)
{
   GameVolume game(false);
   writePicture(game, "art/frames/one.png", 4, 2, ColorI(255, 0, 0, 255));
   writePicture(game, "art/frames/two.png", 2, 8, ColorI(0, 255, 0, 255));
   ASSERT_FALSE(HasFatalFailure());
   Con::evaluateScript(
       "new Anim(PictureFrames) { frameFiles[0] = \"game:/art/frames/one\"; "
       "frameFiles[1] = \"game:/art/frames/missing\"; frameFiles[2] = \"game:/art/frames/two\"; };");
   Anim* anim = Sim::lookupObjectOf<Anim>("PictureFrames");
   ASSERT_NE(anim, nullptr);
   ASSERT_EQ(anim->frameCount(), 3);
   ASSERT_TRUE(anim->frameTexture(0));
   EXPECT_EQ(anim->frameTexture(0).getWidth(), 4u);
   EXPECT_FALSE(anim->frameTexture(1)) << "a missing file counts with no picture";
   ASSERT_TRUE(anim->frameTexture(2));
   EXPECT_EQ(anim->frameTexture(2).getHeight(), 8u);
   anim->deleteObject();
}
