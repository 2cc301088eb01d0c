// The level display on the recording device: the draws its wall batches make. Parts of one kind,
// style, start vertex and tall flag whose index ranges touch are one draw; the map camera hides
// curtain walls on the OpenGL back-end only; a device reset makes the next frame take the level
// geometry anew.

#include "game/display/encounterTestSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "gameObjects/camera.h"
#include "gfx/recordingDevice.h"
#include "renderBins/binMaterialFixture.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class EncounterRecordingTest : public BinTest::BinMaterialFixture
{
protected:
   void SetUp() override
   {
      BinMaterialFixture::SetUp();
      MaterialManager::get()->updateFeatureSets();
      for (const char* name : {"EncTop", "EncTopYellow", "EncEdge", "EncSide"})
         eval((std::string("new Material(") + name + ") { diffuseColor[0] = \"1 1 1 1\"; };").c_str());
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      ASSERT_TRUE(level.make(*manager, "levels/recorded.enc"));
      state = level.state;
      display = level.display;
   }
   void TearDown() override
   {
      level.release(manager);
      display = nullptr;
      state = nullptr;
      if (manager)
         manager->deleteObject();
      if (pass)
         pass->deleteObject();
      BinMaterialFixture::TearDown();
   }

   /// A pentagon wall: its side strip and its outline are 10 triangles each, its cap 3.
   WallBase* addPentagon(F32 x, F32 y, U8 curtain)
   {
      WallBase* wall = GameTest::makeWall({Point2F(x, y), Point2F(x + 30, y), Point2F(x + 40, y + 20),
                                           Point2F(x + 15, y + 40), Point2F(x - 10, y + 20)});
      wall->curtain = curtain;
      state->terrain->walls.push_back(wall);
      state->terrain->takeNewRevision();
      return wall;
   }
   /// The triangle counts of the draws of one main-pass frame, smallest first.
   std::vector<U32> drawnTriangles()
   {
      device().draws.clear();
      SceneRenderState sceneState(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      display->submitRenderInstances(&sceneState);
      pass->runPass(&sceneState);
      std::vector<U32> counts;
      for (const GFXTest::RecordingDevice::Draw& draw : device().draws)
         counts.push_back(draw.primitiveCount);
      std::sort(counts.begin(), counts.end());
      return counts;
   }

   RenderPassManager* pass = nullptr;
   DedavudeZozoroz* manager = nullptr;
   DisplayTest::EncounterLevel level;
   StrongRefPtr<TurnState> state;
   OstrimEncounterObject* display = nullptr;
};
} // namespace

TEST_F(EncounterRecordingTest, TouchingPartsDrawTogetherAndTheMapCameraHidesCurtainsOnGL)
{
   WallBase* first = addPentagon(-80, 20, 0);
   WallBase* second = addPentagon(30, 20, 0);
   const struct
   {
      const char* what;
      bool tall;
      U8 curtain;
      bool mapCamera;
      GFXAdapterType adapter;
      std::vector<U32> triangles;
   } cases[] = {
       // Caps, outlines and sides: each kind's two parts touch and become one draw.
       {"two touching parts of a kind", false, 0, false, OpenGL, {6, 20, 20}},
       {"a tall wall beside a low one", true, 0, false, OpenGL, {3, 3, 10, 10, 10, 10}},
       {"two styles", false, 1, false, OpenGL, {3, 3, 10, 10, 10, 10}},
       {"the map camera on OpenGL", false, 1, true, OpenGL, {3, 10, 10}},
       {"the map camera on another back-end", false, 1, true, D3D9, {3, 3, 10, 10, 10, 10}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      second->recordFlag1 = c.tall;
      second->curtain = c.curtain;
      gCamConControllingCamera = c.mapCamera;
      device().adapterType = c.adapter;
      // The wall's style is the geometry's: a new revision builds it again.
      manager->clearRenderCache();
      state->terrain->takeNewRevision();
      EXPECT_EQ(drawnTriangles(), c.triangles);
   }
   device().adapterType = OpenGL;
   EXPECT_FALSE(first->recordFlag1);
}

TEST_F(EncounterRecordingTest, ADeviceResetTakesTheGeometryAnew)
{
   addPentagon(-80, 20, 0);
   EXPECT_EQ(drawnTriangles(), std::vector<U32>({3, 10, 10}));
   EXPECT_EQ(display->lastRevision(), state->terrain->revision);
   GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventResurrect);
   EXPECT_EQ(display->lastRevision(), 0u);
   EXPECT_EQ(drawnTriangles(), std::vector<U32>({3, 10, 10}));
   EXPECT_EQ(display->lastRevision(), state->terrain->revision);
   EXPECT_EQ(manager->renderCache.size(), 1u) << "the same moment's entry is taken again";
}
