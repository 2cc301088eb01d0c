// ShapeBase's four mounted-image slots: mounting (with changes held back by a busy state),
// clearing, the slot inputs and queries, and the image state machine: entering a state with its
// immediate and timeout transitions, and stepping it in time with energy, timeouts and spin.
//
// The states' effects on clients (sounds, sequences, emitters) are in shapeBaseImageEffects.cpp.
//
// Scripts raised here (state scripts, onMount, onUnmount) may delete the shape or empty the slot:
// each step holds the shape and stops when that happened. A cycle of states that never waits is
// cut after MaxStateEntries entries (MaxStatePasses passes of a time step) with one error line per
// slot and mount; the slot stays in the state reached.

#include "console/consoleCalls.h"
#include "console/simEvents.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/world/sfx3DWorld.h"
#include "lighting/lightInfo.h"
#include "math/mRandom.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{
typedef ShapeBaseImageData::StateData StateData;

bool isEmpty(const char* text)
{
   return !text || !text[0];
}

/// The first transition whose input selects a target, in the fixed order; -1 when none.
S32 pickTransition(const ShapeBase::ImageSlot& slot, const StateData& state, bool withTimeout)
{
   // Each input indexes a pair of targets, false taking entry 0 and true entry 1. The array order
   // is the priority: with nextOnAmmo[0] = 5 and nextOnTrigger[1] = 3, a pressed trigger without
   // ammo gives 5, because ammo stands before the trigger. Reordering the entries changes how
   // weapons behave.
   const S32 candidates[] = {
       state.nextOnLoaded[slot.loadedState],
       state.nextOnGeneric[0][slot.genericTriggerState[0]],
       state.nextOnGeneric[1][slot.genericTriggerState[1]],
       state.nextOnGeneric[2][slot.genericTriggerState[2]],
       state.nextOnGeneric[3][slot.genericTriggerState[3]],
       state.nextOnAmmo[slot.ammoState],
       state.nextOnTarget[slot.targetState],
       state.nextOnWet[slot.wetState],
       state.nextOnMotion[slot.motionState],
       state.nextOnTrigger[slot.triggerState],
       state.nextOnAltTrigger[slot.altTriggerState],
   };
   for (S32 target : candidates)
      if (target != -1)
         return target;
   // The timeout comes last, so a matching input wins over it even when the state's time has run
   // out.
   return withTimeout ? state.nextOnTimeout : -1;
}

} // namespace

// One generator serves the images of all shapes. It is built on first use with a fixed seed, so
// the sequence of numbers repeats from run to run.
MRandomLCG& ShapeBase::imageRandom()
{
   static MRandomLCG generator(0x1234);
   return generator;
}

// A marker that stands for "nothing is waiting", kept apart from null. It is not a real object:
// compare with it before using pendingImage, and never dereference it.
ShapeBaseImageData* const ShapeBase::NoPendingImage = reinterpret_cast<ShapeBaseImageData*>(uintptr_t(1));

ShapeBase::ImageSlot::ImageSlot() : pendingImage(NoPendingImage) {}

// --- mounting ------------------------------------------------------------------------------------

bool ShapeBase::requestImageMount(ShapeBaseImageData* image, S32 slot, bool loaded, NetStringHandle skinTag)
{
   ImageSlot& is = images[slot];
   // Asking again for what is already mounted cancels a waiting change. With A mounted and B
   // pending, a request for A with its current skin leaves A in place and forgets B.
   if (image == is.image && skinTag == is.skinTag.handle())
   {
      is.pendingImage = NoPendingImage;
      watchImages();
      return true;
   }
   // The unmount callback may delete the shape: the hold keeps it readable until this returns.
   SimObjectHold hold(this);
   mountImageWithState(slot, image, skinTag, loaded, false, false, false, false, false, false, false, false,
                       false);
   if (!isDeleted())
      watchImages();
   return true;
}

