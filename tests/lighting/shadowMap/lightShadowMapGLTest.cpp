// Shadows drawn end to end on the OpenGL device (SDL's offscreen driver on Mesa): a box on a floor
// under advanced lighting, its shadow maps rendered by the shadow pass before the scene, the light
// pass reading them, and the frame, the maps and the shadow statistics read back.

#include "lighting/shadowMap/lightShadowMap.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/deferredSceneFixture.h"
#include "lighting/sceneLight.h"
#include "lighting/shadowCasterSupport.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/shadowLightConstantSet.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "materials/matTextureTarget.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/recordedConstants.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const S32 kWindowSize = 128;

/// A light object as scripts name it: it lends the test's light to the script functions.
class VizTestLight : public SimObject, public ISceneLight
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(VizTestLight);
   void submitLights(LightManager*, bool) override {}
   LightInfo* getLightInfo() override { return light; }
   LightInfo* light = nullptr;
};
IMPLEMENT_CONOBJECT(VizTestLight);

/// A caster of the given object type that notes the shape detail settings of its last shadow draw.
class DetailNotingMesh : public ShadowCasterTest::MeshObject
{
public:
   DetailNotingMesh(GFXDevice* device, const ShadowCasterTest::Mesh& mesh, MatInstance* material, U32 type)
       : MeshObject(device, mesh, material)
   {
      mTypeMask = type;
      mDefaultTypeMask = type;
   }
   void submitRenderInstances(SceneRenderState* state) override
   {
      if (state->getScenePassType() == SPT_Shadow)
      {
         detailAdjust = Con::readFloatVariable("$pref::TS::detailAdjust", 0.0f);
         smallestPixels = Con::readFloatVariable("$pref::TS::smallestVisiblePixelSize", 0.0f);
      }
      MeshObject::submitRenderInstances(state);
   }
   F32 detailAdjust = 0.0f;
   F32 smallestPixels = 0.0f;
};

/// A light that casts the box's shadow onto the floor patch at (2, 0, 0), and the shadow type its
/// map takes.
struct Source
{
   const char* name;
   LightInfo::Type type;
   S32 shadowType;
};

class ShadowPixelsGL : public LightingGLTest::DeferredSceneFixture
{
protected:
   void SetUp() override
   {
      DeferredSceneFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;

      // The camera 6 back and 6 up from the origin, looking at it 45 degrees down; a 90 degree view.
      MatrixF cameraToWorld;
      cameraToWorld.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
      cameraToWorld.setColumn(1, Point3F(0.0f, M_SQRT1_2, -M_SQRT1_2));
      cameraToWorld.setColumn(2, Point3F(0.0f, M_SQRT1_2, M_SQRT1_2));
      cameraToWorld.setPosition(Point3F(0.0f, -6.0f, 6.0f));
      mWorldToCamera = cameraToWorld;
      mWorldToCamera.affineInverse();

      mFloorMaterial = std::make_unique<Material>();
      mFloorMaterial->mDiffuse[0] = ColorF(0.6f, 0.6f, 0.6f, 1.0f);
      mBoxMaterial = std::make_unique<Material>();
      mBoxMaterial->mDiffuse[0] = ColorF(0.8f, 0.2f, 0.2f, 1.0f);
      mBoxMaterial->mCastShadows = true;
   }
   void TearDown() override
   {
      if (mAdvanced.isActive())
         mAdvanced.deactivate();
      for (std::unique_ptr<LightInfo>* light : {&mSun, &mSpot})
         light->reset();
      if (scene)
         for (SceneTest::BoxObject* object : scene->objects)
            if (ShadowMapManager::get())
               ShadowMapManager::get()->removeShadowCaster(object);
      scene.reset();
      mFloorInstance.reset();
      mBoxInstance.reset();
      mFloorMaterial.reset();
      mBoxMaterial.reset();
      Con::writeVariable("$pref::Shadows::disable", "0");
      DeferredSceneFixture::TearDown();
   }
   S32 windowWidth() const override { return kWindowSize; }
   S32 windowHeight() const override { return kWindowSize; }

   std::unique_ptr<MatInstance> instanceOf(Material& material)
   {
      std::unique_ptr<MatInstance> instance = std::make_unique<MatInstance>(material);
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      EXPECT_TRUE(instance->initFeatures(requested, GFXVertexPNT::format()));
      return instance;
   }

