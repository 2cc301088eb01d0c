/*
 * Draws one unit: its animated model, the hologram pieces on its nodes, its pooled mounts and
 * avatar, its blood and its label. The drawing and placing methods reach the GamePlayer through
 * unit(), which may be null. updateDisplay places mounts and overlays, while submitRenderInstances
 * draws the model and writes the team tint; both call refreshNodes first, because the animation
 * methods only set mNodesDirty and leave the node transforms stale. Mounts, avatar and muzzle
 * effect are pooled and held by handles that are resolved again at each use, so a null instance is
 * a normal case.
 */
#include "game/display/ostrimPlayerObject.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/display/materialModifiers.h"
#include "game/display/multipartShapeBuilder.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/display/ostrimGreeble.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/display/teamMaterialManager.h"
#include "game/display/unitOverlays.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/bloodRecords.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/sim/debugDrawer.h"
#include "materials/materialOverrideUniform.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsMaterialList.h"
#include "ts/tsPartInstance.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
DedavudeZozoroz* manager()
{
   return DedavudeZozoroz::instance();
}

/// A colour override is used as a whole when its red is not negative.
ColorF pick(const ColorF& override, const ColorF& fallback)
{
   return override.red >= 0.0f ? override : fallback;
}

Point4F colourAsPoint(const ColorF& colour)
{
   return Point4F(colour.red, colour.green, colour.blue, colour.alpha);
}

// Fade darkens the three colour channels and leaves the alpha channel to the separate alpha
// factor. With fade 0.5 and alpha 0.5, (0.8, 0.4, 0.2, 1) becomes (0.4, 0.2, 0.1, 0.5).
ColorF faded(const ColorF& colour, F32 fade, F32 alpha)
{
   return ColorF(colour.red * fade, colour.green * fade, colour.blue * fade, colour.alpha * alpha);
}

// Types 2 and 6 depend on the weapon type in the unit's data block, the others name fixed skeleton
// nodes. Null means that there is no such node, either for an unknown type or for a weapon mount
// without a unit or data block, so callers test the name before they look it up.
const char* mountNodeName(S32 mountType, const GamePlayer* unit)
{
   switch (mountType)
   {
   case 0:
      return "Bip01";
   case 1:
      return "Bip01 R Calf";
   case 3:
      return "Bip01 L Thigh";
   case 4:
      return "Bip01 R Hand";
   case 5:
      return "Bip01 L Hand";
   case 2:
   case 6:
      return unit && unit->dataBlock ? getWeaponTypeMountNode(unit->dataBlock->weaponTypeValue) : nullptr;
   default:
      return nullptr;
   }
}

Point3F perAxis(const Point3F& a, const Point3F& b)
{
   return Point3F(a.x * b.x, a.y * b.y, a.z * b.z);
}

/// "gShieldDefaultOffset" as scripts set it; a value that is not finite gives the default.
Point3F shieldDefaultOffset()
{
   // All three components are tested because one infinite or NaN value would spread through the
   // matrix products in updateDisplay and spoil the placement of the shield parts.
   const Point3F& value = gShieldDefaultOffset;
   if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
      return value;
   return Point3F(2.5f, 10.0f, 32.0f);
}

/// The tinted entries of the model's lists, gathered into one scratch vector per frame.
Vector<MaterialOverrideEntry>& tintScratch()
{
   // One vector serves all unit models, so its storage is reused, but its contents last only until
   // the next model runs applyTintConstants. A user has to clear it first and must not keep the
   // reference for later.
   static Vector<MaterialOverrideEntry> scratch;
   return scratch;
}
} // namespace

OstrimPlayerObject* unitModelOf(const GamePlayer* unit)
{
   if (!unit)
      return nullptr;
   // The link may hold a display object of another class; the cast then gives null, the same
   // answer as for a unit without a display.
   return dynamic_cast<OstrimPlayerObject*>(unit->displayLink.get());
}

OstrimPlayerObject::OstrimPlayerObject()
{
   // A starting value for calls that come before the first frame; updateDisplay and
   // submitRenderInstances both replace it with 0.05 times the encounter render scale.
   mScaleUp = 0.05f;
   mUseEncounterScale = false;
   mTypeMask = DynamicShapeObjectType | PlayerObjectType | DisplayObjectType;
   mDefaultTypeMask = mTypeMask;
}

OstrimPlayerObject::~OstrimPlayerObject()
{
   // The back link is cleared only if it still points here. If another display has already taken
   // over the unit, its link has to stay.
   if (GamePlayer* owner = unit())
      if (owner->displayLink.get() == this)
         owner->displayLink = nullptr;
   deleteHolograms();
   clearMounts();
   avatarHandle.detach();
   volumeHandle.detach();
   muzzleHandle.detach();
   removeAllThreads();
}

bool OstrimPlayerObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   DedavudeZozoroz* match = manager();
   if (MultipartShapeBuilder* builder = match ? match->hologramBuilder() : nullptr)
   {
      builder->shapeChangeSignal().insertByOrder(this, &OstrimPlayerObject::onHologramShapeChanged, 0.5f);
      // The builder is remembered so that onRemove detaches from this same one, even if the
      // manager has by then changed its builder or is gone.
      mListenedBuilder = builder;
   }
   return true;
}

void OstrimPlayerObject::onRemove()
{
   deleteHolograms();
   if (MultipartShapeBuilder* builder = mListenedBuilder.get())
      builder->shapeChangeSignal().removeDelegate(this, &OstrimPlayerObject::onHologramShapeChanged);
   mListenedBuilder = nullptr;
   Parent::onRemove();
}

// --- holograms ------------------------------------------------------------------------------------

