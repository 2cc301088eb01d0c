// ShapeBase's part of the ghost update: which blocks the mask selects, and how a client applies
// them. A value no correct server sends (a float that is no finite number, a damage state beyond
// the table) refuses the update as an invalid packet.

#include "console/sim.h"
#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "scene/sceneManager.h"
#include "sfx/sfxTrack.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each of these widths is used by both the pack and the unpack side, so a change alters the stream
// for both. Six bits give sequence numbers 0 to 63.
const S32 kSequenceBits = 6;
// Shared by the damage state and the script thread state, so neither can carry a value above 3.
const S32 kStateBits = 2;
const S32 kDamageBits = 6;
const S32 kEnergyBits = 5;
const S32 kVectorBits = 8;
// Three bits hold 0 to 7, which has to agree with the mask of 7 in packImageSlot.
const S32 kSerialBits = 3;
/// Flags of an image slot's state: wet, motion, ammo, loaded, target, trigger, alt trigger and the
/// four generic triggers.
const S32 kImageStateFlags = 11;
const S32 kImageStateKindFlags = 3;
} // namespace

// Reads one float and tells whether it is finite. On false the error is already recorded, and the
// callers here leave the update at once, so the blocks behind the bad value are not read.
bool ShapeBase::readFinite(BitStream* stream, F32& value)
{
   stream->readF32(value);
   if (std::isfinite(value))
      return true;
   NetConnection::recordPacketError("Invalid packet ShapeBase::unpackUpdate() - value out of range");
   return false;
}

// Writes nested flags, each followed by its data only when true. unpackUpdate reads the same
// blocks in the same order, so a block added, moved or dropped here needs the same change there.
// The value returned is the parent's mask; this class adds no bits to it.
U32 ShapeBase::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The parent's part leads the stream, as unpackUpdate calls its parent first. The mask is
   // edited only after this call, so the parent sees it whole.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (mask & InitialUpdateMask)
   {
      // On the initial update an empty slot has nothing to tell a new ghost, so its bit is cleared
      // and it costs a false flag at most. Slot 2, for instance, owns the bit SoundMaskN << 2.
      for (S32 i = 0; i < MaxSoundSlots; i++)
         if (!soundSlots[i].active)
            mask &= ~(SoundMaskN << i);
      // This also drops a destroyed thread whose sequence is -1: a new client has no thread to
      // take down. On later updates packThreads still sends such a slot.
      for (S32 i = 0; i < MaxScriptThreads; i++)
         if (animThreads[i].sequence == -1)
            mask &= ~(ThreadMaskN << i);
      for (S32 i = 0; i < MaxImageSlots; i++)
         if (!images[i].image)
            mask &= ~(ImageMaskN << i);
   }

   // With no shape bit left, one false flag ends this part of the stream and the reader returns at
   // the same point.
   if (!stream->putFlag((mask & ShapeMasks) != 0))
      return retMask;
   if (stream->putFlag((mask & DamageMask) != 0))
   {
      // Damage travels as a share of the maximum: level 50 of 200 goes out as 0.25. Without a
      // datablock, or with a maximum of 0, there is nothing to divide by and 0 is sent.
      F32 fraction = shapeData && shapeData->maxDamage != 0.0f ? damageLevel / shapeData->maxDamage : 0.0f;
      // The unit float needs a value from 0 to 1, so a level above the maximum goes out as 1 and
      // NaN as 0.
      fraction = std::isnan(fraction) ? 0.0f : std::max(0.0f, std::min(fraction, 1.0f));
      stream->writeUnitFloat(fraction, kDamageBits);
      stream->writeIntBits(U32(damageState), kStateBits);
      stream->writeNormalVector(damageVector, kVectorBits);
   }
   packThreads(mask, stream);
   if (stream->putFlag((mask & SoundMasks) != 0))
      for (S32 i = 0; i < MaxSoundSlots; i++)
      {
         // The slot's own number is not sent: a flag is written for every slot in turn, and the
         // reader counts along.
         if (!stream->putFlag((mask & (SoundMaskN << i)) != 0))
            continue;
         const ShapeSoundSlot& st = soundSlots[i];
         // An active slot without a track is sent as stopped, because there is no id to send for
         // it.
         if (stream->putFlag(st.active && st.track))
            stream->writeIntBits(U32(S32(st.track->getId()) - FirstDataBlockId), DataBlockIdBits);
      }
   if (stream->putFlag((mask & ImageMasks) != 0))
      for (S32 i = 0; i < MaxImageSlots; i++)
         if (stream->putFlag((mask & (ImageMaskN << i)) != 0))
            packImageSlot(connection, i, stream);

   // Appearance changes have their own outer flag, so an update that only touches damage, threads,
   // sounds or images stops here.
   if (!stream->putFlag((mask & AppearanceMasks) != 0))
      return retMask;
   if (stream->putFlag((mask & CloakMask) != 0))
   {
      stream->putFlag(cloakOn);
      stream->putFlag(mControllingConnection != nullptr);
      // A fade still waiting for its delay is not announced as active. Once the clock reaches the
      // delay, the direction and duration go out and the client starts at once.
      if (stream->putFlag(fadeActive && fadeClock >= fadeStartDelay))
      {
         stream->putFlag(fadeOut);
         stream->writeF32(fadeDuration);
      }
      else
         stream->putFlag(fadeAlpha == 1.0f);
   }
   if (stream->putFlag((mask & NameMask) != 0))
      connection->writeStringHandle(stream, shapeNameTag.handle());
   if (stream->putFlag((mask & EnergyMask) != 0))
   {
      stream->writeNormalVector(energyDirection, kVectorBits);
      stream->writeUnitFloat(getEnergyPercent(), kEnergyBits);
   }
   if (stream->putFlag((mask & InvincibleMask) != 0))
   {
      stream->writeF32(invincibleDuration);
      stream->writeF32(invinciblePulseRate);
   }
   if (stream->putFlag((mask & MeshHiddenMask) != 0))
      stream->writeBitArray(hiddenMeshes);
   if (stream->putFlag((mask & SkinMask) != 0))
      connection->writeStringHandle(stream, skinNameTag.handle());
   return retMask;
}

