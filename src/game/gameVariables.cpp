/*
 * Holds the storage and starting values of the settings that C++ code and scripts share, then
 * gives the console the address, type and script name of each. Once bound, both sides work on the
 * same memory, so C++ code reads a setting as a plain global and sees what a script last wrote.
 * The integer constants take another route: they are written into the console as values and have
 * no global behind them here. Registration runs its body once per process, so the starting values
 * below are not restored by a later call. A new setting needs its definition, its binding and its
 * extern declaration kept in step by hand.
 */
#include "game/gameVariables.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "game/world/gamePlayerData.h"
#include "game/world/timelineVocabulary.h"
#include "math/mathTypes.h"

// Passed to buildPolygonSet wherever the background zones are cut, so changing it from a script
// affects the contours of every later cut there. Like the other plain bool, integer and float
// globals here, it has a constant initialiser and therefore holds its value before any file's
// load-time code runs.
bool gDefaultStrictSimple = false;
bool gForceNewPass = false;
bool gDisableCVPBatching = false;
S32 gForceOnlyRenderCVP = -1;
bool gOnlyordersOnSelWPMode = false;
bool gDebugRenderPlayerMuzzle = false;
// These three counters start at zero and are bound like the settings, so a script can write them
// as well as read them. Nothing in this file sets them back to zero.
S32 gNumVolumesRendered = 0;
S32 gNumVolumesRenderedSubmit = 0;
S32 gNumVolumesRenderedSubmitDone = 0;
// The one counter whose script name has a namespace: it is bound as DBG::cityObjectsRendered, so a
// search for the C++ name will not find its uses in scripts.
S32 gDBGCityObjectsRendered = 0;
// Registration assigns this same -1 again after binding, so a change of the starting value has to
// be made in both places.
F32 gFixWallWidth = -1.0f;
// Its components are x 2.5, y 10 and z 32. Being a class object, it may be constructed later than
// the plain numbers around it, so another file's load-time initialiser should not count on its
// value.
Point3F gShieldDefaultOffset = Point3F(2.5f, 10.0f, 32.0f);
F32 gShieldDeployOffset = 0.5f;
bool gDoubleKill = true;
bool gDebugPlanSelection = false;
bool gRenderBoxedLetters = true;
// Both sizes start at 7, so the extrusion is the same at the near and far ends until a script
// changes one of them.
F32 gHighlightMaxExtrudeSize = 7.0f;
F32 gHighlightMinExtrudeSize = 7.0f;
// With a start of 25 and a distance of 130, the change is complete at 25 + 130 = 155. The second
// value is a length added to the start, not an end position.
F32 gHighlightFadeStart = 25.0f;
F32 gHighlightFadeDistance = 130.0f;
bool gDebugWeaponFX = false;
bool gDebugGreebles = false;
bool gPlayEffectsOnlyWhenPlaying = true;
F32 gCityLineOffset = 0.0f;
bool gEnableWaypointWalls = false;
bool gEnableUnitRadius = false;
bool gScaleWallOutlineWidths = true;
// Starts null, so code that reads it before a script has set it must test the pointer before using
// the text.
StringTableEntry gGamePlayerDataDefaultPlayerPrefab = nullptr;
F32 gPlayerNumberSize = 20.0f;
F32 gPlayerIconSize = 12.0f;
F32 gPlayerIconSpacing = 1.0f;
F32 gMissionIconSize = 20.0f;
bool gDebugPlayerNames = false;
bool gScalePlayerAttachments = false;
bool gDebugTeamMaterials = false;
S32 gForceLightDebug = -1;
bool gDebugLights = false;
bool gDisableShadows = false;
bool gRejectBackfacingLightSurfaces = true;
// Red, green and blue of 0.1 give a nearly black grey, and the last component, alpha, is 1, so the
// colour is fully opaque.
ColorF gPlanDarkOverlapColor = ColorF(0.1f, 0.1f, 0.1f, 1.0f);
// The order display's aim-icon scroll and throw colours: scripts read and set them.
F32 gAimIconTextrureScrollStartDist = 2.0f;
// The start of 2 and this end of 20 leave a span of 18. Unlike the highlight's fade pair, this is
// an end position and not a length, so moving the start alone changes the span.
F32 gAimIconTextrureScrollEndDist = 20.0f;
// Negative, unlike the two distances before it. The spelling of these three names is also that of
// their script names, so renaming them in C++ and in the binding strings would cut off scripts
// that use them.
F32 gAimIconTextrureScrollLimit = -0.48f;
// Opaque white, which leaves a texture's own colours as they are when multiplied with it.
ColorF gValidThrowColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
// Opaque red: green and blue are zero, while alpha stays at 1 as in the valid colour.
ColorF gInvalidThrowColor = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
F32 gPlanMouseoverIconScale = 3.0f;
F32 gPlanOtherMouseoverIconScale = 3.0f;
// The s prefix does not mean file scope here: the header declares it extern, and its script name
// carries the same prefix.
Point3F sPlayerIconRenderOffset = Point3F(2.0f, 2.0f, 0.0f);
bool gPrintEstimatedWeaponMuzzleTransforms = false;
bool gDisableDeleteEnemyPlans = false;
F32 gMaxCamSpeedPerMs = 0.1f;
bool gUsePlanningCam = false;
bool gInCityView = false;
bool gEnableAnimDebugInfo = false;
F32 gMaxZoomOutCentreSpeed = 0.5f;
// One of the few debug switches that start on, so a script has to write false to turn it off.
bool gDebugProperPrefsPath = true;
bool gDebugPlans = false;
bool gThreadCharon = false;
bool gDebuggingAI = false;
bool gShowOtherAIPossiblePlans = false;
bool gThisIsAnAITestRun = false;
// Works as a pair with the number after it: a separate switch is needed because the number starts
// at 0, which cannot be told from a chosen 0.
bool gSeeSpecificAIPlan = false;
S32 gSpecificAIPlanToSee = 0;
bool gDebugAIShowPassable = false;
bool gEveryoneEngageOnAdvantage = false;
S32 gDebugAIPlayerId = -1;
// Starts true, so the first code to test it finds the work still to be done.
bool gNeedToRedoNavNodesAndGrid = true;
F32 gCityTextBorder = 0.0f;
F32 gCityTextIconSize = 0.0f;
F32 gPlayerDeathFadeLimit = 0.1f;
F32 gPlayerDeathFadeOutTime = 2.0f;
bool gInGambitView = false;
bool gGambitForIgnore = false;
// The match rules begin here, mixed with some other state. Nothing in this file puts them back
// between matches, so a rule set for one match stays in force until something writes it again.
bool gcmSeeSideunitPlansWhileUnaware = false;
bool gcmSeeSideunitPlansWhileTruce = false;
bool gcmIsTutorial = false;
bool gcmStealthAnyFireTripsAlarm = false;
bool gcmCantDeployLOSToEnemy = false;
bool gcmCantExit = false;
bool gUnawareSideunitsCalcAIInCaseOfAlert = false;
bool gcmAutomaticItemPickup = false;
bool gcmOnlyTeam1CanPickupItems = false;
bool gcmIsSinglePlayer = false;
bool gcmIndirectWeaponsCanOnlyFireOnce = false;
bool gcmIsMapMatch = false;
bool gcmSettingUpDeployments = false;
bool gcmLockCameraToGameZone = false;
// A second flag beside gcmLockCameraToGameZone, so the lock can be lifted for a while without
// losing the rule's own value.
bool gTempDisableLockCamera = false;
bool gDebugMissGenConsistancy = false;
bool gDebugMissGenCRWalls = false;
// While set, fillBands logs the name of each background zone just before adding it to the
// encounter. The cut-in zones are not logged, as fillCutIns does not test it.
bool gDebugMissGenCRBackground = false;
// A negative start cannot be confused with a time of 0. The value -1 is exact in floating point,
// so comparing it for equality is reliable.
F32 gAICantLeaveLotUntilTime = -1.0f;
bool gButtonsGenerallyDisabled = false;
bool gcmHasForwardDeployed = false;
bool gAICanReaquireTarget = false;
bool gAIStopsWithAdvantage = false;
bool gcmEasyMode = false;
bool gcmFogOfWarEnabled = false;
bool gcmEveryoneHas360Vis = false;
bool gcmGetItemsOfPeopleYouKill = false;
bool gcmDoTurnEndsWhenPlansEnd = false;
// Kept as a float although its starting value is whole, so its binding must stay TypeF32.
F32 gMaxLongTurnLength = 20000.0f;
bool gMissionEnded = false;
F32 gDefaultFogZoneHeight = 0.0f;
// The switch and the id after it are separate variables. Setting one from a script leaves the
// other as it was.
bool gDebugPlanForUnit = false;
S32 gDebugPlanForUnitId = -1;
bool gDebugFogOfWar = false;
bool gPlayerUnitsInvincible = false;
bool gLaissezFairePasting = false;
bool gIgnoreDoorsForPathing = false;
bool gcmNoBlowingUpFog = false;
bool gWaitingToDeployUnit = false;
bool gDebuggingTrans = false;
// Has no g prefix, and neither does its script name. As a global with a short plain name it is
// easily hidden by a local variable or parameter called the same.
bool inDev = false;
bool gCleaningUpMap = false;
bool gDuringTrans = false;
// One variable for each team instead of an array, so code that holds a team number has to choose
// between them itself.
F32 gcmBecomeAwareByTimeTeam1 = -1.0f;
F32 gcmBecomeAwareByTimeTeam2 = -1.0f;
// The teams are numbered 1 and 2, as in the constants PE::SelectedTeam1 and PE::SelectedTeam2, so
// the starting 0 names neither of them.
S32 gcmTeamWhichCanSeeOppPlans = 0;
bool cityTextDisabled = false;
bool gLogChangesToMap = false;
// Starts on, unlike the flags around it, so plan drawing does not depend on a script enabling it
// first.
bool gRenderPlanStuff = true;
// An integer, while gLogChangesToMap is a bool, so it can hold values above 1. Turning it into a
// bool would also require TypeBool in its binding, since the console is given its address together
// with the type.
S32 gTempDisableLogChanges = 0;

