/*
 * Holds the tuning data of a unit type as a datablock that scripts fill field by field and that
 * can also be read from or written to a flat binary record. One table, kRecordValues, gives each
 * stored value's name, kind and offset; readRecord, writeRecord and the generator of the server's
 * Ruby module all walk it through recordValues, so the three agree on order and on which values a
 * version holds. Weapon, projectile and player types are translated between names and numbers by
 * small enumeration tables. On registration a datablock caches squared ranges and lists itself
 * with the match manager, and it leaves that list on removal. The rest covers the choice of unit
 * model, mount nodes per weapon type, and PlayerAnimData, which exposes its animation name grids
 * to scripts as one array field per state.
 */
#include "game/world/gamePlayerData.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/fileStream.h"
#include "core/util/str.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/timelineVocabulary.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_map>

IMPLEMENT_CONOBJECT(GamePlayerData);
SIM_REF_TYPE(GamePlayerData);
DefineSimCreateExport(GamePlayerData);
IMPLEMENT_CONOBJECT(PlayerAnimData);
SIM_REF_TYPE(PlayerAnimData);
DefineSimCreateExport(PlayerAnimData);

namespace
{
// --- enumerations ------------------------------------------------------------------------------------------

// The three tables are engine enumerations with console types of their own; a name is looked up
// in table order without regard to case (so "Grenade" is projectile type 2, never 11).
const EngineEnumTable::Value kWeaponTypeValues[] = {
    {0, "None", ""},          {1, "Empty", ""},         {2, "Sniper", ""},  {3, "Shotgun", ""},
    {4, "Rocket", ""},        {5, "Grenade", ""},       {6, "Shield", ""},  {8, "FlameThrower", ""},
    {7, "MachineGun", ""},    {9, "Rail", ""},          {10, "Pistol", ""}, {11, "Minigun", ""},
    {12, "Turret", ""},       {13, "Melee", ""},        {14, "Uzi", ""},    {15, "Scoped", ""},
    {16, "SmokeGrenade", ""}, {17, "ToxicGrenade", ""}, {18, "Mine", ""},   {19, "Ak", ""},
    {20, "Assault", ""},
};
// Two entries share the name "Grenade", so going from value to name and back does not always
// round-trip: 11 gives "Grenade", which parses to 2. Code that must keep the two apart has to
// carry the number, not the name.
const EngineEnumTable::Value kProjectileTypeValues[] = {
    {0, "Bullet", ""},   {1, "Rocket", ""}, {2, "Grenade", ""},          {3, "Rail", ""},
    {4, "Mine", ""},     {5, "NoGun", ""},  {6, "FlashBang", ""},        {7, "ThrownMine", ""},
    {8, "Pistol", ""},   {9, "Shield", ""}, {10, "ToxicGasGrenade", ""}, {11, "Grenade", ""},
    {12, "MiniGun", ""}, {13, "Flame", ""}, {14, "Melee", ""},           {15, "Turret", ""},
};
// UnitModelPaths::choose compares playerType with these numbers directly, so renumbering an entry
// changes which model a unit gets.
const EngineEnumTable::Value kPlayerTypeValues[] = {{0, "Soldier", ""}, {1, "Female", ""}, {2, "Male", ""}};

// Takes the array by reference so that N is deduced and the count follows the table when entries
// are added. The result stores a pointer to the array, not a copy, so the array must live as long
// as the table; the ones used here are all at namespace scope.
template<size_t N> constexpr EngineEnumTable tableOf(const EngineEnumTable::Value (&values)[N])
{
   return {U32(N), values};
}
const EngineEnumTable kWeaponTypes = tableOf(kWeaponTypeValues);
const EngineEnumTable kProjectileTypes = tableOf(kProjectileTypeValues);
const EngineEnumTable kPlayerTypes = tableOf(kPlayerTypeValues);

// A null or unknown name gives 0, which is also a real entry: "None" for weapons, "Bullet" for
// projectiles, "Soldier" for players. A caller therefore can't tell a misspelt name from that
// first entry by the result alone.
S32 parseEnum(const EngineEnumTable& table, const char* text)
{
   const EngineEnumTable::Value* entry = text ? table.findByName(text) : nullptr;
   return entry ? entry->value : 0;
}

// An unlisted value gives an empty string, not null, so the result can go straight into a
// formatted print.
const char* enumName(const EngineEnumTable& table, S32 value)
{
   const EngineEnumTable::Value* entry = table.findByValue(value);
   return entry ? entry->name : "";
}

// The descriptor is a function-local static, built on the first call. That matters because the
// console type objects below call this while the program's static objects are still being
// constructed. It keeps the address of the enumeration table, not a copy.
const EngineTypeInfo* engineTypeProjectileType()
{
   static EngineZeroedTypeInfo type("GamePlayerDataProjectileType", engineApiGlobalScope(),
                                    EngineTypeKindEnum, sizeof(S32),
                                    "Projectile type for players.\n\n@ingroup GamePlayer",
                                    EngineTypeInstantiable, nullptr, &kProjectileTypes);
   return &type;
}

const EngineTypeInfo* engineTypePlayerType()
{
   static EngineZeroedTypeInfo type("GamePlayerDataPlayerType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Player type for players.\n\n@ingroup GamePlayer",
                                    EngineTypeInstantiable, nullptr, &kPlayerTypes);
   return &type;
}
} // namespace

// Unlike its two siblings this sits outside the unnamed namespace, so other source files can call
// it. As a local static, the descriptor is built on demand even if such a call comes before this
// file's own statics are constructed.
const EngineTypeInfo* engineTypeWeaponType()
{
   static EngineZeroedTypeInfo type("GamePlayerDataWeaponType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Weapon type for players.\n\n@ingroup GamePlayer",
                                    EngineTypeInstantiable, nullptr, &kWeaponTypes);
   return &type;
}

