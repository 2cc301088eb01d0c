// What the match manager does for the display: the static shapes of a level get the renderer hooks
// their materials need before playback starts, so that no hook is made during a frame; the team
// material manager and the prefab registries are made and freed with the manager; at the start of
// every rendered frame the plan-element pools are recycled and the city definitions place their
// effects from them; the plans the planning view shows are drawn before each diffuse view of the
// world.

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/resourceManager.h"
#include "game/city/cityLayoutDef.h"
#include "game/display/matchDisplayEffects.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/overlayRenders.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/planElementRegistry.h"
#include "game/display/teamMaterialManager.h"
#include "game/display/teamPlanElement.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/matchDebugRenderHook.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "gameObjects/effects/debugRenderHookNode.h"
#include "gameObjects/gameFunctions.h"
#include "gameObjects/processList.h"
#include "gameObjects/tsStatic.h"
#include "gfx/gfxDevice.h"
#include "platform/threads/thread.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

void DedavudeZozoroz::preloadStaticMaterials(SimGroup* group)
{
   TSStatic::attachMaterialHooksIn(group);
}

void DedavudeZozoroz::reinitObjectMaterials(SimGroup* group)
{
   preloadStaticMaterials(group);
}

// Gives the materials of every static shape in MissionGroup the renderer hooks they need.
ConsoleFunction(preloadMaterialsWithHooks, void, 1, 1, "")
{
   if (SimGroup* group = Sim::lookupObjectOf<SimGroup>("MissionGroup"))
      DedavudeZozoroz::preloadStaticMaterials(group);
}

// --- the display members -----------------------------------------------------------------------------

namespace
{
TeamMaterialManager* managerTeamMaterials()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->teamMaterials() : nullptr;
}

void applyStaticTeamColors(TSStatic* object, S32 instanceType)
{
   TeamMaterialManager* materials = managerTeamMaterials();
   if (!materials || !object->shapeInstance())
      return;
   materials->acquireMaterialList(object->shapeInstance(), instanceType, object->getId());
   Vector<MaterialOverrideEntry> entries;
   materials->visitEntriesFor(object->shapeInstance()->getMaterialList(), entries);
   applyTeamTintConstants(entries, DedavudeZozoroz::instance());
   refreshPrefabInstancesContaining(object);
}

void clearStaticTeamColors(TSStatic* object)
{
   if (TeamMaterialManager* materials = managerTeamMaterials())
      materials->releaseMaterialList(object->shapeInstance());
}

bool onMatchDeviceEvent(GFXDeviceEventType type)
{
   if (type == GFXDeviceEventStartOfFrame)
      if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
         manager->onStartRender();
   return true;
}

/// A unit pushes its state to its model: overrides and emission gains anew, mounts placed.
void refreshUnitModel(GamePlayer* unit)
{
   if (OstrimPlayerObject* model = unitModelOf(unit))
   {
      model->resetDisplayOverrides();
      model->updateDisplay();
   }
}

/// The world render brings the match's display up to date for its view first.
void prepareMatchRender(U32 typeMask)
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->prepareRender(typeMask);
}

/// The match's debug drawing goes to the first hook list of the level's debug render hook node.
void addToDebugRenderHookNode(const MatchDebugRenderHook& hook)
{
   DebugRenderHookNode* node = Sim::lookupObjectOf<DebugRenderHookNode>("DebugRenderHookNodeInstance");
   if (node)
      node->addHook(hook, 0);
}

/// The hook the display found installed (the encounter object's, for the process), put back when the
/// match's display goes: debug drawing asked for without a match still reaches the level's node.
void (*sDebugRenderHookBeforeMatch)(const MatchDebugRenderHook& hook) = nullptr;

/// Plans are drawn before each diffuse view of the world is culled, so their pieces take part in
/// that view.
struct PlanDrawingHook
{
   void onSceneRender(SceneManager*, const SceneRenderState* state)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      if (manager && state && state->isDiffusePass())
         manager->drawPlans();
   }
};
PlanDrawingHook sPlanDrawingHook;

/// A shape loaded through the resource manager, as the match manager's cache keeps it.
ResourceBase loadShapeForCache(const char* path)
{
   Resource<TSShape> shape = ResourceManager::instance().loadResource(Korvex::Path(path));
   return shape;
}

