/*
 * Registers a placed light with the light manager and keeps its LightInfo in step with animation
 * and mounting. On each submission submitLights lets the datablock animate from the light's own
 * values and then registers the result; the time callbacks move a mounted light with its parent.
 * submitRenderInstances prepares the flare and queues the editor's view, which renderViz draws
 * later. The two datablock pointers are borrowed, so watchData must follow a change to either one,
 * and deletion clears them. Setters mark dirty bits that decide which parts packUpdate writes.
 */
#include "gameObjects/world/lightBase.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mFrustum.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "sim/netConnection.h"

bool LightBase::smRenderViz = false;
bool LightBase::smDisableAllViz = false;

namespace
{
// Sends one flag, then the id counted from FirstDataBlockId so that it fits DataBlockIdBits: the
// sixth datablock id goes out as 5. A null reference costs just the flag.
void writeDataBlockRef(BitStream* stream, SimObject* dataBlock)
{
   if (stream->putFlag(dataBlock != nullptr))
      stream->writeIntBits(U32(S32(dataBlock->getId()) - GameBase::FirstDataBlockId),
                           GameBase::DataBlockIdBits);
}

/// Reads a reference; 'present' tells whether one was sent.
template<class T> T* readDataBlockRef(BitStream* stream, bool* present)
{
   *present = stream->getFlag();
   if (!*present)
      return nullptr;
   const SimObjectId id =
       SimObjectId(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
   // Null here while 'present' is true means that the id is unknown or names an object of another
   // type, which unpackUpdate reports as an error.
   return dynamic_cast<T*>(Sim::objectById(id));
}
} // namespace

LightBase::LightBase()
{
   // Every process builds its own copy from the level file.
   addNetFlags(IsGhost);
   removeNetFlags(Ghostable | ScopeAlways);
   mTypeMask = LightObjectType | EnvironmentObjectType;
   // Created with the object rather than on add, because unpackUpdate reads extensions into it and
   // may run before onAdd.
   mLight = LightManager::createLightInfo();
}

LightBase::~LightBase()
{
   delete mLight;
}

bool LightBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Datablock references set before the add, by fields or by an update, come under watch here.
   watchData();
   updateLightInfo();
   attachToScene();
   return true;
}

void LightBase::onRemove()
{
   // Leaves the scene first, while the object is still registered.
   detachFromScene();
   Parent::onRemove();
}

// Compares what is watched with what is referenced now, one slot for each datablock, and changes
// only the slots that differ. Repeated calls therefore do not stack up watches.
void LightBase::watchData()
{
   SimObject* const referenced[2] = {mAnimationData, mFlareData};
   for (U32 i = 0; i < 2; i++)
   {
      if (mWatchedData[i] == referenced[i])
         continue;
      if (mWatchedData[i])
         removeDeletionWatch(this, mWatchedData[i]);
      mWatchedData[i] = referenced[i];
      if (referenced[i])
         addDeletionWatch(this, referenced[i]);
   }
}

void LightBase::onWatchedObjectDeleted(SimObject* object)
{
   // The slot is emptied as well as the reference, or the next watchData would try to remove a
   // watch from an object that is gone.
   for (SimObject*& watched : mWatchedData)
      if (watched == object)
         watched = nullptr;
   if (object == static_cast<SimObject*>(mAnimationData))
      mAnimationData = nullptr;
   if (object == static_cast<SimObject*>(mFlareData))
      mFlareData = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

void LightBase::inspectPostApply()
{
   updateLightInfo();
   markDirtyBits(AllAppliedMask);
}

void LightBase::setTransform(const MatrixF& matrix)
{
   // Marks the transform for the next update; followMount goes around this on purpose by calling
   // the parent's version.
   markDirtyBits(TransformMask);
   Parent::setTransform(matrix);
}

void LightBase::submitLights(LightManager* manager, bool staticLighting)
{
   if (!mIsEnabled || staticLighting)
      return;
   // The period test protects the division in LightAnimData::animate. While the animation is
   // paused nothing is written here, so the LightInfo keeps its last values.
   if (mAnimState.active && mAnimState.animationPeriod > 0.0f && mAnimationData)
   {
      // The base values are copied afresh each time because animate starts from them; starting
      // from the last result would add up offsets and rotations.
      mAnimState.brightness = mBrightness;
      mAnimState.transform = getRenderTransform();
      mAnimState.color = mColor;
      mAnimationData->animate(mLight, &mAnimState);
   }
   manager->registerGlobalLight(mLight, this);
}

// Does the same as advanceFrame. Running both is harmless, since followMount sets the transform
// from the parent and adds nothing to the previous one.
void LightBase::advanceTime(F32)
{
   followMount();
}

void LightBase::advanceFrame(F32)
{
   followMount();
}

void LightBase::followMount()
{
   // Mounted lights follow their parent even when disabled.
   if (!hasMount() || !mMountParent)
      return;
   MatrixF transform;
   mMountParent->renderMountPointTransform(mMountNode, mMountTransform, &transform);
   mLight->mTransform = transform;
   // Calls the parent's version so that following a mount does not mark TransformMask each time.
   Parent::setTransform(transform);
}

void LightBase::submitRenderInstances(SceneRenderState* state)
{
   if (mIsEnabled && mFlareData)
   {
      // The flare gets the light's set brightness, not the animated one, which it can find through
      // lightInfo.
      mFlareState.fullBrightness = mBrightness;
      mFlareState.scale = mFlareScale;
      mFlareState.lightMat = getRenderTransform();
      mFlareState.lightInfo = mLight;
      mFlareData->prepRender(state, &mFlareState);
   }
   // The flare above is prepared for whatever pass this is; the editor drawing below needs the
   // diffuse pass and a pass manager to take the instance.
   if (!state->isDiffusePass() || !state->getRenderPass())
      return;
   if (LightManager::smRenderLightFrustums && isSelected())
      drawShadowFrustum(state);
   const bool wanted = smRenderViz || (SceneManager::isEditorEnabled() && isSelected());
   if (!wanted || smDisableAllViz)
      return;
   RenderPassManager* pass = state->getRenderPass();
   // Only queues the drawing: renderViz is called through the delegate when the instance is
   // rendered.
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Editor().key();
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &LightBase::renderViz);
   pass->addInstance(inst);
}

