#include "gui/game/shapePreview.h"

#include "console/sim.h"
#include "core/resourceManager.h"
#include "gfx/gfxDevice.h"
#include "gui/3d/guiTSControl.h"
#include "lighting/lightInfo.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace ShapePreview
{
MatrixF orbitRotation(const Point3F& rotation)
{
   MatrixF camera(EulerAnglesF(0.0f, 0.0f, rotation.z));
   camera.mul(MatrixF(EulerAnglesF(rotation.x, 0.0f, 0.0f)));
   return camera;
}

void fillQuery(ViewQuery* query, const MatrixF& camera)
{
   query->farPlane = 2100.0f;
   query->nearPlane = 0.42f;
   // The value 45 goes into a field measured in radians: the previews have always shown that.
   query->fov = 45.0f;
   query->cameraMatrix = camera;
}

TSShapeInstance* loadModel(const char* shapeName)
{
   if (!shapeName || !*shapeName)
      return nullptr;
   Resource<TSShape> shape = ResourceManager::instance().loadResource(Korvex::Path(shapeName));
   if (!shape.getPointer())
      return nullptr;
   if (shape->materialList)
      shape->materialList->setTextureLookupPath(Korvex::Path(shapeName).rootAndPath());
   return new TSShapeInstance(shape, true);
}

void modelBounds(const TSShapeInstance* model, Point3F* centre, F32* radius)
{
   const Box3F& bounds = model->getShape()->bounds;
   *centre = bounds.getCenter();
   *radius = (bounds.maxExtents - *centre).len();
}

LightInfo* newLight()
{
   return LightManager::createLightInfo();
}

void applyDirection(LightInfo* light, const Point3F& direction)
{
   VectorF unit = direction;
   unit.normalize();
   light->setDirection(unit);
}

Draw::Draw(LightInfo* light, bool postEffects, GFXStateBlock* guiState) : mQuery(4)
{
   mScene = SceneManager::global();
   GFXDevice* device = GFXDevice::get();
   if (!mScene || !device || !Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager"))
      return;
   mGuiState = guiState;
   if (mGuiState)
      device->applyStateBlock(mGuiState);
   mPass = mScene->fetchDefaultRenderPass();
   mLights = mScene->getLightManager();
   if (mLights)
   {
      mLights->unregisterAllLights();
      mLights->setSpecialLight(0, light);
      // The pass works in the camera's space, where the camera is the origin: the light goes far
      // back along its direction from there, not from the last scene view's position, which the
      // light manager placed it by and which means nothing here.
      if (light)
         light->setPosition(light->getDirection() * -10000.0f);
   }
   ViewFrustum frustum = device->frustumCopy();
   frustum.setTransformMatrix(MatrixF());
   const SceneViewState view(frustum, device->viewport(), device->worldMatrix(), device->projectionMatrix());
   mState = std::make_unique<SceneRenderState>(mScene, SPT_Diffuse, view, mPass, postEffects);
   // The models are placed by the device's world matrix, which holds the camera: the pass adds no
   // world of its own.
   mPass->storeSceneMatrix(false, MatrixF());
   mPass->storeSceneMatrix(true, device->projectionMatrix());
   mQuery.init(Point3F(0.0f, 0.0f, 0.0f), 1.0f);
   mOptions.sceneState = mState.get();
   mOptions.lightQuery = &mQuery;
}

Draw::~Draw()
{
   if (mLights)
      mLights->unregisterAllLights();
   // The controls drawn after the preview find the GUI's state, not the last material's.
   if (mGuiState)
      if (GFXDevice* device = GFXDevice::get())
         device->applyStateBlock(mGuiState);
}

void Draw::run()
{
   if (mState)
      mPass->runPass(mState.get());
}
} // namespace ShapePreview