/// The game's render counters count one frame of the world or minimap render.
void resetRenderCounters(bool firstOnly)
{
   gNumVolumesRendered = 0;
   if (firstOnly)
      return;
   gNumVolumesRenderedSubmit = 0;
   gNumVolumesRenderedSubmitDone = 0;
   gDBGCityObjectsRendered = 0;
}

/// The match manager's shape cache loads its shapes through the shape runtime, and its display
/// members are called through the manager's display table.
const bool sDisplayInstalled =
    (DedavudeZozoroz::smLoadShapeHook = loadShapeForCache, gResetRenderCountersHook = resetRenderCounters,
     DedavudeZozoroz::installDisplayHooks(), true);
} // namespace

void DedavudeZozoroz::installDisplayHooks()
{
   DisplayHooks& hooks = smDisplay;
   hooks.createDisplayMembers = [](DedavudeZozoroz& manager) { manager.createDisplayMembers(); };
   hooks.destroyDisplayMembers = [](DedavudeZozoroz& manager) { manager.destroyDisplayMembers(); };
   hooks.registerDisplayEffect = [](DedavudeZozoroz& manager, StringTableEntry name)
   { return manager.registerDisplayEffect(name); };
   hooks.playEffectAt = [](DedavudeZozoroz& manager, StringTableEntry name, S32 style, const Point3F& at)
   {
      PFXEffectRegistry* registry = manager.effectRegistry();
      if (!registry || !isMainThread())
         return;
      U32 index = registry->findEffect(name);
      if (index == PFXEffectRegistry::NoEffect)
         index = registry->registerEffect(name, false);
      MatrixF transform;
      transform.setPosition(at);
      registry->activateEffect(index, style, false, 0, transform, Point3F(1.0f, 1.0f, 1.0f), 1.0f);
   };
   hooks.setUpLevelDisplay = [](DedavudeZozoroz& manager) { manager.setUpLevelDisplay(); };
   hooks.renewCameraTimeline = [](DedavudeZozoroz& manager) { manager.renewCameraTimeline(); };
   hooks.refreshMapCamera = [](DedavudeZozoroz& manager) { manager.applyPlanningCameraView(); };
   hooks.renewOutcomeTimeline = [](DedavudeZozoroz& manager) { manager.renewOutcomeTimeline(); };
   hooks.clearTimelines = [](DedavudeZozoroz& manager) { manager.clearTimelines(); };
   hooks.prepareUnitTimelines = [](DedavudeZozoroz& manager) { manager.prepareUnitTimelines(); };
   hooks.addUnitTimeline = [](DedavudeZozoroz& manager, const GamePlayer& unit)
   { manager.addUnitTimeline(unit); };
   hooks.queueForDisplay = [](DedavudeZozoroz& manager, ObjectBase* object)
   { manager.queueForDisplay(object); };
   hooks.forgetReplicated = [](DedavudeZozoroz& manager, ObjectBase* object)
   { manager.forgetReplicated(object); };
   hooks.rebuildReplicationLists = [](DedavudeZozoroz& manager, TurnState& state)
   { manager.rebuildReplicationLists(state); };
   hooks.syncReplicatedObjects = [](DedavudeZozoroz& manager) { manager.syncReplicatedObjects(); };
   hooks.reloadSceneryPrefabTypes = [](DedavudeZozoroz& manager) { manager.reloadSceneryPrefabTypes(); };
   hooks.advanceDisplayEffects = advanceMatchDisplayEffects;
   hooks.resetAttachedEffects = [](DedavudeZozoroz& manager)
   {
      if (MatchFxDisplay* fx = manager.matchFxDisplay())
         fx->effects.tracked.reset();
   };
   hooks.forgetAttachedEffects = [](DedavudeZozoroz& manager, const ObjectBase& object)
   {
      if (MatchFxDisplay* fx = manager.matchFxDisplay(); fx && object.isUnit)
         fx->effects.tracked.forgetUnit(object.id);
   };
   hooks.advanceTime = [](DedavudeZozoroz& manager, F32 seconds) { manager.advanceFrame(seconds); };
   hooks.outcomeStepsDue = [](const DedavudeZozoroz& manager) { return manager.outcomeStepsDue(); };
   hooks.stepParticleSystems = [](DedavudeZozoroz& manager, F32 a, F32 b, F32 c)
   { manager.stepParticleSystems(a, b, c); };
   hooks.deleteMatchFx = [](MatchFxDisplay* display) { delete display; };
}

