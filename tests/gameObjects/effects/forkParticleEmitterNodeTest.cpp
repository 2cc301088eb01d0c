// The particle-kit node without a device: which kit system a zone picks, the file part of the
// effect name, loading on add or on reset, a failed load, referenced effect files and their
// refusals, one read for two nodes, the render list and the bounds, the default gain from the
// match, stopping and finishing, and the script functions.

#include "console/consoleTestSupport.h"
#include "core/module.h"
#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "game/display/matchEffects.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"

#include <cstdio>

namespace
{
class ForkNodeTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      SceneManager::createGlobal();
      // The kit outlives the tests of other suites that play effects (the explosions'), which leave
      // their effects cached: the counts here start from an empty kit.
      emptyKit();
   }
   void TearDown() override
   {
      DisplayFixture::TearDown();
      SceneManager::destroyGlobal();
      emptyKit();
   }
   static void emptyKit()
   {
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }

   /// A registered node of the effect (made by script, so its fields go through the console).
   ForkParticleEmitterNode* node(const std::string& fields)
   {
      const std::string made =
          Con::evaluateScript(("return new ForkParticleEmitterNode() { " + fields + " };").c_str());
      auto* found = Sim::lookupObjectOf<ForkParticleEmitterNode>(made.c_str());
      EXPECT_NE(found, nullptr) << fields;
      return found;
   }

   static void step(ForkParticleEmitterNode* node, F32 seconds)
   {
      FrkParticleSystem::global(node->particleSystem() ? node->particleSystem()->systemIndex() : 0)
          ->update(seconds);
      node->advanceFrame(seconds);
   }
};
} // namespace

TEST_F(ForkNodeTest, TheZonePicksTheKitSystemAndOnlyTheFilePartNamesTheEffect)
{
   writeEffect("sparks", "psb 1\n");
   const struct
   {
      S32 zone;
      const char* system;
   } rows[] = {{0, "GlobalParticleSystem"},
               {1, "OutcomeParticleSystem"},
               {2, "PlanParticleSystem"},
               {5, "GlobalParticleSystem"},
               {-1, "GlobalParticleSystem"}};
   for (const auto& row : rows)
   {
      ForkParticleEmitterNode* made = node(
          "effectName = \"fx/sparks.psb\"; startsActive = true; particleZone = " + std::to_string(row.zone) +
          ";");
      ASSERT_NE(made->kitSystem(), nullptr) << row.zone;
      EXPECT_STREQ(made->kitSystem()->name(), row.system) << row.zone;
      // The effect takes the file part as the process first interned it ("Sparks" after other tests).
      EXPECT_EQ(made->particleSystem()->effect()->name(), ConsoleTest::spelling("sparks"));
      EXPECT_TRUE(made->particleSystem()->isEmitting());
      EXPECT_TRUE(made->isRenderEnabled());
   }
   EXPECT_EQ(FrkDataServer::instance().effectCount(), 1u);

   // A new name on a running node loads that effect; on a node without one it is only stored.
   writeEffect("embers", "psb 1\n");
   ForkParticleEmitterNode* running = node("effectName = \"sparks\"; startsActive = true;");
   Con::evaluateScriptFormatted("%d.effectName = \"fx/embers\";", S32(running->getId()));
   EXPECT_EQ(running->particleSystem()->effect()->name(), ConsoleTest::spelling("embers"));
   EXPECT_STREQ(Con::evaluateScriptFormatted("return %d.effectName;", S32(running->getId())), "fx/embers");
   ForkParticleEmitterNode* idle = node("");
   Con::evaluateScriptFormatted("%d.effectName = \"embers\";", S32(idle->getId()));
   EXPECT_EQ(idle->particleSystem(), nullptr);
}

TEST_F(ForkNodeTest, ANodeThatDoesNotStartActiveWaitsForAReset)
{
   writeEffect("glow", "psb 1\nrate 10\n");
   ForkParticleEmitterNode* idle = node("");
   EXPECT_EQ(idle->particleSystem(), nullptr);
   EXPECT_FALSE(idle->restartEffect());
   idle->setEffectName("glow");
   Con::evaluateScriptFormatted("%d.resetNode();", S32(idle->getId()));
   ASSERT_NE(idle->particleSystem(), nullptr);
   EXPECT_TRUE(idle->particleSystem()->isEmitting());

   // A node the pools made is ready but does not emit until they start it.
   ForkParticleEmitterNode* pooled = node("effectName = \"glow\";");
   ASSERT_NE(pooled->particleSystem(), nullptr);
   EXPECT_FALSE(pooled->particleSystem()->isEmitting());
   step(pooled, 1.0f);
   EXPECT_TRUE(pooled->renderList().empty());
}

