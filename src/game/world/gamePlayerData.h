#pragma once

// The unit datablock: everything a kind of unit is (weapon and projectile, the aiming and hitting
// constants, ranges, speeds, vision, animation names, behaviour flags, holograms). A SimObject that
// enters the match manager's datablock list when registered. It has one binary record, stored
// inline in encounter files and as a file of its own; the server's code that reads the same record
// is generated from the same list of values.

#include "console/engineAPI.h"
#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class Stream;

/// Weapon types; the match manager keeps per-weapon tables of 21 entries indexed by the value.
enum GamePlayerDataWeaponType : S32
{
   GPWT_None = 0,
   GPWT_Empty = 1,
   GPWT_Sniper = 2,
   GPWT_Shotgun = 3,
   GPWT_Rocket = 4,
   GPWT_Grenade = 5,
   GPWT_Shield = 6,
   GPWT_MachineGun = 7,
   GPWT_FlameThrower = 8,
   GPWT_Rail = 9,
   GPWT_Pistol = 10,
   GPWT_Minigun = 11,
   GPWT_Turret = 12,
   GPWT_Melee = 13,
   GPWT_Uzi = 14,
   GPWT_Scoped = 15,
   GPWT_SmokeGrenade = 16,
   GPWT_ToxicGrenade = 17,
   GPWT_Mine = 18,
   GPWT_Ak = 19,
   GPWT_Assault = 20,
};

/// The weapon types that stop to fight a target: those a duel is estimated for and those an
/// engage-and-stop order applies to.
bool isDuellingWeapon(S32 weaponType);

/// Projectile types; 11 is the smoke grenade (its table name is "Grenade", as 2's is).
enum GamePlayerDataProjectileType : S32
{
   GPPT_Bullet = 0,
   GPPT_Rocket = 1,
   GPPT_Grenade = 2,
   GPPT_Rail = 3,
   GPPT_Mine = 4,
   GPPT_NoGun = 5,
   GPPT_FlashBang = 6,
   GPPT_ThrownMine = 7,
   GPPT_Pistol = 8,
   GPPT_Shield = 9,
   GPPT_ToxicGasGrenade = 10,
   GPPT_SmokeGrenade = 11,
   GPPT_MiniGun = 12,
   GPPT_Flame = 13,
   GPPT_Melee = 14,
   GPPT_Turret = 15,
};

struct HologramEntry
{
   StringTableEntry partName = nullptr;
   StringTableEntry nodeName = nullptr;
};

