/*
 * Exercises projected shadows without a graphics device, from the plugins that objects receive
 * down to the decal each shadow places. One fixture puts boxes into a private scene, activates
 * basic lighting and refreshes the plugins by hand, reading the results from a recording decal
 * manager or, in one test, the real one. A second fixture replaces the plugins with timed ones on
 * a manual clock and runs whole frame updates, to check drawing order and time budget. The decal
 * manager instance, time source and plugin list are global, so each test has to put them back.
 */
#include "lighting/common/projectedShadow.h"

#include "console/scriptTestSupport.h"
#include "lighting/common/basicSceneObjectLightingPlugin.h"
#include "lighting/common/decalManager.h"
#include "lighting/common/decalManagerDouble.h"
#include "lighting/common/decalTestSupport.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialManager.h"
#include "math/mFrustum.h"
#include "platform/platformTimer.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Objects with either of these type bits receive a shadow plugin when they are client objects;
// StaticObjectType serves as the counterexample.
const U32 PlayerType = 0x8000;
const U32 ItemType = 0x10000;

using LightingTest::RecordingDecalManager;

class ProjectedShadowTest : public ScriptRunTest::ScriptFixture
{
protected:
   // The script fixture comes first because the console variables are registered on top of it.
   // Basic lighting stays inactive here, so no plugins are handed out until a test activates it.
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      ShadowMapManager::registerConsoleVariables();
      BasicSceneObjectLightingPlugin::registerConsoleVariables();
      // Notes whether the global material manager is this fixture's own, so that TearDown does not
      // destroy one that was there before.
      mOwnsMaterials = MaterialManager::get() == nullptr;
      if (mOwnsMaterials)
         MaterialManager::createGlobal();
      DecalManager::instance = &decals;
      BasicShadowPluginFactory::createGlobal();
   }
   void TearDown() override
   {
      // The objects go while the plugin factory and the decal manager still exist, since removing
      // an object deletes its plugin along with the shadow and decal it may hold.
      for (SceneObject* object : mObjects)
         removeObject(object);
      mObjects.clear();
      // Some tests have already deactivated lighting themselves.
      if (lighting.isActive())
         lighting.deactivate();
      // Both switches return to 0 even if a test stopped halfway, and while scripts can still be
      // evaluated.
      eval("$Shadows::disable = 0; $pref::Shadows::disable = 0;");
      BasicShadowPluginFactory::destroyGlobal();
      DecalManager::instance = nullptr;
      if (mOwnsMaterials)
         MaterialManager::destroyGlobal();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A registered object of that type in the scene, a unit box standing on the origin.
   SceneObject* addObject(U32 type, bool client, const Point3F& at = Point3F(0.0f, 0.0f, 0.0f))
   {
      SceneTest::BoxObject* object = new SceneTest::BoxObject(type);
      // Becoming a ghost is what makes this a client object. It happens before the object enters
      // the scene, so an enabled factory already sees the right side when the object is added.
      if (client)
         object->becomeGhost(1);
      object->setObjBox(Box3F(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 2.0f)));
      object->setTransform(MatrixF());
      object->placeAt(at);
      scene.manager.insertObject(object);
      EXPECT_TRUE(object->registerWithSim());
      // The fixture deletes what is listed here. A test that removes an object itself has to take
      // it off the list as well.
      mObjects.push_back(object);
      return object;
   }

   // Takes the object out of the scene before deleting it. The entry in mObjects stays, because
   // TearDown calls this while walking that list.
   void removeObject(SceneObject* object)
   {
      if (object->getContainer())
         scene.manager.extractObject(object);
      object->deleteObject();
   }

   // Sets the render transform along with the object's own, so the position a shadow sees does not
   // depend on which of the two it reads.
   static void moveTo(SceneObject* object, const Point3F& at)
   {
      MatrixF transform;
      transform.setPosition(at);
      object->setTransform(transform);
      object->applyRenderTransform(transform);
   }

   /// A camera 20 units behind the origin looking along +y, on an 800 x 600 viewport.
   std::unique_ptr<SceneRenderState> makeState()
   {
      MatrixF camera;
      camera.setPosition(Point3F(0.0f, -20.0f, 1.0f));
      ViewFrustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 1000.0f, camera);
      SceneViewState view(frustum, RectI(0, 0, 800, 600), MatrixF(), MatrixF());
      // The pass is made on first use and shared by later states.
      if (!mPass)
         mPass = SimTest::make<RenderPassManager>();
      return std::make_unique<SceneRenderState>(&scene.manager, SPT_Diffuse, view, mPass);
   }

   // Separate from SetUp so that objects can be added both before and after activation; the two
   // take different routes to a plugin.
   void activateBasic() { lighting.activate(&scene.manager); }

   // The caller owns the returned light. The light manager receives only a raw pointer to it.
   static LightInfo* shadowingSun(const Point3F& direction)
   {
      LightInfo* sun = new LightInfo;
      sun->mType = LightInfo::Vector;
      sun->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      sun->mCastShadows = true;
      sun->setDirection(direction);
      return sun;
   }

   // The cast is unchecked and relies on the plugin having come from the basic shadow factory. An
   // object without a plugin gives null.
   static BasicSceneObjectLightingPlugin* pluginOf(SceneObject* object)
   {
      return static_cast<BasicSceneObjectLightingPlugin*>(object->getLightingPlugin());
   }

   SceneTest::PrivateScene scene;
   RecordingDecalManager decals;
   BasicLightManager lighting;
   std::vector<SceneObject*> mObjects;
   RenderPassManager* mPass = nullptr;
   bool mOwnsMaterials = false;
};