// Brings the deletion watches in line with the slots, and has to run after a change to a mounted
// or pending image. The first MaxImageSlots entries watch the mounted images, the second half the
// pending ones: with four slots, slot 1 uses entries 1 and 5. Unchanged entries are skipped, so
// calling it again does nothing.
void ShapeBase::watchImages()
{
   for (U32 i = 0; i < 2 * MaxImageSlots; i++)
   {
      const ImageSlot& is = images[i % MaxImageSlots];
      ShapeBaseImageData* image = i < MaxImageSlots ? is.image : is.pendingImage;
      SimObject* wanted = image == NoPendingImage ? nullptr : image;
      if (watchedImages[i] == wanted)
         continue;
      if (watchedImages[i])
         removeDeletionWatch(this, watchedImages[i]);
      watchedImages[i] = wanted;
      if (wanted)
         addDeletionWatch(this, wanted);
   }
}

// Keeps the slots free of pointers to a deleted datablock. One image may sit in several slots, so
// the loops go through all of them instead of stopping at the first match.
void ShapeBase::onWatchedObjectDeleted(SimObject* object)
{
   // The deletion took this watch away already: forget it before the slots are emptied.
   for (SimObject*& watched : watchedImages)
      if (watched == object)
         watched = nullptr;
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
   {
      ImageSlot& is = images[slot];
      if (static_cast<SimObject*>(is.image) == object)
      {
         // No unmount callback: it belongs to the datablock that is going.
         clearImageSlot(slot);
         refreshImagePrefixedThreads(slot, true);
         markDirtyBits(ImageMaskN << slot);
      }
      else if (is.pendingImage != NoPendingImage && static_cast<SimObject*>(is.pendingImage) == object)
         is.pendingImage = NoPendingImage;
   }
   watchImages();
   Parent::onWatchedObjectDeleted(object);
}

