#pragma once

// The complete game-object state of a match at one moment of a turn: the units, the other objects,
// the explosions, the terrain with its cell grid, and the per-turn bookkeeping. The manager keeps
// the working state and the state at the start of the turn; the planner steps private copies on
// its own thread. A copy owns its random generator and its clock; the live state uses the
// manager's, so a copy stepped anywhere draws exactly what the live state would have drawn.

#include "core/strings/internTable.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/world/segmentHit.h"
#include "math/mPoint2.h"
#include "math/mRandom.h"
#include "math/mRect.h"

class Encounter;
class GameExplosion;
class GamePlayer;
class GameTerrain;
class GameTrigger;
class ObjectBase;
class Order;
class Plan;
class TAWOrder;

/// Outstanding signals of one signal number for one team.
struct TurnSignalRecord
{
   S32 signal = 0;
   S32 outstanding = 0;
};

/// A spawner stepped by the turn: its plans are shared, its running values belong to the state.
struct TurnSpawnerRecord
{
   F32 nextSpawnTime = 0.0f;
   bool armed = false;
   bool triggered = false;
   Vector<StrongRefPtr<Plan>> spawnPlans;
   /// The configuring order; it lives in the first spawn plan, which is never written by play.
   Order* order = nullptr;
};

/// Cast modes and the cast flags they stand for: 0 -> 0x19, 1 -> 0x1c, 2 -> 4, 3 -> 12, else 0.
S32 castModeFlags(S32 mode);

class TurnState : public StrongRefBase
{
public:
   TurnState();
   ~TurnState() override;
   TurnState(const TurnState&) = delete;
   TurnState& operator=(const TurnState&) = delete;

   /// Makes 'target' a full copy of this state: units, objects and explosions cloned by type, the
   /// terrain and its debris copied, the bookkeeping, signal records and spawners copied; the copy
   /// gets its own generator and clock, set to this state's. What the target held before is
   /// released. Copying onto itself does nothing.
   void copyTo(TurnState& target) const;
   /// A 64-bit hash of everything the simulation reads from this state, in list order; equal for a
   /// copy and its source, and the same across processes and heap layouts.
   U64 stateHash() const;
   /// The same hash with the given seed in place of the state's own (a snapshot keeps a seed of its
   /// own, and is otherwise the state it was taken from).
   U64 stateHashSeeded(S32 asSeed) const;
   /// The hash with each unit's plan list reduced to where execution stands in its current plan,
   /// and without the generator and clock it is stepped with: equal for the start states of two
   /// loads of one match whose files differ only in plans made later, whenever each is asked.
   U64 stateHashWithoutPlanLists() const;
   /// One 32 ms step: time in the bid zones, every unit's plan and own tick, every object,
   /// explosion and debris piece, the spawners, and the bid zones again.
   void tick();

   // --- the turn step (turnStep.cpp) --------------------------------------------------------------------
   /// Time the units not of the bid winner's team spend inside the bid zones.
   void penetrationPass();
   /// Spawns from the armed spawners that are due and arms or disarms them by their zones.
   void spawnerPass();
   /// One unit from each spawn plan of the record.
   void spawn(TurnSpawnerRecord& record);
   /// Whether a unit of another team stands inside the named trigger of the current encounter.
   bool zoneHasUnitNotOfTeam(StringTableEntry zoneName, S32 team) const;
   /// Whether a unit set to engage on sight could engage the object (GamePlayer::canEngage); only
   /// the units are asked.
   bool canAnyUnitEngage(const ObjectBase* object) const;
   /// The cast flags the line-of-sight casts use for a kind (castModeFlags).
   static S32 castFlagsForKind(S32 kind) { return castModeFlags(kind); }
   /// Rebuilds the team's signal records from the sending signal orders its units have still to run.
   void generatePPTurnInfo(S32 team);
   void generatePPTurnInfoForTeams();

   // --- reactions and turn breaks (turnReactions.cpp) ---------------------------------------------------
   /// Fires, for every alive unit, the first of its reactions that has not fired and is primed or
   /// whose trigger holds (at most one per unit and tick).
   void checkReactions();
   /// Records a call for a turn break at the time, under the name; a named one is also handed to
   /// the script function "callConfluxEvent".
   void callNamedTurnBreak(F32 time, StringTableEntry name);
   /// One signal of the order's number has arrived for the team.
   void signalReceived(const TAWOrder* order, S32 team);
   /// No sender of the number is outstanding for the team.
   bool canProceedOnSignal(S32 signal, S32 team);
   /// Places every unit's plan execution at its turn-boundary order for the turn start.
   void startTurnForUnits(F32 turnStart);
   /// Places the unit's execution at the first turn-boundary order for the turn start in its plans
   /// (the plan holding it becomes current); false when no plan holds one.
   static bool placeAtTurnBoundary(GamePlayer& unit, F32 turnStart);