// Compares each axis separately, so a failure shows which component is off.
void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance = 1e-4f)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance);
   EXPECT_NEAR(actual.y, expected.y, tolerance);
   EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(ProjectedShadowTest, PluginsGoOnlyToClientObjectsOfTheShadowTypes)
{
   // Three objects that exist before activation: one on the wrong side, one that qualifies and one
   // of the wrong type.
   SceneObject* serverPlayer = addObject(PlayerType, false);
   SceneObject* clientPlayer = addObject(PlayerType, true);
   SceneObject* clientStatic = addObject(StaticObjectType, true);
   activateBasic();
   ASSERT_TRUE(BasicShadowPluginFactory::get()->isEnabled());
   EXPECT_EQ(serverPlayer->getLightingPlugin(), nullptr);
   EXPECT_NE(clientPlayer->getLightingPlugin(), nullptr);
   EXPECT_EQ(clientStatic->getLightingPlugin(), nullptr);

   // Objects added while enabled get theirs at once; removal deletes it.
   SceneObject* clientItem = addObject(ItemType, true);
   EXPECT_NE(clientItem->getLightingPlugin(), nullptr);
   // The player's and the item's.
   EXPECT_EQ(BasicSceneObjectLightingPlugin::pluginList().size(), 2u);
   removeObject(clientItem);
   // The item was added last, so this is its entry; left in place, TearDown would delete it a
   // second time.
   mObjects.pop_back();
   EXPECT_EQ(BasicSceneObjectLightingPlugin::pluginList().size(), 1u);

   // Activating again changes nothing.
   BasicSceneObjectLightingPlugin* before = pluginOf(clientPlayer);
   // Raises the activation signal by hand while the factory is already enabled. The plugin must be
   // the same object as before, not a replacement.
   LightManager::activateSignal().raise("BLM", true);
   EXPECT_EQ(pluginOf(clientPlayer), before);
}