// The ids start at -1 and their addresses are handed to the console type objects below. They are
// constant-initialised, so -1 is in place before any of those constructors run and can't overwrite
// a later id.
S32 TypeGamePlayerDataWeaponType = -1;
S32 TypeGamePlayerDataProjectileType = -1;
S32 TypeGamePlayerDataPlayerType = -1;

namespace
{
EnumConsoleType<S32> sWeaponTypeType(&TypeGamePlayerDataWeaponType, "TypeGamePlayerDataWeaponType",
                                     engineTypeWeaponType());
EnumConsoleType<S32> sProjectileTypeType(&TypeGamePlayerDataProjectileType,
                                         "TypeGamePlayerDataProjectileType", engineTypeProjectileType());
EnumConsoleType<S32> sPlayerTypeType(&TypeGamePlayerDataPlayerType, "TypeGamePlayerDataPlayerType",
                                     engineTypePlayerType());

// Looked up by value only; never walked.
std::unordered_map<S32, StringTableEntry>& mountNodes()
{
   // Created on first use, so it can be reached whatever the order of static construction. It
   // holds just the overrides made through setWeaponTypeMountNode; a weapon type without one has
   // no entry.
   static std::unordered_map<S32, StringTableEntry> nodes;
   return nodes;
}

// --- the record --------------------------------------------------------------------------------------------

#define VL2_RECORD_VALUE(member, kind)                                                                       \
   {                                                                                                         \
      "data." #member, GamePlayerData::kind, U32(offsetof(GamePlayerData, member))                           \
   }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The order of the entries is the byte order of the record, with no tags or lengths between
// values, so moving or inserting one changes the format for existing files and for the generated
// server module. The kind must match the member's real type, since access goes by raw offset with
// no check. The last entry is special: versions below 13 leave it out, which is why silenced has
// to stay at the end.
const GamePlayerData::RecordValue kRecordValues[] = {
    VL2_RECORD_VALUE(name, KindString),
    VL2_RECORD_VALUE(isGlobalDB, KindBool),
    VL2_RECORD_VALUE(displayName, KindString),
    VL2_RECORD_VALUE(icon, KindString),
    VL2_RECORD_VALUE(multiplayerCost, KindS32),
    VL2_RECORD_VALUE(unawareAdd, KindS32),
    VL2_RECORD_VALUE(newTargetAdd, KindS32),
    VL2_RECORD_VALUE(stanceStandingMovedAdd, KindS32),
    VL2_RECORD_VALUE(stanceStandingStillAdd, KindS32),
    VL2_RECORD_VALUE(stanceDuckingMovedAdd, KindS32),
    VL2_RECORD_VALUE(stanceDuckingStillAdd, KindS32),
    VL2_RECORD_VALUE(rotTTAAdd, KindS32),
    VL2_RECORD_VALUE(maxTTA, KindS32),
    VL2_RECORD_VALUE(maxBBH, KindS32),
    VL2_RECORD_VALUE(timeBetweenRounds, KindS32),
    VL2_RECORD_VALUE(fireAdd, KindS32),
    VL2_RECORD_VALUE(bulletsBeforeHit, KindS32),
    VL2_RECORD_VALUE(projectileType, KindU32),
    VL2_RECORD_VALUE(weaponType, KindString),
    VL2_RECORD_VALUE(maxRange, KindF32),
    VL2_RECORD_VALUE(distanceRangeStart, KindF32),
    VL2_RECORD_VALUE(distanceRangeEnd, KindF32),
    VL2_RECORD_VALUE(distanceTTABonus, KindS32),
    VL2_RECORD_VALUE(distanceTTAMult, KindS32),
    VL2_RECORD_VALUE(distanceBBHBonus, KindF32),
    VL2_RECORD_VALUE(distanceBBHMult, KindF32),
    VL2_RECORD_VALUE(maxCover, KindF32),
    VL2_RECORD_VALUE(coverRangeStart, KindF32),
    VL2_RECORD_VALUE(coverRangeEnd, KindF32),
    VL2_RECORD_VALUE(coverTTABonus, KindS32),
    VL2_RECORD_VALUE(coverTTAMult, KindS32),
    VL2_RECORD_VALUE(coverBBHBonus, KindF32),
    VL2_RECORD_VALUE(coverBBHMult, KindF32),
    VL2_RECORD_VALUE(standRunSpeed, KindF32),
    VL2_RECORD_VALUE(duckRunSpeed, KindF32),
    VL2_RECORD_VALUE(maxVisRange, KindF32),
    VL2_RECORD_VALUE(visAngle, KindF32),
    VL2_RECORD_VALUE(stanceStandingMovedBBH, KindF32),
    VL2_RECORD_VALUE(stanceStandingStillBBH, KindF32),
    VL2_RECORD_VALUE(stanceDuckingMovedBBH, KindF32),
    VL2_RECORD_VALUE(stanceDuckingStillBBH, KindF32),
    VL2_RECORD_VALUE(changeStanceTTA, KindS32),
    VL2_RECORD_VALUE(postBreachTTAPenalty, KindS32),
    VL2_RECORD_VALUE(maxAimTime, KindS32),
    VL2_RECORD_VALUE(canIndirectFire, KindBool),
    VL2_RECORD_VALUE(autoCOS, KindBool),
    VL2_RECORD_VALUE(moveAimSlowdown, KindF32),
    VL2_RECORD_VALUE(weaponArg1, KindF32),
    VL2_RECORD_VALUE(weaponArg2, KindF32),
    VL2_RECORD_VALUE(weaponArg3, KindF32),
    VL2_RECORD_VALUE(weaponArg4, KindF32),
    VL2_RECORD_VALUE(weaponArg5, KindF32),
    VL2_RECORD_VALUE(runningAnim, KindString),
    VL2_RECORD_VALUE(runLeftAnim, KindString),
    VL2_RECORD_VALUE(runRightAnim, KindString),
    VL2_RECORD_VALUE(walkAnim, KindString),
    VL2_RECORD_VALUE(crouchLeftAnim, KindString),
    VL2_RECORD_VALUE(crouchRightAnim, KindString),
    VL2_RECORD_VALUE(crouchWalkAnim, KindString),
    VL2_RECORD_VALUE(fireburstAnim, KindString),
    VL2_RECORD_VALUE(fireSingleAnim, KindString),
    VL2_RECORD_VALUE(idleAnim, KindString),
    VL2_RECORD_VALUE(runBackAnim, KindString),
    VL2_RECORD_VALUE(crouchBackAnim, KindString),
    VL2_RECORD_VALUE(timeBetweenBreachChecks, KindS32),
    VL2_RECORD_VALUE(moveAimingTTAMult, KindF32),
    VL2_RECORD_VALUE(isHostage, KindBool),
    VL2_RECORD_VALUE(spawnAtDistance, KindBool),
    VL2_RECORD_VALUE(friendlyAI, KindBool),
    VL2_RECORD_VALUE(playerType, KindU32),
    VL2_RECORD_VALUE(iconOverload, KindS32),
    VL2_RECORD_VALUE(baseModel, KindString),
    VL2_RECORD_VALUE(faceTexture, KindString),
    VL2_RECORD_VALUE(cityAgent, KindString),
    VL2_RECORD_VALUE(coinFlipWin, KindBool),
    VL2_RECORD_VALUE(coinFlipLose, KindBool),
    VL2_RECORD_VALUE(engageOnAdvantage, KindBool),
    VL2_RECORD_VALUE(evadeMS, KindF32),
    VL2_RECORD_VALUE(radar, KindBool),
    VL2_RECORD_VALUE(radarRange, KindF32),
    VL2_RECORD_VALUE(chainKiller, KindBool),
    VL2_RECORD_VALUE(proxExplode, KindBool),
    VL2_RECORD_VALUE(proxRadius, KindF32),
    VL2_RECORD_VALUE(hasFuse, KindBool),
    VL2_RECORD_VALUE(fuseTime, KindF32),
    VL2_RECORD_VALUE(rocketSpeed, KindF32),
    VL2_RECORD_VALUE(explodeOnImpact, KindBool),
    VL2_RECORD_VALUE(destroyWalls, KindBool),
    VL2_RECORD_VALUE(identifyFriendFoe, KindBool),
    VL2_RECORD_VALUE(canMoveWhileFiring, KindBool),
    VL2_RECORD_VALUE(penetrates, KindBool),
    VL2_RECORD_VALUE(canSeeThroughSmoke, KindBool),
    VL2_RECORD_VALUE(ignoresGas, KindBool),
    VL2_RECORD_VALUE(enemiesAutoIgnoreMe, KindBool),
    VL2_RECORD_VALUE(awareBroadcastTime, KindS32),
    VL2_RECORD_VALUE(seeingMeDoesNotCauseAlarm, KindBool),
    VL2_RECORD_VALUE(adTac, KindBool),
    VL2_RECORD_VALUE(moveAndShoot, KindBool),
    VL2_RECORD_VALUE(useFocusAim, KindBool),
    VL2_RECORD_VALUE(innerFocusTTAMult, KindF32),
    VL2_RECORD_VALUE(outerFocusTTAMult, KindF32),
    VL2_RECORD_VALUE(focusAimInnerDistX, KindF32),
    VL2_RECORD_VALUE(focusAimInnerDistY, KindF32),
    VL2_RECORD_VALUE(focusAimOuterDistX, KindF32),
    VL2_RECORD_VALUE(focusAimOuterDistY, KindF32),
    VL2_RECORD_VALUE(minFocusAimRange, KindF32),
    VL2_RECORD_VALUE(maxFocusAimRange, KindF32),
    VL2_RECORD_VALUE(silenced, KindBool),
};
#pragma GCC diagnostic pop
#undef VL2_RECORD_VALUE

const U32 kRecordValueCount = sizeof(kRecordValues) / sizeof(kRecordValues[0]);
// Adding or dropping an entry stops the build here until the number is changed too. That is the
// moment to decide which versions hold the new value, because recordValues picks the count by
// version.
static_assert(sizeof(kRecordValues) / sizeof(kRecordValues[0]) == 108, "the record holds 108 values");

// Turns a table offset into a typed reference inside the object. Nothing verifies T: the switch on
// RecordValue::kind in the callers is what keeps it right, for example KindF32 with the offset of
// maxRange yields an F32 reference to that member.
template<class T> T& member(GamePlayerData* data, U32 offset)
{
   return *reinterpret_cast<T*>(reinterpret_cast<U8*>(data) + offset);
}

template<class T> const T& member(const GamePlayerData* data, U32 offset)
{
   return *reinterpret_cast<const T*>(reinterpret_cast<const U8*>(data) + offset);
}

// String members start from this shared interned entry and not from null, so they can be written
// or printed before anything sets them. The intern table has to exist before the first datablock
// is constructed.
StringTableEntry empty()
{
   return gInternTable->emptyEntry();
}

// Sends a script's assignment through setWeaponType, because writing the text alone would leave
// weaponTypeValue at its previous number. Both members are already set when this returns.
bool setWeaponTypeField(void* object, void*, const char*, const char* value)
{
   static_cast<GamePlayerData*>(object)->setWeaponType(value);
   return false;
}
} // namespace

