#pragma once

// What drawing one effect's shape sets up, for the source files of the effect and physics
// objects: the device's matrices saved, up to four lights gathered around the object, the render
// options (the scene state, the lights, the object's key and the fade) and the object's world
// matrix pushed; all of it undone when the scope ends. Without a device nothing is set up and
// ready() answers false. Main thread only.

#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "scene/sceneObject.h"
#include "ts/tsRenderState.h"

#include <optional>

class EffectShapeDraw
{
public:
   EffectShapeDraw(SceneObject* object, SceneRenderState* state, const MatrixF& model, F32 fade)
       : mDevice(GFXDevice::get())
   {
      if (!mDevice)
         return;
      mSaved.emplace();
      mLights.init(object->getWorldSphere().center, object->getWorldSphere().radius);
      options.sceneState = state;
      options.lightQuery = &mLights;
      options.objectKey = U64(object->getId()) << 32;
      options.fade = fade;
      mDevice->pushWorldMatrix();
      mDevice->setWorldMatrix(model);
   }
   ~EffectShapeDraw()
   {
      if (!mDevice)
         return;
      mDevice->popWorldMatrix();
   }
   EffectShapeDraw(const EffectShapeDraw&) = delete;
   EffectShapeDraw& operator=(const EffectShapeDraw&) = delete;

   bool ready() const { return mDevice != nullptr; }

   TSRenderOptions options;

private:
   GFXDevice* mDevice;
   std::optional<GFXMatrixStateGuard> mSaved;
   LightQuery mLights{4};
};
