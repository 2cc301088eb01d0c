// The reference scene (see referenceScene.h) at 128 x 128: draws it under "Basic Lighting" and
// "Advanced Lighting", writes each frame as a PNG into the folder given (default: the current one),
// checks that the frame read back is not blank, and prints the median frame time of each manager
// over 20 frames (glFinish at the end of each; absolute llvmpipe times, not compared). Runs on SDL's
// offscreen driver unless SDL_VIDEODRIVER names another (x11 under xvfb-run opens a real window).
// Exit status 0 when both frames were drawn and written.

#include "referenceScene.h"

#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialManager.h"
#include "postEffects/postEffectManager.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kFrames = 20;

/// Pixels of the frame that are not black.
U32 litPixels(GBitmap* frame)
{
   U32 count = 0;
   for (U32 y = 0; y < frame->getHeight(); y++)
      for (U32 x = 0; x < frame->getWidth(); x++)
      {
         const U8* at = frame->getAddress(x, y);
         if (at[0] || at[1] || at[2])
            count++;
      }
   return count;
}

bool writePng(GBitmap* frame, const std::string& path)
{
   FileStream stream;
   if (!stream.openPath(path.c_str(), Korvex::FS::File::Write))
      return false;
   const bool written = frame->writeBitmap("png", stream);
   stream.closeFile();
   return written;
}

/// Draws, writes and times the scene under one manager; false on a blank or unwritten frame.
bool runManager(ReferenceScene::Scene& scene, LightManager& manager, SceneManager& sceneManager,
                RenderPassManager* pass, PlatformWindow* window, const std::string& path)
{
   manager.activate(&sceneManager);
   if (!scene.buildMaterials())
   {
      fprintf(stderr, "referenceScene: materials could not be built under %s\n", manager.getName().chars());
      manager.deactivate();
      return false;
   }
   // The second frame shows the shadows the first made the maps for.
   for (int warm = 0; warm < 2; warm++)
      scene.draw(manager, sceneManager, pass, window->gfxTarget());
   std::unique_ptr<GBitmap> frame(scene.read(window->gfxTarget()));
   bool good = frame && litPixels(frame.get()) > 0;
   if (!good)
      fprintf(stderr, "referenceScene: a blank frame under %s\n", manager.getName().chars());
   else if (!writePng(frame.get(), path))
   {
      fprintf(stderr, "referenceScene: %s could not be written\n", path.c_str());
      good = false;
   }
   else
      printf("%s: %u of %d pixels lit, written to %s\n", manager.getName().chars(), litPixels(frame.get()),
             ReferenceScene::kSize * ReferenceScene::kSize, path.c_str());

   std::vector<double> runs;
   for (int i = 0; i < kFrames; i++)
   {
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      scene.draw(manager, sceneManager, pass, window->gfxTarget());
      gGL.glFinish();
      runs.push_back(GLBench::secondsSince(start));
   }
   window->gfxTarget()->presentFrame();
   printf("%s: %.2f ms a frame (median of %d)\n", manager.getName().chars(), GLBench::median(runs) * 1e3,
          kFrames);
   scene.dropMaterials();
   manager.deactivate();
   return good;
}
} // namespace

int main(int argc, char** argv)
{
   const std::string folder = argc > 1 ? argv[1] : std::filesystem::current_path().string();
   PlatformWindow* window = nullptr;
   GFXGLDevice* device =
       GLBench::openDevice("referenceScene", ReferenceScene::kSize, ReferenceScene::kSize, window);
   if (!device)
      return 1;
   device->bindRenderTarget(window->gfxTarget());
   device->applyViewport(RectI(0, 0, ReferenceScene::kSize, ReferenceScene::kSize));
   bool good = false;
   {
      GLBench::MaterialSession session(true);
      AdvancedLightBinManager::registerConsoleVariables();
      PostEffectManager::createGlobal();
      ReferenceScene::loadPack();
      RenderPassManager* pass = Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
      {
         SceneTest::PrivateScene sceneObjects;
         BasicLightManager basic;
         AdvancedLightManager advanced;
         ReferenceScene::Scene scene(device);
         if (!pass || !scene.setUp())
            fprintf(stderr, "referenceScene: the scene could not be made\n");
         else
            good = runManager(scene, basic, sceneObjects.manager, pass, window,
                              folder + "/referenceSceneBasic.png") &
                   runManager(scene, advanced, sceneObjects.manager, pass, window,
                              folder + "/referenceSceneAdvanced.png");
      }
      PostEffectManager::destroyGlobal();
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return good ? 0 : 1;
}