// These are plain mutable globals, and choose returns pointers into them. A returned pointer
// should be used at once and not kept across a reassignment of the path it came from.
String UnitModelPaths::civilianMaleModel = "art/shapes/civilian_male.dts";
String UnitModelPaths::civilianFemaleModel = "art/shapes/civilian_female.dts";
String UnitModelPaths::soldierFemaleModel = "art/shapes/soldier_female.dts";
String UnitModelPaths::soldierMaleModel = "art/shapes/soldier.dts";
String UnitModelPaths::soldierMaleDeadModel = "art/shapes/male_dead.dts";
String UnitModelPaths::soldierMaleDeadBModel = "art/shapes/male_deadb.dts";
String UnitModelPaths::soldierFemaleDeadModel = "art/shapes/female_dead.dts";
String UnitModelPaths::soldierFemaleDeadBModel = "art/shapes/female_deadb.dts";

// Being dead is decided first, and there playerType 1 gets the female bodies while every other
// value, known or not, gets the male ones. Among the living, 0 is the soldier whatever it carries,
// and 1 and 2 get a civilian model unless they hold the shield. So playerType 1 with
// projectileType 0 gives civilianFemaleModel, and with projectileType 9 gives the shield model and
// sets *shield.
const char* UnitModelPaths::choose(const GamePlayerData& data, bool alive, bool deathVariantB, bool* shield)
{
   // The out parameter is optional. It is cleared before any return, so the paths for dead units,
   // soldiers and unknown types leave a defined value too.
   if (shield)
      *shield = false;
   if (!alive)
   {
      if (data.playerType == 1)
         return (deathVariantB ? soldierFemaleDeadBModel : soldierFemaleDeadModel).chars();
      return (deathVariantB ? soldierMaleDeadBModel : soldierMaleDeadModel).chars();
   }
   // This comes before the shield test, so a living soldier with projectile type 9 keeps the
   // soldier model and *shield stays false.
   if (data.playerType == 0)
      return soldierMaleModel.chars();
   // A living unit of an unknown type has no model, so callers must be ready for null here,
   // although the same unit dead would get a male body.
   if (data.playerType != 1 && data.playerType != 2)
      return nullptr;
   // Projectile type 9 is the riot shield, carried on the soldier body.
   if (data.projectileType == 9)
   {
      if (shield)
         *shield = true;
      return soldierFemaleModel.chars();
   }
   return (data.playerType == 1 ? civilianFemaleModel : civilianMaleModel).chars();
}