   // --- what a team sees (teamVisibility.cpp) -----------------------------------------------------------
   /// Visible flags and last sightings of the others as the team sees them (before the turn start).
   void updateVisibility(S32 team);
   /// Adds to 'seen' the enemies, objects and explosions the team's units see.
   void collectSeenByTeam(S32 team, Vector<ObjectBase*>& seen) const;
   /// Adds to 'seen' what stands inside the team's vision zones.
   void collectInVisionZones(S32 team, Vector<ObjectBase*>& seen) const;
   bool isInVisionZone(S32 team, const ObjectBase* object) const;
   /// Everything of the other teams becomes visible.
   void makeAllVisible(S32 team);
   /// Filters the state to what the team knows at the start of its planning: enemy units it does
   /// not see stand at substitute places with substitute plans, enemy objects it has not seen for
   /// their persistence are removed.
   void applyTurnVisibility(S32 team);

   // --- fog of war (turnFog.cpp) ------------------------------------------------------------------------
   /// Whether the fog still hides: fog of war is on and the fog is not unlocked as of the current
   /// turn. Nothing is locked with fog of war off.
   bool isFogLocked(StringTableEntry fogName) const;
   /// Whether a unit entered an unlock zone of the fog after the turn had started.
   bool isFogPending(StringTableEntry fogName) const;
   /// Unlocks the fog (from this turn with 'sameTurn', else from the next) or, with 'relock', takes
   /// its unlock back. Units are told and the visibility pass runs; on the main thread during a
   /// real tick the scripts hear of it.
   void unlockFog(StringTableEntry fogName, bool relock, bool sameTurn, StringTableEntry target);
   /// Unlocks every locked fog whose zone lies within the radius of the point (a blast).
   void unlockFogNear(const Point2F& point, F32 radius);
   /// Opens and hides every fog wall.
   void hideFogWalls();
   /// The fog from scratch: with fog of war off the fog walls open; otherwise (the unlocks cleared
   /// unless kept) every unit and item is checked again and the visibility pass runs.
   void recalcFog(bool keepUnlocks);
   /// Every unit's and item's fog check in recheck mode, then the visibility pass.
   void recheckFog();
   /// Which walls, scenery, lights and zones the locked fogs hide.
   void doFogVisibility();

   /// Civilians with a panic type within the radius (seeing the point, when asked) schedule their
   /// panic; below a chance of 1 each one only when the manager's draw for now is within it.
   void alertCivilians(const Point2F& point, F32 radius, bool needsSight, F32 chance);
   /// An aim point for the shooter's indirect fire: of eleven points across each living enemy
   /// (100 to either side, 20 apart), the one whose line from the shooter first meets a wall or
   /// scenery that sight passes at a spot beyond the blast radius and clear of the shooter's team,
   /// nearest to its enemy (a spot that does not see the enemy counts as 1 / 0.6 as far). False,
   /// with (-1, -1), when no point qualifies.
   bool findIndirectFirePoint(const GamePlayer& shooter, Point2F& point);

   /// Lists the unit and maps its id (a negative id is listed but not mapped; a unit with an id
   /// already mapped takes the map entry over).
   void addUnit(GamePlayer* unit);
   /// Unlists the first unit with the unit's id and unmaps the id; the unit is not deleted.
   void removeUnit(GamePlayer* unit);
   void removeUnitAt(U32 index);
   GamePlayer* findUnit(S32 id) const;
   GamePlayer* findUnitByName(StringTableEntry name) const;
   ObjectBase* findObject(S32 id) const;

