/*
 * Tests how light managers are found, switched, tied to scenes and asked for lights, and how they
 * pack those lights into shader constants. TestLightManager stands in for a real manager and
 * records the calls it gets, while BasicLightManager and AdvancedLightManager appear where their
 * own behaviour counts. Lookup by name, the active manager, the activation signal, the callback
 * slots and the material manager are shared by the whole process, so tests undo what they change
 * there. Script callbacks and host functions append to logs, which turns the order of activations
 * into a string to compare.
 */
#include "lighting/lightManager.h"
#include "lighting/advanced/advancedLightManager.h"

#include "console/consoleInternal.h"
#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"
#include "gfx/recordingDevice.h"
#include "lighting/sceneLight.h"
#include "materials/materialManager.h"
#include "materials/recordedConstants.h"
#include "math/mFrustum.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/objectTypes.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// These setters fill the slots through which a host receives the two callbacks; passing null
// empties a slot again.
extern "C" void set_cbonLightManagerActivate(void (*)(const char*));
extern "C" void set_cbonLightManagerDeactivate(void (*)(const char*));

namespace
{
// The slots take plain function pointers without a user argument, so the host functions have to
// write to a global.
std::string gHostLightLog;
void hostLightManagerActivate(const char* name)
{
   gHostLightLog += std::string("+") + name;
}
void hostLightManagerDeactivate(const char* name)
{
   gHostLightLog += std::string("-") + name;
}
} // namespace

namespace
{
/// A manager that any device runs and that records its activations.
class TestLightManager : public LightManager
{
public:
   // Passing false for 'compatible' gives a manager that can be found by name but that a scene
   // refuses to activate.
   TestLightManager(const char* name, const char* id, bool compatible = true)
       : LightManager(name, id), mCompatible(compatible)
   {
   }
   bool isCompatible() const override { return mCompatible; }
   // Counts the call and attaches nothing, so an extension found on a new light did not come from
   // this class.
   void addLightInfoEx(LightInfo* light) override { extended++; }
   bool lightScene(const char* callbackName, U32 mode) override
   {
      // Name and mode are joined with a space, as in "done 2"; an empty callback name leaves the
      // leading space in " 0". The callback itself is not run.
      lightings.push_back(std::string(callbackName) + " " + std::to_string(mode));
      return true;
   }

