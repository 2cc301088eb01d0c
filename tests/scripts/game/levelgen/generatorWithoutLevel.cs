// The unit, spawn, access, road, border and ground calls of the level generator on a script
// encounter that holds no level: each says "No encounter loaded" once (the index reads with their
// own name in front), gives its empty result and leaves the spawn lists empty.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "generatorWithoutLevel";

new DedavudeZozoroz(TestManager);
new GamePlayerData(rifle);
%e = new ScriptEncounter();

echo("-- spawn lists");
%e.addToSpawnTrigger("spawn");
%e.addToAvoidSpawnTrigger("avoid");
%e.doUncitySpawns("police", "gang");
// Nothing reached the spawn list, so the spawn refuses for that reason.
%e.spawnUnitsSystemDoWallwise(50);

echo("-- unit entries");
check(%e.getNTemplateUnits() == 0, "no units");
check(%e.getTemplateUnitTeam(0) == -1, "no team");
check(%e.getPlayerIdWhoHasDatablock(rifle) == -1, "no unit has the datablock");
%e.setTeamTypeOfUnitsWithinTrigger("lot", "police");
%e.replaceUncityUnitsSideArg("police", "sideUnitHidden");
%e.removeDeployLocation(0);
%e.removeCopiedUnits();

echo("-- access");
check(!%e.areTheseTwoZonesUnnavigableToEachother("a", "b"), "zones of no level are not apart");
check(%e.getMiniDeployPointWithLOSToAgent("boss", 50) $= "-1 -1", "no point near a unit of no level");
%e.moveInnaccessibleUnits();
check(%e.testForAccess(), "no pair of units fails");

echo("-- patrol routes");
check(%e.addUnitWithPatrolRoute(rifle, 1, "route", 0, "guard", false) == -1, "no unit on a route");
check(!%e.checkRouteDoesntStartTooCloseToDeployedUnit("route", 100), "no route start is clear");
check(!%e.checkRouteIsInGoodSpawnAreaIfExists("route"), "no route start is in the spawn area");
check(!%e.addExplodedSmokeAtRoute("route"), "no smoke");
check(!%e.addExplodedToxicGasAtRoute("route"), "no gas");
check(!%e.addMineAtRoutePoint("route"), "no mine");

echo("-- reactions");
%e.setConfluxNodeTrigger("missionLot");
%e.setGoToAIOnMadeAware(1);
%e.setUnitEmergeAfterTime(1, 2000);
%e.setUnitEmergeEnemyEnterRandomZone(1);

echo("-- roads");
%e.lookForRoadsideZonesAround("mml_roadLot_1");
%e.postProcessRoadsideZones();
%e.getCombinationRoadTriggers();
%e.doRoadExitZones();
%e.sortOutWhichTextureEdgesRender();
%e.doSpecialRoadSpawnTriggers(0, 0, 100, 0);

echo("-- borders and ground");
%e.doBordersForZone("lot", "HighWall", false, 300, 200, 50, 0, 0);
%e.doNoBordersForZone("lot");
%e.constructEntireLevelZone("mml_roadLot_1", false);
%e.doOutlineWalls();
%e.doSurroundingNoGoTexture();
check(%e.findLotThatContainsZone("shed") $= "", "no lot in no level");

echo("-- done");
%e.delete();
if (!$failed)
   quit();
