// A box TSStatic drawn on the OpenGL device (SDL's offscreen driver on Mesa) covers the rectangle
// its projection gives, at its place and scale, within a pixel at the edges; the match's preload
// gives the materials of the level's static shapes the renderer hooks they need; a reflective
// material gives its object a plane reflector while it is in a scene, and that reflector shows
// what stands above the mirror, mirrored, in "reflectTexture".

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/fileStream.h"
#include "core/strings/internTable.h"
#include "environment/environmentTestSupport.h"
#include "environment/skyBox.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/tsStatic.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/reflectedQuad.h"
#include "scene/reflectionManager.h"
#include "scene/reflector.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
class TSStaticGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      MaterialManager::get()->updateFeatureSets();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      ASSERT_NE(
          MaterialGLTest::registerFlatColourMaterial("StaticRed", "cubeMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f)),
          nullptr);
      std::ofstream(folder.file("cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   }
   void TearDown() override
   {
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   TSStatic* place(const Point3F& position, F32 scale)
   {
      TSStatic* object = new TSStatic();
      object->storeFieldValue(gInternTable->intern("shapeName"), nullptr, folder.file("cube.dts").c_str());
      object->storeFieldValue(gInternTable->intern("forceDetail"), nullptr, "0");
      object->setScale(Point3F(scale, scale, scale));
      EXPECT_TRUE(object->registerWithSim());
      object->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      return object;
   }

   /// The pass's mesh bin after the object submitted its instances to the state; null when the
   /// pass has no mesh bin or the object submitted no mesh.
   const RenderMeshMgr* submitMeshes(TSStatic* object, SceneRenderState& state)
   {
      RenderMeshMgr* meshes = nullptr;
      for (S32 b = 0; b < pass->getManagerCount() && !meshes; b++)
         meshes = dynamic_cast<RenderMeshMgr*>(pass->getManager(b));
      if (!meshes)
         return nullptr;
      object->submitRenderInstances(&state);
      return meshes->elements().empty() ? nullptr : meshes;
   }

   std::unique_ptr<GBitmap> render(TSStatic* object)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 64, 255), 1.0f,
                            0);
      mDevice->setWorldMatrix(MatrixF());
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      object->submitRenderInstances(&state);
      pass->runPass(&state);
      return readFrame();
   }

   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
};

TEST_F(TSStaticGLTest, ABoxCoversTheRectangleOfItsProjection)
{
   struct Case
   {
      Point3F position;
      F32 scale;
   };
   const Case cases[] = {
       {Point3F(0, 3, 0), 1.0f},
       {Point3F(0, 6, 0), 2.0f},
       {Point3F(1, 4, -0.5f), 1.5f},
   };
   for (const Case& c : cases)
   {
      std::ostringstream what;
      what << "at " << c.position.x << " " << c.position.y << " " << c.position.z << " scale " << c.scale;
      SCOPED_TRACE(what.str());
      TSStatic* object = place(c.position, c.scale);
      // The unit cube's front face (y - scale / 2) spans x and z over position ± scale / 2; a
      // point at depth d lands on pixel 32 + 32 x / d (x), 32 - 32 z / d (y, top row first).
      const F32 depth = c.position.y - 0.5f * c.scale;
      const F32 left = 32.0f + 32.0f * (c.position.x - 0.5f * c.scale) / depth;
      const F32 right = 32.0f + 32.0f * (c.position.x + 0.5f * c.scale) / depth;
      const F32 top = 32.0f - 32.0f * (c.position.z + 0.5f * c.scale) / depth;
      const F32 bottom = 32.0f - 32.0f * (c.position.z - 0.5f * c.scale) / depth;
      std::unique_ptr<GBitmap> frame = render(object);
      ASSERT_NE(frame, nullptr);
      U32 bad = 0;
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++)
         {
            const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
            const bool inside = cx > left + 1 && cx < right - 1 && cy > top + 1 && cy < bottom - 1;
            const bool outside = cx < left - 1 || cx > right + 1 || cy < top - 1 || cy > bottom + 1;
            const U8* pixel = frame->getAddress(x, y);
            if (inside && !(pixel[0] > 250 && pixel[1] < 5 && pixel[2] < 5))
               bad++;
            if (outside && !(pixel[0] < 5 && pixel[1] < 5 && std::abs(pixel[2] - 64) <= 2))
               bad++;
         }
      if (bad)
      {
         writePng(frame.get(), outputFolder() + "/actual.png");
         ADD_FAILURE() << bad << " pixels differ from the rectangle x " << left << ".." << right << ", y "
                       << top << ".." << bottom << "; frame in " << outputFolder();
      }
      object->deleteObject();
   }
}
} // namespace