// Has three outcomes. The same image only gets its new skin; on the server, a different image is
// stored as pending while the current state forbids a change; otherwise the slot is emptied and
// refilled. It does not update the deletion watches, so the callers run watchImages() afterwards.
void ShapeBase::mountImageWithState(S32 slot, ShapeBaseImageData* image, NetStringHandle skinTag, bool loaded,
                                    bool ammo, bool trigger, bool altTrigger, bool motion, bool generic0,
                                    bool generic1, bool generic2, bool generic3, bool target)
{
   ImageSlot& is = images[slot];
   if (image == is.image)
   {
      is.pendingImage = NoPendingImage;
      if (skinTag != is.skinTag.handle())
      {
         is.skinTag.set(skinTag);
         if (isClientObject())
         {
            const char* text = is.skinTag.text();
            for (TSShapeInstance* instance : is.shapeInstances)
               if (instance && text)
                  instance->swapSkin(text, is.appliedSkin);
            is.appliedSkin = text ? text : "";
         }
         else
            markDirtyBits(ImageMaskN << slot);
      }
      return;
   }
   // Only replacing one image with another can be held back. A null image goes straight through,
   // so unmounting works in a busy state too, and so does mounting on an empty slot.
   if (isServerObject() && image && is.image && !is.currentState->allowImageChange)
   {
      is.pendingImage = image;
      is.pendingSkinTag.set(skinTag);
      is.pendingLoaded = loaded;
      return;
   }
   markDirtyBits(ImageMaskN << slot);

   SimObjectHold hold(this);
   if (isServerObject() && is.image)
   {
      // The callback runs while the old image is still in the slot, so the script can query it.
      // The slot must not be cleared before this call.
      ShapeBaseImageData* old = is.image;
      old->invokeScriptOnImageUnmount(this, slot, old->useRemainderDT ? is.leftoverDt : 0.0f);
      if (isDeleted())
         return;
   }
   clearImageSlot(slot);
   if (!image)
   {
      refreshImagePrefixedThreads(slot, true);
      return;
   }

   is.image = image;
   // image and currentState are set together here and nulled together in clearImageSlot(). Other
   // methods rely on that when they test only image and then read currentState.
   is.currentState = &image->imageStates[0];
   is.skinTag.set(skinTag);
   is.cycleReported = false;
   refreshAnimateAllShapes(slot);
   for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
      if (image->shapeLoaded[i])
         is.shapeInstances[i] = new TSShapeInstance(image->imageShapes[i], isClientObject());
   if (isClientObject())
   {
      const char* text = is.skinTag.text();
      for (TSShapeInstance* instance : is.shapeInstances)
         if (instance)
         {
            // The material list is cloned before the skin is swapped, so that the swap changes
            // this instance alone and not the list shared through the shape.
            instance->cloneMaterialList();
            if (text)
               instance->swapSkin(text, is.appliedSkin);
         }
      is.appliedSkin = text ? text : is.appliedSkin;
   }
   // The inputs must be in place before enterImageState() below, which may pick a transition from
   // them at once.
   is.loadedState = loaded;
   is.ammoState = ammo;
   is.triggerState = trigger;
   is.altTriggerState = altTrigger;
   is.targetState = target;
   is.motionState = motion;
   const bool generic[] = {generic0, generic1, generic2, generic3};
   std::copy(generic, generic + ShapeBaseImageData::MaxGenericTriggers, is.genericTriggerState);
   // A server image that does not animate gets no threads, and neither does a shape without the
   // matching sequences. Null thread pointers are therefore normal, and code that uses them has to
   // test for null. State and flash threads start stopped, while ambient and spin threads run at
   // full speed.
   if (image->animateOnServer || isClientObject())
      for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
      {
         TSShapeInstance* instance = is.shapeInstances[i];
         if (!instance)
            continue;
         if (image->hasStateSequences[i])
         {
            is.stateThreads[i] = instance->newThread();
            instance->setThreadSpeed(is.stateThreads[i], 0.0f);
         }
         if (image->hasFlashSequences[i])
         {
            is.flashThreads[i] = instance->newThread();
            instance->setThreadSpeed(is.flashThreads[i], 0.0f);
         }
         const S32 loops[] = {image->ambientSequenceIndex[i], image->spinSequenceIndex[i]};
         TSThread** threads[] = {&is.ambientThreads[i], &is.spinThreads[i]};
         for (S32 k = 0; k < 2; k++)
            if (loops[k] != -1)
            {
               *threads[k] = instance->newThread();
               instance->setThreadSpeed(*threads[k], 1.0f);
               instance->startSequence(*threads[k], loops[k], 0.0f);
            }
      }

   // currentState already points at state 0, so without the forced flag this would count as a
   // re-entry and skip the full entry. Forcing also passes the client's check on fire and reload
   // states. State scripts may remount the slot, hence the test that the image is still the same.
   enterImageState(slot, 0, true);
   if (isDeleted() || is.image != image)
      return;
   recomputeMass();
   if (isServerObject())
   {
      image->invokeScriptOnImageMount(this, slot, image->useRemainderDT ? is.leftoverDt : 0.0f);
      if (isDeleted() || is.image != image)
         return;
   }
   else if (image->lightType == ShapeBaseImageData::PulsingLight)
      is.lightStartTime = Sim::currentTime();
   refreshImagePrefixedThreads(slot, false);
}

bool ShapeBase::releaseImageSlot(S32 slot)
{
   // Emptying goes through mountImageWithState() with a null image, which returns before the
   // remaining arguments are used. Only an empty slot gives false.
   if (!images[slot].image)
      return false;
   SimObjectHold hold(this);
   mountImageWithState(slot, nullptr, 0, true, false, false, false, false, false, false, false, false, false);
   if (!isDeleted())
      watchImages();
   return true;
}

// Frees what the slot owns and resets its state, dropping a pending image as well. It calls no
// script and sets no dirty bits: the callers do that where it is needed.
void ShapeBase::clearImageSlot(S32 slot)
{
   ImageSlot& is = images[slot];
   is.stopAllSounds();
   is.releaseEmitters();
   delete is.lightRecord;
   is.lightRecord = nullptr;
   for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
   {
      delete is.shapeInstances[i];
      is.shapeInstances[i] = nullptr;
      // The threads belong to the shape instance just deleted, so their pointers have to go with
      // it.
      is.ambientThreads[i] = is.stateThreads[i] = is.flashThreads[i] = is.spinThreads[i] = nullptr;
   }
   is.image = nullptr;
   is.pendingImage = NoPendingImage;
   is.skinTag.release();
   is.pendingSkinTag.release();
   is.currentState = nullptr;
   is.stateTimeLeft = is.leftoverDt = 0.0f;
   is.triggerState = is.altTriggerState = is.ammoState = is.loadedState = is.motionState = false;
   std::fill(is.genericTriggerState, is.genericTriggerState + ShapeBaseImageData::MaxGenericTriggers, false);
   is.lightStartTime = 0;
   recomputeMass();
}

