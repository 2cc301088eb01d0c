#pragma once

// The unit: one soldier, civilian, hostage or turret of a match. An ObjectBase of object type 1 with
// its datablock (weapon and timing constants), its plans, its name attributes and side status, and
// the state its per-tick behaviour, sight and targeting keep. Units live in an encounter's unit
// entries and in the running turn state; copies live in copied turn states (snapshots, the planner),
// share the original's plans and own everything else.
//
// Unit record (inside encounter and turn files, after the name string and datablock the encounter
// writes): S32 id, S32 team, S32 carried item count, that many S32 item ids. The count is always
// written and read only from version 11 on.

#include "console/simObject.h"
#include "game/encounter/gambitArea.h"
#include "game/plans/plan.h"
#include "game/world/bloodRecords.h"
#include "game/world/deathEffects.h"
#include "game/world/objectBase.h"
#include "game/world/polygonSet.h"
#include "game/world/unitPlanFlags.h"
#include "game/world/unitReaction.h"
#include "game/world/weaponTrails.h"

class GamePlayerData;
class Grenade;
class MissionItem;
class PFXInstance;
struct LaunchRecord;
struct SegmentHit;
class PlayerAnimData;
namespace GameMath
{
class ViewCone;
}

/// The plan-element types of the unit icons.
enum UnitIconType : S32
{
   PET_UnitIconAssault = 78,
   PET_UnitIconCivillian = 79,
   PET_UnitIconDev = 80,
   PET_UnitIconCommando = 81,
   PET_UnitIconSniper = 82,
   PET_UnitIconShotgun = 83,
   PET_UnitIconRocket = 84,
   PET_UnitIconGrenade = 85,
   PET_UnitIconRiotShield = 86,
   PET_UnitIconHostage = 87,
   PET_UnitIconMachineGun = 88,
   PET_UnitIconFlameThrower = 89,
   PET_UnitIconRail = 90,
   PET_UnitIconPistol = 91,
   PET_UnitIconMiniGun = 92,
   PET_UnitIconTurret = 93,
   PET_UnitIconMelee = 94,
   PET_UnitIconUzi = 95,
   PET_UnitIconScoped = 96,
   PET_UnitIconAk = 97,
   PET_UnitIconMine = 105,
   PET_UnitIconSmokeGrenade = 106,
   PET_UnitIconToxicGas = 108,
};

/// A pointer whose copies are deep copies of the pointee (null stays null).
template<class T> class DeepCopyPtr
{
public:
   DeepCopyPtr() = default;
   DeepCopyPtr(const DeepCopyPtr& other) : mObject(other.mObject ? new T(*other.mObject) : nullptr) {}
   DeepCopyPtr& operator=(const DeepCopyPtr& other)
   {
      if (this != &other)
         reset(other.mObject ? new T(*other.mObject) : nullptr);
      return *this;
   }
   ~DeepCopyPtr() { delete mObject; }

   void reset(T* object = nullptr)
   {
      T* previous = mObject;
      mObject = object;
      delete previous;
   }
   T* get() const { return mObject; }
   T* operator->() const { return mObject; }
   explicit operator bool() const { return mObject != nullptr; }

private:
   T* mObject = nullptr;
};

/// What a unit's reticle placed this frame (null where nothing was).
struct UnitReticleDraw
{
   PFXInstance* reticle = nullptr;
   /// Focus, cover or have-target, for a unit with a target.
   PFXInstance* statusIcon = nullptr;
};

/// A place the unit is to look at.
struct CheckPoint
{
   /// 0 waiting, 1 seen.
   S32 state = 0;
   Point2F point;
   /// Remaining delay in milliseconds.
   S32 delay = 0;
   /// The point could be seen neither directly nor over low obstacles when it was added.
   bool overLowObstacles = false;
};

/// A unit's AI type, held by its object id and found again each time it is read. Copies of units
/// are made on the planner's thread too: a weak reference would share its count with the live
/// match's units, an id shares nothing (and reads null once the type is gone, or never registered).
class UnitAITypeRef
{
public:
   UnitAITypeRef() = default;
   UnitAITypeRef(SimObject* type) : mId(type ? type->getId() : 0) {}
   UnitAITypeRef& operator=(SimObject* type)
   {
      mId = type ? type->getId() : 0;
      return *this;
   }

   SimObject* get() const;
   SimObject* operator->() const { return get(); }
   operator SimObject*() const { return get(); }
   SimObjectId id() const { return mId; }

private:
   SimObjectId mId = 0;
};

/// The unit's AI type (looked up by name among the unit AI types) and its three arguments.
struct UnitAISetting
{
   UnitAITypeRef type;
   StringTableEntry arguments[3] = {};
};

/// Everything a unit keeps beyond the object base, gathered so that a copy of the unit is one
/// assignment: plans are shared (counted references), execution records copied, the melee volume and
/// gambit areas deep-copied, the datablocks shared. Times are match-clock milliseconds, -1 "never".
struct GamePlayerState
{
   // --- identity and set-up -------------------------------------------------------------------------
   GamePlayerData* dataBlock = nullptr;
   PlayerAnimData* animDataBlock = nullptr;
   StringTableEntry nameString = nullptr;
   StringTableEntry unitName = nullptr;
   bool hasUnitName = false;
   UnitAISetting unitAI;
   /// The planner lets the unit's paths leave the mission area.
   bool mayLeaveLot = false;
   StringTableEntry cityAgentName = nullptr;
   StringTableEntry teamType = nullptr;
   /// Where the unit stood when the level script last saved its team's deploy points.
   Point2F originalDeployPoint;
   S32 iconType = 0;
   F32 visionAngle = 0.0f;
   F32 fovTtaPenalty = 0.0f;
   F32 fovFactor = 0.0f;
   /// Distance per millisecond.
   F32 speedStanding = 0.0f;
   F32 speedDucking = 0.0f;
   F32 msFor20Standing = 0.0f;
   F32 msFor20Ducking = 0.0f;
   F32 msFor20StandingDiagonal = 0.0f;
   F32 msFor20DuckingDiagonal = 0.0f;
   bool engageOnAdvantage = false;
   /// The turn state whose unit list the unit scans.
   TurnState* turnState = nullptr;