TEST_F(ForkNodeTest, AFailedLoadIsLoggedAndHidesTheNode)
{
   VL2Test::ConsoleCapture capture;
   ForkParticleEmitterNode* missing = node("effectName = \"fx/missing.psb\"; startsActive = true;");
   EXPECT_TRUE(capture.contains("Failed to load fork effect fx/missing.psb (file missing)"));
   EXPECT_FALSE(missing->isRenderEnabled());
   EXPECT_TRUE(missing->hasFinished());
   EXPECT_TRUE(missing->checkFinished());
   step(missing, 0.5f);
   EXPECT_TRUE(missing->renderList().empty());

   // A bad file gives the reader's line as well, and nothing is cached.
   writeEffect("broken", "psb 1\nemitter a\nchild b\nend\n");
   capture.clear();
   node("effectName = \"broken\"; startsActive = true;");
   EXPECT_TRUE(capture.contains("child emitter 'b' not found"));
   EXPECT_TRUE(capture.containsIgnoringCase("Failed to load fork effect broken (file broken)"));
   EXPECT_EQ(FrkDataServer::instance().findEffect("broken"), nullptr);
}

TEST_F(ForkNodeTest, ReferencedEffectsPlayAlongAndBadReferencesRefuseTheWholeEffect)
{
   writeEffect("main", "psb 1\nreference sub\nemitter own\nend\n");
   writeEffect("sub", "psb 1\nemitter first\nend\nemitter second\nend\n");
   ForkParticleEmitterNode* made = node("effectName = \"main\"; startsActive = true;");
   ASSERT_NE(made->particleSystem(), nullptr);
   const auto& top = made->particleSystem()->topLevel();
   ASSERT_EQ(top.size(), 3u);
   EXPECT_EQ(top[0]->data().name, "own");
   EXPECT_EQ(top[2]->data().name, "second");

   // A chain of nine files is one too deep; a loop and a missing file are refused.
   for (int i = 0; i < 9; i++)
      writeEffect("deep" + std::to_string(i), "psb 1\nreference deep" + std::to_string(i + 1) + "\n");
   writeEffect("deep9", "psb 1\n");
   writeEffect("loopA", "psb 1\nreference loopB\n");
   writeEffect("loopB", "psb 1\nreference loopA\n");
   writeEffect("self", "psb 1\nreference self\n");
   writeEffect("lost", "psb 1\nreference nowhere\n");
   writeEffect("deep2ok", "psb 1\nreference deep3\n");
   const struct
   {
      const char* effect;
      const char* line;
   } rows[] = {{"deep0", "nested deeper than 8"},
               {"loopA", "reference loopA leads back to itself"},
               {"self", "reference self leads back to itself"},
               {"lost", "referenced effect nowhere cannot be loaded"}};
   for (const auto& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      ForkParticleEmitterNode* refused =
          node(std::string("effectName = \"") + row.effect + "\"; startsActive = true;");
      EXPECT_TRUE(capture.contains(row.line)) << row.effect;
      EXPECT_TRUE(capture.contains("Failed to load fork effect " + ConsoleTest::spelling(row.effect)))
          << row.effect;
      EXPECT_FALSE(refused->isRenderEnabled());
      EXPECT_EQ(FrkDataServer::instance().findEffect(row.effect), nullptr) << row.effect;
   }
   // Eight files in a chain are within the limit.
   EXPECT_TRUE(node("effectName = \"deep2ok\"; startsActive = true;")->isRenderEnabled());
}

TEST_F(ForkNodeTest, TwoNodesShareOneReadOfTheFile)
{
   writeEffect("spark", "psb 1\nrate 4\n");
   ForkParticleEmitterNode* first = node("effectName = \"spark\"; startsActive = true;");
   std::remove(game.native("core/art/ForkResourcesUni64/spark.psb").c_str());
   ForkParticleEmitterNode* second = node("effectName = \"spark\"; startsActive = true;");
   ASSERT_NE(second->particleSystem(), nullptr);
   EXPECT_EQ(first->particleSystem()->effect(), second->particleSystem()->effect());
   const std::string name = ConsoleTest::spelling("spark");
   EXPECT_EQ(FrkDataServer::instance().users(name), 2);
   first->deleteObject();
   EXPECT_EQ(FrkDataServer::instance().users(name), 1);
}