void ShapeBase::assignControllingConnection(GameConnection* connection)
{
   // Read before the parent call replaces it; the comparison below needs the old connection to
   // notice that the client has lost control of this shape. The listener is then cleared only if
   // it is still this shape, so that one set by another shape stays.
   GameConnection* previous = controllingConnection();
   Parent::assignControllingConnection(connection);
   // The client's own shape is what the sound world listens from, unless another shape controls it.
   if (sfx3DWorldInstance && isClientObject())
   {
      GameConnection* toServer = GameConnection::getConnectionToServer();
      if (connection && connection == toServer && !controllerShape)
         sfx3DWorldInstance->setListenerObject(this);
      else if (connection != previous && previous && previous == toServer &&
               sfx3DWorldInstance->getListenerObject() == this)
         sfx3DWorldInstance->setListenerObject(nullptr);
   }
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
      refreshAnimateAllShapes(slot);
}

void ShapeBase::refreshAnimateAllShapes(S32 slot)
{
   ImageSlot& is = images[slot];
   // This cached flag depends on the mounted image, the force flag and the controlling connection,
   // so it has to be refreshed when one of them changes. When set, threads of both the
   // first-person and the third-person shape are driven instead of the active one only.
   is.animateAllShapesNow =
       is.image && (is.forceAnimateAllShapes ||
                    (isClientObject() && controllingConnection() && is.image->animateAllShapes));
}

// --- queries and inputs --------------------------------------------------------------------------

ShapeBaseImageData* ShapeBase::pendingImageOf(S32 slot) const
{
   return images[slot].pendingImage == NoPendingImage ? nullptr : images[slot].pendingImage;
}

S32 ShapeBase::mountSlotOf(ShapeBaseImageData* image) const
{
   // A null image matches the first empty slot, so callers that look for a real image must rule
   // out null first.
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
      if (images[slot].image == image)
         return slot;
   return -1;
}

const char* ShapeBase::imageStateName(S32 slot) const
{
   const ImageSlot& is = images[slot];
   return is.image && is.currentState ? is.currentState->name : nullptr;
}

bool ShapeBase::imageHasState(S32 slot, const char* name) const
{
   const ShapeBaseImageData* image = images[slot].image;
   if (!image || isEmpty(name))
      return false;
   // The loop covers the whole state array, and entries without a name are skipped.
   for (const StateData& state : image->imageStates)
      if (state.name && strcasecmp(state.name, name) == 0)
         return true;
   return false;
}

bool ShapeBase::isImageFiring(S32 slot) const
{
   return images[slot].image && images[slot].currentState->fire;
}

bool ShapeBase::isImageAltFiring(S32 slot) const
{
   return images[slot].image && images[slot].currentState->altFire;
}

bool ShapeBase::isImageReloading(S32 slot) const
{
   return images[slot].image && images[slot].currentState->reload;
}

bool ShapeBase::imageTrigger(S32 slot) const
{
   // Clients always read false here, whatever their copy of the input holds.
   return isServerObject() && images[slot].image && images[slot].triggerState;
}

bool ShapeBase::imageAltTrigger(S32 slot) const
{
   return isServerObject() && images[slot].image && images[slot].altTriggerState;
}

U32 ShapeBase::imageShapeIndexFor(S32 slot)
{
   const ShapeBaseImageData* image = images[slot].image;
   // Index 1 is the first-person shape and index 0 the ordinary one. An empty slot gives 0 as
   // well, so the result alone does not show that an image is mounted.
   return image && image->hasFirstPersonShape && isFirstPersonView() ? 1 : 0;
}

S32 ShapeBase::imageNodeIndex(S32 slot, const char* name)
{
   const ShapeBaseImageData* image = images[slot].image;
   if (!image)
      return -1;
   const TSShape* shape = image->imageShapes[imageShapeIndexFor(slot)].getPointer();
   return shape ? shape->findNode(name) : -1;
}

