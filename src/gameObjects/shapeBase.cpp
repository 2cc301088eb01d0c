// ShapeBase: life cycle, the tick and frame steps, damage, energy and repair, threads and sound
// slots, and the appearance members the update stream carries.

#include "gameObjects/shapeBase.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/waterZoneQuery.h"
#include "lighting/lightInfo.h"
#include "math/mathUtils.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sim/netConnection.h"
#include "sim/netGhost.h"
#include "ts/tsPartInstance.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

// Keeps the state that shape objects share and turns it into what the shape instance, the sound
// sources and the scripts see. Setters typically change a member, set the matching dirty bit and
// then apply the change locally through a helper such as applyThreadState or refreshSoundSlot.
// onNewDataBlock comes before most of this: it sets shapeData and builds the shape instance whose
// threads the animation methods move. After that, tick advances energy, repair and the server's
// state in fixed steps, while advanceFrame moves threads, images, sounds and fades by the length
// of a frame. Script callbacks can delete the object in the middle of a step, so the steps hold
// its memory and test isDeleted() after calls that may reach a script.
F32 ShapeBase::sDamageFlashDec = 0.02f;
// Both decrements are taken once per tick, not per second: a full flash of 1.0 is gone after about
// 50 ticks, a white-out at its cap of 1.5 after about 215.
F32 ShapeBase::sWhiteOutDec = 0.007f;
F32 ShapeBase::sFullCorrectionDistance = 0.5f;
F32 ShapeBase::sCloakSpeed = 0.5f;
bool ShapeBase::sRenderDebug = false;

namespace
{
using TickConstants::kTickSeconds;
// Indexed by DamageState and searched by setDamageState(const char*), so the order must follow the
// enum.
const char* const kDamageStateNames[ShapeBase::NumDamageStates] = {"Enabled", "Disabled", "Destroyed"};

// Taking the lower bound last decides the odd cases: limits that are the wrong way round give low,
// and so does a NaN value, because neither comparison holds for it.
F32 clampF(F32 value, F32 low, F32 high)
{
   return std::max(low, std::min(value, high));
}
} // namespace

// A value outside the enum gives an empty string instead of reading past the table.
const char* ShapeBase::damageStateName(DamageState state)
{
   return state >= Enabled && state < NumDamageStates ? kDamageStateNames[state] : "";
}

ShapeBase::ShapeBase()
{
   mTypeMask |= ShapeBaseObjectType | LightObjectType;
   mDefaultTypeMask |= ShapeBaseObjectType | LightObjectType;
}

// Repeats releases that onRemove also makes, because an object can die without passing through it:
// when onAdd finds no datablock it calls Parent::onRemove, not this class's own.
ShapeBase::~ShapeBase()
{
   // The hulls point into the shape instance, so they must go before it is deleted below.
   clearConvexes();
   releaseCollisionStamps();
   releaseReflector();
   releaseImageShake();
   for (ImageSlot& slot : images)
   {
      for (TSShapeInstance*& instance : slot.shapeInstances)
      {
         delete instance;
         instance = nullptr;
      }
      slot.stopAllSounds();
      slot.releaseEmitters();
      delete slot.lightRecord;
      slot.lightRecord = nullptr;
   }
   delete shapeInst;
   shapeInst = nullptr;
}

// --- life cycle ----------------------------------------------------------------------------------

bool ShapeBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!mDataBlock)
   {
      Con::errorPrintf("ShapeBase::onAdd - no datablock on shape %i:%s (%s)", S32(getId()), getClassName(),
                       getName() ? getName() : "");
      // Parent::onAdd has already succeeded at this point, so its work has to be undone before the
      // failure is returned.
      Parent::onRemove();
      return false;
   }
   // Slots filled before registration are applied again now that the object is added.
   // refreshSoundSlot drops a source the slot already has before it makes another, so the second
   // run cannot leave two playing.
   for (S32 i = 0; i < MaxSoundSlots; i++)
      refreshSoundSlot(i);
   for (S32 i = 0; i < MaxScriptThreads; i++)
      if (animThreads[i].tsThread)
         applyThreadState(i);
   return true;
}

void ShapeBase::onRemove()
{
   clearConvexes();
   releaseReflector();
   // A removed shape shakes the camera no longer, even while something still holds its memory.
   releaseImageShake();
   Parent::onRemove();
   if (isClientObject())
      for (S32 i = 0; i < MaxSoundSlots; i++)
         if (soundSlots[i].active)
         {
            // Marked inactive first so that refreshSoundSlot takes its stopping path: it deletes
            // the source and returns before it would create a new one.
            soundSlots[i].active = false;
            markDirtyBits(SoundMaskN << i);
            refreshSoundSlot(i);
         }
   // Server sources do not exist; any left from a slot that lapsed go with the object.
   for (ShapeSoundSlot& slot : soundSlots)
      if (slot.source)
      {
         slot.source->deleteObject();
         slot.source = nullptr;
      }
}

// Works in a fixed order: the typed pointer, the hulls, the shape instance with its threads, the
// levels, and last the animations that show those levels. A refused switch or a datablock of
// another class returns false and leaves shapeData null.
bool ShapeBase::onNewDataBlock(GameBaseData* data, bool reload)
{
   ShapeBaseData* previous = shapeData;
   const bool switched = Parent::onNewDataBlock(data, reload);
   // The typed pointer always follows mDataBlock: the old datablock is no longer watched.
   shapeData = dynamic_cast<ShapeBaseData*>(mDataBlock);
   if (!switched || !shapeData)
   {
      dropShapeData();
      return false;
   }
   // Hulls point into the old datablock's lists and shape instance.
   clearConvexes();

   markDirtyBits(DamageMask);
   // Both threads belong to the instance that rebuildShapeInstance deletes, so the pointers are
   // dropped first. They stay null when the new shape has no such sequence, and the sync methods
   // then return early.
   damageAnim = nullptr;
   visibilityAnim = nullptr;
   if (shapeData->shape())
      rebuildShapeInstance(previous);
   refreshReflector();

   // Levels and state are written directly rather than through their setters, so a new datablock
   // raises no damage or state callbacks. Energy starts empty and is filled by recharge.
   energyLevel = 0.0f;
   damageLevel = 0.0f;
   repairPool = 0.0f;
   damageState = Enabled;
   recomputeMass();
   // Both syncs read damageLevel and damageState, so they must follow the reset above.
   syncDamageAnimation();
   syncStateAnimation();
   currentDrag = shapeData->drag;
   cameraFovDegrees = shapeData->cameraDefaultFov;
   recomputeMass();
   // A datablock that replaces an earlier one starts the extension's state afresh.
   if (previous && netExtension())
      netExtension()->reset();
   return true;
}

