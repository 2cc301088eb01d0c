#pragma once

// SceneObject: the base of everything that has a place in the 3D world. It keeps the object's
// transform, scale and bounds in object and world space, its type mask (what kind of object it is
// for searches and casts), its object flags, its mount relation to other scene objects and its
// membership in the scene: the scene manager, the bins of the scene container and the scene
// trackers. Being registered does not put an object into the scene: a class calls attachToScene
// from its onAdd when it is ready to be found and drawn, and detachFromScene from its onRemove.
//
// The server replicates the object flags and the mount to clients (update bits 4 and 8); scale
// changes mark bit 2 for subclasses that replicate it. Main thread only.

#include "core/util/signal.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "scene/objectTypes.h"
#include "scene/processObject.h"
#include "sim/netObject.h"

class AbstractPolyList;
class BitStream;
class Convex;
class MatInstance;
class NetConnection;
class SceneContainer;
class SceneManager;
class SceneObject;
class SceneObjectLink;
class SceneObjectLightingPlugin;
class SceneRenderState;
class SFXAmbience;
class SimPersistID;
struct RayHitInfo;
struct SceneBinRef;
struct SceneZoneRef;

/// An optional attachment of a scene object that sends its own state at the end of the object's
/// update (under the update bit it is given) and forgets it when a datablock replaces an earlier
/// one. Both sides of a connection must carry one for the stream to stay in step.
class SceneObjectNetExtension
{
public:
   virtual ~SceneObjectNetExtension() = default;
   /// Writes the attachment's state; returns the mask bits still to send.
   virtual U32 packUpdate(SceneObject* object, U32 updateBit, NetConnection* connection, U32 mask,
                          BitStream* stream) = 0;
   virtual void unpackUpdate(SceneObject* object, NetConnection* connection, BitStream* stream) = 0;
   virtual void reset() {}
};