void OstrimPlayerObject::deleteHolograms()
{
   // The pieces are views made on mHologramInstance, so they are deleted before the instance
   // itself. Both the list and the pointer are reset, which makes a second call harmless; the
   // destructor relies on that after onRemove.
   for (HologramPart& part : mHolograms)
      delete part.piece;
   mHolograms.clear();
   delete mHologramInstance;
   mHologramInstance = nullptr;
}

void OstrimPlayerObject::onHologramShapeChanged(MultipartShapeBuilder*)
{
   // The pieces point into the old merged shape: they go now and are made again before a draw.
   deleteHolograms();
   // Nothing is rebuilt inside the signal. The flag makes reloadHologramsIfNeeded do it during the
   // next submitRenderInstances that finds the owner visible.
   mHologramsDirty = true;
}

void OstrimPlayerObject::loadHolograms()
{
   deleteHolograms();
   DedavudeZozoroz* match = manager();
   MultipartShapeBuilder* builder = match ? match->hologramBuilder() : nullptr;
   // Without a builder or a merged shape the instance stays null. The loop below still records a
   // part for each entry, with its piece missing, and drawHolograms then returns early.
   if (builder && builder->getShape())
      mHologramInstance = builder->createInstance();
   const GamePlayer* owner = unit();
   if (owner && owner->dataBlock)
      for (const HologramEntry& entry : owner->dataBlock->holograms)
      {
         HologramPart part;
         if (mHologramInstance)
            part.piece = builder->createPartView(entry.partName, mHologramInstance);
         if (!part.piece)
            Con::warnPrintf("Couldn't load hologram %s", entry.partName ? entry.partName : "");
         // A node of -1 marks a part that has no place on this model: the entry names no node, the
         // shape lacks it or there is no model yet. drawHolograms skips such parts.
         part.node =
             mShapeInstance && entry.nodeName ? mShapeInstance->getShape()->findNode(entry.nodeName) : -1;
         mHolograms.push_back(part);
      }
   // Cleared even if some pieces failed, so a missing part is warned about once per load and not
   // again in each frame.
   mHologramsDirty = false;
}

void OstrimPlayerObject::reloadHologramsIfNeeded()
{
   GamePlayer* owner = unit();
   const bool listChanged = owner && owner->dataBlock && owner->dataBlock->hologramsDirty;
   if (!mHologramsDirty && !listChanged)
      return;
   // The team material lists are released while the old hologram instance still exists, and
   // acquired again once the new one is there. With the load placed first, the release would come
   // after the instance had been deleted.
   onClearTeamColors();
   loadHolograms();
   if (listChanged)
      owner->dataBlock->hologramsDirty = false;
   onApplyTeamColors();
}

void OstrimPlayerObject::drawHolograms(SceneRenderState* state)
{
   if (!mHologramInstance || mHolograms.empty() || !state)
      return;
   const F32 distance =
       std::max(0.01f, (getRenderTransform().getPosition() - state->getCameraPosition()).len());
   const F32 largest = std::max({mObjScale.x, mObjScale.y, mObjScale.z});
   // Dividing by the largest scale axis makes a bigger unit count as nearer: at distance 20 with
   // scale 2 the detail is chosen as for distance 10. The lower bound of 0.01 keeps the distance
   // above zero when the camera stands on the unit.
   mHologramInstance->pickDetailForDistance(state, distance / largest);
   const S32 detail = mHologramInstance->getCurrentDetail();
   if (detail < 0)
      return;
   TSRenderOptions options;
   options.sceneState = state;
   options.customBin = getRenderType();
   options.objectKey = U64(getId());
   GFXDevice* device = GFXDevice::get();
   const Point3F scale = mObjScale * mScaleUp;
   device->pushWorldMatrix();
   for (HologramPart& part : mHolograms)
   {
      if (!part.piece || part.node < 0)
         continue;
      // Scaling each column component by component equals putting the scale matrix to the left of
      // the node matrix. The piece is thus stretched along the model's axes and not along the
      // node's own, and the node's position below gets the same factors, so the pieces stay
      // attached to the scaled model.
      MatrixF node = nodeMatrix(part.node);
      for (U32 column = 0; column < 3; column++)
      {
         Point3F axis = node.getColumn(column);
         node.setColumn(column, Point3F(axis.x * scale.x, axis.y * scale.y, axis.z * scale.z));
      }
      node.setPosition(perAxis(node.getPosition(), scale));
      // This replaces the world matrix for each part instead of multiplying onto the last one, so
      // parts do not inherit each other's placement. The push and pop around the loop restore the
      // matrix for whatever is drawn next.
      device->setWorldMatrix(getRenderTransform() * node);
      part.piece->render(detail, options);
   }
   device->popWorldMatrix();
}

void OstrimPlayerObject::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
}

// The static cast is valid only because isUnit is tested first. An owner of another kind gives
// null, just like no owner, so callers need a single check.
GamePlayer* OstrimPlayerObject::unit() const
{
   return mOwner && mOwner->isUnit ? static_cast<GamePlayer*>(mOwner) : nullptr;
}

// --- threads --------------------------------------------------------------------------------------

TSThread* OstrimPlayerObject::threadAt(S32 index) const
{
   return index >= 0 && U32(index) < mThreads.size() ? mThreads[U32(index)] : nullptr;
}