void ShapeBase::onDataBlockGone()
{
   dropShapeData();
   Parent::onDataBlockGone();
}

// Leaves shapeInst alive while shapeData is null. Methods that need both therefore have to test
// both pointers.
void ShapeBase::dropShapeData()
{
   // Hulls and the reflector read the datablock; the shape instance holds its own resource.
   shapeData = nullptr;
   clearConvexes();
   releaseReflector();
}

// Needs shapeData with a loaded shape, which onNewDataBlock checks before the call. `previous` may
// be null on the first datablock; running slots cannot be matched by name then and are emptied.
void ShapeBase::rebuildShapeInstance(ShapeBaseData* previous)
{
   TSShape* shape = shapeData->shape();
   delete shapeInst;
   // Servers never load materials.
   shapeInst = new TSShapeInstance(shapeData->shapeRes, isClientObject());
   if (isClientObject())
      shapeInst->cloneMaterialList();
   // The world box is derived from the object box, so it has to be brought up to date straight
   // after the change.
   mObjBox = shape->bounds;
   updateWorldBounds();
   // The bits are indexed by the shape's object list, so those of the old shape would hide
   // unrelated meshes in the new one. The new shape starts with nothing hidden.
   hiddenMeshes.resizeBits(shape->objects.size(), false);
   hiddenMeshes.clearAll();

   // Running slots follow their sequence by name into the new shape.
   TSShape* oldShape = previous ? previous->shape() : nullptr;
   for (S32 i = 0; i < MaxScriptThreads; i++)
   {
      ShapeAnimSlot& slot = animThreads[i];
      if (slot.sequence == -1)
         continue;
      const bool hadThread = slot.tsThread != nullptr;
      // The thread went with the deleted instance, so the pointer is simply dropped. With null
      // here, setThreadSequence creates a thread in the new instance instead of using the dead
      // one.
      slot.tsThread = nullptr;
      // An index has meaning only within its own shape. If sequence 3 was called "run" in the old
      // shape and "run" is number 7 in the new one, the slot moves to 7; without a match it ends
      // up empty at -1.
      const bool named = oldShape && slot.sequence < S32(oldShape->sequences().size());
      const S32 found = named ? shape->findSequence(oldShape->sequenceName(slot.sequence)) : -1;
      slot.sequence = -1;
      // hadThread doubles as the reset flag. A slot that had a thread starts over in Play at
      // position 0 and scale 1; one that had merely recorded a sequence keeps its recorded state,
      // scale and position.
      if (found >= 0 && !setThreadSequence(i, found, hadThread))
         slot.sequence = -1;
   }
   if (shapeData->damageSequenceIndex >= 0)
   {
      damageAnim = shapeInst->newThread();
      shapeInst->startSequence(damageAnim, shapeData->damageSequenceIndex, 0.0f);
   }
   if (shapeData->visibilitySequenceIndex >= 0)
   {
      visibilityAnim = shapeInst->newThread();
      shapeInst->startSequence(visibilityAnim, shapeData->visibilitySequenceIndex, 0.0f);
   }
   if (isClientObject())
   {
      // The new material list has had no skin applied yet, so the record of the last one is
      // cleared before applySkin runs.
      appliedSkinBase = String();
      applySkin();
   }
}

// Adds the masses of mounted images to that of the datablock: 90 with images of 8 and 2 gives a
// total of 100 and an inverse of 0.01. Without a datablock the base is 1. Call it again after a
// change of image or datablock, as the total is stored.
void ShapeBase::recomputeMass()
{
   massTotal = shapeData ? shapeData->mass : 1.0f;
   for (const ImageSlot& slot : images)
      if (slot.image)
         massTotal += slot.image->mass;
   // A total of 0 or less (negative image masses) gives no inverse rather than infinity.
   massInverse = massTotal > 0.0f ? 1.0f / massTotal : 0.0f;
}

// The viewer's own object and the shape it is mounted on get a fixed 10, whatever the update mask
// or skip count; other shapes take the parent class's calculation.
F32 ShapeBase::updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount)
{
   if (query->viewingObject == this)
      return 10.0f;
   ShapeBase* viewer = dynamic_cast<ShapeBase*>(query->viewingObject);
   if (viewer && viewer->mountParent() == this)
      return 10.0f;
   return Parent::updatePriority(query, updateMask, skipCount);
}

// Fills in the viewpoint from this object's eye before passing the query to the parent class,
// which therefore sees the finished position, direction and field of view.
void ShapeBase::queryScope(NetConnection* connection, ScopeQuery* query)
{
   query->viewingObject = this;
   F32 fov = 0.0f;
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   if (game && game->getControlCameraFov(&fov))
   {
      // Half the angle, from degrees to radians: a field of view of 90 gives about 0.785, with
      // sine and cosine both about 0.707. When no camera angle is available, the query keeps the
      // values it came with.
      query->halfFov = fov * 0.5f * (3.1415927f / 180.0f);
      query->sinFov = std::sin(query->halfFov);
      query->cosFov = std::cos(query->halfFov);
   }
   MatrixF eye;
   eyeTransform(&eye);
   const Point3F position = eye.getPosition();
   // Column 1 of the matrix is its y axis, which is used as the viewing direction.
   const Point3F forward = eye.getColumn(1);
   query->position[0] = position.x;
   query->position[1] = position.y;
   query->position[2] = position.z;
   query->viewDirection[0] = forward.x;
   query->viewDirection[1] = forward.y;
   query->viewDirection[2] = forward.z;
   if (SceneManager* scene = getSceneManager())
      query->visibleDistance = scene->getVisibleDistance();
   Parent::queryScope(connection, query);
}

void ShapeBase::markHidden(bool hidden)
{
   // The early return does more than save work: a repeated markHidden(false) would otherwise
   // switch ticking back on for a shape whose ticking assignControllerShape had switched off.
   if (hidden == isMarkedHidden())
      return;
   Parent::markHidden(hidden);
   enableTicking(!hidden);
}

