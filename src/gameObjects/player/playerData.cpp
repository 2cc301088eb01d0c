// PlayerData: the action table built from the shape, preload's clamps and references, the arm
// shapes, and the datablock stream.

#include "console/console.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/volume.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/splash.h"
#include "gameObjects/player/player.h"
#include "lighting/common/decalData.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
// One row of the built-in action table: the sequence name looked up in the shape, and the
// direction that computeGroundInfo falls back on when the sequence itself moves no ground.
struct BuiltInAction
{
   const char* name;
   // A zero vector means there is no fallback, so an action whose sequence does not travel ends
   // with a ground speed of 0.
   Point3F direction;
};

// The row number is the action index, since buildActionTable copies row i into actionList[i]. The
// order must therefore match the move action constants in PlayerData, and the first five sprint
// rows must stay in the order of the first five rows, because missing sprint sequences are mapped
// back by subtraction.
const BuiltInAction kBuiltInActions[PlayerData::NumMoveActions] = {
    {"root", {0, 0, 0}},
    {"run", {0, 1, 0}},
    {"back", {0, -1, 0}},
    {"side", {-1, 0, 0}},
    {"side_right", {1, 0, 0}},
    {"sprint_root", {0, 0, 0}},
    {"sprint_forward", {0, 1, 0}},
    {"sprint_backward", {0, -1, 0}},
    {"sprint_side", {-1, 0, 0}},
    {"sprint_right", {1, 0, 0}},
    {"crouch_root", {0, 0, 0}},
    {"crouch_forward", {0, 1, 0}},
    {"crouch_backward", {0, -1, 0}},
    {"crouch_side", {-1, 0, 0}},
    {"crouch_right", {1, 0, 0}},
    {"prone_root", {0, 0, 0}},
    {"prone_forward", {0, 1, 0}},
    {"prone_backward", {0, -1, 0}},
    {"swim_root", {0, 0, 0}},
    {"swim_forward", {0, 1, 0}},
    {"swim_backward", {0, -1, 0}},
    {"swim_left", {-1, 0, 0}},
    {"swim_right", {1, 0, 0}},
    {"fall", {0, 0, 0}},
    {"jump", {0, 0, 0}},
    {"standjump", {0, 0, 0}},
    {"land", {0, 0, 0}},
    {"jet", {0, 0, 0}},
};

// The position here is the index into spineNode, which preload fills in this order.
const char* const kSpineNodes[PlayerData::SpineNodeCount] = {"Bip01 Pelvis", "Bip01 Spine", "Bip01 Spine1",
                                                             "Bip01 Spine2", "Bip01 Neck",  "Bip01 Head"};
const char* const kRecoilSequences[PlayerData::RecoilSequenceCount] = {"light_recoil", "medium_recoil",
                                                                       "heavy_recoil"};
using MathConstants::kPi;
// The largest value that fits in 7 bits, the width in which jumpDelay is streamed. Preload and
// unpackData hold recoverDelay to the same limit.
const S32 kDelayLimit = 127;

// Null and empty text give the same interned entry, so names that pass through here need no
// separate null case.
StringTableEntry intern(const char* text)
{
   return gInternTable->intern(text ? text : "");
}

// The text is read into a stack buffer, so it has to be interned before returning: the table's
// pointer outlives this call, the buffer does not.
StringTableEntry readName(BitStream* stream)
{
   char text[256];
   stream->readPackedString(text);
   return intern(text);
}

/// A datablock float off the wire; one that is no finite number is an invalid packet and keeps
/// what the field held, the stream staying in step for what follows.
void readDataFloat(BitStream* stream, F32& value)
{
   // Saved first because readF32 writes straight into the field.
   const F32 fallback = value;
   stream->readF32(value);
   // Rejects NaN and both infinities only. A finite value of any size or sign passes, so range
   // rules belong in unpackData or preload.
   if (std::isfinite(value))
      return;
   NetConnection::recordPacketError("Invalid packet PlayerData::unpackData() - value out of range");
   value = fallback;
}

// Each axis falls back by itself: a NaN in y keeps the old y while x and z still take the values
// from the packet.
void readDataPoint(BitStream* stream, Point3F& value)
{
   for (U32 axis = 0; axis < 3; axis++)
      readDataFloat(stream, value[axis]);
}

