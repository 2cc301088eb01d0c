/*
 * Turns a camera view into the values that one scene render works from, and runs that render. A
 * view is taken from the device or built by the caller; the render state's constructor derives the
 * screen scale, depth vector and ambient colour from it and stores its matrices in the render
 * pass. renderObjects then lets objects fill the pass before running it, and resolveMaterial picks
 * the material for a draw. The minimap hook is shared by all states.
 */
#include "scene/sceneRenderState.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"

namespace
{
SceneRenderState::MinimapVariant gMinimapVariant = nullptr;
}

// --- the view --------------------------------------------------------------------------------------

SceneViewState::SceneViewState()
    : viewport(0, 0, 0, 0), scaledViewport(0, 0, 0, 0),
      frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF()), viewDirection(0.0f, 1.0f, 0.0f)
{
}

SceneViewState::SceneViewState(const ViewFrustum& aFrustum, const RectI& aViewport, const MatrixF& world,
                               const MatrixF& projection)
    : viewport(aViewport), scaledViewport(aViewport), frustum(aFrustum), worldMatrix(world),
      projectionMatrix(projection), viewDirection(aFrustum.getTransform().getColumn(1))
{
}

SceneViewState SceneViewState::fromDevice()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return SceneViewState();
   ViewFrustum frustum = device->frustumCopy();
   // The device's world matrix goes from world to camera, while the frustum needs the camera's
   // place in the world, so a copy is inverted. The view below still receives the matrix as the
   // device holds it.
   MatrixF cameraToWorld = device->worldMatrix();
   cameraToWorld.affineInverse();
   frustum.setTransformMatrix(cameraToWorld);
   SceneViewState view(frustum, device->viewport(), device->worldMatrix(), device->projectionMatrix());
   // A scaled target (the canvas under a GUI scale) holds more pixels than the viewport counts.
   const GFXTarget* target = device->activeRenderTarget();
   const F32 scale = target ? target->scale() : 1.0f;
   const RectI& viewport = view.viewport;
   // The casts drop fractions: a width of 801 at scale 1.5 gives 1201.
   view.scaledViewport = RectI(S32(F32(viewport.point.x) * scale), S32(F32(viewport.point.y) * scale),
                               S32(F32(viewport.extent.x) * scale), S32(F32(viewport.extent.y) * scale));
   return view;
}

// --- the render state ------------------------------------------------------------------------------

void SceneRenderState::setMinimapVariantHook(MinimapVariant hook)
{
   gMinimapVariant = hook;
}

SceneRenderState::SceneRenderState(SceneManager* manager, ScenePassType passType, const SceneViewState& view,
                                   RenderPassManager* renderPass, bool usePostEffects)
    : mSceneManager(manager), mPassType(passType),
      mRenderPass(renderPass ? renderPass : (manager ? manager->fetchDefaultRenderPass() : nullptr)),
      mCullingState(manager, view), mUsePostEffects(usePostEffects), mInvertCulling(passType == SPT_Reflect)
{
   const ViewFrustum& frustum = mCullingState.getFrustum();
   mCameraTransform = frustum.getTransform();
   mViewport = view.scaledViewport;
   const F32 nearDist = frustum.getNearDist();
   const F32 width = frustum.getNearRight() - frustum.getNearLeft();
   const F32 height = frustum.getNearTop() - frustum.getNearBottom();
   // Gives the pixels covered by one world unit at distance 1. With 1920 pixels, a near distance
   // of 0.1 and a near width of 0.2, that is 960, so a unit at distance 10 covers 96. An empty
   // frustum side gives 0 instead of a division by zero.
   mWorldToScreenScale.set(width != 0.0f ? F32(view.scaledViewport.extent.x) * nearDist / width : 0.0f,
                           height != 0.0f ? F32(view.scaledViewport.extent.y) * nearDist / height : 0.0f);
   mCullingBox = frustum.getBounds();
   mDepthVector = mCameraTransform.getColumn(1);
   const F32 length = mDepthVector.len();
   // After this, the dot product with an offset from the camera is 0 at the camera and 1 at the
   // far distance. With a far distance of 1000, a point 500 units ahead gives 0.5.
   if (length > 0.0f && frustum.getFarDist() > 0.0f)
      mDepthVector *= 1.0f / (length * frustum.getFarDist());

   if (manager)
   {
      manager->ambientLight().update();
      mAmbientLightColor = manager->ambientLight().current();
   }
   if (mRenderPass)
   {
      mRenderPass->storeSceneMatrix(false, view.worldMatrix);
      mRenderPass->storeSceneMatrix(true, view.projectionMatrix);
   }
}

const MatrixF& SceneRenderState::getWorldToCameraMatrix() const
{
   // Needs a render pass: the matrix lives there, not in the state.
   return mRenderPass->sceneMatrixRef(false);
}

const MatrixF& SceneRenderState::getCameraToScreenMatrix() const
{
   return mRenderPass->sceneMatrixRef(true);
}

MatInstance* SceneRenderState::resolveMaterial(MatInstance* material) const
{
   if (!material)
      return nullptr;
   // The object mask starts at 0, so setObjectMask must come first for the variant to apply. The
   // override runs second and therefore receives the variant, not the original material.
   if ((mObjectMask & MinimapRenderableObjectType) && mPassType != SPT_Reflect && gMinimapVariant)
      material = gMinimapVariant(material);
   if (mOverrideFunction)
      material = mOverrideFunction(mOverrideTarget, material);
   return material;
}

void SceneRenderState::renderObjects(SceneObject** objects, U32 count)
{
   for (U32 i = 0; i < count; i++)
      objects[i]->submitRenderInstances(this);
   if (mSceneManager)
      mSceneManager->renderDeferredBatches(this);
   if (mRenderPass)
      mRenderPass->runPass(this);
}
