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
#include "gameObjects/effects/effectData.h"
#include "gameObjects/player/player.h"
#include "lighting/common/decalData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(PlayerData);
IMPLEMENT_CO_NETOBJECT_V1(Player);
SIM_REF_TYPE(PlayerData);
SIM_REF_TYPE(Player);
DefineSimCreateExport(PlayerData);
DefineSimCreateExport(Player);
ConsoleDocClass(PlayerData, "Defines properties for a Player object.");
ConsoleDocClass(Player, "A client-controllable player character.");

OBJECT_POINTER_CONSOLE_TYPE(PlayerData)
OBJECT_POINTER_CONSOLE_TYPE(Player)

namespace
{
const EngineEnumTable::Value kPoseValues[] = {
    {StandPose, "Stand", "Standard movement pose.\n"},
    {SprintPose, "Sprint", "Sprinting pose.\n"},
    {CrouchPose, "Crouch", "Crouch pose.\n"},
    {PronePose, "Prone", "Prone pose.\n"},
    {SwimPose, "Swim", "Swimming pose.\n"},
};
const EngineEnumTable kPoseTable = {NumPoses, kPoseValues};

const EngineTypeInfo* engineTypePlayerPose()
{
   static EngineZeroedTypeInfo type("PlayerPose", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "The pose of the Player.", EngineTypeInstantiable, nullptr, &kPoseTable);
   return &type;
}

typedef void (*PlayerObjectHost)(SimObject* data, SimObject* player);
typedef void (*PlayerPoseHost)(SimObject* data, SimObject* player, const char* oldPose, const char* newPose);
typedef void (*PlayerEnterLiquidHost)(SimObject* data, SimObject* player, F32 coverage, const char* type);
typedef void (*PlayerLeaveLiquidHost)(SimObject* data, SimObject* player, const char* type);

const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
} // namespace

const char* Player::poseText(S32 pose)
{
   const EngineEnumTable::Value* entry = kPoseTable.findByValue(pose);
   return entry ? entry->name : "";
}

S32 TypePlayerPose = -1;
static EnumConsoleType<S32> sPlayerPose(&TypePlayerPose, "TypePlayerPose", engineTypePlayerPose());

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(PlayerData, onPoseChange, PlayerPoseHost, ( Player* obj, const char* oldPose, const char* newPose ), "Called when the player changes poses.");
DefineSimCallbackSlot(PlayerData, onStartSwim, PlayerObjectHost, ( Player* obj ), "Called when the player starts swimming.");
DefineSimCallbackSlot(PlayerData, onStopSwim, PlayerObjectHost, ( Player* obj ), "Called when the player stops swimming.");
DefineSimCallbackSlot(PlayerData, onStartSprintMotion, PlayerObjectHost, ( Player* obj ), "Called when the player starts moving while in a Sprint pose.");
DefineSimCallbackSlot(PlayerData, onStopSprintMotion, PlayerObjectHost, ( Player* obj ), "Called when the player stops moving while in a Sprint pose.");
DefineSimCallbackSlot(PlayerData, doDismount, PlayerObjectHost, ( Player* obj ), "Called when attempting to dismount the player from a vehicle.");
DefineSimCallbackSlot(PlayerData, onEnterLiquid, PlayerEnterLiquidHost, ( Player* obj, F32 coverage, const char* type ), "Called when the player enters a liquid.");
DefineSimCallbackSlot(PlayerData, onLeaveLiquid, PlayerLeaveLiquidHost, ( Player* obj, const char* type ), "Called when the player leaves a liquid.");
DefineSimCallbackSlot(PlayerData, animationDone, PlayerObjectHost, ( Player* obj ), "Called on the server when a scripted animation completes.");
DefineSimCallbackSlot(PlayerData, onEnterMissionArea, PlayerObjectHost, ( Player* obj ), "Called when the player enters the mission area.");
DefineSimCallbackSlot(PlayerData, onLeaveMissionArea, PlayerObjectHost, ( Player* obj ), "Called when the player leaves the mission area.");
// clang-format on

// --- the datablock's callbacks -----------------------------------------------------------------

