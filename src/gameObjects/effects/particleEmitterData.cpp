// ParticleEmitterData: validation, the network form (repaired again on receipt), preload (particle
// datablocks from their ids, the override texture, the blend style, the index buffer) and reload.

#include "gameObjects/effects/particleEmitterData.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particle.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "renderBins/renderParticleMgr.h"

#include <cmath>
#include <cstring>

namespace
{
using EffectText::nameOf;

} // namespace

ParticleEmitterData::ParticleEmitterData() = default;

ParticleEmitterData::~ParticleEmitterData() = default;

// Clamps every out-of-range setting to the nearest allowed value and warns, so it never refuses
// the datablock. Both onAdd and unpackData call it, since values read from a stream need the same
// limits. The float tests are written as a negated "in range" so that a NaN, for which every
// comparison is false, also takes the repair branch.
void ParticleEmitterData::repairValues()
{
   const char* name = nameOf(this);
   if (ejectionPeriodMS < 1)
   {
      Con::warnPrintf("ParticleEmitterData(%s) period < 1 ms", name);
      ejectionPeriodMS = 1;
   }
   // Keeps the variance below the period, so period minus variance is at least 1 ms: period 10
   // with variance 15 becomes variance 9. The period has to be repaired first, because the cap is
   // derived from it.
   if (periodVarianceMS >= ejectionPeriodMS)
   {
      Con::warnPrintf("ParticleEmitterData(%s) periodVariance >= period", name);
      periodVarianceMS = ejectionPeriodMS - 1;
   }
   if (!(ejectionVelocity >= 0.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) ejectionVelocity < 0.0f", name);
      ejectionVelocity = 0.0f;
   }
   if (!(velocityVariance >= 0.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) velocityVariance < 0.0f", name);
      velocityVariance = 0.0f;
   }
   // Runs after both values are known to be non-negative, so speed minus variance cannot fall
   // below zero. A speed of -2 has already become 0 here, which then pulls a variance of 1 down to
   // 0 as well.
   if (velocityVariance > ejectionVelocity)
   {
      Con::warnPrintf("ParticleEmitterData(%s) velocityVariance > ejectionVelocity", name);
      velocityVariance = ejectionVelocity;
   }
   if (!(ejectionOffset >= 0.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) ejectionOffset < 0", name);
      ejectionOffset = 0.0f;
   }
   if (!(thetaMin >= 0.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) thetaMin < 0.0", name);
      thetaMin = 0.0f;
   }
   if (!(thetaMax <= 180.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) thetaMax > 180.0", name);
      thetaMax = 180.0f;
   }
   // The lower bound gives way, not the upper one: 90 to 45 degrees becomes 45 to 45.
   if (thetaMin > thetaMax)
   {
      Con::warnPrintf("ParticleEmitterData(%s) thetaMin > thetaMax", name);
      thetaMin = thetaMax;
   }
   // Below zero becomes 0; anything else that fails, including NaN, becomes 360, so -10 gives 0
   // and 400 gives 360.
   if (!(phiVariance >= 0.0f && phiVariance <= 360.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) invalid phiVariance", name);
      phiVariance = phiVariance < 0.0f ? 0.0f : 360.0f;
   }
   if (!(softnessDistance >= 0.0f))
   {
      Con::warnPrintf("ParticleEmitterData(%s) invalid softnessDistance", name);
      softnessDistance = 0.0f;
   }
}

bool ParticleEmitterData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   repairValues();
   const char* name = nameOf(this);
   // A null particles string is acceptable when ids are present, which is the state unpackData
   // leaves: it fills the ids and never sets the string. An empty string is refused even if there
   // are ids.
   if ((!particles && particleDataBlockIds.empty()) || (particles && !particles[0]))
   {
      Con::warnPrintf("ParticleEmitterData(%s) no particleString, invalid datablock", name);
      return false;
   }
   if (particles && std::strlen(particles) > 255)
   {
      Con::errorPrintf("ParticleEmitterData(%s) particle string too long [> 255 chars]", name);
      return false;
   }
   // Compared as unsigned, so a negative variance such as -1 counts as a huge number and is cut to
   // lifetimeMS too. Equal values pass unchanged.
   if (U32(lifetimeVarianceMS) > U32(lifetimeMS))
   {
      Con::warnPrintf("ParticleEmitterData(%s) lifetimeVarianceMS >= lifetimeMS", name);
      lifetimeVarianceMS = lifetimeMS;
   }
   // With ids only there are no names to look up; preload turns the ids into datablocks later.
   if (!particles)
      return true;
   if (EffectText::forEachWord(particles, [](const String&) {}) == 0)
   {
      Con::warnPrintf("ParticleEmitterData(%s) invalid particles string.  No datablocks found", name);
      return false;
   }
   if (resolveParticleNames(false) == 0)
   {
      Con::warnPrintf("ParticleEmitterData(%s) unable to find any particle datablocks", name);
      return false;
   }
   return true;
}

