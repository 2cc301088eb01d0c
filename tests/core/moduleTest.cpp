#include "core/module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
struct TestModule : Module
{
   explicit TestModule(const char* name) : mName(name) {}
   const char* moduleName() const override { return mName; }
   void initialize() override { initialized.push_back(mName); }
   void shutdown() override { shutDown.push_back(mName); }
   void before(const char* other, Mode mode = ModeInitialize)
   {
      addDependency(mode, DependencyBefore, other);
   }
   void after(const char* other, Mode mode = ModeInitialize) { addDependency(mode, DependencyAfter, other); }

   static std::vector<std::string> initialized;
   static std::vector<std::string> shutDown;

private:
   const char* mName;
};
std::vector<std::string> TestModule::initialized;
std::vector<std::string> TestModule::shutDown;

std::vector<std::string> namesOf(const Vector<Module*>& order)
{
   std::vector<std::string> names;
   for (Module* module : order)
      names.push_back(module->moduleName());
   return names;
}
} // namespace

TEST(ModuleTest, AfterEntriesPlaceTheNamedModuleFirst)
{
   TestModule gfx("TestGFX"), sim("TestSim"), scene("TestScene");
   sim.after("TestGFX");
   scene.after("TestSim");
   Vector<Module*> order;
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &scene);
   EXPECT_EQ(namesOf(order), (std::vector<std::string>{"TestGFX", "TestSim", "TestScene"}));
   EXPECT_TRUE(scene.runsAfter(&gfx, Module::ModeInitialize));
   EXPECT_FALSE(scene.runsAfter(&scene, Module::ModeInitialize));
}

TEST(ModuleTest, BeforeEntriesMoveDependencyFreeEntriesToTheEnd)
{
   TestModule x("TestX"), y("TestY"), m("TestM");
   m.before("TestX");
   Vector<Module*> order;
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &x);
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &y);
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &m);
   EXPECT_EQ(namesOf(order), (std::vector<std::string>{"TestY", "TestM", "TestX"}));
}

TEST(ModuleTest, ARunBeforeEveryDependencyFreeEntryEnds)
{
   TestModule a("TestA"), b("TestB"), m("TestFirst");
   m.before("TestA");
   m.before("TestB");
   Vector<Module*> order;
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &a);
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &b);
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &m);
   ASSERT_EQ(order.size(), 3u);
   EXPECT_EQ(std::string(order[0]->moduleName()), "TestFirst");
}

// A module that must precede an entry without dependencies moves that entry to the end, past a
// module placed earlier that runs after it; the order then puts that module behind it again.
TEST(ModuleTest, AModuleNeverStartsBeforeOneItRunsAfter)
{
   TestModule sim("TestCore"), precede("TestEarly"), after("TestUser"), first("TestFirst");
   first.before("TestCore");
   after.after("TestCore");
   precede.before("TestCore");
   const std::vector<std::string> names = namesOf(ModuleManager::orderFor(Module::ModeInitialize));
   auto place = [&names](const char* name)
   { return std::find(names.begin(), names.end(), name) - names.begin(); };
   EXPECT_LT(place("TestFirst"), place("TestCore"));
   EXPECT_LT(place("TestEarly"), place("TestCore"));
   EXPECT_GT(place("TestUser"), place("TestCore"));
}

TEST(ModuleTest, MissingModulesAreReportedAndIgnored)
{
   TestModule lonely("TestLonely");
   lonely.after("TestNowhere");
   Vector<Module*> order;
   ModuleManager::insertInOrder(Module::ModeInitialize, order, &lonely);
   EXPECT_EQ(namesOf(order), (std::vector<std::string>{"TestLonely"}));
}

namespace
{
/// The system started twice and stopped once: 0 when the modules ran once each, in order.
int startAndStopTheSystem()
{
   TestModule::initialized.clear();
   TestModule::shutDown.clear();
   TestModule low("TestLow"), high("TestHigh");
   high.after("TestLow");
   high.before("TestLow", Module::ModeShutdown);
   ModuleManager::initializeSystem();
   ModuleManager::initializeSystem();
   const bool startedOnce =
       TestModule::initialized == std::vector<std::string>{"TestLow", "TestHigh"} && high.isInitialized();
   ModuleManager::shutdownSystem();
   const bool stoppedOnce = TestModule::shutDown == std::vector<std::string>{"TestHigh", "TestLow"};
   if (!startedOnce || !stoppedOnce)
      std::fprintf(stderr, "started once: %d, stopped once in reverse: %d\n", startedOnce, stoppedOnce);
   return startedOnce && stoppedOnce ? 0 : 1;
}
} // namespace