void OstrimPlayerObject::playOnThread(S32 index, const char* sequenceName, F32 position, F32 transitionTime)
{
   if (index < 0 || !mShapeInstance)
      return;
   // Slots may be filled in any order: playing on index 2 of an empty list creates 0 and 1 as null
   // entries. Null therefore means an empty slot wherever mThreads is read.
   while (mThreads.size() < U32(index) + 1)
      mThreads.push_back(nullptr);
   const TSShape* shape = mShapeInstance->getShape();
   TSThread*& thread = mThreads[U32(index)];
   if (!thread)
   {
      if (shape->sequences().empty())
         return;
      // The new thread is started on sequence 0 before the wanted one is looked up, so that a
      // blend has a pose to start from. It also takes mTimeScale here, since setThreadTimeScale
      // reaches only threads that exist when it is called.
      thread = mShapeInstance->newThread();
      mShapeInstance->startSequence(thread, 0, 0.0f);
      mShapeInstance->setThreadSpeed(thread, mTimeScale);
   }
   const S32 sequence = shape->findSequence(sequenceName ? sequenceName : "");
   // An unknown name frees the slot instead of leaving the old animation running; threadIsEmpty
   // then returns true for it.
   if (sequence < 0)
   {
      mShapeInstance->removeThread(thread);
      thread = nullptr;
      return;
   }
   // A cyclic sequence is held just below its end, because position 1 is the same point of the
   // loop as position 0. So 1.0 becomes 0.9999 on a cyclic sequence and stays 1.0 on another,
   // while a negative position becomes 0 on both.
   F32 at = position;
   if (at > 0.9999f && shape->sequences()[U32(sequence)].isCyclic())
      at = 0.9999f;
   else
      at = std::max(at, 0.0f);
   clearAnimationTriggers();
   // A blend begins only from a thread that is not blending already. A request during a
   // transition, or one with no transition time, jumps straight to the new sequence.
   if (transitionTime > 0.0f && !mShapeInstance->threadInTransition(thread))
      mShapeInstance->blendToSequence(thread, sequence, at, transitionTime, true);
   else
      mShapeInstance->startSequence(thread, sequence, at);
   mNodesDirty = true;
}

void OstrimPlayerObject::setThreadTime(S32 index, F32 seconds)
{
   TSThread* thread = threadAt(index);
   if (!thread)
      return;
   mShapeInstance->setThreadTime(thread, seconds);
   // The node transforms are refreshed at once, so nodeMatrix gives the new pose without waiting
   // for the next frame. The flag set afterwards still makes refreshNodes run its detail refresh
   // before a draw.
   mShapeInstance->refreshAllNodeTransforms();
   mNodesDirty = true;
}

bool OstrimPlayerObject::setThreadTimeScale(F32 scale)
{
   mTimeScale = scale;
   for (TSThread* thread : mThreads)
      if (thread)
         mShapeInstance->setThreadSpeed(thread, scale);
   return true;
}

void OstrimPlayerObject::removeAllThreads()
{
   // Each thread is handed back to the shape instance that made it, and the list is emptied even
   // if that instance is already gone.
   for (TSThread* thread : mThreads)
      if (thread && mShapeInstance)
         mShapeInstance->removeThread(thread);
   mThreads.clear();
}

F32 OstrimPlayerObject::threadTime(S32 index) const
{
   TSThread* thread = threadAt(index);
   return thread ? mShapeInstance->threadTime(thread) : 0.0f;
}

F32 OstrimPlayerObject::threadDuration(S32 index) const
{
   TSThread* thread = threadAt(index);
   return thread ? mShapeInstance->threadDuration(thread) : 0.0f;
}

bool OstrimPlayerObject::threadAtEnd(S32 index) const
{
   // The slot is tested first because an empty one reports time 0 and duration 0, and 0 >= 0 would
   // pass it off as a finished animation.
   return threadAt(index) && threadTime(index) >= threadDuration(index);
}

// The result is an interned string and never null: an empty slot, a sequence index out of range or
// a missing name gives the interned empty string.
StringTableEntry OstrimPlayerObject::threadSequenceName(S32 index) const
{
   TSThread* thread = threadAt(index);
   if (!thread)
      return gInternTable->intern("");
   const TSShape* shape = mShapeInstance->getShape();
   const S32 sequence = mShapeInstance->threadSequence(thread);
   if (sequence < 0 || U32(sequence) >= shape->sequences().size())
      return gInternTable->intern("");
   const StringTableEntry name = shape->nameAt(shape->sequences()[U32(sequence)].nameIndex);
   return name ? name : gInternTable->intern("");
}

bool OstrimPlayerObject::threadIsPlaying(S32 index, const char* sequenceName) const
{
   if (!threadAt(index) || !sequenceName)
      return false;
   // Sequence indices are compared, not names, so the requested name is looked up in the current
   // shape on each call.
   return mShapeInstance->threadSequence(threadAt(index)) ==
          mShapeInstance->getShape()->findSequence(sequenceName);
}

bool OstrimPlayerObject::threadIsEmpty(S32 index) const
{
   return threadAt(index) == nullptr;
}

bool OstrimPlayerObject::hasSequence(const char* name) const
{
   return mShapeInstance && name && mShapeInstance->getShape()->findSequence(name) >= 0;
}

void OstrimPlayerObject::destroyShape()
{
   // The threads belong to the shape instance, so they have to go while it still exists. Elsewhere
   // a non-null thread is taken as proof that mShapeInstance is valid, and this order keeps that
   // true.
   removeAllThreads();
   Parent::destroyShape();
}

void OstrimPlayerObject::resetAnimationThread()
{
   removeAllThreads();
   if (mShapeInstance && mThread)
      mShapeInstance->removeThread(mThread);
   mThread = nullptr;
   clearAnimationTriggers();
}