   // --- plans ---------------------------------------------------------------------------------------
   UnitPlanList plans;
   UnitPlanFlags planFlags;
   /// Registered reactions, in registration order.
   Vector<UnitReaction> reactions;

   // --- movement ------------------------------------------------------------------------------------
   bool hasMoveTarget = false;
   Point2F moveTarget;
   bool hasHeadingTarget = false;
   F32 headingTarget = 0.0f;
   bool onDynamicPath = false;
   Vector<Point2F> dynamicPath;
   Point2F dynamicPathEnd = Point2F(-1.0f, -1.0f);
   bool hasDynamicMoveTarget = false;
   Point2F dynamicMoveTarget = Point2F(-1.0f, -1.0f);
   /// 0 cancels the side status on arrival, 1 leaves the match.
   S32 dynamicMoveKind = 0;
   S32 stationaryTicks = 0;
   bool movedThisTick = false;
   bool wallClipFailed = false;
   S32 crowdSlowdownMs = 0;
   bool speedOverride = false;
   F32 speedOverrideValue = 0.0f;
   /// The last five positions, newest first.
   Vector<Point2F> positionHistory = {Point2F(), Point2F(), Point2F(), Point2F(), Point2F()};
   Point2F lastUnengagedPosition = Point2F(-1.0f, -1.0f);
   Point2F lastStillPosition = Point2F(-1.0f, -1.0f);

   // --- stance and animation ------------------------------------------------------------------------
   /// 0 standing, 1 ducking.
   S32 stance = 0;
   S32 msSinceStanceChange = 0;
   F32 standUpTime = -1.0f;
   bool specialAnimPlaying = false;
   bool shieldRaised = false;
   bool runningUnaimed = false;
   StringTableEntry baseAnim = nullptr;
   StringTableEntry specialAnim = nullptr;
   StringTableEntry holdAnim = nullptr;
   F32 baseAnimStart = 0.0f;
   F32 upperAnimStart = 0.0f;
   F32 shieldAmount = 0.0f;
   F32 shieldTimer = 0.0f;

   // --- aim, target and firing ----------------------------------------------------------------------
   /// 0 none, 1 at a point, 2 along a direction, 3 focus aim at a point.
   S32 aimMode = 0;
   Point2F aimPoint;
   F32 aimSetTime = -1.0f;
   bool aimFinished = false;
   bool aimWithoutTarget = false;
   /// 0 for none.
   S32 targetId = 0;
   S32 previousTargetId = -1;
   F32 targetLostTime = -1.0f;
   S32 lastTargetId = -1;
   Point2F lastTargetPosition;
   Point2F lastTargetSelfPosition;
   S32 lastTargetSeenTime = -10000;
   F32 headingBeforeTarget = 0.0f;
   S32 msSinceTargetChange = 0;
   S32 ticksWithoutTarget = 0;
   /// Time to aim: milliseconds before the unit may fire.
   F32 tta = 0.0f;
   F32 ttaFloor = 0.0f;
   F32 aimedTime = 0.0f;
   F32 displayTta = 0.0f;
   F32 displayTtaFloor = 0.0f;
   F32 ttaAtAcquire = -1.0f;
   F32 timeToKillAtAcquire = -1.0f;
   F32 targetCoverTowardMe = 0.0f;
   F32 targetCover = 0.0f;
   F32 fireThreshold = 1.0f;
   F32 msSinceShot = 200000.0f;
   F32 lastNewTargetTime = -10000.0f;
   F32 aimMultiplier = 1.0f;
   S32 bulletsBeforeHit = 0;
   S32 forcedShots = 0;
   S32 engaged = 0;
   S32 engageOnSight = 0;
   bool standAndFight = false;
   bool acquiredWhileMoving = false;
   bool acquiredWhileAiming = false;
   F32 maxTargetDistance = 0.0f;
   bool advantageShot = false;
   S32 advantageShotTargetId = -1;
   F32 advantageShotTime = -1.0f;
   F32 lastShotTime = -1.0f;
   F32 lastFocusShotTime = -1.0f;
   S32 focusShotCount = 0;
   S32 focusShotDisplayTicks = 0;
   Point2F focusShotFrom;
   Point2F focusShotAt;
   /// Every call of the firing routine that fires.
   S32 shotsFired = 0;
   bool firedAGun = false;
   /// A lethal bullet is on its way to this unit: when it was fired and its object id (-1 none).
   bool incomingLethal = false;
   S32 incomingTime = -1;
   S32 incomingBullet = -1;
   /// The unit dies in a simultaneous exchange although its own shot also hits.
   bool doubleKilled = false;
   Vector<S32> thrownGrenadeIds;
   /// How far the unit's grenades carry at full speed; set by the planner for grenade throwers.
   F32 grenadeRange = 0.0f;
   /// Set to 1 by a muzzle flash and faded by the display.
   F32 muzzleBrightness = 0.0f;

