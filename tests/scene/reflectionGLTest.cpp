#include "scene/reflectionManager.h"

#include "gfx/gfxTextureObject.h"
#include "gfx/gl/glTestSupport.h"
#include "materials/matTextureTarget.h"

#include <gtest/gtest.h>

namespace
{
class ReflectionGL : public GLTest::GLFixture
{
protected:
   void fill(const ColorI& colour)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget, colour, 1.0f, 0);
   }
   /// The red byte of a texel of the texture.
   static int redOf(GFXTextureObject* texture)
   {
      GBitmap image(texture->getWidth(), texture->getHeight(), false, GFXFormatR8G8B8A8);
      EXPECT_TRUE(texture->readIntoBitmap(&image));
      return int(image.getAddress(1, 1)[0]);
   }
};
} // namespace

TEST_F(ReflectionGL, TheRefractionCopyIsMadeOnceAFrame)
{
   ReflectionManager& manager = ReflectionManager::get();
   ReflectionManager::smRefractTexScale = 0.5f;
   mDevice->startRender();
   fill(ColorI(200, 0, 0, 255));
   GFXTextureObject* copy = manager.getRefractTex();
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->getWidth(), 32u);
   EXPECT_EQ(copy->getHeight(), 24u);
   EXPECT_EQ(redOf(copy), 200);

   // Drawn into again in the same frame: the copy stays.
   fill(ColorI(100, 0, 0, 255));
   EXPECT_EQ(redOf(manager.getRefractTex()), 200);
   mDevice->finishRender();

   // The next frame copies again on its first request; a scale of 0 still gives a texture.
   mDevice->startRender();
   fill(ColorI(100, 0, 0, 255));
   EXPECT_EQ(redOf(manager.getRefractTex()), 100);
   ReflectionManager::smRefractTexScale = 0.0f;
   EXPECT_EQ(manager.getRefractTex()->getWidth(), 1u);
   mDevice->finishRender();
   ReflectionManager::smRefractTexScale = 0.5f;
}

TEST_F(ReflectionGL, SharedTexturesArePublishedByName)
{
   ReflectionManager& manager = ReflectionManager::get();
   GFXTextureObject* offsets = manager.getRefractOffsetTexture();
   ASSERT_NE(offsets, nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("RefractOffsetTexture")->getTexture(0), offsets);
   GBitmap image(64, 64, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(offsets->readIntoBitmap(&image));
   // Each texel is a unit direction packed into two bytes; the other two are zero.
   for (U32 y = 0; y < 64; y += 7)
      for (U32 x = 0; x < 64; x += 5)
      {
         const U8* texel = image.getAddress(S32(x), S32(y));
         const F32 s = texel[0] / 127.5f - 1.0f;
         const F32 c = texel[1] / 127.5f - 1.0f;
         EXPECT_NEAR(s * s + c * c, 1.0f, 0.03f) << x << ", " << y;
         EXPECT_EQ(texel[2], 0);
         EXPECT_EQ(texel[3], 0);
      }

   // The reflect format is used from the next allocation on.
   GFXTexHandle first = manager.allocRenderTarget(32);
   EXPECT_EQ(first->getFormat(), GFXFormatR8G8B8A8);
   manager.setReflectFormat(GFXFormatR16G16B16A16F);
   GFXTexHandle second = manager.allocRenderTarget(16);
   EXPECT_EQ(second->getFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(second->getWidth(), 16u);
   EXPECT_EQ(NamedTexTarget::findByName("reflectTexture")->getTexture(0),
             static_cast<GFXTextureObject*>(second));
   manager.setReflectFormat(GFXFormatR8G8B8A8);
}
