#pragma once

// ProximityMine: an Item that, once it lies still, arms itself, watches a box around it for moving
// players and vehicles and explodes a set time after one of them triggers it. The five-state
// machine (landing, priming, sensing, fusing, spent) runs on the server and on every client in
// the same ticks; clients play the sequences and sounds and make the explosion, the server calls
// the datablock's "onTriggered" and "onExplode" and deletes the spent mine after
// "$ProxMine::autoDeleteTicks" ticks.
//
// Update of a ProximityMine, after Item's (sent without the Item's rotation bit):
//    1  rotation; set: 4 x F32 quaternion
//    1  placement (not static, past landing); set: 3 x F32 stuck position, 3 x F32 stuck normal
//    1  blast (spent)
// Datablock stream, after ItemData's: F32 arming delay, arming sound, F32 auto trigger delay,
// 1 trigger on owner, F32 trigger radius, F32 trigger speed, F32 trigger delay, trigger sound.
// Main thread only.

#include "gameObjects/item.h"

class SFXTrack;
class TSThread;

class ProximityMineData : public ItemData
{
   typedef ItemData Parent;

public:
   DECLARE_CONOBJECT(ProximityMineData);
   static void initPersistFields();

   ProximityMineData();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;
   virtual void invokeScriptOnTriggered(SceneObject* mine, SceneObject* target);
   virtual void invokeScriptOnExplode(SceneObject* mine, const Point3F& position);

   F32 armingDelay = 0.0f;
   SFXTrack* armingSound = nullptr;
   F32 autoTriggerDelay = 0.0f;
   bool triggerOnOwner = false;
   F32 triggerRadius = 5.0f;
   F32 triggerSpeed = 1.0f;
   F32 triggerDelay = 0.0f;
   SFXTrack* triggerSound = nullptr;
   /// Not sent: clients place explosions with their own value.
   F32 explosionOffset = 0.05f;
   S32 armedSequenceIndex = -1;
   S32 triggeredSequenceIndex = -1;
};

class ProximityMine : public Item
{
   typedef Item Parent;

public:
   DECLARE_CONOBJECT(ProximityMine);
   static void initPersistFields();
   static void consoleInit();

   enum MineMask : U32
   {
      MineRotationMask = 0x20000000,
      PlacementMask = 0x40000000,
      BlastMask = 0x80000000,
   };
   enum MineState : S32
   {
      Landing = 0,
      Priming = 1,
      Sensing = 2,
      Fusing = 3,
      Spent = 4,
   };
   /// Types that trigger a mine.
   static const U32 TriggerMask;
   /// "$ProxMine::autoDeleteTicks".
   static S32 sAutoDeleteTicks;

   ProximityMine();
   ~ProximityMine() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;

   void explode() override;
   /// Placed on the surface at 'position' with 'normal' as its up axis.
   void settleOnSurface(const Point3F& position, const Point3F& normal);

   ProximityMineData* mineData = nullptr;
   TSThread* mineAnim = nullptr;
   /// Nothing sets it: no object is ever skipped as the owner.
   SceneObject* mineOwner = nullptr;
   MineState mineState = Landing;
   F32 stateTimer = 0.0f;

private:
   /// Handles the current state once; false when the mine was deleted.
   bool runState();
   void startLanding();
   void sense();
   /// The actions of a trigger; 'target' is null when the mine's own timer ran out.
   void trigger(SceneObject* target);
   void playAnim(S32 sequence);
   void playSound(SFXTrack* track);
   bool readMineFloat(BitStream* stream, F32& value);
};

DefineConsoleType(TypeProximityMineData, ProximityMineData*);
DefineConsoleType(TypeProximityMine, ProximityMine*);
