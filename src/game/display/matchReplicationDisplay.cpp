// The match on screen: the match manager replicates the running state into the scene. Every unit
// gets an OstrimPlayerObject ("PlayerInst-<id>") and every frame the models are moved to where the
// playback shows their units; the level is drawn by the "EncounterView" and debug drawing goes
// through the "DebugRenderHookNodeInstance". Display objects whose game object went away are
// deleted at the next frame. The unit highlights are kept here too, by kind and model key. Nothing
// here is read by the simulation: a match plays the same with or without it.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "game/display/matchDisplayEffects.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/multipartShapeBuilder.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/overlayRenders.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/planElementRegistry.h"
#include "game/display/playerHighlight.h"
#include "game/display/teamMaterialManager.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/matchDebugRenderHook.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/timeline/outcomePrep.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/placedObjects.h"
#include "gameObjects/effects/debugRenderHookNode.h"
#include "gameObjects/tsStatic.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mMatrix.h"
#include "platform/threads/thread.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

struct HighlightRegistry
{
   struct Entry
   {
      U32 kind = 0;
      U64 key = 0;
      SimObjectPtr<SimObject> highlight;
   };
   Vector<Entry> entries;

   Entry* find(U32 kind, U64 key)
   {
      for (Entry& entry : entries)
         if (entry.kind == kind && entry.key == key)
            return &entry;
      return nullptr;
   }
};

namespace
{
SimGroup* encounterGroup()
{
   return Sim::lookupObjectOf<SimGroup>("EncounterGroup");
}

const char* callScript2(const char* name, const char* a, const char* b)
{
   if (!Con::functionExists(name))
      return "";
   return Con::executeFunction2(name, a, b);
}

/// The identity of the unit model's shape, part of its highlights' names.
U64 modelKey(const OstrimPlayerObject* model)
{
   return model ? U64(reinterpret_cast<uintptr_t>(model->getShapeResource().getPointer())) : 0;
}

/// The weapon a unit of each weapon type carries on mount slot 0 (and the pose it holds it in, which
/// the unit's animation states take from the weapon type).
struct WeaponMount
{
   S32 weaponType;
   /// The plan-element row of the weapon's prefab (the mine launcher's row has no constant name).
   U32 prefabType;
   const char* holdPose;
};
const WeaponMount kWeaponMounts[] = {
    {4, 144, "holdRocket"},
    {5, 145, "holdGrenade"},
    {16, 145, "holdGrenade"},
    {17, 145, "holdGrenade"},
    {2, 146, "holdSniper"},
    {3, 147, "holdShotgun"},
    {7, 153, ""},
    {8, 154, ""},
    {9, 156, ""},
    {10, 152, ""},
    {11, 155, "holdMiniGun"},
    {12, 157, "holdMiniGun"},
    {13, 158, ""},
    {14, 159, ""},
    {15, 160, ""},
    {18, 162, "holdMiniGun"},
    {19, 161, ""},
    {20, 151, ""},
};
/// The first six rows (rockets, grenades, sniper rifles, shotguns) never give way to a riot shield.
const U32 kMountsBeforeShields = 6;

S32 prefabTypeNamed(const char* name)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   return registry ? S32(registry->findTypeByName(name)) : OstrimPlayerObject::NoPrefab;
}

S32 prefabTypeAt(U32 row)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->planElements() ? S32(row) : OstrimPlayerObject::NoPrefab;
}

/// Mounts the unit's weapon (or its riot shield) on the model; the weapon's hold pose, empty for
/// none. The unit's turn state is left alone: a run with display models hashes as one without.
const char* mountUnitWeapon(OstrimPlayerObject& model, const GamePlayer& unit)
{
   if (!unit.dataBlock)
      return "";
   const S32 weapon = unit.dataBlock->weaponTypeValue;
   for (U32 i = 0; i < sizeof(kWeaponMounts) / sizeof(kWeaponMounts[0]); i++)
   {
      const WeaponMount& row = kWeaponMounts[i];
      if (row.weaponType != weapon)
         continue;
      if (i >= kMountsBeforeShields && unit.dataBlock->projectileType == 9)
         break;
      model.mountPrefab(0, prefabTypeAt(row.prefabType), getWeaponTypeMountNode(weapon));
      model.setMountOffset(0, Point3F(0.0f, 0.0f, 0.0f), true);
      return row.holdPose;
   }
   if (unit.dataBlock->projectileType != 9)
      return "";
   const char* node = Con::readVariable("$gShieldAttachNodeName");
   model.mountPrefab(1, prefabTypeNamed("PET_PlayerWeaponShield"), node);
   model.mountPrefab(3, prefabTypeNamed("PET_PlayerWeaponShieldHit"), node);
   for (S32 slot : {1, 3})
      model.setMountOffset(slot, Point3F(0.0f, 0.0f, 0.0f), true);
   return "";
}

