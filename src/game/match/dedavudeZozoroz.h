#pragma once

// The match manager: the single object that holds the encounter being played, the running turn
// state and the state at the start of the turn, the match clock, the unit datablocks of the match,
// the cached zones, the object-id counter, the deletion list and the match's own random generator.
// Scripts create one; everything in the game reaches it through DedavudeZozoroz::instance().
//
// This is the part of the manager the world's objects, zones and casts stand on; the match tick,
// turn files and the rest of the turn flow are added beside it.

#include "console/dynamicTypes.h"
#include "console/simObject.h"
#include "core/resource.h"
#include "core/util/refBase.h"
#include "core/util/tickable.h"
#include "core/util/vector.h"
#include "game/displayHooks.h"
#include "game/match/encounterRenderCache.h"
#include "game/match/sceneryDatabase.h"
#include "game/match/wallRenderTables.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRandom.h"
#include "math/mRect.h"
#include "platform/threads/mutex.h"

#include <cstddef>

class Encounter;
struct LevelGenBlockLibrary;
class GameExplosion;
class Panel;
class PFXEffectRegistry;
class PFXInstance;
class MultipartShapeBuilder;
class CameraLine;
struct CameraSignalEvent;
class PlanningCamera;
class MatchEffects;
struct MatchFxDisplay;
class Timeline;
class PlayTimeline;
struct OverlayRenderPools;
class PlanElementRegistry;
class StadiumDef;
class TeamMaterialManager;
class TeamDef;
class Plan;
class GamePlayer;
class GamePlayerData;
class GameTrigger;
class LevelElementEditor;
class ObjectBase;
class Ticker;
class TickerData;
class TurnState;
template<class T> class ValueTicker;

/// The planner's record of one unit: the plans made for it.
struct UnitAIRecord
{
   S32 unitId = -1;
   Vector<StrongRefPtr<Plan>> plans;
};

/// A copy of the running state taken when the playback reached a turn start.
struct TurnStartSnapshot
{
   StrongRefPtr<TurnState> state;
   F32 time = 0.0f;
   /// The manager's two generators and its next object id as they stood when the snapshot was
   /// taken (after the turn start's own draws, and the ids of objects made and gone before it): a
   /// restore goes on from there, as the stepping that took it did.
   S32 matchRandom = 0;
   S32 globalRandom = 0;
   S32 nextObjectId = 1;
   /// The manager's settings the stepping ran under (simulationSettings): a load goes on from the
   /// snapshot only under the same.
   U64 settings = 0;
   /// What an outcome's signalling run from time 0 had recorded when it passed this snapshot, kept
   /// by the play timelines so that a later run can go on from here; null until a run has.
   StrongRefPtr<StrongRefBase> signalRecord;
};

/// Where a unit pushes its state to its display model; set by the display side, null without one.
extern void (*gRefreshUnitDisplayHook)(GamePlayer* unit);
/// A unit of the running state starts a movement (true) or time edge of its plan while the manager
/// is signalling; set by the play timeline, empty headless. Only the main thread calls it.
extern void (*gSignalEdgeStartHook)(GamePlayer* unit, bool movement, F32 time);
/// The end of each tick of a signalling run, at the tick's time; set by the play timeline, empty
/// headless. Only the main thread calls it.
extern void (*gSignalTickHook)(F32 time);
/// The stepping of STSStep asks, before it steps (Stepping), whether its ticks are signalled as an
/// outcome's run from 0 would be, and tells when it has taken a snapshot (SnapshotTaken, or
/// LastSnapshotTaken for the last one before the planning time); set by the play timeline, which
/// keeps what the ticks recorded with the last snapshot. Only the main thread calls it.
enum class ReplayStage
{
   Stepping,
   SnapshotTaken,
   LastSnapshotTaken
};
extern bool (*gReplayRecordHook)(ReplayStage stage);
/// Where the fog display flags the walls of the state for redrawing; null without a display.
extern void (*gRefreshFogDisplayHook)(TurnState* state);

/// The planning camera's key panning for the given milliseconds; set by the display side.
extern void (*gPlanningCameraPanHook)(F32 milliseconds);
/// Steps the level's static shapes' ambient animation by the match's elapsed milliseconds; set by
/// the display side, null headless.
extern void (*gStaticAnimationHook)(U32 milliseconds);

/// The ground point under a screen point of the plan view; set by the display side, null without
/// one. False when the point cannot be placed.
extern bool (*gScreenToGroundPointHook)(const Point2F& screen, Point2F& ground);

/// The encounter view's position and the render offset it holds, in world units; set by the display
/// side, null without one. False when there is no encounter view.
extern bool (*gEncounterViewOriginHook)(Point2F& viewPosition, Point2F& renderOffset);

/// A dynamic plan-element prefab as scripts register it: four names and a flag. The display side
/// builds its prefab type from it.
struct DynamicPrefabRecord
{
   StringTableEntry names[4] = {};
   bool flag = false;
};

/// The seed of turn k of a match: the first seed for k 0, otherwise a fixed mix of both (never 0).
/// Every path that reaches a turn start reseeds with it, so live play and re-simulation draw alike.
S32 turnSeed(S32 firstSeed, S32 k);
/// The stored seed of a snapshot of a state with the given seed: seed + 100, and 100 for a sum of 0.
S32 snapshotSeed(S32 seed);

