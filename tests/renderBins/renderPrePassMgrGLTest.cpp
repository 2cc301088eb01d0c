// The pre-pass bin on the OpenGL device (SDL's offscreen driver): quads drawn through their
// materials' pre-pass variants into the "prepass" g-buffer, read back as floats with the stencil
// tags the variants write; and a bin that gathers no depth.

#include "console/simTestSupport.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "lighting/advanced/processedPrePassMaterial.h"
#include "materials/customMaterial.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/materialManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "renderBins/renderTerrainMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/lightingFeatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const F32 kFar = 100.0f;

class PrePassGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      // The default 16-bit integer format has no OpenGL texture format; float targets do.
      bin = new RenderPrePassMgr(true, GFXFormatR16G16B16A16F);
      ASSERT_TRUE(bin->registerWithSim());
      pass->addManager(bin);
      scene = std::make_unique<SceneTest::PrivateScene>();
      // The camera at the origin looking along +y, a 90 degree view.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, kFar, true);
      mView = mDevice->worldMatrix();
      mProjection = mDevice->projectionMatrix();
   }
   void TearDown() override
   {
      mSources.clear();
      mMaterials.clear();
      scene.reset();
      // Bins and materials a test made hold named targets, conditioners and shader macros that
      // would reach later tests of the process: delete them before the simulation stops.
      for (auto it = mOwned.rbegin(); it != mOwned.rend(); ++it)
         (*it)->deleteObject();
      mOwned.clear();
      if (pass)
         pass->deleteObject(); // and with it the bins it still holds
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   /// Registers the object and deletes it at the end of the test.
   template<class T> T* own(T* object)
   {
      EXPECT_TRUE(object->registerWithSim());
      mOwned.push_back(object);
      return object;
   }

   Material* material()
   {
      mMaterials.push_back(std::make_unique<Material>());
      mMaterials.back()->mDoubleSided = true;
      return mMaterials.back().get();
   }

   /// A quad facing the camera at 'distance', covering x and z in [left, right] x [-half, half].
   void quad(Material* material, F32 distance, F32 left, F32 right, F32 half)
   {
      auto source = std::make_unique<MatInstance>(*material);
      // The material's own features as a mesh asks for them, drawn one instance at a time.
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      ASSERT_TRUE(source->initFeatures(requested, GFXVertexPNT::format()));
      PrePassMatInstance* variant = RenderPrePassMgr::prePassMaterialFor(source.get(), bin);
      ASSERT_TRUE(variant && variant->isValid());

      GFXVertBufferRef vertices;
      vertices.allocate(mDevice, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindStatic);
      GFXVertexPNT* v = nullptr;
      vertices->lock(0, 4, reinterpret_cast<void**>(&v));
      const F32 xs[4] = {left, right, left, right};
      const F32 zs[4] = {-half, -half, half, half};
      for (U32 i = 0; i < 4; i++)
      {
         v[i].point.set(xs[i], distance, zs[i]);
         v[i].normal.set(0.0f, -1.0f, 0.0f);
         v[i].texCoord.set(0.0f, 0.0f);
      }
      vertices->unlock();
      GFXPrimBufferRef indices;
      indices.allocate(mDevice, 4, 1, GFXBufferKindStatic);
      U16* index = nullptr;
      indices->lock(0, 4, &index);
      for (U16 i = 0; i < 4; i++)
         index[i] = i;
      indices->unlock();

      Mesh mesh;
      mesh.vertices = vertices;
      mesh.indices = indices;
      mesh.primitive.type = GFXTriangleStrip;
      mesh.primitive.numPrimitives = 2;
      mesh.primitive.numVertices = 4;
      mesh.distance = distance;
      mesh.material = source.get();
      mMeshes.push_back(mesh);
      mSources.push_back(std::move(source));
   }

   /// Submits every quad and runs the pass once.
   void render()
   {
      // As in a frame, the window is set up (and its depth-stencil buffer made) before the scene.
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      const MatrixF identity;
      for (Mesh& mesh : mMeshes)
      {
         MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
         inst->clear();
         inst->type = RenderInstType::Mesh().key();
         inst->vertexBuffer = mesh.vertices;
         inst->primitiveBuffer = mesh.indices;
         inst->primitive = &mesh.primitive;
         inst->materialInstance = mesh.material;
         inst->objectToWorld = &identity;
         inst->worldToCamera = &mView;
         inst->projection = &mProjection;
         inst->distanceSquared = mesh.distance * mesh.distance;
         pass->addInstance(inst);
      }
      pass->runPass(&state);
   }

   /// The g-buffer (float RGBA), the stencil and the depth at a pixel, read from the bin's target.
   void readGBuffer(S32 x, S32 y, F32 rgba[4], U8* stencil, F32* depth = nullptr)
   {
      GFXTextureTargetRef target = bin->targetAt(0);
      ASSERT_TRUE(target);
      mDevice->bindRenderTarget(target);
      mDevice->flushRenderTarget();
      gGL.glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba);
      gGL.glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil);
      if (depth)
         gGL.glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
      mDevice->bindRenderTarget(windowTarget());
   }

   struct Mesh
   {
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
      GFXPrimitive primitive;
      F32 distance = 0.0f;
      MatInstance* material = nullptr;
   };

   RenderPassManager* pass = nullptr;
   RenderPrePassMgr* bin = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::vector<std::unique_ptr<Material>> mMaterials;
   std::vector<std::unique_ptr<MatInstance>> mSources;
   std::vector<Mesh> mMeshes;
   MatrixF mView;
   MatrixF mProjection;
   bool mSimStarted = false;
   std::vector<SimObject*> mOwned;
};
} // namespace