/// The unit's model: the one named "PlayerInst-<id>" made again ready, or a new one.
OstrimPlayerObject* createUnitModel(GamePlayer* unit)
{
   char name[32];
   std::snprintf(name, sizeof(name), "PlayerInst-%i", unit->id);
   OstrimPlayerObject* model = Sim::lookupObjectOf<OstrimPlayerObject>(name);
   if (model)
      model->resetAnimationThread();
   else
   {
      model = new OstrimPlayerObject();
      if (!model->registerWithSimNamed(name))
      {
         delete model;
         return nullptr;
      }
   }
   model->setOwner(unit);
   if (unit->dataBlock)
   {
      // A scene object named by the datablock's base model serves all its units; the template
      // shape must be there with it. Otherwise the model table picks the shape file.
      const GamePlayerData& data = *unit->dataBlock;
      SceneObject* source =
          data.baseModel && data.baseModel[0] ? Sim::lookupObjectOf<SceneObject>(data.baseModel) : nullptr;
      if (source)
      {
         // The copied shape plays the template's animations.
         model->copyShapeFrom(source);
         TSStatic* player1 = Sim::lookupObjectOf<TSStatic>("Player1Template");
         if (!player1)
            Con::errorPrintf("Failed to find player 1 template");
         else if (TSShape* shape = model->getShapeResource().getPointer())
         {
            Resource<TSShape> animations =
                ResourceManager::instance().loadResource(Korvex::Path(player1->shapeName()));
            if (TSShape* from = animations.getPointer())
               shape->shareAnimationFrom(from);
         }
      }
      else if (const char* file = UnitModelPaths::choose(data, unit->alive, unit->deathVariantB, nullptr))
         model->setShapeFile(file);
   }
   model->clearMounts();
   unit->animation.holdAnim = gInternTable->intern(mountUnitWeapon(*model, *unit));
   model->finishSetup();
   unit->displayLink = model;
   unit->animation.deathAnimPending = true;
   unit->resetSceneAnimation();
   // A timeline kept for the unit measures its animations with the new model's shape, and finds
   // its nodes there.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (Timeline* timeline = manager ? manager->getTimelineById(unit->id) : nullptr)
   {
      timeline->bindUnitShape();
      timeline->lookUpNodes();
   }
   return model;
}

/// The back-link of a display object to the game object it shows.
ObjectBase* backLink(SimObject* object)
{
   OstrimSceneObject* display = dynamic_cast<OstrimSceneObject*>(object);
   return display ? display->owner() : nullptr;
}

void dropBackLinks(SimGroup* group)
{
   if (!group)
      return;
   for (U32 i = 0; i < group->size(); i++)
      if (OstrimSceneObject* display = dynamic_cast<OstrimSceneObject*>(group->at(i)))
         display->setOwner(nullptr);
}

void detachSceneLinks(TurnState* state)
{
   if (!state)
      return;
   for (GamePlayer* unit : state->units)
      if (unit)
      {
         if (OstrimPlayerObject* model = unitModelOf(unit))
            if (model->owner() == unit)
               model->setOwner(nullptr);
         unit->displayLink = nullptr;
      }
   for (ObjectBase* object : state->objects)
      if (object)
         object->displayLink = nullptr;
}

void visitTeamColoured(bool apply)
{
   Vector<SceneObject*> found;
   SceneContainer::global().forEachObject(
       [&](SceneObject* object)
       {
          if (object->getTypeMask() & 0x4000280u)
             found.push_back(object);
       });
   for (SceneObject* object : found)
      if (apply)
         object->onApplyTeamColors();
      else
         object->onClearTeamColors();
}

/// The model plays the animation its timeline has in force at t, at that animation's own time.
void poseUnitModel(OstrimPlayerObject& model, const Timeline& timeline, F32 t)
{
   const AnimProgramEvent* event = timeline.eventAt(t);
   if (!event)
      return;
   const AnimSource& source = event->firstSource();
   if (!source.name || !*source.name || !model.hasSequence(source.name))
      return;
   if (!model.threadIsPlaying(0, source.name))
      model.playOnThread(0, source.name, 0.0f, 0.0f);
   SequenceInfo info;
   timeline.sequenceInfo(source.name, info);
   model.setThreadTime(0, event->animTimeAt(info, t - event->time, source, 0.0f, false) * 0.001f);
}

/// What the unit does at the moment the outcome shows that its timeline does not hold: aiming at
/// its target, firing and falling. The match steps only as far as the outcome shows, so while the
/// two stand within a tick of each other the unit's own state is that moment's; a view moved back
/// from there (the playback's start, a step back) shows the timeline alone until the match is
/// there again. A unit is drawn fallen from its death on, whenever the view stands past it.
struct UnitMoment
{
   bool fallen = false;
   F32 sinceDeath = 0.0f; ///< seconds
   bool aiming = false;
   F32 aimHeading = 0.0f; ///< towards the target, the way the shots go
   F32 sinceShot = 0.0f;  ///< seconds
};

