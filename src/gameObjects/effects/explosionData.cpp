// ExplosionData: repairs, references received as ids, the shape's preload and the network form.

#include "gameObjects/effects/effectData.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectStream.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

using EffectText::nameOf;

ExplosionData::ExplosionData()
{
   // An interned empty string rather than null, so the shape name can be packed and tested before
   // a script or the network sets it.
   explosionShape = gInternTable->intern("");
   for (Point3F& size : sizes)
      size.set(1.0f, 1.0f, 1.0f);
}

ExplosionData::~ExplosionData() = default;

// Each repair prints a warning and goes on, so a bad value does not keep the datablock from being
// added. The order matters where one limit depends on another: the ends of a range are repaired
// before min is compared with max, and a base time before its variance. Several limits also keep
// values within the bit widths of packData.
void ExplosionData::repairValues()
{
   const char* name = nameOf(this);
   // One bad axis gives one warning, but each axis is lifted by itself: (0, 2, 1) becomes (0.01,
   // 2, 1). A scale of 0.01 still packs as 1 hundredth, while 0.009 would be cut to 0.
   if (explosionScale.x < 0.01f || explosionScale.y < 0.01f || explosionScale.z < 0.01f)
   {
      Con::warnPrintf("ExplosionData(%s)::onAdd: ExplosionScale components must be >= 0.01", name);
      explosionScale.x = std::max(explosionScale.x, 0.01f);
      explosionScale.y = std::max(explosionScale.y, 0.01f);
      explosionScale.z = std::max(explosionScale.z, 0.01f);
   }
   if (debrisThetaMin < 0.0f)
   {
      Con::warnPrintf("ExplosionData(%s) debrisThetaMin < 0.0", name);
      debrisThetaMin = 0.0f;
   }
   if (debrisThetaMax > 180.0f)
   {
      Con::warnPrintf("ExplosionData(%s) debrisThetaMax > 180.0", name);
      debrisThetaMax = 180.0f;
   }
   // The minimum gives way, not the maximum. With 200 and 190, the maximum is first cut to 180 and
   // the minimum then follows it to 180.
   if (debrisThetaMin > debrisThetaMax)
   {
      Con::warnPrintf("ExplosionData(%s) debrisThetaMin > debrisThetaMax", name);
      debrisThetaMin = debrisThetaMax;
   }
   if (debrisPhiMin < 0.0f)
   {
      Con::warnPrintf("ExplosionData(%s) debrisPhiMin < 0.0", name);
      debrisPhiMin = 0.0f;
   }
   // 360 fits the nine bits that packData gives the phi angles; the theta angles stop at 180 and
   // fit in eight.
   if (debrisPhiMax > 360.0f)
   {
      Con::warnPrintf("ExplosionData(%s) debrisPhiMax > 360.0", name);
      debrisPhiMax = 360.0f;
   }
   if (debrisPhiMin > debrisPhiMax)
   {
      Con::warnPrintf("ExplosionData(%s) debrisPhiMin > debrisPhiMax", name);
      debrisPhiMin = debrisPhiMax;
   }
   // The count is sent in ten bits, which hold up to 1023, so 1000 fits and 1030 would not.
   if (debrisNum > 1000)
   {
      Con::warnPrintf("ExplosionData(%s) debrisNum > 1000", name);
      debrisNum = 1000;
   }
   if (debrisNumVariance > 1000)
   {
      Con::warnPrintf("ExplosionData(%s) debrisNumVariance > 1000", name);
      debrisNumVariance = 1000;
   }
   // packData sends tenths, so 0.1 is the smallest speed that does not arrive as 0.
   if (debrisVelocity < 0.1f)
   {
      Con::warnPrintf("ExplosionData(%s) debrisVelocity < 0.1", name);
      debrisVelocity = 0.1f;
   }
   if (debrisVelocityVariance > 1000.0f)
   {
      Con::warnPrintf("ExplosionData(%s) debrisVelocityVariance > 1000", name);
      debrisVelocityVariance = 1000.0f;
   }
   // The speed is sent in twentieths: 0.05 is exactly one step, and 0.04 would arrive as 0.
   if (playSpeed < 0.05f)
   {
      Con::warnPrintf("ExplosionData(%s) playSpeed < 0.05", name);
      playSpeed = 0.05f;
   }
   if (lifetimeMS < 1)
   {
      Con::warnPrintf("ExplosionData(%s) lifetimeMS < 1", name);
      lifetimeMS = 1;
   }
   // Compared with the lifetime already repaired, so a lifetime of 0 with a variance of 50 ends as
   // 1 and 1.
   if (lifetimeVariance > lifetimeMS)
   {
      Con::warnPrintf("ExplosionData(%s) lifetimeVariance > lifetimeMS", name);
      lifetimeVariance = lifetimeMS;
   }
   if (delayMS < 0)
   {
      Con::warnPrintf("ExplosionData(%s) delayMS < 0", name);
      delayMS = 0;
   }
   if (delayVariance > delayMS)
   {
      Con::warnPrintf("ExplosionData(%s) delayVariance > delayMS", name);
      delayVariance = delayMS;
   }
   if (offset < 0.0f)
   {
      Con::warnPrintf("ExplosionData(%s) offset < 0.0", name);
      offset = 0.0f;
   }
}

