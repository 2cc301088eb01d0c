// The script face of Player and PlayerData: classes and console types, the datablock's fields and
// callbacks with their host slots, the "$player::" variables, the console methods with their
// exports, and the state, pose, damage-location and death-animation queries.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/splash.h"
#include "gameObjects/player/player.h"
#include "lighting/common/decalData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// Connects Player and PlayerData to the console and to a native host. Events travel outwards: the
// invokeScript methods first try a host slot and otherwise run a script method on the datablock,
// provided it is registered. Settings travel inwards: script writes reach datablock members
// through registered byte offsets and Player's static members through bound variables, while the
// Player methods set permission flags or forward to the object. One pose table supplies the names
// for both the console type and poseText. The state, damage-location and death-animation queries
// compute their answers afresh on each call and store nothing.
IMPLEMENT_CO_DATABLOCK_V1(PlayerData);
IMPLEMENT_CO_NETOBJECT_V1(Player);
SIM_REF_TYPE(PlayerData);
SIM_REF_TYPE(Player);
DefineSimCreateExport(PlayerData);
DefineSimCreateExport(Player);
ConsoleDocClass(PlayerData, "Datablock of a Player: movement for each pose, falling, collision boxes, hit "
                            "regions, footstep, splash and impact effects, and first-person arm shapes.");
ConsoleDocClass(Player, "A biped character that a client or an AI drives with moves: it walks, sprints, "
                        "crouches, goes prone, swims, jumps and mounts.");

OBJECT_POINTER_CONSOLE_TYPE(PlayerData)
OBJECT_POINTER_CONSOLE_TYPE(Player)

namespace
{
// These strings are the text that poseText returns and that the console type is built on, so
// renaming one changes what scripts have to compare against. Rows are found by their enum value,
// not by their position.
const EngineEnumTable::Value kPoseValues[] = {
    {StandPose, "Stand", "Standard movement pose.\n"},
    {SprintPose, "Sprint", "Sprinting pose.\n"},
    {CrouchPose, "Crouch", "Crouch pose.\n"},
    {PronePose, "Prone", "Prone pose.\n"},
    {SwimPose, "Swim", "Swimming pose.\n"},
};
// The row count comes from NumPoses, while the array above takes its size from its own rows, so
// the compiler does not compare the two. A pose added to the enum needs a row as well, or a search
// would run past the end of the array.
const EngineEnumTable kPoseTable = {NumPoses, kPoseValues};

// Describes a pose as an enum stored in an S32, with its names taken from kPoseTable. The caller
// gets the address of a static object and must not free it.
const EngineTypeInfo* engineTypePlayerPose()
{
   // A function-local static is built on the first call, which comes from the initialiser of
   // sPlayerPose during start-up. The pose table is defined earlier in the same source, so it is
   // ready by then.
   static EngineZeroedTypeInfo type("PlayerPose", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "The pose of the Player.", EngineTypeInstantiable, nullptr, &kPoseTable);
   return &type;
}

// Shapes of the native functions a host can put in the callback slots. The datablock comes first
// and the player second, both as SimObject pointers. The calls go through these raw function
// pointers, so a changed parameter list here must be matched by the functions the host supplies.
typedef void (*PlayerObjectHost)(SimObject* data, SimObject* player);
typedef void (*PlayerPoseHost)(SimObject* data, SimObject* player, const char* oldPose, const char* newPose);
// The host receives the coverage as a number, while the script path of the same event has to turn
// it into text first.
typedef void (*PlayerEnterLiquidHost)(SimObject* data, SimObject* player, F32 coverage, const char* type);
typedef void (*PlayerLeaveLiquidHost)(SimObject* data, SimObject* player, const char* type);

// Script calls take their arguments as text, so the player is passed as its id. A null object
// becomes "0", which keeps the argument a valid string.
const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
} // namespace

// Looks the pose up by value: SwimPose gives "Swim", and a number that has no row gives an empty
// string rather than null, so the result can be passed on as text without a check. The text
// belongs to the static table and must not be freed.
const char* Player::poseText(S32 pose)
{
   const EngineEnumTable::Value* entry = kPoseTable.findByValue(pose);
   return entry ? entry->name : "";
}

// The constant -1 is in place before any constructor in this source runs, so it cannot overwrite
// what the console type below stores through the pointer it receives.
S32 TypePlayerPose = -1;
static EnumConsoleType<S32> sPlayerPose(&TypePlayerPose, "TypePlayerPose", engineTypePlayerPose());

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(PlayerData, onPoseChange, PlayerPoseHost, ( Player* obj, const char* oldPose, const char* newPose ), "Raised on the server when the player's pose changes, with the old and new pose names.");
// Events that carry nothing beyond the datablock and the player share the PlayerObjectHost shape,
// which lets them all go through raise. The prototype text lists the player alone because the
// datablock is the object the script method runs on.
DefineSimCallbackSlot(PlayerData, onStartSwim, PlayerObjectHost, ( Player* obj ), "Raised on the server when the player starts swimming.");
DefineSimCallbackSlot(PlayerData, onStopSwim, PlayerObjectHost, ( Player* obj ), "Raised on the server when the player stops swimming.");
DefineSimCallbackSlot(PlayerData, onStartSprintMotion, PlayerObjectHost, ( Player* obj ), "Raised when the player starts moving in the Sprint pose.");
DefineSimCallbackSlot(PlayerData, onStopSprintMotion, PlayerObjectHost, ( Player* obj ), "Raised when the player stops moving in the Sprint pose.");
DefineSimCallbackSlot(PlayerData, doDismount, PlayerObjectHost, ( Player* obj ), "Raised when the player asks to leave the object it is mounted on.");
// The two liquid events carry extra values, so each has its own host type and its own dispatch
// code instead of using raise.
DefineSimCallbackSlot(PlayerData, onEnterLiquid, PlayerEnterLiquidHost, ( Player* obj, F32 coverage, const char* type ), "Raised when the player enters water, with the coverage and the liquid type.");
DefineSimCallbackSlot(PlayerData, onLeaveLiquid, PlayerLeaveLiquidHost, ( Player* obj, const char* type ), "Raised when the player leaves water, with the liquid type.");
DefineSimCallbackSlot(PlayerData, animationDone, PlayerObjectHost, ( Player* obj ), "Raised on the server when an action sequence set by script has finished.");
DefineSimCallbackSlot(PlayerData, onEnterMissionArea, PlayerObjectHost, ( Player* obj ), "Raised when the player enters the mission area.");
DefineSimCallbackSlot(PlayerData, onLeaveMissionArea, PlayerObjectHost, ( Player* obj ), "Raised when the player leaves the mission area.");
// clang-format on