UnitMoment unitMoment(const DedavudeZozoroz& manager, const GamePlayer& unit)
{
   UnitMoment moment;
   const F32 shown = manager.outcomeViewTime();
   if (!unit.alive)
   {
      moment.fallen = unit.deathTime <= shown;
      moment.sinceDeath = std::max(0.0f, shown - unit.deathTime) * 0.001f;
      return moment;
   }
   const bool inStep = std::fabs(shown - manager.playbackTime) <= 64.0f;
   const GamePlayer* target = unit.getTargetUnit();
   moment.aiming = inStep && target;
   // The body may face elsewhere (a unit side-steps or backs away while it aims): the model turns
   // to the target, along which its shots go.
   if (moment.aiming)
      moment.aimHeading = GameMath::headingOf(target->getPosition() - unit.getPosition());
   moment.sinceShot = unit.msSinceShot * 0.001f;
   return moment;
}

/// The upper body (thread 2): the gun raised while the unit aims, its recoil just after a shot, and
/// nothing otherwise (the body's own animation on thread 0 holds the gun low).
void poseUpperBody(OstrimPlayerObject& model, const UnitMoment& moment)
{
   static const StringTableEntry aim = gInternTable->intern("aim");
   static const StringTableEntry fire = gInternTable->intern("fire");
   if (moment.fallen || !moment.aiming)
   {
      if (!model.threadIsEmpty(2))
         model.playOnThread(2, "", 0.0f, 0.0f);
      return;
   }
   const bool firing = model.hasSequence(fire) && moment.sinceShot < 0.3f;
   const StringTableEntry name = firing ? fire : aim;
   if (!model.hasSequence(name))
      return;
   if (!model.threadIsPlaying(2, name))
      model.playOnThread(2, name, 0.0f, 0.0f);
   // Aiming holds the raised pose at the end of its clip.
   model.setThreadTime(2, firing ? moment.sinceShot : 1000.0f);
}

void placeUnitModel(DedavudeZozoroz& manager, GamePlayer* unit, F32 t)
{
   Point2F position = unit->getPosition();
   F32 facing = unit->getRotation();
   const Timeline* timeline = manager.getTimelineById(unit->id);
   const UnitMoment moment = timeline ? unitMoment(manager, *unit) : UnitMoment();
   if (timeline)
   {
      position = replicatedUnitPosition(*timeline, t, unit->getPosition());
      // A unit aiming faces its target; otherwise the way its timeline goes.
      if (moment.aiming)
         facing = moment.aimHeading;
      else if (!timeline->rotProgram.empty())
         facing = timeline->sampleRotProgram(t);
   }
   const Point3F world = gameToWorldCoordFrom2D(position, true);
   const MatchFxDisplay* fx = manager.matchFxDisplay();
   const Point3F camera = fx ? fx->cameraTransform.getPosition() : Point3F(0.0f, 0.0f, 0.0f);
   unit->cameraDistanceSquared = (world - camera).lenSquared();
   OstrimPlayerObject* model = unitModelOf(unit);
   if (!model)
      return;
   // A heading turns clockwise seen from above, as the matrices turn by a positive angle about z
   // (ObjectBase::getWorldTransform): the figure, modelled facing +y, then faces its heading.
   MatrixF transform(EulerAnglesF(0.0f, 0.0f, facing * 3.14159265f / 180.0f), world);
   model->setTransform(transform);
   model->standAt(position);
   if (timeline)
   {
      static const StringTableEntry death = gInternTable->intern("deathComplete");
      if (moment.fallen && model->hasSequence(death))
      {
         // The fall plays once from the death and the body then lies as its last frame leaves it.
         if (!model->threadIsPlaying(0, death))
            model->playOnThread(0, death, 0.0f, 0.0f);
         model->setThreadTime(0, std::min(moment.sinceDeath, model->threadDuration(0)));
      }
      else
         poseUnitModel(*model, *timeline, t);
      poseUpperBody(*model, moment);
   }
   model->setOwner(unit);
   model->markHidden(!(manager.mInEditor || !unit->deactivated));
}
} // namespace

Point2F replicatedUnitPosition(const Timeline& timeline, F32 t, const Point2F& own)
{
   const TimelineBlend& blend = timeline.blend;
   const bool window = !(blend.endSet && t >= blend.endTime);
   F32 b = 0.0f;
   if (window && blend.endSet && blend.blendSet)
      b = t < blend.endTime - 200.0f ? 0.0f : 1.0f - (blend.endTime - t) / 200.0f;
   if (window && !blend.track.empty())
   {
      const Point2F from = Timeline::sampleMoveKeys(blend.track, t, false);
      if (b <= 0.0f || timeline.moveProgram.empty())
         return from;
      if (b >= 1.0f)
         return Timeline::sampleMoveKeys(timeline.moveProgram, t, false);
      const Point2F to = Timeline::sampleMoveKeys(timeline.moveProgram, blend.endTime, false);
      return Point2F(from.x + (to.x - from.x) * b, from.y + (to.y - from.y) * b);
   }
   if (!timeline.moveProgram.empty())
      return Timeline::sampleMoveKeys(timeline.moveProgram, t, false);
   return own;
}

