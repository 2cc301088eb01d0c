// The physics plug-in's script functions: without any back-end (the engine's state) and with a
// recording back-end registered for the test: choosing it by name or as the fallback, ending it,
// worlds, simulation, time scale, the reset signal and the debug-draw delegates.

#include "scene/physicsPlugin.h"

#include "console/simTestSupport.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using SimTest::callFunction;

/// What the reset signal was raised with while a test listens.
struct ResetListener
{
   std::vector<PhysicsResetEvent> events;
   void onReset(PhysicsResetEvent event) { events.push_back(event); }
   // The signal is static and keeps a delegate bound to this object, so the destructor has to
   // remove it. A listener must therefore stay at one address and not be copied.
   ResetListener() { PhysicsPlugin::resetSignal().insertByOrder(this, &ResetListener::onReset, 0.5f); }
   ~ResetListener() { PhysicsPlugin::resetSignal().removeDelegate(this, &ResetListener::onReset); }
};

// Counts its debug draws, which is how a test sees whether a render pass reached the world.
struct RecordingWorld : PhysicsWorld
{
   bool isEnabled() const override { return true; }
   PhysicsBody* castRay(const Point3F&, const Point3F&, S32) override { return nullptr; }
   void renderDebug(const SceneRenderState*) override { drawn++; }
   U32 drawn = 0;
};

/// Records every call; knows the world "server" once made.
struct RecordingPlugin : PhysicsPlugin
{
   // The log belongs to the fixture and is held by reference, so the "freed" entry can still be
   // read after the plug-in is gone.
   explicit RecordingPlugin(std::vector<std::string>& log) : log(log) { log.push_back("made"); }
   ~RecordingPlugin() override { log.push_back("freed"); }
   void destroyPlugin() override
   {
      // Logged before the base version runs, so this entry comes ahead of anything that call leads
      // to.
      log.push_back("destroyPlugin");
      PhysicsPlugin::destroyPlugin();
   }
   void reset() override
   {
      log.push_back("reset");
      // The base version still runs, so the double adds a log entry without replacing the engine's
      // part of a reset.
      PhysicsPlugin::reset();
   }
   bool isSimulationEnabled() const override { return simulating; }
   void enableSimulation(const String& world, bool on) override
   {
      log.push_back(std::string("enableSimulation ") + world.chars() + (on ? " 1" : " 0"));
      // One flag stands for all worlds; the name only goes into the log.
      simulating = on;
   }
   void setTimeScale(F32 value) override { scale = value; }
   F32 getTimeScale() const override { return scale; }
   bool createWorld(const String& name) override
   {
      // Only "server" can be made, but once it exists the answer is true for other names too. A
      // test that expects a refusal has to ask before it makes "server".
      if (String(name) == "server")
         hasWorld = true;
      return hasWorld;
   }
   void destroyWorld(const String& name) override
   {
      // Only logs the name: hasWorld stays set, so "server" can still be found afterwards.
      log.push_back(std::string("destroyWorld ") + name.chars());
   }
   void enableDebugDraw(bool on) override { log.push_back(on ? "debugDraw 1" : "debugDraw 0"); }
   PhysicsCollision* createCollision() override { return nullptr; }
   PhysicsWorld* getWorld(const String& name) override
   {
      // Null until "server" has been made. The world is a member of the plug-in, so the pointer is
      // good only as long as the plug-in lives.
      return hasWorld && String(name) == "server" ? &world : nullptr;
   }

   std::vector<std::string>& log;
   bool simulating = false;
   bool hasWorld = false;
   F32 scale = 1.0f;
   RecordingWorld world;
};