void DedavudeZozoroz::drawPlans()
{
   releaseDrawnPlanPieces();
   TurnState* state = getTurnState();
   PlanEditor& editor = PlanEditor::get();
   GamePlayer* selected = editor.selected.getUnit();
   // The other diffuse views of one frame take 0: the pulses advance once a frame.
   const F32 frameTime = takePlanFrameTime();
   for (auto& team : signalPositions)
      for (Vector<Point2F>& positions : team)
         positions.clear();
   if (!gRenderPlanStuff || !state || !selected)
      return;
   for (GamePlayer* unit : state->units)
   {
      if (!unit)
         continue;
      if (unit == selected)
      {
         for (U32 i = 0; i < unit->plans.size(); i++)
         {
            Plan* plan = unit->plans.getPlan(S32(i));
            const PlanExecInfo* info = i < unit->plans.execInfos.size() ? &unit->plans.execInfos[i] : nullptr;
            const bool current = S32(i) == unit->plans.current;
            if (!plan || !(plan == editor.selected.getPlan() || (current && controlAI)))
               continue;
            if (gDebugPlans && plan != editor.selected.getPlan())
               Con::errorPrintf("we should have the currentPlan selected");
            plan->prepareDisplay(info, false);
            if (plan->pivotEdge && plan->indexOf(plan->pivotEdge) >= 0)
            {
               plan->render(false, info, frameTime, false, unit, 1);
               plan->render(true, info, 0.0f, false, unit, 2);
            }
            else
               plan->render(true, info, frameTime, false, unit, 0);
         }
         continue;
      }
      if (unit->showPlanDuringPlanning && !gDebugPlans && !mInEditor && unit->team == selected->team &&
          !gDebuggingAI)
         if (Plan* plan = unit->plans.getCurrentPlan())
         {
            plan->prepareDisplay(unit->plans.getCurrentExecInfo(), false);
            plan->render(true, unit->plans.getCurrentExecInfo(), frameTime, false, unit, 0);
         }
   }
}

void DedavudeZozoroz::onStartRender()
{
   if (!mPlanElements || !isMainThread())
      return;
   // The plans' pulses advance by the time since the previous frame.
   handPlanFrameClock();
   mPlanElements->recycleAll();
   hideSelectionIndicators();
   if (SimGroup* group = Sim::getCityDefGroup())
      for (U32 i = 0; i < group->size(); i++)
         if (CityLayoutDef* definition = dynamic_cast<CityLayoutDef*>(group->at(i)))
            definition->spawnPlacedEffects();
}

namespace
{
bool matchDrivesSceneTime()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->drivesSceneTime();
}

void stepStaticAnimation(U32 milliseconds)
{
   if (ClientProcessList* list = ClientProcessList::get())
      list->advanceStaticAnimation(milliseconds);
}
} // namespace

bool DedavudeZozoroz::holdsShapeAnimation()
{
   if (!instance() || SceneManager::isEditorEnabled())
      return false;
   return !gInCityView && !gUsePlanningCam;
}

void DedavudeZozoroz::reloadSceneryPrefabTypes()
{
   if (!mPlanElements || sceneryDatabase.firstPrefabType < 0)
      return;
   // Type first + i shows the i-th kind in use; a kind outside the table keeps its place unnamed.
   Vector<StringTableEntry> names;
   for (S32 index : sceneryDatabase.registeredEntries)
   {
      const SceneryEntry* entry = sceneryDatabase.getEntry(index);
      names.push_back(entry && entry->prefab ? entry->prefab : gInternTable->emptyEntry());
   }
   mPlanElements->loadRequiredSceneryPrefabs(U32(sceneryDatabase.firstPrefabType),
                                             U32(sceneryDatabase.endPrefabType), names);
}