   /// Activates advanced lighting and places a 2 x 2 x 2 box on a 16 x 16 floor; the box casts.
   void buildScene(bool registerCaster = true)
   {
      mAdvanced.activate(&scene->manager);
      mFloorInstance = instanceOf(*mFloorMaterial);
      mBoxInstance = instanceOf(*mBoxMaterial);
      add(ShadowCasterTest::floorMesh(8.0f), mFloorInstance.get());
      mBox = add(ShadowCasterTest::boxMesh(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 2.0f)),
                 mBoxInstance.get());
      if (registerCaster)
         ShadowMapManager::get()->addShadowCaster(mBox);
   }

   ShadowCasterTest::MeshObject* add(const ShadowCasterTest::Mesh& mesh, MatInstance* material)
   {
      return adopt(new ShadowCasterTest::MeshObject(mDevice, mesh, material));
   }
   /// Puts an object made by the test into the scene, which frees it at the end.
   template<class Object> Object* adopt(Object* object)
   {
      scene->manager.insertObject(object);
      scene->objects.push_back(object);
      return object;
   }

   /// The sun from the -x side, 45 degrees above the floor: the box's shadow falls on x in [1, 3].
   LightInfo* makeSun()
   {
      mSun.reset(LightManager::createLightInfo());
      mSun->mType = LightInfo::Vector;
      mSun->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mSun->mAmbient = ColorF(0.1f, 0.1f, 0.1f, 1.0f);
      mSun->mCastShadows = true;
      mSun->setDirection(VectorF(M_SQRT1_2, 0.0f, -M_SQRT1_2));
      return mSun.get();
   }

   /// A spot or point light up and to the -x side of the box; a spot light aims 45 degrees down past
   /// the box at (2, 0, 0).
   LightInfo* makeLocal(LightInfo::Type type = LightInfo::Spot, S32 shadowType = ShadowType_Spot)
   {
      mSpot.reset(LightManager::createLightInfo());
      mSpot->mType = type;
      mSpot->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mSpot->mCastShadows = true;
      mSpot->mRange.set(20.0f, 20.0f, 20.0f);
      mSpot->mInnerConeAngle = 60.0f;
      mSpot->mOuterConeAngle = 90.0f;
      mSpot->setDirection(VectorF(M_SQRT1_2, 0.0f, -M_SQRT1_2));
      mSpot->setPosition(Point3F(-4.0f, 0.0f, 6.0f));
      ShadowMapParams* params = mSpot->getExtension<ShadowMapParams>();
      params->shadowType = shadowType;
      params->validate();
      return mSpot.get();
   }
   LightInfo* makeSpot() { return makeLocal(); }

   /// One frame through the scene manager: the shadow pass runs inside the diffuse render.
   std::unique_ptr<GBitmap> renderFrame()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      mDevice->setWorldMatrix(mWorldToCamera);
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      mDevice->applyViewport(RectI(0, 0, kWindowSize, kWindowSize));
      if (mSun)
         mAdvanced.setSpecialLight(0, mSun.get());
      if (mSpot)
         mAdvanced.registerGlobalLight(mSpot.get(), nullptr);
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      scene->manager.renderScene(&state, 0xFFFFFFFF);
      mAdvanced.unregisterAllLights();
      return readFrame();
   }

   /// The window pixel (top row first) a world point lands on.
   Point2I pixelOf(const Point3F& world) const
   {
      const Point3F camera = mWorldToCamera.mulP(world);
      // x right, y forward, z up; a 90 degree view maps x / y and z / y to -1..1.
      const F32 sx = camera.x / camera.y;
      const F32 sy = camera.z / camera.y;
      return Point2I(S32((sx * 0.5f + 0.5f) * kWindowSize), S32((0.5f - sy * 0.5f) * kWindowSize));
   }

   /// The mean brightness of the 5 x 5 pixels around a world point.
   static F32 brightness(GBitmap* frame, const Point2I& at)
   {
      F32 sum = 0.0f;
      for (S32 y = at.y - 2; y <= at.y + 2; y++)
         for (S32 x = at.x - 2; x <= at.x + 2; x++)
         {
            const U8* rgb = frame->getAddress(x, y);
            sum += F32(rgb[0]) + F32(rgb[1]) + F32(rgb[2]);
         }
      return sum / 25.0f / 3.0f;
   }

   /// The red channel of a single-channel float texture, rows bottom first.
   std::vector<F32> readMap(GFXTextureObject* texture)
   {
      std::vector<F32> texels(texture->getWidth() * texture->getHeight());
      static_cast<GFXGLDevice*>(mDevice)->bindTextureForUpdate(
          GL_TEXTURE_2D, static_cast<GFXGLTextureObject*>(texture)->glName());
      gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
      gGL.glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, texels.data());
      return texels;
   }

   LightShadowMap* mapOf(LightInfo* light)
   {
      ShadowMapParams* params = light->getExtension<ShadowMapParams>();
      return params ? params->getShadowMap() : nullptr;
   }

   AdvancedLightManager mAdvanced;
   std::unique_ptr<Material> mFloorMaterial, mBoxMaterial;
   std::unique_ptr<MatInstance> mFloorInstance, mBoxInstance;
   ShadowCasterTest::MeshObject* mBox = nullptr;
   std::unique_ptr<LightInfo> mSun, mSpot;
   MatrixF mWorldToCamera;
};
} // namespace

