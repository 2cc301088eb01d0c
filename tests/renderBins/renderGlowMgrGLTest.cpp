// The glow, lens-flare and motion-blur bins on the OpenGL device (SDL's offscreen driver): glowing
// quads drawn into "glowbuffer" and nothing else, the glow effect's "skip" following what was drawn,
// the lens-flare bin's variants and "onThisFrame", and the velocity buffer of a still and a moved
// quad.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/materialPassData.h"
#include "materials/processedMaterial.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderLensFlareMgr.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/// Quads facing a camera at the origin that looks along +y with a 90 degree view, submitted to a
/// diffuse pass holding the bins under test.
class SpecialBinGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      mOwnsEffects = PostEffectManager::get() == nullptr;
      if (mOwnsEffects)
         PostEffectManager::createGlobal();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      scene = std::make_unique<SceneTest::PrivateScene>();
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      mView = mDevice->worldMatrix();
      mProjection = mDevice->projectionMatrix();
   }
   void TearDown() override
   {
      // The pass deletes its bins; objects registered outside a group outlive the shutdown.
      if (pass)
         pass->deleteObject();
      mMeshes.clear();
      mSources.clear();
      mMaterials.clear();
      scene.reset();
      if (mSimStarted)
         Sim::shutDown();
      if (mOwnsEffects)
         PostEffectManager::destroyGlobal();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   /// An enabled effect of that name drawing nothing of its own.
   PostEffect* effect(const char* name)
   {
      Con::evaluateScriptFormatted("new PostEffect(%s) { renderTime = \"PFXAfterDiffuse\"; };"
                                   "function %s::onEnabled(%%this) { return true; }",
                                   name, name);
      PostEffect* made = Sim::lookupObjectOf<PostEffect>(name);
      EXPECT_NE(made, nullptr);
      if (made)
         made->enable();
      return made;
   }

   /// An emissive material of one colour.
   /// A registered glow bin in the pass, with "GlowPostFx" made; null when either fails.
   RenderGlowMgr* addGlowBinWithEffect()
   {
      auto* glow = new RenderGlowMgr;
      if (!glow->registerWithSim())
         return nullptr;
      pass->addManager(glow);
      return effect("GlowPostFx") ? glow : nullptr;
   }

   Material* material(ColorF colour)
   {
      mMaterials.push_back(std::make_unique<Material>());
      Material* made = mMaterials.back().get();
      made->mDoubleSided = true;
      made->mEmissive[0] = true;
      made->mDiffuse[0] = colour;
      return made;
   }

   /// A quad at 'distance' covering x and z in [left, right] x [-half, half].
   MatInstance* quad(Material* material, F32 distance, F32 left, F32 right, F32 half)
   {
      auto source = std::make_unique<MatInstance>(*material);
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      EXPECT_TRUE(source->initFeatures(requested, GFXVertexPNT::format()));

      Mesh mesh;
      mesh.vertices.allocate(mDevice, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindStatic);
      GFXVertexPNT* v = nullptr;
      mesh.vertices->lock(0, 4, reinterpret_cast<void**>(&v));
      const F32 xs[4] = {left, right, left, right};
      const F32 zs[4] = {-half, -half, half, half};
      for (U32 i = 0; i < 4; i++)
      {
         v[i].point.set(xs[i], distance, zs[i]);
         v[i].normal.set(0.0f, -1.0f, 0.0f);
         v[i].texCoord.set(0.0f, 0.0f);
      }
      mesh.vertices->unlock();
      mesh.indices.allocate(mDevice, 4, 1, GFXBufferKindStatic);
      U16* index = nullptr;
      mesh.indices->lock(0, 4, &index);
      for (U16 i = 0; i < 4; i++)
         index[i] = i;
      mesh.indices->unlock();
      mesh.primitive.type = GFXTriangleStrip;
      mesh.primitive.numPrimitives = 2;
      mesh.primitive.numVertices = 4;
      mesh.distance = distance;
      mesh.material = source.get();
      mesh.motionKey = mMeshes.size() + 1;
      mMeshes.push_back(mesh);
      mSources.push_back(std::move(source));
      return mSources.back().get();
   }

   /// Submits every quad and runs the pass once in a pass of that type.
   void render(ScenePassType type = SPT_Diffuse)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState state(&scene->manager, type, SceneViewState::fromDevice(), pass, false);
      for (Mesh& mesh : mMeshes)
      {
         MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
         inst->clear();
         inst->type = RenderInstType::Mesh().key();
         inst->vertexBuffer = mesh.vertices;
         inst->primitiveBuffer = mesh.indices;
         inst->primitive = &mesh.primitive;
         inst->materialInstance = mesh.material;
         inst->objectToWorld = &mesh.transform;
         inst->motionKey = mesh.motionKey;
         inst->worldToCamera = &mView;
         inst->projection = &mProjection;
         inst->distanceSquared = mesh.distance * mesh.distance;
         pass->addInstance(inst);
      }
      pass->runPass(&state);
   }

   /// The red channel of one pixel of a named target's texture (y up).
   int redAt(const char* target, S32 x, S32 y) { return pixelAt(target, x, y)[0]; }

   /// One pixel of a named target's texture (y up); -1s without a texture.
   std::vector<int> pixelAt(const char* target, S32 x, S32 y)
   {
      NamedTexTarget* named = NamedTexTarget::findByName(target);
      if (!named || !named->getTexture(0))
      {
         ADD_FAILURE() << target << " has no texture";
         return {-1, -1, -1, -1};
      }
      GFXTextureTargetRef reader = mDevice->newTextureTarget();
      reader->attachTexture(GFXTextureTarget::Color0, named->getTexture(0));
      mDevice->bindRenderTarget(reader);
      mDevice->flushRenderTarget();
      U8 rgba[4] = {};
      gGL.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      mDevice->bindRenderTarget(windowTarget());
      return {rgba[0], rgba[1], rgba[2], rgba[3]};
   }

   struct Mesh
   {
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
      GFXPrimitive primitive;
      F32 distance = 0.0f;
      MatInstance* material = nullptr;
      MatrixF transform;
      U64 motionKey = 0;
   };

   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::vector<std::unique_ptr<Material>> mMaterials;
   std::vector<std::unique_ptr<MatInstance>> mSources;
   std::vector<Mesh> mMeshes;
   MatrixF mView;
   MatrixF mProjection;
   bool mSimStarted = false;
   bool mOwnsEffects = false;
};
} // namespace

