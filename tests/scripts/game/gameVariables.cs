// Every game variable is bound before any script runs, with its start-up value and its type: a
// bound flag reads "5" back as 1, a bound whole number reads "2.75" back as 2, a bound fraction
// reads "x" back as 0. An unbound name would give the text back unchanged.
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "gameVariables";

function checkBound(%name, %start, %assigned, %readBack)
{
   %old = getVariable(%name);
   if (strpos(%start, " ") < 0 && strlen(%start) > 0)
      check(%old == %start, %name @ " starts at " @ %old);
   else
      check(%old $= %start, %name @ " starts at \"" @ %old @ "\"");
   setVariable(%name, %assigned);
   %read = getVariable(%name);
   check(%read $= %readBack, %name @ " reads \"" @ %assigned @ "\" back as \"" @ %read @ "\"");
   setVariable(%name, %old);
}

function checkFlags(%names, %start)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      checkBound("$" @ getWord(%names, %i), %start, "5", "1");
}

function checkWholes(%names, %start)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      checkBound("$" @ getWord(%names, %i), %start, "2.75", "2");
}

function checkFractions(%names, %start)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      checkBound("$" @ getWord(%names, %i), %start, "x", "0");
}

checkFlags("gDefaultStrictSimple gForceNewPass gDisableCVPBatching gOnlyordersOnSelWPMode " @
   "gDebugRenderPlayerMuzzle gDebugPlanSelection gDebugWeaponFX gDebugGreebles gEnableWaypointWalls " @
   "gEnableUnitRadius gDebugPlayerNames gScalePlayerAttachments gDebugTeamMaterials gDebugLights " @
   "gDisableShadows gPrintEstimatedWeaponMuzzleTransforms gDisableDeleteEnemyPlans gUsePlanningCam " @
   "gInCityView gEnableAnimDebugInfo gDebugParticleBoxes gDebugParticleTransforms gDebugPlans " @
   "gThreadCharon gDebuggingAI gShowOtherAIPossiblePlans gThisIsAnAITestRun gSeeSpecificAIPlan " @
   "gDebugAIShowPassable gEveryoneEngageOnAdvantage gInGambitView gGambitForIgnore " @
   "gcmSeeSideunitPlansWhileUnaware gcmSeeSideunitPlansWhileTruce gcmIsTutorial " @
   "gcmStealthAnyFireTripsAlarm gcmCantDeployLOSToEnemy gcmCantExit " @
   "gUnawareSideunitsCalcAIInCaseOfAlert gcmAutomaticItemPickup gcmOnlyTeam1CanPickupItems " @
   "gcmIsSinglePlayer gcmIndirectWeaponsCanOnlyFireOnce gcmIsMapMatch gCamConControllingCamera " @
   "gcmSettingUpDeployments gcmLockCameraToGameZone gTempDisableLockCamera gDebugMissGenConsistancy " @
   "gDebugMissGenCRWalls gDebugMissGenCRBackground gButtonsGenerallyDisabled gcmHasForwardDeployed " @
   "gAICanReaquireTarget gAIStopsWithAdvantage gcmEasyMode gcmFogOfWarEnabled gcmEveryoneHas360Vis " @
   "gcmGetItemsOfPeopleYouKill gcmDoTurnEndsWhenPlansEnd gMissionEnded gDebugPlanForUnit " @
   "gDebugFogOfWar gPlayerUnitsInvincible gLaissezFairePasting gIgnoreDoorsForPathing " @
   "gcmNoBlowingUpFog gWaitingToDeployUnit gDebuggingTrans inDev gCleaningUpMap gDuringTrans " @
   "cityTextDisabled gLogChangesToMap", 0);
checkFlags("gDoubleKill gRenderBoxedLetters gPlayEffectsOnlyWhenPlaying gScaleWallOutlineWidths " @
   "gRejectBackfacingLightSurfaces gDebugProperPrefsPath gNeedToRedoNavNodesAndGrid gRenderPlanStuff", 1);

checkWholes("gForceOnlyRenderCVP gForceLightDebug gDebugAIPlayerId gDebugPlanForUnitId", -1);
checkWholes("gNumVolumesRendered gNumVolumesRenderedSubmit gNumVolumesRenderedSubmitDone " @
   "DBG::cityObjectsRendered gSpecificAIPlanToSee gcmTeamWhichCanSeeOppPlans gTempDisableLogChanges", 0);