void ShapeBase::onMount(SceneObject* parent, S32 node)
{
   // Null when the parent is not a ShapeBase. The link is set before the parent class handles the
   // mount and, in onUnmount, cleared after it, so that code finds the link in place both times.
   mountShape = dynamic_cast<ShapeBase*>(parent);
   clearConvexes();
   Parent::onMount(parent, node);
}

void ShapeBase::onUnmount(SceneObject* parent, S32 node)
{
   Parent::onUnmount(parent, node);
   mountShape = nullptr;
}

// A mounted shape answers with the water of the shape that carries it, followed up through the
// chain of mounts. pointUnderWater does not take this route and tests the shape's own water.
WaterObject* ShapeBase::currentWaterObject()
{
   return mountShape ? mountShape->currentWaterObject() : GameBase::currentWaterObject();
}

// A controlled shape stops ticking by itself and is ordered after its controller. Passing null
// gives it back its own ticks and clears that order.
void ShapeBase::assignControllerShape(ShapeBase* controller)
{
   if (controller)
   {
      enableTicking(false);
      tickAfter(controller);
   }
   else
   {
      enableTicking(true);
      clearTickAfter();
      // controllerShape still holds the former controller here because it is reassigned last. If
      // that controller still names this shape as its control object, the order is turned round
      // and it now ticks after this shape.
      if (controllerShape && controllerShape->controlObject() == this)
         controllerShape->tickAfter(this);
   }
   controllerShape = controller;
}

void ShapeBase::writeControlState(GameConnection* connection, BitStream* stream)
{
   Parent::writeControlState(connection, stream);
   // readControlState reads the same two values in the same order, so the two methods must change
   // together. getEnergyLevel follows inherited energy, which means the value sent may be that of
   // the mount.
   stream->writeF32(getEnergyLevel());
   stream->writeF32(energyRechargePerTick);
}

void ShapeBase::readControlState(GameConnection* connection, BitStream* stream)
{
   Parent::readControlState(connection, stream);
   F32 energy = 0.0f;
   F32 rate = 0.0f;
   // Both values are read before either is used, so a bad one leaves energy and recharge rate as
   // they were.
   if (!readFinite(stream, energy) || !readFinite(stream, rate))
      return;
   assignEnergyLevel(energy);
   energyRechargePerTick = rate;
}

// The script's answer is clamped as well, so it cannot leave the datablock's limits: with limits
// of 5 and 120, an answer of 150 becomes 120. Without a datablock the angle stays unchanged.
void ShapeBase::assignCameraFov(F32 fov)
{
   if (isServerObject() && hasMethod("validateCameraFov"))
      fov = validateCameraFov(fov);
   if (shapeData)
      cameraFovDegrees = clampF(fov, shapeData->cameraMinFov, shapeData->cameraMaxFov);
}

bool ShapeBase::isCameraFovInRange(F32 fov)
{
   return shapeData && fov >= shapeData->cameraMinFov && fov <= shapeData->cameraMaxFov;
}

// --- steps ---------------------------------------------------------------------------------------

void ShapeBase::tick(const Move* move)
{
   // Scripts called below may delete the object: the hold keeps its memory until the step ends.
   SimObjectHold hold(this);
   // Energy, repair and the two screen effects run on servers and clients alike; threads, sound
   // expiry, fades, image states and triggers are stepped here on servers only.
   recharge();
   if (shapeData && !shapeData->isInvincible)
   {
      repairStep();
      if (isDeleted())
         return;
   }
   if (isServerObject())
   {
      advanceAnimThreads(kTickSeconds);
      if (isDeleted())
         return;
      expireSoundSlots();
      // Only image slot 0 is told about water, and only once submersion exceeds 0.4.
      images[0].wetState = submersion > 0.4f;
      // A null move counts as no rotation. The result is copied to each image slot before
      // stepImageState runs below, so the slots step with this tick's value.
      moveRotating = move && (move->yaw != 0.0f || move->pitch != 0.0f || move->roll != 0.0f);
      for (ImageSlot& slot : images)
         slot.motionState = moveRotating;
      serverFadeStep();
      for (S32 slot = 0; slot < MaxImageSlots; slot++)
         if (images[slot].image)
         {
            stepImageState(slot, kTickSeconds);
            if (isDeleted())
               return;
         }
      if (move && shapeData)
      {
         raiseTriggers(move);
         if (isDeleted())
            return;
      }
   }
   if (flashLevel > 0.0f)
      flashLevel = std::max(0.0f, flashLevel - sDamageFlashDec);
   if (whiteOutLevelValue > 0.0f)
      whiteOutLevelValue = std::max(0.0f, whiteOutLevelValue - sWhiteOutDec);
}

// One search of the world box collects water and zone effects into the query, and the members are
// then overwritten from it. Nothing carries over from the previous call, so leaving the water
// needs no handling of its own.
void ShapeBase::refreshContainerState()
{
   WaterZoneQuery query;
   query.box = getWorldBox();
   query.mass = massTotal;
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   container.visitObjectsInBox(query.box, WaterZoneQueryMask, waterAndZoneQueryCallback, &query);
   const F32 drag = shapeData ? shapeData->drag : 0.0f;
   currentDrag = drag;
   currentBuoyancy = 0.0f;
   submersion = query.waterCoverage;
   liquidSurfaceZ = query.waterHeight;
   liquidKind = query.liquidType;
   containerForce = query.appliedForce;
   gravityFactor = query.gravityScale;
   setCurrentWaterObject(query.waterObject ? query.waterObject->asWaterObject() : nullptr,
                         query.waterSceneObject);
   // Kept only together with a scene object, because that object's lifetime is what
   // pointUnderWater relies on before using this pointer.
   currentWaterBody = query.waterSceneObject ? query.waterObject : nullptr;
   // Below a quarter submerged, the water changes neither drag nor lift, although submersion and
   // liquid kind are still recorded.
   if (submersion >= 0.25f)
   {
      // Blends the two drags by submersion. Half under, with a drag of 0.2 and a viscosity of 1.0,
      // gives 0.5 * 0.2 + 1.0 * 0.5 = 0.6.
      currentDrag = (1.0f - submersion) * drag + query.waterViscosity * submersion;
      // A datablock density of 0 or less would divide by nothing: such a shape takes no lift.
      if (shapeData && shapeData->density > 0.0f)
         currentBuoyancy = query.waterDensity / shapeData->density * submersion;
   }
}