   /// Reads the match keys the encounter's trigger names carry (scrimmage, offense, team
   /// direction, phase, match phase, formations, score, tile template); later triggers win.
   void readMatchKeys(const Encounter* encounter);
   /// Appends a copy of each object placed in the encounter, in order, each without a display
   /// object; the encounter keeps its own.
   void cloneEncounterObjects(const Encounter& encounter);
   /// Appends a copy of each of the objects, in order, made by its object type.
   void appendObjectCopies(const Vector<ObjectBase*>& from);
   /// Makes the state the one to be stepped: with 'tripWires' each team-less trip-wire zone of the
   /// current encounter gets its wire (unless the state holds one already), the encounter's fog
   /// zones are listed (each once) and the plan editor's selection follows its unit here.
   void activate(bool tripWires);
   /// The plan editor's selection lets go of this state's unit; the state is no longer activated.
   void deactivate();
   /// Gives every unit standing in a "tus_" zone of the current encounter the rest of the zone's
   /// name as a tag.
   void applyTagZones();
   /// The game starts: every unit starts its current plan edge, the signal records are built, the
   /// units whose datablock asks it are ignored by the other teams, and "gameModeStartGame" runs.
   void startGameMode();
   F32 getTeamDirection(S32 team) const { return team == 1 ? teamDirection : -teamDirection; }
   /// The way along y the team attacks, +1 or -1: team 1's follows the sign of the team direction
   /// (+1 while none is set), every other team's is the opposite.
   S32 offenceDirection(S32 team) const
   {
      const S32 first = teamDirection < 0.0f ? -1 : 1;
      return team == 1 ? first : -first;
   }
   void addInteractedTrigger(const GameTrigger* trigger);
   void removeInteractedTrigger(const GameTrigger* trigger);
   bool hasInteractedWithTrigger(const GameTrigger* trigger) const;
   void addMissionEventCall(StringTableEntry name);

   /// The generator behaviour draws from: the manager's for the live state, the state's own for a
   /// copy (or when there is no manager).
   MRandomLCG& random();
   /// The match clock as this state sees it: the manager's playback time for the live state.
   F32 now() const;
   void setNow(F32 time) { mClock = time; }
   bool ownsGenerators() const { return mOwnsGenerators; }
   /// Detaches the state from the manager's generator and clock, starting its own from theirs.
   void takeOwnGenerators();
   /// Makes the state draw from the manager's generators and read its clock again (the manager
   /// installs it as the running state and reseeds them itself).
   void useManagerGenerators() { mOwnsGenerators = false; }

   // --- casts and area queries -------------------------------------------------------------------------
   bool castSegment(const Point2F& from, const Point2F& to, const ObjectBase* ignored, S32 mode,
                    bool firstHitOnly, bool skipSeeThrough);
   /// castSegment with its hits put in 'out' (nearest first): the state's hit list stays as it is,
   /// for casts made while a caller is still going through that list.
   bool castSegmentInto(Vector<SegmentHit>& out, const Point2F& from, const Point2F& to,
                        const ObjectBase* ignored, S32 mode, bool firstHitOnly, bool skipSeeThrough);
   bool castSegmentByFlags(const Point2F& from, const Point2F& to, const ObjectBase* ignored, S32 flags,
                           bool firstHitOnly);
   bool castBetweenRects(const RectF& a, const RectF& b, const ObjectBase* ignored);
   ObjectBase* findFirstBlocker(const Point2F& from, const Point2F& to, const ObjectBase* ignored,
                                bool skipUnits, bool exact);
   ObjectBase* findFirstBlockerByFlags(const Point2F& from, const Point2F& to, const ObjectBase* ignored,
                                       S32 flags, bool exact);
   void gatherAlongSegment(Vector<ObjectBase*>& list, const ObjectBase* ignored, const Point2F& from,
                           const Point2F& to, S32 mode);
   void gatherAll(Vector<ObjectBase*>& list, const ObjectBase* ignored, S32 mode);
   void gatherAlongSegmentByFlags(Vector<ObjectBase*>& list, const ObjectBase* ignored, const Point2F& from,
                                  const Point2F& to, S32 flags);
   void gatherAllByFlags(Vector<ObjectBase*>& list, const ObjectBase* ignored, S32 flags);
   void gatherInRect(Vector<ObjectBase*>& list, const ObjectBase* ignored, const RectF& rect, S32 mode);
   void gatherInRectByFlags(Vector<ObjectBase*>& list, const ObjectBase* ignored, const RectF& rect,
                            S32 flags);
   void gatherAtPoint(Vector<ObjectBase*>& list, const ObjectBase* ignored, const Point2F& point, S32 mode);
   bool queryRect(const RectF& rect, S32 kind, bool scanAll, bool boundsOnly);
   bool queryRectByFlags(const RectF& rect, S32 flags);
   bool queryRadius(const Point2F& point, F32 radius, S32 kind);
   bool queryRadiusByFlags(const Point2F& point, F32 radius, S32 flags);
   bool queryPoint(const Point2F& point, S32 kind);
   void insertHit(U32 position, const SegmentHit& hit);
   /// Sorts the hits by distance: stable (ties keep their order), a distance that is not a number
   /// after every number.
   void sortHits();