// Values are repaired first, then the ids left by unpackData become pointers, and last those
// pointers are watched for deletion. A reference that cannot be resolved is logged and the
// datablock is still added. The particle emitter and the sound wait for preload.
bool ExplosionData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   repairValues();
   if (!EffectStream::resolve(debris, debrisId))
      Con::errorPrintf("ExplosionData::onAdd: Invalid packet, bad datablockId(debris): 0x%x", debrisId);
   for (S32 i = 0; i < EmitterCount; i++)
      if (!EffectStream::resolve(emitterList[i], emitterIdList[i]))
         Con::errorPrintf("ExplosionData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x%x",
                          emitterIdList[i]);
   for (S32 i = 0; i < SubExplosionCount; i++)
      if (!EffectStream::resolve(explosionList[i], explosionIdList[i]))
         Con::errorPrintf("ExplosionData::onAdd: Invalid packet, bad datablockId(explosion): 0x%x",
                          explosionIdList[i]);
   watchReferences();
   return true;
}

// A sound or emitter that cannot be resolved costs only a log line, while a named shape that
// cannot be loaded fails the preload and sets errorText.
bool ExplosionData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (!server)
   {
      String error;
      if (!sfxResolve(&soundProfile, error))
         Con::errorPrintf("Error, unable to load sound profile for explosion datablock: %s", error.chars());
      if (!EffectStream::resolve(particleEmitter, particleEmitterId))
         Con::errorPrintf("Error, unable to load particle emitter for explosion datablock");
      // Registered again because the sound and the emitter may have received their pointers only
      // now, after the call in onAdd.
      watchReferences();
   }
   // An explosion without a shape is valid. The handle and the sequence are reset as well, so a
   // repeated preload keeps nothing of an earlier shape.
   if (!explosionShape || !explosionShape[0])
   {
      shape = Resource<TSShape>();
      ambientSequence = -1;
      return true;
   }
   // A client loads only what a server may name: a servable file of the game volume.
   String path(explosionShape);
   // A refused name leaves the handle empty and so ends in the same error below as a file that
   // fails to load. The server loads the name as given.
   if (!server && !NetConnection::servableFilePath(explosionShape, path))
      shape = Resource<TSShape>();
   else
      shape = ResourceManager::instance().loadResource(Korvex::Path(path));
   if (!shape.getPointer())
   {
      errorText = String::formatted("ExplosionData: Couldn't load shape \"%s\"", explosionShape);
      return false;
   }
   ambientSequence = shape->findSequence("ambient");
   // A throw-away instance loads the shape's materials now rather than at the first explosion.
   delete new TSShapeInstance(shape, !server);
   return true;
}

void ExplosionData::watchReferences()
{
   // A sound read from the network is a tagged reference until preload resolves it.
   SimObject* references[3 + EmitterCount + SubExplosionCount] = {
       particleEmitter, debris, unresolvedReferences ? nullptr : soundProfile};
   // The lists follow the three fixed slots, emitters first, so sub-explosion 0 sits at 3 +
   // EmitterCount. Slots not named in the initializer start as null.
   for (S32 i = 0; i < EmitterCount; i++)
      references[3 + i] = emitterList[i];
   for (S32 i = 0; i < SubExplosionCount; i++)
      references[3 + EmitterCount + i] = explosionList[i];
   // A new kind of reference needs a slot here, a larger count in both places and a branch in
   // onWatchedObjectDeleted.
   EffectStream::watchReferences(this, references, 3 + EmitterCount + SubExplosionCount);
}