void OstrimPlayerObject::advanceFrame(F32 seconds)
{
   // The ring's pulse advances even for a unit without a model, hence its place before the check.
   mRadiusRing.advancePulse(seconds);
   if (!mShapeInstance)
      return;
   for (TSThread* thread : mThreads)
      if (thread)
         mShapeInstance->stepThread(seconds, thread);
   mNodesDirty = true;
}

// --- nodes and mounts -----------------------------------------------------------------------------

void OstrimPlayerObject::refreshNodes()
{
   if (!mNodesDirty || !mShapeInstance)
      return;
   // A negative detail means that no detail level is chosen at present, so only the node
   // transforms are brought up to date.
   if (mShapeInstance->getCurrentDetail() >= 0)
      mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   mShapeInstance->refreshAllNodeTransforms();
   mNodesDirty = false;
}

MatrixF OstrimPlayerObject::nodeMatrix(S32 node) const
{
   // A bad index gives a default matrix instead of an error. Parts and mounts store -1 for a
   // missing node, and that value can be passed in here unchecked.
   if (!mShapeInstance || node < 0 || U32(node) >= mShapeInstance->nodeTransforms().size())
      return MatrixF();
   return mShapeInstance->nodeTransforms()[U32(node)];
}

// Fills a mount slot with a pooled prefab, growing the list as needed. The mount starts disabled,
// and updateDisplay ignores it until setMountOffset enables it, so the calls have to come in that
// order.
void OstrimPlayerObject::mountPrefab(S32 slot, S32 prefabType, const char* nodeName)
{
   if (slot < 0)
      return;
   while (mMounts.size() < U32(slot) + 1)
      mMounts.push_back(MountRecord());
   MountRecord& mount = mMounts[U32(slot)];
   PFXInstance* held = PFXInstance::resolve(mount.handle);
   // An effect that still resolves and has the same prefab type is kept, so repeating a call costs
   // no new effect. Otherwise the old handle is released and the shape pointer cleared before the
   // search; if that fails, the slot stays empty instead of pointing into the former effect.
   if (!held || mount.prefabType != prefabType)
   {
      mount.handle.detach();
      mount.shapeInstance = nullptr;
      DedavudeZozoroz* match = manager();
      PlanElementRegistry* registry = match ? match->planElements() : nullptr;
      PrefabType* row = registry && prefabType >= 0 ? registry->typeAt(U32(prefabType)) : nullptr;
      if (PFXInstance* instance = row ? acquirePooledEffectByKind(row, 31, -1) : nullptr)
      {
         attachHandle(mount.handle, instance);
         mount.shapeInstance = instance->findShapeInstance();
         instance->pendingRounds++;
      }
   }
   mount.prefabType = prefabType;
   mount.node = mShapeInstance && nodeName ? mShapeInstance->getShape()->findNode(nodeName) : -1;
   mount.enabled = false;
   if (mount.shapeInstance)
      mount.shapeInstance->refreshAllNodeTransforms();
}

void OstrimPlayerObject::setMountOffset(S32 slot, const Point3F& offset, bool enabled)
{
   // Unlike mountPrefab this does not grow the list: an offset for a slot that was never mounted
   // is dropped.
   if (slot < 0 || U32(slot) >= mMounts.size())
      return;
   mMounts[U32(slot)].offset = offset;
   mMounts[U32(slot)].enabled = enabled;
}

void OstrimPlayerObject::clearMounts()
{
   for (MountRecord& mount : mMounts)
   {
      mount.prefabType = NoPrefab;
      mount.shapeInstance = nullptr;
      mount.handle.detach();
   }
   mMounts.clear();
}

// Gives the placement of a mount node under baseMatrix, in world coordinates if keepWorld is set.
// The node's matrix is multiplied by the scaled base; a missing node logs a warning and leaves the
// default matrix in its place.
MatrixF OstrimPlayerObject::mountTransform(const MatrixF& baseMatrix, S32 mountType, bool keepWorld)
{
   refreshNodes();
   const char* name = mountNodeName(mountType, unit());
   const S32 node = mShapeInstance && name ? mShapeInstance->getShape()->findNode(name) : -1;
   MatrixF result;
   if (mShapeInstance && node >= 0 && U32(node) < mShapeInstance->nodeTransforms().size())
      result = mShapeInstance->nodeTransforms()[U32(node)];
   else
      Con::warnPrintf("Player[%i] invalid mount transform!", S32(getId()));
   MatrixF scaledBase = baseMatrix;
   scaledBase.scale(mObjScale * mScaleUp);
   result = scaledBase * result;
   // For type 2 a weapon held in slot 0 takes precedence: the node result is replaced by the
   // weapon's own muzzlepoint node, built from the weapon's transform and scale. baseMatrix has no
   // influence in that case.
   if (mountType == 2 && !mMounts.empty() && mMounts[0].shapeInstance)
      if (PFXInstance* instance = PFXInstance::resolve(mMounts[0].handle))
         if (!instance->objects.empty())
            if (OstrimSceneObject* weapon = dynamic_cast<OstrimSceneObject*>(instance->objects[0].get()))
            {
               MatrixF muzzle = weapon->getRenderTransform();
               muzzle.scale(weapon->getScale() * weapon->scaleUp());
               result = muzzle * weapon->getNodeTransform("muzzlepoint");
            }
   // Only the position is converted to game coordinates; the rotation stays as it is in the world.
   if (!keepWorld)
      result.setPosition(worldToGameCoord3D(result.getPosition(), true));
   return result;
}

// Lets a caller ask beforehand whether the node exists, without the warning that mountTransform
// would log.
bool OstrimPlayerObject::hasMountNode(S32 mountType) const
{
   const char* name = mountNodeName(mountType, unit());
   return mShapeInstance && name && mShapeInstance->getShape()->findNode(name) >= 0;
}