// Rebuilds both lists from the names in particles, which must not be null. Unknown names, and
// objects that are not ParticleData, are logged and skipped, so the result may be shorter than the
// string; callers treat only 0 as failure. The errors flag changes nothing but the log level.
U32 ParticleEmitterData::resolveParticleNames(bool errors)
{
   particleDataBlocks.clear();
   particleDataBlockIds.clear();
   const char* name = nameOf(this);
   EffectText::forEachWord(
       particles,
       [&](const String& unit)
       {
          ParticleData* data = dynamic_cast<ParticleData*>(Sim::lookupObject(unit.chars()));
          if (data)
          {
             // Pointer and id are pushed together, so after this method the two lists match index
             // for index.
             particleDataBlocks.push_back(data);
             particleDataBlockIds.push_back(S32(data->getId()));
          }
          else if (errors)
             Con::errorPrintf("ParticleEmitterData(%s) unable to find particle datablock: %s", name,
                              unit.chars());
          else
             Con::warnPrintf("ParticleEmitterData(%s) unable to find particle datablock: %s", name,
                             unit.chars());
       });
   return particleDataBlocks.size();
}

// The field order and bit widths here are the wire format, and unpackData must mirror them
// exactly: one changed width shifts everything read after it. Particle datablocks travel as ids,
// never as pointers or names.
void ParticleEmitterData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeIntBits(U32(ejectionPeriodMS), 10);
   stream->writeIntBits(U32(periodVarianceMS), 10);
   // Speeds and offsets travel as whole hundredths, truncated: 2.5 is sent as 250 and comes back
   // as 2.5, while 2.509 also arrives as 2.5. Sixteen bits reach 655.35 and the variance's
   // fourteen reach 163.83.
   stream->writeIntBits(U32(S32(ejectionVelocity * 100.0f)), 16);
   stream->writeIntBits(U32(S32(velocityVariance * 100.0f)), 14);
   if (stream->putFlag(ejectionOffset != 0.0f))
      stream->writeIntBits(U32(S32(ejectionOffset * 100.0f)), 16);
   // Angles lose their fraction: 45.7 degrees arrives as 45. Eight bits are enough for the 180
   // degree limit.
   stream->writeIntBits(U32(S32(thetaMin)), 8);
   stream->writeIntBits(U32(S32(thetaMax)), 8);
   if (stream->putFlag(phiReferenceVel != 0.0f))
      stream->writeIntBits(U32(S32(phiReferenceVel)), 9);
   // The flag saves the 9 bits when the value is 360, so the reader has to fall back to exactly
   // that number.
   if (stream->putFlag(phiVariance != 360.0f))
      stream->writeIntBits(U32(S32(phiVariance)), 9);
   stream->writeF32(softnessDistance);
   stream->writeF32(ambientFactor);
   stream->putFlag(overrideAdvance);
   stream->putFlag(orientParticles);
   stream->putFlag(orientOnVelocity);
   stream->writeU32(lifetimeMS);
   stream->writeU32(lifetimeVarianceMS);
   stream->putFlag(useEmitterSizes);
   stream->putFlag(useEmitterColors);
   stream->writeU32(particleDataBlockIds.size());
   for (S32 id : particleDataBlockIds)
      stream->writeU32(id);
   stream->putFlag(sortParticles);
   stream->putFlag(reverseOrder);
   if (stream->putFlag(textureName != nullptr))
      stream->writeShortString(textureName);
   if (stream->putFlag(alignParticles))
   {
      stream->writeF32(alignDirection.x);
      stream->writeF32(alignDirection.y);
      stream->writeF32(alignDirection.z);
   }
   stream->putFlag(highResOnly);
   stream->putFlag(renderReflection);
   stream->writeIntBits(U32(blendStyle), 4);
}