TEST_F(ProjectedShadowTest, SwitchingShadowsOffDeletesEveryPluginAndOnGivesFreshOnes)
{
   SceneObject* player = addObject(PlayerType, true);
   SceneObject* item = addObject(ItemType, true);
   activateBasic();
   ASSERT_EQ(BasicSceneObjectLightingPlugin::pluginList().size(), 2u);

   // Either variable is enough to disable shadows, so each is switched alone while the other stays
   // 0.
   for (const char* variable : {"$Shadows::disable", "$pref::Shadows::disable"})
   {
      SCOPED_TRACE(variable);
      // The assignment takes effect at once: no update or activation runs between it and the
      // checks.
      eval((std::string(variable) + " = 1;").c_str());
      EXPECT_TRUE(ShadowMapManager::areShadowsDisabled());
      EXPECT_FALSE(BasicShadowPluginFactory::get()->isEnabled());
      EXPECT_TRUE(BasicSceneObjectLightingPlugin::pluginList().empty());
      // An empty list alone would not show that the objects have dropped their pointers to the
      // deleted plugins.
      EXPECT_EQ(player->getLightingPlugin(), nullptr);
      EXPECT_EQ(item->getLightingPlugin(), nullptr);

      eval((std::string(variable) + " = 0;").c_str());
      EXPECT_TRUE(BasicShadowPluginFactory::get()->isEnabled());
      // One for each of the two objects, although neither was added to the scene again.
      EXPECT_EQ(BasicSceneObjectLightingPlugin::pluginList().size(), 2u);
      EXPECT_NE(player->getLightingPlugin(), nullptr);
   }

   // Another manager than basic lighting switches the shadows off too.
   lighting.deactivate();
   EXPECT_FALSE(BasicShadowPluginFactory::get()->isEnabled());
   EXPECT_TRUE(BasicSceneObjectLightingPlugin::pluginList().empty());
}

TEST_F(ProjectedShadowTest, TheDecalLiesAlongTheWeightedDirectionOfShadowingLights)
{
   SceneObject* player = addObject(PlayerType, true);
   activateBasic();
   std::unique_ptr<SceneRenderState> state = makeState();

   struct Case
   {
      const char* name;
      bool castShadows;
      Point3F expectedDirection;
      F32 expectedVisibility;
   };
   // Already of unit length, as 0.36 + 0.64 = 1, so it can be compared with the decal's normal
   // without scaling.
   const Point3F sunDirection = Point3F(0.6f, 0.0f, -0.8f);
   // When no light casts shadows the direction falls back to (0, 0, 1) and the visibility to 0.
   // The decal is still placed and the shadow still valid.
   const Case cases[] = {
       {"shadowing sun", true, sunDirection, 1.0f},
       {"sun without shadows", false, Point3F(0.0f, 0.0f, 1.0f), 0.0f},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.name);
      std::unique_ptr<LightInfo> sun(shadowingSun(sunDirection));
      sun->mCastShadows = entry.castShadows;
      lighting.setSpecialLight(0, sun.get());

      BasicSceneObjectLightingPlugin* plugin = pluginOf(player);
      // Each case starts from a new shadow, so nothing from the previous light carries over.
      plugin->dropShadow();
      plugin->refreshShadow(state.get());
      ProjectedShadow* shadow = plugin->getShadow();
      ASSERT_NE(shadow, nullptr);
      EXPECT_TRUE(shadow->isValid());
      DecalInstance* decal = shadow->decal();
      ASSERT_NE(decal, nullptr);
      // The normal points back towards the light: direction (0.6, 0, -0.8) gives normal (-0.6, 0,
      // 0.8).
      expectNear(decal->normal, -entry.expectedDirection);
      EXPECT_NEAR(decal->visibility, entry.expectedVisibility, 1e-4f);
      EXPECT_EQ(decal->flags, 13u);
      // Radius: half the scaled box diagonal; the decal spans the diameter.
      const F32 radius = 0.5f * Point3F(1.0f, 1.0f, 2.0f).len();
      EXPECT_NEAR(shadow->radius(), radius, 1e-5f);
      EXPECT_NEAR(decal->size, 2.0f * radius, 1e-5f);
      EXPECT_FLOAT_EQ(shadow->shadowLength(), 10.0f);
      // The decal stands at the box centre, the clip reaches the shadow length.
      expectNear(decal->position, Point3F(0.0f, 0.0f, 1.0f));
      EXPECT_FLOAT_EQ(decals.lastClip.x, 10.0f);
      EXPECT_FLOAT_EQ(decals.lastClip.y, 0.5f);
      // This sun is destroyed at the end of the iteration, so the light manager has to let go of
      // it first.
      lighting.unregisterAllLights();
   }
}

