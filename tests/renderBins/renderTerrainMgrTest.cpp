// The terrain bin on the recording device: every cell drawn once per pass of its own material with
// the frame's counters, nothing in a shadow pass without an override material, and the override
// material's passes drawing every cell once per pass.

#include "renderBins/renderTerrainMgr.h"
#include "console/simTestSupport.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// A cell material of a fixed number of passes that records what it was handed.
class CellMaterial : public TerrainCellMaterialBase
{
public:
   explicit CellMaterial(U32 passes) : mPasses(passes) {}
   void setTransformAndEye(const MatrixF& objectToWorld, const MatrixF&, const MatrixF&,
                           F32 farDistance) override
   {
      transforms.push_back(objectToWorld.getPosition());
      lastFar = farDistance;
   }
   // Grants a cell mPasses passes, then answers false once and rewinds mPass, so one material can
   // serve several cells in turn. With two passes the answers run true, true, false for each cell;
   // a caller that stopped before the false would leave the next cell starting in the middle of
   // the count.
   bool setupPass(const SceneRenderState*, const SceneData& data) override
   {
      if (mPass == mPasses)
      {
         mPass = 0;
         return false;
      }
      // Recorded only when a pass is granted, so a two-pass material notes each cell's first light
      // twice.
      sawLights.push_back(data.lights[0]);
      mPass++;
      return true;
   }
   std::vector<Point3F> transforms;
   std::vector<LightInfo*> sawLights;
   F32 lastFar = 0.0f;

private:
   U32 mPasses;
   U32 mPass = 0;
};

// The override calls installed in SetUp capture nothing and work through these two globals. SetUp
// zeroes only the draw count, so a test that uses override passes sets their number itself.
U32 gOverridePasses = 0;
U32 gOverrideDraws = 0;

class RenderTerrainMgrTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      pass = SimTest::make<RenderPassManager>();
      bin = new RenderTerrainMgr;
      ASSERT_TRUE(bin->registerWithSim());
      pass->addManager(bin);
      // The far distance of 250 set here is the one the diffuse test expects the material to
      // receive, by way of the view state that run() takes from the device.
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 250.0f, false);
      mSavedOps = RenderTerrainMgr::overrideMaterialOps();
      RenderTerrainMgr::OverrideMaterialOps ops;
      // True for indices 0 to gOverridePasses - 1: a value of 3 gives three passes, 0 gives none.
      ops.preparePass = [](MatInstance*, const SceneRenderState*, const SceneData&, U32 index)
      { return index < gOverridePasses; };
      ops.applyDraw = [](MatInstance*, const SceneRenderState*, const SceneData&, const MatrixF&)
      { gOverrideDraws++; };
      RenderTerrainMgr::setOverrideMaterialOps(ops);
      gOverrideDraws = 0;
      // Zeroes the terrain counters, which otherwise keep adding up across runs and tests.
      GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   }
   void TearDown() override
   {
      // The terrain's own calls, installed at start-up, for the tests that follow in this process.
      RenderTerrainMgr::setOverrideMaterialOps(mSavedOps);
      SimFixture::TearDown();
   }

   // Gives cell i its own marks, so that a draw or a record can be traced back to it: 2 + i
   // primitives, x at 64 * i and light 0x10 + i. Cell 2 has 4 primitives, stands at x = 128 and
   // carries light 0x12.
   void submitCells(U32 count, CellMaterial* material, MatInstance* overrideMaterial)
   {
      for (U32 i = 0; i < count; i++)
      {
         TerrainRenderInst* inst = pass->allocInst<TerrainRenderInst>();
         inst->type = RenderInstType::Terrain().key();
         inst->primitive.numPrimitives = 2 + i;
         inst->cellMaterial = material;
         // Only the first cell carries the override material, yet the shadow test expects all the
         // cells to be drawn with it.
         inst->overrideMaterial = i == 0 ? overrideMaterial : nullptr;
         MatrixF place;
         place.setPosition(Point3F(F32(i) * 64.0f, 0.0f, 0.0f));
         inst->objectToWorld = pass->allocUniqueXform(place);
         // A made-up address that serves as a tag: the tests compare it and never read through it.
         inst->lights[0] = reinterpret_cast<LightInfo*>(uintptr_t(0x10 + i));
         pass->addInstance(inst);
      }
   }

   // Empties the device's records first, so what a test reads afterwards comes from this pass
   // alone.
   void run(ScenePassType type)
   {
      SceneRenderState state(&scene.manager, type, SceneViewState::fromDevice(), pass);
      device.draws.clear();
      device.takeCalls();
      pass->runPass(&state);
   }

   // Falls back to -1, so a variable that does not exist cannot pass for a count of 0.
   static S32 counter(const char* name) { return Con::readIntVariable(name, -1); }

   GFXTest::RecordingDevice device;
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = nullptr;
   RenderTerrainMgr* bin = nullptr;
   RenderTerrainMgr::OverrideMaterialOps mSavedOps;
};

