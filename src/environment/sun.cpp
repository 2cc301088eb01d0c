/*
 * Turns two angles and a set of colours into one directional light, and places a corona and a
 * flare where that light comes from. The angles change through a TimeOfDay signal, through
 * advanceFrame during an animation, or through the fields; refreshLight then carries them into
 * mLight, which submitLights hands to the light manager. submitRenderInstances works out the
 * corona's place and size and queues drawCorona, which runs later with the matrices saved at that
 * moment. onAdd and onRemove pair the signal, ticking and scene membership.
 */
#include "environment/sun.h"

#include "console/watchedSlot.h"
#include "environment/envMath.h"
#include "environment/localObject.h"
#include "environment/skySprite.h"
#include "environment/timeOfDay.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <cmath>
#include <new>

namespace
{
F32 unitChannel(F32 value)
{
   // Written so that a channel that is no number fails the first comparison and becomes 0.
   return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

ColorF clampedColor(const ColorF& color)
{
   return ColorF(unitChannel(color.red), unitChannel(color.green), unitChannel(color.blue),
                 unitChannel(color.alpha));
}
} // namespace

Sun::Sun()
{
   mTypeMask = 0;
   LocalObject::makeLocal(this, StaticObjectType | EnvironmentObjectType | LightObjectType, false);
   mLight = LightManager::createLightInfo();
   mLight->mType = LightInfo::Vector;
   // The set is allocated with 16-byte alignment, so the destructor must call its destructor by
   // hand and free it with the matching aligned delete; a plain delete would not match.
   mMatrixSet = new (std::align_val_t(16)) LazyMatrixSet;
   mFlareState.lightInfo = mLight;
}

Sun::~Sun()
{
   delete mCoronaMatInst;
   mMatrixSet->~LazyMatrixSet();
   ::operator delete(mMatrixSet, std::align_val_t(16));
   delete mLight;
}

bool Sun::onAdd()
{
   if (!Parent::onAdd())
      return false;
   TimeOfDay::positionChangedSignal().insertByOrder(this, &Sun::onTimeOfDayChanged, 0.5f);
   applyRenderTransform(transformRef());
   LocalObject::enterScene(this);
   loadCoronaMaterial();
   refreshLight();
   enableTicking(true);
   return true;
}

void Sun::onRemove()
{
   // The signal outlives this object and holds a delegate to it, so leaving the delegate in place
   // would have later positions call a removed sun.
   TimeOfDay::positionChangedSignal().removeDelegate(this, &Sun::onTimeOfDayChanged);
   enableTicking(false);
   detachFromScene();
   Parent::onRemove();
}

void Sun::inspectPostApply()
{
   refreshLight();
   markDirtyBits(UpdateMask);
}

void Sun::onTimeOfDayChanged(TimeOfDay* timeOfDay, F32)
{
   // The signal's angles are in radians and the fields in degrees. A running animation writes the
   // same two fields, so whichever ran last decides the light; the second refresh below is the one
   // that sees both new angles.
   mSunElevation = EnvMath::radiansToDegrees(timeOfDay->getLightElevation());
   refreshLight();
   markDirtyBits(UpdateMask);
   mSunAzimuth = EnvMath::radiansToDegrees(timeOfDay->getAzimuth());
   refreshLight();
   markDirtyBits(UpdateMask);
}

void Sun::refreshLight()
{
   mLight->mOwner = this;
   const VectorF towardsSun = EnvMath::lightVector(mSunAzimuth, mSunElevation);
   // The light's direction is the way its rays travel, the opposite of the vector towards the sun.
   // submitRenderInstances negates it again to find the corona.
   mLight->setDirection(-towardsSun);
   mLight->mBrightness = mBrightness;
   mLightColor = clampedColor(mLightColor);
   mLightAmbient = clampedColor(mLightAmbient);
   mLight->mColor = mLightColor;
   mLight->mAmbient = mLightAmbient;
   // The colours are compared after clamping: a light of (2, 2, 2) and an ambient of (1, 1, 1)
   // both become 1, and with equal alphas the light casts no shadows.
   mLight->mCastShadows = mCastShadows && mLightColor != mLightAmbient;
}

void Sun::animate(F32 duration, F32 startAzimuth, F32 endAzimuth, F32 startElevation, F32 endElevation)
{
   mAnimateDuration = duration;
   mStartAzimuth = startAzimuth;
   mEndAzimuth = endAzimuth;
   mStartElevation = startElevation;
   mEndElevation = endElevation;
   // Resetting the elapsed time lets a new call replace a running animation. The sun itself does
   // not move until the next advanceFrame.
   mAnimateElapsed = 0.0f;
   mAnimating = true;
}

void Sun::advanceFrame(F32 seconds)
{
   if (!mAnimating)
      return;
   // Also ends an animation whose duration is no number.
   if (!(mAnimateElapsed < mAnimateDuration))
   {
      mAnimating = false;
      mAnimateElapsed = 0.0f;
      return;
   }
   mAnimateElapsed += seconds;
   // A duration of 0 has already ended the animation above, so it neither moves the sun nor
   // divides by zero here.
   const F32 t = mAnimateElapsed / mAnimateDuration;
   F32 azimuth = (1.0f - t) * mStartAzimuth + t * mEndAzimuth;
   // An end angle above 360 lets a path cross north: from 350 to 370 at t = 0.75 the blend is 365,
   // stored as 5.
   if (azimuth > 360.0f)
      azimuth -= 360.0f;
   mSunAzimuth = azimuth;
   refreshLight();
   markDirtyBits(UpdateMask);
   F32 elevation = (1.0f - t) * mStartElevation + t * mEndElevation;
   if (elevation > 360.0f)
      elevation -= 360.0f;
   mSunElevation = elevation;
   refreshLight();
   markDirtyBits(UpdateMask);
}

void Sun::submitLights(LightManager* manager, bool)
{
   if (manager)
      manager->setSpecialLight(0, mLight);
}

void Sun::loadCoronaMaterial()
{
   delete mCoronaMatInst;
   // Cleared before the early return, so a missing name or manager leaves null rather than a
   // pointer to the deleted instance.
   mCoronaMatInst = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (mCoronaMatName.hasNoChars() || !materials)
      return;
   // The vertex format must be the one SkySprite::draw fills its buffer with.
   mCoronaMatInst = materials->instanceWithFormat(mCoronaMatName, GFXVertexPCT::format());
}

void Sun::submitRenderInstances(SceneRenderState* state)
{
   if (!state || (!state->isDiffusePass() && !state->isReflectPass()))
      return;
   const F32 farDistance = state->getFrustum().getFarDist();
   // Nine tenths of the far distance keeps the centre in front of the far plane: with a far
   // distance of 1000 it lies 900 away. Position and radius are computed even when the corona is
   // disabled, because the flare below uses both.
   mCoronaWorldPos = state->getCameraPosition() - mLight->getDirection() * (farDistance * 0.9f);
   mCoronaWorldRadius = SkySprite::worldRadius(state, mCoronaWorldPos, mCoronaScale);

   GFXDevice* device = GFXDevice::get();
   RenderPassManager* pass = state->getRenderPass();
   if (mCoronaEnabled && mCoronaMatInst && device && pass)
   {
      // The device's matrices are saved now because the delegate runs later, when the device may
      // hold others.
      mMatrixSet->setSceneProjection(device->projectionMatrix());
      mMatrixSet->setSceneView(device->viewMatrix());
      mMatrixSet->setWorld(device->worldMatrix());
      ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Sky().key();
      inst->sortKey = 5;
      inst->sortKey2 = 0;
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &Sun::drawCorona);
      pass->addInstance(inst);
   }