TEST_F(ProjectedShadowTest, WithoutAnyLightOrDecalManagerNothingIsPlaced)
{
   SceneObject* player = addObject(PlayerType, true);
   activateBasic();
   std::unique_ptr<SceneRenderState> state = makeState();
   BasicSceneObjectLightingPlugin* plugin = pluginOf(player);

   // The refresh creates the shadow object even without a light, which is why getShadow can be
   // dereferenced; only its decal is missing.
   plugin->refreshShadow(state.get());
   EXPECT_FALSE(plugin->getShadow()->isValid());
   EXPECT_TRUE(decals.decals.empty());

   std::unique_ptr<LightInfo> sun(shadowingSun(Point3F(0.0f, 0.0f, -1.0f)));
   lighting.setSpecialLight(0, sun.get());
   // Now there is a light, but the recording manager turns down the request for a decal.
   decals.refuse = true;
   plugin->refreshShadow(state.get());
   EXPECT_FALSE(plugin->getShadow()->isValid());

   decals.refuse = false;
   // A null instance is tolerated and counts as a failed refresh.
   DecalManager::instance = nullptr;
   plugin->refreshShadow(state.get());
   EXPECT_FALSE(plugin->getShadow()->isValid());
   DecalManager::instance = &decals;
   // Earlier failures are not remembered: the next refresh with everything in place succeeds on
   // the same shadow.
   plugin->refreshShadow(state.get());
   EXPECT_TRUE(plugin->getShadow()->isValid());

   // Dropping the shadow takes its decal away.
   plugin->dropShadow();
   // Exactly one, because the failed refreshes left no decal behind to be removed.
   EXPECT_EQ(decals.removed, 1);
   EXPECT_TRUE(decals.decals.empty());
}

TEST_F(ProjectedShadowTest, TheDecalIsClippedAgainOnlyWhenSomethingMovedBy0_0001)
{
   SceneObject* player = addObject(PlayerType, true);
   activateBasic();
   std::unique_ptr<SceneRenderState> state = makeState();
   std::unique_ptr<LightInfo> sun(shadowingSun(Point3F(0.0f, 0.0f, -1.0f)));
   lighting.setSpecialLight(0, sun.get());
   BasicSceneObjectLightingPlugin* plugin = pluginOf(player);

   plugin->refreshShadow(state.get());
   ASSERT_TRUE(plugin->getShadow()->isValid());
   // The first refresh must clip once; the counts in the steps below are running totals that
   // include it.
   const int first = decals.clips;
   EXPECT_EQ(first, 1);

   struct Step
   {
      Point3F position;
      int clips;
   };
   // A shift of 0.00005 and the way back stay under the 0.0001 threshold and keep the count at 1.
   // Moving 0.0002 along y raises it to 2, standing still there adds nothing, and 0.0003 along z
   // raises it to 3.
   const Step steps[] = {
       {Point3F(0.0f, 0.0f, 0.0f), 1},    {Point3F(0.00005f, 0.0f, 0.0f), 1},
       {Point3F(0.0f, 0.0f, 0.0f), 1},    {Point3F(0.0f, 0.0002f, 0.0f), 2},
       {Point3F(0.0f, 0.0002f, 0.0f), 2}, {Point3F(0.0f, 0.0002f, 0.0003f), 3},
   };
   for (const Step& step : steps)
   {
      moveTo(player, step.position);
      plugin->refreshShadow(state.get());
      // A refresh that skips the clipping still has to leave the shadow valid.
      EXPECT_TRUE(plugin->getShadow()->isValid());
      EXPECT_EQ(decals.clips, step.clips)
          << step.position.x << " " << step.position.y << " " << step.position.z;
   }

   // A changed light direction re-clips too.
   sun->setDirection(Point3F(0.0f, 0.1f, -1.0f));
   plugin->refreshShadow(state.get());
   EXPECT_EQ(decals.clips, 4);
}

TEST_F(ProjectedShadowTest, TextureSizesArePowersOfTwoWithinTheCardLimit)
{
   struct Case
   {
      F32 requested;
      U32 size;
   };
   // Sizes round up to the next power of two, so 100 gives 128 and 257 gives 512, then stay within
   // 4 and 2048. Zero, negative and NaN requests give the minimum. 1e30 and infinity do not fit an
   // integer, and converting them unchecked would be undefined, so they must be limited while
   // still floating point.
   const Case cases[] = {
       {100.0f, 128},
       {256.0f, 256},
       {1.0f * 256.0f, 256},
       {257.0f, 512},
       {5.0f, 8},
       {0.0f, 4},
       {1.0f, 4},
       {3.0f, 4},
       {-64.0f, 4},
       {2048.0f, 2048},
       {3000.0f, 2048},
       {1e30f, 2048},
       {std::numeric_limits<F32>::quiet_NaN(), 4},
       {std::numeric_limits<F32>::infinity(), 2048},
   };
   for (const Case& entry : cases)
      EXPECT_EQ(ProjectedShadow::textureSizeFor(entry.requested), entry.size) << entry.requested;
}