// --- the datablock's callbacks -----------------------------------------------------------------

namespace
{
// Common dispatch for the events whose sole argument is the player. The slot's current value is
// passed in as host, and name must be spelled like the slot, because it is the method name looked
// up in script when no host is set.
void raise(PlayerObjectHost host, PlayerData* data, Player* player, const char* name)
{
   // A host function takes the event over completely: when one is set, the script method is not
   // run. The registration test guards the script path alone, so a host is also called for a
   // datablock that is not registered.
   if (host)
      host(data, player);
   else if (data->isProperlyAdded())
      Con::executeMethod1(data, name, idText(player));
}
} // namespace

// Follows the same rule as raise, host first and then script, but is written out because two pose
// names go along with the player. Going from Stand to Crouch, the script method receives the
// player's id, "Stand" and "Crouch", in that order.
void PlayerData::invokeScriptOnPoseChange(Player* player, const char* oldPose, const char* newPose)
{
   // The host gets the player as a pointer and the script gets it as an id; the pose names are
   // passed unchanged to both.
   if (cbPlayerData_onPoseChange)
      cbPlayerData_onPoseChange(this, player, oldPose, newPose);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onPoseChange", idText(player), oldPose, newPose);
}

// The slot is read at the moment of the event, so a host function set or cleared between two
// events takes effect with the next one. The remaining single-argument events below work the same
// way.
void PlayerData::invokeScriptOnStartSwim(Player* player)
{
   raise(cbPlayerData_onStartSwim, this, player, "onStartSwim");
}

void PlayerData::invokeScriptOnStopSwim(Player* player)
{
   raise(cbPlayerData_onStopSwim, this, player, "onStopSwim");
}

void PlayerData::invokeScriptOnStartSprintMotion(Player* player)
{
   raise(cbPlayerData_onStartSprintMotion, this, player, "onStartSprintMotion");
}

void PlayerData::invokeScriptOnStopSprintMotion(Player* player)
{
   raise(cbPlayerData_onStopSprintMotion, this, player, "onStopSprintMotion");
}

// This only raises the request. Nothing here unmounts the player, so that is left to the host
// function or the script method that answers it.
void PlayerData::invokeScriptDoDismount(Player* player)
{
   raise(cbPlayerData_doDismount, this, player, "doDismount");
}

// Reports the coverage and the liquid type. It returns early after a host call, so the number is
// formatted as text only when a script method is going to receive it.
void PlayerData::invokeScriptOnEnterLiquid(Player* player, F32 coverage, const char* type)
{
   if (cbPlayerData_onEnterLiquid)
   {
      cbPlayerData_onEnterLiquid(this, player, coverage, type);
      return;
   }
   // An unregistered datablock drops the event without a message, as in the other script paths.
   if (!isProperlyAdded())
      return;
   // The text lives on the stack for the length of the script call. The longest finite result,
   // such as -1.17549435e-38, takes 15 characters and a terminator, well inside 32.
   char coverageText[32];
   // Nine significant digits are enough to read a 32-bit float back as exactly the same value. The
   // price is that 0.1 reaches the script as 0.100000001, so scripts should compare ranges and not
   // text.
   std::snprintf(coverageText, sizeof(coverageText), "%.9g", F64(coverage));
   Con::executeMethod3(this, "onEnterLiquid", idText(player), coverageText, type);
}

// Carries the liquid type but no coverage, so unlike entering it needs no number formatting and
// can use the shorter form.
void PlayerData::invokeScriptOnLeaveLiquid(Player* player, const char* type)
{
   if (cbPlayerData_onLeaveLiquid)
      cbPlayerData_onLeaveLiquid(this, player, type);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveLiquid", idText(player), type);
}

// Raises the event on the datablock, not on the player, so one script method serves all players
// that share the datablock and tells them apart by the id it is given.
void PlayerData::invokeScriptAnimationDone(Player* player)
{
   raise(cbPlayerData_animationDone, this, player, "animationDone");
}

void PlayerData::invokeScriptOnEnterMissionArea(Player* player)
{
   raise(cbPlayerData_onEnterMissionArea, this, player, "onEnterMissionArea");
}

void PlayerData::invokeScriptOnLeaveMissionArea(Player* player)
{
   raise(cbPlayerData_onLeaveMissionArea, this, player, "onLeaveMissionArea");
}

// The method name is chosen by the caller, so there is no fixed slot for a host to fill and this
// event goes to script alone. The name has to match a script method of the datablock or one it
// inherits.
void PlayerData::invokeScriptAiCallback(Player* player, const char* name)
{
   if (isProperlyAdded())
      Con::executeMethod1(this, name, idText(player));
}

// --- fields --------------------------------------------------------------------------------------