// --- enumeration helpers -----------------------------------------------------------------------------------

S32 parseWeaponType(const char* text)
{
   return parseEnum(kWeaponTypes, text);
}

const char* weaponTypeName(S32 value)
{
   return enumName(kWeaponTypes, value);
}

S32 parseProjectileType(const char* text)
{
   return parseEnum(kProjectileTypes, text);
}

const char* projectileTypeName(S32 value)
{
   return enumName(kProjectileTypes, value);
}

// Text that names no player type gives 0, the soldier.
S32 parsePlayerType(const char* text)
{
   return parseEnum(kPlayerTypes, text);
}

// Uses find and not operator[], so asking about a type doesn't add an entry for it. Types without
// an override mount on the right hand node.
StringTableEntry getWeaponTypeMountNode(S32 weaponType)
{
   auto found = mountNodes().find(weaponType);
   return found != mountNodes().end() ? found->second : gInternTable->intern("Bip01 R Hand");
}

// Adds the override or replaces the earlier one. A null name is stored as an empty string, which
// still counts as an override: the default hand node does not come back for that type.
void setWeaponTypeMountNode(S32 weaponType, const char* nodeName)
{
   mountNodes()[weaponType] = gInternTable->intern(nodeName ? nodeName : "");
}

// --- GamePlayerData ----------------------------------------------------------------------------------------

const GamePlayerData::RecordValue* GamePlayerData::recordValues(S32 version, U32& count)
{
   // Version 13 and later hold all 108 values; earlier ones hold 107, ending with maxFocusAimRange
   // and lacking silenced. Since versions differ just in how much of the table's front they use, a
   // value added for a newer version has to go at the end and needs its own step in this choice.
   count = version >= 13 ? kRecordValueCount : kRecordValueCount - 1;
   return kRecordValues;
}

// Each string member of the record gets an interned value here, so writeRecord never meets a null
// even on a datablock that no script has touched. Left and right movement start with the same side
// animation; a script can set them apart.
GamePlayerData::GamePlayerData()
    : name(empty()), displayName(empty()), icon(empty()), weaponType(empty()),
      runningAnim(gInternTable->intern("runForwardRifleAnim")),
      runLeftAnim(gInternTable->intern("runSideRifleAnim")),
      runRightAnim(gInternTable->intern("runSideRifleAnim")),
      walkAnim(gInternTable->intern("walkForwardAnim")),
      crouchLeftAnim(gInternTable->intern("crouchSideAnim")),
      crouchRightAnim(gInternTable->intern("crouchSideAnim")),
      crouchWalkAnim(gInternTable->intern("crouchForwardAnim")),
      fireburstAnim(gInternTable->intern("fireBurstAnim")),
      fireSingleAnim(gInternTable->intern("fireSingleAnim")), idleAnim(gInternTable->intern("idleRifleAnim")),
      runBackAnim(gInternTable->intern("runBackRifleAnim")),
      crouchBackAnim(gInternTable->intern("crouchBackAnim")),
      baseModel(gInternTable->intern("Player1Template")), faceTexture(empty()), cityAgent(empty()),
      playerPrefab(empty())
{
   // The datablock's name always gets a namespace, so methods scripts define on it later reach it.
   setForceLinkName(true);
}

// A field registered here is not stored in the record unless kRecordValues lists it as well.
// playerPrefab, cantSelect, hideOrderIcon, reticleAimBase and reticleAimSpread are known to
// scripts alone, so reading a record leaves them as they were. The reverse holds for name, which
// is in the record but is no field here.
void GamePlayerData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GamePlayerData);
   // Registration order of the script fields (the record's order differs in two places).