namespace
{
// Gives the console a value and no address. A script that overwrites such a name changes only the
// console's copy, and C++ code that relies on the same number does not notice.
void writeConstant(const char* name, S32 value)
{
   Con::writeIntVariable(name, value);
}

// Writes the numbers by which scripts name a colour kind. Each of the three team groups is an
// offset plus the team number: team 2 is 0 + 2 = 2 as selected team, 10 + 2 = 12 as plain team and
// 20 + 2 = 22 as on-selected team. Scripts can therefore add a team number to an offset instead of
// testing for each team.
void registerColourKinds()
{
   writeConstant("Plan::PET_DOOR_BASIC", 191);
   writeConstant("Plan::maxDoorTypes", 1);
   writeConstant("PE::TeamsStart", 0);
   writeConstant("PE::SelectedTeamOffset", 0);
   writeConstant("PE::SelectedTeam1", 1);
   writeConstant("PE::SelectedTeam2", 2);
   writeConstant("PE::TeamOffset", 10);
   writeConstant("PE::Team1", 11);
   writeConstant("PE::Team2", 12);
   writeConstant("PE::OnSelectedTeamOffset", 20);
   writeConstant("PE::OnSelectedTeam1", 21);
   writeConstant("PE::OnSelectedTeam2", 22);
   // One past the last team kind, 22, so the team kinds lie in the half-open range from
   // TeamsStart, 0, up to 23. Not every number in that range is a kind: 3 to 9, for example, have
   // no name.
   writeConstant("PE::TeamsEnd", 23);
   // This kind and the next lie above TeamsEnd, so a range test for team colours leaves them out.
   writeConstant("PE::Neutral", 30);
   writeConstant("PE::CustomColor", 31);
}

// Writes the trigger numbers from a table and the few remaining constants one by one. These names
// have no namespace, so they share the console's global names with the plain variables.
void registerReactionConstants()
{
   // The position in this table is the trigger's value: RT_None is 0, RT_SeeEnemy is 2 and
   // RT_EndOfTurn is 15. A new name belongs at the end, because inserting or sorting would
   // renumber the ones after it and break any code or saved data that holds the old numbers.
   static const char* const triggers[] = {"RT_None",
                                          "RT_BecomeGenerallyAware",
                                          "RT_SeeEnemy",
                                          "RT_DiceRoll",
                                          "RT_TeamSeeEnemy",
                                          "RT_EnemyIsInZone",
                                          "RT_UnitDies",
                                          "RT_TimePassed",
                                          "RT_EnemyWithinRadius",
                                          "RT_EnemyWithinRadius_Aware",
                                          "RT_EnemyIsInZone_Aware",
                                          "RT_ItemInZoneCarried",
                                          "RT_ItemInZoneUncarried",
                                          "RT_MyFogZoneUnlocked",
                                          "RT_FriendlyIsInZone",
                                          "RT_EndOfTurn"};
   // The bound is worked out from the array, so an added name is registered without changing the
   // loop.
   for (U32 i = 0; i < sizeof(triggers) / sizeof(triggers[0]); i++)
      writeConstant(triggers[i], S32(i));
   writeConstant("SRA_None", 0);
   writeConstant("SRA_GoToWhereEnemySeen", 1);
   writeConstant("SRA_GoToAI", 2);
   writeConstant("ceilingIsRoof", 0);
}
} // namespace

