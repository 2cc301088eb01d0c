// The per-draw scene data record the mesh bins hand to materials: what it starts from and what it
// takes from each instance.

#include "renderBins/renderBinManager.h"

#include "console/console.h"
#include "console/simTestSupport.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

namespace
{
using SceneDataTest = SimTest::SimFixture;

// Each row gets a fresh scene and render state, then init copies from both: fog from the scene
// manager, ambient from the state.
TEST_F(SceneDataTest, StartsFromTheScenesFogAndTheStatesAmbientColour)
{
   struct Row
   {
      F32 atmosphereHeight;
      // The expected reciprocal keeps its sign: 1 / 200 = 0.005 and 1 / -4 = -0.25. The cutoff
      // goes by magnitude, so -5e-7 gives 0 rather than -2000000.
      F32 inverseHeight;
   };
   // A height within a millionth of 0 has no reciprocal.
   const Row rows[] = {{200.0f, 0.005f}, {-4.0f, -0.25f}, {0.0f, 0.0f}, {5e-7f, 0.0f}, {-5e-7f, 0.0f}};
   // One registered pass serves all rows. Every row's state is built with it, so it is deleted
   // only after the loop.
   RenderPassManager* pass = new RenderPassManager();
   ASSERT_TRUE(pass->registerWithSim());
   for (const Row& row : rows)
   {
      SceneTest::PrivateScene scene;
      // This is a reference, so the writes below land in the scene's own fog data; they have to
      // come before init reads it.
      SceneManager::FogData& fog = scene.manager.fogData();
      fog.density = 0.25f;
      fog.densityOffset = 3.0f;
      fog.atmosphereHeight = row.atmosphereHeight;
      fog.color = ColorF(0.1f, 0.2f, 0.3f, 1.0f);
      const ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, MatrixF());
      const SceneViewState view(frustum, RectI(0, 0, 64, 64), MatrixF(), MatrixF());
      SceneRenderState state(&scene.manager, SPT_Diffuse, view, pass, false);
      state.setAmbientLightColor(ColorF(0.4f, 0.5f, 0.6f, 1.0f));
      // Console variables are global and outlive the fixture's objects, hence the reset after the
      // loop.
      Con::writeVariable("$gfx::wireframe", "1");

      SceneData data;
      data.init(&state, SceneData::GlowBin);
      SCOPED_TRACE(row.atmosphereHeight);
      // The reciprocal is computed and may round, so it is compared with a tolerance; the values
      // below are carried over unchanged and must match exactly.
      EXPECT_FLOAT_EQ(data.fogInverseHeight, row.inverseHeight);
      EXPECT_EQ(data.fogDensity, 0.25f);
      EXPECT_EQ(data.fogDensityOffset, 3.0f);
      EXPECT_EQ(data.fogColor, ColorF(0.1f, 0.2f, 0.3f, 1.0f));
      EXPECT_EQ(data.ambient, ColorF(0.4f, 0.5f, 0.6f, 1.0f));
      EXPECT_TRUE(data.wireframe);
      EXPECT_EQ(data.binType, U32(SceneData::GlowBin));
      ASSERT_NE(data.objectToWorld, nullptr);
      EXPECT_TRUE(data.objectToWorld->isIdentity());
      // No instance has been applied yet, so these are init's defaults: fully visible, with no
      // textures or custom data.
      EXPECT_EQ(data.visibility, 1.0f);
      EXPECT_EQ(data.lightmap, nullptr);
      EXPECT_EQ(data.cubemap, nullptr);
      EXPECT_EQ(data.customData, nullptr);
   }
   pass->deleteObject();
   Con::writeVariable("$gfx::wireframe", "");
}

TEST_F(SceneDataTest, TakesEachDrawnValueFromTheInstance)
{
   // Distinct stand-in addresses: the record only carries them to the material, which is not
   // involved here.
   auto fake = [](uintptr_t n) { return reinterpret_cast<void*>(n * 16); };
   MeshRenderInst inst;
   inst.clear();
   // Lights use numbers 1 to 8 and the fields below 10 to 15, so no pointer is null or repeated
   // and a value landing in the wrong field fails the comparison.
   for (U32 i = 0; i < 8; i++)
      inst.lights[i] = static_cast<LightInfo*>(fake(1 + i));
   MatrixF transform;
   transform.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   inst.objectToWorld = &transform;
   inst.backBufferTexture = static_cast<GFXTextureObject*>(fake(10));
   inst.cubemap = static_cast<GFXCubemap*>(fake(11));
   inst.miscTexture = static_cast<GFXTextureObject*>(fake(12));
   inst.reflectionTexture = static_cast<GFXTextureObject*>(fake(13));
   inst.lightmap = static_cast<GFXTextureObject*>(fake(14));
   // Differs from the default of 1 that init leaves, and is exact in binary, so plain equality
   // works.
   inst.visibility = 0.375f;
   inst.customData = fake(15);

   RenderBinManager bin;
   SceneData data;
   // A null state is accepted; init runs first so that setupSceneData overwrites its defaults.
   data.init(nullptr);
   bin.setupSceneData(&inst, &data);
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(data.lights[i], inst.lights[i]) << i;
   EXPECT_EQ(data.objectToWorld, &transform);
   EXPECT_EQ(data.backBuffer, inst.backBufferTexture);
   EXPECT_EQ(data.cubemap, inst.cubemap);
   EXPECT_EQ(data.miscTexture, inst.miscTexture);
   EXPECT_EQ(data.reflectionTexture, inst.reflectionTexture);
   EXPECT_EQ(data.lightmap, inst.lightmap);
   EXPECT_EQ(data.visibility, 0.375f);
   EXPECT_EQ(data.customData, inst.customData);
}
} // namespace
