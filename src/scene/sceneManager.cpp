/*
 * Runs a scene's render passes and keeps the objects, zones, light manager and ambient light they
 * depend on. A render travels from renderView through renderScene, which brackets the work with
 * the light hooks and the two render signals, to cullAndRenderScene. There the zones are brought
 * up to date and traversed, the container is searched for objects that survive culling, and the
 * resulting batch list goes to the render state. Objects must enter through insertObject and leave
 * through extractObject, so that container and zone manager agree on what is in the scene. Console
 * variables, hooks and the editor flag are shared by all scenes.
 */
#include "scene/sceneManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "platform/platformAssert.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"
#include "scene/zones/sceneRootZone.h"
#include "scene/zones/sceneTraversalState.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Null before the module's initialize and again after its shutdown, so users of global() have to
// allow for null at those times.
SceneManager* gSceneManager = nullptr;
bool gEditorEnabled = false;
// The hooks and the callbacks below may stay unset; each one is tested before it is called, and an
// unset one skips its step.
SceneManager::LightingHooks gLightingHooks;
SceneManager::ControlObjectQuery gControlObjectQuery = nullptr;
SceneManager::ControlObjectQuery gRenderedControlQuery = nullptr;
SceneManager::WireCubeDrawer gWireCubeDrawer = nullptr;

/// The view culling stays on while "$Scene::lockCull" is set; before the first diffuse render it
/// is the default view.
SceneViewState& lockedView()
{
   static SceneViewState view;
   return view;
}

// Ties the global scene to engine startup and shutdown; the static instance below puts the module
// in place before main runs.
class SceneModule : public Module
{
public:
   SceneModule()
   {
      addDependency(ModeInitialize, DependencyAfter, "Sim");
      // Deleting the objects left in the scene needs the sim.
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "Scene"; }
   void initialize() override
   {
      SceneManager::registerConsoleVariables();
      SceneManager::createGlobal();
   }
   void shutdown() override { SceneManager::destroyGlobal(); }
};
SceneModule gSceneModule;
} // namespace

bool SceneManager::smLockCull = false;
U32 SceneManager::smFrameStamp = 1;
bool SceneManager::smDisableTerrainOcclusion = false;
bool SceneManager::smDisableZoneCulling = false;
bool SceneManager::smRenderBoundingBoxes = false;
S32 SceneManager::smMaxOccludersPerZone = 4;
F32 SceneManager::smOccluderMinWidthPercentage = 0.1f;
F32 SceneManager::smOccluderMinHeightPercentage = 0.1f;

void SceneManager::registerConsoleVariables()
{
   // Binding passes the address of the static itself, so a change from the console takes effect
   // the next time the code reads the flag.
   Con::bindTypedVariable("$Scene::lockCull", TypeBool, &smLockCull,
                          "Debug tool which locks the frustum culling to the current camera location.\n"
                          "@ingroup Rendering\n");
   Con::bindTypedVariable(
       "$Scene::disableTerrainOcclusion", TypeBool, &smDisableTerrainOcclusion,
       "Used to disable the somewhat expensive terrain occlusion testing.\n@ingroup Rendering\n");
   Con::bindTypedVariable("$Scene::disableZoneCulling", TypeBool, &smDisableZoneCulling,
                          "If true, zone culling will be disabled and the scene contents will only be culled "
                          "against the root frustum.\n\n@ingroup Rendering\n");
   Con::bindTypedVariable("$Scene::renderBoundingBoxes", TypeBool, &smRenderBoundingBoxes,
                          "If true, the bounding boxes of objects will be displayed.\n\n@ingroup Rendering");
   Con::bindTypedVariable(
       "$Scene::maxOccludersPerZone", TypeS32, &smMaxOccludersPerZone,
       "Maximum number of occluders that will be concurrently allowed into the scene culling "
       "state of any given zone.\n\n@ingroup Rendering");
   Con::bindTypedVariable("$Scene::occluderMinWidthPercentage", TypeF32, &smOccluderMinWidthPercentage,
                          "TODO\n\n@ingroup Rendering");
   Con::bindTypedVariable("$Scene::occluderMinHeightPercentage", TypeF32, &smOccluderMinHeightPercentage,
                          "TODO\n\n@ingroup Rendering");
}