void writePoint(BitStream* stream, const Point3F& value)
{
   for (U32 axis = 0; axis < 3; axis++)
      stream->writeF32(value[axis]);
}

// Writes a datablock reference as a flag and an id. The live object's id wins; without an object,
// the id kept from an earlier unpack is passed on. An id of 0 means no reference and costs only
// the flag.
void writeDataBlockId(BitStream* stream, SimObject* data, S32 pendingId)
{
   const S32 id = data ? S32(data->getId()) : pendingId;
   // The id goes out relative to FirstDataBlockId to fit DataBlockIdBits, and readDataBlockId adds
   // the base back. Both must change together.
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

// Returns the absolute id, or 0 for no reference. No object is looked up here; resolveId does that
// during preload.
S32 readDataBlockId(BitStream* stream)
{
   if (!stream->getFlag())
      return 0;
   return S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}

/// Looks an id up as a datablock of class T at preload; the error line names a bad one.
template<class T> void resolveId(T*& data, S32 id, const char* errorFormat)
{
   // A pointer that is already set is kept and its id ignored, which is why unpackData nulls the
   // pointer whenever it reads a new id.
   if (data || id == 0)
      return;
   // The cast also gives null when the id belongs to an object of another class, so a wrong type
   // is reported just like an unknown id.
   data = dynamic_cast<T*>(Sim::objectById(SimObjectId(id)));
   if (!data && errorFormat)
      Con::errorPrintf(errorFormat, U32(id));
}
} // namespace

PlayerData::PlayerData()
{
   shadowEnable = true;
   shadowSize = 256;
   shadowProjectionDistance = 14.0f;
   mass = 9.0f;
   drag = 0.3f;
   density = 1.1f;
   maxEnergy = 60.0f;
   // The interned empty string is shared by the name fields below, so they start out empty rather
   // than null.
   physicsPlayerType = intern("");
   imageAnimPrefix = physicsPlayerType;
   imageAnimPrefixFP = physicsPlayerType;
   for (StringTableEntry& name : shapeNameFP)
      name = physicsPlayerType;
}

// Case-insensitive linear search from index first; returns the lowest matching index or -1.
// Passing NumMoveActions as first skips the built-in rows. It sees only the entries counted in
// actionCount, so buildActionTable has to run before it.
S32 PlayerData::findAction(const char* name, U32 first) const
{
   for (U32 i = first; i < actionCount; i++)
      if (actionList[i].sequenceName && !strcasecmp(actionList[i].sequenceName, name))
         return S32(i);
   return -1;
}

// --- the action table ----------------------------------------------------------------------------

void PlayerData::computeGroundInfo(TSShapeInstance* instance, TSThread* thread, ActionEntry& entry)
{
   // Derives an entry's direction and speed by playing its sequence and measuring how far the
   // ground moves. The caller must have set a valid sequenceIndex, the name and scalesWithVelocity
   // beforehand, as this reads the first two and may clear the last.
   TSShape* loaded = shape();
   // Only the first five letters count and case is ignored, so "death1" and "DeathFall" both
   // match.
   entry.isDeath = entry.sequenceName && !strncasecmp(entry.sequenceName, "death", 5);
   if (entry.isDeath)
   {
      entry.moveDirection.set(0.0f, 0.0f, 0.0f);
      entry.groundSpeed = 0.0f;
      // A death sequence without ground frames is given zero ground motion. This changes the
      // loaded shape itself, not just the scratch instance.
      if (loaded->sequences()[U32(entry.sequenceIndex)].numGroundFrames == 0)
         loaded->setSequenceGroundSpeed(
             loaded->nameAt(loaded->sequences()[U32(entry.sequenceIndex)].nameIndex),
             Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f));
      return;
   }
   // Kept because the measurement below overwrites moveDirection, and the fallback branch needs
   // the table's value.
   const Point3F original = entry.moveDirection;
   // Starting at position 0 with speed 1 and stepping by 1.0 makes the distance travelled equal to
   // the speed. A ground position of (3, 4, 0) gives a groundSpeed of 5 and a direction of (0.6,
   // 0.8, 0).
   instance->startSequence(thread, entry.sequenceIndex, 0.0f);
   instance->setThreadSpeed(thread, 1.0f);
   instance->stepThread(1.0f, thread);
   instance->animateGround();
   const Point3F t = instance->getGroundTransform().getPosition();
   entry.moveDirection = t;
   entry.groundSpeed = t.len();
   // The threshold also guards the division: a travel near zero would give a meaningless direction
   // or divide by zero.
   if (entry.groundSpeed >= 0.01f)
      entry.moveDirection /= entry.groundSpeed;
   else if (original.len() > 0.01f)
   {
      // The sequence plays in place but the table knows its direction, as with a "run" that has no
      // ground motion: it gets (0, 1, 0) and a nominal speed of 1. Velocity scaling is turned off
      // because that speed was not measured.
      entry.moveDirection = original;
      entry.groundSpeed = 1.0f;
      entry.scalesWithVelocity = false;
   }
   else
      entry.groundSpeed = 0.0f;
}

