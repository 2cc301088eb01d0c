// SplashData's network form and preload; the splash's emitters, explosion and end.

#include "gameObjects/effects/splash.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/gameConnection.h"
#include "scene/sceneManager.h"
#include "sfx/sfxTrack.h"

#include <algorithm>
#include <cmath>

namespace
{
U8 colorByte(F32 channel)
{
   const F32 value = channel * 255.0f + 0.5f;
   return U8(value >= 255.0f ? 255.0f : (value > 0.0f ? value : 0.0f));
}

/// Writes a datablock reference as its id - 3 behind a flag; 'pending' is the id of a datablock
/// not resolved yet.
void writeReference(BitStream* stream, SimObject* data, S32 pending)
{
   // A resolved pointer wins over the pending id, so a datablock that was received but not yet
   // resolved can still be passed on. Id 0 stands for none.
   const S32 id = data ? S32(data->getId()) : pending;
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

// A clear flag gives 0, which cannot be confused with a sent id, because the smallest of those is
// 3.
S32 readReference(BitStream* stream)
{
   return stream->getFlag() ? S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId
                            : 0;
}
} // namespace

SplashData::SplashData()
{
   for (ColorF& color : colors)
      color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
}

// The stream carries no field tags, so the order and widths here must match unpackData exactly; a
// field added to one belongs at the same place in the other. soundProfile is not written here.
void SplashData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeF32(scale.x);
   stream->writeF32(scale.y);
   stream->writeF32(scale.z);
   stream->writeU32(delayMS);
   stream->writeU32(delayVariance);
   stream->writeU32(lifetimeMS);
   stream->writeU32(lifetimeVariance);
   stream->writeF32(width);
   stream->writeU32(numSegments);
   // This list and the pointer list in unpackData must name the same fields in the same order.
   for (F32 value : {velocity, height, acceleration, texWrap, texFactor, ejectionFreq, ejectionAngle,
                     ringLifetime, startRadius})
      stream->writeF32(value);
   writeReference(stream, static_cast<SimObject*>(explosion), explosionId);
   for (S32 i = 0; i < EmitterCount; i++)
      writeReference(stream, static_cast<SimObject*>(emitterList[i]), emitterIdList[i]);
   for (const ColorF& color : colors)
   {
      stream->writeByte(colorByte(color.red));
      stream->writeByte(colorByte(color.green));
      stream->writeByte(colorByte(color.blue));
      stream->writeByte(colorByte(color.alpha));
   }
   for (F32 time : times)
      stream->writeF32(time);
   // A name that was never set is null and goes out as an empty string, so the reader still finds
   // two strings.
   for (StringTableEntry texture : textureName)
      stream->writeShortString(texture ? texture : "");
}

void SplashData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readF32(scale.x);
   stream->readF32(scale.y);
   stream->readF32(scale.z);
   stream->readU32(delayMS);
   stream->readU32(delayVariance);
   stream->readU32(lifetimeMS);
   stream->readU32(lifetimeVariance);
   stream->readF32(width);
   stream->readU32(numSegments);
   for (F32* value : {&velocity, &height, &acceleration, &texWrap, &texFactor, &ejectionFreq, &ejectionAngle,
                      &ringLifetime, &startRadius})
      stream->readF32(*value);
   explosionId = readReference(stream);
   // preload fills only null pointers, so one that no longer matches the received id has to be
   // dropped here or the old explosion would stay.
   if (explosion && S32(static_cast<SimObject*>(explosion)->getId()) != explosionId)
      explosion = nullptr;
   for (S32 i = 0; i < EmitterCount; i++)
   {
      emitterIdList[i] = readReference(stream);
      // A slot the server now fills differently is resolved again in preload.
      if (emitterList[i] && S32(static_cast<SimObject*>(emitterList[i])->getId()) != emitterIdList[i])
         emitterList[i] = nullptr;
   }
   for (ColorF& color : colors)
   {
      U8 bytes[4] = {};
      for (U8& byte : bytes)
         stream->readByte(byte);
      // Colours come back in steps of 1/255: a channel of 0.5 was sent as 128 and returns as about
      // 0.502.
      color = ColorF(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
   }
   for (F32& time : times)
      stream->readF32(time);
   for (StringTableEntry& texture : textureName)
      texture = stream->readInternedString();
}

// An id that cannot be resolved is logged and its slot stays null, yet the result is still true:
// the splash then plays without that part. Only a failing parent makes this fail.
bool SplashData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (!server)
      for (S32 i = 0; i < EmitterCount; i++)
         if (!emitterList[i] && emitterIdList[i] != 0)
         {
            // The cast yields null both for an unknown id and for an object of another class, so
            // one test covers the two cases.
            emitterList[i] =
                dynamic_cast<ParticleEmitterData*>(Sim::objectById(SimObjectId(emitterIdList[i])));
            if (!emitterList[i])
               Con::errorPrintf("SplashData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x%x",
                                emitterIdList[i]);
         }
   // There is no server test here, unlike for the emitters: either side resolves an explosion
   // whose id is pending.
   if (!explosion && explosionId != 0)
   {
      explosion = dynamic_cast<ExplosionData*>(Sim::objectById(SimObjectId(explosionId)));
      if (!explosion)
         Con::errorPrintf("SplashData::preload: Invalid packet, bad datablockId(explosion): %d", explosionId);
   }
   watchReferences();
   return true;
}

void SplashData::watchReferences()
{
   // Watched anew once resolved: the references read from the network come without a watch.
   dropAllWatches();
   WatchedSlot::watch(this, &soundProfile);
   WatchedSlot::watch(this, emitterList, EmitterCount);
   WatchedSlot::watch(this, &explosion);
}