   // --- awareness, side status and lists ------------------------------------------------------------
   bool aware = true;
   F32 awareTime = 0.0f;
   bool goesToAIOnAware = false;
   Vector<S32> awareOfIds;
   Vector<F32> awareOfTimes;
   Vector<U8> awareBroadcastPending;
   bool sawEnemyThisTick = false;
   bool targetedByEnemy = false;
   bool enemyWithin350 = false;
   S32 fogZoneTicks = 0;
   bool wasInFogZone = false;
   bool leftFogOnce = false;
   /// Non-zero: a side unit, under neither the player's nor the planner's direct control.
   S32 sideStatus = 0;
   bool sideShowPlan = false;
   F32 sideCancelledTime = -1.0f;
   F32 futureSideCancelTime = -1.0f;
   bool cancelSideAtTimeSet = false;
   S32 cancelSideAtTime = -1;
   bool civilianSideUnit = false;
   bool militia = false;
   bool humanMilitia = false;
   bool militiaSideUnit = false;
   bool hiddenToEmerge = false;
   bool truce = false;
   bool truceSideUnit = false;
   bool friendlyAI = false;
   /// Set when the level generator makes the side units of a team regular units.
   bool sideUnitLocked = false;
   bool showPlanDuringPlanning = false;
   bool dontShowMyPlans = false;
   Vector<S32> sideGroupIds;
   bool canEmerge = true;
   bool untargetable = false;
   bool untargetableByNonSide = false;
   bool invincible = false;
   bool inNoTargetZone = false;
   Vector<S32> ignoredEnemyIds;
   Vector<S32> exclusiveTargetIds;
   bool ignoreUnawareEnemies = false;
   bool ignoreGambitAreas = false;
   bool focusGambitAreas = false;
   DeepCopyPtr<GambitAreaList> gambitAreas;
   Vector<CheckPoint> checkPoints;
   bool skipRotationPenalty = false;
   S32 msSinceCheckPoint = 1000;
   bool coopControlled = false;
   S32 coopPlayer = -1;
   bool iKillCivilians = false;

   // --- what the other side is shown ----------------------------------------------------------------
   /// Always counts as seen by the other side.
   bool revealed = false;
   /// Kept off the board: the other side's turn filter hides it far away.
   bool offBoard = false;
   /// Shown to the planning side at a substitute position with a substitute plan.
   bool placeholder = false;
   /// Moved by the turn filter this turn; truePosition is where it really stood.
   bool hiddenThisTurn = false;
   Point2F truePosition;
   /// Stance and post-boundary state at the last sighting.
   S32 lastSeenStance = 0;
   bool lastSeenPostBoundary = false;

   // --- special states, items and zones -------------------------------------------------------------
   Vector<S32> carriedItemIds;
   F32 itemActionStart = -1.0f;
   bool escaped = false;
   /// 0 none, 1 on seeing an enemy, 2 on hearing gunfire, 3 at mission start.
   S32 panicType = 0;
   bool panicking = false;
   F32 panicStartTime = -1.0f;
   F32 panicSpeedRandom = 0.0f;
   bool hostageFree = false;
   Vector<S32> boxesCollected;
   bool canGetBoxes = false;
   S32 msInBidZone = 0;
   S32 msInHoldZone = 0;
   bool inHoldZoneThisTick = false;
   bool keepTargetBriefly = false;
   /// Whether the player could select the unit at the last turn start (updateSelectable).
   bool selectable = true;
   Vector<StringTableEntry> scriptHooks;
   Vector<F32> scriptHookTimes;
   bool reloadHookEnabled = false;
   bool meleeActive = false;
   DeepCopyPtr<PolygonSet> meleeVolume;
   S32 meleeStrikes = 0;
   F32 meleeEndTime = -1.0f;
   Vector<S32> meleeKilledEnemyIds;
   Vector<S32> meleeKilledFriendIds;
   bool holdTimer = false;
   F32 holdTimerEnd = -1.0f;
   bool firstTickOfTurn = false;
   bool highlight = false;
   bool uncity = false;
   bool cantDeploy = false;
   /// An object thrown at the unit this tick (noticeThrownObject); the flag is cleared every tick.
   bool grenadeNoticed = false;
   /// The noticed grenade's id; -1 for none.
   S32 noticedGrenadeId = -1;

   // --- what the planning screen keeps on the unit ---------------------------------------------------
   /// Set by the overlap search on units standing on the selected one; such a unit is not selectable.
   bool overlapping = false;
   /// The unit skips the deploy-zone test (its start may be moved at the turn start).
   bool deployTestExempt = false;
   /// A hostage that stood in no "hostage" trigger at the last turn start.
   bool leftHostageZone = false;
   /// Stands in a trigger whose name begins with "cantTargetEnemiesInThisZone".
   bool inCantTargetZone = false;
   /// Kept out of selection by the interface.
   bool selectionExcluded = false;
   /// Set by a flash-bang's area the unit saw.
   F32 disorientation = 0.0f;
   /// The noticed object by id (objects are never held by pointer across turn states).
   S32 noticedObjectId = 0;
   U8 noticedValue = 0;

   // --- death ---------------------------------------------------------------------------------------
   bool alive = true;
   /// The team of the unit that killed it, 0 for none.
   S32 killerTeam = 0;
   bool deathVariantB = false;
   bool deathAnimSuppressed = false;
   StringTableEntry deathAnim = nullptr;
   F32 deathTime = 0.0f;
   F32 deathAnimStart = 0.0f;
   bool deathAnimPending = false;
   bool bloodSpawned = false;
   /// Radians.
   F32 deathHeading = 0.0f;
   Point2F bloodDirection;
   Point2F corpseSlide;
   F32 corpseSlideZ = 0.0f;
   Point2F corpseOffset;
   F32 corpseOffsetZ = 0.0f;

   // --- display -------------------------------------------------------------------------------------
   /// Squared world distance from the match camera, kept by the display at every frame.
   F32 cameraDistanceSquared = 0.0f;

   // --- lasers (display; "spawnPlayerTargetLine" makes them, unitLasers.cpp places them) ----------
   /// The laser shown while the unit aims at its target, and the line shown once it has aimed.
   PFXInstanceHandle laserEffect;
   PFXInstanceHandle targetLineEffect;
   /// The invalid-position icon shown under the selected unit while it is deployed on a spot it may
   /// not take.
   PFXInstanceHandle invalidSpotIcon;