// Fills actionList in two passes: first the built-in moves at their fixed indices, then the
// shape's remaining sequences in shape order from NumMoveActions on. It needs a loaded shape,
// which preload checks before calling.
void PlayerData::buildActionTable()
{
   TSShape* loaded = shape();
   // A scratch instance with a single thread that is restarted for each measurement.
   TSShapeInstance instance(loaded, false);
   TSThread* thread = instance.newThread();
   const S32 sequenceCount = S32(loaded->sequences().size());
   for (S32 i = 0; i < NumMoveActions; i++)
   {
      ActionEntry& entry = actionList[i];
      entry.sequenceName = intern(kBuiltInActions[i].name);
      entry.moveDirection = kBuiltInActions[i].direction;
      // A sequence the shape lacks leaves -1 here. The row stays in the table, so later indices do
      // not shift, but it is not measured.
      entry.sequenceIndex = loaded->findSequence(entry.sequenceName);
      // Missing sprint sequences borrow the matching run set. With "sprint_root" at row 5,
      // "sprint_side" at row 8 maps to row 3, "side". The entry keeps its sprint name and only the
      // sequence index is borrowed. Other sets, such as crouch and prone, have no such fallback.
      if (entry.sequenceIndex == -1 && i >= SprintRootAnim && i <= SprintRightAnim)
         entry.sequenceIndex = loaded->findSequence(kBuiltInActions[i - SprintRootAnim].name);
      // Must be set before computeGroundInfo, which clears it for moves played in place.
      entry.scalesWithVelocity = true;
      entry.isDeath = false;
      if (entry.sequenceIndex != -1)
         computeGroundInfo(&instance, thread, entry);
   }
   U32 count = NumMoveActions;
   bool overflowReported = false;
   for (S32 j = 0; j < sequenceCount; j++)
   {
      bool builtIn = false;
      // Compares sequence indices rather than names, so a sequence already used by a built-in row,
      // borrowed or not, is not listed twice.
      for (S32 i = 0; i < NumMoveActions && !builtIn; i++)
         builtIn = actionList[i].sequenceIndex == j;
      if (builtIn)
         continue;
      if (count >= U32(MaxActions))
      {
         // Index 511 means "no action" on the wire: the table holds indices 0 to 510.
         if (!overflowReported)
            Con::warnPrintf(
                "PlayerData::preload - shape %s has more sequences than the action table holds (511)",
                shapeFile);
         overflowReported = true;
         break;
      }
      ActionEntry& entry = actionList[count++];
      entry.sequenceIndex = j;
      entry.sequenceName = intern(loaded->nameAt(loaded->sequences()[U32(j)].nameIndex));
      // Sequences outside the built-in moves play at their own rate, whatever ground speed is
      // measured for them.
      entry.scalesWithVelocity = false;
      entry.isDeath = false;
      computeGroundInfo(&instance, thread, entry);
   }
   // Published once the table is complete; findAction and the search for "look" use it as their
   // bound.
   actionCount = count;
   instance.removeThread(thread);
}

// --- preload -------------------------------------------------------------------------------------

void PlayerData::onWatchedObjectDeleted(SimObject* object)
{
   // Clears whichever references point at the dying object. This list has to match the
   // WatchedSlot::watch calls in preload: a reference watched there but not forgotten here would
   // be left dangling.
   WatchedSlot::forget(sound, MaxSounds, object);
   WatchedSlot::forget(footPuffEmitter, object);
   WatchedSlot::forget(dustEmitter, object);
   WatchedSlot::forget(decalData, object);
   WatchedSlot::forget(splash, object);
   WatchedSlot::forget(splashEmitterList, SplashEmitterCount, object);
   Parent::onWatchedObjectDeleted(object);
}