TEST(ModuleTest, SystemStartsAndStopsEachModuleOnce)
{
   // Starting and stopping the system runs the engine's own modules too, whose shutdown takes back
   // what they installed for the process (the shape importer of COLLADA files, the graphics module's
   // window manager): the run happens in a child process, so the suites after this one find the
   // process as it was.
   // The child starts afresh ("threadsafe"): forked as it is, it would inherit locks that the
   // threads of earlier suites hold.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(std::_Exit(startAndStopTheSystem()), testing::ExitedWithCode(0), "");
}

// The engine's own modules as the start-up and shut-down orders place them. The modules that keep
// console or sim objects (materials, shadows, post effects, paths, the lighting plugin, the
// post-effect view) let them go before "Sim" shuts down.
TEST(ModuleTest, TheEnginesModulesKeepTheirOrder)
{
   const struct
   {
      const char* module;
      Module::Mode mode;
      bool before;
      const char* other;
   } rows[] = {
       {"Sim", Module::ModeInitialize, false, "GFX"},
       {"Sim", Module::ModeShutdown, true, "GFX"},
       {"Scene", Module::ModeInitialize, false, "Sim"},
       {"Scene", Module::ModeShutdown, true, "Sim"},
       {"DecalManager", Module::ModeInitialize, false, "Scene"},
       {"DecalManager", Module::ModeShutdown, true, "Scene"},
       {"SFX3D", Module::ModeInitialize, false, "Scene"},
       {"SFX3D", Module::ModeShutdown, true, "Scene"},
       {"Fork", Module::ModeInitialize, false, "Sim"},
       {"Fork", Module::ModeShutdown, true, "GFX"},
       {"Fork", Module::ModeShutdown, true, "Sim"},
       {"DebugDrawer", Module::ModeInitialize, false, "GFX"},
       {"DebugDrawer", Module::ModeInitialize, false, "Sim"},
       {"SFX", Module::ModeInitialize, true, "Sim"},
       {"SFX", Module::ModeShutdown, true, "Sim"},
       {"SFXNull", Module::ModeInitialize, true, "SFX"},
       {"SFXNull", Module::ModeShutdown, false, "SFX"},
       {"ShaderGen", Module::ModeInitialize, true, "GFX"},
       {"ShaderGen", Module::ModeShutdown, false, "GFX"},
       {"ShaderGenFeatureMgr", Module::ModeInitialize, true, "ShaderGen"},
       {"ShaderGenFeatureMgr", Module::ModeShutdown, false, "Sim"},
       {"ShaderGenGLSL", Module::ModeInitialize, false, "ShaderGenFeatureMgr"},
       {"ShaderGenGLSL", Module::ModeInitialize, false, "ShaderGen"},
       {"TerrainFeatGLSL", Module::ModeInitialize, false, "ShaderGenFeatureMgr"},
       {"ShapeLoader", Module::ModeInitialize, false, "GFX"},
       {"ColladaShapeLoader", Module::ModeInitialize, false, "ShapeLoader"},
       {"MaterialManager", Module::ModeInitialize, false, "Sim"},
       {"MaterialManager", Module::ModeShutdown, true, "Sim"},
       {"ShadowMapManager", Module::ModeInitialize, false, "Sim"},
       {"ShadowMapManager", Module::ModeShutdown, true, "Sim"},
       {"PostEffectManager", Module::ModeInitialize, false, "Sim"},
       {"PostEffectManager", Module::ModeShutdown, true, "Sim"},
       {"PostEffectVis", Module::ModeInitialize, false, "PostEffectManager"},
       {"PostEffectVis", Module::ModeShutdown, true, "PostEffectManager"},
       {"BasicSceneObjectLightingPlugin", Module::ModeInitialize, false, "ShadowMapManager"},
       {"PathManager", Module::ModeInitialize, false, "Sim"},
   };
   const std::vector<std::string> orders[2] = {namesOf(ModuleManager::orderFor(Module::ModeInitialize)),
                                               namesOf(ModuleManager::orderFor(Module::ModeShutdown))};
   auto place = [](const std::vector<std::string>& order, const char* name)
   {
      for (size_t i = 0; i < order.size(); i++)
         if (strcasecmp(order[i].c_str(), name) == 0)
            return S32(i);
      return S32(-1);
   };
   for (const auto& row : rows)
   {
      const std::vector<std::string>& order = orders[row.mode == Module::ModeInitialize ? 0 : 1];
      const S32 module = place(order, row.module);
      const S32 other = place(order, row.other);
      SCOPED_TRACE(std::string(row.module) + (row.before ? " before " : " after ") + row.other +
                   (row.mode == Module::ModeInitialize ? " at start-up" : " at shut-down"));
      ASSERT_GE(module, 0);
      ASSERT_GE(other, 0);
      EXPECT_EQ(module < other, row.before);
   }
}
