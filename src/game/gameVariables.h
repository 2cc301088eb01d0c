#pragma once

// The game's console variables: per-match rules ("gcm..."), debug switches ("gDebug..."), display
// settings and render counters, each a global bound under its script name (a "::" in the name is
// dropped from the C++ name: Plan::MouseoverIconScale is gPlanMouseoverIconScale). The shell
// registers them once at start-up, together with the integer constants scripts read (colour kinds,
// reaction triggers); tests that run without the shell call registerGameVariables themselves (a
// second call does nothing).

#include "core/strings/internTable.h"
#include "math/mColor.h"
#include "math/mPoint3.h"
#include "platform/types.h"

void registerGameVariables();

extern bool gDefaultStrictSimple;
extern bool gForceNewPass;
extern bool gDisableCVPBatching;
extern S32 gForceOnlyRenderCVP;
extern bool gOnlyordersOnSelWPMode;
extern bool gDebugRenderPlayerMuzzle;
extern S32 gNumVolumesRendered;
extern S32 gNumVolumesRenderedSubmit;
extern S32 gNumVolumesRenderedSubmitDone;
extern S32 gDBGCityObjectsRendered;
extern F32 gFixWallWidth;
extern Point3F gShieldDefaultOffset;
extern F32 gShieldDeployOffset;
extern bool gDoubleKill;
extern bool gDebugPlanSelection;
extern bool gRenderBoxedLetters;
/// The unit highlight's extrusion: at the near end, at the far end, where it starts to change and
/// over what distance.
extern F32 gHighlightMaxExtrudeSize;
extern F32 gHighlightMinExtrudeSize;
extern F32 gHighlightFadeStart;
extern F32 gHighlightFadeDistance;
extern bool gDebugWeaponFX;
extern bool gDebugGreebles;
extern bool gPlayEffectsOnlyWhenPlaying;
extern F32 gCityLineOffset;
extern bool gEnableWaypointWalls;
extern bool gEnableUnitRadius;
extern bool gScaleWallOutlineWidths;
extern StringTableEntry gGamePlayerDataDefaultPlayerPrefab;
extern F32 gPlayerNumberSize;
extern F32 gPlayerIconSize;
extern F32 gPlayerIconSpacing;
extern F32 gMissionIconSize;
extern bool gDebugPlayerNames;
extern bool gScalePlayerAttachments;
extern bool gDebugTeamMaterials;
extern S32 gForceLightDebug;
extern bool gDebugLights;
extern bool gDisableShadows;
extern bool gRejectBackfacingLightSurfaces;
extern ColorF gPlanDarkOverlapColor;
extern F32 gAimIconTextrureScrollStartDist;
extern F32 gAimIconTextrureScrollEndDist;
extern F32 gAimIconTextrureScrollLimit;
extern ColorF gValidThrowColor;
extern ColorF gInvalidThrowColor;
extern F32 gPlanMouseoverIconScale;
extern F32 gPlanOtherMouseoverIconScale;
extern Point3F sPlayerIconRenderOffset;
extern bool gPrintEstimatedWeaponMuzzleTransforms;
extern bool gDisableDeleteEnemyPlans;
extern F32 gMaxCamSpeedPerMs;
extern bool gUsePlanningCam;
extern bool gInCityView;
extern bool gEnableAnimDebugInfo;
extern F32 gMaxZoomOutCentreSpeed;
extern bool gDebugProperPrefsPath;
extern bool gDebugPlans;
extern bool gThreadCharon;
extern bool gDebuggingAI;
extern bool gShowOtherAIPossiblePlans;
extern bool gThisIsAnAITestRun;
extern bool gSeeSpecificAIPlan;
extern S32 gSpecificAIPlanToSee;
extern bool gDebugAIShowPassable;
extern bool gEveryoneEngageOnAdvantage;
extern S32 gDebugAIPlayerId;
extern bool gNeedToRedoNavNodesAndGrid;
extern F32 gCityTextBorder;
extern F32 gCityTextIconSize;
extern F32 gPlayerDeathFadeLimit;
extern F32 gPlayerDeathFadeOutTime;
extern bool gInGambitView;
extern bool gGambitForIgnore;
extern bool gcmSeeSideunitPlansWhileUnaware;
extern bool gcmSeeSideunitPlansWhileTruce;
extern bool gcmIsTutorial;
extern bool gcmStealthAnyFireTripsAlarm;
extern bool gcmCantDeployLOSToEnemy;
extern bool gcmCantExit;
extern bool gUnawareSideunitsCalcAIInCaseOfAlert;
extern bool gcmAutomaticItemPickup;
extern bool gcmOnlyTeam1CanPickupItems;
extern bool gcmIsSinglePlayer;
extern bool gcmIndirectWeaponsCanOnlyFireOnce;
extern bool gcmIsMapMatch;
extern bool gcmSettingUpDeployments;
extern bool gcmLockCameraToGameZone;
extern bool gTempDisableLockCamera;
extern bool gDebugMissGenConsistancy;
extern bool gDebugMissGenCRWalls;
extern bool gDebugMissGenCRBackground;
extern F32 gAICantLeaveLotUntilTime;
extern bool gButtonsGenerallyDisabled;
extern bool gcmHasForwardDeployed;
extern bool gAICanReaquireTarget;
extern bool gAIStopsWithAdvantage;
extern bool gcmEasyMode;
extern bool gcmFogOfWarEnabled;
extern bool gcmEveryoneHas360Vis;
extern bool gcmGetItemsOfPeopleYouKill;
extern bool gcmDoTurnEndsWhenPlansEnd;
extern F32 gMaxLongTurnLength;
extern bool gMissionEnded;
extern F32 gDefaultFogZoneHeight;
extern bool gDebugPlanForUnit;
extern S32 gDebugPlanForUnitId;
extern bool gDebugFogOfWar;
extern bool gPlayerUnitsInvincible;
extern bool gLaissezFairePasting;
extern bool gIgnoreDoorsForPathing;
extern bool gcmNoBlowingUpFog;
extern bool gWaitingToDeployUnit;
extern bool gDebuggingTrans;
extern bool inDev;
extern bool gCleaningUpMap;
extern bool gDuringTrans;
extern F32 gcmBecomeAwareByTimeTeam1;
extern F32 gcmBecomeAwareByTimeTeam2;
extern S32 gcmTeamWhichCanSeeOppPlans;
extern bool cityTextDisabled;
extern bool gLogChangesToMap;
extern bool gRenderPlanStuff;
extern S32 gTempDisableLogChanges;