// There is no early return, because one object can fill several slots, such as the same emitter
// twice in emitterList, and a slot passed over would be left dangling.
void ExplosionData::onWatchedObjectDeleted(SimObject* object)
{
   if (object == particleEmitter)
      particleEmitter = nullptr;
   if (object == debris)
      debris = nullptr;
   for (ParticleEmitterData*& emitter : emitterList)
      if (object == emitter)
         emitter = nullptr;
   for (ExplosionData*& explosion : explosionList)
      if (object == explosion)
         explosion = nullptr;
   // Only the address is compared; soundProfile may still hold a tagged network reference, which
   // must not be followed.
   if (object == soundProfile)
      soundProfile = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

// The first key at time 1 or later is the last one sent. Times that begin 0, 0.5, 1 give 3,
// whatever comes after them; if no time reaches 1, the result is KeyCount.
S32 ExplosionData::sentKeyCount() const
{
   for (S32 i = 0; i < KeyCount; i++)
      if (times[i] >= 1.0f)
         return i + 1;
   return KeyCount;
}

// --- network form ----------------------------------------------------------------------------------

void ExplosionData::packData(BitStream* stream)
{
   using EffectStream::idOf;
   using EffectStream::writeDataBlockId;
   // unpackData reads the fields in this order and with these bit widths. A change on one side
   // needs the same change on the other, or everything after it is misread.
   Parent::packData(stream);
   NetConnection::writeFileName(stream, explosionShape);
   sfxWriteTrack(stream, reinterpret_cast<SimObject*>(soundProfile));
   writeDataBlockId(stream, idOf(particleEmitter, particleEmitterId));
   stream->writeIntBits(U32(particleDensity), 14);
   stream->writeF32(particleRadius);
   stream->putFlag(faceViewer);
   // The flag saves 48 bits when the scale is 1 on each axis. Otherwise hundredths are sent: 1.5
   // goes as 150, and sixteen bits reach 655.35.
   if (stream->putFlag(explosionScale.x != 1.0f || explosionScale.y != 1.0f || explosionScale.z != 1.0f))
   {
      stream->writeIntBits(U32(S32(explosionScale.x * 100.0f)), 16);
      stream->writeIntBits(U32(S32(explosionScale.y * 100.0f)), 16);
      stream->writeIntBits(U32(S32(explosionScale.z * 100.0f)), 16);
   }
   // The cast cuts toward zero: 1.07 becomes 21 twentieths and arrives as 1.05.
   stream->writeIntBits(U32(S32(playSpeed * 20.0f)), 14);
   stream->writeIntBits(U32(S32(debrisThetaMin)), 8);
   stream->writeIntBits(U32(S32(debrisThetaMax)), 8);
   stream->writeIntBits(U32(S32(debrisPhiMin)), 9);
   stream->writeIntBits(U32(S32(debrisPhiMax)), 9);
   stream->writeIntBits(U32(debrisNum), 10);
   stream->writeIntBits(U32(debrisNumVariance), 10);
   stream->writeIntBits(U32(S32(debrisVelocity * 10.0f)), 14);
   stream->writeIntBits(U32(S32(debrisVelocityVariance * 10.0f)), 14);
   // Times travel in steps of 32 ms: 1000 >> 5 is 31, which the reader turns back into 992.
   // Anything under 32 ms arrives as 0, and repairValues then raises a lifetime of 0 to 1.
   stream->writeIntBits(U32(delayMS >> 5), 16);
   stream->writeIntBits(U32(delayVariance >> 5), 16);
   stream->writeIntBits(U32(lifetimeMS >> 5), 16);
   stream->writeIntBits(U32(lifetimeVariance >> 5), 16);
   stream->writeF32(offset);
   stream->putFlag(shakeCamera);
   for (F32 value : {camShakeFreq.x, camShakeFreq.y, camShakeFreq.z, camShakeAmp.x, camShakeAmp.y,
                     camShakeAmp.z, camShakeDuration, camShakeRadius, camShakeFalloff})
      stream->writeF32(value);
   writeDataBlockId(stream, idOf(debris, debrisId));
   for (S32 i = 0; i < EmitterCount; i++)
      writeDataBlockId(stream, idOf(emitterList[i], emitterIdList[i]));
   for (S32 i = 0; i < SubExplosionCount; i++)
      writeDataBlockId(stream, idOf(explosionList[i], explosionIdList[i]));
   const S32 keys = sentKeyCount();
   // The count goes first because the reader needs it for both loops: all times come before all
   // sizes.
   stream->writeIntBits(U32(keys), 3);
   for (S32 i = 0; i < keys; i++)
      stream->writeUnitFloat(times[i], 8);
   for (S32 i = 0; i < keys; i++)
      for (U32 axis = 0; axis < 3; axis++)
         stream->writeIntBits(U32(S32(sizes[i][axis] * 100.0f)), 14);
   // Dividing by 20 brings 0 to 20 into the range of a unit float: a radius of 5 goes as 0.25, and
   // the reader multiplies by 20 again.
   stream->writeUnitFloat(lightStartRadius / 20.0f, 8);
   stream->writeUnitFloat(lightEndRadius / 20.0f, 8);
   for (const ColorF* color : {&lightStartColor, &lightEndColor})
   {
      stream->writeUnitFloat(color->red, 7);
      stream->writeUnitFloat(color->green, 7);
      stream->writeUnitFloat(color->blue, 7);
   }
   stream->writeUnitFloat(lightStartBrightness / 20.0f, 8);
   stream->writeUnitFloat(lightEndBrightness / 20.0f, 8);
   stream->writeF32(lightNormalOffset);
}

// References arrive as ids, which onAdd and preload resolve later. Apart from the key count,
// ranges are not checked here but in repairValues.
void ExplosionData::unpackData(BitStream* stream)
{
   using EffectStream::readDataBlockId;
   using EffectStream::readFloat;
   Parent::unpackData(stream);
   explosionShape = stream->readInternedString();
   // The pointer field carries the network reference itself until sfxResolve replaces it in
   // preload.
   sfxReadTrack(stream, reinterpret_cast<void**>(&soundProfile));
   particleEmitterId = readDataBlockId(stream, 0);
   particleDensity = S32(stream->readIntBits(14));
   particleRadius = readFloat(stream, 1.0f);
   faceViewer = stream->getFlag();
   if (stream->getFlag())
   {
      explosionScale.x = F32(stream->readIntBits(16)) / 100.0f;
      explosionScale.y = F32(stream->readIntBits(16)) / 100.0f;
      explosionScale.z = F32(stream->readIntBits(16)) / 100.0f;
   }
   else
      explosionScale.set(1.0f, 1.0f, 1.0f);
   playSpeed = F32(stream->readIntBits(14)) / 20.0f;
   debrisThetaMin = F32(stream->readIntBits(8));
   debrisThetaMax = F32(stream->readIntBits(8));
   debrisPhiMin = F32(stream->readIntBits(9));
   debrisPhiMax = F32(stream->readIntBits(9));
   debrisNum = S32(stream->readIntBits(10));
   debrisNumVariance = S32(stream->readIntBits(10));
   debrisVelocity = F32(stream->readIntBits(14)) / 10.0f;
   debrisVelocityVariance = F32(stream->readIntBits(14)) / 10.0f;
   delayMS = S32(stream->readIntBits(16)) << 5;
   delayVariance = S32(stream->readIntBits(16)) << 5;
   lifetimeMS = S32(stream->readIntBits(16)) << 5;
   lifetimeVariance = S32(stream->readIntBits(16)) << 5;
   offset = readFloat(stream, 0.0f);
   shakeCamera = stream->getFlag();
   camShakeFreq.x = readFloat(stream, 10.0f);
   camShakeFreq.y = readFloat(stream, 10.0f);
   camShakeFreq.z = readFloat(stream, 10.0f);
   camShakeAmp.x = readFloat(stream, 1.0f);
   camShakeAmp.y = readFloat(stream, 1.0f);
   camShakeAmp.z = readFloat(stream, 1.0f);
   camShakeDuration = readFloat(stream, 1.5f);
   camShakeRadius = readFloat(stream, 10.0f);
   camShakeFalloff = readFloat(stream, 10.0f);
   debrisId = readDataBlockId(stream, debrisId);
   for (S32 i = 0; i < EmitterCount; i++)
      emitterIdList[i] = readDataBlockId(stream, emitterIdList[i]);
   for (S32 i = 0; i < SubExplosionCount; i++)
      explosionIdList[i] = readDataBlockId(stream, explosionIdList[i]);
   // Three bits could say 7: more keys than there are would write past them.
   const S32 keys = S32(stream->readIntBits(3));
   if (keys > KeyCount)
   {
      // The stream is marked bad, and the key times, sizes and light values keep what they held
      // before.
      stream->setError();
      return;
   }
   // Keys past the received count are not touched and keep their earlier values.
   for (S32 i = 0; i < keys; i++)
      times[i] = stream->readUnitFloat(8);
   for (S32 i = 0; i < keys; i++)
      for (U32 axis = 0; axis < 3; axis++)
         sizes[i][axis] = F32(stream->readIntBits(14)) / 100.0f;
   lightStartRadius = stream->readUnitFloat(8) * 20.0f;
   lightEndRadius = stream->readUnitFloat(8) * 20.0f;
   for (ColorF* color : {&lightStartColor, &lightEndColor})
   {
      color->red = stream->readUnitFloat(7);
      color->green = stream->readUnitFloat(7);
      color->blue = stream->readUnitFloat(7);
   }
   lightStartBrightness = stream->readUnitFloat(8) * 20.0f;
   lightEndBrightness = stream->readUnitFloat(8) * 20.0f;
   lightNormalOffset = readFloat(stream, 0.1f);
}