namespace
{
// The object's id fills the upper half of each mesh's second sort key; the shape instance puts
// the object index in the lower half, which would drop an id kept there.
TEST_F(TSStaticGLTest, ItsMeshesCarryTheObjectsIdInTheUpperHalfOfTheirKey)
{
   TSStatic* object = place(Point3F(0, 3, 0), 1.0f);
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   const RenderMeshMgr* meshes = submitMeshes(object, state);
   ASSERT_NE(meshes, nullptr);
   for (const RenderBinManager::MainSortElem& element : meshes->elements())
      EXPECT_EQ(element.inst->sortKey2 >> 32, U64(object->getId()));
   pass->runPass(&state);
   object->deleteObject();
}

TEST_F(TSStaticGLTest, MeshCullingLeavesOutTheMeshesOutsideTheView)
{
   // The camera at the origin looks along +y; the object stands in front of it or behind it.
   struct Case
   {
      const char* meshCulling;
      F32 y;
      F32 scale;
      bool drawn;
   } cases[] = {
       {"0", 3.0f, 1.0f, true},   {"0", -3.0f, 1.0f, true}, {"1", 3.0f, 1.0f, true},
       {"1", -3.0f, 1.0f, false}, {"1", 5.0f, 4.0f, true},  {"1", -5.0f, 4.0f, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message()
                   << "meshCulling " << c.meshCulling << " at y " << c.y << " scale " << c.scale);
      TSStatic* object = place(Point3F(0, c.y, 0), c.scale);
      object->storeFieldValue(gInternTable->intern("meshCulling"), nullptr, c.meshCulling);
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      EXPECT_EQ(submitMeshes(object, state) != nullptr, c.drawn);
      pass->runPass(&state);
      object->deleteObject();
   }
}

TEST_F(TSStaticGLTest, ItsMeshesCarryTheCubemapOfTheLevelsSky)
{
   GBitmap picture(8, 8, false, GFXFormatR8G8B8A8);
   picture.fill(ColorI(0, 0, 255, 255));
   FileStream out;
   ASSERT_TRUE(out.openPath(folder.file("sky.png").c_str(), Korvex::FS::File::Write));
   ASSERT_TRUE(picture.writeBitmap("png", out));
   out.closeFile();
   SkyBox* sky = EnvironmentTest::skyWithCubemap("StaticSky", folder.file("sky.png"));
   ASSERT_NE(sky, nullptr);
   ASSERT_NE(sky->getSkyCubemap(), nullptr);

   TSStatic* object = place(Point3F(0, 3, 0), 1.0f);
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   const RenderMeshMgr* meshes = submitMeshes(object, state);
   ASSERT_NE(meshes, nullptr);
   for (const RenderBinManager::MainSortElem& element : meshes->elements())
      EXPECT_EQ(static_cast<const MeshRenderInst*>(element.inst)->cubemap, sky->getSkyCubemap());
   pass->runPass(&state);
   object->deleteObject();
   for (const char* name : {"StaticSky", "StaticSkyMat", "StaticSkyCube"})
      if (SimObject* made = Sim::lookupObject(name))
         made->deleteObject();
}

TEST_F(TSStaticGLTest, ALitMaterialCarriesTheLightsThatReachTheObject)
{
   // Under the forward lighting, one light around the object and one far out of its reach.
   BasicLightManager lighting;
   lighting.activate(nullptr);
   LightInfo near;
   LightInfo far;
   const std::pair<LightInfo*, Point3F> placed[] = {{&near, Point3F(0, 3, 0)}, {&far, Point3F(0, 500, 0)}};
   for (const auto& entry : placed)
   {
      entry.first->mType = LightInfo::Point;
      entry.first->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      entry.first->mRange.set(10.0f, 10.0f, 10.0f);
      entry.first->setPosition(entry.second);
      lighting.registerGlobalLight(entry.first, nullptr);
   }
   Material* lit = SimTest::make<Material>("StaticLit");
   lit->mDiffuse[0] = ColorF(1, 1, 1, 1);
   MaterialManager::get()->bindTextureToMaterial("cubeMat", "StaticLit");

   TSStatic* object = place(Point3F(0, 3, 0), 1.0f);
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   const RenderMeshMgr* meshes = submitMeshes(object, state);
   ASSERT_NE(meshes, nullptr);
   for (const RenderBinManager::MainSortElem& element : meshes->elements())
   {
      const MeshRenderInst* mesh = static_cast<const MeshRenderInst*>(element.inst);
      EXPECT_EQ(mesh->lights[0], &near);
      EXPECT_EQ(mesh->lights[1], nullptr);
   }
   pass->runPass(&state);
   object->deleteObject();
   lighting.unregisterAllLights();
   lighting.deactivate();
}

TEST_F(TSStaticGLTest, ThePreloadGivesMaterialsTheirGlowAndPrePassHooksThroughSubGroups)
{
   Material* glowing = dynamic_cast<Material*>(Sim::lookupObject("StaticRed"));
   ASSERT_NE(glowing, nullptr);
   glowing->mGlow[0] = true;
   TSStatic* object = place(Point3F(0, 3, 0), 1.0f);
   MatInstance* instance = object->shapeInstance()->getMaterialList()->getMaterialInst(0);
   ASSERT_NE(instance, nullptr);
   ASSERT_TRUE(instance->hasGlow());
   instance->dropHook(RenderGlowMgr::GlowMaterialHook::Type);
   ASSERT_EQ(instance->findHook(RenderGlowMgr::GlowMaterialHook::Type), nullptr);
   // The diffuse pass gains a pre-pass bin after the shape's materials were made.
   ASSERT_EQ(instance->findHook(PrePassMatInstanceHook::Type), nullptr);
   RenderPrePassMgr* prePass = new RenderPrePassMgr(false);
   ASSERT_TRUE(prePass->registerWithSim());
   pass->addManager(prePass);

   // Without a MissionGroup nothing happens; the shape two groups down is found.
   Con::evaluateScript("preloadMaterialsWithHooks();");
   EXPECT_EQ(instance->findHook(RenderGlowMgr::GlowMaterialHook::Type), nullptr);
   EXPECT_EQ(instance->findHook(PrePassMatInstanceHook::Type), nullptr);
   SimGroup* mission = SimTest::make<SimGroup>("MissionGroup");
   Sim::rootGroup()->addObject(mission);
   SimGroup* inner = SimTest::make<SimGroup>();
   mission->addObject(inner);
   inner->addObject(object);
   Con::evaluateScript("preloadMaterialsWithHooks();");
   MatInstanceHook* hook = instance->findHook(RenderGlowMgr::GlowMaterialHook::Type);
   EXPECT_NE(hook, nullptr);
   MatInstanceHook* prePassHook = instance->findHook(PrePassMatInstanceHook::Type);
   EXPECT_NE(prePassHook, nullptr);
   // A second pass keeps the hooks it made.
   DedavudeZozoroz::reinitObjectMaterials(mission);
   EXPECT_EQ(instance->findHook(RenderGlowMgr::GlowMaterialHook::Type), hook);
   EXPECT_EQ(instance->findHook(PrePassMatInstanceHook::Type), prePassHook);
}
} // namespace