// --- the replication lists ------------------------------------------------------------------------

void DedavudeZozoroz::queueForDisplay(ObjectBase* object)
{
   if (object && isMainThread() && !object->inPlannerCopy && !mReplicationQueue.contains(object))
      mReplicationQueue.push_back(object);
}

void DedavudeZozoroz::forgetReplicated(ObjectBase* object)
{
   mReplicationQueue.remove(object);
   mReplicatedObjects.remove(object);
   if (OstrimSceneObject* display = dynamic_cast<OstrimSceneObject*>(object->displayLink.get()))
      if (display->owner() == object)
         display->setOwner(nullptr);
}

void DedavudeZozoroz::rebuildReplicationLists(TurnState& state)
{
   if (!isMainThread())
      return;
   dropBackLinks(encounterGroup());
   mReplicationQueue.clear();
   mReplicatedObjects.clear();
   for (GamePlayer* unit : state.units)
      if (unit)
         mReplicationQueue.push_back(unit);
   for (ObjectBase* object : state.objects)
      if (object)
         mReplicationQueue.push_back(object);
}

// --- full replication and the per-frame update ----------------------------------------------------

void DedavudeZozoroz::replicateEncounter()
{
   mReplicationGeneration++;
   for (S32 team = 1; team <= 3; team++)
      if (!getTeamDef(team))
         Con::warnPrintf("Failed to find team %i definition data-block", team);
   releaseOverlayRenders();
   // The element table and the effects' sources are taken again, so that prefabs scripts defined
   // since the level loaded are shown.
   setUpLevelDisplay();
   if (mEffectRegistry)
   {
      static const char* const selectionNames[SelectionEffectCount] = {
          "WaypointWhileSelected", "TimeHandleWhileSelected", "AimIconWhileSelected"};
      for (S32 i = 0; i < SelectionEffectCount; i++)
         mSelectionEffects[i] =
             S32(mEffectRegistry->registerEffect(gInternTable->intern(selectionNames[i]), false));
      PlanEditor::get().registerSelectionEffect(*mEffectRegistry);
   }

   SimGroup* group = encounterGroup();
   bool groupIsNew = false;
   if (SimGroup* mission = Sim::lookupObjectOf<SimGroup>("MissionGroup"))
   {
      if (!group)
      {
         group = new SimGroup();
         if (group->registerWithSimNamed("EncounterGroup"))
         {
            mission->addObject(group);
            groupIsNew = true;
         }
         else
         {
            delete group;
            group = nullptr;
         }
      }
      detachSceneLinks(mTurnState);
      detachSceneLinks(mTurnStartState);
      dropBackLinks(group);
   }

   if (SimObject* view = mEncounterView.get())
      view->deleteObject();
   OstrimEncounterObject* view = new OstrimEncounterObject();
   if (view->registerWithSimNamed("EncounterView"))
   {
      mEncounterView = view;
      if (group)
         group->addObject(view);
   }
   else
      delete view;
   mReplicationSuspended = false;

   if (!mDebugRenderHook.get())
   {
      DebugRenderHookNode* node = new DebugRenderHookNode();
      if (node->registerWithSimNamed("DebugRenderHookNodeInstance"))
      {
         mDebugRenderHook = node;
         if (group)
            group->addObject(node);
      }
      else
         delete node;
   }

   mReplicatedTurnState = mTurnState;
   mReplicatedTurnNumber = currentTurnNumber();
   mReplicatedEncounter = mEncounter;
   if (mTurnState)
      rebuildReplicationLists(*mTurnState);
   Con::normalPrintf("REPL: %i objects to replicate", S32(mReplicationQueue.size()));
   syncReplicatedObjects();
   // A new group follows a level load or a reset, whose clean-up took the team colours from the
   // whole scene (the level's own team-coloured objects too): they all take them again.
   if (groupIsNew)
      visitTeamColoured(true);
   char handle[16], turn[16];
   std::snprintf(handle, sizeof(handle), "%i", mEncounter ? 1 : 0);
   std::snprintf(turn, sizeof(turn), "%i", mTurnStartState ? currentTurnNumber() : 0);
   callScript2("onEncounterReplicated", handle, turn);
}

