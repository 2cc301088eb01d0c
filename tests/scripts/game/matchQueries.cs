// The match's script surface answers without a level: neutral values, frame lists, team colours and
// wall render settings, and calls with the wrong number of arguments are turned away.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "matchQueries";

new DedavudeZozoroz(Match);
check(getNUnits() == 0, "no units without a turn: " @ getNUnits());
check(getNHostagesKilled() == -1, "hostages killed without a turn");
check(getUnitIdPos(5) $= "-1 -1", "position of a missing unit");
check(getTeamUnitIdString(1, true) $= "", "no ids without a turn");
check(getTriggerHere(10, 10, false) $= "no trigs", "no triggers without an encounter");
check(!pointInDeployZoneFor(3, 0, 0), "team 3 has no deploy zone");
check(getThirdDownScore() == -1, "third down without zones");
check(frameReplicate("ab", 3) $= "ab ab", "frameReplicate: " @ frameReplicate("ab", 3));
check(getFrameStringFor(0, 1, 0.25) $= "0.00 0.25 0.50 0.75 1", "getFrameStringFor: " @ getFrameStringFor(0, 1, 0.25));
check(getT2CRed() == 1, "team 2's fallback colour");
// A team's colour is its definition's main colour, ColorC, not the texture tint ColorA.
new TeamDef(QueryTeamOne) { ColorA = "0.1 0.2 0.3 1"; ColorC = "0.25 0.5 0.75 1"; };
setTeamDefs(QueryTeamOne, QueryTeamOne);
check(getT1CRed() == 0.25 && getT1CGreen() == 0.5 && getT1CBlue() == 0.75,
      "team 1's defined colour: " @ getT1CRed() SPC getT1CGreen() SPC getT1CBlue());
check(getT2CBlue() == 0.75, "team 2's defined colour: " @ getT2CBlue());
check(getTeamUnitIdString(1) $= "", "a call with too few arguments is refused");
setWallRenderInfo(3, true, "top", "edge", "wall", 0, 10, 1, "5", true);
check(getTimeOfNamedTurnBreak("never") == -1, "an unknown turn break");
check(getStoredScoreFor(1) == -1, "stored score without a turn");
check(!haveVisedAnEnemy(), "no enemy seen without a turn");
check(getNFocusKillsForTeam(1) == 0, "no focus kills without a turn");
check(getDeployableUnitsList(1) $= "", "nothing to deploy without a turn");
check(hasPlayerUnitsFinishedTheirPlans(), "plans count as finished without a turn");
check(getWorldPosOfAimHandle(0) $= "", "no aim handle for id 0");
check(registerDynamicPrefab("fx", "mat", "opts", 1) == 192, "the first dynamic prefab is 192");
check(replaceDynamicPrefab(191, "fx", "mat", "opts", 1) == 268435455, "191 is no dynamic prefab");
check(Match.selectZone("roomA") $= "" && Match.getSelectedZoneName() $= "", "no zone to select without triggers");
if (!$failed)
   quit();