#define VL2_FIELD(member, type) registerField(#member, type, Offset(member, GamePlayerData))
   VL2_FIELD(isGlobalDB, TypeBool);
   VL2_FIELD(displayName, TypeCaseString);
   VL2_FIELD(icon, TypeString);
   VL2_FIELD(multiplayerCost, TypeS32);
   VL2_FIELD(unawareAdd, TypeS32);
   VL2_FIELD(newTargetAdd, TypeS32);
   VL2_FIELD(stanceStandingMovedAdd, TypeS32);
   VL2_FIELD(stanceStandingStillAdd, TypeS32);
   VL2_FIELD(stanceDuckingMovedAdd, TypeS32);
   VL2_FIELD(stanceDuckingStillAdd, TypeS32);
   VL2_FIELD(rotTTAAdd, TypeS32);
   VL2_FIELD(maxTTA, TypeS32);
   VL2_FIELD(maxBBH, TypeS32);
   VL2_FIELD(timeBetweenRounds, TypeS32);
   VL2_FIELD(fireAdd, TypeS32);
   VL2_FIELD(bulletsBeforeHit, TypeS32);
   // Registered as a plain integer, like playerType below, so a script gives the number (9 for the
   // shield) and not the name. weaponType is the one given as text.
   VL2_FIELD(projectileType, TypeS32);
   // The setter is needed to keep weaponTypeValue in step with the text. There is no custom
   // getter, as the member itself holds the text to read back.
   registerFieldWithAccessors("weaponType", TypeString, Offset(weaponType, GamePlayerData),
                              setWeaponTypeField, nullptr, "Sets weapon type");
   VL2_FIELD(maxRange, TypeF32);
   VL2_FIELD(distanceRangeStart, TypeF32);
   VL2_FIELD(distanceRangeEnd, TypeF32);
   VL2_FIELD(distanceTTABonus, TypeS32);
   VL2_FIELD(distanceTTAMult, TypeS32);
   VL2_FIELD(distanceBBHBonus, TypeF32);
   VL2_FIELD(distanceBBHMult, TypeF32);
   VL2_FIELD(maxCover, TypeF32);
   VL2_FIELD(coverRangeStart, TypeF32);
   VL2_FIELD(coverRangeEnd, TypeF32);
   VL2_FIELD(coverTTABonus, TypeS32);
   VL2_FIELD(coverTTAMult, TypeS32);
   VL2_FIELD(coverBBHBonus, TypeF32);
   VL2_FIELD(coverBBHMult, TypeF32);
   VL2_FIELD(standRunSpeed, TypeF32);
   VL2_FIELD(duckRunSpeed, TypeF32);
   VL2_FIELD(maxVisRange, TypeF32);
   VL2_FIELD(visAngle, TypeF32);
   VL2_FIELD(stanceStandingMovedBBH, TypeF32);
   VL2_FIELD(stanceStandingStillBBH, TypeF32);
   VL2_FIELD(stanceDuckingMovedBBH, TypeF32);
   VL2_FIELD(stanceDuckingStillBBH, TypeF32);
   VL2_FIELD(changeStanceTTA, TypeS32);
   VL2_FIELD(postBreachTTAPenalty, TypeS32);
   VL2_FIELD(maxAimTime, TypeS32);
   VL2_FIELD(canIndirectFire, TypeBool);
   VL2_FIELD(autoCOS, TypeBool);
   VL2_FIELD(moveAimSlowdown, TypeF32);
   VL2_FIELD(weaponArg1, TypeF32);
   VL2_FIELD(weaponArg2, TypeF32);
   VL2_FIELD(weaponArg3, TypeF32);
   VL2_FIELD(weaponArg4, TypeF32);
   VL2_FIELD(weaponArg5, TypeF32);
   VL2_FIELD(runningAnim, TypeString);
   VL2_FIELD(runLeftAnim, TypeString);
   VL2_FIELD(runRightAnim, TypeString);
   VL2_FIELD(walkAnim, TypeString);
   VL2_FIELD(crouchLeftAnim, TypeString);
   VL2_FIELD(crouchRightAnim, TypeString);
   VL2_FIELD(crouchWalkAnim, TypeString);
   VL2_FIELD(fireburstAnim, TypeString);
   VL2_FIELD(fireSingleAnim, TypeString);
   VL2_FIELD(idleAnim, TypeString);
   VL2_FIELD(runBackAnim, TypeString);
   VL2_FIELD(crouchBackAnim, TypeString);
   VL2_FIELD(timeBetweenBreachChecks, TypeS32);
   VL2_FIELD(moveAimingTTAMult, TypeF32);
   VL2_FIELD(isHostage, TypeBool);
   VL2_FIELD(spawnAtDistance, TypeBool);
   VL2_FIELD(friendlyAI, TypeBool);
   VL2_FIELD(playerType, TypeS32);
   VL2_FIELD(iconOverload, TypeS32);
   VL2_FIELD(baseModel, TypeString);
   VL2_FIELD(faceTexture, TypeString);
   VL2_FIELD(cityAgent, TypeString);
   VL2_FIELD(coinFlipWin, TypeBool);
   VL2_FIELD(coinFlipLose, TypeBool);
   VL2_FIELD(engageOnAdvantage, TypeBool);
   VL2_FIELD(evadeMS, TypeF32);
   VL2_FIELD(radar, TypeBool);
   VL2_FIELD(radarRange, TypeF32);
   VL2_FIELD(chainKiller, TypeBool);
   VL2_FIELD(proxExplode, TypeBool);
   VL2_FIELD(proxRadius, TypeF32);
   VL2_FIELD(hasFuse, TypeBool);
   VL2_FIELD(fuseTime, TypeF32);
   VL2_FIELD(rocketSpeed, TypeF32);
   VL2_FIELD(explodeOnImpact, TypeBool);
   VL2_FIELD(destroyWalls, TypeBool);
   VL2_FIELD(identifyFriendFoe, TypeBool);
   VL2_FIELD(canMoveWhileFiring, TypeBool);
   VL2_FIELD(penetrates, TypeBool);
   VL2_FIELD(canSeeThroughSmoke, TypeBool);
   VL2_FIELD(ignoresGas, TypeBool);
   VL2_FIELD(enemiesAutoIgnoreMe, TypeBool);
   VL2_FIELD(seeingMeDoesNotCauseAlarm, TypeBool);
   VL2_FIELD(awareBroadcastTime, TypeS32);
   VL2_FIELD(playerPrefab, TypeString);
   VL2_FIELD(adTac, TypeBool);
   VL2_FIELD(moveAndShoot, TypeBool);
   VL2_FIELD(useFocusAim, TypeBool);
   VL2_FIELD(innerFocusTTAMult, TypeF32);
   VL2_FIELD(outerFocusTTAMult, TypeF32);
   VL2_FIELD(focusAimInnerDistX, TypeF32);
   VL2_FIELD(focusAimInnerDistY, TypeF32);
   VL2_FIELD(focusAimOuterDistX, TypeF32);
   VL2_FIELD(focusAimOuterDistY, TypeF32);
   VL2_FIELD(minFocusAimRange, TypeF32);
   VL2_FIELD(maxFocusAimRange, TypeF32);
   VL2_FIELD(cantSelect, TypeBool);
   VL2_FIELD(silenced, TypeBool);
   VL2_FIELD(hideOrderIcon, TypeBool);
   VL2_FIELD(reticleAimBase, TypeF32);
   VL2_FIELD(reticleAimSpread, TypeF32);