   // --- death effects (display records, made only with a display object; deathEffects.h) ----------
   /// -1 until the unit dies with a display object; at most 8.
   S32 gibCount = -1;
   S32 gibsToAdd = 0;
   F32 gibSpread = 0.0f;
   F32 gibSize = 0.0f;
   MatrixF deathBodyTransform;
   /// The unit's game transform (position and orientation) when it died with a display object:
   /// where the display lays its dropped weapon.
   MatrixF deathPose;
   Vector<GibRecord> gibs;
   DeepCopyPtr<BloodPoolRecord> bloodPool;
   Vector<BloodSprayRecord> bloodSprays;
   /// The muzzle-flash variant 0..3 the display shows, drawn on real ticks.
   S32 muzzleFlashVariant = 0;
   /// Blood (display records, bloodRecords.h): set once the unit has shed blood; at most 8 drops
   /// in flight or landed; the mark on a wall behind it, when one was placed. Copies carry none.
   bool bled = false;
   BloodDrop bloodDrops[kMostBloodDrops];
   S32 bloodDropCount = 0;
   DeepCopyPtr<WallBloodMark> wallBloodMark;
   /// The trails of this unit's sniper shots (display records, made on real ticks with a display
   /// object; a copied unit has none).
   SniperTrailList sniperTrails;

   // --- explicit AI details (setUnitAIDetails) -------------------------------------------------------
   bool hasAIDetails = false;
   /// The AI type name and up to three target names, separated by blanks.
   StringTableEntry aiDetails = nullptr;

   // --- settings orders and scripts write for the unit AI and the interface --------------------------
   /// The accuracy an accuracy order sets.
   F32 accuracy = 1.0f;
   /// The player cannot select the unit.
   bool cannotSelect = false;
   /// The name a set-PES order gives.
   StringTableEntry pesName = nullptr;
   /// The unit's death leaves its team's signal counts as they are.
   bool deathKeepsSignals = false;
   /// Flags scripts read about the unit: spooked, and the kills it made with focus shots.
   bool spooked = false;
   S32 focusKills = 0;

   // --- side status and tag zones at the game start ---------------------------------------------------
   /// Made a side unit by its name string; stays set when the side status ends.
   bool wasSideUnit = false;
   /// The names of the tag zones the unit stood in when the game started (each once).
   Vector<StringTableEntry> zoneTags;

   // --- planner bookkeeping -------------------------------------------------------------------------
   /// Ids of the units this unit killed, in the order they died; those of its own team are also
   /// in the friendly-fire list. Read only by the planner's test runs, which empty them first.
   Vector<S32> killList;
   Vector<S32> friendlyFireList;
   /// A unit of the active team that the planner plans and applies plans to.
   bool aiControlledOnHumanSide = false;
   /// Unit AI type and three objective strings that replace the unit's own when planning.
   StringTableEntry aiOverride = nullptr;
   /// Behaviour of a neutral (team 3) unit; the planner keeps neutral units only when it is set.
   StringTableEntry behaviourName = nullptr;
};

class GamePlayer : public ObjectBase, public GamePlayerState
{
   typedef ObjectBase Parent;

public:
   /// The plain unit a copied turn state fills (id -1, nothing set up).
   GamePlayer();
   /// A unit of the datablock set up from its name string (the encounter loader's and the match
   /// manager's constructor).
   GamePlayer(GamePlayerData* datablock, const char* nameText);
   ~GamePlayer() override;

   // --- set-up --------------------------------------------------------------------------------------
   /// Null is replaced by "machineGun" after an error line.
   void setDataBlock(GamePlayerData* datablock);
   /// The engage-on-sight rule and the icon of the datablock.
   void updateFromDatablock();
   /// Splits the '*'-separated name string into the name, heading, side-status word and attributes.
   void applyNameString(const char* text);
   void setUnitAIType(const char* typeName);
   /// Words 1 to 4 of a space-separated text: the type and three arguments.
   void setUnitAIFromWords(const char* text);
   /// The first of the two names that is neither empty nor "none" becomes the first target (with
   /// neither, it stays); the other two targets become empty.
   void setUnitAIFromOrder(const char* typeName, const char* first, const char* second);
   /// Records explicit AI details and applies them: the AI type name, then up to three targets.
   void setUnitAIDetails(const char* details);

   // --- plans ---------------------------------------------------------------------------------------
   /// Adds the plan with a new execution record, makes it current and stamps it with the unit's id.
   void addPlan(Plan* plan);
   void setCurrentPlan(S32 index);
   void clearPlans();
   /// The unit's execution record of the plan (by identity, so splits of one name keep apart);
   /// null when the plan is not in the unit's list.
   PlanExecInfo* findListedExecInfo(const Plan* plan);
   const PlanExecInfo* findListedExecInfo(const Plan* plan) const;
   /// One tick of the current plan, unless the unit walks to a reaction point or back to its start.
   void followPlan();
   /// Switches to split 'index' and walks to its start (nothing when it is current already).
   void setCurrentSplit(S32 index);
   /// Switches to the split of that name (also when current) and walks to its start.
   void splitTo(const char* splitName);
   /// A path to the target into the dynamic path (kept when the target is the last one asked for).
   void calcDynamicMoveTargetPath(const Point2F& target);

