// The frame time of an outdoor reference scene at 128 x 128 under "Basic Lighting" and "Advanced
// Lighting": a rolling terrain, a scattering sky at mid-morning, basic clouds, an ocean plane, a
// river and a decal road across the terrain, drawn through the diffuse pass of the game's
// renderPass.cs. Prints the median of 50 frames (glFinish at the end of each) per manager;
// absolute llvmpipe times, noted rather than compared.
//
//   outdoorBench [frames]

#include "../gfx/glBenchSupport.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "core/util/frameScratch.h"
#include "environment/basicClouds.h"
#include "environment/decalRoad.h"
#include "environment/river.h"
#include "environment/scatterSky.h"
#include "environment/waterPlane.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/screenshot.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLight.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "terrain/terrainBlock.h"
#include "terrain/terrainFileWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// One frame: every object submits, the pass draws, the device finishes.
double frame(GFXDevice* device, GFXTarget* target, RenderPassManager* pass,
             const std::vector<SceneObject*>& objects)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   device->bindRenderTarget(target);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
   SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   state.getCullingState().setDisableZoneCulling(true);
   state.setAmbientLightColor(ColorF(0.3f, 0.3f, 0.3f, 1.0f));
   if (LightManager* lights = LightManager::getActiveLM())
      for (SceneObject* object : objects)
         if (ISceneLight* light = dynamic_cast<ISceneLight*>(object))
            light->submitLights(lights, false);
   for (SceneObject* object : objects)
      object->submitRenderInstances(&state);
   pass->runPass(&state);
   gGL.glFinish();
   return GLBench::secondsSince(start);
}
} // namespace

int main(int argc, char** argv)
{
   const int frames = argc > 1 ? std::atoi(argv[1]) : 50;
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("outdoorBench", 128, 128, window);
   if (!device)
      return 1;
   int result = 0;
   {
      GLBench::MaterialSession session(true);
      AdvancedLightBinManager::registerConsoleVariables();
      RenderPassManager* pass = GLBench::initGamePass(
          {"shaders.cs", "lighting.cs", "environment.cs", "defaultMaterials.cs", "renderPass.cs"});

      // A rolling 256-point terrain written to a temporary file; its checksum reads it through 4 MiB
      // blocks of the frame scratch, as at start-up.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      const std::string folder = std::filesystem::temp_directory_path().string() + "/outdoorBench";
      std::filesystem::create_directories(folder);
      TerrainTest::CurrentFile file(256);
      for (U32 y = 0; y < 256; y++)
         for (U32 x = 0; x < 256; x++)
            file.heights[x + y * 256] =
                U16(32.0f * (20.0f + 6.0f * std::sin(x * 0.05f) + 4.0f * std::cos(y * 0.07f)));
      std::ofstream(folder + "/ground.ter", std::ios::binary) << file.bytes();
      const std::string script =
          "new TerrainBlock(Ground) { terrainFile = \"" + folder +
          "/ground.ter\"; squareSize = 2; };"
          "new ScatterSky(Sky) { elevation = 35; azimuth = 120; };"
          "new BasicClouds(Clouds) {};"
          "new WaterPlane(Ocean) { position = \"0 0 12\"; fullReflect = false; };"
          "new River(Stream) { fullReflect = false; Node = \"100 40 24 12 3 0 0 1\"; Node = \"140 160 22 14 "
          "3 0 0 1\";"
          " Node = \"220 300 20 16 3 0 0 1\"; };"
          "new DecalRoad(Lane) { Node = \"60 60 0 6\"; Node = \"200 120 0 6\"; Node = \"320 260 0 6\"; };";
      Con::evaluateScript(script.c_str());
      std::vector<SceneObject*> objects;
      for (const char* name : {"Ground", "Sky", "Clouds", "Ocean", "Stream", "Lane"})
         if (SceneObject* object = Sim::lookupObjectOf<SceneObject>(name))
            objects.push_back(object);
      if (!pass || objects.size() != 6)
      {
         std::fprintf(stderr, "outdoorBench: the scene could not be made (%u objects)\n",
                      U32(objects.size()));
         result = 1;
      }
      else
      {
         BasicLightManager basic;
         AdvancedLightManager advanced;
         // From above the terrain's corner, looking over the river towards the sea.
         MatrixF camera(EulerAnglesF(0.25f, 0.0f, 0.6f), Point3F(60, 20, 60));
         MatrixF view = camera;
         view.inverse();
         for (const char* manager : {"Basic Lighting", "Advanced Lighting"})
         {
            if (!SceneManager::global()->setLightManager(manager))
            {
               std::fprintf(stderr, "outdoorBench: %s did not start\n", manager);
               result = 1;
               continue;
            }
            device->setWorldMatrix(view);
            device->applyFrustumPlanes(-0.1f, 0.1f, -0.1f, 0.1f, 0.1f, 2000.0f, true);
            pass->storeSceneMatrix(false, device->worldMatrix());
            pass->storeSceneMatrix(true, device->projectionMatrix());
            for (int warm = 0; warm < 3; warm++)
               frame(device, window->gfxTarget(), pass, objects);
            // The frame must show the scene for its time to mean anything: count the pixels drawn.
            device->bindRenderTarget(window->gfxTarget());
            device->flushRenderTarget();
            std::unique_ptr<GBitmap> shot(gScreenShot->captureBackBuffer());
            U32 lit = 0;
            for (U32 y = 0; shot && y < shot->getHeight(); y++)
               for (U32 x = 0; x < shot->getWidth(); x++)
               {
                  const U8* at = shot->getAddress(x, y);
                  lit += (at[0] || at[1] || at[2]) ? 1 : 0;
               }
            std::printf("%s: %u of %u pixels drawn\n", manager, lit, 128u * 128u);
            if (lit == 0)
               result = 1;
            std::vector<double> runs;
            for (int i = 0; i < frames; i++)
               runs.push_back(frame(device, window->gfxTarget(), pass, objects));
            std::printf("%s: %.2f ms a frame (median of %d)\n", manager, GLBench::median(runs) * 1e3, frames);
            if (LightManager* active = LightManager::getActiveLM())
               active->deactivate();
         }
      }
      // The objects leave the scene before it goes; the session stops the sim again at its end.
      Sim::shutDown();
      Sim::startUp();
      SceneManager::destroyGlobal();
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
