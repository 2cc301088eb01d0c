#pragma once

// ParticleEmitterNode: a particle source placed in a level. The server object holds its settings
// (on or off, the emitter datablock, the velocity handed to the emitter) and replicates them; each
// client's ghost owns a client-side ParticleEmitter and every frame makes it emit from the node's
// position along the node's Z axis. Switching the emitter datablock replaces the emitter; the old
// one finishes its particles. ParticleEmitterNodeData scales the emission time. A node moved or
// scaled on the server after its first update is moved on every client with the next update.
//
// Update, after GameBase's (bits in order):
//    1  placement (mask bit 0x1); when set: 16 x F32 transform row by row, 3 x F32 scale
//    1  emitter (0x80); when set: 1 datablock set; when set: 10 id - 3
//    1  state (0x40); when set: 1 active, 32 velocity
// Main thread only.

#include "gameObjects/gameBase.h"

class ParticleEmitter;
class ParticleEmitterData;

class ParticleEmitterNodeData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ParticleEmitterNodeData);
   static void initPersistFields();
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// Holds timeMultiple within 0.01 .. 100, with the warning.
   void clampTimeMultiple();

   F32 timeMultiple = 1.0f;
};

class ParticleEmitterNode : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(ParticleEmitterNode);

   enum UpdateMask : U32
   {
      PlacementUpdateBit = 0x1,
      StateUpdateBit = 0x40,
      EmitterUpdateBit = 0x80,
   };

   ParticleEmitterNode();
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   /// On the server a new placement is sent to every client with the next update.
   void setTransform(const MatrixF& matrix) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   void setEmitterDataBlock(ParticleEmitterData* data);
   void setActive(bool active);

   ParticleEmitter* emitter() const;
   ParticleEmitterData* emitterDataBlock() const { return mEmitterDatablock; }
   bool isActive() const { return mActive; }
   F32 velocity() const { return mVelocity; }

private:
   ParticleEmitterNodeData* mNodeData = nullptr;
   bool mActive = true;
   ParticleEmitterData* mEmitterDatablock = nullptr;
   S32 mEmitterDatablockId = 0;
   F32 mVelocity = 1.0f;
   SimObjectPtr<ParticleEmitter> mEmitter;
   friend class ParticleEmitterNodeFields;
};

DefineConsoleType(TypeParticleEmitterNodeData, ParticleEmitterNodeData*);
DefineConsoleType(TypeParticleEmitterNode, ParticleEmitterNode*);