TEST_F(SpecialBinGLTest, GlowLightsOnlyItsOwnPixelsAndDrivesTheEffectsSkip)
{
   auto* glow = new RenderGlowMgr;
   ASSERT_TRUE(glow->registerWithSim());
   pass->addManager(glow);

   // Without "GlowPostFx" the bin takes nothing and leaves no buffer.
   Material* plain = material(ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   quad(plain, 5.0f, 0.0f, 5.0f, 5.0f);
   render();
   EXPECT_TRUE(glow->elements().empty());
   PostEffect* glowFx = effect("GlowPostFx");
   ASSERT_NE(glowFx, nullptr);

   // Only a plain quad in view: nothing to draw, the effect skips.
   glowFx->mSkip = false;
   render();
   EXPECT_TRUE(glowFx->mSkip);

   // A glowing red quad on the left: the buffer holds it there and nothing under the plain quad.
   Material* hot = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   hot->mGlow[0] = true;
   MatInstance* hotInstance = quad(hot, 5.0f, -5.0f, 0.0f, 5.0f);
   render();
   EXPECT_FALSE(glowFx->mSkip);
   EXPECT_NE(hotInstance->findHook(RenderGlowMgr::GlowMaterialHook::Type), nullptr);
   EXPECT_EQ(redAt("glowbuffer", 16, 32), 255);
   EXPECT_EQ(redAt("glowbuffer", 48, 32), 0);
   EXPECT_EQ(glow->targetSize(), Point2I(64, 64));

   // Outside the diffuse pass the bin draws nothing and skips.
   render(SPT_Reflect);
   EXPECT_TRUE(glowFx->mSkip);

   // A disabled effect takes nothing and keeps its skip as it was.
   glowFx->disable();
   glowFx->mSkip = false;
   render();
   EXPECT_FALSE(glowFx->mSkip);
}

TEST_F(SpecialBinGLTest, GlowingParticlesDrawThroughAParticleBinJoiningAfterTheFirstFrame)
{
   RenderGlowMgr* glow = addGlowBinWithEffect();
   ASSERT_NE(glow, nullptr);
   // Glowing particles are drawn only in frames with a glowing mesh.
   Material* hot = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   hot->mGlow[0] = true;
   quad(hot, 5.0f, -5.0f, 0.0f, 5.0f);
   render();

   auto* particleBin = new RenderParticleMgr;
   ASSERT_TRUE(particleBin->registerWithSim());
   pass->addManager(particleBin);
   struct Case
   {
      bool glows;
      U32 stateAfter;
   };
   const Case cases[] = {{true, ParticleRenderInst::Done}, {false, ParticleRenderInst::DrawInPlace}};
   for (const Case& c : cases)
   {
      ParticleRenderInst particles;
      particles.clear();
      particles.type = RenderInstType::Particle().key();
      particles.glow = c.glows;
      particles.systemState = ParticleRenderInst::DrawInPlace;
      pass->addInstance(&particles);
      render();
      EXPECT_EQ(particles.systemState, c.stateAfter) << (c.glows ? "glowing" : "not glowing");
   }
}

TEST_F(SpecialBinGLTest, AStageWithoutGlowWritesOnlyTheMask)
{
   ASSERT_NE(addGlowBinWithEffect(), nullptr);

   // Stage one without glow, stage two with it.
   Material* layered = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   layered->mDiffuse[1] = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   layered->mEmissive[1] = true;
   layered->mGlow[1] = true;
   MatInstance* source = quad(layered, 5.0f, -5.0f, 0.0f, 5.0f);
   render();
   auto* hook =
       static_cast<RenderGlowMgr::GlowMaterialHook*>(source->findHook(RenderGlowMgr::GlowMaterialHook::Type));
   ASSERT_NE(hook, nullptr);
   ASSERT_NE(hook->matInstance(), nullptr);
   ProcessedMaterial* processed = hook->matInstance()->processedMaterial();
   ASSERT_NE(processed, nullptr);
   std::vector<U32> maskedStages, glowingStages;
   for (U32 i = 0; i < processed->getNumPasses(); i++)
   {
      const PassData* passData = processed->getPass(i);
      const ShaderFeatureSet& features = passData->featureData.features;
      EXPECT_FALSE(features.contains(MFT_HDROut));
      if (features.contains(MFT_GlowMask))
         maskedStages.push_back(passData->stageNum);
      else
         glowingStages.push_back(passData->stageNum);
   }
   EXPECT_EQ(maskedStages, std::vector<U32>{0u});
   EXPECT_EQ(glowingStages, std::vector<U32>{1u});
}

TEST_F(SpecialBinGLTest, GlowElementsPutOpaqueFirstThenFarthestFirst)
{
   RenderGlowMgr* glow = addGlowBinWithEffect();
   ASSERT_NE(glow, nullptr);
   Material* opaque = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   opaque->mGlow[0] = true;
   Material* glass = material(ColorF(0.0f, 1.0f, 0.0f, 0.5f));
   glass->mGlow[0] = true;
   glass->mTranslucent = true;
   glass->mTranslucentBlendOp = Material::LerpAlpha;

   RenderInst* order[3] = {};
   auto submit = [&](MatInstance* material, F32 distance, U32 slot)
   {
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->materialInstance = material;
      inst->distanceSquared = distance;
      glow->submitInstance(inst);
      order[slot] = inst;
   };
   // A near translucent quad, a near and a far opaque one.
   submit(quad(glass, 2.0f, -1.0f, 1.0f, 1.0f), 4.0f, 2);
   submit(quad(opaque, 2.0f, -1.0f, 1.0f, 1.0f), 4.0f, 1);
   submit(quad(opaque, 9.0f, -1.0f, 1.0f, 1.0f), 81.0f, 0);
   glow->sortElements();
   ASSERT_EQ(glow->elements().size(), 3u);
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(glow->elements()[i].inst, order[i]) << i;
   glow->clearElements();

   // Distances beyond the key range or not numbers stay in range.
   EXPECT_EQ(RenderGlowMgr::truncatedDistance(2.5f), 2u);
   EXPECT_EQ(RenderGlowMgr::truncatedDistance(1e20f), 0xFFFFFFFFu);
   EXPECT_EQ(RenderGlowMgr::truncatedDistance(std::numeric_limits<F32>::quiet_NaN()), 0u);
   EXPECT_EQ(RenderGlowMgr::truncatedDistance(-3.0f), 0u);
}

TEST_F(SpecialBinGLTest, LensFlareVariantsAndOnThisFrame)
{
   auto* flares = new RenderLensFlareMgr;
   ASSERT_TRUE(flares->registerWithSim());
   pass->addManager(flares);
   PostEffect* flareFx = effect("LensFlarePostFx");
   ASSERT_NE(flareFx, nullptr);

   // A frame without a lens-flare material leaves "onThisFrame" alone.
   quad(material(ColorF(0.0f, 0.0f, 1.0f, 1.0f)), 5.0f, 0.0f, 5.0f, 5.0f);
   flareFx->mOnThisFrame = false;
   render();
   EXPECT_FALSE(flareFx->mOnThisFrame);

   Material* flare = material(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   flare->mLensFlare[0] = true;
   Material* glowingFlare = material(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   glowingFlare->mLensFlare[0] = true;
   glowingFlare->mGlow[1] = true;
   MatInstance* plainFlare = quad(flare, 5.0f, -5.0f, 0.0f, 5.0f);
   MatInstance* glowFlare = quad(glowingFlare, 5.0f, -5.0f, 0.0f, 5.0f);
   render();
   EXPECT_TRUE(flareFx->mOnThisFrame);
   EXPECT_NE(NamedTexTarget::findByName("lensFlareBuffer"), nullptr);

   struct Case
   {
      MatInstance* source;
      bool withGlow;
   };
   for (const Case& entry : {Case{plainFlare, false}, Case{glowFlare, true}})
   {
      auto* hook = static_cast<RenderLensFlareMgr::LensFlareMaterialHook*>(
          entry.source->findHook(RenderLensFlareMgr::LensFlareMaterialHook::Type));
      ASSERT_NE(hook, nullptr);
      ASSERT_NE(hook->matInstance(), nullptr);
      const ShaderFeatureSet& features = hook->matInstance()->activeFeatures();
      EXPECT_EQ(features.contains(MFT_LensFlareWithGlow), entry.withGlow);
      EXPECT_EQ(features.contains(MFT_LensFlare), !entry.withGlow);
      EXPECT_FALSE(features.contains(MFT_RTLighting));
   }

   // Outside the diffuse pass nothing is drawn and nothing set.
   flareFx->mOnThisFrame = false;
   render(SPT_Reflect);
   EXPECT_FALSE(flareFx->mOnThisFrame);
}

TEST_F(SpecialBinGLTest, VelocityIsNeutralWhereStillAndNotWhereAnObjectMoved)
{
   for (const char* name : {"MotionBlurCameraFX", "MotionBlurObjectFX"})
      ASSERT_NE(effect(name), nullptr);
   Sim::lookupObjectOf<PostEffect>("MotionBlurCameraFX")->disable();
   auto* prePass = new RenderPrePassMgr(true, GFXFormatR16G16B16A16F);
   ASSERT_TRUE(prePass->registerWithSim());
   pass->addManager(prePass);
   auto* blur = new RenderMotionBlurMgr;
   ASSERT_TRUE(blur->registerWithSim());
   pass->addManager(blur);
   ASSERT_TRUE(blur->setMotionBlurType("Object"));
   blur->setActiveEffectEnabled(true);
   const bool ownsScene = SceneManager::global() == nullptr;
   if (ownsScene)
      SceneManager::createGlobal();

   // A quad on the left that moves, one on the right that stays.
   Material* moving = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   moving->mMotionBlur = true;
   quad(moving, 5.0f, -4.0f, -1.0f, 4.0f);
   quad(moving, 5.0f, 1.0f, 4.0f, 4.0f);
   render();
   // First seen, both have no velocity.
   for (S32 x : {16, 48})
      EXPECT_EQ(pixelAt("velocityBuffer", x, 32), (std::vector<int>{127, 127, 0, 255})) << x;

   mMeshes[0].transform.setPosition(Point3F(0.5f, 0.0f, 0.0f));
   render();
   const std::vector<int> moved = pixelAt("velocityBuffer", 16, 32);
   EXPECT_NE(moved, (std::vector<int>{127, 127, 0, 255}));
   EXPECT_EQ(pixelAt("velocityBuffer", 48, 32), (std::vector<int>{127, 127, 0, 255}));
   // Where nothing was drawn the buffer keeps its clear value.
   EXPECT_EQ(pixelAt("velocityBuffer", 32, 2), (std::vector<int>{127, 127, 0, 255}));
   EXPECT_EQ(blur->previousTransforms().size(), 2u);

   if (ownsScene)
      SceneManager::destroyGlobal();
}