void DedavudeZozoroz::syncReplicatedObjects()
{
   if (!isMainThread())
      return;
   if (!mEncounterView.get() || mEncounter.get() != mReplicatedEncounter.get() ||
       (mTurnState && currentTurnNumber() != mReplicatedTurnNumber))
   {
      replicateEncounter();
      return;
   }
   SimGroup* group = encounterGroup();
   bool unitAdded = false;
   Vector<ObjectBase*> queue;
   queue.swap(mReplicationQueue);
   for (ObjectBase* object : queue)
   {
      if (object->isUnit)
      {
         GamePlayer* unit = static_cast<GamePlayer*>(object);
         OstrimPlayerObject* model = createUnitModel(unit);
         unitAdded = true;
         if (model && group)
            group->addObject(model);
         ensureUnitHighlights(unit);
      }
      else
         object->createSceneInstance();
      object->displayStamp = S32(mReplicationGeneration);
      mReplicatedObjects.push_back(object);
      if (SimObject* display = dynamic_cast<SimObject*>(object->displayLink.get()))
         if (group && !object->isUnit)
            group->addObject(display);
   }
   if (unitAdded && !mInEditor && (!loadingPhaseFinished || playbackTime < turnStartTime) && mTurnState &&
       gRefreshUnitDisplayHook)
      for (GamePlayer* unit : mTurnState->units)
         gRefreshUnitDisplayHook(unit);

   const F32 t = getDilatedOutcomeTime();
   for (ObjectBase* object : mReplicatedObjects)
   {
      if (!object->isUnit)
      {
         if (SceneObject* display = dynamic_cast<SceneObject*>(object->displayLink.get()))
         {
            display->setTransform(object->getWorldTransform());
            display->markHidden(!(mInEditor || !object->deactivated));
         }
         continue;
      }
      placeUnitModel(*this, static_cast<GamePlayer*>(object), t);
   }

   if (group)
   {
      // Every display object whose game object went away goes, whatever it showed; the group's
      // other scene objects (the encounter view, the hook node, highlights) are no display objects.
      Vector<SimObject*> orphans;
      for (U32 i = 0; i < group->size(); i++)
         if (dynamic_cast<OstrimSceneObject*>(group->at(i)) && !backLink(group->at(i)))
            orphans.push_back(group->at(i));
      for (SimObject* orphan : orphans)
         orphan->deleteObject();
   }
}

void DedavudeZozoroz::suspendReplication()
{
   mReplicationSuspended = true;
   dropBackLinks(encounterGroup());
   // Nothing is drawn until the next full replication: the overlays give their buffers back.
   releaseOverlayRenders();
   if (mOverlayRenders)
      mOverlayRenders->destroyAll();
}

void DedavudeZozoroz::clearMatchDisplay(bool deleteMaterials)
{
   releaseOverlayRenders();
   for (SimObjectPtr<SimObject>* held : {&mEncounterView, &mDebugRenderHook})
   {
      if (SimObject* object = held->get())
         object->deleteObject();
      *held = nullptr;
   }
   for (ObjectBase* object : mReplicatedObjects)
   {
      if (OstrimSceneObject* display = dynamic_cast<OstrimSceneObject*>(object->displayLink.get()))
         if (display->owner() == object)
            display->setOwner(nullptr);
      object->releaseSceneObject();
   }
   mReplicatedObjects.clear();
   mReplicationQueue.clear();
   dropBackLinks(encounterGroup());
   // The level's display is dropped: the registry's pools and rings go with it.
   if (mPlanElements)
      mPlanElements->clearAll();
   if (mEffectRegistry)
      mEffectRegistry->reset(-1);
   if (deleteMaterials)
   {
      if (mTeamMaterials)
         mTeamMaterials->deleteAll();
   }
   else
      visitTeamColoured(false);
   clearHighlights();
   mReplicatedTurnState = nullptr;
   mReplicatedEncounter = nullptr;
   mReplicatedTurnNumber = -1;
}

void DedavudeZozoroz::endReplication(bool deleteMaterials)
{
   clearMatchDisplay(deleteMaterials);
}

void DedavudeZozoroz::resetReplicatedEncounter()
{
   mReplicatedEncounter = nullptr;
   detachSceneLinks(mTurnState);
   detachSceneLinks(mTurnStartState);
   endReplication(false);
   if (SimGroup* group = encounterGroup())
      group->deleteObject();
}

void DedavudeZozoroz::prepareRender(U32 typeMask)
{
   if (!mTurnState)
      return;
   // The last line effect, for checking where weapon effects go.
   if (gDebugWeaponFX)
      if (MatchFxDisplay* fx = matchFxDisplay(); fx && fx->effects.hasLastLine)
         if (DebugDrawer* drawer = DebugDrawer::instance())
            drawer->drawLine(fx->effects.lastLineStart, fx->effects.lastLineEnd);
   // The minimap pass: units and the active objects (all of them in the editor) prepare what the
   // minimap shows of them; only a forced minimap render goes on to the full update.
   if (typeMask & (1u << 28))
   {
      for (GamePlayer* unit : mTurnState->units)
         if (unit)
            unit->renderMinimap();
      for (ObjectBase* object : mTurnState->objects)
         if (object && (!object->deactivated || mInEditor))
            object->renderMinimap();
      if (!Con::readBoolVariable("$forceMinimapRender", false))
         return;
   }
   // Every zone of the encounter brings its display up to date for the view.
   if (Encounter* encounter = getEncounter())
      for (GameTrigger* trigger : encounter->triggers)
         if (trigger)
            trigger->updateDisplay(mTurnState);
   // During a screen transition the units and objects keep what they show; the plan editor's
   // indicators below still follow the selection.
   if (!gDuringTrans)
   {
      for (GamePlayer* unit : mTurnState->units)
      {
         if (OstrimPlayerObject* model = unitModelOf(unit))
         {
            model->resetDisplayOverrides();
            model->updateDisplay();
            model->updateAvatar();
         }
         unit->updateDisplay();
         unit->updateEffects();
      }
      for (ObjectBase* object : mTurnState->objects)
         if (object && (!object->deactivated || mInEditor))
         {
            object->updateDisplay();
            object->updateEffects();
         }
      for (GameExplosion* explosion : mTurnState->explosions)
         if (explosion)
            explosion->updateEffects();
   }
   // The plan editor's hover and selection on the ground (the plans themselves are drawn as the
   // diffuse view begins).
   if (!gRenderPlanStuff)
      return;
   placeHoverIndicator();
   if (GamePlayer* selected = PlanEditor::get().selected.getUnit())
      placeSelectionIndicators(selected);
}