// Writes one slot in the order unpackImageSlot reads it. An empty slot sends false for the image
// but still writes all that follows, so the reader needs no separate path for it.
void ShapeBase::packImageSlot(NetConnection* connection, S32 slot, BitStream* stream)
{
   const ImageSlot& is = images[slot];
   if (stream->putFlag(is.image != nullptr))
      stream->writeIntBits(U32(S32(is.image->getId()) - FirstDataBlockId), DataBlockIdBits);
   connection->writeStringHandle(stream, is.skinTag.handle());
   connection->writeStringHandle(stream, is.scriptAnimPrefix.handle());
   // True only for the connection that controls this object; other clients get false for the same
   // slot. The reader keeps it as forceAnimateAllShapes.
   stream->putFlag(is.image && is.image->animateAllShapes && connection &&
                   mControllingConnection == connection);
   // The order of this array is the order on the wire and must match the pointer array in
   // unpackImageSlot, entry for entry.
   const bool inputs[kImageStateFlags] = {is.wetState,
                                          is.motionState,
                                          is.ammoState,
                                          is.loadedState,
                                          is.targetState,
                                          is.triggerState,
                                          is.altTriggerState,
                                          is.genericTriggerState[0],
                                          is.genericTriggerState[1],
                                          is.genericTriggerState[2],
                                          is.genericTriggerState[3]};
   for (bool input : inputs)
      stream->putFlag(input);
   // The low three bits are sent, so a serial of 9 travels as 1. The reader tests for a
   // difference, not for a larger number.
   for (U32 serial : {is.fireSerial, is.altFireSerial, is.reloadSerial})
      stream->writeIntBits(serial & 7, kSerialBits);
   // These three flags describe the state right now, whereas the serials count entries. The reader
   // acts on them only while its ghost is not yet fully added.
   stream->putFlag(isImageFiring(slot));
   stream->putFlag(isImageAltFiring(slot));
   stream->putFlag(isImageReloading(slot));
}