#undef VL2_FIELD
   Parent::initPersistFields();
}

bool GamePlayerData::onAdd()
{
   // The parent goes first; if it refuses the object, nothing here has been changed and the
   // manager has not been told about it.
   if (!Parent::onAdd())
      return false;
   // -1 marks a square that has not been set. A maxRange of 20 gives 400 here, which lets distance
   // checks compare squares without a square root; a square that already has another value is
   // kept.
   if (maxRangeSquared == -1.0f)
      maxRangeSquared = maxRange * maxRange;
   if (maxVisRangeSquared == -1.0f)
      maxVisRangeSquared = maxVisRange * maxVisRange;
   // The object's own name replaces whatever name held before, including one read from a record.
   // An unnamed object gets the empty entry, so the error message below can print it.
   name = getName() ? getName() : empty();
   // A missing manager is logged but does not fail the registration: the datablock exists, it is
   // just not in the manager's list.
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->addPlayerData(this);
   else
      Con::errorPrintf("GamePlayerData::onAdd - no match manager to list %s with", name);
   hologramsDirty = true;
   return true;
}

// Takes the datablock off the manager's list before the parent tears down its part, so the list
// does not keep an entry for a removed object. The manager may already be gone, hence the test.
void GamePlayerData::onRemove()
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->removePlayerData(this);
   Parent::onRemove();
}

// The text is the stored form and weaponTypeValue is derived from it. "Sniper" gives 2; a name the
// table lacks keeps its text but gets the value 0, the same as "None". Code that changes
// weaponType some other way must redo the parse, as readRecord does.
void GamePlayerData::setWeaponType(const char* text)
{
   weaponType = gInternTable->intern(text ? text : "");
   weaponTypeValue = -1;
   weaponTypeValue = parseWeaponType(weaponType);
}

// Entries are appended without looking for duplicates, so the same pair added twice is listed
// twice. Interning the names makes the entry independent of the caller's buffers, which matters
// because the console method passes its arguments straight in.
void GamePlayerData::addHologram(const char* partName, const char* nodeName)
{
   HologramEntry entry;
   entry.partName = gInternTable->intern(partName);
   entry.nodeName = gInternTable->intern(nodeName);
   holograms.push_back(entry);
   hologramsDirty = true;
}

// Values go directly into the members as they are read, with no rollback: after a failure the
// object is a mix of new and old values, and the caller should not go on using it as loaded. The
// version must be the one the data was written with, because the record doesn't carry it. Reading
// version 12 leaves silenced untouched.
bool GamePlayerData::readRecord(Stream& stream, S32 version)
{
   U32 count = 0;
   const RecordValue* values = recordValues(version, count);
   for (U32 i = 0; i < count; i++)
   {
      const RecordValue& value = values[i];
      switch (value.kind)
      {
      // Signed and unsigned values share one path, since both are the same four bytes in the
      // stream and in the object.
      case KindS32:
      case KindU32:
         stream.readU32(member<S32>(this, value.offset));
         break;
      case KindF32:
         stream.readF32(member<F32>(this, value.offset));
         break;
      case KindBool:
      {
         // A flag whose byte is missing keeps the value it had.
         bool flag = false;
         if (stream.readByte(flag))
            member<bool>(this, value.offset) = flag;
         break;
      }
      case KindString:
         // Only the pointer is replaced. The intern table owns the characters, so there is no old
         // string to free.
         member<StringTableEntry>(this, value.offset) = stream.readInternedString();
         break;
      }
   }
   // The loop stored weaponType by offset and so went past setWeaponType; the number has to be
   // derived again or it would still describe the weapon from before the read.
   weaponTypeValue = -1;
   weaponTypeValue = parseWeaponType(weaponType);
   // A record has no length: a short one desynchronises whatever follows it, so it fails.
   return stream.getStatus() == Stream::Ok;
}