void DedavudeZozoroz::advanceFrameEffects(F32 seconds)
{
   if (!isMainThread())
      return;
   // A seek: the effects of where the view was no longer belong where it is.
   const F32 t = getDilatedOutcomeTime();
   if (std::fabs(t - mLastEffectTime) > 1800.0f)
   {
      Con::normalPrintf("PFX Reset due to time (%f)", double(t - mLastEffectTime));
      callDisplay(smDisplay.resetAttachedEffects, *this);
      if (mEffectRegistry)
         mEffectRegistry->reset(-1);
   }
   mLastEffectTime = t;
   // A selected waypoint's indicators pop in while it is not dragged.
   if (MatchFxDisplay* fx = matchFxDisplay())
   {
      const PlanEditor& editor = PlanEditor::get();
      if (editor.selected.edge && editor.selected.edge->asPlanPosEdge() && !editor.dragInProgress)
         fx->indicators.timer += seconds;
   }
   mPlanDrawingClock += seconds;
   advanceParticleTime(*this, seconds);
}

void DedavudeZozoroz::stepReplayCamera(F32)
{
   // The replay camera reads the outcome clock; the camera view exists only with a display.
   if (!isMainThread() || !isReplicating())
      return;
   applyOutcomeCamera();
}

void DedavudeZozoroz::placeFollowingEffects()
{
   // Effects that follow a unit or the camera are placed again each frame.
   if (MatchFxDisplay* fx = isMainThread() ? matchFxDisplay() : nullptr)
   {
      fx->effects.tracked.setCameraMatrix(outcomeCameraMatrix);
      fx->effects.tracked.updateTransforms();
   }
}

MultipartShapeBuilder* DedavudeZozoroz::hologramBuilder() const
{
   return mHologramBuilder.get();
}

void DedavudeZozoroz::setHologramBuilder(MultipartShapeBuilder* builder)
{
   mHologramBuilder = builder;
}

void DedavudeZozoroz::collectAttachmentFiles(MultipartShapeBuilder& builder) const
{
   if (!mTurnStartState)
      return;
   // The builder lists a file once per reference and refuses files that do not exist; a
   // hologram's part name is the file it was added under.
   for (GamePlayer* unit : mTurnStartState->units)
      if (unit && unit->dataBlock)
         for (const HologramEntry& hologram : unit->dataBlock->holograms)
            if (hologram.partName && hologram.partName[0])
               builder.addShapeRef(hologram.partName, hologram.partName);
}

// --- highlights -----------------------------------------------------------------------------------

void DedavudeZozoroz::registerHighlight(U32 kind, U64 key, SimObject* highlight)
{
   if (!mHighlights)
      mHighlights = new HighlightRegistry();
   if (HighlightRegistry::Entry* entry = mHighlights->find(kind, key))
   {
      entry->highlight = highlight;
      return;
   }
   HighlightRegistry::Entry entry;
   entry.kind = kind;
   entry.key = key;
   entry.highlight = highlight;
   mHighlights->entries.push_back(entry);
}

SimObject* DedavudeZozoroz::findHighlight(U32 kind, U64 key) const
{
   HighlightRegistry::Entry* entry = mHighlights ? mHighlights->find(kind, key) : nullptr;
   return entry ? entry->highlight.get() : nullptr;
}

U32 DedavudeZozoroz::highlightCount() const
{
   return mHighlights ? mHighlights->entries.size() : 0;
}

void DedavudeZozoroz::clearHighlights()
{
   if (!mHighlights)
      return;
   for (HighlightRegistry::Entry& entry : mHighlights->entries)
      if (SimObject* highlight = entry.highlight.get())
         if (highlight->isProperlyAdded())
            highlight->deleteObject();
   delete mHighlights;
   mHighlights = nullptr;
}

