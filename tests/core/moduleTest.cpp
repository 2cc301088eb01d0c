#include "core/module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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