void PlayerData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PlayerData);
   // Each registration ties a script name to a console type and a byte offset in the datablock.
   // The offset carries no C++ type, so the compiler cannot notice a mismatch: if a member changes
   // type, its console type must change here too, or script writes would store the wrong
   // representation.
   registerField("pickupRadius", TypeF32, Offset(pickupRadius, PlayerData),
                 "Radius within which the server lets the player pick up items; kept between the box's "
                 "larger side and twice it.");
   registerField("maxTimeScale", TypeF32, Offset(maxTimeScale, PlayerData),
                 "Highest playback speed of a movement sequence matched to the ground speed.");

   // Fields registered between this call and the matching end belong to the named group. Both
   // calls repeat the same text, so rename them together.
   beginFieldGroup("Camera");
   registerField("renderFirstPerson", TypeBool, Offset(renderFirstPerson, PlayerData),
                 "Draw the player's own shape in first-person view.");
   registerField("minLookAngle", TypeF32, Offset(minLookAngle, PlayerData),
                 "Lowest pitch, in radians; 0 looks straight ahead.");
   registerField("maxLookAngle", TypeF32, Offset(maxLookAngle, PlayerData), "Highest pitch, in radians.");
   registerField("maxFreelookAngle", TypeF32, Offset(maxFreelookAngle, PlayerData),
                 "Largest yaw to either side in freelook, in radians.");
   endFieldGroup("Camera");

   beginFieldGroup("Movement");
   registerField("maxStepHeight", TypeF32, Offset(maxStepHeight, PlayerData),
                 "Highest step the player climbs without jumping.");
   registerField("runForce", TypeF32, Offset(runForce, PlayerData),
                 "Force that accelerates the player when running.");
   registerField("runEnergyDrain", TypeF32, Offset(runEnergyDrain, PlayerData),
                 "Energy used each tick the player moves.");
   registerField("minRunEnergy", TypeF32, Offset(minRunEnergy, PlayerData), "Energy needed to run or swim.");
   registerField("maxForwardSpeed", TypeF32, Offset(maxForwardSpeed, PlayerData),
                 "Top forward running speed.");
   registerField("maxBackwardSpeed", TypeF32, Offset(maxBackwardSpeed, PlayerData),
                 "Top backward running speed.");
   registerField("maxSideSpeed", TypeF32, Offset(maxSideSpeed, PlayerData), "Top sideways running speed.");
   // The surface angles and splashAngle are entered in degrees, while the look angles above are in
   // radians. A value of 70 here corresponds to about 1.22 there.
   registerField("runSurfaceAngle", TypeF32, Offset(runSurfaceAngle, PlayerData),
                 "Steepest slope the player can run on, in degrees from vertical.");
   registerField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, PlayerData),
                 "Least speed of a landing from a fall that counts as a hard impact.");
   registerField("minLateralImpactSpeed", TypeF32, Offset(minLateralImpactSpeed, PlayerData),
                 "Least speed of an impact in any other direction that counts as a hard impact.");
   // Works together with the two fields that follow. With a resist speed of 30 and a limit of 50,
   // a horizontal speed of 20 is left alone, 40 is slowed according to the factor, and 50 is the
   // ceiling. The three upward fields repeat the pattern.
   registerField("horizMaxSpeed", TypeF32, Offset(horizMaxSpeed, PlayerData),
                 "Horizontal speed limit, applied above horizResistSpeed.");
   registerField("horizResistSpeed", TypeF32, Offset(horizResistSpeed, PlayerData),
                 "Horizontal speed from which the player is slowed.");
   registerField("horizResistFactor", TypeF32, Offset(horizResistFactor, PlayerData),
                 "How strongly the player is slowed above horizResistSpeed.");
   registerField("upMaxSpeed", TypeF32, Offset(upMaxSpeed, PlayerData),
                 "Upward speed limit, applied above upResistSpeed.");
   registerField("upResistSpeed", TypeF32, Offset(upResistSpeed, PlayerData),
                 "Upward speed from which the player is slowed.");
   registerField("upResistFactor", TypeF32, Offset(upResistFactor, PlayerData),
                 "How strongly the player is slowed above upResistSpeed.");
   endFieldGroup("Movement");

   beginFieldGroup("Movement: Jumping");
   registerField("jumpForce", TypeF32, Offset(jumpForce, PlayerData), "Impulse of a jump.");
   registerField("jumpEnergyDrain", TypeF32, Offset(jumpEnergyDrain, PlayerData),
                 "Energy used by each jump.");
   registerField("minJumpEnergy", TypeF32, Offset(minJumpEnergy, PlayerData),
                 "Energy needed to jump; raised to jumpEnergyDrain when lower.");
   // Read this as a pair with maxJumpSpeed. With 2 and 6, a player rising at 1 gets the full
   // impulse, at 4 a reduced one, and at 7 no jump at all. The jet jump fields form the same kind
   // of pair.
   registerField("minJumpSpeed", TypeF32, Offset(minJumpSpeed, PlayerData),
                 "Upward speed above which the jump impulse is reduced.");
   registerField("maxJumpSpeed", TypeF32, Offset(maxJumpSpeed, PlayerData),
                 "Upward speed above which the player cannot jump.");
   registerField("jumpSurfaceAngle", TypeF32, Offset(jumpSurfaceAngle, PlayerData),
                 "Steepest surface the player can jump from, in degrees from vertical.");
   // The range 0 to 127 is what seven bits can hold; recoverDelay has the same range. Both count
   // ticks, not seconds.
   registerField("jumpDelay", TypeS32, Offset(jumpDelay, PlayerData), "Ticks between jumps, 0 to 127.");
   registerField("airControl", TypeF32, Offset(airControl, PlayerData),
                 "Share of the movement control the player keeps in the air.");
   registerField("jumpTowardsNormal", TypeBool, Offset(jumpTowardsNormal, PlayerData),
                 "Jump along the ground's normal rather than straight up.");
   endFieldGroup("Movement: Jumping");

   beginFieldGroup("Movement: Sprinting");
   registerField("sprintForce", TypeF32, Offset(sprintForce, PlayerData),
                 "Force that accelerates the player when sprinting.");
   registerField("sprintEnergyDrain", TypeF32, Offset(sprintEnergyDrain, PlayerData),
                 "Energy used each tick the player sprints.");
   registerField("minSprintEnergy", TypeF32, Offset(minSprintEnergy, PlayerData), "Energy needed to sprint.");
   registerField("maxSprintForwardSpeed", TypeF32, Offset(maxSprintForwardSpeed, PlayerData),
                 "Top forward sprinting speed.");
   registerField("maxSprintBackwardSpeed", TypeF32, Offset(maxSprintBackwardSpeed, PlayerData),
                 "Top backward sprinting speed.");
   registerField("maxSprintSideSpeed", TypeF32, Offset(maxSprintSideSpeed, PlayerData),
                 "Top sideways sprinting speed.");
   registerField("sprintStrafeScale", TypeF32, Offset(sprintStrafeScale, PlayerData),
                 "Scale of sideways motion while sprinting.");
   registerField("sprintYawScale", TypeF32, Offset(sprintYawScale, PlayerData),
                 "Scale of turning while sprinting.");
   registerField("sprintPitchScale", TypeF32, Offset(sprintPitchScale, PlayerData),
                 "Scale of looking up and down while sprinting.");
   registerField("sprintCanJump", TypeBool, Offset(sprintCanJump, PlayerData),
                 "The player may jump while sprinting.");
   endFieldGroup("Movement: Sprinting");

   beginFieldGroup("Movement: Swimming");
   registerField("swimForce", TypeF32, Offset(swimForce, PlayerData),
                 "Force that accelerates the player when swimming.");
   registerField("maxUnderwaterForwardSpeed", TypeF32, Offset(maxUnderwaterForwardSpeed, PlayerData),
                 "Top forward swimming speed.");
   registerField("maxUnderwaterBackwardSpeed", TypeF32, Offset(maxUnderwaterBackwardSpeed, PlayerData),
                 "Top backward swimming speed.");
   registerField("maxUnderwaterSideSpeed", TypeF32, Offset(maxUnderwaterSideSpeed, PlayerData),
                 "Top sideways swimming speed.");
   endFieldGroup("Movement: Swimming");

   beginFieldGroup("Movement: Crouching");
   registerField("crouchForce", TypeF32, Offset(crouchForce, PlayerData),
                 "Force that accelerates the player when crouching.");
   registerField("maxCrouchForwardSpeed", TypeF32, Offset(maxCrouchForwardSpeed, PlayerData),
                 "Top forward speed when crouching.");
   registerField("maxCrouchBackwardSpeed", TypeF32, Offset(maxCrouchBackwardSpeed, PlayerData),
                 "Top backward speed when crouching.");
   registerField("maxCrouchSideSpeed", TypeF32, Offset(maxCrouchSideSpeed, PlayerData),
                 "Top sideways speed when crouching.");
   endFieldGroup("Movement: Crouching");

   beginFieldGroup("Movement: Prone");
   registerField("proneForce", TypeF32, Offset(proneForce, PlayerData),
                 "Force that accelerates the player when lying prone.");
   registerField("maxProneForwardSpeed", TypeF32, Offset(maxProneForwardSpeed, PlayerData),
                 "Top forward speed when prone.");
   registerField("maxProneBackwardSpeed", TypeF32, Offset(maxProneBackwardSpeed, PlayerData),
                 "Top backward speed when prone.");
   registerField("maxProneSideSpeed", TypeF32, Offset(maxProneSideSpeed, PlayerData),
                 "Top sideways speed when prone.");
   endFieldGroup("Movement: Prone");

   beginFieldGroup("Movement: Jetting");
   registerField("jetJumpForce", TypeF32, Offset(jetJumpForce, PlayerData), "Impulse of a jet jump.");
   registerField("jetJumpEnergyDrain", TypeF32, Offset(jetJumpEnergyDrain, PlayerData),
                 "Energy used by each jet jump.");
   registerField("jetMinJumpEnergy", TypeF32, Offset(jetMinJumpEnergy, PlayerData),
                 "Energy needed to jet jump; raised to jetJumpEnergyDrain when lower.");
   registerField("jetMinJumpSpeed", TypeF32, Offset(jetMinJumpSpeed, PlayerData),
                 "Upward speed above which the jet jump impulse is reduced.");
   registerField("jetMaxJumpSpeed", TypeF32, Offset(jetMaxJumpSpeed, PlayerData),
                 "Upward speed above which the player cannot jet jump.");
   registerField("jetJumpSurfaceAngle", TypeF32, Offset(jetJumpSurfaceAngle, PlayerData),
                 "Steepest surface the player can jet jump from, in degrees from vertical.");
   endFieldGroup("Movement: Jetting");

   beginFieldGroup("Falling");
   // The sign matters: with -10, a vertical speed of -8 is not yet falling and -12 is. A positive
   // value would already be met by a player standing still.
   registerField("fallingSpeedThreshold", TypeF32, Offset(fallingSpeedThreshold, PlayerData),
                 "Downward speed, a negative number, from which the player counts as falling.");
   registerField("recoverDelay", TypeS32, Offset(recoverDelay, PlayerData),
                 "Ticks the player spends recovering after a hard landing, 0 to 127.");
   registerField("recoverRunForceScale", TypeF32, Offset(recoverRunForceScale, PlayerData),
                 "Factor on runForce while the player recovers.");
   // Chooses between two ways of timing a landing. At 0 the recovery is counted in ticks by
   // recoverDelay; at 0.5 the land sequence plays for half a second instead. The blend that
   // transitionToLand switches on has an effect only in the second case.
   registerField("landSequenceTime", TypeF32, Offset(landSequenceTime, PlayerData),
                 "When above 0, seconds the land sequence plays in place of the tick-counted recovery.");
   registerField("transitionToLand", TypeBool, Offset(transitionToLand, PlayerData),
                 "Blend from the fall sequence into the land sequence; needs landSequenceTime.");
   endFieldGroup("Falling");

   beginFieldGroup("Collision");
   // The script names of the boxes differ from the members: boundingBox is stored in boxSize, and
   // the crouch, prone and swim boxes follow suit. Search for the member name when tracing their
   // use in C++.
   registerField("boundingBox", TypePoint3F, Offset(boxSize, PlayerData),
                 "Collision box when standing, as \"width depth height\".");
   registerField("crouchBoundingBox", TypePoint3F, Offset(crouchBoxSize, PlayerData),
                 "Collision box when crouching.");
   registerField("proneBoundingBox", TypePoint3F, Offset(proneBoxSize, PlayerData),
                 "Collision box when prone.");
   registerField("swimBoundingBox", TypePoint3F, Offset(swimBoxSize, PlayerData),
                 "Collision box when swimming.");
   // Despite the name this is a fraction, not a number out of 100. getDamageLocation multiplies it
   // by the box height, so on a box 2 units high 0.85 puts the head line at 1.7. Entering 85 would
   // put it at 170, and no hit on the box could reach the head.
   registerField("boxHeadPercentage", TypeF32, Offset(boxHeadPercentage, PlayerData),
                 "Share of the box height above which a hit counts as a head hit.");
   registerField("boxTorsoPercentage", TypeF32, Offset(boxTorsoPercentage, PlayerData),
                 "Share of the box height above which a hit counts as a torso hit.");
   registerField("boxHeadLeftPercentage", TypeF32, Offset(boxHeadLeftPercentage, PlayerData),
                 "Bound of the left column of the head's hit regions, as a share of the box.");
   registerField("boxHeadRightPercentage", TypeF32, Offset(boxHeadRightPercentage, PlayerData),
                 "Bound of the right column of the head's hit regions, as a share of the box.");
   registerField("boxHeadBackPercentage", TypeF32, Offset(boxHeadBackPercentage, PlayerData),
                 "Bound of the back row of the head's hit regions, as a share of the box.");
   registerField("boxHeadFrontPercentage", TypeF32, Offset(boxHeadFrontPercentage, PlayerData),
                 "Bound of the front row of the head's hit regions, as a share of the box.");
   endFieldGroup("Collision");

   beginFieldGroup("Interaction: Footsteps");
   // References to other datablocks are written through WatchedSlot::setField rather than as plain
   // data, while reads use the default accessor. The template argument has to name the type the
   // member points to, since the offset alone does not tell the setter what it is storing.
   registerFieldWithAccessors("footPuffEmitter", TypeParticleEmitterData, Offset(footPuffEmitter, PlayerData),
                              &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                              "Emitter of the puffs of dust at each footstep.");
   registerField("footPuffNumParts", TypeS32, Offset(footPuffNumParts, PlayerData),
                 "Particles in each foot puff.");
   registerField("footPuffRadius", TypeF32, Offset(footPuffRadius, PlayerData),
                 "Radius in which the foot puff's particles are placed.");
   registerFieldWithAccessors("dustEmitter", TypeParticleEmitterData, Offset(dustEmitter, PlayerData),
                              &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                              "Sent to clients, but nothing emits from it yet.");
   registerFieldWithAccessors("decalData", TypeDecalData, Offset(decalData, PlayerData),
                              &WatchedSlot::setField<DecalData>, &defaultFieldGetFn,
                              "Footprint decal placed at each footstep.");
   registerField("decalOffset", TypeF32, Offset(decalOffset, PlayerData),
                 "Distance from the centre to the right foot; the left foot mirrors it.");
   endFieldGroup("Interaction: Footsteps");

   beginFieldGroup("Interaction: Sounds");
   // The position of a name is its index in the sound array, so the order must follow the indices
   // the rest of the class uses. Moving a name would assign its sound to another event. There are
   // 18 names; a smaller MaxSounds would not compile, and a larger one would leave null names at
   // the end.
   static const char* const soundFields[MaxSounds] = {
       "FootSoftSound",      "FootHardSound",    "FootMetalSound",      "FootSnowSound",
       "FootShallowSound",   "FootWadingSound",  "FootUnderwaterSound", "FootBubblesSound",
       "movingBubblesSound", "waterBreathSound", "impactSoftSound",     "impactHardSound",
       "impactMetalSound",   "impactSnowSound",  "impactWaterEasy",     "impactWaterMedium",
       "impactWaterHard",    "exitingWater"};
   // Registers one separately named field per array element and works out the address from the
   // index. FootMetalSound has index 2, so it lies two pointers, or 16 bytes on a 64-bit build,
   // past the start. This relies on each element being exactly as large as a plain pointer.
   for (S32 i = 0; i < MaxSounds; i++)
      registerFieldWithAccessors(soundFields[i], TypeSFXTrackName,
                                 Offset(sound, PlayerData) + i * sizeof(SFXTrack*),
                                 &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn, "");
   endFieldGroup("Interaction: Sounds");

   beginFieldGroup("Interaction: Splashes");
   registerFieldWithAccessors("splash", TypeSplashData, Offset(splash, PlayerData),
                              &WatchedSlot::setField<SplashData>, &defaultFieldGetFn,
                              "Splash made when the player enters water.");
   registerField("splashVelocity", TypeF32, Offset(splashVelocity, PlayerData),
                 "Least speed through water that makes splashes.");
   registerField("splashAngle", TypeF32, Offset(splashAngle, PlayerData),
                 "Largest angle from vertical motion, in degrees, that makes splashes.");
   registerField("splashFreqMod", TypeF32, Offset(splashFreqMod, PlayerData),
                 "Multiplied by the speed to give the number of splash particles.");
   registerField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, PlayerData),
                 "Least speed that makes splash particles.");
   registerField("bubbleEmitTime", TypeF32, Offset(bubbleEmitTime, PlayerData),
                 "Seconds of bubbles after the player enters water.");
   // Unlike the sounds, the emitters share one script name and are told apart by index, from 0 to
   // SplashEmitterCount - 1. The member behind the name is splashEmitterList.
   registerFieldElementsWithAccessors("splashEmitter", TypeParticleEmitterData,
                                      Offset(splashEmitterList, PlayerData),
                                      &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                                      SplashEmitterCount, "Emitters of the splash particles.");
   registerField("footstepSplashHeight", TypeF32, Offset(footstepSplashHeight, PlayerData),
                 "Water coverage below which FootShallowSound plays, and from which FootWadingSound plays.");
   // This and hardSplashSoundVelocity split entry speeds into three bands, so this one should be
   // the lower. With 5 and 10, entering at 3 plays impactWaterEasy, at 7 impactWaterMedium and at
   // 12 impactWaterHard.
   registerField("mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, PlayerData),
                 "Speed of entering water from which impactWaterMedium plays instead of impactWaterEasy.");
   registerField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, PlayerData),
                 "Speed of entering water from which impactWaterHard plays instead of impactWaterMedium.");
   registerField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, PlayerData),
                 "Speed of leaving water from which exitingWater plays.");
   endFieldGroup("Interaction: Splashes");

   beginFieldGroup("Interaction: Ground Impact");
   registerField("groundImpactMinSpeed", TypeF32, Offset(groundImpactMinSpeed, PlayerData),
                 "Speed of a landing from a fall that shakes the camera.");
   registerField("groundImpactShakeFreq", TypePoint3F, Offset(groundImpactShakeFreq, PlayerData),
                 "Frequency of that camera shake, per axis.");
   registerField("groundImpactShakeAmp", TypePoint3F, Offset(groundImpactShakeAmp, PlayerData),
                 "Amplitude of that camera shake, per axis.");
   registerField("groundImpactShakeDuration", TypeF32, Offset(groundImpactShakeDuration, PlayerData),
                 "Length of that camera shake, in seconds.");
   registerField("groundImpactShakeFalloff", TypeF32, Offset(groundImpactShakeFalloff, PlayerData),
                 "How fast that camera shake dies away over its length.");
   endFieldGroup("Interaction: Ground Impact");

   beginFieldGroup("Physics");
   registerField("physicsPlayerType", TypeString, Offset(physicsPlayerType, PlayerData),
                 "Name of a physics player type; stored and sent to clients, read by nothing else.");
   endFieldGroup("Physics");

   beginFieldGroup("First Person Arms");
   registerField("imageAnimPrefixFP", TypeCaseString, Offset(imageAnimPrefixFP, PlayerData),
                 "Prefix of the sequence names that mounted images play in first person.");
   // The array block and the field inside it are both given ArmSlots. The two counts must stay
   // equal so that the listed elements match the real size of shapeNameFP, and the array has to be
   // closed before the group around it.
   beginFieldArray("Mounted Images", ArmSlots);
   registerFieldElements("shapeNameFP", TypeShapeFilename, Offset(shapeNameFP, PlayerData), ArmSlots,
                         "Arm shape drawn in first person with the image mounted in the same slot.");
   endFieldArray("Mounted Images");
   endFieldGroup("First Person Arms");

   beginFieldGroup("Third Person");
   registerField("imageAnimPrefix", TypeCaseString, Offset(imageAnimPrefix, PlayerData),
                 "Prefix of the sequence names that mounted images play in third person.");
   registerField("allowImageStateAnimation", TypeBool, Offset(allowImageStateAnimation, PlayerData),
                 "Let mounted images ask the player to play a sequence.");
   endFieldGroup("Third Person");

   // Inherited fields are registered after the class's own here, whereas Player calls its parent
   // straight away because it adds none.
   Parent::initPersistFields();
}

