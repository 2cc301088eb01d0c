/*
 * Checks which shadow maps the pass renders, in what order and what it counts, then the shadow
 * manager around it: its caster list, its activation, its reaction to texture events and the
 * current map. Most tests build the pass directly from a light manager and the global shadow
 * manager, while the activation and zombify tests let the manager make its own. The budget tests
 * use maps that log their name and move a hand-driven clock instead of drawing, so elapsed time is
 * exact. Clock, log, statistics and console variables are shared state, which is why setup and
 * teardown follow a fixed order.
 */
#include "lighting/shadowMap/shadowMapPass.h"

#include "console/scriptTestSupport.h"
#include "gfx/gfxTextureManager.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "platform/timeSource.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderImposterMgr.h"
#include "renderBins/renderInst.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A map whose render takes time on the test clock and is logged.
class TimedMap : public LightShadowMap
{
public:
   TimedMap(const char* name, F32 priority, F32 screenSize, bool viewDependent, F64 renderMs,
            Platform::ManualTimeSource& clock, std::vector<std::string>& log)
       : LightShadowMap(&mLightInfo), mName(name), mRenderMs(renderMs), mClock(clock), mLog(log)
   {
      // The tests hand maps straight to renderMaps, so the values that decide order and budget are
      // fixed here rather than worked out from a light and a camera.
      mPriority = priority;
      mScreenSize = screenSize;
      mViewDependent = viewDependent;
   }
   ShadowType getShadowType() const override { return ShadowType_Spot; }
   // Stands in for drawing: the log gives the render order, and moving the clock is what uses up
   // the pass's time budget.
   void renderToTexture(RenderPassManager*, const SceneRenderState*) override
   {
      mLog.push_back(mName);
      mClock.advanceMilliseconds(mRenderMs);
   }

private:
   LightInfo mLightInfo;
   std::string mName;
   F64 mRenderMs;
   // The clock and the log belong to the fixture and are held by reference, so a map must not
   // outlive them.
   Platform::ManualTimeSource& mClock;
   std::vector<std::string>& mLog;
};

class ShadowMapPassTest : public ScriptRunTest::ScriptFixture
{
protected:
   // The global manager has to exist before the pass, whose constructor is given a pointer to it.
   // The test clock goes in before either is made.
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      Platform::setTimeSource(&clock);
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      pass = std::make_unique<ShadowMapPass>(&lighting, ShadowMapManager::get());
      ShadowMapPass::registerConsoleVariables();
   }
   // Undoes the setup from the top: maps first, since they refer to the clock and the log, then
   // the pass, then the manager it points to. The disable variables are reset while scripts can
   // still run, so a test that failed halfway does not leave shadows off for the next. The time
   // source is cleared before the clock member is destroyed.
   void TearDown() override
   {
      maps.clear();
      pass.reset();
      eval("$Shadows::disable = 0; $pref::Shadows::disable = 0;");
      ShadowMapManager::destroyGlobal();
      Platform::setTimeSource(nullptr);
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // The default screen size of 0.5 keeps a map short of filling the screen, so it falls under the
   // budget unless it is view dependent.
   void add(const char* name, F32 priority, F64 renderMs, bool viewDependent = false, F32 screenSize = 0.5f)
   {
      maps.push_back(
          std::make_unique<TimedMap>(name, priority, screenSize, viewDependent, renderMs, clock, log));
   }

   // Runs the maps through renderMaps in the order they were added and returns the names in the
   // order rendered. The counters are static, so they are zeroed here to make the values read
   // afterwards belong to this call alone.
   std::vector<std::string> renderAll()
   {
      log.clear();
      ShadowMapPass::smUpdatedMaps = 0;
      ShadowMapPass::smNearMaps = 0;
      Vector<LightShadowMap*> candidates;
      for (const std::unique_ptr<TimedMap>& map : maps)
         candidates.push_back(map.get());
      SceneTest::PrivateScene scene;
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState(), pass->renderPass());
      pass->renderMaps(candidates, &state);
      return log;
   }

   Platform::ManualTimeSource clock;
   BasicLightManager lighting;
   std::unique_ptr<ShadowMapPass> pass;
   std::vector<std::string> log;
   // Declared last, so the maps are destroyed before the clock and log they refer to.
   std::vector<std::unique_ptr<TimedMap>> maps;
};
} // namespace

