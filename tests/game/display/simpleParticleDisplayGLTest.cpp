// Simple particles on the OpenGL device: a particle an emitter spawns holds the picture
// "art/images/refractionSphere" from the game folder, a copy shares it, and a particle the
// object factory makes holds none.

#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "game/display/displayGLSupport.h"
#include "game/world/placedObjects.h"
#include "gfx/bitmap/gBitmap.h"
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
   GBitmap image(8, 4, false, GFXFormatR8G8B8A8);
   image.fill(ColorI(0, 0, 255, 255));
   game.folder().write("art/images/refractionSphere.png", "");
   FileStream out;
   ASSERT_TRUE(out.openPath("game:/art/images/refractionSphere.png", Korvex::FS::File::Write));
   ASSERT_TRUE(image.writeBitmap("png", out));
   out.closeFile();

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