class DedavudeZozoroz : public SimObject, public ITickable
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(DedavudeZozoroz);

   DedavudeZozoroz();
   ~DedavudeZozoroz() override;

   static void initPersistFields();
   bool onAdd() override;

   /// The process-wide manager, or null.
   static DedavudeZozoroz* instance() { return smInstance; }
   /// The running match's encounter; null without a match or before its level is set up.
   static Encounter* currentEncounter();
   /// The class's size and the places of members on both sides of the public fields, as the
   /// compiler of the file that asks lays them out (see checkMatchManagerLayout).
   static constexpr U64 layoutKey();

   // --- the display's side ------------------------------------------------------------------------------
   // The members marked display below have their bodies in the display layer (src/game/display/).
   // The simulation calls them only through this table, which the display fills when the library
   // loads (installDisplayHooks); without a display every entry stays empty and the calls do
   // nothing, as in a headless match.
   struct DisplayHooks
   {
      void (*createDisplayMembers)(DedavudeZozoroz& manager) = nullptr;
      void (*destroyDisplayMembers)(DedavudeZozoroz& manager) = nullptr;
      /// The effect's index in the display's effect registry, registered when new; -1 without one.
      S32 (*registerDisplayEffect)(DedavudeZozoroz& manager, StringTableEntry name) = nullptr;
      /// Plays the named particle effect once at the world point, in the plan display style.
      void (*playEffectAt)(DedavudeZozoroz& manager, StringTableEntry name, S32 style,
                           const Point3F& at) = nullptr;
      void (*setUpLevelDisplay)(DedavudeZozoroz& manager) = nullptr;
      void (*renewCameraTimeline)(DedavudeZozoroz& manager) = nullptr;
      /// Places the manager's camera again from the planning camera (the render offset moved).
      void (*refreshMapCamera)(DedavudeZozoroz& manager) = nullptr;
      void (*renewOutcomeTimeline)(DedavudeZozoroz& manager) = nullptr;
      void (*clearTimelines)(DedavudeZozoroz& manager) = nullptr;
      void (*prepareUnitTimelines)(DedavudeZozoroz& manager) = nullptr;
      void (*addUnitTimeline)(DedavudeZozoroz& manager, const GamePlayer& unit) = nullptr;
      void (*queueForDisplay)(DedavudeZozoroz& manager, ObjectBase* object) = nullptr;
      void (*forgetReplicated)(DedavudeZozoroz& manager, ObjectBase* object) = nullptr;
      void (*rebuildReplicationLists)(DedavudeZozoroz& manager, TurnState& state) = nullptr;
      void (*syncReplicatedObjects)(DedavudeZozoroz& manager) = nullptr;
      void (*reloadSceneryPrefabTypes)(DedavudeZozoroz& manager) = nullptr;
      /// One match tick of the effects that follow a unit or the camera.
      void (*advanceDisplayEffects)(DedavudeZozoroz& manager) = nullptr;
      /// Releases every effect that follows a unit or the camera (a new match, a rewind, a seek).
      void (*resetAttachedEffects)(DedavudeZozoroz& manager) = nullptr;
      /// Releases the effects that follow the object: it is being deleted.
      void (*forgetAttachedEffects)(DedavudeZozoroz& manager, const ObjectBase& object) = nullptr;
      /// The frame advance (advanceFrame).
      void (*advanceTime)(DedavudeZozoroz& manager, F32 seconds) = nullptr;
      /// The match ticks a frame of playback takes to keep up with the outcome shown; without a
      /// display one.
      S32 (*outcomeStepsDue)(const DedavudeZozoroz& manager) = nullptr;
      /// Steps the particle kit's three systems by their seconds (stepParticleSystems).
      void (*stepParticleSystems)(DedavudeZozoroz& manager, F32 a, F32 b, F32 c) = nullptr;
      void (*deleteMatchFx)(MatchFxDisplay* display) = nullptr;
   };
   static DisplayHooks smDisplay;
   /// Fills smDisplay with the display's bodies; defined with them.
   static void installDisplayHooks();

   // --- lookups -----------------------------------------------------------------------------------------
   GamePlayerData* findPlayerData(const char* name) const;
   /// Lists the datablock unless one of the same name is listed; calls the script "addPlayerData".
   void addPlayerData(GamePlayerData* data);
   const Vector<GamePlayerData*>& playerDataList() const { return mPlayerDataList; }
   void removePlayerData(GamePlayerData* data);
   GameTrigger* findTrigger(const char* name) const;
   GameTrigger* findTriggerWithPrefix(const char* prefix) const;
   GameTrigger* findNthTriggerWithPrefix(const char* prefix, S32 n) const;
   S32 countTriggersWithPrefix(const char* prefix) const;
   GamePlayer* findUnit(S32 id) const;
   /// 1 plus the units listed before it in the running state with its team (side and friendly-AI
   /// units not counted when the team is the active one); a unit not listed counts its whole team.
   S32 getUnitNumberInTeam(const GamePlayer* unit) const;

   // --- object ids --------------------------------------------------------------------------------------
   /// The next free object id; it stays at the largest id there is rather than overflow.
   S32 nextObjectId() { return mNextObjectId < S32_MAX ? mNextObjectId++ : mNextObjectId; }
   S32 peekNextObjectId() const { return mNextObjectId; }
   void setNextObjectId(S32 id) { mNextObjectId = id; }
   /// One more than the largest id of the running state's units and objects (1 when none).
   void recomputeNextObjectId();

   // --- random numbers ----------------------------------------------------------------------------------
   MRandomLCG& random() { return mRandom; }
   /// The display's own generator: light materials and colours, gibs, muzzle-flash variants. The
   /// simulation never reads it and it is not part of any state.
   MRandomLCG& displayRandom() { return mDisplayRandom; }
   /// The manager's display generator, or a process-wide one while there is no manager.
   static MRandomLCG& displayGenerator();
   /// Reseeds the match generator (and the global one, which always follows it).
   void reseedRandom(S32 seed);
   /// A value in (0, 1] that depends only on the salt and the state asked about: its clock and its
   /// first two units' positions (time 0 and no units without a state). Drawn from a local
   /// generator and reading nothing but the state, so the planner's copies draw on their thread
   /// what the live match would draw, and no process-wide generator moves.
   static F32 deterministicRandom(const TurnState* state, S32 salt);

   // --- definitions --------------------------------------------------------------------------------------
   StadiumDef* getCurrentStadium() const { return mCurrentStadium; }
   void setCurrentStadium(StadiumDef* stadium) { mCurrentStadium = stadium; }
   /// The team definition of kind 1, 2, 3 or 13 to 18; null for other kinds or an empty slot.
   TeamDef* getTeamDef(S32 kind) const;
   void setTeamDef(S32 kind, TeamDef* definition);

   // --- colours of units and teams (teamColours.cpp) -----------------------------------------------------
   /// The colour a unit is drawn in, by its colour class; the local side's colour without a unit.
   ColorF getUnitColour(const GamePlayer* unit) const;
   /// The main colour and the HUD colour of team 1 or 2.
   ColorF getTeamColour(S32 team) const;
   ColorF getTeamHudColour(S32 team) const;
   /// The definition that serves the unit's colour class; null when its slot is empty.
   TeamDef* getTeamDefForClass(const GamePlayer* unit) const;
   /// The definition of a plan colour kind: 1, 11, 21 the local side, 2, 12, 22 the other; null
   /// for any other kind.
   TeamDef* getTeamDefForPlanKind(S32 kind) const;

   // --- display members (dedavudeZozorozDisplay.cpp) -----------------------------------------------------
   /// The team-coloured material clones, the plan-element prefab registry and the effect registry;
   /// made with the manager and freed with it.
   TeamMaterialManager* teamMaterials() const { return mTeamMaterials; }
   PlanElementRegistry* planElements() const { return mPlanElements; }
   PFXEffectRegistry* effectRegistry() const { return mEffectRegistry; }
   /// The effects shown on a selected waypoint, time handle and aim icon, registered by each full
   /// replication; -1 until the first.
   enum SelectionEffect
   {
      SelectedWaypoint,
      SelectedTimeHandle,
      SelectedAimIcon,
      SelectionEffectCount
   };
   S32 selectionEffect(SelectionEffect which) const { return mSelectionEffects[which]; }
   /// The pools of the floor overlays (target zones, view cones) handed out each frame.
   OverlayRenderPools* overlayRenders() const { return mOverlayRenders; }
   /// A target-zone outline this frame: corners in game coordinates, the colour as bytes, an entry
   /// of the target-zone material list (nothing for another index).
   void addTargetZoneRender(const Point2F corners[4], const U8 colour[4], S32 materialIndex);
   /// A view cone this frame: apex in game coordinates, heading and opening in degrees, range in
   /// game units.
   void addViewconeRender(const Point2F& position, F32 heading, const ColorF& colour, F32 coneAngle,
                          F32 range);
   /// Every overlay goes back to its pool: the start of a frame.
   void releaseOverlayRenders();
   /// Draws the plans the planning view shows: the selected unit's plan in the editor (in both pivot
   /// passes when it has a pivot edge), its current plan while the AI controls it, and the shown
   /// plans of the other units of its team. The pieces of the previous drawing go back first.
   void drawPlans();
   /// The start of every rendered frame (the process-wide manager's): every plan-element pool is
   /// recycled, then every city definition in "CityDefGroup" places its effects anew, so what one
   /// frame takes is given back before the next and the pools stay as large as one frame needs.
   void onStartRender();

   // --- replication into the scene and unit highlights (matchReplicationDisplay.cpp) ------------------
   // The match on screen: every game object of the running state gets a display object in
   // "EncounterGroup", moved each frame to where the playback shows it. Display only: nothing here is
   // read by the simulation or hashed.
   /// The full replication: a new "EncounterView", the debug hook node, every object queued anew.
   void replicateEncounter();
   /// The per-frame update: queued objects get display objects, display objects follow their
   /// objects, orphaned ones are deleted.
   void syncReplicatedObjects();
   /// Ends replication; deleteMaterials deletes every team material, else team colours are cleared.
   void endReplication(bool deleteMaterials);
   /// Stops the per-frame updates until the next full replication.
   void suspendReplication();
   void resetReplicatedEncounter();
   /// The display clean-up of the match: highlights, lists, the view and the team colours.
   void clearMatchDisplay(bool deleteMaterials);
   /// Appends the object to the replication queue (main thread, running state only).
   void queueForDisplay(ObjectBase* object);
   /// Takes the object out of the replication lists (it is going away).
   void forgetReplicated(ObjectBase* object);
   /// The lists made anew from the state: its units, then its objects, all queued.
   void rebuildReplicationLists(TurnState& state);
   bool replicationSuspended() const { return mReplicationSuspended; }
   bool isReplicating() const { return mEncounterView.get() != nullptr; }
   SimObject* encounterView() const { return mEncounterView.get(); }
   U32 replicationGeneration() const { return mReplicationGeneration; }
   const Vector<ObjectBase*>& replicationQueue() const { return mReplicationQueue; }
   const Vector<ObjectBase*>& replicatedObjects() const { return mReplicatedObjects; }
   /// The per-view update before the world renders: each unit's model refreshes its frame state.
   void prepareRender(U32 typeMask);
   /// The plan editor hands over the aim indicator: the one shown before goes back to the effect
   /// registry, the pop-in starts again. Null takes it away.
   void setAimIndicator(PFXInstance* instance);
   /// The plan editor's selected-waypoint effect: the one kept before goes back to the effect
   /// registry and the given one (or none) is kept.
   void setSelectionEffect(PFXInstance* instance);
   /// The order, waypoint and aim indicators of the plan editor's selection of the unit's plan,
   /// placed for this view (past the turn start or in the editor only).
   void placeSelectionIndicators(GamePlayer* selected);
   /// The indicator over the unit under the mouse when it is not the selected one.
   void placeHoverIndicator();
   /// Every selection indicator hidden: the start of each rendered frame.
   void hideSelectionIndicators();
   /// Highlights by (kind, model key): registering under a present key replaces its object.
   void registerHighlight(U32 kind, U64 modelKey, SimObject* highlight);
   SimObject* findHighlight(U32 kind, U64 modelKey) const;
   U32 highlightCount() const;
   /// Deletes the highlights only the registry holds and empties it.
   void clearHighlights();
   /// Creates the unit model's highlights that are missing (none without "EncounterGroup").
   void ensureUnitHighlights(GamePlayer* unit);
   /// Hides every highlight, then shows the hovered, the selected and the special unit's.
   void updateUnitHighlights();
   /// The builder of the merged hologram shape the unit models draw their holograms from
   /// ("setMultiturnHologramBuilder"); null without one.
   MultipartShapeBuilder* hologramBuilder() const;
   void setHologramBuilder(MultipartShapeBuilder* builder);
   /// Lists in the builder the hologram files of the turn-start units' datablocks, each file once
   /// per reference; missing files are left out ("loadCurrentEncounterAttachments").
   void collectAttachmentFiles(MultipartShapeBuilder& builder) const;
   /// The playback the real ticks advanced since the last frame, in seconds, handed to the frame's
   /// particle time and set back to 0. Display only.
   void addPlaybackToParticleTime(F32 seconds) { mParticleStepAccumulator += seconds; }
   F32 takeParticleStepAccumulator()
   {
      const F32 played = mParticleStepAccumulator;
      mParticleStepAccumulator = 0.0f;
      return played;
   }

   // --- play timelines (dedavudeZozorozTimelineDisplay.cpp) ----------------------------------------------
   // Display only: the simulation never reads them.
   /// The replay camera's line; made anew whenever a turn state is set up from an encounter.
   CameraLine* cameraTimeline() const { return mCameraTimeline; }
   void renewCameraTimeline();
   /// One timeline per unit (the list index is the timeline index of the pm* functions) and the
   /// ball's.
   const Vector<Timeline*>& timelines() const { return mTimelines; }
   Timeline* ballTimeline() const { return mBallTimeline; }
   /// The unit's timeline, found through the map by unit id (the later of two with one id); null
   /// for an id without one.
   Timeline* getTimelineById(S32 unitId) const;
   /// One unit timeline for every unit of the running state that has none, in the state's order
   /// (a unit the list holds already keeps its own); the ball's is made when missing.
   void prepareUnitTimelines();
   /// The outcome timeline: the warp from the outcome playback time to match time and the
   /// outcome's scripted calls; made new with every turn state loaded.
   PlayTimeline* outcomeTimeline() const { return mOutcomeTimeline; }
   void renewOutcomeTimeline();
   /// A new unit timeline for the unit (its id, team, data blocks and position), appended.
   Timeline* addUnitTimeline(const GamePlayer& unit);
   /// Frees every unit timeline and empties the map; the ball's timeline stays (made when missing).
   void clearTimelines();
   /// The map made anew from the list, in its order: of two timelines of one unit the later answers.
   void rebuildTimelineMap();
   /// Frees the map; every lookup by unit id finds nothing until the next insert.
   void clearTimelineMap();

   // --- AI records, effects and lights ------------------------------------------------------------------
   /// The record of the unit (made and appended when missing), left holding only this plan.
   UnitAIRecord* getOrCreateAIRecord(S32 unitId, Plan* plan);
   /// Drops every AI record with its plan references.
   void clearAIRecords();
   /// Every unit of the team loses its side status and becomes active, in the current turn, the
   /// turn-start record and every turn-start snapshot.
   void releaseTeamSideStatus(S32 team);
   /// The substitute plans the turn filter shows for hidden enemy units, found by their unit id.
   Vector<StrongRefPtr<Plan>> placeholderPlans;
   const Vector<UnitAIRecord*>& aiRecords() const { return mAIRecords; }
   /// The effect's index, registering the name first when it is new.
   S32 precacheEffectFile(const char* name);
   /// The effect's index; -1 when the name is not registered.
   S32 findEffect(const char* name) const;
   /// Loads the shape file at the path into the shape cache unless the cache holds it already; the
   /// cached handle keeps the shape loaded while the manager lives.
   void precacheShapeFile(const char* path);
   /// The cached handle of the path; an empty handle when the path was never cached.
   ResourceBase cachedShape(const char* path) const;
   /// Loads a shape by path; the display sets it (the simulation holds shapes only as handles).
   static ResourceBase (*smLoadShapeHook)(const char* path);
   /// The renderer hooks every static shape of the group (and its sub-groups) needs on its
   /// materials; for the preload before playback and after materials are re-initialised
   /// (dedavudeZozorozDisplay.cpp).
   static void preloadStaticMaterials(SimGroup* group);
   static void reinitObjectMaterials(SimGroup* group);
   /// Flags every light of the working terrain for rebuilding and gives the terrain a new stamp.
   void flagAllLightsDirty();
   bool lightsDirty() const { return mLightsDirty; }
   /// Walls changed around the point (a blast): the lights near it are rebuilt (rebuildLightsNear).
   void noteWallsChanged(const Point2F& point);
   /// Flags for rebuilding every light of the running terrain whose squared radius exceeds its
   /// squared distance to the point, truncated to a whole number. The lights sweep again when the
   /// next level geometry is built, against the outline edges of the changed walls: a sweep now would
   /// still see the edges from before the change.
   void rebuildLightsNear(const Point2F& point);
   bool wallsChanged() const { return mWallsChanged; }

   // --- deletion ----------------------------------------------------------------------------------------
   /// Queues an object for deletion after the tick; refuses null, damaged and already queued ones.
   bool queueDelete(ObjectBase* object);
   /// Deletes the queued objects, taking them out of the running state first. A queued unit is
   /// deleted whether or not the running state lists it.
   void processDeleteList();
   const Vector<ObjectBase*>& deleteList() const { return mDeleteList; }

   // --- the running match -------------------------------------------------------------------------------
   Encounter* getEncounter() const;
   void setEncounter(Encounter* encounter);
   TurnState* getTurnState() const;
   void setTurnState(TurnState* state);
   TurnState* getTurnStartState() const;
   void setTurnStartState(TurnState* state);
   /// Copies the running state into the turn-start state (a new one when there is none).
   void saveTurnStartState();
   /// The level editor tools' name for saveTurnStartState: the edits made become the turn start.
   void copyCurrentToTurnStart() { saveTurnStartState(); }
   /// The running state becomes a fresh copy of the turn-start state, the playback stopped at the
   /// turn start and the next object id recomputed; nothing without a turn-start state.
   void resetToTurnStart();
   /// The level's walls were edited: the walls-changed flag is set, the running terrain takes a new
   /// geometry stamp and every light is flagged for rebuilding.
   void flagWallsDirty();
   /// Reads the encounter file into a new encounter and loads a turn state from it; null when the
   /// file cannot be read.
   TurnState* loadEncounterFile(const char* path, bool flag);
   /// Makes the encounter current and builds a new turn state from it: each unit moves into the
   /// state standing at its first plan's start, the objects move over, the terrain is copied, the
   /// cached zones are found, the grid is built and the match keys are read.
   TurnState* loadTurnStateFromEncounter(Encounter* encounter);
   /// Appends every living unit of the team in the running state.
   void collectUnitsOfTeam(S32 team, Vector<GamePlayer*>& list) const;
   /// Sets the make-team-aware flag for the team and makes every unit of that team aware and a
   /// regular unit (no side unit, active), in the running state, the turn-start state and every
   /// turn-start snapshot. The planner applies it again when it starts planning while the flag holds.
   void makeTeamAware(S32 team);
   bool makeTeamAwareAtStart = false;
   S32 makeTeamAwareTeam = 0;
   /// Back to the start of the turn, deletes the unit at the index and saves the turn start.
   void removeUnitAt(U32 index);
   /// Back to the start of the turn, deletes the object (not a unit) at the index and saves the turn
   /// start.
   void removeObjectAt(U32 index);

   // --- bookkeeping ---------------------------------------------------------------------------------
   /// A new unit of the named datablock at the point; null (with an error line) when no datablock
   /// has the name. Without a plan the unit gets a base plan, also registered with its AI record.
   GamePlayer* addPlayer(const Point2F& point, S32 team, const char* datablockName, bool seekToStart,
                         Plan* plan, const char* dataText);
   void addObject(ObjectBase* object);
   void addExplosion(GameExplosion* explosion);
   /// Back to the start of the turn, appends the panel and saves the turn start.
   void addPanel(Panel* panel);
   /// Records where every unit stands at the turn start.
   void saveTurnStartExecInfos();
   /// The unit's position at the last turn start; false when none is recorded.
   bool turnStartPosition(S32 unitId, Point3F& out) const;
   /// Saves the match as an encounter file; the playback is stepped back to the turn start for the
   /// save and returned to where it stood. False when the file could not be written.
   bool saveEncounter(const char* path, const char* header, bool noTerrain);
   /// The playback back at time 0: a fresh running state copied from the turn-start state.
   void seekToTurnStart();

   // --- the match clock (turnFlow.cpp) ------------------------------------------------------------------
   /// The fixed tick: delayed deletions, value tickers, one real step while playing, the turn logic
   /// of the planning view, the replay check and the per-tick script hooks.
   void processTick() override;
   void interpolateTick(F32) override {}
   /// Calls the script function by name when scripts define it; "" otherwise.
   static const char* callScriptFunction(const char* name, S32 argc = 0, const char* const* args = nullptr);
   /// The frame advance of the seconds: the effects' jump test, the particle time, the outcome
   /// clock (playing) or the view rewind and the start-of-turn hold (paused), the replicated
   /// objects, the camera and the highlights. Nothing of the simulation moves here.
   void advanceTime(F32 seconds) override;
   /// The frame advance's body (display); advanceTime calls it through smDisplay.
   void advanceFrame(F32 seconds);

   // --- the outcome clock (outcomeClockDisplay.cpp, turnFlow.cpp) ---------------------------------------
   // The clock the player watches: mDisplayTime with the planning camera, otherwise
   // outcomePlaybackTime through the outcome timeline. Display only: nothing here is hashed.
   /// The outcome time scale: dilated = time x multiplier / divisor.
   F32 dilateTime(F32 t) const { return t * mOutcomeTimeMultiplier / mOutcomeTimeDivisor; }
   F32 undilateTime(F32 t) const { return t * mOutcomeTimeDivisor / mOutcomeTimeMultiplier; }
   /// The outcome time the playback shows: outcomePlaybackTime through the camera timeline's
   /// simTimeProgram when the replay scripts wrote one, else outcomePlaybackTime itself. The
   /// playback ends when it reaches the outcome timeline's last key.
   F32 outcomeTimeShown() const;
   /// The match time the view shows: mDisplayTime with the planning camera, otherwise the outcome
   /// timeline's mapping of outcomeTimeShown (0 without a timeline; the outcome time itself while
   /// the timeline has no keys).
   F32 outcomeViewTime() const;
   F32 getDilatedOutcomeTime() const { return dilateTime(outcomeViewTime()); }
   /// The outcome clock's own member: mDisplayTime with the planning camera, else outcomePlaybackTime.
   F32& outcomeClock();
   /// Advances the view clock by dilated milliseconds (ending a step on the turn start); returns the
   /// undilated milliseconds advanced.
   F32 advancePlayback(F32 dilatedMs);
   /// What goes with a playback step of the undilated milliseconds: particle time, the client
   /// process list, unit displays, the editor's hook and the replay camera.
   void stepPlaybackSideEffects(F32 ms);
   /// One outcome frame forward: 1000 / fps dilated ms when fixed, else 32.
   void stepOneFrame(bool fixed, F32 fps);
   /// Whether the view stands within 32 ms after the start of its turn.
   bool isAtStartOfOutcomeTurn() const;
   /// Every unit of the running state refreshes its display state.
   void refreshUnitDisplays();
   /// The replicated objects follow the playback while an encounter view replicates.
   void followReplication();
   /// Advances the particle kit's three systems by their seconds, and the effect registry's timed
   /// activations with them (dedavudeZozorozDisplay.cpp).
   void stepParticleSystems(F32 a, F32 b, F32 c);
   /// One outcome frame back: 1000 / value (perSecond) or 32 dilated ms off the clock's member,
   /// then the display follows.
   void stepOutcomeClock(bool perSecond, F32 value = 0.0f);
   /// The outcome view is about to show: the scripts name the second camera ("getOtherCamera").
   void prepareOutcomePlayback();
   /// Calls the outcome timeline's scripted events with from <= time < to (outcome playback ms).
   void fireTimelineScriptEvents(F32 from, F32 to);
   /// The last playing frame's speed: dilated outcome milliseconds per millisecond of frame time.
   F32 measuredPlaybackRate() const { return mMeasuredPlaybackRate; }
   /// The camera step of the last frame, in seconds (0 while paused).
   F32 cameraStepTime() const { return mCameraStepTime; }
   /// The plan-drawing clock: seconds of frames while the match is shown.
   F32 planDrawingClock() const { return mPlanDrawingClock; }
   /// Runs n steps of 32 ms (nothing for n <= 0), with the visibility update at every step or once.
   void stepTicks(S32 n, bool updateEachStep = false);
   /// The running state while the main thread steps it (script hooks called from a step run inside
   /// the simulation, live and in re-simulation alike); null at any other time and on other threads.
   TurnState* steppedState() const;
   /// Moves the simulation to time t: forward by stepping, back through a snapshot or a restart.
   void setPlaybackTime(F32 t);
   /// Whether a rule runs with every tick of play besides the end conditions (mission events, the
   /// wall-clip check, the snap camera): a seek then steps every tick from 0 and skips the snapshots.
   bool rulesGuardPlay() const { return missionEventsRunThrough || wallClipCheck || mSnapcam; }
   /// setPlaybackTime to the turn start; with animate the view rewinds there from where it stood.
   void goToTurnStart(bool animate);
   /// The view rewinds from the time to where it now stands, in 330 ms of frames of 32 ms.
   void startRewind(F32 from);
   /// Cuts or splits every unit's plan where execution stands for the next planning phase.
   void turnBoundaryStuff(bool carryOver);
   /// Whether an order may be added at the plan editor's selection now; brings the clock and the
   /// selection to where editing is allowed first.
   bool canAddOrderAtSelection();
   /// Rebuilds the running state from the turn-start state and sets the clock to 0.
   void restartFromTurnStart();
   /// Makes a copy of the state the running state, standing at time t as it stood when copied (no
   /// turn-start work is done again): how a display pass puts the match back.
   void resumeCopyOf(const TurnState& state, F32 t);
   void play();
   void pause();
   void onStartOfTurn(bool skipPause);
   /// Two new empty states, the running one activated.
   void resetTurnStates();
   /// The turn index of a time: the last turn start at or before it (0 when none; -1 for no list).
   S32 turnIndexOf(F32 t) const;
   S32 currentTurnIndex() const { return turnIndexOf(playbackTime); }
   /// The turn the planning view's playback is in becomes the one it watches for turn changes: that
   /// of the display time.
   void watchDisplayedTurn() { mCurrentTurnIndex = turnIndexOf(mDisplayTime); }
   S32 watchedTurnIndex() const { return mCurrentTurnIndex; }
   /// The turn start of the turn index of the playback time.
   F32 getCurrentTurnStart() const;
   /// The latest turn start of the encounter not after the time; 0 when there is none.
   F32 latestSubTurnBoundary(F32 now) const;
   /// Whether the time has just crossed the turn start (within the last step).
   bool justCrossedTurnStart(F32 t) const { return t >= turnStartTime && turnStartTime > t - 32.0f; }
   /// Reseeds both generators with the seed of the turn reached at the time.
   void reseedForTime(F32 t);
   /// The running state's hash with the manager's simulation fields (times, id counter, generators).
   U64 matchHash() const;
   F32 displayTime() const { return mDisplayTime; }
   /// Whether a stepTicks call is running (a script hook of a tick is being run).
   bool isStepping() const { return mSteppingDepth > 0; }
   /// The time the playback was last sent to.
   F32 lastSeekTime() const { return mLastSeekTime; }
   void setDisplayTime(F32 t) { mDisplayTime = t; }
   bool isRewinding() const { return mRewinding; }
   F32 rewindTarget() const { return mRewindTarget; }
   F32 rewindStep() const { return mRewindStep; }
   F32 startOfTurnHold() const { return mStartOfTurnHold; }
   S32 pendingEndTime() const { return mPendingEndTime; }
   /// Switches the replay check on (counting from 0) or off.
   void setReplayCheck(bool on);
   /// Swaps the running state with the last replayed one.
   void switchReplayState();
   bool replayCheck() const { return mReplayCheck; }
   void requestPause() { mPauseRequested = true; }
   /// Calls the script function after the delay (counted down by the match tick, 32 ms a tick).
   void scheduleScriptCall(const char* functionName, S32 delay);
   U32 delayedScriptCallCount() const { return mDelayedScriptNames.size(); }
   /// The "ToolTipsText" control, once the tick has found it.
   SimObject* toolTipsText() const { return mToolTipsText; }
   /// The plan view shows no order tooltips while set.
   bool tooltipsSuppressed = false;
   /// The plan view's tooltip text holds an order's or the time handle's tooltip.
   bool tooltipShowing = false;

   // --- turn-start snapshots (turnFlow.cpp) -------------------------------------------------------------
   /// One step of re-simulating to the next turn start; true when there is nothing more to do.
   bool STSStep();
   TurnState* getThisTurnsSTS() const;
   void addTurnStartSnapshot(TurnState* state, F32 time);
   const Vector<TurnStartSnapshot>& turnStartSnapshots() const { return mTurnStartSnapshots; }
   /// The snapshot taken at the time; null when none was.
   TurnStartSnapshot* snapshotAt(F32 time);
   /// Whether the running match is the one the snapshot keeps: its time, its state (the snapshot's
   /// own seed aside), both generators and the next object id.
   bool standsAt(const TurnStartSnapshot& snapshot) const;
   /// Puts the running match where the snapshot was taken, as a seek to its time does.
   void resumeAtSnapshot(const TurnStartSnapshot& snapshot) { restoreSnapshot(snapshot); }

   // --- match reset and the editor (turnReset.cpp) ------------------------------------------------------
   /// Clears the turn bookkeeping and reads the turn times from the encounter; with setUp the state
   /// becomes the turn-start state of a fresh match.
   void resetMatch(bool setUp, TurnState* state);
   /// Makes the state the turn-start state of a fresh match, with a working copy at time 0.
   void setUpTurnState(TurnState* state);
   /// Builds the turn of a script encounter that finished loading and makes it the current one.
   void loadFromEncounter(Encounter* encounter);
   void startEditor();
   void stopEditor();
   void resetGame();

   /// A new plan named "BasePlan" for a unit standing at the point.
   static class Plan* makeBasePlan(const Point2F& point);

   /// Finds the cached zones (the game zone and the overall combined zone) among the current
   /// encounter's triggers; the default game zone when it has none.
   void refreshZoneCaches();
   /// The fog changed: the running state's terrain takes a new revision and the display, when
   /// there is one, redraws its walls.
   void refreshFogDisplay();
   /// The level generator's library of level blocks: made by the generator on first use and freed
   /// with the manager through the deleter the generator registers.
   LevelGenBlockLibrary* levelGenBlocks = nullptr;
   static void (*levelGenBlocksDeleter)(LevelGenBlockLibrary*);
   GameTrigger* gameZoneTrigger() const { return mGameZoneTrigger; }
   /// The trigger editor's parts of a trigger are the zone handles (findZoneHandle): corners 0-3,
   /// edges 4-7 and the whole zone 9, which is also the answer where no handle is near.
   static constexpr S32 kWholeZoneHandle = 9;
   static constexpr S32 kNoTriggerPart = kWholeZoneHandle;
   /// The zone handle under the ground point and its zone (null where none is near); a zone that
   /// is not a plain rectangle only moves whole.
   S32 findTriggerPartAt(const Point2F& ground, GameTrigger** trigger) const;
   /// Drags the handle of the dragged zone by the delta and rebuilds the zone's outline.
   void moveTriggerPart(const Point2F& delta);
   /// The trigger editor's hovered trigger, by serial (-1 for none), so that a trigger deleted
   /// meanwhile is simply not found; the edited one is the dragged zone.
   S32 hoveredTriggerSerial = -1;
   S32 hoveredTriggerPart = kNoTriggerPart;
   void setGameZoneTrigger(GameTrigger* trigger) { mGameZoneTrigger = trigger; }
   void setOverallCombinedTrigger(GameTrigger* trigger) { mOverallCombinedTrigger = trigger; }
   GameTrigger* overallCombinedTrigger() const { return mOverallCombinedTrigger; }
   GameTrigger* targetZoneTrigger() const { return mTargetZoneTrigger; }
   void setTargetZoneTrigger(GameTrigger* trigger) { mTargetZoneTrigger = trigger; }
   /// A destroyed trigger clears every cached pointer to it.
   void forgetTrigger(GameTrigger* trigger);

   // --- value tickers -----------------------------------------------------------------------------------
   // The running tickers are listed here; each belongs to whoever asked for it. The list changes only
   // under the tickers mutex, and tickers are made only on the main thread.

   /// A new running ticker over the table registered under the name; null off the main thread, when
   /// no table has the name or when the table holds no floats.
   ValueTicker<float>* addValueTicker(const char* name);
   /// A new running ticker in the same state as the given one; null for null.
   ValueTicker<float>* copyValueTicker(const ValueTicker<float>* ticker);
   /// Takes the ticker out of the running list and deletes it; nothing for null.
   void removeValueTicker(Ticker* ticker);
   /// An owner lets go of its ticker: the running match takes it back, or it is deleted with no match
   /// left; the pointer is cleared.
   template<class T> static void releaseValueTicker(T*& ticker)
   {
      if (!ticker)
         return;
      if (DedavudeZozoroz* manager = instance())
         manager->removeValueTicker(ticker);
      else
         delete ticker;
      ticker = nullptr;
   }
   /// Registers a table under the name; a table of the same name is replaced and its running
   /// tickers move to the new one.
   void registerTickerData(const char* name, TickerData* record);
   /// One match tick of every running ticker; finished ones leave the list.
   void advanceValueTickers();
   bool isTickerRunning(const Ticker* ticker);

   // --- deaths (dedavudeZozorozKills.cpp) ------------------------------------------------------------------
   /// The bookkeeping of a unit's death: scripts, counts, signals, boxes, the other units told, and
   /// with a display model the death animation. 'removeFromList' (the editor's deletion) takes the
   /// unit out of the running state, which does not delete it.
   void killUnit(GamePlayer* unit, bool removeFromList, S32 weaponKind, GamePlayer* killer,
                 S32 projectileType);
   /// The units' kill handler while the manager is the match's: killUnit on a hit.
   static void killHandler(GamePlayer& unit, S32 weaponKind, GamePlayer* killer, S32 projectileType);
   /// A new explosion in the state: the units it reaches die (the owner's kill lists grow), the
   /// objects it reaches unblocked take the blast.
   void applyExplosion(GameExplosion& explosion, TurnState& state);
   /// The explosions' blast handler while the manager is the match's.
   static void blastHandler(GameExplosion& explosion, TurnState& state);
   /// The death animation for the killer's weapon kind and a draw in [0, 1).
   static const char* deathAnimationName(S32 weaponKind, F32 draw);
   /// Who the unit is to the local side, for its colours and the unit-down sound (0 to 12).
   S32 getUnitColourClass(const GamePlayer* unit) const;

   /// The debug filter of "debugOnlyTickPlayer": turn starts handle only the unit of that team and
   /// number in its team.
   bool debugOnlyTickOn = false;
   S32 debugOnlyTickTeam = 0;
   S32 debugOnlyTickNumber = 0;

   // --- deployment (matchDeployment.cpp) ------------------------------------------------------------------
   /// Places the team's units on the free corner and centre spots of its deploy zones (and of the
   /// bid zones it may use); "NOT ENOUGH POSITIONS" when the spots run out.
   void putUnitsInDeployZones(S32 team, bool includeActiveBidZones);
   /// Whether a box of the first unit's size centred on the point is clear of scenery and walls and
   /// inside the zone.
   bool isDeploySpotFree(const Point2F& point, const GameTrigger& zone);
   /// Whether the point lies in one of the team's level-made "deploy1"/"deploy2" zones.
   bool pointInDeployZoneFor(S32 team, const Point2F& point) const;
   bool teamHasDeployZone(S32 team) const;
   /// Whether the unit may be deployed where it stands; a refusal past the turn start tells the
   /// player why through "updateDeployMessage".
   bool checkDeployPosition(GamePlayer* unit);

   // --- team definition names (matchMiscFunctions.cpp) --------------------------------------------------
   /// The names "setTeamDefs" gives the slots of kinds 1, 2, 13, 14, 15, 16, the spectator, 3, 17 and 18.
   StringTableEntry teamDefNames[10] = {};
   SimObjectPtr<TeamDef> spectatorTeamDef;

   // --- zone handles (zoneHandles.cpp) -------------------------------------------------------------------
   /// The handle of a zone under the point (corner 0-3, edge 4-7, whole zone 9), with its zone; 9 when
   /// no handle lies within the grab distance.
   S32 findZoneHandle(const Point2F& point, GameTrigger*& zone) const;
   /// Moves the dragged zone's handle by the offset, keeping the zone at least 2 wide and high.
   GameTrigger* dragZoneHandle(const Point2F& offset);
   /// The zone the trigger editor drags and its handle (8: none); a destroyed zone clears it.
   GameTrigger* draggedZone = nullptr;
   S32 draggedZoneHandle = 8;

   // --- zone selection, zone colours, dynamic prefabs, terrain blocks (matchEditingFunctions.cpp) --------
   /// Selects the encounter's trigger of the name for editing (none for "" or no match) and returns
   /// what the script function "triggerSelectionChanged" answers.
   const char* selectZone(const char* name);
   GameTrigger* selectedZone = nullptr;
   RectF selectedZoneRect;
   S32 zoneDragMode = 0;
   Point2F zoneDragPosition;
   /// Registers a zone group name's three colours (line, fill, glow), replacing those of a name
   /// already listed.
   void addZoneNameColor(const char* name, const ColorF colours[3]);
   Vector<StringTableEntry> zoneGroupNames;
   Vector<ColorF> zoneGroupColours[3];
   /// Appends a dynamic prefab and returns its prefab type (the first is 192).
   S32 registerDynamicPrefab(const DynamicPrefabRecord& record);
   /// Replaces a dynamic prefab; its prefab type, or 268435455 when the type names none.
   S32 replaceDynamicPrefab(S32 type, const DynamicPrefabRecord& record);
   Vector<DynamicPrefabRecord> dynamicPrefabs;
   /// The editor's wall cycle at the ground point: a low wall there becomes full, a full one goes,
   /// and an empty cell of the first wall's grid gets a low wall.
   void changeTerrainBlockAt(const Point2F& ground);
   /// Removes every wall but the first whose rectangle holds the point.
   void deleteTerrainAt(const Point2F& ground);
   /// Whether every living unit of the active team that is under the player's plans (not friendly
   /// AI, no side status, not blocked this tick) has finished its current plan; true without a turn.
   bool havePlayerUnitsFinishedPlans() const;

   // --- the manager's trigger lists, editor switches and datablock clean-up (match*Functions.cpp) -------
   /// Rebuilds the room centres and the timed and ticked trigger lists from the encounter's triggers,
   /// gives each trigger its zone group index, and lists the triggers to the interface's scripts.
   void rebuildTriggerLists();
   /// Removes the trigger from the trigger lists (it is going away).
   void dropFromTriggerLists(GameTrigger* trigger);
   Vector<Point2F> roomCentres;
   Vector<GameTrigger*> timedEventTriggers;
   Vector<GameTrigger*> tickedTriggers;
   /// The plan view shows every split of a unit, not only the current plan.
   bool showAllSplits = false;
   /// While set the interface draws nothing and only finishes each frame.
   bool graphicsRefreshSuspended = false;
   /// The accumulated camera shake (0 to 50; the tick lets it fade) and where it comes from.
   F32 cameraShake = 0.0f;
   Point2F cameraShakePosition;
   void addCameraShake(F32 amount, const Point2F& position);
   // --- planning camera, camera signals and spawned effects (dedavudeZozorozCameraDisplay.cpp,
   //     dedavudeZozorozEffectsDisplay.cpp) ------------------------------------------------------------
   // Display only: made on first use, freed with the manager; the simulation never reads them.
   /// The planning camera, its view of the match (zone, plan view, mode, zoom limit) refreshed.
   PlanningCamera& planningCamera();
   /// The world length that a number of screen pixels covers at the planning camera's focus: 2 x
   /// pixels / the plan view's height in pixels x the height the camera sees there. The pixels
   /// themselves while the camera has no view or no height.
   F32 pixelsToWorld(F32 pixels);
   /// One frame of the planning camera: key panning, zoom requests, wall edges, a glide step and the
   /// view transform.
   void updatePlanningCamera();
   /// The top-down view transform at the camera's position, moved by the shake.
   void applyPlanningCameraView();
   /// The mission view at the end of the move from the city: the planning camera shows, at once, a
   /// rectangle of the plan view's size (pixels as game units; the view's own size without a plan
   /// view) centred on the mission-view centre, kept in the zone; then the view transform follows.
   /// A centre that is not finite changes nothing.
   void refreshMissionView(const Point2F& centre);
   /// The camera area a script asks for, fitted inside the game zone (plus 400) at the view's aspect;
   /// nothing without a plan view or game zone, or for an area larger than the bounds.
   void setCameraArea(const Point2F& first, const Point2F& second, bool immediate);
   /// The corners as the camera's view and target at once, unclamped.
   void setCameraViewRect(const Point2F& first, const Point2F& second);
   void setWallEdgeWidth(F32 width);
   F32 wallEdgeWidth() const { return mWallEdgeWidth; }
   /// Raises the camera signals of a playback step between the times (milliseconds) to scripts;
   /// none, and group 1's effects stopped, across a jump of more than 1800 ms.
   void raiseCameraSignals(F32 timeA, F32 timeB, const Vector<CameraSignalEvent>& signals);
   /// The camera line's camera-time program at the outcome playback time (the playback time itself
   /// while the program is empty); 0 without a line.
   F32 getCameraTimeNow() const;
   /// Runs the camera line's script calls with from <= camera time < to.
   void runCameraScriptCalls(F32 from, F32 to);
   /// 1.48 times the camera line's time program at the outcome playback time (the planning time
   /// with "gUsePlanningCam"); the playback time itself without a line or a keyed program.
   F32 getTimelineTimeNow() const;
   /// Places the connection's camera (and the other camera, "setOtherCamera") from the camera line
   /// at the camera time and keeps the look-at matrix in outcomeCameraMatrix; nothing without a
   /// camera view object or a camera line.
   void applyOutcomeCamera();
   /// (x, y, 10) of every unit of the turn state from its timeline's moves at the timeline time.
   Vector<Point3F> collectUnitCameraPoints() const;
   /// The last matrix the outcome camera was placed with.
   MatrixF outcomeCameraMatrix;
   /// A second camera the outcome camera places too; none by default.
   SimObjectPtr<SimObject> otherCamera;
   /// 0 when no zoom is pending; 1.25 in, 0.8 out.
   F32 pendingZoomFactor = 0.0f;
   /// Kept by the playback side.
   bool ballOnGround = false;
   F32 lastBallOnGroundTime = -1.0f;
   Point3F ballWorldPosition = Point3F(0.0f, 0.0f, 0.0f);
   /// The effects scripts spawned (the outcome's tracked effects) and the effect defaults.
   MatchEffects& matchEffects();
   MatchFxDisplay* matchFxDisplay() const { return mMatchFx.get(); }
   /// The frame animations scripts made, in order; deleted ones are dropped as new ones come.
   void addAnimation(SimObject* animation);
   Vector<SimObjectPtr<SimObject>> animations;

   /// Deletes the datablocks that are not global, except those a unit of a match state still uses
   /// (each kept one is named in an error line). Returns how many were deleted.
   S32 deleteNonGlobalPlayerDBs();

   // --- scenery kinds and their prefab types (matchSceneryFunctions.cpp) ---------------------------------
   /// Registers 'count' dynamic prefabs "PET_SCENERY<i>" as the scenery prefab types.
   void registerSceneryPrefabs(S32 count);
   /// Gives the scenery kinds the running state uses the scenery prefab types, in order of first use.
   void updateActiveScenery(bool reloadPrefabs);
   /// The scenery prefab types show the prefabs of the kinds in use (dedavudeZozorozDisplay.cpp).
   void reloadSceneryPrefabTypes();
   /// Every scenery object of the database index (every one for -1) rebuilds its collision.
   void rebuildSceneryCollision(S32 index);

   // --- wall render settings (wallRenderTables.cpp) ----------------------------------------------------
   /// Per wall style and low flag (index style x 2 + low): how walls are drawn, for the normal view
   /// and for the minimap.
   Vector<WallRenderRecord> wallRenderTable;
   Vector<WallRenderRecord> wallMinimapRenderTable;

   // --- level render cache (encounterRenderCache.cpp, encounterRenderCacheDisplay.cpp) --------------------
   Vector<EncounterRenderCacheEntry> renderCache;
   /// Light materials in order of first use; an entry is empty when no material of its name exists.
   Vector<WallMaterialInstance> lightMaterials;
   void clearRenderCache();
   /// Deletes the entries whose time, compared unsigned, is greater than the time.
   void clearRenderTurnCacheSinceTime(S32 time);
   EncounterRenderCacheEntry* findRenderGeometry(StringTableEntry path, S32 time, U32 revision);
   /// The entry of the key (the terrain's revision the third part), built from the terrain when new.
   EncounterRenderCacheEntry& findOrBuildRenderGeometry(StringTableEntry path, S32 time,
                                                        GameTerrain& terrain);
   /// The current encounter's path ("" without one), the text of the cache key.
   StringTableEntry renderCachePath() const;
   /// The index of the light material of that name in the list, made on first use; a name with no
   /// material gets a new empty entry each time (with an error line).
   S32 getLightMaterialIndex(StringTableEntry name);

   // --- thread and time predicates ----------------------------------------------------------------------
   static bool isOffMainThread();
   /// The index of the last turn start at or before the playback time (n - 1 with fewer than two).
   S32 currentTurnNumber() const;
   bool isMainThreadRealTick() const;
   /// The steps the fixed tick takes: one, or while a turn's outcome plays back, as many as bring
   /// the match to the time the outcome shows, or to the end of the turn played back once the
   /// outcome has reached its end (none when it is there already, at most 32).
   S32 outcomeStepsDue() const;
   /// The fixed tick's real steps of the match (outcomeStepsDue of them) while it plays.
   void stepRealTicks();
   bool isPastTurnStart() const;
   bool isAtOrPastTurnStart() const { return isAtOrPastTurnStartAt(playbackTime); }
   /// The outcome shown is the final one: in the editor, or once a script set "finalOutcome".
   bool isOutcomeFinal() const { return mInEditor || finalOutcome; }
   /// Whether the match would stand at or past the turn start with its clock at t.
   bool isAtOrPastTurnStartAt(F32 t) const;
   bool canPlayEffects() const;
   bool isScriptPlanChangingTime() const;
   bool inEditorDumb() const { return mEditorDumb; }
   /// Whether the match keeps the animation time of the level's static shapes (not while the
   /// editor is on); they then step only through the match's frame advance.
   bool drivesSceneTime() const { return !mInEditor; }
   /// Whether the city's checkpoint icons keep their ambient animation still: never while the editor
   /// is active; otherwise outside the city view while the planning camera is off.
   static bool holdsShapeAnimation();
   void setEditorDumb(bool on) { mEditorDumb = on; }

   // Persistent fields, in the order the field table registers them.
   S32 activeTeam = 1;
   F32 playbackTime = 0.0f;
   F32 turnStartTime = 0.0f;
   F32 turnEndTime = 1000000.0f;
   S32 firstSeed = 0;
   bool singlePlayer = true;
   bool playing = false;
   /// Set while the outcome preparation re-simulates the turn: starting plan edges signal the
   /// units' timelines and every tick calls "signalTimelineTick". Display only: not hashed.
   bool signalling = false;
   /// The pre-play flag: while set and the playback has not passed 0, deactivated units are
   /// shown on the encounter display. Display only: not hashed.
   bool prePlay = false;
   bool duringRealTick = false;
   bool missionEventsRunThrough = false;
   bool onLoadRunThrough = false;
   bool checkEndCons = false;
   bool wallClipCheck = false;
   /// Co-operative play: the human player whose units the local side controls (0 or less: none).
   S32 activeCoopPlayer = -1;
   /// A server that runs matches for others: units keep the co-operative control their names set.
   bool grandServer = false;
   bool loadingPhaseFinished = false;
   // Match clock and turn
   // activeTeam: above
   // playbackTime: above
   F32 outcomePlaybackTime = 0.0f;
   S32 lastTurnStartTime = -1;
   // turnStartTime: above
   // turnEndTime: above
   // singlePlayer: above
   // firstSeed: above
   // playing: above
   bool controlDown = false;
   // Multiplayer commands
   StringTableEntry mpCommands[512] = {};
   S32 nMPC = 0;
   // Rules and end conditions
   S32 visMode = 0;
   // checkEndCons: above
   bool preCheckEndCons = false;
   // wallClipCheck: above
   // missionEventsRunThrough: above
   bool onlyEndOnGameEnd = false;
   bool debugDisableHealth = false;
   F32 kRunCoverRange = 0.0f;
   F32 kRunCoverVal = 0.0f;
   // Display and mode switches
   bool simpleRendering = true;
   bool guiEditorOpen = false;
   bool isEndplay = false;
   bool isNoHuddle = false;
   StringTableEntry team1Name = nullptr; // "Team 1" (set in the constructor)
   StringTableEntry team2Name = nullptr; // "Team 2" (set in the constructor)
   bool disableOrders = false;
   bool disablePlaying = false;
   S32 bidWinner = 0;
   bool renderVisLine = false;
   bool sp = false;
   bool dontDeleteOppPlans = false;
   S32 showAllPlansBrightly = 0;
   bool inTutorial = false;
   bool disableMostOrders = false;
   bool disableDragging = false;
   bool onlyDragTimebar = false;
   S32 penetrationStartTime = 0;
   S32 biddingPhase = 0;
   bool runThrough = false;
   // onLoadRunThrough: above
   // Boxes and hostages
   S32 boxStartLimit = 0;
   bool onlyTeam1GetBoxes = false;
   bool onlyLeaveWithBoxes = false;
   bool inBaseViewEditor = false;
   S32 hostageCanMoveTime = 0;
   bool dropBoxOnDeath = false;
   // Planning interface
   bool hideOtherPlans = false;
   bool ordersMenuOpen = false;
   F32 ordersMenuX = 0.0f;
   F32 ordersMenuY = 0.0f;
   bool indivMode = false;
   S32 indivId = 0;
   bool onlySelectAimToken = false;
   bool onlyDragAimHandle = false;
   bool mOnlyDragOrderSecondary = false;
   bool mOnlyDragOrderPrimary = false;
   // Match setup
   // grandServer: above
   bool disableTurnPause = false;
   bool colourBlind = false;
   bool canDeployInBid = false;
   bool onlyOneBidZone = false;
   // Team and zone colours (C)
   ColorF team1Colour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF team2Colour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF specColour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF friendCivColour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF enemyCivColour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF spawnZoneLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF spawnZoneFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF spawnZoneGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF hisSpawnZoneLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF hisSpawnZoneFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF hisSpawnZoneGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidPhaseSpawnLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidPhaseSpawnFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidPhaseSpawnGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF exitZoneLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF exitZoneFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF exitZoneGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidZoneUnactivatedLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidZoneUnactivatedFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidZoneUnactivatedGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF activatedBidLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF activatedBidFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF activatedBidGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidStartZoneBidWinnerLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidStartZoneBidWinnerFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidStartZoneBidWinnerGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidStartZoneEnemyLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidStartZoneEnemyFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF bidStartZoneEnemyGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF failedBidLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF failedBidFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF failedBidGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF targetBoxLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF targetBoxFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF targetBoxGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF tutZoneLine = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF tutZoneFill = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF tutZoneGlow = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   // Level generation and modes
   bool symetricalGen = false;
   F32 symPoint = -1.0f;
   bool chargeMode = false;
   bool disableTurnVising = false;
   S32 spActionTime = 1000;
   bool recordingYT = false;
   bool mSnapcam = false;
   bool finishYT = false;
   bool noDeathTeam1 = false;
   // Level colours (C)
   ColorF WaypointColor = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF WayLineColor = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF LowWallColor = ColorF(0.298f, 0.73f, 1.0f, 1.0f);
   ColorF WallColor = ColorF(0.0f, 0.243f, 0.905f, 1.0f);
   ColorF WallLineColor = ColorF(0.2f, 0.6f, 1.0f, 1.0f);
   ColorF WallTopColor = ColorF(0.05f, 0.134f, 0.84f, 1.0f);
   ColorF LowWallTopColor = ColorF(0.1f, 0.4f, 0.9f, 1.0f);
   ColorF WallGlowColor = ColorF(0.05f, 0.25f, 0.85f, 1.0f);
   ColorF BackgroundBoxTopColor = ColorF(0.0f, 0.04f, 0.17f, 1.0f);
   ColorF BackgroundBoxBotColor = ColorF(0.0f, 0.01f, 0.04f, 1.0f);
   ColorF BackgroundColor = ColorF(0.001f, 0.001f, 0.075f, 1.0f);
   ColorF GameZoneLine = ColorF(0.082f, 0.1875f, 0.9023f, 1.0f);
   ColorF GameZoneFill = ColorF(0.25f, 0.53f, 0.86f, 0.0f);
   ColorF GameZoneGlow = ColorF(0.45f, 0.78f, 1.0f, 0.0f);
   ColorF SnakeColor = ColorF(0.0f, 0.03f, 0.5f, 0.3f);
   ColorF LightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF LightColor2 = ColorF(0.15f, 0.2f, 0.94f, 1.0f);
   ColorF LightColor3 = ColorF(0.35f, 0.4f, 1.0f, 1.0f);
   ColorF SpinnerColor = ColorF(0.0f, 0.0f, 1.0f, 0.15f);
   ColorF FloorGrid = ColorF(0.28f, 0.59f, 1.0f, 1.0f);
   // Editor
   bool triggerEditor = false;
   // Death tuning
   F32 baseOffsetMod = 1.0f;
   S32 baseBloodRate = 5;
   F32 baseSpeedBoost = 0.2f;
   S32 shotgunBloodRate = 10;
   F32 shotgunOffsetMod = 3.0f;
   F32 shotgunSpeedBoost = 0.2f;
   S32 sniperBloodRate = 7;
   F32 sniperOffsetMod = 0.3f;
   F32 sniperSpeedBoost = 1.0f;
   S32 explosiveBloodRate = 25;
   F32 explosiveOffsetMod = 2.25f;
   F32 explosiveSpeedBoost = 3.0f;
   // AI and ticking
   bool controlAI = false;
   bool aiProcess = false;
   bool DisablePsychoffTicking = false;
   bool igcEditor = false;
   bool casting = false;
   bool actionMode = false;
   // activeCoopPlayer: above
   /// A side-status release waiting for the planner's next loaded turn (carried out and cleared
   /// there), and the team it releases.
   bool pendingSideStatusRelease = false;
   S32 pendingSideStatusReleaseTeam = 0;
   S32 redMode = 0;
   StringTableEntry windSound = nullptr;
   // Editing and selection
   bool editingZones = false;
   bool canSelectBothTeams = false;
   // duringRealTick: above
   // loadingPhaseFinished: above
   bool mDebugCallScriptTickState = false;
   /// Turn-boundary orders show their times (set by "testTurnBoundaryOrder").
   bool showTurnBoundaryLabels = false;
   /// The unit whose team's signal orders are gathered for the signal display; -1 for none.
   S32 signalDisplayUnitId = -1;
   /// Where the drawn signal orders of signals 0 to 8 lie, by team (1 and 2) and signal: laid out
   /// by each frame's plan drawing, which empties them first.
   Vector<Point2F> signalPositions[2][9];
   bool disableMRender = false;
   bool finalOutcome = false;
   // Late-match rules
   bool noPlansExecuteAfterTime = false;
   F32 noPlansExecuteAfterTimeTime = -1.0f;
   bool dontTakeBallAfterTime = false;
   F32 dontTakeBallAfterTimeTime = -1.0f;
   S32 specialHighlightPlayer = -1;
   S32 canOnlySelectPlayer = -1;
   bool dalmerTakeCurrentPlan = false;
   bool notLoadingForPlay = false;
   // Grid plane
   F32 gridPlaneSize = 10.0f;
   ColorI gridPlaneColor = ColorI(102, 102, 102, 100);
   ColorI gridPlaneOriginColor = ColorI(255, 255, 255, 100);
   ColorI gridPlaneMinorTickColor = ColorI(51, 51, 51, 100);
   S32 gridPlaneMinorTicks = 9;
   F32 gridPlaneSizePixelBias = 10.0f;
   bool gridSnapTo = false;
   bool gridEnable = false;
   /// Whether the editors draw the grid plane; script field "gridDraw", off at the start.
   bool gridDraw = false;
   // The level editor tools
   /// The active level editor tool, held weakly (the tools' own code sets it, setActiveEditor).
   SimObjectPtr<LevelElementEditor> activeEditor;
   /// Set while a level editor tool is active; the 3D views then render with an orthographic view.
   bool levelEditorActive = false;
   // Zoom and walls
   F32 maximumZoomLevel = 0.0f;
   F32 minimumWallEdgeWidth = 2.0f;
   F32 maximumWallEdgeWidth = 0.5f;
   bool mInEditor = false;
   /// The scenery kinds of the match.
   SceneryDatabase sceneryDatabase;