// The time is compared with the budget between maps, so a map that has started is finished even
// when it overruns.
TEST_F(ShadowMapPassTest, MapsRenderByPriorityUntilTheBudgetIsSpent)
{
   struct Case
   {
      const char* name;
      F64 renderMs;
      std::vector<std::string> rendered;
   };
   // At 3 ms each the clock reads 6 after two maps, so the third still starts and ends at 9, which
   // stops the rest. At 2 ms each it reads exactly 8 after four, and the fifth still renders: the
   // budget must be exceeded, not just reached. A 20 ms map overruns at once, yet the first map
   // gets its turn.
   const Case cases[] = {
       {"3 ms each: the third passes 8", 3.0, {"e", "d", "c"}},
       {"2 ms each", 2.0, {"e", "d", "c", "b", "a"}},
       {"one slow map", 20.0, {"e"}},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.name);
      maps.clear();
      add("a", 1.0f, entry.renderMs);
      add("b", 2.0f, entry.renderMs);
      add("c", 3.0f, entry.renderMs);
      add("d", 4.0f, entry.renderMs);
      add("e", 5.0f, entry.renderMs);
      EXPECT_EQ(renderAll(), entry.rendered);
      EXPECT_EQ(ShadowMapPass::smUpdatedMaps, S32(entry.rendered.size()));
      EXPECT_EQ(ShadowMapPass::smNearMaps, 0);
   }
}

// The two suns and the filling map take 30 ms together and still all render. The budget then
// applies to the others: "far" gets its turn, and with 31 ms gone "waits" is left out.
TEST_F(ShadowMapPassTest, ViewDependentAndScreenFillingMapsIgnoreTheBudget)
{
   add("far", 1.0f, 1.0);
   add("sun", FLT_MAX, 10.0, true);
   // Same priority as the first sun: the expected list keeps such maps in the order they were
   // added.
   add("second sun", FLT_MAX, 10.0, true);
   add("filling", 100.0f, 10.0, false, 1.0f);
   add("waits", 0.5f, 1.0);
   // NaN compares false with every number, so a plain comparison of priorities would give the sort
   // an inconsistent order. Such a map must not disturb the others or get ahead of them.
   add("nan", std::numeric_limits<F32>::quiet_NaN(), 1.0);
   EXPECT_EQ(renderAll(), (std::vector<std::string>{"sun", "second sun", "filling", "far"}));
   // The near count takes in both view-dependent maps and the one with screen size 1. The updated
   // count adds "far".
   EXPECT_EQ(ShadowMapPass::smNearMaps, 3);
   EXPECT_EQ(ShadowMapPass::smUpdatedMaps, 4);
}

// Four lights differ in one condition each: only the first casts shadows, has shadow parameters
// and is not occluded, so the frame counts one map.
TEST_F(ShadowMapPassTest, TheFrameCountsOnlyShadowingVisibleLights)
{
   LightInfo spot;
   spot.mType = LightInfo::Spot;
   spot.mCastShadows = true;
   spot.mRange.set(10.0f, 10.0f, 10.0f);
   spot.addExtension(new ShadowMapParams(&spot));
   LightInfo hidden;
   hidden.mType = LightInfo::Spot;
   hidden.mCastShadows = true;
   hidden.addExtension(new ShadowMapParams(&hidden));
   // The occlusion flag is kept on the map, so the map must be created before it can be hidden.
   hidden.getExtension<ShadowMapParams>()->getOrCreateShadowMap()->setOccluded(true);
   LightInfo plain;
   plain.mType = LightInfo::Spot;
   plain.addExtension(new ShadowMapParams(&plain));
   LightInfo bare;
   bare.mType = LightInfo::Spot;
   bare.mCastShadows = true;
   for (LightInfo* light : {&spot, &hidden, &plain, &bare})
      lighting.registerGlobalLight(light, nullptr);

   SceneTest::PrivateScene scene;
   SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState(), pass->renderPass());
   pass->render(&state);
   EXPECT_EQ(eval("return $ShadowStats::activeMaps;"), "1");
   EXPECT_EQ(eval("return $ShadowStats::updatedMaps;"), "1");
   EXPECT_EQ(ShadowMapManager::get()->currentShadowMap(), nullptr);
   // A light that casts no shadow must not be given a map just because the pass looked at it.
   EXPECT_EQ(plain.getExtension<ShadowMapParams>()->getShadowMap(), nullptr);

   // Either variable alone turns shadows off, so each is set back before the next is tried. The
   // counts were 1 before, so reading 0 shows that a disabled pass still clears the old
   // statistics.
   for (const char* variable : {"$Shadows::disable", "$pref::Shadows::disable"})
   {
      eval((std::string(variable) + " = 1;").c_str());
      pass->render(&state);
      EXPECT_EQ(eval("return $ShadowStats::activeMaps;"), "0") << variable;
      EXPECT_EQ(eval("return $ShadowStats::updatedMaps;"), "0") << variable;
      eval((std::string(variable) + " = 0;").c_str());
   }
   // The lights are locals registered by pointer, and the light manager outlives them.
   lighting.unregisterAllLights();
}