bool ShapeBase::pointUnderWater(const Point3F& point)
{
   // The body pointer is the same object as the weakly held water: valid only while that lives.
   return GameBase::currentWaterObject() && currentWaterBody && currentWaterBody->isUnderwater(point);
}

// Moves by the length of a frame what the server's part of tick moves by a fixed step. Sounds are
// placed after the threads have advanced, and the image slots are tested for deletion between
// their state step and their own advance.
void ShapeBase::advanceFrame(F32 seconds)
{
   SimObjectHold hold(this);
   advanceAnimThreads(seconds);
   if (isDeleted())
      return;
   moveSoundsWithObject();
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
      if (images[slot].image)
      {
         stepImageState(slot, seconds);
         if (isDeleted())
            return;
         advanceImageSlot(slot, seconds);
      }
   cloakStep(seconds);
   if (invincibleActive)
      stepInvincibleEffect(seconds);
   clientFadeStep(seconds);
}

// A shape that inherits energy from its mount skips this even while it is not mounted. The rate
// may be negative: 5 with a rate of -8 ends at 0, not -3.
void ShapeBase::recharge()
{
   if (damageState != Enabled || !shapeData || shapeData->inheritEnergyFromMount)
      return;
   const F32 energy = clampF(energyLevel + energyRechargePerTick, 0.0f, shapeData->maxEnergy);
   if (energy != energyLevel)
      assignEnergyLevel(energy);
}

// Takes off the steady repair first and then a share of the pool. Damage 50, repairPerTick 2, a
// pool of 10 and a repairRate of 4 leave damage 44 and a pool of 6, reported to the script as one
// change of -6. The caller must have checked shapeData.
void ShapeBase::repairStep()
{
   const F32 old = damageLevel;
   damageLevel = clampF(damageLevel - repairPerTick, 0.0f, shapeData->maxDamage);
   // The pool never holds more than the damage left, which keeps the subtraction below from taking
   // damageLevel under 0.
   if (repairPool > damageLevel)
      repairPool = damageLevel;
   if (repairPool > 0.0f)
   {
      const F32 amount = std::min(repairPool, shapeData->repairRate);
      damageLevel -= amount;
      repairPool -= amount;
   }
   if (damageLevel == old)
      return;
   syncDamageAnimation();
   if (isServerObject())
   {
      markDirtyBits(DamageMask);
      shapeData->invokeScriptOnDamage(this, damageLevel - old);
   }
}

// Compares each key with the value last seen, so a key held down over many ticks raises one
// callback when pressed and one when released. The move and shapeData must not be null.
void ShapeBase::raiseTriggers(const Move* move)
{
   for (S32 i = 0; i < MaxTriggerKeys; i++)
   {
      if (move->trigger[i] == seenTriggers[i])
         continue;
      // Recorded before the callback, so the change counts as seen even when the loop returns
      // right after it.
      seenTriggers[i] = move->trigger[i];
      shapeData->invokeScriptOnTrigger(this, i, move->trigger[i]);
      // The script may have deleted the shape or its datablock.
      if (isDeleted() || !shapeData)
         return;
   }
}

void ShapeBase::serverFadeStep()
{
   if (!fadeActive)
      return;
   // The old and new clock are compared so that the end of the delay is noticed once: with a delay
   // of 1.0, the step from 0.99 to 1.02 marks the object and the next one does not. Without a
   // delay the test never holds, and the mark set by startFade is the only one.
   const F32 clock = fadeClock + kTickSeconds;
   // The delay has run out: clients hear of the fade now.
   if (fadeStartDelay > fadeClock && fadeStartDelay <= clock)
      markDirtyBits(CloakMask);
   fadeClock = clock;
   // The server does not follow the fade in between: fadeAlpha keeps its starting value until
   // delay and duration have both passed, then jumps to the end value.
   if (clock > fadeDuration + fadeStartDelay)
   {
      fadeActive = false;
      fadeAlpha = fadeOut ? 0.0f : 1.0f;
   }
}

void ShapeBase::clientFadeStep(F32 seconds)
{
   if (!fadeActive)
      return;
   fadeClock += seconds;
   // A fade without length ends at once rather than dividing by zero.
   if (fadeDuration <= 0.0f || fadeClock > fadeDuration)
   {
      fadeActive = false;
      fadeAlpha = fadeOut ? 0.0f : 1.0f;
      return;
   }
   // For a fade out of 2 seconds, 0.5 seconds in gives a part of 0.25 and an alpha of 0.75.
   // fadeStartDelay takes no part in this calculation.
   const F32 part = fadeClock / fadeDuration;
   fadeAlpha = fadeOut ? 1.0f - part : part;
}

void ShapeBase::cloakStep(F32 seconds)
{
   // The min and max land on exactly 1 or 0, which is what lets the inequality tests end the
   // change.
   if (cloakOn && cloakAmount != 1.0f)
      cloakAmount = sCloakSpeed <= 0.0f ? 1.0f : std::min(1.0f, cloakAmount + seconds / sCloakSpeed);
   else if (!cloakOn && cloakAmount != 0.0f)
      cloakAmount = sCloakSpeed <= 0.0f ? 0.0f : std::max(0.0f, cloakAmount - seconds / sCloakSpeed);
}

// --- damage, energy, repair ----------------------------------------------------------------------

void ShapeBase::setDamageLevel(F32 level)
{
   // An invincible shape ignores any change of level, repairs as well as damage.
   if (!shapeData || shapeData->isInvincible)
      return;
   const F32 old = damageLevel;
   damageLevel = clampF(level, 0.0f, shapeData->maxDamage);
   if (damageLevel == old)
      return;
   // A new level moves the animation and raises the damage callback, but it does not alter
   // damageState by itself, even at maxDamage. That takes a call of setDamageState.
   syncDamageAnimation();
   if (isServerObject())
   {
      markDirtyBits(DamageMask);
      SimObjectHold hold(this);
      shapeData->invokeScriptOnDamage(this, damageLevel - old);
   }
}

