// Materials drawn on the OpenGL device (SDL's offscreen driver on Mesa), checked by pixels.

#include "materials/processedMaterial.h"
#include "support/testPaths.h"

#include "console/sim.h"
#include "console/simEvents.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/materialOverrideUniform.h"
#include "shaderGeneration/featureType.h"

#include <memory>

namespace
{
/// A processed material drawing a stage-0 diffuse texture handed in by the test.
class TexturedMaterial : public ProcessedMaterial
{
public:
   TexturedMaterial(Material& material, GFXTextureObject* texture) : ProcessedMaterial(material)
   {
      mStages[0].setTex(MFT_DiffuseMap, texture);
   }
   void loadStageTextures() override { mStageTexturesLoaded = true; }
};

/// An instance whose compiled form is a TexturedMaterial, so that its override object takes part.
class TexturedInstance : public MatInstance
{
public:
   TexturedInstance(Material& material, GFXTextureObject* texture) : MatInstance(material), mTexture(texture)
   {
   }

protected:
   ProcessedMaterial* newProcessedMaterial() override { return new TexturedMaterial(*mMaterial, mTexture); }

private:
   GFXTextureObject* mTexture;
};

class MaterialGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   /// The window pixel at (x, y), top row first.
   static GLTest::Rgb pixel(GBitmap* frame, U32 x, U32 y)
   {
      const U8* at = frame->getAddress(x, y);
      return GLTest::Rgb{at[0], at[1], at[2]};
   }

   /// Advances the driven clock a second at a time until the material manager's running time is an
   /// odd number of seconds: a scroll of half a texture a second then stands at half a texture,
   /// whatever the tests before this one in the program advanced.
   static void clockToAnOddSecond()
   {
      do
         Sim::advanceTime(1000);
      while (U32(MaterialManager::get()->updateTime() + 0.5f) % 2 == 0);
   }