TEST_F(ShadowMapPassTest, TheShadowPassDropsMeshesThatCastNoShadow)
{
   EXPECT_EQ(eval("return ShadowRenderPassManager.getClassName();"), "ShadowRenderPassManager");
   // Meshes, interiors, terrain, and imposters last.
   ASSERT_EQ(pass->renderPass()->getManagerCount(), 4);
   auto* imposters = dynamic_cast<RenderImposterMgr*>(pass->renderPass()->getManager(3));
   ASSERT_NE(imposters, nullptr);
   EXPECT_FLOAT_EQ(imposters->getRenderOrder(), 0.6f);

   // The material manager is global and may already exist; the test destroys it only if it made
   // it.
   const bool ownsMaterials = MaterialManager::get() == nullptr;
   if (ownsMaterials)
      MaterialManager::createGlobal();
   {
      struct Case
      {
         const char* name;
         bool hasMaterial;
         bool casts;
         bool translucent;
         bool added;
      };
      const Case cases[] = {
          {"no material instance", false, true, false, false},
          {"a material that casts no shadow", true, false, false, false},
          {"a translucent material", true, true, true, false},
          {"an opaque shadow caster", true, true, false, true},
      };
      for (const Case& entry : cases)
      {
         SCOPED_TRACE(entry.name);
         Material material;
         material.mCastShadows = entry.casts;
         material.mTranslucent = entry.translucent;
         MatInstance instance(material);
         // Each case submits one mesh and one interior instance, so an accepted material gives two
         // elements and a refused one none.
         for (const RenderInstType* type : {&RenderInstType::Mesh(), &RenderInstType::Interior()})
         {
            MeshRenderInst mesh;
            mesh.clear();
            mesh.type = type->key();
            mesh.materialInstance = entry.hasMaterial ? &instance : nullptr;
            pass->renderPass()->addInstance(&mesh);
         }
         U32 elements = 0;
         for (S32 bin = 0; bin < pass->renderPass()->getManagerCount(); bin++)
            elements += pass->renderPass()->getManager(bin)->elements().size();
         EXPECT_EQ(elements, entry.added ? 2u : 0u);
         // The bins are emptied before the next case, or its count would include this one's
         // instances, which are locals about to go away.
         pass->renderPass()->removeAllObjects();
      }
   }
   if (ownsMaterials)
      MaterialManager::destroyGlobal();
}