checkFractions("gFixWallWidth gAICantLeaveLotUntilTime gcmBecomeAwareByTimeTeam1 " @
   "gcmBecomeAwareByTimeTeam2", -1);
checkFractions("gCityLineOffset gCityTextBorder gCityTextIconSize gDefaultFogZoneHeight", 0);
checkFractions("gMaxCamSpeedPerMs gPlayerDeathFadeLimit", 0.1);
checkFractions("gShieldDeployOffset gMaxZoomOutCentreSpeed", 0.5);
checkFractions("gPlayerIconSpacing", 1);
checkFractions("gPlayerDeathFadeOutTime", 2);
checkFractions("Plan::MouseoverIconScale Plan::OtherMouseoverIconScale", 3);
checkFractions("gPlayerIconSize", 12);
checkFractions("gPlayerNumberSize gMissionIconSize", 20);
checkFractions("gMaxLongTurnLength", 20000);

// Points and colours read back in their own form.
checkBound("$gShieldDefaultOffset", "2.5 10 32", "1 2", "1 2 0");
checkBound("$sPlayerIconRenderOffset", "2 2 0", "1 2", "1 2 0");
checkBound("$Plan::DarkOverlapColor", "0.1 0.1 0.1 1", "1 0 0", "1 0 0 1");

%models = "civilianMaleModel art/shapes/civilian_male.dts\t" @
   "civilianFemaleModel art/shapes/civilian_female.dts\t" @
   "soldierMaleModel art/shapes/soldier.dts\tsoldierFemaleModel art/shapes/soldier_female.dts\t" @
   "soldierMaleDeadModel art/shapes/male_dead.dts\tsoldierMaleDeadBModel art/shapes/male_deadb.dts\t" @
   "soldierFemaleDeadModel art/shapes/female_dead.dts\t" @
   "soldierFemaleDeadBModel art/shapes/female_deadb.dts";
for (%i = 0; %i < getFieldCount(%models); %i++)
{
   %row = getField(%models, %i);
   %name = "$GamePlayerData::" @ getWord(%row, 0);
   check(getVariable(%name) $= getWord(%row, 1), %name @ ": " @ getVariable(%name));
}
check($GamePlayerData::defaultPlayerPrefab $= "", "defaultPlayerPrefab starts empty");

// The constants.
%constants = "Plan::PET_DOOR_BASIC 191\tPlan::maxDoorTypes 1\tceilingIsRoof 0\tPE::TeamsStart 0\t" @
   "PE::SelectedTeamOffset 0\tPE::SelectedTeam1 1\tPE::SelectedTeam2 2\tPE::TeamOffset 10\t" @
   "PE::Team1 11\tPE::Team2 12\tPE::OnSelectedTeamOffset 20\tPE::OnSelectedTeam1 21\t" @
   "PE::OnSelectedTeam2 22\tPE::TeamsEnd 23\tPE::Neutral 30\tPE::CustomColor 31\tRT_None 0\t" @
   "RT_BecomeGenerallyAware 1\tRT_SeeEnemy 2\tRT_DiceRoll 3\tRT_TeamSeeEnemy 4\tRT_EnemyIsInZone 5\t" @
   "RT_UnitDies 6\tRT_TimePassed 7\tRT_EnemyWithinRadius 8\tRT_EnemyWithinRadius_Aware 9\t" @
   "RT_EnemyIsInZone_Aware 10\tRT_ItemInZoneCarried 11\tRT_ItemInZoneUncarried 12\t" @
   "RT_MyFogZoneUnlocked 13\tRT_FriendlyIsInZone 14\tRT_EndOfTurn 15\tSRA_None 0\t" @
   "SRA_GoToWhereEnemySeen 1\tSRA_GoToAI 2";
for (%i = 0; %i < getFieldCount(%constants); %i++)
{
   %row = getField(%constants, %i);
   %name = "$" @ getWord(%row, 0);
   check(getVariable(%name) $= getWord(%row, 1), %name @ ": \"" @ getVariable(%name) @ "\"");
}
if (!$failed)
   quit();