// Turns the raw fields, set locally or by unpackData, into usable state: derived values, limits,
// the action table, resolved references and arm shapes. A bad sound or datablock reference is only
// logged, while a failing parent, arm shape or checksum makes it return false.
bool PlayerData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // Sounds are resolved on clients only. A failure is logged and the remaining tracks are still
   // tried.
   if (!server)
      for (SFXTrack*& track : sound)
      {
         String failure;
         if (track && !sfxResolve(&track, failure))
            Con::errorPrintf("PlayerData::preload: %s", failure.chars());
      }

   // The angles are in degrees. A limit of 60 gives a cosine of 0.5, and a steeper limit gives a
   // smaller one, so comparisons against the cosine run the opposite way to the angle.
   runSlopeCosine = std::cos(runSurfaceAngle * kPi / 180.0f);
   jumpSlopeCosine = std::cos(jumpSurfaceAngle * kPi / 180.0f);
   // The energy needed to jump may not be lower than what the jump drains: a minimum of 5 with a
   // drain of 8 becomes 8. The jet jump follows the same rule.
   if (minJumpEnergy < jumpEnergyDrain)
      minJumpEnergy = jumpEnergyDrain;
   if (jetMinJumpEnergy < jetJumpEnergyDrain)
      jetMinJumpEnergy = jetJumpEnergyDrain;
   // This only prints a notice; the value is kept as given.
   if (fallingSpeedThreshold > 0.0f)
      Con::normalPrintf("PlayerData:: Falling speed threshold should be downwards (negative)");
   if (recoverDelay > kDelayLimit)
   {
      recoverDelay = kDelayLimit;
      Con::normalPrintf("PlayerData:: Recover delay exceeds range (0-%d)", kDelayLimit);
   }
   if (jumpDelay > kDelayLimit)
   {
      jumpDelay = kDelayLimit;
      Con::normalPrintf("PlayerData:: Jump delay exceeds range (0-%d)", kDelayLimit);
   }
   // Negative delays would never count down to zero: they travel in 7 bits as well.
   recoverDelay = std::max(recoverDelay, 0);
   jumpDelay = std::max(jumpDelay, 0);

   // Without a shape, the action table, spine nodes and recoil sequences keep what they held.
   if (TSShape* loaded = shape())
   {
      buildActionTable();
      // The loop does not stop at a match, so with several sequences named "look" the last one is
      // used.
      for (U32 i = 0; i < actionCount; i++)
         if (actionList[i].sequenceName && !strcasecmp(actionList[i].sequenceName, "look"))
            lookAction = S32(i);
      for (S32 i = 0; i < SpineNodeCount; i++)
         spineNode[i] = loaded->findNode(kSpineNodes[i]);
      for (S32 i = 0; i < RecoilSequenceCount; i++)
         recoilSequence[i] = loaded->findSequence(kRecoilSequences[i]);
   }

   // Keeps pickupRadius between one and two times the wider horizontal side of the box. With a 1.2
   // by 1.0 box, a radius of 0.5 becomes 1.2 and leaves a margin of 0, while a radius of 5 becomes
   // 2.4 and its margin of 1.2 is truncated to 1.
   const F32 widest = std::max(boxSize.x, boxSize.y);
   if (pickupRadius < widest)
      pickupRadius = widest;
   else if (pickupRadius > 2.0f * widest)
      pickupRadius = 2.0f * widest;
   // Converted within the integer's range: a box or radius from a server may be of any size.
   pickupMargin = S32(std::clamp(pickupRadius - widest, -2147483520.0f, 2147483520.0f));
   // Keeps the maximum above the minimum so the speed range is not empty: a minimum of 7 with a
   // maximum of 5 gives a maximum of 7.1.
   if (minJumpSpeed >= maxJumpSpeed)
      maxJumpSpeed = minJumpSpeed + 0.1f;

   // Ids read by unpackData become pointers here. References that already hold an object are left
   // alone.
   resolveId(footPuffEmitter, footPuffEmitterId,
             "PlayerData::preload - Invalid packet, bad datablockId(footPuffEmitter): 0x%x");
   resolveId(decalData, decalDataId, "PlayerData::preload Invalid packet, bad datablockId(decalData): 0x%x");
   resolveId(dustEmitter, dustEmitterId,
             "PlayerData::preload - Invalid packet, bad datablockId(dustEmitter): 0x%x");
   // No error format is passed, so an id that does not resolve leaves splash null without a
   // message.
   resolveId(splash, splashDataId, nullptr);
   for (S32 i = 0; i < SplashEmitterCount; i++)
      resolveId(splashEmitterList[i], splashEmitterIds[i],
                "PlayerData::onAdd - Invalid packet, bad datablockId(particle emitter): 0x%x");
   // ShapeBaseData's preload dropped this datablock's watches: the resolved references take theirs.
   WatchedSlot::watch(this, sound, MaxSounds);
   WatchedSlot::watch(this, &footPuffEmitter);
   WatchedSlot::watch(this, &dustEmitter);
   WatchedSlot::watch(this, &decalData);
   WatchedSlot::watch(this, &splash);
   WatchedSlot::watch(this, splashEmitterList, SplashEmitterCount);

   // A slot without a shape name is skipped and does not count as a failure.
   for (S32 slot = 0; slot < ArmSlots; slot++)
   {
      if (!shapeNameFP[slot] || !shapeNameFP[slot][0])
         continue;
      // On clients the name resolves only among the files a server may name.
      if (!loadShape(shapeNameFP[slot], server, armShapeRes[slot]))
      {
         errorText = String::formatted("PlayerData: Couldn't load mounted image %d shape \"%s\"", slot,
                                       shapeNameFP[slot]);
         return false;
      }
      // The server stores its own checksum, which packData sends. A client already holds that
      // value in armShapeCrc from unpackData and compares its own file against it.
      if (computeCRC)
      {
         Con::normalPrintf("Validation required for mounted image %d shape: %s", slot, shapeNameFP[slot]);
         if (!Korvex::FS::findFileNode(armShapeRes[slot].path()))
            return false;
         const U32 crc = ResourceBase::getChecksum(armShapeRes[slot].header());
         if (server)
            armShapeCrc[slot] = crc;
         else if (crc != armShapeCrc[slot])
         {
            errorText = String::formatted(
                "PlayerData: Mounted image %d shape \"%s\" does not match version on server.", slot,
                shapeNameFP[slot]);
            return false;
         }
      }
      // Reached only after the shape has loaded and any required checksum has passed.
      armShapeLoaded[slot] = true;
   }
   return true;
}