   // --- small operations ----------------------------------------------------------------------------
   /// The unit of the same turn with the id (that of the unit's own copy when it is a copy); 0 is
   /// no unit.
   GamePlayer* lookupUnit(S32 unitId) const;
   GamePlayer* getTargetUnit() const { return lookupUnit(targetId); }
   void setActivation(bool deactivate) { deactivated = deactivate; }
   void setStance(S32 value);
   /// Moves the unit and the start of its current plan.
   void teleport(const Point2F& point);
   F32 getSpeedPerMs(bool ducking, bool moveAiming) const;
   /// Not neutral, active, alive and not a side unit.
   bool isPlainActiveUnit() const;
   /// Whether the AI planner plans for the unit this turn; 'force' answers for a side unit that
   /// no rule takes in.
   bool shouldAIPlan(bool force) const;
   /// Whether the unit is drawn on the map screens: not while it hides in a locked fog zone (unless
   /// "gDebugFogOfWar"), not when the plan editor shows only its selected unit and this is another
   /// unit of that unit's team, never as a side unit of team 3; otherwise when it is alive, active
   /// and shown, and unit drawing ("gRenderPlanStuff") is on.
   bool isDisplayed() const;
   /// The first two tests of isDisplayed: hidden in a fog zone (unless "gDebugFogOfWar"), or
   /// another unit of the selected unit's team while the editor shows only its selected unit.
   bool hiddenByFogOrFocus() const;
   bool hasAim() const { return aimMode != 0; }
   Point2F firstCheckPoint() const;
   /// Queues a place to look at for 'delay' ms once seen (gamePlayerCheckPoints.cpp); true when the
   /// point could be seen neither directly nor over low obstacles, so it is looked for over them.
   bool addCheckPoint(const Point2F& point, S32 delay);
   /// The per-tick upkeep of the check points: the first seen one counts down, else the first that
   /// can be seen now comes first.
   void updateCheckPoints();
   /// Just after a turn start, a unit with a target runs the engagement orders its plan meets soon
   /// at once, so that they hold from the first shot of the turn.
   void lookAheadOrders(const GamePlayer* target, F32 now);
   /// The riot shield: centred weaponArg1 ahead along the heading, weaponArg2 to either side.
   void getShieldSegment(Point2F& left, Point2F& right) const;
   /// The unit's game transform moved by the estimated muzzle offset of its weapon type: where shots
   /// start when no display model can be asked.
   MatrixF getEstimatedMuzzleTransform() const;
   /// The muzzle node of the unit's model in game coordinates, turned by the unit's heading (the
   /// estimate without a model's muzzle node). While "gPrintEstimatedWeaponMuzzleTransforms" is set it prints
   /// the call that makes the estimate of the weapon type match the model.
   MatrixF getMuzzleTransform() const;
   /// Where the unit is drawn: the weapon-type node of its model, or without one the heading
   /// rotation at the unit's position; in game coordinates unless world ones are asked for.
   MatrixF getRenderTransform(bool worldCoordinates) const;
   /// Where the playback draws the unit, in world coordinates: its timeline's move keys at the
   /// playback time, else the timeline's blend-track keys or, without them, the unit's position,
   /// on the ground (unitAnimation.cpp, with the display).
   Point3F getDrawnPosition() const;
   bool hasSeenCheckPoint() const { return !checkPoints.empty() && checkPoints[0].state == 1; }
   /// The interned file name of the weapon icon of the unit's datablock ("sniper.png" and so on).
   StringTableEntry getIconName() const;
   /// Whether the player may select the unit in the plan view now (gamePlayerSelectable.cpp).
   bool isPlanSelectable() const;
   /// At a turn start: records the selectable-unit test in `selectable`, which the test itself reads
   /// past the turn's first tick, and for a hostage whether it is free (`leftHostageZone`).
   void updateSelectable();
   /// The bitmap the interface shows for the unit's class: its weapon icon.
   StringTableEntry getClassBitmap() const { return getIconName(); }

   // --- the turn (gamePlayerTick.cpp) ----------------------------------------------------------------
   /// One 32 ms step of the unit's own decisions; the plan has set its targets for the tick before.
   void tick() override;
   /// Marks the first tick of a turn; with 'resetHold' a running hold timer ends.
   void enterNewTurn(bool resetHold);
   /// Starts the current plan edge (an error line when the current plan is finished) and draws the
   /// unit's panic speed from the match's seeded draw for its id; returns that draw.
   F32 initiateTurnPlaying();
   /// Adds the tag unless the unit holds it already (names are interned).
   void addZoneTag(StringTableEntry tag);
   /// The unit leaves the map for good.
   void exitMap();
   /// A console function called without arguments once the match clock reaches the time.
   void addScriptHook(const char* functionName, F32 time);
   /// Removes every hook of the name.
   void removeScriptHook(const char* functionName);
   /// The floor the aim clock falls to: by stance and movement, 0 with a target.
   F32 stanceTtaFloor() const;
   F32 computeTtaFloor() const { return stanceTtaFloor() + fovTtaPenalty; }
   F32 newTargetDelayLeft() const;
   /// The turn state the unit is stepped in: its own when set, else the manager's running one.
   TurnState* tickState() const;
   /// The match clock as the unit sees it: that of the state it is stepped in.
   F32 now() const;

   // --- sight, awareness and target priorities (gamePlayerSight.cpp) ---------------------------------
   /// Whether the unit sees the point (of 'target' when given, whose stance then counts): range
   /// and cone, raised shields, smoke clouds beyond 60 units (unless 'ignoreSmoke' or the datablock
   /// sees through smoke), locked fog (unless 'ignoreFog'), then walls and scenery with the stance
   /// rule. Low obstacles are seen over only when 'overLowObstacles'.
   bool canSee(const Point2F& point, const GamePlayer* target, bool skipRangeAndCone, bool overLowObstacles,
               bool ignoreShields, bool ignoreSmoke = false, bool ignoreFog = false) const;
   /// The range and cone part of canSee for the direction from the unit to a point, through a cone
   /// that remembers the last heading (one cone serves a whole scan).
   bool inSightRangeAndCone(const Point2F& delta, GameMath::ViewCone& cone) const;
   /// Sight of an object for the planner and re-acquiring: active, inside the game zone, within the
   /// scan range for an unaware side unit, then canSee without range and cone.
   bool canSeeObject(const ObjectBase* object) const;
   /// Detection of an object: the zone and scan-range rules of canSeeObject; then a datablock with
   /// radar detects within its radar range (unless 'skipRadar'); else canSee with range and cone.
   bool canDetect(const ObjectBase* object, bool ignoreShields, bool skipRadar, bool ignoreSmoke) const;
   bool inVisionRangeAndCone(const ObjectBase* object) const;
   /// Whether the unit could take on the object: within its weapon's range, inside its field of view
   /// and in sight (canSeeObject).
   bool canEngage(const ObjectBase* object) const;
   /// The obstacle test of sight for any segment (shots and projectiles).
   bool isClearForShot(const Point2F& start, const Point2F& end, bool passLowObstacles,
                       const GamePlayer* target, bool startIsLow) const;
   /// 360 while everyone sees all around, else the datablock's view angle.
   F32 getVisionAngle() const;
   /// The view angle with its aim-time penalty and speed loss.
   void setFieldOfView(F32 angle);
   bool isShieldUp() const;
   /// Aim: the mode and point, stamped with now; true (also kept in aimWithoutTarget) without a target.
   bool setAim(S32 mode, const Point2F& point);
   void clearAim() { aimMode = 0; }
   /// Draws the display's aim line anew ("spawnUnitAimLine"): from the unit's muzzle where it now
   /// stands to its target. Only on a real tick of the main thread for a unit with a display object
   /// and a target; false when nothing was drawn.
   bool refreshAimLine() const;
   /// A unit keeps its aim over the turn boundary: alive, active and firing projectiles of type 9.
   bool keepsAimAtTurnBoundary() const;

