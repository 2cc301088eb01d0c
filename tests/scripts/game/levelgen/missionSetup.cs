// What level scripts do once a level's buildings and units exist: a zone-mode spawn puts deploy zones
// where units would stand (and spawns none), the running match's team moves onto those zones and
// back, the emerge and go-to-AI reactions, and the failure lines of the mission and behaviour
// methods.

$failed = false;
exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "missionSetup";

function registerMMZone(%enc, %name, %group, %one) { $registered = $registered @ %name @ " "; }

new DedavudeZozoroz(SetupMatch);
new GamePlayerData(setupScout) { cityAgent = "scoutA"; };
new GamePlayerData(setupGuard) { cityAgent = "guardB"; };

%e = new ScriptEncounter();
%e.newEncounter();
%e.addTrigger(0, 0, 2000, 2000, "gameZone");
%e.addTrigger(100, 100, 800, 800, "spawnArea");
%e.addWall(300, 300, 300, 20, false);
%e.addWall(300, 600, 300, 20, false);
%e.addToSpawnTrigger("spawnArea");
%e.addUnitToSpawn(setupScout, 1, false);
%e.addUnitToSpawn(setupGuard, 1, true);
%e.spawnUnitsSystemDoWallwise(-1, true);
check(%e.didNotSpawnUnit(0) && %e.didNotSpawnUnit(1), "zone mode spawned a unit");
check(%e.hasTriggerWithPrefix("optDeploy*scoutA") && %e.hasTriggerWithPrefix("optDeploy*guardB"),
      "zone mode made no deploy zones");
%target = %e.getTriggerCenter("optDeploy*scoutA");

%scout = %e.addUnit(1500, 1500, "scout", 1, setupScout, "scout*0");
%other = %e.addUnit(1600, 1500, "other", 2, setupScout, "other*0");
%e.setUnitEmergeAfterTime(%other, 20);
%e.setGoToAIOnMadeAware(%scout);
%e.actuallyLoad();

saveOriginalTeamDeployPoints(1);
moveTeamUnitsToForwardDeployPoints(1);
%at = getUnitIdPos(%scout);
check(mAbs(getWord(%at, 0) - getWord(%target, 0)) < 0.01 && mAbs(getWord(%at, 1) - getWord(%target, 1)) < 0.01,
      "the scout is not on its deploy zone: " @ %at @ " / " @ %target);
check(getWord(getUnitIdPos(%other), 0) == 1600, "the other team moved");
moveTeamUnitsToOriginalDeployPoints(1);
%at = getUnitIdPos(%scout);
check(getWord(%at, 0) == 1500 && getWord(%at, 1) == 1500, "the scout is not back: " @ %at);
makeTeamAwareAtGameStart(2);
resetMakeTeamAwareAtGameStart();

// The meta-mission zones of the lot are reported in creation order.
%e.addTrigger(1000, 100, 900, 600, "missionLot");
%e.createAdvMetaMissionLocationZones("missionLot", "ignored", "ignored");
check(getWord($registered, 0) $= "mml_side1", "first registered: " @ getWord($registered, 0));
check(getWordCount($registered) == 33, "registered " @ getWordCount($registered));
%e.delete();

// The failure lines.
%f = new ScriptEncounter();
%f.createAdvMetaMissionLocationZones("missionLot", 0, 0);
%f.newEncounter();
%f.createAdvMetaMissionLocationZones("nothingHere", 0, 0);
%f.processForMissionElements();
%f.setUnitEmergeAfterTime(77, 5);
%f.setUnitEmergeEnemyEnterRandomZone(77);
%f.setConfluxNodeTrigger("nothingHere");
%lonely = %f.addUnit(10, 10, "lonely", 1, setupScout, "lonely*0");
%f.setUnitEmergeEnemyEnterRandomZone(%lonely);
check(!isTeamLotDeployed(1), "team 1 stands outside the mission lot");
%f.delete();
SetupMatch.delete();
moveTeamUnitsToForwardDeployPoints(1);
makeTeamAwareAtGameStart(1);
echo("-- done");
if (!$failed)
   quit();