void ShapeBase::packThreads(U32 mask, BitStream* stream)
{
   if (!stream->putFlag((mask & ThreadMasks) != 0))
      return;
   for (S32 i = 0; i < MaxScriptThreads; i++)
   {
      const ShapeAnimSlot& st = animThreads[i];
      // A destroyed slot still goes out, so that clients drop their thread too.
      if (!stream->putFlag((st.sequence != -1 || st.state == Destroy) && (mask & (ThreadMaskN << i)) != 0))
         continue;
      // A destroyed slot may hold -1 here. That does no harm, since the reader ignores the number
      // when the state is Destroy.
      stream->writeIntBits(U32(st.sequence), kSequenceBits);
      stream->writeIntBits(U32(st.state), kStateBits);
      stream->writeF32(st.timeScale);
      stream->writeF32(st.position);
      stream->putFlag(st.finished);
   }
}

// Applies each block as it is read, in packUpdate's order. When a value is refused the method
// returns at once; blocks applied before that point stay applied.
void ShapeBase::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // A ghost that just heard from the server counts as seen in this frame.
   lastRenderStamp = SceneManager::frameStamp();
   if (!stream->getFlag())
      return;
   if (stream->getFlag())
   {
      const F32 fraction = stream->readUnitFloat(kDamageBits);
      const S32 state = S32(stream->readIntBits(kStateBits));
      // The check comes before any damage field is changed, so a refused state leaves damage
      // level, vector and state as they were.
      if (state >= NumDamageStates)
      {
         NetConnection::recordPacketError("Invalid packet ShapeBase::unpackUpdate() - damage state");
         return;
      }
      stream->readNormalVector(&damageVector, kVectorBits);
      // Undoes the division done by the sender: 0.25 with a maximum of 200 gives 50. Without a
      // datablock the level is left alone.
      if (shapeData)
         damageLevel = std::max(0.0f, std::min(fraction * shapeData->maxDamage, shapeData->maxDamage));
      // Must be worked out before damageState is overwritten. Only the change to Destroyed counts,
      // and only on a ghost already added, so a client that joins beside a wreck sees no
      // explosion.
      const bool exploding = state == Destroyed && damageState != Destroyed && isProperlyAdded();
      damageState = DamageState(state);
      if (exploding)
         explode();
      syncDamageAnimation();
      syncStateAnimation();
   }
   if (!unpackThreads(stream))
      return;
   unpackSounds(stream);
   // The flag is tested first, so unpackImageSlot runs only for slots that have data in the
   // stream.
   if (stream->getFlag())
      for (S32 i = 0; i < MaxImageSlots; i++)
         if (stream->getFlag() && !unpackImageSlot(connection, i, stream))
            return;

   if (!stream->getFlag())
      return;
   if (stream->getFlag())
   {
      const bool cloaked = stream->getFlag();
      if (cloaked != cloakOn)
      {
         cloakOn = cloaked;
         // A ghost still being set up takes the final cloak amount at once; an added one only gets
         // the new flag here.
         if (!isProperlyAdded())
            cloakAmount = cloaked ? 1.0f : 0.0f;
      }
      clientControlled = stream->getFlag();
      fadeActive = stream->getFlag();
      if (fadeActive)
      {
         fadeOut = stream->getFlag();
         // The starting point is the opposite of the goal: a fade out begins at 1, a fade in at 0.
         fadeAlpha = fadeOut ? 1.0f : 0.0f;
         if (!readFinite(stream, fadeDuration))
            return;
         // Clients never wait for the delay: the server sends the fade once it has run out.
         fadeStartDelay = 0.0f;
         fadeClock = 0.0f;
      }
      else
         fadeAlpha = stream->getFlag() ? 1.0f : 0.0f;
   }
   if (stream->getFlag())
      shapeNameTag.adopt(connection->readStringHandle(stream));
   if (stream->getFlag())
   {
      // Direction and energy are read to move the stream past them. Neither is stored, but without
      // these reads the later flags would be taken from the wrong bits.
      Point3F direction;
      stream->readNormalVector(&direction, kVectorBits);
      stream->readUnitFloat(kEnergyBits);
   }
   if (stream->getFlag())
   {
      // Both values are read into locals first, so the effect never starts with one good and one
      // refused number.
      F32 duration = 0.0f;
      F32 rate = 0.0f;
      if (!readFinite(stream, duration) || !readFinite(stream, rate))
         return;
      startInvincibleEffect(duration, rate);
   }
   if (stream->getFlag())
   {
      stream->readBitArray(hiddenMeshes);
      pushMeshVisibility();
   }
   if (stream->getFlag())
   {
      // The new handle is held in a local so it can be compared with the current one; the skin is
      // applied again only when it differs.
      NetStringRef received;
      received.adopt(connection->readStringHandle(stream));
      if (received.handle() != skinNameTag.handle())
      {
         skinNameTag = received;
         applySkin();
      }
   }
}