class PhysicsPluginTest : public SimTest::SimFixture
{
protected:
   void TearDown() override
   {
      // The signal can hold the same delegate several times, one for each call that turned drawing
      // on, so removing it once might not be enough.
      while (SceneManager::getScenePostRenderSignal().contains(&PhysicsPlugin::renderDebug))
         SceneManager::getScenePostRenderSignal().removeDelegate(&PhysicsPlugin::renderDebug);
      // The plug-in ends while the fixture's log is still alive, since its last entries are
      // written there. The factory goes too, because it captured this fixture.
      PhysicsPlugin::destroyCurrent();
      PhysicsPlugin::unregisterFactory("Recording");
      SimFixture::TearDown();
   }
   void registerRecording()
   {
      // The factory hands out a raw pointer; the plug-in is ended through PhysicsPlugin, not by
      // the test.
      PhysicsPlugin::registerFactory("Recording", [this] { return new RecordingPlugin(log); });
   }
   // Null when there is no current plug-in and also when it is of another type.
   static RecordingPlugin* plugin() { return dynamic_cast<RecordingPlugin*>(PhysicsPlugin::current()); }
   static bool hooked()
   {
      return SceneManager::getScenePostRenderSignal().contains(&PhysicsPlugin::renderDebug);
   }

   std::vector<std::string> log;
};

TEST_F(PhysicsPluginTest, WithoutABackEndEveryFunctionFailsQuietlyAndStoringStillSignals)
{
   // Listens from the start, so that a signal raised by one of the rows would be noticed.
   ResetListener listener;
   struct Row
   {
      std::vector<const char*> call;
      const char* result;
   };
   // No factory is registered here, so even physicsInit fails. Functions with a value answer "0",
   // those without one an empty text.
   const Row rows[] = {
       {{"physicsInit"}, "0"},
       {{"physicsInit", "default"}, "0"}, // a second call the same
       {{"physicsPluginPresent"}, "0"},
       {{"physicsInitWorld", "server"}, "0"},
       {{"physicsSimulationEnabled"}, "0"},
       {{"physicsGetTimeScale"}, "0"},
       {{"physicsDestroy"}, ""},
       {{"physicsDestroyWorld", "server"}, ""},
       {{"physicsStartSimulation", "server"}, ""},
       {{"physicsStopSimulation", "server"}, ""},
       {{"physicsSetTimeScale", "2"}, ""},
       {{"physicsRestoreState"}, ""},
       {{"physicsDebugDraw", "1"}, ""},
   };
   for (const Row& row : rows)
   {
      // The function's name is the first argument and is included in the count. The copy gives
      // data() writable elements, which the const row would not.
      std::vector<const char*> argv = row.call;
      EXPECT_EQ(std::string(Con::executeFunction(S32(argv.size()), argv.data())), row.result) << row.call[0];
   }
   EXPECT_EQ(PhysicsPlugin::current(), nullptr);
   // The physicsDebugDraw row must not leave a delegate behind when there is no plug-in to draw.
   EXPECT_FALSE(hooked());
   // Restoring needs a plug-in; storing raises the signal regardless.
   EXPECT_TRUE(listener.events.empty());
   callFunction({"physicsStoreState"});
   EXPECT_EQ(listener.events, std::vector<PhysicsResetEvent>{PhysicsResetStore});
}

TEST_F(PhysicsPluginTest, ABackEndIsChosenByNameOrAsTheFallbackAndEndsWithDestroy)
{
   registerRecording();
   struct Row
   {
      const char* name; // null: no argument ("default")
   };
   // The first two names match whatever their case; the unknown name and the missing one fall back
   // to the registered back-end.
   for (const Row& row : {Row{"recording"}, Row{"RECORDING"}, Row{"NoSuchBackEnd"}, Row{nullptr}})
   {
      // Cleared in each round, so the log checked after the loop covers only the last init, which
      // replaced the plug-in of the third round.
      log.clear();
      const std::string made =
          row.name ? callFunction({"physicsInit", row.name}) : callFunction({"physicsInit"});
      EXPECT_EQ(made, "1") << (row.name ? row.name : "default");
      ASSERT_NE(plugin(), nullptr);
      EXPECT_EQ(callFunction({"physicsPluginPresent"}), "1");
   }
   // A second init ends the plug-in before it makes the next one.
   EXPECT_EQ(log, (std::vector<std::string>{"destroyPlugin", "freed", "made"}));

   log.clear();
   callFunction({"physicsDestroy"});
   EXPECT_EQ(log, (std::vector<std::string>{"destroyPlugin", "freed"}));
   EXPECT_EQ(PhysicsPlugin::current(), nullptr);
   EXPECT_EQ(callFunction({"physicsPluginPresent"}), "0");
}