   void becomeAware(const GamePlayer* source);
   void becomeAwareOf(S32 enemyId, bool broadcast);
   /// Makes every unaware team mate aware of the enemy.
   void broadcastAwareness(const GamePlayer* enemy);
   /// Something was thrown at the unit by the object: unless the unit already knows the thrower it
   /// notes the grenade, the thrower's id and the value; a civilian who panics and is not panicking
   /// yet gets its panic scheduled either way.
   void noticeThrownObject(const ObjectBase* object, Grenade* grenade, U8 value);

   bool shouldIgnore(const GamePlayer* enemy) const;
   bool gambitRuleIgnores(const GamePlayer* enemy) const;
   bool gambitAreasContain(const Point2F& point) const;
   void addIgnoredEnemy(S32 enemyId);
   /// Takes a copy of a gambit order's areas: enemies inside them are ignored ('ignore') or the
   /// only ones attended to.
   void setGambitAreas(const GambitAreaList& areas, bool ignore);
   void clearTargetPriorities();
   /// Bullets before a hit by stance and movement; 0 with an error line for an unknown stance.
   S32 stanceBulletsBeforeHit() const;
   /// Ends the side status (and with 'switchPlan' may turn to the alert plan).
   void cancelSideStatus(bool switchPlan);
   /// Ends the side status of the unit and of every side unit sharing one of its group ids.
   void cancelSideStatusForGroup();

   // --- targets and duel estimates (gamePlayerTargeting.cpp) -------------------------------------------
   /// Takes the unit (or none) as the current target with the aim-time rules; without 'force' the
   /// same target again keeps the aim.
   void setTarget(GamePlayer* target, bool force);
   /// How much the target is covered from this unit, 0..1: obstacles between, then its lateral run.
   F32 coverFraction(const GamePlayer* target, bool skipCone) const;
   /// Whether the unit may take on the enemy (the advantage rule).
   bool mayEngage(const GamePlayer* enemy) const;
   /// A shot passed this unit: it may answer the shooter.
   void returnFire(GamePlayer* shooter);
   /// Milliseconds the shooter needs to kill the target; -1 when it cannot see it.
   static F32 timeToKill(const GamePlayer* shooter, const GamePlayer* target, bool* seesFirst = nullptr);
   S32 bulletsBeforeHitFor(const GamePlayer* target, F32 cover) const;
   static F32 extraAimTime(const GamePlayer* shooter, const GamePlayer* target, F32 cover);
   F32 aimTimeEstimate(bool ducking, bool aiming, bool moving) const;
   /// Whether the distance between the two points lies within the datablock's focus-aim range.
   bool inFocusRange(const Point2F& a, const Point2F& b) const;
   /// 1 when the point lies in the inner focus rhombus around the aim point, 2 in the outer, else 0.
   S32 focusZone(const Point2F& point) const;
   /// Chooses, keeps or drops the target (step 20 of the tick); 'held' is the target at the tick's start.
   void scanForTargets(GamePlayer* held);

   // --- reactions (gamePlayerReactions.cpp) -----------------------------------------------------------
   /// Registers the reaction of the order the exec info is running (its data already drawn and
   /// timed); false when nothing was registered.
   bool addReaction(const ReactionData& data, PlanExecInfo& info);
   /// The unit sees the enemy: its see-enemy reactions, then its team mates'.
   void primeSeeEnemy(const GamePlayer* seen);
   void primeTeamSeeEnemy(const GamePlayer* seen);
   /// The unit becomes generally aware (nothing when it already is); 'cause' may be null.
   void primeBecomeAware(const GamePlayer* cause);
   /// The fog was unlocked for the target: reactions waiting on it without a zone, on one of its fog
   /// zones, or on one of its unlock zones for that target are primed.
   void primeFogZoneUnlocked(StringTableEntry fogName, StringTableEntry target);
   /// Another unit died: the unit-dies reactions that watch it.
   void primeUnitDies(const GamePlayer* dead);
   /// Whether the trigger of a reaction that is not primed holds now.
   bool reactionConditionHolds(const UnitReaction& reaction) const;
   void fireReaction(UnitReaction& reaction);
   void clearReactions() { reactions.clear(); }
   /// Whether the order at (stack, order) of the exec info's current edge was taken by a reaction.
   bool isTakenOrder(const PlanExecInfo& info, S32 stack, S32 order) const;
   /// Another unit died: it is no longer a target or on the unit's lists, and reactions that
   /// watch it are primed.
   void forgetEnemy(const GamePlayer* dead);
   /// Leaves the side status on becoming aware (set up unaware, or an aware reaction goes to AI).
   bool goesActiveWhenAware() const;
   bool isTruceSideUnit() const { return truceSideUnit; }