   /// Draws a 2x2 checker (rows from the bottom up: red green, then blue white) through the material
   /// as its diffuse map, and checks that the left half shows it filtered between texel centres and
   /// moved right by 'scrollU' of the texture (wrapping), the right half black. With an override
   /// object, the checker is drawn through an instance holding it.
   void expectCheckerDrawn(Material& material, F32 scrollU, MaterialOverrideUniform* overrides = nullptr)
   {
      GBitmap* checker = new GBitmap(2, 2, false, GFXFormatR8G8B8);
      const U8 texels[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
      for (U32 y = 0; y < 2; y++)
         for (U32 x = 0; x < 2; x++)
            memcpy(checker->getAddress(x, y), texels[y][x], 3);
      GFXTexHandle texture = GFXTexHandle::fromBitmap(checker, &GFXDefaultStaticDiffuseProfile, true);
      ASSERT_TRUE(bool(texture));

      ShaderFeatureSet requested;
      requested.insert(MFT_VertTransform);
      requested.insert(MFT_DiffuseMap);
      requested.insert(MFT_TexAnim);
      std::unique_ptr<TexturedMaterial> own;
      std::unique_ptr<TexturedInstance> instance;
      if (overrides)
      {
         instance.reset(new TexturedInstance(material, texture));
         ASSERT_TRUE(instance->initFeatures(requested, GFXVertexPNT::format()));
         instance->setUserObject(overrides);
      }
      else
      {
         own.reset(new TexturedMaterial(material, texture));
         ASSERT_TRUE(own->build(requested, GFXVertexPNT::format()));
      }
      ProcessedMaterial& processed = instance ? *instance->processedMaterial() : *own;
      ASSERT_EQ(processed.getNumPasses(), 1u);
      EXPECT_EQ(processed.getPass(0)->textures[0].get(), texture.get());

      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      MaterialGLTest::drawLeftHalf(mDevice, processed, MaterialGLTest::plainSceneData(), -1.0f,
                                   instance.get());
      std::unique_ptr<GBitmap> frame(readFrame());
      ASSERT_NE(frame, nullptr);
      const U32 w = U32(windowWidth()), h = U32(windowHeight());
      // Linear filtering: the expected colour is the bilinear blend of the four texels around the
      // pixel's centre, with wrapping across the texture's edge.
      const U32 xs[] = {9, 16, 23};
      const U32 ys[] = {13, 24, 34};
      for (U32 x : xs)
         for (U32 y : ys)
         {
            const F32 u = (F32(x) + 0.5f) / F32(w / 2) + scrollU;
            const F32 v = 1.0f - (F32(y) + 0.5f) / F32(h);
            const F32 su = u * 2.0f - 0.5f, fv = v * 2.0f - 0.5f;
            const F32 left = floorf(su);
            const F32 fu = su - left;
            const U32 i0 = U32(S32(left) & 1), i1 = (i0 + 1) & 1;
            const GLTest::Rgb got = pixel(frame.get(), x, y);
            const int channels[3] = {got.r, got.g, got.b};
            for (U32 c = 0; c < 3; c++)
            {
               const F32 bottom = texels[0][i0][c] * (1.0f - fu) + texels[0][i1][c] * fu;
               const F32 top = texels[1][i0][c] * (1.0f - fu) + texels[1][i1][c] * fu;
               EXPECT_NEAR(channels[c], bottom * (1.0f - fv) + top * fv, 1.0f)
                   << x << "," << y << " channel " << c;
            }
         }
      const GLTest::Rgb outside = pixel(frame.get(), w * 3 / 4, h / 2);
      EXPECT_EQ(outside.r + outside.g + outside.b, 0);
   }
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

TEST_F(MaterialGL, OverrideUniformReplacesTheMaterialsColour)
{
   // A float4 entry named like the material's colour constant replaces it in the instance's draw.
   Material material;
   material.mDiffuse[0] = ColorF(0.2f, 0.6f, 0.4f, 1.0f);
   material.mDoubleSided = true;
   MatInstance instance(material);
   ShaderFeatureSet requested;
   requested.insert(MFT_VertTransform);
   requested.insert(MFT_DiffuseColor);
   ASSERT_TRUE(instance.initFeatures(requested, GFXVertexPNT::format()));
   ProcessedMaterial& processed = *instance.processedMaterial();
   ASSERT_EQ(processed.getNumPasses(), 1u);

   InternTable::createGlobal();
   MaterialOverrideUniform overrides;
   overrides.float4Entry(gInternTable->intern("$diffuseMaterialColor", true)).value =
       Point4F(0.8f, 0.4f, 0.2f, 1.0f);
   instance.setUserObject(&overrides);
   mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
   MaterialGLTest::drawLeftHalf(mDevice, processed, MaterialGLTest::plainSceneData(), -1.0f, &instance);
   std::unique_ptr<GBitmap> frame(readFrame());
   const GLTest::Rgb overridden = pixel(frame.get(), 4, U32(windowHeight() / 2));
   EXPECT_NEAR(overridden.r, 204, 1);
   EXPECT_NEAR(overridden.g, 102, 1);
   EXPECT_NEAR(overridden.b, 51, 1);

   // Taken away, the material's own colour is back.
   instance.clearUserObject();
   mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
   MaterialGLTest::drawLeftHalf(mDevice, processed, MaterialGLTest::plainSceneData(), -1.0f, &instance);
   frame = readFrame();
   EXPECT_NEAR(pixel(frame.get(), 4, U32(windowHeight() / 2)).g, 153, 1);
}

TEST_F(MaterialGL, FloatOverrideOfPassOneSparesPassZero)
{
   // Two stages, two passes: red, then green added to it. Both alpha test against "$alphaTestValue";
   // raising it above any alpha for pass 1 alone discards the green pass and leaves the red one.
   Material material;
   material.mDiffuse[0] = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   material.mDiffuse[1] = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   material.mDoubleSided = true;
   material.mAlphaTest = true;
   material.mAlphaRef = 1;
   MatInstance instance(material);
   ShaderFeatureSet requested;
   requested.insert(MFT_VertTransform);
   requested.insert(MFT_DiffuseColor);
   requested.insert(MFT_AlphaTest);
   ASSERT_TRUE(instance.initFeatures(requested, GFXVertexPNT::format()));
   ProcessedMaterial& processed = *instance.processedMaterial();
   ASSERT_EQ(processed.getNumPasses(), 2u);

   InternTable::createGlobal();
   const StringTableEntry alphaTestValue = gInternTable->intern("$alphaTestValue", true);
   struct Case
   {
      S32 pass;
      F32 value;
      GLTest::Rgb expected;
   } cases[] = {
       {1, 0.0f, {255, 255, 0}}, // both passes drawn
       {1, 2.0f, {255, 0, 0}},   // pass 1 discarded, pass 0 untouched
       {0, 2.0f, {0, 255, 0}},   // pass 0 discarded, pass 1 untouched
   };
   // Two frames: a value leaking into another pass's constants would show in the second.
   auto drawnCentre = [&]()
   {
      for (U32 frame = 0; frame < 2; frame++)
      {
         mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
         MaterialGLTest::drawLeftHalf(mDevice, processed, MaterialGLTest::plainSceneData(), -1.0f, &instance);
      }
      std::unique_ptr<GBitmap> frame(readFrame());
      return pixel(frame.get(), U32(windowWidth() / 4), U32(windowHeight() / 2));
   };
   auto expectColour = [](const GLTest::Rgb& got, const GLTest::Rgb& expected, const char* what)
   {
      EXPECT_NEAR(got.r, expected.r, 1) << what;
      EXPECT_NEAR(got.g, expected.g, 1) << what;
      EXPECT_NEAR(got.b, expected.b, 1) << what;
   };
   for (const Case& c : cases)
   {
      // One entry, for one pass; taken away after the case.
      MaterialOverrideUniform overrides;
      overrides.floatEntry(alphaTestValue, c.pass).value = c.value;
      instance.setUserObject(&overrides);
      const GLTest::Rgb got = drawnCentre();
      instance.clearUserObject();
      expectColour(got, c.expected, c.pass ? "pass 1 entry" : "pass 0 entry");
   }

   // Deleted while attached, an override leaves nothing behind either.
   Sim::startUp();
   MaterialOverrideUniform* deleted = new MaterialOverrideUniform;
   ASSERT_TRUE(deleted->registerWithSim());
   deleted->floatEntry(alphaTestValue, 1).value = 2.0f;
   instance.setUserObject(deleted);
   expectColour(drawnCentre(), GLTest::Rgb{255, 0, 0}, "attached");
   deleted->deleteObject();
   expectColour(drawnCentre(), GLTest::Rgb{255, 255, 0}, "deleted");
   Sim::shutDown();
}

TEST_F(MaterialGL, DiffuseMapFiltersBetweenTexelCentres)
{
   Material material;
   material.mDoubleSided = true;
   expectCheckerDrawn(material, 0.0f);
}

TEST_F(MaterialGL, ScrollingMovesTheTextureWithTheDrivenClock)
{
   // Half a texture a second to the right: after an odd number of seconds the checker is drawn
   // moved by half.
   Material material;
   material.mDoubleSided = true;
   material.mAnimFlags[0] = Material::Scroll;
   material.mScrollDir[0] = Point2F(1.0f, 0.0f);
   material.mScrollSpeed[0] = 0.5f;
   clockToAnOddSecond();
   expectCheckerDrawn(material, 0.5f);
}

TEST_F(MaterialGL, AnInstancesScrollOverrideReplacesTheClockForItsOwnDraws)
{
   // The clock has scrolled the material by half a texture; an instance whose override object is on
   // draws at the factors times the scroll direction instead, whatever the clock says.
   const struct
   {
      const char* what;
      bool enabled;
      Point2F factors;
      F32 scrollU;
   } cases[] = {
       {"override on", true, Point2F(0.25f, 0.25f), 0.25f},
       {"override on at zero", true, Point2F(0.0f, 0.0f), 0.0f},
       {"only the first factor across a direction along u", true, Point2F(0.75f, 0.5f), 0.75f},
       {"override off", false, Point2F(0.25f, 0.25f), 0.5f},
   };
   Material material;
   material.mDoubleSided = true;
   material.mAnimFlags[0] = Material::Scroll;
   material.mScrollDir[0] = Point2F(1.0f, 0.0f);
   material.mScrollSpeed[0] = 0.5f;
   clockToAnOddSecond();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      MaterialOverrideUniform overrides;
      overrides.scrollOverride().enabled = c.enabled;
      overrides.scrollOverride().factors = c.factors;
      expectCheckerDrawn(material, c.scrollU, &overrides);
      // The material itself is not moved: drawn without the override it is where the clock put it.
      expectCheckerDrawn(material, 0.5f);
   }
}

TEST_F(MaterialGL, MissingDiffuseMapShowsTheMissingTextureImage)
{
   // The shipped image: a 16 x 16 checker of 4-texel magenta and black cells.
   std::filesystem::copy(VL2Test::sourcePath("/game/core"), mGame->native("core"),
                         std::filesystem::copy_options::recursive);
   Material material;
   material.mDoubleSided = true;
   material.mDiffuseMapFilename[0] = "art/noSuchTexture";
   ProcessedMaterial processed(material);
   ShaderFeatureSet requested;
   requested.insert(MFT_VertTransform);
   requested.insert(MFT_DiffuseMap);
   ASSERT_TRUE(processed.build(requested, GFXVertexPNT::format()));
   ASSERT_EQ(processed.getNumPasses(), 1u);

   mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 255, 255), 1.0f, 0);
   drawLeftHalf(processed);
   std::unique_ptr<GBitmap> frame = readFrame();
   ASSERT_NE(frame, nullptr);
   const U32 w = U32(windowWidth()), h = U32(windowHeight());
   // Cell centres: u and v at 1/8 and 3/8 of the quad; the quad's v runs up the window.
   auto at = [&](F32 u, F32 v)
   { return pixel(frame.get(), U32(u * F32(w / 2)), U32((1.0f - v) * F32(h) - 0.5f)); };
   const GLTest::Rgb magenta = at(0.125f, 0.125f);
   const GLTest::Rgb black = at(0.375f, 0.125f);
   const GLTest::Rgb magentaAgain = at(0.375f, 0.375f);
   EXPECT_EQ(magenta.r, 255);
   EXPECT_EQ(magenta.g, 0);
   EXPECT_EQ(magenta.b, 255);
   EXPECT_EQ(black.r + black.g + black.b, 0);
   EXPECT_EQ(magentaAgain.r, 255);
   EXPECT_EQ(magentaAgain.b, 255);
}