class GamePlayerData : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GamePlayerData);

   /// How a record value is stored.
   enum ValueKind
   {
      KindS32,
      KindU32,
      KindF32,
      KindString,
      KindBool,
   };
   struct RecordValue
   {
      const char* name;
      ValueKind kind;
      U32 offset;
   };
   /// The values of the binary record in their order: 107 below version 13, 108 from 13 on.
   static const RecordValue* recordValues(S32 version, U32& count);

   GamePlayerData();
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   /// Reads the record of the given version; false when the stream failed anywhere in it.
   bool readRecord(Stream& stream, S32 version);
   void writeRecord(Stream& stream, S32 version) const;
   bool loadRecordFile(const char* fileName, S32 version);
   bool saveRecordFile(const char* fileName, S32 version) const;
   /// Writes the generated server-side serialisation module for the version.
   static bool writeServerSerializationModule(const char* fileName, S32 version);
   static void writeServerSerializationModule(Stream& stream, S32 version);
   void setWeaponType(const char* text);
   void addHologram(const char* partName, const char* nodeName);

   StringTableEntry name = nullptr;
   F32 maxRangeSquared = -1.0f;
   F32 maxVisRangeSquared = -1.0f;
   S32 weaponTypeValue = GPWT_None;
   Vector<HologramEntry> holograms;
   bool hologramsDirty = true;
   F32 enemyScanRange = 500.0f;

   bool isGlobalDB = true;
   StringTableEntry displayName = nullptr;
   StringTableEntry icon = nullptr;
   S32 multiplayerCost = 1;
   S32 unawareAdd = 2;
   S32 newTargetAdd = 0;
   S32 stanceStandingMovedAdd = 1500;
   S32 stanceStandingStillAdd = 400;
   S32 stanceDuckingMovedAdd = 1000;
   S32 stanceDuckingStillAdd = 250;
   S32 rotTTAAdd = 0;
   S32 maxTTA = 10000;
   S32 maxBBH = 20;
   S32 timeBetweenRounds = 300;
   S32 fireAdd = 0;
   S32 bulletsBeforeHit = 0;
   S32 projectileType = 0;
   StringTableEntry weaponType = nullptr;
   F32 maxRange = 1000.0f;
   F32 distanceRangeStart = 0.0f;
   F32 distanceRangeEnd = 0.0f;
   S32 distanceTTABonus = 0;
   S32 distanceTTAMult = 0;
   F32 distanceBBHBonus = 0.0f;
   F32 distanceBBHMult = 0.0f;
   F32 maxCover = 2.0f;
   F32 coverRangeStart = 0.0f;
   F32 coverRangeEnd = 0.0f;
   S32 coverTTABonus = 0;
   S32 coverTTAMult = 0;
   F32 coverBBHBonus = 0.0f;
   F32 coverBBHMult = 0.0f;
   F32 standRunSpeed = 3.0f;
   F32 duckRunSpeed = 2.0f;
   F32 maxVisRange = 5000.0f;
   F32 visAngle = 70.0f;
   F32 stanceStandingMovedBBH = 0.0f;
   F32 stanceStandingStillBBH = 0.0f;
   F32 stanceDuckingMovedBBH = 0.0f;
   F32 stanceDuckingStillBBH = 0.0f;
   S32 changeStanceTTA = 500;
   S32 postBreachTTAPenalty = 300;
   S32 maxAimTime = -1;
   bool canIndirectFire = false;
   bool autoCOS = false;
   F32 moveAimSlowdown = 0.5f;
   F32 weaponArg1 = 0.0f;
   F32 weaponArg2 = 0.0f;
   F32 weaponArg3 = 0.0f;
   F32 weaponArg4 = 0.0f;
   F32 weaponArg5 = -1.0f;
   StringTableEntry runningAnim = nullptr;
   StringTableEntry runLeftAnim = nullptr;
   StringTableEntry runRightAnim = nullptr;
   StringTableEntry walkAnim = nullptr;
   StringTableEntry crouchLeftAnim = nullptr;
   StringTableEntry crouchRightAnim = nullptr;
   StringTableEntry crouchWalkAnim = nullptr;
   StringTableEntry fireburstAnim = nullptr;
   StringTableEntry fireSingleAnim = nullptr;
   StringTableEntry idleAnim = nullptr;
   StringTableEntry runBackAnim = nullptr;
   StringTableEntry crouchBackAnim = nullptr;
   S32 timeBetweenBreachChecks = 1000;
   F32 moveAimingTTAMult = 0.7f;
   bool isHostage = false;
   bool spawnAtDistance = false;
   bool friendlyAI = false;
   S32 playerType = 0;
   S32 iconOverload = -1;
   StringTableEntry baseModel = nullptr;
   StringTableEntry faceTexture = nullptr;
   StringTableEntry cityAgent = nullptr;
   bool coinFlipWin = false;
   bool coinFlipLose = false;
   bool engageOnAdvantage = false;
   F32 evadeMS = 0.0f;
   bool radar = false;
   F32 radarRange = -1.0f;
   bool chainKiller = false;
   bool proxExplode = false;
   F32 proxRadius = 50.0f;
   bool hasFuse = false;
   F32 fuseTime = -1.0f;
   F32 rocketSpeed = 300.0f;
   bool explodeOnImpact = false;
   bool destroyWalls = false;
   bool identifyFriendFoe = false;
   bool canMoveWhileFiring = false;
   bool penetrates = false;
   bool canSeeThroughSmoke = false;
   bool ignoresGas = false;
   bool enemiesAutoIgnoreMe = false;
   bool seeingMeDoesNotCauseAlarm = false;
   S32 awareBroadcastTime = 64;
   StringTableEntry playerPrefab = nullptr;
   bool adTac = false;
   bool moveAndShoot = false;
   bool useFocusAim = false;
   F32 innerFocusTTAMult = 0.3f;
   F32 outerFocusTTAMult = -1.0f;
   F32 focusAimInnerDistX = 20.0f;
   F32 focusAimInnerDistY = 40.0f;
   F32 focusAimOuterDistX = -1.0f;
   F32 focusAimOuterDistY = -1.0f;
   F32 minFocusAimRange = 0.0f;
   F32 maxFocusAimRange = 500.0f;
   bool cantSelect = false;
   bool silenced = false;

   // What the map overlays read of the kind of unit (script fields only, not in the binary record).
   /// The unit shows no order-state icon above it.
   bool hideOrderIcon = false;
   /// The reticle's rings are the unit's shown aim times over reticleAimSpread x 1.5 +
   /// reticleAimBase milliseconds.
   F32 reticleAimBase = 0.0f;
   F32 reticleAimSpread = 1000.0f;
};