// Reads one slot, mounts or updates its image, then takes over fire and reload entries. False
// means the image id was bad; an object deleted on the way still returns true, since the packet
// itself was in order.
bool ShapeBase::unpackImageSlot(NetConnection* connection, S32 slot, BitStream* stream)
{
   // Stays null when the flag is false, which the mount further down takes as an emptied slot.
   ShapeBaseImageData* image = nullptr;
   if (stream->getFlag())
   {
      const S32 id = S32(stream->readIntBits(DataBlockIdBits)) + FirstDataBlockId;
      // The cast gives null both for an unknown id and for an object of another type, so either is
      // refused before the slot is touched.
      image = dynamic_cast<ShapeBaseImageData*>(Sim::objectById(SimObjectId(id)));
      if (!image)
      {
         NetConnection::recordPacketError("Invalid packet (mounted images).");
         return false;
      }
   }
   NetStringRef skinTag;
   skinTag.adopt(connection->readStringHandle(stream));
   NetStringRef prefix;
   prefix.adopt(connection->readStringHandle(stream));

   ImageSlot& is = images[slot];
   is.forceAnimateAllShapes = stream->getFlag();
   bool* const inputs[kImageStateFlags] = {&is.wetState,
                                           &is.motionState,
                                           &is.ammoState,
                                           &is.loadedState,
                                           &is.targetState,
                                           &is.triggerState,
                                           &is.altTriggerState,
                                           &is.genericTriggerState[0],
                                           &is.genericTriggerState[1],
                                           &is.genericTriggerState[2],
                                           &is.genericTriggerState[3]};
   // The inputs go straight into the slot, before the mount, because the mount call below passes
   // them on from there.
   for (bool* input : inputs)
      *input = stream->getFlag();
   // Kept apart from the slot's own serials, which are still needed for the comparison after the
   // mount.
   U32 serials[3];
   for (U32& serial : serials)
      serial = stream->readIntBits(kSerialBits);

   // Scripts never run on clients, but the hold keeps this object's memory through the mount.
   SimObjectHold hold(this);
   // A new skin alone also leads to a mount; a change of prefix alone takes the lighter branch
   // below.
   if (image != is.image || skinTag.handle() != is.skinTag.handle())
   {
      is.scriptAnimPrefix = prefix;
      mountImageWithState(slot, image, skinTag.handle(), is.loadedState, is.ammoState, is.triggerState,
                          is.altTriggerState, is.motionState, is.genericTriggerState[0],
                          is.genericTriggerState[1], is.genericTriggerState[2], is.genericTriggerState[3],
                          is.targetState);
   }
   else if (prefix.handle() != is.scriptAnimPrefix.handle())
   {
      is.scriptAnimPrefix = prefix;
      playImageStateSequence(slot, imageShapeIndexFor(slot), nullptr);
      refreshImagePrefixedThreads(slot, false);
   }
   // Read before the deletion check so that the slot's data is fully consumed on each path from
   // here on.
   const bool firing = stream->getFlag();
   const bool altFiring = stream->getFlag();
   const bool reloading = stream->getFlag();
   if (isDeleted())
      return true;

   // State 0 stands in for an entry the image lacks.
   const auto entry = [](S32 state) { return state == -1 ? 0 : state; };
   if (!isProperlyAdded())
   {
      if (!is.image)
         return true;
      // A client joining a firing image starts it in its fire state without replaying old entries.
      is.fireSerial = serials[0];
      is.altFireSerial = serials[1];
      is.reloadSerial = serials[2];
      // One state can be entered, so firing wins over alternate fire, and that over reloading.
      if (firing)
         enterImageState(slot, entry(is.image->firstFireState), true);
      else if (altFiring)
         enterImageState(slot, entry(is.image->firstAltFireState), true);
      else if (reloading)
         enterImageState(slot, entry(is.image->firstReloadState), true);
      return true;
   }

   // The serials wrap at 8: one entry at most is taken per update, the fire first. An empty slot
   // takes them too, so that an image mounted later does not replay an entry of the one before.
   U32* const held[3] = {&is.fireSerial, &is.altFireSerial, &is.reloadSerial};
   // Finds the first serial that differs. With 7, 2, 0 held and 0, 3, 0 received, it stops at 0
   // for fire; the alternate serial stays at 2 and is still seen as changed by the slot's next
   // update.
   S32 changed = 0;
   while (changed < 3 && serials[changed] == *held[changed])
      changed++;
   if (changed < 3)
      *held[changed] = serials[changed];
   if (!is.image)
   {
      // An emptied slot has its triggers up: a shake its image's fire started stops with it.
      if (!is.triggerState && !is.altTriggerState)
         stopImageShake();
      return true;
   }
   ShapeBaseImageData* const mounted = is.image;
   if (changed == 0 || changed == 1)
   {
      // The light and camera shake below follow both fire and alternate fire, while a reload only
      // enters its state.
      enterImageState(slot, entry(changed == 0 ? mounted->firstFireState : mounted->firstAltFireState), true);
      if (isDeleted())
         return true;
      if (mounted->lightType == ShapeBaseImageData::WeaponFireLight)
         is.lightStartTime = Sim::currentTime();
      if (mounted->shakeCamera)
         startImageShake(mounted);
   }
   else if (changed == 2)
      enterImageState(slot, entry(mounted->firstReloadState), true);
   if (isDeleted() || !is.image)
      return true;
   // Called with no elapsed time, once the inputs and any new state are in place.
   stepImageState(slot, 0.0f);
   if (isDeleted())
      return true;
   if (!is.triggerState && !is.altTriggerState)
      stopImageShake();
   return true;
}