namespace
{
/// A plugin with a fixed score whose draws take time on the test clock and are logged.
class TimedPlugin : public BasicSceneObjectLightingPlugin
{
public:
   // There is no object behind this plugin, so the three overrides below replace what would need
   // one. The clock and the log are held by reference and must outlive the plugin. Constructing it
   // is enough to enter it in the global plugin list.
   TimedPlugin(const char* name, F32 score, F64 drawMs, F64 refreshMs, Platform::ManualTimeSource& clock,
               std::vector<std::string>& log)
       : BasicSceneObjectLightingPlugin(nullptr), mName(name), mScore(score), mDrawMs(drawMs),
         mRefreshMs(refreshMs), mClock(clock), mLog(log)
   {
   }
   F32 score() const override { return mScore; }
   // Only lets time pass, which shows whether refreshing counts towards the budget.
   void refreshShadow(const SceneRenderState*) override { mClock.advanceMilliseconds(mRefreshMs); }
   void drawShadow(const SceneRenderState*) override
   {
      // Logged in the order of the calls, so the log is the drawing order.
      mLog.push_back(mName);
      mClock.advanceMilliseconds(mDrawMs);
   }

private:
   std::string mName;
   F32 mScore;
   F64 mDrawMs;
   F64 mRefreshMs;
   Platform::ManualTimeSource& mClock;
   std::vector<std::string>& mLog;
};

// Runs frame updates on a manual clock, where time passes only when a plugin says so. The elapsed
// times are therefore exact and do not depend on the machine.
class ShadowBudgetTest : public ::testing::Test
{
protected:
   void SetUp() override { Platform::setTimeSource(&clock); }
   void TearDown() override
   {
      // The plugins leave the global list here, so the next test starts with an empty one.
      plugins.clear();
      Platform::setTimeSource(nullptr);
   }

   void add(const char* name, F32 score, F64 drawMs, F64 refreshMs = 0.0)
   {
      plugins.push_back(std::make_unique<TimedPlugin>(name, score, drawMs, refreshMs, clock, log));
   }

   /// Runs one frame's update and answers the draws in order.
   std::vector<std::string> runFrame()
   {
      log.clear();
      // Created while the manual clock is the time source, so it measures the time that the
      // plugins add.
      std::unique_ptr<PlatformTimer> timer(PlatformTimer::makeNative());
      SceneTest::PrivateScene scene;
      RenderPassManager pass;
      // A default view is enough, as the timed plugins ignore the state.
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState(), &pass);
      BasicSceneObjectLightingPlugin::updateShadows(&state, *timer);
      return log;
   }

   Platform::ManualTimeSource clock;
   std::vector<std::string> log;
   // Declared last and so destroyed first, before the clock and the log that the plugins refer to.
   std::vector<std::unique_ptr<TimedPlugin>> plugins;
};
} // namespace