MatrixF OstrimPlayerObject::mountTransformWorld(S32 mountType, bool keepWorld)
{
   return mountTransform(getRenderTransform(), mountType, keepWorld);
}

// --- state of the owner ---------------------------------------------------------------------------

bool OstrimPlayerObject::ownerVisible() const
{
   const GamePlayer* owner = unit();
   if (!owner || owner->hiddenByFogOrFocus() || owner->escaped)
      return false;
   if (!owner->deactivated)
      return true;
   // A deactivated unit shows only before play, while the playback stands at or before 0.
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->prePlay && manager->playbackTime <= 0.0f;
}

bool OstrimPlayerObject::showsOverlays() const
{
   const GamePlayer* owner = unit();
   return owner && owner->isDisplayed();
}

Point2F OstrimPlayerObject::standingPosition() const
{
   if (mStandsPlaced)
      return mStandsAt;
   const GamePlayer* owner = unit();
   return owner ? owner->getPosition() : Point2F(0.0f, 0.0f);
}

void OstrimPlayerObject::updateOverlays()
{
   GamePlayer* owner = unit();
   DedavudeZozoroz* match = manager();
   if (!owner || !match)
      return;
   // The target zone is placed before the showsOverlays test, so it is handled even for a unit
   // whose icons and view cone are held back.
   placeTargetZone(*this);
   if (!showsOverlays())
      return;
   placeUnitIcons(*this);
   if (PlanEditor::get().selected.getUnit() == owner)
      match->addViewconeRender(standingPosition(), owner->getRotation(), ColorF(1.0f, 1.0f, 1.0f, 0.3f),
                               owner->visionAngle, owner->dataBlock ? owner->dataBlock->maxVisRange : 0.0f);
}

void OstrimPlayerObject::endMuzzleEffect()
{
   // The effect is left alone while the unit is dead or deactivated, while muzzleHold is set or
   // while the timer still runs. Otherwise the emitters are stopped and the handle is dropped, so
   // the next frame finds nothing to end.
   const GamePlayer* owner = unit();
   if (!owner || !owner->alive || owner->deactivated || muzzleHold || muzzleTimer > 0.0f)
      return;
   if (PFXInstance* instance = PFXInstance::resolve(muzzleHandle))
   {
      instance->stopEmitters();
      muzzleHandle.detach();
   }
}

// Gives the brightness factor of the unit, where 1 is unfaded. The cases replace each other and
// are not multiplied: an overlapping unit gives 0.4 whatever came before, and the edited edge
// gives 0.65 even for a dead unit.
F32 OstrimPlayerObject::fadeFactor() const
{
   const GamePlayer* owner = unit();
   if (!owner)
      return 1.0f;
   F32 fade = 1.0f;
   DedavudeZozoroz* match = manager();
   if (!owner->alive && match)
   {
      const F32 since = match->playbackTime - owner->deathTime;
      if (since > 0.0f)
      {
         const F32 outTime = gPlayerDeathFadeOutTime;
         // The elapsed playback time is divided by 1000 before it is compared with the fade time:
         // 500 elapsed with a fade time of 2 gives 1 - 0.5 / 2 = 0.75. A fade time of zero or less
         // skips the division and drops at once to gPlayerDeathFadeLimit, the lower bound in
         // either case.
         const F32 ramp = outTime > 0.0f ? std::max(0.0f, 1.0f - since / 1000.0f / outTime) : 0.0f;
         fade = std::max(gPlayerDeathFadeLimit, ramp);
      }
   }
   const PlanEditor& editor = PlanEditor::get();
   if (editor.selected.getUnit() == owner && match && !match->playing)
   {
      const Plan* plan = editor.selected.getPlan();
      const PlanEdge* edge = editor.selected.edge;
      // Applies while playback stands still and the selected edge of the plan is not its first
      // one.
      if (plan && edge && !plan->edges.empty() && plan->edges.first() != edge)
         fade = 0.65f;
   }
   if (owner->overlapping)
      return 0.4f;
   return fade;
}

F32 OstrimPlayerObject::alphaFactor() const
{
   const GamePlayer* owner = unit();
   // Half seen while it is being deployed onto a spot the editor refuses.
   if (owner && PlanEditor::get().refusesDeploySpotOf(owner))
      return 0.5f;
   return 1.0f;
}

void OstrimPlayerObject::resetDisplayOverrides()
{
   const GamePlayer* owner = unit();
   if (!owner)
      return;
   // Negative values mean that nothing is overridden: pick then falls back to the team's colours,
   // and a negative ovrVisibility gives way to the computed alpha.
   ovrALMTex1 = ovrALMTex2 = ovrTeamColor = ColorF(-1.0f, -1.0f, -1.0f, -1.0f);
   ovrVisibility = -1.0f;
   ovrEmissionGain = Point4F(0.15f, 0.035f, 0.55f, 0.01f);
   const PlanEditor& editor = PlanEditor::get();
   // Selection wins over the mouse: a unit that is both selected and pointed at gets 0.3 and
   // 0.045. The last two gains keep the values set above in each case.
   if (editor.selected.getUnit() == owner)
   {
      ovrEmissionGain.x = 0.3f;
      ovrEmissionGain.y = 0.045f;
   }
   else if (editor.mouseOverSelected.getUnit() == owner)
   {
      ovrEmissionGain.x = 0.2f;
      ovrEmissionGain.y = 0.04f;
   }
}

void OstrimPlayerObject::finishSetup()
{
   // The holograms are loaded before the team colours are applied, so that the hologram instance's
   // material list is acquired in the same pass.
   if (mHolograms.empty())
      loadHolograms();
   onApplyTeamColors();
   mRadiusRing.setMaterial("UnitRadiusMaterial");
}