TEST_F(PrePassGLTest, LinearDepthAndStencilTagsInTheGBuffer)
{
   Material* plain = material();
   Material* vertexLit = material();
   vertexLit->mVertLit[0] = true;
   // A plain quad left of the centre at 5 (pixels 13 to 51 across, 32 to 96 up), the right half
   // vertex-lit (lighting-excluded) at 20.
   quad(plain, 5.0f, -4.0f, -1.0f, 2.5f);
   quad(vertexLit, 20.0f, 0.0f, 20.0f, 20.0f);
   render();

   NamedTexTarget* published = NamedTexTarget::findByName("prepass");
   ASSERT_NE(published, nullptr);
   ASSERT_NE(published->getTexture(0), nullptr);
   EXPECT_EQ(published->getTexture(0), bin->targetTextureAt(0));
   EXPECT_EQ(bin->targetSize(), Point2I(128, 128));

   struct Probe
   {
      S32 x, y;
      F32 depth;
      U8 stencil;
   };
   const Probe probes[] = {
       {32, 64, 5.0f / kFar, 1}, {96, 64, 20.0f / kFar, 2}, {2, 2, 1.0f, 0}, {32, 120, 1.0f, 0}};
   for (const Probe& p : probes)
   {
      F32 rgba[4] = {};
      U8 stencil = 99;
      readGBuffer(p.x, p.y, rgba, &stencil);
      for (F32 channel : rgba)
         EXPECT_NEAR(channel, p.depth, 1e-3) << "at " << p.x << "," << p.y;
      EXPECT_EQ(stencil, p.stencil) << "at " << p.x << "," << p.y;
   }
}

TEST_F(PrePassGLTest, TranslucentWritesRedAndGreenBlendedAndNoDepth)
{
   Material* glass = material();
   glass->mTranslucent = true;
   glass->mTranslucentBlendOp = Material::LerpAlpha;
   quad(glass, 5.0f, -5.0f, 0.0f, 5.0f);
   quad(material(), 10.0f, 0.0f, 10.0f, 10.0f);
   render();

   // The glass blends its depth (alpha) over the cleared white in red and green only.
   F32 rgba[4] = {};
   F32 depth = 0.0f;
   U8 stencil = 0;
   readGBuffer(32, 64, rgba, &stencil, &depth);
   const F32 a = 5.0f / kFar;
   EXPECT_NEAR(rgba[0], a * a + (1.0f - a), 1e-3);
   EXPECT_NEAR(rgba[1], a * a + (1.0f - a), 1e-3);
   EXPECT_NEAR(rgba[2], 1.0f, 1e-3);
   EXPECT_NEAR(rgba[3], 1.0f, 1e-3);
   EXPECT_EQ(depth, 1.0f) << "the glass writes no depth";
   EXPECT_EQ(stencil, 2) << "translucent and forward-shaded";

   // The opaque wall writes depth and all four channels.
   readGBuffer(96, 64, rgba, &stencil, &depth);
   for (F32 channel : rgba)
      EXPECT_NEAR(channel, 10.0f / kFar, 1e-3);
   EXPECT_LT(depth, 1.0f);
   EXPECT_EQ(stencil, 1);
}