   // --- firing and death (gamePlayerFire.cpp) ---------------------------------------------------------
   /// Fires the unit's weapon: at the current target, or with 'indirect' at the point.
   void fire(bool indirect, const Point2F& point);
   /// The unit is hit and dies: its death effects, then the match's kill bookkeeping.
   void kill(ObjectBase* source, GamePlayer* killer);
   /// The effects of a death by the object (and killer): gibs and the blood pool, once, and only
   /// with a display object; their draws come from a generator only the display reads.
   void makeDeathEffects(ObjectBase* source, GamePlayer* killer);
   /// Tick step 11: gibs still to come, sprays fading, the muzzle flash on real ticks, and the
   /// gibs, pool and sliding corpse of a unit whose effects were made.
   void deathEffectsStep(TurnState* state, bool realTick);
   /// The blood of a hit along the blood direction: drops (as many as gibs are to come, at most 8)
   /// and a mark on a wall behind the unit. Display records: only with a display object, on a real
   /// main-thread tick, drawn from the display generator.
   void shedBlood(TurnState* state);
   /// A hit the unit survives (it is protected from death) still bleeds: the blood of the base
   /// tuning along the hitting object's flight, with the same display-only rules as shedBlood.
   void bleedFromHit(ObjectBase* source);
   /// One tick of the blood: the drops fly until they land, the mark fades.
   void bloodStep(TurnState* state);
   /// Adds up to 'count' gibs (never beyond 8) around the point, thrown along the direction.
   void addGibs(S32 count, const Point3F& base, const Point2F& direction);
   /// The match's kill bookkeeping (sets the unit dead, records the time, makes units forget it).
   typedef void (*KillHandler)(GamePlayer& unit, S32 weaponType, GamePlayer* killer, S32 projectileType);
   static void setKillHandler(KillHandler handler);

   // --- volumes and civilian panic (gamePlayerPanic.cpp) -----------------------------------------------
   /// Whether the unit's minigun or flame volume reaches the point: within weaponArg1 and half of
   /// weaponArg2 degrees of the heading, and in sight unless the weapon penetrates.
   bool meleeCanHitPoint(const Point2F& point) const;
   /// Whether the unit's weapon is a grenade, thrown mine, gas or smoke grenade.
   bool throwsGrenades() const;
   /// The distance a grenade thrown at the speed covers before its fuse ends; with 'bounce' the
   /// speed drops to 0.6 once the travel has passed the bounce distance.
   F32 grenadeTravel(F32 speed, bool bounce, F32 bounceDistance) const;
   /// The start speed whose travel (losing speed at the bounce after 'bounceDistance') reaches
   /// bounceDistance + furtherDistance.
   F32 solveThrowSpeed(F32 bounceDistance, bool bounce, F32 furtherDistance) const;
   /// Searches 36 throw headings for one that lands the grenade near the target (off a wall, when
   /// needed); true with the throw velocity when one does.
   bool findGrenadeThrow(const GamePlayer* target, TurnState* state, Point2F& velocityOut) const;
   /// Whether the unit's minigun or flame volume reaches the unit: within weaponArg1 and the
   /// spread, detected (range, cone and shields; smoke ignored) unless the weapon penetrates.
   bool meleeCanHit(const GamePlayer* victim) const;
   /// The unit panics: its aim is cleared and it turns to its "panic" plan (made first when it has
   /// none); a militia unit then stops being militia.
   void startPanicking(bool noWander);
   /// Appends a plan named "panic": up to three wander legs (none with 'noWander' or on a road),
   /// then the way to a point of an exit zone of side 0 or 30 and an exit order there. Every draw
   /// is seeded by the match, so both sides make the same plan. Nothing without such a zone.
   void createPanicPlan(bool noWander);
   /// The exit order's step: the unit leaves the map when it stands in an exit zone of side 0, of
   /// its team, or of side 30 while its weapon is of projectile type 5. True when it left.
   bool exitThroughExitZone();
   /// Schedules the unit's panic 0 to 9 ticks from now, unless it is hidden, dead, panicking or
   /// has one scheduled (or the turn has started and no turn-start state is kept).
   void schedulePanic();

   // --- mission items (gamePlayerItems.cpp) ---------------------------------------------------------
   /// Whether the unit may pick the item up now: not carried, active from its time, within reach (10 units
   /// with automatic pick-up, 150 for an AI side in some matches, else 30), in sight, and the bomb rule (team
   /// 1 never takes an armed bomb, team 2 never an unarmed one).
   bool canPickUp(const MissionItem* item) const;
   /// The squared distance within which the unit reaches an item (see canPickUp).
   F32 itemReachSquared() const;
   /// The unit carries the item; an armed bomb taken by team 2 is defused.
   void pickUpItem(MissionItem* item);
   /// The item is dropped where the unit stands and leaves the carried list.
   void dropItem(MissionItem* item);
   void dropItemById(S32 itemId);
   /// Drops every carried item, last first; ids that name no item leave the list.
   void dropMissionItems();
   /// Picks up every item in reach, except an armed bomb.
   void pickUpAllInReach();
   /// Takes over everything the other unit carries, last first.
   void takeItemsOf(GamePlayer* other);
   /// The pick-up order starts: a living unit notes the time.
   void beginPickUpOrder();
   /// The pick-up order's step: picks up what it may (an armed bomb only 3000 ms after the start);
   /// true when nothing is still waiting (always for a dead unit).
   bool stepPickUpOrder();
   /// The drop order starts for the item (-1 the first carried): a bomb over a bomb zone starts
   /// arming, anything else is dropped at once.
   void beginDropOrder(S32 itemId);
   /// The drop order's step: true when done (dead, item gone or not carried, no delay, or the
   /// delay passed, which drops it); false while the unit waits.
   bool stepDropOrder(S32 itemId);

   // --- zones the unit stands in (gamePlayerZones.cpp) ---------------------------------------------
   /// Tick steps 13-15: the tutorial zone, hostages leaving by an exit, time in the bid zone.
   void tutorialHostageAndBidZones();
   /// Tick step 35: boxes, exits, trigger events, the target zone, alarms, light rooms, no-target,
   /// call-on-enter, timed hold and hostage zones of the encounter.
   void applyZones();