// The mirror of readRecord: each case must write the form its counterpart reads, so a change to
// one switch needs the same change in the other and in the generator's templates. It reports
// nothing itself; a caller that needs to know about a failed write has to look at the stream.
void GamePlayerData::writeRecord(Stream& stream, S32 version) const
{
   U32 count = 0;
   const RecordValue* values = recordValues(version, count);
   for (U32 i = 0; i < count; i++)
   {
      const RecordValue& value = values[i];
      switch (value.kind)
      {
      case KindS32:
      case KindU32:
         stream.writeU32(member<S32>(this, value.offset));
         break;
      case KindF32:
         stream.writeF32(member<F32>(this, value.offset));
         break;
      case KindBool:
         // A flag takes one whole byte, which the generated Ruby code unpacks with 'C'.
         stream.writeByte(member<bool>(this, value.offset));
         break;
      case KindString:
         stream.writeShortString(member<StringTableEntry>(this, value.offset));
         break;
      }
   }
}

// False means either that the file did not open or that the record was short; just the second case
// is logged. In that second case the datablock has already taken the values read before the
// failure. The unique_ptr destroys the stream on every return path.
bool GamePlayerData::loadRecordFile(const char* fileName, S32 version)
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(fileName, Korvex::FS::File::Read));
   if (!stream)
      return false;
   if (readRecord(*stream, version))
      return true;
   Con::errorPrintf("GamePlayerData::loadRecordFile - %s holds a short or damaged record", fileName);
   return false;
}

// The result tells whether the file could be opened. The version given here has to be passed again
// when loading, as it is not saved in the file.
bool GamePlayerData::saveRecordFile(const char* fileName, S32 version) const
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(fileName, Korvex::FS::File::Write));
   if (!stream)
      return false;
   writeRecord(*stream, version);
   return true;
}

// --- the generated server module ---------------------------------------------------------------------------

void GamePlayerData::writeServerSerializationModule(Stream& stream, S32 version)
{
   // Emits Ruby source whose methods read and write the same record as readRecord and writeRecord,
   // plus a document form keyed by value name. The version decides now which values get a line:
   // the emitted methods take a version parameter but contain no test of it, so each record layout
   // needs its own generated module.
   struct Templates
   {
      const char* read;
      const char* write;
      const char* documentRead;
      const char* documentWrite;
   };
   // Indexed directly by RecordValue::kind, so the rows must follow the numbering of the kinds:
   // S32, U32, F32, string, bool. A new kind needs a row in the matching place, or the lookup
   // takes the wrong templates or runs past the end.
   static const Templates kTemplates[] = {
       {"@%s = stream.read(4).unpack('l')[0]\n", "track_write(stream, [@%s].pack('l'))\n",
        "@%s = doc['%s'].to_i\n", "data[:%s] = @%s\n"},
       {"@%s = stream.read(4).unpack('L')[0]\n", "track_write(stream, [@%s].pack('L'))\n",
        "@%s = doc['%s'].to_i\n", "data[:%s] = @%s\n"},
       {"@%s = stream.read(4).unpack('f')[0]\n", "track_write(stream, [@%s].pack('f'))\n",
        "@%s = doc['%s'].to_f\n", "data[:%s] = @%s\n"},
       {"@%s = stream.readSTString()\n", "stream.writeSTString(@%s)\n", "@%s = doc['%s'].to_s\n",
        "data[:%s] = @%s\n"},
       {"@%s = stream.read(1).unpack('C')[0] != 0\n", "track_write(stream, [(@%s ? 1 : 0)].pack('C'))\n",
        "@%s = doc['%s'].to_i == 1\n", "data[:%s] = @%s ? 1 : 0\n"},
   };
   // One pass over the table fills four separate texts, because the lines for a single value end
   // up in four different methods that are written one after the other below.
   TextAccumulator readLines, writeLines, documentReadLines, documentWriteLines;
   U32 count = 0;
   const RecordValue* values = recordValues(version, count);
   for (U32 i = 0; i < count; i++)
   {
      const Templates& t = kTemplates[values[i].kind];
      const char* n = values[i].name;
      // The name is passed twice to each template. Those with a single %s ignore the second
      // argument, while the document reader uses both, as key and as target. For maxRange the
      // reader line becomes "@data.maxRange = stream.read(4).unpack('f')[0]" and the document line
      // "@data.maxRange = doc['data.maxRange'].to_f".
      readLines.appendFormatted(t.read, n, n);
      writeLines.appendFormatted(t.write, n, n);
      documentReadLines.appendFormatted(t.documentRead, n, n);
      documentWriteLines.appendFormatted(t.documentWrite, n, n);
   }
   // The header is formatted without a fixed buffer: the class name could be any length.
   String header =
       String::formatted("module %sSerializationMethods\ndef init_serialized_values\n", "GamePlayerData");
   stream.writeRawText(header.chars());
   // The leading "end" closes the method opened by the previous piece, here the empty
   // init_serialized_values, so these writes only make sense in this order. The method names are
   // what users of the module call; keep their spelling unless the callers change as well.
   stream.writeRawText("end\ndef read_serialzed_values(stream, version)\n");
   stream.writeRawText(readLines.text());
   stream.writeRawText("end\ndef write_serialized_values(stream, version)\n");
   stream.writeRawText(writeLines.text());
   stream.writeRawText("end\ndef read_serialized_xml_values(stream, version)\n");
   stream.writeRawText(documentReadLines.text());
   stream.writeRawText("end\ndef write_serialized_xml_values(stream, version)\n");
   stream.writeRawText(documentWriteLines.text());
   stream.writeRawText("end\n");
}

bool GamePlayerData::writeServerSerializationModule(const char* fileName, S32 version)
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(fileName, Korvex::FS::File::Write));
   if (!stream)
      return false;
   writeServerSerializationModule(*stream, version);
   return true;
}

// --- console methods and functions -------------------------------------------------------------------------