// Player has no script fields of its own: tuning lives in the datablock, and the state of a single
// player is reached through the console methods below.
void Player::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Player);
   Parent::initPersistFields();
}

// Binds script variables to static members of Player. One value therefore applies to all players
// in the process, in contrast to the datablock fields, which can differ between kinds of player.
void Player::consoleInit()
{
   // The binding hands over the address of the static, so a script write changes the member
   // directly and C++ code sees the new value on its next read. The console type has to match the
   // member's C++ type, because the pointer is written through as that type.
   Con::bindTypedVariable("$player::renderMyPlayer", TypeBool, &sRenderMyPlayer, "Draw Player objects.");
   Con::bindTypedVariable("$player::renderMyItems", TypeBool, &sRenderMyItems,
                          "Draw the shapes mounted on players.");
   Con::bindTypedVariable("$player::renderCollision", TypeBool, &sRenderCollision,
                          "Draw each player's collision box.");
   // A float, because it is a fraction of a tick, while the maximum below is a whole number of
   // ticks. The two types should not be swapped.
   Con::bindTypedVariable("$player::minWarpTicks", TypeF32, &sMinWarpTicks,
                          "Fraction of a tick below which a client makes no catch-up warp.");
   Con::bindTypedVariable("$player::maxWarpTicks", TypeS32, &sMaxWarpTicks,
                          "Most ticks a client's catch-up warp to the server's position may take.");
   Con::bindTypedVariable("$player::maxPredictionTicks", TypeS32, &sMaxPredictionTicks,
                          "Ticks a client predicts ahead of the last move it received.");
   Con::bindTypedVariable("$player::maxImpulseVelocity", TypeF32, &sMaxImpulseVelocity,
                          "Largest change of velocity one impulse may give.");
   // The trigger variables hold the number of a move trigger, not its state. Changing one remaps
   // which input causes the action, for all players at once.
   Con::bindTypedVariable("$player::jumpTrigger", TypeS32, &sJumpTrigger, "Move trigger that jumps.");
   Con::bindTypedVariable("$player::crouchTrigger", TypeS32, &sCrouchTrigger, "Move trigger that crouches.");
   Con::bindTypedVariable("$player::proneTrigger", TypeS32, &sProneTrigger, "Move trigger that goes prone.");
   Con::bindTypedVariable("$player::sprintTrigger", TypeS32, &sSprintTrigger, "Move trigger that sprints.");
   Con::bindTypedVariable("$player::imageTrigger0", TypeS32, &sImageTrigger0,
                          "Move trigger that fires the image in slot 0.");
   Con::bindTypedVariable("$player::imageTrigger1", TypeS32, &sImageTrigger1,
                          "Move trigger that fires the image in slot 1, or the alternate fire of slot 0.");
   Con::bindTypedVariable("$player::jumpJetTrigger", TypeS32, &sJumpJetTrigger,
                          "Move trigger that jet jumps.");
   Con::bindTypedVariable("$player::vehicleDismountTrigger", TypeS32, &sVehicleDismountTrigger,
                          "Move trigger that dismounts.");
}