   // --- fog of war (gamePlayerFog.cpp) ----------------------------------------------------------------
   /// The unit's fog check: an enemy, side or friendly-AI unit in a locked fog is hidden (and, once
   /// the turn has started, inactive); a unit of the active team standing in a fog zone, or for 12
   /// checks in a row in an unlock zone, unlocks the fog before the turn starts and marks it
   /// pending after. With 'recheck' (the start-of-turn and script rechecks) no ticks are counted.
   void checkFogZones(bool recheck);

   // --- the map overlays (gamePlayerReticleDisplay.cpp) ----------------------------------------------
   /// The reticle at the point, sized 'size' world units, with the status icon of a unit that has
   /// a target; nothing unless the unit is shown and displayed. Main thread only.
   UnitReticleDraw drawReticle(const Point3F& point, F32 size);

   // --- ObjectBase ----------------------------------------------------------------------------------
   void destroySceneObject() override;
   /// The display link dropped, and with it the gibs, the blood pool and the blood sprays.
   void releaseSceneObject() override;
   Point2F getDrawPosition() const override { return getPosition(); }
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   /// Copies the unit (copyUnit): the object part, then every member; plans are shared.
   void copyTo(ObjectBase* other) const override;
   /// The display's bodies of the unit's display members (src/game/display/unitLasers.cpp and
   /// unitAnimation.cpp): set when the library loads with the display, empty without one. The
   /// simulation calls selectAnimation and playSpecialAnimationByType only through it.
   struct DisplayHooks
   {
      void (*updateDisplay)(GamePlayer& unit) = nullptr;
      void (*resetSceneAnimation)(GamePlayer& unit) = nullptr;
      void (*selectAnimation)(GamePlayer& unit, bool force) = nullptr;
      void (*playSpecialAnimationByType)(GamePlayer& unit, S32 type) = nullptr;
      void (*playFireAnimation)(GamePlayer& unit) = nullptr;
   };
   static DisplayHooks smDisplay;
   /// Per frame, for a visible unit: its lasers placed (unitLasers.cpp).
   void updateDisplay() override;
   /// Places and shows the laser and target-line effects toward the current target; hides them
   /// without a model or a target.
   void updateLasers();
   /// Plays the animation on the model's first thread from its start (or when it is not playing
   /// it already) and marks it the unit's special animation.
   void playSpecialAnimation(StringTableEntry name, bool force);
   /// 0 "comchat", 1 "hacker", 2 "cower", 3 "talk"; other types play the current special
   /// animation again.
   void playSpecialAnimationByType(S32 type);

   // --- what the model plays (unitAnimation.cpp) ----------------------------------------------------
   /// The model's animation state. Display state: it lives outside the turn state, so copies do not
   /// carry it and the state hash does not read it, and a shown match hashes as a headless one. Times
   /// are match-clock milliseconds.
   struct Animation
   {
      StringTableEntry baseAnim = nullptr;
      StringTableEntry specialAnim = nullptr;
      /// The weapon's hold pose on thread 1, empty for none (set with the weapon's mount).
      StringTableEntry holdAnim = nullptr;
      F32 baseAnimStart = 0.0f;
      F32 upperAnimStart = -1.0f;
      /// When the death pose began; until it plays, the unit's time of death stands.
      F32 deathAnimStart = -1.0f;
      bool specialAnimPlaying = false;
      bool shieldRaised = false;
      bool runningUnaimed = false;
      bool deathAnimPending = false;
   };
   Animation animation;
   /// The model's threads made again and the animations started over: the hold pose, "run" now,
   /// the state chosen with force.
   void resetSceneAnimation() override;
   /// Chooses the base animation state from the unit's motion, aim and stance, loops it on real
   /// ticks (a dead unit takes its death pose once) and keeps the threads in step.
   void selectAnimation(bool force);
   void playBaseAnimation(StringTableEntry name, bool force);
   /// Thread 0 at the seconds since its animation began, thread 2 at those since the upper-body one.
   void syncAnimationThreads();
   /// A shot's upper-body animation on thread 2: "meleeAttack01" for a knife (after the thread is
   /// emptied), none for a minigun or a turret, else "fire"; started with a quarter-second blend
   /// unless it is already playing there.
   void playFireAnimation();

private:
   void makeSideUnit();
   /// Step 26 of the tick: toward the move target by one step, with the spot test, crowding and
   /// the wall clip.
   void moveStep(TurnState* state);
   void updateShield(bool realTick);
   void runScriptHooks();
   void faceToward(const Point2F& direction);
   bool traceOn() const;
   /// Whether the walls and scenery among the hits let sight through from 'from' to 'to'.
   bool obstaclesLetThrough(const Vector<SegmentHit>& hits, const Point2F& from, const Point2F& to,
                            bool overLowObstacles, bool viewerLow, const GamePlayer* target) const;
   /// Whether a see-through obstacle the segment crosses blocks by the stance rule.
   bool lowObstacleBlocks(ObjectBase* obstacle, const Point2F& from, F32 viewerDistance, bool viewerLow,
                          const Point2F& to, const GamePlayer* target, bool targetLow) const;
   /// The shot of the gun-shot path: whether it hits, the exchange rule, the deviation, the bullets.
   void fireGunShot(GamePlayer* target, F32 heading);
   /// Throws a grenade of the projectile type toward the point.
   void throwGrenade(S32 type, LaunchRecord& record, const Point2F& point);
   /// Starts a minigun or flame volume toward the point (a minigun adds one bullet).
   void startVolume(S32 type, const Point2F& point, bool realTick);
   /// Whether the shot that would hit is given up to an exchange this unit loses.
   bool losesExchange();
   /// Steps 21 and 24 of the tick: the target's record and, when ready, a shot.
   void engageTarget(GamePlayer* target);
};

/// Whether the object stops sight and cover (walls that are not open, scenery); 'seeThrough' tells
/// a low one.
bool isSightObstacle(const ObjectBase* object, bool& seeThrough);

/// The icon of a datablock's weapon type.
S32 unitIconForWeaponType(S32 weaponType);
