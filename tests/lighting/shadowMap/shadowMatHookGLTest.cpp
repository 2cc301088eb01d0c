// Shadow variants of materials built on the OpenGL device (SDL's offscreen driver on Mesa): which
// features, states and macros each kind of shadow render gets.

#include "lighting/shadowMap/shadowMatHook.h"
#include "support/testPaths.h"

#include "console/sim.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "shaderGeneration/featureType.h"

#include <filesystem>
#include <memory>

namespace
{
// Adds the game's core directory and a running sim to the shader-generating fixture, and keeps the
// source instances alive until teardown.
class ShadowMatHookGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      MaterialGLTest::ShaderGenFixture::SetUp();
      // Returning here leaves mSimStarted false, so teardown does not shut down a sim that never
      // started.
      if (HasFatalFailure() || IsSkipped())
         return;
      // The copy goes into the game directory that the base setup made, so it has to follow that
      // call.
      std::filesystem::copy(VL2Test::sourcePath("/game/core"), mGame->native("core"),
                            std::filesystem::copy_options::recursive);
      Sim::startUp();
      mSimStarted = true;
   }
   void TearDown() override
   {
      // The instances are released while the base fixture's managers still exist.
      mInstances.clear();
      // The materials live in the sim, which outlasts the manager's instances of them.
      MaterialGLTest::ShaderGenFixture::TearDown();
      if (mSimStarted)
         Sim::shutDown();
   }

   /// A compiled instance of a material with a (missing, so checkered) diffuse map.
   MatInstance* texturedInstance(Material& material, bool alphaTest)
   {
      material.mDiffuseMapFilename[0] = "art/noSuchTexture";
      material.mAlphaTest = alphaTest;
      mInstances.push_back(std::make_unique<MatInstance>(material));
      MatInstance* instance = mInstances.back().get();
      // The diffuse map is requested outright, so its absence from a shadow variant shows that the
      // hook took it out.
      ShaderFeatureSet requested;
      requested.insert(MFT_VertTransform);
      requested.insert(MFT_DiffuseMap);
      EXPECT_TRUE(instance->initFeatures(requested, GFXVertexPNTT::format()));
      return instance;
   }

   // Held by pointer, so the instances handed to tests stay where they are when the vector grows.
   std::vector<std::unique_ptr<MatInstance>> mInstances;
   bool mSimStarted = false;
};
} // namespace