void ParticleEmitterData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   ejectionPeriodMS = S32(stream->readIntBits(10));
   periodVarianceMS = S32(stream->readIntBits(10));
   ejectionVelocity = F32(stream->readIntBits(16)) / 100.0f;
   velocityVariance = F32(stream->readIntBits(14)) / 100.0f;
   ejectionOffset = stream->getFlag() ? F32(stream->readIntBits(16)) / 100.0f : 0.0f;
   thetaMin = F32(stream->readIntBits(8));
   thetaMax = F32(stream->readIntBits(8));
   phiReferenceVel = stream->getFlag() ? F32(stream->readIntBits(9)) : 0.0f;
   phiVariance = stream->getFlag() ? F32(stream->readIntBits(9)) : 360.0f;
   stream->readF32(softnessDistance);
   stream->readF32(ambientFactor);
   overrideAdvance = stream->getFlag();
   orientParticles = stream->getFlag();
   orientOnVelocity = stream->getFlag();
   stream->readU32(lifetimeMS);
   stream->readU32(lifetimeVarianceMS);
   useEmitterSizes = stream->getFlag();
   useEmitterColors = stream->getFlag();
   U32 count = 0;
   stream->readU32(count);
   // Clears what an earlier receipt may have left. The pointer list stays empty here until preload
   // looks the ids up.
   particleDataBlockIds.clear();
   particleDataBlocks.clear();
   // Each id takes 32 bits: a count the rest of the stream cannot hold is refused before anything
   // is allocated.
   if (stream->hasError() || count > U32(stream->readRoomBits() / 32))
   {
      stream->setError();
      return;
   }
   for (U32 i = 0; i < count; i++)
   {
      S32 id = 0;
      stream->readU32(id);
      particleDataBlockIds.push_back(id);
   }
   sortParticles = stream->getFlag();
   reverseOrder = stream->getFlag();
   // Null when no texture was sent, which preload reads as "no override texture".
   textureName = stream->getFlag() ? stream->readInternedString() : nullptr;
   alignParticles = stream->getFlag();
   // Without the flag alignDirection keeps its earlier value, and the finite check below still
   // covers it.
   if (alignParticles)
   {
      stream->readF32(alignDirection.x);
      stream->readF32(alignDirection.y);
      stream->readF32(alignDirection.z);
   }
   highResOnly = stream->getFlag();
   renderReflection = stream->getFlag();
   blendStyle = S32(stream->readIntBits(4));
   if (stream->hasError())
      return;

   // The period travels in 10 bits: 1024 arrives as 0, and an emission loop stepping by it would
   // never end. The server's repairs are applied again; floats that are not numbers are refused.
   repairValues();
   if (!std::isfinite(softnessDistance) || !std::isfinite(ambientFactor) ||
       !std::isfinite(alignDirection.x) || !std::isfinite(alignDirection.y) ||
       !std::isfinite(alignDirection.z))
   {
      Con::errorPrintf("ParticleEmitterData(%s) received a value that is not a number, invalid datablock",
                       nameOf(this));
      stream->setError();
      return;
   }
   // Four bits can carry 0 to 15, so a number beyond the known styles falls back to 0.
   if (blendStyle >= ParticleRenderInst::BlendStyleCount)
      blendStyle = 0;
   // repairValues does not cover this pair, so the rule from onAdd is repeated for received
   // values.
   if (U32(lifetimeVarianceMS) > U32(lifetimeMS))
      lifetimeVarianceMS = lifetimeMS;
}