TEST_F(ForkNodeTest, TheRenderListFollowsTheTreeAndTheBoxFitsTheParticles)
{
   // root has children a (with grandchild g) and b; b and "idle" make no particles.
   writeEffect("tree", "psb 1\n"
                       "emitter root\nrate 1\nlife 10\nsize 2\nchild a\nchild b\nend\n"
                       "emitter a\nrate 1\nlife 10\nsize 1\nsizeScale 1 3\noffset 4 0 0\nchild g\nend\n"
                       "emitter g\nrate 2\nlife 10\nshape 3\nend\n"
                       "emitter b\nrate 0\nend\n"
                       "emitter idle\nrate 0\nend\n"
                       "emitter last\nrate 1\nlife 10\nshape 4\nsize 0\nvelocity 0 -2 0\nend\n");
   ForkParticleEmitterNode* made = node("effectName = \"tree\"; startsActive = true;");
   MatrixF at;
   at.setPosition(Point3F(10, 20, 30));
   made->setTransform(at);
   made->advanceFrame(0.0f);
   // Nothing yet: the box is the origin point.
   EXPECT_TRUE(made->renderList().empty());
   EXPECT_EQ(made->getObjBox().minExtents, Point3F(0, 0, 0));
   EXPECT_EQ(made->getObjBox().maxExtents, Point3F(0, 0, 0));

   step(made, 1.0f);
   const auto& list = made->renderList();
   ASSERT_EQ(list.size(), 4u);
   EXPECT_EQ(list[0]->data().name, "root");
   EXPECT_EQ(list[1]->data().name, "a");
   EXPECT_EQ(list[2]->data().name, "g");
   EXPECT_EQ(list[3]->data().name, "last");
   EXPECT_EQ(ForkParticleEmitterNode::vertexCountOf(*list[0]), 4u);
   EXPECT_EQ(ForkParticleEmitterNode::vertexCountOf(*list[2]), 6u);
   EXPECT_EQ(ForkParticleEmitterNode::vertexCountOf(*list[3]), 1u);

   // In object space: root's particle at the origin (half size 1), a's at x 4 (half 0.5 x 3),
   // last's first particle moved 2 down in kit y (engine z) with no size; all times 1.1.
   step(made, 1.0f);
   const Box3F& box = made->getObjBox();
   EXPECT_NEAR(box.minExtents.x, -1.1f, 1e-4f);
   EXPECT_NEAR(box.maxExtents.x, (4.0f + 1.5f) * 1.1f, 1e-4f);
   EXPECT_NEAR(box.minExtents.z, -2.0f * 1.1f, 1e-4f);
   EXPECT_NEAR(box.maxExtents.z, 1.5f * 1.1f, 1e-4f);
   EXPECT_NEAR(made->getWorldBox().minExtents.x, 10.0f - 1.1f, 1e-4f);
}

TEST_F(ForkNodeTest, TheMatchsDefaultGainReplacesAZeroGainWhenAdded)
{
   writeEffect("glow", "psb 1\n");
   manager->matchEffects().setDefaultGain("glow", 2.5f);
   manager->matchEffects().setDefaultLifetime("dim", 3.0f);
   const struct
   {
      const char* fields;
      F32 gain;
   } rows[] = {{"effectName = \"glow\"; emissionGain = 0;", 2.5f},
               {"effectName = \"glow\"; emissionGain = 0.5;", 2.5f},
               {"effectName = \"dim\"; emissionGain = 0.5;", 0.5f},
               {"effectName = \"other\"; emissionGain = 0;", 0.0f},
               // Untuned, a node leaves the particles' colours as they are (the shader adds the gain to 1).
               {"effectName = \"other\";", 0.0f}};
   for (const auto& row : rows)
      EXPECT_FLOAT_EQ(node(row.fields)->emissionGain(), row.gain) << row.fields;
}

TEST_F(ForkNodeTest, StoppingKillingAndFinishing)
{
   writeEffect("puff", "psb 1\nrate 10\nlife 0.5\n");
   // Without waiting: finished at once, and the effect keeps running.
   ForkParticleEmitterNode* quick = node("effectName = \"puff\"; startsActive = true;");
   EXPECT_TRUE(quick->checkFinished());
   EXPECT_TRUE(quick->particleSystem()->isEmitting());

   // Waiting: the first call stops emission; true once the last particle is gone.
   ForkParticleEmitterNode* slow = node("effectName = \"puff\"; startsActive = true; waitUntilStop = true;");
   step(slow, 0.3f);
   EXPECT_FALSE(slow->checkFinished());
   EXPECT_FALSE(slow->particleSystem()->isEmitting());
   step(slow, 0.3f);
   EXPECT_FALSE(slow->checkFinished());
   step(slow, 0.3f);
   EXPECT_TRUE(slow->checkFinished());
   EXPECT_FALSE(slow->restartEffect());
   // resetNode falls back to a load when the effect finished.
   slow->resetNode();
   EXPECT_TRUE(slow->particleSystem()->isEmitting());

   // A time limit ends emission; a kill empties the list at once.
   slow->setEmitterTimeLimit(0.2f);
   step(slow, 0.25f);
   EXPECT_FALSE(slow->particleSystem()->isEmitting());
   EXPECT_FALSE(slow->renderList().empty());
   slow->killEffect();
   EXPECT_TRUE(slow->renderList().empty());
   EXPECT_TRUE(slow->hasFinished());
   // forceStop through the console.
   ForkParticleEmitterNode* stopped = node("effectName = \"puff\"; startsActive = true;");
   Con::evaluateScriptFormatted("%d.forceStop();", S32(stopped->getId()));
   EXPECT_FALSE(stopped->particleSystem()->isEmitting());
}

