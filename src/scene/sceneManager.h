#pragma once

// SceneManager: the owner of the scene, the one object through which scene objects enter and
// leave the spatial container and the zones, and the entry point of every render of the 3D world.
// A render updates zoning, traverses the zones from the one holding the camera, collects the
// candidates from the container, culls them, lets each survivor submit render instances and runs
// the render pass. The "Scene" module creates it at start-up (with its zone manager, whose root
// zone becomes zone 0) and deletes it at shutdown; deleting it deletes every object still in the
// container.

#include "console/simObject.h"
#include "core/util/genericTimeSource.h"
#include "core/util/signal.h"
#include "core/util/vector.h"
#include "math/mColor.h"
#include "math/mEase.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "scene/sceneRenderState.h"

class LightManager;
class RenderPassManager;
class SceneContainer;
class SceneObject;
class SceneZoneSpace;
class SceneZoneSpaceManager;

/// Something that draws many objects' geometry together (the game's city layouts): it asks for a
/// batched draw while its objects submit, and draws once after every object has submitted.
class SceneDeferredBatch
{
public:
   virtual ~SceneDeferredBatch() = default;
   /// Submits the render instances of the batches gathered this render.
   virtual void renderBatches(SceneRenderState* state) = 0;
};

/// Eases the ambient colour towards a target over a duration of simulation time.
class AmbientLightInterpolator
{
public:
   AmbientLightInterpolator();

   /// Nothing when the colour is the current target; otherwise a transition starts from the
   /// current colour (or, with no duration, the colour applies at once).
   void setTarget(const ColorF& color);
   /// Advances a running transition.
   void update();
   const ColorF& current() const { return mCurrent; }
   const ColorF& target() const { return mTarget; }
   void setDuration(U32 ms) { mDuration = ms; }
   U32 duration() const { return mDuration; }
   void setEase(const EaseF& ease) { mEase = ease; }
   bool isTransitioning() const { return mTransitioning; }

private:
   ColorF mCurrent;
   GenericTimeSource<VirtualMSTimer> mTime;
   U32 mDuration = 2000;
   EaseF mEase;
   U32 mStartTime = 0;
   /// A transition that starts at the clock's first tick is still one.
   bool mTransitioning = false;
   ColorF mStart;
   ColorF mTarget;
};

class SceneManager
{
public:
   typedef SignalBaseT<void(SceneManager*, const SceneRenderState*)> SceneRenderSignal;

   struct FogData
   {
      F32 density = 0.0f;
      F32 densityOffset = 0.0f;
      F32 atmosphereHeight = 0.0f;
      ColorF color = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   };

   /// The water object holding the camera copies its fog record here. The colour starts as the
   /// bytes of -3.4028235e38 (255 255 127 255), the plane as (0, 0, 1, 0).
   struct WaterFogData
   {
      F32 density = 0.0f;
      F32 densityOffset = 0.0f;
      F32 wetDepth = 0.0f;
      F32 wetDarkening = 0.0f;
      ColorI color = ColorI(255, 255, 127, 255);
      PlaneF plane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
      F32 depthGradMax = 0.0f;
   };

   /// What the scene asks of the active light manager; installed by the lighting system.
   struct LightingHooks
   {
      /// Registers the lights seen by the frustum of the state.
      void (*registerLights)(SceneManager* manager, const SceneRenderState* state) = nullptr;
      void (*unregisterLights)(SceneManager* manager) = nullptr;
      /// The sun's ambient colour; false when there is none.
      bool (*sunAmbient)(SceneManager* manager, ColorF* out) = nullptr;
   };
   static void setLightingHooks(const LightingHooks& hooks);

   /// The object the local client controls; null when none.
   typedef SceneObject* (*ControlObjectQuery)();
   static void setControlObjectQuery(ControlObjectQuery query);
   static ControlObjectQuery controlObjectQuery();
   /// The object the local client controls; null when none or no query is set.
   static SceneObject* controlObject();
   /// The control object appended to every render when the culling left it out: only a player
   /// is; null when the control object is none or no player.
   static void setRenderedControlQuery(ControlObjectQuery query);
   static ControlObjectQuery renderedControlQuery();

   /// Draws a wireframe box (centre, size, colour) for "$Scene::renderBoundingBoxes"; installed
   /// by the drawing utility.
   typedef void (*WireCubeDrawer)(const Point3F& center, const Point3F& size, const ColorI& color);
   static void setWireCubeDrawer(WireCubeDrawer drawer);

   explicit SceneManager(SceneContainer* container, bool useZones = true);
   ~SceneManager();
   SceneManager(const SceneManager&) = delete;
   SceneManager& operator=(const SceneManager&) = delete;

   /// The one scene manager, or null outside the "Scene" module's life.
   static SceneManager* global();
   static void createGlobal();
   static void destroyGlobal();

   /// Sets the object's manager, adds it to the container and the zones (but for the root zone)
   /// and calls its afterSceneAdd.
   void insertObject(SceneObject* object);
   /// Calls beforeSceneRemove, takes the object out of the container and the zones and clears
   /// its manager.
   void extractObject(SceneObject* object);
   /// The object's world box changed: its bins and zones follow.
   void rebinObject(SceneObject* object);