void SceneManager::setLightingHooks(const LightingHooks& hooks)
{
   gLightingHooks = hooks;
}

void SceneManager::setControlObjectQuery(ControlObjectQuery query)
{
   gControlObjectQuery = query;
}

SceneManager::ControlObjectQuery SceneManager::controlObjectQuery()
{
   return gControlObjectQuery;
}

SceneObject* SceneManager::controlObject()
{
   return gControlObjectQuery ? gControlObjectQuery() : nullptr;
}

void SceneManager::setRenderedControlQuery(ControlObjectQuery query)
{
   gRenderedControlQuery = query;
}

SceneManager::ControlObjectQuery SceneManager::renderedControlQuery()
{
   return gRenderedControlQuery;
}

void SceneManager::setWireCubeDrawer(WireCubeDrawer drawer)
{
   gWireCubeDrawer = drawer;
}

bool SceneManager::isEditorEnabled()
{
   return gEditorEnabled;
}

void SceneManager::setEditorEnabled(bool enabled)
{
   gEditorEnabled = enabled;
}

// --- ambient light ---------------------------------------------------------------------------------

AmbientLightInterpolator::AmbientLightInterpolator()
    : mCurrent(0.1f, 0.1f, 0.1f, 1.0f), mStart(0.1f, 0.1f, 0.1f, 1.0f), mTarget(0.1f, 0.1f, 0.1f, 1.0f)
{
   mTime.start();
}

// Begins a fade from the colour shown now to the new one; update() moves it along and current() is
// read by updateAmbientLight.
void AmbientLightInterpolator::setTarget(const ColorF& color)
{
   // The same target arrives again with each diffuse render. Restarting the fade each time would
   // reset its start time and it would never finish.
   if (color == mTarget)
      return;
   if (mDuration == 0)
   {
      mCurrent = color;
      mTarget = color;
      return;
   }
   // Brings mCurrent up to this moment first, so a fade interrupted halfway continues from the
   // colour on screen instead of jumping.
   update();
   mStart = mCurrent;
   mTarget = color;
   mStartTime = mTime.getPosition();
   mTransitioning = true;
}

void AmbientLightInterpolator::update()
{
   if (!mTransitioning)
      return;
   const U32 elapsed = mTime.getPosition() - mStartTime;
   if (elapsed < mDuration)
   {
      // Time is scaled to 0..1 and f is the weight of the target. With a start red of 0.1, a
      // target of 0.5 and f = 0.25, red becomes 0.075 + 0.125 = 0.2.
      const F32 f = mEase.evaluate(F32(elapsed) / F32(mDuration), 0.0f, 1.0f, 1.0f);
      mCurrent.red = mStart.red * (1.0f - f) + mTarget.red * f;
      mCurrent.green = mStart.green * (1.0f - f) + mTarget.green * f;
      mCurrent.blue = mStart.blue * (1.0f - f) + mTarget.blue * f;
      mCurrent.alpha = mStart.alpha * (1.0f - f) + mTarget.alpha * f;
      return;
   }
   // Once the duration has passed, the target is copied exactly, leaving no rounding error from
   // the blend, and later calls return at once.
   mTransitioning = false;
   mCurrent = mTarget;
}

// --- the manager -----------------------------------------------------------------------------------

SceneManager::SceneManager(SceneContainer* container, bool useZones) : mContainer(container)
{
   if (useZones)
   {
      mZoneManager = new SceneZoneSpaceManager(container);
      // The root zone goes through insertObject for its manager link and afterSceneAdd; that
      // method keeps it out of the container and the zone registration.
      insertObject(mZoneManager->getRootZone());
   }
}