// The box darkens the floor behind it, seen from each light, by at least 30 %; a patch the shadow
// misses and the same patch with shadows switched off keep their light.
TEST_F(ShadowPixelsGL, ABoxShadowsTheFloorBehindItUnlessShadowsAreOff)
{
   const Source sources[] = {
       {"sun", LightInfo::Vector, ShadowType_PSSM},
       {"spot", LightInfo::Spot, ShadowType_Spot},
       {"point, one pass", LightInfo::Point, ShadowType_DualParaboloidSinglePass},
       {"point, two passes", LightInfo::Point, ShadowType_DualParaboloid},
       {"point, cube", LightInfo::Point, ShadowType_CubeMap},
   };
   for (const Source& source : sources)
   {
      SCOPED_TRACE(source.name);
      buildScene();
      if (source.type == LightInfo::Vector)
         makeSun();
      else
         makeLocal(source.type, source.shadowType);
      const Point2I behind = pixelOf(Point3F(2.0f, 0.0f, 0.0f));
      const Point2I aside = pixelOf(Point3F(2.0f, -3.0f, 0.0f));

      // A light joins the light bin before the frame's shadow maps render, so it is drawn with its
      // map from the frame after the map first got a texture.
      renderFrame();
      std::unique_ptr<GBitmap> shadowed(renderFrame());
      EXPECT_GT(mBox->submitted[SPT_Shadow], 0u) << "the box was drawn into the shadow map";
      LightShadowMap* map = mapOf(source.type == LightInfo::Vector ? mSun.get() : mSpot.get());
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(map->getShadowType(), source.shadowType);
      Con::writeVariable("$pref::Shadows::disable", "1");
      std::unique_ptr<GBitmap> plain(renderFrame());
      Con::writeVariable("$pref::Shadows::disable", "0");

      const F32 lit = brightness(plain.get(), behind);
      EXPECT_GT(lit, 60.0f) << "the light reaches the floor";
      EXPECT_LT(brightness(shadowed.get(), behind), lit * 0.7f);
      EXPECT_NEAR(brightness(shadowed.get(), aside), brightness(plain.get(), aside), 3.0f);
      if (HasFailure())
      {
         writePng(shadowed.get(), outputFolder() + "/shadowed.png");
         writePng(plain.get(), outputFolder() + "/plain.png");
      }
      mAdvanced.deactivate();
      mSun.reset();
      mSpot.reset();
      scene = std::make_unique<SceneTest::PrivateScene>();
   }
}

// With no shadow caster registered the sun's split map stays cleared to 1.0 and the floor is lit
// as with shadows off.
TEST_F(ShadowPixelsGL, ASunWithoutCastersLeavesItsMapAtOneAndTheFloorLit)
{
   buildScene(false);
   makeSun();
   const Point2I behind = pixelOf(Point3F(2.0f, 0.0f, 0.0f));
   std::unique_ptr<GBitmap> frame(renderFrame());
   LightShadowMap* map = mapOf(mSun.get());
   ASSERT_NE(map, nullptr);
   EXPECT_EQ(map->getShadowType(), ShadowType_PSSM);
   ASSERT_TRUE(map->getTexture());
   const std::vector<F32> texels = readMap(map->getTexture());
   U32 notOne = 0;
   for (F32 texel : texels)
      notOne += texel != 1.0f;
   EXPECT_EQ(notOne, 0u);

   Con::writeVariable("$pref::Shadows::disable", "1");
   std::unique_ptr<GBitmap> plain(renderFrame());
   EXPECT_NEAR(brightness(frame.get(), behind), brightness(plain.get(), behind), 2.0f);
}