TEST_F(ShadowBudgetTest, TheBestShadowsAreDrawnUntilFiveMillisecondsHavePassed)
{
   struct Case
   {
      const char* name;
      F64 drawMs;
      F64 refreshMs;
      std::vector<std::string> drawn;
      S32 elapsed;
   };
   // The time is tested before each draw. With 2 ms draws it reads 0, 2 and 4, so three are drawn,
   // and 6 stops the fourth. The elapsed value is the last reading taken: four 1 ms draws report 3
   // because nothing is read after the final one. At 4.9 ms the readings are 4.9 and 9.8, the
   // latter reported as 9.
   const Case cases[] = {
       {"2 ms draws: tested before each", 2.0, 0.0, {"c", "b", "a"}, 6},
       {"slow refreshes do not count", 1.0, 10.0, {"c", "b", "a", "d"}, 3},
       {"one slow draw ends the frame", 7.0, 0.0, {"c"}, 7},
       {"4.9 ms draws", 4.9, 0.0, {"c", "b"}, 9},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.name);
      // Removes the previous case's plugins from the global list; otherwise they would be drawn
      // and counted again.
      plugins.clear();
      // Added out of score order, so the expected c, b, a, d can only come from sorting.
      add("a", 1.0f, entry.drawMs, entry.refreshMs);
      add("b", 2.0f, entry.drawMs, entry.refreshMs);
      add("c", 3.0f, entry.drawMs, entry.refreshMs);
      add("d", 0.5f, entry.drawMs, entry.refreshMs);
      EXPECT_EQ(runFrame(), entry.drawn);
      EXPECT_EQ(BasicSceneObjectLightingPlugin::smActivePlugins, 4);
      EXPECT_EQ(BasicSceneObjectLightingPlugin::smShadowsUpdated, S32(entry.drawn.size()));
      EXPECT_EQ(BasicSceneObjectLightingPlugin::smElapsedUpdateMs, entry.elapsed);
   }

   plugins.clear();
   // With no plugins the counters must drop to 0 instead of keeping the previous frame's values.
   EXPECT_TRUE(runFrame().empty());
   EXPECT_EQ(BasicSceneObjectLightingPlugin::smActivePlugins, 0);
   EXPECT_EQ(BasicSceneObjectLightingPlugin::smShadowsUpdated, 0);
   EXPECT_EQ(BasicSceneObjectLightingPlugin::smElapsedUpdateMs, 0);
}

TEST_F(ShadowBudgetTest, EqualScoresKeepTheirOrderAndNaNGoesLast)
{
   // NaN compares false with everything, so a plain comparison would give the sort an inconsistent
   // order. These entries have to be placed last explicitly.
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   add("nan1", nan, 0.0);
   add("low", 1.0f, 0.0);
   add("equal1", 5.0f, 0.0);
   add("nan2", nan, 0.0);
   add("equal2", 5.0f, 0.0);
   // Only half a point above the equal ones and added after two of them. It would stay behind
   // those if score differences were cut to whole numbers.
   add("close", 5.5f, 0.0);
   add("equal3", 5.0f, 0.0);
   add("high", 100.0f, 0.0);
   const std::vector<std::string> expected = {"high",   "close", "equal1", "equal2",
                                              "equal3", "low",   "nan1",   "nan2"};
   // The draws take no time, so the budget never ends the frame and all eight appear.
   EXPECT_EQ(runFrame(), expected);
   // The order holds from frame to frame.
   EXPECT_EQ(runFrame(), expected);
}

TEST_F(ProjectedShadowTest, TheRealManagerClipsTheShadowOntoTheFloorAndItsClearDropsIt)
{
   VL2Test::TempFolder folder;
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   // The mission file is set to a path in the temporary folder before the real manager is created,
   // which keeps anything derived from that path out of the source tree.
   eval(("$Client::MissionFile = \"" + folder.file("level.mis") + "\";").c_str());
   // A local object that the scene and the global instance pointer will refer to, so both
   // references are undone before the test returns.
   DecalManager manager;
   scene.manager.insertObject(&manager);
   DecalManager::instance = &manager;
   // A solid 20 units square and 1 thick whose top lies at z = 0, where the player stands.
   SceneObject* floor = DecalTest::addSolid(scene.manager, Point3F(-10, -10, -1), Point3F(10, 10, 0));
   SceneObject* player = addObject(PlayerType, true);
   activateBasic();
   std::unique_ptr<LightInfo> sun(shadowingSun(Point3F(0.0f, 0.0f, -1.0f)));
   lighting.setSpecialLight(0, sun.get());
   std::unique_ptr<SceneRenderState> state = makeState();

   BasicSceneObjectLightingPlugin* plugin = pluginOf(player);
   plugin->refreshShadow(state.get());
   ASSERT_TRUE(plugin->getShadow() && plugin->getShadow()->isValid());
   DecalInstance* decal = plugin->getShadow()->decal();
   ASSERT_NE(decal, nullptr);
   // The shadow's decal is stored with the manager's data like other decals, as the first item of
   // a single sphere.
   ASSERT_EQ(manager.data()->spheres().size(), 1u);
   EXPECT_EQ(manager.data()->spheres()[0]->items[0], decal);
   // Clipped 10 units behind the decal at the box centre: the floor's top, under the shadow.
   ASSERT_TRUE(decal->hasGeometry());
   // The decal itself sits at z = 1, so vertices at 0 show that it was projected down onto the
   // floor.
   for (U32 i = 0; i < decal->vertCount; i++)
      EXPECT_NEAR(decal->verts[i].point.z, 0.0f, 1e-4f);
   // Placing a shadow must not mark the decal data as changed.
   EXPECT_FALSE(manager.isDirty());

   manager.clearData();
   // Clearing deletes the decal, so the plugin has to give up the shadow that pointed to it.
   EXPECT_EQ(plugin->getShadow(), nullptr);
   EXPECT_FALSE(manager.data());

   // Undone by hand because the sun, the manager and the mounted root are locals that are gone
   // before TearDown runs. The recording manager is put back so that TearDown finds a living
   // instance.
   lighting.unregisterAllLights();
   lighting.deactivate();
   DecalManager::instance = &decals;
   scene.manager.extractObject(floor);
   // The floor was not created through addObject, so the fixture does not delete it.
   delete floor;
   scene.manager.extractObject(&manager);
   Korvex::FS::mountSystem().unmount(root.get());
}