SceneManager::~SceneManager()
{
   // The manager active for this scene goes out of service with it; one that another scene has
   // activated since is left running.
   if (mLightManager && mLightManager->getSceneManager() == this)
      mLightManager->deactivate();
   // Every manager forgets the scene, not only its own: a manager can be activated for a scene
   // directly, without the scene naming it.
   const String names = LightManager::getLightManagerNames();
   // text points into names, so the local string has to live through the loop. Each pass takes the
   // characters before a tab as one name: "A\tB\t" yields A, then B.
   const char* text = names.chars();
   for (const char* tab = std::strchr(text, '\t'); tab; text = tab + 1, tab = std::strchr(text, '\t'))
      if (LightManager* manager = LightManager::findByName(String(text, U32(tab - text)).chars()))
         manager->forgetScene(this);
   if (mLightManager)
      mLightManager->forgetScene(this);
   // The root zone is not in the container, so it is taken out by hand. The zone manager is
   // deleted last because extractObject still uses it for objects leaving the scene.
   if (mZoneManager)
      extractObject(mZoneManager->getRootZone());
   mContainer->deleteAllObjects();
   delete mZoneManager;
}

// Clears the link when the given manager is the one in use, so no dangling pointer stays behind;
// for any other manager nothing changes.
void SceneManager::lightManagerGone(const LightManager* manager)
{
   if (mLightManager == manager)
      mLightManager = nullptr;
}

// Switches the scene to the named manager. An unknown or incompatible one returns false and leaves
// the current manager running; naming the current one returns true without activating it again.
bool SceneManager::setLightManager(const char* name)
{
   LightManager* manager = LightManager::findByName(name);
   if (!manager)
      return false;
   if (manager == mLightManager)
      return true;
   if (!manager->isCompatible())
      return false;
   // The old manager is shut down and drops this scene before the new one starts, so the two are
   // not active for it together.
   if (mLightManager)
   {
      mLightManager->deactivate();
      mLightManager->forgetScene(this);
   }
   mLightManager = manager;
   manager->activate(this);
   return true;
}

SceneManager* SceneManager::global()
{
   return gSceneManager;
}

void SceneManager::createGlobal()
{
   if (!gSceneManager)
      gSceneManager = new SceneManager(&SceneContainer::global());
}

void SceneManager::destroyGlobal()
{
   // The pointer is cleared after the delete, so code that runs while the scene's objects are
   // being destroyed can still reach the scene through global().
   delete gSceneManager;
   gSceneManager = nullptr;
}

// Links the object to the scene, then to the container and the zones, and notifies it last, when
// afterSceneAdd can rely on all of these links.
void SceneManager::insertObject(SceneObject* object)
{
   object->setSceneManager(this);
   if (!dynamic_cast<SceneRootZone*>(object))
   {
      mContainer->addObject(object);
      if (mZoneManager)
         mZoneManager->registerObject(object);
   }
   object->afterSceneAdd();
}

// Undoes insertObject in reverse: the object is told first, while its container, zones and manager
// are still in place, and loses its manager last.
void SceneManager::extractObject(SceneObject* object)
{
   object->beforeSceneRemove();
   if (object->getContainer())
      object->getContainer()->removeObject(object);
   if (mZoneManager)
      mZoneManager->unregisterObject(object);
   object->setSceneManager(nullptr);
}

// To be called when an object's place or bounds have changed: it refreshes the container's bins
// and tells the zone manager. An object without a container skips the first step.
void SceneManager::rebinObject(SceneObject* object)
{
   if (SceneContainer* container = object->getContainer())
      container->checkBins(object);
   if (mZoneManager)
      mZoneManager->notifyObjectChanged(object);
}

SceneManager::SceneRenderSignal& SceneManager::getSceneRenderSignal()
{
   // Being local to the function, the signal is built on first use, so handlers can connect during
   // static initialisation whatever the order of source files.
   static SceneRenderSignal signal;
   return signal;
}

SceneManager::SceneRenderSignal& SceneManager::getScenePostRenderSignal()
{
   static SceneRenderSignal signal;
   return signal;
}

