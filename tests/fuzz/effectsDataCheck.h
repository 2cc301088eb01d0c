#pragma once

// What a server sends of the particle effects and precipitation, as a client reads it. The first
// input byte picks the form (modulo 7):
//    0..4: the datablock stream of ParticleData, ParticleEmitterData, ParticleEmitterNodeData,
//          SplashData or PrecipitationData;
//    5, 6: a ghost update of ParticleEmitterNode or Precipitation;
// the rest is the bit stream. A datablock that reads without error is registered and preloaded
// as a client does, then used for one simulated second (an emitter of it ejects, moves and draws
// into the vertex scratch; a splash of it plays); an update that reads without a packet error
// makes a ghost that registers and runs one second. Every input is used or refused: emitter
// periods stay at 1 ms or more, pools, particles, frames and drops stay within their limits.
// The fixture datablocks the updates and emitters name are made first, with fixed ids. Shared by
// the fuzz target and the fixed-seed mutation test.

#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "fuzzReadSupport.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/effects/particleEmitterNode.h"
#include "gameObjects/effects/precipitation.h"
#include "gameObjects/effects/splash.h"
#include "gameObjects/gameConnection.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace EffectsDataCheck
{
/// Ids of the fixture datablocks.
constexpr SimObjectId ParticleId = 900;
constexpr SimObjectId EmitterId = 901;
constexpr SimObjectId NodeDataId = 902;
constexpr SimObjectId PrecipitationDataId = 903;

inline bool gBroken = false;
/// Inputs that were used rather than refused.
inline U32 gUsed = 0;

inline void check(bool condition)
{
   if (!condition)
      gBroken = true;
}

/// The fixture datablocks and the client's cleanup group, once per sim.
inline void makeFixtures()
{
   if (Sim::objectById(ParticleId))
      return;
   SimGroup* cleanup = new SimGroup();
   cleanup->registerWithSimNamed("ClientMissionCleanup");
   Sim::rootGroup()->addObject(cleanup);
   ParticleData* particle = new ParticleData();
   particle->registerWithSimAsId(ParticleId);
   ParticleEmitterData* emitter = new ParticleEmitterData();
   emitter->particleDataBlockIds.push_back(S32(ParticleId));
   emitter->registerWithSimAsId(EmitterId);
   String error;
   emitter->preload(false, error);
   ParticleEmitterNodeData* node = new ParticleEmitterNodeData();
   node->registerWithSimAsId(NodeDataId);
   PrecipitationData* rain = new PrecipitationData();
   rain->registerWithSimAsId(PrecipitationDataId);
}

using FuzzRead::connection;

/// One second of an emitter of 'data' ejecting at the origin, in 16 ms frames.
inline void playEmitter(ParticleEmitterData* data)
{
   ParticleEmitter* emitter = new ParticleEmitter();
   if (!emitter->onNewDataBlock(data, false) || !emitter->registerWithSim())
   {
      delete emitter;
      return;
   }
   SimObjectPtr<ParticleEmitter> held(emitter);
   for (U32 frame = 0; frame < 62 && !held.isNull(); frame++)
   {
      emitter->emitParticles(Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 1), 16);
      emitter->advanceFrame(0.016f);
      emitter->copyToVB(Point3F(0, -10, 0), ColorF(0.5f, 0.5f, 0.5f, 1.0f));
      check(U32(emitter->particleCount()) <= ParticleEmitterData::MaxQuads);
   }
   if (!held.isNull())
      emitter->deleteObject();
}

inline void checkParticle(const ParticleData* data)
{
   check(data->lifetimeMS >= 1 && data->lifetimeVarianceMS < data->lifetimeMS);
   check(data->frameCount >= 0 && U32(data->frameCount) <= ParticleData::MaxFrames);
   for (S32 i = 1; i < ParticleData::KeyCount; i++)
      check(data->times[i] >= data->times[i - 1]);
}

inline void checkEmitter(const ParticleEmitterData* data)
{
   check(data->ejectionPeriodMS >= 1 && data->periodVarianceMS < data->ejectionPeriodMS);
   check(data->initialPoolSize <= ParticleEmitterData::MaxQuads);
   check(data->indexBufferQuads() <= ParticleEmitterData::MaxQuads);
}