/// The console types of the three unit enumerations (value names as the tables give them).
extern S32 TypeGamePlayerDataWeaponType;
extern S32 TypeGamePlayerDataProjectileType;
extern S32 TypeGamePlayerDataPlayerType;
/// The engine enumeration type of the weapon types (exports take weapon types as it).
const EngineTypeInfo* engineTypeWeaponType();
DECLARE_ENGINE_ENUM_TRAITS(GamePlayerDataWeaponType, engineTypeWeaponType);
/// The weapon type named by the text (any letter case); 0 for text that names none.
S32 parseWeaponType(const char* text);
/// The name of a weapon type value; "" outside the table.
const char* weaponTypeName(S32 value);
S32 parseProjectileType(const char* text);
const char* projectileTypeName(S32 value);
S32 parsePlayerType(const char* text);
/// The shape node a weapon type is mounted on; "Bip01 R Hand" when none was set.
StringTableEntry getWeaponTypeMountNode(S32 weaponType);
void setWeaponTypeMountNode(S32 weaponType, const char* nodeName);

/// The unit model paths the unit's display chooses from (console variables "GamePlayerData::...").
struct UnitModelPaths
{
   static String civilianMaleModel;
   static String civilianFemaleModel;
   static String soldierFemaleModel;
   static String soldierMaleModel;
   static String soldierMaleDeadModel;
   static String soldierMaleDeadBModel;
   static String soldierFemaleDeadModel;
   static String soldierFemaleDeadBModel;

   /// The model path of a unit of this datablock, living or dead; null when a living unit of an
   /// unknown player type keeps its model. Sets *shield when a living civilian takes the soldier
   /// model for its riot shield.
   static const char* choose(const GamePlayerData& data, bool alive, bool deathVariantB, bool* shield);
};

struct AnimDatabase;

/// The animation lists of the animation states: up to 96 states of 12 entries each. The timeline
/// parses them once into its own records, which this object keeps for it.
class PlayerAnimData : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(PlayerAnimData);

   static const S32 kStates = 96;
   static const S32 kEntries = 12;
   /// The named animation states (the interstates 0 to 73).
   static const S32 kNamedStates = 74;

   PlayerAnimData();
   ~PlayerAnimData() override;
   static void initPersistFields();

   /// The parsed records (the timeline's); freed through the hook the timeline registers.
   AnimDatabase* database = nullptr;
   static void (*smReleaseDatabase)(AnimDatabase* database);

   StringTableEntry animList[kStates][kEntries];
   StringTableEntry animAddendum[kStates][kEntries];
   StringTableEntry animSFX[kStates][kEntries];
   S32 parsedCounts[kStates] = {};
   bool parsed = false;
};

ENGINE_EXPORT_FULL_DOCS(GamePlayerData);
ENGINE_EXPORT_FULL_DOCS(PlayerAnimData);