namespace
{
// A missing argument means version 14, which selects the full 108 values. Text that is not a
// number parses as 0, and 0 is below 13, so it selects the shorter record and not the default.
S32 versionArgument(S32 argc, const char** argv, S32 index)
{
   return argc > index ? S32(std::strtol(argv[index], nullptr, 10)) : 14;
}
} // namespace

// For console methods argv[0] is the method name and argv[1] the object, so the script's own
// arguments begin at argv[2] and the limit of 4 means exactly two of them.
ConsoleMethod(GamePlayerData, addHologram, void, 4, 4, "")
{
   object->addHologram(argv[2], argv[3]);
}

ConsoleMethod(GamePlayerData, dumpHolograms, void, 2, 2, "")
{
   for (const HologramEntry& entry : object->holograms)
      Con::errorPrintf("Hologram: %s %s", entry.partName, entry.nodeName);
}

// The version may be left out here, in which case it is 14. The method returns nothing, so a
// script does not learn whether the load worked.
ConsoleMethod(GamePlayerData, loadFromFile, void, 3, 4, "")
{
   object->loadRecordFile(gInternTable->intern(argv[2]), versionArgument(argc, argv, 3));
}

ConsoleMethod(GamePlayerData, saveToFile, void, 3, 4, "")
{
   object->saveRecordFile(gInternTable->intern(argv[2]), versionArgument(argc, argv, 3));
}

// Differs from loadFromFile in that the version is required: with exactly four arguments the
// default in versionArgument is never used.
ConsoleMethod(GamePlayerData, serializeLoad, void, 4, 4, "")
{
   object->loadRecordFile(argv[2], versionArgument(argc, argv, 3));
}

ConsoleMethod(GamePlayerData, serializeSave, void, 4, 4, "")
{
   object->saveRecordFile(argv[2], versionArgument(argc, argv, 3));
}

// Called on a datablock, but the output depends on the table and the version alone, so any
// instance gives the same module.
ConsoleMethod(GamePlayerData, dumpServerSerializationMethod, void, 4, 4, "")
{
   GamePlayerData::writeServerSerializationModule(argv[2], versionArgument(argc, argv, 3));
}

ConsoleMethod(GamePlayerData, processStrings, void, 2, 2, "") {}

// A host passes the weapon type as its value; a script names it, and a name of no weapon type is 0.
// clang-format off
DefineEngineFunctionWithLimits(setWeaponTypeMountNode, void, (GamePlayerDataWeaponType type, const char *mountName), , 3, 3, "")
// clang-format on
{
   setWeaponTypeMountNode(S32(type), mountName);
}

// --- PlayerAnimData ----------------------------------------------------------------------------------------

bool isDuellingWeapon(S32 weaponType)
{
   // Weapon types not listed give false: the rocket, grenade, shield, flame thrower, mine and
   // minigun types among them, and also "None" and numbers outside the enumeration. Note that
   // MachineGun is in the list and Minigun is not. A newly added type stays false until it gets a
   // case here.
   switch (weaponType)
   {
   case GPWT_Sniper:
   case GPWT_Shotgun:
   case GPWT_MachineGun:
   case GPWT_Rail:
   case GPWT_Pistol:
   case GPWT_Turret:
   case GPWT_Melee:
   case GPWT_Uzi:
   case GPWT_Scoped:
   case GPWT_Ak:
   case GPWT_Assault:
      return true;
   default:
      return false;
   }
}

// Every cell of the three grids gets the interned empty entry, so readers never find a null. This
// covers all kStates rows, while script fields are registered for the kNamedStates rows.
PlayerAnimData::PlayerAnimData()
{
   StringTableEntry blank = gInternTable->emptyEntry();
   for (S32 i = 0; i < kStates; i++)
      for (S32 j = 0; j < kEntries; j++)
         animList[i][j] = animAddendum[i][j] = animSFX[i][j] = blank;
}

// One hook shared by all PlayerAnimData objects, through which whoever creates the databases
// supplies the way to free them. It is null until installed, and it has to stay installed until
// the last object with a database is destroyed.
void (*PlayerAnimData::smReleaseDatabase)(AnimDatabase* database) = nullptr;

PlayerAnimData::~PlayerAnimData()
{
   // Both tests are needed: an object may never have been given a database, and without the hook
   // there is nothing to call, so the database is then left alone.
   if (database && smReleaseDatabase)
      smReleaseDatabase(database);
}

void PlayerAnimData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PlayerAnimData);
   // Names joined without a formatted print: every start-up makes some 300 of them here.
   for (S32 i = 0; i < kNamedStates; i++)
   {
      const char* state = getInterstateName(i);
      // Each state's row becomes one array field of kEntries elements. The offset relies on the
      // grid being stored row after row: for i = 2 it skips 2 * kEntries pointers and lands on
      // animList[2][0], so element j set by a script is animList[2][j]. The two grids below follow
      // the same scheme.
      registerFieldElements(gInternTable->internJoined("animList_", state), TypeString,
                            U32(Offset(animList, PlayerAnimData) + i * kEntries * sizeof(StringTableEntry)),
                            kEntries);
      registerFieldElements(
          gInternTable->internJoined("animAddendum_", state), TypeString,
          U32(Offset(animAddendum, PlayerAnimData) + i * kEntries * sizeof(StringTableEntry)), kEntries);
      registerFieldElements(gInternTable->internJoined("animSFX_", state), TypeString,
                            U32(Offset(animSFX, PlayerAnimData) + i * kEntries * sizeof(StringTableEntry)),
                            kEntries);
      // Publishes the row number as a global script variable named after the state, so scripts can
      // refer to a state by name and get the same index as the C++ arrays.
      Con::writeIntVariable(gInternTable->internJoined("$", state), i);
   }
   Parent::initPersistFields();
}