// A shadow gains one point of score for each whole second without a new texture. A decal smaller
// than the fade-end pixel size is not wanted and fails its refresh until it is large enough again.
TEST_F(ProjectedShadowTest, ScoresGrowWithAgeAndDecalsBelowTheFadeEndAreLetGo)
{
   // The destructor resets the time source even when an assertion leaves the test early, so the
   // global never points at a destroyed clock.
   struct ClockScope
   {
      ClockScope() { Platform::setTimeSource(&clock); }
      ~ClockScope() { Platform::setTimeSource(nullptr); }
      Platform::ManualTimeSource clock{S64(10) * 1000000000};
   } time;
   SceneObject* player = addObject(PlayerType, true);
   activateBasic();
   std::unique_ptr<SceneRenderState> state = makeState();
   std::unique_ptr<LightInfo> sun(shadowingSun(Point3F(0.6f, 0.0f, -0.8f)));
   lighting.setSpecialLight(0, sun.get());
   BasicSceneObjectLightingPlugin* plugin = pluginOf(player);
   plugin->refreshShadow(state.get());
   ProjectedShadow* shadow = plugin->getShadow();
   ASSERT_NE(shadow, nullptr);
   ASSERT_TRUE(shadow->isValid());
   // The later checks use the difference from this value, so the part of the score that does not
   // depend on age cancels out.
   const F32 fresh = shadow->score();

   // Waits add up while the gain counts whole seconds: 3000 ms gives 3, 3999 ms still 3, and 4000
   // ms gives 4. Nothing is drawn in between, so the age keeps growing.
   const struct
   {
      F64 waitMs;
      F32 gained;
   } waits[] = {{3000.0, 3.0f}, {999.0, 3.0f}, {1.0, 4.0f}};
   for (const auto& wait : waits)
   {
      time.clock.advanceMilliseconds(wait.waitMs);
      plugin->refreshShadow(state.get());
      EXPECT_NEAR(shadow->score() - fresh, wait.gained, 1e-3f) << wait.waitMs;
   }

   // The fade sizes are taken at each refresh.
   eval("$pref::ProjectedShadow::fadeEndPixelSize = 1000000;");
   plugin->refreshShadow(state.get());
   // No decal here covers a million pixels, so the refresh fails although light and decal manager
   // are unchanged.
   EXPECT_FALSE(shadow->isValid());
   EXPECT_FALSE(shadow->wantsRender(state.get()));
   eval("$pref::ProjectedShadow::fadeEndPixelSize = 35;");
   plugin->refreshShadow(state.get());
   // The same shadow object recovers once the limit is back within reach.
   EXPECT_TRUE(shadow->isValid());
   EXPECT_TRUE(shadow->wantsRender(state.get()));
   lighting.unregisterAllLights();
}
