// Triggers and physical zones draw their volumes only when asked ("$Trigger::renderTriggers",
// "$PhysicalZone::renderZones") or when selected in the editors: one editor instance that fills
// the volume blended and then outlines it, on a recording device.

#include "console/simTestSupport.h"
#include "gameObjects/world/editorKeeper.h"
#include "gameObjects/world/physicalZone.h"
#include "gameObjects/world/trigger.h"
#include "gameObjects/world/triggerPolyhedron.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using WorldTest::EditorKeeper;

class VolumeDrawingTest : public SimTest::SimFixture
{
protected:
   // These switches are static and outlive the test. Resetting them here also covers a test that
   // stops early at a failed ASSERT with one still on.
   void TearDown() override
   {
      Trigger::smRenderTriggers = false;
      PhysicalZone::smRenderZones = false;
      SceneManager::setEditorEnabled(false);
      SimTest::SimFixture::TearDown();
   }
};

TEST_F(VolumeDrawingTest, VolumesDrawOnlyWhenAskedOrSelected)
{
   GFXTest::RecordingDevice device;
   // The frustum is set first because each render state below takes its view from the device.
   device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   EditorKeeper* keeper = new EditorKeeper;
   pass->addManager(keeper);
   // Each call empties the keeper and submits with a fresh render state, so the result holds only
   // this object's instances under the current switches. The list is returned by value and
   // survives the next clear.
   const auto instancesOf = [&](SceneObject* object)
   {
      keeper->kept.clear();
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      object->submitRenderInstances(&state);
      return keeper->kept;
   };

   Trigger* trigger = new Trigger();
   TriggerPolyhedron::parse("0 0 0 1 0 0 0 -1 0 0 0 1", &trigger->mPolyhedron);
   PhysicalZone* zone = new PhysicalZone();
   // A trigger's blended volume sorts by its own key among the editor overlays.
   const struct
   {
      SceneObject* object;
      bool* all;
      bool translucent;
      U64 sortKey;
   } cases[] = {{trigger, &Trigger::smRenderTriggers, true, 1},
                {zone, &PhysicalZone::smRenderZones, false, 0}};
   for (const auto& c : cases)
   {
      // Four states are tried in turn: nothing set gives 0 instances, the class switch gives 1,
      // selection with the editor off gives 0, and selection with the editor on gives 1.
      EXPECT_EQ(instancesOf(c.object).size(), 0u);
      *c.all = true;
      EXPECT_EQ(instancesOf(c.object).size(), 1u);
      *c.all = false;
      c.object->setFlag(SimObject::selected, true);
      EXPECT_EQ(instancesOf(c.object).size(), 0u);
      SceneManager::setEditorEnabled(true);
      ASSERT_EQ(instancesOf(c.object).size(), 1u);

      ObjectRenderInst* inst = static_cast<ObjectRenderInst*>(instancesOf(c.object)[0]);
      EXPECT_EQ(inst->type, RenderInstType::Editor().key());
      EXPECT_EQ(inst->isTranslucent, c.translucent);
      EXPECT_EQ(inst->sortKey, c.sortKey);
      // The keeper only collects instances, so the delegate is called by hand. Clearing the
      // recorded draws first makes the front one the fill and the back one the outline.
      device.draws.clear();
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      inst->renderDelegate(inst, &state, nullptr);
      // Filled, then outlined; both blended without depth writes.
      ASSERT_GE(device.draws.size(), 2u);
      EXPECT_TRUE(device.draws.front().state.blendEnable);
      EXPECT_FALSE(device.draws.front().state.zWriteEnable);
      EXPECT_EQ(device.draws.back().state.fillMode, GFXFillWireframe);

      // Both settings are undone before the next object, whose first check expects no instances.
      SceneManager::setEditorEnabled(false);
      c.object->setFlag(SimObject::selected, false);
   }
   // Neither object was registered, so plain delete is the right way to free them.
   delete trigger;
   delete zone;
}
} // namespace