void ShapeBase::setImageTrigger(S32 slot, bool on)
{
   ImageSlot& is = images[slot];
   if (!isServerObject() || !is.image || is.triggerState == on)
      return;
   markDirtyBits(ImageMaskN << slot);
   is.triggerState = on;
   // A step of zero time lets the machine react at once instead of at the next tick. A state that
   // waits for its timeout still holds the change back until its time is up. State scripts may run
   // inside this call.
   stepImageState(slot, 0.0f);
}

void ShapeBase::setImageAltTrigger(S32 slot, bool on)
{
   ImageSlot& is = images[slot];
   if (!isServerObject() || !is.image || is.altTriggerState == on)
      return;
   markDirtyBits(ImageMaskN << slot);
   is.altTriggerState = on;
   stepImageState(slot, 0.0f);
}

void ShapeBase::setImageAmmo(S32 slot, bool on)
{
   ImageSlot& is = images[slot];
   // An energy weapon's ammo follows the energy.
   if (!is.image || is.image->usesEnergy || is.ammoState == on)
      return;
   markDirtyBits(ImageMaskN << slot);
   // Unlike the two triggers, this input and the ones below do not step the machine. They are read
   // when a transition is next picked.
   is.ammoState = on;
}

void ShapeBase::setImageLoaded(S32 slot, bool on)
{
   ImageSlot& is = images[slot];
   if (!is.image || is.loadedState == on)
      return;
   markDirtyBits(ImageMaskN << slot);
   is.loadedState = on;
}

void ShapeBase::setImageTarget(S32 slot, bool on)
{
   ImageSlot& is = images[slot];
   if (!is.image || is.targetState == on)
      return;
   markDirtyBits(ImageMaskN << slot);
   is.targetState = on;
}

void ShapeBase::setImageGenericTrigger(S32 slot, S32 trigger, bool on)
{
   ImageSlot& is = images[slot];
   // The trigger index is not checked here; callers must keep it below MaxGenericTriggers.
   if (!is.image || is.genericTriggerState[trigger] == on)
      return;
   markDirtyBits(ImageMaskN << slot);
   is.genericTriggerState[trigger] = on;
}

void ShapeBase::setImageScriptAnimPrefix(S32 slot, NetStringHandle prefix)
{
   ImageSlot& is = images[slot];
   if (!is.image)
      return;
   markDirtyBits(ImageMaskN << slot);
   is.scriptAnimPrefix.set(prefix);
}

// --- the camera shake of firing images ----------------------------------------------------------

void ShapeBase::startImageShake(const ShapeBaseImageData* image)
{
   // A shape has a single shake effect, reused from shot to shot: a new shot restarts it from zero
   // elapsed time with the firing image's values. The contains() test below keeps it from being
   // added to the manager twice.
   CameraShake* shake = static_cast<CameraShake*>(imageShake);
   if (!shake)
   {
      shake = new CameraShake();
      shake->remoteControlled = true;
      shake->holder = &imageShake;
      imageShake = shake;
   }
   shake->elapsed = 0.0f;
   shake->init();
   shake->freq = image->camShakeFreq;
   shake->amp = image->camShakeAmp;
   CameraFXManager& manager = CameraFXManager::get();
   if (!manager.contains(shake))
      manager.addFX(shake);
}

void ShapeBase::stopImageShake()
{
   if (imageShake && CameraFXManager::get().contains(imageShake))
      CameraFXManager::get().removeFX(imageShake);
}

void ShapeBase::releaseImageShake()
{
   // The effect leaves the manager before it is deleted, or the manager would keep a pointer to
   // freed memory. With no effect, both steps do nothing.
   stopImageShake();
   // The effect's destructor clears imageShake.
   delete imageShake;
}

// --- the state machine ---------------------------------------------------------------------------

void ShapeBase::callStateScript(S32 slot, const char* method)
{
   // The script is called on the image datablock with the shape's id, the slot and the unused part
   // of the time step, which is 0 unless the image uses the remainder. The script can delete the
   // shape or change the slot, so callers must check both before they touch the slot again.
   ShapeBaseImageData* image = images[slot].image;
   if (!image || !image->isProperlyAdded())
      return;
   char slotText[16], dtText[32];
   std::snprintf(slotText, sizeof(slotText), "%d", slot);
   std::snprintf(dtText, sizeof(dtText), "%f", image->useRemainderDT ? images[slot].leftoverDt : 0.0f);
   Con::executeMethod3(image, method, getIdString(), slotText, dtText);
}