// --- the datablock stream ------------------------------------------------------------------------

void PlayerData::packData(BitStream* stream)
{
   // The order and width of the writes are the format itself, as nothing in the stream names a
   // field. Any change here needs the same change at the same place in unpackData.
   Parent::packData(stream);
   stream->putFlag(renderFirstPerson);
   // The order in this list is the order on the wire. All entries are floats, so swapping two of
   // them here but not in unpackData would compile and silently exchange their values.
   for (F32 value : {minLookAngle, maxLookAngle, maxFreelookAngle, maxTimeScale, mass, maxEnergy, drag,
                     density, maxStepHeight, runForce, runEnergyDrain, minRunEnergy, maxForwardSpeed,
                     maxBackwardSpeed, maxSideSpeed, runSurfaceAngle, fallingSpeedThreshold})
      stream->writeF32(value);
   // Sent as a full 32 bits. A negative delay would turn into a huge unsigned number, which the
   // reader cuts to 127.
   stream->writeU32(U32(recoverDelay));
   stream->writeF32(recoverRunForceScale);
   stream->writeF32(landSequenceTime);
   // A yes or no value that takes 8 bits; the reader accepts any nonzero value as true.
   stream->writeIntBits(transitionToLand ? 1u : 0u, 8);
   for (F32 value : {jumpForce, jumpEnergyDrain, minJumpEnergy, minJumpSpeed, maxJumpSpeed, jumpSurfaceAngle})
      stream->writeF32(value);
   // Clamped here too, so the value fits its 7 bits even if preload has not limited it yet: 200 is
   // sent as 127.
   stream->writeIntBits(U32(std::clamp(jumpDelay, 0, kDelayLimit)), 7);
   for (F32 value :
        {sprintForce, sprintEnergyDrain, minSprintEnergy, maxSprintForwardSpeed, maxSprintBackwardSpeed,
         maxSprintSideSpeed, sprintStrafeScale, sprintYawScale, sprintPitchScale})
      stream->writeF32(value);
   stream->putFlag(sprintCanJump);
   for (F32 value : {swimForce,
                     maxUnderwaterForwardSpeed,
                     maxUnderwaterBackwardSpeed,
                     maxUnderwaterSideSpeed,
                     crouchForce,
                     maxCrouchForwardSpeed,
                     maxCrouchBackwardSpeed,
                     maxCrouchSideSpeed,
                     proneForce,
                     maxProneForwardSpeed,
                     maxProneBackwardSpeed,
                     maxProneSideSpeed,
                     jetJumpForce,
                     jetJumpEnergyDrain,
                     jetMinJumpEnergy,
                     jetMinJumpSpeed,
                     jetMaxJumpSpeed,
                     jetJumpSurfaceAngle,
                     horizMaxSpeed,
                     horizResistSpeed,
                     horizResistFactor,
                     upMaxSpeed,
                     upResistSpeed,
                     upResistFactor,
                     splashVelocity,
                     splashAngle,
                     splashFreqMod,
                     splashVelEpsilon,
                     bubbleEmitTime,
                     mediumSplashSoundVelocity,
                     hardSplashSoundVelocity,
                     exitSplashSoundVelocity,
                     footstepSplashHeight,
                     minImpactSpeed,
                     minLateralImpactSpeed})
      stream->writeF32(value);
   // One entry per slot, with no count in front, so both ends must agree on MaxSounds.
   for (SFXTrack* track : sound)
      sfxWriteTrack(stream, track);
   for (const Point3F* box : {&boxSize, &crouchBoxSize, &proneBoxSize, &swimBoxSize})
      writePoint(stream, *box);
   writeDataBlockId(stream, footPuffEmitter, footPuffEmitterId);
   stream->writeU32(U32(footPuffNumParts));
   stream->writeF32(footPuffRadius);
   writeDataBlockId(stream, decalData, decalDataId);
   stream->writeF32(decalOffset);
   writeDataBlockId(stream, dustEmitter, dustEmitterId);
   writeDataBlockId(stream, splash, splashDataId);
   for (S32 i = 0; i < SplashEmitterCount; i++)
      writeDataBlockId(stream, splashEmitterList[i], splashEmitterIds[i]);
   stream->writeF32(groundImpactMinSpeed);
   writePoint(stream, groundImpactShakeFreq);
   writePoint(stream, groundImpactShakeAmp);
   stream->writeF32(groundImpactShakeDuration);
   stream->writeF32(groundImpactShakeFalloff);
   stream->writeF32(airControl);
   stream->putFlag(jumpTowardsNormal);
   stream->writePackedString(physicsPlayerType);
   stream->writePackedString(imageAnimPrefix);
   stream->putFlag(allowImageStateAnimation);
   stream->writePackedString(imageAnimPrefixFP);
   for (S32 slot = 0; slot < ArmSlots; slot++)
   {
      NetConnection::writeFileName(stream, shapeNameFP[slot]);
      // The checksum is present only when computeCRC is set, and the reader tests its own copy of
      // that flag. If the two differed, everything after this point would be read out of step.
      if (computeCRC)
         stream->writeU32(armShapeCrc[slot]);
   }
}