   int extended = 0;
   std::vector<std::string> lightings;

private:
   bool mCompatible;
};

std::vector<std::string> gLightSignals;
// Receives the manager's short id, not its full name, and appends "+" or "-" for the new state.
void recordLightSignal(const char* id, bool activated)
{
   gLightSignals.push_back(std::string(id) + (activated ? "+" : "-"));
}

class LightManagerTest : public ScriptRunTest::ScriptFixture
{
protected:
   void TearDown() override
   {
      // Locals of the test body are already destroyed here, so tests deactivate their stack
      // managers themselves. This handles a manager that outlives the body, and does so before the
      // script fixture is torn down.
      if (LightManager* active = LightManager::getActiveLM())
         active->deactivate();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A point light of white colour at the position.
   static void placePoint(LightInfo& light, const Point3F& position, F32 range)
   {
      light.mType = LightInfo::Point;
      light.mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      light.mRange = Point3F(range, range, range);
      light.setPosition(position);
   }
};
} // namespace

TEST_F(LightManagerTest, NamesAreFoundIgnoringCaseAndListedWithTabs)
{
   // Constructing a manager is enough to make it findable; no separate registration call is
   // needed.
   TestLightManager first("First Lighting", "FL");
   TestLightManager second("Second Lighting", "SL");
   EXPECT_EQ(LightManager::findByName("first lighting"), &first);
   EXPECT_EQ(LightManager::findByName("SECOND LIGHTING"), &second);
   EXPECT_EQ(LightManager::findByName("Third"), nullptr);
   // Each name is followed by a tab, the last one included, so splitting the list on tabs leaves
   // an empty final piece.
   EXPECT_EQ(eval("return getLightManagerNames();"), "First Lighting\tSecond Lighting\t");
   // The functions without arguments take any count: extra ones are ignored, not refused.
   EXPECT_EQ(eval("return getLightManagerNames(1, 2);"), "First Lighting\tSecond Lighting\t");
}

TEST_F(LightManagerTest, SwitchingThroughTheSceneRunsCallbacksAndTheSignal)
{
   TestLightManager first("First Lighting", "FL");
   TestLightManager second("Second Lighting", "SL");
   TestLightManager unable("Unable Lighting", "UL", false);
   SceneTest::PrivateScene scene;

   EXPECT_EQ(eval("return getActiveLightManager();"), "");
   // With no manager active, a reset has nothing to restart and must simply return.
   eval("resetLightManager();");
   eval("function onLightManagerActivate(%name) { $lmLog = $lmLog @ \"+\" @ %name; }"
        "function onLightManagerDeactivate(%name) { $lmLog = $lmLog @ \"-\" @ %name; }"
        "$lmLog = \"\";");

   EXPECT_TRUE(scene.manager.setLightManager("first lighting"));
   EXPECT_TRUE(first.isActive());
   EXPECT_EQ(first.getSceneManager(), &scene.manager);
   EXPECT_EQ(eval("return getActiveLightManager();"), "First Lighting");
   // Choosing the manager that is already active succeeds but restarts nothing: the log below
   // holds a single "+First Lighting".
   EXPECT_TRUE(scene.manager.setLightManager("First Lighting"));
   // An incompatible manager and an unknown name are both refused before the current one is
   // deactivated, so neither leaves an entry in the log.
   EXPECT_FALSE(scene.manager.setLightManager("Unable Lighting"));
   EXPECT_FALSE(scene.manager.setLightManager("Nobody"));
   EXPECT_TRUE(scene.manager.setLightManager("Second Lighting"));
   EXPECT_FALSE(first.isActive());
   EXPECT_EQ(LightManager::getActiveLM(), &second);
   // The old manager is deactivated before the new one is activated, hence "-First" ahead of
   // "+Second".
   EXPECT_EQ(eval("return $lmLog;"), "+First Lighting-First Lighting+Second Lighting");

   eval("$lmLog = \"\"; resetLightManager(); resetLightManager(\"extra\");");
   // Each of the two resets contributes one "-Second+Second" pair, and the extra argument changes
   // nothing.
   EXPECT_EQ(eval("return $lmLog;"), "-Second Lighting+Second Lighting-Second Lighting+Second Lighting");
   EXPECT_EQ(eval("return getActiveLightManager(\"extra\");"), "Second Lighting");
   // A reset activates the manager for the scene it had before, so the link must survive the
   // deactivation in between.
   EXPECT_EQ(second.getSceneManager(), &scene.manager);

   // A host's functions in the slots take the place of the script functions.
   set_cbonLightManagerActivate(hostLightManagerActivate);
   set_cbonLightManagerDeactivate(hostLightManagerDeactivate);
   gHostLightLog.clear();
   eval("$lmLog = \"\";");
   EXPECT_TRUE(scene.manager.setLightManager("First Lighting"));
   EXPECT_EQ(gHostLightLog, "-Second Lighting+First Lighting");
   // The script functions still exist, yet they are not called while the slots are filled.
   EXPECT_EQ(eval("return $lmLog;"), "");
   // The slots outlast this test; left filled, they would take the callbacks away from the script
   // functions of later tests.
   set_cbonLightManagerActivate(nullptr);
   set_cbonLightManagerDeactivate(nullptr);
   first.deactivate();
}

// Each callback has two faces, an export slot for a host and a declaration in the global script
// namespace, and both must carry the same documentation.
TEST_F(LightManagerTest, TheTwoCallbacksAreDeclaredForScriptsAndHosts)
{
   const struct
   {
      const char* name;
      const char* slot;
      const char* doc;
   } cases[] = {
       {"onLightManagerActivate", "cbonLightManagerActivate",
        "A callback called by the engine when a light manager is activated.\n@param name The name of the "
        "light manager being activated.\n@ingroup Lighting\n"},
       {"onLightManagerDeactivate", "cbonLightManagerDeactivate",
        "A callback called by the engine when a light manager is deactivated.\n@param name The name of the "
        "light manager being deactivated.\n@ingroup Lighting\n"},
   };
   for (const auto& c : cases)
   {
      const std::string prototype = std::string("void ") + c.name + "( const char *name )";
      const EngineFunctionInfo* slot = ConsoleTest::findExport(c.slot);
      // Asserted rather than expected, since the pointer is dereferenced in the lines that follow.
      ASSERT_NE(slot, nullptr) << c.name;
      // A callout runs from the engine to the host, so the export stands for a slot to fill, not a
      // function to call.
      EXPECT_TRUE(slot->isCallout()) << c.name;
      EXPECT_STREQ(slot->qualifiedName().chars(), c.name);
      EXPECT_EQ(slot->prototypeString(), prototype);
      EXPECT_STREQ(slot->docString(), c.doc);

      const NamespaceEntry* declared = ConsoleTest::findGlobalCallbackDeclaration(c.name);
      ASSERT_NE(declared, nullptr) << c.name;
      EXPECT_STREQ(declared->mUsage, c.doc);
      // The console shows the script form: argument names without their native types.
      EXPECT_EQ(std::string(declared->getPrototypeString().chars()),
                std::string("void ") + c.name + "(  name )");
   }
}

TEST_F(LightManagerTest, AManagerOrASceneThatGoesIsForgottenByTheOther)
{
   // A manager deactivated and deleted while the scene still names it: the scene's next switch
   // would call the deleted manager (a shape test's manager crashed the next one's set-up so).
   {
      SceneTest::PrivateScene scene;
      // Held by a unique_ptr so that it can be deleted while the scene is still alive.
      auto gone = std::make_unique<TestLightManager>("Gone Lighting", "GL");
      EXPECT_TRUE(scene.manager.setLightManager("Gone Lighting"));
      gone->deactivate();
      // Deactivation alone leaves the scene's pointer set; deleting the manager is what clears it.
      EXPECT_EQ(scene.manager.getLightManager(), gone.get()) << "kept for resetLightManager";
      gone.reset();
      EXPECT_EQ(scene.manager.getLightManager(), nullptr);
      TestLightManager next("Next Lighting", "NL");
      // This is the step that would reach through the old pointer if the scene had kept it.
      EXPECT_TRUE(scene.manager.setLightManager("Next Lighting"));
      EXPECT_TRUE(next.isActive());
      next.deactivate();
   }
   // A scene deleted first, and one switched away from: the managers no longer point at them.
   TestLightManager first("First Lighting", "FL");
   TestLightManager second("Second Lighting", "SL");
   {
      SceneTest::PrivateScene scene;
      EXPECT_TRUE(scene.manager.setLightManager("First Lighting"));
      EXPECT_TRUE(scene.manager.setLightManager("Second Lighting"));
   }
   // The scene has to clear its address in the managers when it ends; 'first' was switched away
   // from and 'second' was the current one.
   EXPECT_EQ(second.getSceneManager(), nullptr);
   second.deactivate();
   // A manager activated for a scene directly, which the scene does not name, forgets it as well.
   {
      SceneTest::PrivateScene scene;
      // Activating directly bypasses setLightManager, so the link runs one way: the manager knows
      // the scene, but the scene has no pointer through which to find the manager.
      first.activate(&scene.manager);
   }
   EXPECT_EQ(first.getSceneManager(), nullptr);
   first.deactivate();
}

TEST_F(LightManagerTest, ASceneThatGoesDeactivatesTheManagerActiveForIt)
{
   eval("function onLightManagerDeactivate(%name) { $lmLog = $lmLog @ \"-\" @ %name; }");
   struct Case
   {
      const char* what;
      bool otherSceneTookIt; // a second scene activated the same manager before the first went
      bool activeAfter;
      const char* log;
   };
   const Case cases[] = {
       {"the manager of the scene that goes", false, false, "-Own Lighting"},
       {"a manager another scene activated since", true, true, ""},
   };
   for (const Case& c : cases)
   {
      // Declared outside the inner block, with the second scene, so that both are still there to
      // inspect once the first scene has gone.
      TestLightManager own("Own Lighting", "OL");
      SceneTest::PrivateScene other;
      {
         SceneTest::PrivateScene scene;
         EXPECT_TRUE(scene.manager.setLightManager("Own Lighting")) << c.what;
         if (c.otherSceneTookIt)
         {
            // Now both scenes name the manager, but it is active for the second one, so the end of
            // the first must not switch it off.
            EXPECT_TRUE(other.manager.setLightManager("Own Lighting")) << c.what;
         }
         // Cleared after the switches, so the log shows just what the end of the scene causes.
         eval("$lmLog = \"\";");
      }
      EXPECT_EQ(own.isActive(), c.activeAfter) << c.what;
      EXPECT_EQ(LightManager::getActiveLM(), c.activeAfter ? &own : nullptr) << c.what;
      EXPECT_EQ(eval("return $lmLog;"), c.log) << c.what;
      // In the second case the manager is still active and would otherwise go out of scope in that
      // state.
      if (own.isActive())
         own.deactivate();
   }
}

TEST_F(LightManagerTest, ActivatingBasicLightingAsksForARebuildOfEveryMaterial)
{
   // The material manager is one global object. The test creates it when it is absent and later
   // destroys it just in that case, leaving another owner's instance alone.
   const bool ownsMaterials = MaterialManager::get() == nullptr;
   if (ownsMaterials)
      MaterialManager::createGlobal();
   // Switched on beforehand, so that finding it off after the activation proves the activation
   // changed it.
   MaterialManager::get()->setPrePassEnabled(true);
   gLightSignals.clear();
   LightManager::activateSignal().insertByOrder(&recordLightSignal);
   {
      BasicLightManager basic;
      EXPECT_EQ(std::string(basic.getName().chars()), "Basic Lighting");
      // A manager can be activated without a scene; the material changes below do not depend on
      // one.
      basic.activate(nullptr);
      EXPECT_FALSE(MaterialManager::get()->isPrePassEnabled());
      EXPECT_TRUE(MaterialManager::get()->isReinitPending());
      basic.deactivate();
   }
   // The signal reports the id "BLM", while lookups and script callbacks use the name "Basic
   // Lighting".
   EXPECT_EQ(gLightSignals, (std::vector<std::string>{"BLM+", "BLM-"}));
   // The signal outlives the test, so a delegate left in it would keep recording the activations
   // of later tests.
   LightManager::activateSignal().removeDelegate(&recordLightSignal);
   if (ownsMaterials)
      MaterialManager::destroyGlobal();
}

TEST_F(LightManagerTest, BasicLightingNeedsPixelShadersAboveVersionOne)
{
   // The rows below need their own device to be the current one, which an existing device would
   // prevent.
   if (GFXDevice::get())
      GTEST_SKIP() << "a device is already current";
   BasicLightManager basic;
   // Without any device the answer is no, not a crash.
   EXPECT_FALSE(basic.isCompatible());
   const struct
   {
      F32 version;
      bool compatible;
   } rows[] = {{0.0f, false}, {1.0f, false}, {1.1f, true}, {2.0f, true}, {3.0f, true}};
   for (const auto& row : rows)
   {
      // Created anew for each row: constructing it makes it the current device, and it is gone
      // before the next row builds its own.
      GFXTest::RecordingDevice device;
      device.storeShaderModelVersion(row.version);
      ASSERT_EQ(GFXDevice::get(), &device);
      EXPECT_EQ(basic.isCompatible(), row.compatible) << row.version;
   }
}

TEST_F(LightManagerTest, BasicLightingFogsInTheMaterialUnlessAPrePassBinGathersDepth)
{
   const bool ownsMaterials = MaterialManager::get() == nullptr;
   if (ownsMaterials)
      MaterialManager::createGlobal();
   SceneTest::PrivateScene scene;
   BasicLightManager basic;

   // No diffuse pass: no pre-pass bin, so materials keep their own fog.
   scene.manager.setPostEffectFog(true);
   // The flag is set to the opposite of the expected result before each activation, so a manager
   // that left it alone would fail.
   basic.activate(&scene.manager);
   EXPECT_FALSE(scene.manager.usePostEffectFog());
   basic.deactivate();

   // A diffuse pass whose pre-pass bin gathers no depth leaves fog in the materials too.
   RenderPassManager* pass = new RenderPassManager;
   // The name matters: the pre-pass bin is looked up in the pass registered under it.
   ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
   // The first argument decides whether the bin gathers depth. With false the bin is still found,
   // but fog stays in the materials.
   RenderPrePassMgr* colourOnly = new RenderPrePassMgr(false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(colourOnly->registerWithSim());
   pass->addManager(colourOnly);
   EXPECT_EQ(LightManager::findPrePassBin(), colourOnly);
   scene.manager.setPostEffectFog(true);
   basic.activate(&scene.manager);
   EXPECT_FALSE(scene.manager.usePostEffectFog());
   // The bin found at activation goes with the deactivation.
   SimObjectPtr<SimObject> colourOnlyRef = colourOnly;
   basic.deactivate();
   EXPECT_TRUE(colourOnlyRef.isNull());
   // The bin is also taken out of the pass, so the pass holds no pointer to a deleted bin.
   EXPECT_EQ(pass->getManagerCount(), 0);

   // A depth-gathering pre-pass bin makes fog a post effect.
   RenderPrePassMgr* depth = new RenderPrePassMgr(true, GFXFormatR8G8B8A8);
   ASSERT_TRUE(depth->registerWithSim());
   pass->addManager(depth);
   scene.manager.setPostEffectFog(false);
   basic.activate(&scene.manager);
   EXPECT_TRUE(scene.manager.usePostEffectFog());
   SimObjectPtr<SimObject> depthRef = depth;
   basic.deactivate();
   EXPECT_TRUE(depthRef.isNull());
   EXPECT_EQ(LightManager::findPrePassBin(), nullptr);

   // The pass was created by the test and is not removed by the light manager, unlike its pre-pass
   // bin.
   pass->deleteObject();
   if (ownsMaterials)
      MaterialManager::destroyGlobal();
}

TEST_F(LightManagerTest, NewLightsCarryEveryManagersExtensions)
{
   TestLightManager first("First Lighting", "FL");
   // Constructed but not activated: extensions are gathered from existing managers, whether or not
   // they are active.
   AdvancedLightManager advanced;
   LightInfo* light = LightManager::createLightInfo();
   EXPECT_EQ(first.extended, 1);
   EXPECT_NE(light->getExtension<LightMapParams>(), nullptr);
   // The caller owns a light returned by createLightInfo.
   delete light;
}

TEST_F(LightManagerTest, TheSunStandsFarAgainstItsDirectionAndLeavesWithItsLight)
{
   TestLightManager manager("First Lighting", "FL");
   LightInfo* fallback = manager.getDefaultLight();
   ASSERT_NE(fallback, nullptr);
   EXPECT_EQ(manager.getSpecialLight(0, true), fallback);
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);

   LightInfo sun;
   sun.setDirection(VectorF(0.0f, 0.0f, -1.0f));
   // Must come before setSpecialLight, which uses the cull position at that moment to place the
   // sun.
   manager.setCullPosition(Point3F(5.0f, 6.0f, 7.0f));
   manager.setSpecialLight(0, &sun);
   // The sun is put 10000 units against its direction: (5, 6, 7) - 10000 × (0, 0, -1) = (5, 6,
   // 10007).
   EXPECT_NEAR(sun.getPosition().z, 7.0f + 10000.0f, 1e-2f);
   EXPECT_NEAR(sun.getPosition().x, 5.0f, 1e-3f);
   EXPECT_FLOAT_EQ(sun.mRange.y, 2000000.0f);
   EXPECT_EQ(manager.getDefaultLight(), &sun);
   // Filling the special slot registers the light as well, without a registerGlobalLight call.
   ASSERT_EQ(manager.registeredLights().size(), 1u);

   // One call undoes both: the light leaves the registered list and its special slot becomes
   // empty.
   manager.unregisterGlobalLight(&sun);
   EXPECT_TRUE(manager.registeredLights().empty());
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);
}