namespace
{
/// One line per slot and mount when a state chain is cut.
void reportCycle(ShapeBase::ImageSlot& is)
{
   // The flag is cleared when a new image is mounted. The slot must hold an image here, because
   // its name goes into the message.
   if (is.cycleReported)
      return;
   is.cycleReported = true;
   Con::errorPrintf("ShapeBaseImageData - state cycle at \"%s\" in image \"%s\"",
                    is.currentState && is.currentState->name ? is.currentState->name : "",
                    is.image->getName() ? is.image->getName() : "");
}
} // namespace

// Enters a state and follows transitions that need no time, looping instead of recursing. Each
// pass sets the state and its timer, mounts a waiting image if the state allows it, then tries the
// input transitions. Only a state that is not left at once goes on to its loaded flag, recoil,
// sounds, emitter and script. A forced entry skips the client check and the re-entry shortcut, but
// only for the first state of the chain.
void ShapeBase::enterImageState(S32 slot, S32 stateIndex, bool forced)
{
   SimObjectHold hold(this);
   ImageSlot& is = images[slot];
   U32 entries = 0;
   for (;;)
   {
      ShapeBaseImageData* image = is.image;
      if (!image)
         return;
      const StateData& state = image->imageStates[stateIndex];
      // Clients enter the fire, alternate-fire and reload states only when the server says so.
      if (isClientObject() && !forced &&
          (stateIndex == image->firstFireState || stateIndex == image->firstAltFireState ||
           stateIndex == image->firstReloadState) &&
          is.currentState != &state)
         return;
      if (++entries > MaxStateEntries)
      {
         reportCycle(is);
         return;
      }
      if (isClientObject() && state.ejectShell)
         spawnImageShell(slot);
      if (isServerObject() && (state.fire || state.altFire) && shapeInst)
         shapeInst->refreshDetail(shapeInst->getCurrentDetail());
      is.activeShapeIndex = imageShapeIndexFor(slot);

      if (!forced && is.currentState == &state)
      {
         // Re-entering the current state only restarts its timer, runs its script and jumps the
         // flash sequences to a new place. The fire serials, sounds and emitters are left alone.
         // As this branch returns, a state that leads to itself cannot loop here.
         is.stateTimeLeft = state.timeoutValue;
         if (isServerObject() && !isEmpty(state.script))
         {
            callStateScript(slot, state.script);
            if (isDeleted() || is.image != image)
               return;
         }
         // Drawn once, outside the loop, so that all shapes of the image show the same position.
         const F32 position = imageRandom().randomUnit();
         for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
         {
            TSShapeInstance* instance = is.shapeInstances[i];
            if (!instance || !is.stateThreads[i] || state.sequenceIndex[i] == -1 ||
                !state.hasFlashSequence[i])
               continue;
            if (!(is.activeShapeIndex == U32(i) || is.animateAllShapesNow))
               continue;
            instance->moveThreadTo(is.stateThreads[i], position);
            instance->setThreadSpeed(is.stateThreads[i], 0.0f);
            if (is.flashThreads[i])
               instance->moveThreadTo(is.flashThreads[i], 0.0f);
         }
         return;
      }

      const StateData* previous = is.currentState;
      const F32 previousTimeLeft = is.stateTimeLeft;
      // The new state must be current before the pending mount below: mountImageWithState() looks
      // at currentState, and under the old busy state it would only put the image back in waiting.
      is.currentState = &state;
      is.stateTimeLeft = state.timeoutValue;

      if (is.pendingImage != NoPendingImage && state.allowImageChange)
      {
         // The pending pointer is copied first because the mount clears the slot's pending fields.
         // The mount enters the new image's own first state, so this pass ends and the old image's
         // state runs neither its effects nor its script.
         ShapeBaseImageData* pending = is.pendingImage;
         SimObjectHold hold(this);
         mountImageWithState(slot, pending, is.pendingSkinTag.handle(), is.pendingLoaded, false, false, false,
                             false, false, false, false, false, false);
         if (!isDeleted())
            watchImages();
         return;
      }

      for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
      {
         TSShapeInstance* instance = is.shapeInstances[i];
         if (!instance)
            continue;
         TSThread* thread = is.stateThreads[i];
         // A looping sequence is rewound and stopped unless a blend into the new state is wanted.
         // sequenceNeverTransition overrules the transition flags of both states.
         if (thread && thread->getSequence().isCyclic() &&
             (state.sequenceNeverTransition ||
              !(state.sequenceTransitionIn || (previous && previous->sequenceTransitionOut))))
         {
            instance->moveThreadTo(thread, 0.0f);
            instance->setThreadSpeed(thread, 0.0f);
         }
         if (is.flashThreads[i])
         {
            instance->moveThreadTo(is.flashThreads[i], 0.0f);
            instance->setThreadSpeed(is.flashThreads[i], 0.0f);
         }
      }
      playArmImageStateAnimation(slot, is.activeShapeIndex, previous, nullptr, 0.0f, 0.0f, true);

      if (is.stateTimeLeft <= 0.0f || !state.waitForTimeout)
      {
         // The timeout target is left out here, so that a state with zero timeout still gets its
         // effects and script before the check at the end of the loop moves on.
         const S32 next = pickTransition(is, state, false);
         if (next != -1)
         {
            stateIndex = next;
            forced = false;
            continue;
         }
      }

      // This runs after the input transitions were tried, so the new loaded value first counts at
      // the next pick and does not send the state away during its own entry.
      if (state.loaded == StateData::Loaded)
         is.loadedState = true;
      else if (state.loaded == StateData::Empty)
         is.loadedState = false;
      if (isServerObject())
      {
         // The serials count entries in three bits, so 7 is followed by 0. Compare them for a
         // difference, not for a larger value.
         U32* const serials[] = {&is.fireSerial, &is.altFireSerial, &is.reloadSerial};
         const bool counted[] = {state.fire, state.altFire, state.reload};
         for (S32 k = 0; k < 3; k++)
            if (counted[k])
            {
               markDirtyBits(ImageMaskN << slot);
               *serials[k] = (*serials[k] + 1) & 7;
            }
      }
      if (state.recoil != StateData::NoRecoil)
         playImageRecoil(slot, state.recoil);
      if (!isEmpty(state.shapeSequence))
         playImageStateAnimation(slot, state.shapeSequence, state.direction, state.scaleShapeSequence,
                                 state.timeoutValue);

      // A looping sound of the state left would play on: it stops with every sound of the slot.
      if (previous && previous->sound && previous->sound->getDescription() &&
          previous->sound->getDescription()->mIsLooping)
         is.stopAllSounds();
      if (isClientObject() && state.sound)
         if (SFXSystem* system = SFXSystem::getSingleton())
         {
            const VectorF velocity = getVelocity();
            is.addStateSound(system->createSource(state.sound, &getRenderTransform(), &velocity));
         }
      playImageStateSequence(slot, is.activeShapeIndex, previous);
      if (isDeleted() || is.image != image)
         return;

      // Reversing the spin keeps the speed reached so far. With timeouts of 2 s and a spin-down
      // that has 0.5 s left, the speed is 0.25; spin-up then starts with (1 - 0.5 / 2) * 2 = 1.5 s
      // left, which stepImageState() turns into 1 - 1.5 / 2 = 0.25 again.
      const bool fromOpposite =
          previous && ((state.spin == StateData::SpinUp && previous->spin == StateData::SpinDown) ||
                       (state.spin == StateData::SpinDown && previous->spin == StateData::SpinUp));
      for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
      {
         TSShapeInstance* instance = is.shapeInstances[i];
         TSThread* spin = is.spinThreads[i];
         if (!instance || !spin || !(is.activeShapeIndex == U32(i) || is.animateAllShapesNow))
            continue;
         if (state.spin == StateData::StopSpin)
            instance->setThreadSpeed(spin, 0.0f);
         else if (state.spin == StateData::FullSpeed)
            instance->setThreadSpeed(spin, 1.0f);
         else if (fromOpposite && state.timeoutValue > 0.0f)
            // Continue from the speed the opposite state had reached; a zero timeout leaves it.
            is.stateTimeLeft = (1.0f - previousTimeLeft / state.timeoutValue) * is.stateTimeLeft;
      }

      if (isClientObject() && state.emitter)
         spawnStateEmitter(slot, state);
      if (isServerObject() && !isEmpty(state.script))
      {
         callStateScript(slot, state.script);
         if (isDeleted() || is.image != image)
            return;
      }
      // The state has had its full entry by now, script included. A zero timeout then passes
      // straight on to its target without waiting for a time step.
      if (is.stateTimeLeft == 0.0f && state.nextOnTimeout != -1)
      {
         stateIndex = state.nextOnTimeout;
         forced = false;
         continue;
      }
      return;
   }
}