// Turns the ids into pointers on both sides, then settles the blend style; textures and the index
// buffer are for clients only. It returns false with errorText filled when no particle datablock
// resolves or the override texture fails to load.
bool ParticleEmitterData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   const char* name = nameOf(this);
   particleDataBlocks.clear();
   for (S32 id : particleDataBlockIds)
   {
      // The cast yields null both for a missing object and for one of another type, so either is
      // skipped with the same warning.
      ParticleData* data = dynamic_cast<ParticleData*>(Sim::objectById(SimObjectId(id)));
      if (data)
         particleDataBlocks.push_back(data);
      else
         Con::warnPrintf("ParticleEmitterData(%s) unable to find particle datablock: %d", name, id);
   }
   // At least one datablock is required because the code below reads element 0 without a further
   // check.
   if (particleDataBlocks.empty())
   {
      errorText = String::formatted("ParticleEmitterData(%s) unable to find any particle datablocks", name);
      return false;
   }
   if (!server)
   {
      if (textureName && textureName[0])
      {
         textureHandle = GFXTexHandle(
             textureName, &GFXDefaultStaticDiffuseProfile,
             String::formatted("%s() - textureHandle (line %d)", "ParticleEmitterData::preload", 571));
         if (!textureHandle)
         {
            errorText = String::formatted("Missing particle emitter texture: %s", textureName);
            return false;
         }
      }
      else
         for (U32 i = 1; i < particleDataBlocks.size(); i++)
            if (particleDataBlocks[i]->textureName != particleDataBlocks[0]->textureName)
            {
               Con::warnPrintf("ParticleEmitterData(%s) particles reference different textures.", name);
               break;
            }
   }
   // Takes the style from the first particle datablock; a mixed set only earns a warning, and the
   // first one still decides for all.
   if (blendStyle == ParticleRenderInst::BlendUndefined)
   {
      for (U32 i = 1; i < particleDataBlocks.size(); i++)
         if (particleDataBlocks[i]->useInvAlpha != particleDataBlocks[0]->useInvAlpha)
         {
            Con::warnPrintf("ParticleEmitterData(%s) particles have inconsistent useInvAlpha settings.",
                            name);
            break;
         }
      blendStyle = particleDataBlocks[0]->useInvAlpha ? ParticleRenderInst::BlendNormal
                                                      : ParticleRenderInst::BlendAdditive;
   }
   // Has to follow the lookup above, since the automatic size is computed from the resolved
   // datablocks.
   if (!server)
      allocPrimBuffer(-1);
   return true;
}

// Estimates the most particles alive at once: the longest possible life divided by the shortest
// possible period, plus 8 spare, capped at MaxQuads. A life of 1000 + 200 ms with a period of 10 -
// 4 ms gives 1200 / 6 + 8 = 208.
U32 ParticleEmitterData::automaticPoolSize() const
{
   U32 maxLife = 0;
   for (const ParticleData* data : particleDataBlocks)
   {
      const U32 life = U32(data->lifetimeMS) + U32(data->lifetimeVarianceMS);
      if (life > maxLife)
         maxLife = life;
   }
   // Widened to 64 bits so that the subtraction cannot wrap, and a result of zero or less is
   // replaced by 1 before dividing.
   const S64 period = S64(ejectionPeriodMS) - S64(periodVarianceMS);
   const U64 size = U64(maxLife) / U64(period > 0 ? period : 1) + 8;
   return U32(size < MaxQuads ? size : MaxQuads);
}

// A negative count asks for the automatic size; others are capped at MaxQuads. initialPoolSize is
// updated on every call, but the index buffer only ever grows: after 208 quads, a request for 100
// keeps the existing buffer.
void ParticleEmitterData::allocPrimBuffer(S32 count)
{
   initialPoolSize = count < 0 ? automaticPoolSize() : U32(count < S32(MaxQuads) ? count : S32(MaxQuads));
   const U32 quads = initialPoolSize;
   if (quads <= mIndexBufferQuads)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXPrimBufferRef buffer;
   buffer.allocate(device, quads * 6, 0, GFXBufferKindStatic);
   U16* index = nullptr;
   if (buffer)
      buffer->lock(0, quads * 6, &index);
   // When allocation or locking fails, the previous buffer and its recorded size stay in place, so
   // the two members still agree.
   if (!index)
      return;
   // Two triangles per quad over its four vertices, sharing the edge between corners 1 and 3;
   // hence six indices a quad.
   static const U16 corners[6] = {0, 1, 3, 1, 3, 2};
   EffectText::writeQuadIndices(index, quads, corners);
   buffer->unlock();
   quadIndexBuffer = buffer;
   mIndexBufferQuads = quads;
}

// Resolves the names again after particles has changed. reloadSignal is raised on every path,
// failures included, so listeners must cope with empty datablock lists.
bool ParticleEmitterData::reload()
{
   particleDataBlocks.clear();
   particleDataBlockIds.clear();
   const char* name = nameOf(this);
   if (!particles || !particles[0] || EffectText::forEachWord(particles, [](const String&) {}) == 0)
   {
      Con::errorPrintf("ParticleEmitterData(%s) has an empty particles string.", name);
      reloadSignal.raise();
      return false;
   }
   if (resolveParticleNames(true) == 0)
   {
      Con::errorPrintf("ParticleEmitterData(%s) unable to find any particle datablocks", name);
      reloadSignal.raise();
      return false;
   }
   reloadSignal.raise();
   return true;
}