// --- team colours and constants -------------------------------------------------------------------

void OstrimPlayerObject::onApplyTeamColors()
{
   DedavudeZozoroz* match = manager();
   if (!unit() || !match || !match->teamMaterials() || !mShapeInstance)
      return;
   TeamMaterialManager* materials = match->teamMaterials();
   // Both lists are acquired under this object's id, and onClearTeamColors releases by that id
   // alone. It therefore works without knowing whether a hologram instance was present.
   materials->acquireMaterialList(mShapeInstance, 31, getId());
   if (mHologramInstance)
      materials->acquireMaterialList(mHologramInstance, 31, getId());
   Vector<MaterialOverrideEntry> entries;
   materials->visitEntriesFor(mShapeInstance->getMaterialList(), entries);
   if (mHologramInstance)
      materials->visitEntriesFor(mHologramInstance->getMaterialList(), entries);
   applyTeamTintConstants(entries, match);
}

void OstrimPlayerObject::onClearTeamColors()
{
   DedavudeZozoroz* match = manager();
   if (unit() && match && match->teamMaterials())
      match->teamMaterials()->releaseObjectLists(getId());
}

void OstrimPlayerObject::applyTintConstants()
{
   DedavudeZozoroz* match = manager();
   const GamePlayer* owner = unit();
   const TeamDef* definition = match && owner ? match->getTeamDefForClass(owner) : nullptr;
   if (!definition || !mShapeInstance)
      return;
   const F32 fade = fadeFactor();
   const F32 alpha = alphaFactor();
   // The names are interned once, on the first call, and reused for each unit afterwards.
   static StringTableEntry tint1 = gInternTable->intern("$almTex1_Tint", true);
   static StringTableEntry tint2 = gInternTable->intern("$almTex2_Tint", true);
   static StringTableEntry teamColor = gInternTable->intern("$teamColor", true);
   static StringTableEntry visibility = gInternTable->intern("$visibility", true);
   static StringTableEntry emission = gInternTable->intern("$_EmissionGain", true);
   Vector<MaterialOverrideEntry>& entries = tintScratch();
   entries.clear();
   collectTintedEntries(mShapeInstance->getMaterialList(), entries);
   if (mHologramInstance)
      collectTintedEntries(mHologramInstance->getMaterialList(), entries);
   const F32 gains[4] = {ovrEmissionGain.x, ovrEmissionGain.y, ovrEmissionGain.z, ovrEmissionGain.w};
   for (const MaterialOverrideEntry& entry : entries)
   {
      MaterialOverrideUniform* uniform = entry.uniform.get();
      if (!uniform)
         continue;
      // An override is used exactly as set: fade and alpha go into the team colour before pick
      // chooses, so an overridden colour neither darkens nor turns transparent with the unit.
      uniform->float4Entry(tint1).value =
          colourAsPoint(pick(ovrALMTex1, faded(definition->ALMTint1, fade, alpha)));
      uniform->float4Entry(tint2).value =
          colourAsPoint(pick(ovrALMTex2, faded(definition->ALMTint2, fade, alpha)));
      uniform->float4Entry(teamColor).value =
          colourAsPoint(pick(ovrTeamColor, faded(definition->ColorC, fade, alpha)));
      uniform->floatEntry(visibility).value = ovrVisibility >= 0.0f ? ovrVisibility : alpha;
      Point4F& gain = uniform->float4Entry(emission).value;
      F32* elements[4] = {&gain.x, &gain.y, &gain.z, &gain.w};
      // Each gain is judged by itself, and a negative one leaves the uniform's present value in
      // place. The mounts in updateDisplay differ: there the sign of x decides for all four.
      for (U32 i = 0; i < 4; i++)
         if (gains[i] >= 0.0f)
            *elements[i] = gains[i];
   }
}

// --- drawing and the per-frame update -------------------------------------------------------------

void OstrimPlayerObject::submitRenderInstances(SceneRenderState* state)
{
   mScaleUp = getEncounterRenderScale().x * 0.05f;
   // Past this test unit() is not null, which the code below and drawMuzzleDebug rely on without
   // checking again.
   if (!ownerVisible())
      return;
   GamePlayer* owner = unit();
   if (gDebugPlayerNames && owner->dataBlock && owner->dataBlock->name)
      DebugDrawer::instance()->drawLabel(gameToWorldCoordFrom2D(owner->getPosition(), true),
                                         String(owner->dataBlock->name));
   refreshNodes();
   drawShape(state);
   // Reloading may replace the hologram instance, so it comes before applyTintConstants, which
   // gathers the entries of the instance that is then drawn.
   reloadHologramsIfNeeded();
   applyTintConstants();
   drawHolograms(state);
   if (gDebugRenderPlayerMuzzle)
      drawMuzzleDebug();
   // A shadow pass needs the model and the holograms only; label position, blood and label are
   // left to the other passes.
   if (!state || state->isShadowPass())
      return;
   labelPosition = gameToWorldCoordFrom2D(standingPosition(), true);
   labelPosition.z = 0.1f;
   // The blood the unit left on a wall, and the pool under its body, through the level display.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (OstrimEncounterObject* level =
           manager ? dynamic_cast<OstrimEncounterObject*>(manager->encounterView()) : nullptr)
   {
      if (WallBloodMark* mark =
              owner->bled && owner->bloodDropCount > 0 ? owner->wallBloodMark.get() : nullptr)
         level->renderGreeble(state, mark->position, mark->rotation, mark->size, mark->materialIndex,
                              OstrimEncounterObject::bloodSplatName(mark->variant));
      if (BloodPoolRecord* pool = owner->bloodSpawned ? owner->bloodPool.get() : nullptr;
          pool && !pool->hidden)
      {
         // Flat on the ground, turned to the blood's direction, in the first splatter's look.
         const F32 heading =
             pool->direction.lenSquared() > 0.0f ? std::atan2(pool->direction.x, pool->direction.y) : 0.0f;
         // The heading is measured from the positive y axis, since x is the first argument of
         // atan2: direction (0, 1) gives 0 and (1, 0) gives about 1.571. A zero direction has no
         // heading and uses 0.
         level->renderGreeble(state, Point3F(pool->position.x, pool->position.y, 0.0f),
                              AngAxisF(Point3F(0.0f, 0.0f, 1.0f), heading), pool->drawSize,
                              pool->materialIndex, OstrimEncounterObject::bloodSplatName(0));
      }
   }
   submitBloodSplats(state);
   RenderPassManager* pass = state->getRenderPass();
   if (!state->isDiffusePass() || !pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->clear();
   // The label is not drawn here. The render pass calls drawLabel later through this delegate, so
   // the object has to stay alive until the pass has run.
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &OstrimPlayerObject::drawLabel);
   inst->type = RenderInstType::ObjectUIOverlay().key();
   inst->isTranslucent = true;
   const F32 distance = (getWorldSphere().center - state->getCameraPosition()).len();
   inst->distanceSquared = distance;
   inst->sortKey = 100;
   pass->addInstance(inst);
}