TEST_F(ShadowMapPassTest, CastersAreListedOnceAndBoundTogether)
{
   ShadowMapManager* manager = ShadowMapManager::get();
   // With no casters the box is inside out, so the first real extents replace both ends when
   // minimum and maximum are taken.
   EXPECT_EQ(manager->getCastersBounds().minExtents.x, FLT_MAX);
   EXPECT_EQ(manager->getCastersBounds().maxExtents.x, -FLT_MAX);

   SceneTest::PrivateScene scene;
   SceneObject* a = scene.addAt(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   SceneObject* b = scene.addAt(Point3F(-5.0f, 2.0f, 0.0f), Point3F(-4.0f, 3.0f, 7.0f));
   manager->addShadowCaster(a);
   manager->addShadowCaster(a);
   manager->addShadowCaster(b);
   EXPECT_EQ(manager->casterCount(), 2u);
   // The union takes the smaller minimum and the larger maximum on each axis: x from min(0, -5), y
   // from max(1, 3) and z from max(1, 7).
   const Box3F bounds = manager->getCastersBounds();
   EXPECT_FLOAT_EQ(bounds.minExtents.x, -5.0f);
   EXPECT_FLOAT_EQ(bounds.maxExtents.y, 3.0f);
   EXPECT_FLOAT_EQ(bounds.maxExtents.z, 7.0f);
   // The caster that was added twice is gone after one removal.
   manager->removeShadowCaster(a);
   manager->removeShadowCaster(b);
   EXPECT_EQ(manager->casterCount(), 0u);
}

TEST_F(ShadowMapPassTest, ActivationNeedsASceneAndIsUndoneCleanly)
{
   ShadowMapManager* manager = ShadowMapManager::get();
   // The fixture's pass owns an object named ShadowRenderPassManager. It has to go first, or the
   // last look-up would find it after the manager had dropped its own.
   pass.reset();
   EXPECT_FALSE(manager->activate(nullptr, &lighting));
   EXPECT_FALSE(manager->isActive());
   bool found = false;
   for (const std::string& line : takeLines())
      found |= line == "This world has no scene manager!  Shadow manager not activating!";
   EXPECT_TRUE(found);

   SceneTest::PrivateScene scene;
   EXPECT_TRUE(manager->activate(&scene.manager, &lighting));
   EXPECT_NE(manager->getShadowPass(), nullptr);
   EXPECT_NE(Sim::lookupObject("ShadowRenderPassManager"), nullptr);
   manager->deactivate();
   EXPECT_FALSE(manager->isActive());
   EXPECT_EQ(manager->getShadowPass(), nullptr);
   EXPECT_EQ(Sim::lookupObject("ShadowRenderPassManager"), nullptr);
}

TEST_F(ShadowMapPassTest, ATextureZombifyDropsEveryShadowTextureWhileActive)
{
   ShadowMapManager* manager = ShadowMapManager::get();
   SceneTest::PrivateScene scene;
   ASSERT_TRUE(manager->activate(&scene.manager, &lighting));
   // A render time of 0 keeps both maps within the budget, so both get a texture.
   add("a", 1.0f, 0.0);
   add("b", 2.0f, 0.0);
   renderAll();
   ASSERT_EQ(LightShadowMap::mapsWithTextures().size(), 2u);

   // Only the zombify event (textures freed for a reset) lets them go.
   GFXTextureManager::eventSignal().raise(GFXTexResurrect);
   EXPECT_EQ(LightShadowMap::mapsWithTextures().size(), 2u);
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   EXPECT_TRUE(LightShadowMap::mapsWithTextures().empty());
   for (const std::unique_ptr<TimedMap>& map : maps)
      EXPECT_EQ(map->getLastUpdate(), 0u);

   // A deactivated manager no longer listens.
   renderAll();
   manager->deactivate();
   // Deactivation itself drops the textures, so the maps are rendered again to give the event
   // something it must leave alone.
   renderAll();
   ASSERT_EQ(LightShadowMap::mapsWithTextures().size(), 2u);
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   EXPECT_EQ(LightShadowMap::mapsWithTextures().size(), 2u);
}

TEST_F(ShadowMapPassTest, TheCurrentMapIsTheDrawnLightsOwn)
{
   ShadowMapManager* manager = ShadowMapManager::get();
   LightInfo shadowed;
   shadowed.mType = LightInfo::Spot;
   shadowed.addExtension(new ShadowMapParams(&shadowed));
   LightShadowMap* map = shadowed.getExtension<ShadowMapParams>()->getOrCreateShadowMap();
   LightInfo unmapped;
   unmapped.addExtension(new ShadowMapParams(&unmapped));
   LightInfo bare;

   manager->setLightShadowMap(&shadowed);
   EXPECT_EQ(manager->currentShadowMap(), map);
   for (LightInfo* light : {&unmapped, &bare, static_cast<LightInfo*>(nullptr)})
   {
      // A map is made current before each call, so a null result shows that the call cleared it
      // and is not left over from the previous light.
      manager->setCurrentShadowMap(map);
      manager->setLightShadowMap(light);
      EXPECT_EQ(manager->currentShadowMap(), nullptr);
   }
}