RenderPassManager* SceneManager::fetchDefaultRenderPass()
{
   // The name lookup is repeated only while the cached reference is null. The result can still be
   // null, which is why renderView checks it.
   if (SimObject* cached = mDefaultRenderPass.get())
      return static_cast<RenderPassManager*>(cached);
   RenderPassManager* pass = Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
   AssertFatal(pass,
               "SceneManager::_setDefaultRenderPass - No DiffuseRenderPassManager defined!  Must be set up "
               "in script!");
   mDefaultRenderPass = pass;
   return pass;
}

void SceneManager::renderView(ScenePassType passType, U32 objectMask)
{
   SceneViewState view = SceneViewState::fromDevice();
   bool locked = false;
   if (passType == SPT_Diffuse)
   {
      // Each unlocked diffuse render stores its view, so turning the lock on freezes culling at
      // the last one stored. Other passes neither read nor change it.
      if (smLockCull)
      {
         view = lockedView();
         locked = true;
      }
      else
         lockedView() = view;
   }

   RenderPassManager* pass = fetchDefaultRenderPass();
   if (!pass)
      return;
   SceneRenderState state(this, passType, view, pass, true);
   // The image follows the real camera while culling keeps the locked one.
   if (locked && GFXDevice::get())
      pass->storeSceneMatrix(false, GFXDevice::get()->worldMatrix());

   renderScene(&state, objectMask);
   mRenderCount++;
}

// Picks the ambient target in order: the colour of the camera's zone, else the sun hook's colour,
// else the previous target stays. A caller that names a base zone space skips the zone lookup and
// goes straight to the sun.
void SceneManager::updateAmbientLight(SceneRenderState* state, SceneZoneSpace* baseZoneSpace)
{
   bool fromZone = false;
   if (!baseZoneSpace && mZoneManager)
   {
      SceneZoneSpace* space = nullptr;
      U32 zone = 0;
      mZoneManager->findZone(state->getCameraPosition(), space, zone);
      ColorF color;
      if (space && space->getZoneAmbientLightColor(zone, color))
      {
         mAmbientLight.setTarget(color);
         fromZone = true;
      }
   }
   ColorF sun;
   if (!fromZone && gLightingHooks.sunAmbient && gLightingHooks.sunAmbient(this, &sun))
      mAmbientLight.setTarget(sun);
   // Runs even when no target was set in this call, since a fade begun earlier has to keep moving.
   mAmbientLight.update();
   state->setAmbientLightColor(mAmbientLight.current());
}

void SceneManager::renderScene(SceneRenderState* state, U32 objectMask, SceneZoneSpace* baseZoneSpace,
                               U32 baseZone)
{
   // Lights are registered before the signals and the drawing, and unregistered after both, so
   // handlers of either signal run while the lights are registered.
   if (gLightingHooks.registerLights)
      gLightingHooks.registerLights(this, state);
   if (state->getScenePassType() == SPT_Diffuse)
      updateAmbientLight(state, baseZoneSpace);

   // Kept and put back afterwards, so a render started from within another leaves the outer one's
   // state current when it returns.
   SceneRenderState* previous = mCurrentRenderState;
   mCurrentRenderState = state;
   getSceneRenderSignal().raise(this, state);
   renderSceneNoLights(state, objectMask, baseZoneSpace, baseZone);
   getScenePostRenderSignal().raise(this, state);
   mCurrentRenderState = previous;

   if (gLightingHooks.unregisterLights)
      gLightingHooks.unregisterLights(this);
}

// Can be called on its own for a render without light registration, ambient update or signals, so
// it sets and restores the current state itself.
void SceneManager::renderSceneNoLights(SceneRenderState* state, U32 objectMask, SceneZoneSpace* baseZoneSpace,
                                       U32 baseZone)
{
   SceneRenderState* previous = mCurrentRenderState;
   mCurrentRenderState = state;
   cullAndRenderScene(state, objectMask, baseZoneSpace, baseZone);
   mCurrentRenderState = previous;
}