void LightBase::drawShadowFrustum(const SceneRenderState* state)
{
   // Each missing link, be it the light, its parameters, shadow casting, the map or the drawer,
   // turns the next pointer into null, so a single test at the end covers them all.
   ShadowMapParams* params = mLight ? mLight->getExtension<ShadowMapParams>() : nullptr;
   LightShadowMap* map = params && mLight->mCastShadows ? params->getShadowMap() : nullptr;
   DebugDrawer* drawer = map ? DebugDrawer::instance() : nullptr;
   if (!drawer)
      return;
   // Starting values only; getLightMatrices fills in the real frustum, and nothing is drawn if it
   // fails.
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF());
   Box3F box;
   if (!map->getLightMatrices(&frustum, &box, state))
      return;
   // The twelve edges join the corners that differ in one of their three bits (x, z, near or far).
   const Point3F* corners = frustum.getPoints();
   // Drawing only towards the corner with the extra bit set gives each edge once: corner 0 joins
   // 1, 2 and 4, corner 5 joins only 7, and corner 7 starts none.
   for (U32 k = 0; k < ViewFrustum::CornerCount; k++)
      for (U32 bit = 1; bit < ViewFrustum::CornerCount; bit <<= 1)
         if (!(k & bit))
            drawer->drawLine(corners[k], corners[k | bit], ColorF(1.0f, 0.5f, 0.0f, 1.0f));
}

void LightBase::renderViz(ObjectRenderInst*, SceneRenderState*, MatInstance* overrideMaterial)
{
   // Skipped when a pass brings its own material, as the editor shapes are not meant for it.
   if (!overrideMaterial)
      renderLightViz();
}

void LightBase::setLightEnabled(bool enabled)
{
   // An unchanged value marks nothing, so repeated calls cause no update. The pause and play
   // methods do the same.
   if (enabled == mIsEnabled)
      return;
   mIsEnabled = enabled;
   markDirtyBits(EnabledMask);
}

void LightBase::pauseAnimation()
{
   if (!mAnimState.active)
      return;
   mAnimState.active = false;
   markDirtyBits(UpdateMask);
}

void LightBase::playAnimation()
{
   if (mAnimState.active)
      return;
   mAnimState.active = true;
   markDirtyBits(UpdateMask);
}

void LightBase::playAnimation(LightAnimData* animation)
{
   // Playback starts even if the animation is the same one. Passing null clears the reference, and
   // watchData then drops the old watch.
   playAnimation();
   if (animation == mAnimationData)
      return;
   mAnimationData = animation;
   watchData();
   markDirtyBits(DatablockMask);
}

// The enabled flag goes out each time; the other three groups follow a flag of their own, set from
// the mask. unpackUpdate must read the groups and their fields in the same order.
U32 LightBase::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 left = Parent::packUpdate(connection, mask, stream);
   stream->putFlag(mIsEnabled);
   if (stream->putFlag(mask & TransformMask))
      stream->writeTransformMatrix(mObjToWorld);
   if (stream->putFlag(mask & UpdateMask))
   {
      stream->writeColorF(mColor);
      stream->writeF32(mBrightness);
      stream->putFlag(mCastShadows);
      stream->writeF32(mPriority);
      mLight->packExtensions(stream);
      stream->putFlag(mAnimState.active);
      stream->writeF32(mAnimState.animationPeriod);
      stream->writeF32(mAnimState.animationPhase);
      stream->writeF32(mFlareScale);
   }
   if (stream->putFlag(mask & DatablockMask))
   {
      writeDataBlockRef(stream, mAnimationData);
      writeDataBlockRef(stream, mFlareData);
   }
   return left;
}

void LightBase::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   mIsEnabled = stream->getFlag();
   if (stream->getFlag())
   {
      MatrixF transform;
      stream->readTransformMatrix(&transform);
      // The virtual setTransform is used, so reading a transform marks TransformMask here as well.
      setTransform(transform);
   }
   if (stream->getFlag())
   {
      stream->readColorF(mColor);
      stream->readF32(mBrightness);
      mCastShadows = stream->getFlag();
      stream->readF32(mPriority);
      mLight->unpackExtensions(stream);
      mAnimState.active = stream->getFlag();
      stream->readF32(mAnimState.animationPeriod);
      stream->readF32(mAnimState.animationPhase);
      stream->readF32(mFlareScale);
   }
   if (stream->getFlag())
   {
      bool present = false;
      mAnimationData = readDataBlockRef<LightAnimData>(stream, &present);
      // A reference that was not sent is a valid way to clear the datablock; one that was sent but
      // cannot be resolved is an error.
      if (present && !mAnimationData)
         NetConnection::recordPacketError("Light::unpackUpdate() - invalid LightAnimData!");
      mFlareData = readDataBlockRef<LightFlareData>(stream, &present);
      if (present && !mFlareData)
         NetConnection::recordPacketError("Light::unpackUpdate() - invalid LightCoronaData!");
      // Before the add no watch is placed, since onAdd calls watchData and updateLightInfo itself.
      if (isProperlyAdded())
         watchData();
   }
   if (isProperlyAdded())
      updateLightInfo();
}
