// A large level on the OpenGL device at 640 x 360 (SDL's offscreen driver on Mesa): a grid of box
// walls in two styles, drawn each frame by the level display (its instances submitted and the
// render pass run), beside a plain GL program drawing the same wall vertices and indices from its
// own buffers in as many draws as the engine's frame made. Medians of 15 frames, glFinish at the
// end of each, the two taking turns (goal: at most 1.5 times the plain program's time).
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
#include "plainShapeDraws.h"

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

/// The wall vertices' positions and the wall indices in GL buffers, and draws that split the
/// index runs of each vertex block into a given number of draws.
struct PlainWalls
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
   GLint mvpLocation = -1, colorLocation = -1;
   struct Draw
   {
      GLsizei count;
      GLsizei firstIndex;
      GLint baseVertex;
   };
   std::vector<Draw> draws;
   std::vector<float> mvp;

   void setUp(const EncounterRenderGeometry& geometry, const MatrixF& viewProjection, U32 drawCount)
   {
      GLBench::SavedBindings saved;
      program = GLBench::flatColourProgram(mvpLocation, colorLocation);
      GLBench::makeStaticMesh(geometry.wallVertices.address(),
                              geometry.wallVertices.size() * sizeof(WallMeshPoint),
                              geometry.wallIndices.address(), geometry.wallIndices.size() * 2, vao, vbo, ibo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(sizeof(WallMeshPoint)), nullptr);
      mvp.assign(viewProjection.m, viewProjection.m + 16);

      // The parts' triangles by vertex block, in index order.
      struct Run
      {
         S32 firstIndex, triangles, baseVertex;
      };
      std::vector<Run> runs;
      U32 triangles = 0;
      for (const WallBatch& part : geometry.drawParts)
      {
         if (!runs.empty() && runs.back().baseVertex == part.firstVertex &&
             runs.back().firstIndex + 3 * runs.back().triangles == part.firstIndex)
            runs.back().triangles += part.triangleCount;
         else
            runs.push_back(Run{part.firstIndex, part.triangleCount, part.firstVertex});
         triangles += U32(part.triangleCount);
      }
      // As many draws as asked: the runs cut into pieces of about the same number of triangles.
      const U32 share = std::max<U32>(1, triangles / std::max<U32>(1, drawCount));
      for (const Run& run : runs)
         for (S32 t = 0; t < run.triangles; t += S32(share))
         {
            const S32 count = std::min(S32(share), run.triangles - t);
            draws.push_back(Draw{GLsizei(3 * count), GLsizei(run.firstIndex + 3 * t), run.baseVertex});
         }
      while (draws.size() > drawCount && draws.size() > 1)
      {
         draws[draws.size() - 2].count += draws.back().count;
         draws.pop_back();
      }
   }

   [[gnu::noinline]] double frame(GLint framebuffer)
   {
      GLBench::SavedBindings saved;
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glBindVertexArray(vao);
      gGL.glUseProgram(program);
      gGL.glUniformMatrix4fv(mvpLocation, 1, GL_TRUE, mvp.data());
      for (U32 i = 0; i < draws.size(); i++)
      {
         const GLfloat color[4] = {F32(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f};
         gGL.glUniform4fv(colorLocation, 1, color);
         gGL.glDrawElementsBaseVertex(GL_TRIANGLES, draws[i].count, GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(uintptr_t(draws[i].firstIndex) * 2),
                                      draws[i].baseVertex);
      }
      gGL.glFinish();
      return secondsSince(start);
   }
};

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
   MatrixF viewProjection = mDevice->projectionMatrix();
   viewProjection.mul(mDevice->worldMatrix());

   S32 drawCalls = 0, polys = 0;
   auto engineFrame = [&]
   {
      const Clock::time_point start = Clock::now();
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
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
   GLint framebuffer = 0;
   mDevice->bindRenderTarget(windowTarget());
   gGL.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
   PlainWalls plain;
   plain.setUp(*geometry, viewProjection, U32(drawCalls));
   plain.frame(framebuffer);

   std::vector<double> engineTimes, plainTimes;
   for (int f = 0; f < kFrames; f++)
   {
      engineTimes.push_back(engineFrame());
      plainTimes.push_back(plain.frame(framebuffer));
   }
   const double engine = median(engineTimes), loop = median(plainTimes);
   std::printf("%u walls, %u vertices, %u indices: engine %d draws, %d triangles %8.3f ms; plain GL %zu draws "
               "%8.3f ms; ratio %5.2f (goal at most 1.5)\n",
               gSide * gSide, geometry->wallVertices.size(), geometry->wallIndices.size(), drawCalls, polys,
               engine * 1e3, plain.draws.size(), loop * 1e3, engine / loop);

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
