// 64 PointLight objects gathered from the scene and lit per frame beside the same 64 lights
// registered by hand, in the same run, at 640 x 360 through the advanced light manager: a wall drawn
// through the pre-pass, the light bin and the forward pass. Goal: the objects' frame at most 1.1
// times the hand-made one. Medians of 5 frames each, glFinish at the end of each. Run with
// SDL_VIDEODRIVER=offscreen.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gameObjects/world/pointLight.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "lighting/advanced/advancedLightManager.h"
#include "materials/material.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "support/testPaths.h"
#include "wallLightScene.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::secondsSince;
const S32 kWidth = 640;
const S32 kHeight = 360;
const int kFrames = 5;

/// The wall scene with 64 small point lights in a grid of 8 x 8 just in front of the wall, made by
/// hand and, at the same places, as PointLight objects in the scene.
struct Scene : GLBench::WallLightScene
{
   std::vector<LightInfo*> lights;
   std::vector<PointLight*> objects;

   using WallLightScene::WallLightScene;
   ~Scene()
   {
      for (LightInfo* light : lights)
         delete light;
      for (PointLight* object : objects)
      {
         scene.manager.extractObject(object);
         object->deleteObject();
      }
   }

   bool setUp()
   {
      if (!WallLightScene::setUp(kWidth, kHeight))
         return false;
      for (int i = 0; i < 64; i++)
      {
         const Point3F position(-4.9f + 1.4f * F32(i % 8), 4.6f, -2.8f + 0.8f * F32(i / 8));
         LightInfo* light = LightManager::createLightInfo();
         light->mType = LightInfo::Point;
         light->mColor = ColorF(0.3f, 0.2f, 0.1f, 1.0f);
         light->mRange.set(0.8f, 0.8f, 0.8f);
         light->setPosition(position);
         lights.push_back(light);
         PointLight* object = new PointLight;
         object->mRadius = 0.8f;
         object->mColor = light->mColor;
         MatrixF at;
         at.setPosition(position);
         object->setTransform(at);
         if (!object->registerWithSim())
            return false;
         scene.manager.insertObject(object);
         objects.push_back(object);
      }
      return true;
   }

   /// One frame with the lights registered by hand, or gathered from the objects in view.
   double frame(bool fromObjects)
   {
      return WallLightScene::frame(
          [this, fromObjects](LightManager& manager, const SceneRenderState& state)
          {
             if (fromObjects)
                manager.registerGlobalLights(&state.getFrustum(), false);
             else
                for (LightInfo* light : lights)
                   manager.registerGlobalLight(light, nullptr);
          });
   }
};
} // namespace

int main(int argc, char** argv)
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("lightObjectsBench", kWidth, kHeight, window);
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
         if (!scene.setUp())
         {
            fprintf(stderr, "lightObjectsBench: the scene could not be made\n");
            return 1;
         }
         scene.frame(false);
         scene.frame(true);
         std::vector<double> byHand, fromObjects;
         // Alternating, so that both see the same state of the machine.
         for (int i = 0; i < kFrames; i++)
         {
            byHand.push_back(scene.frame(false));
            fromObjects.push_back(scene.frame(true));
         }
         const double hand = median(byHand);
         const double objects = median(fromObjects);
         printf(
             "sun + 64 point lights at %d x %d: registered by hand %.2f ms, gathered from PointLight objects "
             "%.2f ms a frame\n",
             kWidth, kHeight, hand * 1e3, objects * 1e3);
         // The objects must light the wall as the hand-made lights do: the two frames are compared
         // pixel by pixel, and a ratio is printed only when they agree.
         scene.frame(false);
         const std::unique_ptr<GBitmap> handFrame = GLBench::backBuffer(device, window);
         scene.frame(true);
         const std::unique_ptr<GBitmap> objectFrame = GLBench::backBuffer(device, window);
         const GLBench::FrameDifference difference =
             handFrame && objectFrame ? GLBench::compareFrames(*handFrame, *objectFrame, 1)
                                      : GLBench::FrameDifference{U32(kWidth * kHeight), 255};
         if (difference.pixels == 0 && GLBench::litPixels(handFrame.get()) > 0)
            printf("ratio %.3f (goal at most 1.1)\n", objects / hand);
         else
         {
            printf("no ratio: the objects' frame shows other pixels (%u of %d differ, by up to %u), not the "
                   "same work\n",
                   difference.pixels, kWidth * kHeight, difference.largest);
            result = 1;
         }
      }
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