TEST_F(PrePassGLTest, ABinWithoutDepthGatheringHasNoTargetAndNoMacro)
{
   auto macroPresent = []
   {
      for (const GFXShaderMacro& macro : GFXShader::globalMacros())
         if (macro.name == String("KORVEX_LINEAR_DEPTH"))
            return true;
      return false;
   };
   EXPECT_TRUE(macroPresent());
   bin->deleteObject();
   bin = nullptr;
   EXPECT_FALSE(macroPresent()) << "removed with the bin";

   RenderPrePassMgr* noDepth = own(new RenderPrePassMgr(false));
   EXPECT_FALSE(macroPresent());
   EXPECT_EQ(noDepth->chainLength(), 0u);
   EXPECT_EQ(noDepth->targetAt(0), nullptr);
   GFXTarget* window = mDevice->activeRenderTarget();
   EXPECT_FALSE(noDepth->beginTargetRender(nullptr));
   EXPECT_EQ(mDevice->activeRenderTarget(), window);
}

namespace
{
/// An object's render callback that keeps the override material it was given.
struct OverrideCatcher
{
   void draw(ObjectRenderInst*, SceneRenderState*, MatInstance* override)
   {
      calls++;
      received = override;
   }
   U32 calls = 0;
   MatInstance* received = nullptr;
};
} // namespace

TEST_F(PrePassGLTest, WithoutTheDefaultMaterialObjectsGetNoOverrideAndCustomMeshesAreLeftOut)
{
   CustomMaterial custom;
   MatInstance customSource(custom);
   OverrideCatcher catcher;
   auto submitBoth = [&]
   {
      ObjectRenderInst* object = pass->allocInst<ObjectRenderInst>();
      object->clear();
      object->type = RenderInstType::Object().key();
      object->renderDelegate = ObjectRenderInst::RenderDelegate(&catcher, &OverrideCatcher::draw);
      pass->addInstance(object);
      MeshRenderInst* mesh = pass->allocInst<MeshRenderInst>();
      mesh->clear();
      mesh->type = RenderInstType::Mesh().key();
      mesh->materialInstance = &customSource;
      pass->addInstance(mesh);
   };

   ConsoleTest::LevelCapture console;
   for (U32 frame = 0; frame < 2; frame++)
   {
      submitBoth();
      EXPECT_TRUE(bin->elements().empty()) << "the custom-material mesh is left out";
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      pass->runPass(&state);
   }
   EXPECT_EQ(catcher.calls, 2u);
   EXPECT_EQ(catcher.received, nullptr);
   U32 reports = 0;
   for (const ConsoleTest::LevelCapture::Line& line : console.all())
      if (line.text.find("material 'AL_DefaultPrePassMaterial' not found") != std::string::npos)
         reports++;
   EXPECT_EQ(reports, 1u) << "said once";

   // Once the material exists, objects draw with it and custom materials get a variant of it.
   Material* fallback = new Material;
   fallback->assignName("AL_DefaultPrePassMaterial");
   own(fallback);
   MaterialManager::get()->updateFeatureSets();
   customSource.dropAllHooks();
   submitBoth();
   SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   pass->runPass(&state);
   ASSERT_NE(catcher.received, nullptr);
   EXPECT_EQ(catcher.received, bin->defaultPrePassMaterial());
   EXPECT_EQ(catcher.received->getMaterial(), fallback);
   PrePassMatInstance* variant = RenderPrePassMgr::prePassMaterialFor(&customSource, bin);
   ASSERT_NE(variant, nullptr);
   EXPECT_EQ(variant->getMaterial(), fallback);
   // The variant asks for what an instance of the default material asks for.
   const ShaderFeatureSet& defaults = MaterialManager::get()->defaultFeatures();
   ASSERT_NE(defaults.count(), 0u);
   EXPECT_STREQ(variant->requestedFeatures().description().chars(), defaults.description().chars());
}

namespace
{
/// Counts the pre-pass render signal's raises, starting and ending.
struct SignalCounter
{
   void heard(const SceneRenderState* state, RenderPrePassMgr* bin, bool starting)
   {
      events.push_back(starting ? "start" : "end");
      from = bin;
   }
   std::vector<std::string> events;
   RenderPrePassMgr* from = nullptr;
};
} // namespace

