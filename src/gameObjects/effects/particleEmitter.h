#pragma once

// ParticleEmitter: owns, ejects, simulates and draws particles, on clients only (never ghosted).
// An owner creates it, switches it to a ParticleEmitterData, registers it (it joins
// "ClientMissionCleanup"), calls emitParticles whenever it wants particles and deleteWhenEmpty
// when it is done; the emitter then lets its particles finish and deletes itself on the tick after
// the last one expires. It stays out of the scene and the process list until its first particle.
//
// Particles are fixed records recycled through a free list; the pool grows in blocks of 16 and
// holds at most ParticleEmitterData::MaxQuads live particles (one warning when more are asked).
// Random values come from the effects' display generator (never the simulation's: a match must not
// depend on what is drawn) in a fixed order: theta, phi, speed, the particle datablock, then the
// particle's lifetime and spin.
//
// Drawing: one particle render instance per emitter (a pool larger than the index buffer draws in
// chunks from a base vertex), with camera-facing, oriented or aligned quads, optionally sorted by
// view depth. The vertex scratch and the sort list are process-wide. Main thread only.

#include "gameObjects/effects/particle.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "gameObjects/gameBase.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mMatrix.h"

struct GFXVertexPCT;

class ParticleEmitter : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(ParticleEmitter);

   ParticleEmitter();
   ~ParticleEmitter() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;

   /// Ejects along start..end over 'milliseconds' of emission time, continuing the last call's
   /// period.
   void emitParticles(const Point3F& start, const Point3F& end, const Point3F& axis, const Point3F& velocity,
                      U32 milliseconds);
   /// From the last call's end point when asked and there is one, else from 'point', to 'point'.
   void emitParticles(const Point3F& point, bool useLastPosition, const Point3F& axis,
                      const Point3F& velocity, U32 milliseconds);
   /// 'count' particles in the half ball of 'radius' around 'center' on the side of 'normal'.
   void emitParticles(const Point3F& center, const Point3F& normal, F32 radius, const Point3F& velocity,
                      S32 count);
   /// Deletes the emitter at once when it is empty, else once its last particle has gone.
   void deleteWhenEmpty();
   void setSizes(const F32 sizes[4]);
   void setColors(const ColorF colors[4]);

   /// Builds the quads of every live particle into the vertex buffer.
   void copyToVB(const Point3F& cameraPosition, const ColorF& ambient);
   /// The object box around the live particles, and the billboard scale.
   void updateBBox();

   // --- what tests and owners read -------------------------------------------------------------
   ParticleEmitterData* emitterData() const { return mEmitterData; }
   S32 particleCount() const { return mParticleCount; }
   S32 capacity() const { return mCapacity; }
   /// The newest live particle; its 'next' is the one before.
   Particle* newestParticle() const { return mLiveList.next; }
   U32 internalClock() const { return mInternalClock; }
   U32 nextParticleTime() const { return mNextParticleTime; }
   bool hasLastPosition() const { return mHasLastPosition; }
   const Point3F& lastPosition() const { return mLastPosition; }
   S32 lifetimeMS() const { return mLifetimeMS; }
   S32 elapsedTimeMS() const { return mElapsedTimeMS; }
   bool isDead() const { return mDead; }
   bool willDeleteWhenEmpty() const { return mDeleteWhenEmpty; }
   const MatrixF& billboardObjToWorld() const { return mBillboardObjToWorld; }
   /// The vertices copyToVB built last (four a particle, slot by slot).
   const GFXVertexPCT* builtVertices() const;
   /// The emitter's own keys (the particle datablock's until an owner sets them).
   const F32* emitterSizes() const { return mSizes; }
   const ColorF* emitterColors() const { return mColors; }

   /// Ends the live particles of 'data' in every emitter (the datablock is going).
   static void forgetParticleData(const ParticleData* data);

   /// Integrates one particle over 'milliseconds' with its datablock's coefficients.
   static void integrate(Particle* particle, U32 milliseconds);
   /// The same over 'seconds' already divided out.
   static void integrateSeconds(Particle* particle, F32 seconds);
   /// Colour and size of the particle for its age, from its datablock's keys or the emitter's.
   void updateKeyData(Particle* particle) const;

private:
   /// Takes a record for a new particle at 'position' and fills it; false when the emitter is full.
   bool addParticle(const Point3F& position, const Point3F& axis, const Point3F& velocity,
                    const Point3F& sideAxis);
   void freeAllBlocks();
   /// Adds 'count' records to the free list in one block.
   void growPool(U32 count);
   /// Enters the client scene and process list once there are particles.
   void joinSceneWhenBusy();
   bool lifetimeOver() const { return mLifetimeMS > 0 && mElapsedTimeMS > mLifetimeMS; }
   /// Deletes the emitter, leaving the process list first.
   void selfDelete();
   /// The running bounds of the live particles (x and z widened by half the size): started empty,
   /// rebuilt by every frame's walk and widened by each particle added, so that the bounds after an
   /// emission need no walk of their own.
   void emptyLiveBox();
   void extendLiveBox(const Particle* particle);

   void buildBillboard(Particle* particle, GFXVertexPCT* vertices, const MatrixF& cameraView) const;
   void buildOriented(Particle* particle, GFXVertexPCT* vertices, const Point3F& cameraPosition) const;
   void buildAligned(Particle* particle, GFXVertexPCT* vertices) const;

   ParticleEmitterData* mEmitterData = nullptr;
   bool mDead = false;
   bool mDeleteWhenEmpty = false;
   bool mDeleteOnTick = false;
   bool mWarnedFull = false;
   U32 mInternalClock = 0;
   U32 mNextParticleTime = 0;
   Point3F mLastPosition = Point3F(0.0f, 0.0f, 0.0f);
   bool mHasLastPosition = false;
   S32 mLifetimeMS = 0;
   S32 mElapsedTimeMS = 0;
   F32 mSizes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   ColorF mColors[4];

   Vector<Particle*> mParticleBlocks;
   Particle* mFreeList = nullptr;
   Particle mLiveList;
   S32 mCapacity = 0;
   S32 mParticleCount = 0;

   Point3F mLiveLow = Point3F(1e10f, 1e10f, 1e10f);
   Point3F mLiveHigh = Point3F(-1e10f, -1e10f, -1e10f);

   /// Every emitter in existence, for forgetParticleData.
   static Vector<ParticleEmitter*>& allEmitters();

   GFXVertBufferRef mVertexBuffer;
   S32 mVertexBufferSize = 0;
   MatrixF mBillboardObjToWorld;
};

DefineConsoleType(TypeParticleEmitter, ParticleEmitter*);
