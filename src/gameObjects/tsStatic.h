#pragma once

// TSStatic: a placed shape file with no datablock. It chooses what answers collision queries
// (nothing, its bounds, the shape's collision meshes or its visible mesh), plays the shape's
// "ambient" sequence while it ticks, can glide in a straight line to a target, and takes material
// changes and a per-object material override. It is a client object on whichever side makes it
// and is never ghosted. Main thread only.

#include "core/resource.h"
#include "core/util/refBase.h"
#include "core/util/str.h"
#include "gameObjects/materialOverrideSlot.h"
#include "gameObjects/moveToTarget.h"
#include "scene/sceneObject.h"
#include "ts/tsShape.h"

#include <memory>

class Material;
class GFXCubemap;
class GFXVertFormat;
class MaterialOverrideUniform;
class PhysicsBody;
class PlanarReflectionOwner;
class SimGroup;
class TSShapeInstance;
class TSThread;
class ViewFrustum;

/// Which mesh data of the shape collision queries use.
enum TSMeshType : S32
{
   TSMeshNone = 0,
   TSMeshBounds = 1,
   TSMeshCollision = 2,
   TSMeshVisible = 3,
};

class TSStatic : public SceneObject
{
   typedef SceneObject Parent;
   friend class TSStaticPhysicsRebuildEvent;

public:
   DECLARE_CONOBJECT(TSStatic);
   static void initPersistFields();

   TSStatic();
   ~TSStatic() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool afterSceneAdd() override;
   void beforeSceneRemove() override;
   void setTransform(const MatrixF& matrix) override;
   void afterScaleChange() override;
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   bool intersectRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   void submitRenderInstances(SceneRenderState* state) override;
   bool needsShadowRegistration() const override;
   void onApplyTeamColors() override;
   void onClearTeamColors() override;
   void collectMaterialInstances(Vector<MatInstance*>& out) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;

   /// Steps the ambient thread (nothing without one).
   void advanceAmbient(F32 seconds);
   /// "moveToTargetInXMs": below 1 ms a jump, else motion over the milliseconds.
   void moveToTargetInXMs(const Point3F& target, F32 milliseconds);
   /// Replaces the material mapped to 'mapTo' in the shape's material list (shared by every object
   /// of the shape); false with its console line when refused.
   bool changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial);
   S32 targetCount() const;
   const char* targetName(S32 index) const;
   /// A plan overlay is drawn by the plan view, not as scenery: true trades the static-shape type
   /// bit for the game's overlay bit 0x4000000, false trades it back; the default mask follows.
   void setPlanOverlay(bool overlay);
   /// Installs 'uniform', or a new one named "<name>_<id>" when null.
   void setupMaterialOverride(MaterialOverrideUniform* uniform);
   MaterialOverrideUniform* materialOverride() const;

   /// Gives every material instance of the shape instance the renderer hooks its material needs
   /// (glow, lens flare, motion blur, reflection) that it has none of yet.
   void attachMaterialHooks();
   /// attachMaterialHooks for every TSStatic of the group and of its sub-groups.
   static void attachMaterialHooksIn(SimGroup* group);

   /// The scale the shape is drawn with; the object's own unless a subclass sizes its drawing.
   virtual Point3F renderScale() const { return mObjScale; }

   TSShapeInstance* shapeInstance() const { return mShapeInstance; }
   TSThread* ambientThread() const { return mAmbientThread; }
   const Vector<S32>& collisionDetails() const { return mCollisionDetails; }
   const Vector<S32>& losDetails() const { return mLOSDetails; }
   TSMeshType collisionType() const { return mCollisionType; }
   bool allowsPlayerStep() const { return mAllowPlayerStep; }
   const MoveToTargetComponent& moveToTarget() const { return mMoveToTarget; }
   /// The body the physics plug-in keeps for the object; null without a plug-in or a collision type.
   PhysicsBody* getPhysicsBody() const { return mPhysicsRep.get(); }
   /// Whether the ambient thread also steps with the frames and with the match's clock.
   virtual bool followsMatchClock() const { return true; }
   const char* shapeName() const { return mShapeName; }

   /// True when the match manager drives scene time: the object then steps its ambient animation
   /// only through ProcessList::advanceStaticAnimation. Set by the match display at start-up.
   static bool (*smDrivesSceneTimeHook)();
   /// The level sky's reflection cube map for reflective materials, or null. Set by the sky box.
   static GFXCubemap* (*smSkyCubemapHook)();
   /// Team colours: asks the team material manager for a tinted list (instance type, object id);
   /// set by the match display; none means team colours do nothing.
   static void (*smApplyTeamColorsHook)(TSStatic* object, S32 instanceType);
   static void (*smClearTeamColorsHook)(TSStatic* object);

   // Console field access.
   static bool setSkinField(void* object, void* address, const char* index, const char* value);
   static const char* getSkinField(void* object, void* address, const char* data);
   static bool setOverrideField(void* object, void* address, const char* index, const char* value);
   static const char* getOverrideField(void* object, void* address, const char* data);