// --- queries -------------------------------------------------------------------------------------

const char* Player::getState()
{
   // The tests run from strongest to weakest and the first match wins. Anything other than Enabled
   // counts as dead, so a player destroyed while mounted reports "Dead" and not "Mounted".
   if (damageState != Enabled)
      return "Dead";
   // A mount known only by its persistent id is resolved first.
   if (hasMount())
      return "Mounted";
   // Reached only when the player is alive and not mounted, so a recovering player on a mount
   // still reports "Mounted".
   if (motionState == MotionRecover)
      return "Recover";
   // The catch-all for a living, unmounted player. Standing still also gives "Move", so this text
   // does not prove that the player is in motion.
   return "Move";
}

// Sorts a hit by height first and then by its place around the body. Both output pointers are
// written through without a check, so neither may be null. They receive string literals, which
// stay valid and must not be freed.
void Player::getDamageLocation(const Point3F& position, const char** location, const char** modifier)
{
   // The regions are laid out relative to the player, so the world position is brought into object
   // space first. The left, right, front and back names then stay correct whichever way the player
   // faces.
   const Point3F q = worldToObjectSpace(position);
   const F32 height = mObjBox.maxExtents.z - mObjBox.minExtents.z;
   const F32 width = mObjBox.maxExtents.x - mObjBox.minExtents.x;
   const F32 depth = mObjBox.maxExtents.y - mObjBox.minExtents.y;
   // Without a datablock the lines fall back to 0.55 and 0.85 of the height, so a hit can still be
   // named.
   const F32 torso = playerData ? playerData->boxTorsoPercentage : 0.55f;
   const F32 headLine = playerData ? playerData->boxHeadPercentage : 0.85f;
   // With the fallback shares, a box 2 units high has its lines at 1.1 and 1.7: a hit at 1.0 is
   // legs, at 1.5 torso and at 1.8 head. A hit exactly on a line belongs to the lower part. If the
   // head share is set below the torso share, the torso region vanishes, since whatever passes
   // this test is then legs.
   if (q.z <= height * torso || q.z <= height * headLine)
   {
      *location = q.z <= height * torso ? "legs" : "torso";
      // Legs and torso are divided into four corners by the signs of y and x. Zero counts as front
      // and as left, so a hit on the centre axis is "front_left", while x 0.2 and y -0.3 gives
      // "back_right".
      if (q.y >= 0.0f)
         *modifier = q.x <= 0.0f ? "front_left" : "front_right";
      else
         *modifier = q.x <= 0.0f ? "back_left" : "back_right";
      // The modifiers for legs and torso are complete here; the finer division below is used for
      // the head alone.
      return;
   }
   *location = "head";
   static const char* const grid[9] = {"left_back",   "middle_back",   "right_back",
                                       "left_middle", "middle_middle", "right_middle",
                                       "left_front",  "middle_front",  "right_front"};
   // The row comes from y against the width and the column from x against the depth.
   S32 cell;
   if (q.y < width * (playerData ? playerData->boxHeadBackPercentage : 0.0f))
      cell = 0;
   else if (q.y >= width * (playerData ? playerData->boxHeadFrontPercentage : 1.0f))
      cell = 3;
   else
      cell = 6;
   if (q.x < depth * (playerData ? playerData->boxHeadLeftPercentage : 0.0f))
      cell += 0;
   else if (q.x >= depth * (playerData ? playerData->boxHeadRightPercentage : 1.0f))
      cell += 1;
   else
      cell += 2;
   *modifier = grid[cell];
}