void DedavudeZozoroz::ensureUnitHighlights(GamePlayer* unit)
{
   SimGroup* group = encounterGroup();
   OstrimPlayerObject* model = unitModelOf(unit);
   if (!group || !model || !model->shapeInstance())
      return;
   const U64 key = modelKey(model);
   auto make = [&](const char* name, const char* material, const ColorF& colour, U32 kind)
   {
      PlayerHighlight* highlight = PlayerHighlight::create(model->shapeInstance(), name, material, colour);
      if (!highlight)
         return;
      group->addObject(highlight);
      registerHighlight(kind, key, highlight);
   };
   char name[96], material[96];
   const U32 team = U32(unit->team);
   if (team == 1 || team == 2)
   {
      const U32 mouseOver = team == 1 ? 0 : 2;
      const U32 selected = mouseOver + 1;
      if (!findHighlight(mouseOver, key) || !findHighlight(selected, key))
      {
         const TeamDef* definition = getTeamDef(S32(team));
         const ColorF selectedColour =
             definition ? definition->SelectedPlayerHighlightColour : ColorF(0.0f, 1.0f, 0.0f, 1.0f);
         const ColorF mouseOverColour =
             definition ? definition->MouseOverPlayerHighlightColour : ColorF(0.0f, 1.0f, 0.0f, 1.0f);
         std::snprintf(name, sizeof(name), "Team%uSelectedHighlight-%llu", team, (unsigned long long)key);
         std::snprintf(material, sizeof(material), "Team%uSelectedHighlightMaterial-%llu", team,
                       (unsigned long long)key);
         make(name, material, selectedColour, selected);
         std::snprintf(name, sizeof(name), "Team%uMouseOverHighlight-%llu", team, (unsigned long long)key);
         std::snprintf(material, sizeof(material), "Team%uMouseOverHighlightMaterial-%llu", team,
                       (unsigned long long)key);
         make(name, material, mouseOverColour, mouseOver);
      }
   }
   if (!findHighlight(4, key))
   {
      std::snprintf(name, sizeof(name), "SSHighlight-%llu", (unsigned long long)key);
      make(name, name, ColorF(1.0f, 1.0f, 1.0f, 1.0f), 4);
   }
}

void DedavudeZozoroz::updateUnitHighlights()
{
   if (!mHighlights)
      return;
   for (HighlightRegistry::Entry& entry : mHighlights->entries)
      if (PlayerHighlight* highlight = dynamic_cast<PlayerHighlight*>(entry.highlight.get()))
         highlight->setObjectFlagBit0(false);
   PlanEditor& editor = PlanEditor::get();
   auto showMouseOver = [&](GamePlayer* unit)
   {
      OstrimPlayerObject* model = unitModelOf(unit);
      if (!model)
         return;
      ensureUnitHighlights(unit);
      if (unit->deactivated)
         return;
      const U32 kind = unit->team == 1 ? 0 : 2;
      if (PlayerHighlight* highlight = dynamic_cast<PlayerHighlight*>(findHighlight(kind, modelKey(model))))
         highlight->followModel(model);
   };
   GamePlayer* hovered = editor.mouseOverSelected.getUnit();
   GamePlayer* selected = editor.selected.getUnit();
   if (hovered)
      showMouseOver(hovered);
   if (selected && selected != hovered)
      showMouseOver(selected);
   if (gUsePlanningCam && specialHighlightPlayer != -1)
      if (GamePlayer* special = findUnit(specialHighlightPlayer))
         if (OstrimPlayerObject* model = unitModelOf(special))
            if (!special->deactivated)
               if (PlayerHighlight* highlight =
                       dynamic_cast<PlayerHighlight*>(findHighlight(4, modelKey(model))))
                  highlight->followModel(model);
}

// --- script face ----------------------------------------------------------------------------------

DefineEngineMethod(DedavudeZozoroz, beginReplicateK3DObjects, void, (), , "")
{
   object->replicateEncounter();
}

DefineEngineMethodWithLimits(DedavudeZozoroz, endReplicateK3DObjects, void, (const char* flag), (""), 2, 3,
                             "")
{
   const bool deleteMaterials = strcasecmp(flag, "true") == 0 || std::atof(flag) != 0.0;
   object->endReplication(deleteMaterials);
}

DefineEngineMethod(DedavudeZozoroz, suspendK3DReplication, void, (), , "")
{
   object->suspendReplication();
}

DefineEngineMethod(DedavudeZozoroz, resetReplicatedEncounter, void, (), , "")
{
   object->resetReplicatedEncounter();
}

DefineEngineMethod(DedavudeZozoroz, applyTeamColors, void, (), , "")
{
   (void)object;
   visitTeamColoured(true);
}

DefineEngineMethod(DedavudeZozoroz, cleanupTeamColors, void, (), , "")
{
   (void)object;
   visitTeamColoured(false);
}

// clang-format off
DefineEngineFunction(loadCurrentEncounterAttachments, void, (MultipartShapeBuilder *builder), (nullptr),
                     "Loads encounter attachments into builder")
// clang-format on
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && builder)
      manager->collectAttachmentFiles(*builder);
}

// Debug aids on the unit models of the running turn.
ConsoleFunction(testAnimFrame, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   const MatrixF pose(EulerAnglesF(0.0f, 0.0f, 1.0f), Point3F(0.0f, 0.0f, 2.0f));
   for (GamePlayer* unit : state->units)
      if (OstrimPlayerObject* model = unitModelOf(unit))
         if (TSShapeInstance* instance = model->shapeInstance())
            for (MatrixF& node : instance->nodeTransforms())
               node = pose;
}