inline void useDataBlock(SimDataBlock* block)
{
   if (ParticleData* particle = dynamic_cast<ParticleData*>(block))
   {
      checkParticle(particle);
      ParticleEmitterData* emitter = new ParticleEmitterData();
      emitter->particleDataBlockIds.push_back(S32(particle->getId()));
      String error;
      if (emitter->registerWithSim() && emitter->preload(false, error))
         playEmitter(emitter);
      if (emitter->isProperlyAdded())
         emitter->deleteObject();
      else
         delete emitter;
   }
   else if (ParticleEmitterData* emitter = dynamic_cast<ParticleEmitterData*>(block))
   {
      checkEmitter(emitter);
      playEmitter(emitter);
      checkEmitter(emitter);
   }
   else if (ParticleEmitterNodeData* node = dynamic_cast<ParticleEmitterNodeData*>(block))
      check(node->timeMultiple >= 0.01f && node->timeMultiple <= 100.0f);
   else if (PrecipitationData* rain = dynamic_cast<PrecipitationData*>(block))
      check(rain->dropsPerSide >= 1 && rain->dropsPerSide <= PrecipitationData::MaxFramesPerSide &&
            rain->splashesPerSide >= 1 && rain->splashesPerSide <= PrecipitationData::MaxFramesPerSide);
}

inline SimDataBlock* makeDataBlock(U32 kind)
{
   switch (kind)
   {
   case 0:
      return new ParticleData();
   case 1:
      return new ParticleEmitterData();
   case 2:
      return new ParticleEmitterNodeData();
   case 3:
      return new SplashData();
   default:
      return new PrecipitationData();
   }
}

inline void readDataBlock(U32 kind, BitStream& stream)
{
   FuzzRead::dataBlock(
       makeDataBlock(kind), stream,
       [](SimDataBlock* block)
       {
          gUsed++;
          useDataBlock(block);
       },
       [](SimDataBlock*) {});
}

inline void readUpdate(U32 kind, BitStream& stream)
{
   GameBase* ghost = nullptr;
   if (kind == 5)
      ghost = new ParticleEmitterNode();
   else
      ghost = new Precipitation();
   ghost->becomeGhost(0);
   if (!FuzzRead::ghostUpdate(ghost, connection(), stream))
      return;
   gUsed++;
   SimObjectPtr<GameBase> held(ghost);
   for (U32 frame = 0; frame < 31 && !held.isNull(); frame++)
   {
      ghost->tickStep(nullptr);
      ghost->interpolateStep(0.5f);
      ghost->advanceFrame(0.032f);
   }
   if (Precipitation* rain = dynamic_cast<Precipitation*>(ghost))
   {
      check(rain->dropCount() <= U32(Precipitation::MaxDrops));
      check(rain->maxBatchDrops() <= Precipitation::MaxBatchDrops);
      check(rain->minMass >= 0.01f && rain->maxMass >= 0.01f);
      check(rain->numDrops >= 1 && rain->numDrops <= Precipitation::MaxDrops);
   }
   if (ParticleEmitterNode* node = dynamic_cast<ParticleEmitterNode*>(ghost))
      if (ParticleEmitter* emitter = node->emitter())
         check(U32(emitter->particleCount()) <= ParticleEmitterData::MaxQuads);
   if (!held.isNull())
      ghost->deleteObject();
}

/// Reads one input; false when an invariant broke.
inline bool run(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return true;
   gBroken = false;
   makeFixtures();
   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(size - 1));
   const U32 kind = data[0] % 7;
   if (kind < 5)
      readDataBlock(kind, stream);
   else
      readUpdate(kind, stream);
   // Emitters an input let go of (with particles still in flight) go with it.
   if (SimGroup* cleanup = dynamic_cast<SimGroup*>(Sim::lookupObject("ClientMissionCleanup")))
      while (cleanup->size() > 0)
         cleanup->at(0)->deleteObject();
   return !gBroken;
}
} // namespace EffectsDataCheck