// The sun's splits draw their casters with the shadow detail settings, which come back afterwards.
// The split beside the camera misses the light's box: nothing is drawn there and it publishes an
// offset outside the map. A last split kept for terrain draws no shapes.
TEST_F(ShadowPixelsGL, SunSplitsDrawWithTheShadowDetailAndKeepTheLastForTerrainWhenAsked)
{
   // The settings come back however the test ends.
   struct SavedSetting
   {
      explicit SavedSetting(const char* name) : name(name), value(Con::readFloatVariable(name, 0.0f)) {}
      ~SavedSetting() { Con::writeFloatVariable(name, value); }
      const char* name;
      F32 value;
   } saved[] = {SavedSetting("$pref::TS::detailAdjust"), SavedSetting("$pref::TS::smallestVisiblePixelSize"),
                SavedSetting("$pref::PSSM::detailAdjustScale")};
   Con::writeFloatVariable("$pref::TS::detailAdjust", 2.0f);
   Con::writeFloatVariable("$pref::TS::smallestVisiblePixelSize", 3.0f);
   Con::writeFloatVariable("$pref::PSSM::detailAdjustScale", 0.5f);

   mAdvanced.activate(&scene->manager);
   mFloorInstance = instanceOf(*mFloorMaterial);
   mBoxInstance = instanceOf(*mBoxMaterial);
   add(ShadowCasterTest::floorMesh(8.0f), mFloorInstance.get());
   const ShadowCasterTest::Mesh boxMesh =
       ShadowCasterTest::boxMesh(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 2.0f));
   DetailNotingMesh* shape =
       adopt(new DetailNotingMesh(mDevice, boxMesh, mBoxInstance.get(), StaticShapeObjectType));
   ShadowMapManager::get()->addShadowCaster(shape);
   makeSun();
   ShadowMapParams* params = mSun->getExtension<ShadowMapParams>();
   params->numSplits = 4;

   renderFrame();
   ASSERT_GT(shape->submitted[SPT_Shadow], 0u);
   EXPECT_FLOAT_EQ(shape->detailAdjust, 1.0f);
   EXPECT_FLOAT_EQ(shape->smallestPixels, 25.0f);
   EXPECT_FLOAT_EQ(Con::readFloatVariable("$pref::TS::detailAdjust", 0.0f), 2.0f);
   EXPECT_FLOAT_EQ(Con::readFloatVariable("$pref::TS::smallestVisiblePixelSize", 0.0f), 3.0f);

   PSSMLightShadowMap* map = static_cast<PSSMLightShadowMap*>(mapOf(mSun.get()));
   ASSERT_NE(map, nullptr);
   ASSERT_EQ(map->splitCount(), 4u);
   ASSERT_TRUE(map->getTexture());
   const U32 width = map->getTexture()->getWidth();
   const std::vector<F32> texels = readMap(map->getTexture());
   // The texels below 1.0 (something drawn) inside a split's viewport; a target's rows and its
   // viewports both count from the first row read back.
   auto drawnIn = [&](U32 split)
   {
      const RectI& rect = map->splitViewport(split);
      U32 drawn = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            drawn += texels[U32(y) * width + U32(x)] < 1.0f;
      return drawn;
   };
   EXPECT_EQ(map->cropScale(0), Point3F(1.0f, 1.0f, 1.0f));
   EXPECT_EQ(map->cropOffset(0), Point3F(100000.0f, 100000.0f, 100000.0f));
   EXPECT_EQ(drawnIn(0), 0u);
   EXPECT_LT(map->cropOffset(3).x, 100000.0f);
   EXPECT_GT(drawnIn(3), 0u);

   // One split kept for terrain: the shape is left out and a terrain caster is drawn.
   params->numSplits = 1;
   params->lastSplitTerrainOnly = true;
   DetailNotingMesh* ground =
       adopt(new DetailNotingMesh(mDevice, boxMesh, mBoxInstance.get(), TerrainObjectType));
   ShadowMapManager::get()->addShadowCaster(ground);
   const U32 shapeDraws = shape->submitted[SPT_Shadow];
   renderFrame();
   EXPECT_EQ(map->splitCount(), 1u);
   EXPECT_EQ(shape->submitted[SPT_Shadow], shapeDraws);
   EXPECT_GT(ground->submitted[SPT_Shadow], 0u);
   params->lastSplitTerrainOnly = false;
   renderFrame();
   EXPECT_GT(shape->submitted[SPT_Shadow], shapeDraws);
}

