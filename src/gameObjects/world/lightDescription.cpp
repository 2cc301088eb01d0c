/*
 * Sends a light's settings over the network and turns them into a registered light on the
 * receiving side. packData writes the values and two datablock ids, unpackData reads them back in
 * the same order, and preload then turns the ids into watched pointers. While the light is in use,
 * submitLight copies the settings into the caller's LightInfo and prepRender passes the flare on.
 * What changes from frame to frame lives in the caller's state, so one description can serve many
 * objects.
 */
#include "gameObjects/world/lightDescription.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

#include <cmath>

namespace
{
// Writes one flag bit and, for a non-null datablock, its id counted from FirstDataBlockId: the id
// FirstDataBlockId + 5 goes out as a set flag and the number 5. The id must lie in the datablock
// range, or it does not fit the bits.
void writeId(BitStream* stream, SimObject* dataBlock)
{
   if (stream->putFlag(dataBlock != nullptr))
      stream->writeIntBits(U32(S32(dataBlock->getId()) - GameBase::FirstDataBlockId),
                           GameBase::DataBlockIdBits);
}

// The counterpart of writeId. The answer 0 stands for no datablock, which is what
// resolveReferences tests for.
S32 readId(BitStream* stream)
{
   if (!stream->getFlag())
      return 0;
   return S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}
} // namespace

void LightDescription::resolveReferences()
{
   // A datablock deleted by script, or replaced by the server, must not stay behind here.
   dropAllWatches();
   // A pointer that is already set is kept; the id is looked up only for an empty slot.
   if (!mAnimationData && mAnimationId != 0)
   {
      // An id that belongs to an object of another class also gives null. The error is only
      // printed: preload still succeeds and the light goes without its animation.
      mAnimationData = dynamic_cast<LightAnimData*>(Sim::objectById(SimObjectId(mAnimationId)));
      if (!mAnimationData)
         Con::errorPrintf("LightDescription::onAdd: Invalid packet, bad datablockId(animationData): %d",
                          mAnimationId);
   }
   if (!mFlareData && mFlareId != 0)
   {
      mFlareData = dynamic_cast<LightFlareData*>(Sim::objectById(SimObjectId(mFlareId)));
      if (!mFlareData)
         Con::errorPrintf("LightDescription::onAdd: Invalid packet, bad datablockId(flareData): %d",
                          mFlareId);
   }
   if (mAnimationData)
      addDeletionWatch(this, mAnimationData);
   if (mFlareData)
      addDeletionWatch(this, mFlareData);
}

void LightDescription::onWatchedObjectDeleted(SimObject* object)
{
   // Only addresses are compared, so nothing is read from the object that is going away.
   if (object == static_cast<SimObject*>(mAnimationData))
      mAnimationData = nullptr;
   if (object == static_cast<SimObject*>(mFlareData))
      mFlareData = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

bool LightDescription::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   resolveReferences();
   return true;
}

void LightDescription::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only ids received in a packet come back: a local description loses both.
   mAnimationData = nullptr;
   // Both pointers must be null before the next call, since resolveReferences skips a slot that is
   // filled.
   mFlareData = nullptr;
   resolveReferences();
}

void LightDescription::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeColorF(mColor);
   stream->writeF32(mBrightness);
   stream->writeF32(mRange);
   stream->putFlag(mCastShadows);
   stream->writeF32(mAnimationPeriod);
   stream->writeF32(mAnimationPhase);
   stream->writeF32(mFlareScale);
   writeId(stream, mAnimationData);
   writeId(stream, mFlareData);
}

// The reads must follow packData field by field, or every later value in the stream is misread.
void LightDescription::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readColorF(mColor);
   mBrightness = stream->readFiniteF32(1.0f);
   mRange = stream->readFiniteF32(5.0f);
   mCastShadows = stream->getFlag();
   mAnimationPeriod = stream->readFiniteF32(1.0f);
   mAnimationPhase = stream->readFiniteF32(1.0f);
   mFlareScale = stream->readFiniteF32(1.0f);
   // Only the ids are kept here; preload looks the objects up afterwards.
   mAnimationId = readId(stream);
   mFlareId = readId(stream);
}

void LightDescription::submitLight(LightDescriptionState* state, const MatrixF& transform,
                                   LightManager* manager, SimObject* object)
{
   LightInfo* light = state->light;
   light->mRange.set(mRange, mRange, mRange);
   light->mColor = mColor;
   light->mCastShadows = mCastShadows;
   light->mTransform = transform;
   // The state is filled again on each call, so changed settings reach a running animation.
   // animate comes after the plain values are set and before the light is registered, so its
   // result is what the manager gets.
   if (mAnimationData)
   {
      state->animState.brightness = mBrightness;
      state->animState.transform = transform;
      state->animState.color = mColor;
      state->animState.animationPeriod = mAnimationPeriod;
      state->animState.animationPhase = mAnimationPhase;
      mAnimationData->animate(light, &state->animState);
   }
   manager->registerGlobalLight(light, object);
}

void LightDescription::prepRender(SceneRenderState* sceneState, LightDescriptionState* state,
                                  const MatrixF& transform)
{
   if (!mFlareData)
      return;
   state->flareState.scale = mFlareScale;
   // This is the brightness before animation. The flare divides the light's current brightness by
   // it, so a light animated from 1 down to 0.5 gets a flare of half strength.
   state->flareState.fullBrightness = mBrightness;
   state->flareState.lightMat = transform;
   state->flareState.lightInfo = state->light;
   mFlareData->prepRender(sceneState, &state->flareState);
}