   if (mFlareData)
   {
      // The state is a member that lives across frames, so it is refilled each time to pick up
      // changed fields and the new corona position. This does not depend on the corona being
      // drawn.
      mFlareState.scale = mFlareScale;
      mFlareState.fullBrightness = mBrightness;
      mFlareState.lightInfo = mLight;
      mFlareState.occlusionRadiusOverride = mCoronaWorldRadius;
      mFlareState.lightMat = MatrixF();
      mFlareState.lightMat.setPosition(mCoronaWorldPos);
      mFlareData->prepRender(state, &mFlareState);
   }
}

void Sun::drawCorona(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   mMatrixSet->restoreSceneViewProjection();
   // In a reflection the sprite uses the scene's unclipped projection, replacing the one just
   // restored, so this must follow the restore.
   if (state->isReflectPass())
      if (SceneManager* scene = state->getSceneManager())
         mMatrixSet->setProjectionSource(&scene->getNonClipProjection());
   // Brightness plays no part in the corona's colour; only the clamped light colour or the tint
   // does.
   const ColorI color = EnvMath::colorToBytes(mCoronaUseLightColor ? mLightColor : mCoronaTint);
   SkySprite::draw(mCoronaMatInst, *mMatrixSet, state, mCoronaWorldPos, mCoronaWorldRadius, color);
}

void Sun::onWatchedObjectDeleted(SimObject* object)
{
   // The null this leaves is what makes the plain test of mFlareData in submitRenderInstances
   // enough.
   WatchedSlot::forget(mFlareData, object);
   Parent::onWatchedObjectDeleted(object);
}