namespace
{
void raise(PlayerObjectHost host, PlayerData* data, Player* player, const char* name)
{
   if (host)
      host(data, player);
   else if (data->isProperlyAdded())
      Con::executeMethod1(data, name, idText(player));
}
} // namespace

void PlayerData::invokeScriptOnPoseChange(Player* player, const char* oldPose, const char* newPose)
{
   if (cbPlayerData_onPoseChange)
      cbPlayerData_onPoseChange(this, player, oldPose, newPose);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onPoseChange", idText(player), oldPose, newPose);
}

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

void PlayerData::invokeScriptDoDismount(Player* player)
{
   raise(cbPlayerData_doDismount, this, player, "doDismount");
}

void PlayerData::invokeScriptOnEnterLiquid(Player* player, F32 coverage, const char* type)
{
   if (cbPlayerData_onEnterLiquid)
   {
      cbPlayerData_onEnterLiquid(this, player, coverage, type);
      return;
   }
   if (!isProperlyAdded())
      return;
   char coverageText[32];
   std::snprintf(coverageText, sizeof(coverageText), "%.9g", F64(coverage));
   Con::executeMethod3(this, "onEnterLiquid", idText(player), coverageText, type);
}

void PlayerData::invokeScriptOnLeaveLiquid(Player* player, const char* type)
{
   if (cbPlayerData_onLeaveLiquid)
      cbPlayerData_onLeaveLiquid(this, player, type);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveLiquid", idText(player), type);
}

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

void PlayerData::invokeScriptAiCallback(Player* player, const char* name)
{
   if (isProperlyAdded())
      Con::executeMethod1(this, name, idText(player));
}

// --- fields --------------------------------------------------------------------------------------

