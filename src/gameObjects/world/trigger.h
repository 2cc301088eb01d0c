#pragma once

// Trigger: a volume that tells scripts when game objects enter it, stay in it and leave it. Moving
// objects offer themselves (considerObject); an object that has a polygon inside the volume joins
// the occupant list, and every tick period the occupants are tested again. The datablock says
// whether the trigger works on the server or on clients and carries the callbacks
// "onEnterTrigger", "onTickTrigger" and "onLeaveTrigger"; the trigger's own commands run as script
// at the same moments. A ghost of a remote server keeps its commands but never runs them.
//
// Update of a Trigger, after GameBase's:
//    1  transform (bit 0x40); set: the transform matrix
//    1  polyhedron (bit 0x80); set: the polyhedron (triggerPolyhedron.h)
//    1  enter command (bit 0x100); set: U32 length (at most 1023) and the bytes
//    1  leave command (bit 0x200), 1 tick command (bit 0x400): the same
// Datablock stream: S32 tick period, U8 client side.
// Main thread only.

#include "collision/clippedPolyList.h"
#include "collision/convex.h"
#include "gameObjects/gameBase.h"
#include "math/mPolyhedron.h"

#include <memory>

class PhysicsBody;

class TriggerData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(TriggerData);
   static void initPersistFields();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   virtual void invokeScriptOnEnterTrigger(GameBase* trigger, GameBase* object);
   virtual void invokeScriptOnTickTrigger(GameBase* trigger);
   virtual void invokeScriptOnLeaveTrigger(GameBase* trigger, GameBase* object);

   S32 tickPeriodMS = 100;
   bool isClientSide = false;
};

class Trigger : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Trigger);
   static void initPersistFields();
   static void consoleInit();

   enum TriggerMask : U32
   {
      TransformMask = 0x40,
      PolyhedronMask = 0x80,
      EnterCmdMask = 0x100,
      LeaveCmdMask = 0x200,
      TickCmdMask = 0x400,
   };
   /// The longest command text an update carries.
   static constexpr U32 MaxCommandLength = 1023;
   /// "$Trigger::renderTriggers".
   static bool smRenderTriggers;

   Trigger();
   ~Trigger() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override { mTriggerData = nullptr; }
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   void submitRenderInstances(SceneRenderState* state) override;
   /// The periodic re-test of the occupants.
   void tickStep(const Move* move) override;

   virtual void invokeScriptOnAdd(U32 objectId);
   virtual void invokeScriptOnRemove(U32 objectId);

   /// An object offers itself: it joins when it is not inside yet and overlaps the volume.
   void considerObject(GameBase* object);
   /// Whether any polygon of the object lies inside the volume.
   bool overlapsObject(GameBase* object);
   /// Takes the polyhedron as the volume: object box, clipping planes and physics body follow.
   void applyPolyhedron(const Polyhedron& polyhedron);

   S32 getNumObjects() const { return S32(mObjects.size()); }
   GameBase* getObject(S32 index) const
   {
      return index >= 0 && index < S32(mObjects.size()) ? mObjects[index] : nullptr;
   }
   const Polyhedron& polyhedron() const { return mPolyhedron; }
   TriggerData* triggerData() const { return mTriggerData; }
   U32 tickCounter() const { return mTickCounter; }

   /// The volume as stored by the field; applied on add and by inspectPostApply.
   Polyhedron mPolyhedron;
   String mEnterCommand;
   String mLeaveCommand;
   String mTickCommand;

private:
   /// Whether this side tests objects: the server for server-side datablocks, clients for
   /// client-side ones.
   bool worksOnThisSide() const;
   /// A ghost of a remote server never runs the commands it received.
   bool mayRunCommands() const;
   /// Runs "%obj = <id>;" and the command.
   void runObjectCommand(const String& command, GameBase* object);
   void updateClipBase();
   void rebuildPhysicsBody();
   void renderVolume(class ObjectRenderInst* inst, SceneRenderState* state,
                     class MatInstance* overrideMaterial);
   static bool setEnterCommand(void* object, void* field, const char* index, const char* value);
   static bool setLeaveCommand(void* object, void* field, const char* index, const char* value);
   static bool setTickCommand(void* object, void* field, const char* index, const char* value);

   Vector<GameBase*> mObjects;
   EarlyOutPolyList mClippedList;
   TriggerData* mTriggerData = nullptr;
   U32 mTickCounter = 0;
   Convex mConvexList;
   std::unique_ptr<PhysicsBody> mPhysicsBody;
};

DefineConsoleType(TypeTriggerData, TriggerData*);
DefineConsoleType(TypeTrigger, Trigger*);