private:
   static DedavudeZozoroz* smInstance;

   /// Clears the target of every bullet of the running state that homes on the unit.
   void dropBulletTargetsOn(const GamePlayer* unit);

   StrongRefPtr<Encounter> mEncounter;
   StrongRefPtr<TurnState> mTurnState;
   StrongRefPtr<TurnState> mTurnStartState;
   Vector<UnitAIRecord*> mAIRecords;
   StadiumDef* mCurrentStadium = nullptr;
   /// Kinds 1, 2, 3 in slots 0 to 2, kinds 13 to 18 in slots 3 to 8; slot 9 belongs to a colour class.
   SimObjectPtr<TeamDef> mTeamDefs[10];
   Vector<StringTableEntry> mEffectNames;
   TeamMaterialManager* mTeamMaterials = nullptr;
   PlanElementRegistry* mPlanElements = nullptr;
   PFXEffectRegistry* mEffectRegistry = nullptr;
   S32 mSelectionEffects[SelectionEffectCount] = {-1, -1, -1};
   CameraLine* mCameraTimeline = nullptr;
   Vector<Timeline*> mTimelines;
   Timeline* mBallTimeline = nullptr;
   /// The unit timelines by unit id (the later of two with one id), beside the list.
   struct TimelineMap* mTimelineMap = nullptr;
   PlayTimeline* mOutcomeTimeline = nullptr;
   void destroyTimelines();
   void mapTimeline(Timeline* timeline);
   // The outcome clock.
   F32 mOutcomeTimeDivisor = 1.0f;
   F32 mOutcomeTimeMultiplier = 1.48f;
   F32 mMeasuredPlaybackRate = 0.0f;
   F32 mCameraStepTime = 0.0f;
   F32 mPlanDrawingClock = 0.0f;
   /// The display's share of the frame advance (matchReplicationDisplay.cpp): the effects' jump
   /// test, the selection indicators' timer and the particle time.
   void advanceFrameEffects(F32 seconds);
   /// The replay camera at the outcome clock into the manager's camera transform.
   void stepReplayCamera(F32 seconds);
   /// The effects that follow a unit or the camera take their owners' places of this frame.
   void placeFollowingEffects();
   /// Raises the camera line's signals with from <= time < to (dilated ms).
   void raiseOutcomeSignals(F32 from, F32 to);
   // Replication into the scene and the unit highlights (matchReplicationDisplay.cpp).
   U32 mReplicationGeneration = 0;
   SimObjectPtr<SimObject> mEncounterView;
   SimObjectPtr<SimObject> mDebugRenderHook;
   bool mReplicationSuspended = false;
   StrongRefPtr<TurnState> mReplicatedTurnState;
   S32 mReplicatedTurnNumber = -1;
   StrongRefPtr<Encounter> mReplicatedEncounter;
   Vector<ObjectBase*> mReplicationQueue;
   Vector<ObjectBase*> mReplicatedObjects;
   struct HighlightRegistry* mHighlights = nullptr;
   SimObjectPtr<MultipartShapeBuilder> mHologramBuilder;
   /// The dilated view time of the previous frame, for the effects' jump test.
   F32 mLastEffectTime = 0.0f;
   /// Seconds of playback since the last frame (display only, never hashed).
   F32 mParticleStepAccumulator = 0.0f;
   OverlayRenderPools* mOverlayRenders = nullptr;
   // The planning camera and the spawned effects (see their block above).
   struct MatchFxHolder
   {
      MatchFxDisplay* display = nullptr;
      MatchFxHolder() = default;
      MatchFxHolder(const MatchFxHolder&) = delete;
      MatchFxHolder& operator=(const MatchFxHolder&) = delete;
      ~MatchFxHolder();
      MatchFxDisplay* get() const { return display; }
   } mMatchFx;
   MatchFxDisplay& matchFx();
   F32 mWallEdgeWidth = -1.0f;
   void createDisplayMembers();
   void destroyDisplayMembers();
   /// A level was set up: the plan-element registry fills its rows and the effect pools take their
   /// sources again (main thread only).
   void setUpLevelDisplay();
   /// The effect's index in the effect registry, registered there when new (-1 off the main thread).
   S32 registerDisplayEffect(StringTableEntry name);
   /// Shapes kept loaded for the match, by path as given.
   Vector<StringTableEntry> mShapeCachePaths;
   Vector<ResourceBase> mShapeCache;
   bool mLightsDirty = true;
   bool mWallsChanged = false;
   /// Unit id to position at the last turn start, in the order the units were recorded.
   Vector<S32> mTurnStartIds;
   Vector<Point3F> mTurnStartPositions;
   S32 mNextObjectId = 1;
   MRandomLCG mRandom;
   MRandomLCG mDisplayRandom{1};
   Vector<GamePlayerData*> mPlayerDataList;
   Vector<ObjectBase*> mDeleteList;
   GameTrigger* mDefaultGameZoneTrigger = nullptr;
   GameTrigger* mGameZoneTrigger = nullptr;
   GameTrigger* mOverallCombinedTrigger = nullptr;
   GameTrigger* mTargetZoneTrigger = nullptr;
   GameTrigger* mMissionTrigger = nullptr;
   bool mEditorDumb = false;
   Mutex mTickersMutex;
   Vector<StrongRefPtr<TickerData>> mTickerData;
   Vector<Ticker*> mValueTickers;

   // The match clock and turn flow.
   /// Ends the turn at the time; false (nothing changes) when a turn has started there or later already.
   bool endTurnAt(S32 time);
   /// Asks the scripts whether the turn ends; true when it ended (the step is the last).
   bool checkEndConditions(S32 stepsLeft);
   void onTurnStartCrossed();
   /// Every unit's start-of-turn update: enterNewTurn, then the record of its selectability.
   void unitsStartTheTurn();
   void runTimedTriggers();
   void runReplayCheck();
   void planningViewTurnLogic();
   void updateTurnCounterHook();
   /// Makes a copy of the snapshot the running state and puts the clock at its time.
   void restoreSnapshot(const TurnStartSnapshot& snapshot);
   /// After a load, before its first step: puts the match at the newest snapshot of the load before
   /// that the new file leaves valid, with the file's plans; false (nothing changed) when none is.
   /// The earlier load's leftovers are released either way.
   bool resumeFromEarlierSnapshot();
   /// A hash of the manager's settings that the stepping of a match reads besides its state.
   U64 simulationSettings() const;
   void releaseEarlierSnapshots();
   /// Keeps the match's snapshots for the first step after this load (the reset of a load).
   void keepEarlierSnapshots(const Encounter& steppedIn);

   F32 mDisplayTime = 0.0f;
   /// The time the playback was last sent to (setPlaybackTime).
   F32 mLastSeekTime = 0.0f;
   /// -1 until a turn is watched and until end code 4 remembers a time (an end at -1 is refused).
   S32 mCurrentTurnIndex = -1;
   S32 mPendingEndTime = -1;
   /// How many stepTicks calls are running (a hook may step again).
   S32 mSteppingDepth = 0;
   /// Milliseconds: each paused frame takes its whole length off, however short the frame.
   F32 mStartOfTurnHold = 0.0f;
   bool mPauseRequested = false;
   bool mRewinding = false;
   F32 mRewindTarget = 0.0f;
   F32 mRewindStep = 1.0f;
   /// The part of a millisecond of frame time not yet given to the static shapes' animation.
   F32 mStaticAnimationCarry = 0.0f;
   bool mReplayCheck = false;
   S32 mReplayCheckTicks = 0;
   StrongRefPtr<TurnState> mReplayCheckState;
   Vector<TurnStartSnapshot> mTurnStartSnapshots;
   /// What the last load that took snapshots left, kept through the resets of later loads (the
   /// planner's among them) until the first step after one: its snapshots, the hash of its
   /// turn-start state without plan lists, and the zones of its encounter by place (the encounter
   /// itself goes as before; its zones are only compared). The step goes on from the newest
   /// snapshot the new file leaves valid (turnStartCarry.cpp).
   Vector<TurnStartSnapshot> mEarlierSnapshots;
   U64 mEarlierStartHash = 0;
   F32 mEarlierTurnLength = 0.0f;
   Vector<const GameTrigger*> mEarlierZones;
   Vector<StringTableEntry> mEarlierZoneNames;
   Vector<S32> mEarlierTurnStarts;
   /// The encounter a load replaced, until the reset that follows it.
   StrongRefPtr<Encounter> mReplacedEncounter;
   StrongRefPtr<TurnState> mEditorTurnState;
   /// Delayed script calls: function names and milliseconds left, in parallel.
   Vector<StringTableEntry> mDelayedScriptNames;
   Vector<S32> mDelayedScriptDelays;
   SimObjectPtr<SimObject> mToolTipsText;
   void runDelayedScriptCalls();
   void trackMouseIdle();
   void findToolTipsText();
   /// The turn boundary's plan for a unit that was made a side unit, shared with the turn start
   /// and every snapshot.
   void giveSideUnitPlanningPlan(GamePlayer& unit);
};