class SceneObject : public NetObject, public ProcessObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(SceneObject);

   /// Update-mask bits; subclasses use NextFreeMask and up.
   enum UpdateMask : U32
   {
      InitialUpdateMask = 1,
      ScaleMask = 2,
      FlagMask = 4,
      MountedMask = 8,
      NextFreeMask = 16,
   };

   /// Object flags.
   enum ObjectFlag : U32
   {
      RenderEnabledFlag = 1,
      SelectionEnabledFlag = 2,
      /// Set by scene spaces.
      SpaceFlag = 4,
      /// Set by occlusion volumes.
      OccluderFlag = 8,
   };

   /// The bounds of an object with global bounds, on every axis.
   static constexpr F32 GlobalBoundsExtent = 1e10f;
   /// Scale components below this count as this when dividing by the scale.
   static constexpr F32 MinScaleComponent = 1e-4f;

   SceneObject();
   ~SceneObject() override;

   static void initPersistFields();

   // --- SimObject and NetObject ---------------------------------------------------------------------
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   /// Hiding leaves the scene (and the shadow casters and, for objects scope-always at add, the
   /// ghost-always set); showing comes back.
   void markHidden(bool hidden) override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void queryScope(NetConnection* connection, ScopeQuery* query) override;

   // --- hooks and queries of the class --------------------------------------------------------------
   virtual void afterScaleChange() {}
   /// Called by the scene manager as the object enters the scene.
   virtual bool afterSceneAdd() { return true; }
   virtual void beforeSceneRemove() {}
   /// The highest value the object flags take; it decides their width on the wire.
   virtual U32 getObjectFlagMax() const { return 31; }
   virtual bool isRenderedInMaps() const { return true; }
   virtual void restoreDefaultTypeMask() { mTypeMask = mDefaultTypeMask; }
   virtual void suspendCollision() { mCollisionSuspendCount++; }
   virtual void resumeCollision()
   {
      if (mCollisionSuspendCount > 0)
         mCollisionSuspendCount--;
   }
   virtual void notifyCollision(SceneObject* object, const Point3F& relativeVelocity) {}
   virtual bool isRigidBody() const { return false; }
   virtual Point3F momentumOf() const { return Point3F::Zero; }
   virtual void assignMomentum(const Point3F& momentum) {}
   virtual F32 massOf() const { return 1.0f; }
   virtual bool displaceObject(const Point3F& displacement) { return false; }
   virtual const MatrixF& transformRef() const { return mObjToWorld; }
   virtual void setTransform(const MatrixF& matrix);
   virtual void setScale(const Point3F& scale);
   virtual void refreshNetworkState() {}
   virtual void applyRenderTransform(const MatrixF& matrix);
   /// Adds collision convexes near 'box' to the working list of 'convex'.
   virtual void collectConvexes(const Box3F& box, Convex* convex) {}
   /// Adds the object's polygons inside the box or sphere to the list.
   virtual bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere)
   {
      return false;
   }
   /// The ray tests take start and end in object space (scale divided out).
   virtual bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) { return false; }
   virtual bool intersectRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info)
   {
      return intersectRay(start, end, info);
   }
   virtual void buildSilhouette(const SceneRenderState* state, Vector<Point3F>& outPoints) {}
   /// Half-open: the maximum faces of the boxes are outside.
   virtual bool pointInside(const Point3F& point) const;
   /// Slab test of the object box, start and end in object space; fails when start is inside.
   virtual bool collideBox(const Point3F& start, const Point3F& end, RayHitInfo* info);
   virtual Point3F transformPosition() const { return mObjToWorld.getPosition(); }
   virtual Point3F getVelocity() const { return Point3F::Zero; }
   virtual void setVelocity(const Point3F& velocity) {}
   virtual void applyImpulse(const Point3F& position, const Point3F& impulse) {}
   virtual void applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude) {}
   virtual F32 boxDistanceTo(const Point3F& point) const;

   // --- mounting ------------------------------------------------------------------------------------
   /// Mounts 'child' on this object. False (with a console error) when the child is this object or
   /// one of its mount ancestors: a cycle would make every walk of the mount tree endless.
   virtual bool attachMountedObject(SceneObject* child, S32 node, const MatrixF& transform);
   virtual void detachMountedObject(SceneObject* child);
   virtual void detachFromMount();
   virtual void onMount(SceneObject* parent, S32 node);
   virtual void onUnmount(SceneObject* parent, S32 node);
   virtual void mountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const;
   virtual void renderMountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const;
   virtual SceneObject* mountParent() const { return mMountParent; }
   virtual SceneObject* nextMountSibling() const { return mNextMountSibling; }
   virtual SceneObject* firstMountedChild() const { return mFirstMountedChild; }
   virtual S32 mountNodeIndex() const { return mMountNode; }
   /// Resolves a pending mount persistent id, then answers whether a parent is set.
   virtual bool hasMount();
   virtual S32 mountedChildCount() const;
   virtual SceneObject* mountedChildAt(S32 index) const;
   virtual S32 mountedChildNodeAt(S32 index) const;
   virtual SceneObject* mountedChildOnNode(S32 node) const;

   virtual SFXAmbience* getSoundAmbience() const { return nullptr; }
   virtual void submitRenderInstances(SceneRenderState* state) {}
   virtual bool needsShadowRegistration() const { return false; }
   /// A registered, not savable copy of this object, added to 'group' (when given) and appended to
   /// 'selection' (when given); null when the copy cannot be registered.
   virtual SceneObject* duplicateObject(SimGroup* group, Vector<SimObjectPtr<SceneObject>>* selection,
                                        const char* name);
   virtual void onApplyTeamColors() {}
   virtual void onClearTeamColors() {}
   virtual void collectMaterialInstances(Vector<MatInstance*>& out) {}
   /// Whether the object's scale follows the encounter render scale (particle emitters, prefabs).
   virtual void setUseRenderScale(bool use) {}
   /// Whether what the object plays has ended; plain objects always have.
   virtual bool hasFinished() const { return true; }

   // --- the scene -----------------------------------------------------------------------------------
   /// Enters the one scene manager when outside it.
   void attachToScene();
   void detachFromScene();
   SceneManager* getSceneManager() const { return mSceneManager; }
   void setSceneManager(SceneManager* manager) { mSceneManager = manager; }
   SceneContainer* getContainer() const { return mContainer; }

   /// Sets the render-enabled flag (and the shadow-caster registration); marks bit 4.
   void setObjectFlagBit0(bool on);
   U32 getObjectFlags() const { return mObjectFlags; }
   void setObjectFlags(U32 flags) { mObjectFlags = flags; }
   bool isRenderEnabled() const { return (mObjectFlags & RenderEnabledFlag) != 0; }
   bool isSelectionEnabled() const;
   /// The flag together with the class's "$<class>::isRenderable" and "isSelectable" switches.
   bool isRenderable() const
   {
      if (!isRenderEnabled())
         return false;
      const AbstractClassRep* rep = mClassRep ? mClassRep : getOwnClassRep();
      return !rep || rep->mRenderEnabled;
   }
   bool isSelectable() const;

   U32 getTypeMask() const { return mTypeMask; }
   void setTypeMask(U32 mask) { mTypeMask = mask; }
   U32 getDefaultTypeMask() const { return mDefaultTypeMask; }
   void setDefaultTypeMask(U32 mask) { mDefaultTypeMask = mask; }
   U32 getCollisionSuspendCount() const { return mCollisionSuspendCount; }
   U8 getRenderType() const { return mRenderType; }
   void setRenderType(U8 type) { mRenderType = type; }

   // --- placement and bounds ------------------------------------------------------------------------
   /// Keeps the rotation, replaces the translation.
   void placeAt(const Point3F& position);
   /// The inverse of the transform, computed when first asked for after a change.
   const MatrixF& getWorldTransform() const
   {
      if (mWorldToObjStale)
         refreshWorldToObj();
      return mWorldToObj;
   }
   const Point3F& getScale() const { return mObjScale; }
   const Box3F& getObjBox() const { return mObjBox; }
   void setObjBox(const Box3F& box) { mObjBox = box; }
   const Box3F& getWorldBox() const { return mWorldBox; }
   const SphereF& getWorldSphere() const { return mWorldSphere; }
   Point3F getBoxCenter() const { return mWorldBox.getCenter(); }
   const MatrixF& getRenderTransform() const
   {
      return mRenderSharesTransform ? mObjToWorld : mRenderObjToWorld;
   }
   /// The inverse of the render transform, computed when first asked for after a change.
   const MatrixF& getRenderWorldTransform() const
   {
      if (mRenderWorldToObjStale)
         refreshRenderWorldToObj();
      return mRenderWorldToObj;
   }
   const Box3F& getRenderWorldBox() const { return mRenderWorldBox; }
   const SphereF& getRenderWorldSphere() const { return mRenderWorldSphere; }
   Point3F getDrawPosition() const { return getRenderTransform().getPosition(); }
   bool isGlobalBounds() const { return mGlobalBounds; }
   /// Asks the processor to start loading what container walks and culling read of the object
   /// (the fields kept together below, its class's render switch included), so that walks over
   /// many objects overlap their cache misses.
   void prefetchCullingData() const
   {
      __builtin_prefetch(&mTypeMask);
      __builtin_prefetch(&mClassRep);
   }
   /// Starts loading what showing or hiding the object writes (the flags beside the type masks,
   /// the net dirty mask), so that a pool showing or hiding many objects overlaps their misses.
   void prefetchShowState() const
   {
      __builtin_prefetch(&mObjectFlags, 1);
      prefetchDirtyState();
   }
   /// Starts loading what placing and drawing the object reads, in steps a caller issues some
   /// objects ahead of the one it is working on: step 0 the object's own fields (best once the
   /// line holding its class table has arrived, as the call reads it), step 1 what they point at.
   /// This class loads its flags, net state and transform at step 0.
   virtual void prefetchDrawState(U32 step) const;
   /// Starts loading the first zone link of an object in several zones, which culling follows
   /// (an object in one zone is culled from its onlyZone()). Best once the object itself has had
   /// time to arrive.
   void prefetchZoneLinks() const
   {
      if (mOnlyZone == NotInOneZone && mZoneRefHead)
         __builtin_prefetch(mZoneRefHead);
   }
   /// Makes the object infinitely large for searches and culling.
   void useGlobalBounds();
   /// World box and sphere from the object box, scale and transform; updates the trackers.
   void updateWorldBounds();
   /// Object box from the world box.
   void deriveObjectBoxFromWorldBox();
   /// A world point in object space: the inverse transform, then the scale divided out (components
   /// below 1e-4 in size count as 1e-4 with their sign).
   Point3F worldToObjectSpace(const Point3F& point) const;

   // --- mount members -------------------------------------------------------------------------------
   const MatrixF& getMountTransform() const { return mMountTransform; }
   SimPersistID* getMountPersistentId() const { return mMountPID; }
   /// Sets the mount persistent id (one count held); the object is unmounted first.
   void assignMountPersistentId(SimPersistID* identity);

   // --- process-list part ---------------------------------------------------------------------------
   /// The hook the process lists install: puts an object that starts ticking into the list of its
   /// side (ghosts the client's, everything else the server's).
   typedef void (*TickingHook)(SceneObject* object);
   static void setTickingHook(TickingHook hook);
   /// Switching on unlinks the object and inserts it into its side's list; switching off unlinks
   /// it; asking for the state it has does nothing.
   void enableTicking(bool on) override;
   /// Keeps one reference to the object to tick after; a dependency of 'object' on this one is
   /// dropped (no two-object cycle) and this object's list reorders at its next advance.
   void tickAfter(ProcessObject* object) override;
   void clearTickAfter() override;
   ProcessObject* tickAfterTarget() override;

   // --- shadow casters ------------------------------------------------------------------------------
   /// The shadow-map manager's list of casters, reached through the hooks it installs.
   struct ShadowCasterHooks
   {
      void (*add)(SceneObject* object) = nullptr;
      void (*remove)(SceneObject* object) = nullptr;
   };
   static void setShadowCasterHooks(const ShadowCasterHooks& hooks);
   bool isRegisteredForShadows() const { return mShadowRegistered; }
   bool hasPlaneReflector() const { return mHasPlaneReflector; }
   void setHasPlaneReflector(bool has) { mHasPlaneReflector = has; }

   // --- lighting plugin -----------------------------------------------------------------------------
   /// What the active light manager keeps on the object (its projected shadow); not owned here.
   SceneObjectLightingPlugin* getLightingPlugin() const { return mLightPlugin; }
   void setLightingPlugin(SceneObjectLightingPlugin* plugin) { mLightPlugin = plugin; }

   // --- network extension ---------------------------------------------------------------------------
   SceneObjectNetExtension* netExtension() const { return mNetExtension; }
   /// Takes the extension (null drops it); an earlier one is deleted.
   void setNetExtension(SceneObjectNetExtension* extension);

   // --- tracker links -------------------------------------------------------------------------------
   SceneObjectLink* firstTrackerLink() const { return mTrackerLinks; }
   void setFirstTrackerLink(SceneObjectLink* link) { mTrackerLinks = link; }

   // --- custom render bins --------------------------------------------------------------------------
   /// The render pass manager's table of custom bins, reached through the hooks it installs: the
   /// 1-based slot of a bin named by an interned name (0 for none) and the name of a slot.
   struct RenderBinNames
   {
      U8 (*indexOf)(StringTableEntry name) = nullptr;
      const char* (*nameOf)(U8 slot) = nullptr;
   };
   static void setRenderBinNames(const RenderBinNames& names);

   // --- process-wide signals ------------------------------------------------------------------------
   /// Raised at the end of a successful add and at the start of a removal.
   static SignalBaseT<void(SceneObject*)>& sceneObjectAddedSignal();
   static SignalBaseT<void(SceneObject*)>& sceneObjectRemovedSignal();

   /// Whether duplicates come out selectable; true unless changed.
   static bool sDuplicatesSelectable;

   // --- zones ---------------------------------------------------------------------------------------
   /// The head of the object's list of zone links (newest first).
   SceneZoneRef* firstZoneRef() const { return mZoneRefHead; }
   static constexpr U32 NotInOneZone = 0xFFFFFFFF;
   /// The object's zone while it is in exactly one, else NotInOneZone: culling reads it beside the
   /// object's other culling data instead of following the zone link.
   U32 onlyZone() const { return mOnlyZone; }
   U32 getNumCurrZones() const { return mNumCurrZones; }
   /// Queued for zoning.
   bool isZoningDirty() const { return mZoningDirty; }