TEST_F(RenderTerrainMgrTest, CellsDrawOncePerPassOfTheirMaterialWithTheFramesCounters)
{
   CellMaterial material(2);
   submitCells(3, &material, nullptr);
   run(SPT_Diffuse);

   // Three cells by two passes make six draws, cell after cell: the first is cell 0 with 2
   // primitives, the last cell 2 with 4.
   ASSERT_EQ(6u, device.draws.size());
   EXPECT_EQ(2u, device.draws[0].primitiveCount);
   EXPECT_EQ(4u, device.draws[5].primitiveCount);
   // One entry per cell and not per pass: the transform is set once, before the cell's passes.
   EXPECT_EQ((std::vector<Point3F>{{0, 0, 0}, {64, 0, 0}, {128, 0, 0}}), material.transforms);
   EXPECT_EQ(250.0f, material.lastFar);
   EXPECT_EQ(reinterpret_cast<LightInfo*>(0x12), material.sawLights.back());
   EXPECT_EQ(3, counter("$TerrainBlock::cellsRendered"));
   EXPECT_EQ(6, counter("$TerrainBlock::drawCalls"));
   EXPECT_EQ(0, counter("$TerrainBlock::overrideCells"));
   // The run leaves the bin empty; were the three cells still in it, the next run would bring the
   // count to 7 instead of 4.
   EXPECT_TRUE(bin->instances().empty());

   // The counters run for a frame.
   submitCells(1, &material, nullptr);
   run(SPT_Diffuse);
   EXPECT_EQ(4, counter("$TerrainBlock::cellsRendered"));
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   EXPECT_EQ(0, counter("$TerrainBlock::cellsRendered"));
   EXPECT_EQ(0, counter("$TerrainBlock::drawCalls"));
}

TEST_F(RenderTerrainMgrTest, ShadowPassDrawsOnlyWithTheFirstCellsOverrideMaterial)
{
   CellMaterial material(2);
   struct Case
   {
      bool withOverride;
      U32 passes;
      U32 draws;
   };
   // Draws are cells times override passes, so four cells by three passes give 12. The first case
   // offers three passes but no material, the second a material but no passes, and neither draws.
   const Case cases[] = {{false, 3, 0}, {true, 0, 0}, {true, 1, 4}, {true, 3, 12}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.passes);
      // Without a new frame the counts of earlier cases would stay in: the last case would read 16
      // instead of 12.
      GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
      gOverridePasses = c.passes;
      gOverrideDraws = 0;
      submitCells(4, &material, c.withOverride ? reinterpret_cast<MatInstance*>(0x99) : nullptr);
      run(SPT_Shadow);
      EXPECT_EQ(c.draws, device.draws.size());
      EXPECT_EQ(c.draws, gOverrideDraws);
      EXPECT_EQ(S32(c.draws), counter("$TerrainBlock::overrideCells"));
      EXPECT_EQ(0, counter("$TerrainBlock::cellsRendered"));
   }
   // The cells' own material was not touched in any of the cases.
   EXPECT_TRUE(material.transforms.empty());
}

TEST_F(RenderTerrainMgrTest, DrawingIsBracketedByItsDebugEvent)
{
   CellMaterial material(1);
   submitCells(1, &material, nullptr);
   run(SPT_Diffuse);
   const std::vector<std::string> calls = device.takeCalls();
   ASSERT_FALSE(calls.empty());
   // Being first and last in the log, the two event calls enclose everything else the pass did on
   // the device.
   EXPECT_EQ("beginDebugEvent 255 0 255 255 RenderTerrainMgr_Render", calls.front());
   EXPECT_EQ("endDebugEvent", calls.back());

   // An empty frame opens nothing.
   run(SPT_Diffuse);
   EXPECT_TRUE(device.takeCalls().empty());
}
} // namespace