void SceneManager::cullAndRenderScene(SceneRenderState* state, U32 objectMask, SceneZoneSpace* baseZoneSpace,
                                      U32 baseZone)
{
   const bool diffuse = state->getScenePassType() == SPT_Diffuse;
   // In the editor a diffuse pass ignores the caller's mask and searches with every bit set except
   // bit 28.
   if (gEditorEnabled && diffuse)
      objectMask = 0xEFFFFFFF;
   state->setObjectMask(objectMask);

   SceneCullingVolumeState& culling = state->getCullingState();
   if (mZoneManager)
   {
      // Must come before findZone and the traversal, which would otherwise work from zone data
      // that lags behind moved objects.
      mZoneManager->updateZoningState();
      if (!culling.disableZoneCulling())
      {
         // A base zone given by the caller is used as it is; otherwise the zone holding the camera
         // is the start.
         if (!baseZoneSpace)
            mZoneManager->findZone(state->getCameraPosition(), baseZoneSpace, baseZone);
         if (baseZoneSpace)
         {
            // The traversal fills the culling state with the volumes that reach each zone, which
            // the object search below tests against. The area it covered becomes the culling box.
            SceneTraversalState traversal(&culling);
            baseZoneSpace->traverseZones(&traversal, baseZone);
            state->setCullingBox(traversal.traversedArea);
         }
      }
   }

   const Box3F& frustumBox = state->getFrustum().getBounds();
   const Box3F& cullingBox = state->getCullingBox();
   // With no overlap nothing is drawn, not even the control object added further down. The
   // post-render signal in renderScene is still raised.
   if (!frustumBox.isOverlapped(cullingBox))
      return;

   Box3F queryBox = frustumBox;
   // Narrows the search to the part both boxes share: a frustum spanning 0 to 100 and a culling
   // box from 40 to 150 on one axis give 40 to 100. With the editor on, the whole frustum box is
   // searched, so objects outside the traversed area can still be found.
   if (!gEditorEnabled)
   {
      for (U32 axis = 0; axis < 3; axis++)
      {
         queryBox.minExtents[axis] = std::max(queryBox.minExtents[axis], cullingBox.minExtents[axis]);
         queryBox.maxExtents[axis] = std::min(queryBox.maxExtents[axis], cullingBox.maxExtents[axis]);
      }
   }

   // The search appends to the list, so the objects of the previous render have to go first.
   mBatchList.clear();
   culling.findUnculledObjects(*mContainer, queryBox, objectMask,
                               diffuse ? 0u : U32(SceneCullingVolumeState::CullEditorOverrides), &mBatchList);
   U32 count = mBatchList.size();

   // This object is drawn even if culling dropped it or the mask excludes it. The contains test
   // keeps it from being drawn twice.
   if (gRenderedControlQuery)
      if (SceneObject* control = gRenderedControlQuery(); control && !mBatchList.contains(control))
      {
         mBatchList.push_back(control);
         count++;
      }

   state->renderObjects(mBatchList.address(), count);

   if (smRenderBoundingBoxes && diffuse)
      renderBoundingBoxes(count);
}

void SceneManager::renderDeferredBatches(SceneRenderState* state)
{
   // The size is read anew on each turn, so a batch added while another is drawing is drawn too
   // before the list is emptied.
   for (U32 i = 0; i < mDeferredBatches.size(); i++)
      mDeferredBatches[i]->renderBatches(state);
   mDeferredBatches.clear();
}

void SceneManager::renderBoundingBoxes(U32 count)
{
   GFXDevice* device = GFXDevice::get();
   if (device)
      device->beginDebugEvent(ColorI(255, 255, 255, 255), "Scene_renderBoundingBoxes");
   SceneObject* control = gControlObjectQuery ? gControlObjectQuery() : nullptr;
   // count was taken before the objects were drawn; the second bound keeps the index inside the
   // list should it be shorter by now.
   for (U32 i = 0; i < count && i < mBatchList.size(); i++)
   {
      SceneObject* object = mBatchList[i];
      // Objects with global bounds have no meaningful box to outline, and a box around the control
      // object is left out as well.
      if (object->isGlobalBounds() || object == control || !gWireCubeDrawer)
         continue;
      const Box3F& box = object->getWorldBox();
      gWireCubeDrawer(box.getCenter(), box.getExtents(), ColorI(255, 255, 255, 255));
   }
   if (device)
      device->endDebugEvent();
}
