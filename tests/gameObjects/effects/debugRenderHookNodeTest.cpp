// The debug render hook node: one object instance in every pass; the hooks of a pass type run once,
// in order, when a pass of that type draws the node, and are then forgotten; other pass types
// wait; pass types beyond 2 are dropped; a hook added while hooks run waits for the next pass. The
// match's debug drawing reaches the level's node by its name, or is dropped without one.

#include "gameObjects/effects/debugRenderHookNode.h"

#include "console/simTestSupport.h"
#include "game/match/matchDebugRenderHook.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DebugRenderHookNodeTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      pass = SimTest::make<RenderPassManager>();
      pass->addManager(SimTest::make<RenderObjectMgr>());
      node = SimTest::make<DebugRenderHookNode>();
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// One pass of the type that draws the node.
   void frame(ScenePassType type)
   {
      SceneRenderState state(SceneManager::global(), type, SceneViewState::fromDevice(), pass, false);
      node->submitRenderInstances(&state);
      pass->runPass(&state);
   }

   struct Recorder
   {
      std::vector<std::string>* log;
      std::string name;
      DebugRenderHookNode* node = nullptr;
      S32 addAgainFor = -1;
      void draw(SceneRenderState* state)
      {
         log->push_back(name + ":" + std::to_string(S32(state->getScenePassType())));
         if (addAgainFor >= 0)
            node->addHook(DebugRenderHookNode::Hook(this, &Recorder::draw), addAgainFor);
      }
   };
   DebugRenderHookNode::Hook hook(Recorder& recorder)
   {
      return DebugRenderHookNode::Hook(&recorder, &Recorder::draw);
   }

   GFXTest::RecordingDevice device;
   RenderPassManager* pass = nullptr;
   DebugRenderHookNode* node = nullptr;
   std::vector<std::string> log;
};
} // namespace

TEST_F(DebugRenderHookNodeTest, ItIsALocalNodeWithAWideBox)
{
   EXPECT_FALSE(node->isGhostable());
   EXPECT_TRUE(node->isClientObject());
   EXPECT_FALSE(node->isSelectionEnabled());
   EXPECT_EQ(node->getTypeMask() & 513u, 513u);
   EXPECT_EQ(node->getObjBox().maxExtents, Point3F(10000, 10000, 10000));
   EXPECT_EQ(node->getObjBox().minExtents, Point3F(-10000, -10000, -10000));
}

TEST_F(DebugRenderHookNodeTest, HooksRunOnceInOrderInAPassOfTheirType)
{
   Recorder first{&log, "first"}, second{&log, "second"}, shadow{&log, "shadow"}, dropped{&log, "dropped"};
   node->addHook(hook(first), 0);
   node->addHook(hook(second), 0);
   node->addHook(hook(shadow), 2);
   node->addHook(hook(dropped), 3);
   node->addHook(hook(dropped), -1);
   EXPECT_EQ(node->hookCount(0), 2u);
   EXPECT_EQ(node->hookCount(3), 0u);

   frame(SPT_Diffuse);
   EXPECT_EQ(log, (std::vector<std::string>{"first:0", "second:0"}));
   EXPECT_EQ(node->hookCount(2), 1u) << "a shadow hook waits for a shadow pass";
   frame(SPT_Diffuse);
   EXPECT_EQ(log.size(), 2u) << "hooks are forgotten after their pass";
   frame(SPT_Shadow);
   EXPECT_EQ(log, (std::vector<std::string>{"first:0", "second:0", "shadow:2"}));
}

TEST_F(DebugRenderHookNodeTest, AHookAddedWhileHooksRunWaitsForTheNextPass)
{
   Recorder again{&log, "again", node, 0};
   node->addHook(hook(again), 0);
   frame(SPT_Diffuse);
   EXPECT_EQ(log.size(), 1u);
   EXPECT_EQ(node->hookCount(0), 1u);
   again.addAgainFor = -1;
   frame(SPT_Diffuse);
   EXPECT_EQ(log.size(), 2u);
   EXPECT_EQ(node->hookCount(0), 0u);
}

TEST_F(DebugRenderHookNodeTest, TheMatchsHooksReachTheNamedNodesNormalPass)
{
   Recorder match{&log, "match"};
   addDebugRenderHook(hook(match));
   EXPECT_EQ(node->hookCount(0), 0u) << "no node of that name: dropped";
   node->assignName("DebugRenderHookNodeInstance");
   addDebugRenderHook(hook(match));
   EXPECT_EQ(node->hookCount(0), 1u);
   EXPECT_EQ(node->hookCount(1) + node->hookCount(2), 0u);
   frame(SPT_Diffuse);
   EXPECT_EQ(log, (std::vector<std::string>{"match:0"}));
}
