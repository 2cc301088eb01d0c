// A large level on the OpenGL device at 640 x 360 (SDL's offscreen driver on Mesa): a grid of box
// walls in two styles, drawn each frame by the level display (its instances submitted and the
// render pass run), beside the plain frame of glFrameReplay.h: the same clears and draws, recorded
// from one engine frame, issued straight to GL. The two frames' pixels are compared, and a ratio is
// printed only when they did the same work. Medians of 15 frames, glFinish at the end of each, the
// two taking turns (goal: at most 1.5 times the plain frame's time).
//
//   levelFrameBench [side]     default a 40 x 40 grid of walls

#include "game/display/displayGLSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/match/encounterRenderCache.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "glBenchSupport.h"
#include "glFrameReplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::secondsSince;

const S32 kWidth = 640;
const S32 kHeight = 360;
const int kFrames = 15;
const F32 kCell = 60.0f;
U32 gSide = 40;

class LevelFrameBench : public DisplayTest::DisplayGLFixture
{
protected:
   S32 windowWidth() const override { return kWidth; }
   S32 windowHeight() const override { return kHeight; }
};

TEST_F(LevelFrameBench, ALargeLevelAgainstAPlainProgram)
{
   flatMaterial("BenchTop", ColorF(0, 1, 0, 1));
   flatMaterial("BenchTopYellow", ColorF(1, 1, 0, 1));
   flatMaterial("BenchEdge", ColorF(0, 0, 1, 1));
   flatMaterial("BenchSide", ColorF(1, 0, 0, 1));
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   StrongRefPtr<Encounter> encounter(new Encounter());
   encounter->fileName = gInternTable->intern("levels/bench.enc");
   manager->setEncounter(encounter);
   const char* tops[2] = {"BenchTop", "BenchTopYellow"};
   for (S32 style = 0; style < 2; style++)
   {
      WallRenderRecord record;
      record.startZ = 0.0f;
      record.topZ = 10.0f;
      record.topMaterialName = gInternTable->intern(tops[style]);
      record.edgeMaterialName = gInternTable->intern("BenchEdge");
      record.wallMaterialName = gInternTable->intern("BenchSide");
      makeWallMaterialInstances(record);
      storeWallRenderRecord(manager->wallRenderTable, style, false, record);
   }
   for (U32 k = 0; k < gSide * gSide; k++)
   {
      WallBase* wall = GameTest::makeBoxWall(F32(k % gSide) * kCell + 10.0f, F32(k / gSide) * kCell + 10.0f,
                                             30.0f + F32(k % 5) * 3.0f, 20.0f + F32(k % 7) * 3.0f);
      wall->curtain = U8(k % 2);
      state->terrain->walls.push_back(wall);
   }
   state->terrain->takeNewRevision();
   OstrimEncounterObject* display = new OstrimEncounterObject();
   ASSERT_TRUE(display->registerWithSim());

   // From above the middle of the level: game (x, y) is world (x / 10, -y / 10).
   const F32 middle = F32(gSide) * kCell * 0.05f;
   MatrixF view;
   view.setRow(0, Point3F(1, 0, 0));
   view.setRow(1, Point3F(0, 0, -1));
   view.setRow(2, Point3F(0, 1, 0));
   view.setPosition(Point3F(-middle, middle * 1.1f + 10.0f, middle));
   mDevice->setWorldMatrix(view);
   mDevice->applyFrustumPlanes(-1.0f, 1.0f, -F32(kHeight) / F32(kWidth), F32(kHeight) / F32(kWidth), 1.0f,
                               1000.0f, true);

   S32 drawCalls = 0, polys = 0;
   auto engineFrame = [&]
   {
      const Clock::time_point start = Clock::now();
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      const GFXDeviceStatistics before = mDevice->statistics();
      SceneRenderState sceneState(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      display->submitRenderInstances(&sceneState);
      pass->runPass(&sceneState);
      gGL.glFinish();
      drawCalls = mDevice->statistics().drawCalls - before.drawCalls;
      polys = mDevice->statistics().polyCount - before.polyCount;
      return secondsSince(start);
   };
   // The first frame builds the geometry and uploads it; the second compiles what is left.
   engineFrame();
   engineFrame();
   const EncounterRenderGeometry* geometry = display->liveGeometry();
   ASSERT_NE(geometry, nullptr);
   ASSERT_GT(drawCalls, 0);
   // The plain side is the next frame's clears and draws, recorded at GL and issued straight to it.
   GLBench::FrameReplay plain;
   ASSERT_TRUE(plain.record([&] { engineFrame(); }));
   ASSERT_EQ(plain.drawCount(), U32(drawCalls));
   plain.frame();

   std::vector<double> engineTimes, plainTimes;
   for (int f = 0; f < kFrames; f++)
   {
      engineTimes.push_back(engineFrame());
      plainTimes.push_back(plain.frame());
   }
   const double engine = median(engineTimes), loop = median(plainTimes);
   // The plain side must do the engine's work: the two frames' pixels are compared, and a ratio is
   // printed only when they agree.
   engineFrame();
   const std::vector<U8> enginePixels = GLBench::framePixels(mDevice, kWidth, kHeight);
   plain.frame();
   const std::vector<U8> plainPixels = GLBench::framePixels(mDevice, kWidth, kHeight);
   const U32 differing = GLBench::differingPixels(enginePixels, plainPixels);
   if (differing == 0)
      std::printf("%u walls, %u vertices, %u indices: engine %d draws, %d triangles %8.3f ms; plain GL "
                  "%8.3f ms; ratio %5.2f (goal at most 1.5)\n",
                  gSide * gSide, geometry->wallVertices.size(), geometry->wallIndices.size(), drawCalls,
                  polys, engine * 1e3, loop * 1e3, engine / loop);
   else
      ADD_FAILURE() << gSide * gSide << " walls: engine " << engine * 1e3 << " ms, plain GL " << loop * 1e3
                    << " ms, no ratio: the plain side draws other pixels (" << differing << " of "
                    << kWidth * kHeight << " differ), not the same work";

   display->deleteObject();
   manager->wallRenderTable.clear();
   manager->setEncounter(nullptr);
   manager->setTurnState(nullptr);
}
} // namespace

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   if (argc > 1)
      gSide = U32(std::max(1, std::atoi(argv[1])));
   return RUN_ALL_TESTS();
}