void PlayerData::unpackData(BitStream* stream)
{
   // Mirrors packData field by field. Datablock references arrive only as ids, so preload must run
   // afterwards before they can be used.
   Parent::unpackData(stream);
   renderFirstPerson = stream->getFlag();
   // The list holds addresses so that the loop writes into the fields themselves and not into
   // copies.
   for (F32* value :
        {&minLookAngle, &maxLookAngle, &maxFreelookAngle, &maxTimeScale, &mass, &maxEnergy, &drag, &density,
         &maxStepHeight, &runForce, &runEnergyDrain, &minRunEnergy, &maxForwardSpeed, &maxBackwardSpeed,
         &maxSideSpeed, &runSurfaceAngle, &fallingSpeedThreshold})
      readDataFloat(stream, *value);
   // As the field setter: the mass divides everywhere.
   if (!(mass > 0.0f))
      mass = 0.01f;
   U32 delay = 0;
   stream->readU32(delay);
   // The minimum is taken while the value is still unsigned: 0xFFFFFFFF becomes 127, whereas
   // casting first would give -1.
   recoverDelay = S32(std::min(delay, U32(kDelayLimit)));
   readDataFloat(stream, recoverRunForceScale);
   readDataFloat(stream, landSequenceTime);
   transitionToLand = stream->readIntBits(8) != 0;
   for (F32* value :
        {&jumpForce, &jumpEnergyDrain, &minJumpEnergy, &minJumpSpeed, &maxJumpSpeed, &jumpSurfaceAngle})
      readDataFloat(stream, *value);
   // Seven bits cannot hold more than 127, so no clamp is needed.
   jumpDelay = S32(stream->readIntBits(7));
   for (F32* value :
        {&sprintForce, &sprintEnergyDrain, &minSprintEnergy, &maxSprintForwardSpeed, &maxSprintBackwardSpeed,
         &maxSprintSideSpeed, &sprintStrafeScale, &sprintYawScale, &sprintPitchScale})
      readDataFloat(stream, *value);
   sprintCanJump = stream->getFlag();
   for (F32* value : {&swimForce,
                      &maxUnderwaterForwardSpeed,
                      &maxUnderwaterBackwardSpeed,
                      &maxUnderwaterSideSpeed,
                      &crouchForce,
                      &maxCrouchForwardSpeed,
                      &maxCrouchBackwardSpeed,
                      &maxCrouchSideSpeed,
                      &proneForce,
                      &maxProneForwardSpeed,
                      &maxProneBackwardSpeed,
                      &maxProneSideSpeed,
                      &jetJumpForce,
                      &jetJumpEnergyDrain,
                      &jetMinJumpEnergy,
                      &jetMinJumpSpeed,
                      &jetMaxJumpSpeed,
                      &jetJumpSurfaceAngle,
                      &horizMaxSpeed,
                      &horizResistSpeed,
                      &horizResistFactor,
                      &upMaxSpeed,
                      &upResistSpeed,
                      &upResistFactor,
                      &splashVelocity,
                      &splashAngle,
                      &splashFreqMod,
                      &splashVelEpsilon,
                      &bubbleEmitTime,
                      &mediumSplashSoundVelocity,
                      &hardSplashSoundVelocity,
                      &exitSplashSoundVelocity,
                      &footstepSplashHeight,
                      &minImpactSpeed,
                      &minLateralImpactSpeed})
      readDataFloat(stream, *value);
   // Each slot is filled in place; on a client, preload then runs sfxResolve on those that are not
   // null.
   for (SFXTrack*& track : sound)
      sfxReadTrack(stream, reinterpret_cast<void**>(&track));
   for (Point3F* box : {&boxSize, &crouchBoxSize, &proneBoxSize, &swimBoxSize})
      readDataPoint(stream, *box);
   // The old pointer has to go, since resolveId ignores the new id while a pointer is set. The
   // other datablock references below are cleared for the same reason.
   footPuffEmitter = nullptr;
   footPuffEmitterId = readDataBlockId(stream);
   U32 parts = 0;
   stream->readU32(parts);
   // Capped at the largest signed value, so a count of 0x80000000 becomes 2147483647 instead of
   // turning negative.
   footPuffNumParts = S32(std::min(parts, U32(0x7FFFFFFF)));
   readDataFloat(stream, footPuffRadius);
   decalData = nullptr;
   decalDataId = readDataBlockId(stream);
   readDataFloat(stream, decalOffset);
   dustEmitter = nullptr;
   dustEmitterId = readDataBlockId(stream);
   splash = nullptr;
   splashDataId = readDataBlockId(stream);
   for (S32 i = 0; i < SplashEmitterCount; i++)
   {
      splashEmitterList[i] = nullptr;
      splashEmitterIds[i] = readDataBlockId(stream);
   }
   readDataFloat(stream, groundImpactMinSpeed);
   readDataPoint(stream, groundImpactShakeFreq);
   readDataPoint(stream, groundImpactShakeAmp);
   readDataFloat(stream, groundImpactShakeDuration);
   readDataFloat(stream, groundImpactShakeFalloff);
   readDataFloat(stream, airControl);
   jumpTowardsNormal = stream->getFlag();
   physicsPlayerType = readName(stream);
   imageAnimPrefix = readName(stream);
   allowImageStateAnimation = stream->getFlag();
   imageAnimPrefixFP = readName(stream);
   for (S32 slot = 0; slot < ArmSlots; slot++)
   {
      shapeNameFP[slot] = readName(stream);
      // Stores the server's checksum for preload to compare with the local file.
      if (computeCRC)
         stream->readU32(armShapeCrc[slot]);
   }
}