protected:
   friend class SceneContainer;
   friend class SceneZoneSpaceManager;

   /// Adds or removes the object from the shadow casters, keeping the mark.
   void registerForShadows(bool on);
   /// Registers a client object in the scene as a shadow caster, or takes it out, by what it
   /// draws now: for objects whose shape or materials change after they entered the scene.
   void refreshShadowRegistration();
   /// Mounts on the object the mount persistent id names, when it is a scene object.
   void refreshMount();
   /// True when 'object' is this one or one of its mount ancestors.
   bool isMountAncestorOrSelf(const SceneObject* object) const;
   /// Compute the inverses that changed since they were last asked for.
   void refreshWorldToObj() const;
   void refreshRenderWorldToObj() const;
   /// For a class that builds its new transform where it lives, not overriding setTransform:
   /// every element is written there, then transformWritten() does what setTransform does after
   /// taking the matrix.
   MatrixF& transformInPlace() { return mObjToWorld; }
   void transformWritten();

   // Script-face accessors (sceneObjectConsole.cpp).
   static bool setFieldPosition(void* object, void* address, const char* index, const char* value);
   static bool setFieldRotation(void* object, void* address, const char* index, const char* value);
   static bool setFieldScale(void* object, void* address, const char* index, const char* value);
   static bool setFieldRenderEnabled(void* object, void* address, const char* index, const char* value);
   static bool setFieldSelectionEnabled(void* object, void* address, const char* index, const char* value);
   static bool setFieldMountPID(void* object, void* address, const char* index, const char* value);
   static bool setFieldMapSelectable(void* object, void* address, const char* index, const char* value);
   static bool setFieldMinimapRenderable(void* object, void* address, const char* index, const char* value);
   static bool setFieldRenderType(void* object, void* address, const char* index, const char* value);
   static const char* getFieldRenderType(void* object, void* address, const char* index);
   static const char* getFieldMapSelectable(void* object, void* address, const char* index);
   static const char* getFieldMinimapRenderable(void* object, void* address, const char* index);
   static const char* getFieldRenderEnabled(void* object, void* address, const char* index);
   static const char* getFieldSelectionEnabled(void* object, void* address, const char* index);

   // What every container walk and culling test reads of each object, kept together so a walk over
   // thousands of objects touches one or two cache lines of each instead of four.
   SceneZoneRef* mZoneRefHead = nullptr;
   // Sixteen bytes on a sixteen-byte boundary, so in one cache line: pooled objects shown and
   // hidden every frame set the flags, restore the mask from the default one and compare the
   // shadow registration; every drawn object reads its bin with the flags.
   bool mGlobalBounds = false;
   bool mHasPlaneReflector = false;
   bool mShadowRegistered = false;
   U8 mRenderType = 0;
   U32 mTypeMask = DefaultObjectType;
   U32 mDefaultTypeMask = DefaultObjectType;
   U32 mObjectFlags = RenderEnabledFlag | SelectionEnabledFlag;
   U32 mContainerStamp = 0;
   U32 mCollisionSuspendCount = 0;
   Box3F mWorldBox;
   /// Kept by the zone manager with the zone links.
   U32 mOnlyZone = NotInOneZone;
   /// getOwnClassRep(), kept by the container when the object joins it, so that culling reads the
   /// class's render switch without the object's class pointer; null until then.
   const AbstractClassRep* mClassRep = nullptr;

   // Container place and bin fields, owned by the container.
   SceneContainer* mContainer = nullptr;
   SceneBinRef* mBinRefHead = nullptr;
   /// The object's place in the container's object array.
   U32 mContainerIndex = 0;
   S32 mBinMinX = -1;
   S32 mBinMaxX = -1;
   S32 mBinMinY = -1;
   S32 mBinMaxY = -1;

   SceneManager* mSceneManager = nullptr;
   SceneObjectLink* mTrackerLinks = nullptr;

   // What a move writes and reads, after the container's fields and before the rest: an object
   // that moves every frame touches these lines and no others of its scene state. The inverses
   // wait for a question in object space, and the render transform of its own is read only while
   // the rendering is placed elsewhere, so they lie with the cold members.
   /// The render transform is the object's own (mObjToWorld): set when setTransform places the
   /// rendering where the object is, so that an object moved every frame does not copy its
   /// matrix; cleared when the rendering is placed elsewhere. Nothing writes mObjToWorld but to
   /// set the transform (or before the object is first placed), so the two never part silently.
   /// Read by every draw with the matrix, so it lies just before it.
   bool mRenderSharesTransform = false;
   /// Set while setTransform hands its own matrix to applyRenderTransform.
   bool mRenderFollowsTransform = false;
   /// The inverses no longer match mObjToWorld and mRenderObjToWorld.
   mutable bool mWorldToObjStale = false;
   mutable bool mRenderWorldToObjStale = false;
   MatrixF mObjToWorld;
   Point3F mObjScale = Point3F(1.0f, 1.0f, 1.0f);
   Box3F mObjBox;
   SphereF mWorldSphere;
   Box3F mRenderWorldBox;
   SphereF mRenderWorldSphere;

   SceneObjectLightingPlugin* mLightPlugin = nullptr;
   /// Owned; see SceneObjectNetExtension.
   SceneObjectNetExtension* mNetExtension = nullptr;

   SceneObject* mFirstMountedChild = nullptr;
   SceneObject* mMountParent = nullptr;
   SceneObject* mNextMountSibling = nullptr;
   S32 mMountNode = -1;
   MatrixF mMountTransform;
   SimPersistID* mMountPID = nullptr;

   // Zone links, owned by the zone manager.
   bool mZoningDirty = false;
   U32 mNumCurrZones = 0;

   /// Read through getWorldTransform: most moves are never followed by a question in object
   /// space, so the inverse waits for one (mWorldToObjStale).
   mutable MatrixF mWorldToObj;
   mutable MatrixF mRenderWorldToObj;
   MatrixF mRenderObjToWorld;

   SimObjectPtr<SceneObject> mAfterObject;

   bool mScopeAlwaysAtAdd = false;
   /// What the console formats for the boolean fields before their accessors give the real value.
   bool mBoolFieldScratch = false;
   /// The same for the render type's text.
   const char* mTextFieldScratch = "";
};
