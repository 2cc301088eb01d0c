#pragma once

// GameBase: the base of every networked game object that a datablock drives and a process list
// ticks (shape objects, projectiles, effects, triggers, cameras, players). It keeps the object's
// datablock, which reloads live when the datablock is edited and which the object watches, so a
// deleted datablock leaves the pointer null; it replicates the datablock and the scale in its ghost
// updates, ranks its updates for a viewer, and answers the camera and control queries of the
// connection that controls it.
//
// GameBaseData: the datablock base of all GameBase classes. Scripts hear an object's life through
// its datablock's callbacks "onAdd", "onRemove", "onNewDataBlock", "onMount" and "onUnmount"
// (raised on server objects only).
//
// Update of a GameBase, after SceneObject's (bits in order):
//    1  scale section (mask bit 2); when set: 1 not-unit flag, then 3 x F32 when set
//    1  datablock section (mask bit 16 and a datablock); when set: 10 id - 3, 1 ordered flag,
//       then 16 bits of the order key when set
// Main thread only.

#include "console/simDataBlock.h"
#include "core/util/signal.h"
#include "scene/sceneObject.h"

class GameBase;
class GameConnection;
class WaterObject;

class GameBaseData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(GameBaseData);

   static void initPersistFields();

   bool onAdd() override;
   void inspectPostApply() override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   // --- script callbacks (the host's function when one is installed) ---------------------------
   virtual void invokeScriptOnAdd(GameBase* object);
   virtual void invokeScriptOnRemove(GameBase* object);
   virtual void invokeScriptOnNewDataBlock(GameBase* object);
   virtual void invokeScriptOnMount(GameBase* object, SceneObject* mountObject, S32 node);
   virtual void invokeScriptOnUnmount(GameBase* object, SceneObject* mountObject, S32 node);

   /// Set by unpackData (references to other datablocks are still ids), cleared by preload.
   bool unresolvedReferences = false;
   /// The editor's library group.
   StringTableEntry category = nullptr;
   /// Raised after inspector edits; every object using the datablock listens.
   SignalBaseT<void()> reloadSignal;
};

class GameBase : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(GameBase);

   /// Update-mask bits of GameBase.
   enum UpdateMask : U32
   {
      DataBlockMask = SceneObject::NextFreeMask,
      NextFreeMask = DataBlockMask << 1,
      /// Marked after an inspector edit; subclasses send their edited settings under it.
      InspectorEditMask = NextFreeMask,
   };
   /// Net flag: the update carries the process order GUID (the process lists' ordered flag).
   static const U32 OrderedUpdateFlag = 0x10000;
   /// Datablock ids on the wire: id - FirstDataBlockId in DataBlockIdBits.
   static const S32 FirstDataBlockId = 3;
   static const S32 DataBlockIdBits = 10;

   GameBase();
   ~GameBase() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   /// The scene object's handling, then InspectorEditMask, so that edited settings reach clients.
   void inspectPostApply() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   F32 updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void onMount(SceneObject* parent, S32 node) override;
   void onUnmount(SceneObject* parent, S32 node) override;

   // --- ProcessObject ----------------------------------------------------------------------------
   GameConnection* controllingConnection() override { return mControllingConnection; }
   /// A CRC-32 of the control state as written for 'connection'.
   U32 moveChecksum(GameConnection* connection) override;

   // --- datablock --------------------------------------------------------------------------------
   /// Switches to 'data' (see the source); false for null.
   virtual bool onNewDataBlock(GameBaseData* data, bool reload);
   /// The datablock was deleted (by script, or by a server sending its id with another class):
   /// mDataBlock is already null; subclasses drop their typed pointers to it and what hangs on them.
   virtual void onDataBlockGone() {}
   /// The setter of scripts and subclasses: before registration only stores the pointer.
   bool assignDataBlock(GameBaseData* data);
   GameBaseData* getDataBlock() const { return mDataBlock; }
   /// Raise the datablock's callbacks for this object (nothing on a ghost or without datablock).
   void callDataBlockOnAdd();
   void callDataBlockOnRemove();
   void callDataBlockOnNewDataBlock();

   // --- what a controlling connection reads -------------------------------------------------------
   virtual void writeControlState(GameConnection* connection, BitStream* stream) {}
   virtual void readControlState(GameConnection* connection, BitStream* stream) {}
   /// Stores the connection; a ghost hears setControl(false) / setControl(true) on changes.
   virtual void assignControllingConnection(GameConnection* connection);
   virtual GameBase* controllingObject() { return nullptr; }
   virtual GameBase* controlObject() { return nullptr; }
   virtual void assignControlObject(GameBase* object) {}
   virtual F32 defaultCameraFovValue() { return 90.0f; }
   virtual F32 cameraFovValue() { return 90.0f; }
   virtual void assignCameraFov(F32 fov) {}
   virtual bool isCameraFovInRange(F32 fov) { return true; }
   virtual bool usesEyePoint() { return false; }
   virtual bool isFirstPersonOnly() { return false; }
   virtual F32 damageFlashLevel() { return 1.0f; }
   virtual F32 whiteOutLevel() { return 1.0f; }
   /// 'position' is the camera position 0..1 (first to third person).
   virtual void eyeCameraTransform(F32* position, MatrixF* out);
   /// The water body the object stands in most (from its last container query); null when none or
   /// when that water has been deleted since.
   virtual WaterObject* currentWaterObject() { return mCurrentWaterHold ? mCurrentWaterObject : nullptr; }
   /// Remembers the water body ('scene' is the same object as a scene object, held weakly).
   void setCurrentWaterObject(WaterObject* water, SceneObject* scene)
   {
      mCurrentWaterObject = scene ? water : nullptr;
      mCurrentWaterHold = scene;
   }
   /// Script callback "setControl".
   virtual void setControl(bool controlled);

   /// The reload signal's delegate.
   void handleDataBlockReload();

   /// A placement as 16 F32 of the transform (row by row) and 3 of the scale.
   static void writePlacement(BitStream* stream, const MatrixF& transform, const Point3F& scale);
   /// Reads what writePlacement wrote; false when any of the 19 values is not a finite number.
   static bool readPlacement(BitStream* stream, MatrixF* transform, Point3F* scale);

protected:
   GameBaseData* mDataBlock = nullptr;
   GameConnection* mControllingConnection = nullptr;
   WaterObject* mCurrentWaterObject = nullptr;
   SimObjectPtr<SceneObject> mCurrentWaterHold;

private:
   /// The reload delegate and the deletion watch are on mDataBlock.
   bool mWatchingDataBlock = false;
   /// This object's delegate in the datablock's reload signal while it watches the datablock:
   /// thousands of objects may share one datablock, and each takes its own out without a search.
   SignalBase::DelegateLink* mReloadLink = nullptr;

   /// Hooks or unhooks the reload delegate and the deletion watch of the current datablock.
   void watchDataBlock(bool on);
   static bool setFieldDataBlock(void* object, void* fieldAddress, const char* index, const char* value);
};

DefineConsoleType(TypeGameBaseData, GameBaseData*);
DefineConsoleType(TypeGameBase, GameBase*);
