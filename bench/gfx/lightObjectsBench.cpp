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

/// The wall, the pass and the lights of the measured frames.
struct Scene
{
   GFXGLDevice* device;
   PlatformWindow* window;
   RenderPassManager* pass = nullptr;
   SceneTest::PrivateScene scene;
   AdvancedLightManager lighting;
   Material wall;
   std::unique_ptr<MatInstance> wallMaterial;
   GFXVertBufferRef vertices;
   GFXPrimBufferRef indices;
   GFXPrimitive primitive;
   MatrixF view;
   MatrixF projection;
   LightInfo* sun = nullptr;
   std::vector<LightInfo*> lights;
   std::vector<PointLight*> objects;

   Scene(GFXGLDevice* glDevice, PlatformWindow* frame) : device(glDevice), window(frame) {}
   ~Scene()
   {
      wallMaterial.reset();
      if (lighting.isActive())
         lighting.deactivate();
      for (LightInfo* light : lights)
         delete light;
      for (PointLight* object : objects)
      {
         scene.manager.extractObject(object);
         object->deleteObject();
      }
      delete sun;
   }

   bool setUp()
   {
      pass = new RenderPassManager;
      if (!pass->registerWithSimNamed("DiffuseRenderPassManager"))
         return false;
      RenderMeshMgr* meshes = new RenderMeshMgr("Mesh", 0.5f, 0.5f);
      meshes->registerWithSim();
      pass->addManager(meshes);
      lighting.activate(&scene.manager);

      device->setWorldMatrix(MatrixF());
      device->applyFrustumPlanes(-1.0f, 1.0f, -F32(kHeight) / kWidth, F32(kHeight) / kWidth, 1.0f, 100.0f,
                                 true);
      view = device->worldMatrix();
      projection = device->projectionMatrix();

      wall.mDiffuse[0] = ColorF(0.6f, 0.6f, 0.6f, 1.0f);
      wall.mDoubleSided = true;
      wallMaterial = std::make_unique<MatInstance>(wall);
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      if (!wallMaterial->initFeatures(requested, GFXVertexPNT::format()))
         return false;
      GLBench::makeQuad(device, -6.0f, 6.0f, 5.0f, -4.0f, 4.0f, vertices, indices, primitive);

      sun = LightManager::createLightInfo();
      sun->mType = LightInfo::Vector;
      sun->mColor = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
      sun->setDirection(VectorF(0.3f, 1.0f, -0.4f));
      // Small point lights in a grid of 8 x 8 just in front of the wall.
      for (int i = 0; i < 64; i++)
      {
         LightInfo* light = LightManager::createLightInfo();
         light->mType = LightInfo::Point;
         light->mColor = ColorF(0.3f, 0.2f, 0.1f, 1.0f);
         light->mRange.set(0.8f, 0.8f, 0.8f);
         const Point3F position(-4.9f + 1.4f * F32(i % 8), 4.6f, -2.8f + 0.8f * F32(i / 8));
         light->setPosition(position);
         lights.push_back(light);
         // The same light as a placed object.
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
      const Clock::time_point start = Clock::now();
      device->bindRenderTarget(window->gfxTarget());
      device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
      lighting.setSpecialLight(0, sun);
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      if (fromObjects)
         lighting.registerGlobalLights(&state.getFrustum(), false);
      else
         for (LightInfo* light : lights)
            lighting.registerGlobalLight(light, nullptr);
      state.setAmbientLightColor(ColorF(0.1f, 0.1f, 0.1f, 1.0f));
      const MatrixF identity;
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->vertexBuffer = vertices;
      inst->primitiveBuffer = indices;
      inst->primitive = &primitive;
      inst->materialInstance = wallMaterial.get();
      inst->objectToWorld = &identity;
      inst->worldToCamera = &view;
      inst->projection = &projection;
      inst->distanceSquared = 25.0f;
      pass->addInstance(inst);
      pass->runPass(&state);
      lighting.unregisterAllLights();
      gGL.glFinish();
      return secondsSince(start);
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
   {
      GLBench::MaterialSession session(true);
      for (const char* script : {"shaders.cs", "lighting.cs"})
         Con::evaluateScript(
             ConsoleTest::readFile(std::string(VL2_SOURCE_DIR) + "/game/core/scripts/" + script).c_str());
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
         printf("ratio %.3f (goal at most 1.1)\n", objects / hand);
      }
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return 0;
}