// Counts the entries of the datablock's action list that are marked as death sequences. With ten
// actions of which three are marked, the result is 3. The count is made anew on each call, so it
// follows the list if that changes.
S32 Player::getNumDeathAnimations() const
{
   // A player without a datablock has no action list to walk, so it reports none instead of
   // dereferencing null.
   if (!playerData)
      return 0;
   S32 count = 0;
   for (U32 i = 0; i < playerData->actionCount; i++)
      if (playerData->actionList[i].isDeath)
         count++;
   return count;
}

// --- methods ---------------------------------------------------------------------------------------

DefineSimMethod(Player, allowAllPoses, void, (), , 0, 0,
                "Allows jumping, jet jumping, sprinting, crouching, going prone and swimming.\n")
{
   // Sets the six permission flags that the allow methods below set one at a time. Standing has no
   // flag and so cannot be forbidden this way. A new permission has to be added here too, or this
   // method would leave it as it was.
   object->jumpingAllowed = object->jetJumpingAllowed = object->sprintingAllowed = true;
   object->crouchingAllowed = object->proneAllowed = object->swimmingAllowed = true;
}

// The two numbers are the fewest and most words a script call may have, counting the method name
// and the object before the arguments. One required argument therefore gives 3 and 3. The other
// allow methods follow the same pattern.
DefineSimMethod(Player, allowCrouching, void, (bool state), , 3, 3,
                "Allows crouching when state is true and forbids it when false.\n")
{
   // Stores the permission and does nothing more: the current pose is not changed by this line.
   object->crouchingAllowed = state;
}