// The spot map holds the box nearer the light than the floor around it.
TEST_F(ShadowPixelsGL, ASpotMapHoldsItsCasterNearerThanTheFloor)
{
   buildScene();
   mFloorMaterial->mCastShadows = true;
   makeSpot();
   renderFrame();
   LightShadowMap* map = mapOf(mSpot.get());
   ASSERT_NE(map, nullptr);
   ASSERT_EQ(map->getShadowType(), ShadowType_Spot);
   ASSERT_TRUE(map->getTexture());
   const U32 size = map->getTexture()->getWidth();
   const std::vector<F32> texels = readMap(map->getTexture());
   auto projected = [&](const Point3F& world)
   {
      const Point4F clip = map->getWorldToLightProj().mul(Point4F(world.x, world.y, world.z, 1.0f));
      return Point3F(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
   };
   auto at = [&](const Point3F& world)
   {
      const Point3F clip = projected(world);
      const U32 x = U32((clip.x * 0.5f + 0.5f) * F32(size));
      const U32 y = U32((clip.y * 0.5f + 0.5f) * F32(size));
      return texels[std::min(y, size - 1) * size + std::min(x, size - 1)];
   };
   const Point3F boxCorner(-0.9f, 0.0f, 1.9f);
   const Point3F behind(2.0f, 0.0f, 0.0f);
   const Point3F aside(2.0f, -3.0f, 0.0f);
   // Each visible surface holds its own projected depth.
   EXPECT_NEAR(at(boxCorner), projected(boxCorner).z, 1e-3f);
   EXPECT_NEAR(at(aside), projected(aside).z, 1e-3f);
   EXPECT_LT(at(boxCorner), at(aside));
   // Seen from the light the box hides the floor patch behind it: the map holds something nearer.
   EXPECT_LT(at(behind), projected(behind).z - 1e-3f);
}

// "setShadowVizLight" publishes a rendered shadow map under "AL_ShadowVizTexture" and reports its
// size; naming anything else withdraws it again.
TEST_F(ShadowPixelsGL, ShadowVisualisationShowsARenderedMapAndWithdrawsIt)
{
   buildScene();
   makeSpot();
   renderFrame();
   LightShadowMap* map = mapOf(mSpot.get());
   ASSERT_NE(map, nullptr);
   ASSERT_TRUE(map->getTexture());
   VizTestLight* object = new VizTestLight;
   object->light = mSpot.get();
   ASSERT_TRUE(object->registerWithSimNamed("VizSpot"));

   const U32 size = map->getTexture()->getWidth();
   EXPECT_EQ(std::string(Con::evaluateScript("return setShadowVizLight(VizSpot);")),
             std::to_string(size) + " " + std::to_string(size) + " 1");
   NamedTexTarget* target = NamedTexTarget::findByName("AL_ShadowVizTexture");
   ASSERT_NE(target, nullptr);
   EXPECT_EQ(target->getTexture(0), map->getTexture().get());

   EXPECT_EQ(std::string(Con::evaluateScript("return setShadowVizLight(NoSuchLight);")), "");
   EXPECT_EQ(NamedTexTarget::findByName("AL_ShadowVizTexture"), nullptr);
   object->deleteObject();
}

// The statistics of a frame with a sun and a spot light casting, then with shadows off.
TEST_F(ShadowPixelsGL, TheShadowStatisticsCountTheFramesMaps)
{
   buildScene();
   makeSun();
   makeSpot();
   renderFrame();
   EXPECT_EQ(Con::readIntVariable("$ShadowStats::activeMaps", -1), 2);
   EXPECT_EQ(Con::readIntVariable("$ShadowStats::updatedMaps", -1), 2);
   // The sun's map depends on the view; the spot light is near enough to fill the screen.
   EXPECT_GE(Con::readIntVariable("$ShadowStats::nearMaps", -1), 1);
   // The box in the spot map and in each of the sun's four splits that see it.
   EXPECT_GE(Con::readIntVariable("$ShadowStats::drawCalls", -1), 2);
   EXPECT_GE(Con::readIntVariable("$ShadowStats::polyCount", -1), 24);
   EXPECT_GE(Con::readIntVariable("$ShadowStats::rtChanges", -1), 2);
   EXPECT_EQ(Con::readIntVariable("$ShadowStats::poolTexCount", -1), S32(ShadowMapProfile.activeCount()));
   EXPECT_GE(Con::readIntVariable("$ShadowStats::poolTexCount", -1), 2);
   EXPECT_GT(Con::readFloatVariable("$ShadowStats::poolTexMemory", -1.0f), 0.0f);

   Con::writeVariable("$pref::Shadows::disable", "1");
   renderFrame();
   EXPECT_EQ(Con::readIntVariable("$ShadowStats::activeMaps", -1), 0);
   EXPECT_EQ(Con::readIntVariable("$ShadowStats::updatedMaps", -1), 0);
   EXPECT_EQ(Con::readIntVariable("$ShadowStats::drawCalls", -1), 0);
}

// After a frame of three splits the sun's map publishes each split's crop, zero past the last, the
// side-by-side atlas, its depth, the far-plane scales, the fade and the softness per split texel.
TEST_F(ShadowPixelsGL, TheSunsShaderConstantsFollowItsSplits)
{
   buildScene();
   makeSun();
   ShadowMapParams* params = mSun->getExtension<ShadowMapParams>();
   params->numSplits = 3;
   params->fadeStartDistance = 0.0f;
   renderFrame();
   PSSMLightShadowMap* map = static_cast<PSSMLightShadowMap*>(mapOf(mSun.get()));
   ASSERT_NE(map, nullptr);
   ASSERT_EQ(map->splitCount(), 3u);

   std::vector<std::unique_ptr<MaterialTest::NamedHandle>> handles;
   ShadowLightConstantSet constants;
   GFXShaderConstHandle** slots[] = {
       &constants.scaleX,          &constants.scaleY,       &constants.offsetX,
       &constants.offsetY,         &constants.atlasXOffset, &constants.atlasYOffset,
       &constants.atlasScale,      &constants.lightParams,  &constants.farPlaneScalePSSM,
       &constants.fadeStartLength, &constants.overDarkPSSM, &constants.shadowSoftness};
   const char* names[] = {
       "scaleX",     "scaleY",      "offsetX",           "offsetY",         "atlasXOffset", "atlasYOffset",
       "atlasScale", "lightParams", "farPlaneScalePSSM", "fadeStartLength", "overDarkPSSM", "shadowSoftness"};
   for (U32 i = 0; i < 12; i++)
   {
      handles.emplace_back(new MaterialTest::NamedHandle(names[i], true));
      *slots[i] = handles.back().get();
   }
   MaterialTest::RecordedConstants buffer;
   map->setShaderParameters(&buffer, &constants);

   typedef std::vector<F32> Values;
   EXPECT_EQ(buffer.values["scaleX"],
             (Values{map->cropScale(0).x, map->cropScale(1).x, map->cropScale(2).x, 0.0f}));
   EXPECT_EQ(buffer.values["offsetY"],
             (Values{map->cropOffset(0).y, map->cropOffset(1).y, map->cropOffset(2).y, 0.0f}));
   EXPECT_EQ(buffer.values["atlasXOffset"], (Values{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
   EXPECT_EQ(buffer.values["atlasYOffset"], (Values{0.0f, 0.0f, 0.0f, 0.0f}));
   EXPECT_EQ(buffer.values["atlasScale"], (Values{1.0f / 3.0f, 1.0f}));
   EXPECT_EQ(buffer.values["lightParams"], (Values{map->lightBoxDepth(), params->overDarkFactor.x, 0.0f}));
   EXPECT_EQ(buffer.values["farPlaneScalePSSM"], (Values{1.0f, 1.0f, 1.0f, 1.0f}));
   const F32* distances = map->splitDistances();
   const F32 fadeStart = (distances[2] + distances[3]) * 0.5f;
   ASSERT_EQ(buffer.values["fadeStartLength"].size(), 2u);
   EXPECT_FLOAT_EQ(buffer.values["fadeStartLength"][0], fadeStart);
   EXPECT_FLOAT_EQ(buffer.values["fadeStartLength"][1], 1.0f / (distances[3] - fadeStart));
   const Point4F& overDark = params->overDarkFactor;
   EXPECT_EQ(buffer.values["overDarkPSSM"], (Values{overDark.x, overDark.y, overDark.z, overDark.w}));
   ASSERT_TRUE(map->getTexture());
   const F32 splitSize = F32(map->getTexture()->getHeight());
   EXPECT_EQ(map->getTexture()->getWidth(), 3u * map->getTexture()->getHeight());
   ASSERT_EQ(buffer.values["shadowSoftness"].size(), 1u);
   EXPECT_FLOAT_EQ(buffer.values["shadowSoftness"][0], params->shadowSoftness / splitSize);
}