namespace
{
TEST_F(TSStaticGLTest, AReflectiveMaterialGivesTheObjectOnePlaneReflectorWhileInTheScene)
{
   Material* mirror = dynamic_cast<Material*>(Sim::lookupObject("StaticRed"));
   ASSERT_NE(mirror, nullptr);
   mirror->mPlanarReflection = true;
   const U32 before = ReflectionManager::get().getReflectorCount();
   ASSERT_EQ(before, 0u);
   TSStatic* object = place(Point3F(0, 3, 0), 1.0f);
   TSStatic* second = place(Point3F(0, 6, 0), 1.0f);
   SceneTest::PrivateScene scene;
   scene.manager.insertObject(object);
   EXPECT_TRUE(object->hasPlaneReflector());
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 1u);
   // One planar reflector at a time: the second object gets none.
   scene.manager.insertObject(second);
   EXPECT_FALSE(second->hasPlaneReflector());
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 1u);
   scene.manager.extractObject(second);
   scene.manager.extractObject(object);
   EXPECT_FALSE(object->hasPlaneReflector());
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 0u);
   object->deleteObject();
   second->deleteObject();
}
} // namespace

namespace
{
TEST_F(TSStaticGLTest, AReflectiveShapeShowsTheMirroredRedPatchInReflectTexture)
{
   // The mirror: the cube in a blue reflective material, flattened to a slab 20 units wide whose
   // top lies just below the plane z = 0 that its reflector mirrors in.
   Material* surface = dynamic_cast<Material*>(Sim::lookupObject("StaticRed"));
   ASSERT_NE(surface, nullptr);
   surface->mDiffuse[0] = ColorF(0.0f, 0.0f, 1.0f, 1.0f);
   surface->mPlanarReflection = true;
   TSStatic* mirror = place(Point3F(0, 0, -0.02f), 1.0f);
   mirror->setScale(Point3F(20.0f, 20.0f, 0.02f));
   SceneTest::PrivateScene scene;
   scene.manager.insertObject(mirror);
   ASSERT_TRUE(mirror->hasPlaneReflector());
   ASSERT_EQ(ReflectionManager::get().getReflectorCount(), 1u);
   auto* reflector = dynamic_cast<PlaneReflector*>(ReflectionManager::get().reflectors()[0]);
   ASSERT_NE(reflector, nullptr);
   ASSERT_EQ(reflector->object, mirror);

   // A red patch one unit above the mirror.
   SceneTest::FlatReflectedMaterial red(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   ASSERT_TRUE(red.valid());
   auto* patch = new SceneTest::ReflectedQuad(mDevice, red.instance(), -1.0f, 1.0f, -1.0f, 3.0f, 1.0f);
   scene.manager.insertObject(patch);
   scene.objects.push_back(patch);

   // The view: 4 units behind and above the origin, looking down at 37 degrees, 90 degrees wide.
   MatrixF camera;
   const Point3F forward(0.0f, 0.8f, -0.6f);
   const Point3F right(1.0f, 0.0f, 0.0f);
   camera.setColumn(0, right);
   camera.setColumn(1, forward);
   camera.setColumn(2, mCross(right, forward));
   camera.setPosition(Point3F(0.0f, -4.0f, 4.0f));
   const ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 100.0f, camera);
   ReflectParams params;
   params.cameraMatrix = &camera;
   params.culler = &frustum;
   params.viewportExtent = Point2I(64, 64);
   mDevice->bindRenderTarget(windowTarget());
   reflector->updateReflection(params);
   mDevice->bindRenderTarget(windowTarget());
   ASSERT_EQ(reflector->texSize, 64u);

   GFXTextureObject* texture = NamedTexTarget::findByName("reflectTexture")->getTexture(0);
   ASSERT_EQ(texture, static_cast<GFXTextureObject*>(reflector->reflectTex));
   GBitmap image(64, 64, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(texture->readIntoBitmap(&image));
   // Where a point's mirror image lands in the texture (rows bottom up).
   MatrixF toCamera = camera;
   toCamera.inverse();
   auto texelOfMirrorImage = [&](const Point3F& point)
   {
      const Point3F local = toCamera.mulP(Point3F(point.x, point.y, -point.z));
      return Point2I(S32((local.x / local.y + 1.0f) * 32.0f), S32((local.z / local.y + 1.0f) * 32.0f));
   };
   U32 bad = 0;
   auto expect = [&](const Point3F& point, bool wantRed)
   {
      const Point2I texel = texelOfMirrorImage(point);
      const U8* seen = image.getAddress(texel.x, texel.y);
      const bool isRed = seen[0] > 250 && seen[1] < 5 && seen[2] < 5;
      if (isRed != wantRed)
      {
         bad++;
         ADD_FAILURE() << "texel " << texel.x << ", " << texel.y << " of the image of " << point.x << " "
                       << point.y << " " << point.z << ": " << int(seen[0]) << " " << int(seen[1]) << " "
                       << int(seen[2]);
      }
   };
   // Inside the patch's image red; beyond its edges the background; the mirror's own blue nowhere.
   for (const Point3F& inside : {Point3F(0, 1, 1), Point3F(-0.7f, -0.5f, 1), Point3F(0.7f, 2.5f, 1)})
      expect(inside, true);
   for (const Point3F& outside :
        {Point3F(0, 5, 1), Point3F(-1.6f, 1, 1), Point3F(1.6f, 1, 1), Point3F(0, -2, 1)})
      expect(outside, false);
   U32 redTexels = 0;
   U32 blueTexels = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         const U8* texel = image.getAddress(S32(x), S32(y));
         redTexels += texel[0] > 250 && texel[1] < 5 && texel[2] < 5 ? 1 : 0;
         blueTexels += texel[2] > 200 ? 1 : 0;
      }
   EXPECT_GT(redTexels, 40u);
   EXPECT_EQ(blueTexels, 0u);
   if (bad || redTexels <= 40 || blueTexels)
   {
      writePng(&image, outputFolder() + "/reflection.png");
      ADD_FAILURE() << "reflection written to " << outputFolder();
   }
   scene.manager.extractObject(mirror);
   mirror->deleteObject();
}
} // namespace
