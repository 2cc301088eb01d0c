// Deferred lighting's cost per light at 640 x 360: a screen-filling wall drawn through the pre-pass,
// the light bin (the sun plus 1, 16 or 64 small point lights) and the forward pass reading the light
// buffer, beside one plain GL full-screen pass in the same run. Goal: each added light costs less
// than a full-screen pass. Medians of 9 frames, glFinish at the end of each. Run with
// SDL_VIDEODRIVER=offscreen; compare runs with equal LP_NUM_THREADS.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"
#include "support/testPaths.h"
#include "wallLightScene.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const S32 kWidth = 640;
const S32 kHeight = 360;
const int kFrames = 9;

/// One full-screen pass in plain GL: a flat-colour quad over the frame, blended as lights are.
struct PlainPass
{
   GLuint program = 0, vao = 0, vbo = 0;

   void setUp()
   {
      SavedBindings saved;
      const char* vertex = "#version 150\nin vec4 vPosition;\nvoid main() { gl_Position = vPosition; }\n";
      const char* pixel = "#version 150\nout vec4 OUT_col;\nvoid main() { OUT_col = vec4(0.01); }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glLinkProgram(program);
      const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
      gGL.glGenVertexArrays(1, &vao);
      gGL.glBindVertexArray(vao);
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
   }

   /// Draws into the bound target with no depth, stencil, culling or scissor test, whatever the
   /// engine's last draw left on, and puts those switches back for the engine's state cache.
   double frame()
   {
      SavedBindings saved;
      const GLenum tests[] = {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};
      GLint wasOn[4] = {};
      for (int i = 0; i < 4; i++)
      {
         gGL.glGetIntegerv(tests[i], &wasOn[i]);
         gGL.glDisable(tests[i]);
      }
      const Clock::time_point start = Clock::now();
      gGL.glUseProgram(program);
      gGL.glBindVertexArray(vao);
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glEnable(GL_BLEND);
      gGL.glBlendFunc(GL_ONE, GL_ONE);
      gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      gGL.glDisable(GL_BLEND);
      gGL.glFinish();
      const double seconds = secondsSince(start);
      for (int i = 0; i < 4; i++)
         if (wasOn[i])
            gGL.glEnable(tests[i]);
      return seconds;
   }
};

/// The wall scene with 64 small point lights in a grid of 8 x 8 just in front of the wall.
struct Scene : GLBench::WallLightScene
{
   std::vector<LightInfo*> lights;

   using WallLightScene::WallLightScene;
   ~Scene()
   {
      for (LightInfo* light : lights)
         delete light;
   }

   bool setUp()
   {
      if (!WallLightScene::setUp(kWidth, kHeight))
         return false;
      for (int i = 0; i < 64; i++)
      {
         LightInfo* light = LightManager::createLightInfo();
         light->mType = LightInfo::Point;
         light->mColor = ColorF(0.3f, 0.2f, 0.1f, 1.0f);
         light->mRange.set(0.8f, 0.8f, 0.8f);
         light->setPosition(Point3F(-4.9f + 1.4f * F32(i % 8), 4.6f, -2.8f + 0.8f * F32(i / 8)));
         lights.push_back(light);
      }
      return true;
   }

   double frame(int lightCount)
   {
      return WallLightScene::frame(
          [this, lightCount](LightManager& manager, const SceneRenderState&)
          {
             for (int i = 0; i < lightCount; i++)
                manager.registerGlobalLight(lights[i], nullptr);
          });
   }
};
} // namespace

int main(int argc, char** argv)
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("deferredLightsBench", kWidth, kHeight, window);
   if (!device)
      return 1;
   device->bindRenderTarget(window->gfxTarget());
   device->applyViewport(RectI(0, 0, kWidth, kHeight));
   int result = 0;
   {
      GLBench::MaterialSession session(true);
      for (const char* script : {"shaders.cs", "lighting.cs"})
         Con::evaluateScript(
             ConsoleTest::readFile(VL2Test::sourcePath("/game/core/scripts/") + script).c_str());

      {
         Scene scene(device, window);
         std::unique_ptr<GBitmap> frames[3];
         if (!scene.setUp())
         {
            fprintf(stderr, "deferredLightsBench: the scene could not be made\n");
            return 1;
         }
         const int counts[] = {1, 16, 64};
         double seconds[3];
         U32 lit[3] = {};
         for (int c = 0; c < 3; c++)
         {
            scene.frame(counts[c]);
            std::vector<double> runs;
            for (int i = 0; i < kFrames; i++)
               runs.push_back(scene.frame(counts[c]));
            seconds[c] = median(runs);
            // What a frame of this many lights does: the pixels it leaves brighter than the sun alone
            // (read after one more frame).
            scene.frame(counts[c]);
            frames[c] = GLBench::backBuffer(device, window);
         }
         for (int c = 0; c < 3; c++)
            lit[c] = frames[0] && frames[c] ? GLBench::compareFrames(*frames[0], *frames[c], 1).pixels : 0;
         // The plain pass draws into the frame's target the scene frames left bound, warmed up there
         // as the scene was, so that its measured runs compile nothing.
         PlainPass plain;
         plain.setUp();
         plain.frame();
         std::vector<double> plainRuns;
         for (int i = 0; i < kFrames; i++)
            plainRuns.push_back(plain.frame());
         const double fullScreen = median(plainRuns);
         // The plain pass must cover the frame: each of its pixels brighter after one more pass.
         const std::unique_ptr<GBitmap> beforePass = GLBench::backBuffer(device, window);
         plain.frame();
         const std::unique_ptr<GBitmap> afterPass = GLBench::backBuffer(device, window);
         const U32 covered =
             beforePass && afterPass ? GLBench::compareFrames(*beforePass, *afterPass, 0).pixels : 0;
         for (int c = 0; c < 3; c++)
            printf("sun + %d point lights at %d x %d: %.2f ms a frame, %u pixels lit beyond the sun\n",
                   counts[c], kWidth, kHeight, seconds[c] * 1e3, lit[c]);
         const double perLight = (seconds[2] - seconds[0]) / 63.0;
         // The ratio counts only when more lights lit more of the wall and the plain pass covered
         // every pixel.
         if (lit[2] > lit[1] && lit[1] > lit[0] && covered == U32(kWidth * kHeight))
            printf("each added light %.3f ms, one full-screen pass %.3f ms, ratio %.2f (goal below 1)\n",
                   perLight * 1e3, fullScreen * 1e3, perLight / fullScreen);
         else
         {
            printf("each added light %.3f ms, one full-screen pass %.3f ms, no ratio: the lights lit %u, %u "
                   "and %u pixels, the plain pass covered %u of %d\n",
                   perLight * 1e3, fullScreen * 1e3, lit[0], lit[1], lit[2], covered, kWidth * kHeight);
            result = 1;
         }
         printf("shadow maps per frame: %d rendered of %d (budget 8 ms)\n", ShadowMapPass::smUpdatedMaps,
                ShadowMapPass::smActiveMaps);
      }
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