// A request for the current state does nothing. On the server the new state is stored before its
// callback runs, so scripts already see it, along with the emptied energy and repair pool.
void ShapeBase::setDamageState(DamageState state)
{
   if (state == damageState || state < Enabled || state >= NumDamageStates)
      return;
   SimObjectHold hold(this);
   bool raise = false;
   // Read before the detour through Disabled below, so a shape going straight from Enabled to
   // Destroyed reports "Enabled" as its last state to the destroyed callback.
   const char* lastState = damageStateName(damageState);
   if (isServerObject())
   {
      markDirtyBits(DamageMask);
      // Going back from Destroyed to Disabled raises no callback. Enabled to Disabled does, and so
      // does any change into Enabled or Destroyed.
      raise = state != Disabled || damageState == Enabled;
      if (state == Destroyed && damageState == Enabled)
      {
         // Through Disabled first, which raises its own callback.
         setDamageState(Disabled);
         // The disabled callback may have deleted the shape or destroyed it itself; going on would
         // then raise the destroyed callback a second time.
         if (isDeleted() || damageState == Destroyed)
            return;
      }
   }
   damageState = state;
   if (state != Enabled)
   {
      // Written directly because assignEnergyLevel refuses to act once the state is no longer
      // Enabled.
      repairPool = 0.0f;
      energyLevel = 0.0f;
   }
   if (raise && shapeData)
   {
      if (state == Enabled)
         shapeData->invokeScriptOnEnabled(this, lastState);
      else if (state == Disabled)
         shapeData->invokeScriptOnDisabled(this, lastState);
      else
         shapeData->invokeScriptOnDestroyed(this, lastState);
      if (isDeleted())
         return;
   }
   // Runs after the callback and reads the members again, so a state or level the script changed
   // in the meantime is the one shown.
   syncStateAnimation();
   syncDamageAnimation();
}

// Upper and lower case do not matter. A known name returns true even when the shape is already in
// that state; null or an unknown name returns false.
bool ShapeBase::setDamageState(const char* name)
{
   for (S32 i = 0; i < NumDamageStates; i++)
      if (name && strcasecmp(name, kDamageStateNames[i]) == 0)
      {
         setDamageState(DamageState(i));
         return true;
      }
   return false;
}

void ShapeBase::applyDamage(F32 amount)
{
   // Negative amounts and NaN fail this test, so damage cannot be used to heal; applyRepair is the
   // way to do that.
   if (amount > 0.0f)
      setDamageLevel(damageLevel + amount);
}

void ShapeBase::applyRepair(F32 amount)
{
   if (amount <= 0.0f)
      return;
   // Repair is only queued here, and repairStep spends it over later ticks. The queue is capped by
   // the damage present: with damage 20 and 15 already queued, another 10 makes 20, not 25.
   repairPool = std::min(repairPool + amount, damageLevel);
}

void ShapeBase::setDamageVector(const Point3F& vector)
{
   Point3F normal = vector;
   const F32 length = normal.len();
   // A zero vector has no direction: the explosion keeps pointing up.
   damageVector = length > 0.0f && std::isfinite(length) ? normal / length : Point3F(0.0f, 0.0f, 1.0f);
}

// Returns a fraction, not a number out of 100: damage 25 with a maxDamage of 100 gives 0.25.
F32 ShapeBase::getDamagePercent() const
{
   return shapeData && shapeData->maxDamage != 0.0f ? damageLevel / shapeData->maxDamage : 0.0f;
}

// With inherited energy the call is passed up the mounts, and the shape that finally stores the
// level applies its own state test and maxEnergy. An inheriting shape that is not mounted stores
// the level itself.
void ShapeBase::assignEnergyLevel(F32 level)
{
   if (shapeData && shapeData->inheritEnergyFromMount && mountShape)
   {
      mountShape->assignEnergyLevel(level);
      return;
   }
   if (damageState != Enabled || !shapeData)
      return;
   energyLevel = std::max(0.0f, std::min(level, shapeData->maxEnergy));
}

F32 ShapeBase::getEnergyLevel()
{
   // Follows the same links as assignEnergyLevel, so reading and writing end at the same shape.
   ShapeBase* shape = this;
   while (shape->shapeData && shape->shapeData->inheritEnergyFromMount && shape->mountShape)
      shape = shape->mountShape;
   return shape->energyLevel;
}

F32 ShapeBase::getEnergyPercent()
{
   if (shapeData && shapeData->inheritEnergyFromMount && mountShape)
   {
      const F32 most = mountShape->shapeData ? mountShape->shapeData->maxEnergy : 0.0f;
      return most > 0.0f ? mountShape->getEnergyLevel() / most : 0.0f;
   }
   return shapeData && shapeData->maxEnergy > 0.0f ? energyLevel / shapeData->maxEnergy : 0.0f;
}

void ShapeBase::syncDamageAnimation()
{
   if (!damageAnim || !shapeInst || !shapeData)
      return;
   // Damage up to destroyedLevel maps onto the length of the sequence: 50 with a destroyedLevel of
   // 200 sits at 0.25. From that level on it shows the end, or the start once the state is
   // Destroyed. For a damageLevel of 0 or more, the comparison also keeps a destroyedLevel of 0
   // out of the division.
   F32 position = damageState == Destroyed ? 0.0f : 1.0f;
   if (damageLevel < shapeData->destroyedLevel)
      position = damageLevel / shapeData->destroyedLevel;
   shapeInst->moveThreadTo(damageAnim, position);
}

void ShapeBase::syncStateAnimation()
{
   if (!visibilityAnim || !shapeInst)
      return;
   // The visibility sequence is used as a switch with two positions, its end for Destroyed and its
   // start for the other states, and is never played through.
   const F32 target = damageState == Destroyed ? 1.0f : 0.0f;
   if (shapeInst->threadPos(visibilityAnim) == target)
      return;
   shapeInst->moveThreadTo(visibilityAnim, target);
   // A client shows the new visibility at once, not only at its next animated frame.
   if (isClientObject())
      shapeInst->refreshDetail(shapeInst->getCurrentDetail());
}

void ShapeBase::assignDamageFlash(F32 level)
{
   flashLevel = clampF(level, 0.0f, 1.0f);
}