// Spends dt on the slot's state and follows the transitions that fall due. One pass uses time up
// to the end of the current state. Further passes run only if the image uses the remainder, time
// is left on both sides and the last pass spent some. Otherwise the rest of the step is not used.
void ShapeBase::stepImageState(S32 slot, F32 dt)
{
   SimObjectHold hold(this);
   ImageSlot& is = images[slot];
   if (!is.image)
      return;
   is.leftoverDt = dt;
   F32 spent = 0.0f;
   U32 passes = 0;
   do
   {
      if (++passes > MaxStatePasses)
      {
         reportCycle(is);
         return;
      }
      ShapeBaseImageData* image = is.image;
      const StateData& state = *is.currentState;
      // With dt 0.10 and 0.03 left in the state, 0.03 is spent and the state ends. The remaining
      // 0.07 goes to the next state if the image uses the remainder.
      spent = std::min(is.leftoverDt, is.stateTimeLeft);
      is.leftoverDt -= spent;
      is.stateTimeLeft -= spent;

      if (image->usesEnergy)
      {
         // The drain is per second of the state being left or continued, and energy stops at 0.
         // From 10, a drain of 8 over 0.25 s leaves 8; with minEnergy 8 that already means no
         // ammo, as the level must be above it. This comes before the pick, so running dry can
         // change the state in the same pass.
         const F32 energy = std::max(0.0f, getEnergyLevel() - spent * state.energyDrain);
         assignEnergyLevel(energy);
         if (isServerObject())
         {
            const bool ammo = energy > image->minEnergy;
            if (ammo != is.ammoState)
            {
               is.ammoState = ammo;
               markDirtyBits(ImageMaskN << slot);
            }
         }
      }
      if (is.stateTimeLeft <= 0.0f || !state.waitForTimeout)
      {
         const S32 next = pickTransition(is, state, is.stateTimeLeft <= 0.0f);
         if (next != -1)
         {
            enterImageState(slot, next, false);
            if (isDeleted())
               return;
         }
      }
      // A script run during the entry may have emptied the slot, and currentState is null then.
      if (!is.image)
         return;

      // Read again because the transition may have changed the state or even the image. For a
      // timeout of 2 s with 0.5 s left, the spin speed is 0.75 on the way up and 0.25 on the way
      // down.
      const StateData& now = *is.currentState;
      if (now.spin == StateData::SpinUp || now.spin == StateData::SpinDown)
      {
         // A zero timeout spins at the end value: full speed up, stopped down.
         F32 scale = now.spin == StateData::SpinUp ? 1.0f : 0.0f;
         if (now.timeoutValue > 0.0f)
         {
            const F32 left = is.stateTimeLeft / now.timeoutValue;
            scale = now.spin == StateData::SpinUp ? 1.0f - left : left;
         }
         const U32 active = imageShapeIndexFor(slot);
         for (S32 i = 0; i < ShapeBaseImageData::MaxShapes; i++)
            if (is.shapeInstances[i] && is.spinThreads[i] && (active == U32(i) || is.animateAllShapesNow))
               is.shapeInstances[i]->setThreadSpeed(is.spinThreads[i], scale);
      }
   } while (is.leftoverDt > 0.0f && is.stateTimeLeft > 0.0f && is.image->useRemainderDT && spent != 0.0f);
}