// Binds the settings group by group and writes the constants in between. The binding strings are
// what scripts use, so they can differ from the C++ names but cannot be changed without changing
// the scripts. The type given in each call must match the global's C++ type, as it describes the
// memory behind the address.
void registerGameVariables()
{
   static bool registered = false;
   // A second call returns before any binding and also before the assignment to gFixWallWidth, so
   // a value set by a script in the meantime survives.
   if (registered)
      return;
   // Set before the work starts, so a call made from within registration would return at once as
   // well.
   registered = true;

   // The display and plan-drawing group.
   Con::bindTypedVariable("gDefaultStrictSimple", TypeBool, &gDefaultStrictSimple);
   Con::bindTypedVariable("gForceNewPass", TypeBool, &gForceNewPass);
   Con::bindTypedVariable("gDisableCVPBatching", TypeBool, &gDisableCVPBatching);
   Con::bindTypedVariable("gForceOnlyRenderCVP", TypeS32, &gForceOnlyRenderCVP);
   Con::bindTypedVariable("gOnlyordersOnSelWPMode", TypeBool, &gOnlyordersOnSelWPMode);
   Con::bindTypedVariable("gDebugRenderPlayerMuzzle", TypeBool, &gDebugRenderPlayerMuzzle);
   Con::bindTypedVariable("gNumVolumesRendered", TypeS32, &gNumVolumesRendered);
   Con::bindTypedVariable("gNumVolumesRenderedSubmit", TypeS32, &gNumVolumesRenderedSubmit);
   Con::bindTypedVariable("gNumVolumesRenderedSubmitDone", TypeS32, &gNumVolumesRenderedSubmitDone);
   Con::bindTypedVariable("DBG::cityObjectsRendered", TypeS32, &gDBGCityObjectsRendered);
   Con::bindTypedVariable("gFixWallWidth", TypeF32, &gFixWallWidth);
   // Binds the whole point under one name, so its three components are not separate script
   // variables.
   Con::bindTypedVariable("gShieldDefaultOffset", TypePoint3F, &gShieldDefaultOffset);
   Con::bindTypedVariable("gShieldDeployOffset", TypeF32, &gShieldDeployOffset);
   Con::bindTypedVariable("gDoubleKill", TypeBool, &gDoubleKill);
   Con::bindTypedVariable("gDebugPlanSelection", TypeBool, &gDebugPlanSelection);
   Con::bindTypedVariable("gRenderBoxedLetters", TypeBool, &gRenderBoxedLetters);
   Con::bindTypedVariable("gHighlightMaxExtrudeSize", TypeF32, &gHighlightMaxExtrudeSize);
   Con::bindTypedVariable("gHighlightMinExtrudeSize", TypeF32, &gHighlightMinExtrudeSize);
   Con::bindTypedVariable("gHighlightFadeStart", TypeF32, &gHighlightFadeStart);
   Con::bindTypedVariable("gHighlightFadeDistance", TypeF32, &gHighlightFadeDistance);
   Con::bindTypedVariable("gDebugWeaponFX", TypeBool, &gDebugWeaponFX);
   Con::bindTypedVariable("gDebugGreebles", TypeBool, &gDebugGreebles);
   Con::bindTypedVariable("gPlayEffectsOnlyWhenPlaying", TypeBool, &gPlayEffectsOnlyWhenPlaying);
   Con::bindTypedVariable("gCityLineOffset", TypeF32, &gCityLineOffset);
   Con::bindTypedVariable("gEnableWaypointWalls", TypeBool, &gEnableWaypointWalls);
   Con::bindTypedVariable("gEnableUnitRadius", TypeBool, &gEnableUnitRadius);
   Con::bindTypedVariable("gScaleWallOutlineWidths", TypeBool, &gScaleWallOutlineWidths);
   // What is bound is the address of the pointer, so setting the variable replaces the pointer
   // itself. TypeString goes with StringTableEntry; the model paths at the end use another string
   // type.
   Con::bindTypedVariable("GamePlayerData::defaultPlayerPrefab", TypeString,
                          &gGamePlayerDataDefaultPlayerPrefab);
   Con::bindTypedVariable("gPlayerNumberSize", TypeF32, &gPlayerNumberSize);
   Con::bindTypedVariable("gPlayerIconSize", TypeF32, &gPlayerIconSize);
   Con::bindTypedVariable("gPlayerIconSpacing", TypeF32, &gPlayerIconSpacing);
   Con::bindTypedVariable("gMissionIconSize", TypeF32, &gMissionIconSize);
   // Comes after the binding, so whatever the variable held before registration is replaced by -1.
   // A caller that wants another width has to set it after this function has run.
   gFixWallWidth = -1.0f;
   // Needs none of the bindings around it, as it only writes values under names of its own.
   registerColourKinds();
   Con::bindTypedVariable("gDebugPlayerNames", TypeBool, &gDebugPlayerNames);
   Con::bindTypedVariable("gScalePlayerAttachments", TypeBool, &gScalePlayerAttachments);
   Con::bindTypedVariable("gDebugTeamMaterials", TypeBool, &gDebugTeamMaterials);

   // The match group, with the timeline's event-type and interstate constants.
   registerTimelineConstants();
   Con::bindTypedVariable("gForceLightDebug", TypeS32, &gForceLightDebug);
   Con::bindTypedVariable("gDebugLights", TypeBool, &gDebugLights);
   Con::bindTypedVariable("gDisableShadows", TypeBool, &gDisableShadows);
   Con::bindTypedVariable("gRejectBackfacingLightSurfaces", TypeBool, &gRejectBackfacingLightSurfaces);
   // The Plan:: names here are bound variables that scripts may change, unlike the Plan::
   // constants written by registerColourKinds.
   Con::bindTypedVariable("Plan::DarkOverlapColor", TypeColorF, &gPlanDarkOverlapColor);
   Con::bindTypedVariable("gAimIconTextrureScrollStartDist", TypeF32, &gAimIconTextrureScrollStartDist);
   Con::bindTypedVariable("gAimIconTextrureScrollEndDist", TypeF32, &gAimIconTextrureScrollEndDist);
   Con::bindTypedVariable("gAimIconTextrureScrollLimit", TypeF32, &gAimIconTextrureScrollLimit);
   Con::bindTypedVariable("gValidThrowColor", TypeColorF, &gValidThrowColor);
   Con::bindTypedVariable("gInvalidThrowColor", TypeColorF, &gInvalidThrowColor);
   Con::bindTypedVariable("Plan::MouseoverIconScale", TypeF32, &gPlanMouseoverIconScale);
   Con::bindTypedVariable("Plan::OtherMouseoverIconScale", TypeF32, &gPlanOtherMouseoverIconScale);
   Con::bindTypedVariable("sPlayerIconRenderOffset", TypePoint3F, &sPlayerIconRenderOffset);
   Con::bindTypedVariable("gPrintEstimatedWeaponMuzzleTransforms", TypeBool,
                          &gPrintEstimatedWeaponMuzzleTransforms);
   Con::bindTypedVariable("gDisableDeleteEnemyPlans", TypeBool, &gDisableDeleteEnemyPlans);
   Con::bindTypedVariable("gMaxCamSpeedPerMs", TypeF32, &gMaxCamSpeedPerMs);
   Con::bindTypedVariable("gUsePlanningCam", TypeBool, &gUsePlanningCam);
   Con::bindTypedVariable("gInCityView", TypeBool, &gInCityView);
   Con::bindTypedVariable("gEnableAnimDebugInfo", TypeBool, &gEnableAnimDebugInfo);
   Con::bindTypedVariable("gMaxZoomOutCentreSpeed", TypeF32, &gMaxZoomOutCentreSpeed);
   Con::bindTypedVariable("gDebugProperPrefsPath", TypeBool, &gDebugProperPrefsPath);
   Con::bindTypedVariable("gDebugPlans", TypeBool, &gDebugPlans);
   Con::bindTypedVariable("gThreadCharon", TypeBool, &gThreadCharon);
   Con::bindTypedVariable("gDebuggingAI", TypeBool, &gDebuggingAI);
   Con::bindTypedVariable("gShowOtherAIPossiblePlans", TypeBool, &gShowOtherAIPossiblePlans);
   Con::bindTypedVariable("gThisIsAnAITestRun", TypeBool, &gThisIsAnAITestRun);
   Con::bindTypedVariable("gSeeSpecificAIPlan", TypeBool, &gSeeSpecificAIPlan);
   Con::bindTypedVariable("gSpecificAIPlanToSee", TypeS32, &gSpecificAIPlanToSee);
   Con::bindTypedVariable("gDebugAIShowPassable", TypeBool, &gDebugAIShowPassable);
   Con::bindTypedVariable("gEveryoneEngageOnAdvantage", TypeBool, &gEveryoneEngageOnAdvantage);
   Con::bindTypedVariable("gDebugAIPlayerId", TypeS32, &gDebugAIPlayerId);
   Con::bindTypedVariable("gNeedToRedoNavNodesAndGrid", TypeBool, &gNeedToRedoNavNodesAndGrid);
   Con::bindTypedVariable("gCityTextBorder", TypeF32, &gCityTextBorder);
   Con::bindTypedVariable("gCityTextIconSize", TypeF32, &gCityTextIconSize);
   Con::bindTypedVariable("gPlayerDeathFadeLimit", TypeF32, &gPlayerDeathFadeLimit);
   Con::bindTypedVariable("gPlayerDeathFadeOutTime", TypeF32, &gPlayerDeathFadeOutTime);
   Con::bindTypedVariable("gInGambitView", TypeBool, &gInGambitView);
   Con::bindTypedVariable("gGambitForIgnore", TypeBool, &gGambitForIgnore);
   Con::bindTypedVariable("gcmSeeSideunitPlansWhileUnaware", TypeBool, &gcmSeeSideunitPlansWhileUnaware);
   Con::bindTypedVariable("gcmSeeSideunitPlansWhileTruce", TypeBool, &gcmSeeSideunitPlansWhileTruce);
   Con::bindTypedVariable("gcmIsTutorial", TypeBool, &gcmIsTutorial);
   Con::bindTypedVariable("gcmStealthAnyFireTripsAlarm", TypeBool, &gcmStealthAnyFireTripsAlarm);
   Con::bindTypedVariable("gcmCantDeployLOSToEnemy", TypeBool, &gcmCantDeployLOSToEnemy);
   Con::bindTypedVariable("gcmCantExit", TypeBool, &gcmCantExit);
   Con::bindTypedVariable("gUnawareSideunitsCalcAIInCaseOfAlert", TypeBool,
                          &gUnawareSideunitsCalcAIInCaseOfAlert);
   Con::bindTypedVariable("gcmAutomaticItemPickup", TypeBool, &gcmAutomaticItemPickup);
   Con::bindTypedVariable("gcmOnlyTeam1CanPickupItems", TypeBool, &gcmOnlyTeam1CanPickupItems);
   Con::bindTypedVariable("gcmIsSinglePlayer", TypeBool, &gcmIsSinglePlayer);
   Con::bindTypedVariable("gcmIndirectWeaponsCanOnlyFireOnce", TypeBool, &gcmIndirectWeaponsCanOnlyFireOnce);
   Con::bindTypedVariable("gcmIsMapMatch", TypeBool, &gcmIsMapMatch);
   Con::bindTypedVariable("gcmSettingUpDeployments", TypeBool, &gcmSettingUpDeployments);
   Con::bindTypedVariable("gcmLockCameraToGameZone", TypeBool, &gcmLockCameraToGameZone);
   Con::bindTypedVariable("gTempDisableLockCamera", TypeBool, &gTempDisableLockCamera);
   Con::bindTypedVariable("gDebugMissGenConsistancy", TypeBool, &gDebugMissGenConsistancy);
   Con::bindTypedVariable("gDebugMissGenCRWalls", TypeBool, &gDebugMissGenCRWalls);
   Con::bindTypedVariable("gDebugMissGenCRBackground", TypeBool, &gDebugMissGenCRBackground);
   Con::bindTypedVariable("gAICantLeaveLotUntilTime", TypeF32, &gAICantLeaveLotUntilTime);
   Con::bindTypedVariable("gButtonsGenerallyDisabled", TypeBool, &gButtonsGenerallyDisabled);
   Con::bindTypedVariable("gcmHasForwardDeployed", TypeBool, &gcmHasForwardDeployed);
   Con::bindTypedVariable("gAICanReaquireTarget", TypeBool, &gAICanReaquireTarget);
   Con::bindTypedVariable("gAIStopsWithAdvantage", TypeBool, &gAIStopsWithAdvantage);
   Con::bindTypedVariable("gcmEasyMode", TypeBool, &gcmEasyMode);
   Con::bindTypedVariable("gcmFogOfWarEnabled", TypeBool, &gcmFogOfWarEnabled);
   Con::bindTypedVariable("gcmEveryoneHas360Vis", TypeBool, &gcmEveryoneHas360Vis);
   Con::bindTypedVariable("gcmGetItemsOfPeopleYouKill", TypeBool, &gcmGetItemsOfPeopleYouKill);
   Con::bindTypedVariable("gcmDoTurnEndsWhenPlansEnd", TypeBool, &gcmDoTurnEndsWhenPlansEnd);
   Con::bindTypedVariable("gMaxLongTurnLength", TypeF32, &gMaxLongTurnLength);
   Con::bindTypedVariable("gMissionEnded", TypeBool, &gMissionEnded);
   Con::bindTypedVariable("gDefaultFogZoneHeight", TypeF32, &gDefaultFogZoneHeight);
   Con::bindTypedVariable("gDebugPlanForUnit", TypeBool, &gDebugPlanForUnit);
   Con::bindTypedVariable("gDebugPlanForUnitId", TypeS32, &gDebugPlanForUnitId);
   Con::bindTypedVariable("gDebugFogOfWar", TypeBool, &gDebugFogOfWar);
   Con::bindTypedVariable("gPlayerUnitsInvincible", TypeBool, &gPlayerUnitsInvincible);
   Con::bindTypedVariable("gLaissezFairePasting", TypeBool, &gLaissezFairePasting);
   Con::bindTypedVariable("gIgnoreDoorsForPathing", TypeBool, &gIgnoreDoorsForPathing);
   Con::bindTypedVariable("gcmNoBlowingUpFog", TypeBool, &gcmNoBlowingUpFog);
   Con::bindTypedVariable("gWaitingToDeployUnit", TypeBool, &gWaitingToDeployUnit);
   Con::bindTypedVariable("gDebuggingTrans", TypeBool, &gDebuggingTrans);
   Con::bindTypedVariable("inDev", TypeBool, &inDev);
   Con::bindTypedVariable("gCleaningUpMap", TypeBool, &gCleaningUpMap);
   Con::bindTypedVariable("gDuringTrans", TypeBool, &gDuringTrans);
   // Bound as two separate names, so scripts choose the team through the variable's name and not
   // through an index.
   Con::bindTypedVariable("gcmBecomeAwareByTimeTeam1", TypeF32, &gcmBecomeAwareByTimeTeam1);
   Con::bindTypedVariable("gcmBecomeAwareByTimeTeam2", TypeF32, &gcmBecomeAwareByTimeTeam2);
   Con::bindTypedVariable("gcmTeamWhichCanSeeOppPlans", TypeS32, &gcmTeamWhichCanSeeOppPlans);
   Con::bindTypedVariable("cityTextDisabled", TypeBool, &cityTextDisabled);
   Con::bindTypedVariable("gLogChangesToMap", TypeBool, &gLogChangesToMap);
   registerReactionConstants();

   // The eight model paths are stored in UnitModelPaths and not among the globals above, so their
   // starting values have to be looked up there. TypeRealString must match the type of those
   // members; it is not interchangeable with the TypeString used for the default player prefab.
   Con::bindTypedVariable("GamePlayerData::civilianMaleModel", TypeRealString,
                          &UnitModelPaths::civilianMaleModel);
   Con::bindTypedVariable("GamePlayerData::civilianFemaleModel", TypeRealString,
                          &UnitModelPaths::civilianFemaleModel);
   Con::bindTypedVariable("GamePlayerData::soldierFemaleModel", TypeRealString,
                          &UnitModelPaths::soldierFemaleModel);
   Con::bindTypedVariable("GamePlayerData::soldierMaleModel", TypeRealString,
                          &UnitModelPaths::soldierMaleModel);
   Con::bindTypedVariable("GamePlayerData::soldierMaleDeadModel", TypeRealString,
                          &UnitModelPaths::soldierMaleDeadModel);
   Con::bindTypedVariable("GamePlayerData::soldierMaleDeadBModel", TypeRealString,
                          &UnitModelPaths::soldierMaleDeadBModel);
   Con::bindTypedVariable("GamePlayerData::soldierFemaleDeadModel", TypeRealString,
                          &UnitModelPaths::soldierFemaleDeadModel);
   Con::bindTypedVariable("GamePlayerData::soldierFemaleDeadBModel", TypeRealString,
                          &UnitModelPaths::soldierFemaleDeadBModel);
   Con::bindTypedVariable("gRenderPlanStuff", TypeBool, &gRenderPlanStuff);
   // TypeS32 here, although the related gLogChangesToMap is bound as TypeBool, because the global
   // is an S32.
   Con::bindTypedVariable("gTempDisableLogChanges", TypeS32, &gTempDisableLogChanges);
}