   U32 ownerThread = 0;
   S32 serial = 0;
   S32 seed = S32(0xdeadb33f);
   Vector<GamePlayer*> units;
   Vector<ObjectBase*> objects;
   Vector<GameExplosion*> explosions;
   F32 time = 0.0f;
   bool turnVisApplied = false;
   Vector<SegmentHit> hits;
   Vector<ObjectBase*> candidates;
   StrongRefPtr<GameTerrain> terrain;
   S32 hostagesRescued = 0;
   S32 hostagesKilled = 0;
   bool terrainChanged = false;
   Point2F closestPenetration = Point2F(-100000.0f, -100000.0f);
   F32 closestToTargetZoneSq = 10000000.0f;
   S32 lastPenetrationTick = 0;
   S32 timePenetrated = 0;
   F32 penetrationStartTime = -1.0f;
   F32 longestPenetration = 0.0f;
   bool destroying = false;
   bool activated = false;
   bool eventsFired[64] = {};
   StringTableEntry sourceName = nullptr;
   F32 playOverTime = 10000000.0f;
   bool targetBoxTaken[32] = {};
   F32 escapedScore[3] = {};
   S32 offenseTeam = 0;
   F32 score[2] = {};
   S32 phase = -1;
   S32 matchPhase = -1;
   F32 teamDirection = 0.0f;
   S32 offenseTeamAtLoad = 0;
   StringTableEntry formation1 = nullptr;
   StringTableEntry formation2 = nullptr;
   Vector<StringTableEntry> interactedTriggers;
   F32 tileTemplate[2] = {};
   S32 turnovers = 0;
   F32 turnoverTime = -1.0f;
   Vector<StringTableEntry> unlockedFogZones;
   Vector<StringTableEntry> secondaryFogZoneNames;
   Vector<S32> unlockedFogZoneTurns;
   bool turnBreakCalled = false;
   StringTableEntry turnBreakName = nullptr;
   bool turnBreakSuspended = false;
   F32 turnBreakCallTime = -1.0f;
   bool turnBreakSuspendedForGood = false;
   Vector<StringTableEntry> namedUnlockNames;
   Vector<F32> namedUnlockTimes;
   Vector<GameTrigger*> fogZones;
   /// The call-on-enter zones that have fired in this turn state, by name.
   Vector<StringTableEntry> firedEnterZones;
   /// Every unlock by a unit, with the time of it.
   Vector<StringTableEntry> fogUnlockEventNames;
   Vector<F32> fogUnlockEventTimes;
   Vector<StringTableEntry> missionEventCalls;
   Vector<F32> missionEventCallTimes;
   bool goDark = false;
   Point2F scrimmageCentre = Point2F(-1.0f, -1.0f);
   /// Per team (index = team number): outstanding plan signals. Rows 1 and 2 are used.
   Vector<TurnSignalRecord> signalCounts[3];
   Vector<TurnSpawnerRecord> spawners;
   /// Per team: the zones whose content the team sees. Rows 1 and 2 are used and copied.
   Vector<GameTrigger*> visionZones[3];
   ChunkedHashTable<S32, GamePlayer*> unitsById;

private:
   bool isLiveState() const;
   U64 hashWith(S32 asSeed, bool planLists) const;
   /// Deletes the units, objects and explosions this state holds and empties the lists (debris goes
   /// with the terrain).
   void releaseContents();
   /// Inserts before the first recorded hit that is not nearer (a new hit goes before an equal one).
   void insertByDistance(const SegmentHit& hit);
   static void insertByDistance(Vector<SegmentHit>& list, const SegmentHit& hit);
   bool candidateOfKind(const ObjectBase* object, S32 kind) const;

   bool mOwnsGenerators = false;
   MRandomLCG mRandom;
   F32 mClock = 0.0f;
};

/// Whether a locked fog zone of the current turn holds the point; false with fog of war off and
/// off the main thread.
bool isPointInLockedFog(const Point2F& point);
/// Whether the segment crosses a locked fog zone of the current turn; false with fog of war off and
/// off the main thread.
bool isSegmentInLockedFog(const Point2F& a, const Point2F& b);