// The deleted object is offered to every slot, since one emitter datablock may fill several of
// them.
void SplashData::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(soundProfile, object);
   WatchedSlot::forget(emitterList, EmitterCount, object);
   WatchedSlot::forget(explosion, object);
   Parent::onWatchedObjectDeleted(object);
}

// --- the splash ----------------------------------------------------------------------------------

Splash::Splash()
{
   // A client object: it lives on the client alone and ticks in the client's process list.
   removeNetFlags(Ghostable);
   becomeGhost(-1);
}

// Null also comes back for a valid slot whose datablock is missing or whose emitter failed to
// register, so callers have to test the result.
ParticleEmitter* Splash::emitter(S32 slot) const
{
   return slot >= 0 && slot < SplashData::EmitterCount ? mEmitters[slot].get() : nullptr;
}

// Nothing is moved here. The normal steers the emission in advanceFrame, but the emission point
// comes from the transform, so the owner must place the splash as well.
void Splash::setInitialState(const Point3F& position, const Point3F& normal, F32 fade)
{
   mInitialPosition = position;
   mInitialNormal = normal;
   mFade = fade;
}

bool Splash::onAdd()
{
   // Tested before the parent registers anything, so a splash without a server connection fails
   // with nothing to undo.
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection || !Parent::onAdd())
      return false;
   // GameBase::onAdd does not call onNewDataBlock for a ghost, so the typed pointer may still be
   // null at this point and is set from the stored datablock.
   if (!mSplashData && !onNewDataBlock(getDataBlock(), false))
      return false;
   for (S32 i = 0; i < SplashData::EmitterCount; i++)
   {
      ParticleEmitterData* data = mSplashData->emitterList[i];
      if (!data)
         continue;
      // The emitter gets its datablock before it is registered. If either step fails, the object
      // is still owned here and is deleted; the slot stays null and the other emitters go on.
      ParticleEmitter* made = new ParticleEmitter();
      if (!made->onNewDataBlock(data, false) || !made->registerWithSim())
      {
         Con::warnPrintf("Could not register emitter for particle of class: %s",
                         mSplashData->getName() ? mSplashData->getName() : "");
         delete made;
         continue;
      }
      mEmitters[i] = made;
   }
   if (ExplosionData* explosionData = mSplashData->explosion)
   {
      // Datablock, placement and initial state are all set before registration. The splash keeps
      // no pointer to a registered explosion, so onRemove does not touch it.
      Explosion* blast = new Explosion();
      blast->assignDataBlock(explosionData);
      // The splash's own placement; the position handed to setInitialState is only kept.
      MatrixF placement = transformRef();
      placement.setPosition(transformPosition());
      blast->setTransform(placement);
      blast->setInitialState(transformPosition(), Point3F(0.0f, 0.0f, 1.0f), 1.0f);
      if (!blast->registerWithSim())
         delete blast;
   }
   // A fixed box of two units a side around the origin; it has to be set before the world bounds
   // are computed from it and the splash enters the scene.
   setObjBox(Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
   updateWorldBounds();
   attachToScene();
   connection->addObject(this);
   EffectCounts::get().splashes++;
   return true;
}

void Splash::onRemove()
{
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitters)
   {
      // The emitter is asked to go once it is empty instead of being deleted on the spot; clearing
      // the slot then ends the splash's hold on it.
      if (ParticleEmitter* held = emitter)
         held->deleteWhenEmpty();
      emitter = nullptr;
   }
   detachFromScene();
   Parent::onRemove();
}

bool Splash::onNewDataBlock(GameBaseData* data, bool reload)
{
   // A null or a datablock of another class is refused before the parent runs, so mDataBlock and
   // mSplashData never part over a wrong type.
   SplashData* splashData = dynamic_cast<SplashData*>(data);
   if (!splashData || !Parent::onNewDataBlock(data, reload))
      return false;
   mSplashData = splashData;
   return true;
}

void Splash::onDataBlockGone()
{
   // Emitters already made carry on: advanceFrame and finished work without the datablock.
   mSplashData = nullptr;
   Parent::onDataBlockGone();
}

bool Splash::finished() const
{
   for (const SimObjectPtr<ParticleEmitter>& held : mEmitters)
   {
      const ParticleEmitter* emitter = held;
      if (!emitter)
         continue;
      // With a lifetime of 1000 the emitter still counts as active at 1000 ms and is over from
      // 1001, provided it holds no particles. A lifetime of 0 or less never ends. Null slots are
      // skipped, so a splash without emitters is finished at once.
      if (emitter->lifetimeMS() <= 0 || mElapsedMS <= emitter->lifetimeMS() || emitter->particleCount() > 0)
         return false;
   }
   return true;
}

void Splash::advanceFrame(F32 seconds)
{
   if (seconds == 0.0f)
      return;
   // The emitters get the whole frame while the splash counts at most 500 ms of it: a frame of
   // 0.75 s passes 750 and adds 500. Both drop fractions of a millisecond.
   const U32 milliseconds = U32(seconds * 1000.0f);
   // Counted as the emitters count their own time, at most half a second a frame; held where
   // a splash that never ends (emitters without a lifetime) cannot overflow it.
   if (mElapsedMS < (1 << 30))
      mElapsedMS += S32(std::min(seconds, 0.5f) * 1000.0f);
   const Point3F at = transformPosition();
   for (const SimObjectPtr<ParticleEmitter>& held : mEmitters)
      if (ParticleEmitter* emitter = held)
         emitter->emitParticles(at, at, mInitialNormal, Point3F(0.0f, 0.0f, 0.0f), milliseconds);
   // Tested after the emission, so particles born in this frame still keep the splash alive. The
   // two state tests prevent a second deletion, and nothing may use the object after deleteObject.
   if (finished() && !isDeleted() && !isRemoved())
   {
      enableTicking(false);
      deleteObject();
   }
}