/// A field naming the match manager: the object itself, or a reference found by its id or name.
DefineConsoleType(TypeDedavudeZozoroz, DedavudeZozoroz*);
extern S32 TypeDedavudeZozorozRef;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr U64 DedavudeZozoroz::layoutKey()
{
   return U64(sizeof(DedavudeZozoroz)) << 40 ^ U64(offsetof(DedavudeZozoroz, hoveredTriggerSerial)) << 20 ^
          U64(offsetof(DedavudeZozoroz, mGameZoneTrigger));
}
#pragma GCC diagnostic pop

/// Whether a file compiled with the layout key laid the manager out as the manager's own file did.
bool matchManagerLayoutMatches(U64 key);
/// Ends the process with a line naming this header when the key is not the manager's own: a file
/// compiled against another version of this header (an old object a compiler cache handed out
/// for a header edited while it compiled) would read and write the members at the wrong places.
bool checkMatchManagerLayout(U64 key);
namespace
{
// Each file that includes this header checks its layout of the manager once, at start-up.
constexpr U64 kMatchManagerLayoutHere = DedavudeZozoroz::layoutKey();
[[maybe_unused]] const bool gMatchManagerLayoutChecked = checkMatchManagerLayout(kMatchManagerLayoutHere);
} // namespace

/// Whether the match steps a real tick on the main thread now (false without a match manager): only
/// then do objects play sounds and call scripts.
inline bool isRealMatchTick()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->isMainThreadRealTick();
}

ENGINE_EXPORT_FULL_DOCS(DedavudeZozoroz);