TEST_F(LightManagerTest, QueriesRankLightsByWhatReachesThem)
{
   TestLightManager manager("First Lighting", "FL");
   // Queries read from the active manager, so it has to be active even though no scene is
   // involved.
   manager.activate(nullptr);
   LightInfo near;
   placePoint(near, Point3F(9.0f, 0.0f, 0.0f), 10.0f);
   LightInfo dim;
   placePoint(dim, Point3F(1.0f, 0.0f, 0.0f), 10.0f);
   // Half as bright as 'near' but at distance 1 rather than 9, so the closer light still ranks
   // higher.
   dim.mBrightness = 0.5f;
   LightInfo outOfReach;
   placePoint(outOfReach, Point3F(100.0f, 0.0f, 0.0f), 10.0f);
   LightInfo sun;
   sun.mType = LightInfo::Vector;
   manager.registerGlobalLight(&near, nullptr);
   manager.registerGlobalLight(&outOfReach, nullptr);
   manager.registerGlobalLight(&dim, nullptr);
   manager.setSpecialLight(0, &sun);

   LightQuery query(8);
   query.init(Point3F(0.0f, 0.0f, 0.0f), 1.0f);
   LightInfo* lights[8] = {};
   // Four lights are registered, but the one at distance 100 with range 10 scores 0 and is left
   // out.
   ASSERT_EQ(query.getLights(lights, 8), 3u);
   EXPECT_EQ(lights[0], &sun);
   // The largest float puts the sun ahead of any local light, although it was registered last.
   EXPECT_FLOAT_EQ(sun.mScore, FLT_MAX);
   EXPECT_EQ(lights[1], &dim);
   EXPECT_EQ(lights[2], &near);
   EXPECT_NEAR(near.mScore, 0.00004f, 1e-9f);
   EXPECT_FLOAT_EQ(outOfReach.mScore, 0.0f);

   LightQuery small(2);
   small.init(Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
   // The capacity given to the query limits the result, not the size of the caller's array: three
   // lights qualify and two are returned.
   EXPECT_EQ(small.getLights(lights, 8), 2u);

   // Into a render instance's eight slots at most four go, the best first.
   LightInfo more[2];
   for (LightInfo& light : more)
   {
      placePoint(light, Point3F(0.0f, 2.0f, 0.0f), 10.0f);
      manager.registerGlobalLight(&light, nullptr);
   }
   LightInfo* slots[8] = {};
   // Five lights now reach the origin: the sun, 'dim', 'near' and the two new ones. Four are
   // written, so slot 4 keeps the null it was initialised with.
   EXPECT_EQ(LightQuery::gatherInto(slots, Point3F(0.0f, 0.0f, 0.0f), 1.0f), 4u);
   EXPECT_EQ(slots[0], &sun);
   EXPECT_EQ(slots[4], nullptr);
   manager.deactivate();

   LightQuery idle(4);
   idle.init(Point3F(0.0f, 0.0f, 0.0f), 1.0f);
   // Once the manager is deactivated, a query finds nothing, even though the lights still exist.
   EXPECT_EQ(idle.getLights(lights, 4), 0u);
}

TEST_F(LightManagerTest, SceneLightingModesAndNoLightingWithoutAManager)
{
   const struct
   {
      const char* text;
      // Modes are matched ignoring case; an unknown word, an empty string and null all give 0.
      U32 mode;
   } cases[] = {{"forceAlways", 1}, {"FORCEALWAYS", 1}, {"forceWritable", 2}, {"loadonly", 4}, {"", 0},
                {"always", 0},      {nullptr, 0}};
   for (const auto& entry : cases)
      EXPECT_EQ(LightManager::lightSceneMode(entry.text), entry.mode) << (entry.text ? entry.text : "null");
   // Script sees false as "0" when no manager is active, whatever mode is asked for.
   EXPECT_EQ(eval("return lightScene();"), "0");
   EXPECT_EQ(eval("return lightScene(\"done\", \"forceAlways\");"), "0");
   EXPECT_EQ(eval("return setShadowManager(\"any\");"), "1");
}

namespace
{
/// A light object of the scene owning one point light.
class LightBox : public SceneTest::BoxObject, public ISceneLight
{
public:
   // The type mask is what lets the manager pick this box out among the scene's objects.
   LightBox() : SceneTest::BoxObject(LightObjectType) {}
   // Registers a pointer to a member, so the box must stay alive while the light is registered.
   void submitLights(LightManager* manager, bool) override { manager->registerGlobalLight(&light, this); }
   LightInfo light;
};
} // namespace

TEST_F(LightManagerTest, LightObjectsInsideTheFrustumSubmitTheirLights)
{
   SceneTest::PrivateScene scene;
   LightBox* ahead = new LightBox;
   LightBox* behind = new LightBox;
   for (LightBox* box : {ahead, behind})
   {
      box->setObjBox(Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
      scene.objects.push_back(box);
   }
   // The camera stands at y = 1 and looks along +y, so y = 20 lies within its view and y = -20
   // behind it.
   MatrixF at;
   at.setPosition(Point3F(0.0f, 20.0f, 0.0f));
   ahead->setTransform(at);
   at.setPosition(Point3F(0.0f, -20.0f, 0.0f));
   behind->setTransform(at);
   scene.manager.insertObject(ahead);
   scene.manager.insertObject(behind);
   // A plain object of another type is never asked.
   scene.addAt(Point3F(-1.0f, 10.0f, -1.0f), Point3F(1.0f, 12.0f, 1.0f));

   TestLightManager manager("Scene Lighting", "SL");
   manager.activate(&scene.manager);
   MatrixF camera;
   camera.setPosition(Point3F(0.0f, 1.0f, 0.0f));
   // A 90 degree view along +y.
   const ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 100.0f, camera);

   struct Case
   {
      const char* what;
      const ViewFrustum* frustum;
      bool staticLighting;
      std::vector<LightInfo*> lights;
   };
   const Case cases[] = {
       {"the frustum's lights", &frustum, false, {&ahead->light}},
       {"static lighting takes all", &frustum, true, {&ahead->light, &behind->light}},
       {"no frustum takes all", nullptr, false, {&ahead->light, &behind->light}},
   };
   for (const Case& entry : cases)
   {
      // Registrations add up, so the list is emptied before each case.
      manager.unregisterAllLights();
      manager.registerGlobalLights(entry.frustum, entry.staticLighting);
      std::vector<LightInfo*> got(manager.registeredLights().begin(), manager.registeredLights().end());
      // Both lists are sorted by address because the order of registration is not under test;
      // comparing them whole still catches a light registered twice.
      std::sort(got.begin(), got.end());
      std::vector<LightInfo*> want = entry.lights;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << entry.what;
   }

   // The object the player controls submits its lights from anywhere, once.
   const SceneManager::ControlObjectQuery savedQuery = SceneManager::controlObjectQuery();
   for (LightBox* control : {behind, ahead})
   {
      // The query is set from a lambda without captures, so the current control object reaches it
      // through a static.
      static LightBox* sControl;
      sControl = control;
      SceneManager::setControlObjectQuery([]() -> SceneObject* { return sControl; });
      manager.unregisterAllLights();
      manager.registerGlobalLights(&frustum, false);
      std::vector<LightInfo*> got(manager.registeredLights().begin(), manager.registeredLights().end());
      std::sort(got.begin(), got.end());
      std::vector<LightInfo*> want = {&ahead->light, &behind->light};
      // The object in view is found by the frustum and is also the control object, yet its light
      // must appear once.
      if (control == ahead)
         want = {&ahead->light};
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << (control == ahead ? "control object in view" : "control object behind");
   }
   // The query belongs to the whole process, and the one set here refers to a box of this test.
   SceneManager::setControlObjectQuery(savedQuery);

   // The frustum's position becomes the cull position the sun is placed from.
   manager.unregisterAllLights();
   manager.registerGlobalLights(&frustum, false);
   LightInfo sun;
   sun.setDirection(VectorF(0.0f, 0.0f, -1.0f));
   manager.setSpecialLight(0, &sun);
   // The sun's direction has no y part, so its y is the camera's own, 1.
   EXPECT_NEAR(sun.getPosition().y, 1.0f, 1e-3f);
   manager.deactivate();
}

TEST_F(LightManagerTest, SceneLightingAndTheExportsOfTheScriptFunctions)
{
   TestLightManager first("First Lighting", "FL");
   SceneTest::PrivateScene scene;
   ASSERT_TRUE(scene.manager.setLightManager("First Lighting"));
   // Without arguments: no callback and mode 0.
   EXPECT_EQ(eval("return lightScene();"), "1");
   EXPECT_EQ(eval("return lightScene(\"done\", \"forceWritable\");"), "1");
   // The first call gives no arguments and is recorded as an empty name and mode 0;
   // "forceWritable" arrives as mode 2.
   EXPECT_EQ(first.lightings, (std::vector<std::string>{" 0", "done 2"}));

   ConsoleTest::expectExportPrototypes({
       {"fngetActiveLightManager", "const char* getActiveLightManager()"},
       {"fngetLightManagerNames", "String getLightManagerNames()"},
       {"fnlightScene", "bool lightScene( const char *completeCallbackFn, const char *mode )"},
       {"fnresetLightManager", "void resetLightManager()"},
       {"fnsetLightManager", "bool setLightManager( const char *name )"},
   });
   // Before start-up an export only says so: the active manager is not reset.
   typedef EngineFunctionRecordOf<void()>::type NoArguments;
   const EngineFunctionInfo* reset = ConsoleTest::findExport("fnresetLightManager");
   ASSERT_NE(reset, nullptr);
   // Any deactivation would now write to the log, so an empty log afterwards shows that the reset
   // did not run.
   eval("function onLightManagerDeactivate(%name) { $lmLog = \"-\" @ %name; } $lmLog = \"\";");
   ConsoleTest::LevelCapture capture;
   // Calls the export through its raw address with an empty argument record, as a host would,
   // bypassing the script function.
   reinterpret_cast<void (*)(NoArguments)>(reset->address())(NoArguments{});
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling resetLightManager"));
   EXPECT_EQ(eval("return $lmLog;"), "");
   first.deactivate();
}

TEST_F(LightManagerTest, ForwardLightsPackTheFirstFourLightsAsColumns)
{
   LightInfo spot;
   placePoint(spot, Point3F(1.0f, 2.0f, 3.0f), 4.0f);
   spot.mType = LightInfo::Spot;
   spot.mColor = ColorF(1.0f, 0.5f, 0.25f, 1.0f);
   spot.mBrightness = 2.0f;
   spot.mOuterConeAngle = 90.0f;
   spot.mInnerConeAngle = 60.0f;
   LightInfo point;
   placePoint(point, Point3F(4.0f, 5.0f, 6.0f), 2.0f);
   point.setDirection(VectorF(1.0f, 0.0f, 0.0f));
   LightInfo afterTheGap;
   placePoint(afterTheGap, Point3F(7.0f, 8.0f, 9.0f), 1.0f);

   // Zeroed, so slot 2 stays null and forms the gap between the lights in slots 1 and 3.
   SceneData data = {};
   data.lights[0] = &spot;
   data.lights[1] = &point;
   // Packing stops at the first empty slot, so this light must not show up in any expected value.
   data.lights[3] = &afterTheGap;
   data.ambient = ColorF(0.1f, 0.2f, 0.3f, 1.0f);

   const VectorF spotDir = spot.getDirection();
   // Cone angles are full angles: 90 gives a half angle of 45 degrees and a cosine of about 0.707.
   const F32 spotAngle = cosf(45.0f * 3.1415927f / 180.0f);
   // The inner cone's half angle is 30 degrees, so the falloff is 1 / (0.866 - 0.707) ≈ 6.29.
   const F32 spotFalloff = 1.0f / (cosf(30.0f * 3.1415927f / 180.0f) - spotAngle);
   // Positions and directions are stored by component, all x values first: {1, 4, 0, 0} holds the
   // x of both lights. Colours are stored per light and multiplied by brightness, alpha too, so
   // 0.5 × 2 = 1. Ranges 4 and 2 become 1/16 and 1/4. Point lights and unused slots get a cone
   // cosine of -1 and the largest falloff.
   const std::map<std::string, std::vector<F32>> everything = {
       {"$inLightPos", {1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 0, 0}},
       {"$inLightColor", {2, 1, 0.5f, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
       {"$inLightInvRadiusSq", {1.0f / 16.0f, 0.25f, 0, 0}},
       {"$inLightSpotDir", {spotDir.x, 1, 0, 0, spotDir.y, 0, 0, 0, spotDir.z, 0, 0, 0}},
       {"$inLightSpotAngle", {spotAngle, -1, -1, -1}},
       {"$inLightSpotFalloff", {spotFalloff, FLT_MAX, FLT_MAX, FLT_MAX}},
       {"$ambient", {0.1f, 0.2f, 0.3f, 1.0f}},
   };
   const struct
   {
      const char* what;
      std::vector<std::string> declared;
      std::map<std::string, std::vector<F32>> expected;
   } cases[] = {
       {"every constant",
        {"$inLightPos", "$inLightColor", "$inLightInvRadiusSq", "$inLightSpotDir", "$inLightSpotAngle",
         "$inLightSpotFalloff", "$ambient"},
        everything},
       {"the ambient colour alone", {"$ambient"}, {{"$ambient", everything.at("$ambient")}}},
       {"one light constant brings the rest it has",
        {"$inLightSpotAngle", "$inLightColor"},
        {{"$inLightSpotAngle", everything.at("$inLightSpotAngle")},
         {"$inLightColor", everything.at("$inLightColor")}}},
   };
   // The order must match the parameters of packForwardLights, because the handles are passed by
   // index; "$ambient" is third.
   const char* names[] = {"$inLightPos",     "$inLightColor",     "$ambient",           "$inLightInvRadiusSq",
                          "$inLightSpotDir", "$inLightSpotAngle", "$inLightSpotFalloff"};
   for (const auto& entry : cases)
   {
      std::vector<std::unique_ptr<MaterialTest::NamedHandle>> handles;
      for (const char* name : names)
      {
         const bool declared =
             std::find(entry.declared.begin(), entry.declared.end(), name) != entry.declared.end();
         // A handle is made for every name, and 'declared' says whether the shader has that
         // constant, so undeclared ones are passed but must not be written.
         handles.push_back(std::make_unique<MaterialTest::NamedHandle>(name, declared));
      }
      StrongRefPtr<MaterialTest::RecordedConstants> buffer = new MaterialTest::RecordedConstants;
      LightManager::packForwardLights(data, handles[0].get(), handles[1].get(), handles[2].get(),
                                      handles[3].get(), handles[4].get(), handles[5].get(), handles[6].get(),
                                      buffer);
      // Comparing the counts catches a write to an undeclared constant, which the loop over
      // expected names would miss.
      ASSERT_EQ(buffer->values.size(), entry.expected.size()) << entry.what;
      for (const auto& [name, values] : entry.expected)
      {
         ASSERT_EQ(buffer->values.count(name), 1u) << entry.what << " " << name;
         const std::vector<F32>& written = buffer->values.at(name);
         ASSERT_EQ(written.size(), values.size()) << entry.what << " " << name;
         // The tolerance scales with values above 1, since a fixed 1e-5 would be meaningless for
         // entries as large as FLT_MAX.
         for (size_t i = 0; i < values.size(); i++)
            EXPECT_NEAR(written[i], values[i], 1e-5f * std::max(1.0f, std::fabs(values[i])))
                << entry.what << " " << name << "[" << i << "]";
      }
   }
}