void ShapeBase::assignWhiteOut(F32 level)
{
   // Unlike the damage flash, the level may go above 1: from 1.5 it takes about 71 ticks to come
   // down to 1.
   whiteOutLevelValue = clampF(level, 0.0f, 1.5f);
}

void ShapeBase::startInvincibleEffect(F32 time, F32 speed)
{
   invincibleDuration = time;
   invinciblePulseRate = speed;
   // The server only stores the two values and marks them for sending. The running state set below
   // belongs to clients, where advanceFrame steps it.
   if (isServerObject())
   {
      markDirtyBits(InvincibleMask);
      return;
   }
   invincibleTimeLeft = time;
   invinciblePulseStep = speed;
   invincibleGlow = 0.0f;
   invincibleActive = true;
   invincibleFadeScale = 1.0f;
}

void ShapeBase::stepInvincibleEffect(F32 seconds)
{
   if (invincibleTimeLeft <= 0.0f)
   {
      invincibleGlow = 0.0f;
      invincibleActive = false;
      return;
   }
   // The glow climbs until it reaches 0.3 times the fade scale plus 0.05, then falls back to 0.05.
   // At each low point the scale is set to the share of time left, so the peaks shrink: with 1 of
   // 4 seconds left, the scale is 0.25 and the next peak 0.125.
   if (F64(invincibleGlow) >= 0.3 * F64(invincibleFadeScale) + 0.05 && invinciblePulseStep > 0.0f)
      invinciblePulseStep = -invinciblePulseRate;
   else if (invincibleGlow <= 0.05f && invinciblePulseStep < 0.0f)
   {
      invinciblePulseStep = invinciblePulseRate;
      invincibleFadeScale = invincibleDuration != 0.0f ? invincibleTimeLeft / invincibleDuration : 0.0f;
   }
   invincibleGlow += invinciblePulseStep;
   invincibleTimeLeft -= seconds;
}

void ShapeBase::explode()
{
   // The object box's centre is added without the object's rotation or scale.
   const Point3F centre = transformPosition() + mObjBox.getCenter();
   MatrixF placement = transformRef();
   placement.setPosition(centre);
   ExplosionData* data = nullptr;
   // The underwater explosion needs both an entry in the datablock and a centre that lies under
   // water; otherwise the ordinary one is used, which may be null.
   if (shapeData)
      data = shapeData->underwaterExplosion && pointUnderWater(centre) ? shapeData->underwaterExplosion
                                                                       : shapeData->explosion;
   if (data)
   {
      Explosion* explosion = new Explosion();
      explosion->assignDataBlock(data);
      explosion->setTransform(placement);
      explosion->setInitialState(centre, damageVector, 1.0f);
      if (!explosion->registerWithSim())
      {
         Con::errorPrintf("ShapeBase(%s)::explode: couldn't register explosion",
                          shapeData && shapeData->getName() ? shapeData->getName() : "");
         // An explosion that failed to register has no other owner, so it is deleted here.
         delete explosion;
      }
   }
   if (shapeData && shapeData->debrisShapeRes.getPointer())
      breakIntoDebris(centre, placement);
   // Reset last because the debris above still spreads around this vector. Without a new
   // setDamageVector, the next explosion points up.
   damageVector.set(0.0f, 0.0f, 1.0f);
}

void ShapeBase::breakIntoDebris(const Point3F& centre, const MatrixF& placement)
{
   ShapeBaseData* data = shapeData;
   const TSShape* debrisShape = data->debrisShapeRes.getPointer();
   if (debrisShape->detailLevels.empty())
      return;
   // The pieces share one instance of the debris shape; the last piece to go frees it.
   std::shared_ptr<BrokenShape> broken = std::make_shared<BrokenShape>();
   broken->instance = std::make_unique<TSShapeInstance>(data->debrisShapeRes, true);
   const S32 subShape = debrisShape->detailLevels[0].subShape;
   if (subShape < 0)
      return;
   TSShapePart::breakShape(broken->instance.get(), subShape, broken->parts, nullptr, nullptr, 0);
   DebrisData* debrisData = data->debris;
   if (!debrisData)
   {
      // The fallback debris datablock is made once and kept in the shape's datablock, so later
      // explosions that share that datablock use it again.
      if (!data->ownedDebris)
         data->ownedDebris = new DebrisData();
      debrisData = data->ownedDebris;
   }
   for (S32 i = 0; i < S32(broken->parts.size()); i++)
   {
      VectorF direction;
      // Scatters the pieces in a cone of up to 50 degrees around damageVector, turned anywhere on
      // the full circle.
      MathUtils::randomConeDirection(&direction, damageVector, 0.0f, 50.0f, 0.0f, 360.0f);
      Debris* piece = new Debris();
      piece->setPart(broken, i);
      piece->init(centre, direction);
      piece->onNewDataBlock(debrisData, false);
      piece->setTransform(placement);
      if (!piece->registerWithSim())
      {
         Con::warnPrintf("Could not register debris for class: %s", data->getName() ? data->getName() : "");
         // Deleting the piece also gives up its share of the broken shape, so a failure here does
         // not keep the instance alive.
         delete piece;
      }
   }
}

// --- threads -------------------------------------------------------------------------------------

bool ShapeBase::setThreadSequence(S32 slot, S32 sequence, bool reset)
{
   if (!validSlot(slot))
      return false;
   ShapeAnimSlot& st = animThreads[slot];
   // Asking for the sequence that is already playing does not restart it or send anything. A
   // sequence of -1 is accepted but leaves the slot as it is.
   if ((st.tsThread && st.sequence == sequence && st.state == Play) || sequence == -1)
      return true;
   // The stream carries 6 bits, and an index beyond the shape's sequences names nothing.
   const TSShape* shape = shapeData ? shapeData->shape() : nullptr;
   if (sequence < 0 || sequence > MaxSequenceIndex || (shape && sequence >= S32(shape->sequences().size())))
      return false;
   markDirtyBits(ThreadMaskN << slot);
   st.sequence = sequence;
   if (reset)
   {
      st.timeScale = 1.0f;
      st.state = Play;
      st.finished = false;
      st.position = 0.0f;
   }
   // Without a shape instance the choice is recorded and marked for sending, and no thread is
   // made.
   if (!shapeInst)
      return true;
   if (!st.tsThread)
      st.tsThread = shapeInst->newThread();
   // Starts at 0 regardless of the slot; applyThreadState then restores the recorded position,
   // speed and state, which matters when reset is false.
   shapeInst->startSequence(st.tsThread, sequence, 0.0f);
   applyThreadState(slot);
   return true;
}