ConsoleFunction(updateAllBoundingBoxes, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (TurnState* state = manager ? manager->getTurnState() : nullptr)
      for (GamePlayer* unit : state->units)
         if (OstrimPlayerObject* model = unitModelOf(unit))
            model->updateBounds(true);
}

namespace
{
/// The first unit of the running turn whose model has a shape; null, with an error line naming the
/// command, without one.
GamePlayer* firstShapedUnit(const char* command, const TSShape** shape)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   GamePlayer* unit = state && !state->units.empty() ? state->units[0] : nullptr;
   OstrimPlayerObject* model = unit ? unitModelOf(unit) : nullptr;
   TSShapeInstance* instance = model ? model->shapeInstance() : nullptr;
   *shape = instance ? instance->getShape() : nullptr;
   if (!*shape)
   {
      Con::errorPrintf("%s - the first unit has no model with a shape", command);
      return nullptr;
   }
   return unit;
}

const char* shapeName(const TSShape& shape, S32 index)
{
   return index >= 0 && U32(index) < shape.names.size() && shape.names[index] ? shape.names[index] : "";
}
} // namespace

ConsoleFunction(dumpAnimData, void, 1, 1, "")
{
   const TSShape* shape = nullptr;
   if (!firstShapedUnit("dumpAnimData", &shape))
      return;
   Con::normalPrintf("OBJECT PROPERTIES");
   Con::normalPrintf("n 'objects': %i", S32(shape->objects.size()));
   Con::normalPrintf("n nodes: %i", S32(shape->nodes.size()));
   Con::normalPrintf("n meshes: %i", S32(shape->meshes.size()));
   Con::normalPrintf("n sequences: %i", S32(shape->sequences().size()));
   Con::normalPrintf("--- NODES:");
   for (U32 i = 0; i < shape->nodes.size(); i++)
      Con::normalPrintf("Node %i %s", S32(i), shapeName(*shape, shape->nodes[i].nameIndex));
   Con::normalPrintf("--- SEQUENCES:");
   // The locomotion is measured on a scratch ball timeline bound to the shape.
   Timeline measure;
   measure.kind = Timeline::BallKind;
   measure.shape = shape;
   measure.lookUpNodes();
   for (U32 i = 0; i < shape->sequences().size(); i++)
   {
      const TSShape::Sequence& sequence = shape->sequences()[i];
      Con::normalPrintf("********* %i", S32(i));
      if (sequence.nameIndex < 0 || U32(sequence.nameIndex) >= shape->names.size())
         continue;
      const StringTableEntry name = shape->names[sequence.nameIndex];
      SequenceInfo info;
      measure.sequenceInfo(name, info);
      const Timeline::LocoProfile loco = measure.locoProfile(name);
      Con::normalPrintf("Sequence %s", name ? name : "");
      Con::normalPrintf("Number of keyframes: %i", sequence.numKeyframes);
      Con::normalPrintf("Duration: %f", double(sequence.duration));
      Con::normalPrintf("data change time: %f", double(animDataChangePoint(shape, name)));
      Con::normalPrintf("Loco distance: total: %f, preloco: %f, postloco: %f", double(loco.total),
                        double(loco.preLocoTime), double(loco.postLocoTime));
   }
}

ConsoleFunction(testBallage, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const TSShape* shape = nullptr;
   GamePlayer* unit = firstShapedUnit("testBallage", &shape);
   if (!manager || !unit)
      return;
   prepareOutcomeTimelines(*manager);
   // The unit's own timeline poses the event when it is bound to a shape; otherwise a scratch one
   // bound to the unit model's shape does.
   Timeline bound;
   bound.shape = shape;
   bound.lookUpNodes();
   const Timeline* unitTimeline = manager->getTimelineById(unit->id);
   const Timeline& timeline = unitTimeline && unitTimeline->shape ? *unitTimeline : bound;
   const StringTableEntry throwAnim = gInternTable->intern("idle_throw_fast_0l_low");
   AnimProgramEvent event;
   event.single.name = throwAnim;
   event.single.timeScale = 0.5f;
   event.mixes[0].sourceA.name = throwAnim;
   event.mixes[0].sourceB.name = throwAnim;
   for (S32 t = 0; t < 500; t += 32)
   {
      Point3F position(0.0f, 0.0f, 0.0f);
      RotationQuatF rotation;
      if (timeline.ballNode >= 0)
         event.nodePoseAt(timeline, timeline.ballNode, F32(t), position, rotation);
      Con::normalPrintf("Ball bone pos: %f %f %f", double(position.x), double(position.y),
                        double(position.z));
   }
}

ConsoleFunction(setMultiturnHologramBuilder, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (MultipartShapeBuilder* builder = dynamic_cast<MultipartShapeBuilder*>(Sim::lookupObject(argv[1])))
      if (manager)
         manager->setHologramBuilder(builder);
}