void DedavudeZozoroz::createDisplayMembers()
{
   SceneManager::getSceneRenderSignal().insertByOrder(&sPlanDrawingHook, &PlanDrawingHook::onSceneRender,
                                                      0.6f);
   mTeamMaterials = new TeamMaterialManager();
   mPlanElements = new PlanElementRegistry(dynamicPrefabs);
   mEffectRegistry = new PFXEffectRegistry();
   mOverlayRenders = new OverlayRenderPools();
   TSStatic::smApplyTeamColorsHook = &applyStaticTeamColors;
   TSStatic::smDrivesSceneTimeHook = &matchDrivesSceneTime;
   gStaticAnimationHook = &stepStaticAnimation;
   if (gAddDebugRenderHookHook != &addToDebugRenderHookNode)
      sDebugRenderHookBeforeMatch = gAddDebugRenderHookHook;
   gAddDebugRenderHookHook = &addToDebugRenderHookNode;
   if (!gRefreshUnitDisplayHook)
      gRefreshUnitDisplayHook = &refreshUnitModel;
   TSStatic::smClearTeamColorsHook = &clearStaticTeamColors;
   if (smInstance == this)
   {
      GFXDevice::eventSignal().removeDelegate(&onMatchDeviceEvent);
      GFXDevice::eventSignal().insertByOrder(&onMatchDeviceEvent, 0.5f);
      gDrawMatchOverlaysHook = &prepareMatchRender;
   }
   renewCameraTimeline();
   renewOutcomeTimeline();
   clearTimelines();
}

void DedavudeZozoroz::setUpLevelDisplay()
{
   if (!isMainThread())
      return;
   if (mPlanElements)
      mPlanElements->initTypes();
   if (mEffectRegistry)
      mEffectRegistry->reloadAll();
}

void DedavudeZozoroz::destroyDisplayMembers()
{
   SceneManager::getSceneRenderSignal().removeDelegate(&sPlanDrawingHook, &PlanDrawingHook::onSceneRender);
   releaseDrawnPlanPieces();
   clearMatchDisplay(false);
   if (SimObject* node = mDebugRenderHook.get())
      node->deleteObject();
   mDebugRenderHook = nullptr;
   if (smInstance == this)
   {
      GFXDevice::eventSignal().removeDelegate(&onMatchDeviceEvent);
      gAddDebugRenderHookHook = sDebugRenderHookBeforeMatch;
      if (gDrawMatchOverlaysHook == &prepareMatchRender)
         gDrawMatchOverlaysHook = nullptr;
      if (gRefreshUnitDisplayHook == &refreshUnitModel)
         gRefreshUnitDisplayHook = nullptr;
   }
   destroyTimelines();
   clearRenderCache();
   lightMaterials.clear();
   // The pools' objects release their team colours through the material manager: it goes last.
   delete mOverlayRenders;
   mOverlayRenders = nullptr;
   delete mEffectRegistry;
   mEffectRegistry = nullptr;
   delete mPlanElements;
   mPlanElements = nullptr;
   delete mTeamMaterials;
   mTeamMaterials = nullptr;
}