void OstrimPlayerObject::drawMuzzleDebug()
{
   DebugDrawer* drawer = DebugDrawer::instance();
   const MatrixF muzzle = mountTransformWorld(2, true);
   const Point3F at = muzzle.getPosition();
   for (F32 half : {0.15f, 0.25f})
      drawer->drawBoxEdges(at - Point3F(half, half, half), at + Point3F(half, half, half));
   const Point3F aim = gameToWorldCoord(unit()->getEstimatedMuzzleTransform().getPosition(), true);
   drawer->drawBoxEdges(aim - Point3F(0.25f, 0.25f, 0.25f), aim + Point3F(0.25f, 0.25f, 0.25f));
   Point3F forward = muzzle.getColumn(1);
   if (forward.lenSquared() > 0.0f)
      forward.normalize();
   drawer->drawLine(at, at + forward * 5.0f);
}

bool OstrimPlayerObject::submitBloodSplats(SceneRenderState* state)
{
   const GamePlayer* owner = unit();
   MatInstance* splatter = mBlood.instances[PlayerBloodMaterials::Splatter];
   if (!owner || !state || !splatter)
      return false;
   // A unit that has not bled passes a count of 0, and a larger count is capped at
   // kMostBloodDrops. The splats are gathered anew on each call, so they follow the playback
   // state.
   mBlood.gatherSplats(owner->bloodDrops, owner->bled ? std::min(owner->bloodDropCount, kMostBloodDrops) : 0);
   if (!mBlood.splatBuffersReady())
      return false;
   // The quads are in world coordinates already.
   const F32 distance = (getWorldSphere().center - state->getCameraPosition()).len();
   submitGreebleCube(state, splatter, mBlood.vertices, mBlood.primitives, MatrixF(), distance,
                     getWorldSphere(), getRenderType(), "BLOOD SPLATS");
   return true;
}

void OstrimPlayerObject::drawLabel(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   renderLabel(state);
}

bool OstrimPlayerObject::renderLabel(SceneRenderState* state)
{
   const GamePlayer* owner = unit();
   DedavudeZozoroz* match = manager();
   if (!owner || !match || !state || !state->isDiffusePass())
      return false;
   const String text = lastSeenLabelText(*owner, *match);
   // No text is the ordinary case of a unit with nothing to report; false says that nothing was
   // drawn.
   if (text.hasNoChars())
      return false;
   if (GFXDevice* device = GFXDevice::get())
      device->drawUtilOnDemand()->resetModulationColor();
   return drawBoxedText(text.chars(),
                        Point3F(labelPosition.x + 1.0f, labelPosition.y - 2.4f, labelPosition.z));
}