void PlayerData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PlayerData);
   registerField("pickupRadius", TypeF32, Offset(pickupRadius, PlayerData),
                 "Radius around the player to collide with Items in the scene (on server).");
   registerField("maxTimeScale", TypeF32, Offset(maxTimeScale, PlayerData),
                 "Maximum time scale for action animations.");

   beginFieldGroup("Camera");
   registerField("renderFirstPerson", TypeBool, Offset(renderFirstPerson, PlayerData),
                 "Flag controlling whether to render the player shape in first person view.");
   registerField("minLookAngle", TypeF32, Offset(minLookAngle, PlayerData),
                 "Lowest angle (in radians) the player can look.");
   registerField("maxLookAngle", TypeF32, Offset(maxLookAngle, PlayerData),
                 "Highest angle (in radians) the player can look.");
   registerField(
       "maxFreelookAngle", TypeF32, Offset(maxFreelookAngle, PlayerData),
       "Defines the maximum left and right angles (in radians) the player can look in freelook mode.");
   endFieldGroup("Camera");

   beginFieldGroup("Movement");
   registerField("maxStepHeight", TypeF32, Offset(maxStepHeight, PlayerData),
                 "Maximum height the player can step up.");
   registerField("runForce", TypeF32, Offset(runForce, PlayerData),
                 "Force used to accelerate the player when running.");
   registerField("runEnergyDrain", TypeF32, Offset(runEnergyDrain, PlayerData),
                 "Energy value drained each tick that the player is moving.");
   registerField("minRunEnergy", TypeF32, Offset(minRunEnergy, PlayerData),
                 "Minimum energy level required to run or swim.");
   registerField("maxForwardSpeed", TypeF32, Offset(maxForwardSpeed, PlayerData),
                 "Maximum forward speed when running.");
   registerField("maxBackwardSpeed", TypeF32, Offset(maxBackwardSpeed, PlayerData),
                 "Maximum backward speed when running.");
   registerField("maxSideSpeed", TypeF32, Offset(maxSideSpeed, PlayerData),
                 "Maximum sideways speed when running.");
   registerField("runSurfaceAngle", TypeF32, Offset(runSurfaceAngle, PlayerData),
                 "Maximum angle from vertical (in degrees) the player can run up.");
   registerField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, PlayerData),
                 "Minimum impact speed to apply falling damage.");
   registerField("minLateralImpactSpeed", TypeF32, Offset(minLateralImpactSpeed, PlayerData),
                 "Minimum impact speed to apply non-falling damage.");
   registerField("horizMaxSpeed", TypeF32, Offset(horizMaxSpeed, PlayerData), "Maximum horizontal speed.");
   registerField("horizResistSpeed", TypeF32, Offset(horizResistSpeed, PlayerData),
                 "Horizontal speed at which resistance will take place.");
   registerField("horizResistFactor", TypeF32, Offset(horizResistFactor, PlayerData),
                 "Factor of resistance once horizResistSpeed has been reached.");
   registerField("upMaxSpeed", TypeF32, Offset(upMaxSpeed, PlayerData), "Maximum upwards speed.");
   registerField("upResistSpeed", TypeF32, Offset(upResistSpeed, PlayerData),
                 "Upwards speed at which resistance will take place.");
   registerField("upResistFactor", TypeF32, Offset(upResistFactor, PlayerData),
                 "Factor of resistance once upResistSpeed has been reached.");
   endFieldGroup("Movement");

   beginFieldGroup("Movement: Jumping");
   registerField("jumpForce", TypeF32, Offset(jumpForce, PlayerData),
                 "Force used to accelerate the player when a jump is initiated.");
   registerField("jumpEnergyDrain", TypeF32, Offset(jumpEnergyDrain, PlayerData),
                 "Energy level drained each time the player jumps.");
   registerField("minJumpEnergy", TypeF32, Offset(minJumpEnergy, PlayerData),
                 "Minimum energy level required to jump.");
   registerField("minJumpSpeed", TypeF32, Offset(minJumpSpeed, PlayerData), "Minimum speed needed to jump.");
   registerField("maxJumpSpeed", TypeF32, Offset(maxJumpSpeed, PlayerData),
                 "Maximum vertical speed before the player can no longer jump.");
   registerField("jumpSurfaceAngle", TypeF32, Offset(jumpSurfaceAngle, PlayerData),
                 "Angle from vertical (in degrees) where the player can jump.");
   registerField("jumpDelay", TypeS32, Offset(jumpDelay, PlayerData),
                 "Delay time in number of ticks ticks between jumps.");
   registerField("airControl", TypeF32, Offset(airControl, PlayerData),
                 "Amount of movement control the player has when in the air.");
   registerField("jumpTowardsNormal", TypeBool, Offset(jumpTowardsNormal, PlayerData),
                 "Controls the direction of the jump impulse.");
   endFieldGroup("Movement: Jumping");

   beginFieldGroup("Movement: Sprinting");
   registerField("sprintForce", TypeF32, Offset(sprintForce, PlayerData),
                 "Force used to accelerate the player when sprinting.");
   registerField("sprintEnergyDrain", TypeF32, Offset(sprintEnergyDrain, PlayerData),
                 "Energy value drained each tick that the player is sprinting.");
   registerField("minSprintEnergy", TypeF32, Offset(minSprintEnergy, PlayerData),
                 "Minimum energy level required to sprint.");
   registerField("maxSprintForwardSpeed", TypeF32, Offset(maxSprintForwardSpeed, PlayerData),
                 "Maximum forward speed when sprinting.");
   registerField("maxSprintBackwardSpeed", TypeF32, Offset(maxSprintBackwardSpeed, PlayerData),
                 "Maximum backward speed when sprinting.");
   registerField("maxSprintSideSpeed", TypeF32, Offset(maxSprintSideSpeed, PlayerData),
                 "Maximum sideways speed when sprinting.");
   registerField("sprintStrafeScale", TypeF32, Offset(sprintStrafeScale, PlayerData),
                 "Amount to scale strafing motion vector while sprinting.");
   registerField("sprintYawScale", TypeF32, Offset(sprintYawScale, PlayerData),
                 "Amount to scale yaw motion while sprinting.");
   registerField("sprintPitchScale", TypeF32, Offset(sprintPitchScale, PlayerData),
                 "Amount to scale pitch motion while sprinting.");
   registerField("sprintCanJump", TypeBool, Offset(sprintCanJump, PlayerData),
                 "Can the player jump while sprinting.");
   endFieldGroup("Movement: Sprinting");

   beginFieldGroup("Movement: Swimming");
   registerField("swimForce", TypeF32, Offset(swimForce, PlayerData),
                 "Force used to accelerate the player when swimming.");
   registerField("maxUnderwaterForwardSpeed", TypeF32, Offset(maxUnderwaterForwardSpeed, PlayerData),
                 "Maximum forward speed when underwater.");
   registerField("maxUnderwaterBackwardSpeed", TypeF32, Offset(maxUnderwaterBackwardSpeed, PlayerData),
                 "Maximum backward speed when underwater.");
   registerField("maxUnderwaterSideSpeed", TypeF32, Offset(maxUnderwaterSideSpeed, PlayerData),
                 "Maximum sideways speed when underwater.");
   endFieldGroup("Movement: Swimming");

   beginFieldGroup("Movement: Crouching");
   registerField("crouchForce", TypeF32, Offset(crouchForce, PlayerData),
                 "Force used to accelerate the player when crouching.");
   registerField("maxCrouchForwardSpeed", TypeF32, Offset(maxCrouchForwardSpeed, PlayerData),
                 "Maximum forward speed when crouching.");
   registerField("maxCrouchBackwardSpeed", TypeF32, Offset(maxCrouchBackwardSpeed, PlayerData),
                 "Maximum backward speed when crouching.");
   registerField("maxCrouchSideSpeed", TypeF32, Offset(maxCrouchSideSpeed, PlayerData),
                 "Maximum sideways speed when crouching.");
   endFieldGroup("Movement: Crouching");

   beginFieldGroup("Movement: Prone");
   registerField("proneForce", TypeF32, Offset(proneForce, PlayerData),
                 "Force used to accelerate the player when prone (laying down).");
   registerField("maxProneForwardSpeed", TypeF32, Offset(maxProneForwardSpeed, PlayerData),
                 "Maximum forward speed when prone (laying down).");
   registerField("maxProneBackwardSpeed", TypeF32, Offset(maxProneBackwardSpeed, PlayerData),
                 "Maximum backward speed when prone (laying down).");
   registerField("maxProneSideSpeed", TypeF32, Offset(maxProneSideSpeed, PlayerData),
                 "Maximum sideways speed when prone (laying down).");
   endFieldGroup("Movement: Prone");

   beginFieldGroup("Movement: Jetting");
   registerField("jetJumpForce", TypeF32, Offset(jetJumpForce, PlayerData),
                 "Force used to accelerate the player when a jet jump is initiated.");
   registerField("jetJumpEnergyDrain", TypeF32, Offset(jetJumpEnergyDrain, PlayerData),
                 "Energy level drained each time the player jet jumps.");
   registerField("jetMinJumpEnergy", TypeF32, Offset(jetMinJumpEnergy, PlayerData),
                 "Minimum energy level required to jet jump.");
   registerField("jetMinJumpSpeed", TypeF32, Offset(jetMinJumpSpeed, PlayerData),
                 "Minimum speed needed to jet jump.");
   registerField("jetMaxJumpSpeed", TypeF32, Offset(jetMaxJumpSpeed, PlayerData),
                 "Maximum vertical speed before the player can no longer jet jump.");
   registerField("jetJumpSurfaceAngle", TypeF32, Offset(jetJumpSurfaceAngle, PlayerData),
                 "Angle from vertical (in degrees) where the player can jet jump.");
   endFieldGroup("Movement: Jetting");

   beginFieldGroup("Falling");
   registerField("fallingSpeedThreshold", TypeF32, Offset(fallingSpeedThreshold, PlayerData),
                 "Downward speed at which we consider the player falling.");
   registerField("recoverDelay", TypeS32, Offset(recoverDelay, PlayerData),
                 "Number of ticks for the player to recover from falling.");
   registerField("recoverRunForceScale", TypeF32, Offset(recoverRunForceScale, PlayerData),
                 "Scale factor applied to runForce while in the recover state.");
   registerField("landSequenceTime", TypeF32, Offset(landSequenceTime, PlayerData),
                 "Time of land sequence play back when using new recover system.");
   registerField("transitionToLand", TypeBool, Offset(transitionToLand, PlayerData),
                 "When going from a fall to a land, should we transition between the two.");
   endFieldGroup("Falling");

   beginFieldGroup("Collision");
   registerField("boundingBox", TypePoint3F, Offset(boxSize, PlayerData),
                 "Size of the bounding box used by the player for collision.");
   registerField("crouchBoundingBox", TypePoint3F, Offset(crouchBoxSize, PlayerData),
                 "Collision bounding box used when the player is crouching.");
   registerField("proneBoundingBox", TypePoint3F, Offset(proneBoxSize, PlayerData),
                 "Collision bounding box used when the player is prone (laying down).");
   registerField("swimBoundingBox", TypePoint3F, Offset(swimBoxSize, PlayerData),
                 "Collision bounding box used when the player is swimming.");
   registerField("boxHeadPercentage", TypeF32, Offset(boxHeadPercentage, PlayerData),
                 "Percentage of the player's bounding box height that represents the head.");
   registerField("boxTorsoPercentage", TypeF32, Offset(boxTorsoPercentage, PlayerData),
                 "Percentage of the player's bounding box height that represents the torso.");
   registerField("boxHeadLeftPercentage", TypeF32, Offset(boxHeadLeftPercentage, PlayerData),
                 "Percentage of the player's bounding box width that represents the left side of the head.");
   registerField("boxHeadRightPercentage", TypeF32, Offset(boxHeadRightPercentage, PlayerData),
                 "Percentage of the player's bounding box width that represents the right side of the head.");
   registerField("boxHeadBackPercentage", TypeF32, Offset(boxHeadBackPercentage, PlayerData),
                 "Percentage of the player's bounding box depth that represents the back side of the head.");
   registerField("boxHeadFrontPercentage", TypeF32, Offset(boxHeadFrontPercentage, PlayerData),
                 "Percentage of the player's bounding box depth that represents the front side of the head.");
   endFieldGroup("Collision");

   beginFieldGroup("Interaction: Footsteps");
   registerField("footPuffEmitter", TypeParticleEmitterData, Offset(footPuffEmitter, PlayerData),
                 "Particle emitter used to generate footpuffs (particles created as the player walks along "
                 "the ground).");
   registerField("footPuffNumParts", TypeS32, Offset(footPuffNumParts, PlayerData),
                 "Number of footpuff particles to generate each step.");
   registerField("footPuffRadius", TypeF32, Offset(footPuffRadius, PlayerData),
                 "Particle creation radius for footpuff particles.");
   registerField("dustEmitter", TypeParticleEmitterData, Offset(dustEmitter, PlayerData),
                 "Emitter used to generate dust particles.");
   registerField("decalData", TypeDecalData, Offset(decalData, PlayerData),
                 "Decal to place on the ground for player footsteps.");
   registerField("decalOffset", TypeF32, Offset(decalOffset, PlayerData),
                 "Distance from the center of the model to the right foot.");
   endFieldGroup("Interaction: Footsteps");

   beginFieldGroup("Interaction: Sounds");
   static const char* const soundFields[MaxSounds] = {
       "FootSoftSound",      "FootHardSound",    "FootMetalSound",      "FootSnowSound",
       "FootShallowSound",   "FootWadingSound",  "FootUnderwaterSound", "FootBubblesSound",
       "movingBubblesSound", "waterBreathSound", "impactSoftSound",     "impactHardSound",
       "impactMetalSound",   "impactSnowSound",  "impactWaterEasy",     "impactWaterMedium",
       "impactWaterHard",    "exitingWater"};
   for (S32 i = 0; i < MaxSounds; i++)
      registerField(soundFields[i], TypeSFXTrackName, Offset(sound, PlayerData) + i * sizeof(SFXTrack*), "");
   endFieldGroup("Interaction: Sounds");

   beginFieldGroup("Interaction: Splashes");
   registerField("splash", TypeSplashData, Offset(splash, PlayerData),
                 "SplashData datablock used to create splashes when the player moves through water.");
   registerField("splashVelocity", TypeF32, Offset(splashVelocity, PlayerData),
                 "Minimum velocity when moving through water to generate splashes.");
   registerField("splashAngle", TypeF32, Offset(splashAngle, PlayerData),
                 "Maximum angle (in degrees) from pure vertical movement in water to generate splashes.");
   registerField("splashFreqMod", TypeF32, Offset(splashFreqMod, PlayerData),
                 "Multipled by speed to determine the number of splash particles to generate.");
   registerField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, PlayerData),
                 "Minimum speed to generate splash particles.");
   registerField("bubbleEmitTime", TypeF32, Offset(bubbleEmitTime, PlayerData),
                 "Time in seconds to generate bubble particles after entering the water.");
   registerFieldElements("splashEmitter", TypeParticleEmitterData, Offset(splashEmitterList, PlayerData),
                         SplashEmitterCount, "Particle emitters used to generate splash particles.");
   registerField("footstepSplashHeight", TypeF32, Offset(footstepSplashHeight, PlayerData),
                 "Water coverage level to choose between FootShallowSound and FootWadingSound.");
   registerField("mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, PlayerData),
                 "Minimum velocity when entering the water for choosing between the impactWaterEasy and "
                 "impactWaterMedium sounds to play.");
   registerField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, PlayerData),
                 "Minimum velocity when entering the water for choosing between the impactWaterMedium and "
                 "impactWaterHard sound to play.");
   registerField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, PlayerData),
                 "Minimum velocity when leaving the water for the exitingWater sound to play.");
   endFieldGroup("Interaction: Splashes");

   beginFieldGroup("Interaction: Ground Impact");
   registerField("groundImpactMinSpeed", TypeF32, Offset(groundImpactMinSpeed, PlayerData),
                 "Minimum falling impact speed to apply damage and initiate the camera shaking effect.");
   registerField("groundImpactShakeFreq", TypePoint3F, Offset(groundImpactShakeFreq, PlayerData),
                 "Frequency of the camera shake effect after falling.");
   registerField("groundImpactShakeAmp", TypePoint3F, Offset(groundImpactShakeAmp, PlayerData),
                 "Amplitude of the camera shake effect after falling.");
   registerField("groundImpactShakeDuration", TypeF32, Offset(groundImpactShakeDuration, PlayerData),
                 "Duration (in seconds) of the camera shake effect after falling.");
   registerField("groundImpactShakeFalloff", TypeF32, Offset(groundImpactShakeFalloff, PlayerData),
                 "Falloff factor of the camera shake effect after falling.");
   endFieldGroup("Interaction: Ground Impact");

   beginFieldGroup("Physics");
   registerField("physicsPlayerType", TypeString, Offset(physicsPlayerType, PlayerData),
                 "Specifies the type of physics used by the player.");
   endFieldGroup("Physics");

   beginFieldGroup("First Person Arms");
   registerField("imageAnimPrefixFP", TypeCaseString, Offset(imageAnimPrefixFP, PlayerData),
                 "Optional prefix to all mounted image animation sequences in first person.");
   beginFieldArray("Mounted Images", ArmSlots);
   registerFieldElements("shapeNameFP", TypeShapeFilename, Offset(shapeNameFP, PlayerData), ArmSlots,
                         "File name of this player's shape that will be used in conjunction with the "
                         "corresponding mounted image.");
   endFieldArray("Mounted Images");
   endFieldGroup("First Person Arms");

   beginFieldGroup("Third Person");
   registerField("imageAnimPrefix", TypeCaseString, Offset(imageAnimPrefix, PlayerData),
                 "Optional prefix to all mounted image animation sequences in third person.");
   registerField("allowImageStateAnimation", TypeBool, Offset(allowImageStateAnimation, PlayerData),
                 "Allow mounted images to request a sequence be played on the Player.");
   endFieldGroup("Third Person");

   Parent::initPersistFields();
}

