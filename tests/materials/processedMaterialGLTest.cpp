// Materials drawn on the OpenGL device (SDL's offscreen driver on Mesa), checked by pixels.

#include "materials/processedMaterial.h"

#include "gfx/gl/glTestSupport.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderBinManager.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"

#include <memory>

namespace
{
class MaterialGL : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLTest::GLFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      Con::writeVariable("$shaderGen::userCachePath", mCache.path().c_str());
      Con::writeVariable("$shaderGen::cachePath", "");
      mGenerator.reset(new ShaderGen);
      mGenerator->registerLanguage(OpenGL, registerGLSLFeatures);
      mGenerator->initialise();
      mOwnsManager = MaterialManager::get() == nullptr;
      if (mOwnsManager)
         MaterialManager::createGlobal();
   }
   void TearDown() override
   {
      if (mOwnsManager)
         MaterialManager::destroyGlobal();
      ShaderGenFeatureMgr::get().clear();
      mGenerator.reset();
      Korvex::FS::unmount("shadergen");
      GLTest::GLFixture::TearDown();
   }

   /// Draws a quad over the left half of the window (clip space) through every pass of the material.
   void drawLeftHalf(ProcessedMaterial& processed)
   {
      GFXVertBufferRef buffer;
      buffer.allocate(mDevice, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindVolatile);
      GFXVertexPNT* vertices = nullptr;
      buffer->lock(0, 4, reinterpret_cast<void**>(&vertices));
      const F32 xs[4] = {-1.0f, 0.0f, -1.0f, 0.0f};
      const F32 ys[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
      for (U32 i = 0; i < 4; i++)
      {
         vertices[i].point.set(xs[i], ys[i], 0.5f);
         vertices[i].normal.set(0.0f, 0.0f, -1.0f);
         vertices[i].texCoord.set(xs[i] + 1.0f, ys[i] * 0.5f + 0.5f);
      }
      buffer->unlock();

      SceneData data;
      data.init(nullptr);
      const MatrixF identity;
      for (U32 pass = 0; processed.preparePass(nullptr, data, pass); pass++)
      {
         processed.applyTransforms(identity, identity, identity, pass);
         processed.applySceneConstants(nullptr, data, pass);
         mDevice->bindVertexBuffer(buffer);
         mDevice->drawPrims(GFXTriangleStrip, 0, 2);
      }
   }

   VL2Test::TempFolder mCache;
   std::unique_ptr<ShaderGen> mGenerator;
   bool mOwnsManager = false;
};
} // namespace

TEST_F(MaterialGL, DiffuseColourReachesThePixels)
{
   Material material;
   material.mDiffuse[0] = ColorF(0.2f, 0.6f, 0.4f, 1.0f);
   material.mDoubleSided = true;
   ProcessedMaterial processed(material);
   ShaderFeatureSet requested;
   requested.insert(MFT_VertTransform);
   requested.insert(MFT_DiffuseColor);
   ASSERT_TRUE(processed.build(requested, GFXVertexPNT::format()));
   ASSERT_EQ(processed.getNumPasses(), 1u);

   mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
   drawLeftHalf(processed);
   const S32 half = windowWidth() / 2;
   expectFrame(
       readFrame(),
       [half](U32 x, U32) {
          return x < U32(half) ? GLTest::Rgb{51, 153, 102} : GLTest::Rgb{0, 0, 0};
       },
       1);
}
