#pragma once

// DecalManager: the one scene object that owns every decal of the running level. It holds the
// decal store (a Resource<DecalDataFile>), gives script decals ids, adds and removes decals for
// scripts, projectiles, footprints and the basic lighting's projected shadows, loads and saves the
// level's decal file, clips decals onto the static geometry and draws them in batches as "Decal"
// mesh render instances; while a frame holds the same decals, unchanged, as the last, it draws
// the last frame's batches from the buffers they were filled into. The engine module
// "DecalManager" makes it and installs it as instance.

#include "collision/clippedPolyList.h"
#include "console/consoleTypes.h"
#include "core/resource.h"
#include "core/util/signal.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalDataFile.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

class RenderPassManager;
class SceneZoneSpaceManager;
struct MeshRenderInst;
struct ObjectRenderInst;
class MatInstance;
enum GFXDeviceEventType : U32;

class DecalManager : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(DecalManager);

   /// Every buffer holds this many vertices and indices; a batch stays below both.
   static const U32 MaxBatchVertices = 6000;
   static const U32 MaxBatchIndices = 10000;

   DecalManager();
   ~DecalManager() override;

   static void registerConsoleVariables();

   /// A new decal of 'data' (scaled by 'scale'), or null when no store could be had.
   virtual DecalInstance* addDecalInstance(const Point3F& position, const Point3F& normal,
                                           const Point3F& tangent, DecalData* data, F32 scale,
                                           S32 frameHint = -1, U8 flags = 0);
   /// As addDecalInstance, the tangent turned by 'rotation' radians about the normal.
   DecalInstance* addDecalInstanceRotated(const Point3F& position, const Point3F& normal, F32 rotation,
                                          DecalData* data, F32 scale, S32 frameHint = -1, U8 flags = 0);
   /// Frees the decal's geometry and record.
   virtual void removeDecalInstance(DecalInstance* decal);
   /// After a caller moved or resized a decal.
   virtual void decalChanged(DecalInstance* decal);
   /// Builds the decal's geometry from the static scene around it; true when geometry was made.
   /// 'hull' receives its outline seen along the normal; 'clipExtents' are how far the clip box
   /// reaches behind and in front of the decal (half the size each without them).
   virtual bool clipDecal(DecalInstance* decal, Vector<Point3F>* hull = nullptr,
                          const Point2F* clipExtents = nullptr);
   /// The decal a ray from start to end hits, nearest first, or null.
   DecalInstance* rayCastDecal(const Point3F& start, const Point3F& end, bool savedOnly);

   /// Drops every decal and buffer (raising the clear signal first); dirty stays.
   void clearData();
   /// Loads a decal file as the store; true when a store is held afterwards.
   bool loadDecals(const String& fileName);
   /// Loads the mission's decal file, creating it empty first when missing.
   bool loadMissionDecals();
   /// Writes the saved decals to the file; true when written.
   bool saveDecals(const String& fileName);
   /// "%s.mis.decals" of "$Client::MissionFile" cut before its first ".mis".
   static String missionDecalFileName();

   const Resource<DecalDataFile>& data() const { return mData; }
   Vector<DecalInstance*>& instanceList() { return mDecalInstanceVec; }
   bool isDirty() const { return mDirty; }
   /// Buffers in use this frame and kept for reuse.
   U32 buffersInUse() const { return mVBs.size() + mPBs.size(); }
   U32 buffersPooled() const { return mVBPool.size() + mPBPool.size(); }
   /// The last frame's decals in their drawing order.
   const Vector<DecalInstance*>& frameDecals() const { return mDecalQueryList; }

   /// Raised at the start of clearing every decal, before the instances are freed.
   SignalBaseT<void()>& clearSignal() { return mClearSignal; }

   bool afterSceneAdd() override;
   void beforeSceneRemove() override;
   void submitRenderInstances(SceneRenderState* state) override;
   /// Draws the store's spheres that the frustum does not leave wholly outside, as translucent
   /// green fills ("$Decals::debugRender" while the editor is on).
   void renderDebugSpheres(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   /// A "Decal" mesh instance of the pass: world at the identity, the pass's view and the frustum's
   /// projection pulled towards the camera by the decal bias, drawn last among equals.
   static void initDecalRenderInst(MeshRenderInst* base, SceneRenderState* state, RenderPassManager* pass);

   /// Places a decal through the installed manager, turned by 'rotation' about the normal and the
   /// data's size scaled by 'scale'; null without a manager or data. The life comes from the data.
   /// Every call is counted.
   static DecalInstance* addDecalAt(const Point3F& position, const Point3F& normal, F32 rotation,
                                    DecalData* data, F32 scale, U32 lifetimeMS, U32 flags);
   static U32 addDecalAtCalls;

   /// The near-plane bias of decal and decal-road drawing; the level's information sets it.
   static F32 smDecalBias;
   static bool smDecalsOn;
   static F32 smDecalLifeTimeScale;
   static bool smPoolBuffers;
   static bool smDebugRender;

   /// The installed manager, or null.
   static DecalManager* instance;

private:
   struct Batch
   {
      U32 startDecal = 0;
      U32 decalCount = 0;
      U32 iCount = 0;
      U32 vCount = 0;
      U8 priority = 0;
      Material* material = nullptr;
      MatInstance* matInst = nullptr;
      bool dynamic = false;
      /// The buffers last filled with the batch's decals.
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
   };
   /// A frame decal's place in the drawing order and what decides its batch: its order as numbers
   /// (unsaved first, priority, a saved decal's material, then age), worked out once a decal so
   /// that the sort compares numbers, and what else a batch asks of it.
   struct SortEntry
   {
      U64 key;
      U32 createTime;
      DecalInstance* decal;
      Material* material;
      U8 flags;
      bool customTexture;
      bool operator==(const SortEntry& other) const
      {
         return key == other.key && createTime == other.createTime && decal == other.decal &&
                material == other.material && flags == other.flags && customTexture == other.customTexture;
      }
   };

   /// Frees the decal's geometry block and clears its counts; a decal without any is left alone.
   void freeGeometry(DecalInstance* decal);
   /// A block for the counts' geometry from its size class.
   bool allocGeometry(DecalInstance* decal, U32 vertCount, U32 indexCount);
   void freeBuffers();
   bool onDeviceEvent(GFXDeviceEventType event);
   void onZoningChanged(SceneZoneSpaceManager* zoneManager);
   /// Ages, fades and clips the frame's decals, dropping what is not drawn.
   void prepareFrameDecals(SceneRenderState* state);
   /// The decal's entry as the decal stands now.
   static SortEntry sortEntryFor(DecalInstance* decal);
   /// Whether the frame's decals, before sorting, are those the batches were formed from, each
   /// with the same order and batch as then, and each batch's material instance is the same.
   bool frameMatchesBatches();
   /// Sorts the frame's decals into their drawing order.
   void sortFrameDecals();
   /// Groups the sorted frame decals into batches.
   void formBatches();
   /// Copies the batch's decals into buffers from the pools; false when none could be had.
   bool fillBatch(Batch& batch, GFXDevice* device);
   /// Takes the buffers the batches were last filled into back for this frame; false (taking
   /// none) when any of them is gone.
   bool reclaimBatchBuffers();
   /// Draws the batches, filling their buffers first when 'refill'.
   void submitBatches(SceneRenderState* state, bool refill);
   /// Forgets the batches, so that the next frame sorts and fills again.
   void forgetBatches();

   class GeometryPool;

   Vector<DecalInstance*> mDecalInstanceVec;
   ClippedPolyList mClipper;
   Vector<DecalInstance*> mDecalQueryList;
   String mDataFileName;
   Resource<DecalDataFile> mData;
   SignalBaseT<void()> mClearSignal;
   Vector<GFXVertBufferRef> mVBs;
   Vector<GFXPrimBufferRef> mPBs;
   Vector<GFXVertBufferRef> mVBPool;
   Vector<GFXPrimBufferRef> mPBPool;
   GeometryPool* mPools[3];
   Vector<Batch> mBatches;
   /// The sorted decals of the batches.
   Vector<SortEntry> mSortEntries;
   /// The frame list, before sorting, that the batches were formed from.
   Vector<DecalInstance*> mBatchedDecals;
   /// Counts changes to any decal's geometry and to the set of decals; the batches hold while it
   /// stays at the count they were formed at.
   U32 mGeometryChanges = 0;
   U32 mBatchedGeometry = 0;
   bool mBatchesFormed = false;
   /// A decal's vertex colours were rewritten in this frame.
   bool mRecoloured = false;
   bool mDirty = false;
};

DefineConsoleType(TypeDecalManager, DecalManager*);