TEST_F(PrePassGLTest, SubmissionFilesInstancesByKindAndTheSignalFramesTheDrawing)
{
   quad(material(), 5.0f, -4.0f, -1.0f, 2.5f);
   MatInstance* lit = mMeshes.back().material;
   auto add = [&](const RenderInstType& type, MatInstance* material) -> RenderInst*
   {
      if (type == RenderInstType::Terrain())
      {
         TerrainRenderInst* terrain = pass->allocInst<TerrainRenderInst>();
         terrain->clear();
         terrain->type = type.key();
         pass->addInstance(terrain);
         return terrain;
      }
      if (type == RenderInstType::Object())
      {
         ObjectRenderInst* other = pass->allocInst<ObjectRenderInst>();
         other->clear();
         other->type = type.key();
         pass->addInstance(other);
         return other;
      }
      MeshRenderInst* mesh = pass->allocInst<MeshRenderInst>();
      mesh->clear();
      mesh->type = type.key();
      mesh->materialInstance = material;
      pass->addInstance(mesh);
      return mesh;
   };
   add(RenderInstType::Decal(), lit);
   RenderInst* submitted = add(RenderInstType::Mesh(), lit);
   add(RenderInstType::Interior(), lit);
   add(RenderInstType::Terrain(), nullptr);
   add(RenderInstType::Object(), nullptr);

   // A decal without a normal map writes nothing; meshes draw their own copies with the variant.
   ASSERT_EQ(bin->elements().size(), 2u);
   const MeshRenderInst* stored = static_cast<const MeshRenderInst*>(bin->elements()[0].inst);
   PrePassMatInstance* variant = RenderPrePassMgr::prePassMaterialFor(lit, bin);
   EXPECT_NE(stored, submitted);
   EXPECT_EQ(stored->materialInstance, variant);
   EXPECT_EQ(static_cast<MeshRenderInst*>(submitted)->materialInstance, lit) << "the shared instance is kept";
   EXPECT_EQ(bin->elements()[0].key2, variant->passStateKey(0).text.caseHash());
   EXPECT_EQ(bin->terrainElements().size(), 1u);
   EXPECT_EQ(bin->objectElements().size(), 1u);

   SignalCounter counter;
   RenderPrePassMgr::renderSignal().insertByOrder(&counter, &SignalCounter::heard, 0.5f);
   SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   pass->runPass(&state);
   EXPECT_EQ(counter.events, (std::vector<std::string>{"start", "end"}));
   EXPECT_EQ(counter.from, bin);
   EXPECT_TRUE(bin->elements().empty() && bin->terrainElements().empty() && bin->objectElements().empty());

   // A render that turns the advanced-lighting bins off leaves the g-buffer alone.
   state.setDisableAdvancedLightingBins(true);
   add(RenderInstType::Mesh(), lit);
   pass->runPass(&state);
   RenderPrePassMgr::renderSignal().removeDelegate(&counter, &SignalCounter::heard);
   EXPECT_EQ(counter.events.size(), 2u) << "nothing drawn";
}

TEST_F(PrePassGLTest, AVariantOutlivingItsBinRebuildsWithoutIt)
{
   quad(material(), 5.0f, -4.0f, -1.0f, 2.5f);
   PrePassMatInstance* variant = RenderPrePassMgr::prePassMaterialFor(mMeshes.back().material, bin);
   ASSERT_NE(variant, nullptr);
   EXPECT_EQ(variant->prePassMgr(), bin);
   bin->deleteObject();
   bin = nullptr;
   EXPECT_EQ(variant->prePassMgr(), nullptr);
   EXPECT_TRUE(variant->rebuild());
}

namespace
{
bool lightMapsOn()
{
   return true;
}
} // namespace

TEST_F(PrePassGLTest, WithLightMapsInThePrePassTheLightBinsBufferIsTheSecondTarget)
{
   RenderTexTargetBinManager* lightBin =
       new RenderTexTargetBinManager("LightInfo", 1.0f, 1.0f, GFXFormatR8G8B8A8);
   lightBin->assignName("AL_LightBinMgr");
   own(lightBin);

   // The switch off: the light bin is left alone.
   render();
   EXPECT_EQ(lightBin->targetTextureAt(0), nullptr);

   // On: the light bin follows the g-buffer's size and the pre-pass's clear reaches its buffer.
   const LightmapsInPrePassSource installed = setLightmapsInPrePassSource(lightMapsOn);
   bin->setTargetFormat(GFXFormatR32F);
   bin->setTargetFormat(GFXFormatR16G16B16A16F);
   render();
   setLightmapsInPrePassSource(installed);
   GFXTextureObject* lightBuffer = lightBin->targetTextureAt(0);
   ASSERT_NE(lightBuffer, nullptr);
   EXPECT_EQ(Point2I(lightBuffer->getWidth(), lightBuffer->getHeight()), bin->targetSize());
   GBitmap bitmap(lightBuffer->getWidth(), lightBuffer->getHeight(), false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(lightBuffer->readIntoBitmap(&bitmap));
   ColorI middle;
   bitmap.readPixel(64, 64, middle);
   EXPECT_EQ(middle, ColorI(255, 255, 255, 255));
}