DefineSimMethod(Player, allowJetJumping, void, (bool state), , 3, 3,
                "Allows jet jumping when state is true and forbids it when false.\n")
{
   object->jetJumpingAllowed = state;
}

DefineSimMethod(Player, allowJumping, void, (bool state), , 3, 3,
                "Allows jumping when state is true and forbids it when false.\n")
{
   object->jumpingAllowed = state;
}

DefineSimMethod(Player, allowProne, void, (bool state), , 3, 3,
                "Allows going prone when state is true and forbids it when false.\n")
{
   object->proneAllowed = state;
}

DefineSimMethod(Player, allowSprinting, void, (bool state), , 3, 3,
                "Allows sprinting when state is true and forbids it when false.\n")
{
   object->sprintingAllowed = state;
}

DefineSimMethod(Player, allowSwimming, void, (bool state), , 3, 3,
                "Allows swimming when state is true and forbids it when false.\n")
{
   object->swimmingAllowed = state;
}

// Two required points, plus the method name and the object, make the word count 4. Each point is a
// single argument that holds three numbers, so script must pass it as one quoted string.
DefineSimMethod(Player, checkDismountPoint, bool, (Point3F oldPos, Point3F pos), , 4, 4,
                "Tells whether the player can leave its mount at pos: nothing lies between oldPos and pos, "
                "and the player's box fits at pos.\n@param oldPos where the player is now.\n@param pos where "
                "it would go.\n@return true when it fits.\n")
{
   return object->checkDismountPoint(oldPos, pos);
}