   SceneContainer* getContainer() const { return mContainer; }
   SceneZoneSpaceManager* getZoneManager() const { return mZoneManager; }
   bool isClient() const { return true; }

   // --- rendering -----------------------------------------------------------------------------
   /// Renders the scene for the device's current view.
   void renderView(ScenePassType passType, U32 objectMask);
   /// Renders with lights and the scene render signals.
   void renderScene(SceneRenderState* state, U32 objectMask, SceneZoneSpace* baseZoneSpace = nullptr,
                    U32 baseZone = 0);
   /// The culling and submission alone, for shadow maps and reflections.
   void renderSceneNoLights(SceneRenderState* state, U32 objectMask, SceneZoneSpace* baseZoneSpace = nullptr,
                            U32 baseZone = 0);
   /// The pass named "DiffuseRenderPassManager"; a fatal assertion when there is none.
   RenderPassManager* fetchDefaultRenderPass();
   SceneRenderState* getCurrentRenderState() const { return mCurrentRenderState; }
   /// Appends to the list drawn after every object of the current render has submitted.
   void addDeferredBatch(SceneDeferredBatch* batch) { mDeferredBatches.push_back(batch); }
   /// Asks every pending batch to draw, in the order they asked, and empties the list.
   void renderDeferredBatches(SceneRenderState* state);
   U32 getRenderCount() const { return mRenderCount; }
   /// The number of the frame being drawn, moved on by the canvas once per drawn frame before
   /// anything of it is drawn. It starts at 1, so a stamp of 0 means never. Objects stamp
   /// themselves with it when they are drawn or hear from the server, and client-side work that
   /// runs only on what is seen compares against it; it counts frames, not time, so it is the
   /// same whether a packet was read before the pass's ticks or during them (demo playback).
   static U32 frameStamp() { return smFrameStamp; }
   static void advanceFrameStamp() { smFrameStamp++; }
   static SceneRenderSignal& getSceneRenderSignal();
   static SceneRenderSignal& getScenePostRenderSignal();

   // --- state other subsystems read and write -------------------------------------------------
   AmbientLightInterpolator& ambientLight() { return mAmbientLight; }
   const FogData& getFogData() const { return mFogData; }
   FogData& fogData() { return mFogData; }
   WaterFogData& waterFogData() { return mWaterFogData; }
   const MatrixF& getNonClipProjection() const { return mNonClipProjection; }
   void setNonClipProjection(const MatrixF& projection) { mNonClipProjection = projection; }
   bool usePostEffectFog() const { return mPostEffectFog; }
   void setPostEffectFog(bool on) { mPostEffectFog = on; }
   const Point2I& getDisplayTargetResolution() const { return mDisplayTargetResolution; }
   void setDisplayTargetResolution(const Point2I& extent) { mDisplayTargetResolution = extent; }
   LightManager* getLightManager() const { return mLightManager; }
   /// The manager is being deleted: the scene has no light manager after it.
   void lightManagerGone(const LightManager* manager);
   /// Switches to the named light manager: true when it was found and runs (at once when it already
   /// is this scene's manager); the previous manager is deactivated before the new one activates.
   bool setLightManager(const char* name);
   F32 getVisibleDistance() const { return mVisibleDistance; }
   void setVisibleDistance(F32 distance) { mVisibleDistance = distance; }
   F32 getNearClip() const { return mNearClip; }
   void setNearClip(F32 distance) { mNearClip = distance; }

   // --- the world editor ----------------------------------------------------------------------
   static bool isEditorEnabled();
   static void setEditorEnabled(bool enabled);

   // --- "$Scene::" switches -------------------------------------------------------------------
   static bool smLockCull;
   static U32 smFrameStamp;
   static bool smDisableTerrainOcclusion;
   static bool smDisableZoneCulling;
   static bool smRenderBoundingBoxes;
   static S32 smMaxOccludersPerZone;
   static F32 smOccluderMinWidthPercentage;
   static F32 smOccluderMinHeightPercentage;
   /// Binds the switches to their console variables.
   static void registerConsoleVariables();

private:
   void cullAndRenderScene(SceneRenderState* state, U32 objectMask, SceneZoneSpace* baseZoneSpace,
                           U32 baseZone);
   void updateAmbientLight(SceneRenderState* state, SceneZoneSpace* baseZoneSpace);
   void renderBoundingBoxes(U32 count);

   SceneContainer* mContainer;
   SceneZoneSpaceManager* mZoneManager = nullptr;
   MatrixF mNonClipProjection;
   bool mPostEffectFog = true;
   Point2I mDisplayTargetResolution;
   SceneRenderState* mCurrentRenderState = nullptr;
   F32 mVisibleDistance = 500.0f;
   F32 mNearClip = 0.1f;
   FogData mFogData;
   WaterFogData mWaterFogData;
   LightManager* mLightManager = nullptr;
   AmbientLightInterpolator mAmbientLight;
   /// Weak: a deleted pass is looked up again.
   SimObjectPtr<SimObject> mDefaultRenderPass;
   Vector<SceneObject*> mBatchList;
   Vector<SceneDeferredBatch*> mDeferredBatches;
   U32 mRenderCount = 0;
};