void Player::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Player);
   Parent::initPersistFields();
}

void Player::consoleInit()
{
   Con::bindTypedVariable("$player::renderMyPlayer", TypeBool, &sRenderMyPlayer,
                          "@brief Determines if the player is rendered or not.\n");
   Con::bindTypedVariable("$player::renderMyItems", TypeBool, &sRenderMyItems,
                          "@brief Determines if mounted shapes are rendered or not.\n");
   Con::bindTypedVariable("$player::renderCollision", TypeBool, &sRenderCollision,
                          "@brief Determines if the player's collision mesh should be rendered.\n");
   Con::bindTypedVariable("$player::minWarpTicks", TypeF32, &sMinWarpTicks,
                          "@brief Fraction of tick at which instant warp occures on the client.\n");
   Con::bindTypedVariable(
       "$player::maxWarpTicks", TypeS32, &sMaxWarpTicks,
       "@brief When a warp needs to occur due to the client being too far off from the "
       "server, this is the maximum number of ticks we'll allow the client to warp to catch "
       "up.\n");
   Con::bindTypedVariable("$player::maxPredictionTicks", TypeS32, &sMaxPredictionTicks,
                          "@brief Maximum number of ticks to predict on the client from the last known move "
                          "obtained from the server.\n");
   Con::bindTypedVariable("$player::maxImpulseVelocity", TypeF32, &sMaxImpulseVelocity,
                          "@brief The maximum velocity allowed due to a single impulse.\n");
   Con::bindTypedVariable("$player::jumpTrigger", TypeS32, &sJumpTrigger,
                          "@brief The move trigger index used for player jumping.\n");
   Con::bindTypedVariable("$player::crouchTrigger", TypeS32, &sCrouchTrigger,
                          "@brief The move trigger index used for player crouching.\n");
   Con::bindTypedVariable("$player::proneTrigger", TypeS32, &sProneTrigger,
                          "@brief The move trigger index used for player prone pose.\n");
   Con::bindTypedVariable("$player::sprintTrigger", TypeS32, &sSprintTrigger,
                          "@brief The move trigger index used for player sprinting.\n");
   Con::bindTypedVariable("$player::imageTrigger0", TypeS32, &sImageTrigger0,
                          "@brief The move trigger index used to trigger mounted image 0.\n");
   Con::bindTypedVariable(
       "$player::imageTrigger1", TypeS32, &sImageTrigger1,
       "@brief The move trigger index used to trigger mounted image 1 or alternate fire on "
       "mounted image 0.\n");
   Con::bindTypedVariable("$player::jumpJetTrigger", TypeS32, &sJumpJetTrigger,
                          "@brief The move trigger index used for player jump jetting.\n");
   Con::bindTypedVariable("$player::vehicleDismountTrigger", TypeS32, &sVehicleDismountTrigger,
                          "@brief The move trigger index used to dismount player.\n");
}