TEST_F(ForkNodeTest, ScriptFunctionsReportAndReload)
{
   writeEffect("spark", "psb 1\nrate 10\nlife 5\n");
   ForkParticleEmitterNode* outcome = node("effectName = \"spark\"; startsActive = true; particleZone = 1;");
   step(outcome, 0.5f);
   EXPECT_STREQ(Con::evaluateScript("return getForkMetrics();"),
                "GLOBAL particles 0/16384 emitters 0 effects 0 :: "
                "OUTCOME particles 5/16384 emitters 1 effects 1 :: "
                "PLAN particles 0/16384 emitters 0 effects 0 :: ");

   VL2Test::ConsoleCapture capture;
   Con::evaluateScriptFormatted("%d.debugNode();", S32(outcome->getId()));
   EXPECT_TRUE(capture.contains("Emitter " + std::to_string(outcome->getId()) + " info..."));
   EXPECT_TRUE(capture.contains("  Playing, Initialized"));
   EXPECT_TRUE(capture.contains("  name: " + ConsoleTest::spelling("spark") +
                                ", 1 emitters, AnmNotEnded, 5 live, 5.000000 max life, Loop"));
   EXPECT_TRUE(capture.contains("  Alive Emitters:0(time=0.500000),"));
   EXPECT_TRUE(capture.contains("Emitter[0] particles=5"));
   ForkParticleEmitterNode* empty = node("");
   capture.clear();
   Con::evaluateScriptFormatted("%d.debugNode();", S32(empty->getId()));
   EXPECT_TRUE(capture.contains("  Finished, Uninitialized"));
   EXPECT_EQ(capture.lines().size(), 2u);

   // Reloading makes every node's effect anew: the particles start over.
   Con::evaluateScript("ResetForkParticleEffects();");
   EXPECT_EQ(outcome->particleSystem()->particleCount(), 0u);
   EXPECT_TRUE(outcome->particleSystem()->isEmitting());

   // inspectRender flags the top-level emitters on the next frame.
   Con::evaluateScriptFormatted("%d.inspectRender();", S32(outcome->getId()));
   outcome->advanceFrame(0.0f);
   EXPECT_TRUE(outcome->particleSystem()->topLevel()[0]->isInspected());
}

TEST_F(ForkNodeTest, TheKitModuleEmptiesTheKitBeforeTheDeviceAndTheSimGo)
{
   Module* fork = ModuleManager::findModule("Fork");
   ASSERT_NE(fork, nullptr);
   for (const char* later : {"GFX", "Sim"})
   {
      ASSERT_NE(ModuleManager::findModule(later), nullptr) << later;
      EXPECT_TRUE(fork->runsBefore(ModuleManager::findModule(later), Module::ModeShutdown)) << later;
   }
   EXPECT_TRUE(fork->runsAfter(ModuleManager::findModule("Sim"), Module::ModeInitialize));

   writeEffect("spark", "psb 1\nrate 10\n");
   ForkParticleEmitterNode* running = node("effectName = \"spark\"; startsActive = true;");
   step(running, 0.5f);
   fork->shutdown();
   EXPECT_EQ(FrkDataServer::instance().effectCount(), 0u);
   for (int i = 0; i < FrkParticleSystem::Count; i++)
      EXPECT_EQ(FrkParticleSystem::global(i)->instanceCount(), 0u);
   // The node that outlived its instance lets go of it without touching it.
   running->deleteObject();
   EXPECT_TRUE(node("effectName = \"spark\"; startsActive = true;")->isRenderEnabled());
}

TEST_F(ForkNodeTest, TheForkGroupListsItsFieldsInOrder)
{
   // The inspector and saved files show the group in this order.
   EXPECT_EQ(ConsoleTest::groupFieldNames(ForkParticleEmitterNode::getStaticClassRep(), "Fork"),
             (std::vector<std::string>{"effectName", "renderInReflections", "glow", "particleZone",
                                       "startsActive", "waitUntilStop", "emissionGain"}));
}