// Reads the slots written by packThreads. False means a float was refused; slots before the bad
// one have already been applied.
bool ShapeBase::unpackThreads(BitStream* stream)
{
   if (!stream->getFlag())
      return true;
   for (S32 i = 0; i < MaxScriptThreads; i++)
   {
      if (!stream->getFlag())
         continue;
      ShapeAnimSlot& st = animThreads[i];
      const S32 sequence = S32(stream->readIntBits(kSequenceBits));
      const ThreadState state = ThreadState(stream->readIntBits(kStateBits));
      // Both floats are read into locals so that a refused one leaves this slot's state untouched.
      F32 timeScale = 1.0f;
      F32 position = -1.0f;
      if (!readFinite(stream, timeScale) || !readFinite(stream, position))
         return false;
      st.state = state;
      st.timeScale = timeScale;
      st.position = position;
      st.finished = stream->getFlag();
      // The same sequence only needs its state applied: a slot playing 4 that receives 4 takes
      // this path, while receiving 7 goes to setThreadSequence.
      if (sequence == st.sequence || state == Destroy)
         applyThreadState(i);
      else
         // A sequence this client's shape lacks is left alone (the server's shape may differ).
         setThreadSequence(i, sequence, false);
   }
   return true;
}

// Stores what each flagged slot should play and, on an added ghost, puts it into effect. Before
// that only the slot's fields are set.
void ShapeBase::unpackSounds(BitStream* stream)
{
   if (!stream->getFlag())
      return;
   for (S32 i = 0; i < MaxSoundSlots; i++)
   {
      if (!stream->getFlag())
         continue;
      ShapeSoundSlot& st = soundSlots[i];
      st.active = stream->getFlag();
      if (st.active)
      {
         st.trackId = S32(stream->readIntBits(DataBlockIdBits)) + FirstDataBlockId;
         // The old track is cleared because it belongs to the previous id.
         st.track = nullptr;
      }
      if (isProperlyAdded())
         refreshSoundSlot(i);
   }
}