TEST_F(PhysicsPluginTest, WorldsSimulationTimeScaleAndResetsReachTheBackEnd)
{
   registerRecording();
   ResetListener listener;
   ASSERT_EQ(callFunction({"physicsInit", "Recording"}), "1");
   // Drops the "made" entry, so the comparison below starts with the calls of this test.
   log.clear();
   // Has to come before "server" is made, as the recording plug-in accepts any name after that.
   EXPECT_EQ(callFunction({"physicsInitWorld", "elsewhere"}), "0");
   EXPECT_EQ(callFunction({"physicsInitWorld", "server"}), "1");
   callFunction({"physicsStartSimulation", "server"});
   EXPECT_EQ(callFunction({"physicsSimulationEnabled"}), "1");
   callFunction({"physicsStopSimulation", "server"});
   EXPECT_EQ(callFunction({"physicsSimulationEnabled"}), "0");
   callFunction({"physicsSetTimeScale", "0.25"});
   // The value travels as text in both directions, so it is parsed before it is compared.
   EXPECT_FLOAT_EQ(std::stof(callFunction({"physicsGetTimeScale"})), 0.25f);
   // This world was never made; the name is passed on to the back-end all the same.
   callFunction({"physicsDestroyWorld", "client"});
   callFunction({"physicsStoreState"});
   callFunction({"physicsRestoreState"});
   // Storing leaves no entry in the log: the single "reset" comes from restoring, while the
   // listener hears of both.
   EXPECT_EQ(log, (std::vector<std::string>{"enableSimulation server 1", "enableSimulation server 0",
                                            "destroyWorld client", "reset"}));
   EXPECT_EQ(listener.events, (std::vector<PhysicsResetEvent>{PhysicsResetStore, PhysicsResetRestore}));
}

TEST_F(PhysicsPluginTest, DebugDrawAddsAndRemovesOneDelegatePerCallAndDrawsTheDiffusePass)
{
   registerRecording();
   ASSERT_EQ(callFunction({"physicsInit"}), "1");
   log.clear();
   // Two on, one off: one delegate is left; a second off removes it.
   callFunction({"physicsDebugDraw", "1"});
   callFunction({"physicsDebugDraw", "1"});
   callFunction({"physicsDebugDraw", "0"});
   // The delegates number 1, 2 and then 1 over the three calls, so one is still there.
   EXPECT_TRUE(hooked());
   callFunction({"physicsDebugDraw", "0"});
   EXPECT_FALSE(hooked());
   // A text that is no number reads as 0: off.
   callFunction({"physicsDebugDraw", "1"});
   callFunction({"physicsDebugDraw", "yes"});
   EXPECT_FALSE(hooked());
   // The back-end is told of every call, including those that leave the signal hooked.
   EXPECT_EQ(log, (std::vector<std::string>{"debugDraw 1", "debugDraw 1", "debugDraw 0", "debugDraw 0",
                                            "debugDraw 1", "debugDraw 0"}));

   // The delegate draws the "server" world in diffuse passes only, and nothing without a world.
   SceneRenderState diffuse(nullptr, SPT_Diffuse, SceneViewState());
   SceneRenderState shadow(nullptr, SPT_Shadow, SceneViewState());
   // Called directly, since no delegate is hooked by now. The world does not exist yet, so nothing
   // is drawn.
   PhysicsPlugin::renderDebug(nullptr, &diffuse);
   EXPECT_EQ(plugin()->world.drawn, 0u);
   ASSERT_EQ(callFunction({"physicsInitWorld", "server"}), "1");
   PhysicsPlugin::renderDebug(nullptr, &diffuse);
   PhysicsPlugin::renderDebug(nullptr, &shadow);
   // Of the two calls made since the world exists, only the diffuse one counts.
   EXPECT_EQ(plugin()->world.drawn, 1u);
}
} // namespace
