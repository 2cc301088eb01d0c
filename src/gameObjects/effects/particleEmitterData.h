#pragma once

// ParticleEmitterData: how an emitter ejects particles (period and its variance, speed and its
// variance, the cone of theta and phi angles, the offset along the ejection direction), which
// particle datablocks it picks from, and how the particles are drawn (facing mode, sorting and
// order, blend style, texture override, softness, ambient factor, reflection and resolution).
// On clients it owns the index buffer every emitter of the datablock draws with: six 16-bit
// indices a quad, at most MaxQuads quads, and it only grows.
//
// Network form (bits in order): 10 period, 10 variance, 16 velocity x 100, 14 velocity variance
// x 100, 1 [16 offset x 100], 8 theta min, 8 theta max, 1 [9 phi reference velocity], 1 [9 phi
// variance], 32 softness, 32 ambient factor, 3 flags (overrideAdvance, orientParticles,
// orientOnVelocity), 32 lifetime, 32 lifetime variance, 2 flags (emitter sizes, emitter colours),
// 32 particle count and 32 per particle id, 2 flags (sort, reverse), 1 [texture name], 1 [3 x 32
// align direction], 2 flags (highResOnly, renderReflection), 4 blend style. The particle names
// never travel: a client rebuilds the list from the ids in preload.
// Main thread only.

#include "gameObjects/gameBase.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"

class ParticleData;

class ParticleEmitterData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ParticleEmitterData);

   /// Quads a 16-bit index buffer can address, and the most particles an emitter keeps.
   static constexpr U32 MaxQuads = 16384;

   ParticleEmitterData();
   ~ParticleEmitterData() override;

   static void initPersistFields();

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   /// Sets the pool size (the count, or with -1 the automatic size) and makes sure the index
   /// buffer covers it, growing it when it is smaller.
   void allocPrimBuffer(S32 count);
   /// Resolves the particle names again and switches every user to the datablock again.
   bool reload();

   /// The automatic pool size: the longest particle life over the shortest period, plus 8,
   /// computed in 64 bits and held to MaxQuads.
   U32 automaticPoolSize() const;
   /// Quads the index buffer holds (0 without one).
   U32 indexBufferQuads() const { return mIndexBufferQuads; }

   S32 ejectionPeriodMS = 100;
   S32 periodVarianceMS = 0;
   F32 ejectionVelocity = 2.0f;
   F32 velocityVariance = 1.0f;
   F32 ejectionOffset = 0.0f;
   F32 thetaMin = 0.0f;
   F32 thetaMax = 90.0f;
   F32 phiReferenceVel = 0.0f;
   F32 phiVariance = 360.0f;
   F32 softnessDistance = 1.0f;
   F32 ambientFactor = 0.0f;
   bool overrideAdvance = true;
   bool orientParticles = false;
   bool orientOnVelocity = true;
   /// The particle datablocks' names; null when never set (a copy from a server has ids only).
   StringTableEntry particles = nullptr;
   S32 lifetimeMS = 0;
   S32 lifetimeVarianceMS = 0;
   bool useEmitterSizes = false;
   bool useEmitterColors = false;
   /// A ParticleRenderInst::BlendStyle; 0 until preload picks one.
   S32 blendStyle = 0;
   bool sortParticles = false;
   bool reverseOrder = false;
   StringTableEntry textureName = nullptr;
   bool alignParticles = false;
   Point3F alignDirection = Point3F(0.0f, 1.0f, 0.0f);
   bool highResOnly = true;
   bool renderReflection = true;

   Vector<ParticleData*> particleDataBlocks;
   Vector<S32> particleDataBlockIds;
   U32 initialPoolSize = 0;
   GFXPrimBufferRef quadIndexBuffer;
   GFXTexHandle textureHandle;

private:
   /// The repairs of registration that a client applies again to what it receives.
   void repairValues();
   /// Resolves the space- or tab-separated names of 'particles' into both lists.
   U32 resolveParticleNames(bool errors);

   U32 mIndexBufferQuads = 0;
   friend class ParticleEmitterDataFields;
};

DefineConsoleType(TypeParticleEmitterData, ParticleEmitterData*);
extern S32 TypeParticleBlendStyle;