bool ShapeBase::changeThreadState(S32 slot, ThreadState state)
{
   if (!validSlot(slot))
      return false;
   ShapeAnimSlot& st = animThreads[slot];
   // Returns false both for an empty slot and for a state already set, so false does not always
   // mean a bad slot number.
   if (st.sequence == -1 || st.state == state)
      return false;
   markDirtyBits(ThreadMaskN << slot);
   st.state = state;
   applyThreadState(slot);
   return true;
}

bool ShapeBase::setThreadDir(S32 slot, bool forward)
{
   if (!validSlot(slot) || animThreads[slot].sequence == -1)
      return false;
   ShapeAnimSlot& st = animThreads[slot];
   if (forward == (st.timeScale >= 0.0f))
      return true;
   markDirtyBits(ThreadMaskN << slot);
   // Clearing this lets advanceAnimThreads notice the end again, now in the other direction. The
   // sign flip keeps the speed: 0.5 becomes -0.5.
   st.finished = false;
   st.timeScale = -st.timeScale;
   applyThreadState(slot);
   return true;
}

bool ShapeBase::setThreadPosition(S32 slot, F32 position)
{
   if (!validSlot(slot) || animThreads[slot].sequence == -1)
      return false;
   ShapeAnimSlot& st = animThreads[slot];
   markDirtyBits(ThreadMaskN << slot);
   st.position = position;
   st.finished = false;
   applyThreadState(slot);
   return true;
}

bool ShapeBase::setThreadTimeScale(S32 slot, F32 scale)
{
   if (!validSlot(slot) || animThreads[slot].sequence == -1)
      return false;
   ShapeAnimSlot& st = animThreads[slot];
   if (scale != st.timeScale)
   {
      markDirtyBits(ThreadMaskN << slot);
      st.timeScale = scale;
      applyThreadState(slot);
   }
   return true;
}

// Turns the recorded state of a slot into the position and speed of its thread, and is called
// after a setter has changed the slot. A position of -1 means that none was asked for, so the
// thread is not moved on that account.
void ShapeBase::applyThreadState(S32 slot)
{
   ShapeAnimSlot& st = animThreads[slot];
   TSThread* thread = st.tsThread;
   // Handled before the test for a thread, so the slot is emptied even when no thread or shape
   // instance exists.
   if (st.state == Destroy)
   {
      st.finished = true;
      st.sequence = -1;
      if (thread && shapeInst)
         shapeInst->removeThread(thread);
      st.tsThread = nullptr;
      return;
   }
   if (!thread || !shapeInst)
      return;
   switch (st.state)
   {
   case Play:
      // A finished sequence is parked where its travel ends, at 1 for a positive scale and at 0
      // otherwise. The state becomes Stop so that setThreadSequence does not take the slot as
      // still playing and will start the same sequence again.
      if (st.finished)
      {
         shapeInst->setThreadSpeed(thread, 1.0f);
         shapeInst->moveThreadTo(thread, st.timeScale > 0.0f ? 1.0f : 0.0f);
         shapeInst->setThreadSpeed(thread, 0.0f);
         st.state = Stop;
         break;
      }
      if (st.position != -1.0f)
      {
         shapeInst->setThreadSpeed(thread, 1.0f);
         shapeInst->moveThreadTo(thread, st.position);
      }
      shapeInst->setThreadSpeed(thread, st.timeScale);
      break;
   case Stop:
      shapeInst->setThreadSpeed(thread, 1.0f);
      // Stop goes back to where the travel begins, 0 for a positive scale and 1 otherwise, unless
      // a recorded position overrides it just below.
      shapeInst->moveThreadTo(thread, st.timeScale > 0.0f ? 0.0f : 1.0f);
      if (st.position != -1.0f)
         shapeInst->moveThreadTo(thread, st.position);
      shapeInst->setThreadSpeed(thread, 0.0f);
      break;
   case Pause:
      // Without a recorded position, a pause holds the thread wherever it has got to.
      if (st.position != -1.0f)
      {
         shapeInst->setThreadSpeed(thread, 1.0f);
         shapeInst->moveThreadTo(thread, st.position);
      }
      shapeInst->setThreadSpeed(thread, 0.0f);
      break;
   default:
      break;
   }
}

void ShapeBase::advanceAnimThreads(F32 seconds)
{
   if (!shapeInst)
      return;
   const TSShape* shape = shapeInst->getShape();
   for (S32 i = 0; i < MaxScriptThreads; i++)
   {
      ShapeAnimSlot& st = animThreads[i];
      if (!st.tsThread)
         continue;
      // Cyclic sequences have no end, so they never become finished and raise no end callback. An
      // index outside the shape's list counts as not cyclic.
      const bool cyclic = st.sequence >= 0 && st.sequence < S32(shape->sequences().size()) &&
                          shape->sequences()[U32(st.sequence)].isCyclic();
      if (!cyclic && !st.finished)
      {
         const F32 position = shapeInst->threadPos(st.tsThread);
         if ((st.timeScale > 0.0f && position >= 1.0f) || (st.timeScale <= 0.0f && position <= 0.0f))
         {
            // Set before the callback, so the end is reported once and not again on each later
            // step. The script may also start a new sequence in this slot, which clears the flag.
            st.finished = true;
            applyThreadState(i);
            if (isServerObject() && shapeData)
            {
               SimObjectHold hold(this);
               shapeData->invokeScriptOnEndSequence(this, i);
               if (isDeleted())
                  return;
            }
         }
      }
      // The script may have destroyed the thread.
      if (st.tsThread && shapeInst)
         shapeInst->stepThread(seconds, st.tsThread);
   }
}

// --- sound slots ---------------------------------------------------------------------------------