// Asks one source instance for every kind of shadow variant and compares the features, render
// states and macros each one ends up with.
TEST_F(ShadowMatHookGL, EachShadowKindGetsItsVariant)
{
   Material plain;
   MatInstance* source = texturedInstance(plain, false);
   ASSERT_TRUE(source->isValid());
   // The first call makes the hook and stores it on the instance under its type; later calls must
   // find that same one instead of adding another.
   ShadowMaterialHook* hook = ShadowMaterialHook::forInstance(source);
   ASSERT_NE(hook, nullptr);
   EXPECT_EQ(ShadowMaterialHook::forInstance(source), hook);
   EXPECT_EQ(source->findHook(ShadowMaterialHook::Type), hook);

   struct Case
   {
      ShadowType type;
      bool cullDefined;
      GFXCullMode cull;
      bool paraboloid;
      bool singlePass;
      bool cubeMacro;
   };
   // Spot and PSSM leave culling undefined. The cube map and the two-pass paraboloid cull
   // clockwise faces, while the single-pass paraboloid defines culling as none. Only the cube map
   // variant gets the CUBE_SHADOW_MAP macro.
   const Case cases[] = {
       {ShadowType_Spot, false, GFXCullNone, false, false, false},
       {ShadowType_PSSM, false, GFXCullNone, false, false, false},
       {ShadowType_CubeMap, true, GFXCullCW, false, false, true},
       {ShadowType_DualParaboloidSinglePass, true, GFXCullNone, true, true, false},
       {ShadowType_DualParaboloid, true, GFXCullCW, true, false, false},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.type);
      MatInstance* variant = hook->getShadowMat(entry.type);
      ASSERT_NE(variant, nullptr);
      EXPECT_TRUE(variant->isValid());
      // The variant is built on the source's own material; just the features, states and macros
      // differ.
      EXPECT_EQ(variant->getMaterial(), &plain);
      const ShaderFeatureSet& features = variant->activeFeatures();
      // Without alpha test the shadow needs no texture look-up.
      EXPECT_FALSE(features.contains(MFT_DiffuseMap));
      EXPECT_FALSE(features.contains(MFT_TexAnim));
      EXPECT_EQ(features.contains(MFT_ParaboloidVertTransform), entry.paraboloid);
      EXPECT_EQ(features.contains(MFT_IsSinglePassParaboloid), entry.singlePass);
      // Each variant writes depth through exactly one of two features: paraboloid kinds use
      // MFT_DepthOut and the others MFT_ProjectedDepthOut.
      EXPECT_EQ(features.contains(MFT_DepthOut), entry.paraboloid);
      EXPECT_EQ(features.contains(MFT_ProjectedDepthOut), !entry.paraboloid);
      const GFXRenderStateDesc& state = variant->userStateDesc();
      EXPECT_TRUE(state.zDefined && state.zEnable && state.zWriteEnable);
      EXPECT_TRUE(state.blendDefined && !state.blendEnable);
      EXPECT_EQ(state.cullDefined, entry.cullDefined);
      // The mode means something only when the description defines culling, so it is not compared
      // otherwise.
      if (entry.cullDefined)
      {
         EXPECT_EQ(state.cullMode, entry.cull);
      }
      bool cubeMacro = false;
      for (const GFXShaderMacro& macro : variant->shaderMacros())
         cubeMacro |= macro.name == "CUBE_SHADOW_MAP";
      EXPECT_EQ(cubeMacro, entry.cubeMacro);
   }
   // Spot and PSSM need the same variant, so they share one instance rather than compiling it
   // twice.
   EXPECT_EQ(hook->getShadowMat(ShadowType_Spot), hook->getShadowMat(ShadowType_PSSM));
   // This kind has no variant and yields null, which a caller has to be ready for.
   EXPECT_EQ(hook->getShadowMat(ShadowType_Paraboloid), nullptr);
   EXPECT_EQ(ShadowMaterialHook::projectedShadowMaterial(source), hook->getShadowMat(ShadowType_Spot));

   // Rebuilding the instance drops its hook and the variants with it.
   EXPECT_TRUE(source->rebuild());
   // From here on the hook and variant pointers taken above must not be used.
   EXPECT_EQ(source->findHook(ShadowMaterialHook::Type), nullptr);
}

// An alpha-tested shadow has holes where the texture is cut out, so this variant must keep both
// the texture look-up and the test that the opaque one does without.
TEST_F(ShadowMatHookGL, AlphaTestedMaterialsKeepTheirDiffuseMap)
{
   Material cutOut;
   MatInstance* source = texturedInstance(cutOut, true);
   ASSERT_TRUE(source->isValid());
   MatInstance* variant = ShadowMaterialHook::shadowMaterialFor(source, ShadowType_Spot);
   ASSERT_NE(variant, nullptr);
   EXPECT_TRUE(variant->activeFeatures().contains(MFT_DiffuseMap));
   EXPECT_TRUE(variant->activeFeatures().contains(MFT_AlphaTest));
}

TEST_F(ShadowMatHookGL, AFailedVariantGetsAWarningInstanceOfItsOwn)
{
   // The fallback material has to exist before a variant fails, since the failed variant is then
   // built on it.
   Material* warning = MaterialManager::get()->allocateMaterial("WarningMaterial", "");
   ASSERT_NE(warning, nullptr);
   Material plain;
   MatInstance* source = texturedInstance(plain, false);
   ASSERT_TRUE(source->isValid());

   // Without a shader generator no variant can compile.
   mGenerator.reset();
   ShadowMaterialHook* hook = ShadowMaterialHook::forInstance(source);
   MatInstance* spot = hook->getShadowMat(ShadowType_Spot);
   ASSERT_NE(spot, nullptr);
   EXPECT_EQ(spot->getMaterial(), warning);
   // The hook frees its variants, so handing out the manager's shared warning instance would have
   // it freed twice.
   EXPECT_NE(spot, MaterialManager::get()->warningMatInstance());
   // The fallback differs by kind: the cube map variant stays on the source's material even though
   // nothing can be compiled.
   EXPECT_EQ(hook->getShadowMat(ShadowType_CubeMap)->getMaterial(), &plain);
   // The hook and the manager each free only their own instances.
   source->dropHook(ShadowMaterialHook::Type);
   EXPECT_NE(MaterialManager::get()->warningMatInstance(), nullptr);
}