// Uses the same call with a null pointer that setControlObject makes when its argument is missing,
// so both ways of ending control behave alike.
DefineSimMethod(Player, clearControlObject, void, (), , 0, 0,
                "Stops the player controlling another object; its moves drive itself again.\n")
{
   object->assignControlObject(nullptr);
}

DefineSimMethod(Player, getControlObject, S32, (), , 0, 0,
                "Returns the id of the object this player controls, or 0 when none.\n")
{
   GameBase* control = object->controlObject();
   // Zero is the usual "no object" value in script, so the result can be tested directly as a
   // condition.
   return control ? S32(control->getId()) : 0;
}

// Joins the two results of Player::getDamageLocation into one string, because a script method
// returns a single value. A script splits it into words again: word 0 is the location and word 1
// the modifier. No modifier contains a space, which keeps that split reliable.
DefineSimMethod(Player, getDamageLocation, const char*, (Point3F pos), , 3, 3,
                "Names the part of the player nearest a world position, for damage.\n@param pos world "
                "position of the hit.\n@return \"location modifier\": the location is legs, torso or head; "
                "the modifier is a front/back and left/right corner, or a cell of the head.\n")
{
   const char* location = "";
   const char* modifier = "";
   object->getDamageLocation(pos, &location, &modifier);
   // The longest possible text, "head middle_middle", has 18 characters, so 128 leaves ample room,
   // and snprintf would cut longer text short rather than overrun.
   char buffer[128];
   std::snprintf(buffer, sizeof(buffer), "%s %s", location, modifier);
   // The local buffer ends with this method, so its address cannot be returned; the text goes out
   // through the console's return buffer instead.
   return Con::cstringToReturnBuffer(buffer);
}

// A script can use the result as the upper bound when picking a death sequence at random, but must
// handle 0 first, which also stands for a player without a datablock.
DefineSimMethod(Player, getNumDeathAnimations, S32, (), , 0, 0,
                "Returns how many death sequences the player's shape has.\n")
{
   return object->getNumDeathAnimations();
}

DefineSimMethod(Player, getPose, const char*, (), , 0, 0,
                "Returns the player's pose: Stand, Sprint, Crouch, Prone or Swim.\n")
{
   return object->poseName();
}

// When several conditions hold at once, the order of the tests in Player::getState decides which
// name is returned.
DefineSimMethod(Player, getState, const char*, (), , 0, 0, "Returns Dead, Mounted, Recover or Move.\n")
{
   return object->getState();
}

// The name is required and the two flags are optional, so a call has 3 to 5 words. A call with
// just a name plays the sequence with hold false and fsp true. To change fsp, a script must also
// give hold, as arguments are matched by position.
DefineSimMethod(
    Player, setActionThread, bool, (const char* name, bool hold, bool fsp), (false, true), 3, 5,
    "Plays a named action sequence on the player.\n@param name sequence name.\n@param hold stay on the last "
    "frame when the sequence ends.\n@param fsp let the sequence move the spine in first-person view too, and "
    "play it on the server.\n@return true when the player's shape has the sequence.\n")
{
   // The third argument is fixed at true and is not offered to script, so the script's own third
   // argument, fsp, arrives as the fourth here.
   return object->setActionThreadByName(name, hold, true, fsp);
}

// A false result does not have to mean failure: asking for the sequence that is already playing
// gives false as well, so a script should not treat it as an error.
DefineSimMethod(
    Player, setArmThread, bool, (const char* name), , 3, 3,
    "Sets the sequence that poses the arms; it follows the player's pitch.\n@param name sequence "
    "name.\n@return true when the arm sequence changed; false when the shape lacks it or already plays it.\n")
{
   return object->setArmThreadByName(name);
}

// False covers two outcomes that leave different states behind. Only a missing object is certain
// to clear control, and only a refused one writes to the console log.
DefineSimMethod(Player, setControlObject, bool, (ShapeBase * obj), , 3, 3,
                "Makes the player's moves drive another object.\n@param obj the object to control.\n@return "
                "true when it now controls obj; false when obj is not found (control is then cleared) or "
                "when it would make a control loop.\n")
{
   // An id or name that resolves to nothing arrives as null. Passing 0 is thus a way to release
   // control, but a mistyped name also ends whatever control was in force, without a message.
   if (!obj)
   {
      object->assignControlObject(nullptr);
      return false;
   }
   // takeControlOf can refuse, so its result has to be checked before success is reported. A loop
   // would arise if, for instance, two players were each set to control the other, leaving no
   // object at the end to receive the moves.
   if (!object->takeControlOf(obj))
   {
      Con::errorPrintf("Player::setControlObject - control loop refused");
      return false;
   }
   return true;
}