protected:
   /// Loads the shape and makes its instance, collision and ambient thread (again); false with its
   /// console line when there is no shape.
   virtual bool createShape();
   /// Whether the ambient thread stands still in the tick: while the match drives the scene's time.
   virtual bool ambientHeld() const { return drivesSceneTime(); }
   /// The class name that the shape errors begin with.
   virtual const char* shapeErrorPrefix() const { return "TSStatic"; }
   /// Whether "skin" written from script re-skins the shape; a plain static shape, a client object
   /// everywhere, takes none.
   virtual bool takesScriptSkin() const { return false; }
   /// Applies the skin text's pieces to the shape instance, then the material override again.
   void reSkin();
   /// The vertex format a material put on by changeMaterial is prepared for.
   virtual const GFXVertFormat* changedMaterialFormat() const;

private:
   void releaseShape();
   void prepCollision();
   /// Makes the static body of the collision type anew (none without a plug-in or for type none).
   void updatePhysics();
   /// Ticking while "playAmbient" is set and an ambient thread exists.
   void updateTicking();
   void onResourceChanged(const Korvex::Path& path);
   /// The collision type a context of fillPolyList uses.
   TSMeshType polyListType(U32 context) const;
   bool drivesSceneTime() const { return smDrivesSceneTimeHook && smDrivesSceneTimeHook(); }
   /// The view's planes moved into the object's scaled space (world: object to world with scale);
   /// false when the object is flattened along an axis.
   static bool cullingSpace(const MatrixF& world, const ViewFrustum& frustum, PlaneF* out);

   Convex* mConvexList;
   StringTableEntry mShapeName = nullptr;
   StringTableEntry mLoadedName = nullptr;
   Resource<TSShape> mShape;
   Vector<S32> mCollisionDetails;
   Vector<S32> mLOSDetails;
   TSShapeInstance* mShapeInstance = nullptr;
   String mSkinText;
   String mAppliedSkin;
   bool mPlayAmbient = true;
   TSThread* mAmbientThread = nullptr;
   TSMeshType mCollisionType = TSMeshCollision;
   TSMeshType mDecalType = TSMeshCollision;
   bool mAllowPlayerStep = true;
   bool mMeshCulling = false;
   bool mOriginSort = false;
   F32 mRenderNormals = 0.0f;
   S32 mForceDetail = -1;
   std::unique_ptr<PlanarReflectionOwner> mReflector;
   std::unique_ptr<PhysicsBody> mPhysicsRep;
   /// The queued rebuild of the body after a scale change in the editor; 0 when none.
   U32 mPhysicsRebuildEvent = 0;
   bool mIsPlanOverlay = false;
   MoveToTargetComponent mMoveToTarget;
   /// Counted, and null once the override object is deleted.
   StrongWeakRefPtr<MaterialOverrideUniform> mOverride;
   bool mListeningForChanges = false;
};

extern S32 TypeTSMeshType;