// --- queries -------------------------------------------------------------------------------------

const char* Player::getState()
{
   if (damageState != Enabled)
      return "Dead";
   if (mountParent())
      return "Mounted";
   if (motionState == MotionRecover)
      return "Recover";
   return "Move";
}

void Player::getDamageLocation(const Point3F& position, const char** location, const char** modifier)
{
   const Point3F q = worldToObjectSpace(position);
   const F32 height = mObjBox.maxExtents.z - mObjBox.minExtents.z;
   const F32 width = mObjBox.maxExtents.x - mObjBox.minExtents.x;
   const F32 depth = mObjBox.maxExtents.y - mObjBox.minExtents.y;
   const F32 torso = playerData ? playerData->boxTorsoPercentage : 0.55f;
   const F32 headLine = playerData ? playerData->boxHeadPercentage : 0.85f;
   if (q.z <= height * torso || q.z <= height * headLine)
   {
      *location = q.z <= height * torso ? "legs" : "torso";
      if (q.y >= 0.0f)
         *modifier = q.x <= 0.0f ? "front_left" : "front_right";
      else
         *modifier = q.x <= 0.0f ? "back_left" : "back_right";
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

S32 Player::getNumDeathAnimations() const
{
   if (!playerData)
      return 0;
   S32 count = 0;
   for (U32 i = 0; i < playerData->actionCount; i++)
      if (playerData->actionList[i].isDeath)
         count++;
   return count;
}

// --- methods ---------------------------------------------------------------------------------------

DefineSimMethod(Player, allowAllPoses, void, (), , 0, 0, "@brief Allow all poses a chance to occur.\n")
{
   object->jumpingAllowed = object->jetJumpingAllowed = object->sprintingAllowed = true;
   object->crouchingAllowed = object->proneAllowed = object->swimmingAllowed = true;
}

DefineSimMethod(Player, allowCrouching, void, (bool state), , 3, 3,
                "@brief Set if the Player is allowed to crouch.\n")
{
   object->crouchingAllowed = state;
}

DefineSimMethod(Player, allowJetJumping, void, (bool state), , 3, 3,
                "@brief Set if the Player is allowed to jet jump.\n")
{
   object->jetJumpingAllowed = state;
}

DefineSimMethod(Player, allowJumping, void, (bool state), , 3, 3,
                "@brief Set if the Player is allowed to jump.\n")
{
   object->jumpingAllowed = state;
}

DefineSimMethod(Player, allowProne, void, (bool state), , 3, 3,
                "@brief Set if the Player is allowed to go prone.\n")
{
   object->proneAllowed = state;
}

DefineSimMethod(Player, allowSprinting, void, (bool state), , 3, 3,
                "@brief Set if the Player is allowed to sprint.\n")
{
   object->sprintingAllowed = state;
}

DefineSimMethod(Player, allowSwimming, void, (bool state), , 3, 3,
                "@brief Set if the Player is allowed to swim.\n")
{
   object->swimmingAllowed = state;
}

DefineSimMethod(Player, checkDismountPoint, bool, (Point3F oldPos, Point3F pos), , 4, 4,
                "@brief Check if it is safe to dismount at this position.\n")
{
   return object->checkDismountPoint(oldPos, pos);
}

DefineSimMethod(Player, clearControlObject, void, (), , 0, 0,
                "@brief Clears the player's current control object.\n")
{
   object->assignControlObject(nullptr);
}

DefineSimMethod(Player, getControlObject, S32, (), , 0, 0,
                "@brief Get the current object we are controlling.\n")
{
   GameBase* control = object->controlObject();
   return control ? S32(control->getId()) : 0;
}

DefineSimMethod(Player, getDamageLocation, const char*, (Point3F pos), , 3, 3,
                "@brief Get the named damage location and modifier for a given world position.\n")
{
   const char* location = "";
   const char* modifier = "";
   object->getDamageLocation(pos, &location, &modifier);
   char buffer[128];
   std::snprintf(buffer, sizeof(buffer), "%s %s", location, modifier);
   return Con::cstringToReturnBuffer(buffer);
}

DefineSimMethod(Player, getNumDeathAnimations, S32, (), , 0, 0,
                "@brief Get the number of death animations available to this player.\n")
{
   return object->getNumDeathAnimations();
}

DefineSimMethod(Player, getPose, const char*, (), , 0, 0,
                "@brief Get the name of the player's current pose.\n")
{
   return object->poseName();
}

DefineSimMethod(Player, getState, const char*, (), , 0, 0,
                "@brief Get the name of the player's current state.\n")
{
   return object->getState();
}

DefineSimMethod(Player, setActionThread, bool, (const char* name, bool hold, bool fsp), (false, true), 3, 5,
                "@brief Set the main action sequence to play for this player.\n")
{
   return object->setActionThreadByName(name, hold, true, fsp);
}

DefineSimMethod(Player, setArmThread, bool, (const char* name), , 3, 3,
                "@brief Set the sequence that controls the player's arms (dynamically adjusted to match "
                "look direction).\n")
{
   return object->setArmThreadByName(name);
}

DefineSimMethod(Player, setControlObject, bool, (ShapeBase * obj), , 3, 3,
                "@brief Set the object to be controlled by this player\n")
{
   if (!obj)
   {
      object->assignControlObject(nullptr);
      return false;
   }
   if (!object->takeControlOf(obj))
   {
      Con::errorPrintf("Player::setControlObject - control loop refused");
      return false;
   }
   return true;
}