void ShapeBase::playAudio(S32 slot, SFXTrack* track)
{
   // A null track is ignored rather than taken as a request to stop; stopAudio does that.
   if (slot < 0 || slot >= MaxSoundSlots || !track)
      return;
   ShapeSoundSlot& st = soundSlots[slot];
   if (st.active && st.track == track)
      return;
   markDirtyBits(SoundMaskN << slot);
   st.active = true;
   st.track = track;
   // The id is kept next to the pointer because refreshSoundSlot looks the track up by id on
   // clients.
   st.trackId = S32(track->getId());
   refreshSoundSlot(slot);
}

void ShapeBase::stopAudio(S32 slot)
{
   if (slot < 0 || slot >= MaxSoundSlots || !soundSlots[slot].active)
      return;
   soundSlots[slot].active = false;
   markDirtyBits(SoundMaskN << slot);
   refreshSoundSlot(slot);
}

// Brings a slot in line with its members and can be called repeatedly, since it first drops the
// source it has. Servers record when the sound lapses; clients create and start a source.
void ShapeBase::refreshSoundSlot(S32 slot)
{
   ShapeSoundSlot& st = soundSlots[slot];
   if (st.source)
   {
      st.source->stop();
      st.source->deleteObject();
      st.source = nullptr;
   }
   if (!st.active || (!st.track && st.trackId == 0))
   {
      st.active = false;
      return;
   }
   if (isServerObject())
   {
      // 0 means that the slot does not lapse, as for looping sounds. A track without a
      // description, or one not known here, is treated as a one-shot and lapses after
      // OneShotSoundMS.
      st.expiresAt = 0;
      SFXDescription* description = st.track ? st.track->getDescription() : nullptr;
      if (!description || !description->mIsLooping)
         st.expiresAt = Sim::currentTime() + OneShotSoundMS;
      return;
   }
   st.track = dynamic_cast<SFXTrack*>(Sim::objectById(SimObjectId(st.trackId)));
   if (!st.track)
   {
      // The id names no track on this client, so the slot is closed instead of staying active
      // without a sound.
      st.active = false;
      return;
   }
   if (SFXSystem* system = SFXSystem::getSingleton())
   {
      st.source = system->createSource(st.track, &transformRef());
      if (st.source)
         st.source->play();
   }
}

void ShapeBase::moveSoundsWithObject()
{
   for (ShapeSoundSlot& st : soundSlots)
      if (st.source)
         st.source->setTransform(transformRef());
}

void ShapeBase::expireSoundSlots()
{
   const U32 now = Sim::currentTime();
   for (S32 i = 0; i < MaxSoundSlots; i++)
   {
      ShapeSoundSlot& st = soundSlots[i];
      if (st.active && st.expiresAt != 0 && st.expiresAt < now)
      {
         // Clients are not told: their one-shot ends by itself.
         clearDirtyBits(SoundMaskN << i);
         st.active = false;
      }
   }
}

// --- appearance ----------------------------------------------------------------------------------

void ShapeBase::setCloaked(bool cloaked)
{
   if (isClientObject() || cloaked == cloakOn)
      return;
   markDirtyBits(CloakMask);
   cloakOn = cloaked;
   // Before registration the cloak takes its final amount at once; afterwards cloakStep moves it
   // there gradually.
   if (!isProperlyAdded())
      cloakAmount = cloaked ? 1.0f : 0.0f;
}

void ShapeBase::startFade(F32 seconds, F32 delaySeconds, bool out)
{
   markDirtyBits(CloakMask);
   fadeClock = 0.0f;
   fadeActive = true;
   fadeOut = out;
   // Negative lengths become 0. A fade out of 2 seconds after a delay of 1 starts at alpha 1 and
   // reaches 0 on the server once the clock has passed 3.
   fadeDuration = std::max(0.0f, seconds);
   fadeStartDelay = std::max(0.0f, delaySeconds);
   fadeAlpha = out ? 1.0f : 0.0f;
}

namespace
{
/// Takes a name or skin text into a net string reference: "" clears it, a tagged text ("\x01"
/// and the id) takes that entry, any other text is interned.
void takeTaggedText(NetStringRef& ref, const char* text)
{
   if (!text || !text[0])
      ref.release();
   else if (text[0] == 1)
      ref.set(NetStringHandle(std::strtoul(text + 1, nullptr, 10)));
   else
      ref.intern(text);
}
} // namespace

void ShapeBase::setShapeName(const char* name)
{
   if (isClientObject())
      return;
   takeTaggedText(shapeNameTag, name);
   markDirtyBits(NameMask);
}

void ShapeBase::setSkinName(const char* name)
{
   if (isClientObject())
      return;
   takeTaggedText(skinNameTag, name);
   markDirtyBits(SkinMask);
}

void ShapeBase::setMeshHidden(const char* name, bool hidden)
{
   const TSShape* shape = shapeData ? shapeData->shape() : nullptr;
   if (!shape || !name)
      return;
   // The name is looked up first and then turned into an index into the object list, which is also
   // the bit number in hiddenMeshes. Unknown names give a negative index and change nothing.
   const S32 object = shape->lookupObject(shape->findName(name));
   if (object < 0 || U32(object) >= hiddenMeshes.bitCount())
      return;
   if (hidden)
      hiddenMeshes.set(U32(object));
   else
      hiddenMeshes.clear(U32(object));
   // The bit serves the update stream and later instances of use, while this call changes what the
   // present instance shows, so the two must be set together.
   if (shapeInst)
      shapeInst->setMeshForceHidden(object, hidden);
   markDirtyBits(MeshHiddenMask);
}

void ShapeBase::setAllMeshesHidden(bool hidden)
{
   if (hidden)
      hiddenMeshes.setAll();
   else
      hiddenMeshes.clearAll();
   if (shapeInst)
      for (U32 i = 0; i < hiddenMeshes.bitCount(); i++)
         shapeInst->setMeshForceHidden(S32(i), hidden);
   markDirtyBits(MeshHiddenMask);
}

// Applies the whole bit array to the instance, clearing flags as well as setting them. Objects
// beyond the end of a shorter array keep the visibility they had.
void ShapeBase::pushMeshVisibility()
{
   if (!shapeInst)
      return;
   const U32 objects = shapeInst->getShape()->objects.size();
   // A bit array from the stream may be longer or shorter than this shape's object list.
   for (U32 i = 0; i < std::min(hiddenMeshes.bitCount(), objects); i++)
      shapeInst->setMeshForceHidden(S32(i), hiddenMeshes.test(i));
}
