#pragma once

// What the deferred lighting benchmarks draw: a wall filling the view 5 units ahead of a camera at
// the origin looking along +y, lit by a sun and whatever lights a frame registers, drawn through the
// advanced light manager's pre-pass, light bin and forward pass. One frame ends with glFinish.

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

#include <functional>
#include <memory>

namespace GLBench
{
struct WallLightScene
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

   WallLightScene(GFXGLDevice* glDevice, PlatformWindow* frame) : device(glDevice), window(frame) {}
   ~WallLightScene()
   {
      wallMaterial.reset();
      if (lighting.isActive())
         lighting.deactivate();
      delete sun;
   }

   /// The pass, the active light manager, the view of width x height, the wall and the sun.
   bool setUp(S32 width, S32 height)
   {
      pass = new RenderPassManager;
      if (!pass->registerWithSimNamed("DiffuseRenderPassManager"))
         return false;
      RenderMeshMgr* meshes = new RenderMeshMgr("Mesh", 0.5f, 0.5f);
      meshes->registerWithSim();
      pass->addManager(meshes);
      lighting.activate(&scene.manager);

      device->setWorldMatrix(MatrixF());
      device->applyFrustumPlanes(-1.0f, 1.0f, -F32(height) / width, F32(height) / width, 1.0f, 100.0f, true);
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
      makeQuad(device, -6.0f, 6.0f, 5.0f, -4.0f, 4.0f, vertices, indices, primitive);

      sun = LightManager::createLightInfo();
      sun->mType = LightInfo::Vector;
      sun->mColor = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
      sun->setDirection(VectorF(0.3f, 1.0f, -0.4f));
      return true;
   }

   /// One frame: 'registerLights' registers the frame's lights with the manager; the seconds taken.
   double frame(const std::function<void(LightManager&, const SceneRenderState&)>& registerLights)
   {
      const Clock::time_point start = Clock::now();
      device->bindRenderTarget(window->gfxTarget());
      device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
      lighting.setSpecialLight(0, sun);
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      registerLights(lighting, state);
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
} // namespace GLBench