void DedavudeZozoroz::addTargetZoneRender(const Point2F corners[4], const U8 colour[4], S32 materialIndex)
{
   if (!mOverlayRenders || materialIndex < 0 ||
       U32(materialIndex) >= mOverlayRenders->targetZoneMaterials.size())
      return;
   const StringTableEntry material = mOverlayRenders->targetZoneMaterials[materialIndex];
   PlayerTargetZoneRender::Params params;
   for (U32 k = 0; k < 4; k++)
      params.corners[k] = gameToWorldCoord2D(corners[k], true);
   params.colour = ColorF(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
   params.lineWidth = 0.2f;
   PlayerTargetZoneRender* zone = mOverlayRenders->targetZones.acquire(overlayPoolKey(material));
   if (!zone)
   {
      zone = new PlayerTargetZoneRender();
      mOverlayRenders->targetZones.addActive(zone);
      zone->setMaterial(material);
   }
   zone->update(params);
}

void DedavudeZozoroz::addViewconeRender(const Point2F& position, F32 heading, const ColorF& colour,
                                        F32 coneAngle, F32 range)
{
   if (!mOverlayRenders)
      return;
   const StringTableEntry material = gInternTable->intern("UnitViewconeMaterial");
   ViewconeRender::Params params;
   params.position = gameToWorldCoord2D(position, true);
   params.heading = heading;
   params.colour = colour;
   params.coneAngle = coneAngle;
   params.range = range * 0.1f;
   params.lineWidth = 0.2f;
   ViewconeRender* cone = mOverlayRenders->viewcones.acquire(overlayPoolKey(material));
   if (!cone)
   {
      cone = new ViewconeRender();
      mOverlayRenders->viewcones.addActive(cone);
      cone->setMaterial(material);
   }
   cone->update(params);
}

void DedavudeZozoroz::releaseOverlayRenders()
{
   if (mOverlayRenders)
      mOverlayRenders->releaseAll();
}

S32 DedavudeZozoroz::registerDisplayEffect(StringTableEntry name)
{
   if (!mEffectRegistry || !isMainThread())
      return -1;
   U32 index = mEffectRegistry->findEffect(name);
   if (index == PFXEffectRegistry::NoEffect)
      index = mEffectRegistry->registerEffect(name, false);
   return S32(index);
}

void advanceMatchDisplayEffects(DedavudeZozoroz& manager)
{
   // The effects that follow a unit or the camera advance with the match's ticks.
   if (&manager == DedavudeZozoroz::instance() && isMainThread())
      if (MatchFxDisplay* fx = manager.matchFxDisplay())
         fx->effects.tracked.advance();
}

ParticleTimeStep advanceParticleTime(DedavudeZozoroz& manager, F32 seconds)
{
   ParticleTimeStep step;
   // The particle systems are the process's: only the match's own manager moves them on.
   if (&manager != DedavudeZozoroz::instance() || !isMainThread())
      return step;
   const F32 played = manager.takeParticleStepAccumulator();
   if (!std::isfinite(seconds) || seconds < 0.0f)
      seconds = 0.0f;
   if (manager.mInEditor || (manager.loadingPhaseFinished && manager.playbackTime >= manager.turnStartTime))
   {
      const bool moving =
          !gPlayEffectsOnlyWhenPlaying || manager.playing || gInCityView || manager.startOfTurnHold() > 0;
      const F32 x = moving ? seconds : 0.0f;
      step.seconds[0] = step.seconds[1] = x;
      step.seconds[2] = seconds;
   }
   else if (gUsePlanningCam)
   {
      step.seconds[0] = seconds;
      step.seconds[1] = played;
      step.seconds[2] = seconds;
   }
   else
      step.seconds[0] = step.seconds[1] = step.seconds[2] = played;
   manager.stepParticleSystems(step.seconds[0], step.seconds[1], step.seconds[2]);
   return step;
}

void DedavudeZozoroz::stepParticleSystems(F32 a, F32 b, F32 c)
{
   // The effect registry's update steps the particle kit's three systems by their seconds and
   // then its timed activations by the same clocks: one call does both, so no system steps twice.
   if (mEffectRegistry && isMainThread())
      mEffectRegistry->update(a, b, c);
}

ConsoleMethod(DedavudeZozoroz, debugPrintMaterialOverrides, void, 2, 2, "")
{
   object->teamMaterials()->debugPrint();
}

ConsoleMethod(DedavudeZozoroz, debugWipeMaterialOverrides, void, 2, 2, "")
{
   object->teamMaterials()->deleteAll();
}

ConsoleMethod(DedavudeZozoroz, garbageCollectMaterialUniforms, void, 2, 2, "")
{
   object->teamMaterials()->collectGarbage();
}

ConsoleMethod(DedavudeZozoroz, clearTeamMaterials, void, 2, 2, "")
{
   object->teamMaterials()->deleteAll();
}

ConsoleFunction(dumpPrefabTypes, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->planElements())
      manager->planElements()->dumpPrefabTypes();
}

ConsoleFunction(reloadDynamicPrefabs, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->planElements())
      manager->planElements()->reloadDynamicPrefabs();
}

// The same on the manager it is called on.
ConsoleMethod(DedavudeZozoroz, reloadDynamicPrefabs, void, 2, 2, "")
{
   if (object->planElements())
      object->planElements()->reloadDynamicPrefabs();
}

ConsoleFunction(preloadPrefabs, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->planElements())
      return;
   Con::normalPrintf("Preloading prefabs");
   // One instance from each team pool of the order icons, so that their effects are loaded.
   for (U32 type = 33; type <= 61; type++)
      if (PrefabType* row = manager->planElements()->typeAt(type))
         for (U32 pool = 0; pool < 6; pool++)
            row->pools[pool].acquire(0);
}

ConsoleFunction(resetPFX, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   callDisplay(DedavudeZozoroz::smDisplay.resetAttachedEffects, *manager);
   if (manager->effectRegistry())
      manager->effectRegistry()->reset(-1);
}