void OstrimPlayerObject::updateDisplay()
{
   mScaleUp = getEncounterRenderScale().x * 0.05f;
   GamePlayer* owner = unit();
   if (!owner)
      return;
   refreshNodes();
   // Placed before the visibility test, so a muzzle effect also ends while its unit is hidden.
   endMuzzleEffect();
   if (!ownerVisible())
      return;
   labelPosition = gameToWorldCoordFrom2D(standingPosition(), true);
   labelPosition.z = 0.1f;
   updateOverlays();
   placeZoneVolume(*this);
   DedavudeZozoroz* match = manager();
   const TeamDef* definition = match ? match->getTeamDefForClass(owner) : nullptr;
   const F32 fade = fadeFactor();
   const F32 alpha = alphaFactor();
   const F32 renderScale = getEncounterRenderScale().x;
   for (U32 slot = 0; slot < mMounts.size(); slot++)
   {
      MountRecord& mount = mMounts[slot];
      PFXInstance* instance = PFXInstance::resolve(mount.handle);
      if (!instance || !mount.shapeInstance || !mount.enabled)
         continue;
      instance->pendingRounds++;
      instance->setShown(true);
      Point3F offset = mount.offset;
      const bool shieldPart = slot >= 1 && slot <= 3;
      // Slots 1 to 3 are the shield parts. Their size and forward offset follow shieldAmount, and
      // at 0 they are hidden, which also avoids giving them a zero scale. With the default offset,
      // a deploy value of 0.5 and an amount of 0.6, y becomes 10 + 0.5 * 0.6 = 10.3; the stored
      // mount offset is not used.
      if (shieldPart)
      {
         const F32 extension = owner->shieldAmount;
         if (extension == 0.0f)
         {
            instance->setShown(false);
            continue;
         }
         mount.scale.set(extension, extension, extension);
         const Point3F base = shieldDefaultOffset();
         const F32 deploy = std::isfinite(gShieldDeployOffset) ? gShieldDeployOffset : 0.5f;
         offset.set(base.x, base.y + deploy * extension, base.z);
      }
      MatrixF node = nodeMatrix(mount.node);
      // Shield parts keep the node's position but drop its rotation, so they face as the unit does
      // and do not swing with the animated bone.
      if (shieldPart)
      {
         const Point3F at = node.getPosition();
         node.setIdentity();
         node.setPosition(at);
      }
      const Point3F unitScale = mObjScale * mScaleUp;
      node.setPosition(perAxis(node.getPosition(), unitScale));
      offset = perAxis(offset, unitScale);
      const Point3F prefabScale = perAxis(mObjScale, mount.scale) * renderScale;
      MatrixF placement = getRenderTransform() * node;
      // Slot 0 leaves the skeleton once the unit is dead. The stored pose is in game coordinates,
      // so its position is converted to the world before use.
      if (slot == 0 && !owner->alive)
      {
         // The weapon lies where the unit fell, turned as the unit was then.
         placement = owner->deathPose;
         placement.setPosition(gameToWorldCoord(owner->deathPose.getPosition(), true));
      }
      MatrixF shifted = placement;
      // mulP carries the offset through the placement's rotation, so it is meant in the mount's
      // own axes and turns with it.
      shifted.setPosition(placement.mulP(offset));
      if (slot == 0)
      {
         MatrixF turn;
         turn.set(EulerAnglesF(0.0f, 0.0f, 1.571f));
         // Multiplying on the right turns the weapon a quarter circle about its own z axis and
         // leaves its position unchanged.
         shifted = shifted * turn;
      }
      if (definition)
      {
         TintAndFadePlayerModifier modifier;
         modifier.tint1 = pick(ovrALMTex1, definition->ALMTint1);
         modifier.tint2 = pick(ovrALMTex2, definition->ALMTint2);
         modifier.teamColour = pick(ovrTeamColor, definition->ColorA);
         // Fade goes into the visibility here, while the tints stay at full colour; the model does
         // the reverse and darkens its tints. With alpha 0.5 and fade 0.4 a mount gets visibility
         // 0.2.
         modifier.visibility = ovrVisibility >= 0.0f ? ovrVisibility : alpha * fade;
         if (ovrEmissionGain.x >= 0.0f)
         {
            modifier.emissionGains[0] = ovrEmissionGain.x;
            modifier.emissionGains[1] = ovrEmissionGain.y;
            modifier.emissionGains[2] = ovrEmissionGain.z;
            modifier.emissionGains[3] = ovrEmissionGain.w;
         }
         instance->applyModifier(modifier);
      }
      instance->setScale(Point3F(1.0f, 1.0f, 1.0f));
      instance->setTransform(shifted);
      instance->setScale(prefabScale);
   }
}

// Keeps a pooled avatar prefab on the unit's ground position. When the unit is hidden, it returns
// before pendingRounds is raised or the effect is shown again.
void OstrimPlayerObject::updateAvatar()
{
   GamePlayer* owner = unit();
   DedavudeZozoroz* match = manager();
   PlanElementRegistry* registry = match ? match->planElements() : nullptr;
   if (!owner || !registry || isMarkedHidden() || !ownerVisible())
      return;
   StringTableEntry name = owner->dataBlock ? owner->dataBlock->playerPrefab : nullptr;
   if (!name || !name[0])
      name = gGamePlayerDataDefaultPlayerPrefab;
   if (!name || !name[0])
      return;
   PFXInstance* instance = PFXInstance::resolve(avatarHandle);
   if (instance)
   {
      const StringTableEntry held = instance->pool ? registry->typeName(instance->pool->typeIndex) : nullptr;
      // A held avatar is kept only while its pool's type name equals the wanted prefab. After a
      // change of data block the old one is released here and the new one fetched below.
      if (!held || std::strcmp(held, name) != 0)
      {
         avatarHandle.detach();
         instance = nullptr;
      }
   }
   if (!instance)
   {
      const U32 type = registry->findTypeByName(name);
      PrefabType* row = type != kNoPrefabType ? registry->typeAt(type) : nullptr;
      // An unknown prefab name or an exhausted pool leaves the handle empty, and the search is
      // repeated on the next call.
      instance = row ? acquirePooledEffectByKind(row, 31, -1) : nullptr;
      if (!instance)
         return;
      attachHandle(avatarHandle, instance);
   }
   instance->pendingRounds++;
   Point3F at = gameToWorldCoordFrom2D(owner->getPosition(), true);
   at.z += 0.02f;
   MatrixF placed;
   placed.setPosition(at);
   instance->setTransform(placed);
   instance->setScale(getEncounterRenderScale());
   if (const TeamDef* definition = match->getTeamDefForClass(owner))
   {
      TintAndFadePlayerModifier modifier;
      modifier.tint1 = definition->ALMTint1;
      modifier.tint2 = definition->ALMTint2;
      modifier.teamColour = definition->ColorA;
      // The display overrides do not reach the avatar: it takes the plain team colours, with fade
      // and alpha joined into its visibility.
      modifier.visibility = fadeFactor() * alphaFactor();
      instance->applyModifier(modifier);
   }
   instance->setShown(true);
}
